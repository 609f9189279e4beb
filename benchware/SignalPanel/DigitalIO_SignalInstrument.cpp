/*
 * Turns reads and writes of single signals into accesses to the driver's input and output register
 * texts. The lists are loaded on demand through the driver, and Locate derives a signal's bit
 * position by walking them, for ReadSignal and Splice alike. Outside a batch each access goes
 * straight to the driver. Inside one, reads come from InputCache and writes wait in PendingOutputs
 * until the outermost EndUpdate flushes them. UpdateSignals refreshes the signals with one such
 * batch per list.
 */
#include "benchware/SignalPanel/DigitalIO_SignalInstrument.h"

#include <algorithm>

#include "platform/Exception.h"
#include "rtl/dio/RT_BaseDIO.h"
#include "rtl/util/RT_Numbers.h"

namespace benchware {

namespace {

constexpr int32_t cInputRegister = 1;
constexpr int32_t cOutputRegister = 3;

// The 0-based string index of a field's first character in a register text.
qsizetype FieldStart(const QString& Text, int32_t Offset, int32_t Width) {
    // Counts from the end of the text: with 8 digits, offset 2 and width 3 the field starts at
    // index 3 and covers bits 4 to 2. The result is negative when the text is too short.
    return Text.size() - Offset - Width;
}

} // namespace

TSignalInstrument::TSignalInstrument(IKorvo_Digital_IO_Internal* ADriver)
    : FDriver(ADriver) {}

void TSignalInstrument::EnsureSignalsLoaded() {
    if (SignalsLoaded) return;
    FDriver->EnsureSignals();
    // Set only after the driver has returned, so a load that throws is tried again on the next
    // call.
    SignalsLoaded = true;
}

// Queued outputs stay queued; Splice skips those whose signal is no longer in the list.
void TSignalInstrument::Clear() {
    SignalsLoaded = false;
    Inputs.clear();
    Outputs.clear();
}

QString TSignalInstrument::GetDesignator() {
    FDriver->EnsureSignals();
    return FDriver->GetDesignator();
}

InterfacePtr<IIOSignal> TSignalInstrument::SignalAt(const std::vector<InterfacePtr<IIOSignal>>& List,
                                                    int32_t Index) {
    // List refers to the member itself, so the bounds check below already sees what this load
    // adds.
    EnsureSignalsLoaded();
    if (Index < 0 || size_t(Index) >= List.size())
        throw Exception(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return List[size_t(Index)];
}

int32_t TSignalInstrument::GetInputSignalCount() {
    EnsureSignalsLoaded();
    return int32_t(Inputs.size());
}

InterfacePtr<IIOSignal> TSignalInstrument::GetInputSignal(int32_t Index) {
    return SignalAt(Inputs, Index);
}

int32_t TSignalInstrument::GetOutputSignalCount() {
    EnsureSignalsLoaded();
    return int32_t(Outputs.size());
}

InterfacePtr<IIOSignal> TSignalInstrument::GetOutputSignal(int32_t Index) {
    return SignalAt(Outputs, Index);
}

// Matches the full name or the base name without its range. The first hit wins, so an input hides
// an output of the same name; no match gives null.
InterfacePtr<IIOSignal> TSignalInstrument::GetSignalByName(const QString& ASignalName) {
    EnsureSignalsLoaded();
    for (const auto* list : {&Inputs, &Outputs})
        for (const InterfacePtr<IIOSignal>& signal : *list) {
            const QString name = signal->GetName();
            if (name.compare(ASignalName, Qt::CaseInsensitive) == 0) return signal;
            QString base;
            int32_t high = 0;
            int32_t low = 0;
            if (ParseSignalNameAndRange(name, base, high, low) &&
                base.compare(ASignalName, Qt::CaseInsensitive) == 0)
                return signal;
        }
    return nullptr;
}

void TSignalInstrument::BeginUpdate() {
    // Read before the count goes up: if the read throws, no batch is open and no EndUpdate is
    // owed.
    if (UpdateCount == 0) InputCache = FDriver->ReadRegisterText(cInputRegister);
    ++UpdateCount;
}

void TSignalInstrument::EndUpdate() {
    // A surplus EndUpdate is ignored, which keeps the count from going negative.
    if (UpdateCount == 0) return;
    if (--UpdateCount == 0) Flush();
}

void TSignalInstrument::UpdateSignals(LongBool AInput, LongBool AOutput) {
    // A signal's change can lead back here; the nested call returns at once instead of starting a
    // second pass.
    if (Updating) return;
    Updating = true;
    const auto pass = [this](const std::vector<InterfacePtr<IIOSignal>>& List) {
        BeginUpdate();
        try {
            // A signal's change may rebuild the lists: walk a copy.
            for (const InterfacePtr<IIOSignal>& signal : std::vector<InterfacePtr<IIOSignal>>(List))
                signal->ForceGetSetValue();
        } catch (...) {
            // Without this the count would stay above zero and later writes would only queue.
            // Outputs queued before the failure still go out if this closes the outermost batch.
            EndUpdate();
            throw;
        }
        EndUpdate();
    };
    try {
        EnsureSignalsLoaded();
        if (AInput) pass(Inputs);
        if (AOutput) pass(Outputs);
    } catch (...) {
        Updating = false;
        throw;
    }
    Updating = false;
}

// Compares by object, not by name. With widths 4, 1 and 3, the third signal gets offset 5 and
// width 3. Width is left untouched when nothing matches.
bool TSignalInstrument::Locate(const std::vector<InterfacePtr<IIOSignal>>& List, IIOSignal* Signal,
                               int32_t& Offset, int32_t& Width) {
    Offset = 0;
    for (const InterfacePtr<IIOSignal>& entry : List) {
        const int32_t width = entry->GetWidth();
        if (entry.Get() == Signal) {
            Width = width;
            return true;
        }
        Offset += width;
    }
    return false;
}

uint32_t TSignalInstrument::ReadSignal(const InterfacePtr<IIOSignal>& Signal) {
    int32_t offset = 0;
    int32_t width = 0;
    if (!Signal || !Locate(Inputs, Signal.Get(), offset, width)) return 0;
    // The result holds 32 bits, so a wider field reads as 0, as does one reaching past the
    // register. Callers cannot tell this from a real 0.
    if (width <= 0 || width > 32 || FDriver->GetInputWidth() < offset + width) return 0;
    // Within a batch every read sees the register as it was when the outermost BeginUpdate ran.
    const QString text = IsInUpdate() ? InputCache : FDriver->ReadRegisterText(cInputRegister);
    const qsizetype start = FieldStart(text, offset, width);
    // A register text shorter than the register reads as nothing rather than as other bits.
    if (start < 0) return 0;
    uint32_t value = 0;
    return BinToInt(text.mid(start, width), value) ? value : 0;
}

QString TSignalInstrument::Splice(const QString& Text, IIOSignal* Signal) {
    int32_t offset = 0;
    int32_t width = 0;
    if (!Locate(Outputs, Signal, offset, width)) return Text;
    if (width <= 0 || width > 32 || FDriver->GetOutputWidth() < offset + width) return Text;
    // The register text is the register's width, zeros in front when it came back short.
    QString result = Text.rightJustified(FDriver->GetOutputWidth(), u'0');
    // Masked to the field's width, since extra digits would lengthen the text and shift the
    // neighbouring signals. For example, "00000101" with value 6 at offset 2, width 3 becomes
    // "00011001".
    const uint32_t value = Signal->GetValue() & MakeBitMask(width - 1, 0, false);
    result.replace(FieldStart(result, offset, width), width,
                   QString::number(value, 2).rightJustified(width, u'0'));
    return result;
}

void TSignalInstrument::WriteSignal(const InterfacePtr<IIOSignal>& Signal, uint32_t Value) {
    (void)Value; // every caller passes the signal's own value, which Splice reads
    if (!Signal) return;
    if (IsInUpdate()) {
        // The queue holds signals, not values: repeated writes collapse into one entry, and the
        // value current at the flush is what gets written.
        if (std::none_of(PendingOutputs.begin(), PendingOutputs.end(),
                         [&](const InterfacePtr<IIOSignal>& P) { return P.Get() == Signal.Get(); }))
            PendingOutputs.push_back(Signal);
        return;
    }
    int32_t offset = 0;
    int32_t width = 0;
    if (!Locate(Outputs, Signal.Get(), offset, width) || FDriver->GetOutputWidth() < offset + width) return;
    // The whole register is written at once, so its present text is read first to keep the other
    // signals' bits.
    const QString text = FDriver->ReadRegisterText(cOutputRegister);
    FDriver->WriteRegisterText(cOutputRegister, Splice(text, Signal.Get()));
}

void TSignalInstrument::Flush() {
    if (PendingOutputs.empty()) return;
    // The queue is emptied before the register is touched, so writes that fail here are not
    // repeated by the next batch.
    const std::vector<InterfacePtr<IIOSignal>> pending = std::move(PendingOutputs);
    PendingOutputs.clear();
    QString text = FDriver->ReadRegisterText(cOutputRegister);
    for (const InterfacePtr<IIOSignal>& signal : pending)
        text = Splice(text, signal.Get());
    FDriver->WriteRegisterText(cOutputRegister, text);
}

} // namespace benchware
