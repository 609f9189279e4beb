// Rt_KorvoDevices_imp: the device runtime unit for scripts: the JTAG library's ports,
// channels and devices, BSDL models, drivers, the device manager and the flows, the
// unit's IDCODE, parameter-string and pin routines and its constants.
#include <utility>

#include "platform/Modules.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/device/Rt_KorvoDevices.h"
#include "rtl/device/Rt_KorvoTessaplex.h"
#include "rtl/device/Rt_KorvoWorkspace.h"
#include "rtl/korvo/Rt_ProcessorDevices.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/scriptbindings/ScriptTextMethods.h"

// Publishes the device library to scripts: interface types first, then routines, methods,
// constants and properties. Routines whose C++ form does not suit a script call go through
// adapters ending in _W, which unwrap interface pointers, turn strings into 8-bit text or
// reinterpret signed IDCODEs; the others are bound directly. Tables of names supply most
// hand-written constants and section properties, and in several of them a name's position is its
// value. The generated steps for the interfaces are interleaved with the hand-written ones, and
// their order in the registration function matters.
RACKMERE_IDL_SCRIPT_STEPS(KorvoDeviceInterfaces)

namespace script_bindings {

namespace {

// The parameter-string routines read 8-bit text.
TKorvoAction GetKorvoActionFromParameters_W(const QString& parameters) {
    // The byte array from toUtf8 is a temporary that lasts until the end of this statement, so the
    // pointer is good during the call and not after it. Text outside ASCII grows on the way: "é"
    // arrives as two bytes.
    return ::GetKorvoActionFromParameters(parameters.toUtf8().constData());
}
TKorvoActionTarget GetKorvoActionTargetFromParameters_W(const QString& parameters) {
    return ::GetKorvoActionTargetFromParameters(parameters.toUtf8().constData());
}
// The result is a QString, built before the temporary bytes go away.
QString GetKorvoActionParameterFromParameters_W(const QString& parameters) {
    return ::GetKorvoActionParameterFromParameters(parameters.toUtf8().constData());
}
QString GetToolchainNameFromParameters_W(const QString& parameters) {
    return ::GetToolchainNameFromParameters(parameters.toUtf8().constData());
}

// The element is taken by reference, so the change lands in the caller's variable; nothing is
// returned.
void SetByteOnElement_W(int32_t index, uint32_t& element, uint8_t byte) {
    ::SetByteOnElement(index, element, byte);
}

// While the devices view is live its rack reads the boards through these ports many times a
// second; letting go of them under it would fail every read after. A live devices view is
// therefore taken off line, which lets go of the ports as its Live switch does.
void ReleaseJtagPorts_W() {
    // Each test guards the next: the workbench is asked for only when its module is loaded, the
    // preferences only when there is a workbench, and Live only when there are preferences. If any
    // of them fails, or Live is off, control drops to the plain release below.
    if (GetModuleHandle(QString::fromLatin1(cGatecraftFileName)))
        if (const InterfacePtr<IKorvoWorkbench> workbench = GetKorvoWorkbench())
            if (const InterfacePtr<IKorvoWorkbenchPreferences> preferences = workbench->Preferences();
                preferences && preferences->GetLive()) {
                // The return keeps the ports from being released a second time by the call below.
                preferences->SetLive(false);
                return;
            }
    ::ReleaseJtagPorts();
}

// The port is identified by its interface pointer; the smart pointer is only borrowed and remains
// the caller's.
int32_t GetJTagPortIndex_W(const InterfacePtr<IJtagPort>& port) {
    return ::GetJTagPortIndex(port.Get());
}

bool DeviceIsTessaplexController_W(const InterfacePtr<IKorvoDevice>& device) {
    return ::DeviceIsTessaplexController(device.Get());
}

// Scripts pass IDCODEs as Integers; the bits are what count.
bool CompareIdCodes_W(int32_t a, int32_t b) {
    // The cast works modulo 2^32 and keeps all 32 bits. An IDCODE of 0x80000001 reaches this point
    // as -2147483647 and becomes 0x80000001 again, so codes with the top bit set compare
    // correctly.
    return ::CompareIdCodes(static_cast<uint32_t>(a), static_cast<uint32_t>(b));
}

QString GetDeviceNameForProcessor_W(const InterfacePtr<ISch_Component>& processor) {
    return ::GetDeviceNameForProcessor(processor.Get());
}
// The interface goes back in a smart pointer, so the script receives a held reference and not a
// bare address.
InterfacePtr<IDeviceMemoryInformation> GetDeviceMemoryInfoForProcessor_W(const InterfacePtr<ISch_Component>& processor) {
    return ::GetDeviceMemoryInfoForProcessor(processor.Get());
}

// The three pin adapters have the same signature, so binding one in place of another would still
// compile; the published name and the routine have to be kept in step by hand.
QString GetFPGAPinNumber_W(const QString& pin, const InterfacePtr<IDeviceInformation>& info) {
    return ::GetFPGAPinNumber(pin, info.Get());
}
QString GetFPGASchPinNumber_W(const QString& pin, const InterfacePtr<IDeviceInformation>& info) {
    return ::GetFPGASchPinNumber(pin, info.Get());
}
QString GetFPGAVendorPinNumber_W(const QString& pin, const InterfacePtr<IDeviceInformation>& info) {
    return ::GetFPGAVendorPinNumber(pin, info.Get());
}

// Integer constants are published as unsigned values of their size.
void BindUnsigned(TBindingList& list, const char* name, uint32_t value) {
    // Widening to 64 bits before the value is wrapped keeps it positive: 0xFFFFFFFF is published
    // as 4294967295, not -1, and Bit31 as 2147483648.
    BindConstant(list, name, TScriptValue(static_cast<int64_t>(value)));
}

// Latin-1 maps each byte to one character, which suits the plain ASCII names and texts used here.
void BindText(TBindingList& list, const char* name, const char* value) {
    BindConstant(list, name, TScriptValue(QString::fromLatin1(value)));
}

// The differential I/O standards are stored over the members 40 .. 143 only: bit k of
// byte i stands for member 40 + 8 i + k, and the 13 bytes are the text's characters.
QString DifferentialIOStandardBytes() {
    // 13 bytes of 8 bits make 104 members, 40 to 143. Member 57 is 17 past the first, so it is bit
    // 1 of byte 2 and adds 2 to the character at index 2.
    constexpr int first = 40;
    constexpr int bytes = 13;
    // The length is set here and does not depend on the content: a byte with no differential
    // member stays as a zero character inside the text. A reader must go by the length of 13 and
    // not stop at the first zero.
    QString text(bytes, QChar(0));
    for (int i = 0; i < bytes; ++i) {
        ushort byte = 0;
        // The byte is gathered in full before it is stored, lowest member in the lowest bit.
        for (int k = 0; k < 8; ++k)
            if (IOStandardTypeIsDifferential(static_cast<TDeviceIOStandardType>(first + 8 * i + k)))
                byte |= static_cast<ushort>(1u << k);
        // The number becomes the character code directly, with no text encoding between, so values
        // from 128 to 255 survive unchanged.
        text[i] = QChar(byte);
    }
    return text;
}

// Packs a set into an integer, one bit per member at the member's ordinal: ordinals 0 and 3 give 1
// + 8 = 9. An empty list gives 0 and a repeated member changes nothing. The 1 is widened before
// the shift so that ordinals above 31 still fit; ordinals must stay below 63 for the result to
// remain positive.
template <class E> int64_t SetByte(std::initializer_list<E> members) {
    int64_t bits = 0;
    for (E m : members)
        bits |= int64_t(1) << static_cast<int>(m);
    return bits;
}

// Fills the list in the order written. Names and numbers are what scripts are written against, so
// in the position-numbered tables below a new name belongs at the end: one put in the middle would
// renumber all that follow.
void BindUnitConstants(TBindingList& list) {
    BindUnsigned(list, "cMemoryLength", 65535);
    BindUnsigned(list, "cJTagTicksDefault", 4);
    BindUnsigned(list, "cJTagTicksMax", 255);
    BindUnsigned(list, "cJTagDelay_OCDS", 5);
    // The index is the bit number, so the order of the names has to match.
    static const char* const bitNames[] = {
        "Bit0",  "Bit1",  "Bit2",  "Bit3",  "Bit4",  "Bit5",  "Bit6",  "Bit7",  "Bit8",  "Bit9",  "Bit10",
        "Bit11", "Bit12", "Bit13", "Bit14", "Bit15", "Bit16", "Bit17", "Bit18", "Bit19", "Bit20", "Bit21",
        "Bit22", "Bit23", "Bit24", "Bit25", "Bit26", "Bit27", "Bit28", "Bit29", "Bit30", "Bit31"};
    // The counter is signed because the loop ends when it falls below zero, which an unsigned one
    // never does. The shifted 1 is unsigned so that bit 31 is a plain value, 2147483648.
    for (int n = 31; n >= 0; --n)
        BindUnsigned(list, bitNames[n], uint32_t(1) << n);
    BindUnsigned(list, "cMemoryElementZero", 0);
    BindUnsigned(list, "cMemoryAddressZero", 0);
    BindUnsigned(list, "eDeviceProcessor_TYPE_UNKNOWN", 0);
    BindUnsigned(list, "eDeviceProcessor_TYPE_HARD", 1);
    BindUnsigned(list, "eDeviceProcessor_TYPE_SOFT", 2);
    BindUnsigned(list, "eDeviceProcessor_TYPE_GENERIC", 3);
    BindUnsigned(list, "eDeviceProcessor_BYTE_ORDER_LITTLE_ENDIAN", 0);
    BindUnsigned(list, "eDeviceProcessor_BYTE_ORDER_BIG_ENDIAN", 1);
    BindUnsigned(list, "eEdgeRising", 0);
    BindUnsigned(list, "eEdgeFalling", 1);
    BindText(list, "cGenericDeviceName", "GenericDevice");
    BindText(list, "cGenericARM7DeviceName", "GenericARM7Device");
    BindText(list, "cGenericARM920TDeviceName", "GenericARM920TDevice");
    BindText(list, "cGenericFamilyName", "Generic");
    // The breakpoint sets are published as integers, with the bit at a kind's ordinal standing for
    // that kind. A script tests membership by masking that bit, not by comparing the whole number.
    BindConstant(list, "cBreakpoints_Program",
                 TScriptValue(SetByte(
                     {eBreakpointKind_Program_FetchAnyOpcode, eBreakpointKind_Program_FetchSpecificOpcode})));
    BindConstant(list, "cBreakpoints_Data",
                 TScriptValue(SetByte(
                     {eBreakpointKind_DataAtAddress_AnyValue, eBreakpointKind_DataAtAddress_SpecificValue})));
    // Cuts across the two sets above: it takes the specific-value member from each, so it overlaps
    // both.
    BindConstant(list, "cBreakpoints_SpecificData",
                 TScriptValue(SetByte({eBreakpointKind_Program_FetchSpecificOpcode,
                                       eBreakpointKind_DataAtAddress_SpecificValue})));
    struct TNamed {
        const char* Name;
        uint32_t Value;
    };
    // The Control values are single bits that can be combined. The MemAccess ones are sums:
    // ReadProgram 5 is MemoryRead 4 plus Program 1, and WriteProgram 3 is MemoryWrite 2 plus
    // Program 1. The JTAG values are plain codes, not masks. Some numbers occur twice within a
    // group, such as 64 for ExternalAccess and PeripheralClockEnable or 0 for Data and InActive,
    // so a name cannot be recovered from its number.
    static const TNamed codes[] = {
        {"Korvo_Control_StepCounterBreakpointEnable", 128},
        {"Korvo_Control_ExternalAccess", 64},
        {"Korvo_Control_PeripheralClockEnable", 64},
        {"Korvo_Control_Reset", 32},
        {"Korvo_Control_DebugEnable", 16},
        {"Korvo_Control_DebugAcknowledge", 8},
        {"Korvo_Control_DebugRequest", 4},
        {"Korvo_Control_DebugStep", 2},
        {"Korvo_Control_DebuggerProgramSelect", 1},
        {"Korvo_MemAccess_MemoryRead", 4},
        {"Korvo_MemAccess_MemoryWrite", 2},
        {"Korvo_MemAccess_Data", 0},
        {"Korvo_MemAccess_Program", 1},
        {"Korvo_MemAccess_ReadData", 4},
        {"Korvo_MemAccess_ReadProgram", 5},
        {"Korvo_MemAccess_WriteData", 2},
        {"Korvo_MemAccess_WriteProgram", 3},
        {"Korvo_MemAccess_InActive", 0},
        {"JTAG_ExTest", 0},
        {"JTAG_IdCode", 1},
        {"JTAG_Reset", 2},
        {"JTAG_Memac", 10},
        {"JTAG_KorvoEnable", 11},
        {"JTAG_Bypass", 15},
    };
    for (const TNamed& c : codes)
        BindUnsigned(list, c.Name, c.Value);
    // Published as text because 104 bits do not fit in a 64-bit integer.
    BindConstant(list, "cDifferentialIOStandardTypes", TScriptValue(DifferentialIOStandardBytes()));
    // The numbers do not follow speed: eVerySlow is 2, above eFast at 1, so scripts can test them
    // for equality but not rank them.
    BindUnsigned(list, "eSlow", 0);
    BindUnsigned(list, "eFast", 1);
    BindUnsigned(list, "eVerySlow", 2);
    // Position is the value, and the list is not sorted by the number in the name: e24m is 13,
    // e3_5m is 14 and e5m is 15.
    static const char* const drives[] = {"e2m",   "e3m",  "e4m",  "e6m",  "e7m",  "e8m",  "e10m",
                                         "e12m",  "e14m", "e16m", "e17m", "e18m", "e20m", "e24m",
                                         "e3_5m", "e5m",  "e15m", "e21m", "e25m", "e33m", "e35m"};
    for (uint32_t i = 0; i < std::size(drives); ++i)
        BindUnsigned(list, drives[i], i);
    // Position is the value here too: eIOPin is 0, eClkDiffP_Pin 13 and eDLL_Pin 15.
    static const char* const pinKinds[] = {"eIOPin",        "eVREFPin",      "eCLKPin",       "eSpecialPin",
                                           "eInputOnlyPin", "eDCIP_Pin",     "eDCIN_Pin",     "eDiffP_Pin",
                                           "eDiffN_Pin",    "eHDiffP_Pin",   "eHDiffN_Pin",   "eTransDiffPin",
                                           "eRecDiffPin",   "eClkDiffP_Pin", "eClkDiffN_Pin", "eDLL_Pin"};
    for (uint32_t i = 0; i < std::size(pinKinds); ++i)
        BindUnsigned(list, pinKinds[i], i);
    // Scripts see 4294967295, so a comparison with -1 does not match.
    BindUnsigned(list, "cUnknownInstruction", 0xFFFFFFFFu);
    BindText(list, "cSupportsCPLDDevice", "CPLD");
    BindText(list, "cSupportsFPGADevice", "FPGA");
    BindText(list, "cSupportsPROMDevice", "PROM");
    BindText(list, "cSupportsHardProcessor", "PROC");
    BindText(list, "cSupportsSoftProcessor", "SPROC");
    BindText(list, "cSupportsGenericProcessor", "GPROC");
    BindText(list, "cFlashFileNameExtension", "FlashFileNameExtension");
    // Each row pairs the published name with its text, and the text cannot be derived from the
    // name: cCoreGenParm_FileName stands for "Filename" with a small n, and cCoreGenParm_Family
    // for "DeviceFamily".
    static const char* const coreGen[][2] = {
        {"cCoreGenParm_FileName", "Filename"},
        {"cCoreGenParm_ModuleType", "ModuleType"},
        {"cCoreGenParm_Vendor", "Vendor"},
        {"cCoreGenParm_Family", "DeviceFamily"},
        {"cCoreGenParm_ComponentName", "ComponentName"},
        {"cCoreGenParm_InferRam", "InferRam"},
        {"cCoreGenParm_Depth", "Depth"},
        {"cCoreGenParm_Width", "Width"},
        {"cCoreGenParm_HexWidth", "HexWidth"},
        {"cCoreGenParm_DepthA", "DepthA"},
        {"cCoreGenParm_WidthA", "WidthA"},
        {"cCoreGenParm_DepthB", "DepthB"},
        {"cCoreGenParm_WidthB", "WidthB"},
        {"cCoreGenParm_ByteIndex", "ByteIndex"},
        {"cCoreGenParm_HalfIndex", "HalfIndex"},
        {"cCoreGenParm_HexFileName", "HexFileName"},
        {"cCoreGenParm_ClockEdgeIsRising", "ClockEdgeIsRising"},
        {"cCoreGenParm_EnablePin", "EnablePin"},
        {"cCoreGenParm_ResetPin", "ResetPin"},
        {"cCoreGenParm_ByteWrites", "ByteWrites"},
        {"cCoreGenParm_PreloadDonePin", "PreloadDonePin"},
        {"cCoreGenParm_BusFormat", "BusFormat"},
        {"cCoreGenParm_Clock_Count", "Clock_Count"},
        {"cCoreGenParm_Clock_InputFrequency", "Clock_InputFrequency"},
        {"cCoreGenParm_ClockA_Operation", "ClockA_Operation"},
        {"cCoreGenParm_ClockB_Operation", "ClockB_Operation"},
        {"cCoreGenParm_ClockC_Operation", "ClockC_Operation"},
        {"cCoreGenParm_ClockD_Operation", "ClockD_Operation"},
    };
    for (const auto& c : coreGen)
        BindText(list, c[0], c[1]);
    // Numbered by position from eTargetBoardKind_Unknown at 0; the two Tessaplex revisions are 3
    // and 4.
    static const char* const boards[] = {"eTargetBoardKind_Unknown",
                                         "eTargetBoardKind_Xilinx",
                                         "eTargetBoardKind_Altera",
                                         "eTargetBoardKind_Tessaplex_TP1_Rev1",
                                         "eTargetBoardKind_Tessaplex_TP1_Rev2",
                                         "eTargetBoardKind_BurchBoard"};
    for (uint32_t i = 0; i < std::size(boards); ++i)
        BindUnsigned(list, boards[i], i);
}

// The getter is spelled out because it does not always follow from the property: BoardMask_TCK is
// read by GetBoardChannelMask_TCK, and SoftBreakpoints by GetAllocatedSoftBreakpointByIndex.
template <class I> void BindReadOnly(const char* name, const char* getter, const char* type) {
    BindIntfProperty<I>(name, getter, "", type);
}

// Properties read by Get and written by Set plus their names; each row is name and type.
template <class I, size_t N> void BindReadWrite(const char* const (&rows)[N][2]) {
    // N is deduced from the table, so a row can be added without touching a count. The interface
    // is not part of the rows and has to be named at each call.
    for (const auto& p : rows) {
        // The row "Size" gives GetSize and SetSize. Both arrays are named locals so that their
        // characters outlast the binding call; they are gone when the next row starts.
        const QByteArray get = QByteArray("Get") + p[0], set = QByteArray("Set") + p[0];
        BindIntfProperty<I>(p[0], get.constData(), set.constData(), p[1]);
    }
}

// Accessors are given by name only, so a misspelled one still compiles.
void BindUnitProperties() {
    BindIntfProperty<IBitLevelJTagChannel>("TCK", "GetTCK", "SetTCK", "Byte");
    BindIntfProperty<IBitLevelJTagChannel>("TDO", "GetTDO", "SetTDO", "Byte");
    BindIntfProperty<IBitLevelJTagChannel>("TDI", "GetTDI", "SetTDI", "Byte");
    BindIntfProperty<IBitLevelJTagChannel>("TMS", "GetTMS", "SetTMS", "Byte");
    BindReadOnly<IDeviceDebugManager>("SoftBreakpoints", "GetAllocatedSoftBreakpointByIndex",
                                      "ISoftBreakpoint");
    BindReadOnly<IDeviceDebugManager>("HardBreakpoints", "GetAllocatedHardBreakpointByIndex",
                                      "IHardBreakpoint");
    static const char* const archSection[][2] = {{"Designator", "TDynamicString"},
                                                 {"DeviceMemoryIndex", "LongWord"},
                                                 {"BusName", "TDynamicString"},
                                                 {"BusType", "TDynamicString"},
                                                 {"Size", "LongWord"},
                                                 {"StartAddress", "LongWord"},
                                                 {"Description", "TDynamicString"},
                                                 {"AddressWidth", "LongWord"},
                                                 {"IsMappedIO", "Boolean"}};
    BindReadWrite<IDeviceMemoryArchitectureSection>(archSection);
    // Several names recur from the table above, but they are bound to another interface and do not
    // collide. ParentMap has an interface type and leads from a logical section to an architecture
    // section.
    static const char* const logicalSection[][2] = {{"Designator", "TDynamicString"},
                                                    {"DeviceMemoryIndex", "LongWord"},
                                                    {"BusName", "TDynamicString"},
                                                    {"BusType", "TDynamicString"},
                                                    {"IsDefault", "Boolean"},
                                                    {"ParentMap", "IDeviceMemoryArchitectureSection"},
                                                    {"StartAddress", "LongWord"},
                                                    {"UsageType", "TDynamicString"},
                                                    {"PhysicalType", "TDynamicString"},
                                                    {"Size", "LongWord"},
                                                    {"MAU", "LongWord"}};
    BindReadWrite<IDeviceMemoryLogicalSection>(logicalSection);
    BindReadOnly<IJtagParallelPort_ChannelMapping>("Mask_TCK", "GetMask_TCK", "Integer");
    BindReadOnly<IJtagParallelPort_ChannelMapping>("Mask_TDO", "GetMask_TDO", "Integer");
    BindReadOnly<IJtagParallelPort_ChannelMapping>("Mask_TDI", "GetMask_TDI", "Integer");
    BindReadOnly<IJtagParallelPort_ChannelMapping>("Mask_TMS", "GetMask_TMS", "Integer");
    BindReadOnly<IJtagPort>("BoardMask_TCK", "GetBoardChannelMask_TCK", "Integer");
    BindReadOnly<IJtagPort>("BoardMask_TDO", "GetBoardChannelMask_TDO", "Integer");
    BindReadOnly<IJtagPort>("BoardMask_TDI", "GetBoardChannelMask_TDI", "Integer");
    BindReadOnly<IJtagPort>("BoardMask_TMS", "GetBoardChannelMask_TMS", "Integer");
    BindIntfProperty<ISoftBreakpoint>("MemorySpace", "GetMemorySpace", "SetMemorySpace", "Integer");
}

// The methods that only read the text they are given; CustomAction_GetState fills two
// buffers of the caller and stays unpublished.
void BindTextReadingMethods() {
    // The template arguments are the result type followed by the script's parameters, and they
    // must agree with the lambda after the interface reference.
    BindIntfCall<IDeviceManager, QString, const QString&, const QString&>(
        "ChoosePhysicalDevice", 5, [](IDeviceManager& m, const QString& name, const QString& filter) {
            // Being a named local, the text stays alive until the lambda returns, so the pointer
            // from Data is valid for the whole call. Only the filter needs this; the name goes on
            // as a QString.
            TTextArgument text(filter);
            return m.ChoosePhysicalDevice(name, text.Data());
        });
    BindIntfCall<IKorvoDriver, LongBool, const QString&>("Supports", 56,
                                                         [](IKorvoDriver& d, const QString& action) {
                                                             TTextArgument text(action);
                                                             return d.Supports(text.Data());
                                                         });
    // The same published name as on the driver, kept apart by the interface it is bound to.
    BindIntfCall<IKorvoDevice, LongBool, const QString&>("Supports", 95,
                                                         [](IKorvoDevice& d, const QString& action) {
                                                             TTextArgument text(action);
                                                             return d.Supports(text.Data());
                                                         });
}

} // namespace

// The sequence runs from what is named to what names it: types come before the routines, methods
// and properties that mention them, and methods before the properties that use them as accessors.
void Register_Rt_KorvoDevices_imp() {
    const TBindingUnitStart unit("Rt_KorvoDevices_imp");
    if (!unit) return;
    TBindingUnitLists& lists = ModuleBindingLists();
    ScriptTypes_KorvoDeviceInterfaces();
    lists.Add(QStringLiteral("Rt_KorvoDevices_imp.Records"));

// The script name is the C++ name turned into text, and :: picks the global routine over anything
// of that name in this namespace.
#define KORVODEVICES_BIND(Name) BindRoutine(#Name, ScriptRoutine(&::Name))
// Only the function gets the suffix: SetByteOnElement binds SetByteOnElement_W under the name
// "SetByteOnElement". Using the plain macro for such a routine would bypass its adapter.
#define KORVODEVICES_BIND_W(Name) BindRoutine(#Name, ScriptRoutine(&Name##_W))
    KORVODEVICES_BIND(ElementsEqual);
    KORVODEVICES_BIND(GetByteFromElement);
    KORVODEVICES_BIND_W(SetByteOnElement);
    KORVODEVICES_BIND(IsFPGADevice);
    KORVODEVICES_BIND(GetFPGAVendorKindFromLibRef);
    KORVODEVICES_BIND(GetJTagPortCount);
    KORVODEVICES_BIND(GetJTagPort);
    KORVODEVICES_BIND_W(GetJTagPortIndex);
    KORVODEVICES_BIND(ScanJTagPorts);
    // Scripts know it with the lower-case "tag".
    KORVODEVICES_BIND_W(ReleaseJtagPorts);
    KORVODEVICES_BIND(SetJTagTicks);
    KORVODEVICES_BIND(GetDeviceManager);
    KORVODEVICES_BIND(GetForgeling);
    KORVODEVICES_BIND_W(GetKorvoActionFromParameters);
    KORVODEVICES_BIND_W(GetKorvoActionTargetFromParameters);
    KORVODEVICES_BIND_W(GetKorvoActionParameterFromParameters);
    KORVODEVICES_BIND_W(GetToolchainNameFromParameters);
    KORVODEVICES_BIND_W(DeviceIsTessaplexController);
    KORVODEVICES_BIND(IdCodeIsTessaplexController);
    KORVODEVICES_BIND(GetMaskedIdCode);
    KORVODEVICES_BIND_W(CompareIdCodes);
    KORVODEVICES_BIND(IsDifferentialIOStandard);
    KORVODEVICES_BIND_W(GetFPGAPinNumber);
    KORVODEVICES_BIND_W(GetFPGASchPinNumber);
    KORVODEVICES_BIND_W(GetFPGAVendorPinNumber);
    KORVODEVICES_BIND_W(GetDeviceNameForProcessor);
    KORVODEVICES_BIND_W(GetDeviceMemoryInfoForProcessor);
    KORVODEVICES_BIND(UninstallOldVarnoxUSBJTAGDrivers);
    KORVODEVICES_BIND(IsLatestVarnoxUSBJTAGDriverInstalled);
    KORVODEVICES_BIND(InstallLatestVarnoxUSBJTAGDriver);
    KORVODEVICES_BIND(BeginDebugTrace);
    KORVODEVICES_BIND(EndDebugTrace);
    KORVODEVICES_BIND(AddDebugTraceMessage);
#undef KORVODEVICES_BIND
#undef KORVODEVICES_BIND_W

    // Done ahead of the property steps below, whose entries refer to methods such as GetTCK and
    // SetTCK by name.
    ScriptMethods_KorvoDeviceInterfaces();
    BindTextReadingMethods();

    TBindingList& constants = lists.Add(QStringLiteral("Rt_KorvoDevices_imp.Constants"));
    BindUnitConstants(constants);
    // Adds to the same list, so the hand-written constants stand before the interfaces' own.
    ScriptConstants_KorvoDeviceInterfaces(constants);

    ScriptProperties_KorvoDeviceInterfaces();
    BindUnitProperties();
}

} // namespace script_bindings
