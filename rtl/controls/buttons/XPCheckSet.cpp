/*
 * Owns a list of items, each wrapping a check box that is a child widget of the set, and lays the
 * boxes out row by row. Work happens in two stages: MeasureCheckBoxes sizes the boxes and the row
 * height and then calls ArrangeCheckBoxes, which picks the column count and moves the boxes.
 * Setters that affect a box's size start at the first stage, those that affect only placement at
 * the second. While FUpdateCount is above zero both stages just note that they were asked for, and
 * the outermost EndUpdate runs them.
 */
#include "rtl/controls/buttons/XPCheckSet.h"

#include <algorithm>

#include <QFontMetrics>
#include <QLayout>

#include "platform/Messages.h"
#include "rtl/controls/base/SmoothText.h"

namespace {

// Asks the parent to lay its children out again after the set changed its own size.
constexpr uint32_t CM_REALIGNPARENT = WM_USER + 5;
// The smallest extent of a box, and of the set with AutoSize.
constexpr int MinBoxExtent = 17;

} // namespace

// Tries column counts from one per box downwards and takes the first that fits. Widths 50, 30 and
// 40 in a Width of 100: three equal columns need 150, two need 100, so the result is two columns
// of 50. Without EqualColumns, three need 120 and two need 50 + 30 = 80, so it is again two.
TCheckBoxColumns FitCheckBoxColumns(const std::vector<int>& BoxWidths, int Width, bool EqualColumns) {
    TCheckBoxColumns result;
    const int n = int(BoxWidths.size());
    // An empty list yields zero columns; it must leave here because max_element would return
    // end(), which can't be dereferenced.
    if (n == 0) return result;
    const int widest = *std::max_element(BoxWidths.begin(), BoxWidths.end());
    for (int k = n; k >= 1; --k) {
        std::vector<int> widths(size_t(k), EqualColumns ? widest : 0);
        if (!EqualColumns)
            for (int i = 0; i < n; ++i)
                widths[size_t(i % k)] = std::max(widths[size_t(i % k)], BoxWidths[size_t(i)]);
        // Rounds up: 5 boxes in 2 columns make 3 rows, the last one short.
        const int rows = (n + k - 1) / k;
        bool fits = true;
        for (int r = 0; r < rows && fits; ++r) {
            int sum = 0;
            for (int c = 0; c < k && r * k + c < n; ++c)
                sum += widths[size_t(c)];
            fits = sum <= Width;
        }
        // A single column is accepted even when its box is wider than Width, so a non-empty list
        // gets at least one column.
        if (fits || k == 1) {
            result.Columns = k;
            result.Widths = std::move(widths);
            break;
        }
    }
    return result;
}

// A 60 x 20 caption with a gap of 8 gives 83 x 22; a caption height of 14 or less gives the
// minimum height of 17.
QSize CheckBoxSizeFor(int TextWidth, int TextHeight, int HorizontalGap) {
    // Room for the box and the gap between it and its caption.
    return {TextWidth + HorizontalGap + 15, TextHeight >= 15 ? TextHeight + 2 : MinBoxExtent};
}

TXPCheckBoxItem::TXPCheckBoxItem(TXPCheckBoxesControl* Owner)
    : FOwner(Owner)
    , FCheckBox(new TXPCheckBox(Owner)) {
    FCheckBox->SetAlignment(Owner->Alignment());
    FCheckBox->SetSmoothDraw(Owner->SmoothDraw());
    // The handler is looked up at click time, so OnClick may be set or replaced later. The lambda
    // holds this item's address, which stays valid when the list is reordered because the list
    // stores pointers.
    FCheckBox->OnClick = [this] {
        if (OnClick) OnClick();
    };
    FCheckBox->show();
}

QString TXPCheckBoxItem::Caption() const {
    return FCheckBox->text();
}

void TXPCheckBoxItem::SetCaption(const QString& Value) {
    FCheckBox->setText(Value);
    FOwner->MeasureCheckBoxes();
}

bool TXPCheckBoxItem::Checked() const {
    return FCheckBox->Checked();
}

void TXPCheckBoxItem::SetChecked(bool Value) {
    FCheckBox->SetChecked(Value);
}

bool TXPCheckBoxItem::Enabled() const {
    return FCheckBox->isEnabled();
}

void TXPCheckBoxItem::SetEnabled(bool Value) {
    FCheckBox->setEnabled(Value);
}

void TXPCheckBoxItem::SetVisible(bool Value) {
    FVisible = Value;
    FCheckBox->setVisible(Value);
    // Hiding changes no box's size, so placing them again is enough. MeasureCheckBoxes still
    // counts hidden boxes towards the row height.
    FOwner->ArrangeCheckBoxes();
}

void TXPCheckBoxItem::Assign(const TXPCheckBoxItem& Source) {
    // The text and visibility go straight to the box, not through SetCaption and SetVisible, so
    // the copy ends in one measuring pass instead of several layouts.
    FCheckBox->setText(Source.Caption());
    SetChecked(Source.Checked());
    SetEnabled(Source.Enabled());
    FVisible = Source.FVisible;
    FCheckBox->setVisible(FVisible);
    OnClick = Source.OnClick;
    FOwner->MeasureCheckBoxes();
}

TXPCheckBoxesControl::TXPCheckBoxesControl(QWidget* Parent)
    : TXPCustomControl(Parent) {
    resize(185, 41);
}

TXPCheckBoxesControl::~TXPCheckBoxesControl() {
    // The items' boxes are children; the set lays nothing out while it goes.
    FDestroying = true;
    // Items don't delete their boxes; the QWidget destructor removes those along with the other
    // children.
    FItems.clear();
}

TXPCheckBoxItem* TXPCheckBoxesControl::Add(const QString& Caption) {
    // The item's constructor is private and open only to this friend class, so std::make_unique
    // could not call it.
    FItems.push_back(std::unique_ptr<TXPCheckBoxItem>(new TXPCheckBoxItem(this)));
    FItems.back()->SetCaption(Caption);
    return FItems.back().get();
}

void TXPCheckBoxesControl::Delete(int Index) {
    if (Index < 0 || Index >= Count()) return;
    // The box must be deleted explicitly, before its item goes, or it would stay on the set as a
    // child without an item.
    delete FItems[size_t(Index)]->FCheckBox;
    FItems.erase(FItems.begin() + Index);
    ArrangeCheckBoxes();
}

TXPCheckBoxItem* TXPCheckBoxesControl::Items(int Index) const {
    return Index >= 0 && Index < Count() ? FItems[size_t(Index)].get() : nullptr;
}

void TXPCheckBoxesControl::SetItems(int Index, const TXPCheckBoxItem& Item) {
    TXPCheckBoxItem* target = Items(Index);
    if (target && target != &Item) target->Assign(Item);
}

void TXPCheckBoxesControl::SetIndex(int Index, int NewIndex) {
    if (!Items(Index)) return;
    // NewIndex is the place in the finished order: moving 0 to 2 in A, B, C gives B, C, A. Values
    // past either end are pulled to the nearest end.
    NewIndex = std::clamp(NewIndex, 0, Count() - 1);
    if (NewIndex == Index) return;
    auto item = std::move(FItems[size_t(Index)]);
    FItems.erase(FItems.begin() + Index);
    FItems.insert(FItems.begin() + NewIndex, std::move(item));
    ArrangeCheckBoxes();
}

void TXPCheckBoxesControl::SetAlignment(TAlignment Value) {
    if (Value == FAlignment) return;
    FAlignment = Value;
    for (const auto& item : FItems)
        item->FCheckBox->SetAlignment(Value);
    ArrangeCheckBoxes();
}

void TXPCheckBoxesControl::SetAutoSize(bool Value) {
    if (Value == FAutoSize) return;
    FAutoSize = Value;
    // Switching AutoSize off leaves the set at its present size.
    if (Value) ArrangeCheckBoxes();
}

void TXPCheckBoxesControl::SetEqualColumns(bool Value) {
    if (Value == FEqualColumns) return;
    FEqualColumns = Value;
    ArrangeCheckBoxes();
}

void TXPCheckBoxesControl::SetHorizontalGap(int Value) {
    if (Value == FHorizontalGap) return;
    FHorizontalGap = Value;
    // The horizontal gap is part of each box's width, so the boxes have to be measured again, not
    // just moved.
    MeasureCheckBoxes();
}

void TXPCheckBoxesControl::SetVerticalGap(int Value) {
    if (Value == FVerticalGap) return;
    FVerticalGap = Value;
    MeasureCheckBoxes();
}

bool TXPCheckBoxesControl::Checked(int Index) const {
    return Items(Index) && Items(Index)->Checked();
}

void TXPCheckBoxesControl::SetChecked(int Index, bool Value) {
    if (TXPCheckBoxItem* item = Items(Index)) item->SetChecked(Value);
}

bool TXPCheckBoxesControl::CBEnabled(int Index) const {
    return Items(Index) && Items(Index)->Enabled();
}

void TXPCheckBoxesControl::SetCBEnabled(int Index, bool Value) {
    if (TXPCheckBoxItem* item = Items(Index)) item->SetEnabled(Value);
}

void TXPCheckBoxesControl::EndUpdate() {
    // Only the step from 1 to 0 goes on; inner EndUpdate calls of nested batches just count down.
    const int was = FUpdateCount--;
    if (was != 1) return;
    if (FMeasurePending)
        MeasureCheckBoxes();
    else if (FArrangePending)
        ArrangeCheckBoxes();
}

QSize TXPCheckBoxesControl::MeasureCaption(const TXPCheckBoxItem& Item) const {
    const QFont& font = Item.FCheckBox->font();
    if (SmoothDraw()) return MeasureSmoothText(TRect{0, 0, 0, 0}, Item.Caption(), font, stSmooth, epNone);
    const QFontMetrics metrics(font);
    // Hotkey ampersands are taken out before measuring, as they would widen the box by characters
    // that are not shown.
    return {metrics.horizontalAdvance(StripHotkeyAmpersands(Item.Caption())), metrics.height()};
}

void TXPCheckBoxesControl::MeasureCheckBoxes() {
    // Inside a batch this records the request; outside one it clears the mark and the work is done
    // now.
    FMeasurePending = FUpdateCount > 0;
    if (FMeasurePending || FDestroying) return;
    ++FMeasureCount;
    int tallest = 0;
    for (const auto& item : FItems) {
        const QSize text = MeasureCaption(*item);
        item->FCheckBox->resize(CheckBoxSizeFor(text.width(), text.height(), FHorizontalGap));
        tallest = std::max(tallest, item->FCheckBox->height());
    }
    // A tallest box of 17 with a vertical gap of 4 puts the rows at 0, 21 and 42.
    FRowHeight = tallest + FVerticalGap;
    ArrangeCheckBoxes();
}

void TXPCheckBoxesControl::ArrangeCheckBoxes() {
    FArrangePending = FUpdateCount > 0;
    if (FArrangePending || FDestroying) return;
    ++FArrangeCount;
    // Moving and resizing below calls back into the layout; the count keeps it out.
    ++FUpdateCount;
    std::vector<TXPCheckBox*> boxes;
    std::vector<int> widths;
    QWidget* previous = nullptr;
    for (const auto& item : FItems) {
        // Hidden boxes stay in the tab chain in item order but take no cell in the columns.
        if (previous) QWidget::setTabOrder(previous, item->FCheckBox);
        previous = item->FCheckBox;
        if (!item->FVisible) continue;
        boxes.push_back(item->FCheckBox);
        widths.push_back(item->FCheckBox->width());
    }
    const TCheckBoxColumns columns = FitCheckBoxColumns(widths, width(), FEqualColumns);
    FColumns = columns.Columns;
    int x = 0;
    for (int c = 0; c < columns.Columns; ++c) {
        const int right = x + columns.Widths[size_t(c)];
        // Steps down one column: with 5 boxes in 2 columns, column 0 takes boxes 0, 2 and 4 and
        // column 1 takes 1 and 3.
        for (int i = c, row = 0; i < int(boxes.size()); i += columns.Columns, ++row) {
            TXPCheckBox* box = boxes[size_t(i)];
            box->move(FAlignment == taRightJustify ? x : right - box->width(), row * FRowHeight);
        }
        x = right;
    }
    if (FAutoSize) {
        int extentX = MinBoxExtent;
        int extentY = MinBoxExtent;
        for (const TXPCheckBox* box : boxes) {
            // QRect::right() is the last pixel inside the box, hence the 1 added to get an extent;
            // bottom() likewise.
            extentX = std::max(extentX, box->geometry().right() + 1);
            extentY = std::max(extentY, box->geometry().bottom() + 1);
        }
        // Docked to an edge, the set changes only its extent away from that edge and keeps the
        // other. Alignments not named here keep both.
        if (FAlign == alTop || FAlign == alBottom)
            resize(width(), extentY);
        else if (FAlign == alLeft || FAlign == alRight)
            resize(extentX, height());
        else if (FAlign == alNone)
            resize(extentX, extentY);
        // Posted rather than called, so the parent is told only after this pass has finished;
        // event() receives it.
        PostMessage(this, CM_REALIGNPARENT, 0, 0);
    }
    // Counted down directly: EndUpdate could start another layout from inside this one if the
    // resize above had asked for it.
    --FUpdateCount;
}

void TXPCheckBoxesControl::AppearanceChanged() {
    for (const auto& item : FItems)
        item->FCheckBox->SetSmoothDraw(SmoothDraw());
    TXPCustomControl::AppearanceChanged();
    // Smooth and plain text are measured in different ways, so a change of drawing mode can change
    // every box's width.
    MeasureCheckBoxes();
}

void TXPCheckBoxesControl::resizeEvent(QResizeEvent* Event) {
    TXPCustomControl::resizeEvent(Event);
    // A new size of the set changes how many columns fit but not the size of the boxes, so nothing
    // is measured.
    ArrangeCheckBoxes();
}

void TXPCheckBoxesControl::changeEvent(QEvent* Event) {
    TXPCustomControl::changeEvent(Event);
    // The boxes inherit the set's font; their captions measure anew.
    if (Event->type() == QEvent::FontChange) MeasureCheckBoxes();
}

bool TXPCheckBoxesControl::event(QEvent* Event) {
    if (Event->type() == TMessageEvent::EventType() &&
        static_cast<TMessageEvent*>(Event)->Msg == CM_REALIGNPARENT) {
        updateGeometry();
        if (QWidget* parent = parentWidget(); parent && parent->layout()) parent->layout()->invalidate();
        return true;
    }
    return TXPCustomControl::event(Event);
}
