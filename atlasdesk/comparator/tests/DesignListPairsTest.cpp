// Nets by pin keys, classes, differential pairs, rooms and rules of a schematic design
// against its PCB, each run after the component match that gives the pins their keys.
#include <gtest/gtest.h>

#include <QFile>

#include "atlasdesk/comparator/ComponentListPair.h"
#include "atlasdesk/comparator/DesignIntentListPairs.h"
#include "atlasdesk/comparator/NetListPairs.h"
#include "atlasdesk/comparator/tests/ListPairTestSupport.h"
#include "testing/DialogAnswers.h"

namespace design_list_pairs_test {

using namespace atlasdesk;
using list_pair_testing::TTestComparator;

// Nets and classes of components can only be compared once the components are paired, because
// members meet through those pairs. Run() therefore matches the components first, drops what that
// reported, and then runs the pair under test.
class DesignListPairs : public ::testing::Test {
protected:
    testing_support::TDesignBuilder Design;
    TSourceDocument& Sch = Design.Sheet("Main.SchDoc");
    TSourceDocument& Pcb = Design.Pcb("Board.PcbDoc");

    // The differences of the pair under test, after a component match whose differences
    // are dropped.
    QStringList Run(TListPair& Pair, TTestComparator& Comparator) {
        // This object lives until Run() returns, so the component match is still in place while
        // the pair under test runs.
        TListPair_Components components(&Comparator, &Sch.Components, &Pcb.Components);
        // Yes to the designator question: components that stay unmatched do so by both keys.
        testing_support::DialogAnswers answers(mrYes);
        EXPECT_TRUE(components.Run());
        // Without this, leftover components would appear among the differences of the nets,
        // classes or rooms. It also clears what an earlier run with the same comparator reported.
        Comparator.Manager.Clear();
        // Silence starts only after the component match. A silent match with components left on
        // both sides would return false instead of asking, as with U3 and U9 in the first test.
        TSilentComparisonScope silent;
        EXPECT_TRUE(Pair.Run());
        // In text order: the manager keeps its own order.
        QStringList differences = Comparator.Differences();
        // Text order puts "17 ..." before "3 ...", and the expected lists are written that way.
        differences.sort();
        return differences;
    }
    // QString::number() keeps six significant digits, so a score of 0.8660254 reads "0.866025".
    static QStringList Matches(TListPair& Pair) {
        QStringList result;
        for (const auto& p : Pair.Pairs())
            result << ComparisonName(p->ReferenceObject) + u'=' + ComparisonName(p->TargetObject) + u' ' +
                          QString::number(p->Percentage);
        return result;
    }
};

TEST_F(DesignListPairs, NetsMatchByPinKeysWhateverTheirNamesAndDesignators) {
    Design.FullComponent(Sch, "U1", "A");
    Design.FullComponent(Sch, "U2", "B");
    Design.FullComponent(Sch, "U3", "C");
    Design.FullComponent(Pcb, "U10", "A");
    Design.FullComponent(Pcb, "U20", "B");
    // U9 has no id, and its designator is not U3, so neither key pairs it with the sheet's U3.
    // Their pins get no match key.
    Design.FullComponent(Pcb, "U9", "");
    Design.NamedNet(Sch, "CLK", "U1-1 U2-1");
    Design.NamedNet(Pcb, "SCLK", "U10-1 U20-1");
    // One pin of an unmatched component on each side: never perfect, too few shared pins for
    // a partial match, so paired by name.
    Design.NamedNet(Sch, "N2", "U1-2 U3-1");
    Design.NamedNet(Pcb, "N2", "U10-2 U9-1");
    TTestComparator comparator(Sch, Pcb);
    TListPair_Nets nets(&comparator, &Sch.Nets, &Pcb.Nets);
    const QStringList differences = Run(nets, comparator);
    // CLK and SCLK both hold COMP0-1 and COMP1-1 and match fully at 100. The N2 nets share only
    // COMP0-2, and the pair made by name shows 0.25, not the 0.5 that sqrt(1/2 * 1/2) would give.
    EXPECT_EQ(Matches(nets), (QStringList{"CLK=SCLK 100", "N2=N2 0.25"}));
    // 17 is the changed net name, and each 3 is a pin found on one side only.
    EXPECT_EQ(differences, (QStringList{"17 CLK/SCLK", "3 -/Pin U9-1", "3 Pin U3-1/-"}));
}

TEST_F(DesignListPairs, NetsSharingMostPinsMatchPartially) {
    const QStringList pins{"1", "2", "3", "4"};
    Design.FullComponent(Sch, "U4", "A", "", pins);
    Design.FullComponent(Sch, "U6", "C", "", pins);
    Design.FullComponent(Pcb, "U4", "A", "", pins);
    Design.FullComponent(Pcb, "U5", "", "", pins);
    // W holds COMP0-1 to COMP0-4. W2 shares the first three and has U5-1 in place of the fourth,
    // so three of four pins meet on each side: sqrt(3/4 * 3/4) = 0.75.
    Design.NamedNet(Sch, "W", "U4-1 U4-2 U4-3 U4-4");
    Design.NamedNet(Pcb, "W2", "U4-1 U4-2 U4-3 U5-1");
    // Two of three pins shared: sqrt(2/3 * 2/2) = 0.82, but below MinMatch 3 and not all.
    Design.NamedNet(Sch, "V", "U6-1 U6-2");
    // U5 and U6 have no partner, so V and V2 have no key in common and different names. Both stay
    // unmatched.
    Design.NamedNet(Pcb, "V2", "U5-2 U5-3");
    TTestComparator comparator(Sch, Pcb);
    TListPair_Nets nets(&comparator, &Sch.Nets, &Pcb.Nets);
    const QStringList differences = Run(nets, comparator);
    EXPECT_EQ(Matches(nets), QStringList{"W=W2 0.75"});
    // The log is read while the net pair still exists, so it must already be on disk when Run()
    // returns.
    QFile log(TComparisonLog::Folder() + "/Compare Nets.Log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString lines = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(lines.contains("Add Partial Pair (0.75 - Ref:W Tar:W2\n   RefMember:Pin U4-1 COMP0-1\n"))
        << lines.toStdString();
    // W/W2 gives a changed name and one extra pin on each side, U4-4 and U5-1. V and V2 are
    // reported as whole nets, without their pins.
    EXPECT_EQ(differences, (QStringList{"17 W/W2", "2 -/V2", "2 V/-", "3 -/Pin U5-1", "3 Pin U4-4/-"}));
}

TEST_F(DesignListPairs, SchematicPinMeetsThePadItsFootprintMapsItTo) {
    for (const bool mapped : {true, false}) {
        testing_support::TDesignBuilder design;
        TSourceDocument& sch = design.Sheet("Main.SchDoc");
        TSourceDocument& pcb = design.Pcb("Board.PcbDoc");
        // The pin map "(A1:1)(A2:2)" sends schematic pin A1 to pad 1 and A2 to pad 2. The second
        // round leaves it out, with everything else the same.
        design.FullComponent(sch, "U1", "A", "SOT23", {"A1", "A2"}, mapped ? "(A1:1)(A2:2)" : "");
        design.FullComponent(sch, "U2", "B");
        design.FullComponent(pcb, "U1", "A", "SOT23", {"1", "2"});
        design.FullComponent(pcb, "U2", "B");
        design.NamedNet(sch, "NET1", "U1-A1 U2-1");
        design.NamedNet(pcb, "NET1", "U1-1 U2-1");
        TTestComparator comparator(sch, pcb);
        // The pin is fetched before the comparison, so the same object can be checked during it
        // and after the pairs are gone.
        TNetItem* pin = static_cast<TNet*>(sch.Nets.GetItem(0))->GetPins()[0];
        {
            // The net pair is built before the components are matched and still sees their keys,
            // because it is run only afterwards.
            TListPair_Nets nets(&comparator, &sch.Nets, &pcb.Nets);
            TListPair_Components components(&comparator, &sch.Components, &pcb.Components);
            ASSERT_TRUE(components.Run());
            EXPECT_EQ(PinMatchKey(pin), mapped ? "COMP0-1" : "COMP0-A1");
            comparator.Manager.Clear();
            TSilentComparisonScope silent;
            ASSERT_TRUE(nets.Run());
            // With the map both nets hold COMP0-1 and COMP1-1. Without it the sheet's pin is
            // COMP0-A1 and the board's COMP0-1: only U2's pin is shared, the nets pair by name,
            // and each side has one extra pin.
            EXPECT_EQ(Matches(nets), QStringList{mapped ? "NET1=NET1 100" : "NET1=NET1 0.25"});
            EXPECT_EQ(comparator.Differences().size(), mapped ? 0 : 2) << "the unmapped pin is an extra node";
        }
        // The pad number replaces the designator only while the list pairs exist. These checks
        // stand outside their scope to see it restored.
        EXPECT_EQ(ComparisonPinDesignator(pin), "A1") << "the pin compares by its own designator again";
        EXPECT_EQ(pin->Id, "A1") << "the model's pin was never changed";
    }
}

TEST_F(DesignListPairs, RoomsScoreByNameScopeAndLayer) {
    // The scores fit 0.9 for the name, 0.9 for the scope and 0.1 for the layer, added up: all
    // three give 1.9, "ROOM" with the same layer 1.0, and the scope alone 0.9. Name and scope are
    // compared without case.
    const struct {
        QString name, scope;
        uint8_t layer;
        double score;
    } cases[] = {
        {"Room", "InComponentClass('A')", 1, 1.9},
        {"Room", "InComponentClass('A')", 2, 1.8},
        {"ROOM", "x", 1, 1.0},
        {"Other", "incomponentclass('a')", 2, 0.9},
        {"Other", "x", 1, 0.1},
    };
    TRoom& reference = Design.Room(Sch, "Room", "InComponentClass('A')", 1);
    for (const auto& c : cases) {
        // Each target stays on the board, so the document holds five rooms by the end of the loop.
        TRoom& target = Design.Room(Pcb, c.name, c.scope, c.layer);
        TListPair_Rooms rooms(nullptr, &Sch.Rooms, &Pcb.Rooms);
        EXPECT_DOUBLE_EQ(rooms.MatchScore(&target, &reference), c.score) << c.name.toStdString();
    }
    // Only the last, which shares nothing but its layer, stays unmatched.
    TTestComparator comparator(Sch, Pcb);
    // One reference room faces five targets and can take only one. It takes the best, 1.9, and the
    // other four are reported as extra, however well they scored.
    TListPair_Rooms rooms(&comparator, &Sch.Rooms, &Pcb.Rooms);
    const QStringList differences = Run(rooms, comparator);
    EXPECT_EQ(Matches(rooms), QStringList{"Room=Room 1.9"});
    EXPECT_EQ(rooms.UnmatchedTargetObjects().GetCount(), 4);
    EXPECT_EQ(differences.filter("11 ").size(), 4) << differences.join('\n').toStdString();
}

TEST_F(DesignListPairs, RulesPairByUniqueIdAndReportWhatChanged) {
    // The third argument is the unique id. The first two rules share theirs, "R2" and "r2"
    // counting as equal; the last has R3 against R4 and stays unpaired although its name and scope
    // are the same on both sides.
    Design.Rule(Sch, 1, "R1", "All", "Width");
    Design.Rule(Pcb, 1, "R1", "InNet('GND')", "Width");
    Design.Rule(Sch, 2, "R2", "All", "Via");
    Design.Rule(Pcb, 2, "r2", "All", "Renamed via");
    Design.Rule(Sch, 3, "R3", "All", "Clearance");
    Design.Rule(Pcb, 3, "R4", "All", "Clearance");
    TTestComparator comparator(Sch, Pcb);
    TListPair_Rules rules(&comparator, &Sch.Rules, &Pcb.Rules);
    const QStringList differences = Run(rules, comparator);
    // The changed scope lowers Width to 0.8. Via keeps 100 although its name differs.
    EXPECT_EQ(Matches(rules), (QStringList{"Via=Renamed via 100", "Width=Width 0.8"}))
        << "the name is not compared";
    EXPECT_EQ(differences.filter("24 ").size(), 1) << "the changed scope";
    EXPECT_EQ(rules.UnmatchedTargetObjects().GetCount(), 1) << "different unique ids are never paired";
    EXPECT_EQ(rules.UnmatchedReferenceObjects().GetCount(), 1);
}

TEST_F(DesignListPairs, DifferentialPairsCompareTheirNetsOnlyWhenTheyHoldTwo) {
    Design.FullComponent(Sch, "U1", "A", "", {"1", "2", "3"});
    Design.FullComponent(Pcb, "U1", "A", "", {"1", "2", "3"});
    TNet& p = Design.NamedNet(Sch, "D_P", "U1-1");
    TNet& n = Design.NamedNet(Sch, "D_N", "U1-2");
    TNet& x = Design.NamedNet(Sch, "D_X", "U1-3");
    TNet& pcbP = Design.NamedNet(Pcb, "D_P", "U1-1");
    TNet& pcbN = Design.NamedNet(Pcb, "D_N", "U1-2");
    // Three nets on the sheet against two on the board: the pair still matches, but its nets are
    // not compared, so the missing D_X is not reported.
    Design.DifferentialPair(Sch, "THREE", {&p, &n, &x});
    Design.DifferentialPair(Pcb, "THREE", {&pcbP, &pcbN});
    // Both sides hold the same two nets in opposite order. The nets are compared by position, so
    // this gives two differences, 32 and 33, one for each place.
    Design.DifferentialPair(Sch, "SWAPPED", {&p, &n});
    Design.DifferentialPair(Pcb, "SWAPPED", {&pcbN, &pcbP});
    TTestComparator comparator(Sch, Pcb);
    TListPair_DifferentialPairs pairs(&comparator, &Sch.DifferentialPairs, &Pcb.DifferentialPairs);
    const QStringList differences = Run(pairs, comparator);
    EXPECT_EQ(Matches(pairs).size(), 2);
    EXPECT_EQ(differences, (QStringList{"32 SWAPPED/SWAPPED", "33 SWAPPED/SWAPPED"}))
        << "no net differences for three nets, no extra members for pairs";
}

TEST_F(DesignListPairs, ClassesMatchByMembersAndMechanicalMembersAreNeverExtra) {
    TFullComponent& u1 = Design.FullComponent(Sch, "U1", "A");
    TFullComponent& u2 = Design.FullComponent(Sch, "U2", "B");
    TFullComponent& u3 = Design.FullComponent(Sch, "U3", "C");
    TFullComponent& mh = Design.FullComponent(Sch, "MH1", "");
    mh.ComponentKind = eComponentKind_Mechanical;
    TFullComponent& t1 = Design.FullComponent(Pcb, "U1", "A");
    TFullComponent& t2 = Design.FullComponent(Pcb, "U2", "B");
    TFullComponent& t3 = Design.FullComponent(Pcb, "U3", "C");
    // Three members are shared, out of four on the sheet and three on the board: sqrt(3/4 * 3/3) =
    // 0.866. So MH1 still counts in the score, though it is not reported as an extra member.
    Design.ComponentClass(Sch, "Power", {&u1, &u2, &u3, &mh});
    Design.ComponentClass(Pcb, "POWER_RENAMED", {&t1, &t2, &t3});
    // One shared member is too few for a partial match by members, so the equal name brings the
    // pair together, and the board's additional U2 is reported.
    Design.ComponentClass(Sch, "Small", {&u1});
    Design.ComponentClass(Pcb, "Small", {&t1, &t2});
    TTestComparator comparator(Sch, Pcb);
    TListPair_ComponentClasses classes(&comparator, &Sch.ComponentClasses, &Pcb.ComponentClasses);
    const QStringList differences = Run(classes, comparator);
    EXPECT_EQ(Matches(classes), (QStringList{"Power=POWER_RENAMED 0.866025", "Small=Small 0.25"}));
    EXPECT_EQ(differences, (QStringList{"18 Power/POWER_RENAMED", "7 -/Component U2"}))
        << "the mechanical member is no extra member";
}

TEST_F(DesignListPairs, NetClassesByMemberNamesAndChannelClassesByNameOnly) {
    Design.FullComponent(Sch, "U1", "A");
    Design.FullComponent(Pcb, "U1", "A");
    TNet& gnd = Design.NamedNet(Sch, "GND", "U1-1");
    TNet& vcc = Design.NamedNet(Sch, "VCC", "U1-2");
    // "gnd" against "GND" shows that net names are compared without case. Run() pairs no nets
    // beforehand, so the names are all the classes have to go by.
    TNet& pcbGnd = Design.NamedNet(Pcb, "gnd", "U1-1");
    TNet& pcbVcc = Design.NamedNet(Pcb, "VCC", "U1-2");
    Design.NetClass(Sch, "Power", {&gnd, &vcc});
    Design.NetClass(Pcb, "PWR", {&pcbGnd, &pcbVcc});
    TSourceDocument& a = Design.Sheet("A.SchDoc");
    TSourceDocument& b = Design.Sheet("B.SchDoc");
    Design.ChannelClass(Sch, "Channels", {&a});
    // The board's class has sheet B in addition. It still pairs at 1 and reports nothing, since
    // only the name counts for channel classes.
    Design.ChannelClass(Pcb, "Channels", {&a, &b});
    Design.ChannelClass(Pcb, "Other", {&a});
    TTestComparator comparator(Sch, Pcb);
    TListPair_NetClasses netClasses(&comparator, &Sch.NetClasses, &Pcb.NetClasses);
    EXPECT_EQ(Run(netClasses, comparator), QStringList{"19 Power/PWR"}) << "all members match: 1.0";
    // A full match of classes is 1, while nets whose pins all meet get 100.
    EXPECT_EQ(Matches(netClasses), QStringList{"Power=PWR 1"});
    comparator.Manager.Clear();
    TListPair_ChannelClasses channels(&comparator, &Sch.ChannelClasses, &Pcb.ChannelClasses);
    EXPECT_EQ(Run(channels, comparator), QStringList{"6 -/Channel Class [Other]"})
        << "members are not compared";
    EXPECT_EQ(Matches(channels), QStringList{"Channels=Channels 1"});
}

// Components compare their parameters for a document kind that asks for it.
class TParameterComparingPair : public TListPair_Components {
public:
    using TListPair_Components::TListPair_Components;
    // True whatever the two documents are, so the test does not depend on what their kinds ask
    // for.
    bool ComparesParameters() override { return true; }
};

TEST_F(DesignListPairs, ParametersByNameValueAndKind) {
    TFullComponent& r = Design.FullComponent(Sch, "U1", "A");
    TFullComponent& t = Design.FullComponent(Pcb, "U1", "A");
    // A component shows the parameters of its part (which owns them).
    TPart& rp = *r.SubPart(0);
    TPart& tp = *t.SubPart(0);
    // "Value" and "value" are taken as one parameter, so this is a changed value and not two extra
    // parameters.
    rp.AddParameter("Value", "10k");
    tp.AddParameter("value", "22k");
    // Tolerance has the same text on both sides and differs only in its kind, which is reported on
    // its own.
    rp.AddParameterOfKind("Tolerance", "1", eParameterKind_String);
    tp.AddParameterOfKind("Tolerance", "1", eParameterKind_Integer);
    rp.AddParameter("OnlyHere", "x");
    tp.AddParameter("OnlyThere", "y");
    tp.AddParameter("Comment", "system")->IsSystem = true;
    // Gathering comes after the last parameter is added and marked, so that the components show
    // the complete set when they are compared.
    r.GatherParameters();
    t.GatherParameters();
    TTestComparator comparator(Sch, Pcb);
    TParameterComparingPair pair(&comparator, &Sch.Components, &Pcb.Components);
    ASSERT_TRUE(pair.Run());
    QStringList kinds;
    for (const QString& line : comparator.Differences())
        kinds << line.section(u' ', 0, 0);
    kinds.sort();
    // The two 12s are OnlyHere and OnlyThere. The system parameter Comment exists on the board
    // only and would have made a third.
    EXPECT_EQ(kinds, (QStringList{"12", "12", "22", "23"}))
        << "a value and a kind changed, one extra parameter each side, none for a system parameter";
}

} // namespace design_list_pairs_test
