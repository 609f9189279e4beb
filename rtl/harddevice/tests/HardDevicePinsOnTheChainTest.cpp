// The pin model on the real chain logic: a simulated device made from a BSDL text, sampled
// through the JTAG library's channel and cable seam, its entity read by the library's own
// reader; the sampled pins reach the schematic stand-in's objects only when they change.
#include <gtest/gtest.h>

#include "rtl/harddevice/Rt_HardDevicePinModel.h"
#include "rtl/harddevice/tests/HardDeviceTestSupport.h"
#include "testing/FakeHardDeviceDesign.h"
#include "testing/SimBSDL.h"
#include "testing/SimChainChannel.h"

namespace {

// Two outputs, one input and their control cell.
const char* const cBoardFPGA = R"BSDL(entity BOARD_FPGA is
  generic (PHYSICAL_PIN_MAP : string := "PQ208");
  port (TDI, TMS, TCK : in bit; TDO : out bit; LED0, LED1 : out bit; KEY : in bit; VCCINT : linkage bit);
  use STD_1149_1_2001.all;
  attribute PIN_MAP of BOARD_FPGA : entity is PHYSICAL_PIN_MAP;
  constant PQ208 : PIN_MAP_STRING := "TDI:P1, TDO:P2, TMS:P3, TCK:P4, LED0:P10, LED1:P11, KEY:P12, VCCINT:P20";
  attribute TAP_SCAN_IN of TDI : signal is true;
  attribute TAP_SCAN_OUT of TDO : signal is true;
  attribute TAP_SCAN_MODE of TMS : signal is true;
  attribute TAP_SCAN_CLOCK of TCK : signal is (10.0e6, BOTH);
  attribute INSTRUCTION_LENGTH of BOARD_FPGA : entity is 6;
  attribute INSTRUCTION_OPCODE of BOARD_FPGA : entity is
    "BYPASS (111111), SAMPLE (000001), EXTEST (000000), IDCODE (001001)";
  attribute INSTRUCTION_CAPTURE of BOARD_FPGA : entity is "XXXX01";
  attribute IDCODE_REGISTER of BOARD_FPGA : entity is
    "0000" & "0001010000011100" & "00001001001" & "1";
  attribute BOUNDARY_LENGTH of BOARD_FPGA : entity is 4;
  attribute BOUNDARY_REGISTER of BOARD_FPGA : entity is
    "0 (BC_1, KEY, input, X), " &
    "1 (BC_1, *, control, 1), " &
    "2 (BC_1, LED0, output3, X, 1, 1, Z), " &
    "3 (BC_1, LED1, output3, X, 1, 1, Z)";
end BOARD_FPGA;
)BSDL";

} // namespace

// Drives the path from chip pin to schematic object: set pins on the simulated chip, read them
// through the chain into the entity, then let the model push what it finds there.
TEST(PinModelOnTheChain, LiveUpdateSamplesTheBoundaryRegister) {
    using namespace testing_support;
    sim::TSimChain chain;
    auto& fpga = AddBSDLDevice(chain, "fpga", QString::fromUtf8(cBoardFPGA));
    chainwarden_test::TSimChainChannel channel(chain);
    // The channel learns its devices from this scan, so the count and GetDevice below have to come
    // after it.
    channel.ScanChain();
    ASSERT_EQ(channel.GetDeviceCount(), 1);
    TReadBSDL bsdl(QString::fromUtf8(cBoardFPGA));
    ASSERT_FALSE(bsdl.Reader().ErrorFlag()) << bsdl.Reader().ErrorMessage().toStdString();
    // A plain pointer taken from the reader, so bsdl must stay in scope for as long as the model
    // works on the entity.
    IBSDLEntity* entity = bsdl.Entity();
    ASSERT_TRUE(entity);
    const InterfacePtr<IJTagDevice> device = channel.GetDevice(0);

    InterfacePtr<fake_editors::TFakeEditorClient> client(new fake_editors::TFakeEditorClient);
    InterfacePtr<fake_editors::TFakeSchServer> server(new fake_editors::TFakeSchServer);
    InterfacePtr<fake_editors::TFakePCBServer> pcb(new fake_editors::TFakePCBServer);
    InterfacePtr<TFakeWorkspace> workspace(new TFakeWorkspace);
    harddevice_test::ServeDesignEditors(*client, *server, *pcb, *workspace);
    InterfacePtr<fake_editors::TFakeSchGraphical> led0(
        new fake_editors::TFakeSchGraphical(fake_editors::eFakeSchWire, QString()));
    InterfacePtr<fake_editors::TFakeSchGraphical> key(
        new fake_editors::TFakeSchGraphical(fake_editors::eFakeSchWire, QString()));
    {
        TDesign design;
        TFakeDesignDocument* sheet = design.Document(QStringLiteral("/p/Top.SchDoc"), QStringLiteral("SCH"));
        THardDevicePinModel model;
        // Device information comes from the device manager, which this test does without.
        model.BuildScanPinLinks(nullptr, entity);
        ASSERT_TRUE(model.FindLinkByPinNumber(QStringLiteral("10"))) << "P10 found by its number";
        // LED0 sits on P10 and KEY on P12. Each gets a net of its own with one registered object,
        // so a value arriving on the wrong pin would show on the wrong object.
        for (const auto& [pin, object] : {std::pair{"P10", led0.Get()}, std::pair{"P12", key.Get()}}) {
            TFakeDesignNet* net = design.Net(sheet);
            design.Item(net, QStringLiteral("W"),
                        server->Register(static_cast<ISch_GraphicalObject*>(object)));
            model.AddNetLink(model.FindLinkByPinNumber(QString::fromLatin1(pin)), net, false, -1);
        }

        int writes = 0;
        QString last;
        // The first round writes LED0 as 1, the second samples the same state and writes nothing,
        // the third writes 0. That gives two writes and a last value of 0.
        for (const auto& [led, pressed] :
             {std::pair{true, false}, std::pair{true, false}, std::pair{false, true}}) {
            fpga.Boundary().SetPin(QStringLiteral("LED0"), led);
            fpga.Boundary().SetPin(QStringLiteral("KEY"), pressed);
            ASSERT_NE(device->ReadPinStatesFromChain(entity), 0);
            // A marker no sample can produce. If it survives the push, the model left the object
            // alone, which comparing values of 1 and 1 could not show.
            led0->LiveValue = QStringLiteral("seen");
            model.PushPinStates();
            if (led0->LiveValue != QLatin1String("seen")) ++writes;
            last = led0->LiveValue;
            // KEY gets no marker, so in the second round its 0 is the one written in the first
            // round and still standing.
            EXPECT_EQ(key->LiveValue, pressed ? QStringLiteral("1") : QStringLiteral("0"));
        }
        EXPECT_EQ(writes, 2) << "the second sample changed nothing";
        EXPECT_EQ(last, QStringLiteral("0"));
        // The links refer to nets of the design, so they are dropped while the design is still
        // there.
        model.DropLinks(false);
    }
    // The servers stay in place until the block above has destroyed the model and the design.
    harddevice_test::StopServingDesignEditors();
}
