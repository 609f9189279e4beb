// Flash programming by remote execution: the host loads a small agent program into the
// processor core's RAM, writes a command block, starts the core at the agent's entry,
// waits until the core stops on a breakpoint at the agent's halt loop and reads the result
// block. Data for the flash travels through a data buffer in the same RAM.
//
// Target RAM, in units of the RAM memory space:
//   RAMBaseAddress             the agent image
//   CommandBlockAddress        command block, GetCommandBlockSize units (20)
//   CommandBlockAddress + 20   result block, 20 units
//   RAMBaseAddress + 40        the agent's entry (command plus result block sizes)
//   DataBufferAddress          data buffer, GetDataBufferSize units
// Command block: the command word and up to six parameter words, 4 units each, most
// significant unit first when GetByteOrder answers 1, else least significant first; the
// rest of the block is zero. Result block: five words, least significant unit first
// whatever the byte order: the agent's status, then four words for the caller.
//
// A session keeps the agent in RAM and the RAM it covers saved; every operation runs in a
// TDriverTransaction, which begins a session when none is active and ends the session it
// began on every path, so the user's program in that RAM comes back.
//
// Status answers: the agent's status code (0 success, texts in AgentStatusText), or 1 for
// an operation the user aborted. Everything else that goes wrong (no agent program, an
// agent that does not halt in time, a failing memory access, bad arguments) raises
// ERemoteExecuteError, which the interface turns into a failing result.
//
// Addresses are 32-bit; arithmetic on them is 64-bit, so sections that end at 4 GiB or are
// empty do not wrap. End addresses of ranges and sections are inclusive (the last unit).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QString>

#include "platform/Exception.h"
#include "platform/Interfaces.h"
#include "rtl/device/Rt_FlashUtilityInterface.h"
#include "rtl/idl/FlashUtilityInterfaces.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"

namespace benchware {

RACKMERE_DECLARE_EXCEPTION(ERemoteExecuteError, Exception)

inline constexpr int32_t cAgentStatus_Success = 0;
inline constexpr int32_t cAgentStatus_SectorNotBlank = 8;
// The host's own failure answer (aborted).
inline constexpr int32_t cRemoteExecute_Failed = 1;
inline constexpr uint32_t cAgentCommand_BlankCheckSectors = 53;
// The agent's endless branch-to-itself loop, where the host puts its halt breakpoint.
inline constexpr uint32_t cAgentHaltLoopWord = 0xEAFFFFFE;

// The agent status code's name ("CMD_SUCCESS" .. "BUSY"); "UNKNOWN_STATUS <n>" beyond them.
QString AgentStatusText(int32_t Code);

// A 32-bit value as four units at Units[0..3], one byte each.
void EncodeWord(uint32_t Value, uint32_t* Units, bool MostSignificantFirst);
uint32_t DecodeWord(const uint32_t* Units, bool MostSignificantFirst);
// The command block's first BlockUnits units; more than six parameters raise.
std::vector<uint32_t> EncodeCommandBlock(uint32_t Command, const std::vector<uint32_t>& Params,
                                         bool MostSignificantFirst, int32_t BlockUnits);
// The five words of a result block of 20 units.
std::array<uint32_t, 5> DecodeResultBlock(const uint32_t* Units);

// Count units of Fill at Address.
TDataChunkImage MakeDataChunk(uint32_t Address, int64_t Count, uint32_t Fill = 0);
// A copy of the image behind the interface.
TDataChunkImage ImageFromData(IDataChunkImage& Data);

// How the writer waits between two looks at the running core; the default sleeps.
// Tests move simulated time instead.
using TAgentWait = std::function<void(int32_t Milliseconds)>;

class TAbstractRemoteExecuteBaseDriver;

// Keeps the 0..1000 progress position and reports every change to the callback.
class TProgressUpdaterHelper {
public:
    TProgressUpdaterHelper(const InterfacePtr<IFlashWriterCallback>& ACallback, int32_t APosition);
    void SetPosition(int32_t APosition);
    void Advance(int32_t ADelta) { SetPosition(FPosition + ADelta); }
    int32_t Position() const { return FPosition; }

private:
    InterfacePtr<IFlashWriterCallback> FCallback;
    int32_t FPosition = 0;
};

// Brackets one operation: begins a session when none is active and ends it again.
class TDriverTransaction {
public:
    explicit TDriverTransaction(TAbstractRemoteExecuteBaseDriver& ADriver);
    ~TDriverTransaction();
    TDriverTransaction(const TDriverTransaction&) = delete;
    TDriverTransaction& operator=(const TDriverTransaction&) = delete;

private:
    TAbstractRemoteExecuteBaseDriver& FDriver;
    bool FBeganSession = false;
};

class TAbstractRemoteExecuteBaseDriver : public TInterfacedObject<IFlashWriterImpl> {
public:
    static constexpr int32_t cPollIntervalMs = 100;
    static constexpr int32_t cDefaultHaltTimeoutMs = 10000;

    // ADriver is the processor driver that owns this writer; it is not counted.
    TAbstractRemoteExecuteBaseDriver(IKorvoDriver* ADriver, uint8_t AConstructionFlag);
    ~TAbstractRemoteExecuteBaseDriver() override;

    // ---- Geometry and layout ----
    virtual int32_t GetDataBufferSize() { return 4096; }
    virtual int32_t GetCommandBlockSize() { return 20; }
    virtual int32_t GetResultBlockSize() { return 20; }
    // Called once after construction (CreateFlashWriter); a concrete driver calls
    // Initialize and AddSection here.
    virtual int32_t SetDefaults() { return 1; }
    // 1 = most significant unit first in target memory.
    virtual int32_t GetByteOrder() = 0;
    virtual int32_t AddressToBlock(int32_t Section, uint32_t Address) = 0;
    virtual uint32_t BlockToAddress(int32_t Section, int32_t Block) = 0;
    // AddressToSector and SectorToAddress of IFlashWriter are each concrete driver's too.

    // ---- Steps a concrete driver may change ----
    virtual void LoadProgramImage();
    virtual int32_t WriteImage(const TDataChunkImage& Image, int32_t Flag);
    virtual void BuildAlignedImage(int32_t Section, const TDataChunkImage& Image, TDataChunkImage& Aligned,
                                   bool Preserve);
    virtual int32_t WriteChunk(uint32_t Address, const uint32_t* Data, int32_t Count, int32_t Flag);
    virtual void SetHaltBreakpoints();
    // May put a checksum into the image.
    virtual int32_t PrepareImage(TDataChunkImage& Image) {
        (void)Image;
        return 0;
    }
    // Programs Count units from RAM to flash (and compares them with Verify); a status.
    virtual int32_t ProgramFromBuffer(int32_t Section, uint32_t SourceAddress, uint32_t TargetAddress,
                                      int32_t Count, bool Verify) = 0;
    // Erases the sectors from the one holding StartAddress to the one holding EndAddress.
    virtual int32_t EraseFlashRange(int32_t Section, uint32_t StartAddress, uint32_t EndAddress) = 0;
    virtual int32_t AfterProgramLoaded() { return 0; }
    // The agent's branch-to-itself word, found in its image as its halt loop.
    virtual uint32_t HaltLoopWord() { return cAgentHaltLoopWord; }

    // ---- Operations ----
    void Initialize(const QString& AFileName, uint32_t ARAMBaseAddress, uint32_t ACommandBlockAddress,
                    uint32_t ADataBufferAddress, int32_t AMemorySpace);
    int32_t BeginSession();
    int32_t EndSession();
    // Runs one agent command; Results gets the result block's words 1..4. The status.
    int32_t ExecuteCommand(uint32_t Command, std::array<uint32_t, 4>& Results,
                           const std::vector<uint32_t>& Params);
    int32_t ProgramImage(int32_t Section, TDataChunkImage Image, bool Verify, bool ResetAfterLoad,
                         bool Preserve, bool AutoChecksum);
    int32_t EraseRange(int32_t Section, uint32_t StartAddress, uint32_t EndAddress, bool Preserve);
    // The number of units of Image (from its start) that differ from the flash at Address.
    int32_t CompareWithFlash(int32_t Section, TDataChunkImage Image, uint32_t Address, int32_t Count,
                             bool AutoChecksum);
    int32_t ProgramFlash(int32_t Section, const InterfacePtr<IDataChunkImage>& Data, bool AutoChecksum,
                         bool PreserveSectorData, bool ResetAfterLoad, bool VerifyWrite);
    int32_t GetSectionCount() const { return int32_t(FSections.size()); }
    // The flash ranges the writer may touch (TFlashSection of the runtime, which
    // GetFlashMemory hands out); nil when Index is out of range.
    const TFlashSection* GetSection(int32_t Index) const;
    bool IsAborted();

    // Waiting for the agent: how, and for how long at most.
    void SetAgentWait(TAgentWait AWait) { FWait = std::move(AWait); }
    void SetHaltTimeout(int32_t AMilliseconds) { FHaltTimeoutMs = AMilliseconds; }
    uint32_t GetCoreClockHz() const { return FCoreClockHz; }
    int32_t GetMemorySpace() const { return FMemorySpace; }
    IKorvoDriver* Driver() const { return FDriver; }
    const TDataChunkImage& GetProgramImage() const { return FProgramImage; }
    uint32_t HaltPoint() const { return FHaltPoints.empty() ? 0 : FHaltPoints.front(); }
    // Why the agent program is not loaded; empty when it is.
    QString LoadError() const { return FLoadError; }

    // ---- IRemoteExecuteBaseDriver ----
    void SetProgramFileName(const QString& Value) override { FProgramFileName = Value.left(255); }
    void SetRAMBaseAddress(uint32_t Value) override { FRAMBaseAddress = Value; }
    void SetAuxAddress(uint32_t Value) override { FAuxAddress = Value; }
    void SetCommandBlockAddress(uint32_t Value) override { FCommandBlockAddress = Value; }
    void SetDataBufferAddress(uint32_t Value) override { FDataBufferAddress = Value; }
    QString GetProgramFileName() override { return FProgramFileName; }
    uint32_t GetRAMBaseAddress() override { return FRAMBaseAddress; }
    uint32_t GetAuxAddress() override { return FAuxAddress; }
    uint32_t GetCommandBlockAddress() override { return FCommandBlockAddress; }
    uint32_t GetDataBufferAddress() override { return FDataBufferAddress; }
    bool GetConstructionFlag() override { return FConstructionFlag != 0; }
    bool GetInitialized() override { return FInitialized; }
    bool GetProgramLoaded() override { return FProgramLoaded; }
    bool GetSessionActive() override { return FSessionActive; }
    bool GetReservedFlag() override { return FReservedFlag; }
    bool GetAbortRequested() override { return FAbortRequested; }

    // ---- IFlashWriter ----
    int32_t BeginFlashAccess() override { return BeginSession(); }
    int32_t EndFlashAccess() override { return EndSession(); }
    // AFlag1..4: AutoChecksum, PreserveSectorData, ResetAfterLoad, VerifyWrite.
    int32_t WriteFlashImage(int32_t FlashIndex, const InterfacePtr<IDataChunkImage>& Image, int32_t AFlag1,
                            int32_t AFlag2, int32_t AFlag3, int32_t AFlag4) override;
    int32_t BlankCheckSectors(int32_t Section, int32_t StartSector, int32_t EndSector) override;
    int32_t EraseAddressRange(int32_t Section, uint32_t StartAddress, uint32_t EndAddress,
                              bool Preserve) override;
    int32_t EraseSectorRange(int32_t Section, int32_t StartSector, int32_t EndSector) override;
    int32_t VerifyFlash(int32_t Section, const InterfacePtr<IDataChunkImage>& Data, uint32_t Address,
                        int32_t Count, bool AutoChecksum) override;
    void ClearSections() override { FSections.clear(); }
    int32_t GetFlashMemoryCount() override { return GetSectionCount(); }
    int32_t AddSection(int32_t MemorySpace, uint32_t StartAddress, uint32_t EndAddress) override;
    int32_t RequestAbort() override;
    void* GetFlashMemory(int32_t Index) override { return const_cast<TFlashSection*>(GetSection(Index)); }
    bool IsAddressInSection(int32_t MemorySpace, uint32_t Address) override;
    void SetCallback(const InterfacePtr<IFlashWriterCallback>& Callback) override { FCallback = Callback; }

private:
    friend class TDriverTransaction;

    void RequireProgramLoaded() const;
    bool MostSignificantFirst() { return GetByteOrder() == 1; }
    void ReadTarget(int32_t MemorySpace, uint32_t* Units, uint64_t Address, int64_t Count);
    void WriteTarget(int32_t MemorySpace, const uint32_t* Units, uint64_t Address, int64_t Count);
    const TFlashSection& SectionOrFirst(int32_t Section) const;
    std::array<uint32_t, 5> ReadResults();
    void FindHaltPoint();
    void ReleaseHaltBreakpoints();

    IKorvoDriver* FDriver;
    uint8_t FConstructionFlag;
    bool FInitialized = false;
    bool FProgramLoaded = false;
    bool FSessionActive = false;
    bool FReservedFlag = false;
    bool FAbortRequested = false;
    InterfacePtr<IFlashWriterCallback> FCallback;
    uint32_t FCoreClockHz = 0;
    std::vector<TFlashSection> FSections;
    uint32_t FRAMBaseAddress = 0;
    uint32_t FAuxAddress = 0;
    uint32_t FCommandBlockAddress = 0;
    uint32_t FDataBufferAddress = 0;
    std::vector<uint32_t> FHaltPoints;
    int32_t FMemorySpace = 0;
    QString FProgramFileName;
    TDataChunkImage FProgramImage;
    TDataChunkImage FSavedProgramArea;
    TDataChunkImage FSavedBufferArea;
    QString FLoadError;
    // Breakpoints set at the halt loop during the session; released before RAM is restored.
    std::vector<uint64_t> FHaltBreakpoints;
    TAgentWait FWait;
    int32_t FHaltTimeoutMs = cDefaultHaltTimeoutMs;
};

// Makes a concrete writer and runs its SetDefaults, which a constructor cannot dispatch.
template <class TWriter, class... Args> InterfacePtr<IFlashWriter> CreateFlashWriter(Args&&... args) {
    auto* writer = new TWriter(std::forward<Args>(args)...);
    InterfacePtr<IFlashWriter> result(writer);
    writer->SetDefaults();
    return result;
}

// The writer class of a processor driver (TFlashWriterClass) for TWriter, which is made with
// the driver, the construction flag and a copy of Args.
template <class TWriter, class... Args> auto FlashWriterClass(Args... args) {
    return [=](IKorvoDriver* Driver, uint8_t ConstructionFlag) {
        return CreateFlashWriter<TWriter>(Driver, ConstructionFlag, args...);
    };
}

} // namespace benchware
