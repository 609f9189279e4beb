// A project as the model base reads it: its parameters (formula lookups end here), its
// object kind and the version-control project the interfaces read and replace.
#pragma once

#include "atlasdesk/model/ModelObjects.h"

namespace atlasdesk {

class TProject : public TConnective {
    ATLASDESK_MODEL_CLASS(TProject, TConnective)
public:
    explicit TProject(int32_t AObjectId = eIdProjectBoardLevel);

    const InterfacePtr<IInterface>& VCSProject() const { return FVCSProject; }
    void SetVCSProject(const InterfacePtr<IInterface>& Value) { FVCSProject = Value; }

private:
    InterfacePtr<IInterface> FVCSProject;
};

} // namespace atlasdesk
