/*
 * Drives the download stage of a process flow through its interface, with a fake embedded project,
 * a stub device and a switchable service from the fixture. The tests change the service's program
 * file date, its download result or its presence, then run the stage or ask for its state again. A
 * state thus depends both on what the stage ran before and on what the service says now. The
 * second test leaves out one collaborator at a time to show which runs fail.
 */
#include <gtest/gtest.h>

#include "gatecraft/flows/Manage_DownloadFlows.h"
#include "gatecraft/tests/DesignFakes.h"

using namespace gatecraft;
using namespace gatecraft_testing;

namespace {

class TDownloadDevice : public TNonRefCountedObject<IKorvoDeviceStub> {};

class DownloadFlows : public DesignTest {
protected:
    // Refreshes before reading, so a change made to Services since the last look is taken into
    // account; read the state through here after any change.
    TProcessFlowState StateOf(const InterfacePtr<IProcessFlow>& Stage) {
        Stage->UpdateFlowState();
        return Stage->FlowState();
    }
    TDownloadDevice Device;
};

TEST_F(DownloadFlows, DownloadedUntilAProgramFileChanges) {
    const QString path = FileAt("sw/App.PrjEmb", 0);
    auto& project = Workspace->Add(new TFakeEmbeddedDesignProject(path));
    const InterfacePtr<IProcessFlow> stage(new TFlowStage_DownloadEmbeddedProject(
        InterfacePtr<IProject>(&project), InterfacePtr<IKorvoDevice>(&Device)));
    EXPECT_EQ(stage->StageName(), "Download App");
    EXPECT_EQ(stage->StageCaption(), "Download App");
    EXPECT_EQ(stage->StageDescription(), "Download hex file for App");
    EXPECT_EQ(StateOf(stage), eFlowState_Missing) << "never downloaded";

    // TDateTime counts days, so this is noon of day 46000. Against a download of that file,
    // 46000.25 is six hours older and changes nothing, while 46001.0 is twelve hours newer and
    // makes the stage Missing again.
    Services.ProgramDate = TDateTime(46000.5);
    EXPECT_EQ(stage->Run(nullptr), eFlowRun_Success);
    EXPECT_EQ(Services.Downloads, QStringList{"App.PrjEmb"});
    EXPECT_EQ(StateOf(stage), eFlowState_UpToDate);
    Services.ProgramDate = TDateTime(46000.25);
    EXPECT_EQ(StateOf(stage), eFlowState_UpToDate) << "an older program file";
    Services.ProgramDate = TDateTime(46001.0);
    EXPECT_EQ(StateOf(stage), eFlowState_Missing) << "a program file saved after the download";

    EXPECT_EQ(stage->Run(nullptr), eFlowRun_Success);
    // Paths are matched without regard to case, so the download stays in force; the other file
    // name below renames the stage and drops the state.
    stage->ProjectChanged(path.toUpper());
    EXPECT_EQ(StateOf(stage), eFlowState_UpToDate) << "the same project in other letters";
    stage->ProjectChanged(Path("sw/Other.PrjEmb"));
    EXPECT_EQ(stage->StageName(), "Download Other");
    EXPECT_EQ(StateOf(stage), eFlowState_Missing);
}

TEST_F(DownloadFlows, FailuresWithoutDeviceProjectOrService) {
    const QString path = FileAt("App.PrjEmb", 0);
    auto& project = Workspace->Add(new TFakeEmbeddedDesignProject(path));
    Services.ProgramDate = TDateTime(46000.0);

    const InterfacePtr<IProcessFlow> noProject(
        new TFlowStage_DownloadEmbeddedProject(nullptr, InterfacePtr<IKorvoDevice>(&Device)));
    EXPECT_EQ(noProject->StageName(), "");
    EXPECT_EQ(noProject->StageDescription(), "");
    EXPECT_EQ(noProject->Run(nullptr), eFlowRun_Failure);

    const InterfacePtr<IProcessFlow> noDevice(
        new TFlowStage_DownloadEmbeddedProject(InterfacePtr<IProject>(&project), nullptr));
    EXPECT_EQ(noDevice->Run(nullptr), eFlowRun_Failure);

    const InterfacePtr<IProcessFlow> stage(new TFlowStage_DownloadEmbeddedProject(
        InterfacePtr<IProject>(&project), InterfacePtr<IKorvoDevice>(&Device)));
    Services.DownloadSucceeds = false;
    EXPECT_EQ(stage->Run(nullptr), eFlowRun_Failure);
    EXPECT_EQ(StateOf(stage), eFlowState_Missing);
    Services.DownloadSucceeds = true;
    EXPECT_EQ(stage->Run(nullptr), eFlowRun_Success);
    Services.Download = false;
    EXPECT_EQ(StateOf(stage), eFlowState_Missing) << "without the service nothing counts as downloaded";
    EXPECT_EQ(stage->Run(nullptr), eFlowRun_Failure);
    // Of the five runs, the refused download and the successful one are recorded; those lacking a
    // project, a device or the service add nothing.
    EXPECT_EQ(Services.Downloads.size(), 2);
}

} // namespace
