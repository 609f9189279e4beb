/*
 * Lets the user edit a current-sense panel's settings in a modal dialog. The constructor builds
 * the widgets and ends by copying the panel's values into them, and EditCurrentSenseOptions calls
 * Apply to copy them back only after Ok. Between those two copies the panel is not written to, so
 * cancelling needs no undo. FormShow and Apply mirror each other, so a new option needs a line in
 * both.
 */
#include "benchware/BoardController/Form_CurrentSenseOptions.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "benchware/BoardController/Panel_TP2CurrentSense.h"
#include "benchware/BoardController/TP2Interfaces.h"
#include "rtl/binding/Rt_Dialogs.h"

namespace benchware {

namespace {

QCheckBox* MakeCheck(QWidget* Parent, const char* Name, const QString& Caption) {
    auto* check = new QCheckBox(Caption, Parent);
    check->setObjectName(QString::fromLatin1(Name));
    return check;
}

// A "5V0" / "3V3" pair of its own group.
void MakeSupplyPair(QWidget* Parent, QGridLayout* Grid, int Row, const QString& Caption, const char* Name5V0,
                    const char* Name3V3, QRadioButton*& R5V0, QRadioButton*& R3V3) {
    // Qt makes radio buttons under one parent exclude each other. Both pairs sit directly on the
    // dialog, so without a group for each, choosing a supply for header A would clear the choice
    // for header B.
    auto* group = new QButtonGroup(Parent);
    R5V0 = new QRadioButton(QStringLiteral("5V0"), Parent);
    R5V0->setObjectName(QString::fromLatin1(Name5V0));
    R3V3 = new QRadioButton(QStringLiteral("3V3"), Parent);
    R3V3->setObjectName(QString::fromLatin1(Name3V3));
    group->addButton(R5V0);
    group->addButton(R3V3);
    Grid->addWidget(new QLabel(Caption, Parent), Row, 0);
    Grid->addWidget(R5V0, Row, 1);
    Grid->addWidget(R3V3, Row, 2);
}

} // namespace

TCurrentSenseOptionsForm::TCurrentSenseOptionsForm(TTP2CurrentSensePanel& Panel, QWidget* Owner)
    : TServerDialog(Owner)
    , FPanel(Panel) {
    setObjectName(QStringLiteral("CurrentSenseOptionsForm"));
    setWindowTitle(QStringLiteral("Power Monitor Options"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Select which charts to include:"), this));
    Check_Summary = MakeCheck(this, "Check_Summary", QStringLiteral("Summary"));
    Check_System = MakeCheck(this, "Check_System", QStringLiteral("System Totals"));
    Check_UserHeaders = MakeCheck(this, "Check_UserHeaders", QStringLiteral("User Headers"));
    // One index ties a slot together: b picks the object name here, the caption in cBoardNames,
    // the box in Check_PluginSlot and the slot number passed to the panel. Reordering one of these
    // lists alone would make a box switch another board's chart.
    const char* slotNames[4] = {"Check_DaughterBoard", "Check_PeripheralBoardA", "Check_PeripheralBoardB",
                                "Check_PeripheralBoardC"};
    auto* charts = new QGridLayout;
    charts->addWidget(Check_Summary, 0, 0);
    charts->addWidget(Check_System, 1, 0);
    charts->addWidget(Check_UserHeaders, 2, 0);
    for (size_t b = 0; b < 4; ++b) {
        Check_PluginSlot[b] = MakeCheck(this, slotNames[b], QString::fromLatin1(cBoardNames[b]));
        charts->addWidget(Check_PluginSlot[b], int(b), 1);
    }
    layout->addLayout(charts);

    auto* interval = new QHBoxLayout;
    interval->addWidget(new QLabel(QStringLiteral("Polling Interval (ms):"), this));
    Edit_PollingInterval = new QLineEdit(this);
    Edit_PollingInterval->setObjectName(QStringLiteral("Edit_PollingInterval"));
    interval->addWidget(Edit_PollingInterval);
    layout->addLayout(interval);

    auto* note =
        new QLabel(QStringLiteral("Select the voltage applied to the user headers. This will affect the "
                                  "power calculation for these channels."),
                   this);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* supplies = new QGridLayout;
    MakeSupplyPair(this, supplies, 0, QStringLiteral("User Header A:"), "Radio_UserA5V0", "Radio_UserA3V3",
                   Radio_UserA5V0, Radio_UserA3V3);
    MakeSupplyPair(this, supplies, 1, QStringLiteral("User Header B:"), "Radio_UserB5V0", "Radio_UserB3V3",
                   Radio_UserB5V0, Radio_UserB3V3);
    layout->addLayout(supplies);

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("&Ok"), this);
    ok->setObjectName(QStringLiteral("Button_Ok"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("Button_Cancel"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(Edit_PollingInterval, &QLineEdit::returnPressed, ok, &QPushButton::click);
    // Comes last because it writes to the check boxes, the interval field and the radio buttons,
    // which must all exist by then.
    FormShow();
}

// For each supply it checks the button that applies instead of passing a flag to one of them: an
// exclusive group ignores setChecked(false) on its checked button, while checking one button
// clears its partner.
void TCurrentSenseOptionsForm::FormShow() {
    Check_Summary->setChecked(FPanel.GetGraphSummary());
    Check_System->setChecked(FPanel.GetGraphSystem());
    Check_UserHeaders->setChecked(FPanel.GetGraphUserHeader());
    for (int32_t b = 0; b < 4; ++b)
        Check_PluginSlot[size_t(b)]->setChecked(FPanel.GetGraphPluginSlot(b));
    Edit_PollingInterval->setText(QString::number(FPanel.GetPollingInterval()));
    (FPanel.GetUserHeaderA5V0() ? Radio_UserA5V0 : Radio_UserA3V3)->setChecked(true);
    (FPanel.GetUserHeaderB5V0() ? Radio_UserB5V0 : Radio_UserB3V3)->setChecked(true);
}

void TCurrentSenseOptionsForm::Apply() {
    FPanel.SetGraphSummary(Check_Summary->isChecked());
    FPanel.SetGraphSystem(Check_System->isChecked());
    FPanel.SetGraphUserHeader(Check_UserHeaders->isChecked());
    for (int32_t b = 0; b < 4; ++b)
        FPanel.SetGraphPluginSlot(b, Check_PluginSlot[size_t(b)]->isChecked());
    // Only a whole number above zero replaces the interval. " 250 " is trimmed and gives 250,
    // while "0", "-5", "1.5", an empty field or a number too large for an int leaves the panel's
    // present interval, and the other options are still applied.
    bool ok = false;
    const int32_t interval = Edit_PollingInterval->text().trimmed().toInt(&ok);
    if (ok && interval > 0) FPanel.SetPollingInterval(interval);
    // The 5V0 button alone carries the answer; unchecked, it means 3V3.
    FPanel.SetUserHeaderA5V0(Radio_UserA5V0->isChecked());
    FPanel.SetUserHeaderB5V0(Radio_UserB5V0->isChecked());
}

// The form lives on the stack with the panel as its parent, so it is destroyed on return, before
// the panel could delete it as a child. Apply has to run before that, while the widgets still hold
// the user's choices.
bool EditCurrentSenseOptions(TTP2CurrentSensePanel& Panel) {
    TCurrentSenseOptionsForm form(Panel, &Panel);
    if (form.ShowModal() != mrOk) return false;
    form.Apply();
    return true;
}

} // namespace benchware
