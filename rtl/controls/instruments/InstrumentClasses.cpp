/*
 * Setters of these settings objects compare the new value with the stored one, store it and then
 * notify the owner: a value that affects the space taken asks for AdjustSize and Invalidate, a
 * colour or step only for Invalidate. Descendants with a step copy it first and leave the
 * notification to the base Assign. The gradient has no owner; it holds its stops in a vector and
 * reports changes through OnChange. Insertion and removal by position share one lookup, which
 * counts on ascending stops.
 */
#include "rtl/controls/instruments/InstrumentClasses.h"

void TInstrumentTicks::SizeChanged() {
    // A null owner is allowed: the value is stored and nobody is told.
    if (!FOwner) return;
    FOwner->AdjustSize();
    FOwner->Invalidate();
}

void TInstrumentTicks::LookChanged() {
    if (FOwner) FOwner->Invalidate();
}

void TInstrumentTicks::SetColor(TColor Value) {
    if (Value == FColor) return;
    FColor = Value;
    LookChanged();
}

void TInstrumentTicks::SetLength(int Value) {
    if (Value == FLength) return;
    FLength = Value;
    SizeChanged();
}

void TInstrumentTicks::SetWidth(int Value) {
    if (Value == FWidth) return;
    FWidth = Value;
    SizeChanged();
}

void TInstrumentTicks::SetVisible(bool Value) {
    if (Value == FVisible) return;
    FVisible = Value;
    SizeChanged();
}

// Copies without comparing, so the owner is notified once even when nothing differs. FOwner is
// left alone, so the target keeps reporting to its own owner.
void TInstrumentTicks::Assign(const TInstrumentTicks& Source) {
    FColor = Source.FColor;
    FLength = Source.FLength;
    FWidth = Source.FWidth;
    FVisible = Source.FVisible;
    SizeChanged();
}

void TInstrumentTicksInt::SetStep(int64_t Value) {
    if (Value == FStep) return;
    FStep = Value;
    LookChanged();
}

void TInstrumentTicksFloat::SetStep(double Value) {
    if (Value == FStep) return;
    FStep = Value;
    LookChanged();
}

void TInstrumentTicksInt::Assign(const TInstrumentTicks& Source) {
    // A source of another kind, such as a float one, leaves FStep unchanged. The step goes first
    // because the base call notifies the owner, which must then find all fields up to date.
    if (auto* intSource = dynamic_cast<const TInstrumentTicksInt*>(&Source)) FStep = intSource->FStep;
    TInstrumentTicks::Assign(Source);
}

void TInstrumentTicksFloat::Assign(const TInstrumentTicks& Source) {
    if (auto* floatSource = dynamic_cast<const TInstrumentTicksFloat*>(&Source)) FStep = floatSource->FStep;
    TInstrumentTicks::Assign(Source);
}

void TInstrumentNumbers::SetGap(int Value) {
    if (Value == FGap) return;
    FGap = Value;
    if (FOwner) {
        FOwner->AdjustSize();
        FOwner->Invalidate();
    }
}

void TInstrumentNumbers::SetVisible(bool Value) {
    if (Value == FVisible) return;
    FVisible = Value;
    if (FOwner) {
        FOwner->AdjustSize();
        FOwner->Invalidate();
    }
}

void TInstrumentNumbers::Assign(const TInstrumentNumbers& Source) {
    FGap = Source.FGap;
    FVisible = Source.FVisible;
    if (FOwner) {
        FOwner->AdjustSize();
        FOwner->Invalidate();
    }
}

TInstrumentNumbersInt::TInstrumentNumbersInt(IInstrumentSettingsOwner* AOwner)
    : TInstrumentNumbers(AOwner) {
    // Set directly rather than through the setters, so the owner isn't called while this object is
    // still being built.
    FGap = 4;
    FVisible = true;
}

void TInstrumentNumbersInt::SetStep(int64_t Value) {
    if (Value == FStep) return;
    FStep = Value;
    if (FOwner) FOwner->Invalidate();
}

TInstrumentNumbersFloat::TInstrumentNumbersFloat(IInstrumentSettingsOwner* AOwner)
    : TInstrumentNumbers(AOwner) {
    FGap = 2;
    FVisible = false;
}

void TInstrumentNumbersFloat::SetStep(double Value) {
    if (Value == FStep) return;
    FStep = Value;
    if (FOwner) FOwner->Invalidate();
}

void TInstrumentNumbersInt::Assign(const TInstrumentNumbers& Source) {
    if (auto* intSource = dynamic_cast<const TInstrumentNumbersInt*>(&Source)) FStep = intSource->FStep;
    TInstrumentNumbers::Assign(Source);
}

void TInstrumentNumbersFloat::Assign(const TInstrumentNumbers& Source) {
    if (auto* floatSource = dynamic_cast<const TInstrumentNumbersFloat*>(&Source)) FStep = floatSource->FStep;
    TInstrumentNumbers::Assign(Source);
}

int TXPGradient::FindColorStopIndex(TXPPercent APosition) const {
    // With stops at 0, 50 and 100, position 50 gives 1, 60 gives 2 and 101 gives 3, which is also
    // the insertion point at the end.
    for (int i = 0; i < Count(); ++i)
        if (FStops[static_cast<size_t>(i)].Position >= APosition) return i;
    return Count();
}

void TXPGradient::InsertColorStop(TXPPercent APosition, TColor AColor) {
    const int index = FindColorStopIndex(APosition);
    // An occupied position is recoloured instead of getting a second stop; the same colour again
    // fires nothing.
    if (index < Count() && FStops[static_cast<size_t>(index)].Position == APosition) {
        SetStopColor(index, AColor);
        return;
    }
    FStops.insert(FStops.begin() + index, TXPGradientColorStop{APosition, AColor});
    Changed();
}

void TXPGradient::RemoveColorStop(TXPPercent APosition) {
    const int index = FindColorStopIndex(APosition);
    // Needs an exact match and deletes one stop; a duplicate made by Add stays.
    if (index < Count() && FStops[static_cast<size_t>(index)].Position == APosition) Delete(index);
}

void TXPGradient::SortColorStops() {
    // Insertion by moves, so that every move is announced as the collection would.
    for (int i = 1; i < Count(); ++i) {
        int j = i;
        // The strict comparison keeps stops of equal position in their order. For 0, 100, 50 the
        // last stop passes 100 and halts at 0, giving Move(2, 1).
        while (j > 0 && FStops[static_cast<size_t>(j - 1)].Position > FStops[static_cast<size_t>(i)].Position)
            --j;
        if (j != i) Move(i, j);
    }
}

void TXPGradient::Add(TXPPercent APosition, TColor AColor) {
    FStops.push_back({APosition, AColor});
    Changed();
}

void TXPGradient::Delete(int Index) {
    if (Index < 0 || Index >= Count()) return;
    FStops.erase(FStops.begin() + Index);
    Changed();
}

void TXPGradient::Clear() {
    if (FStops.empty()) return;
    FStops.clear();
    Changed();
}

void TXPGradient::SetStopColor(int Index, TColor AColor) {
    // Unlike Delete and Move, a bad index throws std::out_of_range here.
    auto& stop = FStops.at(static_cast<size_t>(Index));
    if (stop.Color == AColor) return;
    stop.Color = AColor;
    Changed();
}

void TXPGradient::SetStopPosition(int Index, TXPPercent APosition) {
    auto& stop = FStops.at(static_cast<size_t>(Index));
    if (stop.Position == APosition) return;
    // The stop keeps its index, so a caller that breaks the ascending order has to run
    // SortColorStops.
    stop.Position = APosition;
    Changed();
}

void TXPGradient::Move(int Index, int NewIndex) {
    if (Index == NewIndex || Index < 0 || Index >= Count() || NewIndex < 0 || NewIndex >= Count()) return;
    const TXPGradientColorStop stop = FStops[static_cast<size_t>(Index)];
    FStops.erase(FStops.begin() + Index);
    // NewIndex counts after the removal: Move(0, 2) turns A B C D into B C A D.
    FStops.insert(FStops.begin() + NewIndex, stop);
    Changed();
}

void TXPGradient::Assign(const TXPGradient& Source) {
    FStops = Source.FStops;
    Changed();
}
