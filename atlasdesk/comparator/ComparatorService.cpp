/*
 * Passes the calls of two service interfaces on to the comparator's functions through one static
 * object, and puts that object in place of the workspace's services. Installing keeps the pointers
 * the setters return, and uninstalling hands them back. Calls do not nest: after two installs, one
 * uninstall restores the earlier services.
 */
#include "atlasdesk/comparator/ComparatorService.h"

#include "atlasdesk/comparator/Comparators.h"
#include "atlasdesk/comparator/DifferenceManager.h"
#include "atlasdesk/comparator/Form_ChannelView.h"
#include "atlasdesk/eco/Form_ParameterEditor.h"
#include "atlasdesk/projects/ComponentMappings.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectCommandsComparison.h"
#include "atlasdesk/services/WorkspaceServices.h"

namespace atlasdesk {

namespace {

// Installed is a flag of its own because a null pointer is a valid earlier state: there may have
// been no service before.
struct TReplaced {
    bool Installed = false;
    IComparatorService* Comparator = nullptr;
    IProjectComparison* Comparison = nullptr;
};

TReplaced& Replaced() {
    static TReplaced replaced;
    return replaced;
}

} // namespace

bool TComparatorService::IsLiveDifference(int64_t Number) {
    return FindLiveDifference(Number) != nullptr;
}

void TComparatorService::CrossProbeDifference(int64_t Number) {
    // The qualified name is needed: without it the call would find this member instead of the free
    // function.
    atlasdesk::CrossProbeDifference(QString::number(Number));
}

InterfacePtr<IDifferenceManager> TComparatorService::DifferenceManager(TProject& Project) {
    return InterfacePtr<IDifferenceManager>(static_cast<IDifferenceManager*>(&Project.DifferenceManager()));
}

bool TComparatorService::ShowChannelView(TProject& Project) {
    return ShowChannelViewer(Project);
}

bool TComparatorService::RunParameterManager(TProject& Project, TSourceDocument* Document) {
    return RunParameterTableEditor(&Project, Document);
}

std::unique_ptr<TComponentMappings>
TComparatorService::CreateComponentMappings(TProject& Project, TSourceDocument* PcbDocument) {
    return std::make_unique<TComponentMappings>(Project.FlattenedDocument(), PcbDocument);
}

TComparatorService& ComparatorServiceInstance() {
    static TComparatorService service;
    return service;
}

void InstallComparatorService() {
    TReplaced& replaced = Replaced();
    // A second install would save this service as its own predecessor, and uninstalling would then
    // leave it in place.
    if (replaced.Installed) return;
    TComparatorService& service = ComparatorServiceInstance();
    replaced.Comparator = SetComparatorService(&service);
    replaced.Comparison = SetProjectComparison(&service);
    replaced.Installed = true;
    InstallDocumentComparators();
}

void UninstallComparatorService() {
    TReplaced& replaced = Replaced();
    if (!replaced.Installed) return;
    UninstallDocumentComparators();
    SetComparatorService(replaced.Comparator);
    SetProjectComparison(replaced.Comparison);
    // Clearing the record lets a later install save the services afresh.
    replaced = TReplaced();
}

} // namespace atlasdesk
