// What the ARM driver tests share: programs as byte buffers in a core's byte order, and
// memory moves and polls through any ARM driver.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace arm_test {

// Bytes of words in the core's byte order, one buffer element per byte.
inline std::vector<uint32_t> Program(std::initializer_list<uint32_t> Words, bool Little) {
    std::vector<uint32_t> bytes;
    for (uint32_t word : Words)
        for (int b = 0; b < 4; ++b)
            bytes.push_back((word >> (Little ? 8 * b : 8 * (3 - b))) & 0xFF);
    return bytes;
}
inline std::vector<uint32_t> ThumbProgram(std::initializer_list<uint16_t> Halves, bool Little) {
    std::vector<uint32_t> bytes;
    for (uint16_t half : Halves) {
        bytes.push_back(Little ? half & 0xFF : half >> 8);
        bytes.push_back(Little ? half >> 8 : half & 0xFF);
    }
    return bytes;
}

template <class TDriver> std::vector<uint32_t> ReadMem(TDriver& Driver, int64_t Address, int32_t Count) {
    std::vector<uint32_t> data(size_t(Count), 0xDEAD);
    EXPECT_TRUE(Driver.ReadMemory(0, data.data(), Address, Count));
    return data;
}
template <class TDriver> void WriteMem(TDriver& Driver, int64_t Address, std::vector<uint32_t> Bytes) {
    ASSERT_TRUE(Driver.WriteMemory(0, Bytes.data(), Address, int32_t(Bytes.size())));
}

// Polls as a panel does until the core is seen stopped.
template <class TDriver> bool PollUntilPaused(TDriver& Driver) {
    for (int i = 0; i < 8; ++i)
        if (Driver.ProcessorIsPaused()) return true;
    return false;
}

} // namespace arm_test
