// The workspace's panels as the host's views: "Projects", "Files", "Messages", "To-Do",
// "Clipboard", "Navigator", "Output", "Compile Errors", "Differences" and "Compiled Object
// Debugger" registered with the client, which shows each in a window of its own when
// asked. The workspace keeps owning the panels; the views only lend them to the host's
// windows.
#pragma once

#include <vector>

#include <QStringList>

#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/idl/DocumentInterfaces.h"

namespace atlasdesk {

class TWorkspace;

// The names of those views, in that order.
QStringList WorkspacePanelViewNames();

class TWorkspacePanelViews {
public:
    TWorkspacePanelViews(TWorkspace& Workspace, IClient* Client);
    // The views leave the client before the panels can go with the workspace.
    ~TWorkspacePanelViews();
    TWorkspacePanelViews(const TWorkspacePanelViews&) = delete;
    TWorkspacePanelViews& operator=(const TWorkspacePanelViews&) = delete;

private:
    IClient* FClient; // not counted: the host outlives every module
    std::vector<InterfacePtr<IServerView>> FViews;
};

} // namespace atlasdesk
