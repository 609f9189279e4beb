/*
 * Shows an error to the user and, if wanted, sends it as a report over HTTP. The dialog's
 * constructor takes the message, log and address from the shared error information, so these must
 * be stored before the dialog is created. Sending writes a temporary text file, wraps it in a
 * multipart body and posts it with libcurl, asking after each failed attempt whether to retry. In
 * test mode nobody is asked for details and the log also goes to standard output. Uploads run on
 * the calling thread, so widgets are repainted directly instead of waiting for the event loop.
 */
#include "rackmere/errors/ClientException.h"

#include "platform/Application.h"
#include "platform/CurlLibrary.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include <dlfcn.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QUuid>
#include <QVBoxLayout>

#include "platform/Exception.h"
#include "rackmere/client/HostLog.h"
#include "rackmere/client/RT_ClientImplementation.h"
#include "rackmere/errors/CrashHandler.h"
#include "rackmere/errors/ExceptionApi.h"
#include "rackmere/errors/Form_SendBugReport.h"
#include "rackmere/errors/MsMultiPartFormData.h"
#include "rackmere/forms/Form_Options.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/files/Rt_SpecialFolders.h"

namespace rackmere {

namespace {
const QString cCrLf = QStringLiteral("\r\n");
const QString cIssueServerKey = QStringLiteral("IssueServer");
const QString cUploadPath = QStringLiteral("/Issues/_UploadAttachment.asp");

// Strips trailing line breaks first so that the dot follows the text: "Timeout\r\n" becomes
// "Timeout.", while "Timeout." and an empty text get no dot.
QString WithFinalDot(QString AText) {
    while (AText.endsWith(u'\r') || AText.endsWith(u'\n'))
        AText.chop(1);
    if (!AText.isEmpty() && !AText.endsWith(u'.')) AText += u'.';
    return AText;
}

QString RetryQuestion(const QStringList& AMessages) {
    QString text = QStringLiteral("Error encountered during sending bug report: ") + cCrLf;
    for (const QString& message : AMessages)
        text += WithFinalDot(message) + cCrLf;
    return text + cCrLf + QStringLiteral("Would you like to try again?");
}

// libcurl may deliver the response in several pieces, so each is appended. Returning anything but
// the full byte count would make libcurl abort the transfer.
size_t CollectBody(char* AData, size_t ASize, size_t ACount, void* ABody) {
    static_cast<QByteArray*>(ABody)->append(AData, static_cast<qsizetype>(ASize * ACount));
    return ASize * ACount;
}

int ShowProgress(void* ABar, curl_off_t, curl_off_t, curl_off_t, curl_off_t AUploaded) {
    if (auto* bar = static_cast<QProgressBar*>(ABar)) {
        // The minimum is taken in curl_off_t before narrowing, so an upload count beyond the int
        // range can't wrap. Returning zero from this callback lets the transfer continue; another
        // value would cancel it.
        bar->setValue(static_cast<int>(qMin<curl_off_t>(AUploaded, bar->maximum())));
        bar->repaint();
    }
    return 0;
}

// One post of the body; empty when the server answered with success, else the lines of
// the retry question.
QStringList Post(const QString& AUrl, const TMsMultiPartFormDataStream& AStream, QProgressBar* ABar) {
    // A missing library or handle is reported as an ordinary failure message, so the caller logs
    // it and offers a retry just as for a network error.
    const TCurlLibrary* api = Curl();
    if (!api) return {CurlLoadError()};
    CURL* curl = api->EasyInit();
    if (!curl) return {QStringLiteral("The HTTP client cannot be created")};
    const QByteArray url = AUrl.toUtf8();
    const QByteArray contentType =
        QStringLiteral("Content-Type: %1").arg(AStream.RequestContentType()).toUtf8();
    curl_slist* headers = api->SlistAppend(nullptr, contentType.constData());
    // The whole body goes at once; no waiting for a 100 Continue the server may not send.
    headers = api->SlistAppend(headers, "Expect:");
    QByteArray response;
    char errorText[CURL_ERROR_SIZE] = {};
    api->EasySetopt(curl, CURLOPT_URL, url.constData());
    // Limits the transfer to these two schemes, whatever scheme the configured address names.
    api->EasySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    api->EasySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Limits only the connection phase; a slow upload that has connected isn't cut off by it.
    api->EasySetopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    api->EasySetopt(curl, CURLOPT_USERAGENT, "Varnox Designer");
    api->EasySetopt(curl, CURLOPT_HTTPHEADER, headers);
    api->EasySetopt(curl, CURLOPT_POST, 1L);
    // libcurl doesn't copy this buffer, so the stream must stay alive and unchanged until
    // EasyPerform returns. The explicit size below lets the body contain zero bytes, where libcurl
    // would otherwise measure it with strlen.
    api->EasySetopt(curl, CURLOPT_POSTFIELDS, AStream.Data().constData());
    api->EasySetopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(AStream.Data().size()));
    api->EasySetopt(curl, CURLOPT_WRITEFUNCTION, &CollectBody);
    api->EasySetopt(curl, CURLOPT_WRITEDATA, &response);
    api->EasySetopt(curl, CURLOPT_ERRORBUFFER, errorText);
    // Progress reporting is off by default in libcurl; without this line ShowProgress would not be
    // called.
    api->EasySetopt(curl, CURLOPT_NOPROGRESS, 0L);
    api->EasySetopt(curl, CURLOPT_XFERINFOFUNCTION, &ShowProgress);
    api->EasySetopt(curl, CURLOPT_XFERINFODATA, ABar);
    const CURLcode code = api->EasyPerform(curl);
    long status = 0;
    long systemError = 0;
    // Both values belong to the handle and must be read before EasyCleanup. The header list is
    // freed only now because the transfer uses it without copying.
    api->EasyGetinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    api->EasyGetinfo(curl, CURLINFO_OS_ERRNO, &systemError);
    api->SlistFreeAll(headers);
    api->EasyCleanup(curl);

    QStringList messages;
    // CURLE_OK means only that an exchange took place: a 404 also arrives here with that code and
    // is turned into a message by the status test. Redirects aren't followed, so a 302 counts as a
    // failure too.
    if (code != CURLE_OK) {
        if (systemError != 0)
            messages << QString::fromLocal8Bit(std::strerror(static_cast<int>(systemError)));
        // The error buffer holds the more specific text but may stay empty, in which case the
        // general text for the code is used.
        messages << (errorText[0] ? QString::fromUtf8(errorText)
                                  : QString::fromUtf8(api->EasyStrerror(code)));
    } else if (status < 200 || status > 299) {
        messages << QStringLiteral("The issue server answered with HTTP status %1").arg(status);
    }
    return messages;
}

// The progress dialog of an upload.
class TUploadProgressForm : public QDialog {
public:
    TUploadProgressForm() {
        setObjectName(QStringLiteral("UploadProgressForm"));
        setWindowTitle(QStringLiteral("Sending error report"));
        // Asking for a title bar without a close button keeps the user from dismissing the window
        // during a transfer.
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        Label = new QLabel(this);
        Label->setObjectName(QStringLiteral("Label"));
        Label->setGeometry(8, 8, 300 - 16, Label->sizeHint().height());
        ProgressBar = new QProgressBar(this);
        ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
        ProgressBar->setTextVisible(false);
        // QRect's bottom is the last row inside the rectangle, hence the + 1. With a label 20
        // high, its bottom is 27, the bar starts at 34 and ends at 50, and the form becomes 59
        // high.
        ProgressBar->setGeometry(8, Label->geometry().bottom() + 1 + 6, 300 - 16, 17);
        setFixedSize(300, ProgressBar->geometry().bottom() + 1 + 8);
    }
    QLabel* Label;
    QProgressBar* ProgressBar;
};

QString ContentsFileName() {
    return SpecialFolder_TemporarySlash() + QUuid::createUuid().toString(QUuid::WithBraces).toUpper() +
           QStringLiteral("_Contents.txt");
}

// QFile buffers its output, so a full disk may show only at the flush; testing that too keeps an
// incomplete report from being uploaded.
void WriteContentsFile(const QString& AFileName, const QString& AContents) {
    QFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(AContents.toUtf8()) < 0 ||
        !file.flush())
        throw Exception(
            QStringLiteral("Cannot write the bug report \"%1\": %2").arg(AFileName, file.errorString()));
}
} // namespace

QString ErrorLine(const QString& AMessage, const void* AAddress) {
    const auto hex = [](const void* P) {
        // Pads to two digits per pointer byte: on a 64-bit system 0x4010AB is written as
        // 00000000004010AB.
        return QStringLiteral("%1")
            .arg(reinterpret_cast<quintptr>(P), int(sizeof(void*) * 2), 16, QChar(u'0'))
            .toUpper();
    };
    QString line = QStringLiteral("%1 at %2.").arg(AMessage, hex(AAddress));
    Dl_info info = {};
    // dladdr finds the loaded module that contains the address. A null address, or one outside any
    // module, leaves the single line. The name comparison ignores case so that a message already
    // naming the module isn't given it twice.
    if (AAddress && dladdr(AAddress, &info) != 0 && info.dli_fname) {
        const QString fileName = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).fileName();
        if (!fileName.isEmpty() && !line.toUpper().contains(fileName.toUpper()))
            line += QStringLiteral("\r%1, Base Address: %2.").arg(fileName, hex(info.dli_fbase));
    }
    return line;
}

QString ReportVersionText(const QString& AVersion) {
    return AVersion.count(u'.') >= 4 ? QStringLiteral("INVALID") : AVersion;
}

QString ClientVersionText() {
    TClient* client = GlobalClient();
    if (!client) return {};
    const InterfacePtr<IServerRecord> record =
        client->ClientInterface()->GetServerRecordByName(QStringLiteral("Client"));
    return record ? ReportVersionText(record->GetVersion()) : QString();
}

QString IssueServerAddress() {
    return ClientOptionsManager()
        ->GetOptionsReader(QStringLiteral("Client"), QString())
        ->ReadString(cBugReportSettings, cIssueServerKey, QString())
        .trimmed();
}

QString IssueServerUploadUrl(const QString& AAddress) {
    QString url = AAddress;
    // An address that names its own scheme keeps it. Trailing slashes are removed because
    // cUploadPath begins with one.
    if (!url.contains(QStringLiteral("://"))) url.prepend(QStringLiteral("https://"));
    while (url.endsWith(u'/'))
        url.chop(1);
    return url + cUploadPath;
}

bool UploadFile(const QString& AFileName, QProgressBar* ABar) {
    const QString address = IssueServerAddress();
    if (address.isEmpty()) {
        ShowError(QStringLiteral("The bug report cannot be sent: no issue server address is set (\"%1\" "
                                 "\"%2\" in the Client options).")
                      .arg(cBugReportSettings, cIssueServerKey));
        return false;
    }
    // The body is built once, before the loop, and each retry sends the same bytes again.
    TMsMultiPartFormDataStream stream;
    stream.AddFormField(QStringLiteral("FileName"), AFileName);
    stream.AddFile(QStringLiteral("N/A"), AFileName, ContentTypeOfFile(AFileName));
    stream.PrepareStreamForDispatch();
    // A negative maximum means that the range is left as it is and only the position changes.
    const auto step = [ABar](int AMaximum, int APosition) {
        if (!ABar) return;
        if (AMaximum >= 0) ABar->setMaximum(AMaximum);
        ABar->setValue(APosition);
        ABar->repaint();
    };
    bool sent = false;
    for (;;) {
        // Sets the range to the body size, which ShowProgress then fills with uploaded bytes, and
        // returns the bar to zero for each attempt. The size is capped because the bar counts in
        // int.
        step(int(qMin<qsizetype>(stream.Data().size(), INT_MAX)), 0);
        const QStringList failure = Post(IssueServerUploadUrl(address), stream, ABar);
        sent = failure.isEmpty();
        if (sent) break;
        HostLog_Write(QStringLiteral("Sending the bug report failed: ") + failure.join(u' '));
        if (!ConfirmNoYes(RetryQuestion(failure))) break;
    }
    // Empties the bar whether or not the upload worked, so the next file starts from zero.
    step(-1, 0);
    return sent;
}

// An empty list returns true without sending anything. With no active window the form isn't moved
// and its position is left to the window system.
bool UploadFiles(const QStringList& AFiles) {
    TUploadProgressForm progress;
    if (QWidget* active = QApplication::activeWindow()) {
        const QRect screen = active->screen()->availableGeometry();
        progress.move(screen.center() - progress.rect().center());
    }
    progress.show();
    progress.repaint();
    for (qsizetype i = 0; i < AFiles.size(); ++i) {
        progress.Label->setText(QStringLiteral("Sending file %1 from %2").arg(i + 1).arg(AFiles.size()));
        progress.Label->repaint();
        if (!UploadFile(AFiles[i], progress.ProgressBar)) return false;
    }
    return true;
}

TExceptionIgnore::TExceptionIgnore(const QString& AText, QWidget* AParent)
    : QDialog(AParent)
    , FText(AText) {
    setObjectName(QStringLiteral("ExceptionIgnore"));
    setWindowTitle(QStringLiteral("Error"));
    resize(520, 320);
    Information = new QPlainTextEdit(this);
    Information->setObjectName(QStringLiteral("Information"));
    Information->setReadOnly(true);
    ButtonSendReport = new QPushButton(QStringLiteral("&Send Report..."), this);
    ButtonSendReport->setObjectName(QStringLiteral("ButtonSendReport"));
    ButtonOK = new QPushButton(QStringLiteral("OK"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setDefault(true);
    ButtonQuit = new QPushButton(QStringLiteral("Quit"), this);
    ButtonQuit->setObjectName(QStringLiteral("ButtonQuit"));
    ButtonQuit->setVisible(false);
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonQuit, &QPushButton::clicked, this, [this] { done(mrAbort); });
    connect(ButtonSendReport, &QPushButton::clicked, this, [this] { SendReport(true); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButtonSendReport);
    buttons->addStretch();
    buttons->addWidget(ButtonQuit);
    buttons->addWidget(ButtonOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Information);
    layout->addLayout(buttons);

    QString firstLine;
    QString message;
    void* address = nullptr;
    // While an exception is being handled, its text opens the box and the stored error information
    // is left in place. Otherwise the stored information is consumed here, so that a later dialog
    // doesn't show it again.
    if (const std::exception_ptr current = std::current_exception()) {
        firstLine = ExceptionMessage(current);
        ExceptionApi_GetErrorInfo(message, FErrorReport, address);
    } else {
        ExceptionApi_GetErrorInfo(message, FErrorReport, address);
        ExceptionApi_ClearErrorInfo();
    }
    // A known address replaces the first line, even one taken from the current exception. With
    // neither an exception nor an address the line stays empty and AText alone carries the
    // message.
    if (address) firstLine = ErrorLine(message, address);
    QString text = firstLine + QStringLiteral("\r\r") + FText;
    // Done after joining, because ErrorLine and the separator above use a bare carriage return as
    // their line break.
    text.replace(u'\r', cCrLf);
    Information->setPlainText(text);
}

bool TExceptionIgnore::SendReport(bool AFromButton) {
    TBugReportDetails details;
    details.Report = FErrorReport;
    const bool testMode = InTestMode();
    if (testMode) {
        details.UserName = QStringLiteral("TestFarm");
        details.UserReport = QStringLiteral("Auto generated message");
        details.IncludeSettings = false;
        QString line = details.Report;
        // The pair is replaced first so that it yields one space instead of two: "a\r\nb\nc"
        // becomes "a b c" and the log stays on a single output line.
        line.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ').replace(u'\r', u' ');
        std::fputs(line.toUtf8().constData(), stdout);
        std::fputs("\n", stdout);
        std::fflush(stdout);
        // Nobody is there to answer the send dialog; without an address nothing is sent.
        if (IssueServerAddress().isEmpty()) return false;
    } else if (!RunSendBugReportForm(details)) {
        return false;
    }

    // The file exists only for the upload. It is removed on the failure path as well as after
    // sending, whatever the outcome.
    const QString fileName = ContentsFileName();
    bool sent = false;
    try {
        QString information = Information->toPlainText();
        information.replace(QStringLiteral("\r\n"), QString()).replace(u'\n', QString());
        WriteContentsFile(fileName, information + cCrLf + QStringLiteral("--- User Report ---") + cCrLf +
                                        details.UserReport + cCrLf + QStringLiteral("-------------------") +
                                        cCrLf + ClientVersionText() + cCrLf +
                                        QStringLiteral("user full name    : ") + details.UserName + cCrLf +
                                        QStringLiteral("user email        : ") + details.UserEmail + cCrLf +
                                        details.Report);
        sent = UploadFiles({fileName});
    } catch (const std::exception& e) {
        QFile::remove(fileName);
        ShowError(QString::fromUtf8(e.what()));
        return false;
    }
    QFile::remove(fileName);
    // Only a successful send from the button closes the dialog; after a failure it stays open, so
    // the user can try again or just read the text.
    if (sent && AFromButton) done(mrOk);
    return sent;
}

void TExceptionHandler::HandleException(const QString& AMessage) {
    // Plug-in texts travel as 8-bit text.
    const QString text = QString::fromLocal8Bit(AMessage.toLocal8Bit());
    int32_t result = mrNone;
    {
        // The inner scope destroys the dialog before the main window is closed or enabled again
        // below.
        TExceptionIgnore dialog(text);
        if (InTestMode()) {
            dialog.SendReport(false);
            TerminateWithExitCode(1);
        }
        // The button is offered only if symbol names can be found for this program, since without
        // them the reported call stack says little.
        dialog.ButtonSendReport->setVisible(CrashHandler_HasSymbols());
        result = ExecuteModalForm(dialog);
    }
    QWidget* mainForm = nullptr;
    // The main window is found by its object name. During startup or shutdown there may be none,
    // and then nothing is left to do.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QStringLiteral("MainForm")) mainForm = widget;
    if (!mainForm) return;
    // mrAbort comes from the Quit button. Any other way out, including closing the dialog, gives
    // the user the main window back.
    if (result == mrAbort)
        mainForm->close();
    else
        mainForm->setEnabled(true);
}

void ShowPreviousSessionNotice(const QString& AMessage) {
    if (InTestMode()) {
        HostLog_Write(QStringLiteral("Notice: ") + AMessage);
        return;
    }
    QWidget* mainForm = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QStringLiteral("MainForm")) mainForm = widget;
    // Created on the heap because show returns at once; WA_DeleteOnClose then frees it. The
    // constructor reads the stored error information, so a pending crash report must have been
    // taken before this call for its log to appear.
    auto* dialog = new TExceptionIgnore(AMessage, mainForm);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAttribute(Qt::WA_ShowWithoutActivating);
    dialog->setWindowModality(Qt::NonModal);
    dialog->ButtonSendReport->setVisible(CrashHandler_HasSymbols());
    dialog->show();
}

} // namespace rackmere
