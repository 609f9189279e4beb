// The pairing of a reference and a target FPGA project's ports with their constraint
// groups, on two small compiled projects: pairing by name, one-sided rows, the first of two
// groups of a port, empty values, bus decisions carried to their members, and what the rows
// record in the target's port-to-pin map.
#include <gtest/gtest.h>

#include <functional>

#include "atlasdesk/eco/ChangeManager.h"
#include "atlasdesk/fpga/ConstraintGroupsMatcher.h"
#include "atlasdesk/fpga/PortPinMappings.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/projects/Configurations.h"
#include "atlasdesk/readers/Constraints.h"
#include "testing/DesignBuilder.h"
#include "testing/ModelTestEnvironment.h"

using namespace atlasdesk;

namespace {

// One side of the comparison: an FPGA project with one sheet and the configuration "Board". Top
// and Configuration are taken from Design and so have to stand after it. Ports are added first and
// then compiled, as the matcher sees compiled ports only.
struct TFpgaSide {
    testing_support::TDesignBuilder Design{eIdProjectFPGA};
    TSourceDocument& Top = Design.Sheet(QStringLiteral("Top.SchDoc"));
    TConfiguration* Configuration = Design.Project().AddConfiguration(QStringLiteral("Board"));
    // Shared by each bus made on this side, so a test makes at most one bus per side.
    InterfacePtr<IInterface> BusObject{new TInterfacedObject<IInterface>};

    // The ports were made by Design and are only listed in Top, so the list and the compile
    // results are emptied before Design is destroyed.
    ~TFpgaSide() {
        Top.Ports.Clear();
        Design.Project().ClearCompileResults();
    }
    TNetItem& Port(const QString& Name, bool Inferred = false) {
        TNetItem& port = Design.Item(Top, eIdPort, Name);
        port.Inferred = Inferred;
        Top.Ports.Add(&port);
        // The compiled design finds its ports on their nets.
        Design.Wire(Top, Name);
        return port;
    }
    // The bus port and its inferred bits, which share the bus's sheet object.
    void Bus(const QString& Prefix, int32_t First, int32_t Second) {
        TNetItem& bus = Port(QStringLiteral("%1[%2..%3]").arg(Prefix).arg(First).arg(Second));
        bus.BusPrefix = Prefix;
        bus.BusRangeValue1 = First;
        bus.BusRangeValue2 = Second;
        // The kind follows the order in which the ends are given; a bus with equal ends counts as
        // low value first.
        bus.BusKind = First <= Second ? eBusKindLowValueFirst : eBusKindHighValueFirst;
        bus.SCHObjectHandle = BusObject;
        // Runs upward whichever end comes first, both ends included: D[1..0] and D[0..1] both give
        // the bits D0 and D1.
        for (int32_t n = std::min(First, Second); n <= std::max(First, Second); ++n) {
            TNetItem& bit = Port(Prefix + QString::number(n), true);
            bit.BusPrefix = Prefix;
            bit.BusIndex = n;
            bit.SCHObjectHandle = BusObject;
        }
    }
    // Constraints is a list of name=value entries divided by bars: "FPGA_PINNUM=A1|FPGA_SLEW=FAST"
    // adds two constraints. An empty text gives a group with none.
    TConstraintGroup& Group(const QString& Port, const QString& Constraints = QString()) {
        TConstraintGroup* group = Configuration->AddConstraintGroup(eIdPort, Port);
        group->OwnerDocument = &Top;
        // The value is all that follows the first equals sign, and commas do not divide, so
        // "FPGA_PINNUM=E1,E2" is one constraint with the value "E1,E2".
        for (const QString& entry : Constraints.split(u'|', Qt::SkipEmptyParts))
            group->AddConstraint(entry.section(u'=', 0, 0), entry.section(u'=', 1));
        return *group;
    }
    void Compile() {
        TProject& project = Design.Project();
        project.TopLevelLogicalDocument = &Top;
        project.PhysicalDocuments = {&Top};
        project.FlattenProject(eFlatten_Flat, nullptr);
    }
};

// The matcher stands last and is therefore destroyed first, while the ports and groups its rows
// point to still exist.
struct TTwoProjects {
    testing_support::TModelTestEnvironment Env;
    TFpgaSide Ref, Target;
    TConstraintGroupsMatcher Matcher;

    void Match() {
        Matcher.Match(&Ref.Design.Project(), &Target.Design.Project(), Ref.Configuration,
                      Target.Configuration);
    }
    // An empty name stands for a missing port. The names are compared with their case, so the pair
    // CLK and clk is found only as written. The row still belongs to the matcher, and the pointer
    // must not be used after the row is removed.
    TMatchedConstraintGroup* RowOf(const QString& RefName, const QString& TargetName) const {
        for (const auto& row : Matcher.Groups)
            if ((row->RefPort ? row->RefPort->Id : QString()) == RefName &&
                (row->TargetPort ? row->TargetPort->Id : QString()) == TargetName)
                return row.get();
        return nullptr;
    }
    // "ref|target|Id|state" per row, "-" for a missing port and "?" for the marker.
    QStringList Rows() const {
        // A pair gives a text such as "CLK|clk|CLK|1", and an undecided row with only a reference
        // port "RX|-|?|0".
        QStringList rows;
        for (const auto& row : Matcher.Groups)
            rows << QStringLiteral("%1|%2|%3|%4")
                        .arg(row->RefPort ? row->RefPort->Id : QStringLiteral("-"),
                             row->TargetPort ? row->TargetPort->Id : QStringLiteral("-"),
                             row->IsDecided() ? row->Id : QStringLiteral("?"))
                        .arg(row->MatchState);
        return rows;
    }
};

TEST(ConstraintGroupsMatcher, PairsByNameAndListsTheOneSidedRowsInNameOrder) {
    struct TCase {
        const char* Name;
        QStringList RefPorts, TargetPorts;
        // False leaves the target uncompiled. Its CLK is then not seen, and the reference's CLK
        // stays one-sided although both sides have the name.
        bool CompileTarget;
        QStringList Rows;
    } cases[] = {
        {"names differing in case pair",
         {"led", "CLK", "RX"},
         {"TX", "clk", "LED"},
         true,
         {"CLK|clk|CLK|1", "led|LED|led|1", "RX|-|?|0", "-|TX|?|0"}},
        {"a project never compiled gives no ports", {"CLK", "A"}, {"CLK"}, false, {"A|-|?|0", "CLK|-|?|0"}},
        {"no ports at all", {}, {}, true, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh pair of projects for each case, so no ports or rows carry over.
        TTwoProjects p;
        for (const QString& name : c.RefPorts)
            p.Ref.Port(name);
        for (const QString& name : c.TargetPorts)
            p.Target.Port(name);
        p.Ref.Compile();
        if (c.CompileTarget) p.Target.Compile();
        p.Match();
        EXPECT_EQ(p.Rows(), c.Rows);
    }
}

TEST(ConstraintGroupsMatcher, TheFirstGroupOfAPortIsAttachedAndValuesCompare) {
    TTwoProjects p;
    p.Ref.Port(QStringLiteral("CLK"));
    p.Ref.Port(QStringLiteral("LED"));
    p.Ref.Port(QStringLiteral("NEW"));
    p.Target.Port(QStringLiteral("clk"));
    p.Target.Port(QStringLiteral("LED"));
    p.Target.Port(QStringLiteral("OLD"));
    // Kept by reference, so that the test can check that this very group is attached and not the
    // second one.
    TConstraintGroup& first =
        p.Ref.Group(QStringLiteral("CLK"), QStringLiteral("FPGA_PINNUM=A1|FPGA_SLEW=FAST"));
    // A second group for the same port, as case does not count. Its pin B9 must not show up in the
    // row.
    p.Ref.Group(QStringLiteral("clk"), QStringLiteral("FPGA_PINNUM=B9"));
    // The pin differs only in case and counts as agreed, while SLOW against FAST does not.
    p.Target.Group(QStringLiteral("CLK"), QStringLiteral("FPGA_PINNUM=a1|FPGA_SLEW=SLOW"));
    // Both LED groups hold neither a pin nor a standard.
    p.Ref.Group(QStringLiteral("LED"), QStringLiteral("FPGA_DRIVE=4"));
    p.Target.Group(QStringLiteral("LED"), QStringLiteral("FPGA_DRIVE=8"));
    p.Ref.Group(QStringLiteral("NEW"), QStringLiteral("FPGA_PINNUM=C3|FPGA_IOSTANDARD=LVTTL33"));
    p.Target.Group(QStringLiteral("OLD"), QStringLiteral("FPGA_PINNUM=D1"));
    p.Ref.Compile();
    p.Target.Compile();
    p.Match();
    TMatchedConstraintGroup* clk = p.RowOf(QStringLiteral("CLK"), QStringLiteral("clk"));
    TMatchedConstraintGroup* led = p.RowOf(QStringLiteral("LED"), QStringLiteral("LED"));
    TMatchedConstraintGroup* added = p.RowOf(QStringLiteral("NEW"), QString());
    TMatchedConstraintGroup* kept = p.RowOf(QString(), QStringLiteral("OLD"));
    ASSERT_TRUE(clk && led && added && kept) << p.Rows().join(u' ').toStdString();
    EXPECT_EQ(clk->RefGroup, &first);
    // Rows with one port start undecided. Their states are set before the two comparisons, which
    // take a decided row's values from the one side it has.
    added->MatchState = eMatch_Add;
    kept->MatchState = eMatch_Keep;
    p.Matcher.ComparePinAllocations();
    p.Matcher.CompareElectricalConstraints();

    // In the two state columns 0 means not agreed, 1 agreed and 2 taken from the only side there
    // is. Where both sides differ, the text holds a marker such as "UnmatchedSlewRate" in place of
    // a value.
    struct TExpected {
        TMatchedConstraintGroup* Row;
        const char* Pin;
        int PinState;
        const char* IOStandard;
        int IOState;
        const char* Slew;
        const char* Drive;
    } expected[] = {
        {clk, "A1", 1, "", 1, "UnmatchedSlewRate", ""},
        // Two empty pins are not agreed; two empty standards are.
        {led, "UnmatchedPinNum", 0, "", 1, "", "UnmatchedDrivingStrength"},
        {added, "C3", 2, "LVTTL33", 2, "", ""},
        {kept, "D1", 2, "", 2, "", ""},
    };
    for (const TExpected& e : expected) {
        // Names the row by its target port when it has no reference port, as the kept row does.
        SCOPED_TRACE((e.Row->RefPort ? e.Row->RefPort->Id : e.Row->TargetPort->Id).toStdString());
        EXPECT_EQ(e.Row->PinNum, QLatin1String(e.Pin));
        EXPECT_EQ(e.Row->PinState, e.PinState);
        EXPECT_EQ(e.Row->IOStandard, QLatin1String(e.IOStandard));
        EXPECT_EQ(e.Row->IOStandardState, e.IOState);
        EXPECT_EQ(e.Row->SlewRate, QLatin1String(e.Slew));
        EXPECT_EQ(e.Row->DrivingStrength, QLatin1String(e.Drive));
    }
}

TEST(ConstraintGroupsMatcher, BusDecisionsReachTheirMembers) {
    // Marking D[7..0] for addition marks its members; the missing D3 is skipped.
    {
        TTwoProjects p;
        // These ports are made without the Bus helper, so they carry none of the bus fields it
        // sets.
        p.Ref.Port(QStringLiteral("D[7..0]"));
        for (int n : {0, 1, 2, 4, 5, 6, 7})
            p.Ref.Port(QStringLiteral("D%1").arg(n), true);
        p.Ref.Compile();
        // The target is compiled without ports, so every row here has a reference port only.
        p.Target.Compile();
        p.Match();
        TMatchedConstraintGroup* bus = p.RowOf(QStringLiteral("D[7..0]"), QString());
        ASSERT_NE(bus, nullptr);
        bus->Kind = QStringLiteral("Port");
        bus->Id = bus->RefPort->Id;
        bus->MatchState = eMatch_Add;
        p.Matcher.MarkAddedBusMembers(*bus);
        // The closing 3 is eMatch_Add, carried from the bus row to its seven members. The digits
        // sort before the bracket, which puts the bus row last.
        EXPECT_EQ(p.Rows(), QStringList({"D0|-|D0|3", "D1|-|D1|3", "D2|-|D2|3", "D4|-|D4|3", "D5|-|D5|3",
                                         "D6|-|D6|3", "D7|-|D7|3", "D[7..0]|-|D[7..0]|3"}));
    }
    // A[0..3] (or A[3..0]) with B[0..3] merges the members index by index; with B[1..4] none.
    struct TCase {
        // Merged is the number of member pairs expected. Direction does not matter, but the ranges
        // must cover the same indexes: 0 to 3 and 1 to 4 share three indexes and still merge
        // nothing.
        const char* Reference;
        int32_t From, To;
        const char* Target;
        int32_t TargetFrom, TargetTo;
        int Merged;
    } cases[] = {{"A", 0, 3, "B", 0, 3, 4}, {"A", 3, 0, "B", 0, 3, 4}, {"A", 0, 3, "B", 1, 4, 0}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1[%2..%3] with %4[%5..%6]")
                         .arg(QLatin1String(c.Reference))
                         .arg(c.From)
                         .arg(c.To)
                         .arg(QLatin1String(c.Target))
                         .arg(c.TargetFrom)
                         .arg(c.TargetTo)
                         .toStdString());
        TTwoProjects p;
        p.Ref.Bus(QLatin1String(c.Reference), c.From, c.To);
        p.Target.Bus(QLatin1String(c.Target), c.TargetFrom, c.TargetTo);
        // Gives one target bit a pin, to show later that the group moves into the merged row along
        // with its port.
        p.Target.Group(QStringLiteral("B1"), QStringLiteral("FPGA_PINNUM=E1"));
        p.Ref.Compile();
        p.Target.Compile();
        p.Match();
        const QString refBus =
            QStringLiteral("%1[%2..%3]").arg(QLatin1String(c.Reference)).arg(c.From).arg(c.To);
        const QString targetBus =
            QStringLiteral("%1[%2..%3]").arg(QLatin1String(c.Target)).arg(c.TargetFrom).arg(c.TargetTo);
        TMatchedConstraintGroup* ref = p.RowOf(refBus, QString());
        TMatchedConstraintGroup* target = p.RowOf(QString(), targetBus);
        ASSERT_TRUE(ref && target);
        // With no names in common there are 10 rows, a bus and four bits on each side. Removing
        // the target's bus row and merging four pairs leaves 10 - 1 - 4 = 5; in the last case 9
        // remain.
        const int before = p.Matcher.Count();
        // The user's pairing of the two bus rows, the reference name winning.
        ref->TargetPort = target->TargetPort;
        ref->TargetGroup = target->TargetGroup;
        ref->Kind = QStringLiteral("Port");
        ref->Id = refBus;
        ref->MatchState = eMatch_ByUser;
        // Its port and group have been copied to the reference row by now, and target is not used
        // again.
        p.Matcher.Remove(target);
        p.Matcher.MatchBusMembersToReference(*ref);
        EXPECT_EQ(p.Matcher.Count(), before - 1 - c.Merged);
        if (c.Merged) {
            TMatchedConstraintGroup* a1 = p.RowOf(QStringLiteral("A1"), QStringLiteral("B1"));
            ASSERT_NE(a1, nullptr) << p.Rows().join(u' ').toStdString();
            EXPECT_EQ(a1->Id, QStringLiteral("A1"));
            EXPECT_EQ(a1->MatchState, eMatch_ByUser);
            // The key is asked in lower case although the group was given it in capitals, so the
            // lookup ignores case.
            EXPECT_EQ(GetConstraintGroupValue(a1->TargetGroup, QStringLiteral("fpga_pinnum")),
                      QStringLiteral("E1"));
            // Taking the pairing back splits the members again.
            p.Matcher.UnmatchBusMembers(*ref);
            EXPECT_EQ(p.RowOf(QStringLiteral("A1"), QStringLiteral("B1")), nullptr);
            // Both halves come back as rows of their own, so the pairing can be undone without
            // matching the projects again.
            EXPECT_NE(p.RowOf(QStringLiteral("A1"), QString()), nullptr);
            EXPECT_NE(p.RowOf(QString(), QStringLiteral("B1")), nullptr);
        }
    }
}

TEST(ConstraintGroupsMatcher, RowsRecordTheirValuesForTheTargetAndBusRowsNothing) {
    TTwoProjects p;
    p.Ref.Port(QStringLiteral("CLK"));
    p.Ref.Port(QStringLiteral("NEW"));
    p.Ref.Bus(QStringLiteral("D"), 1, 0);
    p.Target.Port(QStringLiteral("CLK"));
    p.Target.Port(QStringLiteral("GONE"));
    // An inferred port without a bus on this side, for the check that its group is not removed.
    p.Target.Port(QStringLiteral("GONE1"), true);
    p.Target.Port(QStringLiteral("KEEP"));
    p.Ref.Group(QStringLiteral("CLK"), QStringLiteral("FPGA_PINNUM=A1|FPGA_IOSTANDARD=LVTTL33"));
    p.Ref.Group(QStringLiteral("NEW"), QStringLiteral("FPGA_PINNUM=C3"));
    // The pins follow the range as written, from D1 down to D0, so E1 belongs to D1 and E2 to D0,
    // as the groups of the bits say.
    p.Ref.Group(QStringLiteral("D[1..0]"), QStringLiteral("FPGA_PINNUM=E1,E2"));
    // The compiled configuration's groups of the bus bits.
    p.Ref.Group(QStringLiteral("D0"), QStringLiteral("FPGA_PINNUM=E2"));
    p.Ref.Group(QStringLiteral("D1"), QStringLiteral("FPGA_PINNUM=E1"));
    p.Target.Group(QStringLiteral("CLK"), QStringLiteral("FPGA_PINNUM=A1|FPGA_IOSTANDARD=LVCMOS33"));
    p.Target.Group(QStringLiteral("GONE"), QStringLiteral("FPGA_PINNUM=B1"));
    p.Target.Group(QStringLiteral("GONE1"), QStringLiteral("FPGA_PINNUM=B2"));
    p.Target.Group(QStringLiteral("KEEP"), QStringLiteral("FPGA_PINNUM=D1"));
    p.Ref.Compile();
    p.Target.Compile();
    p.Match();
    // Sets a row as the user's decision would, named after the reference port or else the target
    // port. A failed assertion leaves only this lambda, and the test goes on after it.
    const auto decide = [&](const QString& Ref, const QString& Target, uint8_t State) {
        TMatchedConstraintGroup* row = p.RowOf(Ref, Target);
        ASSERT_NE(row, nullptr) << (Ref + u'/' + Target).toStdString();
        row->Kind = QStringLiteral("Port");
        row->Id = row->RefPort ? row->RefPort->Id : row->TargetPort->Id;
        row->MatchState = State;
    };
    decide(QStringLiteral("NEW"), QString(), eMatch_Add);
    decide(QStringLiteral("D[1..0]"), QString(), eMatch_Add);
    // The bus row has to be decided first, since its members are marked after it.
    p.Matcher.MarkAddedBusMembers(*p.RowOf(QStringLiteral("D[1..0]"), QString()));
    decide(QString(), QStringLiteral("GONE"), eMatch_Remove);
    decide(QString(), QStringLiteral("GONE1"), eMatch_Remove);
    decide(QString(), QStringLiteral("KEEP"), eMatch_Keep);
    p.Matcher.ComparePinAllocations();
    p.Matcher.CompareElectricalConstraints();
    // The reference's standard wins for CLK, as the electrical page's Update does.
    TMatchedConstraintGroup* clk = p.RowOf(QStringLiteral("CLK"), QStringLiteral("CLK"));
    // The standards of the two sides differ, so the comparison settles no value. The text and the
    // write state are set together, to give the row a value to record.
    clk->IOStandard = QStringLiteral("LVTTL33");
    clk->IOStandardState = eValue_Write;

    TPortPinMappings map(&p.Target.Design.Project(), p.Target.Configuration, nullptr);
    // Opens the change list before the rows are applied; the removal that follows is read from it
    // at the end.
    map.BeginChanges();
    p.Matcher.ApplyToMappings(map);
    // Gives "(none)" when nothing is recorded, which keeps that case apart from an empty value.
    const auto recorded = [&map](const char* Port, const QString& Key) {
        TPortParam* param = map.FindPortParam(QLatin1String(Port), Key);
        return param ? param->GetValueText() : QStringLiteral("(none)");
    };
    // A pin that both sides already agree on is recorded too.
    EXPECT_EQ(recorded("CLK", cFPGA_PINNUM), QStringLiteral("A1"));
    EXPECT_EQ(recorded("CLK", cFPGA_IOSTANDARD), QStringLiteral("LVTTL33"));
    EXPECT_EQ(recorded("NEW", cFPGA_PINNUM), QStringLiteral("C3"));
    // Bus members record their bits of the bus port (the bus row itself writes nothing).
    EXPECT_EQ(recorded("D[1..0]", cFPGA_PINNUM), QStringLiteral("E1,E2"));
    // The bits are recorded under the bus port's name, so there is no entry of their own.
    EXPECT_EQ(recorded("D0", cFPGA_PINNUM), QStringLiteral("(none)"));
    // A kept port writes nothing.
    EXPECT_EQ(recorded("KEEP", cFPGA_PINNUM), QStringLiteral("(none)"));
    // GONE's group goes; the inferred GONE1 is left alone.
    QStringList removed;
    // Only the removal of a group appears in this list; the values recorded above add no entries,
    // so the count of 1 also shows that GONE1 was left alone.
    for (TModification* modification : map.GetChangeManager()->Modifications())
        removed << modification->DescriptionLine();
    EXPECT_EQ(removed.size(), 1) << removed.join(u'\n').toStdString();
}

} // namespace
