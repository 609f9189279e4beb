// The components of a project's compiled design (the source) matched with those of one PCB
// document (the target): the unmatched of either side and the matched pairs. The lists do
// not own the components; their documents do. A project keeps one at a time.
#pragma once

#include <utility>
#include <vector>

#include "atlasdesk/model/ModelObjects.h"

namespace atlasdesk {

class TFullComponent;

class TComponentMappings : public TConnective {
    ATLASDESK_MODEL_CLASS(TComponentMappings, TConnective)
public:
    TComponentMappings();
    // Matches the components of the two documents by unique id only (the comparator's
    // component list pair, without a comparator) and keeps the result; the list pair goes
    // at once, so that nothing is left marked on the documents' components.
    TComponentMappings(TSourceDocument* Reference, TSourceDocument* Target);
    ~TComponentMappings() override;
    std::vector<TFullComponent*> UnmatchedSource;
    std::vector<TFullComponent*> UnmatchedTarget;
    std::vector<std::pair<TFullComponent*, TFullComponent*>> Matched;
};

} // namespace atlasdesk
