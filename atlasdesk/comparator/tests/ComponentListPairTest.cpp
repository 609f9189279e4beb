// Component matching: by unique id, the designator question with its counts, the modes,
// shared designators, left-out kinds, the property differences and the pin match keys; and
// the component mappings of a project.
#include <gtest/gtest.h>

#include "atlasdesk/comparator/ComponentListPair.h"
#include "atlasdesk/comparator/tests/ListPairTestSupport.h"
#include "atlasdesk/projects/ComponentMappings.h"
#include "testing/DialogAnswers.h"

namespace component_list_pair_test {

using namespace atlasdesk;
using list_pair_testing::TTestComparator;

// Each test fills a schematic and a board through the design builder and then runs a component
// pair over their component lists. Sch and Pcb are references to documents made by Design, so
// Design must stay declared before them.
class ComponentListPair : public ::testing::Test {
protected:
    testing_support::TDesignBuilder Design;
    TSourceDocument& Sch = Design.Sheet("Main.SchDoc");
    TSourceDocument& Pcb = Design.Pcb("Board.PcbDoc");

    // "U1:A" a component U1 with the unique id A (none after a bare "U1").
    void Components(TSourceDocument& Document, const QStringList& Specs) {
        // section(':', 1) takes what follows the first colon and is empty when there is none, so
        // "U1:A" gives the id A and "U1" gives no id.
        for (const QString& spec : Specs)
            Design.FullComponent(Document, spec.section(u':', 0, 0), spec.section(u':', 1));
    }
    // Pairs appear as reference=target by physical designator, in the order the list pair holds
    // them. The tests compare that order too.
    static QStringList Matches(TListPair& Pair) {
        QStringList result;
        for (const auto& p : Pair.Pairs())
            result << static_cast<TFullComponent*>(p->ReferenceObject)->GetPhysicalDesignator() + u'=' +
                          static_cast<TFullComponent*>(p->TargetObject)->GetPhysicalDesignator();
        return result;
    }
};

TEST_F(ComponentListPair, PcbWithoutLinksAsksTheDesignatorQuestionWithTheLargerCounts) {
    Components(Sch, {"U1:A", "U2:B", "U3:C", "U4:D"});
    Components(Pcb, {"U1", "U2", "U3"});
    // Both answers run over the same documents with a new comparator and pair each time. The run
    // ended by No comes first, so it must leave nothing behind that keeps the second from
    // matching.
    for (const int32_t answer : {int32_t(mrNo), int32_t(mrYes)}) {
        TTestComparator comparator(Sch, Pcb);
        TListPair_Components pair(&comparator, &Sch.Components, &Pcb.Components);
        testing_support::DialogAnswers answers(answer);
        EXPECT_EQ(pair.Run(), answer == mrYes);
        ASSERT_EQ(answers.Asked.size(), 1u);
        // No component on the board has an id, so nothing matches. The schematic has four
        // components and the board three; the caption takes the larger side, 4 of 4.
        EXPECT_EQ(answers.Asked[0].Caption, "Failed to Match 4 of 4 Components using Unique Identifiers.");
        EXPECT_EQ(answers.Asked[0].Msg,
                  "Do you want to try and match the remaining components using their designators?\r\r"
                  "Choose yes to match remaining components by designator.\r"
                  "Choose no to abort the process. \r\r"
                  "(Use the \"Project:Component Links\" command from PCB to update the links).");
        if (answer == mrNo) {
            // After No, Run() returns false and reports nothing, not even the components it found
            // unmatched.
            EXPECT_TRUE(comparator.Differences().isEmpty());
            continue;
        }
        EXPECT_EQ(Matches(pair), (QStringList{"U1=U1", "U2=U2", "U3=U3"}));
        // A difference line is the kind number, then reference/target with "-" for a missing side.
        // U4 has no namesake on the board, so it is the only one left.
        EXPECT_EQ(comparator.Differences(), QStringList{"1 Component U4/-"});
    }
}

TEST_F(ComponentListPair, NoQuestionWhenTheSmallerSideIsMatchedAndFalseWhileSilent) {
    Components(Sch, {"U1:A", "U2:B"});
    Components(Pcb, {"U1:A", "U2:B", "U3"});
    {
        TTestComparator comparator(Sch, Pcb);
        TListPair_Components pair(&comparator, &Sch.Components, &Pcb.Components);
        // No is prepared so that an unexpected question would also show as a false Run().
        testing_support::DialogAnswers answers(mrNo);
        EXPECT_TRUE(pair.Run());
        EXPECT_TRUE(answers.Asked.empty());
        EXPECT_EQ(Matches(pair), (QStringList{"U1=U1", "U2=U2"}));
        // Only the board has a component left over. With every schematic component matched,
        // designators could add no pair, so U3 is simply reported as extra.
        EXPECT_EQ(comparator.Differences(), QStringList{"1 -/Component U3"});
    }
    // This adds to the sheet, which now holds U1, U2 and U9. U9 is unmatched there and U3 on the
    // board, the state in which a comparison that is not silent would ask.
    Components(Sch, {"U9:Z"});
    TTestComparator comparator(Sch, Pcb);
    TListPair_Components pair(&comparator, &Sch.Components, &Pcb.Components);
    testing_support::DialogAnswers answers(mrYes);
    TSilentComparisonScope silent;
    EXPECT_FALSE(pair.Run()) << "unmatched on both sides ends a silent comparison";
    EXPECT_TRUE(answers.Asked.empty());
}

TEST_F(ComponentListPair, ModesDesignatorsAndUniqueIds) {
    // R1's unique id matches nothing but its designator does; R2's id matches U7.
    Design.FullComponent(Sch, "U5", "X");
    Design.FullComponent(Sch, "U6", "Q");
    Design.FullComponent(Pcb, "U5", "Y");
    Design.FullComponent(Pcb, "U7", "Q");
    const struct {
        TComponentMatchMode mode;
        QStringList expected;
    } cases[] = {
        {eComponentMatch_Designator, {"U5=U5"}},
        {eComponentMatch_UniqueId, {"U6=U7"}},
        {eComponentMatch_UniqueIdThenDesignator, {"U5=U5", "U6=U7"}},
    };
    for (const auto& c : cases) {
        // Without a comparator no differences are reported. Calling the three steps instead of
        // Run() lets the test choose the mode and keeps the question out of it.
        TListPair_Components pair(nullptr, &Sch.Components, &Pcb.Components);
        pair.BeginCompare();
        pair.MatchAndCollect(c.mode);
        pair.EndCompare();
        EXPECT_EQ(Matches(pair), c.expected) << int(c.mode);
    }
}

TEST_F(ComponentListPair, SharedDesignatorGoesToTheFirstAndLeftOutKindsAreNeverExtra) {
    // Both are U1; the logical designators set the order.
    Design.FullComponent(Sch, "U1", "").Comment = "first";
    // U1B is the logical designator and U1 the assigned one, so this component competes with the
    // first for the board's single U1.
    TFullComponent& second = Design.FullComponent(Sch, "U1B", "");
    second.AssignedDesignator = "U1";
    second.Comment = "second";
    Design.FullComponent(Sch, "MH1", "").ComponentKind = eComponentKind_Mechanical;
    Design.FullComponent(Pcb, "LOGO", "").ComponentKind = eComponentKind_Graphical;
    // The comment equals that of the first U1, so pairing with the right one brings no comment
    // difference.
    Design.FullComponent(Pcb, "U1", "").Comment = "first";
    Design.FullComponent(Pcb, "MH1", "").ComponentKind = eComponentKind_Mechanical;
    TTestComparator comparator(Sch, Pcb);
    TListPair_Components pair(&comparator, &Sch.Components, &Pcb.Components);
    // No component here has a unique id, so the match depends on designators, and Yes lets the run
    // go that far.
    testing_support::DialogAnswers answers(mrYes);
    EXPECT_TRUE(pair.Run());
    ASSERT_EQ(pair.Pairs().size(), 1u);
    EXPECT_EQ(static_cast<TFullComponent*>(pair.Pairs()[0]->ReferenceObject)->Comment, "first");
    // The leftover is named by its physical designator, its logical one in brackets and its
    // comment. MH1 is on both sides and still makes no pair, as the single pair above shows.
    EXPECT_EQ(comparator.Differences(), QStringList{"1 Component U1 (U1B) second/-"})
        << "the mechanical and graphical components take no part";
}

// KiCad's update places no footprint for a symbol that names none: compared with a KiCad
// board, such a part of the sheets is no extra part to add; with another board it is.
TEST_F(ComponentListPair, APartWithoutAFootprintIsNoExtraPartForAKicadBoard) {
    TSourceDocument& kicad = Design.Pcb("Board.kicad_pcb");
    for (TSourceDocument* board : {&kicad, &Pcb}) {
        SCOPED_TRACE(board->FileName().toStdString());
        // The bool turns into 0 or 1, which gives each board its own sheet, Sheet0 or Sheet1, with
        // the same two components.
        TSourceDocument& sheet = Design.Sheet(QStringLiteral("Sheet%1.kicad_sch").arg(board == &Pcb));
        // R1 is placed on the board from its symbol: the board's footprint carries its path.
        Design.FullComponent(sheet, "R1", "R1PATH", "R_0603");
        // TP1 has no id and no footprint and is on neither board. The expected difference
        // therefore turns on the kind of board alone.
        Design.FullComponent(sheet, "TP1", "");
        Design.FullComponent(*board, "R1", "R1PATH", "R_0603");
        TTestComparator comparator(sheet, *board);
        TListPair_Components pair(&comparator, &sheet.Components, &board->Components);
        testing_support::DialogAnswers answers(mrYes);
        EXPECT_TRUE(pair.Run());
        EXPECT_EQ(Matches(pair), QStringList{"R1=R1"});
        EXPECT_EQ(comparator.Differences().join(u'|').toStdString(),
                  board == &kicad ? "" : "1 Component TP1/-");
    }
}

TEST_F(ComponentListPair, PropertyDifferences) {
    // Expected holds the kind numbers of the reported lines: 14 for the footprint, 15 for the
    // comment, 35 for the library. Reference and target are not interchangeable, as the first two
    // rows show. The library "*" against an empty name reports nothing (third row), but against
    // "Lib" it does (last row).
    const struct {
        QString refFootprint, targetFootprint;
        QString refComment, targetComment;
        QString refLibrary, targetLibrary;
        QStringList expected;
        const char* why;
    } cases[] = {
        {"", "DIP8", "c", "c", "", "", {}, "a footprint from empty is not reported"},
        {"DIP8", "", "c", "c", "", "", {"14"}, "a footprint to empty is"},
        {"DIP8", "SO8", "c", "d", "*", "", {"14", "15"}, "footprint and comment"},
        {"DIP8", "dip8", "c", "C", "", "", {}, "case-only changes are left to the project's levels"},
        {"DIP8", "DIP8", "c", "c", "Lib", "LIB", {}, "library names without case"},
        {"DIP8", "DIP8", "c", "c", "*", "Lib", {"35"}, "a library named on one side only"},
    };
    for (const auto& c : cases) {
        // Every case gets a new design, so components of earlier rows cannot pair or be left over.
        // The shared id A pairs the two without a question.
        testing_support::TDesignBuilder design;
        TSourceDocument& sch = design.Sheet("Main.SchDoc");
        TSourceDocument& pcb = design.Pcb("Board.PcbDoc");
        TFullComponent& r = design.FullComponent(sch, "U1", "A", c.refFootprint);
        TFullComponent& t = design.FullComponent(pcb, "U1", "A", c.targetFootprint);
        r.Comment = c.refComment;
        t.Comment = c.targetComment;
        r.SourceLibraryName = c.refLibrary;
        t.SourceLibraryName = c.targetLibrary;
        TTestComparator comparator(sch, pcb);
        TListPair_Components pair(&comparator, &sch.Components, &pcb.Components);
        EXPECT_TRUE(pair.Run());
        QStringList kinds;
        for (const QString& line : comparator.Differences())
            kinds << line.section(u' ', 0, 0);
        // Sorted as text, so the order in which the comparator reports does not matter.
        kinds.sort();
        EXPECT_EQ(kinds, c.expected) << c.why;
    }
}

TEST_F(ComponentListPair, PairsNumberTheirPinsAlike) {
    Design.FullComponent(Sch, "U1", "A", "", {"1", "a2"});
    Design.FullComponent(Sch, "U2", "B", "", {"1"});
    // No component on the board has the id C, so U3 stays unmatched. Both board components find a
    // partner, so no question comes up.
    Design.FullComponent(Sch, "U3", "C", "", {"1"});
    Design.FullComponent(Pcb, "U1", "A", "", {"1", "A2"});
    Design.FullComponent(Pcb, "U9", "B", "", {"1"});
    TTestComparator comparator(Sch, Pcb);
    TListPair_Components pair(&comparator, &Sch.Components, &Pcb.Components);
    EXPECT_TRUE(pair.Run());
    // One entry per component, "designator:key,key", sorted by text so that the order of the
    // component list does not count.
    const auto keys = [](TSourceDocument& Document) {
        QStringList result;
        for (int32_t i = 0; i < Document.Components.GetCount(); ++i) {
            auto* component = static_cast<TFullComponent*>(Document.Components.GetItem(i));
            QStringList pins;
            for (int32_t k = 0; k < component->Pins.GetCount(); ++k)
                pins << PinMatchKey(static_cast<TConnective*>(component->Pins.GetItem(k)));
            result << component->GetPhysicalDesignator() + u':' + pins.join(u',');
        }
        result.sort();
        return result;
    };
    // A key is COMP, the number of the pair from 0, a dash and the pin in capitals: "a2" and "A2"
    // both give COMP0-A2. U2 and U9 share the id B and so the number 1, which lets their pins meet
    // although the designators differ.
    EXPECT_EQ(keys(Sch), (QStringList{"U1:COMP0-1,COMP0-A2", "U2:COMP1-1", "U3:"}))
        << "an unmatched pin has no key";
    EXPECT_EQ(keys(Pcb), (QStringList{"U1:COMP0-1,COMP0-A2", "U9:COMP1-1"}));
}

TEST_F(ComponentListPair, MappingsMatchByUniqueIdOnlyAndLeaveNothingMarked) {
    Components(Sch, {"U1:A", "U2:B", "U3:C"});
    Components(Pcb, {"U1:A", "U2", "U3:C"});
    Design.FullComponent(Pcb, "MH1", "").ComponentKind = eComponentKind_Mechanical;
    TComponentMappings mappings(&Sch, &Pcb);
    ASSERT_EQ(mappings.Matched.size(), 2u);
    // Index 1 is U3 because the matched pairs follow the order of the sheet: U1, then U3, with U2
    // left out.
    EXPECT_EQ(mappings.Matched[1].first->GetPhysicalDesignator(), "U3");
    EXPECT_EQ(mappings.Matched[1].second->GetPhysicalDesignator(), "U3");
    ASSERT_EQ(mappings.UnmatchedSource.size(), 1u);
    // U2 is on both sides, but only the sheet's one has an id. It stays unmatched on each side,
    // since designators are not tried here.
    EXPECT_EQ(mappings.UnmatchedSource[0]->GetPhysicalDesignator(), "U2");
    ASSERT_EQ(mappings.UnmatchedTarget.size(), 1u) << "by unique id only, and never the mechanical one";
    EXPECT_EQ(mappings.UnmatchedTarget[0]->GetPhysicalDesignator(), "U2");
    for (TSourceDocument* document : {&Sch, &Pcb}) {
        for (int32_t i = 0; i < document->Components.GetCount(); ++i)
            EXPECT_FALSE(static_cast<TConnective*>(document->Components.GetItem(i))->Matched);
        // U1 is in both documents, so a null result means that the lookup index is gone, not the
        // component.
        EXPECT_EQ(document->FindComponent("U1"), nullptr) << "the indexes were freed";
    }
}

} // namespace component_list_pair_test
