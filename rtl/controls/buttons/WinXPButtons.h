// Themed push buttons, glyph buttons, check boxes and radio buttons. Qt's buttons do the
// press tracking, Space handling and focus; these classes add the looks, default and
// cancel handling, modal results, glyph cells and the grouping of radio buttons by parent
// and group index.
#pragma once

#include <functional>

#include <QCheckBox>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>

#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/base/XPControls.h"
#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/util/RT_Colors.h"

enum TXPButtonStyle : int { xpbsOffice, xpbsWindows };
enum TBitBtnKind : int {
    bkCustom,
    bkOK,
    bkCancel,
    bkHelp,
    bkYes,
    bkNo,
    bkClose,
    bkAbort,
    bkRetry,
    bkIgnore,
    bkAll
};
enum TCheckBoxState : int { cbUnchecked, cbChecked, cbGrayed };
// Button states in the order of the own look's tiles.
enum TXPButtonState : int { bsNormal, bsHot, bsPressed, bsDisabled, bsDefaulted };

// Modal results of the standard kinds are the dialogs' (TModalResult); buttons add one.
enum : int { mrAll = mrNo + 1 };

class TWinXPCustomButton : public TXPCustomControlT<QPushButton> {
public:
    explicit TWinXPCustomButton(QWidget* Parent = nullptr);

    bool Cancel() const { return FCancel; }
    void SetCancel(bool Value) { FCancel = Value; }
    bool Default() const { return FDefault; }
    void SetDefault(bool Value);
    int ModalResult() const { return FModalResult; }
    void SetModalResult(int Value) { FModalResult = Value; }
    TXPButtonStyle Style() const { return FStyle; }
    void SetStyle(TXPButtonStyle Value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    TColor FrameColor = 0xFF000006; // clWindowFrame
    TColor HotColor = 0xD2BDB6;
    TColor HotFrameColor = 0x6A240A;
    TColor PressedColor = 0xB59285;
    TColor Color = 0xFF00000F; // clBtnFace

    // The button answers Enter: it has the focus, or it is Default while no button has it.
    bool IsActive() const;
    TXPButtonState GetControlState() const;

    std::function<void()> OnClick;

    // The painting steps as the script bindings call them, on a canvas of their own.
    void CallReDrawInside(class QPainter& Canvas, const QRect& Rect, TColor TextColor) {
        ReDrawInside(Canvas, Rect, TextColor);
    }
    void CallReDrawCaption(class QPainter& Canvas, const QRect& Rect, TColor TextColor) {
        ReDrawCaption(Canvas, Rect, TextColor);
    }

protected:
    bool event(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    // The glyph and caption inside the face; the glyph button adds its glyph.
    virtual void ReDrawInside(class QPainter& Canvas, const QRect& Rect, TColor TextColor);
    void ReDrawCaption(class QPainter& Canvas, const QRect& Rect, TColor TextColor);
    virtual void Click();

private:
    void DrawButtonFace(class QPainter& Canvas, QRect Rect, TColor TextColor);
    void DrawOfficeFace(class QPainter& Canvas, QRect Rect, TColor TextColor);

    bool FCancel = false;
    bool FDefault = false;
    int FModalResult = 0;
    TXPButtonStyle FStyle = xpbsWindows;
    bool FWordWrap = false;
    QWidget* FWatchedWindow = nullptr;
};

class TXPBitBtn : public TWinXPCustomButton {
public:
    explicit TXPBitBtn(QWidget* Parent = nullptr);

    const QImage& Glyph() const { return FGlyph; }
    // A glyph N times as wide as high sets NumGlyphs to N.
    void SetGlyph(const QImage& Value);
    int NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int Value);
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout Value);
    int Spacing() const { return FSpacing; }
    void SetSpacing(int Value);
    int Margin() const { return FMargin; }
    void SetMargin(int Value);
    // bkCustom once Default, Cancel, ModalResult or the glyph no longer match the kind.
    TBitBtnKind Kind() const;
    void SetKind(TBitBtnKind Value);
    // Cell 0 enabled, 1 disabled, 2 pressed; a missing cell falls back to 0.
    int GlyphIndex() const;
    bool Loading = false;

protected:
    void ReDrawInside(class QPainter& Canvas, const QRect& Rect, TColor TextColor) override;
    // A Close button closes its window; every other kind clicks as a push button.
    void Click() override;

private:
    QImage FGlyph;
    int FNumGlyphs = 1;
    TButtonLayout FLayout = blGlyphLeft;
    int FSpacing = 4;
    int FMargin = -1;
    TBitBtnKind FKind = bkCustom;
    bool FGlyphChangedAfterKind = false;
};

// Common look of the check box and the radio button: box at the left (Alignment
// taRightJustify) or the right (taLeftJustify), then the caption.
template <class QtBase> class TXPCheckControlT : public TXPCustomControlT<QtBase> {
public:
    explicit TXPCheckControlT(QWidget* Parent = nullptr);

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value) {
        if (Value == FAlignment) return;
        FAlignment = Value;
        this->update();
    }
    bool DrawFocusRect() const { return FDrawFocusRect; }
    void SetDrawFocusRect(bool Value) {
        FDrawFocusRect = Value;
        this->update();
    }
    // The caption breaks into lines at word ends to fit the control.
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value) {
        if (Value == FWordWrap) return;
        FWordWrap = Value;
        this->update();
    }
    // S of the tile: 3 disabled, 2 pressed, 1 hot, 0 normal.
    int StateOffset() const;
    // 0 unchecked, 1 checked, 2 grayed.
    virtual int ValueIndex() const = 0;
    virtual bool IsRadio() const = 0;
    // The caption beside the box in TextColor, over what the control painted there.
    void ReDrawCaption(class QPainter& Canvas, TColor TextColor);
    bool Loading = false;
    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    // The whole control takes the mouse, not only the box and the caption's text.
    bool hitButton(const QPoint& Pos) const override { return this->rect().contains(Pos); }
    virtual const QImage& TileImage() const = 0;

private:
    // The box's width in the current look.
    int BoxWidth() const;

    TAlignment FAlignment = taRightJustify;
    bool FDrawFocusRect = true;
    bool FWordWrap = false;
};

class TXPCheckBox : public TXPCheckControlT<QCheckBox> {
public:
    explicit TXPCheckBox(QWidget* Parent = nullptr);

    TCheckBoxState State() const;
    // A change fires OnClick unless loading or a press is being tracked.
    void SetState(TCheckBoxState Value);
    bool Checked() const { return State() == cbChecked; }
    void SetChecked(bool Value) { SetState(Value ? cbChecked : cbUnchecked); }
    bool AllowGrayed() const { return isTristate(); }
    void SetAllowGrayed(bool Value) { setTristate(Value); }
    bool IsValueChanged() const override { return State() != FStoredState; }
    void StoreValue() override { FStoredState = State(); }
    int ValueIndex() const override;
    bool IsRadio() const override { return false; }

protected:
    const QImage& TileImage() const override;

private:
    TCheckBoxState FStoredState = cbUnchecked;
};

class TXPRadioButton : public TXPCheckControlT<QRadioButton> {
public:
    explicit TXPRadioButton(QWidget* Parent = nullptr);

    bool Checked() const { return isChecked(); }
    // Checking unchecks the siblings of the same GroupIndex and fires OnClick.
    void SetChecked(bool Value);
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int Value);
    // After loading: a checked button unchecks its siblings.
    void Loaded();
    bool IsValueChanged() const override { return isChecked() != FStoredChecked; }
    void StoreValue() override { FStoredChecked = isChecked(); }
    int ValueIndex() const override { return isChecked() ? 1 : 0; }
    bool IsRadio() const override { return true; }

protected:
    const QImage& TileImage() const override;
    void nextCheckState() override {}
    void mousePressEvent(QMouseEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void keyReleaseEvent(QKeyEvent* Event) override;

private:
    void UncheckSiblings();

    int FGroupIndex = 0;
    bool FStoredChecked = false;
};
