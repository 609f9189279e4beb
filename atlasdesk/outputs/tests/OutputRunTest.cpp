// Generation runs on the recording generator: the files and "Status Report.Txt" in the
// output folder (the report read back by python3), the messages of each step, the project's
// generated documents by the target medium, a failing output that stops the run with the
// report still closed, the time-stamped folder, Gerber outputs last, and an empty group.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/outputs/OutputRun.h"
#include "atlasdesk/outputs/tests/OutputTestSupport.h"
#include "atlasdesk/projects/OutputConfigurations.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"

using namespace atlasdesk;
using outputs_testing::TGeneratorLog;
using outputs_testing::TOutputManagerScope;

namespace {

// Runs output groups against a generator that logs its calls, then compares the files, the status
// report, the messages, the project's documents and that log. The constructor loads the generator
// definitions into the test's own manager and points a project at an output folder; a test then
// adds outputs, starts a run and reads the results back. Loading has to come before adding,
// because an output is made from a predefined one looked up by name. The group works on the
// project through a plain pointer, so the project must outlive it.
class OutputRuns : public project_testing::ProjectTest {
protected:
    OutputRuns() {
        Scope.LoadRecordingGenerator();
        Project = MakeProject(Folder + "/board.PrjPcb");
        Project->SetOutputPath(Folder + "/Out");
        Group = std::make_unique<TOutputGroup>(Project.get());
    }
    // The lookup's result is dereferenced at once, so Output has to name something
    // LoadRecordingGenerator defined, such as "Report" or "Gerber Fabrication". Name is the
    // configuration's own and may differ from it.
    TOutputConfiguration* Add(const char* Name, const char* Output = "Report") {
        return Group->AddOutputConfiguration(Name, *Scope.Manager.FindPredefinedOutput(Output));
    }
    QStringList Messages() const {
        QStringList kinds;
        // Keeps the text before the first '|' and drops its first six characters, which leaves a
        // bare kind such as "[Output]" for comparison.
        for (const QString& line : Env.Workspace->Messages().Messages)
            kinds << line.section(u'|', 0, 0).mid(6);
        return kinds;
    }
    QStringList Generated() const { return Paths(Project->GeneratedDocuments()); }

    // Members are destroyed in reverse order: the group goes before the project it points to, and
    // both go before the manager is uninstalled.
    TOutputManagerScope Scope;
    TGeneratorLog Log;
    std::unique_ptr<TProject> Project;
    std::unique_ptr<TOutputGroup> Group;
};

// The report's lines as python3 reads the file, the two counts parsed out of them.
QString PythonCounts(const QString& Report) {
    QProcess python;
    // Both count labels are 20 characters long, so [20:] leaves just the number, and [3:] strips
    // the indent of the detail lines. One file and one printed document give "1|1|" followed by
    // the details joined with commas. A failed assert ends python3 with a nonzero exit code and
    // its reason on stderr.
    python.start("python3", {"-c",
                             "import re,sys\n"
                             "t=open(sys.argv[1],encoding='utf-8').read().split('\\n')\n"
                             "assert t[0]=='Project Outputs Generation Report', t[0]\n"
                             "assert re.match(r'^-+$',t[1]) and t[3]=='', t[1:4]\n"
                             "assert t[2].startswith('Start Output Generation At ') and ' On ' in t[2]\n"
                             "f=[l for l in t if l.startswith('Files Generated   : ')]\n"
                             "d=[l for l in t if l.startswith('Documents Printed : ')]\n"
                             "g=[l[3:] for l in t if l.startswith('   ')]\n"
                             "print(f[0][20:], d[0][20:], ','.join(g), sep='|')\n",
                             Report});
    python.waitForFinished(30000);
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

} // namespace

TEST_F(OutputRuns, ARunWritesTheFilesTheReportAndTheMessages) {
    TOutputConfiguration* report = Add("Board Report");
    report->AddParameter("Print", "Print=True");
    // A null outputer runs the whole group; passing one outputer, as the medium test does, names
    // the output to run.
    ASSERT_TRUE(RunOutputGroup(*Group, nullptr));
    const QString out = Folder + "/Out/";
    EXPECT_EQ(Group->OutputPath, out);
    EXPECT_TRUE(QFileInfo::exists(out + "Report.txt"));
    // The status report is listed among the group's files, yet its own count stays at 1 and the
    // project does not receive it.
    EXPECT_EQ(Group->GeneratedFiles, QStringList({out + "Report.txt", out + "Status Report.Txt"}));
    EXPECT_EQ(PythonCounts(out + "Status Report.Txt"), "1|1|Generated File[Report.txt],Printed Document[]");
    const QString text = QString::fromUtf8(testing_support::ReadFile(out + "Status Report.Txt"));
    EXPECT_TRUE(
        text.contains("Output: Board Report\nType  : Recording Outputs\nFrom  : Project [board.PrjPcb]\n"))
        << text.toStdString();
    EXPECT_EQ(Messages().join(',').toStdString(),
              "[Start Output],[Output],[Generated File],[Printed Document],[Finished Output]");
    EXPECT_EQ(Generated(), QStringList({out + "Report.txt"})) << "a PDF target adds the file to the project";
    // The generator is given the folder relative to the project's, "Out", while the group keeps
    // the absolute path with a closing slash.
    EXPECT_EQ(Log.Calls().filter("SetOutputPath").join(' '), "SetOutputPath Out");
}

TEST_F(OutputRuns, WhatTheProjectGetsDependsOnTheTargetMedium) {
    struct TCase {
        const char* Target;
        bool AddToProject;
        bool Added;
    };
    // The flag counts only when its own medium is the target. "Publish To Web" with the flag on
    // adds nothing, "Generate Files" with it off adds nothing, and "Generate Files" with it on
    // adds one document.
    for (const TCase& c : {TCase{"Publish To Web", true, false}, TCase{"Generate Files", false, false},
                           TCase{"Generate Files", true, true}}) {
        // A new project for each case starts with no generated documents, so the sizes 0 and 1
        // don't depend on the case before.
        auto project = MakeProject(Folder + "/" + c.Target + ".PrjPcb");
        project->SetOutputPath(Folder + "/" + c.Target);
        TOutputGroup group(project.get());
        group.AddOutputConfiguration("R", *Scope.Manager.FindPredefinedOutput("Report"));
        group.SetTargetOutputMedium(c.Target);
        auto* files = dynamic_cast<TOutputMedium_GeneratedFiles*>(group.FindMedium("Generate Files"));
        files->Settings.AddToProject = c.AddToProject;
        // This folder replaces the project's output path for "Generate Files" alone; the web case
        // still ends in the folder named after its target.
        files->Settings.SetAbsoluteOutputPath(Folder + "/Files");
        ASSERT_TRUE(RunOutputGroup(group, group.Outputer(0))) << c.Target;
        EXPECT_EQ(project->GeneratedDocuments().size(), c.Added ? 1u : 0u)
            << c.Target << " " << c.AddToProject;
        EXPECT_EQ(group.OutputPath,
                  QString(c.Target) == "Generate Files" ? Folder + "/Files/" : Folder + "/" + c.Target + "/");
    }
}

TEST_F(OutputRuns, AFailingOutputStopsTheRunAndTheReportIsStillClosed) {
    Add("First")->AddParameter("Fail", "Fail=True");
    Add("Second");
    EXPECT_FALSE(RunOutputGroup(*Group, nullptr));
    EXPECT_EQ(Log.Calls().filter("Generate ").size(), 1) << "the second is not run";
    // Reading the counts back shows that the header and totals were written even though the first
    // output failed: no files, no prints and no detail lines.
    EXPECT_EQ(PythonCounts(Folder + "/Out/Status Report.Txt"), "0|0|");
    EXPECT_FALSE(Group->ReportOpen);
    EXPECT_FALSE(Group->ReportFile);
    EXPECT_TRUE(Messages().contains("[Finished Output]"));
}

TEST_F(OutputRuns, GerberOutputsRunLastAndTheGroupKeepsThatOrder) {
    // Added first on purpose, so that ending up last proves the move. Summary and Notes must keep
    // their order relative to each other.
    Add("Plates", "Gerber Fabrication");
    Add("Summary");
    Add("Notes");
    ASSERT_TRUE(RunOutputGroup(*Group, nullptr));
    QStringList order;
    for (int32_t i = 0; i < Group->OutputerCount(); ++i)
        order << Group->Outputer(i)->Name;
    // The order is read from the group after the run, so the sorting changes the group itself and
    // not just a working copy.
    EXPECT_EQ(order.join(','), "Summary,Notes,Plates");
    // The log holds the predefined outputs' names, not the configurations', which is why "Generate
    // Report" appears twice.
    EXPECT_EQ(Log.Calls().filter("Generate ").join(','),
              "Generate Report,Generate Report,Generate Gerber Fabrication");
}

TEST_F(OutputRuns, ATimeStampedFolderAndAnEmptyGroup) {
    Project->TimestampOutput = true;
    EXPECT_FALSE(RunOutputGroup(*Group, nullptr)) << "no output: nothing succeeded";
    // The stamp follows "Out" and a space and varies with the clock, so only the start and the
    // closing slash are compared.
    EXPECT_TRUE(Group->OutputPath.startsWith(Folder + "/Out ")) << Group->OutputPath.toStdString();
    EXPECT_TRUE(Group->OutputPath.endsWith('/'));
    EXPECT_TRUE(QFileInfo::exists(Group->OutputPath + "Status Report.Txt")) << "opened and closed";
    EXPECT_EQ(PythonCounts(Group->OutputPath + "Status Report.Txt"), "0|0|");

    // A folder that cannot be made: an error box, and the run answers false.
    Project->TimestampOutput = false;
    testing_support::WriteFile(Folder + "/Blocked", "a file where the folder goes");
    Project->SetOutputPath(Folder + "/Blocked");
    // With an output in the group, the false below comes from the blocked folder and not from an
    // empty run.
    Add("R");
    EXPECT_FALSE(RunOutputGroup(*Group, nullptr));
    EXPECT_TRUE(Boxes().join(' ').contains("Failed to create output report in"))
        << Boxes().join(' ').toStdString();
}

TEST_F(OutputRuns, TheOutputersEntryPointsRunThroughTheConfiguration) {
    TOutputConfiguration* report = Add("R");
    QString first, list;
    ASSERT_TRUE(report->GenerateOutputFiles(first));
    EXPECT_EQ(first, Folder + "/Out/Report.txt");
    // The first call answers one path; this one answers the whole list joined by commas, status
    // report included. Each call is a run of its own, hence the two "Initialize" entries below.
    ASSERT_TRUE(report->GenerateOutputFileList(list));
    EXPECT_EQ(list, Folder + "/Out/Report.txt," + Folder + "/Out/Status Report.Txt");
    EXPECT_EQ(Log.Calls().filter("Initialize").size(), 2) << "one generator per run, however nested";
    // Filled beforehand so that finding them empty proves the call cleared them.
    QString file = "x", templ = "y";
    EXPECT_FALSE(report->GenerateReport(file, templ)) << "no report manager yet";
    EXPECT_TRUE(file.isEmpty() && templ.isEmpty());
}

TEST_F(OutputRuns, AGeneratedFilesMediumNamesTheFileAndItsFolderNeverLeadingOut) {
    // The leading "../" parts are dropped and '?' becomes '_', which gives "Docs/Board_Notes.txt".
    // Under the absolute folder and the output's separate folder this becomes
    // "Files/Recorded/Docs/Board_Notes.txt".
    TOutputConfiguration* notes = Add("../../Docs/Board?Notes.txt");
    Group->SetTargetOutputMedium("Generate Files");
    auto& settings =
        static_cast<TOutputMedium_GeneratedFiles*>(Group->FindMedium("Generate Files"))->Settings;
    settings.UseOutputName = true;
    settings.SeparateFolderForEachOutput = true;
    settings.SetAbsoluteOutputPath(Folder + "/Files");
    ASSERT_TRUE(RunOutputGroup(*Group, notes));
    EXPECT_TRUE(QFileInfo::exists(Folder + "/Files/Recorded/Docs/Board_Notes.txt"))
        << Group->GeneratedFiles.join(' ').toStdString();
    // The generator receives the name already cleaned and still relative, with its "Docs"
    // subfolder.
    EXPECT_EQ(Log.Calls().filter("SetOutputFileName").join(' '), "SetOutputFileName Docs/Board_Notes.txt");
    EXPECT_EQ(Log.Calls().filter("SetMediumName").join(' '), "SetMediumName Generate Files");
}
