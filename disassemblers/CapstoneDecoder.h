// The families Capstone decodes: ARM in its full and reduced (Thumb) sets, and PowerPC.
#pragma once

#include <cstddef>

#include "disassemblers/Decoded.h"

namespace disassemblers {

class TCapstoneDecoder {
public:
    enum TFamily { Arm, Thumb, PowerPC };
    explicit TCapstoneDecoder(TFamily AFamily);
    ~TCapstoneDecoder();
    TCapstoneDecoder(const TCapstoneDecoder&) = delete;
    TCapstoneDecoder& operator=(const TCapstoneDecoder&) = delete;

    TDecoded Decode(uint32_t Address, const TWordReader& Read);

private:
    TFamily FFamily;
    size_t FHandle = 0;
    std::string FOpenError; // why the handle could not be opened
};

} // namespace disassemblers
