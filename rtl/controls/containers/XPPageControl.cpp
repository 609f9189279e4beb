/*
 * Draws a row of tabs against a framed pane and shows the page that belongs to the selected one.
 * Clicks, mnemonics and keys end in SetSelectedTab, which asks OnChanging, stores the index, lets
 * the subclass swap its page through SetActiveTabIndex, brings the Qt strip in line and then
 * raises OnChange. Edits to the tab list go the other way: they call TabsChanged, which copies
 * captions, pictures and states into the strip and repairs the selection. FSelectedTab indexes the
 * full list, hidden tabs included, while TabIndex counts shown tabs alone. A sheet and its page
 * control point at each other, so both links must change together.
 */
#include "rtl/controls/containers/XPPageControl.h"

#include <functional>

#include <QAbstractButton>

#include <QApplication>
#include <qdrawutil.h>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionTab>
#include <QStyleOptionTabWidgetFrame>

#include "rtl/controls/base/SmoothText.h"
#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/base/XPGraphics.h"
#include "rtl/controls/base/XPPaintHelpers.h"

namespace {

// Colours of the library's own tab look.
constexpr TColor CTabBorder = 0x009C9B91;
constexpr TColor CTabPane = 0x00FEFCFC;
constexpr TColor CTabHot = 0x003CC8FF;
constexpr TColor CTabSelected = 0x002C8BE6;

} // namespace

// --- the strip -----------------------------------------------------------------------------

TXPTabBar::TXPTabBar(TWinXPCustomTabControl* Control)
    : QTabBar(Control)
    , FControl(Control) {
    // The control paints the pane's border itself, so Qt's base line would be drawn on top of it.
    setDrawBase(false);
    // Tabs keep their whole captions; a strip too wide scrolls.
    setElideMode(Qt::ElideNone);
    setUsesScrollButtons(true);
    // Tabs keep the widths from tabSizeHint instead of being stretched to fill the strip.
    setExpanding(false);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    // Focus stays with the control, which handles the keys and whose hasFocus() decides whether
    // DrawTab shows a focus rectangle.
    setFocusPolicy(Qt::NoFocus);
}

QSize TXPTabBar::tabSizeHint(int Index) const {
    const QFontMetrics metrics(font());
    const TImageList* images = FControl->Images();
    // IsTabUseImage is true for a tab without a picture, so the picture's width is added when it
    // returns false. The extra 2 pixels are the gap DrawTab leaves between caption and picture.
    int content = FControl->IsTabUseImage(Index) || !images ? 0 : images->Width() + 2;
    content += FControl->SmoothDraw() ? SmoothTextWidth(font(), tabText(Index))
                                      : metrics.horizontalAdvance(tabText(Index));
    // The image list's height counts even for tabs without a picture, so all tabs come out equally
    // high: a 13-pixel font with 16-pixel images gives 24.
    const int height = std::max(metrics.height(), images ? images->Height() : 0) + 8;
    // A 40-pixel caption with a 16-pixel picture has a content of 58 and a tab of 70. A content of
    // 25 gives 42, and so does 30, so the two cases meet without a jump.
    return QSize(content < 30 ? 42 : content + 12, height);
}

bool TXPTabBar::event(QEvent* Event) {
    // A caption's mnemonic picks its tab through the control's selection, so OnChanging may
    // keep the page, and the page follows the tab.
    if (Event->type() == QEvent::Shortcut) {
        const QKeySequence key = static_cast<QShortcutEvent*>(Event)->key();
        for (int i = 0; i < count(); ++i) {
            // Hidden and disabled tabs are passed over, so a later tab with the same mnemonic can
            // still answer the key.
            if (!isTabVisible(i) || !FControl->CanShowTab(i) || QKeySequence::mnemonic(tabText(i)) != key)
                continue;
            if (FControl->isEnabled() && FControl->isVisible() && FControl->CanChange())
                FControl->SetSelectedTab(i);
            break;
        }
        // The shortcut counts as handled even when no tab matched, which keeps QTabBar from
        // switching its own current tab without asking the control.
        return true;
    }
    return QTabBar::event(Event);
}

void TXPTabBar::mousePressEvent(QMouseEvent* Event) {
    const QPoint at = Event->position().toPoint();
    int index = Event->button() == Qt::LeftButton ? tabAt(at) : -1;
    // The strip's first pixel column, while it is scrolled, stands for the tab before the
    // first one drawn: a click there brings that tab into view.
    if (Event->button() == Qt::LeftButton && at.x() == 0 && FControl->FirstTabDrawn() > 0)
        index = FControl->FindNextTab(FControl->FirstTabDrawn(), false, true);
    // A press that hits no tab, or comes from another button, is left to Qt.
    if (index < 0) return QTabBar::mousePressEvent(Event);
    // The base class is not called for a hit, so Qt's current tab stays put until SyncBarSelection
    // moves it after OnChanging has agreed.
    FControl->SetSelectedTab(index);
    // This runs after any hit, also when the tab was already selected or the change was refused.
    if (FControl->focusPolicy() & Qt::TabFocus) FControl->SetFocusAfterTabChange();
    Event->accept();
}

void TXPTabBar::keyPressEvent(QKeyEvent* Event) {
    // The control's keyPressEvent is the one place for arrows and Ctrl+Tab; QTabBar's own key
    // handling would move its current tab directly.
    QApplication::sendEvent(FControl, Event);
}

void TXPTabBar::wheelEvent(QWheelEvent* Event) {
    // The wheel does not switch pages.
    Event->accept();
}

void TXPTabBar::paintEvent(QPaintEvent* Event) {
    const TXPVisualStyle look = GetCurrentVisualStyle();
    if (look != vsXP) {
        // The two flags differ just when the strip's style does not fit the look, so the style is
        // set once per switch and not on every paint. A null style returns the strip to the
        // inherited one.
        if ((look == vsClassic) != (style() == ClassicLookStyle()))
            setStyle(look == vsClassic ? ClassicLookStyle() : nullptr);
        QTabBar::paintEvent(Event);
        return;
    }
    QPainter canvas(this);
    const bool bottom = shape() == RoundedSouth;
    const auto drawTab = [&](int i) {
        if (!isTabVisible(i)) return;
        const bool selected = i == currentIndex();
        QRect r = tabRect(i);
        // An unselected tab is 2 pixels shorter on the side away from the pane. The selected one
        // grows by 2 pixels to each side and by 1 towards the pane: a tab over columns 50 to 99 is
        // drawn over 48 to 101.
        if (!selected)
            r = bottom ? r.adjusted(0, 0, 0, -2) : r.adjusted(0, 2, 0, 0);
        else
            r = bottom ? r.adjusted(-2, -1, 2, 0) : r.adjusted(-2, 0, 2, 1);
        DrawTab(canvas, i, r, selected);
    };
    for (int i = 0; i < count(); ++i)
        if (i != currentIndex()) drawTab(i);
    // The selected tab comes last because its widened rectangle overlaps its neighbours.
    if (currentIndex() >= 0) drawTab(currentIndex());
}

void TXPTabBar::DrawTab(QPainter& canvas, int i, QRect r, bool selected) {
    const QPoint mouse = mapFromGlobal(QCursor::pos());
    const bool bottom = shape() == RoundedSouth;
    // Hot is worked out from the cursor at paint time and not stored, so it depends on the strip
    // being repainted as the mouse moves. The selected tab and disabled tabs are never hot.
    const bool hot = !selected && underMouse() && r.contains(mouse) && isTabEnabled(i);
    // The frame is drawn for a strip at the top; at the bottom it is mirrored.
    canvas.save();
    QRect f = r;
    if (bottom) {
        // The transform sends row y to height() - 1 - y, and f is r mirrored the same way, so the
        // two cancel out and the frame lands on r upside down. In a strip 24 high, a tab on rows 0
        // to 21 gets f on rows 2 to 23, which the transform puts back on 21 to 0.
        canvas.setTransform(QTransform(1, 0, 0, -1, 0, height() - 1));
        f = QRect(r.left(), height() - 1 - r.bottom(), r.width(), r.height());
    }
    const TRect face = XPTRect(f.adjusted(1, 1, -1, 0));
    if (selected)
        canvas.fillRect(f, XPQColor(CTabPane));
    else
        GradientFillRect(canvas, face, 0x00FFFFFF, 0x00E6EBEC, false);
    // The sides start 2 rows down and the top 2 columns in; the single points between them round
    // the corners.
    canvas.setPen(XPQColor(CTabBorder));
    canvas.drawLine(f.left(), f.top() + 2, f.left(), f.bottom());
    canvas.drawLine(f.right(), f.top() + 2, f.right(), f.bottom());
    canvas.drawLine(f.left() + 2, f.top(), f.right() - 2, f.top());
    canvas.drawPoint(f.left() + 1, f.top() + 1);
    canvas.drawPoint(f.right() - 1, f.top() + 1);
    // The accent covers three rows over the top border: two in the selected or hot colour, then
    // one in the hot colour in both cases.
    if (selected || hot) {
        canvas.setPen(XPQColor(selected ? CTabSelected : CTabHot));
        canvas.drawLine(f.left() + 2, f.top(), f.right() - 2, f.top());
        canvas.drawLine(f.left() + 1, f.top() + 1, f.right() - 1, f.top() + 1);
        canvas.setPen(XPQColor(CTabHot));
        canvas.drawLine(f.left() + 1, f.top() + 2, f.right() - 1, f.top() + 2);
    }
    // Caption and picture are drawn after the mirroring is undone, since they must stay upright at
    // the bottom too. From here on r is used, not f.
    canvas.restore();
    const TColor color = isTabEnabled(i) && isEnabled() ? clBtnText : clGrayText;
    // The larger indent makes up for the selected tab's widening, so its caption does not shift
    // sideways: a tab at column 50 starts its text at 50 + 6 unselected and at 48 + 8 selected,
    // both 56.
    QRect text = bottom ? r.adjusted(selected ? 8 : 6, selected ? 2 : 0, 0, -2)
                        : r.adjusted(selected ? 8 : 6, 2, 0, selected ? -2 : 0);
    DrawSmoothText(canvas, XPTRect(text), tabText(i), font(), color, taLeftJustify, tlCenter,
                   FControl->SmoothDraw() ? stSmooth : 0, epNone);
    // The tab's picture follows its caption.
    if (!tabIcon(i).isNull()) {
        const QSize size = iconSize();
        const int x = text.left() + QFontMetrics(font()).horizontalAdvance(tabText(i)) + 2;
        tabIcon(i).paint(&canvas, QRect(QPoint(x, text.top() + (text.height() - size.height()) / 2), size),
                         Qt::AlignCenter, isTabEnabled(i) && isEnabled() ? QIcon::Normal : QIcon::Disabled);
    }
    if (selected && FControl->hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = r.adjusted(3, 3, -3, -2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &canvas, this);
    }
}

// --- the base control ----------------------------------------------------------------------

TWinXPCustomTabControl::TWinXPCustomTabControl(QWidget* Parent)
    : TXPCustomControl(Parent)
    , FBar(new TXPTabBar(this)) {
    setFocusPolicy(Qt::StrongFocus);
    resize(289, 193);
    // The strip is still empty here. LayoutPages is virtual, but during this constructor the empty
    // base version runs; TabsChanged could not be called yet, as TabCount is pure.
    LayoutBar();
}

void TWinXPCustomTabControl::SetTabPosition(TWinXPTabPosition Value) {
    if (Value == FTabPosition) return;
    FTabPosition = Value;
    FBar->setShape(Value == tpTop ? QTabBar::RoundedNorth : QTabBar::RoundedSouth);
    LayoutBar();
    update();
}

int TWinXPCustomTabControl::StripHeight() const {
    // Without tabs the strip is a 2-pixel band above the pane.
    return FBar->count() > 0 ? FBar->sizeHint().height() : 2;
}

void TWinXPCustomTabControl::LayoutBar() {
    const int h = StripHeight();
    // The strip is placed before the pages, whose rectangle is derived from the same strip height.
    FBar->setGeometry(0, FTabPosition == tpTop ? 0 : height() - h, width(), h);
    LayoutPages();
}

QRect TWinXPCustomTabControl::PaneRect() const {
    const int h = StripHeight();
    // Pane and strip share one row, so the strip, a child drawn above its parent, can cover the
    // pane's border under the selected tab. With a control of 289 by 193 and a strip of 24, the
    // pane at the top position starts at row 23 and is 170 high.
    return FTabPosition == tpTop ? QRect(0, h - 1, width(), height() - h + 1)
                                 : QRect(0, 0, width(), height() - h + 1);
}

QRect TWinXPCustomTabControl::PageRect() const {
    return PaneRect().adjusted(4, 4, -4, -4);
}

int TWinXPCustomTabControl::TabIndex() const {
    // A selected tab that has been hidden also counts as none; TabsChanged relies on this to pick
    // another.
    if (FSelectedTab < 0 || !IsTabVisible(FSelectedTab)) return -1;
    int ordinal = 0;
    // With three tabs of which the second is hidden, selecting list index 2 gives ordinal 1.
    for (int i = 0; i < FSelectedTab; ++i)
        if (IsTabVisible(i)) ++ordinal;
    return ordinal;
}

void TWinXPCustomTabControl::SetTabIndex(int Value) {
    if (Value < 0) return SetSelectedTab(-1);
    // The reverse of TabIndex: with the second of three tabs hidden, Value 1 leads to list index
    // 2.
    for (int i = 0, shown = 0; i < TabCount(); ++i) {
        if (!IsTabVisible(i)) continue;
        if (shown++ == Value) return SetSelectedTab(i);
    }
    // Reached when Value lies past the shown tabs; SetSelectedTab clamps TabCount() to the last
    // tab of the list.
    SetSelectedTab(TabCount());
}

void TWinXPCustomTabControl::SetImages(TImageList* Value) {
    FImages = Value;
    if (Value) FBar->setIconSize(QSize(Value->Width(), Value->Height()));
    // Picture size enters the tab widths and the strip height, so the icons are reloaded and the
    // layout is done again.
    TabsChanged();
}

bool TWinXPCustomTabControl::CanChange() {
    // Starts as true, so a missing handler, or one that leaves the flag alone, permits the change.
    bool allow = true;
    if (OnChanging) OnChanging(allow);
    return allow;
}

void TWinXPCustomTabControl::Change() {
    if (OnChange) OnChange();
}

void TWinXPCustomTabControl::SetSelectedTab(int Index) {
    // Calls made from inside OnChanging, OnChange or a sheet's show and hide handlers are dropped,
    // not queued.
    if (FChanging) return;
    FChanging = true;
    // -1 stands for no selection and is a valid target. Without tabs both bounds are -1, so any
    // index becomes -1.
    Index = qBound(-1, Index, TabCount() - 1);
    if (Index != FSelectedTab && CanChange()) {
        // The index, the page and the strip are all up to date before Change runs, so an OnChange
        // handler reads the new state.
        FSelectedTab = Index;
        SetActiveTabIndex(Index);
        SyncBarSelection();
        Change();
        update();
    }
    FChanging = false;
}

void TWinXPCustomTabControl::UpdateActivePage() {
    // Neither OnChanging nor OnChange is raised on this path.
    SetActiveTabIndex(FSelectedTab);
    SyncBarSelection();
    update();
}

int TWinXPCustomTabControl::FirstTabDrawn() const {
    // tabRect includes the scroll offset, so tabs scrolled off have a negative left edge: lefts of
    // -70, -10 and 50 give index 2. The fallback is 0, also for an empty strip.
    for (int i = 0; i < FBar->count(); ++i)
        if (FBar->isTabVisible(i) && FBar->tabRect(i).left() >= 0) return i;
    return 0;
}

void TWinXPCustomTabControl::ScrollTabs(int Delta) {
    // The strip's own arrows move it: the left one puts the tab before the first one drawn
    // at the start, the right one the next hidden tab at the end. So the strip goes right
    // past the wanted tab and steps back to it one tab a click.
    auto* left = FBar->findChild<QAbstractButton*>(QStringLiteral("ScrollLeftButton"));
    auto* right = FBar->findChild<QAbstractButton*>(QStringLiteral("ScrollRightButton"));
    if (!left || !right || Delta == 0) return;
    const int target = qBound(0, FirstTabDrawn() + Delta, std::max(0, FBar->count() - 1));
    const auto clickWhile = [this](QAbstractButton* Arrow, const std::function<bool(int)>& Wanted) {
        for (int first = FirstTabDrawn(); Arrow->isEnabled() && Wanted(first);) {
            Arrow->click();
            const int now = FirstTabDrawn();
            // A click that moves nothing ends the loop, which could otherwise run on while the
            // arrow stays enabled.
            if (now == first) break;
            first = now;
        }
    };
    // Scrolling by 2 from first tab 1 gives target 3: the right arrow is clicked until tab 4 leads
    // or the strip ends, then the left one until tab 3 leads. A negative Delta needs the left
    // arrow alone.
    if (Delta > 0) clickWhile(right, [target](int First) { return First <= target; });
    clickWhile(left, [target](int First) { return First > target; });
}

void TWinXPCustomTabControl::SyncBarSelection() {
    const bool rebuilding = FRebuilding;
    FRebuilding = true;
    // Making a tab current also scrolls it into view. With no selection the strip's current tab is
    // left as it is.
    if (FSelectedTab >= 0 && FSelectedTab < FBar->count()) FBar->setCurrentIndex(FSelectedTab);
    FRebuilding = rebuilding;
    FBar->update();
}

int TWinXPCustomTabControl::FindNextTab(int Start, bool GoForward, bool ShownOnly) const {
    const int count = TabCount();
    if (count == 0) return -1;
    // The search looks at the neighbour of Start first, so these values make it begin at tab 0
    // going forward and at the last tab going back.
    if (Start < 0) Start = GoForward ? count - 1 : 0;
    int i = Start;
    // The walk wraps round and takes as many steps as there are tabs, so Start itself is the last
    // candidate. If it is the one shown tab it is returned, and callers compare the result with
    // where they began. When no tab is shown, the result is -1.
    for (int step = 0; step < count; ++step) {
        i = GoForward ? (i + 1) % count : (i + count - 1) % count;
        if (!ShownOnly || IsTabVisible(i)) return i;
    }
    return -1;
}

void TWinXPCustomTabControl::SelectNextPage(bool GoForward) {
    const int next = FindNextTab(FSelectedTab, GoForward, true);
    if (next >= 0 && next != FSelectedTab && CanChange()) SetSelectedTab(next);
}

void TWinXPCustomTabControl::TabsChanged() {
    FRebuilding = true;
    // Tabs are added or removed at the end until the counts agree, and then each one is refilled
    // by index, so moved tabs need no special handling.
    while (FBar->count() > TabCount())
        FBar->removeTab(FBar->count() - 1);
    while (FBar->count() < TabCount())
        FBar->addTab(QString());
    for (int i = 0; i < TabCount(); ++i) {
        FBar->setTabText(i, TabCaption(i));
        FBar->setTabIcon(i, IsTabUseImage(i) || !FImages ? QIcon() : FImages->Icon(TabImageIndex(i)));
        FBar->setTabVisible(i, IsTabVisible(i));
        FBar->setTabEnabled(i, CanShowTab(i));
    }
    FRebuilding = false;
    // The stored index is cut down directly, without OnChanging, because the old one no longer
    // names a tab.
    if (FSelectedTab >= TabCount()) FSelectedTab = TabCount() - 1;
    if (TabIndex() < 0) SetTabIndex(0);
    // Qt may have moved its own current tab while tabs were added, hidden or disabled above; this
    // puts it back on the selection.
    SyncBarSelection();
    // The selection is held by index, and after an edit that index can belong to a different
    // sheet.
    SetActiveTabIndex(FSelectedTab);
    // The strip goes from its 2-pixel band to full height with the first tab and back with the
    // last, so pane and pages are laid out again.
    LayoutBar();
    update();
}

void TWinXPCustomTabControl::keyPressEvent(QKeyEvent* Event) {
    const int key = Event->key();
    if (key == Qt::Key_Left) {
        // The arrow keys stop at the ends: SelectNextPage alone would wrap from the first shown
        // tab to the last.
        if (TabIndex() > 0) SelectNextPage(false);
    } else if (key == Qt::Key_Right) {
        // A wrapped search returns a smaller index: with three tabs and the last selected it gives
        // 0, which is not above 2, so the selection stays.
        if (FindNextTab(FSelectedTab, true, true) > FSelectedTab) SelectNextPage(true);
    } else if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && (Event->modifiers() & Qt::ControlModifier)) {
        // Ctrl+Tab does wrap. Shift+Tab can arrive as Key_Backtab or as Key_Tab with Shift, and
        // both go back.
        SelectNextPage(key == Qt::Key_Tab && !(Event->modifiers() & Qt::ShiftModifier));
    } else {
        TXPCustomControl::keyPressEvent(Event);
        return;
    }
    Event->accept();
}

bool TWinXPCustomTabControl::event(QEvent* Event) {
    // Ctrl+Tab arrives here from a control inside the pages, not as a focus move.
    if (Event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(Event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            (key->modifiers() & Qt::ControlModifier)) {
            // Accepting the override makes Qt send the key as an ordinary key press and not use it
            // as a shortcut, so it can reach keyPressEvent.
            Event->accept();
            return true;
        }
    }
    return TXPCustomControl::event(Event);
}

void TWinXPCustomTabControl::resizeEvent(QResizeEvent* Event) {
    TXPCustomControl::resizeEvent(Event);
    LayoutBar();
}

void TWinXPCustomTabControl::AppearanceChanged() {
    // The tabs are measured by the smooth renderer or by the font: the strip is laid out anew.
    QEvent relayout(QEvent::StyleChange);
    // QTabBar keeps its measured tabs, and a style change makes it measure them again. This must
    // come before LayoutBar, which reads the strip's size hint.
    QApplication::sendEvent(FBar, &relayout);
    LayoutBar();
    FBar->update();
    update();
}

void TWinXPCustomTabControl::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    const QRect pane = PaneRect();
    switch (GetCurrentVisualStyle()) {
    case vsClassic:
        qDrawWinPanel(&canvas, pane, ClassicLookStyle()->standardPalette(), false,
                      &ClassicLookStyle()->standardPalette().button());
        break;
    case vsXP:
        canvas.fillRect(pane, XPQColor(CTabPane));
        canvas.setPen(XPQColor(CTabBorder));
        // drawRect with a one-pixel pen covers one column and row more than the rectangle's size,
        // hence the adjustment.
        canvas.drawRect(pane.adjusted(0, 0, -1, -1));
        canvas.setPen(QColor(0xD0, 0xD0, 0xBF));
        canvas.drawLine(pane.left() + 1, pane.bottom() - 1, pane.right() - 1, pane.bottom() - 1);
        canvas.drawLine(pane.right() - 1, pane.top() + 1, pane.right() - 1, pane.bottom() - 1);
        break;
    case vsThemed: {
        QStyleOptionTabWidgetFrame option;
        option.initFrom(this);
        option.rect = pane;
        option.shape = FTabPosition == tpTop ? QTabBar::RoundedNorth : QTabBar::RoundedSouth;
        style()->drawPrimitive(QStyle::PE_FrameTabWidget, &option, &canvas, this);
        break;
    }
    }
}

// --- sheets --------------------------------------------------------------------------------

TWinXPTabSheet::TWinXPTabSheet(QWidget* Parent)
    : TXPCustomControl(nullptr) {
    hide();
    // The base gets no parent; InsertPageAt sets it once the container has proved to be a page
    // control.
    if (Parent) SetContainer(Parent);
}

TWinXPTabSheet::~TWinXPTabSheet() {
    // The pointer is null if the sheet was already removed or the page control is itself being
    // destroyed.
    if (FPageControl) FPageControl->RemovePage(this);
}

void TWinXPTabSheet::SetContainer(QWidget* Container) {
    // The cast also gives null for a null container, which therefore raises the exception too; the
    // constructor tests for null first.
    auto* pageControl = dynamic_cast<TWinXPPageControl*>(Container);
    if (!pageControl)
        throw ETabSheetError(QStringLiteral("TWinXPTabSheet can be inserted only in TWinXPPageControl."));
    SetPageControl(pageControl);
}

void TWinXPTabSheet::SetCaption(const QString& Value) {
    FCaption = Value;
    if (FPageControl) FPageControl->TabsChanged();
}

void TWinXPTabSheet::SetPageControl(TWinXPPageControl* Value) {
    if (Value == FPageControl) return;
    // The sheet leaves its old list before joining the new one, since InsertPageAt does not check
    // for earlier membership.
    if (FPageControl) FPageControl->RemovePage(this);
    if (Value) Value->InsertPage(this);
}

void TWinXPTabSheet::SetTabVisible(bool Value) {
    if (Value == FTabVisible) return;
    FTabVisible = Value;
    // The flag is stored first because the page control reads it back while looking for the next
    // shown tab.
    if (FPageControl) FPageControl->TabShownChanged(this, Value);
}

int TWinXPTabSheet::TabIndex() const {
    if (!FPageControl || !FTabVisible) return -1;
    int shown = 0;
    for (int i = 0; i < FPageControl->PageCount() && FPageControl->Pages(i) != this; ++i)
        if (FPageControl->Pages(i)->FTabVisible) ++shown;
    return shown;
}

int TWinXPTabSheet::PageIndex() const {
    if (!FPageControl) return -1;
    for (int i = 0; i < FPageControl->PageCount(); ++i)
        if (FPageControl->Pages(i) == this) return i;
    return -1;
}

void TWinXPTabSheet::SetPageIndex(int Value) {
    if (!FPageControl) return;
    auto& pages = FPageControl->FPages;
    Value = qBound(0, Value, int(pages.size()) - 1);
    // After the erase the list is one shorter, so the largest Value is its end and still a valid
    // insert position: moving A to 2 in A, B, C gives B, C and then B, C, A.
    pages.erase(pages.begin() + PageIndex());
    pages.insert(pages.begin() + Value, this);
    FPageControl->TabsChanged();
    // The moved sheet ends up selected, unless OnChanging refuses.
    FPageControl->SetSelectedTab(Value);
}

void TWinXPTabSheet::SetImageIndex(int Value) {
    if (Value == FImageIndex) return;
    FImageIndex = Value;
    // A hidden tab needs no refresh: its image is read again when TabShownChanged rebuilds the
    // strip.
    if (FPageControl && FTabVisible) FPageControl->TabsChanged();
}

void TWinXPTabSheet::showEvent(QShowEvent* Event) {
    TXPCustomControl::showEvent(Event);
    // Qt also sends show and hide events when the window around the sheet appears or goes, so
    // OnShow and OnHide are not limited to page switches.
    DoShow();
}

void TWinXPTabSheet::hideEvent(QHideEvent* Event) {
    TXPCustomControl::hideEvent(Event);
    DoHide();
}

void TWinXPTabSheet::changeEvent(QEvent* Event) {
    TXPCustomControl::changeEvent(Event);
    // CanShowTab reads the sheet's enabled state, so the tab is greyed or restored along with the
    // sheet.
    if (Event->type() == QEvent::EnabledChange && FPageControl) FPageControl->TabsChanged();
}

// --- page control --------------------------------------------------------------------------

TWinXPPageControl::TWinXPPageControl(QWidget* Parent)
    : TWinXPCustomTabControl(Parent) {}

// Qt deletes the child sheets in the base class destructors, when FPages no longer exists; a sheet
// that still had its pointer would call RemovePage on it.
TWinXPPageControl::~TWinXPPageControl() {
    // The sheets go with the control's children; they must not call back.
    for (TWinXPTabSheet* sheet : FPages)
        sheet->FPageControl = nullptr;
}

TWinXPTabSheet* TWinXPPageControl::Pages(int Index) const {
    // The null for a bad index is relied upon: SetActiveTabIndex(-1) turns it into no active page.
    return Index >= 0 && Index < PageCount() ? FPages[size_t(Index)] : nullptr;
}

int TWinXPPageControl::ActivePageIndex() const {
    return FActivePage ? FActivePage->PageIndex() : -1;
}

TWinXPTabSheet* TWinXPPageControl::AddPage(const QString& Caption) {
    auto* sheet = new TWinXPTabSheet(); // becomes a child of this control below
    sheet->FCaption = Caption;
    InsertPage(sheet);
    return sheet;
}

void TWinXPPageControl::InsertPageAt(int Index, TWinXPTabSheet* Sheet) {
    Index = qBound(0, Index, PageCount());
    FPages.insert(FPages.begin() + Index, Sheet);
    Sheet->FPageControl = this;
    Sheet->setParent(this);
    // An explicitly hidden child is not shown along with its parent, so a sheet stays out of view
    // until ChangeActivePage shows it.
    Sheet->hide();
    if (FUpdateCount == 0) TabsChanged();
}

TWinXPTabSheet* TWinXPPageControl::FindNextPage(TWinXPTabSheet* Sheet, bool GoForward, bool ShownOnly) const {
    // A null Sheet becomes -1, which FindNextTab treats as a start from the first or last page.
    const int index = FindNextTab(Sheet ? Sheet->PageIndex() : -1, GoForward, ShownOnly);
    return Pages(index);
}

void TWinXPPageControl::RemovePage(TWinXPTabSheet* Sheet) {
    const int index = Sheet->PageIndex();
    if (index < 0) return;
    // The successor must be found while the sheet is still in the list, since PageIndex searches
    // it. Getting the same sheet back means that no other one is shown.
    TWinXPTabSheet* next = FindNextPage(Sheet, true, true);
    if (next == Sheet) next = nullptr;
    const bool wasActive = Sheet == FActivePage;
    FPages.erase(FPages.begin() + index);
    // The sheet's Qt parent is not changed, so a removed sheet remains a child widget of this
    // control until it is given another parent or deleted.
    Sheet->FPageControl = nullptr;
    if (wasActive) {
        Sheet->hide();
        FActivePage = nullptr;
        // The stored index belonged to the erased sheet, so it is cleared before TabsChanged reads
        // it. With A, B, C and B active, the selection goes to -1, TabsChanged picks A, and
        // SetActivePage then moves it to C.
        SetSelectedTab(-1);
    }
    TabsChanged();
    // Only the active sheet's removal moves the selection, to the next shown sheet.
    if (wasActive) SetActivePage(next);
}

void TWinXPPageControl::EndUpdate() {
    // Calls nest and the last one rebuilds the strip; a call without a matching BeginUpdate does
    // nothing.
    if (FUpdateCount > 0 && --FUpdateCount == 0) TabsChanged();
}

QString TWinXPPageControl::TabCaption(int Index) const {
    // There is no range check here, unlike in the methods around it: Index must lie below
    // TabCount().
    return FPages[size_t(Index)]->FCaption;
}

bool TWinXPPageControl::IsTabVisible(int Index) const {
    return Index >= 0 && Index < PageCount() && FPages[size_t(Index)]->FTabVisible;
}

bool TWinXPPageControl::CanShowTab(int Index) const {
    return Index >= 0 && Index < PageCount() && FPages[size_t(Index)]->isEnabled();
}

void TWinXPPageControl::SetActiveTabIndex(int Index) {
    ChangeActivePage(Pages(Index));
}

void TWinXPPageControl::SetActivePage(TWinXPTabSheet* Sheet) {
    if (Sheet && Sheet->FPageControl != this) return;
    // Through the selection, so OnChanging can refuse and the tab always matches the page.
    SetSelectedTab(Sheet ? Sheet->PageIndex() : -1);
}

void TWinXPPageControl::ChangeActivePage(TWinXPTabSheet* Sheet) {
    if (Sheet == FActivePage) return;
    TWinXPTabSheet* old = FActivePage;
    // Asked before anything is hidden, because hiding the old page takes the focus away from its
    // controls.
    const bool focusInside = old && old->isAncestorOf(QApplication::focusWidget());
    if (Sheet) {
        Sheet->setGeometry(PageRect());
        Sheet->raise();
        // The new page is shown above the old one before that is hidden, so the pane is not bare
        // in between. OnShow therefore runs while ActivePage still returns the old sheet, and
        // OnHide when it returns the new one.
        Sheet->show();
    }
    FActivePage = Sheet;
    if (old) old->hide();
    if (focusInside) {
        // A disabled sheet cannot take the focus, so the control keeps it and the arrow keys go on
        // working.
        if (Sheet && Sheet->isEnabled())
            Sheet->setFocus();
        else
            setFocus();
    }
}

int TWinXPPageControl::TabImageIndex(int Index) const {
    return Index >= 0 && Index < PageCount() ? FPages[size_t(Index)]->FImageIndex : -1;
}

bool TWinXPPageControl::IsTabUseImage(int Index) const {
    if (Index < 0 || Index >= PageCount()) return false;
    const int image = FPages[size_t(Index)]->FImageIndex;
    // The result is negated, as true means no picture. With 3 images, indexes 0 to 2 give false,
    // and -1 or 3 give true.
    return !(Images() && image >= 0 && image < Images()->Count());
}

void TWinXPPageControl::SetFocusAfterTabChange() {
    if (!PassFocusOnChange || !FActivePage) return TWinXPCustomTabControl::SetFocusAfterTabChange();
    // Direct children are tried in the order Qt holds them, not in tab order; without a match the
    // sheet itself is focused.
    for (QObject* child : FActivePage->children())
        if (auto* w = qobject_cast<QWidget*>(child); w && (w->focusPolicy() & Qt::TabFocus))
            return w->setFocus();
    FActivePage->setFocus();
}

void TWinXPPageControl::TabShownChanged(TWinXPTabSheet* Sheet, bool Shown) {
    if (Shown) return TabsChanged();
    BeginUpdate();
    if (Sheet == FActivePage) {
        // The sheet's flag is already false here, so the search cannot return the sheet being
        // hidden.
        const int next = FindNextTab(Sheet->PageIndex(), true, true);
        FActivePage->hide();
        FActivePage = nullptr;
        SetSelectedTab(-1);
        // OnChanging and OnChange can thus run twice for one hidden tab, first for -1 and then for
        // the next tab.
        if (next >= 0 && next != Sheet->PageIndex()) SetSelectedTab(next);
    }
    EndUpdate();
}

void TWinXPPageControl::LayoutPages() {
    // The other sheets are not resized here; ChangeActivePage gives each its rectangle when it is
    // shown.
    if (FActivePage) FActivePage->setGeometry(PageRect());
}

// --- tab control ---------------------------------------------------------------------------

TWinXPTabControl::TWinXPTabControl(QWidget* Parent)
    : TWinXPCustomTabControl(Parent) {
    // The list is a member of the control, so the callback cannot outlive the object it captures.
    FTabs.OnChange = [this] { TabsChanged(); };
}
