// The release manager as IReleaseManager, and the workspace module's server interface
// that hands it to other modules.
#pragma once

#include "atlasdesk/adapters/BaseAdapter.h"

namespace atlasdesk {

class TReleaseManager;

class TReleaseManagerAdapter : public TInterfacedExtends<TBaseAdapter, IReleaseManagerImpl> {
public:
    explicit TReleaseManagerAdapter(TReleaseManager* AObject);
    LongBool IsReleaseRunning() override;
    // Into the running release's journal; nothing while none runs.
    void Log_OutputerMessage(const QString& AMessage) override;
    // A project of this workspace only: anything else fails, never read.
    QString GetAllReleasesBasePath(const InterfacePtr<IProject>& AProject) override;

private:
    TReleaseManager& M();
};

// The process's release manager as IReleaseManager.
InterfacePtr<IReleaseManager> ReleaseManagerInterface();
// The output job of the module's documents whose file name is Path (any case); the last
// such document wins; nil when none is an output job.
InterfacePtr<IDQV_OutputJobDocument> FindOutputJobDocument(IServerModule& Module, const QString& Path);

} // namespace atlasdesk
