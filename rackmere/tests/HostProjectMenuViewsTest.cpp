// The compiled project's views from the Projects panel's project menu in the running program:
// "Compiled Project" shows the Navigator, Compile Errors and Differences panels with the
// project focused, and opens Project Components; "Parameter Manager..." opens the parameter
// table editor after its options, and the board's "Component Links..." the links editor.
// Run in a child process, so that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <QTest>
#include <QTreeView>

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
