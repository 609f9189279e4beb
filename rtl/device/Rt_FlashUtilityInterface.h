// How a remote-execute processor driver's flash writer is reached, and the block of 32-bit
// words that crosses module boundaries to it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "rtl/idl/FlashUtilityInterfaces.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"

// A block of words at a start address. Data is shared between copies of the record.
struct TDataChunkImage {
    uint32_t StartAddress = 0;
    std::shared_ptr<std::vector<uint32_t>> Data;
    int32_t WordCount = 0;
};

// A flash range of a flash writer, as GetFlashMemory hands it out: the memory space, the
// first address and the last address (inclusive).
struct TFlashSection {
    uint32_t MemorySpace = 0;
    uint32_t StartAddress = 0;
    uint32_t EndAddress = 0;
};

// The record as an interface; it shares the record's word array.
class TDataChunkImageInterface : public TInterfacedObject<IDataChunkImageImpl> {
public:
    explicit TDataChunkImageInterface(const TDataChunkImage& AImage);

    uint32_t GetStartAddress() override { return FStartAddress; }
    void SetStartAddress(uint32_t Value) override { FStartAddress = Value; }
    uint32_t GetWordCount() override { return static_cast<uint32_t>(FWordCount); }
    // Sets the array's length and the word count.
    void SetWordCount(uint32_t Count) override;
    // 0 beyond the last word.
    uint32_t GetWord(uint32_t Index) override;
    // As SetWordCount, but never shrinks the array.
    void GrowWordCount(uint32_t Count, int32_t Unused) override;

private:
    uint32_t FStartAddress;
    std::shared_ptr<std::vector<uint32_t>> FData;
    int32_t FWordCount;
};

// A copy of the writer's flash section Index; false when it has no such section.
bool GetFlashWriterSection(IFlashWriter& AWriter, int32_t Index, TFlashSection& Section);

// The driver taken as a flash writer; none when it does not offer one.
InterfacePtr<IFlashWriter> GetKorvoDriverFlashWriter(IKorvoDriver* ADriver);
