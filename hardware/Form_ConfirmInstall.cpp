/*
 * Asks the user to confirm installing or uninstalling a driver. Each question is first put into a
 * dialog request and offered to the dialog hook; only when the hook does not answer is a Qt form
 * built and run modally. Both forms share the helpers that make the message label and the Yes and
 * No buttons, and each button closes its form with its own result number. The run functions turn
 * either route into the same kind of answer, with everything other than Yes counting as No.
 */
#include "hardware/Form_ConfirmInstall.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "rtl/binding/Rt_Dialogs.h"

namespace hardware {

namespace {

// The two forms use different numbers for the same answers, so a result must be compared with the
// constants of its own form. None of them is 0, which QDialog returns when it is dismissed by
// Escape or the close button.
constexpr int32_t cInstallYes = 6, cInstallNo = 7;
constexpr int32_t cUninstallYes = 1, cUninstallNo = 2;

// Yes and No with their results; Yes is the default.
QDialogButtonBox* YesNo(QDialog* Dialog, const QString& Yes, const QString& No, int32_t YesResult,
                        int32_t NoResult) {
    auto* buttons = new QDialogButtonBox(Dialog);
    QPushButton* yes = buttons->addButton(Yes, QDialogButtonBox::YesRole);
    yes->setObjectName(QStringLiteral("Button_Yes"));
    yes->setDefault(true);
    QPushButton* no = buttons->addButton(No, QDialogButtonBox::NoRole);
    no->setObjectName(QStringLiteral("Button_No"));
    // The clicks are connected directly to done because the form must end with these numbers, not
    // with the standard accepted and rejected results.
    QObject::connect(yes, &QPushButton::clicked, Dialog, [Dialog, YesResult] { Dialog->done(YesResult); });
    QObject::connect(no, &QPushButton::clicked, Dialog, [Dialog, NoResult] { Dialog->done(NoResult); });
    return buttons;
}

QLabel* MessageLabel(QWidget* Parent, const QString& Text) {
    auto* label = new QLabel(Text, Parent);
    label->setObjectName(QStringLiteral("Label_Message"));
    label->setWordWrap(true);
    // Selectable text lets the user copy instructions out of the message.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setMinimumWidth(420);
    return label;
}

const QString cInstallQuestion =
    QStringLiteral("Parallel port driver is not installed. Would you like to install it now?");
const QString cUninstallWarning =
    QStringLiteral("Answering yes may prevent other installations of Varnox Designer from functioning "
                   "correctly.");

QString InstallText(const QString& Advice) {
    // The access is given outside the program, with the administrator's rights: the offer
    // says how, and Yes looks at the ports again once it is done.
    QString text = cInstallQuestion;
    // Empty advice adds no blank paragraph: the question is then followed directly by the closing
    // sentence.
    if (!Advice.isEmpty()) text += QStringLiteral("\n\n") + Advice;
    return text + QStringLiteral("\n\nAnswer Yes once that is done to check the ports again.");
}

} // namespace

TInstallConfirmForm::TInstallConfirmForm(const QString& Text, QWidget* Parent)
    : QDialog(Parent) {
    setObjectName(QStringLiteral("InstallConfirmForm"));
    setWindowTitle(cInstallConfirmCaption);
    auto* layout = new QVBoxLayout(this);
    Label_Message = MessageLabel(this, Text);
    layout->addWidget(Label_Message);
    CheckBox_AlwaysAsk = new QCheckBox(cInstallConfirmCheckBox, this);
    CheckBox_AlwaysAsk->setObjectName(QStringLiteral("CheckBox_AlwaysAsk"));
    // This is only the starting state; RunInstallConfirmForm sets the box again from its caller's
    // value before showing the form.
    CheckBox_AlwaysAsk->setChecked(true);
    layout->addWidget(CheckBox_AlwaysAsk);
    layout->addWidget(YesNo(this, QStringLiteral("&Yes"), QStringLiteral("&No"), cInstallYes, cInstallNo));
}

TSysModalMessage::TSysModalMessage(const QString& Text, QWidget* Parent)
    : QDialog(Parent) {
    setObjectName(QStringLiteral("SysModalMessage"));
    setWindowTitle(cUninstallCaption);
    setWindowModality(Qt::ApplicationModal);
    // Set before the form is shown, since Qt hides a visible window when its flags change.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image_Warning"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    row->addWidget(picture, 0, Qt::AlignTop);
    Label_Message = MessageLabel(this, Text);
    // The stretch of 1 gives spare width to the text, while the picture keeps its own size.
    row->addWidget(Label_Message, 1);
    layout->addLayout(row);
    layout->addWidget(YesNo(this, QStringLiteral("Yes"), QStringLiteral("No"), cUninstallYes, cUninstallNo));
}

// AlwaysAsk goes in as the box's first state and comes back as the user left it, whether the
// answer was Yes or No.
int32_t RunInstallConfirmForm(const QString& Advice, bool& AlwaysAsk) {
    TDialogRequest request;
    request.Caption = cInstallConfirmCaption;
    request.Msg = InstallText(Advice);
    request.Kind = mtConfirmation;
    request.Buttons = TMsgDlgButtons{mbYes, mbNo};
    request.CheckBox = cInstallConfirmCheckBox;
    request.Checked = AlwaysAsk;
    int32_t answer = 0;
    if (AnswerByDialogHook(request, answer)) {
        AlwaysAsk = request.Checked;
        // The hook answers in mr values, which are translated here so that callers see 6 or 7 by
        // either route.
        return answer == mrYes ? cInstallYes : cInstallNo;
    }
    TInstallConfirmForm form(request.Msg);
    form.CheckBox_AlwaysAsk->setChecked(AlwaysAsk);
    const int32_t result = form.exec();
    AlwaysAsk = form.CheckBox_AlwaysAsk->isChecked();
    // Dismissing the form gives 0, which becomes cInstallNo here, so callers never receive a third
    // value.
    return result == cInstallYes ? cInstallYes : cInstallNo;
}

bool ConfirmDriverUninstall() {
    return ConfirmDriverUninstall(
        QStringLiteral("Do you want to uninstall the Tessaplex parallel port driver?"));
}

bool ConfirmDriverUninstall(const QString& Question) {
    TDialogRequest request;
    request.Caption = cUninstallCaption;
    request.Msg = Question + QStringLiteral("\n\n") + cUninstallWarning;
    request.Kind = mtWarning;
    request.Buttons = TMsgDlgButtons{mbYes, mbNo};
    request.SystemModal = true;
    int32_t answer = 0;
    // When the hook answers, no window is made, and anything but mrYes means that the driver
    // stays.
    if (AnswerByDialogHook(request, answer)) return answer == mrYes;
    TSysModalMessage form(request.Msg);
    // Dismissing the form gives 0 rather than 1 and so counts as a refusal.
    return form.exec() == cUninstallYes;
}

} // namespace hardware
