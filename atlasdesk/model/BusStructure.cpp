/*
 * Groups the nets marked as bus sections into TBus objects, then ties single-signal nets to the
 * bus their label indexes. The creator works on the caller's net and bus lists by reference, and
 * FKeys, filled while sections are grouped, is the only route from a net to its bus later on.
 * Outside FPGA projects a bus is keyed by the calculated net name or its prefix, in FPGA projects
 * by the key GetBusKey builds. Each TBus takes its range, electrical type and scope from the items
 * of its sections.
 */
#include "atlasdesk/model/BusStructure.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/DesignIntent.h"
#include "atlasdesk/model/ViolationKinds.h"
#include "atlasdesk/projects/Project.h"
#include "rtl/util/RT_BusNames.h"

namespace atlasdesk {

namespace {

// Keys and names are short strings on their way in.
QString ShortString(const QString& Text) {
    // Keys are cut both when stored and when looked up, so two keys that agree in their first 255
    // characters mean the same bus.
    return Text.left(255);
}

} // namespace

// ---------------------------------------------------------------- TBus

TBus::TBus(TSourceDocument* AOwnerDocument)
    : TConnective(AOwnerDocument) {
    ObjectId = eIdBus;
}

TBus::~TBus() {
    DetachAdapter();
}

void TBus::ResetRange() {
    BusRange1.clear();
    BusRange2.clear();
    // -1 marks a bound as unknown, which GetRangeDefinedByValue and CheckIndex detect as a
    // negative value.
    BusRangeValue1 = BusRangeValue2 = BusWidth = -1;
    BusKind = eBusKindUndefined;
}

void TBus::MergeItemRange(const TNetItem& Item) {
    MergeBusRange(BusKind, BusRange1, BusRange2, BusRangeValue1, BusRangeValue2, BusWidth, Item);
}

void TBus::DetermineElectricalAndScope() {
    Electrical = eElectricPassive;
    const TNetItem *pin = nullptr, *entry = nullptr, *power = nullptr, *port = nullptr;
    // The first item of each kind counts, in section order; later ones are ignored even if their
    // electrical type differs.
    for (const TNet* net : Sections)
        for (const TNetItem* item : net->AllNetItems) {
            if (item->ObjectId == eIdPin && !pin) pin = item;
            if (item->ObjectId == eIdSheetEntry && !entry) entry = item;
            if (item->ObjectId == eIdPowerObject && !power) power = item;
            if (item->ObjectId == eIdPort && !port) port = item;
        }
    Electrical = port    ? port->Electrical
                 : entry ? entry->Electrical
                 : pin   ? pin->Electrical
                         : eElectricPassive;
    // A port is tested last so that it wins over a power object; with neither, Scope keeps its
    // value.
    if (power) Scope = eScopeGlobal;
    if (port) Scope = eScopeInterface;
}

QString TBus::GetFullBusName() const {
    return BusName + u'[' + BusRange1 + QStringLiteral("..") + BusRange2 + u']';
}

bool TBus::IsOnDocument(const TAbstractObject* Document) const {
    for (const auto* list : {&Wires, &Sections})
        for (const TNet* net : *list)
            if (net && net->IsOnDocument(Document)) return true;
    return false;
}

// ---------------------------------------------------------------- TBusStructureCreator

TBusStructureCreator::TBusStructureCreator(TSourceDocument* ADocument, const std::vector<TNet*>& ANets,
                                           std::vector<std::unique_ptr<TBus>>& ABuses)
    : FDocument(ADocument)
    , FNets(ANets)
    , FBuses(ABuses) {}

bool TBusStructureCreator::IsFPGAProject() const {
    return FDocument && FDocument->Project() && FDocument->Project()->ObjectId == eIdProjectFPGA;
}

void TBusStructureCreator::Execute() {
    // The order matters: attaching needs the complete key map, all the sections whose lines are
    // copied, and the final merged range for the index check.
    CreateBusesFromSections();
    DetermineBusElectrical();
    AttachBusElements();
}

TBus* TBusStructureCreator::FindBus(const QString& Key) const {
    const auto found = FKeys.find(ShortString(Key));
    return found == FKeys.end() ? nullptr : found->second;
}

TBus* TBusStructureCreator::FindOrCreateBus(const QString& Key) {
    return FindOrCreateBusNamed(Key, Key);
}

TBus* TBusStructureCreator::FindOrCreateBusNamed(const QString& Key, const QString& Name) {
    // When the key is known, Name is ignored and the bus keeps the name of its first creation.
    if (TBus* bus = FindBus(Key)) return bus;
    FBuses.push_back(std::make_unique<TBus>(FDocument));
    TBus* bus = FBuses.back().get();
    bus->BusName = ShortString(Name);
    FKeys[ShortString(Key)] = bus;
    return bus;
}

QString TBusStructureCreator::GetBusKey(const TNetItem& Item) const {
    // The flattened document uses the bare prefix as key; elsewhere prefix D under the path TOP
    // gives TOP:D.
    if (FDocument && FDocument->ObjectId == eIdDocumentFlattened) return Item.BusPrefix;
    if (Item.BusPrefix.isEmpty()) return QString();
    // The document's physical instance path stands before the prefix once sheets are
    // instantiated (two placements of a sheet have buses of their own); until then the
    // item's parent id does.
    const QString& scope = FDocument && !FDocument->PhysicalInstancePath.isEmpty()
                               ? FDocument->PhysicalInstancePath
                               : Item.ParentId;
    return scope + u':' + Item.BusPrefix;
}

void TBusStructureCreator::CreateBusesFromSections() {
    const bool fpga = IsFPGAProject();
    for (TNet* net : FNets) {
        if (!net->IsBusSection) continue;
        for (TNetItem* item : net->AllNetItems) {
            const int32_t kind = item->ObjectId;
            if (kind != eIdPin && kind != eIdNetLabel && kind != eIdCrossSheet && kind != eIdPort) continue;
            if (!item->GetIsBusSection()) continue;
            TBus* bus = nullptr;
            if (fpga) {
                bus = FindOrCreateBusNamed(GetBusKey(*item), item->BusPrefix);
            } else {
                const QString name = net->CalculatedName;
                // A calculated name in bus form is cut to its prefix, so sections with different
                // ranges of one prefix meet in one bus; other names are the key as they stand.
                bus = FindOrCreateBus(IsBusString(name) ? GetBusPrefixFromId(name) : name);
            }
            bus->MergeItemRange(*item);
            bus->Sections.push_back(net);
            net->BusPrefix = fpga ? QString() : bus->BusName;
            net->IsBusSection = true;
        }
    }
}

void TBusStructureCreator::DetermineBusElectrical() {
    for (auto& bus : FBuses)
        bus->DetermineElectricalAndScope();
}

void TBusStructureCreator::AttachElement(TNet& Net, TBus& Bus) {
    Bus.Wires.push_back(&Net);
    // An element net is drawn along its bus, which navigation and highlighting read: it takes
    // a copy of every line of the bus's sections, kept by the line's own document. The
    // flattened document draws nothing.
    if (FDocument && FDocument->ObjectId == eIdDocumentFlattened) return;
    for (const TNet* section : Bus.Sections)
        for (const TSpatialLine* line : section->Lines) {
            TSourceDocument* owner = line->OwnerDocument ? line->OwnerDocument : FDocument;
            if (!owner) continue;
            std::unique_ptr<TSpatialLine> copy = line->Clone(owner);
            // The net takes its plain pointer before release() hands the copy to the document's
            // list.
            Net.Lines.push_back(copy.get());
            owner->SpatialObjects.Add(copy.release());
        }
}

void TBusStructureCreator::CheckIndex(TNet& Net, TBus& Bus, TNetItem& Label) {
    if (Label.VHDLEntity) return;
    // The range may run downwards, so the bounds are sorted: D[7..0] accepts 0 to 7 and reports 8.
    // If either bound is still -1, low is negative and the label is reported whatever its index.
    const int32_t low = std::min(Bus.BusRangeValue1, Bus.BusRangeValue2);
    const int32_t high = std::max(Bus.BusRangeValue1, Bus.BusRangeValue2);
    if (low < 0 || Label.BusIndex < low || Label.BusIndex > high)
        SubmitViolationOfClass(QStringLiteral("TViolation_BusIndexOutOfRange"), FDocument,
                               {{&Bus, &Net, &Label}, {}, {Bus.BusName}, {}});
}

bool TBusStructureCreator::AttachElementByName(TNet& Net) {
    if (IsFPGAProject() || !Net.IsBusElement) return false;
    for (TNetItem* label : Net.ItemsOfKind(eIdNetLabel)) {
        // The label must carry an index, and its prefix must be the net's own calculated name,
        // apart from case.
        if (label->BusIndex < 0 || label->BusPrefix.compare(Net.CalculatedName, Qt::CaseInsensitive) != 0)
            continue;
        TBus* bus = FindBus(Net.CalculatedName);
        if (!bus) continue;
        AttachElement(Net, *bus);
        Net.BusPrefix = bus->BusName;
        CheckIndex(Net, *bus, *label);
        return true;
    }
    return false;
}

void TBusStructureCreator::AttachBusElements() {
    const bool fpga = IsFPGAProject();
    for (TNet* net : FNets) {
        // A net attached by name is skipped here, and the break below ends the search at the first
        // bus found, so this pass lists a net in one bus at most.
        if (AttachElementByName(*net)) continue;
        for (TNetItem* label : net->ItemsOfKind(eIdNetLabel)) {
            if (label->BusIndex < 0) continue;
            TBus* bus = FindBus(GetBusKey(*label));
            if (!bus) continue;
            AttachElement(*net, *bus);
            net->BusPrefix = fpga ? QString() : bus->BusName;
            CheckIndex(*net, *bus, *label);
            break;
        }
    }
}

} // namespace atlasdesk
