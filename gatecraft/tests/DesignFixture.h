// Device links and project links without hardware: the JTAG library's stand-in with a
// scripted device catalogue, a workspace with FPGA projects whose configurations name their
// target devices, and a workbench without cables that holds the project links.
#pragma once

#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "gatecraft/model/KorvoWorkbench.h"
#include "gatecraft/model/ProjectLink.h"
#include "platform/Modules.h"
#include "rtl/binding/ClientServer.h"
#include "rtl/device/Rt_KorvoDevices.h"
#include "rtl/device/Rt_ModuleBinder.h"
#include "rtl/idl/DocumentInterfacesStubs.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/FakeWorkspace.h"
#include "testing/TestSupport.h"

namespace gatecraft_testing {

// FPGA_A and FPGA_A2 share an IDCODE but not their pins; FPGA_A and FPGA_B share their pins
// but not their IDCODE; FPGA_C is the default device.
inline constexpr const char* cDesignDevices =
    "Record=Device|Name=FPGA_A|IdCode=01414093|PinGroup=P1|Supports=FPGA\n"
    "Record=Device|Name=FPGA_A2|IdCode=01414093|PinGroup=P2|Supports=FPGA\n"
    "Record=Device|Name=FPGA_B|IdCode=02222093|PinGroup=P1|Supports=FPGA\n"
    "Record=Device|Name=FPGA_C|IdCode=03333093|PinGroup=P3|Supports=FPGA|Default=True\n";

// A structure-file line of a core of that kind.
inline QString CoreLine(const QString& ADesignator, TKorvoCoreKind AKind, int AJTagIndex,
                        const QString& ALibraryReference = QString()) {
    return QStringLiteral("Record=KORVO_CORE|KORVO_CORE=%1|ComponentDesignator=%2|LibraryReference=%3|"
                          "KORVO_JTAG_INDEX=%4")
        .arg(GetKorvoCoreKindName(AKind), ADesignator,
             ALibraryReference.isEmpty() ? QStringLiteral("LIB_") + ADesignator : ALibraryReference)
        .arg(AJTagIndex);
}

class TNoPorts : public TNonRefCountedObject<IKorvoPortSource> {
public:
    bool ScanJTagPorts() override { return true; }
    int32_t GetJTagPortCount() override { return 0; }
    InterfacePtr<IJtagPort> GetJTagPort(int32_t) override { return nullptr; }
};

// A project document as the workspace announces it: its file name and kind.
class TAnnouncedDocument : public TInterfacedObject<IServerDocumentStub> {
public:
    TAnnouncedDocument(QString AFileName, QString AKind)
        : FFileName(std::move(AFileName))
        , FKind(std::move(AKind)) {}
    QString GetFileName() override { return FFileName; }
    QString GetKind() override { return FKind; }

private:
    QString FFileName, FKind;
};

class DesignFixture : public ::testing::Test {
protected:
    // The workspace's document notification of that code for the project at APath.
    void Announce(int32_t ACode, const QString& APath, const QString& AKind = QStringLiteral("FPGAPROJECT")) {
        Workbench->HandleKorvoWorkbenchNotification(InterfacePtr<INotification>(new TDocumentNotification(
            ACode, InterfacePtr<IServerDocument>(new TAnnouncedDocument(APath, AKind)))));
    }
    void SetUp() override {
        rt_device_testing::ForgetAllBindings();
        rt_device_testing::SetModuleFolderOverride(testing_support::FakesDir());
        FFakeLibrary = LoadLibrary(testing_support::FakeModule(QStringLiteral("Chainwarden")));
        ASSERT_TRUE(FFakeLibrary) << LastModuleError().toStdString();
        SetScript = reinterpret_cast<void (*)(const char*)>(
            GetProcAddress(FFakeLibrary, "FakeChainwarden_SetScript"));
        ASSERT_TRUE(SetScript);
        SetScript(cDesignDevices);
        Workspace = new testing_support::TFakeWorkspace;
        FWorkspace = InterfacePtr<IWorkspace>(Workspace);
        rt_workspace_testing::SetWorkspaceOverride(FWorkspace);
        Workbench = new gatecraft::TKorvoWorkbench(std::make_unique<TNoPorts>());
        gatecraft::SetKorvoWorkbench(InterfacePtr<IKorvoWorkbench_Internal>(Workbench));
    }
    void TearDown() override {
        gatecraft::SetKorvoWorkbench(nullptr);
        Workbench = nullptr;
        rt_workspace_testing::SetWorkspaceOverride(nullptr);
        FWorkspace = nullptr;
        rt_device_testing::SetModuleFolderOverride(QString());
        rt_device_testing::ForgetAllBindings();
        if (FFakeLibrary) FreeLibrary(FFakeLibrary);
    }

    // An open FPGA project with configurations (name, target device) in order.
    testing_support::TFakeProject*
    AddProject(const QString& APath, const std::vector<std::pair<QString, QString>>& AConfigurations) {
        auto* project = new testing_support::TFakeProject(APath);
        Workspace->Projects.emplace_back(project);
        for (const auto& [name, target] : AConfigurations) {
            project->DM_AddConfiguration(name);
            project->TargetDevices.emplace_back(name, target);
        }
        return project;
    }
    // The workbench's link of the project, made as the workbench makes it.
    InterfacePtr<IProjectLink> AddProjectLink(const QString& APath) {
        InterfacePtr<IProjectLink_Internal> link(new gatecraft::TProjectLink(APath));
        link->ReloadCores();
        Workbench->AddProjectLink(InterfacePtr<IProjectLink>(link.Get()));
        return InterfacePtr<IProjectLink>(link.Get());
    }

    // A path in the test's own folder.
    QString InDesign(const QString& AName) const { return FFolder.path() + u'/' + AName; }
    // Writes the project's structure file, one parameter string a line.
    static void WriteStructure(const QString& AProjectPath, const QStringList& ALines) {
        QFile file(gatecraft::StructureFilePath(AProjectPath));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(ALines.join(u'\n').toUtf8());
    }

    testing_support::TFakeWorkspace* Workspace = nullptr;
    gatecraft::TKorvoWorkbench* Workbench = nullptr;
    void (*SetScript)(const char*) = nullptr;

private:
    QTemporaryDir FFolder;
    HMODULE FFakeLibrary = nullptr;
    InterfacePtr<IWorkspace> FWorkspace;
};

} // namespace gatecraft_testing
