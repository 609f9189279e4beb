// The pins a driver reports for its device: those of the device's boundary-scan file, as the
// JTAG library reads it, numbered as the vendor numbers them (a quad flat package's "P12",
// whose schematic pin is "12"; GetFPGAPinNumber). The TAP pins, power, ground and linkage pins
// are pins of the device but no I/O pins; an input port is an input-only pin.
#pragma once

#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "rtl/korvo/Rt_AbstractFPGA.h"

namespace benchware {

class TBSDLDevicePin : public TAbstractDevicePin {
public:
    TBSDLDevicePin(QString ANumber, QString APortName, bool AIsIO, bool AInputOnly, QString ADiffPair = {},
                   QChar APolarity = {})
        : PortName(std::move(APortName))
        , FNumber(std::move(ANumber))
        , FDiffPair(std::move(ADiffPair))
        , FIsIO(AIsIO)
        , FInputOnly(AInputOnly)
        , FPolarity(APolarity) {}
    QString GetPinNumber() override { return FNumber; }
    QString GetIOBank() override { return QString(); }
    bool GetIsIOPin() override { return FIsIO; }
    bool GetIsCLKPin() override { return false; }
    bool GetIsVREFPin() override { return false; }
    bool GetIsSpecialPin() override { return !FIsIO; }
    int32_t GetIOStandardCount() override { return 0; }
    InterfacePtr<IDeviceIOStandard> GetIOStandard(int32_t) override { return nullptr; }
    bool GetIsInputOnlyPin() override { return FInputOnly; }
    bool GetIsDCIP_Pin() override { return false; }
    bool GetIsDCIN_Pin() override { return false; }
    bool GetIsDiffP_Pin() override { return FPolarity == u'P'; }
    bool GetIsDiffN_Pin() override { return FPolarity == u'N'; }
    bool GetIsHDiffP_Pin() override { return false; }
    bool GetIsHDiffN_Pin() override { return false; }
    bool GetIsTransmitDiffPin() override { return false; }
    bool GetIsReceiveDiffPin() override { return false; }
    bool GetIsClkDiffP_Pin() override { return false; }
    bool GetIsClkDiffN_Pin() override { return false; }
    bool GetIsDLLPin() override { return false; }
    // The pair's name is its positive port's, which both of its pins report.
    QString GetDifferentialId() override { return FDiffPair; }
    QString GetClkDifferentialId() override { return QString(); }

    const QString PortName;

private:
    QString FNumber;
    QString FDiffPair;
    bool FIsIO;
    bool FInputOnly;
    QChar FPolarity; // 'P', 'N', or none for a pin of no differential pair
};

// The pins of the lines the JTAG library gives (TChainwarden_ReadBSDLPins), in file order,
// with the differential pair and polarity a line carries; a line of another form is passed over.
std::vector<std::unique_ptr<TBSDLDevicePin>> DevicePinsFromBSDLLines(const QStringList& ALines);

} // namespace benchware
