// The board's ARM7 as a user meets it in the running program: live on the simulated
// board, the devices view names the processor by its IDCODE alone (the ARM7 driver made
// for the part's code), and "Instrument" on it opens the processor panel, whose Pause and
// Continue drive the core, with no switch of the device by hand. The scenario runs in a child
// process of its own, as the JTAG library reads the board configuration once per process.
#include <gtest/gtest.h>

#include <cstring>
#include <typeinfo>

#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>

#include "rackmere/forms/Main_Form.h"
#include "rackmere/forms/tests/HostGuiHelpers.h"
#include "rackmere/tests/HostDriverSupport.h"
#include "rtl/controls/instruments/InstrumentLabels.h"
#include "testing/TestSupport.h"

using namespace rackmere;

namespace {

constexpr int cArm7StepTimeout = 30000;

// The text of the panel's instrument label of that name. The panel is made in the driver
// module from the shared runtime's classes: the same class here reads it, once the type's
// name says it is one.
QString PanelLabelText(QWidget* AWindow, const char* AName) {
    auto* widget = AWindow->findChild<QWidget*>(QString::fromLatin1(AName));
    if (!widget || std::strcmp(typeid(*widget).name(), typeid(TInstrumentLabel).name()) != 0)
        return QString();
    return static_cast<TInstrumentLabel*>(widget)->text().trimmed();
}

} // namespace

TEST(HostNamesTheBoardsArm7Child, DISABLED_Arm7NamedAndItsPanelOpens) {
    ASSERT_EQ(qgetenv("RACKMERE_SIM_HARD_DEVICES"), QByteArray("ARM7TDMI"));
    const gui_fakes::TTrayScope tray{true};
    host_driver::TShownDialogs dialogs(true);
    host_driver::TDriverHost host{testing_support::SystemDir()};
    TMainForm* form = MainForm();

    // Live, the chain's processor comes named by the ARM7 driver: nothing is switched.
    int32_t index = -1;
    const InterfacePtr<IDeviceLink> link =
        host_driver::LiveWithHardDevice(form, dialogs.Shown, u"GenericARM7Device"_qs, index);
    ASSERT_TRUE(link);
    ASSERT_TRUE(link->GetJTAGDevice());
    EXPECT_EQ(link->GetJTAGDevice()->GetCurrentDeviceName(), u"GenericARM7Device"_qs);
    const InterfacePtr<IKorvoDevice> core = link->GetKorvoDevice();
    ASSERT_TRUE(core);

    EXPECT_EQ(core->GetDeviceName(), u"GenericARM7Device"_qs);

    // The devices view shows it among the hard devices by its IDCODE, as every device of
    // the generic family.
    form->ActionDevices->trigger();
    QLabel* caption = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return (caption = host_driver::ShownDeviceCaption(u"Generic Device $0F1F1F0F"_qs)); },
        cArm7StepTimeout))
        << host_driver::ShownLabels().toStdString();
    if (caption) gui_fakes::SaveShot(caption->window(), u"HostDevicesView_ARM7Named"_qs);

    // "Instrument" on it opens the hard devices' rack with the processor panel.
    host.SendCommand("Gatecraft:DeviceAction",
                     u"Target=HardDevice|Action=ShowViewer|Index="_qs + QString::number(index + 1));
    QWidget* window = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return (window =
                        host_driver::ShownWindowWith(u"Instrument Rack - Hard Devices"_qs, "Label_Edit_PC"));
        },
        cArm7StepTimeout))
        << dialogs.Shown.join(u'\n').toStdString();
    ASSERT_NO_FATAL_FAILURE(host_driver::ClickButton(window, "Button_Pause"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return core->ProcessorIsPaused() != 0; }, cArm7StepTimeout))
        << "the core stops from the panel";
    EXPECT_TRUE(QTest::qWaitFor([&] { return PanelLabelText(window, "Label_Edit_PC").startsWith(u"0x"_qs); },
                                cArm7StepTimeout))
        << "the panel shows where it stopped: " << PanelLabelText(window, "Label_Edit_PC").toStdString();
    // Stopped, it shows the stack pointer, the location counter and the instruction there as
    // a 32-bit word (the core runs in ARM state) with its disassembly.
    const QRegularExpression word(u"^0x[0-9A-F]{8}$"_qs);
    for (const char* label : {"Label_Edit_SP", "Label_Edit_LC", "Label_Edit_Instruction"})
        EXPECT_TRUE(word.match(PanelLabelText(window, label)).hasMatch())
            << label << ": " << PanelLabelText(window, label).toStdString();
    EXPECT_FALSE(PanelLabelText(window, "Label_Edit_Assembler").isEmpty());
    gui_fakes::SaveShot(window, u"HostRack_ARM7PanelWithoutSwitch"_qs);
    ASSERT_NO_FATAL_FAILURE(host_driver::ClickButton(window, "Button_Continue"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return core->ProcessorIsRunning() != 0; }, cArm7StepTimeout))
        << "the core runs on";
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();

    host.SendCommand("Gatecraft:DeviceAction",
                     u"Target=HardDevice|Action=HideViewer|Index="_qs + QString::number(index + 1));
    window->close();
    host_driver::GoOffline(form);
}

TEST(HostNamesTheBoardsArm7, TheBoardsArm7IsNamedByItsIdcodeAndItsPanelOpensWithoutASwitch) {
    host_driver::RunChildScenario(u"HostNamesTheBoardsArm7Child.DISABLED_Arm7NamedAndItsPanelOpens"_qs,
                                  u"ARM7TDMI"_qs);
}
