// The FPGA project generator from a board's FPGA component: the wizard's defaults and
// component list, the top sheet's ports (a differential pair as one port, a bus as one
// port, the next column beyond the edge) and the constraint records (LVDS for a positive
// pin without a standard, a bus's pins in member order, one record per port).
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include "atlasdesk/fpga/Form_PCBToFPGAProjectWizard.h"
#include "atlasdesk/fpga/FPGAProjectGenerator.h"
#include "atlasdesk/model/DifferentialPairs.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/projects/Project.h"
#include "rtl/controls/edits/XPButtonEdits.h"
#include "testing/DesignBuilder.h"
#include "testing/DeviceTestSupport.h"
#include "testing/ModelTestEnvironment.h"
#include "testing/TestSupport.h"

using namespace atlasdesk;

namespace fpga_project_generator_test {

// A device whose pins A1/B1 are a pair, C1 to C9 single I/O pins and F1 no I/O pin.
struct TDevice {
    // Starts with the three special pins and adds C1 to C9 in a loop, each with its own leading
    // comma so that the joined text stays a valid list.
    TDevice() {
        QByteArray pins = R"({"number": "A1", "bank": "0", "diffId": "L01", "polarity": "P"},
                             {"number": "B1", "bank": "0", "diffId": "L01", "polarity": "N"},
                             {"number": "F1", "io": false})";
        for (int i = 1; i <= 9; ++i)
            pins += ", {\"number\": \"C" + QByteArray::number(i) + "\"}";
        device_testing::SetChainwardenScript(
            (R"({"devices": [{"name": "TPX200-FT64", "vendor": "Xilinx", "family": "Tessa2", "supports": ["FPGA"],
                "pins": [)" +
             pins + "]}]}")
                .constData());
    }
    ~TDevice() { device_testing::SetChainwardenScript(""); }
};

// Builds a component, its nets and the generator from entries such as "A1=CLK_P". Device is
// declared before Generator, and the constructor body, which loads the device into the generator,
// runs after both exist. A test then adds pairs or buses and reads the outcome through Ports and
// Records, which turn the generator's objects into plain strings.
struct TBoard {
    testing_support::TModelTestEnvironment Env;
    TDevice Device;
    testing_support::TDesignBuilder Board;
    TSourceDocument& Sheet = Board.Sheet(QStringLiteral("Board.SchDoc"));
    // Set in the constructor body, because the component is made with its pin numbers and these
    // come from the entries.
    TFullComponent* U1 = nullptr;
    TFPGAProjectGenerator Generator{nullptr};

    // Pins to nets: "A1=CLK_P"; a bus net joins its members' labels.
    explicit TBoard(const QStringList& PinNets) {
        QStringList numbers;
        for (const QString& entry : PinNets)
            numbers << entry.section(u'=', 0, 0);
        // Each board gets F1, the pin that is no I/O pin, whether or not an entry names it.
        numbers << QStringLiteral("F1");
        U1 = &Board.FullComponent(Sheet, QStringLiteral("U1"), QStringLiteral("UID1"), QString(), numbers);
        U1->DesignItemID = QStringLiteral("TPX200-FT64");
        for (const QString& entry : PinNets) {
            const QString pin = entry.section(u'=', 0, 0), net = entry.section(u'=', 1);
            // An entry without a net leaves its pin unconnected.
            if (net.isEmpty()) continue;
            // The label is created under a key with the pin in it, such as LED@C4, and then gets
            // the plain net name as its Id. Two pins on one net name thus have separate labels.
            auto* label = &Board.Item(Sheet, eIdNetLabel, net + u'@' + pin);
            label->Id = net;
            // Each entry makes its own wire, so for a name used twice, such as LED on C4 and C5,
            // the map keeps the later net.
            Nets[net] = &Board.Wire(Sheet, std::vector<TNetItem*>{Pin(pin), label});
        }
        // LoadDevice takes no argument and works from the component, so the component has to be
        // set first.
        Generator.Component = U1;
        Generator.LoadDevice();
    }
    // Returns the first pin with the number, or null if the component has none.
    TNetItem* Pin(const QString& Number) {
        for (int32_t i = 0; i < U1->Pins.GetCount(); ++i)
            if (auto* pin = static_cast<TNetItem*>(U1->Pins.GetItem(i)); pin->PinNumber == Number) return pin;
        return nullptr;
    }
    // Adds a bus section with no items of its own; its members are the nets named by prefix and
    // number. First may be the higher end, so D, 7, 0 gives D[7..0], and the range is stored both
    // as numbers and as text.
    void Bus(const QString& Prefix, int32_t First, int32_t Last) {
        auto* bus = &Board.Wire(Sheet, std::vector<TNetItem*>{});
        bus->IsBusSection = true;
        bus->BusPrefix = Prefix;
        bus->BusRangeValue1 = First;
        bus->BusRangeValue2 = Last;
        bus->BusRange1 = QString::number(First);
        bus->BusRange2 = QString::number(Last);
        bus->OverrideName = QStringLiteral("%1[%2..%3]").arg(Prefix).arg(First).arg(Last);
    }
    QStringList Ports() {
        // Clears the earlier drawing, so a second call does not list the same ports twice.
        Generator.Drawn.DeleteAll();
        Generator.PlaceTopSheetPorts();
        QStringList ports;
        for (const auto& object : Generator.Drawn.Objects)
            if (object.Kind == TGeneratedSheet::ePort) ports << object.Text;
        return ports;
    }
    // Writes each record as the port name followed by its name=value parts, leaving out empty
    // values, so a missing standard simply does not appear. Warnings are handed over only if the
    // caller passes a list.
    QStringList Records(QStringList* Warnings = nullptr) {
        QStringList warnings, records;
        for (const auto& record : Generator.PortRecords(warnings)) {
            QString text = record.Port;
            for (const auto& [name, value] : record.Values)
                if (!value.isEmpty()) text += u' ' + name + u'=' + value;
            records << text;
        }
        if (Warnings) *Warnings = warnings;
        return records;
    }
    std::map<QString, TNet*> Nets;
};

} // namespace fpga_project_generator_test

using fpga_project_generator_test::TBoard;

TEST(PCBToFPGAWizard, DefaultsFollowTheProjectFileAndTheConstraintPageResets) {
    // Only the file name has its spaces replaced; the second case keeps the space in the folder
    // name.
    EXPECT_EQ(SheetFileNameFor(QStringLiteral("/boards/My Design.PrjFpg")),
              QStringLiteral("/boards/My_Design.SchDoc"));
    EXPECT_EQ(SheetFileNameFor(QStringLiteral("/my boards/FPGA_Project1.PrjFpg")),
              QStringLiteral("/my boards/FPGA_Project1.SchDoc"));
    TBoard b({QStringLiteral("A1=CLK_P")});
    // The default file names below take their folder from this path.
    b.Board.Project().FullPath = QStringLiteral("/boards/Board.PrjPcb");
    TPCBToFPGAWizardForm wizard(nullptr, &b.Board.Project());
    wizard.Prepare();
    EXPECT_EQ(wizard.editFPGAFileName->text(), QStringLiteral("/boards/FPGA_Project1.PrjFpg"));
    EXPECT_EQ(wizard.editSheetFileName->text(), QStringLiteral("/boards/FPGA_Project1.SchDoc"));
    EXPECT_EQ(wizard.editConfigurationName->text(), QStringLiteral("Configuration1"));
    // No compiled design: nothing to choose, and the component page cannot be left.
    EXPECT_FALSE(wizard.comboDevice->isEnabled());
    EXPECT_EQ(wizard.comboDevice->currentText(), QStringLiteral("No valid FPGA components in project."));
    // The sheet name follows the project name until it is edited by itself. After Mine.SchDoc is
    // typed, the change to Other.PrjFpg leaves it alone.
    wizard.editFPGAFileName->setText(QStringLiteral("/boards/My Design.PrjFpg"));
    EXPECT_EQ(wizard.editSheetFileName->text(), QStringLiteral("/boards/My_Design.SchDoc"));
    wizard.editSheetFileName->setText(QStringLiteral("/boards/Mine.SchDoc"));
    wizard.editFPGAFileName->setText(QStringLiteral("/boards/Other.PrjFpg"));
    EXPECT_EQ(wizard.editSheetFileName->text(), QStringLiteral("/boards/Mine.SchDoc"));
    // Runs twice to show that the page change resets a typed constraint file name each time, not
    // just on the first visit.
    for (int pass = 0; pass < 2; ++pass) {
        wizard.editConstraintFileName->setText(QStringLiteral("/elsewhere/Mine.Constraint"));
        int page = 3;
        wizard.Wizard_MainPageChanging(2, page);
        EXPECT_EQ(wizard.editConstraintFileName->text(), QStringLiteral("/boards/Constraint1.Constraint"));
    }
    wizard.CollectResults();
    // With no valid component to choose from, the result stays null, which a caller has to expect.
    EXPECT_EQ(wizard.SelectedComponent, nullptr);
}

TEST(FPGAProjectGenerator, ADifferentialPairIsOnePortAndItsPositivePinGetsLVDS) {
    TBoard b({QStringLiteral("A1=CLK_P"), QStringLiteral("B1=CLK_N"), QStringLiteral("C1=LED")});
    b.Board.DifferentialPair(b.Sheet, QStringLiteral("CLK"),
                             {b.Nets[QStringLiteral("CLK_P")], b.Nets[QStringLiteral("CLK_N")]});
    // The pair's name replaces the two net names, so CLK_P and CLK_N become one port, CLK.
    EXPECT_EQ(b.Ports().join(u'|'), QStringLiteral("CLK|LED"));
    // The record names only the positive pin A1; B1 does not appear. LED is no pair and so gets no
    // standard.
    EXPECT_EQ(b.Records().join(u'|'),
              QStringLiteral("CLK FPGA_PINNUM=A1 FPGA_IOSTANDARD=LVDS|LED FPGA_PINNUM=C1"));
}

TEST(FPGAProjectGenerator, BusPinsGoInMemberOrderAndAPortGetsOneRecord) {
    // The entries cover three bus members, one net name on two pins, and a net on F1, which yields
    // no port as that pin is no I/O pin.
    TBoard b({QStringLiteral("C1=D7"), QStringLiteral("C2=D6"), QStringLiteral("C3=D0"),
              QStringLiteral("C4=LED"), QStringLiteral("C5=LED"), QStringLiteral("F1=GND")});
    b.Bus(QStringLiteral("D"), 7, 0);
    EXPECT_EQ(b.Ports().join(u'|'), QStringLiteral("D[7..0]|LED"));
    QStringList warnings;
    // Members 5 to 1 have no pin: the list holds the members found, 7 down to 0.
    EXPECT_EQ(b.Records(&warnings).join(u'|'),
              QStringLiteral("D[7..0] FPGA_PINNUM=C1,C2,C3|LED FPGA_PINNUM=C4"));
    // LED keeps its first pin, C4, and the second one is reported in a warning instead of getting
    // a record.
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("C5"))) << warnings[0].toStdString();
}

TEST(FPGAProjectGenerator, PortsBeyondAColumnStartTheNextOneEvenBeyondTheSheetsEdge) {
    QStringList pinNets;
    for (int i = 1; i <= 9; ++i)
        pinNets << QStringLiteral("C%1=S%1").arg(i);
    TBoard b(pinNets);
    // The size is set before Ports runs, and the clearing at its start must leave it as it is, or
    // the column count below would not hold.
    b.Generator.Drawn.UseCustomSheet = true;
    b.Generator.Drawn.CustomX = 10000000;
    b.Generator.Drawn.CustomY = 10000000;
    EXPECT_EQ(b.Ports().size(), 9);
    // A set keeps each X once and in order, so its size is the number of columns and its last
    // value the rightmost one.
    std::set<int32_t> columns;
    for (const auto& object : b.Generator.Drawn.Objects)
        if (object.Kind == TGeneratedSheet::ePort) columns.insert(object.X);
    // 1,000 mil tall: four rows of 200 mil per column.
    EXPECT_EQ(columns.size(), 3u);
    // The last column lies past the sheet's width: ports that do not fit are still drawn, which
    // the count of nine above confirms.
    EXPECT_GT(*columns.rbegin(), b.Generator.Drawn.Width());
}
