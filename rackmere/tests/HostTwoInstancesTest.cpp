// Two Rackmere on one workspace. A second start on the settings and workspace of a running
// one is told and may hand its documents to it, which opens them; on another workspace it
// starts without a question. Two instances that do have one document open (each with
// settings of its own) never lose a save unseen: the later save over the other's asks,
// and the file holds what the user chose. Two on one settings root ended with unsaved edits
// keep a recovery copy each, which the next start offers with the instance that made it (a
// copy the document's folder cannot take is kept in the settings folder and said); and
// without a runtime folder the link's folder is one nobody could make first.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include <Qsci/qsciscintilla.h>

#include <csignal>
#include <iostream>
#include <memory>

#include "rackmere/client/RunningInstance.h"
#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/binding/ClientServer.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"
#include "testing/WithoutRoot.h"

namespace {

// Generous: the machine may be busy with other builds.
constexpr int cStartTimeout = 120000;

// A Rackmere program started as a user starts it, offscreen, on the given settings.
class TRunningHost {
public:
    TRunningHost(const QString& ASettingsRoot, const QStringList& AArguments) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("RACKMERE_SETTINGS_ROOT"), ASettingsRoot);
        env.remove(QStringLiteral("RACKMERE_SIM_BOARDS"));
        FProcess.setProcessEnvironment(env);
        FProcess.start(testing_support::HostExecutable(), AArguments);
    }
    ~TRunningHost() { Stop(); }
    // Waits until the log holds Line; false when the program ended or the time ran out.
    bool AwaitLine(const QString& ALine, int ATimeoutMs = cStartTimeout) {
        QElapsedTimer clock;
        clock.start();
        while (!Log().contains(ALine)) {
            if (FProcess.state() == QProcess::NotRunning || clock.elapsed() > ATimeoutMs) return false;
            FProcess.waitForReadyRead(100);
            FLog += FProcess.readAllStandardError();
            QCoreApplication::processEvents();
        }
        return true;
    }
    // Reads the log for a while: what the program says in that time.
    void Follow(int ATimeoutMs) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ATimeoutMs && FProcess.state() != QProcess::NotRunning) {
            FProcess.waitForReadyRead(100);
            FLog += FProcess.readAllStandardError();
        }
    }
    bool Stop() {
        if (FProcess.state() == QProcess::NotRunning) return FProcess.exitCode() == 0;
        ::kill(static_cast<pid_t>(FProcess.processId()), SIGTERM);
        const bool ended = FProcess.waitForFinished(60000);
        if (!ended) FProcess.kill();
        FProcess.waitForFinished();
        FLog += FProcess.readAllStandardError();
        return ended && FProcess.exitCode() == 0;
    }
    qint64 ProcessId() const { return FProcess.processId(); }
    QString Log() const { return QString::fromLocal8Bit(FLog); }

private:
    QProcess FProcess;
    QByteArray FLog;
};

// Once a message box shows, saves its picture as Shot (when named), keeps its text and
// presses Button, as a user reads and answers it.
class TBoxAnswer {
public:
    TBoxAnswer(QMessageBox::StandardButton AButton, const QString& AShot)
        : FButton(AButton)
        , FShot(AShot) {
        QObject::connect(&FWatch, &QTimer::timeout, [this] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
                    Texts << box->text();
                    if (!FShot.isEmpty()) SaveScreenshot(*box, FShot);
                    FShot.clear();
                    if (QAbstractButton* button = box->button(FButton))
                        button->click();
                    else
                        box->reject();
                }
        });
        FWatch.start(100);
    }
    QStringList Texts;

private:
    QMessageBox::StandardButton FButton;
    QString FShot;
    QTimer FWatch;
};

QString Canonical(const QString& APath) {
    return QFileInfo(APath).canonicalFilePath();
}

// Connects, as a stranger would, to the socket at Path and asks it which workspace it has:
// 0 when it ended the connection without an answer, 1 when it answered, 2 when it cannot
// be reached.
int AnswerToAStranger(const QString& APath) {
    const int handle = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(APath);
    std::memcpy(address.sun_path, name.constData(),
                std::min(sizeof address.sun_path - 1, size_t(name.size())));
    if (::connect(handle, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(handle);
        return 2;
    }
    [[maybe_unused]] const ssize_t sent = ::send(handle, "workspace\n", 10, MSG_NOSIGNAL);
    timeval wait{10, 0};
    ::setsockopt(handle, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    char answer[64];
    const ssize_t got = ::recv(handle, answer, sizeof answer, 0);
    ::close(handle);
    return got > 0 ? 1 : 0;
}

} // namespace

// The running program answers which workspace it has open; a second start on it hands over
// the documents it names (the question answered Yes), or switches to it when it names
// none; No starts it beside the first; a start on another workspace is not asked.
TEST(HostTwoInstances, ASecondStartOnTheWorkspaceIsAskedAndHandsItsDocumentsToTheFirst) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString workspace = copy + QStringLiteral("/Demo.DsnWrk");
    const QString settings = testing_support::TestSettingsRoot();
    TRunningHost first(settings, {workspace});
    ASSERT_TRUE(first.AwaitLine(QStringLiteral("Start-up complete"))) << first.Log().toStdString();

    const std::optional<rackmere::TRunningInstance> running = rackmere::AskRunningInstance(settings);
    ASSERT_TRUE(running);
    EXPECT_EQ(running->ProcessId, first.ProcessId());
    EXPECT_EQ(Canonical(running->Workspace), Canonical(workspace));
    // Nobody answers for other settings.
    EXPECT_FALSE(rackmere::AskRunningInstance(testing_support::MakeTempDir(QStringLiteral("other")), 1000));

    const QString notes = copy + QStringLiteral("/Notes.txt");
    const QString otherCopy = host_driver::CopyOfDemoWorkspace();
    struct TCase {
        const char* Name;
        QStringList Arguments;
        QMessageBox::StandardButton Answer;
        rackmere::TSecondStart Expected;
        QString Asked;     // a part of the question; empty: none is asked
        QString FirstLogs; // what the first then logs; empty: nothing new
    } cases[] = {
        {"documents named, Yes",
         {workspace, notes},
         QMessageBox::Yes,
         rackmere::eSecondStart_HandedOver,
         QStringLiteral("Open \"%1\" in it instead?").arg(notes),
         QStringLiteral("Opening what another start on these settings handed over: %1").arg(notes)},
        {"nothing named, Yes",
         {},
         QMessageBox::Yes,
         rackmere::eSecondStart_HandedOver,
         QStringLiteral("Switch to it?"),
         QStringLiteral("handed over: showing the window")},
        {"documents named, No",
         {notes},
         QMessageBox::No,
         rackmere::eSecondStart_Run,
         QStringLiteral("Open \"%1\" in it instead?").arg(notes),
         QString()},
        {"another workspace",
         {otherCopy + QStringLiteral("/Demo.DsnWrk")},
         QMessageBox::Yes,
         rackmere::eSecondStart_Run,
         QString(),
         QString()},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Name);
        const QString logBefore = first.Log();
        TBoxAnswer answer(test.Answer,
                          test.Expected == rackmere::eSecondStart_HandedOver && !test.Arguments.isEmpty()
                              ? QStringLiteral("two-instances-second-start-asked")
                              : QString());
        EXPECT_EQ(rackmere::DecideSecondStart(settings, first.ProcessId(), test.Arguments, true),
                  test.Expected);
        if (test.Asked.isEmpty()) {
            EXPECT_TRUE(answer.Texts.isEmpty()) << answer.Texts.join('\n').toStdString();
        } else {
            ASSERT_EQ(answer.Texts.size(), 1);
            const QString& asked = answer.Texts.first();
            EXPECT_TRUE(
                asked.contains(QStringLiteral("Another Rackmere (process %1) is running with the settings "
                                              "in \"%2\" and has the workspace \"%3\" open")
                                   .arg(first.ProcessId())
                                   .arg(settings, running->Workspace)))
                << asked.toStdString();
            EXPECT_TRUE(asked.contains(test.Asked)) << asked.toStdString();
        }
        if (!test.FirstLogs.isEmpty()) {
            EXPECT_TRUE(first.AwaitLine(test.FirstLogs, 30000)) << first.Log().toStdString();
        } else {
            first.Follow(1000);
            EXPECT_FALSE(first.Log().mid(logBefore.size()).contains(QStringLiteral("handed over")))
                << first.Log().toStdString();
        }
    }
    // A process of another user cannot even reach the first's socket: it lies in a folder
    // only this user may enter.
    if (::geteuid() == 0) {
        QString error;
        const QString path = rackmere::InstanceSocketPath(settings, error);
        ASSERT_TRUE(QFileInfo::exists(path)) << error.toStdString();
        EXPECT_EQ(testing_support::RunWithoutRoot(settings, [&] { return AnswerToAStranger(path); }), 2);
    }
    // What was handed over opened in the first, with no complaint.
    EXPECT_FALSE(first.Log().contains(QStringLiteral("Opening \"%1\" failed").arg(notes)))
        << first.Log().toStdString();
    EXPECT_FALSE(first.Log().contains(QStringLiteral("Cannot open"))) << first.Log().toStdString();
    EXPECT_TRUE(first.Stop()) << first.Log().toStdString();
}

namespace {

// The two instances' shared folder: the workspace both open, their settings and the marks
// by which they take turns.
QString TwoInstancesFolder() {
    return qEnvironmentVariable("HOSTTWOINSTANCES_FOLDER");
}

void Mark(const QString& AName) {
    testing_support::WriteFile(TwoInstancesFolder() + u'/' + AName, "done");
}

bool AwaitMark(const QString& AName, int ATimeoutMs = cStartTimeout) {
    QElapsedTimer clock;
    clock.start();
    while (!QFileInfo::exists(TwoInstancesFolder() + u'/' + AName)) {
        if (clock.elapsed() > ATimeoutMs) return false;
        QCoreApplication::processEvents();
        QThread::msleep(50);
    }
    return true;
}

// Saves what is changed, as the workspace's Save All does; true when the process answers
// that it saved.
bool SaveModified(host_driver::TWorkspaceHost& AHost) {
    return AHost.Send("Atlasdesk:SaveObject", QStringLiteral("ObjectKind=All|ModifiedOnly=True"))
        .endsWith("|Result=True");
}

// Adds a document to the Board project of the open workspace, as a module does, and saves
// everything as the workspace's menu does; the process's answer.
bool AddNoteAndSaveAll(host_driver::TWorkspaceHost& AHost, const QString& ANote) {
    const QString board = TwoInstancesFolder() + QStringLiteral("/demo/Board");
    testing_support::WriteFile(board + u'/' + ANote, "notes");
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    const InterfacePtr<IProject> project =
        workspace ? workspace->DM_GetProjectFromPath(board + QStringLiteral("/Board.PrjPcb")) : nullptr;
    if (!project) {
        ADD_FAILURE() << "no Board project";
        return false;
    }
    project->DM_AddSourceDocument(board + u'/' + ANote);
    return SaveModified(AHost);
}

// The VHDL source of the demo's Blinky project, opened in the text editor as a cross-probe
// opens it; its editor, or none.
QString BlinkySource() {
    return TwoInstancesFolder() + QStringLiteral("/demo/Blinky/Blinky.vhd");
}

QsciScintilla* OpenBlinkySource(host_driver::TWorkspaceHost& AHost) {
    AHost.Send("TEXTEDIT:CrossProbeNotify",
               QStringLiteral("TargetFilename=%1|Kind=Position|LineNumber=0|ColumnNumber=0|SelectionLength=0")
                   .arg(BlinkySource()));
    // Until the editor shows; the cap only ends a run where it never does.
    QsciScintilla* editor = nullptr;
    (void)QTest::qWaitFor(
        [&] { return (editor = host_panels::ShownEditorOf(QStringLiteral("Blinky.vhd"))) != nullptr; },
        120000);
    return editor;
}

// An edit at the top of the text and Ctrl+S, as the user types them.
void EditAndPressCtrlS(QsciScintilla* AEditor, const QString& ALine) {
    AEditor->setCursorPosition(0, 0);
    AEditor->insert(ALine + u'\n');
    QTest::keyClick(AEditor, Qt::Key_S, Qt::ControlModifier);
}

QString SavedWorkspace() {
    return QString::fromUtf8(
        testing_support::ReadFile(TwoInstancesFolder() + QStringLiteral("/demo/Demo.DsnWrk")));
}

QString SavedProject() {
    return QString::fromUtf8(
        testing_support::ReadFile(TwoInstancesFolder() + QStringLiteral("/demo/Board/Board.PrjPcb")));
}

} // namespace

// The first instance opens the workspace and the Blinky source, waits while the other saves
// the project, the source (Ctrl+S) and the workspace (without the Blinky project), declines
// to read the other's source again when asked, then saves its own edit of each: asked, No keeps the other's save and its own edit unsaved; a second
// save, asked again for each, Yes writes its edits over (the user chose).
TEST(HostTwoInstancesChild, DISABLED_TheFirstSavesAfterTheOtherAndIsAsked) {
    qputenv("RACKMERE_SETTINGS_ROOT",
            (TwoInstancesFolder() + QStringLiteral("/settings-first")).toLocal8Bit());
    host_driver::TWorkspaceHost host({TwoInstancesFolder() + QStringLiteral("/demo/Demo.DsnWrk")});
    ASSERT_TRUE(GetWorkspace());
    QsciScintilla* source = OpenBlinkySource(host);
    ASSERT_TRUE(source);
    {
        // The other's save of the open source is asked about ("Reload?") as soon as this
        // one's events run again: while it waits for the other, or only after, however the
        // two are timed. Answered No from before the other starts, and waited for, so that
        // the source keeps this one's reading and nothing later meets the question.
        TBoxAnswer reload(QMessageBox::No, QStringLiteral("two-instances-reload-asked"));
        Mark(QStringLiteral("first-open"));
        ASSERT_TRUE(AwaitMark(QStringLiteral("second-saved")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !reload.Texts.isEmpty(); }, cStartTimeout))
            << "the other's save of the open source is not asked about";
        ASSERT_EQ(reload.Texts.size(), 1) << reload.Texts.join('\n').toStdString();
        EXPECT_TRUE(reload.Texts.first().contains(QStringLiteral("Blinky.vhd has been modified at")) &&
                    reload.Texts.first().endsWith(QStringLiteral("Reload?")))
            << reload.Texts.first().toStdString();
    }
    ASSERT_TRUE(SavedProject().contains(QStringLiteral("Second.Txt")));
    ASSERT_FALSE(SavedWorkspace().contains(QStringLiteral("Blinky.PrjFpg")));

    {
        TBoxAnswer answer(QMessageBox::No, QStringLiteral("two-instances-save-over-the-other-asked"));
        EXPECT_FALSE(AddNoteAndSaveAll(host, QStringLiteral("First.Txt")));
        ASSERT_EQ(answer.Texts.size(), 1);
        EXPECT_TRUE(
            answer.Texts.first().contains(QStringLiteral("has been changed on disk since it was read")))
            << answer.Texts.first().toStdString();
        EXPECT_TRUE(answer.Texts.first().contains(QStringLiteral("Board.PrjPcb")));
    }
    const QString kept = SavedProject();
    EXPECT_TRUE(kept.contains(QStringLiteral("Second.Txt"))) << "the other's save stays";
    EXPECT_FALSE(kept.contains(QStringLiteral("First.Txt")));

    // The text editor's Ctrl+S over the other's save of the source (within the same second,
    // perhaps: only the content tells): asked, No keeps the other's text.
    {
        TBoxAnswer answer(QMessageBox::No, QStringLiteral("two-instances-text-save-asked"));
        EditAndPressCtrlS(source, QStringLiteral("-- First."));
        ASSERT_EQ(answer.Texts.size(), 1);
        EXPECT_TRUE(answer.Texts.first().contains(QStringLiteral("Blinky.vhd has been changed on disk")))
            << answer.Texts.first().toStdString();
    }
    EXPECT_TRUE(testing_support::ReadFile(BlinkySource()).startsWith("-- Other.\n"));
    // The workspace the other saved without the Blinky project: saving this one's asks.
    {
        TBoxAnswer answer(QMessageBox::No, QStringLiteral("two-instances-workspace-save-asked"));
        EXPECT_TRUE(host.Send("Atlasdesk:SaveObject", QStringLiteral("ObjectKind=Workspace"))
                        .endsWith("Result=False"));
        ASSERT_EQ(answer.Texts.size(), 1);
        EXPECT_TRUE(answer.Texts.first().contains(QStringLiteral("Demo.DsnWrk has been changed on disk")))
            << answer.Texts.first().toStdString();
    }
    EXPECT_FALSE(SavedWorkspace().contains(QStringLiteral("Blinky.PrjFpg"))) << "the other's close stays";

    {
        TBoxAnswer answer(QMessageBox::Yes, QString());
        EXPECT_EQ(host.Send("Atlasdesk:SaveObject", QStringLiteral("ObjectKind=All")),
                  "ObjectKind=All|Result=True");
        // Asked again for each file that is still the other's: the source, the project and
        // the workspace.
        EXPECT_EQ(answer.Texts.size(), 3) << answer.Texts.join('\n').toStdString();
        for (const char* name : {"Blinky.vhd", "Board.PrjPcb", "Demo.DsnWrk"})
            EXPECT_EQ(answer.Texts.filter(QString::fromLatin1(name)).size(), 1) << name;
    }
    EXPECT_TRUE(SavedProject().contains(QStringLiteral("First.Txt"))) << "written over, as chosen";
    const QByteArray written = testing_support::ReadFile(BlinkySource());
    EXPECT_TRUE(written.startsWith("-- First.\n") && !written.contains("-- Other."))
        << "written over, as chosen";
    EXPECT_TRUE(SavedWorkspace().contains(QStringLiteral("Blinky.PrjFpg")));
}

// The other instance, with settings of its own, opens the same workspace after the first
// and saves its edits of the project, the source and the workspace: nothing changed the
// files since it read them, so nothing is asked.
TEST(HostTwoInstancesChild, DISABLED_TheOtherSavesFirstUnasked) {
    qputenv("RACKMERE_SETTINGS_ROOT",
            (TwoInstancesFolder() + QStringLiteral("/settings-other")).toLocal8Bit());
    host_driver::TWorkspaceHost host({TwoInstancesFolder() + QStringLiteral("/demo/Demo.DsnWrk")});
    ASSERT_TRUE(GetWorkspace());
    TBoxAnswer answer(QMessageBox::No, QString());
    EXPECT_TRUE(AddNoteAndSaveAll(host, QStringLiteral("Second.Txt")));
    EXPECT_TRUE(answer.Texts.isEmpty()) << answer.Texts.join('\n').toStdString();
    EXPECT_TRUE(SavedProject().contains(QStringLiteral("Second.Txt")));
    // The source edited and saved with Ctrl+S, unasked: nothing changed it since it was read.
    QsciScintilla* source = OpenBlinkySource(host);
    ASSERT_TRUE(source);
    EditAndPressCtrlS(source, QStringLiteral("-- Other."));
    EXPECT_TRUE(answer.Texts.isEmpty()) << answer.Texts.join('\n').toStdString();
    EXPECT_TRUE(testing_support::ReadFile(BlinkySource()).startsWith("-- Other.\n"));
    // The Blinky project closed (it is focused when the workspace opens) and the workspace saved.
    EXPECT_EQ(host.Send("Atlasdesk:CloseObject", "ObjectKind=Project"), "Result=True");
    EXPECT_TRUE(
        host.Send("Atlasdesk:SaveObject", QStringLiteral("ObjectKind=Workspace")).endsWith("Result=True"));
    EXPECT_TRUE(answer.Texts.isEmpty()) << answer.Texts.join('\n').toStdString();
    EXPECT_FALSE(SavedWorkspace().contains(QStringLiteral("Blinky.PrjFpg")));
    Mark(QStringLiteral("second-saved"));
}

TEST(HostTwoInstances, ADocumentOpenInTwoInstancesIsNeverSavedOverUnseen) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("two-instances"));
    qputenv("HOSTTWOINSTANCES_FOLDER", folder.toLocal8Bit());
    ASSERT_FALSE(host_driver::CopyOfDemoWorkspace(folder + QStringLiteral("/demo")).isEmpty());
    // The project was last saved an hour ago: the other's save is told apart from it by its
    // stamp however fast the two run.
    QFile project(folder + QStringLiteral("/demo/Board/Board.PrjPcb"));
    ASSERT_TRUE(project.open(QIODevice::ReadOnly));
    ASSERT_TRUE(
        project.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    project.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), testing_support::MakeTempDir(QStringLiteral("config")));
    env.insert(QStringLiteral("RACKMERE_SIM_BOARDS"), QStringLiteral("1"));
    env.remove(QStringLiteral("RACKMERE_SIM_CABLES"));
    QProcess first;
    first.setProcessEnvironment(env);
    first.setProcessChannelMode(QProcess::MergedChannels);
    first.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral(
                     "--gtest_filter=HostTwoInstancesChild.DISABLED_TheFirstSavesAfterTheOtherAndIsAsked")});
    ASSERT_TRUE(first.waitForStarted());
    const bool opened = AwaitMark(QStringLiteral("first-open"));
    if (opened)
        host_driver::RunChildScenario(
            QStringLiteral("HostTwoInstancesChild.DISABLED_TheOtherSavesFirstUnasked"), QString());
    const bool ended = first.waitForFinished(240000);
    if (!ended) first.kill();
    const QString output = QString::fromLocal8Bit(first.readAll());
    EXPECT_TRUE(opened) << output.toStdString();
    EXPECT_TRUE(ended && first.exitCode() == 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    qunsetenv("HOSTTWOINSTANCES_FOLDER");
}

namespace {

// The recovery cases: what each child does is told by its environment.
QString RecoveryEnv(const char* AName) {
    return qEnvironmentVariable(AName);
}

volatile std::sig_atomic_t gTerminated = 0;

void OnTerminate(int) {
    gTerminated = 1;
}

// The recovery copies beside Document ("<folder>/.~<instance>~<name>"), each with its text.
QStringList CopiesBeside(const QString& ADocument) {
    const QFileInfo document(ADocument);
    QStringList copies;
    for (const QFileInfo& copy : QDir(document.absolutePath())
                                     .entryInfoList({QStringLiteral(".~*~") + document.fileName()},
                                                    QDir::Files | QDir::Hidden, QDir::Name))
        copies << copy.absoluteFilePath();
    return copies;
}

// The copies kept in the settings folder's recovery area for Document's name.
QStringList CopiesInSettings(const QString& ASettings, const QString& AName) {
    QStringList copies;
    QDirIterator it(ASettings, {AName}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.contains(QStringLiteral("/Recovery/"))) copies << path;
    }
    return copies;
}

// A file system of its own, small and full, where the test may make one (root); empty when not.
class TFullFileSystem {
public:
    TFullFileSystem() {
        if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("mount")).isEmpty()) return;
        const QString folder = testing_support::MakeTempDir(QStringLiteral("full"));
        if (QProcess::execute(QStringLiteral("mount"),
                              {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                               QStringLiteral("size=256k"), QStringLiteral("tmpfs"), folder}) != 0)
            return;
        Folder = folder;
    }
    ~TFullFileSystem() {
        if (!Folder.isEmpty()) QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), Folder});
    }
    // Fills what is left of it.
    void Fill() const {
        QFile filler(Folder + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly)) return;
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {}
    }
    QString Folder;
};

} // namespace

// One instance on the shared settings: the document opened in the text editor, a line typed
// at its start and left unsaved; at SIGTERM it does what the program does when the session
// ends, the recovery save.
TEST(HostTwoInstancesChild, DISABLED_AnUnsavedEditWaitsForTheSessionsEnd) {
    qputenv("RACKMERE_SETTINGS_ROOT", RecoveryEnv("RECOVERY_SETTINGS").toLocal8Bit());
    struct sigaction action = {};
    action.sa_handler = OnTerminate;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    const QString document = RecoveryEnv("RECOVERY_DOCUMENT");
    host_driver::TWorkspaceHost host({document});
    QsciScintilla* editor = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (editor = host_panels::ShownEditorOf(QFileInfo(document).fileName())) != nullptr; },
        cStartTimeout));
    editor->setCursorPosition(0, 0);
    editor->insert(RecoveryEnv("RECOVERY_EDIT") + u'\n');
    ASSERT_TRUE(editor->isModified());
    // The document's folder is taken away once the edit is made, where the case asks it.
    if (RecoveryEnv("RECOVERY_REMOVE_FOLDER") == QLatin1String("1"))
        ASSERT_TRUE(QDir(QFileInfo(document).absolutePath()).removeRecursively());
    testing_support::WriteFile(RecoveryEnv("RECOVERY_MARK"), "edited");
    ASSERT_TRUE(QTest::qWaitFor([] { return gTerminated != 0; }, 240000)) << "no SIGTERM came";
    host.Client().SaveSessionRecovery();
}

// The next start on those settings: the offer lists each copy with the instance that made
// it, says where a copy lies outside its document's folder, and Recover writes the newest
// copy over the file and opens it again; the other instance's copy stays for later.
TEST(HostTwoInstancesChild, DISABLED_TheNextStartOffersEachCopyAndRecoverOpensIt) {
    qputenv("RACKMERE_SETTINGS_ROOT", RecoveryEnv("RECOVERY_SETTINGS").toLocal8Bit());
    const QString document = RecoveryEnv("RECOVERY_DOCUMENT");
    const QStringList makers = RecoveryEnv("RECOVERY_MAKERS").split(u',');
    host_driver::TWorkspaceHost host({});
    Client()->BroadcastNotification(
        InterfacePtr<IViewNotification>(new TViewNotification(cApplicationStartupComplete)));
    QWidget* offer = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->objectName() == QLatin1String("SessionRecoveryForm") && window->isVisible())
                    offer = window;
            return offer != nullptr;
        },
        cStartTimeout));
    auto* grid = offer->findChild<QTreeWidget*>(QStringLiteral("Grid_Recovery"));
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->topLevelItemCount(), makers.size());
    QStringList madeBy;
    int checked = 0;
    for (int i = 0; i < grid->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = grid->topLevelItem(i);
        EXPECT_EQ(row->text(0), QFileInfo(document).fileName());
        madeBy << row->text(3);
        checked += row->checkState(0) == Qt::Checked ? 1 : 0;
    }
    for (const QString& maker : makers)
        EXPECT_EQ(madeBy.filter(QStringLiteral("process %1, started ").arg(maker)).size(), 1)
            << madeBy.join(u'|').toStdString();
    EXPECT_EQ(checked, 1) << "of two copies of one file only the newest is checked";
    auto* fallback = offer->findChild<QLabel*>(QStringLiteral("Label_Fallback"));
    if (RecoveryEnv("RECOVERY_FALLBACK") == QLatin1String("1")) {
        ASSERT_TRUE(fallback) << "the offer says where the copy is";
        EXPECT_TRUE(fallback->text().contains(QStringLiteral("kept in the settings folder")))
            << fallback->text().toStdString();
        // The settings' recovery folder, named at its end (a long path is shortened in the middle).
        EXPECT_TRUE(fallback->text().contains(QStringLiteral("/Recovery/\":")))
            << fallback->text().toStdString();
        EXPECT_TRUE(fallback->text().contains(RecoveryEnv("RECOVERY_WHY"))) << fallback->text().toStdString();
    } else {
        EXPECT_FALSE(fallback);
    }
    offer->resize(900, 320);
    SaveScreenshot(*offer, RecoveryEnv("RECOVERY_SHOT"));
    auto* recover = offer->findChild<QPushButton*>(QStringLiteral("Button_Recover"));
    ASSERT_TRUE(recover);
    recover->click();
    EXPECT_TRUE(testing_support::ReadFile(document).startsWith(RecoveryEnv("RECOVERY_WINS").toUtf8() + '\n'))
        << testing_support::ReadFile(document).toStdString();
    // Opened again, with the recovered text.
    QsciScintilla* editor = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return (editor = host_panels::ShownEditorOf(QFileInfo(document).fileName())) != nullptr; },
        30000));
    if (editor)
        EXPECT_TRUE(editor->text().startsWith(RecoveryEnv("RECOVERY_WINS"))) << editor->text().toStdString();
}

namespace {

// Runs a recovery child with Extra added to its environment; the child itself, started.
std::unique_ptr<QProcess> StartRecoveryChild(const char* ACase, const QMap<QString, QString>& AExtra) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("RACKMERE_SIM_BOARDS"), QStringLiteral("1"));
    env.remove(QStringLiteral("RACKMERE_SIM_CABLES"));
    for (auto it = AExtra.begin(); it != AExtra.end(); ++it)
        env.insert(it.key(), it.value());
    auto child = std::make_unique<QProcess>();
    child->setProcessEnvironment(env);
    child->setProcessChannelMode(QProcess::MergedChannels);
    child->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_also_run_disabled_tests"),
                  QStringLiteral("--gtest_filter=HostTwoInstancesChild.") + QLatin1String(ACase)});
    return child;
}

// Waits for the child's end; its output, with whether its one test passed.
bool EndsPassing(QProcess& AChild, QString& AOutput) {
    const bool ended = AChild.waitForFinished(240000);
    if (!ended) AChild.kill();
    AChild.waitForFinished();
    AOutput = QString::fromLocal8Bit(AChild.readAll());
    return ended && AChild.exitCode() == 0 && AOutput.contains(QStringLiteral("[  PASSED  ] 1 test"));
}

bool AwaitFile(const QString& APath, QProcess& AChild) {
    return QTest::qWaitFor([&] { return QFileInfo::exists(APath) || AChild.state() == QProcess::NotRunning; },
                           cStartTimeout) &&
           QFileInfo::exists(APath);
}

} // namespace

// Two instances on one settings root each hold an unsaved edit of one document when the
// session ends (SIGTERM to both): each keeps its own copy, and the next start offers both,
// each with the instance that made it.
TEST(HostTwoInstances, TwoInstancesEditsOfOneDocumentAreBothOfferedAtTheNextStart) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("recovery"));
    const QString settings = folder + QStringLiteral("/settings");
    const QString document =
        testing_support::WriteFile(folder + QStringLiteral("/design/Notes.txt"), "Notes\n");
    std::vector<std::unique_ptr<QProcess>> instances;
    QStringList pids;
    for (const char* who : {"A", "B"}) {
        const QString mark = folder + QStringLiteral("/edited-") + QLatin1String(who);
        instances.push_back(StartRecoveryChild(
            "DISABLED_AnUnsavedEditWaitsForTheSessionsEnd",
            {{QStringLiteral("RECOVERY_SETTINGS"), settings},
             {QStringLiteral("RECOVERY_DOCUMENT"), document},
             {QStringLiteral("RECOVERY_EDIT"), QStringLiteral("-- From %1.").arg(QLatin1String(who))},
             {QStringLiteral("RECOVERY_MARK"), mark}}));
        ASSERT_TRUE(AwaitFile(mark, *instances.back())) << instances.back()->readAll().toStdString();
        pids << QString::number(instances.back()->processId());
    }
    // The session ends: A first, then B.
    for (const std::unique_ptr<QProcess>& instance : instances) {
        ::kill(static_cast<pid_t>(instance->processId()), SIGTERM);
        QString output;
        EXPECT_TRUE(EndsPassing(*instance, output)) << output.toStdString();
    }
    EXPECT_EQ(testing_support::ReadFile(document), "Notes\n") << "nothing saved over without a word";
    const QStringList copies = CopiesBeside(document);
    ASSERT_EQ(copies.size(), 2) << copies.join(u'\n').toStdString();
    QStringList texts;
    for (const QString& copy : copies)
        texts << QString::fromUtf8(testing_support::ReadFile(copy));
    texts.sort();
    EXPECT_EQ(texts.join(u'|').toStdString(), "-- From A.\nNotes\n|-- From B.\nNotes\n");

    // The real program's next start offers both.
    {
        TRunningHost next(settings, {});
        ASSERT_TRUE(next.AwaitLine(QStringLiteral("Recovery offered for 2 files")))
            << next.Log().toStdString();
        for (const QString& pid : pids)
            EXPECT_TRUE(next.AwaitLine(QStringLiteral("Recovery offers %1 from %2/.~%3-")
                                           .arg(document, QFileInfo(document).absolutePath(), pid)))
                << next.Log().toStdString();
        EXPECT_TRUE(next.Stop()) << next.Log().toStdString();
    }
    // Recover writes B's (the newest) over the file and opens it; A's stays for later.
    std::unique_ptr<QProcess> recover = StartRecoveryChild(
        "DISABLED_TheNextStartOffersEachCopyAndRecoverOpensIt",
        {{QStringLiteral("RECOVERY_SETTINGS"), settings},
         {QStringLiteral("RECOVERY_DOCUMENT"), document},
         {QStringLiteral("RECOVERY_MAKERS"), pids.join(u',')},
         {QStringLiteral("RECOVERY_WINS"), QStringLiteral("-- From B.")},
         {QStringLiteral("RECOVERY_SHOT"), QStringLiteral("recovery-two-instances-offer")}});
    QString output;
    EXPECT_TRUE(EndsPassing(*recover, output)) << output.toStdString();
    const QStringList left = CopiesBeside(document);
    ASSERT_EQ(left.size(), 1) << left.join(u'\n').toStdString();
    EXPECT_EQ(testing_support::ReadFile(left.first()), "-- From A.\nNotes\n");
}

// The real program twice on one settings root and one workspace, each with a project added
// (unsaved) when the session ends with SIGTERM to both: each keeps its own copy of the
// workspace, and the next start offers both.
TEST(HostTwoInstances, TwoRunningProgramsEndedBySigtermKeepEachOnesWorkspace) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString workspace = copy + QStringLiteral("/Demo.DsnWrk");
    const QByteArray before = testing_support::ReadFile(workspace);
    const QString settings = testing_support::MakeTempDir(QStringLiteral("settings"));
    const QStringList added{QStringLiteral("Arm7/Arm7.PrjEmb"), QStringLiteral("Counter51/Counter51.PrjEmb")};
    std::vector<std::unique_ptr<TRunningHost>> programs;
    for (const QString& project : added) {
        programs.push_back(
            std::make_unique<TRunningHost>(settings, QStringList{workspace, copy + u'/' + project}));
        ASSERT_TRUE(programs.back()->AwaitLine(QStringLiteral("Start-up complete")))
            << programs.back()->Log().toStdString();
    }
    for (const std::unique_ptr<TRunningHost>& program : programs) {
        EXPECT_TRUE(program->Stop()) << program->Log().toStdString();
        EXPECT_TRUE(program->Log().contains(QStringLiteral("Recovery copies saved")))
            << program->Log().toStdString();
    }
    EXPECT_EQ(testing_support::ReadFile(workspace), before) << "nothing saved over without a word";
    const QStringList copies = CopiesBeside(workspace);
    ASSERT_EQ(copies.size(), 2) << copies.join(u'\n').toStdString();
    QStringList holds;
    for (const QString& kept : copies)
        for (const QString& project : added)
            if (testing_support::ReadFile(kept).contains(project.toUtf8())) holds << project;
    holds.sort();
    EXPECT_EQ(holds, added) << "each copy holds its own instance's project";
    TRunningHost next(settings, {});
    EXPECT_TRUE(next.AwaitLine(QStringLiteral("Recovery offered for 2 files"))) << next.Log().toStdString();
    EXPECT_TRUE(next.Stop()) << next.Log().toStdString();
}

// Where the document's folder cannot take the copy (its file system full, or the folder
// gone), the copy is kept in the settings folder, and the next start says where and why.
TEST(HostTwoInstances, ACopyTheDocumentsFolderCannotTakeIsKeptInTheSettingsFolder) {
    TFullFileSystem full;
    const struct {
        const char* Name;
        bool Full;
        const char* Why;
    } cases[] = {{"file system full", true, "No space left on device"},
                 {"folder gone", false, "its folder is gone"}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Name);
        if (test.Full && full.Folder.isEmpty()) {
            std::cout << "no small file system can be made here (root and mount are needed): skipped\n";
            continue;
        }
        const QString folder = testing_support::MakeTempDir(QStringLiteral("fallback"));
        const QString settings = folder + QStringLiteral("/settings");
        const QString design =
            test.Full ? full.Folder + QStringLiteral("/design") : folder + QStringLiteral("/design");
        const QString document = testing_support::WriteFile(design + QStringLiteral("/Notes.txt"), "Notes\n");
        if (test.Full) full.Fill();
        const QString mark = folder + QStringLiteral("/edited");
        std::unique_ptr<QProcess> instance =
            StartRecoveryChild("DISABLED_AnUnsavedEditWaitsForTheSessionsEnd",
                               {{QStringLiteral("RECOVERY_SETTINGS"), settings},
                                {QStringLiteral("RECOVERY_DOCUMENT"), document},
                                {QStringLiteral("RECOVERY_EDIT"), QStringLiteral("-- Typed.")},
                                {QStringLiteral("RECOVERY_REMOVE_FOLDER"),
                                 test.Full ? QStringLiteral("0") : QStringLiteral("1")},
                                {QStringLiteral("RECOVERY_MARK"), mark}});
        ASSERT_TRUE(AwaitFile(mark, *instance)) << instance->readAll().toStdString();
        const QString pid = QString::number(instance->processId());
        ::kill(static_cast<pid_t>(instance->processId()), SIGTERM);
        QString output;
        EXPECT_TRUE(EndsPassing(*instance, output)) << output.toStdString();
        EXPECT_TRUE(CopiesBeside(document).isEmpty());
        const QStringList kept = CopiesInSettings(settings, QStringLiteral("Notes.txt"));
        ASSERT_EQ(kept.size(), 1) << output.toStdString();
        EXPECT_EQ(testing_support::ReadFile(kept.first()), "-- Typed.\nNotes\n");
        if (test.Full) QFile::remove(full.Folder + QStringLiteral("/filler"));

        std::unique_ptr<QProcess> recover = StartRecoveryChild(
            "DISABLED_TheNextStartOffersEachCopyAndRecoverOpensIt",
            {{QStringLiteral("RECOVERY_SETTINGS"), settings},
             {QStringLiteral("RECOVERY_DOCUMENT"), document},
             {QStringLiteral("RECOVERY_MAKERS"), pid},
             {QStringLiteral("RECOVERY_FALLBACK"), QStringLiteral("1")},
             {QStringLiteral("RECOVERY_WHY"), QLatin1String(test.Why)},
             {QStringLiteral("RECOVERY_WINS"), QStringLiteral("-- Typed.")},
             {QStringLiteral("RECOVERY_SHOT"),
              QStringLiteral("recovery-fallback-") + QString::fromLatin1(test.Name).replace(u' ', u'-')}});
        EXPECT_TRUE(EndsPassing(*recover, output)) << output.toStdString();
        EXPECT_TRUE(CopiesInSettings(settings, QStringLiteral("Notes.txt")).isEmpty());
    }
}

// Without a runtime folder the link lives in a folder made for it with a name nobody can
// foresee: another user who made "rackmere-<uid>" in the temporary folder first (as the
// fallback was once named) keeps no second start from reaching the first.
TEST(HostTwoInstances, WithoutARuntimeFolderASquattedNameKeepsNoSecondStartFromTheFirst) {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("XDG_RUNTIME_DIR");
    struct TRestore {
        QByteArray Value;
        ~TRestore() {
            if (!Value.isEmpty()) qputenv("XDG_RUNTIME_DIR", Value);
        }
    } restore{runtime};
    // The old name, made first: by another user where the test has root, else open to all.
    const QString squatted = QDir::tempPath() + QStringLiteral("/rackmere-%1").arg(uint(::geteuid()));
    ASSERT_TRUE(QDir().mkpath(squatted));
    ASSERT_EQ(::chmod(QFile::encodeName(squatted).constData(), 0777), 0);
    if (::geteuid() == 0)
        ASSERT_EQ(::chown(QFile::encodeName(squatted).constData(), testing_support::cNobody,
                          testing_support::cNobody),
                  0);
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString workspace = copy + QStringLiteral("/Demo.DsnWrk");
    const QString settings = testing_support::MakeTempDir(QStringLiteral("settings"));
    TRunningHost first(settings, {workspace});
    ASSERT_TRUE(first.AwaitLine(QStringLiteral("Start-up complete"))) << first.Log().toStdString();
    EXPECT_FALSE(first.Log().contains(QStringLiteral("cannot reach this instance")))
        << first.Log().toStdString();
    // The folder's name is kept in the settings root: private, this user's, not the old name.
    const QString named =
        QString::fromUtf8(testing_support::ReadFile(settings + QStringLiteral("/Rackmere.link"))).trimmed();
    EXPECT_TRUE(named.startsWith(QDir::tempPath() + QStringLiteral("/rackmere-%1-").arg(uint(::geteuid()))))
        << named.toStdString();
    struct stat folder {};
    ASSERT_EQ(::lstat(QFile::encodeName(named).constData(), &folder), 0);
    EXPECT_TRUE(S_ISDIR(folder.st_mode));
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_EQ(folder.st_uid, ::geteuid());

    // A second start on the same settings reaches the first and is told about it.
    TRunningHost second(settings, {workspace});
    ASSERT_TRUE(second.AwaitLine(QStringLiteral("is running with the settings in")))
        << second.Log().toStdString();
    EXPECT_TRUE(second.Log().contains(
        QStringLiteral(
            "Another Rackmere (process %1) is running with the settings in \"%2\" and has the workspace")
            .arg(first.ProcessId())
            .arg(settings)))
        << second.Log().toStdString();
    EXPECT_FALSE(second.Log().contains(QStringLiteral("does not answer"))) << second.Log().toStdString();
    const std::optional<rackmere::TRunningInstance> running = rackmere::AskRunningInstance(settings);
    ASSERT_TRUE(running);
    EXPECT_EQ(running->ProcessId, first.ProcessId());
    EXPECT_TRUE(second.Stop()) << second.Log().toStdString();
    EXPECT_TRUE(first.Stop()) << first.Log().toStdString();
}
