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

// Transfers to a cable that cannot be opened, or after the cables were released, answer
// this code.
constexpr int32_t UsbErrorCannotOpen = int32_t(0xE0001000u);

// The USB devices the cable manager reaches: libusb's, or the simulated boards'.
class TUsbDeviceBus {
public:
    virtual ~TUsbDeviceBus() = default;
    // Enumerates afresh, replacing the last list; answers the cables present.
    virtual int32_t Enumerate() = 0;
    // Opens and configures cable Index of the list; answers 0 or an error code.
    virtual int32_t Open(int32_t Index) = 0;
    virtual void Close(int32_t Index) = 0;
    // Drops the list.
    virtual void Forget() = 0;
    // One bulk transfer on the open cable Index, OUT or IN; Length in the capacity, out
    // the bytes moved. Answers 0 or an error code.
    virtual int32_t Bulk(int32_t Index, bool Out, uint8_t* Data, int32_t& Length) = 0;
    // The product and serial texts of the open cable Index, empty when unreadable.
    virtual QString ProductName(int32_t Index) = 0;
    virtual QString SerialNumber(int32_t Index) = 0;
};

// The USB cables of the process. Only one cable is open at a time: addressing another
// closes the one open, and releasing the cables closes it and forgets the enumeration,
// after which transfers fail until the next enumeration.
class TUsbJtagManager : public TJtagUsbCableSource {
public:
    explicit TUsbJtagManager(std::unique_ptr<TUsbDeviceBus> Bus);
    ~TUsbJtagManager() override;

    int32_t CountCables() override;
    std::unique_ptr<TJtagPort> MakePort(int32_t UsbIndex) override;
    void ReleaseCables() override;

    // Opens cable Index when it is not the open one; 0 or an error code.
    int32_t OpenDevice(int32_t Index);
    int32_t OpenIndex() const { return FOpenIndex; }
    int32_t Transfer(int32_t Index, bool Out, uint8_t* Data, int32_t& Length);

private:
    void CloseDevice();

    std::unique_ptr<TUsbDeviceBus> FBus;
    int32_t FCount = 0; // 0 also after release
    int32_t FOpenIndex = -1;
};

// The cables behind the simulated boards of TessaplexSim.so in Folder, when simulated
// boards are configured; else the cables libusb finds.
std::unique_ptr<TJtagUsbCableSource> MakeUsbCableSource(const QString& Folder);

} // namespace chainwarden
