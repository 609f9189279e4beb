/*
 * Embeds the same custom instrument frame in two kinds of window and gives it access to the device
 * through a set of callbacks. Both forms build the frame, fill a TCustomInstrumentCallbacks and
 * call Setup, which loads the design and calls back at once. Register reads and writes go from the
 * frame through the callbacks to the device; size, title and script errors reach the form the same
 * way. The rack form uses its base class for registers, the free panel its own Device and the flag
 * InRegisterAccess. The views reload the frame when the rack updates its size or the device's
 * project has been compiled.
 */
#include "benchware/CustomInstrument/Form_CustomInstrument_Rack.h"

#include "benchware/CustomInstrument/Korvo_CustomInstrument_Object.h"

#include <QCloseEvent>

#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/controls/instruments/InstrumentButtons.h"
#include "rtl/controls/instruments/InstrumentLabels.h"
#include "rtl/controls/instruments/InstrumentPanels.h"
#include "rtl/device/Rt_KorvoWorkspace.h"
#include "rtl/util/Rt_Param.h"

namespace benchware {

namespace {

constexpr int32_t cRackClientHeight = 147;
constexpr int32_t cPanelClientHeight = 140;
constexpr TColor cScriptErrorRed = 0x0000FF;

} // namespace

QString CustomInstrumentTitle(const QString& Configuration) {
    QString title;
    if (GetState_ParameterFromString(Configuration, QStringLiteral("RackTitle"), title)) return title;
    return QStringLiteral("Custom Intrument");
}

bool ConfigurationFlag(const QString& Configuration, const QString& Key, bool Default) {
    QString text;
    if (!GetState_ParameterFromString(Configuration, Key, text)) return Default;
    return BooleanText(text).value_or(Default);
}

// ---------------------------------------------------------------------------------------
// Rack form

TCustomInstrumentRackForm::TCustomInstrumentRackForm(IKorvoDevice* ADevice, QWidget* AParent)
    : TRackInstrumentForm(ADevice, AParent) {
    setObjectName(QStringLiteral("CustomInstrumentRackForm"));
    setWindowFlag(Qt::Tool, true);
    // The frame is made after this call. Qt holds back the resize event of a hidden widget until
    // it is shown, so resizeEvent does not meet an unset frame pointer here.
    resize(cRackInstrumentWidth, cRackClientHeight);
    setFont(QFont(QStringLiteral("Tahoma")));
    CustomInstrumentFrame = new TCustomInstrumentFrame(this);
    CustomInstrumentFrame->setGeometry(0, 0, cRackInstrumentWidth, 100);
    TInstrumentBackgroundPanel* panel = CustomInstrumentFrame->Panel_Main;
    Label_ScriptError = new ::TInstrumentLabel(panel);
    Label_ScriptError->setObjectName(QStringLiteral("Label_ScriptError"));
    Label_ScriptError->setText(QStringLiteral("Script errors found"));
    Label_ScriptError->SetFontColor(cScriptErrorRed);
    Label_ScriptError->SetTransparent(true);
    Label_ScriptError->setFont(QFont(QStringLiteral("Arial Black"), 7));
    Label_ScriptError->resize(201, 17);
    Label_ScriptError->hide();
    Button_Options = new ::TInstrumentButton(panel);
    Button_Options->setObjectName(QStringLiteral("Button_Options"));
    Button_Options->setText(QStringLiteral("Options"));
    Button_Options->resize(70, 18);
    connect(Button_Options, &QToolButton::clicked, this, [this] { Button_OptionsClick(); });
    Button_Synchronize = new ::TInstrumentButton(panel);
    Button_Synchronize->setObjectName(QStringLiteral("Button_Synchronize"));
    Button_Synchronize->setText(QStringLiteral("Synchronize"));
    Button_Synchronize->resize(70, 18);
    connect(Button_Synchronize, &QToolButton::clicked, this, [this] { Button_SynchronizeClick(); });
    SetMouseDownHandler([this](Qt::MouseButton B, int32_t X, int32_t Y) { FormMouseDown(B, X, Y); });

    TCustomInstrumentCallbacks callbacks;
    // Called when an error is first recorded and when a full reload clears it, so the same code
    // shows and hides the label. The tool tip holds the first error's text.
    callbacks.OnScriptErrorChanged = [this] {
        Label_ScriptError->setVisible(CustomInstrumentFrame->ScriptError);
        Label_ScriptError->setToolTip(CustomInstrumentFrame->ScriptErrorText);
        if (isVisible()) CustomInstrumentFrame->Panel_Main->update();
    };
    // The order counts: the form takes the frame's new height, the frame is then widened to the
    // form, and the buttons are placed from the final panel height. SpanTheTile is called here as
    // well because a hidden form gets its resizeEvent later.
    callbacks.OnDesignLoaded = [this] {
        resize(width(), CustomInstrumentFrame->height());
        SpanTheTile();
        PlaceButtons();
        CustomInstrumentFrame->Panel_Main->UpdateChildControls();
    };
    callbacks.OnConfigurationLoaded = [this](const QString& Configuration) {
        CustomInstrumentFrame->Panel_Main->SetTitle(CustomInstrumentTitle(Configuration));
        Button_Options->setVisible(
            ConfigurationFlag(Configuration, QStringLiteral("ShowOptionsButton"), true));
        Button_Synchronize->setVisible(
            ConfigurationFlag(Configuration, QStringLiteral("ShowSyncButton"), true));
    };
    callbacks.OnWriteRegisterText = [this](int32_t Index, const QString& Text) {
        SetProcessorRegisterWideValue(Index, Text);
    };
    // With no device, or while another register access runs, the answer is "0" and no second
    // access is started. SignalField pads it to zeros, so the inputs read as 0 in that cycle.
    callbacks.OnReadRegisterText = [this](int32_t Index) {
        if (!HasDevice() || RegisterAccessBusy()) return QStringLiteral("0");
        return GetProcessorRegisterWideValue(Index);
    };
    callbacks.OnReadRegisterValue = [this](int32_t Index) {
        if (!HasDevice() || RegisterAccessBusy()) return 0;
        return int32_t(GetProcessorRegisterValue(Index));
    };
    callbacks.OnQueryBusy = [this] { return RegisterAccessBusy(); };
    // Setup loads the design before it returns, so the callbacks run inside this call; label and
    // buttons must exist by now. True selects the rack margins around the design.
    CustomInstrumentFrame->Setup(GetKorvoDevice(), true, std::move(callbacks));
    PlaceButtons();
}

// The row lies in the 27 pixel margin below the design. With a panel 151 high the design ends at
// 124, the row starts at 127 and the 18 pixel buttons end at 145.
void TCustomInstrumentRackForm::PlaceButtons() {
    const int32_t top = CustomInstrumentFrame->Panel_Main->height() - 24;
    Button_Options->move(48, top);
    Button_Synchronize->move(122, top);
    Label_ScriptError->move(200, top);
}

void TCustomInstrumentRackForm::SpanTheTile() {
    if (CustomInstrumentFrame->width() != width())
        CustomInstrumentFrame->SetFrameSize(width(), CustomInstrumentFrame->height());
}

void TCustomInstrumentRackForm::resizeEvent(QResizeEvent* Event) {
    TRackInstrumentForm::resizeEvent(Event);
    SpanTheTile();
}

void TCustomInstrumentRackForm::AttachDevice(IKorvoDevice* ADevice) {
    TRackInstrumentForm::AttachDevice(ADevice);
    // The frame keeps its own device for the online check, so it must be changed along with the
    // base's. The cycle with true then writes the present output values to the new device, if that
    // is online.
    CustomInstrumentFrame->Device = ADevice;
    CustomInstrumentFrame->UpdateCycle(true);
}

void TCustomInstrumentRackForm::SetMouseDownHandler(TPanelMouseDown Handler) {
    // Panel_Main covers the form and gets the clicks, so the handler goes there. The constructor
    // calls this too, which is why the frame must exist first.
    SetPanelMouseDown(CustomInstrumentFrame->Panel_Main, std::move(Handler));
}

TCustomInstrumentBackgroundPanel* TCustomInstrumentRackForm::GetBackgroundPanel() {
    return CustomInstrumentFrame->Panel_Main;
}

void TCustomInstrumentRackForm::showEvent(QShowEvent* Event) {
    TRackInstrumentForm::showEvent(Event);
    // FormShown reloads or restarts the design and runs a cycle that writes the outputs. The click
    // after it runs one more cycle, without that forced write.
    CustomInstrumentFrame->FormShown();
    Button_SynchronizeClick();
}

void TCustomInstrumentRackForm::hideEvent(QHideEvent* Event) {
    TRackInstrumentForm::hideEvent(Event);
    CustomInstrumentFrame->FormHidden();
}

void TCustomInstrumentRackForm::closeEvent(QCloseEvent* Event) {
    CustomInstrumentFrame->FormClosing();
    TRackInstrumentForm::closeEvent(Event);
}

void TCustomInstrumentRackView::UpdateInstrumentSize() {
    // The frame is reloaded before the base class acts, because GetInstrumentHeight answers with
    // the frame's height and would otherwise give that of the former design. A form of another
    // type is left alone.
    if (auto* form = dynamic_cast<TCustomInstrumentRackForm*>(InstrumentForm()))
        form->CustomInstrumentFrame->Reload(true, true);
    TDynamicallyUpdatedRackInstrumentView::UpdateInstrumentSize();
}

// ---------------------------------------------------------------------------------------
// Free panel

TCustomInstrumentPanelForm::TCustomInstrumentPanelForm(const QString& APanelName,
                                                       const InterfacePtr<IKorvoDevice>& ADevice)
    : PanelName(APanelName)
    , Device(ADevice) {
    setObjectName(QStringLiteral("CustomInstrumentPanelForm"));
    SetPanelName(APanelName);
    resize(cRackInstrumentWidth, cPanelClientHeight);
    CustomInstrumentFrame = new TCustomInstrumentFrame(this);
    TInstrumentBackgroundPanel* panel = CustomInstrumentFrame->Panel_Main;
    panel->SetShowCoreName(false);
    panel->SetShowGrooves(false);
    panel->SetShowJTAG(false);
    panel->SetShowMountingHoles(false);
    panel->SetShowTitle(false);

    TCustomInstrumentCallbacks callbacks;
    callbacks.OnDesignLoaded = [this] { DesignLoaded(); };
    callbacks.OnConfigurationLoaded = [this](const QString& Configuration) {
        setWindowTitle(CustomInstrumentTitle(Configuration));
    };
    // Runs a register call with InRegisterAccess set. The destructor of TClear drops the flag
    // after the result has been formed and also when the call throws, so a failed access does not
    // block later reads. The callbacks copy guarded, since they outlive this constructor.
    const auto guarded = [this](auto Body) {
        InRegisterAccess = true;
        struct TClear {
            bool& Flag;
            ~TClear() { Flag = false; }
        } clear{InRegisterAccess};
        return Body();
    };
    callbacks.OnWriteRegisterText = [this, guarded](int32_t Index, const QString& Text) {
        if (const InterfacePtr<IProcessorRegister> reg = Register(Index))
            guarded([&] { reg->SetWideValue(Text); });
    };
    // A read that arrives while a register call is running gets "0", as does one without a
    // register.
    callbacks.OnReadRegisterText = [this, guarded](int32_t Index) {
        const InterfacePtr<IProcessorRegister> reg = InRegisterAccess ? nullptr : Register(Index);
        return reg ? guarded([&] { return reg->GetWideValue(); }) : QStringLiteral("0");
    };
    callbacks.OnReadRegisterValue = [this, guarded](int32_t Index) {
        const InterfacePtr<IProcessorRegister> reg = InRegisterAccess ? nullptr : Register(Index);
        return reg ? guarded([&] { return int32_t(reg->GetValue()); }) : 0;
    };
    callbacks.OnQueryBusy = [this] { return InRegisterAccess; };
    CustomInstrumentFrame->Setup(Device, false, std::move(callbacks));
}

InterfacePtr<IProcessorRegister> TCustomInstrumentPanelForm::Register(int32_t Index) {
    return Device ? Device->GetProcessorRegister(Index) : nullptr;
}

void TCustomInstrumentPanelForm::DesignLoaded() {
    // LoadingCount is raised so that resizeEvent does not send the new size back into the frame it
    // came from.
    ++CustomInstrumentFrame->LoadingCount;
    resize(CustomInstrumentFrame->size());
    --CustomInstrumentFrame->LoadingCount;
    // The host is told a size 4 pixels larger each way, so a 320 by 200 form asks for 324 by 204.
    // Without a client or GUI manager just the form is resized.
    if (const InterfacePtr<IClient> client = Client())
        if (const InterfacePtr<IGUIManager> gui = client->GetGUIManager())
            gui->ResizePanel(PanelName, width() + 4, height() + 4);
}

void TCustomInstrumentPanelForm::showEvent(QShowEvent* Event) {
    TServerPanelForm::showEvent(Event);
    CustomInstrumentFrame->FormShown();
    DesignLoaded();
}

void TCustomInstrumentPanelForm::hideEvent(QHideEvent* Event) {
    TServerPanelForm::hideEvent(Event);
    CustomInstrumentFrame->FormHidden();
}

void TCustomInstrumentPanelForm::resizeEvent(QResizeEvent* Event) {
    TServerPanelForm::resizeEvent(Event);
    // A size set from outside is passed to the frame, whose designed area then fills it. While
    // loading or hidden the frame leads and the form follows.
    if (!CustomInstrumentFrame->IsLoading() && isVisible())
        CustomInstrumentFrame->SetFrameSize(width(), height());
}

// Part of the view: a reference to it is one to the view, which the view's QueryInterface has
// already counted, so releasing it must go to the view too.
class TCustomInstrumentPanelView::TOptions : public TNonRefCountedObject<ICustomInstrumentPanelViewImpl> {
public:
    explicit TOptions(TCustomInstrumentPanelView& AView)
        : View(AView) {}
    int32_t _AddRef() noexcept override { return View._AddRef(); }
    int32_t _Release() noexcept override { return View._Release(); }
    QString GetInstrumentUniqueId() override {
        TCustomInstrumentPanelForm* form = View.PanelForm();
        return form && form->Device ? form->Device->GetUniqueId() : QString();
    }
    bool GetResizable() override { return Options().Resizeable; }
    int32_t GetMinWidth() override { return Options().Contraints.MinWidth; }
    int32_t GetMinHeight() override { return Options().Contraints.MinHeight; }
    int32_t GetMaxWidth() override { return Options().Contraints.MaxWidth; }
    int32_t GetMaxHeight() override { return Options().Contraints.MaxHeight; }

private:
    // Read afresh on each call, so the host gets the limits of the design now loaded. Without a
    // form or a designed area the defaults of TRackmerePanelOptions apply.
    TRackmerePanelOptions Options() {
        TCustomInstrumentPanelForm* form = View.PanelForm();
        return form && form->CustomInstrumentFrame->DesignedAreaPanel
                   ? form->CustomInstrumentFrame->DesignedAreaPanel->RackmerePanelOptions()
                   : TRackmerePanelOptions();
    }
    TCustomInstrumentPanelView& View;
};

TCustomInstrumentPanelView::TCustomInstrumentPanelView(const QString& APanelName,
                                                       const InterfacePtr<IKorvoDevice>& ADevice)
    : TInstrumentPanelView(APanelName, new TCustomInstrumentPanelForm(APanelName, ADevice))
    , FForm(static_cast<TCustomInstrumentPanelForm*>(Form()))
    , FOptions(std::make_unique<TOptions>(*this)) {}

bool TCustomInstrumentPanelView::GetInterface(const TGUID& iid, void** obj) noexcept {
    // The cast comes before the store into the void pointer, because the interface's address may
    // differ from that of the TOptions object.
    if (iid == ICustomInstrumentPanelView::IID) {
        *obj = static_cast<ICustomInstrumentPanelView*>(FOptions.get());
        return true;
    }
    return TInstrumentPanelView::GetInterface(iid, obj);
}

void TCustomInstrumentPanelView::ReceiveNotification(const InterfacePtr<INotification>& ANotification) {
    TInstrumentPanelView::ReceiveNotification(ANotification);
    InterfacePtr<IDocumentNotification> notification;
    if (!FForm || !::Supports(ANotification, notification) || notification->GetCode() != cDocumentCompiled)
        return;
    const InterfacePtr<IServerDocument> document = notification->GetServerDocument();
    const InterfacePtr<IKorvoWorkbench> workbench = GetKorvoWorkbench();
    if (!document || !workbench || !FForm->Device) return;
    // The device's id leads to its link and the link to its FPGA project; the frame is reloaded if
    // the compiled document is that project's file. Paths are compared without regard to case. A
    // missing link or project ends the search with no reload.
    const InterfacePtr<IDeviceLink> link = workbench->GetSoftDeviceFromDeviceId(FForm->Device->GetUniqueId());
    const InterfacePtr<IProject> project = link ? link->GetFPGAProject() : nullptr;
    if (project && project->DM_ProjectFullPath().compare(document->GetFileName(), Qt::CaseInsensitive) == 0)
        FForm->CustomInstrumentFrame->Reload(true, true);
}

} // namespace benchware
