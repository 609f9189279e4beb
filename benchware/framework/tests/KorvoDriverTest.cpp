// The abstract driver: its register protocol on a recording channel and on the simulated
// soft device, run control through the debug control register, and its neutral answers
// through the status boundary.
#include <gtest/gtest.h>

#include "benchware/framework/Device_Generic_Driver.h"
#include "benchware/framework/tests/FrameworkTestSupport.h"
#include "chainwarden/Manage_KorvoDevices.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/korvo/RT_VendorTools.h"
#include "sim/SimSoftDevice.h"
#include "testing/FakeVendorTools.h"
#include "testing/SimChainChannel.h"

using namespace benchware;
using namespace framework_test;

namespace {

// Gives the eight channel calls of one register access: instruction 11, an 8-bit scan of the
// select byte, instruction 10, then the data scan, each scan entered from and left to
// Run-Test/Idle. The select byte is printed in hex without padding, so 0x01 becomes "0x1". The 3
// at the end is the JTAG index that the test gives its device; the two must stay equal.
QStringList RegisterAccess(int select, const QString& data) {
    return {QStringLiteral("LoadIR_In 11 3"),
            QStringLiteral("Move RTI SHIFT_DR"),
            QStringLiteral("ShiftDR_Word_In 0x%1 8 3").arg(select, 0, 16),
            QStringLiteral("Move EXIT1_DR RTI"),
            QStringLiteral("LoadIR_In 10 3"),
            QStringLiteral("Move RTI SHIFT_DR"),
            data,
            QStringLiteral("Move EXIT1_DR RTI")};
}

} // namespace

// Runs each access on a fresh driver, device and channel and compares the complete call log, so an
// extra, missing or reordered call fails the case.
TEST(KorvoDriverRegisters, ChannelCallsOfReadsAndWrites) {
    struct TCase {
        const char* Name;
        std::function<void(TTestInstrument&)> Access;
        QStringList Expected;
    };
    // In the select byte bit i stands for register i and bit 7 marks a write: reading 0 gives
    // 0x01, writing 2 gives 0x84, writing 3 gives 0x88. For register 7 its own bit would be the
    // write mark, so 0x90 is used for reads and writes alike. The data scan is as long as the
    // register: "101" for the 8-bit register 0 is filled with zeros on the left to 00000101, and
    // the ten digits for register 3 lose their first two.
    const TCase cases[] = {
        {"read register 0", [](TTestInstrument& d) { EXPECT_EQ(d.GetProcessorRegisterValue(0), 0x5Au); },
         RegisterAccess(0x01, "ShiftDR_Word_InOut 0x0 8 3")},
        {"write register 2",
         [](TTestInstrument& d) { EXPECT_TRUE(d.SetProcessorRegisterValue(2, 0xCAFE0001)); },
         RegisterAccess(0x84, "ShiftDR_Word_InOut 0xcafe0001 32 3")},
        {"read register 7 selects 0x90", [](TTestInstrument& d) { (void)d.GetProcessorRegisterValue(7); },
         RegisterAccess(0x90, "ShiftDR_Word_InOut 0x0 8 3")},
        {"write register 7 keeps 0x90", [](TTestInstrument& d) { d.SetProcessorRegisterValue(7, 1); },
         RegisterAccess(0x90, "ShiftDR_Word_InOut 0x1 8 3")},
        {"text write pads to the width",
         [](TTestInstrument& d) { d.SetProcessorRegisterWideValue(0, "101"); },
         RegisterAccess(0x81, "ShiftDR_String_InOut 00000101 3")},
        {"text write keeps the last bits",
         [](TTestInstrument& d) { d.SetProcessorRegisterWideValue(3, "1111000011"); },
         RegisterAccess(0x88, "ShiftDR_String_InOut 11000011 3")},
        {"text read shifts zeros",
         [](TTestInstrument& d) { EXPECT_EQ(d.GetProcessorRegisterWideValue(1), "captured"); },
         RegisterAccess(0x02, "ShiftDR_String_InOut 0000000000000000 3")},
        {"index out of range: nothing",
         [](TTestInstrument& d) {
             // Valid indices are 0 to 7. The values 8 and -1 are turned down before anything
             // reaches the channel, hence the empty expected list, and the reads answer zero in
             // their own form, 0 or "0".
             EXPECT_FALSE(d.SetProcessorRegisterValue(8, 1));
             EXPECT_EQ(d.GetProcessorRegisterValue(-1), 0u);
             EXPECT_EQ(d.GetProcessorRegisterWideValue(8), "0");
         },
         {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRecordingChannel channel;
        // Both captures are set for each case; the numeric reads return the first and the text
        // reads the second.
        channel.CaptureValue = 0x5A;
        channel.CaptureText = "captured";
        TRecordingDevice device;
        device.Channel = &channel;
        // Differs from the record's default of 0, so that a driver which dropped the device's
        // index would show in the log.
        device.Index = 3;
        // Declared after the channel and the device, so it is destroyed before the objects it
        // refers to.
        TTestInstrument driver;
        driver.SetKorvoDevice(&device);
        c.Access(driver);
        EXPECT_EQ(channel.Calls, c.Expected);
    }
}

// Covers two states in turn: a driver with no device at all, then one whose device has no channel.
// Reads answer zero in both.
TEST(KorvoDriverRegisters, WithoutChannelOrDeviceNothingIsShifted) {
    TRecordingDevice device; // no channel; outlives the driver that holds it
    TTestInstrument driver;
    EXPECT_EQ(driver.GetProcessorRegisterValue(0), 0u);
    EXPECT_EQ(driver.GetProcessorRegisterWideValue(0), "0");
    EXPECT_EQ(driver.JTagIndex(), 0);
    driver.SetKorvoDevice(&device);
    // The result is true although nothing is shifted: it does not tell that the value arrived, as
    // the read that follows shows. An index out of range, by contrast, gives false.
    EXPECT_TRUE(driver.SetProcessorRegisterValue(1, 5));
    EXPECT_EQ(driver.GetProcessorRegisterValue(1), 0u);
}

// The same protocol, bit for bit, through the JTAG library's channel into the simulated
// soft device.
TEST(KorvoDriverRegisters, ReachTheSimulatedSoftDevice) {
    sim::TSimChain chain;
    auto& soft = chain.AddDevice(std::make_unique<sim::TSimSoftDevice>("instrument", 0x0C0DE0DDu));
    // Created with new because it is ended by DestroyKorvoDriver at the end of the test.
    TTestInstrument* driver = new TTestInstrument;
    // The model takes its widths from the driver, so both ends agree on the length of each data
    // scan.
    for (int i = 0; i < 8; ++i)
        soft.SetRegisterWidth(uint8_t(i), driver->Widths[i]);
    chainwarden_test::TSimChainChannel channel(chain);
    // The chain is scanned and the channel opened before the state is forced. Run-Test/Idle must
    // be reached before the first access, because the register protocol begins its moves from
    // there.
    channel.ScanChain();
    channel.OpenChannel();
    channel.ForceToState(RUN_TEST_IDLE);
    chainwarden::TKorvoDevice device(driver);
    device.SetJTagChannel(InterfacePtr<IJTagChannel>(&channel));
    device.SetJTagIndex(0);

    struct TCase {
        int32_t Index;
        uint32_t Value;
    };
    // The values need the full width of their registers: 8 bits for 0, 16 for 1 and 32 for the
    // others. 0x80000001 sets the first and last bit, so a scan that is one bit short loses part
    // of it.
    const TCase cases[] = {{0, 0xA5}, {1, 0xBEEF}, {2, 0xDEADBEEF}, {4, 0x01000006}, {6, 0x80000001}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Index);
        // Taken anew in each round, so the checks below count only this round's writes.
        const int writes = soft.WriteCount();
        EXPECT_TRUE(driver->SetProcessorRegisterValue(c.Index, c.Value));
        // The command keeps the last select byte. For index 2 it is 0x84 after the write and 0x04
        // after the read.
        EXPECT_EQ(soft.Command(), 0x80 | (1 << c.Index));
        EXPECT_EQ(soft.Register(uint8_t(c.Index)), c.Value);
        EXPECT_EQ(soft.WriteCount(), writes + 1);
        EXPECT_EQ(driver->GetProcessorRegisterValue(c.Index), c.Value);
        EXPECT_EQ(soft.Command(), 1 << c.Index);
        EXPECT_EQ(soft.WriteCount(), writes + 1); // a read writes nothing
        // The data scan was exactly the register's width.
        EXPECT_EQ(soft.LastDrScan().Received.size(), size_t(driver->Widths[c.Index]));
    }
    // The leftmost digit is the highest bit, so 10010110 is stored as 0x96 and comes back as the
    // same text.
    EXPECT_TRUE(driver->SetProcessorRegisterWideValue(3, "10010110"));
    EXPECT_EQ(soft.Register(3), 0x96u);
    EXPECT_EQ(driver->GetProcessorRegisterWideValue(3), "10010110");

    // A core with eight registers takes 0x90 as register 7.
    soft.SetSelectsRegister7(true);
    // Set directly in the model, so the value read next can only have come through the select byte
    // 0x90.
    soft.SetRegister(7, 0x42);
    EXPECT_EQ(driver->GetProcessorRegisterValue(7), 0x42u);
    // The record lets go of the driver before the driver is destroyed, since the record itself
    // lives on to the end of the scope. The channel is closed last.
    device.DropDriver();
    DestroyKorvoDriver(driver);
    channel.CloseChannel();
}

// Starts the debug control register at a known value, runs one operation and compares the reads
// and writes it causes. The recording device keeps what was written, so each later read returns
// the last value written.
TEST(KorvoDriverRunControl, SequencesOfTheDebugControlRegister) {
    struct TCase {
        const char* Name;
        // The content of the control register before the operation, which decides the first value
        // read.
        uint8_t Start;
        std::function<void(TKorvoDriver&)> Run;
        QStringList Expected;
    };
    // Line patterns of the recording device: register 64, 8 bits wide, the value as two lower-case
    // hex digits.
    const QString r = QStringLiteral("R 64/8 -> 0x%1");
    const QString w = QStringLiteral("W 64/8 0x%1");
    // Pausing keeps bit 6 and sets bits 4 and 2: 0xFF becomes 0x54, and 0x00 or 0x0B becomes 0x14.
    // The other values build on 0x14: bit 5 added for reset gives 0x34, bit 1 for a step gives
    // 0x16, bits 0 and 1 give 0x15 and 0x17, and clearing bit 2 to continue gives 0x10. Each step
    // is one write of 0x16, so three steps are three equal writes in a row. Reset and stepping
    // pause first, which is why a second open and close pair sits inside theirs.
    const TCase cases[] = {
        {"pause clears 7 5 3 1 0, sets 4 2",
         0xFF,
         [](TKorvoDriver& d) { d.PauseProcessor(); },
         {"OpenChannel", r.arg("ff"), w.arg("54"), r.arg("54"), "CloseChannel"}},
        {"continue halts then releases",
         0x0B,
         [](TKorvoDriver& d) { d.ContinueProcessor(); },
         {"OpenChannel", r.arg("0b"), w.arg("14"), w.arg("10"), r.arg("10"), "CloseChannel"}},
        {"reset pulses bit 5 after a pause",
         0x00,
         [](TKorvoDriver& d) { d.ResetProcessor(); },
         {"OpenChannel", "OpenChannel", r.arg("00"), w.arg("14"), r.arg("14"), "CloseChannel", w.arg("34"),
          w.arg("14"), r.arg("14"), "CloseChannel"}},
        {"single step",
         0x00,
         [](TKorvoDriver& d) { d.SingleStepProcessor(); },
         {"OpenChannel", "OpenChannel", r.arg("00"), w.arg("14"), r.arg("14"), "CloseChannel", r.arg("14"),
          w.arg("14"), w.arg("16"), r.arg("16"), "CloseChannel"}},
        {"run no steps",
         0x00,
         [](TKorvoDriver& d) { d.RunSteps(0); },
         {"OpenChannel", r.arg("00"), "OpenChannel", r.arg("00"), w.arg("14"), r.arg("14"), "CloseChannel",
          w.arg("14"), r.arg("14"), "CloseChannel"}},
        {"run three steps",
         0x00,
         [](TKorvoDriver& d) { d.RunSteps(3); },
         {"OpenChannel", r.arg("00"), "OpenChannel", r.arg("00"), w.arg("14"), r.arg("14"), "CloseChannel",
          w.arg("14"), w.arg("16"), w.arg("16"), w.arg("16"), r.arg("16"), "CloseChannel"}},
        {"substitution register",
         0x20,
         [](TKorvoDriver& d) { d.RunSingleStepInSubstitutionRegister(); },
         {"OpenChannel", r.arg("20"), w.arg("14"), w.arg("15"), w.arg("17"), w.arg("14"), r.arg("14"),
          "CloseChannel"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRecordingChannel channel;
        TRecordingDevice device;
        device.Channel = &channel;
        device.ControlValue = c.Start;
        TKorvoDriver driver;
        driver.SetKorvoDevice(&device);
        c.Run(driver);
        // One log of both: the channel's brackets and the device's register traffic.
        QStringList merged;
        for (const QString& line : device.Calls)
            merged << line;
        // The device logs only register traffic, so the channel lines are taken out of the
        // expected list here and compared by number below.
        QStringList expectedRegister;
        for (const QString& line : c.Expected)
            if (!line.endsWith(QLatin1String("Channel"))) expectedRegister << line;
        EXPECT_EQ(merged, expectedRegister);
        // Nested operations open the channel more than once: a pause gives one pair, a reset two.
        // Equal counts show that each open has its close.
        EXPECT_EQ(channel.Calls.count("OpenChannel"), c.Expected.count("OpenChannel"));
        EXPECT_EQ(channel.Calls.count("CloseChannel"), c.Expected.count("CloseChannel"));
    }
}

// The checks form one sequence on a single core, and each relies on the state left by the one
// before; they cannot be reordered freely.
TEST(KorvoDriverRunControl, StatusQueriesAndTheSimulatedCore) {
    TSimulatedCoreBench<TKorvoDriver> bench;
    TKorvoDriver* driver = bench.Driver;
    sim::TSimSoftCore& core = bench.Core;

    EXPECT_TRUE(driver->ProcessorIsRunning());
    driver->PauseProcessor();
    EXPECT_TRUE(core.Halted());
    EXPECT_TRUE(driver->ProcessorIsPaused());
    EXPECT_FALSE(driver->ProcessorIsRunning());
    // The core's step counter adds up: three steps here and one more below make 4. The pause
    // inside RunSteps adds none.
    driver->RunSteps(3);
    EXPECT_EQ(core.Steps(), 3);
    driver->SingleStepProcessor();
    EXPECT_EQ(core.Steps(), 4);
    driver->RunSingleStepInSubstitutionRegister();
    EXPECT_EQ(core.SubstitutionRuns(), 1);
    driver->ResetProcessor();
    EXPECT_FALSE(core.InReset()); // the pulse is over
    driver->ContinueProcessor();
    EXPECT_FALSE(core.Halted());
    EXPECT_TRUE(driver->ProcessorIsRunning());
}

// Uses the Raw_ methods, which return a status where the plain ones would give a value, so the
// missing device shows as E_UNEXPECTED.
TEST(KorvoDriverRunControl, WithoutDeviceEveryOperationFails) {
    TKorvoDriver driver;
    IKorvoDriver& intf = driver;
    // Starts as true, so that the 0 checked below must have been written by the failing call.
    LongBool paused = 1;
    EXPECT_EQ(intf.Raw_PauseProcessor(), E_UNEXPECTED);
    EXPECT_EQ(intf.Raw_ProcessorIsPaused(&paused), E_UNEXPECTED);
    EXPECT_EQ(paused, 0);
    EXPECT_EQ(intf.Raw_RunSteps(2), E_UNEXPECTED);
}

// The neutral answers as a caller of the interface sees them.
TEST(KorvoDriverDefaults, NeutralAnswersThroughTheStatusBoundary) {
    TKorvoDriver driver;
    IKorvoDriver& d = driver;
    EXPECT_EQ(d.GetIdCode(), 0u);
    EXPECT_EQ(d.GetDeviceName(), "Generic Korvo Device");
    EXPECT_EQ(d.GetDeviceDescription(), "Generic Korvo Device");
    EXPECT_EQ(d.GetDeviceDisplayName(), "Generic Korvo Device");
    EXPECT_EQ(d.GetPackageTypeName(), "Generic");
    EXPECT_EQ(d.GetPackageTypeDescription(), "Un-Classified Packages");
    EXPECT_EQ(d.GetPackageDimensions(), "? x ? mm");
    EXPECT_EQ(d.GetMaxIOForBase(), -1);
    EXPECT_EQ(d.GetInstructionLength(), 4);
    EXPECT_EQ(d.GetDeviceIOCount(), -1);
    EXPECT_EQ(d.ReadUserCode(), 0xFFFFFFFFu);
    EXPECT_TRUE(d.RunDiagnostic());
    EXPECT_TRUE(d.ShowConfiguration());
    EXPECT_EQ(d.GetSoftBreakpointAddressByteAlign(), 1);
    EXPECT_EQ(d.GetMemorySpace_Program(), -1);
    EXPECT_EQ(d.GetMemorySpaceBytesPerUnit(0), 1u);
    EXPECT_EQ(d.CoreGen_OutputExtension(), ".EDN");
    EXPECT_EQ(d.EPM_GetTestResult(0), -1);
    EXPECT_FALSE(d.FlowStage_Build());
    EXPECT_FALSE(d.FlowStage_Download());
    EXPECT_FALSE(d.GetKorvoDevice());
    EXPECT_FALSE(d.GetRackViewer());
    // The pointer must be that of the TKorvoDriverObject part, since the driver table test casts
    // it back to this type.
    EXPECT_EQ(d.GetObject(), static_cast<TKorvoDriverObject*>(&driver));
    EXPECT_EQ(d.GetBitmapHandle(), 0u); // no picture files here: no picture, no message
    // The start value -1 is neither of the answers checked as 0, so a variable that was written
    // can be told from one left alone: enabled and visible are cleared, checked keeps its -1.
    LongBool enabled = -1, checked = -1, visible = -1;
    d.CustomAction_GetState(0, enabled, checked, visible, nullptr, nullptr);
    EXPECT_EQ(enabled, 0);
    EXPECT_EQ(visible, 0);
    EXPECT_EQ(checked, -1);
    EXPECT_FALSE(d.EPM_Download("0", "file.bin", "")); // the base cannot reset its device
    // Vendors outside the four: empty descriptor, tools present and up to date.
    EXPECT_EQ(d.VendorToolsDescriptor(), "");
    EXPECT_TRUE(d.VendorToolsPresent());
    EXPECT_TRUE(d.VendorToolsUpToDate());
    void* unknown = reinterpret_cast<void*>(1);
    EXPECT_EQ(d.QueryInterface(IJTagChannel::IID, &unknown), E_NOINTERFACE);
}

// The identity comes from the driver and not from the attached device: the record calls itself
// TEST_DEVICE, yet the name stays GenericDevice.
TEST(KorvoDriverDefaults, GenericDeviceAnswersFixedIdentity) {
    TRecordingDevice device; // outlives the driver that holds it
    TDeviceObject driver;
    IKorvoDriver& d = driver;
    device.Index = 5;
    d.SetKorvoDevice(&device);
    EXPECT_EQ(d.GetIdCode(), 0u);
    EXPECT_EQ(d.GetInstructionLength(), 0);
    EXPECT_EQ(d.GetDeviceName(), "GenericDevice");
    EXPECT_EQ(d.GetDeviceDescription(), "");
    EXPECT_EQ(d.GetFamilyName(), "Generic");
    EXPECT_EQ(d.GetFamilyDescription(), "Varnox Generic JTAG");
    EXPECT_EQ(d.GetVendorName(), "Varnox");
}

TEST(KorvoDriverDefaults, SupportsClassesAndActions) {
    class TProcessorDriver : public TKorvoDriver {
        // The only difference from the base driver, so a row where the two columns differ depends
        // on this answer alone; that is the row "PROC".
        bool IsProcessor() override { return true; }
    };
    struct TCase {
        const char* Action;
        bool Base;
        bool Processor;
        bool Rack;
    };
    // The "Action=" prefix is optional: ResetDevice gives the same with and without it. A
    // parameter after a bar changes the answer: with ToolchainName added, only the rack instrument
    // still supports it.
    const TCase cases[] = {
        {"cpld", false, false, false},
        {"CPLD", false, false, false},
        {"PROC", false, true, false},
        {"Action=ResetProcessor", false, false, true},
        {"Action=Flash_ResetDevice", false, false, true},
        {"Action=ResetDevice", true, true, true},
        {"ResetDevice", true, true, true},
        {"PauseProcessor", false, false, false},
        {"Action=ProcessorMenu", false, false, true},
        {"Action=StartDebug", false, false, false},
        {"Action=ShowViewer", true, true, true},
        {"", true, true, true},
        {"Action=ResetDevice|ToolchainName=Tools", false, false, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Action);
        // Makes a writable copy, so that data() gives a non-const pointer, which a string literal
        // could not.
        QByteArray action(c.Action);
        TKorvoDriver base;
        TProcessorDriver processor;
        TTestInstrument rack;
        // LongBool can hold -1 for true, so the answers are turned into bool before they are
        // compared.
        EXPECT_EQ(bool(base.Supports(action.data())), c.Base);
        EXPECT_EQ(bool(processor.Supports(action.data())), c.Processor);
        EXPECT_EQ(bool(rack.Supports(action.data())), c.Rack);
    }
}

TEST(KorvoDriverDefaults, VendorToolQueriesFollowTheVendorName) {
    class TVendorDriver : public TKorvoDriver {
    public:
        QString Vendor;
        // The vendor name is the one thing the tool queries get from this class, so changing
        // Vendor is enough to switch between vendors.
        QString GetVendorName() override { return Vendor; }
    };
    const struct {
        const char* Vendor;
        const char* Descriptor;
    } cases[] = {{"XILINX", "Xilinx ISE"},
                 {"altera", "Altera Quartus II"},
                 {"Actel", "ACTEL LiberoIDE"},
                 {"Lattice", "Lattice ispLever"},
                 {"Varnox", ""}};
    // Removes the variables that could lead to tools installed on the machine running the test.
    // They stay unset for the rest of the process.
    for (const char* variable : {"XILINX", "QUARTUS_ROOTDIR", "LSC_INI_PATH"})
        qunsetenv(variable);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Vendor);
        TVendorDriver driver;
        driver.Vendor = c.Vendor;
        EXPECT_EQ(driver.VendorToolsDescriptor(), c.Descriptor);
        // A non-empty descriptor marks a vendor that has a detection of its own; Varnox has none
        // and counts as present and up to date.
        const bool known = *c.Descriptor != 0;
        // Nothing is installed here: a known vendor's tools are missing, others "present".
        EXPECT_EQ(bool(driver.VendorToolsPresent()), !known);
        EXPECT_EQ(bool(driver.VendorToolsUpToDate()), !known);
    }
}

// Installed tools on fake trees: each vendor's driver asks its own vendor's detection.
TEST(KorvoDriverDefaults, VendorToolsUpToDateOnFakeInstallations) {
    class TVendorDriver : public TKorvoDriver {
    public:
        QString Vendor;
        QString GetVendorName() override { return Vendor; }
    };
    const QString system = testing_support::MakeTempDir(QStringLiteral("System"));
    // The folder is a setting shared beyond this test, so the old value is kept and put back at
    // the end.
    const QString previous = vendor_tools_testing::SetKorvoSystemFolder(system);
    // Each file lists the versions that count as up to date. Xilinx 10.1i is listed. Altera 8.0 is
    // installed while only 7.2 is listed, so it is present but not up to date. Lattice has 7.0 and
    // 7.1 side by side, and the listed 7.1 is enough.
    testing_support::WriteFile(system + "/XilinxVersions.Txt", "10.1i\n");
    testing_support::WriteFile(system + "/AlteraVersions.Txt", "7.2\n");
    testing_support::WriteFile(system + "/LatticeVersions.Txt", "7.1\n");
    testing_support::TFakeVendorInstall install;
    install.AddXilinx({"NGDBuild"}, "ISE version=10.1i\n");
    install.AddAltera({"quartus_cmd"}, "Quartus II Version 8.0 Build 1\n"); // not listed
    install.AddLattice({"lsc_7_0.ini", "lsc_7_1.ini"}, {"NGDBuild"});
    const struct {
        const char* Vendor;
        bool Present, UpToDate;
    } cases[] = {{"Xilinx", true, true},
                 {"ALTERA", true, false},
                 {"Lattice", true, true},
                 {"Actel", false, false},
                 {"Varnox", true, true}};
    // Actel gets no installation, so both of its answers are false, while Varnox passes without
    // one. The mixed spellings, such as ALTERA here and altera above, show that case is ignored.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Vendor);
        TVendorDriver driver;
        driver.Vendor = c.Vendor;
        EXPECT_EQ(bool(driver.VendorToolsPresent()), c.Present);
        EXPECT_EQ(bool(driver.VendorToolsUpToDate()), c.UpToDate);
    }
    vendor_tools_testing::SetKorvoSystemFolder(previous);
}

// Begin opens the channel and suspends the device; End resumes the device and closes the channel.
// A Begin without its End would leave the device suspended and the channel open.
TEST(KorvoDriverDefaults, BeginAndEndDeviceAccessSuspendTheDevice) {
    TRecordingChannel channel;
    TRecordingDevice device;
    device.Channel = &channel;
    TKorvoDriver driver;
    driver.SetKorvoDevice(&device);
    driver.BeginDeviceAccess();
    driver.EndDeviceAccess();
    EXPECT_EQ(channel.Calls, QStringList({"OpenChannel", "CloseChannel"}));
    EXPECT_EQ(device.Calls, QStringList({"TemporarySuspend", "ContinueFromTemporarySuspend"}));
    driver.ResetKorvoRegisters();
    // Skips the two calls already checked. The reset loads instruction 2 at the record's default
    // index 0 and opens and closes the channel itself, so it needs no surrounding Begin and End.
    EXPECT_EQ(channel.Calls.mid(2), QStringList({"OpenChannel", "LoadIR_In 2 0", "CloseChannel"}));
}
