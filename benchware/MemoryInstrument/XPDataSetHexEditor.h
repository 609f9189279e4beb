// The grid of the memory editors over a hex editor data set: the address column, the cell
// columns and the character column "Data". The cell columns show the cells of a row in
// memory order for Big Endian and reversed inside each element for Little Endian; the
// column captions are the cells' offsets in the row.
//
// Besides the view's own current cell the grid keeps a selection of its own, as cell
// indexes: a run of cells from one cell to another, or (Alt held) a rectangle of rows and
// columns. The editor commands read it as ranges of cells through a TSelectionIterator.
// Marked cells (breakpoints) are painted red.
//
// Terms: a grid column is a visual column (0 address, 1 .. CellsPerRow cells, then
// "Data"); a row address is the cell index of the row's first cell.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QStyledItemDelegate>
#include <QTableView>

#include "rtl/deviceforms/XPHexEditorDataSet.h"

class QTimer;

namespace benchware {

class TSelectionIterator {
public:
    void Add(uint32_t First, uint32_t Last) {
        FStarts.push_back(First);
        FEnds.push_back(Last);
    }
    bool HasNext() const { return FPosition + 1 < int32_t(FStarts.size()); }
    void Next(uint32_t& First, uint32_t& Last) {
        ++FPosition;
        First = FStarts[size_t(FPosition)];
        Last = FEnds[size_t(FPosition)];
    }
    int32_t Count() const { return int32_t(FStarts.size()); }

private:
    std::vector<uint32_t> FStarts;
    std::vector<uint32_t> FEnds;
    int32_t FPosition = -1;
};

class TXPDataSetHexEditor;

// Paints the cells in the grid's colours and edits them with a hexadecimal line edit whose
// caret runs on from cell to cell.
class THexCellDelegate : public QStyledItemDelegate {
public:
    explicit THexCellDelegate(TXPDataSetHexEditor& Grid);
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override;
    QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option,
                          const QModelIndex& Index) const override;
    void setEditorData(QWidget* Editor, const QModelIndex& Index) const override;

protected:
    bool eventFilter(QObject* Object, QEvent* Event) override;

private:
    TXPDataSetHexEditor& FGrid;
};

class TXPDataSetHexEditor : public QTableView {
public:
    static constexpr int32_t cAddressWidth = 80;
    static constexpr int32_t cNoDataSetCellsPerRow = 16;

    explicit TXPDataSetHexEditor(QWidget* Owner = nullptr);
    ~TXPDataSetHexEditor() override;

    // Binds the data set (not owned; nil unbinds), sizes the columns and arranges them.
    void SetDataSet(THexEditorDataSet* DataSet);
    THexEditorDataSet* GetHexDataSet() const { return FDataSet; }

    // ---- Selection ----
    uint32_t SelectionAnchorRow = 0;
    uint32_t SelectionEndRow = 0;
    int32_t SelectionAnchorColumn = -1;
    int32_t SelectionEndColumn = -1;
    bool Selecting = false;
    bool BlockSelection = false;
    bool MouseSelecting = false;
    bool ExtendingSelection = false;

    void AutoScrollStep();
    void StopAutoScroll();
    bool AutoScrolling() const;
    int32_t AutoScrollInterval() const;
    uint32_t GetCellsPerRow() const;
    void selectAll() override;
    void ExtendSelectionTo(int32_t X, int32_t Y);
    bool IsBlockSelection() const;
    uint32_t GetCurrentCell() const;
    uint32_t GetSelectionStart() const;
    uint32_t GetSelectionEnd() const;
    void SelectCells(uint32_t FirstCell, uint32_t LastCell);
    std::unique_ptr<TSelectionIterator> CreateSelectionIterator() const;
    bool IsCellSelected(int32_t Row, int32_t Column) const;

    // ---- Cells and columns ----
    uint32_t GetCellIndex(int32_t Column, int32_t Row) const;
    uint32_t GetCellOffset(int32_t Column) const;
    int32_t GetFirstCellColumn() const { return 1; }
    int32_t GetLastCellColumn() const { return int32_t(GetCellsPerRow()); }
    int32_t GetDataColumn() const { return GetLastCellColumn() + 1; }
    // The grid column that shows the cell offset (the inverse of GetCellOffset).
    int32_t GetColumnOfOffset(uint32_t Offset) const;
    // The model index of a grid cell.
    QModelIndex GridIndex(int32_t Row, int32_t Column) const;
    int32_t FocusedColumn() const;
    // The cell index of a row's first cell; 0 for no row.
    uint32_t GetRowAddress(int32_t Row) const;
    void GoToAddress(uint32_t Address);
    void RefreshCells(bool Reread);
    void ArrangeColumns();

    // ---- Marks ----
    void MarkCell(uint32_t Cell);
    void UnmarkCell(uint32_t Cell);
    bool IsCellMarked(uint32_t Cell) const { return FMarks.Get(Cell); }
    void ClearMarks();
    void ClearChanged();

    // Colours of a grid cell as drawn: text and background.
    void CellColors(int32_t Row, int32_t Column, QColor& Text, QColor& Background) const;
    // Moves the focus to a cell column of a row, scrolling it into view.
    void FocusCell(int32_t Row, int32_t Column);
    // After the typed digits filled a cell: the next cell column, or the first of the
    // next row. False at the end of the grid.
    bool FocusNextCell();
    bool FocusPriorCell();

    // Fired after a mouse selection ended with a selection.
    std::function<void()> OnSelectionMouseUp;

protected:
    void currentChanged(const QModelIndex& Current, const QModelIndex& Previous) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    void FocusedColumnChanged(int32_t Column, int32_t Previous);
    void FocusedRowChanged(int32_t Row, int32_t Previous);
    bool CellColumn(int32_t Column) const {
        return Column >= GetFirstCellColumn() && Column <= GetLastCellColumn();
    }

    THexEditorDataSet* FDataSet = nullptr;
    THexCellDelegate* FDelegate;
    QTimer* FScrollTimer;
    TInt2BoolHash FMarks;
    // The keys held at the last focus change.
    Qt::KeyboardModifiers FModifiers;
    int FLastKey = 0;
};

} // namespace benchware
