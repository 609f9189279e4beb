// The recording fakes of the interface units whose registrations ScriptConformanceTest
// calls. Their classes are most of that test's code: each unit's list is compiled in a
// source of its own (ConformanceRecorders*.cpp), so that no one source holds up the build.
#pragma once

#include <cstddef>
#include <vector>

#include "testing/RecordingFake.h"

namespace conformance {

using TRecorders = std::vector<testing_support::TRecorderEntry>;

TRecorders SchServerRecorders();
TRecorders WorkspaceRecorders();
TRecorders KorvoDeviceRecorders();
TRecorders PCBServerRecorders();
// The PCB editor's unit has by far the most recorders: its list is compiled in shares of
// about equal weight, each in a source of its own (ConformanceRecordersPCBServer<Part>.cpp),
// which PCBServerRecorders() joins in order.
inline constexpr int PCBServerRecorderParts = 4;
template <int Part> TRecorders PCBServerRecorderShare();
// How many recorders the unit has, all shares together.
size_t PCBServerRecorderCount();
// ClientServer, HostService, KorvoNotification, KorvoTessaplex, KorvoWorkspace, Output,
// Debugger, VHDL, VHDLSynthesis, Shelvane, Supplier, DeviceFamily and LocalHistory: one list
// each, by unit name.
TRecorders UnitRecorders(const char* unit);

} // namespace conformance
