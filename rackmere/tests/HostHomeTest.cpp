// "Home" from the tray's menu in the running host: the host asks the server that registered
// the kind "PICKATASK" (here a stand-in module) for a new document, shows it in a window of
// its own and sends it to "JKW://Home"; the window follows the document's new name, asks the
// document before it closes and goes when the document does. Without a server for the kind
// nothing opens. The navigation objects the module left with the host go before the module
// is unloaded. Run in a child process, so that the module is loaded there alone.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QTest>

#include "rackmere/client/CommandLineClient.h"
#include "rackmere/forms/Form_InstrumentPanel.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/forms/tests/HostGuiHelpers.h"
#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "testing/HostTestSupport.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace host_home {

QStringList LogLines(const QString& Path) {
    QString text = QString::fromUtf8(testing_support::ReadFile(Path));
    QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    return lines;
}

rackmere::TServerViewPanelForm* TasksWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* form = dynamic_cast<rackmere::TServerViewPanelForm*>(widget))
            if (form->View && form->View->GetViewName() == QStringLiteral("Tasks") && form->isVisible())
                return form;
    return nullptr;
}

void ChooseHome() {
    rackmere::TMainForm* main = rackmere::MainForm();
    ASSERT_TRUE(main);
    main->show(); // the menu is offered once the window has been shown
    ASSERT_TRUE(main->PopupMenuPopup());
    QAction* home = gui_fakes::MenuItem(main->PopupMenu, QStringLiteral("Home"));
    ASSERT_TRUE(home);
    EXPECT_TRUE(home->isVisible() && home->isEnabled());
    home->trigger();
}

} // namespace host_home

using namespace host_home;

TEST(HostHomeChild, DISABLED_HomeOpensANavigationDocumentOnTheHomePage) {
    const QString folder =
        hosttest::MakeProgramFolder(QStringLiteral("[Mappings]\nTaskNavigator=TaskNavigator.so\n"));
    hosttest::InstallFakeModule(folder, QStringLiteral("TaskNavigator"), QStringLiteral("TaskNavigator"));
    testing_support::WriteFile(folder + QStringLiteral("/System/FileExtensions.Txt"),
                               "[WindowKinds]\nPICKATASK=TaskNavigator|Tasks|Tasks||\n");
    const QString log = folder + QStringLiteral("/fake.log");
    qputenv("RACKMERE_FAKE_LOG", QFile::encodeName(log));
    rackmere::FileExtensions_Create(folder);
    auto client =
        std::make_unique<rackmere::TCommandLineClient>(folder, QStringList{QStringLiteral("TaskNavigator")});
    SetClient(client->ClientInterface().Get());
    rackmere::CreateMainForm();

    ChooseHome();
    EXPECT_EQ(LogLines(log), QStringList({"TaskNavigator: new document Tasks1.Tasks",
                                          "TaskNavigator: navigate JKW://Home"}));
    QPointer<rackmere::TServerViewPanelForm> window = TasksWindow();
    ASSERT_TRUE(window) << "the document's view has a window of its own";
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Home")) << "the caption follows the document's new name";
    EXPECT_TRUE(window->findChild<QWidget*>(QStringLiteral("TasksLabel")))
        << "the window holds the view's form";
    SaveScreenshot(*window, QStringLiteral("home-from-tray"));
    // Home chosen again brings that window back to the Home page: no second document.
    ChooseHome();
    EXPECT_EQ(LogLines(log).mid(2), QStringList({"TaskNavigator: navigate JKW://Home"}));
    EXPECT_EQ(TasksWindow(), window.data());

    // A document that may not close keeps its window; one that may lets it go.
    // Let go before the host ends, which stops only a module nobody else holds.
    InterfacePtr<IServerModule> module =
        client->ClientInterface()->GetServerModuleByName(QStringLiteral("TaskNavigator"));
    ASSERT_TRUE(module);
    ASSERT_EQ(module->GetDocumentCount(), 1);
    QByteArray parameters("Value=0");
    parameters.resize(64);
    client->ProcessLauncher()->SendMessage(const_cast<char*>("TaskNavigator:AllowClose"), parameters.data(),
                                           int32_t(parameters.size()), nullptr);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window && window->isVisible());
    qstrcpy(parameters.data(), "Value=1");
    client->ProcessLauncher()->SendMessage(const_cast<char*>("TaskNavigator:AllowClose"), parameters.data(),
                                           int32_t(parameters.size()), nullptr);
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 5000));
    EXPECT_EQ(LogLines(log).mid(3),
              QStringList({"TaskNavigator: may not close", "TaskNavigator: may close"}));

    // Home once more shows the Home document in a window again, still one document; closing
    // it takes its window along.
    ChooseHome();
    window = TasksWindow();
    ASSERT_TRUE(window);
    ASSERT_EQ(module->GetDocumentCount(), 1);
    client->CloseDocument(module->GetDocuments(0));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 5000))
        << "the closed document's window goes";

    // Without a server for the kind nothing opens, and the host says why.
    rackmere::FileExtensions_Free();
    rackmere::FileExtensions_Create(hosttest::MakeProgramFolder(QString()));
    {
        hosttest::TLogCapture captured;
        ChooseHome();
        EXPECT_TRUE(captured.Lines.join(u'\n').contains(
            QStringLiteral("no server makes documents of the kind PICKATASK")))
            << captured.Lines.join(u'\n').toStdString();
    }
    EXPECT_EQ(module->GetDocumentCount(), 0);
    EXPECT_FALSE(TasksWindow());

    // The module's provider and macro, reached through the client's navigation system, are
    // let go while the module's code is still loaded.
    QString destination = QStringLiteral("%fakehome%");
    InterfacePtr<IExternalForm> view;
    EXPECT_TRUE(client->ClientInterface()->GetNavigationSystem()->NavigateTo(nullptr, destination, view));
    EXPECT_EQ(destination, QStringLiteral("fakenav://Start"));
    module.Reset();
    rackmere::FreeMainForm();
    client.reset();
    SetClient(nullptr);
    rackmere::FileExtensions_Free();
    EXPECT_EQ(LogLines(log).mid(6),
              QStringList({"TaskNavigator: provider fakenav Start", "TaskNavigator: provider released",
                           "TaskNavigator: macro released"}));
}

TEST(HostHomeRun, HomeFromTheTrayOpensTheHomePageInADocumentWindow) {
    host_driver::RunChildScenario(
        QStringLiteral("HostHomeChild.DISABLED_HomeOpensANavigationDocumentOnTheHomePage"), QString());
}
