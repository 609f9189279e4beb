#include "hardware/Form_ParallelPort.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace hardware {

namespace {

// Captions from bit 7 down to bit 0.
const char* const cStatusCaptions[] = {"Busy",  "ACK", "Paper Out", "Select In",
                                       "Error", "IRQ", "Reserved",  "Reserved"};
const char* const cControlCaptions[] = {"Unused",
                                        "Unused",
                                        "Enable Bidirectional Port",
                                        "Enable IRQ Via ACK Line",
                                        "Select Printer",
                                        "Initialize Printer",
                                        "Auto Linefeed",
                                        "Strobe"};

} // namespace

TParallelPortForm::TParallelPortForm(IParallelPort* Port, QWidget* Parent)
    : QDialog(Parent)
    , FPort(Port) {
    setWindowTitle(QStringLiteral("Parallel-Port Status/Control"));
    auto* pages = new QHBoxLayout;
    auto page = [&](const QString& Title, std::array<QCheckBox*, 8>& Boxes, auto Caption, bool Checked,
                    bool Enabled) {
        auto* group = new QGroupBox(Title);
        auto* column = new QVBoxLayout(group);
        for (int bit = 7; bit >= 0; --bit) {
            auto* box = new QCheckBox(Caption(bit));
            box->setChecked(Checked);
            box->setEnabled(Enabled);
            Boxes[size_t(bit)] = box;
            column->addWidget(box);
        }
        pages->addWidget(group);
    };
    page(
        QStringLiteral("Data Bit Outputs"), FData, [](int bit) { return QStringLiteral("D%1").arg(bit); },
        true, true);
    page(
        QStringLiteral("Status Inputs"), FStatus,
        [](int bit) { return QString::fromLatin1(cStatusCaptions[7 - bit]); }, false, false);
    page(
        QStringLiteral("Control Outputs"), FControl,
        [](int bit) { return QString::fromLatin1(cControlCaptions[7 - bit]); }, true, true);
    for (QCheckBox* box : FData)
        connect(box, &QCheckBox::clicked, this, [this] { DataClicked(); });
    for (QCheckBox* box : FControl)
        connect(box, &QCheckBox::clicked, this, [this] { ControlClicked(); });

    auto* read = new QPushButton(QStringLiteral("&Read and Update Display"));
    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setDefault(true);
    connect(read, &QPushButton::clicked, this, [this] { ReadAndUpdate(); });
    connect(ok, &QPushButton::clicked, this, [this] {
        ReadAndUpdate();
        done(1);
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(read);
    buttons->addStretch();
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(pages);
    layout->addLayout(buttons);
}

void TParallelPortForm::ReadAndUpdate() {
    FPort->ReadData();
    FPort->ReadStatus();
    FPort->ReadControl();
    FUpdating = true;
    uint8_t data = 0, control = 0, status = 0;
    FPort->GetDataFlags(data);
    FPort->GetControlFlags(control);
    FPort->GetStatusFlags(status);
    bool irq = false, reserved1 = false, reserved2 = false;
    FPort->GetIRQ(irq);
    FPort->GetReserved1(reserved1);
    FPort->GetReserved2(reserved2);
    status |= uint8_t((irq ? 4 : 0) | (reserved1 ? 2 : 0) | (reserved2 ? 1 : 0));
    for (int bit = 0; bit < 8; ++bit) {
        FData[size_t(bit)]->setChecked((data >> bit) & 1);
        FControl[size_t(bit)]->setChecked((control >> bit) & 1);
        FStatus[size_t(bit)]->setChecked((status >> bit) & 1);
    }
    FUpdating = false;
}

void TParallelPortForm::DataClicked() {
    if (FUpdating) return;
    using TSetter = void (IParallelPort::*)(bool);
    static constexpr TSetter cSetters[] = {
        &IParallelPort::SetD0, &IParallelPort::SetD1, &IParallelPort::SetD2, &IParallelPort::SetD3,
        &IParallelPort::SetD4, &IParallelPort::SetD5, &IParallelPort::SetD6, &IParallelPort::SetD7};
    for (int bit = 0; bit < 8; ++bit)
        (FPort->*cSetters[bit])(FData[size_t(bit)]->isChecked());
    FPort->FlushData();
}

void TParallelPortForm::ControlClicked() {
    if (FUpdating) return;
    using TSetter = void (IParallelPort::*)(bool);
    // By bit, 0 to 7.
    static constexpr TSetter cSetters[] = {&IParallelPort::SetStrobe,
                                           &IParallelPort::SetAutoLineFeed,
                                           &IParallelPort::SetInitializePrinter,
                                           &IParallelPort::SetSelectPrinter,
                                           &IParallelPort::SetEnableIrqViaAck,
                                           &IParallelPort::SetEnableBidirectional,
                                           &IParallelPort::SetUnused2,
                                           &IParallelPort::SetUnUsed1};
    for (int bit = 0; bit < 8; ++bit)
        (FPort->*cSetters[bit])(FControl[size_t(bit)]->isChecked());
    FPort->WriteControl();
}

} // namespace hardware
