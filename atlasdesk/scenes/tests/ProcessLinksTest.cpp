// Process links through the client: "JKWProcess" destinations reach the process of a
// recording module with their query decoded, a process outside the list the program's pages
// use is refused and logged, and the target macros are the help folder and the home scene.
#include <gtest/gtest.h>

#include <QtGlobal>

#include "atlasdesk/scenes/JKWProcessProvider.h"
#include "rtl/binding/ClientServer.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "testing/HostTestSupport.h"

namespace process_links_test {

using namespace atlasdesk;

// Collects the warnings logged while it lives.
class TWarnings {
public:
    TWarnings() {
        Current() = this;
        FPrevious = qInstallMessageHandler([](QtMsgType Type, const QMessageLogContext&, const QString& Text) {
            if (Type == QtWarningMsg && Current()) Current()->Lines << Text;
        });
    }
    ~TWarnings() {
        qInstallMessageHandler(FPrevious);
        Current() = nullptr;
    }
    QStringList Lines;

private:
    static TWarnings*& Current() {
        static TWarnings* current = nullptr;
        return current;
    }
    QtMessageHandler FPrevious;
};

// A client whose "Atlasdesk" and "Client2" modules record the processes sent to them with
// their parameters and whether a view came along.
class TProcessLinksTest : public ::testing::Test {
protected:
    void SetUp() override {
        FClient = std::make_unique<hosttest::TTestClient>(FEvents);
        FClient->KnownModules = {QStringLiteral("Atlasdesk"), QStringLiteral("Other")};
        SetClient(FClient->ClientInterface().Get());
        for (const char* module : {"Atlasdesk", "Other"}) {
            ASSERT_TRUE(FClient->StartServer(QLatin1String(module)));
            for (const char* process : {"OpenObject", "RunTests"})
                Record(QLatin1String(module), QLatin1String(process));
        }
    }
    void TearDown() override {
        SetClient(nullptr);
        FClient.reset();
    }
    void Record(const QString& Module, const QString& Process) {
        FClient->Module(Module)->CommandLauncher()->RegisterCommand(
            Process, [this, Module, Process](const InterfacePtr<IServerDocumentView>& View, TProcessCall& Call) {
                FEvents.Add(Module + u':' + Process + u' ' + Call.Parameters().GetState_ToString() +
                            (View ? QStringLiteral(" (view)") : QString()));
            });
    }
    QStringList Run(const QString& Address, const QString& Parameters) {
        FEvents.Lines.clear();
        TJKWProcessProvider provider;
        InterfacePtr<IExternalForm> targetView;
        EXPECT_NE(provider.NavigateTo(QStringLiteral("JKWProcess"), Address, Parameters, nullptr, targetView), 0);
        EXPECT_FALSE(targetView);
        return FEvents.Lines;
    }

    hosttest::TEvents FEvents;
    std::unique_ptr<hosttest::TTestClient> FClient;
};

TEST_F(TProcessLinksTest, DecodedQueriesReachTheProcess) {
    struct TCase {
        const char* Address;
        const char* Query;
        const char* Reached;
    } const cases[] = {
        {"Atlasdesk:OpenObject", "ObjectKind=RecentDocument", "Atlasdesk:OpenObject ObjectKind=RecentDocument"},
        // "=" written as "%3D", pairs separated by ";", "+" as a blank.
        {"Atlasdesk:OpenObject", "ObjectKind%3DControlPanel;Index%3D1;Caption%3DMy+Board",
         "Atlasdesk:OpenObject ObjectKind=ControlPanel|Index=1|Caption=My Board"},
        // A document that does not exist opens nothing; the process still runs, without a view.
        {"atlasdesk:openobject", "ObjectKind=Document;document=%252Fno%252Fsuch.SchDoc",
         "atlasdesk:openobject ObjectKind=Document|document=%2Fno%2Fsuch.SchDoc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Run(QLatin1String(c.Address), QLatin1String(c.Query)).join(u'\n').toStdString(), c.Reached)
            << c.Query;
}

// A process no page of the program links to runs through no link, whatever its server.
TEST_F(TProcessLinksTest, ProcessesOutsideTheListAreRefusedAndLogged) {
    for (const char* address : {"Atlasdesk:RunTests", "Other:OpenObject", "OpenObject", ""}) {
        TWarnings warnings;
        EXPECT_TRUE(Run(QLatin1String(address), QStringLiteral("Suite=All")).isEmpty()) << address;
        ASSERT_EQ(warnings.Lines.size(), 1) << address;
        EXPECT_TRUE(warnings.Lines[0].contains(QLatin1String(address))) << warnings.Lines[0].toStdString();
    }
    EXPECT_TRUE(LinkProcessAllowList().contains(QStringLiteral("Atlasdesk:OpenObject")));
    EXPECT_FALSE(IsLinkProcessAllowed(QStringLiteral("Atlasdesk:RunTests")));
    EXPECT_TRUE(IsLinkProcessAllowed(QStringLiteral("client:setuppreferences")));
}

TEST(ProcessLinks, TheTwoMacros) {
    EXPECT_EQ(JKWHomeMacroText().toStdString(), "JKW://Home");
    EXPECT_EQ(JKWHelpFolderMacroText(), SpecialFolder_VarnoxHelp());
    EXPECT_TRUE(JKWHelpFolderMacroText().endsWith(QStringLiteral("Help/")));
}

} // namespace process_links_test
