// The embedded project compiled on the stand-in toolchain module of the test's System
// folder, which records its calls and "builds" by writing into the output folder: the
// memory linker file before the build, the refusals without a toolchain or while one runs,
// the output files open documents give up for the build, the one bulk warning of files
// owned by others, the generated documents the options call for, the renames the toolchain
// hears of, the defaults of a new project and the hardware compiler's target device.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/embedded/EmbeddedServices.h"
#include "atlasdesk/projects/EmbeddedProject.h"
#include "atlasdesk/projects/EmbeddedProjectLink.h"
#include "atlasdesk/projects/ProjectDocument.h"
#include "atlasdesk/projects/ProjectOptionStorage.h"
#include "atlasdesk/projects/ToolchainBinding.h"
#include "atlasdesk/services/WorkspaceServices.h"
#include "atlasdesk/workspace/Workspace.h"
#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "platform/Modules.h"
#include "platform/SettingsRoot.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/ToolchainInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/idl/WorkspaceToolInterfaces.h"
#include "rtl/plugin/server/RT_ServerDocument.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/DeviceTestSupport.h"
#include "testing/DialogAnswers.h"
#include "testing/fakes/editors/FakeEditorServers.h"
#include "testing/FileLockHolder.h"
#include "testing/TestSupport.h"

namespace atlasdesk {
namespace {

// An open editor document that records when it gives up and takes back its file.
class TFileHoldingDocument : public fake_editors::TFakeServerDocument {
public:
    using TFakeServerDocument::TFakeServerDocument;
    void ReleaseDataFileHandle() override {
        Events << QStringLiteral("release ") + QFileInfo(Path).fileName();
    }
    void AcquireDataFileHandle() override {
        Events << QStringLiteral("acquire ") + QFileInfo(Path).fileName();
    }
    QStringList Events;
};

class EmbeddedProjectCompile : public ::testing::Test {
protected:
    EmbeddedProjectCompile() {
        qputenv("RACKMERE_FAKE_LOG", Log.toUtf8());
        UnbindKitwarden();
        SetKitwardenProgramFolder(QString());
        Client->DocumentKinds = {{"C", "C"},     {"CPP", "CPP"},           {"H", "H"},
                                 {"ASM", "ASM"}, {"STK", "EmbeddedStack"}, {"PRJEMB", "EMBEDDEDPROJECT"}};
        SetClient(Client.Get());
        SetCurrentWorkspace(&Workspace);
        rt_workspace_testing::SetWorkspaceOverride(Workspace.WorkspaceInterface());
        FakeCall<void (*)(int32_t)>("FakeKitwarden_SetRunning", 0);
        FakeCall<void (*)(int32_t)>("FakeKitwarden_SetBuildResult", 1);
    }
    ~EmbeddedProjectCompile() override {
        FakeCall<void (*)(int32_t)>("FakeKitwarden_SetRunning", 0);
        FakeCall<void (*)(int32_t)>("FakeKitwarden_SetBuildResult", 1);
        Projects.clear();
        rt_workspace_testing::SetWorkspaceOverride(nullptr);
        SetCurrentWorkspace(nullptr);
        SetClient(nullptr);
        WorkspacePreferences().SetFileOwnershipEnabled(false);
        UnbindKitwarden();
        SetKitwardenProgramFolder(QString());
        qunsetenv("RACKMERE_FAKE_LOG");
    }

    // An exported switch of the stand-in module, called when the module is loaded.
    template <class F, class... A> void FakeCall(const char* Name, A... Arguments) {
        if (!BindKitwarden()) return;
        if (auto call = reinterpret_cast<F>(GetProcAddress(GetModuleHandle(KitwardenModulePath()), Name)))
            call(Arguments...);
        else
            ADD_FAILURE() << Name << " is not exported";
    }

    // "Soft.PrjEmb" with the options text (ini lines) and the documents (written too),
    // loaded and activated.
    TEmbeddedProject* Open(const QString& Options, const QStringList& Documents = {"main.c"}) {
        QString text = QStringLiteral("[Design]\r\nVersion=1.0\r\n");
        for (int i = 0; i < Documents.size(); ++i) {
            text += QStringLiteral("\r\n[Document%1]\r\nDocumentPath=%2\r\n").arg(i + 1).arg(Documents[i]);
            testing_support::WriteFile(Folder + u'/' + Documents[i], "int main(void) { return 0; }\n");
        }
        text += Options;
        const QString path =
            testing_support::WriteFile(Folder + QStringLiteral("/Soft.PrjEmb"), text.toUtf8());
        Projects.push_back(TServerDocument::Make<TProjectDocument>(
            InterfacePtr<IServerModule>(), path, QStringLiteral("PROJECT"), eIdProjectEmbedded, false));
        auto* project = dynamic_cast<TEmbeddedProject*>(Workspace.FindProjectByPath(path));
        if (!project) return nullptr;
        project->LoadFromFile(path);
        project->Activate();
        return project;
    }
    bool Compile(TProject* Project, int32_t Mode = 3) {
        bool cancelled = false;
        return Project->CompileProject(Mode, cancelled);
    }
    // The toolchain's calls, without the module's name.
    QStringList Calls() const {
        QStringList calls;
        for (const QString& line : QString::fromUtf8(testing_support::ReadFile(Log)).split(u'\n'))
            if (line.startsWith(QLatin1String("Kitwarden: kitwarden ")))
                calls << line.mid(int(qstrlen("Kitwarden: kitwarden ")));
        return calls;
    }
    QString Out(const QString& Name) const { return Folder + QStringLiteral("/Output/") + Name; }
    QStringList Generated(TProject* Project) const {
        QStringList names;
        for (TSourceDocument* document : Project->GeneratedDocuments())
            names << document->FileName();
        names.sort();
        return names;
    }
    InterfacePtr<TFileHoldingDocument> OpenInEditor(const QString& Path, bool Owns) {
        InterfacePtr<TFileHoldingDocument> document(new TFileHoldingDocument(Path, QStringLiteral("TEXT")));
        document->Owns = Owns;
        Client->Documents.push_back(InterfacePtr<fake_editors::TFakeServerDocument>(document.Get()));
        return document;
    }

    QString Folder = testing_support::MakeTempDir(QStringLiteral("embedded"));
    QString Log = Folder + QStringLiteral("/modules.log");
    InterfacePtr<fake_editors::TFakeEditorClient> Client{new fake_editors::TFakeEditorClient};
    TWorkspace Workspace{nullptr};
    std::vector<InterfacePtr<IServerDocument>> Projects;
};

const QString cRam =
    QStringLiteral("[Generic_EDE]\r\nToolchainName=Borvale 3000\r\nMemory_Configuration=Record[KORVO_CORE]{}"
                   "ComponentDesignator[RAM1]{}Memory_UsageType[ram]{}ProgramDownloadAddress[0x1000_0000]{}"
                   "Memory_Depth[64k]{}Memory_BusType[mrw3000:addr_bus]{n}\r\n");

} // namespace

TEST_F(EmbeddedProjectCompile, TheMemoryLinkerFileIsWrittenBeforeTheBuildWhichWritesTheOutputs) {
    TEmbeddedProject* project = Open(cRam);
    ASSERT_TRUE(project);
    ASSERT_TRUE(project->Toolchain()) << "made on activation by the System folder's module";
    EXPECT_TRUE(Compile(project));
    // The stand-in fails a build that finds no memory linker file: it was there before.
    EXPECT_TRUE(Calls().contains("Build 0")) << Calls().join('\n').toStdString();
    EXPECT_TRUE(Calls().contains("built into " + Folder + "/Output"));
    const QString linker = QString::fromUtf8(testing_support::ReadFile(Out("soft_mem.lsl")));
    EXPECT_TRUE(linker.contains("memory RAM1\r\n")) << linker.toStdString();
    EXPECT_TRUE(QString::fromUtf8(testing_support::ReadFile(Out("hardware.h")))
                    .contains("#define RAM1_BASE 0x10000000"));
    EXPECT_EQ(Generated(project), (QStringList{"Soft.map", "Soft_cstart.c", "soft.lsl", "soft_mem.lsl"}));
    EXPECT_FALSE(project->Compiling);
    EXPECT_EQ(project->OptionStorage().GetExternalParameterValue("DefaultOptions", "Qualifiers", "none"),
              "none");

    // Mode 2 builds everything; the result is the toolchain's.
    FakeCall<void (*)(int32_t)>("FakeKitwarden_SetBuildResult", 0);
    EXPECT_FALSE(Compile(project, 2));
    EXPECT_EQ(Calls().last(), "BuildAll 0");
}

TEST_F(EmbeddedProjectCompile, NoCompileWithoutAToolchainOrWhileItsSessionRuns) {
    {
        // No module in the program's System folder: no toolchain, and no message until a
        // compile is asked for.
        SetKitwardenProgramFolder(Folder + QStringLiteral("/no program"));
        UnbindKitwarden();
        TEmbeddedProject* project = Open(cRam);
        ASSERT_TRUE(project);
        EXPECT_FALSE(project->Toolchain());
        testing_support::DialogAnswers boxes(mrOk);
        EXPECT_FALSE(Compile(project));
        ASSERT_EQ(boxes.Asked.size(), 1u);
        EXPECT_EQ(boxes.Asked[0].Msg, "Cannot execute compile without Toolchain");
        EXPECT_EQ(boxes.Asked[0].Caption, "Error");
        EXPECT_FALSE(QFile::exists(Out("soft_mem.lsl")));
        EXPECT_FALSE(project->CompileAsp(QString())) << "the hardware compile says nothing";
        EXPECT_EQ(boxes.Asked.size(), 1u);
        Projects.clear();
    }
    SetKitwardenProgramFolder(QString());
    UnbindKitwarden();
    TEmbeddedProject* project = Open(cRam);
    ASSERT_TRUE(project && project->Toolchain());
    FakeCall<void (*)(int32_t)>("FakeKitwarden_SetRunning", 1);
    const InterfacePtr<IEmbeddedProject> embedded = ModelObjectInterface<IEmbeddedProject>(project);
    EXPECT_NE(embedded->DM_ISRunning(), 0);
    testing_support::DialogAnswers boxes(mrOk);
    EXPECT_FALSE(Compile(project));
    ASSERT_EQ(boxes.Asked.size(), 1u);
    EXPECT_EQ(boxes.Asked[0].Msg, "Compile session in progress");
    EXPECT_FALSE(Calls().contains("Build 0"));
    FakeCall<void (*)(int32_t)>("FakeKitwarden_SetRunning", 0);
    EXPECT_EQ(embedded->DM_ISRunning(), 0);
}

TEST_F(EmbeddedProjectCompile, AMemoryLinkerFileThatCannotBeSavedStopsTheCompile) {
    TEmbeddedProject* project = Open(cRam);
    ASSERT_TRUE(project);
    // A folder where the file would go: the save cannot replace it.
    ASSERT_TRUE(QDir().mkpath(Out("soft_mem.lsl")));
    testing_support::DialogAnswers boxes(mrOk);
    EXPECT_FALSE(Compile(project));
    ASSERT_EQ(boxes.Asked.size(), 1u);
    EXPECT_EQ(boxes.Asked[0].Msg, "Unable to save file " + Out("soft_mem.lsl"));
    EXPECT_FALSE(Calls().contains("Build 0")) << "nothing builds over the old memory layout";
    EXPECT_FALSE(project->Compiling);
}

TEST_F(EmbeddedProjectCompile, OutputFilesOfOpenDocumentsAreReleasedAndOthersOwnedFilesWarnedOnce) {
    TEmbeddedProject* project = Open(cRam);
    ASSERT_TRUE(project);
    WorkspacePreferences().SetFileOwnershipEnabled(true);
    testing_support::WriteFile(Out("Soft.map"), "old map");
    testing_support::WriteFile(Out("first.lst"), "a");
    testing_support::WriteFile(Out("second.lst"), "b");
    const InterfacePtr<TFileHoldingDocument> map = OpenInEditor(Out("Soft.map"), true);
    const InterfacePtr<TFileHoldingDocument> notOwned = OpenInEditor(Out("hardware.h"), false);
    testing_support::TFileLockHolder other({Out("first.lst"), Out("second.lst")});
    ASSERT_TRUE(other.Holds());
    testing_support::DialogAnswers boxes(mrOk);
    EXPECT_TRUE(Compile(project));
    EXPECT_EQ(map->Events, (QStringList{"release Soft.map", "acquire Soft.map"}));
    EXPECT_TRUE(notOwned->Events.isEmpty());
    EXPECT_TRUE(project->ReleasedFiles().isEmpty());
    ASSERT_EQ(boxes.Asked.size(), 1u) << "one warning for both files";
    EXPECT_TRUE(boxes.Asked[0].Msg.contains("first.lst")) << boxes.Asked[0].Msg.toStdString();
    EXPECT_TRUE(boxes.Asked[0].Msg.contains("second.lst"));
}

TEST_F(EmbeddedProjectCompile, TheProjectFileItselfIsNeverInTheOwnershipWarning) {
    // The output folder is the project's own folder, the project file among its files.
    TEmbeddedProject* project = Open(cRam + "OutputDir=.\r\n");
    ASSERT_TRUE(project);
    WorkspacePreferences().SetFileOwnershipEnabled(true);
    testing_support::TFileLockHolder other({project->GetFullPath()});
    ASSERT_TRUE(other.Holds());
    testing_support::DialogAnswers boxes(mrOk);
    Compile(project);
    for (const TDialogRequest& box : boxes.Asked)
        EXPECT_FALSE(box.Msg.contains("Soft.PrjEmb")) << box.Msg.toStdString();
}

TEST_F(EmbeddedProjectCompile, GeneratedDocumentsFollowTheOptions) {
    struct Case {
        const char* Options;
        QStringList Expected;
    };
    // main.c (C), util.cpp (CPP), boot.asm (ASM); the stand-in writes the map, the main
    // linker script and the start-up file, the test the listing, preprocessor and mixed files.
    const Case cases[] = {
        {"", {"Soft.map", "Soft_cstart.c", "soft.lsl", "soft_mem.lsl"}},
        {"GenCStart=0\r\nLkMap=0\r\n", {"soft.lsl", "soft_mem.lsl"}},
        {"GenCStart=0\r\nCppPrep=1\r\n", {"Soft.map", "soft.lsl", "soft_mem.lsl", "util.pre"}},
        {"GenCStart=0\r\nCompPrep=1\r\n", {"Soft.map", "main.pre", "soft.lsl", "soft_mem.lsl", "util.pre"}},
        {"GenCStart=0\r\nAsmList=1\r\nMixedAsm=1\r\n",
         {"Soft.map", "boot.lst", "main.lst", "main.src", "soft.lsl", "soft_mem.lsl"}},
    };
    for (const Case& c : cases) {
        TEmbeddedProject* project = Open(cRam + "[Generic_DefaultOptions]\r\n" + QLatin1String(c.Options),
                                         {"main.c", "util.cpp", "boot.asm"});
        ASSERT_TRUE(project);
        for (const char* name : {"main.pre", "util.pre", "main.lst", "boot.lst", "main.src"})
            testing_support::WriteFile(Out(QLatin1String(name)), "x");
        // The start-up file of an earlier build is held until the options drop it.
        testing_support::WriteFile(Folder + "/Soft_cstart.c", "old");
        project->EnsureGeneratedDocument(Folder + "/Soft_cstart.c");
        EXPECT_TRUE(Compile(project));
        EXPECT_EQ(Generated(project), c.Expected) << c.Options;
        Projects.clear();
        QFile::remove(Folder + "/Soft_cstart.c");
    }
}

TEST_F(EmbeddedProjectCompile, ARenamedDocumentIsToldOncePerMatchingDocumentAndMarksTheProject) {
    TEmbeddedProject* project = Open(cRam, {"main.c", "util.c"});
    ASSERT_TRUE(project);
    const QString old = Folder + "/main.c", renamed = Folder + "/start.c";
    project->RenameDocument(old, renamed);
    QStringList renames;
    for (const QString& call : Calls())
        if (call.startsWith("DocumentRenamed")) renames << call;
    EXPECT_EQ(renames, QStringList{"DocumentRenamed " + old + " " + renamed});
    EXPECT_TRUE(Calls().contains("ProjectModified"));
    EXPECT_TRUE(project->FindDocumentByPath(renamed));
    project->RenameDocument(Folder + "/none.c", Folder + "/other.c");
    EXPECT_EQ(Calls().filter("DocumentRenamed").size(), 1);
}

TEST_F(EmbeddedProjectCompile, ANewProjectBuildsWithTheDefaultToolchainAndHasDebugAndRelease) {
    struct Case {
        const char* Options;
        const char* Toolchain;
    };
    const Case cases[] = {{"", "Borvale 3000"},
                          {"[Generic_EDE]\r\nToolchainName=Borvale ARM\r\n", "Borvale ARM"},
                          {"[Generic_EDE]\r\nDeviceName=XC3S\r\n", "-"}};
    for (const Case& c : cases) {
        TEmbeddedProject* project = Open(QLatin1String(c.Options));
        ASSERT_TRUE(project);
        EXPECT_EQ(project->OptionStorage().GetExternalParameterValue("EDE", "ToolchainName", "-"),
                  QLatin1String(c.Toolchain))
            << c.Options;
        ASSERT_EQ(project->GetConfigurationCount(), 2);
        QStringList names;
        for (int i = 0; i < project->GetConfigurationCount(); ++i)
            names << project->GetConfiguration(i)->Name;
        EXPECT_TRUE(names.contains("Debug") && names.contains("Release")) << names.join(',').toStdString();
        EXPECT_EQ(project->GetOutputPath(), Folder + "/Output");
        Projects.clear();
    }
}

TEST_F(EmbeddedProjectCompile, TheHardwareCompileTargetsTheDefaultDeviceAndRestoresTheToolchain) {
    // A device the device manager knows, of a family with no resources installed.
    device_testing::SetChainwardenScript(
        "Record=Device|Name=EP1C6|Vendor=Altera|Family=Cyclone|Supports=FPGA\n");
    struct TNoDevices {
        ~TNoDevices() { device_testing::SetChainwardenScript(""); }
    } noDevices;
    TEmbeddedProject* project =
        Open(cRam +
             "[Generic_CHCOptions]\r\nASP_Width=8\r\nConfiguration_Debug_DeviceName=EP1C6\r\n"
             "ASP_Project_Functions_main_c=Routine=scale,Module=main,Exported=True,IsStatic=False#"
             "Routine=add,Module=main,Exported=false,IsStatic=true#Routine=mix,Module=main,Exported=TRUE\r\n"
             "ASP_Project_Variables_main_c=Variable=table,Module=main,IsStatic=True\r\n");
    ASSERT_TRUE(project);
    EXPECT_TRUE(project->CompileAsp("Configuration=Debug"));
    TProject_OptionStorage& options = project->OptionStorage();
    EXPECT_EQ(options.GetExternalParameterValue("DefaultOptions", "HwCompTargetDevice", "none"),
              "chc_default_device");
    EXPECT_EQ(options.GetExternalParameterValue("DefaultOptions", "HwCompResourceDefinition", ""),
              Out("default_resources.prd"));
    EXPECT_EQ(options.GetExternalParameterValue("DefaultOptions", "HwCompWishboneAddrWidth", ""), "8");
    EXPECT_EQ(options.GetExternalParameterValue("DefaultOptions", "Qualifiers", ""), "SELECTED");
    EXPECT_EQ(options.GetExternalParameterValue("DefaultOptions", "HwCompEndianness", ""), "little");
    const QStringList calls = Calls().filter(QRegularExpression("^(?!ProjectModified)"));
    const qsizetype chc = calls.indexOf("SetToolchain 'Borvale CHC'");
    ASSERT_GE(chc, 0);
    EXPECT_EQ(calls.mid(chc + 1), (QStringList{"SelectOutputs 'ChcOutputs'", "BuildAll 0",
                                               "built hardware into " + Folder + "/Output",
                                               "SelectOutputs ''", "SetToolchain 'Borvale 3000'"}));
    EXPECT_TRUE(QFile::exists(Out("memory_asp.lsl")));
    // Functions by name, the exported ones numbered in the order they were listed, then the
    // variables; static ones name their module.
    EXPECT_EQ(QString::fromUtf8(testing_support::ReadFile(Out("Soft.qua")))
                  .remove(u'\r')
                  .split(u'\n', Qt::SkipEmptyParts),
              (QStringList{"add<__rtl>\tmain", "mix<__rtl, __export, __CC(wishbone,1)>\t",
                           "scale<__rtl, __export, __CC(wishbone,0)>\t", "table<__rtl_alloc>\tmain"}));
    // A configuration without a known device leaves the hardware compiler no target.
    EXPECT_TRUE(project->CompileAsp("Configuration=Release"));
    EXPECT_EQ(options.GetExternalParameterValue("DefaultOptions", "HwCompTargetDevice", "none"), "none");
    EXPECT_EQ(options.GetExternalParameterValue("DefaultOptions", "HwCompResourceDefinition", "none"),
              "none");
}

} // namespace atlasdesk

namespace atlasdesk {

// The services the workspace installs reach the embedded project's memories and toolchain.
TEST_F(EmbeddedProjectCompile, TheInstalledServicesReachTheProjectsMemoriesAndToolchain) {
    InstallEmbeddedServices();
    struct TUninstall {
        ~TUninstall() { UninstallEmbeddedServices(); }
    } uninstall;
    TEmbeddedProject* project = Open(cRam);
    ASSERT_TRUE(project);
    IEmbeddedProjectLink* link = EmbeddedProjectLink();
    ASSERT_TRUE(link && EmbeddedService());
    EXPECT_EQ(EmbeddedService()->ToolchainName(*project), "Borvale 3000");
    EXPECT_FALSE(EmbeddedService()->IsProjectBusy(*project));
    EXPECT_EQ(link->OwnMemoryCount(*project, eMemoryKind_KorvoCore), 1);
    EXPECT_TRUE(
        link->CustomMemoryConfiguration(*project).startsWith("Record=KORVO_CORE | ComponentDesignator=RAM1"));

    // Peripherals handed over by an FPGA project join the application memories, and give
    // their header definitions.
    link->ReplaceMemories(
        *project, eMemoryKind_Peripheral,
        {"Record=PERIPHERAL | ComponentDesignator=UART | ProgramDownloadAddress=0xFF000100 | "
         "Memory_Depth=0x100 | Memory_BusType=mrw3000:addr_bus | Memory_Interrupts=3",
         "Record=KORVO_CORE | ComponentDesignator=Other"});
    EXPECT_EQ(link->OwnMemoryCount(*project, eMemoryKind_Peripheral), 1);
    EXPECT_EQ(link->OwnMemoryCount(*project, eMemoryKind_KorvoCore), 1) << "other kinds stay";
    const QString definitions = link->HeaderDefinitions(*project, eMemoryKind_Peripheral, 1).join('\n');
    EXPECT_TRUE(definitions.contains("UART")) << definitions.toStdString();

    // A configuration that agrees with the project's own comes back as it was.
    const QString configuration =
        project->OptionStorage().GetExternalParameterValue("EDE", "Memory_Configuration", "");
    EXPECT_EQ(link->ReconcileMemoryConfiguration(*project, "U1", configuration), configuration);

    const InterfacePtr<IProject> projectInterface = ModelObjectInterface<IProject>(project);
    IMemoryConfigurationService* memories = SetMemoryConfigurationService(nullptr);
    SetMemoryConfigurationService(memories);
    ASSERT_TRUE(memories);
    EXPECT_TRUE(memories->HasMemoryConfiguration(projectInterface));
    memories->EraseMemoryConfiguration(projectInterface);
    EXPECT_FALSE(memories->HasMemoryConfiguration(projectInterface));
    EXPECT_EQ(link->OwnMemoryCount(*project, eMemoryKind_KorvoCore), 0);
}

} // namespace atlasdesk

namespace atlasdesk {

// What other modules ask the workspace of embedded projects through IWorkspaceEmbeddedTools.
TEST_F(EmbeddedProjectCompile, TheWorkspacesEmbeddedToolsAnswerFromTheProjectsAndTheCoreTable) {
    TEmbeddedProject* project = Open(cRam);
    ASSERT_TRUE(project);
    InterfacePtr<IWorkspaceEmbeddedTools> tools;
    ASSERT_TRUE(Supports(Workspace.WorkspaceInterface(), tools));
    const InterfacePtr<IInterface> embedded = ModelObjectInterface<IProject>(project);
    EXPECT_EQ(tools->CreateEmbeddedMemories(3)->GetKind(), 3);
    EXPECT_EQ(tools->GetToolchainName(embedded), "Borvale 3000");
    EXPECT_EQ(tools->GetToolchainName(nullptr), "Borvale UNKNOWN");
    const struct {
        const char* Core;
        const char* Toolchain;
    } cores[] = {{"NIOS2e-1", "Borvale NiosII"},
                 {"MRW3000A", "Borvale 3000"},
                 {"coremp7-x", "Borvale ARM"},
                 {"Z99", ""}};
    for (const auto& c : cores) {
        EXPECT_EQ(tools->GetToolchainNameForCore(QLatin1String(c.Core)), QLatin1String(c.Toolchain))
            << c.Core;
        EXPECT_EQ(tools->IsToolchainCore(QLatin1String(c.Core)), *c.Toolchain != 0) << c.Core;
    }
    EXPECT_TRUE(tools->HasMemoryConfiguration(embedded));
    tools->ClearMemoryConfiguration(embedded);
    EXPECT_FALSE(tools->HasMemoryConfiguration(embedded));
    EXPECT_FALSE(tools->RunProcessorMemoryEditor(embedded, true));
    testing_support::DialogAnswers boxes(mrOk);
    tools->ConfigureSectionsReservedAreas(nullptr);
    ASSERT_EQ(boxes.Asked.size(), 1u);
    EXPECT_EQ(
        boxes.Asked[0].Msg,
        "Unable to configure Sections/Reserved Areas here. Configure this option in the Embedded Project");
}

} // namespace atlasdesk

namespace atlasdesk {

// A project file of the older list form names its sources after "[Files]", up to the first
// empty line; files that are missing and everything else of the file are left out.
TEST_F(EmbeddedProjectCompile, AnOlderListFileGivesTheSourcesThatExist) {
    testing_support::WriteFile(Folder + "/start.c", "");
    testing_support::WriteFile(Folder + "/io.asm", "");
    testing_support::WriteFile(Folder + "/late.c", "");
    const QString path = testing_support::WriteFile(
        Folder + "/Old.PrjEmb", "[ProjInit]\r\nName=Old\r\n[Files]\r\n  start.c  "
                                "\r\nmissing.c\r\nio.asm\r\n\r\nlate.c\r\n[Generic_EDE]\r\n"
                                "ToolchainName=Borvale ARM\r\n");
    Projects.push_back(TServerDocument::Make<TProjectDocument>(
        InterfacePtr<IServerModule>(), path, QStringLiteral("PROJECT"), eIdProjectEmbedded, false));
    auto* project = dynamic_cast<TEmbeddedProject*>(Workspace.FindProjectByPath(path));
    ASSERT_TRUE(project);
    project->LoadFromFile(path);
    QStringList names;
    for (TSourceDocument* document : project->LogicalDocuments())
        names << document->FileName();
    EXPECT_EQ(names, (QStringList{"start.c", "io.asm"}));
    EXPECT_EQ(project->OptionStorage().GetExternalParameterValue("EDE", "ToolchainName", ""), "Borvale 3000")
        << "the options of such a file are not read: it is a new project";
}

} // namespace atlasdesk
