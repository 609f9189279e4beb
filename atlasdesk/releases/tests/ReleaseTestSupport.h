// A release over a real workspace on a temporary tree: projects loaded from files written
// there, the client answering kinds by extension, and a stand-in output job document that
// reports one medium with one outputer through the release manager as a job would.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <QFileInfo>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectDocument.h"
#include "atlasdesk/projects/ReleaseManager.h"
#include "atlasdesk/releases/ReleaseJournal.h"
#include "atlasdesk/releases/SnapshotCreators.h"
#include "atlasdesk/workspace/Workspace.h"
#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/AtlasdeskReleaseInterfacesStubs.h"
#include "rtl/idl/WorkspaceInterfacesStubs.h"
#include "rtl/plugin/server/RT_ServerDocument.h"
#include "testing/fakes/editors/FakeEditorServers.h"
#include "testing/TestSupport.h"

namespace release_testing {

using namespace atlasdesk;

// The name and type given here must match the strings that RunAllMediaForRelease passes to
// BeginOutputMedium, since planning sees this object and the run reports those strings.
class TJobMedium : public TInterfacedObject<IOutputMediumStub> {
public:
    TJobMedium(QString Name, QString Type)
        : FName(std::move(Name))
        , FType(std::move(Type)) {}
    QString GetState_Name() override { return FName; }
    QString GetState_TypeString() override { return FType; }

private:
    QString FName, FType;
};

// The same pairing holds for the outputer: its view name and generator name are the two strings
// given to BeginOutputer.
class TJobOutputer : public TInterfacedObject<IOutputerStub> {
public:
    explicit TJobOutputer(QString Name)
        : FName(std::move(Name)) {}
    QString DM_ViewName() override { return FName; }
    QString DM_GeneratorName() override { return QStringLiteral("Stand-in Output"); }

private:
    QString FName;
};

// One medium "Files" with one outputer "Report", which writes "<job>.txt" into the
// release's output folder; OnRun runs first (a job that raises).
class TStandInOutputJob : public TInterfacedObject<IDQV_OutputJobDocumentStub, IOutputJobReleaseStub> {
public:
    // Board() passes the bare file name here; the path is used only to derive the name of the
    // report.
    explicit TStandInOutputJob(QString Path)
        : FPath(std::move(Path)) {}
    // Set through SetState_IncludedInRelease, or directly by a test that stands in for the user's
    // tick.
    bool Included = false;
    // Counted before OnRun, so a job that raises still counts as run.
    int Runs = 0;
    std::function<void()> OnRun;
    InterfacePtr<IOutputMedium> Medium{
        new TJobMedium(QStringLiteral("Files"), QStringLiteral("GeneratedFiles"))};
    InterfacePtr<IOutputer> Outputer{new TJobOutputer(QStringLiteral("Report"))};

    // With one medium holding one outputer, index 0 is the only valid one, so the getters ignore
    // their index and medium arguments and return the same objects on each call.
    int32_t GetState_OutputMediumCount() override { return 1; }
    InterfacePtr<IOutputMedium> GetState_OutputMedium(int32_t) override { return Medium; }
    int32_t GetState_MediumOutputersCount(const InterfacePtr<IOutputMedium>&) override { return 1; }
    InterfacePtr<IOutputer> GetState_MediumOutputer(const InterfacePtr<IOutputMedium>&, int32_t) override {
        return Outputer;
    }
    bool GetState_IncludedInRelease() override { return Included; }
    void SetState_IncludedInRelease(bool Value) override { Included = Value; }
    // Works only during a release, because the folder comes from the manager, which gives an empty
    // one outside a run. The calls nest: medium, then outputer, then document, closed from the
    // inside out, with each success level set while its entry is still open.
    void RunAllMediaForRelease() override {
        ++Runs;
        if (OnRun) OnRun();
        TReleaseManager& manager = ReleaseManager();
        const QString folder = manager.GetReleaseFolder();
        manager.BeginOutputMedium(QStringLiteral("Files"), QStringLiteral("GeneratedFiles"), folder);
        manager.BeginOutputer(QStringLiteral("Report"), QStringLiteral("Stand-in Output"), folder);
        // The folder must end with a separator, as none is added. For "Board.OutJob" and a folder
        // ".../Rel1/" the file is ".../Rel1/Board.txt".
        const QString file = folder + QFileInfo(FPath).completeBaseName() + QStringLiteral(".txt");
        testing_support::WriteFile(file, "report");
        manager.AddGeneratedDocument(file);
        manager.SetOutputerSuccessLevel(RSL_Success);
        manager.EndOutputer();
        manager.SetOutputMediumSuccessLevel(RSL_Success);
        manager.EndOutputMedium();
    }

private:
    QString FPath;
};

// The release snapshot without the running program's save: the project file and its
// documents copied into "Source/" and the copy opened in the workspace.
class TCopyingSnapshot : public TReleaseSnapshotCreator {
public:
    std::function<TProject*(const QString& Path)> Open;
    bool OpenCopy = true;
    std::function<void()> BeforeOpen;
    bool RunningMeanwhile = false;
    // Journal and ReleaseFolder must be set before this is called, and ReleaseFolder must end with
    // a separator. The result is true even when the copy is not opened; SnapshotProjectPath tells
    // the two cases apart.
    bool Execute() override {
        RunningMeanwhile = ReleaseManager().ReleaseRunning;
        // One snapshot object serves several runs of a test, so a path left from an earlier run
        // must not pass for this one's.
        SnapshotProjectPath.clear();
        // The snapshot entry is opened before the copy is loaded and closed after it, so that
        // messages from loading land in this entry.
        Journal->BeginSnapshot(ReleaseFolder + QStringLiteral("Source/"));
        TProject* project = ReleaseManager().Project;
        const QString source = ReleaseFolder + QStringLiteral("Source/");
        const QString copy = source + QFileInfo(project->GetFullPath()).fileName();
        testing_support::WriteFile(copy, testing_support::ReadFile(project->GetFullPath()));
        // The project file names its documents relative to itself, so they are copied beside it
        // for the copy to find them.
        for (TSourceDocument* document : project->LogicalDocuments())
            testing_support::WriteFile(source + document->FileName(),
                                       testing_support::ReadFile(document->FullPath()));
        if (BeforeOpen) BeforeOpen();
        if (OpenCopy) {
            SnapshotProjectPath = copy;
            Open(copy);
        }
        Journal->SetSnapshotSuccessLevel(RSL_Success);
        Journal->EndSnapshot();
        return true;
    }
};

// No server records: the host's version is "Unknown".
class TReleaseClient : public fake_editors::TFakeEditorClient {
public:
    InterfacePtr<IServerRecord> GetServerRecordByName(const QString&) override { return nullptr; }
};

// Wires the global manager, client and workspace to members of this fixture for the length of one
// test. Those globals hold pointers and lambdas into the fixture, so whatever the constructor sets
// the destructor must take back.
class ReleaseWorkspace : public ::testing::Test {
protected:
    ReleaseWorkspace() {
        Client->DocumentKinds = {{"SCHDOC", "SCH"}, {"PRJPCB", "PCBPROJECT"}, {"OUTJOB", "OUTPUTJOB"}};
        SetClient(Client.Get());
        SetCurrentWorkspace(&Workspace);
        Snapshot.Open = [this](const QString& Path) { return Load(Path); };
        ReleaseManager().SnapshotCreator = &Snapshot;
        // Matches by file name alone: the run asks for the copy under "Source/", while Jobs keeps
        // the path under "Board/". Both lead to the same object, so Runs counts the job run from
        // the snapshot. Job names must therefore differ within a test, and an unknown one gives
        // null.
        ReleaseManager().OpenOutputJob = [this](const QString& Path) -> InterfacePtr<IDQV_OutputJobDocument> {
            for (const auto& job : Jobs)
                if (QFileInfo(job.first).fileName() == QFileInfo(Path).fileName())
                    return InterfacePtr<IDQV_OutputJobDocument>(job.second.Get());
            return nullptr;
        };
    }
    // The order matters: the manager's hooks into this object go first, and the projects are
    // released while the workspace and client are still set. Only then are those two globals
    // cleared, ahead of the members' own destruction.
    ~ReleaseWorkspace() override {
        ReleaseManager().SnapshotCreator = nullptr;
        ReleaseManager().OpenOutputJob = nullptr;
        WorkspacePreferences() = Preferences;
        Workspace.SetProjectContext(nullptr);
        Projects.clear();
        SetCurrentWorkspace(nullptr);
        SetClient(nullptr);
    }

    // Projects keeps the document alive for the test. The project is then looked up by path, which
    // relies on the new document having made it known to the workspace; if it is not found,
    // nothing is loaded and the result is null.
    TProject* Load(const QString& Path) {
        Projects.push_back(TServerDocument::Make<TProjectDocument>(
            InterfacePtr<IServerModule>(), Path, QStringLiteral("PROJECT"), eIdProjectBoardLevel, false));
        TProject* project = Workspace.FindProjectByPath(Path);
        if (project) project->LoadFromFile(Path);
        return project;
    }
    // "<Folder>/Board/Board.PrjPcb" with a sheet and the output jobs named, focused.
    TProject* Board(const QStringList& JobNames = {}) {
        // The sheet comes first, so Board({"Board.OutJob"}) writes Top.SchDoc as [Document1] and
        // Board.OutJob as [Document2].
        QStringList documents{"Top.SchDoc"};
        documents << JobNames;
        QByteArray text = "[Design]\r\nVersion=1.0\r\n";
        for (int i = 0; i < documents.size(); ++i) {
            text += QStringLiteral("\r\n[Document%1]\r\nDocumentPath=%2\r\n")
                        .arg(i + 1)
                        .arg(documents[i])
                        .toUtf8();
            // The content is the document's own name, which lets a test recognise an untouched
            // file.
            testing_support::WriteFile(Folder + "/Board/" + documents[i], documents[i].toUtf8());
        }
        // Adds to what is already in Jobs; a test that calls Board() twice has to clear it in
        // between.
        for (const QString& job : JobNames)
            Jobs.emplace_back(Folder + "/Board/" + job,
                              InterfacePtr<TStandInOutputJob>(new TStandInOutputJob(job)));
        TProject* project = Load(testing_support::WriteFile(Folder + "/Board/Board.PrjPcb", text));
        Workspace.SetFocusedProjectTo(project);
        return project;
    }
    // An index outside Jobs throws. The reference stays good when Jobs grows, since the vector
    // holds pointers to the jobs and not the jobs themselves.
    TStandInOutputJob& Job(int Index) { return *Jobs.at(size_t(Index)).second; }

    QString Folder = testing_support::MakeTempDir();
    InterfacePtr<TReleaseClient> Client{new TReleaseClient};
    TWorkspace Workspace{nullptr};
    std::vector<InterfacePtr<IServerDocument>> Projects;
    std::vector<std::pair<QString, InterfacePtr<TStandInOutputJob>>> Jobs;
    TCopyingSnapshot Snapshot;
    // Copied when the fixture is constructed, before a test body can change the preferences.
    TWorkspacePreferences Preferences = WorkspacePreferences();
};

} // namespace release_testing
