// The themed container panel: a frame, a bitmap, a gradient or shadowed header, a plain
// colour with single-pixel borders, a rounded caption card on waves, or waves alone.
// Children sit inside the panel's contents margins, which follow BorderWidth and Kind.
#pragma once

#include <functional>

#include <QImage>
#include <QRegion>

#include "platform/Set.h"

#include "rtl/controls/base/XPControls.h"
#include "rtl/util/RT_Colors.h"

enum TXPExtPanelKind : int {
    epkBackground,
    epkBitmap,
    epkGradient,
    epkSimple,
    epkMSMoney,
    epkWavy,
    epkGradientWithBitmap,
    epkVerticalWavy
};
enum TGradientPanelStyle : int { gsLeftToRight, gsTopToBottom, gsTopShadow };
enum TXPDrawingMode : int { xdmFull, xdmBackground };

// sin(I - N / 2) x 3 + L - I x 20 / N, rounded (ties to even) and kept to 0..255.
uint8_t WaveLightness(uint8_t L, int I, int N);

class TXPExtPanel : public TXPCustomControl {
public:
    explicit TXPExtPanel(QWidget* Parent = nullptr);

    TXPExtPanelKind Kind() const { return FKind; }
    void SetKind(TXPExtPanelKind Value);
    TColor Color() const { return FColor; }
    // A colour set in code sticks: UseDefaultColor goes off.
    void SetColor(TColor Value);
    bool UseDefaultColor() const { return FUseDefaultColor; }
    // True takes the library's panel colour.
    void SetUseDefaultColor(bool Value);
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int Value);

    QString Caption; // drawn by the card kind
    bool Transparent = true;
    TColor BeginColor = 0xFF000015; // cl3DDkShadow
    TColor EndColor = 0xFF00000F;   // clBtnFace
    TGradientPanelStyle GradientStyle = gsTopShadow;
    TColor BorderColor = 0xFF000015;
    bool ShowBorder = false;
    bool ShowTop = true;
    bool ShowBottom = true;
    bool ShowLeft = true;
    bool ShowRight = true;
    QImage Bitmap;
    bool BitmapTransparent = false;
    TAlignment Alignment = taLeftJustify;
    int Layout = 0; // TTextLayout: top, centre, bottom
    bool Stretch = false;
    bool Designing = false;

    // Setters that repaint when the value changed and the kind shows it.
    void SetCaption(const QString& Value);
    void SetTransparent(bool Value);
    void SetBeginColor(TColor Value);
    void SetEndColor(TColor Value);
    void SetGradientStyle(TGradientPanelStyle Value);
    void SetBorderColor(TColor Value);
    void SetShowBorder(bool Value);
    void SetShowTop(bool Value);
    void SetShowBottom(bool Value);
    void SetShowLeft(bool Value);
    void SetShowRight(bool Value);
    void SetBitmap(const QImage& Value);
    void SetBitmapTransparent(bool Value);
    void SetAlignment(TAlignment Value);
    void SetLayout(int Value);
    void SetStretch(bool Value);

    // Set, it paints the panel in place of every kind's drawing.
    std::function<void(QPainter& Canvas)> OnPaint;
    // The drawing of the panel's kind, which OnPaint replaces.
    void PaintKind(class QPainter& Canvas);
    // Not empty: the bitmap kind fills plainly and the card kind leaves out its caption
    // (descendants that draw over the panel ask for it).
    virtual TSet<TXPDrawingMode> GetDrawingMode() const { return {}; }
    // Whether the panel is cut to an outline of its own (the rounded money kind), and that
    // outline, which the panel applies as its mask.
    virtual bool UseRegion() const { return FKind == epkMSMoney; }
    virtual QRegion DoCreateRegion() const;
    // What changes between BeginUpdate and the outermost EndUpdate is painted once, at its
    // end; an EndUpdate without a BeginUpdate does nothing.
    void BeginUpdate();
    void EndUpdate();
    bool Updating() const { return FUpdateCount > 0; }

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    // Repaints when the kind is one of Kinds (none: always).
    void RepaintFor(std::initializer_list<TXPExtPanelKind> Kinds);
    void UpdateMargins();
    void UpdateRegion();
    void PaintFrame(class QPainter& Canvas);
    void PaintBitmap(class QPainter& Canvas, bool Full);
    void PaintGradient(class QPainter& Canvas);
    void PaintSimple(class QPainter& Canvas);
    void PaintWaves(class QPainter& Canvas, bool Vertical);
    void PaintCard(class QPainter& Canvas);

    TXPExtPanelKind FKind = epkBackground;
    TColor FColor = 0xD8E9EC;
    bool FUseDefaultColor = true;
    int FBorderWidth = 0;
    int FUpdateCount = 0;
};
