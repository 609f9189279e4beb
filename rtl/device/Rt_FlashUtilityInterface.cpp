#include "rtl/device/Rt_FlashUtilityInterface.h"

TDataChunkImageInterface::TDataChunkImageInterface(const TDataChunkImage& AImage)
    : FStartAddress(AImage.StartAddress)
    , FData(AImage.Data ? AImage.Data : std::make_shared<std::vector<uint32_t>>())
    , FWordCount(AImage.WordCount) {}

void TDataChunkImageInterface::SetWordCount(uint32_t Count) {
    FData->resize(Count);
    FWordCount = static_cast<int32_t>(Count);
}

uint32_t TDataChunkImageInterface::GetWord(uint32_t Index) {
    return Index < FData->size() ? (*FData)[Index] : 0;
}

void TDataChunkImageInterface::GrowWordCount(uint32_t Count, int32_t) {
    // The last word's index compared unsigned: an empty array (index -1) never grows.
    const uint32_t lastIndex = static_cast<uint32_t>(FData->size()) - 1u;
    if (lastIndex < Count) SetWordCount(Count);
}

InterfacePtr<IFlashWriter> GetKorvoDriverFlashWriter(IKorvoDriver* ADriver) {
    return QueryInterfacePtr<IFlashWriter>(ADriver);
}

bool GetFlashWriterSection(IFlashWriter& AWriter, int32_t Index, TFlashSection& Section) {
    const auto* section = static_cast<const TFlashSection*>(AWriter.GetFlashMemory(Index));
    if (!section) return false;
    Section = *section;
    return true;
}
