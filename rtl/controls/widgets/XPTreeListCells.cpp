#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/controls/widgets/XPTreeListDetail.h"

#include <algorithm>
#include <optional>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QFile>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLocale>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTimer>

#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/base/XPPaintHelpers.h"
#include "rtl/files/Rt_FileUtil.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/idl/HostServiceInterfaces.h"
#include "rtl/util/RT_Colors.h"
#include "rtl/util/RT_Numbers.h"
#include "rtl/util/Rt_Param.h"

namespace {

// Position of a row in tree order: the row indexes from the top down.
std::vector<int> TreePosition(const TdxTreeListNode* Node) {
    std::vector<int> path;
    for (const QStandardItem* item = Node; item; item = item->parent())
        path.insert(path.begin(), item->row());
    return path;
}

} // namespace

// --- the cell selection ----------------------------------------------------------------

int TXPTreeList::SelectedColumnCount() const {
    return ColFirst < 0 || ColLast < 0 ? 0 : ColLast - ColFirst + 1;
}

TXPTreeListColumn* TXPTreeList::SelectedColumns(int Index) const {
    const int position = ColFirst + Index;
    if (Index < 0 || position > ColLast) return nullptr;
    return VisibleColumns(position);
}

std::vector<TdxTreeListNode*> TXPTreeList::SortedSelection() const {
    std::vector<std::pair<std::vector<int>, TdxTreeListNode*>> keyed;
    for (TdxTreeListNode* node : SelectedNodes())
        keyed.emplace_back(TreePosition(node), node);
    std::sort(keyed.begin(), keyed.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
    std::vector<TdxTreeListNode*> nodes;
    for (auto& entry : keyed)
        nodes.push_back(entry.second);
    return nodes;
}

const std::vector<TdxTreeListNode*>& TXPTreeList::GetSortedSelection() {
    FRowList = SortedSelection();
    return FRowList;
}

QString TXPTreeList::GetSelectedCellText(int ColIndex, int RowIndex) {
    const std::vector<TdxTreeListNode*> rows = SortedSelection();
    TXPTreeListColumn* column = SelectedColumns(ColIndex);
    if (ColIndex >= SelectedColumnCount() || RowIndex < 0 || RowIndex >= static_cast<int>(rows.size()) ||
        !column)
        return QString();
    return CellValue(rows[static_cast<size_t>(RowIndex)], column);
}

void TXPTreeList::SetSelectedCellText(int ColIndex, int RowIndex, const QString& Text) {
    const std::vector<TdxTreeListNode*> rows = SortedSelection();
    TXPTreeListColumn* column = SelectedColumns(ColIndex);
    if (ColIndex >= SelectedColumnCount() || RowIndex < 0 || RowIndex >= static_cast<int>(rows.size()) ||
        !column)
        return;
    WriteCell(rows[static_cast<size_t>(RowIndex)], column, Text);
}

QString TXPTreeList::GetCellText(int ColumnIndex, int RowIndex) const {
    return Values(TopNodes(RowIndex), ColumnIndex);
}

void TXPTreeList::SetCellText(int ColumnIndex, int RowIndex, const QString& Text) {
    if (TopNodes(RowIndex) && Columns(ColumnIndex)) SetValues(TopNodes(RowIndex), ColumnIndex, Text);
}

QString TXPTreeList::CellValue(TdxTreeListNode* Node, TXPTreeListColumn* Column) {
    return Values(Node, Column->Index());
}

void TXPTreeList::WriteCell(TdxTreeListNode* Node, TXPTreeListColumn* Column, const QString& Text) {
    SetValues(Node, Column->Index(), Text);
}

bool TXPTreeList::InTextSelection(const TdxTreeListNode* Node, int ColPos) const {
    int firstCol = ColFirst, firstRow = RowFirst, lastCol = ColLast, lastRow = RowLast;
    if (lastRow < firstRow || (lastRow == firstRow && lastCol < firstCol)) {
        std::swap(firstCol, lastCol);
        std::swap(firstRow, lastRow);
    }
    const int row = RowIndex(Node);
    return (row > firstRow || (row == firstRow && ColPos >= firstCol)) &&
           (row < lastRow || (row == lastRow && ColPos <= lastCol));
}

bool TXPTreeList::ColumnInSelection(const TXPTreeListColumn* Column) const {
    const int position = VisibleColumnPosition(Column);
    return Column && position >= 0 && position >= ColFirst && position <= ColLast;
}

bool TXPTreeList::CanChangeCell(TXPTreeListColumn* Column, TdxTreeListNode* Node) {
    if (ReadOnly || !Column || Column->ReadOnly || !FOptions.Contains(aoEditing) || IsGroupNode(Node))
        return false;
    bool allow = true;
    if (OnCanChangeCellContents)
        OnCanChangeCellContents(this, Node, Column, allow);
    else if (OnEditing)
        OnEditing(this, Node, allow);
    return allow;
}

bool TXPTreeList::CanChangeCell(int ColumnIndex, int RowIndex) {
    return CanChangeCell(Columns(ColumnIndex), TopNodes(RowIndex));
}

bool TXPTreeList::HasCellSelection() const {
    return SelectedCount() * SelectedColumnCount() > 0;
}

bool TXPTreeList::GetClipboardSize(int& Rows, int& Cols) const {
    Rows = 0;
    Cols = 0;
    const QString text = QApplication::clipboard()->text();
    if (text.isEmpty()) return false;
    const QStringList lines = SplitClipboardLines(text);
    Rows = static_cast<int>(lines.size());
    for (const QString& line : lines)
        Cols = std::max(Cols, static_cast<int>(SplitTabbedLine(line).size()));
    return Rows > 0 && Cols > 0;
}

bool TXPTreeList::CanPaste() const {
    int rows = 0, cols = 0;
    return GetClipboardSize(rows, cols) && HasCellSelection();
}

bool TXPTreeList::ConfirmReplace() {
    return ConfirmNoYes(QStringLiteral("Do you want to replace the contents of the destination cells"));
}

int TXPTreeList::CountNonEmptySelectedCells() {
    int count = 0;
    const std::vector<TdxTreeListNode*> rows = SortedSelection();
    for (TdxTreeListNode* node : rows)
        for (int j = 0; j < SelectedColumnCount(); ++j)
            if (TXPTreeListColumn* column = SelectedColumns(j); column && !CellValue(node, column).isEmpty())
                ++count;
    return count;
}

int TXPTreeList::CountNonEmptyDestinationCells() {
    int rows = 0, cols = 0;
    GetClipboardSize(rows, cols);
    const std::vector<TdxTreeListNode*> selected = SelectedNodes();
    const int startRow = RowIndex(selected.empty() ? FocusedNode() : selected.front());
    const int startPos = ColFirst >= 0 ? ColFirst : VisibleColumnPosition(FocusedColumn());
    int count = 0;
    for (int r = 0; r < rows; ++r) {
        TdxTreeListNode* node = TopNodes(startRow + r);
        if (!node) continue;
        for (int c = 0; c < cols; ++c)
            if (TXPTreeListColumn* column = VisibleColumns(startPos + c);
                column && !CellValue(node, column).isEmpty())
                ++count;
    }
    return count;
}

QImage TXPTreeList::RenderSelection(const std::vector<TdxTreeListNode*>& Rows) const {
    const int rowHeight = std::max(fontMetrics().height() + 4, 1);
    std::vector<TXPTreeListColumn*> columns;
    int width = 0;
    for (int j = 0; j < SelectedColumnCount(); ++j)
        if (TXPTreeListColumn* column = SelectedColumns(j)) {
            columns.push_back(column);
            width += column->Width();
        }
    if (columns.empty() || Rows.empty()) return QImage();
    QImage picture(width, rowHeight * static_cast<int>(Rows.size()), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter canvas(&picture);
    canvas.setFont(font());
    int y = 0;
    for (TdxTreeListNode* node : Rows) {
        int x = 0;
        for (TXPTreeListColumn* column : columns) {
            const QRect cell(x, y, column->Width(), rowHeight);
            DrawXPDXCellText(canvas, cell, Values(node, column->Index()), column->PasswordChar,
                             column->Alignment, Qt::black);
            canvas.setPen(XPQColor(clBtnFace));
            canvas.drawRect(cell.adjusted(0, 0, -1, -1));
            x += column->Width();
        }
        y += rowHeight;
    }
    return picture;
}

bool TXPTreeList::CopyToClipboard() {
    const std::vector<TdxTreeListNode*> rows = SortedSelection();
    if (rows.empty()) return false;
    QString text;
    const int count = SelectedColumnCount();
    for (TdxTreeListNode* node : rows) {
        if (ChildCount(node) > 0) {
            text += Values(node, 0) + u'\t';
        } else {
            for (int j = 0; j < count; ++j) {
                TXPTreeListColumn* column = SelectedColumns(j);
                if (!column || !column->Visible()) continue;
                text += CellValue(node, column);
                if (j != count - 1) text += u'\t';
            }
        }
        text += QStringLiteral("\r\n");
    }
    auto* mime = new QMimeData;
    mime->setText(text);
    FRenderingPicture = true;
    const QImage picture = RenderSelection(rows);
    FRenderingPicture = false;
    if (!picture.isNull()) mime->setImageData(picture);
    QApplication::clipboard()->setMimeData(mime);
    return !QApplication::clipboard()->text().isEmpty();
}

bool TXPTreeList::CutToClipboard(bool Ask) {
    CopyToClipboard();
    return ClearSelectedCells(Ask);
}

bool TXPTreeList::ClearSelectedCells(bool Ask) {
    if (Ask && CountNonEmptySelectedCells() > 0 && !ConfirmReplace()) return false;
    TSortUpdateBracket sortUpdate(this);
    const std::vector<TdxTreeListNode*> rows = SortedSelection();
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        for (int j = 0; j < SelectedColumnCount(); ++j)
            if (CanChangeCell(SelectedColumns(j), rows[static_cast<size_t>(r)]))
                SetSelectedCellText(j, r, QString());
    return true;
}

bool TXPTreeList::PasteFromClipboard(bool Ask) {
    const QString text = QApplication::clipboard()->text();
    if (text.isEmpty() || TopCount() == 0) return false;
    if (Ask && CountNonEmptyDestinationCells() > 0 && !ConfirmReplace()) return false;

    TSortUpdateBracket sortUpdate(this);
    TUpdateBracket update(this);
    const QStringList lines = SplitClipboardLines(text);
    const std::vector<TdxTreeListNode*> sorted = SortedSelection();
    const int selRows = static_cast<int>(sorted.size());
    const int selCols = SelectedColumnCount();
    const int startPos = ColFirst >= 0 ? ColFirst : VisibleColumnPosition(FocusedColumn());
    int rows = 0, cols = 0;
    int colRepeat = 0;
    if (GetClipboardSize(rows, cols)) {
        // A selection that is a whole multiple of the block in both directions is filled with
        // copies of it; any other receives the block once, from its top-left cell.
        const bool tiles = selRows % rows == 0 && selCols % cols == 0;
        const int rowRepeat = tiles ? selRows / rows : 1;
        colRepeat = tiles ? selCols / cols : 1;
        TdxTreeListNode* focused = FocusedNode();
        TdxTreeListNode* parent = NodeParent(focused);
        ClearSelection();
        int target = -1;
        for (int r = 0; r < rowRepeat; ++r)
            for (int i = 0; i < rows; ++i) {
                const int k = r * rows + i;
                target = k < selRows ? RowIndex(sorted[static_cast<size_t>(k)]) : target + 1;
                TdxTreeListNode* node = parent ? Child(parent, target) : TopNodes(target);
                if (!node) continue;
                SetSelected(node, true);
                const QStringList fields = SplitTabbedLine(lines[i]);
                for (int c = 0; c < colRepeat; ++c)
                    WriteFieldsToNode(node, fields, startPos + c * cols);
            }
    }
    ColFirst = startPos;
    ColLast = startPos + cols * colRepeat - 1;
    AnchorCol = startPos;
    viewport()->update();
    return true;
}

void TXPTreeList::WriteFieldsToNode(TdxTreeListNode* Node, const QStringList& Fields, int StartPos) {
    if (OnUpdateNodeFromColumnStrings) {
        OnUpdateNodeFromColumnStrings(this, Node, Fields, StartPos);
        return;
    }
    for (int i = 0; i < Fields.size(); ++i) {
        TXPTreeListColumn* column = VisibleColumns(StartPos + i);
        if (!column || !CanChangeCell(column, Node)) continue;
        if (OnWriteCellData)
            OnWriteCellData(this, Node, column, Fields[i]);
        else
            WriteCell(Node, column, Fields[i]);
    }
}

void TXPTreeList::OpenEditor(bool EditAll) {
    FEditAll = EditAll;
    edit(currentIndex());
}

void TXPTreeList::EditSelectedCells() {
    if (SelectedCount() > 0 && FocusedColumn() && FocusedNode() &&
        CanChangeCell(FocusedColumn(), FocusedNode()))
        OpenEditor(true);
}

void TXPTreeList::EditFocusedCell() {
    if (FocusedColumn() && FocusedNode() && CanChangeCell(FocusedColumn(), FocusedNode())) OpenEditor(false);
}

void TXPTreeList::EditStarted(TdxTreeListNode* Node) {
    TXPTreeListColumn* column = FocusedColumn();
    FEditTextBefore = column ? Values(Node, column->Index()) : QString();
}

void TXPTreeList::EditEnded(TdxTreeListNode* Node, TXPTreeListColumn* Column, const QString& Text,
                            bool Changed) {
    if (!Node || !Column) return;
    {
        TSortUpdateBracket sortUpdate(this);
        WriteCell(Node, Column, Text);
        if (FEditAll && Changed) {
            const std::vector<TdxTreeListNode*> rows = SortedSelection();
            for (int r = 0; r < static_cast<int>(rows.size()); ++r)
                for (int j = 0; j < SelectedColumnCount(); ++j)
                    if (CanChangeCell(SelectedColumns(j), rows[static_cast<size_t>(r)]))
                        SetSelectedCellText(j, r, Text);
        }
    }
    FEditAll = false;
    const QString after = Values(Node, Column->Index());
    if (after != FEditTextBefore && OnEditedAndChanged) OnEditedAndChanged(this, Node);
    FEditTextBefore.clear();
    if (OnEdited) OnEdited(this, Node, Column);
}

void TXPTreeList::ResetColumnSelection() {
    const int position = VisibleColumnPosition(FocusedColumn());
    ColFirst = ColLast = position < 0 ? 0 : position;
    QTreeView::selectAll();
}

void TXPTreeList::selectAll() {
    QTreeView::selectAll();
    ColFirst = 0;
    ColLast = VisibleColumnCount() - 1;
    AnchorCol = 0;
    viewport()->update();
}

void TXPTreeList::BeginSortUpdate() {
    if (FSortUpdateDepth++ == 0) {
        BeginUpdate();
        FSortRefreshWasOn = FOptions.Contains(aoAutoSortRefresh);
        FOptions.Exclude(aoAutoSortRefresh);
    }
}

void TXPTreeList::EndSortUpdate() {
    if (FSortUpdateDepth == 0 || --FSortUpdateDepth > 0) return;
    if (FSortRefreshWasOn) {
        FOptions.Include(aoAutoSortRefresh);
        if (!FSortedColumns.empty()) FSortPending = true;
    }
    EndUpdate();
}

void TXPTreeList::CopySelectedToClipboard(bool SelectedOnly) {
    if (SelectedOnly) {
        CopyToClipboard();
        return;
    }
    QStringList lines;
    ForEachNode(this, nullptr, [&](TdxTreeListNode* Node) {
        QStringList cells;
        for (int p = 0; p < VisibleColumnCount(); ++p)
            cells << Values(Node, VisibleColumns(p)->Index());
        lines << cells.join(u'\t');
        return true;
    });
    QApplication::clipboard()->setText(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

bool TXPTreeList::SaveToTextFile(const QString& FileName, bool SelectionOnly) const {
    std::vector<TdxTreeListNode*> rows;
    if (SelectionOnly && SelectedCount() > 0)
        rows = SortedSelection();
    else
        ForEachNode(this, nullptr, [&](TdxTreeListNode* Node) {
            rows.push_back(Node);
            return true;
        });
    QByteArray text;
    for (TdxTreeListNode* node : rows) {
        QStringList cells;
        for (int p = 0; p < VisibleColumnCount(); ++p) {
            const TXPTreeListColumn* column = VisibleColumns(p);
            cells << CellDisplayText(Values(node, column->Index()), column->PasswordChar);
        }
        text += cells.join(u'\t').toUtf8() + "\r\n";
    }
    QFile file(FileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

void TXPTreeList::SaveToFile(bool SelectionOnly) {
    const QString fileName = RunSaveFileDialog(
        QStringLiteral("Save Grid Contents To File"),
        QStringLiteral("Message list files (*.txt)|*.TXT|All files (*.*)|*.*|"), QStringLiteral("txt"),
        QStringLiteral("GridContents.Txt"), SpecialFolder_MyDocuments());
    if (fileName.isEmpty()) return;
    if (!SaveToTextFile(fileName, SelectionOnly))
        ShowError(QStringLiteral("Cannot write the file %1").arg(fileName));
}
