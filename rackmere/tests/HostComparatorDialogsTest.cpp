// The Project Components dialog in the running program: Rackmere opens a copy of the demo
// workspace whose board sheet holds two resistors (read by the schematic editor's module,
// loaded by name from its System folder); the project's "View Channels" command compiles the
// project and shows the dialog with one row per component under its sheet, and "Component
// Report..." hands the grid to the report server beside the project file. Run in a child
// process, so that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include "rackmere/client/CommandLineClient.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace host_comparator_dialogs_test {

// R1 (10k) and R2 (2k2) on the demo board's sheet.
QString BoardSheet() {
    QStringList parts;
    for (const auto& [designator, x] : {std::pair{"R1", 0}, std::pair{"R2", 100}})
        parts << QStringLiteral(R"j({"kind": "component", "id": "%1", "designator": "%1", "uniqueId": "%1",
            "at": [%2, 0], "bounds": [%3, -5, %4, 5],
            "pins": [{"designator": "1", "name": "A", "at": [%3, 0], "length": 10, "orientation": 2},
                     {"designator": "2", "name": "B", "at": [%4, 0], "length": 10, "orientation": 0}]})j")
                     .arg(QLatin1String(designator))
                     .arg(x)
                     .arg(x - 10)
                     .arg(x + 10);
    return QStringLiteral(R"j({"objects": [%1]})j").arg(parts.join(u','));
}

QWidget* VisibleWindow(const char* Name) {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String(Name) && window->isVisible()) return window;
    return nullptr;
}

// Reads the dialog as a user would, asks for its report and closes it with OK.
class TUser {
public:
    TUser() {
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Step(); });
        FTimer.start(50);
    }
    QStringList Rows;
    QStringList Columns;
    QString Caption;
    bool Shown = false;

private:
    void Step() {
        QWidget* window = VisibleWindow("ChannelViewerForm");
        if (!window || Shown) return;
        Shown = true;
        Caption = window->windowTitle();
        auto* grid = window->findChild<TXPTreeList*>(QStringLiteral("MainGrid"));
        for (int c = 0; grid && c < grid->ColumnCount(); ++c)
            Columns << grid->Columns(c)->Caption;
        for (int i = 0; grid && i < grid->TopCount(); ++i) {
            TdxTreeListNode* document = grid->TopNodes(i);
            Rows << grid->Values(document, 0);
            for (int r = 0; r < grid->ChildCount(document); ++r) {
                QStringList cells;
                for (int c = 0; c < grid->ColumnCount(); ++c)
                    cells << grid->Values(grid->Child(document, r), c);
                Rows << QStringLiteral("  ") + cells.join(u'|');
            }
        }
        SaveScreenshot(*window, QStringLiteral("project-components-running"));
        window->findChild<QPushButton*>(QStringLiteral("Button_CreateReport"))->click();
        QPushButton* ok = window->findChild<QPushButton*>(QStringLiteral("Button_OK"));
        if (ok) QTimer::singleShot(0, ok, &QPushButton::click);
    }
    QTimer FTimer;
};

} // namespace host_comparator_dialogs_test

using namespace host_comparator_dialogs_test;

TEST(HostComparatorDialogsChild, DISABLED_TheProjectComponentsDialogShowsTheCompiledBoard) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    testing_support::WriteFile(copy + QStringLiteral("/Board/Board.SchDoc"), BoardSheet().toUtf8());
    qputenv("RACKMERE_FAKE_LOG", (testing_support::MakeTempDir() + QStringLiteral("/modules.log")).toUtf8());
    qputenv("RACKMERE_FAKE_ECO_SHEETS", "1");
    const QString program = host_driver::ProgramFolderWithEcoEditors({QStringLiteral("SCH")});
    rackmere::FileExtensions_Create(program);
    {
        rackmere::TCommandLineClient client(program, {QStringLiteral("Atlasdesk")});
        SetClient(client.ClientInterface().Get());
        rackmere::CreateMainForm();
        ASSERT_TRUE(client.StartServer(QStringLiteral("SCH")));
        client.OpenDocumentsNamed(
            {copy + QStringLiteral("/Demo.DsnWrk"), copy + QStringLiteral("/Board/Board.SchDoc")});
        host_driver::TShownDialogs notices;
        TUser user;
        host_driver::SendProcess(client, "Atlasdesk:DocumentOptions",
                                 "ObjectKind=Project|Action=ViewChannels");

        EXPECT_TRUE(user.Shown);
        EXPECT_EQ(user.Caption, QStringLiteral("Project Components"));
        EXPECT_EQ(user.Columns.join(u'|'), QStringLiteral("Logical Designator|Comment|Single Channel"));
        EXPECT_EQ(user.Rows.join(u'\n').toStdString(), "Board.SchDoc\n  R1||R1\n  R2||R2");
        // Only the devices view, which this run starts without its JTAG library, says something
        // (the report server, not part of this run, is only logged as missing).
        notices.Shown.removeIf(
            [](const QString& Text) { return Text.contains(QLatin1String("devices view")); });
        EXPECT_EQ(notices.Shown.join(u'\n').toStdString(), "");
        rackmere::FreeMainForm();
    }
    SetClient(nullptr);
    rackmere::FileExtensions_Free();
}

TEST(HostComparatorDialogsRun, TheProjectComponentsDialogRunsInTheProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostComparatorDialogsChild.DISABLED_TheProjectComponentsDialogShowsTheCompiledBoard"),
        QString());
}
