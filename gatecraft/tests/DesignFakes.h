// The design world of the core and flow tests: the fake workspace, client, synthesizer and
// core generator of testing/, the devices view's outside services answered from tables,
// and a temporary folder for the files whose dates the flows compare.
#pragma once

#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "gatecraft/model/KorvoDesignServices.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/FakeKorvoDesign.h"

namespace gatecraft_testing {

using namespace testing_support;

// A hard FPGA device ("Ximble" "F9") whose build and download stages the test gives.
class TFakeFpgaDevice : public TNonRefCountedObject<IKorvoDeviceStub> {
public:
    // Both stages are null until the test assigns Build and Download below.
    InterfacePtr<IProcessFlow> FlowStage_Build() override { return Build; }
    InterfacePtr<IProcessFlow> FlowStage_Download() override { return Download; }
    QString GetVendorName() override { return QStringLiteral("Ximble"); }
    QString GetFamilyName() override { return QStringLiteral("F9"); }
    QString CoreGen_OutputExtension() override { return QStringLiteral(".edn"); }
    // One parameter is known, and its value carries no dot ("bit"), whereas
    // CoreGen_OutputExtension answers with one (".edn"). Every other name gives an empty string.
    QString GetDeviceParameter(const QString& Name) override {
        return Name == QStringLiteral("FlashFileNameExtension") ? QStringLiteral("bit") : QString();
    }
    InterfacePtr<IProcessFlow> Build;
    InterfacePtr<IProcessFlow> Download;
};

// Answers come from the public fields, which a test sets before it runs the code, and several
// calls are logged in string lists for checking afterwards. The object is not reference counted:
// DesignTest holds it as a plain member and registers its address.
class TFakeDesignServices : public TNonRefCountedObject<IKorvoDesignServices> {
public:
    std::optional<std::vector<gatecraft::TEmbeddedMemoryInfo>>
    ProgramMemories(const InterfacePtr<IProject>& Project) override {
        // No value at all (Embedded off) is a different answer from an empty list, which stands
        // for a null project or one that Memories does not hold. The lookup takes the full project
        // path, not the file name.
        if (!Embedded) return std::nullopt;
        if (!Project) return std::vector<gatecraft::TEmbeddedMemoryInfo>();
        const auto found = Memories.find(Project->DM_ProjectFullPath());
        return found == Memories.end() ? std::vector<gatecraft::TEmbeddedMemoryInfo>() : found->second;
    }
    bool HasMemoryDownloadService() override { return Download; }
    bool DownloadEmbeddedProgram(const InterfacePtr<IProject>& Project,
                                 const InterfacePtr<IKorvoDevice>&) override {
        // Logged before the result is given, so a download that DownloadSucceeds turns down still
        // appears in the list.
        Downloads << (Project ? Project->DM_ProjectFileName() : QStringLiteral("<none>"));
        return DownloadSucceeds;
    }
    TDateTime GetEmbeddedProgramDate(const InterfacePtr<IProject>&) override { return ProgramDate; }
    QString ConfiguratorDeviceName(const QString& Name, const QString& Text) override {
        ConfiguratorCalls << Name + QStringLiteral(" ") + Text;
        // Everything after the first '=' becomes the name: "Part=X7" gives "CPU-X7", and a text
        // without '=' gives just "CPU-". Any other configurator gets an empty string, though its
        // call is logged as well.
        return Name == QStringLiteral("ProcessorConfigurator")
                   ? QStringLiteral("CPU-") + Text.section(u'=', 1)
                   : QString();
    }
    // The two program file calls go to the real services in FDefault, so they need a real file on
    // disk.
    int32_t GetProgramFileSize(const QString& Path) override { return FDefault.GetProgramFileSize(Path); }
    std::optional<std::vector<uint32_t>> LoadProgramFileWords(const QString& Path) override {
        return FDefault.LoadProgramFileWords(Path);
    }
    InterfacePtr<ISmeltry> Synthesizer() override { return Smeltry; }
    InterfacePtr<IForgeling> CoreGenerator() override { return Forgeling; }
    bool SetComponentSheetPartFileName(const QString& Document, const QString& Id,
                                       const QString& File) override {
        SheetPartCalls << Document + QStringLiteral("|") + Id + QStringLiteral("|") + File;
        return true;
    }
    bool IgnoreMemoryCoreDates() override { return IgnoreMemoryDates; }
    bool IgnoreProjectSources() override { return IgnoreSources; }

    bool Embedded = true;
    std::map<QString, std::vector<gatecraft::TEmbeddedMemoryInfo>> Memories; // by project path
    bool Download = true;
    bool DownloadSucceeds = true;
    TDateTime ProgramDate{0};
    QStringList Downloads, ConfiguratorCalls, SheetPartCalls;
    InterfacePtr<ISmeltry> Smeltry;
    InterfacePtr<IForgeling> Forgeling;
    bool IgnoreMemoryDates = false;
    bool IgnoreSources = false;

private:
    gatecraft::TKorvoDesignServices FDefault;
};

// Installs the fakes for one test and takes them away again.
class DesignTest : public ::testing::Test {
protected:
    // The client and services found here are kept so that TearDown can put them back. Synthesizer
    // and Generator are handed to Services as interfaces, while the test keeps the concrete fakes
    // to script and inspect them.
    void SetUp() override {
        ASSERT_TRUE(Folder.isValid());
        rt_workspace_testing::SetWorkspaceOverride(InterfacePtr<IWorkspace>(Workspace.Get()));
        FPreviousClient = Client().Get();
        SetClient(DesignClient.Get());
        FPreviousServices = gatecraft::SetDesignServices(&Services);
        Services.Smeltry = InterfacePtr<ISmeltry>(Synthesizer.Get());
        Services.Forgeling = InterfacePtr<IForgeling>(Generator.Get());
    }
    // Runs before the fixture's members are destroyed. Services and DesignClient are registered by
    // plain address, so without this step the global registrations would point at objects that are
    // gone.
    void TearDown() override {
        gatecraft::SetDesignServices(FPreviousServices);
        SetClient(FPreviousClient);
        rt_workspace_testing::SetWorkspaceOverride(nullptr);
    }

    QString Path(const QString& Name) const { return Folder.filePath(Name); }
    // Writes the file with the given modification time (seconds after a fixed moment).
    QString FileAt(const QString& Name, int Seconds) {
        const QString path = Path(Name);
        // EXPECT rather than ASSERT, because gtest's fatal checks return without a value and this
        // function returns a string. Touch has to follow the write, which would otherwise reset
        // the modification time to the present.
        EXPECT_TRUE(WriteDesignFile(path));
        Touch(path, Seconds);
        return path;
    }
    // Counts from noon of a fixed day, so the order of two files does not depend on the clock or
    // on how fast the test runs: Seconds 0 and 60 make the second file one minute newer. ReadWrite
    // gives the handle the right to change the time and keeps the contents.
    static void Touch(const QString& PathName, int Seconds) {
        QFile file(PathName);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2026, 1, 1), QTime(12, 0)).addSecs(Seconds),
                                     QFileDevice::FileModificationTime));
    }

    QTemporaryDir Folder;
    InterfacePtr<TFakeDesignWorkspace> Workspace{new TFakeDesignWorkspace};
    InterfacePtr<TFakeDesignClient> DesignClient{new TFakeDesignClient};
    InterfacePtr<TFakeSynthesizer> Synthesizer{new TFakeSynthesizer};
    InterfacePtr<TFakeCoreGenerator> Generator{new TFakeCoreGenerator};
    TFakeDesignServices Services;

private:
    // Borrowed pointers, kept only to be restored; the fixture does not own what they point to.
    IClient* FPreviousClient = nullptr;
    IKorvoDesignServices* FPreviousServices = nullptr;
};

} // namespace gatecraft_testing
