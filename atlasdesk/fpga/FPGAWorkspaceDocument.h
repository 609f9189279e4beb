// What the FPGA workspace keeps of a compiled project in its structure: the FPGA and hard
// processor components of a board project, and the core, soft-processor and ASP
// components of an FPGA project. The compile calls both collectors at its end; they write
// only while the structure is being built.
#pragma once

#include "rtl/idl/AtlasdeskProjectInterfaces.h"

namespace atlasdesk {

class TProject;

// "FPGA_COMPONENT" or "HARD_PROCESSOR_COMPONENT" per component of a known device, each
// design component once.
void CollectPCBProjectFPGAComponents(TProject& Project);
// "KORVO_CORE_COMPONENT", "ASP_COMPONENT" and "CORE_PROJECT_COMPONENT" items; each ASP's
// processor item learns the ASP's designator.
void CollectFPGAProjectCoreItems(TProject& Project);

class TFPGAWorkspaceCompileLists : public TNonRefCountedObject<ICompileFpgaPcbLists> {
public:
    void CollectPCBProjectFPGAComponents(TProject& Project) override {
        atlasdesk::CollectPCBProjectFPGAComponents(Project);
    }
    void CollectFPGAProjectCoreItems(TProject& Project) override {
        atlasdesk::CollectFPGAProjectCoreItems(Project);
    }
};

} // namespace atlasdesk
