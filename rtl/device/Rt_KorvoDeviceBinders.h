// The binders of the JTAG library Chainwarden, the USB driver installer Plugwright and the
// core generator Forgeling: each reaches its module's export by name at run time.
#pragma once

#include <cstdint>

#include <QString>
#include <QStringList>

#include "rtl/device/Rt_KorvoDeviceExports.h"

// ---- Chainwarden ----
// Each loads the library on first use (from the program folder's "System" folder unless it
// is already loaded; while it cannot be loaded, every call tries again) and calls its
// export. A missing library or export is no error: the routine does nothing and answers 0
// or none. A failing status of the export is raised as ESafecallException.
// Whether the library can be loaded and has its port scan (loads it when it can), so that a
// caller can tell a missing library from a machine without cables.
bool ChainwardenAvailable();
int32_t GetJTagPortCount();
void ScanJTagPorts();
void ReleaseJtagPorts();
InterfacePtr<IJtagPort> GetJTagPort(int32_t AIndex);
// The pins of a device's boundary-scan file as the JTAG library reads it (the lines of
// TChainwarden_ReadBSDLPins); none, and Error saying why, when the file cannot be found or
// read or the library is not installed.
QStringList ReadBSDLPins(const QString& AFileName, const QString& AVendor, const QString& AFamily,
                         QString& Error);
void SetJTagTicks(int32_t ATicks);
InterfacePtr<IDeviceManager> GetDeviceManager();
void BeginDebugTrace();
void EndDebugTrace();
void AddDebugTraceMessage(const QString& S);
// The position of the port among the library's ports (the same interface pointer); -1 for
// none or a port that is not listed.
int32_t GetJTagPortIndex(IJtagPort* AJTagPort);

// ---- Plugwright ----
// False without the installer or its export (an export once found is kept); else whether
// the export answered non-zero. Install and uninstall show the busy cursor while they run
// and show the installer's non-empty messages in the error message box (ShowError).
bool UninstallOldVarnoxUSBJTAGDrivers();
bool IsLatestVarnoxUSBJTAGDriverInstalled();
bool InstallLatestVarnoxUSBJTAGDriver();

// ---- Forgeling ----
// None when the module or its export is missing; a failing status is raised.
InterfacePtr<IForgeling> GetForgeling();
// What the generator's last run said, "Error: ..." and "Warning: ..." one an entry; empty
// when the module is not loaded or keeps no messages.
QStringList GetForgelingMessages();
