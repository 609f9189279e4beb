// Every processor device gets a debugger panel in the host while it is in the device
// manager's list: the panel is made when the device is added and removed when it goes.
// A panel that was shown when its device went is shown again when the device comes back,
// for the life of the manager.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QString>

#include "platform/StringList.h"
#include "rtl/deviceforms/InstrumentPanelView.h"
#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"

class TKorvoProcessorForm;

// The host view of one processor's debugger panel; it owns the form.
class TKorvoDebuggerPanel : public TInstrumentPanelView {
public:
    TKorvoDebuggerPanel(const QString& AName, TKorvoProcessorForm* AForm);

    InterfacePtr<IKorvoDevice> GetKorvoDevice();
    TKorvoProcessorForm* ProcessorForm() const { return FProcessorForm; }

private:
    TKorvoProcessorForm* FProcessorForm;
};

// Where the panels live: the host's views and whether it shows a panel.
class TDebuggerPanelHost {
public:
    virtual ~TDebuggerPanelHost() = default;
    virtual void AddView(const InterfacePtr<IServerView>& View) = 0;
    virtual void RemoveView(const InterfacePtr<IServerView>& View) = 0;
    virtual bool IsPanelVisible(const QString& Name) = 0;
    virtual void SetPanelVisible(const QString& Name, bool Visible) = 0;
};

// The host of the running client: the devices view's module and the client take the
// view, the client's GUI manager shows it. Without a client nothing is shown.
std::unique_ptr<TDebuggerPanelHost> ClientDebuggerPanelHost();

class TKorvoDebuggerPanelManager {
public:
    // Host: nil for the client's. ProjectOf: the full path of the device's design project,
    // empty when unknown (nil: always empty).
    explicit TKorvoDebuggerPanelManager(std::unique_ptr<TDebuggerPanelHost> Host = nullptr,
                                        std::function<QString(IKorvoDevice& Device)> ProjectOf = nullptr);
    ~TKorvoDebuggerPanelManager();

    void DeviceAdded(const InterfacePtr<IKorvoDevice>& Device);
    void DeviceRemoved(const InterfacePtr<IKorvoDevice>& Device);
    // A device with a driver that supports "PROC" or else "SPROC".
    static bool IsProcessor(IKorvoDevice& Device);
    // "KorvoDebugger" and the device's unique id.
    static QString PanelName(IKorvoDevice& Device);

    TKorvoDebuggerPanel* FindPanel(IKorvoDevice& Device) const;
    void ShowPanel(const InterfacePtr<IKorvoDevice>& Device);
    void RemovePanel(const InterfacePtr<IKorvoDevice>& Device);
    const TStringList& VisiblePanels() const { return FVisiblePanels; }

private:
    struct TPanel {
        InterfacePtr<IServerView> View;
        TKorvoDebuggerPanel* Panel;
    };
    std::unique_ptr<TDebuggerPanelHost> FHost;
    std::function<QString(IKorvoDevice& Device)> FProjectOf;
    std::vector<TPanel> FPanels;
    TStringList FVisiblePanels;
};

// Installs a panel manager for the client into the JTAG library loaded in this process, so
// that its device manager gives processor devices their panels; false (and nothing
// installed) when the library is not loaded or has no such entry. The module that owns
// these forms calls it when it loads, and UninstallDebuggerPanels when it goes, which takes
// the procedures out of the library (when it is still loaded) and frees the manager with
// the panels it holds.
bool InstallDebuggerPanels();
void UninstallDebuggerPanels();
