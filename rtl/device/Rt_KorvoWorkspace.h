// How any module reaches the devices view (its workbench and its document view), and the
// notifications the devices view broadcasts.
#pragma once

#include "platform/Set.h"
#include "rtl/binding/ClientServer.h"
#include "rtl/idl/KorvoNotificationInterfaces.h"
#include "rtl/idl/KorvoWorkspaceInterfaces.h"

// The chains of a port that a notification concerns (bit n for the member of ordinal n).
using TChannelSet = TSet<TChannel>;

// The export of the devices-view module.
using TGatecraft_GetKorvoWorkspace = HRESULT (*)(IKorvoWorkbench** Workbench);
inline constexpr char cGatecraftFileName[] = "Gatecraft.so";

// The devices view's workbench. Until the module is found, each call asks the client (when
// there is one) to start the server "Gatecraft" and then takes the module if it is loaded;
// the module is never loaded from here. None when the module or its export is missing; a
// failed server start or a failing status of the export is raised.
InterfacePtr<IKorvoWorkbench> GetKorvoWorkbench();

namespace rt_device_testing {
// While set, GetKorvoWorkbench answers this workbench without looking for the module; nil
// restores the module lookup.
void SetKorvoWorkbenchOverride(const InterfacePtr<IKorvoWorkbench>& AWorkbench);
} // namespace rt_device_testing

// The client's current view when it is the devices view, else none.
InterfacePtr<IKorvoDevicesView> GetCurrentDevicesView();

// Tells every view of the processor that it stopped (cKorvoProcessorStopped, the device as
// the data); nothing without a client.
void BroadcastProcessorStopped(IKorvoDevice& ADevice);

// A devices-view notification with a code (cKorvoBeginUpdate ...).
class TKorvoNotification : public TInterfacedExtends<TNotificationWithCode, IKorvoNotificationImpl> {
public:
    explicit TKorvoNotification(int32_t ACode);
    int32_t GetCode() override { return TNotificationWithCode::GetCode(); }
};

// Carries an object of the sending module; the notification neither owns nor frees it.
class TKorvoNotificationWithObject
    : public TInterfacedExtends<TKorvoNotification, IKorvoNotificationWithObjectImpl> {
public:
    TKorvoNotificationWithObject(int32_t ACode, void* AData);
    int32_t GetCode() override { return TKorvoNotification::GetCode(); }
    void* GetData() override { return FData; }

private:
    void* FData;
};

// Carries an interface, holding one reference to it while the notification lives.
class TKorvoNotificationWithInterface
    : public TInterfacedExtends<TKorvoNotification, IKorvoNotificationWithInterfaceImpl> {
public:
    TKorvoNotificationWithInterface(int32_t ACode, const InterfacePtr<IInterface>& AData);
    int32_t GetCode() override { return TKorvoNotification::GetCode(); }
    InterfacePtr<IInterface> GetData() override { return FData; }

private:
    InterfacePtr<IInterface> FData;
};

// The Data of a cKorvoPortChainsChanged notification: a port and the chains that changed.
class TKorvoPortChainsData {
public:
    TKorvoPortChainsData(const InterfacePtr<IKorvoPort>& AKorvoPort, TChannelSet AChannels)
        : KorvoPort(AKorvoPort)
        , Channels(AChannels) {}

    InterfacePtr<IKorvoPort> KorvoPort;
    TChannelSet Channels;
};
