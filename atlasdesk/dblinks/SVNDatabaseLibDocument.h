// SVN database libraries (".SVNDBLib", kind "SVNDATABASELIB"): database libraries whose
// symbol and footprint libraries lie in a Subversion repository. The repository URL and
// the search path's "file" URLs may be stored relative to the document's folder; the
// model files are found through the version-control manager's working copies and the
// library module's cache. Both modules, and the Subversion provider that reads URLs, are
// outside this system: without them URLs stay as written and no model file is found.
#pragma once

#include "atlasdesk/dblinks/DatabaseLibDocument.h"
#include "platform/Modules.h"
#include "rtl/idl/PluginUnitInterfaces.h"

namespace atlasdesk {

// Adds repository addressing to the plain database library. Reading, writing and the search for
// model files get their own versions here, while the long run of one-line overrides answers the
// interface with what the base class already does. Behaviour changed in the base class therefore
// shows through the interface too, unless an override here stops forwarding. Its own state is the
// repository URL, the relative flag and the cached provider.
class TSVNDatabaseLibDocument : public TInterfacedExtends<TDatabaseLibDocument, ISVNDatabaseLibDocumentImpl> {
public:
    TSVNDatabaseLibDocument(const InterfacePtr<IServerModule>& AModule, const QString& AFileName,
                            const QString& AKind);

    // ReadLinks and WriteLibraryKeys are the two ends of one file format: a key added to one needs
    // its counterpart in the other, or the setting is lost when the document is saved and read
    // again.
    void ReadLinks(const TMemIniFile& Ini) override;
    // Being const, this can only use const helpers, which is why the URL conversions and the
    // access to the outside modules are const as well.
    void WriteLibraryKeys(TMemIniFile& Ini) const override;
    // The method is virtual, so base-class code that calls it in the ordinary way also lands here,
    // even when the call came in through one of the forwarding methods below.
    QString FindModelFile(const QString& Reference, const QString& Path, const QString& Extension) override;

    // A URL in the form the file stores (relative to the document's folder, for a "file"
    // URL while the relative flag is on) and back.
    QString ToStoredURL(const QString& URL) const { return ConvertURL(URL, true); }
    // Both directions run through one routine and differ only in the flag, so a change to the
    // rules for relative URLs has to keep the two directions inverse to each other.
    QString FromStoredURL(const QString& URL) const { return ConvertURL(URL, false); }
    // Takes the whole path with all its entries, not a single URL; for one URL use ToStoredURL.
    QString ToStoredSearchPath(const QString& Path) const { return ConvertSearchPath(Path, true); }
    QString FromStoredSearchPath(const QString& Path) const { return ConvertSearchPath(Path, false); }

    // ISVNDatabaseLibDocument: the absolute repository URL.
    QString GetRepositoryURL() override { return RepositoryURL; }

    // IDatabaseLibDocument, as the database library answers it.
    void GetModelFieldNamesAt(int32_t AnIndex, int32_t ATableIndex, const QString& AModelType,
                              QString& AModelPathName, QString& AModelRefName, bool& AOrcadModel) override {
        // The class name in front of the call binds it to the base version at compile time.
        // Without it the call would reach this override again and recurse without end; the same
        // holds for every forward below. The three reference parameters are handed on, so the base
        // class writes straight into the caller's variables.
        TDatabaseLibDocument::GetModelFieldNamesAt(AnIndex, ATableIndex, AModelType, AModelPathName,
                                                   AModelRefName, AOrcadModel);
    }
    void InitialiseExportToDatabase(const QString& ADatabaseFileName) override {
        TDatabaseLibDocument::InitialiseExportToDatabase(ADatabaseFileName);
    }
    void FinaliseExportFromDatabase() override { TDatabaseLibDocument::FinaliseExportFromDatabase(); }
    void DisposeIfNotShowing() override { TDatabaseLibDocument::DisposeIfNotShowing(); }
    // AParseString is the input; LibRef and LibPath are results handed back by reference, so the
    // caller must pass variables of its own.
    void GetOrcadLibraryDetails(const QString& AParseString, QString& LibRef, QString& LibPath) override {
        TDatabaseLibDocument::GetOrcadLibraryDetails(AParseString, LibRef, LibPath);
    }
    QString ExportNewRecordFromIntLib(const QString& ATableName, const QString& AFieldParameters) override {
        return TDatabaseLibDocument::ExportNewRecordFromIntLib(ATableName, AFieldParameters);
    }
    QString InitialiseExportFromIntLib(const QString& ATableName) override {
        return TDatabaseLibDocument::InitialiseExportFromIntLib(ATableName);
    }
    // This class keeps no copy of the connection string: reading it here and setting it through
    // SetConnectionString both go to the base class.
    QString GetConnectionString() override { return TDatabaseLibDocument::GetConnectionString(); }
    QString GetCommandString(int32_t ATableIndex, const QString& AFilterText,
                             const QString& ASQLWhereClause) override {
        return TDatabaseLibDocument::GetCommandString(ATableIndex, AFilterText, ASQLWhereClause);
    }
    QString GetFilterText(int32_t ATableIndex, const QString& AFilterColumnNames,
                          const QString& AFilterValue) override {
        return TDatabaseLibDocument::GetFilterText(ATableIndex, AFilterColumnNames, AFilterValue);
    }
    QString GetParametersForComponent(int32_t ATableIndex, const QString& AComponentKeys) override {
        return TDatabaseLibDocument::GetParametersForComponent(ATableIndex, AComponentKeys);
    }
    // Counts and indexes pass through unaltered, so a table or field number means the same through
    // the interface as on the base class. No range is checked at this level.
    int32_t GetTableCount() override { return TDatabaseLibDocument::GetTableCount(); }
    QString GetFileName() override { return TDatabaseLibDocument::GetFileName(); }
    int32_t GetKeyFieldCount(int32_t ATableIndex) override {
        return TDatabaseLibDocument::GetKeyFieldCount(ATableIndex);
    }
    QString GetKeyField(bool AParameterName, int32_t ATableIndex, int32_t AKeyIndex) override {
        return TDatabaseLibDocument::GetKeyField(AParameterName, ATableIndex, AKeyIndex);
    }
    // There are two results: the field name is returned, and AOrcadLibrary is handed back by
    // reference.
    QString GetLibraryRefFieldName(int32_t ATableIndex, bool& AOrcadLibrary) override {
        return TDatabaseLibDocument::GetLibraryRefFieldName(ATableIndex, AOrcadLibrary);
    }
    QString GetLibraryPathFieldName(int32_t ATableIndex) override {
        return TDatabaseLibDocument::GetLibraryPathFieldName(ATableIndex);
    }
    int32_t GetFieldCount(int32_t ATableIndex) override {
        return TDatabaseLibDocument::GetFieldCount(ATableIndex);
    }
    QString GetTableNameAt(int32_t AnIndex) override { return TDatabaseLibDocument::GetTableNameAt(AnIndex); }
    QString GetFieldNameAt(int32_t ATableIndex, int32_t AFieldIndex) override {
        return TDatabaseLibDocument::GetFieldNameAt(ATableIndex, AFieldIndex);
    }
    int32_t GetTableIndex(const QString& ATableName) override {
        return TDatabaseLibDocument::GetTableIndex(ATableName);
    }
    bool TableEnabled(int32_t AnIndex) override { return TDatabaseLibDocument::TableEnabled(AnIndex); }
    // The pointer is untyped. In a class with several bases the address of one base part can
    // differ from that of another, so a caller must cast it back to exactly the type it had when
    // the base class turned it into void*.
    void* DocumentObject() override { return TDatabaseLibDocument::DocumentObject(); }
    // The count is the return value, and AnError is a second result passed by reference to the
    // base class.
    int32_t GetItemCount(const QString& ACommand, QString& AnError) override {
        return TDatabaseLibDocument::GetItemCount(ACommand, AnError);
    }
    bool TableContainsColumn(int32_t ATableIndex, const QString& AColumnName) override {
        return TDatabaseLibDocument::TableContainsColumn(ATableIndex, AColumnName);
    }
    bool IsValidSQLStatementForTable(const QString& ATableName, const QString& AQuery) override {
        return TDatabaseLibDocument::IsValidSQLStatementForTable(ATableName, AQuery);
    }
    // The table browser reads the constant cLoadAllRecordsLimit of the base class directly, so a
    // different answer given here would not change how many rows it fetches.
    int32_t LoadAllRecordsLimit() override { return TDatabaseLibDocument::LoadAllRecordsLimit(); }
    QString ValidateSQLQuery(const QString& ASqlQuery) override {
        return TDatabaseLibDocument::ValidateSQLQuery(ASqlQuery);
    }
    QString GetDatafilePath(const QString& AName, const QString& AType, const QString& ATableName,
                            const QString& AComponentKeys) override {
        return TDatabaseLibDocument::GetDatafilePath(AName, AType, ATableName, AComponentKeys);
    }
    QString GetSchLibPathForComponent(int32_t ATableIndex, const QString& AComponentKeys) override {
        return TDatabaseLibDocument::GetSchLibPathForComponent(ATableIndex, AComponentKeys);
    }
    QString GetSchLibRefForComponent(int32_t ATableIndex, const QString& AComponentKeys) override {
        return TDatabaseLibDocument::GetSchLibRefForComponent(ATableIndex, AComponentKeys);
    }
    bool IsParameterDatabaseKey(int32_t ATableIndex, const QString& AParameterName) override {
        return TDatabaseLibDocument::IsParameterDatabaseKey(ATableIndex, AParameterName);
    }
    // As with DocumentObject, the type is lost on the way out and the caller has to know it.
    void* ObjectAddress() override { return TDatabaseLibDocument::ObjectAddress(); }
    QString GetLibrarySearchPath() override { return TDatabaseLibDocument::GetLibrarySearchPath(); }
    bool GetSearchSubDirectories() override { return TDatabaseLibDocument::GetSearchSubDirectories(); }
    char OrcadDelimiter() override { return TDatabaseLibDocument::OrcadDelimiter(); }
    void SetConnectionString(const QString& AConnectionString) override {
        TDatabaseLibDocument::SetConnectionString(AConnectionString);
    }
    void ClearDatabaseTypeFields() override { TDatabaseLibDocument::ClearDatabaseTypeFields(); }
    void CreateTableInDatabase(const QString& ATableName, const QString& APrimaryKeyColumnName) override {
        TDatabaseLibDocument::CreateTableInDatabase(ATableName, APrimaryKeyColumnName);
    }
    QString GetParameterNameAt(int32_t ATableIndex, int32_t AFieldIndex) override {
        return TDatabaseLibDocument::GetParameterNameAt(ATableIndex, AFieldIndex);
    }

    // Held in absolute form, since GetRepositoryURL returns it unchanged. Code that sets it from a
    // stored value has to pass that through FromStoredURL first.
    QString RepositoryURL;
    // Steers the conversion to the stored form, so it must have its final value before ToStoredURL
    // is called. While it is false, a "file" URL is not made relative.
    bool FileRepositoryIsRelative = false;

protected:
    // The outside modules; none when they are not there.
    virtual InterfacePtr<ISVNVcsProvider> SubversionProvider() const;
    // Both accessors are virtual, so a derived class can supply modules of its own. An empty
    // pointer is an ordinary answer and has to be tested before use.
    virtual InterfacePtr<IVcsManager> VersionControlManager() const;

private:
    // ToStored true converts towards the file, false back to the absolute form.
    QString ConvertURL(const QString& URL, bool ToStored) const;
    QString ConvertSearchPath(const QString& Path, bool ToStored) const;

    // Both members are mutable so that const methods can set them. The handle is a plain value
    // that the implicit destructor does not unload, so the module is still loaded when FProvider
    // lets go of its object. Code that does unload it must clear FProvider first.
    mutable HMODULE FProviderModule = nullptr;
    mutable InterfacePtr<ISVNVcsProvider> FProvider;
};

// The entries of a search path: separated by ";", each entry possibly in "'" quotes.
QStringList SplitSearchPath(const QString& Path);
QString JoinSearchPath(const QStringList& Entries);

} // namespace atlasdesk
