// The preferences page "Firmware Update Options": how often the firmware catalogue is
// refreshed and from which provider index locations. Locked, with a warning, while the
// user does not allow connections with the maker's portal.
#pragma once

#include "platform/Interfaces.h"
#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/plugin/forms/RT_OptionsForms.h"

class IKorvoWorkbenchPreferences_Internal;
class QComboBox;
class QLabel;
class QWidget;

namespace gatecraft {

class TFirmwareProvidersFrame;

class TFPGAPrefsForm_FirmwareUpdates : public TOptionsForm {
public:
    // APreferences null: the workbench's preferences.
    explicit TFPGAPrefsForm_FirmwareUpdates(
        QWidget* AOwner = nullptr,
        const InterfacePtr<IKorvoWorkbenchPreferences_Internal>& APreferences = nullptr);
    ~TFPGAPrefsForm_FirmwareUpdates() override;

    // Controls into the preferences.
    void GetStateControls() override;
    // Preferences into the controls.
    void DoSetStateControls() override;
    bool GetModified() override;
    int32_t GetNotificationCode() override { return 15; }
    void SetDefaultState() override;
    void UpdateConnectionState();

    QWidget* Panel_ConnectWithVarnox;
    QComboBox* ComboBox_Frequency;
    TFirmwareProvidersFrame* ProvidersFrame;

private:
    class THandler;
    int32_t SelectedMinutes() const;
    InterfacePtr<IKorvoWorkbenchPreferences_Internal> Preferences() const;

    InterfacePtr<IKorvoWorkbenchPreferences_Internal> FPreferences;
    InterfacePtr<INotificationHandler> FHandler;
};

} // namespace gatecraft
