/*
 * Runs a vendor-process stage against a fake bitgen in temporary folders and checks what it leaves
 * behind: files, the fake tool's log, output lines and messages. The fixture writes the option
 * defaults and the ignore list, puts a fake workspace and project in place of the real ones, and
 * then builds the stage on top of them. Tests change option values or an environment variable that
 * makes the fake tool fail, call Run, and look at the result. The workspace override, the system
 * folder and the dialog hook are shared by the whole process, so whoever sets one puts it back.
 * The last test needs no stage: it checks the quoting of names for command lines and Tcl.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/idl/KorvoDeviceInterfacesStubs.h"
#include "rtl/korvo/Form_FPGAOptions.h"
#include "rtl/korvo/Frame_FPGAOptions.h"
#include "rtl/korvo/Rt_AbstractFPGA.h"
#include "rtl/korvo/Rt_FPGAOptions.h"
#include "rtl/korvo/RT_PathParts.h"
#include "rtl/korvo/RT_VendorTools.h"
#include "rtl/util/Rt_Param.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/FakeVendorTools.h"
#include "testing/FakeWorkspace.h"
#include "testing/TestSupport.h"

namespace {

// The stage gets the address of a driver that is a plain member of the fixture, so the fixture
// decides its lifetime and not a reference count.
class TStageDriver : public TNonRefCountedObject<IKorvoDriverStub> {
public:
    QString GetDeviceName() override { return QStringLiteral("XC3S400"); }
};

// The tool's default options: a command file that makes the fake tool print a line, and
// script lines that name the command file, the output and a report ("$OUT" and "$REPORT"
// expand to the stage's files).
const QByteArray cStageOptions = R"(<options>
  <command_filename>bitgen.cmd</command_filename>
  <comment>#</comment>
  <command pos="head">print from the command file # not this</command>
  <script pos="head">-f bitgen.cmd</script>
  <section Id="General">
    <option id="Output"><kind>string</kind><default_value>yes</default_value><script_default>-o $OUT</script_default></option>
    <option id="Report"><kind>string</kind><default_value>yes</default_value><script_default>   -r $REPORT   </script_default></option>
    <option id="Label"><kind>string</kind><flag>label</flag><default_value>plain</default_value>
      <script_default>--print $label.Value</script_default></option>
    <option id="Effort"><kind>integer</kind><default_value>1</default_value></option>
  </section>
</options>)";

// A stage with the few overrides the tests need; the running, the option handling and the reading
// of output stay those of the base class.
class TTestStage : public TFlowStage_VendorProcess {
public:
    using TFlowStage_VendorProcess::TFlowStage_VendorProcess;
    // The paths are put in quotes because the design folder is called "my design": without them
    // "$OUT" would reach the tool as two arguments, cut at the blank.
    QString ReplaceLine(const QString& ALine) override {
        QString line = ALine;
        line.replace(QStringLiteral("$OUT"), u'"' + OutputFile() + u'"');
        line.replace(QStringLiteral("$REPORT"), u'"' + ReportPath(0) + u'"');
        return line;
    }
    // Must be the name of the file the fixture writes into the system folder, otherwise
    // cStageOptions is not the text the stage loads.
    QString DefaultOptionsFileName() override { return QStringLiteral("DefaultOptions_Fake_Bitgen.xml"); }
    // Only the constraint test calls this; the other tests run without a constraint extension.
    void SetUCF() { SetConstraintExt(QStringLiteral(".ucf")); }
};

class VendorStage : public ::testing::Test {
protected:
    // The order matters: the system folder with its two files and the workspace override are in
    // place before the stage is built, so that nothing it reads can come from a real installation
    // or workspace.
    VendorStage() {
        System = testing_support::MakeTempDir(QStringLiteral("System"));
        FPreviousSystem = vendor_tools_testing::SetKorvoSystemFolder(System);
        testing_support::WriteFile(System + QStringLiteral("/FPGAMessagesToIgnore.txt"),
                                   "known harmless\n\n");
        testing_support::WriteFile(System + QStringLiteral("/DefaultOptions_Fake_Bitgen.xml"), cStageOptions);
        // The blank in the folder name puts the quoting of paths to the test in each run.
        Design = testing_support::MakeTempDir(QStringLiteral("my design"));
        testing_support::WriteFile(Design + QStringLiteral("/top.ngd"), "input\n");
        Tool = testing_support::InstallFakeTool(testing_support::MakeTempDir(QStringLiteral("tools")),
                                                QStringLiteral("bitgen"));
        // The plain pointers here give access to the fakes' own fields, and the InterfacePtr
        // holders keep the objects alive. The same pairing is used for the stage.
        Workspace = new testing_support::TFakeWorkspace;
        WorkspaceHolder = InterfacePtr<IWorkspace>(Workspace);
        Project = new testing_support::TFakeProject(ProjectPath);
        Workspace->Projects.push_back(InterfacePtr<IProject>(Project));
        rt_workspace_testing::SetWorkspaceOverride(WorkspaceHolder);
        Stage =
            new TTestStage(QStringLiteral(".ngd"), QStringLiteral(".bit"), QStringLiteral(".twr,.drc"),
                           QStringLiteral("Bitgen"), QStringLiteral("Generate &Bit"),
                           QStringLiteral("Generate the bit file"), QStringLiteral("BitGen"), Tool, &Driver);
        StageHolder = InterfacePtr<IProcessFlow>(Stage);
        // The stage takes only folder and base name from this path and adds its own extensions:
        // top.edf leads to top.ngd as input and top.bit as output.
        Stage->SetBasePath(Design + QStringLiteral("/top.edf"));
        // The path is that of the fake project in the workspace, which ties the stage to that
        // project's stored options.
        Stage->ProjectChanged(ProjectPath);
    }
    // This body runs before the members are destroyed, so the override is gone before the
    // workspace it refers to.
    ~VendorStage() override {
        rt_workspace_testing::SetWorkspaceOverride(nullptr);
        vendor_tools_testing::SetKorvoSystemFolder(FPreviousSystem);
    }
    TFlowRunResult Run() { return Stage->Run(nullptr); }
    QString Output() const { return Design + QStringLiteral("/top.bit"); }
    // The fake tool writes this log into its working folder, with its arguments and that folder. A
    // missing log therefore shows that the tool was never started.
    QString Log() const {
        return QString::fromUtf8(testing_support::ReadFile(Design + QStringLiteral("/bitgen.log")));
    }
    QStringList Messages(const QString& Class) const { return Workspace->Messages().OfClass(Class); }

    const QString ProjectPath = QStringLiteral("/projects/board/top.PrjFpg");
    QString System, FPreviousSystem, Design, Tool;
    // Members are destroyed from last to first, so the driver, declared ahead of StageHolder,
    // outlives the stage that holds its address.
    TStageDriver Driver;
    testing_support::TFakeWorkspace* Workspace;
    InterfacePtr<IWorkspace> WorkspaceHolder;
    testing_support::TFakeProject* Project;
    TTestStage* Stage;
    InterfacePtr<IProcessFlow> StageHolder;
};

TEST_F(VendorStage, SuccessfulRunWithParametersCommandFileAndMessages) {
    // The file ends with an empty line, which must not become an entry: an empty text is contained
    // in every line and would silence all errors and warnings.
    EXPECT_EQ(Stage->IgnoreList(), QStringList({"known harmless"}));
    // The script line of the head comes first, then the options in file order, each after one
    // blank. The blanks around the report's script text are trimmed, and Effort adds nothing
    // because it has no script text.
    EXPECT_EQ(Stage->Parameters(), QStringLiteral(" -f bitgen.cmd -o \"%1\" -r \"%2\" --print plain")
                                       .arg(Output(), Design + "/top.twr"));
    // This value does two jobs. It has to arrive at the tool as one argument in spite of its
    // blanks, and the tool prints it after "--print", so that it comes back as an output line to
    // be classified as a warning.
    Stage->Options().FindById(QStringLiteral("Label"))->Value = QStringLiteral("warning: two words");
    Stage->Options().FindById(QStringLiteral("Label"))->FromProject = true;
    ASSERT_EQ(Run(), eFlowRun_Success);

    EXPECT_TRUE(QFile::exists(Output()));
    EXPECT_TRUE(QFile::exists(Design + QStringLiteral("/top.twr")));
    // The option file's text from "#" on is a comment and is dropped, along with the blank before
    // it.
    EXPECT_EQ(QString::fromUtf8(testing_support::ReadFile(Design + QStringLiteral("/bitgen.cmd"))),
              "print from the command file\n");
    const QString log = Log();
    EXPECT_TRUE(log.contains(QStringLiteral("arg:warning: two words\n"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("cwd:") + Design + u'\n')) << log.toStdString();

    const QStringList& output = Workspace->OutputLines;
    EXPECT_TRUE(output.contains(QStringLiteral("    Parameters: ") + Stage->Parameters()));
    // The fake tool carries out "print" from the command file, so this line shows that the file
    // was written before the tool started and was then read.
    EXPECT_TRUE(output.contains(QStringLiteral("from the command file")));
    EXPECT_EQ(output.last(), QStringLiteral("---------------------"));
    // The warning line reaches the messages, with the place in the output to show.
    const QStringList warnings = Messages(QStringLiteral("ProcessFlowWarning"));
    ASSERT_EQ(warnings.size(), 1) << Workspace->Messages().Messages.join(u'\n').toStdString();
    EXPECT_TRUE(
        warnings[0].contains(QStringLiteral("Text=warning: two words|Source=Bitgen|Document=top.ngd")));
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("CallBackProcess=Atlasdesk:View")));
    // ShowInOutput is the character position of the line in the whole output, with two characters
    // for each line break. Two earlier lines of 3 and 5 characters would give 3 + 2 + 5 + 2 = 12.
    const qsizetype at = output.indexOf(QStringLiteral("warning: two words"));
    int32_t before = 0;
    for (qsizetype i = 0; i < at; ++i)
        before += int32_t(output[i].size()) + 2;
    EXPECT_TRUE(warnings[0].endsWith(QStringLiteral(" / ShowInOutput=%1").arg(before)))
        << warnings[0].toStdString();
    EXPECT_TRUE(Messages(QStringLiteral("ProcessFlowError")).isEmpty());
    EXPECT_TRUE(Messages(QStringLiteral("ProcessFlowProgress"))
                    .last()
                    .contains("Text=BitGen - Completed Successfully"));
}

TEST_F(VendorStage, LineClassification) {
    // The word counts at the start of the line, after blanks and in any case, but only as a whole
    // word: "Error 42" is an error, "Errors: 0" and "ErrorCount 0" are plain text. A match with
    // the ignore list, which also disregards case, takes precedence over both levels.
    const struct {
        QString Line;
        TReportLevel Level;
    } cases[] = {
        {"ERROR: bad", eReportLevelError},
        {"  error:Xst:123 bad", eReportLevelError},
        {"ERROR", eReportLevelError},
        {"Error 42 in map", eReportLevelError},
        {"Errors: 0", eReportLevelNoReport},
        {"ErrorCount 0", eReportLevelNoReport},
        {"WARNING:Par:100", eReportLevelWarning},
        {"warning - slow", eReportLevelWarning},
        {"Warnings: 3", eReportLevelNoReport},
        {"ERROR: known HARMLESS thing", eReportLevelNoReport},
        {"Info: done", eReportLevelNoReport},
    };
    for (const auto& c : cases) {
        // Cleared for each row, because an error in an earlier row would otherwise make the check
        // of a later harmless one fail.
        Stage->HasErrors = false;
        EXPECT_EQ(Stage->ProcessReportLine(c.Line), c.Level) << c.Line.toStdString();
        EXPECT_EQ(Stage->HasErrors, c.Level == eReportLevelError) << c.Line.toStdString();
    }
    // Only the classified lines become messages, four errors and two warnings, while all eleven
    // lines reach the output, the ignored one included.
    EXPECT_EQ(Messages(QStringLiteral("ProcessFlowError")).size(), 4);
    EXPECT_EQ(Messages(QStringLiteral("ProcessFlowWarning")).size(), 2);
    EXPECT_EQ(Workspace->OutputLines.size(), qsizetype(std::size(cases)));
}

TEST_F(VendorStage, BackupOfThePreviousOutput) {
    EXPECT_EQ(Stage->BackupFile(), Design + QStringLiteral("/top.~.bit"));
    testing_support::WriteFile(Output(), "first\n");
    ASSERT_EQ(Run(), eFlowRun_Success);
    EXPECT_EQ(testing_support::ReadFile(Design + QStringLiteral("/top.~.bit")), "first\n");
    // The second run finds a backup already in place and has to replace it, so top.~.bit holds the
    // output of just the run before and not the oldest one.
    testing_support::WriteFile(Output(), "second\n");
    ASSERT_EQ(Run(), eFlowRun_Success);
    EXPECT_EQ(testing_support::ReadFile(Design + QStringLiteral("/top.~.bit")), "second\n");
    EXPECT_EQ(testing_support::ReadFile(Output()), "output of bitgen\n");
}

TEST_F(VendorStage, FailuresOfTheTool) {
    // An error line, a non-zero exit code and a crash share one summary. A tool that ends without
    // its output file gets a summary that names the file.
    const struct {
        const char* How;
        const char* Summary;
    } cases[] = {
        {"error", "BitGen - Errors Occurred"},
        {"exit=2", "BitGen - Errors Occurred"},
        {"crash", "BitGen - Errors Occurred"},
        {"nooutput", "BitGen - Failed To Generate File : top.bit"},
    };
    for (const auto& c : cases) {
        const testing_support::EnvironmentScope fail("FAKE_VENDOR_TOOL_FAIL",
                                                     QStringLiteral("bitgen:") + QLatin1String(c.How));
        // Messages pile up in the workspace over the runs; without clearing them the last info
        // could come from the case before.
        Workspace->Messages().Messages.clear();
        EXPECT_EQ(Run(), eFlowRun_Failure) << c.How;
        const QStringList infos = Messages(QStringLiteral("ProcessFlowInfo"));
        ASSERT_FALSE(infos.isEmpty()) << c.How;
        EXPECT_TRUE(infos.last().contains(QStringLiteral("Text=") + QLatin1String(c.Summary))) << c.How;
        // A failed run still closes its output with this line, which a cancelled run does not.
        EXPECT_EQ(Workspace->OutputLines.last(), QStringLiteral("---------------------"));
    }
    // The ignore list keeps an error line from counting.
    const testing_support::EnvironmentScope fail("FAKE_VENDOR_TOOL_FAIL", QString());
    // The tool prints this text and ends normally. The line starts like an error but contains
    // "known harmless", so it must not turn the run into a failure.
    Stage->Options().FindById(QStringLiteral("Label"))->Value = QStringLiteral("ERROR: known harmless");
    Stage->Options().FindById(QStringLiteral("Label"))->FromProject = true;
    EXPECT_EQ(Run(), eFlowRun_Success);
}

TEST_F(VendorStage, StopEndsTheToolAndTheRunIsCancelled) {
    const testing_support::EnvironmentScope fail("FAKE_VENDOR_TOOL_FAIL", QStringLiteral("bitgen:hang"));
    // Only lines added from here on belong to the cancelled run.
    const qsizetype outputBefore = Workspace->OutputLines.size();
    // Stopped once the tool has started (the hanging fake writes its pid file first).
    QTimer poll;
    // The timer can fire only while Run handles events as it waits for the tool, so Stop is called
    // from inside Run on the same thread. The timer keeps going, so Stop has to bear being called
    // again until Run returns.
    QObject::connect(&poll, &QTimer::timeout, [this] {
        if (QFile::exists(Design + QStringLiteral("/bitgen.pid"))) Stage->Stop();
    });
    poll.start(50);
    EXPECT_EQ(Run(), eFlowRun_Cancelled);
    // A cancelled run ends quietly, with neither the closing line nor a summary message.
    for (qsizetype i = outputBefore; i < Workspace->OutputLines.size(); ++i)
        EXPECT_NE(Workspace->OutputLines[i], QStringLiteral("---------------------"));
    EXPECT_TRUE(Messages(QStringLiteral("ProcessFlowInfo")).isEmpty());
}

TEST_F(VendorStage, SetUpFailuresStopTheStageBeforeTheToolRuns) {
    // A command file that cannot be written: a folder stands in its place.
    QDir().mkpath(Design + QStringLiteral("/bitgen.cmd"));
    EXPECT_EQ(Run(), eFlowRun_Failure);
    // No log means that the tool was not started with a missing or outdated command file.
    EXPECT_FALSE(QFile::exists(Design + QStringLiteral("/bitgen.log")));
    EXPECT_TRUE(Messages(QStringLiteral("ProcessFlowError")).last().contains(QStringLiteral("bitgen.cmd")));
    // The folder has to go, or the second half would fail at the command file again and never show
    // that the option value is checked.
    QDir(Design + QStringLiteral("/bitgen.cmd")).removeRecursively();

    // A stored value that is not valid for its kind names the option.
    Project->Options().AddExternalParameter(Stage->OptionSection(), QStringLiteral("Effort"),
                                            QStringLiteral("3 -x"));
    // The stage takes over stored values when it is told of the project, so the value added above
    // counts only after this call.
    Stage->ProjectChanged(ProjectPath);
    // "3 -x" is not an integer, and on a command line it would bring in an argument of its own.
    // The value is checked although Effort has no script text.
    EXPECT_EQ(Run(), eFlowRun_Failure);
    EXPECT_FALSE(QFile::exists(Design + QStringLiteral("/bitgen.log")));
    EXPECT_TRUE(Messages(QStringLiteral("ProcessFlowError")).last().contains(QStringLiteral("\"Effort\"")));
}

TEST_F(VendorStage, FilesOfTheStageAndConstraintMerging) {
    Stage->SetUCF();
    EXPECT_EQ(Stage->InputDescription(), "top.ngd");
    EXPECT_EQ(Stage->OutputDescription(), "top.bit");
    // The _BUILD file is an input of the merge and the plain name is its result, so the two must
    // stay different.
    EXPECT_EQ(Stage->ConstraintsFile_Build(), Design + "/top_BUILD.ucf");
    EXPECT_EQ(Stage->ConstraintsFile_Merged(), Design + "/top.ucf");
    // The list ".twr,.drc" gives two reports, counted from 0; an index past the end gives an empty
    // path.
    EXPECT_EQ(Stage->ReportCount(), 2);
    EXPECT_EQ(Stage->ReportPath(1), Design + "/top.drc");
    EXPECT_EQ(Stage->ReportPath(2), "");
    // The section name is made of two constructor arguments, "Bitgen" and "BitGen", and is the key
    // under which the project stores the stage's options.
    EXPECT_EQ(Stage->OptionSection(), "BitgenBitGen");
    EXPECT_TRUE(Stage->CanEditProperties());

    // Source documents are picked by extension with case ignored, so b.UCF is merged and top.vhd
    // is left out. They keep their project order, and the _BUILD file comes last.
    Project->DM_AddSourceDocument(testing_support::WriteFile(Design + "/a.ucf", "NET a LOC=P1;\n"));
    Project->DM_AddSourceDocument(testing_support::WriteFile(Design + "/top.vhd", "entity top\n"));
    Project->DM_AddSourceDocument(testing_support::WriteFile(Design + "/b.UCF", "NET b LOC=P2;\n"));
    testing_support::WriteFile(Design + "/top_BUILD.ucf", "NET clk PERIOD=10;\n");
    Stage->MergeConstraintFiles();
    EXPECT_EQ(testing_support::ReadFile(Design + "/top.ucf"),
              "NET a LOC=P1;\nNET b LOC=P2;\nNET clk PERIOD=10;\n");
}

TEST_F(VendorStage, EditPropertiesStoresIntoTheProjectConfirmedOrNot) {
    // The order of the two answers matters: the cancelled pass expects the 5 that the confirmed
    // pass stored.
    for (const int answer : {int(mrOk), int(mrCancel)}) {
        // The hook stands in for showing the dialog: it gets the form, makes an entry as a user
        // would, and returns the button. The cast holds because EditProperties opens a
        // TFPGAOptionsForm.
        const TModalFormHook previous = SetModalFormHook([&](TFormWithHelp& form) {
            auto& dialog = static_cast<TFPGAOptionsForm&>(form);
            EXPECT_EQ(dialog.windowTitle(), "Options for Bitgen");
            TFPGAOption_Abstract* effort = Stage->Options().FindById(QStringLiteral("Effort"));
            // Enters 5 in the confirmed pass and a different number in the cancelled one, so a
            // cancelled entry that slipped through would show in the stored value.
            dialog.Frame->RowChanged(effort, QString::number(answer + 4));
            return answer;
        });
        Stage->EditProperties();
        // The hook captures locals by reference, so it must not stay set after this pass.
        SetModalFormHook(previous);
        const QString stored = Project->Options().GetExternalParameterValue(Stage->OptionSection(),
                                                                            QStringLiteral("Effort"), "-");
        // Confirmed: the new value, 5; cancelled: the value as loaded, still 5.
        EXPECT_EQ(stored, "5") << answer;
    }
}

} // namespace

// Names put into a vendor tool's command line come out of its splitting as one argument each,
// and names put into its Tcl command file are one word each for tclsh, bare or quoted:
// blanks, quotes, "$", brackets and braces run or add nothing.
TEST(VendorCommandLines, NamesStayWholeOnTheCommandLineAndInTclFiles) {
    const QStringList names = {QStringLiteral("Blinky Two"),
                               QStringLiteral("Bl\"x -o evil.out \"y"),
                               QStringLiteral("\"quoted\""),
                               QStringLiteral("a\"\"b"),
                               QStringLiteral("$env(HOME) [exec id] {brace} ;semi\\back"),
                               QStringLiteral("Über 100%")};
    // A file's name relative to the tool's folder never begins with "-"; other names stay.
    EXPECT_EQ(korvo_paths::FileName(QStringLiteral("-x Blinky Two.edf")), "./-x Blinky Two.edf");
    EXPECT_EQ(korvo_paths::FileName(QStringLiteral("Blinky-x.edf")), "Blinky-x.edf");
    EXPECT_EQ(korvo_paths::FileName(QStringLiteral("/abs/-x.edf")), "/abs/-x.edf");
    // The plain arguments at both ends show that a name neither swallows its neighbours nor spills
    // into them.
    QString line = QStringLiteral("-first");
    for (const QString& name : names)
        line += u' ' + korvo_paths::CommandArgument(name);
    line += QStringLiteral(" -last");
    // QProcess::splitCommand reads three double quotes in a row as one literal quote and takes
    // single ones as grouping, so the quotes inside the names survive only if they are written
    // that way.
    EXPECT_EQ(QProcess::splitCommand(line),
              QStringList{QStringLiteral("-first")} + names + QStringList{"-last"});

    // The command line checks above have run by now, so a machine without tclsh skips only the Tcl
    // part.
    if (QStandardPaths::findExecutable(QStringLiteral("tclsh")).isEmpty()) GTEST_SKIP() << "no tclsh";
    // Each name bare (one word: the list it makes has one element) and inside quotes (printed
    // as it is).
    QString script;
    // Both places marked %1 are filled by the one arg call, so each name gives two printed lines.
    // Unescaped, "$env(HOME)" and "[exec id]" would be replaced by their results, even inside the
    // quotes.
    for (const QString& name : names)
        script += QStringLiteral("puts [llength [list %1]]\nputs \"%1\"\n").arg(korvo_paths::TclText(name));
    const QString file = testing_support::WriteFile(
        testing_support::MakeTempDir() + QStringLiteral("/names.tcl"), script.toUtf8());
    QProcess tcl;
    tcl.start(QStringLiteral("tclsh"), {file});
    ASSERT_TRUE(tcl.waitForFinished(60000));
    EXPECT_EQ(tcl.exitCode(), 0) << tcl.readAllStandardError().toStdString();
    const QStringList printed = QString::fromUtf8(tcl.readAllStandardOutput()).split(u'\n');
    for (qsizetype i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        EXPECT_EQ(printed.value(2 * i), QStringLiteral("1"));
        EXPECT_EQ(printed.value(2 * i + 1), names[i]);
    }
}
