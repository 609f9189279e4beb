// The net list pair: nets of two documents matched by the match keys the component list
// pair gave their pins, so that a net is recognised on both sides whatever its name and
// its pins' designators. For a comparison with a PCB, each schematic pin is compared by the
// first pad its footprint model maps it to.
//
// A document can hold many nets: the passes look up the only reference nets that share a
// pin key with a target net instead of scanning all of them, with the same result.
#pragma once

#include <unordered_map>
#include <vector>

#include "atlasdesk/comparator/ListPairs.h"

namespace atlasdesk {

class TNet;

class TListPair_Nets : public TListPair {
public:
    TListPair_Nets(TListPairComparator* AComparator, TConnectiveList* AReferenceNets,
                   TConnectiveList* ATargetNets);
    // Gives the reference pins their own designators back.
    ~TListPair_Nets() override;

    QString ClassName() const override { return QStringLiteral("TListPair_Nets"); }
    // The base, then both documents' net name indexes and the pin indexes by match key.
    void BeginCompare() override;
    void EndCompare() override;
    void MarkMatchingMembers(TConnective* A, TConnective* B) override;
    int32_t CountMatchingMembers(TConnective* A, TConnective* B) override;
    bool IsPerfectMatch(TConnective* Target, TConnective* Reference) override;
    bool MembersMatch(TConnective* A, TConnective* B) override;
    QString MatchName(TConnective* Object) override;
    // By full net name through the documents' net indexes, over the unmatched nets.
    void MatchByName() override;
    void ReportObjectDifferences(TMatchedPair& Pair) override;

    // The pin of Net with the key (ignoring case); nil without one or before BeginCompare.
    TConnective* FindPinByMatchKey(TConnective* Net, const QString& Key) const;

protected:
    std::vector<TConnective*> MembersOf(TConnective* Object) override;
    bool ReferenceCandidates(TConnective* Target, std::vector<int32_t>& Indexes) override;

private:
    struct TKeyedPin {
        TConnective* Net;
        TConnective* Pin;
    };
    void BuildPinIndex(const TConnectiveList& Nets, bool Reference);
    void FreePinIndex();
    const std::vector<TConnective*>& PinsOf(TConnective* Net);
    // Marks each unmarked pin of A with its partner in B; false when one has none.
    bool MarkPartners(TConnective* A, TConnective* B);

    // Upper-case key -> the pins with it, of either side.
    std::unordered_map<QString, std::vector<TKeyedPin>> FPinsByKey;
    std::unordered_map<const TConnective*, std::vector<TConnective*>> FPins;
    std::unordered_map<const TConnective*, int32_t> FReferenceIndex;
    std::vector<int32_t> FPinlessReferences;
    // Schematic pins compared by a pad designator.
    std::vector<int64_t> FRenamedPins;
    bool FIndexed = false;
};

} // namespace atlasdesk
