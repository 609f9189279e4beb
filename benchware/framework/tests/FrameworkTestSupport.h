// What the framework tests share: a channel that records the calls it gets, a device
// record over it, and small instrument drivers and forms.
#pragma once

#include <QStringList>

#include "benchware/framework/Rt_RackInstrument.h"
#include "chainwarden/Manage_KorvoDevices.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/ClientServerInterfacesStubs.h"
#include "rtl/idl/KorvoDeviceInterfacesStubs.h"
#include "sim/SimSoftDevice.h"
#include "testing/SimChainChannel.h"

namespace framework_test {

// Records every call as a line ("LoadIR_In 11 3"); captures answer CaptureValue, or
// CaptureText for the text form.
class TRecordingChannel : public TNonRefCountedObject<IJTagChannelStub> {
public:
    QStringList Calls;
    uint32_t CaptureValue = 0;
    QString CaptureText;

    LongBool OpenChannel() override {
        Calls << QStringLiteral("OpenChannel");
        return -1;
    }
    void CloseChannel() override { Calls << QStringLiteral("CloseChannel"); }
    void LoadIR_In(uint32_t AInstruction, int32_t ADeviceIndex) override {
        Calls << QStringLiteral("LoadIR_In %1 %2").arg(AInstruction).arg(ADeviceIndex);
    }
    void MoveFromStateToState(TTapState AFrom, TTapState ATo) override {
        Calls << QStringLiteral("Move %1 %2").arg(Name(AFrom), Name(ATo));
    }
    void ShiftDR_Word_In(uint32_t AData, int32_t ABitCount, int32_t ADeviceIndex) override {
        Calls << QStringLiteral("ShiftDR_Word_In 0x%1 %2 %3")
                     .arg(AData, 0, 16)
                     .arg(ABitCount)
                     .arg(ADeviceIndex);
    }
    uint32_t ShiftDR_Word_InOut(uint32_t AData, int32_t ABitCount, int32_t ADeviceIndex) override {
        Calls << QStringLiteral("ShiftDR_Word_InOut 0x%1 %2 %3")
                     .arg(AData, 0, 16)
                     .arg(ABitCount)
                     .arg(ADeviceIndex);
        return CaptureValue;
    }
    QString ShiftDR_String_InOut(const QString& AData, int32_t ADeviceIndex) override {
        Calls << QStringLiteral("ShiftDR_String_InOut %1 %2").arg(AData).arg(ADeviceIndex);
        return CaptureText;
    }

private:
    static QString Name(TTapState State) {
        switch (State) {
        case RUN_TEST_IDLE:
            return QStringLiteral("RTI");
        case SHIFT_DR:
            return QStringLiteral("SHIFT_DR");
        case EXIT1_DR:
            return QStringLiteral("EXIT1_DR");
        default:
            return QString::number(int(State));
        }
    }
};

// A device record at a JTAG index of a channel (none by default), with a debug control
// register that reads ControlValue and records writes.
class TRecordingDevice : public TNonRefCountedObject<IKorvoDeviceStub> {
public:
    IJTagChannel* Channel = nullptr;
    int32_t Index = 0;
    uint8_t ControlValue = 0;
    QStringList Calls;

    int32_t JTagIndex() override { return Index; }
    InterfacePtr<IJTagChannel> JTagChannel() override { return Channel; }
    QString GetDeviceName() override { return QStringLiteral("TEST_DEVICE"); }
    uint32_t ReadKorvoRegisterAtAddress(uint8_t Address, int32_t BitCount) override {
        Calls << QStringLiteral("R %1/%2 -> 0x%3")
                     .arg(Address)
                     .arg(BitCount)
                     .arg(ControlValue, 2, 16, QLatin1Char('0'));
        return ControlValue;
    }
    void WriteKorvoRegisterAtAddress(uint8_t Address, int32_t BitCount, uint32_t Data) override {
        Calls << QStringLiteral("W %1/%2 0x%3").arg(Address).arg(BitCount).arg(Data, 2, 16, QLatin1Char('0'));
        ControlValue = uint8_t(Data);
    }
    void TemporarySuspend() override { Calls << QStringLiteral("TemporarySuspend"); }
    void ContinueFromTemporarySuspend() override { Calls << QStringLiteral("ContinueFromTemporarySuspend"); }
    InterfacePtr<IProcessorRegister> GetProcessorRegister(int32_t) override { return nullptr; }
};

// An instrument with eight registers; register i is Widths[i] bits wide.
class TTestInstrument : public benchware::TRackInstrument {
public:
    int32_t Widths[8] = {8, 16, 32, 8, 32, 32, 32, 8};
    int32_t GetProcessorRegisterCount() override { return 8; }
    uint32_t GetProcessorRegisterWidth(int32_t Index) override { return uint32_t(Widths[Index]); }
    QString GetDeviceName() override { return QStringLiteral("TEST_INSTRUMENT"); }
};

// A rack panel of a fixed height.
class TTestRackForm : public benchware::TRackInstrumentForm {
public:
    explicit TTestRackForm(IKorvoDevice* ADevice)
        : TRackInstrumentForm(ADevice) {
        resize(benchware::cRackInstrumentWidth, 90);
    }
    int32_t GetInstrumentHeight() override { return 90; }
    void SetMouseDownHandler(benchware::TPanelMouseDown) override {}
    void ReceiveNotification(const InterfacePtr<INotification>&) override { ++Notifications; }
    void SetProjectDetails(const QString& APath, const QString& ATarget) override {
        ProjectDetails = APath + u'|' + ATarget;
    }
    int Notifications = 0;
    QString ProjectDetails;
};

// An instrument whose panel is a TTestRackForm; counts the forms it made.
class TPanelInstrument : public TTestInstrument {
public:
    std::unique_ptr<benchware::TInstrumentForm> CreateInstrumentForm() override {
        ++FormsMade;
        if (NoPanel) return nullptr;
        return std::make_unique<TTestRackForm>(nullptr);
    }
    int FormsMade = 0;
    bool NoPanel = false;
};

// A host client that keeps notification handlers and broadcasts to them.
class TTestClient : public TNonRefCountedObject<IClientStub> {
public:
    std::vector<INotificationHandler*> Handlers;
    QStringList Log;
    bool IsQuitting() override { return false; }
    void RegisterNotificationHandler(const InterfacePtr<INotificationHandler>& Handler) override {
        Log << QStringLiteral("register");
        Handlers.push_back(Handler.Get());
    }
    void UnregisterNotificationHandler(const InterfacePtr<INotificationHandler>& Handler) override {
        Log << QStringLiteral("unregister");
        std::erase(Handlers, Handler.Get());
    }
    void BroadcastNotification(const InterfacePtr<INotification>& N) override {
        Log << QStringLiteral("broadcast");
        for (INotificationHandler* handler : std::vector<INotificationHandler*>(Handlers))
            handler->HandleNotification(N);
    }
};

// Installs a client for the scope of a test.
class TClientScope {
public:
    explicit TClientScope(IClient* AClient) { SetClient(AClient); }
    ~TClientScope() { SetClient(nullptr); }
    TClientScope(const TClientScope&) = delete;
    TClientScope& operator=(const TClientScope&) = delete;
};

// A simulated soft core alone on a chain, its channel open in Run-Test/Idle, and a driver
// of type TDriver attached to it through a device record at JTAG index 0.
template <class TDriver> class TSimulatedCoreBench {
public:
    TSimulatedCoreBench()
        : Core(Chain.AddDevice(std::make_unique<sim::TSimSoftCore>("core", 0x0C0DE0DDu)))
        , Channel(Chain)
        , Driver(new TDriver)
        , Device(Driver) {
        Channel.ScanChain();
        Channel.OpenChannel();
        Channel.ForceToState(RUN_TEST_IDLE);
        Device.SetJTagChannel(InterfacePtr<IJTagChannel>(&Channel));
        Device.SetJTagIndex(0);
    }
    ~TSimulatedCoreBench() {
        Device.DropDriver();
        DestroyKorvoDriver(Driver);
        Channel.CloseChannel();
    }
    TSimulatedCoreBench(const TSimulatedCoreBench&) = delete;
    TSimulatedCoreBench& operator=(const TSimulatedCoreBench&) = delete;

    sim::TSimChain Chain;
    sim::TSimSoftCore& Core;
    chainwarden_test::TSimChainChannel Channel;
    TDriver* Driver;
    chainwarden::TKorvoDevice Device;
};

} // namespace framework_test
