// What the remote-execute tests share: a processor driver for the simulated agent core
// (memory through its debug port registers), a flash writer for the core's flash that
// drives the agent's command set, and a progress callback that records and aborts.
#pragma once

#include <functional>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "benchware/framework/Rt_AbstractProcessorDriver.h"
#include "benchware/RemoteExecute/Rt_AbstractRemoteExecuteBaseDriver.h"
#include "sim/SimRemoteAgent.h"
#include "testing/IntelHex.h"

namespace remote_execute_test {

// The simulated core as a processor: one memory space (RAM and flash), the program counter
// as register 0, memory moved one unit per debug port access.
class TSimAgentCoreDriver : public benchware::TKorvoProcessorDriver {
public:
    TSimAgentCoreDriver()
        : TKorvoProcessorDriver(0, benchware::cProcessorClass_Soft) {}
    // The writer goes while the core's memory access is still this class's.
    ~TSimAgentCoreDriver() override { MakeFlashWriter(nullptr); }

    // A new flash writer, as a driver made with WriterClass has; a test tries several.
    void UseFlashWriter(const benchware::TFlashWriterClass& WriterClass) { MakeFlashWriter(WriterClass); }

    int32_t GetRegisterIndex_PC() override { return 0; }
    int32_t GetProcessorRegisterCount() override { return 1; }
    uint32_t GetProcessorRegisterWidth(int32_t) override { return 32; }
    int32_t GetMemorySpaceCount() override { return 1; }
    int32_t GetMemorySpace_Program() override { return 0; }
    LongBool SetProcessorRegisterValue(int32_t Index, uint32_t Value) override {
        if (Index != 0 || !GetKorvoDevice()) return 0;
        GetKorvoDevice()->WriteKorvoRegisterAtAddress(sim::TSimRemoteAgentCore::ProgramCounterRegister, 32,
                                                      Value);
        return -1;
    }
    LongBool ReadMemory(int32_t Space, void* Buffer, int64_t Address, int32_t Count) override {
        if (Space != 0 || !GetKorvoDevice()) return 0;
        ++MemoryReads;
        const InterfacePtr<IKorvoDevice> device = GetKorvoDevice();
        device->WriteKorvoRegisterAtAddress(sim::TSimRemoteAgentCore::MemoryAddressRegister, 32,
                                            uint32_t(Address));
        auto* units = static_cast<uint32_t*>(Buffer);
        for (int32_t i = 0; i < Count; ++i)
            units[i] = device->ReadKorvoRegisterAtAddress(sim::TSimRemoteAgentCore::MemoryDataRegister, 8);
        return -1;
    }
    LongBool WriteMemory(int32_t Space, void* Buffer, int64_t Address, int32_t Count) override {
        if (Space != 0 || !GetKorvoDevice()) return 0;
        const InterfacePtr<IKorvoDevice> device = GetKorvoDevice();
        device->WriteKorvoRegisterAtAddress(sim::TSimRemoteAgentCore::MemoryAddressRegister, 32,
                                            uint32_t(Address));
        const auto* units = static_cast<const uint32_t*>(Buffer);
        for (int32_t i = 0; i < Count; ++i)
            device->WriteKorvoRegisterAtAddress(sim::TSimRemoteAgentCore::MemoryDataRegister, 8,
                                                units[i] & 0xFF);
        return -1;
    }
    uint32_t InsertSoftBreakpoint(int32_t Space, int64_t Address) override {
        std::array<uint32_t, 4> old{}, opcode{};
        ReadMemory(Space, old.data(), Address, 4);
        benchware::EncodeWord(sim::TSimRemoteAgentCore::BreakpointWord, opcode.data(), false);
        WriteMemory(Space, opcode.data(), Address, 4);
        return benchware::DecodeWord(old.data(), false);
    }
    LongBool RemoveSoftBreakpoint(int32_t Space, int64_t Address, uint32_t Saved) override {
        std::array<uint32_t, 4> units{};
        benchware::EncodeWord(Saved, units.data(), false);
        return WriteMemory(Space, units.data(), Address, 4);
    }

    int MemoryReads = 0;
};

// The core's flash, programmed through the agent: sectors of the map's size, program
// blocks of 256 units, a 512-unit data buffer at 0x1000, the command block at the start
// of the agent image.
class TSimAgentFlashWriter : public benchware::TAbstractRemoteExecuteBaseDriver {
public:
    static constexpr uint32_t cRamBase = 0;
    static constexpr uint32_t cDataBuffer = 0x1000;
    static constexpr uint32_t cBlockSize = 256;

    TSimAgentFlashWriter(IKorvoDriver* ADriver, uint8_t AConstructionFlag, const QString& AFile,
                         bool AMostSignificantFirst = false, sim::TSimAgentMemoryMap AMap = {})
        : TAbstractRemoteExecuteBaseDriver(ADriver, AConstructionFlag)
        , FFile(AFile)
        , FMostSignificantFirst(AMostSignificantFirst)
        , FMap(AMap) {}

    int32_t SetDefaults() override {
        Initialize(FFile, cRamBase, cRamBase, cDataBuffer, 0);
        AddSection(0, FMap.FlashBase, FMap.FlashBase + FMap.FlashSize - 1);
        return 1;
    }
    int32_t GetDataBufferSize() override { return 512; }
    int32_t GetByteOrder() override { return FMostSignificantFirst ? 1 : 0; }
    int32_t AddressToSector(int32_t, uint32_t Address) override {
        return int32_t((int64_t(Address) - FMap.FlashBase) / FMap.SectorSize);
    }
    uint32_t SectorToAddress(int32_t, int32_t Sector) override {
        return uint32_t(FMap.FlashBase + int64_t(Sector) * FMap.SectorSize);
    }
    int32_t AddressToBlock(int32_t, uint32_t Address) override {
        return int32_t((int64_t(Address) - FMap.FlashBase) / cBlockSize);
    }
    uint32_t BlockToAddress(int32_t, int32_t Block) override {
        return uint32_t(FMap.FlashBase + int64_t(Block) * cBlockSize);
    }
    int32_t ProgramFromBuffer(int32_t Section, uint32_t Source, uint32_t Target, int32_t Count,
                              bool Verify) override {
        std::array<uint32_t, 4> results{};
        const uint32_t last = Target + uint32_t(Count) - 1;
        if (PrepareBeforeWrite) {
            const int32_t status = ExecuteCommand(
                50, results,
                {uint32_t(AddressToSector(Section, Target)), uint32_t(AddressToSector(Section, last))});
            if (status != 0) return status;
        }
        ProgrammedCounts.push_back(Count);
        int32_t status =
            ExecuteCommand(51, results, {Target, Source, uint32_t(Count), GetCoreClockHz() / 1000});
        if (status == 0 && Verify) status = ExecuteCommand(56, results, {Target, Source, uint32_t(Count)});
        return status;
    }
    int32_t EraseFlashRange(int32_t Section, uint32_t Start, uint32_t End) override {
        std::array<uint32_t, 4> results{};
        const uint32_t first = uint32_t(AddressToSector(Section, Start));
        const uint32_t last = uint32_t(AddressToSector(Section, End));
        ErasedSectors.emplace_back(first, last);
        const int32_t status = ExecuteCommand(50, results, {first, last});
        if (status != 0) return status;
        return ExecuteCommand(52, results, {first, last, GetCoreClockHz() / 1000});
    }

    // A writer that forgets to prepare its sectors runs into the agent's refusal.
    bool PrepareBeforeWrite = true;
    std::vector<int32_t> ProgrammedCounts;
    std::vector<std::pair<uint32_t, uint32_t>> ErasedSectors;

private:
    QString FFile;
    bool FMostSignificantFirst;
    sim::TSimAgentMemoryMap FMap;
};

// Records progress; answers QueryAbort with Abort, which a test may set at any time.
class TRecordingCallback : public TInterfacedObject<IFlashWriterCallbackImpl> {
public:
    void SetProgress(int32_t Position) override { Positions.push_back(Position); }
    bool QueryAbort() override {
        ++Queries;
        return Abort;
    }
    std::vector<int32_t> Positions;
    int Queries = 0;
    bool Abort = false;
};

// Writes units as a raw binary agent file in Dir; answers its path.
inline QString WriteAgentFile(const QTemporaryDir& Dir, const std::vector<uint8_t>& Units,
                              const QString& Name = QStringLiteral("agent.bin")) {
    const QString path = Dir.filePath(Name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return QString();
    file.write(reinterpret_cast<const char*>(Units.data()), qsizetype(Units.size()));
    return path;
}

// A data image over the units, as the flash memory utility hands it over.
inline InterfacePtr<IDataChunkImage> ChunkOf(uint32_t Address, const std::vector<uint32_t>& Units) {
    TDataChunkImage image = benchware::MakeDataChunk(Address, int64_t(Units.size()));
    *image.Data = Units;
    return InterfacePtr<IDataChunkImage>(new TDataChunkImageInterface(image));
}

using testing_support::IntelHex;

inline std::vector<uint32_t> Pattern(size_t Count, uint32_t Seed) {
    std::vector<uint32_t> units(Count);
    for (size_t i = 0; i < Count; ++i)
        units[i] = (Seed + uint32_t(i) * 7u) & 0xFF;
    return units;
}

} // namespace remote_execute_test
