/*
 * Finds the devices view's workbench and wraps the notifications sent through the client. The
 * workbench comes from an override if one is set, else from an export whose address is kept after
 * the module is first found. Views and broadcasts go through the client, which is fetched anew on
 * each call and may be absent.
 */
#include "rtl/device/Rt_KorvoWorkspace.h"

#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/device/Rt_ModuleBinder.h"

namespace {

TBoundModule FGatecraft(cGatecraftFileName, TModuleSearch::LoadedOnly);
// Looked up once, when the module is first found; a missing export stays missing.
TGatecraft_GetKorvoWorkspace FGetKorvoWorkspace = nullptr;
InterfacePtr<IKorvoWorkbench> FWorkbenchOverride;

// Initialising this constant registers the hook during static initialisation; nothing here reads
// its value.
const bool FForgetRegistered = [] {
    rt_device_testing::AddForgetHook([] { FGetKorvoWorkspace = nullptr; });
    return true;
}();

} // namespace

void rt_device_testing::SetKorvoWorkbenchOverride(const InterfacePtr<IKorvoWorkbench>& AWorkbench) {
    FWorkbenchOverride = AWorkbench;
}

InterfacePtr<IKorvoWorkbench> GetKorvoWorkbench() {
    if (FWorkbenchOverride) return FWorkbenchOverride;
    // The export is looked up only in this branch, so a cached handle skips both the server start
    // and the lookup.
    if (!FGatecraft.CachedHandle()) {
        if (const InterfacePtr<IClient> client = Client()) client->StartServer(u"Gatecraft"_qs);
        if (FGatecraft.HandleIfLoaded())
            FGetKorvoWorkspace =
                reinterpret_cast<TGatecraft_GetKorvoWorkspace>(FGatecraft.Export("GetKorvoWorkspace"));
    }
    return CallInterfaceExport<IKorvoWorkbench>(reinterpret_cast<void*>(FGetKorvoWorkspace));
}

InterfacePtr<IKorvoDevicesView> GetCurrentDevicesView() {
    const InterfacePtr<IClient> client = Client();
    if (!client) return nullptr;
    return QueryInterfacePtr<IKorvoDevicesView>(client->GetCurrentView().Get());
}

TKorvoNotification::TKorvoNotification(int32_t ACode)
    : TInterfacedExtends(ACode) {}

// AData is kept as a bare pointer, so the sender must keep the object alive while receivers may
// read it.
TKorvoNotificationWithObject::TKorvoNotificationWithObject(int32_t ACode, void* AData)
    : TInterfacedExtends(ACode)
    , FData(AData) {}

void BroadcastProcessorStopped(IKorvoDevice& ADevice) {
    const InterfacePtr<IClient> client = Client();
    if (!client) return;
    // The notification references the device, so receivers can use it while they hold the
    // notification.
    client->BroadcastNotification(InterfacePtr<INotification>(static_cast<IKorvoNotificationWithInterface*>(
        new TKorvoNotificationWithInterface(cKorvoProcessorStopped, InterfacePtr<IInterface>(&ADevice)))));
}

TKorvoNotificationWithInterface::TKorvoNotificationWithInterface(int32_t ACode,
                                                                 const InterfacePtr<IInterface>& AData)
    : TInterfacedExtends(ACode)
    , FData(AData) {}
