/*
 * Gives the memory instrument's kind and register names and holds the one process-wide lookup that
 * links a JTAG channel to its digital-I/O application.
 */
#include "benchware/MemoryInstrument/MemoryInstrumentConfig.h"

namespace benchware {

namespace {

TMemoryInstrumentApplicationLookup& Lookup() {
    static TMemoryInstrumentApplicationLookup lookup;
    return lookup;
}

} // namespace

QString MemoryInstrumentKindName(TMemoryInstrumentKind Kind) {
    static const char* const cNames[] = {"RAM", "ROM", "PROBE"};
    return Kind >= 0 && Kind < 3 ? QString::fromLatin1(cNames[Kind]) : QString();
}

int32_t MemoryInstrumentLaneRegister(int32_t Lane) {
    return Lane < 0 ? -1 : Lane + 3;
}

QString MemoryInstrumentLaneRegisterName(int32_t Index) {
    return Index > 2 ? QStringLiteral("ByteAccess") + QString::number(Index - 3) : QString();
}

TMemoryInstrumentApplicationLookup
SetMemoryInstrumentApplicationLookup(TMemoryInstrumentApplicationLookup ALookup) {
    // Handing back the old lookup lets the caller reinstall it later.
    return std::exchange(Lookup(), std::move(ALookup));
}

TMemoryInstrumentApplication* FindMemoryInstrumentApplication(const InterfacePtr<IJTagChannel>& Channel) {
    // Calling an empty std::function would throw, so without a lookup the answer is nullptr.
    return Lookup() ? Lookup()(Channel) : nullptr;
}

} // namespace benchware
