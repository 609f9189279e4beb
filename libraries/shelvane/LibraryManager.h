// The integrated-library manager of the module: integrated libraries compiled from a
// library package's KiCad source libraries, the user's installed libraries (kept in
// "Shelvane/InstalledLibraries.txt" of the settings root, one path a line), their
// components with footprints and parameters, a browser to choose one, and placement of a
// component on the current schematic sheet through the schematic editor. An installed library's sources are
// extracted once into "Shelvane/Cache/" of the settings root (again when the library
// changes), so that the editors read the symbols and footprints from files. The other calls
// of the interface fail as not offered.
#pragma once

#include <map>

#include "libraries/shelvane/IntegratedLibrary.h"
#include "rtl/idl/ShelvaneInterfacesDefaults.h"

namespace shelvane {

class TLibraryManager : public TInterfacedObject<IShelvaneManagerDefault> {
public:
    // The one manager of the module.
    static InterfacePtr<TLibraryManager> Instance();

    void CreateShelvane(const InterfacePtr<IProject>& AProject, const QString& AOutputPath,
                        bool AOpenOutputs) override;
    bool ExtractSources(const QString& ALibraryPath) override;
    bool ExtractSourcesToPath(const QString& ALibraryPath, const QString& AFolder) override;
    // The library's sources go into the target folder and each of its components becomes a
    // record of the table named after the library (its name, symbol library, footprint and
    // properties); answers the error that ended the export, empty when every record went in.
    QString ExtractSourcesToDatabaseLib(const QString& ALibraryPath,
                                        const InterfacePtr<IDatabaseLibDocument>& ADocument,
                                        const QString& ATargetFolder, const QString& ARelativeFolder,
                                        QString& AOutput) override;
    void InstallLibrary(const QString& APath) override;
    void UninstallLibrary(const QString& APath) override;
    int32_t InstalledLibraryCount() override;
    QString InstalledLibraryPath(int32_t AIndex) override;
    int32_t AvailableLibraryCount() override { return InstalledLibraryCount(); }
    QString AvailableLibraryPath(int32_t AIndex) override { return InstalledLibraryPath(AIndex); }
    TLibraryType AvailableLibraryType(int32_t AIndex) override;
    void MakeCurrentProject(const InterfacePtr<IProject>&) override {}

    int32_t GetComponentCount(const QString& ALibraryPath) override;
    QString GetComponentName(const QString& ALibraryPath, int32_t AIndex) override;
    bool ComponentHasModelOfType(const QString& ALibraryPath, int32_t AComponentIndex,
                                 const QString& AModelType) override;
    int32_t GetModelCount(const QString& ALibraryPath, int32_t AComponentIndex) override;
    InterfacePtr<IModelType> GetModelType(const QString& ALibraryPath, int32_t AComponentIndex,
                                          int32_t AModelIndex) override;
    QString GetModelName(const QString& ALibraryPath, int32_t AComponentIndex, int32_t AModelIndex) override;
    int32_t GetDatafileEntityCount(const QString& ALibraryPath, int32_t AComponentIndex,
                                   int32_t AModelIndex) override;
    QString GetDatafilePath(const QString& ALibraryPath, int32_t AComponentIndex, int32_t AModelIndex,
                            int32_t AEntityIndex) override;
    int32_t GetParameterCount(const QString& ALibraryPath, int32_t AComponentIndex) override;
    QString GetParameterName(const QString& ALibraryPath, int32_t AComponentIndex,
                             int32_t AParameterIndex) override;
    QString GetParameterValue(const QString& ALibraryPath, int32_t AComponentIndex,
                              int32_t AParameterIndex) override;
    QString GetAllParametersFromSourceLib(const QString& ALibraryPath, const QString& ALibReference) override;
    QString GetComponentPlacementParameters(const QString& ALibraryPath,
                                            const QString& ALibReference) override;
    int32_t ModelCount(const QString& ALibReference, const QString& AComponentLocation,
                       const QString& AModelType) override;
    QString ModelName(const QString& ALibReference, const QString& AComponentLocation,
                      const QString& AModelType, int32_t AIndex) override;

    QString GetComponentLocation(const QString& ALibraryName, const QString& ALibReference,
                                 QString& AFoundIn) override;
    QString FindComponentLibraryPath(TLibIdentifierKind AKind, const QString& ALibraryIdentifier,
                                     const QString& ALibReference) override;
    QString FindComponentDisplayPath(TLibIdentifierKind AKind, const QString& ALibraryIdentifier,
                                     const QString& ALibReference) override;
    bool FindComponentSymbol(TLibIdentifierKind AKind, const QString& ALibraryIdentifier,
                             const QString& AComponentName, QString& ASymbolLibraryPath,
                             QString& ASymbolName) override;
    QString FindDatafileEntityLibraryPath(TLibIdentifierKind AKind, const QString& ALibraryIdentifier,
                                          const QString& AEntityName, const QString& AFileKind) override;
    QString FindDatafileEntitySourceLibraryPath(TLibIdentifierKind AKind, const QString& ALibraryIdentifier,
                                                const QString& AEntityName,
                                                const QString& AFileKind) override;
    QString FindDatafileEntityDatafilePath(TLibIdentifierKind AKind, const QString& ALibraryIdentifier,
                                           const QString& AEntityName, const QString& AFileKind) override;
    QString FindDatafileInStandardLibs(const QString& AModelName, const QString& AModelType) override;
    // The installed library holding the component (no database tables here).
    bool FindLibraryInformation(TLibIdentifierKind AKind, const QString& ALibraryIdentifier,
                                const QString& AItemName, QString& ALibraryPath,
                                QString& ATableName) override;
    QString GetComponentDatafileLocation(int32_t AIndex, const QString& AModelName, const QString& AModelType,
                                         const QString& ALibReference,
                                         const QString& AComponentLocation) override;
    // A database library's row names a library by its path column: that file beside the
    // database library (or as given when absolute), when it exists.
    QString GetDatabaseModelFullLibPath(const QString& ADatabaseLibraryPath, const QString& ALibraryPath,
                                        const QString& AReference, const QString& AKind) override;
    // The library browser over the installed libraries (kind 3, a component's symbol): the
    // symbol library file holding the chosen component and its name; false when cancelled.
    bool BrowseSymbol(int32_t AKind, QString& ALibraryPath, QString& AComponentName) override;
    bool PlaceLibraryComponent(const QString& ALibraryPath, const QString& ALibReference,
                               const QString& AParameters) override;

    // Repository libraries: their files are the version-control server's working copies.
    QString GetCachedFullFilePathFromExplicitFileName(const QString& ARepositoryURL,
                                                      const QString& AFileName) override;
    QString GetWorkingFileNameFromCacheFileName(const QString& ACacheFileName) override {
        return ACacheFileName;
    }
    QString GetFirstLibraryFullPathForLibRef(const QString& AFolder, const QString& ALibReference,
                                             const QString& AExtension) override;
    void UpdateCachedFileIfNecessary(const QString& APath) override;

    // The folder an installed library's sources are extracted into (made when needed).
    QString SourceFolder(const QString& ALibraryPath);

private:
    void Compile(const InterfacePtr<IProject>& AProject, const QString& AOutputPath, bool AOpenOutputs);
    // A library file's symbols: an integrated library's, or a symbol library's own.
    struct TRead {
        int64_t Modified = -1;
        QString Folder; // an integrated library's extracted sources; empty for a source file
        std::vector<TLibrarySymbol> Symbols;
        QStringList SymbolFiles; // each symbol's library file (in Folder for an integrated one)
    };
    const TRead& Read(const QString& ALibraryPath);
    const TLibrarySymbol& Symbol(const QString& ALibraryPath, int32_t AIndex);
    // The installed libraries the identifier names (a path, or a library's file name; any
    // library for an empty one), in installed order.
    QStringList Named(TLibIdentifierKind AKind, const QString& ALibraryIdentifier);
    // The symbol's index, -1 when the library does not hold it or cannot be read.
    int FindSymbol(const QString& ALibraryPath, const QString& AName);
    bool Readable(const QString& ALibraryPath);
    QString FootprintFile(const QString& ALibraryPath, const TLibrarySymbol& ASymbol);
    QString FootprintFileByName(const QString& ALibraryPath, const QString& AName);
    // The KiCad footprint file of the entity ("<nickname>:<name>", or a name of the library
    // identified): a ".pretty" folder named by its path, or a nickname found through the
    // library tables of the workspace's projects, the user's table and the installed
    // libraries; empty when none holds it.
    QString KicadFootprint(TLibIdentifierKind AKind, const QString& ALibraryIdentifier,
                           const QString& AEntityName);
    QStringList& Installed();
    void SaveInstalled();

    bool FInstalledRead = false;
    QStringList FInstalled;
    std::map<QString, TRead> FRead;
};

} // namespace shelvane
