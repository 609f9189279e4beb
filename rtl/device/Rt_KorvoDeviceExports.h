// The exports that the device runtime's binders look up by name, with their shapes: the
// modules that implement them (the JTAG library, the USB driver installer, the core
// generator, the devices view) define them with C linkage and these signatures, and none
// lets an exception out.
//
// Kept apart from the binders, whose C++ routines carry some of the same names: a module
// that defines the exports includes this header, never Rt_KorvoDeviceBinders.h.
#pragma once

#include <cstdint>

#include <QStringList>

#include "rtl/idl/KorvoDeviceInterfaces.h"

// The JTAG library Chainwarden: each answers a status, 0 for success.
inline constexpr char cChainwardenFileName[] = "Chainwarden.so";
using TChainwarden_GetJTagPortCount = HRESULT (*)(int32_t* Count) noexcept;
using TChainwarden_ScanJTagPorts = HRESULT (*)() noexcept;
using TChainwarden_ReleaseJTagPorts = HRESULT (*)() noexcept;
using TChainwarden_GetJTagPort = HRESULT (*)(int32_t Index, IJtagPort** Port) noexcept;
using TChainwarden_SetJTagTicks = HRESULT (*)(int32_t Ticks) noexcept;
using TChainwarden_GetDeviceManager = HRESULT (*)(IDeviceManager** Manager) noexcept;
// The pins of a device's boundary-scan description, read as the device manager reads the
// device's own: the file name as a driver gives it, in the library's folder of its vendor and
// family. One line per pin, "<pin number>\t<port name>\t<kind>\t<direction>" (TScanPinKind
// and TPinElectrical as numbers), followed for a pin of a differential pair by
// "\t<pair's positive port>\t<P or N>"; a failing status leaves Error saying why.
using TChainwarden_ReadBSDLPins = HRESULT (*)(const QString* FileName, const QString* Vendor,
                                              const QString* Family, QStringList* Pins,
                                              QString* Error) noexcept;
using TChainwarden_DebugTrace = HRESULT (*)() noexcept;
using TChainwarden_AddDebugTraceMessage = HRESULT (*)(const char16_t* S) noexcept;
// The debugger panels of processor devices: the module that owns the processor forms
// installs these (nil, nil takes them out); the device manager calls them with each
// processor device as it hands the device out and takes it back. They must not raise.
using TChainwarden_DebuggerPanelProc = void (*)(IKorvoDevice* Device);
using TChainwarden_SetDebuggerPanelProcs = HRESULT (*)(TChainwarden_DebuggerPanelProc Added,
                                                       TChainwarden_DebuggerPanelProc Removed) noexcept;

// The USB JTAG driver installer Plugwright: non-zero for yes or success. The message
// call-back takes zero-terminated UTF-16 text.
inline constexpr char cPlugwrightFileName[] = "Plugwright.so";
using TPlugwrightProc = void (*)();
using TPlugwrightMessageProc = void (*)(const char16_t* AMessage);
using TPlugwright_InstallProc = int32_t (*)(TPlugwrightProc BeginProc, TPlugwrightProc EndProc,
                                            TPlugwrightMessageProc MessageProc) noexcept;
using TPlugwright_QueryProc = int32_t (*)() noexcept;
// The installer's own entries: 0 on success, 1602 on failure.
using TPlugwright_MsiProc = uint32_t (*)(uint32_t Handle) noexcept;

// The core generator Forgeling: status 0 for success.
inline constexpr char cForgelingFileName[] = "Forgeling.so";
// The extension of the cores' netlists a driver asks for unless it says otherwise.
inline constexpr char cCoreNetlistExtension[] = ".EDN";
using TForgeling_GetForgeling = HRESULT (*)(IForgeling** Generator) noexcept;
using TForgeling_GetMessages = void (*)(QStringList* Messages) noexcept;
