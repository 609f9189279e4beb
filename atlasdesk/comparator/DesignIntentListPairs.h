// The list pairs of a design's other objects: component classes, net classes, differential
// pairs, channel classes, rooms and rules. Each supplies its own member test, score or name
// and its property differences; the passes are the base's.
#pragma once

#include <memory>

#include "atlasdesk/comparator/ListPairs.h"

namespace atlasdesk {

// Members are components, matched by unique-id path, else by designator.
class TListPair_ComponentClasses : public TListPair {
public:
    TListPair_ComponentClasses(TListPairComparator* AComparator, TConnectiveList* AReference,
                               TConnectiveList* ATarget);
    QString ClassName() const override { return QStringLiteral("TListPair_ComponentClasses"); }
    // Mechanical and graphical members are marked too: they never become extra members.
    void MarkMatchingMembers(TConnective* A, TConnective* B) override;
    bool MembersMatch(TConnective* A, TConnective* B) override;
    QString MatchName(TConnective* Object) override;
    void ReportObjectDifferences(TMatchedPair& Pair) override;
};

// Members are nets, matched by full name.
class TListPair_NetClasses : public TListPair {
public:
    TListPair_NetClasses(TListPairComparator* AComparator, TConnectiveList* AReference,
                         TConnectiveList* ATarget);
    QString ClassName() const override { return QStringLiteral("TListPair_NetClasses"); }
    bool MembersMatch(TConnective* A, TConnective* B) override;
    QString MatchName(TConnective* Object) override;
    void ReportObjectDifferences(TMatchedPair& Pair) override;
};

// Members are nets; the positive and negative nets are compared only for pairs of two.
class TListPair_DifferentialPairs : public TListPair {
public:
    TListPair_DifferentialPairs(TListPairComparator* AComparator, TConnectiveList* AReference,
                                TConnectiveList* ATarget);
    QString ClassName() const override { return QStringLiteral("TListPair_DifferentialPairs"); }
    bool MembersMatch(TConnective* A, TConnective* B) override;
    QString MatchName(TConnective* Object) override;
    void ReportObjectDifferences(TMatchedPair& Pair) override;
};

// Matched by name only; members are documents, not compared.
class TListPair_ChannelClasses : public TListPair {
public:
    using TListPair::TListPair;
    QString ClassName() const override { return QStringLiteral("TListPair_ChannelClasses"); }
    bool MembersMatch(TConnective* A, TConnective* B) override;
    double MatchScore(TConnective* Target, TConnective* Reference) override;
    void ReportPairDifferences() override;
    void ReportObjectDifferences(TMatchedPair& Pair) override;
};

// Scored by name (0.9), scope expression (0.9) and layer (0.1).
class TListPair_Rooms : public TListPair {
public:
    using TListPair::TListPair;
    QString ClassName() const override { return QStringLiteral("TListPair_Rooms"); }
    double MatchScore(TConnective* Target, TConnective* Reference) override;
    void ReportObjectDifferences(TMatchedPair& Pair) override;
};

// Perfect when kind, unique id, description, attributes and both scopes agree; else 0.8
// for an equal unique id. A matched rule that the PCB editor holds is marked as defined by
// the schematic.
class TListPair_Rules : public TListPair {
public:
    TListPair_Rules(TListPairComparator* AComparator, TConnectiveList* AReference, TConnectiveList* ATarget);
    ~TListPair_Rules() override;
    QString ClassName() const override { return QStringLiteral("TListPair_Rules"); }
    void FindPerfectMatches() override;
    void FindPartialMatches() override;
    bool IsPerfectMatch(TConnective* Target, TConnective* Reference) override;
    double MatchScore(TConnective* Target, TConnective* Reference) override;
    void ReportObjectDifferences(TMatchedPair& Pair) override;

private:
    void DefineByLogicalDocument(TMatchedPair& Pair);
    std::unique_ptr<TConnectiveList> FOwnTargets;
    std::unique_ptr<TConnectiveList> FOwnReferences;
};

} // namespace atlasdesk
