/*
 * Runs the two project wizards, pairing a fresh generator with a form factory for ExecuteWizard,
 * and forwards the harness resolver. One static instance is swapped in as the current service on
 * install and swapped out on remove.
 */
#include "atlasdesk/dialogs/ProjectToolsService.h"

#include "atlasdesk/dialogs/FpgaWizard.h"
#include "atlasdesk/dialogs/HarnessResolver.h"
#include "atlasdesk/services/WorkspaceServices.h"

namespace atlasdesk {

void TProjectToolsService::RunEmbeddedProjectWizard() {
    TEmbeddedWizardGenerator generator;
    ExecuteWizard([] { return new TEmbeddedWizardForm; }, &generator);
}

void TProjectToolsService::RunFpgaProjectWizard() {
    TFpgaWizardGenerator generator;
    ExecuteWizard([] { return new TFPGAWizardForm; }, &generator);
}

void TProjectToolsService::ShowHarnessDefinitionResolver() {
    // Qualified so that the namespace function is called; the bare name would find this method and
    // recurse.
    atlasdesk::ShowHarnessDefinitionResolver();
}

namespace {

TProjectToolsService gProjectToolsService;
IProjectToolsService* gPreviousProjectToolsService = nullptr;

} // namespace

void InstallProjectToolsService() {
    gPreviousProjectToolsService = SetProjectToolsService(&gProjectToolsService);
}

void RemoveProjectToolsService() {
    // If another service has been installed since, it stays in place.
    if (ProjectToolsService() == &gProjectToolsService) SetProjectToolsService(gPreviousProjectToolsService);
}

} // namespace atlasdesk
