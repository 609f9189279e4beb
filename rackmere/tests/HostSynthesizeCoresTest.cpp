// A script in the running program has the devices view's workbench make an FPGA project's
// memory and clock-manager cores (SynthesizeCoresForProject). No board is live and no driver
// offers the project's part, so the device library reads its vendor and family from the part
// name: the installed core generator writes the memory and the clock manager for that
// vendor, yosys makes their netlists in the synthesizer's output folder and reads the cores
// back into a design, and the Output panel says each step, the clock the device cannot make
// among them. Run in a child process, so that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>

#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/binding/RT_QuillrunBinder.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/TestSupport.h"

namespace host_synthesize_cores {

// An FPGA project on a Spartan-3 whose last compile placed a block RAM and two clock
// managers, one of which asks for a frequency the device's clock manager cannot make.
QString WriteCoreProject(const QString& Folder) {
    const auto write = [&Folder](const char* Name, const QByteArray& Text) {
        return testing_support::WriteFile(Folder + u'/' + QLatin1String(Name), Text);
    };
    write("Top.SchDoc", R"({"objects": []})");
    write("Pins.Constraint", "Record=FileHeader|Id=JKW Constraints v1.0\n"
                             "Record=Constraint|TargetKind=Part|TargetId=XC3S400AN\n");
    write("Chip.PrjFpgStructure",
          "Record=Configuration|Name=Board|DeviceName=XC3S400AN\n"
          "Record=KORVO_CORE|KORVO_CORE=Memory_Data|ComponentDesignator=U_RAM|BaseComponentDesignator=U_RAM|"
          "Memory_Type=RAM_SinglePortBlock|Memory_Depth=16|Memory_Width=8|DocumentName=top.schdoc\n"
          "Record=KORVO_CORE|KORVO_CORE=ClockManager|ComponentDesignator=CLK1|BaseComponentDesignator=CLK1|"
          "Clk_Count=1|Clk_InputFreq_MHz=50|ClkA_Operation=*2|DocumentName=top.schdoc\n"
          "Record=KORVO_CORE|KORVO_CORE=ClockManager|ComponentDesignator=CLK2|BaseComponentDesignator=CLK2|"
          "Clk_Count=1|Clk_InputFreq_MHz=50|ClkA_Operation=*99|DocumentName=top.schdoc\n");
    return write("Chip.PrjFpg", "[Design]\r\nVersion=1.0\r\n"
                                "[Document1]\r\nDocumentPath=Top.SchDoc\r\n"
                                "[Document2]\r\nDocumentPath=Pins.Constraint\r\n"
                                "[Configuration1]\r\nName=Board\r\nConstraintFileCount=1\r\n"
                                "ConstraintFilePath1=Pins.Constraint\r\n");
}

QString OutputPanel() {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    QStringList lines;
    for (int32_t i = 0; workspace && i < workspace->DM_GetOutputLineCount(); ++i)
        lines << workspace->DM_GetOutputLine(i);
    return lines.join(u'\n');
}

} // namespace host_synthesize_cores

using namespace host_synthesize_cores;

TEST(HostSynthesizeCoresChild, DISABLED_AScriptMakesTheProjectsCores) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("cores"));
    const QString project = WriteCoreProject(folder);
    const QString script = testing_support::WriteFile(
        folder + QStringLiteral("/MakeCores.pas"),
        QStringLiteral("procedure Main;\nvar Project;\nbegin\n"
                       "  Project := GetWorkspace.DM_GetProjectFromPath('%1');\n"
                       "  GetKorvoWorkbench.SynthesizeCoresForProject(Project, 'Board');\nend;\n")
            .arg(project)
            .toUtf8());
    host_driver::TWorkspaceHost host({project});
    host_driver::TShownDialogs dialogs;
    ASSERT_TRUE(GetQuillrunInterface()) << "the host started the scripting module";
    ASSERT_TRUE(host_driver::WorkspaceProject(project)) << "the project is open";

    host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=%1|ProcName=Main").arg(script));
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
    const QString said = OutputPanel();
    const QString synthesis = folder + QStringLiteral("/Synthesis/Board/");
    for (const QString& step :
         {QStringLiteral("Synthesize Cores: the cores of Chip.PrjFpg, configuration \"Board\""),
          QStringLiteral("Synthesize Cores: no driver knows the device XC3S400AN; by its part name it is a "
                         "Xilinx Spartan3AN: the cores are made for that family"),
          QStringLiteral("Synthesize Cores: Synthesize U_RAM: made ") + synthesis +
              QStringLiteral("memory_u_ram.EDN"),
          QStringLiteral("Synthesize Cores: Synthesize CLK1: made ") + synthesis +
              QStringLiteral("clock_clk1.EDN"),
          QStringLiteral("Synthesize CLK2: Clock A (*99/1) is beyond a DCM_SP's synthesizer"),
          QStringLiteral("Synthesize Cores: Synthesize CLK2: failed, nothing was made"),
          QStringLiteral("Synthesize Cores: 2 of 3 cores of Chip.PrjFpg made")})
        EXPECT_TRUE(said.contains(step)) << step.toStdString() << "\nin the Output panel:\n"
                                         << said.toStdString();

    // yosys made the netlists of what the generator wrote: the memory inferred, the clock
    // manager the vendor's primitive; the clock the device cannot make has none.
    for (const char* netlist : {"memory_u_ram.EDN", "clock_clk1.EDN"})
        EXPECT_TRUE(testing_support::ReadFile(synthesis + QLatin1String(netlist)).startsWith("(edif "))
            << netlist;
    EXPECT_TRUE(testing_support::ReadFile(synthesis + QStringLiteral("clock_clk1.EDN")).contains("DCM_SP"));
    EXPECT_FALSE(QFile::exists(synthesis + QStringLiteral("clock_clk2.EDN")));

    // And yosys reads both cores back into a design that uses them.
    testing_support::WriteFile(
        synthesis + QStringLiteral("top.v"),
        "module top(input clk, input [3:0] a, input [7:0] d, input we, "
        "output [7:0] q, output locked);\n"
        "    wire fast;\n"
        "    clock_clk1 clocks(.CLKIN(clk), .RST(1'b0), .CLKA(fast), .LOCKED(locked));\n"
        "    memory_u_ram ram(.CLK(fast), .ADDR(a), .DIN(d), .WE(we), .DOUT(q));\n"
        "endmodule\n");
    QProcess yosys;
    yosys.setWorkingDirectory(synthesis);
    yosys.start(QStringLiteral("yosys"),
                {QStringLiteral("-q"), QStringLiteral("-p"),
                 QStringLiteral("read_verilog top.v memory_u_ram.v clock_clk1.v clock_clk1_primitives.v; "
                                "synth -top top; stat; write_edif top.edf")});
    ASSERT_TRUE(yosys.waitForFinished(-1));
    ASSERT_EQ(yosys.exitCode(), 0) << yosys.readAllStandardError().toStdString()
                                   << yosys.readAllStandardOutput().toStdString();
    const QByteArray design = testing_support::ReadFile(synthesis + QStringLiteral("top.edf"));
    EXPECT_TRUE(design.contains("DCM_SP")) << "the clock manager is the vendor's primitive";
    EXPECT_TRUE(design.contains("ram")) << "the memory is part of the design";

    // The Output panel as the user opens it from the rack's menu shows the same steps.
    rackmere::TServerViewPanelForm* output = host_panels::ShowFromRackMenu(QStringLiteral("Output"));
    ASSERT_TRUE(output);
    auto* memo = output->findChild<QPlainTextEdit*>(QStringLiteral("OutputMemo"));
    ASSERT_TRUE(memo);
    EXPECT_TRUE(memo->toPlainText().contains(QLatin1String("by its part name it is a Xilinx Spartan3AN")))
        << memo->toPlainText().toStdString();
    EXPECT_TRUE(memo->toPlainText().contains(QLatin1String("2 of 3 cores of Chip.PrjFpg made")));
    output->resize(1100, 260);
    QApplication::processEvents();
    host_panels::Save(output->grab().toImage(), QStringLiteral("synthesize-cores-output"));
}

TEST(HostSynthesizeCores, AScriptsSynthesizeCoresForProjectMakesTheCoresAndSaysEachStep) {
    if (QStandardPaths::findExecutable(QStringLiteral("yosys")).isEmpty())
        GTEST_SKIP() << "yosys is not installed";
    host_driver::RunChildScenario(
        QStringLiteral("HostSynthesizeCoresChild.DISABLED_AScriptMakesTheProjectsCores"), QString());
}

// The outside synthesizer modules are not part of this installation: a script's
// LoadVHDLSynthesis and LoadHDLSynthesis answer False, and the Output panel says which module
// each needs.
TEST(HostSynthesizeCoresChild, DISABLED_ScriptsLoadingTheOutsideSynthesizersAreToldWhatIsMissing) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("synthesizers"));
    const QString answers = folder + QStringLiteral("/answers.txt");
    const QString script = testing_support::WriteFile(
        folder + QStringLiteral("/LoadSynthesizers.pas"),
        QStringLiteral("procedure Main;\nvar F;\nbegin\n  AssignFile(F, '%1');\n  Rewrite(F);\n"
                       "  Writeln(F, LoadVHDLSynthesis, ' ', LoadHDLSynthesis);\n  CloseFile(F);\nend;\n")
            .arg(answers)
            .toUtf8());
    host_driver::TWorkspaceHost host({});
    host_driver::TShownDialogs dialogs;
    ASSERT_TRUE(GetQuillrunInterface()) << "the host started the scripting module";

    host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=%1|ProcName=Main").arg(script));
    EXPECT_EQ(testing_support::ReadFile(answers).trimmed().toStdString(), "False False");
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
    const QString said = OutputPanel();
    for (const char* routine :
         {"LoadVHDLSynthesis needs the module Smeltry", "LoadHDLSynthesis needs the module Crucibel"})
        EXPECT_TRUE(said.contains(QLatin1String(routine))) << routine << "\nin the Output panel:\n"
                                                           << said.toStdString();
}

TEST(HostSynthesizeCores, ScriptsLoadingTheOutsideSynthesizersAreToldWhatIsMissing) {
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostSynthesizeCoresChild.DISABLED_ScriptsLoadingTheOutsideSynthesizersAreToldWhatIsMissing"),
        QString());
}
