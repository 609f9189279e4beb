/*
 * Passes each call of the FPGA and board service on to the function or class that does the work,
 * adding only the lookup of a configuration by name. Installing registers one static service
 * object and one static compile-list object and keeps what was registered before, which removing
 * puts back. Install has to come first and only once, since a second call would overwrite the kept
 * pointers.
 */
#include "atlasdesk/fpga/FpgaPcbService.h"

#include "atlasdesk/fpga/Form_FPGAProjectsSynchronizerWizard.h"
#include "atlasdesk/fpga/FPGAPinSwap.h"
#include "atlasdesk/fpga/FPGAProjectGenerator.h"
#include "atlasdesk/fpga/FPGASignalManager.h"
#include "atlasdesk/fpga/FPGAWorkspaceDocument.h"
#include "atlasdesk/fpga/PCBProjectGenerator.h"
#include "atlasdesk/fpga/PCBSchNetComparator.h"
#include "atlasdesk/fpga/TestProjectGenerator.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectCompileServices.h"
#include "atlasdesk/services/WorkspaceServices.h"

namespace atlasdesk {

void TFpgaPcbService::RunSignalManager(PAtlasProject Project, PAtlasDocument Document,
                                       const QString& Configuration) {
    // A missing project or an empty name skips the lookup, and the signal manager then gets a null
    // configuration.
    TConfiguration* configuration =
        Project && !Configuration.isEmpty() ? Project->FindConfigurationByName(Configuration) : nullptr;
    ShowFPGASignalManager(Project, Document, configuration);
}

void TFpgaPcbService::RunPinSwapSetup(PAtlasProject Project, PAtlasDocument Document, const QString& UniqueId,
                                      bool Compile) {
    ShowFPGAPinSwapSetup(Project, Document, UniqueId, Compile);
}

void TFpgaPcbService::UpdateFpgaProjectsFromPcb(PAtlasDocument Document, const QString& Parameters) {
    TPCBSchNetComparator::UpdateFromPCB(Document, Parameters);
}

void TFpgaPcbService::ShowWorkspaceMap() {
    ShowFPGAWorkspaceMap();
}

void TFpgaPcbService::RunFpgaProjectImporter() {
    ShowFPGAProjectsSynchronizer();
}

void TFpgaPcbService::GeneratePcbProject(PAtlasProject Project) {
    GeneratePCBProject(Project);
}

void TFpgaPcbService::GenerateFpgaProject(PAtlasProject Project, PAtlasDocument Document) {
    GenerateFPGAProject(Project, Document);
}

void TFpgaPcbService::GenerateTestFpgaProject(const QString& Parameters) {
    GenerateTestProject(Parameters);
}

namespace {
// Static, because the registrations hold plain pointers to these objects; they must be removed
// before the module's static objects are destroyed.
TFpgaPcbService gFpgaPcbService;
IFpgaPcbService* gPreviousFpgaPcbService = nullptr;
TFPGAWorkspaceCompileLists gCompileLists;
ICompileFpgaPcbLists* gPreviousCompileLists = nullptr;
} // namespace

void InstallFpgaPcbService() {
    gPreviousFpgaPcbService = SetFpgaPcbService(&gFpgaPcbService);
    // Every compile ends with the FPGA workspace's lists of its components.
    gPreviousCompileLists = SetCompileFpgaPcbLists(&gCompileLists);
}

void RemoveFpgaPcbService() {
    // Each registration is undone only if it is still ours, so a service that someone else set
    // later stays in place.
    if (FpgaPcbService() == &gFpgaPcbService) SetFpgaPcbService(gPreviousFpgaPcbService);
    if (CompileFpgaPcbLists() == &gCompileLists) SetCompileFpgaPcbLists(gPreviousCompileLists);
}

} // namespace atlasdesk
