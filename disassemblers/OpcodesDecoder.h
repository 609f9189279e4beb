// The families GNU opcodes decodes (MicroBlaze, Nios II and the MIPS I core of the MRW3000),
// with the texts `objdump` prints for the same bytes.
#pragma once

#include <memory>

#include "disassemblers/Decoded.h"

namespace disassemblers {

class TOpcodesDecoder {
public:
    enum TFamily { MicroBlaze, Nios2, Mips1 };
    explicit TOpcodesDecoder(TFamily AFamily);
    ~TOpcodesDecoder();
    TOpcodesDecoder(const TOpcodesDecoder&) = delete;
    TOpcodesDecoder& operator=(const TOpcodesDecoder&) = delete;

    TDecoded Decode(uint32_t Address, const TWordReader& Read);

private:
    struct TState;
    std::unique_ptr<TState> FState;
};

} // namespace disassemblers
