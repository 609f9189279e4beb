/*
 * Describes the counter to the framework: register names and widths come from one table, the panel
 * from a factory, and the driver itself from a group of one maker.
 */
#include "benchware/FrequencyCounter/Korvo_FrequencyCounter_Object.h"

#include "benchware/framework/KorvoDriverTable.h"
#include "benchware/FrequencyCounter/Form_FrequencyCounter.h"

namespace benchware {

namespace {

// The order is the register index the panel uses: 0 and 1 for the channels, 2 for the control
// byte. The length must agree with GetProcessorRegisterCount.
constexpr TInstrumentRegister cRegisters[] = {{"User0", 32}, {"User1", 32}, {"Config", 8}};

const TDriverMaker cCounterDrivers[] = {
    [] { return MakeDriver<TKorvo_FrequencyCounter>(); },
};

} // namespace

QString TKorvo_FrequencyCounter::GetProcessorRegisterName(int32_t Index) {
    return InstrumentRegisterName(cRegisters, Index);
}

uint32_t TKorvo_FrequencyCounter::GetProcessorRegisterWidth(int32_t Index) {
    return InstrumentRegisterWidth(cRegisters, Index);
}

// The caller owns the form, which is given the device as a plain pointer.
std::unique_ptr<TInstrumentForm> TKorvo_FrequencyCounter::CreateInstrumentForm() {
    return CreateFrequencyCounterForm(GetKorvoDevice().Get());
}

HRESULT FrequencyCounterDriverCount(int32_t* Count) noexcept {
    return DriverGroupCount(cCounterDrivers, Count);
}

HRESULT CreateFrequencyCounterDriver(int32_t LocalIndex, IKorvoDriver** Driver) noexcept {
    return DriverGroupCreate(cCounterDrivers, LocalIndex, Driver);
}

} // namespace benchware
