// Differential pairs against the device descriptions of the JTAG library (a scripted
// device manager): differential pins, their polarity, and the partner pin's net.
#include <gtest/gtest.h>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/DifferentialPairs.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/Violations.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "testing/DesignBuilder.h"
#include "testing/DeviceTestSupport.h"
#include "testing/ModelTestEnvironment.h"

using namespace atlasdesk;
using device_testing::SetChainwardenScript;
using testing_support::TDesignBuilder;

namespace {

// Pair L01 has P12 (positive) and P13 (negative); pair L02 only its positive P20.
const char* const cDevices = "Record=Device|Name=XC3S400-4PQ208C|Vendor=Xilinx|Family=Spartan3|Package=PQ208|"
                             "Supports=FPGA\n"
                             "Record=Pin|Device=XC3S400-4PQ208C|Number=P12|DiffId=L01|Polarity=P\n"
                             "Record=Pin|Device=XC3S400-4PQ208C|Number=P13|DiffId=L01|Polarity=N\n"
                             "Record=Pin|Device=XC3S400-4PQ208C|Number=P20|DiffId=L02|Polarity=P\n"
                             "Record=Pin|Device=XC3S400-4PQ208C|Number=P30|Polarity=\n"
                             "Record=Device|Name=XC3S50-4PQ208C|Vendor=Xilinx|Family=Spartan3|Package=PQ208|"
                             "Supports=FPGA\n";

// Holds one sheet with the part U1. Sheet refers into Design, so Design has to be declared before
// it. Tests wire nets with Net and then call Found once.
struct TDeviceSheet {
    testing_support::TModelTestEnvironment Env;
    TDesignBuilder Design;
    TSourceDocument& Sheet = Design.Sheet(QStringLiteral("Fpga.SchDoc"));
    TDeviceSheet() {
        SetChainwardenScript(cDevices);
        Design.Part(Sheet, QStringLiteral("U1")).DesignItemID = QStringLiteral("XC3S400-4PQ208C");
    }
    // Replaces the device list when the sheet goes, so it does not carry over to the next test.
    ~TDeviceSheet() { SetChainwardenScript(""); }
    // A pair net of the pins given ("12 13").
    void Net(const char* Name, const char* Pins) {
        // The description ends up as the net name followed by its pins: Net("CLK_P", "12") wires
        // "CLK_P U1-12".
        QString description = QLatin1String(Name);
        Design.Item(Sheet, eIdNetLabel, description);
        // Without SkipEmptyParts an empty pin list would split into one empty number and place a
        // pin "U1-". As it is, the net gets its label and no pin.
        for (const QString& number : QString::fromLatin1(Pins).split(u' ', Qt::SkipEmptyParts)) {
            Design.Pin(Sheet, QStringLiteral("U1-") + number, eElectricIO);
            description += QStringLiteral(" U1-") + number;
        }
        // The parameter marks the net as half of a pair; the names CLK_P and CLK_N tell which
        // half.
        Design.Wire(Sheet, description)
            .AddParameter(QStringLiteral("DifferentialPair"), QStringLiteral("True"));
    }
    QStringList Found() {
        Sheet.CompileModel();
        QStringList lines = Env.Lines().filter(QStringLiteral("ifferential pair"));
        // Keeps what stands between "|Text=" and the next bar. A line without that field becomes
        // an empty string but still counts in the list.
        for (QString& line : lines)
            line = line.section(QStringLiteral("|Text="), 1).section(u'|', 0, 0);
        return lines;
    }
};

TEST(DiffPairDevices, ConnectedInversedMisconnectedAndUnconnectedPins) {
    // Pins are numbered as on the sheet, 12 for the device's P12. Pin 20 belongs to L02, which has
    // no negative pin, hence the partner "Unknown"; pin 30 has no DiffId, so it is no pair pin at
    // all.
    const struct {
        const char* Positive;
        const char* Negative;
        std::vector<const char*> Expected;
    } cases[] = {
        {"12", "13", {}},
        {"13",
         "12",
         {"Inversed connection on differential pair CLK: net CLK_P is connected to pin 13 (negative)",
          "Inversed connection on differential pair CLK: net CLK_N is connected to pin 12 (positive)"}},
        {"20",
         "30",
         {"Misconnected differential pair CLK: net CLK_N should be connected to pin Unknown",
          "Net CLK_N of differential pair CLK is not connected to a differential pair pin."}},
        // The partner is named as the device names it.
        {"13",
         "",
         {"Inversed connection on differential pair CLK: net CLK_P is connected to pin 13 (negative)",
          "Misconnected differential pair CLK: net CLK_N should be connected to pin P12"}},
        // A malformed number matches no device pin; the compile goes on.
        {"1x",
         "13",
         {"Net CLK_P of differential pair CLK is not connected to a differential pair pin.",
          "Misconnected differential pair CLK: net CLK_P should be connected to pin P12"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Positive) + "/" + c.Negative);
        // A new sheet for each case keeps one case's nets and messages out of the next.
        TDeviceSheet s;
        s.Net("CLK_P", c.Positive);
        s.Net("CLK_N", c.Negative);
        QStringList expected;
        for (const char* line : c.Expected)
            expected << QLatin1String(line);
        QStringList found = s.Found();
        // Both lists are sorted, so the order in which the messages are raised does not matter
        // here.
        found.sort();
        expected.sort();
        EXPECT_EQ(found, expected);
    }
}

TEST(DiffPairDevices, OnlyTheFirstComponentOfADesignatorIsTheDevice) {
    TDeviceSheet s;
    // U1 is a device without differential pins; a second part designated U1 would have them.
    s.Design.Part(s.Sheet, QStringLiteral("U1")).DesignItemID = QStringLiteral("XC3S50-4PQ208C");
    // Made under another name and then assigned U1, so that two components answer to the
    // designator. Were this one taken as the device, pins 12 and 13 would be a correct pair and no
    // message would appear.
    TPart& other = s.Design.SubPart(s.Sheet, QStringLiteral("U1X"), 1, 1);
    other.AssignedDesignator = QStringLiteral("U1");
    other.DesignItemID = QStringLiteral("XC3S400-4PQ208C");
    s.Net("CLK_P", "12");
    s.Net("CLK_N", "13");
    // Compared unsorted: the message for CLK_P has to come before the one for CLK_N.
    EXPECT_EQ(
        s.Found(),
        QStringList({"Net CLK_P of differential pair CLK is not connected to a differential pair pin.",
                     "Net CLK_N of differential pair CLK is not connected to a differential pair pin."}));
}

TEST(DiffPairDevices, WithoutTheLibraryOnlyTheModelChecksRun) {
    // DATA has a positive net only, which the net names alone reveal, so this message is due in
    // both rounds.
    const QString missingNegative =
        QStringLiteral("Missing Negative Net for differential pair [DATA], positive net [DATA_P]");
    // Needs the polarity of P13, which comes from the device description, so it is due only with
    // the library.
    const QString inversed = QStringLiteral(
        "Inversed connection on differential pair CLK: net CLK_P is connected to pin 13 (negative)");
    for (const bool withLibrary : {true, false}) {
        SCOPED_TRACE(withLibrary ? "with the library" : "without it");
        // Declared before noLibrary and therefore destroyed after it: the folder restriction ends
        // before the sheet's destructor sets the script.
        TDeviceSheet s;
        // Binders that look only in an empty folder find no library at all.
        std::unique_ptr<device_testing::TModuleFolder> noLibrary;
        if (!withLibrary)
            noLibrary = std::make_unique<device_testing::TModuleFolder>(testing_support::MakeTempDir());
        // Confirms the premise of the round; otherwise a library found by accident would make the
        // checks below misleading.
        ASSERT_EQ(bool(GetDeviceManager()), withLibrary);
        s.Net("CLK_P", "13");
        s.Net("CLK_N", "");
        s.Net("DATA_P", "20");
        const QStringList found = s.Found();
        // With the library, CLK_N without a pin adds a message about its partner P12, so the list
        // is searched rather than compared whole.
        EXPECT_TRUE(found.contains(missingNegative)) << found.join(u'\n').toStdString();
        EXPECT_EQ(found.contains(inversed), withLibrary) << found.join(u'\n').toStdString();
        if (!withLibrary) {
            // Without the library the list must match exactly, which shows that no pin message
            // slips through.
            EXPECT_EQ(found, QStringList{missingNegative});
        }
    }
}

} // namespace
