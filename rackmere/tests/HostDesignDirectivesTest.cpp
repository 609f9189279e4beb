// The host with the real workspace module compiles a sheet that carries what KiCad 6 sheets
// cannot draw, served by the fake schematic editor: differential-pair directives on nets, a
// blanket whose border directive classes the nets under it, a compile mask, a part whose two
// display modes differ in their pins, a text frame, and a harness from a harness connector to
// a port. The compile's messages name the pair without its negative net and the pin of one
// mode alone; the pairs, the blanket's nets, the masked part left out, the harness port's
// signals with the directions their pins give, and the frame read through the document's
// interfaces as scripts read them. Run in a child process, so that the runtime binds the
// module loaded by this process and no other.
#include <gtest/gtest.h>

#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/DeviceTestSupport.h"
#include "testing/HostSchCompileClient.h"
#include "testing/HostTestSupport.h"
#include "testing/ProjectCompileDesign.h"
#include "testing/TestSupport.h"
#include "testing/VFSTestSupport.h"

using namespace hosttest;

namespace host_design_directives {

// A wire from X1 to X2 at Y with its label; a directive that makes it a member of a pair.
QStringList PairNet(const char* Name, int X1, int X2, int Y, bool Directive) {
    QStringList objects{
        QStringLiteral(R"j({"kind": "wire", "vertices": [[%1, %3], [%2, %3]]})j").arg(X1).arg(X2).arg(Y),
        QStringLiteral(R"j({"kind": "label", "text": "%1", "at": [%2, %3]})j")
            .arg(QLatin1String(Name))
            .arg((X1 + X2) / 2)
            .arg(Y)};
    if (Directive)
        objects << QStringLiteral(
                       R"j({"kind": "parameterset", "at": [%1, %2], "parameters": {"DifferentialPair": "True"}})j")
                       .arg(X1 + 10)
                       .arg(Y);
    return objects;
}

// R1 between CLK_P and CLK_N, both declared; R2 on DATA_P alone; R3 between SD_P and SD_N,
// given the class Fast by one directive on the border of the blanket over them; R4 under a
// compile mask;
// U1 drawn in two modes, the second without pin 2; U3 drawn in modes 0, 1, 2 and 255, its
// pin 2 left out of mode 1 alone and its pin 3 drawn in mode 255 alone; a text frame of two lines; U2's output
// and input on the entries DP and DM of a harness connector of type USB, whose harness runs
// to the port HOST.
QString DirectivesSheet() {
    QStringList objects;
    objects << compile_design::Resistor("R1", 0, 0) << PairNet("CLK_P", -100, -20, 0, true)
            << PairNet("CLK_N", 20, 100, 0, true);
    objects << compile_design::Resistor("R2", 0, 200) << PairNet("DATA_P", -100, -20, 200, true);
    objects << compile_design::Resistor("R3", 0, 400) << PairNet("SD_P", -100, -20, 400, false)
            << PairNet("SD_N", 20, 100, 400, false)
            << QStringLiteral(R"j({"kind": "blanket", "bounds": [-150, 350, 150, 450]})j")
            << QStringLiteral(
                   R"j({"kind": "parameterset", "at": [-150, 380], "parameters": {"NetClass": "Fast"}})j");
    objects << QStringLiteral(R"j({"kind": "mask", "bounds": [450, -50, 550, 50]})j")
            << compile_design::Resistor("R4", 500, 0);
    objects << QStringLiteral(R"j({"kind": "component", "id": "U1", "designator": "U1", "uniqueId": "U1",
        "at": [800, 0], "bounds": [780, -20, 820, 20], "pins": [
          {"designator": "1", "name": "IN", "at": [780, 0], "length": 10, "orientation": 2, "mode": 0},
          {"designator": "2", "name": "OUT", "at": [820, 0], "length": 10, "orientation": 0, "mode": 0},
          {"designator": "1", "name": "IN", "at": [780, 10], "length": 10, "orientation": 2, "mode": 1}]})j");
    objects << QStringLiteral(R"j({"kind": "component", "id": "U3", "designator": "U3", "uniqueId": "U3",
        "at": [1000, 0], "bounds": [980, -20, 1020, 20], "pins": [
          {"designator": "1", "name": "A", "at": [980, 0], "length": 10, "orientation": 2, "mode": 0},
          {"designator": "2", "name": "B", "at": [1020, 0], "length": 10, "orientation": 0, "mode": 0},
          {"designator": "1", "name": "A", "at": [980, 0], "length": 10, "orientation": 2, "mode": 1},
          {"designator": "1", "name": "A", "at": [980, 0], "length": 10, "orientation": 2, "mode": 2},
          {"designator": "2", "name": "B", "at": [1020, 0], "length": 10, "orientation": 0, "mode": 2},
          {"designator": "1", "name": "A", "at": [980, 0], "length": 10, "orientation": 2, "mode": 255},
          {"designator": "2", "name": "B", "at": [1020, 0], "length": 10, "orientation": 0, "mode": 255},
          {"designator": "3", "name": "C", "at": [1020, 10], "length": 10, "orientation": 0, "mode": 255}]})j");
    objects << QStringLiteral(R"j({"kind": "textframe", "text": "Pairs routed 100 ohm\nKeep SD short", "at": [0, 600],
        "bounds": [0, 600, 200, 650]})j");
    objects << QStringLiteral(R"j({"kind": "component", "id": "U2", "designator": "U2", "uniqueId": "U2",
        "at": [-200, 820], "bounds": [-210, 800, -190, 840], "pins": [
          {"designator": "1", "name": "TX", "at": [-190, 810], "length": 10, "orientation": 0, "electrical": 2},
          {"designator": "2", "name": "RX", "at": [-190, 830], "length": 10, "orientation": 0, "electrical": 0}]})j")
                        << QStringLiteral(R"j({"kind": "wire", "vertices": [[-180, 810], [0, 810]]})j")
            << QStringLiteral(R"j({"kind": "wire", "vertices": [[-180, 830], [0, 830]]})j")
            << QStringLiteral(R"j({"kind": "harnessconnector", "type": "USB", "at": [0, 800], "bounds": [0, 800, 50, 840],
                "attachment": [50, 820], "entries": [{"text": "DP", "at": [0, 810]}, {"text": "DM", "at": [0, 830]}]})j")
            << QStringLiteral(R"j({"kind": "harness", "vertices": [[50, 820], [200, 820]]})j")
            << QStringLiteral(R"j({"kind": "port", "text": "HOST", "at": [200, 820], "width": 30, "style": 2,
                "harnessType": "USB"})j");
    return compile_design::Sheet(objects);
}

// U1 and U2, the board FPGA of the installed drivers, whose boundary-scan file pairs its pins
// 31 (CLKIN_P) and 32 (CLKIN_N): the pair REF is drawn on U1's the wrong way round, SYS_P of
// the pair SYS runs to U1's pin 5 (CLK), which is in no pair, and CK_P of the pair CK reaches
// U2's pin 31 while CK_N goes to R1 instead of pin 32.
QString DevicePairsSheet() {
    QStringList objects;
    objects << QStringLiteral(R"j({"kind": "component", "id": "U1", "designator": "U1", "uniqueId": "U1",
        "designItemId": "TESSAPLEX_FPGA", "at": [0, 0], "bounds": [-10, -10, 10, 50], "pins": [
          {"designator": "32", "name": "CLKIN_N", "at": [10, 0], "length": 10, "orientation": 0},
          {"designator": "31", "name": "CLKIN_P", "at": [10, 20], "length": 10, "orientation": 0},
          {"designator": "5", "name": "CLK", "at": [10, 40], "length": 10, "orientation": 0}]})j");
    objects << PairNet("REF_P", 20, 100, 0, true) << PairNet("REF_N", 20, 100, 20, true)
            << PairNet("SYS_P", 20, 100, 40, true);
    objects << QStringLiteral(R"j({"kind": "component", "id": "U2", "designator": "U2", "uniqueId": "U2",
        "designItemId": "TESSAPLEX_FPGA", "at": [0, 100], "bounds": [-10, 90, 10, 110], "pins": [
          {"designator": "31", "name": "CLKIN_P", "at": [10, 100], "length": 10, "orientation": 0}]})j")
            << PairNet("CK_P", 20, 100, 100, true) << compile_design::Resistor("R1", 200, 120)
            << PairNet("CK_N", 100, 180, 120, true);
    return compile_design::Sheet(objects);
}

// The messages of a project compiled of the one sheet given, as kind, descriptor and detail.
QStringList CompileMessagesOf(const QString& SheetText) {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    if (!workspace) return {u"no workspace"_qs};
    const QString folder = testing_support::MakeTempDir();
    compile_design::WriteText(folder + QStringLiteral("/Top.SchDoc"), SheetText);
    const QString path = testing_support::WriteFile(
        folder + QStringLiteral("/Design.PrjPcb"),
        "[Design]\r\nVersion=1.0\r\n[Document1]\r\nDocumentPath=Top.SchDoc\r\n");
    if (!workspace->DM_OpenProject(path, false)) return {u"not opened"_qs};
    const InterfacePtr<IProject> project = workspace->DM_GetProjectFromPath(path);
    if (!project || project->DM_Compile() != -1) return {u"not compiled"_qs};
    QStringList messages;
    for (int32_t i = 0; i < project->DM_ViolationCount(); ++i)
        messages << QString::number(project->DM_Violations(i)->DM_ErrorKind()) + u": "_qs +
                        project->DM_Violations(i)->DM_DescriptorString() + u" | "_qs +
                        project->DM_Violations(i)->DM_DetailString();
    return messages;
}

class HostDesignDirectives : public vfstest::HostFilesTest {};

} // namespace host_design_directives

using namespace host_design_directives;

TEST_F(HostDesignDirectives, DISABLED_ChildCompilesPairsBlanketsMasksModesAndFrames) {
    const host_driver::TWorkspaceModuleOver<TSchCompileClient> module(ProgramFolder);
    ASSERT_TRUE(module.Started);
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    ASSERT_TRUE(workspace);
    const QString folder = testing_support::MakeTempDir();
    ASSERT_TRUE(compile_design::WriteText(folder + QStringLiteral("/Top.SchDoc"), DirectivesSheet()));
    const QString path = testing_support::WriteFile(
        folder + QStringLiteral("/Design.PrjPcb"),
        "[Design]\r\nVersion=1.0\r\n[Document1]\r\nDocumentPath=Top.SchDoc\r\n[Document2]\r\nDocumentPath=Design.Harness\r\n");
    testing_support::WriteFile(folder + QStringLiteral("/Design.Harness"), "USB=DP,DM\n");
    ASSERT_TRUE(workspace->DM_OpenProject(path, false));
    const InterfacePtr<IProject> project = workspace->DM_GetProjectFromPath(path);
    ASSERT_TRUE(project);
    ASSERT_EQ(project->DM_Compile(), -1);

    QStringList messages;
    for (int32_t i = 0; i < project->DM_ViolationCount(); ++i)
        messages << QString::number(project->DM_Violations(i)->DM_ErrorKind()) + u": "_qs +
                        project->DM_Violations(i)->DM_DescriptorString() + u" | "_qs + project->DM_Violations(i)->DM_DetailString() + u" | "_qs + QString::number(project->DM_Violations(i)->DM_CompilationStage());
    // U1's pin 2 is drawn in its first mode alone; U3's pin 2 is missing from the mode between
    // two that have it, and a pin of the last mode alone is never extra; DATA_P has no negative partner; U2's input
    // reaches only the harness port, which nothing outside the sheet drives. The pairs whose
    // nets are both there, and the flattened design's copies of the pairs, say nothing.
    EXPECT_EQ(messages.join(u'\n').toStdString(),
              "53: Extra pin found in component display mode | Extra Pin U1-2 in Normal of part U1 | 0\n"
              "70: Missing Negative Net in Differential Pair | Missing Negative Net for differential pair "
              "[DATA], positive net [DATA_P] | 0\n"
              "54: Missing pin found in component display mode | Missing Pin U3-2 in Alternate 1 of part U3 | 0\n"
              "10: Nets containing floating input pins | Net NetU2_2 contains floating input pins (Pin U2-2) | 1");

    const InterfacePtr<IDocument> sheet = project->DM_TopLevelLogicalDocument();
    ASSERT_TRUE(sheet);
    QStringList seen;
    for (int32_t i = 0; i < sheet->DM_DifferentialPairCount(); ++i) {
        const InterfacePtr<IDifferentialPair> pair = sheet->DM_DifferentialPairs(i);
        QString members;
        for (int32_t m = 0; m < pair->DM_MemberCount(); ++m)
            members += u' ' + pair->DM_Members(m);
        seen << u"pair "_qs + pair->DM_Name() + members;
    }
    const InterfacePtr<IDocument> flat = project->DM_DocumentFlattened();
    for (int32_t i = 0; flat && i < flat->DM_DifferentialPairCount(); ++i) {
        const InterfacePtr<IDifferentialPair> pair = flat->DM_DifferentialPairs(i);
        QString members;
        for (int32_t m = 0; m < pair->DM_MemberCount(); ++m)
            members += u' ' + pair->DM_Members(m);
        seen << u"flat pair "_qs + pair->DM_Name() + members;
    }
    // The blanket's border directive reaches the nets under it, and no other.
    QStringList classed;
    for (int32_t i = 0; i < sheet->DM_NetCount(); ++i) {
        const InterfacePtr<INet> net = sheet->DM_Nets(i);
        for (int32_t k = 0; k < net->DM_ParameterCount(); ++k)
            if (net->DM_Parameters(k)->DM_Name() == u"NetClass"_qs)
                classed << net->DM_NetName() + u'=' + net->DM_Parameters(k)->DM_Value();
    }
    classed.sort();
    seen << u"classed "_qs + classed.join(u' ');
    // The harness port's signals continue as nets of their own, each port's direction taken
    // from the pin that drives or reads it.
    for (int32_t i = 0; i < sheet->DM_PortCount(); ++i)
        if (const InterfacePtr<INetItem> port = sheet->DM_Ports(i); port->DM_IsInferredFromHarness())
            seen << u"port "_qs + port->DM_FullPinName() + u' ' + port->DM_ElectricalString() + u" on "_qs +
                        port->DM_OwnerNetLogical()->DM_NetName();
    QStringList parts;
    for (int32_t i = 0; i < sheet->DM_PartCount(); ++i)
        parts << sheet->DM_Parts(i)->DM_LogicalDesignator();
    seen << u"parts "_qs + parts.join(u' ');
    seen << u"blankets "_qs + QString::number(sheet->DM_BlanketCount());
    if (sheet->DM_BlanketCount() > 0) {
        const InterfacePtr<IBlanket> blanket = sheet->DM_Blankets(0);
        seen << QStringLiteral("blanket %1 lines %2 items %3 symbols, beyond: %4")
                    .arg(blanket->DM_LineCount())
                    .arg(blanket->DM_NetItemCount())
                    .arg(blanket->DM_SheetSymbolCount())
                    .arg(blanket->DM_Lines(blanket->DM_LineCount()) == nullptr);
    }
    for (int32_t i = 0; i < sheet->DM_TextFrameCount(); ++i)
        seen << u"frame "_qs + sheet->DM_TextFrames(i)->DM_Text().replace(u'\n', u'|');
    // The directive's own net (it lies on no wire) takes its class too, as every net it is on.
    EXPECT_EQ(seen.join(u'\n').toStdString(), QStringList({
                                                   u"pair CLK CLK_P CLK_N"_qs,
                                                   u"pair DATA DATA_P"_qs,
                                                   u"flat pair CLK CLK_P CLK_N"_qs,
                                                   u"flat pair DATA DATA_P"_qs,
                                                   u"classed N00001=Fast SD_N=Fast SD_P=Fast"_qs,
                                                   u"port -HOST.DM Input on NetU2_2"_qs,
                                                   u"port -HOST.DP Output on NetU2_1"_qs,
                                                   u"parts R1 R2 R3 U1 U2 U3"_qs,
                                                   u"blankets 1"_qs,
                                                   u"blanket 2 lines 4 items 0 symbols, beyond: 1"_qs,
                                                   u"frame Pairs routed 100 ohm|Keep SD short"_qs,
                                               })
                                                   .join(u'\n')
                                                   .toStdString());
}

TEST(HostDesignDirectivesRun, PairsBlanketsMasksModesAndFramesCompileThroughTheWorkspaceModule) {
    host_driver::RunChildScenario(
        QStringLiteral("HostDesignDirectives.DISABLED_ChildCompilesPairsBlanketsMasksModesAndFrames"), QString());
}

// The device checks of pairs take the pin pairs from the installed device's boundary-scan file.
// Run in the installation's folder, whose JTAG library and drivers describe the board FPGA.
TEST_F(HostDesignDirectives, DISABLED_ChildChecksPairsAgainstTheBoardFpgasPinPairs) {
    const device_testing::TModuleFolder installed(testing_support::SystemDir());
    const host_driver::TWorkspaceModuleOver<TSchCompileClient> module(testing_support::BinDir());
    ASSERT_TRUE(module.Started);
    // The driver's pins, as the device manager hands out the board FPGA's description.
    const InterfacePtr<IDeviceManager> devices = GetDeviceManager();
    ASSERT_TRUE(devices);
    const InterfacePtr<IDeviceInformation> device = devices->GetDeviceInformation(u"TESSAPLEX_FPGA"_qs);
    ASSERT_TRUE(device);
    QStringList paired;
    for (int32_t i = 0; i < device->GetDevicePinCount(); ++i)
        if (const InterfacePtr<IDevicePin> pin = device->GetDevicePin(i);
            pin && (pin->GetIsPosPinOfDiffPair() || pin->GetIsNegPinOfDiffPair()))
            paired << pin->GetPinNumber() + (pin->GetIsPosPinOfDiffPair() ? u" + "_qs : u" - "_qs) +
                          pin->GetUniqueDifferentialID();
    EXPECT_EQ(paired.join(u',').toStdString(), "P31 + |CLKIN_P|,P32 - |CLKIN_P|");
    EXPECT_EQ(CompileMessagesOf(DevicePairsSheet()).join(u'\n').toStdString(),
              "73: Differential Pair Net Connection Polarity Inversed | Inversed connection on differential "
              "pair REF: net REF_N is connected to pin 31 (positive)\n"
              "73: Differential Pair Net Connection Polarity Inversed | Inversed connection on differential "
              "pair REF: net REF_P is connected to pin 32 (negative)\n"
              "72: Differential Pair Unproperly Connected to Device | Misconnected differential pair CK: net "
              "CK_N should be connected to pin P32\n"
              "70: Missing Negative Net in Differential Pair | Missing Negative Net for differential pair "
              "[SYS], positive net [SYS_P]\n"
              "74: Differential Pair Net Unconnected To Differerential Pair Pin | Net SYS_P of differential "
              "pair SYS is not connected to a differential pair pin.");
}

TEST(HostDesignDirectivesRun, PairsAreCheckedAgainstTheBoardFpgasPinPairsInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostDesignDirectives.DISABLED_ChildChecksPairsAgainstTheBoardFpgasPinPairs"), QString());
}

// A component's bus pin D[1..0] on a bus labelled D[1..0]: each element of the bus holds the
// component's pin of that element, on the sheet and in the flattened design, so that D0 joins
// U9 to R1 on the board too.
TEST_F(HostDesignDirectives, DISABLED_ChildGivesABusPinsElementsTheirNets) {
    const host_driver::TWorkspaceModuleOver<TSchCompileClient> module(ProgramFolder);
    ASSERT_TRUE(module.Started);
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    ASSERT_TRUE(workspace);
    QStringList objects;
    objects << QStringLiteral(R"j({"kind": "component", "id": "U9", "designator": "U9", "uniqueId": "U9",
        "at": [0, 0], "bounds": [-10, -10, 10, 10], "pins": [
          {"designator": "D[1..0]", "name": "D[1..0]", "at": [10, 0], "length": 10, "orientation": 0}]})j")
            << QStringLiteral(R"j({"kind": "bus", "vertices": [[20, 0], [200, 0]]})j")
            << QStringLiteral(R"j({"kind": "label", "text": "D[1..0]", "at": [100, 0]})j")
            << compile_design::Resistor("R1", 400, 100)
            << QStringLiteral(R"j({"kind": "wire", "vertices": [[300, 100], [380, 100]]})j")
            << QStringLiteral(R"j({"kind": "label", "text": "D0", "at": [340, 100]})j");
    const QString folder = testing_support::MakeTempDir();
    ASSERT_TRUE(compile_design::WriteText(folder + QStringLiteral("/Top.SchDoc"), compile_design::Sheet(objects)));
    const QString path = testing_support::WriteFile(folder + QStringLiteral("/Design.PrjPcb"),
                                                    "[Design]\r\nVersion=1.0\r\n[Document1]\r\nDocumentPath=Top.SchDoc\r\n");
    ASSERT_TRUE(workspace->DM_OpenProject(path, false));
    const InterfacePtr<IProject> project = workspace->DM_GetProjectFromPath(path);
    ASSERT_TRUE(project);
    ASSERT_EQ(project->DM_Compile(), -1);
    for (const InterfacePtr<IDocument>& document :
         {project->DM_TopLevelLogicalDocument(), project->DM_DocumentFlattened()}) {
        ASSERT_TRUE(document);
        QStringList nets;
        for (int32_t i = 0; i < document->DM_NetCount(); ++i) {
            const InterfacePtr<INet> net = document->DM_Nets(i);
            QStringList pins;
            for (int32_t k = 0; k < net->DM_PinCount(); ++k)
                pins << net->DM_Pins(k)->DM_FullPinName();
            pins.sort();
            if (net->DM_NetName().startsWith(u'D')) nets << net->DM_NetName() + u": "_qs + pins.join(u' ');
        }
        nets.sort();
        EXPECT_EQ(nets, QStringList({"D0: R1-1 U9-D0", "D1: U9-D1", "D[1..0]: U9-D[1..0]"}))
            << document->DM_FileName().toStdString() << ": " << nets.join(u'|').toStdString();
    }
}

TEST(HostDesignDirectivesRun, ABusPinsElementsJoinTheirNetsInTheFlattenedDesign) {
    host_driver::RunChildScenario(
        QStringLiteral("HostDesignDirectives.DISABLED_ChildGivesABusPinsElementsTheirNets"), QString());
}
