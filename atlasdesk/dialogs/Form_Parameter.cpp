/*
 * Lets the user change one parameter's name and value without touching the parameter until the
 * dialog is accepted. The constructor copies both texts into edits, and EditParameterProperties
 * runs the form through the replaceable ParameterPropertiesRunner. Only an Accepted result leads
 * to SaveToParameter, which writes through the reference the form keeps, so the parameter must
 * outlive the form.
 */
#include "atlasdesk/dialogs/Form_Parameter.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include "atlasdesk/model/ModelParameters.h"
#include "rtl/controls/buttons/XPButton.h"
#include "rtl/controls/edits/XPEdits.h"

namespace atlasdesk {

std::function<int(TParameterPropertiesForm& Form)> ParameterPropertiesRunner =
    [](TParameterPropertiesForm& Form) { return Form.exec(); };

namespace {

TXPEdit* MakeEdit(QWidget* Parent, const char* Name, const QString& Text) {
    auto* edit = new TXPEdit(Parent);
    edit->setObjectName(QLatin1String(Name));
    edit->setText(Text);
    edit->setMinimumWidth(240);
    return edit;
}

// The constructor connects no clicked signal, so the ModalResult stored here is what links a
// button to the dialog's result.
TXPButton* MakeButton(QWidget* Parent, const char* Name, const QString& Caption, int ModalResult) {
    auto* button = new TXPButton(Parent);
    button->setObjectName(QLatin1String(Name));
    button->setText(Caption);
    button->setFixedSize(75, 25);
    button->ModalResult = ModalResult;
    return button;
}

} // namespace

// Members are initialised in the order the class declares them, and FParameter comes last, so the
// edits must be filled from AParameter.
TParameterPropertiesForm::TParameterPropertiesForm(TParameter& AParameter, QWidget* Parent)
    : QDialog(Parent)
    , Edit_Name(MakeEdit(this, "Edit_Name", AParameter.Name))
    , Edit_Value(MakeEdit(this, "Edit_Value", AParameter.Value))
    , Button_OK(MakeButton(this, "Button_OK", QStringLiteral("OK"), QDialog::Accepted))
    , Button_Cancel(MakeButton(this, "Button_Cancel", QStringLiteral("Cancel"), QDialog::Rejected))
    , FParameter(AParameter) {
    setObjectName(QStringLiteral("ParameterPropertiesForm"));
    setWindowTitle(QStringLiteral("Parameter Properties"));
    Button_OK->setDefault(true);
    Button_Cancel->SetCancel(true);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Name"), this), 0, 0);
    fields->addWidget(Edit_Name, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Value"), this), 1, 0);
    fields->addWidget(Edit_Value, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_OK);
    buttons->addWidget(Button_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(buttons);
    Edit_Name->setFocus();
}

// Both texts are stored as typed: an empty name is neither refused nor trimmed here.
void TParameterPropertiesForm::SaveToParameter() {
    FParameter.Name = Edit_Name->text();
    FParameter.Value = Edit_Value->text();
}

// Any runner result other than Accepted counts as a cancel.
bool EditParameterProperties(TParameter& Parameter, QWidget* Parent) {
    TParameterPropertiesForm form(Parameter, Parent);
    if (ParameterPropertiesRunner(form) != QDialog::Accepted) return false;
    form.SaveToParameter();
    return true;
}

} // namespace atlasdesk
