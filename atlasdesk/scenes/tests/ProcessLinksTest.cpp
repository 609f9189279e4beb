// Process links through the client: "JKWProcess" destinations reach the process of a
// recording module with their query decoded, a process outside the list the program's pages
// use is refused and logged, and the target macros are the help folder and the home scene.
#include <gtest/gtest.h>

#include <QtGlobal>

#include "atlasdesk/scenes/JKWProcessProvider.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "testing/PagesClient.h"

namespace process_links_test {

using namespace atlasdesk;

// Collects the warnings logged while it lives.
class TWarnings {
public:
    TWarnings() {
        Current() = this;
        FPrevious =
            qInstallMessageHandler([](QtMsgType Type, const QMessageLogContext&, const QString& Text) {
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

// The provider registered with the client's navigation system, as the module's start does;
// the processes it sends are recorded.
class TProcessLinksTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetClient(FClient.Get());
        RegisterJKWProcessProvider();
    }
    void TearDown() override {
        UnregisterJKWProcessProvider();
        SetClient(nullptr);
    }
    QStringList Run(const QString& Destination) {
        FClient->Sent.clear();
        QString destination = Destination;
        InterfacePtr<IExternalForm> targetView;
        EXPECT_NE(FClient->Navigation->NavigateTo(nullptr, destination, targetView), 0)
            << Destination.toStdString();
        EXPECT_FALSE(targetView);
        return FClient->Sent;
    }

    InterfacePtr<testing_support::TPagesClient> FClient{new testing_support::TPagesClient};
};

TEST_F(TProcessLinksTest, DecodedQueriesReachTheProcess) {
    struct TCase {
        const char* Destination;
        const char* Reached;
    } const cases[] = {
        {"JKWProcess://Atlasdesk:OpenObject?ObjectKind=RecentDocument",
         "Atlasdesk:OpenObject ObjectKind=RecentDocument"},
        // "=" written as "%3D", pairs separated by ";", "+" as a blank.
        {"JKWProcess://Atlasdesk:OpenObject?ObjectKind%3DControlPanel;Index%3D1;Caption%3DMy+Board",
         "Atlasdesk:OpenObject ObjectKind=ControlPanel|Index=1|Caption=My Board"},
        // A document that does not exist opens nothing; the process still runs, without a view.
        {"jkwprocess://atlasdesk:openobject?ObjectKind=Document;document=%252Fno%252Fsuch.SchDoc",
         "atlasdesk:openobject ObjectKind=Document|document=%2Fno%2Fsuch.SchDoc"},
        {"JKWProcess://Client:SetupPreferences?Server=Atlasdesk|PageName=AccountManagement",
         "Client:SetupPreferences Server=Atlasdesk|PageName=AccountManagement"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Run(QLatin1String(c.Destination)).join(u'\n').toStdString(), c.Reached) << c.Destination;
}

// A process no page of the program links to runs through no link, whatever its server.
TEST_F(TProcessLinksTest, ProcessesOutsideTheListAreRefusedAndLogged) {
    for (const char* address : {"Atlasdesk:RunTests", "Other:OpenObject", "OpenObject", ""}) {
        TWarnings warnings;
        EXPECT_TRUE(Run(QStringLiteral("JKWProcess://%1?Suite=All").arg(QLatin1String(address))).isEmpty())
            << address;
        ASSERT_EQ(warnings.Lines.size(), 1) << address;
        EXPECT_TRUE(warnings.Lines[0].contains(QLatin1String(address))) << warnings.Lines[0].toStdString();
    }
    EXPECT_TRUE(LinkProcessAllowList().contains(QStringLiteral("Atlasdesk:OpenObject")));
    EXPECT_FALSE(IsLinkProcessAllowed(QStringLiteral("Atlasdesk:RunTests")));
    EXPECT_TRUE(IsLinkProcessAllowed(QStringLiteral("client:setuppreferences")));
}

// The macros are expanded by the navigation system while the module runs, and leave it with
// the provider at the module's end, since their code goes with the module.
TEST_F(TProcessLinksTest, TheTwoMacrosExpandUntilTheModuleEnds) {
    QString home = QStringLiteral("%JKWHOME%");
    FClient->Navigation->ExpandTargets(home);
    EXPECT_EQ(home.toStdString(), "JKW://Home");
    QString help = QStringLiteral("%jkwhelpfolder%Index.html");
    FClient->Navigation->ExpandTargets(help);
    EXPECT_EQ(help, SpecialFolder_VarnoxHelp() + "Index.html");
    EXPECT_TRUE(SpecialFolder_VarnoxHelp().endsWith(QStringLiteral("Help/")));

    UnregisterJKWProcessProvider();
    EXPECT_FALSE(FClient->Navigation->HasProvider(QStringLiteral("JKWProcess")));
    EXPECT_FALSE(FClient->Navigation->HasMacro(QStringLiteral("%JKWHOME%")));
    EXPECT_FALSE(FClient->Navigation->HasMacro(QStringLiteral("%JKWHELPFOLDER%")));
}

} // namespace process_links_test
