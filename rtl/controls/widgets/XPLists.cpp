/*
 * Implements a list box on top of QListWidget with its own item painting, check boxes, columns,
 * type-ahead search and number-aware sorting. Input handlers move the current row and then report
 * through Click, while model and selection signals report through SelectionChanged. Two counters
 * govern those reports: FChangeCount keeps SetItemIndex from calling Click while the control
 * itself is changing the row, and FUpdateCount holds selection reports back until the outermost
 * EndUpdate. Row height and text shift are worked out centrally, and painting, hit testing and
 * scrolling all rely on them.
 */
#include "rtl/controls/widgets/XPLists.h"

#include <chrono>
#include <optional>

#include <QApplication>
#include <qdrawutil.h>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QStyleOptionViewItem>

#include "platform/StringList.h"
#include "rtl/controls/base/SmoothText.h"
#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/base/XPPaintHelpers.h"
#include "rtl/controls/base/XPThemeImages.h"

namespace {

// The plain comparison: ordinal, with only A-Z folded.
int CompareTextAscii(const QString& S1, const QString& S2) {
    const int n = int(qMin(S1.size(), S2.size()));
    for (int i = 0; i < n; ++i) {
        char16_t a = S1[i].unicode(), b = S2[i].unicode();
        // Folding goes to lower case, which also fixes where the signs between the two alphabets
        // sort: "_" (95) comes before "Z", because that is compared as "z" (122).
        if (a >= u'A' && a <= u'Z') a = char16_t(a + 32);
        if (b >= u'A' && b <= u'Z') b = char16_t(b + 32);
        if (a != b) return a < b ? -1 : 1;
    }
    return S1.size() == S2.size() ? 0 : (S1.size() < S2.size() ? -1 : 1);
}

// One run of a string: a stretch of digits or of non-digits, read in place. Blanks never
// start a run and are skipped inside one (a blank belongs to the run before it), so runs
// are compared by their non-blank characters without copying them: list sorts call this
// for every pair they compare.
class TRunCursor {
public:
    // Keeps a pointer into S, so S must outlive the cursor and stay unchanged while it is in use.
    explicit TRunCursor(const QString& S)
        : FData(reinterpret_cast<const char16_t*>(S.utf16()))
        , FSize(int(S.size())) {
        while (FNext < FSize && FData[FNext] == u' ')
            ++FNext;
        Advance();
    }

    // A string that is empty or holds only blanks is at its end from the start.
    bool AtEnd() const { return FStart >= FSize; }
    bool Digits() const { return FDigits; }
    // How many non-blank characters the run has, and where it starts.
    int Length() const { return FLength; }
    int Start() const { return FStart; }
    char16_t At(int i) const { return FData[i]; }

    // In "a1 0b" the runs are "a" at 0, "1 0" at 1 with length 2, and "b" at 4. A run swallows the
    // blanks after it, so the next one starts on a non-blank character or at the end. Advancing at
    // the end changes nothing more, which lets the longer of two strings be walked to its end.
    void Advance() {
        FStart = FNext;
        FLength = 0;
        if (FStart >= FSize) {
            return;
        }
        FDigits = IsDigitCode(FData[FStart]);
        int i = FStart;
        while (i < FSize && (FData[i] == u' ' || IsDigitCode(FData[i]) == FDigits)) {
            if (FData[i] != u' ') ++FLength;
            ++i;
        }
        FNext = i;
    }

private:
    static bool IsDigitCode(char16_t C) { return C >= u'0' && C <= u'9'; }

    const char16_t* FData;
    int FSize;
    int FStart = 0, FNext = 0, FLength = 0;
    bool FDigits = false;
};

// Steps through the non-blank characters of a run from its start.
struct TCharWalk {
    const TRunCursor& Run;
    int Pos;
    // Does not check for the end of the run: the caller may take at most Length() characters.
    char16_t Next() {
        while (Run.At(Pos) == u' ')
            ++Pos;
        return Run.At(Pos++);
    }
};

char16_t FoldAscii(char16_t C) {
    return C >= u'A' && C <= u'Z' ? char16_t(C + 32) : C;
}

// Two runs, or a run against the end of the other string (B absent): digit runs by their
// value written to one width with leading zeros, others by their A-Z-folded characters, a
// shorter one first where it is a prefix.
int CompareRuns(const TRunCursor& A, const TRunCursor* B) {
    const int lengthA = A.Length(), lengthB = B ? B->Length() : 0;
    if (B && A.Digits() && B->Digits()) {
        // Digits are compared one by one and not converted, so a number of any length works. For
        // "9" and "10" the width is 2, and "09" against "10" gives -1 at the first digit; "007"
        // and "7" come out equal.
        const int width = qMax(lengthA, lengthB);
        TCharWalk a{A, A.Start()}, b{*B, B->Start()};
        for (int i = 0; i < width; ++i) {
            const char16_t ca = i < width - lengthA ? u'0' : a.Next();
            const char16_t cb = i < width - lengthB ? u'0' : b.Next();
            if (ca != cb) return ca < cb ? -1 : 1;
        }
        return 0;
    }
    const int width = qMax(lengthA, lengthB);
    TCharWalk a{A, A.Start()};
    // Stays empty when B is absent. Then lengthB is 0 and the loop does not touch it.
    std::optional<TCharWalk> b;
    if (B) b.emplace(TCharWalk{*B, B->Start()});
    for (int i = 0; i < width; ++i) {
        // Past the end of a run 0 stands in, which is below other characters, so "ab" sorts before
        // "abc". A digit run against a text run is also compared here, character by character.
        const char16_t ca = i < lengthA ? FoldAscii(a.Next()) : 0;
        const char16_t cb = i < lengthB ? FoldAscii(b->Next()) : 0;
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return 0;
}

} // namespace

// Compares run by run: "Item 9" and "Item 10" share the run "Item ", then 9 against 10 puts the
// first string ahead, where the plain comparison would put it behind. The result is 0 only for
// strings that are equal apart from the case of A-Z.
int CompareStringsWithNumbers(const QString& S1, const QString& S2) {
    const int plain = CompareTextAscii(S1, S2);
    if (plain == 0) return 0;
    if (S1.isEmpty()) return -1;
    if (S2.isEmpty()) return 1;
    TRunCursor a(S1), b(S2);
    while (!a.AtEnd() || !b.AtEnd()) {
        // When S1 has run out, the remaining run of S2 is compared with nothing and the sign
        // turned round, so the string that ends first sorts first.
        const int c = a.AtEnd() ? -CompareRuns(b, nullptr) : CompareRuns(a, b.AtEnd() ? nullptr : &b);
        if (c) return c;
        a.Advance();
        b.Advance();
    }
    // The runs can all be equal although the strings differ, as with "a 07" and "a 7" or with
    // extra blanks. The plain result then settles the order, here by "0" before "7".
    return plain;
}

bool ListItemLess(const QString& S1, const QString& S2, bool AlphaNumeric) {
    if (AlphaNumeric) return CompareStringsWithNumbers(S1, S2) < 0;
    static const TStringList plain;
    return plain.CompareStrings(S1, S2) < 0;
}

// Cut to 32 bits, the count wraps after about 49.7 days, so only differences between two readings
// mean anything.
uint32_t SteadyTickCount() {
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

const QString& TIncrementalSearch::Type(QChar Character) {
    const uint32_t now = TickCount();
    // The unsigned difference stays right across a wrap of the counter: from 0xFFFFFFF0 to 0x10 it
    // is 32 ms. After a pause of Delay or longer the typed text starts afresh, even when the key
    // is a backspace.
    if (!FStarted || now - FLastKeyTime >= Delay) FText.clear();
    FStarted = true;
    FLastKeyTime = now;
    if (Character == u'\b') {
        // A surrogate pair goes as a whole.
        if (!FText.isEmpty()) FText.chop(FText.size() > 1 && FText.back().isLowSurrogate() ? 2 : 1);
    } else {
        FText += Character;
    }
    return FText;
}

int TIncrementalSearch::Find(QChar Character, const QStringList& Items, int Current) {
    const QString& prefix = Type(Character);
    // Only a backspace can leave the text empty; the search then answers with the first row.
    if (prefix.isEmpty()) return 0;
    // A growing prefix may keep the current item; a fresh one moves on past it.
    return FindItemByPrefix(Items, prefix, true, prefix.size() > 1 ? Current - 1 : Current);
}

// Start is the row before the first one tested, and a negative Start begins at row 0. Prefix is a
// copy, so shortening it leaves the text typed so far untouched.
int FindItemByPrefix(const QStringList& Items, QString Prefix, bool Shorten, int Start) {
    const int count = int(Items.size());
    while (!Prefix.isEmpty()) {
        const QString lower = Prefix.toLower();
        for (int k = 1; k <= count; ++k) {
            // Goes once round the list and tests Start itself last: with 5 items and Start 3 the
            // order is 4, 0, 1, 2, 3. An empty list never reaches the division.
            const int i = ((Start < 0 ? -1 : Start) + k) % count;
            if (Items[i].left(Prefix.size()).toLower() == lower) return i;
        }
        if (!Shorten) break;
        // When nothing begins with "abx", "ab" is tried and then "a", each over the whole list,
        // before the search gives up.
        Prefix.chop(1);
    }
    return -1;
}

// Backspace is passed on as a character because the incremental search uses it to take back the
// last one. Combinations with Ctrl or Alt and keys without printable text yield nothing and stay
// with the normal key handling.
std::optional<QChar> SearchCharacter(const QKeyEvent& Event) {
    if (Event.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return std::nullopt;
    if (Event.key() == Qt::Key_Backspace) return QChar(u'\b');
    const QString text = Event.text();
    if (text.isEmpty() || !text[0].isPrint()) return std::nullopt;
    return text[0];
}

// --- items and painting --------------------------------------------------------------------

class TXPListBox::TItem : public QListWidgetItem {
public:
    TItem(const QString& Text, void* Object)
        : QListWidgetItem(Text, nullptr, QListWidgetItem::UserType)
        , StdObject(Object) {}
    // Called by Qt when it sorts the list. An item that belongs to no list falls back to the plain
    // comparison.
    bool operator<(const QListWidgetItem& Other) const override {
        const auto* list = static_cast<const TXPListBox*>(listWidget());
        return ListItemLess(text(), Other.text(), list && list->AlphaNumericSorting());
    }
    void* StdObject;
    TCheckBoxState State = cbUnchecked;
};

class TXPListBoxDelegate : public QStyledItemDelegate {
public:
    explicit TXPListBoxDelegate(TXPListBox* List)
        : QStyledItemDelegate(List)
        , FList(List) {}

    // The width covers the check box and the text plus 4 pixels: a 50-pixel text behind a shift of
    // 15 asks for 69. The height is the common row height, as uniform item sizes require.
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        const int textWidth = QFontMetrics(Option.font).horizontalAdvance(Index.data().toString());
        return {textWidth + 4 + FList->GetTextShift(), FList->RowHeight()};
    }

    void paint(QPainter* Canvas, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override {
        const int i = Index.row();
        // Columns force the standard drawing, so OnDrawItem is called only for an owner-drawn list
        // without columns.
        const bool standard = FList->Columns() != 0 || FList->Style() == lbStandard;
        if (!standard) {
            int state = 0;
            if (FList->Selected(i)) state |= odSelected;
            if (!FList->isEnabled()) state |= odDisabled;
            if (FList->Checked(i)) state |= odChecked;
            if (i == FList->ItemIndex()) state |= odFocused;
            if (i == FList->FHotIndex) state |= odHotLight;
            if (FList->OnDrawItem) FList->OnDrawItem(*Canvas, i, Option.rect, state);
            return;
        }
        const int shift = FList->GetTextShift();
        const bool enabled = FList->isEnabled();
        if (shift > 0)
            DrawCheck(*Canvas, QRect(Option.rect.left(), Option.rect.top(), shift, Option.rect.height()), i);
        // The check box area is filled separately, so the selection colour and the focus rectangle
        // begin to the right of it.
        QRect textRect = Option.rect.adjusted(shift, 0, 0, 0);
        const bool selected = FList->Selected(i);
        TColor brush, fontColor;
        if (enabled) {
            brush = selected ? XPColors.HighlightColor : XPColors.WindowColor;
            fontColor = selected ? XPColors.HighlightTextColor
                                 : QColorToColor(FList->palette().color(QPalette::Text));
        } else {
            brush = selected ? XPColors.BtnShadowColor : XPColors.BtnHighlightColor;
            fontColor = selected ? XPColors.BtnHighlightColor : XPColors.BtnShadowColor;
        }
        Canvas->fillRect(textRect, XPQColor(brush));
        const QRect inset = FList->Columns() ? textRect.adjusted(CMargin, 0, -CMargin, 0)
                                             : textRect.adjusted(CMargin, 0, 0, 0);
        DrawSmoothText(*Canvas, XPTRect(inset), Index.data().toString(), FList->font(), fontColor,
                       taLeftJustify, tlCenter, stNoPrefix | (FList->SmoothDraw() ? stSmooth : 0), epNone);
        if (FList->hasFocus() && i == FList->ItemIndex()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(FList);
            focus.rect = textRect;
            focus.backgroundColor = XPQColor(brush);
            QApplication::style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, Canvas, FList);
        }
    }

private:
    void DrawCheck(QPainter& Canvas, const QRect& Area, int I) const {
        Canvas.fillRect(Area,
                        XPQColor(FList->isEnabled() ? XPColors.WindowColor : XPColors.BtnHighlightColor));
        const QRect area = Area.adjusted(1, 0, 0, 0);
        // One look per box, in this priority: 3 disabled, 2 pressed, 1 under the mouse, 0 normal.
        const int s =
            !FList->isEnabled() ? 3 : (I == FList->FPressedCheckIndex ? 2 : (I == FList->FHotIndex ? 1 : 0));
        const TCheckBoxState state = FList->State(I);
        const TXPVisualStyle look = GetCurrentVisualStyle();
        if (look == vsXP) {
            // The image is a vertical strip of 13-pixel boxes, four looks for each state. A grayed
            // box under the mouse is number 8 + 1 = 9 and is read from y = 117.
            const int g = state == cbChecked ? 4 : (state == cbGrayed ? 8 : 0);
            const QRect box(area.left(), area.top() + (area.height() - 13) / 2, 13, 13);
            Canvas.drawImage(box, GetCheckBoxAlphaImage(), QRect(0, 13 * (s + g), 13, 13));
            return;
        }
        QStyle* style = look == vsClassic ? ClassicLookStyle() : FList->style();
        QStyleOptionButton option;
        option.initFrom(FList);
        const int size = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, FList);
        option.rect = QRect(area.left(), area.top() + (area.height() - size) / 2, size, size);
        // initFrom copies the focus and hover of the whole list; left in, they would show on the
        // boxes of all rows. Hover is set again below for the one hot row.
        option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
        option.state |= state == cbChecked ? QStyle::State_On
                                           : (state == cbGrayed ? QStyle::State_NoChange : QStyle::State_Off);
        if (s == 2) option.state |= QStyle::State_Sunken;
        if (s == 1) option.state |= QStyle::State_MouseOver;
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &Canvas, FList);
    }

    TXPListBox* FList;
};

// --- the list box --------------------------------------------------------------------------

TXPListBox::TXPListBox(QWidget* Parent)
    : TXPCustomControlT<QListWidget>(Parent)
    , FDelegate(new TXPListBoxDelegate(this)) {
    resize(121, 97);
    setItemDelegate(FDelegate);
    setUniformItemSizes(true);
    setVerticalScrollMode(ScrollPerItem);
    setHorizontalScrollMode(ScrollPerPixel);
    // Qt's own scrolling during a drag is off because FDragScrollTimer does that work.
    setAutoScroll(false);
    // Without tracking, moves arrive only while a button is held, and the hot row could not follow
    // the mouse.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setSelectionBehavior(SelectRows);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(2);
    UpdateSelectionMode();
    UpdateItemHeight();
    FDragScrollTimer.callOnTimeout([this] { DragScrollTick(); });
    connect(this, &QListWidget::itemSelectionChanged, this, [this] { SelectionChanged(); });
    // Changes to the rows are reported like changes of the selection, so OnSelectionChanged also
    // runs when items are added, removed, edited or rearranged.
    connect(model(), &QAbstractItemModel::rowsInserted, this, [this] { SelectionChanged(); });
    connect(model(), &QAbstractItemModel::rowsRemoved, this, [this] { SelectionChanged(); });
    connect(model(), &QAbstractItemModel::dataChanged, this, [this] { SelectionChanged(); });
    connect(model(), &QAbstractItemModel::layoutChanged, this, [this] { SelectionChanged(); });
}

TXPListBox::~TXPListBox() {
    FDragScrollTimer.stop();
    // Items go before the handlers that watch them.
    disconnect(model(), nullptr, this, nullptr);
    disconnect(this, &QListWidget::itemSelectionChanged, this, nullptr);
}

// Gives null for an index out of range, so callers that use the result check the index first. The
// cast relies on items having been made by MakeItem.
TXPListBox::TItem* TXPListBox::ItemAt(int Index) const {
    return static_cast<TItem*>(item(Index));
}

TXPListBox::TItem* TXPListBox::MakeItem(const QString& Text, void* Object) {
    return new TItem(Text, Object);
}

int TXPListBox::AddItem(const QString& Text, void* Object) {
    TItem* newItem = MakeItem(Text, Object);
    addItem(newItem); // the list owns it from here
    // The row is asked for after the insertion, since a sorted list may have put the item
    // somewhere other than at the end.
    const int index = row(newItem);
    // The first item added becomes current, without a Click. Inside a batch this is left to
    // EndUpdate.
    if (currentRow() < 0 && FUpdateCount == 0) {
        ++FChangeCount;
        SetItemIndex(index);
        --FChangeCount;
    }
    UpdateColumnGrid();
    return index;
}

void TXPListBox::InsertItem(int Index, const QString& Text, void* Object) {
    insertItem(Index, MakeItem(Text, Object));
    UpdateColumnGrid();
}

void TXPListBox::DeleteItem(int Index) {
    if (Index < 0 || Index >= count()) return;
    const int current = currentRow();
    ++FChangeCount;
    delete takeItem(Index); // the caller's object stays with the caller
    // The row number is kept, not the item, and held within the list: deleting the last of 5 rows
    // while it is current makes row 3 current. No Click is sent for it.
    if (current >= 0 && count() > 0) SetItemIndex(qMin(current, count() - 1));
    --FChangeCount;
    UpdateColumnGrid();
}

void TXPListBox::ClearItems() {
    clear();
    // Both indexes refer to rows that no longer exist.
    FHotIndex = FPressedCheckIndex = -1;
    UpdateColumnGrid();
}

void TXPListBox::SetItems(const QStringList& Texts) {
    BeginUpdate();
    clear();
    for (const QString& text : Texts)
        AddItem(text);
    EndUpdate();
}

QStringList TXPListBox::Items() const {
    QStringList texts;
    for (int i = 0; i < count(); ++i)
        texts << item(i)->text();
    return texts;
}

QString TXPListBox::ItemText(int Index) const {
    return Index >= 0 && Index < count() ? item(Index)->text() : QString();
}

void TXPListBox::SetItemText(int Index, const QString& Text) {
    if (Index >= 0 && Index < count()) item(Index)->setText(Text);
}

// Finds the first match, ignoring the case of A-Z only, and gives -1 when there is none.
int TXPListBox::IndexOf(const QString& Text) const {
    for (int i = 0; i < count(); ++i)
        if (CompareTextAscii(item(i)->text(), Text) == 0) return i;
    return -1;
}

void* TXPListBox::ItemObject(int Index) const {
    return Index >= 0 && Index < count() ? ItemAt(Index)->StdObject : nullptr;
}

void TXPListBox::SetItemObject(int Index, void* Object) {
    if (Index >= 0 && Index < count()) ItemAt(Index)->StdObject = Object;
}

void TXPListBox::BeginUpdate() {
    ++FUpdateCount;
    setUpdatesEnabled(false);
}

// Calls may be nested, and only the outermost one does the closing work. A call without a matching
// BeginUpdate is ignored.
void TXPListBox::EndUpdate() {
    if (FUpdateCount == 0) return;
    if (FUpdateCount > 1) {
        --FUpdateCount;
        return;
    }
    // The batch's own changes, the first item made current included, report once.
    setUpdatesEnabled(true);
    if (count() == 0) FHotIndex = FPressedCheckIndex = -1;
    ++FChangeCount;
    if (count() > 0 && currentRow() < 0) SetItemIndex(0);
    --FChangeCount;
    // Reset only after the current row is set, so that the selection signal this causes is still
    // held back; the single report follows below.
    FUpdateCount = 0;
    UpdateColumnGrid();
    SelectionChanged();
    viewport()->update();
}

void TXPListBox::SetItemIndex(int Value) {
    // While the mouse button is down a list with items does not lose its current row: a negative
    // index becomes 0 instead of -1.
    if (Value < 0) Value = FMouseDown && count() > 0 ? 0 : -1;
    // For an empty list this gives -1, which means no current row.
    if (Value >= count()) Value = count() - 1;
    if (Value == currentRow()) return;
    if (Value < 0) {
        // Dropping the current row clears the mark in a single-selection list, while a
        // multi-selection list keeps its marks.
        setCurrentRow(-1, QItemSelectionModel::NoUpdate);
        if (!FMultiSelect) clearSelection();
    } else {
        setCurrentRow(Value,
                      FMultiSelect ? QItemSelectionModel::NoUpdate : QItemSelectionModel::ClearAndSelect);
        if (!FMouseSelecting) scrollToItem(item(Value), EnsureVisible);
        // Click is sent only for a change that comes from the caller. Internal changes raise
        // FChangeCount and send their own Click where one is due.
        if (FChangeCount == 0 && !FMouseSelecting) Click();
    }
}

int TXPListBox::TopIndex() const {
    if (count() == 0) return 0;
    const QModelIndex top = indexAt(QPoint(1, 1));
    return top.isValid() ? top.row() : 0;
}

void TXPListBox::SetTopIndex(int Value) {
    if (count() == 0) return;
    // Columns scroll sideways by whole columns. With 25 items, 10 rows and 2 columns, 3 columns
    // are needed, so the first visible one is at most 1; Value 15 gives 15 / 10 = 1.
    if (FColumns) {
        const int rows = qMax(RowsPerColumn(), 1);
        const int needed = (count() - 1) / rows + 1;
        const int column = qBound(0, Value / rows, qMax(needed - int(FColumns), 0));
        horizontalScrollBar()->setValue(column * gridSize().width());
        return;
    }
    // The scroll bar counts rows because the list scrolls per item. Of 20 rows with 8 visible, the
    // top one can be at most 12.
    Value = qMax(qMin(Value, count() - VisibleCount()), 0);
    verticalScrollBar()->setValue(Value);
}

QString TXPListBox::Text() const {
    return ItemText(currentRow());
}

// A text that is not in the list leads to index -1 and so normally removes the current row.
void TXPListBox::SetText(const QString& Value) {
    SetItemIndex(IndexOf(Value));
}

bool TXPListBox::Selected(int Index) const {
    return Index >= 0 && Index < count() && item(Index)->isSelected();
}

void TXPListBox::SetSelected(int Index, bool Value) {
    if (Index < 0 || Index >= count() || item(Index)->isSelected() == Value) return;
    item(Index)->setSelected(Value);
}

// A single-selection list answers -1, not 0 or 1.
int TXPListBox::SelCount() const {
    return FMultiSelect ? int(selectedItems().size()) : -1;
}

void TXPListBox::ClearSelection() {
    if (!FMultiSelect)
        SetItemIndex(-1);
    else
        clearSelection();
}

void TXPListBox::SelectAll() {
    if (FMultiSelect) selectAll();
}

TCheckBoxState TXPListBox::State(int Index) const {
    return Index >= 0 && Index < count() ? ItemAt(Index)->State : cbUnchecked;
}

// OnClickCheck also runs for changes made by the program, but not when the state stays the same or
// check boxes are off. A handler that sets the state it already finds therefore causes no further
// call.
void TXPListBox::SetState(int Index, TCheckBoxState Value) {
    if (Index < 0 || Index >= count() || ItemAt(Index)->State == Value) return;
    ItemAt(Index)->State = Value;
    viewport()->update(visualItemRect(item(Index)));
    if (FUseCheckBoxes && OnClickCheck) OnClickCheck();
}

void TXPListBox::SetMultiSelect(bool Value) {
    if (Value == FMultiSelect) return;
    FMultiSelect = Value;
    UpdateSelectionMode();
    if (!Value) {
        // Back to one mark: the current item's.
        clearSelection();
        if (currentItem()) currentItem()->setSelected(true);
    }
}

void TXPListBox::SetExtendedSelect(bool Value) {
    FExtendedSelect = Value;
    UpdateSelectionMode();
}

void TXPListBox::UpdateSelectionMode() {
    setSelectionMode(!FMultiSelect ? SingleSelection
                                   : (FExtendedSelect ? ExtendedSelection : MultiSelection));
}

void TXPListBox::SetUseCheckBoxes(bool Value) {
    if (Value == FUseCheckBoxes) return;
    FUseCheckBoxes = Value;
    UpdateItemHeight();
}

void TXPListBox::SetSorted(bool Value) {
    setSortingEnabled(Value);
    if (Value) sortItems();
}

void TXPListBox::SetAlphaNumericSorting(bool Value) {
    if (Value == FAlphaNumericSorting) return;
    FAlphaNumericSorting = Value;
    // The existing order was made with the other comparison and has to be redone.
    if (Sorted()) sortItems();
}

void TXPListBox::SetColumns(unsigned Value) {
    if (Value == FColumns) return;
    FColumns = Value;
    UpdateItemHeight();
}

void TXPListBox::SetStyle(TXPListBoxStyle Value) {
    FStyle = Value;
    UpdateItemHeight();
}

void TXPListBox::SetItemHeight(int Value) {
    FItemHeight = Value;
    UpdateItemHeight();
}

void TXPListBox::SetScrollBars(TXPScrollStyle Value) {
    FScrollBars = Value;
    UpdateScrollPolicy();
}

void TXPListBox::SetBorderSingle(bool Value) {
    FBorderSingle = Value;
    setFrameStyle(Value ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
    setLineWidth(Value ? 2 : 0);
}

void TXPListBox::UpdateScrollPolicy() {
    const auto policy = [](bool always, bool automatic) {
        return always ? Qt::ScrollBarAlwaysOn : (automatic ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    };
    const bool auto_ = FScrollBars == pssAuto;
    const bool vertical = FScrollBars == pssVertical || FScrollBars == pssBoth;
    const bool horizontal = FScrollBars == pssHorizontal || FScrollBars == pssBoth;
    // Items wrap into further columns at the bottom, so with columns there is nothing to scroll
    // vertically.
    setVerticalScrollBarPolicy(FColumns ? Qt::ScrollBarAlwaysOff
                                        : policy(vertical, auto_ || FScrollBars == pssAutoVertical));
    setHorizontalScrollBarPolicy(policy(horizontal, auto_ || FScrollBars == pssAutoHorizontal));
}

// Both painting and IsPointOnCheck use this width, so the area that reacts to a click is the area
// drawn for the box. It is 15 in the XP look and 0 without check boxes.
int TXPListBox::GetTextShift() const {
    if (!FUseCheckBoxes) return 0;
    if (GetCurrentVisualStyle() == vsXP) return 13 + 2;
    QStyle* style = GetCurrentVisualStyle() == vsClassic ? ClassicLookStyle() : this->style();
    return style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) + 2;
}

// The row is as high as the taller of font and check box: a 15-pixel font beside an XP check box
// gives 16. An owner-drawn list without columns uses FItemHeight alone, while with columns that
// height is only a minimum. The height must be settled before the grid and the layout, which are
// built from it.
void TXPListBox::UpdateItemHeight() {
    if (FStyle == lbOwnerDrawFixed && FColumns == 0) {
        FRowHeight = FItemHeight;
    } else {
        FRowHeight = 1;
        if (FUseCheckBoxes) {
            const TXPVisualStyle look = GetCurrentVisualStyle();
            QStyle* style = look == vsClassic ? ClassicLookStyle() : this->style();
            FRowHeight =
                look == vsXP ? 16 : style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this) + 3;
        }
        FRowHeight = qMax(FRowHeight, QFontMetrics(font()).height());
    }
    if (FStyle == lbOwnerDrawFixed) FRowHeight = qMax(FRowHeight, FItemHeight);
    if (FColumns) {
        setFlow(TopToBottom);
        setWrapping(true);
        setResizeMode(Adjust);
        setHorizontalScrollMode(ScrollPerPixel);
    } else {
        setFlow(TopToBottom);
        setWrapping(false);
        setGridSize(QSize());
    }
    UpdateScrollPolicy();
    UpdateColumnGrid();
    doItemsLayout();
    viewport()->update();
}

void TXPListBox::UpdateColumnGrid() {
    if (!FColumns) return;
    const int width = qMax(1, viewport()->width() / int(FColumns));
    // The grid is set only when it changes, because setting it makes the view lay out its items
    // again. A viewport of 300 with 3 columns gives cells 100 wide.
    if (gridSize() != QSize(width, FRowHeight)) setGridSize(QSize(width, FRowHeight));
}

// With rows of 16 pixels a viewport 97 high holds 96 / 16 = 6 rows, but one 96 high holds only 95
// / 16 = 5. Without columns the result is 0.
int TXPListBox::RowsPerColumn() const {
    // A column wraps before a row that would reach its bottom pixel.
    return FColumns ? qMax(1, (viewport()->height() - 1) / qMax(FRowHeight, 1)) : 0;
}

// A row that is only partly visible at the bottom is not counted, but the result is at least 1.
int TXPListBox::VisibleCount() const {
    if (FColumns) return RowsPerColumn() * int(FColumns);
    return qMax(1, viewport()->height() / qMax(FRowHeight, 1));
}

QRect TXPListBox::ItemRect(int Index) const {
    if (Index < 0 || Index >= count()) return {};
    QRect r = visualItemRect(item(Index));
    r.setLeft(r.left() + GetTextShift());
    return r;
}

// Above the list the answer is the row before the top one, which lets a drag scroll upwards step
// by step. Without Existing the result may lie outside the list, and the caller has to limit it.
int TXPListBox::ItemAtPos(const QPoint& Pos, bool Existing) const {
    const int top = TopIndex();
    if (Pos.y() < 0) return top - 1;
    if (FColumns) {
        const int rows = qMax(RowsPerColumn(), 1);
        const int width = qMax(gridSize().width(), 1);
        const int row = Pos.y() / FRowHeight;
        if (Existing && row >= rows) return rows * int(FColumns) + top;
        const int column = Pos.x() / width;
        const int firstColumn = horizontalScrollBar()->value() / width;
        // With 10 rows per column, cells 100 wide and the list scrolled by one column, x = 150 in
        // the fourth row gives (1 + 1) x 10 + 3 = 23.
        return (firstColumn + column) * rows + row;
    }
    const int index = Pos.y() / FRowHeight + top;
    if (Existing && (index >= count() || Pos.y() / FRowHeight > VisibleCount())) return -1;
    return index;
}

// The further the mouse is outside the list, the shorter the pause between two scroll steps: 300
// ms up to 50 pixels, 75 ms up to 100, then 25 ms.
int TXPListBox::DragScrollInterval(int Distance) {
    if (Distance > 100) return 25;
    if (Distance > 50) return 75;
    return 300;
}

bool TXPListBox::IsPointOnCheck(const QPoint& Pos) const {
    if (!FUseCheckBoxes) return false;
    const QModelIndex index = indexAt(Pos);
    if (!index.isValid()) return false;
    // Measured from the left edge of the item, not of the viewport, so it holds in later columns
    // and in a list scrolled sideways.
    return Pos.x() - visualRect(index).left() < GetTextShift();
}

void TXPListBox::Click() {
    if (OnClick) OnClick();
}

void TXPListBox::SelectionChanged() {
    if (FUpdateCount == 0 && OnSelectionChanged) OnSelectionChanged();
}

void TXPListBox::IncrementalSearch(QChar Character) {
    const int found = FSearch.Find(Character, Items(), currentRow());
    // A backspace has emptied the search text. The first row becomes current and Click is sent,
    // even if that row was current already.
    if (FSearch.Text().isEmpty()) {
        ++FChangeCount;
        SetItemIndex(0);
        --FChangeCount;
        Click();
        return;
    }
    // Without a match the current row stays, and no Click is sent.
    if (found < 0) return;
    if (FMultiSelect) clearSelection();
    ++FChangeCount;
    SetItemIndex(found);
    --FChangeCount;
    // In a multi-selection list SetItemIndex moves only the current row, so the mark has to be set
    // separately.
    if (FMultiSelect) SetSelected(found, true);
    Click();
}

void TXPListBox::keyboardSearch(const QString&) {
    // Typing is handled by the list's own incremental search.
}

// Gives the view the row a navigation key leads to, limited to the list; an empty list yields an
// invalid index. Without a current row, moving down starts at row 0. Left and right move by one
// column, and stay put without columns because RowsPerColumn is then 0.
QModelIndex TXPListBox::moveCursor(CursorAction Action, Qt::KeyboardModifiers) {
    const int current = currentRow();
    const int last = count() - 1;
    const int visible = VisibleCount();
    const int rows = RowsPerColumn();
    int target = current;
    switch (Action) {
    case MoveUp:
    case MovePrevious:
        target = qMax(current - 1, 0);
        break;
    case MoveDown:
    case MoveNext:
        target = current + 1;
        break;
    case MovePageUp:
        target = qMax(current - visible + 1, 0);
        break;
    case MovePageDown:
        target = current + visible - 1;
        // One row stays in view as an overlap: from row 3 with 8 visible rows the target is 10.
        break;
    case MoveHome:
        target = 0;
        break;
    case MoveEnd:
        target = last;
        break;
    case MoveLeft:
        target = qMax(current - rows, 0);
        break;
    case MoveRight:
        target = current + rows;
        break;
    }
    target = qMin(target, last);
    return target < 0 ? QModelIndex() : model()->index(target, 0);
}

void TXPListBox::keyPressEvent(QKeyEvent* Event) {
    const int key = Event->key();
    const Qt::KeyboardModifiers mods = Event->modifiers();
    // Handled before the search, so a space is not taken as typed text while a row is current. It
    // toggles the check box, and the mark too in a multi-selection list without extended
    // selection.
    if (key == Qt::Key_Space && currentRow() >= 0) {
        if (FUseCheckBoxes) SetChecked(currentRow(), !Checked(currentRow()));
        if (FMultiSelect && !FExtendedSelect) SetSelected(currentRow(), !Selected(currentRow()));
        Event->accept();
        return;
    }
    if (const std::optional<QChar> typed = SearchCharacter(*Event); AutoComplete && typed) {
        if (count() > 0) IncrementalSearch(*typed);
        Event->accept();
        return;
    }
    const int before = currentRow();
    // Holds Click back while the base class handles the key; it is sent below, and only if the
    // current row has changed.
    ++FChangeCount;
    TXPCustomControlT<QListWidget>::keyPressEvent(Event);
    --FChangeCount;
    if (currentRow() != before && currentRow() >= 0) {
        // A move without Shift keeps one mark in a multi-selection list too.
        if (FMultiSelect && !(mods & Qt::ShiftModifier) && !(mods & Qt::ControlModifier) && FExtendedSelect) {
            clearSelection();
            SetSelected(currentRow(), true);
        }
        Click();
    }
}

void TXPListBox::mousePressEvent(QMouseEvent* Event) {
    setFocus();
    if (Event->button() == Qt::LeftButton) {
        FMouseDown = true;
        // A press on a check box does not reach the base class, so it changes neither the current
        // row nor the selection. The box itself changes on release.
        if (IsPointOnCheck(Event->position().toPoint())) {
            FPressedCheckIndex = indexAt(Event->position().toPoint()).row();
            viewport()->update();
            return;
        }
    }
    // While the base class selects with the mouse, SetItemIndex neither scrolls nor sends Click;
    // the Click follows on release.
    FMouseSelecting = true;
    TXPCustomControlT<QListWidget>::mousePressEvent(Event);
    FMouseSelecting = false;
}

void TXPListBox::mouseMoveEvent(QMouseEvent* Event) {
    const QPoint p = Event->position().toPoint();
    FLastMousePos = p;
    const int hot = viewport()->rect().contains(p) ? indexAt(p).row() : -1;
    if (hot != FHotIndex) {
        FHotIndex = hot;
        viewport()->update();
    }
    // A plain hover ends here, and so does a drag that began on a check box, which must not select
    // rows.
    if (!FMouseDown || FPressedCheckIndex >= 0) return;
    // The distance outside the viewport counts from 1 in both directions: at a height of 97, y =
    // 97 gives 1, and y = -5 gives 5.
    const int distance =
        p.y() < 0 ? -p.y() : (p.y() >= viewport()->height() ? p.y() - viewport()->height() + 1 : 0);
    if (distance > 0) {
        FDragScrollTimer.setInterval(DragScrollInterval(distance));
        // A mouse held still outside the list sends no further moves, so the timer keeps the
        // scrolling going.
        if (!FDragScrollTimer.isActive()) FDragScrollTimer.start();
    } else {
        FDragScrollTimer.stop();
    }
    FMouseSelecting = true;
    TXPCustomControlT<QListWidget>::mouseMoveEvent(Event);
    FMouseSelecting = false;
}

void TXPListBox::DragScrollTick() {
    if (!FMouseDown || count() == 0) {
        FDragScrollTimer.stop();
        return;
    }
    const int target = qBound(0, ItemAtPos(FLastMousePos, false), count() - 1);
    const QModelIndex anchor = selectionModel()->currentIndex();
    if (FMultiSelect && FExtendedSelect && anchor.isValid()) {
        // Adds the rows between the current one and the target to the selection before the target
        // becomes current, so a tick that covers several rows leaves no gap.
        selectionModel()->select(QItemSelection(anchor, model()->index(target, 0)),
                                 QItemSelectionModel::Select);
        setCurrentRow(target, QItemSelectionModel::NoUpdate);
    } else {
        setCurrentRow(target,
                      FMultiSelect ? QItemSelectionModel::NoUpdate : QItemSelectionModel::ClearAndSelect);
    }
    scrollToItem(item(target), EnsureVisible);
}

void TXPListBox::mouseReleaseEvent(QMouseEvent* Event) {
    FDragScrollTimer.stop();
    const bool wasDown = FMouseDown;
    // The pressed state is cleared before any handler runs, so code called from OnClickCheck or
    // OnClick finds the list at rest.
    FMouseDown = false;
    const int pressedCheck = FPressedCheckIndex;
    FPressedCheckIndex = -1;
    const QPoint p = Event->position().toPoint();
    if (pressedCheck >= 0) {
        // The release must be on the same box as the press; moving off it before letting go
        // cancels the change.
        if (IsPointOnCheck(p) && indexAt(p).row() == pressedCheck) {
            const TCheckBoxState state = State(pressedCheck);
            // Clicking goes from unchecked to grayed, if AllowGrayed, then to checked and back to
            // unchecked.
            SetState(pressedCheck, state == cbChecked  ? cbUnchecked
                                   : state == cbGrayed ? cbChecked
                                   : AllowGrayed       ? cbGrayed
                                                       : cbChecked);
        }
        viewport()->update();
        return;
    }
    TXPCustomControlT<QListWidget>::mouseReleaseEvent(Event);
    if (wasDown && Event->button() == Qt::LeftButton && viewport()->rect().contains(p) && currentRow() >= 0)
        Click();
}

void TXPListBox::mouseDoubleClickEvent(QMouseEvent* Event) {
    // A double click on a check box is two clicks on it.
    if (IsPointOnCheck(Event->position().toPoint())) {
        // Qt delivers the second press as a double click. Treated as a press, it lets the release
        // that follows change the box again.
        mousePressEvent(Event);
        return;
    }
    TXPCustomControlT<QListWidget>::mouseDoubleClickEvent(Event);
}

void TXPListBox::leaveEvent(QEvent* Event) {
    TXPCustomControlT<QListWidget>::leaveEvent(Event);
    if (FHotIndex >= 0) {
        FHotIndex = -1;
        viewport()->update();
    }
}

void TXPListBox::resizeEvent(QResizeEvent* Event) {
    TXPCustomControlT<QListWidget>::resizeEvent(Event);
    UpdateColumnGrid();
}

void TXPListBox::changeEvent(QEvent* Event) {
    TXPCustomControlT<QListWidget>::changeEvent(Event);
    if (Event->type() == QEvent::FontChange) UpdateItemHeight();
    if (Event->type() == QEvent::EnabledChange) viewport()->update();
}

void TXPListBox::AppearanceChanged() {
    UpdateItemHeight();
    update();
}

// Two nested one-pixel rectangles fill the frame width of 2 that SetBorderSingle sets: the line
// itself outside, the background colour inside.
void TXPListBox::DrawFrame(QPainter& Canvas) {
    if (!FBorderSingle) return;
    const QRect r = rect();
    switch (GetCurrentVisualStyle()) {
    case vsClassic:
        qDrawWinPanel(&Canvas, r, ClassicLookStyle()->standardPalette(), true);
        break;
    case vsXP:
        Canvas.setPen(XPQColor(CListFrameColor));
        Canvas.drawRect(r.adjusted(0, 0, -1, -1));
        Canvas.setPen(XPQColor(XPColors.WindowColor));
        Canvas.drawRect(r.adjusted(1, 1, -2, -2));
        break;
    case vsThemed:
        Canvas.setPen(palette().color(QPalette::Mid));
        Canvas.drawRect(r.adjusted(0, 0, -1, -1));
        Canvas.setPen(palette().color(QPalette::Base));
        Canvas.drawRect(r.adjusted(1, 1, -2, -2));
        break;
    }
}

bool TXPListBox::event(QEvent* Event) {
    // Paint events that arrive here concern the frame of the list; those of the viewport go to
    // paintEvent. Returning early keeps the base class from drawing its own frame over this one.
    if (Event->type() == QEvent::Paint) {
        // The list's own frame in the current look, and the corner between the bars.
        QPainter canvas(this);
        const int frame = frameWidth();
        canvas.fillRect(rect().adjusted(frame, frame, -frame, -frame), XPQColor(XPColors.BtnFaceColor));
        DrawFrame(canvas);
        return true;
    }
    return TXPCustomControlT<QListWidget>::event(Event);
}

void TXPListBox::paintEvent(QPaintEvent* Event) {
    // Rows that no item covers.
    {
        // The block ends this painter before the base class opens its own on the viewport, as only
        // one may be active on a widget at a time.
        QPainter canvas(viewport());
        canvas.fillRect(viewport()->rect(),
                        XPQColor(isEnabled() ? XPColors.WindowColor : XPColors.BtnHighlightColor));
    }
    TXPCustomControlT<QListWidget>::paintEvent(Event);
}
