// What the project tests share: a model environment whose client knows the document kinds
// by extension, a project on a server document of its own in a temporary folder, files
// written there, and the boxes the project showed.
#pragma once

#include <gtest/gtest.h>

#include <map>

#include <QDir>
#include <QFileInfo>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/projects/Project.h"
#include "platform/IniFiles.h"
#include "platform/Modules.h"
#include "rtl/idl/DocumentInterfacesStubs.h"
#include "testing/DialogAnswers.h"
#include "testing/ModelTestEnvironment.h"
#include "testing/TestSupport.h"

namespace project_testing {

// The server document a project file has: its name and its modified flag.
class TProjectFileDocument : public TInterfacedObject<IServerDocumentStub> {
public:
    explicit TProjectFileDocument(const QString& APath)
        : Path(APath) {}
    QString GetFileName() override { return Path; }
    void SetModified(LongBool Value) override { Modified = Value != 0; }
    LongBool GetModified() override { return Modified ? -1 : 0; }
    // No age kept: a save does not ask whether the file changed since it was read.
    TDateTime GetFileModifiedDate() override { return TDateTime(); }
    QString Path;
    bool Modified = false;
};

class ProjectTest : public ::testing::Test {
public:
    ProjectTest() {
        Env.Client->DocumentKinds = {{"SCHDOC", "SCH"},        {"HARNESS", "HARNESS"},
                                     {"PCBDOC", "PCB"},        {"CONSTRAINT", "CONSTRAINT"},
                                     {"PRJPCB", "PCBPROJECT"}, {"PRJSCR", "SCRIPTPROJECT"},
                                     {"TXT", "TEXT"},          {"WAVESIM", "WAVESIM"},
                                     {"LGA", "LogicAnalyser"}, {"INTLIB", "INTLIBRARY"},
                                     {"PLD", "CUPL"},          {"ODD", "ODDKIND"},
                                     {"SCHLIB", "SCHLIB"}};
        for (const char* kind : {"SCH", "PCB", "SCHLIB", "INTLIBRARY"})
            Env.Client->WindowKinds[kind] = InterfacePtr<fake_editors::TFakeWindowKind>(
                new fake_editors::TFakeWindowKind(kind, QString(kind) + " Document", {"SearchPathDocument"}));
        Env.Client->WindowKinds["ODDKIND"] = InterfacePtr<fake_editors::TFakeWindowKind>(
            new fake_editors::TFakeWindowKind("ODDKIND", "Odd Thing", {}));
    }

    // Writes the file (folders made), "x" unless given; answers its path.
    QString File(const QString& Relative, const QByteArray& Content = "x") {
        const QString path = Folder + u'/' + Relative;
        QDir().mkpath(QFileInfo(path).path());
        return testing_support::WriteFile(path, Content);
    }

    // A project of the kind with a server document for the file.
    std::unique_ptr<atlasdesk::TProject> MakeProject(const QString& Path,
                                                     int32_t Kind = eIdProjectBoardLevel) {
        auto project = atlasdesk::CreateProjectOfKind(Kind);
        auto document = InterfacePtr<TProjectFileDocument>(new TProjectFileDocument(Path));
        Documents.push_back(document);
        project->ServerDocument = document.Get();
        return project;
    }
    // A project loaded from the file.
    std::unique_ptr<atlasdesk::TProject> Load(const QString& Path, int32_t Kind = eIdProjectBoardLevel) {
        auto project = MakeProject(Path, Kind);
        project->LoadFromFile(Path);
        return project;
    }
    static QStringList Paths(const std::vector<atlasdesk::TSourceDocument*>& Documents) {
        QStringList paths;
        for (const atlasdesk::TSourceDocument* document : Documents)
            paths << document->FullPath();
        return paths;
    }
    // The messages of the boxes shown, each once as shown.
    QStringList Boxes() const {
        QStringList boxes;
        for (const TDialogRequest& request : Answers.Asked)
            boxes << request.Caption + u':' + request.Msg;
        return boxes;
    }

    testing_support::TModelTestEnvironment Env;
    testing_support::DialogAnswers Answers{mrOk};
    QString Folder = testing_support::MakeTempDir();
    std::vector<InterfacePtr<TProjectFileDocument>> Documents;
};

// The module <Folder>/<File> (Folder: tests/System by default), loaded once for the process;
// a module object per call, nil when it cannot start.
inline InterfacePtr<IServerModule> StartSystemModule(const QString& File, IClient* Client,
                                                     const QString& Folder = QString()) {
    static std::map<QString, HMODULE> modules;
    auto found = modules.find(File);
    if (found == modules.end())
        found = modules
                    .emplace(File, LoadLibrary((Folder.isEmpty()
                                                    ? testing_support::TestsDir() + QStringLiteral("/System")
                                                    : Folder) +
                                               u'/' + File))
                    .first;
    HMODULE module = found->second;
    if (!module) return nullptr;
    using TFactory = HRESULT (*)(IClient*, IServerModule**);
    const auto factory = reinterpret_cast<TFactory>(GetProcAddress(module, "ServerFactory"));
    InterfacePtr<IServerModule> server;
    if (!factory || factory(Client, server.Put()) != 0) return nullptr;
    return server;
}

// The embedded editor's parser module of the installation (bin/System/Tallowick.so).
inline InterfacePtr<IServerModule> StartTallowick(IClient* Client) {
    return StartSystemModule(QStringLiteral("Tallowick.so"), Client, testing_support::SystemDir());
}

} // namespace project_testing
