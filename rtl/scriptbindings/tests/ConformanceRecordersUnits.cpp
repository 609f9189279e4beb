/*
 * Finds a unit's recorder list by name in a fixed table and builds just the list asked for. A row
 * pairs the name with a function from that unit's header, so a further unit needs both its include
 * and its row. A name without a row fails the running test and yields an empty list.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "rtl/scriptbindings/tests/ConformanceRecorders.h"

#include "rtl/idl/ClientServerInterfacesRecorders.h"
#include "rtl/idl/DebuggerInterfacesRecorders.h"
#include "rtl/idl/DeviceFamilyInterfacesRecorders.h"
#include "rtl/idl/DocumentInterfacesRecorders.h"
#include "rtl/idl/HostServiceInterfacesRecorders.h"
#include "rtl/idl/KorvoNotificationInterfacesRecorders.h"
#include "rtl/idl/KorvoTessaplexInterfacesRecorders.h"
#include "rtl/idl/KorvoWorkspaceInterfacesRecorders.h"
#include "rtl/idl/LocalHistoryInterfacesRecorders.h"
#include "rtl/idl/OutputInterfacesRecorders.h"
#include "rtl/idl/ShelvaneInterfacesRecorders.h"
#include "rtl/idl/SupplierInterfacesRecorders.h"
#include "rtl/idl/VHDLInterfacesRecorders.h"
#include "rtl/idl/VHDLSynthesisInterfacesRecorders.h"

conformance::TRecorders conformance::UnitRecorders(const char* unit) {
    const struct {
        const char* Unit;
        TRecorders (*Entries)();
    } units[] = {
        {"ClientServer", RecorderEntries_ClientServerInterfaces},
        {"HostService", RecorderEntries_HostServiceInterfaces},
        {"Document", RecorderEntries_DocumentInterfaces},
        {"KorvoNotification", RecorderEntries_KorvoNotificationInterfaces},
        {"KorvoTessaplex", RecorderEntries_KorvoTessaplexInterfaces},
        {"KorvoWorkspace", RecorderEntries_KorvoWorkspaceInterfaces},
        {"Output", RecorderEntries_OutputInterfaces},
        {"Debugger", RecorderEntries_DebuggerInterfaces},
        {"VHDL", RecorderEntries_VHDLInterfaces},
        {"VHDLSynthesis", RecorderEntries_VHDLSynthesisInterfaces},
        {"Shelvane", RecorderEntries_ShelvaneInterfaces},
        {"Supplier", RecorderEntries_SupplierInterfaces},
        {"DeviceFamily", RecorderEntries_DeviceFamilyInterfaces},
        {"LocalHistory", RecorderEntries_LocalHistoryInterfaces},
    };
    // Names must match whole and in case: "VHDL" does not stop at "VHDLSynthesis". unit must not
    // be null, since strcmp reads it.
    for (const auto& u : units)
        if (std::strcmp(u.Unit, unit) == 0) return u.Entries();
    // Records the failure without leaving the function, so the caller still gets a list to work
    // with.
    ADD_FAILURE() << "no recording fakes of the unit " << unit;
    return {};
}
