/*
 * Builds a dialog for entering a number or a frequency, and converts between hertz and the number
 * and unit shown. The unit list and the factor table share one index, which SetFrequency chooses
 * and GetFrequency reads back. Two helpers build the button row and the update interval box.
 */
#include "benchware/framework/Form_FrequencyEntry.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/util/RT_Numbers.h"

namespace benchware {

namespace {

// Hertz in one Hz, KHz and MHz, in the order of the entries in Combo_Units; a change to one must
// be made in the other.
constexpr double cUnitFactors[] = {1, 1000, 1'000'000};

} // namespace

TFrequencyEntryDialog::TFrequencyEntryDialog(const char* Name, const QString& Caption, const QString& Info,
                                             const char* EditName, const QString& InitialText, bool WithUnits,
                                             const QString& UnitText) {
    setObjectName(QString::fromLatin1(Name));
    setWindowTitle(Caption);
    Label_Info = new QLabel(Info, this);
    Label_Info->setObjectName(QStringLiteral("Label_Info"));
    Label_Info->setWordWrap(true);
    Label_Info->setMinimumWidth(360);
    Edit = new QLineEdit(InitialText, this);
    Edit->setObjectName(QString::fromLatin1(EditName));
    auto* row = new QHBoxLayout;
    row->addWidget(Edit);
    if (WithUnits) {
        Combo_Units = new QComboBox(this);
        Combo_Units->setObjectName(QStringLiteral("Combo_Units"));
        Combo_Units->addItems({QStringLiteral("Hz"), QStringLiteral("KHz"), QStringLiteral("MHz")});
        // Starts at MHz, the last of the three units.
        Combo_Units->setCurrentIndex(2);
        row->addWidget(Combo_Units);
    } else {
        row->addWidget(new QLabel(UnitText, this));
    }
    row->addStretch();
    FExtras = new QWidget(this);
    FExtras->setObjectName(QStringLiteral("Panel_Extras"));
    QHBoxLayout* buttons = MakeOkCancelRow(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label_Info);
    layout->addLayout(row);
    layout->addWidget(FExtras);
    layout->addLayout(buttons);
    Edit->setFocus();
}

QHBoxLayout* MakeOkCancelRow(TFormWithHelp* Dialog) {
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = CreateDialogButton(Dialog, Dialog, QStringLiteral("Button_OK"), QStringLiteral("OK"), mrOk);
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(CreateDialogButton(Dialog, Dialog, QStringLiteral("Button_Cancel"),
                                          QStringLiteral("Cancel"), mrCancel));
    return buttons;
}

QGroupBox* MakeUpdateIntervalGroup(QWidget* Parent, const QString& Title, QSpinBox*& Edit) {
    auto* group = new QGroupBox(Title, Parent);
    auto* row = new QHBoxLayout(group);
    row->addWidget(new QLabel(QStringLiteral("Update Display From Core Every"), group));
    Edit = new QSpinBox(group);
    Edit->setObjectName(QStringLiteral("Edit_UpdateInterval"));
    // The range must be set before the value: a new spin box allows 0 to 99 and would cut 250 down
    // to 99.
    Edit->setRange(0, 1'000'000);
    Edit->setValue(250);
    row->addWidget(Edit);
    row->addWidget(new QLabel(QStringLiteral("ms"), group));
    return group;
}

void TFrequencyEntryDialog::SetFrequency(double F) {
    int unit = 0;
    if (F >= 1'000'000)
        unit = 2;
    else if (F > 1000)
        unit = 1;
    Edit->setText(QString::asprintf("%6.3f", F / cUnitFactors[unit]));
    if (Combo_Units) Combo_Units->setCurrentIndex(unit);
}

bool TFrequencyEntryDialog::GetNumber(double& Value) const {
    return Str2Double(Edit->text(), Value);
}

// Returns false and leaves F untouched if the text is not a number. With MHz chosen, 2.5 gives
// 2,500,000.
bool TFrequencyEntryDialog::GetFrequency(double& F) const {
    double value = 0;
    if (!GetNumber(value)) return false;
    // A unit list with nothing chosen reports -1, which is raised to 0 to stay inside the factor
    // table. Without a unit list the number is taken as typed, with factor 1.
    const int unit = Combo_Units ? std::max(0, Combo_Units->currentIndex()) : 0;
    F = value * cUnitFactors[unit];
    return true;
}

} // namespace benchware
