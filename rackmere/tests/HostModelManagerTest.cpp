// The Model Manager in the running program: Rackmere opens a copy of the demo workspace
// whose board sheet holds two resistors with footprints, the schematic editor's module
// loaded by name from its System folder (a module that reads the sheet, keeps its models
// as objects that replicate and records every change-order call) and the library module's
// stand-in in the process; "DocumentOptions" Action=ImplementationManagement opens the
// Model Manager on the board project, one footprint is moved to another library for both
// parts and another made current for one, "Accept Changes (Create ECO)" shows the change
// order and "Execute Changes" runs it through the schematic editor.
// Run in a child process, so that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <functional>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "rackmere/client/CommandLineClient.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "testing/LibraryModules.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace host_model_manager_test {

// R1 with two footprints of one library, the first current; R2 with the first only.
QString BoardSheet() {
    QStringList parts;
    for (
        const auto& [designator, x, models] :
        {std::tuple{
             "R1", 0,
             R"j([{"name": "RES0805", "type": "PCBLIB", "current": true, "location": "Passives.PcbLib"},
                          {"name": "RES0603", "type": "PCBLIB", "location": "Passives.PcbLib"}])j"},
         std::tuple{
             "R2", 100,
             R"j([{"name": "RES0805", "type": "PCBLIB", "current": true, "location": "Passives.PcbLib"}])j"}})
        parts << QStringLiteral(R"j({"kind": "component", "id": "%1", "designator": "%1", "uniqueId": "%1",
            "at": [%2, 0], "bounds": [%3, -5, %4, 5], "parameters": {"Value": "1k"}, "models": %5,
            "pins": [{"designator": "1", "name": "A", "at": [%3, 0], "length": 10, "orientation": 2},
                     {"designator": "2", "name": "B", "at": [%4, 0], "length": 10, "orientation": 0}]})j")
                     .arg(QLatin1String(designator))
                     .arg(x)
                     .arg(x - 10)
                     .arg(x + 10)
                     .arg(QLatin1String(models));
    return QStringLiteral(R"j({"objects": [%1]})j").arg(parts.join(u','));
}

// The row of a view whose column reads Text; -1 when none.
int RowReading(QAbstractItemView& View, const QString& Text, int Column = 0) {
    QAbstractItemModel* model = View.model();
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->index(r, Column).data().toString() == Text) return r;
    return -1;
}

QStringList Column(QAbstractItemView& View, int Column) {
    QStringList cells;
    for (int r = 0; r < View.model()->rowCount(); ++r)
        cells << View.model()->index(r, Column).data().toString();
    return cells;
}

void Choose(QAbstractItemView& View, int Row) {
    View.selectionModel()->setCurrentIndex(View.model()->index(Row, 0),
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Plays the user's part in each modal window as it comes up; a step that opens another
// modal window is queued, so that this timer goes on serving the windows it opens.
class TUserSteps {
public:
    TUserSteps() {
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Step(); });
        FTimer.start(50);
    }
    QStringList Done;
    QStringList Problems;
    QStringList RowsSeen;
    QString Preview;

private:
    void At(const char* Name, int Stage, const std::function<bool(QWidget&)>& Ready,
            const std::function<void(QWidget&)>& Act) {
        QWidget* window = host_driver::VisibleWindow(Name);
        if (!window || window->property("hostModelStage").toInt() != Stage || !Ready(*window)) return;
        window->setProperty("hostModelStage", Stage + 1);
        Done << QStringLiteral("%1 %2").arg(QLatin1String(Name)).arg(Stage);
        Act(*window);
    }
    static void Click(QWidget& Window, const char* Button) {
        if (auto* button = Window.findChild<QPushButton*>(QLatin1String(Button)))
            QTimer::singleShot(0, button, &QPushButton::click);
    }
    static void Trigger(QWidget& Window, const char* Item) {
        if (auto* action = Window.findChild<QAction*>(QLatin1String(Item)))
            QTimer::singleShot(0, action, &QAction::trigger);
    }
    static QAbstractItemView& Grid(QWidget& Window, const char* Name) {
        return *Window.findChild<QAbstractItemView*>(QLatin1String(Name));
    }
    static bool Always(QWidget&) { return true; }
    void Step() {
        const char* manager = "SchImplementationEditorForm";
        // Both resistors chosen: their footprints.
        At(manager, 0, Always, [](QWidget& w) { Grid(w, "Grid_Component").selectAll(); });
        At(
            manager, 1, [](QWidget& w) { return Grid(w, "Grid_Implementation").model()->rowCount() == 2; },
            [this](QWidget& w) {
                QAbstractItemView& rows = Grid(w, "Grid_Implementation");
                RowsSeen << Column(rows, 0).join(u',');
                const int row = RowReading(rows, QStringLiteral("RES0805"));
                if (row < 0) return Fail(w, QStringLiteral("no RES0805 row"));
                Choose(rows, row);
                Trigger(w, "MenuItem_EditLocations");
            });
        At("EditModelLocationForm", 0, Always, [](QWidget& w) {
            w.findChild<QAbstractButton*>(QStringLiteral("Radio_Name"))->setChecked(true);
            w.findChild<QLineEdit*>(QStringLiteral("Edit_FileName"))->setText(QStringLiteral("Other.PcbLib"));
            Click(w, "Button_OK");
        });
        // R1 alone: its second footprint made current.
        At(
            manager, 2,
            [](QWidget& w) {
                return Column(Grid(w, "Grid_Implementation"), 3).contains(QStringLiteral("Other.PcbLib"));
            },
            [this](QWidget& w) {
                QAbstractItemView& components = Grid(w, "Grid_Component");
                const int row = RowReading(components, QStringLiteral("R1"), 1);
                if (row < 0) return Fail(w, QStringLiteral("no component row of R1"));
                Choose(components, row);
            });
        At(
            manager, 3,
            [](QWidget& w) {
                return w.findChild<QWidget*>(QStringLiteral("Label_ImplementationBand"))
                    ->property("text")
                    .toString()
                    .contains(QLatin1String(" for R1"));
            },
            [this](QWidget& w) {
                QAbstractItemView& rows = Grid(w, "Grid_Implementation");
                RowsSeen << Column(rows, 0).join(u',') + u'|' + Column(rows, 3).join(u',');
                const int row = RowReading(rows, QStringLiteral("RES0603"));
                if (row < 0) return Fail(w, QStringLiteral("no RES0603 row for R1"));
                Choose(rows, row);
                Trigger(w, "MItem_ImplSetCurrent");
            });
        // The row's "Current" mark is its image; the row keeps its state beside it.
        At(
            manager, 4,
            [](QWidget& w) {
                QAbstractItemView& rows = Grid(w, "Grid_Implementation");
                const int row = RowReading(rows, QStringLiteral("RES0603"));
                auto* accept = w.findChild<QPushButton*>(QStringLiteral("Button_CreateECO"));
                return row >= 0 && accept && accept->isEnabled() &&
                       rows.model()->index(row, 0).data(Qt::UserRole + 10).toString() ==
                           QLatin1String("Tick");
            },
            [this](QWidget& w) {
                auto* view = w.findChild<QWidget*>(QStringLiteral("FakeShelvane_FootprintView"));
                Preview = view && view->isVisible() ? view->property("drawn").toString() : QString();
                SaveScreenshot(w, QStringLiteral("model-manager-running"));
                Click(w, "Button_CreateECO");
            });
        At("ChangeManagementForm", 0, Always, [](QWidget& w) {
            w.findChild<QPushButton*>(QStringLiteral("Button_Execute"))->click();
            SaveScreenshot(w, QStringLiteral("model-manager-eco-running"));
            Click(w, "Button_Close");
        });
    }
    void Fail(QWidget& Window, const QString& Problem) {
        Problems << Problem;
        if (auto* dialog = qobject_cast<QDialog*>(&Window)) dialog->done(0);
    }
    QTimer FTimer;
};

} // namespace host_model_manager_test

using namespace host_model_manager_test;

TEST(HostModelManagerChild, DISABLED_FootprintsRelocatedAndMadeCurrentRunAsOneChangeOrder) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    testing_support::WriteFile(copy + QStringLiteral("/Board/Board.SchDoc"), BoardSheet().toUtf8());
    const QString log = testing_support::MakeTempDir() + QStringLiteral("/modules.log");
    qputenv("RACKMERE_FAKE_LOG", log.toUtf8());
    qputenv("RACKMERE_FAKE_ECO_SHEETS", "1");
    // The library and design-item modules, which the Model Manager finds in the process:
    // the footprint editor's previews and the libraries the footprints are found in.
    testing_support::TLibraryModules libraries;
    ASSERT_TRUE(libraries.Loaded());
    libraries.SetData(
        QStringLiteral("datafile|2|Passives.PcbLib|RES0603|PCBLIB|/libs/Passives.PcbLib|"
                       "/libs/Passives.PcbLib\n"
                       "datafile|2|Other.PcbLib|RES0805|PCBLIB|/libs/Other.PcbLib|/libs/Other.PcbLib"),
        QString());
    const QString program = host_driver::ProgramFolderWithEcoEditors({QStringLiteral("SCH")});
    rackmere::FileExtensions_Create(program);
    bool accepted = false;
    {
        rackmere::TCommandLineClient client(program, {QStringLiteral("Atlasdesk")});
        SetClient(client.ClientInterface().Get());
        rackmere::CreateMainForm();
        ASSERT_TRUE(client.StartServer(QStringLiteral("SCH")));
        client.OpenDocumentsNamed(
            {copy + QStringLiteral("/Demo.DsnWrk"), copy + QStringLiteral("/Board/Board.SchDoc")});
        host_driver::TShownDialogs notices;
        TUserSteps user;
        host_driver::SendProcess(client, "Atlasdesk:DocumentOptions",
                                 "ObjectKind=Project|Action=ImplementationManagement|ModelType=PCBLIB");
        EXPECT_EQ(user.Problems.join(u'|').toStdString(), "");
        EXPECT_EQ(user.Done.join(u'|').toStdString(),
                  "SchImplementationEditorForm 0|SchImplementationEditorForm 1|EditModelLocationForm 0|"
                  "SchImplementationEditorForm 2|SchImplementationEditorForm 3|SchImplementationEditorForm 4|"
                  "ChangeManagementForm 0");
        EXPECT_EQ(user.RowsSeen.join(u'\n').toStdString(),
                  "RES0603,RES0805\nRES0603,RES0805|Passives.PcbLib,Other.PcbLib");
        EXPECT_EQ(user.Preview.toStdString(), "RES0603 /libs/Passives.PcbLib")
            << "the focused row's footprint";
        notices.Shown.removeIf(
            [](const QString& Text) { return Text.contains(QLatin1String("devices view")); });
        EXPECT_EQ(notices.Shown.join(u'\n').toStdString(), "");
        accepted = host_driver::VisibleWindow("SchImplementationEditorForm") == nullptr;
        rackmere::FreeMainForm();
    }
    SetClient(nullptr);
    rackmere::FileExtensions_Free();
    EXPECT_TRUE(accepted) << "the Model Manager closed once the order was executed";

    // What the schematic editor was asked to change, without the support checks.
    QStringList calls;
    const QString logged = QString::fromUtf8(testing_support::ReadFile(log));
    for (const QString& line : logged.split(u'\n'))
        if (line.startsWith(QLatin1String("SCH: Board.SchDoc")) && !line.contains(QLatin1String(" Check ")) &&
            !line.contains(QLatin1String(" Validate ")))
            calls << line.mid(int(qstrlen("SCH: Board.SchDoc ")));
    const QString values = QString::number(int(eModification_UpdateImplementationValues));
    const QString current = QString::number(int(eModification_UpdateCurrentImplementation));
    EXPECT_EQ(
        calls.join(u'\n').toStdString(),
        QStringList({
                        "DM_Begin",
                        "DM_ChangeObject Perform kind " + values + " R1 RES0805:PCBLIB|R1 RES0805:PCBLIB",
                        "DM_ChangeObject Perform kind " + values + " R2 RES0805:PCBLIB|R2 RES0805:PCBLIB",
                        "DM_ChangeObject Perform kind " + current + " R1 RES0603:PCBLIB|R1",
                        "DM_End",
                    })
            .join(u'\n')
            .toStdString())
        << logged.toStdString();
}

TEST(HostModelManagerRun, TheModelManagersChangeOrderRunsThroughTheSchematicEditor) {
    host_driver::RunChildScenario(
        QStringLiteral("HostModelManagerChild.DISABLED_FootprintsRelocatedAndMadeCurrentRunAsOneChangeOrder"),
        QString());
}
