#include "benchware/ProcessorForms/Manage_KorvoDebuggerPanels.h"

#include <QApplication>
#include <QFileInfo>

#include "benchware/ProcessorForms/Form_OCDS.h"
#include "platform/Modules.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/device/Rt_KorvoDeviceExports.h"

// ---------------------------------------------------------------------------------------
// Panel

TKorvoDebuggerPanel::TKorvoDebuggerPanel(const QString& AName, TKorvoProcessorForm* AForm)
    : TInstrumentPanelView(AName, AForm)
    , FProcessorForm(AForm) {}

InterfacePtr<IKorvoDevice> TKorvoDebuggerPanel::GetKorvoDevice() {
    return FProcessorForm->Device();
}

// ---------------------------------------------------------------------------------------
// The client as host

namespace {

class TClientPanelHost : public TDebuggerPanelHost {
public:
    void AddView(const InterfacePtr<IServerView>& View) override {
        const InterfacePtr<IClient> client = Client();
        if (!client) return;
        if (const InterfacePtr<IServerModule> module =
                client->GetServerModuleByName(QStringLiteral("Gatecraft")))
            module->AddServerView(View);
        client->AddServerView(View);
    }
    void RemoveView(const InterfacePtr<IServerView>& View) override {
        if (const InterfacePtr<IClient> client = Client()) client->RemoveServerView(View);
    }
    bool IsPanelVisible(const QString& Name) override {
        const InterfacePtr<IGUIManager> gui = Gui();
        return gui && gui->IsPanelVisibleInCurrentForm(Name) != 0;
    }
    void SetPanelVisible(const QString& Name, bool Visible) override {
        if (const InterfacePtr<IGUIManager> gui = Gui())
            gui->SetPanelVisibleInCurrentForm(Name, Visible ? -1 : 0);
    }

private:
    static InterfacePtr<IGUIManager> Gui() {
        const InterfacePtr<IClient> client = Client();
        return client ? client->GetGUIManager() : nullptr;
    }
};

bool Supports(IKorvoDevice& Device, const char* Action) {
    QByteArray action(Action);
    return Device.Supports(action.data()) != 0;
}

} // namespace

std::unique_ptr<TDebuggerPanelHost> ClientDebuggerPanelHost() {
    return std::make_unique<TClientPanelHost>();
}

// ---------------------------------------------------------------------------------------
// Manager

TKorvoDebuggerPanelManager::TKorvoDebuggerPanelManager(std::unique_ptr<TDebuggerPanelHost> Host,
                                                       std::function<QString(IKorvoDevice& Device)> ProjectOf)
    : FHost(Host ? std::move(Host) : ClientDebuggerPanelHost())
    , FProjectOf(std::move(ProjectOf)) {
    FVisiblePanels.SetSorted(true);
    FVisiblePanels.SetCaseSensitive(false);
    FVisiblePanels.SetDuplicates(dupIgnore);
}

TKorvoDebuggerPanelManager::~TKorvoDebuggerPanelManager() {
    // The host lets go of the views it still holds.
    for (const TPanel& panel : FPanels)
        FHost->RemoveView(panel.View);
}

bool TKorvoDebuggerPanelManager::IsProcessor(IKorvoDevice& Device) {
    if (!Device.KorvoDriver()) return false;
    return Supports(Device, "PROC") || Supports(Device, "SPROC");
}

QString TKorvoDebuggerPanelManager::PanelName(IKorvoDevice& Device) {
    return QStringLiteral("KorvoDebugger") + Device.GetUniqueId();
}

void TKorvoDebuggerPanelManager::DeviceAdded(const InterfacePtr<IKorvoDevice>& Device) {
    if (Device && IsProcessor(*Device)) ShowPanel(Device);
}

void TKorvoDebuggerPanelManager::DeviceRemoved(const InterfacePtr<IKorvoDevice>& Device) {
    // The driver may no longer answer here (the process may be ending); a device without a
    // panel is left alone anyway.
    if (Device) RemovePanel(Device);
}

TKorvoDebuggerPanel* TKorvoDebuggerPanelManager::FindPanel(IKorvoDevice& Device) const {
    for (const TPanel& panel : FPanels)
        if (panel.Panel->GetKorvoDevice().Get() == &Device) return panel.Panel;
    return nullptr;
}

void TKorvoDebuggerPanelManager::ShowPanel(const InterfacePtr<IKorvoDevice>& Device) {
    if (!Device || FindPanel(*Device)) return;
    const QString project = FProjectOf ? FProjectOf(*Device) : QString();
    const QString name = PanelName(*Device);
    auto* panel = new TKorvoDebuggerPanel(name, new TKorvoProcessorForm(Device, project));
    const InterfacePtr<IServerView> view(panel);
    FPanels.push_back({view, panel});
    FHost->AddView(view);
    if (FVisiblePanels.IndexOf(name) >= 0) FHost->SetPanelVisible(name, true);
}

void TKorvoDebuggerPanelManager::RemovePanel(const InterfacePtr<IKorvoDevice>& Device) {
    if (!Device) return;
    for (size_t i = FPanels.size(); i-- > 0;) {
        if (FPanels[i].Panel->GetKorvoDevice().Get() != Device.Get()) continue;
        const QString name = FPanels[i].Panel->GetViewName();
        if (FHost->IsPanelVisible(name)) {
            FVisiblePanels.Add(name);
        } else {
            const int index = FVisiblePanels.IndexOf(name);
            if (index >= 0) FVisiblePanels.Delete(index);
        }
        const InterfacePtr<IServerView> view = FPanels[i].View;
        FPanels.erase(FPanels.begin() + std::ptrdiff_t(i));
        FHost->RemoveView(view);
    }
}

// ---------------------------------------------------------------------------------------
// Installation into the JTAG library

namespace {

// Made on first use: the module's start-up installs it before this unit's own statics may
// exist, and its clean-up must still find it.
std::unique_ptr<TKorvoDebuggerPanelManager>& InstalledManager() {
    static std::unique_ptr<TKorvoDebuggerPanelManager> manager;
    return manager;
}

// The JTAG library beside this module (they share the System folder), when it is loaded;
// found by its full path, so that another module of the same name is never taken for it.
TChainwarden_SetDebuggerPanelProcs LoadedInstaller() {
    const QString folder =
        QFileInfo(GetModuleFileName(reinterpret_cast<const void*>(&InstallDebuggerPanels))).path();
    const HMODULE library = GetModuleHandle(folder + u'/' + QLatin1String(cChainwardenFileName));
    return library ? reinterpret_cast<TChainwarden_SetDebuggerPanelProcs>(
                         GetProcAddress(library, "SetDebuggerPanelProcs"))
                   : nullptr;
}

// The library calls these with its devices; nothing may be raised back into it.
template <class F> void Guarded(const char* What, F&& Body) noexcept {
    try {
        Body();
    } catch (const std::exception& error) {
        qWarning("The debugger panel cannot be %s: %s", What, error.what());
    } catch (...) {
        qWarning("The debugger panel cannot be %s.", What);
    }
}

void PanelDeviceAdded(IKorvoDevice* Device) {
    // A process without a GUI (a tool that only scans chains) gets no panels.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    Guarded("shown", [&] {
        if (InstalledManager()) InstalledManager()->DeviceAdded(InterfacePtr<IKorvoDevice>(Device));
    });
}

void PanelDeviceRemoved(IKorvoDevice* Device) {
    Guarded("removed", [&] {
        if (InstalledManager()) InstalledManager()->DeviceRemoved(InterfacePtr<IKorvoDevice>(Device));
    });
}

} // namespace

bool InstallDebuggerPanels() {
    if (InstalledManager()) return true;
    const TChainwarden_SetDebuggerPanelProcs install = LoadedInstaller();
    if (!install) return false;
    InstalledManager() = std::make_unique<TKorvoDebuggerPanelManager>();
    if (install(PanelDeviceAdded, PanelDeviceRemoved) != 0) {
        InstalledManager().reset();
        return false;
    }
    return true;
}

void UninstallDebuggerPanels() {
    if (!InstalledManager()) return;
    if (const TChainwarden_SetDebuggerPanelProcs install = LoadedInstaller()) install(nullptr, nullptr);
    InstalledManager().reset();
}
