// What an FPGA project asks of the embedded (software) projects of its processors: their
// memory configuration by memory kind and the header definitions it produces. The memory
// model itself belongs to the embedded projects; the workspace installs the link that
// reaches it, and without one the memory steps of an update do nothing.
#pragma once

#include <QString>
#include <QStringList>

// IEmbeddedProjectLink.
#include "rtl/idl/AtlasdeskProjectInterfaces.h"

namespace atlasdesk {

class TProject;

// Memory kinds by number.
enum TEmbeddedMemoryKind : int32_t {
    eMemoryKind_BusLayoutInfo = 1,
    eMemoryKind_PhysicalMemory = 2,
    eMemoryKind_KorvoCore = 3,
    eMemoryKind_ReservedArea = 4,
    eMemoryKind_Section = 5,
    eMemoryKind_Peripheral = 6,
};
// "BUS_LAYOUT_INFO", "PHYSICAL_MEMORY", "KORVO_CORE", "RESERVED_AREA", "SECTION",
// "PERIPHERAL"; empty for another number.
QString EmbeddedMemoryKindName(int32_t Kind);

// Not owned; nil removes it. Answers the previous one.
IEmbeddedProjectLink* SetEmbeddedProjectLink(IEmbeddedProjectLink* Link);
IEmbeddedProjectLink* EmbeddedProjectLink();

} // namespace atlasdesk
