// The parallel-port manager of Pinferry.so: finds the ports, gets port access through
// Ringbolt.so's exports, keeps the ports whose data register works and hands them out
// as IParallelPort.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include <QString>

#include "hardware/PinferryExports.h"
#include "hardware/RingboltExports.h"
#include "rtl/idl/PinferryInterfaces.h"

namespace hardware {

// Ringbolt's routines as Pinferry uses them; a missing one acts as "no access".
struct TRingboltRoutines {
    TRingbolt_LoadIODriver Load = nullptr;
    TRingbolt_UnLoadIODriver UnLoad = nullptr;
    TRingbolt_ActivateIo Activate = nullptr;
    TRingbolt_DeActivateIo DeActivate = nullptr;
    std::function<uint8_t(uint32_t)> Read;
    std::function<void(uint32_t, uint32_t)> Write;
    TRingbolt_GetIOPortAddresses Addresses = nullptr;
    TRingbolt_GetIODriverMessage Message = nullptr;

    QString DriverMessage() const;
};

class TParallelPort : public TNonRefCountedObject<IParallelPortImpl> {
public:
    TParallelPort(uint16_t Base, const TRingboltRoutines* Routines);

    void InitializePort() override;
    void TestDataRegister(bool& Passed) override;
    void DetectCable(bool& Present) override;
    void GetDataByte(uint8_t& Value) override { Value = FData; }
    void GetControlByte(uint8_t& Value) override { Value = FControl; }
    void ShowStatusControl(bool& Value) override;
    void GetBaseAddress(uint16_t& Value) override { Value = FBase; }
    void GetControlAddress(uint16_t& Value) override { Value = uint16_t(FBase + 2); }
    void GetDataAddress(uint16_t& Value) override { Value = FBase; }
    void GetStatusAddress(uint16_t& Value) override { Value = uint16_t(FBase + 1); }
#define RACKMERE_PORT_FLAG(Name, Array, Index)                                                               \
    void Get##Name(bool& Value) override {                                                                   \
        Value = Array[Index];                                                                                \
    }                                                                                                        \
    void Set##Name(bool Value) override {                                                                    \
        Array[Index] = Value;                                                                                \
    }
    // Flags by register bit: status and control bits 7..0 at indexes 7..0, data bit n at n.
    RACKMERE_PORT_FLAG(Busy, FStatusBits, 7)
    RACKMERE_PORT_FLAG(Ack, FStatusBits, 6)
    RACKMERE_PORT_FLAG(PaperOut, FStatusBits, 5)
    RACKMERE_PORT_FLAG(SelectIn, FStatusBits, 4)
    RACKMERE_PORT_FLAG(Error, FStatusBits, 3)
    RACKMERE_PORT_FLAG(IRQ, FStatusBits, 2)
    RACKMERE_PORT_FLAG(Reserved1, FStatusBits, 1)
    RACKMERE_PORT_FLAG(Reserved2, FStatusBits, 0)
    RACKMERE_PORT_FLAG(UnUsed1, FControlBits, 7)
    RACKMERE_PORT_FLAG(Unused2, FControlBits, 6)
    RACKMERE_PORT_FLAG(EnableBidirectional, FControlBits, 5)
    RACKMERE_PORT_FLAG(EnableIrqViaAck, FControlBits, 4)
    RACKMERE_PORT_FLAG(SelectPrinter, FControlBits, 3)
    RACKMERE_PORT_FLAG(InitializePrinter, FControlBits, 2)
    RACKMERE_PORT_FLAG(AutoLineFeed, FControlBits, 1)
    RACKMERE_PORT_FLAG(Strobe, FControlBits, 0)
    RACKMERE_PORT_FLAG(D0, FDataBits, 0)
    RACKMERE_PORT_FLAG(D1, FDataBits, 1)
    RACKMERE_PORT_FLAG(D2, FDataBits, 2)
    RACKMERE_PORT_FLAG(D3, FDataBits, 3)
    RACKMERE_PORT_FLAG(D4, FDataBits, 4)
    RACKMERE_PORT_FLAG(D5, FDataBits, 5)
    RACKMERE_PORT_FLAG(D6, FDataBits, 6)
    RACKMERE_PORT_FLAG(D7, FDataBits, 7)
#undef RACKMERE_PORT_FLAG
    void GetDataFlags(uint8_t& Value) override {
        Value = Compose(FDataBits, 0xFF);
    }
    void GetControlFlags(uint8_t& Value) override {
        Value = Compose(FControlBits, 0xFF);
    }
    void GetStatusFlags(uint8_t& Value) override {
        Value = Compose(FStatusBits, 0xF8);
    }
    void SetBaseAddress(uint16_t Address) override {
        FBase = Address;
    }
    void WriteData(uint8_t Value) override;
    void FlushData() override;
    void WriteControlBits(uint8_t Value, uint8_t Mask) override;
    void WriteControl() override;
    void ReadData() override;
    void ReadStatus() override;
    void ReadControl() override;

private:
    static uint8_t Compose(const std::array<bool, 8>& Bits, uint8_t Mask);
    uint8_t In(uint32_t Port) const;
    void Out(uint32_t Port, uint8_t Value) const;

    const TRingboltRoutines* FRoutines;
    uint16_t FBase;
    uint8_t FData = 0xFF;
    uint8_t FControl = 0xFF;
    std::array<bool, 8> FStatusBits{true, true, true, true, true, true, true, true};
    std::array<bool, 8> FControlBits{true, true, true, true, true, false, true, true};
    std::array<bool, 8> FDataBits{};
};

class TParallelPortData : public TInterfacedObject<IParallelPortDataImpl> {
public:
    TParallelPortData(QString Name, uint32_t Start, uint32_t End)
        : FName(std::move(Name))
        , FStart(Start)
        , FEnd(End) {}
    void GetStartAddress(uint32_t& Value) override { Value = FStart; }
    void GetEndAddress(uint32_t& Value) override { Value = FEnd; }
    void GetName(QString& Value) override { Value = FName; }

private:
    QString FName;
    uint32_t FStart;
    uint32_t FEnd;
};

class TParallelPorts : public TInterfacedObject<IParallelPortsImpl> {
public:
    void Add(const QString& Name, uint32_t Start, uint32_t End);
    void GetCount(int32_t& Value) override { Value = int32_t(FItems.size()); }
    void GetItem(int32_t Index, InterfacePtr<IParallelPortData>& Value) override;
    // The start address of the first entry whose name contains Text; 0 when none.
    uint32_t FindPortAddress(const QString& Text) const;

private:
    std::vector<InterfacePtr<IParallelPortData>> FItems;
};

// The ports of this computer: the user-defined address when the per-user option
// "ParallelPortAddress" is set, else the kernel's ports under SysRoot ("parportN"),
// named "parportN (LPTn)" with n = N + 1 and based where ProcRoot's "parportN/base-addr"
// says; the simulated ports (Ringbolt's addresses) when simulated boards are configured.
InterfacePtr<TParallelPorts>
EnumerateParallelPorts(const TRingboltRoutines& Routines,
                       const QString& SysRoot = QStringLiteral("/sys/class/parport"),
                       const QString& ProcRoot = QStringLiteral("/proc/sys/dev/parport"));

class TPinferry : public TNonRefCountedObject<IPinferryImpl> {
public:
    // Binds Ringbolt's routines; false when the library or an export is missing.
    using TBinder = std::function<bool(TRingboltRoutines& Routines)>;
    using TEnumerator = std::function<InterfacePtr<TParallelPorts>(const TRingboltRoutines& Routines)>;
    TPinferry(TBinder Binder, TEnumerator Enumerator);
    ~TPinferry() override;

    void ScanParallelPorts(bool& Found) override;
    void ReleaseParallelPorts() override;
    void FindConnectedPort(InterfacePtr<IParallelPort>& Port) override;
    void GetFirstPort(InterfacePtr<IParallelPort>& Port) override;
    void GetDefaultPort(InterfacePtr<IParallelPort>& Port) override;
    void GetPortCount(int32_t& Count) override;
    void GetPort(int32_t Index, InterfacePtr<IParallelPort>& Port) override;

private:
    bool StartPortIo();
    void StopPortIo();
    void ShowLoadFailedMessage();

    TBinder FBinder;
    TEnumerator FEnumerator;
    TRingboltRoutines FRoutines;
    bool FLoaded = false;
    bool FActivated = false;
    bool FScanned = false;
    std::vector<std::unique_ptr<TParallelPort>> FPorts;
    std::unique_ptr<TParallelPort> FDefaultPort;
};

// GetPinferry's body: the manager that Instance answers, through the export barrier.
HRESULT GetPinferryFrom(const std::function<IPinferry*()>& Instance, IPinferry** Manager) noexcept;

} // namespace hardware
