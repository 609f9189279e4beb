#include <cstring>

#include <gtest/gtest.h>

#include "rtl/scriptbindings/tests/ConformanceRecorders.h"

#include "rtl/idl/ClientServerInterfacesStubs.h"
#include "rtl/idl/DebuggerInterfacesStubs.h"
#include "rtl/idl/DeviceFamilyInterfacesStubs.h"
#include "rtl/idl/HostServiceInterfacesStubs.h"
#include "rtl/idl/KorvoNotificationInterfacesStubs.h"
#include "rtl/idl/KorvoTessaplexInterfacesStubs.h"
#include "rtl/idl/KorvoWorkspaceInterfacesStubs.h"
#include "rtl/idl/LocalHistoryInterfacesStubs.h"
#include "rtl/idl/OutputInterfacesStubs.h"
#include "rtl/idl/PCBServerInterfacesStubs.h"
#include "rtl/idl/ShelvaneInterfacesStubs.h"
#include "rtl/idl/SupplierInterfacesStubs.h"
#include "rtl/idl/VHDLInterfacesStubs.h"
#include "rtl/idl/VHDLSynthesisInterfacesStubs.h"

conformance::TRecorders conformance::UnitRecorders(const char* unit) {
    const struct {
        const char* Unit;
        TRecorders (*Entries)();
    } units[] = {
        {"ClientServer", RecorderEntries_ClientServerInterfaces},
        {"HostService", RecorderEntries_HostServiceInterfaces},
        {"KorvoNotification", RecorderEntries_KorvoNotificationInterfaces},
        {"KorvoTessaplex", RecorderEntries_KorvoTessaplexInterfaces},
        {"KorvoWorkspace", RecorderEntries_KorvoWorkspaceInterfaces},
        {"Output", RecorderEntries_OutputInterfaces},
        {"Debugger", RecorderEntries_DebuggerInterfaces},
        {"VHDL", RecorderEntries_VHDLInterfaces},
        {"VHDLSynthesis", RecorderEntries_VHDLSynthesisInterfaces},
        {"Shelvane", RecorderEntries_ShelvaneInterfaces},
        {"Supplier", RecorderEntries_SupplierInterfaces},
        {"PCBServer", RecorderEntries_PCBServerInterfaces},
        {"DeviceFamily", RecorderEntries_DeviceFamilyInterfaces},
        {"LocalHistory", RecorderEntries_LocalHistoryInterfaces},
    };
    for (const auto& u : units)
        if (std::strcmp(u.Unit, unit) == 0) return u.Entries();
    ADD_FAILURE() << "no recording fakes of the unit " << unit;
    return {};
}
