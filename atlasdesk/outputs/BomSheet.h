// A spreadsheet's active sheet as the BOM readers and BOM printing see it: the cell texts of
// an ".xls" workbook (read with FreeXL) or of an ".xlsx" one (the workbook layer), the used range, the cells'
// widths and heights in points (widths from the column's texts, heights from the font) and a picture of the
// used range drawn from those cells.
#pragma once

#include <QPicture>
#include <QString>

#include <cstdint>
#include <vector>

namespace atlasdesk {

// Thousandths of an inch for a length in points.
double PointsToMils(double Points);

class TBomSheet {
public:
    // Reads an ".xls" workbook's first sheet or an ".xlsx" workbook's active one; false (with
    // Problem set) when it cannot be read.
    bool Load(const QString& FileName);
    // Cells taken as given, row by row (for a sheet made in memory).
    void SetCells(std::vector<std::vector<QString>> Rows);
    const QString& Problem() const { return FProblem; }

    // The last row and column holding a value (1-based; 0 when the sheet is empty).
    int32_t LastRow() const { return FLastRow; }
    int32_t LastColumn() const { return FLastColumn; }
    // 1-based; empty outside the used range.
    QString Cell(int32_t Row, int32_t Column) const;
    double ColumnWidthPoints(int32_t Column) const;
    double RowHeightPoints(int32_t Row) const;
    // The cells (1, 1) to (Rows, Columns) drawn at 96 picture units to the inch.
    QPicture Picture(int32_t Rows, int32_t Columns) const;
    static constexpr double cPictureUnitsPerPoint = 96.0 / 72.0;

private:
    bool LoadWorkbook(const QString& FileName);
    void Measure();
    std::vector<std::vector<QString>> FCells; // [row - 1][column - 1]
    std::vector<double> FColumnWidths;
    double FRowHeight = 0;
    int32_t FLastRow = 0;
    int32_t FLastColumn = 0;
    QString FProblem;
};

} // namespace atlasdesk
