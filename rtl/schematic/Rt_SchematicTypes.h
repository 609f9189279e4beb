// The schematic editor's enumerations and small records as the runtime uses them. They
// live in namespace sch because the PCB editor's interfaces use some of the same names
// (TObjectId, TObjectSet) for other things, and both are seen together by the bindings.
#pragma once

#include <cstdint>

#include "platform/Set.h"
#include "rtl/idl/SchServerInterfaces.h"
#include "rtl/idl/WorkspaceTypes.h"

namespace sch {

// The object model's enumerations, sets and records are the interface declarations' own
// (rtl/idl/SchServerInterfaces.h); the runtime knows the object kinds by their usual names.
using TObjectId = TSchObjectId;
using TObjectSet = TSchObjectSet;

// ---- coordinates and units

using TCoord = int32_t;

// ---- texts of the object model

// The workspace's pin types are the schematic's.
using ::TPinElectrical;
using TCursor = int16_t;

// ---- the on-FPGA bus

enum TCorvaneInterruptKind : int { eCorvaneInterrupt_Level, eCorvaneInterrupt_Edge };
enum TCorvaneInterruptPolarity : int { eCorvaneInterrupt_Negative, eCorvaneInterrupt_Positive };
// 0 is not exported; the other three values are the export types the bus offers.
enum TCorvaneInterruptExportType : int {
    eCorvaneInterruptExport_None,
    eCorvaneInterruptExport_Type1,
    eCorvaneInterruptExport_Type2,
    eCorvaneInterruptExport_Type3
};

} // namespace sch
