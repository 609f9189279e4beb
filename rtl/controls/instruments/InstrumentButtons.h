// The push buttons of an instrument panel: small metal keys with a printed caption that can
// light up. The four faces (up, down, back-lit up, back-lit down) are rendered once into
// cached pictures and the one matching the state is shown; the glyph button adds a glyph
// and an LED mode in which a click switches the caption's glow on and off.
#pragma once

#include <array>

#include <QImage>

#include "rtl/controls/buttons/XPSpeedButton.h"
#include "rtl/controls/instruments/InstrumentPanels.h"

enum TInstrumentLEDStyle : int {
    ilsCustom,
    ilsWhite,
    ilsRed,
    ilsGreen,
    ilsBlue,
    ilsYellow,
    ilsAmber,
    ilsPurple
};

class TCustomInstrumentButton : public TXPSpeedButton,
                                public TNonRefCountedObject<IStandardPaint, IDependsOnPanelStyle> {
public:
    explicit TCustomInstrumentButton(QWidget* Parent = nullptr);

    bool Backlight() const { return FBacklight; }
    void SetBacklight(bool Value);
    bool LatchedDown() const { return FDown; }
    void SetLatchedDown(bool Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TColor FontColor() const { return FFontColor; }
    void SetFontColor(TColor Value);
    // A new caption rebuilds the faces.
    void setText(const QString& Value);
    // Face index shown now: 0 up, 1 down, 2 back-lit up, 3 back-lit down.
    int ShownFace() const;
    const QImage& Face(int Index) const { return FFaces.at(static_cast<size_t>(Index)); }
    int FaceBuilds() const { return FFaceBuilds; }

    void UpdateFromPanelStyle(TInstrumentPanelStyle AStyle) override;
    void PaintOnPanel(TCustomInstrumentBackgroundPanel* APanel) override;
    // Rebuilds the four faces (nothing for an empty button).
    virtual void UpdateBitmaps();

    // The face steps as a caller outside the class (a script) asks for them.
    TColor CallGetCaptionFontColor(bool ADown, bool AOn) const { return GetCaptionFontColor(ADown, AOn); }
    TDrawInstrumentButtonFlags CallGetDrawFlags(bool ADown, bool AOn) const {
        return GetDrawFlags(ADown, AOn);
    }
    TDrawInstrumentButtonCaptionStyle CallGetDrawCaptionStyle(bool ADown, bool AOn) const {
        return GetDrawCaptionStyle(ADown, AOn);
    }
    TGlowIntensity CallGetGlowIntensity() const { return GetGlowIntensity(); }

protected:
    virtual TColor GetCaptionFontColor(bool ADown, bool AOn) const;
    virtual TDrawInstrumentButtonFlags GetDrawFlags(bool ADown, bool AOn) const;
    virtual TDrawInstrumentButtonCaptionStyle GetDrawCaptionStyle(bool, bool) const { return dibcNormal; }
    virtual TGlowIntensity GetGlowIntensity() const { return 5; }
    void AppearanceChanged() override;
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    bool event(QEvent* Event) override;
    QImage FBuildFace(bool ADown, bool AOn);

private:
    std::array<QImage, 4> FFaces;
    bool FBacklight = false;
    bool FDown = false;
    TColor FColor = 0x8B8B8B;
    TColor FFontColor = clWhite;
    int FFaceBuilds = 0;
    qreal FFaceScale = 0;
    QString FFaceCaption;
};

class TInstrumentButton : public TCustomInstrumentButton {
public:
    using TCustomInstrumentButton::TCustomInstrumentButton;
};

class TCustomInstrumentGlyphButton : public TCustomInstrumentButton {
public:
    explicit TCustomInstrumentGlyphButton(QWidget* Parent = nullptr);

    TColor BacklightColor() const { return FBacklightColor; }
    void SetBacklightColor(TColor Value);
    TGlowIntensity CaptionGlowIntensity() const { return FGlow; }
    void SetCaptionGlowIntensity(TGlowIntensity Value);
    TInstrumentLEDStyle CaptionLEDStyle() const { return FLEDStyle; }
    void SetCaptionLEDStyle(TInstrumentLEDStyle Value);
    bool IsLED() const { return FIsLED; }
    void SetIsLED(bool Value);
    // The font colour; one other than the LED style's switches the style to custom.
    void SetCaptionFontColor(TColor Value);
    void UpdateBitmaps() override;

    void CallLEDChanged() { LEDChanged(); }

protected:
    virtual void LEDChanged() {}
    TColor GetCaptionFontColor(bool ADown, bool AOn) const override;
    TDrawInstrumentButtonFlags GetDrawFlags(bool ADown, bool AOn) const override;
    TDrawInstrumentButtonCaptionStyle GetDrawCaptionStyle(bool ADown, bool AOn) const override;
    TGlowIntensity GetGlowIntensity() const override { return FGlow; }
    void AppearanceChanged() override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    void ApplyLEDStyle();
    TColor FBacklightColor = clWhite;
    TGlowIntensity FGlow = 9;
    TInstrumentLEDStyle FLEDStyle = ilsWhite;
    bool FIsLED = false;
    bool FApplying = false;
    bool FRebuilding = false;
};

class TInstrumentGlyphButton : public TCustomInstrumentGlyphButton {
public:
    using TCustomInstrumentGlyphButton::TCustomInstrumentGlyphButton;
};

// The glyph button under a second name.
class TInstrumentLEDButton : public TInstrumentGlyphButton {
public:
    using TInstrumentGlyphButton::TInstrumentGlyphButton;
};

// A button named and placed on a hand-laid-out instrument panel.
TInstrumentButton* PlaceInstrumentButton(QWidget* Parent, const QString& Name, const QString& Caption,
                                         QRect Bounds);
