/*
 * Matches two library trees level by level and turns what differs into a tree of hierarchical
 * differences. RunTree drives the work: MatchTree pairs equal objects first, then looks for
 * partial matches using the MatchScore of the PCB or schematic class, then runs a nested list pair
 * over the children of the pairs that are not exact. ReportTree walks the finished pairs
 * afterwards and passes each difference down as the parent of its children's differences. The
 * steps share the mark on an object, which says that it already has a partner, and the lists of
 * pairs and unmatched objects. The nested list pairs match without reporting; the library classes
 * at the top do both.
 */
#include "atlasdesk/comparator/LibraryListPairs.h"

#include <algorithm>
#include <vector>

#include "atlasdesk/comparator/DifferenceManager.h"
#include "atlasdesk/comparator/Differences.h"
#include "atlasdesk/comparator/HashedObjects.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/ModelLists.h"
#include "atlasdesk/model/ModelSchServer.h"
#include "rtl/idl/PCBServerInterfaces.h"
#include "rtl/idl/SchServerInterfaces.h"

namespace atlasdesk {

namespace {

// The class check comes before the static_cast, so an object of another class gives nil, as nil
// itself does. Callers test the result instead of the class.
THashedObject* HashedOf(TAbstractObject* Object) {
    return Object && Object->InheritsFrom(THashedObject::StaticClass()) ? static_cast<THashedObject*>(Object)
                                                                         : nullptr;
}

THashedPCBObject* HashedPCBOf(TAbstractObject* Object) {
    return Object && Object->InheritsFrom(THashedPCBObject::StaticClass()) ? static_cast<THashedPCBObject*>(Object)
                                                                            : nullptr;
}

THashedSCHObject* HashedSCHOf(TAbstractObject* Object) {
    return Object && Object->InheritsFrom(THashedSCHObject::StaticClass()) ? static_cast<THashedSCHObject*>(Object)
                                                                            : nullptr;
}

// The unmarked objects of the list, in hashed object order (equal ones in list order).
std::vector<TConnective*> SortedOpen(const TConnectiveList& List) {
    // The list may hold nil items and objects that already have a partner; both are left out, so
    // the result can be shorter than the list or empty.
    std::vector<TConnective*> open;
    open.reserve(size_t(List.GetCount()));
    for (int32_t i = 0; i < List.GetCount(); ++i)
        if (auto* object = static_cast<TConnective*>(List.GetItem(i)); object && !TListPair::IsMarked(object))
            open.push_back(object);
    // The sort has to be stable: equal objects keep their list order, and so equal objects of two
    // lists are later paired first with first, second with second.
    std::stable_sort(open.begin(), open.end(),
                     [](TConnective* A, TConnective* B) { return CompareHashedObjects(A, B) < 0; });
    return open;
}

// The children of a hashed object as a list of the document.
std::unique_ptr<TConnectiveList> ChildrenOf(THashedObject& Object, TSourceDocument* Document) {
    // The list is a temporary view for one matching step. The children stay owned by Object, which
    // must outlive whatever takes them from the list.
    auto list = std::make_unique<TConnectiveList>(Document, 50, 10);
    for (int32_t i = 0; i < Object.ChildCount(); ++i)
        list->Append(Object.Child(i));
    return list;
}

// Each of a, b, c, d of the two rectangles that agree counts a quarter.
double SidesScore(const std::array<int32_t, 4>& A, const std::array<int32_t, 4>& B) {
    // Sides are compared exactly, with no tolerance. Rectangles that differ in the right side
    // alone score 0.75; one moved both across and down, with no side left in place, scores 0.
    double score = 0;
    for (size_t i = 0; i < 4; ++i)
        if (A[i] == B[i]) score += 0.25;
    return score;
}

// The parameter entries of Reference that Target has under the same name with the same
// value (letter case ignored in both), 2 each, over the two entry counts; 1 when neither
// has any.
double ParametersScore(const THashedPCBObject& Target, const THashedPCBObject& Reference) {
    // With 4 entries in Target, 6 in Reference and 4 of them equal, the score is 2 * 4 / 10 = 0.8.
    // The counts are 0 until FillParameters has run on the objects.
    const int32_t total = Target.ParameterEntryCount() + Reference.ParameterEntryCount();
    // Two objects without entries count as alike; leaving here also avoids dividing by zero.
    if (total == 0) return 1;
    int32_t equal = 0;
    QString value;
    // A name found with another value adds nothing, just like a missing name: both still weigh in
    // the total. Target's first entry of the name is the one compared.
    for (int32_t i = 0; i < Reference.ParameterEntryCount(); ++i)
        if (Target.FindParameterEntry(Reference.ParameterEntryName(i), value) &&
            value.compare(Reference.ParameterEntryValue(i), Qt::CaseInsensitive) == 0)
            equal += 2;
    return double(equal) / total;
}

// Equal X and equal Y of the two locations a half each; 1 when neither object is drawn,
// 0 when only one is.
double LocationScore(ISch_BasicContainer& Target, ISch_BasicContainer& Reference) {
    // Being drawn is found out by asking for the graphical interface, and t and r may be used only
    // after both requests succeeded.
    InterfacePtr<ISch_GraphicalObject> t, r;
    const bool graphicalT = Supports(&Target, t), graphicalR = Supports(&Reference, r);
    if (!graphicalT && !graphicalR) return 1;
    if (!graphicalT || !graphicalR) return 0;
    const sch::TLocation p = t->GetState_Location(), q = r->GetState_Location();
    return (p.X == q.X ? 0.5 : 0) + (p.Y == q.Y ? 0.5 : 0);
}

// For each vertex position of Reference that Target has too, 1 for an equal X and 1 for
// an equal Y, over the two vertex counts; 1 for two polygons without vertices, 0 unless
// both are polygons.
double VerticesScore(ISch_BasicContainer& Target, ISch_BasicContainer& Reference) {
    InterfacePtr<ISch_Polygon> t, r;
    if (!Supports(&Target, t) || !Supports(&Reference, r)) return 0;
    // Equal polygons reach 1, because each shared vertex can add 2 and counts once in both vertex
    // counts. A polygon of 3 vertices against one of 4 with the same first three gives 6 / 7,
    // about 0.86.
    const int32_t countT = t->GetState_VerticesCount(), countR = r->GetState_VerticesCount();
    if (countT + countR == 0) return 1;
    int32_t equal = 0;
    // Vertices are numbered from 1 and compared by position, so a vertex inserted at the start
    // shifts all the later ones against each other. The loop ends with the shorter polygon.
    for (int32_t i = 1; i <= countR && i <= countT; ++i) {
        const sch::TLocation p = t->GetState_Vertex(i), q = r->GetState_Vertex(i);
        equal += (p.X == q.X ? 1 : 0) + (p.Y == q.Y ? 1 : 0);
    }
    return double(equal) / (countT + countR);
}

// (100 - the property differences the editor finds) / 100, within 0 .. 1.
double PropertiesScore(ISch_BasicContainer& Target, ISch_BasicContainer& Reference) {
    const InterfacePtr<ISch_ServerInterface> server = SchServer();
    // Without the schematic server nothing can be compared, and the properties then add nothing to
    // the match score.
    if (!server) return 0;
    const int32_t differences = server->ReportSchObjectsDifferences(InterfacePtr<ISch_BasicContainer>(&Target),
                                                                    InterfacePtr<ISch_BasicContainer>(&Reference),
                                                                    false, nullptr);
    // 7 differences give 0.93. More than 100 would give a negative value, which the clamp raises
    // to 0 so that it cannot eat into the other parts of the score.
    return std::clamp((100.0 - differences) / 100.0, 0.0, 1.0);
}

} // namespace

// ---------------------------------------------------------------- perfect matching

void MatchHashedObjectsPerfectly(const TConnectiveList& First, const TConnectiveList& Second,
                                 const std::function<void(TConnective*, TConnective*)>& Sink) {
    // Both lists are sorted once, before any mark is set here. Objects marked during the loop stay
    // in the vectors, which is why the loop looks at the marks again.
    const std::vector<TConnective*> first = SortedOpen(First);
    const std::vector<TConnective*> second = SortedOpen(Second);
    // This must be the order SortedOpen sorts by, since the binary search below relies on it.
    const auto less = [](TConnective* A, TConnective* B) { return CompareHashedObjects(A, B) < 0; };
    for (TConnective* a : first) {
        // The run of objects equal to a; its first unmarked one is the partner.
        const auto [begin, end] = std::equal_range(second.begin(), second.end(), a, less);
        const auto partner = std::find_if(begin, end, [](TConnective* B) { return !TListPair::IsMarked(B); });
        // The equal objects of Second can run out: with three equal objects in First and two in
        // Second, the third finds its whole run marked and stays unmarked for the later steps.
        if (partner == end) continue;
        // Marking the partner before the next turn keeps it from being given away twice.
        TListPair::Mark(a);
        TListPair::Mark(*partner);
        Sink(a, *partner);
    }
}

// Counts trial matches among the children without keeping any pair. Parts with 3 and 5 children of
// which 3 match perfectly score 2 * 3 / 8 = 0.75; children that are merely similar count as
// different. The call changes marks while it runs and puts them back before it returns.
double ChildrenMatchScore(THashedObject& A, THashedObject& B) {
    const int32_t total = A.ChildCount() + B.ChildCount();
    if (total == 0) return 1;
    TConnectiveList childrenA(nullptr, total, 10), childrenB(nullptr, total, 10);
    // The old marks of A's children, then of B's, in child order. They are read before Unmark,
    // because a child still marked would be left out of the trial and lower the score.
    std::vector<bool> marks;
    marks.reserve(size_t(total));
    for (int32_t i = 0; i < A.ChildCount(); ++i) {
        marks.push_back(TListPair::IsMarked(A.Child(i)));
        TListPair::Unmark(A.Child(i));
        childrenA.Append(A.Child(i));
    }
    for (int32_t i = 0; i < B.ChildCount(); ++i) {
        marks.push_back(TListPair::IsMarked(B.Child(i)));
        TListPair::Unmark(B.Child(i));
        childrenB.Append(B.Child(i));
    }
    int32_t matches = 0;
    MatchHashedObjectsPerfectly(childrenA, childrenB, [&](TConnective*, TConnective*) { ++matches; });
    // One index runs on through both loops, so they must visit the children in the order in which
    // the marks were stored: A first, then B.
    size_t k = 0;
    for (int32_t i = 0; i < A.ChildCount(); ++i)
        A.Child(i)->Matched = marks[k++];
    for (int32_t i = 0; i < B.ChildCount(); ++i)
        B.Child(i)->Matched = marks[k++];
    return 2.0 * matches / total;
}

// ---------------------------------------------------------------- the hierarchical base

TListPair_HierarchicalObjects::TListPair_HierarchicalObjects(TListPairComparator* AComparator,
                                                             const TConnectiveList& References,
                                                             const TConnectiveList& Targets)
    : TListPair_PhysicalObjects(AComparator, nullptr, nullptr) {
    // The base is built without lists and gets these copies instead. Callers pass lists that end
    // soon after construction, while matching and reporting read the items later. References go
    // with Document1 and targets with Document2.
    FOwnReferences = std::make_unique<TConnectiveList>(AComparator->GetDocument1(), 50, 10);
    FOwnTargets = std::make_unique<TConnectiveList>(AComparator->GetDocument2(), 50, 10);
    for (int32_t i = 0; i < References.GetCount(); ++i)
        FOwnReferences->Append(References.GetItem(i));
    for (int32_t i = 0; i < Targets.GetCount(); ++i)
        FOwnTargets->Append(Targets.GetItem(i));
    FReferenceObjects = FOwnReferences.get();
    FTargetObjects = FOwnTargets.get();
}

TListPair_HierarchicalObjects::~TListPair_HierarchicalObjects() {
    // The pairs' nested list pairs refer to the trees' children: free them first.
    ClearResults();
}

// This is the Run that nested list pairs use. They leave reporting to the topmost ReportTree,
// which knows the parent difference; reporting here as well would bring their differences out a
// second time at the top.
bool TListPair_HierarchicalObjects::Run() {
    return RunTree(false);
}

bool TListPair_HierarchicalObjects::RunTree(bool Report) {
    BeginCompare();
    try {
        // Reporting starts when the whole tree is matched, nested levels included, since
        // ReportTree descends through the nested list pairs MatchTree stores.
        MatchTree();
        if (Report) ReportTree(nullptr);
    } catch (...) {
        // An editor that raises mid-run leaves no marks set and no log open.
        EndCompare();
        // The error goes on to the caller after the clean-up, so a return of true means that all
        // steps went through.
        throw;
    }
    EndCompare();
    return true;
}

void TListPair_HierarchicalObjects::FindPerfectMatches() {
    MatchHashedObjectsPerfectly(*FReferenceObjects, *FTargetObjects,
                                [this](TConnective* Reference, TConnective* Target) {
                                    // The 100 tells MatchTree that the pair is identical, so its
                                    // children are not matched. The sink's argument order follows
                                    // the lists passed above: reference first, target second.
                                    FPairs.push_back(CreatePair(Reference, Target, this, 100.0));
                                });
}

bool TListPair_HierarchicalObjects::IsPerfectMatch(TConnective* Target, TConnective* Reference) {
    // The class checks matter because CompareHashedObjects also returns 0 for nil or an object
    // that is not hashed; without them such a pair would pass as identical.
    return HashedOf(Target) && HashedOf(Reference) && CompareHashedObjects(Target, Reference) == 0;
}

std::unique_ptr<TMatchedPair> TListPair_HierarchicalObjects::CreatePair(TConnective* Reference, TConnective* Target,
                                                                        TListPair* AOwner, double Percentage) {
    // MatchTree and ReportTree look for this pair class by dynamic_cast. A pair of another class
    // would get no nested list pair and no differences below it. The constructor takes the target
    // last.
    return std::make_unique<THierarchicalMatchedPair>(Reference, AOwner, Percentage, Target);
}

std::unique_ptr<TListPair_HierarchicalObjects>
TListPair_HierarchicalObjects::CreateChildListPair(TListPairComparator*, const TConnectiveList&,
                                                   const TConnectiveList&) {
    // With nil here MatchTree leaves the children of a pair unmatched; a derived class turns on
    // the descent by returning a list pair.
    return nullptr;
}

TDifference_HierarchicalObject* TListPair_HierarchicalObjects::CreatePairDifference(TDifference_HierarchicalObject*,
                                                                                    TMatchedPair&) {
    return nullptr;
}

int32_t TListPair_HierarchicalObjects::CandidateKey(TConnective* Object) {
    THashedObject* hashed = HashedOf(Object);
    // The kind of the editor object is the key, and -1 stands for an object that is not hashed.
    return hashed ? hashed->EditorObjectId : -1;
}

void TListPair_HierarchicalObjects::MatchTree() {
    // The order of the steps counts. Earlier results go first, perfect matches take their objects
    // before partial ones can, and the unmatched objects are collected when both kinds of matching
    // are done.
    ClearResults();
    FindPerfectMatches();
    // This has to come before the partial matches: PCB objects without filled entries have an
    // entry count of 0, so ParametersScore would give every such pair a full 1.
    PrepareForPartialMatch();
    FindPartialMatches();
    CollectUnmatchedTargets();
    CollectUnmatchedReferences();
    // A nested pair of this class writes a log of the same name: this one is complete now
    // and is closed first, so that the two never write into one file at once.
    FLog.Close();
    for (const auto& pair : FPairs) {
        auto* hierarchical = dynamic_cast<THierarchicalMatchedPair*>(pair.get());
        // Identical pairs need no look at their children, and a nested list pair that is already
        // there is kept.
        if (!hierarchical || hierarchical->Percentage >= 100 || hierarchical->ChildListPair) continue;
        THashedObject* reference = HashedOf(pair->ReferenceObject);
        THashedObject* target = HashedOf(pair->TargetObject);
        // Two leaves have nothing to match (and a run would only empty the log of its class).
        if (!reference || !target || reference->ChildCount() + target->ChildCount() == 0) continue;
        // These two lists live for one turn of the loop. That is enough, because the nested list
        // pair copies the items and the items belong to the trees.
        const std::unique_ptr<TConnectiveList> references = ChildrenOf(*reference, ReferenceDocument());
        const std::unique_ptr<TConnectiveList> targets = ChildrenOf(*target, TargetDocument());
        std::unique_ptr<TListPair_HierarchicalObjects> children =
            CreateChildListPair(Comparator(), *references, *targets);
        if (!children) continue;
        // Runs the same steps one level down and, through its own MatchTree, on to the levels
        // below. The recursion ends at pairs that are identical or have no children on either
        // side.
        children->Run();
        hierarchical->ChildListPair = std::move(children);
    }
}

// Goes through the pairs first and the one-sided objects last. Each level reads its own results
// and calls itself on the nested list pair, with the difference just made as the new parent.
void TListPair_HierarchicalObjects::ReportTree(TDifference_HierarchicalObject* Parent) {
    for (const auto& pair : FPairs) {
        // Equality is decided here by the hashed object order and not by the percentage stored in
        // the pair.
        if (IsPerfectMatch(pair->TargetObject, pair->ReferenceObject)) continue;
        TDifference_HierarchicalObject* difference = CreatePairDifference(Parent, *pair);
        auto* hierarchical = dynamic_cast<THierarchicalMatchedPair*>(pair.get());
        // Without a difference to hang them on, the children's differences are not reported. A
        // pair without a nested list pair is still reported, just with nothing below it.
        if (!difference || !hierarchical || !hierarchical->ChildListPair) continue;
        if (auto* children = dynamic_cast<TListPair_HierarchicalObjects*>(hierarchical->ChildListPair.get()))
            children->ReportTree(difference);
    }
    TDifferenceManager* manager = DifferenceManager();
    // Exactly one of the two objects is given: Object1 for one found only in the reference,
    // Object2 for one found only in the target. With neither a parent nor a manager nothing is
    // reported.
    const auto reportExtra = [&](TConnective* Object1, TConnective* Object2) {
        TConnective* object = Object1 ? Object1 : Object2;
        if (Parent)
            TDifferenceManager::AddExtraObjectChild(*Parent, object->OwnerDocument, ReferenceDocument(),
                                                    TargetDocument(), Object1, Object2);
        else if (manager)
            manager->AddExtraObjectDifference(object->OwnerDocument, ReferenceDocument(), TargetDocument(), Object1,
                                              Object2);
    };
    for (int32_t i = 0; i < FUnmatchedReferences.GetCount(); ++i)
        reportExtra(static_cast<TConnective*>(FUnmatchedReferences.GetItem(i)), nullptr);
    for (int32_t i = 0; i < FUnmatchedTargets.GetCount(); ++i)
        reportExtra(nullptr, static_cast<TConnective*>(FUnmatchedTargets.GetItem(i)));
}

template <class Reader>
TListPair_HierarchicalObjects::TLibraryRead TListPair_HierarchicalObjects::ReadLibraries(TListPairComparator* AComparator,
                                                                                         TPhysicalObjectStore& Store) {
    TSourceDocument* reference = AComparator->GetDocument1();
    TSourceDocument* target = AComparator->GetDocument2();
    // Both lists are made even when a document is nil; that side then stays empty, and the
    // constructors can dereference both without a check. The initialisers follow the order of the
    // struct's fields, references first.
    TLibraryRead read{std::make_unique<TConnectiveList>(reference), std::make_unique<TConnectiveList>(target)};
    if (target) Reader(target).Read(*read.Targets, Store);
    if (reference) Reader(reference).Read(*read.References, Store);
    return read;
}

// ---------------------------------------------------------------- PCB

void TListPair_HierarchicalPCBObjects::PrepareForPartialMatch() {
    // Marked objects already have their partner and are not scored again, so their parameter text
    // is not parsed.
    for (const TConnectiveList* list : {FReferenceObjects, FTargetObjects})
        for (int32_t i = 0; i < list->GetCount(); ++i)
            if (THashedPCBObject* object = HashedPCBOf(list->GetItem(i)); object && !IsMarked(object))
                object->FillParameters();
}

std::unique_ptr<TListPair_HierarchicalObjects>
TListPair_HierarchicalPCBObjects::CreateChildListPair(TListPairComparator* AComparator,
                                                      const TConnectiveList& References,
                                                      const TConnectiveList& Targets) {
    // The nested pair is of this class and not of the library class, whose Run would also report.
    return std::make_unique<TListPair_HierarchicalPCBObjects>(AComparator, References, Targets);
}

TDifference_HierarchicalObject* TListPair_HierarchicalPCBObjects::CreatePairDifference(TDifference_HierarchicalObject* Parent,
                                                                                       TMatchedPair& Pair) {
    // A nested change goes below its parent; a changed footprint at the top goes to the manager.
    // Without a manager the result is nil, and ReportTree then skips the pair's children.
    if (Parent)
        return TDifferenceManager::AddHierarchicalPcbChild(*Parent, Pair.ReferenceObject, Pair.TargetObject,
                                                           ReferenceDocument(), TargetDocument());
    TDifferenceManager* manager = DifferenceManager();
    return manager ? manager->AddHierarchicalPcbDifference(Pair.ReferenceObject, Pair.TargetObject,
                                                           ReferenceDocument(), TargetDocument())
                   : nullptr;
}

// With equal identifier and layer, three equal sides, parameters at 0.8 and children at 0.75 the
// score is 0.2 * (1 + 0.75 + 1 + 0.8 + 0.75) = 0.86. Two primitives without children get the full
// fifth for them.
double TListPair_HierarchicalPCBObjects::MatchScore(TConnective* Target, TConnective* Reference) {
    THashedPCBObject* t = HashedPCBOf(Target);
    THashedPCBObject* r = HashedPCBOf(Reference);
    if (!t || !r) return 0;
    // Both primitives are asked of the server again for each score, because the editor may have
    // freed one since the library was read. The rectangles and parameters come from the hashed
    // objects instead.
    const InterfacePtr<IPCB_Primitive> a = t->GetPcbPrimitive(), b = r->GetPcbPrimitive();
    if (!a || !b || a->GetState_ObjectID() != b->GetState_ObjectID()) return 0;
    const double identifier = a->GetState_Identifier() == b->GetState_Identifier() ? 1 : 0;
    const double layer = a->GetState_Layer() == b->GetState_Layer() ? 1 : 0;
    return 0.2 * (identifier + SidesScore(t->Bounds, r->Bounds) + layer + ParametersScore(*t, *r) +
                  ChildrenMatchScore(*t, *r));
}

// ---------------------------------------------------------------- schematic

std::unique_ptr<TListPair_HierarchicalObjects>
TListPair_HierarchicalSCHObjects::CreateChildListPair(TListPairComparator* AComparator,
                                                      const TConnectiveList& References,
                                                      const TConnectiveList& Targets) {
    return std::make_unique<TListPair_HierarchicalSCHObjects>(AComparator, References, Targets);
}

TDifference_HierarchicalObject* TListPair_HierarchicalSCHObjects::CreatePairDifference(TDifference_HierarchicalObject* Parent,
                                                                                       TMatchedPair& Pair) {
    if (Parent)
        return TDifferenceManager::AddHierarchicalSchematicChild(*Parent, Pair.ReferenceObject, Pair.TargetObject,
                                                                 ReferenceDocument(), TargetDocument());
    TDifferenceManager* manager = DifferenceManager();
    return manager ? manager->AddHierarchicalSchematicDifference(Pair.ReferenceObject, Pair.TargetObject,
                                                                 ReferenceDocument(), TargetDocument())
                   : nullptr;
}

// Objects that are not polygons get 0 for the vertices, so 0.8 is the most they can reach. With
// equal identifiers, an equal X only, 7 property differences and no children, two of them score
// 0.2 * (1 + 0.5 + 0 + 0.93 + 1) = 0.686.
double TListPair_HierarchicalSCHObjects::MatchScore(TConnective* Target, TConnective* Reference) {
    THashedSCHObject* t = HashedSCHOf(Target);
    THashedSCHObject* r = HashedSCHOf(Reference);
    if (!t || !r) return 0;
    const InterfacePtr<ISch_BasicContainer> a = t->SchObject(), b = r->SchObject();
    // The kinds are compared first, so that no other part of the score can make a pair of two
    // different kinds.
    if (!a || !b || a->GetState_ObjectId() != b->GetState_ObjectId()) return 0;
    const double identifier = a->GetState_IdentifierString() == b->GetState_IdentifierString() ? 1 : 0;
    return 0.2 * (identifier + LocationScore(*a, *b) + VerticesScore(*a, *b) + PropertiesScore(*a, *b) +
                  ChildrenMatchScore(*t, *r));
}

// ---------------------------------------------------------------- libraries

TListPair_PCBLibObjects::TListPair_PCBLibObjects(TListPairComparator* AComparator, TPhysicalObjectStore& Store)
    : TListPair_PCBLibObjects(AComparator, ReadLibraries<TReaderPhysicalPCBLIB>(AComparator, Store)) {}

// Takes both lists from a single read. Read lives until the construction is over, long enough for
// the base to copy the items; the trees themselves must stay in the store as long as this list
// pair.
TListPair_PCBLibObjects::TListPair_PCBLibObjects(TListPairComparator* AComparator, TLibraryRead Read)
    : TListPair_HierarchicalPCBObjects(AComparator, *Read.References, *Read.Targets) {}

bool TListPair_PCBLibObjects::Run() {
    return RunTree(true);
}

TListPair_SchLibObjects::TListPair_SchLibObjects(TListPairComparator* AComparator, TPhysicalObjectStore& Store)
    : TListPair_SchLibObjects(AComparator, ReadLibraries<TReaderPhysicalSchLib>(AComparator, Store)) {}

// Both lists must be present, as ReadLibraries makes them, because they are dereferenced here
// unchecked.
TListPair_SchLibObjects::TListPair_SchLibObjects(TListPairComparator* AComparator, TLibraryRead Read)
    : TListPair_HierarchicalSCHObjects(AComparator, *Read.References, *Read.Targets) {}

// The top of a schematic comparison: with true, the differences are reported after matching and
// before EndCompare.
bool TListPair_SchLibObjects::Run() {
    return RunTree(true);
}

} // namespace atlasdesk
