// The integrated-library module's managers, reached only while the module is already
// loaded (these binders never load it; nil when it, its export, or the export's success is
// missing), and the model and report records that travel to and from it.
#pragma once

#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/idl/ShelvaneInterfaces.h"

InterfacePtr<IModelTypeManager> ModelTypeManager();
InterfacePtr<IShelvaneManager> ShelvaneManager();
InterfacePtr<IDeviceSheetManager> DeviceSheetManager();
InterfacePtr<IDesignLibraryManager> GetDesignLibraryManager();
// Has the module extract an integrated library's schematic and PCB sources into a library
// package project in the library's folder. False with the reason when the module is not
// loaded, lacks the export or reports a failure.
bool ExtractLibrarySources(const QString& ALibraryPath, QString& AError);
// The export behind it: the library's path in UTF-8.
using TExtractLibrarySourcesProc = HRESULT (*)(const char* ALibraryPath);
inline constexpr char cExtractLibrarySourcesExport[] = "LibApi_ExtractLibrarySources";

// A model data file and the names of the entities it holds.
class TModelDatafile : public TInterfacedObject<IModelDatafileImpl> {
public:
    explicit TModelDatafile(const QString& AFullPath)
        : FFullPath(AFullPath) {}
    QString FullPath() override { return FFullPath; }
    int32_t EntityCount() override { return static_cast<int32_t>(FEntities.size()); }
    // An index outside the list raises EListError (a failure status to the caller).
    QString EntityName(int32_t Index) override;
    void AddEntity(const QString& AName) override { FEntities << AName; }

private:
    QString FFullPath;
    QStringList FEntities;
};

// A named model with its port names; the texts handed out stay valid while the model
// lives and the text is not changed.
class TServerModel : public TInterfacedObject<IServerModelImpl> {
public:
    TServerModel(const QString& AName, bool ACheckSchPins, bool ACheckModelPins)
        : FName(AName.toUtf8())
        , FCheckSchPins(ACheckSchPins)
        , FCheckModelPins(ACheckModelPins) {}
    char* Name() override { return FName.data(); }
    int32_t PortCount() override { return static_cast<int32_t>(FPorts.size()); }
    char* PortName(int32_t Index) override;
    void AddPort(char* APortName) override { FPorts.emplace_back(APortName ? APortName : ""); }
    bool CheckSchPins() override { return FCheckSchPins; }
    bool CheckModelPins() override { return FCheckModelPins; }

private:
    QByteArray FName;
    std::vector<QByteArray> FPorts;
    bool FCheckSchPins;
    bool FCheckModelPins;
};

// What a library report is made from; subclasses supply the seven operations. The library
// document is the one the user has open, else it is opened here and closed again when the
// object goes.
class TLibraryReportInfo : public TInterfacedObject<ILibraryReportInfoImpl> {
public:
    // Raises when there is no client or a client call fails.
    explicit TLibraryReportInfo(const QString& AFileName);
    ~TLibraryReportInfo() override;
    const QString& FileName() const { return FFileName; }
    bool WasOpen() const { return FWasOpen; }
    const InterfacePtr<IServerDocument>& Document() const { return FDocument; }
    // Closes the document when this object opened it (once); one the user had open stays.
    void CloseOpenedDocument();

private:
    QString FFileName;
    bool FWasOpen = false;
    InterfacePtr<IServerDocument> FDocument;
};
