// The toolchain service module that embedded projects compile their software through:
// loaded once from the installation's System/ folder (never from anywhere else) and asked
// for a toolchain service object per project; the toolchain kinds by name; and the change
// of an embedded project's device name, which may leave its memory configuration unsuited
// to the new toolchain. Without the module there is no service and no message: callers go
// on without one.
#pragma once

#include <cstdint>

#include <QString>

#include "platform/Exception.h"
#include "platform/Interfaces.h"
#include "rtl/idl/AtlasdeskProjectInterfaces.h"

class IOptionsStorage;
class IProject;

namespace atlasdesk {

enum TToolchainKind : int {
    eToolchain_Unknown,
    eToolchain_165x,
    eToolchain_3000,
    eToolchain_8051,
    eToolchain_ARM,
    eToolchain_MicroBlaze,
    eToolchain_NiosII,
    eToolchain_PowerPC,
    eToolchain_Z80,
    eToolchain_CHC,
};
// The kind of the name ("Borvale ARM", ASCII case ignored); eToolchain_Unknown for others.
TToolchainKind GetToolchainKind(const QString& Name);

// Loads the module and takes its export when not yet bound; a failure is tried again on
// the next call. True when the export is bound.
bool BindKitwarden();
// The module file looked for: Kitwarden.so beside the workspace's library when it is there
// (the installation's System folder), else <program folder>/System/Kitwarden.so.
QString KitwardenModulePath();
// The toolchain service of the project; nil when the module or its export is missing.
// A failure code of the module is raised as EToolchainServiceError.
InterfacePtr<IInterface> GetToolchainService(IProject* Project, const QString& Text1, const QString& Text2,
                                             const QString& Text3);
RACKMERE_DECLARE_EXCEPTION(EToolchainServiceError, Exception)

// The C-to-hardware compiler's target for the FPGA device: "<vendor>_<family>" with the
// family's resource file "<family>.prd" (both in lower case) from the installation's
// System/Borvale/chc/etc/, or "chc_default_device" with "default_resources.prd" when that
// file is missing there. "resource_types.prd" and the resource file are copied into
// Folder, and DefaultOptions/HwCompTargetDevice and HwCompResourceDefinition (the copy's
// path) written. False, with nothing copied or written, when the device manager knows no
// such device.
// Removes Target first, so a file held open by a reader is replaced, not written through.
bool CopyReplacing(const QString& Source, const QString& Target);
bool ApplyChcTargetDevice(const QString& DeviceName, const QString& Folder, IOptionsStorage& Storage);

// For tests: the folder taken as the program's (empty: the running program's), and the
// binding forgotten with the module freed.
void SetKitwardenProgramFolder(const QString& Folder);
void UnbindKitwarden();

// What the workspace keeps of an embedded project's memory (IMemoryConfigurationService),
// installed by the embedded projects' subsystem; without one a project has no memory
// configuration. Not owned; answers the one it replaced.
IMemoryConfigurationService* SetMemoryConfigurationService(IMemoryConfigurationService* Service);

// Gives the embedded project of the path the device name, opening the project when the
// workspace does not have it, and asking first whether to erase a memory configuration
// made for the device it had.
void SetEmbeddedProjectDeviceName(const QString& ProjectPath, const QString& DeviceName);

} // namespace atlasdesk
