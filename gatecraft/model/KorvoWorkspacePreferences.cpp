/*
 * Holds the devices view's settings, carries out what a change to them entails, and lets the user
 * edit them on the page "General". Most setters go through Change, which stores the value and
 * calls NotifyChanged; a setter that also concerns the workbench or the JTAG library calls it only
 * when the value really changed. SetLive takes its own path, because it has to win the live lock
 * before the state may change. The page never touches a field: DoSetStateControls copies the
 * getters into the widgets and GetStateControls hands the widgets' values back to the setters.
 * LoadFromOptions writes most fields directly, without announcing them.
 */
#include "gatecraft/model/KorvoWorkspacePreferences.h"

#include <array>

#include <QLabel>

#include "gatecraft/model/LiveLock.h"
#include "gatecraft/model/StartupScan.h"
#include "platform/Exception.h"
#include "rtl/binding/ClientServer.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/containers/XPGroups.h"
#include "rtl/controls/edits/XPEdits.h"
#include "rtl/controls/widgets/XPLabels.h"
#include "rtl/controls/widgets/XPTrack.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/idl/GatecraftWorkbenchServices.h"

namespace gatecraft {

// LoadFromOptions and SaveToOptions both take the name from here, so they cannot drift apart. With
// another name, settings already stored would no longer be found.
QString KorvoPreferencesSection() {
    return QStringLiteral("General");
}

// The constructor starts with this list, and LoadFromOptions passes the current list as the
// fallback of its read, so a store without the key "FirmwareProviderList" ends up with this value
// too.
QString DefaultFirmwareProviderList() {
    return QStringLiteral("https://firmware.varnox.com/tessaplex/index.xml");
}

namespace {

// Shared by SetPollInterval, which raises on a bad value, and LoadFromOptions, which skips it. 1
// is the lowest value that passes; 0 and negative numbers fail.
bool IsValidPollInterval(int32_t AValue) {
    return AValue >= 1;
}

// The same range guards SetJTagTicks and the stored value. Its two ends, 1 and 255, are also the
// two ends of the slider's table, so each slider position yields a value that passes.
bool IsValidJTagTicks(int32_t AValue) {
    return AValue >= 1 && AValue <= 255;
}

// Passes the calls on to the JTAG library's free functions and keeps no state of its own. It is
// not reference counted: the unique_ptr in the preferences decides how long it lives.
class TChainwardenJTagControl : public TNonRefCountedObject<IKorvoJTagControl> {
public:
    // The leading :: is needed. Without it the name would find this method itself and the call
    // would recurse without end.
    void SetJTagTicks(int32_t ATicks) override { ::SetJTagTicks(ATicks); }
    // Off line the parallel ports' access goes back with the live lock, so that another
    // instance going live can claim them, and the next scan finds the ports as they are then.
    void ReleaseJTagPorts() override { ReleaseJTagPortsAndAccess(); }
};

} // namespace

std::unique_ptr<IKorvoJTagControl> MakeChainwardenJTagControl() {
    return std::make_unique<TChainwardenJTagControl>();
}

// A null AJTag or ALock is replaced by the default, so FJTag and FPortMutex can be used without a
// check later on, while FWorkbench has to be tested before each use. The lock is only created
// here; nothing is acquired until SetLive(true).
TKorvoWorkspacePreferences::TKorvoWorkspacePreferences(IKorvoWorkbenchServices* AWorkbench,
                                                       std::unique_ptr<IKorvoJTagControl> AJTag,
                                                       std::unique_ptr<TLiveLock> ALock)
    : FWorkbench(AWorkbench)
    , FJTag(AJTag ? std::move(AJTag) : MakeChainwardenJTagControl())
    , FPortMutex(ALock ? std::move(ALock) : std::make_unique<TLiveLock>())
    , FFirmwareProviderList(DefaultFirmwareProviderList()) {}

// The lock goes with the object; the kernel would free it with the process anyway.
TKorvoWorkspacePreferences::~TKorvoWorkspacePreferences() = default;

// The field is written before NotifyChanged, so a listener that reads the setting back gets the
// new value. The result lets a setter chain its extra step to a real change: setting FPoll to true
// when it is already true returns false, and the poll timer is left alone.
template <class T> bool TKorvoWorkspacePreferences::Change(T& AField, const T& AValue) {
    if (AField == AValue) return false;
    AField = AValue;
    NotifyChanged();
    return true;
}

// Switches between off line and live. Going live needs the lock: if another process holds it,
// FLive stays false, FLiveRefused becomes true and no change is announced. Going off line frees
// the ports first and then the lock. If the port release or the lock attempt raises, FLive and
// FLiveRefused keep their values and the exception goes on to the caller.
void TKorvoWorkspacePreferences::SetLive(bool AValue) {
    if (AValue == FLive) return;
    // From here on the workbench waits for its AfterLiveChange, which is why the catch block and
    // the refusal call it as well as the normal end. A new early return below needs the same call.
    if (FWorkbench) FWorkbench->BeforeLiveChange();
    bool acquired = false;
    try {
        // The ports are given back while the lock is still held. In the reverse order another
        // process could go live and find the ports still taken. If this raises, the lock has not
        // been released, which agrees with FLive still being true.
        if (FLive && !AValue) FJTag->ReleaseJTagPorts();
        // The && keeps TryAcquire from running on the way off line; acquired then stays false, so
        // the test for a refusal below has to look at AValue too.
        acquired = AValue && FPortMutex->TryAcquire();
    } catch (...) {
        // The state stays as it was; the workbench puts back what it took down for the change.
        if (FWorkbench) FWorkbench->AfterLiveChange();
        throw;
    }
    if (AValue && !acquired) {
        // Set before AfterLiveChange, so that the workbench can already read the refusal through
        // GetLiveRefused. The flag stays set until a later change of the live state succeeds.
        FLiveRefused = true;
        if (FWorkbench) FWorkbench->AfterLiveChange();
        return;
    }
    if (!AValue) FPortMutex->Release();
    // Both fields are final before NotifyChanged and AfterLiveChange run, since either may lead to
    // code that asks GetLive.
    FLive = AValue;
    FLiveRefused = false;
    NotifyChanged();
    if (FWorkbench) FWorkbench->AfterLiveChange();
}

void TKorvoWorkspacePreferences::SetGoLiveAtStartup(bool AValue) {
    Change(FGoLiveAtStartup, AValue);
}

void TKorvoWorkspacePreferences::SetPoll(bool AValue) {
    // Change stands first in the condition, so the value is stored and announced even when there
    // is no workbench. The other way round, a null FWorkbench would keep the setting from
    // changing.
    if (Change(FPoll, AValue) && FWorkbench) FWorkbench->UpdatePollTimer();
}

void TKorvoWorkspacePreferences::SetPollInterval(int32_t AValue) {
    // Checked before Change, so a refused value neither reaches the field nor sends a
    // notification. The timer's restart below can therefore count on an interval of at least 1.
    if (!IsValidPollInterval(AValue))
        throw EConvertError(
            QStringLiteral("The poll interval must be at least 1 second, not %1").arg(AValue));
    if (Change(FPollInterval, AValue) && FWorkbench) FWorkbench->UpdatePollTimer();
}

void TKorvoWorkspacePreferences::SetIgnoreMemoryCoreDates(bool AValue) {
    // The refresh comes after the flag is stored, so the devices are looked at again under the new
    // rule. The two setters below follow the same pattern.
    if (Change(FIgnoreMemoryCoreDates, AValue) && FWorkbench) FWorkbench->RefreshAllHardDevices(true);
}

void TKorvoWorkspacePreferences::SetIgnoreProjectSources(bool AValue) {
    if (Change(FIgnoreProjectSources, AValue) && FWorkbench) FWorkbench->RefreshAllHardDevices(true);
}

void TKorvoWorkspacePreferences::SetIgnoreVendorToolsVersion(bool AValue) {
    if (Change(FIgnoreVendorToolsVersion, AValue) && FWorkbench) FWorkbench->RefreshAllHardDevices(true);
}

void TKorvoWorkspacePreferences::SetShowResultsSummary(bool AValue) {
    Change(FShowResultsSummary, AValue);
}

void TKorvoWorkspacePreferences::SetJTagTicks(int32_t AValue) {
    if (!IsValidJTagTicks(AValue))
        throw EConvertError(QStringLiteral("The JTAG clock divider must be 1 to 255, not %1").arg(AValue));
    // The library hears of a new divider only when it differs from the stored one. The range check
    // above ensures that it is handed nothing outside 1 to 255.
    if (Change(FJTagTicks, AValue)) FJTag->SetJTagTicks(AValue);
}

void TKorvoWorkspacePreferences::SetUseAnimationEffects(bool AValue) {
    Change(FUseAnimationEffects, AValue);
}

void TKorvoWorkspacePreferences::SetExpandFlowsOnMouseHover(bool AValue) {
    Change(FExpandFlowsOnMouseHover, AValue);
}

void TKorvoWorkspacePreferences::SetMouseHoverDelay(int32_t AValue) {
    Change(FMouseHoverDelay, AValue);
}

void TKorvoWorkspacePreferences::SetAutoShowCustomInstruments(bool AValue) {
    Change(FAutoShowCustomInstruments, AValue);
}

void TKorvoWorkspacePreferences::SetFirmwareAutoUpdateInterval(int32_t AValue) {
    Change(FFirmwareAutoUpdateInterval, AValue);
}

void TKorvoWorkspacePreferences::SetFirmwareProviderList(const QString& AValue) {
    // Compared without regard to case, which Change would not do, so this setter stores and
    // announces by itself. A list that differs only in letter case counts as unchanged and the old
    // spelling stays.
    if (FFirmwareProviderList.compare(AValue, Qt::CaseInsensitive) == 0) return;
    FFirmwareProviderList = AValue;
    NotifyChanged();
}

// Fills the fields straight from the store, without announcing them or touching the poll timer;
// the JTAG clock is the exception. A null reader leaves everything as it is.
void TKorvoWorkspacePreferences::LoadFromOptions(const InterfacePtr<IOptionsReader>& AReader) {
    if (!AReader) return;
    const QString section = KorvoPreferencesSection();
    // The field's present value serves as the default of the read, so a key missing from the store
    // leaves the setting as it was. On a fresh object that is the default given in the class.
    const auto readBool = [&](const QString& AKey, bool& AField) {
        AField = AReader->ReadBoolean(section, AKey, AField);
    };
    const auto readInt = [&](const QString& AKey, int32_t& AField) {
        AField = AReader->ReadInteger(section, AKey, AField);
    };
    readBool(QStringLiteral("Poll"), FPoll);
    // Values no setter accepts are left out, so a damaged store cannot stall the poll.
    const int32_t interval = AReader->ReadInteger(section, QStringLiteral("PollInterval"), FPollInterval);
    // A stored 0 fails the check, and an interval of 10 stays 10. Calling the setter instead would
    // raise and cut the load short.
    if (IsValidPollInterval(interval)) FPollInterval = interval;
    readInt(QStringLiteral("FirmwareAutoUpdateInterval"), FFirmwareAutoUpdateInterval);
    FFirmwareProviderList =
        AReader->ReadString(section, QStringLiteral("FirmwareProviderList"), FFirmwareProviderList);
    readBool(QStringLiteral("LiveAtStartup"), FGoLiveAtStartup);
    readBool(QStringLiteral("IgnoreMemoryCoreDates"), FIgnoreMemoryCoreDates);
    readBool(QStringLiteral("IgnoreProjectSources"), FIgnoreProjectSources);
    readBool(QStringLiteral("IgnoreVendorToolsVersion"), FIgnoreVendorToolsVersion);
    readBool(QStringLiteral("ShowResultsSummary"), FShowResultsSummary);
    // Through the setter, so a new clock reaches the JTAG library and is announced.
    const int32_t ticks = AReader->ReadInteger(section, QStringLiteral("JTagTicks"), FJTagTicks);
    // Checked first because SetJTagTicks raises outside the range: a stored 300 is passed over and
    // the current divider stays.
    if (IsValidJTagTicks(ticks)) SetJTagTicks(ticks);
    readBool(QStringLiteral("UseAnimationEffects"), FUseAnimationEffects);
    readBool(QStringLiteral("ExpandFlowsOnMouseHover"), FExpandFlowsOnMouseHover);
    readInt(QStringLiteral("MouseHoverDelay"), FMouseHoverDelay);
    readBool(QStringLiteral("AutoShowCustomInstruments"), FAutoShowCustomInstruments);
}

void TKorvoWorkspacePreferences::SaveToOptions(const InterfacePtr<IOptionsWriter>& AWriter) {
    if (!AWriter) return;
    const QString section = KorvoPreferencesSection();
    // The section is emptied before it is written, so keys that are no longer in use do not linger
    // in the store. Each setting to be kept must therefore be written below.
    AWriter->EraseSection(section);
    AWriter->WriteBoolean(section, QStringLiteral("Poll"), FPoll);
    AWriter->WriteInteger(section, QStringLiteral("PollInterval"), FPollInterval);
    // Two different things: this key records whether the process is live at the moment of saving,
    // while the next one holds the user's wish to go live at startup.
    AWriter->WriteBoolean(section, QStringLiteral("WasLiveAtShutdown"), FLive);
    AWriter->WriteBoolean(section, QStringLiteral("LiveAtStartup"), FGoLiveAtStartup);
    AWriter->WriteBoolean(section, QStringLiteral("IgnoreMemoryCoreDates"), FIgnoreMemoryCoreDates);
    AWriter->WriteBoolean(section, QStringLiteral("IgnoreProjectSources"), FIgnoreProjectSources);
    AWriter->WriteBoolean(section, QStringLiteral("IgnoreVendorToolsVersion"), FIgnoreVendorToolsVersion);
    AWriter->WriteBoolean(section, QStringLiteral("ShowResultsSummary"), FShowResultsSummary);
    AWriter->WriteInteger(section, QStringLiteral("JTagTicks"), FJTagTicks);
    AWriter->WriteBoolean(section, QStringLiteral("UseAnimationEffects"), FUseAnimationEffects);
    AWriter->WriteBoolean(section, QStringLiteral("ExpandFlowsOnMouseHover"), FExpandFlowsOnMouseHover);
    AWriter->WriteInteger(section, QStringLiteral("MouseHoverDelay"), FMouseHoverDelay);
    AWriter->WriteBoolean(section, QStringLiteral("AutoShowCustomInstruments"), FAutoShowCustomInstruments);
    AWriter->WriteInteger(section, QStringLiteral("FirmwareAutoUpdateInterval"), FFirmwareAutoUpdateInterval);
    AWriter->WriteString(section, QStringLiteral("FirmwareProviderList"), FFirmwareProviderList);
}

void TKorvoWorkspacePreferences::NotifyChanged() {
    // The local pointer keeps the client alive during the broadcast. Without a client the
    // broadcast is left out, but the workbench is still told.
    if (const InterfacePtr<IClient> client = Client())
        client->BroadcastNotification(
            InterfacePtr<ISystemNotification>(new TSystemNotification(cKorvoPreferencesChangedCode)));
    // Called for a change of any setting, not just the firmware ones, because the notification
    // does not say what changed.
    if (FWorkbench) FWorkbench->FirmwarePreferencesChanged();
}

// ---- The page "General" ----

namespace {

// Indexed by slider position minus 1. The dividers halve from 128 down to 1; the first entry is
// 255, not 256, because IsValidJTagTicks allows no more.
constexpr std::array<int32_t, 9> cJTagTicksByPosition = {255, 128, 64, 32, 16, 8, 4, 2, 1};

} // namespace

int32_t JTagTicksFromTrackBarPosition(int32_t APosition) {
    // The check keeps the index inside the table. Position 1 reads entry 0 and gives 255, position
    // 7 reads entry 6 and gives 4, and position 0 or 10 gives 4 without a lookup.
    if (APosition < 1 || APosition > 9) return 4;
    return cJTagTicksByPosition[APosition - 1];
}

// The inverse lookup, adding 1 to turn the index into a position: 16 is found at index 4 and gives
// position 5. A divider that is valid but not in the table, such as 100, gives 7, the position
// whose divider is 4.
int32_t TrackBarPositionFromJTagTicks(int32_t ATicks) {
    for (int32_t i = 0; i < 9; ++i)
        if (cJTagTicksByPosition[i] == ATicks) return i + 1;
    return 7;
}

namespace {

// Widgets of the page placed as the form lays them out, in pixels.
template <class T> T* Place(QWidget* AParent, const char* AName, int AX, int AY, int AW, int AH) {
    // Created as a child of AParent, so Qt deletes the control together with its parent. The
    // form's pointers to its controls are therefore plain and are never deleted by hand.
    T* control = new T(AParent);
    control->setObjectName(QString::fromLatin1(AName));
    control->setGeometry(AX, AY, AW, AH);
    return control;
}

// With a left edge of 8 and a width of 464, a group ends at 472 and leaves the same margin of 8 in
// the form's width of 480.
TXPGroupBox* Group(QWidget* AParent, const QString& ACaption, int AY, int AH) {
    auto* group = Place<TXPGroupBox>(AParent, "", 8, AY, 464, AH);
    group->SetCaption(ACaption);
    return group;
}

// The width makes each box end at 440 within its group, whatever its left edge: AX 12 gives a
// width of 428.
TXPCheckBox* Check(QWidget* AParent, const char* AName, const QString& ACaption, int AX, int AY) {
    auto* check = Place<TXPCheckBox>(AParent, AName, AX, AY, 440 - AX, 17);
    check->setText(ACaption);
    return check;
}

TXPLabel* Label(QWidget* AParent, const QString& ACaption, int AX, int AY, int AW = 80) {
    auto* label = Place<TXPLabel>(AParent, "", AX, AY, AW, 13);
    label->SetCaption(ACaption);
    return label;
}

// One range serves both edits of the page: up to 3600 seconds for the poll interval and up to 3600
// milliseconds for the hover delay. The lower end, 1, is the least that SetPollInterval accepts.
TXPSpinEdit* Spin(QWidget* AParent, const char* AName, int AX, int AY) {
    auto* edit = Place<TXPSpinEdit>(AParent, AName, AX, AY, 65, 21);
    edit->SetMinValue(1);
    edit->SetMaxValue(3600);
    return edit;
}

} // namespace

// Only builds the widgets and wires the clicks; the settings are shown once DoSetStateControls
// runs. The groups are stacked with gaps of 8: the first spans 8 to 138 and the next starts at
// 146. The last ends at 484, which gives the form its height of 492. A taller group means moving
// those below it and resizing the form.
TFPGAPrefsForm_General::TFPGAPrefsForm_General(
    const InterfacePtr<IKorvoWorkbenchPreferences_Internal>& APreferences,
    const InterfacePtr<IProcessFlowRunner>& ARunner, QWidget* AOwner)
    : TOptionsForm(AOwner)
    , FPreferences(APreferences)
    , FRunner(ARunner) {
    setObjectName(QStringLiteral("FPGAPrefsForm_General"));
    setWindowTitle(QStringLiteral("FPGAPrefsForm_General"));
    resize(480, 492);

    TXPGroupBox* options = Group(this, QStringLiteral("Options"), 8, 130);
    Check_Live = Check(options, "Check_Live", QStringLiteral("Live"), 12, 20);
    Check_LiveAtStartup = Check(options, "Check_LiveAtStartup", QStringLiteral("Go Live at startup"), 12, 42);
    Check_Poll = Check(options, "Check_Poll", QStringLiteral("Poll"), 12, 64);
    // Cut down from the usual width of 428 to 60, so the box ends at 72 and does not cover the
    // interval label at 90 and the edit at 142 on the same row.
    Check_Poll->setGeometry(12, 64, 60, 17);
    Label(options, QStringLiteral("Interval:"), 90, 66, 50);
    Edit_Interval = Spin(options, "Edit_Interval", 142, 62);
    Label(options, QStringLiteral("seconds"), 214, 66, 60);
    Check_AutoShowCustomInstruments = Check(options, "Check_AutoShowCustomInstruments",
                                            QStringLiteral("Allow Auto Show for Custom Instruments"), 12, 96);

    TXPGroupBox* flow = Group(this, QStringLiteral("Flow Options"), 146, 112);
    Check_IgnoreProjectSources = Check(flow, "Check_IgnoreProjectSources",
                                       QStringLiteral("Ignore FPGA source file timestamps"), 12, 20);
    Check_IgnoreSoftware = Check(flow, "Check_IgnoreSoftware",
                                 QStringLiteral("Ignore software timestamps in hardware flow"), 12, 42);
    Check_IgnoreVendorTools =
        Check(flow, "Check_IgnoreVendorTools", QStringLiteral("Ignore version of vendor tools"), 12, 64);
    Check_ShowSummary =
        Check(flow, "Check_ShowSummary", QStringLiteral("Show results summary dialog at end of run"), 12, 86);

    TXPGroupBox* gui = Group(this, QStringLiteral("Flow GUI Options"), 266, 88);
    Check_UseAnimationEffects =
        Check(gui, "Check_UseAnimationEffects", QStringLiteral("Use animation effects"), 12, 20);
    Check_ExpandOnMouseHover =
        Check(gui, "Check_ExpandOnMouseHover",
              QStringLiteral("Expand flows (and its children) on mouse hover"), 12, 42);
    Label(gui, QStringLiteral("Delay:"), 30, 66, 40);
    Edit_MouseHoverDelay = Spin(gui, "Edit_MouseHoverDelay", 72, 62);
    Label(gui, QStringLiteral("milliseconds"), 144, 66, 80);

    TXPGroupBox* speed = Group(this, QStringLiteral("USB JTag Speed"), 362, 122);
    Label_JTagTicksDesc = Place<QLabel>(speed, "Label_JTagTicksDesc", 12, 20, 440, 48);
    Label_JTagTicksDesc->setWordWrap(true);
    Label_JTagTicksDesc->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label_JTagTicksDesc->setText(QStringLiteral(
        "Move the slider below to modify the speed of the USB JTAG connection. If you have problems "
        "with the USB JTAG connectivity, decrease the speed."));
    Label(speed, QStringLiteral("Slow"), 12, 84, 30);
    TrackBar_JTagTicks = Place<TXPTrackBar>(speed, "TrackBar_JTagTicks", 46, 76, 370, 32);
    // The limits match the nine entries of the divider table, so each position the slider offers
    // has its own divider. Changing one means changing the other.
    TrackBar_JTagTicks->SetMin(1);
    TrackBar_JTagTicks->SetMax(9);
    Label(speed, QStringLiteral("Fast"), 424, 84, 30);

    // Connected after both edits exist, as the handlers use them without a check.
    Check_Poll->OnClick = [this] { Check_PollClick(); };
    Check_ExpandOnMouseHover->OnClick = [this] { Check_ExpandOnMouseHoverClick(); };
}

void TFPGAPrefsForm_General::Check_PollClick() {
    Edit_Interval->setEnabled(Check_Poll->Checked());
}

void TFPGAPrefsForm_General::Check_ExpandOnMouseHoverClick() {
    Edit_MouseHoverDelay->setEnabled(Check_ExpandOnMouseHover->Checked());
}

// Works out the enabled states anew from the check boxes and the runner. It runs after the boxes
// have been set from code, so the edits are right whether or not SetChecked triggers OnClick.
// Without a runner nothing counts as running and the boxes are open.
void TFPGAPrefsForm_General::UpdateEnabledStates() {
    Check_PollClick();
    Check_ExpandOnMouseHoverClick();
    // A run in progress depends on these; switching them under it would change its result.
    const bool running = FRunner && FRunner->FlowRunning();
    for (TXPCheckBox* check :
         {Check_Live, Check_IgnoreProjectSources, Check_IgnoreSoftware, Check_IgnoreVendorTools})
        check->setEnabled(!running);
}

// Values first, enabled states last, since UpdateEnabledStates reads the boxes filled just above
// it.
void TFPGAPrefsForm_General::DoSetStateControls() {
    if (!FPreferences) return;
    Check_Live->SetChecked(FPreferences->GetLive());
    Check_LiveAtStartup->SetChecked(FPreferences->GetGoLiveAtStartup());
    Check_Poll->SetChecked(FPreferences->GetPoll());
    Edit_Interval->SetValue(FPreferences->GetPollInterval());
    Check_AutoShowCustomInstruments->SetChecked(FPreferences->GetAutoShowCustomInstruments());
    Check_IgnoreProjectSources->SetChecked(FPreferences->GetIgnoreProjectSources());
    // The box speaks of software and the setting of memory core dates; they are the same option,
    // and GetStateControls pairs them the same way.
    Check_IgnoreSoftware->SetChecked(FPreferences->GetIgnoreMemoryCoreDates());
    Check_IgnoreVendorTools->SetChecked(FPreferences->GetIgnoreVendorToolsVersion());
    Check_ShowSummary->SetChecked(FPreferences->GetShowResultsSummary());
    Check_UseAnimationEffects->SetChecked(FPreferences->GetUseAnimationEffects());
    Check_ExpandOnMouseHover->SetChecked(FPreferences->GetExpandFlowsOnMouseHover());
    Edit_MouseHoverDelay->SetValue(FPreferences->GetMouseHoverDelay());
    TrackBar_JTagTicks->SetPosition(TrackBarPositionFromJTagTicks(FPreferences->GetJTagTicks()));
    UpdateEnabledStates();
}

// Hands each widget's value to its setter. Unchanged ones have no effect there, but each changed
// one is announced on its own, so applying three changes sends three notifications.
void TFPGAPrefsForm_General::GetStateControls() {
    if (!FPreferences) return;
    FPreferences->SetPoll(Check_Poll->Checked());
    FPreferences->SetPollInterval(Edit_Interval->Value());
    // The lock may be refused here. The preferences then stay off line with GetLiveRefused true,
    // no exception is raised, and the settings below are still applied.
    FPreferences->SetLive(Check_Live->Checked());
    FPreferences->SetGoLiveAtStartup(Check_LiveAtStartup->Checked());
    FPreferences->SetIgnoreProjectSources(Check_IgnoreProjectSources->Checked());
    FPreferences->SetIgnoreMemoryCoreDates(Check_IgnoreSoftware->Checked());
    FPreferences->SetIgnoreVendorToolsVersion(Check_IgnoreVendorTools->Checked());
    FPreferences->SetShowResultsSummary(Check_ShowSummary->Checked());
    FPreferences->SetJTagTicks(JTagTicksFromTrackBarPosition(TrackBar_JTagTicks->Position()));
    FPreferences->SetUseAnimationEffects(Check_UseAnimationEffects->Checked());
    FPreferences->SetExpandFlowsOnMouseHover(Check_ExpandOnMouseHover->Checked());
    FPreferences->SetMouseHoverDelay(Edit_MouseHoverDelay->Value());
    FPreferences->SetAutoShowCustomInstruments(Check_AutoShowCustomInstruments->Checked());
}

// Changes only the widgets; the preferences keep their values until GetStateControls runs. The
// enabled states are renewed at the end because boxes were set from code.
void TFPGAPrefsForm_General::SetDefaultState() {
    Edit_Interval->SetValue(10);
    Check_Poll->SetChecked(true);
    Check_Live->SetChecked(false);
    Check_LiveAtStartup->SetChecked(true);
    Check_IgnoreProjectSources->SetChecked(true);
    Check_IgnoreSoftware->SetChecked(true);
    Check_IgnoreVendorTools->SetChecked(false);
    Check_ShowSummary->SetChecked(true);
    TrackBar_JTagTicks->SetPosition(4);
    Check_UseAnimationEffects->SetChecked(true);
    Check_ExpandOnMouseHover->SetChecked(true);
    Edit_MouseHoverDelay->SetValue(250);
    Check_AutoShowCustomInstruments->SetChecked(false);
    UpdateEnabledStates();
}

} // namespace gatecraft
