// The disassembler frame on a fake processor with the fake disassembler modules, and with the
// installation's ARM module where the words are real instructions.
#include <gtest/gtest.h>

#include <QLayout>

#include "benchware/ProcessorForms/Frame_Disassembler.h"
#include "rtl/deviceforms/RT_DisassemblyView.h"
#include "testing/FakeProcessorDevice.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

using device_testing::TFakeProcessorDevice;

namespace {

// A 32-bit soft core: program memory of bytes, the first instruction word most
// significant first.
struct TKvoCore {
    // The four words are an instruction at 0, zeros at 4, the breakpoint's opcode at 8 and plain
    // data at 0x0C. The program counter, register 1, points at 4, so its line and the breakpoint's
    // line are different ones.
    TKvoCore() {
        auto& program = Device.AddSpace(QStringLiteral("Program"), 8, 0x40);
        program.Set(0, {0x12, 0x34, 0x56, 0x78, 0, 0, 0, 0, 0xDE, 0xAD, 0xBE, 0xEF, 0xCA, 0xFE, 0xF0, 0x0D});
        Device.AddRegister(QStringLiteral("R0"), 32, 0);
        Device.AddRegister(QStringLiteral("PC"), 32, 4);
        Device.PCRegister = 1;
        Device.Little = false;
        Device.PlantBreakpoint(0, 8, 0x12345678); // replaced "ldi r1, 0x5678"
    }
    TFakeProcessorDevice Device{QStringLiteral("KvoCore"), QStringLiteral("MRW3000")};
};

// Sizes the frame so that its view has room for exactly Lines lines. The first resize and layout
// are needed to measure how much height the rest of the frame takes; the second resize adds that
// to the height of the lines.
void ShowLines(TDisassemblerFrame& Frame, int Lines) {
    Frame.show();
    Frame.resize(900, 200);
    Frame.layout()->activate();
    TDisassemblyView& view = *Frame.View();
    const int frame = Frame.height() - view.viewport()->height();
    Frame.resize(900, Lines * view.LineHeight() + frame + 4);
    Frame.layout()->activate();
    // A fatal failure here leaves this helper but not the calling test, which goes on with the
    // wrong number of lines.
    ASSERT_EQ(view.VisibleLineCount(), Lines);
}

// The view's current lines as text, for comparing a whole page at once.
QStringList Texts(const TDisassemblerFrame& Frame) {
    QStringList texts;
    for (const TDisassemblyLine& line : Frame.View()->Lines())
        texts << line.Text;
    return texts;
}

TEST(DisassemblerFrameTest, ShowsCodeAroundTheProgramCounterWithBreakpointsUndone) {
    TKvoCore core;
    TDisassemblerFrame frame;
    frame.ModuleFolder = testing_support::FakesDir();
    frame.SetDevice(&core.Device);
    ASSERT_TRUE(frame.HasDisassembler());
    // Four bytes, the step of this family, so that going back from an address lands on the
    // previous instruction word.
    EXPECT_EQ(frame.View()->BackStep(), 4u);
    ShowLines(frame, 4);
    frame.View()->ScrollTo(0);
    // With false the view stays where ScrollTo put it; true, as used further down, moves it to the
    // program counter.
    frame.UpdateDisplay(false);
    const QStringList expected = {QStringLiteral("00000000  ldi r1, 0x5678"), QStringLiteral("00000004  nop"),
                                  QStringLiteral("00000008  ldi r1, 0x5678"), // the breakpoint's saved word
                                  QStringLiteral("0000000C  .word 0xCAFEF00D")};
    EXPECT_EQ(Texts(frame), expected);
    EXPECT_EQ(frame.View()->CursorLine(), 1);
    EXPECT_EQ(frame.View()->MarkerImageOfLine(1), 8);
    EXPECT_EQ(frame.View()->MarkerImageOfLine(2), 9);
    // Memory itself still holds the breakpoint.
    EXPECT_EQ(core.Device.Spaces[0]->Get(8), 0xDEu);
    frame.View()->setFocus();
    SaveScreenshot(frame, QStringLiteral("DisassemblerFrame"));

    // Running: nothing is followed; paused again at a new place, the view follows.
    core.Device.State = TFakeProcessorDevice::rsRunning;
    // The lines vanish although following is asked for, because the processor is running.
    frame.UpdateDisplay(true);
    EXPECT_TRUE(frame.View()->Lines().empty());
    core.Device.State = TFakeProcessorDevice::rsPaused;
    core.Device.Registers[1]->Value = 0x10;
    // 0x10 is just past the four lines shown before (0 to 0x0C), so the view has to move to reach
    // it.
    frame.UpdateDisplay(true);
    ASSERT_FALSE(frame.View()->Lines().empty());
    EXPECT_EQ(frame.View()->Lines().front().Address, 0x10u);
}

// Checks two results of one choice: whether a module is found for the processor and how far the
// view steps back.
TEST(DisassemblerFrameTest, ProcessorNamesChooseTheModuleAndTheBackStep) {
    struct TCase {
        QString Family, Device;
        bool HasDisassembler;
        uint32_t BackStep;
    };
    // For "Generic" the device name decides, so GenericARM7Device finds a module and GenericThing
    // does not. For the other families the same name "Chip" gives different results, so there the
    // family decides.
    const TCase cases[] = {
        {QStringLiteral("MRW3000"), QStringLiteral("Core"), true, 4},
        {QStringLiteral("Generic"), QStringLiteral("GenericARM7Device"), true, 4},
        {QStringLiteral("Generic"), QStringLiteral("GenericThing"), false, 0},
        {QStringLiteral("LPC2100"), QStringLiteral("Chip"), true, 4},
        {QStringLiteral("Unknown"), QStringLiteral("Chip"), false, 0},
    };
    for (const TCase& c : cases) {
        TFakeProcessorDevice device(c.Device, c.Family);
        device.AddSpace(QStringLiteral("Program"), 8, 0x100);
        device.AddRegister(QStringLiteral("PC"), 32, 0);
        device.PCRegister = 0;
        TDisassemblerFrame frame;
        frame.ModuleFolder = testing_support::FakesDir();
        frame.SetDevice(&device);
        EXPECT_EQ(frame.HasDisassembler(), c.HasDisassembler) << c.Family.toStdString();
        EXPECT_EQ(frame.View()->BackStep(), c.BackStep) << c.Family.toStdString();
        ShowLines(frame, 3);
        frame.UpdateDisplay(true);
        // Without a disassembler the view stays empty.
        EXPECT_EQ(frame.View()->Lines().size(), c.HasDisassembler ? 3u : 0u) << c.Family.toStdString();
    }
    // The second argument of BackStepOfFamily is its answer for a family it doesn't know. "ARM" is
    // not one, so it gives back the 7, which no listed family has as its step.
    const std::pair<const char*, uint32_t> steps[] = {{"MRW165", 2}, {"MRW51", 1},  {"MRW80", 1},
                                                      {"NIOS2", 4},  {"PPC405", 4}, {"ARM", 7}};
    for (const auto& [family, step] : steps)
        EXPECT_EQ(BackStepOfFamily(QString::fromLatin1(family), 7), step) << family;
}

// The same memory is decoded twice, first with full-size instructions and then with the reduced
// set.
TEST(DisassemblerFrameTest, ReducedInstructionSetAndByteOrderComeFromTheDevice) {
    TFakeProcessorDevice device(QStringLiteral("Arm"), QStringLiteral("LPC2100"));
    auto& program = device.AddSpace(QStringLiteral("Program"), 8, 0x20);
    // Read least significant byte first, the units give the word 0xE1A00000 at 0 and the half word
    // 0x4770 at 4.
    program.Set(0, {0x00, 0x00, 0xA0, 0xE1, 0x70, 0x47}); // little-endian words
    device.AddRegister(QStringLiteral("PC"), 32, 0);
    device.PCRegister = 0;
    // The installation's ARM module decodes both sets.
    TDisassemblerFrame frame;
    frame.ModuleFolder = testing_support::SystemDir();
    frame.SetDevice(&device);
    ShowLines(frame, 2);
    frame.UpdateDisplay(true);
    ASSERT_EQ(Texts(frame).size(), 2);
    EXPECT_EQ(Texts(frame)[0], QStringLiteral("00000000  mov    r0, r0"));
    // The driver's flag changes after SetDevice, so the frame has to ask for it again on an
    // update; a value kept from SetDevice would decode address 4 with the wrong set.
    device.Driver.Reduced = true;
    device.Registers[0]->Value = 4;
    frame.UpdateDisplay(true);
    ASSERT_FALSE(Texts(frame).isEmpty());
    EXPECT_EQ(Texts(frame)[0], QStringLiteral("00000004  bx    lr"));
    // The size shows that a half word was decoded, so a following line would start at 6 and not at
    // 8.
    EXPECT_EQ(frame.View()->Lines()[0].Size, 2u);
}

} // namespace
