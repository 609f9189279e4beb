/*
 * Shows a hex data set as a table of an address column, cell columns and a text column, and lets
 * the user edit, mark and select cells. Columns are counted by their visual position:
 * ArrangeColumns moves the sections to suit the byte order, and GetCellOffset turns a visual
 * column into an offset in memory. The selection is an anchor and an end, each a row address and a
 * visual column. Key and mouse handlers store the modifiers before calling the base class, because
 * the focus changes it triggers read them to extend or drop the selection. The delegate paints
 * with CellColors and posts an edit before it moves the focus.
 */
#include "benchware/MemoryInstrument/XPDataSetHexEditor.h"

#include <algorithm>

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QTimer>

namespace benchware {

namespace {

const QColor cBtnShadow(0xA0, 0xA0, 0xA0);
const QColor cRed(0xFF, 0, 0);

// The colour's RGB value less 0x11 in each of red, green and blue.
QColor Darkened(const QColor& Colour) {
    // White 0xFF becomes 0xEE. The floor at 0 keeps dark channels from going negative, which
    // QColor does not accept.
    return QColor(std::max(Colour.red() - 0x11, 0), std::max(Colour.green() - 0x11, 0),
                  std::max(Colour.blue() - 0x11, 0));
}

// The editor that the delegate made last, so that the caret can be placed after a move.
QPointer<QLineEdit> GLastEditor;

} // namespace

// ---------------------------------------------------------------------------------------
// Delegate

THexCellDelegate::THexCellDelegate(TXPDataSetHexEditor& Grid)
    : QStyledItemDelegate(&Grid)
    , FGrid(Grid) {}

void THexCellDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option,
                             const QModelIndex& Index) const {
    // Index carries the model column; the tests below and CellColors expect the visual one, which
    // differs once ArrangeColumns has moved sections.
    const int32_t column = FGrid.horizontalHeader()->visualIndex(Index.column());
    const QRect r = Option.rect;
    Painter->save();
    const QString text = Index.data().toString();
    if (column == 0) {
        // The address column: window text on window, a shadow strip at its right edge.
        Painter->fillRect(r, FGrid.palette().color(QPalette::Base));
        Painter->fillRect(QRect(r.right() - 2, r.top(), 3, r.height()), cBtnShadow);
        Painter->setPen(FGrid.palette().color(QPalette::Text));
        Painter->drawText(r.adjusted(1, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    } else {
        QColor foreground, background;
        FGrid.CellColors(Index.row(), column, foreground, background);
        Painter->fillRect(r, background);
        Painter->setPen(foreground);
        const Qt::Alignment align =
            column == FGrid.GetDataColumn() ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter;
        Painter->drawText(r.adjusted(2, 0, -2, 0), align, text);
        if (Option.state & QStyle::State_HasFocus) {
            Painter->setPen(QPen(foreground, 1, Qt::DotLine));
            // A one-pixel pen draws the right and bottom edges one pixel outside the rectangle, so
            // it is shrunk to stay inside the cell.
            Painter->drawRect(r.adjusted(0, 0, -1, -1));
        }
    }
    Painter->restore();
}

QWidget* THexCellDelegate::createEditor(QWidget* Parent, const QStyleOptionViewItem&,
                                        const QModelIndex& Index) const {
    THexEditorDataSet* data = FGrid.GetHexDataSet();
    const int32_t column = FGrid.horizontalHeader()->visualIndex(Index.column());
    // Returning no editor keeps the address and text columns read-only.
    if (!data || column < FGrid.GetFirstCellColumn() || column > FGrid.GetLastCellColumn()) return nullptr;
    const int digits = int(data->GetCellDigits());
    auto* editor = new QLineEdit(Parent);
    editor->setObjectName(QStringLiteral("Edit_Cell"));
    editor->setFrame(false);
    editor->setAlignment(Qt::AlignCenter);
    editor->setMaxLength(digits);
    // An empty cell is allowed while typing. The validator is a child of the editor and is deleted
    // with it.
    editor->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9A-Fa-f]{0,%1}").arg(digits)), editor));
    // createEditor is const, but emitting the delegate's signals needs a non-const object.
    auto* self = const_cast<THexCellDelegate*>(this);
    // A full cell is posted and the caret runs on into the next cell.
    connect(editor, &QLineEdit::textEdited, editor, [self, editor, digits] {
        // The caret position decides, not the text length. With two digits, the first one typed
        // leaves the caret at 1 and the second takes it to 2, which posts the cell.
        if (editor->cursorPosition() < digits) return;
        // The commit must come before the close, since closing detaches the editor from its index
        // and the value could no longer be stored. The focus moves last, so the value goes to the
        // cell that was edited.
        emit self->commitData(editor);
        emit self->closeEditor(editor, QAbstractItemDelegate::NoHint);
        self->FGrid.FocusNextCell();
    });
    // The guarded pointer turns null when the editor is destroyed. One variable serves all grids,
    // so it is good only right after an edit has been opened.
    GLastEditor = editor;
    return editor;
}

// setText does not emit textEdited, so loading the value does not set off the jump to the next
// cell.
void THexCellDelegate::setEditorData(QWidget* Editor, const QModelIndex& Index) const {
    if (auto* edit = qobject_cast<QLineEdit*>(Editor)) edit->setText(Index.data(Qt::EditRole).toString());
}

// Lets the left and right arrows leave the editor at its ends: the value is posted, the editor
// closed, and a new one opened on the neighbouring cell. Other events go to the base class.
bool THexCellDelegate::eventFilter(QObject* Object, QEvent* Event) {
    auto* editor = qobject_cast<QLineEdit*>(Object);
    THexEditorDataSet* data = FGrid.GetHexDataSet();
    if (editor && data && Event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(Event);
        const int digits = int(data->GetCellDigits());
        const bool left = key->key() == Qt::Key_Left && editor->cursorPosition() == 0;
        const bool right = key->key() == Qt::Key_Right && editor->cursorPosition() >= digits;
        // With text selected, the arrow is left to the line edit, which uses it to drop the
        // selection.
        if ((left || right) && !editor->hasSelectedText()) {
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            if (left ? FGrid.FocusPriorCell() : FGrid.FocusNextCell()) {
                FGrid.edit(FGrid.currentIndex());
                // edit() has just made a new editor through createEditor. Coming from the right,
                // the caret goes behind the last digit; coming from the left, it goes before the
                // first, so it seems to run on through the cells.
                if (GLastEditor) GLastEditor->setCursorPosition(left ? digits : 0);
            }
            // The key is consumed even if there was no cell to move to, because the editor has
            // already been closed.
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(Object, Event);
}

// ---------------------------------------------------------------------------------------
// Grid

TXPDataSetHexEditor::TXPDataSetHexEditor(QWidget* Owner)
    : QTableView(Owner)
    , FDelegate(new THexCellDelegate(*this))
    , FScrollTimer(new QTimer(this)) {
    setObjectName(QStringLiteral("Grid"));
    setItemDelegate(FDelegate);
    // The grid's own row selection is not used: the selection is kept as cells.
    setSelectionMode(QAbstractItemView::NoSelection);
    // Any key opens the editor, so typing can go on after FocusNextCell has moved the focus
    // without opening one.
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed);
    // Stops the user from dragging columns; ArrangeColumns can still move them by code.
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->hide();
    setShowGrid(false);
    setCornerButtonEnabled(false);
    setWordWrap(false);
    setFrameShape(QFrame::NoFrame);
    setFont(QFont(QStringLiteral("Courier New"), 9));
    // Taken from the current font, so it must follow setFont.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    // Each AutoScrollStep starts the timer again with an interval of its own, so the pace can
    // follow the pointer.
    FScrollTimer->setSingleShot(true);
    FScrollTimer->setObjectName(QStringLiteral("ScrollTimer"));
    connect(FScrollTimer, &QTimer::timeout, this, [this] {
        StopAutoScroll();
        AutoScrollStep();
    });
}

TXPDataSetHexEditor::~TXPDataSetHexEditor() = default;

void TXPDataSetHexEditor::SetDataSet(THexEditorDataSet* DataSet) {
    FDataSet = DataSet;
    // The model must be set before ArrangeColumns, which moves header sections that exist only
    // with a model. The view does not take ownership of the data set.
    setModel(DataSet);
    if (!DataSet) return;
    ArrangeColumns();
}

uint32_t TXPDataSetHexEditor::GetCellsPerRow() const {
    return FDataSet ? FDataSet->GetCellsPerRow() : uint32_t(cNoDataSetCellsPerRow);
}

// ---- Columns ----

uint32_t TXPDataSetHexEditor::GetCellOffset(int32_t Column) const {
    // Maps a visual column to its cell's offset in the row. Big-endian cells stand in memory
    // order; otherwise the order is reversed inside each element. With four cells to an element,
    // column 6 has q = 1 and r = 1, so its offset is 4 + (4 - 1 - 1) = 6.
    const int32_t last = GetLastCellColumn();
    // Columns outside the cells are treated as the nearest cell column. The inner max keeps the
    // upper bound from falling below the lower one, which std::clamp requires.
    const int32_t c = std::clamp(Column, 1, std::max(last, 1));
    if (!FDataSet || FDataSet->GetEndian() == heBigEndian) return uint32_t(c - 1);
    const uint32_t e = std::max<uint32_t>(FDataSet->GetCellsPerElement(), 1);
    const uint32_t q = uint32_t(c - 1) / e, r = uint32_t(c - 1) % e;
    const uint32_t offset = q * e + (e - 1 - r);
    // A row that ends inside an element keeps its last cells in memory order.
    return offset < uint32_t(last) ? offset : uint32_t(c - 1);
}

// With four cells to an element, offset 6 is passed on as column 7, which has offset 5, and adding
// 1 gives column 6, the column whose offset is 6.
int32_t TXPDataSetHexEditor::GetColumnOfOffset(uint32_t Offset) const {
    // The reversal inside an element is its own inverse.
    return int32_t(GetCellOffset(int32_t(Offset) + 1)) + 1;
}

void TXPDataSetHexEditor::ArrangeColumns() {
    if (!FDataSet || !FDataSet->Active()) return;
    QHeaderView* header = horizontalHeader();
    // Held off until the end so that the header does not repaint for each move.
    header->setUpdatesEnabled(false);
    // Works from left to right: the positions below a are settled, and a section fetched from
    // further right only shifts those not yet placed. With two cells to an element, model column 2
    // goes to position 1 and model column 1 to position 2.
    for (int32_t a = GetFirstCellColumn(); a <= GetLastCellColumn(); ++a) {
        const int logical = int(GetCellOffset(a)) + 1;
        header->moveSection(header->visualIndex(logical), a);
    }
    const QFontMetrics metrics(font());
    // Room for one character more than the cell has digits, measured with the current font, plus 6
    // pixels.
    const int cell = metrics.horizontalAdvance(QString(int(FDataSet->GetCellDigits()) + 1, u'W')) + 6;
    setColumnWidth(0, cAddressWidth);
    // setColumnWidth expects model columns while a counts positions. Both run over the same set of
    // cells and these share one width, so the order does not matter.
    for (int32_t a = GetFirstCellColumn(); a <= GetLastCellColumn(); ++a)
        setColumnWidth(a, cell);
    // Adds 7.5 pixels per cell, rounded up, to the text width: 16 cells give (240 + 1) / 2 = 120.
    setColumnWidth(GetDataColumn(), int((GetCellsPerRow() * 15 + 1) / 2) +
                                        metrics.horizontalAdvance(QString(int(GetCellsPerRow()), u'W')));
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    header->setSectionResizeMode(GetDataColumn(), QHeaderView::Fixed);
    header->setUpdatesEnabled(true);
}

// Column is a visual position and is turned into the model's column here.
QModelIndex TXPDataSetHexEditor::GridIndex(int32_t Row, int32_t Column) const {
    if (!FDataSet) return QModelIndex();
    return FDataSet->index(Row, horizontalHeader()->logicalIndex(Column));
}

// Gives -1 without a focused cell, and 0 for the address column.
int32_t TXPDataSetHexEditor::FocusedColumn() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? horizontalHeader()->visualIndex(current.column()) : -1;
}

uint32_t TXPDataSetHexEditor::GetRowAddress(int32_t Row) const {
    if (!FDataSet || Row < 0) return 0;
    const uint32_t cells = FDataSet->GetCellsPerRow();
    // Rounds the top address down to a row boundary. With top 0x105 and 16 cells to a row, row 2
    // is at (0x10 + 2) * 16 = 0x120.
    return (FDataSet->GetTopAddress() / cells + uint32_t(Row)) * cells;
}

uint32_t TXPDataSetHexEditor::GetCellIndex(int32_t Column, int32_t Row) const {
    // The 0 for a bad position is also a real cell index, so callers must check row and column
    // first when the difference matters.
    if (!FDataSet || Row < 0 || Column < 0 || Column > GetDataColumn()) return 0;
    return GetRowAddress(Row) + GetCellOffset(Column);
}

void TXPDataSetHexEditor::GoToAddress(uint32_t Address) {
    if (!FDataSet) return;
    // Signed 64-bit arithmetic lets an address before the top come out negative; the clamp below
    // then takes it to the first row instead of a huge one.
    const int64_t row = (int64_t(Address) - FDataSet->GetTopAddress() - FDataSet->VisualTopAddress) /
                        int64_t(FDataSet->GetCellsPerRow());
    const int rows = FDataSet->rowCount();
    if (rows == 0) return;
    const int target = int(std::clamp<int64_t>(row, 0, rows - 1));
    // Keeps the focused column, but moves to the first cell when nothing or the address column has
    // the focus.
    const int32_t column = std::max(FocusedColumn(), GetFirstCellColumn());
    scrollTo(GridIndex(target, column), QAbstractItemView::PositionAtTop);
    setCurrentIndex(GridIndex(target, column));
}

void TXPDataSetHexEditor::RefreshCells(bool Reread) {
    if (!FDataSet) return;
    if (Reread) FDataSet->InvalidateCache();
    FDataSet->Resync();
}

// ---- Marks ----

void TXPDataSetHexEditor::MarkCell(uint32_t Cell) {
    // Marks are kept by cell index rather than by row and column, and are not part of the model,
    // so the view must be told to repaint.
    FMarks.Set(Cell, true);
    viewport()->update();
}

void TXPDataSetHexEditor::UnmarkCell(uint32_t Cell) {
    FMarks.Set(Cell, false);
    viewport()->update();
}

void TXPDataSetHexEditor::ClearMarks() {
    FMarks.Clear();
    viewport()->update();
}

void TXPDataSetHexEditor::ClearChanged() {
    if (FDataSet) FDataSet->ClearChanged();
    viewport()->update();
}

// ---- Colours ----

void TXPDataSetHexEditor::CellColors(int32_t Row, int32_t Column, QColor& Text, QColor& Background) const {
    // Colours are laid on in order, and later ones win: element stripe, mark, selection, changed
    // value. The text column gets none of these and stays blue on the base colour.
    Text = QColor(Qt::blue);
    Background = palette().color(QPalette::Base);
    if (!FDataSet || Column <= 0) return;
    const QModelIndex current = currentIndex();
    const bool focused = current.isValid() && current.row() == Row && FocusedColumn() == Column;
    const uint32_t e = std::max<uint32_t>(FDataSet->GetCellsPerElement(), 1);
    const bool cell = CellColumn(Column);
    if (cell) {
        // Alternates by element, not by cell. With two cells to an element, columns 1 and 2 get
        // the darker background and columns 3 and 4 the navy text, unless the cell has the focus.
        if ((uint32_t(Column - 1) / e) % 2 == 1) {
            if (!focused) Text = QColor(0, 0, 0x80);
        } else {
            Background = Darkened(Background);
        }
    }
    const uint32_t index = GetCellIndex(Column, Row);
    if (cell && FMarks.Get(index)) {
        Text = palette().color(QPalette::Highlight);
        Background = cRed;
    }
    if (IsCellSelected(Row, Column)) {
        Background = palette().color(QPalette::Highlight);
        Text = palette().color(QPalette::HighlightedText);
    }
    // Set last, so a changed value stays red inside the selection as well.
    if (cell && FDataSet->IsCellChanged(index)) Text = cRed;
}

// ---- Selection ----

bool TXPDataSetHexEditor::IsBlockSelection() const {
    // The two ends can lie in either order. A block that spans all cell columns counts as a
    // continuous run, so the block mode matters only for narrower rectangles.
    const int32_t low = std::min(SelectionAnchorColumn, SelectionEndColumn);
    const int32_t high = std::max(SelectionAnchorColumn, SelectionEndColumn);
    return BlockSelection && !(low <= GetFirstCellColumn() && high >= GetLastCellColumn());
}

// Without a focused cell the result is 0, the same as for cell 0, so check currentIndex() first,
// as CreateSelectionIterator does.
uint32_t TXPDataSetHexEditor::GetCurrentCell() const {
    const QModelIndex current = currentIndex();
    if (!FDataSet || !current.isValid()) return 0;
    return GetCellIndex(FocusedColumn(), current.row());
}

namespace {
// The offset an end of the selection stands for: a column before the cells is the row's
// first cell, one after them its last, whatever the byte order.
uint32_t EdgeOffset(const TXPDataSetHexEditor& Grid, int32_t Column) {
    // GetCellOffset would treat column 0 as column 1, whose offset is 1 in a little-endian row
    // with two cells to an element, and the row's first byte would be lost.
    if (Column < Grid.GetFirstCellColumn()) return 0;
    if (Column > Grid.GetLastCellColumn()) return Grid.GetCellsPerRow() - 1;
    return Grid.GetCellOffset(Column);
}
} // namespace

uint32_t TXPDataSetHexEditor::GetSelectionStart() const {
    if (!FDataSet) return 0;
    // Only the rows decide which end comes first. Within one row the anchor is the start even if
    // it lies to the right: in big-endian order, anchor column 8 and end column 3 in row 0x100
    // give start 0x107 and end 0x102. Users of the pair must therefore sort it.
    return SelectionAnchorRow <= SelectionEndRow
               ? SelectionAnchorRow + EdgeOffset(*this, SelectionAnchorColumn)
               : SelectionEndRow + EdgeOffset(*this, SelectionEndColumn);
}

uint32_t TXPDataSetHexEditor::GetSelectionEnd() const {
    if (!FDataSet) return 0;
    return SelectionAnchorRow <= SelectionEndRow
               ? SelectionEndRow + EdgeOffset(*this, SelectionEndColumn)
               : SelectionAnchorRow + EdgeOffset(*this, SelectionAnchorColumn);
}

void TXPDataSetHexEditor::selectAll() {
    QTableView::selectAll();
    if (!FDataSet) return;
    // The columns reach past the cells on both sides, so EdgeOffset yields the first and the last
    // offset of a row in either byte order.
    SelectionAnchorColumn = 0;
    SelectionEndColumn = horizontalHeader()->count() - 1;
    SelectionAnchorRow = FDataSet->GetTopAddress();
    const int64_t last = int64_t(FDataSet->GetTopAddress()) + FDataSet->GetDataLength() - 1;
    // Rounds the last address down to its row: with top 0, 100 elements and 16 cells to a row, 99
    // becomes 96. The max covers an empty data set at address 0, where last is -1.
    SelectionEndRow = uint32_t(std::max<int64_t>(last, 0) / GetCellsPerRow() * GetCellsPerRow());
    BlockSelection = false;
    Selecting = true;
    viewport()->update();
}

void TXPDataSetHexEditor::SelectCells(uint32_t FirstCell, uint32_t LastCell) {
    if (!FDataSet) return;
    const uint32_t cells = GetCellsPerRow();
    const int32_t column = GetColumnOfOffset(FirstCell % cells);
    // The row is relative to the first one shown. With top 0x100 and 16 cells to a row, cell 0x123
    // is in row 0x12 - 0x10 = 2.
    const int row = int(int64_t(FirstCell / cells) - FDataSet->GetTopAddress() / cells);
    // Must come before the fields are set, because the focus change it triggers clears Selecting.
    FocusCell(row, column);
    SelectionAnchorColumn = column;
    SelectionEndColumn = GetColumnOfOffset(LastCell % cells);
    SelectionAnchorRow = FirstCell / cells * cells;
    SelectionEndRow = LastCell / cells * cells;
    BlockSelection = false;
    Selecting = true;
    viewport()->update();
}

bool TXPDataSetHexEditor::IsCellSelected(int32_t Row, int32_t Column) const {
    if (Row < 0 || !FDataSet || !CellColumn(Column) || !Selecting) return false;
    if (IsBlockSelection()) {
        // A block is tested by what is seen on the screen, visual columns and rows, without regard
        // to memory order.
        const uint32_t address = GetRowAddress(Row);
        return Column >= std::min(SelectionAnchorColumn, SelectionEndColumn) &&
               Column <= std::max(SelectionAnchorColumn, SelectionEndColumn) &&
               address >= std::min(SelectionAnchorRow, SelectionEndRow) &&
               address <= std::max(SelectionAnchorRow, SelectionEndRow);
    }
    // A continuous selection is tested in memory order, so it can show gaps in a little-endian
    // row. With two cells to an element, cells 0 to 2 light up columns 1, 2 and 4.
    const uint32_t cell = GetCellIndex(Column, Row);
    const uint32_t start = GetSelectionStart(), end = GetSelectionEnd();
    return cell >= std::min(start, end) && cell <= std::max(start, end);
}

std::unique_ptr<TSelectionIterator> TXPDataSetHexEditor::CreateSelectionIterator() const {
    auto iterator = std::make_unique<TSelectionIterator>();
    if (!FDataSet) return iterator;
    // Without a selection the commands act on the focused cell.
    if (!Selecting) {
        if (currentIndex().isValid() && CellColumn(FocusedColumn()))
            iterator->Add(GetCurrentCell(), GetCurrentCell());
        return iterator;
    }
    if (!IsBlockSelection()) {
        // Sorted here because the start may lie behind the end within one row.
        const uint32_t start = GetSelectionStart(), end = GetSelectionEnd();
        iterator->Add(std::min(start, end), std::max(start, end));
        return iterator;
    }
    const uint32_t cells = GetCellsPerRow();
    // An end in the address or text column is pulled back to the nearest cell column. If both ends
    // lie on the same outer side, low exceeds high and no range is added.
    const int32_t low = std::max(std::min(SelectionAnchorColumn, SelectionEndColumn), GetFirstCellColumn());
    const int32_t high = std::min(std::max(SelectionAnchorColumn, SelectionEndColumn), GetLastCellColumn());
    const uint32_t lastRow = std::max(SelectionAnchorRow, SelectionEndRow);
    // The 64-bit counter can step past the last row near the top of the 32-bit range; a 32-bit one
    // would wrap and the loop would not end.
    for (uint64_t row = std::min(SelectionAnchorRow, SelectionEndRow); row <= lastRow; row += cells) {
        bool open = false;
        uint32_t bottom = 0, top = 0;
        for (int32_t column = low; column <= high; ++column) {
            const uint32_t cell = uint32_t(row) + GetCellOffset(column);
            // Joins neighbouring cells into runs, upwards for big-endian rows and downwards inside
            // a reversed element. With four cells to an element, columns 3 to 6 have offsets 1, 0,
            // 7, 6 and give the ranges 0 to 1 and 6 to 7.
            if (open && cell == top + 1) {
                top = cell;
            } else if (open && cell + 1 == bottom) {
                bottom = cell;
            } else {
                if (open) iterator->Add(bottom, top);
                bottom = top = cell;
                open = true;
            }
        }
        if (open) iterator->Add(bottom, top);
    }
    return iterator;
}

// ---- Focus ----

void TXPDataSetHexEditor::FocusCell(int32_t Row, int32_t Column) {
    const QModelIndex target = GridIndex(Row, Column);
    // A position outside the grid leaves focus and selection alone. A valid one goes through
    // currentChanged, which extends or drops the selection according to FModifiers.
    if (!target.isValid()) return;
    scrollTo(target);
    setCurrentIndex(target);
}

// Runs on from the last cell of a row to the first of the next. False means that the focus did not
// move, which tells the delegate not to open another editor.
bool TXPDataSetHexEditor::FocusNextCell() {
    const QModelIndex current = currentIndex();
    if (!FDataSet || !current.isValid()) return false;
    const int32_t column = FocusedColumn();
    if (column < GetLastCellColumn()) {
        FocusCell(current.row(), column + 1);
        return true;
    }
    if (current.row() + 1 >= FDataSet->rowCount()) return false;
    FocusCell(current.row() + 1, GetFirstCellColumn());
    return true;
}

bool TXPDataSetHexEditor::FocusPriorCell() {
    const QModelIndex current = currentIndex();
    if (!FDataSet || !current.isValid()) return false;
    const int32_t column = FocusedColumn();
    if (column > GetFirstCellColumn()) {
        FocusCell(current.row(), column - 1);
        return true;
    }
    // The first row has nothing before it, so the focus stays and false is returned.
    if (current.row() == 0) return false;
    FocusCell(current.row() - 1, GetFirstCellColumn());
    return true;
}

void TXPDataSetHexEditor::keyPressEvent(QKeyEvent* Event) {
    // currentChanged receives no event, so the key and its modifiers are left here for the
    // handlers it calls. They are cleared afterwards so that a later move by code is not taken for
    // a Shift or Alt step.
    FModifiers = Event->modifiers();
    FLastKey = Event->key();
    QTableView::keyPressEvent(Event);
    FModifiers = Qt::NoModifier;
    FLastKey = 0;
}

void TXPDataSetHexEditor::currentChanged(const QModelIndex& Current, const QModelIndex& Previous) {
    QTableView::currentChanged(Current, Previous);
    const int32_t column = Current.isValid() ? horizontalHeader()->visualIndex(Current.column()) : -1;
    const int32_t previousColumn =
        Previous.isValid() ? horizontalHeader()->visualIndex(Previous.column()) : -1;
    // The column handler runs before the row handler when both change, and both get visual
    // positions.
    if (column != previousColumn) FocusedColumnChanged(column, previousColumn);
    // The second test matters when neither index is valid: the rows are then equal, yet the
    // handler must still run to reset the selection.
    if (Current.row() != Previous.row() || !Current.isValid())
        FocusedRowChanged(Current.isValid() ? Current.row() : -1, Previous.isValid() ? Previous.row() : -1);
}

void TXPDataSetHexEditor::FocusedColumnChanged(int32_t Column, int32_t Previous) {
    (void)Previous;
    BlockSelection = FModifiers.testFlag(Qt::AltModifier);
    if (FModifiers.testFlag(Qt::ShiftModifier) && FDataSet) {
        // The first Shift step starts the selection, but the focus has already moved, so the
        // anchor is worked out backwards: Right from column 5 arrives at 6 and anchors at 5, Left
        // arrives at 4 and anchors at 5. The column tests keep the anchor from being put outside
        // the cells.
        if (!Selecting) {
            const QModelIndex current = currentIndex();
            SelectionAnchorRow = SelectionEndRow = GetRowAddress(current.row());
            int32_t anchor = Column;
            if (FLastKey == Qt::Key_Left && Column != GetLastCellColumn()) ++anchor;
            if (FLastKey == Qt::Key_Right && Column != GetFirstCellColumn()) --anchor;
            SelectionAnchorColumn = anchor;
            Selecting = true;
        }
        SelectionEndColumn = Column;
    } else if (!ExtendingSelection) {
        // A move without Shift drops the selection, except during a mouse drag, which has set it
        // itself.
        Selecting = false;
    }
    viewport()->update();
}

void TXPDataSetHexEditor::FocusedRowChanged(int32_t Row, int32_t Previous) {
    // A drag has already set both ends. Leaving before the next line also keeps its block mode,
    // since FModifiers is empty while the mouse moves.
    if (ExtendingSelection) return;
    BlockSelection = FModifiers.testFlag(Qt::AltModifier);
    if (Row < 0) {
        SelectionAnchorColumn = SelectionEndColumn = -1;
        SelectionAnchorRow = SelectionEndRow = 0;
        Selecting = false;
    } else if (!FModifiers.testFlag(Qt::ShiftModifier)) {
        Selecting = false;
    } else if (FDataSet) {
        SelectionEndRow = GetRowAddress(Row);
        if (!Selecting) {
            // An existing selection keeps its anchor; a new one starts at the row just left. With
            // 16 cells to a row and top 0, Shift+Down from row 2 anchors at 0x20 and ends at 0x30,
            // both in the focused column.
            SelectionAnchorRow = GetRowAddress(Previous < 0 ? Row : Previous);
            SelectionAnchorColumn = FocusedColumn();
            Selecting = true;
        }
        SelectionEndColumn = FocusedColumn();
    }
    viewport()->update();
}

// ---- Mouse selection ----

void TXPDataSetHexEditor::mousePressEvent(QMouseEvent* Event) {
    const QModelIndex index = indexAt(Event->position().toPoint());
    // The base class moves the focus during this press, and the focus handlers read the modifiers
    // from here.
    FModifiers = Event->modifiers();
    if (index.isValid() && FDataSet) {
        const int32_t column = horizontalHeader()->visualIndex(index.column());
        // Returning before the base class keeps the focus where it is; moving it would drop the
        // selection that the menu is meant for.
        if (Event->button() == Qt::RightButton && IsCellSelected(index.row(), column)) {
            FModifiers = Qt::NoModifier;
            return; // the context menu acts on the selection
        }
        // A press with Shift does not start a drag; it extends the selection through the focus
        // handlers instead.
        if (Event->button() == Qt::LeftButton &&
            !(Event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
            BlockSelection = Event->modifiers().testFlag(Qt::AltModifier);
            MouseSelecting = true;
            // Set before the base call and kept through it, because a move to a valid cell without
            // Shift clears only Selecting and not the anchor.
            SelectionAnchorRow = GetRowAddress(index.row());
            SelectionAnchorColumn = column;
        }
    }
    QTableView::mousePressEvent(Event);
    // The focus change above ended any earlier selection; this press starts the next.
    if (MouseSelecting) BlockSelection = Event->modifiers().testFlag(Qt::AltModifier);
    FModifiers = Qt::NoModifier;
}

void TXPDataSetHexEditor::mouseMoveEvent(QMouseEvent* Event) {
    if (!MouseSelecting) {
        QTableView::mouseMoveEvent(Event);
        return;
    }
    ExtendSelectionTo(int32_t(Event->position().x()), int32_t(Event->position().y()));
    // Kept in global coordinates on the timer, because a timer tick brings no mouse event and
    // AutoScrollStep needs to know where the pointer was last.
    FScrollTimer->setProperty("Pointer", Event->globalPosition().toPoint());
    AutoScrollStep();
}

void TXPDataSetHexEditor::mouseReleaseEvent(QMouseEvent* Event) {
    if (!MouseSelecting) {
        QTableView::mouseReleaseEvent(Event);
        return;
    }
    // Stopped first so that the view does not scroll on after the button is up.
    StopAutoScroll();
    ExtendSelectionTo(int32_t(Event->position().x()), int32_t(Event->position().y()));
    MouseSelecting = false;
    // False after a plain click, or a drag back to its first cell; the base class then gets the
    // release as usual.
    if (Selecting) {
        if (OnSelectionMouseUp) OnSelectionMouseUp();
        return;
    }
    QTableView::mouseReleaseEvent(Event);
}

void TXPDataSetHexEditor::ExtendSelectionTo(int32_t X, int32_t Y) {
    const QModelIndex index = indexAt(QPoint(X, Y));
    // Over an area without cells the selection keeps its last end.
    if (!index.isValid() || !FDataSet) return;
    // Held while the focus moves below; otherwise the focus handlers, seeing no Shift, would clear
    // the selection just made.
    ExtendingSelection = true;
    SelectionEndRow = GetRowAddress(index.row());
    SelectionEndColumn = horizontalHeader()->visualIndex(index.column());
    // Going back to the cell where the drag began leaves nothing selected.
    Selecting = SelectionAnchorColumn != SelectionEndColumn || SelectionAnchorRow != SelectionEndRow;
    viewport()->update();
    // Only the row takes the focus: the focused column stays where the drag began.
    const QModelIndex current = currentIndex();
    setCurrentIndex(FDataSet->index(index.row(), current.isValid() ? current.column() : index.column()));
    ExtendingSelection = false;
}

void TXPDataSetHexEditor::AutoScrollStep() {
    const QPoint pointer = FScrollTimer->property("Pointer").toPoint();
    // The viewport is mapped to the screen so that it can be compared with the stored pointer. One
    // direction is scrolled per step, and the horizontal one is tested first.
    const QRect area(viewport()->mapToGlobal(QPoint(0, 0)), viewport()->size());
    int distance = 0;
    if (pointer.x() < area.left()) {
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        distance = area.left() - pointer.x();
    } else if (pointer.x() > area.right()) {
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        distance = pointer.x() - area.right();
    } else if (pointer.y() < area.top()) {
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        distance = area.top() - pointer.y();
    } else if (pointer.y() > area.bottom()) {
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        distance = pointer.y() - area.bottom();
    } else {
        // Back inside the viewport, the scrolling ends until a later move leaves it again.
        StopAutoScroll();
        return;
    }
    // The further outside the pointer is, the sooner the next step: 1 pixel waits 195 ms, 20
    // pixels wait 100 ms, and from 40 pixels on the wait is 0.
    FScrollTimer->start(200 - std::clamp(distance * 5, 1, 200));
}

void TXPDataSetHexEditor::StopAutoScroll() {
    FScrollTimer->stop();
}

bool TXPDataSetHexEditor::AutoScrolling() const {
    return FScrollTimer->isActive();
}

int32_t TXPDataSetHexEditor::AutoScrollInterval() const {
    // The timer keeps its last interval after it is stopped, so ask AutoScrolling whether it is
    // running.
    return FScrollTimer->interval();
}

} // namespace benchware
