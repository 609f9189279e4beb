// The project wizards behind the "RunWizard" process: each run starts from the answers of
// the last one.
#pragma once

#include "rtl/idl/AtlasdeskServiceInterfaces.h"

namespace atlasdesk {

class TProjectToolsService : public TNonRefCountedObject<IProjectToolsService> {
public:
    void RunEmbeddedProjectWizard() override;
    void RunFpgaProjectWizard() override;
    void ShowHarnessDefinitionResolver() override;
};

// Installs the project tools for the module's life; the remove puts back what was there.
void InstallProjectToolsService();
void RemoveProjectToolsService();

} // namespace atlasdesk
