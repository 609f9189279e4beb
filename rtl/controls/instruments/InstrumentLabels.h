// Text printed on instrument plates: a label that takes its colour from the face it sits
// on and, directly on a plate, is printed into the plate's picture; and a section caption
// with a dark header bar behind its text.
#pragma once

#include <QWidget>

#include "platform/Color.h"
#include "platform/WinTypes.h"
#include "rtl/controls/instruments/InstrumentPanels.h"
#include "rtl/controls/base/SmoothText.h"

class TCustomInstrumentLabel : public QWidget,
                               public TNonRefCountedObject<IMotionBlurredPaint, IDependsOnDisplayStyle> {
public:
    explicit TCustomInstrumentLabel(QWidget* Parent = nullptr);

    QString text() const { return FCaption; }
    // A new text re-renders the plate that carries it.
    void setText(const QString& Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    TTextLayout Layout() const { return FLayout; }
    void SetLayout(TTextLayout Value);
    TEllipsisPosition EllipsisPosition() const { return FEllipsis; }
    void SetEllipsisPosition(TEllipsisPosition Value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TColor FontColor() const { return FFontColor; }
    void SetFontColor(TColor Value);
    bool ShowAccelChar = true;

    // Sizes the label to its text (AutoSize); a disabled label is one pixel larger.
    void AdjustBounds();
    void UpdateFromDisplayStyle(TDisplayStyle AStyle) override;
    void PaintOnPanel(TCustomInstrumentBackgroundPanel* APanel) override;
    virtual void DoPaint(QPainter& ACanvas, const TRect& ARect);

protected:
    void paintEvent(QPaintEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    bool event(QEvent* Event) override;
    int TextFlags() const;

private:
    QString FCaption;
    TAlignment FAlignment = taLeftJustify;
    TTextLayout FLayout = tlTop;
    TEllipsisPosition FEllipsis = epNone;
    bool FAutoSize = true;
    bool FTransparent = true;
    TColor FColor = 0xC8D0D4;
    TColor FFontColor = clWhite;
};

class TInstrumentLabel : public TCustomInstrumentLabel {
public:
    using TCustomInstrumentLabel::TCustomInstrumentLabel;
};

// A fixed-size label named and placed on a hand-laid-out instrument panel.
TInstrumentLabel* PlaceInstrumentLabel(QWidget* Parent, const QString& Name, const QString& Caption,
                                       QRect Bounds, TAlignment Align = taLeftJustify);

class TCustomInstrumentCaption : public TCustomInstrumentLabel {
public:
    explicit TCustomInstrumentCaption(QWidget* Parent = nullptr);
    void DoPaint(QPainter& ACanvas, const TRect& ARect) override;
    // The caption paints itself on a plate too; printing it into the plate as well would
    // draw its text twice.
    void PaintOnPanel(TCustomInstrumentBackgroundPanel*) override {}
    // The text colour: the plate's colour lightened (more on a dark plate), else the font's.
    TColor CaptionTextColor() const;

protected:
    void paintEvent(QPaintEvent* Event) override;
};

class TInstrumentCaption : public TCustomInstrumentCaption {
public:
    using TCustomInstrumentCaption::TCustomInstrumentCaption;
};
