/*
 * Implements a tree grid on QTreeView and QStandardItemModel in which a node is the column 0 item
 * of its row and a column object sits at the same index as its model column. Painting runs from
 * drawRow, which notes the row number, through the delegate to CellColors, which settles the
 * cell's colours. Row selection lives in Qt's selection model, while the cell range lives beside
 * it in ColFirst, ColLast, RowFirst and RowLast, kept in step by currentChanged and by mouse
 * dragging. Sorting passes through ReSort, which waits while an update bracket is open.
 */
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
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTimer>

#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/base/XPPaintHelpers.h"
#include "rtl/controls/edits/XPCombo.h"
#include "rtl/files/Rt_FileUtil.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/idl/HostServiceInterfaces.h"
#include "rtl/util/RT_Colors.h"
#include "rtl/util/RT_Numbers.h"
#include "rtl/util/Rt_Param.h"

namespace {

// Holds a caller's 64-bit value on the node's column 0 item. NodeData gives 0 for a node whose
// value was never set.
constexpr int cNodeDataRole = Qt::UserRole + 1;
constexpr TColor clHotLight = 0xFF00001A;
constexpr TColor cBandColor = 0xE8E8E8;

// A column that takes only "True" and "False" is a check box: its cells show a tick, not the
// word (cut to "Fa..." in a narrow column), and a click turns them over.
bool IsCheckColumn(const TXPTreeListColumn& Column) {
    // The comparison is exact in order and case, so a list of "False", "True" stays an ordinary
    // pick list.
    return Column.PickListOnly &&
           Column.PickList == QStringList{QStringLiteral("True"), QStringLiteral("False")};
}

} // namespace

// Paints cells in the grid's colours and opens the cell editor.
class TXPTreeListDelegate : public QStyledItemDelegate {
public:
    explicit TXPTreeListDelegate(TXPTreeList* List)
        : QStyledItemDelegate(List)
        , FList(List) {}

    // CellColors chooses between four ways to draw: a tick, an empty cell, the platform style, or
    // the grid's own fill and text. FPaintRow must already hold this row's number, which drawRow
    // sees to before the cells are painted.
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override {
        TdxTreeListNode* node = FList->NodeOf(Index);
        TXPTreeListColumn* column = FList->Columns(Index.column());
        if (!node || !column) return;
        const TXPTreeList::TCellColors colors = FList->CellColors(node, column, FList->FPaintRow);
        if (IsCheckColumn(*column) && !colors.Empty) {
            QStyleOptionViewItem option(Option);
            initStyleOption(&option, Index);
            if (colors.PlatformColors) {
                // With its text cleared, the style still draws the background and the selection
                // but not the word under the tick.
                option.text.clear();
                if (colors.Background.isValid()) option.backgroundBrush = colors.Background;
                option.widget->style()->drawControl(QStyle::CE_ItemViewItem, &option, Painter, option.widget);
            } else {
                Painter->fillRect(Option.rect, colors.Background);
            }
            // The box is at most 13 pixels and leaves room in low rows: a row 12 high gives a box
            // of 10, starting 5 pixels before the cell's centre.
            const int size = std::min(13, Option.rect.height() - 2);
            option.rect =
                QRect(Option.rect.center().x() - size / 2, Option.rect.center().y() - size / 2, size, size);
            // The state is rebuilt from the enabled flag and the tick alone, so selection and
            // hover flags don't reach the indicator. Text other than "True", the empty one
            // included, shows as unticked.
            option.state =
                (option.state & QStyle::State_Enabled) |
                (Index.data().toString() == QLatin1String("True") ? QStyle::State_On : QStyle::State_Off);
            option.widget->style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &option, Painter,
                                                  option.widget);
        } else if (colors.Empty) {
            Painter->fillRect(Option.rect,
                              colors.Background.isValid() ? colors.Background : XPQColor(clWindow));
        } else if (colors.PlatformColors) {
            QStyleOptionViewItem option(Option);
            initStyleOption(&option, Index);
            option.text = CellDisplayText(option.text, column->PasswordChar);
            if (colors.Background.isValid()) option.backgroundBrush = colors.Background;
            if (colors.OwnFont) option.palette.setColor(QPalette::Text, colors.Font);
            option.widget->style()->drawControl(QStyle::CE_ItemViewItem, &option, Painter, option.widget);
        } else {
            Painter->fillRect(Option.rect, colors.Background);
            // A row's own font (group rows in bold) is kept; others draw in the grid's.
            const QVariant font = Index.data(Qt::FontRole);
            Painter->save();
            if (font.isValid()) Painter->setFont(font.value<QFont>());
            // A cell's picture goes before its text.
            QRect textRect = Option.rect.adjusted(1, 0, -1, 0);
            const QIcon icon = Index.data(Qt::DecorationRole).value<QIcon>();
            if (!icon.isNull()) {
                const int size = std::min(16, Option.rect.height() - 2);
                // In a row 20 high the picture is 16 pixels, placed 2 below the row's top. The
                // text then starts 20 pixels further right, which leaves a gap of 3 after the
                // picture.
                icon.paint(Painter, QRect(textRect.left() + 1,
                                          Option.rect.top() + (Option.rect.height() - size) / 2, size, size));
                textRect.setLeft(textRect.left() + size + 4);
            }
            DrawXPDXCellText(*Painter, textRect, Index.data().toString(), column->PasswordChar,
                             column->Alignment, colors.Font);
            Painter->restore();
        }
        // The lines come last, over whatever was drawn above, and on the right and bottom edges
        // only, so neighbouring cells don't draw a double line.
        if (FList->ShowGrid()) {
            Painter->save();
            Painter->setPen(XPQColor(clBtnFace));
            Painter->drawLine(Option.rect.topRight(), Option.rect.bottomRight());
            Painter->drawLine(Option.rect.bottomLeft(), Option.rect.bottomRight());
            Painter->restore();
        }
    }

    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        // Room below the text's descent for the grid line, which would paint over an
        // underscore ("IO_CLK" read as "IO CLK").
        QSize size = QStyledItemDelegate::sizeHint(Option, Index);
        if (FList->ShowGrid()) size.rheight() += 2;
        return size;
    }

    // Returning nullptr tells the view to open no editor. setEditorData and setModelData tell the
    // editors apart by a cast to QComboBox and take anything else for a TXPDXEdit, so a further
    // kind of editor needs a branch in both.
    QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& /*Option*/,
                          const QModelIndex& Index) const override {
        TdxTreeListNode* node = FList->NodeOf(Index);
        TXPTreeListColumn* column = FList->Columns(Index.column());
        if (!node || !column || !FList->CanChangeCell(column, node)) return nullptr;
        if (IsCheckColumn(*column)) return nullptr; // a click turns it over (editorEvent)
        if (!column->PickList.isEmpty() || column->PickListOnly) {
            // The library's in-place combo box: a pick list takes only its items.
            auto* box = new TXPDXCombobox(Parent);
            box->SetStyle(column->PickListOnly ? csDropDownList : csDropDown);
            box->setInsertPolicy(QComboBox::NoInsert);
            box->SetItems(column->PickList);
            return box;
        }
        auto* editor = new TXPDXEdit(Parent);
        editor->ChangeCharCase(column->CharCase);
        editor->SetMaxLength(column->MaxLength);
        editor->SetPasswordChar(column->PasswordChar);
        return editor;
    }

    void setEditorData(QWidget* Editor, const QModelIndex& Index) const override {
        if (auto* box = qobject_cast<QComboBox*>(Editor)) {
            // A list that takes only its entries still offers the value the cell holds, so
            // that leaving the editor keeps it.
            if (!box->isEditable() && box->findText(Index.data().toString()) < 0)
                box->insertItem(0, Index.data().toString());
            // On a box that is not editable this picks the entry with that text, so the entry has
            // to exist by now; the insertion above sees to that.
            box->setCurrentText(Index.data().toString());
            // setModelData compares the final choice with this property to decide whether the user
            // changed anything. The edit control uses its Modified flag for the same purpose,
            // which is why the flag is reset after the text is loaded.
            box->setProperty("xpTextBefore", Index.data().toString());
        } else {
            auto* edit = static_cast<TXPDXEdit*>(Editor);
            edit->SetText(Index.data().toString());
            edit->ResetUndo();
            edit->SetModified(false);
        }
        // The view sets the editor's data again when the model changes under it; the text
        // before the edit is the one it opened with.
        if (!Editor->property("xpEditStarted").toBool()) {
            // The flag sits on the editor widget itself, so the next editor starts without it and
            // reports its own start.
            Editor->setProperty("xpEditStarted", true);
            FList->EditStarted(FList->NodeOf(Index));
        }
    }

    // Turns a check cell over when the left button is released on it, without an editor. The
    // release gets here through the view's own mouseReleaseEvent, so a drag that covered several
    // cells, which doesn't pass its release on, leaves the tick alone.
    bool editorEvent(QEvent* Event, QAbstractItemModel* Model, const QStyleOptionViewItem& Option,
                     const QModelIndex& Index) override {
        TdxTreeListNode* node = FList->NodeOf(Index);
        TXPTreeListColumn* column = FList->Columns(Index.column());
        if (node && column && IsCheckColumn(*column) && Event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton &&
            FList->CanChangeCell(column, node)) {
            const bool on = Index.data().toString() == QLatin1String("True");
            // With no editor there is no setEditorData call to announce the start of the edit, so
            // the old text is stored here, before EditEnded runs.
            FList->FEditTextBefore = Index.data().toString();
            FList->EditEnded(node, column, on ? QStringLiteral("False") : QStringLiteral("True"), true);
            return true;
        }
        return QStyledItemDelegate::editorEvent(Event, Model, Option, Index);
    }

    // The model isn't written here: the new text and whether it was changed go to EditEnded, which
    // also receives the result of a click on a check cell.
    void setModelData(QWidget* Editor, QAbstractItemModel* /*Model*/,
                      const QModelIndex& Index) const override {
        if (auto* box = qobject_cast<QComboBox*>(Editor)) {
            FList->EditEnded(FList->NodeOf(Index), FList->Columns(Index.column()), box->currentText(),
                             box->currentText() != box->property("xpTextBefore").toString());
            return;
        }
        auto* edit = static_cast<TXPDXEdit*>(Editor);
        FList->EditEnded(FList->NodeOf(Index), FList->Columns(Index.column()), edit->GetText(),
                         edit->Modified());
    }

private:
    // The list is also the delegate's QObject parent, so the pointer stays good for the delegate's
    // life.
    TXPTreeList* FList;
};

// ---------------------------------------------------------------------------------------

QStringList SplitTabbedLine(const QString& Line) {
    // A tab closes a field, and what follows the last tab counts only if it isn't empty. So "a",
    // tab, tab, "b" gives three fields with an empty one in the middle, "a" and a tab gives one,
    // and an empty line gives none.
    QStringList fields;
    QString field;
    for (QChar c : Line) {
        if (c == u'\t') {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    if (!field.isEmpty()) fields << field;
    return fields;
}

QStringList SplitClipboardLines(const QString& Text) {
    QString text = Text;
    // The pairs must be replaced before the single carriage returns, or each pair would become two
    // line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    if (text.endsWith(u'\n')) text.chop(1);
    // One closing line break ends the last line and doesn't start another, while blank lines
    // before it are kept. Empty input gives no lines, but a lone line break gives one empty line,
    // which is why the untouched Text is tested as well.
    return text.isEmpty() && Text.isEmpty() ? QStringList() : text.split(u'\n');
}

int AutoScrollInterval(int Distance) {
    // The further the cursor is outside, the shorter the wait in milliseconds: 1 pixel gives 195,
    // 10 pixels give 150, and from 40 pixels on it is 0, so the timer fires as soon as the event
    // loop gets to it. The cap on the step keeps the result from going below zero.
    const int step = Distance == 0 ? 1 : 5 * Distance;
    return 200 - std::min(step, 200);
}

// ---------------------------------------------------------------------------------------

int TXPTreeListColumn::Index() const {
    // This is the logical index, shared by FColumns, the model and the header's sections. It
    // doesn't change when the user drags the column elsewhere; VisibleColumnPosition gives the
    // place on screen.
    for (int i = 0; i < FTreeList->ColumnCount(); ++i)
        if (FTreeList->Columns(i) == this) return i;
    return -1;
}

bool TXPTreeListColumn::Visible() const {
    return !FTreeList->header()->isSectionHidden(Index());
}

void TXPTreeListColumn::SetVisible(bool Value) {
    FTreeList->header()->setSectionHidden(Index(), !Value);
}

int TXPTreeListColumn::Width() const {
    return FTreeList->header()->sectionSize(Index());
}

void TXPTreeListColumn::SetWidth(int Value) {
    FTreeList->header()->resizeSection(Index(), Value);
}

// ---------------------------------------------------------------------------------------

TXPTreeList::TXPTreeList(QWidget* Parent)
    : QTreeView(Parent)
    , FModel(new QStandardItemModel(this))
    , FAutoScrollTimer(new QTimer(this)) {
    setModel(FModel);
    setItemDelegate(new TXPTreeListDelegate(this));
    // drawRow works out a row's number by dividing by the row height, which holds only while the
    // rows are equally high.
    setUniformRowHeights(true);
    setRootIsDecorated(false);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setFrameStyle(QFrame::NoFrame);
    header()->setSectionsMovable(true);
    header()->setSectionsClickable(true);
    header()->setStretchLastSection(false);
    // Each shot asks for the cursor's position anew, and AutoScrollStepAt starts the timer again
    // only if the cursor is still outside. Scrolling therefore follows the distance and ends by
    // itself once the cursor is back.
    FAutoScrollTimer->setSingleShot(true);
    QObject::connect(FAutoScrollTimer, &QTimer::timeout, this, [this] { AutoScrollStepAt(QCursor::pos()); });
    QObject::connect(header(), &QHeaderView::sectionClicked, this, [this](int Logical) {
        TXPTreeListColumn* column = Columns(Logical);
        if (!column || !FOptions.Contains(aoAutoSort)) return;
        // The first click on an unsorted column sorts it upwards, and further clicks alternate
        // between the two directions. With Shift the column joins those already sorted instead of
        // replacing them.
        SetColumnSorted(column, column->Sorted() == csUp ? csDown : csUp, ShiftKeyDown());
    });
    // A change to an item can move its row at once, so row numbers noted before a SetValues or
    // SetNodeData call may no longer fit, while node pointers still do. Put bulk changes between
    // BeginUpdate and EndUpdate to sort once at the end.
    QObject::connect(FModel, &QStandardItemModel::itemChanged, this, [this] {
        if (FOptions.Contains(aoAutoSortRefresh) && !FSortedColumns.empty()) ReSort();
    });
    SetOptions({aoColumnSizing, aoEditing, aoMultiSelect, aoImmediateEditor, aoAutoWidth, aoAutoSort,
                aoAutoSortRefresh});
    SetLookAndFeel(lfFlat);
}

TXPTreeList::~TXPTreeList() {
    // The delegate and model go with the view; nothing may call back into a half-destroyed grid.
    StopAutoScroll();
}

TXPTreeListColumn* TXPTreeList::CreateColumn(const QString& Name, const QString& Caption, int BandIndex) {
    std::unique_ptr<TXPTreeListColumn> column(new TXPTreeListColumn(this));
    column->Name = Name;
    column->Caption = Caption;
    column->BandIndex = BandIndex;
    TXPTreeListColumn* result = column.get();
    FColumns.push_back(std::move(column));
    const int index = ColumnCount() - 1;
    // The column enters FColumns first, so its place there matches the model column added here.
    // Rows that already exist get no item in the new column; SetValues creates it when the cell is
    // first written.
    FModel->setColumnCount(ColumnCount());
    FModel->setHeaderData(index, Qt::Horizontal, Caption);
    return result;
}

void TXPTreeList::RemoveColumn(TXPTreeListColumn* Column) {
    const int index = Column ? Column->Index() : -1;
    if (index < 0) return;
    // The sort list and the group column let go of the column while it still exists. Erasing it
    // from FColumns below destroys it, and the caller's pointer with it.
    std::erase(FSortedColumns, Column);
    if (FGroupColumn == Column) SetGroupColumn(nullptr);
    FModel->removeColumn(index);
    FColumns.erase(FColumns.begin() + index);
    // The cell range is held in positions on screen, which no longer mean the same columns after a
    // removal, so it is dropped.
    ColFirst = ColLast = AnchorCol = -1;
}

TXPTreeListColumn* TXPTreeList::Columns(int Index) const {
    return Index >= 0 && Index < ColumnCount() ? FColumns[static_cast<size_t>(Index)].get() : nullptr;
}

int TXPTreeList::VisibleColumnCount() const {
    int count = 0;
    for (int i = 0; i < ColumnCount(); ++i)
        if (!header()->isSectionHidden(i)) ++count;
    return count;
}

TXPTreeListColumn* TXPTreeList::VisibleColumns(int Position) const {
    if (Position < 0) return nullptr;
    // Positions count the shown columns from left to right. If the header shows logical columns 2,
    // 0, 1 in that order and 0 is hidden, position 0 is column 2, position 1 is column 1 and
    // position 2 gives nullptr. ColFirst, ColLast and AnchorCol are such positions, not logical
    // indexes.
    for (int visual = 0; visual < header()->count(); ++visual) {
        const int logical = header()->logicalIndex(visual);
        if (header()->isSectionHidden(logical)) continue;
        if (Position-- == 0) return Columns(logical);
    }
    return nullptr;
}

int TXPTreeList::VisibleColumnPosition(const TXPTreeListColumn* Column) const {
    if (!Column || !Column->Visible()) return -1;
    // The reverse of VisibleColumns: it counts the shown sections left of this one. A hidden
    // column has no position and gives -1.
    const int visualIndex = header()->visualIndex(Column->Index());
    int position = 0;
    for (int visual = 0; visual < visualIndex; ++visual)
        if (!header()->isSectionHidden(header()->logicalIndex(visual))) ++position;
    return position;
}

void TXPTreeList::MoveColumn(TXPTreeListColumn* Column, int DisplayIndex) {
    // DisplayIndex is the header's visual index, which counts hidden sections too, so it can
    // differ from a position taken by VisibleColumns. Column must not be null.
    header()->moveSection(header()->visualIndex(Column->Index()), DisplayIndex);
}

TdxTreeListNode* TXPTreeList::AddNode(TdxTreeListNode* Parent, const QStringList& Values) {
    QList<QStandardItem*> row;
    // At least one item is made even before there are columns, because the column 0 item is the
    // node that gets returned. Missing values become empty cells, and values beyond the last
    // column are left out. The model owns the items from here on.
    for (int i = 0; i < std::max(1, ColumnCount()); ++i)
        row << new QStandardItem(i < Values.size() ? Values[i] : QString());
    if (Parent)
        Parent->appendRow(row);
    else
        FModel->appendRow(row);
    return row.first();
}

void TXPTreeList::DeleteNode(TdxTreeListNode* Node) {
    if (!Node) return;
    if (Node == FDragStartNode) {
        FDragStartNode = nullptr;
        FDragging = false;
    }
    FModel->removeRow(Node->row(), Node->parent() ? Node->parent()->index() : QModelIndex());
}

void TXPTreeList::ClearNodes() {
    FDragStartNode = nullptr;
    FDragging = false;
    // Removing the rows keeps the columns and their captions, which the model's clear() would drop
    // as well.
    FModel->removeRows(0, FModel->rowCount());
}

int TXPTreeList::TopCount() const {
    return FModel->rowCount();
}

TdxTreeListNode* TXPTreeList::TopNodes(int Index) const {
    return Index >= 0 && Index < TopCount() ? FModel->item(Index, 0) : nullptr;
}

TdxTreeListNode* TXPTreeList::NodeParent(const TdxTreeListNode* Node) const {
    return Node ? Node->parent() : nullptr;
}

int TXPTreeList::ChildCount(const TdxTreeListNode* Node) const {
    return Node ? Node->rowCount() : 0;
}

TdxTreeListNode* TXPTreeList::Child(const TdxTreeListNode* Node, int Index) const {
    return Node && Index >= 0 && Index < Node->rowCount() ? Node->child(Index, 0) : nullptr;
}

int TXPTreeList::RowIndex(const TdxTreeListNode* Node) {
    return Node ? Node->row() : -1;
}

TdxTreeListNode* TXPTreeList::ItemAt(const TdxTreeListNode* Node, int ColumnIndex) const {
    if (!Node || ColumnIndex < 0 || ColumnIndex >= ColumnCount()) return nullptr;
    // QStandardItem gives no parent for a top-level item, so those rows have to be looked up
    // through the model. The result is null for a cell that has no item yet.
    return Node->parent() ? Node->parent()->child(Node->row(), ColumnIndex)
                          : FModel->item(Node->row(), ColumnIndex);
}

QString TXPTreeList::Values(const TdxTreeListNode* Node, int ColumnIndex) const {
    const QStandardItem* item = ItemAt(Node, ColumnIndex);
    return item ? item->text() : QString();
}

void TXPTreeList::SetValues(TdxTreeListNode* Node, int ColumnIndex, const QString& Value) {
    QStandardItem* item = ItemAt(Node, ColumnIndex);
    // A cell in a column added after its row has no item, so one is created on the first write. A
    // null node or a column out of range is ignored.
    if (!item && Node && ColumnIndex >= 0 && ColumnIndex < ColumnCount()) {
        item = new QStandardItem;
        if (Node->parent())
            Node->parent()->setChild(Node->row(), ColumnIndex, item);
        else
            FModel->setItem(Node->row(), ColumnIndex, item);
    }
    if (item) item->setText(Value);
}

int64_t TXPTreeList::NodeData(const TdxTreeListNode* Node) const {
    return Node ? Node->data(cNodeDataRole).toLongLong() : 0;
}

void TXPTreeList::SetNodeData(TdxTreeListNode* Node, int64_t Value) {
    if (Node) Node->setData(static_cast<qlonglong>(Value), cNodeDataRole);
}

bool TXPTreeList::Expanded(const TdxTreeListNode* Node) const {
    return Node && isExpanded(Node->index());
}

void TXPTreeList::SetExpanded(TdxTreeListNode* Node, bool Value) {
    if (Node) setExpanded(Node->index(), Value);
}

QModelIndex TXPTreeList::IndexOf(const TdxTreeListNode* Node, int ColumnIndex) const {
    const QStandardItem* item = ItemAt(Node, ColumnIndex);
    if (item) return item->index();
    // A cell without an item still has a place in the model, so it can be focused and selected. A
    // negative column falls back to column 0, and a null node gives an invalid index.
    return Node ? FModel->index(Node->row(), std::max(0, ColumnIndex),
                                Node->parent() ? Node->parent()->index() : QModelIndex())
                : QModelIndex();
}

TdxTreeListNode* TXPTreeList::NodeOf(const QModelIndex& Index) const {
    if (!Index.isValid()) return nullptr;
    // Whatever column was hit, the row is represented by its column 0 item, so nodes can be
    // compared by pointer.
    return FModel->itemFromIndex(Index.siblingAtColumn(0));
}

TdxTreeListNode* TXPTreeList::FocusedNode() const {
    return NodeOf(currentIndex());
}

void TXPTreeList::SetFocusedNode(TdxTreeListNode* Node) {
    // The focus stays in its column, so currentChanged sees a change of row alone. NoUpdate moves
    // the focus without touching the selected rows.
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    selectionModel()->setCurrentIndex(IndexOf(Node, column), QItemSelectionModel::NoUpdate);
}

TXPTreeListColumn* TXPTreeList::FocusedColumn() const {
    return currentIndex().isValid() ? Columns(currentIndex().column()) : nullptr;
}

void TXPTreeList::SetFocusedCell(TdxTreeListNode* Node, TXPTreeListColumn* Column) {
    selectionModel()->setCurrentIndex(IndexOf(Node, Column ? Column->Index() : 0),
                                      QItemSelectionModel::NoUpdate);
}

bool TXPTreeList::IsSelected(const TdxTreeListNode* Node) const {
    return Node && selectionModel()->isSelected(IndexOf(Node, 0));
}

void TXPTreeList::SetSelected(TdxTreeListNode* Node, bool Value) {
    if (!Node) return;
    // The whole row has to be selected, since SelectedCount and SelectedNodes ask for
    // selectedRows, which reports only rows selected in full.
    selectionModel()->select(IndexOf(Node, 0),
                             (Value ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                 QItemSelectionModel::Rows);
}

int TXPTreeList::SelectedCount() const {
    return static_cast<int>(selectionModel()->selectedRows(0).size());
}

std::vector<TdxTreeListNode*> TXPTreeList::SelectedNodes() const {
    std::vector<TdxTreeListNode*> nodes;
    for (const QModelIndex& index : selectionModel()->selectedRows(0))
        nodes.push_back(NodeOf(index));
    return nodes;
}

void TXPTreeList::ClearSelection() {
    selectionModel()->clearSelection();
}

TdxTreeListNode* TXPTreeList::TopNode() const {
    return NodeOf(indexAt(QPoint(1, 1)));
}

void TXPTreeList::SetTopNode(TdxTreeListNode* Node) {
    if (Node) scrollTo(IndexOf(Node, 0), QAbstractItemView::PositionAtTop);
}

void TXPTreeList::SetOptions(TdxTreeListOptions Value) {
    FOptions = Value;
    setSelectionMode(Value.Contains(aoMultiSelect) ? QAbstractItemView::ExtendedSelection
                                                   : QAbstractItemView::SingleSelection);
    // Without aoEditing, aoImmediateEditor has no effect. With both, typing or clicking a cell
    // that is already selected opens the editor too, besides the double click and the edit key.
    setEditTriggers(!Value.Contains(aoEditing) ? QAbstractItemView::NoEditTriggers
                    : Value.Contains(aoImmediateEditor)
                        ? QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked |
                              QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                        : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    header()->setStretchLastSection(Value.Contains(aoAutoWidth));
    header()->setSectionResizeMode(Value.Contains(aoColumnSizing) ? QHeaderView::Interactive
                                                                  : QHeaderView::Fixed);
}

void TXPTreeList::BeginUpdate() {
    ++FUpdateDepth;
}

void TXPTreeList::EndUpdate() {
    // Brackets nest, and only the outermost one sorts and repaints. A call without a matching
    // BeginUpdate does nothing, so the depth can't go negative.
    if (FUpdateDepth > 0 && --FUpdateDepth == 0) {
        if (FSortPending) ReSort();
        viewport()->update();
    }
}

void TXPTreeList::SetColumnSorted(TXPTreeListColumn* Column, TdxTreeListColumnSort Value, bool Add) {
    if (!Column) return;
    if (!Add) {
        for (TXPTreeListColumn* sorted : FSortedColumns)
            sorted->FSorted = csNone;
        FSortedColumns.clear();
    }
    // Taking the column out before adding it keeps it in the list once and puts it last, as the
    // least significant key. With A and B sorted, changing A with Add leaves the order B, A. With
    // csNone it just drops out.
    std::erase(FSortedColumns, Column);
    Column->FSorted = Value;
    if (Value != csNone) FSortedColumns.push_back(Column);
    ReSort();
}

void TXPTreeList::ClearSorting() {
    for (TXPTreeListColumn* sorted : FSortedColumns)
        sorted->FSorted = csNone;
    // The rows stay in the order they have; only the keys and the header's arrow go.
    FSortedColumns.clear();
    header()->setSortIndicatorShown(false);
}

void TXPTreeList::ReSort() {
    if (FUpdateDepth > 0) {
        // The request is remembered rather than carried out, and EndUpdate makes up for it.
        // However many come in during a bracket, one sort follows.
        FSortPending = true;
        return;
    }
    FSortPending = false;
    // The model's sort is stable: sorting by the least significant column first leaves the
    // rows ordered by every sorted column in precedence.
    for (auto it = FSortedColumns.rbegin(); it != FSortedColumns.rend(); ++it)
        FModel->sort((*it)->Index(), (*it)->Sorted() == csDown ? Qt::DescendingOrder : Qt::AscendingOrder);
    header()->setSortIndicatorShown(!FSortedColumns.empty());
    // The header can mark one section, so the arrow goes to the most significant column.
    if (!FSortedColumns.empty())
        header()->setSortIndicator(FSortedColumns.front()->Index(), FSortedColumns.front()->Sorted() == csDown
                                                                        ? Qt::DescendingOrder
                                                                        : Qt::AscendingOrder);
}

// --- focus, mouse and keys --------------------------------------------------------------

void TXPTreeList::FocusedColumnChanged(TdxTreeListNode* Node, int Position) {
    if (ShiftKeyDown() && Position >= 0) {
        // Each row end belongs to the column end of the same name, so RowFirst may be the greater
        // one. With the anchor at row 4, position 1, and Shift held while moving to row 2,
        // position 3, the columns run from 1 to 3, RowFirst is 4 and RowLast is 2.
        if (Position > AnchorCol) {
            ColFirst = AnchorCol;
            ColLast = Position;
            RowFirst = AnchorRow;
            RowLast = RowIndex(Node);
        } else {
            ColFirst = Position;
            ColLast = AnchorCol;
            RowFirst = RowIndex(Node);
            RowLast = AnchorRow;
        }
    } else {
        ColFirst = ColLast = AnchorCol = Position;
    }
    viewport()->update();
}

void TXPTreeList::FocusedNodeChanged(TdxTreeListNode* Node) {
    // ExtendCellSelection sets the range itself and then moves the focus. Without this guard the
    // move would reset the rows it has just set.
    if (FExtending) return;
    if (!Node) {
        RowFirst = RowLast = AnchorRow = -1;
    } else if (ShiftKeyDown()) {
        // With Shift held, the row end on the focused column's side moves and the other stays.
        if (VisibleColumnPosition(FocusedColumn()) == ColFirst)
            RowFirst = RowIndex(Node);
        else
            RowLast = RowIndex(Node);
    } else {
        AnchorRow = RowFirst = RowLast = RowIndex(Node);
    }
    viewport()->update();
}

void TXPTreeList::currentChanged(const QModelIndex& Current, const QModelIndex& Previous) {
    TdxTreeListNode* node = NodeOf(Current);
    // The column goes first because FocusedNodeChanged compares the focused column with ColFirst,
    // which must be up to date when a move changes both row and column.
    if (Current.column() != Previous.column() || !Previous.isValid())
        FocusedColumnChanged(node, Current.isValid() ? VisibleColumnPosition(Columns(Current.column())) : -1);
    if (node != NodeOf(Previous)) FocusedNodeChanged(node);
    QTreeView::currentChanged(Current, Previous);
}

bool TXPTreeList::HitCell(const QPoint& Pos, TdxTreeListNode*& Node, int& Position) const {
    const QModelIndex index = indexAt(Pos);
    Node = NodeOf(index);
    Position = index.isValid() ? VisibleColumnPosition(Columns(index.column())) : -1;
    return Node && Position >= 0;
}

void TXPTreeList::mousePressEvent(QMouseEvent* Event) {
    TdxTreeListNode* node = nullptr;
    int position = -1;
    if (HitCell(Event->position().toPoint(), node, position)) {
        // A right click inside the selected cells stops here, so a context menu can act on the
        // whole range. The base class would move the current cell, and currentChanged would then
        // shrink the range to it.
        if (Event->button() == Qt::RightButton && IsSelected(node) && position >= ColFirst &&
            position <= ColLast)
            return;
        // Only a plain left press starts a drag over cells. With Shift or Ctrl the press is left
        // to Qt's extended selection and to the handlers of currentChanged.
        if (Event->button() == Qt::LeftButton && !DisableCellDragSelection &&
            !(Event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
            FDragStartCol = position;
            FDragStartNode = node;
            FDragging = true;
        }
    }
    QTreeView::mousePressEvent(Event);
    if (OnMouseDown) OnMouseDown(this, Event);
}

void TXPTreeList::mouseMoveEvent(QMouseEvent* Event) {
    if (!FDragging) {
        QTreeView::mouseMoveEvent(Event);
        return;
    }
    // The base class doesn't see moves during a drag over cells, so its own drag selection can't
    // compete with this one.
    ExtendCellSelection(Event->position().toPoint());
    AutoScrollStepAt(Event->globalPosition().toPoint());
}

void TXPTreeList::mouseReleaseEvent(QMouseEvent* Event) {
    if (!FDragging) {
        QTreeView::mouseReleaseEvent(Event);
        return;
    }
    StopAutoScroll();
    // The range is brought up to the release point before FMultiCell is read. If several cells are
    // covered, the base class doesn't get the release, so it can't open an editor or turn a tick
    // over.
    ExtendCellSelection(Event->position().toPoint());
    FDragging = false;
    if (FMultiCell) {
        if (OnMouseUp) OnMouseUp(this, Event);
        return;
    }
    QTreeView::mouseReleaseEvent(Event);
}

void TXPTreeList::ExtendCellSelection(const QPoint& Pos) {
    FMultiCell = false;
    TdxTreeListNode* node = nullptr;
    int position = -1;
    if (!FDragStartNode || !HitCell(Pos, node, position)) return;
    FExtending = true;
    const int rowMin = std::min(RowIndex(node), RowIndex(FDragStartNode));
    const int rowMax = std::max(RowIndex(node), RowIndex(FDragStartNode));
    {
        TUpdateBracket update(this);
        for (int i = 0; i < TopCount(); ++i)
            SetSelected(TopNodes(i), i >= rowMin && i <= rowMax);
        // Dragging from row 5, position 3 to row 2, position 1 selects rows 2 to 5 and gives
        // RowFirst 2 and RowLast 5. Dragging from row 5, position 1 to row 2, position 3 selects
        // the same rows but gives RowFirst 5 and RowLast 2, since RowFirst belongs to the left
        // column.
        if (position < FDragStartCol) {
            RowFirst = RowIndex(node);
            RowLast = RowIndex(FDragStartNode);
        } else {
            RowFirst = RowIndex(FDragStartNode);
            RowLast = RowIndex(node);
        }
        ColFirst = std::min(position, FDragStartCol);
        ColLast = std::max(position, FDragStartCol);
        AnchorCol = FDragStartCol;
        FMultiCell = !(ColFirst == ColLast && rowMin == rowMax);
        viewport()->update();
        SetFocusedNode(node);
    }
    FExtending = false;
}

void TXPTreeList::AutoScrollStepAt(const QPoint& GlobalPos) {
    FAutoScrollTimer->stop();
    // Distances are measured on screen from the outer edge of the whole widget. The sides are
    // tested before top and bottom, so a cursor beyond a corner scrolls sideways.
    const QRect bounds(mapToGlobal(QPoint(0, 0)), size());
    int distance = -1;
    QScrollBar* bar = nullptr;
    QAbstractSlider::SliderAction action = QAbstractSlider::SliderNoAction;
    if (GlobalPos.x() < bounds.left()) {
        distance = bounds.left() - GlobalPos.x();
        bar = horizontalScrollBar();
        action = QAbstractSlider::SliderSingleStepSub;
    } else if (GlobalPos.x() > bounds.right()) {
        distance = GlobalPos.x() - bounds.right();
        bar = horizontalScrollBar();
        action = QAbstractSlider::SliderSingleStepAdd;
    } else if (GlobalPos.y() < bounds.top()) {
        distance = bounds.top() - GlobalPos.y();
        bar = verticalScrollBar();
        action = QAbstractSlider::SliderSingleStepSub;
    } else if (GlobalPos.y() > bounds.bottom()) {
        distance = GlobalPos.y() - bounds.bottom();
        bar = verticalScrollBar();
        action = QAbstractSlider::SliderSingleStepAdd;
    }
    // With the cursor inside, the timer stays stopped, as it was halted at the start. Otherwise
    // one step is taken now and the next is timed by the distance.
    if (!bar) return;
    bar->triggerAction(action);
    FAutoScrollTimer->start(AutoScrollInterval(distance));
}

int TXPTreeList::AutoScrollTimerInterval() const {
    return FAutoScrollTimer->interval();
}

bool TXPTreeList::AutoScrollActive() const {
    return FAutoScrollTimer->isActive();
}

void TXPTreeList::StopAutoScroll() {
    FAutoScrollTimer->stop();
}

void TXPTreeList::keyPressEvent(QKeyEvent* Event) {
    if (OnKeyDown) {
        OnKeyDown(this, Event);
        // Key events arrive accepted, so a handler stops further treatment by calling ignore() on
        // the event.
        if (!Event->isAccepted()) return;
    }
    if (!InEdit()) {
        const Qt::KeyboardModifiers mods =
            Event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        const int key = Event->key();
        // Delete counts with any modifier, Insert with Shift or Ctrl alone, and the letters with
        // Ctrl alone. Left to itself, the base view would copy the current cell on Ctrl+C. While
        // an editor is open the keys aren't held back.
        const bool clipboardKey =
            key == Qt::Key_Delete ||
            (key == Qt::Key_Insert && (mods == Qt::ShiftModifier || mods == Qt::ControlModifier)) ||
            (mods == Qt::ControlModifier && (key == Qt::Key_C || key == Qt::Key_X || key == Qt::Key_V));
        // These act only through the form's own handlers.
        if (clipboardKey) {
            Event->accept();
            return;
        }
    }
    QTreeView::keyPressEvent(Event);
}

// --- painting ---------------------------------------------------------------------------

TXPTreeList::TCellColors TXPTreeList::CellColors(const TdxTreeListNode* Node, const TXPTreeListColumn* Column,
                                                 int VisibleRow) const {
    TCellColors colors = DefaultCellColors(Node, Column, VisibleRow);
    // The handler gets the finished default colours and may change them, except while
    // FRenderingPicture is set.
    if (OnCustomDrawCell && !FRenderingPicture) OnCustomDrawCell(this, Node, Column, colors);
    return colors;
}

TXPTreeList::TCellColors TXPTreeList::DefaultCellColors(const TdxTreeListNode* Node,
                                                        const TXPTreeListColumn* Column,
                                                        int VisibleRow) const {
    TCellColors colors;
    colors.Font = XPQColor(clWindowText);
    colors.Background = XPQColor(clWindow);
    // Rows count from 0, so the second row is the first to be shaded.
    if (ShowOddRowColor && VisibleRow % 2 == 1) colors.Background = XPQColor(OddRowColor);
    const bool colSel = ColumnInSelection(Column);
    const bool rowSel = IsSelected(Node);
    if (SelectionDrawStyle == sdsDefault) {
        colors.PlatformColors = true;
        // An invalid background means no colour of our own: the delegate then leaves the brush to
        // the style. Shaded rows keep theirs.
        if (!(ShowOddRowColor && VisibleRow % 2 == 1)) colors.Background = QColor();
        return colors;
    }
    // From here on only selection colours are added, so a picture in these draw styles shows the
    // cells without them.
    if (FRenderingPicture) return colors;
    switch (SelectionDrawStyle) {
    case sdsCellsOnly:
        if (rowSel && colSel) {
            colors.Font = XPQColor(clHighlightText);
            colors.Background = XPQColor(clHighlight);
        }
        break;
    case sdsRowColumn: {
        // Rectangular selection marks the cells where selected rows and columns cross; otherwise
        // InTextSelection decides within the selected rows. Other cells sharing a row or a column
        // with the selection get the band colour.
        const bool selected = FRectangularSelection
                                  ? rowSel && colSel
                                  : rowSel && InTextSelection(Node, VisibleColumnPosition(Column));
        if (selected) {
            colors.Font = XPQColor(clHighlightText);
            colors.Background = XPQColor(clHotLight);
        } else if (rowSel || colSel) {
            colors.Background = XPQColor(cBandColor);
        }
        break;
    }
    default:
        break;
    }
    return colors;
}

void TXPTreeList::drawRow(QPainter* Painter, const QStyleOptionViewItem& Option,
                          const QModelIndex& Index) const {
    // Must be set before the base class paints the cells. Counting from the top of the content
    // keeps the shading on the same rows while scrolling: with rows 20 high and an offset of 60,
    // the row drawn at 40 is number 5.
    FPaintRow = (Option.rect.top() + verticalOffset()) / std::max(1, Option.rect.height());
    QTreeView::drawRow(Painter, Option, Index);
}

QRect TXPTreeList::SpreadsheetFrameRect() const {
    if (SelectionDrawStyle != sdsSpreadsheet || SelectedCount() == 0 || SelectedColumnCount() == 0)
        return QRect();
    const std::vector<TdxTreeListNode*> rows = SortedSelection();
    // A row under a collapsed ancestor has no rectangle on screen, so the frame is left out if
    // either end of the selection is hidden that way.
    auto shown = [this](const TdxTreeListNode* Node) {
        for (const QStandardItem* p = Node->parent(); p; p = p->parent())
            if (!isExpanded(p->index())) return false;
        return true;
    };
    if (!shown(rows.front()) || !shown(rows.back())) return QRect();
    TXPTreeListColumn* first = VisibleColumns(ColFirst);
    TXPTreeListColumn* last = VisibleColumns(ColLast);
    if (!first || !last) return QRect();
    const QRect topLeft = visualRect(IndexOf(rows.front(), first->Index()));
    const QRect bottomRight = visualRect(IndexOf(rows.back(), last->Index()));
    const QRect area = viewport()->rect();
    if (topLeft.top() > area.bottom() || bottomRight.bottom() < area.top() || topLeft.left() > area.right() ||
        bottomRight.right() < area.left())
        return QRect();
    // Edges off screen run just outside the data area, so the frame leaves the view there.
    const QRect outer = area.adjusted(-3, -3, 3, 3);
    // In a view 400 pixels wide the limits are -3 and 402. A selection starting at -50 gets its
    // left edge at -3 and -2, out of sight, and so looks open on that side.
    return QRect(
        QPoint(std::max(topLeft.left(), outer.left()), std::max(topLeft.top(), outer.top())),
        QPoint(std::min(bottomRight.right(), outer.right()), std::min(bottomRight.bottom(), outer.bottom())));
}

void TXPTreeList::paintEvent(QPaintEvent* Event) {
    QTreeView::paintEvent(Event);
    const QRect frame = SpreadsheetFrameRect();
    if (frame.isEmpty()) return;
    QPainter canvas(viewport());
    canvas.setClipRect(viewport()->rect());
    const QColor dark = XPQColor(cl3DDkShadow);
    canvas.fillRect(QRect(frame.left(), frame.top(), frame.width(), 2), dark);
    // QRect's bottom() is the last row of pixels inside, so starting one above it keeps the 2
    // pixel edge within the frame. The right edge works the same way.
    canvas.fillRect(QRect(frame.left(), frame.bottom() - 1, frame.width(), 2), dark);
    canvas.fillRect(QRect(frame.left(), frame.top(), 2, frame.height()), dark);
    canvas.fillRect(QRect(frame.right() - 1, frame.top(), 2, frame.height()), dark);
    // A masking fill tints the selected cells without hiding their text.
    canvas.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    // The colours are combined bit by bit with AND: a white background takes on the tint, and
    // black text stays black.
    canvas.fillRect(frame.adjusted(2, 2, -2, -2), XPQColor(MixColors(clHighlight, clWindow)));
}

void TXPTreeList::SetBorderColor(TColor Value) {
    if (Value == FBorderColor) return;
    FBorderColor = Value;
    // Applying the look again puts the colour into the palette. Outside lfUltraFlat it is just
    // kept until that look is chosen.
    SetLookAndFeel(FLookAndFeel);
}

void TXPTreeList::SetLookAndFeel(TdxTreeListLookAndFeel Value) {
    FLookAndFeel = Value;
    if (Value == lfUltraFlat) {
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
        QPalette pal = palette();
        // A plain QFrame box is drawn in the palette's WindowText colour, so the border colour is
        // passed that way.
        pal.setColor(QPalette::WindowText, XPQColor(FBorderColor));
        setPalette(pal);
    } else {
        setFrameStyle(QFrame::NoFrame);
    }
    update();
}

void TXPTreeList::SetRectangularSelection(bool Value) {
    FRectangularSelection = Value;
    viewport()->update();
}

void TXPTreeList::SetShowGrid(bool Value) {
    FShowGrid = Value;
    viewport()->update();
}

void TXPTreeList::SetShowLines(bool Value) {
    FShowLines = Value;
    viewport()->update();
}

void TXPTreeList::drawBranches(QPainter* Painter, const QRect& Rect, const QModelIndex& Index) const {
    QTreeView::drawBranches(Painter, Rect, Index);
    const int indent = indentation();
    if (!FShowLines || indent <= 0) return;
    // One column of the indentation per level: a row's own is the last, its ancestors' before.
    const int decorated = rootIsDecorated() ? 1 : 0;
    int depth = 0;
    for (QModelIndex up = Index.parent(); up.isValid(); up = up.parent())
        ++depth;
    const auto hasNextSibling = [this](const QModelIndex& AIndex) {
        return AIndex.row() + 1 < model()->rowCount(AIndex.parent());
    };
    const auto middleOf = [&](int AColumn) { return Rect.left() + AColumn * indent + indent / 2; };
    Painter->save();
    Painter->setPen(QPen(XPQColor(TreeLineColor), 1, Qt::DotLine));
    // With an indent of 20 and an undecorated root, a row two levels deep has own 1: its line
    // stands 30 pixels from the left, and column 0 is its parent's. A top-level row then has own
    // -1 and gets no line.
    const int own = depth + decorated - 1;
    if (own >= 0) {
        const int x = middleOf(own);
        const int y = Rect.center().y();
        const bool first = !Index.parent().isValid() && Index.row() == 0;
        // The line comes down from the row above, except in the very first row, and stops at the
        // middle when no sibling follows, which forms the closing corner.
        Painter->drawLine(x, first ? y : Rect.top(), x, hasNextSibling(Index) ? Rect.bottom() : y);
        Painter->drawLine(x, y, Rect.left() + (own + 1) * indent - 1, y);
    }
    int column = own - 1;
    // An ancestor with a sibling further down has its line running through this row; after its
    // last child's branch the column stays blank.
    for (QModelIndex up = Index.parent(); up.isValid() && column >= 0; up = up.parent(), --column)
        if (hasNextSibling(up)) Painter->drawLine(middleOf(column), Rect.top(), middleOf(column), Rect.bottom());
    Painter->restore();
}
