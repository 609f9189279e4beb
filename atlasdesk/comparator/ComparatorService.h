// The comparator as the workspace's processes and the project commands reach it: the
// messages' differences found again by their handles ("View" with "ShowDifference="), each
// project's difference manager with the comparators behind it ("Compare", "Difference",
// "Synchronize", the component links), the project components view, the parameter
// manager and the component mappings. (A project's compile clears the managers that
// compare it by itself.) The module's start-up installs it; its tear-down puts back what
// was there before.
#pragma once

#include "rtl/idl/AtlasdeskProjectInterfaces.h"
#include "rtl/idl/AtlasdeskServiceInterfaces.h"

namespace atlasdesk {

class TComparatorService : public TNonRefCountedObject<IComparatorService, IProjectComparison> {
public:
    // ---- IComparatorService
    bool IsLiveDifference(int64_t Number) override;
    // Cross-probes the live difference of the handle; one freed since is said so.
    void CrossProbeDifference(int64_t Number) override;

    // ---- IProjectComparison
    InterfacePtr<IDifferenceManager> DifferenceManager(TProject& Project) override;
    bool ShowChannelView(TProject& Project) override;
    bool RunParameterManager(TProject& Project, TSourceDocument* Document) override;
    std::unique_ptr<TComponentMappings> CreateComponentMappings(TProject& Project,
                                                                TSourceDocument* PcbDocument) override;
};

TComparatorService& ComparatorServiceInstance();
// Installs the service (and the comparators behind the managers); Uninstall puts back the
// services it replaced.
void InstallComparatorService();
void UninstallComparatorService();

} // namespace atlasdesk
