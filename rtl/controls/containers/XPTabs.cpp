/*
 * Lays out, paints and drives a strip of trapezoid tabs and shows one sheet at a time beside it.
 * The page list holds the sheets in order and the tab list an entry for each sheet with a tab, so
 * page and tab indexes differ once a sheet has none. MeasureTabs sizes the tabs and the page area,
 * RefreshTabs then settles scrolling and shortcuts, and painting and hit testing read the result
 * through TabRect. A new tab index reaches the sheets through ChangeActivePage. Sheets and control
 * point at each other, so attaching, detaching and destruction must update both sides.
 */
#include "rtl/controls/containers/XPTabs.h"

#include <algorithm>
#include <typeinfo>

#include <cxxabi.h>

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QPolygon>
#include <QShortcut>

#include "platform/Application.h"
#include "rtl/controls/base/SmoothText.h"
#include "rtl/controls/base/XPPaintHelpers.h"
#include "rtl/controls/edits/XPEdits.h"
#include "rtl/util/RT_ImageList.h"

namespace {

constexpr TColor clHotLight = 0xFF00001A;

QString TypeName(const QWidget* Widget) {
    int status = 0;
    // Dereferencing the widget makes typeid give its run-time class. The demangler allocates the
    // buffer with malloc, so the text is copied into a QString before std::free; on failure the
    // pointer is null, which free accepts.
    char* name = abi::__cxa_demangle(typeid(*Widget).name(), nullptr, nullptr, &status);
    const QString result =
        status == 0 && name ? QString::fromLatin1(name) : QString::fromLatin1(typeid(*Widget).name());
    std::free(name);
    return result;
}

// The character after the caption's hot-key ampersand, null for none.
QChar MnemonicOf(const QString& Caption) {
    // RemoveHotkeyAmpersands edits its argument, so it gets a copy. The position it returns is
    // read as 1-based in the stripped text: 1 is the first character, 0 or less means no hot key.
    QString text = Caption;
    const int position = RemoveHotkeyAmpersands(text);
    return position > 0 && position <= text.size() ? text.at(position - 1) : QChar();
}

QSize CaptionExtent(const QFont& Font, const QString& Caption) {
    const QFontMetrics metrics(Font);
    return {metrics.horizontalAdvance(StripHotkeyAmpersands(Caption)), metrics.height()};
}

} // namespace

// The slanted ends take half + odd pixels on each side, plus 4 pixels of air beside the content. A
// 40x13 caption without an image gives h = 17, half = 8, odd = 1 and a width of 40 + 2 * 13 = 66.
// The image height counts even when HasImage is false, so tabs with and without an image come out
// equally high.
QSize XPTabSize(QSize CaptionSize, QSize ImageSize, bool HasImage) {
    const int h = std::max(CaptionSize.height(), ImageSize.height()) + 4;
    const int half = h / 2;
    const int odd = h - 2 * half;
    const int imageWidth = HasImage ? ImageSize.width() + 2 : 0;
    return {CaptionSize.width() + 2 * (half + odd + 4) + imageWidth, h};
}

// Colours -------------------------------------------------------------------------------

void TXPPageCtrlColors::SetColor(TColor Value) {
    if (Value == FColor) return;
    // The field is stored before the owner is told, because the owner's SetColor calls back into
    // this method; the second call then finds an equal value and returns, which ends the
    // recursion.
    FColor = Value;
    // A colour set that is not the owner's own member must not change the control's colour.
    if (&FOwner->Colors() == this) FOwner->SetColor(Value);
    FOwner->update();
}

void TXPPageCtrlColors::SetFrameColor(TColor Value) {
    if (Value == FFrameColor) return;
    FFrameColor = Value;
    FOwner->update();
}

// Field is a reference to one of this object's tab colours, so the five setters share one compare,
// store and repaint. The page area is left out of the repaint.
void TXPPageCtrlColors::SetTabColour(TColor& Field, TColor Value) {
    if (Value == Field) return;
    Field = Value;
    FOwner->update(0, FOwner->FTabPosition == xtpTop ? 0 : FOwner->height() - FOwner->FStripSize.height(),
                   FOwner->width(), FOwner->FStripSize.height() + 1);
}

void TXPPageCtrlColors::SetTabFrameColor(TColor Value) {
    SetTabColour(FTabFrameColor, Value);
}
void TXPPageCtrlColors::SetActiveTabColor(TColor Value) {
    SetTabColour(FActiveTabColor, Value);
}
void TXPPageCtrlColors::SetInactiveTabColor(TColor Value) {
    SetTabColour(FInactiveTabColor, Value);
}
void TXPPageCtrlColors::SetActiveTextColor(TColor Value) {
    SetTabColour(FActiveTextColor, Value);
}
void TXPPageCtrlColors::SetInactiveTextColor(TColor Value) {
    SetTabColour(FInactiveTextColor, Value);
}

// Goes through the setters so that changed colours repaint and the background colour reaches the
// control. FOwner is not copied: the target stays bound to its own control.
void TXPPageCtrlColors::Assign(const TXPPageCtrlColors& Source) {
    SetColor(Source.FColor);
    SetFrameColor(Source.FFrameColor);
    SetTabFrameColor(Source.FTabFrameColor);
    SetActiveTabColor(Source.FActiveTabColor);
    SetInactiveTabColor(Source.FInactiveTabColor);
    SetActiveTextColor(Source.FActiveTextColor);
    SetInactiveTextColor(Source.FInactiveTextColor);
}

// Sheets --------------------------------------------------------------------------------

TXPTabSheet::TXPTabSheet(QWidget* Parent)
    : TXPCustomTransparentControl(nullptr) {
    SetTransparent(false);
    SetColor(clWindow);
    // Qt does not clear the background under this attribute, so paintEvent has to fill the whole
    // sheet itself when it is not transparent.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    hide();
    // The base class got a null parent, so a parent enters only through SetContainer, which
    // registers the sheet as a page and throws for a parent that is not a page control.
    if (Parent) SetContainer(Parent);
}

TXPTabSheet::~TXPTabSheet() {
    // Takes the sheet out of both lists while its members still exist. FPageControl is already
    // null when the control itself is being destroyed, and then there is nothing to undo.
    if (FPageControl) FPageControl->RemovePage(this);
}

void TXPTabSheet::SetContainer(QWidget* Container) {
    // The cast also yields null for a null Container, so that throws too; detaching is done with
    // SetPageControl(nullptr).
    auto* pageControl = dynamic_cast<TXPCustomPageControl*>(Container);
    if (!pageControl)
        throw ETabSheetError(QStringLiteral("TXPTabSheet can be inserted only in TXPCustomPageControl."));
    SetPageControl(pageControl);
}

// The old control lets go before the new one takes the sheet, so it is never listed in two
// controls. Only InsertPage changes the Qt parent: a sheet detached with null remains a child
// widget of its former control and is deleted with it.
void TXPTabSheet::SetPageControl(TXPCustomPageControl* Value) {
    if (Value == FPageControl) return;
    if (FPageControl) FPageControl->RemovePage(this);
    if (Value) Value->InsertPage(this);
}

void TXPTabSheet::SetCaption(const QString& Value) {
    if (Value == FCaption) return;
    FCaption = Value;
    // Without a tab there is no second copy of the caption to update; InsertTab copies FCaption
    // when the tab appears. A showing tab also implies that FPageControl is set.
    if (!FTabShowing) return;
    TXPCustomPageControl* control = FPageControl;
    control->BeginTabUpdate();
    control->FTabs[size_t(TabIndex())].Caption = Value;
    // Measuring comes before EndTabUpdate, because the refresh there tests for overflow with the
    // new tab widths.
    control->MeasureTabs();
    control->EndTabUpdate();
}

void TXPTabSheet::SetImageIndex(int Value) {
    if (Value == FImageIndex) return;
    FImageIndex = Value;
    if (FTabShowing) {
        FPageControl->MeasureTabs();
        FPageControl->EnsureSelectedVisible();
        FPageControl->update();
    }
}

void TXPTabSheet::SetTabVisible(bool Value) {
    if (Value == FTabVisible) return;
    FTabVisible = Value;
    UpdateTabShowing();
}

// Counts the showing sheets in front of this one. With pages A, B and C, where B has no tab, C has
// page index 2 and tab index 1.
int TXPTabSheet::TabIndex() const {
    if (!FTabShowing) return -1;
    int index = 0;
    for (const TXPTabSheet* sheet : FPageControl->FPages) {
        if (sheet == this) break;
        if (sheet->FTabShowing) ++index;
    }
    return index;
}

int TXPTabSheet::PageIndex() const {
    if (!FPageControl) return -1;
    const auto& pages = FPageControl->FPages;
    return int(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TXPTabSheet::SetPageIndex(int Value) {
    if (!FPageControl) return;
    auto& pages = FPageControl->FPages;
    // The sheet itself is in the list, so the upper bound is at least 0. Value is the position
    // after the move: taking A from A, B, C to 2 gives B, C, A.
    Value = std::clamp(Value, 0, int(pages.size()) - 1);
    const int old = PageIndex();
    if (old == Value) return;
    TXPTabSheet* active = FPageControl->FActivePage;
    const bool showing = FTabShowing;
    // TabIndex depends on the page order, so the tab is deleted while the sheet is still at its
    // old place and inserted again after the move, when the same call yields the new place.
    if (showing) FPageControl->DeleteTab(TabIndex());
    pages.erase(pages.begin() + old);
    pages.insert(pages.begin() + Value, this);
    if (showing) FPageControl->InsertTab(TabIndex(), this);
    // The moved tabs keep the active sheet selected.
    FPageControl->FTabIndex = active ? active->TabIndex() : -1;
    FPageControl->SetTabIndex(Value);
}

// A tab needs both an owning control and the visible wish, so SetTabVisible on a detached sheet
// takes effect once the sheet is inserted.
void TXPTabSheet::UpdateTabShowing() {
    SetTabShowing(FPageControl && FTabVisible);
}

void TXPTabSheet::SetTabShowing(bool showing) {
    if (showing == FTabShowing) return;
    TXPCustomPageControl* control = FPageControl;
    if (showing) {
        // The flag must be set first, since TabIndex returns -1 for a sheet that is not showing
        // and InsertTab needs a real position.
        FTabShowing = true;
        control->InsertTab(TabIndex(), this);
        // The first tab does not select itself: with FTabIndex at -1 the active page stays null
        // until something selects one.
        control->UpdateActivePage();
        return;
    }
    // Both values are read before the flag is cleared, because afterwards TabIndex gives -1.
    const int index = TabIndex();
    const bool wasActive = control->FActivePage == this;
    FTabShowing = false;
    control->DeleteTab(index);
    // The right neighbour takes over, or the new last tab if there is none. Hiding tab 2 of three
    // gives min(2, 1) = 1; hiding the sole tab gives min(0, -1) = -1, so no page is active.
    if (wasActive) control->FTabIndex = std::min(index, control->TabCount() - 1);
    control->UpdateActivePage();
    if (control->TabCount() == 0) control->update();
}

void TXPTabSheet::ShowingChanged() {
    // A failing handler is reported; the page switch goes on.
    try {
        if (isVisible())
            DoShow();
        else
            DoHide();
    } catch (...) {
        ApplicationHandleException(std::current_exception());
    }
}

void TXPTabSheet::paintEvent(QPaintEvent*) {
    if (Transparent()) return;
    QPainter canvas(this);
    // An attached sheet takes the control's colour so that it matches the frame around it; its own
    // colour counts only while it is detached.
    canvas.fillRect(rect(), XPQColor(FPageControl ? FPageControl->Colors().Color() : Color()));
}

void TXPTabSheet::changeEvent(QEvent* Event) {
    TXPCustomTransparentControl::changeEvent(Event);
    // The tab image is drawn according to the sheet's enabled state, but the control does the
    // drawing, so it has to repaint.
    if (Event->type() == QEvent::EnabledChange && FTabShowing) FPageControl->update();
}

// The control ---------------------------------------------------------------------------

TXPCustomPageControl::TXPCustomPageControl(QWidget* Parent)
    : TXPCustomTransparentControl(Parent)
    , FScroll(new TXPUpDown(this))
    , FColors(this) {
    SetTransparent(false);
    SetColor(clWindow);
    // Without tracking, Qt sends move events only while a button is down, and the tab under the
    // pointer would not be highlighted.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    FScroll->SetKind(udkHorizontal);
    FScroll->SetFlat(true);
    FScroll->hide();
    FScroll->OnUpClick = [this] {
        // Scrolling with the arrows may move the selected tab out of view, so ScrollTabs must not
        // pull it back. It also clamps the index, so no end check is needed here.
        FEnsureSelected = false;
        ScrollTabs(FFirstVisibleTab - 1);
    };
    FScroll->OnDownClick = [this] {
        FEnsureSelected = false;
        ScrollTabs(FFirstVisibleTab + 1);
    };
    resize(289, 193);
}

TXPCustomPageControl::~TXPCustomPageControl() {
    // The QWidget base destructor deletes the child sheets after this object's members are gone.
    // Clearing the back pointers first keeps each sheet's destructor from calling RemovePage on
    // them.
    for (TXPTabSheet* sheet : FPages) {
        sheet->FPageControl = nullptr;
        sheet->FTabShowing = false;
    }
    FPages.clear();
}

TXPTabSheet* TXPCustomPageControl::Pages(int Index) const {
    return Index >= 0 && Index < PageCount() ? FPages[size_t(Index)] : nullptr;
}

TXPTabSheet* TXPCustomPageControl::AddPage(const QString& Caption) {
    // The constructor already appends the sheet and its tab, so the caption then goes through
    // SetCaption, which updates the tab. The control owns the new sheet as its Qt parent.
    auto* sheet = new TXPTabSheet(this);
    sheet->SetCaption(Caption);
    return sheet;
}

// Sheet must not be null or already listed here; SetPageControl ensures this by returning early
// for the same control and removing the sheet from a former one.
void TXPCustomPageControl::InsertPage(TXPTabSheet* Sheet) {
    FPages.push_back(Sheet);
    Sheet->FPageControl = this;
    Sheet->setParent(this);
    Sheet->setGeometry(FPageRect);
    // An explicit hide keeps Qt from showing the sheet together with its parent; after this,
    // ChangeActivePage decides when it appears.
    Sheet->hide();
    // Comes last because giving the sheet a tab looks up its position in FPages through
    // FPageControl.
    Sheet->UpdateTabShowing();
}

void TXPCustomPageControl::RemovePage(TXPTabSheet* Sheet) {
    // The neighbour must be found while the sheet is still in the list. The search wraps round to
    // its start, so a sole page with a tab comes back as its own neighbour and counts as none.
    TXPTabSheet* next = FindNextPage(Sheet, true, true);
    if (next == Sheet) next = nullptr;
    // The tab goes while FPageControl is still set, since removing it works through that pointer.
    Sheet->SetTabShowing(false);
    Sheet->FPageControl = nullptr;
    FPages.erase(std::remove(FPages.begin(), FPages.end(), Sheet), FPages.end());
    // An active sheet without a tab is not replaced by SetTabShowing, which returns at once for
    // it. Clearing the pointer here keeps later page switches from touching a removed sheet.
    if (FActivePage == Sheet) FActivePage = nullptr;
    SetActivePage(next);
}

void TXPCustomPageControl::ValidateInsert(const QWidget* Child) const {
    if (dynamic_cast<const TXPTabSheet*>(Child) || Child == FScroll) return;
    throw ETabSheetError(
        QStringLiteral("%1 can't be inserted into TXPCustomPageControl.").arg(TypeName(Child)));
}

QString TXPCustomPageControl::TabCaption(int Index) const {
    return Index >= 0 && Index < TabCount() ? FTabs[size_t(Index)].Caption : QString();
}

void TXPCustomPageControl::SetColor(TColor Value) {
    TXPCustomTransparentControl::SetColor(Value);
    // The colour set calls back into this method once and then stops at its equal-value check, so
    // either object may start the change.
    FColors.SetColor(Value);
}

void TXPCustomPageControl::SetImages(TImageList* Value) {
    if (Value == FImages) return;
    // Drops the old list's destroyed connection; otherwise its later deletion would clear the
    // pointer to the new list. The control does not own either list.
    if (FImages) FImages->disconnect(this);
    FImages = Value;
    // A freed list is forgotten; the tabs lose their images.
    if (Value)
        connect(Value, &QObject::destroyed, this, [this] {
            FImages = nullptr;
            MeasureTabs();
            RefreshTabs();
        });
    MeasureTabs();
    RefreshTabs();
}

void TXPCustomPageControl::SetTabPosition(TXPTabPosition Value) {
    if (Value == FTabPosition) return;
    FTabPosition = Value;
    // Measuring always precedes refreshing: the refresh decides about scrolling from the sizes
    // just measured.
    MeasureTabs();
    RefreshTabs();
}

void TXPCustomPageControl::SetTabsVisible(bool Value) {
    if (Value == FTabsVisible) return;
    FTabsVisible = Value;
    MeasureTabs();
    RefreshTabs();
}

void TXPCustomPageControl::SetBorderSingle(bool Value) {
    if (Value == FBorderSingle) return;
    FBorderSingle = Value;
    // The frame changes the page area by one pixel on each side but not the strip, so the tabs
    // need no refresh.
    MeasureTabs();
    update();
}

void TXPCustomPageControl::SetTabStop(bool Value) {
    FTabStop = Value;
    setFocusPolicy(Value ? Qt::StrongFocus : Qt::NoFocus);
}

// Tabs ----------------------------------------------------------------------------------

void TXPCustomPageControl::InsertTab(int Index, TXPTabSheet* Sheet) {
    BeginTabUpdate();
    FTabs.insert(FTabs.begin() + Index, TTab{Sheet->FCaption, Sheet});
    // The strip keeps the selected tab selected when tabs come before it.
    if (FTabIndex >= Index) ++FTabIndex;
    MeasureTabs();
    EndTabUpdate();
}

void TXPCustomPageControl::DeleteTab(int Index) {
    BeginTabUpdate();
    FTabs.erase(FTabs.begin() + Index);
    if (FTabIndex > Index) --FTabIndex;
    if (FTabIndex >= TabCount()) FTabIndex = TabCount() - 1;
    // The indexes after the deleted tab have shifted, so the highlighted one may now name another
    // tab; the next mouse move sets it again.
    FHotTab = -1;
    EndTabUpdate();
}

void TXPCustomPageControl::EndTabUpdate() {
    // Updates can nest, and only the outermost end refreshes. Each BeginTabUpdate therefore needs
    // its EndTabUpdate, or the strip stops refreshing.
    if (--FTabUpdateCount == 0) RefreshTabs();
}

void TXPCustomPageControl::MeasureTabs() {
    FPageRect = rect();
    FStripSize = QSize(width(), 0);
    if (FTabsVisible) {
        const QSize imageSize = FImages ? QSize(FImages->Width(), FImages->Height()) : QSize(0, 0);
        int stripHeight = 0;
        for (TXPTabSheet* sheet : FPages) {
            sheet->FTabSize = XPTabSize(CaptionExtent(font(), sheet->FCaption), imageSize,
                                        FImages && sheet->FImageIndex >= 0);
            // Sheets without a tab are measured too but do not add to the strip height; if no
            // sheet has a tab, the strip is 0 high and the page area takes its place.
            if (sheet->FTabShowing) stripHeight = std::max(stripHeight, sheet->FTabSize.height());
        }
        FStripSize.setHeight(stripHeight);
        if (FTabPosition == xtpTop)
            FPageRect.setTop(stripHeight);
        else
            FPageRect.setBottom(height() - stripHeight - 1);
    }
    // In a control 100 high with a strip of 20 on top, the page covers rows 20 to 99, and rows 21
    // to 98 inside the frame. With the strip at the bottom it is rows 0 to 79, then 1 to 78.
    if (FBorderSingle) FPageRect.adjust(1, 1, -1, -1);
    // Hidden sheets get the geometry as well, so a page switch needs no new layout.
    for (TXPTabSheet* sheet : FPages)
        sheet->setGeometry(FPageRect);
}

// Hint selects sizeHint or minimumSizeHint of the sheets. All pages count, not just the active
// one, so the control need not grow on a switch. Tab widths are left out, as a strip that is too
// long scrolls. A largest hint of 200x100 with a strip of 20 and a border gives 202x122.
QSize TXPCustomPageControl::SheetsHint(QSize (QWidget::*Hint)() const) const {
    QSize size(0, 0);
    int strip = 0;
    const QSize imageSize = FImages ? QSize(FImages->Width(), FImages->Height()) : QSize(0, 0);
    for (TXPTabSheet* sheet : FPages) {
        size = size.expandedTo((sheet->*Hint)());
        if (FTabsVisible && sheet->FTabVisible)
            strip = std::max(strip, XPTabSize(CaptionExtent(font(), sheet->FCaption), imageSize,
                                              FImages && sheet->FImageIndex >= 0)
                                        .height());
    }
    const int border = FBorderSingle ? 2 : 0;
    return {size.width() + border, size.height() + strip + border};
}

QSize TXPCustomPageControl::sizeHint() const {
    return SheetsHint(&QWidget::sizeHint);
}

QSize TXPCustomPageControl::minimumSizeHint() const {
    return SheetsHint(&QWidget::minimumSizeHint);
}

int TXPCustomPageControl::TabOverlap() const {
    if (FTabs.empty()) return 1;
    const int h0 = FTabs.front().Sheet->FTabSize.height();
    // Lets neighbouring slanted sides overlap. Tabs 20 high overlap by 10 / 2 + 2 = 7 pixels, tabs
    // 17 high by 9 / 2 + 2 = 6.
    return (h0 - h0 / 2) / 2 + 2;
}

QRect TXPCustomPageControl::TabRect(int Index) const {
    if (Index < FFirstVisibleTab || Index >= TabCount()) return {};
    const int overlap = TabOverlap();
    // Positions count from the first visible tab, so they change with FFirstVisibleTab. With tabs
    // 20 high and a first width of 60, the second starts at 5 + 60 - 7 = 58. The right side is not
    // clipped to the control, which is what lets the callers detect overflow.
    int x = 5;
    int tallest = 0;
    for (int i = FFirstVisibleTab; i < Index; ++i) {
        x += FTabs[size_t(i)].Sheet->FTabSize.width() - overlap;
        tallest = std::max(tallest, FTabs[size_t(i)].Sheet->FTabSize.height());
    }
    const QSize size = FTabs[size_t(Index)].Sheet->FTabSize;
    tallest = std::max(tallest, size.height());
    if (FTabPosition == xtpTop) return {x, 0, size.width(), tallest};
    return {x, height() - tallest - 1, size.width(), tallest};
}

int TXPCustomPageControl::TabAt(const QPoint& Point) const {
    // Tests rectangles, not trapezoids. Where two neighbours overlap, the left one is found first
    // and wins.
    for (int i = FFirstVisibleTab; i < TabCount(); ++i)
        if (TabRect(i).contains(Point)) return i;
    return -1;
}

void TXPCustomPageControl::ScrollTabs(int First) {
    if (FTabs.empty()) return;
    // isVisibleTo also answers before the window is on screen, so the space taken by the scroll
    // control is respected from the start.
    const int limit = FScroll->isVisibleTo(this) ? FScroll->x() : width();
    First = std::clamp(First, 0, TabCount() - 1);
    const int old = FFirstVisibleTab;
    // Both helpers try out a first tab by writing FFirstVisibleTab, because TabRect measures from
    // it. The member is left at the last trial and must be set to the final result afterwards.
    const auto lastEnd = [&](int first) {
        FFirstVisibleTab = first;
        const QRect r = TabRect(TabCount() - 1);
        return r.left() + r.width();
    };
    const auto selectedEnd = [&](int first) {
        FFirstVisibleTab = first;
        const QRect r = TabRect(FTabIndex);
        return r.left() + r.width();
    };
    int first = First;
    if (!FEnsureSelected || FTabIndex < 0 || FTabIndex >= old) {
        // Leave no free room at the right end while the last tab still fits.
        while (first > 0 && lastEnd(first - 1) <= limit)
            --first;
        if (FEnsureSelected && FTabIndex >= 0) {
            first = std::min(first, FTabIndex);
            // Moves the view right until the selected tab fits. It stops at the selected tab
            // itself, which may be wider than the room.
            while (first < FTabIndex && selectedEnd(first) > limit)
                ++first;
        }
    } else {
        // The selected tab lies left of the view, so it becomes the first visible one.
        first = FTabIndex;
    }
    FFirstVisibleTab = first;
    if (first != old) update();
}

void TXPCustomPageControl::EnsureSelectedVisible() {
    // The flag holds for this one call, so other scrolling is free to leave the selected tab out
    // of view.
    FEnsureSelected = true;
    ScrollTabs(FFirstVisibleTab);
    FEnsureSelected = false;
}

void TXPCustomPageControl::RefreshTabs() {
    const int previous = FFirstVisibleTab;
    // The overflow test must measure the whole strip from tab 0; the earlier scroll position is
    // put back below if the tabs still do not fit.
    FFirstVisibleTab = 0;
    bool overflow = false;
    if (!FTabs.empty() && FTabsVisible) {
        const QRect last = TabRect(TabCount() - 1);
        overflow = last.left() + last.width() > width();
    }
    FScroll->setVisible(overflow && FTabsVisible);
    FScroll->move(width() - FScroll->width(), FTabPosition == xtpTop ? 0 : height() - FScroll->height());
    if (overflow) {
        // Tabs may have been deleted since, so the old position is limited to the last tab.
        FFirstVisibleTab = std::min(previous, TabCount() - 1);
    } else {
        FFirstVisibleTab = 0;
        ScrollTabs(0);
    }
    RebuildShortcuts();
    update();
}

void TXPCustomPageControl::RebuildShortcuts() {
    for (QObject* shortcut : FShortcuts)
        delete shortcut;
    FShortcuts.clear();
    for (const TTab& tab : FTabs) {
        const QChar letter = MnemonicOf(tab.Caption);
        if (letter.isNull()) continue;
        auto* shortcut = new QShortcut(QKeySequence::mnemonic(tab.Caption), this);
        // The lambda keeps the letter, not an index, so DialogChar looks up the tab when the key
        // is pressed.
        connect(shortcut, &QShortcut::activated, this, [this, letter] { DialogChar(letter); });
        FShortcuts.push_back(shortcut);
    }
}

// Selection -----------------------------------------------------------------------------

bool TXPCustomPageControl::CanShowTab(int Index) const {
    const TXPTabSheet* sheet = Pages(Index);
    return sheet && sheet->isEnabled();
}

void TXPCustomPageControl::UpdateActivePage() {
    ChangeActivePage(FTabIndex >= 0 && FTabIndex < TabCount() ? FTabs[size_t(FTabIndex)].Sheet : nullptr);
}

void TXPCustomPageControl::Change() {
    UpdateActivePage();
    if (OnChange) OnChange();
}

bool TXPCustomPageControl::CanChange() {
    bool allow = true;
    if (OnChanging) OnChanging(allow);
    return allow;
}

// Allows -1 for no selection; without tabs that is the sole result of the clamp. The veto of
// CanChange is asked by SelectNextPage and DialogChar before they call this.
void TXPCustomPageControl::SetTabIndex(int Value) {
    Value = std::clamp(Value, -1, TabCount() - 1);
    if (Value == FTabIndex) return;
    // Set before the rest, because UpdateActivePage, called from Change, derives the active page
    // from this index. The page is already active by then, so that second switch does nothing.
    FTabIndex = Value;
    ChangeActivePage(Value >= 0 ? FTabs[size_t(Value)].Sheet : nullptr);
    EnsureSelectedVisible();
    Change();
    update();
}

// Selects without calling OnChange. A page without a tab can be active too, and FTabIndex is then
// -1.
void TXPCustomPageControl::SetActivePage(TXPTabSheet* Value) {
    if (Value && Value->FPageControl != this) return;
    ChangeActivePage(Value);
    if (!Value)
        FTabIndex = -1;
    else if (FActivePage == Value)
        FTabIndex = Value->TabIndex();
    EnsureSelectedVisible();
    update();
}

TXPTabSheet* TXPCustomPageControl::FindNextPage(TXPTabSheet* Start, bool GoForward, bool TabsOnly) const {
    if (FPages.empty()) return nullptr;
    const int count = PageCount();
    int start = int(std::find(FPages.begin(), FPages.end(), Start) - FPages.begin());
    // An unknown or null Start is placed so that the first step lands on page 0 going forward and
    // on the last page going back.
    if (start == count) start = GoForward ? count - 1 : 0;
    int i = start;
    // Visits each page once, wrapping round, and Start last. From page 2 of three, forward tries
    // 0, 1, 2, so Start itself is returned when no other page qualifies.
    do {
        i = GoForward ? (i + 1) % count : (i + count - 1) % count;
        TXPTabSheet* sheet = FPages[size_t(i)];
        if (!TabsOnly || sheet->FTabVisible) return sheet;
    } while (i != start);
    return nullptr;
}

void TXPCustomPageControl::SelectNextPage(bool GoForward) {
    TXPTabSheet* next = FindNextPage(FActivePage, GoForward, true);
    // CanChange is tested last, so OnChanging is not asked when there is no other page to go to.
    if (!next || next == FActivePage || !CanChange()) return;
    SetTabIndex(next->TabIndex());
    Change();
}

bool TXPCustomPageControl::DialogChar(QChar Key) {
    for (int i = 0; i < TabCount(); ++i) {
        const QChar letter = MnemonicOf(FTabs[size_t(i)].Caption);
        if (letter.isNull() || letter.toUpper() != Key.toUpper()) continue;
        // The first tab with the letter decides, ignoring case: if it is disabled, later tabs with
        // the same letter are not tried.
        if (!FTabs[size_t(i)].Sheet->isEnabled() || !isEnabled()) return false;
        // A vetoed change still returns true, as the key did find its tab.
        if (!CanChange()) return true;
        SetTabIndex(i);
        Change();
        return true;
    }
    return false;
}

void TXPCustomPageControl::ChangeActivePage(TXPTabSheet* Page) {
    if (Page == FActivePage) return;
    TXPTabSheet* old = FActivePage;
    QWidget* focus = QApplication::focusWidget();
    // Must be worked out before the old page is hidden, because Qt takes the focus away from a
    // widget that gets hidden.
    const bool focusInOld = old && focus && old->isAncestorOf(focus);
    if (Page) {
        Page->raise();
        // The new page is shown before the old one is hidden, so the page area is not left without
        // a sheet in between.
        Page->show();
    }
    if (old) old->hide();
    FActivePage = Page;
    if (focusInOld) {
        QWidget* target = nullptr;
        if (Page)
            for (QWidget* child : Page->findChildren<QWidget*>())
                if (child->isVisibleTo(Page) && child->isEnabled() && (child->focusPolicy() & Qt::TabFocus)) {
                    target = child;
                    break;
                }
        if (target)
            target->setFocus();
        else
            setFocus();
    }
    // The handlers run last, when FActivePage and the focus are settled, and the old page hears of
    // the change before the new one.
    if (old) old->ShowingChanged();
    if (Page) Page->ShowingChanged();
}

void TXPCustomPageControl::SetHotTab(int Value) {
    if (Value == FHotTab) return;
    FHotTab = Value;
    update(0, FTabPosition == xtpTop ? 0 : height() - FStripSize.height() - 1, width(),
           FStripSize.height() + 1);
}

// Painting ------------------------------------------------------------------------------

void TXPCustomPageControl::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    if (!Transparent() && FBorderSingle) {
        const QRect frame = FPageRect.adjusted(-1, -1, 1, 1);
        canvas.fillRect(frame, XPQColor(FColors.Color()));
        canvas.setPen(XPQColor(FColors.FrameColor()));
        // drawRect with a one-pixel pen covers one column and row more than the rectangle, hence
        // the reduction at the right and bottom.
        canvas.drawRect(frame.adjusted(0, 0, -1, -1));
    } else if (!Transparent()) {
        canvas.fillRect(FPageRect, XPQColor(FColors.Color()));
    }
    if (!FTabsVisible || FTabs.empty()) return;
    const int stripHeight = FStripSize.height();
    // The base line falls on the frame's edge row: with a control 100 high and a strip of 20, that
    // is row 20 for tabs on top and row 79 for tabs at the bottom. It is drawn first so that the
    // tabs can cover it.
    const int edge = FTabPosition == xtpTop ? stripHeight : height() - stripHeight - 1;
    canvas.setPen(XPQColor(FColors.FrameColor()));
    canvas.drawLine(0, edge, width() - 1, edge);
    // Every tab overlaps its right neighbour; the selected tab overlaps both.
    const auto draw = [&](int i) {
        const QRect r = TabRect(i);
        if (!r.isEmpty()) DrawTab(canvas, i, FTabs[size_t(i)].Sheet, r);
    };
    const int selected = FTabIndex;
    // Draws from right to left on both sides of the selection, so each tab lies over its right
    // neighbour, and the selected tab follows last. With no selection (-1) the first loop draws
    // all tabs and the second none. Tabs scrolled off have an empty rectangle and are skipped.
    for (int i = TabCount() - 1; i > selected; --i)
        draw(i);
    for (int i = selected - 1; i >= 0; --i)
        draw(i);
    if (selected >= 0) draw(selected);
}

void TXPCustomPageControl::DrawTab(QPainter& Canvas, int Index, TXPTabSheet* Sheet, const QRect& Rect) {
    if (Index < 0 || Index >= TabCount()) return;
    const int l = Rect.left();
    const int t = Rect.top();
    // r and b lie one past the last column and row of the rectangle, unlike QRect's right() and
    // bottom().
    const int r = Rect.left() + Rect.width();
    const int b = Rect.top() + Rect.height();
    const int half = Rect.height() / 2;
    const int odd = Rect.height() % 2;
    const QColor fill = XPQColor(Index == FTabIndex ? FColors.ActiveTabColor() : FColors.InactiveTabColor());
    QPolygon shape;
    if (FTabPosition == xtpTop)
        shape << QPoint(l, b) << QPoint(l + half - 1, t + odd) << QPoint(l + half + odd, t)
              << QPoint(r - half - odd, t) << QPoint(r - half, t + odd) << QPoint(r - 1, b);
    else
        shape << QPoint(l, t) << QPoint(l + half - 1, b - odd - 1) << QPoint(l + half + odd, b - 1)
              << QPoint(r - half - odd, b - 1) << QPoint(r - half, b - odd - 1) << QPoint(r - 1, t);
    Canvas.save();
    Canvas.setPen(XPQColor(FColors.TabFrameColor()));
    Canvas.setBrush(fill);
    Canvas.drawPolygon(shape);
    // The open side merges the tab with the page.
    Canvas.setPen(fill);
    // This row is the base line drawn by paintEvent, so painting it in the fill colour removes the
    // line under the tab.
    const int open = FTabPosition == xtpTop ? b : t;
    Canvas.drawLine(l + 1, open, r - 2, open);
    Canvas.restore();
    // Cuts off the slanted ends that XPTabSize added. The 66-pixel tab for a 40-pixel caption at
    // height 17 leaves 66 - 18 = 48, the caption plus 4 pixels on each side.
    DrawTabContent(Canvas, Index, Sheet, Rect.adjusted(half + odd, 0, -(half + odd), 0));
}

void TXPCustomPageControl::DrawTabContent(QPainter& Canvas, int Index, TXPTabSheet* Sheet,
                                          const QRect& Rect) {
    QRect content = Rect;
    if (Sheet->FImageIndex >= 0 && FImages) {
        FImages->Draw(Canvas, content.left(), content.top() + (content.height() - FImages->Height()) / 2,
                      Sheet->FImageIndex, Sheet->isEnabled());
        // The gap of 2 must match the one XPTabSize reserves, or the caption no longer fits its
        // tab.
        content.setLeft(content.left() + FImages->Width() + 2);
    }
    QFont font = this->font();
    TColor color = Index == FTabIndex ? FColors.ActiveTextColor() : FColors.InactiveTextColor();
    if (Index == FHotTab) {
        font.setUnderline(true);
        color = clHotLight;
    }
    DrawSmoothText(Canvas, XPTRect(content), FTabs[size_t(Index)].Caption, font, color, taCenter, tlCenter,
                   SmoothDraw() ? stSmooth : 0, epNone);
}

// Input ---------------------------------------------------------------------------------

void TXPCustomPageControl::resizeEvent(QResizeEvent* Event) {
    TXPCustomTransparentControl::resizeEvent(Event);
    MeasureTabs();
    RefreshTabs();
}

void TXPCustomPageControl::changeEvent(QEvent* Event) {
    TXPCustomTransparentControl::changeEvent(Event);
    if (Event->type() == QEvent::FontChange) {
        MeasureTabs();
        RefreshTabs();
        // The refresh keeps the first visible tab, but wider captions may have pushed the selected
        // one out of view.
        EnsureSelectedVisible();
    }
}

void TXPCustomPageControl::mousePressEvent(QMouseEvent* Event) {
    TXPCustomTransparentControl::mousePressEvent(Event);
    if (Event->button() != Qt::LeftButton) return;
    const QPoint at = Event->position().toPoint();
    int tab = TabAt(at);
    const bool inStrip =
        FTabPosition == xtpTop ? at.y() < FStripSize.height() : at.y() >= height() - FStripSize.height() - 1;
    // Tabs start at x = 5, so the leftmost pixel column belongs to none. A click there selects the
    // tab just before the first visible one, and SetTabIndex scrolls it into view.
    if (at.x() == 0 && inStrip) tab = FFirstVisibleTab > 0 ? FFirstVisibleTab - 1 : -1;
    if (tab >= 0) SetTabIndex(tab);
    if (FTabStop) setFocus();
}

void TXPCustomPageControl::mouseMoveEvent(QMouseEvent* Event) {
    TXPCustomTransparentControl::mouseMoveEvent(Event);
    if (!Designing) SetHotTab(TabAt(Event->position().toPoint()));
}

void TXPCustomPageControl::leaveEvent(QEvent* Event) {
    TXPCustomTransparentControl::leaveEvent(Event);
    SetHotTab(-1);
}

void TXPCustomPageControl::keyPressEvent(QKeyEvent* Event) {
    const bool ctrl = Event->modifiers() & Qt::ControlModifier;
    if (ctrl && (Event->key() == Qt::Key_Tab || Event->key() == Qt::Key_Backtab)) {
        // Qt reports Shift+Tab as Key_Backtab, so both that key and an explicit Shift mean
        // backwards.
        SelectNextPage(Event->key() == Qt::Key_Tab && !(Event->modifiers() & Qt::ShiftModifier));
        return;
    }
    // The end checks keep the arrow keys from wrapping round, while Ctrl+Tab does wrap through
    // FindNextPage. At an end the key goes on to the base class.
    if (Event->key() == Qt::Key_Left && FTabIndex > 0) {
        SelectNextPage(false);
        return;
    }
    if (Event->key() == Qt::Key_Right && FTabIndex < TabCount() - 1) {
        SelectNextPage(true);
        return;
    }
    TXPCustomTransparentControl::keyPressEvent(Event);
}

void TXPCustomPageControl::focusInEvent(QFocusEvent* Event) {
    TXPCustomTransparentControl::focusInEvent(Event);
    update(TabRect(FTabIndex));
}

void TXPCustomPageControl::focusOutEvent(QFocusEvent* Event) {
    TXPCustomTransparentControl::focusOutEvent(Event);
    update(TabRect(FTabIndex));
}

bool TXPCustomPageControl::event(QEvent* Event) {
    // The arrow keys belong to the strip, not to focus movement.
    if (Event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(Event);
        if (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right) {
            // Accepting the override makes Qt deliver the key as a normal key press, which
            // keyPressEvent handles, instead of matching it against shortcuts.
            Event->accept();
            return true;
        }
    }
    return TXPCustomTransparentControl::event(Event);
}
