// The send dialog of a bug report: the sender's name and address (kept in the client's
// options), comments, the crash log to be sent, and the two attachment switches.
#pragma once

#include <QDialog>

#include "rtl/idl/HostServiceInterfaces.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace rackmere {

class TSendBugReportForm : public QDialog {
public:
    explicit TSendBugReportForm(QWidget* AParent = nullptr);

    QLineEdit* txtUserName;
    QLineEdit* txtUserEmail;
    QPlainTextEdit* Memo_UserReport;
    QPlainTextEdit* Memo_Report;
    QCheckBox* Check_IncludeSettings;
    QCheckBox* Check_IncludeScreenshot;
    QPushButton* ButtonOK;
    QPushButton* ButtonCancel;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
};

// What the send dialog starts with and what it hands back; the texts are replaced only
// where the user changed them.
struct TBugReportDetails {
    QString UserName;
    QString UserEmail;
    QString UserReport;
    QString Report;
    bool IncludeSettings = true;
    bool IncludeScreenshot = true;
};

// The client's options manager, where the bug-report settings live.
InterfacePtr<IOptionsManager> ClientOptionsManager();
inline const QString cBugReportSettings = QStringLiteral("BugReportSettings");

// Runs the dialog through the host's modal-form routine; false when it was cancelled.
bool RunSendBugReportForm(TBugReportDetails& ADetails);

} // namespace rackmere
