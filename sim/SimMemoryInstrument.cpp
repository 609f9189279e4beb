/*
 * Simulates register-indexed instruments that are worked by pairs of scans: one scan stores a
 * select byte, and the following data scans act on the register it names. The shared base turns
 * each data scan into calls for the register's width, captured value and update, which the two
 * instruments answer in their own way. The memory instrument steps through words held in a sparse
 * map, while the bus probe latches an address and data and then runs a cycle when its control byte
 * is written. A factory picks the instrument from its name.
 */
#include "sim/SimMemoryInstrument.h"

#include <regex>
#include <stdexcept>

namespace sim {

namespace {

// Shifting a 64-bit value by 64 is undefined in C++, so full width is handled apart.
uint64_t LowBits(int width) {
    return width >= 64 ? ~uint64_t(0) : (uint64_t(1) << width) - 1;
}

} // namespace

// The select byte stays in force until the next select scan, so one selection serves a whole burst
// of data scans.
class TSimIndexedInstrument::TSelectRegister : public TSimDataRegister {
public:
    explicit TSelectRegister(TSimIndexedInstrument& owner)
        : FOwner(owner) {}
    int Length() const override { return 8; }
    TBits Capture() override { return BitsFromWord(FOwner.FSelect, 8); }
    void Update(const TBits& bits) override { FOwner.FSelect = uint8_t(WordFromBits(bits)); }

private:
    TSimIndexedInstrument& FOwner;
};

class TSimIndexedInstrument::TDataRegister : public TSimDataRegister {
public:
    explicit TDataRegister(TSimIndexedInstrument& owner)
        : FOwner(owner) {}
    // The length follows the current selection, so it can differ from one data scan to the next.
    int Length() const override { return FOwner.RegisterWidth(Index()); }
    TBits Capture() override {
        return BitsFromWord(FOwner.CaptureRegister(Index()) & LowBits(Length()), Length());
    }
    // Reads are passed on too, with the write flag false, because a read of the memory word must
    // still advance the address. Select byte 0x82 means index 2 with write set.
    void Update(const TBits& bits) override {
        FOwner.UpdateRegister(Index(), WordFromBits(bits) & LowBits(Length()), (FOwner.FSelect & 0x80) != 0);
    }

private:
    uint8_t Index() const { return FOwner.FSelect & 0x7F; }

    TSimIndexedInstrument& FOwner;
};

TSimIndexedInstrument::TSimIndexedInstrument(std::string name, uint32_t idcode)
    : TSimDevice(std::move(name), InstructionLength, idcode) {
    AddRegister(InstructionAddress, std::make_unique<TSelectRegister>(*this));
    AddRegister(InstructionData, std::make_unique<TDataRegister>(*this));
}

// ---------------------------------------------------------------------------------------
// Memory instrument

TSimMemoryInstrument::TSimMemoryInstrument(int addressWidth, int dataWidth, bool rom, std::string name)
    : TSimIndexedInstrument(std::move(name), Idcode)
    , FAddressWidth(addressWidth)
    , FDataWidth(dataWidth)
    , FRom(rom) {
    // The masks and the byte lane count rely on these ranges.
    if (addressWidth < 1 || addressWidth > 32)
        throw std::invalid_argument("a memory instrument has 1 to 32 address bits, not " +
                                    std::to_string(addressWidth));
    if (dataWidth < 1 || dataWidth > 64)
        throw std::invalid_argument("a memory instrument has 1 to 64 data bits, not " +
                                    std::to_string(dataWidth));
}

std::unique_ptr<TSimMemoryInstrument> TSimMemoryInstrument::Create(const std::string& name) {
    // At most three digits keep std::stoi from overflowing. A name such as RAM_0x32 still matches,
    // so it ends in the constructor's exception and not in a null result.
    static const std::regex pattern("(RAM|ROM)_([0-9]{1,3})x([0-9]{1,3})", std::regex::icase);
    std::smatch match;
    if (!std::regex_match(name, match, pattern)) return nullptr;
    // The second letter is what separates RAM from ROM.
    const bool rom = (match[1].str()[1] == 'O' || match[1].str()[1] == 'o');
    return std::make_unique<TSimMemoryInstrument>(std::stoi(match[2].str()), std::stoi(match[3].str()), rom,
                                                  name);
}

// In a 32-bit ROM, word 0 is 0xF9C48F5A: the bytes start at 0x5A and rise by 0x35. Each further
// word adds 13 to every byte, modulo 256, so the contents repeat after 256 words.
uint64_t TSimMemoryInstrument::RomWord(uint64_t index, int dataWidth) {
    // Every byte differs from its neighbours, so a shifted or swapped byte shows.
    uint64_t value = 0;
    for (int b = 0; b < 8; ++b)
        value |= uint64_t(uint8_t(index * 13 + uint64_t(b) * 0x35 + 0x5A)) << (8 * b);
    return value & LowBits(dataWidth);
}

uint64_t TSimMemoryInstrument::WordMask() const {
    return LowBits(FDataWidth);
}

uint64_t TSimMemoryInstrument::AddressMask() const {
    return LowBits(FAddressWidth);
}

// A stored word wins even in a ROM; otherwise a ROM computes its contents and a RAM reads 0.
// Indexes wrap at the address width, so with 4 address bits index 16 is word 0.
uint64_t TSimMemoryInstrument::Word(uint64_t index) const {
    const auto it = FWords.find(index & AddressMask());
    if (it != FWords.end()) return it->second;
    return FRom ? RomWord(index & AddressMask(), FDataWidth) : 0;
}

void TSimMemoryInstrument::SetWord(uint64_t index, uint64_t value) {
    FWords[index & AddressMask()] = value & WordMask();
}

// With 32 data bits the lanes are 3 to 6 and ExtConfiguration is 7; with 8 bits they are 3 and 4.
int TSimMemoryInstrument::RegisterWidth(uint8_t index) const {
    if (index == 0) return 32;
    if (index == 1) return FAddressWidth;
    if (index == 2) return FDataWidth;
    if (index >= 3 && index < 3 + BytesPerWord()) return 8;
    return 32; // ExtConfiguration, and what lies beyond it
}

uint64_t TSimMemoryInstrument::CaptureRegister(uint8_t index) {
    // A 16x32 RAM reports 0x2010, and a ROM of that size 0x80002010.
    if (index == 0) return uint64_t(FAddressWidth) | (uint64_t(FDataWidth) << 8) | (FRom ? 0x80000000u : 0);
    if (index == 1) return FAddress;
    if (index == 2) return Word(FAddress);
    if (index >= 3 && index < 3 + BytesPerWord()) return (Word(FAddress) >> (8 * (index - 3))) & 0xFF;
    if (index == 3 + BytesPerWord()) return uint64_t(FApplicationNumber) << 8;
    return 0;
}

void TSimMemoryInstrument::UpdateRegister(uint8_t index, uint64_t value, bool write) {
    if (index == 1) {
        if (write) FAddress = value & AddressMask();
        return;
    }
    if (index == 2) {
        // SetWord would change a ROM as well, so the ROM check has to be made here.
        if (write && !FRom) {
            SetWord(FAddress, value);
            ++FWordWrites;
        }
        // The step follows the store, so the word goes to the old address. The last address wraps
        // to 0.
        FAddress = (FAddress + 1) & AddressMask();
        return;
    }
    if (index >= 3 && index < 3 + BytesPerWord() && write && !FRom) {
        const int shift = 8 * (index - 3);
        // Replaces one lane and keeps the others: 0xAA to index 4 turns 0x11223344 into
        // 0x1122AA44. Such writes do not count in FWordWrites.
        const uint64_t word = (Word(FAddress) & ~(uint64_t(0xFF) << shift)) | ((value & 0xFF) << shift);
        SetWord(FAddress, word);
    }
}

// ---------------------------------------------------------------------------------------
// Wishbone probe

TSimBusProbe::TSimBusProbe(std::string name)
    : TSimIndexedInstrument(std::move(name), Idcode) {}

uint8_t TSimBusProbe::BusByte(uint32_t address) const {
    const auto it = FBus.find(address);
    return it == FBus.end() ? 0 : it->second;
}

void TSimBusProbe::SetBusByte(uint32_t address, uint8_t value) {
    FBus[address] = value;
}

int TSimBusProbe::RegisterWidth(uint8_t index) const {
    switch (index) {
    case 1:
    case 2:
    case 7:
        return 32;
    default:
        return 8;
    }
}

uint64_t TSimBusProbe::CaptureRegister(uint8_t index) {
    switch (index) {
    case 0:
        return FStatus;
    case 1:
        return FAddress;
    case 2:
        return FData;
    default:
        return 0;
    }
}

// Writing the control byte runs the cycle at once, so the address, and the data for a write, must
// be loaded first.
void TSimBusProbe::UpdateRegister(uint8_t index, uint64_t value, bool write) {
    if (!write) return;
    if (index == 1) FAddress = uint32_t(value);
    if (index == 2) FData = uint32_t(value);
    if (index == 0) RunCycle(uint8_t(value));
}

// Clearing takes precedence over any cycle bits and resets the status alone; address and data
// stay. If both size bits are set, the word cycle wins.
void TSimBusProbe::RunCycle(uint8_t control) {
    if (control & 0x80) {
        FStatus = 0;
        return;
    }
    const bool word = (control & 0x10) != 0;
    // With no size bit nothing runs, and the previous status remains.
    if (!word && (control & 0x04) == 0) return;
    FStatus = 0;
    if (FAddress >= NoSlaveBase) return; // nobody acknowledges: the cycle hangs
    ++FCycles;
    const bool isWrite = (control & 0x20) != 0;
    if (word) {
        // A word cycle ignores the low two address bits: writing 0x11223344 at 0x1002 puts 0x11 at
        // 0x1000 and 0x44 at 0x1003.
        const uint32_t base = FAddress & ~3u;
        if (isWrite) {
            for (uint32_t k = 0; k < 4; ++k)
                SetBusByte(base + k, uint8_t(FData >> (8 * (3 - k))));
        } else {
            FData = 0;
            for (uint32_t k = 0; k < 4; ++k)
                FData |= uint32_t(BusByte(base + k)) << (8 * (3 - k));
        }
    } else {
        // The lane follows the address: at 0x1001 the shift is 16, so a write of 0x11223344 stores
        // 0x22.
        const uint32_t shift = 8 * (3 - (FAddress & 3));
        if (isWrite) {
            SetBusByte(FAddress, uint8_t(FData >> shift));
        } else {
            FData = 0;
            for (uint32_t k = 0; k < 4; ++k)
                FData |= uint32_t(BusByte((FAddress & ~3u) + k)) << (8 * (3 - k));
        }
    }
    FStatus = 0x01;
}

// A memory name with widths out of range throws from here too.
std::unique_ptr<TSimDevice> CreateMemoryDevice(const std::string& name) {
    if (auto memory = TSimMemoryInstrument::Create(name)) return memory;
    static const std::regex probe("WB_PROBE", std::regex::icase);
    if (std::regex_match(name, probe)) return std::make_unique<TSimBusProbe>();
    return nullptr;
}

} // namespace sim
