/*
 * Splits one widget into side-by-side strips, one per caption, and turns mouse positions into
 * strip indexes. Painting and hit testing both go through GetButtonRect, which depends on the two
 * width fields that UpdateButtonWidths refreshes after a caption change or a resize. The mouse
 * handlers store only a hot and a pressed index, with -1 for none; their setters schedule a
 * repaint, and paintEvent turns the indexes back into a look through GetButtonState.
 */
#include "rtl/controls/buttons/XPButtonSet.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

#include "rtl/controls/base/SmoothText.h"
#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/base/XPGraphics.h"
#include "rtl/controls/base/XPPaintHelpers.h"
#include "rtl/controls/base/XPThemeImages.h"

TXPMultiButton::TXPMultiButton(QWidget* Parent)
    : TXPCustomControl(Parent) {
    setMouseTracking(true);
    // The widths must be recomputed before the repaint, since both depend on the number of
    // captions.
    FCaptions.OnChange = [this] {
        UpdateButtonWidths();
        update();
    };
    resize(75, 25);
}

void TXPMultiButton::SetMultilineCaption(bool Value) {
    if (Value == FMultilineCaption) return;
    FMultilineCaption = Value;
    update();
}

// With width 100 and 3 captions this gives FButtonWidth 33 and FRemainder 1, so the buttons are
// 34, 33 and 33 wide. No captions give 0 for both instead of a division by zero.
void TXPMultiButton::UpdateButtonWidths() {
    const int count = FCaptions.Count();
    FButtonWidth = count ? width() / count : 0;
    FRemainder = count ? width() - count * FButtonWidth : 0;
}

QRect TXPMultiButton::GetButtonRect(int Index) const {
    if (Index < FRemainder) return {Index * (FButtonWidth + 1), 0, FButtonWidth + 1, height()};
    // Continuing with width 100 and 3 captions, index 2 starts at 1 * 34 + 1 * 33 = 67 and ends at
    // pixel 99, so no gap is left at the right.
    return {FRemainder * (FButtonWidth + 1) + (Index - FRemainder) * FButtonWidth, 0, FButtonWidth, height()};
}

int TXPMultiButton::ButtonAt(const QPoint& Point) const {
    for (int i = 0; i < FCaptions.Count(); ++i)
        if (GetButtonRect(i).contains(Point)) return i;
    return -1;
}

// The order of the tests sets the priority: disabled hides pressed, and pressed hides hot.
int TXPMultiButton::GetButtonState(int Index) const {
    if (!isEnabled()) return 5;
    if (Index == FPressedIndex) return 4;
    if (Index == FHotIndex) return 3;
    return 2;
}

void TXPMultiButton::SetPressedIndex(int Value) {
    if (Value == FPressedIndex) return;
    FPressedIndex = Value;
    update();
}

void TXPMultiButton::SetHotIndex(int Value) {
    if (Value == FHotIndex) return;
    FHotIndex = Value;
    update();
}

void TXPMultiButton::resizeEvent(QResizeEvent* Event) {
    TXPCustomControl::resizeEvent(Event);
    UpdateButtonWidths();
}

void TXPMultiButton::mousePressEvent(QMouseEvent* Event) {
    if (Event->button() != Qt::LeftButton) return;
    FTracking = true;
    SetPressedIndex(ButtonAt(Event->position().toPoint()));
}

void TXPMultiButton::mouseMoveEvent(QMouseEvent* Event) {
    SetHotIndex(ButtonAt(Event->position().toPoint()));
    // While the button is held the pressed look follows the pointer, and disappears when the
    // pointer is over no button.
    if (FTracking) SetPressedIndex(FHotIndex);
}

// The index comes from the release point, so pressing one button and letting go over another
// reports the second. FTracking is copied first because it is cleared before the test.
void TXPMultiButton::mouseReleaseEvent(QMouseEvent* Event) {
    const bool tracking = FTracking;
    FTracking = false;
    SetPressedIndex(-1);
    const int index = ButtonAt(Event->position().toPoint());
    if (tracking && index >= 0 && index < FCaptions.Count() && OnButtonClick) OnButtonClick(index);
}

void TXPMultiButton::mouseDoubleClickEvent(QMouseEvent* Event) {
    // A double click counts as two clicks.
    mouseReleaseEvent(Event);
    // The first release has already cleared FTracking, so the call above reports nothing; this
    // press sets it again and the second release reports the second click.
    mousePressEvent(Event);
}

void TXPMultiButton::leaveEvent(QEvent* Event) {
    TXPCustomControl::leaveEvent(Event);
    SetHotIndex(-1);
}

void TXPMultiButton::changeEvent(QEvent* Event) {
    TXPCustomControl::changeEvent(Event);
    if (Event->type() == QEvent::EnabledChange) update();
}

void TXPMultiButton::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    const TXPVisualStyle look = GetCurrentVisualStyle();
    const TColor textColor =
        isEnabled() ? QColorToColor(palette().color(QPalette::ButtonText)) : XPColors.GrayTextColor;
    const int count = FCaptions.Count();
    for (int i = 0; i < count; ++i) {
        const QRect r = GetButtonRect(i);
        const int s = GetButtonState(i);
        canvas.save();
        canvas.setClipRect(r);
        if (look == vsXP) {
            // Each pass draws the whole bar in one state and the clip keeps only this button's
            // part, so the frame's ends appear only at the outer buttons. State 3 takes source
            // rows 23 to 46.
            StretchDrawNineGrid(canvas, XPTRect(rect()), ::Rect(8, 8, 11, 14),
                                ::Rect(0, 23 * (s - 2), 20, 23 * (s - 1)), GetPushButtonAlphaImage(), true);
        } else {
            // Neighbouring frames overlap by 2 pixels so they join into one button.
            QStyleOptionButton option;
            option.initFrom(this);
            option.rect = r.adjusted(i > 0 ? -2 : 0, 0, i < count - 1 ? 2 : 0, 0);
            // initFrom copies the focus and hover of the whole widget; they are cleared so that
            // only the button with state 3 looks hot.
            option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
            if (s == 4)
                option.state |= QStyle::State_Sunken;
            else
                option.state |= QStyle::State_Raised;
            if (s == 3) option.state |= QStyle::State_MouseOver;
            QStyle* style = look == vsClassic ? ClassicLookStyle() : this->style();
            style->drawControl(QStyle::CE_PushButtonBevel, &option, &canvas, this);
        }
        canvas.setPen(XPQColor(clBtnHighlight));
        if (i > 0) canvas.drawLine(r.left(), r.top() + 3, r.left(), r.bottom() - 3);
        canvas.setPen(XPQColor(clBtnShadow));
        if (i < count - 1) canvas.drawLine(r.right(), r.top() + 3, r.right(), r.bottom() - 3);
        const QRect text = look == vsClassic && s == 4 ? r.translated(1, 1) : r;
        const int flags = (isEnabled() ? 0 : stSunken) | (FMultilineCaption ? stWordWrap : 0) |
                          (SmoothDraw() ? stSmooth : 0);
        DrawSmoothText(canvas, XPTRect(text), FCaptions[i], font(), textColor, taCenter, tlCenter, flags,
                       epNone);
        canvas.restore();
    }
}
