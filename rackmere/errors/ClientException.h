// The host's error dialog and the bug report it sends: the contents file (the error, the
// user's comments, the version and the crash log) uploaded as a multipart form post to the
// issue server named in the settings.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace rackmere {

class TExceptionIgnore : public QDialog {
public:
    // Fills the information box from AText and the error information.
    explicit TExceptionIgnore(const QString& AText, QWidget* AParent = nullptr);

    // Asks for the sender's details and uploads the report; false when the send dialog
    // was cancelled or the upload failed. From the button, success closes the dialog.
    bool SendReport(bool AFromButton);

    const QString& ErrorReport() const { return FErrorReport; }

    QPlainTextEdit* Information;
    QPushButton* ButtonSendReport;
    QPushButton* ButtonOK;
    QPushButton* ButtonQuit;

private:
    QString FText;
    QString FErrorReport;
};

// Stateless: one per call of the client's HandleException.
class TExceptionHandler {
public:
    // Runs the error dialog with AMessage; in test mode sends the report without asking
    // and ends the process with exit code 1.
    void HandleException(const QString& AMessage);
};

// The notice that the previous session ended with a fatal error: the same dialog, shown
// without taking the focus or holding up the window, so that clicks meant for the window
// still land there. In test mode it is only logged.
void ShowPreviousSessionNotice(const QString& AMessage);

// "<message> at <address>." and, when the address lies in a loaded module whose file name
// the line does not already name, a second line with that module and its base address.
QString ErrorLine(const QString& AMessage, const void* AAddress);
// The version as the report gives it: "INVALID" when it has more than three dots.
QString ReportVersionText(const QString& AVersion);
// The client's own version for the report, empty without a client.
QString ClientVersionText();

// The issue server's address from the settings (section "BugReportSettings", key
// "IssueServer"); empty when none is set. An address without a scheme means HTTPS.
QString IssueServerAddress();
QString IssueServerUploadUrl(const QString& AAddress);

// Uploads each file in turn behind a progress dialog; stops at the first that fails.
bool UploadFiles(const QStringList& AFiles);
// One file; a failure asks whether to try again. ABar may be null.
bool UploadFile(const QString& AFileName, QProgressBar* ABar);

} // namespace rackmere
