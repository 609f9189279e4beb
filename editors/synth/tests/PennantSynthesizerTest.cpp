// The synthesizer as the FPGA flows reach it: a project configuration's netlist goes where
// the flows look for it, and a source the tools reject fails the call with an error in the
// Messages panel that points at its line through the HDL editor's cross-probe.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "editors/synth/PennantModule.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/FakeWorkspace.h"
#include "testing/TestSupport.h"

using namespace pennant;

TEST(PennantSynthesizer, AProjectConfigurationIsSynthesizedWhereTheFlowsLook) {
    auto* workspace = new testing_support::TFakeWorkspace;
    const InterfacePtr<IWorkspace> workspaceRef(workspace);
    rt_workspace_testing::SetWorkspaceOverride(workspaceRef);
    const QString folder = testing_support::MakeTempDir(QStringLiteral("pennant"));
    const InterfacePtr<IProject> project(
        new testing_support::TFakeProject(folder + QStringLiteral("/Top.PrjFpg")));
    const QString source = testing_support::WriteFile(
        folder + QStringLiteral("/Top.vhd"), "entity Top is\n port (a : in bit; y : out bit);\nend "
                                             "Top;\narchitecture r of Top is begin\n y <= not a;\nend r;\n");
    project->DM_AddSourceDocument(source);
    const InterfacePtr<ISmeltry> synthesizer = Synthesizer();
    const QString config = QStringLiteral("Board 1");

    EXPECT_EQ(synthesizer->VHDL_GetOutputPath(project, config),
              folder + QStringLiteral("/Synthesis/Board 1/"));
    EXPECT_EQ(synthesizer->VHDL_GetOutputFileExtension(project, config), "edf");
    EXPECT_EQ(synthesizer->VHDL_GetReportFile(project, config),
              folder + QStringLiteral("/Synthesis/Board 1/Top_synthesis.log"));
    EXPECT_TRUE(synthesizer->VHDL_SynthesizeProject(project, config))
        << workspace->Messages().Messages.join(u'\n').toStdString();
    EXPECT_TRUE(testing_support::ReadFile(folder + QStringLiteral("/Synthesis/Board 1/Top.edf"))
                    .startsWith("(edif Top"));
    EXPECT_TRUE(workspace->Messages().OfClass(QStringLiteral("[Error]")).isEmpty());

    // A configuration name that is no folder name is refused, said, and nothing is written.
    EXPECT_EQ(synthesizer->VHDL_GetOutputPath(project, QStringLiteral("../up")), QString());
    EXPECT_FALSE(synthesizer->VHDL_SynthesizeProject(project, QStringLiteral("../up")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/up")));
    EXPECT_EQ(workspace->Messages().OfClass(QStringLiteral("[Error]")).size(), 1);

    // A rejected source: the call fails, and the error leads to its line.
    testing_support::WriteFile(
        source,
        "entity Top is\n port (a : in bit);\nend Top;\narchitecture r of Top is begin\n y <= a;\nend r;\n");
    workspace->Messages().ClearMessages();
    EXPECT_FALSE(synthesizer->VHDL_SynthesizeProject(project, config));
    const QStringList errors = workspace->Messages().OfClass(QStringLiteral("[Error]"));
    ASSERT_EQ(errors.size(), 1) << workspace->Messages().Messages.join(u'\n').toStdString();
    EXPECT_TRUE(errors[0].contains(QStringLiteral("Top.vhd:5:2: no declaration for \"y\"")))
        << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains(QStringLiteral("FullDocumentPath=") + source)) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains(QStringLiteral("LineStart=5"))) << errors[0].toStdString();
    EXPECT_TRUE(workspace->OutputLines.join(u'\n').contains(QStringLiteral("Synthesize: Top.vhd:5:2")));
    rt_workspace_testing::SetWorkspaceOverride(nullptr);
}

// A project whose top is a sheet is synthesized from the netlist its compile wrote in the
// project's outputs; before a compile the missing netlist is named.
TEST(PennantSynthesizer, ASheetIsSynthesizedFromItsCompiledNetlist) {
    auto* workspace = new testing_support::TFakeWorkspace;
    const InterfacePtr<IWorkspace> workspaceRef(workspace);
    rt_workspace_testing::SetWorkspaceOverride(workspaceRef);
    const QString folder = testing_support::MakeTempDir(QStringLiteral("pennant sheet"));
    const InterfacePtr<IProject> project(
        new testing_support::TFakeProject(folder + QStringLiteral("/Top.PrjFpg")));
    project->DM_AddSourceDocument(
        testing_support::WriteFile(folder + QStringLiteral("/Top.kicad_sch"), "(kicad_sch)"));
    const InterfacePtr<ISmeltry> synthesizer = Synthesizer();
    const QString config = QStringLiteral("Board");

    EXPECT_FALSE(synthesizer->VHDL_SynthesizeProject(project, config));
    const QString netlist = folder + QStringLiteral("/ProjectOutputs/Top.VHD");
    const QStringList errors = workspace->Messages().OfClass(QStringLiteral("[Error]"));
    ASSERT_EQ(errors.size(), 1) << workspace->Messages().Messages.join(u'\n').toStdString();
    EXPECT_TRUE(errors[0].contains(QStringLiteral("The source %1 does not exist").arg(netlist)))
        << errors[0].toStdString();

    QDir().mkpath(folder + QStringLiteral("/ProjectOutputs"));
    testing_support::WriteFile(netlist, "entity Top is\n port (a : in bit; y : out bit);\nend "
                                        "Top;\narchitecture r of Top is begin\n y <= not a;\nend r;\n");
    workspace->Messages().ClearMessages();
    EXPECT_TRUE(synthesizer->VHDL_SynthesizeProject(project, config))
        << workspace->Messages().Messages.join(u'\n').toStdString();
    EXPECT_TRUE(testing_support::ReadFile(folder + QStringLiteral("/Synthesis/Board/Top.edf"))
                    .startsWith("(edif Top"));
    rt_workspace_testing::SetWorkspaceOverride(nullptr);
}
