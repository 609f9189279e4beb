/*
 * Connects the terminal's driver class to its registers, its panel and the driver table. Register
 * names and widths are looked up by index in one array, and the two group functions count and
 * create drivers from one list of makers.
 */
#include "benchware/Terminal/Korvo_Terminal_Object.h"

#include "benchware/framework/KorvoDriverTable.h"
#include "benchware/Terminal/Form_Terminal.h"

namespace benchware {

namespace {

// The position here is the register index, and the number of entries must agree with the 3 that
// GetProcessorRegisterCount returns.
constexpr TInstrumentRegister cRegisters[] = {
    {"ReadFromInstrument", 8}, {"WriteFromInstrument", 8}, {"Status", 8}};

const TDriverMaker cTerminalDrivers[] = {
    [] { return MakeDriver<TKorvo_Terminal>(); },
};

} // namespace

QString TKorvo_Terminal::GetProcessorRegisterName(int32_t Index) {
    return InstrumentRegisterName(cRegisters, Index);
}

uint32_t TKorvo_Terminal::GetProcessorRegisterWidth(int32_t Index) {
    return InstrumentRegisterWidth(cRegisters, Index);
}

std::unique_ptr<TInstrumentForm> TKorvo_Terminal::CreateInstrumentForm() {
    return std::make_unique<TTerminalForm>(GetKorvoDevice().Get());
}

HRESULT TerminalDriverCount(int32_t* Count) noexcept {
    return DriverGroupCount(cTerminalDrivers, Count);
}

HRESULT CreateTerminalDriver(int32_t LocalIndex, IKorvoDriver** Driver) noexcept {
    return DriverGroupCreate(cTerminalDrivers, LocalIndex, Driver);
}

} // namespace benchware
