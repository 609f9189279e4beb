// The device vocabulary every module shares: names of actions, targets and core kinds that
// travel in parameter strings, the IDCODE comparison rule, and the FPGA pin and I/O-standard
// routines. The binders of the JTAG library and its neighbours are in
// Rt_KorvoDeviceBinders.h.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include <QString>

#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "rtl/idl/KorvoWorkspaceInterfaces.h"

// ---- Names that travel in parameter strings and captions ----

inline constexpr int cKorvoActionCount = eKorvoAction_ToggleFirmwareAutoUpdate + 1;
inline constexpr int cKorvoActionTargetCount = eKorvoActionTarget_BoardChain + 1;
inline constexpr int cKorvoCoreKindCount = eKorvoCoreKind_ClockManager + 1;

// The short name of an action (value of "Action"); "None" for a value outside the type.
QString GetKorvoActionShortName(TKorvoAction AAction);
// The short name of a target (value of "Target").
QString GetKorvoActionTargetShortName(TKorvoActionTarget ATarget);
// The name of a core kind ("Processor_Normal" for eKorvoCoreKind_Processor_Standard) and
// its parameter prefix ("Memory_", "Clock_" or empty).
QString GetKorvoCoreKindName(TKorvoCoreKind AKind);
QString GetKorvoCoreKindPrefix(TKorvoCoreKind AKind);

// Name tables of the BSDL and device-information code, read by position.
inline constexpr const char* cCellKindNames[] = {"",     "BC_0", "BC_1", "BC_2", "BC_3", "BC_4",
                                                 "BC_5", "BC_6", "BC_7", "BC_8", "BC_9", "BC_10"};
inline constexpr const char* cCellFunctionNames[] = {
    "", "Input", "Clock", "Output2", "Output3", "Control", "ControlR", "Internal", "BiDir", "ObserveOnly"};
inline constexpr const char* cScanClockHaltModeNames[] = {"None", "Low", "Both"};
inline constexpr const char* cScanPinKindNames[] = {"Normal", "TRST", "TCK",   "TDO",
                                                    "TDI",    "TMS",  "Power", "Ground"};
inline constexpr const char* cDeviceStateCaptions[] = {"Unknown",        "Reset",           "Programmed",
                                                       "Read Protected", "Write Protected", "R/W Protected"};
inline constexpr const char* cSlewRateNames[] = {"SLOW", "FAST", "VERY_SLOW"};
inline constexpr const char* cDriveStrengthNames[] = {
    "2mA",  "3mA",  "4mA",  "6mA",   "7mA", "8mA",  "10mA", "12mA", "14mA", "16mA", "17mA",
    "18mA", "20mA", "24mA", "3.5mA", "5mA", "15mA", "21mA", "25mA", "33mA", "35mA"};
inline constexpr const char* cParallelPortCableKindNames[] = {
    "Unknown",    "Xilinx Standard", "Altera Standard", "Tessaplex-TP1 (Rev1)", "Tessaplex-TP1 (Rev2)",
    "Burch Board"};

// ---- IDCODEs (IEEE 1149.1 layout: bit 0 set, manufacturer in bits 1-11, part number in
// bits 12-27, version in bits 28-31) ----

// Devices of manufacturer 0x6E are told apart by version, so their code is kept whole;
// every other code loses its version bits.
uint32_t GetMaskedIdCode(uint32_t IdCode);
// Whether two IDCODEs denote the same device: the JTAG library's comparison (which knows
// the aliases of its driver modules) when it is there, else the masked codes. An error of
// the library's device manager reaches the caller.
bool CompareIdCodes(uint32_t IdCodeA, uint32_t IdCodeB);
// The maker's name for an IDCODE's 11-bit JEDEC manufacturer code (bits 1-11: the bank's
// continuation count in the upper four bits, the code in the lower seven); empty for a
// maker the table does not hold.
QString GetJedecManufacturerName(uint32_t ManufacturerCode);

// ---- Parameter strings (zero-terminated UTF-8 texts, "Name=Value|...") ----

// The action named by "Action", or the whole text when that key is absent (a bare short
// name); short names compare ignoring ASCII case; anything else is eKorvoAction_None.
TKorvoAction GetKorvoActionFromParameters(const char* Parameters);
TKorvoActionTarget GetKorvoActionTargetFromParameters(const char* Parameters);
// The values of "ActionParameter" and "ToolchainName"; empty when absent.
QString GetKorvoActionParameterFromParameters(const char* Parameters);
QString GetToolchainNameFromParameters(const char* Parameters);
// A core kind by name ignoring ASCII case; "Processor_Standard" is accepted too; else None.
TKorvoCoreKind GetKorvoCoreKindFromString(const QString& S);
// The core kind named by "KORVO_CORE"; None when absent.
TKorvoCoreKind GetKorvoCoreKindFromParameters(const char* Parameters);

// ---- FPGA I/O standards ----

inline constexpr int cDeviceIOStandardTypeCount = eDSSTL15T_DCI + 1;
QString GetIOStandardShortName(TDeviceIOStandardType AType);
QString GetIOStandardLongName(TDeviceIOStandardType AType);
// Members of the differential standards.
bool IOStandardTypeIsDifferential(TDeviceIOStandardType AType);
// Whether the name (short or long, ignoring ASCII case) is that of a differential standard.
bool IsDifferentialIOStandard(const QString& AStandardName);

// ---- FPGA devices and pins ----

// Whether the library reference names a device whose driver supports "FPGA" or "CPLD".
// False without the JTAG library, the device or its driver.
bool IsFPGADevice(const QString& LibraryReference);
// The vendor of such a device. False when there is no device manager, device, driver or
// FPGA/CPLD support, or the vendor is none of the four; AVendorKind then stays as it was.
bool GetFPGAVendorKindFromLibRef(const QString& LibraryReference, TFPGAVendorKind& AVendorKind);

// Pin numbers of Actel and Xilinx devices in packages that are not grid arrays are
// written "P12" on the PCB and by Xilinx tools, "12" in schematics. A purely numeric pin is
// required there; EConvertError otherwise.
QString GetFPGAPinNumber(const QString& APinNumber, IDeviceInformation* DeviceInfo);
QString GetFPGASchPinNumber(const QString& APortPinNumber, IDeviceInformation* DeviceInfo);
QString GetFPGAVendorPinNumber(const QString& APortPinNumber, IDeviceInformation* DeviceInfo);

// ---- 32-bit elements of memory images ----

bool ElementsEqual(uint32_t Element1, uint32_t Element2);
// Byte Index counted from the least significant.
uint8_t GetByteFromElement(int32_t Index, uint32_t AElement);
// Stores AByte in byte 3 - Index (Index 0 is the most significant byte) and answers
// 3 - Index; an Index outside 0..3 changes nothing and answers -1.
int32_t SetByteOnElement(int32_t Index, uint32_t& AElement, uint8_t AByte);
// Count zero-filled elements (none for a negative count).
std::unique_ptr<uint32_t[]> AllocateElementArray(int32_t Count);
void FreeElementArray(std::unique_ptr<uint32_t[]>& ABuffer);
// B - A in 64 bits: the last address of a space from its start and size.
int64_t Int64Difference(uint32_t A, int64_t B);

// The memory access of a driver: read or write ByteCount bytes at Address of a memory space.
using TMemoryTransfer = std::function<bool(void* Buffer, int64_t Address, int32_t ByteCount)>;
// Whether the four bytes at Address can be written: each is written plus one and read
// back. The bytes found there are written back whatever the read-back shows, so the target
// memory is left as it was. False when the memory cannot be read.
bool IsAddressWritable(const TMemoryTransfer& ARead, const TMemoryTransfer& AWrite, int64_t Address);
// The same through a driver's ReadMemory and WriteMemory of one memory space.
bool IsAddressWritable(IKorvoDriver* ADriver, int32_t MemorySpaceIndex, int64_t Address);

inline constexpr int cMemoryImageSize = 0x40000;
using TMemoryImage = std::array<uint8_t, cMemoryImageSize>;
void ClearMemoryImage(TMemoryImage& ABuffer);
