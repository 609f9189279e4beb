// An in-process devices view for the host's forms: a workbench whose ports carry soft
// devices with drivers, chain IDCODEs and instrument views made of plain widgets.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include <QLabel>
#include <QPointer>

#include "rackmere/forms/Manage_DeviceViews.h"
#include "rtl/controls/hosting/ExternalFormComponent.h"
#include "rtl/idl/DocumentInterfacesStubs.h"
#include "rtl/idl/InstrumentDriverInterfacesStubs.h"
#include "rtl/idl/KorvoDeviceInterfacesStubs.h"
#include "rtl/idl/KorvoNotificationInterfaces.h"
#include "rtl/idl/KorvoWorkspaceInterfacesStubs.h"

namespace gui_fakes {

// The external-form side of a plug-in view: a coloured widget that goes where the holder is.
template <class Impl> class TWidgetForm : public Impl {
public:
    TWidgetForm(const QString& ACaption, int AWidth, int AHeight)
        : FCaption(ACaption)
        , FWidth(AWidth)
        , FHeight(AHeight) {
        // The label starts without a parent, so this object has to delete it. Once SetParentWindow
        // has put it in a host widget, that widget may delete it first; the QPointer then turns
        // null, which is why the methods below test it and the destructor can delete it
        // regardless.
        FWidget = new QLabel(ACaption);
        FWidget->setAlignment(Qt::AlignCenter);
        FWidget->setAutoFillBackground(true);
        FWidget->setStyleSheet(
            QStringLiteral("background: #203040; color: #9fe0ff; border: 1px solid #5080a0;"));
        FWidget->resize(AWidth, AHeight);
    }
    ~TWidgetForm() { delete FWidget.data(); }
    void SetParentWindow(const InterfacePtr<IExternalFormHolder>& AHolder) override {
        if (!FWidget) return;
        // Changing the parent hides a widget in Qt, so the view stays invisible until Show is
        // called again. ParentCalls counts only the calls that found the widget alive.
        FWidget->setParent(ExternalFormParentWidget(AHolder.Get()));
        ++ParentCalls;
    }
    void ParentWindowCreated() override { ++CreatedCalls; }
    void ParentWindowDestroyed() override {}
    void GetBounds(int32_t& L, int32_t& T, int32_t& W, int32_t& H) override {
        // Reports the size given to the constructor, not the one last set; a test that wants the
        // host's placement reads LastBounds.
        L = 0;
        T = 0;
        W = FWidth;
        H = FHeight;
    }
    QString GetCaption() override { return FCaption; }
    void Hide() override {
        // Counted before the widget is tested, so a Hide that arrives after the widget's deletion
        // still shows in the count.
        ++HideCalls;
        if (FWidget) FWidget->hide();
    }
    void SetBounds(int32_t L, int32_t T, int32_t W, int32_t H) override {
        // Recorded even when the widget is gone, so the host's last request can still be checked.
        LastBounds = QRect(L, T, W, H);
        if (FWidget) FWidget->setGeometry(L, T, W, H);
    }
    void Show() override {
        if (FWidget) FWidget->show();
    }
    void SetFocus() override {
        if (FWidget) FWidget->setFocus();
    }

    QPointer<QLabel> FWidget;
    QString FCaption;
    int FWidth, FHeight;
    QRect LastBounds;
    int ParentCalls = 0, CreatedCalls = 0, HideCalls = 0;
};

// Records what the host does to a view: the counters tell how often it was updated, notified or
// told it is hidden, and the project details come back exactly as they were set. The instrument
// bounds are the form's own bounds, so LastBounds covers both ways of placing the view.
class TInstrumentView : public TWidgetForm<TInterfacedObject<IInstrumentViewStub>> {
public:
    using TWidgetForm::TWidgetForm;
    void UpdateDisplay() override { ++UpdateCalls; }
    void GetProjectDetails(QString& P, QString& T) override {
        P = Project;
        T = Target;
    }
    void SetProjectDetails(const QString& P, const QString& T) override {
        Project = P;
        Target = T;
    }
    void GetInstrumentBounds(int32_t& L, int32_t& T, int32_t& W, int32_t& H) override {
        GetBounds(L, T, W, H);
    }
    void SetInstrumentBounds(int32_t L, int32_t T, int32_t W, int32_t H) override { SetBounds(L, T, W, H); }
    void ReceiveNotification(const InterfacePtr<INotification>&) override { ++NotificationCalls; }
    void Hidden() override { ++HiddenCalls; }

    QString Project, Target;
    int UpdateCalls = 0, NotificationCalls = 0, HiddenCalls = 0;
};

// A custom instrument's panel, a server view of the devices view.
class TPanelView : public TWidgetForm<TInterfacedObject<IServerViewStub, ICustomInstrumentPanelViewStub>> {
public:
    TPanelView(const QString& ACaption, const QString& AUniqueId, int AWidth, int AHeight, bool AResizable)
        : TWidgetForm(ACaption, AWidth, AHeight)
        , FUniqueId(AUniqueId)
        , FResizable(AResizable) {}
    LongBool GetIsPanel() override { return 0; }
    QString GetViewName() override { return FCaption; }
    QString GetInstrumentUniqueId() override { return FUniqueId; }
    bool GetResizable() override { return FResizable; }
    int32_t GetMinWidth() override { return 200; }
    int32_t GetMinHeight() override { return 150; }
    // A fixed panel reports at most 420 by 300, a resizable one 2000 by 2000. The minimum of 200
    // by 150 is the same for both, so the limits of a fixed panel still differ from each other and
    // only GetResizable tells that it is fixed.
    int32_t GetMaxWidth() override { return FResizable ? 2000 : 420; }
    int32_t GetMaxHeight() override { return FResizable ? 2000 : 300; }

    QString FUniqueId;
    bool FResizable;
};

// The recipe for one fake device. TDevice and its driver each keep a copy, so changing the
// description after Add has no effect, and changing the device's FDesc does not reach the family,
// IDCODE or custom identifier that the driver reports.
struct TDeviceDesc {
    QString Name; // the link's and the device's name
    int32_t JTagIndex = 0;
    uint32_t ChainIdCode = 0x0100001;
    uint32_t DriverIdCode = 0x10100001; // the chain IDCODE with bit 28 set matches
    QString Family = QStringLiteral("INSTRUMENT");
    // Action names separated by commas, without spaces: TDevice::Supports splits the text but does
    // not trim the parts.
    QString Supports = QStringLiteral("ShowViewer");
    int ViewHeight = 100;
    int CustomId = -1; // a custom instrument's identifier, -1 for none
    bool AutoShow = true;
    bool CustomActionReady = true; // whether the first custom action can run now
};

// Owned by the TDevice that creates it. Interface pointers to it do not keep it alive, so none may
// be used after that device is gone.
class TDriver : public TNonRefCountedObject<IKorvoDriverStub> {
public:
    explicit TDriver(const TDeviceDesc& ADesc)
        : FDesc(ADesc) {}
    uint32_t GetIdCode() override { return FDesc.DriverIdCode; }
    QString GetFamilyName() override { return FDesc.Family; }
    QString GetDeviceName() override { return FDesc.Name; }
    TDeviceDesc FDesc;
};

// One object carries both the driver and the custom instrument interface, so the second can be
// reached from a driver pointer. TDriver does not implement it, which is how the two kinds of
// device differ.
class TCustomDriver : public TNonRefCountedObject<IKorvoDriverStub, IKorvoCustomInstrumentStub> {
public:
    explicit TCustomDriver(const TDeviceDesc& ADesc)
        : FDesc(ADesc) {}
    uint32_t GetIdCode() override { return FDesc.DriverIdCode; }
    QString GetFamilyName() override { return FDesc.Family; }
    // Narrowed to a byte: identifiers 0 to 255 come through unchanged, while 256 would read as 0.
    uint8_t GetID() override { return static_cast<uint8_t>(FDesc.CustomId); }
    bool GetAutoShow() override { return FDesc.AutoShow; }
    TDeviceDesc FDesc;
};

// Gives the same IDCODE for the device and for its BSDL, so the two sources cannot disagree in a
// test.
class TJTagDevice : public TNonRefCountedObject<IJTagDeviceStub> {
public:
    explicit TJTagDevice(uint32_t AIdCode)
        : FIdCode(AIdCode) {}
    InterfacePtr<IDeviceInformation> GetDeviceInformation() override { return nullptr; }
    uint32_t GetIdCodeFromDevice() override { return FIdCode; }
    uint32_t GetIdCodeFromBSDL() override { return FIdCode; }
    uint32_t FIdCode;
};

class TDevice : public TNonRefCountedObject<IKorvoDeviceStub> {
public:
    explicit TDevice(const TDeviceDesc& ADesc);
    int32_t JTagIndex() override { return FDesc.JTagIndex; }
    InterfacePtr<IKorvoDriver> KorvoDriver() override { return FDriver; }
    // Built from the name alone, so two devices described with the same name share one identifier;
    // give them different names where they must be told apart.
    QString GetUniqueId() override { return u"UID-"_qs + FDesc.Name; }
    QString GetDeviceName() override { return FDesc.Name; }
    QString GetDeviceDescription() override { return FDesc.Name + u" instrument"_qs; }
    LongBool Supports(char* Action) override {
        // Whole names are compared without regard to case: with the default text, "showviewer"
        // gives -1, the LongBool for true, and "Show" gives 0.
        for (const QString& s : FDesc.Supports.split(u','))
            if (s.compare(QString::fromLatin1(Action), Qt::CaseInsensitive) == 0) return -1;
        return 0;
    }
    void CustomAction_Execute(int32_t) override { ++CustomActionCalls; }
    void CustomAction_GetState(int32_t, LongBool& AEnabled, LongBool&, LongBool& AVisible, char*,
                               char*) override {
        // Every action index gets the same answer, although the switch is named after the first.
        // Enabled and visible change together; the remaining output and the text buffers stay as
        // the caller passed them.
        AEnabled = AVisible = FDesc.CustomActionReady ? -1 : 0;
    }
    bool CreateViewer() override {
        // The view is made once and kept, so later calls return the same object with its counters
        // intact. Until the first call GetViewer gives a null pointer.
        if (!FView)
            FView = InterfacePtr<TInstrumentView>(new TInstrumentView(FDesc.Name, 724, FDesc.ViewHeight));
        return true;
    }
    InterfacePtr<IInstrumentView> GetViewer() override { return InterfacePtr<IInstrumentView>(FView.Get()); }

    TDeviceDesc FDesc;
    std::unique_ptr<TDriver> FPlainDriver;
    std::unique_ptr<TCustomDriver> FCustomDriver;
    // Points into whichever of the two owners above is filled. Members are destroyed in reverse
    // order, so declaring it after them releases this pointer before the driver it refers to is
    // deleted.
    InterfacePtr<IKorvoDriver> FDriver;
    InterfacePtr<TInstrumentView> FView;
    int CustomActionCalls = 0;
};

inline TDevice::TDevice(const TDeviceDesc& ADesc)
    : FDesc(ADesc) {
    // Zero is a valid custom identifier: 0 creates a TCustomDriver, the default -1 a TDriver.
    if (ADesc.CustomId >= 0) {
        FCustomDriver = std::make_unique<TCustomDriver>(ADesc);
        FDriver = InterfacePtr<IKorvoDriver>(FCustomDriver.get());
    } else {
        FPlainDriver = std::make_unique<TDriver>(ADesc);
        FDriver = InterfacePtr<IKorvoDriver>(FPlainDriver.get());
    }
}

// The link is reference counted, but the device and JTAG device behind it are plain pointers owned
// by the workbench. A link kept longer than its workbench must not be called.
class TLink : public TInterfacedObject<IDeviceLinkStub> {
public:
    TLink(TDevice* ADevice, TJTagDevice* AJTag)
        : FDevice(ADevice)
        , FJTag(AJTag) {}
    InterfacePtr<IKorvoDevice> GetKorvoDevice() override { return FDevice; }
    QString GetDeviceName() override { return FDevice->FDesc.Name; }
    int32_t GetJTAGIndex() override { return FDevice->FDesc.JTagIndex; }
    InterfacePtr<IJTagDevice> GetJTAGDevice() override { return FJTag; }
    // Having no core, the device is captioned by its description, for example "Scope instrument"
    // for one named "Scope".
    InterfacePtr<IKorvoCore> GetKorvoCore() override { return nullptr; }
    InterfacePtr<IProject> GetProject() override { return nullptr; }
    InterfacePtr<IProject> GetFPGAProject() override { return nullptr; }
    TDevice* FDevice;
    TJTagDevice* FJTag;
};

class TPort : public TInterfacedObject<IKorvoPortStub> {
public:
    // With no cable to number the port by, labels fall back on the port's place in the workbench.
    InterfacePtr<IJtagPort> GetJtagPort() override { return nullptr; }
    // No board controller: nothing for the host's log of the boards found.
    int32_t GetBoardDeviceCount() override { return 0; }
    int32_t GetHardDeviceCount() override { return static_cast<int32_t>(Hard.size()); }
    int32_t GetSoftDeviceCount() override { return static_cast<int32_t>(Soft.size()); }
    // A bad index throws from at() instead of reading past the list; a negative one turns into a
    // huge size_t and throws as well.
    InterfacePtr<IDeviceLink> GetHardDevice(int32_t I) override { return Hard.at(static_cast<size_t>(I)); }
    InterfacePtr<IDeviceLink> GetSoftDevice(int32_t I) override { return Soft.at(static_cast<size_t>(I)); }
    std::vector<InterfacePtr<IDeviceLink>> Soft, Hard;
};

class TPreferences : public TInterfacedObject<IKorvoWorkbenchPreferences> {
public:
    bool GetLive() override { return Live; }
    // LiveBlocked imitates a refusal: SetLive(true) then leaves Live false without any error, so
    // the caller has to read it back. Switching off works either way.
    void SetLive(bool AValue) override { Live = AValue && !LiveBlocked; }
    bool GetGoLiveAtStartup() override { return GoLive; }
    void SetGoLiveAtStartup(bool AValue) override { GoLive = AValue; }
    bool Live = true, GoLive = true, LiveBlocked = false;
};

class TWorkbench : public TInterfacedObject<IKorvoWorkbenchStub> {
public:
    TWorkbench() {
        // Add puts its devices on the second port, so Ports must keep at least two entries. This
        // first one stays empty unless a test fills it directly.
        Ports.emplace_back(new TPort); // the virtual port
        Ports.emplace_back(new TPort);
    }
    // Independent of the ports: clearing Connected leaves their devices listed.
    LongBool GetIsConnected() override { return Connected ? -1 : 0; }
    int32_t GetKorvoPortCount() override { return static_cast<int32_t>(Ports.size()); }
    InterfacePtr<IKorvoPort> GetKorvoPort(int32_t I) override {
        return InterfacePtr<IKorvoPort>(Ports.at(static_cast<size_t>(I)).Get());
    }
    InterfacePtr<IKorvoWorkbenchPreferences> Preferences() override {
        return InterfacePtr<IKorvoWorkbenchPreferences>(Prefs.Get());
    }

    // Adds a soft device (or a hard one) to port 1.
    TDevice* Add(const TDeviceDesc& ADesc, bool AHard = false) {
        // Each device is allocated on its own, so the pointer returned below stays valid when
        // later calls make the vector grow.
        Devices.push_back(std::make_unique<TDevice>(ADesc));
        JTags.push_back(std::make_unique<TJTagDevice>(ADesc.ChainIdCode));
        auto& list = AHard ? Ports[1]->Hard : Ports[1]->Soft;
        list.emplace_back(new TLink(Devices.back().get(), JTags.back().get()));
        return Devices.back().get();
    }

    bool Connected = true;
    std::vector<InterfacePtr<TPort>> Ports;
    InterfacePtr<TPreferences> Prefs{new TPreferences};
    // Destroyed before Ports, whose links still point at these devices, so a destructor added to
    // TLink must not touch its device.
    std::vector<std::unique_ptr<TDevice>> Devices;
    std::vector<std::unique_ptr<TJTagDevice>> JTags;
};

// Puts the workbench in place of the devices view for the life of the object.
class TWorkbenchScope {
public:
    TWorkbenchScope()
        : Workbench(new TWorkbench) {
        // The source holds its own reference to the workbench, which therefore lives as long as
        // the source is installed or copied somewhere.
        FPrevious = rackmere::SetKorvoWorkbenchSource([w = Workbench] {
            return InterfacePtr<IKorvoWorkbench>(static_cast<IKorvoWorkbenchImpl*>(w.Get()));
        });
    }
    // Restores the source that was in place before, so nested scopes must end in the reverse order
    // of their creation.
    ~TWorkbenchScope() { rackmere::SetKorvoWorkbenchSource(FPrevious); }
    TWorkbench* operator->() const { return Workbench.Get(); }
    InterfacePtr<TWorkbench> Workbench;

private:
    rackmere::TWorkbenchSource FPrevious;
};

// Hands back the two bytes it was given. AId is as wide as TCustomDriver::GetID, so a CustomId
// from 0 to 255 can be passed as it stands.
class TInstrumentAction : public TInterfacedObject<IInstrumentActionDataStub> {
public:
    TInstrumentAction(uint8_t AId, uint8_t AAction)
        : FId(AId)
        , FAction(AAction) {}
    uint8_t GetInstrumentID() override { return FId; }
    uint8_t GetAction() override { return FAction; }
    uint8_t FId, FAction;
};

} // namespace gui_fakes
