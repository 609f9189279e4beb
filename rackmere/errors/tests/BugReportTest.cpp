// The error information, the error dialog and the bug report it sends: the multipart body
// byte for byte, the upload to a local HTTP server, its failures and retries, the send
// dialog's stored sender, and crashes that leave their report for the next start.
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <stdexcept>

#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMutex>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rackmere/client/ClientAPI.h"
#include "rackmere/errors/ClientException.h"
#include "rackmere/errors/CrashHandler.h"
#include "rackmere/errors/ExceptionApi.h"
#include "rackmere/forms/Form_Options.h"
#include "rackmere/errors/Form_SendBugReport.h"
#include "rackmere/errors/MsMultiPartFormData.h"
#include "platform/Registry.h"
#include "platform/SettingsRoot.h"
#include "testing/TestSupport.h"

using namespace rackmere;

namespace {

// A picture that cannot be saved fails the test but does not stop it, as EXPECT lets the caller go
// on.
void SaveShot(QWidget* AWidget, const QString& AName) {
    const QString dir = testing_support::ScreenshotsDir();
    QDir().mkpath(dir);
    EXPECT_TRUE(AWidget->grab().save(dir + u'/' + AName + u".png"_qs)) << AName.toStdString();
}

// A one-thread HTTP server on 127.0.0.1 that answers each request with the next of its
// answers and records what it got.
class TTestHttpServer {
public:
    struct TRequest {
        QByteArray Head;
        QByteArray Body;
    };

    explicit TTestHttpServer(QList<QByteArray> AAnswers)
        : FAnswers(std::move(AAnswers)) {
        // The thread starts from the constructor's body, when the answers, the request list and
        // the port are already constructed.
        FThread.reset(QThread::create([this] { Serve(); }));
        FThread->start();
        while (FPort.loadAcquire() == 0)
            QThread::msleep(1);
    }
    // Serve uses the members, so the thread has to end before they are destroyed. With an answer
    // left over, this waits until Serve's own timeout ends it.
    ~TTestHttpServer() { FThread->wait(); }

    QString Address() const { return QStringLiteral("http://127.0.0.1:%1").arg(FPort.loadAcquire()); }
    QList<TRequest> Requests() {
        // The join also makes FRequests readable without a lock, since its one writer has
        // finished.
        FThread->wait(); // every answer given
        return FRequests;
    }

private:
    // The server and its sockets are created and used in this thread; the blocking waitFor calls
    // do the work that an event loop would do otherwise.
    void Serve() {
        QTcpServer server;
        // Port 0 lets the system choose a free port, so parallel test runs do not collide.
        if (!server.listen(QHostAddress::LocalHost, 0)) {
            // Any value but 0 ends the constructor's wait; without this a failed listen would hang
            // the test.
            FPort.storeRelease(-1);
            return;
        }
        FPort.storeRelease(server.serverPort());
        for (const QByteArray& answer : FAnswers) {
            // A client that does not connect within 20 seconds ends the thread, so the join in
            // Requests returns and the test can fail on the request count.
            if (!server.waitForNewConnection(20000)) return;
            std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
            QByteArray data;
            qsizetype headEnd = -1;
            qsizetype length = 0;
            // A request may arrive in several pieces. With the head ending at 100 and a content
            // length of 50, reading goes on until 154 bytes are there: head, the four bytes of the
            // blank line, and body.
            while (headEnd < 0 || data.size() < headEnd + 4 + length) {
                if (!socket->waitForReadyRead(20000)) return;
                data += socket->readAll();
                // The search covers all data so far, since the blank line may be split between two
                // reads. Once it is found, the first test skips the search and the length stays as
                // parsed.
                if (headEnd < 0 && (headEnd = data.indexOf("\r\n\r\n")) >= 0) {
                    const QRegularExpression contentLength(QStringLiteral("(?i)content-length:\\s*(\\d+)"));
                    const auto match = contentLength.match(QString::fromLatin1(data.left(headEnd)));
                    // A request without the header counts as having no body, so the loop ends with
                    // the head.
                    length = match.hasMatch() ? match.captured(1).toLongLong() : 0;
                }
            }
            FRequests.append({data.left(headEnd), data.mid(headEnd + 4)});
            socket->write(answer);
            socket->flush();
            socket->waitForBytesWritten(5000);
            socket->disconnectFromHost();
            // The socket may already be closed after the call above, and waiting is meant for one
            // that is still closing.
            if (socket->state() != QAbstractSocket::UnconnectedState) socket->waitForDisconnected(5000);
        }
    }

    QList<QByteArray> FAnswers;
    QList<TRequest> FRequests;
    // 0 means not listening yet and -1 means listening failed. The release store in Serve pairs
    // with the acquire load in the constructor.
    QAtomicInt FPort = 0;
    std::unique_ptr<QThread> FThread;
};

// "Connection: close" fits Serve, which takes one request from each connection and expects a new
// connection for the next answer.
QByteArray Answer(const QByteArray& AStatus, const QByteArray& ABody) {
    return "HTTP/1.1 " + AStatus + "\r\nContent-Length: " + QByteArray::number(ABody.size()) +
           "\r\nConnection: close\r\n\r\n" + ABody;
}

void SetIssueServer(const QString& AAddress) {
    ClientOptionsManager()
        ->GetOptionsWriter(u"Client"_qs)
        ->WriteString(cBugReportSettings, u"IssueServer"_qs, AAddress);
}

QString StoredSetting(const QString& AKey) {
    return ClientOptionsManager()
        ->GetOptionsReader(u"Client"_qs, QString())
        ->ReadString(cBugReportSettings, AKey, u"<none>"_qs);
}

// Answers the send dialog as a user would: types name, address and comment, then OK.
struct TSendFormAnswer {
    QString Name = u"Ada Tester"_qs;
    QString Email = u"ada@example.org"_qs;
    QString Comment = u"It broke"_qs;
    int32_t Result = mrOk;
    int Shown = 0;
};

class BugReportTest : public ::testing::Test {
protected:
    // The two hooks stand in for the user, so that neither a modal form nor a message box waits
    // for input. The held error is cleared because an earlier test could otherwise block this
    // one's first set.
    void SetUp() override {
        ExceptionApi_ClearErrorInfo();
        FPreviousFormHook = SetModalFormHook([this](QDialog& AForm) -> int32_t {
            auto* form = dynamic_cast<TSendBugReportForm*>(&AForm);
            // Modal forms other than the send dialog are cancelled, as there is no answer prepared
            // for them.
            if (!form) return mrCancel;
            ++FSendForm.Shown;
            form->txtUserName->setText(FSendForm.Name);
            form->txtUserEmail->setText(FSendForm.Email);
            form->Memo_UserReport->setPlainText(FSendForm.Comment);
            if (!form->Memo_Report->toPlainText().isEmpty()) SaveShot(form, u"SendBugReportForm"_qs);
            return FSendForm.Result;
        });
        FPreviousDialogHook = SetDialogHook([this](TDialogRequest& ARequest) -> int32_t {
            FDialogs << ARequest.Msg;
            // The progress form is on screen while the upload's question is asked, which makes
            // this the moment to take its picture.
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (widget->objectName() == u"UploadProgressForm"_qs && widget->isVisible())
                    SaveShot(widget, u"UploadProgressForm"_qs);
            if (ARequest.Kind != mtConfirmation) return mrOk;
            // The number of retries is used up one question at a time: 1 answers Yes and then No,
            // 0 answers No at once.
            return FRetries-- > 0 ? mrYes : mrNo;
        });
    }
    void TearDown() override {
        // The hooks capture this fixture, so they must be gone before it is destroyed.
        SetModalFormHook(FPreviousFormHook);
        SetDialogHook(FPreviousDialogHook);
        ExceptionApi_ClearErrorInfo();
    }

    TSendFormAnswer FSendForm;
    QStringList FDialogs;
    int FRetries = 0;
    TModalFormHook FPreviousFormHook;
    TDialogHook FPreviousDialogHook;
};

// Tests compare this list before and after sending instead of expecting it empty, because other
// runs may have left files in the shared directory.
QStringList TemporaryContentsFiles() {
    return QDir(QDir::tempPath()).entryList({u"*_Contents.txt"_qs}, QDir::Files);
}

} // namespace

TEST_F(BugReportTest, OnlyTheFirstErrorAfterAClearIsKeptAndReadingWithoutOneGivesNothing) {
    // The two variables serve only as distinct addresses; their values are not read.
    int first = 0;
    int second = 0;
    ClientAPI_SetErrorInfo(u"first"_qs, u"log 1"_qs, &first);
    ClientAPI_SetErrorInfo(u"second"_qs, u"log 2"_qs, &second);
    // The outputs start with wrong values, so that the read after the clear proves it blanks them
    // and does not merely leave them alone.
    QString message = u"stale"_qs, report = u"stale"_qs;
    void* address = &second;
    ExceptionApi_GetErrorInfo(message, report, address);
    EXPECT_EQ(message, u"first"_qs);
    EXPECT_EQ(report, u"log 1"_qs);
    EXPECT_EQ(address, &first);

    ClientAPI_ClearErrorInfo();
    ExceptionApi_GetErrorInfo(message, report, address);
    EXPECT_TRUE(message.isEmpty() && report.isEmpty());
    EXPECT_EQ(address, nullptr);

    // The same error that was refused above is accepted now, which shows that the clear made the
    // difference.
    ClientAPI_SetErrorInfo(u"second"_qs, u"log 2"_qs, &second);
    ExceptionApi_GetErrorInfo(message, report, address);
    EXPECT_EQ(message, u"second"_qs);
    EXPECT_EQ(address, &second);
}

TEST(MultiPartFormData, BodyIsByteForByteTheFormWithOneClosingBoundary) {
    // Each part of the time has a leading zero or is short, so the expected boundary also checks
    // the padding: 7 milliseconds become 007.
    TMsMultiPartFormDataStream stream(QDateTime(QDate(2009, 3, 2), QTime(14, 5, 9, 7)));
    const QByteArray B = "---------------------------030209140509007";
    EXPECT_EQ(stream.Boundary().toLatin1(), B);
    EXPECT_EQ(stream.RequestContentType().toLatin1(), "multipart/form-data; boundary=" + B);

    stream.AddFormField(u"FileName"_qs, u"/tmp/a b.txt"_qs);
    stream.AddFormField(u"Second"_qs, u"v\"x"_qs);
    // The data holds a zero byte, so its length is given: 5 + 2 + 5 + 1 + 3 = 16. A length taken
    // from the C string would stop after "line2".
    stream.AddFileData(u"N/A"_qs, u"/tmp/a b.txt"_qs, u"text/plain"_qs,
                       QByteArray("line1\r\nline2\0end", 16));
    stream.PrepareStreamForDispatch();
    const QByteArray expected =
        "--" + B + "\r\nContent-Disposition: form-data; name=\"FileName\"\r\n\r\n/tmp/a b.txt" + "\r\n--" +
        B + "\r\nContent-Disposition: form-data; name=\"Second\"\r\n\r\nv\"x" + "\r\n--" + B +
        "\r\nContent-Disposition: form-data; name=\"N/A\"; filename=\"/tmp/a b.txt\"\r\n" +
        "Content-Type: text/plain\r\n\r\n" + QByteArray("line1\r\nline2\0end", 16) + "\r\n--" + B + "--\r\n";
    EXPECT_EQ(stream.Data(), expected);
    // The exact comparison above covers this too, but a doubled closing boundary is easier to
    // recognise from a failed count.
    EXPECT_EQ(stream.Data().count("--" + B + "--"), 1);

    // After finishing, the next field is a first part again.
    stream.AddFormField(u"x"_qs, u"y"_qs);
    // No line break stands between the closing line's own "\r\n" and the new boundary, which shows
    // that the first-part flag was set again.
    EXPECT_TRUE(
        stream.Data().endsWith("--\r\n--" + B + "\r\nContent-Disposition: form-data; name=\"x\"\r\n\r\ny"));
}

TEST(MultiPartFormData, ContentTypeFollowsTheExtensionInAnyCase) {
    const std::pair<const char*, const char*> cases[] = {
        {"r.TXT", "text/plain"}, {"r.txt", "text/plain"},         {"a.Jpg", "image/jpeg"},
        {"a.htm", "text/html"},  {"a.HTML", "text/html"},         {"a.xls", "application/excel"},
        {"a.dat", "Unknown"},    {"noextension", "Unknown"},      {"a.tar.zip", "application/zip"},
        {"a.tif", "image/tiff"}, {"a.doc", "application/msword"}, {"a.pdf", "application/pdf"},
    };
    for (const auto& [name, type] : cases)
        EXPECT_EQ(ContentTypeOfFile(QString::fromLatin1(name)), QString::fromLatin1(type)) << name;
}

TEST(ErrorDialogTexts, VersionAndErrorLine) {
    EXPECT_EQ(ReportVersionText(u"Version 8.0.0.15617"_qs), u"Version 8.0.0.15617"_qs);
    EXPECT_EQ(ReportVersionText(u"8.0.0.1.2"_qs), u"INVALID"_qs);
    EXPECT_EQ(ReportVersionText(QString()), QString());

    // No module is loaded at so low an address, so the line has just the address, padded to 16
    // hexadecimal digits.
    const QString nowhere = ErrorLine(u"Boom"_qs, reinterpret_cast<void*>(0x10));
    EXPECT_EQ(nowhere, u"Boom at 0000000000000010."_qs);
    // An address in a loaded module names that module and its base address.
    const QString inLibrary = ErrorLine(u"Boom"_qs, static_cast<const void*>(&QObject::staticMetaObject));
    // The module name is matched without its version suffix, so the check does not depend on the
    // installed library's full file name.
    EXPECT_TRUE(inLibrary.contains(u"\rlibQt6Core.so"_qs)) << inLibrary.toStdString();
    EXPECT_TRUE(inLibrary.contains(u", Base Address: "_qs));
    // A line that already names the module gets no second line.
    EXPECT_FALSE(ErrorLine(u"LIBQT6CORE.SO.6 failed"_qs, &QObject::staticMetaObject).contains(u'\r'));
}

TEST_F(BugReportTest, InformationBoxShowsTheHeldErrorAndClearsIt) {
    {
        TExceptionIgnore dialog(u"Handler text"_qs);
        // With no error held the first line is empty, and the two line feeds that separate it from
        // the handler's text remain.
        EXPECT_EQ(dialog.Information->toPlainText(), u"\n\nHandler text"_qs);
        EXPECT_TRUE(dialog.ErrorReport().isEmpty());
    }
    ClientAPI_SetErrorInfo(u"Access violation"_qs, u"the log"_qs, reinterpret_cast<void*>(0x1234));
    TExceptionIgnore dialog(u"line1\rline2"_qs);
    // The carriage return in the handler's text is shown as a line feed, and the address comes
    // from the held error.
    EXPECT_EQ(dialog.Information->toPlainText(), u"Access violation at 0000000000001234.\n\nline1\nline2"_qs);
    EXPECT_EQ(dialog.ErrorReport(), u"the log"_qs);
    EXPECT_FALSE(GetErrorInfo().Held); // opened outside a handler: the error is taken
    EXPECT_FALSE(dialog.ButtonQuit->isVisible());
    SaveShot(&dialog, u"ExceptionIgnore"_qs);

    // Inside a handler the exception's message leads and the error stays held.
    ClientAPI_SetErrorInfo(u"held"_qs, u"log"_qs, nullptr);
    // The dialog has to be built inside the catch block, because only there is an exception
    // current for it to find.
    try {
        throw std::runtime_error("in flight");
    } catch (...) {
        TExceptionIgnore inHandler(u"t"_qs);
        EXPECT_EQ(inHandler.Information->toPlainText(), u"in flight\n\nt"_qs);
    }
    EXPECT_TRUE(GetErrorInfo().Held);
}

TEST_F(BugReportTest, SendDialogStoresTheSenderAndOffersItNextTime) {
    TBugReportDetails details;
    details.Report = u"crash log"_qs;
    // The fixture's hook fills in the form and answers OK, so the whole path from widgets to
    // details and stored options runs without a user.
    ASSERT_TRUE(RunSendBugReportForm(details));
    EXPECT_EQ(details.UserName, FSendForm.Name);
    EXPECT_EQ(details.UserEmail, FSendForm.Email);
    EXPECT_EQ(details.UserReport, FSendForm.Comment);
    EXPECT_EQ(details.Report, u"crash log"_qs);
    EXPECT_EQ(StoredSetting(u"UserName"_qs), FSendForm.Name);
    EXPECT_EQ(StoredSetting(u"UserEMail"_qs), FSendForm.Email);

    // The stored sender is shown again, and sent when the user keeps it.
    TSendBugReportForm* seen = nullptr;
    QString shownName;
    // This replaces the fixture's hook in the middle of the test; TearDown puts back the one from
    // before SetUp, so nothing needs restoring here.
    SetModalFormHook([&](QDialog& AForm) -> int32_t {
        seen = dynamic_cast<TSendBugReportForm*>(&AForm);
        shownName = seen->txtUserName->text();
        EXPECT_TRUE(seen->Check_IncludeScreenshot->isChecked());
        EXPECT_FALSE(seen->Check_IncludeSettings->isChecked());
        EXPECT_EQ(seen->Memo_Report->toPlainText(), u"log 2"_qs);
        EXPECT_TRUE(seen->Memo_Report->isReadOnly());
        return mrOk;
    });
    TBugReportDetails again;
    again.Report = u"log 2"_qs;
    again.IncludeSettings = false;
    ASSERT_TRUE(RunSendBugReportForm(again));
    EXPECT_EQ(shownName, FSendForm.Name);
    // The hook left the name untouched, so it reached the details through the rule that a
    // non-empty text is taken even when unchanged.
    EXPECT_EQ(again.UserName, FSendForm.Name);
    // The comment was empty when shown and still is, so the details keep their initial empty text.
    EXPECT_TRUE(again.UserReport.isEmpty());

    // Cancel stores nothing and reports false.
    SetModalFormHook([](QDialog& AForm) -> int32_t {
        dynamic_cast<TSendBugReportForm&>(AForm).txtUserName->setText(u"Other"_qs);
        return mrCancel;
    });
    TBugReportDetails cancelled;
    EXPECT_FALSE(RunSendBugReportForm(cancelled));
    // The name typed before the cancel was "Other"; finding the earlier one shows that the return
    // on cancel comes before the writes.
    EXPECT_EQ(StoredSetting(u"UserName"_qs), FSendForm.Name);
}

TEST_F(BugReportTest, EscapeInAMemoCancelsTheSendDialog) {
    TSendBugReportForm form;
    form.show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers at once and runs the memo's event filters, so the result can be read on
    // the next line. The event is sent to the memo, not the form, to go through that filter.
    QApplication::sendEvent(form.Memo_UserReport, &escape);
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(BugReportTest, ReportReachesTheIssueServerAsTheMultipartForm) {
    TTestHttpServer server({Answer("200 OK", "Thank you")});
    SetIssueServer(server.Address());
    // The error must be set before the dialog is built, since the dialog takes it over during
    // construction.
    ClientAPI_SetErrorInfo(u"Access violation"_qs, u"frame 1\r\nframe 2"_qs, reinterpret_cast<void*>(0x10));
    TExceptionIgnore dialog(u"Handler text"_qs);
    dialog.show();
    const QStringList filesBefore = TemporaryContentsFiles();

    // The argument true brings up the send dialog, which the fixture's hook answers with the
    // tester's name, address and comment.
    EXPECT_TRUE(dialog.SendReport(true));
    EXPECT_EQ(dialog.result(), int(mrOk));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(TemporaryContentsFiles(), filesBefore); // the contents file is gone

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1);
    const QByteArray head = requests[0].Head;
    EXPECT_TRUE(head.startsWith("POST /Issues/_UploadAttachment.asp HTTP/1.1\r\n")) << head.toStdString();
    EXPECT_TRUE(head.contains("\r\nUser-Agent: Varnox Designer\r\n"));
    // The boundary depends on the time of sending, so it is checked by its form, 27 hyphens and 15
    // digits, and then captured to build the expected body.
    const QRegularExpression typeLine(
        QStringLiteral("Content-Type: multipart/form-data; boundary=(-{27}\\d{15})\r\n"));
    const auto match = typeLine.match(QString::fromLatin1(head));
    ASSERT_TRUE(match.hasMatch()) << head.toStdString();
    const QByteArray B = match.captured(1).toLatin1();

    const QByteArray body = requests[0].Body;
    const QByteArray fieldStart = "--" + B + "\r\nContent-Disposition: form-data; name=\"FileName\"\r\n\r\n";
    ASSERT_TRUE(body.startsWith(fieldStart));
    // The file name is new for each report, so the path is cut out of the body: from the end of
    // the field's header to the next line break.
    const QByteArray path =
        body.mid(fieldStart.size(), body.indexOf("\r\n", fieldStart.size()) - fieldStart.size());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^.*/\\{[0-9A-F-]{36}\\}_Contents\\.txt$"))
                    .match(QString::fromUtf8(path))
                    .hasMatch())
        << path.toStdString();
    // The log keeps its "\r\n" although the memo showed it with "\n", because an unedited report
    // is not copied back from the memo.
    const QByteArray contents = "Access violation at 0000000000000010.Handler text\r\n"
                                "--- User Report ---\r\nIt broke\r\n-------------------\r\n"
                                "\r\n" // no client: no version
                                "user full name    : Ada Tester\r\nuser email        : ada@example.org\r\n"
                                "frame 1\r\nframe 2";
    // The same path appears twice, as the value of the first field and as the file name of the
    // attachment.
    const QByteArray expected = fieldStart + path + "\r\n--" + B +
                                "\r\nContent-Disposition: form-data; name=\"N/A\"; filename=\"" + path +
                                "\"\r\nContent-Type: text/plain\r\n\r\n" + contents + "\r\n--" + B + "--\r\n";
    EXPECT_EQ(body, expected);
}

TEST_F(BugReportTest, ServerErrorIsAFailureAndYesPostsTheSameBodyAgain) {
    // Two answers are prepared because Requests waits until both are used; one post fewer would
    // show as a timeout and a wrong count.
    TTestHttpServer server({Answer("500 Internal Server Error", "oops"), Answer("503 Busy", "later")});
    SetIssueServer(server.Address());
    FRetries = 1; // Yes once, then No
    TExceptionIgnore dialog(u"text"_qs);
    dialog.show();

    EXPECT_FALSE(dialog.SendReport(true));
    EXPECT_TRUE(dialog.isVisible()); // the error dialog stays open
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2);
    // Equal bodies include equal boundaries and file names, so the second post repeats the first
    // and is not built anew.
    EXPECT_EQ(requests[0].Body, requests[1].Body);
    ASSERT_EQ(FDialogs.size(), 2);
    EXPECT_EQ(FDialogs[0], u"Error encountered during sending bug report: \r\n"
                           "The issue server answered with HTTP status 500.\r\n\r\n"
                           "Would you like to try again?"_qs);
    EXPECT_TRUE(FDialogs[1].contains(u"HTTP status 503."_qs));
}

TEST_F(BugReportTest, UnreachableServerOrNoAddressFailsClearly) {
    // No address: a clear error, no question, nothing sent.
    TExceptionIgnore dialog(u"text"_qs);
    EXPECT_FALSE(dialog.SendReport(false));
    ASSERT_EQ(FDialogs.size(), 1);
    EXPECT_TRUE(FDialogs[0].contains(u"no issue server address is set"_qs));

    // Nobody listening: the system's and the client's messages, then the question.
    QTcpServer closed;
    // Listening and closing again yields a port number that was free a moment ago, so a connection
    // to it is refused.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    SetIssueServer(QStringLiteral("http://127.0.0.1:%1").arg(port));
    FDialogs.clear();
    EXPECT_FALSE(dialog.SendReport(false));
    ASSERT_EQ(FDialogs.size(), 1);
    EXPECT_TRUE(FDialogs[0].startsWith(u"Error encountered during sending bug report: \r\n"_qs));
    // The text in between comes from the system and varies, so just the fixed start and end are
    // compared.
    EXPECT_TRUE(FDialogs[0].endsWith(u".\r\n\r\nWould you like to try again?"_qs));

    // A cancelled send dialog sends nothing and asks nothing.
    FSendForm.Result = mrCancel;
    FDialogs.clear();
    EXPECT_FALSE(dialog.SendReport(true));
    // The unreachable address is still set, so an empty list shows that no upload was tried after
    // the cancel.
    EXPECT_TRUE(FDialogs.isEmpty());
}

TEST(IssueServer, AddressWithoutSchemeMeansHttps) {
    EXPECT_EQ(IssueServerUploadUrl(u"issues.example.org"_qs),
              u"https://issues.example.org/Issues/_UploadAttachment.asp"_qs);
    // The given scheme and port are kept, and the slash at the end is not doubled.
    EXPECT_EQ(IssueServerUploadUrl(u"http://127.0.0.1:8080/"_qs),
              u"http://127.0.0.1:8080/Issues/_UploadAttachment.asp"_qs);
}

namespace {
// Runs AChild in a child process; answers its wait status.
template <typename F> int InChild(F AChild) {
    // Output still buffered would be copied into the child by the fork and could then be printed
    // twice.
    std::fflush(stdout);
    const pid_t pid = ::fork();
    // The child must not return into the test runner, or it would carry on with the remaining
    // tests. _exit also skips the exit handlers and static destructors inherited from the parent.
    if (pid == 0) {
        AChild();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

// A real access violation, as a faulty plug-in would make it; the checked build must not
// stop it before the crash handler sees it.
__attribute__((no_sanitize("undefined"))) void WriteToNowhere() {
    // volatile keeps the compiler from removing a store whose result is not used.
    volatile int* nowhere = nullptr;
    *nowhere = 1;
}

[[noreturn]] void Throw() {
    throw std::runtime_error("nobody caught me");
}
// The test body would catch it; a noexcept frame leaves it to std::terminate.
void ThrowUncaught() noexcept {
    Throw();
}
} // namespace

TEST_F(BugReportTest, CrashesLeaveTheirReportForTheErrorInformation) {
    const QString reportFile = SettingsRoot() + u"/crash.txt"_qs;
    // Memory is not shared with the child, so the report file is the one thing that passes the
    // crash on, just as between two sessions of the host.
    const int segv = InChild([&] {
        CrashHandler_Install(reportFile);
        WriteToNowhere();
    });
    ASSERT_TRUE(WIFSIGNALED(segv));
    // Dying from the signal itself shows that the handler passed it on after writing, instead of
    // ending the process with an exit code.
    EXPECT_EQ(WTERMSIG(segv), SIGSEGV);
    ASSERT_TRUE(CrashHandler_TakePendingReport(reportFile));
    EXPECT_FALSE(QFile::exists(reportFile));
    EXPECT_TRUE(GetErrorInfo().Held);
    EXPECT_EQ(GetErrorInfo().ErrorMsg, u"Access violation (SIGSEGV)"_qs);
    EXPECT_NE(GetErrorInfo().ErrorAddr, nullptr);
    EXPECT_TRUE(GetErrorInfo().ErrorReport.contains(u"Call stack:"_qs));
    EXPECT_TRUE(GetErrorInfo().ErrorReport.contains(u"rackmere_tests"_qs))
        << GetErrorInfo().ErrorReport.toStdString();
    // The report goes into the error dialog with the faulting address.
    TExceptionIgnore dialog(u"The previous session ended with a fatal error."_qs);
    // Building this dialog also clears the held error. The second report further down needs that,
    // because an error still held would keep its place.
    EXPECT_TRUE(dialog.Information->toPlainText().startsWith(u"Access violation (SIGSEGV) at "_qs));
    EXPECT_TRUE(dialog.Information->toPlainText().contains(u"rackmere_tests, Base Address: "_qs));

    const int uncaught = InChild([&] {
        CrashHandler_Install(reportFile);
        ThrowUncaught();
    });
    ASSERT_TRUE(WIFSIGNALED(uncaught));
    // std::terminate ends in abort, so an uncaught exception shows up as SIGABRT, while the
    // message below still names the exception.
    EXPECT_EQ(WTERMSIG(uncaught), SIGABRT);
    ASSERT_TRUE(CrashHandler_TakePendingReport(reportFile));
    EXPECT_EQ(GetErrorInfo().ErrorMsg, u"Uncaught exception: nobody caught me"_qs);
    EXPECT_FALSE(CrashHandler_TakePendingReport(reportFile)); // taken once
}

TEST_F(BugReportTest, InTestModeTheReportIsPrintedSentWithoutAskingAndTheProcessEnds) {
    TTestHttpServer server({Answer("200 OK", "ok")});
    SetIssueServer(server.Address());
    const QString output = SettingsRoot() + u"/stdout.txt"_qs;
    // Redirecting stdout, removing the hook and ending the process all happen in the child, so the
    // parent keeps its own output and hook. The server's thread stays in the parent and answers
    // from there.
    const int status = InChild([&] {
        TRegistry registry;
        registry.SetRootKey(HKEY_LOCAL_MACHINE);
        registry.OpenKey(QString::fromLatin1(cTestModeKey), true);
        std::freopen(output.toLocal8Bit().constData(), "w", stdout);
        SetModalFormHook({}); // nobody answers: the send dialog must not be needed
        ClientAPI_SetErrorInfo(u"Access violation"_qs, u"frame 1\r\nframe 2"_qs, nullptr);
        TExceptionHandler().HandleException(u"In test mode"_qs);
    });
    ASSERT_TRUE(WIFEXITED(status));
    // InChild ends a child that returns with code 0, so 1 shows that HandleException ended the
    // process itself.
    EXPECT_EQ(WEXITSTATUS(status), 1);
    QFile printed(output);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    // The log is printed on one line, with a space where "\r\n" stood.
    EXPECT_EQ(printed.readAll(), "frame 1 frame 2\n");
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1);
    // With no send dialog there is no sender to ask for, so a fixed name and comment go into the
    // report.
    EXPECT_TRUE(requests[0].Body.contains("user full name    : TestFarm\r\n"));
    EXPECT_TRUE(requests[0].Body.contains("--- User Report ---\r\nAuto generated message\r\n"));
}
