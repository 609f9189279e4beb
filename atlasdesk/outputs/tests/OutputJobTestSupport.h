// What the output job tests share: a workspace whose current project holds a schematic
// (and, when asked, a board), an output manager of predefined outputs of every category, and
// jobs opened as documents on files of the test's folder.
#pragma once

#include <QProcess>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/outputs/JobManagerDocument.h"
#include "atlasdesk/outputs/tests/OutputTestSupport.h"
#include "atlasdesk/projects/OutputConfigurations.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "atlasdesk/workspace/Workspace.h"

namespace outputs_testing {

// SetUp registers a raw pointer to Workspace as the current workspace and gives the workspace a
// raw pointer to Project, so the fixture must outlive both links. TearDown undoes them while the
// members still exist. A derived fixture that overrides either method has to call this one too.
class OutputJobTest : public project_testing::ProjectTest {
protected:
    void SetUp() override {
        atlasdesk::SetCurrentWorkspace(&Workspace);
        using namespace atlasdesk;
        AddOutput("Schematic Prints", "Schematic Print", eOutputCategory_Documentation,
                  {eOutputCanGenerateMetaPages}, "SCH", "Schematic Prints");
        AddOutput("Gerber", "Gerber", eOutputCategory_Fabrication, {eOutputCanGenerateOutputFiles}, "PCB",
                  "Gerber Files");
        AddOutput("BOM", "Bill of Materials", eOutputCategory_Report, {eOutputCanGenerateReport}, "SCH",
                  "Bill of Materials");
        AddOutput("Netlister", "Protel", eOutputCategory_Netlist, {eOutputCanGenerateNetlist}, "SCH",
                  "Protel");
        AddOutput("Simulation", "Waves", eOutputCategory_Simulator, {eOutputCanGenerateOutputFiles}, "SCH",
                  "Waves");
        // The schematic is put beside the project file because DocumentPath in the project text
        // below is a bare file name, with no folder.
        File(QStringLiteral("board/Top.SchDoc"));
        Project = Load(File(QStringLiteral("board/board.PrjPcb"),
                            "[Design]\nVersion=1.0\n[Document1]\nDocumentPath=Top.SchDoc\n"));
        // AddProject gets a plain pointer while Project, the unique_ptr, keeps ownership. That is
        // why TearDown takes the project out of the workspace before the fixture's members are
        // destroyed.
        Workspace.AddProject(Project.get());
        Workspace.SetFocusedProjectTo(Project.get());
    }
    void TearDown() override {
        // The opened jobs are released first, while the workspace is still current and the project
        // is still in it.
        Held.clear();
        Workspace.RemoveProject(Project.get());
        atlasdesk::SetCurrentWorkspace(nullptr);
    }
    // Description and Caption get the same text. The result is a reference to the definition held
    // by Scope, so a test can adjust it after the call.
    atlasdesk::TPredefinedOutput& AddOutput(const char* Module, const char* Name,
                                            atlasdesk::TOutputCategory Category,
                                            std::initializer_list<int32_t> Bits, const char* Kind,
                                            const char* Description) {
        atlasdesk::TPredefinedOutput& output =
            Scope.Add(QLatin1String(Module), QLatin1String(Name), Category, Bits, QLatin1String(Kind));
        output.Description = QLatin1String(Description);
        output.Caption = QLatin1String(Description);
        return output;
    }
    // The job of the file (made or read), loaded.
    atlasdesk::TJobManagerDocument* Open(const QString& Path) {
        // Held takes a reference before the load, so the raw pointer returned here stays usable
        // after the local one goes. It must not be used once TearDown has cleared Held.
        InterfacePtr<IServerDocument> document = TServerDocument::Make<atlasdesk::TJobManagerDocument>(
            nullptr, Path, QLatin1String(atlasdesk::cOutputJobKind));
        Held.push_back(document);
        document->DoFileLoad();
        return atlasdesk::TJobManagerDocument::FromDocument(document.Get());
    }
    static IServerDocument* AsDocument(atlasdesk::TJobManagerDocument* Job) {
        return static_cast<IServerDocumentImpl*>(Job);
    }
    // The names of the job's outputs in job order.
    static QStringList Names(const atlasdesk::TJobManagerDocument& Job) {
        QStringList names;
        for (int32_t i = 0; i < Job.Group().OutputerCount(); ++i)
            names << Job.Group().Outputer(i)->Name;
        return names;
    }
    static QStringList MediumNames(const atlasdesk::TJobManagerDocument& Job) {
        QStringList names;
        for (int32_t i = 0; i < Job.Group().MediumCount(); ++i)
            names << Job.Group().Medium(i)->Name;
        return names;
    }
    // The output of a program, which must succeed.
    static QString Run(const QString& Program, const QStringList& Arguments) {
        // Both checks are EXPECTs, so after a timeout of 60 seconds or a nonzero exit code the
        // caller still gets what the program wrote to standard output. Standard error appears just
        // in the failure message.
        QProcess process;
        process.start(Program, Arguments);
        EXPECT_TRUE(process.waitForFinished(60000)) << Program.toStdString();
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    // Members are destroyed in reverse order of declaration: Held, Project, Workspace, then Scope.
    // Keep the scope of definitions first, so that it outlasts the jobs and the project.
    TOutputManagerScope Scope;
    atlasdesk::TWorkspace Workspace{nullptr};
    std::unique_ptr<atlasdesk::TProject> Project;
    std::vector<InterfacePtr<IServerDocument>> Held;
};

} // namespace outputs_testing
