// The device forms as the JTAG library's device manager and cache builder use them: the
// chooser and the find form behind ChoosePhysicalDevice, the devices' about form while the
// forms live, and the cache-update dialog that watches a rebuild.
#pragma once

#include <functional>

#include "chainwarden/KorvoCache.h"
#include "chainwarden/Manage_KorvoDevices.h"

namespace chainwarden {

class TKorvoDeviceForms : public TDeviceForms {
public:
    // Drivers: the registry the forms list (not owned). DefaultDevice: asked when the
    // chooser's device is not known.
    TKorvoDeviceForms(TKorvoDriverManager& Drivers, std::function<QString()> DefaultDevice);
    ~TKorvoDeviceForms() override;

    QString FindDevice() override;
    bool ChooseDevice(int32_t Mode, const QString& Current, QString& Chosen) override;

private:
    TKorvoDriverManager& FDrivers;
    std::function<QString()> FDefaultDevice;
};

// Shows the cache-update dialog while a rebuild reads modules; no dialog without a widget
// application (a console run).
TKorvoCacheProgressFactory UpdateStatusProgressFactory();

} // namespace chainwarden
