/*
 * Finds the database links and libraries that serve a project's parts, and fills a spreadsheet
 * template from a bill-of-materials data file. The update manager gathers its documents once, on
 * construction, and later lookups walk that list. The template export loads the data file into
 * report fields, column fields and rows, then has the automation provider open the template, fill
 * it sheet by sheet and save a copy. Cell texts such as "Column=Name" tie the template to the
 * data. The provider must be connected before any sheet work and is disconnected on success and
 * failure alike.
 */
#include "atlasdesk/bom/ExportToExcel.h"

#include <algorithm>

#include <QFile>

#include "atlasdesk/bom/BomPricing.h"
#include "atlasdesk/dblinks/Manage_DatabaseLinks.h"
#include "atlasdesk/documents/DocumentRoutines.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/projects/Project.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/plugin/forms/RT_Forms.h"
#include "rtl/schematic/RT_Shelvane.h"
#include "rtl/util/RT_Library.h"

namespace atlasdesk {

namespace {

// Accepts a null document and answers false. A document passes only if it also yields a link
// object, which is why the entries of FLibraries can be used later without a null check.
bool IsDatabaseLibrary(const InterfacePtr<IServerDocument>& Document) {
    InterfacePtr<IDatabaseLibDocument> library;
    return Document && Supports(InterfacePtr<IInterface>(Document.Get()), library) &&
           TDatabaseLinkDocument::FromDocument(Document.Get());
}

// Looks among the client's documents first, so one it already has is not opened a second time.
InterfacePtr<IServerDocument> OpenDocumentOf(const InterfacePtr<IClient>& Client, const QString& Path) {
    InterfacePtr<IServerDocument> document = Client->GetDocumentByPath(Path);
    return document ? document : OpenDocumentByPath(Path, false);
}

} // namespace

TDatabaseUpdateManager::TDatabaseUpdateManager(TProject* Project) {
    FindLinkDocument(Project);
    FindLibraries();
}

TDatabaseUpdateManager::~TDatabaseUpdateManager() = default;

// Null when the project gave no usable links document; callers test for that.
TDatabaseLinkDocument* TDatabaseUpdateManager::LinkDocument() const {
    return FLinkDocument ? TDatabaseLinkDocument::FromDocument(FLinkDocument.Get()) : nullptr;
}

std::vector<TDatabaseLinkDocument*> TDatabaseUpdateManager::Libraries() const {
    std::vector<TDatabaseLinkDocument*> libraries;
    for (const auto& document : FLibraries)
        libraries.push_back(TDatabaseLinkDocument::FromDocument(document.Get()));
    return libraries;
}

void TDatabaseUpdateManager::FindLinkDocument(TProject* Project) {
    const InterfacePtr<IClient> client = Client();
    // The free documents project is left without a links document, as is a missing project or
    // client.
    if (!Project || Project->IsFreeDocumentsProject() || !client) return;
    std::vector<TSourceDocument*> links;
    for (TSourceDocument* document : Project->LogicalDocuments())
        if (document &&
            document->GetDocumentKind().compare(QLatin1String("DATABASELINK"), Qt::CaseInsensitive) == 0)
            links.push_back(document);
    if (links.empty()) return;
    // Only one links document is used, so sorting makes the choice depend on CompareDocuments and
    // not on the order the project lists them in.
    std::sort(links.begin(), links.end(),
              [](TSourceDocument* A, TSourceDocument* B) { return CompareDocuments(A, B) < 0; });
    const TSourceDocument* first = links.front();
    const InterfacePtr<IServerDocument> document = OpenDocumentOf(client, first->FullPath());
    if (!document) {
        ShowError(QStringLiteral("Cannot Open Database Links File\r\r") + first->FileName());
        return;
    }
    // FLinkDocument is set only after both tests, so a document that fails to open or is of the
    // wrong sort leaves it null.
    if (!TDatabaseLinkDocument::FromDocument(document.Get())) {
        ShowError(QStringLiteral("Document is not a valid Database Links File\r\r") + first->FileName());
        return;
    }
    FLinkDocument = document;
}

void TDatabaseUpdateManager::FindLibraries() {
    const InterfacePtr<IShelvaneManager> manager = ShelvaneManager();
    const InterfacePtr<IClient> client = Client();
    if (!manager || !client) return;
    const int32_t count = manager->AvailableLibraryCount();
    for (int32_t i = 0; i < count; ++i) {
        const QString available = manager->AvailableLibraryPath(i);
        QString path, table;
        if (!manager->FindLibraryInformation(GetLibIdentifierKindFromIdentifier(available), available,
                                             QString(), path, table) ||
            path.isEmpty())
            continue;
        InterfacePtr<IServerDocument> document = client->GetDocumentByPath(path);
        // The kind is read from the file name before opening, so libraries of other kinds are not
        // opened just to be turned down. A document the client already has skips this test and is
        // judged by IsDatabaseLibrary below.
        if (!document &&
            client->GetDocumentKindFromDocumentFileName(path, false) == QLatin1String("DATABASELIB"))
            document = OpenDocumentByPath(path, false);
        if (IsDatabaseLibrary(document)) FLibraries.push_back(document);
    }
}

// Chooses where to look by whether the part's library information names a table. With a table,
// only database libraries are searched; without one, only the project's links document. Null with
// Error unset means nothing matched, while a set Error ends the search at once, so no later
// library can hide it.
TTableLink* TDatabaseUpdateManager::FindTableLink(const TPart& Part, TMessageLogManager* Log, bool& Error) {
    QString path, table;
    if (const InterfacePtr<IShelvaneManager> manager = ShelvaneManager())
        if (!manager->FindLibraryInformation(Part.LibIdentifierKind, Part.LibraryIdentifier,
                                             Part.DesignItemID, path, table)) {
            // A failed lookup may not leave half an answer behind: the empty table is what sends
            // the part to the links document.
            path.clear();
            table.clear();
        }
    if (!table.isEmpty()) {
        // Placed from a database library: that library first, then the other available ones.
        InterfacePtr<IServerDocument> placedFrom;
        if (const InterfacePtr<IClient> client = Client()) placedFrom = client->GetDocumentByPath(path);
        if (IsDatabaseLibrary(placedFrom)) {
            if (TTableLink* found = TDatabaseLinkDocument::FromDocument(placedFrom.Get())
                                        ->FindTableForComponent(Part, Error, Log))
                return found;
            if (Error) return nullptr;
        }
        for (const auto& library : FLibraries) {
            // This library was already searched above; asking it again would repeat its work and
            // its log entries.
            if (placedFrom && library.Get() == placedFrom.Get()) continue;
            if (TTableLink* found = TDatabaseLinkDocument::FromDocument(library.Get())
                                        ->FindTableForComponent(Part, Error, Log))
                return found;
            if (Error) return nullptr;
        }
        return nullptr;
    }
    if (TDatabaseLinkDocument* link = LinkDocument()) return link->FindTableForComponent(Part, Error, Log);
    return nullptr;
}

} // namespace atlasdesk

// ---- the template export

namespace atlasdesk {

namespace {

// The names of the data-type codes 0 to 10; a name gives the first code that has it.
const char* const cBomDataTypeNames[] = {"String", "Integer", "Integer",  "Integer", "Boolean", "Float",
                                         "Date",   "Time",    "DateTime", "String",  "String"};

// Trims the text, wants the marker at its start in exact case, and returns what follows the first
// "=", trimmed. "Column = Comment " gives "Comment"; "column=Comment" and a text without "=" give
// false and leave Name untouched.
bool StartsWithExact(const QString& Text, const char* Marker, QString& Name) {
    const QString trimmed = Text.trimmed();
    const int equals = trimmed.indexOf(u'=');
    if (!trimmed.startsWith(QLatin1String(Marker)) || equals < 0) return false;
    Name = trimmed.mid(equals + 1).trimmed();
    return true;
}

void ShowTemplateOpenError(const QString& TemplateFile) {
    ShowError(
        QStringLiteral("Failed to open Excel template \r\r%1\r\r(The template file may be corrupted or in "
                       "unsupported format.)")
            .arg(TemplateFile));
}

} // namespace

// "|" separates entries and values in the data file, so it is written as "[]" inside a text:
// "10k|1%" becomes "10k[]1%". Decoding has to come after the line is split, or the restored "|"
// would cut the value in two.
QString EncodeBomDataText(const QString& Text) {
    return QString(Text).replace(u'|', QLatin1String("[]"));
}

QString DecodeBomDataText(const QString& Text) {
    return QString(Text).replace(QLatin1String("[]"), QLatin1String("|"));
}

// Fills the gap with empty values when Index lies past the end: index 2 in an empty row makes
// three values. A negative index is ignored.
void TRow::SetValue(int32_t Index, const QString& Text) {
    if (Index < 0) return;
    while (FValues.size() <= Index)
        FValues << QString();
    FValues[Index] = Text;
}

// "Integer" gives 1, though codes 2 and 3 bear that name too, and "DateTime" gives 8. An unknown
// name gives 0 and so counts as a string.
uint8_t BomDataTypeOfName(const QString& Name) {
    for (size_t i = 0; i < std::size(cBomDataTypeNames); ++i)
        if (SameAscii(Name, QLatin1String(cBomDataTypeNames[i]))) return uint8_t(i);
    return 0;
}

TParams::TParams(const QString& DataFileName) {
    QFile file(DataFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EWorkbookError(
            QStringLiteral("The data file \"%1\" cannot be read: %2").arg(DataFileName, file.errorString()));
    LoadFromText(QString::fromUtf8(file.readAll()));
}

// The first line holds the fields, split at "|", with the parts of each split at "~":
// "Field=Quantity~Integer|ReportField=Title~Main Board" gives one column field of type 1 and one
// report field with its value. Each later line is a data row. Old contents are dropped first, so
// loading again replaces them.
void TParams::LoadFromText(const QString& Text) {
    FReportFields.clear();
    FColumnFields.clear();
    FRows.clear();
    QStringList lines = Text.split(u'\n');
    for (QString& line : lines)
        if (line.endsWith(u'\r')) line.chop(1);
    if (lines.isEmpty()) return;
    for (const QString& entry : lines.first().split(u'|')) {
        const int equals = entry.indexOf(u'=');
        // Skips an entry without "=" or with nothing before it; the other entries on the line
        // still count.
        if (equals <= 0) continue;
        const QString name = entry.left(equals).trimmed();
        if (name.isEmpty()) continue;
        const QStringList elements = entry.mid(equals + 1).trimmed().split(u'~');
        // A missing part reads as empty, so "ReportField=Title" is a report field with an empty
        // value.
        const auto element = [&](int i) {
            return i < elements.size() ? DecodeBomDataText(elements[i]) : QString();
        };
        if (SameAscii(name, QLatin1String("Field")))
            FColumnFields.push_back(
                {element(0), elements.size() > 1 ? BomDataTypeOfName(element(1)) : uint8_t(0)});
        else if (SameAscii(name, QLatin1String("ReportField")))
            FReportFields.push_back({element(0), element(1)});
    }
    // Stable, so of two report fields whose names differ only in case the one first in the file
    // stays first and is the one FindReportField returns. Column fields must not be sorted: their
    // position is the index of their value in every row.
    std::stable_sort(FReportFields.begin(), FReportFields.end(),
                     [](const TReportField& A, const TReportField& B) {
                         return A.Name.compare(B.Name, Qt::CaseInsensitive) < 0;
                     });
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList values = lines[i].split(u'|');
        TRow row;
        bool any = false;
        for (int v = 0; v < values.size(); ++v) {
            // A line ending in "|" adds no empty value after it.
            if (v == values.size() - 1 && v > 0 && values[v].isEmpty()) break;
            // Only the last value is trimmed; spaces in the others are kept.
            QString value = DecodeBomDataText(v == values.size() - 1 ? values[v].trimmed() : values[v]);
            if (!value.isEmpty()) any = true;
            row.SetValue(v, value);
        }
        // Drops rows without any text, such as the empty one a final line break leaves.
        if (any) FRows.push_back(std::move(row));
    }
}

const TReportField* TParams::FindReportField(const QString& Name) const {
    for (const TReportField& field : FReportFields)
        if (field.Name.compare(Name, Qt::CaseInsensitive) == 0) return &field;
    return nullptr;
}

// The index returned serves both the column list and the values of a row; -1 means the name is
// unknown.
int32_t TParams::FindColumnField(const QString& Name) const {
    for (size_t i = 0; i < FColumnFields.size(); ++i)
        if (FColumnFields[i].Name.compare(Name, Qt::CaseInsensitive) == 0) return int32_t(i);
    return -1;
}

bool IsReportFieldCell(const QString& Text, QString& Name) {
    return StartsWithExact(Text, "Field", Name);
}

bool IsColumnFieldCell(const QString& Text, QString& Name) {
    return StartsWithExact(Text, "Column", Name);
}

QString BomCellName(int32_t Row, int32_t Column) {
    return WorkbookColumnName(Column) + QString::number(Row);
}

TExcelExporter_Template::TExcelExporter_Template(int32_t ProviderIndex)
    : FProvider(CreateExcelAutomationProvider(ProviderIndex)) {}

TExcelExporter_Template::~TExcelExporter_Template() = default;

// Returns false when there is no provider, when the template cannot be opened or when the user
// declines, and in these cases UsedRanges is empty. Other failures are raised to the caller after
// the provider is disconnected.
bool TExcelExporter_Template::Execute(const QString& TemplateFile, const QString& DataFile,
                                      const QString& OutputFile, TUsedRowsColumnsList& UsedRanges) {
    UsedRanges.clear();
    if (!FProvider) return false;
    const THourGlass busy;
    // The status bar's progress run closes on every path, also when a step raises.
    StatusBarBeginUpdate();
    // Runs on every way out from here on. FillSheet can leave by an exception or an early return
    // with its progress run open, hence the test before finishing it.
    struct TFree {
        TExcelExporter_Template& E;
        ~TFree() {
            E.FParams.reset();
            if (ProgressRunning()) ProgressFinish();
            StatusBarEndUpdate();
        }
    } freeParams{*this};
    // Loaded before Connect, so an unreadable data file raises with no provider session to close.
    FParams = std::make_unique<TParams>(DataFile);
    try {
        FProvider->Connect();
        bool structure = false, windows = false;
        try {
            // A failure to open is shown to the user and answered with false, unlike later errors,
            // which go on to the caller.
            FProvider->OpenTemplate(TemplateFile, structure, windows);
        } catch (const Exception&) {
            ShowTemplateOpenError(TemplateFile);
            FProvider->Disconnect();
            return false;
        }
        if (structure || windows) {
            const QString what = structure
                                     ? QStringLiteral("Template has structure protection") +
                                           (windows ? QStringLiteral(" and windows protection") : QString())
                                     : QStringLiteral("Template has windows protection");
            if (!ConfirmNoYes(what +
                              QStringLiteral(". Report file will have the same protection level.\rWould you "
                                             "like to continue?"))) {
                FProvider->Disconnect();
                return false;
            }
        }
        const int32_t sheets = FProvider->GetSheetCount();
        // One entry for each sheet, with sheet 1 at index 0. A sheet that gets no data keeps its
        // defaults, so HasData stays false and the positions still match the sheets.
        UsedRanges.assign(size_t(std::max(0, sheets)), TUsedRowsColumns());
        for (int32_t s = 1; s <= sheets; ++s) {
            FProvider->SelectSheet(s);
            FillSheet(FProvider->GetSheetName(), UsedRanges[size_t(s - 1)]);
        }
        FProvider->SaveCopyAs(OutputFile);
        FProvider->Disconnect();
        return true;
    } catch (...) {
        // An error while disconnecting is swallowed so that the first one, the real cause, is what
        // the caller sees.
        try {
            FProvider->Disconnect();
        } catch (...) {}
        throw;
    }
}

// Works in three passes that must keep their order: find the row of column fields, make room below
// it, then write the values. The row numbers of the last pass hold only once the rows have been
// inserted.
void TExcelExporter_Template::FillSheet(const QString& SheetName, TUsedRowsColumns& Used) {
    TAbstractExcelAutomationProvider& p = *FProvider;
    const int32_t lastColumn = p.GetLastColumn();
    int32_t columnRow = 0, lastRowCell = 0, lastColumnCell = 0;
    bool columnRowError = false;
    // Pass 1: report fields, and the one row of column fields.
    ProgressInit(QStringLiteral("Updating fields for Sheet: ") + SheetName, lastColumn);
    for (int32_t c = 1; c <= lastColumn; ++c) {
        ProgressStep();
        const int32_t lastRow = p.GetLastRow();
        for (int32_t r = 1; r <= lastRow; ++r) {
            const QString text = p.GetCellText(r, c);
            QString name;
            if (IsReportFieldCell(text, name)) {
                const TReportField* field = FParams->FindReportField(name);
                // An unknown report field and one with an empty value look alike in the result:
                // both leave a "not found" text in the cell.
                if (field && !field->Value.isEmpty())
                    p.SetCellText(r, c, field->Value);
                else
                    p.SetCellText(r, c, QStringLiteral("<Parameter ") + name + QStringLiteral(" not found>"));
            }
            // Stands after the report field step, so report fields are still filled in once a
            // second column row has been met.
            if (columnRowError || !text.startsWith(QLatin1String("Column"), Qt::CaseInsensitive)) continue;
            // Several column fields may share one row, but a second row is refused. With fields in
            // B5 and C7 the message names B5 and C7, and the sheet gets no data.
            if (columnRow != 0 && r != columnRow) {
                ShowError(QStringLiteral("More than one spreadsheet row has Column Fields\r\r    Cells ") +
                          BomCellName(lastRowCell, lastColumnCell) + QStringLiteral(" And ") +
                          BomCellName(r, c));
                columnRowError = true;
                columnRow = 0;
                continue;
            }
            columnRow = r;
            lastRowCell = r;
            lastColumnCell = c;
        }
    }
    ProgressFinish();
    // Without a single column row there is nowhere to put the data; the sheet keeps its filled
    // report fields and Used its defaults.
    if (columnRow == 0 || columnRowError) return;

    // Pass 2: rows, alternating the first two template rows' formats down the data area.
    const int32_t n = FParams->RowCount();
    ProgressInit(QStringLiteral("Inserting new rows for Sheet: ") + SheetName, std::max(0, 2 * (n - 3)));
    // The template already has three rows for data below the column row, so only n - 3 are added,
    // each at the same place. With the column row at 5 and n = 5, two rows go in at row 8; with n
    // of 3 or less none do.
    for (int32_t i = 0; i < n - 3; ++i) {
        p.InsertRow(columnRow + 3);
        ProgressStep();
    }
    // Gives the third and later data rows their format. In the same example j runs from 0 to 2 and
    // rows 8, 9 and 10 copy rows 6, 7 and 6. It must come before the values are written, or the
    // copies would overwrite them.
    for (int32_t j = 0; j <= n - 3; ++j) {
        p.CopyRow(j % 2 == 0 ? columnRow + 1 : columnRow + 2, columnRow + 3 + j);
        ProgressStep();
    }
    ProgressFinish();

    // Pass 3: columns.
    Used.FirstRow = columnRow + 1;
    Used.LastColumn = 1;
    int32_t first = 0, last = 0;
    ProgressInit(QStringLiteral("Populating data for Sheet: ") + SheetName, lastColumn);
    for (int32_t c = 1; c <= lastColumn; ++c) {
        ProgressStep();
        QString name;
        if (!IsColumnFieldCell(p.GetCellText(columnRow, c), name)) continue;
        // Set before the name is looked up, so a column with an unknown name still counts in the
        // used range. Fields in columns 2, 4 and 5 give first 2 and last 5.
        if (first == 0) first = c;
        last = c;
        const int32_t field = FParams->FindColumnField(name);
        if (field < 0) {
            p.SetCellText(columnRow, c, QStringLiteral("#Column Name Error:") + name);
            continue;
        }
        const TColumnField& column = FParams->ColumnFields()[size_t(field)];
        try {
            // The heading takes the name as the data file spells it, which may differ in case from
            // the template.
            p.SetCellText(columnRow, c, column.Name);
            const bool numeric = IsNumericBomDataType(column.DataType);
            for (int32_t k = 0; k < n; ++k) {
                const QString value = FParams->Rows()[size_t(k)].Value(field);
                // Numbers go in as values, all else as text, so a string such as "0010" is not
                // handed over as a number.
                if (numeric)
                    p.SetCellValue(columnRow + 1 + k, c, value);
                else
                    p.SetCellText(columnRow + 1 + k, c, value);
            }
            Used.HasData = true;
            Used.LastRow = columnRow + 1 + n;
        } catch (const Exception&) {
            // One failing cell ends this sheet with a message; the exception goes no further, so
            // Execute carries on with the next sheet.
            ShowError(QStringLiteral("Failed To Update Cells For Field:") + column.Name);
            return;
        }
    }
    ProgressFinish();
    // Without any column field the range covers column 1 to the sheet's last column.
    Used.FirstColumn = first ? first : 1;
    Used.LastColumn = first ? last : lastColumn;
}

// Makes a fresh exporter for each call, so no provider or data is carried from one export to the
// next.
bool ExportToExcelUsingTemplate(const QString& TemplateFile, const QString& DataFile,
                                const QString& OutputFile, TUsedRowsColumnsList& UsedRanges,
                                int32_t ProviderIndex) {
    UsedRanges.clear();
    return TExcelExporter_Template(ProviderIndex).Execute(TemplateFile, DataFile, OutputFile, UsedRanges);
}

} // namespace atlasdesk
