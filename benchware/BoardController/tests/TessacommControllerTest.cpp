// The board controller driver on simulated boards: in process over the JTAG library's
// channel code bound to a simulated board, and end to end through the library and the
// simulator module.
#include <cmath>

#include <gtest/gtest.h>

#include "benchware/BoardController/Korvo_Tessaplex_Object.h"
#include "benchware/BoardController/tests/ControllerTestBoard.h"
#include "benchware/ClockSynth/ICS307_Arithmetic.h"
#include "benchware/framework/tests/FrameworkTestSupport.h"
#include "benchware/PowerMonitor/PowerMonitor_Arithmetic.h"
#include "platform/Modules.h"
#include "sim/SimBoardFirmware.h"
#include "sim/SimBoardId.h"
#include "sim/SimTime.h"
#include "sim/TessaplexBoard.h"
#include "sim/TessaplexSimExports.h"
#include "testing/SimChainChannel.h"
#include "testing/TestSupport.h"

using benchware::TBoardId_CachedInfo;
using benchware::TSpiSelection;
using benchware::TTessacommController;

namespace {

using ControllerOnBoard = board_test::TControllerTestBoard;
// The simulator module's board 0 through the JTAG library, as the devices view binds the
// controller's driver.
using ControllerModule = board_test::TControllerOnModule;

TEST_F(ControllerOnBoard, PowerMonitorRailsAndTemperature) {
    Bind(eTessaplex2A);
    ASSERT_TRUE(Controller->IsConnected());
    Controller->InitializeADC(17);
    Controller->InitializeADC(18);
    // The simulated quiet board: voltage rails behind their dividers, currents of
    // 0.1 A + 0.02 A per converter channel.
    struct Case {
        uint8_t Index;
        double Expected;
    };
    const Case cases[] = {{7, 1.2}, {8, 1.8},  {9, 2.5},  {10, 3.3}, {11, 5.0},
                          {0, 0.1}, {3, 0.16}, {12, 0.1}, {23, 0.32}};
    for (const Case& c : cases) {
        const int32_t raw = Controller->ReadChannel(c.Index);
        ASSERT_GE(raw, 0) << int(c.Index);
        const double value = benchware::VoltsToValue(c.Index, benchware::RawToVolts(raw, c.Index));
        EXPECT_NEAR(value, c.Expected, 0.01) << int(c.Index);
    }
    EXPECT_DOUBLE_EQ(benchware::RawToTemperature(Controller->ReadADCTemperature(17)), 32.5);
    EXPECT_EQ(Controller->SelectDepth(), 0);
    EXPECT_EQ(Controller->ReadChannel(24), -1); // no such channel

    // Without a channel nothing is sent and the reading says so.
    Device.Channel = nullptr;
    EXPECT_FALSE(Controller->IsConnected());
    EXPECT_EQ(Controller->ReadADCChannel(17, 7), -1);
    EXPECT_EQ(Controller->ReadADCTemperature(18), -1);
}

TEST_F(ControllerOnBoard, IdentifiesSeveralBoardsIncludingRecordsBeyondTheSixth) {
    Bind(eTessaplex2A);
    auto& id = Board->SpiBus().AddSlave(16, std::make_unique<sim::TSimBoardId>());
    id.AddBoard({0x2A00000123456701ull, "TP2.08", 0x102, 0x1});  // main board
    id.AddBoard({0x1100000000000002ull, "DB31.01", 0x203, 0x1}); // daughter board
    for (int i = 2; i < 7; ++i)
        id.AddEmptySite();
    id.AddBoard({0x0700000000000007ull, "PB01.03", 0xA0B0C0D0, 0x2}); // site 7
    id.AddBoard({0x0800000000000008ull, "", 0, 0});                   // site 8, no class

    TBoardId_CachedInfo info;
    ASSERT_TRUE(Controller->ReadPlugInBoards(info));
    EXPECT_EQ(Controller->SelectDepth(), 0);
    ASSERT_EQ(info.Count(), 9);
    EXPECT_EQ(info.PresentCount(), 4);
    struct Expect {
        int Index;
        bool Present;
        const char* UniqueId;
        const char* ClassId;
        const char* BatchId;
    };
    const Expect expected[] = {
        {0, true, "2A00000123456701", "TP2.08", "00000102"},
        {1, true, "1100000000000002", "DB31.01", "00000203"},
        {4, false, "", "", ""},
        {7, true, "0700000000000007", "PB01.03", "A0B0C0D0"},
        {8, true, "0800000000000008", "", ""},
    };
    for (const Expect& e : expected) {
        const auto& record = info.Items(e.Index);
        EXPECT_EQ(record.Present, e.Present) << e.Index;
        EXPECT_EQ(record.UniqueId, e.UniqueId) << e.Index;
        EXPECT_EQ(record.ClassId, e.ClassId) << e.Index;
        EXPECT_EQ(record.BatchId, e.BatchId) << e.Index;
    }
}

TEST_F(ControllerOnBoard, NoIdentificationWithoutAnAnswer) {
    Bind(eTessaplex2A);
    // No sites at all: the status byte has bit 7 clear, so there is nothing to read.
    Board->SpiBus().AddSlave(16, std::make_unique<sim::TSimBoardId>());
    TBoardId_CachedInfo info;
    EXPECT_FALSE(Controller->ReadPlugInBoards(info));
    EXPECT_EQ(info.Count(), 0);
    Device.Port = nullptr; // no SPI channel: the selection fails, nothing is read
    EXPECT_FALSE(Controller->ReadPlugInBoards(info));
    EXPECT_EQ(Controller->SelectDepth(), 0);
}

TEST_F(ControllerModule, RegistersClockWordAndNestedSelection) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    benchware::TTessacommController& controller = *Controller;
    EXPECT_EQ(controller.GetProcessorRegisterCount(), 7);
    EXPECT_EQ(controller.ReadUserCode(), sim::TSimBoardFirmware::DefaultVersion);
    EXPECT_EQ(controller.GetProcessorRegisterValue(7), 0u); // beyond the kind's registers

    // The clock word goes out over the SPI bus and reads back from "SPI-Clock".
    controller.SetFrequency(25e6);
    EXPECT_EQ(controller.GetProcessorRegisterValue(2) & 0xFFFFFF,
              benchware::CalculateICS307ControlWord(25'000'000));
    EXPECT_THROW(controller.SetFrequency(1000), benchware::EClockFrequencyError);

    // Nested selection: the inner reads reuse the outer selection, and the channel
    // stays usable until the outermost release.
    {
        TSpiSelection outer(controller, 16);
        ASSERT_TRUE(outer.Selected());
        {
            TSpiSelection inner(controller, 16);
            EXPECT_TRUE(inner.Selected());
            EXPECT_EQ(controller.SelectDepth(), 2);
        }
        TBoardId_CachedInfo info;
        ASSERT_TRUE(controller.ReadPlugInBoards(info));
        ASSERT_EQ(info.Count(), 1);
        EXPECT_EQ(info.Items(0).UniqueId, "2A00000123456701");
        EXPECT_EQ(info.Items(0).ClassId, "TP3000.02");
        EXPECT_EQ(info.Items(0).VendorId, "00000001");
        EXPECT_EQ(controller.SelectDepth(), 1);
    }
    EXPECT_EQ(controller.SelectDepth(), 0);
    controller.ReleaseSPIDevice(); // a release too many changes nothing
    EXPECT_EQ(controller.SelectDepth(), 0);
}

TEST(ControllerDriver, KindsAndRegisters) {
    struct Case {
        TTessaplexKind Kind;
        const char* Name;
        int32_t Registers;
    };
    const Case cases[] = {{eTessaplexA, "Tessaplex-TP1-A", 1},
                          {eTessaplexB, "Tessaplex-TP1-B", 5},
                          {eTessaplex2A, "Tessaplex-TP2-DSK01", 6},
                          {eTessaplex3000LC_Update, "Tessaplex-3000LC-Update", 7},
                          {eTessaplexCustom1, "Tessaplex-Custom-1", 6}};
    for (const Case& c : cases) {
        TTessacommController controller(c.Kind);
        EXPECT_EQ(controller.GetDeviceName(), c.Name);
        EXPECT_EQ(controller.GetIdCode(), GetTessaplexControllerIdCode(c.Kind));
        EXPECT_EQ(controller.GetProcessorRegisterCount(), c.Registers);
        EXPECT_EQ(controller.GetFamilyName(), "Tessaplex");
        // Without a device nothing reaches hardware.
        EXPECT_EQ(controller.GetProcessorRegisterValue(0), 0u);
        EXPECT_FALSE(controller.SelectSPIDevice(16));
        controller.ReleaseSPIDevice();
    }
    TTessacommController controller(eTessaplex2A);
    EXPECT_EQ(controller.GetProcessorRegisterName(2), "SPI-Clock");
    EXPECT_EQ(controller.GetProcessorRegisterWidth(5), 8u);
    EXPECT_EQ(controller.GetProcessorRegisterName(9), "TessaplexControl");
}

} // namespace
