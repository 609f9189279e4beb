/*
 * Lets the user change a panel's polling interval in a modal dialog. EditMemoryInstrumentOptions
 * loads the caller's interval into the form, runs it and copies the value back only on OK. The
 * form keeps no settings of its own between calls.
 */
#include "benchware/MemoryInstrument/Form_MemoryInstrumentOptions.h"

#include <algorithm>

#include <QGroupBox>
#include <QSpinBox>
#include <QVBoxLayout>

#include "benchware/framework/Form_FrequencyEntry.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/buttons/WinXPButtons.h"

namespace benchware {

TMemoryInstrumentOptionsForm::TMemoryInstrumentOptionsForm() {
    setObjectName(QStringLiteral("MemoryInstrumentOptionsForm"));
    setWindowTitle(QStringLiteral("Memory Instrument Options"));
    QGroupBox* group = MakeUpdateIntervalGroup(this, QStringLiteral("General"), Edit_UpdateInterval);
    group->setObjectName(QStringLiteral("GroupBox_General"));
    // The range has to come before the value: a spin box starts with 0 to 99 and would cut 500
    // down to 99.
    Edit_UpdateInterval->setRange(cMinInterval, cMaxInterval);
    Edit_UpdateInterval->setValue(cDefaultInterval);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = CreateDialogButton(this, this, QStringLiteral("Button_OK"), QStringLiteral("&OK"), mrOk);
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(
        CreateDialogButton(this, this, QStringLiteral("Button_Cancel"), QStringLiteral("&Cancel"), mrCancel));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
}

void TMemoryInstrumentOptionsForm::SetOptions(int32_t Interval, bool MemoryInstrument) {
    // The spin box pulls a value outside its range to the nearest limit, so 50 is shown as 100.
    Edit_UpdateInterval->setValue(Interval);
    setWindowTitle(MemoryInstrument ? QStringLiteral("Memory Instrument Options")
                                    : QStringLiteral("Wishbone Probe Options"));
}

int32_t TMemoryInstrumentOptionsForm::GetInterval() const {
    return std::clamp(Edit_UpdateInterval->value(), cMinInterval, cMaxInterval);
}

bool EditMemoryInstrumentOptions(int32_t& Interval, bool MemoryInstrument) {
    TMemoryInstrumentOptionsForm form;
    form.SetOptions(Interval, MemoryInstrument);
    // Anything but OK leaves the caller's interval as it was.
    if (form.ShowModal() != mrOk) return false;
    Interval = form.GetInterval();
    return true;
}

} // namespace benchware
