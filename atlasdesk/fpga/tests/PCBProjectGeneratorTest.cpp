// The board project generator's pieces on a small FPGA project: the wizard's defaults,
// saved answers and file-name following; the unused-pin words and port names; the port
// columns and sheet size of the layout; the KiCad sheet it writes, and a hand-drawn sheet
// kept unless the user agrees to replace it.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>

#include "atlasdesk/fpga/Form_FPGAToPCBWizard.h"
#include "atlasdesk/fpga/PCBProjectGenerator.h"
#include "atlasdesk/projects/Configurations.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectOptionStorage.h"
#include "rtl/controls/edits/XPButtonEdits.h"
#include "testing/DesignBuilder.h"
#include "testing/DeviceTestSupport.h"
#include "testing/DialogAnswers.h"
#include "testing/ModelTestEnvironment.h"
#include "testing/TestSupport.h"

using namespace atlasdesk;

namespace pcb_project_generator_test {

// A project the wizard can read without any file behind it. The member order matters: Env is built
// before Fpga and destroyed after it, so the model environment is up for the whole life of the
// project. The path needs no folder on disk, but its directory is where the wizard's default file
// names are expected, such as /boards/fpga/PCB Project1.PrjPCB.
struct TWizardProject {
    testing_support::TModelTestEnvironment Env;
    testing_support::TDesignBuilder Fpga{eIdProjectFPGA};
    TWizardProject() { Fpga.Project().FullPath = QStringLiteral("/boards/fpga/Blinky.PrjFpg"); }
    // Stands in for an earlier wizard run by writing answers as text parameters in the wizard's
    // own section. Call it before LoadSettings, which is where the form picks the answers up;
    // values saved later would not show in the boxes.
    void Save(std::initializer_list<std::pair<const char*, const char*>> Values) {
        TProject_OptionStorage& storage = Fpga.Project().OptionStorage();
        for (const auto& [name, value] : Values)
            storage.AddExternalParameter(cFPGAToPCBWizardSection, QLatin1String(name), QLatin1String(value));
    }
};

} // namespace pcb_project_generator_test

using pcb_project_generator_test::TWizardProject;

TEST(FPGAToPCBWizard, OnlyTheDefaultConfigurationAloneForcesANewConfiguration) {
    // Both passes start from a new project, so the second configuration of one pass cannot leak
    // into the other. With the default configuration alone, the new-configuration choice is
    // checked and the existing one disabled; adding "Board" reverses both.
    for (const bool alone : {true, false}) {
        TWizardProject p;
        p.Fpga.Project().AddConfiguration(cDefaultAllConstraints);
        if (!alone) p.Fpga.Project().AddConfiguration(QStringLiteral("Board"));
        TFPGAToPCBWizardForm wizard(nullptr, &p.Fpga.Project());
        wizard.LoadSettings();
        EXPECT_EQ(wizard.radioNewConfig->isChecked(), alone) << alone;
        EXPECT_EQ(wizard.radioExistingConfig->isEnabled(), !alone) << alone;
        EXPECT_EQ(wizard.editPCBFileName->text(), QStringLiteral("/boards/fpga/PCB Project1.PrjPCB"));
        EXPECT_EQ(wizard.editConstraintFileName->text(),
                  QStringLiteral("/boards/fpga/PCB Constraints.Constraint"));
        EXPECT_EQ(wizard.editDesignator->text(), QStringLiteral("U1"));
        // With nothing saved the form makes up an identifier itself, so the test can fix its
        // length but not its value. A saved one is read back unchanged, as the test of saved
        // answers shows.
        EXPECT_EQ(wizard.UniqueId.size(), 8);
    }
}

// A sheet name follows the designator as long as it is still the generated one. The path typed for
// the PCB project decides the folder, so the names appear under /boards/pcb and not beside the
// FPGA project. Once the symbol name is replaced by Mine.SchDoc, later designator changes leave it
// alone.
TEST(FPGAToPCBWizard, TheDesignatorRenamesOnlyTheGeneratedFileNames) {
    TWizardProject p;
    TFPGAToPCBWizardForm wizard(nullptr, &p.Fpga.Project());
    wizard.LoadSettings();
    wizard.editPCBFileName->setText(QStringLiteral("/boards/pcb/Board.PrjPcb"));
    // Entering the sheet page from the project page fills the empty names.
    wizard.WizardMainPageChanged(2, 3);
    EXPECT_EQ(wizard.editSheetFileName->text(), QStringLiteral("/boards/pcb/FPGA_U1_Auto.SchDoc"));
    EXPECT_EQ(wizard.editSymbolFileName->text(), QStringLiteral("/boards/pcb/FPGA_U1_Manual.SchDoc"));
    wizard.editSymbolFileName->setText(QStringLiteral("/boards/pcb/Mine.SchDoc"));
    wizard.editDesignator->setText(QStringLiteral("U2"));
    EXPECT_EQ(wizard.editSheetFileName->text(), QStringLiteral("/boards/pcb/FPGA_U2_Auto.SchDoc"));
    EXPECT_EQ(wizard.editSymbolFileName->text(), QStringLiteral("/boards/pcb/Mine.SchDoc"));
    // The second change proves that the rename starts from the designator last used. A comparison
    // with the first name, FPGA_U1_Auto, would no longer recognise FPGA_U2_Auto as generated and
    // would leave it behind at U2.
    wizard.editDesignator->setText(QStringLiteral("U3"));
    EXPECT_EQ(wizard.editSheetFileName->text(), QStringLiteral("/boards/pcb/FPGA_U3_Auto.SchDoc"));
}

TEST(FPGAToPCBWizard, SavedAnswersReadBackAndAChoiceOfAnotherBoxIsIgnore) {
    TWizardProject p;
    // The device hangs on the configuration and not on the saved answers. The device label can
    // therefore show TPX200-FT64 only if the saved name "board" was matched to "Board" without
    // regard to case.
    p.Fpga.Project().AddConfiguration(QStringLiteral("Board"))->Devices = {QStringLiteral("TPX200-FT64")};
    // Numbers are saved as text, with -1 for true and 0 for false. The same choice text is given
    // to two boxes: the VREF box offers it and matches it despite the lower case, while the I/O
    // box does not offer it and ends with no selection.
    p.Save({{"ProjectFileName", "/boards/pcb/Board.PrjPcb"},
            {"SheetFileName", "/boards/pcb/FPGA_U7_Auto.SchDoc"},
            {"Designator", "U7"},
            {"UnusedVREF", "tie to ports by io bank"},
            {"UnusedIO", "Tie to ports by IO bank"},
            {"UseMetric", "0"},
            {"AssignPorts", "-1"},
            {"CreateSymbol", "0"},
            {"UniqueID", "ABCDEFGH"},
            {"Configuration", "board"}});
    TFPGAToPCBWizardForm wizard(nullptr, &p.Fpga.Project());
    wizard.LoadSettings();
    EXPECT_EQ(wizard.editPCBFileName->text(), QStringLiteral("/boards/pcb/Board.PrjPcb"));
    EXPECT_EQ(wizard.editDesignator->text(), QStringLiteral("U7"));
    EXPECT_EQ(wizard.comboUnusedVREF->currentText(), QStringLiteral("Tie to ports by IO bank"));
    EXPECT_TRUE(wizard.Check_VREFPower->isEnabled());
    // The other boxes lack the choice: nothing shown, read back as Ignore.
    EXPECT_EQ(wizard.comboUnusedIO->currentIndex(), -1);
    EXPECT_TRUE(wizard.radioImperial->isChecked());
    EXPECT_FALSE(wizard.checkCreateSymbol->isChecked());
    EXPECT_EQ(wizard.UniqueId, QStringLiteral("ABCDEFGH"));
    EXPECT_EQ(wizard.labelDeviceName->text(), QStringLiteral("TPX200-FT64"));
    // The offer matches the saved sheet name by file name alone and ignores case, since the
    // argument has neither folder nor capitals. The check uses isHidden because the form is never
    // shown: isVisible would be false for the button whatever the wizard had decided.
    wizard.OfferPreviousSettings(QStringLiteral("fpga_u7_auto.schdoc"));
    EXPECT_FALSE(wizard.btnRunPrevious->isHidden());

    // ReadAnswers works in the other direction, from the boxes to the form's fields and back into
    // the project's storage. The empty I/O box becomes option 4 and is stored as "Ignore", so the
    // unsuitable text does not survive the round trip.
    wizard.ReadAnswers();
    EXPECT_EQ(wizard.UnusedIO, 4);
    EXPECT_EQ(wizard.UnusedVREF, 2);
    TProject_OptionStorage& storage = p.Fpga.Project().OptionStorage();
    // The fallback "?" tells a parameter that was never stored from one stored empty.
    // SymbolFileName comes back as an empty text, so it was written; DeviceName comes back as "?",
    // so it was not.
    const auto saved = [&storage](const char* Name) {
        return storage.GetExternalParameterValue(cFPGAToPCBWizardSection, QLatin1String(Name),
                                                 QStringLiteral("?"));
    };
    EXPECT_EQ(saved("UseMetric"), QStringLiteral("0"));
    EXPECT_EQ(saved("UsePowerPorts"), QStringLiteral("-1"));
    EXPECT_EQ(saved("UnusedIO"), QStringLiteral("Ignore"));
    EXPECT_EQ(saved("Configuration"), QStringLiteral("Board"));
    EXPECT_EQ(saved("SymbolFileName"), QString());
    EXPECT_EQ(saved("DeviceName"), QStringLiteral("?"));
}

TEST(FPGAToPCBWizard, AnswersOfAConfigurationThatWentAreDroppedAndTextsMapToChoices) {
    TWizardProject p;
    p.Fpga.Project().AddConfiguration(QStringLiteral("Board"));
    // The saved configuration "Gone" does not exist in the project, which makes the whole set of
    // answers stale. The designator U9 saved beside it is dropped too, and the form shows its
    // default U1.
    p.Save({{"Designator", "U9"}, {"Configuration", "Gone"}});
    TFPGAToPCBWizardForm wizard(nullptr, &p.Fpga.Project());
    wizard.LoadSettings();
    EXPECT_EQ(wizard.editDesignator->text(), QStringLiteral("U1"));
    // The texts are matched without regard to case, and a text that is none of the choices maps to
    // 4, the same option as "Ignore". An unknown saved text therefore leaves the pins alone and is
    // not an error.
    const std::pair<const char*, int> texts[] = {{"TIE TO SINGLE PORT", 0},
                                                 {"Tie to individual ports", 1},
                                                 {"Tie to ports by IO bank", 2},
                                                 {"Add No ERC directive", 3},
                                                 {"Ignore", 4},
                                                 {"anything", 4}};
    for (const auto& [text, option] : texts)
        EXPECT_EQ(UnusedPinOptionFromText(QLatin1String(text)), option) << text;
}

TEST(PCBProjectGenerator, UnusedPinWordsAndPortNames) {
    // Option 2, tying by bank, has no word of its own and is written as "Ignore", just like option
    // 4. The words therefore cannot be turned back into options without loss.
    const std::pair<uint8_t, const char*> words[] = {
        {0, "RouteSingle"}, {1, "RouteSeparate"}, {2, "Ignore"}, {3, "NoERC"}, {4, "Ignore"}};
    for (const auto& [option, word] : words)
        EXPECT_EQ(UnusedPinOptionWord(option), QLatin1String(word));
    QStringList taken;
    const auto isTaken = [&taken](const QString& Name) { return taken.contains(Name); };
    // The result must enter the taken list before the next call, because isTaken looks there. The
    // second IO_L1P finds its name used and gets a 0 appended, while IO:3 only has its colon
    // replaced.
    for (const char* name : {"IO_L1P", "IO_L1P", "IO:3"})
        taken << MakePortName(QLatin1String(name), true, isTaken);
    EXPECT_EQ(taken.join(u','), QStringLiteral("IO_L1P,IO_L1P0,IO_3"));
    // Characters that do not belong in a port name are replaced one for one and runs are not
    // merged: the fifteen signs between A and B give fifteen underscores.
    EXPECT_EQ(MakePortName(QStringLiteral("A!\"#$%&'*,.:@^`~B"), false, isTaken),
              QStringLiteral("A_______________B"));
    // Pin names that list several functions are cut down to one: the text in parentheses if there
    // is one, otherwise the part after the slash, with FPGA_ in front. A name with neither, such
    // as DONE, stays as it is and gets no prefix.
    EXPECT_EQ(SpecialPinPortName(QStringLiteral("IO_L2N_0 (VREF_0)")), QStringLiteral("FPGA_VREF_0"));
    EXPECT_EQ(SpecialPinPortName(QStringLiteral("CCLK/DIN")), QStringLiteral("FPGA_DIN"));
    EXPECT_EQ(SpecialPinPortName(QStringLiteral("DONE")), QStringLiteral("DONE"));
}

namespace pcb_project_generator_test {

// A generator on an otherwise empty project, driven step by step without the wizard. P must stay
// declared before Generator, because the generator is constructed with a pointer to P's project
// and must be destroyed before it.
struct TLayout {
    TWizardProject P;
    TPCBProjectGenerator Generator{&P.Fpga.Project()};
    // The names carry the group and a number padded to three digits, for example P5_007. The group
    // keeps names from two calls apart, and the padding makes alphabetical order equal to
    // numerical order for up to 1000 ports, so a sorted port list still runs in the order of
    // adding.
    void AddPorts(int Count, uint8_t Group = 0) {
        for (int i = 0; i < Count; ++i)
            Generator.AddPort(QStringLiteral("P%1_%2").arg(Group).arg(i, 3, 10, QLatin1Char('0')), false,
                              Group, 1);
    }
    // Returns pointers into the drawing in the order in which the objects were drawn, not copies.
    // Call it after the placing step and again after further drawing, since added objects are not
    // in an earlier result.
    std::vector<const TGeneratedSheet::TObject*> Of(TGeneratedSheet::TKind Kind) const {
        std::vector<const TGeneratedSheet::TObject*> found;
        for (const auto& object : Generator.Drawn.Objects)
            if (object.Kind == Kind) found.push_back(&object);
        return found;
    }
};

} // namespace pcb_project_generator_test

TEST(PCBProjectGenerator, PortColumnsHoldTheirRowsAndGroupsAreSeparated) {
    {
        // Without ports the layout plans no columns and still settles on a sheet size. Placing
        // must then cope with a column count of zero and draw nothing.
        pcb_project_generator_test::TLayout l;
        l.Generator.ComputeSheetLayout();
        EXPECT_EQ(l.Generator.PortColumns, 0);
        EXPECT_EQ(l.Generator.Drawn.SheetStyle, sch::eSheetA4);
        l.Generator.PlacePorts();
        EXPECT_TRUE(l.Generator.Drawn.Objects.empty());
    }
    pcb_project_generator_test::TLayout l;
    l.AddPorts(30, 0);
    l.AddPorts(30, 5);
    // The row and column counts are set by hand in place of ComputeSheetLayout, so the breaks are
    // known in advance. Thirty ports at 25 rows fill the first column and leave five for the
    // second, where the group change falls in the middle of a column.
    l.Generator.SheetHeight = l.Generator.Drawn.Height();
    l.Generator.PortRowsPerColumn = 25;
    l.Generator.PortColumns = 3;
    l.Generator.PlacePorts();
    const auto ports = l.Of(TGeneratedSheet::ePort);
    ASSERT_EQ(ports.size(), 60u);
    // Ports of one column share their X, so counting by X gives the rows in each column without
    // asking the generator how it divided them.
    std::map<int32_t, int> perColumn;
    for (const auto* port : ports)
        ++perColumn[port->X];
    ASSERT_EQ(perColumn.size(), 3u);
    for (const auto& [x, count] : perColumn)
        EXPECT_LE(count, 25) << x;
    // Group 0 ends in the second column at row 5: the next group starts one gap lower.
    const int32_t pitch = GeneratorDimensions::PortPitch.Imperial,
                  gap = GeneratorDimensions::PortGroupGap.Imperial;
    // Y grows upwards, so the earlier port has the larger value. Index 29 is the last port of
    // group 0 and index 30 the first of group 5; index 25 opens the second column and stands level
    // with index 0.
    EXPECT_EQ(ports[29]->Y - ports[30]->Y, pitch + gap);
    EXPECT_EQ(ports[0]->Y, ports[25]->Y);
    EXPECT_EQ(l.Of(TGeneratedSheet::eNetLabel).size(), 60u);
    EXPECT_EQ(l.Of(TGeneratedSheet::eWire).size(), 60u);
}

TEST(PCBProjectGenerator, TheSheetSizeComesFromTheStylesOfTheUnitChoiceOrIsCustom) {
    struct TCase {
        bool Metric;
        int Ports;
        int32_t PartWidth;
        bool Custom;
        int32_t Style;
    };
    const TCase cases[] = {
        {true, 10, 0, false, sch::eSheetA4},
        {false, 10, 0, false, sch::eSheetA},
        {true, 400, 0, false, sch::eSheetA2},
        // Wider than A0 by far: no style fits the parts.
        {true, 10, 2000000000, true, 0},
    };
    for (const TCase& c : cases) {
        pcb_project_generator_test::TLayout l;
        l.Generator.UseMetric = c.Metric;
        l.AddPorts(c.Ports);
        // Half of PartWidth becomes the right edge of the part. At 10000 units a mil, 1000000000
        // units are 100000 mil or 2540 mm, and the height of 900000000 units is 2286 mm. Both
        // values still fit in 32 bits, though not with much room for sums.
        if (c.PartWidth) l.Generator.PartBoundsList.push_back(TPartBounds{0, 0, c.PartWidth / 2, 900000000});
        l.Generator.ComputeSheetLayout();
        EXPECT_EQ(l.Generator.Drawn.UseCustomSheet, c.Custom) << c.Ports;
        // The style is compared for standard sheets only. A custom sheet is described by its own
        // width and height, and the 0 in the last case is just a filler.
        if (!c.Custom) EXPECT_EQ(l.Generator.Drawn.SheetStyle, c.Style) << c.Ports;
        EXPECT_GE(l.Generator.PortRowsPerColumn, 1);
    }
    // Parts so small that no port row fits a column: still one row per column.
    pcb_project_generator_test::TLayout tiny;
    tiny.AddPorts(3);
    // With standard sizes off, the sheet is cut to the content, and a part of 1000 by 1000 units
    // is a tenth of a mil wide and high. The row count is raised to 1, which spares later steps a
    // column without rows, so three ports need three columns.
    tiny.Generator.UseStandardSheetSize = false;
    tiny.Generator.PartBoundsList.push_back(TPartBounds{0, 0, 1000, 1000});
    tiny.Generator.ComputeSheetLayout();
    EXPECT_EQ(tiny.Generator.PortRowsPerColumn, 1);
    EXPECT_EQ(tiny.Generator.PortColumns, 3);
    tiny.Generator.PlacePorts();
    EXPECT_EQ(tiny.Of(TGeneratedSheet::ePort).size(), 3u);
}

TEST(PCBProjectGenerator, PartsStandInRowsRightOfThePortsAndEveryPointOnTheFilesMils) {
    // Four parts, two of them tall, one pin each on its left: rows from the bottom border,
    // a row closed when the sheet is too narrow, the shorter parts centred in their row.
    pcb_project_generator_test::TLayout l;
    l.Generator.UseMetric = true;
    l.AddPorts(4);
    const int32_t mil = 10000;
    for (int i = 0; i < 4; ++i) {
        TPlacedPart part;
        TSheetPin pin;
        pin.Designator = QStringLiteral("P%1").arg(i);
        // The pin starts at the left bound of its part, 100 mil left of the part's origin. That
        // offset must stay the same when the part moves, and the check on PlacedPins relies on it.
        pin.X = -100 * mil, pin.Length = 100 * mil;
        part.Pins.push_back(pin);
        l.Generator.PlacedParts.push_back(part);
        // The bounds are left, bottom, right and top relative to the part's origin, with the top
        // at 0. Even parts are 1000 mil high and odd ones 3000, so each pair in a row holds one
        // short and one tall part.
        l.Generator.PartBoundsList.push_back(TPartBounds{-100 * mil, -(i % 2 ? 3000 : 1000) * mil, 4000 * mil, 0});
    }
    l.Generator.ComputeSheetLayout();
    l.Generator.PlaceParts();
    // This is a reference and not a copy, so after AlignToFileMils it shows the moved positions.
    // Values to compare with must be saved before that call.
    const auto& parts = l.Generator.PlacedParts;
    ASSERT_EQ(l.Generator.PlacedPins.size(), 4u);
    const int32_t width = l.Generator.Drawn.Width();
    for (size_t i = 0; i < parts.size(); ++i) {
        EXPECT_EQ(parts[i].X % mil, 0) << i;
        EXPECT_EQ(parts[i].Y % mil, 0) << i;
        EXPECT_LE(parts[i].X + 4000 * mil, width) << "part " << i << " inside the sheet";
        EXPECT_EQ(l.Generator.PlacedPins[i].X, parts[i].X - 100 * mil) << "the pin moved with its part";
    }
    // The first row starts right of the planned port columns, at the bottom border.
    const int32_t margin = l.Generator.Drawn.Margin;
    // The left bound of -100 mil is added because the row is aligned by the part's outer edge, pin
    // included, and not by its origin. The imperial dimensions are expected here although the
    // sheet is metric.
    EXPECT_EQ(parts[0].X + -100 * mil,
              margin + GeneratorDimensions::BorderX.Imperial +
                  GeneratorDimensions::PortColumnWidth.Imperial * l.Generator.PortColumns);
    // In a row the shorter part is centred on the taller one; rows grow upwards.
    ASSERT_EQ(parts[1].X > parts[0].X, true) << "the second part beside the first";
    // Centring shares the height difference between both ends: (3000 - 1000) / 2 leaves the short
    // part's bottom 1000 mil above the tall one's.
    EXPECT_EQ(parts[0].Y + l.Generator.PartBoundsList[0].Bottom - (parts[1].Y + l.Generator.PartBoundsList[1].Bottom),
              1000 * mil);
    EXPECT_GT(parts[3].Y, parts[1].Y);

    // A sheet whose height is no whole number of mils (A4's 210 mm): everything moves by
    // the same fraction of a mil so that it stands whole mils below the top.
    l.Generator.Drawn.AddLine(false, 0, 1000 * mil, 100 * mil, 1000 * mil);
    const int32_t height = l.Generator.Drawn.Height();
    // The alignment is tested only if the height leaves a remainder. For 210 mm, about 8267.7165
    // mil, the remainder is about 7165 units; a part on a whole mil must rise by just that much
    // for its distance from the top to become whole.
    ASSERT_NE(height % mil, 0) << "the metric sheet's height";
    const int32_t partBefore = parts[0].Y, pinBefore = l.Generator.PlacedPins[0].Y;
    l.Generator.AlignToFileMils();
    const int32_t by = parts[0].Y - partBefore;
    EXPECT_GT(by, 0);
    EXPECT_LT(by, mil);
    EXPECT_EQ(l.Generator.PlacedPins[0].Y - pinBefore, by);
    EXPECT_EQ((height - parts[0].Y) % mil, 0);
    const TGeneratedSheet::TObject& wire = l.Generator.Drawn.Objects.back();
    EXPECT_EQ((height - wire.Y) % mil, 0);
    // Both ends of the wire must take the same shift, or a level wire would be written slanted.
    EXPECT_EQ(wire.Y, wire.Y2);
}

TEST(PCBProjectGenerator, TheSheetFileIsKicadAndAHandDrawnSheetIsKeptUnlessTheUserAgrees) {
    pcb_project_generator_test::TLayout l;
    l.Generator.SheetFileName = testing_support::MakeTempDir() + QStringLiteral("/FPGA_U1_Auto.SchDoc");
    // The choice has to be set before WriteSheetParameters, which turns it into the
    // UNUSED_IO=RouteSingle comment of the sheet. The two ports then take different forms in the
    // file: CLK becomes a hierarchical label with a net label, and the power port VCCINT a global
    // label.
    l.Generator.UnusedIO = 0;
    l.Generator.WriteSheetParameters();
    l.Generator.AddPort(QStringLiteral("CLK"), false, 0, eElectricInput);
    l.Generator.AddPort(QStringLiteral("VCCINT"), false, 1, eElectricPower);
    l.Generator.ComputeSheetLayout();
    l.Generator.PlacePorts();
    l.Generator.AddHeaderLabel();
    const QByteArray handDrawn = "(kicad_sch (version 20211123) (generator eeschema))\n";
    testing_support::WriteFile(l.Generator.SheetFileName, handDrawn);
    {
        // The answer object lives in its own block, so it is gone before the next one takes over
        // the questions. After a No, WriteSheet reports false and the file must be byte for byte
        // what it was.
        testing_support::DialogAnswers no(mrNo);
        EXPECT_FALSE(l.Generator.WriteSheet());
        ASSERT_EQ(no.Asked.size(), 1u);
        EXPECT_TRUE(no.Asked[0].Msg.contains(QStringLiteral("FPGA_U1_Auto.SchDoc")))
            << no.Asked[0].Msg.toStdString();
        EXPECT_EQ(testing_support::ReadFile(l.Generator.SheetFileName), handDrawn);
    }
    {
        testing_support::DialogAnswers yes(mrYes);
        EXPECT_TRUE(l.Generator.WriteSheet());
    }
    const QString file = QString::fromUtf8(testing_support::ReadFile(l.Generator.SheetFileName));
    EXPECT_TRUE(file.startsWith(QStringLiteral("(kicad_sch (version 20211123)")));
    for (const char* part :
         {"(paper \"A4\")", "(comment 1 \"Generated From FPGA Project=Blinky.PrjFpg\")",
          "(comment 3 \"UNUSED_IO=RouteSingle\")", "(hierarchical_label \"CLK\" (shape input)",
          "(label \"CLK\"", "(global_label \"VCCINT\" (shape passive)",
          "(text \"WARNING : THIS IS AN AUTOGENERATED FILE\""})
        EXPECT_TRUE(file.contains(QLatin1String(part))) << part << "\n" << file.toStdString();
    // A generated sheet is redrawn without a question.
    testing_support::DialogAnswers none(mrNo);
    // The prepared answer is No, so a question would make WriteSheet return false. The result true
    // and the empty list together show that the generator recognised its own sheet.
    EXPECT_TRUE(l.Generator.WriteSheet());
    EXPECT_TRUE(none.Asked.empty());
}

TEST(PCBProjectGenerator, AnUnknownDeviceStopsTheRunBeforeAnythingIsMade) {
    // The device list holds a single device, so the name NOPE entered below cannot be found. The
    // list is shared by the tests in this process and has to be cleared again.
    device_testing::SetChainwardenScript(
        R"({"devices": [{"name": "TPX200-FT64", "family": "Tessa2", "supports": ["FPGA"], "pins": []}]})");
    TWizardProject p;
    const QString folder = testing_support::MakeTempDir();
    p.Fpga.Project().FullPath = folder + QStringLiteral("/Blinky.PrjFpg");
    TPCBProjectGenerator generator(&p.Fpga.Project());
    int shown = 0;
    // The callback takes the place of the dialog: it fills the boxes as a user would and returns
    // true as if the wizard had been finished. Execute then goes on with its normal checks.
    generator.ShowWizard = [&](TFPGAToPCBWizardForm& Wizard) {
        ++shown;
        Wizard.radioNewConfig->setChecked(true);
        Wizard.editNewDevice->setText(QStringLiteral("NOPE"));
        Wizard.editPCBFileName->setText(folder + QStringLiteral("/Board/Board.PrjPcb"));
        Wizard.editSheetFileName->setText(folder + QStringLiteral("/Board/FPGA_U1_Auto.SchDoc"));
        return true;
    };
    testing_support::DialogAnswers ok(mrOk);
    generator.Execute();
    // The script is cleared before the checks because a failing ASSERT leaves the test at once,
    // and the device list would stay behind for the tests that follow.
    device_testing::SetChainwardenScript("");
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(ok.Asked.size(), 1u);
    EXPECT_EQ(ok.Asked[0].Msg, QStringLiteral("Invalid device selected."));
    EXPECT_EQ(ok.Asked[0].Caption, QStringLiteral("Error"));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/Board")));
    // The answers were kept for the next run all the same.
    EXPECT_EQ(p.Fpga.Project().OptionStorage().GetExternalParameterValue(
                  cFPGAToPCBWizardSection, QStringLiteral("Configuration"), QString()),
              QStringLiteral("PCB Configuration"));
}

namespace pcb_project_generator_test {

// Writes each entry as name, side, row and type code, for example "CLK L 1 2". A row is 1000000
// units, or 100 mil; the division drops fractions, so an entry slightly off its row would still
// print as that row.
QStringList EntriesOf(const TGeneratedSheetSymbol& Symbol) {
    QStringList entries;
    for (const TSymbolEntry& entry : Symbol.Entries)
        entries << QStringLiteral("%1 %2 %3 %4")
                       .arg(entry.Name)
                       .arg(entry.Side ? QStringLiteral("R") : QStringLiteral("L"))
                       .arg(entry.Distance / 1000000)
                       .arg(entry.Code);
    return entries;
}

} // namespace pcb_project_generator_test

TEST(PCBProjectGenerator, TheSheetSymbolAlternatesGroupsAndARefreshKeepsAddsAndRemovesEntries) {
    pcb_project_generator_test::TLayout l;
    l.Generator.AddPort(QStringLiteral("CLK"), false, 0, eElectricInput);
    l.Generator.AddPort(QStringLiteral("LED"), false, 0, eElectricOutput);
    l.Generator.AddPort(QStringLiteral("DONE"), false, 1, eElectricIO);
    l.Generator.AddPort(QStringLiteral("VCCINT"), false, 1, eElectricPower);
    l.Generator.AddPort(QStringLiteral("UNUSED_IO"), false, 5, eElectricIO);
    const QString folder = testing_support::MakeTempDir();
    l.Generator.SheetFileName = folder + QStringLiteral("/FPGA_U1_Auto.SchDoc");
    l.Generator.SymbolFileName = folder + QStringLiteral("/FPGA_U1_Manual.SchDoc");
    // A sheet drawn by hand keeps what it holds.
    const QByteArray text = "  (text \"mine\" (at 10 10 0) (effects (font (size 1.27 1.27))))\n";
    testing_support::WriteFile(l.Generator.SymbolFileName,
                               "(kicad_sch (version 20211123) (generator eeschema)\n  (paper \"A4\")\n" +
                                   text + ")\n");
    l.Generator.UpdateSheetSymbol();
    QByteArray file = testing_support::ReadFile(l.Generator.SymbolFileName);
    TGeneratedSheetSymbol symbol;
    qsizetype begin = 0, end = 0;
    // KiCad measures Y downwards from the top of the page, while the generator counts upwards from
    // the bottom. The paper height is needed to convert the symbol's position when it is read
    // back.
    const int32_t height = FindKicadPaper(file).Height;
    ASSERT_TRUE(FindKicadSheetSymbol(file, QStringLiteral("fpga_u1_auto.schdoc"), height, symbol, begin, end))
        << file.toStdString();
    EXPECT_TRUE(file.contains(text));
    EXPECT_EQ(symbol.SheetName, QStringLiteral("U_FPGA_U1_Auto"));
    // Even groups left, odd ones right, a blank row after each; the power port has none.
    EXPECT_EQ(pcb_project_generator_test::EntriesOf(symbol).join(u'|'),
              QStringLiteral("CLK L 1 2|LED L 2 1|DONE R 1 3|UNUSED_IO R 3 3"));
    // The larger counter (5) and one more row.
    EXPECT_EQ(symbol.YSize, 6 * 1000000);
    EXPECT_EQ(symbol.XSize, GeneratorDimensions::SymbolWidth.Imperial);

    // Next run: LED went, NEW1 and NEW2 came, DONE is now drawn as a power port.
    pcb_project_generator_test::TLayout next;
    // This generator is new and knows the earlier run only through the symbol file, so whatever is
    // kept must have been read from there. The sheet file name has to stay the same, as it is the
    // key by which the old symbol is found.
    next.Generator.SheetFileName = l.Generator.SheetFileName;
    next.Generator.SymbolFileName = l.Generator.SymbolFileName;
    next.Generator.AddPort(QStringLiteral("CLK"), false, 0, eElectricIO);
    next.Generator.AddPort(QStringLiteral("DONE"), false, 1, eElectricPower);
    next.Generator.AddPort(QStringLiteral("NEW1"), false, 0, eElectricInput);
    next.Generator.AddPort(QStringLiteral("NEW2"), false, 0, eElectricOutput);
    next.Generator.AddPort(QStringLiteral("UNUSED_IO"), false, 5, eElectricIO);
    next.Generator.UpdateSheetSymbol();
    file = testing_support::ReadFile(next.Generator.SymbolFileName);
    ASSERT_TRUE(
        FindKicadSheetSymbol(file, QStringLiteral("FPGA_U1_Auto.SchDoc"), height, symbol, begin, end));
    // One match shows that the symbol was updated in place and not added a second time. The space
    // after the word matters, since it keeps longer keywords such as sheet_instances out of the
    // count.
    EXPECT_EQ(file.count("(sheet "), 1);
    EXPECT_TRUE(file.contains(text));
    // CLK keeps its place and only its type code changes from 2 to 3. The two new ports belong to
    // the same group but go to different sides, the input left and the output right, in row 5, two
    // rows below the lowest kept entry.
    EXPECT_EQ(pcb_project_generator_test::EntriesOf(symbol).join(u'|'),
              QStringLiteral("CLK L 1 3|UNUSED_IO R 3 3|NEW1 L 5 2|NEW2 R 5 1"));
    // The new row lies inside the symbol, a pitch above its bottom at least.
    EXPECT_GE(symbol.YSize, 6 * 1000000);
}

TEST(PCBProjectGenerator, ASymbolSheetTooLowForTheSymbolBecomesALargerStyle) {
    for (const bool standard : {true, false}) {
        pcb_project_generator_test::TLayout l;
        l.Generator.UseStandardSheetSize = standard;
        l.Generator.UseMetric = false;
        l.AddPorts(100);
        // The paper is both input and result: it comes in as size A and CreateSheetSymbol enlarges
        // it when the symbol does not fit. All 100 ports are in group 0 and so on one side, which
        // makes the symbol about 103 rows high.
        TKicadPaper paper;
        paper.Width = SheetStyleSize(sch::eSheetA).Width;
        paper.Height = SheetStyleSize(sch::eSheetA).Height;
        TGeneratedSheetSymbol symbol;
        l.Generator.CreateSheetSymbol(symbol, paper);
        const int32_t required = 4 * (l.Generator.Drawn.Margin + 1000000) + symbol.YSize;
        EXPECT_GE(paper.Height, required) << standard;
        // With standard sizes the paper moves to a larger style. Without them it becomes custom
        // and grows in height alone, keeping the width of size A.
        EXPECT_EQ(paper.Custom, !standard);
        if (!standard) EXPECT_EQ(paper.Width, SheetStyleSize(sch::eSheetA).Width);
        EXPECT_GE(symbol.Y - symbol.YSize, l.Generator.Drawn.Margin) << "inside the sheet";
    }
}
