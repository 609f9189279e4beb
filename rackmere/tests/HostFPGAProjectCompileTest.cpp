// The host's workspace module compiling an FPGA project: a top sheet of the fake schematic
// editor placing a child sheet, with a constraint file and a configuration. (The test
// program's folder has no HDL analyser, so the design holds no HDL file: the analyser's
// own cases run in the workspace's tests on the real analyser module.) Both sheets'
// netlists land in the project's output folder, the structure file lists the
// configuration, the configuration's pins reach the data port through the project's
// interface, and the port without a pin gets the fatal auto-assigned-pin message. Run in a
// child process, so that the runtime binds the module loaded by this process and no other.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "rackmere/client/CommandLineClient.h"
#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/WorkspaceKindInterfaces.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/HostSchCompileClient.h"
#include "testing/TestSupport.h"
#include "testing/VFSTestSupport.h"

using namespace hosttest;

namespace host_fpga_compile {

class HostFPGAProjectCompile : public vfstest::HostFilesTest {};

QString WriteFPGADesign(const QString& Folder) {
    const auto write = [&Folder](const char* Name, const QByteArray& Text) {
        return testing_support::WriteFile(Folder + u'/' + QLatin1String(Name), Text);
    };
    write("Sub.SchDoc", R"({"objects": [
        {"kind": "port", "id": "A", "text": "A", "at": [0, 0], "width": 30, "style": 2, "io": "input"}]})");
    write("Top.SchDoc", R"({"objects": [
        {"kind": "sheetsymbol", "text": "U_SUB", "file": "Sub.SchDoc", "uniqueId": "ID_SUB", "at": [200, 100],
         "bounds": [100, 0, 200, 200], "entries": []},
        {"kind": "port", "id": "D[3..0]", "text": "D[3..0]", "at": [1000, 500], "width": 30, "style": 2, "io": "input"},
        {"kind": "port", "id": "LED", "text": "LED", "at": [2000, 500], "width": 30, "style": 2, "io": "output"}]})");
    write("Pins.Constraint",
          "Record=FileHeader|Id=JKW Constraints v1.0\n"
          "Record=Constraint|TargetKind=Part|TargetId=XC3S400\n"
          "Record=Constraint|TargetKind=Port|TargetId=D[7..0]|FPGA_PINNUM=P1,P2,P3,P4,P5,P6,P7,P8\n");
    return write("Chip.PrjFpg",
                 "[Design]\r\nVersion=1.0\r\n"
                 "[Document1]\r\nDocumentPath=Top.SchDoc\r\n[Document2]\r\nDocumentPath=Sub.SchDoc\r\n"
                 "[Document3]\r\nDocumentPath=Pins.Constraint\r\n"
                 "[Configuration1]\r\nName=Board\r\nConstraintFileCount=1\r\n"
                 "ConstraintFilePath1=Pins.Constraint\r\n");
}

} // namespace host_fpga_compile

using namespace host_fpga_compile;

TEST_F(HostFPGAProjectCompile, DISABLED_ChildCompilesAnFPGAProjectAndAppliesItsPins) {
    const host_driver::TWorkspaceModuleOver<TSchCompileClient> module(ProgramFolder);
    ASSERT_TRUE(module.Started);
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    ASSERT_TRUE(workspace);
    const QString folder = testing_support::MakeTempDir();
    const QString path = WriteFPGADesign(folder);
    ASSERT_TRUE(workspace->DM_OpenProject(path, false));
    const InterfacePtr<IProject> project = workspace->DM_GetProjectFromPath(path);
    ASSERT_TRUE(project);
    ASSERT_EQ(project->DM_Compile(), -1);
    EXPECT_TRUE(QFileInfo::exists(folder + u"/ProjectOutputs/Top.VHD"_qs));
    EXPECT_TRUE(QFileInfo::exists(folder + u"/ProjectOutputs/Sub.VHD"_qs));
    ASSERT_TRUE(project->DM_TopLevelLogicalDocument());
    EXPECT_EQ(project->DM_TopLevelLogicalDocument()->DM_FileName(), u"Top.SchDoc"_qs);

    QFile structure(path + QStringLiteral("Structure"));
    ASSERT_TRUE(structure.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(structure.readAll());
    EXPECT_TRUE(text.contains(u"Record=Configuration|Name=Board|DeviceName=XC3S400"_qs))
        << text.toStdString();

    InterfacePtr<IFPGAProject> fpga;
    ASSERT_TRUE(Supports(project, fpga));
    EXPECT_EQ(fpga->DM_GetTargetDeviceName(u"Board"_qs), u"XC3S400"_qs);
    project->DM_ClearViolations();
    fpga->DM_AddConfigurationParameters(u"Board"_qs);
    QStringList autoAssigned;
    for (int32_t i = 0; i < project->DM_ViolationCount(); ++i) {
        const InterfacePtr<IViolation> violation = project->DM_Violations(i);
        if (violation->DM_ErrorKind() != eError_AutoAssignedPin) continue;
        EXPECT_EQ(violation->DM_ErrorLevel(), eErrorLevelFatal);
        autoAssigned << violation->DM_DetailString();
    }
    ASSERT_EQ(autoAssigned.size(), 1) << autoAssigned.join(u'\n').toStdString();
    EXPECT_TRUE(autoAssigned[0].contains(QLatin1String("LED"))) << autoAssigned[0].toStdString();
    // The data port's pins, sliced from the eight-bit constraint.
    bool found = false;
    const InterfacePtr<IDocument> top = project->DM_TopLevelLogicalDocument();
    for (int32_t p = 0; p < top->DM_PortCount(); ++p) {
        const InterfacePtr<INetItem> port = top->DM_Ports(p);
        if (port->DM_Id() != QLatin1String("D[3..0]")) continue;
        for (int32_t i = 0; i < port->DM_ParameterCount(); ++i)
            if (port->DM_Parameters(i)->DM_Name() == QLatin1String("FPGA_PINNUM")) {
                EXPECT_EQ(port->DM_Parameters(i)->DM_Value(), u"P5,P6,P7,P8"_qs);
                found = true;
            }
    }
    EXPECT_TRUE(found) << "the data port has its pins";
}

TEST(HostFPGAProjectCompileRun, AnFPGAProjectCompilesThroughTheWorkspaceModule) {
    host_driver::RunChildScenario(
        QStringLiteral("HostFPGAProjectCompile.DISABLED_ChildCompilesAnFPGAProjectAndAppliesItsPins"),
        QString());
}

// An FPGA project whose C file is listed before the sheet that places it as a code symbol, its
// documents kept in that order on compile: the running program (its schematic editor reading
// the described sheet, the embedded editor's parser module loaded by its name) models the
// code symbol's entity from the C routine, so the compile names no missing entity.
TEST(HostFPGAProjectCompileChild, DISABLED_ACodeSymbolsCFileListedFirstGivesItsEntity) {
    const QString folder = testing_support::MakeTempDir();
    const auto write = [&folder](const char* Name, const QByteArray& Text) {
        return testing_support::WriteFile(folder + u'/' + QLatin1String(Name), Text);
    };
    write("avg.c", "int avg(int a, int b) { return (a + b) / 2; }\n");
    write("Top.SchDoc", R"({"objects": [
        {"kind": "codesymbol", "text": "U_Avg", "file": "avg.c", "at": [3000, 1000], "bounds": [3000, 500, 4000, 1000],
         "entries": [{"text": "A", "dataIdentifier": "a", "io": "input", "at": [3000, 900]},
                     {"text": "B", "dataIdentifier": "b", "io": "input", "at": [3000, 800]},
                     {"text": "RESULT", "dataIdentifier": "result", "io": "output", "at": [4000, 900]}]}]})");
    const QString path = write("Chip.PrjFpg", "[Design]\r\nVersion=1.0\r\nReorderDocumentsOnCompile=0\r\n"
                                              "[Document1]\r\nDocumentPath=avg.c\r\n"
                                              "[Document2]\r\nDocumentPath=Top.SchDoc\r\n");
    qputenv("RACKMERE_FAKE_ECO_SHEETS", "1");
    const QString program = host_driver::ProgramFolderWithEcoEditors({QStringLiteral("SCH")});
    rackmere::FileExtensions_Create(program);
    {
        rackmere::TCommandLineClient client(program, {QStringLiteral("Atlasdesk")});
        SetClient(client.ClientInterface().Get());
        ASSERT_TRUE(client.StartServer(QStringLiteral("SCH")));
        host_driver::TShownDialogs shown;
        const InterfacePtr<IWorkspace> workspace = GetWorkspace();
        ASSERT_TRUE(workspace);
        ASSERT_TRUE(workspace->DM_OpenProject(path, false));
        const InterfacePtr<IProject> project = workspace->DM_GetProjectFromPath(path);
        ASSERT_TRUE(project);
        ASSERT_EQ(project->DM_LogicalDocuments(0)->DM_FileName(), u"avg.c"_qs);
        project->DM_Compile();
        QStringList violations;
        for (int32_t i = 0; i < project->DM_ViolationCount(); ++i)
            violations << project->DM_Violations(i)->DM_DetailString();
        EXPECT_FALSE(violations.join(u'\n').contains(u"Missing"_qs)) << violations.join(u'\n').toStdString();
        // The C file's entity with a port per code entry, as the compile modelled it.
        const InterfacePtr<IDocument> code = project->DM_LogicalDocuments(0);
        QStringList ports;
        for (int32_t p = 0; p < code->DM_PortCount(); ++p)
            ports << code->DM_Ports(p)->DM_Id();
        ports.sort();
        EXPECT_EQ(ports.join(u' ').toStdString(), "A B RESULT");
        shown.Shown.removeIf(
            [](const QString& Text) { return Text.contains(QLatin1String("devices view")); });
        EXPECT_EQ(shown.Shown.join(u'\n').toStdString(), "");
    }
    SetClient(nullptr);
    rackmere::FileExtensions_Free();
}

TEST(HostFPGAProjectCompileRun, ACodeSymbolsCFileListedFirstGivesItsEntityInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostFPGAProjectCompileChild.DISABLED_ACodeSymbolsCFileListedFirstGivesItsEntity"),
        QString());
}
