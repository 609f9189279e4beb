// List pairs of library parts: a schematic library's components and a PCB library's
// footprints are trees of hashed objects. The parts of the two libraries are matched, and
// for every pair that is not identical the children of the two parts are matched by a
// nested list pair of the same class, down to the primitives. The differences come out as
// a tree: one hierarchical difference per changed part, holding the differences of its
// changed and extra children.
//
// The trees belong to the caller's store (the differences point to them); a list pair
// refers to them, and each of its hierarchical pairs owns its nested list pair.
#pragma once

#include <functional>
#include <memory>

#include "atlasdesk/comparator/PhysicalListPairs.h"

namespace atlasdesk {

class TDifference_HierarchicalObject;
class THashedObject;

// The perfect matching of two lists of hashed objects: every unmarked object of First is
// paired with an unmarked equal one of Second (hashed object order), both then marked.
// Sink gets each pair (object of First, object of Second).
void MatchHashedObjectsPerfectly(const TConnectiveList& First, const TConnectiveList& Second,
                                 const std::function<void(TConnective*, TConnective*)>& Sink);

// How alike the children of two hashed objects are: 2 x the children matched perfectly /
// (the two child counts added); 1 when neither has children. The children's marks are as
// they were afterwards.
double ChildrenMatchScore(THashedObject& A, THashedObject& B);

class TListPair_HierarchicalObjects : public TListPair_PhysicalObjects {
public:
    // Copies the items of both lists into lists of its own.
    TListPair_HierarchicalObjects(TListPairComparator* AComparator, const TConnectiveList& References,
                                  const TConnectiveList& Targets);
    ~TListPair_HierarchicalObjects() override;
    QString ClassName() const override { return QStringLiteral("TListPair_HierarchicalObjects"); }

    // Matches the tree without reporting it.
    bool Run() override;
    void FindPerfectMatches() override;
    // Equal in the hashed object order.
    bool IsPerfectMatch(TConnective* Target, TConnective* Reference) override;
    // The differences come from ReportTree.
    void ReportObjectDifferences(TMatchedPair&) override {}
    std::unique_ptr<TMatchedPair> CreatePair(TConnective* Reference, TConnective* Target, TListPair* AOwner,
                                             double Percentage) override;

    virtual void PrepareForPartialMatch() {}
    // The list pair that matches the children of a pair; nil in the base.
    virtual std::unique_ptr<TListPair_HierarchicalObjects>
    CreateChildListPair(TListPairComparator* AComparator, const TConnectiveList& References,
                        const TConnectiveList& Targets);
    // The difference of a changed pair, under Parent or at the top when Parent is nil; nil
    // in the base and when the difference level drops it.
    virtual TDifference_HierarchicalObject* CreatePairDifference(TDifference_HierarchicalObject* Parent,
                                                                 TMatchedPair& Pair);

    // Perfect, then partial matches, the unmatched objects, and the children of every
    // changed pair with children matched by a nested list pair (two leaves get none).
    void MatchTree();
    // The changed pairs as hierarchical differences (with their children's differences
    // below), then the objects of one side only as extra objects; under Parent, or at the
    // top when it is nil. A difference the level drops takes its subtree with it.
    void ReportTree(TDifference_HierarchicalObject* Parent);

protected:
    // BeginCompare, MatchTree, with Report also ReportTree (nil), EndCompare; EndCompare
    // also when a step raises. True.
    bool RunTree(bool Report);
    // Only objects of the same editor kind score above 0.
    int32_t CandidateKey(TConnective* Object) override;
    // The two lists a library read gives, for the construction to copy.
    struct TLibraryRead;
    // Reads with the reader of the library kind into Store: the target (Document2) first,
    // then the reference (Document1).
    template <class Reader> static TLibraryRead ReadLibraries(TListPairComparator* AComparator,
                                                             TPhysicalObjectStore& Store);
};

struct TListPair_HierarchicalObjects::TLibraryRead {
    std::unique_ptr<TConnectiveList> References, Targets;
};

class TListPair_HierarchicalPCBObjects : public TListPair_HierarchicalObjects {
public:
    using TListPair_HierarchicalObjects::TListPair_HierarchicalObjects;
    QString ClassName() const override { return QStringLiteral("TListPair_HierarchicalPCBObjects"); }

    // Fills the parameter entries of every open object of both lists.
    void PrepareForPartialMatch() override;
    std::unique_ptr<TListPair_HierarchicalObjects>
    CreateChildListPair(TListPairComparator* AComparator, const TConnectiveList& References,
                        const TConnectiveList& Targets) override;
    TDifference_HierarchicalObject* CreatePairDifference(TDifference_HierarchicalObject* Parent,
                                                         TMatchedPair& Pair) override;
    // 0 unless both primitives are there and of one kind; else a fifth each for the
    // identifier, the rectangle (a quarter per side), the layer, the parameters and the
    // children.
    double MatchScore(TConnective* Target, TConnective* Reference) override;
};

class TListPair_HierarchicalSCHObjects : public TListPair_HierarchicalObjects {
public:
    using TListPair_HierarchicalObjects::TListPair_HierarchicalObjects;
    QString ClassName() const override { return QStringLiteral("TListPair_HierarchicalSCHObjects"); }

    std::unique_ptr<TListPair_HierarchicalObjects>
    CreateChildListPair(TListPairComparator* AComparator, const TConnectiveList& References,
                        const TConnectiveList& Targets) override;
    TDifference_HierarchicalObject* CreatePairDifference(TDifference_HierarchicalObject* Parent,
                                                         TMatchedPair& Pair) override;
    // 0 unless both objects are there and of one kind; else a fifth each for the
    // identifier, the location, the vertices, the properties the editor finds different
    // and the children.
    double MatchScore(TConnective* Target, TConnective* Reference) override;
};

class TListPair_PCBLibObjects : public TListPair_HierarchicalPCBObjects {
public:
    // Reads the comparator's two PCB libraries into Store.
    TListPair_PCBLibObjects(TListPairComparator* AComparator, TPhysicalObjectStore& Store);
    QString ClassName() const override { return QStringLiteral("TListPair_PCBLibObjects"); }
    // Matches and reports the tree.
    bool Run() override;

private:
    TListPair_PCBLibObjects(TListPairComparator* AComparator, TLibraryRead Read);
};

class TListPair_SchLibObjects : public TListPair_HierarchicalSCHObjects {
public:
    // Reads the comparator's two schematic libraries into Store.
    TListPair_SchLibObjects(TListPairComparator* AComparator, TPhysicalObjectStore& Store);
    QString ClassName() const override { return QStringLiteral("TListPair_SchLibObjects"); }
    bool Run() override;

private:
    TListPair_SchLibObjects(TListPairComparator* AComparator, TLibraryRead Read);
};

} // namespace atlasdesk
