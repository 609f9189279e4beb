// The pin work of the generated board sheet on placed pins of a made-up device: a
// constrained differential pair, unused pins tied by each choice, VREF pins by bank,
// special-function names, "nc" pins, and the automatic assignment's choice of pins.
#include <gtest/gtest.h>

#include "atlasdesk/fpga/PCBProjectGenerator.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/projects/Configurations.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/readers/Constraints.h"
#include "testing/DesignBuilder.h"
#include "testing/DeviceTestSupport.h"
#include "testing/DialogAnswers.h"
#include "testing/ModelTestEnvironment.h"

using namespace atlasdesk;

namespace pcb_project_pins_test {

// A generator with a known device and hand-placed pins, so the pin work runs without the wizard or
// the part placing. A test adds pins, ports and constraints first, calls Run once, and then reads
// the labels and ports. Generator is declared last because it needs the project built before it.
struct TPins {
    testing_support::TModelTestEnvironment Env;
    testing_support::TDesignBuilder Fpga{eIdProjectFPGA};
    TSourceDocument& Top = Fpga.Sheet(QStringLiteral("Top.SchDoc"));
    TPCBProjectGenerator Generator{&Fpga.Project()};

    // The device's pins as the fake device manager reads them (JSON objects).
    explicit TPins(const QByteArray& DevicePins) {
        // The script must be in place and DeviceName set before LoadDeviceInformation, which looks
        // the device up by that name. The joined text is a temporary whose constData pointer is
        // valid until this call returns.
        device_testing::SetChainwardenScript(
            (R"({"devices": [{"name": "DEV", "family": "Tessa2", "supports": ["FPGA"], "pins": [)" +
             DevicePins + "]}]}")
                .constData());
        Generator.DeviceName = QStringLiteral("DEV");
        Generator.LoadDeviceInformation();
        Generator.Configuration = Fpga.Project().AddConfiguration(QStringLiteral("Board"));
        Fpga.Project().TopLevelLogicalDocument = &Top;
        // Automatic assignment is off unless a test asks for it; otherwise ports without a pin
        // constraint would take pins that a test expects to stay unused.
        Generator.AssignPorts = false;
    }
    // The script outlives the fixture, so it is cleared here, also when a failed ASSERT ends the
    // test early.
    ~TPins() { device_testing::SetChainwardenScript(""); }
    // Puts the pin straight into PlacedPins, at the origin and 30 mil long. Its designator must
    // equal a "number" in the device's pin list, as this is what ties the drawn pin to its bank,
    // pair and special flags.
    void Pin(const char* Designator, const char* Name, int32_t Electrical = eElectricIO) {
        TSheetPin pin;
        pin.Designator = QLatin1String(Designator);
        pin.Name = QLatin1String(Name);
        pin.Electrical = Electrical;
        pin.Length = 300000;
        Generator.PlacedPins.push_back(pin);
    }
    // Creating the item in the document does not replace the second step: the port is also entered
    // in Top.Ports, the list of the top-level document.
    TNetItem& Port(const char* Name, int32_t Electrical = eElectricInput) {
        TNetItem& port = Fpga.Item(Top, eIdPort, QLatin1String(Name), 0, 0, Electrical);
        Top.Ports.Add(&port);
        return port;
    }
    void Constrain(const char* Port, const char* Pin, const char* Standard = nullptr) {
        TConstraintGroup* group = Generator.Configuration->AddConstraintGroup(eIdPort, QLatin1String(Port));
        group->AddConstraint(QStringLiteral("FPGA_PINNUM"), QLatin1String(Pin));
        if (Standard) group->AddConstraint(QStringLiteral("FPGA_IOSTANDARD"), QLatin1String(Standard));
    }
    // The stubs come first, as in a full run, and the labels and ports follow from AssignPins. No
    // sheet ports are added beforehand, so what Ports returns afterwards was added by these two
    // steps.
    void Run() {
        Generator.DrawPinStubs();
        Generator.AssignPins();
    }
    // The net labels drawn, in order.
    QString Labels() const {
        QStringList labels;
        for (const auto& object : Generator.Drawn.Objects)
            if (object.Kind == TGeneratedSheet::eNetLabel) labels << object.Text;
        return labels.join(u'|');
    }
    int Count(TGeneratedSheet::TKind Kind) const {
        int n = 0;
        for (const auto& object : Generator.Drawn.Objects)
            n += object.Kind == Kind;
        return n;
    }
    QString Ports() const { return Generator.Ports.ToStringList().join(u'|'); }
};

} // namespace pcb_project_pins_test

using pcb_project_pins_test::TPins;

TEST(PCBProjectPins, AConstrainedDifferentialPortLabelsBothPinsAndAddsItsNegativePort) {
    TPins p(R"({"number": "A1", "bank": "0", "diffId": "L01", "polarity": "P"},
              {"number": "B1", "bank": "0", "diffId": "L01", "polarity": "N"}, {"number": "C1", "bank": "0"})");
    p.Pin("A1", "IO_L01P");
    p.Pin("B1", "IO_L01N");
    p.Pin("C1", "IO_C1");
    p.Port("CLK");
    // Only A1 is constrained. B1 is found through the shared pair id L01 and gets the negative
    // name, and the I/O standard LVDS is what makes the port differential. C1 is left unused with
    // choice 4, so it has a stub but no label.
    p.Constrain("CLK", "A1", "LVDS");
    p.Generator.UnusedIO = 4;
    p.Run();
    EXPECT_EQ(p.Labels(), QStringLiteral("CLK_P|CLK_N"));
    EXPECT_EQ(p.Generator.DifferentialMarks.join(u','), QStringLiteral("A1,B1"));
    EXPECT_EQ(p.Ports(), QStringLiteral("CLK_N"));
    EXPECT_EQ(p.Count(TGeneratedSheet::eWire), 3) << "a stub on every shown pin";
}

TEST(PCBProjectPins, UnusedPinsAreTiedByTheirChoices) {
    struct TCase {
        const char* Name;
        QByteArray DevicePins;
        std::vector<std::pair<const char*, const char*>> SheetPins;
        uint8_t Choice;
        const char* Labels;
        const char* Ports;
        int NoERC;
    };
    // Labels are listed in pin order but ports by name, hence IO_3 stands last in one list and
    // first in the other. Three pins on one net give three labels and a single port. In the last
    // case the choice does not matter: "nc" gets a No ERC mark, and the power pin a port of its
    // own name.
    const TCase cases[] = {
        {"single port",
         R"({"number": "C1"}, {"number": "C2"}, {"number": "C3"})",
         {{"C1", "IO_1"}, {"C2", "IO_2"}, {"C3", "IO_3"}},
         0,
         "UNUSED_IO|UNUSED_IO|UNUSED_IO",
         "UNUSED_IO",
         0},
        {"individual ports",
         R"({"number": "C1"}, {"number": "C2"}, {"number": "C3"})",
         {{"C1", "IO_L1P"}, {"C2", "IO_L1P"}, {"C3", "IO:3"}},
         1,
         "IO_L1P|IO_L1P0|IO_3",
         "IO_3|IO_L1P|IO_L1P0",
         0},
        {"No ERC", R"({"number": "C1"}, {"number": "C2"})", {{"C1", "IO_1"}, {"C2", "IO_2"}}, 3, "", "", 2},
        {"VREF by bank",
         R"({"number": "V1", "bank": "1", "vref": true}, {"number": "V2", "bank": "2", "vref": true})",
         {{"V1", "IO_V1"}, {"V2", "IO_V2"}},
         2,
         "VREF_1|VREF_2",
         "VREF_1|VREF_2",
         0},
        {"special names",
         R"({"number": "S1", "special": true}, {"number": "S2", "special": true})",
         {{"S1", "IO_L2N_0 (VREF_0)"}, {"S2", "CCLK/DIN"}},
         1,
         "FPGA_VREF_0|FPGA_DIN",
         "FPGA_DIN|FPGA_VREF_0",
         0},
        {"nc and power pins",
         R"({"number": "N1", "io": false}, {"number": "P1", "io": false})",
         {{"N1", "nc"}, {"P1", "VCCINT"}},
         0,
         "VCCINT",
         "VCCINT",
         1},
    };
    for (const TCase& c : cases) {
        TPins p(c.DevicePins);
        for (const auto& [designator, name] : c.SheetPins)
            p.Pin(designator, name, eElectricIO);
        // The three choices are set alike, so a case need not say whether its pins count as I/O,
        // VREF or special pins.
        p.Generator.UnusedIO = p.Generator.UnusedVREF = p.Generator.UnusedSpecial = c.Choice;
        p.Run();
        EXPECT_EQ(p.Labels(), QLatin1String(c.Labels)) << c.Name;
        EXPECT_EQ(p.Ports(), QLatin1String(c.Ports)) << c.Name;
        EXPECT_EQ(p.Count(TGeneratedSheet::eNoERC), c.NoERC) << c.Name;
        // Pins left without a net, such as the "nc" pin, have no parameters and are skipped. Where
        // there are some, the generated net name must come first.
        for (const TSheetPin& pin : p.Generator.PlacedPins)
            if (!pin.Parameters.empty())
                EXPECT_EQ(pin.Parameters[0].first, QStringLiteral("GENERATED_NET_NAME")) << c.Name;
    }
    // VREF nets by bank are power ports, drawn as such when asked.
    TPins p(R"({"number": "V1", "bank": "1", "vref": true})");
    p.Pin("V1", "IO_V1");
    p.Generator.UnusedVREF = 2;
    p.Run();
    ASSERT_TRUE(p.Generator.FindPort(QStringLiteral("VREF_1")));
    EXPECT_EQ(p.Generator.FindPort(QStringLiteral("VREF_1"))->Kind, eElectricPower);
    EXPECT_TRUE(p.Generator.IsPowerPortEntry(*p.Generator.FindPort(QStringLiteral("VREF_1"))));
    // The port itself stays of the power kind; the switch only decides whether it is drawn as a
    // power port.
    p.Generator.UseVREFPowerPorts = false;
    EXPECT_FALSE(p.Generator.IsPowerPortEntry(*p.Generator.FindPort(QStringLiteral("VREF_1"))));
}

TEST(PCBProjectPins, AutomaticAssignmentTakesTheLastFreePairAndTheFirstFreePin) {
    TPins p(R"({"number": "A1", "bank": "0", "diffId": "L01", "polarity": "P"},
              {"number": "A2", "bank": "0", "diffId": "L01", "polarity": "N"},
              {"number": "B1", "bank": "0", "diffId": "L02", "polarity": "P"},
              {"number": "B2", "bank": "0", "diffId": "L02", "polarity": "N"},
              {"number": "C1", "special": true}, {"number": "C2"}, {"number": "C3"})");
    for (const char* pin : {"A1", "A2", "B1", "B2", "C1", "C2", "C3"})
        p.Pin(pin, pin);
    p.Port("CLK");
    p.Port("LED", eElectricOutput);
    // CLK is differential without a pin; LED has no constraint at all.
    p.Generator.Configuration->AddConstraintGroup(eIdPort, QStringLiteral("CLK"))
        ->AddConstraint(QStringLiteral("FPGA_IOSTANDARD"), QStringLiteral("LVDS"));
    // The leftover pins are set to be ignored, so the labels show nothing but assigned pins. CLK
    // takes the last pair, B1 and B2, which leaves A1 as the first free pin for LED, even though
    // A1 is half of the unused pair L01.
    p.Generator.AssignPorts = true;
    p.Generator.UnusedIO = 4;
    p.Generator.UnusedSpecial = 4;
    p.Run();
    EXPECT_EQ(p.Labels(), QStringLiteral("CLK_N|CLK_P|LED"));
    // A pair counts as one mapping, held under the port's name and pointing to the positive pin
    // B1.
    ASSERT_EQ(p.Generator.PinMappings.size(), 2u);
    EXPECT_EQ(p.Generator.PinMappings.at(QStringLiteral("CLK")).second->Designator, QStringLiteral("B1"));
    EXPECT_EQ(p.Generator.PinMappings.at(QStringLiteral("LED")).second->Designator, QStringLiteral("A1"));
    EXPECT_TRUE(p.Generator.DifferentialMarks.isEmpty()) << "assigned pairs get no mark";

    // No free pin left: the warning, and the assignment ends there.
    TPins full(R"({"number": "C1"})");
    // One pin for two ports: the first port gets it, the second finds none. The answer object must
    // exist before Run because the warning comes up during the assignment, and a single message
    // shows that it is not repeated.
    full.Pin("C1", "C1");
    full.Port("A");
    full.Port("B");
    full.Generator.AssignPorts = true;
    testing_support::DialogAnswers ok(mrOk);
    full.Run();
    EXPECT_EQ(full.Generator.PinMappings.size(), 1u);
    ASSERT_EQ(ok.Asked.size(), 1u);
    EXPECT_EQ(ok.Asked[0].Msg,
              QStringLiteral("Not enough I/O pins on device to assign all unconstrained ports."));
}

TEST(PCBProjectPins, ALabelStandsBeyondThePinsEndAndTurnsWithThePin) {
    TPins p(R"({"number": "A1", "bank": "0"}, {"number": "A2", "bank": "0"}, {"number": "A3", "bank": "0"},
               {"number": "A4", "bank": "0"})");
    for (const char* pin : {"A1", "A2", "A3", "A4"})
        p.Pin(pin, pin);
    // Orientation counts quarter turns, so the four pins point right, up, left and down. All stand
    // at the origin, which makes a label's coordinates equal to its offset from the pin.
    for (int i = 0; i < 4; ++i)
        p.Generator.PlacedPins[size_t(i)].Orientation = i;
    // With individual ports each unused pin gets a label of its own, so four labels come out in
    // the order of the pins.
    p.Generator.UnusedIO = 1;
    p.Run();
    // (x, y, turns) of each pin's label: one LabelOffset beyond the pin's 30 mil, at the
    // pin's own turn (180 and 270 degrees run away from the pin too).
    const int32_t reach = 300000 + 1000000;
    const std::vector<std::tuple<int32_t, int32_t, int32_t>> expected{
        {reach, 0, 0}, {0, reach, 1}, {-reach, 0, 2}, {0, -reach, 3}};
    std::vector<std::tuple<int32_t, int32_t, int32_t>> labels;
    for (const auto& object : p.Generator.Drawn.Objects)
        if (object.Kind == TGeneratedSheet::eNetLabel) labels.emplace_back(object.X, object.Y, object.Orientation);
    EXPECT_EQ(labels, expected) << p.Labels().toStdString();
}
