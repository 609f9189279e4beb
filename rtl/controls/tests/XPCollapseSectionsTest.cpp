/*
 * Takes a panel of four equal sections through collapsing, expanding, hiding and saving, and reads
 * back the heights, buttons and hints that result. The fixture shows the panel and lays it out
 * first, because the tests rely on real visibility and geometry. A subclass counts animations in
 * place of running them, which tells clicks from changes made in code. The last test saves one
 * panel's state and loads it into a second.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "rtl/controls/XPCollapseSections.h"

namespace {

// Records the outlines it would animate instead of drawing them.
class TRecordingPanel : public TXPCollapseSectionsPanel {
public:
    using TXPCollapseSectionsPanel::TXPCollapseSectionsPanel;
    int Animations = 0;

protected:
    void Animate(const QRect&, const QRect&) override { ++Animations; }
};

class XPCollapseSectionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The registry test gives its second panel the same name, so that both refer to the same
        // saved state.
        panel.setObjectName("Panel_Collapse");
        panel.resize(200, 400);
        for (const char* caption : {"Boards", "Cables", "Devices", "Log"}) {
            auto* s = new TXPCollapseSection(&panel);
            s->SetCaption(caption);
            s->SizeCoef = 1;
            sections.push_back(s);
        }
        panel.show();
        panel.UpdateLayout();
    }
    bool CollapseShows(int i) { return sections[size_t(i)]->CollapseButton()->isVisible(); }
    TXPExpandButton* Expand(int i) { return sections[size_t(i)]->ExpandButton(); }

    TRecordingPanel panel;
    // The panel is the parent and deletes the sections; these pointers just keep them in order
    // from top to bottom.
    std::vector<TXPCollapseSection*> sections;
};

TEST_F(XPCollapseSectionsTest, CollapsingHandsTheRoomToTheOthersButNeverTheLastOne) {
    const int before = sections[1]->height();
    EXPECT_EQ(panel.GetRightMargin(), 13) << "room for the buttons";
    EXPECT_EQ(sections[0]->CollapseButton()->pos(),
              QPoint(sections[0]->x() + sections[0]->width() + 2, sections[0]->y() + 2));
    sections[0]->SetCollapsed(true);
    EXPECT_FALSE(sections[0]->isVisible());
    EXPECT_GT(sections[1]->height(), before);
    EXPECT_FALSE(CollapseShows(0));
    sections[2]->SetCollapsed(true);
    sections[3]->SetCollapsed(true);
    // Sections 0, 2 and 3 are folded by now, so section 1 is the last one shown.
    EXPECT_FALSE(CollapseShows(1)) << "the one shown section has no collapse button";
    sections[1]->SetCollapsed(true);
    EXPECT_FALSE(sections[1]->Collapsed()) << "the last shown section stays";
    EXPECT_EQ(panel.Animations, 0) << "changes from code never animate";

    // Lifts the rule at once: the button is back without a further layout call, and the same
    // SetCollapsed that was refused above now works.
    panel.SetCanCloseAll(true);
    EXPECT_TRUE(CollapseShows(1));
    sections[1]->SetCollapsed(true);
    EXPECT_TRUE(sections[1]->Collapsed());
}

TEST_F(XPCollapseSectionsTest, NeighboursShareOneExpandButtonWithAMenu) {
    sections[0]->SetCollapsed(true);
    sections[1]->SetCollapsed(true);
    sections[3]->SetCollapsed(true);
    EXPECT_GE(panel.GetTopMargin(), 7) << "room for the expand button above the first shown section";
    EXPECT_GE(panel.GetBottomMargin(), panel.SplitterWidth() + 2);

    // Sections 0 and 1 are neighbours and share the button of the first. Section 2 is open and
    // separates them from section 3, which gets a button of its own with its name in the hint.
    const struct {
        int Section;
        bool Visible;
        bool Several;
        QString Hint;
    } buttons[] = {{0, true, true, "Show hidden sections"},
                   {1, false, false, ""},
                   {2, false, false, ""},
                   {3, true, false, "Show Log"}};
    for (const auto& b : buttons) {
        TXPExpandButton* button = Expand(b.Section);
        EXPECT_EQ(button->isVisible(), b.Visible) << b.Section;
        if (!b.Visible) continue;
        EXPECT_EQ(button->SeveralSections(), b.Several) << b.Section;
        EXPECT_EQ(button->HintText(), b.Hint) << b.Section;
        EXPECT_EQ(button->x(), panel.width() - panel.GetRightMargin() + 2);
    }
    EXPECT_EQ(sections[2]->CollapseButton()->HintText(), "Hide Devices");
    EXPECT_EQ(Expand(0)->y(), sections[2]->y() - std::max(panel.SplitterWidth(), Expand(0)->height()))
        << "in the gap above the next shown section";

    // The menu is read right after the click, so it has to open without waiting for a choice.
    Expand(0)->click();
    QMenu* menu = panel.ExpandMenu();
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), "Boards");
    EXPECT_EQ(menu->actions()[1]->text(), "Cables");
    menu->actions()[1]->trigger();
    // Triggering an action from code does not close its menu, so it is hidden by hand.
    menu->hide();
    EXPECT_FALSE(sections[1]->Collapsed());
    EXPECT_TRUE(sections[0]->Collapsed());
    EXPECT_FALSE(Expand(0)->SeveralSections()) << "one section left behind the button";
    EXPECT_EQ(Expand(0)->HintText(), "Show Boards");

    // The handler receives the finished hint and may add to it. It takes effect without a new
    // layout, so hints are worked out when asked for. The bool prints as 1 or 0: "(1, 1)" is one
    // collapsed section, "(1, 0)" one open section.
    panel.OnGetButtonHint = [](TXPCustomCollapseSectionsPanel*, const TXPSectionList& Sections,
                               bool Collapsed, QString& Hint) {
        Hint += QStringLiteral(" (%1, %2)").arg(Sections.size()).arg(Collapsed);
    };
    EXPECT_EQ(Expand(0)->HintText(), "Show Boards (1, 1)");
    EXPECT_EQ(sections[2]->CollapseButton()->HintText(), "Hide Devices (1, 0)");
}

TEST_F(XPCollapseSectionsTest, ClicksAnimateAndReshowingExpands) {
    QStringList events;
    sections[2]->OnCollapsing = [&] { events << "collapsing"; };
    sections[2]->OnCollapse = [&] { events << "collapse"; };
    sections[2]->OnExpand = [&] { events << "expand"; };
    // Chosen before the click, so that a user's collapse has an animation to count; each click
    // adds one.
    panel.CollapseProperties().AnimationKind = xakFocusRects;
    sections[2]->CollapseButton()->click();
    EXPECT_TRUE(sections[2]->Collapsed());
    EXPECT_EQ(panel.Animations, 1);
    Expand(2)->click();
    EXPECT_FALSE(sections[2]->Collapsed());
    EXPECT_EQ(panel.Animations, 2);
    EXPECT_EQ(events, QStringList({"collapsing", "collapse", "expand"}));

    sections[2]->SetCollapsed(true);
    // The section is already out of sight, but hiding it is a separate state: it also takes away
    // the expand button.
    sections[2]->hide();
    EXPECT_FALSE(Expand(2)->isVisible()) << "a hidden section has no expand button";
    sections[2]->show();
    EXPECT_FALSE(sections[2]->Collapsed()) << "showing it again expands it";
    EXPECT_TRUE(sections[2]->isVisible());

    sections[1]->SetCollapsed(true);
    // A section that may not be collapsed cannot stay so, so this opens it and removes its button.
    sections[1]->SetCollapsible(false);
    EXPECT_FALSE(sections[1]->Collapsed());
    EXPECT_FALSE(CollapseShows(1));
}

TEST_F(XPCollapseSectionsTest, CollapsedStateRoundTripsThroughTheRegistry) {
    // The hook is shared by the whole program and is reset after loading, so that later tests do
    // not inherit this path.
    SectionsRegistryPathHook = [] { return QStringLiteral("\\Software\\Rackmere\\Sections"); };
    panel.RegistryKey = "Form_Collapse";
    sections[1]->SetCollapsed(true);
    // Hidden, not collapsed: the two are saved separately, as the last row of the expected table
    // shows.
    sections[3]->hide();
    panel.SaveToRegistry();

    TXPCollapseSectionsPanel reopened;
    reopened.setObjectName("Panel_Collapse");
    reopened.RegistryKey = "Form_Collapse";
    reopened.SaveInRegistry = true;
    std::vector<TXPCollapseSection*> again;
    for (int i = 0; i < 4; ++i)
        again.push_back(new TXPCollapseSection(&reopened));
    // Called once the sections exist, since the saved states are applied to them. They have no
    // captions or names, so their order is what they share with the saved ones.
    reopened.Loaded();
    SectionsRegistryPathHook = nullptr;
    const struct {
        bool Collapsed, Visible;
    } expected[] = {{false, true}, {true, true}, {false, true}, {false, false}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(again[size_t(i)]->Collapsed(), expected[i].Collapsed) << i;
        // The second panel is never shown, so isVisible() would be false for every section;
        // SectionVisible gives the section's own setting.
        EXPECT_EQ(again[size_t(i)]->SectionVisible(), expected[i].Visible) << i;
    }
}

} // namespace
