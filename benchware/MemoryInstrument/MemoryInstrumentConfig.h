// What the memory instrument's driver, its panels and its options share: the kind names,
// the register naming, the probe's timeout and the link to a digital-I/O application on
// the instrument's port.
#pragma once

#include <cstdint>
#include <functional>

#include <QString>

#include "platform/Exception.h"
#include "platform/Interfaces.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "rtl/idl/MemoryInstrumentInterfaces.h"

namespace benchware {

// A Wishbone probe cycle that did not finish in time.
RACKMERE_DECLARE_EXCEPTION(ETimeoutError, Exception)
// A memory transfer that reaches outside the instrument's memory.
RACKMERE_DECLARE_EXCEPTION(EMemoryRangeError, Exception)

// "RAM", "ROM", "PROBE" by the kind's ordinal.
QString MemoryInstrumentKindName(TMemoryInstrumentKind Kind);

// The register of byte lane Lane (Lane + 3); -1 for a negative lane.
int32_t MemoryInstrumentLaneRegister(int32_t Lane);
// "ByteAccess" and (Index - 3) for an index above 2; empty otherwise.
QString MemoryInstrumentLaneRegisterName(int32_t Index);

// The instrument's number inside a digital-I/O application and what it asks of the
// application: its designator, its viewer style (0 "Default", 1 "None", 2 "Script Form",
// 3 "Script Procedure") and its start-up procedure.
class TMemoryInstrumentApplication {
public:
    virtual ~TMemoryInstrumentApplication() = default;
    virtual QString GetInstrumentDesignator(uint8_t InstrumentNumber) = 0;
    virtual int32_t GetInstrumentViewerStyle(uint8_t InstrumentNumber) = 0;
    virtual void RunInstrumentStartUp(uint8_t InstrumentNumber) = 0;
};

// Finds the digital-I/O application instrument on a JTAG channel (the first soft device on
// that port whose driver is one); nil when there is none. The application driver installs
// its lookup; without one no application is ever linked.
using TMemoryInstrumentApplicationLookup =
    std::function<TMemoryInstrumentApplication*(const InterfacePtr<IJTagChannel>& Channel)>;
// Answers the lookup it replaces.
TMemoryInstrumentApplicationLookup
SetMemoryInstrumentApplicationLookup(TMemoryInstrumentApplicationLookup Lookup);
TMemoryInstrumentApplication* FindMemoryInstrumentApplication(const InterfacePtr<IJTagChannel>& Channel);

} // namespace benchware
