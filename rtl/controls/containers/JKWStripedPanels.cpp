/*
 * Lays out link items in columns on striped panels and passes clicks on them to a navigation
 * handler. Clicks on caption and glyph alike wait for a zero timer, find the holder through the
 * widget parents and end in NavigateTo, which offers the target to one receiver after another. A
 * change of caption, column, picture or font ends in ArrangeItems, which places the widgets
 * afresh. FArranging keeps that layout from running inside itself and switches it off during
 * destruction.
 */
#include "rtl/controls/containers/JKWStripedPanels.h"

#include <algorithm>
#include <map>

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "rtl/controls/widgets/XPLabels.h"

std::function<void(TJKWStripedPanelsHolder* Holder, const QString& Target)> NavigateHook;
std::function<void(QWidget* Container, const QString& Target)> ItemEnterHook;
std::function<void(QWidget* Container)> ItemLeaveHook;

namespace {

// The glyph beside a link's caption: pointing at it and clicking it is clicking the link (it
// shows the hand only while it has a picture).
class TTargetGlyph : public QLabel {
public:
    explicit TTargetGlyph(QWidget* Parent)
        : QLabel(Parent) {}
    std::function<void()> OnClick;

protected:
    // The release point must lie inside the glyph, so dragging off before letting go cancels the
    // click. With this as the timer's context, Qt drops the queued call if the glyph is deleted
    // first.
    void mouseReleaseEvent(QMouseEvent* Event) override {
        QLabel::mouseReleaseEvent(Event);
        // After the click's events: the page the link goes to may replace the one holding this.
        if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()) && OnClick)
            QTimer::singleShot(0, this, [this] { OnClick(); });
    }
};

// A 16 x 16 picture on the transparent key colour: a round badge with an arrow or an "i".
QImage MakeBadge(const QColor& Fill, bool Arrow) {
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(qRgb(255, 0, 255));
    QPainter p(&image);
    p.setPen(Fill.darker(130));
    p.setBrush(Fill);
    // The ellipse starts one pixel in, so the corners keep the key colour; SetGlyph reads the
    // bottom-left one, (0, 15), to learn what to make transparent.
    p.drawEllipse(1, 1, 13, 13);
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::FlatCap));
    if (Arrow) {
        p.drawLine(4, 8, 10, 8);
        p.drawLine(8, 5, 11, 8);
        p.drawLine(8, 11, 11, 8);
    } else {
        p.drawPoint(8, 4);
        p.drawLine(8, 7, 8, 12);
    }
    return image;
}

} // namespace

const QImage& GoGlyph() {
    static const QImage glyph = MakeBadge(QColor(0x2E, 0x9B, 0x3A), true);
    return glyph;
}

const QImage& InfoGlyph() {
    static const QImage glyph = MakeBadge(QColor(0x31, 0x6A, 0xC5), false);
    return glyph;
}

// --- items ---------------------------------------------------------------------------------

TJKWTargetItem::TJKWTargetItem(TJKWContainerPanel* Container)
    : FContainer(Container)
    , FLabel(new TXPLabel(Container))
    , FImage(new TTargetGlyph(Container))
    , FBevel(new QFrame(Container)) {
    FLabel->EllipsisPosition = epPathEllipsis;
    FLabel->setCursor(Qt::PointingHandCursor);
    FLabel->HotTrack.TrackFontColor = true;
    FLabel->HotTrack.HotFontColor = 0x00FF0000; // blue
    FLabel->HotTrack.TrackFontStyle = true;
    // After the click's events, as the glyph's: the page the link goes to may replace the one
    // holding the caption.
    FLabel->OnClick = [this] {
        // The label is the timer's context and is deleted by the item's destructor, so a queued
        // click cannot run on a freed item. Target is read when the timer fires, not when the
        // button goes up.
        QTimer::singleShot(0, FLabel, [this] {
            if (TJKWStripedPanelsHolder* holder = FContainer->OwnerHolder()) holder->NavigateTo(Target);
        });
    };
    static_cast<TTargetGlyph*>(FImage)->OnClick = [this] {
        if (TJKWStripedPanelsHolder* holder = FContainer->OwnerHolder()) holder->NavigateTo(Target);
    };
    FLabel->OnMouseEnter = [this] {
        if (ItemEnterHook) ItemEnterHook(FContainer, Target);
    };
    FLabel->OnMouseLeave = [this] {
        if (TJKWStripedPanelsHolder* holder = FContainer->OwnerHolder())
            FLabel->setFont(holder->LabelsFont());
        if (ItemLeaveHook) ItemLeaveHook(FContainer);
    };
    // Qt gives a new child widget a default size, and ArrangeItems would count that as picture
    // width and push the caption right.
    FImage->resize(0, 0); // no picture yet
    FBevel->setFrameShape(QFrame::HLine);
    FBevel->setFrameShadow(QFrame::Sunken);
    if (TJKWStripedPanelsHolder* holder = Container->OwnerHolder()) FLabel->setFont(holder->LabelsFont());
}

TJKWTargetItem::~TJKWTargetItem() {
    delete FLabel;
    delete FImage;
    delete FBevel;
}

void TJKWTargetItem::SetCaption(const QString& Value) {
    if (Value == FCaption) return;
    FCaption = Value;
    FLabel->SetCaption(Value);
    FImage->setAccessibleName(Value);
    FContainer->ArrangeItems();
}

void TJKWTargetItem::SetColumnIndex(int Value) {
    if (Value == FColumnIndex) return;
    FColumnIndex = Value;
    FContainer->ArrangeItems();
}

void TJKWTargetItem::SetGlyphKind(TTargetGlyphKind Value) {
    if (Value == FGlyphKind) return;
    FGlyphKind = Value;
    if (Value == tgkGo)
        SetGlyph(GoGlyph());
    else if (Value == tgkInfo)
        SetGlyph(InfoGlyph());
}

void TJKWTargetItem::SetGlyph(const QImage& Value) {
    FGlyph = Value;
    if (Value.isNull()) {
        FImage->setPixmap(QPixmap());
        FImage->resize(0, 0);
        FImage->unsetCursor();
    } else {
        // The bottom-left pixel's colour is transparent.
        QImage face = Value.convertToFormat(QImage::Format_ARGB32);
        // The mask drops alpha, so only the colour decides. For GoGlyph the key is 0xFF00FF, and
        // every pixel of that colour turns fully transparent, inside the picture as well as around
        // it.
        const QRgb key = face.pixel(0, face.height() - 1) & 0xFFFFFF;
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < face.width(); ++x)
                if ((face.pixel(x, y) & 0xFFFFFF) == key) face.setPixel(x, y, 0);
        FImage->setPixmap(QPixmap::fromImage(face));
        FImage->resize(face.size());
        FImage->setCursor(Qt::PointingHandCursor);
    }
    FContainer->ArrangeItems();
}

// --- container -----------------------------------------------------------------------------

TJKWContainerPanel::TJKWContainerPanel(QWidget* Parent)
    : QWidget(Parent) {}

// The items are freed before QWidget's destructor gets to the child widgets they own. FArranging
// makes a layout request during that time return at once.
TJKWContainerPanel::~TJKWContainerPanel() {
    FArranging = true;
    FItems.clear();
}

// Looked up on each use, so moving the panel to another holder needs no update here. Callers must
// expect nullptr for a container outside a holder.
TJKWStripedPanelsHolder* TJKWContainerPanel::OwnerHolder() const {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* holder = dynamic_cast<TJKWStripedPanelsHolder*>(w)) return holder;
    return nullptr;
}

TJKWTargetItem* TJKWContainerPanel::Add() {
    // std::make_unique cannot reach the private constructor, which is open to this class as a
    // friend. The returned pointer survives growth of the vector.
    FItems.push_back(std::unique_ptr<TJKWTargetItem>(new TJKWTargetItem(this)));
    TJKWTargetItem* item = FItems.back().get();
    item->FLabel->show();
    item->FImage->show();
    ArrangeItems();
    return item;
}

void TJKWContainerPanel::Delete(int Index) {
    if (Index < 0 || Index >= Count()) return;
    FItems.erase(FItems.begin() + Index);
    ArrangeItems();
}

void TJKWContainerPanel::ApplyLabelsFont(const QFont& Font) {
    for (const auto& item : FItems)
        item->FLabel->setFont(Font);
    ArrangeItems();
}

void TJKWContainerPanel::ArrangeItems() {
    if (FArranging || FItems.empty()) return;
    FArranging = true;
    const bool tall = std::any_of(FItems.begin(), FItems.end(),
                                  [](const auto& item) { return item->FGlyph.height() > 20; });
    const int rowHeight = tall ? 70 : 30;
    // An earlier pass may have shortened a caption, so each starts again from its full measured
    // size.
    for (const auto& item : FItems)
        item->FLabel->resize(item->FLabel->MeasureSize());
    // Columns by ColumnIndex, items in their order within a column.
    std::map<int, std::vector<TJKWTargetItem*>> columns;
    // The map sorts by key and holds just the indexes in use: items in columns 0, 2 and 5 make
    // three adjacent columns.
    for (const auto& item : FItems)
        columns[item->FColumnIndex].push_back(item.get());
    std::map<int, int> widths;
    int total = -8;
    for (const auto& [key, items] : columns) {
        int w = 0;
        for (TJKWTargetItem* item : items)
            w = std::max(w, item->FLabel->width() + (item->FGlyph.isNull() ? 0 : item->FImage->width() + 8));
        widths[key] = w;
        total += w;
    }
    // Spare width is shared equally. At width 300 with columns of 124 and 84, total is -8 + 208 =
    // 200, each column gains (300 - 200 - 8) / 2 = 46, and 170 + 130 fill the panel. The cast
    // keeps the division signed, as the spare goes negative when total is within 8 of the width.
    if (total < width())
        for (auto& [key, w] : widths)
            w += (width() - total - 8) / int(columns.size());
    int x = 4;
    for (const auto& [key, items] : columns) {
        int y = 4;
        for (TJKWTargetItem* item : items) {
            QLabel* image = item->FImage;
            TXPLabel* label = item->FLabel;
            image->move(x, y);
            // Centres the caption on a picture of 16 pixels or more: at y 4, a height of 16 and a
            // label of 13 give 4 + 8 - 6 = 6.
            const int labelTop = image->height() < 16 ? y : y + image->height() / 2 - label->height() / 2;
            label->move(x + image->width() + 8, labelTop);
            // A caption wider than the panel is shortened by its path ellipsis.
            label->resize(std::max(0, std::min(label->width(), width() - label->x() - 4)), label->height());
            const bool separator = item->FCaption == QLatin1String("-");
            // The hidden "-" label is still placed, because the line takes its position from it.
            item->FBevel->setGeometry(label->x(), label->y() + label->height() / 2 - 1, widths[key] - 8, 3);
            item->FBevel->setVisible(separator);
            label->setVisible(!separator);
            image->setVisible(!separator);
            y += rowHeight;
        }
        x += widths[key];
    }
    FArranging = false;
}

void TJKWContainerPanel::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    ArrangeItems();
}

// --- panel and holder ----------------------------------------------------------------------

TJKWContainedStripedPanel::TJKWContainedStripedPanel(QWidget* Parent)
    : TXPContainedStripedPanel(nullptr)
    , FLinks(new TJKWContainerPanel(Container())) {
    FLinks->setGeometry(Container()->contentsRect());
    // Comes last: a resize set off by joining the parent reaches resizeEvent, which uses FLinks.
    if (Parent) SetContainer(Parent);
}

void TJKWContainedStripedPanel::resizeEvent(QResizeEvent* Event) {
    TXPContainedStripedPanel::resizeEvent(Event);
    FLinks->setGeometry(Container()->contentsRect());
}

TJKWStripedPanelsHolder::TJKWStripedPanelsHolder(QWidget* Parent)
    : TXPStripedPanelsHolder(Parent)
    , FLabelsFont(QStringLiteral("Tahoma")) {
    SetSmoothDraw(true);
}

TXPContainedStripedPanel* TJKWStripedPanelsHolder::AddPanel() {
    // AddLinkPanel casts the result statically, so an override must also return a
    // TJKWContainedStripedPanel.
    return new TJKWContainedStripedPanel(this); // a child of the holder
}

void TJKWStripedPanelsHolder::SetLabelsFont(const QFont& Value) {
    // Kept as well as applied, since items added later take their font from here. The loop ends at
    // the first null panel.
    FLabelsFont = Value;
    for (int i = 0; auto* panel = Panels(i); ++i)
        if (auto* links = dynamic_cast<TJKWContainedStripedPanel*>(panel))
            links->Links()->ApplyLabelsFont(Value);
}

void TJKWStripedPanelsHolder::NavigateTo(const QString& Target) {
    // With OnNavigate set, nobody else is asked. Otherwise an ancestor that returns false passes
    // the target on outward, and with NavigateHook empty an unclaimed target is dropped.
    if (OnNavigate) return OnNavigate(this, Target);
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* target = dynamic_cast<IJKWNavigationTarget*>(w); target && target->AcceptNavigation(Target))
            return;
    if (NavigateHook) NavigateHook(this, Target);
}
