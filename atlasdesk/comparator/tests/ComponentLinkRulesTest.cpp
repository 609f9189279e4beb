// The Component Links Editor's lists and rules without widgets: "Add Pairs Matched By" as a
// table of cases (designators differing in case, comments and footprints, equal
// designators on one side), the moves ">" "<" "<<", the mask, and the question before a
// pair of the opening is broken; the Match Manually and Match Objects texts by kind.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QStringList>

#include "atlasdesk/comparator/ComponentLinkRules.h"
#include "atlasdesk/comparator/ListPairReports.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/Implementations.h"
#include "atlasdesk/model/Parts.h"
#include "rtl/idl/WorkspaceTypes.h"

namespace component_link_rules_test {

using namespace atlasdesk;

// Components of two documents, from "Designator/Comment/Footprint" texts.
class Sides {
public:
    TSourceDocument Schematic{nullptr, QStringLiteral("/design/Main.SchDoc")};
    TSourceDocument Board{nullptr, QStringLiteral("/design/Board.PcbDoc")};

    std::vector<TPart*> Make(TSourceDocument& Document, const QStringList& Texts) {
        std::vector<TPart*> made;
        for (const QString& text : Texts) {
            const QStringList fields = text.split(u'/');
            auto component = std::make_unique<TFullComponent>(&Document);
            component->LogicalDesignator = fields.value(0);
            component->Comment = fields.value(1);
            if (!fields.value(2).isEmpty())
                component->AddImplementationFromValues(QString(), fields.value(2), QStringLiteral("PCBLIB"),
                                                       QString(), true);
            made.push_back(component.get());
            FOwned.push_back(std::move(component));
        }
        return made;
    }
    ~Sides() {
        // A component frees only what its sub-parts hold; the models were added to it here.
        for (const auto& component : FOwned)
            component->Implementations.FreeAndClear();
        while (!FOwned.empty())
            FOwned.pop_back();
    }

private:
    std::vector<std::unique_ptr<TFullComponent>> FOwned;
};

QString Designators(const std::vector<TPart*>& Components) {
    QStringList names;
    for (const TPart* component : Components)
        names << component->GetPhysicalDesignator();
    return names.join(u' ');
}

// "R1=r1/1k" per pair: the reference designator, the target's designator and comment.
QString PairsText(const std::vector<TComponentLink>& Pairs) {
    QStringList texts;
    for (const TComponentLink& pair : Pairs)
        texts << pair.Reference->GetPhysicalDesignator() + u'=' + pair.Target->GetPhysicalDesignator() +
                     (pair.Target->GetComment().isEmpty() ? QString() : u'/' + pair.Target->GetComment());
    return texts.join(u' ');
}

struct MatchCase {
    const char* Name;
    TLinkCriteria Criteria;
    QStringList Reference;
    QStringList Target;
    const char* Pairs;
    const char* LeftReference;
    const char* LeftTarget;
};

class LinkMatching : public ::testing::TestWithParam<MatchCase> {};

TEST_P(LinkMatching, PairsByTheCheckedCriteria) {
    const MatchCase& c = GetParam();
    Sides sides;
    TComponentLinks links;
    links.Load(sides.Make(sides.Schematic, c.Reference), sides.Make(sides.Board, c.Target), {});
    links.LinkMatching(c.Criteria);
    EXPECT_EQ(PairsText(links.Pairs()), QLatin1String(c.Pairs));
    EXPECT_EQ(Designators(links.Unmatched(eLinkSide_Reference)), QLatin1String(c.LeftReference));
    EXPECT_EQ(Designators(links.Unmatched(eLinkSide_Target)), QLatin1String(c.LeftTarget));
}

const TLinkCriteria cDesignator{true, false, false};
const TLinkCriteria cDesignatorComment{true, true, false};
const TLinkCriteria cCommentFootprint{false, true, true};
const TLinkCriteria cNothing{false, false, false};

INSTANTIATE_TEST_SUITE_P(
    Cases, LinkMatching,
    ::testing::Values(
        // Designators that differ only in letter case pair; the lists stay in designator order.
        MatchCase{"DesignatorIgnoresCase",
                  cDesignator,
                  {"R2/1k", "r1/1k", "C1/10n"},
                  {"R1/1k", "c9/10n", "r2/2k"},
                  "r1=R1/1k R2=r2/2k",
                  "C1",
                  "c9"},
        // Equal designators, different comments: "And Comment" leaves them apart.
        MatchCase{"DesignatorAndCommentNeedBoth",
                  cDesignatorComment,
                  {"R1/1k", "R2/2k"},
                  {"R1/10k", "R2/2K"},
                  "R2=R2/2K",
                  "R1",
                  "R1"},
        // Without designators: comment and footprint, the first free target taking each reference.
        MatchCase{"CommentAndFootprint",
                  cCommentFootprint,
                  {"R1/1k/0805", "R2/1k/0805", "R3/1k/0603"},
                  {"R7/1k/0603", "R8/1K/0805", "R9/1k/0805"},
                  "R1=R8/1K R2=R9/1k R3=R7/1k",
                  "",
                  ""},
        // Two targets of one designator: each pairs once, and the one paired leaves the list.
        MatchCase{
            "EqualTargetDesignatorsPairOnce", cDesignator, {"U1/a"}, {"U1/x", "U1/y"}, "U1=U1/x", "", "U1"},
        MatchCase{"EqualDesignatorsWithComment",
                  cDesignatorComment,
                  {"U1/y"},
                  {"U1/x", "U1/y"},
                  "U1=U1/y",
                  "",
                  "U1"},
        MatchCase{"NothingChecked", cNothing, {"R1"}, {"R1"}, "", "R1", "R1"}),
    [](const ::testing::TestParamInfo<MatchCase>& Info) { return std::string(Info.param.Name); });

TEST(ComponentLinks, MovesKeepEveryComponentInOnePlace) {
    Sides sides;
    const std::vector<TPart*> reference = sides.Make(sides.Schematic, {"R1", "R2", "R3"});
    const std::vector<TPart*> target = sides.Make(sides.Board, {"R1", "R2", "R3"});
    TComponentLinks links;
    links.Load({reference[1], reference[2]}, {target[1], target[2]}, {{reference[0], target[0]}});
    EXPECT_EQ(PairsText(links.Pairs()), QStringLiteral("R1=R1"));

    // ">" with one side missing, or a component that is not unmatched, changes nothing.
    EXPECT_FALSE(links.Link(reference[1], nullptr));
    EXPECT_FALSE(links.Link(reference[0], target[1]));
    EXPECT_TRUE(links.Link(reference[2], target[1]));
    EXPECT_EQ(PairsText(links.Pairs()), QStringLiteral("R1=R1 R3=R2"));
    EXPECT_EQ(Designators(links.Unmatched(eLinkSide_Reference)), QStringLiteral("R2"));
    EXPECT_EQ(Designators(links.Unmatched(eLinkSide_Target)), QStringLiteral("R3"));

    // "<" puts both components back in designator order and names the last one back.
    EXPECT_EQ(links.Unlink({reference[0], reference[1]}), reference[0]);
    EXPECT_EQ(PairsText(links.Pairs()), QStringLiteral("R3=R2"));
    EXPECT_EQ(Designators(links.Unmatched(eLinkSide_Reference)), QStringLiteral("R1 R2"));
    EXPECT_EQ(Designators(links.Unmatched(eLinkSide_Target)), QStringLiteral("R1 R3"));
    EXPECT_EQ(links.Unlink({}), nullptr);

    links.UnlinkAll();
    EXPECT_TRUE(links.Pairs().empty());
    EXPECT_EQ(Designators(links.Unmatched(eLinkSide_Reference)), QStringLiteral("R1 R2 R3"));
    EXPECT_EQ(Designators(links.Unmatched(eLinkSide_Target)), QStringLiteral("R1 R2 R3"));
}

TEST(ComponentLinks, ABrokenPairOfTheOpeningIsNoticedByItsReferenceDesignator) {
    Sides sides;
    const std::vector<TPart*> reference = sides.Make(sides.Schematic, {"R1", "R2"});
    const std::vector<TPart*> target = sides.Make(sides.Board, {"R1", "R2"});
    TComponentLinks links;
    links.Load({reference[1]}, {target[1]}, {{reference[0], target[0]}});
    EXPECT_FALSE(links.BreaksInitialLinks());
    // New pairs break nothing.
    links.LinkMatching(cDesignator);
    EXPECT_FALSE(links.BreaksInitialLinks());
    links.Unlink({reference[0]});
    EXPECT_TRUE(links.BreaksInitialLinks());
    // R1 paired again, with another target: its reference designator is linked again.
    links.Unlink({reference[1]});
    EXPECT_TRUE(links.Link(reference[0], target[1]));
    EXPECT_FALSE(links.BreaksInitialLinks());
}

TEST(ComponentLinks, TheMaskFiltersTheViewAlone) {
    Sides sides;
    TComponentLinks links;
    links.Load(sides.Make(sides.Schematic, {"R1", "C1", "r20", "U1"}), sides.Make(sides.Board, {"R1"}), {});
    EXPECT_EQ(Designators(links.Visible(eLinkSide_Reference, QStringLiteral("R*"))),
              QStringLiteral("R1 r20"));
    EXPECT_EQ(Designators(links.Visible(eLinkSide_Reference, QStringLiteral("?1"))),
              QStringLiteral("C1 R1 U1"));
    EXPECT_EQ(Designators(links.Visible(eLinkSide_Reference, QStringLiteral("*"))),
              QStringLiteral("C1 R1 r20 U1"));
    EXPECT_EQ(links.Unmatched(eLinkSide_Reference).size(), 4u);
    EXPECT_TRUE(links.Pairs().empty());
}

TEST(ComponentLinks, RowTexts) {
    Sides sides;
    TPart* r1 = sides.Make(sides.Schematic, {"R1/10k/0805"})[0];
    EXPECT_EQ(ComponentLinkDetails(*r1), QStringLiteral("0805 - 10k"));
    EXPECT_EQ(ComponentLinkText(*r1), QStringLiteral("R1 (0805 - 10k)"));
}

TEST(ComparatorDialogTexts, ByObjectKind) {
    const struct {
        int32_t Kind;
        const char* Question;
        const char* Caption;
        const char* Group;
    } cases[] = {
        {eIdNet, "Some nets were not able to be matched.  Try to match these manually?", "Match Nets",
         "Unmatched Nets"},
        {eIdNetClass, "Some net classes were not able to be matched.  Try to match these manually?",
         "Match Net Classes", "Unmatched Net Classes"},
        {eIdComponentClass,
         "Some component classes were not able to be matched.  Try to match these manually?",
         "Match Component Classes", "Unmatched Component Classes"},
        {eIdRoom, "Some  were not able to be matched.  Try to match these manually?", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MatchManuallyText(c.Kind), QLatin1String(c.Question));
        EXPECT_EQ(MatchObjectsCaptions(c.Kind).Caption, QLatin1String(c.Caption));
        EXPECT_EQ(MatchObjectsCaptions(c.Kind).Group, QLatin1String(c.Group));
    }
}

} // namespace component_link_rules_test
