// What a project asks of the workspace that holds it: the free-documents project, the open
// projects, the focused project and document, and the Projects panel's refreshes. The
// workspace implements it and installs itself; without one, a project stands alone (no
// take-over from free documents, no panel to refresh).
#pragma once

#include <vector>

#include <QString>
#include <QStringList>

#include "rtl/idl/WorkspaceTypes.h"

namespace atlasdesk {

class TProject;

class IProjectWorkspace {
public:
    virtual ~IProjectWorkspace() = default;
    // The project of documents opened outside any project; nil while there is none.
    virtual TProject* FreeDocumentsProject() = 0;
    // The open projects, the free-documents project among them.
    virtual std::vector<TProject*> OpenProjects() = 0;
    virtual TProject* FocusedProject() = 0;
    // Calls Deactivate of the old and Activate of the new project.
    virtual void SetFocusedProject(TProject* Project) = 0;
    // The full path of the document focused in the workspace; empty when none.
    virtual QString FocusedDocumentPath() = 0;
    virtual void RefreshProjectNode(TProject* Project) = 0;
    virtual void RefreshAfterDocumentMove() = 0;
    virtual void BeginPanelUpdate() = 0;
    virtual void EndPanelUpdate() = 0;
    // The open dialog: true with the chosen paths; false when cancelled.
    virtual bool RunOpenDocumentDialog(const QString& Title, bool MultiSelect, const QString& InitialFile,
                                       QStringList& Paths, TFilterKind Filter) = 0;
    // A project document made or freed its project.
    virtual void ProjectOpened(TProject*) {}
    virtual void ProjectClosed(TProject*) {}
    // A counted bracket in which the files owned by other users are collected; the last
    // end warns once per owner at the level given.
    virtual void FileOwnershipBulkWarnStart() {}
    virtual void FileOwnershipBulkWarnEnd(TFileOwnershipWarningLevel) {}
    // The Messages panel, shown for the project whose compile found errors.
    virtual void ShowMessagesPanel(TProject*) {}
    // The project a command works in while its dialog runs; nil when none.
    virtual TProject* ContextProject() { return nullptr; }
    virtual void SetProjectContext(TProject*) {}
    // Whether the document of the path is of a kind of the window-kind class; a workspace
    // that knows the client's open documents for the moment may answer without asking the
    // client. By default DocumentHasKindClass (atlasdesk/model/DocumentKinds.h).
    virtual bool DocumentHasKindClass(const QString& Path, const QString& ClassName) const;
};

// The installed workspace; nil when none. Returns the previous one. Not owned.
IProjectWorkspace* SetProjectWorkspace(IProjectWorkspace* Workspace);
IProjectWorkspace* ProjectWorkspace();

// A line of the workspace's message list (class, text, source, document, call-back process
// and parameters, image); without a message list it goes to the log.
void AddWorkspaceMessage(const QString& Class, const QString& Text, const QString& Source,
                         const QString& Document = QString(), const QString& Process = QString(),
                         const QString& Parameters = QString(), int32_t Image = 0);

} // namespace atlasdesk
