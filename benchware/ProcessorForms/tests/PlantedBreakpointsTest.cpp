// The program's instructions where soft breakpoints are planted: read back in their place, and
// edited in the instruction a breakpoint puts back while the breakpoint stays written.
#include <gtest/gtest.h>

#include <vector>

#include "benchware/ProcessorForms/PlantedBreakpoints.h"
#include "testing/FakeProcessorDevice.h"

using device_testing::TFakeProcessorDevice;

namespace {

struct TPlantedCase {
    const char* Name;
    const char* Family;
    bool Little;
    int64_t Breakpoint;
    uint32_t Replaced;
    std::vector<uint32_t> Opcode; // the units memory holds from the breakpoint's address on
    int64_t From;                 // the read
    std::vector<uint32_t> Read;   // the program's units from there
};

const TPlantedCase cPlanted[] = {
    // An ARM word breakpoint (the branch to itself) over a little-endian word.
    {"GenericARM7Device",
     "Generic",
     true,
     8,
     0xE3A00001,
     {0xFE, 0xFF, 0xFF, 0xEA},
     6,
     {0, 0, 0x01, 0x00, 0xA0, 0xE3, 0, 0}},
    // Its Thumb breakpoint at an odd address covers the half word below it.
    {"GenericARM7Device", "Generic", true, 9, 0x2001, {0x00, 0xBE}, 8, {0x01, 0x20, 0}},
    // A big-endian 32-bit core, read from inside the word.
    {"KvoCore", "MRW3000", false, 8, 0x12345678, {0xDE, 0xAD, 0xBE, 0xEF}, 10, {0x56, 0x78, 0, 0}},
    // An 8051's one-byte breakpoint over the first byte of a three-byte instruction.
    {"MRW52A_D", "MRW52", true, 0x67, 0x75, {0xA5}, 0x66, {0, 0x75, 0, 0}},
};

} // namespace

TEST(PlantedBreakpoints, ReadsShowTheProgramsUnitsAndWritesKeepTheBreakpoint) {
    for (const TPlantedCase& c : cPlanted) {
        SCOPED_TRACE(c.Name);
        TFakeProcessorDevice device{QString::fromLatin1(c.Name), QString::fromLatin1(c.Family)};
        device.Little = c.Little;
        auto& program = device.AddSpace(QStringLiteral("Program"), 8, 0x100);
        const int64_t base = c.Family == QLatin1String("Generic") ? c.Breakpoint & ~1 : c.Breakpoint;
        for (size_t i = 0; i < c.Opcode.size(); ++i)
            program.Data[base + int64_t(i)] = c.Opcode[i];
        device.PlantBreakpoint(0, c.Breakpoint, c.Replaced);
        // The same units of another space are no program the breakpoint covers.
        auto& data = device.AddSpace(QStringLiteral("Data"), 8, 0x100);
        data.Data = program.Data;

        std::vector<uint32_t> units(c.Read.size(), 0);
        program.ReadMemory(units.data(), c.From, int32_t(units.size()));
        benchware::PutBackReplacedUnits(device, program, units.data(), uint64_t(c.From),
                                        uint32_t(units.size()));
        EXPECT_EQ(units, c.Read);
        std::vector<uint32_t> other(c.Read.size(), 0);
        data.ReadMemory(other.data(), c.From, int32_t(other.size()));
        const std::vector<uint32_t> raw = other;
        benchware::PutBackReplacedUnits(device, data, other.data(), uint64_t(c.From), uint32_t(other.size()));
        EXPECT_EQ(other, raw);

        // Every unit written one more: the breakpoint saves the edited instruction, memory keeps
        // the opcode, and a read gives what was written.
        std::vector<uint32_t> written = units;
        for (uint32_t& unit : written)
            unit = (unit + 1) & 0xFF;
        std::vector<uint32_t> staged = written;
        benchware::KeepBreakpointsPlanted(device, program, staged.data(), uint64_t(c.From),
                                          uint32_t(staged.size()));
        program.WriteMemory(staged.data(), c.From, int32_t(staged.size()));
        for (size_t i = 0; i < c.Opcode.size(); ++i)
            EXPECT_EQ(program.Get(base + int64_t(i)), c.Opcode[i]) << "opcode unit " << i;
        std::vector<uint32_t> again(c.Read.size(), 0);
        program.ReadMemory(again.data(), c.From, int32_t(again.size()));
        benchware::PutBackReplacedUnits(device, program, again.data(), uint64_t(c.From),
                                        uint32_t(again.size()));
        EXPECT_EQ(again, written);
    }
}
