// The connectivity of an on-FPGA bus drawing: such a sheet has no wires, so every link
// between two bus ports gets its bus signals (strobe, cycle, acknowledge, address, data in
// and out, select, write enable) as generated pins on both components' parts with net
// labels beside them, all at virtual points below the sheet where only they meet.
#pragma once

#include <memory>
#include <vector>

#include <QString>

#include "rtl/idl/SchServerInterfaces.h"

namespace atlasdesk {

class THarnessDefinition;
class TPart;
class TReaderSCH;
class TNetItem;
class TSourceDocument;

class TCorvaneSignalWirer {
public:
    explicit TCorvaneSignalWirer(TReaderSCH& AReader)
        : Reader(AReader) {}

    TReaderSCH& Reader;
    std::vector<InterfacePtr<ICorvane_Component>> Components;
    std::vector<InterfacePtr<ICorvane_Link>> Links;

    void AddComponent(const InterfacePtr<ICorvane_Component>& Component) { Components.push_back(Component); }
    void AddLink(const InterfacePtr<ICorvane_Link>& Link) { Links.push_back(Link); }
    void Clear();
    // Wires the sheet's links when its document is of kind "CORVANE".
    void FinishSheet();
    // The generic library with the interrupt joiners, installed when the library manager
    // does not know it.
    void InstallGenericLibrary();
    // Components with a harness interface define a harness per pin group; only while the
    // sheet compiles alone.
    void AddPinGroupHarnessDefinitions();
    void WireLink(ICorvane_Link* Link);
    // Reset and clock pins on the nets their "Net" parameter names, else the document's
    // default reset and clock; each net once a port.
    void WireInternalPins();
    // A processor's interrupt lines come in through two 16-line joiners of the generic
    // library placed below the sheet; each peripheral interrupt pin names the processor
    // and line it drives, the other lines are exported as ports or tied to the default net.
    void WireInterrupts();
    // Interconnects reaching each other (through connectors), each pair reported once, and
    // arbiters through which one processor reaches itself.
    void CheckTopology();
    void CheckCascadedInterconnects();
    void CheckArbiterLoops();
    // The part read from the object, or nil.
    TPart* FindPart(IInterface* Object) const;
    // One side of a link's bus signals on a part; Master picks the master side's pin names.
    void GenerateBusSignals(TPart& Part, const QString& NetPrefix, bool HasInputData, bool HasOutputData,
                            bool HasSelectLines, bool Master, int32_t DataBits, int32_t AddressWidth,
                            const QString& PinPrefix);
    void AddVirtualPin(TPart& Part, const QString& Net, int32_t Electrical, const QString& PinName);
    void TieToGround(TPart& Part, const QString& Net);

private:
    // A joiner made for a processor: its part, and the editor's component until the sheet
    // is done with it.
    struct TJoiner {
        TPart* Part = nullptr;
        InterfacePtr<ISch_Component> Component;
    };
    struct TInterruptProcessor {
        TPart* Part = nullptr;
        InterfacePtr<ISch_Component> Component;
        TJoiner Low, High;
    };
    bool CreateInterruptJoiner(TPart& Processor, const QString& Suffix, const QString& Range,
                               TJoiner& Joiner);
    void WireInterruptInputs(const TInterruptProcessor& Processor, const TJoiner& Joiner, int32_t Base,
                             const QStringList& Used);
    // The peripheral's interrupt pin's parameters: the line of a processor each drives.
    void WirePeripheralInterrupt(TPart& Peripheral, ISch_Pin* Pin,
                                 const std::vector<TInterruptProcessor>& Processors, QStringList& Used);
    TNetItem* AddLabel(const TPart& Part, int32_t X, int32_t Y, const QString& Name);
    void WarnOfInterrupt(const QString& Text);
    // Joiners are placed one below the other, starting below the sheet.
    bool FJoinerPlaced = false;
    int32_t FJoinerY = 0;
    int32_t FJoinerHeight = 0;
    std::vector<InterfacePtr<ISch_Component>> FJoiners;
};

// The pin groups at any depth of a bus component with a harness interface; none for one
// with pins.
std::vector<InterfacePtr<ICorvane_PinGroup>> HarnessPinGroupsOf(ICorvane_Component* Component);
// A harness type of the group's name whose entries are its pins' harness entries and its
// nested groups as "{designator:type}".
std::unique_ptr<THarnessDefinition> HarnessDefinitionFromPinGroup(ICorvane_PinGroup* Group,
                                                                  TSourceDocument* Document);

// 32, 16 or 8 bits by a port's data width index; 32 for an index outside.
int32_t CorvaneDataBits(int32_t DataWidth);
// Whether a link from a port of the in kind to one of the out kind is allowed.
bool CorvaneLinkAllowed(int32_t InKind, int32_t OutKind);

} // namespace atlasdesk
