// The colour stops of a gradient property as items of a form file's collection
// (`ActiveColors = <item Position = 0 Color = clLime end ...>`): each item read adds a stop to
// the live gradient, and its Position and Color go to that stop.
#pragma once

#include <QObject>
#include <QPointer>

#include "rtl/controls/instruments/InstrumentClasses.h"
#include "rtl/script/DCComponents.h"

extern const TMetaClass TXPGradientStopItem_Class;

class TXPGradientStopLink : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Position READ Position WRITE SetPosition)
    Q_PROPERTY(qlonglong Color READ Color WRITE SetColor)
public:
    // Appends a black stop at 0 to the gradient; Holder (the control) owns the link.
    TXPGradientStopLink(TXPGradient& Gradient, QObject* Holder);
    int Position() const;
    void SetPosition(int Value);
    qlonglong Color() const;
    void SetColor(qlonglong Value);

private:
    TXPGradient& FGradient;
    int FIndex;
};

// Publishes a gradient of the live control as a collection property of the class.
void PublishGradientProperty(TClass Class, const QString& Name, TXPGradient& (*Gradient)(QObject* Control));
