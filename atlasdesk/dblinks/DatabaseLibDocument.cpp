/*
 * Implements a database library document: it reads its links, builds SQL from them, looks
 * components up in the linked tables, exports into a new SQLite file and serves the commands on
 * the table browser's current row. The table and field links map database columns to bracketed
 * parameters such as "[Library Ref]", and nearly every lookup starts by finding the column for
 * such a parameter. Lookups by key run on the document's own connection, while counting and value
 * listing each open a separate read-only one. An export is a sequence: initialise, create tables,
 * add records, finalise, sharing FExportCommand throughout. The state methods repeat the
 * conditions of their commands, so the two should be changed together.
 */
#include "atlasdesk/dblinks/DatabaseLibDocument.h"

#include <cstring>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "atlasdesk/dblinks/Form_EditDatabaseComponent.h"
#include "platform/AtomicFile.h"
#include "platform/IniFiles.h"
#include "platform/StringList.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/schematic/RT_Shelvane.h"
#include "rtl/util/Rt_Param.h"

namespace atlasdesk {

namespace {

const QString cLibrarySection = QString::fromLatin1(cDatabaseLinksSection);

// The simulation fields and the names their values take in a placement string.
struct TSimulationField {
    const char* Parameter;
    const char* Name;
};
// SimulationField searches this table both to recognise a simulation parameter and to find its
// name in the placement string.
constexpr TSimulationField cSimulationFields[] = {
    {"[Sim File]", "Simulation File"},
    {"[Sim Kind]", "Simulation Kind"},
    {"[Sim SubKind]", "Simulation SubKind"},
    {"[Sim Spice Prefix]", "Simulation SpicePrefix"},
    {"[Sim Excluded Parts]", "Simulation ExcludedParts"},
    {"[Sim Netlist]", "Simulation Netlist"},
    {"[Sim Description]", "Simulation Description"},
    {"[Sim Model Name]", "Simulation ModelName"},
    {"[Sim Port Map]", "Simulation PortMap"},
    {"[Sim Parameters]", "Simulation Parameters"},
};

// The result points into the constant table, so it stays valid and is not to be freed; null means
// that the parameter is no simulation field.
const TSimulationField* SimulationField(const QString& Parameter) {
    for (const TSimulationField& field : cSimulationFields)
        if (SameDbName(Parameter, QLatin1String(field.Parameter))) return &field;
    return nullptr;
}

// The model number of a reference or path name ("[Footprint Ref]" 1, "[Footprint Ref 2]"
// 2); 0 when the name is not of that prefix.
int ModelNumber(const QString& Parameter, const QString& Prefix) {
    // For "[Footprint Ref 2]" with the prefix "[Footprint Ref" the text between prefix and bracket
    // is " 2", which gives 2. "[Footprint Reference]" leaves "erence", which is no number and
    // gives 0.
    if (!Parameter.startsWith(Prefix, Qt::CaseInsensitive) || !Parameter.endsWith(QLatin1Char(']'))) return 0;
    const QString number = Parameter.mid(Prefix.size(), Parameter.size() - Prefix.size() - 1).trimmed();
    if (number.isEmpty()) return 1;
    bool ok = false;
    const int n = number.toInt(&ok);
    // Zero and negative numbers give 0 as well. Callers count models from 1, so such a field is
    // not found by them.
    return ok && n > 0 ? n : 0;
}

// Users write "*" as the wildcard and SQL's LIKE wants "%": "AB*" becomes "AB%". Other characters,
// also those LIKE treats specially, pass unchanged.
QString StarsToPercent(const QString& Text) {
    return QString(Text).replace(QLatin1Char('*'), QLatin1Char('%'));
}

// Reads the first row only. A missing column, an empty result and a database null all give an
// empty text with IsNull set; the tests stand in this order because the row may be touched only
// once the column and the row are known to exist.
QString ValueText(const TSqlRows& Rows, const QString& Column, bool* IsNull = nullptr) {
    const int index = Rows.ColumnIndex(Column);
    const bool null = index < 0 || Rows.Rows.empty() || Rows.Rows.front()[index].isNull();
    if (IsNull) *IsNull = null;
    return null ? QString() : Rows.Rows.front()[index].toString();
}

} // namespace

// Square brackets are the starting quotes for names; they go with the Access type that
// ResetLibraryDatabase sets.
TDatabaseLibDocument::TDatabaseLibDocument(const InterfacePtr<IServerModule>& AModule,
                                           const QString& AFileName, const QString& AKind)
    : TInterfacedExtends(AModule, AFileName, AKind) {
    LeftQuote = QStringLiteral("[");
    RightQuote = QStringLiteral("]");
    ResetLibraryDatabase();
}

void TDatabaseLibDocument::ResetLibraryDatabase() {
    DatabasePathRelative = false;
    LibraryDatabaseType = QStringLiteral("Microsoft Access");
    LibraryDatabasePath.clear();
    ConnectionString.clear();
}

// Goes by the type stored in the document, not by the open connection, so it needs no database. An
// ODBC type therefore gives false.
bool TDatabaseLibDocument::CanModifyDatabase() const {
    return SameDbName(LibraryDatabaseType, QStringLiteral("Microsoft Access")) ||
           SameDbName(LibraryDatabaseType, QStringLiteral("SQLite"));
}

void TDatabaseLibDocument::ReadLinks(const TMemIniFile& Ini) {
    TDatabaseLinkDocument::ReadLinks(Ini);
    LibrarySearchPath = Ini.ReadString(cLibrarySection, QStringLiteral("LibrarySearchPath"), QString());
    SearchSubDirectories = Ini.ReadBool(cLibrarySection, QStringLiteral("SearchSubDirectories"), true);
    const QString delimiter =
        Ini.ReadString(cLibrarySection, QStringLiteral("OrcadMultiValueDelimiter"), QString());
    // Only the first character of the stored text counts. A missing or empty entry leaves the
    // present delimiter as it is, so splitting keeps a usable one.
    if (!delimiter.isEmpty()) OrcadMultiValueDelimiter = delimiter.front();
    // The tables were just read anew, so the merged column list has to be built again on next use.
    FUnionBuilt = false;
}

// Writes the same three keys that ReadLinks reads; a key added to one belongs in the other, or it
// is lost on saving.
void TDatabaseLibDocument::WriteLibraryKeys(TMemIniFile& Ini) const {
    Ini.WriteString(cLibrarySection, QStringLiteral("LibrarySearchPath"), LibrarySearchPath);
    Ini.WriteString(cLibrarySection, QStringLiteral("OrcadMultiValueDelimiter"),
                    QString(OrcadMultiValueDelimiter));
    Ini.WriteBool(cLibrarySection, QStringLiteral("SearchSubDirectories"), SearchSubDirectories);
}

QString TDatabaseLibDocument::DefaultParameterForColumn(const QString& Column) const {
    // The column name is tried as a parameter by putting brackets round it: a column "Footprint
    // Ref 2" becomes "[Footprint Ref 2]", which is a model field and is proposed. The comparison
    // with the fixed names heeds case.
    const QString bracketed = QLatin1Char('[') + Column + QLatin1Char(']');
    for (const char* field : {"[Library Path]", "[Library Ref]", "[Description]"})
        if (bracketed == QLatin1String(field)) return bracketed;
    for (const char* kind : {"PCBLIB", "PCB3DLib", "SIM"})
        if (IsModelField(QLatin1String(kind), bracketed)) return bracketed;
    // These two column names differ from their parameters, so brackets alone would not find them.
    // Whatever is left goes to the base class.
    if (Column == QLatin1String("Schematic Part")) return QStringLiteral("[Orcad Library]");
    if (Column == QLatin1String("Layout PCB Footprint")) return QStringLiteral("[Orcad Footprint]");
    return TDatabaseLinkDocument::DefaultParameterForColumn(Column);
}

void TDatabaseLibDocument::CollectParameterNames() {
    TDatabaseLinkDocument::CollectParameterNames();
    // Both lists get the same names in the same order, after those of the base class.
    for (const char* name :
         {"[Library Ref]", "[Library Path]", "[Description]", "[Footprint Ref]", "[Footprint Path]",
          "[Orcad Footprint]", "[Orcad Library]", "[PCB3D Ref]", "[PCB3D Path]", "[Sim Model Name]",
          "[Sim File]", "[Sim Kind]", "[Sim SubKind]", "[Sim Spice Prefix]", "[Sim Excluded Parts]",
          "[Sim Netlist]", "[Sim Description]", "[Sim Port Map]", "[Sim Parameters]"}) {
        ParameterNamesWithNone.Add(QLatin1String(name));
        ParameterNamesWithChoose.Add(QLatin1String(name));
    }
}

// A relative database path is meant from the document's folder, so when the document moves the
// path must be rewritten to reach the same file. Nothing is done for an absolute or empty path, or
// when no file exists under the old name.
void TDatabaseLibDocument::DocumentNameChanged(const QString& OldFileName) {
    if (!DatabasePathRelative || LibraryDatabasePath.trimmed().isEmpty() || !QFileInfo::exists(OldFileName))
        return;
    LibraryDatabasePath =
        RebasedPath(LibraryDatabasePath, QFileInfo(OldFileName).absolutePath(), DocumentFolder());
}

// Returns an empty text when every enabled table has a symbol reference, so the caller can take an
// empty result as nothing to warn about. Disabled tables are passed over.
QString TDatabaseLibDocument::SaveWarning() const {
    QStringList names;
    for (const auto& table : TableLinks) {
        if (!table->Enabled) continue;
        bool hasRef = false;
        // Either parameter will do, since an "[Orcad Library]" value carries the symbol's name as
        // well.
        for (const auto& link : table->FieldLinks)
            hasRef = hasRef || link->ParameterName == QLatin1String("[Library Ref]") ||
                     link->ParameterName == QLatin1String("[Orcad Library]");
        if (!hasRef) names << QualifiedTableName(*table);
    }
    if (names.isEmpty()) return QString();
    TStringList comma;
    for (const QString& name : names)
        comma.Add(name);
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("The following ") +
           (names.size() == 1 ? QStringLiteral("table does") : QStringLiteral("tables do")) +
           QStringLiteral(" not have the Library Ref field designated:") + crlf + crlf + comma.CommaText() +
           crlf + crlf +
           QStringLiteral(
               "This field must be assigned in order to place components from this database library.") +
           crlf +
           QStringLiteral(
               "In order to resolve this assign [Library Ref] in the 'Design Parameter' column to the "
               "corresponding field in your database.");
}

// ---------------------------------------------------------------------------------------
// Models

bool TDatabaseLibDocument::IsModelField(const QString& Kind, const QString& Parameter) {
    // The prefixes are compared without the closing bracket, so the numbered fields, such as
    // "[Footprint Path 3]", match too.
    if (Kind == QLatin1String("PCBLIB"))
        return Parameter.startsWith(QLatin1String("[Footprint Ref")) ||
               Parameter.startsWith(QLatin1String("[Footprint Path"));
    if (Kind == QLatin1String("PCB3DLib"))
        return Parameter.startsWith(QLatin1String("[PCB3D Ref")) ||
               Parameter.startsWith(QLatin1String("[PCB3D Path"));
    if (Kind == QLatin1String("SIM")) return SimulationField(Parameter) != nullptr;
    return false;
}

// Only reference parameters name a kind. A path parameter gives false, so that a model with both
// fields is written once and not twice by GetParametersForComponent.
bool TDatabaseLibDocument::ModelKindOfParameter(const QString& Parameter, QString& Kind) {
    if (Parameter.startsWith(QLatin1String("[Footprint Ref")))
        Kind = QStringLiteral("PCBLIB");
    else if (Parameter.startsWith(QLatin1String("[PCB3D Ref")))
        Kind = QStringLiteral("PCB3DLib");
    else
        return false;
    return true;
}

// The closing bracket is left off because ModelNumber reads the number between prefix and bracket.
// "SIM" gives false: its fields have no numbered form and are handled apart.
bool TDatabaseLibDocument::ModelParameterPrefixes(const QString& ModelType, QString& Ref, QString& Path) {
    if (ModelType == QLatin1String("PCBLIB")) {
        Ref = QStringLiteral("[Footprint Ref");
        Path = QStringLiteral("[Footprint Path");
    } else if (ModelType == QLatin1String("PCB3DLib")) {
        Ref = QStringLiteral("[PCB3D Ref");
        Path = QStringLiteral("[PCB3D Path");
    } else {
        return false;
    }
    return true;
}

// Finds the columns that hold the reference and path of the AnIndex-th model, counted from 1. A
// bad table index, an unknown type or a missing field leaves the names empty, and the loops that
// call it with 1, 2, 3 and so on stop at that.
void TDatabaseLibDocument::GetModelFieldNamesAt(int32_t AnIndex, int32_t ATableIndex,
                                                const QString& AModelType, QString& AModelPathName,
                                                QString& AModelRefName, bool& AOrcadModel) {
    AModelPathName.clear();
    AModelRefName.clear();
    AOrcadModel = false;
    const TTableLink* table = TableAt(ATableIndex);
    if (!table) return;
    if (AModelType == QLatin1String("SIM")) {
        // A component has at most one simulation model, so a second one does not exist.
        if (AnIndex != 1) return;
        AModelRefName = table->GetFieldForParameter(QStringLiteral("[Sim Model Name]"));
        AModelPathName = table->GetFieldForParameter(QStringLiteral("[Sim File]"));
        return;
    }
    QString refPrefix, pathPrefix;
    if (!ModelParameterPrefixes(AModelType, refPrefix, pathPrefix)) return;
    QString orcad;
    // The whole list is read through, so if two links carry the same parameter the later one wins.
    for (const auto& link : table->FieldLinks) {
        if (ModelNumber(link->ParameterName, refPrefix) == AnIndex)
            AModelRefName = link->FieldName;
        else if (ModelNumber(link->ParameterName, pathPrefix) == AnIndex)
            AModelPathName = link->FieldName;
        if (AModelType == QLatin1String("PCBLIB") &&
            link->ParameterName == QLatin1String("[Orcad Footprint]"))
            orcad = link->FieldName;
    }
    // The Orcad column stands in only for the first footprint, and only if no ordinary first
    // reference column exists. The path is cleared since such a value has no path column that
    // belongs to it.
    if (AnIndex == 1 && AModelRefName.isEmpty() && !orcad.isEmpty()) {
        AModelRefName = orcad;
        AModelPathName.clear();
        AOrcadModel = true;
    }
}

// Entries are counted from 0. The entry "Discrete\R1" gives the file "Discrete.SchLib" and the
// symbol "R1", split at the first backslash; an entry without one is a symbol alone. An entry out
// of range leaves both texts empty, which callers use as the end of the list.
void TDatabaseLibDocument::GetOrcadLibraryEntry(const QString& Value, int Entry, QString& LibraryFile,
                                                QString& SymbolName) const {
    LibraryFile.clear();
    SymbolName.clear();
    const QStringList entries = Value.split(OrcadMultiValueDelimiter);
    if (Entry < 0 || Entry >= entries.size()) return;
    const QString& entry = entries[Entry];
    const qsizetype slash = entry.indexOf(QLatin1Char('\\'));
    if (slash < 0) {
        SymbolName = entry;
        return;
    }
    LibraryFile = entry.left(slash) + QStringLiteral(".SchLib");
    SymbolName = entry.mid(slash + 1);
}

void TDatabaseLibDocument::GetOrcadLibraryDetails(const QString& AParseString, QString& LibRef,
                                                  QString& LibPath) {
    // The arguments change places here: this method hands out the reference first,
    // GetOrcadLibraryEntry the file first.
    GetOrcadLibraryEntry(AParseString, 0, LibPath, LibRef);
}

void TDatabaseLibDocument::AddColumnPaths(const TTableLink& Table, const QString& Column, TStringList& List) {
    try {
        // The column and table are names and cannot be bound as values, so they are quoted into
        // the text.
        const TSqlRows rows =
            OpenedConnection().Select({QStringLiteral("SELECT ") + QuoteFieldName(Column) +
                                           QStringLiteral(" FROM ") + QuotedTableName(Table),
                                       {}});
        for (const QVariantList& row : rows.Rows)
            if (const QString value = row.value(0).toString(); !value.isEmpty())
                List.Add(ResolveLibraryPath(value));
    } catch (const EDatabaseError&) {
        // A table that cannot be read adds nothing; the others still do.
    }
}

// Tables without a path column are passed over, but disabled ones are included, as Enabled is not
// asked.
void TDatabaseLibDocument::GetSymbolLibraryPaths(TStringList& List) {
    for (const auto& table : TableLinks)
        if (const QString column = table->GetLibraryPathField(); !column.isEmpty())
            AddColumnPaths(*table, column, List);
}

// Goes through the footprint numbers of each table until one lacks its path or reference column.
// Numbering must therefore have no gaps: with fields 1 and 3, the third is not reached.
void TDatabaseLibDocument::GetFootprintLibraryPaths(TStringList& List) {
    for (int32_t t = 0; t < GetTableCount(); ++t)
        for (int n = 1;; ++n) {
            QString path, ref;
            bool orcad = false;
            GetModelFieldNamesAt(n, t, QStringLiteral("PCBLIB"), path, ref, orcad);
            // An Orcad footprint has no path, yet fields numbered 2 and up may still have one, so
            // the search goes on. It cannot repeat for ever because the Orcad case arises only for
            // number 1.
            if (orcad) continue;
            if (path.isEmpty() || ref.isEmpty()) break;
            AddColumnPaths(*TableLinks[t], path, List);
        }
}

// Makes one key text per row by joining the key columns in the order of their placeholders. The
// separator must be the one that key texts are split by elsewhere, hence the shared constant.
void TDatabaseLibDocument::GetKeyValues(int32_t ATableIndex, TStringList& List) {
    const TTableLink* table = TableAt(ATableIndex);
    if (!table) return;
    try {
        const TSqlRows rows =
            OpenedConnection().Select({QStringLiteral("SELECT * FROM ") + QuotedTableName(*table), {}});
        const int count = GetKeyFieldCount(ATableIndex);
        for (const QVariantList& row : rows.Rows) {
            QStringList values;
            for (int n = 1; n <= count; ++n) {
                const int column = rows.ColumnIndex(table->GetWherePlaceholder(n, false));
                // A key column missing from the result gives an empty part instead of being left
                // out, so that the other parts keep their places.
                values << (column < 0 ? QString() : row[column].toString());
            }
            if (const QString key = values.join(QString::fromLatin1(cKeySeparator)); !key.isEmpty())
                List.Add(key);
        }
    } catch (const EDatabaseError&) {
        // A table that cannot be read gives no keys.
    }
}

void TDatabaseLibDocument::AddLibrarySearchFolder(const QString& Folder) {
    // Brings an entry to one form for comparing: trimmed, without single quotes, with forward
    // slashes and a slash at the end. 'C:\Lib' in quotes thus becomes C:/Lib/ and equals an entry
    // C:/Lib.
    auto normalised = [](QString Entry) {
        Entry = Entry.trimmed();
        if (Entry.size() >= 2 && Entry.startsWith(QLatin1Char('\'')) && Entry.endsWith(QLatin1Char('\'')))
            Entry = Entry.mid(1, Entry.size() - 2).trimmed();
        Entry.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (!Entry.endsWith(QLatin1Char('/'))) Entry += QLatin1Char('/');
        return Entry;
    };
    // The first folder is stored exactly as it came; those added later are stored in the
    // normalised form.
    if (LibrarySearchPath.isEmpty()) {
        LibrarySearchPath = Folder;
        return;
    }
    const QString folder = normalised(Folder);
    // A blank folder normalises to a lone "/", so this keeps blanks out of the list. It turns away
    // the root folder as well.
    if (folder == QLatin1String("/")) return;
    // Entries are normalised only for the comparison; what the user wrote in the search path stays
    // unchanged.
    for (const QString& entry : LibrarySearchPath.split(QLatin1Char(';')))
        if (SameDbName(normalised(entry), folder)) return;
    LibrarySearchPath += QLatin1Char(';') + folder;
}

QString TDatabaseLibDocument::ResolveLibraryPath(const QString& Path) const {
    QString path = QString(Path).replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Qt takes "C:/Lib" as absolute only on Windows, so the drive letter is looked for separately.
    // An absolute path is returned just as it came, while a relative one gets forward slashes and
    // the document's folder in front.
    if (QDir::isAbsolutePath(path) || QRegularExpression(QStringLiteral("^[A-Za-z]:")).match(Path).hasMatch())
        return Path;
    return DocumentFolder() + QLatin1Char('/') + path;
}

// A free name is returned as it is. If "Parts" is taken, "Parts2" is tried, then "Parts3" and so
// on.
QString TDatabaseLibDocument::UniqueTableName(const QString& Name) const {
    if (!FindTableLink(Name)) return Name;
    for (int n = 2;; ++n)
        if (!FindTableLink(Name + QString::number(n))) return Name + QString::number(n);
}

// ---------------------------------------------------------------------------------------
// Tables and fields by index: out of range gives nothing.

TTableLink* TDatabaseLibDocument::TableAt(int32_t Index) const {
    // The link stays owned by TableLinks, so the pointer is good only as long as that entry
    // exists. The other methods rely on the null for a bad index.
    return Index >= 0 && Index < static_cast<int32_t>(TableLinks.size()) ? TableLinks[Index].get() : nullptr;
}

TFieldLink* TDatabaseLibDocument::FieldAt(int32_t TableIndex, int32_t FieldIndex) const {
    const TTableLink* table = TableAt(TableIndex);
    if (!table || FieldIndex < 0 || FieldIndex >= static_cast<int32_t>(table->FieldLinks.size()))
        return nullptr;
    return table->FieldLinks[FieldIndex].get();
}

int32_t TDatabaseLibDocument::GetKeyFieldCount(int32_t ATableIndex) {
    const TTableLink* table = TableAt(ATableIndex);
    return table ? table->CountWherePlaceholders() : 0;
}

QString TDatabaseLibDocument::GetKeyField(bool AParameterName, int32_t ATableIndex, int32_t AKeyIndex) {
    // A negative table index means the first table here, unlike in the neighbouring methods, where
    // it gives nothing.
    const TTableLink* table = TableAt(ATableIndex < 0 ? 0 : ATableIndex);
    return table ? table->GetWherePlaceholder(AKeyIndex, AParameterName) : QString();
}

QString TDatabaseLibDocument::GetLibraryRefFieldName(int32_t ATableIndex, bool& AOrcadLibrary) {
    AOrcadLibrary = false;
    const TTableLink* table = TableAt(ATableIndex);
    return table ? table->GetLibraryRefField(&AOrcadLibrary) : QString();
}

QString TDatabaseLibDocument::GetLibraryPathFieldName(int32_t ATableIndex) {
    const TTableLink* table = TableAt(ATableIndex);
    return table ? table->GetLibraryPathField() : QString();
}

// An index that fits no table, such as -1, stands for all tables merged, and the count is then
// that of the merged columns. GetFieldNameAt follows the same rule, so the two can be used
// together in a loop.
int32_t TDatabaseLibDocument::GetFieldCount(int32_t ATableIndex) {
    if (const TTableLink* table = TableAt(ATableIndex)) return static_cast<int32_t>(table->FieldLinks.size());
    return static_cast<int32_t>(UnionColumnNames().size());
}

QString TDatabaseLibDocument::GetTableNameAt(int32_t AnIndex) {
    const TTableLink* table = TableAt(AnIndex);
    return table ? QualifiedTableName(*table) : QString();
}

QString TDatabaseLibDocument::GetFieldNameAt(int32_t ATableIndex, int32_t AFieldIndex) {
    if (TableAt(ATableIndex)) {
        const TFieldLink* field = FieldAt(ATableIndex, AFieldIndex);
        return field ? field->FieldName : QString();
    }
    // QStringList::value gives an empty text for an index out of range, so no test is needed.
    return UnionColumnNames().value(AFieldIndex);
}

// The merged list has no parameters or types, since one column may be linked differently in each
// table. An index outside the tables therefore gives an empty text here and 0 in GetFieldTypeAt.
QString TDatabaseLibDocument::GetParameterNameAt(int32_t ATableIndex, int32_t AFieldIndex) {
    const TFieldLink* field = FieldAt(ATableIndex, AFieldIndex);
    return field ? field->ParameterName : QString();
}

int32_t TDatabaseLibDocument::GetFieldTypeAt(int32_t ATableIndex, int32_t AFieldIndex) {
    const TFieldLink* field = FieldAt(ATableIndex, AFieldIndex);
    return field ? field->DataType : 0;
}

// Compares with the qualified name, the same that GetTableNameAt returns, so the two methods undo
// each other.
int32_t TDatabaseLibDocument::GetTableIndex(const QString& ATableName) {
    for (size_t i = 0; i < TableLinks.size(); ++i)
        if (SameDbName(QualifiedTableName(*TableLinks[i]), ATableName)) return static_cast<int32_t>(i);
    return -1;
}

bool TDatabaseLibDocument::TableEnabled(int32_t AnIndex) {
    const TTableLink* table = TableAt(AnIndex);
    return table && table->Enabled;
}

bool TDatabaseLibDocument::TableContainsColumn(int32_t ATableIndex, const QString& AColumnName) {
    const TTableLink* table = TableAt(ATableIndex);
    return table && table->FindFieldLink(AColumnName);
}

bool TDatabaseLibDocument::IsParameterDatabaseKey(int32_t ATableIndex, const QString& AParameterName) {
    const TTableLink* table = TableAt(ATableIndex);
    if (!table) return false;
    // Placeholders are numbered from 1, and the true asks for the parameter's side of the key and
    // not the database column.
    for (int n = 1, count = table->CountWherePlaceholders(); n <= count; ++n)
        if (table->GetWherePlaceholder(n, true) == AParameterName) return true;
    return false;
}

// The new string is stored before the disconnect, so that whatever connects from then on uses it.
void TDatabaseLibDocument::SetConnectionString(const QString& AConnectionString) {
    ConnectionString = AConnectionString;
    Disconnect(true);
}

// ---------------------------------------------------------------------------------------
// Statements

QString TDatabaseLibDocument::GetWhereClause(int32_t ATableIndex, const QString& AComponentKeys) {
    // The result includes the word WHERE and can be passed on to GetCommandString as it is. An
    // empty text stands for a bad table, keys that do not fill the clause, and a clause without
    // text alike.
    const TTableLink* table = TableAt(ATableIndex);
    if (!table) return QString();
    const TWhereFill fill = table->BuildWhereClause(AComponentKeys);
    return fill.Ok && !fill.Text.isEmpty() ? QStringLiteral("WHERE ") + fill.Text : QString();
}

QString TDatabaseLibDocument::GetCommandString(int32_t ATableIndex, const QString& AFilterText,
                                               const QString& ASQLWhereClause) {
    const TTableLink* table = TableAt(ATableIndex);
    if (!table) {
        // Without a valid index a lone table is taken by itself; with none or several tables the
        // merged select is returned.
        if (TableLinks.size() != 1) return UnionSelect();
        table = TableLinks.front().get();
    }
    // A given clause goes before the filter text and must bring its own WHERE. A filter "R*"
    // becomes LIKE 'R%' on the library reference column, and a lone "*" means no filter at all.
    QString condition;
    if (!ASQLWhereClause.isEmpty())
        condition = StarsToPercent(ASQLWhereClause);
    else if (!AFilterText.isEmpty() && AFilterText != QLatin1String("*"))
        condition = QStringLiteral("WHERE ") + QuoteFieldName(table->GetLibraryRefField()) +
                    QStringLiteral(" LIKE ") + SqlStringLiteral(StarsToPercent(AFilterText)) +
                    QLatin1Char(' ');
    // UnionSelect cuts the first 8 characters, "Select *", off this text to put its own column
    // list there. The beginning must keep that length.
    return QStringLiteral("Select * From ") + QuotedTableName(*table) + QLatin1Char(' ') + condition;
}

// Merges the columns of the tables into one list without repeats, keeping each table's order where
// it can. It is built on first use and kept until FUnionBuilt is cleared; the returned reference
// is to that kept list.
const QStringList& TDatabaseLibDocument::UnionColumnNames() {
    if (FUnionBuilt) return FUnionColumns;
    FUnionColumns.clear();
    for (const auto& table : TableLinks) {
        // For the tables A,B,C and A,X,C the first gives A,B,C. In the second, A is found at 0, X
        // is new and goes in at 1, and C is found at 3, so the result is A,X,B,C.
        qsizetype previous = -1;
        for (const auto& link : table->FieldLinks) {
            qsizetype at = -1;
            for (qsizetype i = 0; i < FUnionColumns.size(); ++i)
                if (SameDbName(FUnionColumns[i], link->FieldName)) at = i;
            if (at < 0) {
                // After the table's previous column; a table's first new column goes last.
                at = previous < 0 ? FUnionColumns.size() : previous + 1;
                FUnionColumns.insert(at, link->FieldName);
            }
            previous = at;
        }
    }
    FUnionBuilt = true;
    return FUnionColumns;
}

// UNION ALL needs the same number of columns in the same order from each part, so each table
// selects the full merged list and puts null for a column it lacks.
QString TDatabaseLibDocument::UnionSelect() {
    const QStringList& columns = UnionColumnNames();
    QStringList parts;
    for (int32_t i = 0; i < static_cast<int32_t>(TableLinks.size()); ++i) {
        const TTableLink& table = *TableLinks[i];
        QStringList select;
        for (const QString& column : columns)
            select << (table.FindFieldLink(column) ? QuoteFieldName(column) : QStringLiteral("null"));
        parts << QStringLiteral("Select ") + select.join(QLatin1Char(',')) +
                     GetCommandString(i, QString(), QString()).mid(8) + QLatin1Char(')');
    }
    // Each part ends with its own closing bracket and the joining text opens the next, so the
    // first bracket is added here. Two tables give (Select a,b From T1 ) UNION ALL (Select a,null
    // From T2 ).
    return parts.isEmpty() ? QString() : QLatin1Char('(') + parts.join(QStringLiteral(" UNION ALL ("));
}

// Builds conditions joined by OR, without the word WHERE and without brackets round the whole.
// Whoever joins the result with another condition by AND has to add the brackets.
QString TDatabaseLibDocument::GetFilterText(int32_t ATableIndex, const QString& AFilterColumnNames,
                                            const QString& AFilterValue) {
    const TTableLink* table = TableAt(ATableIndex);
    if (!table) return QString();
    QString pattern = StarsToPercent(AFilterValue);
    // The value may stand anywhere in the column: "10" and "10*" both become "%10%". An empty
    // value stays empty and does not turn into a pattern that matches everything.
    if (!pattern.isEmpty()) {
        if (!pattern.startsWith(QLatin1Char('%'))) pattern.prepend(QLatin1Char('%'));
        if (!pattern.endsWith(QLatin1Char('%'))) pattern.append(QLatin1Char('%'));
    }
    auto condition = [&](const QString& column) -> QString {
        const TFieldLink* link = table->FindFieldLink(column);
        // A number column is compared by "=", with the value unquoted in the text, and so only
        // once it has proved to be a number. A value like 1.5 is refused for an integer column by
        // toLongLong. An empty result makes the column drop out of the list.
        if (link && (link->DataType == eColumn_Integer || link->DataType == eColumn_Float)) {
            bool ok = IsSqlNumber(AFilterValue);
            if (ok && link->DataType == eColumn_Integer) AFilterValue.toLongLong(&ok);
            return ok ? QuoteFieldName(column) + QStringLiteral(" = ") + AFilterValue : QString();
        }
        return QuoteFieldName(column) + QStringLiteral(" LIKE ") + SqlStringLiteral(pattern);
    };
    QStringList columns = AFilterColumnNames.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString& column : columns)
        column = column.trimmed();
    // Parts holding nothing but blanks are empty only after trimming, so SkipEmptyParts did not
    // catch them: "a, ,b" leaves a and b.
    columns.removeAll(QString());
    // Without columns the filter applies to the library reference column.
    if (columns.isEmpty()) return condition(table->GetLibraryRefField());
    QStringList conditions;
    for (const QString& column : columns)
        if (const QString c = condition(column); !c.isEmpty()) conditions << c;
    return conditions.join(QStringLiteral(" OR "));
}

QString TDatabaseLibDocument::GetFromTables(const QString& Statement) {
    // Works on the text in capitals, so the result is in capitals too: "select * from Parts where
    // x=1" gives "PARTS". IsValidSQLStatementForTable raises its table name to capitals for the
    // same reason.
    const QString upper = Statement.toUpper();
    const qsizetype from = upper.indexOf(QLatin1String("FROM "));
    if (from < 0) return QString();
    const QString rest = upper.mid(from + 5);
    // The first of WHERE, GROUP BY and ORDER BY that is present, asked in that order, ends the
    // table list; without one it runs to the end of the statement.
    qsizetype end = rest.indexOf(QLatin1String("WHERE "));
    if (end < 0) end = rest.indexOf(QLatin1String("GROUP BY "));
    if (end < 0) end = rest.indexOf(QLatin1String("ORDER BY "));
    return (end < 0 ? rest : rest.left(end)).trimmed();
}

bool TDatabaseLibDocument::IsValidSQLStatementForTable(const QString& ATableName, const QString& AQuery) {
    // The name need only be contained in the table part, so quotes or a schema round it do not
    // matter.
    return GetFromTables(AQuery).contains(ATableName.toUpper());
}

// An empty result means that the query may be used. The table tests come first, so a text without
// FROM gets the message about the missing table even if it is no SELECT.
QString TDatabaseLibDocument::ValidateSQLQuery(const QString& ASqlQuery) {
    const QString tables = GetFromTables(ASqlQuery);
    if (tables.isEmpty()) return QStringLiteral("A table to select from must be specified.");
    if (tables.contains(QLatin1Char(','))) return QStringLiteral("Only a single table may be selected from.");
    QString reason;
    if (!IsSingleSelect(ASqlQuery, &reason)) return reason;
    return QString();
}

// Makes a connection apart from the document's own one and owned by the caller. Read-only must be
// set before Open, because the options are worked out while opening. On failure the result is null
// and Error holds the reason.
std::unique_ptr<TDatabaseConnection> TDatabaseLibDocument::ReadOnlyConnection(QString& Error) const {
    auto connection = std::make_unique<TDatabaseConnection>();
    connection->SetReadOnly(true);
    connection->SetConnectionString(ConnectionStringWithPassword());
    if (!connection->Open()) {
        Error = connection->LastError();
        return nullptr;
    }
    return connection;
}

// A result of 0 is ambiguous by itself: with an empty AnError there are no rows, otherwise the
// count failed.
int32_t TDatabaseLibDocument::GetItemCount(const QString& ACommand, QString& AnError) {
    AnError.clear();
    // The caller's text: one select only, on a connection that cannot write.
    if (!IsSingleSelect(ACommand, &AnError)) return 0;
    const qsizetype from = ACommand.indexOf(QLatin1String("FROM "), 0, Qt::CaseInsensitive);
    // The column list is swapped for a count and the rest is kept: "SELECT a FROM T WHERE b=1"
    // becomes "SELECT COUNT(*) AS NoOfCount FROM T WHERE b=1".
    const QString count =
        QStringLiteral("SELECT COUNT(*) AS NoOfCount ") + (from < 0 ? ACommand : ACommand.mid(from));
    std::unique_ptr<TDatabaseConnection> connection = ReadOnlyConnection(AnError);
    if (!connection) return 0;
    try {
        const TSqlRows rows = connection->Select({count, {}}, 1);
        return rows.Rows.empty() ? 0 : ValueText(rows, QStringLiteral("NoOfCount")).toInt();
    } catch (const EDatabaseError& e) {
        AnError = e.Message();
        return 0;
    }
}

// Errors come back in the result itself, as a text beginning with "Error executing", since there
// is no other output. A bad index gives an empty text.
QString TDatabaseLibDocument::GetCommaDelimitedFieldValues(int32_t ATableIndex, int32_t AFieldIndex) {
    const TFieldLink* field = FieldAt(ATableIndex, AFieldIndex);
    if (!field) return QString();
    const QString column = QuoteWith(field->FieldName, LeftQuote, RightQuote);
    // Both names are filled in by one arg call, so a "%2" inside the column name is not taken for
    // a place to fill.
    const QString statement = QStringLiteral("SELECT DISTINCT %1 FROM %2 ORDER BY %1")
                                  .arg(column, QuoteWith(GetTableNameAt(ATableIndex), LeftQuote, RightQuote));
    QString error;
    std::unique_ptr<TDatabaseConnection> connection = ReadOnlyConnection(error);
    try {
        // A failed connection is raised here so that it takes the same way to the error text as a
        // failed select.
        if (!connection) throw EDatabaseError(error);
        const TSqlRows rows = connection->Select({statement, {}});
        QStringList values;
        // Each value is put in double quotes with inner ones doubled, so that commas and quotes in
        // it survive: 5" becomes "5""".
        for (const QVariantList& row : rows.Rows)
            values << QLatin1Char('"') +
                          row.value(0).toString().replace(QLatin1Char('"'), QLatin1String("\"\"")) +
                          QLatin1Char('"');
        return values.join(QLatin1Char(','));
    } catch (const EDatabaseError& e) {
        return QStringLiteral("Error executing ") + statement + QStringLiteral("\r\n\r\n") + e.Message();
    }
}

// ---------------------------------------------------------------------------------------
// Lookups

bool TDatabaseLibDocument::HasComponent(int32_t ATableIndex, const QString& AComponentKeys) {
    const TTableLink* table = TableAt(ATableIndex);
    if (!table) return false;
    // No record set and an empty record set both mean no: the first is a lookup that gave no
    // result, the second one that found no row.
    const std::optional<TSqlRows> rows = FindComponentRecord(*table, AComponentKeys);
    return rows && !rows->Rows.empty();
}

bool TDatabaseLibDocument::HasDatafileEntity(int32_t ATableIndex, const QString& ADatafileEntityName,
                                             const QString& ADatafileType) {
    const TTableLink* table = TableAt(ATableIndex);
    if (!table) return false;
    // Asks the model columns one after another until a number has no reference column, which ends
    // the loop. A match in one of them is enough, and one row is enough to prove it.
    for (int n = 1;; ++n) {
        QString path, ref;
        bool orcad = false;
        GetModelFieldNamesAt(n, ATableIndex, ADatafileType, path, ref, orcad);
        if (ref.isEmpty()) return false;
        const QString field = QuoteFieldName(ref);
        try {
            const TSqlRows rows = OpenedConnection().Select(
                {QStringLiteral("Select ") + field + QStringLiteral(" From ") + QuotedTableName(*table) +
                     QStringLiteral(" Where ") + field + QStringLiteral(" = ?"),
                 {ADatafileEntityName}},
                1);
            if (!rows.Rows.empty()) return true;
        } catch (const EDatabaseError&) {
            // The next model field may still have it.
        }
        // Simulation has just one model column, so a further round would find nothing.
        if (ADatafileType == QLatin1String("SIM")) return false;
    }
}

bool TDatabaseLibDocument::HasModel(int32_t ATableIndex, const QString& AComponentKeys,
                                    const QString& AModelName, const QString& AModelType) {
    const TTableLink* table = TableAt(ATableIndex);
    if (!table) return false;
    // The component's record is fetched once, and its model columns are then compared in memory,
    // instead of one query per column as in HasDatafileEntity.
    const std::optional<TSqlRows> rows = FindComponentRecord(*table, AComponentKeys);
    if (!rows || rows->Rows.empty()) return false;
    for (int n = 1;; ++n) {
        QString path, ref;
        bool orcad = false;
        GetModelFieldNamesAt(n, ATableIndex, AModelType, path, ref, orcad);
        if (ref.isEmpty()) return false;
        if (SameDbName(ValueText(*rows, ref), AModelName)) return true;
        if (AModelType == QLatin1String("SIM")) return false;
    }
}

QString TDatabaseLibDocument::GetDatafilePath(const QString& AName, const QString& AType,
                                              const QString& ATableName, const QString& AComponentKeys) {
    // Tries the enabled tables in order, and in each the model numbers from 1 up; the first path
    // that is not empty wins. An empty table name means all enabled tables, a given one must match
    // the qualified name exactly.
    for (int32_t t = 0; t < GetTableCount(); ++t) {
        const TTableLink& table = *TableLinks[t];
        if (!table.Enabled || (!ATableName.isEmpty() && QualifiedTableName(table) != ATableName)) continue;
        for (int n = 1;; ++n) {
            QString path, ref;
            bool orcad = false;
            GetModelFieldNamesAt(n, t, AType, path, ref, orcad);
            if (path.isEmpty() || ref.isEmpty()) break;
            TSqlStatement statement;
            statement.Text = QStringLiteral("Select ") + QuoteFieldName(ref) + QStringLiteral(", ") +
                             QuoteFieldName(path) + QStringLiteral(" From ") + QuotedTableName(table) +
                             QStringLiteral(" Where ");
            if (!AComponentKeys.isEmpty()) {
                const TWhereFill fill = table.BuildWhereClause(AComponentKeys);
                // If the keys do not fit this table, none of its model numbers can be looked up,
                // so the next table is tried.
                if (!fill.Ok || fill.Statement.Text.trimmed().isEmpty()) break;
                statement.Text += QLatin1Char('(') + fill.Statement.Text + QStringLiteral(") And ");
                statement.Values = fill.Statement.Values;
            }
            statement.Text += QuoteFieldName(ref) + QStringLiteral(" = ?");
            // The values are bound by position, so the order must follow the text: the key values
            // stand in the first condition and the model's name comes last.
            statement.Values << AName;
            try {
                const TSqlRows rows = OpenedConnection().Select(statement, 1);
                const QString candidate = ValueText(rows, path);
                if (!candidate.isEmpty()) return candidate;
            } catch (const EDatabaseError&) {
                // Another table or model field may name it.
            }
            if (AType == QLatin1String("SIM")) break;
        }
    }
    return QString();
}

// Serves both the library path and the reference of a component, which differ only in the column
// and in the half of an Orcad value that is returned.
QString TDatabaseLibDocument::SymbolOfComponent(int32_t ATableIndex, const QString& AComponentKeys,
                                                bool Path) {
    const TTableLink* table = TableAt(ATableIndex);
    if (!table) return QString();
    bool orcad = false;
    QString column = Path ? table->GetLibraryPathField() : table->GetLibraryRefField(&orcad);
    // Without a path column the path can still come from "[Orcad Library]", whose value holds
    // library and symbol together.
    if (Path && column.isEmpty()) {
        column = table->GetFieldForParameter(QStringLiteral("[Orcad Library]"));
        orcad = true;
    }
    if (column.isEmpty()) return QString();
    const std::optional<TSqlRows> rows = FindComponentRecord(*table, AComponentKeys);
    if (!rows || rows->Rows.empty()) return QString();
    const QString value = ValueText(*rows, column);
    if (!orcad) return value;
    QString file, symbol;
    // Entry 0 is the component's main symbol. The later entries are display modes, which
    // GetParametersForComponent writes out.
    GetOrcadLibraryEntry(value, 0, file, symbol);
    return Path ? file : symbol;
}

QString TDatabaseLibDocument::GetSchLibPathForComponent(int32_t ATableIndex, const QString& AComponentKeys) {
    return SymbolOfComponent(ATableIndex, AComponentKeys, true);
}

QString TDatabaseLibDocument::GetSchLibRefForComponent(int32_t ATableIndex, const QString& AComponentKeys) {
    return SymbolOfComponent(ATableIndex, AComponentKeys, false);
}

// Builds the placement string from the component's record, as pairs joined by "|". Parameters,
// models and display modes are each numbered from 0 by their own counter, so a skipped field
// leaves no gap. An unknown component gives an empty text, without the two closing entries.
QString TDatabaseLibDocument::GetParametersForComponent(int32_t ATableIndex, const QString& AComponentKeys) {
    const TTableLink* table = TableAt(ATableIndex);
    if (!table) return QString();
    const std::optional<TSqlRows> rows = FindComponentRecord(*table, AComponentKeys);
    if (!rows || rows->Rows.empty()) return QString();
    QStringList entries;
    int parameters = 0, models = 0, displayModes = 0;
    // The first footprint gives, for example, ModelType0=PCBLIB|ModelName0=SOT23. The number is
    // filled in first and replaces both places marked %1.
    auto model = [&](const QString& Type, const QString& Name) {
        entries << QStringLiteral("ModelType%1=%2|ModelName%1=%3").arg(models++).arg(Type, Name);
    };
    const TFieldLink* key = table->GetKeyFieldLink();
    for (const auto& link : table->FieldLinks) {
        const QString& parameter = link->ParameterName;
        if (parameter.isEmpty() || parameter == QLatin1String("[None]")) continue;
        const uint8_t add = GetEffectiveAddMode(link->AddMode);
        const bool system = parameter.startsWith(QLatin1Char('['));
        // An ordinary parameter is passed on only with add mode 2 or 3 or if it is the key.
        // Bracketed system parameters go through whatever their mode, as they carry the symbol and
        // the models.
        if (add != 2 && add != 3 && link.get() != key && !system) continue;
        bool null = false;
        const QString value = ValueText(*rows, link->FieldName, &null);
        QString kind;
        if (SameDbName(parameter, QStringLiteral("[Description]"))) {
            entries << QStringLiteral("Description=") + value;
        } else if (ModelKindOfParameter(parameter, kind)) {
            // A component without a value in a model column gets no model entry, rather than one
            // with an empty name.
            if (!value.isEmpty()) model(kind, value);
        } else if (SameDbName(parameter, QStringLiteral("[Sim Model Name]"))) {
            if (!value.isEmpty()) model(QStringLiteral("SIM"), value);
        } else if (SameDbName(parameter, QStringLiteral("[Orcad Library]"))) {
            // Starts at 1 because entry 0 is the main symbol. The first entry without a symbol, or
            // the end of the list, stops the loop.
            for (int entry = 1;; ++entry) {
                QString file, symbol;
                GetOrcadLibraryEntry(value, entry, file, symbol);
                if (symbol.isEmpty()) break;
                entries << QStringLiteral("DisplayModeLibRef%1=%2|DisplayModeLibName%1=%3")
                               .arg(displayModes++)
                               .arg(symbol, file);
            }
        } else if (SameDbName(parameter, QStringLiteral("[Orcad Footprint]"))) {
            for (const QString& part : value.split(OrcadMultiValueDelimiter))
                if (!part.isEmpty()) model(QStringLiteral("PCBLIB"), part);
        } else if (const TSimulationField* simulation = SimulationField(parameter)) {
            // "|" and "=" separate the entries of this string, so they are replaced inside a
            // value: "a=1|b" is written as "a{}1[]b". A null is left out, while an empty text that
            // is not null is written. "[Sim Model Name]" does not arrive here, as an earlier
            // branch takes it.
            if (!null)
                entries << QLatin1String(simulation->Name) + QLatin1Char('=') +
                               QString(value)
                                   .replace(QLatin1Char('|'), QLatin1String("[]"))
                                   .replace(QLatin1Char('='), QLatin1String("{}"));
        } else if (!system) {
            // Mode 3 leaves out parameters without a value, whereas mode 2 writes them with an
            // empty one.
            if (add == 3 && value.isEmpty()) continue;
            entries << QStringLiteral("ParameterName%1=%2|ParameterValue%1=%3|ParameterVisible%1=%4")
                           .arg(parameters++)
                           .arg(parameter, value,
                                link->VisibleOnAdd ? QStringLiteral("True") : QStringLiteral("False"));
        }
    }
    entries << QStringLiteral("PlacingFromDatabase=TRUE") << QStringLiteral("DesignItemId=") + AComponentKeys;
    return entries.join(QLatin1Char('|'));
}

// ---------------------------------------------------------------------------------------
// Exports into a new database: an SQLite file that the caller names (Jet files cannot be
// written here). Every value is bound; every name is made safe and quoted.

void TDatabaseLibDocument::InitialiseExportToDatabase(const QString& ADatabaseFileName) {
    // Closes an export that is still open, so that a failure below leaves no command behind and
    // later export calls report that none is running.
    FExportCommand.reset();
    try {
        // SQLite makes its file on first use; an empty file is one it takes.
        if (!QFileInfo::exists(ADatabaseFileName)) SaveFileAtomically(ADatabaseFileName, QByteArray());
        auto command = std::make_unique<TDatabaseConnection>();
        const QString connection = QStringLiteral("Provider=SQLite;Data Source=") + ADatabaseFileName;
        command->SetConnectionString(connection);
        if (!command->Open()) throw EDatabaseError(command->LastError());
        // The document is pointed at the new database only after it has opened, so a failure
        // leaves its former settings in place.
        ConnectionString = connection;
        LibraryDatabaseType = QStringLiteral("SQLite");
        LibraryDatabasePath = ADatabaseFileName;
        DatabasePathRelative = false;
        FExportCommand = std::move(command);
    } catch (const Exception& e) {
        ShowError(
            QStringLiteral("The database \"%1\" cannot be written: %2").arg(ADatabaseFileName, e.Message()));
    }
}

// Destroying the connection closes it. Export calls made after this return the text for a missing
// export until one is initialised again.
void TDatabaseLibDocument::FinaliseExportFromDatabase() {
    FExportCommand.reset();
}

QString TDatabaseLibDocument::RunExportStatement(const TSqlStatement& Statement, const QString& Table,
                                                 const QString& Column) {
    // An empty result means success. Table and Column tell what the statement was to create: with
    // both given a column is looked for, with Table alone a table, and with neither a failure is
    // always reported.
    if (!FExportCommand) return QString::fromLatin1(cNoExportText);
    try {
        FExportCommand->Execute(Statement);
        FExportCommand->SchemaChanged();
        return QString();
    } catch (const EDatabaseError& e) {
        // A table or column that is there already is what the statement was for.
        bool there = false;
        // If the check itself fails, the error reported is still that of the statement and not
        // that of the check.
        try {
            if (Table.isEmpty()) {
                there = false;
            } else if (Column.isEmpty()) {
                for (const QString& name : FExportCommand->Tables())
                    there = there || SameDbName(name, Table);
            } else {
                for (const TSqlColumn& column : FExportCommand->Columns(Table))
                    there = there || SameDbName(column.Name, Column);
            }
        } catch (const EDatabaseError&) {
            there = false;
        }
        if (there) return QString();
        return QStringLiteral("Error executing ") + SqlStringLiteral(Statement.Text) +
               QStringLiteral("\r\n\r\n") + e.Message();
    }
}

// Creates a table with the part number as its primary key and columns for the symbol's reference
// and library. Calling it for a table that is there already gives no error, and that table keeps
// the columns it has.
QString TDatabaseLibDocument::InitialiseExportFromIntLib(const QString& ATableName) {
    const QString table = SafeColumnName(ATableName);
    const QString type = QLatin1Char(' ') + DefaultColumnType;
    return RunExportStatement({QStringLiteral("CREATE TABLE ") + QuoteName(table) + QStringLiteral(" (") +
                                   QuoteName(QStringLiteral("Part Number")) + type +
                                   QStringLiteral(" CONSTRAINT PrimaryKey PRIMARY KEY,") +
                                   QuoteName(QStringLiteral("Library Ref")) + type + QLatin1Char(',') +
                                   QuoteName(QStringLiteral("Library Path")) + type + QLatin1Char(')'),
                               {}},
                              table, QString());
}

void TDatabaseLibDocument::CreateTableInDatabase(const QString& ATableName,
                                                 const QString& APrimaryKeyColumnName) {
    // The name is cleaned in the same way as in InitialiseExportFromIntLib and
    // ExportNewRecordFromIntLib, so that the same table is reached under it later.
    const QString table = SafeColumnName(ATableName);
    const QString error =
        RunExportStatement({QStringLiteral("CREATE TABLE ") + QuoteName(table) + QStringLiteral(" (") +
                                QuoteName(APrimaryKeyColumnName) + QLatin1Char(' ') + DefaultColumnType +
                                QStringLiteral(" CONSTRAINT PrimaryKey PRIMARY KEY)"),
                            {}},
                           table, QString());
    if (!error.isEmpty()) ShowError(error);
}

QString TDatabaseLibDocument::ExportNewRecordFromIntLib(const QString& ATableName,
                                                        const QString& AFieldParameters) {
    // Without an open export there is nothing to write to, and this early return spares one error
    // for each parameter.
    if (!FExportCommand) return QString::fromLatin1(cNoExportText);
    const QString table = SafeColumnName(ATableName);
    TParameterList parameters;
    parameters.SetState_FromString(AFieldParameters);
    QStringList columns, marks, errors;
    QVariantList values;
    // Makes sure of a column for each parameter by adding it; a column that exists counts as
    // success. When one cannot be added, its error is noted and the record is written without it.
    for (int i = 0; i < parameters.Count(); ++i) {
        const TParameter& parameter = parameters.GetState_ParameterByIndex(i);
        const QString column = SafeColumnName(parameter.Name);
        const QString error =
            RunExportStatement({QStringLiteral("ALTER TABLE ") + QuoteName(table) + QStringLiteral(" ADD ") +
                                    QuoteName(column) + QLatin1Char(' ') + DefaultColumnType,
                                {}},
                               table, column);
        if (!error.isEmpty()) {
            errors << error;
            continue;
        }
        // The three lists grow together, so each "?" in the insert has its column and value at the
        // same position.
        columns << QuoteName(column);
        marks << QStringLiteral("?");
        values << parameter.Value;
    }
    const QString insert = QStringLiteral("INSERT INTO ") + QuoteName(table) + QStringLiteral(" (") +
                           columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                           marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    // No table is named here, so a failed insert, for instance of a key that exists already, is
    // reported and not mistaken for something already done. Errors of the columns and the insert
    // are returned together.
    if (const QString error = RunExportStatement({insert, values}); !error.isEmpty()) errors << error;
    return errors.join(QStringLiteral("\r\n\r\n"));
}

// ---------------------------------------------------------------------------------------
// The current row of the table browser, and the commands on it

TTableLink* TDatabaseLibDocument::FocusedTableLink(int32_t* Index) const {
    // Index is set to -1 first, so it is defined on each way out. The focused name is compared
    // with the qualified names of the links.
    if (Index) *Index = -1;
    const QString focused = Editor().FocusedTable();
    if (focused.isEmpty()) return nullptr;
    for (size_t i = 0; i < TableLinks.size(); ++i)
        if (SameDbName(QualifiedTableName(*TableLinks[i]), focused)) {
            if (Index) *Index = int32_t(i);
            return TableLinks[i].get();
        }
    return nullptr;
}

// False means that there is no such column or value to read. A database null gives true with an
// empty text, so callers for whom blank is not enough test the text as well.
bool TDatabaseLibDocument::RowText(const QString& Column, QString& Value) const {
    Value.clear();
    QVariant value;
    if (Column.isEmpty() || !Editor().CurrentValue(Column, value)) return false;
    if (!value.isNull()) Value = value.toString();
    return true;
}

bool TDatabaseLibDocument::ReadSymbolOfRow(int32_t ATableIndex, QString& Reference, QString& Path) const {
    Reference.clear();
    Path.clear();
    int32_t focused = -1;
    const TTableLink* table = FocusedTableLink(&focused);
    // The values come from the browser's current row, so they are right only if the asked table is
    // the one in focus.
    if (!table || focused != ATableIndex) return false;
    bool orcad = false;
    QString value;
    if (!RowText(table->GetLibraryRefField(&orcad), value) || value.trimmed().isEmpty()) return false;
    if (orcad) {
        // An Orcad value holds both parts, so no path column is read. GetOrcadLibraryEntry takes
        // the file first, hence Path before Reference.
        GetOrcadLibraryEntry(value, 0, Path, Reference);
    } else {
        Reference = value;
        // The path may be missing without making the symbol unusable; RowText then leaves it empty
        // and its result is not needed.
        RowText(table->GetLibraryPathField(), Path);
    }
    return !Reference.trimmed().isEmpty();
}

bool TDatabaseLibDocument::ReadFootprintOfRow(int32_t ATableIndex, int N, QString& Path, QString& Reference) {
    Path.clear();
    Reference.clear();
    int32_t focused = -1;
    if (!FocusedTableLink(&focused) || focused != ATableIndex) return false;
    QString pathColumn, refColumn;
    bool orcad = false;
    GetModelFieldNamesAt(N, ATableIndex, QStringLiteral("PCBLIB"), pathColumn, refColumn, orcad);
    // The reference is required. An empty column name, which GetModelFieldNamesAt gives for a
    // number without a field, fails here too.
    if (!RowText(refColumn, Reference) || Reference.trimmed().isEmpty()) return false;
    // For an Orcad footprint the path column is empty, and so Path stays empty.
    RowText(pathColumn, Path);
    return true;
}

// A key of blanks counts as none and is cleared, so a false result comes with an empty KeyValue
// and commands are not offered for a row without a usable key.
bool TDatabaseLibDocument::ReadKeyOfRow(QString& KeyValue) const {
    KeyValue.clear();
    const TTableLink* table = FocusedTableLink();
    if (!table || !table->GetKeyFieldLink() || !RowText(table->GetKeyFieldName(), KeyValue)) return false;
    if (!KeyValue.trimmed().isEmpty()) return true;
    KeyValue.clear();
    return false;
}

QString TDatabaseLibDocument::FindModelFile(const QString& Reference, const QString& Path,
                                            const QString& Extension) {
    const InterfacePtr<IShelvaneManager> shelvane = ShelvaneManager();
    // Without the manager no library can be searched, and the empty result reads as not found.
    if (!shelvane) return QString();
    const QString kind =
        SameDbName(Extension, QStringLiteral(".PcbLib")) ? QStringLiteral("PCBLIB") : QString();
    return shelvane->GetDatabaseModelFullLibPath(FFileName, Path, Reference, kind);
}

// A record can be changed when a linked table is in focus, the browser shows data from an open
// data set, and the database type allows writing. It does not ask for a key; the commands read
// that separately.
bool TDatabaseLibDocument::CanEditRecords() const {
    return FocusedTableLink() && Editor().ShowsDataBrowser() && Editor().HasDataSet() && CanModifyDatabase();
}

void TDatabaseLibDocument::OpenModelFile(const QString& Reference, const QString& Path,
                                         const QString& Extension) {
    QString file = FindModelFile(Reference, Path, Extension);
    const bool footprint = SameDbName(Extension, QStringLiteral(".PcbLib"));
    // A KiCad footprint library is a folder: the footprint is its file there, which opens the
    // folder's library.
    if (footprint && QFileInfo(file).isDir())
        file = QDir(file).filePath(Reference + QStringLiteral(".kicad_mod"));
    // Two failures are told apart in the message: an empty file means that no library was found,
    // so the stored path is shown; otherwise the path found is shown, because no file is there.
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        const QString what =
            (footprint ? QStringLiteral("The footprint ") : QStringLiteral("The symbol ")) + Reference;
        ShowError(file.isEmpty()
                      ? QStringLiteral("%1 cannot be opened: no library of it is found (its library path is "
                                       "\"%2\").")
                            .arg(what, Path)
                      : QStringLiteral("%1 cannot be opened: %2 is not there.")
                            .arg(what, QDir::toNativeSeparators(file)));
        return;
    }
    // The file is opened by a message to the current view, with the name passed as a parameter
    // list and not as plain text.
    TParameterList parameters;
    parameters.SetState_AddParameter(QStringLiteral("FileName"), file);
    SendProcessMessageToCurrentView(QStringLiteral("Atlasdesk:OpenObject"), parameters.GetState_ToString());
}

namespace {

// A parameter that is not in the string gives an empty text.
QString ProcessParameter(const QString& Parameters, const char* Name) {
    QString value;
    GetState_ParameterFromString(Parameters, QLatin1String(Name), value);
    return value;
}

// The footprint number of an "Index" parameter: 1 to 5, else 0.
int FootprintIndex(const QString& Parameters) {
    bool ok = false;
    const int n = ProcessParameter(Parameters, "Index").trimmed().toInt(&ok);
    return ok && n >= 1 && n <= 5 ? n : 0;
}

// The pairs of a parameter string as column values; empty texts become nulls.
TColumnValues ColumnValuesOf(const QString& Parameters) {
    // Names and values were encoded before the edit form got them, so both are decoded here. An
    // emptied field is written as null and not as an empty text.
    TParameterList list;
    list.SetState_FromString(Parameters);
    TColumnValues values;
    for (int i = 0; i < list.Count(); ++i) {
        const TParameter& parameter = list.GetState_ParameterByIndex(i);
        const QString value = DecodeParameterString(parameter.Value);
        values.emplace_back(DecodeParameterString(parameter.Name),
                            value.isEmpty() ? QVariant() : QVariant(value));
    }
    return values;
}

void SetState(LongBool& Enabled, LongBool& Visible, char* Caption, bool On, const QString& Text = QString()) {
    // LongBool holds -1 for true. The caption is left alone when the command is off or no text is
    // given, so the host's own wording remains.
    Enabled = On ? -1 : 0;
    Visible = On ? -1 : 0;
    if (!On || !Caption || Text.isEmpty()) return;
    QByteArray bytes = Text.toUtf8();
    // The host's caption buffers hold 256 bytes.
    bytes.truncate(255);
    // The extra byte copies the zero that ends the QByteArray's data: at most 255 bytes of text
    // and 1 zero fill the 256.
    std::memcpy(Caption, bytes.constData(), size_t(bytes.size()) + 1);
}

} // namespace

void TDatabaseLibDocument::ChangeObject(const QString& Parameters) {
    // Supplier links are the one object handled here; the rest goes to EditObject, and
    // ChangeObjectState divides them in the same way.
    if (SameDbName(ProcessParameter(Parameters, "Object"), QStringLiteral("SupplierLinks"))) {
        EditSupplierLinks();
        return;
    }
    EditObject(Parameters);
}

void TDatabaseLibDocument::EditObject(const QString& Parameters) {
    int32_t index = -1;
    // The commands act on the browser's current row, so without a focused linked table or a data
    // view nothing happens.
    if (!FocusedTableLink(&index) || !Editor().ShowsDataBrowser()) return;
    const QString object = ProcessParameter(Parameters, "Object");
    QString reference, path;
    if (SameDbName(object, QStringLiteral("Symbol"))) {
        if (ReadSymbolOfRow(index, reference, path))
            OpenModelFile(reference, path, QStringLiteral(".SchLib"));
    } else if (SameDbName(object, QStringLiteral("Footprint"))) {
        const int n = FootprintIndex(Parameters);
        // A number outside 1 to 5 comes back as 0 and is ignored, as is a footprint whose
        // reference is blank in this row.
        if (n > 0 && ReadFootprintOfRow(index, n, path, reference))
            OpenModelFile(reference, path, QStringLiteral(".Pcblib"));
    } else if (SameDbName(object, QStringLiteral("Component"))) {
        EditComponent();
    }
}

void TDatabaseLibDocument::EditComponent() {
    TTableLink* table = FocusedTableLink();
    QString key;
    // The key is read first since it names the component in the form; a row without one is not
    // edited.
    if (!table || !CanEditRecords() || !ReadKeyOfRow(key)) return;
    try {
        TParameterList pairs;
        for (const auto& link : table->FieldLinks) {
            QString value;
            RowText(link->FieldName, value);
            // Each linked column goes into the list, with an empty text for a null. Encoding lets
            // a value contain the characters that separate the pairs; ColumnValuesOf undoes it.
            pairs.SetState_AddParameter(EncodeParameterString(link->FieldName), EncodeParameterString(value));
        }
        QString text = pairs.GetState_ToString();
        // False leaves the row as it was. Otherwise text holds the edited pairs and is posted to
        // the current row.
        if (!EditDatabaseComponent(key, text)) return;
        Editor().PostCurrentRow(ColumnValuesOf(text));
    } catch (const Exception& e) {
        ShowError(QStringLiteral("Error editing component: \r\n\r\n") + e.Message());
    }
}

void TDatabaseLibDocument::InsertObject(const QString&) {
    TTableLink* table = FocusedTableLink();
    if (!table || !Editor().ShowsDataBrowser() || !Editor().HasDataSet() || !CanModifyDatabase()) return;
    try {
        TParameterList pairs;
        const TFieldLink* key = table->GetKeyFieldLink();
        // A new record starts with all linked columns empty but for the key, which gets a
        // placeholder name for the user to replace.
        for (const auto& link : table->FieldLinks)
            pairs.SetState_AddParameter(EncodeParameterString(link->FieldName),
                                        link.get() == key ? QStringLiteral("New Component") : QString());
        QString text = pairs.GetState_ToString();
        if (!EditDatabaseComponent(QStringLiteral("New Component"), text)) return;
        Editor().InsertRow(ColumnValuesOf(text));
    } catch (const Exception& e) {
        ShowError(QStringLiteral("Error inserting component: \r\n\r\n") + e.Message());
    }
}

void TDatabaseLibDocument::DeleteObject(const QString&) {
    QString key;
    // The key is needed for the question below, so a row without one cannot be deleted by this
    // command.
    if (!CanEditRecords() || !ReadKeyOfRow(key)) return;
    try {
        // Only a clear yes deletes; closing the question in another way leaves the row in place.
        if (MessageDlg(QStringLiteral("Do you want to delete component ") + key + QStringLiteral(" ?"),
                       mtConfirmation, TMsgDlgButtons{mbYes, mbNo}) != mrYes)
            return;
        Editor().DeleteCurrentRow();
    } catch (const Exception& e) {
        ShowError(QStringLiteral("Error deleting component: \r\n\r\n") + e.Message());
    }
}

void TDatabaseLibDocument::ChangeObjectState(const QString& Parameters, LongBool& Enabled, LongBool& Checked,
                                             LongBool& Visible, char* Caption, char* ImageFile) {
    if (SameDbName(ProcessParameter(Parameters, "Object"), QStringLiteral("SupplierLinks"))) {
        SetState(Enabled, Visible, Caption,
                 FocusedTableLink() && Editor().HasDataSet() && Editor().ShowsDataBrowser());
        return;
    }
    EditObjectState(Parameters, Enabled, Checked, Visible, Caption, ImageFile);
}

void TDatabaseLibDocument::EditObjectState(const QString& Parameters, LongBool& Enabled, LongBool&,
                                           LongBool& Visible, char* Caption, char*) {
    int32_t index = -1;
    const QString object = ProcessParameter(Parameters, "Object");
    // Both flags are set on this way out too, so the host does not go on showing the state of an
    // earlier row.
    if (object.isEmpty() || !FocusedTableLink(&index) || !Editor().ShowsDataBrowser()) {
        SetState(Enabled, Visible, Caption, false);
        return;
    }
    QString reference, path, key;
    // Makes the same checks as EditObject and reads the same values, so a command is offered just
    // when it would find something to act on. The caption names the symbol, footprint or component
    // of the current row.
    if (SameDbName(object, QStringLiteral("Symbol")) && ReadSymbolOfRow(index, reference, path))
        SetState(Enabled, Visible, Caption, true, QStringLiteral("Open Symbol ") + reference);
    else if (const int n = FootprintIndex(Parameters); SameDbName(object, QStringLiteral("Footprint")) &&
                                                       n > 0 && ReadFootprintOfRow(index, n, path, reference))
        SetState(Enabled, Visible, Caption, true, QStringLiteral("Open Footprint ") + reference);
    else if (SameDbName(object, QStringLiteral("Component")) && CanEditRecords() && ReadKeyOfRow(key))
        SetState(Enabled, Visible, Caption, true, QStringLiteral("Edit Component ") + key);
    else
        SetState(Enabled, Visible, Caption, false);
}

void TDatabaseLibDocument::InsertObjectState(const QString&, LongBool& Enabled, LongBool&, LongBool& Visible,
                                             char* Caption, char*) {
    // No text is passed, so the caption stays as the host set it; a new record has no name to show
    // yet.
    SetState(Enabled, Visible, Caption,
             FocusedTableLink() && Editor().ShowsDataBrowser() && CanModifyDatabase());
}

void TDatabaseLibDocument::DeleteObjectState(const QString&, LongBool& Enabled, LongBool&, LongBool& Visible,
                                             char* Caption, char*) {
    QString key;
    // The key is read only if records can be edited, and when it is missing the caption is not
    // touched, so the text with an empty key is not shown.
    const bool on = CanEditRecords() && ReadKeyOfRow(key);
    SetState(Enabled, Visible, Caption, on, QStringLiteral("Delete Component ") + key);
}

} // namespace atlasdesk
