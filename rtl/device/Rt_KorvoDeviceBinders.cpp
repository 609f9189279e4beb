#include "rtl/device/Rt_KorvoDeviceBinders.h"

#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/device/Rt_ModuleBinder.h"

// ---- Chainwarden ----

namespace {

TBoundModule& Chainwarden() {
    static TBoundModule module(cChainwardenFileName, TModuleSearch::SystemFolder);
    return module;
}

// The export when the library can be loaded and has it; looked up again on every call.
template <class Proc> Proc ChainwardenExport(const char* AName) {
    if (!Chainwarden().Handle()) return nullptr;
    return reinterpret_cast<Proc>(Chainwarden().Export(AName));
}

} // namespace

bool ChainwardenAvailable() {
    return ChainwardenExport<TChainwarden_ScanJTagPorts>("ScanJTagPorts") != nullptr;
}

int32_t GetJTagPortCount() {
    int32_t count = 0;
    if (auto proc = ChainwardenExport<TChainwarden_GetJTagPortCount>("GetJTagPortCount")) {
        int32_t found = 0;
        CheckExportStatus(proc(&found));
        count = found;
    }
    return count;
}

void ScanJTagPorts() {
    if (auto proc = ChainwardenExport<TChainwarden_ScanJTagPorts>("ScanJTagPorts")) CheckExportStatus(proc());
}

void ReleaseJtagPorts() {
    if (auto proc = ChainwardenExport<TChainwarden_ReleaseJTagPorts>("ReleaseJTagPorts"))
        CheckExportStatus(proc());
}

InterfacePtr<IJtagPort> GetJTagPort(int32_t AIndex) {
    InterfacePtr<IJtagPort> port;
    if (auto proc = ChainwardenExport<TChainwarden_GetJTagPort>("GetJTagPort")) {
        InterfacePtr<IJtagPort> found;
        CheckExportStatus(proc(AIndex, found.Put()));
        port = found;
    }
    return port;
}

QStringList ReadBSDLPins(const QString& AFileName, const QString& AVendor, const QString& AFamily,
                         QString& Error) {
    QStringList pins;
    Error.clear();
    const auto proc = ChainwardenExport<TChainwarden_ReadBSDLPins>("ReadBSDLPins");
    if (!proc) {
        Error = QStringLiteral("the JTAG library %1, which reads boundary-scan files, is not installed")
                    .arg(QLatin1String(cChainwardenFileName));
        return pins;
    }
    if (proc(&AFileName, &AVendor, &AFamily, &pins, &Error) != S_OK) {
        pins.clear();
        if (Error.isEmpty()) Error = QStringLiteral("%1 could not be read").arg(AFileName);
    }
    return pins;
}

void SetJTagTicks(int32_t ATicks) {
    if (auto proc = ChainwardenExport<TChainwarden_SetJTagTicks>("SetJTagTicks"))
        CheckExportStatus(proc(ATicks));
}

InterfacePtr<IDeviceManager> GetDeviceManager() {
    return CallInterfaceExport<IDeviceManager>(
        reinterpret_cast<void*>(ChainwardenExport<TChainwarden_GetDeviceManager>("GetDeviceManager")));
}

void BeginDebugTrace() {
    if (auto proc = ChainwardenExport<TChainwarden_DebugTrace>("BeginDebugTrace")) CheckExportStatus(proc());
}

void EndDebugTrace() {
    if (auto proc = ChainwardenExport<TChainwarden_DebugTrace>("EndDebugTrace")) CheckExportStatus(proc());
}

void AddDebugTraceMessage(const QString& S) {
    if (auto proc = ChainwardenExport<TChainwarden_AddDebugTraceMessage>("AddDebugTraceMessage"))
        CheckExportStatus(proc(reinterpret_cast<const char16_t*>(S.utf16())));
}

int32_t GetJTagPortIndex(IJtagPort* AJTagPort) {
    if (!AJTagPort) return -1;
    const int32_t count = GetJTagPortCount();
    for (int32_t i = 0; i < count; ++i)
        if (GetJTagPort(i).Get() == AJTagPort) return i;
    return -1;
}

// ---- Plugwright ----

namespace {

TBoundModule& Plugwright() {
    static TBoundModule module(cPlugwrightFileName, TModuleSearch::SystemFolder);
    return module;
}

// Pointers once found are kept; while empty, each call tries the module again.
TPlugwright_InstallProc FUninstallOld = nullptr;
TPlugwright_QueryProc FIsLatestInstalled = nullptr;
TPlugwright_InstallProc FInstallLatest = nullptr;

template <class Proc> Proc PlugwrightExport(Proc& ACached, const char* AName) {
    if (!ACached && Plugwright().Handle()) ACached = reinterpret_cast<Proc>(Plugwright().Export(AName));
    return ACached;
}

void InstallerBegin() {
    BeginHourGlass();
}
void InstallerEnd() {
    EndHourGlass();
}

void InstallerMessage(const char16_t* AMessage) {
    const QString text = AMessage ? QString::fromUtf16(AMessage) : QString();
    if (!text.isEmpty()) ShowError(text);
}

const bool FPlugwrightForgetRegistered = [] {
    rt_device_testing::AddForgetHook([] {
        FUninstallOld = nullptr;
        FIsLatestInstalled = nullptr;
        FInstallLatest = nullptr;
    });
    return true;
}();

} // namespace

bool UninstallOldVarnoxUSBJTAGDrivers() {
    auto proc = PlugwrightExport(FUninstallOld, "UninstallOldVarnoxUSBJTAGDrivers");
    return proc && proc(InstallerBegin, InstallerEnd, InstallerMessage) != 0;
}

bool IsLatestVarnoxUSBJTAGDriverInstalled() {
    auto proc = PlugwrightExport(FIsLatestInstalled, "IsLatestVarnoxUSBJTAGDriverInstalled");
    return proc && proc() != 0;
}

bool InstallLatestVarnoxUSBJTAGDriver() {
    auto proc = PlugwrightExport(FInstallLatest, "InstallLatestVarnoxUSBJTAGDriver");
    return proc && proc(InstallerBegin, InstallerEnd, InstallerMessage) != 0;
}

// ---- Forgeling ----

namespace {

TBoundModule& Forgeling() {
    static TBoundModule module(cForgelingFileName, TModuleSearch::SystemFolder);
    return module;
}

} // namespace

InterfacePtr<IForgeling> GetForgeling() {
    if (!Forgeling().Handle()) return nullptr;
    return CallInterfaceExport<IForgeling>(Forgeling().Export("GetForgeling"));
}

QStringList GetForgelingMessages() {
    QStringList messages;
    if (!Forgeling().HandleIfLoaded()) return messages;
    if (const auto proc =
            reinterpret_cast<TForgeling_GetMessages>(Forgeling().Export("GetForgelingMessages")))
        proc(&messages);
    return messages;
}
