// Two Rackmere on one workspace. A second start on the settings and workspace of a running
// one is told and may hand its documents to it, which opens them; on another workspace it
// starts without a question. Two instances that do have one document open (each with
// settings of its own) never lose a save unseen: the later save over the other's asks,
// and the file holds what the user chose.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QTimer>

#include "rackmere/client/RunningInstance.h"
#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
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
        [&] { return (editor = host_panels::ShownEditorOf(QStringLiteral("Blinky.vhd"))) != nullptr; }, 120000);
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
// the project, the source (Ctrl+S) and the workspace (without the Blinky project), then saves
// its own edit of each: asked, No keeps the other's save and its own edit unsaved; a second
// save, asked again for each, Yes writes its edits over (the user chose).
TEST(HostTwoInstancesChild, DISABLED_TheFirstSavesAfterTheOtherAndIsAsked) {
    qputenv("RACKMERE_SETTINGS_ROOT",
            (TwoInstancesFolder() + QStringLiteral("/settings-first")).toLocal8Bit());
    host_driver::TWorkspaceHost host({TwoInstancesFolder() + QStringLiteral("/demo/Demo.DsnWrk")});
    ASSERT_TRUE(GetWorkspace());
    QsciScintilla* source = OpenBlinkySource(host);
    ASSERT_TRUE(source);
    Mark(QStringLiteral("first-open"));
    ASSERT_TRUE(AwaitMark(QStringLiteral("second-saved")));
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
