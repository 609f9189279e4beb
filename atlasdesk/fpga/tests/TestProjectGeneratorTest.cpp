// The per-device test project: the folder and file names from the device's name, the
// family tables of clock and reserved pins (by package code in the name), the constraint
// records, the sheet's clock loops and input/output pairs, and existing files replaced
// only after the user agreed.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "atlasdesk/fpga/TestProjectGenerator.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "testing/DeviceTestSupport.h"
#include "testing/DialogAnswers.h"
#include "testing/TestSupport.h"

using namespace atlasdesk;

namespace test_project_generator_test {

// Builds the JSON array of a device's pins as text: plain pins first, then clock pins, then pins
// without I/O. The expected port lists in the tests follow this order. Numbers are inserted
// without escaping, so they must not contain quotes or backslashes.
QByteArray Pins(std::initializer_list<const char*> Numbers, std::initializer_list<const char*> Clocks = {},
                std::initializer_list<const char*> NoIO = {}) {
    QByteArrayList pins;
    for (const char* n : Numbers)
        pins << QByteArray("{\"number\": \"") + n + "\"}";
    for (const char* n : Clocks)
        pins << QByteArray("{\"number\": \"") + n + "\", \"clock\": true}";
    for (const char* n : NoIO)
        pins << QByteArray("{\"number\": \"") + n + "\", \"io\": false}";
    return "[" + pins.join(", ") + "]";
}

// Wraps the pins into one JSON device object. PinList goes in as it stands and must already be a
// JSON array, as Pins returns it.
QByteArray Device(const char* Name, const char* Family, const QByteArray& PinList) {
    return QByteArray("{\"name\": \"") + Name + "\", \"vendor\": \"Altera\", \"family\": \"" + Family +
           "\", \"supports\": [\"FPGA\"], \"pins\": " + PinList + "}";
}

// The devices of the cases, loaded into the fake device manager while it lives.
struct TDevices {
    // Each test declares this object before its generator, so that the device can be found by name
    // when the generator needs it.
    TDevices() {
        const QByteArray json =
            "{\"devices\": [" +
            Device("EP1S10F484C5-ES", "Stratix", Pins({"L7", "L8", "L9"}, {"M1"}, {"P1"})) + ", " +
            Device("EPM7128SLC84-15", "MAX7000S", Pins({"1", "2", "14", "23", "30", "62", "71", "84"})) +
            ", " + Device("XCR3384XL-TQ144", "CoolRunnerXPLA", Pins({"86", "89", "4", "5"})) + ", " +
            Device("XCR3256XL-TQ144", "CoolRunnerXPLA", Pins({"86", "89", "4", "5"})) + ", " +
            Device("ODD3", "Other", Pins({"A", "B", "C", "D"}, {"K1", "K2", "K3"})) + "]}";
        device_testing::SetChainwardenScript(json.constData());
    }
    // Puts another script in place at the end of each test, so these devices do not reach the
    // tests that follow.
    ~TDevices() { device_testing::SetChainwardenScript(""); }
};

// Flattens each record to the port name followed by its name=value pairs, in the order the record
// holds them. One string comparison then checks ports, values and order together.
QStringList RecordPorts(const TTestProjectGenerator& Generator) {
    QStringList ports;
    for (const auto& record : Generator.PortRecords()) {
        QString text = record.Port;
        for (const auto& [name, value] : record.Values)
            text += u' ' + name + u'=' + value;
        ports << text;
    }
    return ports;
}

} // namespace test_project_generator_test

TEST(TestProjectGenerator, FolderFilesAndReservedPinsOfTheDevice) {
    test_project_generator_test::TDevices devices;
    // An empty folder argument selects the default Examples folder; the other tests pass a folder
    // of their own.
    TTestProjectGenerator stratix(QString(), QStringLiteral("EP1S10F484C5-ES"));
    // The dash of the device name becomes an underscore in the folder name, so EP1S10F484C5-ES
    // gives Device_EP1S10F484C5_ES. The three file names below use the same stem.
    EXPECT_EQ(stratix.DeviceFolder,
              SpecialFolder_VarnoxDraftmere() + QStringLiteral("Examples/Device_EP1S10F484C5_ES/"));
    EXPECT_EQ(QFileInfo(stratix.ProjectPath()).fileName(), QStringLiteral("Device_EP1S10F484C5_ES.PrjFpg"));
    EXPECT_EQ(QFileInfo(stratix.ConstraintPath()).fileName(),
              QStringLiteral("Device_EP1S10F484C5_ES.Constraint"));
    EXPECT_EQ(QFileInfo(stratix.SheetPath()).fileName(), QStringLiteral("Device_EP1S10F484C5_ES.SchDoc"));
    // L8 is reserved on F484; P1 is no I/O pin; the clock pin keeps its port and mark.
    EXPECT_EQ(
        test_project_generator_test::RecordPorts(stratix).join(u'|'),
        QStringLiteral(
            "Port_L7 FPGA_PINNUM=L7|Port_L9 FPGA_PINNUM=L9|Port_M1 FPGA_PINNUM=M1 FPGA_CLOCK_PIN=True"));

    // One device with its expected ports and clock ports, each list joined with a bar in the order
    // of the pins. An empty Clocks means that no clock port is expected.
    struct TCase {
        const char* Device;
        const char* Ports;
        const char* Clocks;
    };
    const TCase cases[] = {
        // Pins 1 and 84 are clocks by the table alone; 14, 23, 62 and 71 are reserved.
        {"EPM7128SLC84-15", "Port_1|Port_2|Port_30|Port_84", "Port_1|Port_84"},
        // TQ144 with 384 reserves 86 (not 89, 4); without it 89 and 4.
        {"XCR3384XL-TQ144", "Port_89|Port_4|Port_5", ""},
        {"XCR3256XL-TQ144", "Port_86|Port_5", ""},
    };
    for (const TCase& c : cases) {
        // The name selects both the device and its reserved pins. Of the eight pins given for
        // EPM7128SLC84-15, four are reserved and 1, 2, 30 and 84 remain.
        TTestProjectGenerator generator(QStringLiteral("/examples/"), QLatin1String(c.Device));
        QStringList ports, clocks;
        for (const auto& record : generator.PortRecords())
            ports << record.Port;
        EXPECT_EQ(ports.join(u'|'), QLatin1String(c.Ports)) << c.Device;
        TGeneratedSheet sheet;
        generator.DrawTestSheet(sheet);
        // Clock inputs stand in the column of the first object drawn. Inputs of ordinary pairs can
        // share that column, so only names listed in Clocks are collected, in drawing order. An
        // empty Clocks splits into one empty string, which matches no port, and the result stays
        // empty.
        for (const auto& object : sheet.Objects)
            if (object.Kind == TGeneratedSheet::ePort && object.IOType == sch::ePortInput &&
                object.X == sheet.Objects.front().X && ports.contains(object.Text) &&
                QString(c.Clocks).split(u'|').contains(object.Text))
                clocks << object.Text;
        EXPECT_EQ(clocks.join(u'|'), QLatin1String(c.Clocks)) << c.Device;
    }
}

TEST(TestProjectGenerator, ClockInputsLoopToTheFirstOutputsAndAnOddCountSkipsOne) {
    test_project_generator_test::TDevices devices;
    TTestProjectGenerator generator(QStringLiteral("/examples/"), QStringLiteral("ODD3"));
    TGeneratedSheet sheet;
    generator.DrawTestSheet(sheet);
    // Even this small device, with seven pins, gets an A2 sheet.
    EXPECT_EQ(sheet.SheetStyle, sch::eSheetA2);
    // Rows from the bottom: each port with its place (X, Y in the sheet's small units).
    QStringList drawn;
    for (const auto& object : sheet.Objects) {
        // Takes off the 10000000 origin and scales down, so that the expected text stays short. An
        // X of 22000000 becomes 120 and a Y of 12000000 becomes 20, which is one row step.
        const int32_t x = (object.X - 10000000) / 100000, y = (object.Y - 10000000) / 100000;
        // The sheet holds other kinds of object too; only the ports are listed, in the order they
        // were drawn.
        if (object.Kind == TGeneratedSheet::ePort)
            drawn << QStringLiteral("%1 %2 %3,%4")
                         .arg(object.Text,
                              object.IOType == sch::ePortInput ? QStringLiteral("in") : QStringLiteral("out"))
                         .arg(x)
                         .arg(y);
    }
    // Three clocks wired to A, B, C; K rises past 4 after C, so D (K = 4) is an input.
    EXPECT_EQ(drawn.join(u'|'),
              QStringLiteral("Port_K1 in 0,0|Port_K2 in 0,20|Port_K3 in 0,40|Port_A out 120,0|"
                             "Port_B out 120,20|Port_C out 120,40|Port_D in 0,60"));
}

TEST(TestProjectGenerator, ExistingFilesAreReplacedOnlyAfterTheUserAgrees) {
    test_project_generator_test::TDevices devices;
    const QString folder = testing_support::MakeTempDir() + u'/';
    TTestProjectGenerator generator(folder, QStringLiteral("EP1S10F484C5-ES"));
    {
        // The prepared answer is No, so a question asked by mistake would stop the run. None may
        // be asked while the folder is still empty.
        testing_support::DialogAnswers none(mrNo);
        ASSERT_TRUE(generator.Execute());
        EXPECT_TRUE(none.Asked.empty());
    }
    const QString constraints = QString::fromUtf8(testing_support::ReadFile(generator.ConstraintPath()));
    // Inside the constraint file the part keeps the device's real name with its dash; the
    // underscore is used for file names only.
    EXPECT_TRUE(constraints.contains(QStringLiteral("TargetKind=Part | TargetId=EP1S10F484C5-ES")));
    EXPECT_TRUE(
        constraints.contains(QStringLiteral("TargetId=Port_M1 | FPGA_PINNUM=M1 | FPGA_CLOCK_PIN=True")));
    // The reserved pin must be missing from the written file as well, not just from the list of
    // records.
    EXPECT_FALSE(constraints.contains(QStringLiteral("Port_L8")));
    EXPECT_TRUE(QString::fromUtf8(testing_support::ReadFile(generator.ProjectPath()))
                    .contains(QStringLiteral("Name=Config")));
    // The sheet is written as KiCad S-expression text, although its name ends in .SchDoc.
    EXPECT_TRUE(testing_support::ReadFile(generator.SheetPath()).startsWith("(kicad_sch"));
    // Stands for a sheet the user has changed. The short text shows at once whether a later run
    // touched the file.
    testing_support::WriteFile(generator.SheetPath(), "mine");
    {
        // The braces end each DialogAnswers object before the next one is made, so its answer and
        // its list of questions belong to one run.
        testing_support::DialogAnswers no(mrNo);
        // After No, Execute returns false and the sheet keeps its text. There is exactly one
        // question, and it names the sheet file.
        EXPECT_FALSE(generator.Execute());
        ASSERT_EQ(no.Asked.size(), 1u);
        EXPECT_TRUE(no.Asked[0].Msg.contains(QStringLiteral("Device_EP1S10F484C5_ES.SchDoc")));
        EXPECT_EQ(testing_support::ReadFile(generator.SheetPath()), "mine");
    }
    testing_support::DialogAnswers yes(mrYes);
    // The same generator object can run again after a refusal; with Yes the sheet is written anew
    // over the changed text.
    EXPECT_TRUE(generator.Execute());
    EXPECT_TRUE(testing_support::ReadFile(generator.SheetPath()).startsWith("(kicad_sch"));
}
