#include "atlasdesk/projects/Project.h"

#include "atlasdesk/model/ErrorLevels.h"
#include "atlasdesk/model/Violations.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

TProject::TProject(int32_t AObjectId)
    : TConnective(nullptr) {
    ObjectId = AObjectId;
    for (int32_t kind = 0; kind < cErrorKindCount; ++kind)
        ErrorLevels[size_t(kind)] = GetViolationTypeDefaultLevel(TErrorKind(kind));
    LoadDefaultConnectionMatrix(ConnectionMatrix);
    FViolationManager = std::make_unique<TViolationManager>(this);
}

TProject::~TProject() {
    // The violations may name the project's documents: they go first.
    FViolationManager.reset();
    DetachAdapter();
}

TErrorLevel TProject::ErrorLevel(int32_t ErrorKind) const {
    if (ErrorKind < 0 || ErrorKind >= cErrorKindCount)
        return GetViolationTypeDefaultLevel(TErrorKind(ErrorKind));
    return ErrorLevels[size_t(ErrorKind)];
}

} // namespace atlasdesk
