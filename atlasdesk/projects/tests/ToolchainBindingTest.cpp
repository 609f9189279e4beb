// The toolchain service module bound from the System folder of the program (a stand-in
// module there records its calls), never from the current folder; the toolchain kinds; and
// the device name change of an embedded project with its memory configuration question.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "atlasdesk/projects/ToolchainBinding.h"
#include "platform/Modules.h"
#include "platform/SettingsRoot.h"
#include "rtl/idl/AtlasdeskProjectInterfacesStubs.h"
#include "rtl/idl/WorkspaceInterfacesStubs.h"
#include "rtl/workspace/RT_KitwardenExports.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/DialogAnswers.h"
#include "testing/TestSupport.h"

using namespace atlasdesk;

namespace toolchain_binding_test {

TEST(ToolchainKinds, NamesIgnoreCaseAndUnknownNamesAreKindZero) {
    const struct {
        const char* Name;
        TToolchainKind Kind;
    } cases[] = {{"Borvale UNKNOWN", eToolchain_Unknown},
                 {"Borvale 165x", eToolchain_165x},
                 {"borvale arm", eToolchain_ARM},
                 {"BORVALE NIOSII", eToolchain_NiosII},
                 {"Borvale CHC", eToolchain_CHC},
                 {"Borvale", eToolchain_Unknown},
                 {"", eToolchain_Unknown}};
    for (const auto& c : cases)
        EXPECT_EQ(GetToolchainKind(QString::fromLatin1(c.Name)), c.Kind) << c.Name;
}

// Binds afresh from a program folder of the test's choice and logs the stand-in's calls.
class ToolchainModule : public ::testing::Test {
protected:
    ToolchainModule() {
        qputenv("RACKMERE_FAKE_LOG", Log.toUtf8());
        UnbindKitwarden();
    }
    ~ToolchainModule() override {
        UnbindKitwarden();
        SetKitwardenProgramFolder(QString());
        qunsetenv("RACKMERE_FAKE_LOG");
        QDir::setCurrent(FPreviousFolder);
    }
    // A copy of the stand-in module as Folder/Kitwarden.so.
    static void CopyModuleTo(const QString& Folder) {
        QDir().mkpath(Folder);
        ASSERT_TRUE(QFile::copy(ProgramFolder() + QStringLiteral("/System/Kitwarden.so"),
                                Folder + QStringLiteral("/Kitwarden.so")));
    }
    QStringList Calls() const {
        return QString::fromUtf8(testing_support::ReadFile(Log)).split(u'\n', Qt::SkipEmptyParts);
    }

    QString Folder = testing_support::MakeTempDir();
    QString Log = Folder + QStringLiteral("/modules.log");

private:
    QString FPreviousFolder = QDir::currentPath();
};

TEST_F(ToolchainModule, TheModuleOfTheSystemFolderServesEachProject) {
    // The program's folder is taken as it is, in its own case.
    const QString program = Folder + QStringLiteral("/Program Files/Rackmere");
    CopyModuleTo(program + QStringLiteral("/System"));
    SetKitwardenProgramFolder(program);
    EXPECT_EQ(KitwardenModulePath(), program + QStringLiteral("/System/Kitwarden.so"));
    ASSERT_TRUE(BindKitwarden());
    EXPECT_NE(GetToolchainService(nullptr, QStringLiteral("Alu;Fir"), QString(), QString()), nullptr);
    EXPECT_THROW(GetToolchainService(nullptr, QStringLiteral("fail"), QString(), QString()),
                 EToolchainServiceError);
    EXPECT_EQ(Calls(), (QStringList{"Kitwarden: GetKitwardenObj nil 'Alu;Fir' '' ''",
                                    "Kitwarden: GetKitwardenObj nil 'fail' '' ''"}));
}

TEST_F(ToolchainModule, ACopyInTheCurrentFolderIsNeverLoadedAndCallersGoOnWithoutAService) {
    const QString current = Folder + QStringLiteral("/work");
    CopyModuleTo(current);
    ASSERT_TRUE(QDir::setCurrent(current));
    SetKitwardenProgramFolder(Folder + QStringLiteral("/empty program"));
    testing_support::DialogAnswers answers(mrOk);
    EXPECT_FALSE(BindKitwarden());
    EXPECT_EQ(GetToolchainService(nullptr, QString(), QString(), QString()), nullptr);
    EXPECT_EQ(GetModuleHandle(current + QStringLiteral("/Kitwarden.so")), nullptr);
    EXPECT_EQ(Calls(), QStringList());
    EXPECT_TRUE(answers.Asked.empty()) << "no message";
    // Once the module is installed, the next call binds it.
    CopyModuleTo(Folder + QStringLiteral("/empty program/System"));
    EXPECT_TRUE(BindKitwarden());
}

// ---- the device name of an embedded project

class TFakeEmbeddedProject : public TInterfacedObject<IEmbeddedProjectStub> {
public:
    QString DM_GetDeviceName() override { return DeviceName; }
    void DM_SetDeviceName(const QString& Value) override {
        DeviceName = Value;
        Calls << QStringLiteral("set ") + Value;
    }
    QString DeviceName;
    QStringList Calls;
};

class TFakeEmbeddedWorkspace : public TInterfacedObject<IWorkspaceStub> {
public:
    InterfacePtr<IProject> DM_GetProjectFromPath(const QString& Path) override {
        Asked << Path;
        return Path == Known ? InterfacePtr<IProject>(Project.Get()) : nullptr;
    }
    InterfacePtr<TFakeEmbeddedProject> Project{new TFakeEmbeddedProject};
    QString Known = QStringLiteral("/designs/Soft.PrjEmb");
    QStringList Asked;
};

class TFakeMemoryConfigurations : public TNonRefCountedObject<IMemoryConfigurationServiceStub> {
public:
    TFakeMemoryConfigurations() { FPrevious = SetMemoryConfigurationService(this); }
    ~TFakeMemoryConfigurations() override { SetMemoryConfigurationService(FPrevious); }
    bool HasMemoryConfiguration(const InterfacePtr<IProject>&) override { return Has; }
    void EraseMemoryConfiguration(const InterfacePtr<IProject>&) override { ++Erased; }
    bool Has = true;
    int Erased = 0;

private:
    IMemoryConfigurationService* FPrevious;
};

TEST(EmbeddedDeviceName, AMemoryConfigurationOfAnotherDeviceIsErasedOnlyWhenTheUserSaysSo) {
    const struct {
        const char* Current;
        const char* New;
        bool HasConfiguration;
        int32_t Answer;
        bool Asked;
        const char* After;
        int Erased;
    } cases[] = {
        {"", "XC3S400", true, mrYes, false, "XC3S400", 0},
        {"XC3S400", "xc3s400", true, mrYes, false, "XC3S400", 0},
        {"XC3S400", "", true, mrYes, false, "XC3S400", 0},
        {"XC3S400", "EP1C12", false, mrYes, false, "EP1C12", 0},
        {"XC3S400", "EP1C12", true, mrYes, true, "EP1C12", 1},
        {"XC3S400", "EP1C12", true, mrNo, true, "EP1C12", 0},
        {"XC3S400", "EP1C12", true, mrCancel, true, "XC3S400", 0},
    };
    for (const auto& c : cases) {
        InterfacePtr<TFakeEmbeddedWorkspace> workspace(new TFakeEmbeddedWorkspace);
        rt_workspace_testing::SetWorkspaceOverride(InterfacePtr<IWorkspace>(workspace.Get()));
        TFakeMemoryConfigurations memory;
        memory.Has = c.HasConfiguration;
        workspace->Project->DeviceName = QString::fromLatin1(c.Current);
        testing_support::DialogAnswers answers(c.Answer);
        SetEmbeddedProjectDeviceName(workspace->Known, QString::fromLatin1(c.New));
        rt_workspace_testing::SetWorkspaceOverride(nullptr);
        EXPECT_EQ(workspace->Project->DeviceName, QString::fromLatin1(c.After)) << c.Current << " " << c.New;
        EXPECT_EQ(memory.Erased, c.Erased) << c.Current << " " << c.New;
        ASSERT_EQ(answers.Asked.size(), c.Asked ? 1u : 0u) << c.Current << " " << c.New;
        if (c.Asked) {
            EXPECT_EQ(answers.Asked[0].Caption, "Erase Current Memory Configuration");
            EXPECT_EQ(answers.Asked[0].Msg, "Current memory configuration of embedded project Soft.PrjEmb "
                                            "for device name XC3S400 may not "
                                            "be compatible with new toolchain EP1C12.\r\rDo you wish to "
                                            "erase current memory configuration "
                                            "and reserved sections settings ?");
        }
    }
}

TEST(EmbeddedDeviceName, AProjectTheWorkspaceDoesNotHaveIsLeftAlone) {
    InterfacePtr<TFakeEmbeddedWorkspace> workspace(new TFakeEmbeddedWorkspace);
    rt_workspace_testing::SetWorkspaceOverride(InterfacePtr<IWorkspace>(workspace.Get()));
    SetEmbeddedProjectDeviceName(QStringLiteral("/designs/Other.PrjEmb"), QStringLiteral("EP1C12"));
    rt_workspace_testing::SetWorkspaceOverride(nullptr);
    EXPECT_EQ(workspace->Asked.size(), 2) << "asked again after the open";
    EXPECT_EQ(workspace->Project->Calls, QStringList());
}

} // namespace toolchain_binding_test
