// The spreadsheet preview: the template language applied to an export data file without a
// spreadsheet program, on the workbook layer. The window hosts the filled workbook in a
// table view and the data rows in a second one; it is never shown.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QWidget>

#include "atlasdesk/bom/ExportToExcel.h"
#include "atlasdesk/bom/Workbook.h"

class QTableView;
class QStandardItemModel;

namespace atlasdesk {

class TWorkbookSheetModel;

class TSpreadSheetPreview : public QWidget {
public:
    TSpreadSheetPreview(const QString& TemplateFile, const QString& DataFile, bool OpenExported,
                        const QString& OutputFile, QWidget* Parent = nullptr);
    ~TSpreadSheetPreview() override;
    // Loads and fills the template; false (after the error box) when it cannot be loaded.
    bool LoadAndFill();
    // Saves the filled workbook, then opens it when asked; false after an error box.
    bool SaveAndOpen();
    TWorkbook* Workbook() const { return FBook.get(); }

private:
    void FillReportFields(TWorkbookSheet& Sheet);
    void FillColumns(TWorkbookSheet& Sheet);
    void MarkColumnsLeft(TWorkbookSheet& Sheet);
    QString FTemplateFile, FDataFile, FOutputFile;
    bool FOpenExported = false;
    std::unique_ptr<TWorkbook> FBook;
    TParams FParams;
    QTableView* FMainGrid = nullptr;
    QTableView* FDataGrid = nullptr;
    TWorkbookSheetModel* FSheetModel = nullptr;
    QStandardItemModel* FDataModel = nullptr;
};

// The filled template saved as OutputFile; with OpenExported also opened, the result then
// whether that succeeded.
bool RunSpreadsheetPreview(const QString& TemplateFile, const QString& DataFile, bool OpenExported,
                           const QString& OutputFile);

// How exported files are opened ("Open" of the shell); tests replace it. Returns the
// previous one.
using TBomShellOpen = std::function<bool(const QString& FileName)>;
TBomShellOpen SetBomShellOpen(TBomShellOpen Open);
bool BomShellOpen(const QString& FileName);

} // namespace atlasdesk
