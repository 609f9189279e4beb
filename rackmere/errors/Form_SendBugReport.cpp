/*
 * Builds the send dialog and runs it around a caller's TBugReportDetails. RunSendBugReportForm
 * fills the widgets from the details and the stored sender, notes the texts as shown, and hands
 * the form to the host's modal routine. On OK it stores the sender first and then copies the
 * answers back into the details; on cancel both stay as they were. The options manager comes from
 * the running client or, without one, from the runtime.
 */
#include "rackmere/errors/Form_SendBugReport.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "rtl/binding/Rt_Dialogs.h"
#include "rackmere/forms/Form_Options.h"
#include "rtl/options/OptionsManager.h"
#include "rackmere/client/RT_ClientImplementation.h"

namespace rackmere {

namespace {
const QString cUserName = QStringLiteral("UserName");
const QString cUserEMail = QStringLiteral("UserEMail");
const QString cServerName = QStringLiteral("Client");

// Wrapping is off so that one line of a crash log stays one line on screen; long lines scroll
// sideways instead.
QPlainTextEdit* NewMemo(const QString& AName, QWidget* AParent) {
    auto* memo = new QPlainTextEdit(AParent);
    memo->setObjectName(AName);
    QFont font(QStringLiteral("Courier New"));
    // The hint steers Qt to another typewriter-style font where Courier New is not installed.
    font.setStyleHint(QFont::TypeWriter);
    memo->setFont(font);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return memo;
}

QLabel* NewLabel(const QString& ACaption, QWidget* ABuddy, QWidget* AParent) {
    auto* label = new QLabel(ACaption, AParent);
    label->setBuddy(ABuddy);
    return label;
}
} // namespace

// The runtime's own manager serves the same store when no client runs.
InterfacePtr<IOptionsManager> ClientOptionsManager() {
    // Two things lead to the fallback below: no global client, or a client whose interface hands
    // out no options manager.
    if (TClient* client = GlobalClient())
        if (InterfacePtr<IOptionsManager> manager = client->ClientInterface()->GetOptionsManager())
            return manager;
    return InterfacePtr<IOptionsManager>(new TOptionsManager);
}

TSendBugReportForm::TSendBugReportForm(QWidget* AParent)
    : QDialog(AParent) {
    setObjectName(QStringLiteral("SendBugReportForm"));
    setWindowTitle(QStringLiteral("Sending Report (You have to be connected to the Internet)"));
    resize(560, 520);
    txtUserName = new QLineEdit(this);
    txtUserName->setObjectName(QStringLiteral("txtUserName"));
    txtUserEmail = new QLineEdit(this);
    txtUserEmail->setObjectName(QStringLiteral("txtUserEmail"));
    Memo_UserReport = NewMemo(QStringLiteral("Memo_UserReport"), this);
    Memo_Report = NewMemo(QStringLiteral("Memo_Report"), this);
    Memo_Report->setReadOnly(true);
    // The log takes the focus by a click, for selecting and copying, but is skipped when tabbing
    // through the fields.
    Memo_Report->setFocusPolicy(Qt::ClickFocus);
    Check_IncludeSettings = new QCheckBox(QStringLiteral("Include Varnox Designer preferences"), this);
    Check_IncludeSettings->setObjectName(QStringLiteral("Check_IncludeSettings"));
    Check_IncludeScreenshot = new QCheckBox(QStringLiteral("Include desktop screenshot"), this);
    Check_IncludeScreenshot->setObjectName(QStringLiteral("Check_IncludeScreenshot"));
    ButtonOK = new QPushButton(QStringLiteral("OK"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setDefault(true);
    ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The filter sees a key before the memo does, so Escape closes the dialog even while a memo
    // has the focus.
    Memo_UserReport->installEventFilter(this);
    Memo_Report->installEventFilter(this);

    auto* names = new QGridLayout;
    names->addWidget(NewLabel(QStringLiteral("Your name (Optional)"), txtUserName, this), 0, 0);
    names->addWidget(NewLabel(QStringLiteral("Your email address (Optional)"), txtUserEmail, this), 0, 1);
    names->addWidget(txtUserName, 1, 0);
    names->addWidget(txtUserEmail, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonOK);
    buttons->addWidget(ButtonCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(names);
    layout->addWidget(
        NewLabel(QStringLiteral("Please provide any additional comments:"), Memo_UserReport, this));
    layout->addWidget(Memo_UserReport, 1);
    layout->addWidget(
        NewLabel(QStringLiteral("The following crash log will be sent to Varnox:"), Memo_Report, this));
    layout->addWidget(Memo_Report, 2);
    layout->addWidget(Check_IncludeSettings);
    layout->addWidget(Check_IncludeScreenshot);
    layout->addLayout(buttons);
}

bool TSendBugReportForm::eventFilter(QObject* AWatched, QEvent* AEvent) {
    // The cast is valid only because the type is tested first; && keeps it from running for other
    // events.
    if (AEvent->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(AEvent)->key() == Qt::Key_Escape) {
        reject();
        // Returning true stops the event here, so the memo does not handle the same key after the
        // dialog is rejected.
        return true;
    }
    return QDialog::eventFilter(AWatched, AEvent);
}

bool RunSendBugReportForm(TBugReportDetails& ADetails) {
    TSendBugReportForm form;
    form.Check_IncludeSettings->setChecked(ADetails.IncludeSettings);
    form.Check_IncludeScreenshot->setChecked(ADetails.IncludeScreenshot);
    form.Memo_Report->setPlainText(ADetails.Report);
    const InterfacePtr<IOptionsManager> options = ClientOptionsManager();
    const InterfacePtr<IOptionsReader> reader = options->GetOptionsReader(cServerName, QString());
    // The edit's own text, still empty at this point, is the value passed along for a sender that
    // was not stored yet.
    form.txtUserName->setText(reader->ReadString(cBugReportSettings, cUserName, form.txtUserName->text()));
    form.txtUserEmail->setText(reader->ReadString(cBugReportSettings, cUserEMail, form.txtUserEmail->text()));
    // Changes are judged against what the dialog showed when it opened.
    const QString shownName = form.txtUserName->text();
    const QString shownEmail = form.txtUserEmail->text();
    const QString shownUserReport = form.Memo_UserReport->toPlainText();
    // The text is read back from the memo because QPlainTextEdit turns "\r\n" into "\n". A report
    // of "a\r\nb" gives "a\nb" both here and after OK, so the two match and ADetails.Report keeps
    // its "\r\n".
    const QString shownReport = form.Memo_Report->toPlainText();

    if (ExecuteModalForm(form) != mrOk) return false;

    const InterfacePtr<IOptionsWriter> writer = options->GetOptionsWriter(cServerName);
    // Both texts are written even when empty, so a sender the user erased is not offered again.
    writer->WriteString(cBugReportSettings, cUserName, form.txtUserName->text());
    writer->WriteString(cBugReportSettings, cUserEMail, form.txtUserEmail->text());
    // A stored name the user kept is sent too, not only one typed now.
    const auto takeEdit = [](const QString& AText, const QString& AShown, QString& AValue) {
        // Shown "Ada" and kept gives "Ada"; shown "Ada" and erased gives an empty text, because it
        // differs; empty from the start leaves the caller's value alone.
        if (!AText.isEmpty() || AText != AShown) AValue = AText;
    };
    takeEdit(form.txtUserName->text(), shownName, ADetails.UserName);
    takeEdit(form.txtUserEmail->text(), shownEmail, ADetails.UserEmail);
    ADetails.IncludeSettings = form.Check_IncludeSettings->isChecked();
    ADetails.IncludeScreenshot = form.Check_IncludeScreenshot->isChecked();
    if (form.Memo_UserReport->toPlainText() != shownUserReport)
        ADetails.UserReport = form.Memo_UserReport->toPlainText();
    if (form.Memo_Report->toPlainText() != shownReport) ADetails.Report = form.Memo_Report->toPlainText();
    return true;
}

} // namespace rackmere
