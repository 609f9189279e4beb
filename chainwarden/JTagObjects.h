// The JTAG library's objects: the port list behind the exports, the ports, the chains
// (channels) with their scan and register shifts, and the devices found on a chain.
// Everything that depends on a cable lies behind the cable operations a channel holds.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "chainwarden/JTagBits.h"
#include "chainwarden/JTagCable.h"
#include "platform/Exception.h"
#include "platform/Interfaces.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "rtl/korvo/Rt_TAP.h"

namespace chainwarden {

class TBSDLEntity;

// A chain that answers nothing sensible, or a cable that fails.
RACKMERE_DECLARE_EXCEPTION(EJTagError, Exception)

class TJTagChannel;
class TJTagDevice;

// The device manager that names devices by IDCODE; none until one is installed (a
// process without a host client has none).
IDeviceManager* JTagDeviceManager();
void SetJTagDeviceManager(IDeviceManager* Manager);

// One cable. Ports are owned by the port list; interface references never free them.
class TJtagPort : public TNonRefCountedObject<IJtagPortImpl> {
public:
    static constexpr uint8_t BoardChannelUnknown = 255;

    LongBool IsConnected() override { return FConnected ? -1 : 0; }

    // The board channel last selected on this cable (0 hard, 1 soft, 2 SPI), or unknown.
    uint8_t SelectedBoardChannel() const { return FSelectedBoardChannel; }
    void SetSelectedBoardChannel(uint8_t Channel) { FSelectedBoardChannel = Channel; }

    // Ports for further cables of this port's kind that have a board and were found since
    // the last call; the port list appends them. Most cables stand for one port alone.
    virtual std::vector<std::unique_ptr<TJtagPort>> FindFurtherPorts() { return {}; }
    // The further ports found so far leave the list; their ports may be found again.
    virtual void DropFurtherPorts() {}

protected:
    void SetConnected(bool Connected) { FConnected = Connected; }

private:
    bool FConnected = false;
    uint8_t FSelectedBoardChannel = BoardChannelUnknown;
};

// Where the port list learns about USB cables; the USB transport supplies the real one.
class TJtagUsbCableSource {
public:
    virtual ~TJtagUsbCableSource() = default;
    // Enumerates the cables afresh and answers how many there are.
    virtual int32_t CountCables() = 0;
    // The port of the cable with USB enumeration index UsbIndex.
    virtual std::unique_ptr<TJtagPort> MakePort(int32_t UsbIndex) = 0;
    // Closes the open cable and forgets the enumeration, so another program can use it.
    virtual void ReleaseCables() = 0;
};

// The process-wide ordered list of ports: entry 0 the parallel-port cable, then one entry
// per USB cable and per further parallel port with a board, each in the order first seen.
// Entries are never removed.
class TJtagPortList {
public:
    TJtagPortList(std::unique_ptr<TJtagUsbCableSource> UsbCables, std::unique_ptr<TJtagPort> ParallelPort);
    ~TJtagPortList();
    TJtagPortList(const TJtagPortList&) = delete;
    TJtagPortList& operator=(const TJtagPortList&) = delete;

    int32_t GetJTagPortCount() const { return FPublishedCount; }
    // Between releases the list only grows: an entry keeps its index while cables come and
    // go. The first scan after a release lists the cables and ports as they are then, in the
    // order a first scan gives them.
    void ScanJTagPorts();
    void ReleaseJTagPorts();
    // Nil beyond the list; a negative index raises.
    IJtagPort* GetJTagPort(int32_t Index) const;
    void SetJTagTicks(int32_t Ticks);
    int32_t Ticks() const { return FTicks; }
    int32_t Length() const { return static_cast<int32_t>(FPorts.size()); }

private:
    // Declared first so that it is freed after the ports, which may still use it.
    std::unique_ptr<TJtagUsbCableSource> FUsbCables;
    std::vector<std::unique_ptr<TJtagPort>> FPorts;
    // Entries a release took out of the list: callers may still hold them, so they stay
    // until the list goes.
    std::vector<std::unique_ptr<TJtagPort>> FRetired;
    bool FReleased = false;
    // The list index of each USB cable's entry, by USB enumeration index.
    std::vector<int32_t> FUsbEntries;
    // Whether the list index is a further parallel port's entry (those stay published).
    std::vector<bool> FFurtherEntries;
    int32_t FPublishedCount = 0;
    int32_t FTicks = 4;
};

// How a chain is reached on its board: through the board controller's channel selection
// (selected on open, NextChannel selected on close unless 255), and whether it is a JTAG
// chain, whose TAP goes to Run-Test/Idle on open.
struct TJTagChannelRouting {
    bool Multiplexed = false;
    uint8_t ChannelAddress = 0;
    uint8_t NextChannel = 0xFF;
    bool IsJTag = false;
};

// One scan chain behind one cable. The channel does the chain logic (TAP model, device
// addressing, scans) and holds the cable through its operations table. Clocks are queued
// as bit vectors and sent to the cable once per operation, or when an answer is needed;
// the '0'/'1' register texts of the interfaces are converted at their edge.
class TJTagChannel
    : public TNonRefCountedObject<IBitLevelJTagChannelImpl, ISPIChannelImpl, IJTagChannelImpl> {
public:
    // Cable: not owned; nil for a chain without a cable, whose line writes are dropped,
    // whose TDO reads 0 and whose captures fail. BoardChannel: where board-controller
    // register access goes (opened around each access); nil when this channel is the
    // board-controller chain itself.
    TJTagChannel(QString Name, TJtagPort* OwnerPort, TJTagCable* Cable = nullptr,
                 TJTagChannel* BoardChannel = nullptr);
    ~TJTagChannel() override;

    const QString& Name() const { return FName; }
    TJtagPort* OwnerPort() const { return FOwnerPort; }
    TJTagCable* Cable() const { return FCable; }
    // Only while the channel is closed.
    void SetCable(TJTagCable* Cable);
    void SetRouting(const TJTagChannelRouting& Routing) { FRouting = Routing; }
    int32_t OpenCount() const { return FOpenCount; }
    // The device at Index of the current list, or nil.
    TJTagDevice* DeviceAt(int32_t Index) const;
    int32_t IndexOfDevice(const TJTagDevice* Device) const;
    int32_t RetiredDeviceCount() const { return static_cast<int32_t>(FRetiredDevices.size()); }

    // The board controller's registers, reached through the board-controller chain.
    void WriteControllerRegister(uint8_t Device, uint8_t Value);
    uint8_t ReadControllerRegister(uint8_t Device);

    // Shifts in the current Shift-DR or Shift-IR state. Bits is used from bit 0 and
    // repeats when BitCount exceeds it; an empty Bits shifts nothing. With Capture the
    // answer holds the BitCount bits that left TDO meanwhile (bit 0 first out).
    TBitVector ShiftBits(const TBitVector& Bits, int64_t BitCount, bool ExitOnLastBit, bool Capture);
    // One device's data register, the others holding BYPASS.
    TBitVector ShiftDeviceDR(const TBitVector& Bits, int64_t BitCount, int32_t DeviceIndex,
                             bool ExitOnLastBit, bool Capture);
    // One device's instruction register (its instruction length of Bits), the others
    // loaded with BYPASS.
    TBitVector ShiftDeviceIR(const TBitVector& Bits, int32_t DeviceIndex, bool ExitOnLastBit, bool Capture);
    // The same with register texts, most significant first.
    QString ShiftBits(const QString& Bits, int32_t BitCount, bool ExitOnLastBit, bool Capture);
    QString ShiftDeviceDR(const QString& Bits, int32_t BitCount, int32_t DeviceIndex, bool ExitOnLastBit,
                          bool Capture);
    QString ShiftDeviceIR(const QString& Bits, int32_t DeviceIndex, bool ExitOnLastBit, bool Capture);
    void FlushJTAGBuffer() override;
    // A pause of AValue cable ticks at this point of the clocks; cables without pauses
    // ignore it.
    void AddJtagDelay(uint8_t AValue) override;
    void SPI_SendByte(uint8_t ADataByte) override;
    uint8_t SPI_SendReceiveByte(uint8_t ADataByte) override;
    void SPI_SendReceiveData(uint8_t& AData, int32_t ALength) override;
    // Puts the stored TCK, TMS and TDI on the cable: a rising TCK latches TMS and TDI, the
    // falling one clocks them; TMS or TDI changed without TCK are put as levels.
    void WriteLines();
    // Reads TDO into the stored value, after everything queued has been sent.
    void SampleTDO();

    // IDeviceChannel
    LongBool OpenChannel() override;
    void CloseChannel() override;

    // IJTagChannel
    void PlaceAllDevicesInBypass() override;
    int32_t GetChainLength() override;
    void ScanChain() override;
    QString GetStringForDevicesOnChain() override;
    int32_t GetDeviceCount() override { return static_cast<int32_t>(FDevices.size()); }
    InterfacePtr<IJTagDevice> GetDevice(int32_t AIndex) override;
    LongBool DeviceOnline(int32_t ADeviceIndex) override { return IsOnline(ADeviceIndex) ? -1 : 0; }
    void ShiftBits_Word_In(uint32_t AData, int32_t ABitCount, bool AExitOnLastBit) override;
    uint32_t ShiftBits_Word_InOut(uint32_t AData, int32_t ABitCount, bool AExitOnLastBit) override;
    void ShiftBits_String_In(const QString& AData, bool AExitOnLastBit) override;
    QString ShiftBits_String_InOut(const QString& AData, bool AExitOnLastBit) override;
    QString ShiftBits_Out(uint32_t ARepeatBit, int32_t ABitCount, bool AExitOnLastBit) override;
    void ShiftDR_Word_In(uint32_t AData, int32_t ABitCount, int32_t ADeviceIndex) override;
    uint32_t ShiftDR_Word_InOut(uint32_t AData, int32_t ABitCount, int32_t ADeviceIndex) override;
    void ShiftDR_String_In(const QString& AData, int32_t ADeviceIndex) override;
    QString ShiftDR_String_InOut(const QString& AData, int32_t ADeviceIndex) override;
    QString ShiftDR_Out(uint32_t ARepeatBit, int32_t ABitCount, int32_t ADeviceIndex) override;
    void ShiftIR_Word_In(uint32_t AInstruction, int32_t ADeviceIndex) override;
    uint32_t ShiftIR_Word_InOut(uint32_t AInstruction, int32_t ADeviceIndex) override;
    void ShiftIR_String_In(const QString& AInstruction, int32_t ADeviceIndex) override;
    QString ShiftIR_String_InOut(const QString& AInstruction, int32_t ADeviceIndex) override;
    QString ShiftIR_Out(uint32_t ARepeatBit, int32_t ADeviceIndex) override;
    void LoadDR_In(uint32_t AData, int32_t ABitCount, int32_t ADeviceIndex) override;
    uint32_t LoadDR_InOut(uint32_t AData, int32_t ABitCount, int32_t ADeviceIndex) override;
    QString LoadDR_Out(uint32_t ARepeatBit, int32_t ABitCount, int32_t ADeviceIndex) override;
    void LoadIR_In(uint32_t AInstruction, int32_t ADeviceIndex) override;
    uint32_t LoadIR_InOut(uint32_t AInstruction, int32_t ADeviceIndex) override;
    QString LoadIR_Out(uint32_t ARepeatBit, int32_t ADeviceIndex) override;
    TTapState CurrentTapState() override { return FTap.GetState(); }
    void MoveFromStateToState(TTapState AStateFrom, TTapState AStateTo) override;
    void MoveToState(TTapState AState) override;
    void ForceToState(TTapState AState) override;
    void NextState(int32_t ATMS) override;
    void ResetTAP() override;
    InterfacePtr<IJtagPort> GetOwnerJtagPort() override;

    // IBitLevelJTagChannel
    void SetTCK(uint8_t N) override { FTCK = N; }
    void SetTDO(uint8_t N) override { FTDO = N; }
    void SetTDI(uint8_t N) override { FTDI = N; }
    void SetTMS(uint8_t N) override { FTMS = N; }
    uint8_t GetTCK() override { return FTCK; }
    uint8_t GetTDO() override { return FTDO; }
    uint8_t GetTDI() override { return FTDI; }
    uint8_t GetTMS() override { return FTMS; }
    void Write() override { WriteLines(); }
    void Read() override { SampleTDO(); }

    // ISPIChannel
    void SPI_SetDataPin(uint8_t N) override;
    void SPI_SetClockPin(uint8_t N) override;
    void SPI_SetSelectPin(uint8_t N) override;
    uint8_t SPI_GetDataPin() override;
    void SPI_SendAddress24(int32_t AAddress) override;
    void SPI_SendAddress32(int32_t AAddress) override;
    void SPI_BitDelay() override { AddJtagDelay(1); }
    LongBool SPI_SelectDevice(uint8_t ABoardAddress, uint8_t ADeviceAddress) override;

    // The chain's length and how a measurement that found no chain failed.
    struct TChainMeasure {
        int32_t Length = 0;
        QString Fault; // empty when the chain answered
    };
    TChainMeasure MeasureChain();
    // The total length of the chain's instruction registers, found by flushing them with
    // zeros and counting the clocks a one needs to reach TDO; leaves every device in
    // BYPASS. Raises when the registers hold more than the bypass fill covers, or when no
    // one arrives.
    int32_t MeasureInstructionChain();

protected:
    // The board controller's register protocol, run on this chain (the board-controller
    // chain); Device 255 addresses every controller in turn and answers 0.
    uint8_t AccessControllerRegister(uint8_t Device, uint8_t Value, bool IsWrite);

    uint8_t FTCK = 0;
    uint8_t FTDO = 0;
    uint8_t FTDI = 0;
    uint8_t FTMS = 0;

private:
    // Clocks waiting for the cable, one bit of each vector per clock.
    struct TScanQueue {
        TBitVector Tms;
        TBitVector Tdi;
        TBitVector Capture;
        int64_t Captured = 0; // set bits of Capture
        std::vector<TClockDelay> Delays;
        bool IsEmpty() const { return Tms.IsEmpty() && Delays.empty(); }
        void Clear();
    };

    bool IsOnline(int32_t Index) const { return Index >= 0 && Index < GetDeviceCountConst(); }
    int32_t GetDeviceCountConst() const { return static_cast<int32_t>(FDevices.size()); }
    uint8_t AccessOneController(uint8_t Device, uint8_t Value, bool IsWrite);
    template <class F> auto OnBoardChannel(F&& Access);
    // Queues the eight clocks of one SPI byte, most significant bit first, with the pauses
    // of the SPI bit timing; TDO is sampled before each rising edge when Capture.
    void QueueSpiByte(uint8_t ADataByte, bool Capture);
    struct TChainIds {
        std::vector<uint32_t> Codes; // index 0 nearest TDI
        int32_t InstructionBits = 0; // the measured total of the instruction registers
    };
    // Reads the IDCODE of every device afresh; raises when the chain does not answer or
    // its instruction registers are longer than the bypass fill.
    TChainIds ReadIdCodes();
    void CheckInstructionLengths(const std::vector<std::unique_ptr<TJTagDevice>>& Devices, int32_t Measured);
    void MeasureUnknownInstructionLength(const std::vector<std::unique_ptr<TJTagDevice>>& Devices,
                                         int32_t Measured);

    // Runs one operation: what it queues goes to the cable when the outermost one ends,
    // and is dropped when it fails.
    template <class F> auto Operation(F&& Body);
    // Queues clocks and moves the TAP model with them. The Queue* shifts answer where
    // their captured bits start in the answer of the next flush.
    void QueueClock(bool Tms);
    void QueuePath(TTapState From, TTapState To);
    int64_t QueueShift(const TBitVector& Bits, int64_t BitCount, bool ExitOnLastBit, bool Capture);
    int64_t QueueDeviceDR(const TBitVector& Bits, int64_t BitCount, int32_t DeviceIndex, bool ExitOnLastBit,
                          bool Capture);
    int64_t QueueDeviceIR(const TBitVector& Bits, int32_t DeviceIndex, bool ExitOnLastBit, bool Capture);
    // Sends the queue; answers the captured bits in clock order.
    // Routes the cable back to this chain when another chain of the board took it.
    void TakeRouteBack();
    TBitVector FlushQueue();
    // Queues a shift and answers its captured bits (empty without Capture).
    template <class Q> TBitVector ShiftAndAnswer(int64_t BitCount, bool Capture, Q&& Queue);

    QString FName;
    TJtagPort* FOwnerPort;
    TJTagCable* FCable;
    TJTagChannel* FBoardChannel;
    TJTagChannelRouting FRouting;
    TTapSimulator FTap;
    int32_t FOpenCount = 0;
    int32_t FOperationDepth = 0;
    TScanQueue FQueue;
    uint8_t FLastTCK = 0;
    uint8_t FLatchedTMS = 0;
    uint8_t FLatchedTDI = 0;
    std::vector<std::unique_ptr<TJTagDevice>> FDevices;
    std::vector<std::unique_ptr<TJTagDevice>> FRetiredDevices;
};

// Holds a channel open for a sequence of operations. Close() ends it normally and lets a
// failure of the cable through; when the sequence ends with an exception instead, the
// destructor closes quietly, since the first failure is the one the caller needs.
class TOpenChannelGuard {
public:
    explicit TOpenChannelGuard(TJTagChannel& Channel);
    ~TOpenChannelGuard();
    TOpenChannelGuard(const TOpenChannelGuard&) = delete;
    TOpenChannelGuard& operator=(const TOpenChannelGuard&) = delete;
    void Close();

private:
    TJTagChannel& FChannel;
    bool FOpen = true;
};

enum TBoardChannelKind : int {
    eBoardChannel_Board,
    eBoardChannel_Hard,
    eBoardChannel_Soft,
    eBoardChannel_SPI
};

// A port with a board's four chains: "Tessaplex" (the board controller), "Hard-Devices",
// "Soft-Devices" and "SPI-Devices"; the last three reach the controller through the
// first. The channels start without a cable.
class TJtagChainPort : public TJtagPort {
public:
    TJtagChainPort();
    ~TJtagChainPort() override;

    TJTagChannel& Channel(int Kind) { return *FChannels[size_t(Kind)]; }

    InterfacePtr<IJTagChannel> GetJTagChannel_Hard() override;
    InterfacePtr<IJTagChannel> GetJTagChannel_Soft() override;
    InterfacePtr<IJTagChannel> GetJTagChannel_Board() override;
    InterfacePtr<ISPIChannel> GetSPIChannel() override;

protected:
    // Scans one chain while a board type or cable mode is tried; a chain that does not
    // answer counts as one without devices. Answers the device count.
    int32_t TryScan(int Kind);

private:
    std::array<std::unique_ptr<TJTagChannel>, 4> FChannels;
};

// One position on a scanned chain.
class TJTagDevice : public TNonRefCountedObject<IJTagDeviceImpl> {
public:
    // Names the device from the device manager, when there is one.
    TJTagDevice(TJTagChannel* Channel, uint32_t IdCode);
    ~TJTagDevice() override;

    void SetIdCode(uint32_t IdCode) {
        if (IdCode != FIdCode) ForgetLookups();
        FIdCode = IdCode;
    }
    // Whether the device manager gave the instruction length.
    bool InstructionLengthKnown() const { return FInstructionLength > 0; }
    // The length the chain's measure leaves for this device, used when nothing else tells it.
    void SetMeasuredInstructionLength(int32_t Length) { FMeasuredInstructionLength = Length; }
    const QStringList& Names() const { return FNames; }

    InterfacePtr<IBSDLEntity> GetBSDL() override;
    InterfacePtr<IDeviceInformation> GetDeviceInformation() override;
    uint32_t GetIdCodeFromDevice() override { return FIdCode; }
    int32_t GetInstructionLength() override;
    uint32_t GetIdCodeFromBSDL() override;
    int32_t GetBoundaryLength() override;
    int32_t GetIndex() override;
    QString GetFilename() override;
    QString GetCurrentDeviceName() override;
    void SetIndex(int32_t AIndex) override { (void)AIndex; }
    LongBool UpdateWithPreferredDeviceName(const QString& ANewName) override;
    InterfacePtr<IScanPin> GetPin(int32_t AIndex) override;
    InterfacePtr<IPinMapping> GetPinMapping(int32_t AIndex) override;
    InterfacePtr<IBoundaryCell> GetBoundaryCell(int32_t AIndex) override;
    InterfacePtr<IInstructionOpCode> GetInstructionOpcode(int32_t AIndex) override;
    InterfacePtr<IRegisterAssociation> GetRegisterAssociation(int32_t AIndex) override;
    LongBool ReadPinStatesFromChain(const InterfacePtr<IBSDLEntity>& ABSDLEntity) override;
    int32_t GetPinCount() override;
    int32_t GetPinMappingCount() override;
    int32_t GetBoundaryCellCount() override;
    int32_t GetInstructionOpcodeCount() override;
    int32_t GetRegisterAssociationCount() override;
    void ReloadBSDL() override;

private:
    bool HasCurrentName() const { return FCurrentIndex >= 0 && FCurrentIndex < FNames.size(); }
    // The lookups below are kept per name, with one more place for a device without one.
    size_t LookupSlot();
    void ForgetLookups();

    TJTagChannel* FChannel;
    QStringList FNames;
    // Every entity read from a BSDL file; kept for the device's life, since interfaces
    // handed out earlier may still point at one that a reload replaced. Declared before the
    // interfaces on them, so that those go first.
    std::vector<std::unique_ptr<TBSDLEntity>> FReadEntities;
    std::vector<InterfacePtr<IBSDLEntity>> FEntities;
    // Every instruction load asks for the instruction length, and finding it goes through the
    // driver cache's database and the BSDL folders: each name is looked up once (a reload
    // looks again), also when the answer is that there is no entity or no length.
    std::vector<char> FEntityLookedUp;
    std::vector<int32_t> FLookedUpLength; // -1 not looked up, 0 none found
    int32_t FCurrentIndex = -1;
    uint32_t FIdCode;
    int32_t FInstructionLength = -1;
    int32_t FMeasuredInstructionLength = 0;
};

// Text of the low Count bits of Value, most significant first (bits above 31 read as 0).
QString BitsOfWord(uint32_t Value, int32_t Count);

} // namespace chainwarden
