/*
 * Asks for the panel's update interval in a modal dialog and hands it back only on OK.
 */
#include "benchware/DigitalIO/Form_DigitalIO_Options.h"

#include <QVBoxLayout>

#include "benchware/framework/Form_FrequencyEntry.h"
#include "rtl/binding/Rt_Dialogs.h"

namespace benchware {

TDigitalIOOptionsForm::TDigitalIOOptionsForm() {
    setObjectName(QStringLiteral("DigitalIOOptionsForm"));
    setWindowTitle(QStringLiteral("Digital I/O Module - Options"));
    // Sets Edit_UpdateInterval, which has to point to the spin box before the focus call below and
    // before ShowDigitalIOOptions fills it.
    QGroupBox* group = MakeUpdateIntervalGroup(this, QStringLiteral("General"), Edit_UpdateInterval);
    group->setObjectName(QStringLiteral("GroupBox_General"));
    QHBoxLayout* buttons = MakeOkCancelRow(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    // 300 x 112 unless the fonts here need more room for the label.
    resize(std::max(300, sizeHint().width()), std::max(112, sizeHint().height()));
    Edit_UpdateInterval->setFocus();
}

bool ShowDigitalIOOptions(int32_t& Interval) {
    TDigitalIOOptionsForm form;
    // QSpinBox clamps to its range, so an Interval outside it comes back changed on OK.
    form.Edit_UpdateInterval->setValue(Interval);
    // Any other answer leaves the caller's Interval untouched.
    if (form.ShowModal() != mrOk) return false;
    Interval = form.Edit_UpdateInterval->value();
    return true;
}

} // namespace benchware
