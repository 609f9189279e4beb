// The project's hierarchy: documents linked to the documents they place (sheet symbols to
// child sheets, parts to sub-designs), the top-level choice, the smart hierarchy mode, the
// physical documents with their channel indexes and designators, sheet entries and pins
// linked to the ports below them, the unlinked ones reported, the channel nets named, and
// the flatten step. Every lookup by name goes through a hash made once per compile, and a
// sheet that places one of its ancestors is reported once and not entered again.
#include <algorithm>
#include <functional>
#include <set>

#include <QFileInfo>
#include <QHash>

#include "atlasdesk/documents/KicadBusMembers.h"
#include "atlasdesk/documents/KicadPlacementUnits.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/DesignIntent.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/PhysicalHierarchy.h"
#include "atlasdesk/model/SheetSymbols.h"
#include "atlasdesk/model/ViolationKinds.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectCompileServices.h"
#include "atlasdesk/projects/ProjectStructure.h"
#include "atlasdesk/projects/StoredPaths.h"
#include "rtl/plugin/forms/RT_Forms.h"

namespace atlasdesk {

namespace project_hierarchy {

// HDL documents are set apart in several places: one can be the top document only if it has
// entities and the project has no schematics, and one that is placed but not compiled is read
// while the links are made.
bool IsHdl(const TSourceDocument* Document) {
    return Document->ObjectId == eIdDocumentVHDL || Document->ObjectId == eIdDocumentVERILOG;
}

// C documents are grouped with HDL where a symbol's entity name is checked and where unlinked
// items are passed over. They are not read on demand as placed HDL documents are.
bool IsHdlOrC(const TSourceDocument* Document) {
    return IsHdl(Document) || Document->ObjectId == eIdDocumentC;
}

// The links made so far in one hierarchy build, so that a document placing thousands of
// children links each once without searching its list.
using TLinks = std::set<std::pair<const TSourceDocument*, const TSourceDocument*>>;

// Child and parent both ways; each document once in the other's list.
void LinkDocuments(TLinks& Links, TSourceDocument& Parent, TSourceDocument& Child) {
    // The key is the ordered pair, so a sheet with three symbols for the same child gets one entry
    // in ChildDocuments, while each symbol still lists the child in its own ChildSheets. The cycle
    // walk relies on this when it takes a link out with a single Remove on each side.
    if (!Links.insert({&Parent, &Child}).second) return;
    Parent.ChildDocuments.Add(&Child);
    Child.ParentDocuments.Add(&Parent);
}

// The identifier a sheet entry and a port are matched by: without the signal type, in
// upper case.
QString LinkKey(const TNetItem& Item) {
    // An Id of "Data : std_logic" gives "DATA", and an Id without a colon is used whole. Both
    // sides of a link must get their key here, or a difference in case, outer spaces or signal
    // type would keep them apart.
    return Item.Id.section(u':', 0, 0).trimmed().toUpper();
}

// The ports of a document by link key, from its nets (its port list is filled only once
// its connectivity is built).
using TPortIndex = QHash<QString, std::vector<TNetItem*>>;

// Ports that share a key are kept together in net order, so one lookup gives all of them. The
// pointers refer to the document's own items, so the index must not outlive the document's nets.
TPortIndex IndexPorts(const TSourceDocument& Document) {
    TPortIndex index;
    for (const TConnectiveList* list : {&Document.Nets, &Document.HarnessNets})
        for (int32_t n = 0; n < list->GetCount(); ++n)
            if (auto* net = static_cast<TNet*>(list->GetItem(n)))
                for (TNetItem* item : net->AllNetItems)
                    if (item->ObjectId == eIdPort) index[LinkKey(*item)].push_back(item);
    return index;
}

// An item has room for one partner, so a later link replaces an earlier one. An entry that matches
// two ports ends up pointing at the second, while both ports point back at the entry.
void LinkBothWays(TNetItem& A, TNetItem& B) {
    A.LinkObject = &B;
    B.LinkObject = &A;
}

// Ports can still be empty when this is asked, so the owned items and then the nets are searched
// too. The smart mode choice would otherwise depend on how far the document has been processed.
bool HasPort(const TSourceDocument& Document) {
    if (Document.Ports.GetCount() > 0) return true;
    for (const auto& item : Document.OwnedNetItems)
        if (item->ObjectId == eIdPort) return true;
    for (int32_t n = 0; n < Document.Nets.GetCount(); ++n)
        if (auto* net = static_cast<TNet*>(Document.Nets.GetItem(n)))
            for (const TNetItem* item : net->AllNetItems)
                if (item->ObjectId == eIdPort) return true;
    return false;
}

// A sheet symbol without entries does not count, so a project whose symbols are all bare can still
// come out as flat or global in smart mode.
bool HasSheetEntry(const TSourceDocument& Document) {
    for (int32_t s = 0; s < Document.SheetSymbols.GetCount(); ++s)
        if (auto* symbol = static_cast<TSheetSymbol*>(Document.SheetSymbols.GetItem(s)))
            if (symbol->GetSheetEntryCount() > 0) return true;
    return false;
}

} // namespace project_hierarchy

using namespace project_hierarchy;

// ---------------------------------------------------------------- hierarchy

void TProject::ResetDocumentRelations() {
    // BuildHierarchy appends to these lists and starts with an empty link set, so relations left
    // from an earlier build have to be gone before it runs.
    for (TSourceDocument* document : LogicalDocuments()) {
        document->ChildDocuments.Clear();
        document->ParentDocuments.Clear();
        document->ParentSheetSymbols.clear();
        document->IndentLevel = 0;
        document->PhysicalDocumentCount = 0;
        // Symbols and parts keep child pointers of their own. Entry and pin linking follows those
        // rather than ChildDocuments, so clearing the document lists alone would leave old links
        // in use.
        for (int32_t s = 0; s < document->SheetSymbols.GetCount(); ++s)
            if (auto* symbol = static_cast<TSheetSymbol*>(document->SheetSymbols.GetItem(s)))
                symbol->ChildSheets.Clear();
        for (int32_t p = 0; p < document->Parts.GetCount(); ++p)
            if (auto* part = static_cast<TPart*>(document->Parts.GetItem(p)))
                part->ChildProjectSheet = nullptr;
    }
}

void TProject::BuildHierarchy() {
    const std::vector<TSourceDocument*> documents = LogicalDocuments();
    // Source documents by upper-cased file name, the first of a name winning.
    QHash<QString, TSourceDocument*> sources;
    QHash<QString, TSourceDocument*> entities;
    for (TSourceDocument* document : documents) {
        // Documents of the three source kinds can be found as children even when this project does
        // not compile them. That is how a symbol can reach an HDL file whose model has not been
        // read yet.
        const bool source = IsCompileSource(document) ||
                            DocumentHasKindClass(document->FullPath(), QStringLiteral("PCBSource")) ||
                            DocumentHasKindClass(document->FullPath(), QStringLiteral("FPGASource")) ||
                            DocumentHasKindClass(document->FullPath(), QStringLiteral("CoreSource"));
        if (source && !sources.contains(document->FileName().toUpper()))
            sources.insert(document->FileName().toUpper(), document);
        if (IsHdlOrC(document))
            for (int32_t e = 0; e < document->VHDLEntities.GetCount(); ++e)
                if (auto* entity = static_cast<TVHDLEntity*>(document->VHDLEntities.GetItem(e)))
                    if (!entities.contains(entity->Name.toUpper()))
                        entities.insert(entity->Name.toUpper(), document);
    }
    TLinks links;
    // An HDL document placed by a sheet symbol of a project that does not compile HDL is
    // read here, once, so that its entities are known to the checks and its units to the
    // physical hierarchy.
    std::set<TSourceDocument*> readHdl;
    const auto readPlacedHdl = [&](TSourceDocument* Child) {
        // The insert is the last test, so a document enters the set only when it is about to be
        // read. A second symbol that places the same file finds it there and does not clear a
        // model already in use.
        if (!IsHdl(Child) || IsCompileSource(Child) || !readHdl.insert(Child).second) return;
        Child->ClearModel();
        Child->BeforeReadModel();
        Child->ReadModel();
    };
    // Children are matched by bare file name: "sub\Power.SchDoc" becomes "POWER.SCHDOC", and the
    // folder plays no part. Backslashes are turned first because QFileInfo does not take them as
    // separators on every platform. An unknown name gives null.
    const auto find = [&sources](const QString& Name) {
        return sources.value(QFileInfo(QString(Name).replace(u'\\', u'/')).fileName().toUpper());
    };

    // A part's sub-project may be a project of its own (a core's embedded project): it is
    // there when the workspace has it open, read relative to the sheet or to this project.
    const auto subProjectOpen = [this](const TSourceDocument& Sheet, const QString& Name) {
        // The sheet's path is tried as the base before the project's. A file that exists but is
        // not open as a project does not count as found.
        for (const QString& base : {Sheet.FullPath(), GetFullPath()}) {
            bool exists = false;
            const QString path = ExpandStoredPath(base, Name, exists);
            if (exists && FindProjectByPath(path)) return true;
        }
        return false;
    };

    // All links are made in this loop before the top document is chosen or cycles are looked for,
    // because both steps read the complete parent and child lists.
    for (TSourceDocument* document : documents) {
        for (int32_t s = 0; s < document->SheetSymbols.GetCount(); ++s) {
            auto* symbol = static_cast<TSheetSymbol*>(document->SheetSymbols.GetItem(s));
            if (!symbol) continue;
            QStringList names;
            symbol->SplitSheetFileNames(names);
            // A symbol can name several files. Names that are empty or not found are passed over,
            // and the symbol is reported only if none gave a child: with two names and one found,
            // it is linked to that one.
            for (const QString& name : names) {
                TSourceDocument* child = name.isEmpty() ? nullptr : find(name);
                if (!child) continue;
                symbol->ChildSheets.Add(child);
                LinkDocuments(links, *document, *child);
                child->ParentSheetSymbols.push_back(symbol);
            }
            if (symbol->ChildSheets.GetCount() == 0) {
                SubmitViolationOfClass(QStringLiteral("TViolation_MissingChildDocument"), document,
                                       {{symbol}, {}, {}, {}});
                continue;
            }
            // A symbol has one EntityName, and it is compared only when there is exactly one child
            // to look in.
            if (symbol->ChildSheets.GetCount() != 1) continue;
            auto* child = static_cast<TSourceDocument*>(symbol->ChildSheets.GetItem(0));
            if (!IsHdlOrC(child)) continue;
            readPlacedHdl(child);
            bool named = false;
            // A child without entities leaves the flag false and is reported as well, so a placed
            // HDL file has to be read before this loop. The loop ends at the first match, and case
            // is ignored.
            for (int32_t e = 0; e < child->VHDLEntities.GetCount() && !named; ++e)
                if (auto* entity = static_cast<TVHDLEntity*>(child->VHDLEntities.GetItem(e)))
                    named = entity->Name.compare(symbol->EntityName, Qt::CaseInsensitive) == 0;
            if (!named)
                SubmitViolationOfClass(QStringLiteral("TViolation_MissingChildEntity"), document,
                                       {{symbol}, {}, {}, {}});
        }
        if (!DocumentHasKindClass(document->FullPath(), QStringLiteral("PCBSource")) &&
            document->ObjectId != eIdDocumentSCH)
            continue;
        for (int32_t p = 0; p < document->Parts.GetCount(); ++p) {
            auto* part = static_cast<TPart*>(document->Parts.GetItem(p));
            const QString subDesign = part ? part->GetSubProject() : QString();
            if (subDesign.isEmpty()) continue;
            // A document of this project comes first and is linked. If only an open project
            // matches, nothing is reported, but ChildProjectSheet stays null and the part's pins
            // are later not linked to any port.
            if (TSourceDocument* child = find(subDesign)) {
                part->ChildProjectSheet = child;
                LinkDocuments(links, *document, *child);
            } else if (!subProjectOpen(*document, subDesign)) {
                SubmitViolationOfClass(QStringLiteral("TViolation_MissingChildProject"), document,
                                       {{part}, {}, {}, {}});
            }
        }
    }
    (void)entities;

    // This needs the finished parent lists and must come before the walk, because the place where
    // a cycle is entered decides which placement is cut. If A is the top and places B, B places C
    // and C places B, the walk from A cuts C's placement of B.
    ChooseTopLevelDocument();

    // Depths below the top, and each sheet that places one of its ancestors reported once
    // (on that sheet); the placement is not followed. Every document is walked, so a cycle
    // apart from the top is found too.
    enum TMark : uint8_t { eUnseen, eOnPath, eDone };
    // Two marks are needed to tell a cycle from a shared sheet. If A places B and C and both place
    // D, D is already done when it is met through C, and that link stays; only a child still on
    // the current path closes a cycle.
    QHash<const TSourceDocument*, TMark> marks;
    const std::function<void(TSourceDocument*)> walk = [&](TSourceDocument* Document) {
        // The mark is set before the children are looked at, so a sheet that places itself is
        // caught too.
        marks[Document] = eOnPath;
        for (int32_t c = 0; c < Document->ChildDocuments.GetCount(); ++c) {
            auto* child = static_cast<TSourceDocument*>(Document->ChildDocuments.GetItem(c));
            if (!child) continue;
            const TMark mark = marks.value(child, eUnseen);
            if (mark == eOnPath) {
                TViolationValues values;
                values.Kept.push_back(Document);
                TViolation::Submit(CreateGenericViolation(
                    Document,
                    QStringLiteral(
                        "%1 places %2, which is above it in the hierarchy: that placement is left out")
                        .arg(Document->FileName(), child->FileName()),
                    eError_MissingChildDocument));
                // The placement goes, so that nothing below walks round the cycle.
                Document->ChildDocuments.Remove(child);
                child->ParentDocuments.Remove(Document);
                // The same placement is also held by the sheet's symbols, by its parts and by the
                // child's list of parent symbols. Each of them has to let go, or later steps that
                // follow those pointers would still enter the cut sheet.
                for (int32_t s = 0; s < Document->SheetSymbols.GetCount(); ++s)
                    if (auto* symbol = static_cast<TSheetSymbol*>(Document->SheetSymbols.GetItem(s)))
                        symbol->ChildSheets.Remove(child);
                for (int32_t p = 0; p < Document->Parts.GetCount(); ++p)
                    if (auto* part = static_cast<TPart*>(Document->Parts.GetItem(p));
                        part && part->ChildProjectSheet == child)
                        part->ChildProjectSheet = nullptr;
                std::erase_if(child->ParentSheetSymbols,
                              [Document](TConnective* Symbol) { return Symbol->OwnerDocument == Document; });
                // Removing the child moved the next one into this position, so the index steps
                // back to avoid skipping it. For the first child it becomes -1 for a moment, and
                // the loop raises it to 0 again.
                --c;
                continue;
            }
            if (mark == eUnseen) walk(child);
        }
        marks[Document] = eDone;
    };
    if (TopLevelLogicalDocument) walk(TopLevelLogicalDocument);
    // When sheets place each other in a ring and nothing else places or joins them, none is
    // without a parent, so the ring is not below any top document. It is found here.
    for (TSourceDocument* document : documents)
        if (marks.value(document, eUnseen) == eUnseen) walk(document);
    // The levels are set after the cuts, so they follow the tree that is left.
    if (TopLevelLogicalDocument) TSourceDocument::SetIndentLevel(TopLevelLogicalDocument, 1);
}

void TProject::ChooseTopLevelDocument() {
    TopLevelLogicalDocument = nullptr;
    const std::vector<TSourceDocument*> documents = LogicalDocuments();
    const bool hasSchematics = HasDocumentOfKind(QStringLiteral("SCH"));
    std::vector<TSourceDocument*> candidates;
    for (TSourceDocument* document : documents) {
        // Any parent rules a document out, even when that parent is the document itself.
        if (document->ParentDocuments.GetCount() > 0) continue;
        if (!IsCompileSourceForNetlist(document) || !IsCompileSource(document)) continue;
        // An HDL document qualifies only in a project without schematics, and only if it has at
        // least one entity.
        if (IsHdl(document) && (hasSchematics || document->VHDLEntities.GetCount() == 0)) continue;
        candidates.push_back(document);
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](TSourceDocument* A, TSourceDocument* B) { return CompareDocuments(A, B) < 0; });
    // The most direct children win, and the strict comparison leaves a tie to the document sorted
    // first: with counts 2, 5 and 5, the second candidate is taken. Grandchildren are not counted.
    for (TSourceDocument* candidate : candidates)
        if (!TopLevelLogicalDocument ||
            candidate->ChildDocuments.GetCount() > TopLevelLogicalDocument->ChildDocuments.GetCount())
            TopLevelLogicalDocument = candidate;
    if (TopLevelLogicalDocument && ProjectStructure().Collecting)
        if (TProjectStructureItem* item = ProjectStructure().AddItem(QStringLiteral("TopLevelDocument")))
            item->SetParameter(QStringLiteral("FileName"), TopLevelLogicalDocument->FileName());
    // More than one candidate is reported only in hierarchical mode, where the design is built
    // from a single top. The other modes make an instance of every schematic, so no sheet is left
    // out by the choice.
    if (TopLevelLogicalDocument && candidates.size() > 1 &&
        GetHierarchyModeForCompile() == eFlatten_Hierarchical) {
        TViolationValues values;
        values.Kept.push_back(TopLevelLogicalDocument);
        for (TSourceDocument* candidate : candidates)
            values.Related.push_back(candidate);
        SubmitViolationOfClass(QStringLiteral("TViolation_MultipleTopLevelDocuments"),
                               TopLevelLogicalDocument, values);
    }
}

TFlattenMode TProject::GetHierarchyModeForCompile() {
    if (FlattenMode != eFlatten_Smart) return FlattenMode;
    const std::vector<TSourceDocument*> documents = LogicalDocuments();
    // The order of the two scans is the rule: one sheet entry anywhere makes the project
    // hierarchical, even if other sheets have ports. Ports alone make it flat, and with neither it
    // is global.
    for (TSourceDocument* document : documents)
        if (HasSheetEntry(*document)) return eFlatten_Hierarchical;
    for (TSourceDocument* document : documents)
        if (HasPort(*document)) return eFlatten_Flat;
    return eFlatten_Global;
}

// ---------------------------------------------------------------- physical documents

void TProject::ReleasePhysicalDocuments() {
    // The flattened document lists the physical documents' items.
    FFlattened.reset();
    // The plain pointers into the physical hierarchy are dropped before the hierarchy itself is
    // destroyed, so no list is left pointing at instances that are gone.
    PhysicalDocuments.clear();
    TopLevelPhysicalDocument = nullptr;
    FPhysical.reset();
    for (TSourceDocument* document : LogicalDocuments())
        document->PhysicalDocumentCount = 0;
}

void TProject::BuildPhysicalDocuments() {
    ReleasePhysicalDocuments();
    FPhysical = std::make_unique<TPhysicalHierarchy>(this);
    if (GetHierarchyModeForCompile() == eFlatten_Hierarchical) {
        // This relies on BuildHierarchy having chosen the top document. Without one, no instance
        // is built here and TopLevelPhysicalDocument stays null.
        if (TopLevelLogicalDocument) TopLevelPhysicalDocument = FPhysical->Build(*TopLevelLogicalDocument);
        PhysicalDocuments = FPhysical->Documents();
    } else {
        // A netlist is a flat design of its own: compiled (a board project without
        // schematics), it is one instance like a sheet.
        const auto flatSource = [this](TSourceDocument* Document) {
            // Schematics are accepted at once, while the three netlist kinds must also be compile
            // sources of this project.
            if (Document->ObjectId == eIdDocumentSCH) return true;
            const int32_t kind = Document->ObjectId;
            return (kind == eIdDocumentMariskNetlist || kind == eIdDocumentULKONetlist ||
                    kind == eIdDocumentEDIF) &&
                   IsCompileSource(Document);
        };
        for (TSourceDocument* document : LogicalDocuments())
            if (flatSource(document))
                PhysicalDocuments.push_back(FPhysical->CreatePhysicalInstance(
                    *document, nullptr, QString(), QFileInfo(document->FullPath()).completeBaseName()));
        // The first instance in logical document order becomes the top. The sort at the end of
        // this method does not change that choice, so it need not be the first in the sorted list.
        TopLevelPhysicalDocument = PhysicalDocuments.empty() ? nullptr : PhysicalDocuments.front();
    }
    // Runs of equal instance names are channels 1, 2, ... of one placement.
    int32_t n = 0;
    // Only neighbours are compared, so this has to run before the list is sorted. For names A, A,
    // A, B the first pair gets 1 and 2, the second pair 2 and 3, and the step to B resets the
    // count. Empty names do not form a run, and a document outside any run keeps the index it had.
    for (size_t i = 0; i < PhysicalDocuments.size(); ++i) {
        TSourceDocument* document = PhysicalDocuments[i];
        TSourceDocument* next = i + 1 < PhysicalDocuments.size() ? PhysicalDocuments[i + 1] : nullptr;
        if (next && !document->PhysicalInstanceName.isEmpty() &&
            document->PhysicalInstanceName.compare(next->PhysicalInstanceName, Qt::CaseInsensitive) == 0) {
            document->ChannelIndex = n + 1;
            next->ChannelIndex = n + 2;
            ++n;
        } else {
            n = 0;
        }
    }
    for (TSourceDocument* document : PhysicalDocuments) {
        ComputeInstancePaths(*document);
        AssignPhysicalDesignators(*document);
        ApplyKicadPlacementUnits(*document);
    }
    // Stored designators are applied after the loop over all documents, so they have the last word
    // over anything assigned there.
    ApplyPhysicalDesignators();
    // The sort is stable, so instances that compare equal, such as channels of one sheet, stay in
    // the order in which they were built.
    std::stable_sort(PhysicalDocuments.begin(), PhysicalDocuments.end(),
                     [](TSourceDocument* A, TSourceDocument* B) { return CompareDocuments(A, B) < 0; });
}

void TProject::ApplyPhysicalDesignators() {
    ICompileAnnotation* annotation = CompileAnnotation();
    if (!annotation) return;
    std::vector<TPart*> parts;
    for (TSourceDocument* document : PhysicalDocuments)
        for (int32_t p = 0; p < document->Parts.GetCount(); ++p)
            if (auto* part = static_cast<TPart*>(document->Parts.GetItem(p))) parts.push_back(part);
    // Records are matched to parts by position alone, so the service has to answer in the order of
    // the list it is given. If it returns fewer records, the remaining parts are left as they are.
    const std::vector<TPhysicalDesignatorRecord> records = annotation->PhysicalDesignators(*this, parts);
    for (size_t i = 0; i < parts.size() && i < records.size(); ++i)
        if (records[i].Found) {
            parts[i]->HasDesignatorRecord = true;
            parts[i]->DesignatorLocked = records[i].Locked;
            // A record with an empty designator still passes on its lock, but the designator
            // assigned earlier is kept.
            if (!records[i].Designator.isEmpty()) parts[i]->AssignedDesignator = records[i].Designator;
        }
}

// ---------------------------------------------------------------- links

void TProject::LinkMultiChildSymbols(const std::vector<TSourceDocument*>& List) {
    for (TSourceDocument* document : List) {
        if (document->ObjectId != eIdDocumentSCH) continue;
        for (int32_t s = 0; s < document->SheetSymbols.GetCount(); ++s) {
            auto* symbol = static_cast<TSheetSymbol*>(document->SheetSymbols.GetItem(s));
            // One child, or none, is the ordinary case and needs no mark. With two or more, the
            // nets of every child are marked with the symbol; if two such symbols share a child,
            // the later one stays.
            if (!symbol || symbol->ChildSheets.GetCount() < 2) continue;
            for (int32_t c = 0; c < symbol->ChildSheets.GetCount(); ++c)
                if (auto* child = static_cast<TSourceDocument*>(symbol->ChildSheets.GetItem(c)))
                    for (int32_t n = 0; n < child->Nets.GetCount(); ++n)
                        if (auto* net = static_cast<TNet*>(child->Nets.GetItem(n)))
                            net->RepeatingSheetSymbol = symbol;
        }
    }
}

void TProject::LinkSheetEntriesToPorts(const std::vector<TSourceDocument*>& List) {
    QHash<const TSourceDocument*, TPortIndex> indexes;
    // Each document is indexed the first time it is asked for, so a child placed by many symbols
    // is scanned once. The reference points into the hash, and an insertion can move its values,
    // so it must be used up before ports of another document are requested.
    const auto portsOf = [&indexes](const TSourceDocument* Document) -> const TPortIndex& {
        auto found = indexes.find(Document);
        if (found == indexes.end()) found = indexes.insert(Document, IndexPorts(*Document));
        return *found;
    };
    const auto linkPins = [&](TPart& Part) {
        TSourceDocument* linked = Part.ChildProjectSheet;
        if (!linked) return;
        const TPortIndex& ports = portsOf(linked);
        for (int32_t i = 0; i < Part.Pins.GetCount(); ++i) {
            auto* pin = static_cast<TNetItem*>(Part.Pins.GetItem(i));
            // A pin needs a logical net with a name other than "?" to be linked. The others keep
            // whatever LinkObject they had.
            if (!pin || !pin->OwnerNetLogical || pin->OwnerNetLogical->GetNetName() == QLatin1String("?"))
                continue;
            for (TNetItem* port : ports.value(LinkKey(*pin)))
                LinkBothWays(*pin, *port);
        }
    };
    for (TSourceDocument* document : List) {
        if (document->ObjectId == eIdDocumentSCH) {
            for (int32_t s = 0; s < document->SheetSymbols.GetCount(); ++s) {
                auto* symbol = static_cast<TSheetSymbol*>(document->SheetSymbols.GetItem(s));
                if (!symbol || symbol->ChildSheets.GetCount() == 0) continue;
                // Entries expanded from a harness are matched in the same way as the plain ones.
                // An entry is looked up in every child of its symbol, so with several children it
                // keeps the last match, while each matching port points back to it.
                for (const TConnectiveList* entries :
                     {&symbol->SheetEntries, &symbol->ExpandedHarnessEntries})
                    for (int32_t e = 0; e < entries->GetCount(); ++e) {
                        auto* entry = static_cast<TNetItem*>(entries->GetItem(e));
                        if (!entry) continue;
                        const QString key = LinkKey(*entry);
                        for (int32_t c = 0; c < symbol->ChildSheets.GetCount(); ++c)
                            if (auto* child = static_cast<TSourceDocument*>(symbol->ChildSheets.GetItem(c)))
                                for (TNetItem* port : portsOf(child).value(key))
                                    LinkBothWays(*entry, *port);
                    }
            }
        }
        // Parts are followed on HDL documents as well as schematics, although sheet symbols are
        // read on schematics alone.
        if (document->ObjectId == eIdDocumentSCH || IsHdl(document))
            for (int32_t p = 0; p < document->Parts.GetCount(); ++p)
                if (auto* part = static_cast<TPart*>(document->Parts.GetItem(p))) linkPins(*part);
    }
}

void TProject::CheckUnlinkedPortsAndEntries() {
    for (TSourceDocument* document : PhysicalDocuments) {
        if (IsHdlOrC(document)) continue;
        TSourceDocument* logical = document->LogicalDocument;
        // A port on a sheet that nothing places has no entry above it to link to, so it is not
        // reported. Unlinked sheet entries are reported on every sheet that gets this far.
        const bool placed = logical && logical->ParentDocuments.GetCount() > 0;
        for (const TConnectiveList* list : {&document->Nets, &document->HarnessNets})
            for (int32_t n = 0; n < list->GetCount(); ++n)
                if (auto* net = static_cast<TNet*>(list->GetItem(n)))
                    for (TNetItem* item : net->AllNetItems) {
                        // The check reads only this pointer, so it has to run after the entries
                        // and pins of these documents have been linked; before that, every entry
                        // would look unlinked.
                        if (item->LinkObject) continue;
                        if (item->ObjectId == eIdSheetEntry)
                            SubmitViolationOfClass(QStringLiteral("TViolation_SheetEntryNotLinkedToPort"),
                                                   document, {{item, net}, {}, {}, {}});
                        else if (item->ObjectId == eIdPort && placed)
                            SubmitViolationOfClass(QStringLiteral("TViolation_PortNotLinkedToSheetSymbol"),
                                                   document, {{item}, {}, {}, {}});
                    }
    }
}

void TProject::NameChannelNets() {
    // Naming goes by physical document, so a sheet placed in several channels is handled once for
    // each instance.
    for (TSourceDocument* document : PhysicalDocuments)
        ApplyLocalNetNaming(*document);
}

// ---------------------------------------------------------------- flattening

void TProject::FlattenProject(TFlattenMode Mode, TSourceDocument* Root) {
    const TCompilationStage previousStage = CurrentCompilationStage;
    CurrentCompilationStage = eCompilationStage_Flattening;
    // The destructor puts back the earlier stage and clears the status text on every way out,
    // including an exception thrown by one of the steps below.
    struct TStageBack {
        TCompilationStage Stage;
        ~TStageBack() {
            CurrentCompilationStage = Stage;
            SetStatusBarState(cStatusBar_Panel3, QString());
        }
    } stageBack{previousStage};
    // Smart is resolved once here, so the connecting steps below all receive the same concrete
    // mode.
    if (Mode == eFlatten_Smart) Mode = GetHierarchyModeForCompile();

    std::vector<TSourceDocument*> documents;
    QString path;
    if (Root) {
        // With a Root, the design is limited to it and everything below it. Root has to be a
        // logical document, since the set is compared with each instance's LogicalDocument. A
        // sheet reached by two routes is collected once, but all its instances are taken.
        QSet<const TSourceDocument*> below;
        const std::function<void(TSourceDocument*)> collect = [&](TSourceDocument* Document) {
            if (below.contains(Document)) return;
            below.insert(Document);
            for (int32_t c = 0; c < Document->ChildDocuments.GetCount(); ++c)
                if (auto* child = static_cast<TSourceDocument*>(Document->ChildDocuments.GetItem(c)))
                    collect(child);
        };
        collect(Root);
        for (TSourceDocument* document : PhysicalDocuments)
            if (below.contains(document->LogicalDocument)) documents.push_back(document);
        path = Root->FullPath();
    } else {
        documents = PhysicalDocuments;
        path = TopLevelLogicalDocument ? TopLevelLogicalDocument->FullPath() : QString();
    }
    FFlattened = std::make_unique<TDocumentFlattened>(this, path);
    TDocumentFlattened& flattened = *FFlattened;
    for (TSourceDocument* document : documents) {
        SetStatusBarState(cStatusBar_Panel3,
                          QStringLiteral("Compiling ") + document->FileName() + QStringLiteral("..."));
        flattened.AddDocument(*document);
    }
    // The top document's parameters are listed as the design's; they stay the document's.
    if (TSourceDocument* root = Root ? Root : TopLevelPhysicalDocument)
        if (root->HasParameterList()) {
            // The flag is set before the first parameter is added, so the list is marked as
            // borrowed from the start.
            flattened.ParametersBorrowed = true;
            std::vector<TAbstractObject*> parameters;
            root->GetParameters()->CopyToList(parameters);
            for (TAbstractObject* parameter : parameters)
                if (parameter) flattened.GetParameters()->Add(parameter);
        }
    // The order matters from here on: nets are prepared once all documents are in, then joined
    // across sheets, by scope and through bus members.
    flattened.PrepareNets();
    flattened.CollectPortsAndCrossSheets();
    SetStatusBarState(cStatusBar_Panel3, QStringLiteral("Flattened Project"));
    flattened.ConnectCrossSheetConnectors(Mode);
    flattened.ConnectByScope(Mode);
    JoinKicadBusMembers(flattened);
    // Empty nets go after the last join and before the numbering, so they are not counted and do
    // not reach the connectivity.
    flattened.DropEmptyNets();
    flattened.CheckDuplicateParameters();
    flattened.BuildConnectivity(Mode);
    int32_t counter = 0;
    flattened.NumberNets(counter);
    // This comes after FFlattened has been filled, because the classes are created in it and added
    // to its list.
    CreateChannelClasses();
    StampDocumentIndexes();
}

void TProject::CreateChannelClasses() {
    if (!FFlattened) return;
    QHash<const TSourceDocument*, TChannelClass*> classes;
    for (TSourceDocument* physical : PhysicalDocuments) {
        TSourceDocument* logical = physical->LogicalDocument;
        // A sheet with a single instance has no channels and gets no class. One with four
        // instances gets one class with four members.
        if (!logical || logical->PhysicalDocumentCount < 2) continue;
        // The reference is to the hash slot itself, so storing the new class through it makes the
        // next instance of the same sheet find it. A slot seen for the first time holds null.
        TChannelClass*& channel = classes[logical];
        if (!channel) {
            auto made = std::make_unique<TChannelClass>(FFlattened.get());
            made->Name = QFileInfo(logical->FullPath()).completeBaseName();
            channel = made.get();
            FFlattened->ChannelClasses.Add(made.release());
        }
        // Members are named by their channel path; an instance without one falls back to its
        // file's base name, so that no member goes in without a name.
        const QString member = GetChannelInstancePath(*physical);
        channel->AddMember(member.isEmpty() ? QFileInfo(physical->FullPath()).completeBaseName() : member,
                           physical);
    }
}

} // namespace atlasdesk
