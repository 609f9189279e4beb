// The devices view as the host shows it: the single document of the server "Gatecraft"
// ("Devices.Gatecraft", kind "GATECRAFT", stored nowhere) and its views. Each view wraps a
// devices-view window and tells the rest of the devices view what that window shows: its
// ports, their devices and the selection.
#pragma once

#include <functional>
#include <memory>

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "platform/Interfaces.h"
#include "rtl/idl/GatecraftInterfaces.h"
#include "rtl/idl/GatecraftWorkspaceDocument.h"
#include "rtl/idl/KorvoWorkspaceInterfaces.h"
#include "rtl/plugin/server/RT_ExternalForm.h"
#include "rtl/plugin/server/RT_ServerDocument.h"

class IKorvoWorkbenchServices;

namespace gatecraft {

// The port id of the port without a cable.
QString VirtualPortId();

// The plain window a devices view wraps until the full devices-view window exists: it holds
// the ports and selection it is given and shows the port group named by its view state.
class TKorvoDevicesViewWindow : public QWidget, public TNonRefCountedObject<IKorvoDevicesViewWindow> {
public:
    explicit TKorvoDevicesViewWindow(QWidget* AParent = nullptr);

    QWidget* Widget() override { return this; }
    int32_t VisiblePortCount() override { return static_cast<int32_t>(FPorts.size()); }
    InterfacePtr<IKorvoPort> VisiblePort(int32_t AIndex) override;
    int32_t CurrentPortIndex() override { return FCurrentPortIndex; }
    QString CurrentPortId() override { return FCurrentPortId; }
    int32_t CurrentBoardDeviceIndex() override { return FBoardIndex; }
    int32_t CurrentHardDeviceIndex() override { return FHardIndex; }
    int32_t CurrentSoftDeviceIndex() override { return FSoftIndex; }
    InterfacePtr<IKorvoPort> SelectedDevicePort() override { return FSelectedDevicePort; }
    QList<TKorvoPortGroup> PortGroups() override { return FGroups; }
    QString CurrentPortGroupName() override { return FCurrentGroup.Name; }
    void ShowPortGroup(const TKorvoPortGroup& AGroup) override;
    QString GetViewState() override;
    void SetViewState(const QString& AState) override;
    void ReceiveNotification(const InterfacePtr<INotification>&) override {}

    void SetVisiblePorts(std::vector<InterfacePtr<IKorvoPort>> APorts) { FPorts = std::move(APorts); }
    void SetCurrentPort(int32_t AIndex, const QString& APortId);
    void SetCurrentDeviceIndexes(int32_t ABoard, int32_t AHard, int32_t ASoft);
    void SetSelectedDevicePort(const InterfacePtr<IKorvoPort>& APort) { FSelectedDevicePort = APort; }
    void AddPortGroup(const TKorvoPortGroup& AGroup) { FGroups.append(AGroup); }

private:
    std::vector<InterfacePtr<IKorvoPort>> FPorts;
    int32_t FCurrentPortIndex = -1;
    QString FCurrentPortId;
    int32_t FBoardIndex = -1;
    int32_t FHardIndex = -1;
    int32_t FSoftIndex = -1;
    InterfacePtr<IKorvoPort> FSelectedDevicePort;
    QList<TKorvoPortGroup> FGroups;
    TKorvoPortGroup FCurrentGroup;
};

// Makes the window of a new view; the default makes a TKorvoDevicesViewWindow.
using TDevicesViewWindowFactory = std::function<IKorvoDevicesViewWindow*()>;
TDevicesViewWindowFactory SetDevicesViewWindowFactory(TDevicesViewWindowFactory AFactory);

class TKorvoWorkspaceDevicesView
    : public TInterfacedExtends<TServerViewOf<IKorvoDevicesView_InternalImpl>, IKorvoWorkbenchContext> {
public:
    // The view deletes its window when it goes, unless the window went first.
    TKorvoWorkspaceDevicesView(const QString& AViewName, IKorvoDevicesViewWindow* AWindow,
                               IServerDocument* ADocument, IKorvoWorkbenchServices* AWorkbench);
    ~TKorvoWorkspaceDevicesView() override;

    // IServerDocumentView
    LongBool GetIsPanel() override { return 0; }
    InterfacePtr<IServerDocument> GetOwnerDocument() override { return FDocument; }
    void PerformAutoZoom() override {}
    void UpdateStatusBar() override {}
    void ReceiveNotification(const InterfacePtr<INotification>& ANotification) override;

    // IKorvoWorkbenchContext
    int32_t GetVisiblePortCount() override;
    InterfacePtr<IKorvoPort> GetVisiblePort(int32_t AIndex) override;
    int32_t GetVisibleBoardDeviceCount() override;
    InterfacePtr<IDeviceLink> GetVisibleBoardDevice(int32_t AIndex) override;
    int32_t GetVisibleHardDeviceCount() override;
    InterfacePtr<IDeviceLink> GetVisibleHardDevice(int32_t AIndex) override;
    int32_t GetVisibleSoftDeviceCount() override;
    InterfacePtr<IDeviceLink> GetVisibleSoftDevice(int32_t AIndex) override;
    InterfacePtr<IKorvoPort> GetFocusedPort() override;
    InterfacePtr<IDeviceLink> GetFocusedBoardDevice() override;
    InterfacePtr<IDeviceLink> GetFocusedHardDevice() override;
    InterfacePtr<IDeviceLink> GetFocusedSoftDevice() override;
    InterfacePtr<IKorvoPort> GetSelectedDevicePort() override;

    // IKorvoDevicesView_Internal
    void SelectVisiblePorts(const QString& AParameters) override;
    void GetVisiblePortsState(QString& AParameters, bool& AEnabled, bool& AVisible) override;
    void SaveViewConfiguration() override;

    // The window while it exists.
    IKorvoDevicesViewWindow* Window() const;

protected:
    QString DoGetViewState() override;
    void DoSetViewState(const QString& AState) override;

private:
    IServerDocument* FDocument;
    IKorvoWorkbenchServices* FWorkbench;
    IKorvoDevicesViewWindow* FWindow;
    QPointer<QWidget> FWindowWidget;
};

class TKorvoWorkspaceDocument : public TServerDocument {
public:
    // AWorkbench may be null (then a view starts with empty parameters and the view's
    // commands ask nothing of it).
    TKorvoWorkspaceDocument(const InterfacePtr<IServerModule>& AModule, const QString& AFileName,
                            const QString& AKind, IKorvoWorkbenchServices* AWorkbench);

    // Adds a view named "DevicesView<n>" (the first free n) over a new window.
    void CreateView();

protected:
    void CreateViews() override { CreateView(); }
    // The devices view keeps nothing in its document file.
    LongBool LoadFromFile() override { return -1; }
    LongBool SaveToFile(const QString&) override { return -1; }

private:
    IKorvoWorkbenchServices* FWorkbench;
};

} // namespace gatecraft
