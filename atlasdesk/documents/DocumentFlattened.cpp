// The flattened design: flat nets made from the nets of every document of a compile,
// joined by the hierarchy mode (ports and cross-sheet connectors across the design in flat
// mode, net labels too in global mode, ports to their parent entries in hierarchical
// mode, power objects always), then compiled as one document with its bus sections,
// generated classes and rooms, and rules merged into class rules. Lookups of classes and
// bus elements by name go through hashes, so the work grows with the design, not with its
// square.
#include <algorithm>

#include <QFileInfo>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/BusStructure.h"
#include "atlasdesk/model/DesignIntent.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/SheetSymbols.h"
#include "atlasdesk/projects/Project.h"

namespace atlasdesk {

namespace document_flattened {

// The longest class name kept. Names are cut to it before they are stored or looked up, so two
// names that agree in their first 255 characters share one class.
constexpr int32_t cMaxClassNameLength = 255;

// Compares by QString's case-insensitive rule, which covers all of Unicode and not just ASCII
// letters.
bool SameAscii(const QString& A, const QString& B) {
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

// Items by id, equal ids (ignoring case) side by side, otherwise in the order given.
void SortById(std::vector<TNetItem*>& Items) {
    // The upper-cased key is made once per item, so the sort need not fold both ids at each
    // comparison.
    std::vector<std::pair<QString, TNetItem*>> keyed;
    keyed.reserve(Items.size());
    for (TNetItem* item : Items)
        keyed.emplace_back(item->Id.toUpper(), item);
    // The sort has to be stable, because the first of several equal ids decides which net the
    // others merge into. Given vcc, GND, VCC the result is GND, vcc, VCC, and the net of vcc is
    // the one that stays.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& A, const auto& B) { return A.first < B.first; });
    for (size_t i = 0; i < keyed.size(); ++i)
        Items[i] = keyed[i].second;
}

// The class generation options in force for the document's project.
TPrjClassGenerationOptions ProjectOptions(const TSourceDocument& Document) {
    if (const TProject* project = Document.Project()) return project->ClassGenerationOptions;
    // Without a project every generation counts as on except the named harnesses'.
    TPrjClassGenerationOptions options;
    options.CompClassManualEnabled = options.CompClassManualRoomEnabled = options.NetClassAutoBusEnabled =
        options.NetClassAutoCompEnabled = options.NetClassManualEnabled = true;
    options.NetClassAutoNamedHarnessEnabled = false;
    return options;
}

// A physical document's options are its logical document's.
const TSourceDocument& OptionsOwner(const TSourceDocument& Document) {
    return Document.LogicalDocument ? *Document.LogicalDocument : Document;
}

TSourceDocument* DocumentOf(const TNetItem* Item) {
    return Item ? Item->OwnerDocument : nullptr;
}

} // namespace document_flattened

using namespace document_flattened;

TDocumentFlattened::TDocumentFlattened(TProject* AProject, const QString& AFullPath)
    : TSourceDocument(AProject, AFullPath) {
    ObjectId = eIdDocumentFlattened;
}

TDocumentFlattened::~TDocumentFlattened() {
    // Their items and parameters are the documents'.
    for (std::unique_ptr<TNet>& net : FDroppedNets) {
        // DropEmptyNets puts a net here only when it has no live items, so these three lists are
        // what has to be let go before the net is destroyed.
        net->RemovedNetItems.clear();
        net->Lines.clear();
        if (net->HasParameterList()) net->GetParameters()->Clear();
    }
    FDroppedNets.clear();
}

std::unique_ptr<TSourceDocument> TDocumentFlattened::CreateSameKind() {
    return std::make_unique<TDocumentFlattened>(Project(), FullPath());
}

TdxTreeListNode* TDocumentFlattened::AddToTree(TXPTreeList* Tree, TdxTreeListNode* ParentNode) {
    // Its channel classes stay collapsed beneath it.
    TdxTreeListNode* node =
        AddTreeObjectNode(Tree, ParentNode, QStringLiteral("Flattened Hierarchy"), this, GetImageIndex());
    for (int32_t i = 0; i < ChannelClasses.GetCount(); ++i)
        if (TAbstractObject* channel = ChannelClasses.GetItem(i)) channel->AddToTree(Tree, node);
    return node;
}

// ---------------------------------------------------------------- gathering

TNet* TDocumentFlattened::AddFlatNet(TNet& Source, TConnectiveList& List) {
    // Makes a flat net that shares the source's item, line and parameter pointers. The source
    // keeps its own lists, so later merges of flat nets leave the document's net as it was.
    auto made = std::make_unique<TNet>(this);
    TNet* flat = made.get();
    flat->AllNetItems = Source.AllNetItems;
    flat->RemovedNetItems = Source.RemovedNetItems;
    flat->Lines = Source.Lines;
    flat->RepeatingSheetSymbol = Source.RepeatingSheetSymbol;
    flat->OverrideName = Source.OverrideName;
    flat->BusPrefixes = Source.BusPrefixes;
    if (Source.HasParameterList())
        for (int32_t i = 0; i < Source.ParameterCount(); ++i)
            if (TParameter* parameter = Source.Parameter(i)) flat->GetParameters()->Add(parameter);
    // Joins find a net through OwnerNetPhysical, so it now names the flat net. OwnerNetLogical is
    // not touched and still leads to the document's own net.
    for (std::vector<TNetItem*>* items : {&flat->AllNetItems, &flat->RemovedNetItems})
        for (TNetItem* item : *items)
            if (item) item->OwnerNetPhysical = flat;
    List.Add(made.release());
    return flat;
}

// Has to run for the documents of a compile before their nets are joined. Nets are made anew,
// while parts, sheet symbols and text frames are listed as the documents' own objects. Adding a
// document twice would give two flat nets for each of its nets, with the items pointing at the
// later one.
void TDocumentFlattened::AddDocument(TSourceDocument& Document) {
    for (int32_t i = 0; i < Document.Nets.GetCount(); ++i)
        if (auto* net = static_cast<TNet*>(Document.Nets.GetItem(i))) AddFlatNet(*net, Nets);
    for (int32_t i = 0; i < Document.HarnessNets.GetCount(); ++i)
        if (auto* net = static_cast<TNet*>(Document.HarnessNets.GetItem(i))) {
            TNet* flat = AddFlatNet(*net, HarnessNets);
            // AddFlatNet does not copy the harness fields, so they are set here.
            flat->IsHarness = true;
            flat->SignalType = net->SignalType;
            flat->HarnessType = net->HarnessType;
        }
    for (auto [from, to] :
         {std::pair{&Document.Parts, &Parts}, std::pair{&Document.SheetSymbols, &SheetSymbols},
          std::pair{&Document.TextFrames, &TextFrames}})
        for (int32_t i = 0; i < from->GetCount(); ++i)
            to->Add(from->GetItem(i));
    for (const QString& prefix : Document.BusPrefixes)
        if (!BusPrefixes.contains(prefix)) BusPrefixes << prefix;
    // Copies: merging frees the rules it replaces, which must not be the documents' own.
    for (int32_t i = 0; i < Document.Rules.GetCount(); ++i)
        if (auto* rule = static_cast<TLogicalRule*>(Document.Rules.GetItem(i)))
            Rules.Add(rule->Clone(this).release());
}

// Points live items at the net that lists them and analyses the net. The joins depend on this,
// since they go from item to net by OwnerNetPhysical; a stale pointer would merge the wrong net.
// Removed items are left alone here, as AddFlatNet and MergeNets set theirs.
void TDocumentFlattened::PrepareNets() {
    for (TConnectiveList* list : {&Nets, &HarnessNets})
        for (int32_t i = 0; i < list->GetCount(); ++i)
            if (auto* net = static_cast<TNet*>(list->GetItem(i))) {
                for (TNetItem* item : net->AllNetItems)
                    if (item) item->OwnerNetPhysical = net;
                net->Analyse();
            }
}

// ---------------------------------------------------------------- joining

void TDocumentFlattened::MergeNets(TNet& Source, TNet& Target) {
    // Merging a net into itself would append to the list being walked, and the clears at the end
    // would then empty the net.
    if (&Source == &Target) return;
    // Re-pointing the items as they move lets a series of merges work: whoever looks up one of
    // them next finds the target, not the emptied source.
    for (TNetItem* item : Source.AllNetItems) {
        item->OwnerNetPhysical = &Target;
        Target.AllNetItems.push_back(item);
    }
    for (TNetItem* item : Source.RemovedNetItems) {
        item->OwnerNetPhysical = &Target;
        Target.RemovedNetItems.push_back(item);
    }
    Target.Lines.insert(Target.Lines.end(), Source.Lines.begin(), Source.Lines.end());
    // The target takes over the parameter pointers, and the source's list is cleared so that two
    // flat nets do not hold the same ones.
    if (Source.HasParameterList()) {
        for (int32_t i = 0; i < Source.ParameterCount(); ++i)
            if (TParameter* parameter = Source.Parameter(i)) Target.GetParameters()->Add(parameter);
        Source.GetParameters()->Clear();
    }
    // The emptied source stays in its list until DropEmptyNets. With its items and parameters
    // gone, it meets the condition for being deleted there.
    Source.AllNetItems.clear();
    Source.RemovedNetItems.clear();
    Source.Lines.clear();
    // A parent the target already has wins over the source's.
    if (!Target.BusSectionParent) Target.BusSectionParent = Source.BusSectionParent;
}

// Expects the order SortById gives, since only neighbours are compared. With CLK on nets 1, 2 and
// 3, the first step merges 2 into 1 and re-points its items, so the next step compares 3 with net
// 1 and moves it there too.
void TDocumentFlattened::MergeEqualNames(std::vector<TNetItem*>& Items) {
    for (size_t i = 1; i < Items.size(); ++i) {
        TNetItem* p = Items[i - 1];
        TNetItem* q = Items[i];
        // An item without a net has nothing to join, and a pair already on one net needs no work.
        if (!p->OwnerNetPhysical || !q->OwnerNetPhysical || q->OwnerNetPhysical == p->OwnerNetPhysical)
            continue;
        // The checksum is a quick way to reject a pair. The text comparison still decides, since
        // different ids can share a checksum.
        if (p->IdChecksum != q->IdChecksum || !SameAscii(p->Id, q->Id)) continue;
        MergeNets(*q->OwnerNetPhysical, *p->OwnerNetPhysical);
    }
}

// In the other modes ConnectByScope joins the connectors across the whole design. Here they join
// only among nets with the same RepeatingSheetSymbol, so a connector A1 under two such symbols
// stays two nets.
void TDocumentFlattened::ConnectCrossSheetConnectors(TFlattenMode Mode) {
    if (Mode != eFlatten_Hierarchical) return;
    // Nets without a repeating symbol form one group of their own.
    QHash<const TSheetSymbol*, std::vector<TNetItem*>> groups;
    // QHash promises no order of iteration. This list keeps the groups in the order they were
    // first met, so that the merges run the same way each time.
    std::vector<const TSheetSymbol*> order;
    for (int32_t i = 0; i < Nets.GetCount(); ++i) {
        auto* net = static_cast<TNet*>(Nets.GetItem(i));
        if (!net) continue;
        for (TNetItem* item : net->AllNetItems) {
            if (item->ObjectId != eIdCrossSheet) continue;
            auto found = groups.find(net->RepeatingSheetSymbol);
            if (found == groups.end()) {
                found = groups.insert(net->RepeatingSheetSymbol, {});
                order.push_back(net->RepeatingSheetSymbol);
            }
            found->push_back(item);
        }
    }
    for (const TSheetSymbol* symbol : order) {
        std::vector<TNetItem*>& items = groups[symbol];
        SortById(items);
        MergeEqualNames(items);
    }
    Nets.Pack();
}

void TDocumentFlattened::ConnectByScope(TFlattenMode Mode) {
    // The two lists are merged apart from each other. Outside hierarchical mode a port VCC does
    // not join a power object VCC by name, while a port and a cross-sheet connector of the same
    // name do join. In global mode net labels go into powers, so a label VCC and a power object
    // VCC become one net.
    std::vector<TNetItem*> powers, named;
    const auto collect = [&](bool Hierarchical) {
        for (int32_t i = 0; i < Nets.GetCount(); ++i)
            if (auto* net = static_cast<TNet*>(Nets.GetItem(i)))
                for (TNetItem* item : net->AllNetItems) {
                    if (item->ObjectId == eIdPowerObject ||
                        (Mode == eFlatten_Global && item->ObjectId == eIdNetLabel))
                        powers.push_back(item);
                    else if (!Hierarchical && (item->ObjectId == eIdCrossSheet || item->ObjectId == eIdPort))
                        named.push_back(item);
                }
    };
    // Follows links instead of names, so Ports has to be filled and LinkObject set before this
    // runs.
    if (Mode == eFlatten_Hierarchical) {
        for (int32_t i = 0; i < Ports.GetCount(); ++i) {
            auto* port = static_cast<TNetItem*>(Ports.GetItem(i));
            TNetItem* entry = port ? port->LinkObject : nullptr;
            // A port with no link, or linked to something other than a sheet entry, is left on its
            // net.
            if (!entry || entry->ObjectId != eIdSheetEntry) continue;
            TNet* portNet = port->OwnerNetPhysical;
            TNet* entryNet = entry->OwnerNetPhysical;
            // A port already on the entry's net is skipped; its net was joined before.
            if (!portNet || portNet == entryNet) continue;
            // Port and entry leave their nets before the merge, so the joined net no longer lists
            // the pair that linked it. The port's net goes into the entry's, which keeps the
            // parent sheet's net object. If the entry has no net, the port still leaves its own
            // and nothing is merged.
            portNet->RemoveNetItem(port);
            if (entryNet) {
                entryNet->RemoveNetItem(entry);
                MergeNets(*portNet, *entryNet);
                // KiCad names a net that crosses sheets after the label of any of them before
                // a pin of the upper one; the other formats keep the upper sheet's name.
                if (NamesNetsAsKicad(this)) entryNet->CalculateName();
            }
        }
        // True keeps ports and cross-sheet connectors out of named: the links above and
        // ConnectCrossSheetConnectors deal with them in this mode.
        collect(true);
        SortById(powers);
        MergeEqualNames(powers);
    } else {
        collect(false);
        SortById(powers);
        MergeEqualNames(powers);
        SortById(named);
        MergeEqualNames(named);
    }
    Nets.Pack();
    // A KiCad net joined by its global names is named by all of its drivers, not by the
    // part it was before.
    if (NamesNetsAsKicad(this))
        for (int32_t i = 0; i < Nets.GetCount(); ++i)
            if (auto* net = static_cast<TNet*>(Nets.GetItem(i))) net->CalculateName();
}

// Belongs after the joins, which leave emptied nets in the list.
void TDocumentFlattened::DropEmptyNets() {
    std::vector<TAbstractObject*> nets;
    // The pointers are copied out before the list is cleared, and the nets with items are put back
    // in turn, so their order does not change. This relies on Clear leaving the objects alive.
    Nets.CopyToList(nets);
    Nets.Clear();
    for (TAbstractObject* object : nets) {
        auto* net = static_cast<TNet*>(object);
        if (!net) continue;
        if (!net->AllNetItems.empty()) {
            Nets.Add(net);
            continue;
        }
        // A net whose removed items still name it stays alive, out of the list; it goes
        // with the document.
        if (net->RemovedNetItems.empty() && (!net->HasParameterList() || net->ParameterCount() == 0)) {
            net->Lines.clear();
            delete net;
        } else {
            FDroppedNets.emplace_back(net);
        }
    }
}

// ---------------------------------------------------------------- the compile

void TDocumentFlattened::BuildConnectivity(TFlattenMode Mode) {
    (void)Mode;
    // The order of the steps matters. Class generation reads Buses, Components and the SubWires
    // that BuildBusSections fills, and MergeRules reads the members of the finished net classes,
    // so it comes last.
    BuildBusBaseNameIndexOfNets();
    CollectPortsAndCrossSheets();
    BuildBusStructure();
    BuildComponents();
    AddRangeParameters();
    BuildDifferentialPairs();
    BuildBusSections();
    CheckNetBuses();
    CheckSheetSymbolEntries();
    CheckPartDesignators();
    CheckDuplicatePorts();
    CheckConnectionCodes();
    CheckMultipleNetNames();
    CheckHarnessNetTypes();
    CheckDifferentialPairs();
    GenerateComponentClasses();
    GenerateNetClasses();
    MergeRules();
}

void TDocumentFlattened::BuildBusSections() {
    // Elements are grouped by upper-cased prefix, so a section D[7..0] looks through the elements
    // of D and d and no others.
    QHash<QString, std::vector<TNet*>> elements;
    std::vector<TNet*> sections;
    for (int32_t i = 0; i < Nets.GetCount(); ++i) {
        auto* net = static_cast<TNet*>(Nets.GetItem(i));
        if (!net) continue;
        // The section test comes first, so a net flagged as both counts as a section.
        if (net->IsBusSection)
            sections.push_back(net);
        else if (net->IsBusElement)
            elements[net->GetBusPrefix().toUpper()].push_back(net);
    }
    for (TNet* section : sections) {
        // A range may be written in either direction. D[5..2] gives low 2 and high 5, which takes
        // in D2 to D5 and leaves out D6.
        const int32_t low = std::min(section->BusRangeValue1, section->BusRangeValue2);
        const int32_t high = std::max(section->BusRangeValue1, section->BusRangeValue2);
        for (TNet* element : elements.value(section->GetBusPrefix().toUpper()))
            if (element->BusIndex >= low && element->BusIndex <= high) {
                // An element can belong to several sections: D2 is listed under both D[7..0] and
                // D[3..0]. Its BusSectionParent holds one of them, the section that comes last in
                // Nets. SubWires follows the order of Nets, not of the bits.
                section->SubWires.Add(element);
                element->BusSectionParent = section;
            }
    }
}

// ---------------------------------------------------------------- classes

QStringList TDocumentFlattened::ClassNamesFromParameters(TConnective& Object) {
    // Collects the names from every ClassName parameter of the object, in order, without empty or
    // repeated ones. The value "Power, Clock,,power" gives Power and Clock.
    QStringList names;
    if (!Object.HasParameterList()) return names;
    for (int32_t i = 0; i < Object.ParameterCount(); ++i) {
        TParameter* parameter = Object.Parameter(i);
        if (!parameter || !SameAscii(parameter->Name, QStringLiteral("ClassName"))) continue;
        for (const QString& part : parameter->Value.split(u','))
            if (const QString name = part.trimmed();
                !name.isEmpty() && !names.contains(name, Qt::CaseInsensitive))
                names << name;
    }
    return names;
}

TNetClass* TDocumentFlattened::FindOrCreateNetClass(const QString& Name) {
    const QString name = Name.left(cMaxClassNameLength);
    // The index operator enters a null pointer for a new name, and found refers to that slot, so
    // assigning to it registers the class. Nothing else may be inserted into the hash in between,
    // as that can invalidate the reference.
    TNetClass*& found = FNetClassesByName[name.toUpper()];
    if (!found) {
        auto made = std::make_unique<TNetClass>(this);
        made->Name = name;
        found = made.get();
        // The list takes the class over; the hash keeps a plain pointer to it.
        NetClasses.Add(made.release());
    }
    return found;
}

TComponentClass* TDocumentFlattened::FindOrCreateComponentClass(const QString& Name, bool WithRoom) {
    const QString name = Name.left(cMaxClassNameLength);
    TComponentClass*& found = FComponentClassesByName[name.toUpper()];
    // An existing class is returned as it is. WithRoom therefore counts only when the class is
    // made, and the first caller decides whether there is a room.
    if (found) return found;
    auto made = std::make_unique<TComponentClass>(this);
    made->Name = name;
    if (WithRoom) {
        auto room = std::make_unique<TRoom>(this);
        room->RoomName = name;
        // The room refers to the class by name, so components added to the class later are covered
        // without touching the room.
        room->Scope1Expression = QStringLiteral("InComponentClass('") + name + QStringLiteral("')");
        made->Room = room.get();
        Rooms.Add(room.release());
    }
    found = made.get();
    ComponentClasses.Add(made.release());
    return found;
}

void TDocumentFlattened::AddNetToClass(TNetClass& Class, TNet& Net) {
    // A bus section with elements stands for them: its wires become members and the section net
    // itself does not. A section with no elements is added like a plain net. This needs
    // BuildBusSections to have run.
    if (Net.IsBusSection && Net.SubWires.GetCount() > 0) {
        for (int32_t i = 0; i < Net.SubWires.GetCount(); ++i)
            if (auto* wire = static_cast<TNet*>(Net.SubWires.GetItem(i)))
                Class.AddMember(wire->GetFullNetName(), wire);
        return;
    }
    Class.AddMember(Net.GetFullNetName(), &Net);
}

void TDocumentFlattened::GenerateComponentClasses() {
    const TPrjClassGenerationOptions options = ProjectOptions(*this);
    // Keeps the owner documents in the order their components were first met, which the hash alone
    // would lose.
    std::vector<TSourceDocument*> owners;
    QHash<const TSourceDocument*, std::vector<TPart*>> owned;
    for (int32_t i = 0; i < Components.GetCount(); ++i) {
        auto* component = static_cast<TPart*>(Components.GetItem(i));
        TSourceDocument* owner = component ? GetLogicalOwnerDocument(component) : nullptr;
        // A component without an owner document gets no automatic class, but the second pass below
        // can still put it in the classes its parameters name.
        if (!owner) continue;
        auto found = owned.find(owner);
        if (found == owned.end()) {
            found = owned.insert(owner, {});
            owners.push_back(owner);
        }
        found->push_back(component);
    }
    for (TSourceDocument* owner : owners) {
        const TSourceDocument& settings = OptionsOwner(*owner);
        // The automatic classes are switched per document, the manual ones further down for the
        // whole project.
        if (!settings.ClassGenCCAutoEnabled) continue;
        // Falls back to the file name without its last suffix: Power.v2.SchDoc gives Power.v2.
        const QString name =
            (owner->PhysicalRoomName.isEmpty() ? QFileInfo(owner->FullPath()).completeBaseName()
                                               : owner->PhysicalRoomName)
                .left(cMaxClassNameLength);
        auto made = std::make_unique<TComponentClass>(this);
        made->Name = name;
        for (TPart* component : owned.value(owner))
            made->AddMember(component->GetPhysicalDesignator(), component);
        if (settings.ClassGenCCAutoRoomEnabled) {
            auto room = std::make_unique<TRoom>(this);
            room->RoomName = name;
            room->Scope1Expression = QStringLiteral("InComponentClass('") + name + QStringLiteral("')");
            made->Room = room.get();
            Rooms.Add(room.release());
        }
        // Enters the class in the lookup, so that a ClassName parameter with the same name adds to
        // it instead of making a second class. This is why the automatic classes come first.
        FComponentClassesByName.insert(name.toUpper(), made.get());
        ComponentClasses.Add(made.release());
    }
    if (!options.CompClassManualEnabled) return;
    for (int32_t i = 0; i < Components.GetCount(); ++i)
        if (auto* component = static_cast<TPart*>(Components.GetItem(i)))
            for (const QString& name : ClassNamesFromParameters(*component))
                FindOrCreateComponentClass(name, options.CompClassManualRoomEnabled)
                    ->AddMember(component->GetPhysicalDesignator(), component);
}

void TDocumentFlattened::GenerateNetClasses() {
    const TPrjClassGenerationOptions options = ProjectOptions(*this);
    for (int32_t i = 0; i < Buses.GetCount(); ++i) {
        auto* bus = static_cast<TBus*>(Buses.GetItem(i));
        // A bus without wires would give a class with no members, so it is skipped.
        if (!bus || bus->Wires.empty()) continue;
        const auto addBus = [&](TNetClass& Class) {
            for (TNet* net : bus->Wires)
                AddNetToClass(Class, *net);
        };
        if (options.NetClassAutoBusEnabled) addBus(*FindOrCreateNetClass(bus->GetFullBusName()));
        if (options.NetClassManualEnabled)
            for (const QString& name : ClassNamesFromParameters(*bus))
                addBus(*FindOrCreateNetClass(name));
    }
    const bool namedHarnesses = options.NetClassAutoNamedHarnessEnabled && Project();
    for (int32_t i = 0; i < Nets.GetCount(); ++i) {
        auto* net = static_cast<TNet*>(Nets.GetItem(i));
        if (!net) continue;
        // Gathers the documents the net touches, each once. Removed items and lines count too, so
        // a net still belongs to a sheet where nothing else of it is left.
        std::vector<TSourceDocument*> documents;
        const auto note = [&documents](TSourceDocument* Document) {
            if (Document && std::find(documents.begin(), documents.end(), Document) == documents.end())
                documents.push_back(Document);
        };
        for (const std::vector<TNetItem*>* items : {&net->AllNetItems, &net->RemovedNetItems})
            for (const TNetItem* item : *items)
                note(DocumentOf(item));
        for (const TSpatialLine* line : net->Lines)
            if (line) note(line->OwnerDocument);
        for (TSourceDocument* document : documents) {
            const uint8_t scope = OptionsOwner(*document).ClassGenNCAutoScope;
            // With scope 2 the net goes into the class of this document in any case, with scope 1
            // only if it touches no other document. A net on sheets A and B is thus in neither
            // class when both have scope 1, and in both when both have scope 2.
            if (scope == 2 || (scope == 1 && documents.size() == 1))
                AddNetToClass(*FindOrCreateNetClass(document->PhysicalRoomName + QStringLiteral("_Nets")),
                              *net);
        }
        if (namedHarnesses)
            for (const TNetItem* item : net->AllNetItems)
                if (item->ObjectId == eIdNetLabel && item->IsInferredFromHarness && !item->Id.isEmpty())
                    AddNetToClass(*FindOrCreateNetClass(item->Id), *net);
        // These names come from the flat net's parameters, which include those of the nets merged
        // into it.
        if (options.NetClassManualEnabled)
            for (const QString& name : ClassNamesFromParameters(*net))
                AddNetToClass(*FindOrCreateNetClass(name), *net);
    }
    if (!options.NetClassAutoCompEnabled) return;
    for (int32_t i = 0; i < Components.GetCount(); ++i) {
        auto* component = static_cast<TPart*>(Components.GetItem(i));
        if (!component) continue;
        // The class is made at the first pin that has a net, so a component with no connected pins
        // leaves no empty class. U1 gives U1_Nets.
        TNetClass* netClass = nullptr;
        for (int32_t p = 0; p < component->Pins.GetCount(); ++p)
            if (auto* pin = static_cast<TNetItem*>(component->Pins.GetItem(p));
                pin && pin->OwnerNetPhysical) {
                if (!netClass)
                    netClass =
                        FindOrCreateNetClass(component->GetPhysicalDesignator() + QStringLiteral("_Nets"));
                AddNetToClass(*netClass, *pin->OwnerNetPhysical);
            }
    }
}

// ---------------------------------------------------------------- rules

// The rules one class rule replaces, and the class.
class TRuleMergeInfo {
public:
    // Not owned, without repeats. MergeRules takes the values of the merged rule from the first
    // one.
    std::vector<TLogicalRule*> Rules;
    TNetClass* NetClass = nullptr;
};

// Replaces rules that differ in their scope by one rule on a net class, if the class is fully
// covered. Rules equal in kind, name, description and attributes form a group. If CLK and DATA
// have equal rules and the class Fast holds just these two nets, both rules give way to one with
// the scope Fast.
void TDocumentFlattened::MergeRules() {
    if (NetClasses.GetCount() == 0) return;
    std::vector<TLogicalRule*> rules;
    for (int32_t i = 0; i < Rules.GetCount(); ++i)
        if (auto* rule = static_cast<TLogicalRule*>(Rules.GetItem(i))) rules.push_back(rule);
    std::vector<TNetClass*> classes;
    for (int32_t i = 0; i < NetClasses.GetCount(); ++i)
        if (auto* netClass = static_cast<TNetClass*>(NetClasses.GetItem(i))) classes.push_back(netClass);

    // handled keeps a rule from entering a second group. removed gathers what will be deleted,
    // which has to wait until the merged rules have copied their values.
    QSet<const TLogicalRule*> handled, removed;
    std::vector<std::unique_ptr<TLogicalRule>> made;
    for (TLogicalRule* rule : rules) {
        if (handled.contains(rule)) continue;
        std::vector<TLogicalRule*> group;
        for (TLogicalRule* other : rules)
            if (!handled.contains(other) && other->RuleKind == rule->RuleKind &&
                SameAscii(other->RuleName, rule->RuleName) &&
                SameAscii(other->Description, rule->Description) &&
                SameAscii(other->Attributes, rule->Attributes)) {
                group.push_back(other);
                handled.insert(other);
            }
        // A rule with no equal partner stays as it is.
        if (group.size() < 2) continue;
        // Each rule of the group by the name it covers (scope 2 "All").
        QHash<QString, TLogicalRule*> covering;
        // Rules with another second scope do not enter the lookup, so they neither cover a net nor
        // get replaced.
        for (TLogicalRule* member : group)
            if (SameAscii(member->Scope2Expression, QStringLiteral("All")))
                covering.insert(member->Scope1Expression.toUpper(), member);
        std::vector<TRuleMergeInfo> records;
        for (TNetClass* netClass : classes) {
            TRuleMergeInfo record;
            record.NetClass = netClass;
            // A rule already scoped to the class by name covers it alone, whatever its members
            // have.
            if (TLogicalRule* own = covering.value(netClass->Name.toUpper())) {
                record.Rules.push_back(own);
            } else {
                // A class with no members and no rule of its own does not count as covered.
                bool all = !netClass->MemberNames.isEmpty();
                for (const QString& member : netClass->MemberNames) {
                    TLogicalRule* cover = covering.value(member.toUpper());
                    // One uncovered member rules the class out, since a class rule would then
                    // reach a net that had none.
                    if (!cover) {
                        all = false;
                        break;
                    }
                    if (std::find(record.Rules.begin(), record.Rules.end(), cover) == record.Rules.end())
                        record.Rules.push_back(cover);
                }
                if (!all) continue;
            }
            records.push_back(std::move(record));
        }
        const auto holdsAll = [](const TNetClass& Outer, const TNetClass& Inner) {
            for (const QString& member : Inner.MemberNames)
                if (!Outer.MemberNames.contains(member, Qt::CaseInsensitive)) return false;
            return true;
        };
        // A class whose members all lie in another covered class gets no rule, as the other's rule
        // reaches its nets. With {CLK} and {CLK, DATA} the second gets the rule.
        for (size_t a = 0; a < records.size(); ++a) {
            const TRuleMergeInfo& record = records[a];
            bool dominated = false;
            for (size_t b = 0; b < records.size() && !dominated; ++b) {
                if (a == b) continue;
                const TNetClass& other = *records[b].NetClass;
                if (!holdsAll(other, *record.NetClass)) continue;
                // Two classes with the same members hold each other, so position decides: the
                // earlier one gives way and the last keeps the rule. Without this both would be
                // dropped.
                dominated = other.MemberNames.size() > record.NetClass->MemberNames.size() || b > a;
            }
            // Done for dominated classes as well, because the wider class's rule takes the place
            // of theirs too.
            for (TLogicalRule* covered : record.Rules)
                removed.insert(covered);
            if (dominated) continue;
            // The list is not empty here: a record was kept either for the class's own rule or for
            // at least one covered member.
            const TLogicalRule& first = *record.Rules.front();
            auto merged = std::make_unique<TLogicalRule>(this, first.RuleKind);
            merged->Scope1Expression = record.NetClass->Name;
            merged->Scope2Expression = QStringLiteral("All");
            merged->Attributes = first.Attributes;
            merged->Description = first.Description;
            merged->RuleName = first.RuleName;
            merged->UniqueId = first.UniqueId;
            merged->Inferred = true;
            made.push_back(std::move(merged));
        }
    }
    // With nothing to replace, the list is left untouched.
    if (removed.isEmpty() && made.empty()) return;
    std::vector<TAbstractObject*> kept;
    Rules.CopyToList(kept);
    Rules.Clear();
    // Rules that stay keep their order, and the merged ones follow at the end. Deleting is allowed
    // because AddDocument stored clones, not the documents' rules.
    for (TAbstractObject* object : kept) {
        auto* rule = static_cast<TLogicalRule*>(object);
        if (removed.contains(rule))
            delete rule;
        else
            Rules.Add(rule);
    }
    for (std::unique_ptr<TLogicalRule>& rule : made)
        Rules.Add(rule.release());
}

} // namespace atlasdesk
