/*
 * Paints the buttons, check boxes and radio buttons in the look that GetCurrentVisualStyle()
 * reports, and turns Qt's input into their click handling. For push buttons, mouse, Space, Enter
 * and Escape all end in Qt's clicked signal, which runs the virtual Click(). Painting goes from
 * paintEvent to a face routine, which shrinks the rectangle by its borders and hands the rest to
 * the virtual ReDrawInside, where the glyph button adds its picture. Check boxes and radio buttons
 * share one template for painting and differ in their tiles and value index. Radio buttons keep
 * their groups exclusive themselves, through SetChecked and UncheckSiblings.
 */
#include "rtl/controls/buttons/WinXPButtons.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>

#include "rtl/controls/base/AlphaImage.h"
#include "rtl/controls/base/SmoothText.h"
#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/base/XPGraphics.h"
#include "rtl/controls/base/XPThemeImages.h"

namespace {

// Qt reports the main key as Key_Return and the one on the keypad as Key_Enter; both count.
bool IsEnterKey(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

void DrawFocus(QPainter& canvas, QWidget* widget, const QRect& r) {
    QStyleOptionFocusRect option;
    option.initFrom(widget);
    option.rect = r;
    ClassicLookStyle()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &canvas, widget);
}

struct TKindInfo {
    const char* Caption;
    int ModalResult;
    const char* Resource; // the glyph: a normal and a greyed cell
};
// Indexed directly by TBitBtnKind, so the rows must stay in the order of that enum: bkYes is 4 and
// picks the row "&Yes".
const TKindInfo kKinds[] = {
    {"", mrNone, ""},
    {"OK", mrOk, "BBOK"},
    {"Cancel", mrCancel, "BBCANCEL"},
    {"&Help", mrNone, "BBHELP"},
    {"&Yes", mrYes, "BBYES"},
    {"&No", mrNo, "BBNO"},
    {"&Close", mrNone, "BBCLOSE"},
    {"Abort", mrAbort, "BBABORT"},
    {"&Retry", mrRetry, "BBRETRY"},
    {"&Ignore", mrIgnore, "BBIGNORE"},
    {"&All", mrAll, "BBALL"},
};

} // namespace

// --- push button ---------------------------------------------------------------------------

TWinXPCustomButton::TWinXPCustomButton(QWidget* Parent)
    : TXPCustomControlT<QPushButton>(Parent) {
    resize(75, 25);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    // In a QDialog, Qt would otherwise make push buttons default buttons by itself. Here Default
    // is tracked in FDefault and answered through the event filter.
    setAutoDefault(false);
    // The lambda calls the virtual Click(), so a derived button's version runs for every kind of
    // click.
    connect(this, &QAbstractButton::clicked, this, [this] { Click(); });
    // IsActive() depends on which other widget has the focus, and this button gets no event of its
    // own when that changes. Hence the repaint on each focus change in the application.
    connect(qApp, &QApplication::focusChanged, this, [this] { update(); });
}

void TWinXPCustomButton::SetDefault(bool Value) {
    if (Value == FDefault) return;
    FDefault = Value;
    update();
}

void TWinXPCustomButton::SetStyle(TXPButtonStyle Value) {
    if (Value == FStyle) return;
    FStyle = Value;
    update();
}

void TWinXPCustomButton::SetWordWrap(bool Value) {
    if (Value == FWordWrap) return;
    FWordWrap = Value;
    update();
}

// A focused check box or edit leaves the Default button active, while another focused button of
// this class takes that role over. focusWidget() also names the widget that would get the focus in
// an inactive window, so hasFocus() is checked as well.
bool TWinXPCustomButton::IsActive() const {
    if (hasFocus()) return true;
    if (!FDefault) return false;
    QWidget* focused = window()->focusWidget();
    return dynamic_cast<TWinXPCustomButton*>(focused) == nullptr || !focused->hasFocus();
}

// The order of the tests sets the priority: a disabled button under the mouse is bsDisabled, and a
// pressed one is bsPressed even though it is also hot. The value doubles as the tile number in
// DrawButtonFace.
TXPButtonState TWinXPCustomButton::GetControlState() const {
    if (!isEnabled()) return bsDisabled;
    if (isDown()) return bsPressed;
    if (underMouse()) return bsHot;
    if (IsActive()) return bsDefaulted;
    return bsNormal;
}

// The result is stored even when it is mrNone, which replaces an older one but leaves the dialog
// open. For other results done() runs before OnClick, so the handler normally finds the dialog
// already hidden.
void TWinXPCustomButton::Click() {
    if (auto* dialog = qobject_cast<QDialog*>(window())) {
        dialog->setResult(FModalResult);
        if (FModalResult != mrNone) dialog->done(FModalResult);
    }
    if (OnClick) OnClick();
}

void TWinXPCustomButton::showEvent(QShowEvent* Event) {
    // Enter and Escape that no focused control takes reach the window; the default and
    // cancel buttons answer them there.
    if (FWatchedWindow != window()) {
        // The button may have been moved to another window since it was last shown. The filter
        // moves with it, so keys in the old window no longer click it.
        if (FWatchedWindow != nullptr) FWatchedWindow->removeEventFilter(this);
        FWatchedWindow = window();
        // A button without a parent is its own window and gets its keys directly, so it needs no
        // filter on itself.
        if (FWatchedWindow != this) FWatchedWindow->installEventFilter(this);
    }
    QPushButton::showEvent(Event);
}

// Enter pressed in a check box, for example, is not used there and travels up to the window, where
// the Default button clicks. If another button of this class has the focus, IsActive() is false
// and the key passes on. Returning true keeps the key from the window, so a QDialog does not also
// close itself on Escape.
bool TWinXPCustomButton::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == FWatchedWindow && Event->type() == QEvent::KeyPress && isEnabled() && isVisible()) {
        const int key = static_cast<QKeyEvent*>(Event)->key();
        if ((IsEnterKey(key) && FDefault && IsActive()) || (key == Qt::Key_Escape && FCancel)) {
            click();
            return true;
        }
    }
    return QPushButton::eventFilter(Watched, Event);
}

bool TWinXPCustomButton::event(QEvent* Event) {
    // Accepting the override makes Qt deliver Enter as an ordinary key press, even if a shortcut
    // in the window uses the same key.
    if (Event->type() == QEvent::ShortcutOverride && IsEnterKey(static_cast<QKeyEvent*>(Event)->key())) {
        Event->accept();
        return true;
    }
    // The hot look depends on underMouse(), so entering and leaving both need a repaint.
    if (Event->type() == QEvent::HoverEnter || Event->type() == QEvent::HoverLeave) update();
    return QPushButton::event(Event);
}

// Enter clicks at once on the press, unlike Space, which Qt answers on the release. The key has to
// end here: passed up to the window, it would meet the event filter, and a focused Default button
// would be clicked a second time.
void TWinXPCustomButton::keyPressEvent(QKeyEvent* Event) {
    if (IsEnterKey(Event->key())) {
        click();
        Event->accept();
        return;
    }
    // Another key while Space holds the button down releases the pressed look.
    if (Event->key() != Qt::Key_Space && isDown()) setDown(false);
    QPushButton::keyPressEvent(Event);
}

void TWinXPCustomButton::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    const TColor textColor =
        isEnabled() ? QColorToColor(palette().color(QPalette::ButtonText)) : XPColors.GrayTextColor;
    if (FStyle == xpbsOffice)
        DrawOfficeFace(canvas, rect(), textColor);
    else
        DrawButtonFace(canvas, rect(), textColor);
    if (hasFocus()) {
        // The Windows faces have a wider border than the one-pixel office frame, so the focus
        // rectangle sits further in.
        const int inset = FStyle == xpbsWindows ? 3 : 1;
        DrawFocus(canvas, this, rect().adjusted(inset, inset, -inset, -inset));
    }
}

// Disabled wins over pressed, and pressed over hot. Rect is a copy that shrinks with each frame
// drawn: an active button of 75 x 25 has two frames and leaves 71 x 21 for the glyph and caption.
void TWinXPCustomButton::DrawOfficeFace(QPainter& Canvas, QRect Rect, TColor TextColor) {
    TColor pen = FrameColor, brush = Color;
    if (!isEnabled()) {
        pen = XPColors.BtnShadowColor;
        brush = XPColors.BtnHighlightColor;
    } else if (isDown()) {
        pen = HotFrameColor;
        brush = PressedColor;
    } else if (underMouse()) {
        pen = HotFrameColor;
        brush = HotColor;
    }
    Canvas.setPen(ColorToQColor(ColorToRGB(pen)));
    Canvas.setBrush(ColorToQColor(ColorToRGB(brush)));
    // A one-pixel pen draws the right and bottom lines just outside the given size, so the
    // rectangle is made one pixel smaller to keep them visible.
    Canvas.drawRect(Rect.adjusted(0, 0, -1, -1));
    Rect.adjust(1, 1, -1, -1);
    if (IsActive()) {
        Canvas.setBrush(Qt::NoBrush);
        Canvas.drawRect(Rect.adjusted(0, 0, -1, -1));
        Rect.adjust(1, 1, -1, -1);
    }
    ReDrawInside(Canvas, Rect, TextColor);
}

void TWinXPCustomButton::DrawButtonFace(QPainter& Canvas, QRect Rect, TColor TextColor) {
    switch (GetCurrentVisualStyle()) {
    case vsClassic: {
        // The dark frame goes around the active button, and the bevel is drawn one pixel further
        // in so that it does not cover the frame.
        if (IsActive()) {
            Canvas.setPen(ColorToQColor(ColorToRGB(clWindowFrame)));
            Canvas.setBrush(Qt::NoBrush);
            Canvas.drawRect(Rect.adjusted(0, 0, -1, -1));
            Rect.adjust(1, 1, -1, -1);
        }
        QStyleOptionButton option;
        option.initFrom(this);
        option.rect = Rect;
        option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
        ClassicLookStyle()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &Canvas, this);
        Rect.adjust(2, 2, -2, -2);
        break;
    }
    case vsXP: {
        // The tiles are 20 x 23 pixels, stacked in the order of TXPButtonState. A pressed button
        // (2) uses rows 46 to 68.
        const int tile = GetControlState();
        // The parameter Rect hides the function of the same name, so the function needs the
        // leading "::".
        StretchDrawNineGrid(Canvas, ToTRect(Rect), ::Rect(8, 8, 11, 14),
                            ::Rect(0, 23 * tile, 20, 23 * tile + 23), GetPushButtonAlphaImage(), true);
        break;
    }
    case vsThemed: {
        QStyleOptionButton option;
        option.initFrom(this);
        option.rect = Rect;
        if (isDown()) option.state |= QStyle::State_Sunken;
        // The system style draws its own mark for the default button, so no extra frame is painted
        // and Rect keeps its size.
        if (IsActive()) option.features |= QStyleOptionButton::DefaultButton;
        style()->drawControl(QStyle::CE_PushButtonBevel, &option, &Canvas, this);
        break;
    }
    }
    ReDrawInside(Canvas, Rect, TextColor);
}

void TWinXPCustomButton::ReDrawInside(QPainter& Canvas, const QRect& Rect, TColor TextColor) {
    ReDrawCaption(Canvas, Rect, TextColor);
}

// The caption stays at least 3 pixels inside the control, whatever Rect allows: a 75 x 25 button
// leaves 69 x 19. Rect must therefore be in the control's own coordinates, even on another canvas.
// The pressed shift comes after the clipping and applies to the classic look only.
void TWinXPCustomButton::ReDrawCaption(QPainter& Canvas, const QRect& Rect, TColor TextColor) {
    if (text().isEmpty()) return;
    QRect r = rect().adjusted(3, 3, -3, -3).intersected(Rect);
    if (isDown() && GetCurrentVisualStyle() == vsClassic) r.translate(1, 1);
    const int flags =
        (isEnabled() ? 0 : stSunken) | (FWordWrap ? stWordWrap : 0) | (SmoothDraw() ? stSmooth : 0);
    DrawSmoothText(Canvas, ToTRect(r), text(), font(), TextColor, taCenter, tlCenter, flags, epNone);
}

// --- glyph button ----------------------------------------------------------------------------

TXPBitBtn::TXPBitBtn(QWidget* Parent)
    : TWinXPCustomButton(Parent) {}

// A 64 x 16 image sets the count to 4. For 40 x 16 the division gives 2, but 2 * 16 is not 40, so
// the previous count stays. Each call also marks the glyph as changed, which makes Kind() report
// bkCustom until SetKind clears the mark.
void TXPBitBtn::SetGlyph(const QImage& Value) {
    FGlyph = Value;
    FGlyphChangedAfterKind = true;
    if (!FGlyph.isNull() && FGlyph.height() > 0) {
        const int n = FGlyph.width() / FGlyph.height();
        if (n > 0 && FGlyph.width() == n * FGlyph.height()) FNumGlyphs = n;
    }
    update();
}

void TXPBitBtn::SetNumGlyphs(int Value) {
    // The lower limit matters: ReDrawInside divides the glyph's width by this number, so 0 becomes
    // 1.
    FNumGlyphs = std::clamp(Value, 1, 4);
    update();
}

void TXPBitBtn::SetLayout(TButtonLayout Value) {
    FLayout = Value;
    update();
}

void TXPBitBtn::SetSpacing(int Value) {
    FSpacing = Value;
    update();
}

void TXPBitBtn::SetMargin(int Value) {
    // -1 is a valid value that asks the layout to centre the content; anything lower is ignored.
    if (Value < -1) return;
    FMargin = Value;
    update();
}

// FKind keeps the kind last set, and the match is worked out at each call. An OK button whose
// ModalResult is changed reports bkCustom, and reports bkOK again once mrOk is put back.
TBitBtnKind TXPBitBtn::Kind() const {
    if (FKind == bkCustom) return bkCustom;
    const bool matches = Default() == (FKind == bkOK || FKind == bkYes) &&
                         Cancel() == (FKind == bkCancel || FKind == bkNo) &&
                         ModalResult() == kKinds[FKind].ModalResult && !FGlyphChangedAfterKind;
    return matches ? FKind : bkCustom;
}

// Closing the window replaces the normal click: no modal result is set and OnClick does not run.
// The test uses Kind(), not FKind, so a Close button whose properties were changed behaves as an
// ordinary button.
void TXPBitBtn::Click() {
    if (Kind() == bkClose && isEnabled() && window() != this) {
        window()->close();
        return;
    }
    TWinXPCustomButton::Click();
}

void TXPBitBtn::SetKind(TBitBtnKind Value) {
    if (Value == FKind) return;
    if (Value != bkCustom) {
        SetDefault(Value == bkOK || Value == bkYes);
        SetCancel(Value == bkCancel || Value == bkNo);
        // While loading, a caption that is already set is kept; the kind's own caption only fills
        // an empty one.
        if (!Loading || text().isEmpty()) setText(QString::fromLatin1(kKinds[Value].Caption));
        SetModalResult(kKinds[Value].ModalResult);
        // The order counts: SetGlyph may derive another count from the image's shape and raises
        // the changed mark, so the count of 2 and the cleared mark have to follow it.
        SetGlyph(SharedAlphaImage(QString::fromLatin1(kKinds[Value].Resource)).Image());
        SetNumGlyphs(2);
        FGlyphChangedAfterKind = false;
    }
    FKind = Value;
    update();
}

int TXPBitBtn::GlyphIndex() const {
    int index = 0;
    if (!isEnabled())
        index = 1;
    else if (isDown())
        index = 2;
    // With the two cells of a standard kind, a pressed button asks for cell 2 and gets cell 0.
    return index >= FNumGlyphs ? 0 : index;
}

void TXPBitBtn::ReDrawInside(QPainter& Canvas, const QRect& Rect, TColor TextColor) {
    if (FGlyph.isNull()) {
        ReDrawCaption(Canvas, Rect, TextColor);
        return;
    }
    // A 32 x 16 glyph with two cells gives cells of 16 x 16, and the disabled one is copied from x
    // = 16. The copy is converted to ARGB32 so that the steps below can write alpha without
    // touching FGlyph.
    const int cellW = FGlyph.width() / FNumGlyphs, cellH = FGlyph.height();
    QImage cell = FGlyph.copy(cellW * GlyphIndex(), 0, cellW, cellH).convertToFormat(QImage::Format_ARGB32);
    // A glyph without alpha takes its bottom-left pixel's colour as transparent.
    if (!FGlyph.hasAlphaChannel()) {
        // Alpha is masked off so that only the colour is compared. The whole cell is scanned, so
        // the same colour inside the drawing turns transparent too.
        const QRgb key = cell.pixel(0, cellH - 1) & 0xFFFFFF;
        for (int y = 0; y < cellH; ++y)
            for (int x = 0; x < cellW; ++x)
                if ((cell.pixel(x, y) & 0xFFFFFF) == key) cell.setPixel(x, y, 0);
    }
    const int flags =
        (isEnabled() ? 0 : stSunken) | (WordWrap() ? stWordWrap : 0) | (SmoothDraw() ? stSmooth : 0);
    const TGlyphCaptionLayout layout =
        LayoutGlyphAndCaption(Rect, font(), text(), QSize(cellW, cellH), FLayout, FMargin, FSpacing, flags);
    // Glyph and caption move together by one pixel in every look, whereas ReDrawCaption moves the
    // caption in the classic look only.
    const int shift = isDown() ? 1 : 0;
    if (!isEnabled()) {
        // The disabled cell greyed towards white.
        for (int y = 0; y < cellH; ++y)
            for (int x = 0; x < cellW; ++x) {
                const QRgb p = cell.pixel(x, y);
                // Transparent pixels are left alone, so the background keeps showing through.
                if (qAlpha(p) == 0) continue;
                // The weights add up to 256, so the shift by 8 keeps the result within 0..255.
                // Halving the distance to white then lifts the darks: pure red has l = 76 and
                // becomes 255 - 179 / 2 = 166, black becomes 128, and white stays 255.
                const int l = (77 * qRed(p) + 151 * qGreen(p) + 28 * qBlue(p)) >> 8;
                const int g = 255 - (255 - l) / 2;
                cell.setPixel(x, y, qRgba(g, g, g, qAlpha(p)));
            }
    }
    Canvas.drawImage(layout.GlyphPos + QPoint(shift, shift), cell);
    if (!text().isEmpty())
        DrawSmoothText(Canvas, ToTRect(layout.TextBounds.translated(shift, shift)), text(), font(), TextColor,
                       taCenter, tlCenter, flags, epNone);
}

// --- check box and radio button --------------------------------------------------------------

template <class QtBase>
TXPCheckControlT<QtBase>::TXPCheckControlT(QWidget* Parent)
    : TXPCustomControlT<QtBase>(Parent) {
    this->resize(113, 17);
    this->setAttribute(Qt::WA_Hover);
}

template <class QtBase> int TXPCheckControlT<QtBase>::StateOffset() const {
    if (!this->isEnabled()) return 3;
    if (this->isDown()) return 2;
    if (this->underMouse()) return 1;
    return 0;
}

template <class QtBase> void TXPCheckControlT<QtBase>::changeEvent(QEvent* Event) {
    TXPCustomControlT<QtBase>::changeEvent(Event);
    if (Event->type() == QEvent::FontChange) {
        // A caption taller than the control makes it taller.
        const int textHeight = QFontMetrics(this->font()).height();
        // The control only grows and never shrinks back for a smaller font. The 2 extra pixels
        // match the one-pixel inset at top and bottom in ReDrawCaption.
        if (this->height() < textHeight + 2) this->resize(this->width(), textHeight + 2);
    }
}

// Painting and caption placement both use this width, so the caption follows the box when the
// system style has a larger indicator than the 13-pixel tile.
template <class QtBase> int TXPCheckControlT<QtBase>::BoxWidth() const {
    const TXPVisualStyle look = GetCurrentVisualStyle();
    if (look == vsXP) return 13;
    QStyle* style = look == vsClassic ? ClassicLookStyle() : this->style();
    QStyleOptionButton option;
    option.initFrom(this);
    return style->pixelMetric(IsRadio() ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth,
                              &option, this);
}

template <class QtBase> void TXPCheckControlT<QtBase>::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    const TXPVisualStyle look = GetCurrentVisualStyle();
    TColor textColor = QColorToColor(this->palette().color(QPalette::WindowText));
    if (!this->isEnabled()) textColor = look == vsClassic ? clGrayText : XPColors.BtnShadowColor;
    const bool boxLeft = FAlignment == taRightJustify;
    // A box at the right leaves one free pixel beside it: a control of 113 x 17 puts it at x = 99,
    // y = 2.
    const QRect box(boxLeft ? 0 : this->width() - 14, (this->height() - 13) / 2, 13, 13);
    if (look == vsXP) {
        // There are four tiles per value, one for each StateOffset(). Checked and pressed is 1 * 4
        // + 2 = 6, which starts at row 78.
        const int tile = ValueIndex() * 4 + StateOffset();
        canvas.drawImage(box, TileImage(), QRect(0, 13 * tile, 13, 13));
    } else {
        QStyle* style = look == vsClassic ? ClassicLookStyle() : this->style();
        QStyleOptionButton option;
        option.initFrom(this);
        const int boxW = BoxWidth();
        // The same placement as above, but with the size the style reports, since it need not be
        // 13.
        option.rect = QRect(boxLeft ? 0 : this->width() - boxW - 1, (this->height() - boxW) / 2, boxW, boxW);
        option.state |= ValueIndex() == 1 ? QStyle::State_On
                                          : (ValueIndex() == 2 ? QStyle::State_NoChange : QStyle::State_Off);
        if (this->isDown()) option.state |= QStyle::State_Sunken;
        style->drawPrimitive(IsRadio() ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox,
                             &option, &canvas, this);
    }
    ReDrawCaption(canvas, textColor);
}

template <class QtBase> void TXPCheckControlT<QtBase>::ReDrawCaption(QPainter& Canvas, TColor TextColor) {
    // Caption: 3 pixels after the box, left-aligned and vertically centred.
    const bool boxLeft = FAlignment == taRightJustify;
    const int boxW = BoxWidth();
    // With a 13-pixel box and a width of 113, the caption starts at 16 when the box is at the
    // left. With the box at the right it is 96 wide and ends 3 pixels before the box at 99.
    QRect textRect = boxLeft ? QRect(boxW + 3, 0, this->width() - boxW - 3, this->height())
                             : QRect(0, 0, this->width() - boxW - 4, this->height());
    textRect = textRect.intersected(this->rect().adjusted(1, 1, -1, -1));
    const int flags = (this->hasFocus() && FDrawFocusRect ? stFocusRect : 0) | (FWordWrap ? stWordWrap : 0) |
                      (this->SmoothDraw() ? stSmooth : 0);
    DrawSmoothText(Canvas, ToTRect(textRect), this->text(), this->font(), TextColor, taLeftJustify, tlCenter,
                   flags, epNone);
}

// The template's bodies are in this source file, so other files can link only against the two
// versions instantiated here.
template class TXPCheckControlT<QCheckBox>;
template class TXPCheckControlT<QRadioButton>;

TXPCheckBox::TXPCheckBox(QWidget* Parent)
    : TXPCheckControlT<QCheckBox>(Parent) {
    // A user click toggles once (Qt's next state: unchecked, grayed, checked) and fires OnClick once.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (OnClick) OnClick();
    });
}

TCheckBoxState TXPCheckBox::State() const {
    switch (checkState()) {
    case Qt::Checked:
        return cbChecked;
    case Qt::PartiallyChecked:
        return cbGrayed;
    default:
        return cbUnchecked;
    }
}

// Qt sends no clicked signal for a state set from code, so OnClick is called here. While the
// button is held down the call is left out, because the clicked signal that ends the press makes
// it. Setting the current state again does nothing.
void TXPCheckBox::SetState(TCheckBoxState Value) {
    if (Value == State()) return;
    setCheckState(Value == cbChecked ? Qt::Checked
                                     : (Value == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked));
    if (!Loading && !isDown() && OnClick) OnClick();
    update();
}

int TXPCheckBox::ValueIndex() const {
    return State() == cbChecked ? 1 : (State() == cbGrayed ? 2 : 0);
}

const QImage& TXPCheckBox::TileImage() const {
    return GetCheckBoxAlphaImage();
}

TXPRadioButton::TXPRadioButton(QWidget* Parent)
    : TXPCheckControlT<QRadioButton>(Parent) {
    // Qt's own exclusivity knows nothing of GroupIndex and would treat all radio buttons of a
    // parent as one group. It would also refuse to uncheck the checked one from code, which
    // UncheckSiblings relies on.
    setAutoExclusive(false);
    // An unchecked button takes the focus by mouse only, so Tab stops just at the checked one;
    // SetChecked switches the policy.
    setFocusPolicy(Qt::ClickFocus);
}

const QImage& TXPRadioButton::TileImage() const {
    return GetRadioButtonAlphaImage();
}

// Unchecking the siblings calls this method on them with false, which skips the last block, so the
// calls do not go back and forth and only the newly checked button fires. When OnClick runs, the
// rest of the group is already unchecked.
void TXPRadioButton::SetChecked(bool Value) {
    if (Value == isChecked()) return;
    setChecked(Value);
    setFocusPolicy(Value ? Qt::StrongFocus : Qt::ClickFocus);
    update();
    if (Value && !Loading) {
        UncheckSiblings();
        if (OnClick) OnClick();
    }
}

// Only direct children of the same parent count, so buttons inside a nested panel form groups of
// their own.
void TXPRadioButton::UncheckSiblings() {
    QWidget* parent = parentWidget();
    if (parent == nullptr) return;
    for (auto* sibling : parent->findChildren<TXPRadioButton*>(Qt::FindDirectChildrenOnly))
        if (sibling != this && sibling->FGroupIndex == FGroupIndex) sibling->SetChecked(false);
}

// The button enters its new group unchecked, so that group cannot end up with two checked buttons.
// While loading, the check stays and Loaded() settles the group.
void TXPRadioButton::SetGroupIndex(int Value) {
    FGroupIndex = Value;
    if (!Loading) SetChecked(false);
}

// If two buttons of a group were loaded as checked, the one whose Loaded() runs first keeps its
// check, and the other finds itself unchecked. OnClick does not fire for this.
void TXPRadioButton::Loaded() {
    Loading = false;
    if (isChecked()) UncheckSiblings();
}

void TXPRadioButton::mousePressEvent(QMouseEvent* Event) {
    TXPCheckControlT<QRadioButton>::mousePressEvent(Event);
    // The later release changes nothing, because nextCheckState is empty in this class.
    if (Event->button() == Qt::LeftButton) SetChecked(true); // checks on the press
}

void TXPRadioButton::focusInEvent(QFocusEvent* Event) {
    TXPCheckControlT<QRadioButton>::focusInEvent(Event);
    // Moving the focus here with the keyboard checks the button.
    if (Event->reason() == Qt::TabFocusReason || Event->reason() == Qt::BacktabFocusReason) SetChecked(true);
}

void TXPRadioButton::keyReleaseEvent(QKeyEvent* Event) {
    // Worked out before the base class handles the release, since that ends the press and isDown()
    // would then be false. Releases from key repeat are skipped, so holding Space does not fire
    // repeatedly.
    const bool fire = Event->key() == Qt::Key_Space && !Event->isAutoRepeat() && isDown() && !isChecked();
    TXPCheckControlT<QRadioButton>::keyReleaseEvent(Event);
    if (fire && OnClick) OnClick();
}
