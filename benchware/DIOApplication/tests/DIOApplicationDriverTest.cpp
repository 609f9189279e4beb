// The digital-I/O application driver on a simulated chain through the JTAG library, with
// its application from each storage kind: a file made from the design on disk, the core's
// memory, and cloud storage served by a local server; the application's procedures run
// in a recording scripting system.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "benchware/DigitalIO/Korvo_DigitalIO_Object.h"
#include "benchware/DigitalIO/tests/DIOTestSupport.h"
#include "benchware/DIOApplication/DIOApplication_AmazonS3Provider.h"
#include "benchware/DIOApplication/Korvo_Digital_IO_Application_Object.h"
#include "benchware/tests/InstrumentBench.h"
#include "platform/Exception.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/idl/KorvoDeviceInterfacesStubs.h"
#include "rtl/idl/RT_QuillrunStubs.h"
#include "sim/SimCustomInstrument.h"
#include "sim/SimDigitalIOConfigurable.h"
#include "testing/LocalHttpServer.h"
#include "testing/StorageSignature.h"
#include "testing/TessapackFixture.h"

namespace benchware {
namespace {

// The scripting system: what it was asked to run.
class TRecordingQuillrun : public TInterfacedObject<IQuillrunStub> {
public:
    QStringList Runs;
    QString GetStartProcedure(const QString&) override { return QStringLiteral("Main>Start"); }
    QVariant ExecuteScriptProcedure(const QString& Project, const QString& Module, const QString& Proc,
                                    const QVariant&) override {
        Runs << QFileInfo(Project).fileName() + u':' + Module + u':' + Proc;
        return QVariant();
    }
    QString GetRunningProjectFileName() override { return QString(); }
};

// The application's core as the design holds it.
class TApplicationCore : public dio_test::TSignalCore {
public:
    QString DocumentPath;
    QString ProjectPath;
    InterfacePtr<IProject> GetFPGAProject() override { return nullptr; }
    QString GetFPGAProjectPath() override { return ProjectPath; }
    QString GetComponentDocumentPath() override { return DocumentPath; }
};

class TApplicationWorkbench : public TNonRefCountedObject<IKorvoWorkbenchStub> {
public:
    LongBool GetIsConnected() override { return -1; }
    InterfacePtr<IKorvoCore> GetCoreFromDevice(const InterfacePtr<IKorvoDevice>&) override { return Core; }
    InterfacePtr<IKorvoCore> Core;
};

TApplicationWorkbench* gWorkbench = nullptr;
TRecordingQuillrun* gQuillrun = nullptr;

class TTestApplication : public TKorvo_Digital_IO_Application {
public:
    InterfacePtr<IKorvoWorkbench> Workbench() override { return gWorkbench; }
    InterfacePtr<IQuillrun> Quillrun() override { return gQuillrun; }
};

using TBench = instrument_test::TSimBench<sim::TSimCustomInstrument, TTestApplication>;

const QByteArray cInstruments =
    "[3]\nDesignator=U_LEDS\nConfiguration=Input0Name=Leds\nViewerStyle=script FORM\n"
    "StartUpProc=Leds>Init\n[4]\nDesignator=U_KEYS\nViewerStyle=Default\n"
    "StartUpProc=Keys>Init\n";

QByteArray Container(const QByteArray& Config, bool WithProject) {
    testing_support::TTessapackEntries entries{{"config", Config}, {"instruments", cInstruments}};
    if (WithProject) {
        entries.push_back({"scripts/Blinker.PrjScr", "[Design]\n"});
        entries.push_back({"scripts/Main.pas", "procedure Start; begin end;\n"});
    }
    return testing_support::MakeTessapack(entries);
}

// The messages the application's "Run Application..." shows.
QStringList ShownWhileRunning(TKorvo_Digital_IO_Application& Driver) {
    QStringList shown;
    const TDialogHook previous = SetDialogHook([&](TDialogRequest& Request) {
        shown << Request.Msg;
        return int32_t(mrOk);
    });
    Driver.CustomAction_Execute(0);
    SetDialogHook(previous);
    return shown;
}

std::vector<uint8_t> Bytes(const QByteArray& Data) {
    return std::vector<uint8_t>(Data.begin(), Data.end());
}

class DIOApplication : public ::testing::Test {
protected:
    void SetUp() override {
        gWorkbench = &Workbench;
        gQuillrun = Quillrun;
        Workbench.Core = InterfacePtr<IKorvoCore>(Core);
    }
    void TearDown() override {
        gWorkbench = nullptr;
        gQuillrun = nullptr;
    }
    TKorvo_Digital_IO_Application& Driver() { return *Bench.Instrument->Driver; }
    InterfacePtr<IKorvoDigitalIOApplication> Info() {
        InterfacePtr<IKorvoDigitalIOApplication> info;
        EXPECT_TRUE(Supports(InterfacePtr<IKorvoDriver>(static_cast<IKorvoDriver*>(&Driver())), info));
        return info;
    }

    TApplicationWorkbench Workbench;
    TApplicationCore* Core = new TApplicationCore;
    TRecordingQuillrun* Quillrun = new TRecordingQuillrun;
    InterfacePtr<IQuillrun> QuillrunHold{Quillrun};
    TBench Bench{sim::TSimCustomInstrument::eDIOApplication, 8, 8};
};

TEST(DIOApplicationStartUp, ProceduresSplitAtTheFirstArrow) {
    const std::tuple<QString, QString, QString> cases[] = {
        {"Main>Start", "Main", "Start"}, {"Main", "Main", ""}, {"A>B>C", "A", "B>C"}, {"", "", ""}};
    for (const auto& [text, script, procedure] : cases) {
        QString s, p;
        SplitStartUpProcedure(text, s, p);
        EXPECT_EQ(s, script) << text.toStdString();
        EXPECT_EQ(p, procedure) << text.toStdString();
    }
}

TEST_F(DIOApplication, FromTheCoresMemoryWithItsInstrumentsAndProcedures) {
    Bench.Sim->SetApplicationFlags(sim::TSimCustomInstrument::ApplicationDisabled);
    Bench.Sim->SetInstrumentFile(Bytes(Container("ID=Blinker|StorageType=1|AutoRun=True", true)));
    EXPECT_EQ(Info()->GetApplicationID(), "Blinker");
    EXPECT_TRUE(Info()->GetAutoRun()) << "the file's config overrides the register";
    EXPECT_TRUE(Info()->GetDisabledInRackmere()) << "the register's flag stays without a config key";
    EXPECT_EQ(Driver().ConfigurationKind, 20);
    EXPECT_TRUE(Driver().ScriptProjectPath.endsWith("/scripts/Blinker.PrjScr"))
        << Driver().ScriptProjectPath.toStdString();

    InterfacePtr<IKorvo_Digital_IO_Application> application;
    ASSERT_TRUE(Supports(InterfacePtr<IKorvoDriver>(static_cast<IKorvoDriver*>(&Driver())), application));
    EXPECT_EQ(application->GetInstrumentDesignator(3), "U_LEDS");
    EXPECT_EQ(application->GetInstrumentConfiguration(3), "Input0Name=Leds");
    EXPECT_EQ(application->GetInstrumentViewerStyle(3), eDIOAppViewerStyle_ScriptForm);
    EXPECT_EQ(application->GetInstrumentViewerStyle(9), eDIOAppViewerStyle_Default);
    application->RunInstrumentStartUp(3);
    application->RunInstrumentStartUp(4); // a default viewer runs nothing
    Driver().CustomAction_Execute(0);
    EXPECT_EQ(Quillrun->Runs, QStringList({"Blinker.PrjScr:Leds:Init", "Blinker.PrjScr:Main:Start"}));

    char show[] = "ShowViewer", custom[] = "customaction";
    EXPECT_EQ(Driver().Supports(show), 0);
    EXPECT_NE(Driver().Supports(custom), 0);

    // Loading again removes the first working folder before the second is made.
    const QString first = Driver().AppFolder;
    ASSERT_TRUE(QDir(first).exists());
    Driver().ReleaseResources();
    EXPECT_FALSE(QDir(first).exists());
    EXPECT_EQ(Info()->GetApplicationID(), "Blinker");
    EXPECT_NE(Driver().AppFolder, first);
    Driver().ReleaseResources();
}

TEST_F(DIOApplication, FromAFileMadeFromTheDesign) {
    const QString root = testing_support::MakeTempDir("design");
    QDir().mkpath(root + "/scripts");
    QFile(root + "/scripts/Blinker.PrjScr").open(QIODevice::WriteOnly);
    Core->DocumentPath = root + "/sheets/Top.SchDoc";
    Core->ProjectPath = root + "/Soc.PrjFpg";
    Core->Configuration =
        "ID=Blinker|StorageType=0|SubProjectPath=../scripts/Blinker.PrjScr|Storage=" + root +
        "/Blinker.DIOApp";
    Bench.Sim->SetInstrumentFile({});
    // Storage 0 of the register: the file is made from the design, beside it.
    Bench.Sim->SetApplicationFlags(0);
    EXPECT_EQ(Info()->GetApplicationID(), "Blinker");
    EXPECT_TRUE(QFileInfo::exists(root + "/Blinker.DIOApp"));
    EXPECT_EQ(Driver().ScriptProjectPath, root + "/scripts/Blinker.PrjScr");
    EXPECT_FALSE(Driver().ProjectFromContainer);
    Driver().CustomAction_Execute(0);
    EXPECT_EQ(Quillrun->Runs, QStringList({"Blinker.PrjScr:Main:Start"}));
}

// The design names its script project; one outside the design's folder is never run.
TEST(DIOApplicationDesign, TheScriptProjectStaysInTheDesignsFolder) {
    const QString root = testing_support::MakeTempDir("design");
    const QString outside = testing_support::MakeTempDir("elsewhere");
    QDir().mkpath(root + "/sheets");
    QDir().mkpath(root + "/scripts");
    QFile::link(outside, root + "/scripts/link");
    const QString sheets = root + "/sheets";
    const struct {
        QString Path;
        QString Expected; // empty: refused
    } cases[] = {
        {"../scripts/A.PrjScr", root + "/scripts/A.PrjScr"},
        {"A.PrjScr", root + "/sheets/A.PrjScr"},
        {"..\\scripts\\A.PrjScr", root + "/scripts/A.PrjScr"},
        {root + "/scripts/A.PrjScr", root + "/scripts/A.PrjScr"},
        {"../../A.PrjScr", ""},
        {"../scripts/../../elsewhere/A.PrjScr", ""},
        {outside + "/A.PrjScr", ""},
        {"/etc/A.PrjScr", ""},
        {"../scripts/link/A.PrjScr", ""},
        {"..", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path.toStdString());
        if (c.Expected.isEmpty()) {
            try {
                DesignScriptProjectPath(root, sheets, c.Path);
                ADD_FAILURE() << "accepted";
            } catch (const Exception& E) {
                EXPECT_TRUE(E.Message().contains(u"outside the design's folder"_qs))
                    << E.Message().toStdString();
            }
        } else {
            EXPECT_EQ(DesignScriptProjectPath(root, sheets, c.Path), c.Expected);
        }
    }
}

// "Run Application..." never ends in silence: a container without a script project, or a
// host without the scripting plug-in, says why nothing runs.
TEST_F(DIOApplication, RunningWithoutAProjectOrTheScriptingPlugInSaysWhy) {
    Bench.Sim->SetApplicationFlags(0);
    Bench.Sim->SetInstrumentFile(Bytes(Container("ID=Blinker|StorageType=1", false)));
    EXPECT_EQ(Info()->GetApplicationID(), "Blinker");
    QStringList shown = ShownWhileRunning(Driver());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains("has no script project")) << shown.first().toStdString();

    Bench.Sim->SetInstrumentFile(Bytes(Container("ID=Blinker|StorageType=1", true)));
    Driver().ReleaseResources();
    EXPECT_EQ(Info()->GetApplicationID(), "Blinker");
    gQuillrun = nullptr;
    shown = ShownWhileRunning(Driver());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains("scripting plug-in is not loaded")) << shown.first().toStdString();
    EXPECT_TRUE(Quillrun->Runs.isEmpty());
    Driver().ReleaseResources();
}

TEST_F(DIOApplication, AProjectOutsideTheDesignIsRefusedAndRunningSaysWhy) {
    const QString root = testing_support::MakeTempDir("design");
    Core->DocumentPath = root + "/Top.SchDoc";
    Core->ProjectPath = root + "/Soc.PrjFpg";
    Core->Configuration =
        "ID=Blinker|StorageType=0|SubProjectPath=../Blinker.PrjScr|Storage=" + root + "/Blinker.DIOApp";
    Bench.Sim->SetInstrumentFile({});
    Bench.Sim->SetApplicationFlags(0);
    EXPECT_EQ(Info()->GetApplicationID(), "Blinker");
    EXPECT_TRUE(Driver().ScriptProjectPath.isEmpty());
    EXPECT_TRUE(Driver().LoadError.contains("../Blinker.PrjScr")) << Driver().LoadError.toStdString();
    const QStringList shown = ShownWhileRunning(Driver());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains("outside the design's folder")) << shown.first().toStdString();
    EXPECT_TRUE(Quillrun->Runs.isEmpty());
}

TEST_F(DIOApplication, FromCloudStorageSignedAndCheckedByTheServer) {
    testing_support::TLocalHttpServer server;
    const QByteArray application = testing_support::MakeTessapack(
        {{"Blinker.PrjScr", "[Design]\n"}, {"Main.pas", "procedure Start; begin end;\n"}});
    server.Handle([&](const std::string& Head) {
        using TAnswer = testing_support::TLocalHttpServer::TAnswer;
        if (!testing_support::SignatureMatches(Head, "AKIAIOSFODNN7EXAMPLE",
                                               "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY"))
            return TAnswer::Of(403, "SignatureDoesNotMatch");
        if (testing_support::RequestPath(Head) == "/dioapps/Blinker%2FBlinker%2EDIOApp")
            return TAnswer::Of(200, application);
        return TAnswer::Of(404, "NoSuchKey");
    });
    TAmazonS3Settings settings;
    settings.Endpoint = server.Url("");
    settings.Bucket = "dioapps";
    settings.AccessKeyId = "AKIAIOSFODNN7EXAMPLE";
    settings.SecretAccessKey = "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY";
    settings.Write();

    struct TCase {
        QByteArray Id;
        bool Fetched;
        const char* Error;
    } cases[] = {{"Blinker", true, ""}, {"Missing", false, "status 404"}, {"../Blinker", false, "refused"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Id.constData());
        Bench.Sim->SetInstrumentFile(Bytes(Container("ID=" + c.Id + "|StorageType=2", false)));
        Driver().ReleaseResources();
        Quillrun->Runs.clear();
        EXPECT_EQ(Info()->GetApplicationID(), c.Id);
        EXPECT_EQ(!Driver().ScriptProjectPath.isEmpty(), c.Fetched) << Driver().LoadError.toStdString();
        EXPECT_TRUE(Driver().LoadError.contains(c.Error)) << Driver().LoadError.toStdString();
        EXPECT_FALSE(Driver().LoadError.contains(settings.SecretAccessKey));
        const QStringList shown = ShownWhileRunning(Driver());
        EXPECT_EQ(shown.size(), c.Fetched ? 0 : 1) << "running says why it cannot";
        if (!shown.isEmpty()) {
            EXPECT_TRUE(shown.first().contains(c.Error)) << shown.first().toStdString();
        }
        EXPECT_EQ(Quillrun->Runs.size(), c.Fetched ? 1 : 0);
        if (c.Fetched) {
            EXPECT_TRUE(Driver().ScriptProjectPath.contains("/external-storage/"));
        }
    }
    EXPECT_EQ(server.RequestCount("/dioapps/Blinker%2FBlinker%2EDIOApp"), 1);
    EXPECT_EQ(server.RequestCount("/dioapps/Missing%2FMissing%2EDIOApp"), 1);
    EXPECT_EQ(server.RequestCount("/dioapps/%2E%2E%2FBlinker%2FBlinker%2EDIOApp"), 0)
        << "a refused name asks nothing";
    Driver().ReleaseResources();
}

// One port whose soft devices are the two of the test.
class TDevicesLink : public TInterfacedObject<IDeviceLinkStub> {
public:
    explicit TDevicesLink(IKorvoDevice* ADevice)
        : Device(ADevice) {}
    InterfacePtr<IKorvoDevice> GetKorvoDevice() override { return Device; }
    IKorvoDevice* Device;
};

class TApplicationPort : public TInterfacedObject<IKorvoPortStub> {
public:
    std::vector<InterfacePtr<IDeviceLink>> Links;
    int32_t GetSoftDeviceCount() override { return int32_t(Links.size()); }
    InterfacePtr<IDeviceLink> GetSoftDevice(int32_t Index) override { return Links.at(size_t(Index)); }
};

class TPortWorkbench : public TApplicationWorkbench {
public:
    InterfacePtr<IKorvoPort> Port;
    int32_t GetKorvoPortCount() override { return Port ? 1 : 0; }
    InterfacePtr<IKorvoPort> GetKorvoPort(int32_t) override { return Port; }
};

class TJtagPort : public TInterfacedObject<IJtagPortStub> {};

class TPortChannel : public TInterfacedObject<IJTagChannelStub> {
public:
    explicit TPortChannel(InterfacePtr<IJtagPort> APort)
        : Port(std::move(APort)) {}
    InterfacePtr<IJtagPort> GetOwnerJtagPort() override { return Port; }
    InterfacePtr<IJtagPort> Port;
};

// A port that says which JTAG port it stands for.
class TBoundPort : public TApplicationPort {
public:
    InterfacePtr<IJtagPort> GetJtagPort() override { return Jtag; }
    InterfacePtr<IJtagPort> Jtag;
};

// Memory instruments look the application up by their channel's port: the application of
// the devices view's port bound to that port, none on another port or without a channel.
TEST_F(DIOApplication, TheApplicationOfAChannelIsTheOneOnTheSamePort) {
    TPortWorkbench ports;
    auto* port = new TBoundPort;
    ports.Port = InterfacePtr<IKorvoPort>(port);
    port->Jtag = InterfacePtr<IJtagPort>(new TJtagPort);
    port->Links.push_back(InterfacePtr<IDeviceLink>(new TDevicesLink(Bench.Instrument->Device.get())));
    const InterfacePtr<IKorvoWorkbench> workbench(&ports);
    const InterfacePtr<IJTagChannel> same(new TPortChannel(port->Jtag));
    const InterfacePtr<IJTagChannel> other(new TPortChannel(InterfacePtr<IJtagPort>(new TJtagPort)));
    const InterfacePtr<IKorvo_Digital_IO_Application> found =
        FindDigitalIOApplicationOnChannel(workbench, same);
    ASSERT_TRUE(found);
    const InterfacePtr<IKorvoDevice> device(Bench.Instrument->Device.get());
    EXPECT_EQ(found.Get(), FindDigitalIOApplication(workbench, device).Get())
        << "the lookup by device agrees";
    EXPECT_FALSE(FindDigitalIOApplicationOnChannel(workbench, other));
    EXPECT_FALSE(FindDigitalIOApplicationOnChannel(workbench, nullptr));
    EXPECT_FALSE(FindDigitalIOApplicationOnChannel(nullptr, same));
}

TPortWorkbench* gPortWorkbench = nullptr;

class TBankInApplication : public TKorvo_DigitalIOConfigurable {
protected:
    InterfacePtr<IKorvoWorkbench> Workbench() override { return gPortWorkbench; }
};

TEST_F(DIOApplication, ABankInTheApplicationTakesItsInstrumentAndOffersWhatItsViewerStyleSays) {
    TPortWorkbench ports;
    ports.Core = Workbench.Core;
    gWorkbench = &ports;
    gPortWorkbench = &ports;
    Bench.Sim->SetInstrumentFile(Bytes(Container("ID=Blinker|StorageType=1", true)));
    struct TCase {
        uint8_t Index;
        const char* Designator;
        bool Viewer, Custom;
        const char* Run;
    } cases[] = {{3, "U_LEDS", false, true, "Blinker.PrjScr:Leds:Init"}, {4, "U_KEYS", true, false, ""}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Index);
        instrument_test::TSimBench<sim::TSimDigitalIOConfigurable, TBankInApplication> bank(8, 8, c.Index);
        auto* port = new TApplicationPort;
        ports.Port = InterfacePtr<IKorvoPort>(port);
        port->Links.push_back(InterfacePtr<IDeviceLink>(new TDevicesLink(bank.Instrument->Device.get())));
        port->Links.push_back(InterfacePtr<IDeviceLink>(new TDevicesLink(Bench.Instrument->Device.get())));
        TKorvo_DigitalIOConfigurable& driver = *bank.Instrument->Driver;
        char viewer[] = "ShowViewer", custom[] = "CustomAction";
        EXPECT_EQ(driver.Supports(viewer) != 0, c.Viewer);
        EXPECT_EQ(driver.Supports(custom) != 0, c.Custom);
        EXPECT_EQ(driver.Designator, c.Designator);
        // The application's configuration of the instrument names its signals.
        EXPECT_EQ(driver.SignalInstrument.GetInputSignalCount(), c.Index == 3 ? 1 : 0);
        // A script instrument offers its start-up as "Instrument..." while the view is connected.
        LongBool enabled = 0, checked = 0, visible = 0;
        char caption[1024] = {}, image[1024] = {};
        driver.CustomAction_GetState(0, enabled, checked, visible, caption, image);
        EXPECT_EQ(enabled != 0 && visible != 0, c.Custom);
        EXPECT_STREQ(caption, c.Custom ? "Instrument..." : "");
        Quillrun->Runs.clear();
        driver.CustomAction_Execute(0);
        EXPECT_EQ(Quillrun->Runs.join(""), c.Run);
        ports.Port = nullptr;
        driver.ReleaseResources();
    }
    gPortWorkbench = nullptr;
    gWorkbench = &Workbench;
    Driver().ReleaseResources();
}

} // namespace
} // namespace benchware
