/*
 * Ties the tables and columns of a database to component parameters: the links are read from and
 * written to an ini file, reconciled with what the database lists, and used to find a component's
 * row. A load runs in a fixed order: the file fills TableLinks, connecting marks which tables and
 * columns exist and adds new ones, and validation then drops the links that were not found. Table
 * links build the where clauses from their key field or the user's text, while the document
 * supplies quoting, dialect and the connection. What the user sees goes through FEditor, whose
 * plain version lets the document work without windows. Passwords go to the secret store, filed
 * under the connection string without its password.
 */
#include "atlasdesk/dblinks/Manage_DatabaseLinks.h"

#include <algorithm>

#include <QApplication>
#include <QHash>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "atlasdesk/dblinks/DatabaseLibDocument.h"
#include "atlasdesk/dblinks/DatabaseLinkForm.h"
#include "atlasdesk/dblinks/Form_DatabaseLinkOptions.h"
#include "atlasdesk/dblinks/Form_DatabaseLookupError.h"
#include "atlasdesk/dblinks/Form_EditConnection.h"
#include "atlasdesk/dblinks/IntLibToDBLibTranslator.h"
#include "atlasdesk/dblinks/MessageLogManager.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/projects/Project.h"
#include "platform/AtomicFile.h"
#include "platform/IniFiles.h"
#include "platform/SecretStore.h"
#include "platform/SettingsRoot.h"
#include "rtl/binding/ClientServer.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/plugin/server/RT_CommandState.h"
#include "rtl/schematic/RT_Shelvane.h"
#include "rtl/util/Rt_Param.h"

namespace atlasdesk {

namespace {

// The settings of the document as a whole are read from and written to this section; tables and
// field maps have numbered sections of their own.
const QString cLinksSection = QString::fromLatin1(cDatabaseLinksSection);
const QString cVersionSection = QStringLiteral("OutputDatabaseLinkFile");

// Cuts without notice. Schema names, table names and the browser layout pass through here, so two
// names that differ only after character 255 become the same.
QString Cut255(const QString& Text) {
    return Text.left(255);
}

// The pairs of a field map's options, by name ignoring case, values as they are.
struct TOptionPairs {
    // Kept in the order of the text, repeated names included, so Find answers with the first pair
    // of a name.
    std::vector<std::pair<QString, QString>> Pairs;
    explicit TOptionPairs(const QString& Text) {
        for (const QString& segment : Text.split(QLatin1Char('|'))) {
            const qsizetype eq = segment.indexOf(QLatin1Char('='));
            // Only the first "=" splits and the name must not be empty: "ParameterName=a=b" gives
            // the value "a=b", while "=x" and a bare "x" are dropped.
            if (eq > 0) Pairs.emplace_back(segment.left(eq), segment.mid(eq + 1));
        }
    }
    // Null means the option is absent, which callers tell apart from an empty value. The pointer
    // leads into Pairs and is good only as long as this object lives.
    const QString* Find(const char* Name) const {
        for (const auto& pair : Pairs)
            if (SameDbName(pair.first, QLatin1String(Name))) return &pair.second;
        return nullptr;
    }
};

// Leaves Mode untouched when the option is missing or is not a whole number, so the value the link
// was created with stands. Blanks around the number do no harm: " 2 " gives 2.
void ReadMode(const TOptionPairs& Pairs, const char* Name, uint8_t& Mode) {
    if (const QString* value = Pairs.Find(Name)) {
        bool ok = false;
        const int number = value->trimmed().toInt(&ok);
        if (ok) Mode = static_cast<uint8_t>(number);
    }
}

// The spelling used for Enabled and VisibleOnAdd. ReadLinks compares Enabled with "True" letter
// for letter, so this text must not change.
QString TrueFalse(bool Value) {
    return Value ? QStringLiteral("True") : QStringLiteral("False");
}

// A user name in the connection string means the database may ask for a password.
bool MayTakePassword(const QString& ConnectionString) {
    // A Jet workgroup file brings user accounts with it, so naming one counts like naming a user.
    for (const char* key : {"UID", "User ID", "User", "Jet OLEDB:System database"})
        if (!ConnectionStringValue(ConnectionString, QLatin1String(key)).isEmpty()) return true;
    return false;
}

} // namespace

// ---------------------------------------------------------------------------------------

bool TFieldLink::IsDefault() const {
    // Decides which links WriteLinks leaves out of the file. The names are compared with letter
    // case counting: column "Value" mapped to parameter "value" is not a default and gets written.
    return ParameterName == FieldName && FieldType == eFieldLink_Normal && !VisibleOnAdd && AddMode == 0 &&
           RemoveMode == 0 && UpdateMode == 0;
}

// The document is a plain back pointer that the table does not own. GetKeyValueQuote and
// GetGeneratedWhere accept null there; AddColumn and BuildWhereClause need it set.
TTableLink::TTableLink(const QString& ASchemaName, TDatabaseLinkDocument* ADocument,
                       const QString& ATableName)
    : Document(ADocument)
    , SchemaName(Cut255(ASchemaName))
    , TableName(Cut255(ATableName)) {}

// Does not look for an existing link of the column; RefreshAllTableColumns does so before it
// calls. The returned pointer survives later additions, because the vector holds owning pointers
// and not the links themselves.
TFieldLink* TTableLink::AddFieldLink(const QString& Column) {
    FieldLinks.push_back(std::make_unique<TFieldLink>(this));
    FieldLinks.back()->FieldName = Column;
    return FieldLinks.back().get();
}

// Adds the column in the database and lets the refresh create its link, instead of making one
// here. A failing statement is shown, not thrown, and the steps after it still run. The result is
// null when no link of that name exists at the end.
TFieldLink* TTableLink::AddColumn(const QString& Column) {
    const QString qualified = Document->QualifiedTableName(*this);
    // An open data set on the table could stand in the way of ALTER TABLE, so it is closed first
    // and reopened at the end, after a failure too.
    Document->Editor().CloseDataSet(qualified);
    try {
        // A command of its own on the document's connection string, as the browser's rows
        // are let go of meanwhile.
        TDatabaseConnection command;
        command.SetConnectionString(Document->ConnectionStringWithPassword());
        if (!command.Open()) throw EDatabaseError(command.LastError());
        command.Execute({QStringLiteral("ALTER TABLE ") + Document->QuotedTableName(*this) +
                             QStringLiteral(" ADD ") + Document->QuoteFieldName(Column) + QLatin1Char(' ') +
                             Document->DefaultColumnType,
                         {}});
    } catch (const Exception& e) {
        ShowError(e.Message());
    }
    // The column was added over another connection, so the main one has to be told before the
    // refresh asks it for the columns again.
    Document->Connection().SchemaChanged();
    if (Document->Connected()) {
        try {
            // This sorts TableLinks, but only the owning pointers move and none is erased, so this
            // table link stays valid. ValidateLinks does erase and must not be called from here.
            Document->RefreshFromDatabase();
        } catch (const Exception&) {
            // The columns stay as they were read last.
        }
    }
    TFieldLink* added = FindFieldLink(Column);
    // A browser that shows chosen columns shows the new one too, at the default width.
    if (added && !BrowserVisible.trimmed().isEmpty()) {
        TParameterList visible;
        visible.SetState_FromString(BrowserVisible);
        QString width;
        // Entries are looked up as the column's name plus its band index: a new column "Cost"
        // becomes "Cost0" with width 100, unless "Cost0" is there already.
        if (!visible.GetState_ParameterAsString(added->FieldName + QLatin1Char('0'), width)) {
            visible.SetState_AddParameter(added->FieldName + QLatin1Char('0'), QStringLiteral("100"));
            BrowserVisible = visible.GetState_ToString().left(255);
        }
    }
    Document->Editor().ReopenDataSet(qualified);
    Document->SetModified(-1);
    return added;
}

// The first link of the key type wins when a table has several. With none the result is null; the
// key's names are then empty and its value is quoted as text.
TFieldLink* TTableLink::GetKeyFieldLink() const {
    for (const auto& link : FieldLinks)
        if (link->FieldType == eFieldLink_LookupKey) return link.get();
    return nullptr;
}

QString TTableLink::GetKeyFieldName() const {
    const TFieldLink* key = GetKeyFieldLink();
    return key ? key->FieldName : QString();
}

QString TTableLink::GetKeyParameterName() const {
    const TFieldLink* key = GetKeyFieldLink();
    return key ? key->ParameterName : QString();
}

// Picks the character put around the key value in the generated clause. Text gets an apostrophe,
// and so does a key whose type is not known yet, for instance before the first refresh; types
// other than text and dates get nothing. Dates get # for Access, and also while there is no
// connection to tell the dialect from.
QString TTableLink::GetKeyValueQuote() const {
    const TFieldLink* key = GetKeyFieldLink();
    const uint8_t type = key ? key->DataType : eColumn_Unknown;
    switch (type) {
    case eColumn_Unknown:
    case eColumn_String:
    case eColumn_FixedChar:
    case eColumn_WideString:
        return QStringLiteral("'");
    case eColumn_Date:
    case eColumn_Time:
    case eColumn_DateTime:
        // Only Access takes dates in #; the others compare their text.
        return Document && Document->Connection().Dialect().Kind() != TSqlDialect::eSqlDialect_Jet &&
                       Document->Connected()
                   ? QStringLiteral("'")
                   : QStringLiteral("#");
    default:
        return QString();
    }
}

TFieldLink* TTableLink::FindFieldLink(const QString& Column) const {
    for (const auto& link : FieldLinks)
        if (SameDbName(link->FieldName, Column)) return link.get();
    return nullptr;
}

// Except leaves one link out of the search, so a caller can ask whether another column already
// uses the parameter of the link at hand. An empty Parameter finds the first link that has none.
TFieldLink* TTableLink::FindFieldLinkByParameter(const QString& Parameter, const TFieldLink* Except) const {
    for (const auto& link : FieldLinks)
        if (link.get() != Except && SameDbName(link->ParameterName, Parameter)) return link.get();
    return nullptr;
}

QString TTableLink::GetFieldForParameter(const QString& Parameter) const {
    const TFieldLink* link = FindFieldLinkByParameter(Parameter);
    return link ? link->FieldName : QString();
}

// A column mapped to "[Library Ref]" wins, and the Orcad one is looked at only without it. IsOrcad
// may be null; it becomes true only when the Orcad column is the one returned, and stays false
// when neither exists.
QString TTableLink::GetLibraryRefField(bool* IsOrcad) const {
    if (IsOrcad) *IsOrcad = false;
    const QString ref = GetFieldForParameter(QStringLiteral("[Library Ref]"));
    if (!ref.isEmpty()) return ref;
    const QString orcad = GetFieldForParameter(QStringLiteral("[Orcad Library]"));
    if (IsOrcad) *IsOrcad = !orcad.isEmpty();
    return orcad;
}

QString TTableLink::GetLibraryPathField() const {
    return GetFieldForParameter(QStringLiteral("[Library Path]"));
}

// The first switch to the user's clause starts it from the generated one, so the user begins with
// a usable text. Text that is already there is never overwritten, and switching off keeps it for
// the next time.
void TTableLink::SetUserWhere(bool Value) {
    if (Value && UserWhereText.isEmpty()) UserWhereText = GetGeneratedWhere();
    UserWhere = Value;
}

// The quoted key column, " = ", and the placeholder of its parameter between the key's quotes. The
// result is empty when there is no key, the key has no parameter or the link has no document; the
// searches take an empty clause as nothing to run.
QString TTableLink::GetGeneratedWhere() const {
    const TFieldLink* key = GetKeyFieldLink();
    if (!key || key->ParameterName.isEmpty() || !Document) return QString();
    const QString quote = GetKeyValueQuote();
    return Document->QuoteFieldName(key->FieldName) + QStringLiteral(" = ") + quote +
           TDatabaseLinkDocument::PlaceholderFor(key->ParameterName) + quote;
}

// The single place that chooses between the user's clause and the generated one; filling, counting
// and naming placeholders all start from here.
QString TTableLink::GetWhereTemplate() const {
    return UserWhere ? UserWhereText : GetGeneratedWhere();
}

// Fills the template from one key value, for a component whose design item is known. The overload
// below looks each placeholder up among the component's parameters instead.
TWhereFill TTableLink::BuildWhereClause(const QString& KeyValue) const {
    return FillWhereTemplateFromKey(GetWhereTemplate(), KeyValue, Document->Connection().Dialect());
}

TWhereFill TTableLink::BuildWhereClause(const TPart& Component) const {
    return FillWhereTemplate(
        GetWhereTemplate(),
        [&](const QString& Name) -> std::optional<QString> {
            // A parameter the component lacks is reported as nullopt and not as empty text, so the
            // filling can tell a missing parameter from one with an empty value.
            const TParameter* parameter = Component.FindParameter(Name);
            if (!parameter) return std::nullopt;
            return parameter->Value;
        },
        Document->Connection().Dialect());
}

int TTableLink::CountWherePlaceholders() const {
    // The namespace has to be written out: this method hides the free function of the same name,
    // and a plain call would find only the method, which takes no text.
    return atlasdesk::CountWherePlaceholders(GetWhereTemplate());
}

// Gives the name of the column linked to the placeholder's parameter, or the parameter's own name
// when Bare is set or no column is linked to it.
QString TTableLink::GetWherePlaceholder(int N, bool Bare) const {
    const QString name = WherePlaceholderAt(GetWhereTemplate(), N);
    if (Bare || name.isEmpty()) return name;
    const TFieldLink* link = FindFieldLinkByParameter(name);
    return link ? link->FieldName : name;
}

// Copies the settings of the table but not what a refresh found out about it, such as
// ExistsInDatabase and ListedName. The copy has to go through a refresh of its own document before
// it counts as existing.
std::unique_ptr<TTableLink> TTableLink::CloneTableLink(TDatabaseLinkDocument* ADocument) const {
    auto copy = std::make_unique<TTableLink>(SchemaName, ADocument, TableName);
    copy->Enabled = Enabled;
    copy->UserWhere = UserWhere;
    copy->UserWhereText = UserWhereText;
    copy->BrowserSorting = BrowserSorting;
    copy->BrowserGrouping = BrowserGrouping;
    copy->BrowserVisible = BrowserVisible;
    for (const auto& link : FieldLinks) {
        auto field = std::make_unique<TFieldLink>(*link);
        // The copied field still points to the source table. Left that way it would refer to a
        // table of another owner, which may go away before the copy does.
        field->OwnerTable = copy.get();
        copy->FieldLinks.push_back(std::move(field));
    }
    return copy;
}

// The plain editor has no rows to write to, so posting, inserting and deleting throw instead of
// losing the change silently.
void TDatabaseLinkEditorSeam::PostCurrentRow(const TColumnValues&) {
    throw EDatabaseError(QStringLiteral("The table browser is not open."));
}

void TDatabaseLinkEditorSeam::InsertRow(const TColumnValues&) {
    throw EDatabaseError(QStringLiteral("The table browser is not open."));
}

void TDatabaseLinkEditorSeam::DeleteCurrentRow() {
    throw EDatabaseError(QStringLiteral("The table browser is not open."));
}

// Searches the whole string for provider and driver texts, ignoring case; the first group that
// matches wins. The driver texts leave the brace open, so "Driver={SQL Server Native Client 11.0}"
// is found by "Driver={SQL Server". A Jet string that opens an Excel workbook counts as Access,
// and a string that matches nothing as Other.
TDatabaseType DatabaseTypeOfConnectionString(const QString& ConnectionString) {
    auto has = [&](std::initializer_list<const char*> texts) {
        for (const char* text : texts)
            if (ConnectionString.contains(QLatin1String(text), Qt::CaseInsensitive)) return true;
        return false;
    };
    if (has({"Provider=Microsoft.Jet.OLEDB", "Provider=Microsoft.ACE.OLEDB",
             "Driver={Microsoft Access Driver"}))
        return eDatabaseType_Access;
    if (has({"Provider=sqloledb", "Driver={SQL Server", "Driver={SQL Native Client", "Provider=SQLNCLI"}))
        return eDatabaseType_SQLServer;
    if (has({"Driver={MySQL", "Provider=MySQLProv"})) return eDatabaseType_MySQL;
    if (has({"Provider=msdaora", "Provider=OraOLEDB.Oracle", "{Microsoft ODBC for Oracle"}))
        return eDatabaseType_Oracle;
    if (has({"Provider=SQLite", "Driver={SQLite", "Driver=SQLite"})) return eDatabaseType_SQLite;
    return eDatabaseType_Other;
}

// ---------------------------------------------------------------------------------------

TDatabaseLinkDocument::TDatabaseLinkDocument(const InterfacePtr<IServerModule>& AModule,
                                             const QString& AFileName, const QString& AKind)
    : TInterfacedExtends(AModule, AKind, AFileName)
    , FEditor(std::make_unique<TDatabaseLinkEditorSeam>()) {
    // The same parameter turns up on many parts. Ignoring duplicates works only on a sorted list,
    // so the two settings belong together.
    for (TStringList* names : {&ParameterNamesWithNone, &ParameterNamesWithChoose}) {
        names->SetSorted(true);
        names->SetDuplicates(dupIgnore);
    }
    ResetLibraryDatabase();
    // The editor hears of the closing first and can let go of what it holds on the connection. The
    // callback captures this document, so it must not run once the members are being destroyed.
    FConnection.OnClosing = [this] {
        if (FEditor) FEditor->ConnectionClosing();
    };
}

// The first project that contains this file, passing over the one for free documents; null when
// the file is in no project.
TProject* TDatabaseLinkDocument::GetProject() const {
    for (TProject* project : ProjectsInWorkspace())
        if (project->GetFullPath() != cFreeDocumentsPath && project->FindDocumentByPath(FFileName))
            return project;
    return nullptr;
}

// Builds both lists anew from the project's schematics and schematic libraries. They hold the same
// parameter names and differ only in the entry that stands for no choice. A document outside a
// project gets just that entry.
void TDatabaseLinkDocument::CollectParameterNames() {
    ParameterNamesWithNone.Clear();
    ParameterNamesWithChoose.Clear();
    auto addParameters = [this](TConnective& Object) {
        for (int32_t i = 0, n = Object.ParameterCount(); i < n; ++i)
            if (const TParameter* parameter = Object.Parameter(i)) {
                ParameterNamesWithNone.Add(parameter->Name);
                ParameterNamesWithChoose.Add(parameter->Name);
            }
    };
    if (TProject* project = GetProject())
        for (TSourceDocument* document : project->LogicalDocuments()) {
            const QString kind = document->GetDocumentKind();
            if (!SameDbName(kind, QStringLiteral("SCH")) && !SameDbName(kind, QStringLiteral("SCHLIB")))
                continue;
            for (TConnectiveList* list : {&document->Parts, &document->Components})
                for (int32_t i = 0; i < list->GetCount(); ++i) {
                    auto* part = static_cast<TPart*>(list->GetItem(i));
                    addParameters(*part);
                    // The sub-parts of a full component carry parameters of their own, so they are
                    // visited besides the component itself.
                    if (auto* full = dynamic_cast<TFullComponent*>(part))
                        for (int32_t j = 0; j < full->SubParts.GetCount(); ++j)
                            addParameters(*static_cast<TPart*>(full->SubParts.GetItem(j)));
                }
        }
    ParameterNamesWithNone.Add(QStringLiteral("[None]"));
    ParameterNamesWithChoose.Add(QStringLiteral("<Choose Parameter>"));
}

// The connection is closed here and not left to its own destructor, because closing calls back
// into FEditor, which still exists at this point.
TDatabaseLinkDocument::~TDatabaseLinkDocument() {
    delete FForm.data();
    FConnection.Close();
}

void TDatabaseLinkDocument::CreateViews() {
    // Documents read without windows (converters, the fuzz target) have no view.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    auto* form = new TDatabaseLinkForm(*this);
    FForm = form;
    // From here on the document's calls reach the form instead of the plain editor. The form has
    // to exist first, as both the editor and the view are built on it.
    SetEditor(std::make_unique<TDatabaseLinkEditor>(*this, form));
    IServerDocument* self = static_cast<IServerDocumentImpl*>(this);
    TServerDocumentEditorView* view =
        IsLibrary() ? static_cast<TServerDocumentEditorView*>(new TDatabaseLibView(self, form))
                    : new TDataBaseLinkView(self, form);
    form->SetView(view);
    AddView(InterfacePtr<IServerDocumentView>(static_cast<IServerDocumentViewImpl*>(view)));
}

// Asks for the command interface, so null or a document of another kind gives null. The cast
// relies on that interface being supported by TDatabaseLinkDocument and what derives from it, and
// by nothing else.
TDatabaseLinkDocument* TDatabaseLinkDocument::FromDocument(IServerDocument* Document) {
    InterfacePtr<IDatabaseLinkCommands> commands;
    if (!Document || !Supports(InterfacePtr<IInterface>(Document), commands)) return nullptr;
    return static_cast<TDatabaseLinkDocument*>(commands->DocumentObject());
}

// Null puts the plain editor back, so the document's methods can use FEditor without checking it.
void TDatabaseLinkDocument::SetEditor(std::unique_ptr<TDatabaseLinkEditorSeam> Editor) {
    FEditor = Editor ? std::move(Editor) : std::make_unique<TDatabaseLinkEditorSeam>();
}

// Storing and looking up must use the same text: with a changed one, passwords kept earlier would
// no longer be found.
QString TDatabaseLinkDocument::PasswordService() {
    return QStringLiteral("Rackmere database link");
}

// The starting values of a document: an Access database in the program's folder, by absolute path.
// ReadLinks keeps this connection string when the file has none, whereas a missing type or path is
// read as empty.
void TDatabaseLinkDocument::ResetLibraryDatabase() {
    DatabasePathRelative = false;
    LibraryDatabaseType = QStringLiteral("Microsoft Access");
    const QString path = ProgramFolder() + QStringLiteral("/Examples/Cis/Example database.mdb");
    LibraryDatabasePath = path;
    ConnectionString = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path +
                       QStringLiteral(";Persist Security Info=False");
}

bool TDatabaseLinkDocument::CanModifyDatabase() const {
    return false;
}

// Leaves ConnectionString alone, so the connection is then described by its string only. The empty
// type, once saved, also keeps ReadLinks from building the string out of a path.
void TDatabaseLinkDocument::ClearDatabaseTypeFields() {
    DatabasePathRelative = false;
    LibraryDatabaseType.clear();
    LibraryDatabasePath.clear();
}

QString TDatabaseLinkDocument::DocumentFolder() const {
    return QFileInfo(FFileName).absolutePath();
}

// Stores type and path as given and derives the connection string from them. A relative path stays
// relative in the field and becomes absolute only in the string. An empty path, or a type other
// than the three known here, leaves the old string in place.
void TDatabaseLinkDocument::SetLibraryDatabase(bool Relative, const QString& Type, const QString& Path) {
    DatabasePathRelative = Relative;
    LibraryDatabaseType = Type;
    LibraryDatabasePath = Path;
    QString path = Path.trimmed();
    if (path.isEmpty()) return;
    // With the document in /lib, "db\parts.mdb" becomes /lib/db/parts.mdb. The backslashes are
    // turned because QDir does not take them as separators on every platform. The document needs
    // its file name before this, as the folder comes from it.
    if (Relative)
        path = QDir(DocumentFolder())
                   .absoluteFilePath(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')));
    if (Type == QLatin1String("Microsoft Access"))
        ConnectionString = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path +
                           QStringLiteral(";Persist Security Info=False");
    else if (Type == QLatin1String("Microsoft Excel"))
        ConnectionString = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path +
                           QStringLiteral(";Extended Properties=\"Excel 8.0;HDR=Yes;IMEX=1\"");
    else if (Type == QLatin1String("SQLite"))
        ConnectionString = QStringLiteral("Provider=SQLite;Data Source=") + path;
}

// An empty LeftQuote is the sign that no quotes were chosen, so a caller who wants the defaults
// again clears it first. Both sides are always set as a pair.
void TDatabaseLinkDocument::ApplyDefaultQuotes() {
    if (!LeftQuote.isEmpty()) return;
    switch (DatabaseType()) {
    case eDatabaseType_SQLServer:
    case eDatabaseType_Access:
        LeftQuote = QStringLiteral("[");
        RightQuote = QStringLiteral("]");
        break;
    case eDatabaseType_MySQL:
        LeftQuote = RightQuote = QStringLiteral("`");
        break;
    default:
        LeftQuote = RightQuote = QStringLiteral("\"");
        break;
    }
}

// Goes by the text of the connection string alone: an ODBC string such as "Driver={SQL Server}"
// names neither provider and gives false.
bool TDatabaseLinkDocument::SupportsTopClause() const {
    const QString upper = ConnectionString.toUpper();
    return upper.contains(QLatin1String("MICROSOFT.JET.OLEDB.4.0")) ||
           upper.contains(QLatin1String("SQLOLEDB"));
}

// ---------------------------------------------------------------------------------------
// Names

QString TDatabaseLinkDocument::QuoteName(const QString& Name) const {
    return QuoteTableNames ? QuoteWith(Name, LeftQuote, RightQuote) : Name;
}

// For use in statements. Schema and table are quoted one by one, as in [dbo].[Parts]; quotes
// around the whole would name a single table called "dbo.Parts".
QString TDatabaseLinkDocument::QuotedTableName(const TTableLink& Table) const {
    if (UseTableSchemaName && !Table.SchemaName.isEmpty())
        return QuoteName(Table.SchemaName) + QLatin1Char('.') + QuoteName(Table.TableName);
    return QuoteName(Table.TableName);
}

// The unquoted name by which links are found, sorted and written to the field maps. It depends on
// UseTableSchemaName: the same link is "Parts" without it and "dbo.Parts" with it.
QString TDatabaseLinkDocument::QualifiedTableName(const TTableLink& Table) const {
    if (UseTableSchemaName && !Table.SchemaName.isEmpty())
        return Table.SchemaName + QLatin1Char('.') + Table.TableName;
    return Table.TableName;
}

// Removes the characters wherever they stand, not just at the ends: "[Parts]" gives "Parts", and
// "My'Table" gives "MyTable".
QString TDatabaseLinkDocument::StripQuoteCharacters(const QString& Text) {
    QString result = Text;
    for (const char* quote : {"'", "\"", "[", "]"})
        result.remove(QLatin1String(quote));
    return result;
}

// Replaces character for character, so the length stays: "No. [mm]" becomes "No_ _mm_". Different
// names can end up the same.
QString TDatabaseLinkDocument::SafeColumnName(const QString& Text) {
    QString result = Text;
    for (const QChar c : {u'.', u'!', u'[', u']', u'`'})
        result.replace(c, QLatin1Char('_'));
    return result;
}

TTableLink* TDatabaseLinkDocument::FindTableLink(const QString& QualifiedName) const {
    for (const auto& table : TableLinks)
        if (SameDbName(QualifiedTableName(*table), QualifiedName)) return table.get();
    return nullptr;
}

// Adds without looking for a table of the same name. The pointer stays valid while the list grows
// or is sorted, and ends when a validation drops the table or a load clears the list.
TTableLink* TDatabaseLinkDocument::AddTableLink(const QString& Schema, const QString& Table) {
    TableLinks.push_back(std::make_unique<TTableLink>(Schema, this, Table));
    return TableLinks.back().get();
}

void TDatabaseLinkDocument::DisableAllTables() {
    for (const auto& table : TableLinks)
        table->Enabled = false;
}

// ---------------------------------------------------------------------------------------
// The file

bool TDatabaseLinkDocument::ReadVersion(const TMemIniFile& Ini) {
    const QString version = Ini.ReadString(cVersionSection, QStringLiteral("Version"), QString());
    const QString relative = Ini.ReadString(cLinksSection, QStringLiteral("DatabasePathRelative"), QString());
    // A file that says 1.0 but lacks the DatabasePathRelative key counts as 0.9, and
    // RefreshAllTableColumns then gives new columns no default parameter. A file without a version
    // becomes 0.0, for which nothing more is read.
    if (version == QLatin1String("1.0") && relative.isEmpty())
        Version = QStringLiteral("0.9");
    else
        Version = version.isEmpty() ? QStringLiteral("0.0") : version;
    return Version != QLatin1String("0.0");
}

// Appends to TableLinks, so the caller clears it first. The order matters: the settings come
// before the tables, and the tables before the field maps, because a map finds its table by the
// qualified name, which depends on UseTableSchemaName.
void TDatabaseLinkDocument::ReadLinks(const TMemIniFile& Ini) {
    const QString& s = cLinksSection;
    ConnectionString = Ini.ReadString(s, QStringLiteral("ConnectionString"), ConnectionString);
    AddMode = static_cast<uint8_t>(Ini.ReadInteger(s, QStringLiteral("AddMode"), 3));
    RemoveMode = static_cast<uint8_t>(Ini.ReadInteger(s, QStringLiteral("RemoveMode"), 1));
    UpdateMode = static_cast<uint8_t>(Ini.ReadInteger(s, QStringLiteral("UpdateMode"), 2));
    ViewMode = Ini.ReadInteger(s, QStringLiteral("ViewMode"), 0);
    LeftQuote = Ini.ReadString(s, QStringLiteral("LeftQuote"), QString());
    RightQuote = Ini.ReadString(s, QStringLiteral("RightQuote"), QString());
    QuoteTableNames = Ini.ReadBool(s, QStringLiteral("QuoteTableNames"), true);
    UseTableSchemaName = Ini.ReadBool(s, QStringLiteral("UseTableSchemaName"), false);
    DefaultColumnType = Ini.ReadString(s, QStringLiteral("DefaultColumnType"), DefaultColumnType);
    LibraryDatabaseType = Ini.ReadString(s, QStringLiteral("LibraryDatabaseType"), QString());
    LibraryDatabasePath = Ini.ReadString(s, QStringLiteral("LibraryDatabasePath"), QString());
    DatabasePathRelative = Ini.ReadBool(s, QStringLiteral("DatabasePathRelative"), false);
    TopPanelCollapsed = Ini.ReadBool(s, QStringLiteral("TopPanelCollapsed"), false);
    // Without a left quote the right one is dropped too, so that the pair comes from one source
    // and never mixes a stored character with a default.
    if (LeftQuote.isEmpty()) {
        RightQuote.clear();
        ApplyDefaultQuotes();
    }
    FEditor->SetTopPanelCollapsed(TopPanelCollapsed);
    // A stored type takes precedence over the stored string: the string is built again from type
    // and path, so a relative database is found after the document and its database moved
    // together.
    if (!LibraryDatabaseType.isEmpty())
        SetLibraryDatabase(DatabasePathRelative, LibraryDatabaseType, LibraryDatabasePath);
    LastFocusedTable = Ini.ReadString(s, QStringLiteral("LastFocusedTable"), QString());

    // Sections are numbered from 1 and the first missing number ends the reading: with Table1 and
    // Table3 only Table1 is read.
    for (int n = 1;; ++n) {
        const QString section = QStringLiteral("Table%1").arg(n);
        if (!Ini.SectionExists(section)) break;
        TTableLink* table = AddTableLink(Ini.ReadString(section, QStringLiteral("SchemaName"), QString()),
                                         Ini.ReadString(section, QStringLiteral("TableName"), QString()));
        table->Enabled =
            Ini.ReadString(section, QStringLiteral("Enabled"), QString()) == QLatin1String("True");
        // No field links exist yet, so the clause generated here is empty; the next line brings
        // the text from the file.
        table->SetUserWhere(Ini.ReadBool(section, QStringLiteral("UserWhere"), false));
        table->UserWhereText = Ini.ReadString(section, QStringLiteral("UserWhereText"), table->UserWhereText);
        table->BrowserSorting =
            Cut255(Ini.ReadString(section, QStringLiteral("BrowserOrder_Sorting"), QString()));
        table->BrowserGrouping =
            Cut255(Ini.ReadString(section, QStringLiteral("BrowserOrder_Grouping"), QString()));
        table->BrowserVisible =
            Cut255(Ini.ReadString(section, QStringLiteral("BrowserOrder_Visible"), QString()));
    }

    // The field maps name their tables: found by name, the first table of a name as
    // FindTableLink answers, rather than by a walk of every table for each map.
    QHash<QString, TTableLink*> tablesByName;
    tablesByName.reserve(qsizetype(TableLinks.size()));
    for (const auto& table : TableLinks) {
        const QString name = QualifiedTableName(*table).toCaseFolded();
        if (!tablesByName.contains(name)) tablesByName.insert(name, table.get());
    }
    for (int n = 1;; ++n) {
        const QString section = QStringLiteral("FieldMap%1").arg(n);
        if (!Ini.SectionExists(section)) break;
        const TOptionPairs pairs(Ini.ReadString(section, QStringLiteral("Options"), QString()));
        const QString* fieldName = pairs.Find("FieldName");
        // A map without a column name, without a dot or for an unknown table is passed over and
        // the count goes on; only a missing section ends the loop.
        if (!fieldName) continue;
        const qsizetype dot = fieldName->indexOf(QLatin1Char('.'));
        if (dot < 0) continue;
        // The split at the first dot is a first guess. "dbo.Parts.Value" gives table "dbo" and
        // column "Parts.Value"; TableNameOnly and FieldNameOnly then put in "dbo.Parts" and
        // "Value". Maps without these options are read right only when the table's name has no
        // dot.
        QString tableName = fieldName->left(dot), column = fieldName->mid(dot + 1);
        if (const QString* only = pairs.Find("TableNameOnly")) tableName = *only;
        if (const QString* only = pairs.Find("FieldNameOnly")) column = *only;
        TTableLink* table = tablesByName.value(tableName.toCaseFolded(), nullptr);
        if (!table) continue;
        TFieldLink* link = table->AddFieldLink(column);
        if (const QString* parameter = pairs.Find("ParameterName")) link->ParameterName = *parameter;
        if (const QString* visible = pairs.Find("VisibleOnAdd"))
            link->VisibleOnAdd = SameDbName(*visible, QStringLiteral("True"));
        ReadMode(pairs, "AddMode", link->AddMode);
        ReadMode(pairs, "RemoveMode", link->RemoveMode);
        ReadMode(pairs, "UpdateMode", link->UpdateMode);
        ReadMode(pairs, "FieldType", link->FieldType);
        // 1 is the highest type accepted: FieldType=3 is read as 1.
        if (link->FieldType > 1) link->FieldType = 1;
    }
    // A table that is no longer among the links is forgotten, so Reconnect does not ask the editor
    // to focus it.
    if (!FindTableLink(LastFocusedTable)) LastFocusedTable.clear();
}

// The counterpart of ReadLinks: each key written here is read there under the same name. It fills
// the ini in memory only; SaveLinksToFile brings it to disk.
void TDatabaseLinkDocument::WriteLinks(TMemIniFile& Ini) const {
    const QString& s = cLinksSection;
    // The file never holds a password: that is kept in the keyring (SaveLinksToFile).
    QString connection, password;
    SplitConnectionPassword(ConnectionString, connection, password);
    Ini.WriteString(s, QStringLiteral("ConnectionString"), connection);
    Ini.WriteInteger(s, QStringLiteral("AddMode"), AddMode);
    Ini.WriteInteger(s, QStringLiteral("RemoveMode"), RemoveMode);
    Ini.WriteInteger(s, QStringLiteral("UpdateMode"), UpdateMode);
    Ini.WriteInteger(s, QStringLiteral("ViewMode"), ViewMode);
    Ini.WriteString(s, QStringLiteral("LeftQuote"), LeftQuote);
    Ini.WriteString(s, QStringLiteral("RightQuote"), RightQuote);
    Ini.WriteBool(s, QStringLiteral("QuoteTableNames"), QuoteTableNames);
    Ini.WriteBool(s, QStringLiteral("UseTableSchemaName"), UseTableSchemaName);
    Ini.WriteString(s, QStringLiteral("DefaultColumnType"), DefaultColumnType);
    Ini.WriteString(s, QStringLiteral("LibraryDatabaseType"), LibraryDatabaseType);
    Ini.WriteString(s, QStringLiteral("LibraryDatabasePath"), LibraryDatabasePath);
    Ini.WriteBool(s, QStringLiteral("DatabasePathRelative"), DatabasePathRelative);
    Ini.WriteBool(s, QStringLiteral("TopPanelCollapsed"), TopPanelCollapsed);
    WriteLibraryKeys(Ini);
    // The focus is asked from the editor at this moment. Without a focused table the key is left
    // out, and the next load starts without one.
    const QString focused = FEditor->FocusedTable();
    if (!focused.isEmpty()) Ini.WriteString(s, QStringLiteral("LastFocusedTable"), focused);

    // Index 0 becomes Table1. Every table gets a section, disabled ones too, because a gap in the
    // numbers would end the reading.
    for (size_t i = 0; i < TableLinks.size(); ++i) {
        const TTableLink& table = *TableLinks[i];
        const QString section = QStringLiteral("Table%1").arg(i + 1);
        Ini.WriteString(section, QStringLiteral("SchemaName"), table.SchemaName);
        Ini.WriteString(section, QStringLiteral("TableName"), table.TableName);
        Ini.WriteString(section, QStringLiteral("Enabled"), TrueFalse(table.Enabled));
        Ini.WriteBool(section, QStringLiteral("UserWhere"), table.UserWhere);
        Ini.WriteString(section, QStringLiteral("UserWhereText"), table.UserWhereText);
        if (!table.BrowserSorting.isEmpty() || !table.BrowserGrouping.isEmpty() ||
            !table.BrowserVisible.isEmpty()) {
            Ini.WriteString(section, QStringLiteral("BrowserOrder_Sorting"), table.BrowserSorting);
            Ini.WriteString(section, QStringLiteral("BrowserOrder_Grouping"), table.BrowserGrouping);
            Ini.WriteString(section, QStringLiteral("BrowserOrder_Visible"), table.BrowserVisible);
        }
    }
    // Counts only the links that are written. Numbering by position would leave a gap at each
    // skipped default link, and ReadLinks would stop there.
    int map = 0;
    for (const auto& table : TableLinks) {
        const QString qualified = QualifiedTableName(*table);
        for (const auto& link : table->FieldLinks) {
            if (link->IsDefault()) continue;
            const QString options =
                QStringLiteral(
                    "FieldName=%1.%2|TableNameOnly=%1|FieldNameOnly=%2|FieldType=%3|ParameterName=%4|"
                    "VisibleOnAdd=%5|AddMode=%6|RemoveMode=%7|UpdateMode=%8")
                    .arg(qualified, link->FieldName)
                    .arg(link->FieldType)
                    .arg(link->ParameterName, TrueFalse(link->VisibleOnAdd))
                    .arg(link->AddMode)
                    .arg(link->RemoveMode)
                    .arg(link->UpdateMode);
            Ini.WriteString(QStringLiteral("FieldMap%1").arg(++map), QStringLiteral("Options"), options);
        }
    }
}

// The links are cleared before the version is known, so a file without a version leaves the
// document with no links and its other settings unchanged.
void TDatabaseLinkDocument::LoadLinksFromFile() {
    TableLinks.clear();
    const TMemIniFile ini(FFileName);
    if (ReadVersion(ini)) ReadLinks(ini);
}

// The password goes to the keyring before anything is written. If it cannot be kept there the save
// ends with an error and the file on disk stays as it was.
void TDatabaseLinkDocument::SaveLinksToFile() {
    QString connection, password;
    SplitConnectionPassword(ConnectionString, connection, password);
    if (!password.isEmpty()) {
        QString error;
        if (!SecretStore::Store(PasswordService(), connection, QStringLiteral("Database link password"),
                                password, &error))
            throw EFileError(
                QStringLiteral("\"%1\" was not saved: the database password could not be kept in the "
                               "keyring (%2), and it is never written to the file.")
                    .arg(FFileName, error));
    }
    // Starts from an empty ini and not from the old file, so sections of tables and maps that are
    // gone cannot linger behind the new numbering.
    TMemIniFile ini(QString{});
    ini.WriteString(cVersionSection, QStringLiteral("Version"), QStringLiteral("1.1"));
    WriteLinks(ini);
    TStringList lines;
    ini.GetStrings(lines);
    WriteDocumentFile(lines.Text().toUtf8());
}

// A password in the string itself wins. Otherwise one is looked up under the string without its
// password, the same key SaveLinksToFile uses; a changed server or user therefore finds no old
// password. When there is none, the string is returned as it is.
QString TDatabaseLinkDocument::ConnectionStringWithPassword() const {
    QString rest, password;
    SplitConnectionPassword(ConnectionString, rest, password);
    // Strings that name no user skip the lookup, so the keyring is not asked for plain file
    // databases.
    if (!password.isEmpty() || !MayTakePassword(rest)) return ConnectionString;
    const std::optional<QString> stored = SecretStore::Lookup(PasswordService(), rest);
    if (!stored || stored->isEmpty()) return ConnectionString;
    // The stored text is appended as it is, so it has to be a whole entry of the connection
    // string, key included.
    return rest + QLatin1Char(';') + *stored;
}

// Closes and opens the connection without letting a failure out. The editor is rebuilt twice: once
// for the links as they stand, and again because connecting can add and sort tables.
void TDatabaseLinkDocument::Reconnect() {
    try {
        Disconnect(true);
        FEditor->Rebuild();
        if (Connect()) {
            if (!LastFocusedTable.isEmpty()) FEditor->RestoreFocus(LastFocusedTable, ViewMode);
            FEditor->Rebuild();
        } else {
            // The flag keeps ValidateLinks from putting its own message over the reason shown
            // here.
            ConnectionFailedAtLoad = true;
            FEditor->ShowSetupText(FConnection.LastError());
        }
    } catch (...) {
        // A connection that fails leaves the document open with the reason shown.
        ConnectionFailedAtLoad = true;
    }
}

// Also used to read the file again, so links and flags are reset first. A file that does not exist
// is a new document: it gets default quotes and no connection is tried. The result -1 is the true
// value of LongBool.
LongBool TDatabaseLinkDocument::LoadFromFile() {
    TableLinks.clear();
    LinksChangedByValidation = false;
    ConnectionFailedAtLoad = false;
    if (QFileInfo::exists(FFileName)) {
        LoadLinksFromFile();
        Reconnect();
    } else {
        ApplyDefaultQuotes();
    }
    FEditor->ShowSettings();
    // Has to follow Reconnect, as it judges the links by the marks the refresh set.
    ValidateLinks(false);
    return -1;
}

// For a document whose settings the caller has filled in: nothing is read from the file and
// nothing is written. It connects with the current string, checks the links and marks the document
// modified.
void TDatabaseLinkDocument::SetUpNewDocument(const QString& FileName, const QString& Folder) {
    AddLibrarySearchFolder(Folder);
    SetFileName(FileName);
    ConnectionFailedAtLoad = false;
    Reconnect();
    ValidateLinks(false);
    SetModified(-1);
}

// Copies the connection, quoting and mode settings but no table links. The target needs its file
// name before the call, because a relative database path is rewritten to lead from the target's
// folder.
void TDatabaseLinkDocument::CopySettings(const TDatabaseLinkDocument& Source, TDatabaseLinkDocument& Target) {
    Target.ConnectionString = Source.ConnectionString;
    Target.LeftQuote = Source.LeftQuote;
    Target.RightQuote = Source.RightQuote;
    Target.QuoteTableNames = Source.QuoteTableNames;
    Target.UseTableSchemaName = Source.UseTableSchemaName;
    Target.AddMode = Source.AddMode;
    Target.RemoveMode = Source.RemoveMode;
    Target.UpdateMode = Source.UpdateMode;
    Target.DatabasePathRelative = Source.DatabasePathRelative;
    Target.LibraryDatabaseType = Source.LibraryDatabaseType;
    Target.LibraryDatabasePath = Source.LibraryDatabasePath;
    if (Source.DatabasePathRelative && !Source.LibraryDatabasePath.trimmed().isEmpty())
        Target.LibraryDatabasePath =
            RebasedPath(Source.LibraryDatabasePath, Source.DocumentFolder(), Target.DocumentFolder());
}

// "db/parts.mdb" seen from /a becomes "../a/db/parts.mdb" seen from /b. An absolute Path is not
// joined to FromFolder; it is only made relative to ToFolder where that is possible.
QString RebasedPath(const QString& Path, const QString& FromFolder, const QString& ToFolder) {
    const QString relative = QString(Path.trimmed()).replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir(ToFolder).relativeFilePath(QDir(FromFolder).absoluteFilePath(relative));
}

// The name passed in is not used. The warning only informs: the save goes on after it.
LongBool TDatabaseLinkDocument::SaveToFile(const QString&) {
    SetModified(0);
    const QString warning = SaveWarning();
    if (!warning.isEmpty()) ShowInfo(warning);
    SaveLinksToFile();
    return -1;
}

// ---------------------------------------------------------------------------------------
// The connection

bool TDatabaseLinkDocument::Connect() {
    // An open connection is not refreshed again, so a caller who wants a new listing has to
    // disconnect first, as Reconnect does.
    if (FConnection.Connected()) return true;
    FConnection.SetConnectionString(ConnectionStringWithPassword());
    bool open = false;
    try {
        open = FConnection.Open();
        if (open) RefreshFromDatabase();
    } catch (const Exception&) {
        // The refresh of a connection that opened but cannot list its tables: links stay.
    }
    FEditor->UpdateControls();
    // Asks the connection itself, so one that opened but failed to list its tables still counts as
    // connected.
    return FConnection.Connected();
}

// True when new settings were taken and, if the connection was open before, it opened again with
// them. Cancelling brings the old connection back. After a failed connect the new settings stay,
// although the result is false.
bool TDatabaseLinkDocument::EditConnection(bool HideConnectionTab) {
    const bool wasOpen = FConnection.Connected();
    if (wasOpen) Disconnect(true);
    TConnectionSettings settings{ConnectionString,  LeftQuote,          RightQuote,
                                 DefaultColumnType, UseTableSchemaName, QuoteTableNames};
    if (!EditDatabaseConnection(settings, HideConnectionTab)) {
        if (wasOpen) Connect();
        return false;
    }
    // The marks belong to the old database. Cleared, no table counts as existing until a refresh
    // of the new database finds it.
    for (const auto& table : TableLinks)
        table->ExistsInDatabase = false;
    ConnectionString = settings.ConnectionString;
    LeftQuote = settings.LeftQuote;
    RightQuote = settings.RightQuote;
    DefaultColumnType = settings.ColumnType;
    UseTableSchemaName = settings.UseTableSchemaName;
    QuoteTableNames = settings.QuoteTables;
    FEditor->ShowSettings();
    // A document that was not connected stays that way; only the display follows the new settings.
    if (!wasOpen) {
        FEditor->Rebuild();
        return true;
    }
    if (!Connect()) {
        ShowError(QStringLiteral("Failed To Connect"));
        return false;
    }
    FEditor->Rebuild();
    // With notification: links that the new database does not have are dropped, and the change is
    // broadcast to the other documents and servers.
    ValidateLinks(true);
    return true;
}

// Connects on first use. A failed attempt is not reported here, so the connection returned may
// still be closed.
TDatabaseConnection& TDatabaseLinkDocument::OpenedConnection() {
    if (!FConnection.Connected()) Connect();
    return FConnection;
}

// Quiet leaves the controls as they are, for callers that bring the editor up to date themselves.
// The result is always true.
bool TDatabaseLinkDocument::Disconnect(bool Quiet) {
    FConnection.Close();
    if (!Quiet) FEditor->UpdateControls();
    return true;
}

// Tables first: the column pass visits only links marked as existing and asks for columns by the
// ListedName set with that mark.
void TDatabaseLinkDocument::RefreshFromDatabase() {
    RefreshTableList();
    RefreshAllTableColumns();
}

// Matches the database's listing against the links: by qualified name, then by bare table name,
// and what is still unmatched becomes a new enabled link. Nothing is removed here; links left
// unmarked are dealt with by ValidateLinks.
void TDatabaseLinkDocument::RefreshTableList() {
    // The database's tables and views by qualified name; TMPPRTS, a table of parts being
    // imported, is no table of the library.
    struct TListed {
        QString Schema, Name, Qualified, DatabaseName;
    };
    std::vector<TListed> listed;
    for (const TSqlTableEntry& entry : FConnection.TableEntries()) {
        // Names are compared without quote characters, while DatabaseName keeps the database's own
        // spelling for asking after the columns.
        TListed table{UseTableSchemaName ? StripQuoteCharacters(entry.Schema) : QString(),
                      StripQuoteCharacters(entry.Name), QString(), entry.DatabaseName};
        table.Qualified = table.Schema.isEmpty() ? table.Name : table.Schema + QLatin1Char('.') + table.Name;
        // By its name in whichever schema: SQLite puts every table in "main".
        if (SameDbName(table.Name, QStringLiteral("TMPPRTS"))) continue;
        listed.push_back(table);
    }
    // A fixed order makes the matching below independent of the order in which the database
    // happens to list its tables.
    std::stable_sort(listed.begin(), listed.end(), [](const TListed& A, const TListed& B) {
        return A.Qualified.compare(B.Qualified, Qt::CaseInsensitive) < 0;
    });
    // Marks of an earlier refresh go first. Otherwise a table dropped since then would still count
    // as existing, and the match by bare name would pass over links that are free.
    for (const auto& table : TableLinks) {
        table->ExistsInDatabase = false;
        table->ListedName.clear();
        table->ListedAnew = false;
    }
    for (const TListed& entry : listed) {
        TTableLink* table = FindTableLink(entry.Qualified);
        // A link stored without a schema, such as "Parts", still finds "dbo.Parts" this way once
        // schema names are in use. Links already matched are left out, so one link does not serve
        // two tables.
        if (!table)
            for (const auto& link : TableLinks)
                if (!link->ExistsInDatabase && SameDbName(link->TableName, entry.Name)) table = link.get();
        if (!table) {
            table = AddTableLink(entry.Schema, entry.Name);
            table->Enabled = true;
            // Marks the link as found by this refresh, which keeps ValidateLinks from counting it
            // as one the document had before.
            table->ListedAnew = true;
        }
        table->ExistsInDatabase = true;
        table->ListedName = entry.DatabaseName;
    }
    // Links are kept in the order of their qualified names, letter case counting.
    std::stable_sort(TableLinks.begin(), TableLinks.end(), [this](const auto& A, const auto& B) {
        return QualifiedTableName(*A).compare(QualifiedTableName(*B), Qt::CaseSensitive) < 0;
    });
}

// Brings the field links in line with the columns the database reports and tests whether each
// table can be read. Links the user has set keep their parameter, type and modes.
void TDatabaseLinkDocument::RefreshAllTableColumns() {
    for (const auto& table : TableLinks) {
        table->SelectWorks = false;
        table->StructureReported = false;
        // Tables not found keep their field links untouched, so nothing is lost when the wrong
        // database is connected.
        if (!table->ExistsInDatabase || table->ListedName.isEmpty()) continue;
        const std::vector<TSqlColumn> columns = FConnection.Columns(table->ListedName);
        // All columns count as missing until the listing below names them; what stays unmarked is
        // what ValidateLinks removes.
        for (const auto& link : table->FieldLinks)
            link->ColumnExists = false;
        for (const TSqlColumn& column : columns) {
            TFieldLink* link = table->FindFieldLink(column.Name);
            if (!link) {
                // Columns without a stored map take their default parameter (none in files
                // of version 0.9); a new "Part Number" is the key of a table without one.
                link = table->AddFieldLink(column.Name);
                if (Version != QLatin1String("0.9")) {
                    link->ParameterName = DefaultParameterForColumn(column.Name);
                    link->ParameterAssigned = !link->ParameterName.isEmpty();
                }
                if (link->ParameterName == QLatin1String("Part Number") && !table->GetKeyFieldLink())
                    link->FieldType = eFieldLink_LookupKey;
            }
            link->ColumnExists = true;
            link->DataType = column.DataType;
        }
        // Reading one row is the test: being listed does not mean a table can be read. The row
        // itself is thrown away.
        try {
            FConnection.Select({FConnection.Dialect().SelectOneRow(QuotedTableName(*table)), {}}, 1);
            table->SelectWorks = true;
        } catch (const EDatabaseError&) {
            // The table is listed but cannot be read: lookups on it will report why.
        }
    }
}

// Drops the links whose table or column the database no longer has. Without a connection nothing
// is known about the database, so nothing is touched. Notify chooses how a change is told:
// broadcast to others, or as a text in the editor.
void TDatabaseLinkDocument::ValidateLinks(bool Notify) {
    if (!FConnection.Connected() || TableLinks.empty()) return;
    // Only the links the document had before the database listed its tables count.
    bool anyLinked = false, anyExists = false;
    for (const auto& table : TableLinks)
        if (!table->ListedAnew) {
            anyLinked = true;
            anyExists = anyExists || table->ExistsInDatabase;
        }
    if (!anyLinked) return;
    if (!anyExists) {
        // An empty or wrong database would take every link: keep them and say so.
        if (!Notify) FEditor->ShowSetupText(QString::fromLatin1(cNothingValidatedText));
        return;
    }
    bool removed = false;
    // Runs backwards so that erasing shifts only entries already visited. The test lowers the
    // index after comparing, which suits an unsigned type: three tables are visited as 2, 1, 0.
    for (size_t i = TableLinks.size(); i-- > 0;) {
        TTableLink& table = *TableLinks[i];
        if (!table.ExistsInDatabase) {
            // Compared before the erase, since the name is gone afterwards.
            if (SameDbName(QualifiedTableName(table), LastFocusedTable)) LastFocusedTable.clear();
            TableLinks.erase(TableLinks.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
            continue;
        }
        for (size_t j = table.FieldLinks.size(); j-- > 0;) {
            const TFieldLink& link = *table.FieldLinks[j];
            if (link.ColumnExists) continue;
            // The column leaves the browser's list as well. For "Cost" the pattern ^Cost\d*= takes
            // out "Cost0=100" but not "CostCode0=80"; escaping keeps a dot or bracket in a
            // column's name literal.
            QStringList visible = table.BrowserVisible.split(QLatin1Char('|'), Qt::SkipEmptyParts);
            // Entries are the column's caption, its band index, "=" and its width.
            const QRegularExpression entryOfColumn(
                QStringLiteral("^") + QRegularExpression::escape(link.FieldName) + QStringLiteral("\\d*="),
                QRegularExpression::CaseInsensitiveOption);
            visible.removeIf([&](const QString& entry) { return entryOfColumn.match(entry).hasMatch(); });
            table.BrowserVisible = visible.join(QLatin1Char('|'));
            // The reference taken above leads into the link erased here, so it must not be used
            // after this line.
            table.FieldLinks.erase(table.FieldLinks.begin() + static_cast<std::ptrdiff_t>(j));
            removed = true;
        }
    }
    if (!removed) return;
    LinksChangedByValidation = true;
    if (Notify) {
        if (const InterfacePtr<IClient> client = Client())
            client->BroadcastNotification(InterfacePtr<INotification>(new TDocumentNotification(
                cDocumentModifiedChanged,
                InterfacePtr<IServerDocument>(static_cast<IServerDocumentImpl*>(this)))));
    } else if (!ConnectionFailedAtLoad) {
        FEditor->ShowSetupText(QString::fromLatin1(cDatabaseChangedText));
    }
}

// ---------------------------------------------------------------------------------------
// Matching

std::optional<TSqlRows> TDatabaseLinkDocument::FindComponentRecord(const TTableLink& Table,
                                                                   const QString& KeyValue) {
    // Connected first: the key's quote follows the column's type and the database's dialect.
    TDatabaseConnection& connection = OpenedConnection();
    const TWhereFill fill = Table.BuildWhereClause(KeyValue);
    // A clause that cannot be filled runs nothing (it would select on " Where " alone).
    if (!fill.Ok || fill.Statement.Text.trimmed().isEmpty()) return std::nullopt;
    // A database error is answered like a clause that cannot be filled, with nullopt. A search
    // that finds nothing is different: it returns a result without rows.
    try {
        return connection.Select({QStringLiteral("Select * FROM ") + QuotedTableName(Table) +
                                      QStringLiteral(" Where ") + fill.Statement.Text,
                                  fill.Statement.Values});
    } catch (const EDatabaseError&) {
        return std::nullopt;
    }
}

// Searches one table for the component and, on a hit, leaves the first row in the CurrentValue of
// the table's field links. By key the clause is filled from DesignItemID, otherwise from the
// component's parameters. A disabled table or a missing component counts as no match.
bool TDatabaseLinkDocument::MatchComponent(TTableLink& Table, bool ByKeyValues, TMatchContext& Context) {
    if (!Table.Enabled || !Context.Component) return false;
    const TPart& component = *Context.Component;
    TDatabaseConnection& connection = OpenedConnection();
    const TWhereFill fill =
        ByKeyValues ? Table.BuildWhereClause(component.DesignItemID) : Table.BuildWhereClause(component);
    // A search by parameters must use at least one of the component's values. A clause that uses
    // none would return the same rows for whatever component is asked about.
    if (!fill.Ok || fill.Statement.Text.trimmed().isEmpty() || (!ByKeyValues && !fill.ValueUsed))
        return false;
    const QString select =
        QStringLiteral("Select * From ") + QuotedTableName(Table) + QStringLiteral(" Where ");
    // This readable text is for the log and the error dialog. The statement that runs is put
    // together separately and has its values passed beside it.
    Context.LastSql = select + fill.Text;
    TMessageLogManager* log = Context.Log;
    if (log) {
        log->AddLine(FFileName);
        log->AddLine(Context.LastSql);
    }
    try {
        const TSqlRows rows = connection.Select({select + fill.Statement.Text, fill.Statement.Values});
        if (log) log->AddLine(QStringLiteral("Rows Returned: %1").arg(rows.Rows.size()));
        if (rows.Rows.empty()) return false;
        QStringList pairs;
        for (int i = 0; i < rows.Columns.size(); ++i) {
            // Only the first row is used, however many came back. A null value becomes empty text,
            // and columns without a field link still go into the log line.
            const QVariant& value = rows.Rows.front()[i];
            const QString text =
                value.isNull() || !value.canConvert<QString>() ? QString() : value.toString();
            if (TFieldLink* link = Table.FindFieldLink(rows.Columns[i])) link->CurrentValue = text;
            pairs << rows.Columns[i] + QStringLiteral(": ") + text;
        }
        if (log) {
            log->AddLine(pairs.join(QStringLiteral(", ")));
            log->AddEmptyLine();
        }
        return true;
    } catch (const EDatabaseError& e) {
        const QString designator = component.GetFullLogicalDesignator();
        // The answer to the dialog can end the whole search, not just this table: the caller looks
        // at Stop after each one.
        if (ShowDatabaseLookupError(designator, Context.LastSql, e.Message())) Context.Stop = true;
        if (log) {
            log->AddLine(QStringLiteral("**** Error for Part: ") + designator + QStringLiteral(" -> ") +
                         e.Message());
            log->AddEmptyLine();
            log->AddPartError(component);
        }
        return false;
    }
}

// Two ways to search. When the shelvane manager names a table for the component, only that one is
// tried, by key, and a miss gives null without a look at the others. Otherwise all tables are
// tried by parameters. Stop is set on both ways, so the caller can end its own loop over
// components.
TTableLink* TDatabaseLinkDocument::FindTableForComponent(const TPart& Component, bool& Stop,
                                                         TMessageLogManager* Log) {
    TMatchContext context;
    context.Component = &Component;
    context.Log = Log;
    if (const InterfacePtr<IShelvaneManager> shelvane = ShelvaneManager()) {
        QString path, tableName;
        if (shelvane->FindLibraryInformation(Component.LibIdentifierKind, Component.LibraryIdentifier,
                                             Component.DesignItemID, path, tableName) &&
            !tableName.isEmpty()) {
            TTableLink* table = FindTableLink(tableName);
            const bool matched = table && MatchComponent(*table, true, context);
            Stop = context.Stop;
            return matched ? table : nullptr;
        }
    }
    TTableLink* result = nullptr;
    for (const auto& table : TableLinks) {
        // A match does not end the loop; only Stop does. When several tables match, the last one
        // in the list is returned.
        if (MatchComponent(*table, false, context)) result = table.get();
        if (context.Stop) break;
    }
    Stop = context.Stop;
    return result;
}

// ---------------------------------------------------------------------------------------
// Commands: the editor's share answers them; without an editor they do nothing, and their
// states say so.

std::vector<TFieldLinkCopy>& DatabaseLinkClipboard() {
    // One list for the whole process, so mappings copied in one document can be pasted into
    // another. It holds values and no pointers to links, so they outlast the document they came
    // from.
    static std::vector<TFieldLinkCopy> copies;
    return copies;
}

// Gives the column its default parameter and the normal type again. Resetting the lookup key can
// leave the table without one, and its generated clause is then empty. The parameter does not
// count as assigned, even when a default was found.
void TDatabaseLinkDocument::ResetFieldLink(TFieldLink& Link) const {
    Link.ParameterName = DefaultParameterForColumn(Link.FieldName);
    Link.FieldType = eFieldLink_Normal;
    Link.VisibleOnAdd = false;
    Link.AddMode = Link.RemoveMode = Link.UpdateMode = 0;
    Link.ParameterAssigned = false;
}

namespace {

enum class TClipboardAction { Cut, Copy, Paste, Clear };

// Shared by the command and its state, so both understand the parameters in the same way.
TClipboardAction ClipboardActionOf(const QString& Parameters) {
    QString action;
    GetState_ParameterFromString(Parameters, QStringLiteral("Action"), action);
    if (SameDbName(action, QStringLiteral("Cut"))) return TClipboardAction::Cut;
    if (SameDbName(action, QStringLiteral("Paste"))) return TClipboardAction::Paste;
    if (SameDbName(action, QStringLiteral("Clear"))) return TClipboardAction::Clear;
    // A missing or unknown action copies.
    return TClipboardAction::Copy;
}

} // namespace

// Cut is copy followed by clear: a link stands for a column of the table, so it is reset and never
// removed. Copy alone changes no link and does not mark the document modified.
void TDatabaseLinkDocument::ClipboardAction(const QString& Parameters) {
    TTableLink* table = FocusedTable();
    if (!table) return;
    const TClipboardAction action = ClipboardActionOf(Parameters);
    const std::vector<TFieldLink*> selected = FEditor->SelectedFieldLinks();
    bool changed = false;
    // With nothing selected the clipboard keeps what it held.
    if ((action == TClipboardAction::Copy || action == TClipboardAction::Cut) && !selected.empty()) {
        std::vector<TFieldLinkCopy>& copies = DatabaseLinkClipboard();
        copies.clear();
        for (const TFieldLink* link : selected)
            copies.push_back({link->FieldName, link->ParameterName, link->FieldType, link->VisibleOnAdd,
                              link->AddMode, link->RemoveMode, link->UpdateMode});
    }
    if (action == TClipboardAction::Cut || action == TClipboardAction::Clear) {
        for (TFieldLink* link : selected)
            ResetFieldLink(*link);
        changed = !selected.empty();
    }
    if (action == TClipboardAction::Paste) {
        // Each copy's settings go to the link of its column in this table.
        for (const TFieldLinkCopy& copy : DatabaseLinkClipboard())
            if (TFieldLink* link = table->FindFieldLink(copy.FieldName)) {
                // Only the mapping settings are taken over; the link keeps its own column name,
                // type of data and table. Copies whose column this table lacks are passed over.
                link->ParameterName = copy.ParameterName;
                link->FieldType = copy.FieldType;
                link->VisibleOnAdd = copy.VisibleOnAdd;
                link->AddMode = copy.AddMode;
                link->RemoveMode = copy.RemoveMode;
                link->UpdateMode = copy.UpdateMode;
                link->ParameterAssigned = !link->ParameterName.isEmpty();
                changed = true;
            }
    }
    if (!changed) return;
    FEditor->RefreshFieldRows();
    SetModified(-1);
}

void TDatabaseLinkDocument::ChangeObject(const QString&) {}
void TDatabaseLinkDocument::DoNothing1(const QString&) {}

// Gives each column of the focused table that has no parameter its own name as parameter. Other
// mappings stay, apart from the key case below.
void TDatabaseLinkDocument::AssignDefaultParameters(const QString&) {
    TTableLink* table = FocusedTable();
    if (!table) return;
    bool changed = false;
    for (const auto& link : table->FieldLinks) {
        // With the user's own clause in force the key takes no part in the search, so it becomes a
        // normal field. The emptied parameter is filled by the next step: key column "PN" mapped
        // to "Part Number" ends up mapped to "PN".
        if (link->FieldType == eFieldLink_LookupKey && table->UserWhere) {
            link->FieldType = eFieldLink_Normal;
            link->ParameterName.clear();
            changed = true;
        }
        if (link->ParameterName.isEmpty()) {
            link->ParameterName = link->FieldName;
            link->ParameterAssigned = !link->ParameterName.isEmpty();
            changed = true;
        }
    }
    if (!changed) return;
    FEditor->RefreshFieldRows();
    SetModified(-1);
}
void TDatabaseLinkDocument::SetupPreferences(const QString&) {}
// Without a Mode the options dialog opens and nothing else runs. Otherwise the mode picks one
// action, and an unknown mode does nothing.
void TDatabaseLinkDocument::DocumentOptions(const QString& Parameters) {
    QString mode;
    if (!GetState_ParameterFromString(Parameters, QStringLiteral("Mode"), mode)) {
        if (ShowDatabaseLinkOptions(*this)) SetModified(-1);
        return;
    }
    if (SameDbName(mode, QStringLiteral("EditConnection")) && EditConnection(false)) SetModified(-1);
    // Only a library document can import; for a plain link document the cast gives null and the
    // mode has no effect.
    if (auto* library = dynamic_cast<TDatabaseLibDocument*>(this);
        library && SameDbName(mode, QStringLiteral("ImportFromIntLib")))
        ShowIntLibToDBLibTranslator(*library);
    if (SameDbName(mode, QStringLiteral("ColumnVisibility")) && FEditor->ShowsDataBrowser() &&
        FEditor->EditBrowserColumns())
        SetModified(-1);
}
void TDatabaseLinkDocument::DoNothing2(const QString&) {}
void TDatabaseLinkDocument::EditObject(const QString&) {}
void TDatabaseLinkDocument::InsertObject(const QString&) {}
void TDatabaseLinkDocument::DeleteObject(const QString&) {}

namespace {
// For commands that have no action in this document: they are hidden as well as disabled.
void Unavailable(LongBool& Enabled, LongBool& Visible) {
    Enabled = 0;
    Visible = 0;
}
} // namespace

void TDatabaseLinkDocument::ChangeObjectState(const QString&, LongBool& Enabled, LongBool&, LongBool& Visible,
                                              char*, char*) {
    Unavailable(Enabled, Visible);
}
// Works out a reason against the command, the first that applies, and enables it only when there
// is none. The reason goes into the caption, so the user can see what to do first.
void TDatabaseLinkDocument::ClipboardActionState(const QString& Parameters, LongBool& Enabled, LongBool&,
                                                 LongBool&, char* Caption, char*) {
    // The clipboard holds field mappings: the table browser's rows are not what it copies.
    const bool paste = ClipboardActionOf(Parameters) == TClipboardAction::Paste;
    QString reason;
    if (FEditor->ShowsDataBrowser())
        reason = QStringLiteral("Cuts, copies and pastes field mappings: show the Field Mappings page");
    else if (paste && DatabaseLinkClipboard().empty())
        reason = QStringLiteral("Copy or cut field mappings first");
    else if (!paste && !FEditor->HasFocusedFieldRow())
        reason = QStringLiteral("Choose a row of the field mappings first");
    Enabled = reason.isEmpty() ? -1 : 0;
    // The caller may pass no caption buffer. One that is passed has to hold 256 bytes, the most
    // that is written, closing zero included.
    if (Caption && !reason.isEmpty()) {
        const QByteArray text = CommandStateCaption(QString(), reason).toUtf8();
        qstrncpy(Caption, text.constData(), 256);
    }
}
void TDatabaseLinkDocument::DoNothing1State(const QString&, LongBool& Enabled, LongBool&, LongBool&, char*,
                                            char*) {
    Enabled = FEditor->HasFocusedFieldRow() ? -1 : 0;
}
// An empty state leaves the flags as the caller set them, unlike Unavailable, which hides the
// command.
void TDatabaseLinkDocument::AssignDefaultParametersState(const QString&, LongBool&, LongBool&, LongBool&,
                                                         char*, char*) {}
void TDatabaseLinkDocument::SetupPreferencesState(const QString&, LongBool&, LongBool&, LongBool&, char*,
                                                  char*) {}
// Settles the visibility of two modes: the columns need a data browser with a data set, the import
// needs a library. Any other mode, or none, leaves the flags as they came.
void TDatabaseLinkDocument::DocumentOptionsState(const QString& Parameters, LongBool&, LongBool&,
                                                 LongBool& Visible, char*, char*) {
    QString mode;
    if (!GetState_ParameterFromString(Parameters, QStringLiteral("Mode"), mode) ||
        SameDbName(mode, QStringLiteral("EditConnection")))
        return;
    if (SameDbName(mode, QStringLiteral("ColumnVisibility")))
        Visible = FEditor->ShowsDataBrowser() && FEditor->HasDataSet() ? -1 : 0;
    else if (SameDbName(mode, QStringLiteral("ImportFromIntLib")))
        Visible = IsLibrary() ? -1 : 0;
}
void TDatabaseLinkDocument::DoNothing2State(const QString&, LongBool&, LongBool&, LongBool&, char*, char*) {}
void TDatabaseLinkDocument::EditObjectState(const QString&, LongBool& Enabled, LongBool&, LongBool& Visible,
                                            char*, char*) {
    Unavailable(Enabled, Visible);
}
void TDatabaseLinkDocument::InsertObjectState(const QString&, LongBool& Enabled, LongBool&, LongBool& Visible,
                                              char*, char*) {
    Unavailable(Enabled, Visible);
}
void TDatabaseLinkDocument::DeleteObjectState(const QString&, LongBool& Enabled, LongBool&, LongBool& Visible,
                                              char*, char*) {
    Unavailable(Enabled, Visible);
}

// Reacts to documents closing, being compiled and being renamed. Notifications of another kind, or
// without a document, are passed over.
void TDatabaseLinkDocument::ReceiveNotification(const InterfacePtr<INotification>& ANotification) {
    InterfacePtr<IDocumentNotification> notification;
    if (!Supports(ANotification, notification)) return;
    const InterfacePtr<IServerDocument> document = notification->GetServerDocument();
    if (!document) return;
    switch (notification->GetCode()) {
    case cDocumentClosing:
        // A modified copy of this file closing unsaved: this document reads the file anew.
        if (document.Get() != static_cast<IServerDocument*>(static_cast<IServerDocumentImpl*>(this)) &&
            document->GetModified() && SameDbName(document->GetFileName(), FFileName)) {
            // This clears TableLinks and builds them anew, so pointers to table or field links
            // kept from before are no longer valid.
            LoadFromFile();
            if (const InterfacePtr<IClient> client = Client())
                client->BroadcastNotification(InterfacePtr<INotification>(new TDocumentNotification(
                    cDocumentModifiedChanged,
                    InterfacePtr<IServerDocument>(static_cast<IServerDocumentImpl*>(this)))));
        }
        break;
    case cDocumentCompiled:
        // Compiling may have brought other parts and parameters, so the names are collected again
        // before the editor gets them.
        CollectParameterNames();
        FEditor->SetParameterChoices(ParameterNamesWithNone, ParameterNamesWithChoose);
        break;
    case cDocumentNameChanging:
        // Other documents send the same code when they are renamed; only this one's own new name
        // matters. The cast leads to the interface pointer the notification carries, as the bases
        // of one object can have different addresses.
        if (document.Get() == static_cast<IServerDocument*>(static_cast<IServerDocumentImpl*>(this)))
            DocumentNameChanged(notification->GetOldFileName());
        break;
    default:
        break;
    }
}

} // namespace atlasdesk
