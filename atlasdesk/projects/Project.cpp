#include "atlasdesk/projects/Project.h"

namespace atlasdesk {

TProject::TProject(int32_t AObjectId)
    : TConnective(nullptr) {
    ObjectId = AObjectId;
}

} // namespace atlasdesk
