#include "rtl/controls/widgets/XPTreeList.h"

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

constexpr int cNodeDataRole = Qt::UserRole + 1;
constexpr TColor clHotLight = 0xFF00001A;
constexpr TColor cBandColor = 0xE8E8E8;

// Position of a row in tree order: the row indexes from the top down.
std::vector<int> TreePosition(const TdxTreeListNode* Node) {
    std::vector<int> path;
    for (const QStandardItem* item = Node; item; item = item->parent())
        path.insert(path.begin(), item->row());
    return path;
}

// Opens a bracket of the grid and closes it on every path.
template <void (TXPTreeList::*Begin)(), void (TXPTreeList::*End)()> class TBracket {
public:
    explicit TBracket(TXPTreeList* List)
        : FList(List) {
        (FList->*Begin)();
    }
    ~TBracket() { (FList->*End)(); }
    TBracket(const TBracket&) = delete;
    TBracket& operator=(const TBracket&) = delete;

private:
    TXPTreeList* FList;
};
using TUpdateBracket = TBracket<&TXPTreeList::BeginUpdate, &TXPTreeList::EndUpdate>;
using TSortUpdateBracket = TBracket<&TXPTreeList::BeginSortUpdate, &TXPTreeList::EndSortUpdate>;

template <class Visit> void ForEachNode(const TXPTreeList* List, TdxTreeListNode* Parent, Visit&& Fn) {
    const int count = Parent ? List->ChildCount(Parent) : List->TopCount();
    for (int i = 0; i < count; ++i) {
        TdxTreeListNode* node = Parent ? List->Child(Parent, i) : List->TopNodes(i);
        if (!Fn(node)) return;
        ForEachNode(List, node, Fn);
    }
}

// The grid's row state remembered around a reload; one per process.
struct TRememberedRows {
    QStringList Selected;
    QString Focused;
    QString Top;
};
std::optional<TRememberedRows> gRememberedRows;

} // namespace

// Paints cells in the grid's colours and opens the cell editor.
class TXPTreeListDelegate : public QStyledItemDelegate {
public:
    explicit TXPTreeListDelegate(TXPTreeList* List)
        : QStyledItemDelegate(List)
        , FList(List) {}

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override {
        TdxTreeListNode* node = FList->NodeOf(Index);
        TXPTreeListColumn* column = FList->Columns(Index.column());
        if (!node || !column) return;
        const TXPTreeList::TCellColors colors = FList->CellColors(node, column, FList->FPaintRow);
        if (colors.Empty) {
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
                icon.paint(Painter, QRect(textRect.left() + 1,
                                          Option.rect.top() + (Option.rect.height() - size) / 2, size, size));
                textRect.setLeft(textRect.left() + size + 4);
            }
            DrawXPDXCellText(*Painter, textRect, Index.data().toString(), column->PasswordChar,
                             column->Alignment, colors.Font);
            Painter->restore();
        }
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

    QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& /*Option*/,
                          const QModelIndex& Index) const override {
        TdxTreeListNode* node = FList->NodeOf(Index);
        TXPTreeListColumn* column = FList->Columns(Index.column());
        if (!node || !column || !FList->CanChangeCell(column, node)) return nullptr;
        if (!column->PickList.isEmpty() || column->PickListOnly) {
            auto* box = new QComboBox(Parent);
            box->setEditable(!column->PickListOnly);
            box->setInsertPolicy(QComboBox::NoInsert);
            box->addItems(column->PickList);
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
            box->setCurrentText(Index.data().toString());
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
            Editor->setProperty("xpEditStarted", true);
            FList->EditStarted(FList->NodeOf(Index));
        }
    }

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
    TXPTreeList* FList;
};

// ---------------------------------------------------------------------------------------

QStringList SplitTabbedLine(const QString& Line) {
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
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    if (text.endsWith(u'\n')) text.chop(1);
    return text.isEmpty() && Text.isEmpty() ? QStringList() : text.split(u'\n');
}

int AutoScrollInterval(int Distance) {
    const int step = Distance == 0 ? 1 : 5 * Distance;
    return 200 - std::min(step, 200);
}

// ---------------------------------------------------------------------------------------

int TXPTreeListColumn::Index() const {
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
    setUniformRowHeights(true);
    setRootIsDecorated(false);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setFrameStyle(QFrame::NoFrame);
    header()->setSectionsMovable(true);
    header()->setSectionsClickable(true);
    header()->setStretchLastSection(false);
    FAutoScrollTimer->setSingleShot(true);
    QObject::connect(FAutoScrollTimer, &QTimer::timeout, this, [this] { AutoScrollStepAt(QCursor::pos()); });
    QObject::connect(header(), &QHeaderView::sectionClicked, this, [this](int Logical) {
        TXPTreeListColumn* column = Columns(Logical);
        if (!column || !FOptions.Contains(aoAutoSort)) return;
        SetColumnSorted(column, column->Sorted() == csUp ? csDown : csUp, ShiftKeyDown());
    });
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
    FModel->setColumnCount(ColumnCount());
    FModel->setHeaderData(index, Qt::Horizontal, Caption);
    return result;
}

void TXPTreeList::RemoveColumn(TXPTreeListColumn* Column) {
    const int index = Column ? Column->Index() : -1;
    if (index < 0) return;
    std::erase(FSortedColumns, Column);
    if (FGroupColumn == Column) SetGroupColumn(nullptr);
    FModel->removeColumn(index);
    FColumns.erase(FColumns.begin() + index);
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
    for (int visual = 0; visual < header()->count(); ++visual) {
        const int logical = header()->logicalIndex(visual);
        if (header()->isSectionHidden(logical)) continue;
        if (Position-- == 0) return Columns(logical);
    }
    return nullptr;
}

int TXPTreeList::VisibleColumnPosition(const TXPTreeListColumn* Column) const {
    if (!Column || !Column->Visible()) return -1;
    const int visualIndex = header()->visualIndex(Column->Index());
    int position = 0;
    for (int visual = 0; visual < visualIndex; ++visual)
        if (!header()->isSectionHidden(header()->logicalIndex(visual))) ++position;
    return position;
}

void TXPTreeList::MoveColumn(TXPTreeListColumn* Column, int DisplayIndex) {
    header()->moveSection(header()->visualIndex(Column->Index()), DisplayIndex);
}

TdxTreeListNode* TXPTreeList::AddNode(TdxTreeListNode* Parent, const QStringList& Values) {
    QList<QStandardItem*> row;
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
    return Node->parent() ? Node->parent()->child(Node->row(), ColumnIndex)
                          : FModel->item(Node->row(), ColumnIndex);
}

QString TXPTreeList::Values(const TdxTreeListNode* Node, int ColumnIndex) const {
    const QStandardItem* item = ItemAt(Node, ColumnIndex);
    return item ? item->text() : QString();
}

void TXPTreeList::SetValues(TdxTreeListNode* Node, int ColumnIndex, const QString& Value) {
    QStandardItem* item = ItemAt(Node, ColumnIndex);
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
    return Node ? FModel->index(Node->row(), std::max(0, ColumnIndex),
                                Node->parent() ? Node->parent()->index() : QModelIndex())
                : QModelIndex();
}

TdxTreeListNode* TXPTreeList::NodeOf(const QModelIndex& Index) const {
    if (!Index.isValid()) return nullptr;
    return FModel->itemFromIndex(Index.siblingAtColumn(0));
}

TdxTreeListNode* TXPTreeList::FocusedNode() const {
    return NodeOf(currentIndex());
}

void TXPTreeList::SetFocusedNode(TdxTreeListNode* Node) {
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
    std::erase(FSortedColumns, Column);
    Column->FSorted = Value;
    if (Value != csNone) FSortedColumns.push_back(Column);
    ReSort();
}

void TXPTreeList::ClearSorting() {
    for (TXPTreeListColumn* sorted : FSortedColumns)
        sorted->FSorted = csNone;
    FSortedColumns.clear();
    header()->setSortIndicatorShown(false);
}

void TXPTreeList::ReSort() {
    if (FUpdateDepth > 0) {
        FSortPending = true;
        return;
    }
    FSortPending = false;
    // The model's sort is stable: sorting by the least significant column first leaves the
    // rows ordered by every sorted column in precedence.
    for (auto it = FSortedColumns.rbegin(); it != FSortedColumns.rend(); ++it)
        FModel->sort((*it)->Index(), (*it)->Sorted() == csDown ? Qt::DescendingOrder : Qt::AscendingOrder);
    header()->setSortIndicatorShown(!FSortedColumns.empty());
    if (!FSortedColumns.empty())
        header()->setSortIndicator(FSortedColumns.front()->Index(), FSortedColumns.front()->Sorted() == csDown
                                                                        ? Qt::DescendingOrder
                                                                        : Qt::AscendingOrder);
}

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

// --- focus, mouse and keys --------------------------------------------------------------

void TXPTreeList::FocusedColumnChanged(TdxTreeListNode* Node, int Position) {
    if (ShiftKeyDown() && Position >= 0) {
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
    if (FExtending) return;
    if (!Node) {
        RowFirst = RowLast = AnchorRow = -1;
    } else if (ShiftKeyDown()) {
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
        if (Event->button() == Qt::RightButton && IsSelected(node) && position >= ColFirst &&
            position <= ColLast)
            return;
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
    ExtendCellSelection(Event->position().toPoint());
    AutoScrollStepAt(Event->globalPosition().toPoint());
}

void TXPTreeList::mouseReleaseEvent(QMouseEvent* Event) {
    if (!FDragging) {
        QTreeView::mouseReleaseEvent(Event);
        return;
    }
    StopAutoScroll();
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
        if (!Event->isAccepted()) return;
    }
    if (!InEdit()) {
        const Qt::KeyboardModifiers mods =
            Event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        const int key = Event->key();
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
    if (OnCustomDrawCell && !FRenderingPicture) OnCustomDrawCell(this, Node, Column, colors);
    return colors;
}

TXPTreeList::TCellColors TXPTreeList::DefaultCellColors(const TdxTreeListNode* Node,
                                                        const TXPTreeListColumn* Column,
                                                        int VisibleRow) const {
    TCellColors colors;
    colors.Font = XPQColor(clWindowText);
    colors.Background = XPQColor(clWindow);
    if (ShowOddRowColor && VisibleRow % 2 == 1) colors.Background = XPQColor(OddRowColor);
    const bool colSel = ColumnInSelection(Column);
    const bool rowSel = IsSelected(Node);
    if (SelectionDrawStyle == sdsDefault) {
        colors.PlatformColors = true;
        if (!(ShowOddRowColor && VisibleRow % 2 == 1)) colors.Background = QColor();
        return colors;
    }
    if (FRenderingPicture) return colors;
    switch (SelectionDrawStyle) {
    case sdsCellsOnly:
        if (rowSel && colSel) {
            colors.Font = XPQColor(clHighlightText);
            colors.Background = XPQColor(clHighlight);
        }
        break;
    case sdsRowColumn: {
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
    FPaintRow = (Option.rect.top() + verticalOffset()) / std::max(1, Option.rect.height());
    QTreeView::drawRow(Painter, Option, Index);
}

QRect TXPTreeList::SpreadsheetFrameRect() const {
    if (SelectionDrawStyle != sdsSpreadsheet || SelectedCount() == 0 || SelectedColumnCount() == 0)
        return QRect();
    const std::vector<TdxTreeListNode*> rows = SortedSelection();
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
    canvas.fillRect(QRect(frame.left(), frame.bottom() - 1, frame.width(), 2), dark);
    canvas.fillRect(QRect(frame.left(), frame.top(), 2, frame.height()), dark);
    canvas.fillRect(QRect(frame.right() - 1, frame.top(), 2, frame.height()), dark);
    // A masking fill tints the selected cells without hiding their text.
    canvas.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    canvas.fillRect(frame.adjusted(2, 2, -2, -2), XPQColor(MixColors(clHighlight, clWindow)));
}

void TXPTreeList::SetBorderColor(TColor Value) {
    if (Value == FBorderColor) return;
    FBorderColor = Value;
    SetLookAndFeel(FLookAndFeel);
}

void TXPTreeList::SetLookAndFeel(TdxTreeListLookAndFeel Value) {
    FLookAndFeel = Value;
    if (Value == lfUltraFlat) {
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
        QPalette pal = palette();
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

// --- row keys and layouts ---------------------------------------------------------------

QString GetTreeListNodeKey(const TXPTreeList* List, const TdxTreeListNode* Node) {
    if (!Node) return QString();
    QString key;
    for (int i = 0; i < List->ColumnCount(); ++i)
        key += u'#' + List->Values(Node, i);
    if (key == QStringLiteral("#")) return QString::number(List->NodeData(Node));
    return key;
}

QString GetTreeListNodePath(const TXPTreeList* List, const TdxTreeListNode* Node) {
    QString path;
    for (const TdxTreeListNode* n = Node; n; n = n->parent())
        path.prepend(u'|' + GetTreeListNodeKey(List, n));
    return path;
}

TdxTreeListNode* FindTreeListNodeByPath(const TXPTreeList* List, const QString& Path) {
    TdxTreeListNode* found = nullptr;
    ForEachNode(List, nullptr, [&](TdxTreeListNode* Node) {
        if (GetTreeListNodePath(List, Node).compare(Path, Qt::CaseInsensitive) == 0) found = Node;
        return !found;
    });
    return found;
}

namespace {

QString ColumnKeyByName(const TXPTreeListColumn* Column) {
    return Column->Name + QString::number(Column->BandIndex);
}

QString ColumnKeyByCaption(const TXPTreeListColumn* Column) {
    return Column->Caption + QString::number(Column->BandIndex);
}

using TColumnKey = QString (*)(const TXPTreeListColumn*);

TXPTreeListColumn* FindColumn(const TXPTreeList* List, const QString& Key, TColumnKey KeyOf) {
    for (int i = 0; i < List->ColumnCount(); ++i)
        if (KeyOf(List->Columns(i)).compare(Key, Qt::CaseInsensitive) == 0) return List->Columns(i);
    return nullptr;
}

QString SortOrderText(const TXPTreeList* List, TColumnKey KeyOf) {
    TParameterList params;
    for (const TXPTreeListColumn* column : List->SortedColumns())
        params.SetState_AddParameter(KeyOf(column), column->Sorted() == csDown ? u"Down"_qs : u"Up"_qs);
    return params.GetState_ToString();
}

QString ColumnOrderText(const TXPTreeList* List, TColumnKey KeyOf) {
    TParameterList params;
    for (int p = 0; p < List->VisibleColumnCount(); ++p) {
        const TXPTreeListColumn* column = List->VisibleColumns(p);
        params.SetState_AddParameter(KeyOf(column), QString::number(column->Width()));
    }
    return params.GetState_ToString();
}

void ApplySortOrder(TXPTreeList* List, const QString& Text, TColumnKey KeyOf) {
    TParameterList params;
    params.SetState_FromString(Text);
    TUpdateBracket update(List);
    List->ClearSorting();
    for (int i = 0; i < params.Count(); ++i) {
        const TParameter& pair = params.GetState_ParameterByIndex(i);
        if (TXPTreeListColumn* column = FindColumn(List, pair.Name.trimmed(), KeyOf))
            List->SetColumnSorted(column, StrToColumnSort(pair.Value));
    }
}

void ApplyColumnOrder(TXPTreeList* List, const QString& Text, TColumnKey KeyOf) {
    TParameterList params;
    params.SetState_FromString(Text);
    TUpdateBracket update(List);
    std::vector<TXPTreeListColumn*> shown;
    for (int i = 0; i < params.Count(); ++i) {
        const TParameter& pair = params.GetState_ParameterByIndex(i);
        TXPTreeListColumn* column = FindColumn(List, pair.Name, KeyOf);
        if (!column) continue;
        int32_t width = 0;
        if (Str2Int(pair.Value, width)) column->SetWidth(width);
        shown.push_back(column);
    }
    if (shown.empty()) return;
    for (int i = List->ColumnCount() - 1; i >= 0; --i)
        List->Columns(i)->SetVisible(false);
    for (int k = 0; k < static_cast<int>(shown.size()); ++k) {
        shown[static_cast<size_t>(k)]->SetVisible(true);
        List->MoveColumn(shown[static_cast<size_t>(k)], k);
    }
}

InterfacePtr<IOptionsManager> ResolveOptionsManager(IOptionsManager* Manager) {
    if (Manager) return InterfacePtr<IOptionsManager>(Manager);
    if (InterfacePtr<IClient> client = Client())
        if (InterfacePtr<IOptionsManager> manager = client->GetOptionsManager()) return manager;
    if (InterfacePtr<IOptionsManager> manager = GetOptionsManager()) return manager;
    throw Exception(QStringLiteral("The program offers no preferences store for grid layouts"));
}

QString LayoutSection(const TXPTreeList* List, const QString& Section) {
    return Section.isEmpty() ? u"Grid_"_qs + List->objectName() : Section;
}

} // namespace

TXPTreeListColumn* FindTreeListColumnByName(const TXPTreeList* List, const QString& Key) {
    return FindColumn(List, Key, ColumnKeyByName);
}

TXPTreeListColumn* FindTreeListColumnByCaption(const TXPTreeList* List, const QString& Key) {
    return FindColumn(List, Key, ColumnKeyByCaption);
}

TdxTreeListColumnSort StrToColumnSort(const QString& Text) {
    if (Text.compare(u"Up"_qs, Qt::CaseInsensitive) == 0) return csUp;
    if (Text.compare(u"Down"_qs, Qt::CaseInsensitive) == 0) return csDown;
    return csNone;
}

QString GetTreeListSortOrder(const TXPTreeList* List) {
    return SortOrderText(List, ColumnKeyByName);
}
QString GetTreeListColumnOrder(const TXPTreeList* List) {
    return ColumnOrderText(List, ColumnKeyByName);
}
// Only a data-bound grid groups its rows.
QString GetTreeListGroupOrder(const TXPTreeList* /*List*/) {
    return QString();
}
QString GetTreeListSortOrderByCaption(const TXPTreeList* List) {
    return SortOrderText(List, ColumnKeyByCaption);
}
QString GetTreeListColumnOrderByCaption(const TXPTreeList* List) {
    return ColumnOrderText(List, ColumnKeyByCaption);
}
QString GetTreeListGroupOrderByCaption(const TXPTreeList* /*List*/) {
    return QString();
}
void SetTreeListSortOrder(TXPTreeList* List, const QString& Text) {
    ApplySortOrder(List, Text, ColumnKeyByName);
}
void SetTreeListColumnOrder(TXPTreeList* List, const QString& Text) {
    ApplyColumnOrder(List, Text, ColumnKeyByName);
}
void SetTreeListGroupOrder(TXPTreeList* /*List*/, const QString& /*Text*/) {}
void SetTreeListSortOrderByCaption(TXPTreeList* List, const QString& Text) {
    ApplySortOrder(List, Text, ColumnKeyByCaption);
}
void SetTreeListColumnOrderByCaption(TXPTreeList* List, const QString& Text) {
    ApplyColumnOrder(List, Text, ColumnKeyByCaption);
}
void SetTreeListGroupOrderByCaption(TXPTreeList* /*List*/, const QString& /*Text*/) {}

QStringList SaveTreeListExpandedNodes(const TXPTreeList* List) {
    QStringList paths;
    ForEachNode(List, nullptr, [&](TdxTreeListNode* Node) {
        if (List->ChildCount(Node) > 0 && List->Expanded(Node)) paths << GetTreeListNodePath(List, Node);
        return true;
    });
    return paths;
}

void RestoreTreeListExpandedNodes(TXPTreeList* List, const QStringList& Paths) {
    ForEachNode(List, nullptr, [&](TdxTreeListNode* Node) {
        if (List->ChildCount(Node) > 0 &&
            Paths.contains(GetTreeListNodePath(List, Node), Qt::CaseInsensitive))
            List->SetExpanded(Node, true);
        return true;
    });
}

QString GetGridSettingsFolder() {
    return SpecialKey_SoftwareVarnoxApp() + QStringLiteral("\\GridSettings\\");
}

bool gTreeListLayoutEnglishSystem = QLocale::system().language() == QLocale::English;

void SaveTreeListLayout(TXPTreeList* List, const QString& /*Folder*/, const QString& Section,
                        IOptionsManager* Manager) {
    const QString section = LayoutSection(List, Section);
    InterfacePtr<IOptionsWriter> writer = ResolveOptionsManager(Manager)->GetOptionsWriter(GetServerName());
    writer->EraseSection(section);
    writer->WriteString(section, u"SortOrderNew"_qs, GetTreeListSortOrder(List));
    writer->WriteString(section, u"ColumnOrderNew"_qs, GetTreeListColumnOrder(List));
    writer->WriteString(section, u"GroupOrderNew"_qs, GetTreeListGroupOrder(List));
    writer->WriteString(section, u"FocusedNode"_qs, GetTreeListNodePath(List, List->FocusedNode()));
    writer->WriteString(section, u"TopVisible"_qs, GetTreeListNodePath(List, List->TopNode()));
    writer->WriteBoolean(section, u"AutoWidth"_qs, List->Options().Contains(aoAutoWidth) ? -1 : 0);
    const QStringList expanded = SaveTreeListExpandedNodes(List);
    for (int i = 0; i < expanded.size(); ++i)
        writer->WriteString(section, u"ExpandedNode"_qs + QString::number(i + 1), expanded[i]);
}

bool LoadTreeListLayout(TXPTreeList* List, const QString& Folder, const QString& Section,
                        const TTreeListLayoutParts& Parts, IOptionsManager* Manager) {
    const QString section = LayoutSection(List, Section);
    const QString folder = Folder.isEmpty() ? GetGridSettingsFolder() : Folder;
    TUpdateBracket update(List);
    InterfacePtr<IOptionsReader> reader =
        ResolveOptionsManager(Manager)->GetOptionsReader(GetServerName(), u'#' + folder);
    if (!reader->SectionExists(section)) return false;

    struct TOrder {
        const char16_t* NewKey;
        const char16_t* OldKey;
        bool Chosen;
        void (*ByName)(TXPTreeList*, const QString&);
        void (*ByCaption)(TXPTreeList*, const QString&);
    };
    const TOrder orders[] = {
        {u"SortOrderNew", u"SortOrder", Parts.Sort, SetTreeListSortOrder, SetTreeListSortOrderByCaption},
        {u"ColumnOrderNew", u"ColumnOrder", Parts.Columns, SetTreeListColumnOrder,
         SetTreeListColumnOrderByCaption},
        {u"GroupOrderNew", u"GroupOrder", Parts.Groups, SetTreeListGroupOrder,
         SetTreeListGroupOrderByCaption},
    };
    for (const TOrder& order : orders) {
        const QString text = reader->ReadString(section, QString::fromUtf16(order.NewKey), QString());
        if (!text.isEmpty()) {
            if (order.Chosen) order.ByName(List, text);
        } else if (gTreeListLayoutEnglishSystem) {
            // Captions differ between languages; only an English system reads the older keys.
            const QString old = reader->ReadString(section, QString::fromUtf16(order.OldKey), QString());
            if (order.Chosen && !old.isEmpty()) order.ByCaption(List, old);
        }
    }
    const QString focused = reader->ReadString(section, u"FocusedNode"_qs, QString());
    const QString top = reader->ReadString(section, u"TopVisible"_qs, QString());
    const bool autoWidth = reader->ReadBoolean(section, u"AutoWidth"_qs, 0) != 0;
    if (Parts.Expanded) {
        QStringList paths;
        for (int i = 1;; ++i) {
            const QString key = u"ExpandedNode"_qs + QString::number(i);
            if (!reader->ValueExists(section, key)) break;
            if (const QString path = reader->ReadString(section, key, QString()); !path.isEmpty())
                paths << path;
        }
        RestoreTreeListExpandedNodes(List, paths);
    }
    if (Parts.Focused && !focused.isEmpty())
        if (TdxTreeListNode* node = FindTreeListNodeByPath(List, focused)) {
            List->SetFocusedNode(node);
            List->SetSelected(node, true);
        }
    if (Parts.TopVisible && !top.isEmpty())
        if (TdxTreeListNode* node = FindTreeListNodeByPath(List, top)) List->SetTopNode(node);
    if (Parts.AutoWidth) {
        TdxTreeListOptions options = List->Options();
        if (autoWidth)
            options.Include(aoAutoWidth);
        else
            options.Exclude(aoAutoWidth);
        List->SetOptions(options);
    }
    return true;
}

TTreeListLayoutParts TreeListLayoutPartsFromLetters(const QString& Parts) {
    if (Parts.isEmpty()) return TTreeListLayoutParts{};
    auto has = [&](char16_t Letter) { return Parts.contains(QChar(Letter), Qt::CaseSensitive); };
    return {has(u'W'), has(u'E'), has(u'T'), has(u'F'), has(u'G'), has(u'C'), has(u'S')};
}

bool LoadTreeListLayoutParts(TXPTreeList* List, const QString& Folder, const QString& Section,
                             const QString& Parts, IOptionsManager* Manager) {
    return LoadTreeListLayout(List, Folder, Section, TreeListLayoutPartsFromLetters(Parts), Manager);
}

// --- row state around a reload ----------------------------------------------------------

void TXPTreeList::SaveNodeState() {
    if (gRememberedRows) return;
    TRememberedRows rows;
    for (TdxTreeListNode* node : SelectedNodes())
        rows.Selected << GetTreeListNodeKey(this, node);
    rows.Focused = GetTreeListNodeKey(this, FocusedNode());
    rows.Top = GetTreeListNodeKey(this, TopNode());
    gRememberedRows = std::move(rows);
}

void TXPTreeList::RestoreNodeState() {
    if (!gRememberedRows) return;
    const TRememberedRows rows = std::move(*gRememberedRows);
    gRememberedRows.reset();
    ClearSelection();
    ForEachNode(this, nullptr, [&](TdxTreeListNode* Node) {
        const QString key = GetTreeListNodeKey(this, Node);
        if (rows.Selected.contains(key)) SetSelected(Node, true);
        if (!rows.Focused.isEmpty() && key == rows.Focused) SetFocusedNode(Node);
        if (!rows.Top.isEmpty() && key == rows.Top) SetTopNode(Node);
        return true;
    });
}

// ---------------------------------------------------------------------------------------
// Layout texts

namespace {

QString LayoutName(const TXPTreeListColumn& Column) {
    return Column.Caption + QString::number(Column.BandIndex);
}

TXPTreeListColumn* ColumnOfLayoutName(const TXPTreeList& Grid, const QString& Name) {
    const QString wanted = Name.trimmed().toUpper();
    for (int i = 0; i < Grid.ColumnCount(); ++i)
        if (LayoutName(*Grid.Columns(i)).trimmed().toUpper() == wanted) return Grid.Columns(i);
    return nullptr;
}

// The entries of a layout text as name and value.
std::vector<std::pair<QString, QString>> LayoutEntries(const QString& Text) {
    TParameterList list;
    list.SetState_FromString(Text);
    std::vector<std::pair<QString, QString>> entries;
    for (int i = 0; i < list.Count(); ++i)
        entries.emplace_back(list.GetState_ParameterByIndex(i).Name, list.GetState_ParameterByIndex(i).Value);
    return entries;
}

} // namespace

QString GetGridSortingText(const TXPTreeList& Grid) {
    TParameterList list;
    for (const TXPTreeListColumn* column : Grid.SortedColumns())
        if (column->Sorted() != csNone)
            list.SetState_AddParameter(LayoutName(*column), column->Sorted() == csUp
                                                                ? QStringLiteral("Up")
                                                                : QStringLiteral("Down"));
    return list.GetState_ToString();
}

QString GetGridGroupingText(const TXPTreeList&) {
    return QString();
}

QString GetGridVisibleColumnsText(const TXPTreeList& Grid) {
    TParameterList list;
    for (int position = 0; position < Grid.VisibleColumnCount(); ++position)
        if (const TXPTreeListColumn* column = Grid.VisibleColumns(position))
            list.SetState_AddParameter(LayoutName(*column), QString::number(column->Width()));
    return list.GetState_ToString();
}

void ApplyGridSorting(TXPTreeList& Grid, const QString& Text) {
    if (Text.trimmed().isEmpty()) return;
    Grid.ClearSorting();
    for (const auto& [name, value] : LayoutEntries(Text))
        if (TXPTreeListColumn* column = ColumnOfLayoutName(Grid, name))
            Grid.SetColumnSorted(
                column, value.compare(QLatin1String("Down"), Qt::CaseInsensitive) == 0 ? csDown : csUp);
}

void ApplyGridGrouping(TXPTreeList&, const QString&) {}

void ApplyGridVisibleColumns(TXPTreeList& Grid, const QString& Text) {
    if (Text.trimmed().isEmpty()) return;
    std::vector<std::pair<TXPTreeListColumn*, int>> shown;
    for (const auto& [name, value] : LayoutEntries(Text))
        if (TXPTreeListColumn* column = ColumnOfLayoutName(Grid, name)) {
            bool ok = false;
            const int width = value.toInt(&ok);
            shown.emplace_back(column, ok && width > 0 ? width : column->Width());
        }
    if (shown.empty()) return;
    for (int i = 0; i < Grid.ColumnCount(); ++i)
        Grid.Columns(i)->SetVisible(false);
    for (size_t position = 0; position < shown.size(); ++position) {
        auto [column, width] = shown[position];
        column->SetVisible(true);
        Grid.MoveColumn(column, int(position));
        column->SetWidth(width);
    }
}

bool BrowseForFolder(const QString& Caption, const QString& Root, QString& Folder, QWidget*, int) {
    const QString chosen = RunBrowseForFolderDialog(Caption, Folder.isEmpty() ? Root : Folder);
    if (chosen.isEmpty()) return false;
    Folder = chosen;
    return true;
}
