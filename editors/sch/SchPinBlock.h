// The pins of one placed symbol, made side by side in one allocation: a sheet that places a
// many-pin symbol many times holds a million pins, and a heap block (with its header, or its
// guard zones under a memory checker) per pin costs as much again as the pins. A reference to
// any pin of a block holds the whole block; it goes with the last one.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include <QString>

namespace sch_editor {

class TSchPin;

class TSchPinBlock {
public:
    // A block with room for Capacity pins, holding one reference for its maker (Release it
    // when done adding).
    static TSchPinBlock* Make(std::size_t Capacity);
    TSchPinBlock(const TSchPinBlock&) = delete;
    TSchPinBlock& operator=(const TSchPinBlock&) = delete;
    // The next pin of the block; none past its capacity.
    TSchPin* Add(const QString& ANumber);
    std::size_t Size() const { return FSize; }
    int32_t AddRef() noexcept { return ++FCount; }
    int32_t Release() noexcept;

private:
    explicit TSchPinBlock(std::size_t ACapacity)
        : FCapacity(ACapacity) {}
    ~TSchPinBlock();
    TSchPin* Pins();
    std::atomic<int32_t> FCount{1};
    std::size_t FSize = 0;
    const std::size_t FCapacity;
};

} // namespace sch_editor
