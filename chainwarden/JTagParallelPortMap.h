// The parallel-port cable, port 0 of the port list, on the first port with a board; each
// further port with a board gets a port list entry of its own, held to that port. Its chains reach the board through a
// line mapping of the board type found on the port; board types come from "*.JTGBRD"
// board files. Without a port in use (no port, or no board answered) the chains have no
// cable: line writes are dropped, every line reads 0 and captures fail.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QStringList>

#include "chainwarden/JTagObjects.h"
#include "rtl/idl/PinferryInterfaces.h"

class TCustomIniFile;

namespace chainwarden {

// One channel section of a board file.
struct TJTagParallelPort_ChannelMapping {
    // Bits 0-7: data register; 8-15: status register (TDO); 16-23: control register.
    int32_t Mask_TCK = 0;
    int32_t Mask_TMS = 0;
    int32_t Mask_TDO = 0;
    int32_t Mask_TDI = 0;
    uint8_t DataBackground = 0xFF;
    uint8_t DataFinal = 0;
    uint8_t Mask_DataFinal = 0;
    bool Multiplexed = false;
    uint8_t ChannelAddress = 0;
    bool IsJTag = true;
    uint8_t NextChannel = 0xFF;
};

struct TJTagParallelPort_BoardType {
    QString Name;
    std::vector<uint32_t> BoardIds;
    bool Xilinx = false;
    // Indexed by TBoardChannelKind; empty for a missing section.
    std::array<std::optional<TJTagParallelPort_ChannelMapping>, 4> Mappings;
};

// Reads one board file. Nothing for a file whose version text does not match; raises
// EJTagError naming the file, section and key for a value that cannot be read.
std::optional<TJTagParallelPort_BoardType> ReadBoardFile(const QString& FileName);
// Every "*.JTGBRD" file of Folder, types with board IDs first, each group in file-name
// order. A file that cannot be read is left out and its error added to Errors.
std::vector<TJTagParallelPort_BoardType> LoadBoardTypes(const QString& Folder, QStringList* Errors = nullptr);

// The cable of one chain: a mapping's lines on a port. Lines are written only when they
// change; TDO is read from the status register.
class TJTagParallelPortCable : public TJTagCable {
public:
    TJTagParallelPortCable(IParallelPort& Port, const TJTagParallelPort_ChannelMapping& Mapping);

    void Open() override;
    void Close() override;
    // The parallel cable has no clock pauses: Delays are not used.
    TBitVector Transfer(const TBitVector& Tms, const TBitVector& Tdi, const TBitVector& CaptureMask,
                        std::span<const TClockDelay> Delays) override;
    bool Lines(bool Tms, bool Tdi, bool Sample) override;
    void Flush() override;

    // Puts the three lines on the port, starting from Data as the data byte.
    void WriteLines(bool Tck, bool Tms, bool Tdi, uint8_t Data);
    bool ReadTDO();

private:
    void Put(bool Tck, bool Tms, bool Tdi);
    uint8_t DataByte();

    IParallelPort& FPort;
    TJTagParallelPort_ChannelMapping FMapping;
    uint8_t FSavedData = 0;
    bool FSent = false; // whether the lines below were ever written
    bool FTck = false;
    bool FTms = false;
    bool FTdi = false;
};

// Also answers IJtagParallelPort, so that the port monitor can be shown for its port.
class TJtagParallelPort : public TJtagChainPort, public IJtagParallelPortImpl {
public:
    TJtagParallelPort();
    ~TJtagParallelPort() override;

    HRESULT QueryInterface(const TGUID& iid, void** obj) noexcept override {
        return TJtagChainPort::QueryInterface(iid, obj);
    }
    int32_t _AddRef() noexcept override { return 0; }
    int32_t _Release() noexcept override { return 0; }
    // IJtagParallelPort: the port in use, else the first port to try; nil without ports.
    InterfacePtr<IParallelPort> GetParallelPort() override;
    // The operations both interfaces share are the chain port's.
    LongBool IsConnected() override { return TJtagChainPort::IsConnected(); }
    InterfacePtr<IJTagChannel> GetJTagChannel_Hard() override {
        return TJtagChainPort::GetJTagChannel_Hard();
    }
    InterfacePtr<IJTagChannel> GetJTagChannel_Soft() override {
        return TJtagChainPort::GetJTagChannel_Soft();
    }
    InterfacePtr<IJTagChannel> GetJTagChannel_Board() override {
        return TJtagChainPort::GetJTagChannel_Board();
    }
    InterfacePtr<ISPIChannel> GetSPIChannel() override { return TJtagChainPort::GetSPIChannel(); }

    // The ports to try (the parallel-port manager's, which owns them) and the board types
    // to try on them.
    void SetPorts(std::vector<IParallelPort*> Ports);
    // Where the ports come from when none were set: asked once, on the first
    // InitializeJTagPort or Scan; its message (why there are none) is logged once.
    using TPortSource = std::function<std::vector<IParallelPort*>(QString& Message)>;
    void SetPortSource(TPortSource Source) { FPortSource = std::move(Source); }
    void SetBoardTypes(std::vector<TJTagParallelPort_BoardType> Types);
    const TJTagParallelPort_BoardType* BoardType() const { return FBoardType; }

    QString GetShortDescription() override;
    QString GetLongDescription() override;
    LongBool InitializeJTagPort() override;
    LongBool Scan(bool ForceFullScan) override;
    int32_t GetBoardChannelMask_TCK() override {
        return BoardMask(&TJTagParallelPort_ChannelMapping::Mask_TCK);
    }
    int32_t GetBoardChannelMask_TDO() override {
        return BoardMask(&TJTagParallelPort_ChannelMapping::Mask_TDO);
    }
    int32_t GetBoardChannelMask_TDI() override {
        return BoardMask(&TJTagParallelPort_ChannelMapping::Mask_TDI);
    }
    int32_t GetBoardChannelMask_TMS() override {
        return BoardMask(&TJTagParallelPort_ChannelMapping::Mask_TMS);
    }
    QString GetUniqueId() override;
    // Forgets the ports (their manager frees them when it releases its ports); the next
    // scan asks the port source again.
    void ReleasePorts(TPortSource Source);

    // Entries held to each port with a board that neither this port nor an entry made
    // before uses, once this port has its ports; this port takes the first such port itself. Entries made here share
    // this port's ports and board types, and this port must outlive them.
    std::vector<std::unique_ptr<TJtagPort>> FindFurtherPorts() override;
    // The entries dropped still share this port's ports; new ones may be held to their ports.
    void DropFurtherPorts() override { FFurther.clear(); }
    // The base address a further entry is held to; none for the first port.
    std::optional<uint16_t> HeldAddress() const { return FHeldAddress; }

protected:
    bool GetInterface(const TGUID& iid, void** obj) noexcept override;

private:
    int32_t BoardMask(int32_t TJTagParallelPort_ChannelMapping::*Mask) const;
    bool TryBoardType(IParallelPort& Port, const TJTagParallelPort_BoardType& Type);
    void AskPortSource();
    void Unmap();
    void Forget();
    // The ports this entry may take: for the first port every port no further entry is
    // held to, for a further entry its own port.
    bool MayTake(IParallelPort& Port) const;
    // Entry 0's ports, which further entries share.
    std::vector<IParallelPort*>& Ports() { return FFirst ? FFirst->FPorts : FPorts; }

    // Set on further entries only.
    TJtagParallelPort* FFirst = nullptr;
    std::optional<uint16_t> FHeldAddress;
    // Set on the first port only.
    std::vector<TJtagParallelPort*> FFurther;
    std::vector<IParallelPort*> FPorts;
    TPortSource FPortSource;
    std::vector<TJTagParallelPort_BoardType> FBoardTypes;
    IParallelPort* FPort = nullptr;
    const TJTagParallelPort_BoardType* FBoardType = nullptr;
    std::array<std::unique_ptr<TJTagParallelPortCable>, 4> FCables;
};

} // namespace chainwarden
