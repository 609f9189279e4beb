// The speed button: a tool button that latches down in a group of siblings with the same
// GroupIndex (AllowAllUp lets the last one go up), with a glyph strip and an optional
// drop-down part of 13 pixels at its right that opens a menu. The fading kind has no face:
// its glyph and caption brighten over eight steps of 20 ms when the mouse enters and
// darken again when it leaves.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QToolButton>

#include "rtl/controls/base/SmoothText.h"
#include "rtl/controls/base/XPControls.h"
#include "rtl/controls/base/XPControlUtils.h"

enum TXPSpeedStyle : int { xssButton, xssDropDown };
enum TXPSpeedKind : int { xskStandard, xskFading };
// Paint states: the cells of the face strips, top to bottom.
enum : int {
    cBtnStateNormal,
    cBtnStateHot,
    cBtnStatePressed,
    cBtnStateDisabled,
    cBtnStateChecked,
    cBtnStateCheckedHot
};

// The lightness of Color for a fade: Direction 0 at rest (10 - Strength tenths), 1 fading
// in and 2 fading out over Step 0..8 between 10 - Strength and 10 + Strength tenths.
TColor FadeColor(TColor Color, int Direction, int Step, int Strength);

class TXPSpeedButton : public TXPCustomControlT<QToolButton> {
public:
    static constexpr int kDropDownWidth = 13;

    static constexpr int kFadeSteps = 8;
    static constexpr int kFadeInterval = 20;

    // The fade runs on Clock; without one on the message loop's timer.
    explicit TXPSpeedButton(QWidget* Parent = nullptr, std::unique_ptr<TRepeatClock> Clock = nullptr);

    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int Value);
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool Value) { FAllowAllUp = Value; }
    bool Down() const { return FDown; }
    // Always up outside a group; a down button goes up only when AllowAllUp. Going down
    // raises the other buttons of the group.
    void SetDown(bool Value);
    bool Flat() const { return FFlat; }
    void SetFlat(bool Value);
    TXPSpeedStyle Style() const { return FStyle; }
    // The drop-down part widens the button by 13 pixels, and narrows it again.
    void SetStyle(TXPSpeedStyle Value);
    // Cleared when the menu is destroyed.
    QPointer<QMenu> DropdownMenu;
    // A transparent button shows its parent under itself; an opaque one fills itself with
    // its Color (the palette's window colour) first.
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    const QImage& Glyph() const { return FGlyph; }
    // A glyph N times as wide as high sets NumGlyphs to N (at most 4).
    void SetGlyph(const QImage& Value);
    int NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int Value);
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout Value);
    int Margin() const { return FMargin; }
    // -1 centres glyph and caption; smaller values become -1.
    void SetMargin(int Value);
    int Spacing() const { return FSpacing; }
    void SetSpacing(int Value);
    bool MenuShowing() const { return FMenuShowing; }
    TXPSpeedKind Kind() const { return FKind; }
    void SetKind(TXPSpeedKind Value);
    uint8_t FadeStrength() const { return FFadeStrength; }
    void SetFadeStrength(uint8_t Value);
    // 0 none, 1 fading in, 2 fading out; the step runs 0..8.
    int FadeDirection() const { return FFadeDirection; }
    int FadeStep() const { return FFadeStep; }
    bool Fading() const { return FClock->Active(); }
    TRepeatClock& Clock() { return *FClock; }
    bool MouseInControl() const { return FMouseInControl; }
    // The colour a caption or glyph pixel of this colour shows now: faded for an enabled
    // button of the fading kind, else as it is.
    TColor ShownColor(TColor Color) const;
    // The face's paint state, one of the cBtnState values.
    int PaintState() const;
    // The same for the drop-down part, which is pressed while its menu is open.
    int DropDownPaintState() const;
    bool Loading = false;

    std::function<void()> OnClick;
    // Runs when the drop-down part is pressed; the default pops DropdownMenu up under the button.
    std::function<void()> OnDropDown;
    // A double click on a button that is down.
    std::function<void()> OnDblClick;

    // The glyph's picture changed: a glyph N times as wide as high shows N states (at most
    // 4), and the button repaints. Sender is who changed it, unused here.
    virtual void GlyphChanged(QObject* Sender = nullptr);
    // A down button of a group raises the group's other buttons, without notifying them.
    void UpdateExclusive();

    // Public adapters of protected steps that scripts may call; each runs the class's own.
    TEllipsisPosition CallGetEllipsisPosition() const { return GetEllipsisPosition(); }
    void CallVCLClick() { VCLClick(); }
    int CallGetImageState() const { return GetImageState(); }
    bool CallGetShiftContentIfPressed() const { return GetShiftContentIfPressed(); }
    bool CallNeedPaintDropdown() const { return NeedPaintDropdown(); }
    bool CallPushOnClick() const { return PushOnClick(); }
    bool CallGetFadingEnabled() const { return GetFadingEnabled(); }
    int CallGetDrawCaptionFlags() const { return GetDrawCaptionFlags(); }
    // The painting steps, on a canvas of the caller's.
    void CallPaintStandard(class QPainter& Canvas, const QRect& Rect, const QRect& RectDrop, bool Pushed) {
        PaintStandard(Canvas, Rect, RectDrop, Pushed);
    }
    void CallPaintFading(class QPainter& Canvas, const QRect& RectDrop, bool Pushed) {
        PaintFading(Canvas, RectDrop, Pushed);
    }
    void CallRedrawCaption(class QPainter& Canvas, const QRect& Rect, const QString& Caption,
                           TColor FontColor) {
        RedrawCaption(Canvas, Rect, Caption, FontColor);
    }
    void CallRedrawInside(class QPainter& Canvas, const QRect& Rect, TColor FontColor) {
        RedrawInside(Canvas, Rect, FontColor);
    }
    void CallRedrawGlyph(class QPainter& Canvas, const QImage& Glyph, int NumGlyphs, const QRect& Rect) {
        RedrawGlyph(Canvas, Glyph, NumGlyphs, Rect);
    }

protected:
    // The steps of painting, for buttons that look otherwise.
    virtual bool GetShiftContentIfPressed() const { return true; }
    // The click itself: fires OnClick.
    virtual void VCLClick() {
        if (OnClick) OnClick();
    }
    // The standard kind's face (and drop-down part), the fading kind's (only its arrow).
    virtual void PaintStandard(class QPainter& Canvas, const QRect& Rect, const QRect& RectDrop, bool Pushed);
    virtual void PaintFading(class QPainter& Canvas, const QRect& RectDrop, bool Pushed);
    // One glyph cell into Rect, faded for the fading kind.
    virtual void RedrawGlyph(class QPainter& Canvas, const QImage& Glyph, int NumGlyphs, const QRect& Rect);
    virtual void RedrawCaption(class QPainter& Canvas, const QRect& Rect, const QString& Caption,
                               TColor FontColor);
    // Glyph and caption laid out in Rect.
    virtual void RedrawInside(class QPainter& Canvas, const QRect& Rect, TColor FontColor);
    // The glyph cell: 0 up, 1 disabled, 2 pressed, 3 latched; 0 when there is no such cell.
    virtual int GetImageState() const;
    virtual bool NeedPaintDropdown() const { return FStyle == xssDropDown; }
    // True: a click latches the button in its group.
    virtual bool PushOnClick() const { return true; }
    virtual int GetDrawCaptionFlags() const;
    virtual TEllipsisPosition GetEllipsisPosition() const { return epNone; }
    virtual bool GetFadingEnabled() const { return true; }

    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    void DrawDropDownArrow(class QPainter& Canvas, const QRect& RectDrop, bool Pushed);
    void ButtonClicked();
    void ShowDropDown();
    void StartFade(int Direction);
    void StopFade();
    void FadeTick();
    // Hot from where the cursor is, without a fade.
    void RefreshHotState();

    int FGroupIndex = 0;
    bool FAllowAllUp = false;
    bool FDown = false;
    bool FFlat = false;
    TXPSpeedStyle FStyle = xssButton;
    QImage FGlyph;
    int FNumGlyphs = 1;
    TButtonLayout FLayout = blGlyphLeft;
    int FMargin = -1;
    int FSpacing = 4;
    bool FMenuShowing = false;
    bool FTransparent = true;
    TXPSpeedKind FKind = xskStandard;
    uint8_t FFadeStrength = 1;
    int FFadeDirection = 0;
    int FFadeStep = 0;
    bool FMouseInControl = false;
    std::unique_ptr<TRepeatClock> FClock;
};
