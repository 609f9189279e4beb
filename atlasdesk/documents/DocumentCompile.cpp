// The compile of one document: the steps that derive components, ports, buses, pairs and
// rules from what a reader filled in, the whole-document checks in their order, net
// numbering, and the scrap compile that a user's input interrupts.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>

#include "atlasdesk/documents/DocumentRoutines.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/BusStructure.h"
#include "atlasdesk/model/DesignIntent.h"
#include "atlasdesk/model/DifferentialPairs.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/ModelSchServer.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/SheetSymbols.h"
#include "atlasdesk/model/ViolationKinds.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/projects/Project.h"
#include "platform/Exception.h"
#include "rtl/binding/ClientServer.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/idl/AtlasdeskDocumentInterfaces.h"
#include "rtl/idl/SchServerInterfaces.h"
#include "rtl/util/Rt_Param.h"

namespace atlasdesk {

namespace {

// Keeps the first value of a key.
template <class K, class V> void InsertFirst(QHash<K, V>& Hash, const K& Key, V Value) {
    if (!Hash.contains(Key)) Hash.insert(Key, Value);
}

// The cast is unchecked: the caller must know the class of what the list holds and keep the index
// below GetCount().
template <class T> T* At(const TConnectiveList& List, int32_t Index) {
    return static_cast<T*>(List.GetItem(Index));
}

// The net items whose bus range bounds AddRangeParameters looks at; items of other kinds are
// passed over there.
bool IsRangedKind(int32_t Kind) {
    return Kind == eIdSheetEntry || Kind == eIdNetLabel || Kind == eIdCrossSheet || Kind == eIdPort;
}

// The path of the logical document an object's part belongs to.
QString LogicalDocumentName(TPart* Part) {
    // A part that is null or has no owner document answers an empty name, so such parts are told
    // apart by their designators alone.
    TSourceDocument* document = Part ? Part->OwnerDocument : nullptr;
    if (!document) return QString();
    // Physical copies of one sheet all lead back to the same logical path here, so it is the
    // physical designator that keeps their parts apart in the key.
    if (document->IsPhysical && document->LogicalDocument) document = document->LogicalDocument;
    // A KiCad reference names one part of the whole design, whatever sheets its units stand on.
    if (NamesNetsAsKicad(document)) return QString();
    return document->FullPath();
}

// The key of a part's designators and logical document, in lower case. The document's
// lower-case name is kept for the parts after it of the same document (most are), and the
// key is written into a text of its size.
class TPartKeys {
public:
    // The separator character keeps the fields from running together: without it, physical "R1"
    // with logical "1" and physical "R" with logical "11" would both read "r11". With it they stay
    // two keys, and so two components.
    QString Of(const QString& Physical, const QString& Logical, const QString& Document) {
        // The comparison respects case while the key does not: a path spelled in another case
        // costs one more conversion but still yields the same key.
        if (!FMade || Document != FDocument) {
            FDocument = Document;
            FLowerDocument = Document.toLower();
            FMade = true;
        }
        const QString physical = Physical.toLower(), logical = Logical.toLower();
        QString key;
        // The extra 2 is for the two separators, so the appends below need not grow the text.
        key.reserve(physical.size() + logical.size() + FLowerDocument.size() + 2);
        key += physical;
        key += u'\x1f';
        key += logical;
        key += u'\x1f';
        key += FLowerDocument;
        return key;
    }

private:
    bool FMade = false;
    QString FDocument;
    QString FLowerDocument;
};

// Makes a single key with an empty cache. FindComponentForPart uses it, and it must give exactly
// the text that BuildComponents indexed by, which is why both go through TPartKeys.
QString PartKey(const QString& Physical, const QString& Logical, const QString& Document) {
    return TPartKeys().Of(Physical, Logical, Document);
}

// A name's position is the rule kind given to TLogicalRule: "Clearance" is 0, "Width" is 2.
// Inserting or moving an entry would renumber every kind after it, and the index is narrowed to
// uint8_t, so the table must stay within 256 names.
const char* const cRuleKindNames[] = {"Clearance",
                                      "ParallelSegment",
                                      "Width",
                                      "Length",
                                      "MatchedLengths",
                                      "StubLength",
                                      "PlaneConnect",
                                      "RoutingTopology",
                                      "RoutingPriority",
                                      "RoutingLayers",
                                      "RoutingCorners",
                                      "RoutingVias",
                                      "PlaneClearance",
                                      "SolderMaskExpansion",
                                      "PasteMaskExpansion",
                                      "ShortCircuit",
                                      "UnRoutedNet",
                                      "ViasUnderSMD",
                                      "MaximumViaCount",
                                      "MinimumAnnularRing",
                                      "PolygonConnect",
                                      "AcuteAngle",
                                      "RoomDefinition",
                                      "SMDToCorner",
                                      "ComponentClearance",
                                      "ComponentOrientations",
                                      "PermittedLayers",
                                      "NetsToIgnore",
                                      "SignalStimulus",
                                      "OvershootFalling",
                                      "OvershootRising",
                                      "UndershootFalling",
                                      "UndershootRising",
                                      "MaxMinImpedance",
                                      "SignalTopValue",
                                      "SignalBaseValue",
                                      "FlightTimeRising",
                                      "FlightTimeFalling",
                                      "LayerStack",
                                      "SlopeRising",
                                      "SlopeFalling",
                                      "SupplyNets",
                                      "HoleSize",
                                      "FabricationTestpoint",
                                      "FabricationTestPointUsage",
                                      "UnConnectedPin",
                                      "SMDToPlane",
                                      "SMDNeckDown",
                                      "LayerPairs",
                                      "FanoutControl",
                                      "Height",
                                      "DiffPairsRouting",
                                      "HoleToHoleClearance",
                                      "MinimumSolderMaskSliver",
                                      "SilkscreenOverComponentPads",
                                      "SilkToSilkClearance",
                                      "NetAntennae",
                                      "AssemblyTestpoint",
                                      "AssemblyTestPointUsage",
                                      "ULKO Rule"};

// Catches the user's key, mouse-button and wheel presses while a forced scrap compile
// runs: each sets the document's abort request and is kept, to be posted again once the
// compile is over, so no input is lost.
class TUserAbortFilter : public QObject {
public:
    explicit TUserAbortFilter(TSourceDocument& ADocument)
        : FDocument(ADocument) {
        // Installed on the application rather than on one widget, so the input is seen before
        // whichever object it was meant for.
        if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
    }
    ~TUserAbortFilter() override {
        // The filter comes off before the kept events are posted, in the order they arrived.
        // postEvent takes ownership of each one; if the receiver has died meanwhile, its QPointer
        // is null and the event is freed with FKept.
        if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
        for (auto& [receiver, event] : FKept)
            if (receiver) QCoreApplication::postEvent(receiver, event.release());
    }
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        // Answering true stops the event from reaching its receiver now. Types not listed, such as
        // paint and timer events, go through as usual during the compile.
        switch (Event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            FDocument.AbortRequested = true;
            // A clone is kept because the original belongs to its sender and need not outlive this
            // call. The QPointer notices if the receiver is destroyed before the event is posted
            // again.
            FKept.emplace_back(QPointer<QObject>(Watched), std::unique_ptr<QEvent>(Event->clone()));
            return true;
        default:
            return false;
        }
    }

private:
    TSourceDocument& FDocument;
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> FKept;
};

// The system's millisecond tick: monotonic, from a reference long past.
uint32_t TickCount() {
    QElapsedTimer clock;
    clock.start();
    // The cut to 32 bits makes the tick wrap about every 49.7 days. Users must therefore compare
    // ticks by unsigned subtraction, as CheckUserAbort does, and not by order.
    return uint32_t(clock.msecsSinceReference());
}

// Does nothing without a client. ScrapCompile sends code 16 before its steps and code 17 when it
// ends, whether it finished, was aborted or threw.
void Broadcast(int32_t Code, const InterfacePtr<IServerDocument>& Document) {
    if (InterfacePtr<IClient> client = Client())
        client->BroadcastNotification(InterfacePtr<INotification>(new TDocumentNotification(Code, Document)));
}

} // namespace

// ---- steps

void TSourceDocument::RebuildNetItemLists() {
    // A net answers its items of a kind from its item list (TNet::ItemsOfKind): there are
    // no per-kind lists to rebuild.
}

void TSourceDocument::AnalyseNets() {
    ForEachNet<5, true>(Nets, [](TNet* Net) { Net->Analyse(); });
}

void TSourceDocument::CollectPortsAndCrossSheets() {
    // Both lists are emptied first, so compiling again does not list an item twice. They are
    // filled from the plain nets and then from the harness nets.
    CrossSheetConnectors.Clear();
    Ports.Clear();
    for (TConnectiveList* list : {&Nets, &HarnessNets})
        ForEachNet<1>(*list, [this](TNet* Net) {
            for (TNetItem* item : Net->AllNetItems) {
                if (!item) continue;
                if (item->ObjectId == eIdPort)
                    Ports.Add(item);
                else if (item->ObjectId == eIdCrossSheet)
                    CrossSheetConnectors.Add(item);
            }
        });
}

void TSourceDocument::BuildBusStructure() {
    // The creator works on a typed copy of the net list and hands back its buses in unique
    // pointers. Each is released into Buses, so nothing here frees them afterwards.
    Buses.Clear();
    std::vector<TAbstractObject*> listed;
    Nets.CopyToList(listed);
    std::vector<TNet*> nets;
    nets.reserve(listed.size());
    for (TAbstractObject* net : listed)
        nets.push_back(static_cast<TNet*>(net));
    std::vector<std::unique_ptr<TBus>> buses;
    TBusStructureCreator(this, nets, buses).Execute();
    for (auto& bus : buses)
        Buses.Add(bus.release());
}

TFullComponent* TSourceDocument::FindComponentForPart(TPart* Part) {
    // The index lives only while BuildComponents runs, so at any other time the answer is nil. It
    // is nil too for a part whose logical designator holds a question mark, since such parts are
    // not indexed.
    if (!Part || !FComponentsByPartKey) return nullptr;
    return FComponentsByPartKey->value(
        PartKey(Part->GetPhysicalDesignator(), Part->LogicalDesignator, LogicalDocumentName(Part)));
}

void TSourceDocument::BuildComponents() {
    // A second compile without ClearModel frees the first compile's components here.
    Components.FreeAndClear();
    // This list holds the same component pointers as Components, which have just been freed, so it
    // must be emptied as well before the second pass below fills it again.
    UniqueComponents.Clear();
    // Components by designators and logical document: one look-up per part, not a scan.
    FComponentsByPartKey = std::make_unique<QHash<QString, TFullComponent*>>();
    // The index holds bare pointers to components, and the loops below can leave by EAbort, after
    // which the model is cleared. Dropping the index in a destructor covers that exit as well as
    // the normal one.
    struct TIndexGuard {
        std::unique_ptr<QHash<QString, TFullComponent*>>& Index;
        ~TIndexGuard() { Index.reset(); }
    } guard{FComponentsByPartKey};
    // Walked block by block, not searched for each index.
    std::vector<TAbstractObject*> parts;
    // First pass: parts are grouped into components. Two units with physical and logical
    // designator U1 on one logical document give one component with two SubParts, while two parts
    // named R? give two components.
    Parts.CopyToList(parts);
    TPartKeys keys;
    for (TAbstractObject* listed : parts) {
        // An abort leaves by exception because the model is half built at this point; ScrapCompile
        // catches it and clears the model. In a compile that is not a scrap compile,
        // CheckUserAbort answers false and this never throws.
        if (CheckUserAbort()) throw EAbort();
        auto* part = static_cast<TPart*>(listed);
        if (!part) continue;
        // An R? part always makes a component of its own: it is neither found nor indexed.
        const bool unnumbered = part->LogicalDesignator.contains(u'?');
        const QString key = unnumbered ? QString()
                                       : keys.Of(part->GetPhysicalDesignator(), part->LogicalDesignator,
                                                 LogicalDocumentName(part));
        TFullComponent* component = unnumbered ? nullptr : FComponentsByPartKey->value(key);
        if (!component) {
            // The fields are taken from the part that first shows the key. Later parts of the same
            // key do not overwrite them and are only added to SubParts, so the order of Parts
            // decides which unit speaks for the component.
            auto made = std::make_unique<TFullComponent>(this);
            component = made.get();
            component->LogicalDesignator = part->LogicalDesignator;
            component->AssignedDesignator = part->AssignedDesignator;
            component->Comment = part->Comment;
            component->UseLibraryName = part->UseLibraryName;
            component->UseDBTableName = part->UseDBTableName;
            component->LibIdentifierKind = part->LibIdentifierKind;
            component->LibraryIdentifier = part->LibraryIdentifier;
            component->DesignItemID = part->DesignItemID;
            component->SymbolReference = part->SymbolReference;
            component->DatabaseTableName = part->DatabaseTableName;
            component->ConfiguratorName = part->ConfiguratorName;
            component->SourceLibraryName = part->SourceLibraryName;
            component->Description = part->Description;
            component->MaxPartCount = part->MaxPartCount;
            component->DesignatorLocationX = part->DesignatorLocationX;
            component->DesignatorLocationY = part->DesignatorLocationY;
            component->ReferenceLocationX = part->ReferenceLocationX;
            component->ReferenceLocationY = part->ReferenceLocationY;
            component->CenterLocationX = part->CenterLocationX;
            component->CenterLocationY = part->CenterLocationY;
            component->FirstPinLocationX = part->FirstPinLocationX;
            component->FirstPinLocationY = part->FirstPinLocationY;
            component->SCHObjectHandle = part->SCHObjectHandle;
            component->PCBObjectHandle = part->PCBObjectHandle;
            component->SourceUniqueId = part->SourceUniqueId;
            component->SourceHierarchicalPath = part->SourceHierarchicalPath;
            component->SourceDesignator = part->SourceDesignator;
            component->LocationX = part->LocationX;
            component->LocationY = part->LocationY;
            component->ComponentKind = part->ComponentKind;
            component->UniqueIdName = part->UniqueIdName;
            component->UniqueIdPath = part->UniqueIdPath;
            component->PhysicalPath = part->PhysicalPath;
            component->Height = part->Height;
            component->Layer = part->Layer;
            component->Rotation = part->Rotation;
            component->VHDLEntity = part->VHDLEntity;
            // Releasing the pointer does not move the object, so the bare pointer in component
            // stays valid for the index and for the lines below.
            Components.Add(made.release());
            // Only the first component of a key is found again.
            if (!unnumbered) InsertFirst(*FComponentsByPartKey, key, component);
        }
        component->SubParts.Add(part);
        // Runs for every part, so this one field ends up as the last part's value, unlike the
        // others, which stay as the first part gave them.
        component->UniqueIdName = part->UniqueIdName;
    }
    // Second pass: pins, parameters and implementations are gathered from the sub-parts, so it
    // must wait until every part has been assigned. A component met in the first pass may still
    // gain units from parts further down the list.
    const bool flattened = ObjectId == eIdDocumentFlattened;
    std::vector<TAbstractObject*> components;
    Components.CopyToList(components);
    for (int32_t i = 0; i < int32_t(components.size()); ++i) {
        if (CheckUserAbort()) throw EAbort();
        auto* component = static_cast<TFullComponent*>(components[size_t(i)]);
        UniqueComponents.Add(component);
        component->BuildPinsFromSubParts();
        component->GatherParameters();
        component->GatherImplementations();
        if (flattened) {
            // A flattened document reads the channel offset from the first sub-part. Other
            // documents write it instead, in the branch below.
            if (TPart* first = component->SubPart(0)) component->ChannelOffset = first->ChannelOffset;
            if (i > 0) {
                auto* previous = static_cast<TFullComponent*>(components[size_t(i) - 1]);
                // Only neighbours in the list are compared. Two components can share a physical
                // designator when their logical designators or logical documents differ, for
                // example R1 from two different sheets, because the key then keeps them apart.
                if (component->GetPhysicalDesignator().compare(previous->GetPhysicalDesignator(),
                                                               Qt::CaseInsensitive) == 0 &&
                    component->SubPart(0) && previous->SubPart(0))
                    SubmitViolationOfClass(QStringLiteral("TViolation_DuplicateComponentDesignator"), this,
                                           {{component->SubPart(0), previous->SubPart(0)}, {}, {}, {}});
            }
        } else {
            // All units of a component get its position in the list: every part of the third
            // component is given 2.
            for (int32_t s = 0; s < component->SubParts.GetCount(); ++s)
                if (TPart* sub = component->SubPart(s)) sub->ChannelOffset = i;
        }
    }
}

void TSourceDocument::AddRangeParameters() {
    ForEachNet<1>(Nets, [this](TNet* Net) {
        for (TNetItem* item : Net->AllNetItems) {
            if (!item || !IsRangedKind(item->ObjectId)) continue;
            // The text of a bound becomes a document parameter only where its value is -1. A bound
            // with any other value, or without text, adds nothing, and the two bounds are judged
            // separately.
            if (!item->BusRange1.isEmpty() && item->BusRangeValue1 == -1)
                AddParameterOfKind(QStringLiteral("Range1"), item->BusRange1, 2);
            if (!item->BusRange2.isEmpty() && item->BusRangeValue2 == -1)
                AddParameterOfKind(QStringLiteral("Range2"), item->BusRange2, 2);
        }
    });
}

void TSourceDocument::BuildDifferentialPairs() {
    // Pairs already in the list are indexed first, so a net whose parameter names one of them
    // joins it instead of making a second. Names are compared in lower case, and of two listed
    // pairs with the same name the first is used.
    QHash<QString, TDifferentialPair*> byName;
    for (int32_t i = 0; i < DifferentialPairs.GetCount(); ++i) {
        auto* pair = At<TDifferentialPair>(DifferentialPairs, i);
        InsertFirst(byName, pair->Name.toLower(), pair);
    }
    ForEachNet<0>(Nets, [&](TNet* net) {
        // Counting would make an empty list for every net without parameters.
        if (!net->HasParameterList()) return;
        for (int32_t k = 0; k < net->ParameterCount(); ++k) {
            TParameter* parameter = net->Parameter(k);
            if (!parameter ||
                parameter->Name.compare(QStringLiteral("DifferentialPair"), Qt::CaseInsensitive) != 0)
                continue;
            // A bus element starts from its override or calculated name, because its index is
            // added only after the polarity suffix has been cut off.
            QString name = net->IsBusElement
                               ? (net->OverrideName.isEmpty() ? net->CalculatedName : net->OverrideName)
                               : net->GetFullNetName();
            uint8_t polarity = eDiffPairUnknown;
            // CLK_P and CLK_N both become CLK and so meet in one pair. The suffix test respects
            // case: a net named clk_p keeps its whole name and joins with unknown polarity.
            if (name.endsWith(QStringLiteral("_P"))) {
                name.chop(2);
                polarity = eDiffPairPositive;
            } else if (name.endsWith(QStringLiteral("_N"))) {
                name.chop(2);
                polarity = eDiffPairNegative;
            }
            // For a bus element named D_P with BusIndex 3 the suffix goes first and the index
            // follows, giving D3. Its partner D_N with index 3 arrives at the same name, while
            // index 4 makes a pair of its own.
            if (net->IsBusElement) name += QString::number(net->BusIndex);
            name.truncate(255);
            // The look-up inserts a null entry when the name is new, and the reference lets the
            // new pair be written straight into it. The reference holds only until the next
            // insertion into the hash, so it must not be kept across nets.
            TDifferentialPair*& pair = byName[name.toLower()];
            if (!pair) {
                auto made = std::make_unique<TDifferentialPair>(this);
                made->Name = name;
                pair = made.get();
                DifferentialPairs.Add(made.release());
            }
            pair->AddNet(net, parameter, polarity);
        }
    });
    // Resolved only after all nets have been walked, since the second net of a pair may come long
    // after the first.
    for (int32_t i = 0; i < DifferentialPairs.GetCount(); ++i)
        At<TDifferentialPair>(DifferentialPairs, i)->Resolve();
}

void TSourceDocument::NumberNets(int32_t& Counter) {
    // The counter is raised before it is stored, so starting from 0 the first net gets 1. It is
    // passed by reference and holds the last number given, so a caller can carry the numbering on.
    ForEachNet<0>(Nets, [&Counter](TNet* Net) { Net->NetIndex_Flat = ++Counter; });
}

void TSourceDocument::CreateRulesFromParameters() {
    // Rules are added in a fixed order: each net followed by its ports, then each component
    // followed by its pins, then the sheet symbols, and the document itself last. Rules is not
    // emptied here, so calling this twice on one model adds every rule twice.
    for (int32_t i = 0; i < Nets.GetCount(); ++i) {
        auto* net = At<TNet>(Nets, i);
        CreateRulesFromObjectParameters(net);
        // Ports that RemoveMarkedNetItems has moved off the net are still visited, so their rule
        // parameters are not lost with the removal.
        for (const std::vector<TNetItem*>* items : {&net->AllNetItems, &net->RemovedNetItems})
            for (TNetItem* item : *items)
                if (item && item->ObjectId == eIdPort) CreateRulesFromObjectParameters(item);
    }
    for (int32_t i = 0; i < Components.GetCount(); ++i) {
        auto* component = At<TFullComponent>(Components, i);
        CreateRulesFromObjectParameters(component);
        for (int32_t p = 0; p < component->Pins.GetCount(); ++p)
            CreateRulesFromObjectParameters(At<TNetItem>(component->Pins, p));
    }
    for (int32_t i = 0; i < SheetSymbols.GetCount(); ++i)
        CreateRulesFromObjectParameters(At<TSheetSymbol>(SheetSymbols, i));
    CreateRulesFromObjectParameters(this);
}

void TSourceDocument::CreateRulesFromObjectParameters(TConnective* Object) {
    // Asking first avoids making an empty parameter list for an object that has none, which
    // counting would do.
    if (!Object || !Object->HasParameterList()) return;
    for (int32_t k = 0; k < Object->ParameterCount(); ++k) {
        TParameter* parameter = Object->Parameter(k);
        if (!parameter || parameter->Name.compare(QStringLiteral("Rule"), Qt::CaseInsensitive) != 0) continue;
        try {
            // The whole text is decoded, however long.
            TParameterList entries;
            // The raw text is preferred where there is one, and Value serves only when it is
            // empty. An entry without a RuleKind is then passed over without a message.
            entries.SetState_FromString(parameter->RawText.isEmpty() ? parameter->Value : parameter->RawText);
            QString kindName;
            if (!entries.GetState_ParameterAsString(QStringLiteral("RuleKind"), kindName)) continue;
            int32_t kind = -1;
            // The name is matched without regard to case and its index becomes the kind: "WIDTH"
            // gives 2. A name not in the table leaves -1 and the parameter is skipped.
            for (int32_t r = 0; r < int32_t(std::size(cRuleKindNames)); ++r)
                if (kindName.toUpper() == QString::fromLatin1(cRuleKindNames[r]).toUpper()) {
                    kind = r;
                    break;
                }
            if (kind < 0) continue;
            // These entries are kept out of the rule's Attributes. Each key is removed until none
            // is left, because a text may repeat it. From RuleKind Width, Priority 1, Name Power
            // and MaxLimit 10, only MaxLimit 10 remains once Name has been taken out below.
            for (const char* key :
                 {"Priority", "Enabled", "Comment", "Selection", "Layer", "Locked", "PolygonOutline",
                  "UserRouted", "TearDrop", "Tenting", "TestPoint_Top", "TestPoint_Bottom", "Keepout",
                  "RuleKind", "UnionIndex", "PcbType", "Unit"})
                while (entries.SetState_RemoveByName(QLatin1String(key))) {}
            auto rule = std::make_unique<TLogicalRule>(this, uint8_t(kind));
            // The first scope is the object that carries the parameter and the second is
            // everything, so a rule on a net applies between that net and all others.
            rule->Scope1Expression = Object->GetScopeExpression();
            rule->Scope2Expression = QStringLiteral("All");
            QString name;
            if (entries.GetState_ParameterAsString(QStringLiteral("Name"), name)) {
                // The name is read before its entry is removed, so it lands in RuleName and not a
                // second time in Attributes. Without a Name entry the rule keeps the name its
                // constructor gave it.
                entries.SetState_RemoveByName(QStringLiteral("Name"));
                rule->RuleName = name;
            }
            rule->Description = parameter->Description;
            rule->Attributes = entries.GetState_ToString();
            rule->UniqueId = parameter->UniqueId;
            rule->DefinedByLogicalDocument = true;
            // The rule is handed over only once it is complete. If a line above throws, the unique
            // pointer frees it and Rules never sees a half-filled one.
            Rules.Add(rule.release());
        } catch (const std::exception&) {
            // A rule text that cannot be used is skipped; the next parameter is taken.
        }
    }
}

void TSourceDocument::RemoveMarkedNetItems() {
    for (int32_t i = 0; i < Nets.GetCount(); ++i) {
        auto* net = At<TNet>(Nets, i);
        // The predicate also moves: it is applied exactly once to each item, so a marked item
        // lands in RemovedNetItems once and in its old order. Nothing is deleted, and null items
        // stay where they are.
        std::erase_if(net->AllNetItems, [net](TNetItem* Item) {
            if (!Item || !Item->RemovalMark) return false;
            net->RemovedNetItems.push_back(Item);
            return true;
        });
    }
}

void TSourceDocument::StripLabelOnlyNets() {
    for (int32_t i = 0; i < Nets.GetCount(); ++i) {
        auto* net = At<TNet>(Nets, i);
        // The empty test is needed because all_of answers true for an empty list. One item of
        // another kind, or a null one, is enough to leave the net alone.
        if (net->AllNetItems.empty() ||
            !std::all_of(net->AllNetItems.begin(), net->AllNetItems.end(),
                         [](TNetItem* Item) { return Item && Item->ObjectId == eIdNetLabel; }))
            continue;
        net->RemovedNetItems.insert(net->RemovedNetItems.end(), net->AllNetItems.begin(),
                                    net->AllNetItems.end());
        // The labels have been copied to RemovedNetItems before this. The net itself stays in Nets
        // without items, so the indices of other nets do not shift.
        net->AllNetItems.clear();
    }
}

// ---- the compile

void TSourceDocument::CompileModel() {
    // The order matters: ports, buses, components and pairs are derived from the nets before the
    // checks look at them. BuildComponents empties and refills its lists, so a model can be
    // compiled again without being cleared first.
    const auto step = [this](auto&& Run) { RunStep(Run); };
    step([this] { RebuildNetItemLists(); });
    step([this] { RegisterItemNamesOfNets(); });
    step([this] { BuildBusBaseNameIndexOfNets(); });
    step([this] { AnalyseNets(); });
    step([this] { CollectPortsAndCrossSheets(); });
    step([this] { BuildBusStructure(); });
    step([this] { BuildComponents(); });
    step([this] { AddRangeParameters(); });
    step([this] { BuildDifferentialPairs(); });
    step([this] {
        CheckNetBuses();
        CheckSheetSymbolEntries();
        CheckPartDesignators();
    });
    // Sheet symbol designators are checked only within FPGA and core projects; a document without
    // a project skips this check but still gets the connectivity checks below.
    TProject* project = Project();
    if (project && (project->ObjectId == eIdProjectFPGA || project->ObjectId == eIdProjectCore))
        step([this] { CheckSheetSymbolDesignators(); });
    // A global flatten checks connectivity on the flattened design only.
    if (!project || project->FlattenMode != eFlatten_Global) {
        step([this] {
            CheckDuplicatePorts();
            CheckConnectionCodes();
            CheckMultipleNetNames();
            CheckHarnessNetTypes();
        });
        step([this] { CheckDifferentialPairs(); });
    }
    if (HasSignalModel()) step([this] { BuildSignalModel(); });
}

bool TSourceDocument::CheckUserAbort() {
    // Only a forced scrap compile can be interrupted. Ordinary compiles, and scrap compiles that
    // were not forced, get false here without touching the event queue.
    if (!ScrapCompiling || AbortPollingOff) return false;
    // Once set, the request stays set until the next ScrapCompile clears it, so every later poll
    // in the same compile also answers true.
    if (AbortRequested) return true;
    const uint32_t now = TickCount();
    // The queue is polled at most once every 2 milliseconds, so calling this for each part stays
    // cheap. Unsigned subtraction survives the wrap of the tick: a last poll at 4294967295 and a
    // present tick of 1 give 2, and the poll goes ahead.
    if (now - LastAbortPollTick < 2) return false;
    LastAbortPollTick = now;
    // Pending input reaches the scrap compile's event filter, which keeps it for later.
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
    return AbortRequested;
}

bool TSourceDocument::ScrapCompile(bool Force) {
    // The abort poll lets Qt deliver pending events: one of them may ask for a scrap
    // compile of this document while it runs, which must not clear the model under it.
    if (ScrapCompiling) return true;
    // Set before any early return, so the two flags always belong to the latest call. The answer
    // of this method is false only when the user interrupted the compile; having nothing to do
    // counts as true.
    AbortPollingOff = !Force;
    AbortRequested = false;
    if (DateModified <= LastScrapCompileTime && !Force) return true;
    InterfacePtr<IClient> client = Client();
    // A document that is not open in the editor is left as it is: its model is not cleared and its
    // compile time is not moved.
    InterfacePtr<IServerDocument> serverDocument = client ? client->GetDocumentByPath(FullPath()) : nullptr;
    if (!serverDocument) return true;

    // Days since the Unix epoch, the scale DateModified is compared on: 129600000 milliseconds
    // give 1.5. The time is taken before the source is read, so an edit made during the compile
    // counts as newer and the next call compiles again.
    LastScrapCompileTime = double(QDateTime::currentMSecsSinceEpoch()) / 86400000.0;
    TViolationManager* violations = Project() ? Project()->ViolationManager() : nullptr;
    if (violations) violations->ReportToMessages = false;
    ScrapCompiling = true;
    Broadcast(16, serverDocument);
    bool answer = true;
    // Shared by the normal end and the exception path. The compiling flag is cleared before code
    // 17 goes out, so a receiver that asks for another scrap compile is not turned away by the
    // test at the top.
    const auto finish = [&] {
        ScrapCompiling = false;
        if (violations) violations->ReportToMessages = true;
        Broadcast(17, serverDocument);
    };
    // Two levels are needed: the inner one turns an abort into an answer of false while the filter
    // still stands, and the outer one restores the state for any other exception and passes it on.
    // By then unwinding has already removed the filter.
    try {
        // Only a forced compile is interrupted: then the user's input is caught meanwhile.
        std::unique_ptr<TUserAbortFilter> filter =
            Force ? std::make_unique<TUserAbortFilter>(*this) : nullptr;
        try {
            const auto step = [this](auto&& Run) { RunStep(Run); };
            // Cleared first so that the new reading does not add to the old model. Harness
            // definitions are loaded before the source is read, and saved and checked after it,
            // when the document's own are known.
            step([this] { ClearModel(); });
            step([this] { LoadHarnessDefinitions(); });
            step([this] { ReadModel(); });
            step([this] { SaveHarnessDefinitions(); });
            step([this] { CheckHarnessDefinitions(); });
            step([this] { CompileModel(); });
            // Starts at 0 for each scrap compile, so the nets of this document are numbered from 1
            // without regard to other documents.
            int32_t counter = 0;
            step([&] { NumberNets(counter); });
        } catch (const EAbort&) {
            // The steps may have stopped anywhere, so the partial model is thrown away and the
            // document is left empty rather than half filled.
            ClearModel();
            answer = false;
        }
        // The kept input is posted again once the filter goes.
        filter.reset();
    } catch (...) {
        finish();
        throw;
    }
    finish();
    return answer;
}

bool TSourceDocument::IsOpenInEditor() {
    InterfacePtr<IClient> client = Client();
    return client && client->IsDocumentOpen(FullPath());
}

InterfacePtr<IServerDocument> TSourceDocument::GetServerDocument() {
    InterfacePtr<IClient> client = Client();
    // An empty path is not looked up at all; it answers nil, like a missing client.
    return client && !FullPath().isEmpty() ? client->GetDocumentByPath(FullPath()) : nullptr;
}

QString TSourceDocument::GetEditorModuleName() {
    // Any missing link, whether client, open document or module, ends in an empty name.
    InterfacePtr<IServerDocument> document = GetServerDocument();
    InterfacePtr<IServerModule> module = document ? document->GetServerModule() : nullptr;
    return module ? module->GetModuleName() : QString();
}

bool TSourceDocument::IsShown() {
    InterfacePtr<IServerDocument> document = GetServerDocument();
    return document && document->GetIsShown();
}

bool TSourceDocument::LoadDocument() {
    // A document that is already open counts as loaded and is not opened a second time.
    if (InterfacePtr<IServerDocument> open = GetServerDocument()) return true;
    InterfacePtr<IClient> client = Client();
    return client && client->OpenDocument(GetDocumentKind(), FullPath()) != nullptr;
}

bool TSourceDocument::ReloadFromEditor() {
    // False comes only from here. If the document cannot be opened the answer is still true, with
    // the model untouched.
    if (!CanReload()) return false;
    if (!IsOpenInEditor()) LoadDocument();
    // The old model is cleared only once the editor really has the document, so a failed opening
    // does not cost the model that was there.
    if (GetServerDocument()) {
        ClearModel();
        ReadModel();
        CompileModel();
    }
    return true;
}

bool TSourceDocument::UpdateFromEditor() {
    if (!IsOpenInEditor()) {
        LoadDocument();
        // The open state is asked again rather than taken from LoadDocument. If the document still
        // is not open there is nothing to update from, and the model stays as it is.
        if (!IsOpenInEditor()) return true;
    }
    TViolationManager* violations = Project() ? Project()->ViolationManager() : nullptr;
    if (violations) violations->ReportToMessages = false;
    UpdatingFromEditor = true;
    // A destructor does the restoring so that UpdatingFromEditor and message reporting come back
    // even if the update throws. Reporting is switched on afterwards, whatever it was before the
    // call.
    struct TRestore {
        TSourceDocument& Document;
        TViolationManager* Violations;
        ~TRestore() {
            Document.UpdatingFromEditor = false;
            if (Violations) Violations->ReportToMessages = true;
        }
    } restore{*this, violations};
    UpdateModelFromEditor();
    return true;
}

bool TSourceDocument::ShowInEditor() {
    InterfacePtr<IClient> client = Client();
    if (!client) return false;
    InterfacePtr<IServerDocument> document = client->GetDocumentByPath(FullPath());
    if (document)
        client->ShowDocument(document);
    else
        document = OpenDocumentByPath(FullPath(), true);
    if (!document) return false;
    InterfacePtr<IPhysicalInstanceEditor> editor;
    // Only an editor that offers physical views is switched to the room; for others, showing the
    // document is all that happens.
    if (Supports(document, editor)) {
        // The bytes are held in a named variable because the call takes a pointer into them, which
        // must stay valid until it returns.
        QByteArray room = PhysicalRoomName.toUtf8();
        editor->SelectPhysicalView(room.data());
    }
    return true;
}

namespace {

void RunCrossReference(const InterfacePtr<IDocument>& Document, const QString& Action) {
    const InterfacePtr<ISch_ServerInterface> server = SchServer();
    const InterfacePtr<IClient> client = Client();
    // Returns silently when a server is missing or the document is not valid for navigation. The
    // same goes below for a document that is not open already or is not of kind SCH, since this
    // never opens one.
    if (!server || !client || !Document || !Document->DM_ValidForNavigation()) return;
    const QString path = Document->DM_FullPath();
    const InterfacePtr<IServerDocument> open = path.isEmpty() ? nullptr : client->GetDocumentByPath(path);
    if (!open || open->GetKind().compare(QLatin1String("SCH"), Qt::CaseInsensitive) != 0) return;
    // Shown before the message is sent, because the process runs on the client's current view,
    // which has to be the one of this sheet.
    client->ShowDocument(open);
    TParameterList parameters;
    parameters.SetState_AddParameterAsString(QStringLiteral("Action"), Action);
    try {
        SendProcessMessage(QStringLiteral("Sch:CrossReference"), parameters, 256, client->GetCurrentView());
    } catch (const std::exception& e) {
        // Asked for from a menu: the user is told, nothing is thrown out of the click.
        ShowError(QStringLiteral("The cross references of %1 cannot be changed: %2")
                      .arg(Document->DM_FileName(), QString::fromUtf8(e.what())));
        return;
    }
    // Reached only when the process went through; after a failure the sheet is not redrawn.
    if (const InterfacePtr<ISch_Document> sheet = server->GetSchDocumentByPath(path))
        sheet->GraphicallyInvalidate();
}

} // namespace

void TSourceDocument::AddCrossReference(const InterfacePtr<IDocument>& Document) {
    RunCrossReference(Document, QStringLiteral("AddToDocument"));
}

void TSourceDocument::RemoveCrossReference(const InterfacePtr<IDocument>& Document) {
    RunCrossReference(Document, QStringLiteral("RemoveFromDocument"));
}

void TSourceDocument::RecompileAndRefreshTree() {
    // Unlike ScrapCompile, this does not load or save harness definitions, number the nets or
    // silence messages, and user input cannot interrupt it.
    ClearModel();
    ReadModel();
    CompileModel();
}

bool TSourceDocument::ScrapCompileWithOptions(bool Force, const QString& Parameters) {
    TParameterList parameters;
    parameters.SetState_FromString(Parameters);
    bool value = false;
    // Without the option in the text, the compile runs with ForceAddParameters as it stands.
    if (!parameters.GetState_ParameterAsBoolean(QStringLiteral("ForceAddParameters"), value))
        return ScrapCompile(Force);
    const bool previous = ForceAddParameters;
    ForceAddParameters = value;
    // The previous value returns when this goes out of scope, which is after the compile in the
    // return statement has run, and also if that compile throws.
    struct TRestore {
        bool& Field;
        bool Value;
        ~TRestore() { Field = Value; }
    } restore{ForceAddParameters, previous};
    return ScrapCompile(Force);
}

} // namespace atlasdesk
