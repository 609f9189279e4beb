// Database link documents (".DBLink", kind "DATABASELINK"): the links of a design's
// parameters to the columns of database tables, read from and written to one INI file, and
// the matching of components to table rows through those links. The document holds its
// connection itself, so lookups run whether an editor window is open or not.
#pragma once

#include <memory>
#include <vector>

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include "atlasdesk/dblinks/DatabaseConnection.h"
#include "atlasdesk/dblinks/DatabaseLinkProcesses.h"
#include "atlasdesk/dblinks/WhereClause.h"
#include "platform/StringList.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/plugin/server/RT_ServerDocument.h"

class TMemIniFile;

namespace atlasdesk {

class TDatabaseLinkDocument;
class TMessageLogManager;
class TPart;
class TProject;
class TTableLink;

// Table, column and parameter names compare ignoring case.
inline bool SameDbName(const QString& A, const QString& B) {
    return A.compare(B, Qt::CaseInsensitive) == 0;
}
inline constexpr char cDatabaseLinksSection[] = "DatabaseLinks";

enum TFieldLinkType : uint8_t { eFieldLink_LookupKey = 0, eFieldLink_Normal = 1 };

// Column data types, in the field-type numbers the links store.
enum TColumnDataType : uint8_t {
    eColumn_Unknown = 0,
    eColumn_String = 1,
    eColumn_Integer = 3,
    eColumn_Float = 6,
    eColumn_Date = 9,
    eColumn_Time = 10,
    eColumn_DateTime = 11,
    eColumn_FixedChar = 23,
    eColumn_WideString = 24
};

// One column of a linked table and the design parameter it feeds.
class TFieldLink {
public:
    explicit TFieldLink(TTableLink* AOwner)
        : OwnerTable(AOwner) {}

    TTableLink* OwnerTable;
    QString FieldName;
    QString ParameterName;
    uint8_t FieldType = eFieldLink_Normal;
    uint8_t DataType = eColumn_Unknown;
    bool VisibleOnAdd = false;
    uint8_t AddMode = 0, RemoveMode = 0, UpdateMode = 0;
    bool ParameterAssigned = false;
    bool ColumnExists = false;
    QString CurrentValue;

    // A link as the editor makes one for a new column: nothing worth writing to the file.
    bool IsDefault() const;
};

// One table of the database that a document links in.
class TTableLink {
public:
    TTableLink(const QString& ASchemaName, TDatabaseLinkDocument* ADocument, const QString& ATableName);

    TDatabaseLinkDocument* Document;
    QString SchemaName;
    QString TableName;
    bool Enabled = false;
    bool UserWhere = false;
    QString UserWhereText;
    QString BrowserSorting, BrowserGrouping, BrowserVisible;
    bool ExistsInDatabase = false;
    // The name the database listed the table by at the last refresh, and whether that
    // refresh made the link.
    QString ListedName;
    bool ListedAnew = false;
    bool SelectWorks = false;
    // The editor said that the table cannot be read since its columns were last read.
    bool StructureReported = false;
    std::vector<std::unique_ptr<TFieldLink>> FieldLinks;

    TFieldLink* AddFieldLink(const QString& Column);
    TFieldLink* GetKeyFieldLink() const;
    QString GetKeyFieldName() const;
    QString GetKeyParameterName() const;
    // The quote put around the key value in the generated where-clause.
    QString GetKeyValueQuote() const;
    TFieldLink* FindFieldLink(const QString& Column) const;
    // Adds the column to the database table (the document's default column type) and
    // answers its field link; a failure is shown in an error box and answers the link the
    // column has, if any.
    TFieldLink* AddColumn(const QString& Column);
    TFieldLink* FindFieldLinkByParameter(const QString& Parameter, const TFieldLink* Except = nullptr) const;
    QString GetFieldForParameter(const QString& Parameter) const;
    // The column mapped to "[Library Ref]", else to "[Orcad Library]" (IsOrcad set).
    QString GetLibraryRefField(bool* IsOrcad = nullptr) const;
    QString GetLibraryPathField() const;

    void SetWhereText(const QString& Text) { UserWhereText = Text; }
    // Switching to the user's clause with an empty text first copies the generated one.
    void SetUserWhere(bool Value);
    QString GetWhereTemplate() const;
    QString GetGeneratedWhere() const;
    // The template filled from a key list (values joined by "[[/\]]").
    TWhereFill BuildWhereClause(const QString& KeyValue) const;
    // The template filled from the component's parameters.
    TWhereFill BuildWhereClause(const TPart& Component) const;
    int CountWherePlaceholders() const;
    // The n-th placeholder (from 1); unless Bare, the column of the field link mapped to it.
    QString GetWherePlaceholder(int N, bool Bare) const;
    std::unique_ptr<TTableLink> CloneTableLink(TDatabaseLinkDocument* ADocument) const;
};

// The document's database, as its connection string names it (TDatabaseType of the
// workspace's types).
TDatabaseType DatabaseTypeOfConnectionString(const QString& ConnectionString);
// A path relative to FromFolder made relative to ToFolder ("\\" read as "/").
QString RebasedPath(const QString& Path, const QString& FromFolder, const QString& ToFolder);

// Values of a row by column, in the order they are set.
using TColumnValues = std::vector<std::pair<QString, QVariant>>;

// What the document asks of its editor window. The document works without one: this base
// keeps the setup panel's text for whoever shows it later, and has no table browser.
class TDatabaseLinkEditorSeam {
public:
    virtual ~TDatabaseLinkEditorSeam() = default;
    virtual void ShowSetupText(const QString& Text) { SetupText = Text; }
    virtual void SetTopPanelCollapsed(bool Value) { TopPanelCollapsed = Value; }
    // The document's connection settings are shown in the setup panel anew.
    virtual void ShowSettings() {}
    virtual void Rebuild() {}
    virtual void RestoreFocus(const QString& Table, int ViewMode) {
        (void)Table;
        (void)ViewMode;
    }
    virtual QString FocusedTable() const { return QString(); }
    // The choices of the parameter columns, after a compile of the document's project.
    virtual void SetParameterChoices(const TStringList& WithNone, const TStringList& WithChoose) {
        (void)WithNone;
        (void)WithChoose;
    }
    virtual void UpdateControls() {}

    // The focused table's rows in the table browser: whether the browser is the page shown
    // and holds the table's rows, and the current row's value of a column (false when there
    // is no current row or no such column).
    virtual bool ShowsDataBrowser() const { return false; }
    virtual bool HasDataSet() const { return false; }
    virtual bool CurrentValue(const QString& Column, QVariant& Value) const {
        (void)Column;
        Value = QVariant();
        return false;
    }
    // Changes of the focused table's rows; each raises EDatabaseError when the database (or
    // a window without a browser) refuses.
    virtual void PostCurrentRow(const TColumnValues& Values);
    virtual void InsertRow(const TColumnValues& Values);
    virtual void DeleteCurrentRow();
    // Around a change of a table's columns: its rows are let go of and read again.
    virtual void CloseDataSet(const QString& Table) { (void)Table; }
    // The document's connection is closing: whatever reads through it lets go.
    virtual void ConnectionClosing() {}
    // The focused table's field-mapping rows: the selected rows' links, whether a row is
    // focused, and the rows shown anew after their links changed.
    virtual std::vector<TFieldLink*> SelectedFieldLinks() const { return {}; }
    virtual bool HasFocusedFieldRow() const { return false; }
    virtual void RefreshFieldRows() {}
    // The column visibility dialog on the shown browser; true when its OK changed them.
    virtual bool EditBrowserColumns() { return false; }
    virtual void ReopenDataSet(const QString& Table) { (void)Table; }
    // The column of the browser's focused cell (empty without one), and the row of a key
    // made current again after the rows were read anew.
    virtual QString FocusedColumn() const { return QString(); }
    virtual void SelectRowByKey(const QString& Key) { (void)Key; }

    QString SetupText;
    bool TopPanelCollapsed = false;
};

// Field links copied by the clipboard commands, one store for every document: what a link
// says of its column, apart from the table that holds it.
struct TFieldLinkCopy {
    QString FieldName, ParameterName;
    uint8_t FieldType = eFieldLink_Normal;
    bool VisibleOnAdd = false;
    uint8_t AddMode = 0, RemoveMode = 0, UpdateMode = 0;
};
std::vector<TFieldLinkCopy>& DatabaseLinkClipboard();

// What one match of a component against a table carries along.
struct TMatchContext {
    const TPart* Component = nullptr;
    QString LastSql;
    TMessageLogManager* Log = nullptr;
    bool Stop = false;
};

// The text of the setup panel when validation removed links.
inline constexpr char cDatabaseChangedText[] =
    "The database underlying this library has changed. \rLinks to tables and columns which no longer exist "
    "have been removed.";
inline constexpr char cNothingValidatedText[] =
    "None of the linked tables was found in the database. The links are kept: check the connection.";

class TDatabaseLinkDocument : public TInterfacedExtends<TServerDocument, IDatabaseLinkCommandsImpl> {
public:
    TDatabaseLinkDocument(const InterfacePtr<IServerModule>& AModule, const QString& AFileName,
                          const QString& AKind);
    ~TDatabaseLinkDocument() override;

    static TDatabaseLinkDocument* FromDocument(IServerDocument* Document);

    // IDatabaseLinkCommands
    void ChangeObject(const QString& Parameters) override;
    void ClipboardAction(const QString& Parameters) override;
    void DoNothing1(const QString& Parameters) override;
    void AssignDefaultParameters(const QString& Parameters) override;
    void SetupPreferences(const QString& Parameters) override;
    void DocumentOptions(const QString& Parameters) override;
    void DoNothing2(const QString& Parameters) override;
    void EditObject(const QString& Parameters) override;
    void InsertObject(const QString& Parameters) override;
    void DeleteObject(const QString& Parameters) override;
    void ChangeObjectState(const QString& Parameters, LongBool& Enabled, LongBool& Checked, LongBool& Visible,
                           char* Caption, char* ImageFile) override;
    void ClipboardActionState(const QString& Parameters, LongBool& Enabled, LongBool& Checked,
                              LongBool& Visible, char* Caption, char* ImageFile) override;
    void DoNothing1State(const QString& Parameters, LongBool& Enabled, LongBool& Checked, LongBool& Visible,
                         char* Caption, char* ImageFile) override;
    void AssignDefaultParametersState(const QString& Parameters, LongBool& Enabled, LongBool& Checked,
                                      LongBool& Visible, char* Caption, char* ImageFile) override;
    void SetupPreferencesState(const QString& Parameters, LongBool& Enabled, LongBool& Checked,
                               LongBool& Visible, char* Caption, char* ImageFile) override;
    void DocumentOptionsState(const QString& Parameters, LongBool& Enabled, LongBool& Checked,
                              LongBool& Visible, char* Caption, char* ImageFile) override;
    void DoNothing2State(const QString& Parameters, LongBool& Enabled, LongBool& Checked, LongBool& Visible,
                         char* Caption, char* ImageFile) override;
    void EditObjectState(const QString& Parameters, LongBool& Enabled, LongBool& Checked, LongBool& Visible,
                         char* Caption, char* ImageFile) override;
    void InsertObjectState(const QString& Parameters, LongBool& Enabled, LongBool& Checked, LongBool& Visible,
                           char* Caption, char* ImageFile) override;
    void DeleteObjectState(const QString& Parameters, LongBool& Enabled, LongBool& Checked, LongBool& Visible,
                           char* Caption, char* ImageFile) override;
    void ReceiveNotification(const InterfacePtr<INotification>& ANotification) override;
    void* DocumentObject() override { return this; }

    LongBool SupportsReload() override { return -1; }

    virtual bool IsLibrary() const { return false; }
    virtual QString SaveWarning() const { return QString(); }
    virtual void ResetLibraryDatabase();
    virtual bool CanModifyDatabase() const;
    virtual QString DefaultParameterForColumn(const QString& Column) const { return Column; }
    // The link as the editor makes one for its column.
    void ResetFieldLink(TFieldLink& Link) const;
    // The focused table of the editor; none when no table is focused.
    TTableLink* FocusedTable() const { return FindTableLink(FEditor->FocusedTable()); }
    // The parameter names of the project's schematic sheets and libraries, with "[None]" and
    // with "<Choose Parameter>".
    virtual void CollectParameterNames();
    // The open project that holds this document's file (never the free documents).
    TProject* GetProject() const;
    // This document's file is being renamed from OldFileName.
    virtual void DocumentNameChanged(const QString& OldFileName) { (void)OldFileName; }

    // Reads and writes the body of the file.
    virtual void ReadLinks(const TMemIniFile& Ini);
    virtual void WriteLinks(TMemIniFile& Ini) const;
    // The library's keys, written in the middle of the document's own.
    virtual void WriteLibraryKeys(TMemIniFile& Ini) const { (void)Ini; }
    // The file's version rule: true when the body is to be read.
    bool ReadVersion(const TMemIniFile& Ini);
    // Loads the file (without connecting) and saves it; raise on failure.
    void LoadLinksFromFile();
    void SaveLinksToFile();

    // Naming and quoting.
    QString QuoteName(const QString& Name) const;
    QString QuoteFieldName(const QString& Name) const { return QuoteName(Name); }
    QString QuotedTableName(const TTableLink& Table) const;
    QString QualifiedTableName(const TTableLink& Table) const;
    static QString StripQuoteCharacters(const QString& Text);
    static QString SafeColumnName(const QString& Text);
    static QString PlaceholderFor(const QString& Parameter) {
        return QLatin1Char('{') + Parameter + QLatin1Char('}');
    }
    TTableLink* FindTableLink(const QString& QualifiedName) const;
    uint8_t GetEffectiveAddMode(uint8_t Mode) const { return Mode ? Mode : AddMode; }
    uint8_t GetEffectiveRemoveMode(uint8_t Mode) const { return Mode ? Mode : RemoveMode; }
    uint8_t GetEffectiveUpdateMode(uint8_t Mode) const { return Mode ? Mode : UpdateMode; }
    TTableLink* AddTableLink(const QString& Schema, const QString& Table);
    void DisableAllTables();

    // A document a converter makes: named, connected and refreshed as after loading, and
    // modified; a library also searches the folder for its libraries.
    void SetUpNewDocument(const QString& FileName, const QString& Folder);
    virtual void AddLibrarySearchFolder(const QString& Folder) { (void)Folder; }
    // The connection settings of Source given to Target; a relative database path is made
    // relative to Target's folder.
    static void CopySettings(const TDatabaseLinkDocument& Source, TDatabaseLinkDocument& Target);

    // The connection.
    TDatabaseConnection& Connection() { return FConnection; }
    // The connection, opened on the current connection string when it is not open.
    TDatabaseConnection& OpenedConnection();
    bool Connect();
    bool Disconnect(bool Quiet);
    bool Connected() const { return FConnection.Connected(); }
    // The "Database Connection" dialog on the document's settings; true when the new
    // settings were taken (and, for a connection that was open, connect).
    bool EditConnection(bool HideConnectionTab);
    // The database's tables and views: new ones become enabled table links, every listed
    // one is marked present, and the links are put in the order of their qualified names;
    // then the columns of every listed table, new ones proposed their parameters.
    void RefreshFromDatabase();
    void RefreshTableList();
    void RefreshAllTableColumns();
    void ValidateLinks(bool Notify);
    TDatabaseType DatabaseType() const { return DatabaseTypeOfConnectionString(ConnectionString); }
    void ApplyDefaultQuotes();
    bool SupportsTopClause() const;
    void SetLibraryDatabase(bool Relative, const QString& Type, const QString& Path);
    void ClearDatabaseTypeFields();
    QString DocumentFolder() const;

    // Matching components to rows.
    bool MatchComponent(TTableLink& Table, bool ByKeyValues, TMatchContext& Context);
    TTableLink* FindTableForComponent(const TPart& Component, bool& Stop, TMessageLogManager* Log);
    // Runs a lookup of the table's row by a key list; none when the clause cannot be filled
    // (nothing is run then) or the statement fails.
    std::optional<TSqlRows> FindComponentRecord(const TTableLink& Table, const QString& KeyValue);

    // The workspace processes' entries on this document.
    TDatabaseLinkProcesses& Processes() { return FProcesses; }
    TDatabaseLinkEditorSeam& Editor() { return *FEditor; }
    // The editor window; none in a program without windows.
    QWidget* EditorForm() const { return FForm.data(); }
    const TDatabaseLinkEditorSeam& Editor() const { return *FEditor; }
    void SetEditor(std::unique_ptr<TDatabaseLinkEditorSeam> Editor);
    // Where a password of the connection string is kept in the keyring.
    static QString PasswordService();
    // The connection string with its password from the keyring, when the file kept none.
    QString ConnectionStringWithPassword() const;
    // Disconnects, connects again and lets the editor rebuild; a failure is shown in the
    // setup panel and marks the connection as failed.
    void Reconnect();

    QString Version = QStringLiteral("1.1");
    QString ConnectionString;
    QString LeftQuote, RightQuote;
    QString DefaultColumnType = QStringLiteral("VARCHAR(255)");
    bool QuoteTableNames = true;
    bool UseTableSchemaName = false;
    uint8_t AddMode = 3, RemoveMode = 1, UpdateMode = 2;
    QString LastFocusedTable;
    int ViewMode = 0;
    bool DatabasePathRelative = false;
    QString LibraryDatabaseType;
    QString LibraryDatabasePath;
    bool TopPanelCollapsed = false;
    bool LinksChangedByValidation = false;
    bool ConnectionFailedAtLoad = false;
    std::vector<std::unique_ptr<TTableLink>> TableLinks;
    TStringList ParameterNamesWithNone, ParameterNamesWithChoose;

protected:
    // The editor window and its view, in a program with windows.
    void CreateViews() override;
    LongBool LoadFromFile() override;
    LongBool SaveToFile(const QString& AFormat) override;

private:
    TDatabaseConnection FConnection;
    std::unique_ptr<TDatabaseLinkEditorSeam> FEditor;
    TDatabaseLinkProcesses FProcesses{static_cast<IDatabaseLinkCommandsImpl*>(this)};
    QPointer<QWidget> FForm;
};

} // namespace atlasdesk
