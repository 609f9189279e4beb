// The parameter table editor and the Engineering Change Order dialog in the running
// program: Rackmere opens a copy of the demo workspace whose board sheet holds two
// resistors, with the schematic editor's module loaded by name from its System folder (a
// module that reads the sheet and records every change-order call); the project's
// "Parameter Management" command opens the editor, a column is added to every object and
// one value changed, "Accept Changes (Create ECO)" shows the change order, and "Execute
// Changes" runs it: the editor's calls come in pass order inside the sheet's begin and end.
// Run in a child process, so that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <functional>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "rackmere/client/CommandLineClient.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace host_eco_test {

constexpr const char* cLogVariable = "RACKMERE_FAKE_LOG";

// Two resistors, each with a "Value", on the demo board's sheet.
QString BoardSheet() {
    QStringList parts;
    for (const auto& [designator, x, value] : {std::tuple{"R1", 0, "1k"}, std::tuple{"R2", 100, "2k2"}})
        parts << QStringLiteral(R"j({"kind": "component", "id": "%1", "designator": "%1", "uniqueId": "%1",
            "at": [%2, 0], "bounds": [%3, -5, %4, 5], "parameters": {"Value": "%5"},
            "pins": [{"designator": "1", "name": "A", "at": [%3, 0], "length": 10, "orientation": 2},
                     {"designator": "2", "name": "B", "at": [%4, 0], "length": 10, "orientation": 0}]})j")
                     .arg(QLatin1String(designator))
                     .arg(x)
                     .arg(x - 10)
                     .arg(x + 10)
                     .arg(QLatin1String(value));
    return QStringLiteral(R"j({"objects": [%1]})j").arg(parts.join(u','));
}

int ColumnCaptioned(QAbstractItemModel* Model, const QString& Caption) {
    for (int c = 0; c < Model->columnCount(); ++c)
        if (Model->headerData(c, Qt::Horizontal).toString() == Caption) return c;
    return -1;
}

int RowOf(QAbstractItemModel* Model, const QString& Identifier) {
    for (int r = 0; r < Model->rowCount(); ++r)
        if (Model->index(r, 2).data().toString() == Identifier) return r;
    return -1;
}

// Plays the user's part in each modal window as it comes up. A click that opens another
// modal window is queued, so that this timer goes on serving the windows it opens.
class TUserSteps {
public:
    TUserSteps() {
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Step(); });
        FTimer.start(50);
    }
    QStringList Done;
    QStringList Problems;
    QStringList TableBefore;
    QStringList Saved; // R1's row of the saved table

private:
    // Runs Act when the window is up and its stage has not been played yet.
    void At(const char* Name, int Stage, const std::function<bool(QWidget&)>& Ready,
            const std::function<void(QWidget&)>& Act) {
        QWidget* window = host_driver::VisibleWindow(Name);
        if (!window || window->property("hostEcoStage").toInt() != Stage || !Ready(*window)) return;
        window->setProperty("hostEcoStage", Stage + 1);
        if (Stage == 0) Done << QLatin1String(Name);
        Act(*window);
    }
    static void Click(QWidget& Window, const char* Button) {
        QPushButton* button = Window.findChild<QPushButton*>(QLatin1String(Button));
        if (button) QTimer::singleShot(0, button, &QPushButton::click);
    }
    void Fail(QWidget& Window, const QString& Problem) {
        Problems << Problem;
        if (auto* dialog = qobject_cast<QDialog*>(&Window)) dialog->done(0);
    }
    static bool Always(QWidget&) { return true; }
    void Step() {
        At("ParameterEditorOptionsForm", 0, Always, [](QWidget& w) { Click(w, "Button_OK"); });
        At("AddParameterForm", 0, Always, [](QWidget& w) {
            w.findChild<QLineEdit*>(QStringLiteral("Edit_Name"))->setText(QStringLiteral("Tolerance"));
            w.findChild<QCheckBox*>(QStringLiteral("CheckBox_AddToAll"))->setChecked(true);
            w.findChild<QLineEdit*>(QStringLiteral("Edit_Value"))->setText(QStringLiteral("5%"));
            Click(w, "Button_OK");
        });
        // A column for every object first, then R1's value through its cell editor.
        At("ParameterEditorForm", 0, Always, [this](QWidget& w) {
            QAbstractItemModel* model = w.findChild<QTableView*>(QStringLiteral("Grid"))->model();
            for (int r = 0; r < model->rowCount(); ++r)
                TableBefore << model->index(r, 2).data().toString();
            Click(w, "Button_AddColumn");
        });
        At(
            "ParameterEditorForm", 1,
            [](QWidget& w) {
                return ColumnCaptioned(w.findChild<QTableView*>(QStringLiteral("Grid"))->model(),
                                       QStringLiteral("Tolerance")) >= 0;
            },
            [this](QWidget& w) { EditValue(w); });
        At("QFileDialog", 0, Always, [this](QWidget& w) {
            w.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(FSavedFile);
            QTimer::singleShot(0, qobject_cast<QDialog*>(&w), &QDialog::accept);
        });
        // The table saved, the change order next.
        At(
            "ParameterEditorForm", 2, [this](QWidget&) { return QFileInfo::exists(FSavedFile); },
            [this](QWidget& w) {
                for (const QString& line :
                     QString::fromUtf8(testing_support::ReadFile(FSavedFile)).split(QStringLiteral("\r\n")))
                    if (line.contains(QLatin1String("\tR1\t"))) Saved << line;
                Click(w, "Button_CreateECO");
            });
        At("ChangeManagementForm", 0, Always, [](QWidget& w) {
            w.findChild<QPushButton*>(QStringLiteral("Button_Execute"))->click();
            SaveScreenshot(w, QStringLiteral("eco-dialog-running"));
            Click(w, "Button_Close");
        });
    }
    void EditValue(QWidget& Window) {
        auto* grid = Window.findChild<QTableView*>(QStringLiteral("Grid"));
        QAbstractItemModel* model = grid->model();
        const int value = ColumnCaptioned(model, QStringLiteral("Value"));
        const int r1 = RowOf(model, QStringLiteral("R1"));
        if (value < 0 || r1 < 0) return Fail(Window, QStringLiteral("no Value of R1"));
        grid->setCurrentIndex(model->index(r1, value));
        QTest::keyClick(grid, Qt::Key_Space);
        auto* editor = grid->findChild<QComboBox*>(QStringLiteral("PickListEditor"));
        if (!editor) return Fail(Window, QStringLiteral("no cell editor"));
        editor->setCurrentText(QStringLiteral("4k7"));
        emit grid->itemDelegate()->commitData(editor);
        emit grid->itemDelegate()->closeEditor(editor);
        if (model->index(r1, value).data().toString() != QLatin1String("4k7"))
            return Fail(Window, QStringLiteral("the edit did not land: ") +
                                    model->index(r1, value).data().toString());
        SaveScreenshot(Window, QStringLiteral("parameter-table-editor-running"));
        // "Save All..." of the table's menu, queued: its save dialog is answered below.
        for (QAction* action : Window.findChildren<QAction*>())
            if (action->text() == QLatin1String("Save All...") && action->isEnabled())
                QTimer::singleShot(0, action, &QAction::trigger);
    }
    QTimer FTimer;
    const QString FSavedFile = testing_support::MakeTempDir() + QStringLiteral("/Table.txt");
};

} // namespace host_eco_test

using namespace host_eco_test;

TEST(HostEcoChild, DISABLED_TheParameterEditorsChangeOrderRunsThroughTheSchematicEditorInPassOrder) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    testing_support::WriteFile(copy + QStringLiteral("/Board/Board.SchDoc"),
                               host_eco_test::BoardSheet().toUtf8());
    const QString log = testing_support::MakeTempDir() + QStringLiteral("/modules.log");
    qputenv(cLogVariable, log.toUtf8());
    qputenv("RACKMERE_FAKE_ECO_SHEETS", "1");
    const QString program = host_driver::ProgramFolderWithEcoEditors({QStringLiteral("SCH")});
    rackmere::FileExtensions_Create(program);
    {
        // The workspace alone: the devices view has no part in change orders.
        rackmere::TCommandLineClient client(program, {QStringLiteral("Atlasdesk")});
        SetClient(client.ClientInterface().Get());
        rackmere::CreateMainForm();
        ASSERT_TRUE(client.StartServer(QStringLiteral("SCH")));
        // The workspace, and the sheet open in its editor as the user left it.
        client.OpenDocumentsNamed(
            {copy + QStringLiteral("/Demo.DsnWrk"), copy + QStringLiteral("/Board/Board.SchDoc")});
        host_driver::TShownDialogs notices;
        TUserSteps user;
        host_driver::SendProcess(client, "Atlasdesk:DocumentOptions",
                                 "ObjectKind=Project|Action=ParameterManagement");

        EXPECT_EQ(user.Problems.join(u'|').toStdString(), "");
        EXPECT_EQ(user.Done.join(u'|').toStdString(),
                  "ParameterEditorOptionsForm|ParameterEditorForm|AddParameterForm|QFileDialog|ChangeManagementForm");
        // The sheet, its parts and its net.
        EXPECT_EQ(user.TableBefore.mid(0, 3).join(u'|').toStdString(), "Board.SchDoc|R1|R2");
        // The table saved as it stood, R1's edited value and the added column in its row.
        ASSERT_EQ(user.Saved.size(), 1);
        EXPECT_TRUE(user.Saved[0].contains(QLatin1String("\t4k7")) && user.Saved[0].contains(QLatin1String("\t5%")))
            << user.Saved[0].toStdString();
        // Only the devices view, which this run starts without its JTAG library, says something.
        notices.Shown.removeIf(
            [](const QString& Text) { return Text.contains(QLatin1String("devices view")); });
        EXPECT_EQ(notices.Shown.join(u'\n').toStdString(), "");
        rackmere::FreeMainForm();
    }
    SetClient(nullptr);
    rackmere::FileExtensions_Free();

    // What the schematic editor was asked, without the support checks: the value change
    // (pass 45) before the parameter added to every object (pass 50), though it was made
    // first, all inside the sheet's begin and end.
    QStringList calls;
    const QString logged = QString::fromUtf8(testing_support::ReadFile(log));
    for (const QString& line : logged.split(u'\n'))
        if (line.startsWith(QLatin1String("SCH: Board.SchDoc")) && !line.contains(QLatin1String(" Check ")))
            calls << line.mid(int(qstrlen("SCH: Board.SchDoc ")));
    EXPECT_EQ(calls.join(u'\n').toStdString(),
              QStringList({
                              "DM_Begin",
                              "DM_ChangeObject Validate kind 39 Value=1k|R1",
                              "DM_ChangeObject Perform kind 39 Value=1k|R1",
                              "DM_AddMemberToObject Validate Tolerance=5%|Board.SchDoc|Board.SchDoc",
                              "DM_AddMemberToObject Perform Tolerance=5%|Board.SchDoc|Board.SchDoc",
                              "DM_AddMemberToObject Validate Tolerance=5%|NetR1_1|NetR1_1",
                              "DM_AddMemberToObject Perform Tolerance=5%|NetR1_1|NetR1_1",
                              "DM_AddMemberToObject Validate Tolerance=5%|NetR1_2|NetR1_2",
                              "DM_AddMemberToObject Perform Tolerance=5%|NetR1_2|NetR1_2",
                              "DM_AddMemberToObject Validate Tolerance=5%|NetR2_1|NetR2_1",
                              "DM_AddMemberToObject Perform Tolerance=5%|NetR2_1|NetR2_1",
                              "DM_AddMemberToObject Validate Tolerance=5%|NetR2_2|NetR2_2",
                              "DM_AddMemberToObject Perform Tolerance=5%|NetR2_2|NetR2_2",
                              "DM_AddMemberToObject Validate Tolerance=5%|R1|R1",
                              "DM_AddMemberToObject Perform Tolerance=5%|R1|R1",
                              "DM_AddMemberToObject Validate Tolerance=5%|R2|R2",
                              "DM_AddMemberToObject Perform Tolerance=5%|R2|R2",
                              "DM_End",
                          })
                  .join(u'\n')
                  .toStdString())
        << logged.toStdString();
}

TEST(HostEcoRun, TheParameterEditorMakesAndExecutesAChangeOrderInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostEcoChild.DISABLED_TheParameterEditorsChangeOrderRunsThroughTheSchematicEditorInPassOrder"),
        QString());
}
