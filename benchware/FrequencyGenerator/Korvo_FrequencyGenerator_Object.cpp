/*
 * Names the generator's two registers from one table, creates its rack panel and offers its
 * drivers to the driver table. The count and create functions share one list of makers, so the
 * count and the local indices stay in step.
 */
#include "benchware/FrequencyGenerator/Korvo_FrequencyGenerator_Object.h"

#include "benchware/framework/KorvoDriverTable.h"
#include "benchware/FrequencyGenerator/Form_FrequencyGenerator.h"

namespace benchware {

namespace {

// The position is the register number: 0 is the divisor, 1 the control word. Reordering the
// entries would swap names and widths.
constexpr TInstrumentRegister cRegisters[] = {{"Divisor", 32}, {"Config", 16}};

// Two entries of the same generator.
const TDriverMaker cGeneratorDrivers[] = {
    [] { return MakeDriver<TKorvo_FrequencyGenerator>(); },
    [] { return MakeDriver<TKorvo_FrequencyGenerator>(); },
};

} // namespace

QString TKorvo_FrequencyGenerator::GetProcessorRegisterName(int32_t Index) {
    return InstrumentRegisterName(cRegisters, Index);
}

uint32_t TKorvo_FrequencyGenerator::GetProcessorRegisterWidth(int32_t Index) {
    return InstrumentRegisterWidth(cRegisters, Index);
}

std::unique_ptr<TInstrumentForm> TKorvo_FrequencyGenerator::CreateInstrumentForm() {
    return CreateFrequencyGeneratorForm(GetKorvoDevice().Get());
}

HRESULT FrequencyGeneratorDriverCount(int32_t* Count) noexcept {
    return DriverGroupCount(cGeneratorDrivers, Count);
}

HRESULT CreateFrequencyGeneratorDriver(int32_t LocalIndex, IKorvoDriver** Driver) noexcept {
    return DriverGroupCreate(cGeneratorDrivers, LocalIndex, Driver);
}

} // namespace benchware
