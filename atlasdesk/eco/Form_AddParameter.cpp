/*
 * Builds the dialog, keeps its value field in step with the check box, and hands the entries to
 * the caller after one modal run. The OK button does not close the form directly: its handler
 * tests the name first and only then ends the dialog with mrOk, which is what the caller waits for
 * before it reads the fields.
 */
#include "atlasdesk/eco/Form_AddParameter.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "rtl/binding/Rt_Dialogs.h"

namespace atlasdesk {

TAddParameterForm::TAddParameterForm(QWidget* Owner)
    : TServerDialog(Owner)
    , Edit_Name(new QLineEdit(this))
    , Edit_Value(new QLineEdit(this))
    , Label_Value(new QLabel(QStringLiteral("Value:"), this))
    , CheckBox_AddToAll(new QCheckBox(QStringLiteral("Add to all objects"), this)) {
    setObjectName(QStringLiteral("AddParameterForm"));
    setWindowTitle(QStringLiteral("Add Parameter"));
    Edit_Name->setObjectName(QStringLiteral("Edit_Name"));
    Edit_Value->setObjectName(QStringLiteral("Edit_Value"));
    Label_Value->setObjectName(QStringLiteral("Label_Value"));
    CheckBox_AddToAll->setObjectName(QStringLiteral("CheckBox_AddToAll"));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Button_OK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Button_Cancel"));

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Name:"), this), 0, 0);
    fields->addWidget(Edit_Name, 0, 1);
    fields->addWidget(Label_Value, 1, 0);
    fields->addWidget(Edit_Value, 1, 1);
    fields->addWidget(CheckBox_AddToAll, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    // Run once by hand, because toggled is not raised for the starting state: the box starts
    // unchecked, so the value starts disabled.
    CheckBox_AddToAllClick();

    connect(CheckBox_AddToAll, &QCheckBox::toggled, this, [this] { CheckBox_AddToAllClick(); });
    connect(ok, &QPushButton::clicked, this, [this] { Button_OKClick(); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    Loaded();
}

void TAddParameterForm::CheckBox_AddToAllClick() {
    Label_Value->setEnabled(CheckBox_AddToAll->isChecked());
    Edit_Value->setEnabled(CheckBox_AddToAll->isChecked());
}

void TAddParameterForm::Button_OKClick() {
    if (Edit_Name->text().isEmpty()) {
        ShowError(QStringLiteral("Please enter a name"), QStringLiteral("Error"));
        return;
    }
    done(mrOk);
}

// The three arguments are written only after OK, so on Cancel the caller's variables stay as they
// were. Disabling the value field does not empty it: a text typed before the box was unchecked
// again still comes back in Value, so AddToAll has to be looked at first.
bool RunAddParameterDialog(QString& Name, QString& Value, bool& AddToAll) {
    TAddParameterForm form;
    if (form.ShowModal() != mrOk) return false;
    Name = form.Edit_Name->text();
    Value = form.Edit_Value->text();
    AddToAll = form.CheckBox_AddToAll->isChecked();
    return true;
}

} // namespace atlasdesk
