// The workspace's message list in the host: the real workspace module hands out its one
// manager, whose every change reaches the client's notification handlers as a messages
// notification; in the running program, "Find in Files..." from the workspace's menu fills
// the Messages panel, and a double click on a result runs its call-back. Run in child
// processes, so that the runtime binds the modules loaded by that process and no other.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTreeView>

#include <Qsci/qsciscintilla.h>

#include "rackmere/forms/Form_InstrumentHolder.h"
#include "rackmere/forms/Form_InstrumentPanel.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/forms/Manage_DeviceViews.h"
#include "rackmere/forms/tests/HostGuiHelpers.h"

#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/HostTestSupport.h"
#include "testing/TestSupport.h"
#include "testing/VFSTestSupport.h"

namespace messages_host {

using namespace hosttest;

// The fixture runs the real workspace module through a client and records what its handler is
// told. A test calls StartWorkspaceModule itself as its first step; from then on each notification
// lands as a line in Events, and TakeNotifications drains those lines. Until that call FClient is
// null and the destructor has nothing to undo.
class HostMessages : public vfstest::HostFilesTest {
protected:
    // The ASSERT leaves just this function when the server does not start, so a caller has to wrap
    // the call in ASSERT_NO_FATAL_FAILURE to stop its own test as well.
    void StartWorkspaceModule() {
        rackmere::FileExtensions_Create(ProgramFolder);
        // Set before anything below can fail, so that the destructor frees the extensions even
        // when the server does not start.
        FExtensions = true;
        FClient = std::make_unique<TRealWorkspaceClient>(Events, ProgramFolder);
        FClient->KnownModules = {QStringLiteral("Atlasdesk")};
        ASSERT_TRUE(FClient->StartServer(QStringLiteral("Atlasdesk")));
        FClient->RegisterNotificationHandler(Handler);
    }
    // The order matters: the handler is taken off while the client still lives, the client goes
    // next, and the file extensions last, since the client was started after they were created.
    // Handler and Events are members and so still exist while this body runs.
    ~HostMessages() override {
        if (FClient) FClient->UnregisterNotificationHandler(Handler);
        FClient.reset();
        if (FExtensions) rackmere::FileExtensions_Free();
    }
    // The messages notifications the handler saw since the last call.
    QStringList TakeNotifications() {
        QStringList seen;
        // The prefix is the handler's own name, the word messages and two spaces, 17 characters in
        // all, so "handler messages 4" leaves "4". A change of the name given to Handler needs a
        // change here too.
        for (const QString& line : Events.Lines)
            if (line.startsWith(QStringLiteral("handler messages "))) seen << line.mid(17);
        // Drops the lines of other notifications as well, so that the next call starts from
        // nothing.
        Events.Lines.clear();
        return seen;
    }

    // Declared before Handler, which records into it. Members are destroyed in reverse order, so
    // the record outlives the fixture's own hold on the handler.
    TEvents Events;
    InterfacePtr<INotificationHandler> Handler{new TRecordingHandler(Events, QStringLiteral("handler"))};

private:
    std::unique_ptr<TRealWorkspaceClient> FClient;
    bool FExtensions = false;
};

// "class:number:text" of every message, oldest first.
QString Listing(IMessagesManager& Manager) {
    QStringList rows;
    for (int32_t i = 0; i < Manager.MessagesCount(); ++i) {
        const InterfacePtr<IMessageItem> item = Manager.Messages(i);
        rows << QStringLiteral("%1:%2:%3")
                    .arg(item->GetMsgClass())
                    .arg(item->GetMsgIndex())
                    .arg(item->GetText());
    }
    // An empty list gives an empty string, which is what a case that ends cleared expects. Rows
    // are parted by a space, so the cases keep to one-word texts.
    return rows.join(u' ');
}

// One row of the table: Steps runs on a list just emptied, then both strings are compared as a
// whole. As the cases show, code 0 is an added message, 1 a replaced last one, 2 an update after
// clearing a class, number or document or after a bracket, 3 a cleared list, and 4 an add that
// asked to replace the last of its class, even if there was none.
struct TManagerCase {
    const char* Name;
    std::function<void(IMessagesManager&)> Steps;
    const char* Listing;
    const char* Notifications; // codes in order
};

void Add(IMessagesManager& M, const char* Class, const char* Text, bool ReplaceLast = false,
         const char* Document = "a.vhd") {
    M.AddMessage(Class, Text, "Test", Document, "", "", -1, ReplaceLast);
}

// The text and the call-back travel as two strings, because the call-back's parameters may hold
// bars of their own, as in "FileName=/p/a.vhd|X=3".
void AddParametric(IMessagesManager& M, const char* Parameters, const char* CallBack = "") {
    // The call takes writable char pointers, so the literals are copied into arrays that live
    // until it returns.
    QByteArray parameters(Parameters), callBack(CallBack);
    M.AddMessageParametric(parameters.data(), callBack.data());
}

const TManagerCase cManagerCases[] = {
    {"replace-last on an empty list appends number 1", [](IMessagesManager& M) { Add(M, "A", "one", true); },
     "A:1:one", "0"},
    {"two replace-last adds of one class keep one message",
     [](IMessagesManager& M) {
         // Class "a" counts as the same class as "A". The second add takes the place of the first:
         // one message is left, again with number 1 but with the new spelling and text.
         Add(M, "A", "one", true);
         Add(M, "a", "two", true);
     },
     "a:1:two", "0 1"},
    {"replace-last after another class appends",
     [](IMessagesManager& M) {
         // The last message is of class A, so there is nothing for a B to replace; it is added as
         // number 2 and announced as a plain add.
         Add(M, "A", "one");
         Add(M, "B", "two", true);
     },
     "A:1:one B:2:two", "0 0"},
    {"replace-last-of-class with no message of the class appends",
     [](IMessagesManager& M) {
         // Nothing of class B exists, so the message is appended, yet the code is 4 and not 0: it
         // tells which way of adding was used, not whether a message went.
         Add(M, "A", "one");
         AddParametric(M, "Class=B|Text=two|ReplaceLastMessageOfSameClass=True");
     },
     "A:1:one B:2:two", "0 4"},
    {"replace-last-of-class removes the last of the class only",
     [](IMessagesManager& M) {
         // a1, b1 and a2 get the numbers 1, 2 and 3. The new message removes a2 and is appended as
         // 4; number 3 is not given out again, and the older a1 stays.
         Add(M, "A", "a1");
         Add(M, "B", "b1");
         Add(M, "A", "a2");
         AddParametric(M, "Class=A|Text=a3|ReplaceLastMessageOfSameClass=true");
     },
     "A:1:a1 B:2:b1 A:4:a3", "0 0 0 4"},
    {"both replace keys: the one of the class wins",
     [](IMessagesManager& M) {
         // The last message is b1, so the key that looks at the last message alone would find
         // another class and leave a1 in place. The result lacks a1, which shows that the key for
         // the class decided.
         Add(M, "A", "a1");
         Add(M, "B", "b1");
         AddParametric(
             M, "Class=A|Text=a2|ReplaceLastMessageIfSameClass=True|ReplaceLastMessageOfSameClass=True");
     },
     "B:2:b1 A:3:a2", "0 0 4"},
    {"clearing a class keeps the numbers and the count goes on",
     [](IMessagesManager& M) {
         // Numbers 1 and 2 are given out, then 1 goes. b1 keeps its 2 and c1 gets 3, so a number
         // held by someone outside does not come to mean another message.
         Add(M, "A", "a1");
         Add(M, "B", "b1");
         M.ClearMessagesOfClass("a");
         Add(M, "C", "c1");
     },
     "B:2:b1 C:3:c1", "0 0 2 0"},
    {"clearing all starts the count again",
     [](IMessagesManager& M) {
         // Unlike clearing a class, clearing everything resets the numbering: a2 gets number 1
         // again. The test's loop relies on this to begin each case at 1.
         Add(M, "A", "a1");
         M.ClearMessages();
         Add(M, "A", "a2");
     },
     "A:1:a2", "0 3 0"},
    {"clearing a number no message has still updates",
     [](IMessagesManager& M) {
         // The one message has number 1, so 7 matches nothing. The list is unchanged, but code 2
         // is sent all the same.
         Add(M, "A", "a1");
         M.ClearMessageByIndex(7);
     },
     "A:1:a1", "0 2"},
    {"a bracket of ten adds sends one full update, nested only at the outer end",
     [](IMessagesManager& M) {
         // None of the ten adds is announced on its own, and the inner EndUpdate is silent. The
         // outer one sends the single 2; the 3 comes from the final clear, which also makes the
         // listing empty.
         M.BeginUpdate();
         M.BeginUpdate();
         for (int i = 0; i < 10; ++i)
             Add(M, "A", "x");
         M.EndUpdate();
         M.EndUpdate();
         M.ClearMessages();
     },
     "", "2 3"},
    {"a document's messages go by its file name in any case, not by a full path",
     [](IMessagesManager& M) {
         // The argument is reduced to its file name, top.vhd, and compared with the stored
         // document ignoring case. "Top.VHD" matches and goes; the message stored with the full
         // path stays, although it equals the argument letter for letter.
         Add(M, "A", "name", false, "Top.VHD");
         Add(M, "A", "path", false, "/p/top.vhd");
         Add(M, "A", "other", false, "b.vhd");
         M.ClearMessagesForDocument("/p/top.vhd");
     },
     "A:2:path A:3:other", "0 0 0 2"},
    {"classes differing beyond ASCII case stay apart",
     [](IMessagesManager& M) {
         // The class names differ just in the case of a letter outside ASCII. Replace-last
         // therefore takes them for two classes and appends number 2, where "A" and "a" would have
         // been one.
         Add(M, "\xc3\xa9t\xc3\xa9", "one");
         Add(M, "\xc3\x89t\xc3\xa9", "two", true);
     },
     "\xc3\xa9t\xc3\xa9:1:one \xc3\x89t\xc3\xa9:2:two", "0 0"},
};

} // namespace messages_host

using namespace messages_host;

// The DISABLED_ prefix keeps gtest from running this in an ordinary pass; the HostMessagesRun test
// below starts it by its full name in a child process. A new name has to be entered there too.
TEST_F(HostMessages, DISABLED_ChildTheManagerNumbersReplacesAndAnnouncesAsATable) {
    ASSERT_NO_FATAL_FAILURE(StartWorkspaceModule());
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    ASSERT_TRUE(workspace);
    const InterfacePtr<IMessagesManager> manager = workspace->DM_MessagesManager();
    ASSERT_TRUE(manager);
    // Two calls must give the same object, not two equal ones, so the pointers themselves are
    // compared.
    EXPECT_EQ(workspace->DM_MessagesManager().Get(), manager.Get()) << "one manager for the workspace";
    for (const TManagerCase& c : cManagerCases) {
        SCOPED_TRACE(c.Name);
        // Every case uses the same manager, so the list is emptied first, which also sets the
        // numbering back to 1. That clear is itself announced with code 3, so the notifications
        // are drained after it and before the steps run.
        manager->ClearMessages();
        TakeNotifications();
        c.Steps(*manager);
        EXPECT_EQ(Listing(*manager).toStdString(), c.Listing);
        EXPECT_EQ(TakeNotifications().join(u' ').toStdString(), c.Notifications);
    }

    // The parametric form: keys in any case, the image index read as a number, the call-back
    // parameters in both values.
    manager->ClearMessages();
    AddParametric(
        *manager,
        "class=[Found]|TEXT=hit|Source=Search|Document=a.vhd|CallBackProcess=Atlasdesk:ViewSearchResult|"
        "CallBackProcess2=Atlasdesk:More|UserId=u7|HelpFileName=h.chm|HelpTopic=t1|ImageIndex=111",
        "FileName=/p/a.vhd|X=3");
    // Three shapes of the image index, read back below: an empty value gives 0, a value that is no
    // number gives -1, and a missing key gives -1.
    AddParametric(*manager, "Class=B|ImageIndex=");
    AddParametric(*manager, "Class=B|ImageIndex=many");
    AddParametric(*manager, "Class=B");
    // None of the three B messages replaces another, since no replace key was given.
    ASSERT_EQ(manager->MessagesCount(), 4);
    const InterfacePtr<IMessageItem> first = manager->Messages(0);
    EXPECT_EQ(first->GetMsgClass(), "[Found]");
    EXPECT_EQ(first->GetText(), "hit");
    EXPECT_EQ(first->GetCallBackProcess(), "Atlasdesk:ViewSearchResult");
    EXPECT_EQ(first->GetCallBackProcess2(), "Atlasdesk:More");
    EXPECT_EQ(first->GetCallBackParameters(), "FileName=/p/a.vhd|X=3");
    // There is a single call-back string in the call; it is stored for the first and the second
    // call-back process alike.
    EXPECT_EQ(first->GetCallBackParameters2(), "FileName=/p/a.vhd|X=3");
    EXPECT_EQ(first->GetUserId(), "u7");
    EXPECT_EQ(first->GetHelpFileName(), "h.chm");
    // The key is HelpTopic, but the value is read back through GetHelpFileID.
    EXPECT_EQ(first->GetHelpFileID(), "t1");
    EXPECT_EQ(first->GetImageIndex(), 111);
    // The value counts days, so 1.0 / 24 allows a difference of one hour between the message's
    // time and now.
    EXPECT_LT(std::abs(first->GetMsgDateTime().Value - TDateTime::Now().Value), 1.0 / 24);
    EXPECT_EQ(manager->Messages(1)->GetImageIndex(), 0);
    EXPECT_EQ(manager->Messages(2)->GetImageIndex(), -1);
    EXPECT_EQ(manager->Messages(3)->GetImageIndex(), -1);
    // A position outside the list fails, and a held message outlives its removal.
    IMessageItem* none = nullptr;
    // Four messages stand at positions 0 to 3, so 4 is the first position past the end. The raw
    // form is called to see the failure as a result code and to check that the out pointer stays
    // null.
    EXPECT_TRUE(Failed(manager->Raw_Messages(4, &none)));
    EXPECT_FALSE(none);
    manager->ClearMessages();
    EXPECT_EQ(first->GetText(), "hit");
}

// Runs the disabled test above in its own process. The string has to match suite and test name
// exactly, prefix included.
TEST(HostMessagesRun, TheManagerNumbersReplacesAndAnnouncesThroughTheRuntime) {
    host_driver::RunChildScenario(
        QStringLiteral("HostMessages.DISABLED_ChildTheManagerNumbersReplacesAndAnnouncesAsATable"),
        QString());
}

namespace messages_host {

using host_panels::DoubleClick;
using host_panels::ShownEditorOf;
using host_panels::ViewWindow;

// Right-clicks the tree's empty space and chooses the entry of the menu that pops up.
bool ChooseFromWorkspaceMenu(QTreeView* Tree, const QString& Caption) {
    bool chosen = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        // Stopped before the entry runs, because the entry may open a dialog with an event loop of
        // its own, in which a further tick would come back in here.
        poll.stop();
        QAction* action = gui_fakes::MenuItem(menu, Caption);
        // The popup is closed before the action is triggered, so that a dialog opened by the
        // action does not come up under an open menu.
        menu->close();
        if (action) {
            chosen = true;
            action->trigger();
        }
    });
    poll.start();
    // Ten pixels in from the left and up from the bottom, which is empty space as long as the rows
    // do not fill the view.
    const QPoint at(10, Tree->viewport()->height() - 10);
    // The pointer is moved as well, so that code asking for the cursor's position and code reading
    // the event see the same place.
    QCursor::setPos(Tree->viewport()->mapToGlobal(at));
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, Tree->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(Tree->viewport(), &event);
    // Needed when no menu came up; the lambda refers to locals of this function.
    poll.stop();
    return chosen;
}

// The Projects panel's tree, shown from the main form's menu; none when it does not show.
QTreeView* ShownProjectsTree(rackmere::TMainForm& Main) {
    gui_fakes::MenuItem(Main.PopupMenu, QStringLiteral("Projects"))->trigger();
    rackmere::TServerViewPanelForm* projects = ViewWindow(QStringLiteral("Projects"));
    return projects ? projects->findChild<QTreeView*>(QStringLiteral("MainGrid")) : nullptr;
}

// Runs the event loop until Done answers true; false when Milliseconds pass first.
bool WaitFor(const std::function<bool()>& Done, int Milliseconds) {
    // The condition is tested before any event is processed, so one that already holds returns at
    // once. Time is checked between rounds: a modal dialog opened by an event keeps processEvents
    // from returning, so the wait can last longer than Milliseconds.
    QElapsedTimer clock;
    clock.start();
    while (!Done()) {
        if (clock.elapsed() > Milliseconds) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // A short sleep, so that waiting does not keep a processor busy while other threads or
        // processes work.
        QThread::msleep(5);
    }
    return true;
}

} // namespace messages_host

using namespace messages_host;

// Started by name from the last test of the file. The steps build on each other: the search fills
// the list, the report and the double click use its rows, and Clear All then empties it.
TEST(HostFindInFilesChild, DISABLED_FindInFilesFromTheMenuFillsTheMessagesPanel) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    // Created before the host and freed after the inner block, so that the host is gone by the
    // time the extensions go.
    rackmere::FileExtensions_Create(testing_support::BinDir());
    {
        host_driver::TDriverHost host(testing_support::SystemDir());
        host.Client().OpenDocumentsNamed({copy + "/Demo.DsnWrk"});
        host_driver::TShownDialogs dialogs;
        rackmere::TMainForm* main = rackmere::MainForm();
        ASSERT_TRUE(main);
        main->show();
        ASSERT_TRUE(main->PopupMenuPopup());
        for (const char* panel : {"Projects", "Messages"}) {
            QAction* action = gui_fakes::MenuItem(main->PopupMenu, QString::fromLatin1(panel));
            ASSERT_TRUE(action && action->isVisible()) << gui_fakes::MenuTexts(main->PopupMenu);
        }
        // The rack is checked only if the form has a manager and the manager has a rack; without
        // them the test goes on.
        if (rackmere::TInstrumentHolderForm* rack = main->Manager ? main->Manager->Rack() : nullptr) {
            const std::unique_ptr<QMenu> rackMenu(rack->BuildPopupMenu());
            EXPECT_TRUE(gui_fakes::MenuItem(rackMenu.get(), QStringLiteral("Messages")))
                << gui_fakes::MenuTexts(rackMenu.get());
        }
        QTreeView* projectsTree = ShownProjectsTree(*main);
        ASSERT_TRUE(projectsTree);

        // The dialog is answered as a user would: the folder's VHDL files, recursively.
        QString dialogTitle;
        // Started before the menu entry is chosen: the dialog may hold up that call, and then this
        // timer is what answers it from inside the dialog's own event loop.
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            QDialog* dialog = nullptr;
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->isVisible() && window->objectName() == QLatin1String("FindReplDlgForm"))
                    dialog = qobject_cast<QDialog*>(window);
            if (!dialog) return;
            // One answer is enough. Stopping first keeps a later tick from filling in the dialog
            // again while the click is still being handled.
            answer.stop();
            dialogTitle = dialog->windowTitle();
            QWidget* page = dialog->findChild<QWidget*>(QStringLiteral("tshFindInFiles"));
            ASSERT_TRUE(page);
            page->findChild<QRadioButton*>(QStringLiteral("rbDirectories"))->setChecked(true);
            page->findChild<QComboBox*>(QStringLiteral("cbTextToFind"))
                ->setEditText(QStringLiteral("Blinky"));
            // The mask names the workspace's top folder, but the source lies one level down in
            // Blinky, so the search finds it just because the subfolders are included below.
            page->findChild<QComboBox*>(QStringLiteral("cbFileMask"))
                ->setEditText(copy + QStringLiteral("/*.vhd"));
            page->findChild<QAbstractButton*>(QStringLiteral("cbIncludeSubdirs"))->setChecked(true);
            page->findChild<QAbstractButton*>(QStringLiteral("cbCaseSensitive"))->setChecked(true);
            gui_fakes::SaveShot(dialog, QStringLiteral("find-in-files-dialog-host"));
            dialog->findChild<QAbstractButton*>(QStringLiteral("btnOK"))->click();
        });
        answer.start(30);
        ASSERT_TRUE(ChooseFromWorkspaceMenu(projectsTree, QStringLiteral("Find in Files...")));
        ASSERT_TRUE(WaitFor([&] { return !dialogTitle.isEmpty(); }, 10000)) << "no find dialog showed";
        answer.stop();
        EXPECT_EQ(dialogTitle, "Find Text");

        gui_fakes::MenuItem(main->PopupMenu, QStringLiteral("Messages"))->trigger();
        rackmere::TServerViewPanelForm* messages = ViewWindow(QStringLiteral("Messages"));
        ASSERT_TRUE(messages);
        EXPECT_TRUE(messages->isVisible());
        auto* tree = messages->findChild<QTreeView*>(QStringLiteral("MainTree"));
        ASSERT_TRUE(tree);
        // "entity Blinky is", "end Blinky;", "architecture rtl of Blinky is".
        ASSERT_TRUE(WaitFor([&] { return tree->model()->rowCount() >= 3; }, 10000))
            << tree->model()->rowCount();
        EXPECT_EQ(tree->model()->rowCount(), 3);
        const auto cell = [&](int Row, int Column) {
            return tree->model()->index(Row, Column).data().toString();
        };
        EXPECT_EQ(cell(0, 0), "[Found]");
        EXPECT_EQ(cell(0, 3), "(8, 6): entity Blinky is");
        EXPECT_EQ(cell(2, 3), "(21, 10): architecture rtl of Blinky is");
        EXPECT_EQ(cell(0, 9), "FileName=" + copy + "/Blinky/Blinky.vhd|X=7|Y=5|Length=6");
        messages->resize(720, 240);
        // A window not yet exposed may not be painted, and the picture taken next would be blank.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(messages));
        gui_fakes::SaveShot(messages, QStringLiteral("find-in-files-results"));

        // "Export To Report..." of the panel's menu writes the list as a web page beside the
        // focused project (no document has the focus), and opens it; a browser's parser reads
        // the rows back.
        ASSERT_TRUE(ChooseFromWorkspaceMenu(tree, QStringLiteral("Export To Report...")));
        // The working folder is searched as well, so that a report written to the wrong place is
        // found and fails the check below with its own message.
        QString report;
        for (const QString& folder :
             {copy, copy + QStringLiteral("/Blinky"), copy + QStringLiteral("/Board"), QDir::currentPath()})
            for (const QFileInfo& file : QDir(folder).entryInfoList({QStringLiteral("MessageListReport*")}))
                report = file.absoluteFilePath();
        ASSERT_FALSE(report.isEmpty()) << "no report was written";
        EXPECT_FALSE(report.startsWith(QDir::currentPath() + u'/')) << "written into the working folder";
        QProcess parser;
        // The script collects the td texts of each table row and prints the fourth cell of the
        // rows whose first cell is "[Found]". Heading rows and other tables drop out, and what
        // remains matches column 3 of the tree.
        parser.start(
            QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys\nfrom html.parser import HTMLParser\n"
                            "class P(HTMLParser):\n"
                            "    rows, row, cell = [], None, None\n"
                            "    def handle_starttag(self, t, a):\n"
                            "        if t == 'tr': self.row = []\n"
                            "        if t == 'td' and self.row is not None: self.cell = ''\n"
                            "    def handle_data(self, d):\n"
                            "        if self.cell is not None: self.cell += d\n"
                            "    def handle_endtag(self, t):\n"
                            "        if t == 'td' and self.cell is not None: "
                            "self.row.append(self.cell.strip()); self.cell = None\n"
                            "        if t == 'tr' and self.row: self.rows.append(self.row); self.row = None\n"
                            "p = P(); p.feed(open(sys.argv[1], encoding='utf-8').read())\n"
                            "print('\\n'.join(r[3] for r in p.rows if len(r) > 3 and r[0] == '[Found]'))\n"),
             report});
        ASSERT_TRUE(parser.waitForFinished(30000));
        EXPECT_EQ(QString::fromUtf8(parser.readAllStandardOutput()).trimmed().toStdString(),
                  "(8, 6): entity Blinky is\n(5, 8): end Blinky;\n(21, 10): architecture rtl of Blinky is")
            << report.toStdString() << '\n'
            << parser.readAllStandardError().toStdString();

        // A double click runs the result's call-back: the text editor shows the file with the
        // match selected.
        dialogs.Shown.clear();
        DoubleClick(tree, tree->model()->index(0, 3));
        QsciScintilla* editor = nullptr;
        EXPECT_TRUE(
            WaitFor([&] { return (editor = ShownEditorOf(QStringLiteral("Blinky.vhd"))) != nullptr; }, 5000))
            << dialogs.Shown.join(u'\n').toStdString();
        if (editor) {
            int line = -1, column = -1;
            editor->getCursorPosition(&line, &column);
            EXPECT_EQ(line, 5);
            EXPECT_EQ(editor->selectedText(), "Blinky");
        }
        EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();

        // The panel's menu is the host's named menu; its entries run the panel's actions.
        ASSERT_TRUE(ChooseFromWorkspaceMenu(tree, QStringLiteral("Clear All")));
        // The three results were still listed up to here; the double click does not remove them.
        EXPECT_EQ(tree->model()->rowCount(), 0);

        // "Clipboard" collects what this program copies.
        QApplication::clipboard()->setText(QStringLiteral("entity Blinky is"));
        QApplication::clipboard()->setText(QStringLiteral("signal count : unsigned(23 downto 0);"));
        ASSERT_TRUE(main->PopupMenuPopup());
        QAction* clipboardAction = gui_fakes::MenuItem(main->PopupMenu, QStringLiteral("Clipboard"));
        ASSERT_TRUE(clipboardAction && clipboardAction->isVisible()) << gui_fakes::MenuTexts(main->PopupMenu);
        clipboardAction->trigger();
        rackmere::TServerViewPanelForm* clipboard = ViewWindow(QStringLiteral("Clipboard"));
        ASSERT_TRUE(clipboard);
        auto* paste = clipboard->findChild<QAbstractButton*>(QStringLiteral("Button_PasteAll"));
        ASSERT_TRUE(paste);
        EXPECT_TRUE(paste->isEnabled()) << "the ring holds the copies";
        clipboard->resize(300, 260);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(clipboard));
        gui_fakes::SaveShot(clipboard, QStringLiteral("workspace-clipboard"));

        // "To-Do" lists the focused project's items.
        const InterfacePtr<IWorkspace> workspace = GetWorkspace();
        ASSERT_TRUE(workspace);
        const InterfacePtr<IProject> focused = workspace->DM_FocusedProject();
        ASSERT_TRUE(focused);
        // Three items in rows 0 to 2. State=1 marks the middle one as completed, so it is the one
        // that goes when completed items are hidden.
        ASSERT_TRUE(focused->DM_ToDoManager()->AddItem(QStringLiteral("Name=Check the pin-out|Owner=kim")));
        ASSERT_TRUE(focused->DM_ToDoManager()->AddItem(QStringLiteral("Name=Archive the notes|State=1")));
        ASSERT_TRUE(focused->DM_ToDoManager()->AddItem(QStringLiteral("Name=Route the clock")));
        QAction* todoAction = gui_fakes::MenuItem(main->PopupMenu, QStringLiteral("To-Do"));
        ASSERT_TRUE(todoAction && todoAction->isVisible()) << gui_fakes::MenuTexts(main->PopupMenu);
        todoAction->trigger();
        rackmere::TServerViewPanelForm* todo = ViewWindow(QStringLiteral("To-Do"));
        ASSERT_TRUE(todo);
        QTreeView* todoTree = nullptr;
        // More than one tree in the panel may carry this name, one to a page. The visible one
        // belongs to the page on show, which is the focused project's.
        for (auto* candidate : todo->findChildren<QTreeView*>(QStringLiteral("MainTree")))
            if (candidate->isVisibleTo(todo)) todoTree = candidate;
        ASSERT_TRUE(todoTree) << "the focused project's page shows";
        ASSERT_EQ(todoTree->model()->rowCount(), 3);
        EXPECT_EQ(todoTree->model()->index(0, 1).data().toString(), "Check the pin-out");
        EXPECT_EQ(todoTree->model()->index(0, 4).data().toString(), "kim");
        // Hiding the completed items keeps the focus on the item it was on, now a row higher.
        todoTree->setCurrentIndex(todoTree->model()->index(2, 1));
        // The action is a child of the frame, not of the tree, so the parents are climbed until
        // the frame is met; the loop ends with null if there is none.
        QWidget* frame = todoTree->parentWidget();
        while (frame && frame->objectName() != QLatin1String("ToDoListFrame"))
            frame = frame->parentWidget();
        ASSERT_TRUE(frame);
        auto* showCompleted = frame->findChild<QAction*>(QStringLiteral("MenuItem_ShowCompleted"));
        ASSERT_TRUE(showCompleted && showCompleted->isChecked());
        // The entry starts checked, so triggering it switches the completed items off. "Route the
        // clock" moves from row 2 to row 1, and the current index has to move with it.
        showCompleted->trigger();
        ASSERT_EQ(todoTree->model()->rowCount(), 2);
        EXPECT_EQ(todoTree->currentIndex().row(), 1);
        EXPECT_EQ(todoTree->model()->index(todoTree->currentIndex().row(), 1).data().toString(), "Route the clock");
        todo->resize(560, 200);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(todo));
        gui_fakes::SaveShot(todo, QStringLiteral("workspace-todo"));
    }
    rackmere::FileExtensions_Free();
}

// "Replace in Files..." of the workspace menu on the Blinky source: each place is asked
// about ("Confirm"), Yes for the first and All for the rest, and the count is told; the file
// then names the entity anew everywhere, the Messages panel lists each replacement, and
// ghdl analyses the result.
TEST(HostFindInFilesChild, DISABLED_ReplaceInFilesAsksAtEachPlaceAndWritesTheFile) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString source = copy + QStringLiteral("/Blinky/Blinky.vhd");
    rackmere::FileExtensions_Create(testing_support::BinDir());
    {
        host_driver::TDriverHost host(testing_support::SystemDir());
        host.Client().OpenDocumentsNamed({copy + "/Demo.DsnWrk"});
        rackmere::TMainForm* main = rackmere::MainForm();
        ASSERT_TRUE(main);
        main->show();
        ASSERT_TRUE(main->PopupMenuPopup());
        QTreeView* projectsTree = ShownProjectsTree(*main);
        ASSERT_TRUE(projectsTree);

        // The dialog, then each place's question, answered as a user would.
        QString dialogTitle;
        QStringList asked;
        QTimer answer;
        // This timer is not stopped after its first answer, since the dialog, two questions and
        // the closing message come one after another.
        QObject::connect(&answer, &QTimer::timeout, [&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (!window->isVisible()) continue;
                if (auto* box = qobject_cast<QMessageBox*>(window)) {
                    // Recorded before a button is chosen, so a size of 1 means the first question:
                    // Yes there, All from the second on.
                    asked << box->windowTitle() + QStringLiteral(": ") + box->text();
                    if (asked.size() == 1) gui_fakes::SaveShot(box, QStringLiteral("replace-in-files-asked"));
                    // The ampersand that marks a shortcut is taken out of the text before
                    // comparing. The message with the count has neither a Yes nor an All button,
                    // so it falls through to reject, which closes it.
                    for (QAbstractButton* button : box->buttons())
                        if (button->text().remove(u'&') == (asked.size() == 1 ? "Yes" : "All")) {
                            // Returns right after the click, because the click may close windows
                            // that are still in the list being walked.
                            button->click();
                            return;
                        }
                    box->reject();
                    return;
                }
                // The dialog may still be visible while the replacing runs; a title already stored
                // marks it as answered.
                if (window->objectName() != QLatin1String("FindReplDlgForm") || !dialogTitle.isEmpty())
                    continue;
                auto* dialog = qobject_cast<QDialog*>(window);
                QWidget* page = dialog->findChild<QWidget*>(QStringLiteral("tshReplaceInFiles"));
                ASSERT_TRUE(page);
                // Stored before OK is clicked, for the click may run the whole replacement with
                // its questions, and ticks during that time must see it.
                dialogTitle = dialog->windowTitle();
                page->findChild<QRadioButton*>(QStringLiteral("rbDirectories"))->setChecked(true);
                page->findChild<QComboBox*>(QStringLiteral("cbTextToFind"))
                    ->setEditText(QStringLiteral("Blinky"));
                page->findChild<QComboBox*>(QStringLiteral("cbReplaceWith"))
                    ->setEditText(QStringLiteral("Blinker"));
                // The mask points straight into the Blinky folder, so no subfolders are needed
                // here.
                page->findChild<QComboBox*>(QStringLiteral("cbFileMask"))
                    ->setEditText(copy + QStringLiteral("/Blinky/*.vhd"));
                page->findChild<QAbstractButton*>(QStringLiteral("cbCaseSensitive"))->setChecked(true);
                // With this box checked each place is asked about, which is where the Confirm
                // boxes come from.
                page->findChild<QAbstractButton*>(QStringLiteral("cbPrompt"))->setChecked(true);
                gui_fakes::SaveShot(dialog, QStringLiteral("replace-in-files-dialog"));
                dialog->findChild<QAbstractButton*>(QStringLiteral("btnOK"))->click();
                return;
            }
        });
        answer.start(30);
        ASSERT_TRUE(ChooseFromWorkspaceMenu(projectsTree, QStringLiteral("Replace in Files...")));
        ASSERT_TRUE(WaitFor([&] { return !dialogTitle.isEmpty(); }, 30000)) << "no replace dialog showed";
        EXPECT_EQ(dialogTitle, "Replace Text");
        // The count comes after the file is written: the answers go on until it is seen.
        ASSERT_TRUE(WaitFor(
            [&] {
                // Both are needed: the three boxes show that the count was told, the file that it
                // was written. "Blinker" does not contain "Blinky", so the old name is truly gone.
                return asked.size() >= 3 && !testing_support::ReadFile(source).contains("Blinky");
            },
            60000))
            << asked.join(u'\n').toStdString() << testing_support::ReadFile(source).toStdString();
        answer.stop();
        // Asked twice (All answers the rest), then told the count.
        EXPECT_EQ(asked.join(u'\n').toStdString(), "Confirm: Replace \"Blinky\" with \"Blinker\" ?\n"
                                                   "Confirm: Replace \"Blinky\" with \"Blinker\" ?\n"
                                                   "Information: 3 replacements have been made");
        const QByteArray text = testing_support::ReadFile(source);
        for (const char* line : {"entity Blinker is", "end Blinker;", "architecture rtl of Blinker is"})
            EXPECT_TRUE(text.contains(line)) << line << "\n" << text.toStdString();

        gui_fakes::MenuItem(main->PopupMenu, QStringLiteral("Messages"))->trigger();
        rackmere::TServerViewPanelForm* messages = ViewWindow(QStringLiteral("Messages"));
        ASSERT_TRUE(messages);
        auto* tree = messages->findChild<QTreeView*>(QStringLiteral("MainTree"));
        ASSERT_TRUE(tree);
        QStringList replaced;
        // The panel may list messages of other classes too, so just the "[Replaced]" rows are
        // counted.
        for (int row = 0; row < tree->model()->rowCount(); ++row)
            if (tree->model()->index(row, 0).data().toString() == QLatin1String("[Replaced]"))
                replaced << tree->model()->index(row, 3).data().toString();
        EXPECT_EQ(replaced.size(), 3) << replaced.join(u'\n').toStdString();
        messages->resize(720, 240);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(messages));
        gui_fakes::SaveShot(messages, QStringLiteral("replace-in-files-results"));
    }
    rackmere::FileExtensions_Free();
    // The HDL analyser reads the renamed entity.
    if (QStandardPaths::findExecutable(QStringLiteral("ghdl")).isEmpty())
        GTEST_SKIP() << "ghdl is not installed (scripts/setup installs it)";
    QProcess ghdl;
    // The analyser writes its library into the working folder, so a temporary one keeps the output
    // away from the sources. The --dir call below has to run in the same folder to see that
    // library.
    ghdl.setWorkingDirectory(testing_support::MakeTempDir(QStringLiteral("ghdl")));
    ghdl.start(QStringLiteral("ghdl"), {QStringLiteral("-a"), source});
    ASSERT_TRUE(ghdl.waitForFinished(60000));
    EXPECT_EQ(ghdl.exitCode(), 0) << ghdl.readAllStandardError().toStdString();
    ghdl.start(QStringLiteral("ghdl"), {QStringLiteral("--dir")});
    ASSERT_TRUE(ghdl.waitForFinished(60000));
    // VHDL names have no case, and the listing may not keep the spelling of the source.
    EXPECT_TRUE(QString::fromUtf8(ghdl.readAllStandardOutput())
                    .contains(QStringLiteral("blinker"), Qt::CaseInsensitive))
        << "the library holds the renamed entity";
}

// Starts the replace scenario in a child process; the name given must follow any change of the
// test's name.
TEST(HostFindInFilesRun, ReplaceInFilesAsksAtEachPlaceAndWritesTheFileInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostFindInFilesChild.DISABLED_ReplaceInFilesAsksAtEachPlaceAndWritesTheFile"),
        QString());
}

// Ctrl+F in the text editor shows the workspace's find dialog on its Find page: the text is
// found from the caret and selected in the editor; a text that is not there is said.
TEST(HostFindInFilesChild, DISABLED_TheTextEditorsFindSelectsTheNextPlace) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString source = copy + QStringLiteral("/Blinky/Blinky.vhd");
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/Demo.DsnWrk")});
    // Opens the source through a message to the text editor, at line and column 0 with nothing
    // selected.
    host.Send("TEXTEDIT:CrossProbeNotify",
              QStringLiteral("TargetFilename=%1|Kind=Position|LineNumber=0|ColumnNumber=0|SelectionLength=0")
                  .arg(source));
    QsciScintilla* editor = nullptr;
    ASSERT_TRUE(
        WaitFor([&] { return (editor = ShownEditorOf(QStringLiteral("Blinky.vhd"))) != nullptr; }, 60000));
    // The dialog answered as a user would: the text typed on the Find page, then OK.
    QString wanted, page, title;
    QStringList told;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible()) continue;
            if (auto* box = qobject_cast<QMessageBox*>(window)) {
                told << box->windowTitle() + QStringLiteral(": ") + box->text();
                // Ends the box as its OK button would, so that the search call waiting on it can
                // return.
                box->done(QMessageBox::Ok);
                return;
            }
            if (window->objectName() != QLatin1String("FindReplDlgForm")) continue;
            auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("pgcModes"));
            QWidget* find = window->findChild<QWidget*>(QStringLiteral("tshFind"));
            if (!tabs || !find) return;
            title = window->windowTitle();
            // Read before anything is changed, so it names the page that the dialog itself opened
            // on.
            page = tabs->currentWidget() ? tabs->currentWidget()->objectName() : QString();
            find->findChild<QComboBox*>(QStringLiteral("cbTextToFind"))->setEditText(wanted);
            find->findChild<QAbstractButton*>(QStringLiteral("cbCaseSensitive"))->setChecked(true);
            // From the caret ("Entire scope" is the first choice).
            for (QRadioButton* origin : find->findChildren<QRadioButton*>())
                if (origin->text() == QLatin1String("&From cursor")) origin->setChecked(true);
            if (wanted == QLatin1String("architecture"))
                gui_fakes::SaveShot(window, QStringLiteral("editor-find-dialog"));
            window->findChild<QAbstractButton*>(QStringLiteral("btnOK"))->click();
            return;
        }
    });
    answer.start(30);
    // The search runs from the caret, so it is put at the start of the file. This also clears any
    // selection, so that the wait below can end only on the found text.
    editor->setCursorPosition(0, 0);
    wanted = QStringLiteral("architecture");
    QTest::keyClick(editor, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([&] { return editor->hasSelectedText(); }, 60000))
        << "nothing was found and selected";
    EXPECT_EQ(title, "Find Text");
    EXPECT_EQ(page, "tshFind") << "the editor's own page comes first";
    EXPECT_EQ(editor->selectedText(), "architecture");
    int line = 0, from = 0, lineTo = 0, to = 0;
    // Gives the start line and column, then the end line and column. The end is just after the
    // word "architecture".
    editor->getSelection(&line, &from, &lineTo, &to);
    EXPECT_TRUE(editor->text(line).startsWith(QStringLiteral("architecture rtl of Blinky is")))
        << editor->text(line).toStdString();
    // Searched from the caret, which now stands after that place: nothing more, and it says so.
    editor->setCursorPosition(lineTo, to);
    wanted = QStringLiteral("architecture rtl of Blinky is");
    QTest::keyClick(editor, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([&] { return !told.isEmpty(); }, 60000));
    answer.stop();
    // Compared as a whole, so a second message box would fail the check.
    EXPECT_EQ(told.join(u'\n').toStdString(),
              "Information: Search string 'architecture rtl of Blinky is' not found");
}

// Runs the editor's find scenario by its full name in a process of its own.
TEST(HostFindInFilesRun, TheTextEditorsFindSelectsTheNextPlaceInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostFindInFilesChild.DISABLED_TheTextEditorsFindSelectsTheNextPlace"), QString());
}

// Runs the Find in Files scenario, with the report, clipboard and to-do steps that follow it, as
// one child process.
TEST(HostFindInFilesRun, FindInFilesFromTheMenuFillsTheMessagesPanelInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostFindInFilesChild.DISABLED_FindInFilesFromTheMenuFillsTheMessagesPanel"),
        QString());
}
