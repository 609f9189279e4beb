// The workspace as projects see it, for one test: a free-documents project, the projects
// the test opens, a focused project and document, the open dialog's answer, and a record
// of the panel refreshes. Installs itself while it lives.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include <QStringList>

#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectWorkspace.h"
#include "rtl/idl/AtlasdeskProjectInterfacesStubs.h"

namespace testing_support {

class TFakeProjectWorkspace : public TNonRefCountedObject<IProjectWorkspaceStub> {
public:
    TFakeProjectWorkspace()
        : FPrevious(atlasdesk::SetProjectWorkspace(this)) {}
    ~TFakeProjectWorkspace() override { atlasdesk::SetProjectWorkspace(FPrevious); }
    TFakeProjectWorkspace(const TFakeProjectWorkspace&) = delete;
    TFakeProjectWorkspace& operator=(const TFakeProjectWorkspace&) = delete;

    // As a workspace that keeps no list of the client's documents: the client is asked.
    bool DocumentHasKindClass(const QString& Path, const QString& ClassName) override {
        return atlasdesk::DocumentHasKindClass(Path, ClassName);
    }
    atlasdesk::TProject* FreeDocumentsProject() override { return &Free; }
    std::vector<atlasdesk::TProject*> OpenProjects() override {
        std::vector<atlasdesk::TProject*> projects{&Free};
        projects.insert(projects.end(), Opened.begin(), Opened.end());
        return projects;
    }
    atlasdesk::TProject* FocusedProject() override { return Focused; }
    void SetFocusedProject(atlasdesk::TProject* Project) override {
        if (Focused) Focused->Deactivate();
        Focused = Project;
        if (Focused) Focused->Activate();
    }
    QString FocusedDocumentPath() override { return FocusedDocument; }
    void RefreshProjectNode(atlasdesk::TProject* Project) override {
        Refreshed << Project->GetProjectFileName();
    }
    void RefreshAfterDocumentMove() override { ++Moves; }
    void BeginPanelUpdate() override { ++PanelUpdates; }
    void EndPanelUpdate() override { --PanelUpdates; }
    bool RunOpenDocumentDialog(const QString& Title, bool, const QString& InitialFile, QStringList& Paths,
                               TFilterKind) override {
        DialogTitles << Title;
        DialogInitialFiles << InitialFile;
        Paths = Chosen;
        return !Chosen.isEmpty();
    }

    // Project documents open and free their projects as the test goes: nothing to record.
    void ProjectOpened(atlasdesk::TProject*) override {}
    void ProjectClosed(atlasdesk::TProject*) override {}
    void FileOwnershipBulkWarnStart() override { ++OwnershipDepth; }
    void FileOwnershipBulkWarnEnd(TFileOwnershipWarningLevel) override {
        if (--OwnershipDepth == 0) ++OwnershipWarnings;
    }
    void ShowMessagesPanel(atlasdesk::TProject* Project) override {
        MessagesShown << Project->GetProjectFileName();
    }

    atlasdesk::TProject* ContextProject() override { return Context; }
    void SetProjectContext(atlasdesk::TProject* Project) override {
        Context = Project;
        ContextChanges << (Project ? Project->GetProjectFileName() : QStringLiteral("nil"));
    }

    atlasdesk::TFreeDocumentsProject Free;
    atlasdesk::TProject* Context = nullptr;
    QStringList ContextChanges;
    // The depth of the ownership-warning bracket, and how often its last end warned.
    int OwnershipDepth = 0;
    int OwnershipWarnings = 0;
    QStringList MessagesShown;
    std::vector<atlasdesk::TProject*> Opened;
    atlasdesk::TProject* Focused = nullptr;
    QString FocusedDocument;
    QStringList Chosen;
    // The file each open dialog started on (its kind picks the dialog's filter).
    QStringList DialogInitialFiles;
    QStringList DialogTitles;
    QStringList Refreshed;
    int Moves = 0;
    int PanelUpdates = 0;

private:
    IProjectWorkspace* FPrevious;
};

} // namespace testing_support
