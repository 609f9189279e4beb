// Settings objects a widget owns and publishes as nested properties: tick marks and scale
// numbers of a scale, and a gradient made of colour stops.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Color.h"
#include "rtl/controls/instruments/InstrumentTypes.h"
#include "rtl/idl/InstrumentClassInterfaces.h"

class TInstrumentTicks {
public:
    explicit TInstrumentTicks(IInstrumentSettingsOwner* AOwner)
        : FOwner(AOwner) {}
    virtual ~TInstrumentTicks() = default;

    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    int Length() const { return FLength; }
    void SetLength(int Value);
    int Width() const { return FWidth; }
    void SetWidth(int Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    // A source of this class or a descendant gives its fields; the owner resizes and repaints.
    virtual void Assign(const TInstrumentTicks& Source);

protected:
    void SizeChanged();
    void LookChanged();
    IInstrumentSettingsOwner* FOwner;

private:
    TColor FColor = clBlack;
    int FLength = 0;
    int FWidth = 0;
    bool FVisible = true;
};

class TInstrumentTicksInt : public TInstrumentTicks {
public:
    using TInstrumentTicks::TInstrumentTicks;
    int64_t Step() const { return FStep; }
    void SetStep(int64_t Value);
    void Assign(const TInstrumentTicks& Source) override;

private:
    int64_t FStep = 0;
};

class TInstrumentTicksFloat : public TInstrumentTicks {
public:
    using TInstrumentTicks::TInstrumentTicks;
    double Step() const { return FStep; }
    void SetStep(double Value);
    void Assign(const TInstrumentTicks& Source) override;

private:
    double FStep = 0;
};

class TInstrumentNumbers {
public:
    explicit TInstrumentNumbers(IInstrumentSettingsOwner* AOwner)
        : FOwner(AOwner) {}
    virtual ~TInstrumentNumbers() = default;

    int Gap() const { return FGap; }
    void SetGap(int Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    virtual void Assign(const TInstrumentNumbers& Source);

protected:
    IInstrumentSettingsOwner* FOwner;
    int FGap = 0;
    bool FVisible = false;
};

class TInstrumentNumbersInt : public TInstrumentNumbers {
public:
    explicit TInstrumentNumbersInt(IInstrumentSettingsOwner* AOwner);
    int64_t Step() const { return FStep; }
    void SetStep(int64_t Value);
    void Assign(const TInstrumentNumbers& Source) override;

private:
    int64_t FStep = 50;
};

class TInstrumentNumbersFloat : public TInstrumentNumbers {
public:
    explicit TInstrumentNumbersFloat(IInstrumentSettingsOwner* AOwner);
    double Step() const { return FStep; }
    void SetStep(double Value);
    // Written to a form file only when it differs from 50.
    bool IsStepStored() const { return FStep != 50.0; }
    void Assign(const TInstrumentNumbers& Source) override;

private:
    double FStep = 50.0;
};

struct TXPGradientColorStop {
    TXPPercent Position = 0;
    TColor Color = clBlack;
};

// Colour stops in collection order; InsertColorStop keeps them ascending, which the
// paint routine relies on.
class TXPGradient {
public:
    int Count() const { return static_cast<int>(FStops.size()); }
    const TXPGradientColorStop& Stop(int Index) const { return FStops.at(static_cast<size_t>(Index)); }
    // The index of the first stop at or after APosition; Count when there is none.
    int FindColorStopIndex(TXPPercent APosition) const;
    void InsertColorStop(TXPPercent APosition, TColor AColor);
    void RemoveColorStop(TXPPercent APosition);
    void SortColorStops();
    // Appends a stop as it is (no ordering).
    void Add(TXPPercent APosition, TColor AColor);
    // An index outside 0..Count - 1 does nothing.
    void Delete(int Index);
    void Clear();
    void SetStopColor(int Index, TColor AColor);
    void SetStopPosition(int Index, TXPPercent APosition);
    // Moves the stop at Index to NewIndex.
    void Move(int Index, int NewIndex);
    // Copies the stops; fires OnChange once.
    void Assign(const TXPGradient& Source);
    // A stop tells its gradient it changed: OnChange fires.
    void StopChanged() const { Changed(); }

    // Fired after every add, delete, move and stop change.
    std::function<void()> OnChange;

private:
    void Changed() const {
        if (OnChange) OnChange();
    }
    std::vector<TXPGradientColorStop> FStops;
};
