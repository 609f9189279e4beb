// Database libraries (".DBLib", kind "DATABASELIB"): a database link whose tables each
// hold one component per row. Placement, the component browser and scripts reach it
// through IDatabaseLibDocument and IDataBaseLibCommands; every statement runs on the
// document's own connection with its values bound.
#pragma once

#include "atlasdesk/dblinks/Manage_DatabaseLinks.h"
#include "rtl/idl/SupplierInterfaces.h"

class TStringList;

namespace atlasdesk {

// What an export operation answers when no export into a database was started.
inline constexpr char cNoExportText[] =
    "No export into a database has been started: InitialiseExportToDatabase names the database first.";

class TDatabaseLibDocument : public TInterfacedExtends<TDatabaseLinkDocument, IDatabaseLibDocumentImpl,
                                                       IDataBaseLibCommandsImpl, ISupplierLinkDocumentImpl> {
public:
    static constexpr int32_t cLoadAllRecordsLimit = 10000;

    TDatabaseLibDocument(const InterfacePtr<IServerModule>& AModule, const QString& AFileName,
                         const QString& AKind);

    bool IsLibrary() const override { return true; }
    // A new column named as a library or model field proposes that field ("Footprint Ref"
    // gives "[Footprint Ref]"), "Schematic Part" and "Layout PCB Footprint" their OrCAD
    // fields; any other column its own name.
    QString DefaultParameterForColumn(const QString& Column) const override;
    QString SaveWarning() const override;
    void ResetLibraryDatabase() override;
    bool CanModifyDatabase() const override;
    void ReadLinks(const TMemIniFile& Ini) override;
    void WriteLibraryKeys(TMemIniFile& Ini) const override;
    // The project's names and the library's system names.
    void CollectParameterNames() override;
    // A database path relative to the old folder is made relative to the new one.
    void DocumentNameChanged(const QString& OldFileName) override;

    // Model kinds "PCBLIB", "PCB3DLib" and "SIM".
    static bool IsModelField(const QString& Kind, const QString& Parameter);
    static bool ModelKindOfParameter(const QString& Parameter, QString& Kind);
    // The beginnings of the numbered reference and path names of "PCBLIB" and "PCB3DLib"
    // ("[Footprint Ref", "[Footprint Path"); false for other types.
    static bool ModelParameterPrefixes(const QString& ModelType, QString& Ref, QString& Path);
    // The entry of a multi-valued OrCAD library value: "LIB\SYMBOL" gives LIB.SchLib.
    void GetOrcadLibraryEntry(const QString& Value, int Entry, QString& LibraryFile,
                              QString& SymbolName) const;
    // The symbol library files of every table's Library Path column, and the footprint
    // library files of its footprint path columns, resolved against the document; tables
    // whose statement fails are left out.
    void GetSymbolLibraryPaths(TStringList& List);
    void GetFootprintLibraryPaths(TStringList& List);
    // Every row's key values (the table's placeholders as columns) joined by "[[/\\]]".
    void GetKeyValues(int32_t ATableIndex, TStringList& List);
    // Adds a folder to the search path unless an entry names it already (letter case, quotes
    // and a closing separator aside).
    void AddLibrarySearchFolder(const QString& Folder) override;
    // The path as it is when it is absolute, else in the document's folder.
    QString ResolveLibraryPath(const QString& Path) const;
    QString UniqueTableName(const QString& Name) const;
    // The table part of a statement: after its first "FROM " up to its WHERE, GROUP BY or
    // ORDER BY.
    static QString GetFromTables(const QString& Statement);

    // The current row of the editor's focused table (when it is the table of the index): the
    // symbol's reference and library path, footprint n's path and reference, the key value.
    // False when there is no row or the reference (or key) is blank.
    bool ReadSymbolOfRow(int32_t ATableIndex, QString& Reference, QString& Path) const;
    bool ReadFootprintOfRow(int32_t ATableIndex, int N, QString& Path, QString& Reference);
    bool ReadKeyOfRow(QString& KeyValue) const;
    // The full file name of a row's symbol or model library (Extension ".SchLib" or
    // ".PcbLib"), as the library module finds it; empty when it finds none.
    virtual QString FindModelFile(const QString& Reference, const QString& Path, const QString& Extension);
    // The focused table's rows can be changed: the browser is shown and holds them, and the
    // database is one this library may change.
    bool CanEditRecords() const;

    // Row commands of the table browser.
    void ChangeObject(const QString& Parameters) override;
    void EditObject(const QString& Parameters) override;
    void InsertObject(const QString& Parameters) override;
    void DeleteObject(const QString& Parameters) override;
    void ChangeObjectState(const QString& Parameters, LongBool& Enabled, LongBool& Checked, LongBool& Visible,
                           char* Caption, char* ImageFile) override;
    void EditObjectState(const QString& Parameters, LongBool& Enabled, LongBool& Checked, LongBool& Visible,
                         char* Caption, char* ImageFile) override;
    void InsertObjectState(const QString& Parameters, LongBool& Enabled, LongBool& Checked, LongBool& Visible,
                           char* Caption, char* ImageFile) override;
    void DeleteObjectState(const QString& Parameters, LongBool& Enabled, LongBool& Checked, LongBool& Visible,
                           char* Caption, char* ImageFile) override;

    // IDatabaseLibDocument
    void GetModelFieldNamesAt(int32_t AnIndex, int32_t ATableIndex, const QString& AModelType,
                              QString& AModelPathName, QString& AModelRefName, bool& AOrcadModel) override;
    void InitialiseExportToDatabase(const QString& ADatabaseFileName) override;
    void FinaliseExportFromDatabase() override;
    // Whether InitialiseExportToDatabase opened the database it was given.
    bool ExportOpen() const { return static_cast<bool>(FExportCommand); }
    void DisposeIfNotShowing() override {}
    void GetOrcadLibraryDetails(const QString& AParseString, QString& LibRef, QString& LibPath) override;
    QString ExportNewRecordFromIntLib(const QString& ATableName, const QString& AFieldParameters) override;
    QString InitialiseExportFromIntLib(const QString& ATableName) override;
    QString GetConnectionString() override { return ConnectionString; }
    QString GetCommandString(int32_t ATableIndex, const QString& AFilterText,
                             const QString& ASQLWhereClause) override;
    QString GetFilterText(int32_t ATableIndex, const QString& AFilterColumnNames,
                          const QString& AFilterValue) override;
    QString GetParametersForComponent(int32_t ATableIndex, const QString& AComponentKeys) override;
    int32_t GetTableCount() override { return static_cast<int32_t>(TableLinks.size()); }
    QString GetFileName() override { return FFileName; }
    int32_t GetKeyFieldCount(int32_t ATableIndex) override;
    QString GetKeyField(bool AParameterName, int32_t ATableIndex, int32_t AKeyIndex) override;
    QString GetLibraryRefFieldName(int32_t ATableIndex, bool& AOrcadLibrary) override;
    QString GetLibraryPathFieldName(int32_t ATableIndex) override;
    int32_t GetFieldCount(int32_t ATableIndex) override;
    QString GetTableNameAt(int32_t AnIndex) override;
    QString GetFieldNameAt(int32_t ATableIndex, int32_t AFieldIndex) override;
    int32_t GetTableIndex(const QString& ATableName) override;
    bool TableEnabled(int32_t AnIndex) override;
    void* DocumentObject() override { return static_cast<TDatabaseLinkDocument*>(this); }
    int32_t GetItemCount(const QString& ACommand, QString& AnError) override;
    bool TableContainsColumn(int32_t ATableIndex, const QString& AColumnName) override;
    bool IsValidSQLStatementForTable(const QString& ATableName, const QString& AQuery) override;
    int32_t LoadAllRecordsLimit() override { return cLoadAllRecordsLimit; }
    QString ValidateSQLQuery(const QString& ASqlQuery) override;
    QString GetDatafilePath(const QString& AName, const QString& AType, const QString& ATableName,
                            const QString& AComponentKeys) override;
    QString GetSchLibPathForComponent(int32_t ATableIndex, const QString& AComponentKeys) override;
    QString GetSchLibRefForComponent(int32_t ATableIndex, const QString& AComponentKeys) override;
    bool IsParameterDatabaseKey(int32_t ATableIndex, const QString& AParameterName) override;
    void* ObjectAddress() override { return static_cast<TDatabaseLinkDocument*>(this); }
    QString GetLibrarySearchPath() override { return LibrarySearchPath; }
    bool GetSearchSubDirectories() override { return SearchSubDirectories; }
    char OrcadDelimiter() override { return OrcadMultiValueDelimiter.toLatin1(); }
    void SetConnectionString(const QString& AConnectionString) override;
    void ClearDatabaseTypeFields() override { TDatabaseLinkDocument::ClearDatabaseTypeFields(); }
    void CreateTableInDatabase(const QString& ATableName, const QString& APrimaryKeyColumnName) override;
    QString GetParameterNameAt(int32_t ATableIndex, int32_t AFieldIndex) override;

    // IDataBaseLibCommands
    bool HasComponent(int32_t ATableIndex, const QString& AComponentKeys) override;
    bool HasDatafileEntity(int32_t ATableIndex, const QString& ADatafileEntityName,
                           const QString& ADatafileType) override;
    bool HasModel(int32_t ATableIndex, const QString& AComponentKeys, const QString& AModelName,
                  const QString& AModelType) override;
    QString GetCommaDelimitedFieldValues(int32_t ATableIndex, int32_t AFieldIndex) override;
    void ShowTableBrowser() override {}
    QString GetWhereClause(int32_t ATableIndex, const QString& AComponentKeys) override;
    QString GetLeftQuote() override { return LeftQuote; }
    QString GetRightQuote() override { return RightQuote; }
    int32_t GetFieldTypeAt(int32_t ATableIndex, int32_t AFieldIndex) override;
    TDatabaseType GetDatabaseType() override { return DatabaseType(); }

    // ISupplierLinkDocument: supplier items, their parameters and data sheets written into
    // the current row of the table browser, columns added to the table where missing.
    using TRelationships = InterfacePtr<IDragDropSupplierSourceRelationships>;
    void GetState_AddSupplierLinks(const TRelationships& Items, LongBool& Enabled, LongBool& Checked,
                                   LongBool& Visible, QString& Caption) override;
    void GetState_AddSupplierLinksAndParameters(const TRelationships& Items, LongBool& Enabled,
                                                LongBool& Checked, LongBool& Visible,
                                                QString& Caption) override;
    void GetState_ImportSupplierSourceRelationships(const TRelationships& Items, LongBool& Enabled,
                                                    LongBool& Checked, LongBool& Visible,
                                                    QString& Caption) override;
    void GetState_AddSupplierParameters(const InterfacePtr<IDragDropParameters>& Items, LongBool& Enabled,
                                        LongBool& Checked, LongBool& Visible, QString& Caption) override;
    void GetState_AddSupplierDataSheetLinks(const InterfacePtr<IDragDropDataSheets>& Items, LongBool& Enabled,
                                            LongBool& Checked, LongBool& Visible, QString& Caption) override;
    void AddSupplierLinks(const TRelationships& Items) override { AddSupplierItems(Items, false); }
    void AddSupplierLinksAndParameters(const TRelationships& Items) override {
        AddSupplierItems(Items, true);
    }
    void ImportSupplierSourceRelationships(const TRelationships& Items) override;
    // Why dropped supplier items cannot become new components of this library's database
    // (empty when they can): Microsoft Access and Excel files are only read here.
    QString ImportSupplierItemsUnavailableReason() const;
    void AddSupplierParameters(const InterfacePtr<IDragDropParameters>& Items) override;
    void AddSupplierDataSheetLinks(const InterfacePtr<IDragDropDataSheets>& Items) override;
    // The supplier links of the current row edited through the library module's supplier
    // manager; columns the edit no longer names are set to null.
    void EditSupplierLinks();
    // The manufacturer part number of the item, numbered " (2)", " (3)" ... while the
    // focused table has a component of that name; empty without an item.
    QString GetUniqueComponentName(const InterfacePtr<ISupplierSourceRelationship>& Item);

    // The column names of all tables, each table's order kept.
    const QStringList& UnionColumnNames();
    QString UnionSelect();

    QString LibrarySearchPath;
    bool SearchSubDirectories = false;
    QChar OrcadMultiValueDelimiter = u',';

private:
    // Supplier links of the items: link 0 and on, the link of the focused supplier cell
    // replaced after the user agrees, a link of the same supplier part refreshed.
    void AddSupplierItems(const TRelationships& Items, bool AllData);
    void FillFromSupplierItem(ISupplierSourceRelationship& Item, bool AllData, int32_t Link);
    // Writes the pairs into the current row, adding missing columns; without Overwrite a
    // value already in a column other than a supplier link's stays. False when a value
    // could not be written (its error was shown).
    bool WriteParameters(const std::vector<std::pair<QString, QString>>& Parameters, bool Overwrite);
    // The URL as component link Slot, or (Slot 0) the first free one unless it is there.
    void AddComponentLink(const QString& URL, int32_t Slot);
    // The browser shows the focused table's rows with a current row whose key is not blank.
    bool RowHasKeyValue(QString& Key) const;
    // The focused table's link and index; none (-1) when no table is focused.
    TTableLink* FocusedTableLink(int32_t* Index = nullptr) const;
    // The current row's value of a column as text (a null value is empty); false without one.
    bool RowText(const QString& Column, QString& Value) const;
    // Opens the library file that FindModelFile gives, when it exists.
    void OpenModelFile(const QString& Reference, const QString& Path, const QString& Extension);
    void EditComponent();
    // The non-empty values of one column of a table, each resolved against the document.
    void AddColumnPaths(const TTableLink& Table, const QString& Column, TStringList& List);
    TTableLink* TableAt(int32_t Index) const;
    TFieldLink* FieldAt(int32_t TableIndex, int32_t FieldIndex) const;
    // The symbol library file (Path) or the symbol of a component's row; from an OrCAD
    // library column, its first entry's.
    QString SymbolOfComponent(int32_t ATableIndex, const QString& AComponentKeys, bool Path);
    // A second connection that only reads, for statements a caller wrote.
    std::unique_ptr<TDatabaseConnection> ReadOnlyConnection(QString& Error) const;

    // Runs a statement of the export; the failure of one that makes a table (Column empty)
    // or a column is accepted when that is there afterwards. The error text otherwise.
    QString RunExportStatement(const TSqlStatement& Statement, const QString& Table = QString(),
                               const QString& Column = QString());

    QStringList FUnionColumns;
    bool FUnionBuilt = false;
    std::unique_ptr<TDatabaseConnection> FExportCommand;
};

} // namespace atlasdesk
