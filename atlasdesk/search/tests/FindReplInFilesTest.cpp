// Find and replace in files on a temporary tree: the worker walks the folders and reads
// the files, every result is a message whose call-back shows the match, the replace prompt
// is answered, a file open in the "TEXTEDIT" editor is changed there only, Escape stops the
// search between matches.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>

#include "atlasdesk/history/LocalHistoryImplementation.h"
#include "atlasdesk/messages/MessagesManager.h"
#include "atlasdesk/search/FindPopup.h"
#include "atlasdesk/search/FindReplInFilesImpl.h"
#include "platform/CodePage.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/idl/ClientServerInterfacesStubs.h"
#include "rtl/idl/DocumentInterfacesStubs.h"
#include "rtl/idl/TextDocumentInterfacesStubs.h"
#include "rtl/idl/WorkspaceInterfacesStubs.h"
#include "testing/TestSupport.h"
#include "testing/TextEditDocument.h"

using namespace atlasdesk;

namespace {

using testing_support::TTextEditDocument;

// Client for the tests. GetDocumentByPath answers only what a test put in Documents, so with that
// list empty the search sees no file as open and works on the disk.
class TSearchClient : public TInterfacedObject<IClientStub> {
public:
    void RegisterNotificationHandler(const InterfacePtr<INotificationHandler>& H) override {
        Handlers.push_back(H);
    }
    void UnregisterNotificationHandler(const InterfacePtr<INotificationHandler>& H) override {
        std::erase(Handlers, H);
    }
    // The loop walks a copy of the list, so a handler may register or unregister from inside its
    // own call. The copy also holds a reference to each handler, which keeps one removed meanwhile
    // alive until the loop ends.
    void BroadcastNotification(const InterfacePtr<INotification>& N) override {
        for (const InterfacePtr<INotificationHandler>& handler : std::vector(Handlers))
            handler->HandleNotification(N);
    }
    InterfacePtr<IServerDocument> GetDocumentByPath(const QString& Path) override {
        // The comparison is exact and case sensitive: a document has to carry the path spelled as
        // the search builds it, such as Root + "/a.txt".
        for (const InterfacePtr<TTextEditDocument>& document : Documents)
            if (document->Path == Path)
                return InterfacePtr<IServerDocument>(static_cast<IServerDocument*>(document.Get()));
        return nullptr;
    }
    void ShowDocument(const InterfacePtr<IServerDocument>& D) override {
        Calls << "show " + D->GetFileName();
    }
    InterfacePtr<IGUIManager> GetGUIManager() override { return nullptr; }
    InterfacePtr<IOptionsManager> GetOptionsManager() override { return nullptr; }
    std::vector<InterfacePtr<INotificationHandler>> Handlers;
    std::vector<InterfacePtr<TTextEditDocument>> Documents;
    QStringList Calls;
};

// Workspace without projects. One messages manager lives as long as the fixture, and the tests
// compare its whole list after a run, so they rely on each run starting from an emptied list.
class TSearchWorkspace : public TInterfacedObject<IWorkspaceStub> {
public:
    InterfacePtr<IMessagesManager> DM_MessagesManager() override { return Messages; }
    void DM_ShowMessageView() override { ++MessageViewShown; }
    InterfacePtr<IProject> DM_FocusedProject() override { return nullptr; }
    int32_t DM_ProjectCount() override { return 0; }
    InterfacePtr<IMessagesManager> Messages{new TMessagesManager};
    int MessageViewShown = 0;
};

// Turns a notification into a call of Action, whatever its kind; while Action is empty it is
// ignored.
class TNotified : public TInterfacedObject<INotificationHandlerImpl> {
public:
    void HandleNotification(const InterfacePtr<INotification>&) override {
        if (Action) Action();
    }
    std::function<void()> Action;
};

// Builds the same small tree for each test and answers dialogs without showing them, so a search
// can run to its end unattended.
class FindReplInFiles_ : public ::testing::Test {
protected:
    FindReplInFiles_() {
        SetClient(Client.Get());
        // Each dialog is recorded as "Caption: Msg". A "Confirm" takes the next entry of Answers;
        // when none is left it gets mrCancel, so a prompt the test did not expect ends the search.
        // The casts give all returns of the lambda the one type int32_t.
        FPrevious = SetDialogHook([this](TDialogRequest& Request) {
            Dialogs << Request.Caption + ": " + Request.Msg;
            if (Request.Caption == "Confirm")
                return Answers.isEmpty() ? int32_t(mrCancel) : Answers.takeFirst();
            return int32_t(mrOk);
        });
        Root = testing_support::MakeTempDir("tree");
        Write("a.txt", "Hello world\nhello World (x)\nend?\n");
        Write("b.vhd", "entity top is\n-- hello\n");
        Write("sub/c.txt", "hello again\n");
        Write(".hidden.txt", "hello hidden\n");
        Write("ro.txt", "hello ro\n");
        // The permission is set after the write, since a later Write to this name could not open
        // the file.
        QFile(Root + "/ro.txt").setPermissions(QFileDevice::ReadOwner);
        // The length is given because the bytes hold a zero: 5 + 1 + 6 + 1 = 13. Built from the
        // bare literal, the array would stop after "hello".
        Write("bin.dat", QByteArray("hello\0binary\n", 13));
    }
    // The hook's lambda captures this, so the previous hook has to be back before the fixture goes
    // away.
    ~FindReplInFiles_() override {
        SetDialogHook(FPrevious);
        SetClient(nullptr);
    }
    // Makes the parent folders first, so "sub/c.txt" needs no further set-up. Opening with
    // WriteOnly truncates, so a second Write to a name replaces its content. The file is closed,
    // and so flushed, on return, before a search reads it. A failed ASSERT leaves only this
    // helper, not the test.
    void Write(const QString& Name, const QByteArray& Bytes) {
        QDir().mkpath(QFileInfo(Root + '/' + Name).path());
        QFile file(Root + '/' + Name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Bytes);
    }
    QByteArray Read(const QString& Name) { return testing_support::ReadFile(Root + '/' + Name); }
    // Runs the command to its end.
    void Run(const QString& Parameters) {
        TFindReplInFilesCommand command = ReadFindReplaceParameters(Parameters);
        // The wrapper deletes itself when the search is over, and the QPointer turning null is how
        // the loop below learns of it. A plain pointer would dangle.
        QPointer<TFindReplInFilesWrapper> wrapper(new TFindReplInFilesWrapper(command, Space));
        Popup = nullptr;
        wrapper->Start();
        QElapsedTimer clock;
        clock.start();
        // Events have to be pumped here, because the worker's results and prompts are handled in
        // this thread. The 20 seconds bound a search that never ends; the assertion after the loop
        // then reports it.
        while (wrapper && clock.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_FALSE(wrapper) << "the search did not end";
    }
    // "class file:line:column:length text" of each message, paths below the tree.
    QStringList Results() {
        QStringList rows;
        IMessagesManager& m = *Space->Messages;
        for (int32_t i = 0; i < m.MessagesCount(); ++i) {
            const InterfacePtr<IMessageItem> item = m.Messages(i);
            QString parameters = item->GetCallBackParameters();
            // The temporary root differs from run to run, so it is cut from the call-back
            // parameters and the text. A row then reads "[Found] FileName=a.txt|X=6|Y=1|Length=5
            // (7, 2): hello World (x)".
            parameters.replace(Root + '/', QString());
            rows << item->GetMsgClass() + ' ' + parameters + ' ' +
                        item->GetText().replace(Root + '/', QString());
        }
        return rows;
    }

    InterfacePtr<TSearchClient> Client{new TSearchClient};
    InterfacePtr<TSearchWorkspace> Space{new TSearchWorkspace};
    QString Root;
    QStringList Dialogs;
    // Replies for the "Confirm" prompts, taken from the front. A test can check that it is empty
    // afterwards to see that all were asked for.
    QList<int32_t> Answers;
    TSearchingPopupForm* Popup = nullptr;

private:
    // The hook that was installed before the fixture's own, kept for the destructor.
    TDialogHook FPrevious;
};

const char* const cFound = "[Found]";

// One search and the complete list of matches it has to give, in order.
struct TFindCase {
    const char* Name;
    const char* Parameters; // after FileMask=<root>/...
    // Rows as Results() gives them but without the leading "[Found] "; an empty list means that
    // nothing may be found.
    std::vector<const char*> Results;
};

// X and Y count from 0, the pair in the text from 1 with the column first: "World" in the second
// line of a.txt follows six characters, so it is X=6, Y=1 and shows as (7, 2). An empty match has
// Length=0 and sits behind the last character, as X=13 for the 13 characters of "entity top is".
// The line feed that ends a file opens no further line: b.vhd gives two line ends, not three.
const TFindCase cFindCases[] = {
    {"a mask in the folder, hidden and read-only files too, any case",
     "FileMask=*.txt|TextToFind=hello",
     {"FileName=.hidden.txt|X=0|Y=0|Length=5 (1, 1): hello hidden",
      "FileName=a.txt|X=0|Y=0|Length=5 (1, 1): Hello world",
      "FileName=a.txt|X=0|Y=1|Length=5 (1, 2): hello World (x)",
      "FileName=ro.txt|X=0|Y=0|Length=5 (1, 1): hello ro"}},
    {"recursively",
     "FileMask=*.txt|TextToFind=again|Recursively=True",
     {"FileName=sub/c.txt|X=6|Y=0|Length=5 (7, 1): hello again"}},
    {"case sensitive",
     "FileMask=a.txt|TextToFind=World|CaseSensitive=True",
     {"FileName=a.txt|X=6|Y=1|Length=5 (7, 2): hello World (x)"}},
    {"whole words", "FileMask=a.txt|TextToFind=hell|WholeWords=True", {}},
    {"whole words that are words",
     "FileMask=b.vhd|TextToFind=top|WholeWords=True",
     {"FileName=b.vhd|X=7|Y=0|Length=3 (8, 1): entity top is"}},
    {"a quoted value with a blank",
     "FileMask=a.txt|TextToFind=\"o w\"",
     {"FileName=a.txt|X=4|Y=0|Length=3 (5, 1): Hello world",
      "FileName=a.txt|X=4|Y=1|Length=3 (5, 2): hello World (x)"}},
    {"without RegExpr ( and ? are plain",
     "FileMask=a.txt|TextToFind=(x)",
     {"FileName=a.txt|X=12|Y=1|Length=3 (13, 2): hello World (x)"}},
    {"without RegExpr ? is plain",
     "FileMask=a.txt|TextToFind=d?",
     {"FileName=a.txt|X=2|Y=2|Length=2 (3, 3): end?"}},
    {"a group and an optional letter",
     "FileMask=a.txt|TextToFind=w(or)?ld|RegExpr=True|CaseSensitive=True",
     {"FileName=a.txt|X=6|Y=0|Length=5 (7, 1): Hello world"}},
    {"a line start",
     "FileMask=a.txt|TextToFind=^h|RegExpr=True",
     {"FileName=a.txt|X=0|Y=0|Length=1 (1, 1): Hello world",
      "FileName=a.txt|X=0|Y=1|Length=1 (1, 2): hello World (x)"}},
    {"every line's end, empty matches",
     "FileMask=b.vhd|TextToFind=$|RegExpr=True",
     {"FileName=b.vhd|X=13|Y=0|Length=0 (14, 1): entity top is",
      "FileName=b.vhd|X=8|Y=1|Length=0 (9, 2): -- hello"}},
    {"a line that is only the match",
     "FileMask=a.txt|TextToFind=^end\\?$|RegExpr=True",
     {"FileName=a.txt|X=0|Y=2|Length=4 (1, 3): end?"}},
    {"a folder without a mask searches every file, a binary one is passed over",
     "FileMask=sub|TextToFind=hello",
     {"FileName=sub/c.txt|X=0|Y=0|Length=5 (1, 1): hello again"}},
};

} // namespace

TEST(FindReplInFilesParameters, QuotedValuesLoseOnlyASurroundingPairOfQuotes) {
    // A quote at one end only is part of the value. Within a surrounding pair, a backslash before
    // a quote or another backslash is dropped, so "a\\b" in quotes becomes a\b.
    const std::pair<const char*, const char*> cases[] = {
        {"\"ab\\\"\"", "ab\""}, {"ab", "ab"},           {"\"x", "\"x"},
        {"\"\"", ""},           {"\"a\\\\b\"", "a\\b"}, {"x\"", "x\""},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(UnquoteSearchValue(value).toStdString(), expected) << value;
    // The adjacent literals join to one string, so the value of TextToFind is "a b" in quotes. The
    // flags are written as true, TRUE and False on purpose: their case does not matter.
    const TFindReplInFilesCommand c =
        ReadFindReplaceParameters("Action=replace|Target=OPENEDDOCS|TextToFind=\"a "
                                  "b\"|ReplaceWith=\"c\"|Recursively=true|PromptOnReplace=TRUE|"
                                  "ShowDialog=False");
    EXPECT_TRUE(c.Replace);
    EXPECT_FALSE(c.ShowDialog);
    EXPECT_EQ(c.Settings.Target, eTarget_OpenedDocs);
    EXPECT_EQ(c.Settings.TextToFind, "a b");
    EXPECT_EQ(c.Settings.ReplaceWith, "c");
    // ProcessAll is not among the parameters; it is set without being asked for.
    EXPECT_TRUE(c.Settings.IncludeSubdirs && c.Settings.PromptOnReplace && c.Settings.ProcessAll);
    // The dialog is on unless switched off, which is why the searches in the other tests pass
    // ShowDialog=False.
    EXPECT_TRUE(ReadFindReplaceParameters("TextToFind=x").ShowDialog);
    // An unknown target falls back to the folders instead of failing.
    EXPECT_EQ(ReadFindReplaceParameters("Target=Elsewhere").Settings.Target, eTarget_Directories);
}

TEST_F(FindReplInFiles_, EveryMatchIsAMessageWithItsPositionAsTheTableSays) {
    for (const TFindCase& c : cFindCases) {
        SCOPED_TRACE(c.Name);
        QString parameters = QString::fromLatin1(c.Parameters);
        parameters.replace("FileMask=", "FileMask=" + Root + '/');
        Run(parameters + "|ShowDialog=False");
        QStringList expected;
        for (const char* row : c.Results)
            expected << QString(cFound) + ' ' + QString::fromLatin1(row);
        // Joined into one string, the lists are compared with their order and length, and a
        // failure prints both in full.
        EXPECT_EQ(Results().join('\n').toStdString(), expected.join('\n').toStdString());
        // A case without matches has no first message, and asking for index 0 would be out of
        // range; the checks below are then passed over.
        const InterfacePtr<IMessageItem> first =
            Space->Messages->MessagesCount() ? Space->Messages->Messages(0) : nullptr;
        if (first) {
            EXPECT_EQ(first->GetCallBackProcess(), "Atlasdesk:ViewSearchResult");
            EXPECT_EQ(first->GetSource(), "Search in files");
            EXPECT_EQ(first->GetImageIndex(), 111);
            EXPECT_TRUE(first->GetDocument().startsWith(Root));
        }
    }
    EXPECT_GE(Space->MessageViewShown, 1);
    // A pattern that does not compile is an error message, not a crash.
    Run("FileMask=" + Root + "/a.txt|TextToFind=w(|RegExpr=True|ShowDialog=False");
    // An assertion that ends the test, because the next line indexes the first row.
    ASSERT_EQ(Results().size(), 1);
    EXPECT_TRUE(Results()[0].startsWith("[Search Error]")) << Results()[0].toStdString();
}

TEST_F(FindReplInFiles_, ThePromptIsAnsweredYesNoAllAndCancel) {
    Write("r1.txt", "a a\na\n");
    Write("r2.txt", "a\n");
    // Yes replaces the first "a" of r1.txt, No leaves the second, and All takes the one in its
    // second line and, without asking again, the one in r2.txt. That makes three replacements.
    Answers = {mrYes, mrNo, mrAll};
    Run("Action=Replace|FileMask=" + Root +
        "/r*.txt|TextToFind=a|ReplaceWith=b|PromptOnReplace=True|ShowDialog=False");
    EXPECT_EQ(Read("r1.txt"), "b a\nb\n");
    EXPECT_EQ(Read("r2.txt"), "b\n");
    EXPECT_TRUE(Answers.isEmpty()) << "no prompt after All";
    EXPECT_TRUE(Dialogs.contains("Confirm: Replace \"a\" with \"b\" ?")) << Dialogs.join('\n').toStdString();
    EXPECT_TRUE(Dialogs.last().endsWith("3 replacements have been made")) << Dialogs.last().toStdString();
    // The text is the line as it stood before that match was handled: "a a" for the first, but "b
    // a" for the second, as the first was replaced by then. A match answered with No is still
    // listed, as found.
    EXPECT_EQ(Results().join('\n').toStdString(), "[Replaced] FileName=r1.txt|X=0|Y=0|Length=1 (1, 1): a a\n"
                                                  "[Found] FileName=r1.txt|X=2|Y=0|Length=1 (3, 1): b a\n"
                                                  "[Replaced] FileName=r1.txt|X=0|Y=1|Length=1 (1, 2): a\n"
                                                  "[Replaced] FileName=r2.txt|X=0|Y=0|Length=1 (1, 1): a");
    const InterfacePtr<IMessageItem> replaced = Space->Messages->Messages(0);
    EXPECT_EQ(replaced->GetImageIndex(), 112);

    // Cancel leaves the file as it was and says the user ended the search.
    Write("r1.txt", "a a\n");
    Dialogs.clear();
    // Yes has already replaced the first match when Cancel comes, yet the file must keep both:
    // changes reach the disk only once a file has been gone through.
    Answers = {mrYes, mrCancel};
    Run("Action=Replace|FileMask=" + Root +
        "/r1.txt|TextToFind=a|ReplaceWith=b|PromptOnReplace=True|ShowDialog=False");
    EXPECT_EQ(Read("r1.txt"), "a a\n");
    EXPECT_EQ(Results().last().toStdString(), "[Search Error]  * Search terminated by user *");
}

TEST_F(FindReplInFiles_, ReplacingKeepsLineEndsAndEncodingSkipsBinariesAndDoesNotLoop) {
    Write("crlf.txt", StringToAnsi(QStringLiteral("caf\u00e9 a\r\nb a\r\nlast a")));
    Write("utf.txt", QStringLiteral("\u00e9a\n").toUtf8());
    Write("nul.txt", QByteArray("a\0a\n", 4));
    // The literal is split because "a" is a hexadecimal digit: written in one piece, it would be
    // read as part of the escape \xBF.
    Write("bom.txt", "\xEF\xBB\xBF"
                     "a\n");
    Run("Action=Replace|FileMask=" + Root + "/*.txt|TextToFind=a|ReplaceWith=aa|ShowDialog=False");
    EXPECT_EQ(Read("crlf.txt"), StringToAnsi(QStringLiteral("caaf\u00e9 aa\r\nb aa\r\nlaast aa")));
    EXPECT_EQ(Read("utf.txt"), QStringLiteral("\u00e9aa\n").toUtf8());
    EXPECT_EQ(Read("nul.txt"), QByteArray("a\0a\n", 4));
    EXPECT_EQ(Read("bom.txt"), "\xEF\xBB\xBF"
                               "aa\n")
        << "the byte order mark stays";
    EXPECT_EQ(Read("ro.txt"), "hello ro\n") << "a read-only file is not changed";
    // The file as it was is kept as a version first.
    const QString history = WorkspaceLocalHistory()->GetHistoryFolderForFile(Root + "/utf.txt");
    // The star stands for what is between the parentheses; exactly one match means that the run
    // kept one version of the file.
    EXPECT_EQ(QDir(history).entryList({"utf.~(*).txt.Zip"}, QDir::Files).size(), 1)
        << QDir(history).entryList().join(' ').toStdString();
    EXPECT_TRUE(Results().join('\n').contains("nul.txt is skipped: not a text file"))
        << Results().join('\n').toStdString();
}

TEST_F(FindReplInFiles_, AFileOpenInTheEditorIsChangedThereOnly) {
    // The editor's second line differs from the one on disk, so a match in "unsaved hello" shows
    // that the open text was searched and not the file.
    InterfacePtr<TTextEditDocument> open(
        new TTextEditDocument(Root + "/a.txt", {"Hello world", "unsaved hello", "x"}));
    // Lines count from 0 here, so this hides the third.
    open->Hidden = {2};
    Client->Documents.push_back(open);
    Run("Action=Replace|Target=Directories|OpenInEditor=True|FileMask=" + Root +
        "/a.txt|TextToFind=hello|ReplaceWith=bye|ShowDialog=False");
    EXPECT_EQ(open->Lines, QStringList({"bye world", "unsaved bye", "x"}));
    // Edits are noted as column, then line: "unsaved " is eight characters long, so the second one
    // is at 8,1.
    EXPECT_EQ(open->Edits, QStringList({"replace 0,0 bye", "replace 8,1 bye"}));
    EXPECT_EQ(Read("a.txt"), "Hello world\nhello World (x)\nend?\n");
    // Hidden lines are searched only when asked.
    open->Lines = {"a", "a", "a"};
    Run("Target=Directories|OpenInEditor=True|FileMask=" + Root + "/a.txt|TextToFind=a|ShowDialog=False");
    // The third line is still hidden, so two of the three lines count.
    EXPECT_EQ(Results().size(), 2);
    Run("Target=Directories|OpenInEditor=True|SearchHidden=True|FileMask=" + Root +
        "/a.txt|TextToFind=a|ShowDialog=False");
    EXPECT_EQ(Results().size(), 3);
}

TEST_F(FindReplInFiles_, EscapeInThePopupStopsTheSearchMidTree) {
    // The files f00.txt to f39.txt hold two matches each, so a search that is not stopped gives 80
    // messages.
    for (int i = 0; i < 40; ++i)
        Write(QStringLiteral("many/f%1.txt").arg(i, 2, 10, QChar('0')), "word\nword\n");
    // The first result reaches the list while the worker waits: Escape then.
    InterfacePtr<TNotified> handler(new TNotified);
    bool pressed = false;
    // The lambda holds references to this test's locals, so the handler has to be unregistered
    // before they go.
    handler->Action = [&] {
        // Notifications that come before the first message are let pass. The flag is set before
        // the key is sent, so a notification raised while the key is handled does not press it
        // again.
        if (pressed || Space->Messages->MessagesCount() == 0) return;
        pressed = true;
        // The wrapper does not hand out its popup, so it is looked for by type among the
        // application's top-level windows.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* popup = dynamic_cast<TSearchingPopupForm*>(widget); popup && popup->isVisible()) {
                EXPECT_EQ(popup->TextValue->text(), "word");
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QCoreApplication::sendEvent(popup, &escape);
                // Released too: the runtime remembers a held Escape.
                QKeyEvent released(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
                QCoreApplication::sendEvent(popup, &released);
            }
    };
    // This builds a new pointer to the same object; the one made for unregistering compares equal
    // to it, so the handler is found again.
    Client->RegisterNotificationHandler(InterfacePtr<INotificationHandler>(handler.Get()));
    Run("FileMask=" + Root + "/many/*.txt|TextToFind=word|ShowDialog=False");
    Client->UnregisterNotificationHandler(InterfacePtr<INotificationHandler>(handler.Get()));
    // A press needs a message in the list, so this also guards the call of last() below, which
    // must not meet an empty list.
    ASSERT_TRUE(pressed);
    const QStringList results = Results();
    // The worker may get a few matches further before it sees the stop, so a bound is checked and
    // not an exact count.
    EXPECT_LT(results.size(), 10) << results.join('\n').toStdString();
    EXPECT_EQ(results.last().toStdString(), "[Search Error]  * Search terminated by user *");
}
