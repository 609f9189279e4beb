/*
 * Fills a workbook template from an export data file and saves the result to the output file,
 * opening it when asked. LoadAndFill reads both files into FBook and FParams, and SaveAndOpen may
 * run only after it succeeded, because it writes that FBook. On each sheet report fields are
 * replaced first, then column fields are expanded downwards, and column cells still left become
 * visible error texts. Failures end in an error box rather than an exception where a step catches
 * them. The two grids show the filled first sheet and the raw data.
 */
#include "atlasdesk/bom/Form_Spread.h"

#include <QAbstractTableModel>
#include <QDesktopServices>
#include <QStandardItemModel>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

#include "atlasdesk/bom/BomPricing.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"

namespace atlasdesk {

// The active sheet of a workbook as a table.
class TWorkbookSheetModel : public QAbstractTableModel {
public:
    explicit TWorkbookSheetModel(QObject* Parent)
        : QAbstractTableModel(Parent) {}
    // The sheet isn't owned and is read live, so it must outlive its use here. The reset makes
    // attached views drop their old row and column counts.
    void SetSheet(const TWorkbookSheet* Sheet) {
        beginResetModel();
        FSheet = Sheet;
        endResetModel();
    }
    int rowCount(const QModelIndex& Parent = QModelIndex()) const override {
        // A table has no child rows, so a valid parent gets 0, as does a model with no sheet.
        return Parent.isValid() || !FSheet ? 0 : FSheet->LastRow();
    }
    int columnCount(const QModelIndex& Parent = QModelIndex()) const override {
        return Parent.isValid() || !FSheet ? 0 : FSheet->LastColumn();
    }
    QVariant data(const QModelIndex& Index, int Role) const override {
        if (!FSheet || Role != Qt::DisplayRole) return QVariant();
        // Model indexes start at 0 and sheet cells at 1: index (0, 0) shows the cell in row 1,
        // column 1.
        return FSheet->Text(Index.row() + 1, Index.column() + 1);
    }

private:
    const TWorkbookSheet* FSheet = nullptr;
};

namespace {

// Holds the replaceable open function in a static local, created on first use, so it is ready
// whatever the order of static initialisation.
TBomShellOpen& ShellOpenSeam() {
    static TBomShellOpen open = [](const QString& FileName) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(FileName));
    };
    return open;
}

// The cells of a sheet column by column, as the preview visits them.
template <typename F> void EachCell(TWorkbookSheet& Sheet, F&& Visit) {
    // The bounds are read once, so rows a visitor adds would not extend the walk. Only text cells
    // are visited, and a visitor returns false to stop early.
    const int32_t lastRow = Sheet.LastRow(), lastColumn = Sheet.LastColumn();
    for (int32_t c = 1; c <= lastColumn; ++c)
        for (int32_t r = 1; r <= lastRow; ++r)
            if (const TWorkbookCell* cell = Sheet.Cell(r, c); cell && cell->Kind == TWorkbookCell::eText)
                if (!Visit(r, c, cell->Text)) return;
}

// One value that doesn't read as a number makes the whole column text: with 100 and R1 both cells
// are written as text. Empty values don't count against it, so a column with no values at all is
// numeric.
bool ColumnIsNumeric(const TParams& Params, int32_t Field) {
    for (const TRow& row : Params.Rows()) {
        const QString value = row.Value(Field);
        double number = 0;
        if (!value.isEmpty() && !ReadWorkbookNumber(value, number)) return false;
    }
    return true;
}

} // namespace

TBomShellOpen SetBomShellOpen(TBomShellOpen Open) {
    // The previous function is handed back so that the caller can restore it later.
    return std::exchange(ShellOpenSeam(), std::move(Open));
}

bool BomShellOpen(const QString& FileName) {
    // An empty function counts as a failed open instead of being called.
    return ShellOpenSeam() && ShellOpenSeam()(FileName);
}

TSpreadSheetPreview::TSpreadSheetPreview(const QString& TemplateFile, const QString& DataFile,
                                         bool OpenExported, const QString& OutputFile, QWidget* Parent)
    : QWidget(Parent)
    , FTemplateFile(TemplateFile)
    , FDataFile(DataFile)
    , FOutputFile(OutputFile)
    , FOpenExported(OpenExported) {
    setObjectName(QStringLiteral("SpreadSheetPreview"));
    setWindowTitle(QStringLiteral("Spreadsheet Preview"));
    auto* layout = new QVBoxLayout(this);
    FMainGrid = new QTableView(this);
    FMainGrid->setObjectName(QStringLiteral("MainGrid"));
    FDataGrid = new QTableView(this);
    FDataGrid->setObjectName(QStringLiteral("DataGrid"));
    layout->addWidget(FMainGrid);
    layout->addWidget(FDataGrid);
    FSheetModel = new TWorkbookSheetModel(this);
    FDataModel = new QStandardItemModel(this);
    FMainGrid->setModel(FSheetModel);
    FDataGrid->setModel(FDataModel);
}

TSpreadSheetPreview::~TSpreadSheetPreview() = default;

bool TSpreadSheetPreview::LoadAndFill() {
    try {
        // The template is only read here; the filling changes the copy in memory.
        FBook = TWorkbook::Load(FTemplateFile);
    } catch (const Exception&) {
        ShowError(QStringLiteral(
                      "Failed to open Excel template \r\r%1\r\r(The template file may be corrupted or in "
                      "unsupported format.)")
                      .arg(FTemplateFile));
        return false;
    }
    const THourGlass busy;
    try {
        FParams = TParams(FDataFile);
    } catch (const Exception& e) {
        ShowError(e.Message());
        return false;
    }
    // Clearing also removes the header labels, so they are set again afterwards.
    FDataModel->clear();
    QStringList captions;
    for (const TColumnField& field : FParams.ColumnFields())
        captions << field.Name;
    FDataModel->setHorizontalHeaderLabels(captions);
    for (const TRow& row : FParams.Rows()) {
        QList<QStandardItem*> items;
        for (int i = 0; i < int(captions.size()); ++i)
            items << new QStandardItem(row.Value(i));
        FDataModel->appendRow(items);
    }
    for (const auto& sheet : FBook->Sheets) {
        FillReportFields(*sheet);
        FillColumns(*sheet);
        // Has to come last, because it takes every column cell that FillColumns didn't replace for
        // an unknown name.
        MarkColumnsLeft(*sheet);
    }
    FBook->ActiveSheet = 0;
    // The model gets a pointer into FBook, after the filling, so the grid shows the finished
    // cells.
    FSheetModel->SetSheet(FBook->Sheets.empty() ? nullptr : FBook->Sheets.front().get());
    return true;
}

void TSpreadSheetPreview::FillReportFields(TWorkbookSheet& Sheet) {
    EachCell(Sheet, [&](int32_t r, int32_t c, const QString& Text) {
        QString name;
        if (!IsReportFieldCell(Text, name)) return true;
        // A field that exists but has an empty value gets the same error text as an unknown one.
        const TReportField* field = FParams.FindReportField(name);
        Sheet.SetText(r, c,
                      field && !field->Value.isEmpty() ? field->Value
                                                       : QStringLiteral("#Field Name Error:") + name);
        return true;
    });
}

void TSpreadSheetPreview::FillColumns(TWorkbookSheet& Sheet) {
    int32_t columnRow = 0, lastRow = 0, lastColumn = 0;
    bool twoRows = false;
    EachCell(Sheet, [&](int32_t r, int32_t c, const QString& Text) {
        // This test looks only at the beginning of the text, in either case, so a plain heading
        // that starts with this word also fixes the row.
        if (!Text.startsWith(QLatin1String("Column"), Qt::CaseInsensitive)) return true;
        // All column cells must share one row, since the data is written below a single columnRow.
        // With cells in row 5, column 2 and row 7, column 3, the walk accepts the first, names
        // both in the message and stops; the sheet's columns then stay unfilled.
        if (columnRow != 0 && r != columnRow) {
            ShowError(QStringLiteral("More than one spreadsheet row has Column Fields\r\r    Cells ") +
                      BomCellName(lastRow, lastColumn) + QStringLiteral(" And ") + BomCellName(r, c));
            twoRows = true;
            return false;
        }
        columnRow = r;
        lastRow = r;
        lastColumn = c;
        return true;
    });
    if (columnRow == 0 || twoRows) return;
    const int32_t n = FParams.RowCount();
    // Rows inserted before the template's third data row take the second one's style; with
    // three rows or fewer nothing is inserted.
    if (n > 3) {
        // With the fields in row 4 and five data rows, two rows are inserted at row 7. The
        // template's rows 5 and 6 stay, 7 and 8 become copies of row 6, and its third data row
        // moves to row 9, where the last record goes. First and last rows thus keep their own
        // look.
        const int32_t usedColumns = Sheet.LastColumn();
        for (int32_t i = 0; i < n - 3; ++i)
            Sheet.InsertRow(columnRow + 3);
        for (int32_t r = columnRow + 3; r <= columnRow + n - 1; ++r)
            for (int32_t c = 1; c <= usedColumns; ++c)
                if (const TWorkbookCell* source = Sheet.Cell(columnRow + 2, c)) Sheet.CellAt(r, c) = *source;
    }
    for (size_t f = 0; f < FParams.ColumnFields().size(); ++f) {
        const TColumnField& field = FParams.ColumnFields()[f];
        try {
            // Repeats until no cell names this field, so a template may place the same field in
            // several columns.
            for (;;) {
                int32_t foundRow = 0, foundColumn = 0;
                EachCell(Sheet, [&](int32_t r, int32_t c, const QString& Text) {
                    QString name;
                    if (IsColumnFieldCell(Text, name) && SameAscii(name, field.Name)) {
                        foundRow = r;
                        foundColumn = c;
                        return false;
                    }
                    return true;
                });
                if (foundRow == 0) break;
                // Replacing the field cell with the plain name leaves the heading and also keeps
                // the next search from finding this cell again.
                Sheet.SetText(foundRow, foundColumn, field.Name);
                const bool numeric = ColumnIsNumeric(FParams, int32_t(f));
                for (int32_t k = 0; k < n; ++k) {
                    const int32_t row = columnRow + 1 + k;
                    const QString value = FParams.Rows()[size_t(k)].Value(int32_t(f));
                    if (numeric) {
                        Sheet.SetValue(row, foundColumn, value);
                        continue;
                    }
                    TWorkbookCell& cell = Sheet.CellAt(row, foundColumn);
                    // Changed as a copy and registered under its own index, because other cells
                    // may share the template's style.
                    TWorkbookStyle style = FBook->Style(cell.Style);
                    style.NumberFormatId = 49; // text
                    style.NumberFormat.clear();
                    style.HorizontalAlignment = QStringLiteral("left");
                    cell.Style = FBook->StyleIndex(style);
                    // The cell is emptied but keeps its style, so text the template had there
                    // doesn't remain under a missing value.
                    if (value.isEmpty())
                        cell.Kind = TWorkbookCell::eEmpty, cell.Text.clear();
                    else
                        Sheet.SetText(row, foundColumn, value);
                }
            }
        } catch (const Exception&) {
            // The remaining fields are skipped, and MarkColumnsLeft then marks their cells.
            ShowError(QStringLiteral("Failed To Update Cells For Field:") + field.Name);
            return;
        }
    }
}

void TSpreadSheetPreview::MarkColumnsLeft(TWorkbookSheet& Sheet) {
    EachCell(Sheet, [&](int32_t r, int32_t c, const QString& Text) {
        QString name;
        // The name is kept in the text, so the user can see which template field found no column
        // in the data.
        if (IsColumnFieldCell(Text, name)) Sheet.SetText(r, c, QStringLiteral("#Column Name Error:") + name);
        return true;
    });
}

bool TSpreadSheetPreview::SaveAndOpen() {
    try {
        // Needs the workbook that a successful LoadAndFill leaves in FBook.
        FBook->Save(FOutputFile);
    } catch (const Exception&) {
        ShowError(QStringLiteral("Failed to export file \r\r") + FOutputFile +
                  QStringLiteral("\r\r(The file may be in use.)"));
        return false;
    }
    if (!FOpenExported) return true;
    if (BomShellOpen(FOutputFile)) return true;
    ShowError(QStringLiteral("Failed to open exported file \r\r") + FOutputFile);
    // False here means only that opening failed; the file has already been saved.
    return false;
}

bool RunSpreadsheetPreview(const QString& TemplateFile, const QString& DataFile, bool OpenExported,
                           const QString& OutputFile) {
    TSpreadSheetPreview preview(TemplateFile, DataFile, OpenExported, OutputFile);
    // The widget is never shown here. The short circuit keeps SaveAndOpen from running after a
    // failed load.
    return preview.LoadAndFill() && preview.SaveAndOpen();
}

} // namespace atlasdesk
