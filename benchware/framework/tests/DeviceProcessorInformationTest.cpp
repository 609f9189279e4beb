// The processor table as its users see it through the interface.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "benchware/framework/Rt_DeviceProcessorInformation.h"
#include "platform/Exception.h"

using namespace benchware;

namespace {

// Holds std::string copies of one row's answers, so that gtest compares them by value and prints
// readable text when they differ.
struct Names {
    std::string Core, Arch, Family, ToolChain, Target;
};

// Builds the object for one kind and reads the five names through IDeviceProcessorInformation
// rather than from the class, so both tests that call it exercise what a user of the interface
// gets. A kind outside the table throws in the constructor, before any name is read.
Names Ask(uint8_t kind) {
    InterfacePtr<IDeviceProcessorInformation> info(new TDeviceProcessorInformation(kind));
    const QString core = info->GetDeviceProcessorCoreString(), arch = info->GetDeviceProcessorArchString(),
                  family = info->GetDeviceProcessorFamilyString(),
                  toolChain = info->GetDeviceProcessorToolChainString(),
                  target = info->GetDeviceProcessorToolChainTargetString();
    return {core.toStdString(), arch.toStdString(), family.toStdString(), toolChain.toStdString(),
            target.toStdString()};
}

} // namespace

TEST(DeviceProcessorInformation, RowsThroughTheInterface) {
    struct Case {
        uint8_t Kind;
        Names Expected;
    };
    // Neighbouring rows are chosen so that a shifted lookup shows. Kinds 66 and 67 share arch,
    // family and tool chain and differ only in core and target; 11 and 73 share family, tool chain
    // and target and differ in core and arch.
    const Case cases[] = {
        {0, {"UNKNOWN", "UNKNOWN", "UNKNOWN", "Borvale UNKNOWN", "UNKNOWN"}},
        {5, {"ARM2a", "ARMv2a", "ARM3", "Borvale ARM", "UNKNOWN"}},
        {11, {"ARM7EJ_S", "ARMv5TEJ", "ARM7TDMI", "Borvale ARM", "ARMv4T"}},
        {36, {"ARM_PXA800_E_F", "ARMv5TE", "XSCALE", "Borvale ARM", "XScale"}},
        {56, {"ARM_CORTEX_M1", "ARMv6_M", "CORTEX", "Borvale ARM", "UNKNOWN"}},
        {57, {"MRW165A", "MRW165x", "MRW165x", "Borvale 165x", "MRW165A"}},
        {65, {"MicroBlaze", "MicroBlaze", "MicroBlaze", "Borvale MicroBlaze", "MB"}},
        {66, {"MIPS32", "MIPS", "MIPS", "Borvale UNKNOWN", "MIPS32"}},
        {67, {"MIPS32r2", "MIPS", "MIPS", "Borvale UNKNOWN", "MIPS32r2"}},
        {71, {"PPC_405", "PowerPC", "PowerPC", "Borvale PowerPC", "405"}},
        {72, {"MRW80A", "MRW80x", "MRW80x", "Borvale Z80", "MRW80A"}},
        {73, {"CoreMP7", "ARMv4T", "ARM7TDMI", "Borvale ARM", "ARMv4T"}},
    };
    for (const Case& c : cases) {
        // The cast makes the trace print a number; a uint8_t would be streamed as a character.
        SCOPED_TRACE(int(c.Kind));
        const Names n = Ask(c.Kind);
        EXPECT_EQ(n.Core, c.Expected.Core);
        EXPECT_EQ(n.Arch, c.Expected.Arch);
        EXPECT_EQ(n.Family, c.Expected.Family);
        EXPECT_EQ(n.ToolChain, c.Expected.ToolChain);
        EXPECT_EQ(n.Target, c.Expected.Target);
    }
}

// Every kind answers a full row of its own core.
TEST(DeviceProcessorInformation, EveryKindHasItsOwnCore) {
    // Equal core names collapse into one entry, so the set reaches the full count only if no two
    // kinds share a core.
    std::set<std::string> cores;
    for (int kind = 0; kind < cDeviceProcessorKindCount; ++kind) {
        SCOPED_TRACE(kind);
        const Names n = Ask(uint8_t(kind));
        cores.insert(n.Core);
        for (const std::string* text : {&n.Arch, &n.Family, &n.Target})
            EXPECT_FALSE(text->empty());
        // A search with rfind that starts at position 0 can match only there, so a result of 0
        // means the text begins with the prefix.
        EXPECT_EQ(n.ToolChain.rfind("Borvale ", 0), 0u);
    }
    EXPECT_EQ(cores.size(), size_t(cDeviceProcessorKindCount));
}

TEST(DeviceProcessorInformation, KindBeyondTheTableIsRefused) {
    // 74 directly follows kind 73, the last row checked above, and 255 is the largest value a
    // uint8_t holds. The class and the free function are both held to the same refusal.
    EXPECT_THROW(TDeviceProcessorInformation(74), EConvertError);
    EXPECT_THROW(DeviceProcessorNames(255), EConvertError);
}
