// A sub-project's configuration copied onto the pins of the part that stands for it: by
// pin number, by the device's pin number and by the pin's net, only from a project the
// workspace has open, replacing what an earlier run added.
#include <gtest/gtest.h>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/Implementations.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "testing/DesignBuilder.h"
#include "testing/DeviceTestSupport.h"
#include "testing/ModelTestEnvironment.h"

using namespace atlasdesk;

namespace {

// Pins of a Xilinx quad flat pack are "P12" on the device, "12" on the sheet.
const char* const cDevices = "Record=Device|Name=XC3S400-4PQ208C|Vendor=Xilinx|Family=Spartan3|Package=PQ208|"
                             "Supports=FPGA\n";

// Sets up a board with one FPGA part and a sub-project whose configuration holds constraints for
// that part's pins, then checks which parameters AddConfigurationParameters puts on them. The
// constructor links the two through the part's "Sub-Project" implementation, whose model name
// gives the project and whose "Configuration" parameter gives the configuration. The sub-project
// is not yet open in the workspace, so a test that expects parameters has to call
// OpenProjectInWorkspace first. PinParameters turns the result into one text that can be compared
// whole.
class ConfigurationParameters : public ::testing::Test {
protected:
    ConfigurationParameters() {
        // The script outlives the fixture object, so the destructor sets it back to an empty one
        // for the tests that follow.
        device_testing::SetChainwardenScript(cDevices);
        FDesign.Project().FullPath = QStringLiteral("/design/Board.PrjPcb");
        // The model name "fpga\Fpga.PrjFpg" is taken relative to the board's folder: /design/ plus
        // fpga/Fpga.PrjFpg gives this path, with the backslash read as a separator.
        FSubProject.FullPath = QStringLiteral("/design/fpga/Fpga.PrjFpg");
        TConfiguration* board = FSubProject.AddConfiguration(QStringLiteral("Board1"));
        board->AddConstraintGroup(eIdPin, QStringLiteral("12"))
            ->AddConstraint(QStringLiteral("FPGA_DRIVE"), QStringLiteral("8mA"));
        // This group reaches sheet pin 12 through the device's name for it, "P12", also without
        // regard to case. Pin 12 therefore gets parameters from two groups.
        board->AddConstraintGroup(eIdPin, QStringLiteral("p12"))
            ->AddConstraint(QStringLiteral("FPGA_SLEW"), QStringLiteral("FAST"));
        board->AddConstraintGroup(eIdPin, QStringLiteral("1x"))
            ->AddConstraint(QStringLiteral("FPGA_KEEPER"), QStringLiteral("True"));
        // A port group applies by net: the label CLK and pin U1-13 are wired together below, so
        // pin 13 takes both of these constraints.
        TConstraintGroup* clock = board->AddConstraintGroup(eIdPort, QStringLiteral("CLK"));
        clock->AddConstraint(QStringLiteral("FPGA_IOSTANDARD"), QStringLiteral("LVCMOS33"));
        clock->AddConstraint(QStringLiteral("FPGA_CLOCK_PIN"), QStringLiteral("True"));

        TSourceDocument& sheet = FDesign.Sheet(QStringLiteral("Board.SchDoc"));
        FPart = &FDesign.Part(sheet, QStringLiteral("U1"));
        FPart->DesignItemID = QStringLiteral("XC3S400-4PQ208C");
        // A malformed number comes first: the pins after it are still mapped.
        for (const char* number : {"1x", "12", "13"})
            FDesign.SymbolPin(*FPart, QLatin1String(number), 1, 0,
                              QStringLiteral("U1-") + QLatin1String(number));
        FPart->RebuildPinsForDisplayMode();
        FDesign.Item(sheet, eIdNetLabel, QStringLiteral("CLK"));
        FDesign.Wire(sheet, QStringLiteral("CLK U1-13"));
        TComponentImplementation* model = FPart->AddImplementationFromValues(
            QStringLiteral("Sub-Project"), QStringLiteral("fpga\\Fpga.PrjFpg"), QStringLiteral("SCH"), {},
            true);
        // Spelled in lower case on purpose, while the configuration is "Board1": the lookup
        // ignores case.
        model->AddParameter(QStringLiteral("Configuration"), QStringLiteral("board1"));
    }
    ~ConfigurationParameters() override { device_testing::SetChainwardenScript(""); }

    // "number: name=value ..." of every pin, in pin order, one line each.
    QString PinParameters() const {
        QStringList pins;
        for (int32_t i = 0; i < FPart->Pins.GetCount(); ++i) {
            auto* pin = static_cast<TNetItem*>(FPart->Pins.GetItem(i));
            QStringList parameters;
            for (int32_t p = 0; p < pin->ParameterCount(); ++p)
                parameters << pin->Parameter(p)->Name + u'=' + pin->Parameter(p)->Value;
            // Sorted so that the comparison does not depend on the order in which the parameters
            // were added.
            parameters.sort();
            pins << pin->PinNumber + QStringLiteral(": ") + parameters.join(u' ');
        }
        return pins.join(u'\n');
    }

    // Members are built in this order and destroyed in reverse, so the environment exists before
    // the design and the projects and outlasts them.
    testing_support::TModelTestEnvironment FEnvironment;
    testing_support::TDesignBuilder FDesign;
    TProject FSubProject{eIdProjectFPGA};
    TPart* FPart = nullptr;
};

TEST_F(ConfigurationParameters, OnlyFromAProjectTheWorkspaceHasOpen) {
    // The sub-project exists and its path matches, but it has not been opened in the workspace, so
    // nothing is added.
    EXPECT_EQ(FPart->AddConfigurationParameters(), 0);
    EXPECT_EQ(PinParameters(), u"1x: \n12: \n13: "_qs);
}

TEST_F(ConfigurationParameters, ByPinNumberDevicePinAndNetAndReplacedOnTheNextRun) {
    OpenProjectInWorkspace(&FSubProject);
    const QString expected = u"1x: FPGA_KEEPER=True\n12: FPGA_DRIVE=8mA FPGA_SLEW=FAST\n"
                             "13: FPGA_CLOCK_PIN=True FPGA_IOSTANDARD=LVCMOS33"_qs;
    // Five is one for pin 1x, two for pin 12 and two for pin 13.
    EXPECT_EQ(FPart->AddConfigurationParameters(), 5);
    EXPECT_EQ(PinParameters(), expected);
    EXPECT_EQ(FPart->AddConfigurationParameters(), 5);
    EXPECT_EQ(PinParameters(), expected) << "the first run's parameters are replaced, not doubled";

    // A parameter of the pin's own stays when the constraints change.
    auto* pin = static_cast<TNetItem*>(FPart->Pins.GetItem(1));
    // GetItem(1) above is pin 12, the second in pin order.
    pin->AddParameter(QStringLiteral("Own"), QStringLiteral("1"));
    FSubProject.FindConfigurationByName(QStringLiteral("Board1"))
        ->AddConstraintGroup(eIdPin, QStringLiteral("13"))
        ->AddConstraint(QStringLiteral("FPGA_PULLUP"), QStringLiteral("True"));
    // The five from before plus FPGA_PULLUP. "Own" is kept on the pin but is not counted, since
    // this run did not add it.
    EXPECT_EQ(FPart->AddConfigurationParameters(), 6);
    EXPECT_EQ(PinParameters(), u"1x: FPGA_KEEPER=True\n12: FPGA_DRIVE=8mA FPGA_SLEW=FAST Own=1\n"
                               "13: FPGA_CLOCK_PIN=True FPGA_IOSTANDARD=LVCMOS33 FPGA_PULLUP=True"_qs);
}

TEST_F(ConfigurationParameters, StopsWithoutSubProjectConfigurationOrProjectPath) {
    OpenProjectInWorkspace(&FSubProject);
    TComponentImplementation* model = FPart->Implementation(0);
    const struct {
        const char* Description;
        const char* Configuration;
        const char* ProjectPath;
        int32_t Added;
    } cases[] = {
        {"Sub-Project", "Board1", "/design/Board.PrjPcb", 5},
        {"sub-project", "BOARD1", "\\design\\Board.PrjPcb", 5},
        {"Footprint", "Board1", "/design/Board.PrjPcb", 0},
        {"Sub-Project", "Other", "/design/Board.PrjPcb", 0},
        // A relative name needs the project's file to be relative to.
        {"Sub-Project", "Board1", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Description + std::string(" ") + c.Configuration + " " + c.ProjectPath);
        // The same model is changed for each row, so a row has to set all three values and not
        // rely on the one before.
        model->Description = QLatin1String(c.Description);
        model->FindParameter(QStringLiteral("Configuration"))->Value = QLatin1String(c.Configuration);
        FDesign.Project().FullPath = QLatin1String(c.ProjectPath);
        EXPECT_EQ(FPart->AddConfigurationParameters(), c.Added);
    }
    // A full path is taken as it stands.
    model->ModelName = QStringLiteral("/design/fpga/Fpga.PrjFpg");
    // The last row left the project without a path, so these five parameters show that a full
    // model name needs none.
    EXPECT_EQ(FPart->AddConfigurationParameters(), 5);
}

} // namespace
