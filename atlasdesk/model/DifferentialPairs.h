// Differential pairs: a class of two nets, the positive one first once resolved, which
// reports a missing positive or negative net.
#pragma once

#include <utility>
#include <vector>

#include "atlasdesk/model/Nets.h"
#include "platform/Set.h"
#include "platform/StringList.h"

namespace atlasdesk {

class TParameter;

// A named class of design objects: the names of its members, and the member objects it
// was given (not owned). A member may be named without an object.
class TLogicalClass : public TConnective {
    ATLASDESK_MODEL_CLASS(TLogicalClass, TConnective)
public:
    explicit TLogicalClass(TSourceDocument* AOwnerDocument)
        : TConnective(AOwnerDocument) {}
    ~TLogicalClass() override { DetachAdapter(); }
    QString Name;
    std::vector<TConnective*> Members;
    QStringList MemberNames;
    void AddMember(const QString& MemberName, TConnective* Member) {
        MemberNames << MemberName;
        if (Member) Members.push_back(Member);
    }
    void Clear() {
        Name.clear();
        Members.clear();
        MemberNames.clear();
    }
    // The member objects; names without an object do not count.
    int32_t GetMemberCount() override { return int32_t(Members.size()); }
    TConnective* GetMember(int32_t Index) override {
        return Index >= 0 && size_t(Index) < Members.size() ? Members[size_t(Index)] : nullptr;
    }
    QString GetLongDescriptor() override { return Name; }
};

enum TDiffPairPolarity : uint8_t { eDiffPairUnknown, eDiffPairPositive, eDiffPairNegative };

class TDifferentialPair : public TLogicalClass {
    ATLASDESK_MODEL_CLASS(TDifferentialPair, TLogicalClass)
public:
    explicit TDifferentialPair(TSourceDocument* AOwnerDocument);
    ~TDifferentialPair() override;

    TSet<int32_t> CheckedKinds;
    TSet<int32_t> FoundKinds;
    TParameter* FirstParameter = nullptr;
    TParameter* SecondParameter = nullptr;
    TNet* FirstNet = nullptr;
    TNet* SecondNet = nullptr;
    int32_t NetCount = 0;
    uint8_t FirstPolarity = eDiffPairUnknown;
    uint8_t SecondPolarity = eDiffPairUnknown;
    uint8_t BuildState = 0;
    QString PositiveLocationText;
    QString NegativeLocationText;

    // Keeps the first two nets handed in; a third is ignored.
    void AddNet(TNet* Net, TParameter* Parameter, uint8_t Polarity);
    // Puts a positive net first and a negative one second, registers the members and
    // takes the location of the declaring parameters.
    void Resolve();
    void SetCheckedKinds(const TSet<int32_t>& Kinds) { CheckedKinds = Kinds; }
    // Registry (optional): member nets by name with the pair as object.
    void CollectViolations(TStringList* Registry);
    int32_t ReportViolations();
    TNet* GetPositiveNet() const;
    TNet* GetNegativeNet() const;
    QString GetFirstNetName() const { return FirstNet ? FirstNet->GetFullNetName() : QString(); }
    QString GetSecondNetName() const { return SecondNet ? SecondNet->GetFullNetName() : QString(); }
};

} // namespace atlasdesk

namespace atlasdesk {

class TSourceDocument;

// The device checks of a document's differential pairs: for every pin of a pair's nets on
// a component the JTAG library's device manager knows, whether the device pin is a
// differential one, of the net's polarity, with its partner on the pair's other net
// (kinds 74, 73, 72). Without the device manager nothing is checked.
void CheckDifferentialPairConnections(TSourceDocument* Document);

} // namespace atlasdesk
