/*
 * Turns the drawn components, links and internal pins of a CORVANE sheet into parts, pins and net
 * labels that its Reader collects. FinishSheet drives the work over Components and Links: parts
 * first, then links, interrupts and internal pins, and the topology checks at the end. Connections
 * are made by name and place: a label at a pin's location gives that pin its net, and equal net
 * names join points that lie apart. FindPart leads from a drawn component back to its part, so the
 * wiring steps depend on the components having been read.
 */
#include "atlasdesk/documents/CorvaneSignalWirer.h"

#include <set>

#include <QSet>

#include "atlasdesk/documents/DocumentSCH.h"
#include "atlasdesk/documents/HarnessDefinitions.h"
#include "atlasdesk/documents/ReaderSCH.h"
#include "atlasdesk/model/ModelSchServer.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/ViolationKinds.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/schematic/Rt_Schematic.h"
#include "rtl/schematic/Rt_SchematicCorvane.h"
#include "rtl/schematic/RT_Shelvane.h"
#include "rtl/util/RT_BusNames.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

namespace {

// Component kinds as GetState_Kind returns them. The values come from the order of the names,
// counted from 0, so inserting or moving a name shifts the kinds after it and changes the branches
// taken in WireLink and the topology checks.
enum : int32_t { cProcessor, cArbiter, cInterconnect, cPeripheral, cMemory, cConnector, cTerminator };

// The kinds where a bus ends: the whole enum except arbiter and interconnect, which pass the bus
// on and are the hubs of GenerateBusSignals.
bool IsEnd(int32_t Kind) {
    return Kind == cProcessor || Kind == cPeripheral || Kind == cMemory || Kind == cConnector ||
           Kind == cTerminator;
}

// The ends that are no connectors. WireLink is less strict between two devices, where the slave
// may have fewer address lines than the master, than on a link with a connector, where the widths
// must be equal.
bool IsDevice(int32_t Kind) {
    return Kind == cProcessor || Kind == cPeripheral || Kind == cMemory;
}

bool IsConnector(int32_t Kind) {
    return Kind == cConnector || Kind == cTerminator;
}

// Null both for a null port and for an owner that is no Corvane component, so callers can pass the
// end of an open link and test just the result.
InterfacePtr<ICorvane_Component> OwnerOf(ICorvane_Port* Port) {
    InterfacePtr<ICorvane_Component> owner;
    if (Port) Supports(Port->GetState_SchOwner(), owner);
    return owner;
}

// Address counts address lines, and 0 means none, in which case GenerateBusSignals adds no address
// pin. Data is in bits, already translated from the port's width code by CorvaneDataBits.
struct TWidths {
    int32_t Address = 0;
    int32_t Data = 32;
};

TWidths WidthsOf(ICorvane_Port* Port) {
    return {Port->GetState_AddrWidth(), CorvaneDataBits(Port->GetState_DataWidth())};
}

// Null when the port has no link or the far end of its link is open. The link does not tell which
// of its ends was asked from, so the port is compared with the in port; a port that differs from
// it is taken as the out port.
InterfacePtr<ICorvane_Port> OtherEnd(ICorvane_Port* Port) {
    InterfacePtr<ICorvane_Link> link = Port->GetState_SchLink();
    if (!link) return nullptr;
    InterfacePtr<ICorvane_Port> in = link->GetState_PortIn(), out = link->GetState_PortOut();
    return in.Get() == Port ? out : in;
}

// The widths of the ports an arbiter's linked master ports reach, the last one counting;
// the search ends at a master port without a link.
TWidths ArbiterMasterWidths(ICorvane_Component* Arbiter, TWidths Seed) {
    // The seed comes back when no linked master port is met. With master ports reaching 24 and
    // then 20 address lines the result is 20, not the larger one; if the second had no link, the
    // 24 would stand and a third port would not be looked at.
    InterfacePtr<ICorvane_PortCollection> ports = Arbiter->GetState_SchPorts();
    for (int32_t i = 0; ports && i < ports->GetCount(); ++i) {
        InterfacePtr<ICorvane_Port> port = ports->GetPortsSch(i);
        if (!port || port->GetState_PortType() != sch::cvptMaster) continue;
        InterfacePtr<ICorvane_Port> other = OtherEnd(port.Get());
        if (!other) break;
        Seed = WidthsOf(other.Get());
    }
    return Seed;
}

// The largest widths reached through an arbiter's linked ports that are no masters.
TWidths ArbiterSlaveMaxima(ICorvane_Component* Arbiter, TWidths Seed) {
    InterfacePtr<ICorvane_PortCollection> ports = Arbiter->GetState_SchPorts();
    // Address and data are maximised separately, so the result may match no single port: 24 lines
    // with 8 bits and 16 lines with 32 bits give 24 and 32. An unlinked port is skipped instead of
    // ending the search. The seed is no part of the maxima and counts only when no port was
    // reached.
    TWidths maxima{0, 0};
    bool any = false;
    for (int32_t i = 0; ports && i < ports->GetCount(); ++i) {
        InterfacePtr<ICorvane_Port> port = ports->GetPortsSch(i);
        if (!port || port->GetState_PortType() == sch::cvptMaster) continue;
        InterfacePtr<ICorvane_Port> other = OtherEnd(port.Get());
        if (!other) continue;
        const TWidths w = WidthsOf(other.Get());
        maxima.Address = std::max(maxima.Address, w.Address);
        maxima.Data = std::max(maxima.Data, w.Data);
        any = true;
    }
    return any ? maxima : Seed;
}

// The container's objects of the kinds, at the depth; bus components' pin groups are
// no graphical objects, so they are taken as the iterator gives them.
std::vector<InterfacePtr<ISch_BasicContainer>>
ObjectsBelow(ISch_BasicContainer* Container, const sch::TSchObjectSet& Kinds, sch::TIterationDepth Depth) {
    std::vector<InterfacePtr<ISch_BasicContainer>> found;
    // The objects are gathered first and the iterator is given back to the container that made it,
    // so callers can walk the result and start iterators on the found objects while none is open
    // here. A null container gives an empty list.
    InterfacePtr<ISch_Iterator> iterator = Container ? Container->SchIterator_Create() : nullptr;
    if (!iterator) return found;
    iterator->SetState_IterationDepth(Depth);
    iterator->AddFilter_ObjectSet(Kinds);
    for (InterfacePtr<ISch_BasicContainer> object = iterator->FirstSchObject(); object;
         object = iterator->NextSchObject())
        found.push_back(object);
    Container->SchIterator_Destroy(iterator);
    return found;
}

// Identity of a drawn object. Two interface pointers to one object need not be equal, so objects
// are compared by this address; 0 stands for null or for something that is no schematic container.
uintptr_t AddressOf(IInterface* Object) {
    InterfacePtr<ISch_BasicContainer> container;
    return Object && Supports(Object, container) ? container->I_ObjectAddress() : 0;
}

// Start of the pin names on an arbiter or interconnect: letter "m" and port number 2 give "m2_",
// which GenerateBusSignals extends to names such as "m2_STB_O".
QString Numbered(const char* Letter, ICorvane_Port* Port) {
    return QLatin1String(Letter) + QString::number(Port->GetState_Number()) + u'_';
}

} // namespace

// DataWidth is a code, not a number of bits: 1 means 16, 2 means 8, and any other value, unknown
// ones included, falls back to 32.
int32_t CorvaneDataBits(int32_t DataWidth) {
    switch (DataWidth) {
    case 1:
        return 16;
    case 2:
        return 8;
    default:
        return 32;
    }
}

// The in port's kind selects the list that the out port's kind must be in; the numbers in the
// lists are port kinds as GetCorvanePortKind returns them. Swapping the arguments asks a different
// question. In kinds without a case of their own share the default list.
bool CorvaneLinkAllowed(int32_t InKind, int32_t OutKind) {
    const auto among = [OutKind](std::initializer_list<int32_t> Kinds) {
        return std::find(Kinds.begin(), Kinds.end(), OutKind) != Kinds.end();
    };
    switch (InKind) {
    case sch::cvpkPeripheralSlave:
    case sch::cvpkConnectorSlave:
        return among({0, 2, 4, 6});
    case sch::cvpkArbiterMaster:
        return among({1, 5, 7});
    case sch::cvpkArbiterSlave:
        return among({0, 4, 6});
    case sch::cvpkInterconMaster:
        return among({1, 3, 7});
    case sch::cvpkInterconSlave:
        return among({0, 2, 6});
    default:
        return among({1, 3, 5, 7});
    }
}

// Makes the wirer ready for another sheet. Resetting FJoinerPlaced matters as much as emptying the
// lists: the next joiner is then measured afresh and the column of joiners starts at its top
// again.
void TCorvaneSignalWirer::Clear() {
    Components.clear();
    Links.clear();
    FJoiners.clear();
    FJoinerPlaced = false;
}

// Does nothing unless the client knows the document as a CORVANE one. The order counts: the
// library must be there before WireInterrupts loads joiners from it, and components without a part
// are read before WireLink, which wires nothing when either end has no part. Components that
// already have a part are not read again.
void TCorvaneSignalWirer::FinishSheet() {
    TDocumentSCH* document = Reader.Document;
    InterfacePtr<IClient> client = Client();
    if (!document || !client ||
        client->GetDocumentKindFromDocumentPath(document->FullPath())
                .compare(QLatin1String("CORVANE"), Qt::CaseInsensitive) != 0)
        return;
    InstallGenericLibrary();
    AddPinGroupHarnessDefinitions();
    for (const InterfacePtr<ICorvane_Component>& component : Components) {
        InterfacePtr<ISch_Component> schematic;
        if (!FindPart(component.Get()) && Supports(component, schematic))
            Reader.ReadComponent(schematic.Get());
    }
    for (const InterfacePtr<ICorvane_Link>& link : Links)
        WireLink(link.Get());
    WireInterrupts();
    WireInternalPins();
    CheckTopology();
}

// J16S_16B is the joiner that CreateInterruptJoiner loads. The library is installed only when that
// component cannot be found already; without a joiner, a processor is left out of the interrupt
// wiring.
void TCorvaneSignalWirer::InstallGenericLibrary() {
    InterfacePtr<IShelvaneManager> manager = ShelvaneManager();
    if (!manager) return;
    QString path, table;
    if (manager->FindLibraryInformation(TLibIdentifierKind(1), QStringLiteral("FPGA Generic"),
                                        QStringLiteral("J16S_16B"), path, table))
        return;
    manager->InstallLibrary(SpecialFolder_VarnoxLibrary() + QStringLiteral("FPGA/FPGA Generic.IntLib"));
}

// Runs only when the sheet is compiled alone. Nested pin groups get a definition of their own
// here, because HarnessPinGroupsOf lists the groups of all levels.
void TCorvaneSignalWirer::AddPinGroupHarnessDefinitions() {
    if (!Reader.CompilingAlone() || !Reader.Document) return;
    for (const InterfacePtr<ICorvane_Component>& component : Components)
        for (const InterfacePtr<ICorvane_PinGroup>& group : HarnessPinGroupsOf(component.Get()))
            Reader.Document->HarnessDefinitions().AddDefinition(
                HarnessDefinitionFromPinGroup(group.Get(), Reader.Document));
}

// Empty for a null component and for one whose interface type is not harness. The search covers
// all levels, so a group inside another group is listed beside its parent.
std::vector<InterfacePtr<ICorvane_PinGroup>> HarnessPinGroupsOf(ICorvane_Component* Component) {
    std::vector<InterfacePtr<ICorvane_PinGroup>> groups;
    InterfacePtr<ISch_BasicContainer> container;
    if (!Component || Component->GetState_InterfaceType() != sch::cvcitHarness ||
        !Supports(Component, container))
        return groups;
    for (const InterfacePtr<ISch_BasicContainer>& object :
         ObjectsBelow(container.Get(), sch::TSchObjectSet{sch::eCorvanePinGroup}, sch::eIterateAllLevels))
        if (InterfacePtr<ICorvane_PinGroup> group; Supports(object, group)) groups.push_back(group);
    return groups;
}

// One definition for one group, with its direct children as entries. A pin adds its harness entry;
// a nested group adds a reference made of its designator and harness type, so a group P1 of type
// SPI becomes "{P1:SPI}". The nested group's own pins are not repeated here, which is why the walk
// stops at the first level.
std::unique_ptr<THarnessDefinition> HarnessDefinitionFromPinGroup(ICorvane_PinGroup* Group,
                                                                  TSourceDocument* Document) {
    auto definition =
        std::make_unique<THarnessDefinition>(Document, sch::GetCorvanePinGroup_HarnessType(Group));
    definition->SCHObjectHandle = InterfacePtr<IInterface>(static_cast<IInterface*>(Group));
    for (const InterfacePtr<ISch_BasicContainer>& child :
         ObjectsBelow(Group, sch::TSchObjectSet{sch::ePin, sch::eCorvanePinGroup}, sch::eIterateFirstLevel)) {
        if (InterfacePtr<ISch_Pin> pin; Supports(child, pin)) {
            definition->AddEntry(sch::GetState_CorvanePin_HarnessEntry(pin.Get()));
        } else if (InterfacePtr<ICorvane_PinGroup> nested; Supports(child, nested)) {
            definition->AddEntry(QStringLiteral("{%1:%2}").arg(
                nested->GetState_Designator(), sch::GetCorvanePinGroup_HarnessType(nested.Get())));
        }
    }
    return definition;
}

// Gives the reset and clock pins inside the components their nets. The label put at the pin's
// location makes the connection, and the first pin met on a net also gets a sheet port of that
// name. Reader.Document must be set, which FinishSheet has checked by then.
void TCorvaneSignalWirer::WireInternalPins() {
    QString defaults[3];
    InterfacePtr<IClient> client = Client();
    InterfacePtr<ICorvane_Document> document;
    if (client && Supports(client->GetDocumentByPath(Reader.Document->FullPath()), document)) {
        defaults[sch::iptReset] = document->GetDefaultReset();
        defaults[sch::iptClock] = document->GetDefaultClock();
    }
    // Net names, in upper case, that already have a port, kept over all components and both pin
    // types: pins on "Clk" and "CLK" share a single port.
    QSet<QString> ported;
    for (const InterfacePtr<ICorvane_Component>& component : Components) {
        TPart* part = FindPart(component.Get());
        InterfacePtr<ISch_Component> schematic;
        if (!part || !Supports(component, schematic)) continue;
        for (const sch::TCorvaneInternalPinType type : {sch::iptReset, sch::iptClock}) {
            InterfacePtr<ISch_BasicContainer> container = component->GetContainer_InternalPins(type);
            for (const InterfacePtr<ISch_GraphicalObject>& object :
                 TReaderSCH::FirstLevel(container.Get(), sch::TSchObjectSet{sch::ePin})) {
                InterfacePtr<ISch_Pin> pin;
                if (!Supports(object, pin)) continue;
                const InterfacePtr<ISch_Parameter> parameter =
                    sch::FindParameterByName(pin.Get(), QStringLiteral("Net"));
                // A "Net" parameter on the pin wins over the document's default for the pin type,
                // even when its text is empty.
                const QString net = parameter ? parameter->GetState_Text() : defaults[type];
                TNetItem* read = Reader.ReadComponentPin(*part, schematic.Get(), pin.Get());
                if (!read) continue;
                TNetItem* label = Reader.NewItem(eIdNetLabel, nullptr);
                label->SCHObjectHandle = part->SCHObjectHandle;
                label->Setup(read->LocationX, read->LocationY, QString(), net, QString(), eElectricPassive,
                             false);
                Reader.RegisterItem(label, nullptr);
                if (ported.contains(net.toUpper())) continue;
                ported.insert(net.toUpper());
                // The port takes its electrical type from the first pin read on the net; later
                // pins reach it through their labels.
                TNetItem* port = Reader.NewItem(eIdPort, object.Get());
                port->Setup(read->LocationX, read->LocationY, QString(), net, QString(), read->Electrical,
                            false);
                Reader.RegisterItem(port, nullptr);
            }
        }
        part->RebuildPinsForDisplayMode();
    }
}

// ---- interrupts

TNetItem* TCorvaneSignalWirer::AddLabel(const TPart& Part, int32_t X, int32_t Y, const QString& Name) {
    // Names the net at a point. The label carries the handle of the part it is made for, even
    // where the point lies on another component, as with the joiner pins.
    TNetItem* label = Reader.NewItem(eIdNetLabel, nullptr);
    label->SCHObjectHandle = Part.SCHObjectHandle;
    label->Setup(X, Y, QString(), Name, QString(), eElectricPassive, false);
    Reader.RegisterItem(label, nullptr);
    return label;
}

// Wires interrupts in three passes. Processors come first, as peripherals look them up by
// designator and need their two joiners. Peripherals follow, placing labels on joiner inputs and
// noting the lines taken. Inputs left over are dealt with last, when the list of taken lines is
// complete. Masked components take no part.
void TCorvaneSignalWirer::WireInterrupts() {
    const auto interruptPins = [](ICorvane_Component* Component) {
        std::vector<InterfacePtr<ISch_Pin>> pins;
        InterfacePtr<ISch_BasicContainer> container = Component->GetContainer_InternalPins(sch::iptInterrupt);
        for (const InterfacePtr<ISch_GraphicalObject>& object :
             TReaderSCH::FirstLevel(container.Get(), sch::TSchObjectSet{sch::ePin}))
            if (InterfacePtr<ISch_Pin> pin; Supports(object, pin)) pins.push_back(pin);
        return pins;
    };
    std::vector<TInterruptProcessor> processors;
    for (const InterfacePtr<ICorvane_Component>& component : Components) {
        if (component->GetState_CompilationMasked() || component->GetState_Kind() != cProcessor) continue;
        TPart* part = FindPart(component.Get());
        InterfacePtr<ISch_Component> schematic;
        if (!part || !Supports(component, schematic)) continue;
        // For processor U1, a pin INT_I[31..0] is labelled "INTERRUPT_U1_INT_I[31..0]", the bus
        // whose two halves the joiner outputs are named after.
        for (const InterfacePtr<ISch_Pin>& pin : interruptPins(component.Get()))
            if (TNetItem* read = Reader.ReadComponentPin(*part, schematic.Get(), pin.Get()))
                AddLabel(*part, read->LocationX, read->LocationY,
                         QStringLiteral("INTERRUPT_") + part->LogicalDesignator + u'_' +
                             pin->GetState_Name());
        part->RebuildPinsForDisplayMode();
        TInterruptProcessor processor{part, schematic, {}, {}};
        if (CreateInterruptJoiner(*part, QStringLiteral("_LO"), QStringLiteral("[15..0]"), processor.Low) &&
            CreateInterruptJoiner(*part, QStringLiteral("_HI"), QStringLiteral("[31..16]"), processor.High))
            processors.push_back(processor);
    }
    // Lines taken by peripherals over all processors, written like "U1_INT_I20", the same form
    // that WireInterruptInputs builds for its lookup.
    QStringList used;
    for (const InterfacePtr<ICorvane_Component>& component : Components) {
        if (component->GetState_CompilationMasked() || component->GetState_Kind() != cPeripheral) continue;
        TPart* part = FindPart(component.Get());
        InterfacePtr<ISch_Component> schematic;
        if (!part || !Supports(component, schematic)) continue;
        for (const InterfacePtr<ISch_Pin>& pin : interruptPins(component.Get())) {
            TNetItem* read = Reader.ReadComponentPin(*part, schematic.Get(), pin.Get());
            if (!read) continue;
            // The pin's own end of the connection; WirePeripheralInterrupt puts a matching name on
            // the joiner input.
            AddLabel(*part, read->LocationX, read->LocationY,
                     part->LogicalDesignator + u'_' + pin->GetState_Name());
            WirePeripheralInterrupt(*part, pin.Get(), processors, used);
        }
    }
    for (const TInterruptProcessor& processor : processors) {
        WireInterruptInputs(processor, processor.Low, 0, used);
        WireInterruptInputs(processor, processor.High, 16, used);
        // The joiner components are destroyed below, so their parts are handed the processor's
        // handle and no longer point at them. This has to follow the wiring of the inputs and come
        // before the destruction.
        processor.Low.Part->SCHObjectHandle = processor.Part->SCHObjectHandle;
        processor.High.Part->SCHObjectHandle = processor.Part->SCHObjectHandle;
    }
    // The joiners were only borrowed from the library; their parts stay.
    for (InterfacePtr<ISch_Component>& joiner : FJoiners)
        sch::DestroySchComponent(joiner);
    FJoiners.clear();
}

void TCorvaneSignalWirer::WirePeripheralInterrupt(TPart& Peripheral, ISch_Pin* Pin,
                                                  const std::vector<TInterruptProcessor>& Processors,
                                                  QStringList& Used) {
    const QString pinName = Pin->GetState_Name();
    const bool bus = IsBusString(pinName);
    for (const InterfacePtr<ISch_GraphicalObject>& object :
         TReaderSCH::FirstLevel(Pin, sch::TSchObjectSet{sch::eParameter})) {
        InterfacePtr<ISch_Parameter> parameter;
        if (!Supports(object, parameter)) continue;
        const QString value = parameter->GetState_Text();
        const QString name = parameter->GetState_Name();
        if (value.compare(QLatin1String("Not Connected"), Qt::CaseInsensitive) == 0 ||
            !name.contains(QLatin1String("Proc::")))
            continue;
        const qsizetype tilde = name.indexOf(u'~');
        // A bus pin's parameter without a tilde does not say which bit it means, so it is skipped.
        if (bus && tilde < 0) continue;
        // "Proc::" is six characters long. In "Proc::U1~2" the tilde is at 8, so two characters
        // from 6 give "U1".
        const QString processorName = bus ? name.mid(6, tilde - 6) : name.mid(6);
        // "INT_I<n>": a value without a line number wires nothing, and the rest of the sheet
        // is read all the same.
        const QString numberText = value.mid(5);
        bool isNumber = false;
        const int32_t number = numberText.toInt(&isNumber);
        if (!isNumber) {
            WarnOfInterrupt(QStringLiteral("Interrupt %1 of pin %2 of %3 names no interrupt line")
                                .arg(value, pinName, Peripheral.LogicalDesignator));
            continue;
        }
        // The two joiners take lines 0 to 31 only.
        if (number < 0 || number > 31) {
            WarnOfInterrupt(QStringLiteral("Interrupt %1 of pin %2 of %3 names a line outside 0 to 31")
                                .arg(value, pinName, Peripheral.LogicalDesignator));
            continue;
        }
        const auto processor =
            std::find_if(Processors.begin(), Processors.end(), [&](const TInterruptProcessor& P) {
                return P.Part->LogicalDesignator.compare(processorName, Qt::CaseInsensitive) == 0;
            });
        // The processor is unknown, masked or lacks a joiner. The line is not noted as used.
        if (processor == Processors.end()) continue;
        const TJoiner& joiner = number <= 15 ? processor->Low : processor->High;
        const QString line = number <= 15 ? numberText : QString::number(number - 16);
        InterfacePtr<ISch_Pin> input = sch::FindPinByDesignator(joiner.Component.Get(), u'I' + line);
        if (!input) continue;
        const TSpatialPoint end = TReaderSCH::PinHotSpot(input.Get());
        // The label sits on the joiner input but bears the peripheral's name. For a plain pin it
        // equals the label on the pin itself; for a bus pin it is the bus prefix followed by the
        // bit from the parameter.
        AddLabel(Peripheral, end.X, end.Y,
                 bus ? Peripheral.LogicalDesignator + u'_' + GetBusPrefixFromId(pinName) + name.mid(tilde + 1)
                     : Peripheral.LogicalDesignator + u'_' + pinName);
        // Noted only after the input was found and labelled, so a line that could not be wired
        // still gets its default net. The processor's name keeps the parameter's spelling, so the
        // lookup must ignore case.
        Used << processorName + QStringLiteral("_INT_I") + numberText;
    }
}

// The message is dropped when there is no workspace, no message manager or no document; the
// reading goes on either way.
void TCorvaneSignalWirer::WarnOfInterrupt(const QString& Text) {
    InterfacePtr<IWorkspace> workspace = GetWorkspace();
    InterfacePtr<IMessagesManager> messages = workspace ? workspace->DM_MessagesManager() : nullptr;
    if (!messages || !Reader.Document) return;
    messages->AddMessage(QStringLiteral("[Warning]"), Text, QStringLiteral("Schematic"),
                         Reader.Document->FileName(), QString(), QString(), 72, false);
}

// Loads one joiner, places it clear of the others, reads it as a part and names its output bus.
// False when the component cannot be loaded, gets no part or has no O[15..0] pin.
bool TCorvaneSignalWirer::CreateInterruptJoiner(TPart& Processor, const QString& Suffix, const QString& Range,
                                                TJoiner& Joiner) {
    InterfacePtr<ISch_ServerInterface> server = SchServer();
    InterfacePtr<ISch_Component> component =
        server ? server->LoadComponent(TLibIdentifierKind(1), QStringLiteral("FPGA Generic"),
                                       QStringLiteral("J16S_16B"))
               : nullptr;
    if (!component) return false;
    // Listed right after loading, so that WireInterrupts also destroys a joiner for which a later
    // step here fails.
    FJoiners.push_back(component);
    if (InterfacePtr<IWorkspace> workspace = GetWorkspace())
        component->SetState_UniqueId(workspace->DM_GenerateUniqueID());
    // Joiners stand in one column, each lower than the last by the height of the first plus a gap.
    // All are the same library component, so one measurement serves them all. Distinct places are
    // needed because labels connect by location: overlapping joiners would have their nets merged.
    if (!FJoinerPlaced) {
        component->SetState_xSizeySize();
        const sch::TCoordRect r = component->BoundingRectangle();
        FJoinerHeight = r.Top - r.Bottom + 1000000;
        FJoinerY = -1000000;
        FJoinerPlaced = true;
    } else {
        FJoinerY -= FJoinerHeight;
    }
    component->MoveToXY(5000000, FJoinerY);
    if (InterfacePtr<ISch_Designator> designator = component->GetState_SchDesignator())
        designator->SetState_Text(Processor.LogicalDesignator + Suffix);
    component->SetState_xSizeySize();
    component->ResetAllSchParametersPosition();
    // Designator and position are set before this, as the part is made from the component as it
    // stands and PinHotSpot below must give the final place of the output.
    Reader.ReadComponent(component.Get());
    Joiner.Part = FindPart(component.Get());
    Joiner.Component = component;
    InterfacePtr<ISch_Pin> out = sch::FindPinByDesignator(component.Get(), QStringLiteral("O[15..0]"));
    if (!Joiner.Part || !out) return false;
    const TSpatialPoint end = TReaderSCH::PinHotSpot(out.Get());
    // Joins the output to the processor's half of the interrupt bus: Range is [15..0] for the low
    // joiner of U1, giving "INTERRUPT_U1_INT_I[15..0]", and [31..16] for the high one.
    AddLabel(Processor, end.X, end.Y,
             QStringLiteral("INTERRUPT_") + Processor.LogicalDesignator + QStringLiteral("_INT_I") + Range);
    return true;
}

void TCorvaneSignalWirer::WireInterruptInputs(const TInterruptProcessor& Processor, const TJoiner& Joiner,
                                              int32_t Base, const QStringList& Used) {
    const auto parameterText = [&](const char* Name) {
        InterfacePtr<ISch_Parameter> parameter =
            sch::FindParameterByName(Processor.Component.Get(), QLatin1String(Name));
        return parameter ? parameter->GetState_Text() : QString();
    };
    const sch::TCorvaneExportedInterruptsBuilder plan(parameterText("ExportedInterrupts"));
    QString defaultNet = parameterText("DefaultInterruptNet");
    // A missing parameter and an empty one are treated alike: unused inputs then go to GND.
    if (defaultNet.isEmpty()) defaultNet = QStringLiteral("GND");
    for (int32_t line = 0; line < 16; ++line) {
        const QString net =
            Processor.Part->LogicalDesignator + QStringLiteral("_INT_I") + QString::number(Base + line);
        InterfacePtr<ISch_Pin> input =
            sch::FindPinByDesignator(Joiner.Component.Get(), u'I' + QString::number(line));
        if (!input) continue;
        const TSpatialPoint end = TReaderSCH::PinHotSpot(input.Get());
        const int32_t exported = int32_t(plan.InterruptExportType(Base + line));
        // Export is tested before use, so an exported line gets its port even when a peripheral
        // drives it. Type 2 gives an output port and 3 an input port; other types go on to the
        // test for use.
        if (exported == 2 || exported == 3) {
            TNetItem* port = Reader.NewItem(eIdPort, input.Get());
            port->Setup(end.X, end.Y, net, net, QString(), exported == 2 ? eElectricOutput : eElectricInput,
                        false);
            Reader.RegisterItem(port, nullptr);
        } else if (!Used.contains(net, Qt::CaseInsensitive)) {
            TNetItem* power = Reader.NewItem(eIdPowerObject, nullptr);
            power->SCHObjectHandle = Joiner.Part->SCHObjectHandle;
            power->Setup(end.X, end.Y, QString(), defaultNet, QString(), eElectricPower, false);
            Reader.RegisterItem(power, nullptr);
        }
    }
}

void TCorvaneSignalWirer::CheckTopology() {
    CheckCascadedInterconnects();
    CheckArbiterLoops();
}

// Reports an arbiter that can reach one processor through two different ports of that processor.
// The walk starts at each of the arbiter's ports and runs on through interconnects, connectors and
// other arbiters. One loop is enough, so the walk stops at the first and an arbiter is reported at
// most once.
void TCorvaneSignalWirer::CheckArbiterLoops() {
    const auto finalPort = [](ICorvane_Port* Port) {
        return sch::GetFinalLinkedCorvanePort(Port, sch::TCorvaneFindPortOptions{sch::cvfpStopAtArbiter});
    };
    for (const InterfacePtr<ICorvane_Component>& arbiter : Components) {
        if (Reader.Document && Reader.Document->CheckUserAbort()) return;
        if (arbiter->GetState_Kind() != cArbiter) continue;
        const uintptr_t self = AddressOf(arbiter.Get());
        // The processors reached, by the address of the processor; one port of each.
        std::set<uintptr_t> processors;
        // Processor ports already counted, kept over all start ports. Reaching the same port twice
        // is no loop. Reaching ports A and B of U1 is: A records U1, then B is new here while U1
        // is already among the processors.
        std::set<ICorvane_Port*> collected;
        bool loop = false;
        InterfacePtr<ICorvane_PortCollection> ports = arbiter->GetState_SchPorts();
        for (int32_t i = 0; !loop && ports && i < ports->GetCount(); ++i) {
            InterfacePtr<ICorvane_Port> start = ports->GetPortsSch(i);
            InterfacePtr<ICorvane_Port> first = start ? finalPort(start.Get()) : nullptr;
            // Getting no port, or the start port itself, means that there is nothing further to
            // follow.
            if (!first || first.Get() == start.Get()) continue;
            // Walked with a stack: bus drawings may chain many components.
            std::set<ICorvane_Port*> visited;
            std::vector<InterfacePtr<ICorvane_Port>> pending{first};
            while (!pending.empty() && !loop) {
                InterfacePtr<ICorvane_Port> port = pending.back();
                pending.pop_back();
                // Ends the walk on circular drawings, where the same ports would otherwise be
                // queued for ever. The set is new for each start port.
                if (!visited.insert(port.Get()).second) continue;
                InterfacePtr<ICorvane_Component> owner = OwnerOf(port.Get());
                if (!owner) continue;
                const int32_t kind = owner->GetState_Kind();
                if (kind == cProcessor) {
                    if (collected.insert(port.Get()).second &&
                        !processors.insert(AddressOf(owner.Get())).second)
                        loop = true;
                    continue;
                }
                // Peripherals and memories end the path, and so does coming back to the arbiter
                // being checked, whose other ports are start points of their own.
                if (kind == cPeripheral || kind == cMemory || AddressOf(owner.Get()) == self) continue;
                InterfacePtr<ICorvane_PortCollection> others = owner->GetState_SchPorts();
                for (int32_t o = 0; others && o < others->GetCount(); ++o)
                    if (InterfacePtr<ICorvane_Port> other = others->GetPortsSch(o);
                        other && other.Get() != port.Get())
                        if (InterfacePtr<ICorvane_Port> next = finalPort(other.Get()))
                            pending.push_back(next);
            }
        }
        if (!loop) continue;
        TViolationValues values;
        if (TPart* part = FindPart(arbiter.Get())) values.Related.push_back(part);
        values.Texts << arbiter->GetState_Designator();
        SubmitViolationOfClass(QStringLiteral("TViolation_CorvaneArbiterLoop"), Reader.Document, values);
    }
}

// Reports interconnects whose linked ports lead to another interconnect, seen through whatever
// GetFinalLinkedCorvanePort passes on the way to the final port. Components with equal designators
// count as the same one.
void TCorvaneSignalWirer::CheckCascadedInterconnects() {
    std::set<QString> pairs;
    for (const InterfacePtr<ICorvane_Component>& component : Components) {
        if (Reader.Document && Reader.Document->CheckUserAbort()) return;
        if (component->GetState_Kind() != cInterconnect) continue;
        InterfacePtr<ICorvane_PortCollection> ports = component->GetState_SchPorts();
        for (int32_t i = 0; ports && i < ports->GetCount(); ++i) {
            InterfacePtr<ICorvane_Port> port = ports->GetPortsSch(i);
            if (!port || !port->GetState_SchLink()) continue;
            InterfacePtr<ICorvane_Port> far = sch::GetFinalLinkedCorvanePort(
                port.Get(), sch::TCorvaneFindPortOptions{sch::cvfpStopAtArbiter});
            InterfacePtr<ICorvane_Component> other = OwnerOf(far.Get());
            if (!other || other->GetState_Kind() != cInterconnect ||
                other->GetState_Designator() == component->GetState_Designator())
                continue;
            // The pair is found from both ends, and again for each further link between the two.
            // Sorted and in upper case, U2 to U1 and U1 to U2 both give "U1|U2", so one violation
            // is submitted.
            QStringList names{component->GetState_Designator(), other->GetState_Designator()};
            names.sort(Qt::CaseInsensitive);
            if (!pairs.insert(names.join(u'|').toUpper()).second) continue;
            TViolationValues values;
            for (ICorvane_Component* end : {component.Get(), other.Get()})
                if (TPart* part = FindPart(end)) values.Related.push_back(part);
            values.Texts << component->GetState_Designator() << other->GetState_Designator();
            SubmitViolationOfClass(QStringLiteral("TViolation_CorvaneCascadedInterconnects"), Reader.Document,
                                   values);
        }
    }
}

// Searches the parts one by one for the object's address. After WireInterrupts the joiner parts
// share their processor's handle, so several parts can match; the one with the lowest index is
// returned.
TPart* TCorvaneSignalWirer::FindPart(IInterface* Object) const {
    InterfacePtr<ISch_BasicContainer> wanted;
    if (!Supports(Object, wanted)) return nullptr;
    const uintptr_t address = wanted->I_ObjectAddress();
    for (int32_t i = 0; i < Reader.Parts.GetCount(); ++i) {
        auto* part = static_cast<TPart*>(Reader.Parts.GetItem(i));
        InterfacePtr<ISch_BasicContainer> handle;
        if (part->SCHObjectHandle && Supports(part->SCHObjectHandle, handle) &&
            handle->I_ObjectAddress() == address)
            return part;
    }
    return nullptr;
}

// Wires one link by giving the parts at both ends virtual pins on nets of the same names. Most of
// the work is choosing widths, pin prefix and flags for each side: a hub has no fixed ones, so it
// adopts them from what it is linked to.
void TCorvaneSignalWirer::WireLink(ICorvane_Link* Link) {
    if (!Link) return;
    InterfacePtr<ICorvane_Port> in = Link->GetState_PortIn(), out = Link->GetState_PortOut();
    InterfacePtr<ICorvane_Component> inOwner = OwnerOf(in.Get()), outOwner = OwnerOf(out.Get());
    if (!inOwner || !outOwner) return;
    // From here on a is the master side and b the slave side, whichever way the link was drawn.
    // When the in port is no master, the out port is taken as the master.
    const bool inIsMaster = in->GetState_PortType() == sch::cvptMaster;
    ICorvane_Port* a = inIsMaster ? in.Get() : out.Get();
    ICorvane_Port* b = inIsMaster ? out.Get() : in.Get();
    ICorvane_Component* ownerA = inIsMaster ? inOwner.Get() : outOwner.Get();
    ICorvane_Component* ownerB = inIsMaster ? outOwner.Get() : inOwner.Get();
    TPart* partA = FindPart(ownerA);
    TPart* partB = FindPart(ownerB);
    const auto portText = [](ICorvane_Component* Owner, ICorvane_Port* Port) {
        return Owner->GetState_Designator() + u'.' + Port->GetState_Name();
    };
    const auto report = [&](const char* ClassName, const QString& First, const QString& Second) {
        TViolationValues values;
        if (partA) values.Related.push_back(partA);
        if (partB) values.Related.push_back(partB);
        values.Texts << First << Second;
        SubmitViolationOfClass(QLatin1String(ClassName), Reader.Document, values);
    };
    // Checked in the drawn direction, in before out, since CorvaneLinkAllowed is not asked in
    // terms of a and b. A forbidden link is reported and then wired like any other.
    if (!CorvaneLinkAllowed(sch::GetCorvanePortKind(in.Get()), sch::GetCorvanePortKind(out.Get())))
        report("TViolation_CorvaneLinkForbidden", portText(inOwner.Get(), in.Get()),
               portText(outOwner.Get(), out.Get()));
    if (!partA || !partB) return;
    // Shared by both sides, which is what joins them. A master port M of U1 linked to port S of U2
    // gives "U1_M_S_U2", and a strobe net "U1_M_S_U2_STB".
    const QString prefix = ownerA->GetState_Designator() + u'_' + a->GetState_Name() + u'_' +
                           b->GetState_Name() + u'_' + ownerB->GetState_Designator();
    const int32_t kindA = ownerA->GetState_Kind(), kindB = ownerB->GetState_Kind();
    const TWidths wa = WidthsOf(a), wb = WidthsOf(b);
    TWidths sideA = wa, sideB = wb;
    QString pinA = a->GetState_Prefix(), pinB = b->GetState_Prefix();
    ICorvane_Port* flagsA = a;
    ICorvane_Port* flagsB = b;
    if (IsEnd(kindA) && kindB == cInterconnect) {
        sideB = wa;
        pinB = Numbered("m", b);
        flagsB = a;
    } else if (IsEnd(kindA) && kindB == cArbiter) {
        // The arbiter's slave side must have as many address lines as its master side passes on,
        // while the data width stays that of the linked end.
        const TWidths arbiter = ArbiterMasterWidths(ownerB, wa);
        sideB = {arbiter.Address, wa.Data};
        pinB = Numbered("s", b);
        flagsB = a;
        // Address lines the end does not drive are grounded. With 20 lines at the end and 24 at
        // the arbiter, _ADR[19..0] comes from the end and _ADR[23..20] is tied.
        if (wa.Address < arbiter.Address)
            TieToGround(*partA,
                        prefix + QStringLiteral("_ADR[%1..%2]").arg(arbiter.Address - 1).arg(wa.Address));
    } else if (kindA == cArbiter && IsEnd(kindB)) {
        sideA = wb;
        pinA = Numbered("m", a);
        flagsA = b;
    } else if (kindA == cArbiter && kindB == cInterconnect) {
        // Neither hub has widths of its own, so both take the largest ones found behind the
        // arbiter's slave ports, which keeps the two sides of the net equally wide.
        sideA = sideB = ArbiterSlaveMaxima(ownerA, wa);
        pinA = Numbered("m", a);
        pinB = Numbered("m", b);
    } else if (kindA == cInterconnect && IsEnd(kindB)) {
        sideA = wb;
        pinA = Numbered("s", a);
        flagsA = b;
    } else if (kindA == cInterconnect && kindB == cArbiter) {
        sideA = sideB = ArbiterMasterWidths(ownerB, wb);
        pinA = Numbered("s", a);
        pinB = Numbered("s", b);
    } else if (IsDevice(kindA) && IsDevice(kindB)) {
        // A slave with fewer address lines than its master is accepted, one with more is not: 16
        // lines behind a master with 24 pass, 32 do not. Data widths must be equal. A mismatch is
        // reported and nothing is wired.
        if (wb.Address > wa.Address || wa.Data != wb.Data) {
            report("TViolation_CorvaneLinkMismatchingPorts", portText(ownerA, a), portText(ownerB, b));
            return;
        }
        sideA.Data = wb.Data;
    } else if ((IsEnd(kindA) && IsConnector(kindB)) || (IsConnector(kindA) && IsEnd(kindB))) {
        if (wa.Address != wb.Address || wa.Data != wb.Data) {
            report("TViolation_CorvaneLinkMismatchingPorts", portText(ownerA, a), portText(ownerB, b));
            return;
        }
        // The end component's side gives widths and flags to the connector's.
        if (IsConnector(kindB)) {
            sideB = wa;
            flagsB = a;
        } else {
            sideA = wb;
            flagsA = b;
        }
    }
    // The same prefix goes to both calls, with Master true for a and false for b, so that drivers
    // and receivers come out opposite. Two hubs of the same kind match no branch above and keep
    // the widths, prefixes and flags of their own ports.
    GenerateBusSignals(*partA, prefix, flagsA->GetState_HasInputData(), flagsA->GetState_HasOutputData(),
                       flagsA->GetState_HasSelectLines(), true, sideA.Data, sideA.Address, pinA);
    GenerateBusSignals(*partB, prefix, flagsB->GetState_HasInputData(), flagsB->GetState_HasOutputData(),
                       flagsB->GetState_HasSelectLines(), false, sideB.Data, sideB.Address, pinB);
}

// Adds one side of the bus to a part. Both sides use the same net names, while pin names and
// directions depend on Master: the strobe is STB_O, an output, on the master and STB_I, an input,
// on the slave. A signal that a side does not have gets no pin.
void TCorvaneSignalWirer::GenerateBusSignals(TPart& Part, const QString& NetPrefix, bool HasInputData,
                                             bool HasOutputData, bool HasSelectLines, bool Master,
                                             int32_t DataBits, int32_t AddressWidth,
                                             const QString& PinPrefix) {
    const QString data = QStringLiteral("[%1..0]").arg(DataBits - 1);
    // A single address line gets no range, and 24 lines give "[23..0]". The width 0 also gives an
    // empty text, but then no address pin is added at all.
    const QString address = AddressWidth > 1 ? QStringLiteral("[%1..0]").arg(AddressWidth - 1) : QString();
    InterfacePtr<ICorvane_Component> component;
    const int32_t kind =
        Part.SCHObjectHandle && Supports(Part.SCHObjectHandle, component) ? component->GetState_Kind() : -1;
    // Hubs carry both data directions and the select lines whatever the flags say. A part whose
    // handle is no Corvane component has kind -1 and is no hub.
    const bool hub = kind == cArbiter || kind == cInterconnect;
    const auto add = [&](const char* SlavePin, const char* MasterPin, const QString& Range,
                         const QString& Net, int32_t SlaveElectrical, int32_t MasterElectrical) {
        AddVirtualPin(Part, NetPrefix + Net, Master ? MasterElectrical : SlaveElectrical,
                      PinPrefix + QLatin1String(Master ? MasterPin : SlavePin) + Range);
    };
    add("STB_I", "STB_O", {}, QStringLiteral("_STB"), eElectricInput, eElectricOutput);
    add("CYC_I", "CYC_O", {}, QStringLiteral("_CYC"), eElectricInput, eElectricOutput);
    add("ACK_O", "ACK_I", {}, QStringLiteral("_ACK"), eElectricOutput, eElectricInput);
    if (AddressWidth > 0)
        add("ADR_I", "ADR_O", address, QStringLiteral("_ADR") + address, eElectricInput, eElectricOutput);
    const QString dataOut = QStringLiteral("_DATOI") + data, dataIn = QStringLiteral("_DATIO") + data;
    // _DATOI runs from slave to master. A slave without output data would leave the net undriven,
    // so it is grounded there; a master that reads no data just goes without the pin.
    if (Master ? (HasInputData || hub) : (HasOutputData || hub))
        add("DAT_O", "DAT_I", data, dataOut, eElectricOutput, eElectricInput);
    else if (!Master)
        TieToGround(Part, NetPrefix + dataOut);
    // The opposite direction, _DATIO, is driven by the master, so here the master grounds the net
    // when it has no output data.
    if (Master ? (HasOutputData || hub) : (HasInputData || hub))
        add("DAT_I", "DAT_O", data, dataIn, eElectricInput, eElectricOutput);
    else if (Master)
        TieToGround(Part, NetPrefix + dataIn);
    if (HasSelectLines || hub)
        add("SEL_I", "SEL_O", QStringLiteral("[3..0]"), QStringLiteral("_SEL[3..0]"), eElectricInput,
            eElectricOutput);
    else
        TieToGround(Part, NetPrefix + QStringLiteral("_SEL[3..0]"));
    add("WE_I", "WE_O", {}, QStringLiteral("_WE"), eElectricInput, eElectricOutput);
    // Done once, after the last pin has been added, so that both calls see the complete set.
    Part.RebuildPinsForDisplayMode();
    Part.CheckDisplayModePins();
}

// Adds a pin that is not drawn on the sheet, together with a label at the same point that gives it
// its net. The pin's name serves as its id and number too.
void TCorvaneSignalWirer::AddVirtualPin(TPart& Part, const QString& Net, int32_t Electrical,
                                        const QString& PinName) {
    // Virtual pins have no place on the sheet, so the reader's offsets supply one; pin and label
    // must use the same value to be connected.
    const int32_t y = Reader.PinLocationOffsets.OffsetFor(0);
    auto made = std::make_unique<TNetItem>(Reader.Document, eIdPin);
    TNetItem& pin = *made;
    pin.SCHObjectHandle = Part.SCHObjectHandle;
    pin.Id = PinName;
    pin.PinName = PinName;
    pin.PinNumber = PinName;
    pin.Electrical = Electrical;
    pin.PartID = Part.PartID;
    pin.DisplayMode = Part.DisplayMode;
    pin.LocationX = 0;
    pin.LocationY = y;
    pin.ComputeIdChecksums();
    // Ownership passes to the part here. The reference taken earlier still refers to the same
    // object, as moving a unique_ptr does not move what it points to.
    Part.AddPin(std::move(made));
    Reader.RegisterPin(&pin, QString());
    TNetItem* label = Reader.NewItem(eIdNetLabel, nullptr);
    label->SCHObjectHandle = Part.SCHObjectHandle;
    label->Setup(0, y, QString(), Net, QString(), eElectricPassive, false);
    Reader.RegisterItem(label, nullptr);
}

// Puts two labels on one point, which makes the net and a ground bus one. The counter goes up once
// per call, before its value is used, so a counter at 4 gives "GND5_BUS[..] <= GND" and separate
// ties get separate bus names instead of being joined through a common one.
void TCorvaneSignalWirer::TieToGround(TPart& Part, const QString& Net) {
    const int32_t y = Reader.PinLocationOffsets.OffsetFor(0);
    for (const QString& text : {Net, QStringLiteral("GND%1_BUS[..] <= GND").arg(++Reader.GndBusCounter)}) {
        TNetItem* label = Reader.NewItem(eIdNetLabel, nullptr);
        label->SCHObjectHandle = Part.SCHObjectHandle;
        label->Setup(0, y, QString(), text, QString(), eElectricPassive, false);
        Reader.RegisterItem(label, nullptr);
    }
}

} // namespace atlasdesk
