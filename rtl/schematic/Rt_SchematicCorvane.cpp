/*
 * Turns bus enumerations into texts and back, follows bus wiring from a port to where it ends,
 * names pin groups and packs interrupt settings into three integers. The wiring search alternates
 * two steps: GetLinkedCorvanePort crosses a link, then FindTerminal crosses the component behind
 * it by recursing into its other ports. One TPortWalk is shared by the whole recursion, so its
 * record of visited ports spans all branches. The interrupt builder decodes its text once, in the
 * constructor; setters change single bit fields, and masks and encoded text are computed from the
 * current fields at each call.
 */
#include "rtl/schematic/Rt_SchematicCorvane.h"

#include <set>
#include <vector>

#include "platform/StringList.h"
#include "rtl/schematic/Rt_Schematic.h"
#include "rtl/schematic/Rt_SchematicTexts.h"
#include "rtl/util/RT_Numbers.h"

namespace sch {

namespace {

// The tables are indexed by the value of their enumeration, so the order of the entries must
// follow the order of the members.
const char* const cPortTypes[] = {"Unspecified", "Master", "Slave"};
const char* const cComponentKinds[] = {"Processor", "Arbiter",   "Interconnect", "Peripheral",
                                       "Memory",    "Connector", "Terminator"};
const char* const cInterfaceTypes[] = {"Pins", "Signal Harnesses"};
const char* const cInterruptKinds[] = {"Level", "Edge"};
const char* const cInterruptPolarities[] = {"Negative", "Positive"};

constexpr int32_t cCreateDefault = 0;   // eCreate_Default
constexpr int32_t cReadOnlyName = 1;    // eReadOnly_Name
constexpr int32_t cParameterString = 0; // eParameterType_String

InterfacePtr<ICorvane_Component> OwnerComponent(ICorvane_Port* APort) {
    InterfacePtr<ICorvane_Component> component;
    if (APort) Supports(APort->GetState_SchOwner(), component);
    return component;
}

// For callers that can't go on without the component. A null port ends here too, because
// OwnerComponent gives null for it.
InterfacePtr<ICorvane_Component> RequireOwnerComponent(ICorvane_Port* APort) {
    InterfacePtr<ICorvane_Component> component = OwnerComponent(APort);
    if (!component) throw EIntfCastError(QStringLiteral("The bus port has no owner component"));
    return component;
}

// The walk's memory of the ports it has entered; the references keep the addresses unique.
struct TPortWalk {
    std::set<ICorvane_Port*> Seen;
    // Seen compares bare addresses. Were a port released during the walk, a later object could get
    // the same address and be taken for one already visited.
    std::vector<InterfacePtr<ICorvane_Port>> Held;
    bool Enter(const InterfacePtr<ICorvane_Port>& APort) {
        if (!Seen.insert(APort.Get()).second) return false;
        Held.push_back(APort);
        return true;
    }
};

// Takes one link and, where the component behind it is passable, recurses into that component's
// other ports. For example, a port linked to a connector's slave continues from the connector's
// master, and if that is linked to a memory, the memory's port is the result. Null means that this
// branch led nowhere: no port, a port already entered, an ignored peripheral, or onward ports that
// all failed.
InterfacePtr<ICorvane_Port> FindTerminal(const InterfacePtr<ICorvane_Port>& APort,
                                         TCorvaneFindPortOptions AOptions, TPortWalk& AWalk) {
    if (!APort || !AWalk.Enter(APort)) return nullptr;
    const InterfacePtr<ICorvane_Port> linked = GetLinkedCorvanePort(APort.Get());
    // A port without a link is its own terminal. This also holds inside the recursion, where the
    // unlinked far side of a connector is the result.
    if (!linked) return APort;
    if (!AWalk.Enter(linked)) return nullptr; // the wiring loops back
    const InterfacePtr<ICorvane_Component> component = OwnerComponent(linked.Get());
    if (!component) return linked;
    const int32_t kind = component->GetState_Kind();
    // Null rather than the linked port, so that the loop of the calling level goes on to its next
    // port.
    if (AOptions.Contains(cvfpIgnorePeripherals) && kind == cvckPeripheral) return nullptr;
    // Connectors are crossed whatever the options say, arbiters unless cvfpStopAtArbiter is set.
    // At any other kind the walk ends on the linked port.
    const bool crossed =
        kind == cvckConnector || (kind == cvckArbiter && !AOptions.Contains(cvfpStopAtArbiter));
    if (!crossed) return linked;
    const int32_t linkedType = linked->GetState_PortType();
    const InterfacePtr<ICorvane_PortCollection> ports = component->GetState_SchPorts();
    bool tried = false;
    const int32_t count = ports ? ports->GetCount() : 0;
    for (int32_t i = 0; i < count; ++i) {
        const InterfacePtr<ICorvane_Port> other = ports->GetPortsSch(i);
        // The way on leads through ports of a different type than the one entered: in by a slave,
        // out by a master. An unspecified port differs from both and so counts as a way on.
        if (!other || other.Get() == linked.Get() || other->GetState_PortType() == linkedType) continue;
        tried = true;
        // The first success in collection order wins. Ports entered by a failed branch stay
        // recorded, so a later branch that reaches them gets null as well.
        if (InterfacePtr<ICorvane_Port> found = FindTerminal(other, AOptions, AWalk)) return found;
    }
    // Without any port of another type the component is a dead end and the linked port is the
    // terminal. If there were such ports but none led anywhere, the answer is null.
    return tried ? nullptr : linked;
}

} // namespace

QString CorvanePortTypeToString(TCorvanePortType AValue) {
    return EnumText(cPortTypes, AValue);
}
QString CorvaneComponentKindToString(TCorvaneComponentKind AValue) {
    return EnumText(cComponentKinds, AValue);
}
QString CorvaneComponentInterfaceTypeToString(TCorvaneComponentInterfaceType AValue) {
    return EnumText(cInterfaceTypes, AValue);
}
// An unknown text becomes value 0, which is "Unspecified" here and "Processor" and "Pins" in the
// next two functions.
TCorvanePortType StringToCorvanePortType(const QString& AValue) {
    return static_cast<TCorvanePortType>(EnumFromText(cPortTypes, AValue, 0));
}
TCorvaneComponentKind StringToCorvaneComponentKind(const QString& AValue) {
    return static_cast<TCorvaneComponentKind>(EnumFromText(cComponentKinds, AValue, 0));
}
TCorvaneComponentInterfaceType StringToCorvaneComponentInterfaceType(const QString& AValue) {
    return static_cast<TCorvaneComponentInterfaceType>(EnumFromText(cInterfaceTypes, AValue, 0));
}
QString CorvaneInterruptKindToString(TCorvaneInterruptKind AValue) {
    return EnumText(cInterruptKinds, AValue);
}
QString CorvaneInterruptPolarityToString(TCorvaneInterruptPolarity AValue) {
    return EnumText(cInterruptPolarities, AValue);
}

TCorvanePortKind GetCorvanePortKind(ICorvane_Port* APort) {
    // Has to stay ahead of the port type query: it raises for a null port before that port is
    // dereferenced.
    const int32_t kind = RequireOwnerComponent(APort)->GetState_Kind();
    // Every type but master, unspecified included, is reported as the slave kind.
    const bool master = APort->GetState_PortType() == cvptMaster;
    switch (kind) {
    case cvckArbiter:
        return master ? cvpkArbiterMaster : cvpkArbiterSlave;
    case cvckInterconnect:
        return master ? cvpkInterconMaster : cvpkInterconSlave;
    case cvckConnector:
    case cvckTerminator:
        return master ? cvpkConnectorMaster : cvpkConnectorSlave;
    default:
        return master ? cvpkPeripheralMaster : cvpkPeripheralSlave;
    }
}

// A link has two ends, and the one that is not APort is returned, compared by address. If APort is
// neither end, the input port is returned. Null comes back when there is no link or the far end is
// not set.
InterfacePtr<ICorvane_Port> GetLinkedCorvanePort(ICorvane_Port* APort) {
    if (!APort) return nullptr;
    const InterfacePtr<ICorvane_Link> link = APort->GetState_SchLink();
    if (!link) return nullptr;
    InterfacePtr<ICorvane_Port> in = link->GetState_PortIn();
    return in.Get() == APort ? link->GetState_PortOut() : in;
}

InterfacePtr<ICorvane_Port> GetFinalLinkedCorvanePort(ICorvane_Port* APort,
                                                      TCorvaneFindPortOptions AOptions) {
    TPortWalk walk;
    return FindTerminal(InterfacePtr<ICorvane_Port>(APort), AOptions, walk);
}

// An unlinked port is its own terminal, so its own component is the answer. A terminal port
// without an owner component raises EIntfCastError, while a walk without a terminal gives null.
InterfacePtr<ICorvane_Component> GetFinalLinkedCorvaneComponent(ICorvane_Port* APort,
                                                                TCorvaneFindPortOptions AOptions) {
    const InterfacePtr<ICorvane_Port> terminal = GetFinalLinkedCorvanePort(APort, AOptions);
    return terminal ? RequireOwnerComponent(terminal.Get()) : nullptr;
}

QString GetState_CorvanePin_HarnessEntry(ISch_Pin* APin) {
    if (!APin) return QString();
    QString name = APin->GetState_Designator();
    if (const InterfacePtr<ISch_Parameter> parameter =
            FindParameterByName(APin, cCorvaneHarnessEntryParameter)) {
        const QString text = parameter->GetState_Text();
        if (!text.isEmpty()) name = text;
    }
    return name;
}

// An empty name leaves the parameter in place, and the getter then falls back to the designator.
void SetState_CorvanePin_HarnessEntry(ISch_Pin* APin, const QString& AHarnessEntryName) {
    if (!APin) return;
    if (const InterfacePtr<ISch_Parameter> parameter =
            FindParameterByName(APin, cCorvaneHarnessEntryParameter)) {
        parameter->SetState_Text(AHarnessEntryName);
        return;
    }
    const InterfacePtr<ISch_ServerInterface> server = SchServer();
    if (!server) return;
    InterfacePtr<ISch_Parameter> parameter;
    if (!Supports(server->SchObjectFactory(eParameter, cCreateDefault), parameter)) return;
    // Both accessors find the parameter by this name. Without it, the next call would miss the
    // parameter and add another.
    parameter->SetState_Name(cCorvaneHarnessEntryParameter);
    parameter->SetState_Text(AHarnessEntryName);
    parameter->SetState_ReadOnlyState(cReadOnlyName);
    parameter->SetState_ParamType(cParameterString);
    parameter->SetState_IsHidden(true);
    APin->AddSchObject(parameter);
}

// Joins the designators of component and group: "U1" and "IRQ" give "U1_IRQ", and a group without
// a designator gives "U1". The component must be the direct container; a group nested in another
// group gives an empty text.
QString GetCorvanePinGroup_PortName(ICorvane_PinGroup* APinGroup) {
    InterfacePtr<ISch_BasicContainer> group;
    InterfacePtr<ICorvane_Component> component;
    if (!APinGroup || !Supports(APinGroup, group) ||
        !Supports(group->GetState_SchBasicContainer(), component))
        return QString();
    QString name = component->GetState_Designator();
    const QString designator = APinGroup->GetState_Designator();
    if (!designator.isEmpty()) name += u'_' + designator;
    return name;
}

// The group's own type comes first; otherwise the climb passes through enclosing pin groups up to
// the component and takes its designator. The types of the groups passed on the way are not
// consulted.
QString GetCorvanePinGroup_HarnessType(ICorvane_PinGroup* APinGroup) {
    if (!APinGroup) return QString();
    const QString own = APinGroup->GetState_HarnessType();
    if (!own.isEmpty()) return own;
    InterfacePtr<ISch_BasicContainer> current;
    Supports(APinGroup, current);
    std::set<ISch_BasicContainer*> seen; // containers that loop end the climb
    while (current && seen.insert(current.Get()).second) {
        const InterfacePtr<ISch_BasicContainer> container = current->GetState_SchBasicContainer();
        InterfacePtr<ICorvane_Component> component;
        if (Supports(container, component)) return component->GetState_Designator();
        if (!Supports<ICorvane_PinGroup>(container.Get())) break;
        current = container;
    }
    return QString();
}

TCorvaneExportedInterruptsBuilder::TCorvaneExportedInterruptsBuilder(const QString& AEncodedString) {
    TStringList items;
    items.SetCommaText(AEncodedString);
    // The fields then keep their zero initialisers. Items after the third are ignored.
    if (items.Count() < 3) return;
    FExportTypes = static_cast<uint64_t>(HexToInt64(items[0], 0));
    FKinds = HexToIntDef(items[1], 0);
    FPolarities = HexToIntDef(items[2], 0);
}

// Fixed widths with leading zeros keep the text the same length for every setting. The constructor
// reads it back to the same fields.
QString TCorvaneExportedInterruptsBuilder::GetEncodedString() const {
    return QStringLiteral("%1,%2,%3")
        .arg(FExportTypes, 16, 16, QLatin1Char('0'))
        .arg(FKinds, 8, 16, QLatin1Char('0'))
        .arg(FPolarities, 8, 16, QLatin1Char('0'))
        .toUpper();
}

namespace {

// Must run before any shift by the index, since shifting by a negative count or by the full width
// or more is undefined. The largest export shift is 2 * 31 = 62, within the 64 bits.
void CheckInterrupt(int AIndex) {
    if (AIndex < 0 || AIndex >= TCorvaneExportedInterruptsBuilder::cInterruptCount)
        throw EListError(QStringLiteral("Interrupt number %1 is outside 0 to 31").arg(AIndex));
}

} // namespace

// Each interrupt has two bits, at 2n and 2n + 1; interrupt 3 is read from bits 6 and 7.
TCorvaneInterruptExportType TCorvaneExportedInterruptsBuilder::InterruptExportType(int AIndex) const {
    CheckInterrupt(AIndex);
    return static_cast<TCorvaneInterruptExportType>((FExportTypes >> (2 * AIndex)) & 3);
}

void TCorvaneExportedInterruptsBuilder::SetInterruptExportType(int AIndex,
                                                               TCorvaneInterruptExportType AValue) {
    CheckInterrupt(AIndex);
    // Clears the pair, then writes the new value; for interrupt 2 the cleared bits are 0x30.
    // Masking with 3 keeps an oversized value out of the neighbouring interrupt, and the 64-bit
    // casts are needed from interrupt 16 on, where the shift reaches 32.
    FExportTypes = (FExportTypes & ~(uint64_t(3) << (2 * AIndex))) | (uint64_t(AValue & 3) << (2 * AIndex));
}

TCorvaneInterruptKind TCorvaneExportedInterruptsBuilder::InterruptKind(int AIndex) const {
    CheckInterrupt(AIndex);
    return static_cast<TCorvaneInterruptKind>((FKinds >> AIndex) & 1);
}

void TCorvaneExportedInterruptsBuilder::SetInterruptKind(int AIndex, TCorvaneInterruptKind AValue) {
    CheckInterrupt(AIndex);
    FKinds = (FKinds & ~(uint32_t(1) << AIndex)) | (uint32_t(AValue & 1) << AIndex);
}

TCorvaneInterruptPolarity TCorvaneExportedInterruptsBuilder::InterruptPolarity(int AIndex) const {
    CheckInterrupt(AIndex);
    return static_cast<TCorvaneInterruptPolarity>((FPolarities >> AIndex) & 1);
}

void TCorvaneExportedInterruptsBuilder::SetInterruptPolarity(int AIndex, TCorvaneInterruptPolarity AValue) {
    CheckInterrupt(AIndex);
    FPolarities = (FPolarities & ~(uint32_t(1) << AIndex)) | (uint32_t(AValue & 1) << AIndex);
}

uint32_t TCorvaneExportedInterruptsBuilder::GetMask_Control() const {
    uint32_t mask = 0;
    // Runs from the highest interrupt down, so that interrupt 0 ends up in bit 0. Export types
    // 0x21 hold 1 for interrupt 0 and 2 for interrupt 2, which gives the mask 5.
    for (int n = cInterruptCount - 1; n >= 0; --n)
        mask = (mask << 1) | (((FExportTypes >> (2 * n)) & 3) != 0 ? 1u : 0u);
    return mask;
}

// The exported interrupts whose kind bit is set, which is "Edge" in the kind table.
uint32_t TCorvaneExportedInterruptsBuilder::GetMask_Kinds() const {
    return GetMask_Control() & FKinds;
}

// Exported edge interrupts with the polarity bit set ("Positive"). With control mask 5, kinds 1
// and polarities 5 the result is 1.
uint32_t TCorvaneExportedInterruptsBuilder::GetMask_EdgeKinds() const {
    return GetMask_Control() & FKinds & FPolarities;
}

// The level counterpart; the same values give 4. Exported interrupts of negative polarity appear
// in neither of these two masks.
uint32_t TCorvaneExportedInterruptsBuilder::GetMask_LevelKinds() const {
    return GetMask_Control() & ~FKinds & FPolarities;
}

} // namespace sch
