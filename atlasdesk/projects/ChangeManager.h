// The workspace's change manager: the two projects an engineering change order compares,
// held by serial id so that a project freed meanwhile is simply gone. The change order
// itself (collecting and running the modifications) is not built yet.
#pragma once

#include "atlasdesk/model/ModelObjects.h"

namespace atlasdesk {

class TProject;

class TChangeManager : public TConnective {
    ATLASDESK_MODEL_CLASS(TChangeManager, TConnective)
public:
    TChangeManager()
        : TConnective(nullptr) {}
    int64_t Project1 = 0;
    int64_t Project2 = 0;
};

} // namespace atlasdesk
