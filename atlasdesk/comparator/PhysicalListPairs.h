// List pairs of primitives as drawn: the objects that the sheet and board readers fetch
// from the editors have no ids and no members, so they are matched by equal hashes, scored
// by which of their stored properties agree, and, on sheets, a block that moved as a whole
// is found by trying the displacement most components and sheet symbols show.
//
// The lists and the pairs refer to objects the caller's store owns (the differences point
// to them, so the store outlives the differences).
#pragma once

#include <memory>
#include <vector>

#include "atlasdesk/comparator/ListPairs.h"
#include "atlasdesk/comparator/PhysicalReaders.h"
#include "atlasdesk/projects/SequenceDiff.h"

namespace atlasdesk {

class TExternalObject;

// The hash a physical object is compared by: an external object's, a hashed tree's total;
// 0 for anything else.
int32_t PhysicalHashOf(TConnective* Object);

// What the two kinds of document share: perfect matches are the unchanged runs of the two
// hash sequences, found by the sequence difference; a pair reports only its object.
class TListPair_PhysicalObjects : public TListPair {
public:
    using TListPair::TListPair;
    ~TListPair_PhysicalObjects() override;
    QString ClassName() const override { return QStringLiteral("TListPair_PhysicalObjects"); }

    void BeginCompare() override;
    void EndCompare() override;
    // Pairs the unchanged runs; when the difference run does not finish, nothing is paired
    // here and the partial pass has every object.
    void FindPerfectMatches() override;
    bool IsPerfectMatch(TConnective* Target, TConnective* Reference) override;
    void ReportPairDifferences() override;
    // Primitives are not matched by hand.
    bool MatchManually() override { return true; }

    // The engine of the run in progress; nil outside BeginCompare .. EndCompare.
    TDiff* DiffEngine() const { return FDiff.get(); }

    // The pairs the generic partial pass makes, in its order, but each target is scored
    // once against the open references of its kind, and each name is read once: many
    // moved primitives score alike, and the generic pass would score them all again each
    // time a reference that several targets want is taken.
    void FindPartialMatches() override;

    // Where the partial pass asks for an open target's best open reference.
    class TPartnerSearch {
    public:
        virtual ~TPartnerSearch() = default;
        // The best reference not yet taken for the target in Slot: its highest score, of
        // those the last reference whose name equals the target's (Equal), else the first;
        // false when none reaches the threshold.
        virtual bool Best(size_t Slot, const std::vector<bool>& Taken, double& Score, int32_t& Reference,
                          bool& Equal) = 0;
    };

protected:
    // The kind an object scores within: only objects of equal keys can score above 0.
    virtual int32_t CandidateKey(TConnective* Object) = 0;
    // The search over the open targets and references (places in the lists, in list
    // order); slots are places in Targets. Here each target is scored against every open
    // reference of its candidate key.
    virtual std::unique_ptr<TPartnerSearch> MakePartnerSearch(const std::vector<int32_t>& Targets,
                                                              const std::vector<int32_t>& References,
                                                              double Threshold);
    // Puts the objects into List in the order of Compare (equal ones in reading order), so
    // that a large read is sorted once rather than inserted one by one.
    static void FillSorted(TConnectiveList& List, TConnectiveList& Read, const TModelCompare& Compare);

    std::unique_ptr<TDiff> FDiff;
    // The two lists the pair compares, its own.
    std::unique_ptr<TConnectiveList> FOwnReferences, FOwnTargets;
};

class TListPair_PCBObjects : public TListPair_PhysicalObjects {
public:
    // Reads the comparator's Document1 (reference) and Document2 (target) with the board
    // reader into Store.
    TListPair_PCBObjects(TListPairComparator* AComparator, TPhysicalObjectStore& Store);
    ~TListPair_PCBObjects() override;
    QString ClassName() const override { return QStringLiteral("TListPair_PCBObjects"); }

    // 0 for primitives of different kinds; else 50 for the same layer, 100 for the same
    // identifier and 200 for the same rectangle.
    double MatchScore(TConnective* Target, TConnective* Reference) override;
    void ReportObjectDifferences(TMatchedPair& Pair) override;

protected:
    int32_t CandidateKey(TConnective* Object) override;
    // The score is one of eight sets of agreeing fields, so a target's best partners are
    // looked up by its fields rather than scored one by one.
    std::unique_ptr<TPartnerSearch> MakePartnerSearch(const std::vector<int32_t>& Targets,
                                                      const std::vector<int32_t>& References,
                                                      double Threshold) override;
};

// The order of two sheet objects: editor kind, rectangle left, top, right, bottom,
// identifier and descriptor (natural order), hash; 0 when either is no external object.
int CompareSchematicObjects(TAbstractObject* A, TAbstractObject* B);

// One displacement of the moved-block search and how many component or sheet-symbol
// pairs show it.
struct TDeltaXYCount {
    int32_t DX = 0;
    int32_t DY = 0;
    int32_t Count = 1;
};

class TListPair_SchematicObjects : public TListPair_PhysicalObjects {
public:
    // Reads the comparator's two sheets with the sheet reader into Store.
    TListPair_SchematicObjects(TListPairComparator* AComparator, TPhysicalObjectStore& Store);
    ~TListPair_SchematicObjects() override;
    QString ClassName() const override { return QStringLiteral("TListPair_SchematicObjects"); }

    // False when the user declined to go on with many differences.
    bool Run() override;
    void FindPerfectMatches() override;
    double MatchScore(TConnective* Target, TConnective* Reference) override;
    void ReportObjectDifferences(TMatchedPair& Pair) override;

    // The displacements of the unmarked components and sheet symbols with the same
    // identifier on both sides, most frequent first; of equal counts only the smallest DX,
    // then DY.
    std::vector<TDeltaXYCount> Displacements();
    // Tries the displacements until 40 or fewer references are left unmatched; the number
    // of rounds run.
    int32_t FindMovedBlocks();
    // The references not perfectly matched.
    int32_t UnmatchedCount();

    static constexpr int32_t cMovedBlockThreshold = 40;

protected:
    // A block scores only against blocks, any other object against objects of its kind.
    int32_t CandidateKey(TConnective* Object) override;

private:
    // Moves every open reference by the displacement, reads it so, and moves it back.
    void ReadDisplaced(int32_t DX, int32_t DY);

    TPhysicalObjectStore& FStore;
    bool FAggregate = false;
};

} // namespace atlasdesk
