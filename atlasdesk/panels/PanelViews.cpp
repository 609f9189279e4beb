#include "atlasdesk/panels/PanelViews.h"

#include "atlasdesk/messages/Form_MessageList.h"
#include "atlasdesk/panels/Form_Clipboard.h"
#include "atlasdesk/panels/Form_ToDoList.h"
#include "atlasdesk/panels/NewDocumentForm.h"
#include "atlasdesk/panels/WorkspaceForm.h"
#include "rtl/plugin/server/RT_ExternalForm.h"

namespace atlasdesk {

TWorkspacePanelViews::TWorkspacePanelViews(TWorkspace& Workspace, IClient* Client)
    : FClient(Client) {
    if (!FClient) return;
    FViews.emplace_back(new TServerPanelView(cProjectsViewName, ProjectsPanel(Workspace)));
    FViews.emplace_back(new TServerPanelView(cFilesViewName, FilesPanel(Workspace)));
    FViews.emplace_back(new TServerPanelView(cMessagesViewName, MessagesPanel(Workspace)));
    FViews.emplace_back(new TServerPanelView(cToDoViewName, ToDoPanel(Workspace)));
    FViews.emplace_back(new TServerPanelView(cClipboardViewName, ClipboardPanel(Workspace)));
    for (const InterfacePtr<IServerView>& view : FViews)
        FClient->AddServerView(view);
}

TWorkspacePanelViews::~TWorkspacePanelViews() {
    if (!FClient) return;
    for (const InterfacePtr<IServerView>& view : FViews) {
        try {
            FClient->RemoveServerView(view);
        } catch (...) {
            // A client going away itself has let go of its windows already.
        }
    }
}

} // namespace atlasdesk
