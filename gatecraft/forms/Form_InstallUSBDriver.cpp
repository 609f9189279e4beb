/*
 * Puts a fixed-size Yes/No question with one check box to the user and hands the answer to the
 * caller. AskToInstallUSBDriver makes the form on its own stack, offers the question to the dialog
 * hook first, and runs the form modally when no hook takes it. Either way the caller gets mrYes or
 * mrNo and the state of the check box.
 */
#include "gatecraft/forms/Form_InstallUSBDriver.h"

#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/widgets/XPLabels.h"

namespace gatecraft {

TInstallUSBDriverForm::TInstallUSBDriverForm(QWidget* AOwner)
    : TServerDialog(AOwner) {
    setObjectName(QStringLiteral("Form_InstallUSBDriver"));
    setWindowTitle(QStringLiteral("JTag over USB Driver Installation"));
    setFixedSize(377, 133);
    QFont face(QStringLiteral("Tahoma"));
    face.setPixelSize(11);
    setFont(face);
    // The controls sit in the client area, inside whatever frame the form gets drawn.
    QWidget* client = CreateClientArea(this);

    Label_Warning = new TXPLabel(client);
    Label_Warning->setObjectName(QStringLiteral("Label_Warning"));
    Label_Warning->WordWrap = true;
    Label_Warning->SetCaption(WarningText());
    Label_Warning->setGeometry(24, 16, 274, 39);

    CheckBox_CheckAtStartup = new TXPCheckBox(client);
    CheckBox_CheckAtStartup->setObjectName(QStringLiteral("CheckBox_CheckAtStartup"));
    CheckBox_CheckAtStartup->setText(CheckAtStartupCaption());
    CheckBox_CheckAtStartup->setGeometry(24, 72, 281, 17);
    CheckBox_CheckAtStartup->SetChecked(true);

    Button_Yes =
        CreateDialogButton(this, client, QStringLiteral("Button_Yes"), QStringLiteral("&Yes"), mrYes);
    Button_Yes->setGeometry(216, 104, 75, 25);
    Button_Yes->setDefault(true);
    Button_No = CreateDialogButton(this, client, QStringLiteral("Button_No"), QStringLiteral("&No"), mrNo);
    Button_No->setGeometry(296, 104, 75, 25);
    Loaded();
}

QString TInstallUSBDriverForm::WarningText() {
    return QStringLiteral("The latest version of the USB JTAG driver is not installed.\n"
                          "Do you wish to install this driver now?\n"
                          "You need to have administrator rights for this.");
}

QString TInstallUSBDriverForm::CheckAtStartupCaption() {
    return QStringLiteral("Check USB driver installation at startup");
}

void TInstallUSBDriverForm::DoShow() {
    TServerDialog::DoShow();
    // Set after the base class has done its part of the showing. Yes is the default button as
    // well, so Enter and Space both answer Yes.
    Button_Yes->setFocus();
}

// The incoming value of CheckAtStartup is not read: the box starts checked in the request and in
// the form, and both branches write the final state back.
int32_t AskToInstallUSBDriver(bool& CheckAtStartup) {
    TInstallUSBDriverForm form;
    // The hook gets the title and texts the form itself uses, which is why the form is built even
    // when the hook answers.
    TDialogRequest request{
        form.windowTitle(),          TInstallUSBDriverForm::WarningText(),           mtConfirmation,
        TMsgDlgButtons{mbYes, mbNo}, TInstallUSBDriverForm::CheckAtStartupCaption(), true};
    // Stays No if the hook takes the question without setting an answer.
    int32_t answer = mrNo;
    if (AnswerByDialogHook(request, answer)) {
        CheckAtStartup = request.Checked;
    } else {
        answer = form.ShowModal();
        CheckAtStartup = form.CheckBox_CheckAtStartup->Checked();
    }
    // Escape and the title bar's close button end the dialog without a Yes.
    return answer == mrYes ? mrYes : mrNo;
}

} // namespace gatecraft
