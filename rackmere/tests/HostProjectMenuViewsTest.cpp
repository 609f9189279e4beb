// The compiled project's views from the Projects panel's project menu in the running program:
// "Compiled Project" shows the Navigator, Compile Errors and Differences panels with the
// project focused, and opens Project Components; "Parameter Manager..." opens the parameter
// table editor after its options, and the board's "Component Links..." the links editor.
// Run in a child process, so that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "testing/TestSupport.h"

TEST(HostProjectMenuViewsChild, DISABLED_TheProjectMenuShowsTheCompiledProjectsPanelsAndDialogs) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    host_driver::TModalWindowUser installer("InstallConfirmForm",
                                            [](QWidget&) { return QStringLiteral("Button_No"); });
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/KicadDemo.DsnWrk")});
    QTreeView* tree = host_panels::ShowProjectsTree();
    ASSERT_TRUE(tree);
    const auto project = [tree] { return host_panels::NodeOf(tree, QStringLiteral("PicProgrammer.PrjPcb")); };
    ASSERT_TRUE(project().isValid()) << host_panels::Captions(tree).join(u'|').toStdString();

    // The panels, each hidden first, shown by its entry.
    struct TPanelCase {
        const char* Entry;
        const char* Window;
    } panels[] = {
        {"Compiled Project/Physical Hierarchy", "Navigator"},
        {"Compiled Project/Compile Errors", "Compile Errors"},
        {"Compiled Project/Differences", "Differences"},
    };
    for (const TPanelCase& test : panels) {
        SCOPED_TRACE(test.Entry);
        const QString window = QString::fromLatin1(test.Window);
        if (rackmere::TServerViewPanelForm* shown = host_panels::ViewWindow(window)) shown->hide();
        bool chosen = false;
        const QStringList menu =
            host_panels::ChooseFromMenu(tree, project(), QString::fromLatin1(test.Entry), QString(), &chosen);
        EXPECT_TRUE(chosen) << menu.join(u'|').toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&window] {
            rackmere::TServerViewPanelForm* form = host_panels::ViewWindow(window);
            return form && form->isVisible();
        }));
    }
    // A new document of no kind named starts at the Files panel, which shows.
    if (rackmere::TServerViewPanelForm* files = host_panels::ViewWindow(QStringLiteral("Files")))
        files->hide();
    host.Send("Atlasdesk:OpenObject", QStringLiteral("ObjectKind=NewAnything"));
    EXPECT_TRUE(QTest::qWaitFor([] {
        rackmere::TServerViewPanelForm* form = host_panels::ViewWindow(QStringLiteral("Files"));
        return form && form->isVisible();
    }));
    if (rackmere::TServerViewPanelForm* errors = host_panels::ViewWindow(QStringLiteral("Compile Errors")))
        host_panels::Save(errors->grab().toImage(), QStringLiteral("project-menu-compile-errors"));

    // The dialogs, each seen and closed as a user does.
    struct TDialogCase {
        const char* Node;
        const char* Entry;
        std::vector<std::pair<const char*, const char*>> Windows; // each window and the button pressed
    } dialogs[] = {
        {"PicProgrammer.PrjPcb",
         "Compiled Project/Project Components...",
         {{"ChannelViewerForm", "Button_OK"}}},
        {"pic_programmer.kicad_pcb", "Component Links...", {{"ComfirmCompMatchesForm", "Button_Cancel"}}},
        {"PicProgrammer.PrjPcb",
         "Parameter Manager...",
         {{"ParameterEditorOptionsForm", "Button_OK"}, {"ParameterEditorForm", "Button_Cancel"}}},
    };
    for (const TDialogCase& test : dialogs) {
        SCOPED_TRACE(test.Entry);
        std::vector<std::unique_ptr<host_driver::TModalWindowUser>> users;
        for (const auto& [name, button] : test.Windows) {
            const QString pressed = QString::fromLatin1(button), shot = QString::fromLatin1(name);
            users.push_back(
                std::make_unique<host_driver::TModalWindowUser>(name, [pressed, shot](QWidget& Window) {
                    host_panels::Save(Window.grab().toImage(), QStringLiteral("project-menu-") + shot);
                    return pressed;
                }));
        }
        bool chosen = false;
        const QModelIndex node = host_panels::NodeOf(tree, QString::fromLatin1(test.Node));
        ASSERT_TRUE(node.isValid()) << host_panels::Captions(tree).join(u'|').toStdString();
        const QStringList menu =
            host_panels::ChooseFromMenu(tree, node, QString::fromLatin1(test.Entry), QString(), &chosen);
        EXPECT_TRUE(chosen) << menu.join(u'|').toStdString();
        for (size_t i = 0; i < users.size(); ++i)
            EXPECT_EQ(users[i]->Shown, 1) << test.Windows[i].first;
    }
}

TEST(HostProjectMenuViewsRun, TheProjectMenuShowsTheCompiledProjectsPanelsAndDialogsInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostProjectMenuViewsChild.DISABLED_TheProjectMenuShowsTheCompiledProjectsPanelsAndDialogs"),
        QString());
}

// Two KiCad sheets of the demo compared as drawn ("Difference", as Show Differences...'s
// advanced mode runs it) with the installed schematic editor: the comparison looks for
// blocks moved as a whole by moving the sheet's objects and putting them back, and it ends
// with its differences shown and both sheets as they were.
TEST(HostProjectMenuViewsChild, DISABLED_TwoKicadSheetsCompareAsDrawn) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    host_driver::TModalWindowUser installer("InstallConfirmForm",
                                            [](QWidget&) { return QStringLiteral("Button_No"); });
    const QString first = copy + QStringLiteral("/PicProgrammer/pic_programmer.kicad_sch");
    const QString second = copy + QStringLiteral("/PicProgrammer/pic_sockets.kicad_sch");
    const QByteArray firstBefore = testing_support::ReadFile(first),
                     secondBefore = testing_support::ReadFile(second);
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/KicadDemo.DsnWrk")});
    {
        // "There are up to ... differences": yes, go on. The module shows its own boxes, so
        // they are read and answered from the event loop they wait in.
        QStringList asked;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&asked] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
                    asked << box->windowTitle() + QStringLiteral(": ") + box->text();
                    if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                        yes->click();
                    else
                        box->done(QMessageBox::Ok);
                }
        });
        answer.start(50);
        host.Send("Atlasdesk:Difference", QStringLiteral("Document1=%1|Document2=%2").arg(first, second));
        EXPECT_EQ(asked.filter(QStringLiteral("differences")).size(), 1) << asked.join(u'\n').toStdString();
        EXPECT_TRUE(asked.filter(QStringLiteral("Error")).isEmpty()) << asked.join(u'\n').toStdString();
    }
    rackmere::TServerViewPanelForm* panel = host_panels::ViewWindow(QStringLiteral("Differences"));
    ASSERT_TRUE(panel && panel->isVisible());
    QStringList rows;
    for (QTreeView* tree : panel->findChildren<QTreeView*>())
        if (tree->isVisibleTo(panel) && tree->model())
            for (int r = 0; r < tree->model()->rowCount(); ++r)
                rows << tree->model()->index(r, 0).data().toString();
    EXPECT_FALSE(rows.filter(QStringLiteral("Differences Detected")).isEmpty())
        << rows.join(u'\n').toStdString();
    panel->window()->resize(900, 600);
    QApplication::processEvents();
    host_panels::Save(panel->window()->grab().toImage(), QStringLiteral("kicad-sheets-compared"));
    // The objects moved for the search of moved blocks are back: nothing is changed or to save.
    for (const QString& sheet : {first, second}) {
        const InterfacePtr<IServerDocument> document = host.Client().GetDocumentByPath(sheet);
        EXPECT_TRUE(document && !document->GetModified()) << sheet.toStdString();
    }
    EXPECT_EQ(testing_support::ReadFile(first), firstBefore);
    EXPECT_EQ(testing_support::ReadFile(second), secondBefore);
}

TEST(HostProjectMenuViewsRun, TwoKicadSheetsCompareAsDrawnInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostProjectMenuViewsChild.DISABLED_TwoKicadSheetsCompareAsDrawn"), QString());
}
