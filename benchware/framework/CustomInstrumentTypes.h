// The classes of the custom instruments' runtime that its interfaces
// (rtl/idl/BenchwareCustomInstrument.h) name, declared apart from the units that define
// them so that the generated header needs none of those units.
#pragma once

namespace benchware {

class TCustomInstrumentSignal;

} // namespace benchware
