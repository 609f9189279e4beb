// A processor's memories and peripherals taken from the FPGA design it sits in: the
// entries of the bus interconnects ("WB_INTERCON") on its sheet and on the other sheets of
// its project, the memories of its core and of its child cores, each offered for a bus of
// the processor's architecture.
#pragma once

#include "atlasdesk/embedded/EmbeddedMemories.h"
#include "rtl/idl/SchServerInterfaces.h"

namespace atlasdesk {

// The n-th entries of an escaped interconnect parameter text, copies of the template
// loading them until one is missing; those of the kind are appended. The count appended.
int AddFromBusParameters(TEmbeddedMemories& List, const QString& EscapedText, const TEmbeddedMemory& Template,
                         uint8_t Kind, TEmbeddedMemories* Architecture);
// The entries of every interconnect of the design whose compilation is not masked, each described by the interconnect's designator.
int ImportBusEntries(TEmbeddedMemories& List, ISch_Component* Processor, const TEmbeddedMemory& Template,
                     TEmbeddedMemories& Architecture, uint8_t Kind);
// Without asking (or in test mode, or with nothing imported) every record goes to the
// architecture's first bus; else "Choose Wishbone Items" lets the user choose.
void ChooseBusTypes(TEmbeddedMemories& List, TEmbeddedMemories& Architecture, bool Ask);
// The bus entries, their buses chosen, appended to the list.
int ImportFromDesign(TEmbeddedMemories& List, ISch_Component* Processor, const TEmbeddedMemory& Template,
                     TEmbeddedMemories& Architecture, bool Ask, uint8_t Kind);
// The processor's default memories, its "nvram" memory replaced by the core's memories
// (an auto-configurable processor) or its child cores ("ChildCore1", ...), merged by name.
void ImportFromCore(TEmbeddedMemories& List, ISch_Component* Processor, TEmbeddedMemories& Architecture,
                    bool Ask);
// The design's peripherals merged by name.
void ImportPeripherals(TEmbeddedMemories& List, ISch_Component* Processor, TEmbeddedMemories& Architecture,
                       bool Ask);
// Why an import of the kind (3 memories, 6 peripherals) for the processor found nothing:
// the processor and its document, and the interconnects or memories the design lacks.
QString DescribeEmptyImport(ISch_Component* Processor, uint8_t Kind);
// The list emptied, then the processor's own memory and the design's bus memories; empty
// when the processor's defaults have no "nvram" memory.
void ImportDeviceMemories(TEmbeddedMemories& List, ISch_Component* Processor, TEmbeddedMemories& Architecture);

} // namespace atlasdesk
