/*
 * Writes spreadsheets through interchangeable providers and exports a grid with them. Providers
 * are created by index from a registry, and the two kept here share one workbook implementation,
 * differing in how they write text, name sheets and treat underlining. A provider must be
 * connected before a workbook is made or opened, and a sheet must be selected before cells are
 * touched; the Book and Sheet accessors throw otherwise. The exporter runs its steps in a fixed
 * order, counting the rows written so that borders, fonts and column widths can follow once the
 * data is in place.
 */
#include "atlasdesk/bom/ExcelAutomation.h"

#include <algorithm>
#include <cmath>

namespace atlasdesk {

namespace {

std::array<TExcelAutomationProviderClass, 3>& Registry() {
    // A static inside the function is built on first use, so it exists when the registering object
    // below runs during start-up, whatever the order of other static objects.
    static std::array<TExcelAutomationProviderClass, 3> registry;
    return registry;
}

// Both providers are in this library, so they are registered with its first use.
struct TRegisterProviders {
    TRegisterProviders() {
        // Index 0 gets no provider here; DetectExcelAutomationProvider uses 0 to say that none was
        // found.
        RegisterExcelAutomationProvider(1, [] { return std::make_unique<TExcel95AutomationProvider>(); });
        RegisterExcelAutomationProvider(2, [] { return std::make_unique<TExcel97AutomationProvider>(); });
    }
};
const TRegisterProviders cRegisterProviders;

// Light grey: colour 15 of the legacy palette that heading cells are filled with.
constexpr uint32_t cHeadingFill = 0xFFC0C0C0;
// A column as wide as 7 pixels per character plus 5 of padding, at 96 pixels per inch.
double WidthToPoints(double Width) {
    // A width of 8.43 gives 64.01, cut to 64 pixels, and 64 * 0.75 = 48 points. Because of the
    // cut, small changes of width may leave the points unchanged.
    return std::floor(Width * 7 + 5) * 0.75;
}
constexpr int32_t cColumnCount97 = 16384;

} // namespace

void RegisterExcelAutomationProvider(int32_t Index, TExcelAutomationProviderClass Class) {
    // An index outside 0 to 2 is ignored, and registering an index again replaces its earlier
    // provider.
    if (Index >= 0 && Index <= 2) Registry()[size_t(Index)] = std::move(Class);
}

std::unique_ptr<TAbstractExcelAutomationProvider> CreateExcelAutomationProvider(int32_t Index) {
    // An unknown index or an empty slot gives a null pointer rather than an exception, so callers
    // have to test the result.
    if (Index < 0 || Index > 2 || !Registry()[size_t(Index)]) return nullptr;
    return Registry()[size_t(Index)]();
}

int32_t DetectExcelAutomationProvider() {
    // The newer provider is tried first. Connecting is the test: one that throws is passed over
    // for the next.
    for (const int32_t index : {2, 1}) {
        try {
            if (auto provider = CreateExcelAutomationProvider(index)) {
                provider->Connect();
                provider->Disconnect();
                return index;
            }
        } catch (const Exception&) {}
    }
    return 0;
}

// ---- the shared provider

void TWorkbookAutomationProvider::Connect() {
    FConnected = true;
}

void TWorkbookAutomationProvider::Disconnect() {
    // The sheet belongs to the workbook, so the pointer to it is cleared before the workbook goes.
    // Changes not yet saved are lost with it.
    FSheet = nullptr;
    FWorkbook.reset();
    FConnected = false;
}

TWorkbook& TWorkbookAutomationProvider::Book() {
    if (!FConnected || !FWorkbook) throw EWorkbookError(QStringLiteral("No workbook is open"));
    return *FWorkbook;
}

TWorkbookSheet& TWorkbookAutomationProvider::Sheet() {
    // Called for its check alone: a missing workbook is reported before a missing sheet.
    Book();
    if (!FSheet) throw EWorkbookError(QStringLiteral("No sheet is selected"));
    return *FSheet;
}

void TWorkbookAutomationProvider::OpenTemplate(const QString& FileName, bool& StructureProtected,
                                               bool& WindowsProtected) {
    if (!FConnected) throw EWorkbookError(QStringLiteral("The spreadsheet provider is not connected"));
    // If loading throws, the workbook and sheet in use before remain. After a successful load no
    // sheet is selected, so SelectSheet has to come before any work on cells.
    FWorkbook = TWorkbook::Load(FileName);
    FSheet = nullptr;
    StructureProtected = FWorkbook->ProtectStructure;
    WindowsProtected = FWorkbook->ProtectWindows;
}

void TWorkbookAutomationProvider::SaveCopyAs(const QString& FileName) {
    // Without a workbook this does nothing and reports nothing.
    if (FWorkbook) FWorkbook->Save(FileName);
}

int32_t TWorkbookAutomationProvider::GetSheetCount() {
    return int32_t(Book().Sheets.size());
}

void TWorkbookAutomationProvider::SelectSheet(int32_t Index) {
    TWorkbook& book = Book();
    // Sheets count from 1 for the caller and from 0 in the list.
    if (Index < 1 || Index > int32_t(book.Sheets.size()))
        throw EWorkbookError(QStringLiteral("The workbook has no sheet %1").arg(Index));
    FSheet = book.Sheets[size_t(Index - 1)].get();
}

QString TWorkbookAutomationProvider::GetSheetName() {
    return Sheet().Name;
}

// Applies one change to all cells of a range, whose corners may come in any order. The range
// includes both ends.
void TWorkbookAutomationProvider::ChangeStyles(int32_t Row1, int32_t Column1, int32_t Row2, int32_t Column2,
                                               const std::function<void(TWorkbookStyle&)>& Change) {
    TWorkbookSheet& sheet = Sheet();
    TWorkbook& book = Book();
    for (int32_t r = std::min(Row1, Row2); r <= std::max(Row1, Row2); ++r)
        for (int32_t c = std::min(Column1, Column2); c <= std::max(Column1, Column2); ++c) {
            TWorkbookCell& cell = sheet.CellAt(r, c);
            // Cells refer to styles by index and may share one. The change is made on a copy, and
            // the cell is then pointed at the index of the result, so other cells with the old
            // style keep their look.
            TWorkbookStyle style = book.Style(cell.Style);
            Change(style);
            cell.Style = book.StyleIndex(style);
        }
}

void TWorkbookAutomationProvider::FormatHeaderCells(int32_t Row1, int32_t Column1, int32_t Row2,
                                                    int32_t Column2) {
    ChangeStyles(Row1, Column1, Row2, Column2, [](TWorkbookStyle& s) {
        s.HorizontalAlignment = QStringLiteral("center");
        s.FillPattern = QStringLiteral("solid");
        s.FillColor = TWorkbookColor::Rgb(cHeadingFill);
    });
}

void TWorkbookAutomationProvider::DrawCellBorders(int32_t Row1, int32_t Column1, int32_t Row2,
                                                  int32_t Column2) {
    // Every edge and every inner line of the range: each cell's four edges.
    const TWorkbookBorderEdge thin{QStringLiteral("thin"), {QStringLiteral("auto"), QStringLiteral("1")}};
    ChangeStyles(Row1, Column1, Row2, Column2,
                 [&](TWorkbookStyle& s) { s.Left = s.Right = s.Top = s.Bottom = thin; });
}

void TWorkbookAutomationProvider::SetFont(int32_t Row1, int32_t Column1, int32_t Row2, int32_t Column2,
                                          const QFont& Font, bool Underline) {
    ChangeStyles(Row1, Column1, Row2, Column2, [&](TWorkbookStyle& s) {
        s.Font.Name = Font.family();
        // A font sized in pixels reports a point size of -1; 10 points stand in for it.
        s.Font.Size = Font.pointSizeF() > 0 ? Font.pointSizeF() : 10;
        s.Font.Bold = Font.bold();
        s.Font.Italic = Font.italic();
        s.Font.Color = TWorkbookColor::Rgb(0xFF000000);
        // When Underline is false the cell keeps the underlining it had, rather than losing it.
        if (Underline) s.Font.Underline = Font.underline() ? QStringLiteral("single") : QString();
    });
}

double TWorkbookAutomationProvider::GetColumnWidthInPoints(int32_t Column) {
    return WidthToPoints(Sheet().ColumnWidth(Column));
}

double TWorkbookAutomationProvider::GetColumnWidth(int32_t Column) {
    return Sheet().ColumnWidth(Column);
}

void TWorkbookAutomationProvider::SetColumnWidth(int32_t Column, double Width) {
    // The finite test is needed for NaN, which would pass both range comparisons.
    if (Column < 1 || !std::isfinite(Width) || Width < 0 || Width > 255)
        throw EWorkbookError(QStringLiteral("The column width %1 cannot be set").arg(Width));
    Sheet().ColumnWidths[Column] = Width;
}

int32_t TWorkbookAutomationProvider::GetLastColumn() {
    // An empty sheet still counts as one column, and likewise as one row below, so that ranges
    // built from these start and end on real cells.
    return std::max(1, Sheet().LastColumn());
}

int32_t TWorkbookAutomationProvider::GetLastRow() {
    return std::max(1, Sheet().LastRow());
}

void TWorkbookAutomationProvider::InsertRow(int32_t Row) {
    Sheet().InsertRow(Row);
}

void TWorkbookAutomationProvider::CopyRow(int32_t SourceRow, int32_t DestinationRow) {
    Sheet().CopyRow(SourceRow, DestinationRow);
}

// ---- the newer provider

void TExcel97AutomationProvider::NewWorkbook(const QString& SheetName) {
    if (!FConnected) throw EWorkbookError(QStringLiteral("The spreadsheet provider is not connected"));
    FWorkbook = std::make_unique<TWorkbook>();
    // Excel allows at most 31 characters in a sheet name, so a longer one is cut.
    FSheet = FWorkbook->AddSheet(SheetName.left(31));
}

int32_t TExcel97AutomationProvider::GetMaxColumnCount() {
    return cColumnCount97;
}

QString TExcel97AutomationProvider::GetCellText(int32_t Row, int32_t Column) {
    return Sheet().Text(Row, Column);
}

void TExcel97AutomationProvider::SetCellText(int32_t Row, int32_t Column, const QString& Text) {
    // The apostrophe keeps the text a text; the cell shows it as its prefix mark.
    TWorkbookSheet& sheet = Sheet();
    // The text goes in first, and the prefix mark is then added to whatever style the cell has,
    // leaving the rest of its formatting alone.
    sheet.SetText(Row, Column, Text);
    TWorkbookCell& cell = sheet.CellAt(Row, Column);
    TWorkbookStyle style = Book().Style(cell.Style);
    style.QuotePrefix = true;
    cell.Style = Book().StyleIndex(style);
}

void TExcel97AutomationProvider::SetCellValue(int32_t Row, int32_t Column, const QString& Text) {
    Sheet().SetValue(Row, Column, Text);
}

void TExcel97AutomationProvider::SetCellFont(int32_t Row1, int32_t Column1, int32_t Row2, int32_t Column2,
                                             const QFont& Font) {
    // This provider carries the font's underlining over; the older one passes false and leaves
    // underlining untouched.
    SetFont(Row1, Column1, Row2, Column2, Font, true);
}

// ---- the older provider

void TExcel95AutomationProvider::NewWorkbook(const QString& SheetName) {
    if (!FConnected) throw EWorkbookError(QStringLiteral("The spreadsheet provider is not connected"));
    FWorkbook = std::make_unique<TWorkbook>();
    FSheet = FWorkbook->AddSheet(SheetName);
}

QString TExcel95AutomationProvider::GetCellText(int32_t Row, int32_t Column) {
    return Sheet().Text(Row, Column);
}

void TExcel95AutomationProvider::SetCellText(int32_t Row, int32_t Column, const QString& Text) {
    // Written as a value: a text that reads as a number becomes one.
    Sheet().SetValue(Row, Column, Text);
}

void TExcel95AutomationProvider::SetCellValue(int32_t Row, int32_t Column, const QString& Text) {
    Sheet().SetValue(Row, Column, Text);
}

void TExcel95AutomationProvider::SetCellFont(int32_t Row1, int32_t Column1, int32_t Row2, int32_t Column2,
                                             const QFont& Font) {
    SetFont(Row1, Column1, Row2, Column2, Font, false);
}

// ---- the grid export

TExcelExporter_Simple::TExcelExporter_Simple(const TGridExportSource& Grid, const QString& FileName,
                                             const QString& SheetName, int32_t ProviderIndex)
    : FGrid(Grid)
    , FFileName(FileName)
    , FSheetName(SheetName)
    , FProvider(CreateExcelAutomationProvider(ProviderIndex)) {}

void TExcelExporter_Simple::Execute() {
    // Disconnects the provider when a step throws, so that no workbook stays open after a failed
    // export. Its own errors are swallowed, because an exception leaving a destructor during
    // unwinding would end the program.
    struct TEnd {
        TExcelExporter_Simple& E;
        bool Done = false;
        ~TEnd() {
            if (!Done) try {
                    if (E.FProvider) E.FProvider->Disconnect();
                } catch (...) {}
        }
    } end{*this};
    Begin();
    Heading();
    for (const auto& row : FGrid.Rows)
        Row(row);
    AfterRows();
    End();
    // End has already disconnected by now, so the guard has nothing left to do.
    end.Done = true;
}

void TExcelExporter_Simple::Begin() {
    // Each step makes this test: with no provider for the index, the whole export passes without
    // writing a file or raising an error.
    if (!FProvider) return;
    FProvider->Connect();
    FProvider->NewWorkbook(FSheetName);
    FRowsWritten = 0;
}

void TExcelExporter_Simple::Heading() {
    if (!FProvider) return;
    FColumnCount = int32_t(FGrid.Columns.size());
    // Columns beyond the provider's limit are left out of the heading, the rows and the formatting
    // alike. A limit of 0 or less means none is applied.
    if (const int32_t max = FProvider->GetMaxColumnCount(); max > 0)
        FColumnCount = std::min(FColumnCount, max);
    for (int32_t i = 1; i <= FColumnCount; ++i)
        FProvider->SetCellText(1, i, FGrid.Columns[size_t(i - 1)].Caption);
    if (FColumnCount > 0) {
        FProvider->FormatHeaderCells(1, 1, 1, FColumnCount);
        FProvider->SetCellFont(1, 1, 1, FColumnCount, FGrid.HeadingFont);
    }
}

void TExcelExporter_Simple::Row(const std::vector<QVariant>& Values) {
    if (!FProvider) return;
    for (int32_t i = 1; i <= FColumnCount; ++i) {
        // A row with fewer values than columns leaves the remaining cells blank, as do null
        // values.
        const QVariant value = size_t(i - 1) < Values.size() ? Values[size_t(i - 1)] : QVariant();
        if (!value.isValid() || value.isNull()) continue;
        // Fifteen significant digits hide binary rounding: the sum of 0.1 and 0.2 is written as
        // 0.3.
        const QString text = value.typeId() == QMetaType::Double ? QString::number(value.toDouble(), 'g', 15)
                                                                 : value.toString();
        // Right alignment marks a column as numeric, so its text goes through SetCellValue. The
        // heading takes row 1, hence the first data row, with none written yet, is row 2.
        if (FGrid.Columns[size_t(i - 1)].RightAligned)
            FProvider->SetCellValue(FRowsWritten + 2, i, text);
        else
            FProvider->SetCellText(FRowsWritten + 2, i, text);
    }
    // Counted even when all its cells were blank, which keeps later rows in their places.
    ++FRowsWritten;
}

void TExcelExporter_Simple::AfterRows() {
    if (!FProvider || FColumnCount <= 0) return;
    FProvider->DrawCellBorders(1, 1, FRowsWritten + 1, FColumnCount);
    FProvider->SetCellFont(2, 1, FRowsWritten + 1, FColumnCount, FGrid.Font);
    for (int32_t i = 1; i <= FColumnCount; ++i) {
        // Turns the grid's pixels into points, 72 to the inch: 192 pixels at 96 per inch make 144
        // points.
        const double target = FGrid.Columns[size_t(i - 1)].Width / FGrid.PixelsPerInch * 72;
        try {
            const double width = FProvider->GetColumnWidth(i);
            const double points = FProvider->GetColumnWidthInPoints(i);
            // Scales the width by the ratio of points. Width 8.43 measures 48 points, so a target
            // of 96 gives 16.86. That measures 92.25, as the fixed padding does not grow along,
            // and the loop below adds 0.25 three times to reach 96 at 17.61.
            if (points > 0) FProvider->SetColumnWidth(i, width / points * target);
        } catch (const Exception&) {
            // A column that cannot be measured or set is skipped, and the export goes on with the
            // next.
            continue;
        }
        try {
            // Bounded: a width the provider refuses ends the widening.
            for (int guard = 0; target > FProvider->GetColumnWidthInPoints(i) && guard < 1024; ++guard)
                FProvider->SetColumnWidth(i, FProvider->GetColumnWidth(i) + 0.25);
        } catch (const Exception&) {}
    }
}

void TExcelExporter_Simple::End() {
    if (!FProvider) return;
    // Saving comes first, since disconnecting drops the workbook. If saving throws, the guard in
    // Execute disconnects instead.
    FProvider->SaveCopyAs(FFileName);
    FProvider->Disconnect();
}

void ExportGridToExcel(const TGridExportSource& Grid, const QString& FileName, const QString& SheetName,
                       TUsedRowsColumnsList& UsedRanges, int32_t ProviderIndex) {
    // Leaves exactly one default range before the export starts, so a caller's earlier ranges are
    // gone even if the export throws.
    UsedRanges.assign(1, TUsedRowsColumns());
    TExcelExporter_Simple(Grid, FileName, SheetName, ProviderIndex).Execute();
    // The heading row and every row under it, so that fitting reaches the last one.
    UsedRanges[0] = {1, Grid.TopLevelRowCount + 1, 1, int32_t(Grid.Columns.size()), true};
}

} // namespace atlasdesk
