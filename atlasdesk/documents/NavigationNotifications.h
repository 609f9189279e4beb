// The view notifications through which a navigation to a model object or a cross-probe
// travels to every module and panel: 150 (an object navigated) and 180 (an object
// cross-probed from an editor document), each carrying the object and its address.
#pragma once

#include "rtl/binding/ClientServer.h"

namespace atlasdesk {

inline constexpr int32_t cObjectNavigated = 150;
inline constexpr int32_t cObjectCrossprobed = 180;
// Flags of an object navigation: highlight in the editors, show in the Navigator, show in
// the property panel.
inline constexpr uint8_t cNavigateHighlight = 2;
inline constexpr uint8_t cNavigateNavigator = 4;
inline constexpr uint8_t cNavigateProperties = 8;

class TNavigationNotification : public TInterfacedExtends<TViewNotification, INavigationNotificationImpl> {
public:
    TNavigationNotification(int32_t ACode, uint8_t AFlags, const InterfacePtr<IInterface>& AObject);
    int32_t GetCode() override { return TViewNotification::GetCode(); }
    // A document's own path, else the path of the object's owner document.
    QString GetDescription() override;
    InterfacePtr<IInterface> GetObject() override { return FObject; }
    uint8_t GetFlags() override { return FFlags; }

private:
    uint8_t FFlags;
    InterfacePtr<IInterface> FObject;
};

// Its address is the path of the editor document the probe started from; no flags.
class TCrossProbeNotification : public TNavigationNotification {
public:
    TCrossProbeNotification(int32_t ACode, const QString& AText, const InterfacePtr<IInterface>& AObject)
        : TNavigationNotification(ACode, 0, AObject)
        , FText(AText) {}
    QString GetDescription() override { return FText; }

private:
    QString FText;
};

// A new notification as the client's broadcast takes it.
inline InterfacePtr<INotification> AsNotification(TNavigationNotification* Notification) {
    return InterfacePtr<INotification>(static_cast<IViewNotification*>(Notification));
}

} // namespace atlasdesk
