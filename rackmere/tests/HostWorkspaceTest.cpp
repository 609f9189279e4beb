// The workspace module as the host meets it: the real Atlasdesk.so started by the host's
// client, its workspace file read and written, its notifications, its close and save
// processes, and, in a child process, Rackmere opening a workspace named on its command
// line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/Registry.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/plugin/server/RT_FileOwnership.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/HostTestSupport.h"
#include "testing/KillDuringSave.h"
#include "testing/TestSupport.h"
#include "testing/VFSTestSupport.h"
#include "testing/WindowAnswers.h"

using namespace hosttest;

namespace {

// A list as one text, so that a failure shows the names.
std::string J(const QStringList& List) {
    // The separator shows where one name ends: {"A.PrjFpg", "B.PrjPcb"} becomes "A.PrjFpg |
    // B.PrjPcb". Several tests compare against a literal written in this joined form, so a change
    // of separator breaks them too.
    return List.join(QStringLiteral(" | ")).toStdString();
}

// The path is taken by value, so the caller's string stays as it was. Tests pass paths reported by
// the workspace through this before comparing them with paths built with "/".
QString Slashed(QString Path) {
    return Path.replace(u'\\', u'/');
}

// Answers the message boxes and dialogs the module shows while it lives: each one is
// recorded by its text and closed with the button of the next answer (or its default).
class TModalAnswers {
public:
    // A modal box runs its own event loop inside the call under test, so the test body cannot
    // answer it. The timer still fires in that nested loop and does the answering. An object of
    // this class must therefore exist before the call that may show a box.
    explicit TModalAnswers(QStringList Answers = {})
        : FAnswers(std::move(Answers)) {
        // The connection belongs to FTimer, a member, so it ends with this object and the captured
        // this is not used afterwards.
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Answer(); });
        FTimer.start(5);
    }
    QStringList Asked;

private:
    void Answer() {
        // Between boxes there is no modal widget and the tick does nothing. A tick answers one
        // window; a further box is found by a later tick.
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            Asked << box->text();
            // Answers are used up in the order the boxes appear, so an unexpected earlier box
            // takes the answer meant for a later one. Once the list is empty the answer is an
            // empty string, which matches the first button in the loop below.
            const QString answer = FAnswers.isEmpty() ? QString() : FAnswers.takeFirst();
            for (QAbstractButton* button : box->buttons())
                if (answer.isEmpty() || button->text().remove(u'&') == answer) {
                    button->click();
                    return;
                }
            // No button carries the wanted text. The box is closed all the same, since the call
            // under test would otherwise stay in its modal loop; the text in Asked still shows
            // which box it was.
            box->reject();
            return;
        }
        Asked << modal->windowTitle();
        // For a dialog that is not a message box the answer is the object name of a push button,
        // not its caption. A name that finds no button leads to reject().
        const QString answer = FAnswers.isEmpty() ? QStringLiteral("Button_Cancel") : FAnswers.takeFirst();
        if (auto* button = modal->findChild<QPushButton*>(answer))
            button->click();
        else
            static_cast<QDialog*>(modal)->reject();
    }

    QStringList FAnswers;
    QTimer FTimer;
};

// Fixture with a real client that has started Atlasdesk and Recorder. Tests write files with
// Project and Load, act through module, workspace, document or Send, and then look at the project
// list, the saved file and the lines the recorder left in events.
class HostWorkspace : public vfstest::HostFilesTest {
protected:
    void SetUp() override {
        HostFilesTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before anything is started. The client is then still null, which the
        // reset in TearDown accepts.
        if (IsSkipped() || HasFatalFailure()) return;
        rackmere::FileExtensions_Create(ProgramFolder);
        client = std::make_unique<TRealWorkspaceClient>(events, ProgramFolder);
        client->KnownModules = {QStringLiteral("Atlasdesk"), QStringLiteral("Recorder")};
        ASSERT_TRUE(client->StartServer(QStringLiteral("Atlasdesk")));
        ASSERT_TRUE(client->StartServer(QStringLiteral("Recorder")));
        module = client->ClientInterface()->GetServerModuleByName(QStringLiteral("Atlasdesk"));
        ASSERT_TRUE(module);
        workspace = client->WorkspaceExport();
        ASSERT_TRUE(workspace);
        // The module's workspace document is recognised by its kind, not by its position in the
        // list. If none has that kind, document stays null and the assertion below stops the test.
        for (int i = 0; i < module->GetDocumentCount(); ++i)
            if (module->GetDocuments(i)->GetKind() == QStringLiteral("ProjectGroup"))
                document = module->GetDocuments(i);
        ASSERT_TRUE(document);
        // Starting the two modules may already have logged lines. Clearing them here means that
        // Codes() reports only what the test itself causes.
        events.Lines.clear();
    }
    // Takes SetUp apart in reverse: the interfaces obtained from the module are let go while the
    // client still exists, then the client goes, and the file extensions created before it are
    // freed after it.
    void TearDown() override {
        document = nullptr;
        workspace = nullptr;
        module = nullptr;
        client.reset();
        rackmere::FileExtensions_Free();
        HostFilesTest::TearDown();
    }

    // Writes a project file and, beside it, a small file for each document it names.
    // Project("sub/B.PrjPcb", {"b.SchDoc"}) makes sub/B.PrjPcb with one [Document1] section and
    // the file sub/b.SchDoc. Document names are relative to the project's own folder, not to the
    // test folder. The result is used by the tests as the project's path.
    QString Project(const QString& Name, const QStringList& Documents = {}) {
        QByteArray text = "[Design]\r\nVersion=1.0\r\n";
        for (int i = 0; i < Documents.size(); ++i) {
            text +=
                QStringLiteral("[Document%1]\r\nDocumentPath=%2\r\n").arg(i + 1).arg(Documents[i]).toUtf8();
            testing_support::WriteFile(QFileInfo(folder + u'/' + Name).path() + u'/' + Documents[i], "x");
        }
        return testing_support::WriteFile(folder + u'/' + Name, text);
    }
    // Opens the text as a workspace file, as the host opens one it is asked for: the module
    // reads it into its one workspace document.
    bool Load(const QString& Text, QString Name = QString()) {
        // Unnamed loads get Test1.DsnWrk, Test2.DsnWrk and so on. The new name matters: success is
        // judged by the document's file name, and a reused name would already match from the load
        // before.
        if (Name.isEmpty()) Name = QStringLiteral("Test%1.DsnWrk").arg(++FLoads);
        const QString path = testing_support::WriteFile(folder + u'/' + Name, Text.toUtf8());
        // A null result is expected even when the load succeeds, because no second document is
        // made. Whether the file was taken is read from the existing document's file name below.
        EXPECT_FALSE(module->CreateDocument(QStringLiteral("ProjectGroup"), path))
            << "there is one workspace";
        return document->GetFileName() == path;
    }
    int FLoads = 0;
    // Gives file names without folders, in the workspace's order. The free documents project is in
    // the list too, so a workspace with nothing open still gives one entry.
    QStringList ProjectPaths() {
        QStringList paths;
        for (int i = 0; i < workspace->DM_ProjectCount(); ++i)
            paths << QFileInfo(workspace->DM_Projects(i)->DM_ProjectFullPath()).fileName();
        return paths;
    }
    // The focused project is used without a null check. That holds with nothing open as well,
    // where the free documents project has the focus.
    QString Focused() { return QFileInfo(workspace->DM_FocusedProject()->DM_ProjectFullPath()).fileName(); }
    // Really saves, over the file the document is named after, and reads the result back. Trimming
    // removes the carriage returns and blank lines are dropped, so comparisons cover the content
    // and order of the lines but not their spacing.
    QStringList SavedLines() {
        EXPECT_TRUE(document->DoFileSave(QStringLiteral("ProjectGroup")));
        QStringList lines;
        for (const QString& line :
             QString::fromUtf8(testing_support::ReadFile(document->GetFileName())).split(u'\n'))
            if (!line.trimmed().isEmpty()) lines << line.trimmed();
        return lines;
    }
    // Takes the third word of each matching line: a line starting "Recorder document 101" gives
    // "101". The order of the log is kept and repeated codes stay in the list.
    QStringList Codes() const {
        QStringList codes;
        for (const QString& line : events.Lines)
            if (line.startsWith(QStringLiteral("Recorder document"))) codes << line.section(u' ', 2, 2);
        return codes;
    }
    // Sends a process call the way a caller with a fixed buffer does: the parameters go in and the
    // answer comes back in the same memory. Capacity counts the terminating zero, so parameters of
    // Capacity characters or more are cut by qstrncpy. The result is read up to the first zero.
    QByteArray Send(const char* Process, const QString& Parameters, int Capacity = 1024) {
        QByteArray process(Process);
        // The 16 bytes beyond Capacity are not announced to the process. They must still be "#"
        // afterwards, which shows that the answer stayed within the size it was given.
        QByteArray buffer(Capacity + 16, '#');
        qstrncpy(buffer.data(), Parameters.toUtf8().constData(), size_t(Capacity));
        client->ProcessLauncher()->SendMessage(process.data(), buffer.data(), Capacity, nullptr);
        EXPECT_EQ(buffer.mid(Capacity), QByteArray(16, '#')) << "the answer ran past the caller's buffer";
        return QByteArray(buffer.constData());
    }

    // Declared before client, which is built with it, and so destroyed after it. The interface
    // pointers come after client and are released before it even if TearDown did not run.
    TEvents events;
    TLogCapture log;
    std::unique_ptr<TRealWorkspaceClient> client;
    InterfacePtr<IServerModule> module;
    InterfacePtr<IWorkspace> workspace;
    InterfacePtr<IServerDocument> document;
    QString folder = testing_support::MakeTempDir();
};

} // namespace

// ---------------------------------------------------------------------------------------
// The workspace file, loaded, saved and compared

TEST_F(HostWorkspace, TheWorkspaceFileLoadsAndSavesCaseByCase) {
    // A, B and C exist on disk. Gone.PrjFpg, which several cases name, is never written, so it
    // stands for a project that fails to open.
    Project("A.PrjFpg", {"a.vhd"});
    Project("sub/B.PrjPcb", {"b.SchDoc"});
    Project("C.PrjFpg");
    // A folder named as a project file is no project.
    ASSERT_TRUE(QDir().mkpath(folder + "/D.PrjFpg"));
    // One workspace file and what is expected of it. File is the text to load, Messages the texts
    // of the boxes shown on the way, and Saved the trimmed lines written when the workspace is
    // saved straight after loading.
    struct TCase {
        const char* Name;
        QString File;
        QStringList Projects; // after loading, the free documents first
        QString Focused;
        QStringList Saved; // the saved file's lines
        QStringList Messages;
    };
    // Cases that need a recognised version start from this text. The version is compared as text:
    // "1.00" is refused with a message although it is the same number as "1.0".
    const QString header = QStringLiteral("[ProjectGroup]\r\nVersion=1.0\r\n");
    const QStringList savedHeader{"[ProjectGroup]", "Version=1.0"};
    const QString freeName = QStringLiteral("Free Documents");
    // The cases fix these rules. Sections are read from [Project1] up to the first missing number,
    // so 1 and 3 open only A. The last project opened gets the focus unless FocusedProject names
    // one that opened: with Gone.PrjFpg named, C has it. Paths are saved with "/" and in the
    // letter case found on disk. FocusedProject is left out when only the free documents remain.
    // [Generic_Options] is kept, while [Other] is not.
    const std::vector<TCase> cases = {
        {"A and B, B focused",
         header + "[Project1]\r\nProjectPath=A.PrjFpg\r\n[Project2]\r\nProjectPath=sub\\B.PrjPcb\r\n",
         {freeName, "A.PrjFpg", "B.PrjPcb"},
         "B.PrjPcb",
         savedHeader + QStringList{"FocusedProject=sub/B.PrjPcb", "[Project1]", "ProjectPath=A.PrjFpg",
                                   "[Project2]", "ProjectPath=sub/B.PrjPcb"},
         {}},
        {"A and B, A focused as the file says",
         header + "FocusedProject=A.PrjFpg\r\n[Project1]\r\nProjectPath=A.PrjFpg\r\n[Project2]\r\n"
                  "ProjectPath=sub\\B.PrjPcb\r\n",
         {freeName, "A.PrjFpg", "B.PrjPcb"},
         "A.PrjFpg",
         savedHeader + QStringList{"FocusedProject=A.PrjFpg", "[Project1]", "ProjectPath=A.PrjFpg",
                                   "[Project2]", "ProjectPath=sub/B.PrjPcb"},
         {}},
        {"B focused, written with \"\\\"",
         header + "FocusedProject=sub\\B.PrjPcb\r\n[Project1]\r\nProjectPath=sub\\B.PrjPcb\r\n[Project2]\r\n"
                  "ProjectPath=A.PrjFpg\r\n",
         {freeName, "B.PrjPcb", "A.PrjFpg"},
         "B.PrjPcb",
         savedHeader + QStringList{"FocusedProject=sub/B.PrjPcb", "[Project1]", "ProjectPath=sub/B.PrjPcb",
                                   "[Project2]", "ProjectPath=A.PrjFpg"},
         {}},
        {"the focused project fails to open",
         header + "FocusedProject=Gone.PrjFpg\r\n[Project1]\r\nProjectPath=A.PrjFpg\r\n[Project2]\r\n"
                  "ProjectPath=Gone.PrjFpg\r\n[Project3]\r\nProjectPath=C.PrjFpg\r\n",
         {freeName, "A.PrjFpg", "C.PrjFpg"},
         "C.PrjFpg",
         savedHeader + QStringList{"FocusedProject=C.PrjFpg", "[Project1]", "ProjectPath=A.PrjFpg",
                                   "[Project2]", "ProjectPath=C.PrjFpg"},
         {}},
        {"version 1.00",
         "[ProjectGroup]\r\nVersion=1.00\r\n[Project1]\r\nProjectPath=A.PrjFpg\r\n",
         {freeName},
         freeName,
         savedHeader,
         {"Unrecognized Workspace File Version:1.00"}},
        {"no version",
         "[ProjectGroup]\r\n[Project1]\r\nProjectPath=A.PrjFpg\r\n",
         {freeName},
         freeName,
         savedHeader,
         {"Unrecognized Workspace File Version:"}},
        {"sections 1 and 3",
         header + "[Project1]\r\nProjectPath=A.PrjFpg\r\n[Project3]\r\nProjectPath=C.PrjFpg\r\n",
         {freeName, "A.PrjFpg"},
         "A.PrjFpg",
         savedHeader + QStringList{"FocusedProject=A.PrjFpg", "[Project1]", "ProjectPath=A.PrjFpg"},
         {}},
        {"the last project fails to open",
         header + "[Project1]\r\nProjectPath=A.PrjFpg\r\n[Project2]\r\nProjectPath=Gone.PrjFpg\r\n",
         {freeName, "A.PrjFpg"},
         "A.PrjFpg",
         savedHeader + QStringList{"FocusedProject=A.PrjFpg", "[Project1]", "ProjectPath=A.PrjFpg"},
         {}},
        {"named in another letter case, the files' own names kept",
         header + "[Project1]\r\nProjectPath=a.prjfpg\r\n[Project2]\r\nProjectPath=SUB/b.prjpcb\r\n",
         {freeName, "A.PrjFpg", "B.PrjPcb"},
         "B.PrjPcb",
         savedHeader + QStringList{"FocusedProject=sub/B.PrjPcb", "[Project1]", "ProjectPath=A.PrjFpg",
                                   "[Project2]", "ProjectPath=sub/B.PrjPcb"},
         {}},
        {"a folder named as a project",
         header + "[Project1]\r\nProjectPath=D.PrjFpg\r\n[Project2]\r\nProjectPath=C.PrjFpg\r\n",
         {freeName, "C.PrjFpg"},
         "C.PrjFpg",
         savedHeader + QStringList{"FocusedProject=C.PrjFpg", "[Project1]", "ProjectPath=C.PrjFpg"},
         {}},
        {"none opens",
         header + "[Project1]\r\nProjectPath=Gone.PrjFpg\r\n",
         {freeName},
         freeName,
         savedHeader,
         {}},
        {"generic parameters",
         header + "[Project1]\r\nProjectPath=C.PrjFpg\r\n[Generic_Options]\r\nColour=Blue\r\nSize=3\r\n["
                  "Other]\r\nX=1\r\n",
         {freeName, "C.PrjFpg"},
         "C.PrjFpg",
         savedHeader + QStringList{"FocusedProject=C.PrjFpg", "[Project1]", "ProjectPath=C.PrjFpg",
                                   "[Generic_Options]", "Colour=Blue", "Size=3"},
         {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Created anew for each case and before the load, so that the version message is answered
        // when it shows and Asked holds the boxes of this case alone.
        TModalAnswers answers;
        // This holds for a refused version too: the document takes the file's name although no
        // project is opened from it.
        ASSERT_TRUE(Load(c.File));
        EXPECT_EQ(J(ProjectPaths()), J(c.Projects))
            << events.Lines.join('\n').toStdString() << log.Lines.join('\n').toStdString();
        EXPECT_EQ(Focused(), c.Focused);
        EXPECT_EQ(J(answers.Asked), J(c.Messages));
        EXPECT_FALSE(document->GetModified()) << "loading ends unmodified";
        // Comes after the check for modification because it saves, and it writes over the file
        // just loaded.
        EXPECT_EQ(J(SavedLines()), J(c.Saved));
        // Loading never writes the file it reads.
        EXPECT_TRUE(Send("Atlasdesk:CloseObject", "ObjectKind=All").startsWith("Result=True"));
    }
}

// The first half loads a file that is not there, the second a good one, and the recorder's log
// shows what was announced each time. The missing file must leave no code at all, not even the one
// that begins a load.
TEST_F(HostWorkspace, LoadingBracketsItsWorkAndAMissingFileChangesNothing) {
    Project("A.PrjFpg");
    EXPECT_FALSE(module->CreateDocument(QStringLiteral("ProjectGroup"), folder + "/Missing.DsnWrk"));
    // The one project is the free documents project.
    EXPECT_EQ(workspace->DM_ProjectCount(), 1);
    EXPECT_EQ(document->GetFileName(), "Workspace1.DsnWrk");
    EXPECT_TRUE(Codes().isEmpty()) << events.Lines.join('\n').toStdString();

    const QString text =
        QStringLiteral("[ProjectGroup]\r\nVersion=1.0\r\n[Project1]\r\nProjectPath=A.PrjFpg\r\n");
    ASSERT_TRUE(Load(text));
    const QStringList codes = Codes();
    ASSERT_GE(codes.size(), 2);
    EXPECT_EQ(codes.first(), "101");
    EXPECT_TRUE(codes.contains("102"));
    // These are the first places of each code in the log, so the check is that the first 102 comes
    // after the first 101; other codes may lie between them.
    EXPECT_LT(codes.indexOf("101"), codes.indexOf("102"));
    // Has to be read before the save below, which writes to the same file.
    EXPECT_EQ(QString::fromUtf8(testing_support::ReadFile(document->GetFileName())), text)
        << "loading leaves the file as it was";
    // Drops the codes of the load, so that the first code found below is the first one of the
    // save.
    events.Lines.clear();
    EXPECT_TRUE(document->DoFileSave(QStringLiteral("ProjectGroup")));
    // mid() gives an empty list when no code was logged, so the comparison fails with a readable
    // message where first() on an empty list would be invalid.
    EXPECT_EQ(J(Codes().mid(0, 1)), "103");
    EXPECT_TRUE(Codes().contains("104"));
}

TEST_F(HostWorkspace, ACancelledLoadChangesNothingAndLeavesNoCopyBehind) {
    const QString a = Project("A.PrjFpg", {"a.vhd"});
    Project("B.PrjFpg");
    ASSERT_TRUE(Load("[ProjectGroup]\r\nVersion=1.0\r\n[Project1]\r\nProjectPath=A.PrjFpg\r\n"));
    const QString first = document->GetFileName();
    // Adding a document leaves project A modified. Without an unsaved change there would be no
    // question for the user to cancel.
    workspace->DM_Projects(1)->DM_AddSourceDocument(testing_support::WriteFile(folder + "/extra.vhd", "x"));
    // Taken after the first load and before the cancelled one, so a difference afterwards points
    // to a file made in between.
    const QStringList before = QDir::temp().entryList(QDir::Files);
    {
        // The open documents must close first: the user cancels that.
        TModalAnswers answers({"Cancel"});
        const QString other = testing_support::WriteFile(
            folder + "/Other.DsnWrk",
            "[ProjectGroup]\r\nVersion=1.0\r\n[Project1]\r\nProjectPath=B.PrjFpg\r\n");
        // Calls the module directly with a file written above. The question about A comes from
        // closing the open project, before B is opened, and Cancel there must end the whole load.
        EXPECT_FALSE(module->CreateDocument(QStringLiteral("ProjectGroup"), other));
        EXPECT_EQ(J(answers.Asked), "Save changes to A.PrjFpg?");
    }
    EXPECT_EQ(document->GetFileName(), first);
    EXPECT_EQ(J(ProjectPaths()), "Free Documents | A.PrjFpg");
    EXPECT_EQ(J(QDir::temp().entryList(QDir::Files)), J(before)) << "no copy of the file is left";
    EXPECT_FALSE(workspace->DM_FileOwnership_BulkWarnRegister(a)) << "no bulk warning is left open";
}

TEST_F(HostWorkspace, ThreeHundredProjectsAllOpenAndAreAllSavedAgain) {
    QString text = QStringLiteral("[ProjectGroup]\r\nVersion=1.0\r\n");
    for (int n = 1; n <= 300; ++n) {
        Project(QStringLiteral("P%1.PrjFpg").arg(n));
        // arg() replaces both places marked %1, so the section number and the file name agree: for
        // n = 7, [Project7] names P7.PrjFpg.
        text += QStringLiteral("[Project%1]\r\nProjectPath=P%1.PrjFpg\r\n").arg(n);
    }
    ASSERT_TRUE(Load(text));
    // The 300 projects and the free documents project.
    EXPECT_EQ(workspace->DM_ProjectCount(), 301);
    EXPECT_EQ(Focused(), "P300.PrjFpg");
    const QStringList saved = SavedLines();
    // Three lines come first, [ProjectGroup], Version and FocusedProject, followed by a section
    // line and a path line for each project: 3 + 600 = 603.
    EXPECT_EQ(saved.size(), 3 + 2 * 300);
    EXPECT_EQ(saved.last(), "ProjectPath=P300.PrjFpg");
}

// A load remembers the project files it found only while it runs: one removed or made
// between two loads naming the same projects is seen by the second.
TEST_F(HostWorkspace, AProjectFileRemovedOrMadeBetweenTwoLoadsIsSeenByTheSecond) {
    const QString first = Project(QStringLiteral("First.PrjFpg"), {QStringLiteral("first.vhd")});
    const QString text =
        QStringLiteral("[ProjectGroup]\r\nVersion=1.0\r\n[Project1]\r\nProjectPath=First.PrjFpg\r\n"
                       "[Project2]\r\nProjectPath=Second.PrjFpg\r\n");
    // Second.PrjFpg does not exist yet and is passed over. The same text is loaded again below
    // under another file name, so only the files on disk decide what is different.
    ASSERT_TRUE(Load(text, QStringLiteral("First.DsnWrk")));
    EXPECT_EQ(ProjectPaths(), QStringList({"Free Documents", "First.PrjFpg"}));
    // The two files change places: First goes and Second appears. Had the answers of the first
    // load been kept, the second would still look for First and still miss Second.
    ASSERT_TRUE(QFile::remove(first));
    Project(QStringLiteral("Second.PrjFpg"), {QStringLiteral("second.vhd")});
    ASSERT_TRUE(Load(text, QStringLiteral("Again.DsnWrk")));
    EXPECT_EQ(ProjectPaths(), QStringList({"Free Documents", "Second.PrjFpg"}));
}

// A load asks the kind of each file once: a document that became another kind of file
// between two loads is what it is now in the second, and the expansion of the stored paths
// finds documents written with either separator.
TEST_F(HostWorkspace, EachLoadAsksTheKindOfItsFilesAfresh) {
    const QString project = Project(QStringLiteral("Kinds/Kinds.PrjFpg"),
                                    {QStringLiteral("notes.pdf"), QStringLiteral("sub/top.vhd")});
    // Project() has already written this file; it now gets text that does not begin like a PDF.
    // The extension stays .pdf throughout, so only the content can change the reported kind.
    testing_support::WriteFile(folder + QStringLiteral("/Kinds/notes.pdf"), "not yet");
    // The workspace names the project with "\" while the project names sub/top.vhd with "/", so
    // one load has to resolve both.
    const QString text = QStringLiteral(
        "[ProjectGroup]\r\nVersion=1.0\r\n[Project1]\r\nProjectPath=.\\Kinds\\Kinds.PrjFpg\r\n");
    // Lists the documents of Kinds.PrjFpg as name=kind, in the project's order. It looks the
    // project up by file name on each call, so it also works after a reload. The inner variable
    // document hides the fixture's member of that name.
    const auto kinds = [&] {
        QStringList found;
        for (int i = 0; i < workspace->DM_ProjectCount(); ++i) {
            const InterfacePtr<IProject> opened = workspace->DM_Projects(i);
            if (QFileInfo(opened->DM_ProjectFullPath()).fileName() != QStringLiteral("Kinds.PrjFpg"))
                continue;
            for (int d = 0; d < opened->DM_LogicalDocumentCount(); ++d) {
                const InterfacePtr<IDocument> document = opened->DM_LogicalDocuments(d);
                found << QFileInfo(document->DM_FullPath()).fileName() + u'=' + document->DM_DocumentKind();
            }
        }
        return found;
    };
    ASSERT_TRUE(Load(text, QStringLiteral("Kinds.DsnWrk")));
    EXPECT_EQ(J(kinds()), "notes.pdf=TEXT | top.vhd=VHDL");
    // The same path now holds the start of a PDF, so a kind remembered from the first load would
    // show up as TEXT below.
    testing_support::WriteFile(folder + QStringLiteral("/Kinds/notes.pdf"), "%PDF-1.4");
    ASSERT_TRUE(Load(text, QStringLiteral("Again.DsnWrk")));
    EXPECT_EQ(J(kinds()), "notes.pdf=PDF | top.vhd=VHDL");
    EXPECT_TRUE(QFileInfo::exists(project));
}

// Each document a project names is kept when a file is there as named or in another letter
// case, through a link too; a missing one, a folder and a link to nothing are dropped with a
// message each, in the order the project names them.
TEST_F(HostWorkspace, AProjectKeepsTheDocumentsThatAreFilesAndDropsTheOthers) {
    const QString sub = folder + QStringLiteral("/Docs");
    // These are the real files. The project below asks for other.vhd, which differs from Other.VHD
    // in letter case only, and it names target.vhd only through the link.
    for (const char* name : {"top.vhd", "Other.VHD", "target.vhd"})
        testing_support::WriteFile(sub + u'/' + QLatin1String(name), "x");
    ASSERT_TRUE(QDir().mkpath(sub + QStringLiteral("/folder.vhd")));
    // One link leads to a file and the other to a name that was never created, so a link counts by
    // what it points to.
    ASSERT_TRUE(QFile::link(sub + QStringLiteral("/target.vhd"), sub + QStringLiteral("/link.vhd")));
    ASSERT_TRUE(QFile::link(sub + QStringLiteral("/none.vhd"), sub + QStringLiteral("/dangling.vhd")));
    QByteArray project = "[Design]\r\nVersion=1.0\r\n";
    const char* const named[] = {"top.vhd",    "gone.vhd", "other.vhd",
                                 "folder.vhd", "link.vhd", "dangling.vhd"};
    for (int i = 0; i < int(std::size(named)); ++i)
        project += QStringLiteral("[Document%1]\r\nDocumentPath=%2\r\n").arg(i + 1).arg(named[i]).toUtf8();
    testing_support::WriteFile(sub + QStringLiteral("/Docs.PrjFpg"), project);
    TModalAnswers answers;
    ASSERT_TRUE(Load(
        QStringLiteral("[ProjectGroup]\r\nVersion=1.0\r\n[Project1]\r\nProjectPath=Docs/Docs.PrjFpg\r\n")));
    QStringList kept;
    for (int i = 0; i < workspace->DM_ProjectCount(); ++i) {
        const InterfacePtr<IProject> opened = workspace->DM_Projects(i);
        if (QFileInfo(opened->DM_ProjectFullPath()).fileName() != QStringLiteral("Docs.PrjFpg")) continue;
        // Cuts off the Docs folder and the separator after it, leaving the path within the folder.
        for (int d = 0; d < opened->DM_LogicalDocumentCount(); ++d)
            kept << Slashed(opened->DM_LogicalDocuments(d)->DM_FullPath()).mid(sub.size() + 1);
    }
    // The name comes from the disk, so other.vhd is listed as Other.VHD, while the link keeps its
    // own name and is not replaced by target.vhd.
    EXPECT_EQ(J(kept), "top.vhd | Other.VHD | link.vhd");
    // Said in the Messages panel, where no box holds up the opening.
    const QString dropped = QStringLiteral(" could not be found and is being removed from the project.");
    EXPECT_TRUE(answers.Asked.isEmpty()) << J(answers.Asked);
    QStringList said;
    const InterfacePtr<IMessagesManager> messages = workspace->DM_MessagesManager();
    for (int32_t i = 0; messages && i < messages->MessagesCount(); ++i)
        if (messages->Messages(i)->GetText().endsWith(dropped)) said << messages->Messages(i)->GetText();
    // Checks the order as well as the texts: of the six names, the second, fourth and sixth are
    // dropped, and their messages come in that order.
    EXPECT_EQ(J(said), J({"gone.vhd" + dropped, "folder.vhd" + dropped, "dangling.vhd" + dropped}));
}

// A workspace file cut off while it was written: the projects it names before the cut open,
// the Messages panel names the file and what was not read, and a save asks before it writes
// over the file (No keeps it as it is).
TEST_F(HostWorkspace, ATruncatedWorkspaceIsReportedAndNotSavedOverWithoutAsking) {
    Project(QStringLiteral("A.PrjFpg"));
    Project(QStringLiteral("B.PrjFpg"));
    // The text ends inside its sixth line: [ProjectGroup], Version, [Project1], the path of A,
    // [Project2], and then "ProjectPa". That is the line number and the fragment the message must
    // quote.
    const QString cut = QStringLiteral(
        "[ProjectGroup]\r\nVersion=1.0\r\n[Project1]\r\nProjectPath=A.PrjFpg\r\n[Project2]\r\nProjectPa");
    // The one answer is meant for the save. The load must not show a box, since that box would use
    // the answer up; the check that Asked is empty comes before the save for this reason.
    TModalAnswers answers({QStringLiteral("No")});
    ASSERT_TRUE(Load(cut, QStringLiteral("Cut.DsnWrk")));
    EXPECT_TRUE(ProjectPaths().contains(QStringLiteral("A.PrjFpg"))) << J(ProjectPaths());
    EXPECT_FALSE(ProjectPaths().contains(QStringLiteral("B.PrjFpg")));
    QStringList said;
    const InterfacePtr<IMessagesManager> messages = workspace->DM_MessagesManager();
    for (int32_t i = 0; messages && i < messages->MessagesCount(); ++i)
        said << messages->Messages(i)->GetMsgClass() + u' ' + messages->Messages(i)->GetText();
    EXPECT_TRUE(
        said.contains(QStringLiteral("[Error] Cut.DsnWrk could not be read whole: line 6 (\"ProjectPa\") "
                                     "and what follows it were not read. It is not saved over without "
                                     "asking.")))
        << J(said);
    EXPECT_TRUE(answers.Asked.isEmpty()) << J(answers.Asked);
    bool saved = false;
    // A refused save may come back as a zero result or as an exception. Either counts as not
    // saved, because saved then keeps its false.
    try {
        saved = document->DoFileSave(QStringLiteral("ProjectGroup")) != 0;
    } catch (const Exception&) {}
    EXPECT_FALSE(saved);
    // Has to be an assertion, as the next check reads the first element.
    ASSERT_EQ(answers.Asked.size(), 1) << J(answers.Asked);
    EXPECT_TRUE(
        answers.Asked[0].startsWith(QStringLiteral("Cut.DsnWrk could not be read whole when it was opened")));
    EXPECT_EQ(testing_support::ReadFile(folder + QStringLiteral("/Cut.DsnWrk")), cut.toUtf8());
}

TEST_F(HostWorkspace, AHiddenProjectIsNotWritten) {
    const QString path = Project("Hidden.PrjFpg");
    // Gives the workspace a file to save to without loading one, so the hidden project is the only
    // project added to it.
    document->SetFileName(folder + "/Hidden.DsnWrk");
    ASSERT_TRUE(workspace->DM_LoadProjectHidden(path));
    EXPECT_EQ(workspace->DM_ProjectCount(), 2) << "a hidden project is in the list";
    // Neither a project section nor a FocusedProject line appears, although the project counts in
    // the list above.
    EXPECT_EQ(J(SavedLines()), "[ProjectGroup] | Version=1.0");
}

TEST_F(HostWorkspace, ASaveKilledMidwayLeavesTheOldFileOrTheNewOne) {
    QString text = QStringLiteral("[ProjectGroup]\r\nVersion=1.0\r\n");
    for (int n = 1; n <= 200; ++n) {
        Project(QStringLiteral("K%1.PrjFpg").arg(n));
        text += QStringLiteral("[Project%1]\r\nProjectPath=K%1.PrjFpg\r\n").arg(n);
    }
    ASSERT_TRUE(Load(text, "Kill.DsnWrk"));
    const QString path = document->GetFileName();
    // A first complete save fixes the bytes a finished save leaves. They are read back, not taken
    // from text, because saving adds the FocusedProject line that the loaded text does not have.
    ASSERT_TRUE(document->DoFileSave(QStringLiteral("ProjectGroup")));
    const QByteArray saved = testing_support::ReadFile(path);
    const QByteArray old = "[ProjectGroup]\r\nVersion=1.0\r\n";
    // Gets both permitted contents, the short old file and the complete new one, together with the
    // save to interrupt. The check on Rounds below makes sure the test does not pass without any
    // round having run.
    const testing_support::TKillCounts counts = testing_support::KillDuringSaves(
        path, old, saved, [&] { document->DoFileSave(QStringLiteral("ProjectGroup")); });
    EXPECT_GT(counts.Rounds, 0);
}

TEST_F(HostWorkspace, AnUnnamedWorkspaceIsRememberedAndRestoredUnderItsName) {
    const QString project = Project("Kept.PrjFpg");
    ASSERT_TRUE(workspace->DM_OpenProject(project, true));
    EXPECT_EQ(workspace->DM_WorkspaceFileName(), "Workspace1.DsnWrk");
    // No file name was ever given to this workspace. Closing with Quit=True is what leaves the
    // copy looked for below.
    EXPECT_TRUE(Send("Atlasdesk:CloseObject", "ObjectKind=All|Quit=True").startsWith("Result=True"));
    const QString remembered = LocalApplicationDataFolder() + "/LastWorkspace/Workspace1.DsnWrk";
    ASSERT_TRUE(QFileInfo::exists(remembered));
    EXPECT_TRUE(QString::fromUtf8(testing_support::ReadFile(remembered)).contains("Kept.PrjFpg"));
    EXPECT_EQ(workspace->DM_ProjectCount(), 1) << "everything closed";

    // The next start of the module reopens it, under the unnamed name again.
    workspace = nullptr;
    document = nullptr;
    module = nullptr;
    client.reset();
    client = std::make_unique<TRealWorkspaceClient>(events, ProgramFolder);
    client->KnownModules = {QStringLiteral("Atlasdesk")};
    ASSERT_TRUE(client->StartServer(QStringLiteral("Atlasdesk")));
    workspace = client->WorkspaceExport();
    ASSERT_TRUE(workspace);
    // The workspace is reopened some time after StartServer returns, so the test keeps events
    // running for up to five seconds. Two projects are the free documents and Kept.PrjFpg.
    ASSERT_TRUE(QTest::qWaitFor([&] { return workspace->DM_ProjectCount() == 2; }, 5000));
    EXPECT_EQ(Focused(), "Kept.PrjFpg");
    // The copy under LastWorkspace is where the content came from, but its path must not become
    // the workspace's own name.
    EXPECT_EQ(workspace->DM_WorkspaceFileName(), "Workspace1.DsnWrk");
}

namespace {

// Answers No to each box as it shows (OK to one without No) and cancels any other dialog (an
// import wizard), recording the box's text or the dialog's title in Asked.
std::unique_ptr<testing_support::TWhenWindowShows> AnswerNo(QStringList& Asked) {
    // Both callers keep the returned object in a local variable until the import call is over.
    return std::make_unique<testing_support::TWhenWindowShows>(
        [](QWidget& Window) { return qobject_cast<QDialog*>(&Window) != nullptr; },
        [&Asked](QWidget& Window) {
            auto* dialog = static_cast<QDialog*>(&Window);
            auto* box = qobject_cast<QMessageBox*>(dialog);
            Asked << (box ? box->text() : dialog->windowTitle());
            // This is null for a box without a No button and for a dialog that is not a message
            // box; the branches below tell the two apart by box.
            QAbstractButton* no = box ? box->button(QMessageBox::No) : nullptr;
            // The click is put off to the next turn of the event loop, so the window is not closed
            // while it is still being shown. With the dialog as context, the call is dropped if
            // the dialog is destroyed first.
            QTimer::singleShot(0, dialog, [dialog, box, no] {
                if (no)
                    no->click();
                else if (box)
                    box->done(QMessageBox::Ok);
                else
                    dialog->reject();
            });
        });
}

} // namespace

TEST_F(HostWorkspace, ADesignDatabaseIsNeverReadAsAWorkspace) {
    Project("A.PrjFpg", {"a.vhd"});
    Project("B.PrjFpg", {"b.vhd"});
    // The database reads like a workspace file that names a project of its own.
    Project("C.PrjFpg", {"c.vhd"});
    // The content would pass as a good workspace file. If it were read as one, C.PrjFpg would turn
    // up in the project list, which is how the checks below would notice.
    testing_support::WriteFile(folder + "/Old.DDB",
                               "[ProjectGroup]\r\nVersion=1.0\r\n[Project1]\r\nProjectPath=C.PrjFpg\r\n");

    // A workspace file that names the database among its projects skips it and opens the
    // others.
    ASSERT_TRUE(Load("[ProjectGroup]\r\nVersion=1.0\r\n[Project1]\r\nProjectPath=A.PrjFpg\r\n"
                     "[Project2]\r\nProjectPath=Old.DDB\r\n[Project3]\r\nProjectPath=B.PrjFpg\r\n"));
    EXPECT_EQ(ProjectPaths(), (QStringList{"Free Documents", "A.PrjFpg", "B.PrjFpg"}));
    const QString workspaceFile = document->GetFileName();

    // Asked for as a project group, the database takes the open road (its importer, when
    // one runs): the workspace keeps its file, its projects and its focus. Without an importer
    // manager the workspace's own importer takes it, whose wizard asks first to close what is
    // open: answered No, nothing is imported.
    QStringList asked;
    const auto answer = AnswerNo(asked);
    EXPECT_FALSE(module->CreateDocument(QStringLiteral("ProjectGroup"), folder + "/Old.DDB"));
    EXPECT_TRUE(asked.join(u'\n').contains(QLatin1String("importing DDB")))
        << asked.join(u'\n').toStdString();
    // File name, project list and focus are checked separately, since reading the database as a
    // workspace could change any one of them. B has the focus as the last project the load opened.
    EXPECT_EQ(document->GetFileName(), workspaceFile);
    EXPECT_EQ(ProjectPaths(), (QStringList{"Free Documents", "A.PrjFpg", "B.PrjFpg"}));
    EXPECT_EQ(Focused(), "B.PrjFpg");
    EXPECT_FALSE(client->ClientInterface()->GetDocumentByPath(folder + "/Old.DDB"))
        << "no module serves it: nothing is opened";
}

// The importer manager is asked about a design database by the module's own kind of the
// file ("DDB"), whichever client asks: a client that had none is no reason not to ask the
// next one, which often takes the same address.
TEST_F(HostWorkspace, ADesignDatabaseGoesToTheImporterManagerOfEachClient) {
    // One path serves both halves of the test, first with a client without an importer manager and
    // then with a client that has one.
    const QString database =
        testing_support::WriteFile(folder + "/Old.DDB", "[ProjectGroup]\r\nVersion=1.0\r\n");
    {
        // Without the manager the workspace's own importer takes it: its wizard shows (with
        // nothing open, nothing is to be closed first) and is cancelled.
        QStringList said;
        const auto answer = AnswerNo(said);
        EXPECT_FALSE(module->CreateDocument(QStringLiteral("ProjectGroup"), database));
        EXPECT_FALSE(said.isEmpty()) << "the import shows its wizard";
    }
    EXPECT_FALSE(client->ClientInterface()->GetDocumentByPath(database))
        << "no importer manager: nothing opens";

    // The old client has to be gone before the new one is made. The module is fetched again
    // further down; workspace and document stay null for the rest of the test.
    document = nullptr;
    workspace = nullptr;
    module = nullptr;
    client.reset();
    client = std::make_unique<TRealWorkspaceClient>(events, ProgramFolder);
    client->KnownModules = {QStringLiteral("Atlasdesk"), QStringLiteral("ImporterManager")};
    ASSERT_TRUE(client->StartServer(QStringLiteral("Atlasdesk")));
    ASSERT_TRUE(client->StartServer(QStringLiteral("ImporterManager")));
    QStringList asked;
    // Both commands are replaced by recorders, so the list in asked shows which were called, in
    // what order and with which kind and file.
    for (const char* process : {"CanImport", "Import"})
        client->Module(QStringLiteral("ImporterManager"))
            ->CommandLauncher()
            ->RegisterCommand(
                QString::fromLatin1(process),
                [&asked, process](const InterfacePtr<IServerDocumentView>&, TProcessCall& Call) {
                    QString kind, file;
                    Call.Parameters().GetState_ParameterAsString(QStringLiteral("Kind"), kind);
                    Call.Parameters().GetState_ParameterAsString(QStringLiteral("FileName"), file);
                    asked << QStringLiteral("%1 %2 %3")
                                 .arg(QLatin1String(process), kind, QFileInfo(file).fileName());
                    // Answers yes to both commands. The expected list shows that Import follows
                    // once CanImport has been answered this way.
                    Call.SetState_Parameter(QStringLiteral("Result"), QStringLiteral("True"));
                });
    module = client->ClientInterface()->GetServerModuleByName(QStringLiteral("Atlasdesk"));
    ASSERT_TRUE(module);
    EXPECT_FALSE(module->CreateDocument(QStringLiteral("ProjectGroup"), database));
    EXPECT_EQ(J(asked), J({"CanImport DDB Old.DDB", "Import DDB Old.DDB"}));
    EXPECT_FALSE(client->ClientInterface()->GetDocumentByPath(database)) << "imported, not opened";
}

// ---------------------------------------------------------------------------------------
// Notifications

TEST_F(HostWorkspace, ActivatingADocumentFocusesItsProjectAndDocumentsFollowTheirNotifications) {
    const QString a = Project("A.PrjFpg", {"a.vhd"}), b = Project("B.PrjFpg", {"b.vhd"});
    // Loading leaves B focused, so the move to A below can only come from the activation of a.vhd.
    ASSERT_TRUE(Load("[ProjectGroup]\r\nVersion=1.0\r\n[Project1]\r\nProjectPath=A.PrjFpg\r\n"
                     "[Project2]\r\nProjectPath=B.PrjFpg\r\n"));
    EXPECT_EQ(Focused(), "B.PrjFpg");
    const InterfacePtr<IServerModule> recorder =
        client->ClientInterface()->GetServerModuleByName(QStringLiteral("Recorder"));
    // Wraps a path in a new test document owned by the recorder and announces it to the client. An
    // old path turns the notification into a rename; without one it is a plain notification with
    // the given code.
    const auto broadcast = [&](int32_t Code, const QString& Path, const QString& Old = QString()) {
        const InterfacePtr<IServerDocument> doc(new TTestDocument(events, recorder.Get(), "VHDL", Path));
        client->ClientInterface()->BroadcastNotification(
            Old.isEmpty() ? InterfacePtr<IDocumentNotification>(new TDocumentNotification(Code, doc))
                          : TDocumentNotification::CreateForRename(Code, doc, Old));
    };
    broadcast(cDocumentActivating, folder + "/a.vhd");
    EXPECT_EQ(Focused(), "A.PrjFpg");
    EXPECT_TRUE(Codes().contains(QString::number(cDocumentProjectActivating)));

    // A free document opens into the free documents project and leaves when it closes.
    const InterfacePtr<IProject> free = workspace->DM_FreeDocumentsProject();
    // No loaded project names notes.vhd, which makes it a free document. The two project
    // documents, a.vhd and b.vhd, must not end up in this list.
    broadcast(cDocumentOpening, folder + "/notes.vhd");
    ASSERT_EQ(free->DM_LogicalDocumentCount(), 1);
    EXPECT_EQ(Slashed(free->DM_LogicalDocuments(0)->DM_FullPath()), folder + "/notes.vhd");
    broadcast(cDocumentClosing, folder + "/notes.vhd");
    EXPECT_EQ(free->DM_LogicalDocumentCount(), 0);
    (void)a;
    (void)b;
}

TEST_F(HostWorkspace, NotificationsArrivingWhileOneIsHandledAreHandledAfterItInOrder) {
    Project("A.PrjFpg", {"a.vhd"});
    Project("B.PrjFpg", {"b.vhd"});
    ASSERT_TRUE(Load("[ProjectGroup]\r\nVersion=1.0\r\n[Project1]\r\nProjectPath=A.PrjFpg\r\n"
                     "[Project2]\r\nProjectPath=B.PrjFpg\r\n"));
    const InterfacePtr<IServerModule> recorderModule =
        client->ClientInterface()->GetServerModuleByName(QStringLiteral("Recorder"));
    // Each call makes a new object, so the documents announced as opening, renamed and closing are
    // different ones. What links them is the path.
    const auto make = [&](const QString& Path) {
        return InterfacePtr<IServerDocument>(new TTestDocument(events, recorderModule.Get(), "VHDL", Path));
    };
    const InterfacePtr<IClient> host = client->ClientInterface();
    host->BroadcastNotification(InterfacePtr<IDocumentNotification>(
        new TDocumentNotification(cDocumentOpening, make(folder + "/y.vhd"))));
    const InterfacePtr<IProject> free = workspace->DM_FreeDocumentsProject();
    ASSERT_EQ(free->DM_LogicalDocumentCount(), 1);

    // While the workspace handles the activation, it announces the newly focused project;
    // the recorder answers that with a rename of y.vhd to z.vhd and the close of z.vhd.
    client->Module(QStringLiteral("Recorder"))->OnNextNotification = [&] {
        // The order decides the result. With the rename handled first, y.vhd becomes z.vhd and the
        // close removes it. If the close came first it would find no z.vhd, and the later rename
        // would leave an entry behind, so the count at the end would be 1.
        host->BroadcastNotification(TDocumentNotification::CreateForRename(
            cDocumentNameChanging, make(folder + "/z.vhd"), folder + "/y.vhd"));
        host->BroadcastNotification(InterfacePtr<IDocumentNotification>(
            new TDocumentNotification(cDocumentClosing, make(folder + "/z.vhd"))));
    };
    // Starts the chain: a.vhd moves the focus from B to A, and the announcement of that runs the
    // handler above while this notification is still being handled.
    host->BroadcastNotification(InterfacePtr<IDocumentNotification>(
        new TDocumentNotification(cDocumentActivating, make(folder + "/a.vhd"))));
    EXPECT_EQ(Focused(), "A.PrjFpg");
    EXPECT_EQ(free->DM_LogicalDocumentCount(), 0) << "the renamed document closed: no entry is left of it";
}

// ---------------------------------------------------------------------------------------
// CloseObject and SaveObject

TEST_F(HostWorkspace, CloseObjectAsksAboutModifiedDocumentsAndAnswersResultTrueAlone) {
    const QString a = Project("A.PrjFpg", {"a.vhd"});
    ASSERT_TRUE(Load("[ProjectGroup]\r\nVersion=1.0\r\n[Project1]\r\nProjectPath=A.PrjFpg\r\n"));
    const QByteArray before = testing_support::ReadFile(a);
    // Changes the project in memory only. The bytes read just before are what the file must still
    // hold after the answer No.
    workspace->DM_Projects(1)->DM_AddSourceDocument(testing_support::WriteFile(folder + "/extra.vhd", "x"));
    const InterfacePtr<IServerDocument> project = client->ClientInterface()->GetDocumentByPath(a);
    ASSERT_TRUE(project && project->GetModified());
    {
        // Cancel: nothing closes and the text stays as it was sent.
        TModalAnswers answers({"Cancel"});
        // A cancelled call hands the parameters back unchanged, with no Result among them; that is
        // how a caller tells it from a completed one.
        EXPECT_EQ(Send("Atlasdesk:CloseObject", "ObjectKind=Project|Other=1"), "ObjectKind=Project|Other=1");
        EXPECT_EQ(J(answers.Asked), "Save changes to A.PrjFpg?");
        EXPECT_EQ(workspace->DM_ProjectCount(), 2);
    }
    {
        // No: the project closes unsaved.
        TModalAnswers answers({"No"});
        // On success the answer replaces the whole parameter text, so Other=1 is gone.
        EXPECT_EQ(Send("Atlasdesk:CloseObject", "ObjectKind=Project|Other=1"), "Result=True");
        EXPECT_EQ(workspace->DM_ProjectCount(), 1);
        EXPECT_EQ(testing_support::ReadFile(a), before);
    }
}

TEST_F(HostWorkspace, CloseObjectListsModifiedFilesLockedByAnotherProcessAndClosesOnlyWhenAllowed) {
    const QString a = Project("A.PrjFpg", {"a.vhd"});
    ASSERT_TRUE(Load("[ProjectGroup]\r\nVersion=1.0\r\n[Project1]\r\nProjectPath=A.PrjFpg\r\n"));
    workspace->DM_Projects(1)->DM_AddSourceDocument(testing_support::WriteFile(folder + "/extra.vhd", "x"));
    const InterfacePtr<IServerDocument> project = client->ClientInterface()->GetDocumentByPath(a);
    ASSERT_TRUE(project && project->GetModified());
    // A second process takes the project file's lock and holds it.
    project->ReleaseFileOwnership();
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    // The child must not return into the test framework. It reports through the pipe whether it
    // got the lock, then sleeps so that the lock stays held until it is killed; _exit would leave
    // without running the parent's exit handlers.
    if (holder == 0) {
        const int lock = CreateFileLock(a);
        const char c = lock >= 0 ? '1' : '0';
        (void)!write(ready[1], &c, 1);
        pause();
        _exit(0);
    }
    char c = 0;
    // Blocks until the child has tried for the lock, so the close below cannot run ahead of it.
    // The byte must be "1", meaning the lock was taken.
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, '1');
    {
        TModalAnswers answers({"No"});
        // No refuses to close without saving: the parameters come back unchanged and the project
        // stays open with its edits.
        EXPECT_EQ(Send("Atlasdesk:CloseObject", "ObjectKind=Project"), "ObjectKind=Project");
        ASSERT_EQ(answers.Asked.size(), 1);
        EXPECT_TRUE(answers.Asked[0].contains("cannot be saved")) << answers.Asked[0].toStdString();
        EXPECT_TRUE(answers.Asked[0].contains("A.PrjFpg"));
        EXPECT_EQ(workspace->DM_ProjectCount(), 2) << "the edits are not thrown away unasked";
    }
    {
        TModalAnswers answers({"Yes"});
        // Yes lets the project close although its changes cannot be written.
        EXPECT_EQ(Send("Atlasdesk:CloseObject", "ObjectKind=Project"), "Result=True");
        EXPECT_EQ(workspace->DM_ProjectCount(), 1);
    }
    // The child sits in pause() and does not end by itself; waitpid then collects it so that no
    // zombie process remains.
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
}

TEST_F(HostWorkspace, AnAnswerThatDoesNotFitTheCallersBufferIsRefusedAndNothingIsDone) {
    const QString a = Project("A.PrjFpg", {"a.vhd"});
    ASSERT_TRUE(Load("[ProjectGroup]\r\nVersion=1.0\r\n[Project1]\r\nProjectPath=A.PrjFpg\r\n"));
    // "Result=True" needs 12 bytes.
    EXPECT_EQ(Send("Atlasdesk:CloseObject", "Quit=True", 11), "Quit=True");
    EXPECT_EQ(workspace->DM_ProjectCount(), 2) << "a refused call closes nothing";
    // SaveObject adds to the parameters where CloseObject replaces them, so its answer is longer:
    // "ObjectKind=All|Result=True" has 26 characters and needs 27 bytes. That is too much for 20
    // and fits into 64.
    EXPECT_EQ(Send("Atlasdesk:SaveObject", "ObjectKind=All", 20), "ObjectKind=All");
    EXPECT_EQ(Send("Atlasdesk:SaveObject", "ObjectKind=All", 64), "ObjectKind=All|Result=True");
    (void)a;
}

TEST_F(HostWorkspace, SaveObjectSavesTheWorkspaceAndNeverSavedDocumentsGoWithTheirProject) {
    const QString a = Project("A.PrjFpg", {"a.vhd"});
    ASSERT_TRUE(Load("[ProjectGroup]\r\nVersion=1.0\r\n[Project1]\r\nProjectPath=A.PrjFpg\r\n"));
    // The file new.vhd is never written to disk. The project must still be saved with its name in
    // it, and the save must not fail over the missing file.
    workspace->DM_Projects(1)->DM_AddSourceDocument(folder + "/new.vhd");
    EXPECT_EQ(Send("Atlasdesk:SaveObject", "ObjectKind=Project|ModifiedOnly=True"),
              "ObjectKind=Project|ModifiedOnly=True|Result=True");
    EXPECT_TRUE(QString::fromUtf8(testing_support::ReadFile(a)).contains("new.vhd"));
    EXPECT_EQ(Send("Atlasdesk:SaveObject", "ObjectKind=Workspace"), "ObjectKind=Workspace|Result=True");
}

// ---------------------------------------------------------------------------------------
// The running program

namespace {

QString DemoWorkspace() {
    return QStringLiteral(RACKMERE_EXAMPLES_DIR "/Workspace/Demo.DsnWrk");
}

// A free function because the child scenarios below do not use the HostWorkspace fixture and its
// helpers.
QStringList ProjectNames(const InterfacePtr<IWorkspace>& Workspace) {
    QStringList names;
    for (int i = 0; i < Workspace->DM_ProjectCount(); ++i)
        names << Workspace->DM_Projects(i)->DM_ProjectFileName();
    return names;
}

} // namespace

// The two starts share a settings root and the copy of the demo workspace.
QString SharedFolder() {
    // The folder comes from the environment that the parent test sets. Both scenarios call this
    // before they build their host, so the settings root is in place when the program starts.
    const QString root = qEnvironmentVariable("HOSTWORKSPACE_SHARED_FOLDER");
    qputenv("RACKMERE_SETTINGS_ROOT", (root + "/settings").toLocal8Bit());
    return root;
}

// The DISABLED_ prefix keeps this out of a normal run, where the shared folder is not set. The
// HostWorkspaceRun test below starts it by its full name, so renaming it means changing the name
// there too.
TEST(HostWorkspaceChild, DISABLED_OpensTheWorkspaceNamedOnItsCommandLine) {
    const QString copy = SharedFolder() + "/demo";
    QDir().mkpath(copy);
    // The trailing "/." copies the content of the folder and not the folder itself, so Demo.DsnWrk
    // lies directly in copy. The save below then writes to the copy and leaves the example files
    // alone.
    ASSERT_EQ(QProcess::execute("cp", {"-r", QFileInfo(DemoWorkspace()).path() + "/.", copy}), 0);
    const QString path = copy + "/Demo.DsnWrk";
    host_driver::TWorkspaceHost host({path});
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    ASSERT_TRUE(workspace) << "the devices view reaches the workspace by its export";
    EXPECT_EQ(Slashed(workspace->DM_WorkspaceFullPath()), path);
    EXPECT_EQ(J(ProjectNames(workspace)), "Free Documents | Blinky.PrjFpg | Board.PrjPcb");
    EXPECT_EQ(workspace->DM_FocusedProject()->DM_ProjectFileName(), "Board.PrjPcb");
    EXPECT_EQ(workspace->DM_Projects(1)->DM_LogicalDocumentCount(), 3);
    EXPECT_EQ(host.Send("Atlasdesk:SaveObject", "ObjectKind=Workspace"), "ObjectKind=Workspace|Result=True");
    // Ends the first start in the way that counts as quitting. The next scenario starts with the
    // same settings root and expects this workspace again.
    EXPECT_EQ(host.Send("Atlasdesk:CloseObject", "Quit=True"), "Result=True");
}

TEST(HostWorkspaceChild, DISABLED_ReopensTheLastWorkspace) {
    const QString path = SharedFolder() + "/demo/Demo.DsnWrk";
    // No file is named this time, so the path checked below can only come from what the earlier
    // start remembered.
    host_driver::TWorkspaceHost host({});
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    ASSERT_TRUE(workspace);
    // Reopening goes on after the host is built, so events are run for up to ten seconds until the
    // free documents, Blinky and Board are all there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return workspace->DM_ProjectCount() == 3; }, 10000));
    EXPECT_EQ(J(ProjectNames(workspace)), "Free Documents | Blinky.PrjFpg | Board.PrjPcb");
    EXPECT_EQ(Slashed(workspace->DM_WorkspaceFullPath()), path);
    EXPECT_EQ(workspace->DM_FocusedProject()->DM_ProjectFileName(), "Board.PrjPcb");
}

TEST(HostWorkspaceRun, RackmereOpensTheWorkspaceNamedOnItsCommandLineAndReopensItAtTheNextStart) {
    // Set in the parent and inherited by both child processes, so the second finds the settings
    // and the demo copy of the first.
    qputenv("HOSTWORKSPACE_SHARED_FOLDER", testing_support::MakeTempDir("shared").toLocal8Bit());
    // This scenario has to run before the other one: it makes the copy and opens the workspace
    // that the second start is to find again.
    host_driver::RunChildScenario(u"HostWorkspaceChild.DISABLED_OpensTheWorkspaceNamedOnItsCommandLine"_qs,
                                  QString());
    host_driver::RunChildScenario(u"HostWorkspaceChild.DISABLED_ReopensTheLastWorkspace"_qs, QString());
    // Removes the variable again, so that tests run later in this process do not see it.
    qunsetenv("HOSTWORKSPACE_SHARED_FOLDER");
}
