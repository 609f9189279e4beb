// The release actions the "Archive" process runs: "Archive" packages through the
// process-wide packager, "ProjectSnapshot" takes the in-place snapshot, "ProjectRelease"
// shows the Release Manager of the current project.
#pragma once

#include "rtl/idl/AtlasdeskServiceInterfaces.h"

namespace atlasdesk {

class TReleaseService : public TNonRefCountedObject<IReleaseService> {
public:
    bool CanWorkOn(const QString& Action, PAtlasProject Project) override;
    void Run(const QString& Action, PAtlasProject Project) override;
};

// Installs the release actions for the module's life; the remove puts back what was there.
void InstallReleaseService();
void RemoveReleaseService();

} // namespace atlasdesk
