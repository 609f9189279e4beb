// A script in the running program has the devices view's workbench make an FPGA project's
// memory and clock-manager cores (SynthesizeCoresForProject): the installed core generator
// writes the memory, yosys makes its netlist in the synthesizer's output folder, and the Output
// panel says each step, the clock managers that no vendor's primitive makes among them. Run in a child
// process, so that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <QFile>
#include <QStandardPaths>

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
    // No driver of this installation stands behind the device when no board is live: the cores
    // are made for no vendor, so the memory is made and the clock managers say why they are not.
    for (const QString& step :
         {QStringLiteral("Synthesize Cores: the cores of Chip.PrjFpg, configuration \"Board\""),
          QStringLiteral(
              "Synthesize Cores: no driver knows the device XC3S400AN: the cores are made for no vendor"),
          QStringLiteral("Synthesize U_RAM: made ") + synthesis + QStringLiteral("memory_u_ram"),
          QStringLiteral("Synthesize CLK1: No clock primitive of the device's vendor"),
          QStringLiteral("Synthesize Cores: Synthesize CLK1: failed, nothing was made"),
          QStringLiteral("Synthesize Cores: Synthesize CLK2: failed, nothing was made"),
          QStringLiteral("Synthesize Cores: 1 of 3 cores of Chip.PrjFpg made")})
        EXPECT_TRUE(said.contains(step)) << step.toStdString() << "\nin the Output panel:\n"
                                         << said.toStdString();

    // yosys made the memory's netlist of what the generator wrote, holding the memory.
    EXPECT_TRUE(testing_support::ReadFile(synthesis + QStringLiteral("memory_u_ram"))
                    .startsWith("(edif memory_u_ram"));
    EXPECT_TRUE(
        testing_support::ReadFile(synthesis + QStringLiteral("memory_u_ram.v")).contains("reg [7:0]"));
    EXPECT_FALSE(QFile::exists(synthesis + QStringLiteral("clock_clk1")));
}

TEST(HostSynthesizeCores, AScriptsSynthesizeCoresForProjectMakesTheCoresAndSaysEachStep) {
    if (QStandardPaths::findExecutable(QStringLiteral("yosys")).isEmpty())
        GTEST_SKIP() << "yosys is not installed";
    host_driver::RunChildScenario(
        QStringLiteral("HostSynthesizeCoresChild.DISABLED_AScriptMakesTheProjectsCores"), QString());
}
