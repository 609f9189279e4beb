/*
 * Turns harness nets of a sheet into inferred copies of their items and lines, and gives inferred
 * ports and sheet entries a direction. Run drives the expansion: harness connectors first, then
 * their typed entries, then harness nets that no connector touches, with the nets already done
 * remembered in Expanded. New nets go to the Wire or the Bus analyser, while a sheet symbol or the
 * document takes the copied items. The direction functions work outwards: they read the other
 * items of a net, then the members of a bus section, then the ports and entries of the same Id on
 * neighbouring sheets.
 */
#include "atlasdesk/documents/HarnessExpansion.h"

#include <algorithm>
#include <map>
#include <memory>

#include "atlasdesk/documents/HarnessDefinitions.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/documents/SpatialAnalyser.h"
#include "atlasdesk/documents/SpatialIndex.h"
#include "atlasdesk/model/DesignIntent.h"
#include "atlasdesk/model/Manage_Signals.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/SheetSymbols.h"
#include "atlasdesk/model/ViolationKinds.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/projects/Project.h"
#include "rtl/idl/SchServerInterfaces.h"

namespace atlasdesk {

namespace {

// The entry with an empty Id stands for the connector's harness as a whole. It has no name that
// could prefix a signal, so the expansion steps pass over it when they build Ids.
bool IsTypeEntry(const TNetItem& Item) {
    return Item.ObjectId == eIdSheetEntry && Item.Id.isEmpty();
}

bool IsConnectorEntry(const TNetItem& Item) {
    return Item.ObjectId == eIdSheetEntry && Item.SheetSymbol && Item.SheetSymbol->IsHarnessSymbol();
}

// Stops at the first type entry. Null when the connector has none, in which case
// ExpandHarnessConnectors leaves the whole connector alone.
TNetItem* ConnectorTypeEntry(const TSheetSymbol& Connector) {
    for (int32_t i = 0; i < Connector.GetSheetEntryCount(); ++i)
        if (TNetItem* entry = Connector.Entry(i); entry && IsTypeEntry(*entry)) return entry;
    return nullptr;
}

// A snapshot, not a view: the expansion adds entries to symbols and moves others away while it
// loops, and an index into the live symbol would shift under it.
std::vector<TNetItem*> EntriesOf(const TSheetSymbol& Symbol) {
    std::vector<TNetItem*> entries;
    for (int32_t i = 0; i < Symbol.GetSheetEntryCount(); ++i)
        if (TNetItem* entry = Symbol.Entry(i)) entries.push_back(entry);
    return entries;
}

void ReportHarness(const char* ClassName, TSourceDocument* Document, TAbstractObject* Object,
                   const QString& Text = {}) {
    TViolationValues values;
    values.Kept.push_back(Object);
    // Null and empty differ here: a default Text adds nothing to the violation, while an empty
    // string that is not null still counts as a text.
    if (!Text.isNull()) values.Texts << Text;
    SubmitViolationOfClass(QLatin1String(ClassName), Document, values);
}

// An empty side brings no dot with it, so a signal at the top level keeps its plain name: "" and
// "CLK" give "CLK", "P" and "CLK" give "P.CLK".
QString Joined(const QString& A, const QString& B) {
    if (A.isEmpty()) return B;
    if (B.isEmpty()) return A;
    return A + u'.' + B;
}

// "prefix.{name:type}" or "{type}": the nested type and its entry name; false for a signal.
bool SplitNested(const QString& Text, QString& Type, QString& Name) {
    // For "BUS.{P:T}" the brace is at 4, the prefix "BUS." loses its dot, and the braced part
    // "P:T" splits at the colon into Type "T" and Name "BUS.P". "{T}" gives Type "T" and an empty
    // Name.
    const qsizetype open = Text.indexOf(u'{');
    if (open < 0) return false;
    QString prefix = Text.left(open);
    if (prefix.endsWith(u'.')) prefix.chop(1);
    qsizetype close = Text.indexOf(u'}', open + 1);
    // Without a closing brace the type runs to the end of the text: "{T" puts close at 2, which
    // leaves the one character "T". The braced part is cut at 255 characters either way.
    if (close < 0) close = Text.size();
    const QString braced = Text.mid(open + 1, std::min<qsizetype>(close - open - 1, 255));
    const qsizetype colon = braced.indexOf(u':');
    Type = (colon < 0 ? braced : braced.mid(colon + 1)).trimmed();
    Name = Joined(prefix.trimmed(), colon < 0 ? QString() : braced.left(colon).trimmed());
    return true;
}

void JoinEntryNet(TNetItem& Copy, const TNetItem& Entry) {
    Copy.OwnerNetLogical = Entry.OwnerNetLogical;
    Copy.OwnerNetPhysical = Entry.OwnerNetPhysical;
    // An entry without a logical net leaves the copy outside every net list. Otherwise the
    // direction is derived before the copy is added, so it comes from the items already on the
    // net.
    if (!Copy.OwnerNetLogical) return;
    DeriveDirection(Copy);
    Copy.OwnerNetLogical->AddNetItem(&Copy);
}

// The first harness line of the net with an end at either point.
const TSpatialLine* HarnessLineEndingAt(const TNet& Net, const TSpatialPoint& At, const TSpatialPoint& Or) {
    const auto endsAt = [](const TSpatialLine& Line, const TSpatialPoint& P) {
        return PointsMatch(P, LineFirstCorner(Line)) || PointsMatch(P, LineSecondCorner(Line));
    };
    for (const TSpatialLine* line : Net.Lines)
        if (line->ReaderFlag == 1 && (endsAt(*line, At) || endsAt(*line, Or))) return line;
    return nullptr;
}

bool IsDirectional(const TNetItem& Item) {
    return Item.ObjectId == eIdPin || Item.ObjectId == eIdSheetEntry || Item.ObjectId == eIdPort;
}

} // namespace

bool NetHasElectrical(const TNet& Net, int32_t Electrical) {
    // A bus section answers for its members and not for its own items. The section can be listed
    // among its own SubWires, and following that link would recurse without end.
    if (Net.IsBusSection) {
        for (int32_t i = 0; i < Net.SubWires.GetCount(); ++i)
            if (auto* member = dynamic_cast<TNet*>(Net.SubWires.GetItem(i));
                member && member != &Net && NetHasElectrical(*member, Electrical))
                return true;
        return false;
    }
    // Only pins, sheet entries and ports count, so a power object gives no direction here,
    // although ResolveNets does take it for a source.
    return std::any_of(Net.AllNetItems.begin(), Net.AllNetItems.end(), [&](const TNetItem* Item) {
        return IsDirectional(*Item) && Item->Electrical == Electrical;
    });
}

// An output on the net outweighs any inputs. A net with only I/O objects leaves the item Passive,
// where DeriveInferredDirections would make it I/O. The swap between entry and port comes from
// their sides: an entry faces a child sheet, a port faces the sheet above.
void DeriveDirection(TNetItem& Item) {
    Item.Electrical = eElectricPassive;
    const TNet* net = Item.OwnerNetLogical;
    if (!net) return;
    const bool entry = Item.ObjectId == eIdSheetEntry;
    if (NetHasElectrical(*net, eElectricInput) && !NetHasElectrical(*net, eElectricOutput))
        Item.Electrical = entry ? eElectricOutput : eElectricInput;
    else if (NetHasElectrical(*net, eElectricOutput))
        Item.Electrical = entry ? eElectricInput : eElectricOutput;
}

void DeriveInferredDirections(const std::vector<TNet*>& Nets) {
    for (TNet* net : Nets) {
        // The three answers are taken before an item is changed, so the result does not depend on
        // the order of the items. Inferred items still count here with the direction they had on
        // entry.
        const bool input = NetHasElectrical(*net, eElectricInput);
        const bool output = NetHasElectrical(*net, eElectricOutput);
        const bool io = NetHasElectrical(*net, eElectricIO);
        for (TNetItem* item : net->AllNetItems) {
            if (!item->Inferred) continue;
            item->Electrical = eElectricPassive;
            const bool entry = item->ObjectId == eIdSheetEntry;
            // Inferred items of other kinds, pins among them, stay at the Passive just set.
            if (!entry && item->ObjectId != eIdPort) continue;
            if (input && !output)
                item->Electrical = entry ? eElectricOutput : eElectricInput;
            else if (output)
                item->Electrical = entry ? eElectricInput : eElectricOutput;
            else if (io)
                item->Electrical = eElectricIO;
        }
    }
}

bool ResolveNets(const std::vector<TNet*>& Nets, bool Reset) {
    bool resolved = true;
    for (TNet* net : Nets) {
        // Counts what the fixed items of the net say, then settles the inferred ones together.
        // With one input pin and one inferred sheet entry, references and sinks are both 1 and the
        // entry becomes Output, since it must drive the pin. With an output pin instead, sources
        // is 1 and the entry becomes Input.
        std::vector<TNetItem*> candidates;
        int32_t sources = 0, sinks = 0, both = 0, references = 0;
        for (TNetItem* item : net->AllNetItems) {
            const bool directional = IsDirectional(*item);
            // With Reset every inferred item starts again from Passive. Without it, an inferred
            // item that already has a direction falls through and is counted as evidence for the
            // others.
            if (item->Inferred && (Reset || item->Electrical == eElectricPassive)) {
                item->Electrical = eElectricPassive;
                if (item->ObjectId == eIdSheetEntry || item->ObjectId == eIdPort) candidates.push_back(item);
                continue;
            }
            if (item->ObjectId == eIdPowerObject) {
                ++references;
                ++sources;
                continue;
            }
            if (!directional) continue;
            ++references;
            const int32_t e = item->Electrical;
            const bool port = item->ObjectId == eIdPort;
            // A port is seen from inside the sheet: an Input port feeds the net and is a source,
            // an Output port takes from it and is a sink. Pins and sheet entries count the other
            // way round. Passive items add to references only.
            if (e == eElectricOutput ? !port : (e == eElectricInput && port))
                ++sources;
            else if (e == eElectricInput ? !port : (e == eElectricOutput && port))
                ++sinks;
            else if (e == eElectricIO)
                ++both;
        }
        if (candidates.empty()) continue;
        // With nothing but inferred items on the net there is no evidence at all. The loop goes
        // on, so the other nets still get their directions.
        if (references == 0) {
            resolved = false;
            continue;
        }
        if (sources > 0) {
            for (TNetItem* c : candidates)
                c->Electrical = c->ObjectId == eIdSheetEntry ? eElectricInput : eElectricOutput;
        } else if (both > 0) {
            for (TNetItem* c : candidates)
                c->Electrical = eElectricIO;
        } else if (sinks > 0 && candidates.size() == 1) {
            // Sinks alone prove a driver only when there is a single candidate. With two, either
            // could be the one that drives, so both stay Passive and the net counts as unresolved.
            TNetItem* c = candidates.front();
            c->Electrical = c->ObjectId == eIdSheetEntry ? eElectricOutput : eElectricInput;
        } else {
            resolved = false;
        }
    }
    return resolved;
}

void CopyHarnessColours(const TNet& Net) {
    for (const TNetItem* item : Net.AllNetItems) {
        const bool entry = item->ObjectId == eIdSheetEntry;
        if (!entry && item->ObjectId != eIdPort) continue;
        // A port reaches its harness with either end.
        const TSpatialPoint at{item->LocationX, item->LocationY};
        // A sheet entry has one connection point, so the same point is passed twice. A port is
        // tested at its location and at its offset point.
        const TSpatialLine* line =
            HarnessLineEndingAt(Net, at, entry ? at : TSpatialPoint{item->OffsetX, item->OffsetY});
        InterfacePtr<ISch_GraphicalObject> drawn;
        // Items with no line at their end or no schematic object behind them are passed over and
        // keep the colour they have.
        if (!line || !item->SCHObjectHandle || !Supports(line->SCHObjectHandle, drawn)) continue;
        const TColor colour = drawn->GetState_Color();
        if (InterfacePtr<ISch_SheetEntry> target; entry && Supports(item->SCHObjectHandle, target))
            target->SetState_HarnessColor(colour);
        else if (InterfacePtr<ISch_Port> port; !entry && Supports(item->SCHObjectHandle, port))
            port->SetState_HarnessColor(colour);
    }
}

// Expects ResolveNets to have run before, as it looks only at inferred items that are still
// Passive. The closing ResolveNets call stands first in its condition, so it runs even when a
// section stayed open, and it keeps the directions found here.
bool ResolveBusSections(const std::vector<TNet*>& Nets) {
    bool resolved = true;
    for (TNet* net : Nets) {
        if (!net->IsBusSection) continue;
        for (TNetItem* item : net->AllNetItems) {
            if (!item->Inferred || item->Electrical != eElectricPassive ||
                (item->ObjectId != eIdSheetEntry && item->ObjectId != eIdPort))
                continue;
            int32_t found = eElectricPassive;
            // Members whose copy is Passive have no say. Input, Passive, Input gives Input; Input
            // and then Output gives I/O, which no further member can change, so the loop ends
            // there.
            for (int32_t w = 0; w < net->SubWires.GetCount() && found != eElectricIO; ++w) {
                auto* member = dynamic_cast<TNet*>(net->SubWires.GetItem(w));
                if (!member || member == net) continue;
                int32_t electrical = eElectricPassive;
                // The copy of the item in a member net is known by the schematic object they
                // share, not by its Id, which can differ in the member.
                for (const TNetItem* copy : member->AllNetItems)
                    if (copy->SCHObjectHandle && copy->SCHObjectHandle.Get() == item->SCHObjectHandle.Get()) {
                        electrical = copy->Electrical;
                        break;
                    }
                if (electrical == eElectricPassive) continue;
                found = found == eElectricPassive || found == electrical ? electrical : int32_t(eElectricIO);
            }
            item->Electrical = found;
            if (found == eElectricPassive) resolved = false;
        }
    }
    // A net outside the sections that found no direction before stays unresolved.
    return ResolveNets(Nets, false) && resolved;
}

bool ResolveBusNets(const std::vector<TNet*>& Nets) {
    // The sections are visited only when the first pass leaves something open.
    return ResolveNets(Nets, true) || ResolveBusSections(Nets);
}

namespace {

std::vector<TNet*> NetsOf(const TSourceDocument& Document) {
    std::vector<TNet*> nets;
    nets.reserve(size_t(Document.Nets.GetCount()));
    for (int32_t i = 0; i < Document.Nets.GetCount(); ++i)
        if (auto* net = static_cast<TNet*>(Document.Nets.GetItem(i))) nets.push_back(net);
    return nets;
}

bool IsOpen(const TNetItem& Item) {
    return Item.Inferred && Item.Electrical == eElectricPassive;
}

// Items by id without regard to case; the first of an id is the first listed.
class TItemsById {
public:
    // The upper-cased Id is the key only; the item keeps its own spelling. Items with equal Ids
    // are all kept, so ForEach reaches each of them.
    void Add(TNetItem* Item) { FItems.emplace(Item->Id.toUpper(), Item); }
    bool Empty() const { return FItems.empty(); }
    const TNetItem* First(const QString& Id) const {
        const auto found = FItems.find(Id.toUpper());
        return found == FItems.end() ? nullptr : found->second;
    }
    template <class F> void ForEach(F&& Visit) const {
        for (const auto& [id, item] : FItems)
            Visit(item);
    }

private:
    std::multimap<QString, TNetItem*> FItems;
};

void TakeFirstOfId(const TItemsById& Open, const TItemsById& From) {
    Open.ForEach([&](TNetItem* Item) {
        // Tested again on each call, because an earlier source may have settled the item. A source
        // that is itself Passive leaves the item open for the next one. The direction is copied
        // unchanged, as a port and its entry agree on it: an Input port matches an Input entry.
        if (!IsOpen(*Item)) return;
        if (const TNetItem* source = From.First(Item->Id)) Item->Electrical = source->Electrical;
    });
}

} // namespace

bool ResolveDocumentDirections(TSourceDocument* Document) {
    TProject* project = Document ? Document->Project() : nullptr;
    if (!project || Document->ObjectId != eIdDocumentSCH || Document->PortsResolved ||
        !project->IsCompileSource(Document))
        return false;
    // Set at once: the walk through the hierarchy comes back to this sheet.
    Document->PortsResolved = true;
    const std::vector<TNet*> nets = NetsOf(*Document);
    TItemsById ports;
    for (TNet* net : nets)
        for (TNetItem* item : net->AllNetItems)
            if (item->ObjectId == eIdPort && IsOpen(*item)) ports.Add(item);
    // The symbols that place this sheet are read only when a port is still open. Ports that find a
    // direction here then serve as evidence for the sheet's own nets further down.
    if (!ports.Empty()) {
        TItemsById entries;
        for (TConnective* placing : Document->ParentSheetSymbols)
            if (auto* symbol = dynamic_cast<TSheetSymbol*>(placing))
                for (int32_t i = 0; i < symbol->GetSheetEntryCount(); ++i)
                    if (TNetItem* entry = symbol->Entry(i)) entries.Add(entry);
        TakeFirstOfId(ports, entries);
    }
    std::vector<TSourceDocument*> pending;
    for (int32_t s = 0; s < Document->SheetSymbols.GetCount(); ++s) {
        auto* symbol = static_cast<TSheetSymbol*>(Document->SheetSymbols.GetItem(s));
        TItemsById open;
        for (int32_t i = 0; i < symbol->GetSheetEntryCount(); ++i)
            if (TNetItem* entry = symbol->Entry(i); entry && IsOpen(*entry)) open.Add(entry);
        // A symbol whose entries all have directions needs nothing from below, so its child sheets
        // are not visited from here.
        if (open.Empty()) continue;
        for (int32_t c = 0; c < symbol->ChildSheets.GetCount(); ++c) {
            auto* child = dynamic_cast<TSourceDocument*>(symbol->ChildSheets.GetItem(c));
            if (!child || child->ObjectId != eIdDocumentSCH) continue;
            // The child goes first so that its ports carry their directions when they are read. A
            // child already being worked on higher up the walk has its flag set, returns at once
            // and is read as it stands.
            ResolveDocumentDirections(child);
            if (!child->PortsResolved) pending.push_back(child);
            TItemsById childPorts;
            for (TNet* net : NetsOf(*child))
                for (TNetItem* item : net->AllNetItems)
                    if (item->ObjectId == eIdPort) childPorts.Add(item);
            TakeFirstOfId(open, childPorts);
        }
    }
    // Replaces the provisional true with the real outcome. When it is false, a later call
    // processes the sheet again.
    Document->PortsResolved = ResolveNets(nets, false) || ResolveBusSections(nets);
    // Children left open get a second try only now, when this sheet's entries have directions that
    // their ports can take over.
    if (Document->PortsResolved)
        for (TSourceDocument* child : pending)
            ResolveDocumentDirections(child);
    // The sheet's netlist with its directions, for the HDL side of the project; without an
    // output folder there is nowhere to put it.
    Document->SignalManager().Clear();
    // The signal manager is cleared before and after this block, so the netlist starts from an
    // empty one and its signals do not stay behind. Both happen without an output folder too.
    QString folder = project->GetOutputPath();
    if (!folder.isEmpty()) {
        if (!folder.endsWith(u'/')) folder += u'/';
        Document->WriteHDLNetlist(folder + Document->FileName());
    }
    Document->SignalManager().Clear();
    return true;
}

// ---- the sheet-level expansion

void THarnessExpansion::Clear() {
    Expanded.clear();
    ReportedCycles.clear();
    RemovedHarnessEntries.clear();
    Document = nullptr;
    Project = nullptr;
}

// The order matters. Types are taken first because the step for free nets looks up SignalType.
// Connectors come before typed entries, since they put the copies on an entry's net that the typed
// step then multiplies. Detaching comes last, because the steps before it find their nets through
// the connector entries.
void THarnessExpansion::Run(const TConnectiveList& Connectors) {
    TakeHarnessTypes();
    ExpandHarnessConnectors(Connectors);
    ExpandTypedEntries(Connectors);
    ExpandFreeHarnessNets();
    DetachConnectorEntries(Connectors);
}

void THarnessExpansion::TakeHarnessTypes() {
    for (TNet* net : Bus.GraphicalNets) {
        // A type the net already has is kept. Otherwise the first port or sheet entry with a type
        // decides, and later ones that differ are not compared.
        if (!net->IsHarness || !net->SignalType.isEmpty()) continue;
        for (const TNetItem* item : net->AllNetItems)
            if ((item->ObjectId == eIdSheetEntry || item->ObjectId == eIdPort) &&
                !item->HarnessType.isEmpty()) {
                net->SignalType = item->HarnessType;
                break;
            }
    }
}

// The returned pointer does not own the copy. Null when Clone yields nothing, which callers must
// check before they rename or join the copy.
TNetItem* THarnessExpansion::CopyItem(const TNetItem& Item) {
    std::unique_ptr<TNetItem> copy = Item.Clone(Document);
    if (!copy) return nullptr;
    if (copy->ObjectId == eIdSheetEntry && Item.SheetSymbol)
        return Item.SheetSymbol->AddEntry(std::move(copy));
    Document->OwnedNetItems.push_back(std::move(copy));
    return Document->OwnedNetItems.back().get();
}

void THarnessExpansion::ExpandHarnessConnectors(const TConnectiveList& Connectors) {
    for (int32_t c = 0; c < Connectors.GetCount(); ++c) {
        auto* connector = static_cast<TSheetSymbol*>(Connectors.GetItem(c));
        TNetItem* typeEntry = ConnectorTypeEntry(*connector);
        TNet* harness = typeEntry ? typeEntry->OwnerNetLogical : nullptr;
        if (!harness) continue;
        CopyHarnessColours(*harness);
        // Kept as a list of its own, so the loops below see the items the harness had at the
        // start, whatever the copying does to the net.
        const std::vector<TNetItem*> items = harness->AllNetItems;
        for (TNetItem* item : items) {
            // Only drawn items are told the connector's type, and it is marked as inferred there.
            if (item->Inferred) continue;
            InterfacePtr<IHarnessTypeHolder> holder;
            if (item->SCHObjectHandle && Supports(item->SCHObjectHandle, holder)) {
                holder->SetState_HarnessType(typeEntry->HarnessType);
                holder->SetState_HarnessTypeInferred(true);
            }
        }
        for (TNetItem* entry : EntriesOf(*connector)) {
            // An entry lying on the harness net itself is left out, as its copies would be put
            // back on the net they were taken from.
            if (entry == typeEntry || entry->OwnerNetLogical == harness) continue;
            for (TNetItem* item : items) {
                if (IsTypeEntry(*item)) continue;
                TNetItem* copy = CopyItem(*item);
                if (!copy) continue;
                // A port "H" on the harness and a connector entry "TX" give a port "H.TX" on the
                // net of "TX". The checksums follow from the Id and so are computed after it is
                // set. The entry's own harness type goes along, so a nested harness stays typed.
                copy->Id = item->Id + u'.' + entry->Id;
                copy->HarnessType = entry->HarnessType;
                copy->Inferred = true;
                copy->IsInferredFromHarness = true;
                copy->ComputeIdChecksums();
                JoinEntryNet(*copy, *entry);
                if (IsConnectorEntry(*item)) item->SheetSymbol->MoveEntryToExpandedHarnessEntries(item);
            }
            if (TNet* target = entry->OwnerNetLogical)
                for (TSpatialLine* line : harness->Lines) {
                    // The net keeps a plain pointer while SpatialObjects is handed the line, so
                    // the pointer is stored before release empties the unique_ptr.
                    std::unique_ptr<TSpatialLine> copy = line->Clone(Document);
                    copy->InferredFromHarness = true;
                    target->Lines.push_back(copy.get());
                    Document->SpatialObjects.Add(copy.release());
                }
        }
        Expanded.insert(harness);
    }
}

// Makes one new net for one signal, leaving the source net and its items as they are. For the
// signal "CLK" an item "H" is copied as "H.CLK".
void THarnessExpansion::DuplicateForSignal(TNet& Net, const QString& Signal) {
    auto duplicate = std::make_unique<TNet>(Document);
    duplicate->CopyParametersFrom(Net);
    bool ranged = false;
    for (const TNetItem* item : Net.AllNetItems) {
        TNetItem* copy = CopyItem(*item);
        if (!copy) continue;
        copy->Inferred = true;
        copy->IsInferredFromHarness = true;
        copy->Id = item->Id + u'.' + Signal;
        // The copy stands for a single signal, so it loses the type; with it, the copy would pass
        // for a harness again.
        copy->HarnessType.clear();
        copy->ComputeIdChecksums();
        // Cut loose from the source net before the new one takes it in.
        copy->OwnerNetLogical = nullptr;
        duplicate->AddNetItem(copy);
        // One Id with a range is enough to make the whole net a bus: "H.D[7..0]" sends it to Bus,
        // "H.CLK" to Wire.
        ranged = ranged || copy->Id.contains(QLatin1String(".."));
    }
    for (TSpatialLine* line : Net.Lines) {
        std::unique_ptr<TSpatialLine> copy = line->Clone(Document);
        copy->InferredFromHarness = true;
        duplicate->Lines.push_back(copy.get());
        Document->SpatialObjects.Add(copy.release());
    }
    (ranged ? Bus : Wire).AdoptNet(std::move(duplicate));
}

void THarnessExpansion::ExpandByDefinition(TNet& Net, const THarnessDefinition& Definition,
                                           const QString& Prefix, bool SignalsOnly,
                                           std::vector<QString>& Path) {
    // Path holds the types from the top down to this one, upper-cased for comparison. Each call
    // removes its own at the end, so a type used twice side by side is expanded both times and
    // only one nested in itself is stopped.
    Path.push_back(Definition.HarnessType.toUpper());
    for (const QString& text : Definition.Entries) {
        QString type, name;
        if (SplitNested(text, type, name)) {
            if (type.compare(Definition.HarnessType, Qt::CaseInsensitive) == 0) continue;
            // If A holds B and B holds A, the walk from A meets A again inside B: Path is A, B,
            // and the message names A as held through B.
            if (std::find(Path.begin(), Path.end(), type.toUpper()) != Path.end()) {
                if (ReportedCycles.insert(type.toUpper()).second && Document)
                    TViolation::Submit(CreateGenericViolation(
                        Document,
                        QStringLiteral(
                            "Harness type %1 holds itself through %2: the nested harness is left out")
                            .arg(type, Definition.HarnessType),
                        eError_HarnessDefinitionConflict));
                continue;
            }
            // A nested type without a definition adds no nets and is not reported here. The
            // entry's name joins the prefix: "{P:T}" with a signal "CLK" in T ends as "P.CLK".
            if (THarnessDefinition* nested = Project ? Project->FindHarnessDefinition(type) : nullptr)
                ExpandByDefinition(Net, *nested, Joined(Prefix, name), SignalsOnly, Path);
            continue;
        }
        // With SignalsOnly false the walk makes no nets at all; it still follows nested types and
        // so still reports cycles.
        if (!SignalsOnly) continue;
        DuplicateForSignal(Net, Joined(Prefix, text));
    }
    Path.pop_back();
}

void THarnessExpansion::ExpandTypedEntries(const TConnectiveList& Connectors) {
    std::set<const TNet*> handled;
    for (int32_t c = 0; c < Connectors.GetCount(); ++c) {
        auto* connector = static_cast<TSheetSymbol*>(Connectors.GetItem(c));
        for (TNetItem* entry : EntriesOf(*connector)) {
            if (entry->HarnessType.isEmpty() || IsTypeEntry(*entry)) continue;
            TNet* net = entry->OwnerNetLogical;
            if (!net || handled.count(net)) continue;
            // Marked before the definition is looked up, so several typed entries on one net bring
            // one report of an unknown type, not one each.
            handled.insert(net);
            CopyHarnessColours(*net);
            THarnessDefinition* definition =
                Project ? Project->FindHarnessDefinition(entry->HarnessType) : nullptr;
            if (!definition) {
                ReportHarness("TViolation_UnknownHarnessDefinitionName_OnHarnessEntry", Document, entry,
                              entry->HarnessType);
                continue;
            }
            // A net that holds a type entry gets its signals from that connector's own entries in
            // ExpandHarnessConnectors. Copies by definition would double them.
            const bool holdsTypeEntry = std::any_of(net->AllNetItems.begin(), net->AllNetItems.end(),
                                                    [](const TNetItem* Item) { return IsTypeEntry(*Item); });
            std::vector<QString> path;
            ExpandByDefinition(*net, *definition, QString(), !holdsTypeEntry, path);
            Expanded.insert(net);
            // Runs after the copies are made, over a copy of the list. Every named sheet entry on
            // the net is moved, not only those of connectors.
            for (TNetItem* item : std::vector<TNetItem*>(net->AllNetItems))
                if (item->ObjectId == eIdSheetEntry && !IsTypeEntry(*item) && item->SheetSymbol)
                    item->SheetSymbol->MoveEntryToExpandedHarnessEntries(item);
        }
    }
}

void THarnessExpansion::ExpandFreeHarnessNets() {
    // Copied because DuplicateForSignal can hand new nets to Bus while this loop is running.
    const std::vector<TNet*> nets = Bus.GraphicalNets;
    for (TNet* net : nets) {
        if (!net->IsHarness || IsExpanded(net)) continue;
        // A connector's net is not free, even when its entries were already taken out by
        // DetachConnectorEntries; the map still knows them then.
        const bool attached = RemovedHarnessEntries.count(net) > 0 ||
                              std::any_of(net->AllNetItems.begin(), net->AllNetItems.end(),
                                          [](const TNetItem* Item) { return IsConnectorEntry(*Item); });
        if (attached) continue;
        CopyHarnessColours(*net);
        if (net->SignalType.isEmpty()) {
            ReportHarness("TViolation_HarnessNetMissingHarnessType", Document, net);
            continue;
        }
        THarnessDefinition* definition = Project ? Project->FindHarnessDefinition(net->SignalType) : nullptr;
        if (!definition) {
            ReportHarness("TViolation_UnknownHarnessDefinitionName_OnNet", Document, net, net->SignalType);
            continue;
        }
        std::vector<QString> path;
        ExpandByDefinition(*net, *definition, QString(), true, path);
        Expanded.insert(net);
    }
}

void THarnessExpansion::DetachConnectorEntries(const TConnectiveList& Connectors) {
    for (int32_t c = 0; c < Connectors.GetCount(); ++c) {
        auto* connector = static_cast<TSheetSymbol*>(Connectors.GetItem(c));
        for (TNetItem* entry : EntriesOf(*connector)) {
            TNet* net = entry->OwnerNetLogical;
            if (!net) continue;
            if (IsConnectorEntry(*entry)) {
                // The entry is erased from the list directly and recorded both here and in the
                // net, so it can still be found after it has left AllNetItems. One that is no
                // longer in the list is not recorded again.
                const auto found = std::find(net->AllNetItems.begin(), net->AllNetItems.end(), entry);
                if (found == net->AllNetItems.end()) continue;
                net->AllNetItems.erase(found);
                RemovedHarnessEntries[net].push_back(entry);
                net->RemovedHarnessEntries.push_back(entry);
            } else {
                net->RemoveNetItem(entry);
            }
        }
    }
}

} // namespace atlasdesk
