// The processor controller panels of the MRW cores on a fake processor device: the status
// table of each member (running, paused at PC 0 and 1, a missing register or program
// space), polling, the buttons with their failures, the debugger panel's process, and
// the rack view's project texts and close.
#include <gtest/gtest.h>

#include <functional>

#include <QPointer>
#include <QTest>

#include "benchware/ARM9/Form_ARMBaseInstrument.h"
#include "benchware/framework/Rt_AbstractKorvoDriver.h"
#include "benchware/framework/tests/FrameworkTestSupport.h"
#include "benchware/ProcessorPanels/Form_165.h"
#include "benchware/ProcessorPanels/Form_51.h"
#include "benchware/ProcessorPanels/Form_80.h"
#include "benchware/ProcessorPanels/Form_MicroBlaze.h"
#include "benchware/ProcessorPanels/Form_MRW3000.h"
#include "benchware/ProcessorPanels/Form_PPC405.h"
#include "benchware/tests/InstrumentBench.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/controls/instruments/InstrumentButtons.h"
#include "rtl/controls/instruments/InstrumentChecks.h"
#include "rtl/controls/instruments/InstrumentLabels.h"
#include "rtl/harddevice/Rt_HardDeviceViewer_PinsPanel.h"
#include "rtl/idl/ClientServerInterfacesStubs.h"
#include "testing/FakeHardDeviceDesign.h"
#include "testing/FakeProcessorDevice.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

using namespace benchware;
using device_testing::TFakeProcessorDevice;
using testing_support::TFakeJTagDevice;
using framework_test::TClientScope;
using framework_test::TTestClient;

namespace {

using TFactory = std::unique_ptr<TInstrumentForm> (*)(IKorvoDevice*);

// The PowerPC panel as its driver makes it for a device without boundary-scan data.
std::unique_ptr<TInstrumentForm> CreatePPC405WithoutPins(IKorvoDevice* ADevice) {
    return CreatePPC405ControllerForm(ADevice, false, nullptr);
}

struct TMember {
    const char* Name;
    TFactory Create;
    const char* DeviceName;
    bool Wide;
    bool Polling;
    // The Reset lamp when paused at PC 0 (the PowerPC asks the core instead).
    bool ResetAtZero;
    bool StepBeforeContinue;
    // 32-bit: the disassembly of 0x12345678; 8-bit: the status and accumulator names.
    const char* Assembly;
    const char* Status;
    const char* Accumulator;
    const char* Screenshot;
};

const TMember cMembers[] = {
    {"MRW3000", &CreateMRW3000ControllerForm, "MRW3000A", true, true, true, true, "ldi r1, 0x5678", nullptr,
     nullptr, "mrw3000-panel"},
    {"PPC405", &CreatePPC405WithoutPins, "PPC405A", true, true, false, false, ".word 0x12345678", nullptr,
     nullptr, "ppc405-panel"},
    {"MRW165", &CreateMrw165Form, "MRW165", false, false, true, false, nullptr, "STATUS", "w",
     "mrw165-panel"},
    {"MRW80", &CreateMrw80Form, "MRW80", false, true, true, false, nullptr, "F", "A", "mrw80-panel"},
    {"MRW51", &CreateMrw51Form, "MRW51", false, false, true, false, nullptr, "PSW", "A", "mrw51-panel"},
    {"MicroBlaze", &CreateMicroBlazeControllerForm, "MicroBlaze", true, true, true, true, "", nullptr,
     nullptr, "microblaze-panel"},
};

// A core paused at PC with SP 0x1234, the 8-bit ones with their two named registers and a
// program space holding the word 0x12345678 at 0x100.
std::unique_ptr<TFakeProcessorDevice> MakeDevice(const TMember& Member, uint32_t PC) {
    auto device = std::make_unique<TFakeProcessorDevice>(QLatin1String(Member.DeviceName), QString());
    device->Index = 3;
    const int32_t width = Member.Wide ? 32 : 16;
    device->PCRegister = 0;
    device->AddRegister(QStringLiteral("PC"), width, PC);
    device->SPRegister = 1;
    device->AddRegister(QStringLiteral("SP"), width, 0x1234);
    if (!Member.Wide) {
        device->AddRegister(QLatin1String(Member.Status), 8, 0x81);
        device->AddRegister(QLatin1String(Member.Accumulator), 8, 0x05);
    }
    device->AddSpace(QStringLiteral("Main"), 8, 0x10000).Set(0x100, {0x12, 0x34, 0x56, 0x78});
    device->State = TFakeProcessorDevice::rsPaused;
    return device;
}

template <class T> T* Child(QWidget& Form, const char* Name) {
    T* child = Form.findChild<T*>(QLatin1String(Name));
    EXPECT_TRUE(child) << Name;
    return child;
}

QString Text(QWidget& Form, const char* Name) {
    auto* label = Form.findChild<TInstrumentLabel*>(QLatin1String(Name));
    return label ? label->text() : QStringLiteral("<none>");
}

// A client whose launcher records the processes it runs.
class TRecordingClient : public TInterfacedObject<IClientStub, IProcessLauncherStub> {
public:
    void SendMessage(char* AProcess, char* AParameters, int32_t,
                     const InterfacePtr<IServerDocumentView>&) override {
        Processes << QString::fromUtf8(AProcess) + u'|' + QString::fromUtf8(AParameters);
    }
    QStringList Processes;
};

class ProcessorPanels : public ::testing::TestWithParam<TMember> {
protected:
    void SetUp() override { TProcessorControllerForm::SetDisassemblerFolder(testing_support::FakesDir()); }
    void TearDown() override { TProcessorControllerForm::SetDisassemblerFolder(QString()); }
};

} // namespace

TEST_P(ProcessorPanels, ShowTheStatusTableOfTheirMember) {
    const TMember& member = GetParam();
    auto device = MakeDevice(member, 0x100);
    std::unique_ptr<TInstrumentForm> form = member.Create(device.get());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("  JTag Index: 3"));
    auto& panel = static_cast<TProcessorControllerForm&>(*form);
    const QString accumulator = member.Wide ? QString() : QString::fromLatin1(panel.Look().AccumulatorLabel);

    // Paused at 0x100.
    EXPECT_EQ(Text(*form, "Label_Edit_PC"), member.Wide ? "0x00000100" : "0x0100");
    EXPECT_EQ(Text(*form, "Label_Edit_SP"), member.Wide ? "0x00001234" : "0x1234");
    if (member.Wide) {
        EXPECT_EQ(Text(*form, "Label_Edit_Instruction"), "0x12345678");
        // A member without a disassembler shows none.
        if (*member.Assembly)
            EXPECT_TRUE(Text(*form, "Label_Edit_Assembler").contains(QLatin1String(member.Assembly)))
                << Text(*form, "Label_Edit_Assembler").toStdString();
        else
            EXPECT_EQ(Text(*form, "Label_Edit_Assembler"), "");
    } else {
        EXPECT_EQ(Text(*form, "Label_Edit_Status"), "0x81 - 129 - 1000-0001");
        EXPECT_EQ(Text(*form, accumulator.toLatin1().constData()), "0x05 - 5 - 0000-0101");
    }
    EXPECT_FALSE(Child<TInstrumentCheckBox>(*form, "CheckBox_Running")->Checked());
    EXPECT_FALSE(Child<TInstrumentCheckBox>(*form, "CheckBox_Reset")->Checked());
    panel.Panel_Main->resize(cRackInstrumentWidth, panel.GetInstrumentHeight());
    SaveScreenshot(*form, QLatin1String(member.Screenshot));

    // Paused at 0 is the reset state; at 1 it is not.
    const struct {
        uint32_t PC;
        bool Reset;
    } pcs[] = {{0, member.ResetAtZero}, {1, false}};
    for (const auto& pc : pcs) {
        device->Registers[0]->Value = pc.PC;
        panel.RefreshProcessorStatus();
        EXPECT_EQ(panel.CheckBox_Reset->Checked(), pc.Reset) << pc.PC;
    }

    // Running: every status text empty, Running on, Reset off.
    device->State = TFakeProcessorDevice::rsRunning;
    device->Registers[0]->Value = 0;
    panel.RefreshProcessorStatus();
    for (const char* name : {"Label_Edit_PC", "Label_Edit_SP", "Label_Edit_Instruction",
                             "Label_Edit_Assembler", "Label_Edit_Status"})
        if (form->findChild<TInstrumentLabel*>(QLatin1String(name))) {
            EXPECT_EQ(Text(*form, name), "") << name;
        }
    EXPECT_TRUE(panel.CheckBox_Running->Checked());
    EXPECT_FALSE(panel.CheckBox_Reset->Checked());

    // Without a program space (32-bit) or an accumulator (8-bit) that text is empty, PC and SP
    // still show.
    device->State = TFakeProcessorDevice::rsPaused;
    device->Registers[0]->Value = 0x100;
    if (member.Wide)
        device->ProgramSpace = -1;
    else
        device->Registers[3]->Name = QStringLiteral("Q");
    panel.RefreshProcessorStatus();
    EXPECT_FALSE(Text(*form, "Label_Edit_PC").isEmpty());
    EXPECT_FALSE(Text(*form, "Label_Edit_SP").isEmpty());
    if (member.Wide) {
        EXPECT_EQ(Text(*form, "Label_Edit_Instruction"), "");
        EXPECT_EQ(Text(*form, "Label_Edit_Assembler"), "");
    } else {
        EXPECT_EQ(Text(*form, accumulator.toLatin1().constData()), "");
        EXPECT_FALSE(Text(*form, "Label_Edit_Status").isEmpty());
    }
}

TEST_P(ProcessorPanels, PollStepAndOpenTheDebuggerReportingFailedCalls) {
    const TMember& member = GetParam();
    auto device = MakeDevice(member, 0x100);
    std::unique_ptr<TInstrumentForm> form = member.Create(device.get());
    auto& panel = static_cast<TProcessorControllerForm&>(*form);

    EXPECT_EQ(panel.CheckBox_Polling != nullptr, member.Polling);
    EXPECT_TRUE(panel.Timer_Polling->isActive());
    EXPECT_EQ(panel.Timer_Polling->interval(), 250);
    // Polling refreshes only while the panel is visible.
    device->Registers[0]->Value = 0x200;
    panel.Timer_PollingTimer();
    EXPECT_EQ(Text(*form, "Label_Edit_PC"), member.Wide ? "0x00000100" : "0x0100");
    form->show();
    panel.Timer_PollingTimer();
    EXPECT_EQ(Text(*form, "Label_Edit_PC"), member.Wide ? "0x00000200" : "0x0200");
    if (member.Polling) {
        panel.CheckBox_Polling->Click();
        EXPECT_FALSE(panel.Timer_Polling->isActive());
        device->Registers[0]->Value = 0x300;
        panel.Timer_PollingTimer();
        EXPECT_EQ(Text(*form, "Label_Edit_PC"), member.Wide ? "0x00000200" : "0x0200") << "polling is off";
        panel.CheckBox_Polling->Click();
        EXPECT_TRUE(panel.Timer_Polling->isActive());
    }

    device->Calls.clear();
    panel.Button_Step->click();
    panel.Button_Reset->click();
    panel.Button_Pause->click();
    panel.Button_Continue->click();
    QStringList expected{"SingleStepProcessor", "ResetProcessor", "PauseProcessor"};
    if (member.StepBeforeContinue) expected << "SingleStepProcessor";
    expected << "ContinueProcessor";
    EXPECT_EQ(device->Calls, expected);
    EXPECT_FALSE(panel.CheckBox_Running->Checked()) << "the Step lamp goes off again";

    // A failed call behind any button is shown to the user.
    instrument_test::TDialogRecorder dialogs;
    device->FailingCalls =
        QStringList{"SingleStepProcessor", "ResetProcessor", "PauseProcessor", "ContinueProcessor"};
    for (TInstrumentButton* button :
         {panel.Button_Step, panel.Button_Reset, panel.Button_Pause, panel.Button_Continue})
        button->click();
    // Each failure is shown once; Continue's at its first call.
    EXPECT_EQ(dialogs.Shown.size(), 4) << dialogs.Shown.join(u'|').toStdString();
    EXPECT_EQ(device->Calls.last(), member.StepBeforeContinue ? "SingleStepProcessor" : "ContinueProcessor");

    auto* client = new TRecordingClient;
    const InterfacePtr<IClient> holder(static_cast<IClientStub*>(client));
    SetClient(holder.Get());
    panel.Button_KorvoDebugger->click();
    SetClient(nullptr);
    EXPECT_EQ(client->Processes,
              QStringList{QStringLiteral(
                              "Client:CustomizeResources|ObjectKind=Panel|Action=Show|Id=KorvoDebuggerID_") +
                          QLatin1String(member.DeviceName)});
}

TEST(ProcessorPanelsWithoutDevice, ShowBlankFieldsAndIgnoreTheButtons) {
    for (TFactory create : {&CreateMRW3000ControllerForm, &CreatePPC405WithoutPins, &CreateMrw80Form}) {
        std::unique_ptr<TInstrumentForm> form = create(nullptr);
        auto& panel = static_cast<TProcessorControllerForm&>(*form);
        panel.RefreshProcessorStatus();
        EXPECT_EQ(Text(*form, "Label_Edit_PC"), "");
        // With no processor there is no program to download or debug.
        EXPECT_FALSE(panel.Button_Download->isEnabled());
        EXPECT_FALSE(panel.Button_Debug->isEnabled());
        for (TInstrumentButton* button : {panel.Button_Step, panel.Button_Reset, panel.Button_Pause,
                                          panel.Button_Continue, panel.Button_KorvoDebugger,
                                          panel.Button_Download, panel.Button_Debug})
            button->click();
    }
}

INSTANTIATE_TEST_SUITE_P(Members, ProcessorPanels, ::testing::ValuesIn(cMembers),
                         [](const auto& Info) { return std::string(Info.param.Name); });

namespace {

// A processor on the hard-device chain, as its pins panel reads it.
class TChainProcessor : public TFakeProcessorDevice {
public:
    TChainProcessor()
        : TFakeProcessorDevice(QStringLiteral("PPC405A"), QStringLiteral("PPC405A")) {}
    QString GetLibraryName() override { return QString(); }
    int32_t JTagIndex() override { return 1; }
};

} // namespace

TEST(PPC405Panel, MakesThePinsPanelOnlyWhenAskedAndShowsAndHidesIt) {
    TChainProcessor device;
    const InterfacePtr<TFakeJTagDevice> jtag(new TFakeJTagDevice);
    jtag->Entity->Add(QStringLiteral("1"));
    std::unique_ptr<TInstrumentForm> without = CreatePPC405ControllerForm(&device, false, jtag);
    auto& plain = static_cast<TProcessorControllerForm&>(*without);
    EXPECT_TRUE(plain.Button_ShowPinsPanel->isHidden());
    EXPECT_EQ(plain.PinsPanel(), nullptr);

    std::unique_ptr<TInstrumentForm> with = CreatePPC405ControllerForm(&device, true, jtag);
    auto& panel = static_cast<TProcessorControllerForm&>(*with);
    EXPECT_FALSE(panel.Button_ShowPinsPanel->isHidden());
    // The hard device viewer's pins panel for the processor's JTAG device, filled once.
    ASSERT_TRUE(panel.PinsPanel());
    EXPECT_EQ(panel.PinsPanel()->PinList->topLevelItemCount(), 1);
    panel.Button_ShowPinsPanel->click();
    EXPECT_TRUE(panel.PinsPanel()->isVisible());
    panel.Hidden();
    EXPECT_FALSE(panel.PinsPanel()->isVisible());
}

// The ARMv4T and MicroBlaze panels keep the first of the rack view's project texts, start
// with none, and a close only hides them: the view still holds the form it shows again.
TEST(ProcessorPanelsInTheRack, KeepTheProjectPathAndHideOnClose) {
    const TMember& microBlaze = cMembers[std::size(cMembers) - 1];
    auto device = MakeDevice(microBlaze, 0x100);
    using TMake = std::function<TInstrumentForm*()>;
    const std::pair<const char*, TMake> forms[] = {
        {"ARM", [&] { return new TARM_BaseInstrumentForm(device.get(), nullptr); }},
        {"MicroBlaze", [&] { return CreateMicroBlazeControllerForm(device.get()).release(); }},
    };
    for (const auto& [name, make] : forms) {
        SCOPED_TRACE(name);
        auto* form = static_cast<TProcessorControllerForm*>(make());
        QPointer<TProcessorControllerForm> alive(form);
        // The host the view registers with.
        TTestClient client;
        TClientScope scope(&client);
        InterfacePtr<IInstrumentView> view(new TRackInstrumentView(form));
        EXPECT_EQ(form->ProjectDetails(), QString());
        view->SetProjectDetails(QStringLiteral("/p/Board.PrjFpg"), QStringLiteral("Tgt"));
        EXPECT_EQ(form->ProjectDetails(), QStringLiteral("/p/Board.PrjFpg"));

        form->show();
        EXPECT_FALSE(form->close()) << "the close is refused";
        EXPECT_FALSE(form->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(alive);
        form->show();
        EXPECT_TRUE(form->isVisible());
        view = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(alive) << "the view removes its form";
    }
}
