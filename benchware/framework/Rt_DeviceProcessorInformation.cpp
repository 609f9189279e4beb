/*
 * Turns a processor kind, a small integer, into five descriptive strings by reading one row of a
 * constant table. Lookups go through DeviceProcessorNames, which refuses kinds past the end, and
 * the class adds an object that remembers one kind and answers a column per getter. Its
 * constructor makes a trial lookup, so an object that exists has a valid kind. Nothing is cached
 * or modified after construction; a getter repeats the lookup and builds a new string. The
 * position of a row is its kind, so a row inserted in the middle would rename the kinds after it.
 */
#include "benchware/framework/Rt_DeviceProcessorInformation.h"

#include "platform/Exception.h"

namespace benchware {

namespace {

// Core, architecture, family, tool chain, tool-chain target; indexed by processor kind.
constexpr TDeviceProcessorNames cProcessorTable[cDeviceProcessorKindCount] = {
    {"UNKNOWN", "UNKNOWN", "UNKNOWN", "Borvale UNKNOWN", "UNKNOWN"},         // 0
    {"ARMvGENERIC", "ARMvGeneric", "ARMvGENERIC", "Borvale ARM", "UNKNOWN"}, // 1
    {"ARM1", "ARMv1", "ARM1", "Borvale ARM", "UNKNOWN"},                     // 2
    {"ARM2", "ARMv2", "ARM2", "Borvale ARM", "UNKNOWN"},                     // 3
    {"ARM250", "ARMv2a", "ARM2", "Borvale ARM", "UNKNOWN"},                  // 4
    {"ARM2a", "ARMv2a", "ARM3", "Borvale ARM", "UNKNOWN"},                   // 5
    {"ARM610", "ARMv3", "ARM6", "Borvale ARM", "UNKNOWN"},                   // 6
    {"ARM7TDMI_S", "ARMv4T", "ARM7TDMI", "Borvale ARM", "ARMv4T"},           // 7
    {"ARM710T", "ARMv4T", "ARM7TDMI", "Borvale ARM", "ARMv4T"},              // 8
    {"ARM720T", "ARMv4T", "ARM7TDMI", "Borvale ARM", "ARMv4T"},              // 9
    {"ARM740T", "ARMv4T", "ARM7TDMI", "Borvale ARM", "ARMv4T"},              // 10
    {"ARM7EJ_S", "ARMv5TEJ", "ARM7TDMI", "Borvale ARM", "ARMv4T"},           // 11
    {"ARM9TDMI", "ARMv4T", "ARM9TDMI", "Borvale ARM", "ARMv4T"},             // 12
    {"ARM920T", "ARMv4T", "ARM9TDMI", "Borvale ARM", "ARMv4T"},              // 13
    {"ARM922T", "ARMv4T", "ARM9TDMI", "Borvale ARM", "ARMv4T"},              // 14
    {"ARM940T", "ARMv4T", "ARM9TDMI", "Borvale ARM", "ARMv4T"},              // 15
    {"ARM946E_S", "ARMv5TE", "ARM9E", "Borvale ARM", "ARMv5TE"},             // 16
    {"ARM966E_S", "ARMv5TE", "ARM9E", "Borvale ARM", "ARMv5TE"},             // 17
    {"ARM968E_S", "ARMv5TE", "ARM9E", "Borvale ARM", "ARMv5TE"},             // 18
    {"ARM926EJ_S", "ARMv5TEJ", "ARM9E", "Borvale ARM", "ARMv5TE"},           // 19
    {"ARM996HS", "ARMv5TE", "ARM9E", "Borvale ARM", "ARMv5TE"},              // 20
    {"ARM1020E", "ARMv5TE", "ARM10E", "Borvale ARM", "ARMv5TE"},             // 21
    {"ARM1022E", "ARMv5TE", "ARM10E", "Borvale ARM", "ARMv5TE"},             // 22
    {"ARM1026EJ_S", "ARMv5TEJ", "ARM10E", "Borvale ARM", "ARMv5TE"},         // 23
    {"ARM_80200", "ARMv5TE", "XSCALE", "Borvale ARM", "XScale"},             // 24
    {"ARM_IOP310", "ARMv5TE", "XSCALE", "Borvale ARM", "XScale"},            // 25
    {"ARM_IOP315", "ARMv5TE", "XSCALE", "Borvale ARM", "XScale"},            // 26
    {"ARM_80219", "ARMv5TE", "XSCALE", "Borvale ARM", "XScale"},             // 27
    {"ARM_IOP321", "ARMv5TE", "XSCALE", "Borvale ARM", "XScale"},            // 28
    {"ARM_IOP33x", "ARMv5TE", "XSCALE", "Borvale ARM", "XScale"},            // 29
    {"ARM_IOP34x", "ARMv5TE", "XSCALE", "Borvale ARM", "XScale"},            // 30
    {"ARM_PXA210", "ARMv5TE", "XSCALE", "Borvale ARM", "XScale"},            // 31
    {"ARM_PXA250", "ARMv5TE", "XSCALE", "Borvale ARM", "XScale"},            // 32
    {"ARM_PXA255", "ARMv5TE", "XSCALE", "Borvale ARM", "XScale"},            // 33
    {"ARM_PXA26x", "ARMv5TE", "XSCALE", "Borvale ARM", "XScale"},            // 34
    {"ARM_PXA27x", "ARMv5TE", "XSCALE", "Borvale ARM", "XScale"},            // 35
    {"ARM_PXA800_E_F", "ARMv5TE", "XSCALE", "Borvale ARM", "XScale"},        // 36
    {"ARM_MONAHANS", "ARMv5TE", "XSCALE", "Borvale ARM", "XScale"},          // 37
    {"ARM_PXA900", "ARMv5TE", "XSCALE", "Borvale ARM", "XScale"},            // 38
    {"ARM_IXC1100", "ARMv5TE", "XSCALE", "Borvale ARM", "XScale"},           // 39
    {"ARM_IXP2400", "ARMv5TE", "XSCALE", "Borvale ARM", "XScale"},           // 40
    {"ARM_IXP2800", "ARMv5TE", "XSCALE", "Borvale ARM", "XScale"},           // 41
    {"ARM_IXP2850", "ARMv5TE", "XSCALE", "Borvale ARM", "XScale"},           // 42
    {"ARM_IXP2325", "ARMv5TE", "XSCALE", "Borvale ARM", "XScale"},           // 43
    {"ARM_IXP2350", "ARMv5TE", "XSCALE", "Borvale ARM", "XScale"},           // 44
    {"ARM_IXP42x", "ARMv5TE", "XSCALE", "Borvale ARM", "XScale"},            // 45
    {"ARM_IXP460", "ARMv5TE", "XSCALE", "Borvale ARM", "XScale"},            // 46
    {"ARM_IXP465", "ARMv5TE", "XSCALE", "Borvale ARM", "XScale"},            // 47
    {"ARM1136J_F_S", "ARMv6", "ARM11", "Borvale ARM", "UNKNOWN"},            // 48
    {"ARM1156T2_F_S", "ARMv6T2", "ARM11", "Borvale ARM", "UNKNOWN"},         // 49
    {"ARM1176JZ_F_S", "ARMv6KZ", "ARM11", "Borvale ARM", "UNKNOWN"},         // 50
    {"ARM11MPCORE", "ARMv6K", "ARM11", "Borvale ARM", "UNKNOWN"},            // 51
    {"ARM_CORTEX_A", "ARMv7_A", "CORTEX", "Borvale ARM", "UNKNOWN"},         // 52
    {"ARM_CORTEX_R4", "ARMv7_R", "CORTEX", "Borvale ARM", "UNKNOWN"},        // 53
    {"ARM_CORTEX_R4_F", "ARMv7_R", "CORTEX", "Borvale ARM", "UNKNOWN"},      // 54
    {"ARM_CORTEX_M3", "ARMv7_M", "CORTEX", "Borvale ARM", "UNKNOWN"},        // 55
    {"ARM_CORTEX_M1", "ARMv6_M", "CORTEX", "Borvale ARM", "UNKNOWN"},        // 56
    {"MRW165A", "MRW165x", "MRW165x", "Borvale 165x", "MRW165A"},            // 57
    {"MRW165B", "MRW165x", "MRW165x", "Borvale 165x", "MRW165B"},            // 58
    {"MRW165C", "MRW165x", "MRW165x", "Borvale 165x", "MRW165C"},            // 59
    {"MRW165D", "MRW165x", "MRW165x", "Borvale 165x", "MRW165D"},            // 60
    {"MRW3000", "MRW3000", "MRW3000", "Borvale 3000", "MRW3000"},            // 61
    {"MRW51A", "MRW51X", "MRW51X", "Borvale 8051", "MRW51A"},                // 62
    {"MRW52A", "MRW52X", "MRW52X", "Borvale 8051", "MRW52A"},                // 63
    {"MRW52B", "MRW52X", "MRW52X", "Borvale 8051", "MRW52B"},                // 64
    {"MicroBlaze", "MicroBlaze", "MicroBlaze", "Borvale MicroBlaze", "MB"},  // 65
    {"MIPS32", "MIPS", "MIPS", "Borvale UNKNOWN", "MIPS32"},                 // 66
    {"MIPS32r2", "MIPS", "MIPS", "Borvale UNKNOWN", "MIPS32r2"},             // 67
    {"NiosII_e", "NiosII", "NiosII", "Borvale NiosII", "NiosIIe"},           // 68
    {"NiosII_f", "NiosII", "NiosII", "Borvale NiosII", "NiosIIf"},           // 69
    {"NiosII_s", "NiosII", "NiosII", "Borvale NiosII", "NiosIIs"},           // 70
    {"PPC_405", "PowerPC", "PowerPC", "Borvale PowerPC", "405"},             // 71
    {"MRW80A", "MRW80x", "MRW80x", "Borvale Z80", "MRW80A"},                 // 72
    {"CoreMP7", "ARMv4T", "ARM7TDMI", "Borvale ARM", "ARMv4T"},              // 73
};

} // namespace

// The reference points into the constant table, so it stays valid for the whole run and the caller
// neither copies nor frees anything. Kind 73 gives the last row, CoreMP7, and kind 74 raises.
const TDeviceProcessorNames& DeviceProcessorNames(uint8_t Kind) {
    // Kind is unsigned, so the upper bound is the only one to test. The bound is the count from
    // the header, which is also the array's declared size: more rows than the count do not
    // compile, while fewer would leave rows of null pointers that this test lets through. Change
    // the count and the table together.
    if (Kind >= cDeviceProcessorKindCount)
        throw EConvertError(QStringLiteral("Processor kind %1 is not known (0 to %2)")
                                .arg(Kind)
                                .arg(cDeviceProcessorKindCount - 1));
    // The kind is used directly as the index, with no search, so rows have to stay in kind order.
    // The number behind a row is its index.
    return cProcessorTable[Kind];
}

// The kind is kept in a const member, so the check made here holds for as long as the object
// lives.
TDeviceProcessorInformation::TDeviceProcessorInformation(uint8_t ProcessorKind)
    : FProcessorKind(ProcessorKind) {
    // Called only for its exception; the row it returns is dropped. An unknown kind therefore
    // leaves no constructed object behind, instead of surfacing at the first getter.
    DeviceProcessorNames(ProcessorKind);
}

// Column is a pointer to a member of the row structure, which lets the five getters share one
// lookup and differ only in the column they name. For kind 16, passing Family gives "ARM9E" and
// passing Arch gives "ARMv5TE".
QString TDeviceProcessorInformation::Give(const char* TDeviceProcessorNames::*Column) const {
    // The text is converted from Latin-1 into a new QString, so callers hold no pointer into the
    // table. Names added to the table have to stay within Latin-1.
    return QString::fromLatin1(DeviceProcessorNames(FProcessorKind).*Column);
}

// The family cannot be worked out from the architecture: kinds 4 and 5 are both ARMv2a, yet the
// first belongs to ARM2 and the second to ARM3.
QString TDeviceProcessorInformation::GetDeviceProcessorFamilyString() {
    return Give(&TDeviceProcessorNames::Family);
}
// This may be more specific than the tool-chain target. Kind 19 has architecture ARMv5TEJ but
// target ARMv5TE, so the two are not interchangeable.
QString TDeviceProcessorInformation::GetDeviceProcessorArchString() {
    return Give(&TDeviceProcessorNames::Arch);
}
// The core is the one column whose text differs in every row. Kinds 7 and 73, for example, agree
// in the other four columns and are told apart only here.
QString TDeviceProcessorInformation::GetDeviceProcessorCoreString() {
    return Give(&TDeviceProcessorNames::Core);
}
// Where a row has no specific target the answer is the word "UNKNOWN", not an empty string, as for
// kinds 48 to 56. A caller testing for a missing target has to compare the text.
QString TDeviceProcessorInformation::GetDeviceProcessorToolChainTargetString() {
    return Give(&TDeviceProcessorNames::ToolChainTarget);
}
// Many kinds share one tool chain, so this does not identify a processor. The MIPS kinds 66 and 67
// even share the text of kind 0, although they do have targets of their own.
QString TDeviceProcessorInformation::GetDeviceProcessorToolChainString() {
    return Give(&TDeviceProcessorNames::ToolChain);
}

} // namespace benchware
