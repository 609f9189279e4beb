// A devices view with digital-I/O instruments on its ports, a client that delivers
// notifications, and a control, for the signal instrument manager and the signal links.
#pragma once

#include <memory>
#include <vector>

#include <QObject>
#include <QWidget>

#include <gtest/gtest.h>

#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/dio/RT_Digital_IO.h"
#include "rtl/idl/ClientServerInterfacesStubs.h"
#include "rtl/idl/DIOSignalInterfacesStubs.h"
#include "rtl/idl/KorvoDeviceInterfacesStubs.h"
#include "rtl/idl/KorvoWorkspaceInterfacesStubs.h"

namespace dio_testing {

class TFakeInstrument;

class TFakeSignal : public TInterfacedObject<IIOSignalStub> {
public:
    TFakeSignal(TFakeInstrument* AInstrument, const QString& AName, int32_t AWidth)
        : FInstrument(AInstrument)
        , Name(AName)
        , Width(AWidth) {}
    ~TFakeSignal() override {
        if (Freed) *Freed = true;
    }
    InterfacePtr<ISignalInstrument> GetSignalInstrument() override;
    QString GetName() override { return Name; }
    int32_t GetWidth() override { return Width; }
    uint32_t GetValue() override { return Value; }
    void SetValue(uint32_t AValue) override {
        Value = AValue;
        ++Writes;
    }

    TFakeInstrument* FInstrument; // not counted: the instrument holds its signals
    QString Name;
    int32_t Width;
    uint32_t Value = 0;
    int Writes = 0;
    bool* Freed = nullptr;
};

// An instrument driver that is a signal instrument, as the digital-I/O drivers are.
class TFakeInstrument : public TInterfacedObject<ISignalInstrumentStub, IKorvoDriverStub> {
public:
    explicit TFakeInstrument(const QString& ADesignator)
        : Designator(ADesignator) {}
    ~TFakeInstrument() override {
        for (const auto& signal : Signals)
            static_cast<TFakeSignal*>(signal.Get())->FInstrument = nullptr;
    }

    TFakeSignal* AddSignal(const QString& AName, int32_t AWidth, uint32_t AValue = 0) {
        auto* signal = new TFakeSignal(this, AName, AWidth);
        signal->Value = AValue;
        Signals.emplace_back(signal);
        return signal;
    }

    QString GetDesignator() override { return Designator; }
    int32_t GetInputSignalCount() override { return static_cast<int32_t>(Signals.size()); }
    InterfacePtr<IIOSignal> GetInputSignal(int32_t Index) override { return Signals.at(size_t(Index)); }
    int32_t GetOutputSignalCount() override { return 0; }
    InterfacePtr<IIOSignal> GetSignalByName(const QString& AName) override {
        for (const auto& signal : Signals) {
            QString name;
            int32_t high = 0;
            int32_t low = 0;
            ParseSignalNameAndRange(signal->GetName(), name, high, low);
            if (name.compare(AName, Qt::CaseInsensitive) == 0) return signal;
        }
        return nullptr;
    }
    void UpdateSignals(LongBool AInput, LongBool AOutput) override {
        Log->push_back(Designator + (AInput ? u" in"_qs : u""_qs) + (AOutput ? u" out"_qs : u""_qs));
    }
    void BeginUpdate() override { Log->push_back(Designator + u" begin"_qs); }
    void EndUpdate() override { Log->push_back(Designator + u" end"_qs); }
    InterfacePtr<IKorvoDevice> GetKorvoDevice() override { return Device; }

    QString Designator;
    std::vector<InterfacePtr<IIOSignal>> Signals;
    IKorvoDevice* Device = nullptr; // the device holds the driver
    std::shared_ptr<std::vector<QString>> Log = std::make_shared<std::vector<QString>>();
};

inline InterfacePtr<ISignalInstrument> TFakeSignal::GetSignalInstrument() {
    return InterfacePtr<ISignalInstrument>(FInstrument);
}

class TFakeDevice : public TInterfacedObject<IKorvoDeviceStub> {
public:
    TFakeDevice(IInterface* ADriver, int32_t AJtagIndex)
        : FDriver(ADriver)
        , FJtagIndex(AJtagIndex) {}
    InterfacePtr<IKorvoDriver> KorvoDriver() override {
        return QueryInterfacePtr<IKorvoDriver>(FDriver.Get());
    }
    int32_t JTagIndex() override { return FJtagIndex; }

private:
    InterfacePtr<IInterface> FDriver;
    int32_t FJtagIndex;
};

// A driver of another kind (not a signal instrument).
class TOtherDriver : public TInterfacedObject<IKorvoDriverStub> {};

class TFakeDeviceLink : public TInterfacedObject<IDeviceLinkStub> {
public:
    explicit TFakeDeviceLink(const InterfacePtr<IKorvoDevice>& ADevice)
        : FDevice(ADevice) {}
    InterfacePtr<IKorvoDevice> GetKorvoDevice() override { return FDevice; }

private:
    InterfacePtr<IKorvoDevice> FDevice;
};

class TFakeJtagPort : public TInterfacedObject<IJtagPortStub> {};

class TFakePort : public TInterfacedObject<IKorvoPortStub> {
public:
    explicit TFakePort(bool AHasJtag)
        : FJtag(AHasJtag ? new TFakeJtagPort : nullptr) {}
    InterfacePtr<IJtagPort> GetJtagPort() override { return FJtag; }
    int32_t GetSoftDeviceCount() override { return static_cast<int32_t>(Links.size()); }
    InterfacePtr<IDeviceLink> GetSoftDevice(int32_t Index) override { return Links.at(size_t(Index)); }

    std::vector<InterfacePtr<IDeviceLink>> Links;

private:
    InterfacePtr<IJtagPort> FJtag;
};

class TFakeWorkbench : public TInterfacedObject<IKorvoWorkbenchStub> {
public:
    int32_t GetKorvoPortCount() override { return static_cast<int32_t>(Ports.size()); }
    InterfacePtr<IKorvoPort> GetKorvoPort(int32_t Index) override { return Ports.at(size_t(Index)); }

    TFakePort* AddPort(bool AHasJtag) {
        auto* port = new TFakePort(AHasJtag);
        Ports.emplace_back(port);
        return port;
    }
    // A soft device on the port whose driver is a new instrument; the log is shared.
    TFakeInstrument* AddInstrument(TFakePort* APort, const QString& ADesignator, int32_t AJtagIndex) {
        auto* instrument = new TFakeInstrument(ADesignator);
        instrument->Log = Log;
        InterfacePtr<IKorvoDevice> device(
            new TFakeDevice(static_cast<ISignalInstrumentStub*>(instrument), AJtagIndex));
        instrument->Device = device.Get();
        APort->Links.emplace_back(new TFakeDeviceLink(device));
        return instrument;
    }

    std::vector<InterfacePtr<IKorvoPort>> Ports;
    std::shared_ptr<std::vector<QString>> Log = std::make_shared<std::vector<QString>>();
};

// Keeps the notification handlers it is given, as the host's client does (not counted).
class TFakeClient : public TInterfacedObject<IClientStub> {
public:
    void RegisterNotificationHandler(const InterfacePtr<INotificationHandler>& Handler) override {
        Handlers.push_back(Handler.Get());
    }
    void UnregisterNotificationHandler(const InterfacePtr<INotificationHandler>& Handler) override {
        std::erase(Handlers, Handler.Get());
    }
    void Broadcast(INotification* ANotification) {
        const InterfacePtr<INotification> held(ANotification);
        for (INotificationHandler* handler : std::vector<INotificationHandler*>(Handlers))
            handler->Raw_HandleNotification(ANotification);
    }

    std::vector<INotificationHandler*> Handlers;
};

// The devices view and the client for one test; the global manager is dropped at the end.
class TDIOScope {
public:
    TDIOScope()
        : Workbench(new TFakeWorkbench)
        , ClientObject(new TFakeClient)
        , FWorkbenchHeld(Workbench)
        , FClientHeld(static_cast<IClientStub*>(ClientObject)) {
        rt_dio_testing::SetWorkbenchSource([this] { return HasWorkbench ? FWorkbenchHeld : nullptr; });
        SetClient(FClientHeld.Get());
    }
    ~TDIOScope() {
        rt_dio_testing::ResetSignalInstrumentManager();
        rt_dio_testing::SetWorkbenchSource(nullptr);
        SetClient(nullptr);
    }

    TFakeWorkbench* Workbench;
    TFakeClient* ClientObject;
    bool HasWorkbench = true;

private:
    InterfacePtr<IKorvoWorkbench> FWorkbenchHeld;
    InterfacePtr<IClient> FClientHeld;
};

// A control that shows or drives a link: SignalValue, OnUserChange and ISignalControl.
class TFakeControl : public QObject, public TNonRefCountedObject<ISignalControlImpl> {
    Q_OBJECT
    Q_INTERFACES(ISignalControl)
    Q_PROPERTY(uint SignalValue MEMBER SignalValue)

public:
    explicit TFakeControl(bool AOutput, QObject* AParent = nullptr)
        : QObject(AParent)
        , FOutput(AOutput) {}
    LongBool IsInputControl() override { return !FOutput; }
    LongBool IsOutputControl() override { return FOutput; }
    void ApplySignalLinkRange() override { ++RangeApplied; }

    // The user sets the control to a value.
    void UserSets(uint32_t AValue) {
        SignalValue = AValue;
        emit OnUserChange();
    }

    uint SignalValue = 0;
    int RangeApplied = 0;

Q_SIGNALS:
    void OnUserChange();

private:
    bool FOutput;
};

// One signal of a multi-signal graph: it names its own link.
class TFakeGraphSignal : public QObject {
    Q_OBJECT
    Q_PROPERTY(uint SignalValue MEMBER SignalValue)
    Q_PROPERTY(QObject* SignalLink MEMBER SignalLink)

public:
    using QObject::QObject;
    uint SignalValue = 0;
    QObject* SignalLink = nullptr;
};

// A multi-signal graph: not a signal control, but a list of graph signals.
class TFakeGraph : public QObject, public TNonRefCountedObject<IGraphSignalListImpl> {
    Q_OBJECT
    Q_INTERFACES(IGraphSignalList)

public:
    QObjectList GetGraphSignals() override { return {&First, &Second}; }

    TFakeGraphSignal First{this};
    TFakeGraphSignal Second{this};
};

// A form with U1 (LEDS[7..0] = 0xAC) and U2 (SW[3..0] = 0xF) on one port, and the link
// manager of the form; the form owns the links the tests make.
class TSignalFormTest : public ::testing::Test {
protected:
    TSignalFormTest() {
        TFakePort* port = Scope.Workbench->AddPort(true);
        U1 = Scope.Workbench->AddInstrument(port, u"U1"_qs, 1);
        U2 = Scope.Workbench->AddInstrument(port, u"U2"_qs, 2);
        Leds = U1->AddSignal(u"LEDS[7..0]"_qs, 8, 0xAC);
        Switches = U2->AddSignal(u"SW[3..0]"_qs, 4, 0xF);
        Manager = new TSignalLinkManager(&Form);
    }

    // The global manager's poll, as its timer would run it.
    void Poll() { static_cast<TSignalInstrumentManager*>(SignalInstrumentManager().Get())->Poll(); }

    template <class T> T* NewLink(const QString& AStructure) {
        auto* link = new T(&Form);
        link->SetManager(Manager);
        link->SetCompoundSignalName(AStructure);
        return link;
    }

    TDIOScope Scope;
    QWidget Form;
    TFakeInstrument* U1 = nullptr;
    TFakeInstrument* U2 = nullptr;
    TFakeSignal* Leds = nullptr;
    TFakeSignal* Switches = nullptr;
    TSignalLinkManager* Manager = nullptr;
};

} // namespace dio_testing
