/*
 * Lays out, paints and drives a strip of overlapping tabs. The functions in xptabset work on a
 * TStrip, a snapshot that the control builds afresh from its item sizes, its scroller and the
 * first visible tab, so painting, hit tests and scrolling share one layout. Edits to the tab list
 * run inside an update bracket; when the outermost one closes, the tabs are measured and then laid
 * out, which settles the scroller and the first visible tab. Measuring has to come before layout,
 * since positions, overlap and scroller size derive from the measured sizes. A selection change
 * scrolls the tab into view, then notifies, then repaints.
 */
#include "rtl/controls/containers/XPTabs2.h"

#include <algorithm>

#include <QEvent>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

#include "platform/Exception.h"
#include "rtl/controls/base/SmoothText.h"
#include "rtl/controls/edits/XPEdits.h"
#include "rtl/util/RT_Colors.h"

namespace {

constexpr TColor cTabSetHotLight = 0xFF00001A; // clHotLight

// The palette may hold system colours such as clBtnFace, so they are resolved to RGB on each call
// rather than once when stored.
QColor TabSetRgb(TColor Color) {
    return ColorToQColor(ColorToRGB(Color));
}

bool TabSetHorizontal(TTabPosition Position) {
    return Position == tpTabTop || Position == tpTabBottom;
}

// TRect excludes its right and bottom edges while QRect built from two corners includes them,
// hence the - 1: Left 0 and Right 42 become 0..41, still 42 pixels wide.
QRect TabSetQRect(const TRect& R) {
    return QRect(QPoint(R.Left, R.Top), QPoint(R.Right - 1, R.Bottom - 1));
}

} // namespace

// Geometry -------------------------------------------------------------------------------

namespace xptabset {

// Text 40 wide and 16 high gives height 18, slant 8 and width 40 + 16 + 8 = 64. The outer edge,
// inset by the slant at both ends, is then 48 long and leaves the text 8 pixels to spare.
QSize MeasureTab(int TextWidth, int TextHeight) {
    const int height = TextHeight + 2;
    return QSize(TextWidth + 2 * TabSlant(height) + 8, height);
}

// For a height of 18 this is (18 - 9) / 2 + 2 = 6, a little less than the slant of 8, so
// neighbours cross on their sloping sides.
int TabOverlap(int FirstTabHeight) {
    return (FirstTabHeight - FirstTabHeight / 2) / 2 + 2;
}

int TStrip::Length() const {
    return TabSetHorizontal(Position) ? Control.width() : Control.height();
}

// The scroller is two squares of side t, side by side on a horizontal strip and stacked on a
// vertical one. A negative height means there is no tab to take the side from.
TRect ScrollerPlacement(TTabPosition Position, QSize Control, int FirstTabHeight) {
    const int t = FirstTabHeight >= 0 ? FirstTabHeight
                                      : (TabSetHorizontal(Position) ? Control.height() : Control.width());
    const auto box = [](int Left, int Top, int Width, int Height) {
        return Rect(Left, Top, Left + Width, Top + Height);
    };
    switch (Position) {
    case tpTabTop:
        return box(0, Control.height() - t - 1, 2 * t, t);
    case tpTabBottom:
        return box(0, 1, 2 * t, t);
    case tpTabLeft:
        return box(Control.width() - t, 1, t, 2 * t);
    case tpTabRight:
        return box(0, 1, t, 2 * t);
    }
    return TRect{};
}

// Tabs advance by their width less the overlap, starting one pixel in. With widths 64 and 54, an
// overlap of 6 and no scroller, tab 0 spans 1..65 and tab 1 spans 59..113. Positions depend on
// Strip.First, so a rectangle is stale once the strip scrolls.
TRect TabRect(const TStrip& Strip, int Index) {
    // This also guards the read of Tabs[0] below, which needs at least one tab.
    if (Index < Strip.First || Index >= Strip.Count()) return TRect{};
    int offset = Strip.ScrollerVisible ? Strip.Scroller.Width() + 1 : 1;
    const int overlap = TabOverlap(Strip.Tabs[0].height());
    int depth = 0;
    for (int j = Strip.First; j <= Index; ++j) {
        if (j < Index) offset += Strip.Tabs[size_t(j)].width() - overlap;
        // The depth is the greatest height from the first visible tab up to this one; later tabs
        // do not count.
        depth = std::max(depth, Strip.Tabs[size_t(j)].height());
    }
    const int width = Strip.Tabs[size_t(Index)].width();
    const int w = Strip.Control.width(), h = Strip.Control.height();
    switch (Strip.Position) {
    case tpTabTop:
        return Rect(offset, h - depth - 1, offset + width, h - 1);
    case tpTabBottom:
        return Rect(offset, 0, offset + width, depth);
    case tpTabLeft:
        return Rect(0, offset, depth, offset + width);
    case tpTabRight:
        return Rect(w - depth - 1, offset, w - 1, offset + width);
    }
    return TRect{};
}

int FarEdge(const TStrip& Strip, const TRect& Rect) {
    return TabSetHorizontal(Strip.Position) ? Rect.Right : Rect.Bottom;
}

// The first visible tab is exempt so that a tab longer than the whole strip can still be seen and
// clicked. An index outside the laid-out range has an empty rectangle and comes back as not
// hidden, so callers must check the range themselves.
bool TabHidden(const TStrip& Strip, int Index) {
    if (Strip.DrawPartly || Index == Strip.First) return false;
    return FarEdge(Strip, TabRect(Strip, Index)) > Strip.Length();
}

// Tests the bounding rectangle, not the trapezoid, so a point in the empty corner beside a slant
// still counts as a hit. Right and bottom edges are exclusive.
int HitTest(const TStrip& Strip, QPoint Point, bool ScrollerRule) {
    int hit = -1;
    for (int i = Strip.First; i < Strip.Count() && hit < 0; ++i) {
        const TRect r = TabRect(Strip, i);
        if (Point.x() >= r.Left && Point.x() < r.Right && Point.y() >= r.Top && Point.y() < r.Bottom &&
            !TabHidden(Strip, i))
            hit = i;
    }
    if (hit < 0 || !ScrollerRule) return hit;
    const int beside = Strip.ScrollerVisible ? Strip.Scroller.Width() + 1 : 1;
    // With First at 0 the result is -1, which mousePressEvent takes as no hit.
    if (Point.x() < beside && Point.y() >= Strip.Scroller.Top && Point.y() < Strip.Scroller.Bottom)
        return Strip.First - 1;
    return hit;
}

// Works on a copy without the scroller because the scroller itself pushes the tabs along;
// measuring with it would let the answer depend on the previous answer. Three tabs of 64
// overlapping by 6 end at 1 + 58 + 58 + 64 = 181, so a strip of 180 needs the scroller and one of
// 181 does not.
bool NeedsScroller(const TStrip& Strip) {
    if (Strip.Tabs.empty()) return false;
    TStrip fromStart = Strip;
    fromStart.First = 0;
    fromStart.ScrollerVisible = false;
    return FarEdge(fromStart, TabRect(fromStart, fromStart.Count() - 1)) > Strip.Length();
}

// Returns a new first tab without changing the strip passed in; the layout is tried out on a copy.
// Target may lie outside the tabs and is clamped, so callers can pass First - 1 or First + 1
// unchecked.
int ScrollTarget(const TStrip& Strip, int Target, int Selected, bool KeepVisible) {
    if (Strip.Tabs.empty()) return 0;
    const int last = Strip.Count() - 1;
    const bool selected = Selected >= 0 && Selected <= last;
    TStrip laid = Strip;
    // Far edge of tab Index if the strip began at tab First. For an Index before First the
    // rectangle is empty, so the edge is 0.
    const auto endOf = [&](int First, int Index) {
        laid.First = First;
        return FarEdge(laid, TabRect(laid, Index));
    };
    int target = std::clamp(Target, 0, last);
    int first = Strip.First;
    // A selected tab before the current start needs only a scroll back to it; the search below is
    // for the other cases.
    if (KeepVisible && selected && Selected < first) {
        first = Selected;
    } else {
        // Back as far as the last tab still fits, so the strip's end is not left empty.
        first = target;
        // Here target holds the last start found to fit, while first runs one step ahead. With
        // five tabs of 64, overlap 6, scroller width 36 and length 250, a target of 3 ends at 159,
        // start 2 ends at 217 and start 1 at 275, so the result is 2.
        while (first > 0 && endOf(first, last) <= Strip.Length()) {
            target = first;
            --first;
        }
        if (KeepVisible && selected)
            while (endOf(first, Selected) >= Strip.Length() && first < Strip.Count()) {
                ++first;
                target = first;
            }
        first = target;
    }
    // Brings the start back when the loop above has run past a selected tab that cannot fit whole.
    if (KeepVisible && selected && Selected < first) first = Selected;
    return first;
}

bool StartButtonEnabled(const TStrip& Strip) {
    return Strip.First > 0;
}

// The second condition stops scrolling once the last tab is the first visible one, even if that
// tab alone is longer than the strip.
bool EndButtonEnabled(const TStrip& Strip) {
    if (Strip.Tabs.empty()) return false;
    return FarEdge(Strip, TabRect(Strip, Strip.Count() - 1)) > Strip.Length() &&
           Strip.First < Strip.Count() - 1;
}

} // namespace xptabset

// Colours --------------------------------------------------------------------------------

void TXPTabSetColors::Set(TColor& Field, TColor Value) {
    if (Field == Value) return;
    Field = Value;
    if (FOwner) FOwner->update();
}

// Differs from the other setters in that the base control keeps a background colour too, and both
// must stay equal.
void TXPTabSetColors::SetColor(TColor Value) {
    if (FColor == Value) return;
    FColor = Value;
    if (FOwner) {
        FOwner->TXPCustomTransparentControl::SetColor(Value);
        FOwner->update();
    }
}

// Goes through the setters, so colours that already match cause no repaint and the base control
// receives the new background. The owner is not copied.
void TXPTabSetColors::Assign(const TXPTabSetColors& Source) {
    SetColor(Source.FColor);
    SetInactiveColor(Source.FInactiveColor);
    SetFrameColor(Source.FFrameColor);
    SetTabColor(Source.FTabColor);
    SetDelimiterColor(Source.FDelimiterColor);
    SetActiveTextColor(Source.FActiveTextColor);
    SetInactiveTextColor(Source.FInactiveTextColor);
    SetBeginColor(Source.FBeginColor);
    SetEndColor(Source.FEndColor);
}

// Tab strings ----------------------------------------------------------------------------

template <class Fn> void TXPTabStrings::Change(Fn&& Body) {
    FOwner->BeginUpdate();
    struct TEnd {
        TXPTabSet* Owner;
        ~TEnd() { Owner->EndUpdate(); }
    } end{FOwner};
    Body();
}

// With three items 0..2 pass, and 3 passes only with AllowEnd, which Insert needs for appending.
// Callers check before opening the update, so a bad index changes nothing.
void TXPTabStrings::CheckIndex(int Index, bool AllowEnd) const {
    if (Index < 0 || Index > Count() - (AllowEnd ? 0 : 1))
        throw Exception(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

QString TXPTabStrings::Strings(int Index) const {
    CheckIndex(Index);
    return FItems[size_t(Index)].Text;
}

void TXPTabStrings::Put(int Index, const QString& Text) {
    CheckIndex(Index);
    Change([&] { FItems[size_t(Index)].Text = Text; });
}

QObject* TXPTabStrings::Objects(int Index) const {
    CheckIndex(Index);
    return FItems[size_t(Index)].StdObject;
}

void TXPTabStrings::PutObject(int Index, QObject* Object) {
    CheckIndex(Index);
    Change([&] { FItems[size_t(Index)].StdObject = Object; });
}

int TXPTabStrings::ImageIndex(int Index) const {
    CheckIndex(Index);
    return FItems[size_t(Index)].ImageIndex;
}

QSize TXPTabStrings::TabSize(int Index) const {
    CheckIndex(Index);
    return FItems[size_t(Index)].Size;
}

int TXPTabStrings::Add(const QString& Text, QObject* Object) {
    Insert(Count(), Text, Object);
    return Count() - 1;
}

void TXPTabStrings::Insert(int Index, const QString& Text, QObject* Object) {
    CheckIndex(Index, true);
    Change([&] { FItems.insert(FItems.begin() + Index, TItem{Text, Object, -1, QSize()}); });
}

// Removing the last of three tabs while it is selected passes 2 to SetTabIndex, which clamps it to
// 1. Removing the only tab leads to -1. OnChange then runs while the update is still open.
void TXPTabStrings::Delete(int Index) {
    CheckIndex(Index);
    Change([&] {
        FItems.erase(FItems.begin() + Index);
        // Re-applied: an index past the new last tab is clamped (and announced).
        const int selected = FOwner->FTabIndex;
        if (selected >= Count()) FOwner->SetTabIndex(selected);
    });
}

void TXPTabStrings::Exchange(int Index1, int Index2) {
    CheckIndex(Index1);
    CheckIndex(Index2);
    Change([&] { std::swap(FItems[size_t(Index1)], FItems[size_t(Index2)]); });
}

// NewIndex is the final position: moving 0 to 2 in A, B, C first leaves B, C and then inserts at
// 2, giving B, C, A. The selected index is not adjusted, so it stays with the position, not with
// the text.
void TXPTabStrings::Move(int CurIndex, int NewIndex) {
    CheckIndex(CurIndex);
    CheckIndex(NewIndex);
    if (CurIndex == NewIndex) return;
    Change([&] {
        TItem item = FItems[size_t(CurIndex)];
        FItems.erase(FItems.begin() + CurIndex);
        FItems.insert(FItems.begin() + NewIndex, item);
    });
}

// The items go first, so an OnChange handler already finds the list empty.
void TXPTabStrings::Clear() {
    Change([&] {
        FItems.clear();
        if (FOwner->FTabIndex >= 0) FOwner->SetTabIndex(-1);
    });
}

// Replaces the whole list: earlier objects are dropped from the items, not deleted. The selected
// index survives if the new list is long enough, and no OnChange is raised in that case.
void TXPTabStrings::Assign(const QStringList& Texts) {
    Change([&] {
        FItems.clear();
        for (const QString& text : Texts)
            FItems.push_back(TItem{text, nullptr, -1, QSize()});
        const int selected = FOwner->FTabIndex;
        if (selected >= Count()) FOwner->SetTabIndex(selected);
    });
}

QStringList TXPTabStrings::Texts() const {
    QStringList texts;
    for (const TItem& item : FItems)
        texts << item.Text;
    return texts;
}

// Ignores case and returns the first match, or -1 if there is none.
int TXPTabStrings::IndexOf(const QString& Text) const {
    for (int i = 0; i < Count(); ++i)
        if (FItems[size_t(i)].Text.compare(Text, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// The control ----------------------------------------------------------------------------

TXPTabSet::TXPTabSet(QWidget* Parent)
    : TXPCustomTransparentControl(Parent)
    , FTabs(this)
    , FColors(this)
    , FScroller(new TXPUpDown(this)) {
    SetTransparent(false);
    // The palette's default never passed through its setter, so the base control is given it here.
    TXPCustomTransparentControl::SetColor(FColors.Color());
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt sends move events only while a button is down, and the hot tab would
    // not follow the mouse.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    FScroller->setObjectName(QStringLiteral("Scroller"));
    FScroller->SetFlat(true);
    FScroller->SetKind(udkHorizontal);
    FScroller->hide();
    // The up button is the one towards the strip's start.
    FScroller->OnUpClick = [this] { ScrollerStartClick(); };
    FScroller->OnDownClick = [this] { ScrollerEndClick(); };
    resize(185, 21);
    // Qt holds back the resize event of a widget that is not yet shown, so the first layout is
    // done here directly.
    MeasureTabs();
    PlaceScroller();
}

TXPTabSet::~TXPTabSet() = default;

// Copies everything by value: a snapshot taken before a scroll or resize does not follow it, so
// take a new one after such a change.
xptabset::TStrip TXPTabSet::Strip() const {
    xptabset::TStrip strip;
    for (const TXPTabStrings::TItem& item : FTabs.FItems)
        strip.Tabs.push_back(item.Size);
    strip.Position = FTabPosition;
    strip.Control = size();
    strip.Scroller = Rect(FScroller->x(), FScroller->y(), FScroller->x() + FScroller->width(),
                          FScroller->y() + FScroller->height());
    // Asks for visibility relative to this control; isVisible would be false while the control
    // itself is not shown, and the tabs would be laid out without room for the scroller.
    strip.ScrollerVisible = FScroller->isVisibleTo(this);
    strip.DrawPartly = FOptions.Contains(tsoDrawPartlyTabs);
    strip.First = FFirst;
    return strip;
}

QRect TXPTabSet::TabRect(int Index) const {
    const TRect r = xptabset::TabRect(Strip(), Index);
    return r.Width() > 0 ? TabSetQRect(r) : QRect();
}

// With no tabs both clamp bounds are -1, so only "none" can result. The index is stored and the
// strip scrolled before Change runs, so a handler sees the new state; setting the same index
// raises nothing.
void TXPTabSet::SetTabIndex(int Value) {
    Value = std::clamp(Value, -1, FTabs.Count() - 1);
    if (Value == FTabIndex) return;
    FTabIndex = Value;
    KeepSelectedVisible();
    Change();
    update();
}

// The scroller's kind follows the strip's direction. MeasureTabs skips the layout while an update
// is open, so the scroller is placed here in either case.
void TXPTabSet::SetTabPosition(TTabPosition Value) {
    if (Value == FTabPosition) return;
    FTabPosition = Value;
    FScroller->SetKind(TabSetHorizontal(Value) ? udkHorizontal : udkVertical);
    MeasureTabs();
    PlaceScroller();
    update();
}

void TXPTabSet::SetOptions(TXPTabSetOptions Value) {
    if (Value == FOptions) return;
    FOptions = Value;
    MeasureTabs();
    update();
}

void TXPTabSet::SetUseGradient(bool Value) {
    TXPTabSetOptions options = FOptions;
    if (Value)
        options.Include(tsoUseGradient);
    else
        options.Exclude(tsoUseGradient);
    SetOptions(options);
}

// A surplus call cannot push the counter below zero, but it still measures again.
void TXPTabSet::EndUpdate() {
    if (FUpdateCount > 0) --FUpdateCount;
    if (FUpdateCount == 0) MeasureTabs();
}

// One font measures every tab, so they share one height; that is why tab 0 can stand for the rest
// in the overlap and the scroller size. Inside an open update the sizes are refreshed but the
// layout waits.
void TXPTabSet::MeasureTabs() {
    // Measured in the widest style, so a tab keeps its size when it turns bold or hot.
    QFont widest = font();
    widest.setBold(true);
    widest.setUnderline(true);
    const QFontMetrics metrics(widest);
    for (TXPTabStrings::TItem& item : FTabs.FItems) {
        // A space stands in for an empty text.
        const QString text = item.Text.isEmpty() ? QStringLiteral(" ") : StripHotkeyAmpersands(item.Text);
        item.Size = xptabset::MeasureTab(metrics.horizontalAdvance(text), metrics.height());
    }
    if (FUpdateCount == 0) Layout();
}

// Decides afresh whether the scroller is needed. If the tabs fit, the strip returns to tab 0; if
// not, the earlier start is kept but cut to the last tab, so a start of 5 with three tabs left
// becomes 2.
void TXPTabSet::Layout() {
    PlaceScroller();
    const int previous = FFirst;
    FFirst = 0;
    const bool needed = xptabset::NeedsScroller(Strip());
    FScroller->setVisible(needed && !Designing);
    if (needed)
        FFirst = std::min(previous, std::max(0, FTabs.Count() - 1));
    else
        ScrollTo(0);
    UpdateScrollerButtons();
    update();
}

void TXPTabSet::PlaceScroller() {
    const int t = FTabs.Count() > 0 ? FTabs.FItems[0].Size.height() : -1;
    const TRect r = xptabset::ScrollerPlacement(FTabPosition, size(), t);
    FScroller->setGeometry(TabSetQRect(r));
}

// Fits the control's thickness to tab 0 plus two pixels and leaves its length alone. The resize
// can call resizeEvent before it returns, so FAdjusting makes that nested call stop early instead
// of recursing.
void TXPTabSet::AdjustSize() {
    if (FTabs.Count() == 0 || FAdjusting) return;
    FAdjusting = true;
    const int extent = FTabs.FItems[0].Size.height() + 2;
    if (TabSetHorizontal(FTabPosition))
        resize(width(), extent);
    else
        resize(extent, height());
    FAdjusting = false;
}

// Leaves the arrows' enabled state alone; the callers in this class refresh it afterwards with
// UpdateScrollerButtons.
void TXPTabSet::ScrollTo(int Target) {
    const int first =
        FTabs.Count() == 0 ? 0 : xptabset::ScrollTarget(Strip(), Target, FTabIndex, FKeepVisible);
    if (first == FFirst) return;
    FFirst = first;
    update();
}

// FKeepVisible is set only for this one call. Other scrolling ignores the selection, so the arrows
// can move the selected tab out of view.
void TXPTabSet::KeepSelectedVisible() {
    FKeepVisible = true;
    ScrollTo(FFirst);
    FKeepVisible = false;
    UpdateScrollerButtons();
}

void TXPTabSet::UpdateScrollerButtons() {
    const xptabset::TStrip strip = Strip();
    FScroller->SetUpEnabled(xptabset::StartButtonEnabled(strip));
    FScroller->SetDownEnabled(xptabset::EndButtonEnabled(strip));
}

void TXPTabSet::ScrollerStartClick() {
    if (FOptions.Contains(tsoSwitchTabsByArrows)) {
        // The check matters because SetTabIndex accepts -1: stepping back from tab 0 would clear
        // the selection.
        if (FTabIndex > 0) SetTabIndex(FTabIndex - 1);
    } else {
        ScrollTo(FFirst - 1);
    }
    UpdateScrollerButtons();
}

void TXPTabSet::ScrollerEndClick() {
    if (FOptions.Contains(tsoSwitchTabsByArrows))
        SetTabIndex(FTabIndex + 1);
    else
        ScrollTo(FFirst + 1);
    UpdateScrollerButtons();
}

// The hot tab is recorded even without tsoHotTrack, so HotTab stays current; only the repaint
// depends on the option.
void TXPTabSet::SetHotTab(int Value) {
    if (Value == FHotTab) return;
    FHotTab = Value;
    if (FOptions.Contains(tsoHotTrack) && !Designing) update();
}

// Order matters: the tabs are measured first because AdjustSize reads tab 0's height, and the
// selected tab is brought into view last, once the size is final.
void TXPTabSet::resizeEvent(QResizeEvent* Event) {
    TXPCustomTransparentControl::resizeEvent(Event);
    if (FAdjusting) return;
    FScroller->hide();
    MeasureTabs();
    AdjustSize();
    KeepSelectedVisible();
}

void TXPTabSet::changeEvent(QEvent* Event) {
    TXPCustomTransparentControl::changeEvent(Event);
    if (Event->type() == QEvent::FontChange) {
        MeasureTabs();
        KeepSelectedVisible();
        update();
    }
}

void TXPTabSet::mousePressEvent(QMouseEvent* Event) {
    if (Event->button() == Qt::LeftButton) {
        const int hit = xptabset::HitTest(Strip(), Event->position().toPoint(), true);
        if (hit >= 0) SetTabIndex(hit);
        // The constructor sets NoFocus, so a press takes the focus only if the policy was changed
        // later.
        if (focusPolicy() != Qt::NoFocus) setFocus(Qt::MouseFocusReason);
    }
    TXPCustomTransparentControl::mousePressEvent(Event);
}

void TXPTabSet::mouseMoveEvent(QMouseEvent* Event) {
    SetHotTab(xptabset::HitTest(Strip(), Event->position().toPoint(), false));
    TXPCustomTransparentControl::mouseMoveEvent(Event);
}

void TXPTabSet::leaveEvent(QEvent* Event) {
    SetHotTab(-1);
    TXPCustomTransparentControl::leaveEvent(Event);
}

// Adds at most underline and bold, the two styles MeasureTabs measures with, so the text stays
// within its tab. A further style here would have to be added there too.
QFont TXPTabSet::TabFont(int Index) const {
    QFont f = font();
    if (FOptions.Contains(tsoHotTrack) && Index == FHotTab) f.setUnderline(true);
    if (FOptions.Contains(tsoEmphasizeActiveFont) && Index == FTabIndex) f.setBold(true);
    return f;
}

// Hot tracking wins over selection, so the selected tab also turns to the hot colour under the
// mouse.
TColor TXPTabSet::TabTextColor(int Index) const {
    if (FOptions.Contains(tsoHotTrack) && Index == FHotTab) return cTabSetHotLight;
    return Index == FTabIndex ? FColors.ActiveTextColor() : FColors.InactiveTextColor();
}

void TXPTabSet::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    if (Transparent()) {
        // The control is marked as painting itself opaquely, so Qt does not erase it first; each
        // of these branches has to supply the background.
        PaintBackground(canvas);
    } else if (FOptions.Contains(tsoUseGradient)) {
        QLinearGradient gradient(0, 0, width(), 0);
        gradient.setColorAt(0, TabSetRgb(FColors.BeginColor()));
        gradient.setColorAt(1, TabSetRgb(FColors.EndColor()));
        canvas.fillRect(rect(), gradient);
    } else {
        canvas.fillRect(rect(), TabSetRgb(FColors.Color()));
    }
    if (FOptions.Contains(tsoDrawBaseLine)) {
        canvas.setPen(TabSetRgb(FColors.FrameColor()));
        switch (FTabPosition) {
        case tpTabTop:
            canvas.drawLine(0, height() - 1, width() - 1, height() - 1);
            break;
        case tpTabBottom:
            canvas.drawLine(0, 0, width() - 1, 0);
            break;
        case tpTabLeft:
            canvas.drawLine(width() - 1, 0, width() - 1, height() - 1);
            break;
        case tpTabRight:
            canvas.drawLine(0, 0, 0, height() - 1);
            break;
        }
        if (FScroller->isVisibleTo(this)) {
            canvas.setPen(TabSetRgb(FColors.DelimiterColor()));
            const QRect s = FScroller->geometry();
            // On a horizontal strip this is the column TabRect leaves free: a scroller 42 wide
            // covers 0..41, the line is at 42 and the first tab starts at 43.
            canvas.drawLine(s.right() + 1, s.top(), s.right() + 1, s.bottom());
        }
    }
    const xptabset::TStrip strip = Strip();
    // Tabs nearer the selected one lie on top; the selected tab lies on top of all.
    const auto draw = [&](int i) { DrawTab(canvas, i, xptabset::TabRect(strip, i), i == FTabIndex); };
    // With no selection (-1) this loop alone covers every tab, and the two steps after it draw
    // nothing.
    for (int i = FTabs.Count() - 1; i > FTabIndex; --i)
        draw(i);
    for (int i = FTabIndex - 1; i >= 0; --i)
        draw(i);
    if (FTabIndex >= 0) draw(FTabIndex);
}

void TXPTabSet::DrawTab(QPainter& Canvas, int Index, const TRect& R, bool Selected) {
    const xptabset::TStrip strip = Strip();
    // The range is tested before TabHidden, which reports a tab before the first visible one as
    // not hidden.
    if (Index < FFirst || Index >= FTabs.Count() || xptabset::TabHidden(strip, Index)) return;
    const bool horizontal = TabSetHorizontal(FTabPosition);
    // The slant comes from the extent across the strip. A tab 18 deep and 64 long gets k = 8, so
    // its outer edge is 48 long while the base edge keeps the full 64.
    const int k = xptabset::TabSlant(horizontal ? R.Height() : R.Width());
    QPolygon outline;
    switch (FTabPosition) {
    case tpTabTop:
        outline << QPoint(R.Left, R.Bottom) << QPoint(R.Left + k, R.Top) << QPoint(R.Right - k, R.Top)
                << QPoint(R.Right, R.Bottom);
        break;
    case tpTabBottom:
        outline << QPoint(R.Left, R.Top) << QPoint(R.Left + k, R.Bottom) << QPoint(R.Right - k, R.Bottom)
                << QPoint(R.Right, R.Top);
        break;
    case tpTabLeft:
        outline << QPoint(R.Right, R.Top) << QPoint(R.Left, R.Top + k) << QPoint(R.Left, R.Bottom - k)
                << QPoint(R.Right, R.Bottom);
        break;
    case tpTabRight:
        outline << QPoint(R.Left, R.Top) << QPoint(R.Right, R.Top + k) << QPoint(R.Right, R.Bottom - k)
                << QPoint(R.Left, R.Bottom);
        break;
    }
    Canvas.setPen(TabSetRgb(FColors.FrameColor()));
    Canvas.setBrush(TabSetRgb(Selected ? FColors.TabColor() : FColors.InactiveColor()));
    Canvas.drawPolygon(outline);
    Canvas.setBrush(Qt::NoBrush);
    // The base edge opens into the content for the selected tab with tsoOpenActiveTab.
    Canvas.setPen(TabSetRgb(Selected && FOptions.Contains(tsoOpenActiveTab) ? FColors.TabColor()
                                                                            : FColors.FrameColor()));
    // The polygon has just drawn its base edge in the frame colour, so this line must come after
    // it to cover that edge.
    switch (FTabPosition) {
    case tpTabTop:
        Canvas.drawLine(R.Left + 1, R.Bottom, R.Right, R.Bottom);
        break;
    case tpTabBottom:
        Canvas.drawLine(R.Left + 1, R.Top, R.Right, R.Top);
        break;
    case tpTabLeft:
        Canvas.drawLine(R.Right, R.Top + 1, R.Right, R.Bottom);
        break;
    case tpTabRight:
        Canvas.drawLine(R.Left, R.Top + 1, R.Left, R.Bottom);
        break;
    }
    // Keeps the text clear of the slanted ends: a tab of 64 with k = 8 leaves 46 pixels along the
    // strip for a text measured at 40.
    TRect text = horizontal ? Rect(R.Left + k + 1, R.Top + 1, R.Right - k - 1, R.Bottom - 1)
                            : Rect(R.Left + 1, R.Top + k + 1, R.Right - 1, R.Bottom - k - 1);
    text.Top -= 1;
    text.Bottom -= 1;
    int flags = SmoothDraw() ? stSmooth : 0;
    if (FTabPosition == tpTabLeft) flags |= stVertical;
    if (FTabPosition == tpTabRight) flags |= stVertical | stTopToBottom;
    DrawSmoothText(Canvas, text, FTabs.FItems[size_t(Index)].Text, TabFont(Index), TabTextColor(Index),
                   taCenter, tlCenter, flags, epNone);
}
