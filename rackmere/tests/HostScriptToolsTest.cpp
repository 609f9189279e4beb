// What a user of the scripting plug-in reaches around a run, in the host with the plug-in
// loaded (HostScriptSupport.h): the dialog "Select Item To Run" that a run naming nothing
// opens, the plug-in's two pages as the preferences dialog holds them, and the debugger
// with its breakpoints, watches and break key as the script editor drives them.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "rackmere/tests/HostScriptSupport.h"
#include "rtl/binding/ClientServer.h"
#include "rtl/controls/hosting/ExternalFormComponent.h"
#include "rtl/idl/DocumentInterfacesStubs.h"
#include "testing/ChildProcess.h"
#include "testing/Screenshot.h"
#include "testing/VirtualDisplay.h"

using namespace script_host;

namespace {

// Runs Action once on the first visible top-level window that Matches, from the event loop
// that a modal dialog or a paused run waits in.
class TWindowDriver {
public:
    TWindowDriver(std::function<bool(QWidget*)> Matches, std::function<void(QWidget*)> Action)
        : FMatches(std::move(Matches))
        , FAction(std::move(Action)) {
        FTimer.setInterval(20);
        FTimer.callOnTimeout([this] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->isVisible() && FMatches(window)) {
                    FTimer.stop();
                    Done = true;
                    FAction(window);
                    return;
                }
        });
        FTimer.start();
    }
    static TWindowDriver Titled(const QString& Title, std::function<void(QWidget*)> Action) {
        return TWindowDriver([Title](QWidget* w) { return w->windowTitle() == Title; }, std::move(Action));
    }
    bool Done = false;

private:
    std::function<bool(QWidget*)> FMatches;
    std::function<void(QWidget*)> FAction;
    QTimer FTimer;
};

template <class T = QWidget> T* Child(QWidget* Parent, const char* Name) {
    T* child = Parent ? Parent->findChild<T*>(QString::fromLatin1(Name)) : nullptr;
    EXPECT_TRUE(child) << Name;
    return child;
}

void Click(QWidget* Parent, const char* Name) {
    if (QWidget* widget = Child(Parent, Name)) QTest::mouseClick(widget, Qt::LeftButton);
}

// The run dialog's tree as indented lines, each with the picture its node shows.
constexpr int cImageRole = Qt::UserRole + 2;
QStringList TreeLines(QTreeWidget* Tree) {
    QStringList lines;
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
        lines << QString(depth * 2, u' ') + item->text(0) +
                     QStringLiteral(" [%1]").arg(item->data(0, cImageRole).toInt());
        EXPECT_FALSE(item->icon(0).isNull()) << item->text(0).toStdString();
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), depth + 1);
    };
    for (int i = 0; Tree && i < Tree->topLevelItemCount(); ++i)
        walk(Tree->topLevelItem(i), 0);
    return lines;
}

QTreeWidgetItem* Node(QTreeWidget* Tree, const QString& Text) {
    const auto found = Tree->findItems(Text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// The rows of a page's list, top to bottom, and the focused row.
QStringList Rows(QTreeView* List) {
    QStringList rows;
    for (int i = 0; List && i < List->model()->rowCount(); ++i)
        rows << List->model()->index(i, 0).data().toString();
    return rows;
}

// The host's preferences dialog around one page of a module, as the host embeds it.
class TPreferencesDialog {
public:
    TPreferencesDialog(const InterfacePtr<IClient>& Client, const QString& PageName) {
        InterfacePtr<IServerOptions> options;
        const InterfacePtr<IServerModule> module = Client->GetServerModuleByName(QStringLiteral("Quillrun"));
        EXPECT_TRUE(module && Supports(module, options)) << "the plug-in offers option pages";
        if (!options) return;
        Options = options;
        Page = options->CreateOptionsPageByName(PageName);
        InterfacePtr<IExternalForm> form;
        EXPECT_TRUE(Page && Supports(Page, form)) << PageName.toStdString();
        Dialog.setWindowTitle(QStringLiteral("Preferences"));
        Dialog.resize(500, 330);
        Holder = new TServerExternalFormComponent(&Dialog);
        (new QVBoxLayout(&Dialog))->addWidget(Holder);
        if (form) Holder->SetExternalForm(form);
        Dialog.show();
        Page->SetStateControls();
    }
    ~TPreferencesDialog() {
        Dialog.hide();
        if (Holder) Holder->SetExternalForm(nullptr);
    }
    QDialog Dialog;
    TServerExternalFormComponent* Holder = nullptr;
    InterfacePtr<IServerOptions> Options;
    InterfacePtr<IOptionsPage> Page;
};

// A document of the workspace, as its notifications name it.
class TNamedDocument : public TInterfacedObject<IServerDocumentStub> {
public:
    explicit TNamedDocument(QString AFileName)
        : FFileName(std::move(AFileName)) {}
    QString GetFileName() override { return FFileName; }

private:
    QString FFileName;
};

void NotifyDocument(const InterfacePtr<IClient>& Client, int32_t Code, const QString& FileName) {
    Client->BroadcastNotification(InterfacePtr<IDocumentNotification>(
        new TDocumentNotification(Code, InterfacePtr<IServerDocument>(new TNamedDocument(FileName)))));
}

QString WriterProcedure(const QString& Name, const QString& Out, const QString& Text) {
    return QStringLiteral("procedure %1;\nvar F;\nbegin\n  AssignFile(F, %2);\n  Rewrite(F);\n"
                          "  Writeln(F, %3);\n  CloseFile(F);\nend;\n")
        .arg(Name, Quoted(Out), Text);
}

} // namespace

// A run that names nothing opens the dialog over the workspace's script projects; the
// procedure chosen runs. Asked for one project, only that project is offered.
TEST(HostScriptTools, RunDialogOffersTheWorkspacesScriptsAndRunsTheChoice) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    const QString dir = testing_support::MakeTempDir(QStringLiteral("scripts"));
    const QString out = dir + QStringLiteral("/out.txt");
    const QString unit1 = Write(dir + QStringLiteral("/Unit1.pas"),
                                WriterProcedure(QStringLiteral("Hello"), out, QStringLiteral("'hello'")) +
                                    QStringLiteral("\nprocedure Twice(A);\nbegin\nend;\n"));
    Write(dir + QStringLiteral("/Unit1.dfm"),
          QStringLiteral("object Form1: TForm1\n  Caption = 'One'\nend\n"));
    const QString tools =
        Write(dir + QStringLiteral("/Tools.pas"), QStringLiteral("procedure Tidy;\nbegin\nend;\n"));
    const QString other =
        Write(dir + QStringLiteral("/Other.pas"), QStringLiteral("procedure Go;\nbegin\nend;\n"));

    TBoxReader boxes;
    THostWithScripts host;
    const QString scripts = dir + QStringLiteral("/Scripts.PrjScr");
    const QString others = dir + QStringLiteral("/Others.PrjScr");
    host.Workspace->AddProject(scripts, {unit1, tools, dir + QStringLiteral("/Notes.txt")});
    host.Workspace->AddProject(others, {other});
    // On disk but not open: Browse opens it.
    const QString later = dir + QStringLiteral("/Later.PrjScr");
    host.Workspace->AddProject(
        later, {Write(dir + QStringLiteral("/Later.pas"), QStringLiteral("procedure Soon;\nbegin\nend;\n"))},
        false);
    host.Workspace->OpenDialogAnswer = QStringList{later};
    const InterfacePtr<IQuillrun> quillrun = GetQuillrunInterface();
    ASSERT_TRUE(quillrun);

    // Mode 3: forms and procedures of every open project, and of one opened with Browse.
    TWindowDriver pick = TWindowDriver::Titled(QStringLiteral("Select Item To Run"), [&](QWidget* dialog) {
        auto* tree = Child<QTreeWidget>(dialog, "tvProcedures");
        ASSERT_TRUE(tree);
        EXPECT_EQ(TreeLines(tree),
                  (QStringList{"Others.PrjScr [0]", "  Other.pas [1]", "    Go [2]", "Scripts.PrjScr [0]",
                               "  Tools.pas [1]", "    Tidy [2]", "  Unit1.pas [3]", "    Hello [2]"}));
        EXPECT_EQ(Child<QLabel>(dialog, "Label_Text")->text(), QStringLiteral("Select script to run"));
        Click(dialog, "btnBrowse");
        EXPECT_EQ(host.Workspace->OpenDialogCaptions, QStringList{QStringLiteral("Select project to open")});
        EXPECT_EQ(TreeLines(tree).mid(0, 3),
                  (QStringList{"Later.PrjScr [0]", "  Later.pas [1]", "    Soon [2]"}));
        auto* ok = Child<QAbstractButton>(dialog, "btnOk");
        // A project without a stored start procedure does not run.
        tree->setCurrentItem(Node(tree, QStringLiteral("Scripts.PrjScr")));
        EXPECT_FALSE(ok->isEnabled());
        tree->setCurrentItem(Node(tree, QStringLiteral("Hello")));
        EXPECT_TRUE(ok->isEnabled());
        SaveScreenshot(*dialog, QStringLiteral("quillrun-select-item-to-run"));
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    host.Send("Quillrun:RunScript", QString());
    EXPECT_TRUE(pick.Done) << "the dialog was shown";
    EXPECT_EQ(Read(out), QStringLiteral("hello"));
    EXPECT_EQ(boxes.Take(), QStringList());

    // Mode 1 for one project: only the module with a form, and no Browse.
    TWindowDriver form = TWindowDriver::Titled(QStringLiteral("Select Item To Run"), [&](QWidget* dialog) {
        auto* tree = Child<QTreeWidget>(dialog, "tvProcedures");
        ASSERT_TRUE(tree);
        EXPECT_EQ(TreeLines(tree), (QStringList{"Scripts.PrjScr [0]", "  Unit1.pas [3]"}));
        EXPECT_EQ(Child<QLabel>(dialog, "Label_Text")->text(), QStringLiteral("Select form to show"));
        EXPECT_FALSE(Child(dialog, "btnBrowse")->isVisible());
        tree->setCurrentItem(Node(tree, QStringLiteral("Unit1.pas")));
        Click(dialog, "btnOk");
    });
    EXPECT_EQ(quillrun->SelectItemToRun(scripts, QString(), 1), unit1 + u'>');
    EXPECT_TRUE(form.Done);

    // Mode 2 for the other project: a double click on its project node does nothing;
    // Cancel answers nothing.
    TWindowDriver cancel = TWindowDriver::Titled(QStringLiteral("Select Item To Run"), [&](QWidget* dialog) {
        auto* tree = Child<QTreeWidget>(dialog, "tvProcedures");
        ASSERT_TRUE(tree);
        EXPECT_EQ(TreeLines(tree), (QStringList{"Others.PrjScr [0]", "  Other.pas [1]", "    Go [2]"}));
        EXPECT_EQ(Child<QLabel>(dialog, "Label_Text")->text(), QStringLiteral("Select procedure to run"));
        QTreeWidgetItem* project = Node(tree, QStringLiteral("Others.PrjScr"));
        tree->setCurrentItem(project);
        const QRect place = tree->visualItemRect(project);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, place.center());
        EXPECT_TRUE(dialog->isVisible()) << "OK is disabled on a project node";
        Click(dialog, "btnCancel");
    });
    EXPECT_EQ(quillrun->SelectItemToRun(others, QString(), 2), QString());
    EXPECT_TRUE(cancel.Done);
    EXPECT_EQ(boxes.Take(), QStringList());
}

// The installed projects page: the stored list up to its first gap, Install through the
// desktop's file dialog with two files, Move Down, and OK storing the list at once. The
// designer page: defaults then Cancel leave the settings; the grid labels focus their edits.
TEST(HostScriptTools, OptionPagesAsThePreferencesDialogHoldsThem) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    const QString dir = testing_support::MakeTempDir(QStringLiteral("projects"));
    const QString a = Write(dir + QStringLiteral("/A.PrjScr"), QString());
    const QString b = Write(dir + QStringLiteral("/B.PrjScr"), QString());
    TBoxReader boxes;
    THostWithScripts host;
    const InterfacePtr<IClient> client = host.ClientInterface();
    const InterfacePtr<IQuillrun> quillrun = GetQuillrunInterface();
    ASSERT_TRUE(quillrun);
    {
        const InterfacePtr<IOptionsWriter> writer =
            client->GetOptionsManager()->GetOptionsWriter(QStringLiteral("Quillrun"));
        writer->WriteString(QStringLiteral("Global Projects"), QStringLiteral("Item0"),
                            QStringLiteral("  /p/One.PrjScr  "));
        writer->WriteString(QStringLiteral("Global Projects"), QStringLiteral("Item2"),
                            QStringLiteral("/p/Three.PrjScr"));
    }
    TPreferencesDialog projects(client, QStringLiteral("GlobalProjects"));
    ASSERT_TRUE(projects.Page);
    projects.Options->ReloadOptions();
    projects.Page->SetStateControls();
    QWidget* page = &projects.Dialog;
    auto* list = Child<QTreeView>(page, "dxlInstalled");
    ASSERT_TRUE(list);
    EXPECT_EQ(Rows(list), QStringList{QStringLiteral("/p/One.PrjScr")});
    EXPECT_FALSE(projects.Page->GetModified());

    // The files are chosen A, then B; B is appended first, so A ends up last and focused.
    TWindowDriver choose([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
                         [&](QWidget* window) {
                             auto* dialog = qobject_cast<QFileDialog*>(window);
                             EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Select Script Project File"));
                             EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
                             dialog->setDirectory(dir);
                             auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                             ASSERT_TRUE(name);
                             name->setText(QStringLiteral("\"A.PrjScr\" \"B.PrjScr\""));
                             static_cast<QDialog*>(dialog)->accept();
                         });
    Click(page, "btnInstalledAdd");
    EXPECT_TRUE(choose.Done) << "the file dialog was shown";
    EXPECT_EQ(Rows(list), (QStringList{QStringLiteral("/p/One.PrjScr"), b, a}));
    EXPECT_EQ(list->currentIndex().row(), 2);
    EXPECT_TRUE(list->selectionModel()->isRowSelected(2, QModelIndex())) << "the focused row shows";
    EXPECT_TRUE(projects.Page->GetModified());
    EXPECT_FALSE(Child(page, "btnInstalledMoveDown")->isEnabled());
    Click(page, "btnInstalledMoveUp");
    EXPECT_EQ(Rows(list), (QStringList{QStringLiteral("/p/One.PrjScr"), a, b}));
    // Move Down on the second-to-last row makes it the last.
    Click(page, "btnInstalledMoveDown");
    EXPECT_EQ(Rows(list), (QStringList{QStringLiteral("/p/One.PrjScr"), b, a}));
    SaveScreenshot(projects.Dialog, QStringLiteral("quillrun-global-projects"));
    projects.Page->GetStateControls();
    const InterfacePtr<IStrings> installed = quillrun->GetGlobalProjects();
    QStringList taken;
    for (int32_t i = 0; installed && i < installed->GetCount(); ++i)
        taken << installed->GetItem(i);
    EXPECT_EQ(taken, (QStringList{QStringLiteral("/p/One.PrjScr"), b, a}));
    const InterfacePtr<IOptionsReader> reader =
        client->GetOptionsManager()->GetOptionsReader(QStringLiteral("Quillrun"), QString());
    EXPECT_EQ(reader->ReadString(QStringLiteral("Global Projects"), QStringLiteral("Item2"), QString()), a);

    // The designer page, filled from settings without snapping.
    const InterfacePtr<IFormDesignerSettings> settings = quillrun->GetFormDesignerSettings();
    settings->SetGridSizeX(20);
    settings->SetSnapToGrid(false);
    TPreferencesDialog designer(client, QStringLiteral("FormDesigner"));
    ASSERT_TRUE(designer.Page);
    QWidget* form = &designer.Dialog;
    auto* gridX = Child<QLineEdit>(form, "Edit_GridSizeX");
    auto* gridY = Child<QLineEdit>(form, "Edit_GridSizeY");
    ASSERT_TRUE(gridX && gridY);
    EXPECT_EQ(gridX->text(), QStringLiteral("20"));
    EXPECT_FALSE(gridX->isEnabled());
    EXPECT_EQ(designer.Page->GetNotificationCode(), 14);
    designer.Page->SetDefaultState();
    EXPECT_EQ(gridX->text(), QStringLiteral("8"));
    EXPECT_TRUE(gridX->isEnabled());
    EXPECT_TRUE(Child<QCheckBox>(form, "Check_SnapToGrid")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(form, "Check_ShowCaptions")->isChecked());
    designer.Dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&designer.Dialog));
    Child(form, "Check_ShowHints")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::AltModifier);
    EXPECT_TRUE(gridY->hasFocus()) << "Alt+Y focuses the Y edit";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_X, Qt::AltModifier);
    EXPECT_TRUE(gridX->hasFocus()) << "Alt+X focuses the X edit";
    SaveScreenshot(designer.Dialog, QStringLiteral("quillrun-form-designer"));
    // Cancel: the page is not taken; the settings and the store keep what they had.
    designer.Options->FlushOptions();
    EXPECT_EQ(settings->GetGridSizeX(), 20);
    EXPECT_FALSE(settings->GetSnapToGrid());
    EXPECT_EQ(reader->ReadInteger(QStringLiteral("Form Designer"), QStringLiteral("GridSizeX"), 0), 20);
    // OK takes the defaults; they are stored when the host flushes its options.
    designer.Page->SetDefaultState();
    designer.Page->GetStateControls();
    EXPECT_EQ(settings->GetGridSizeX(), 8);
    EXPECT_EQ(reader->ReadInteger(QStringLiteral("Form Designer"), QStringLiteral("GridSizeX"), 0), 20);
    designer.Options->FlushOptions();
    EXPECT_EQ(reader->ReadInteger(QStringLiteral("Form Designer"), QStringLiteral("GridSizeX"), 0), 8);
    EXPECT_EQ(boxes.Take(), QStringList());
}

// The editor sets breakpoints and watches; every change reaches it, and a closed project
// gets its breakpoints back when it opens again. The run pauses at each breakpoint, where
// the watched names are evaluated; Run goes on to the end.
TEST(HostScriptTools, BreakpointsAndWatchesPauseARunAsTheEditorSetsThem) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    const QString dir = testing_support::MakeTempDir(QStringLiteral("debug"));
    const QString out = dir + QStringLiteral("/out.txt");
    const QString unit = Write(dir + QStringLiteral("/Sums.pas"),
                               QStringLiteral("procedure Sum;\nvar I, Total, F;\nbegin\n  Total := 0;\n"
                                              "  for I := 1 to 3 do\n    Total := Total + I;\n"
                                              "  AssignFile(F, %1);\n  Rewrite(F);\n  Writeln(F, Total);\n"
                                              "  CloseFile(F);\nend;\n")
                                   .arg(Quoted(out)));
    TBoxReader boxes;
    THostWithScripts host;
    const InterfacePtr<IClient> client = host.ClientInterface();
    const QString projectPath = dir + QStringLiteral("/Debug.PrjScr");
    testing_support::TFakeProject& project = host.Workspace->AddProject(projectPath, {unit});
    host.Workspace->Focused = InterfacePtr<IProject>(&project);
    const InterfacePtr<IQuillrun> quillrun = GetQuillrunInterface();
    ASSERT_TRUE(quillrun);
    ASSERT_TRUE(client->StartServer(QStringLiteral("EditScript")));
    const InterfacePtr<IBreakPoints> breakpoints = quillrun->GetBreakPoints();
    const InterfacePtr<IWatches> watches = quillrun->GetWatches();
    const auto heard = [&] {
        QStringList calls = std::exchange(host.EditorCalls, {});
        return calls.filter(QRegularExpression(QStringLiteral("^(breakpoint|watch) ")));
    };

    // One breakpoint per module and line, the module's name in any case.
    breakpoints->AddBreakPoint(unit, 5, QString(), true);
    breakpoints->AddBreakPoint(unit.toUpper(), 5, QString(), true);
    EXPECT_EQ(heard(), QStringList{QStringLiteral("breakpoint 0 Sums.pas:5")});
    EXPECT_EQ(breakpoints->GetFileBreakPoints(unit)->GetCount(), 1);
    // A line inserted above moves it down; removing the line moves it back.
    breakpoints->ShiftBreakPoints(unit, 2, true);
    EXPECT_TRUE(breakpoints->IsBreakPointEnabled(unit, 6));
    breakpoints->ShiftBreakPoints(unit, 2, false);
    EXPECT_TRUE(breakpoints->IsBreakPointEnabled(unit, 5));
    EXPECT_EQ(heard(), (QStringList{QStringLiteral("breakpoint 2 Sums.pas:6"),
                                    QStringLiteral("breakpoint 2 Sums.pas:5")}));
    // Closing the project drops its breakpoints; opening it again brings them back.
    NotifyDocument(client, cDocumentBeforeClose, projectPath);
    EXPECT_FALSE(breakpoints->IsBreakPointEnabled(unit, 5));
    NotifyDocument(client, cDocumentLoading, projectPath);
    EXPECT_TRUE(breakpoints->IsBreakPointEnabled(unit, 5));
    EXPECT_EQ(heard(), (QStringList{QStringLiteral("breakpoint 1 Sums.pas:5"),
                                    QStringLiteral("breakpoint 0 Sums.pas:5")}));

    // Watches are numbered in turn and kept with the focused project.
    const int32_t total = watches->AddWatch(QStringLiteral("Total"));
    const int32_t index = watches->AddWatch(QStringLiteral("I * 10"));
    EXPECT_EQ(index, total + 1);
    watches->ChangeWatch(index, QStringLiteral("I"));
    EXPECT_EQ(heard(), (QStringList{QStringLiteral("watch 0 %1 Total").arg(total),
                                    QStringLiteral("watch 0 %1 I * 10").arg(index),
                                    QStringLiteral("watch 2 %1 I").arg(index)}));
    // Without a focused project a watch cannot be kept: the editor is told so.
    host.Workspace->Focused = nullptr;
    int32_t number = 99;
    EXPECT_NE(watches->Raw_AddWatch(QStringLiteral("Lost"), &number), S_OK);
    EXPECT_EQ(number, 0);
    EXPECT_NE(watches->Raw_RemoveWatch(total), S_OK);
    host.Workspace->Focused = InterfacePtr<IProject>(&project);

    // The loop's line stops on each pass; the line after the loop once more.
    breakpoints->AddBreakPoint(unit, 6, QString(), true);
    EXPECT_EQ(heard(), QStringList{QStringLiteral("breakpoint 0 Sums.pas:6")});
    const InterfacePtr<IQuillrunDebugger> debugger = quillrun->GetDebugger();
    QStringList pauses;
    QTimer resume;
    resume.setInterval(5);
    resume.callOnTimeout([&] {
        if (debugger->GetState() != cDebuggerState_Paused) return;
        pauses << QStringLiteral("I=%1 Total=%2")
                      .arg(debugger->Evaluate(QStringLiteral("I"), 0),
                           debugger->Evaluate(QStringLiteral("Total"), 0));
        debugger->Run();
    });
    resume.start();
    host.Send("Quillrun:RunScript", QStringLiteral("ProcName=Sums>Sum"));
    resume.stop();
    // After the loop its variable is the interpreter's to leave; the total is the sum.
    ASSERT_EQ(pauses.size(), 4);
    EXPECT_EQ(pauses.mid(0, 3), (QStringList{QStringLiteral("I=1 Total=0"), QStringLiteral("I=2 Total=1"),
                                             QStringLiteral("I=3 Total=3")}));
    EXPECT_TRUE(pauses[3].endsWith(QStringLiteral(" Total=6"))) << pauses[3].toStdString();
    EXPECT_EQ(host.EditorCalls.filter(QStringLiteral("ShowExecutionPoint Sums.pas")),
              (QStringList{QStringLiteral("ShowExecutionPoint Sums.pas 5"),
                           QStringLiteral("ShowExecutionPoint Sums.pas 5"),
                           QStringLiteral("ShowExecutionPoint Sums.pas 5"),
                           QStringLiteral("ShowExecutionPoint Sums.pas 6")}));
    EXPECT_EQ(Read(out), QStringLiteral("6"));
    EXPECT_EQ(debugger->GetState(), cDebuggerState_Stopped);

    // Removed, the breakpoints pause nothing.
    breakpoints->RemoveBreakPoint(unit, 5);
    breakpoints->RemoveBreakPoint(unit, 6);
    watches->RemoveWatch(total);
    EXPECT_EQ(heard(), (QStringList{QStringLiteral("breakpoint 1 Sums.pas:5"),
                                    QStringLiteral("breakpoint 1 Sums.pas:6"),
                                    QStringLiteral("watch 1 %1 ").arg(total)}));
    pauses.clear();
    resume.start();
    host.Send("Quillrun:RunScript", QStringLiteral("ProcName=Sums>Sum"));
    resume.stop();
    EXPECT_TRUE(pauses.isEmpty());
    EXPECT_EQ(boxes.Take(), QStringList());
}

// Ctrl+Break on the display pauses a script that keeps the host busy in a loop; the editor
// shows where; a second Pause changes nothing, and Stop ends the run there.
TEST(HostScriptTools, CtrlBreakPausesALoopingScriptAndStopEndsIt) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    testing_support::TVirtualDisplay display;
    if (display.Name.isEmpty()) GTEST_SKIP() << "Xvfb could not be started";
    const QString dir = testing_support::MakeTempDir(QStringLiteral("busy"));
    const QString out = dir + QStringLiteral("/out.txt");
    const QString started = dir + QStringLiteral("/started.txt");
    // Long enough for the key, short enough to end by itself when the key is not seen. It
    // says when it runs: the first run of a session also registers the script units first.
    Write(dir + QStringLiteral("/Busy.pas"),
          QStringLiteral("procedure Spin;\nvar I, F;\nbegin\n  AssignFile(F, %2); Rewrite(F); CloseFile(F);\n"
                         "  I := 0;\n  while I < 100000000 do\n"
                         "    I := I + 1;\n  AssignFile(F, %1);\n  Rewrite(F);\n  Writeln(F, I);\n"
                         "  CloseFile(F);\nend;\n")
              .arg(Quoted(out), Quoted(started)));
    TBoxReader boxes;
    THostWithScripts host;
    host.Workspace->AddProject(dir + QStringLiteral("/Busy.PrjScr"), {dir + QStringLiteral("/Busy.pas")});
    const InterfacePtr<IQuillrun> quillrun = GetQuillrunInterface();
    ASSERT_TRUE(quillrun);
    const InterfacePtr<IQuillrunDebugger> debugger = quillrun->GetDebugger();

    // The key is pressed, once the script runs, until the run pauses.
    std::atomic<bool> paused{false};
    std::atomic<int> presses{0};
    std::thread presser([&] {
        for (int i = 0; i < 100 && !paused; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (QFileInfo::exists(started) && !paused && testing_support::SendCtrlBreak(display.Name))
                ++presses;
        }
    });
    int seen = 0;
    QString evaluated;
    QTimer stopper;
    stopper.setInterval(5);
    stopper.callOnTimeout([&] {
        if (debugger->GetState() != cDebuggerState_Paused) return;
        paused = true;
        ++seen;
        evaluated = debugger->Evaluate(QStringLiteral("I"), 0);
        debugger->Pause();
        EXPECT_EQ(debugger->GetState(), cDebuggerState_Paused) << "Pause while paused changes nothing";
        debugger->Stop();
    });
    stopper.start();
    host.Send("Quillrun:RunScript", QStringLiteral("ProcName=Busy>Spin"));
    stopper.stop();
    paused = true;
    presser.join();
    EXPECT_GT(presses, 0);
    EXPECT_EQ(seen, 1);
    EXPECT_GT(evaluated.toLongLong(), 0) << evaluated.toStdString();
    EXPECT_EQ(Read(out), QStringLiteral("<none>")) << "stopped before its end";
    const QStringList shown = host.EditorCalls.filter(QStringLiteral("ShowExecutionPoint Busy.pas"));
    ASSERT_EQ(shown.size(), 1) << host.EditorCalls.join(u'\n').toStdString();
    EXPECT_TRUE(shown[0].endsWith(u" 5") || shown[0].endsWith(u" 6")) << shown[0].toStdString();
    EXPECT_TRUE(quillrun->GetRunningProjectFileName().isEmpty());
    EXPECT_EQ(boxes.Take(), QStringList());
}
