// The recording fakes of the interface units whose registrations ScriptConformanceTest
// calls. Their classes are most of that test's code: each unit's list is compiled in a
// source of its own (ConformanceRecorders*.cpp), so that no one source holds up the build.
#pragma once

#include <vector>

#include "testing/RecordingFake.h"

namespace conformance {

using TRecorders = std::vector<testing_support::TRecorderEntry>;

TRecorders SchServerRecorders();
TRecorders WorkspaceRecorders();
TRecorders KorvoDeviceRecorders();
// ClientServer, HostService, KorvoNotification, KorvoTessaplex, KorvoWorkspace, Output,
// Debugger, VHDL, VHDLSynthesis, Shelvane, Supplier, PCBServer, DeviceFamily and LocalHistory:
// one list each, by unit name.
TRecorders UnitRecorders(const char* unit);

} // namespace conformance
