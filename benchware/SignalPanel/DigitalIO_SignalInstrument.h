// The signal lists of a digital-I/O bank and the packing of their values into the bank's
// input register (1) and output register (3).
//
// Within each list, signal i occupies bits offset(i) .. offset(i) + width(i) - 1, where
// offset(i) is the sum of the widths of the signals before it. Registers travel as texts
// of binary digits, most significant first, so the last character is bit 0.
//
// Between an outer BeginUpdate and its EndUpdate the input register is read once and the
// output register written once, whatever the number of signals.
#pragma once

#include <vector>

#include "platform/Interfaces.h"
#include "rtl/idl/DigitalIOInstrumentInterfaces.h"

namespace benchware {

// Owned by its bank driver, which it never outlives; not reference counted.
class TSignalInstrument : public TNonRefCountedObject<IDigitalIOSignalInstrumentImpl> {
public:
    explicit TSignalInstrument(IKorvo_Digital_IO_Internal* ADriver);

    // ---- ISignalInstrument ----
    QString GetDesignator() override;
    int32_t GetInputSignalCount() override;
    InterfacePtr<IIOSignal> GetInputSignal(int32_t Index) override;
    int32_t GetOutputSignalCount() override;
    InterfacePtr<IIOSignal> GetOutputSignal(int32_t Index) override;
    InterfacePtr<IIOSignal> GetSignalByName(const QString& ASignalName) override;
    void BeginUpdate() override;
    void EndUpdate() override;
    LongBool IsInUpdate() override { return UpdateCount != 0 ? -1 : 0; }
    void UpdateSignals(LongBool AInput, LongBool AOutput) override;

    // ---- IDigitalIOSignalInstrument ----
    uint32_t ReadSignal(const InterfacePtr<IIOSignal>& Signal) override;
    void WriteSignal(const InterfacePtr<IIOSignal>& Signal, uint32_t Value) override;

    void EnsureSignalsLoaded();
    void Invalidate() { SignalsLoaded = false; }
    void Clear();

    // Filled by the driver when it builds its signals.
    std::vector<InterfacePtr<IIOSignal>> Inputs;
    std::vector<InterfacePtr<IIOSignal>> Outputs;
    bool SignalsLoaded = false;
    bool Updating = false;
    int32_t UpdateCount = 0;
    std::vector<InterfacePtr<IIOSignal>> PendingOutputs;
    QString InputCache;

private:
    // Raises the list's index error for an index outside it.
    InterfacePtr<IIOSignal> SignalAt(const std::vector<InterfacePtr<IIOSignal>>& List, int32_t Index);
    // The 0-based position of Signal's lowest bit in List, and its width; false when it
    // is not in the list.
    static bool Locate(const std::vector<InterfacePtr<IIOSignal>>& List, IIOSignal* Signal, int32_t& Offset,
                       int32_t& Width);
    // Text with the bits of Signal (an output) replaced by its current value; unchanged
    // when the signal is gone or does not fit the register.
    QString Splice(const QString& Text, IIOSignal* Signal);
    void Flush();

    IKorvo_Digital_IO_Internal* FDriver;
};

} // namespace benchware
