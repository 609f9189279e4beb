/*
 * Lays out, paints and animates a bar of collapsible groups, each a header with a panel of
 * clickable item rows. Changes that can move anything go to Realign, which stacks the groups from
 * the top, stores the rectangles in groups and items and finds the hover anew; HitTest and the
 * painting read those rectangles. Between BeginUpdate and EndUpdate this work is put off, and if
 * only captions changed, RelayoutCaptions redoes just their rows. A click needs press and release
 * on the same header or item; on a header it leads to SetExpanded, which asks the handlers, slides
 * the panel through Animate and then reports. Text sizes are cached per font and button faces per
 * group, so whatever affects them must clear them.
 */
#include "rtl/controls/containers/XPOutbar.h"

#include <algorithm>
#include <cmath>

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include "rtl/controls/base/SmoothText.h"
#include "rtl/controls/base/XPGraphics.h"
#include "rtl/controls/base/XPPaintHelpers.h"
#include "rtl/controls/base/XPStyleHelpers.h"
#include "rtl/util/RT_ImageList.h"

namespace {

constexpr int ButtonSize = 18;
constexpr int EdgeWidth = 3;
constexpr int GroupLeft = 12;
constexpr int GroupTop = 8;
constexpr int GroupGap = 16;

// The chevron's pixels, pointing up, relative to its top-left corner.
constexpr QPoint ChevronPixels[] = {{3, 0}, {3, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 3},
                                    {0, 3}, {4, 1}, {4, 2}, {5, 2}, {5, 3}, {6, 3}};

// Pointing up, the shape fills rows 0 to 3 below Y; flipped, it fills rows 1 to 4.
void DrawChevron(QPainter& Canvas, int X, int Y, bool Up) {
    for (const QPoint& p : ChevronPixels)
        Canvas.drawPoint(X + p.x(), Up ? Y + p.y() : Y + 4 - p.y());
}

} // namespace

// Text 13 high gives max(13, 18) + 6 = 24, so the button has 3 pixels above and below it.
int XPOutbarHeaderHeight(int TextHeight) {
    return std::max(TextHeight, ButtonSize) + 6;
}

// Used by both TXPOutbarItem::Layout and ItemsHeight, which must agree for the slide to end where
// the final layout puts the panel.
int XPOutbarRowHeight(int TextHeight, int ImageHeight) {
    return std::max(TextHeight, ImageHeight) + 6;
}

// Colours -------------------------------------------------------------------------------

void TXPOutGroupColors::Store(TColor& Field, TColor Value) {
    if (Field == Value) return;
    Field = Value;
    // The button face is drawn over the header's gradient, so it is rendered anew.
    for (int i = 0; i < FBar->GroupCount(); ++i)
        FBar->Groups(i)->FButtonFaceValid = false;
    FBar->update();
}

// Goes through the setters instead of copying the object, so the target keeps its own FBar.
void TXPOutGroupColors::Assign(const TXPOutGroupColors& Source) {
    SetColor(Source.FColor);
    SetFontColor(Source.FFontColor);
    SetBeginColor(Source.FBeginColor);
    SetEndColor(Source.FEndColor);
    SetHotColor(Source.FHotColor);
    SetArrowColor(Source.FArrowColor);
    SetArrowHotColor(Source.FArrowHotColor);
    SetButtonColor(Source.FButtonColor);
    SetButtonFrameColor(Source.FButtonFrameColor);
}

TXPOutGroupHighColors::TXPOutGroupHighColors(TXPOutbar* Bar)
    : TXPOutGroupColors(Bar) {
    FColor = 0xFFFFFF;
    FFontColor = 0xC05C26;
    FBeginColor = 0xFFFFFF;
    FEndColor = 0xF0D2C5;
    FHotColor = 0xC05C26;
    FArrowColor = 0xA53C00;
    FArrowHotColor = 0xFF8E42;
    FButtonColor = 0xFFFFFF;
    FButtonFrameColor = 0xDEBAB5;
}

// Unlike the group colours, the bar's gradient does not show under a header button, so the
// rendered faces stay valid.
void TXPOutbarColors::SetBeginColor(TColor Value) {
    if (Value == FBeginColor) return;
    FBeginColor = Value;
    FBar->update();
}

void TXPOutbarColors::SetEndColor(TColor Value) {
    if (Value == FEndColor) return;
    FEndColor = Value;
    FBar->update();
}

void TXPOutbarColors::Assign(const TXPOutbarColors& Source) {
    SetBeginColor(Source.FBeginColor);
    SetEndColor(Source.FEndColor);
}

TXPOutbarHighColors::TXPOutbarHighColors(TXPOutbar* Bar)
    : TXPOutbarColors(Bar) {
    FBeginColor = 0xE6AA8B;
    FEndColor = 0xDC8765;
}

// Items ---------------------------------------------------------------------------------

TXPOutbarItem::TXPOutbarItem(TXPOutbarGroup* Group)
    : FGroup(Group)
    , FFont(Group->FBar->font()) {}

TXPOutbarItem::~TXPOutbarItem() {
    // Deletes the data object if the item owns it.
    SetData(nullptr);
}

void TXPOutbarItem::SetCaption(const QString& Value) {
    FCaption = Value;
    FGroup->FBar->CaptionChanged(this);
}

void TXPOutbarItem::SetFont(const QFont& Value) {
    FFont = Value;
    // Cuts the item loose from its group: FontChanged overwrites only items that still have
    // FParentFont.
    FParentFont = false;
    FGroup->FBar->Realign();
}

void TXPOutbarItem::SetParentFont(bool Value) {
    FParentFont = Value;
    if (Value) {
        // Switching it on takes the group's font at once; switching it off keeps the present font.
        FFont = FGroup->FFont;
        FGroup->FBar->Realign();
    }
}

void TXPOutbarItem::SetImageIndex(int Value) {
    FImageIndex = Value;
    // A repaint is enough, because the row's layout depends on the image list's size and not on
    // which image is shown.
    FGroup->FBar->update();
}

void TXPOutbarItem::SetData(QObject* Value) {
    if (Value == FData) return;
    QObject* old = FData;
    // Replaced before the old object is deleted, so code run by its destructor no longer finds it
    // here.
    FData = Value;
    if (OwnsData) delete old;
}

// Data is not copied. An item that follows its parent font takes the font of its own group, not
// that of the source's group.
void TXPOutbarItem::Assign(const TXPOutbarItem& Source) {
    FCaption = Source.FCaption;
    FImageIndex = Source.FImageIndex;
    SetParentFont(Source.FParentFont);
    if (!Source.FParentFont) SetFont(Source.FFont);
    FGroup->FBar->Realign();
}

void TXPOutbarItem::Layout(int Left, int Top, int Width) {
    const TImageList* images = FGroup->FBar->FImages;
    const int imageWidth = images ? images->Width() : 0;
    const int imageHeight = images ? images->Height() : 0;
    const int textHeight = FGroup->FBar->TextHeight(FFont);
    const int height = XPOutbarRowHeight(textHeight, imageHeight);
    FRowRect = QRect(Left, Top, Width, height);
    FImageRect = QRect(Left, Top + (height - imageHeight) / 2, imageWidth, imageHeight);
    int captionLeft = Left;
    if (imageWidth > 0) captionLeft += imageWidth + 3;
    // The text gets one text height of slack, cut off at the row's end. In a row from 21, 64 wide,
    // with images 16 wide, the caption starts at 40 and has at most 45 pixels; the max keeps a
    // very narrow bar from giving a negative width.
    const int captionWidth = FGroup->FBar->CaptionWidth(FFont, FCaption) + textHeight;
    const int rowRight = Left + Width;
    FCaptionRect = QRect(captionLeft, Top + (height - textHeight) / 2,
                         std::max(0, std::min(captionWidth, rowRight - captionLeft)), textHeight);
}

// Groups --------------------------------------------------------------------------------

TXPOutbarGroup::TXPOutbarGroup(TXPOutbar* Bar)
    : FBar(Bar)
    , FHighColors(std::make_unique<TXPOutGroupHighColors>(Bar))
    , FFont(Bar->font()) {
    FFont.setBold(true);
}

TXPOutbarGroup::~TXPOutbarGroup() = default;

void TXPOutbarGroup::SetCaption(const QString& Value) {
    FCaption = Value;
    // No layout is needed: the caption's rectangle takes its width from the header, not from the
    // text.
    FBar->update();
}

void TXPOutbarGroup::SetFont(const QFont& Value) {
    FFont = Value;
    FParentFont = false;
    FontChanged();
}

void TXPOutbarGroup::SetParentFont(bool Value) {
    FParentFont = Value;
    if (!Value) return;
    FFont = FBar->font();
    FontChanged();
}

void TXPOutbarGroup::FontChanged() {
    for (const auto& item : FItems)
        if (item->FParentFont) item->FFont = FFont;
    FBar->Realign();
}

TXPOutbarItem* TXPOutbarGroup::AddItem(const QString& Caption) {
    FItems.push_back(std::make_unique<TXPOutbarItem>(this));
    // Written directly, since SetCaption would ask for a layout of its own; the Realign below
    // covers both.
    FItems.back()->FCaption = Caption;
    FBar->Realign();
    // The group owns the item. The pointer outlives growth of the vector, which moves only the
    // unique_ptrs, and ends with DeleteItem or the group.
    return FItems.back().get();
}

void TXPOutbarGroup::DeleteItem(int Index) {
    if (Index < 0 || Index >= ItemCount()) return;
    // The hover and the press may point at the item.
    FBar->CancelPress();
    FBar->FHover = {};
    FItems.erase(FItems.begin() + Index);
    // This also drops the freed item from FCaptionsPending: Realign either clears that list now
    // or, during an update, sets FRealignPending, and EndUpdate then calls Realign without walking
    // the list.
    FBar->Realign();
}

TXPOutbarItem* TXPOutbarGroup::Items(int Index) const {
    return Index >= 0 && Index < ItemCount() ? FItems[size_t(Index)].get() : nullptr;
}

// Items and colours stay as they are. FExpanded is taken over without a slide and without asking
// or telling the handlers.
void TXPOutbarGroup::Assign(const TXPOutbarGroup& Source) {
    FCaption = Source.FCaption;
    FExpanded = Source.FExpanded;
    FParentFont = Source.FParentFont;
    if (!Source.FParentFont) FFont = Source.FFont;
    FontChanged();
}

// Worked out from fonts and images, not from the row rectangles, because those are not kept up to
// date in a collapsed group.
int TXPOutbarGroup::ItemsHeight() const {
    const TImageList* images = FBar->FImages;
    int height = 0;
    for (const auto& item : FItems)
        height += XPOutbarRowHeight(FBar->TextHeight(item->FFont), images ? images->Height() : 0);
    return height;
}

void TXPOutbarGroup::Layout(int Left, int Top, int Width) {
    const int textHeight = FBar->TextHeight(FFont);
    const int height = XPOutbarHeaderHeight(textHeight);
    FHeaderRect = QRect(Left, Top, Width, height);
    // The 27 is 3 before the caption, 3 after it, 18 for the button and 3 behind it. A header 76
    // wide at x = 12 has its caption from 15, 49 wide, and its button from 67 to 84.
    FCaptionRect = QRect(Left + 3, Top + (height - textHeight) / 2, std::max(0, Width - 27), textHeight);
    const QRect button(FCaptionRect.left() + FCaptionRect.width() + 3, Top + (height - ButtonSize) / 2,
                       ButtonSize, ButtonSize);
    if (button.topLeft() != FButtonRect.topLeft()) FButtonFaceValid = false;
    FButtonRect = button;
    const int headerBottom = Top + height;
    // During a slide the panel's top belongs to Animate and has to survive the layout of each
    // frame.
    if (!FAnimating) FPanelRect = QRect(Left, headerBottom, Width, 0);
    // The rows keep their old rectangles here, which is harmless to HitTest since it looks at rows
    // only inside the panel, now of height 0.
    if (!FExpanded && !FAnimating) return;
    int y = FPanelRect.top();
    for (const auto& item : FItems) {
        item->Layout(Left + 9, y, Width - 12);
        y += item->FRowRect.height();
    }
    FPanelRect = QRect(Left, FPanelRect.top(), Width, y - FPanelRect.top());
}

void TXPOutbarGroup::SetExpanded(bool Value) {
    if (Value == FExpanded) return;
    // The group is asked before the bar, and its refusal ends the matter without asking the bar.
    if (Value ? !(DoExpanding() && FBar->DoGroupExpanding(this))
              : !(DoCollapsing() && FBar->DoGroupCollapsing(this)))
        return;
    // The slide runs to its end before FExpanded changes, so during it the arrow still shows the
    // old state, and Layout relies on FAnimating to place the rows of a group that is opening.
    FBar->Animate(this, Value);
    FExpanded = Value;
    FBar->Realign();
    FBar->update();
    if (Value) {
        DoExpand();
        FBar->DoGroupExpand(this);
    } else {
        DoCollapse();
        FBar->DoGroupCollapse(this);
    }
}

// The bar -------------------------------------------------------------------------------

TXPOutbar::TXPOutbar(QWidget* Parent)
    : TXPCustomControl(Parent)
    , FHighColors(std::make_unique<TXPOutbarHighColors>(this)) {
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    resize(100, 300);
}

TXPOutbar::~TXPOutbar() {
    // Destroying items can run outside code through their data objects; with the flag set, a
    // Realign from there returns at once. The groups are cleared here while the bar's other
    // members still exist.
    FDestroying = true;
    FGroups.clear();
}

TXPOutbarGroup* TXPOutbar::AddGroup(const QString& Caption) {
    FGroups.push_back(std::make_unique<TXPOutbarGroup>(this));
    FGroups.back()->FCaption = Caption;
    Realign();
    return FGroups.back().get();
}

void TXPOutbar::DeleteGroup(int Index) {
    if (Index < 0 || Index >= GroupCount()) return;
    CancelPress();
    FHover = {};
    FGroups.erase(FGroups.begin() + Index);
    // As in DeleteItem, this also keeps EndUpdate from visiting pending captions of the freed
    // group's items.
    Realign();
}

TXPOutbarGroup* TXPOutbar::Groups(int Index) const {
    return Index >= 0 && Index < GroupCount() ? FGroups[size_t(Index)].get() : nullptr;
}

void TXPOutbar::SetImages(TImageList* Value) {
    if (Value == FImages) return;
    // Otherwise the destruction of the old list would later reset FImages although it points to
    // the new one.
    if (FImages) FImages->disconnect(this);
    FImages = Value;
    // A freed list is forgotten; the bar lays out without it.
    if (Value)
        connect(Value, &QObject::destroyed, this, [this] {
            FImages = nullptr;
            Realign();
        });
    Realign();
}

void TXPOutbar::SetTransparent(bool Value) {
    FTransparent = Value;
    update();
}

void TXPOutbar::SetUseThemeAPI(bool Value) {
    // The system's explorer-bar theme is not available here; the bar paints itself.
    (void)Value;
    FUseThemeAPI = false;
}

bool TXPOutbar::DoGroupCollapsing(TXPOutbarGroup* Group) {
    bool allow = true;
    if (OnGroupCollapsing) OnGroupCollapsing(Group, allow);
    return allow;
}

bool TXPOutbar::DoGroupExpanding(TXPOutbarGroup* Group) {
    bool allow = true;
    if (OnGroupExpanding) OnGroupExpanding(Group, allow);
    return allow;
}

void TXPOutbar::Realign() {
    if (FDestroying) return;
    if (FUpdateCount > 0) {
        FRealignPending = true;
        return;
    }
    FRealignPending = false;
    FCaptionsPending.clear();
    // Width and image size are remembered so that RelayoutCaptions can tell whether the rows still
    // stand on the same ground.
    FLaidOutWidth = width();
    FLaidOutImages = FImages ? QSize(FImages->Width(), FImages->Height()) : QSize();
    int y = GroupTop;
    for (const auto& group : FGroups) {
        group->Layout(GroupLeft, y, width() - 2 * GroupLeft);
        // Measures from the header's top to the panel's bottom, so the groups below follow a
        // sliding panel. A collapsed group with a header 24 high at y = 8 puts the next one at 8 +
        // 24 + 16 = 48.
        y += group->FPanelRect.top() + group->FPanelRect.height() - group->FHeaderRect.top() + GroupGap;
    }
    // The rows may have moved under a resting mouse, and FHover holds pointers into the groups.
    FHover = HitTest(CursorPos());
    update();
}

void TXPOutbar::EndUpdate() {
    // Updates nest, and only the outermost end does the work; a surplus call is ignored. A pending
    // whole layout takes precedence, as it covers the captions too.
    if (FUpdateCount > 0 && --FUpdateCount == 0) {
        if (FRealignPending)
            Realign();
        else if (!FCaptionsPending.empty())
            RelayoutCaptions();
    }
}

void TXPOutbar::CaptionChanged(TXPOutbarItem* Item) {
    // With a whole layout already pending, Realign merely leaves it pending and the item need not
    // be listed.
    if (FUpdateCount == 0 || FRealignPending) {
        Realign();
        return;
    }
    if (std::find(FCaptionsPending.begin(), FCaptionsPending.end(), Item) == FCaptionsPending.end())
        FCaptionsPending.push_back(Item);
}

void TXPOutbar::RelayoutCaptions() {
    // A caption sets only its own row's caption width: laid out again where it is, the row
    // comes out as a whole layout would make it while the bar's width, the images and the
    // row's height are those of the last one. Anything else lays the whole bar out.
    const std::vector<TXPOutbarItem*> items = std::move(FCaptionsPending);
    // The loop below runs over its own list, as Realign empties FCaptionsPending.
    FCaptionsPending.clear();
    if (FDestroying) return;
    const QSize images = FImages ? QSize(FImages->Width(), FImages->Height()) : QSize();
    if (width() != FLaidOutWidth || images != FLaidOutImages) {
        Realign();
        return;
    }
    for (TXPOutbarItem* item : items) {
        // A collapsed group's rows are not laid out.
        if (!item->FGroup->FExpanded && !item->FGroup->FAnimating) continue;
        const QRect row = item->FRowRect;
        item->Layout(row.left(), row.top(), row.width());
        // A row of another height would shift everything beneath it, which only a whole layout can
        // put right.
        if (item->FRowRect != row) {
            Realign();
            return;
        }
    }
    FHover = HitTest(CursorPos());
    update();
}

void TXPOutbar::AppearanceChanged() {
    Realign();
}

// The reference holds only until the next call, which may clear the vector or make it grow;
// callers use it at once.
TXPOutbar::TMeasuredFont& TXPOutbar::Measured(const QFont& Font) {
    for (TMeasuredFont& measured : FMeasuredFonts)
        if (measured.Font == Font) return measured;
    // Bounded: fonts and captions come and go with the recent lists.
    constexpr size_t cMaxMeasuredFonts = 8;
    // The ninth font empties the cache, and the fonts still in use are measured again on demand.
    if (FMeasuredFonts.size() >= cMaxMeasuredFonts) FMeasuredFonts.clear();
    FMeasuredFonts.push_back(TMeasuredFont{Font, QFontMetrics(Font).height(), {}});
    return FMeasuredFonts.back();
}

int TXPOutbar::TextHeight(const QFont& Font) {
    return Measured(Font).Height;
}

int TXPOutbar::CaptionWidth(const QFont& Font, const QString& Caption) {
    constexpr qsizetype cMaxCaptionWidths = 1024;
    QHash<QString, int>& widths = Measured(Font).Widths;
    if (const auto found = widths.constFind(Caption); found != widths.cend()) return *found;
    if (widths.size() >= cMaxCaptionWidths) widths.clear();
    const int width = QFontMetrics(Font).horizontalAdvance(Caption);
    widths.insert(Caption, width);
    return width;
}

QPoint TXPOutbar::CursorPos() const {
    return mapFromGlobal(QCursor::pos());
}

TXPOutbarHit TXPOutbar::HitTest(const QPoint& P) const {
    TXPOutbarHit hit;
    // While another widget has grabbed the mouse, nothing in the bar counts as hit.
    if (QWidget* grabber = QWidget::mouseGrabber(); grabber && grabber != this) return hit;
    if (!rect().contains(P)) return hit;
    if (P.x() < EdgeWidth) hit.Flags |= ohLeftEdge;
    if (P.y() < EdgeWidth) hit.Flags |= ohTopEdge;
    if (P.x() >= width() - EdgeWidth) hit.Flags |= ohRightEdge;
    if (P.y() >= height() - EdgeWidth) hit.Flags |= ohBottomEdge;
    // The 3-pixel border hides the groups: in a bar 100 wide, x from 0 to 2 and from 97 to 99
    // report only edge flags.
    if (hit.Flags) return hit;
    for (const auto& group : FGroups) {
        const bool inHeader = group->FHeaderRect.contains(P);
        if (!inHeader && !group->FPanelRect.contains(P)) continue;
        hit.Group = group.get();
        hit.Flags |= ohGroup;
        // Any point of the header makes it hot, the caption and button flags merely refine this.
        if (inHeader) hit.HotHeader = group.get();
        if (group->FCaptionRect.contains(P)) {
            hit.Flags |= ohCaption;
        } else if (group->FButtonRect.contains(P)) {
            hit.Flags |= ohButton;
        } else if (group->FPanelRect.contains(P)) {
            for (const auto& item : group->FItems) {
                if (!item->FRowRect.contains(P)) continue;
                // Item is set for the whole row, HotItem only over the image, the caption or the
                // gap between them. Clicks and hover effects go by HotItem, so the blank end of a
                // row does nothing.
                hit.Item = item.get();
                hit.Flags |= ohItemRow;
                const QRect image = item->FImageRect;
                const QRect caption = item->FCaptionRect;
                // The gap between image and caption, at the height of the higher one.
                const QRect& upper = image.top() < caption.top() ? caption : image;
                // An image 16 wide at x = 21 and a caption at x = 40 leave a gap from 37 to 39.
                // Without images the gap comes out invalid and is skipped.
                const QRect gap(QPoint(image.left() + image.width(), upper.top()),
                                QPoint(caption.left() - 1, upper.bottom()));
                if (image.contains(P)) {
                    hit.Flags |= ohImage;
                    hit.HotItem = item.get();
                } else if (caption.contains(P)) {
                    hit.Flags |= ohCaption;
                    hit.HotItem = item.get();
                } else if (gap.isValid() && gap.contains(P)) {
                    hit.HotItem = item.get();
                }
                break;
            }
        }
        break;
    }
    return hit;
}

void TXPOutbar::RefreshHover(const QPoint& Point) {
    const TXPOutbarHit hit = HitTest(Point);
    // The hover stays as it was while the group under the mouse is sliding.
    if (hit.Group && hit.Group->FAnimating) return;
    // Repaints only when the hit differs, since this runs on every mouse move.
    if (!(hit == FHover)) update();
    FHover = hit;
    UpdateCursor();
}

void TXPOutbar::UpdateCursor() {
    if (!Designing && !FPressed && (FHover.HotItem || FHover.HotHeader))
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void TXPOutbar::CancelPress() {
    FPressed = false;
    FPressedHit = {};
}

void TXPOutbar::mousePressEvent(QMouseEvent* Event) {
    TXPCustomControl::mousePressEvent(Event);
    if (Event->button() != Qt::LeftButton) return;
    FPressedHit = HitTest(Event->position().toPoint());
    FPressed = true;
}

void TXPOutbar::mouseReleaseEvent(QMouseEvent* Event) {
    TXPCustomControl::mouseReleaseEvent(Event);
    if (Event->button() != Qt::LeftButton) return;
    if (FPressed) {
        const TXPOutbarHit hit = HitTest(Event->position().toPoint());
        // Copied because CancelPress resets FPressedHit; the press ends before any handler runs,
        // so a handler finds none in progress.
        const TXPOutbarHit pressed = FPressedHit;
        CancelPress();
        if (hit.HotHeader && hit.HotHeader == pressed.HotHeader) {
            hit.HotHeader->SetExpanded(!hit.HotHeader->FExpanded);
        } else if (hit.HotItem && hit.HotItem == pressed.HotItem) {
            TXPOutbarItem* item = hit.HotItem;
            TXPOutbarGroup* group = item->FGroup;
            // The order is fixed: the item's own handler, then the group's, then the bar's.
            item->DoClick();
            group->DoItemClick(item);
            DoItemClick(item);
        }
    }
    CancelPress();
    RefreshHover(Event->position().toPoint());
}

void TXPOutbar::mouseDoubleClickEvent(QMouseEvent* Event) {
    if (OnDblClick) OnDblClick();
    // The press that follows a double click is an empty one.
    FPressedHit = HitTest(QPoint(0, 0));
    FPressed = Event->button() == Qt::LeftButton;
}

void TXPOutbar::mouseMoveEvent(QMouseEvent* Event) {
    TXPCustomControl::mouseMoveEvent(Event);
    RefreshHover(Event->position().toPoint());
}

void TXPOutbar::enterEvent(QEnterEvent* Event) {
    TXPCustomControl::enterEvent(Event);
    RefreshHover(Event->position().toPoint());
}

void TXPOutbar::leaveEvent(QEvent* Event) {
    TXPCustomControl::leaveEvent(Event);
    // A point outside the bar gives an empty hit, which clears hover and cursor.
    RefreshHover(QPoint(-1, -1));
}

void TXPOutbar::resizeEvent(QResizeEvent* Event) {
    TXPCustomControl::resizeEvent(Event);
    // The header's gradient stretches with the width, so the colours under a button change.
    for (const auto& group : FGroups)
        group->FButtonFaceValid = false;
    Realign();
}

void TXPOutbar::changeEvent(QEvent* Event) {
    TXPCustomControl::changeEvent(Event);
    if (Event->type() != QEvent::FontChange) return;
    // A font of the same description may measure differently once the application's
    // fonts change.
    FMeasuredFonts.clear();
    for (const auto& group : FGroups)
        if (group->FParentFont) {
            group->FFont = font();
            group->FontChanged();
        }
    // Needed when no group follows the bar's font: the measured sizes are gone and the rows must
    // still be laid out again.
    Realign();
}

// Sliding -------------------------------------------------------------------------------

void TXPOutbar::Animate(TXPOutbarGroup* Group, bool Expanding) {
    if (Designing || FScrollCount == 0 || FScrollTime == 0 || !isVisible()) return;
    const int full = Group->ItemsHeight();
    // Opening moves the panel down by the height of all rows, closing moves it up by its present
    // height.
    const int distance = Expanding ? full : -Group->FPanelRect.height();
    // An opening panel starts wholly above the header's bottom edge, and PaintPanel clips whatever
    // lies above that edge.
    if (Expanding) Group->FPanelRect.moveBottom(Group->FPanelRect.bottom() - distance);
    Group->FAnimating = true;
    double x = distance;
    int moved = 0;
    for (int i = 1; i < FScrollCount; ++i) {
        x += double(distance) / FScrollCount;
        // x keeps the exact position, so fractions carry over to later steps. A distance of 66
        // with FScrollCount 4 moves 16, 17 and 16; the remaining 17 come with the final Realign.
        const int step = int(std::trunc(x - (distance + moved)));
        moved += step;
        Group->FPanelRect.translate(0, step);
        AnimationFrame(Group);
    }
    Group->FAnimating = false;
    Realign();
}

void TXPOutbar::AnimationFrame(TXPOutbarGroup* Group) {
    (void)Group;
    Realign();
    // repaint() draws at once; update() would only queue a paint, and the frames would merge
    // because the loop does not return to the event loop.
    repaint();
}

// Painting ------------------------------------------------------------------------------

void TXPOutbar::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    if (!FTransparent || Designing)
        GradientFillRect(canvas, XPTRect(rect()), FHighColors->BeginColor(), FHighColors->EndColor(), false);
    for (const auto& group : FGroups)
        PaintGroup(canvas, *group);
}

void TXPOutbar::PaintGroup(QPainter& Canvas, TXPOutbarGroup& Group) {
    const TXPOutGroupColors& colors = *Group.FHighColors;
    const QRect header = Group.FHeaderRect;
    const bool hot = FHover.HotHeader == &Group;
    // Two short rows above the gradient round the header's top corners.
    GradientFillRect(Canvas, XPTRect(header.adjusted(0, 2, 0, 0)), colors.BeginColor(), colors.EndColor(),
                     true);
    GradientFillRect(Canvas, XPTRect(QRect(header.left() + 1, header.top() + 1, header.width() - 2, 1)),
                     colors.BeginColor(), colors.EndColor(), true);
    GradientFillRect(Canvas, XPTRect(QRect(header.left() + 2, header.top(), header.width() - 4, 1)),
                     colors.BeginColor(), colors.EndColor(), true);
    DrawSmoothText(Canvas, XPTRect(Group.FCaptionRect), Group.FCaption, Group.FFont,
                   hot ? colors.HotColor() : colors.FontColor(), taLeftJustify, tlCenter,
                   stNoPrefix | (SmoothDraw() ? stSmooth : 0), epEndEllipsis);
    PaintButton(Canvas, Group, hot);
    PaintPanel(Canvas, Group);
}

void TXPOutbar::RenderButtonFace(TXPOutbarGroup& Group) {
    const TXPOutGroupColors& colors = *Group.FHighColors;
    const QRect header = Group.FHeaderRect;
    // The header's gradient under the button, one pixel larger all round for the smoothing.
    QImage strip(header.width(), 1, QImage::Format_RGB32);
    {
        QPainter p(&strip);
        GradientFillRect(p, TRect{0, 0, header.width(), 1}, colors.BeginColor(), colors.EndColor(), true);
    }
    QImage scratch(20, 20, QImage::Format_RGB32);
    // The left edge of the scratch image, counted from the header's: a button at 67 in a header at
    // 12 gives 54. The clamp below keeps a very narrow header from being read outside the strip.
    const int originX = Group.FButtonRect.left() - 1 - header.left();
    for (int x = 0; x < 20; ++x) {
        const QRgb c = strip.pixel(std::clamp(originX + x, 0, header.width() - 1), 0);
        for (int y = 0; y < 20; ++y)
            scratch.setPixel(x, y, c);
    }
    {
        QPainter p(&scratch);
        const auto ellipse = [&p](int x1, int y1, int x2, int y2, TColor pen, const QBrush& brush) {
            p.setPen(XPQColor(pen));
            p.setBrush(brush);
            // One is taken off because the pen adds a pixel; x2 and y2 are exclusive.
            p.drawEllipse(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
        };
        // The order matters, as each ellipse covers part of the one before: frame colour, then
        // face, then the outline.
        ellipse(3, 2, 18, 18, colors.ButtonFrameColor(), XPQColor(colors.ButtonFrameColor()));
        ellipse(2, 1, 18, 18, colors.ButtonColor(), XPQColor(colors.ButtonColor()));
        ellipse(1, 1, 18, 18, colors.ButtonFrameColor(), Qt::NoBrush);
    }
    QImage face(ButtonSize, ButtonSize, QImage::Format_RGB32);
    // The pixel itself and its four neighbours, shifted by one because of the scratch image's
    // border. For x = 17 the farthest column read is 19, its last, which is why it measures 20.
    static constexpr QPoint taps[] = {{1, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 2}};
    for (int y = 0; y < ButtonSize; ++y)
        for (int x = 0; x < ButtonSize; ++x) {
            int r = 0, g = 0, b = 0;
            for (const QPoint& t : taps) {
                const QRgb c = scratch.pixel(x + t.x(), y + t.y());
                r += qRed(c);
                g += qGreen(c);
                b += qBlue(c);
            }
            face.setPixel(x, y, qRgb(r / 5, g / 5, b / 5));
        }
    Group.FButtonFace = face;
    Group.FButtonFaceValid = true;
}

void TXPOutbar::PaintButton(QPainter& Canvas, TXPOutbarGroup& Group, bool Hot) {
    // Rendered only when first needed after a change; Store, Layout and resizeEvent clear the
    // flag.
    if (!Group.FButtonFaceValid) RenderButtonFace(Group);
    const QRect button = Group.FButtonRect;
    Canvas.drawImage(button.topLeft(), Group.FButtonFace);
    const TXPOutGroupColors& colors = *Group.FHighColors;
    Canvas.setPen(XPQColor(Hot ? colors.ArrowHotColor() : colors.ArrowColor()));
    DrawChevron(Canvas, button.left() + 5, button.top() + 4, Group.FExpanded);
    DrawChevron(Canvas, button.left() + 5, button.top() + 8, Group.FExpanded);
}

void TXPOutbar::PaintPanel(QPainter& Canvas, TXPOutbarGroup& Group) {
    const int headerBottom = Group.FHeaderRect.top() + Group.FHeaderRect.height();
    const int panelBottom = Group.FPanelRect.top() + Group.FPanelRect.height();
    if (panelBottom <= headerBottom) return;
    // Only the part below the header shows. With the panel's top 50 above that edge and a height
    // of 66, 16 rows of pixels are visible.
    const QRect visible(Group.FPanelRect.left(), headerBottom, Group.FPanelRect.width(),
                        panelBottom - headerBottom);
    const bool fading = Group.FAnimating && UseFading;
    QImage layer;
    QPainter layerPainter;
    QPainter* canvas = &Canvas;
    if (fading) {
        // As large as the bar, so the items are drawn at their usual coordinates.
        layer = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        layerPainter.begin(&layer);
        canvas = &layerPainter;
    }
    canvas->save();
    canvas->setClipRect(visible);
    const TXPOutGroupColors& colors = *Group.FHighColors;
    canvas->fillRect(visible, XPQColor(colors.Color()));
    for (const auto& item : Group.FItems) {
        // An index outside the list draws no image, though the row keeps the space for one.
        if (FImages && item->FImageIndex >= 0 && item->FImageIndex < FImages->Count())
            FImages->Draw(*canvas, item->FImageRect.left(), item->FImageRect.top(), item->FImageIndex);
        const bool hot = FHover.HotItem == item.get();
        QFont font = item->FFont;
        if (hot) font.setUnderline(true);
        DrawSmoothText(*canvas, XPTRect(item->FCaptionRect), item->FCaption, font,
                       hot ? colors.HotColor() : clWindowText, taLeftJustify, tlCenter,
                       stNoPrefix | (SmoothDraw() ? stSmooth : 0), epEndEllipsis);
    }
    canvas->restore();
    if (fading) {
        // The layer's painter has to finish before the image is drawn.
        layerPainter.end();
        // The panel grows more opaque as it opens.
        const int full = std::max(1, Group.ItemsHeight());
        Canvas.save();
        // The share of the panel that is visible: 16 of 66 pixels give an opacity of about 0.24.
        // The max(1, ...) above avoids a division by zero for a group without items.
        Canvas.setOpacity(std::clamp(double(panelBottom - headerBottom) / full, 0.0, 1.0));
        Canvas.drawImage(0, 0, layer);
        Canvas.restore();
    }
}
