// The devices view's own types that its interfaces (rtl/idl/Gatecraft*.h) take and give,
// apart from the units that implement those interfaces, so that the generated headers need
// none of them.
#pragma once

#include <cstdint>

#include <QString>

namespace gatecraft {

// A named set of ports a devices view can show; an empty port id means all connected devices.
struct TKorvoPortGroup {
    QString Name;
    QString PortId;
    QString Description;
};

// One memory of an embedded project's memory configuration of kind 3.
struct TEmbeddedMemoryInfo {
    QString Kind; // "rom", "ram", ...
    QString Name;
    int64_t StartAddress = 0;
    QString ProgramFile; // the memory's program file for the project (may not exist)
};

} // namespace gatecraft
