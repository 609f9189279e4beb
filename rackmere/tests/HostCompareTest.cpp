// The comparison of the demo board's schematic with its PCB in the running program: the
// project gets a board (Board.PcbDoc, read by the PCB editor's module) on which R2 is
// missing and R3 is left over, and R1's comment differs. The real "Compare" process runs
// from the board: its differences reach the Messages panel, the change order made from
// them is executed in the Engineering Change Order dialog, and the editors' calls come in
// pass order inside the document's begin and end, first into the board, then into the
// sheet. When the board's editor cannot add, the user is asked whether the change order may
// go ahead without those differences; answered No, the Differences form shows them all and
// makes the change order of those it can. In the Component Links Editor the sheet's R2 is
// paired with the board's R3 by hand; the links are written into the board, and the next run
// finds them up to date. The editors are one module that records every change-order call, copied as "SCH"
// (which also reads the sheet) and "PCB" (with the fake PCB editor beside it reading the
// board). Run in a child process, so that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeView>

#include "rackmere/client/CommandLineClient.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/forms/tests/HostGuiHelpers.h"
#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostReportWindowSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/DocumentInterfacesStubs.h"
#include "testing/FakeTrackwell.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace host_compare_test {

constexpr const char* cLogVariable = "RACKMERE_FAKE_LOG";
// The room of the sheet's component class, as the editors name it.
#define HOST_COMPARE_ROOM "Room Board (Scope=InComponentClass('Board')) TopLayer"

// R1 and R2 on the sheet, pins 1 and 2 each.
QString BoardSheet() {
    QStringList parts;
    for (const auto& [designator, x] : {std::pair{"R1", 0}, std::pair{"R2", 100}})
        parts << QStringLiteral(R"j({"kind": "component", "id": "%1", "designator": "%1", "uniqueId": "%1",
            "at": [%2, 0], "bounds": [%3, -5, %4, 5], "parameters": {"Value": "1k"},
            "pins": [{"designator": "1", "name": "A", "at": [%3, 0], "length": 10, "orientation": 2},
                     {"designator": "2", "name": "B", "at": [%4, 0], "length": 10, "orientation": 0}]})j")
                     .arg(QLatin1String(designator))
                     .arg(x)
                     .arg(x - 10)
                     .arg(x + 10);
    return QStringLiteral(R"j({"objects": [%1]})j").arg(parts.join(u','));
}

// R1 linked to the sheet's R1, R3 linked to nothing there.
QByteArray Board() {
    return R"j({"components": [
        {"designator": "R1", "comment": "1k", "pattern": "0805", "uniqueId": "\\R1", "sourceDesignator": "R1",
         "pads": [{"name": "1"}, {"name": "2"}]},
        {"designator": "R3", "comment": "1k", "pattern": "0603", "uniqueId": "\\R3", "sourceDesignator": "R3",
         "pads": [{"name": "1"}, {"name": "2"}]}]})j";
}

// The build's System folder with the change-order editor as "SCH" and "PCB", and the fake
// PCB editor beside them.
QString ProgramFolderWithEditors() {
    const QString program =
        host_driver::ProgramFolderWithEcoEditors({QStringLiteral("SCH"), QStringLiteral("PCB")});
    QFile::link(testing_support::TrackwellModulePath(), program + QStringLiteral("/System/Trackwell.so"));
    return program;
}

QWidget* VisibleWindow(const char* Name) {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String(Name) && window->isVisible()) return window;
    return nullptr;
}

// Answers the message boxes (Yes to a question) and executes the change order in its
// dialog, as a user would; remembers what was shown. The boxes are the modules' own (each
// module has its runtime's dialog routines), so they are answered on the screen.
class TUser {
public:
    TUser() {
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Step(); });
        FTimer.start(50);
    }
    QStringList Shown;
    // A question whose text holds this is answered No.
    QString AnswerNoTo;
    // The Differences form's rows, group by group, as it was shown.
    QStringList DifferenceRows;
    // Serves another window (answering true when it did something this step).
    std::function<bool()> OnWindow;

private:
    void Step() {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
                Shown << box->windowTitle() + QStringLiteral(": ") + box->text();
                QAbstractButton* yes = box->button(QMessageBox::Yes);
                QAbstractButton* no = box->button(QMessageBox::No);
                if (no && !AnswerNoTo.isEmpty() && box->text().contains(AnswerNoTo))
                    no->click();
                else if (yes)
                    yes->click();
                else
                    box->done(QMessageBox::Ok);
                return;
            }
        if (OnWindow && OnWindow()) return;
        if (QWidget* differences = VisibleWindow("DifferenceManagementForm");
            differences && !differences->property("hostCompareSeen").toBool()) {
            differences->setProperty("hostCompareSeen", true);
            Shown << QStringLiteral("Differences form");
            if (auto* grid = differences->findChild<QTreeView*>(QStringLiteral("Grid"))) {
                grid->expandAll();
                for (int g = 0; g < grid->model()->rowCount(); ++g) {
                    const QModelIndex group = grid->model()->index(g, 0);
                    QStringList caption;
                    for (int c = 0; c < grid->model()->columnCount(); ++c)
                        if (const QString text = grid->model()->index(g, c).data().toString();
                            !text.isEmpty())
                            caption << text;
                    DifferenceRows << caption.join(u' ');
                    for (int r = 0; r < grid->model()->rowCount(group); ++r) {
                        QStringList cells;
                        for (int c = 0; c < grid->model()->columnCount(group); ++c)
                            cells << grid->model()->index(r, c, group).data().toString().trimmed();
                        DifferenceRows << QStringLiteral("  ") + cells.join(QStringLiteral(" | "));
                    }
                }
            }
            SaveScreenshot(*differences, QStringLiteral("compare-differences-form"));
            QTimer::singleShot(0, differences->findChild<QPushButton*>(QStringLiteral("Button_CreateECO")),
                               &QPushButton::click);
            return;
        }
        // The execution may show a box of its own: the click is queued, so that this timer
        // goes on serving the windows it opens.
        QWidget* eco = VisibleWindow("ChangeManagementForm");
        if (!eco) return;
        const int stage = eco->property("hostCompareStage").toInt();
        eco->setProperty("hostCompareStage", stage + 1);
        if (stage == 0) {
            Shown << QStringLiteral("ECO dialog");
            QTimer::singleShot(0, eco->findChild<QPushButton*>(QStringLiteral("Button_Execute")),
                               &QPushButton::click);
        } else if (stage == 1) {
            SaveScreenshot(*eco, QStringLiteral("compare-eco-executed"));
            QTimer::singleShot(0, eco->findChild<QPushButton*>(QStringLiteral("Button_Close")),
                               &QPushButton::click);
        }
    }
    QTimer FTimer;
};

std::string DesignatorQuestion() {
    return "Failed to Match 1 of 2 Components using Unique Identifiers.: Do you want to try and match the "
           "remaining components using their designators?\r\rChoose yes to match remaining components by "
           "designator.\rChoose no to abort the process. \r\r(Use the \"Project:Component Links\" command "
           "from "
           "PCB to update the links).";
}

void RunCompare(rackmere::TCommandLineClient& Client, const char* Parameters) {
    host_driver::SendProcess(Client, "Atlasdesk:Compare", Parameters);
}

// The editors' calls on the document since the log's line From, without the support checks.
QStringList EditorCalls(const QString& Log, const QString& Prefix, qsizetype& From) {
    const QStringList lines = QString::fromUtf8(testing_support::ReadFile(Log)).split(u'\n');
    QStringList calls;
    for (qsizetype i = From; i < lines.size(); ++i)
        if (lines[i].startsWith(Prefix) && !lines[i].contains(QLatin1String(" Check ")))
            calls << lines[i].mid(Prefix.size());
    From = lines.size() - 1;
    return calls;
}

// The demo workspace with the sheet and the board of this file, the editors loaded by name
// and the host's main form, as the program starts; torn down as it quits.
class TCompareSession {
public:
    explicit TCompareSession(const QByteArray& AEditorAnswers = {}, const QString& Sheet = BoardSheet(),
                             const QByteArray& BoardText = Board()) {
        Copy = host_driver::CopyOfDemoWorkspace();
        EXPECT_FALSE(Copy.isEmpty());
        testing_support::WriteFile(Copy + QStringLiteral("/Board/Board.SchDoc"), Sheet.toUtf8());
        testing_support::WriteFile(Copy + QStringLiteral("/Board/Board.PcbDoc"), BoardText);
        const QByteArray project = testing_support::ReadFile(Copy + QStringLiteral("/Board/Board.PrjPcb"));
        testing_support::WriteFile(Copy + QStringLiteral("/Board/Board.PrjPcb"),
                                   project + "\r\n[Document2]\r\nDocumentPath=Board.PcbDoc\r\n");
        Log = testing_support::MakeTempDir() + QStringLiteral("/modules.log");
        qputenv(cLogVariable, Log.toUtf8());
        qputenv("RACKMERE_FAKE_ECO_SHEETS", "1");
        qputenv("RACKMERE_FAKE_ECO_BOARDS", "1");
        qputenv("RACKMERE_FAKE_ECO_ANSWERS", AEditorAnswers);
        const QString program = ProgramFolderWithEditors();
        rackmere::FileExtensions_Create(program);
        Client =
            std::make_unique<rackmere::TCommandLineClient>(program, QStringList{QStringLiteral("Atlasdesk")});
        SetClient(Client->ClientInterface().Get());
        rackmere::CreateMainForm();
        EXPECT_TRUE(Client->StartServer(QStringLiteral("SCH")));
        EXPECT_TRUE(Client->StartServer(QStringLiteral("PCB")));
        // The board open in the PCB editor, the workspace and the sheet in front.
        Boards.emplace();
        EXPECT_TRUE(Boards->Loaded());
        EXPECT_NE(Boards->Open(QString(Copy + QStringLiteral("/Board/Board.PcbDoc")).toUtf8().constData()),
                  0u);
        Client->OpenDocumentsNamed({Copy + QStringLiteral("/Demo.DsnWrk"),
                                    Copy + QStringLiteral("/Board/Board.SchDoc"),
                                    Copy + QStringLiteral("/Board/Board.PcbDoc")});
    }
    ~TCompareSession() {
        Boards.reset();
        rackmere::FreeMainForm();
        Client->SetCurrentView(nullptr);
        Client.reset();
        SetClient(nullptr);
        rackmere::FileExtensions_Free();
        qunsetenv("RACKMERE_FAKE_ECO_ANSWERS");
    }
    void Focus(const char* Name) {
        Client->SetCurrentView(InterfacePtr<IServerDocumentView>(
            new host_driver::TFocusedDocumentView(Copy + QStringLiteral("/Board/") + QLatin1String(Name))));
    }

    QString Copy;
    QString Log;
    std::unique_ptr<rackmere::TCommandLineClient> Client;
    std::optional<testing_support::TFakeTrackwell> Boards;
};

TEST(HostCompareChild, DISABLED_TheCompareProcessPostsTheDifferencesAndItsChangeOrdersRunInTheEditors) {
    qsizetype logLine = 0;
    {
        TCompareSession session;
        if (::testing::Test::HasFailure()) return;
        rackmere::TCommandLineClient& client = *session.Client;
        const QString& log = session.Log;
        const auto focus = [&](const char* Name) { session.Focus(Name); };
        TUser user;

        // From the board, "Update" the other side against the project: the board takes the
        // schematic's side.
        focus("Board.PcbDoc");
        RunCompare(client, "Action=UpdateOther");
        // Only the devices view, which this run starts without its JTAG library, says more.
        user.Shown.removeIf([](const QString& Text) { return Text.contains(QLatin1String("devices view")); });
        // R2 and R3 have no partner by unique id, nor by designator; the fake board places
        // no component it is asked to add.
        EXPECT_EQ(user.Shown.join(u'\n').toStdString(),
                  DesignatorQuestion() + "\nECO dialog\n"
                                         "Error: Failed To Add 1 Components\rComponent R2\r");
        rackmere::TMainForm* main = rackmere::MainForm();
        ASSERT_TRUE(main);
        ASSERT_TRUE(main->PopupMenuPopup());
        gui_fakes::MenuItem(main->PopupMenu, QStringLiteral("Messages"))->trigger();
        rackmere::TServerViewPanelForm* messages = host_panels::ViewWindow(QStringLiteral("Messages"));
        ASSERT_TRUE(messages);
        auto* tree = messages->findChild<QTreeView*>(QStringLiteral("MainTree"));
        ASSERT_TRUE(tree);
        QStringList rows;
        for (int r = 0; r < tree->model()->rowCount(); ++r)
            rows << tree->model()->index(r, 0).data().toString() + u' ' +
                        tree->model()->index(r, 3).data().toString();
        EXPECT_EQ(rows.join(u'\n').toStdString(),
                  "[Different Comments]  [R1] in Board.SchDoc <=> 1k [R1] in Board.PcbDoc\n"
                  "[Extra Components] [R2] in Board.SchDoc\n"
                  "[Extra Components] [R3] in Board.PcbDoc\n"
                  "[Extra Component Classes] [Board] in Board.SchDoc\n"
                  "[Extra Room Definitions] [Room Board (Scope=InComponentClass('Board')) TopLayer] in "
                  "Board.SchDoc")
            << "the sheet's component class and room are not on the board yet";
        const QString firstDifference = tree->model()->index(0, 9).data().toString();
        EXPECT_TRUE(firstDifference.startsWith(QLatin1String("ShowDifference=")))
            << firstDifference.toStdString();
        messages->resize(820, 240);
        gui_fakes::SaveShot(messages, QStringLiteral("compare-messages"));
        const QStringList pcbCalls = EditorCalls(log, QStringLiteral("PCB: Board.PcbDoc "), logLine);
        // Pass order inside the board's begin and end: components removed, changed, added, then
        // the class and its room.
        EXPECT_EQ(pcbCalls.join(u'\n').toStdString(),
                  "DM_Begin\n"
                  "DM_RemoveObject Validate R3\nDM_RemoveObject Perform R3\n"
                  "DM_ChangeObject Validate kind 9 R1|R1\n"
                  "DM_ChangeObject Perform kind 9 R1|R1\n"
                  "DM_AddObject Validate R2\nDM_AddObject Perform R2\n"
                  "DM_AddObject Validate Board\nDM_AddObject Perform Board\n"
                  "DM_AddObject Validate " HOST_COMPARE_ROOM "\nDM_AddObject Perform " HOST_COMPARE_ROOM "\n"
                  "DM_End")
            << testing_support::ReadFile(log).toStdString();

        // From the sheet, the project is updated from its first board: the sheet takes the
        // board's side.
        focus("Board.SchDoc");
        user.Shown.clear();
        RunCompare(client, "Action=UpdateMe|Index=1");
        EXPECT_EQ(user.Shown.join(u'\n').toStdString(), DesignatorQuestion() + "\nECO dialog");
        const QStringList schCalls = EditorCalls(log, QStringLiteral("SCH: Board.SchDoc "), logLine);
        EXPECT_EQ(schCalls.join(u'\n').toStdString(),
                  "DM_Begin\n"
                  "DM_RemoveObject Validate R2\nDM_RemoveObject Perform R2\n"
                  "DM_ChangeObject Validate kind 9 R1|R1\n"
                  "DM_ChangeObject Perform kind 9 R1|R1\n"
                  "DM_AddObject Validate R3\nDM_AddObject Perform R3\n"
                  "DM_RemoveObject Validate Board\nDM_RemoveObject Perform Board\n"
                  "DM_RemoveObject Validate " HOST_COMPARE_ROOM "\nDM_RemoveObject Perform " HOST_COMPARE_ROOM
                  "\n"
                  "DM_End")
            << testing_support::ReadFile(log).toStdString();

        // A message of the first comparison names a difference freed since; one of this
        // comparison is cross-probed.
        user.Shown.clear();
        host_driver::SendProcess(client, "Atlasdesk:View", firstDifference.toUtf8().constData());
        EXPECT_EQ(user.Shown.join(u'\n').toStdString(), "Error: Cannot locate difference object in Project");
        user.Shown.clear();
        host_driver::SendProcess(client, "Atlasdesk:View",
                                 tree->model()->index(0, 9).data().toString().toUtf8().constData());
        EXPECT_EQ(user.Shown.join(u'\n').toStdString(), "");
    }
}

TEST(HostCompareChild, DISABLED_TheDifferencesFormMakesTheChangeOrderOfWhatTheEditorCanDo) {
    // The board's editor takes no additions: of the five differences, two (R3 removed, R1's
    // comment) can be carried to the board.
    TCompareSession session("DM_AddObject Check=false");
    if (::testing::Test::HasFailure()) return;
    TUser user;
    user.AnswerNoTo = QStringLiteral("Continue and create ECO?");
    session.Focus("Board.PcbDoc");
    RunCompare(*session.Client, "Action=UpdateOther");
    user.Shown.removeIf([](const QString& Text) { return Text.contains(QLatin1String("devices view")); });
    ASSERT_EQ(user.Shown.size(), 4) << user.Shown.join(u'\n').toStdString();
    EXPECT_EQ(user.Shown[0].toStdString(), DesignatorQuestion());
    EXPECT_TRUE(user.Shown[1].contains(QLatin1String("2 of the 5 differences detected can be resolved")))
        << user.Shown[1].toStdString();
    EXPECT_EQ(user.Shown[2], QStringLiteral("Differences form"));
    EXPECT_EQ(user.Shown[3], QStringLiteral("ECO dialog"));
    // Group by group: the sheet's object, the board's, the decision, its action, the object
    // and document it changes; what the board cannot take stays without action.
    EXPECT_EQ(user.DifferenceRows.join(u'\n').toStdString(),
              "Extra Components(2)\n"
              "   | [R2] |  | 0 | No Action |  |  | \n"
              "   |  | [R3] | 2 | Remove | [R3] | From | Board.PcbDoc\n"
              "Extra Component Classes(1)\n"
              "   | [Board] |  | 0 | No Action |  |  | \n"
              "Extra Room Definitions(1)\n"
              "   | [" HOST_COMPARE_ROOM "] |  | 0 | No Action |  |  | \n"
              "Different Comments(1)\n"
              "   | [R1] | 1k [R1] | 2 | Update | 1k [R1] | In | Board.PcbDoc");
    qsizetype logLine = 0;
    EXPECT_EQ(
        EditorCalls(session.Log, QStringLiteral("PCB: Board.PcbDoc "), logLine).join(u'\n').toStdString(),
        "DM_Begin\n"
        "DM_RemoveObject Validate R3\nDM_RemoveObject Perform R3\n"
        "DM_ChangeObject Validate kind 9 R1|R1\n"
        "DM_ChangeObject Perform kind 9 R1|R1\n"
        "DM_End")
        << testing_support::ReadFile(session.Log).toStdString();
}

// "Report Differences..." of the Differences form shows the differences in the report window,
// one row each with its documents.
TEST(HostCompareChild, DISABLED_TheDifferencesFormReportsItsDifferencesInTheReportWindow) {
    TCompareSession session("DM_AddObject Check=false");
    if (::testing::Test::HasFailure()) return;
    TUser user;
    user.AnswerNoTo = QStringLiteral("Continue and create ECO?");
    bool asked = false;
    QString title;
    QStringList rows;
    QElapsedTimer since;
    user.OnWindow = [&] {
        QWidget* differences = VisibleWindow("DifferenceManagementForm");
        if (!differences || !title.isEmpty()) return false;
        if (!asked) {
            asked = true;
            since.start();
            QTimer::singleShot(0, differences->findChild<QPushButton*>(QStringLiteral("Button_CreateReport")),
                               &QPushButton::click);
            return true;
        }
        QWidget* report = VisibleWindow("ReportWindow");
        if (!report) {
            // A report that never shows fails the case, and the comparison goes on to its end.
            if (since.hasExpired(30000)) title = QStringLiteral("no report window");
            return true;
        }
        title = report->windowTitle();
        rows = host_report_window::ReportRows(*report);
        report->resize(900, 300);
        SaveScreenshot(*report, QStringLiteral("compare-differences-report"));
        report->close();
        return true;
    };
    session.Focus("Board.PcbDoc");
    RunCompare(*session.Client, "Action=UpdateOther");
    EXPECT_TRUE(asked) << user.Shown.join(u'\n').toStdString();
    EXPECT_EQ(title, QStringLiteral("Report - Differences Report"));
    const QString shown = rows.join(u'\n');
    for (const char* expected :
         {"Extra Components", "[R2]", "[R3]", "Different Comments", "Board.SchDoc", "Board.PcbDoc"})
        EXPECT_TRUE(shown.contains(QLatin1String(expected))) << expected << " in\n" << shown.toStdString();
}

TEST(HostCompareRun, TheDifferencesFormReportsItsDifferencesInTheReportWindowInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostCompareChild.DISABLED_TheDifferencesFormReportsItsDifferencesInTheReportWindow"),
        QString());
}

// The rows of one of the Component Links Editor's grids, cells joined by " ".
QStringList GridRows(QWidget& Editor, const char* Name) {
    QStringList rows;
    if (auto* grid = Editor.findChild<QTreeView*>(QLatin1String(Name)))
        for (int r = 0; r < grid->model()->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < grid->model()->columnCount(); ++c)
                cells << grid->model()->index(r, c).data().toString();
            rows << cells.join(u' ').trimmed();
        }
    return rows;
}

void SelectFirstRow(QWidget& Editor, const char* Name) {
    if (auto* grid = Editor.findChild<QTreeView*>(QLatin1String(Name)))
        grid->setCurrentIndex(grid->model()->index(0, 0));
}

TEST(HostCompareChild, DISABLED_TheComponentLinksEditorWritesTheLinksIntoTheBoard) {
    TCompareSession session;
    if (::testing::Test::HasFailure()) return;
    TUser user;
    // Each time the editor shows, its lists are kept; the first time the sheet's R2 is paired
    // with the board's R3 by hand.
    std::vector<QStringList> shown;
    user.OnWindow = [&] {
        QWidget* editor = VisibleWindow("ComfirmCompMatchesForm");
        if (!editor || editor->property("hostCompareSeen").toBool()) return false;
        editor->setProperty("hostCompareSeen", true);
        if (shown.empty()) {
            SelectFirstRow(*editor, "Grid_UnMatchedReferenceComponents");
            SelectFirstRow(*editor, "Grid_UnMatchedTargetComponents");
            editor->findChild<QPushButton*>(QStringLiteral("Button_CreateSoftMatch"))->click();
            SaveScreenshot(*editor, QStringLiteral("compare-component-links"));
        }
        shown.push_back(GridRows(*editor, "Grid_UnMatchedReferenceComponents") +
                        QStringList{QStringLiteral("|")} +
                        GridRows(*editor, "Grid_UnMatchedTargetComponents") +
                        QStringList{QStringLiteral("|")} + GridRows(*editor, "Grid_MatchedComponents"));
        QTimer::singleShot(0, editor->findChild<QPushButton*>(QStringLiteral("Button_OK")),
                           &QPushButton::click);
        return true;
    };
    session.Focus("Board.PcbDoc");
    const auto link = [&] {
        host_driver::SendProcess(*session.Client, "Atlasdesk:DocumentOptions",
                                 "ObjectKind=Project|Action=ComponentLinking");
    };
    link();
    user.Shown.removeIf([](const QString& Text) { return Text.contains(QLatin1String("devices view")); });
    ASSERT_EQ(shown.size(), 1u);
    // Unmatched on the sheet, "|", unmatched on the board, "|", the pairs (the sheet's R1 has
    // no comment or footprint) once R2 and R3 are paired.
    const char* const paired = "|\n|\nR1 ( - ) R1 (0805 - 1k)\nR2 ( - ) R3 (0603 - 1k)";
    EXPECT_EQ(shown[0].join(u'\n').toStdString(), paired);
    // R1's link is renewed with the sheet's path; R3 takes R2's.
    EXPECT_EQ(user.Shown.join(u'\n').toStdString(),
              "Information: Component Links Modified in [Board.PcbDoc]\r\r2 Links Modified\r");
    EXPECT_EQ(session.Boards->Journal()
                  .filter(QRegularExpression(QStringLiteral("^\\w+ R3 ")))
                  .join(u'\n')
                  .toStdString(),
              "SourceLink R3 0 R2\nSourceLink R3 1 \\R2\nSourceLink R3 2 Board\nSourceLink R3 5 \n"
              "SourceLink R3 6 \nSourceLink R3 4 \nChannelOffset R3 1")
        << session.Boards->Journal().join(u'\n').toStdString();
    // The links as written: nothing is left to pair or to write.
    user.Shown.clear();
    // The dialog's closing took the host's current view back from the stand-in view.
    session.Focus("Board.PcbDoc");
    link();
    EXPECT_EQ(user.Shown.join(u'\n').toStdString(),
              "Information: Component Links are up to date in [Board.PcbDoc]");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].join(u'\n').toStdString(), paired);
}

// The change order of a comparison reported from its dialog before it runs: the report
// generator's window lists the modifications under the projects they belong to.
TEST(HostCompareChild, DISABLED_TheChangeOrderOfAComparisonIsReportedInTheReportWindow) {
    TCompareSession session;
    if (::testing::Test::HasFailure()) return;
    TUser user;
    bool asked = false;
    int waited = 0;
    QString title;
    QStringList rows;
    bool modal = false;
    user.OnWindow = [&] {
        QWidget* eco = VisibleWindow("ChangeManagementForm");
        if (!eco || !title.isEmpty()) return false;
        if (!asked) {
            asked = true;
            QTimer::singleShot(0, eco->findChild<QPushButton*>(QStringLiteral("Button_Report")),
                               &QPushButton::click);
            return true;
        }
        QWidget* report = VisibleWindow("ReportWindow");
        if (!report) {
            // Given up after ten seconds, so that the change order goes on and the run ends.
            if (++waited > 200) title = QStringLiteral("no report window");
            return true;
        }
        title = report->windowTitle();
        rows = host_report_window::ReportRows(*report);
        // Opened from the modal dialog, the window takes input itself.
        modal = report->isModal();
        report->resize(900, 300);
        SaveScreenshot(*report, QStringLiteral("compare-eco-report"));
        report->close();
        return true;
    };
    session.Focus("Board.PcbDoc");
    RunCompare(*session.Client, "Action=UpdateOther");
    EXPECT_EQ(title, QStringLiteral("Report - Engineering Change Order Report"));
    EXPECT_TRUE(modal) << "a window the change order's dialog would block otherwise";
    const QString shown = rows.join(u'\n');
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("Project: Board.PrjPcb"))) << shown.toStdString();
    for (const char* expected : {"Remove|R3", "Add|R2", "Board.PcbDoc"})
        EXPECT_TRUE(shown.contains(QLatin1String(expected))) << expected << " in\n" << shown.toStdString();
}

// The sheet's R1 and R2 joined pin 2 to pin 1; on the board the same two parts joined pad 1 to
// pad 2 by a net of another name: the two nets share neither a member nor a name.
QString SheetWithAWire() {
    QString sheet = BoardSheet();
    sheet.insert(sheet.lastIndexOf(u']'),
                 QStringLiteral(R"j(, {"kind": "wire", "id": "W1", "vertices": [[10, 0], [90, 0]]})j"));
    return sheet;
}

QByteArray BoardWithACrossedNet() {
    return R"j({"nets": ["X"], "components": [
        {"designator": "R1", "comment": "1k", "pattern": "0805", "uniqueId": "\\R1", "sourceDesignator": "R1",
         "pads": [{"name": "1", "net": "X"}, {"name": "2"}]},
        {"designator": "R2", "comment": "1k", "pattern": "0805", "uniqueId": "\\R2", "sourceDesignator": "R2",
         "pads": [{"name": "1"}, {"name": "2", "net": "X"}]}]})j";
}

// The texts of a list's top rows, each with its member rows after a colon.
QStringList ListRows(QTreeView& List) {
    QStringList rows;
    const QAbstractItemModel& model = *List.model();
    for (int r = 0; r < model.rowCount(); ++r) {
        const QModelIndex row = model.index(r, 0);
        QStringList members;
        for (int m = 0; m < model.rowCount(row); ++m)
            members << model.index(m, 0, row).data().toString();
        rows << row.data().toString() + (members.isEmpty() ? QString() : u':' + members.join(u','));
    }
    return rows;
}

// Nets that nothing matches on either side: the comparison asks whether to match them by
// hand; answered Yes, Match Nets pairs the sheet's net of R1 and R2 with the board's X, and
// that pair's pins are the differences the change order then carries.
TEST(HostCompareChild, DISABLED_NetsNothingMatchesArePairedByHandInMatchNets) {
    TCompareSession session({}, SheetWithAWire(), BoardWithACrossedNet());
    if (::testing::Test::HasFailure()) return;
    TUser user;
    QStringList steps, referenceRows, targetRows, matchedRows;
    QString question;
    user.OnWindow = [&]() -> bool {
        if (QWidget* ask = VisibleWindow("ConfirmManualMatchForm");
            ask && !ask->property("hostSeen").toBool()) {
            ask->setProperty("hostSeen", true);
            steps << ask->windowTitle();
            if (auto* label = ask->findChild<QLabel*>(QStringLiteral("labelMessage")))
                question = label->text();
            QTimer::singleShot(0, ask->findChild<QPushButton*>(QStringLiteral("btnYes")),
                               &QPushButton::click);
            return true;
        }
        QWidget* match = VisibleWindow("UnmatchedObjectsForm");
        if (!match || match->property("hostSeen").toBool()) return false;
        match->setProperty("hostSeen", true);
        steps << match->windowTitle();
        auto* reference = match->findChild<QTreeView*>(QStringLiteral("listUnmatchedRef"));
        auto* target = match->findChild<QTreeView*>(QStringLiteral("listUnmatchedTarget"));
        auto* matched = match->findChild<QTreeView*>(QStringLiteral("listMatched"));
        if (!reference || !target || !matched) return true;
        referenceRows = ListRows(*reference);
        targetRows = ListRows(*target);
        // The sheet's net of two pins, and the board's X.
        for (int r = 0; r < reference->model()->rowCount(); ++r)
            if (reference->model()->rowCount(reference->model()->index(r, 0)) == 2)
                reference->setCurrentIndex(reference->model()->index(r, 0));
        for (int r = 0; r < target->model()->rowCount(); ++r)
            if (target->model()->index(r, 0).data().toString() == QLatin1String("X"))
                target->setCurrentIndex(target->model()->index(r, 0));
        match->findChild<QPushButton*>(QStringLiteral("Button_CreateSoftMatch"))->click();
        for (int r = 0; r < matched->model()->rowCount(); ++r)
            matchedRows << matched->model()->index(r, 0).data().toString() + u'=' +
                               matched->model()->index(r, 1).data().toString();
        SaveScreenshot(*match, QStringLiteral("compare-match-nets"));
        QTimer::singleShot(0, match->findChild<QPushButton*>(QStringLiteral("btnContinue")),
                           &QPushButton::click);
        return true;
    };
    session.Focus("Board.PcbDoc");
    RunCompare(*session.Client, "Action=UpdateOther");
    EXPECT_EQ(steps.join(u'|').toStdString(), "Match Manually|Match Nets");
    EXPECT_EQ(question.toStdString(), "Some nets were not able to be matched.  Try to match these manually?");
    EXPECT_EQ(referenceRows.join(u' ').toStdString(), "NetR1_2:Pin R1-2,Pin R2-1");
    EXPECT_EQ(targetRows.join(u' ').toStdString(), "X:Pin R1-1,Pin R2-2");
    EXPECT_EQ(matchedRows.join(u' ').toStdString(), "NetR1_2=X");
    // Paired, X is no extra net: the change order moves the pins into it and renames it.
    qsizetype logLine = 0;
    const QStringList calls = EditorCalls(session.Log, QStringLiteral("PCB: Board.PcbDoc "), logLine);
    for (const char* call :
         {"DM_RemoveMemberFromObject Perform R1-1|X", "DM_RemoveMemberFromObject Perform R2-2|X",
          "DM_AddMemberToObject Perform R1-2|NetR1_2|X", "DM_AddMemberToObject Perform R2-1|NetR1_2|X",
          "DM_ChangeObject Perform kind 14 X|NetR1_2"})
        EXPECT_TRUE(calls.contains(QLatin1String(call))) << call << "\n" << calls.join(u'\n').toStdString();
    EXPECT_TRUE(calls.filter(QStringLiteral("DM_RemoveObject")).isEmpty()) << calls.join(u'\n').toStdString();
}

TEST(HostCompareRun, NetsNothingMatchesArePairedByHandInMatchNetsInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostCompareChild.DISABLED_NetsNothingMatchesArePairedByHandInMatchNets"), QString());
}

TEST(HostCompareRun, TheChangeOrderOfAComparisonIsReportedInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostCompareChild.DISABLED_TheChangeOrderOfAComparisonIsReportedInTheReportWindow"),
        QString());
}

TEST(HostCompareRun, TheCompareProcessRunsOnTheDemoBoardInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostCompareChild.DISABLED_"
                       "TheCompareProcessPostsTheDifferencesAndItsChangeOrdersRunInTheEditors"),
        QString());
}

TEST(HostCompareRun, TheDifferencesFormMakesTheChangeOrderInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostCompareChild.DISABLED_TheDifferencesFormMakesTheChangeOrderOfWhatTheEditorCanDo"),
        QString());
}

TEST(HostCompareRun, TheComponentLinksEditorWritesTheLinksIntoTheBoardInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostCompareChild.DISABLED_TheComponentLinksEditorWritesTheLinksIntoTheBoard"),
        QString());
}

} // namespace host_compare_test
#undef HOST_COMPARE_ROOM
