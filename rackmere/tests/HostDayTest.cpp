// A day with a real design, in the running program on a copy of the demo folder's KiCad
// workspace: the board's sheet is opened and its project right-clicked in the Projects panel
// (the menu shows, the program goes on); the sheets compared with the board and the designators
// reset and annotated again through the change-order dialog, whose Validate and Execute show
// each change's state; the bill of materials, Export To PDF and print preview without a print
// queue; a VBScript stopped at its breakpoint; the workspace with a project just added and an
// edited note is left by Exit, which asks and saves; a session that ends without asking keeps
// recovery copies, which the next start offers and Recover writes back. Skips when the demo's
// sheets are not in the workspace (scripts/setup copies them from kicad-demos). The program
// runs in child processes: the host's modules are loaded by each run alone, and the session's
// end is a real SIGTERM to the real program.
#include <gtest/gtest.h>

#include <sys/file.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>
#include <vector>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

#include <Qsci/qsciscintilla.h>

#include "rackmere/forms/Main_Form.h"
#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/RT_QuillrunBinder.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "testing/Screenshot.h"
#include "testing/ScriptDebugDriver.h"
#include "testing/TestSupport.h"
#include "testing/WindowAnswers.h"

namespace host_day_test {

constexpr int cStartTimeout = 120000;

QString DemoSheet(const QString& Copy) {
    return Copy + QStringLiteral("/PicProgrammer/pic_programmer.kicad_sch");
}

// Every box that shows is recorded as "<title>: <text>" and answered: the question of a close
// with Answer, any other box with its default.
class TBoxes {
public:
    explicit TBoxes(QMessageBox::StandardButton Answer = QMessageBox::No)
        : FAnswer(Answer) {
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
                    Asked << box->windowTitle() + QStringLiteral(": ") + box->text();
                    const bool question = box->text().startsWith(QLatin1String("Save changes to"));
                    const bool yes = box->windowTitle() == QLatin1String("Confirm Designator Changes") ||
                                     std::any_of(YesTo.begin(), YesTo.end(), [box](const QString& Text) {
                                         return box->text().contains(Text);
                                     });
                    const QMessageBox::StandardButton answer = question ? FAnswer
                                                               : yes    ? QMessageBox::Yes
                                                                        : QMessageBox::Ok;
                    if (QAbstractButton* button = box->button(answer))
                        button->click();
                    else
                        box->done(answer);
                }
        });
        FTimer.start(50);
    }
    QStringList Asked;
    // Boxes whose text holds one of these are answered Yes.
    QStringList YesTo;

private:
    QMessageBox::StandardButton FAnswer;
    QTimer FTimer;
};

// The placed symbols of a KiCad sheet as its file holds them: "<reference>:<unit>" each; power
// symbols left out (they keep their "#" references).
QStringList References(const QString& Sheet) {
    QStringList references;
    const QString text = QString::fromUtf8(testing_support::ReadFile(Sheet));
    static const QRegularExpression placed(
        QStringLiteral("\\(unit (\\d+)\\)(?:\\s|\\((?!property)(?:[^()]|\\([^()]*\\))*\\))*\\(property "
                       "\"Reference\" \"([^\"]*)\""));
    for (auto it = placed.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (!match.captured(2).startsWith(u'#')) references << match.captured(2) + u':' + match.captured(1);
    }
    return references;
}

// The real program on its own settings, with its log read as it runs.
class TProgram {
public:
    TProgram(const QString& ConfigHome, const QStringList& Arguments) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), ConfigHome);
        env.remove(QStringLiteral("RACKMERE_SETTINGS_ROOT"));
        FProcess.setProcessEnvironment(env);
        FProcess.setProcessChannelMode(QProcess::MergedChannels);
        FProcess.start(testing_support::HostExecutable(), Arguments);
    }
    ~TProgram() {
        if (FProcess.state() != QProcess::NotRunning) {
            FProcess.kill();
            FProcess.waitForFinished();
        }
    }
    TProgram(const TProgram&) = delete;
    TProgram& operator=(const TProgram&) = delete;
    bool WaitFor(const char* Line) {
        for (int waited = 0; waited < cStartTimeout && !FLog.contains(Line); waited += 100) {
            if (FProcess.state() != QProcess::Running && !FProcess.waitForStarted(100)) break;
            FProcess.waitForReadyRead(100);
            FLog += FProcess.readAll();
        }
        return FLog.contains(Line);
    }
    // The session's end, as the desktop ends it; true when the program ended cleanly.
    bool Terminate() {
        ::kill(static_cast<pid_t>(FProcess.processId()), SIGTERM);
        if (!FProcess.waitForFinished(cStartTimeout)) return false;
        FLog += FProcess.readAll();
        return FProcess.exitStatus() == QProcess::NormalExit && FProcess.exitCode() == 0;
    }
    QString Log() const { return QString::fromLocal8Bit(FLog); }

private:
    QProcess FProcess;
    QByteArray FLog;
};

// The one recovery copy of Path beside it (".~<instance>~<name>"); empty when there is none.
QString RecoveryCopy(const QString& Path) {
    const QFileInfo file(Path);
    const QFileInfoList copies =
        QDir(file.absolutePath())
            .entryInfoList({QStringLiteral(".~*~") + file.fileName()}, QDir::Files | QDir::Hidden);
    return copies.size() == 1 ? copies.first().absoluteFilePath() : QString();
}

QWidget* TopLevel(const char* Name) {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String(Name) && window->isVisible()) return window;
    return nullptr;
}

// Right-clicks the node and chooses the entry at the path ("Reports/Bill of Materials...") of
// the menu that shows; false when no such entry was there to choose.
bool ChooseFromNodeMenu(QTreeView* Tree, const QModelIndex& Node, const QString& Path,
                        const QString& Shot = QString()) {
    bool chosen = false;
    host_panels::ChooseFromMenu(Tree, Node, Path, Shot, &chosen);
    return chosen;
}

// A copy of the demo folder; empty when its KiCad sheets are not there.
QString DemoCopy() {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    return !copy.isEmpty() && QFileInfo::exists(DemoSheet(copy)) ? copy : QString();
}

// The text editor's window of the file gets the text typed at its start, as a user types.
bool TypeInto(const QString& FileName, const QString& Text) {
    QsciScintilla* editor = nullptr;
    (void)QTest::qWaitFor([&] { return (editor = host_panels::ShownEditorOf(FileName)) != nullptr; }, 10000);
    if (!editor) return false;
    editor->setCursorPosition(0, 0);
    editor->insert(Text);
    return editor->isModified();
}

// A project added to the workspace and a note typed into the demo's Notes.txt: a modified
// workspace and a modified document.
bool AddProjectAndTypeNote(host_driver::TWorkspaceHost& Host, const QString& Copy, const QString& Text) {
    Host.Send("Atlasdesk:OpenObject",
              QStringLiteral("FileName=") + Copy + QStringLiteral("/Board/Board.PrjPcb"));
    Host.Send("Atlasdesk:OpenObject", QStringLiteral("FileName=") + Copy + QStringLiteral("/Notes.txt"));
    return TypeInto(QStringLiteral("Notes.txt"), Text);
}

QString ReadText(const QString& Path) {
    return QString::fromUtf8(testing_support::ReadFile(Path));
}

// The change-order dialog worked as a user works it, each time it shows: "Validate Changes",
// then "Execute Changes", then "Close"; the rows are read after each step. A row reads
// "<action> <object>|<check>|<done>|<message>", the status cells by what their images mean.
class TChangeOrderUser {
public:
    struct TRun {
        bool ExecuteEnabled = false;
        bool ExecuteEnabledAfter = true;
        QStringList Validated;
        QStringList Executed;
    };
    explicit TChangeOrderUser(QString Shot)
        : FShot(std::move(Shot)) {
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Step(); });
        FTimer.start(50);
    }
    std::vector<TRun> Runs;

    static QStringList Rows(QWidget& Dialog) {
        QStringList rows;
        auto* grid = Dialog.findChild<QTreeView*>(QStringLiteral("Grid"));
        if (!grid) return rows;
        const QAbstractItemModel* model = grid->model();
        for (int g = 0; g < model->rowCount(); ++g) {
            const QModelIndex group = model->index(g, 0);
            for (int r = 0; r < model->rowCount(group); ++r) {
                const auto cell = [&](int Column, int Role = Qt::DisplayRole) {
                    return model->index(r, Column, group).data(Role).toString().trimmed();
                };
                rows << cell(2) + u' ' + cell(3) + u'|' + cell(6, Qt::AccessibleTextRole) + u'|' +
                            cell(7, Qt::AccessibleTextRole) + u'|' + cell(8);
            }
        }
        return rows;
    }

private:
    void Step() {
        if (FBusy) return;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(window) && window->isVisible()) return;
        QWidget* dialog = TopLevel("ChangeManagementForm");
        if (!dialog) return;
        const int stage = dialog->property("orderStage").toInt();
        dialog->setProperty("orderStage", stage + 1);
        auto* execute = dialog->findChild<QPushButton*>(QStringLiteral("Button_Execute"));
        if (stage == 0) {
            Runs.emplace_back();
            Runs.back().ExecuteEnabled = execute && execute->isEnabled();
            Click(*dialog, "Button_Validate");
        } else if (stage == 1) {
            Runs.back().Validated = Rows(*dialog);
            Click(*dialog, "Button_Execute");
        } else if (stage == 2) {
            Runs.back().Executed = Rows(*dialog);
            Runs.back().ExecuteEnabledAfter = execute && execute->isEnabled();
            dialog->resize(1100, 520);
            QApplication::processEvents();
            SaveScreenshot(*dialog, FShot + QString::number(Runs.size()));
            Click(*dialog, "Button_Close");
        }
    }
    // The button's command runs from the loop; the next step waits until it has returned.
    void Click(QWidget& Dialog, const char* Name) {
        auto* button = Dialog.findChild<QPushButton*>(QLatin1String(Name));
        if (!button) return;
        FBusy = true;
        QTimer::singleShot(0, button, [this, button] {
            emit button->clicked();
            FBusy = false;
        });
    }
    QString FShot;
    bool FBusy = false;
    QTimer FTimer;
};

// The rows whose check or done cell is not "Passed".
QStringList NotPassed(const QStringList& Rows, int Cell) {
    QStringList rows;
    for (const QString& row : Rows)
        if (row.section(u'|', Cell, Cell) != QLatin1String("Passed")) rows << row;
    return rows;
}

// Reports > Bill of Materials... of the project's menu: the Report Manager on the project's
// parts, its CSV export read back by python3's csv, one row per group of designators.
void CheckBillOfMaterials(QTreeView* Tree, const QModelIndex& Project, const QString& Copy, TBoxes& Boxes) {
    QString caption;
    host_driver::TModalWindowUser report("ReportComponentsSetup_Form", [&](QWidget& Dialog) {
        caption = Dialog.windowTitle();
        Dialog.resize(1180, 660);
        SaveScreenshot(Dialog, QStringLiteral("day-report-manager"));
        auto* format = Dialog.findChild<QComboBox*>(QStringLiteral("ComboBox_FileFormat"));
        if (format) format->setCurrentIndex(format->findData(0));
        return QStringLiteral("Button_OK");
    });
    ASSERT_TRUE(ChooseFromNodeMenu(Tree, Project, QStringLiteral("Reports/Bill of Materials...")));
    EXPECT_EQ(report.Shown, 1) << Boxes.Asked.join(u'\n').toStdString();
    EXPECT_TRUE(caption.startsWith(QStringLiteral("Bill of Materials For Project [PicProgrammer.PrjPcb]")))
        << caption.toStdString();
    QString generated;
    for (QDirIterator it(Copy, {QStringLiteral("*.csv")}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();)
        generated = it.next();
    ASSERT_FALSE(generated.isEmpty()) << "no CSV written; " << Boxes.Asked.join(u'\n').toStdString();
    QProcess python;
    python.start(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import csv,sys\n"
                        "rows=list(csv.DictReader(open(sys.argv[1],newline='')))\n"
                        "names=[d.strip() for r in rows for d in r['Designator'].split(',') if d.strip()]\n"
                        "print(len(rows), len(names), len(set(names)),"
                        " all(int(r['Quantity'])==len([d for d in r['Designator'].split(',') if d.strip()]) "
                        "for r in rows))\n"),
         generated});
    ASSERT_TRUE(python.waitForFinished(30000));
    const QStringList read = QString::fromUtf8(python.readAllStandardOutput()).trimmed().split(u' ');
    ASSERT_EQ(read.size(), 4) << python.readAllStandardError().toStdString();
    EXPECT_GT(read[0].toInt(), 5) << "rows";
    EXPECT_EQ(read[1], read[2]) << "each designator in one row only";
    EXPECT_GT(read[1].toInt(), 40) << "every part of the board";
    EXPECT_EQ(read[3], QStringLiteral("True")) << "each row's quantity counts its designators";
}

// Compare > Update PCB Document of the project's menu, with R1 renamed R101 on the sheet: the
// change order validated and executed in its dialog, the saved board has R101.
void CompareUpdatesTheBoard(host_driver::TWorkspaceHost& Host, QTreeView* Tree, const QModelIndex& Project,
                            const QString& Copy, TBoxes& Boxes) {
    const QString board = Copy + QStringLiteral("/PicProgrammer/pic_programmer.kicad_pcb");
    {
        TChangeOrderUser orders(QStringLiteral("day-eco-compare-"));
        ASSERT_TRUE(ChooseFromNodeMenu(Tree, Project, QStringLiteral("Compare/Update PCB Document")));
        ASSERT_EQ(orders.Runs.size(), 1u) << Boxes.Asked.join(u'\n').toStdString();
        const TChangeOrderUser::TRun& run = orders.Runs.front();
        EXPECT_TRUE(run.ExecuteEnabled);
        EXPECT_TRUE(run.Validated.filter(QStringLiteral("Modify R1 -> R101|Passed||")).size() == 1)
            << run.Validated.join(u'\n').toStdString();
        EXPECT_EQ(NotPassed(run.Validated, 1).join(u'\n').toStdString(), "");
        EXPECT_EQ(NotPassed(run.Executed, 2).join(u'\n').toStdString(), "");
        EXPECT_FALSE(run.ExecuteEnabledAfter);
    }
    Host.Send("Atlasdesk:SaveObject", QStringLiteral("ObjectKind=ProjectDocuments"));
    EXPECT_TRUE(testing_support::ReadFile(board).contains("(fp_text reference \"R101\""))
        << Boxes.Asked.join(u'\n').toStdString();
}

// Annotate Schematics... of the project's menu: Reset All, Accept Changes, then Update Changes
// List, Accept Changes; each order validated and executed in its dialog, every change passing
// its check and done; the saved sheets read back with new designators, each once.
void AnnotateAnewInTheDialog(host_driver::TWorkspaceHost& Host, QTreeView* Tree, const QModelIndex& Project,
                             const QString& Copy, TBoxes& Boxes) {
    const QString sheet = DemoSheet(Copy);
    const QString sockets = Copy + QStringLiteral("/PicProgrammer/pic_sockets.kicad_sch");
    const int parts = References(sheet).size() + References(sockets).size();
    Boxes.Asked.clear();
    TChangeOrderUser orders(QStringLiteral("day-eco-annotate-"));
    QTimer annotating;
    int step = 0;
    bool stepRunning = false;
    QObject::connect(&annotating, &QTimer::timeout, [&] {
        QWidget* form = TopLevel("AnnotationPropertiesForm");
        if (!form || stepRunning || TopLevel("ChangeManagementForm")) return;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(window) && window->isVisible()) return;
        const auto run = [&](std::function<void()> Command) {
            stepRunning = true;
            ++step;
            QTimer::singleShot(0, form, [&stepRunning, Command] {
                Command();
                stepRunning = false;
            });
        };
        const auto press = [&](const char* Name) {
            if (auto* button = form->findChild<QAbstractButton*>(QLatin1String(Name)))
                run([button] { emit button->clicked(); });
        };
        switch (step) {
        case 0:
            if (auto* reset = form->findChild<QToolButton*>(QStringLiteral("Button_Reset")))
                for (QAction* action : reset->menu()->actions())
                    if (action->text() == QLatin1String("Reset All")) run([action] { action->trigger(); });
            break;
        case 1:
            press("Button_AcceptChanges");
            break;
        case 2:
            press("Button_UpdateChangesList");
            break;
        case 3:
            press("Button_AcceptChanges");
            break;
        case 4:
            SaveScreenshot(*form, QStringLiteral("day-annotate"));
            press("Button_Close");
            break;
        }
    });
    annotating.start(50);
    ASSERT_TRUE(ChooseFromNodeMenu(Tree, Project, QStringLiteral("Annotate/Annotate Schematics...")));
    annotating.stop();
    EXPECT_EQ(step, 5) << Boxes.Asked.join(u'\n').toStdString();
    ASSERT_EQ(orders.Runs.size(), 2u) << Boxes.Asked.join(u'\n').toStdString();
    for (const TChangeOrderUser::TRun& run : orders.Runs) {
        EXPECT_TRUE(run.ExecuteEnabled);
        EXPECT_EQ(run.Validated.size(), run.Executed.size());
        EXPECT_GE(run.Validated.size(), parts) << run.Validated.join(u'\n').toStdString();
        EXPECT_EQ(NotPassed(run.Validated, 1).join(u'\n').toStdString(), "");
        EXPECT_EQ(NotPassed(run.Executed, 2).join(u'\n').toStdString(), "");
        EXPECT_FALSE(run.ExecuteEnabledAfter);
    }
    Host.Send("Atlasdesk:SaveObject", QStringLiteral("ObjectKind=ProjectDocuments"));
    QStringList all = References(sheet) + References(sockets);
    EXPECT_EQ(all.size(), parts);
    EXPECT_EQ(all.filter(QRegularExpression(QStringLiteral("\\?:"))).join(u' ').toStdString(), "");
    EXPECT_FALSE(all.contains(QStringLiteral("R101:1"))) << "R101 annotated anew";
    all.sort();
    EXPECT_EQ(all.removeDuplicates(), 0) << "each designator once";
}

// The Export To PDF wizard, answered: the PDF not opened after the export, the settings saved
// to an output job.
std::unique_ptr<host_driver::TModalWindowUser> AnswerPdfWizard() {
    return std::make_unique<host_driver::TModalWindowUser>("TWizardPDFForm", [](QWidget& Form) {
        if (auto* open = Form.findChild<QCheckBox*>(QStringLiteral("Check_AutoOpenFile")))
            open->setChecked(false);
        if (auto* save = Form.findChild<QCheckBox*>(QStringLiteral("Check_SaveSettings")))
            save->setChecked(true);
        SaveScreenshot(Form, QStringLiteral("day-pdf-wizard"));
        return QStringLiteral("Finish");
    });
}

// The exported PDF as pdftotext reads it holds the sheets' designators; nothing spoke of a
// printer.
void CheckPdf(const QString& Pdf, TBoxes& Boxes) {
    EXPECT_EQ(Boxes.Asked.filter(QStringLiteral("rinter")).join(u'\n').toStdString(), "");
    ASSERT_TRUE(QFileInfo(Pdf).size() > 0) << Boxes.Asked.join(u'\n').toStdString();
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {Pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString words = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(words.contains(QLatin1String("R2"))) << words.left(400).toStdString();
    EXPECT_TRUE(words.contains(QLatin1String("C1")));
}

// A VBScript of the day opened in the text editor, a breakpoint set from its margin: the run
// stops there once, on that line, and goes on to its end.
void RunAVbScriptToItsBreakpoint(host_driver::TWorkspaceHost& Host, const QString& Folder, TBoxes& Boxes) {
    const QString script = testing_support::WriteFile(
        Folder + QStringLiteral("/DayCheck.vbs"),
        "Sub Main\n  a = 1\n  b = a + 1\n  ShowInfo \"checked \" & b, \"Day\"\nEnd Sub\n");
    Host.Send("Atlasdesk:OpenObject", QStringLiteral("FileName=") + script);
    QsciScintilla* editor = nullptr;
    (void)QTest::qWaitFor(
        [&] { return (editor = host_panels::ShownEditorOf(QStringLiteral("DayCheck.vbs"))) != nullptr; },
        10000);
    ASSERT_TRUE(editor) << Boxes.Asked.join(u'\n').toStdString();
    const InterfacePtr<IQuillrun> quillrun = GetQuillrunInterface();
    ASSERT_TRUE(quillrun);
    const InterfacePtr<IQuillrunDebugger> debugger = quillrun->GetDebugger();
    ASSERT_TRUE(debugger);
    emit editor->marginClicked(1, 2, Qt::NoModifier);
    ASSERT_TRUE(quillrun->GetBreakPoints()->IsBreakPointEnabled(script, 2));
    QList<int> stoppedAt;
    int pauses = 0;
    Boxes.Asked.clear();
    {
        testing_support::TPauseDriver<IQuillrunDebugger> driver(*debugger, {[&] {
            int line = -1, column = -1;
            editor->getCursorPosition(&line, &column);
            stoppedAt << line;
            editor->window()->resize(520, 200);
            SaveScreenshot(*editor->window(), QStringLiteral("day-vbscript-breakpoint"));
            debugger->Run();
        }});
        Host.Send("Quillrun:RunScript", QStringLiteral("ProcName=DayCheck>Main"));
        pauses = driver.Pauses;
    }
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(stoppedAt, QList<int>{2});
    EXPECT_EQ(Boxes.Asked.join(u'\n').toStdString(), "Day: checked 2");
}

} // namespace host_day_test

using namespace host_day_test;

TEST(HostDayChild, DISABLED_TheProjectMenuOfAProjectWithAnOpenSheetShowsAndTheProgramGoesOn) {
    const QString copy = DemoCopy();
    if (copy.isEmpty()) GTEST_SKIP() << "the demo's KiCad sheets are not in the workspace";
    TBoxes boxes;
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/KicadDemo.DsnWrk"), DemoSheet(copy)});
    rackmere::TServerViewPanelForm* window = nullptr;
    QTreeView* tree = host_panels::ShowProjectsTree(&window);
    ASSERT_TRUE(tree);
    const QModelIndex project = host_panels::NodeOf(tree, QStringLiteral("PicProgrammer.PrjPcb"));
    ASSERT_TRUE(project.isValid()) << host_panels::Captions(tree).join(u'|').toStdString();
    const QStringList entries =
        host_panels::ChooseFromMenu(tree, project, QString(), QStringLiteral("day-project-menu"));
    EXPECT_TRUE(entries.contains(QStringLiteral("Compile PicProgrammer.PrjPcb")) ||
                entries.contains(QStringLiteral("Compile")))
        << entries.join(u'|').toStdString();
    EXPECT_TRUE(entries.contains(QStringLiteral("Annotate"))) << entries.join(u'|').toStdString();
    EXPECT_EQ(boxes.Asked.join(u'\n').toStdString(), "");
    // The program is still there and the sheet still open.
    EXPECT_TRUE(Client() && Client()->GetDocumentByPath(DemoSheet(copy)));

    CheckBillOfMaterials(tree, project, copy, boxes);

    // Annotate > Reset Schematic Designators, then Annotate Schematics Quietly: the change orders
    // go to the sheets' editor, which writes them into the files.
    const QString sockets = copy + QStringLiteral("/PicProgrammer/pic_sockets.kicad_sch");
    const int parts = References(DemoSheet(copy)).size() + References(sockets).size();
    ASSERT_GT(parts, 20);
    boxes.Asked.clear();
    // A change order that could not be applied whole would show; it is recorded and closed.
    QStringList failedChanges;
    host_driver::TModalWindowUser eco("ChangeManagementForm", [&](QWidget& Dialog) {
        if (auto* grid = Dialog.findChild<QTreeView*>(QStringLiteral("Grid"))) {
            QAbstractItemModel* model = grid->model();
            std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& Parent) {
                for (int r = 0; r < model->rowCount(Parent); ++r) {
                    QStringList cells;
                    for (int c = 0; c < model->columnCount(Parent); ++c)
                        cells << model->index(r, c, Parent).data().toString();
                    failedChanges << cells.join(u'|');
                    walk(model->index(r, 0, Parent));
                }
            };
            walk(QModelIndex());
        }
        SaveScreenshot(Dialog, QStringLiteral("day-eco-failed"));
        return QStringLiteral("Button_Close");
    });
    ASSERT_TRUE(ChooseFromNodeMenu(tree, project, QStringLiteral("Annotate/Reset Schematic Designators")));
    EXPECT_EQ(eco.Shown, 0) << failedChanges.join(u'\n').toStdString();
    EXPECT_EQ(boxes.Asked.filter(QStringLiteral("could not be applied")).join(u'\n').toStdString(), "");
    host.Send("Atlasdesk:SaveObject", QStringLiteral("ObjectKind=ProjectDocuments"));
    QStringList all = References(DemoSheet(copy)) + References(sockets);
    EXPECT_EQ(all.filter(QRegularExpression(QStringLiteral("\\?:"))).size(), parts)
        << "every part reset: " << all.join(u' ').toStdString() << "\n"
        << boxes.Asked.join(u'\n').toStdString();
    boxes.Asked.clear();
    ASSERT_TRUE(ChooseFromNodeMenu(tree, project, QStringLiteral("Annotate/Annotate Schematics Quietly")));
    host.Send("Atlasdesk:SaveObject", QStringLiteral("ObjectKind=ProjectDocuments"));
    all = References(DemoSheet(copy)) + References(sockets);
    EXPECT_EQ(all.filter(QRegularExpression(QStringLiteral("\\?:"))).join(u' ').toStdString(), "")
        << boxes.Asked.join(u'\n').toStdString();
    EXPECT_EQ(all.size(), parts);
    all.sort();
    EXPECT_EQ(all.removeDuplicates(), 0) << "each designator once";
}

TEST(HostDayRun, TheProjectMenuOfAProjectWithAnOpenSheetShowsAndTheProgramGoesOn) {
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostDayChild.DISABLED_TheProjectMenuOfAProjectWithAnOpenSheetShowsAndTheProgramGoesOn"),
        QString());
}

TEST(HostDayChild, DISABLED_ExitAsksAboutTheModifiedFilesCancelKeepsThemAndSaveWritesThem) {
    const QString copy = DemoCopy();
    if (copy.isEmpty()) GTEST_SKIP() << "the demo's KiCad sheets are not in the workspace";
    const QString workspace = copy + QStringLiteral("/KicadDemo.DsnWrk");
    const QString notes = copy + QStringLiteral("/Notes.txt");
    const QByteArray notesBefore = testing_support::ReadFile(notes);
    const QString checklist = testing_support::WriteFile(copy + QStringLiteral("/Checklist.txt"), "Power\n");
    TBoxes boxes;
    host_driver::TWorkspaceHost host({workspace, DemoSheet(copy)});
    // A project added to the workspace, and two notes typed.
    ASSERT_TRUE(AddProjectAndTypeNote(host, copy, QStringLiteral("Checked the board on the day.\n")));
    host.Send("Atlasdesk:OpenObject", QStringLiteral("FileName=") + checklist);
    ASSERT_TRUE(TypeInto(QStringLiteral("Checklist.txt"), QStringLiteral("Clocks\n")));
    rackmere::TMainForm* main = rackmere::MainForm();
    ASSERT_TRUE(main);

    // Cancel: nothing saved, nothing closed.
    QStringList rows;
    QStringList headers;
    {
        host_driver::TModalWindowUser user("DocumentsToSaveForm", [&](QWidget& Form) {
            if (auto* grid = Form.findChild<QTreeView*>(QStringLiteral("MainGrid"))) {
                rows = host_panels::Captions(grid);
                grid->clearSelection();
                const QImage picture = grid->viewport()->grab().toImage();
                for (int g = 0; g < grid->model()->rowCount(); ++g) {
                    const QModelIndex group = grid->model()->index(g, 0);
                    headers
                        << group.data().toString() + u' ' +
                               picture.pixelColor(grid->visualRect(group.siblingAtColumn(1)).center()).name();
                }
            }
            SaveScreenshot(Form, QStringLiteral("day-exit-question"));
            return QStringLiteral("Button_Cancel");
        });
        main->ActionExitExecute();
        EXPECT_EQ(user.Shown, 1) << boxes.Asked.join(u'\n').toStdString();
    }
    // One header per kind of document, in grey, with its documents beneath it.
    EXPECT_EQ(rows.join(u'|').toStdString(),
              "Design Workspaces|  KicadDemo.DsnWrk|Text Documents|  Checklist.txt|  Notes.txt");
    EXPECT_EQ(headers.join(u'|').toStdString(), "Design Workspaces #808080|Text Documents #808080");
    EXPECT_EQ(testing_support::ReadFile(notes), notesBefore);
    EXPECT_TRUE(Client()->GetDocumentByPath(notes)) << "still open after Cancel";

    // OK with every row on Save: both files have what was done.
    {
        host_driver::TModalWindowUser user("DocumentsToSaveForm",
                                           [](QWidget&) { return QStringLiteral("Button_OK"); });
        main->ActionExitExecute();
        EXPECT_EQ(user.Shown, 1);
    }
    EXPECT_TRUE(ReadText(notes).startsWith(QStringLiteral("Checked the board on the day.")))
        << ReadText(notes).toStdString();
    EXPECT_EQ(ReadText(checklist).toStdString(), "Clocks\nPower\n");
    EXPECT_TRUE(ReadText(workspace).contains(QStringLiteral("Board/Board.PrjPcb")))
        << ReadText(workspace).toStdString();
    EXPECT_EQ(boxes.Asked.filter(QStringLiteral("rror")).join(u'\n').toStdString(), "");
}

TEST(HostDayRun, ExitAsksAboutTheModifiedFilesCancelKeepsThemAndSaveWritesThem) {
    host_driver::RunChildScenario(
        QStringLiteral("HostDayChild.DISABLED_ExitAsksAboutTheModifiedFilesCancelKeepsThemAndSaveWritesThem"),
        QString());
}

TEST(HostDayChild, DISABLED_RecoveryCopiesAreOfferedAndRecoverWritesThemBack) {
    const QString copy = DemoCopy();
    if (copy.isEmpty()) GTEST_SKIP() << "the demo's KiCad sheets are not in the workspace";
    const QString workspace = copy + QStringLiteral("/KicadDemo.DsnWrk");
    const QString notes = copy + QStringLiteral("/Notes.txt");
    const QByteArray notesBefore = testing_support::ReadFile(notes);
    const QByteArray workspaceBefore = testing_support::ReadFile(workspace);
    TBoxes boxes;
    host_driver::TWorkspaceHost host({workspace});
    ASSERT_TRUE(AddProjectAndTypeNote(host, copy, QStringLiteral("Typed before the session ended.\n")));

    // What the host does when the session ends: copies beside the files, the originals untouched.
    EXPECT_EQ(host.Send("Atlasdesk:SaveRecovery", QString()).toStdString(), "Result=True");
    EXPECT_EQ(testing_support::ReadFile(notes), notesBefore);
    EXPECT_EQ(testing_support::ReadFile(workspace), workspaceBefore);
    EXPECT_TRUE(ReadText(RecoveryCopy(notes)).startsWith(QStringLiteral("Typed before")));
    EXPECT_TRUE(ReadText(RecoveryCopy(workspace)).contains(QStringLiteral("Board/Board.PrjPcb")))
        << ReadText(RecoveryCopy(workspace)).toStdString();

    // The next start's offer: the files listed, Recover writes the copies back and opens them.
    Client()->BroadcastNotification(
        InterfacePtr<IViewNotification>(new TViewNotification(cApplicationStartupComplete)));
    QWidget* offer = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (offer = TopLevel("SessionRecoveryForm")) != nullptr; }, 10000));
    EXPECT_FALSE(offer->isModal()) << "the offer holds up nothing";
    auto* grid = offer->findChild<QTreeWidget*>(QStringLiteral("Grid_Recovery"));
    ASSERT_TRUE(grid);
    QStringList listed;
    for (int i = 0; i < grid->topLevelItemCount(); ++i)
        listed << grid->topLevelItem(i)->text(0);
    listed.sort();
    EXPECT_EQ(listed.join(u',').toStdString(), "KicadDemo.DsnWrk,Notes.txt");
    SaveScreenshot(*offer, QStringLiteral("day-recovery-offer"));
    // The documents still open here are modified: their close asks, and is answered with No.
    auto* recover = offer->findChild<QPushButton*>(QStringLiteral("Button_Recover"));
    ASSERT_TRUE(recover);
    host_driver::TModalWindowUser discard("DocumentsToSaveForm", [](QWidget& Form) {
        if (auto* none = Form.findChild<QPushButton*>(QStringLiteral("Button_None"))) none->click();
        return QStringLiteral("Button_OK");
    });
    recover->click();
    EXPECT_TRUE(ReadText(notes).startsWith(QStringLiteral("Typed before the session ended.")))
        << ReadText(notes).toStdString();
    EXPECT_TRUE(ReadText(workspace).contains(QStringLiteral("Board/Board.PrjPcb")));
    EXPECT_TRUE(RecoveryCopy(notes).isEmpty());
    EXPECT_TRUE(host_driver::WorkspaceProject(copy + QStringLiteral("/Board/Board.PrjPcb")))
        << "the recovered workspace is open with the project added";
    // The recovered note is open again too, with what was typed.
    QsciScintilla* editor = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return (editor = host_panels::ShownEditorOf(QStringLiteral("Notes.txt"))) != nullptr; },
        30000));
    if (editor)
        EXPECT_TRUE(editor->text().startsWith(QStringLiteral("Typed before")))
            << editor->text().toStdString();
    EXPECT_EQ(boxes.Asked.filter(QStringLiteral("rror")).join(u'\n').toStdString(), "");
}

TEST(HostDayRun, RecoveryCopiesAreOfferedAndRecoverWritesThemBack) {
    host_driver::RunChildScenario(
        QStringLiteral("HostDayChild.DISABLED_RecoveryCopiesAreOfferedAndRecoverWritesThemBack"), QString());
}

// The real program ended by SIGTERM with a project just added: the workspace's copy holds it,
// and the next start offers it.
TEST(HostDay, TheSessionsEndKeepsAProjectJustAddedForTheNextStart) {
    const QString copy = DemoCopy();
    if (copy.isEmpty()) GTEST_SKIP() << "the demo's KiCad sheets are not in the workspace";
    const QString config = testing_support::MakeTempDir(QStringLiteral("config"));
    const QString workspace = copy + QStringLiteral("/KicadDemo.DsnWrk");
    const QByteArray before = testing_support::ReadFile(workspace);
    {
        TProgram program(config, {workspace, copy + QStringLiteral("/Board/Board.PrjPcb")});
        ASSERT_TRUE(program.WaitFor("Start-up complete")) << program.Log().toStdString();
        ASSERT_TRUE(program.Terminate()) << program.Log().toStdString();
        EXPECT_TRUE(program.Log().contains(QStringLiteral("Recovery copies saved")))
            << program.Log().toStdString();
    }
    EXPECT_EQ(testing_support::ReadFile(workspace), before) << "nothing saved over without a word";
    EXPECT_TRUE(ReadText(RecoveryCopy(workspace)).contains(QStringLiteral("Board/Board.PrjPcb")));
    TProgram again(config, {});
    EXPECT_TRUE(again.WaitFor("Recovery offered")) << again.Log().toStdString();
    EXPECT_TRUE(again.Terminate()) << again.Log().toStdString();
}

// A recovery copy that cannot be written (the workspace's folder gone, and a workspace's copy
// cannot lie elsewhere) does not hold the session's end behind a box: the program ends, its
// log says what was left out and why, and the next start says it again.
TEST(HostDay, ARecoveryCopyThatFailsAtTheSessionsEndIsLoggedAndSaidNextTime) {
    const QString copy = DemoCopy();
    if (copy.isEmpty()) GTEST_SKIP() << "the demo's KiCad sheets are not in the workspace";
    const QString config = testing_support::MakeTempDir(QStringLiteral("config"));
    const QString workspace = copy + QStringLiteral("/KicadDemo.DsnWrk");
    {
        TProgram program(config, {workspace, copy + QStringLiteral("/Board/Board.PrjPcb")});
        ASSERT_TRUE(program.WaitFor("Start-up complete")) << program.Log().toStdString();
        ASSERT_TRUE(QDir(copy).removeRecursively());
        ASSERT_TRUE(program.Terminate()) << "ended without a click: " << program.Log().toStdString();
        EXPECT_TRUE(program.Log().contains(QStringLiteral("some documents left out: ") + workspace))
            << program.Log().toStdString();
        EXPECT_TRUE(program.Log().contains(QStringLiteral("its folder is gone")))
            << program.Log().toStdString();
    }
    TProgram again(config, {});
    EXPECT_TRUE(again.WaitFor("When the last session ended, this was not kept")) << again.Log().toStdString();
    EXPECT_TRUE(again.Terminate()) << again.Log().toStdString();
}

// Export To PDF on a machine without a print queue: the pages are laid out on Qt's own page
// setup, and the PDF holds the sheets' text. A first export that fails (the PDF held by a
// viewer) says why and leaves no output job behind; the export that works saves it.
TEST(HostDayChild, DISABLED_ExportToPdfNeedsNoPrintQueue) {
    // A print system that answers nothing, as on a machine without CUPS.
    qputenv("CUPS_SERVER", "/nonexistent/rackmere/cups.sock");
    const QString copy = DemoCopy();
    if (copy.isEmpty()) GTEST_SKIP() << "the demo's KiCad sheets are not in the workspace";
    const QString folder = copy + QStringLiteral("/PicProgrammer");
    const QString pdf = folder + QStringLiteral("/PicProgrammer.pdf");
    const QStringList jobsBefore = QDir(folder).entryList({QStringLiteral("*.OutJob")}, QDir::Files);
    TBoxes boxes;
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/KicadDemo.DsnWrk"), DemoSheet(copy)});
    const std::unique_ptr<host_driver::TModalWindowUser> wizard = AnswerPdfWizard();
    {
        // A viewer holds the file locked.
        testing_support::WriteFile(pdf, QByteArray());
        QFile held(pdf);
        ASSERT_TRUE(held.open(QIODevice::ReadWrite));
        ASSERT_EQ(::flock(held.handle(), LOCK_EX | LOCK_NB), 0);
        host.Send("Atlasdesk:ExportToPDF", QString());
        ASSERT_EQ(wizard->Shown, 1);
        EXPECT_EQ(boxes.Asked.filter(QStringLiteral("is in use")).size(), 1)
            << boxes.Asked.join(u'\n').toStdString();
        EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.OutJob")}, QDir::Files), jobsBefore);
        ::flock(held.handle(), LOCK_UN);
    }
    boxes.Asked.clear();
    host.Send("Atlasdesk:ExportToPDF", QString());
    ASSERT_EQ(wizard->Shown, 2);
    CheckPdf(pdf, boxes);
    EXPECT_GT(QDir(folder).entryList({QStringLiteral("*.OutJob")}, QDir::Files).size(), jobsBefore.size())
        << "the settings saved to an output job";
}

TEST(HostDayRun, ExportToPdfNeedsNoPrintQueue) {
    host_driver::RunChildScenario(QStringLiteral("HostDayChild.DISABLED_ExportToPdfNeedsNoPrintQueue"),
                                  QString());
}

// The day on the demo's KiCad design, as one session: the sheet opened and the project
// right-clicked; the sheets compared with the board from the project's menu (a part renamed on
// the sheet before the program starts) and the change order validated and executed in its
// dialog; the designators reset and annotated again from "Annotate Schematics...", each order
// validated and executed, the saved board and sheets read back with the new designators; the
// bill of materials from the Report Manager read by python's csv; Export To PDF without a
// print queue read by pdftotext; a VBScript stopped at its breakpoint; a note typed and Exit
// answered with Save, the file holding the note. (The session's end by SIGTERM and the next
// start's recovery are the real program's own case below.)
TEST(HostDayChild, DISABLED_TheDayOnTheKicadDesign) {
    // A print system that answers nothing, as on a machine without CUPS.
    qputenv("CUPS_SERVER", "/nonexistent/rackmere/cups.sock");
    const QString copy = DemoCopy();
    if (copy.isEmpty()) GTEST_SKIP() << "the demo's KiCad sheets are not in the workspace";
    const QString sheet = DemoSheet(copy);
    const QString sockets = copy + QStringLiteral("/PicProgrammer/pic_sockets.kicad_sch");
    const QString board = copy + QStringLiteral("/PicProgrammer/pic_programmer.kicad_pcb");
    if (!QFileInfo::exists(board)) GTEST_SKIP() << "the demo's board is not in the workspace";
    // R1 renamed R101 as KiCad writes it: in its property and in the root's record of it.
    QByteArray sheetBytes = testing_support::ReadFile(sheet);
    const QByteArray r1 = "(property \"Reference\" \"R1\"";
    ASSERT_EQ(sheetBytes.count(r1), 1);
    sheetBytes.replace(r1, "(property \"Reference\" \"R101\"");
    ASSERT_EQ(sheetBytes.count("(reference \"R1\")"), 1);
    sheetBytes.replace("(reference \"R1\")", "(reference \"R101\")");
    testing_support::WriteFile(sheet, sheetBytes);
    const int parts = References(sheet).size() + References(sockets).size();
    ASSERT_GT(parts, 20);

    TBoxes boxes;
    boxes.YesTo << QStringLiteral("match the remaining components using their designators")
                << QStringLiteral("Continue and create ECO?");
    host_driver::TModalWindowUser installer("InstallConfirmForm",
                                            [](QWidget&) { return QStringLiteral("Button_No"); });
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/KicadDemo.DsnWrk"), sheet});
    QTreeView* tree = host_panels::ShowProjectsTree();
    ASSERT_TRUE(tree);
    const QModelIndex project = host_panels::NodeOf(tree, QStringLiteral("PicProgrammer.PrjPcb"));
    ASSERT_TRUE(project.isValid()) << host_panels::Captions(tree).join(u'|').toStdString();

    const QStringList entries =
        host_panels::ChooseFromMenu(tree, project, QString(), QStringLiteral("day-whole-project-menu"));
    EXPECT_TRUE(entries.contains(QStringLiteral("Annotate"))) << entries.join(u'|').toStdString();

    CompareUpdatesTheBoard(host, tree, project, copy, boxes);
    AnnotateAnewInTheDialog(host, tree, project, copy, boxes);
    CheckBillOfMaterials(tree, project, copy, boxes);

    boxes.Asked.clear();
    {
        const std::unique_ptr<host_driver::TModalWindowUser> wizard = AnswerPdfWizard();
        host.Send("Atlasdesk:ExportToPDF", QString());
        ASSERT_EQ(wizard->Shown, 1);
        CheckPdf(copy + QStringLiteral("/PicProgrammer/PicProgrammer.pdf"), boxes);
    }

    RunAVbScriptToItsBreakpoint(host, copy, boxes);

    // A note typed, then Exit: the question, answered with every row on Save.
    boxes.Asked.clear();
    ASSERT_TRUE(AddProjectAndTypeNote(host, copy, QStringLiteral("Annotated and exported on the day.\n")));
    rackmere::TMainForm* main = rackmere::MainForm();
    ASSERT_TRUE(main);
    {
        QStringList rows;
        host_driver::TModalWindowUser user("DocumentsToSaveForm", [&](QWidget& Form) {
            // Each file by its name, and in the path column by its whole path.
            if (auto* grid = Form.findChild<QTreeView*>(QStringLiteral("MainGrid")))
                for (int g = 0; g < grid->model()->rowCount(); ++g)
                    for (int r = 0; r < grid->model()->rowCount(grid->model()->index(g, 0)); ++r) {
                        const QModelIndex group = grid->model()->index(g, 0);
                        rows << grid->model()->index(r, 0, group).data().toString() + u'=' +
                                    grid->model()->index(r, 1, group).data().toString();
                    }
            SaveScreenshot(Form, QStringLiteral("day-whole-exit-question"));
            return QStringLiteral("Button_OK");
        });
        main->ActionExitExecute();
        EXPECT_EQ(user.Shown, 1) << boxes.Asked.join(u'\n').toStdString();
        EXPECT_TRUE(rows.contains(QStringLiteral("Notes.txt=") +
                                  QDir::toNativeSeparators(copy + QStringLiteral("/Notes.txt"))))
            << rows.join(u'\n').toStdString();
    }
    EXPECT_TRUE(
        ReadText(copy + QStringLiteral("/Notes.txt")).startsWith(QStringLiteral("Annotated and exported")));
    EXPECT_EQ(boxes.Asked.filter(QStringLiteral("rror")).join(u'\n').toStdString(), "");
}

TEST(HostDayRun, TheDayOnTheKicadDesign) {
    host_driver::RunChildScenario(QStringLiteral("HostDayChild.DISABLED_TheDayOnTheKicadDesign"), QString());
}

// Print preview on a machine without a print queue: "Project Outputs" previews the sheets'
// prints on Qt's own page setup, says nothing about printers, and the outputs list shows each
// output once afterwards; the project's folder holds no new output job.
TEST(HostDayChild, DISABLED_PrintPreviewNeedsNoPrintQueue) {
    qputenv("CUPS_SERVER", "/nonexistent/rackmere/cups.sock");
    const QString copy = DemoCopy();
    if (copy.isEmpty()) GTEST_SKIP() << "the demo's KiCad sheets are not in the workspace";
    const QString folder = copy + QStringLiteral("/PicProgrammer");
    const QStringList jobsBefore = QDir(folder).entryList({QStringLiteral("*.OutJob")}, QDir::Files);
    TBoxes boxes;
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/KicadDemo.DsnWrk"), DemoSheet(copy),
                                      folder + QStringLiteral("/pic_programmer.kicad_pcb")});
    std::vector<QStringList> lists;
    // The outputs list whose Preview button opened the preview now showing.
    QPointer<QWidget> previewedFrom;
    host_driver::TModalWindowUser outputsUser("ProjectOutputForm", [&](QWidget& Form) {
        lists.emplace_back();
        if (!host_driver::ChooseProjectOutput(Form, QStringLiteral("Schematic Prints"), lists.back()) ||
            lists.size() > 1)
            return host_driver::PressLater(Form, "Button_Close");
        previewedFrom = &Form;
        return host_driver::PressLater(Form, "Button_Preview");
    });
    QImage shot;
    QString title;
    int previews = 0;
    host_driver::TModalWindowUser previewUser("PrintPreviewForm", [&](QWidget& Preview) {
        Preview.resize(912, 622);
        QApplication::processEvents();
        title = Preview.windowTitle();
        const QImage picture =
            SaveScreenshot(Preview, QStringLiteral("day-print-preview-%1").arg(++previews));
        if (shot.isNull()) shot = picture;
        // The outputs list that opened the preview closes once the preview has.
        testing_support::PressOnceClosed(Preview, std::exchange(previewedFrom, nullptr), "Button_Close");
        return host_driver::PressLater(Preview, "Button_Close");
    });
    host.Send("Atlasdesk:DocumentOptions", QStringLiteral("ObjectKind=Project|Action=OutputJobManagement"));
    ASSERT_EQ(previewUser.Shown, 1) << boxes.Asked.join(u'\n').toStdString();
    EXPECT_EQ(boxes.Asked.filter(QStringLiteral("rinter")).join(u'\n').toStdString(), "");
    EXPECT_TRUE(title.startsWith(QStringLiteral("Preview "))) << title.toStdString();
    EXPECT_GT(host_driver::PlainlyGreenPixels(shot), 200) << "the sheet's wires are on the page";

    // The outputs list once more: each output once, as before the preview.
    host.Send("Atlasdesk:DocumentOptions", QStringLiteral("ObjectKind=Project|Action=OutputJobManagement"));
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[1].join(u'|').toStdString(), lists[0].join(u'|').toStdString());
    QStringList sorted = lists[1];
    sorted.sort();
    EXPECT_EQ(sorted.removeDuplicates(), 0) << lists[1].join(u'|').toStdString();
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.OutJob")}, QDir::Files), jobsBefore);

    // The board's own print preview, then the list again.
    host.Send("Atlasdesk:Print", QStringLiteral("Action=Preview"));
    EXPECT_EQ(previewUser.Shown, 2) << boxes.Asked.join(u'\n').toStdString();
    host.Send("Atlasdesk:DocumentOptions", QStringLiteral("ObjectKind=Project|Action=OutputJobManagement"));
    ASSERT_EQ(lists.size(), 3u);
    EXPECT_EQ(lists[2].join(u'|').toStdString(), lists[0].join(u'|').toStdString());
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.OutJob")}, QDir::Files), jobsBefore);
}

TEST(HostDayRun, PrintPreviewNeedsNoPrintQueue) {
    host_driver::RunChildScenario(QStringLiteral("HostDayChild.DISABLED_PrintPreviewNeedsNoPrintQueue"),
                                  QString());
}

// "Add Existing to Project" of the project's menu with names typed into the dialog: a file of
// any kind is added; the scripts are listed among the project's sources, a file of a kind the
// installation does not know under its documentation.
TEST(HostDayChild, DISABLED_AddExistingTakesTypedNamesOfAnyKind) {
    const QString copy = DemoCopy();
    if (copy.isEmpty()) GTEST_SKIP() << "the demo's KiCad sheets are not in the workspace";
    const QString folder = copy + QStringLiteral("/PicProgrammer");
    for (const char* name : {"Check.vbs", "Check.pas", "Check.js", "Readme.xyz"})
        testing_support::WriteFile(folder + u'/' + QLatin1String(name), "' day\n");
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/KicadDemo.DsnWrk"), DemoSheet(copy)});
    QTreeView* tree = host_panels::ShowProjectsTree();
    ASSERT_TRUE(tree);
    const QModelIndex project = host_panels::NodeOf(tree, QStringLiteral("PicProgrammer.PrjPcb"));
    ASSERT_TRUE(project.isValid());
    QDir::setCurrent(folder);
    host_driver::TUserAnswers user(QStringLiteral("\"Check.vbs\" \"Check.pas\" \"Check.js\" \"Readme.xyz\""));
    ASSERT_TRUE(ChooseFromNodeMenu(tree, project, QStringLiteral("Add Existing to Project...")));
    tree->expandAll();
    QApplication::processEvents();
    QStringList rows;
    for (QModelIndex row = tree->model()->index(0, 0); row.isValid(); row = tree->indexBelow(row)) {
        int depth = 0;
        for (QModelIndex up = row.parent(); up.isValid(); up = up.parent())
            ++depth;
        rows << QString(depth * 2, u' ') + row.data().toString();
    }
    EXPECT_EQ(rows.join(u'\n').toStdString(),
              "PicProgrammer.PrjPcb *\n"
              "  Source Documents\n"
              "    pic_programmer.kicad_sch\n    pic_sockets.kicad_sch\n    pic_programmer.kicad_pcb\n"
              "    Check.vbs\n    Check.pas\n    Check.js\n"
              "  Settings\n    Output Jobs\n      BoardOutputs.OutJob\n"
              "  Documentation\n    Text Documents\n      Readme.xyz")
        << user.Asked.join(u'|').toStdString();
    EXPECT_EQ(user.Asked,
              QStringList{QStringLiteral("Choose Documents to Add to Project [PicProgrammer.PrjPcb]")});
    EXPECT_EQ(user.Shown.join(u'\n').toStdString(), "");
}

TEST(HostDayRun, AddExistingTakesTypedNamesOfAnyKind) {
    host_driver::RunChildScenario(QStringLiteral("HostDayChild.DISABLED_AddExistingTakesTypedNamesOfAnyKind"),
                                  QString());
}

// The Navigator on the demo's two-sheet design, compiled: each sheet once (a sheet placed once
// has no instance rows of its own) and the flattened design under its own caption; a sheet
// shown in its editor is found as its row.
TEST(HostDayChild, DISABLED_TheNavigatorListsEachSheetOnce) {
    const QString copy = DemoCopy();
    if (copy.isEmpty()) GTEST_SKIP() << "the demo's KiCad sheets are not in the workspace";
    TBoxes boxes;
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/KicadDemo.DsnWrk"), DemoSheet(copy)});
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    ASSERT_TRUE(workspace && workspace->DM_FocusedProject());
    ASSERT_TRUE(workspace->DM_FocusedProject()->DM_Compile());
    rackmere::TServerViewPanelForm* navigator = host_panels::ShowFromRackMenu(QStringLiteral("Navigator"));
    ASSERT_TRUE(navigator);
    navigator->resize(360, 480);
    QTreeView* documents = host_panels::List(navigator, "Tree_Documents");
    ASSERT_TRUE(documents);
    QApplication::processEvents();
    SaveScreenshot(*navigator, QStringLiteral("day-navigator"));
    EXPECT_EQ(host_panels::Rows(documents).join(u'|').toStdString(),
              "pic_programmer.kicad_sch|pic_sockets.kicad_sch|Flattened Hierarchy");
    EXPECT_TRUE(host_panels::ClickRow(documents, QStringLiteral("pic_sockets.kicad_sch")));
    EXPECT_EQ(boxes.Asked.join(u'\n').toStdString(), "");
}

TEST(HostDayRun, TheNavigatorListsEachSheetOnce) {
    host_driver::RunChildScenario(QStringLiteral("HostDayChild.DISABLED_TheNavigatorListsEachSheetOnce"),
                                  QString());
}
