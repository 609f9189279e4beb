// Bases of the windowed themed controls. Each control derives from the Qt widget that
// already does its work (button, check box, line edit) through TXPCustomControlT, which
// adds the smooth-drawing switch, the look-changed hook and the value-changed protocol.
#pragma once

#include <cstdint>
#include <functional>

#include <QTimer>
#include <QWidget>

#include "platform/Color.h"

// Where a control shows its value hint while it is dragged.
enum TPositionToolTip : int { ptNone, ptTop, ptLeft, ptBottom, ptRight };

// Docking of a control to a side of its parent.
enum TAlign : int { alNone, alTop, alBottom, alLeft, alRight, alClient };

// A timer with one callback and a changeable interval: auto-repeat and fades run on it,
// and tests put a clock of their own in its place.
class TRepeatClock {
public:
    virtual ~TRepeatClock() = default;
    virtual void Start(int IntervalMs) = 0;
    virtual void SetInterval(int IntervalMs) = 0;
    virtual void Stop() = 0;
    virtual bool Active() const = 0;
    std::function<void()> OnTick;
};

// The message loop's timer.
class TTimerRepeatClock : public TRepeatClock {
public:
    TTimerRepeatClock();
    void Start(int IntervalMs) override { FTimer.start(IntervalMs); }
    void SetInterval(int IntervalMs) override { FTimer.setInterval(IntervalMs); }
    void Stop() override { FTimer.stop(); }
    bool Active() const override { return FTimer.isActive(); }

private:
    QTimer FTimer;
};

// The value-changed protocol: message 1025 with WParam 1 asks whether the value changed
// since it was stored (1 or 0), WParam 2 stores it.
constexpr uint32_t XPM_VALUE = 1025;
constexpr intptr_t XPValueAskChanged = 1;
constexpr intptr_t XPValueStore = 2;

class TXPControlBase {
public:
    virtual ~TXPControlBase() = default;

    bool SmoothDraw() const { return FSmoothDraw; }
    // A change calls AppearanceChanged; the same value does not repaint.
    void SetSmoothDraw(bool Value) {
        if (Value == FSmoothDraw) return;
        FSmoothDraw = Value;
        AppearanceChanged();
    }
    // Something that affects only the look changed.
    virtual void AppearanceChanged() = 0;
    virtual bool IsValueChanged() const { return false; }
    virtual void StoreValue() {}
    // Answers message 1025.
    intptr_t ValueMessage(intptr_t WParam) {
        if (WParam == XPValueAskChanged) return IsValueChanged() ? 1 : 0;
        if (WParam == XPValueStore) StoreValue();
        return 0;
    }

private:
    bool FSmoothDraw = false;
};

// Message 1025 sent to any widget: 0 for widgets outside the protocol.
intptr_t XPValueMessage(QWidget* Control, intptr_t WParam);

template <class QtBase> class TXPCustomControlT : public QtBase, public TXPControlBase {
public:
    using QtBase::QtBase;
    void AppearanceChanged() override { this->update(); }
};

using TXPCustomControl = TXPCustomControlT<QWidget>;

// A control that shows its parent's background under itself unless Transparent is false,
// when it fills itself with its Color.
class TXPCustomTransparentControl : public TXPCustomControl {
public:
    explicit TXPCustomTransparentControl(QWidget* Parent = nullptr);

    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    bool Designing = false;

protected:
    virtual void TransparentChanged() { update(); }
    // Fills the background as the settings ask; descendants call it first in paintEvent.
    void PaintBackground(class QPainter& Canvas);

private:
    bool FTransparent = true;
    TColor FColor = 0xFF00000F; // clBtnFace
};
