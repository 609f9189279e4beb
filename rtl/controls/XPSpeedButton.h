// The speed button: a tool button that latches down in a group of siblings with the same
// GroupIndex (AllowAllUp lets the last one go up), with a glyph strip and an optional
// drop-down part of 13 pixels at its right that opens a menu.
#pragma once

#include <functional>

#include <QImage>
#include <QToolButton>

#include "rtl/controls/XPControls.h"

class QMenu;

enum TXPSpeedStyle : int { xssButton, xssDropDown };

class TXPSpeedButton : public TXPCustomControlT<QToolButton> {
public:
    static constexpr int kDropDownWidth = 13;

    explicit TXPSpeedButton(QWidget* Parent = nullptr);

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
    QMenu* DropdownMenu = nullptr;
    const QImage& Glyph() const { return FGlyph; }
    // A glyph N times as wide as high sets NumGlyphs to N (at most 4).
    void SetGlyph(const QImage& Value);
    int NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int Value);
    bool Loading = false;

    std::function<void()> OnClick;
    // Runs when the drop-down part is pressed; the default pops DropdownMenu up under the button.
    std::function<void()> OnDropDown;

protected:
    void mousePressEvent(QMouseEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;

private:
    void ButtonClicked();
    void ShowDropDown();

    int FGroupIndex = 0;
    bool FAllowAllUp = false;
    bool FDown = false;
    bool FFlat = false;
    TXPSpeedStyle FStyle = xssButton;
    QImage FGlyph;
    int FNumGlyphs = 1;
};
