// The port monitor: shows and sets every bit of one parallel port by hand.
#pragma once

#include <array>

#include <QCheckBox>
#include <QDialog>

#include "rtl/idl/PinferryInterfaces.h"

namespace hardware {

class TParallelPortForm : public QDialog {
public:
    explicit TParallelPortForm(IParallelPort* Port, QWidget* Parent = nullptr);

    // Reads the three registers and refreshes every box from the port's flags.
    void ReadAndUpdate();
    QCheckBox* DataBox(int Bit) const { return FData[size_t(Bit)]; }
    QCheckBox* ControlBox(int Bit) const { return FControl[size_t(Bit)]; }
    QCheckBox* StatusBox(int Bit) const { return FStatus[size_t(Bit)]; }

private:
    void DataClicked();
    void ControlClicked();

    IParallelPort* FPort;
    bool FUpdating = false;
    // Indexed by register bit.
    std::array<QCheckBox*, 8> FData{};
    std::array<QCheckBox*, 8> FStatus{};
    std::array<QCheckBox*, 8> FControl{};
};

} // namespace hardware
