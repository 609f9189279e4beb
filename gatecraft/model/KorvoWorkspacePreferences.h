// The devices view's settings: polling, the Live state (the right of this process to drive
// the JTAG cables), the flow options, the JTAG clock and the firmware check, kept in section
// "General" of the devices view's options. Every setter does nothing when the value is
// unchanged; a change is announced with system notification 15.
#pragma once

#include <memory>

#include <QString>

#include "platform/Interfaces.h"
#include "rtl/idl/HostServiceInterfaces.h"
#include "rtl/idl/KorvoWorkspaceInterfaces.h"
#include "rtl/plugin/forms/RT_OptionsForms.h"

class QLabel;
class TXPCheckBox;
template <typename TInt> class TXPSpinEditT;
using TXPSpinEdit = TXPSpinEditT<int32_t>;
class TXPTrackBar;

namespace gatecraft {
class IKorvoWorkbenchServices;
class TLiveLock;
} // namespace gatecraft

// The settings as the units of the devices view read and change them. Plain calls that let
// exceptions pass: a poll interval below 1 second and a JTAG clock divider outside 1 to 255
// are refused with EConvertError; a failure of the JTAG library or of the live lock while
// switching Live is raised with Live unchanged.
class IKorvoWorkbenchPreferences_Internal : public IKorvoWorkbenchPreferences {
public:
    static constexpr TGUID IID = TGUID::Parse("{8091738E-08BB-4802-ADEB-E3EE33BF5CC6}");
    using Interface = IKorvoWorkbenchPreferences_Internal;
    using Parent = IKorvoWorkbenchPreferences;
    static constexpr bool IsReferenceCounted = true;

    virtual bool GetPoll() = 0;
    virtual void SetPoll(bool AValue) = 0;
    virtual int32_t GetPollInterval() = 0;
    virtual void SetPollInterval(int32_t AValue) = 0;
    virtual bool GetIgnoreMemoryCoreDates() = 0;
    virtual void SetIgnoreMemoryCoreDates(bool AValue) = 0;
    virtual bool GetIgnoreProjectSources() = 0;
    virtual void SetIgnoreProjectSources(bool AValue) = 0;
    virtual bool GetIgnoreVendorToolsVersion() = 0;
    virtual void SetIgnoreVendorToolsVersion(bool AValue) = 0;
    virtual bool GetShowResultsSummary() = 0;
    virtual void SetShowResultsSummary(bool AValue) = 0;
    virtual int32_t GetJTagTicks() = 0;
    virtual void SetJTagTicks(int32_t AValue) = 0;
    virtual bool GetUseAnimationEffects() = 0;
    virtual void SetUseAnimationEffects(bool AValue) = 0;
    virtual bool GetExpandFlowsOnMouseHover() = 0;
    virtual void SetExpandFlowsOnMouseHover(bool AValue) = 0;
    virtual int32_t GetMouseHoverDelay() = 0;
    virtual void SetMouseHoverDelay(int32_t AValue) = 0;
    virtual bool GetAutoShowCustomInstruments() = 0;
    virtual void SetAutoShowCustomInstruments(bool AValue) = 0;
    virtual bool GetLiveRefused() = 0;
    virtual int32_t GetFirmwareAutoUpdateInterval() = 0;
    virtual void SetFirmwareAutoUpdateInterval(int32_t AValue) = 0;
    virtual QString GetFirmwareProviderList() = 0;
    virtual void SetFirmwareProviderList(const QString& AValue) = 0;
    virtual void LoadFromOptions(const InterfacePtr<IOptionsReader>& AReader) = 0;
    virtual void SaveToOptions(const InterfacePtr<IOptionsWriter>& AWriter) = 0;
    virtual void NotifyChanged() = 0;

protected:
    ~IKorvoWorkbenchPreferences_Internal() = default;
};

namespace gatecraft {

// The notification code of a preferences change (system notification).
constexpr int32_t cKorvoPreferencesChangedCode = 15;
// The options section of these settings.
QString KorvoPreferencesSection();
// Where the firmware indexes are fetched unless the user lists others.
QString DefaultFirmwareProviderList();

// What the preferences do to the JTAG library; the default goes to Chainwarden. Tests and
// the workbench's own tests replace it to watch the calls.
class IKorvoJTagControl {
public:
    virtual ~IKorvoJTagControl() = default;
    // Raises when the library reports a failure.
    virtual void SetJTagTicks(int32_t ATicks) = 0;
    virtual void ReleaseJTagPorts() = 0;
};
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
