// The USB cables of the port list (entries 1..n): one port per cable with its four
// chains, and the cable sources that find them: libusb for real cables, TessaplexSim.so
// for simulated ones.
#pragma once

#include <array>
#include <memory>

#include "chainwarden/JTagObjects.h"
#include "chainwarden/JTagUsbCable.h"

namespace chainwarden {

// The maker's USB identity of the cable.
constexpr uint16_t UsbCableVendorId = 0x1209;
constexpr uint16_t UsbCableProducts[] = {0x0100, 0x0200};

class TJtagUsbPort : public TJtagChainPort {
public:
    TJtagUsbPort(std::unique_ptr<TUsbTransport> Transport, QString ProductName, QString SerialNumber,
                 int32_t Index);
    ~TJtagUsbPort() override;

    bool BoardMode() const { return FBoardMode; }

    QString GetShortDescription() override;
    QString GetLongDescription() override;
    LongBool InitializeJTagPort() override;
    LongBool Scan(bool ForceFullScan) override;
    int32_t GetBoardChannelMask_TCK() override { return 0; }
    int32_t GetBoardChannelMask_TDO() override { return 0; }
    int32_t GetBoardChannelMask_TDI() override { return 0; }
    int32_t GetBoardChannelMask_TMS() override { return 0; }
    QString GetUniqueId() override;

private:
    bool TryMode(bool BoardMode);

    std::unique_ptr<TUsbTransport> FTransport;
    TUsbCablePort FCablePort;
    QString FProductName;
    QString FSerialNumber;
    int32_t FIndex;
    bool FBoardMode = false;
    bool FLastScan = false;
    std::array<std::unique_ptr<TJTagUsbCable>, 4> FCables;
};

// The cables behind the simulated boards of TessaplexSim.so in Folder, when simulated
// boards are configured; else the cables libusb finds.
std::unique_ptr<TJtagUsbCableSource> MakeUsbCableSource(const QString& Folder);

} // namespace chainwarden
