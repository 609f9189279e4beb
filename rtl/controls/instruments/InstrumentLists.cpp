/*
 * Shows a list of text rows on an instrument face, with optional check boxes, multiple selection,
 * side-by-side columns and two embedded scroll bars. Mouse, keyboard and type-ahead input move the
 * current row through SetItemIndex, which scrolls it into view, and then report through Click. In
 * multi-select mode the marks live in the items, while the anchor and caret rows tell how far a
 * range reaches. UpdateScrollBars decides which bars are shown; the geometry methods, hit testing
 * and painting all work from the rectangle that leaves, so a change to row size, columns or items
 * has to go through it.
 */
#include "rtl/controls/instruments/InstrumentLists.h"

#include <algorithm>

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "rtl/controls/base/SmoothText.h"
#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/instruments/InstrumentChecks.h"
#include "rtl/controls/instruments/InstrumentGraphics.h"

namespace {
constexpr int cScrollWidth = 14;

bool OneOf(TXPScrollStyle Style, std::initializer_list<TXPScrollStyle> Styles) {
    return std::find(Styles.begin(), Styles.end(), Style) != Styles.end();
}
} // namespace

TCustomInstrumentListBox::TCustomInstrumentListBox(QWidget* Parent)
    : QWidget(Parent) {
    setFont(InstrumentFont(QStringLiteral("Arial Black"), 7));
    setFocusPolicy(Qt::StrongFocus);
    FScrollBar = new TCustomInstrumentScrollBar(this);
    // The vertical bar counts rows. The horizontal one counts pixels in a plain list and whole
    // columns in column mode, as its OnChange handler below shows.
    FScrollBar->SetKind(sbVertical);
    FHorzScrollBar = new TCustomInstrumentScrollBar(this);
    FHorzScrollBar->SetKind(sbHorizontal);
    FHorzScrollBar->SmallChange = 4;
    FHorzScrollBar->LargeChange = 40;
    for (TCustomInstrumentScrollBar* bar : {FScrollBar, FHorzScrollBar}) {
        bar->Embedded = true;
        // The bars take no focus, so the keys stay with the list while a bar is being used.
        bar->setFocusPolicy(Qt::NoFocus);
        bar->hide();
    }
    FScrollBar->OnChange = [this] {
        // SetTopIndex writes the position back to the bar; should that call OnChange again, the
        // equal value ends the round trip.
        if (!FColumns) SetTopIndex(FScrollBar->Position());
    };
    FHorzScrollBar->OnChange = [this] {
        if (FColumns)
            SetTopIndex(FHorzScrollBar->Position() * RowsPerColumn());
        else
            SetHorzOffset(FHorzScrollBar->Position());
    };
    FDragScrollTimer.callOnTimeout([this] { DragScrollTick(); });
    if (auto* plate = GetParentInstrumentBackgroundPanel(this, true)) UpdateFromPanelStyle(plate->Style());
    resize(120, 97);
}

QStringList TCustomInstrumentListBox::Items() const {
    QStringList items;
    for (const TItem& item : FItems)
        items << item.Text;
    return items;
}

void TCustomInstrumentListBox::SetItems(const QStringList& Value) {
    // The text is saved before the items go, because a sorted list looks for it again afterwards.
    const QString current =
        FItemIndex >= 0 && FItemIndex < Count() ? FItems[size_t(FItemIndex)].Text : QString();
    FItems.clear();
    // Rows are built anew from their text, so earlier check states and selection marks are not
    // carried over.
    for (const QString& text : Value)
        FItems.push_back({text});
    // An unsorted list keeps the row number, cut to the new last row, or -1 when the list is
    // empty.
    FItemIndex = std::min(FItemIndex, Count() - 1);
    if (FSorted) {
        SortItems();
        if (FItemIndex >= 0) {
            const QStringList texts = Items();
            // A sorted list follows the text instead: with B current in A, B, C, the new items D,
            // C, B sort to B, C, D and row 0 becomes current. With duplicates the first match
            // wins, and a text that is gone also gives row 0.
            FItemIndex = std::max<int>(0, int(texts.indexOf(current)));
        }
    }
    FTopIndex = 0;
    FHorzOffset = 0;
    FAnchorIndex = FCaretIndex = FItemIndex;
    UpdateScrollBars();
    update();
}

void TCustomInstrumentListBox::SortItems() {
    const TItem* current = FItemIndex >= 0 ? &FItems[size_t(FItemIndex)] : nullptr;
    const QString currentText = current ? current->Text : QString();
    // Row numbers are sorted rather than the items, so the current row can be followed even among
    // equal texts. The stable sort leaves equal texts in their previous order.
    std::vector<size_t> order(FItems.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [this](size_t A, size_t B) {
        return ListItemLess(FItems[A].Text, FItems[B].Text, FAlphaNumericSorting);
    });
    std::vector<TItem> sorted;
    sorted.reserve(FItems.size());
    int newIndex = -1;
    for (size_t i : order) {
        // For C, A, B with C current, the order is 1, 2, 0 and the new index is 2. With no current
        // row nothing matches and the index stays -1.
        if (int(i) == FItemIndex) newIndex = int(sorted.size());
        // The whole item moves, so check state and selection mark stay with their text.
        sorted.push_back(FItems[i]);
    }
    FItems = std::move(sorted);
    FItemIndex = newIndex;
    FAnchorIndex = FCaretIndex = FItemIndex;
}

void TCustomInstrumentListBox::SetSorted(bool Value) {
    if (Value == FSorted) return;
    FSorted = Value;
    // Turning sorting off leaves the rows in their present order; the order before sorting is not
    // kept.
    if (Value) SortItems();
    update();
}

void TCustomInstrumentListBox::SetAlphaNumericSorting(bool Value) {
    if (Value == FAlphaNumericSorting) return;
    FAlphaNumericSorting = Value;
    if (FSorted) SortItems();
    update();
}

void TCustomInstrumentListBox::SetItemIndex(int Value) {
    // -1 means no current row, and it is the one value an empty list allows. This method calls no
    // OnClick and leaves the anchor, the caret and the marks alone; the input handlers take care
    // of those.
    Value = std::clamp(Value, -1, Count() - 1);
    if (Value == FItemIndex) return;
    FItemIndex = Value;
    MakeVisible(Value);
    update();
}

// Scrolls no farther than needed. With rows 0 to 4 in view, asking for row 7 makes row 3 the top,
// so 7 becomes the last full row. In column mode the index itself is passed on and SetTopIndex
// rounds it down to the start of its column.
void TCustomInstrumentListBox::MakeVisible(int Index) {
    if (Index < 0) return;
    if (Index < FTopIndex)
        SetTopIndex(Index);
    else if (Index >= FTopIndex + VisibleCount())
        SetTopIndex(FColumns ? Index : Index - VisibleCount() + 1);
}

void TCustomInstrumentListBox::SetTopIndex(int Value) {
    if (FColumns) {
        const int rows = RowsPerColumn();
        // In column mode the top row is always the first of a column. With 23 items, 5 rows per
        // column and 2 columns shown, 5 columns are needed, so the limit is 25 - 10 = 15, and a
        // request for 12 is rounded down to 10.
        Value = std::clamp(Value, 0, std::max(0, ColumnsNeeded() * rows - VisibleCount()));
        Value -= Value % rows;
    } else {
        Value = std::clamp(Value, 0, std::max(0, Count() - VisibleCount()));
    }
    if (Value == FTopIndex) return;
    FTopIndex = Value;
    if (FColumns)
        FHorzScrollBar->SetPosition(Value / RowsPerColumn());
    else
        FScrollBar->SetPosition(Value);
    update();
}

void TCustomInstrumentListBox::SetHorzOffset(int Value) {
    // Columns divide the view's width, so there is nothing to scroll by pixels and the offset is
    // held at 0. Otherwise it stops where the widest row's end meets the view's right edge.
    Value = FColumns ? 0 : std::clamp(Value, 0, std::max(0, ItemsAreaWidth() - ItemsClientRect().width()));
    if (Value == FHorzOffset) return;
    FHorzOffset = Value;
    if (!FColumns) FHorzScrollBar->SetPosition(Value);
    update();
}

void TCustomInstrumentListBox::SetState(int Index, TCheckBoxState Value) {
    // at() throws for an index outside the list, -1 included, because the cast turns it into a
    // huge number.
    FItems.at(static_cast<size_t>(Index)).State = Value;
    update();
}

void TCustomInstrumentListBox::StepState(int Index) {
    // The cycle is unchecked, checked, grayed, unchecked; without FAllowGrayed the grayed step is
    // left out. A row already grayed still steps to unchecked.
    const TCheckBoxState state = State(Index);
    if (state == cbUnchecked)
        SetState(Index, cbChecked);
    else if (state == cbChecked && FAllowGrayed)
        SetState(Index, cbGrayed);
    else
        SetState(Index, cbUnchecked);
}

void TCustomInstrumentListBox::SetMultiSelect(bool Value) {
    if (Value == FMultiSelect) return;
    FMultiSelect = Value;
    // The marks are dropped on a switch either way, so old ones cannot come back when multi-select
    // is turned on again.
    for (TItem& item : FItems)
        item.Selected = false;
    update();
}

bool TCustomInstrumentListBox::Selected(int Index) const {
    const TItem& item = FItems.at(static_cast<size_t>(Index));
    // Single selection has no mark of its own: the current row is the selection, and the items'
    // Selected flags are ignored.
    return FMultiSelect ? item.Selected : Index == FItemIndex;
}

void TCustomInstrumentListBox::SetSelected(int Index, bool Value) {
    TItem& item = FItems.at(static_cast<size_t>(Index));
    if (FMultiSelect) {
        item.Selected = Value;
        update();
    } else if (Value) {
        SetItemIndex(Index);
    } else if (Index == FItemIndex) {
        // In single mode, deselecting the current row leaves no row current; deselecting another
        // row does nothing.
        SetItemIndex(-1);
    }
}

int TCustomInstrumentListBox::SelCount() const {
    if (!FMultiSelect) return FItemIndex >= 0 ? 1 : 0;
    return static_cast<int>(
        std::count_if(FItems.begin(), FItems.end(), [](const TItem& i) { return i.Selected; }));
}

void TCustomInstrumentListBox::ResetSelection() {
    if (!FMultiSelect) return;
    for (int i = 0; i < Count(); ++i)
        FItems[size_t(i)].Selected = i == FItemIndex;
    update();
}

void TCustomInstrumentListBox::SelectRange(int From, int To, bool Value) {
    if (!FMultiSelect || From < 0 || To < 0) return;
    // Both ends are included and may come in either order: 5 to 2 covers rows 2, 3, 4 and 5. A
    // range running past the last row is cut there, while a negative end cancels the call.
    for (int i = std::min(From, To); i <= std::max(From, To) && i < Count(); ++i)
        FItems[size_t(i)].Selected = Value;
    update();
}

void TCustomInstrumentListBox::SetUseCheckBoxes(bool Value) {
    FUseCheckBoxes = Value;
    // Check boxes can make the rows taller and the text area wider, so the need for both bars is
    // worked out again.
    UpdateScrollBars();
    update();
}

void TCustomInstrumentListBox::SetCheckStyle(TInstrumentCheckStyle Value) {
    if (Value == FCheckStyle) return;
    FCheckStyle = Value;
    UpdateScrollBars();
    update();
}

void TCustomInstrumentListBox::SetItemHeight(int Value) {
    // The height stays at least 1 because the visible row count is found by dividing by it.
    FItemHeight = std::max(1, Value);
    UpdateScrollBars();
    update();
}

void TCustomInstrumentListBox::SetColumns(unsigned Value) {
    if (Value == FColumns) return;
    FColumns = Value;
    FHorzOffset = 0;
    FTopIndex = 0;
    UpdateScrollBars();
    // This comes after UpdateScrollBars, since the number of rows in view depends on which bars
    // are shown.
    MakeVisible(FItemIndex);
    update();
}

void TCustomInstrumentListBox::SetScrollBars(TXPScrollStyle Value) {
    if (Value == FScrollBars) return;
    FScrollBars = Value;
    UpdateScrollBars();
    update();
}

int TCustomInstrumentListBox::RowHeight() const {
    if (!FUseCheckBoxes) return FItemHeight;
    // A row grows to hold its check glyph, so a small item height cannot make the boxes overlap.
    return std::max(FItemHeight, InstrumentCheckGlyphSize(FCheckStyle).height());
}

int TCustomInstrumentListBox::CheckAreaWidth() const {
    return FUseCheckBoxes ? InstrumentCheckGlyphSize(FCheckStyle).width() : 0;
}

// The area for rows, inside Padding, a one-pixel strip at the right and bottom, and the bars
// shown. A 120 by 97 list with no padding and a vertical bar leaves 105 by 96.
QRect TCustomInstrumentListBox::ItemsClientRect() const {
    QRect r = rect().marginsRemoved(Padding);
    r.setRight(r.right() - 1);
    r.setBottom(r.bottom() - 1);
    if (FVertShown) r.setRight(r.right() - cScrollWidth);
    if (FHorzShown) r.setBottom(r.bottom() - cScrollWidth);
    return r;
}

int TCustomInstrumentListBox::RowsPerColumn() const {
    // Zero outside column mode, so code that divides by it must test FColumns first or raise it to
    // 1.
    return FColumns ? std::max(1, ItemsClientRect().height() / RowHeight()) : 0;
}

int TCustomInstrumentListBox::VisibleCount() const {
    if (FColumns) return RowsPerColumn() * int(FColumns);
    // Counts whole rows: 96 pixels at 14 per row give 6, and the 12 left over hold a partly shown
    // row. A view lower than one row still counts as 1, so paging and scrolling have a step.
    return std::max(1, ItemsClientRect().height() / RowHeight());
}

int TCustomInstrumentListBox::ColumnsNeeded() const {
    // Rounds up: 11 items at 5 rows per column need 10 / 5 + 1 = 3 columns.
    return Count() > 0 ? (Count() - 1) / std::max(RowsPerColumn(), 1) + 1 : 0;
}

int TCustomInstrumentListBox::GetItemTextWidth(int Index) const {
    return SmoothTextWidth(font(), FItems.at(size_t(Index)).Text);
}

int TCustomInstrumentListBox::GetItemTextHeight() const {
    return SmoothTextHeight(font(), QStringLiteral("Wj"));
}

int TCustomInstrumentListBox::ItemsAreaWidth() const {
    return FColumns ? ColumnWidth() : FItemsAreaWidth;
}

void TCustomInstrumentListBox::UpdateItemsAreaWidth() {
    int widest = 0;
    for (int i = 0; i < Count(); ++i)
        if (!FItems[size_t(i)].Text.isEmpty()) widest = std::max(widest, GetItemTextWidth(i));
    // Stays 0 when no item has text, so check boxes alone never ask for horizontal scrolling.
    FItemsAreaWidth = widest > 0 ? widest + 4 + CheckAreaWidth() : 0;
}

int TCustomInstrumentListBox::ColumnWidth() const {
    const int width = ItemsClientRect().width();
    if (FColumns) return std::max(1, width / int(FColumns));
    return width;
}

QPoint TCustomInstrumentListBox::ItemPos(int Index) const {
    const QRect items = ItemsClientRect();
    // Positions are relative to the top row. With top row 10 and 5 rows per column, item 17 gives
    // k = 7, which is the second column and its third row.
    const int k = Index - FTopIndex;
    if (FColumns) {
        const int rows = std::max(RowsPerColumn(), 1);
        return {items.left() + (k / rows) * ColumnWidth(), items.top() + (k % rows) * RowHeight()};
    }
    return {items.left() - FHorzOffset, items.top() + k * RowHeight()};
}

QRect TCustomInstrumentListBox::ItemRect(int Index) const {
    if (Index < 0 || Index >= Count()) return {};
    const QPoint pos = ItemPos(Index);
    // In a plain list the row is at least as wide as the view, so the selection bar fills it even
    // behind a short text. The check area is then taken off, which leaves the glyph outside the
    // highlight.
    const int width = FColumns ? ColumnWidth() : std::max(ItemsAreaWidth(), ItemsClientRect().width());
    return {pos.x() + CheckAreaWidth(), pos.y(), width - CheckAreaWidth(), RowHeight()};
}

void TCustomInstrumentListBox::PlaceScrollBars() {
    // When both bars are shown, each one stops short of the corner where they would meet.
    FScrollBar->setGeometry(width() - cScrollWidth, 0, cScrollWidth,
                            height() - (FHorzShown ? cScrollWidth : 0));
    FHorzScrollBar->setGeometry(0, height() - cScrollWidth, width() - (FVertShown ? cScrollWidth : 0),
                                cScrollWidth);
    FScrollBar->setVisible(FVertShown);
    FHorzScrollBar->setVisible(FHorzShown);
}

void TCustomInstrumentListBox::UpdateScrollBars() {
    UpdateItemsAreaWidth();
    // Each bar's need depends on the room the other leaves: settle both.
    for (int pass = 0; pass < 3; ++pass) {
        // ItemsClientRect still reflects the bars from the previous pass. Take 9 rows of 10 pixels
        // in a height of 96, with a text too wide: the first pass adds the horizontal bar, which
        // leaves 82 pixels and 8 rows, so the second adds the vertical one and the third finds
        // nothing to change. The cap of three passes keeps the loop finite.
        const bool vertical =
            !FColumns && (OneOf(FScrollBars, {pssVertical, pssBoth}) ||
                          (OneOf(FScrollBars, {pssAuto, pssAutoVertical}) && VisibleCount() < Count()));
        const bool autoHorizontal = OneOf(FScrollBars, {pssAuto, pssAutoHorizontal});
        const bool horizontal = OneOf(FScrollBars, {pssHorizontal, pssBoth}) ||
                                (autoHorizontal && (FColumns ? int(FColumns) < ColumnsNeeded()
                                                             : ItemsClientRect().width() < ItemsAreaWidth()));
        if (vertical == FVertShown && horizontal == FHorzShown) break;
        FVertShown = vertical;
        FHorzShown = horizontal;
    }
    if (!FHorzShown) FHorzOffset = 0;
    PlaceScrollBars();
    // A changed height alters the rows per column, so the top row is moved back to the start of a
    // column.
    FTopIndex = std::max(0, FColumns ? FTopIndex - FTopIndex % RowsPerColumn() : FTopIndex);
    FScrollBar->SetParams(FTopIndex, 0, std::max(0, Count() - 1));
    FScrollBar->SetPageSize(VisibleCount());
    // A page step is one row less than the view, so one row stays in sight as a reference.
    FScrollBar->LargeChange = std::max(1, VisibleCount() - 1);
    if (FColumns) {
        // In column mode the bar's position is a column number, matching the multiplication in its
        // OnChange handler.
        FHorzScrollBar->SetParams(FTopIndex / RowsPerColumn(), 0, std::max(0, ColumnsNeeded() - 1));
        FHorzScrollBar->SetPageSize(int(FColumns));
        FHorzScrollBar->LargeChange = std::max(1, int(FColumns) - 1);
    } else {
        const int area = ItemsAreaWidth();
        FHorzScrollBar->SetParams(FHorzOffset, 0, std::max(0, area - 1));
        FHorzScrollBar->SetPageSize(std::min(ItemsClientRect().width(), std::max(0, area - 1)));
        FHorzScrollBar->LargeChange = 40;
    }
}

// Gives -1 for a point outside the rows' area or below the last item. In a plain list the partly
// shown last row can be hit too; in column mode the strip below the full rows belongs to no item.
int TCustomInstrumentListBox::ItemAt(QPoint P) const {
    const QRect r = ItemsClientRect();
    if (!r.contains(P)) return -1;
    const int row = (P.y() - r.top()) / RowHeight();
    int index = FTopIndex + row;
    if (FColumns) {
        const int rows = RowsPerColumn();
        if (row >= rows) return -1;
        // The division drops to a whole column first: with top row 10, 5 rows per column and
        // columns 52 wide, an x 60 pixels in and row 2 give 10 + 1 * 5 + 2 = 17.
        index = FTopIndex + (P.x() - r.left()) / ColumnWidth() * rows + row;
    }
    return index < Count() ? index : -1;
}

bool TCustomInstrumentListBox::IsPointOnCheck(QPoint P) const {
    const int index = ItemAt(P);
    // ItemPos includes the horizontal offset, so the hit area moves with the glyph when the list
    // is scrolled sideways.
    return FUseCheckBoxes && index >= 0 && P.x() < ItemPos(index).x() + CheckAreaWidth();
}

void TCustomInstrumentListBox::UpdateFromPanelStyle(TInstrumentPanelStyle AStyle) {
    FPanelStyle = AStyle;
    // The display style is part of the face key, so a new one makes paintEvent draw the face
    // again.
    FDisplayStyle = GetPanelDisplayStyle(AStyle);
    update();
}

bool TCustomInstrumentListBox::event(QEvent* Event) {
    if (Event->type() == QEvent::ParentChange) {
        if (auto* plate = GetParentInstrumentBackgroundPanel(this, true))
            UpdateFromPanelStyle(plate->Style());
    }
    // The font is set before the bars exist.
    if (Event->type() == QEvent::FontChange && FScrollBar) UpdateScrollBars();
    return QWidget::event(Event);
}

void TCustomInstrumentListBox::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    UpdateScrollBars();
    // A taller list may have to scroll back: with 20 rows and 6 in view the top can be 14, but
    // with 10 in view the limit is 10.
    SetTopIndex(FTopIndex);
}

void TCustomInstrumentListBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    {
        auto* plate = GetParentInstrumentBackgroundPanel(this, true);
        const bool bright = plate && plate->Primary();
        // The face is kept as an image and redrawn when something in this key changes. A new value
        // that affects its look must be added to the key, or an old face stays on screen.
        const QString key = QStringLiteral("%1x%2/%3/%4/%5")
                                .arg(width())
                                .arg(height())
                                .arg(FDisplayStyle)
                                .arg(bright)
                                .arg(devicePixelRatioF());
        if (key != FFaceKey) {
            FFace = NewInstrumentBitmap(size(), devicePixelRatioF());
            TPixelCanvas canvas(FFace);
            DrawInstrumentPanelFace(canvas, {0, 0, width(), height()}, bright, true, FDisplayStyle);
            FFaceKey = key;
        }
        p.drawImage(QPoint(0, 0), FFace);
    }
    const QRect items = ItemsClientRect();
    // Clipping keeps sideways-scrolled text and the partly shown last row off the border and the
    // bars.
    p.setClipRect(items);
    const int rowHeight = RowHeight();
    const QSize glyph = InstrumentCheckGlyphSize(FCheckStyle);
    const QImage& glyphs = GetInstrumentCheckBitmap(FCheckStyle, FPanelStyle, devicePixelRatioF());
    const int scale = DeviceScale(glyphs.devicePixelRatio());
    const bool enabled = isEnabled();
    // A partly shown last row is drawn too, outside column mode.
    const int last = std::min(Count(), FTopIndex + VisibleCount() + (FColumns ? 0 : 1));
    for (int i = FTopIndex; i < last; ++i) {
        const TItem& item = FItems[static_cast<size_t>(i)];
        const QPoint pos = ItemPos(i);
        if (FUseCheckBoxes) {
            // A grayed item shows its checked glyph dimmed.
            p.setOpacity(item.State == cbGrayed ? 0.45 : 1.0);
            // The glyph image holds the unchecked box at the left and the checked one next to it.
            // The source rectangle is in the image's own pixels, hence the scale: a glyph 13 wide
            // at scale 2 has its checked box at x = 26.
            p.drawImage(
                QRectF(pos.x(), pos.y() + (rowHeight - glyph.height()) / 2, glyph.width(), glyph.height()),
                glyphs,
                QRectF((item.State != cbUnchecked ? glyph.width() : 0) * scale, 0, glyph.width() * scale,
                       glyph.height() * scale));
            p.setOpacity(1.0);
        }
        const QRect row = ItemRect(i);
        // Only a selected row takes the disabled colours: the others stay legible.
        TColor textColor = FontColor;
        if (Selected(i)) {
            p.fillRect(row,
                       ColorToQColor(enabled ? GetButtonBaseColor(FPanelStyle) : XPColors.BtnShadowColor));
            if (!enabled) textColor = XPColors.BtnHighlightColor;
        }
        const int inset = FColumns ? 2 : 0;
        DrawSmoothText(
            p, {row.left() + 2, row.top(), row.left() + row.width() - inset, row.top() + row.height()},
            item.Text, font(), textColor, taLeftJustify, tlCenter, stSmooth | stNoPrefix, epNone);
        if (i == FItemIndex && hasFocus() && enabled) {
            QRect focus = row;
            // The row can be wider than the view, so the focus frame is cut at the visible edge to
            // keep its right side in sight.
            focus.setRight(std::min(focus.right(), items.left() + items.width() - 1));
            QPen pen(QColor(0, 0, 0, 160), 1, Qt::DotLine);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            // A one-pixel outline drawn by drawRect covers one pixel more than the rectangle's
            // width and height, so both are reduced by 1.
            p.drawRect(focus.adjusted(0, 0, -1, -1));
        }
    }
}

void TCustomInstrumentListBox::Click() {
    if (OnClick) OnClick();
}

void TCustomInstrumentListBox::mousePressEvent(QMouseEvent* Event) {
    QWidget::mousePressEvent(Event);
    const QPoint at = Event->position().toPoint();
    const int index = ItemAt(at);
    if (index < 0 || Event->button() != Qt::LeftButton) return;
    // A click on a check box changes the check state and nothing else: the current row and the
    // selection stay, no drag begins, and OnClickCheck is called instead of OnClick.
    if (IsPointOnCheck(at)) {
        StepState(index);
        if (OnClickCheck) OnClickCheck(index);
        return;
    }
    const bool shift = Event->modifiers() & Qt::ShiftModifier;
    const bool control = Event->modifiers() & Qt::ControlModifier;
    SetItemIndex(index);
    // With Shift in multi-select the old anchor is kept as the fixed end of the range; otherwise
    // the pressed row becomes the anchor.
    if (!FMultiSelect || !shift) FAnchorIndex = FItemIndex;
    FCaretIndex = FItemIndex;
    if ((control && !shift) || (FMultiSelect && !FExtendedSelect)) {
        // The row's new state is remembered so that a drag spreads the same one: a Ctrl press on a
        // marked row unmarks the rows dragged over.
        FSelectState = !FMultiSelect || !Selected(index);
        if (FMultiSelect) SetSelected(index, FSelectState);
    } else {
        // With the anchor on row 2, a Shift click on row 5 first leaves 5 alone marked and then
        // marks 2 to 5, which removes marks outside the range.
        ResetSelection();
        FSelectState = true;
        if (shift) SelectRange(FAnchorIndex, FItemIndex, true);
    }
    FDragSelecting = true;
    Click();
}

void TCustomInstrumentListBox::mouseMoveEvent(QMouseEvent* Event) {
    QWidget::mouseMoveEvent(Event);
    if (!FDragSelecting) return;
    FDragPos = Event->position().toPoint();
    // Above or below the rows the list keeps scrolling, the faster the farther off.
    const QRect items = ItemsClientRect();
    const int distance = FColumns                        ? 0
                         : FDragPos.y() < items.top()    ? items.top() - FDragPos.y()
                         : FDragPos.y() > items.bottom() ? FDragPos.y() - items.bottom()
                                                         : 0;
    if (distance > 0) {
        FDragScrollTimer.setInterval(TXPListBox::DragScrollInterval(distance));
        if (!FDragScrollTimer.isActive()) FDragScrollTimer.start();
    } else {
        FDragScrollTimer.stop();
    }
    // Off the rows ItemAt gives -1, which ExtendSelectionTo ignores, so beyond the top and bottom
    // edges the timer carries the drag on.
    ExtendSelectionTo(ItemAt(FDragPos));
}

void TCustomInstrumentListBox::DragScrollTick() {
    // The empty list has to be caught here, since the clamp below would otherwise get an upper
    // limit of -1.
    if (!FDragSelecting || Count() == 0) {
        FDragScrollTimer.stop();
        return;
    }
    // The row the pointer would be on, one row past the view at most.
    const QRect items = ItemsClientRect();
    const int dy = FDragPos.y() - items.top();
    // Negative distances are tested apart because integer division would round a small one to row
    // 0. With top row 4 and 6 rows in view, a pointer above aims at row 3 and one far below at row
    // 10, so the list moves one row per tick.
    const int row = dy < 0 ? -1 : std::min(dy / RowHeight(), VisibleCount());
    const int target = std::clamp(FTopIndex + row, 0, Count() - 1);
    ExtendSelectionTo(target);
    // Still needed when the target is already the caret row, because ExtendSelectionTo then
    // returns without scrolling.
    MakeVisible(target);
}

void TCustomInstrumentListBox::mouseReleaseEvent(QMouseEvent* Event) {
    QWidget::mouseReleaseEvent(Event);
    if (Event->button() != Qt::LeftButton) return;
    FDragSelecting = false;
    FDragScrollTimer.stop();
}

void TCustomInstrumentListBox::ExtendSelectionTo(int Index) {
    if (Index < 0 || Index == FCaretIndex) return;
    // The rows the drag passes back over lose what it gave them; the range from the anchor
    // takes the pressed row's new state.
    if (FMultiSelect && FExtendedSelect) {
        // With the anchor on 2 and rows 2 to 5 marked, dragging back to 3 flips 3, 4 and 5 off,
        // and the range from 2 to 3 is then marked again, leaving 2 and 3.
        for (int i = std::min(FCaretIndex, Index); i <= std::max(FCaretIndex, Index); ++i)
            if (i >= 0 && i < Count()) FItems[size_t(i)].Selected = !FItems[size_t(i)].Selected;
        SelectRange(FAnchorIndex, Index, FSelectState);
    }
    FCaretIndex = Index;
    SetItemIndex(Index);
    // OnClick is called for each new row the drag reaches, not just for the press.
    Click();
}

void TCustomInstrumentListBox::mouseDoubleClickEvent(QMouseEvent* Event) {
    // The second press acts as a press (a check box steps again), then the double click.
    QWidget::mouseDoubleClickEvent(Event);
    if (Event->button() == Qt::LeftButton && OnDblClick) OnDblClick();
}

void TCustomInstrumentListBox::enterEvent(QEnterEvent* Event) {
    QWidget::enterEvent(Event);
    if (OnMouseEnter) OnMouseEnter();
}

void TCustomInstrumentListBox::leaveEvent(QEvent* Event) {
    QWidget::leaveEvent(Event);
    if (OnMouseLeave) OnMouseLeave();
}

void TCustomInstrumentListBox::IncrementalSearch(QChar Character) {
    const int found = FSearch.Find(Character, Items(), FItemIndex);
    // A failed search leaves the current row and the marks as they were, which is why the marks
    // are cleared after this test.
    if (found < 0) return;
    if (FMultiSelect && !FSearch.Text().isEmpty())
        for (TItem& item : FItems)
            item.Selected = false;
    SetItemIndex(found);
    // The found row becomes the start of the next Shift range.
    FAnchorIndex = FCaretIndex = FItemIndex;
    if (FMultiSelect && !FSearch.Text().isEmpty()) SetSelected(found, true);
    Click();
}

void TCustomInstrumentListBox::keyPressEvent(QKeyEvent* Event) {
    const int key = Event->key();
    const Qt::KeyboardModifiers mods = Event->modifiers();
    const int current = FItemIndex;
    int target = current;
    switch (key) {
    case Qt::Key_Up:
        target = std::max(0, current - 1);
        break;
    case Qt::Key_Down:
        target = current + 1;
        break;
    case Qt::Key_PageUp:
        // Paging overlaps by one row: with 6 rows in view, row 10 goes up to 5 or down to 15.
        target = std::max(current - VisibleCount() + 1, 0);
        break;
    case Qt::Key_PageDown:
        target = current + VisibleCount() - 1;
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = Count() - 1;
        break;
    case Qt::Key_Left:
        // RowsPerColumn is 0 in a plain list, so Left and Right leave an existing current row
        // where it is.
        target = std::max(current - RowsPerColumn(), 0);
        break;
    case Qt::Key_Right:
        target = current + RowsPerColumn();
        break;
    case Qt::Key_Space:
        if (FUseCheckBoxes && FItemIndex >= 0) {
            StepState(FItemIndex);
            if (OnClickCheck) OnClickCheck(FItemIndex);
        }
        // In simple multi-select Space is the key that marks a row, since the arrows move the
        // current row without touching marks. With check boxes on, it steps the check state as
        // well.
        if (FMultiSelect && !FExtendedSelect && FItemIndex >= 0)
            SetSelected(FItemIndex, !Selected(FItemIndex));
        return;
    default:
        if (const std::optional<QChar> typed = SearchCharacter(*Event); AutoComplete && typed) {
            if (Count() > 0) IncrementalSearch(*typed);
            // A typed character is consumed even if nothing matches, while other unhandled keys go
            // to the base class.
            Event->accept();
            return;
        }
        QWidget::keyPressEvent(Event);
        return;
    }
    // Downward moves are cut at the last row. In an empty list this gives -1, so even Home leaves
    // no row current.
    SetItemIndex(std::min(target, Count() - 1));
    // A move without Shift keeps one mark; with Shift the range runs from the anchor.
    if (!FMultiSelect || !(mods & Qt::ShiftModifier)) {
        if (FExtendedSelect) ResetSelection();
        FAnchorIndex = FItemIndex;
    } else if (FExtendedSelect) {
        // Unmarking must come first. With anchor 2, caret 5 and a move to 4, rows 4 and 5 are
        // cleared and 2 to 4 marked; in the reverse order row 4 would end up unmarked.
        SelectRange(FCaretIndex, FItemIndex, false);
        SelectRange(FAnchorIndex, FItemIndex, true);
    }
    FCaretIndex = FItemIndex;
    // A key that does not move the current row, such as Down on the last one, calls no OnClick.
    if (FItemIndex != current && FItemIndex >= 0) Click();
}

void TCustomInstrumentListBox::wheelEvent(QWheelEvent* Event) {
    // Qt reports 120 for a usual wheel notch, positive when turned away from the user. One notch
    // towards the user takes top row 10 to 13, or moves on by one column in column mode.
    const int steps = Event->angleDelta().y() / 120;
    SetTopIndex(FTopIndex - steps * (FColumns ? RowsPerColumn() : 3));
    Event->accept();
}
