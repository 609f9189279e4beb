// Keeps a bus processor's memory configuration (its parameter "Memory_Configuration") in
// step with the bus design: the memories behind its "ME_" port and the peripherals behind
// its "IO_" port, each kind only while its AUTOIMPORT flag is set, with their addresses,
// sizes and interrupts.
#pragma once

#include <QString>

#include "atlasdesk/embedded/EmbeddedMemories.h"
#include "rtl/idl/SchServerInterfaces.h"

namespace atlasdesk {

// A record takes a schematic component's designator as name and its memory parameters
// ("ProgramDownloadAddress", "Memory_Depth", "Memory_DepthA", the size the
// "ConfigurationParameters" option gives); always true.
bool UpdateMemoryFromComponent(TEmbeddedMemory& Memory, ISch_BasicContainer* Component);

class TCorvaneProcessorAutoConfigurator {
public:
    explicit TCorvaneProcessorAutoConfigurator(ISch_Component* Processor);
    // True when the parameter's value changed (the component's document is then modified).
    bool Run();

private:
    void Import(QString& WorkingText, uint8_t Kind, const QString& PortPrefix, const QString& AddressSource);
    void UpdateInterrupts(TEmbeddedMemories& List);

    InterfacePtr<ISch_Component> FProcessor;
    QString FBus;
    InterfacePtr<TEmbeddedMemories> FArchitecture;
};

// Each record named like a bus component of the processor's sheet takes the interrupts
// that component's pins are wired to on the processor.
void UpdateInterruptsFromDesign(ISch_Component* Processor, TEmbeddedMemories& List);

// The open document of the component's sheet is marked modified.
void MarkComponentDocumentModified(ISch_Component* Component);

// Runs the configurator; false for no component or no change.
bool AutoConfigureProcessor(ISch_Component* Processor);

} // namespace atlasdesk
