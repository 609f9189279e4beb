// The spreadsheet operations the bill-of-materials exports stand on, behind one abstract
// provider, with the two providers that differ as the two generations of the spreadsheet
// program did (sheet names cut to 31 characters, the column limit, text written with a
// leading apostrophe); both work on the workbook layer, so a "running spreadsheet program"
// is a workbook in memory from Connect to Disconnect. A registry maps provider indexes to
// providers, and the plain grid export writes a grid into a new workbook.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include <QFont>
#include <QString>
#include <QVariant>

#include "atlasdesk/bom/Workbook.h"

namespace atlasdesk {

struct TUsedRowsColumns {
    int32_t FirstRow = 1, LastRow = 1, FirstColumn = 1, LastColumn = 1;
    bool HasData = false;
    bool operator==(const TUsedRowsColumns&) const = default;
};
using TUsedRowsColumnsList = std::vector<TUsedRowsColumns>;

class TAbstractExcelAutomationProvider {
public:
    virtual ~TAbstractExcelAutomationProvider() = default;
    virtual void Connect() = 0;
    virtual void Disconnect() = 0;
    virtual void NewWorkbook(const QString& SheetName) = 0;
    virtual void OpenTemplate(const QString& FileName, bool& StructureProtected, bool& WindowsProtected) = 0;
    virtual void SaveCopyAs(const QString& FileName) = 0;
    virtual int32_t GetSheetCount() = 0;
    virtual void SelectSheet(int32_t Index) = 0;
    virtual QString GetSheetName() = 0;
    virtual int32_t GetMaxColumnCount() = 0;
    virtual QString GetCellText(int32_t Row, int32_t Column) = 0;
    virtual void SetCellText(int32_t Row, int32_t Column, const QString& Text) = 0;
    virtual void SetCellValue(int32_t Row, int32_t Column, const QString& Text) = 0;
    virtual void FormatHeaderCells(int32_t Row1, int32_t Column1, int32_t Row2, int32_t Column2) = 0;
    virtual void DrawCellBorders(int32_t Row1, int32_t Column1, int32_t Row2, int32_t Column2) = 0;
    virtual void SetCellFont(int32_t Row1, int32_t Column1, int32_t Row2, int32_t Column2,
                             const QFont& Font) = 0;
    virtual double GetColumnWidthInPoints(int32_t Column) = 0;
    virtual double GetColumnWidth(int32_t Column) = 0;
    virtual void SetColumnWidth(int32_t Column, double Width) = 0;
    virtual int32_t GetLastColumn() = 0;
    virtual int32_t GetLastRow() = 0;
    virtual void InsertRow(int32_t Row) = 0;
    virtual void CopyRow(int32_t SourceRow, int32_t DestinationRow) = 0;
};

// What the two providers share: the workbook in memory and its current sheet. Failures
// raise EWorkbookError, as the spreadsheet program's automation failures would.
class TWorkbookAutomationProvider : public TAbstractExcelAutomationProvider {
public:
    void Connect() override;
    void Disconnect() override;
    void OpenTemplate(const QString& FileName, bool& StructureProtected, bool& WindowsProtected) override;
    void SaveCopyAs(const QString& FileName) override;
    int32_t GetSheetCount() override;
    void SelectSheet(int32_t Index) override;
    QString GetSheetName() override;
    void FormatHeaderCells(int32_t Row1, int32_t Column1, int32_t Row2, int32_t Column2) override;
    void DrawCellBorders(int32_t Row1, int32_t Column1, int32_t Row2, int32_t Column2) override;
    double GetColumnWidthInPoints(int32_t Column) override;
    double GetColumnWidth(int32_t Column) override;
    void SetColumnWidth(int32_t Column, double Width) override;
    int32_t GetLastColumn() override;
    int32_t GetLastRow() override;
    void InsertRow(int32_t Row) override;
    void CopyRow(int32_t SourceRow, int32_t DestinationRow) override;
    // The workbook while connected; nil otherwise.
    TWorkbook* Workbook() const { return FWorkbook.get(); }

protected:
    TWorkbookSheet& Sheet();
    TWorkbook& Book();
    // Applies Change to the style of every cell of the range, creating the cells.
    void ChangeStyles(int32_t Row1, int32_t Column1, int32_t Row2, int32_t Column2,
                      const std::function<void(TWorkbookStyle&)>& Change);
    void SetFont(int32_t Row1, int32_t Column1, int32_t Row2, int32_t Column2, const QFont& Font,
                 bool Underline);
    bool FConnected = false;
    std::unique_ptr<TWorkbook> FWorkbook;
    TWorkbookSheet* FSheet = nullptr;
};

class TExcel97AutomationProvider : public TWorkbookAutomationProvider {
public:
    void NewWorkbook(const QString& SheetName) override;
    int32_t GetMaxColumnCount() override;
    QString GetCellText(int32_t Row, int32_t Column) override;
    void SetCellText(int32_t Row, int32_t Column, const QString& Text) override;
    void SetCellValue(int32_t Row, int32_t Column, const QString& Text) override;
    void SetCellFont(int32_t Row1, int32_t Column1, int32_t Row2, int32_t Column2,
                     const QFont& Font) override;
};

class TExcel95AutomationProvider : public TWorkbookAutomationProvider {
public:
    void NewWorkbook(const QString& SheetName) override;
    int32_t GetMaxColumnCount() override { return 0; }
    QString GetCellText(int32_t Row, int32_t Column) override;
    void SetCellText(int32_t Row, int32_t Column, const QString& Text) override;
    void SetCellValue(int32_t Row, int32_t Column, const QString& Text) override;
    void SetCellFont(int32_t Row1, int32_t Column1, int32_t Row2, int32_t Column2,
                     const QFont& Font) override;
};

using TExcelAutomationProviderClass = std::function<std::unique_ptr<TAbstractExcelAutomationProvider>()>;
// Indexes 0 to 2; both providers register themselves when the library starts.
void RegisterExcelAutomationProvider(int32_t Index, TExcelAutomationProviderClass Class);
std::unique_ptr<TAbstractExcelAutomationProvider> CreateExcelAutomationProvider(int32_t Index);
// 2 while the newer provider is registered, else 1 for the older one, else 0.
int32_t DetectExcelAutomationProvider();

// The grid as the exports read it: the visible columns in display order and the rows in
// display order (every leaf row); a null value is an invalid variant.
struct TGridExportColumn {
    QString Caption;
    QString TypeName;    // "String", "Integer" or "Float"
    int32_t Width = 100; // pixels
    bool RightAligned = false;
};
struct TGridExportSource {
    std::vector<TGridExportColumn> Columns;
    std::vector<std::vector<QVariant>> Rows;
    int32_t TopLevelRowCount = 0;
    QFont HeadingFont;
    QFont Font;
    // Logical pixels per inch of the screen the widths were measured on.
    double PixelsPerInch = 96;
};

class TExcelExporter_Simple {
public:
    TExcelExporter_Simple(const TGridExportSource& Grid, const QString& FileName, const QString& SheetName,
                          int32_t ProviderIndex);
    // Begin, heading, rows, after the rows, end (end also when a step raised).
    void Execute();

private:
    void Begin();
    void Heading();
    void Row(const std::vector<QVariant>& Values);
    void AfterRows();
    void End();
    const TGridExportSource& FGrid;
    QString FFileName, FSheetName;
    std::unique_ptr<TAbstractExcelAutomationProvider> FProvider;
    int32_t FColumnCount = 0;
    int32_t FRowsWritten = 0;
};

void ExportGridToExcel(const TGridExportSource& Grid, const QString& FileName, const QString& SheetName,
                       TUsedRowsColumnsList& UsedRanges, int32_t ProviderIndex);

} // namespace atlasdesk
