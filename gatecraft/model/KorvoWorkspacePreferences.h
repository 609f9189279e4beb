// The devices view's settings: polling, the Live state (the right of this process to drive
// the JTAG cables), the flow options, the JTAG clock and the firmware check, kept in section
// "General" of the devices view's options. Every setter does nothing when the value is
// unchanged; a change is announced with system notification 15.
#pragma once

#include <memory>

#include <QString>

#include "platform/Interfaces.h"
#include "rtl/idl/GatecraftWorkspacePreferences.h"
#include "rtl/idl/HostServiceInterfaces.h"
#include "rtl/idl/KorvoWorkspaceInterfaces.h"
#include "rtl/plugin/forms/RT_OptionsForms.h"

class QLabel;
class TXPCheckBox;
template <typename TInt> class TXPSpinEditT;
using TXPSpinEdit = TXPSpinEditT<int32_t>;
class TXPTrackBar;

class IKorvoWorkbenchServices;

namespace gatecraft {
class TLiveLock;
} // namespace gatecraft

namespace gatecraft {

// The notification code of a preferences change (system notification).
constexpr int32_t cKorvoPreferencesChangedCode = 15;
// The options section of these settings.
QString KorvoPreferencesSection();
// Where the firmware indexes are fetched unless the user lists others.
QString DefaultFirmwareProviderList();

// The JTAG library's control as the preferences use it by default: Chainwarden's.
std::unique_ptr<IKorvoJTagControl> MakeChainwardenJTagControl();

class TKorvoWorkspacePreferences : public TInterfacedObject<IKorvoWorkbenchPreferences_Internal> {
public:
    // AWorkbench is the owner and is not counted; it may be null (then nothing is asked of
    // it). AJTag defaults to Chainwarden, ALock to the machine's live lock.
    explicit TKorvoWorkspacePreferences(IKorvoWorkbenchServices* AWorkbench,
                                        std::unique_ptr<IKorvoJTagControl> AJTag = nullptr,
                                        std::unique_ptr<TLiveLock> ALock = nullptr);
    ~TKorvoWorkspacePreferences() override;

    bool GetLive() override { return FLive; }
    void SetLive(bool AValue) override;
    bool GetGoLiveAtStartup() override { return FGoLiveAtStartup; }
    void SetGoLiveAtStartup(bool AValue) override;

    bool GetPoll() override { return FPoll; }
    void SetPoll(bool AValue) override;
    int32_t GetPollInterval() override { return FPollInterval; }
    void SetPollInterval(int32_t AValue) override;
    bool GetIgnoreMemoryCoreDates() override { return FIgnoreMemoryCoreDates; }
    void SetIgnoreMemoryCoreDates(bool AValue) override;
    bool GetIgnoreProjectSources() override { return FIgnoreProjectSources; }
    void SetIgnoreProjectSources(bool AValue) override;
    bool GetIgnoreVendorToolsVersion() override { return FIgnoreVendorToolsVersion; }
    void SetIgnoreVendorToolsVersion(bool AValue) override;
    bool GetShowResultsSummary() override { return FShowResultsSummary; }
    void SetShowResultsSummary(bool AValue) override;
    int32_t GetJTagTicks() override { return FJTagTicks; }
    void SetJTagTicks(int32_t AValue) override;
    bool GetUseAnimationEffects() override { return FUseAnimationEffects; }
    void SetUseAnimationEffects(bool AValue) override;
    bool GetExpandFlowsOnMouseHover() override { return FExpandFlowsOnMouseHover; }
    void SetExpandFlowsOnMouseHover(bool AValue) override;
    int32_t GetMouseHoverDelay() override { return FMouseHoverDelay; }
    void SetMouseHoverDelay(int32_t AValue) override;
    bool GetAutoShowCustomInstruments() override { return FAutoShowCustomInstruments; }
    void SetAutoShowCustomInstruments(bool AValue) override;
    bool GetLiveRefused() override { return FLiveRefused; }
    int32_t GetFirmwareAutoUpdateInterval() override { return FFirmwareAutoUpdateInterval; }
    void SetFirmwareAutoUpdateInterval(int32_t AValue) override;
    QString GetFirmwareProviderList() override { return FFirmwareProviderList; }
    void SetFirmwareProviderList(const QString& AValue) override;
    void LoadFromOptions(const InterfacePtr<IOptionsReader>& AReader) override;
    void SaveToOptions(const InterfacePtr<IOptionsWriter>& AWriter) override;
    void NotifyChanged() override;

private:
    // Stores AValue in AField when it differs and announces the change; true when changed.
    template <class T> bool Change(T& AField, const T& AValue);

    IKorvoWorkbenchServices* FWorkbench;
    std::unique_ptr<IKorvoJTagControl> FJTag;
    std::unique_ptr<TLiveLock> FPortMutex;
    bool FPoll = true;
    int32_t FPollInterval = 10;
    bool FLive = false;
    bool FGoLiveAtStartup = true;
    bool FIgnoreMemoryCoreDates = true;
    bool FIgnoreProjectSources = false;
    bool FIgnoreVendorToolsVersion = false;
    bool FShowResultsSummary = true;
    int32_t FJTagTicks = 4;
    bool FUseAnimationEffects = true;
    bool FExpandFlowsOnMouseHover = true;
    int32_t FMouseHoverDelay = 250;
    bool FAutoShowCustomInstruments = false;
    bool FLiveRefused = false;
    int32_t FFirmwareAutoUpdateInterval = 1440;
    QString FFirmwareProviderList;
};

// The JTAG clock slider: positions 1 to 9 give ticks 255, 128, 64, 32, 16, 8, 4, 2, 1 (faster
// to the right). A position outside the table gives 4 ticks; ticks outside it position 7.
int32_t JTagTicksFromTrackBarPosition(int32_t APosition);
int32_t TrackBarPositionFromJTagTicks(int32_t ATicks);

// The preference page "General" of the devices view.
class TFPGAPrefsForm_General : public TOptionsForm {
public:
    // ARunner tells whether a flow runs (then Live and the flow options are locked).
    TFPGAPrefsForm_General(const InterfacePtr<IKorvoWorkbenchPreferences_Internal>& APreferences,
                           const InterfacePtr<IProcessFlowRunner>& ARunner, QWidget* AOwner = nullptr);

    void DoSetStateControls() override;
    void GetStateControls() override;
    int32_t GetNotificationCode() override { return cKorvoPreferencesChangedCode; }
    void SetDefaultState() override;

    void Check_PollClick();
    void Check_ExpandOnMouseHoverClick();

private:
    // The click handlers' enabled states, and the locks while a flow runs.
    void UpdateEnabledStates();

    InterfacePtr<IKorvoWorkbenchPreferences_Internal> FPreferences;
    InterfacePtr<IProcessFlowRunner> FRunner;
    TXPCheckBox* Check_Live;
    TXPCheckBox* Check_LiveAtStartup;
    TXPCheckBox* Check_Poll;
    TXPSpinEdit* Edit_Interval;
    TXPCheckBox* Check_AutoShowCustomInstruments;
    TXPCheckBox* Check_IgnoreProjectSources;
    TXPCheckBox* Check_IgnoreSoftware;
    TXPCheckBox* Check_IgnoreVendorTools;
    TXPCheckBox* Check_ShowSummary;
    TXPCheckBox* Check_UseAnimationEffects;
    TXPCheckBox* Check_ExpandOnMouseHover;
    TXPSpinEdit* Edit_MouseHoverDelay;
    QLabel* Label_JTagTicksDesc;
    TXPTrackBar* TrackBar_JTagTicks;
};

} // namespace gatecraft
