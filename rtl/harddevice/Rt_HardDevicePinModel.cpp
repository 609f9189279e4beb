/*
 * Ties the scan pins of a device to the nets of an FPGA design and of a board, then shows each
 * pin's live value as a highlight on those nets. Rebuild lists the board components that fit the
 * device, and LinkPCBComponent resolves the chosen one. BuildScanPinLinks creates the pin links,
 * and BuildPortLinks hangs nets on them, so it needs both the pin links and the resolved component
 * in place. PushPinStates then runs once per step and writes only changed pins. The links in
 * PinLinks are the shared state: the lookup tables merely point into them, and DropLinks empties
 * them of nets.
 */
#include "rtl/harddevice/Rt_HardDevicePinModel.h"

#include <QDir>
#include <QFileInfo>

#include "platform/StringList.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_VFSAPI.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/idl/PCBServerInterfaces.h"
#include "rtl/idl/SchServerInterfaces.h"
#include "rtl/pcb/RT_PCBProcs.h"
#include "rtl/schematic/Rt_Schematic.h"
#include "rtl/util/RT_Numbers.h"
#include "rtl/workspace/RT_Workspace.h"

namespace {

bool SameText(const QString& A, const QString& B) {
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

// Gives an empty kind when there is no client, so the project and document tests below answer
// false instead of failing.
QString KindOfPath(const QString& APath) {
    const InterfacePtr<IClient> client = Client();
    return client ? client->GetDocumentKindFromDocumentPath(APath) : QString();
}

bool IsPowerOrGround(IScanPin* APin) {
    const TScanPinKind kind = APin->GetKind();
    return kind == eScanPinKind_Power || kind == eScanPinKind_Ground;
}

// Works for tables that own their values and for tables that only point at them; either way the
// caller gets a borrowed pointer, or null for an unknown key.
template <class K, class T> T* Lookup(const TSortedList<K>& ATable, const QString& AKey) {
    const auto found = ATable.find(AKey);
    if (found == ATable.end()) return nullptr;
    // Chosen at compile time, because a raw pointer has no get() and a unique_ptr does not convert
    // to one by itself.
    if constexpr (std::is_pointer_v<K>)
        return found->second;
    else
        return found->second.get();
}

QStringList CommaItems(const QString& AText) {
    TStringList items;
    items.SetCommaText(AText);
    return items.ToStringList();
}

// The schematic object behind a model handle, asked of the server that owns it.
InterfacePtr<ISch_GraphicalObject> SchObject(ISch_ServerInterface* AServer, void* AHandle) {
    InterfacePtr<ISch_GraphicalObject> object;
    InterfacePtr<IInterface> found;
    if (AServer && AHandle && AServer->GetObjectInterface(AHandle, ISch_GraphicalObject::IID, found))
        Supports(found, object);
    return object;
}

// The board net behind a net, or an empty pointer if it has none. Callers use that emptiness to
// tell a board net from a schematic one.
InterfacePtr<IPCB_Net> PCBNetOf(IPCB_ServerInterface* AServer, INet* ANet) {
    InterfacePtr<IPCB_Net> net;
    const int32_t handle = ANet->DM_PCBObjectHandle();
    InterfacePtr<IInterface> found;
    if (AServer && handle != 0 &&
        AServer->GetObjectInterface(uintptr_t(uint32_t(handle)), IPCB_Net::IID, found))
        Supports(found, net);
    return net;
}

// Every schematic object of the net: its items and lines, and with AParent the lines (and
// for clearing the items) of the bus the net is a section of.
template <class Visit>
void ForEachSchObject(INet* ANet, bool AParentItems, bool AParentLines, Visit&& AVisit) {
    // Handles are passed on unchecked, null ones included; the visitors drop those because
    // SchObject returns an empty pointer for them.
    for (int32_t i = 0, n = ANet->DM_AllNetItemCount(); i < n; ++i)
        if (const InterfacePtr<INetItem> item = ANet->DM_AllNetItems(i)) AVisit(item->DM_SCHObjectHandle());
    for (int32_t i = 0, n = ANet->DM_LineCount(); i < n; ++i)
        if (const InterfacePtr<ILine> line = ANet->DM_Lines(i)) AVisit(line->DM_SCHObjectHandle());
    if (!AParentItems && !AParentLines) return;
    const InterfacePtr<INet> parent = ANet->DM_BusSectionParent();
    if (!parent) return;
    if (AParentItems)
        for (int32_t i = 0, n = parent->DM_AllNetItemCount(); i < n; ++i)
            if (const InterfacePtr<INetItem> item = parent->DM_AllNetItems(i))
                AVisit(item->DM_SCHObjectHandle());
    if (AParentLines)
        for (int32_t i = 0, n = parent->DM_LineCount(); i < n; ++i)
            if (const InterfacePtr<ILine> line = parent->DM_Lines(i)) AVisit(line->DM_SCHObjectHandle());
}

// Returns the bus text with one element's bit changed and the others kept. For example "0005" with
// index 1 set gives 5 | 2 = "0007", and clearing index 0 of "0005" gives "0004". Text that is
// empty or not hexadecimal counts as 0.
QString BusBits(const QString& AOld, int32_t AIndex, bool ASet) {
    uint32_t bits = HexToIntDef(AOld, 0);
    // The remainder keeps the shift inside the 32-bit word, where a larger shift would be
    // undefined.
    const uint32_t bit = uint32_t(1) << (AIndex % 32);
    bits = ASet ? bits | bit : bits & ~bit;
    // Four digits is a minimum width, so a value above FFFF keeps its extra digits.
    return QStringLiteral("%1").arg(bits, 4, 16, QLatin1Char('0')).toUpper();
}

// A relative sub-project path made absolute against the project's path; resolved here
// when no host's file system answers.
QString AbsoluteSubProject(const QString& AProjectPath, const QString& ASubProject) {
    if (ASubProject.isEmpty() || !QDir::isRelativePath(ASubProject)) return ASubProject;
    const QString expanded = VFS_ExpandRelativePath(AProjectPath, ASubProject);
    if (!expanded.isEmpty()) return expanded;
    // With the project at /w/board/b.prj, "../fpga/f.prj" first joins to /w/board/../fpga/f.prj
    // and is then cleaned to /w/fpga/f.prj. Without the cleaning, the text comparison in Rebuild
    // would not match the same file.
    return QDir::cleanPath(QFileInfo(AProjectPath).dir().filePath(ASubProject));
}

} // namespace

// Drops a leading P only where a plain number follows: "P12" becomes "12", while "PA3" stays whole
// because "A3" is not a number. A lone "P" becomes empty, and a lower-case p is not treated as a
// prefix.
QString StripPinPrefix(const QString& APinNumber) {
    if (!APinNumber.startsWith(u'P')) return APinNumber;
    const QString rest = APinNumber.mid(1);
    if (rest.isEmpty()) return rest;
    bool number = false;
    rest.toInt(&number);
    return number ? rest : APinNumber;
}

QString TScanPinLink::PinNumber() const {
    return ScanPin->GetPinNumber();
}

// Depends on KeepPrefix, which BuildScanPinLinks decides once for the whole device, so all its
// pins are normalised by the same rule.
QString TScanPinLink::NormalisedPinNumber() const {
    return KeepPrefix ? PinNumber() : StripPinPrefix(PinNumber());
}

bool IsPCBProject(IProject* AProject) {
    return AProject && SameText(KindOfPath(AProject->DM_ProjectFullPath()), QStringLiteral("PCBPROJECT"));
}

bool IsPCBDocument(IDocument* ADocument) {
    return ADocument && SameText(KindOfPath(ADocument->DM_FullPath()), QStringLiteral("PCB"));
}

// ---------------------------------------------------------------- PCB candidates

QString TPCBComponentInfo::DisplayText() const {
    return ProjectPath.section(u'/', -1) + QStringLiteral(" / ") + Designator;
}

// The returned candidate belongs to this manager and is gone after the next Rebuild.
const TPCBComponentInfo* TPCBComponentInfoManager::Find(const QString& ADisplayText) const {
    for (const auto& candidate : FCandidates)
        if (SameText(candidate->DisplayText(), ADisplayText)) return candidate.get();
    return nullptr;
}

// Appends to the list without emptying it first; a null list is ignored.
void TPCBComponentInfoManager::FillStrings(QStringList* AStrings) const {
    if (!AStrings) return;
    for (const auto& candidate : FCandidates)
        *AStrings << candidate->DisplayText();
}

// Starts from an empty list, so an early return for a missing device name or workspace leaves no
// candidates of an earlier device behind.
void TPCBComponentInfoManager::Rebuild() {
    Clear();
    if (DeviceName.isEmpty()) return;
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    if (!workspace) return;
    const InterfacePtr<IDeviceManager> devices = GetDeviceManager();
    for (int32_t p = 0, projects = workspace->DM_ProjectCount(); p < projects; ++p) {
        const InterfacePtr<IProject> project = workspace->DM_Projects(p);
        if (!IsPCBProject(project.Get())) continue;
        // The flattened document exists only once the project is compiled. Compiling is tried just
        // when it is absent, and a project that still has none is passed over.
        InterfacePtr<IDocument> flattened = project->DM_DocumentFlattened();
        if (!flattened) {
            project->DM_Compile();
            flattened = project->DM_DocumentFlattened();
        }
        if (!flattened) continue;
        const QString projectPath = project->DM_ProjectFullPath();
        for (int32_t c = 0, components = flattened->DM_ComponentCount(); c < components; ++c) {
            const InterfacePtr<IComponent> component = flattened->DM_Components(c);
            if (!component) continue;
            const QString reference = component->DM_LibraryReference();
            // Equal names match without the device manager; pin compatibility widens the match
            // only when there is a manager to ask.
            const bool matches = SameText(reference, DeviceName) ||
                                 (devices && devices->AreDevicesPinCompatible(reference, DeviceName));
            if (!matches) continue;
            auto candidate = std::make_unique<TPCBComponentInfo>(
                TPCBComponentInfo{projectPath, component->DM_PhysicalDesignator()});
            // Candidates are picked by their display text, so a second one with the same text
            // could never be reached through Find.
            if (Find(candidate->DisplayText())) continue;
            const QString subProject = AbsoluteSubProject(projectPath, component->DM_SubProject());
            // The component whose sub-project is the current FPGA project goes to the front of the
            // list. The emptiness test keeps a component without a sub-project from matching an
            // FPGA path that is empty as well.
            const bool preferred = !subProject.isEmpty() && SameText(subProject, FPGAProjectPath);
            if (preferred)
                FCandidates.insert(FCandidates.begin(), std::move(candidate));
            else
                FCandidates.push_back(std::move(candidate));
        }
    }
}

// ---------------------------------------------------------------- the model

void THardDevicePinModel::SetLiveUpdate(TScanPinLink* ALink, bool AValue) {
    ALink->FLiveUpdate = AValue;
    if (!AValue) ClearPinHighlights(ALink);
}

// Rebuilds the pin links from the entity's pins. The tables hold plain pointers into PinLinks and
// have to be emptied along with it; ByPortName is filled again only by BuildPortLinks.
void THardDevicePinModel::BuildScanPinLinks(IJTagDevice* AJTagDevice, IBSDLEntity* AEntity) {
    PinLinks.clear();
    ByPinNumber.clear();
    ByNormalisedPinNumber.clear();
    ByPortName.clear();
    if (!AEntity) return;
    const InterfacePtr<IDeviceInformation> information =
        AJTagDevice ? AJTagDevice->GetDeviceInformation() : nullptr;
    const int32_t count = AEntity->GetPinCount();
    // A single pin number without a leading P shows that P is part of the names, as on a grid
    // package where "A1" and "P1" are two different pins. Only when all the numbers start with P
    // may it be taken off as a mere prefix.
    bool keepPrefix = false;
    for (int32_t i = 0; i < count && !keepPrefix; ++i)
        if (const InterfacePtr<IScanPin> pin = AEntity->GetPin(i))
            keepPrefix = !pin->GetPinNumber().startsWith(u'P');
    for (int32_t i = 0; i < count; ++i) {
        const InterfacePtr<IScanPin> pin = AEntity->GetPin(i);
        if (!pin) continue;
        const QString stripped = StripPinPrefix(pin->GetPinNumber());
        // A driver numbers the device's pins as its boundary-scan file does ("P12") or as the
        // package's symbol does ("12"): either names this scan pin.
        IDevicePin* devicePin = nullptr;
        if (information)
            for (int32_t d = 0, pins = information->GetDevicePinCount(); d < pins && !devicePin; ++d)
                if (const InterfacePtr<IDevicePin> candidate = information->GetDevicePin(d))
                    if (candidate->GetPinNumber() == stripped ||
                        candidate->GetPinNumber() == pin->GetPinNumber())
                        devicePin = candidate.Get();
        PinLinks.push_back(std::make_unique<TScanPinLink>(pin.Get(), devicePin, keepPrefix));
        // The link is held by unique_ptr, so this pointer stays good while PinLinks grows and
        // moves its elements.
        TScanPinLink* link = PinLinks.back().get();
        // If two pins give the same number, the first one keeps the entry.
        ByPinNumber.try_emplace(link->PinNumber(), link);
        ByNormalisedPinNumber.try_emplace(link->NormalisedPinNumber(), link);
    }
}

// The exact number is tried first and the normalised one second. On a device whose pins are all
// numbered like "P12", both "P12" from the scan file and "12" from a symbol reach the same link.
TScanPinLink* THardDevicePinModel::FindLinkByPinNumber(const QString& APinNumber) const {
    if (TScanPinLink* link = Lookup<TScanPinLink*, TScanPinLink>(ByPinNumber, APinNumber)) return link;
    return Lookup<TScanPinLink*, TScanPinLink>(ByNormalisedPinNumber, APinNumber);
}

TScanPinLink* THardDevicePinModel::FindLinkByPortName(const QString& APortName) const {
    return Lookup<TScanPinLink*, TScanPinLink>(ByPortName, APortName);
}

TDocumentLink* THardDevicePinModel::FindDocumentLink(IDocument* ADocument) const {
    if (!ADocument) return nullptr;
    return Lookup<std::unique_ptr<TDocumentLink>, TDocumentLink>(DocumentLinks, ADocument->DM_FullPath());
}

// For a path that is already known the existing link is returned and the newly made one is
// discarded, so there is one link per document path.
TDocumentLink* THardDevicePinModel::AddDocumentLink(const InterfacePtr<IDocument>& ADocument) {
    const auto [at, added] =
        DocumentLinks.try_emplace(ADocument->DM_FullPath(), std::make_unique<TDocumentLink>(ADocument));
    return at->second.get();
}

// Hangs a net on a pin, together with the bus it is a section of, and registers the documents that
// hold the net's items. PushPinStates walks only registered documents, so a net whose documents
// are not added here would never be written. The result is the link to the net itself, not the one
// to its bus.
TNetLink* THardDevicePinModel::AddNetLink(TScanPinLink* ALink, const InterfacePtr<INet>& ANet, bool ABus,
                                          int32_t AIndex) {
    ALink->NetLinks.push_back(std::make_unique<TNetLink>(ALink, ANet, AIndex, ABus));
    TNetLink* result = ALink->NetLinks.back().get();
    if (!ABus)
        if (const InterfacePtr<INet> parent = ANet->DM_BusSectionParent()) {
            const int32_t index = ANet->DM_BusIndex();
            // The section gets a second link to its parent bus. A net with bus index 3 shows its
            // own value through the first link and switches bit 3, mask 0008, of the bus text
            // through this one.
            if (index >= 0) ALink->NetLinks.push_back(std::make_unique<TNetLink>(ALink, parent, index, true));
        }
    for (int32_t i = 0, n = ANet->DM_AllNetItemCount(); i < n; ++i) {
        const InterfacePtr<INetItem> item = ANet->DM_AllNetItems(i);
        const InterfacePtr<IDocument> document = item ? item->DM_OwnerDocument() : nullptr;
        if (document && !FindDocumentLink(document.Get())) AddDocumentLink(document);
    }
    return result;
}

// Filters out nets whose highlight would tell nothing. Power and ground pins are refused at once;
// on a board the net must join more than one pin, and elsewhere it must carry a label someone
// placed.
bool THardDevicePinModel::IsNetWorthLinking(TScanPinLink* ALink, INet* ANet) const {
    if (!ALink || !ANet || IsPowerOrGround(ALink->ScanPin)) return false;
    if (IsPCBDocument(ANet->DM_OwnerDocument().Get())) return ANet->DM_PinCount() > 1;
    int labels = 0;
    for (int32_t i = 0, n = ANet->DM_NetLabelCount(); i < n; ++i) {
        const InterfacePtr<INetItem> label = ANet->DM_NetLabels(i);
        // Inferred labels do not count.
        if (!label || label->DM_IsInferredObject()) continue;
        const QString text = label->DM_Id();
        // A net labelled only GND or VCC ends with a count of 0 and is not linked, but one further
        // label such as "CLK" is enough.
        if (!SameText(text, QStringLiteral("GND")) && !SameText(text, QStringLiteral("VCC"))) ++labels;
    }
    return labels > 0;
}

// Matches the component's pins to scan pins by number; pins without a scan pin are skipped, and so
// is a null component.
void THardDevicePinModel::LinkComponentPins(IPart* AComponent) {
    if (!AComponent) return;
    for (int32_t i = 0, n = AComponent->DM_PinCount(); i < n; ++i) {
        const InterfacePtr<INetItem> pin = AComponent->DM_Pins(i);
        if (!pin) continue;
        TScanPinLink* link = FindLinkByPinNumber(pin->DM_PinNumber());
        if (!link) continue;
        const InterfacePtr<INet> logical = pin->DM_OwnerNetLogical();
        const InterfacePtr<INet> physical = logical ? pin->DM_OwnerNetPhysical() : nullptr;
        // The physical net is preferred, with the logical one as the fallback when there is no
        // physical net.
        const InterfacePtr<INet> net = physical ? physical : logical;
        if (net && IsNetWorthLinking(link, net.Get())) AddNetLink(link, net, false, -1);
    }
}

// Gives pins their port names, electrical attributes and nets from the FPGA design's ports, then
// adds the nets of the chosen component. Runs after BuildScanPinLinks, since pins are found
// through its tables, and after LinkPCBComponent, which sets the two components used at the end.
void THardDevicePinModel::BuildPortLinks() {
    if (InterfacePtr<IFPGAProject> fpga; Supports(FPGAProject, fpga))
        fpga->DM_AddConfigurationParameters_Physical(Configuration);
    if (FPGADesign)
        for (int32_t p = 0, ports = FPGADesign->DM_PortCount(); p < ports; ++p) {
            const InterfacePtr<INetItem> port = FPGADesign->DM_Ports(p);
            if (!port) continue;
            const int32_t width = port->DM_BusWidth();
            // Name and bus index of the k-th element, counted in the direction the range is
            // written. For a bus D starting at 7 with the high value first, k = 0 gives "D(7)" and
            // k = 1 gives "D(6)"; starting at 0 with the low value first, they are "D(0)" and
            // "D(1)".
            const auto elementName = [&](int k) {
                const int32_t first = port->DM_BusRangeValue1();
                const int32_t index = port->DM_BusKind() == eBusKindLowValueFirst ? first + k : first - k;
                return std::pair(port->DM_BusPrefix() + u'(' + QString::number(index) + u')', index);
            };
            // Links a pin to the port (or one element of it) as its carrier.
            const auto linkPort = [&](TScanPinLink* ALink, const InterfacePtr<INet>& ANet, bool ABus,
                                      int32_t AIndex, const QString& AName) {
                // A port the design left without a net still names its pin.
                if (ANet) AddNetLink(ALink, ANet, ABus, AIndex);
                ALink->PortName = AName;
                ALink->PortDirection = port->DM_ElectricalString();
                // Only a starting value: the second pass over the parameters overwrites it where
                // the port names its own standard.
                ALink->IOStandard = DefaultIOStandard;
                ByPortName.try_emplace(AName, ALink);
            };
            TScanPinLink* current = nullptr;
            const int32_t parameters = port->DM_ParameterCount();
            for (int32_t i = 0; i < parameters; ++i) {
                const InterfacePtr<IParameter> parameter = port->DM_Parameters(i);
                if (!parameter) continue;
                const QString name = parameter->DM_Name();
                if (!SameText(name, QStringLiteral("FPGA_PINNUM")) &&
                    !SameText(name, QStringLiteral("PINNUM")))
                    continue;
                const QString value = parameter->DM_Value();
                const QStringList entries = CommaItems(value);
                // The value is read as one pin per element only if the counts agree, as with
                // "P1,P2,P3,P4" on a port of width 4. Otherwise the whole text is looked up as one
                // pin number.
                if (width > 1 && width == entries.size()) {
                    const InterfacePtr<INet> bus = port->DM_OwnerNetPhysical();
                    for (int k = 0; k < entries.size(); ++k) {
                        // The bus can have fewer sub-wires than the list has pins; elements beyond
                        // them get no net and are not linked.
                        const InterfacePtr<INet> element =
                            bus && k < bus->DM_SubWireCount() ? bus->DM_SubWires(k) : nullptr;
                        const auto [elementText, index] = elementName(k);
                        TScanPinLink* link = FindLinkByPinNumber(entries[k]);
                        if (link && element && !IsPowerOrGround(link->ScanPin))
                            linkPort(link, element, true, index, elementText);
                        current = link;
                    }
                } else {
                    TScanPinLink* link = FindLinkByPinNumber(value);
                    current = link;
                    if (link && !IsPowerOrGround(link->ScanPin))
                        linkPort(link, port->DM_OwnerNetPhysical(), false, -1, port->DM_Id());
                }
            }
            // The attributes need a second pass because parameters come in any order, and one
            // listed before the pin number would have no link to go to. A port that named no pin
            // has nowhere to store them.
            if (!current || current->PortName.isEmpty()) continue;
            for (int32_t i = 0; i < parameters; ++i) {
                const InterfacePtr<IParameter> parameter = port->DM_Parameters(i);
                if (!parameter) continue;
                const QString name = parameter->DM_Name();
                // A member pointer lets the three attributes share the code below; for other
                // parameter names it stays null and the parameter is skipped.
                QString TScanPinLink::*field = nullptr;
                if (SameText(name, QStringLiteral("FPGA_IOSTANDARD")))
                    field = &TScanPinLink::IOStandard;
                else if (SameText(name, QStringLiteral("FPGA_SLEW")))
                    field = &TScanPinLink::SlewRate;
                else if (SameText(name, QStringLiteral("FPGA_DRIVE")))
                    field = &TScanPinLink::DriveStrength;
                if (!field) continue;
                const QString value = parameter->DM_Value();
                const QStringList entries = CommaItems(value);
                // The same split as for pin numbers, so entry k belongs to the element that pin k
                // was linked to. The lookup goes by element name, which finds only elements linked
                // in the first pass.
                if (width > 1 && width == entries.size()) {
                    for (int k = 0; k < entries.size(); ++k)
                        if (TScanPinLink* link = FindLinkByPortName(elementName(k).first))
                            link->*field = entries[k];
                } else {
                    current->*field = value;
                }
            }
        }
    // Design and board are linked separately, so one scan pin can hold nets from both.
    LinkComponentPins(ComponentInDesign.Get());
    LinkComponentPins(ComponentOnBoard.Get());
}

// Resolves a display text from the candidate list to project, board document and components. The
// members are cleared first, so a text that is not found leaves nothing of the previous choice. No
// pins are linked here; BuildPortLinks does that.
void THardDevicePinModel::LinkPCBComponent(const QString& ADisplayText) {
    PCBProject = nullptr;
    PCBDesign = nullptr;
    PCBDocument = nullptr;
    ComponentInDesign = nullptr;
    ComponentOnBoard = nullptr;
    const TPCBComponentInfo* candidate = Candidates.Find(ADisplayText);
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    if (!candidate || !workspace) return;
    PCBProject = workspace->DM_GetProjectFromPath(candidate->ProjectPath);
    if (!PCBProject) return;
    // Searching from the end means that, of several board documents, the last one is used.
    for (int32_t i = PCBProject->DM_LogicalDocumentCount() - 1; i >= 0 && !PCBDocument; --i) {
        const InterfacePtr<IDocument> document = PCBProject->DM_LogicalDocuments(i);
        if (IsPCBDocument(document.Get())) PCBDocument = document;
    }
    const auto componentOf = [&](IDocument* ADocument) -> InterfacePtr<IPart> {
        for (int32_t c = 0, n = ADocument->DM_ComponentCount(); c < n; ++c) {
            const InterfacePtr<IComponent> component = ADocument->DM_Components(c);
            // Compares the physical designator, the same one Rebuild stored in the candidate.
            if (component && SameText(component->DM_PhysicalDesignator(), candidate->Designator))
                return InterfacePtr<IPart>(component.Get());
        }
        return nullptr;
    };
    PCBDesign = PCBProject->DM_DocumentFlattened();
    if (PCBDesign) ComponentInDesign = componentOf(PCBDesign.Get());
    if (PCBDocument) {
        // Asking for the mappings makes the project load the board's components.
        if (PCBDocument->DM_ComponentCount() == 0)
            PCBProject->DM_ComponentMappings(PCBDocument->DM_FullPath());
        ComponentOnBoard = componentOf(PCBDocument.Get());
    }
}

// Writes one pin value to one net, provided the net has an item in the given document. A schematic
// object gets text, either the decimal value or a changed bus bit, while a board net gets a high
// or low mode.
void THardDevicePinModel::ApplyPinStateToDocument(TNetLink* ANetLink, TDocumentLink* ADocumentLink,
                                                  int32_t AValue) {
    INet* net = ANetLink->Net.Get();
    IDocument* document = ADocumentLink->Document.Get();
    bool holds = false;
    for (int32_t i = 0, n = net->DM_AllNetItemCount(); i < n && !holds; ++i)
        if (const InterfacePtr<INetItem> item = net->DM_AllNetItems(i))
            holds = item->DM_OwnerDocument().Get() == document;
    if (!holds) return;
    const QString kind = document->DM_DocumentKind();
    if (SameText(kind, QStringLiteral("SCH"))) {
        // One step asks for the server once, not once per net.
        const InterfacePtr<ISch_ServerInterface> server = FStepSchServer ? FStepSchServer : sch::SchServer();
        if (!server) return;
        // An element link only switches its own bit, so pins sharing a bus object do not overwrite
        // each other.
        const bool busBits = ANetLink->Bus && ANetLink->Index >= 0;
        // The lines of a bus whose section this net is show bits, written through the bus's
        // own net link; a decimal value there would overwrite the other elements' bits.
        const InterfacePtr<INet> parent = net->DM_BusSectionParent();
        const bool parentLines = parent && (busBits || net->DM_BusIndex() < 0);
        ForEachSchObject(net, false, parentLines, [&](void* AHandle) {
            const InterfacePtr<ISch_GraphicalObject> object = SchObject(server.Get(), AHandle);
            if (!object) return;
            object->SetState_LiveHighlightValue(
                busBits ? BusBits(object->GetState_LiveHighlightValue(), ANetLink->Index, AValue != 0)
                        : QString::number(AValue));
        });
    } else if (SameText(kind, QStringLiteral("PCB"))) {
        const InterfacePtr<IPCB_ServerInterface> server = FStepPCBServer ? FStepPCBServer : PCBServer();
        if (const InterfacePtr<IPCB_Net> pcbNet = PCBNetOf(server.Get(), net))
            pcbNet->SetState_LiveHighlightMode(AValue == 1 ? eLiveHighlightMode_High
                                                           : eLiveHighlightMode_Low);
    }
}

// One update step: it reads the linked pins, sorts the changed ones into falling and rising,
// writes them and records them as written.
void THardDevicePinModel::PushPinStates() {
    std::vector<std::pair<TScanPinLink*, int32_t>> falling, rising;
    for (const auto& link : PinLinks) {
        // A pin on no net has nothing to write: its value is not even read (half the pins
        // of a large device, and each read is a call through the pin's interface).
        if (link->NetLinks.empty()) continue;
        const int32_t value = link->ScanPin->GetCurrentValue();
        if (link->FLiveUpdate && value != link->LastValue)
            (value != 0 ? rising : falling).emplace_back(link.get(), value);
        else
            link->LastValue = value;
    }
    // The servers are asked only for a step that writes: a steady step costs the reads.
    const bool changed = !falling.empty() || !rising.empty();
    FStepSchServer = changed ? sch::SchServer() : nullptr;
    // Also fetched in a step without changes when there is a board document, because its view is
    // refreshed at the end of each step.
    FStepPCBServer = changed || PCBDocument ? PCBServer() : nullptr;
    if (changed)
        for (const auto& [path, document] : DocumentLinks)
            for (const auto* list : {&falling, &rising})
                for (const auto& [link, value] : *list)
                    for (const auto& netLink : link->NetLinks)
                        ApplyPinStateToDocument(netLink.get(), document.get(), value);
    // A changed pin counts as written once its values reached every document.
    for (const auto* list : {&falling, &rising})
        for (const auto& [link, value] : *list)
            link->LastValue = value;
    const InterfacePtr<IPCB_ServerInterface> pcb = std::move(FStepPCBServer);
    // The cached servers last for this step only; with the member empty, ApplyPinStateToDocument
    // asks for a server itself.
    FStepSchServer = nullptr;
    if (PCBDocument && pcb) pcb->RefreshDocumentView(PCBDocument->DM_FullPath());
}

// Takes the pin's highlights off its nets, whatever document they are in. It works from the pin's
// net links, so it has to run before DropLinks removes them.
void THardDevicePinModel::ClearPinHighlights(TScanPinLink* ALink) {
    const InterfacePtr<IPCB_ServerInterface> pcb = PCBServer();
    const InterfacePtr<ISch_ServerInterface> sch = sch::SchServer();
    for (const auto& netLink : ALink->NetLinks) {
        INet* net = netLink->Net.Get();
        if (const InterfacePtr<IPCB_Net> pcbNet = PCBNetOf(pcb.Get(), net)) {
            pcbNet->SetState_LiveHighlightMode(eLiveHighlightMode_None);
            // A net with a board object has no schematic objects to clear.
            continue;
        }
        if (!sch) continue;
        const bool busBits = netLink->Bus && netLink->Index >= 0;
        // Lines and the bus parent too, so no stale value stays on a wire. A bus object only
        // loses this pin's bit, and its text once no bit is left; the bus of a section with
        // a bit index is cleared through the pin's own link to that bus.
        const bool parent = busBits || net->DM_BusIndex() < 0;
        ForEachSchObject(net, !busBits && parent, parent, [&](void* AHandle) {
            const InterfacePtr<ISch_GraphicalObject> object = SchObject(sch.Get(), AHandle);
            if (!object) return;
            QString text;
            if (busBits) {
                text = BusBits(object->GetState_LiveHighlightValue(), netLink->Index, false);
                // Clearing bit 0 of "0005" leaves "0004", which still shows another pin; clearing
                // bit 2 of "0004" leaves zero, and the text is removed instead of showing "0000".
                if (HexToIntDef(text, 0) == 0) text.clear();
            }
            object->SetState_LiveHighlightValue(text);
        });
    }
}

void THardDevicePinModel::ClearAllHighlights() {
    for (const auto& link : PinLinks)
        ClearPinHighlights(link.get());
}

// Makes the next PushPinStates write the linked live pins again even if they have not changed,
// since a pin reading 0 or 1 differs from -1.
void THardDevicePinModel::ResetLastValues() {
    for (const auto& link : PinLinks)
        link->LastValue = -1;
}

// Lets go of nets, documents and projects but keeps the scan pin links themselves. Highlights on
// schematics are not removed here; ClearAllHighlights has to be called earlier, as it finds
// nothing once the net links are gone.
void THardDevicePinModel::DropLinks(bool ALiveUpdate) {
    for (const auto& link : PinLinks)
        link->NetLinks.clear();
    DocumentLinks.clear();
    // Done while PCBDocument is still set, because its path is needed to stop the highlighting and
    // redraw the board.
    if (PCBDocument && ALiveUpdate)
        if (const InterfacePtr<IPCB_ServerInterface> server = PCBServer()) {
            server->DocumentLiveHighlight_Stop(PCBDocument->DM_FullPath());
            server->RefreshDocumentView(PCBDocument->DM_FullPath());
        }
    FPGADesign = nullptr;
    FPGAProject = nullptr;
    PCBProject = nullptr;
    ComponentInDesign = nullptr;
    ComponentOnBoard = nullptr;
    PCBDesign = nullptr;
    PCBDocument = nullptr;
    Stale = true;
}
