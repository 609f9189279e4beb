/*
 * Splits the components of two documents into matched pairs and the leftovers of each side. The
 * work is done in the constructor by a temporary component list pair that matches by unique id
 * only and asks the user nothing; its results are copied out as plain pointers before it ends.
 */
#include "atlasdesk/projects/ComponentMappings.h"

#include "atlasdesk/comparator/ComponentListPair.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/Parts.h"

namespace atlasdesk {

TComponentMappings::TComponentMappings()
    : TConnective(nullptr) {}

TComponentMappings::TComponentMappings(TSourceDocument* Reference, TSourceDocument* Target)
    : TConnective(nullptr) {
    // With either document absent, the matched and unmatched lists stay empty.
    if (!Reference || !Target) return;
    TListPair_Components pair(nullptr, &Reference->Components, &Target->Components);
    // The pair's own run builds and frees both documents' component indexes.
    pair.MatchByUniqueIdOnly();
    const auto component = [](TAbstractObject* Object) { return static_cast<TFullComponent*>(Object); };
    for (int32_t i = 0; i < pair.UnmatchedReferenceObjects().GetCount(); ++i)
        UnmatchedSource.push_back(component(pair.UnmatchedReferenceObjects().GetItem(i)));
    for (int32_t i = 0; i < pair.UnmatchedTargetObjects().GetCount(); ++i)
        UnmatchedTarget.push_back(component(pair.UnmatchedTargetObjects().GetItem(i)));
    // The reference component comes first in each pair, the target second.
    for (const auto& matched : pair.Pairs())
        Matched.emplace_back(component(matched->ReferenceObject), component(matched->TargetObject));
}

TComponentMappings::~TComponentMappings() {
    DetachAdapter();
}

} // namespace atlasdesk
