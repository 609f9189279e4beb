// The program's start as its body runs it: the rack's window is shown, and on the screen,
// before any server starts, the servers then start in their order and announce the end of start-up, and once
// live the rack fills with the simulated board's instruments. The scenario runs in a child
// process of its own, as the JTAG library reads the board configuration once per process.
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>

#include "platform/Modules.h"
#include "platform/Registry.h"
#include "rackmere/client/CommandLineClient.h"
#include "rackmere/client/HostLog.h"
#include "rackmere/forms/Form_InstrumentHolder.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/forms/Manage_DeviceViews.h"
#include "rackmere/forms/tests/HostGuiHelpers.h"
#include "rackmere/tests/HostDriverSupport.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "testing/TestSupport.h"

using namespace rackmere;

namespace {

constexpr int cWindowFirstTimeout = 60000;

// What the servers had when the main form was first shown.
class TShownWith : public QObject {
public:
    explicit TShownWith(TCommandLineClient& AClient)
        : FClient(AClient) {}
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
        if (AEvent->type() == QEvent::Show && Servers.isEmpty()) {
            for (const QString& server : cHostServers)
                Servers << server + (FClient.GetServerModuleByName(server) ? u"+"_qs : u"-"_qs);
        }
        return QObject::eventFilter(AWatched, AEvent);
    }
    QStringList Servers;

private:
    TCommandLineClient& FClient;
};

} // namespace

TEST(HostShowsItsWindowFirstChild, DISABLED_WindowThenServersThenALiveRack) {
    const gui_fakes::TTrayScope tray{true};
    host_driver::TShownDialogs dialogs(true);
    // The modules the devices view binds from the program's System folder.
    for (const char* name : {"Chainwarden.so", "Pinferry.so", "Plugwright.so"})
        ASSERT_TRUE(LoadLibrary(testing_support::SystemDir() + u'/' + QLatin1String(name))) << name;
    QStringList log;
    bool exposedAtFirstServer = false;
    const THostLogListener previous = SetHostLogListener([&](const QString& ALine) {
        if (log.filter(u"> SUCCEEDED To Start Server DLL"_qs).isEmpty() &&
            ALine.startsWith(u"> SUCCEEDED To Start Server DLL"_qs))
            exposedAtFirstServer =
                MainForm() && MainForm()->windowHandle() && MainForm()->windowHandle()->isExposed();
        log << ALine;
    });
    {
        TCommandLineClient client(testing_support::BinDir(), cHostServers,
                                  TCommandLineClient::TServerStart::Later);
        SetClient(client.ClientInterface().Get());
        bool started = false;
        QString failure;
        client.ShowMainFormThenStartServers([&] { started = true; },
                                            [&](const QString& AMessage) { failure = AMessage; });
        TMainForm* form = MainForm();
        ASSERT_TRUE(form);
        TShownWith shownWith(client);
        form->installEventFilter(&shownWith);
        EXPECT_FALSE(client.GetServerModuleByName(u"Atlasdesk"_qs)) << "no server before the loop runs";

        ASSERT_TRUE(QTest::qWaitFor([&] { return started || !failure.isEmpty(); }, cWindowFirstTimeout));
        EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
        EXPECT_EQ(shownWith.Servers.join(u' ').toStdString(),
                  "Atlasdesk- Gatecraft- Quillrun- VersionControl- Shelvane- Ledgerkeep-")
            << "the window is shown before the servers start";
        EXPECT_TRUE(exposedAtFirstServer) << "the window is on the screen before the servers start";
        QStringList order;
        for (const QString& line : log)
            if (line == u"Rack window shown"_qs ||
                (line.startsWith(u"> SUCCEEDED To Start Server DLL: "_qs) &&
                 !line.endsWith(u": TEXTEDIT"_qs)))
                order << line.section(u':', -1).trimmed();
        // The devices view starts the embedded software editor's module as it starts (the text
        // editor, started on demand when the board's identity opens the board library's
        // description, comes at a moment of its own).
        EXPECT_EQ(
            order.join(u',').toStdString(),
            "Rack window shown,Atlasdesk,Tallowick,Gatecraft,Quillrun,VersionControl,Shelvane,Ledgerkeep");

        // Live, the rack fills with the board's instruments.
        ASSERT_NO_FATAL_FAILURE(host_driver::GoLive(form, dialogs.Shown));
        TInstrumentHolderForm& rack = *form->Manager->Rack();
        EXPECT_TRUE(QTest::qWaitFor([&] { return rack.Tiles.size() >= 3; }, cWindowFirstTimeout))
            << rack.Tiles.size() << " tiles";
        gui_fakes::SaveShot(form, u"HostRack_LiveAfterTheWindowCameFirst"_qs);
        host_driver::GoOffline(form);
        form->removeEventFilter(&shownWith);
        {
            TRegistryBatch shutDownWrites(HKEY_CURRENT_USER);
            FreeMainForm();
        }
    }
    SetClient(nullptr);
    SetHostLogListener(previous);
    EXPECT_FALSE(log.join(u'\n').contains(u"Uncleared Notification Handlers"_qs))
        << log.join(u'\n').toStdString();
}

TEST(HostShowsItsWindowFirst, TheRackWindowIsShownBeforeTheServersStartAndFillsOnceLive) {
    host_driver::RunChildScenario(u"HostShowsItsWindowFirstChild.DISABLED_WindowThenServersThenALiveRack"_qs,
                                  QString());
}
