/*
 * Builds the modal options dialog around an options frame and runs it once per call to
 * EditFPGAOptions. The check box and the defaults button just forward to the frame, which works on
 * the caller's options through a pointer, so edits land in their pending values at once. Those
 * reach Value only through Commit, which runs after OK.
 */
#include "rtl/korvo/Form_FPGAOptions.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/korvo/Frame_FPGAOptions.h"
#include "rtl/korvo/Rt_FPGAOptions.h"

TFPGAOptionsForm::TFPGAOptionsForm(QWidget* Owner)
    : TServerDialog(Owner, true) {
    setObjectName(QStringLiteral("FPGAOptionsForm"));
    resize(520, 440);
    Panel_Frame = new QFrame(this);
    Panel_Frame->setObjectName(QStringLiteral("Panel_Frame"));
    Frame = new TFPGAOptionsFrame(Panel_Frame);
    auto* frameLayout = new QVBoxLayout(Panel_Frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->addWidget(Frame);

    Check_AdvancedMode = new QCheckBox(QStringLiteral("Show Advanced Options"), this);
    Check_AdvancedMode->setObjectName(QStringLiteral("Check_AdvancedMode"));
    connect(Check_AdvancedMode, &QCheckBox::clicked, this, [this] { Check_AdvancedModeClick(); });
    Button_Defaults =
        CreateDialogButton(this, this, QStringLiteral("Button_Defaults"), QStringLiteral("Set To Defaults"));
    connect(Button_Defaults, &QAbstractButton::clicked, this, [this] { Button_DefaultsClick(); });
    Button_OK = CreateDialogButton(this, this, QStringLiteral("Button_OK"), QStringLiteral("OK"), mrOk);
    Button_Cancel =
        CreateDialogButton(this, this, QStringLiteral("Button_Cancel"), QStringLiteral("Cancel"), mrCancel);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Check_AdvancedMode);
    buttons->addWidget(Button_Defaults);
    buttons->addStretch();
    buttons->addWidget(Button_OK);
    buttons->addWidget(Button_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Panel_Frame, 1);
    layout->addLayout(buttons);
    Loaded();
}

TFPGAOptionsForm::~TFPGAOptionsForm() = default;

void TFPGAOptionsForm::Check_AdvancedModeClick() {
    if (Check_AdvancedMode->isChecked())
        Frame->ShowAllOptions();
    else
        Frame->ShowBasicOptions();
}

void TFPGAOptionsForm::Button_DefaultsClick() {
    Frame->ResetToDefaults();
}

bool EditFPGAOptions(const QString& Caption, TFPGAOptions& Options, const QString& DeviceName,
                     const QString& ToolVersion) {
    TFPGAOptionsForm form;
    form.setWindowTitle(Caption);
    // Setup has to come first: before it the frame has no options to list, and it computes the
    // Enabled flags that the later Show calls paint but do not work out.
    form.Frame->Setup(&Options, DeviceName, ToolVersion);
    // setChecked does not emit clicked, so Check_AdvancedModeClick does not run here and the
    // matching Show call follows by hand. Without it the full list from Setup would stay on screen
    // in basic mode.
    form.Check_AdvancedMode->setChecked(Options.AdvancedOptionsEnabled);
    if (Options.AdvancedOptionsEnabled)
        form.Frame->ShowAllOptions();
    else
        form.Frame->ShowBasicOptions();
    // Leaving here skips Commit, although PendingValue and Store may already have changed.
    if (form.ShowModal() != mrOk) return false;
    form.Frame->Commit();
    Options.AdvancedOptionsEnabled = form.Check_AdvancedMode->isChecked();
    return true;
}
