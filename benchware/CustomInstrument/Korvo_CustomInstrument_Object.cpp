/*
 * Drives a custom instrument whose options come first from device registers and can then be
 * replaced by the instrument folder's "config" text. The option getters and viewer actions go
 * through the load, so the flags they test already include those overrides. The custom panel flag
 * decides whether the instrument appears in the rack viewer or in a free panel, and a load that
 * changes the flag moves an open instrument from one to the other. Panel and viewer are shown or
 * hidden by text messages to the host, while a panel without a client is switched directly on its
 * form.
 */
#include "benchware/CustomInstrument/Korvo_CustomInstrument_Object.h"

#include <QDir>
#include <QUuid>

#include "benchware/CustomInstrument/Form_CustomInstrument_Rack.h"
#include "platform/WholeFile.h"
#include "benchware/framework/KorvoDriverTable.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/device/Rt_KorvoWorkspace.h"
#include "rtl/util/Rt_Param.h"

namespace benchware {

// Answers from the owner's option fields and keeps no copies, so a later load shows through at
// once. It holds a plain reference and must not outlive the driver, which owns it through FInfo.
class TKorvo_CustomInstrument::TInfo : public TNonRefCountedObject<IKorvoCustomInstrumentImpl> {
public:
    explicit TInfo(TKorvo_CustomInstrument& AOwner)
        : Owner(AOwner) {}
    uint8_t GetID() override {
        Owner.EnsureOptions();
        // Just the low byte is reported: an ID of 300 from "config" comes back as 44.
        return uint8_t(Owner.InstrumentID & 0xFF);
    }
    bool GetAutoShow() override {
        Owner.EnsureOptions();
        return Owner.AutoShow;
    }
    bool GetCustomPanelViewer() override {
        Owner.EnsureOptions();
        return Owner.CustomPanelViewer;
    }
    bool GetDisabledInRackmere() override {
        Owner.EnsureOptions();
        return Owner.DisabledInRackmere;
    }

private:
    TKorvo_CustomInstrument& Owner;
};

TKorvo_CustomInstrument::TKorvo_CustomInstrument()
    : FInfo(std::make_unique<TInfo>(*this)) {
    ConfigurationKind = 0;
}

// The panel is unregistered here because the client and module were given references to it.
TKorvo_CustomInstrument::~TKorvo_CustomInstrument() {
    FreePanel();
}

// IKorvoCustomInstrument is served by the FInfo helper, not by the driver object itself, and no
// reference is counted here. The pointer is therefore good only as long as the driver lives.
bool TKorvo_CustomInstrument::GetInterface(const TGUID& iid, void** obj) noexcept {
    if (iid == IKorvoCustomInstrument::IID) {
        *obj = static_cast<IKorvoCustomInstrument*>(FInfo.get());
        return true;
    }
    return TKorvo_BaseDIO::GetInterface(iid, obj);
}

// Does nothing once the instrument is loaded. The first call can do much more than read options:
// if the load changes CustomPanelViewer, it may also open or close the panel.
void TKorvo_CustomInstrument::EnsureOptions() {
    // The file's "config" may override what the registers say, so the options are those of
    // the loaded instrument.
    LoadInstrument();
}

TInstrumentViewClass TKorvo_CustomInstrument::GetInstrumentViewClass() {
    return &MakeInstrumentView<TCustomInstrumentRackView>;
}

std::unique_ptr<TInstrumentForm> TKorvo_CustomInstrument::CreateInstrumentForm() {
    auto form = std::make_unique<TCustomInstrumentRackForm>(GetKorvoDevice().Get());
    // The lengths are taken from the form's frame, so the form has to be built first.
    InputLength = form->CustomInstrumentFrame->InputLength;
    OutputLength = form->CustomInstrumentFrame->OutputLength;
    return form;
}

std::unique_ptr<TBaseDIOFileReader> TKorvo_CustomInstrument::CreateFileReader() {
    return std::make_unique<TDriverFileReader<TCustomInstrumentFileReader>>(*this);
}

// -1 means supported and 0 not. ShowViewer and CustomAction exclude each other: with
// CustomPanelViewer set the first gives 0 and the second -1, otherwise the reverse. HideViewer is
// supported in both cases. Names match in any letter case, and a null Action counts as empty text.
LongBool TKorvo_CustomInstrument::Supports(char* Action) {
    const QString action = QString::fromLatin1(Action ? Action : "");
    const auto is = [&](const char* Name) {
        return action.compare(QLatin1String(Name), Qt::CaseInsensitive) == 0;
    };
    if (is("HideViewer") || is("ShowViewer") || is("CustomAction")) {
        // The order matters: the extended configuration depends on ConfigurationKind, and the
        // file's options must come last to override the registers.
        EnsureConfiguration();
        EnsureExtConfiguration();
        EnsureOptions();
        if (is("HideViewer")) return -1;
        if (is("ShowViewer")) return CustomPanelViewer ? 0 : -1;
        return CustomPanelViewer ? -1 : 0;
    }
    return TKorvo_BaseDIO::Supports(Action);
}

void TKorvo_CustomInstrument::CustomAction_Execute(int32_t Index) {
    EnsureOptions();
    if (!CustomPanelViewer) return;
    if (Index == 0) {
        LoadInstrument();
        CreatePanel();
        ShowPanel(true);
    } else if (Index == 1) {
        ShowPanel(false);
    }
}

void TKorvo_CustomInstrument::CustomAction_GetState(int32_t Index, LongBool& Enabled, LongBool& Checked,
                                                    LongBool& Visible, char* Caption, char* ImageFile) {
    // The base fills in its answers first; index 0 is then replaced when the custom panel is in
    // use.
    TKorvo_BaseDIO::CustomAction_GetState(Index, Enabled, Checked, Visible, Caption, ImageFile);
    EnsureOptions();
    if (!CustomPanelViewer || Index != 0) return;
    OfferConnectedAction(Workbench(), Enabled, Visible, Caption, "Custom Panel Instrument...");
}

void TKorvo_CustomInstrument::ReleaseResources() {
    TKorvo_BaseDIO::ReleaseResources();
    FreePanel();
}

void TKorvo_CustomInstrument::ReadConfiguration() {
    // Takes bits 16 to 23 of register 4: 0x0A050000 gives 5.
    ConfigurationKind = uint8_t(uint32_t(ReadRegisterValue(4)) >> 16);
}

// Needs ConfigurationKind to be read beforehand. Kind 0 gets fixed defaults, and register 6 is not
// read.
void TKorvo_CustomInstrument::ReadExtConfiguration() {
    if (ConfigurationKind == 0) {
        InstrumentID = 0;
        AutoShow = true;
        CustomPanelViewer = false;
        DisabledInRackmere = false;
        return;
    }
    // For example, 0xC0000007 gives ID 7 with CustomPanelViewer and AutoShow set and
    // DisabledInRackmere clear.
    const uint32_t options = uint32_t(ReadRegisterValue(6));
    InstrumentID = uint16_t(options & 0xFF);
    DisabledInRackmere = options & (1u << 29);
    CustomPanelViewer = options & (1u << 30);
    AutoShow = options & (1u << 31);
}

// Overrides just the options the text names. A missing key, an ID that is not a number or an
// unrecognised flag value leaves the earlier setting in place.
void TKorvo_CustomInstrument::ApplyConfig(const QString& Text) {
    QString value;
    if (GetState_ParameterFromString(Text, QStringLiteral("ID"), value)) {
        bool ok = false;
        const int id = value.trimmed().toInt(&ok);
        if (ok) InstrumentID = uint16_t(id);
    }
    const std::pair<const char*, bool*> flags[] = {{"AutoShow", &AutoShow},
                                                   {"CustomPanelViewer", &CustomPanelViewer},
                                                   {"DisabledInRackmere", &DisabledInRackmere}};
    for (const auto& [key, field] : flags)
        if (GetState_ParameterFromString(Text, QLatin1String(key), value))
            if (const std::optional<bool> flag = BooleanText(value)) *field = *flag;
}

void TKorvo_CustomInstrument::LoadFromFolder(const QString& Folder) {
    TKorvo_BaseDIO::LoadFromFolder(Folder);
    QByteArray config;
    QString error;
    if (ReadWholeFile(QDir(Folder).filePath(QStringLiteral("config")), config, error))
        ApplyConfig(QString::fromUtf8(config));
}

void TKorvo_CustomInstrument::LoadInstrument() {
    if (Loaded) return;
    // Remembered before the base load, since ApplyConfig can change the flag during it.
    const bool before = CustomPanelViewer;
    TKorvo_BaseDIO::LoadInstrument();
    if (CustomPanelViewer == before) return;
    if (!CustomPanelViewer) {
        // Hiding comes before freeing, because ShowPanel does nothing once PanelView is null.
        if (PanelView) {
            ShowPanel(false);
            FreePanel();
            ViewerAction("ShowViewer");
        }
    } else if (GetRackViewer()) {
        ViewerAction("HideViewer");
        // Released as any release is: the registers and the file (with the instrument's
        // picture) are read again on the next use.
        TKorvo_BaseDIO::ReleaseResources();
        CreatePanel();
        ShowPanel(true);
    }
}

// Creates the panel once; further calls return at once. FPanelViewRef holds the reference and
// PanelView is a plain pointer to the same object, so the two are set and cleared together.
// Without a client the panel exists but is not registered.
void TKorvo_CustomInstrument::CreatePanel() {
    if (PanelView) return;
    PanelId = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
    auto* view = new TCustomInstrumentPanelView(PanelName(), GetKorvoDevice());
    FPanelViewRef = InterfacePtr<IServerView>(view);
    PanelView = view;
    InputLength = view->InputLength();
    OutputLength = view->OutputLength();
    if (const InterfacePtr<IClient> client = Client()) {
        if (const InterfacePtr<IServerModule> module =
                client->GetServerModuleByName(QStringLiteral("Gatecraft")))
            module->AddServerView(FPanelViewRef);
        client->AddServerView(FPanelViewRef);
    }
}

// Can be called repeatedly, as both release and destruction do. The view is withdrawn from the
// module and the client before the driver drops its own reference.
void TKorvo_CustomInstrument::FreePanel() {
    if (!PanelView) return;
    if (const InterfacePtr<IClient> client = Client()) {
        if (const InterfacePtr<IServerModule> module =
                client->GetServerModuleByName(QStringLiteral("Gatecraft")))
            module->RemoveServerView(FPanelViewRef);
        client->RemoveServerView(FPanelViewRef);
    }
    PanelView = nullptr;
    FPanelViewRef = nullptr;
}

void TKorvo_CustomInstrument::ShowPanel(bool Show) {
    if (!PanelView) return;
    if (!Client()) {
        PanelView->PanelForm()->setVisible(Show);
        return;
    }
    QByteArray parameters =
        (QStringLiteral("ObjectKind=Panel|Action=") +
         (Show ? QStringLiteral("Show") : QStringLiteral("Hide")) + QStringLiteral("|Id=") + PanelName())
            .toUtf8();
    // The terminating zero is part of the size sent.
    parameters.append('\0');
    SendProcessMessage(QStringLiteral("Client:CustomizeResources"), parameters.data(),
                       int32_t(parameters.size()), nullptr);
}

// Finds the soft device linked to this driver's device by comparing interface pointers, then sends
// the action for the first match. Without a workbench, device or match nothing is sent.
void TKorvo_CustomInstrument::ViewerAction(const char* Action) {
    const InterfacePtr<IKorvoWorkbench> workbench = Workbench();
    const InterfacePtr<IKorvoDevice> device = GetKorvoDevice();
    if (!workbench || !device) return;
    for (int32_t p = 0; p < workbench->GetKorvoPortCount(); ++p) {
        const InterfacePtr<IKorvoPort> port = workbench->GetKorvoPort(p);
        for (int32_t i = 0; port && i < port->GetSoftDeviceCount(); ++i) {
            const InterfacePtr<IDeviceLink> link = port->GetSoftDevice(i);
            if (!link || link->GetKorvoDevice().Get() != device.Get()) continue;
            // The message counts from one: a link whose index is 0 is sent as Index=1.
            QByteArray parameters = QStringLiteral("Target=SoftDevice|Index=%1|Action=%2")
                                        .arg(link->GetIndex() + 1)
                                        .arg(QLatin1String(Action))
                                        .toUtf8();
            parameters.append('\0');
            SendProcessMessage(QStringLiteral("Gatecraft:DeviceAction"), parameters.data(),
                               int32_t(parameters.size()), nullptr);
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------

namespace {
// Used for both counting and creating. Creation passes index 0, so a further entry here would not
// be reached without changing CreateCustomInstrumentDriver.
const TDriverMaker cCustomInstrumentDrivers[] = {[] { return MakeDriver<TKorvo_CustomInstrument>(); }};
}

HRESULT CustomInstrumentDriverCount(int32_t* Count) noexcept {
    return DriverGroupCount(cCustomInstrumentDrivers, Count);
}

HRESULT CreateCustomInstrumentDriver(int32_t LocalIndex, IKorvoDriver** Driver) noexcept {
    // Any local index makes the custom instrument: the group has one driver.
    (void)LocalIndex;
    return DriverGroupCreate(cCustomInstrumentDrivers, 0, Driver);
}

} // namespace benchware
