// Small classes that give general controls the instrument look: a transparent edit, a
// shape with a corner radius that can be printed into the plate, an interior control that
// shows only its frame.
#pragma once

#include <QBrush>
#include <QPen>

#include "rtl/controls/instruments/InstrumentBaseControls.h"
#include "rtl/controls/edits/XPEdits.h"

enum TShapeType : int { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

// The rectangle a shape of Type is drawn in inside R with a pen of PenWidth: squares and
// circles take the smaller side, centred.
QRect InstrumentShapeRect(TShapeType Type, const QRect& R, int PenWidth);

class TCustomInstrumentShape : public QWidget, public TNonRefCountedObject<IMotionBlurredPaint> {
public:
    explicit TCustomInstrumentShape(QWidget* Parent = nullptr);
    int Radius() const { return FRadius; }
    void SetRadius(int Value);
    TShapeType Shape = stRectangle;
    QPen Pen{Qt::black, 1};
    QBrush Brush{Qt::white};
    void PaintOnPanel(TCustomInstrumentBackgroundPanel* APanel) override;
    void DrawShape(QPainter& ACanvas, const QRect& R);

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    int FRadius = 16;
};

class TInstrumentShape : public TCustomInstrumentShape {
public:
    using TCustomInstrumentShape::TCustomInstrumentShape;
};

// An interior control that shows only its frame.
class TInstrumentBackground : public TCustomGraphicInstrumentWithInterior {
public:
    using TCustomGraphicInstrumentWithInterior::TCustomGraphicInstrumentWithInterior;
};

class TCustomInstrumentEdit : public TXPEdit {
public:
    explicit TCustomInstrumentEdit(QWidget* Parent = nullptr);
};

class TInstrumentEdit : public TCustomInstrumentEdit {
public:
    using TCustomInstrumentEdit::TCustomInstrumentEdit;
};
