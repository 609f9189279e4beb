/*
 * Wraps ten of the workspace's panels in named view objects, registers them with the client on
 * construction and withdraws them on destruction. The list of views and the client pointer are the
 * state both ends share.
 */
#include "atlasdesk/panels/PanelViews.h"

#include "atlasdesk/messages/Form_MessageList.h"
#include "atlasdesk/panels/Form_Clipboard.h"
#include "atlasdesk/panels/Form_CompileErrors.h"
#include "atlasdesk/panels/Form_DifferencesList.h"
#include "atlasdesk/panels/Form_Navigator.h"
#include "atlasdesk/panels/Form_Output.h"
#include "atlasdesk/panels/Form_PropertyView.h"
#include "atlasdesk/panels/Form_ToDoList.h"
#include "atlasdesk/panels/NewDocumentForm.h"
#include "atlasdesk/panels/WorkspaceForm.h"
#include "rtl/plugin/server/RT_ExternalForm.h"

namespace atlasdesk {

QStringList WorkspacePanelViewNames() {
    // The constructor below spells out the same names in the same order, so a view added to one
    // list must be added to the other.
    return {cProjectsViewName,    cFilesViewName,       cMessagesViewName, cToDoViewName,
            cClipboardViewName,   cNavigatorViewName,   cOutputViewName,   cCompileErrorsViewName,
            cDifferencesViewName, cPropertyViewViewName};
}

TWorkspacePanelViews::TWorkspacePanelViews(TWorkspace& Workspace, IClient* Client)
    : FClient(Client) {
    // With no client, no panel is even asked for and the list stays empty.
    if (!FClient) return;
    FViews.emplace_back(new TServerPanelView(cProjectsViewName, ProjectsPanel(Workspace)));
    FViews.emplace_back(new TServerPanelView(cFilesViewName, FilesPanel(Workspace)));
    FViews.emplace_back(new TServerPanelView(cMessagesViewName, MessagesPanel(Workspace)));
    FViews.emplace_back(new TServerPanelView(cToDoViewName, ToDoPanel(Workspace)));
    FViews.emplace_back(new TServerPanelView(cClipboardViewName, ClipboardPanel(Workspace)));
    FViews.emplace_back(new TServerPanelView(cNavigatorViewName, NavigatorPanel(Workspace)));
    FViews.emplace_back(new TServerPanelView(cOutputViewName, OutputPanel(Workspace)));
    FViews.emplace_back(new TServerPanelView(cCompileErrorsViewName, CompileErrorsPanel(Workspace)));
    FViews.emplace_back(new TServerPanelView(cDifferencesViewName, DifferencesPanel(Workspace)));
    FViews.emplace_back(new TServerPanelView(cPropertyViewViewName, PropertyViewPanel(Workspace)));
    // Registration waits until every view exists: if making one throws, the client has been given
    // none of them.
    for (const InterfacePtr<IServerView>& view : FViews)
        FClient->AddServerView(view);
}

// The list still holds each view while the client drops it, since members are destroyed after this
// body.
TWorkspacePanelViews::~TWorkspacePanelViews() {
    if (!FClient) return;
    for (const InterfacePtr<IServerView>& view : FViews) {
        // Caught per view, so one failed removal neither skips the rest nor leaves the destructor,
        // which would end the program.
        try {
            FClient->RemoveServerView(view);
        } catch (...) {
            // A client going away itself has let go of its windows already.
        }
    }
}

} // namespace atlasdesk
