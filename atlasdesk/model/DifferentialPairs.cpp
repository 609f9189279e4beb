/*
 * Collects up to two nets with their polarities, orders them by sign and flags a missing side.
 * Calls build on each other: AddNet fills the slots, Resolve orders them, CollectViolations turns
 * an empty slot into a found kind, and ReportViolations submits what was found. BuildState records
 * how far a pair has come.
 */
#include "atlasdesk/model/DifferentialPairs.h"

#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/ViolationKinds.h"

namespace atlasdesk {

TDifferentialPair::TDifferentialPair(TSourceDocument* AOwnerDocument)
    : TLogicalClass(AOwnerDocument) {
    ObjectId = eIdDifferentialPair;
}

TDifferentialPair::~TDifferentialPair() {
    // The pair doesn't own its nets and parameters, so the pointers are dropped without deleting
    // anything.
    FirstParameter = SecondParameter = nullptr;
    FirstNet = SecondNet = nullptr;
    DetachAdapter();
}

// The slot is chosen by NetCount, not by a null test, so a null Net still uses one up.
void TDifferentialPair::AddNet(TNet* Net, TParameter* Parameter, uint8_t Polarity) {
    if (NetCount == 0) {
        FirstNet = Net;
        FirstParameter = Parameter;
        FirstPolarity = Polarity;
    } else if (NetCount == 1) {
        SecondNet = Net;
        SecondParameter = Parameter;
        SecondPolarity = Polarity;
    } else {
        return;
    }
    ++NetCount;
}

void TDifferentialPair::Resolve() {
    BuildState = 1;
    const auto swapMembers = [this] {
        std::swap(FirstNet, SecondNet);
        std::swap(FirstParameter, SecondParameter);
        std::swap(FirstPolarity, SecondPolarity);
    };
    if (FirstNet && SecondNet) {
        // Either known sign is enough to fix the order: unknown/positive and negative/unknown both
        // swap, while two equal polarities stay as added.
        if ((FirstPolarity != eDiffPairPositive && SecondPolarity == eDiffPairPositive) ||
            (FirstPolarity == eDiffPairNegative && SecondPolarity != eDiffPairNegative))
            swapMembers();
    } else if (SecondNet && SecondPolarity == eDiffPairPositive) {
        swapMembers();
    } else if (FirstNet && FirstPolarity == eDiffPairNegative) {
        // A lone negative net moves to the second slot, leaving the first empty to stand for the
        // missing positive.
        swapMembers();
    }
    if (FirstNet && SecondNet) {
        AddMember(GetFirstNetName(), FirstNet);
        AddMember(GetSecondNetName(), SecondNet);
        // Reached only with both nets; a lone net leaves the state at 1.
        BuildState = 2;
    } else if (TNet* only = FirstNet ? FirstNet : SecondNet) {
        AddMember(only->GetFullNetName(), only);
    }
    if (!FirstParameter && !SecondParameter) {
        PositiveLocationText = NegativeLocationText = GetLocationString();
        return;
    }
    TParameter* declaring = FirstParameter ? FirstParameter : SecondParameter;
    TConnective* source = declaring;
    // A parameter without a location of its own borrows that of its original owner, if it has one.
    if (!declaring->HasLocation() && declaring->OriginalOwner) source = declaring->OriginalOwner;
    LocationX = source->LocationX;
    LocationY = source->LocationY;
    (FirstParameter ? PositiveLocationText : NegativeLocationText) = source->GetLocationString();
}

void TDifferentialPair::CollectViolations(TStringList* Registry) {
    if (Registry)
        for (TNet* net : {FirstNet, SecondNet})
            if (net) Registry->AddObject(net->GetFullNetName(), this);
    // Tests slots, not polarities, so Resolve must run first: a lone negative net still in the
    // first slot would count as a missing negative.
    if (CheckedKinds.Contains(eError_DifferentialPairMissingPositiveNet) && !FirstNet)
        FoundKinds.Include(eError_DifferentialPairMissingPositiveNet);
    if (CheckedKinds.Contains(eError_DifferentialPairMissingNegativeNet) && !SecondNet)
        FoundKinds.Include(eError_DifferentialPairMissingNegativeNet);
    BuildState = 3;
}

int32_t TDifferentialPair::ReportViolations() {
    // The violation carries the name of the net in the opposite slot, since the missing one has
    // none.
    if (FoundKinds.Contains(eError_DifferentialPairMissingPositiveNet))
        SubmitViolationOfClass(QStringLiteral("TViolation_DifferentialPairMissingPositiveNet"), OwnerDocument,
                               {{this}, {}, {Name, GetSecondNetName()}, {}});
    if (FoundKinds.Contains(eError_DifferentialPairMissingNegativeNet))
        SubmitViolationOfClass(QStringLiteral("TViolation_DifferentialPairMissingNegativeNet"), OwnerDocument,
                               {{this}, {}, {Name, GetFirstNetName()}, {}});
    BuildState = 4;
    return 0;
}

// Goes by polarity, not slot, so a net of unknown polarity is never returned, even from the first
// slot.
TNet* TDifferentialPair::GetPositiveNet() const {
    if (FirstPolarity == eDiffPairPositive) return FirstNet;
    if (SecondPolarity == eDiffPairPositive) return SecondNet;
    return nullptr;
}

TNet* TDifferentialPair::GetNegativeNet() const {
    if (FirstPolarity == eDiffPairNegative) return FirstNet;
    if (SecondPolarity == eDiffPairNegative) return SecondNet;
    return nullptr;
}

} // namespace atlasdesk
