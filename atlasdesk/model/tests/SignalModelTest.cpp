// The signal model of small sheets, built by the sheet's compile: its sub-nets, signals,
// ranges, instances and bus joiners, and the connectivity messages of each case.
#include <algorithm>
#include <climits>
#include <map>

#include <gtest/gtest.h>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/Manage_Signals.h"
#include "atlasdesk/model/ModelLists.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/projects/Project.h"
#include "testing/DesignBuilder.h"
#include "testing/ModelTreeRows.h"
#include "testing/SyntheticSheet.h"

using namespace atlasdesk;

namespace {

// An FPGA project, whose sheets report their signal checks as warnings.
class SignalSheet : public ::testing::Test {
protected:
    SignalSheet()
        : Design(eIdProjectFPGA)
        , Sheet(Design.Sheet(QStringLiteral("Main.SchDoc"))) {
        // The three kinds index the project's table of error levels. They are set before a test
        // draws or compiles anything, so the first compile already reports by them.
        for (int32_t kind :
             {eError_SignalWithNoLoad, eError_SignalWithNoDriver, eError_SignalWithMultipleDrivers})
            Design.Project().ErrorLevels[size_t(kind)] = eErrorLevelWarning;
    }

    TSignalManager& Manager() { return Sheet.SignalManager(); }

    // The signal messages the compile keeps, sorted.
    QStringList Compile() {
        Sheet.CompileModel();
        return SignalMessages();
    }
    QStringList SignalMessages() {
        QStringList lines;
        TViolationManager* violations = Design.Project().ViolationManager();
        for (int32_t i = 0; i < violations->GetCount(); ++i) {
            TViolation* v = violations->GetViolation(i);
            // The range test counts on the signal kinds lying together in the enumeration, with
            // the missing load first and the multiple drivers last. Messages of other kinds are
            // passed over, so a test sheet may raise them without harm.
            if (v->ErrorKind >= eError_SignalWithNoLoad && v->ErrorKind <= eError_SignalWithMultipleDrivers)
                lines << v->DetailText();
        }
        // Sorting frees the tests from the order of reporting. Expected lists must therefore be
        // written in text order: "has no driver" stands before "has no load" for the same signal.
        lines.sort();
        return lines;
    }
    // The names keep the order of the manager's list, unlike the messages, so tests can check that
    // order with them.
    QStringList SignalNames() {
        QStringList names;
        for (TSignal* signal : Manager().Signals)
            names << signal->Name;
        return names;
    }

    // Design must stay declared before Sheet: members are initialised in the order of their
    // declaration, and the constructor takes the Sheet reference from Design.
    testing_support::TDesignBuilder Design;
    TSourceDocument& Sheet;
};

} // namespace

TEST_F(SignalSheet, AnEmptySheetHasNoSubNets) {
    EXPECT_EQ(Compile(), QStringList());
    EXPECT_TRUE(Manager().SubNets.empty()) << "sub-net 0 is made and dropped again";
    EXPECT_TRUE(Manager().Signals.empty());
}

// The signal takes its name from the driving pin, U1-1 giving PinSignal_U1_1. Each pin belongs to
// a part of its own, hence three instances.
TEST_F(SignalSheet, OneOutputAndTwoInputsMakeOneDrivenAndLoadedSignal) {
    Design.Pin(Sheet, "U1-1", eElectricOutput);
    Design.Pin(Sheet, "U2-1", eElectricInput);
    Design.Pin(Sheet, "U3-1", eElectricInput);
    Design.Wire(Sheet, "U1-1 U2-1 U3-1");
    EXPECT_EQ(Compile(), QStringList());
    ASSERT_EQ(SignalNames(), QStringList{"PinSignal_U1_1"});
    TSignal& signal = *Manager().Signals.front();
    EXPECT_EQ(signal.BitDrivers(0).size(), 1u) << "the output's link to itself";
    EXPECT_EQ(signal.BitTargets(0).size(), 3u) << "the self-link and the two inputs as loads";
    EXPECT_EQ(signal.PrimaryNode->NetItem->Part->LogicalDesignator, "U1");
    EXPECT_EQ(Manager().Instances.size(), 3u);
}

TEST_F(SignalSheet, SignalsOfLongNamesAlikeAtTheStartSortInNaturalOrder) {
    // Names that agree well past their first twenty characters, made in an order that is
    // not theirs: the list still orders them as CompareStrings does (numbers by value).
    const QString stem = QStringLiteral("CONTROLLERBOARDINTERFACE");
    // Gathered in the order of creation and sorted with CompareStrings only after the compile, so
    // the list itself does not depend on the model's sorting.
    QStringList expected;
    for (const char* number : {"10", "2", "1", "03"}) {
        const QString designator = stem + QLatin1String(number);
        Design.Pin(Sheet, designator + QStringLiteral("-1"), eElectricOutput);
        Design.Pin(Sheet, designator + QStringLiteral("-2"), eElectricInput);
        Design.Wire(Sheet, designator + QStringLiteral("-1 ") + designator + QStringLiteral("-2"));
        expected << QStringLiteral("PinSignal_") + designator + QStringLiteral("_1");
    }
    // A name without the long common stem, so that the sort also meets names that differ early.
    Design.Pin(Sheet, "U9-1", eElectricOutput);
    Design.Pin(Sheet, "U9-2", eElectricInput);
    Design.Wire(Sheet, "U9-1 U9-2");
    expected << QStringLiteral("PinSignal_U9_1");
    EXPECT_EQ(Compile(), QStringList());
    std::stable_sort(expected.begin(), expected.end(),
                     [](const QString& A, const QString& B) { return CompareStrings(A, B) < 0; });
    EXPECT_EQ(SignalNames(), expected);
    // Checked apart from the sorted list, so the test does not rest on CompareStrings alone. By
    // value the numbers run 1, 2, 03, 10; a comparison by characters would put 03 first.
    EXPECT_EQ(SignalNames().front(), QStringLiteral("PinSignal_") + stem + QStringLiteral("1_1"));
}

// Each small sheet and the messages its compile gives.
struct TSheetCase {
    const char* Name;
    // Draws the items and wires on an empty sheet; the test that runs the case does the building
    // afterwards.
    std::function<void(testing_support::TDesignBuilder&, TSourceDocument&)> Draw;
    // Must be written in sorted order, because Compile sorts what it returns.
    QStringList Messages;
};

// The parameter is an index into SheetCases(), not the case itself. Both parameterised tests below
// run over the same table, so a new case is tested with and without reporting.
class SmallSheets : public SignalSheet, public ::testing::WithParamInterface<int> {};

// A local static is built on the first call, so the table is ready when the parameter range asks
// for its size, whatever the order in which static objects are set up.
static const std::vector<TSheetCase>& SheetCases() {
    using B = testing_support::TDesignBuilder;
    static const std::vector<TSheetCase> cases = {
        {"two inputs have no driver",
         [](B& D, TSourceDocument& S) {
             // Neither pin drives, so the signal is named after the first one, and the message
             // gives the bit that lacks a driver, here bit 0.
             D.Pin(S, "U1-1", eElectricInput);
             D.Pin(S, "U2-1", eElectricInput);
             D.Wire(S, "U1-1 U2-1");
         },
         {"Signal PinSignal_U1_1[0] has no driver"}},
        {"labels only: removed, silent",
         [](B& D, TSourceDocument& S) {
             // Nothing here drives or loads, yet no message is due: the signal is removed before
             // it could be reported.
             D.Item(S, eIdNetLabel, "X");
             D.Item(S, eIdNetLabel, "Y");
             D.Wire(S, "X Y");
         },
         {}},
        {"a lone IO pin has neither driver nor load",
         [](B& D, TSourceDocument& S) {
             // With a single pin on the net the messages name the signal without a bit index,
             // unlike the [0] of the cases with two items.
             D.Pin(S, "U1-1", eElectricIO);
             D.Wire(S, "U1-1");
         },
         {"Signal PinSignal_U1_1 has no driver", "Signal PinSignal_U1_1 has no load"}},
        {"a lone input pin has no driver",
         [](B& D, TSourceDocument& S) {
             D.Pin(S, "U1-1", eElectricInput);
             D.Wire(S, "U1-1");
         },
         {"Signal PinSignal_U1_1 has no driver"}},
        {"a label with a constant expression drives",
         [](B& D, TSourceDocument& S) {
             // The whole text, expression included, is the item's id, so the wire must name it in
             // full. The constant supplies the level, and the input needs no other driver.
             D.Item(S, eIdNetLabel, "EN<='1'");
             D.Pin(S, "U1-1", eElectricInput);
             D.Wire(S, "EN<='1' U1-1");
         },
         {}},
        {"a plain label does not drive",
         [](B& D, TSourceDocument& S) {
             // Compare with the case above: without the expression the label only names the
             // signal. As no pin drives, the label's name is used and not that of U1-1.
             D.Item(S, eIdNetLabel, "EN");
             D.Pin(S, "U1-1", eElectricInput);
             D.Wire(S, "EN U1-1");
         },
         {"Signal NamedSignal_EN[0] has no driver"}},
        {"an input port drives",
         [](B& D, TSourceDocument& S) {
             // Directions are seen from the sheet: an input port brings the signal in and so
             // drives the pin.
             D.Item(S, eIdPort, "P", 0, 0, eElectricInput);
             D.Pin(S, "U1-1", eElectricInput);
             D.Wire(S, "P U1-1");
         },
         {}},
        {"an output port is a load, no driver",
         [](B& D, TSourceDocument& S) {
             // The port takes the signal out of the sheet, so it counts as the load of U1-1, and a
             // driven net with this port alone is complete.
             D.Item(S, eIdPort, "P", 0, 0, eElectricOutput);
             D.Pin(S, "U1-1", eElectricOutput);
             D.Wire(S, "P U1-1");
         },
         {}},
        // Shorted outputs: every bit has a driver, and each has two.
        {"two outputs on one net are multiple drivers",
         [](B& D, TSourceDocument& S) {
             D.Pin(S, "U1-1", eElectricOutput);
             D.Pin(S, "U2-1", eElectricOutput);
             D.Wire(S, "U1-1 U2-1");
         },
         {"Signal PinSignal_U1_1[0] has multiple drivers (1,1)"}},
    };
    return cases;
}

TEST_P(SmallSheets, CompileGivesTheMessagesOfTheCase) {
    const TSheetCase& c = SheetCases()[size_t(GetParam())];
    c.Draw(Design, Sheet);
    // Both lists are joined into one string each, so a failure prints the messages as text beside
    // the name of the case.
    EXPECT_EQ(Compile().join(u'|').toStdString(), c.Messages.join(u'|').toStdString()) << c.Name;
}

// The same drawings, built by the manager directly instead of by CompileModel. The flag must read
// true afterwards, so that the silence is limited to the HDL build.
TEST_P(SmallSheets, NothingIsReportedWhenBuiltForHDL) {
    const TSheetCase& c = SheetCases()[size_t(GetParam())];
    c.Draw(Design, Sheet);
    Manager().Clear();
    EXPECT_TRUE(Manager().BuildForHDL());
    EXPECT_EQ(SignalMessages(), QStringList()) << c.Name;
    EXPECT_TRUE(Manager().ReportViolations);
}

// Range leaves out its upper end, so the indexes run from 0 to the size less one and grow with the
// table.
INSTANTIATE_TEST_SUITE_P(Cases, SmallSheets, ::testing::Range(0, int(SheetCases().size())));

// Only the signal goes: the sub-net of the two labels stays in its list, so a sub-net may have
// nodes without any listed signal.
TEST_F(SignalSheet, LabelsOnlyAreRedundant) {
    Design.Item(Sheet, eIdNetLabel, "X");
    Design.Item(Sheet, eIdNetLabel, "Y");
    Design.Wire(Sheet, "X Y");
    Compile();
    EXPECT_EQ(SignalNames(), QStringList()) << "no link reaches them: removed";
    EXPECT_EQ(Manager().SubNets.size(), 1u);
}

// The labels D0 and D2 sit on nets of their own and reach the bus by name alone. Bit 0 is driven
// but not loaded, bit 2 loaded but not driven, and bits 1 and 3 are neither, which makes 1 + 2 + 1
// + 2 = 6 messages.
TEST_F(SignalSheet, ABusDrivenOnBitZeroOnlyReportsTheOtherBits) {
    // D[0..3] alone; an output driving D0; an input loading D2.
    Design.Item(Sheet, eIdNetLabel, "D[0..3]");
    Design.Wire(Sheet, "D[0..3]");
    Design.Pin(Sheet, "U1-1", eElectricOutput);
    Design.Item(Sheet, eIdNetLabel, "D0");
    Design.Wire(Sheet, "U1-1 D0");
    Design.Pin(Sheet, "U2-1", eElectricInput);
    Design.Item(Sheet, eIdNetLabel, "D2");
    Design.Wire(Sheet, "U2-1 D2");
    EXPECT_EQ(Compile(),
              (QStringList{"Signal NamedSignal_D[0] has no load", "Signal NamedSignal_D[1] has no driver",
                           "Signal NamedSignal_D[1] has no load", "Signal NamedSignal_D[2] has no driver",
                           "Signal NamedSignal_D[3] has no driver", "Signal NamedSignal_D[3] has no load"}));
}

// The last argument of each item is its sub-net index. U1-1 has index 0, the label and U2-1 have
// index 1, so one net gives two sub-nets of one and two nodes, both pointing back to that net.
TEST_F(SignalSheet, ANetOverTwoSubNetIndexesFeedsBoth) {
    Design.Pin(Sheet, "U1-1", eElectricOutput, 0, 0, 0);
    Design.Item(Sheet, eIdNetLabel, "A", 0, 0, eElectricPassive, 1);
    Design.Pin(Sheet, "U2-1", eElectricInput, 0, 0, 1);
    TNet& net = Design.Wire(Sheet, "U1-1 A U2-1");
    Compile();
    ASSERT_EQ(Manager().SubNets.size(), 2u);
    for (TSubNet* subNet : Manager().SubNets)
        EXPECT_EQ(subNet->Net, &net);
    EXPECT_EQ(Manager().SubNets[0]->Nodes.size(), 1u);
    EXPECT_EQ(Manager().SubNets[1]->Nodes.size(), 2u);
}

TEST_F(SignalSheet, ItemsWithoutASubNetStayOutAndFarIndexesCostNothing) {
    TNetItem& lost = Design.Pin(Sheet, "U1-1", eElectricOutput, 0, 0, -1);
    // The largest index an int32_t can hold: a table sized by the highest index could not be made
    // for it, so sub-nets must be made only for indexes that occur.
    TNetItem& far = Design.Pin(Sheet, "U2-1", eElectricInput, 0, 0, INT32_MAX);
    Design.Pin(Sheet, "U3-1", eElectricInput, 0, 0, 0);
    // Only U3-1 is wired by name; the other two pins are put on its net by hand.
    TNet& net = Design.Wire(Sheet, "U3-1");
    net.AddNetItem(&lost);
    net.AddNetItem(&far);
    // Set again after the pin has joined the net, so the index is surely -1 when the compile
    // starts.
    lost.NetIndex_SubNet = -1;
    Compile();
    // Index 0 holds U3-1 and the far index holds U2-1. The pin with index -1 opens no sub-net, and
    // its GeneralField, where a pin keeps its node's id, stays 0.
    ASSERT_EQ(Manager().SubNets.size(), 2u) << "one sub-net per index in use, however large";
    EXPECT_EQ(Manager().SubNets[1]->Nodes.front()->NetItem, &far) << "in index order";
    EXPECT_EQ(lost.GeneralField, 0) << "no sub-net: no node";
}

// The range covers 2000000001 bits, so storage for each bit is out of the question. The bound
// holds for every listed signal, and a signal may have one bit at most.
TEST_F(SignalSheet, AHugeBusRangeCostsNoBits) {
    Design.Pin(Sheet, "U1-1", eElectricOutput);
    Design.Item(Sheet, eIdNetLabel, "D[0..2000000000]");
    Design.Wire(Sheet, "U1-1 D[0..2000000000]");
    Compile();
    for (TSignal* signal : Manager().Signals)
        EXPECT_LE(signal->BitCount(), 1) << signal->Name.toStdString();
}

TEST_F(SignalSheet, ADrivingPinGetsItsOwnSignalBesideALabel) {
    Design.Pin(Sheet, "U1-1", eElectricOutput);
    Design.Pin(Sheet, "U2-1", eElectricInput);
    Design.Item(Sheet, eIdNetLabel, "CLK");
    Design.Wire(Sheet, "U1-1 U2-1 CLK");
    // The driving pin decides here, where a label without a driving pin would have named the
    // signal.
    Compile();
    EXPECT_EQ(SignalNames(), QStringList{"PinSignal_U1_1"}) << "the label's signal drives nothing: removed";
    TSubNet& subNet = *Manager().SubNets.front();
    for (TSignalNode* node : subNet.PinNodes())
        EXPECT_EQ(node->Signal->Name, "PinSignal_U1_1") << "the input joins the driving pin";
    // The label's node still points at the signal that left the list, so removing a signal from
    // Signals must not free it while the model stands.
    EXPECT_EQ(subNet.NetLabelNodes().front()->Signal->Name, "NamedSignal_CLK");
}

TEST(SignalModel, RangesMergeAndKeepTheirFirstKind) {
    testing_support::TDesignBuilder design;
    TSourceDocument& sheet = design.Sheet(QStringLiteral("S.SchDoc"));
    TSignalManager& manager = sheet.SignalManager();
    // Each call starts a new signal of the same name and merges the ranges in the order given. The
    // net items are temporaries that end with each statement, so the checks afterwards read what
    // the signal took over from them.
    const auto merged = [&](std::initializer_list<const char*> Ids) {
        TSignal* signal = manager.CreateSignal(QStringLiteral("NamedSignal_D"));
        for (const char* id : Ids)
            signal->MergeRange(TNetItem(&sheet, eIdNetLabel, QString::fromLatin1(id)));
        return signal;
    };
    const TSignal* low = merged({"D[0..3]", "D[4..7]"});
    EXPECT_EQ(low->RangeValue1, 0);
    EXPECT_EQ(low->RangeValue2, 7);
    EXPECT_EQ(low->BusKind, eBusKindLowValueFirst);
    // The last range runs downwards, but the first one has settled the direction: 9..8 only widens
    // the bounds to 0 and 9, and the low value stays first.
    const TSignal* widened = merged({"D[0..3]", "D[4..7]", "D[9..8]"});
    EXPECT_EQ(widened->RangeValue1, 0);
    EXPECT_EQ(widened->RangeValue2, 9);
    EXPECT_EQ(widened->BusKind, eBusKindLowValueFirst);
    // Here the first range runs downwards, so RangeValue1 is the high end: 7..0 and 9..8 give 9
    // and 0. The range texts must move along with the values, as the declaration is written from
    // them.
    const TSignal* high = merged({"D[7..0]", "D[9..8]"});
    EXPECT_EQ(high->RangeValue1, 9);
    EXPECT_EQ(high->RangeValue2, 0);
    EXPECT_EQ(high->Range1, "9");
    EXPECT_EQ(high->Range2, "0");
    EXPECT_EQ(high->GetVHDLDeclaration(), "STD_LOGIC_VECTOR(9 downto 0)");
    // Comes last: the manager owns the model's objects, so the signal pointers above are not to be
    // used after it.
    manager.Clear();
}

TEST(SignalModel, DeclarationsNamesAndLookups) {
    testing_support::TDesignBuilder design;
    TSourceDocument& sheet = design.Sheet(QStringLiteral("S.SchDoc"));
    TSignalManager& manager = sheet.SignalManager();
    // The texts are what the declaration shows and the values choose its form. A and B with 0 and
    // 1 give "A to B", a falling pair gives downto, and equal values, the unset -1 and -1 among
    // them, give a single STD_LOGIC.
    struct TRow {
        const char *R1, *R2;
        int32_t V1, V2;
        const char* Declaration;
    };
    for (const TRow& row : {TRow{"A", "B", 0, 1, "STD_LOGIC_VECTOR(A to B)"},
                            TRow{"7", "0", 7, 0, "STD_LOGIC_VECTOR(7 downto 0)"},
                            TRow{"0", "7", 0, 7, "STD_LOGIC_VECTOR(0 to 7)"},
                            TRow{"3", "3", 3, 3, "STD_LOGIC"}, TRow{"", "", -1, -1, "STD_LOGIC"}}) {
        TSignal* signal = manager.CreateSignal(QStringLiteral("S"));
        signal->Range1 = row.R1;
        signal->Range2 = row.R2;
        signal->RangeValue1 = row.V1;
        signal->RangeValue2 = row.V2;
        EXPECT_EQ(signal->GetVHDLDeclaration(), row.Declaration) << row.R1 << ".." << row.R2;
    }
    TSignal* data = manager.CreateSignal(QStringLiteral("NamedSignal_data"));
    // The search ignores case but compares whole names: the same name less its last letter finds
    // nothing.
    EXPECT_EQ(manager.FindSignal(QStringLiteral("NamedSignal_DATA")), data);
    EXPECT_EQ(manager.FindSignal(QStringLiteral("NamedSignal_DAT")), nullptr);

    // Prefixes are taken off one after another, so PortSignal_PinSignal_X ends as X. The bare
    // Signal_ is not among them, and unlike FindSignal the match heeds case, which leaves
    // namedsignal_A whole.
    for (auto [text, stripped] :
         {std::pair{"PortSignal_PinSignal_X", "X"}, std::pair{"Signal_X", "Signal_X"},
          std::pair{"PowerSignal_GND", "GND"}, std::pair{"namedsignal_A", "namedsignal_A"}}) {
        QString t = QString::fromLatin1(text);
        StripSignalPrefix(t);
        EXPECT_EQ(t, stripped) << text;
    }
    TPart& part = design.Part(sheet, QStringLiteral("U7"));
    TNetItem& pin = design.Pin(sheet, QStringLiteral("U7-A[0..3]"), eElectricInput);
    // The bus form of the pin is analysed before its name is made; the signal name then holds the
    // base A without the range [0..3].
    pin.AnalyseBus();
    EXPECT_EQ(MakeSignalName(pin), "PinSignal_U7_A");
    EXPECT_EQ(part.LogicalDesignator, "U7");
    // A kind without a prefix of its own gets the bare Signal_, which StripSignalPrefix leaves in
    // place.
    EXPECT_EQ(MakeSignalName(TNetItem(&sheet, eIdCrossSheet, QStringLiteral("X"))), "Signal_X");
    EXPECT_EQ(MakeSignalName(TNetItem(&sheet, eIdPowerObject, QStringLiteral("GND"))), "PowerSignal_GND");
    manager.Clear();
}

// JB counts in any case but only as the whole reference, so JB1 is none. The longer form needs its
// underscore: BusConnector_IO is a joiner, BUSCONNECTOR is not.
TEST(SignalModel, BusJoinersAndInstanceTypes) {
    for (auto [reference, joiner] :
         {std::pair{"jb", true}, std::pair{"JB", true}, std::pair{"BusConnector_IO", true},
          std::pair{"BUSCONNECTOR", false}, std::pair{"JB1", false}})
        EXPECT_EQ(IsBusJoinerLibraryReference(QString::fromLatin1(reference)), joiner) << reference;
}

TEST_F(SignalSheet, InstancesTakeTheirTypes) {
    TPart& memory = Design.Part(Sheet, QStringLiteral("U5"));
    memory.DesignItemID = QStringLiteral("RAM");
    memory.AddParameter(QStringLiteral("Korvo_Core"), QStringLiteral("Memory_Data"));
    TPart& configurable = Design.Part(Sheet, QStringLiteral("U6"));
    configurable.DesignItemID = QStringLiteral("CPU");
    configurable.AddParameter(QStringLiteral("Korvo_Core"), QStringLiteral("Processor_Hard"));
    // This parameter outweighs the core type: the part comes out as Configurable_U6 although its
    // Korvo_Core names a processor.
    configurable.AddParameter(QStringLiteral("ConfigurationParameters"), QStringLiteral("x"));
    for (const char* designator : {"R1", "R2"})
        Design.Part(Sheet, QString::fromLatin1(designator)).DesignItemID = "RES";
    // A sheet symbol is an instance too. Its type is the child's file name without the extension,
    // with the folder and its backslash kept.
    TSheetSymbol& symbol =
        Design.SheetSymbol(Sheet, QStringLiteral("S1"), QStringLiteral("sub\\Child.SchDoc"));
    (void)symbol;
    Compile();
    QStringList types;
    for (TInstance* instance : Manager().Instances)
        types << instance->Designator + u'=' + instance->InstanceType;
    // Sorted because this test is about the types, not the order of the instances.
    types.sort();
    EXPECT_EQ(types,
              (QStringList{"R1=RES", "R2=RES", "S1=sub\\Child", "U5=Memory_U5", "U6=Configurable_U6"}));
    // There are five instances but four kinds, since kinds are told apart by type and both
    // resistors have RES. The memory and the configurable part carry their designators in the type
    // and so are kinds of their own.
    EXPECT_EQ(Manager().InstanceKinds.size(), 4u) << "the two resistors are one kind";
}

// A part's pins in their order, out of it, by numbers of other lengths, with a leading zero,
// not numbers, and twice the same: its instance's ports stand in the order of their items,
// equal ones newest first, as sorted inserts put them.
TEST_F(SignalSheet, AnInstancesPortsStandInTheOrderOfTheirItems) {
    const std::vector<std::pair<const char*, std::vector<const char*>>> cases = {
        {"U1", {"1", "2", "10"}},
        {"U2", {"10", "9", "2", "1"}},
        {"U3", {"2", "02", "A1", "1", "B"}},
        {"U4", {"7", "3", "7"}},
    };
    // Keeps pointers to the pins made, because the two pins U4-7 cannot be told apart by name.
    std::map<QString, std::vector<TNetItem*>> made;
    for (const auto& [part, pins] : cases)
        for (const char* pin : pins)
            made[QLatin1String(part)].push_back(
                &Design.PlacedPin(Sheet, QLatin1String(part) + u'-' + QLatin1String(pin), eElectricInput, 0));
    // All on one net, the twin pins too (a name knows only the newest).
    TNet& net = Design.Wire(Sheet, "U1-1");
    // The pin that Wire has already put on the net is passed over, or it would be added twice.
    for (const auto& [part, pins] : made)
        for (TNetItem* pin : pins)
            if (pin->OwnerNetLogical != &net) net.AddNetItem(pin);
    Compile();
    for (const auto& [part, pins] : cases) {
        const QLatin1String designator(part);
        const auto instance =
            std::find_if(Manager().Instances.begin(), Manager().Instances.end(),
                         [&](TInstance* I) { return I->Designator == designator; });
        ASSERT_NE(instance, Manager().Instances.end()) << part;
        // The ports come in the order of the part's list of pins.
        const TConnectiveList& listed = (*instance)->Part->Pins;
        // Makes sure that each pin reached its part's list; otherwise the expected order below
        // would be drawn from an incomplete list and prove little.
        ASSERT_EQ(size_t(listed.GetCount()), made[QLatin1String(part)].size()) << part;
        std::vector<TNetItem*> expected;
        // Walking backwards puts the newest pin first, and the stable sort keeps that among
        // equals. For U4 with 7, 3, 7 the reversed list is newer 7, 3, older 7, and sorted it is
        // 3, newer 7, older 7.
        for (int32_t i = listed.GetCount() - 1; i >= 0; --i)
            expected.push_back(static_cast<TNetItem*>(listed.GetItem(i)));
        std::stable_sort(expected.begin(), expected.end(),
                         [](TNetItem* A, TNetItem* B) { return CompareNetItemsForDuplicates(A, B) < 0; });
        std::vector<TNetItem*> ports;
        for (TSignalNode* node : (*instance)->Ports)
            ports.push_back(node->NetItem);
        EXPECT_EQ(ports, expected) << part;
        // The list of ports must hold no spare room, so it has to be allocated at its final size.
        EXPECT_EQ((*instance)->Ports.capacity(), (*instance)->Ports.size()) << part;
    }
}

TEST_F(SignalSheet, ARebuiltModelsInstancesHoldItsOwnNodes) {
    Design.PlacedPin(Sheet, "U1-1", eElectricOutput);
    TNetItem& left = Design.PlacedPin(Sheet, "U1-2", eElectricInput);
    Design.PlacedPin(Sheet, "U2-1", eElectricInput);
    Design.Wire(Sheet, "U1-1 U2-1");
    Design.Wire(Sheet, "U1-2");
    Compile();
    // Looks the instance up at each call. It must be called again after a compile, because the
    // nodes returned earlier went with the old model.
    const auto portsOf = [this](const char* Designator) {
        std::vector<TSignalNode*> ports;
        for (TInstance* instance : Manager().Instances)
            if (instance->Designator == QLatin1String(Designator)) ports = instance->Ports;
        return ports;
    };
    ASSERT_EQ(portsOf("U1").size(), 2u);
    const intptr_t oldId = left.GeneralField;
    // The id must be a real one, or the check after the second compile could not show that a stale
    // id was left in the pin.
    ASSERT_GT(oldId, 0);
    // Left out of the next build, the pin keeps the id of a node freed with the old model.
    left.NetIndex_SubNet = -1;
    Compile();
    // The build does not reset the field of a pin it leaves out, so a nonzero GeneralField alone
    // does not prove that the pin has a node in the present model.
    EXPECT_EQ(left.GeneralField, oldId);
    const std::vector<TSignalNode*> ports = portsOf("U1");
    ASSERT_EQ(ports.size(), 1u) << "the pin left out has no port";
    EXPECT_EQ(ports.front()->NetItem->Id, QStringLiteral("1"));
    EXPECT_EQ(ports.front()->Manager, &Manager());
    const auto& subNets = Manager().SubNets;
    // Compares the pointer itself with the nodes of the present sub-nets: a node found there
    // belongs to this build, while an id could match by chance.
    EXPECT_TRUE(std::any_of(subNets.begin(), subNets.end(), [&](TSubNet* SubNet) {
        return std::find(SubNet->Nodes.begin(), SubNet->Nodes.end(), ports.front()) != SubNet->Nodes.end();
    })) << "a node of the new build";
}

// Port A covers bits 0 to 3 and port B bits 4 to 7. Each side's net also has an eight bit bus: a
// port beside A, a label beside B. The joiner goes to a list of its own, with its two ports, and
// not among the instances.
TEST_F(SignalSheet, ABusJoinerBecomesABridgeSubNet) {
    Design.BusJoiner(Sheet, "J1", "X[0..3]", "X[4..7]");
    Design.Item(Sheet, eIdPort, "DIN[0..7]", 0, 0, eElectricInput);
    Design.Item(Sheet, eIdNetLabel, "DOUT[0..7]");
    Design.Wire(Sheet, "J1-A DIN[0..7]");
    Design.Wire(Sheet, "J1-B DOUT[0..7]");
    Compile();
    ASSERT_EQ(Manager().JoinerInstances.size(), 1u);
    const TInstance& joiner = *Manager().JoinerInstances.front();
    EXPECT_EQ(joiner.Ports.size(), 2u);
    EXPECT_EQ(joiner.IndexBRangeValue1, 4);
    EXPECT_TRUE(Manager().Instances.empty()) << "a joiner is no instance";
    // The bridge is made by the build and stands for no drawn net, so its null Net sets it apart.
    // Code that walks the sub-nets must allow for that null.
    const auto bridge = std::find_if(Manager().SubNets.begin(), Manager().SubNets.end(),
                                     [](TSubNet* S) { return S->Net == nullptr; });
    ASSERT_NE(bridge, Manager().SubNets.end());
    // On side B the label DOUT[0..7] covers the joiner's range and is narrowed to DOUT[4..7]. Side
    // A has a port but no label, so JoinA_J1[0..3] is made up from the joiner's name and range.
    QStringList labels;
    for (TSignalNode* node : (*bridge)->NetLabelNodes())
        labels << node->NetItem->Id;
    labels.sort();
    EXPECT_EQ(labels, (QStringList{"DOUT[4..7]", "JoinA_J1[0..3]"}))
        << "port A's sub-net had no covering label: one was made from its port";
    // The joiner instance keeps its ports, but no sub-net may still hold them, as the bridge now
    // does the joining.
    for (TSubNet* subNet : Manager().SubNets)
        for (TSignalNode* node : subNet->Nodes)
            EXPECT_FALSE(IsJoinerPin(*node->NetItem)) << "joiner ports detached";
}

// Both ports lie on one net here, so there is nothing to bridge: every sub-net must still come
// from a drawn net, shown by a Net that is not null.
TEST_F(SignalSheet, AJoinerWithBothPortsInOneSubNetJoinsNothing) {
    Design.BusJoiner(Sheet, "J1", "X[0..3]", "X[4..7]");
    Design.Item(Sheet, eIdNetLabel, "DOUT[0..7]");
    Design.Wire(Sheet, "J1-A J1-B DOUT[0..7]");
    Compile();
    for (TSubNet* subNet : Manager().SubNets)
        EXPECT_NE(subNet->Net, nullptr);
}

// A signal's objects include the items of its sub-nets named as the signal is, ignoring
// case; the nodes keep their names' lengths, and names too long for that are compared whole.
TEST(SignalModel, ASignalsObjectsHoldTheItemsNamedAsItIs) {
    for (const qsizetype length : {qsizetype(1), qsizetype(300)}) {
        SCOPED_TRACE(length);
        testing_support::TDesignBuilder design(eIdProjectFPGA);
        TSourceDocument& sheet = design.Sheet(QStringLiteral("Main.SchDoc"));
        const QString base(length, u'A');
        TNetItem& label = design.NewItem(sheet, eIdNetLabel, base, eElectricPassive, 0, 0);
        // For the length 1 this text is namedsignal_A, which equals the signal's own name
        // NamedSignal_A but for case. The next label has one more letter at its end and tests that
        // the start alone is not enough.
        TNetItem& named = design.NewItem(sheet, eIdNetLabel, QStringLiteral("namedsignal_") + base,
                                         eElectricPassive, 10, 0);
        TNetItem& other = design.NewItem(sheet, eIdNetLabel, QStringLiteral("namedsignal_") + base + u'B',
                                         eElectricPassive, 20, 0);
        TNetItem& pin = design.NewItem(sheet, eIdPin, QStringLiteral("1"), eElectricPassive, 0, 0,
                                       &design.NewPart(sheet, "U1"));
        design.Wire(sheet, std::vector<TNetItem*>{&label, &named, &other, &pin});
        sheet.CompileModel();
        TSignal* signal = sheet.SignalManager().FindSignal(QStringLiteral("NamedSignal_") + base);
        ASSERT_NE(signal, nullptr);
        std::vector<TAbstractObject*> objects;
        signal->CollectObjects(objects);
        // The count of exactly 1 covers both faults: the item left out, and the item listed twice
        // because it is reached in two ways.
        EXPECT_EQ(std::count(objects.begin(), objects.end(), &named), 1)
            << "named as the signal, ignoring case";
        EXPECT_EQ(std::count(objects.begin(), objects.end(), &other), 0) << "one more character";
        EXPECT_EQ(std::count(objects.begin(), objects.end(), &label), 1);
    }
}

TEST_F(SignalSheet, PowerObjectsOfOneNetAreOneSupply) {
    TNetItem& a = Design.NewItem(Sheet, eIdPowerObject, QStringLiteral("GND"), eElectricPower, 0, 0);
    TNetItem& b = Design.NewItem(Sheet, eIdPowerObject, QStringLiteral("GND"), eElectricPower, 10, 0);
    TNetItem& pin = Design.NewItem(Sheet, eIdPin, QStringLiteral("1"), eElectricPassive, 0, 0,
                                   &Design.NewPart(Sheet, "U1"));
    // Wired by pointer, since both power objects have the id GND and a name could not tell them
    // apart.
    Design.Wire(Sheet, std::vector<TNetItem*>{&a, &b, &pin});
    EXPECT_EQ(Compile().join(u'|').toStdString(), "") << "two symbols of one supply are no short";
    ASSERT_EQ(SignalNames(), QStringList{"PowerSignal_GND"});
    // The power name is the signal's name without its PowerSignal_ prefix.
    EXPECT_EQ(Manager().Signals.front()->GetPowerName(), "GND");
}

// The build counts the links of each sub-net's drivers instead of making them; once made for
// a reader, they must say what the counts said: per node, per bit, and which items drive.
TEST_F(SignalSheet, TheCountedDriverLinksAreTheOnesMadeLater) {
    const testing_support::TSyntheticSheet description = testing_support::MakeSyntheticSheet(4000, 7);
    testing_support::BuildSyntheticSheet(Design, Sheet, description);
    Compile();
    // For each node, the links that already exist plus those only counted for its sub-net. The sum
    // must be taken now, because it is compared with the number of real links once they are made.
    std::vector<std::pair<TSignalNode*, int64_t>> nodes;
    for (const auto& object : Manager().AllObjects())
        if (object->InheritsFrom(TSignalNode::StaticClass())) {
            auto* node = static_cast<TSignalNode*>(object.get());
            nodes.emplace_back(node, int64_t(node->Drivers().size()) + node->SubNetDriverLinks);
        }
    // What one bit of a signal reports while the links are still counts, kept for comparison with
    // the lists made later.
    struct TBitFacts {
        TSignal* Signal;
        int32_t Bit;
        bool Driven;
        bool Loaded;
        std::vector<TAbstractObject*> DrivingItems;
    };
    // Takes a copy, sorts it by address and drops repeats, so two lists compare as sets: neither
    // the order nor the number of times an item was met matters.
    const auto distinct = [](std::vector<TAbstractObject*> Items) {
        std::sort(Items.begin(), Items.end());
        Items.erase(std::unique(Items.begin(), Items.end()), Items.end());
        return Items;
    };
    std::vector<TBitFacts> bits;
    int64_t multiplyDriven = 0;
    for (TSignal* signal : Manager().Signals)
        for (int32_t bit = 0; bit < signal->BitCount(); ++bit) {
            std::vector<TAbstractObject*> items;
            signal->CollectBitDriverItems(items, bit);
            bits.push_back(
                {signal, bit, signal->HasBitDriver(bit), signal->HasBitTarget(bit), distinct(items)});
            if (bits.back().DrivingItems.size() > 1) ++multiplyDriven;
        }
    // Without a bit that has several driving items, the comparison of the items below would only
    // cover the easy case.
    ASSERT_GT(multiplyDriven, 0) << "the power nets have several power objects";

    // Turns the counts into link objects. All the facts above must be read before this call, as
    // afterwards they would come from the links themselves.
    Manager().MakeDriverLinks();
    for (const auto& [node, counted] : nodes)
        EXPECT_EQ(int64_t(node->Drivers().size()), counted) << node->GetDescriptor().toStdString();
    for (const TBitFacts& facts : bits) {
        const auto& drivers = facts.Signal->BitDrivers(facts.Bit);
        EXPECT_EQ(!drivers.empty(), facts.Driven) << facts.Signal->Name.toStdString() << " " << facts.Bit;
        EXPECT_EQ(!facts.Signal->BitTargets(facts.Bit).empty(), facts.Loaded)
            << facts.Signal->Name.toStdString() << " " << facts.Bit;
        std::vector<TAbstractObject*> made;
        // A driver entry is either a link, whose driving node leads to the item, or a signal node
        // that drives by itself and holds the item directly. The ObjectId must be tested before
        // the cast.
        for (TSignalObject* entry : drivers)
            made.push_back(entry->ObjectId == eIdSignalLink
                               ? static_cast<TSignalLink*>(entry)->DriverNode->NetItem
                               : static_cast<TSignalNode*>(entry)->NetItem);
        EXPECT_EQ(distinct(made), facts.DrivingItems) << facts.Signal->Name.toStdString() << " " << facts.Bit;
    }
}

// The build sorts by keys made once per sort and finds signals by a case-blind hash: the
// lists must stand in the orders the comparisons give, with names that differ in case and
// leading zeros, designators in natural order and names met more than once.
TEST_F(SignalSheet, TheListsStandInTheOrdersOfTheComparisons) {
    const testing_support::TSyntheticSheet description = testing_support::MakeSyntheticSheet(3000, 11);
    testing_support::BuildSyntheticSheet(Design, Sheet, description);
    // Four pins whose designators differ in case, in leading zeros and in the number of digits, on
    // one net with the label x10; their order is checked at the end of the test.
    Design.Pin(Sheet, "R10-1", eElectricOutput);
    Design.Pin(Sheet, "r9-2", eElectricInput);
    Design.Pin(Sheet, "R9-1", eElectricInput);
    Design.Pin(Sheet, "R009-10", eElectricInput);
    Design.Item(Sheet, eIdNetLabel, "x10");
    Design.Wire(Sheet, "R10-1 r9-2 R9-1 R009-10 x10");
    // Numbers the pins Q1-1 to Q4-1, so each of the four label names gets a net and a part of its
    // own.
    int32_t n = 0;
    for (const char* name : {"X10", "x9", "X010", "X9"}) {
        const QString pin = QStringLiteral("Q%1-1").arg(++n);
        Design.Pin(Sheet, pin, eElectricInput);
        Design.Item(Sheet, eIdNetLabel, QLatin1String(name));
        Design.Wire(Sheet, pin + u' ' + QLatin1String(name));
    }
    Compile();
    // Compares neighbours only, which is enough for a comparison that orders consistently. With
    // Strict set, equal neighbours fail as well, so the list may hold no duplicates.
    const auto inOrder = [](const auto& List, auto Compare, bool Strict) {
        for (size_t i = 1; i < List.size(); ++i) {
            const int c = Compare(List[i - 1], List[i]);
            if (c > 0 || (Strict && c == 0)) return false;
        }
        return true;
    };
    ASSERT_GT(Manager().Signals.size(), 100u);
    EXPECT_TRUE(inOrder(Manager().Signals, CompareSignalObjectNames, false));
    // Of equal names the newest stands first, as a sorted insert puts it.
    for (size_t i = 1; i < Manager().Signals.size(); ++i) {
        TSignal* a = Manager().Signals[i - 1];
        TSignal* b = Manager().Signals[i];
        // Serial ids grow as objects are made, so of two equal names the one with the higher id is
        // newer and must stand first.
        if (CompareSignalObjectNames(a, b) == 0) {
            EXPECT_GT(a->SerialId(), b->SerialId()) << a->Name.toStdString();
        }
    }
    for (TSignal* signal : Manager().Signals) {
        // A signal may not hold two nodes that compare equal, while a sub-net, checked below, may.
        EXPECT_TRUE(inOrder(signal->Nodes, CompareSignalNodes, true)) << signal->Name.toStdString();
        // The two searches are compared with each other and not with the signal, because several
        // signals can share a name and the search returns only one of them.
        EXPECT_EQ(Manager().FindSignal(signal->Name.toLower()), Manager().FindSignal(signal->Name));
    }
    for (TSubNet* subNet : Manager().SubNets) {
        EXPECT_TRUE(inOrder(subNet->Nodes, CompareSignalNodes, false));
        size_t grouped = 0;
        // Relies on the item kinds from eIdPin to eIdPort being consecutive numbers. For each
        // kind, KindNodes must give the nodes in the same order as the full list.
        for (int32_t kind = eIdPin; kind <= eIdPort; ++kind) {
            TSignalNodes expected;
            for (TSignalNode* node : subNet->Nodes)
                if (node->NetItem->ObjectId == kind) expected.push_back(node);
            const auto nodes = subNet->KindNodes(kind);
            EXPECT_EQ(TSignalNodes(nodes.begin(), nodes.end()), expected) << "kind " << kind;
            grouped += nodes.size();
        }
        // The groups together must hold every node once; a node of a kind outside the loop's range
        // would make the sum too small.
        EXPECT_EQ(grouped, subNet->Nodes.size());
    }
    // The output's signal takes the other pins: in the natural order of their designators.
    TSignal* named = Manager().FindSignal(QStringLiteral("pinsignal_r10_1"));
    ASSERT_TRUE(named);
    QStringList pins;
    for (TSignalNode* node : named->Nodes)
        if (node->NetItem->ObjectId == eIdPin &&
            node->NetItem->Part->LogicalDesignator.startsWith(u'R', Qt::CaseInsensitive))
            pins << node->NetItem->Part->LogicalDesignator + u'-' + node->NetItem->PinNumber;
    // R9 and r9 rank together, so their pins 1 and 2 decide; R009 follows, and R10 is last because
    // 10 is more than 9. By characters, R009 and R10 would come before R9.
    EXPECT_EQ(pins, (QStringList{"R9-1", "r9-2", "R009-10", "R10-1"}));
}

// The pins of one net and its label, of designators that order their texts otherwise than
// alone ("U1+" before "U1", "U1" before "U"), of equal designators but for case, of pin
// numbers plain and not: the sub-net's nodes and its signal's stand in the order of the
// comparison, whether the designators can be ranked or not (one that differs from another
// only in leading zeros, or carries a dash).
TEST(SignalModel, PinsStandInTheOrderOfTheirTextsWhateverTheirDesignators) {
    const QStringList common = {"U-1",   "U1-2",  "U1+-1", "U1-1",  "U1-10", "U1-2A", "U1-A",
                                "U1-01", "U1A-1", "U10-1", "U2-1",  "u2-3",  "U2-2",  "U_1-1",
                                "U1_-1", "U!-1",  "U-10",  "U1-9",  "U9-1",  "U9-03", "A-1",
                                "a-2",   "Z9-1",  "U1-1x", "U1+-2", "U1+-10"};
    // Each row adds what one kind of designator needs to the common pins: nothing, numbers with
    // leading zeros, a dash inside an assigned designator, or a blank.
    const struct {
        const char* Name;
        QStringList Extra;
        const char* Assigned; // a part's assigned designator, "" for none
    } cases[] = {
        {"ranked", {}, ""},
        {"leading zeros", {"U01-1", "U01-3"}, ""},
        {"a dash", {}, "U1-B"},
        {"a blank", {"U 3-1"}, ""},
    };
    for (const auto& c : cases) {
        testing_support::TDesignBuilder design(eIdProjectFPGA);
        TSourceDocument& sheet = design.Sheet(QStringLiteral("Main.SchDoc"));
        std::vector<TNetItem*> pins;
        for (const QString& name : common + c.Extra)
            pins.push_back(&design.Pin(sheet, name, eElectricInput));
        // The index found in common fits pins only while both stand in the same order, so this
        // must come before the list is reversed. The designator belongs to the part and so holds
        // for each of its pins.
        if (*c.Assigned)
            pins[size_t(common.indexOf("U9-1"))]->Part->AssignedDesignator = QLatin1String(c.Assigned);
        // Two labels of one name but for case name the signal that the pins share: its list
        // holds more than pins, and one of the two equal labels.
        pins.push_back(&design.Item(sheet, eIdNetLabel, QStringLiteral("U1")));
        pins.push_back(&design.Item(sheet, eIdNetLabel, QStringLiteral("u1")));
        // Reversed, so that the sorts have work to do.
        std::reverse(pins.begin(), pins.end());
        design.Wire(sheet, pins);
        sheet.CompileModel();
        TSignalManager& manager = sheet.SignalManager();
        ASSERT_EQ(manager.SubNets.size(), 1u) << c.Name;
        const TSubNet& subNet = *manager.SubNets.front();
        ASSERT_EQ(subNet.Nodes.size(), pins.size()) << c.Name;
        ASSERT_EQ(manager.Signals.size(), 1u) << c.Name;
        const TSignalNodes& signalNodes = manager.Signals.front()->Nodes;
        // Every pin and one label: U1 and u1 compare equal in the signal's list, so one of the two
        // is left out, while the sub-net above keeps both.
        ASSERT_EQ(signalNodes.size(), pins.size() - 1) << c.Name;
        for (const TSignalNodes* list : {&subNet.Nodes, &signalNodes}) {
            // Only the sub-net keeps both labels.
            const int most = list == &subNet.Nodes ? 0 : -1;
            for (size_t i = 1; i < list->size(); ++i)
                EXPECT_LE(CompareSignalNodes((*list)[i - 1], (*list)[i]), most)
                    << c.Name << ": " << (*list)[i - 1]->NetItem->GetLongDescriptor().toStdString() << " / "
                    << (*list)[i]->NetItem->GetLongDescriptor().toStdString();
        }
    }
}

using testing_support::PropertyRows;
using testing_support::TreeCaptions;

// A pin driving a port and an input; a bus between ports of opposite orders and a label:
// pairs bit by bit, sorted, each once, named by what the other end is.
TEST_F(SignalSheet, TheDebuggingTreeShowsASignalsLinksPortsAndProperties) {
    Design.Pin(Sheet, "U1-1", eElectricOutput);
    Design.Item(Sheet, eIdPort, "Q", 0, 0, eElectricOutput);
    Design.Pin(Sheet, "U2-1", eElectricInput);
    Design.Wire(Sheet, "U1-1 Q U2-1");
    Design.Item(Sheet, eIdPort, "B[3..0]", 0, 0, eElectricInput);
    Design.Item(Sheet, eIdNetLabel, "A[0..3]");
    Design.Item(Sheet, eIdPort, "C[0..3]", 0, 0, eElectricOutput);
    Design.Wire(Sheet, "B[3..0] A[0..3] C[0..3]");
    Compile();
    // The bus gives a single signal, named after the input port that drives it; the label and the
    // output port join it and get no listed signal of their own.
    ASSERT_EQ(SignalNames(), (QStringList{"PinSignal_U1_1", "PortSignal_B"}));

    // Adds the signal to a fresh tree and returns the captions, indented by level, with the width
    // as a last entry. With one column there is nowhere to put the width, so a dash stands in for
    // it.
    const auto tree = [](TSignal& Signal, int Columns) {
        TXPTreeList list;
        list.CreateColumn(QStringLiteral("Name"), QStringLiteral("Name"));
        if (Columns > 1) list.CreateColumn(QStringLiteral("Width"), QStringLiteral("Width"));
        TdxTreeListNode* node = Signal.AddToTree(&list, nullptr);
        // The tree node carries the signal's serial id, which ties a row in the tree to its
        // object.
        EXPECT_EQ(TreeNodeDataId(&list, node), Signal.SerialId());
        return TreeCaptions(node) << (Columns > 1 ? list.Values(node, 1) : QStringLiteral("-"));
    };
    TSignal& pin = *Manager().Signals[0];
    EXPECT_EQ(tree(pin, 2), (QStringList{"U1_1", "  Q Driven By Pin U1_1", "  Driven By Node Pin U1-1",
                                         "  Driving Node Pin U2-1", "1"}));
    EXPECT_EQ(tree(pin, 1).last(), "-") << "one column: no width";
    const QStringList pinProperties = PropertyRows(pin);
    // The first three rows are skipped, as they do not concern the signal's own data; the owner
    // document among them is checked separately below.
    EXPECT_EQ(pinProperties.mid(3),
              (QStringList{"Name|PinSignal_U1_1", "VHDL Declaration|STD_LOGIC", "Description|PinSignal_U1_1",
                           "Prefix|PinSignal_U1_1", "Bus Type|Undefined", "Range 1|", "Range 2|",
                           "Range Value 1|-1", "Range Value 2|-1", "Width|1", "Fully Driven|True",
                           "Has Any Load|True", "Node Count|3", "Linked Net Count|1", "Driver Count|1",
                           "Target Count|1", "Driven By Signal|Q Driven By Pin U1_1",
                           "Driven By Node|Pin U1-1", "Driving Node|Pin U2-1"}));
    EXPECT_EQ(pinProperties.first(), "Owner Document|Main.SchDoc");

    TSignal& bus = *Manager().Signals[1];
    // The bits pair by their place in the range, not by number. B[3..0] begins with bit 3 and
    // A[0..3] with bit 0, so B(3) drives A(0), B(2) drives A(1), and so on to B(0) with A(3).
    EXPECT_EQ(tree(bus, 2),
              (QStringList{"B(3..0)", "  B(0) Driven By Port B(3)", "  B(0) Driving Signal A(3) As Net Label",
                           "  B(1) Driven By Port B(2)", "  B(1) Driving Signal A(2) As Net Label",
                           "  B(2) Driven By Port B(1)", "  B(2) Driving Signal A(1) As Net Label",
                           "  B(3) Driven By Port B(0)", "  B(3) Driving Signal A(0) As Net Label", "4"}));
    const QStringList busProperties = PropertyRows(bus);
    EXPECT_TRUE(busProperties.contains("Bus Type|High value first"));
    EXPECT_TRUE(busProperties.contains("Width|4"));
    EXPECT_TRUE(busProperties.contains("Driving Signal|B(3) Driving Signal A(0) As Net Label"));
    // Four bits with one driving and one driven row each, as in the tree, give eight rows; a pair
    // listed twice would raise the count.
    EXPECT_EQ(busProperties.filter("Signal|").size(), 8);
}

namespace signal_model_bus_base_names_test {

// The build indexes the bus base names in its walk over the items: the names it leaves are
// those the document's own index gives, old ones gone.
TEST_F(SignalSheet, TheBuildLeavesTheBusBaseNamesOfTheDocumentsIndex) {
    Design.Pin(Sheet, "U1-1", eElectricOutput);
    for (const char* name : {"D[0..7]", "E[3..0]", "F[a..b]", "G[1]", "H(0..7)", "[0..1]"})
        Design.Item(Sheet, eIdNetLabel, name);
    Design.Item(Sheet, eIdPort, "P[1..2]", 0, 0, eElectricInput);
    Design.Item(Sheet, eIdPowerObject, "V[0..1]");
    Design.Wire(Sheet, "U1-1 D[0..7] E[3..0] F[a..b] G[1] H(0..7) [0..1] P[1..2] V[0..1]");
    Sheet.CompileModel();
    // A name that no item has: it must be gone after the build, which shows that the set is made
    // anew and not added to.
    Sheet.BusBaseNames.insert(QStringLiteral("OLD"));
    Sheet.BuildSignalModel();
    // A copy is needed, because the next call fills the same set again and the comparison would
    // otherwise be of the set with itself.
    const QSet<QString> built = Sheet.BusBaseNames;
    Sheet.BuildBusBaseNameIndexOfNets();
    EXPECT_EQ(built, Sheet.BusBaseNames);
    EXPECT_EQ(built, (QSet<QString>{"D", "E", "P"}));
}

} // namespace signal_model_bus_base_names_test
