/*
 * Pairs the ports of an FPGA project with the pins of its component on a board by net name, and
 * writes the differences to one side or the other. Construction picks a configuration, finds the
 * component, fills the sorted lists and matches them; what finds no partner stays in the lists for
 * the queries. UpdateFPGAProject takes the board as the truth and writes port constraints;
 * UpdatePCBPins takes the constraints as the truth and moves nets between pins. Constraint edits
 * gather in PendingParams between BeginChanges and CommitChanges. The lists borrow their objects,
 * except Mappings, whose entries are deleted by the destructor.
 */
#include "atlasdesk/fpga/PortPinMappings.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include <QSet>

#include "atlasdesk/dialogs/ChooseConnective.h"
#include "atlasdesk/documents/DocumentRoutines.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/eco/ChangeManager.h"
#include "atlasdesk/model/DifferentialPairs.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/projects/Configurations.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/readers/Constraints.h"
#include "atlasdesk/workspace/Workspace.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/device/Rt_KorvoDevices.h"
#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/util/RT_Strings.h"

namespace atlasdesk {

namespace {

// The logical net wins over the physical one. Null when the pin is null or has neither, so callers
// test the result before they use the name.
TNet* NetOf(const TNetItem* Pin) {
    if (!Pin) return nullptr;
    return Pin->OwnerNetLogical ? Pin->OwnerNetLogical : Pin->OwnerNetPhysical;
}

QString NetNameOf(const TNetItem* Pin) {
    const TNet* net = NetOf(Pin);
    return net ? net->GetFullNetName() : QString();
}

// An index out of range gives null instead of a fault. The cast is unchecked: T must be the type
// the entry was stored with.
template <class T> T* ObjectAt(const TStringList& List, int32_t Index) {
    return Index >= 0 && Index < List.Count() ? static_cast<T*>(List.Objects(Index)) : nullptr;
}

// Deletes the first entry of the key; nothing when there is none.
void DeleteFirst(TSortedStringList& List, const QString& Key) {
    int index = 0;
    if (List.Find(Key, index)) List.Delete(index);
}

// The lists hold a device's pins and a board's nets by the thousand: filled or emptied one
// entry at a time, each entry moves the half of the list behind it.

// Adds the entries as one AddObject each, in their order, would: sorted first (stably, so
// equal keys keep their order and each goes before its equals), each lands at the end.
void AddAllSorted(TSortedStringList& List, std::vector<std::pair<QString, void*>>& Entries) {
    // Compares with the list's own rule, not with QString's order; under another order an entry
    // could belong in the middle of the list, and the cheap appending would be lost.
    std::stable_sort(Entries.begin(), Entries.end(), [&List](const auto& A, const auto& B) {
        return List.CompareStrings(A.first, B.first) < 0;
    });
    for (const auto& [key, object] : Entries)
        List.AddObject(key, object);
    // Emptied so that the caller can collect the next list in the same vector, as BuildLists does.
    Entries.clear();
}

// DeleteFirst for every key in turn (the first entry equal to it that is still there),
// the list rebuilt once at the end.
class TDeleteFirsts {
public:
    // One flag per entry, by position. The list must not change between this and Apply, or the
    // flags would stand for other entries.
    explicit TDeleteFirsts(TSortedStringList& AList)
        : FList(AList)
        , FGone(size_t(AList.Count()), false) {}
    // Marks an entry and leaves the list as it is. Entries marked before are stepped over, so with
    // CLK, CLK, D0 the first Delete("CLK") marks entry 0, the second marks entry 1 and a third
    // does nothing.
    void Delete(const QString& Key) {
        int index = 0;
        if (!FList.Find(Key, index)) return;
        for (; index < FList.Count() && FList.CompareStrings(FList.Get(index), Key) == 0; ++index)
            if (!FGone[size_t(index)]) {
                FGone[size_t(index)] = true;
                FAny = true;
                return;
            }
    }
    void Apply() {
        if (!FAny) return;
        std::vector<std::pair<QString, void*>> kept;
        for (int i = 0; i < FList.Count(); ++i)
            if (!FGone[size_t(i)]) kept.emplace_back(FList.Get(i), FList.Objects(i));
        // Appended in their order unsorted, then marked sorted again: the stable sort keeps it.
        FList.Clear();
        FList.SetSorted(false);
        for (const auto& [key, object] : kept)
            FList.AddObject(key, object);
        FList.SetSorted(true);
        // The flags are sized anew for the shorter list, so the object can collect another round.
        FGone.assign(size_t(FList.Count()), false);
        FAny = false;
    }

private:
    // A reference: the list must outlive this object.
    TSortedStringList& FList;
    std::vector<bool> FGone;
    bool FAny = false;
};

// Null when the key is missing, so a caller can tell an unknown pin number from a known one.
template <class T> T* FindFirst(const TSortedStringList& List, const QString& Key) {
    int index = 0;
    return List.Find(Key, index) ? static_cast<T*>(List.Objects(index)) : nullptr;
}

// The index is not checked, so callers stay within the count of Pins; they also test the result
// for null.
TNetItem* PinAt(const TPart* Part, int32_t Index) {
    return static_cast<TNetItem*>(Part->Pins.GetItem(Index));
}

// The document the workspace (or, outside one, the component's own project) has for the
// path.
TSourceDocument* DocumentByPath(TSourceDocument* Owner, const QString& Path) {
    // A path the workspace does not know is still looked for in the owner's project, not just when
    // there is no workspace.
    if (TWorkspace* workspace = GetCurrentWorkspace()) {
        if (TSourceDocument* document = workspace->FindDocumentByPath(Path)) return document;
    }
    if (Owner && Owner->Project()) return Owner->Project()->FindDocumentByPath(Path);
    return nullptr;
}

} // namespace

// ---- free helpers

QString RemovePositiveSuffix(const QString& Name) {
    // "CLK_P" gives "CLK". The test heeds case, so "clk_p" comes back unchanged.
    return Name.endsWith(QStringLiteral("_P")) ? Name.left(Name.size() - 2) : Name;
}

// A missing parameter and an empty one look the same here. Callers that must tell them apart ask
// FindParameter as well.
QString GetParameterValue(const TConnective* Object, const QString& Name) {
    const TParameter* parameter = Object ? Object->FindParameter(Name) : nullptr;
    return parameter ? parameter->Value : QString();
}

int32_t PinElectricalFromName(const QString& Name) {
    // The position in this table is the value returned, so the order must not change, and the
    // loop's bound of 8 has to follow the table's length. "Output" gives 2; a name that is not in
    // the table gives eElectricInput.
    static const char* const cNames[] = {"Input",   "I/O", "Output",       "Open Collector",
                                         "Passive", "HiZ", "Open Emitter", "Power"};
    const QString name = Name.trimmed();
    for (int32_t i = 0; i < 8; ++i)
        if (StringsEqual(name, QLatin1String(cNames[i]))) return i;
    return eElectricInput;
}

// Empty for a net without a label, even when the net has a full name. UpdatePCBPins relies on this
// to treat unlabelled nets as nameless.
QString GetLabelledNetName(const TNet* Net) {
    if (!Net || Net->ItemsOfKind(eIdNetLabel).empty()) return QString();
    return Net->GetFullNetName();
}

// A net counts as the user's when it has a label and that name differs from the one the pin
// recorded as generated. A pin that recorded "NET5" and sits on "NET5" gives false; once the net
// is named "CLK" it gives true, as does a labelled net whose pin recorded nothing.
bool IsPinOnUserNet(const TNetItem* Pin) {
    const TNet* net = NetOf(Pin);
    if (!net || net->ItemsOfKind(eIdNetLabel).empty()) return false;
    const TParameter* generated = Pin->FindParameter(cGENERATED_NET_NAME);
    return !generated || !StringsEqual(generated->Value, net->GetFullNetName());
}

// ---- TPortToPinMap and TPortParam

QString TPortToPinMap::GetPCBPinNumber() const {
    if (!PositivePin) return QString();
    return GetFPGAPinNumber(PositivePin->PinNumber, Owner->GetDeviceInformation());
}

// Goes through GetPortParameter, so the configuration's value comes before the port's own
// parameter.
QString TPortToPinMap::GetConstraintPinNumber() const {
    return Owner->GetPortParameter(Port, cFPGA_PINNUM);
}

// Compares pin numbers as the FPGA side writes them, then electrical types. A port without a pin
// constraint is out of sync as soon as its pin has a number. The negative pin is checked for its
// electrical type alone, not for its place.
bool TPortToPinMap::IsInSync() const {
    if (!Port || !PositivePin) return false;
    if (!StringsEqual(GetConstraintPinNumber(), GetPCBPinNumber())) return false;
    if (Port->Electrical != PositivePin->Electrical) return false;
    return !NegativePin || NegativePin->Electrical == Port->Electrical;
}

// One non-empty value is enough to write the whole list, empty places included, because a value's
// position is its bit in the bus. When no value is set the result is an empty string, which
// ApplyPortConstraint takes as a request to remove the constraint.
QString TPortParam::GetValueText() const {
    for (const QString& value : Values)
        if (!value.isEmpty()) {
            TStringList list(Values);
            return list.CommaText();
        }
    return QString();
}

// ---- building

TPortPinMappings::TPortPinMappings(TProject* Project, TConfiguration* AConfiguration, TPart* AComponent)
    : TConnective(Project ? Project->TopLevelLogicalDocument : nullptr)
    , FPGADocument(Project ? Project->TopLevelLogicalDocument : nullptr)
    , Configuration(AConfiguration) {
    // A configuration passed in is kept. The choice may also end without one; then the constraint
    // setters record nothing and port values come from the ports' own parameters.
    if (Project && !Configuration) ChooseConfiguration(Project, AComponent);
    if (AComponent) {
        TSourceDocument* owner = AComponent->OwnerDocument;
        // A component made of sub-parts is looked up through the document of its first sub-part.
        if (auto* full = dynamic_cast<TFullComponent*>(AComponent); full && full->SubPart(0))
            owner = full->SubPart(0)->OwnerDocument;
        // The part passed in is not kept. Its document is fetched again by path and the part with
        // the same physical designator is taken from there, the first one when several match. If
        // either step fails Component stays null, no pin nets are listed and no port is mapped.
        ComponentDocument = owner ? DocumentByPath(owner, owner->FullPath()) : nullptr;
        if (ComponentDocument) {
            const QString designator = AComponent->GetPhysicalDesignator();
            for (int32_t i = 0; i < ComponentDocument->Components.GetCount() && !Component; ++i) {
                auto* candidate = static_cast<TPart*>(ComponentDocument->Components.GetItem(i));
                if (candidate && StringsEqual(candidate->GetPhysicalDesignator(), designator))
                    Component = candidate;
            }
        }
    }
    // Comes last, since it reads Component and ComponentDocument as set above.
    BuildLists();
}

TPortPinMappings::~TPortPinMappings() {
    // The list holds plain pointers that MatchPorts released to it, so they are deleted by hand
    // here. The objects in the other lists belong to the documents or to FDevicePinRefs.
    for (int32_t i = 0; i < Mappings.Count(); ++i)
        delete ObjectAt<TPortToPinMap>(Mappings, i);
    Mappings.Clear();
    // Modifications name the created objects: they go first.
    ChangeManager.reset();
    CreatedObjects.clear();
}

// Offers the configurations whose target device is pin compatible with the component's. None gives
// an error message and leaves Configuration null, one is taken without asking, and several are put
// to the user.
void TPortPinMappings::ChooseConfiguration(TProject* Project, TPart* AComponent) {
    Project->RefreshChangedConstraints();
    const QString deviceId = AComponent ? AComponent->GetKorvoDeviceId() : QString();
    std::vector<TConfiguration*> candidates;
    // Without a device manager no candidate is collected, so the user gets the same message as
    // when nothing is compatible.
    if (InterfacePtr<IDeviceManager> manager = GetDeviceManager()) {
        for (int32_t i = 0; i < Project->GetConfigurationCount(); ++i) {
            TConfiguration* configuration = Project->GetConfiguration(i);
            if (configuration &&
                manager->AreDevicesPinCompatible(configuration->GetTargetDeviceName(), deviceId))
                candidates.push_back(configuration);
        }
    }
    if (candidates.empty())
        ShowError(QStringLiteral("No compatible configurations available."));
    else if (candidates.size() == 1)
        Configuration = candidates.front();
    else
        Configuration = ChooseConfigurationOf(candidates);
}

// The order of the steps matters: the device's pins come first because the component's pins are
// filtered by their facts, and the matching comes last because it needs the ports, nets and pairs
// complete.
void TPortPinMappings::BuildLists() {
    if (Component) {
        if (InterfacePtr<IDeviceManager> manager = GetDeviceManager())
            DeviceInformation = manager->GetDeviceInformation(Component->GetKorvoDeviceId());
    }
    if (!FPGADocument) return;
    std::vector<std::pair<QString, void*>> entries;
    // Without device information FPinFacts stays empty, so the filter below drops each pin and
    // PinNets stays empty too.
    if (DeviceInformation) {
        for (int32_t i = 0, n = DeviceInformation->GetDevicePinCount(); i < n; ++i) {
            InterfacePtr<IDevicePin> pin = DeviceInformation->GetDevicePin(i);
            if (!pin) continue;
            const QString number = pin->GetPinNumber();
            entries.emplace_back(number, pin.Get());
            // The list stores bare pointers; this reference keeps the pin object alive behind
            // them.
            FDevicePinRefs.push_back(pin);
            // When two device pins report the same number, the facts of the first are kept.
            if (!FPinFacts.contains(number))
                FPinFacts.insert(number, {pin->GetIsIOPin(), pin->GetUniqueDifferentialID()});
        }
        AddAllSorted(DevicePins, entries);
        for (int32_t i = 0; i < DevicePins.Count(); ++i) {
            auto* pin = ObjectAt<IDevicePin>(DevicePins, i);
            // Notes the negative pin of each pair under its differential id in lower case, so that
            // FindNegativePin can go from one pin to its partner without regard to case. For a
            // repeated id the first pin in the list's order stays.
            if (!pin->GetIsNegPinOfDiffPair()) continue;
            const QString id = pin->GetUniqueDifferentialID().toLower();
            if (!FNegativeByDifferentialId.contains(id))
                FNegativeByDifferentialId.insert(id, pin->GetPinNumber());
        }
    }
    for (int32_t i = 0; i < FPGADocument->Ports.GetCount(); ++i) {
        auto* port = static_cast<TNetItem*>(FPGADocument->Ports.GetItem(i));
        // A drawn port with a range in its id, such as "D[7..0]", is left out, because matching
        // works on single signals. Inferred ports stay in whatever their id, and they lead back to
        // the drawn port through FindVisiblePort.
        if (!port || (!port->Inferred && port->Id.contains(QStringLiteral("..")))) continue;
        entries.emplace_back(port->GetIdWithoutSignalType(), port);
    }
    AddAllSorted(UnmatchedPorts, entries);
    if (Component) {
        // Runs backwards because insert replaces an earlier value: when a pin number occurs twice,
        // the pin with the lowest index is the one that remains.
        for (int32_t i = Component->Pins.GetCount() - 1; i >= 0; --i)
            if (TNetItem* pin = PinAt(Component, i)) FComponentPins.insert(pin->PinNumber, pin);
        for (int32_t i = 0; i < Component->Pins.GetCount(); ++i) {
            TNetItem* pin = PinAt(Component, i);
            const auto facts = pin ? FPinFacts.constFind(pin->PinNumber) : FPinFacts.constEnd();
            // Drops a missing pin, a pin the device does not know, a pin that is not for I/O and a
            // pin without a net. The net test has to stay, as a pin without one would be listed
            // under an empty name.
            if (facts == FPinFacts.constEnd() || !facts->IsIOPin || !NetOf(pin)) continue;
            entries.emplace_back(NetNameOf(pin), pin);
        }
        AddAllSorted(PinNets, entries);
    }
    if (ComponentDocument) {
        for (int32_t i = 0; i < ComponentDocument->DifferentialPairs.GetCount(); ++i) {
            auto* pair = static_cast<TDifferentialPair*>(ComponentDocument->DifferentialPairs.GetItem(i));
            if (!pair) continue;
            // A pair is listed under its first net, or its second when there is no first.
            // RemoveMatchedNets looks pairs up by the net of the positive pin, so this key decides
            // whether a pair counts as matched.
            const TNet* keyNet = pair->FirstNet ? pair->FirstNet : pair->SecondNet;
            DifferentialPairs.AddObject(keyNet ? keyNet->GetFullNetName() : QString(), pair);
        }
    }
    MatchPorts();
}

namespace {

// The entry of Nets named Name; else, for a sheet net whose full name is its sheet path and
// label ("/CLK", "/sub/CLK"), the one entry whose last segment is Name: a port generated from
// the sheet bears the label alone.
bool FindNetOfPort(const TSortedStringList& Nets, const QString& Name, int& Index) {
    if (Nets.Find(Name, Index)) return true;
    int found = -1;
    // Walks the whole list, since it is sorted by full name and the label stands at the end:
    // "/sub/CLK" is compared by "CLK". A net without a leading slash has had its chance in the
    // exact search above.
    for (int i = 0; i < Nets.Count(); ++i) {
        const QString& net = Nets.Get(i);
        if (!net.startsWith(u'/') || net.section(u'/', -1).compare(Name, Qt::CaseInsensitive) != 0) continue;
        if (found >= 0) return false; // the same label on two sheets names neither
        found = i;
    }
    // Index becomes -1 when nothing was found, so callers must test the result before using it.
    Index = found;
    return found >= 0;
}

} // namespace

// A port is looked up by its id and, if differential, by the name of its positive half. A hit
// makes a mapping. A differential port without a net or without a valid negative pin goes to
// RejectedPorts, while a plain port without a net stays in UnmatchedPorts. Mapped ports stay there
// too until RemoveMatchedNets takes them out.
void TPortPinMappings::MatchPorts() {
    // Ports are visited from the end: each mapping would go to the front of the list.
    std::vector<std::unique_ptr<TPortToPinMap>> made;
    // Runs parallel to made: the id at a position is the list key of the mapping at the same
    // position.
    std::vector<QString> madeIds;
    // A net used a second time is a duplicate; both lists are filled once the ports are done.
    QSet<QString> usedKeys;
    std::vector<std::pair<QString, void*>> used, duplicates;
    // The first use of a net goes to used, later ones to duplicates. usedKeys answers for the nets
    // still waiting in used, which UsedNets cannot find before it is filled. Its keys are
    // case-folded, so "Clk" and "CLK" count as one net.
    const auto addUsedNet = [&](const QString& NetName, TNetItem* Pin) {
        int index = 0;
        const QString key = NetName.toCaseFolded();
        if (usedKeys.contains(key) || UsedNets.Find(NetName, index)) {
            duplicates.emplace_back(NetName, Pin);
        } else {
            usedKeys.insert(key);
            used.emplace_back(NetName, Pin);
        }
    };
    // Going down also allows Delete(i) inside the loop: the entries that move have been visited
    // already.
    for (int32_t i = UnmatchedPorts.Count() - 1; i >= 0; --i) {
        const QString id = UnmatchedPorts.Get(i);
        auto* port = ObjectAt<TNetItem>(UnmatchedPorts, i);
        // The suffix goes before the bus index: prefix "D" with index 3 gives "D_P3", and a plain
        // port "CLK" gives "CLK_P".
        const QString positiveName = !port->BusPrefix.isEmpty() ? port->BusPrefix + QStringLiteral("_P") +
                                                                      QString::number(port->BusIndex)
                                                                : port->Id + QStringLiteral("_P");
        const bool differential = IsDifferentialPort(port);
        int index = 0;
        bool found = FindNetOfPort(PinNets, id, index);
        if (!found && differential) found = FindNetOfPort(PinNets, positiveName, index);
        if (!found) {
            if (differential) {
                RejectedPorts.AddObject(id, port);
                UnmatchedPorts.Delete(i);
            }
            continue;
        }
        auto* pin = ObjectAt<TNetItem>(PinNets, index);
        auto mapping = std::make_unique<TPortToPinMap>(this, port);
        // Noted before the mapping is known to be valid, so the net of a port that is rejected
        // below still counts as used, and another port on it makes it a duplicate.
        addUsedNet(PinNets.Get(index), pin);
        mapping->PositivePin = pin;
        if (differential) {
            TNetItem* negative = FindDifferentialPartner(pin);
            // A differential mapping starts as invalid and becomes valid when the partner exists
            // and sits on a net the user named. The flag is set after SetNegativePin, and the code
            // below decides by it.
            mapping->SetNegativePin(negative);
            mapping->IsValid = false;
            if (negative) {
                addUsedNet(NetNameOf(negative), negative);
                mapping->IsValid = IsPinOnUserNet(negative);
            }
        }
        if (mapping->IsValid) {
            made.push_back(std::move(mapping));
            madeIds.push_back(id);
        } else {
            // The mapping itself is freed at the end of this pass. Its net stays in PinNets,
            // because RemoveMatchedNets goes by Mappings.
            RejectedPorts.AddObject(id, port);
            UnmatchedPorts.Delete(i);
        }
    }
    AddAllSorted(UsedNets, used);
    AddAllSorted(DuplicateNets, duplicates);
    std::vector<std::pair<QString, void*>> entries;
    for (size_t m = 0; m < made.size(); ++m)
        entries.emplace_back(madeIds[m], made[m].get());
    AddAllSorted(Mappings, entries);
    for (auto& mapping : made)
        mapping.release(); // the list owns them now
    // Has to follow the filling of Mappings and DuplicateNets, since it reads both.
    RemoveMatchedNets();
}

// Takes the mapped ports, nets and pairs out of the lists, so that what remains is what has no
// partner, and flags the mappings that share a net with another one.
void TPortPinMappings::RemoveMatchedNets() {
    TDeleteFirsts ports(UnmatchedPorts), nets(PinNets), pairs(DifferentialPairs);
    for (int32_t i = 0; i < Mappings.Count(); ++i) {
        TPortToPinMap* mapping = ObjectAt<TPortToPinMap>(Mappings, i);
        ports.Delete(Mappings.Get(i));
        int index = 0;
        if (mapping->PositivePin) {
            const QString name = NetNameOf(mapping->PositivePin);
            // One entry goes for each mapped pin, so a second component pin on the same net keeps
            // its own entry in PinNets.
            nets.Delete(name);
            pairs.Delete(name);
            if (DuplicateNets.Find(name, index)) mapping->HasDuplicateNet = true;
        }
        if (mapping->NegativePin) {
            const QString name = NetNameOf(mapping->NegativePin);
            nets.Delete(name);
            if (DuplicateNets.Find(name, index)) mapping->HasDuplicateNet = true;
        }
    }
    ports.Apply();
    // Applied before the loop below, which must see just the pairs left unmatched. Their nets
    // leave PinNets, so an open pair CLK_P and CLK_N is listed as a pair and not also as two
    // single nets. PinNets is applied last because both loops mark entries in it.
    pairs.Apply();
    for (int32_t i = 0; i < DifferentialPairs.Count(); ++i) {
        auto* pair = ObjectAt<TDifferentialPair>(DifferentialPairs, i);
        if (pair->FirstNet) nets.Delete(pair->FirstNet->GetFullNetName());
        if (pair->SecondNet) nets.Delete(pair->SecondNet->GetFullNetName());
    }
    nets.Apply();
}

// ---- queries

TPortToPinMap* TPortPinMappings::GetMapping(int32_t Index) const {
    // Like the queries below, gives null for an index out of range. The object stays with this
    // class or its document, not with the caller.
    return ObjectAt<TPortToPinMap>(Mappings, Index);
}
TNetItem* TPortPinMappings::GetUnmatchedPort(int32_t Index) const {
    return ObjectAt<TNetItem>(UnmatchedPorts, Index);
}
TNetItem* TPortPinMappings::GetRejectedPort(int32_t Index) const {
    return ObjectAt<TNetItem>(RejectedPorts, Index);
}
TNetItem* TPortPinMappings::GetUnmatchedNetPin(int32_t Index) const {
    // The entry's key is the net's name, but its object is the component pin on that net.
    return ObjectAt<TNetItem>(PinNets, Index);
}
TDifferentialPair* TPortPinMappings::GetUnmatchedDifferentialPair(int32_t Index) const {
    return ObjectAt<TDifferentialPair>(DifferentialPairs, Index);
}

// Finds the first component pin on the net the pair is listed under, which is the pair's first net
// when it has one. The names must agree in case as well.
TNetItem* TPortPinMappings::GetDifferentialPairPin(int32_t Index) const {
    if (!Component || Index < 0 || Index >= DifferentialPairs.Count()) return nullptr;
    const QString key = DifferentialPairs.Get(Index);
    for (int32_t i = 0; i < Component->Pins.GetCount(); ++i) {
        TNetItem* pin = PinAt(Component, i);
        if (pin && NetOf(pin) && NetNameOf(pin) == key) return pin;
    }
    return nullptr;
}

bool TPortPinMappings::IsDifferentialPort(TNetItem* Port) {
    // The I/O standard alone decides, whichever of the configuration and the port it comes from;
    // the port's name plays no part.
    return IsDifferentialIOStandard(GetPortParameter(Port, cFPGA_IOSTANDARD));
}

TNetItem* TPortPinMappings::FindVisiblePort(TSourceDocument* Document, TNetItem* Port) {
    // Finds the drawn port that shares Port's schematic object. A port without such a handle has
    // no counterpart, and without this test two ports lacking one would compare as equal.
    if (!Document || !Port || !Port->SCHObjectHandle) return nullptr;
    for (int32_t i = 0; i < Document->Ports.GetCount(); ++i) {
        auto* candidate = static_cast<TNetItem*>(Document->Ports.GetItem(i));
        if (candidate && !candidate->Inferred &&
            candidate->SCHObjectHandle.Get() == Port->SCHObjectHandle.Get())
            return candidate;
    }
    return nullptr;
}

// Gives the item's place in the bus, counted from the end written first. With prefix "D" and the
// range 7 to 0, high value first, "D5" gives 7 - 5 = 2; with 0 to 7, low value first, it gives 5.
// An item outside the range, or a range that runs against its kind, gives -1.
int32_t TPortPinMappings::GetBusBitIndex(const TNetItem* Item, const TNetItem* BusPort) {
    if (!Item || !BusPort) return -1;
    const QString id = Item->GetIdWithoutSignalType();
    const auto matches = [&](int32_t n) { return StringsEqual(BusPort->BusPrefix + QString::number(n), id); };
    const int32_t first = BusPort->BusRangeValue1, second = BusPort->BusRangeValue2;
    if (BusPort->BusKind == eBusKindLowValueFirst) {
        for (int32_t n = first; n <= second; ++n)
            if (matches(n)) return n - first;
    } else if (BusPort->BusKind == eBusKindHighValueFirst) {
        for (int32_t n = first; n >= second; --n)
            if (matches(n)) return first - n;
    }
    return -1;
}

TNetItem* TPortPinMappings::ComponentPinByNumber(const QString& PinNumber) const {
    return FComponentPins.value(PinNumber, nullptr);
}

TNetItem* TPortPinMappings::FindNegativePin(TNetItem* Pin) const {
    // The device's pins are asked once, when the map is built: a differential port costs
    // two look-ups, not a pass over the device.
    int index = 0;
    if (!Pin || !DevicePins.Find(Pin->PinNumber, index)) return nullptr;
    // The number is taken as the list holds it, since the list compares by its own rule while this
    // look-up needs the exact text.
    const auto facts = FPinFacts.constFind(DevicePins.Get(index));
    if (facts == FPinFacts.constEnd()) return nullptr;
    // From the pin's differential id to the number of the negative device pin, then to the
    // component's pin with that number. Null when either step finds nothing.
    const auto partner = FNegativeByDifferentialId.constFind(facts->DifferentialId.toLower());
    return partner == FNegativeByDifferentialId.constEnd() ? nullptr : ComponentPinByNumber(*partner);
}

// The device's partner pin is not enough: it must also carry the matching net. "CLK_P" expects
// "CLK_N". For a bus member the suffix sits before the index, so prefix "D_P" with index 3 expects
// "D_N3". On any other net the result is null and MatchPorts rejects the port.
TNetItem* TPortPinMappings::FindDifferentialPartner(TNetItem* PositivePin) const {
    TNetItem* candidate = FindNegativePin(PositivePin);
    const TNet* positiveNet = NetOf(PositivePin);
    if (!candidate || !positiveNet || !NetOf(candidate)) return nullptr;
    const bool busMember = positiveNet->IsBusElement || positiveNet->IsBusSection;
    const QString expected = busMember
                                 ? RemovePositiveSuffix(positiveNet->GetBusPrefix()) + QStringLiteral("_N") +
                                       QString::number(positiveNet->BusIndex)
                                 : RemovePositiveSuffix(positiveNet->GetFullNetName()) + QStringLiteral("_N");
    return StringsEqual(NetNameOf(candidate), expected) ? candidate : nullptr;
}

// Starts from the pin number in the port's constraint, not from the pin it is mapped to. Nets are
// not checked, because the pin found is the place the negative net is to move to. Component
// numbers are converted to the FPGA's form before they are compared.
TNetItem* TPortPinMappings::FindNegativePinForPort(TNetItem* Port) {
    const QString number = GetPortParameter(Port, cFPGA_PINNUM);
    if (!Component || number.isEmpty()) return nullptr;
    for (int32_t i = 0; i < Component->Pins.GetCount(); ++i) {
        TNetItem* pin = PinAt(Component, i);
        if (pin && StringsEqual(GetFPGAPinNumber(pin->PinNumber, DeviceInformation.Get()), number))
            return FindNegativePin(pin);
    }
    return nullptr;
}

// Leftover pairs and shared nets ask for an update at once. A leftover single net does so when the
// user named it, which keeps generated names from raising the alarm; after that, one mapping out
// of sync is enough.
bool TPortPinMappings::NeedsUpdate() {
    if (DifferentialPairs.Count() > 0 || DuplicateNets.Count() > 0) return true;
    for (int32_t i = 0; i < PinNets.Count(); ++i)
        if (IsPinOnUserNet(ObjectAt<TNetItem>(PinNets, i))) return true;
    for (int32_t i = 0; i < Mappings.Count(); ++i)
        if (!ObjectAt<TPortToPinMap>(Mappings, i)->IsInSync()) return true;
    return false;
}

// ---- constraint values

QString TPortPinMappings::GetPortParameter(TNetItem* Port, const QString& Key) {
    // An empty value in the configuration counts as no value and falls back to the port's own
    // parameter.
    const QString value = GetPortConfigurationParameter(Port, Key);
    return value.isEmpty() ? GetPortOwnParameter(Port, Key) : value;
}

QString TPortPinMappings::GetPortConfigurationParameter(TNetItem* Port, const QString& Key) const {
    if (!Configuration || !Port) return QString();
    const TConstraint* constraint = Configuration->FindPortConstraint(Port->Id, Key);
    return constraint ? constraint->Value : QString();
}

QString TPortPinMappings::GetPortOwnParameter(TNetItem* Port, const QString& Key) {
    if (!Port) return QString();
    // A drawn port holds its value itself. An inferred one takes its bit from the comma-separated
    // value of the drawn port: with D[7..0], high value first, and the value "A1,A2,A3", D5 is bit
    // 2 and gives "A3", while D4 is bit 3, past the end, and gives an empty string.
    if (!Port->Inferred) return GetParameterValue(Port, Key);
    TNetItem* visible = FindVisiblePort(FPGADocument, Port);
    if (!visible || !visible->FindParameter(Key)) return QString();
    TStringList values;
    values.SetCommaText(GetParameterValue(visible, Key));
    const int32_t bit = GetBusBitIndex(Port, visible);
    return bit >= 0 && bit < values.Count() ? values.Get(bit) : QString();
}

// ---- recording and committing

template <class T> T* TPortPinMappings::Keep(std::unique_ptr<T> Object) {
    // The pointer stays valid until CreatedObjects is cleared by BeginChanges, CommitChanges or
    // the destructor. Recorded modifications refer to these objects, so they must live that long.
    T* kept = Object.get();
    CreatedObjects.push_back(std::move(Object));
    return kept;
}

void TPortPinMappings::BeginChanges() {
    if (!FPGADocument) return;
    // Drops whatever an earlier round left uncommitted. The old manager is replaced before the
    // objects its modifications name are cleared.
    ChangeManager = std::make_unique<TChangeManager>(FPGADocument->Project());
    CreatedObjects.clear();
    PendingParams.clear();
}

TPortParam* TPortPinMappings::FindPortParam(const QString& PortName, const QString& Key) const {
    for (const auto& param : PendingParams)
        if (StringsEqual(param->PortName, PortName) && StringsEqual(param->Key, Key)) return param.get();
    return nullptr;
}

// Keeps one record per port and key. A later value for the same bit replaces the earlier one.
void TPortPinMappings::RecordValue(const QString& PortName, int32_t BitIndex, const QString& Value,
                                   const QString& Key) {
    TPortParam* param = FindPortParam(PortName, Key);
    if (!param) {
        PendingParams.push_back(std::make_unique<TPortParam>());
        param = PendingParams.back().get();
        param->PortName = PortName;
        param->Key = Key;
    }
    // A negative index means the port is not a bus, so its single value sits in place 0.
    if (BitIndex < 0) {
        if (param->Values.isEmpty())
            param->Values << Value;
        else
            param->Values[0] = Value;
        return;
    }
    // Fills up with empty places to reach the bit: bit 3 in a new record gives three empty values
    // and then this one. Bits nobody records stay empty in the text that is written.
    while (param->Values.size() <= BitIndex)
        param->Values << QString();
    param->Values[BitIndex] = Value;
}

// Records the value and changes no document; that happens in CommitChanges. The value of an
// inferred port is filed under its drawn port, at the port's bit. When there is no such port or
// bit, nothing is recorded.
void TPortPinMappings::SetPortConstraint(TNetItem* Port, const QString& Key, const QString& Value) {
    if (!Configuration || !Port) return;
    if (Port->Inferred) {
        TNetItem* visible = FindVisiblePort(FPGADocument, Port);
        if (!visible) return;
        const int32_t bit = GetBusBitIndex(Port, visible);
        if (bit >= 0) RecordValue(visible->Id, bit, Value, Key);
        return;
    }
    RecordValue(Port->Id, -1, Value, Key);
}

// Here the caller names the bus port, so the document is not searched for it. Records are filed
// under the id without signal type, where SetPortConstraint uses the plain id.
void TPortPinMappings::SetNewPortConstraint(TNetItem* Item, TNetItem* BusPort, const QString& Value,
                                            const QString& Key) {
    if (!Configuration || !Item) return;
    if (BusPort) {
        const int32_t bit = GetBusBitIndex(Item, BusPort);
        if (bit >= 0) RecordValue(BusPort->GetIdWithoutSignalType(), bit, Value, Key);
        return;
    }
    RecordValue(Item->GetIdWithoutSignalType(), -1, Value, Key);
}

// Goes straight to the change manager and not through PendingParams, so BeginChanges must have
// run. Nothing happens for a port without a constraint group.
void TPortPinMappings::RemovePortConstraints(TNetItem* Port) {
    if (!ChangeManager || !Configuration || !Port) return;
    TConstraintGroup* group = Configuration->FindConstraintGroup(QStringLiteral("Port"), Port->Id);
    if (!group) return;
    TConstraintGroup* source = group->SourceGroup() ? group->SourceGroup() : group;
    ChangeManager->RemoveObjectModification(source->OwnerDocument, source);
}

// Turns the pending values into modifications, then counts them, as values that equal the present
// ones produce none. Without Execute nothing is carried out and the result tells whether there
// would be changes; with it, whether they succeeded.
bool TPortPinMappings::CommitChanges(bool Silent, bool Execute) {
    if (!FPGADocument || !ChangeManager) return false;
    for (const auto& param : PendingParams)
        ApplyPortConstraint(param->PortName, param->Key, param->GetValueText());
    const bool changes = ChangeManager->ModificationCount() > 0;
    bool result = changes;
    if (changes && Execute)
        result = ChangeManager->ExecuteChanges(Silent);
    else if (!changes && !Silent && Execute)
        ShowInfo(cNoChangesRequired);
    // The round ends here whatever the result, so another one needs BeginChanges first. The
    // manager goes before the objects its modifications name.
    ChangeManager.reset();
    CreatedObjects.clear();
    PendingParams.clear();
    return result;
}

void TPortPinMappings::ApplyPortConstraint(const QString& PortName, const QString& Key,
                                           const QString& NewValue) {
    TConstraint* current = Configuration ? Configuration->FindPortConstraint(PortName, Key) : nullptr;
    // Nothing to do when the value is the same, or when there is no constraint and none is wanted.
    // Past this line an empty NewValue means that a constraint exists.
    if (current ? StringsEqual(current->Value, NewValue) : NewValue.isEmpty()) return;
    // The configuration's groups are compiled copies: the change goes to the file's group.
    TConnective* group = nullptr;
    if (TConstraintGroup* found =
            Configuration ? Configuration->FindConstraintGroup(QStringLiteral("Port"), PortName) : nullptr)
        group = found->SourceGroup() ? found->SourceGroup() : found;
    if (!group) {
        // A group made earlier in this round is not in the configuration yet. It is looked for
        // here so that a second key for the same port joins it instead of making another group.
        for (const auto& object : CreatedObjects)
            if (auto* created = dynamic_cast<TConstraintGroup*>(object.get());
                created && StringsEqual(created->TargetId, PortName))
                group = created;
    }
    auto* parameter = Keep(std::make_unique<TParameter>(FPGADocument));
    parameter->Name = parameter->NewName = Key;
    // The parameter carries both states: Value holds the old text and NewValue the new one. For a
    // constraint that did not exist both are the new text.
    parameter->Value = current ? current->Value : NewValue;
    parameter->NewValue = NewValue;
    TSourceDocument* currentDocument = current ? current->OwnerDocument : nullptr;
    if (current && currentDocument && current->OwnerDocument) {
        // The compiled copy's constraint may stand for one of the file's.
        if (auto* source = dynamic_cast<TConstraintGroup*>(group); source && source->FindConstraint(Key))
            currentDocument = source->OwnerDocument;
    }
    // An empty value removes the constraint, an existing one is changed, and otherwise one is
    // added, in a new group if the port has none.
    if (NewValue.isEmpty()) {
        OpenDocumentForChange(currentDocument);
        ChangeManager->RemoveMemberModification(currentDocument, parameter, group);
    } else if (current) {
        OpenDocumentForChange(currentDocument);
        ChangeManager->ChangeObjectModification(currentDocument, eModification_ChangeParameterValue,
                                                parameter, group);
    } else {
        if (!group) {
            TSourceDocument* document = FindConstraintDocument();
            auto made = std::make_unique<TConstraintGroup>(document);
            made->TargetKind = eIdPort;
            made->TargetId = PortName;
            group = Keep(std::move(made));
            // The group is recorded before its member, so the group comes first among the
            // modifications.
            ChangeManager->AddObjectModification(document, group);
        }
        OpenDocumentForChange(group->OwnerDocument);
        ChangeManager->AddMemberModification(group->OwnerDocument, parameter, nullptr, group);
    }
}

// Without a document or a client nothing is opened, and the callers still record their change.
void TPortPinMappings::OpenDocumentForChange(TSourceDocument* Document) {
    if (!Document) return;
    const InterfacePtr<IClient> client = Client();
    if (!client) return;
    InterfacePtr<IServerDocument> opened =
        client->OpenDocument(Document->GetDocumentKind(), Document->FullPath());
    if (opened) client->ShowDocument(opened);
}

// Looks in the configuration's own files first, then takes the first constraint document of the
// project, and creates one as a last resort. The first step is skipped for a configuration that
// stands for all constraints by default.
TSourceDocument* TPortPinMappings::FindConstraintDocument() {
    if (Configuration && !Configuration->IsDefaultAllConstraints()) {
        for (const QString& path : Configuration->ConstraintFiles)
            if (TSourceDocument* document = DocumentByPath(FPGADocument, path)) return document;
    }
    if (TProject* project = FPGADocument->Project()) {
        for (TSourceDocument* document : project->LogicalDocuments())
            if (document && document->ObjectId == eIdDocumentConstraints) return document;
    }
    return CreateConstraintDocument(QString());
}

TSourceDocument* TPortPinMappings::CreateConstraintDocument(const QString& Name) {
    InterfacePtr<IServerDocument> document = CreateNewDocumentOfKind(QStringLiteral("Constraint"), false);
    if (!document) return nullptr;
    if (!Name.isEmpty()) document->SetFileName(Name);
    TProject* project = FPGADocument->Project();
    if (!project) return nullptr;
    // The editor's document is not yet one of the project's. It is added by file name and then
    // looked up by path, which gives the project's own object for it. Null when a step fails.
    project->AddSourceDocument(document->GetFileName());
    return DocumentByPath(FPGADocument, document->GetFileName());
}

// ---- synchronising

bool TPortPinMappings::UpdateFPGAProject(bool Silent, bool Execute) {
    // Copies the board's state to the FPGA project: first the pin numbers as port constraints,
    // then the pins' electrical types to the ports.
    if (!FPGADocument) return false;
    BeginChanges();
    PendingParams.clear();
    for (int32_t i = 0; i < Mappings.Count(); ++i) {
        TPortToPinMap* mapping = ObjectAt<TPortToPinMap>(Mappings, i);
        // Without a pin the present value is recorded again. Left out, the bit would become an
        // empty place in the value of its bus.
        const QString value = mapping->PositivePin
                                  ? GetFPGAPinNumber(mapping->PositivePin->PinNumber, DeviceInformation.Get())
                                  : GetPortParameter(mapping->Port, cFPGA_PINNUM);
        SetPortConstraint(mapping->Port, cFPGA_PINNUM, value);
    }
    // The bits of a bus share one drawn port, and the electrical type belongs to that port. It is
    // handled once, so the first mapping in the list decides for the whole bus.
    std::vector<TNetItem*> handled;
    for (int32_t i = 0; i < Mappings.Count(); ++i) {
        TPortToPinMap* mapping = ObjectAt<TPortToPinMap>(Mappings, i);
        TNetItem* port =
            mapping->Port->Inferred ? FindVisiblePort(FPGADocument, mapping->Port) : mapping->Port;
        if (!port || std::find(handled.begin(), handled.end(), port) != handled.end()) continue;
        handled.push_back(port);
        if (!mapping->PositivePin || mapping->PositivePin->Electrical == port->Electrical) continue;
        // The port itself is left alone: the change is described by a copy with the new type,
        // which Keep holds until the commit.
        std::unique_ptr<TNetItem> copy = port->Clone(port->OwnerDocument);
        copy->Electrical = mapping->PositivePin->Electrical;
        TNetItem* kept = Keep(std::move(copy));
        ChangeManager->ChangeObjectModification(port->OwnerDocument, eModification_ChangePortElectrical, port,
                                                kept);
    }
    return CommitChanges(Silent, Execute);
}

// Works the other way round: the ports' constraints decide which pins the nets belong on. It has a
// change manager of its own, so it needs no BeginChanges and leaves a round in progress alone.
bool TPortPinMappings::UpdatePCBPins(bool Silent, bool Execute, bool& Swapped) {
    // Both results are reset before the first return, so nothing of an earlier call is left in
    // them.
    Swapped = false;
    UnpairedNegativePins.clear();
    if (!Component || !ComponentDocument) return false;
    TChangeManager manager(ComponentDocument->Project());
    std::vector<std::unique_ptr<TConnective>> made;
    TSortedStringList pinsByNumber;
    for (int32_t i = 0; i < Component->Pins.GetCount(); ++i)
        if (TNetItem* pin = PinAt(Component, i)) pinsByNumber.AddObject(pin->PinNumber, pin);
    // The numbers of the pins that receive a net; moved holds the numbers of the pins that give
    // theirs up. The difference between the two shows below which nets were pushed aside.
    TSortedStringList targets;
    TSortedStringList moved;
    int32_t modifications = 0;
    bool generatedNet = false;

    // Puts the net of Pin on the component pin with the given number, or does nothing when there
    // is no such pin. Moving pin 5 on CLK to pin 9 on RST records target 9 with a copy of pin 5,
    // whose new net is named RST and keeps CLK as HiddenNetName; targets gains 9 and moved gains
    // 5.
    const auto movePin = [&](TNetItem* Pin, const QString& Number, TSourceDocument* Document) {
        auto* target = FindFirst<TNetItem>(pinsByNumber, Number);
        if (!target) return;
        const QString labelled = GetLabelledNetName(NetOf(Pin));
        // The second test is needed because a pin without the parameter and a net without a label
        // both give an empty string and would pass as a generated name.
        if (StringsEqual(GetParameterValue(Pin, cGENERATED_NET_NAME), labelled) &&
            Pin->FindParameter(cGENERATED_NET_NAME))
            generatedNet = true;
        std::unique_ptr<TNetItem> clone = Pin->Clone(Pin->OwnerDocument);
        clone->Id = Pin->PinNumber;
        clone->Part = Component;
        auto net = std::make_unique<TNet>(Pin->OwnerDocument, GetLabelledNetName(NetOf(target)));
        net->OverrideName = GetLabelledNetName(NetOf(target));
        net->HiddenNetName = labelled;
        clone->OwnerNetLogical = net.get();
        TNetItem* copy = clone.get();
        // The copy points to this net, so both are kept until the changes have run. Moving the
        // owning pointers does not move the objects, so net.get() and copy stay valid.
        made.push_back(std::move(net));
        made.push_back(std::move(clone));
        manager.ChangeObjectModification(Document, eModification_SwapPin, target, copy);
        targets.AddObject(target->PinNumber, target);
        moved.AddObject(copy->PinNumber, copy);
        ++modifications;
    };
    const auto changeElectrical = [&](TNetItem* Pin, int32_t Electrical) {
        std::unique_ptr<TNetItem> clone = Pin->Clone(Pin->OwnerDocument);
        clone->Electrical = Electrical;
        TNetItem* copy = clone.get();
        made.push_back(std::move(clone));
        manager.ChangeObjectModification(Pin->OwnerDocument, eModification_ChangePinElectrical, Component,
                                         copy);
        ++modifications;
    };

    for (int32_t i = 0; i < Mappings.Count(); ++i) {
        TPortToPinMap* mapping = ObjectAt<TPortToPinMap>(Mappings, i);
        TNetItem* positive = mapping->PositivePin;
        if (!positive) continue;
        const QString pinNumber = GetPortParameter(mapping->Port, cFPGA_PINNUM);
        // A port without a pin constraint makes no demand, so its net stays where it is. Both
        // numbers are in the FPGA's form here; the target is converted to the schematic's form for
        // the look-up in pinsByNumber.
        if (!pinNumber.isEmpty() && !StringsEqual(pinNumber, mapping->GetPCBPinNumber())) {
            movePin(positive, GetFPGASchPinNumber(pinNumber, DeviceInformation.Get()),
                    positive->OwnerDocument);
            Swapped = true;
            if (mapping->IsDifferential && mapping->IsValid && mapping->NegativePin) {
                // A target pin without a negative partner leaves the negative pin where it
                // is; the user is told which.
                if (TNetItem* partner = FindNegativePinForPort(mapping->Port))
                    movePin(mapping->NegativePin,
                            GetFPGASchPinNumber(partner->PinNumber, DeviceInformation.Get()),
                            mapping->NegativePin->OwnerDocument);
                else
                    UnpairedNegativePins << QStringLiteral("%1 (%2)").arg(mapping->Port->Id, pinNumber);
            }
        }
        const int32_t portElectrical = mapping->Port->Electrical;
        // A passive port does not impose its type, so the pin keeps the one it has.
        if (positive->Electrical != portElectrical && portElectrical != eElectricPassive) {
            changeElectrical(positive, portElectrical);
            if (mapping->IsDifferential && mapping->NegativePin &&
                mapping->NegativePin->Electrical != portElectrical)
                changeElectrical(mapping->NegativePin, portElectrical);
        }
    }

    // Moves that form cycles close themselves; a pin pushed aside goes to a vacated number.
    for (int32_t i = moved.Count() - 1; i >= 0; --i) {
        int index = 0;
        // A number in both lists has given up its net and received another, so it needs nothing
        // more. For 5 to 9 and 9 to 5 everything cancels. For 5 to 9 and 9 to 12, number 9
        // cancels, which leaves target 12 and vacated 5: the net of pin 12 is pushed to pin 5.
        if (targets.Find(moved.Get(i), index)) {
            targets.Delete(index);
            moved.Delete(i);
        }
    }
    const int32_t pushedCount = std::min(targets.Count(), moved.Count());
    // Copied out first, because movePin adds to targets and moved while the loop below runs.
    QStringList pushed, vacated;
    for (int32_t i = 0; i < pushedCount; ++i) {
        pushed << targets.Get(i);
        vacated << moved.Get(i);
    }
    for (int32_t i = 0; i < pushedCount; ++i)
        for (int32_t p = 0; p < Component->Pins.GetCount(); ++p)
            if (TNetItem* pin = PinAt(Component, p); pin && pin->PinNumber == pushed[i])
                movePin(pin, vacated[i], pin->OwnerDocument);

    // Shown on a trial run without Execute as well; Silent alone suppresses it.
    if (!UnpairedNegativePins.isEmpty() && !Silent)
        ShowWarning(
            QStringLiteral("The negative pins of these differential ports have no partner at their new "
                           "pin and were not moved: %1")
                .arg(UnpairedNegativePins.join(QStringLiteral(", "))));
    bool result = false;
    if (modifications > 0) {
        // On a trial run true means that there are changes to make; with Execute it becomes
        // whether they were carried out.
        result = true;
        if (Execute) {
            result = manager.ExecuteChanges(Silent);
            if (result && generatedNet)
                ShowInfo(QStringLiteral("Unassigned pins with a generated net name have been swapped on the "
                                        "auto-generated sheet.  "
                                        "Re-run the FPGA->PCB Wizard to update the auto-generated sheet with "
                                        "correct net names if "
                                        "required."));
        }
    } else if (!Silent && Execute) {
        ShowInfo(cNoChangesRequired);
    }
    // Must come before the return: made is declared after manager and so is destroyed first, and
    // the recorded changes point to its objects.
    manager.ClearChanges();
    return result;
}

} // namespace atlasdesk
