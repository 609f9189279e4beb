#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "rtl/controls/containers/XPCollapseSections.h"

#include "rtl/controls/tests/FakeRepeatClock.h"

namespace {

// Counts the animations it starts; they play on a clock the test advances.
class TRecordingPanel : public TXPCollapseSectionsPanel {
public:
    TRecordingPanel() {
        AnimationClock = [this] {
            auto clock = std::make_unique<FakeClock>();
            Clock = clock.get();
            return clock;
        };
    }
    int Animations = 0;
    FakeClock* Clock = nullptr;

protected:
    void AnimateSection(QWidget* Section, bool Collapsing, const QRect& From, const QRect& To) override {
        ++Animations;
        TXPCollapseSectionsPanel::AnimateSection(Section, Collapsing, From, To);
    }
};

class XPCollapseSectionsTest : public ::testing::Test {
protected:
    void SetUp() override {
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
    EXPECT_FALSE(CollapseShows(1)) << "the one shown section has no collapse button";
    sections[1]->SetCollapsed(true);
    EXPECT_FALSE(sections[1]->Collapsed()) << "the last shown section stays";
    EXPECT_EQ(panel.Animations, 0) << "changes from code never animate";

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

    Expand(0)->click();
    QMenu* menu = panel.ExpandMenu();
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), "Boards");
    EXPECT_EQ(menu->actions()[1]->text(), "Cables");
    menu->actions()[1]->trigger();
    menu->hide();
    EXPECT_FALSE(sections[1]->Collapsed());
    EXPECT_TRUE(sections[0]->Collapsed());
    EXPECT_FALSE(Expand(0)->SeveralSections()) << "one section left behind the button";
    EXPECT_EQ(Expand(0)->HintText(), "Show Boards");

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
    panel.CollapseProperties().AnimationKind = xakFocusRects;
    sections[2]->CollapseButton()->click();
    EXPECT_TRUE(sections[2]->Collapsed());
    EXPECT_EQ(panel.Animations, 1);
    Expand(2)->click();
    EXPECT_FALSE(sections[2]->Collapsed());
    EXPECT_EQ(panel.Animations, 2);
    EXPECT_EQ(events, QStringList({"collapsing", "collapse", "expand"}));

    sections[2]->SetCollapsed(true);
    sections[2]->hide();
    EXPECT_FALSE(Expand(2)->isVisible()) << "a hidden section has no expand button";
    sections[2]->show();
    EXPECT_FALSE(sections[2]->Collapsed()) << "showing it again expands it";
    EXPECT_TRUE(sections[2]->isVisible());

    sections[1]->SetCollapsed(true);
    sections[1]->SetCollapsible(false);
    EXPECT_FALSE(sections[1]->Collapsed());
    EXPECT_FALSE(CollapseShows(1));
}

TEST_F(XPCollapseSectionsTest, CollapsedStateRoundTripsThroughTheRegistry) {
    SectionsRegistryPathHook = [] { return QStringLiteral("\\Software\\Rackmere\\Sections"); };
    panel.RegistryKey = "Form_Collapse";
    sections[1]->SetCollapsed(true);
    sections[3]->hide();
    panel.SaveToRegistry();

    TXPCollapseSectionsPanel reopened;
    reopened.setObjectName("Panel_Collapse");
    reopened.RegistryKey = "Form_Collapse";
    reopened.SaveInRegistry = true;
    std::vector<TXPCollapseSection*> again;
    for (int i = 0; i < 4; ++i)
        again.push_back(new TXPCollapseSection(&reopened));
    reopened.Loaded();
    SectionsRegistryPathHook = nullptr;
    const struct {
        bool Collapsed, Visible;
    } expected[] = {{false, true}, {true, true}, {false, true}, {false, false}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(again[size_t(i)]->Collapsed(), expected[i].Collapsed) << i;
        EXPECT_EQ(again[size_t(i)]->SectionVisible(), expected[i].Visible) << i;
    }
}

} // namespace

namespace {

TEST_F(XPCollapseSectionsTest, EachAnimationKindPlaysOnTheClockAndEnds) {
    panel.show();
    const struct {
        TXPAnimationKind Kind;
        TScreenAnimation::TKind Want;
    } kinds[] = {{xakFocusRects, TScreenAnimation::akFocusRect},
                 {xakFading, TScreenAnimation::akFade},
                 {xakSliding, TScreenAnimation::akSlide}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(int(k.Kind));
        panel.CollapseProperties().AnimationKind = k.Kind;
        panel.CollapseProperties().Steps = 3;
        panel.CollapseProperties().Interval = 30;
        sections[1]->CollapseButton()->click();
        TScreenAnimation* animation = panel.Animation();
        ASSERT_NE(animation, nullptr);
        EXPECT_EQ(animation->Kind(), k.Want);
        ASSERT_NE(panel.Clock, nullptr);
        EXPECT_TRUE(panel.Clock->Running) << "the animation runs on, the click has returned";
        EXPECT_TRUE(sections[1]->Collapsed());
        EXPECT_TRUE(animation->Overlay()->isVisible());
        if (k.Kind == xakFading) {
            EXPECT_EQ(animation->CurrentAlpha(), 191) << "collapsing fades out";
            const QRect first = animation->CurrentRect();
            panel.Clock->Tick();
            EXPECT_EQ(animation->CurrentAlpha(), 127);
            EXPECT_NE(animation->CurrentRect(), first) << "and moves towards the button";
        }
        if (k.Kind == xakSliding) {
            const int first = animation->CurrentRect().height();
            panel.Clock->Tick();
            EXPECT_LT(animation->CurrentRect().height(), first) << "collapsing closes the slide";
        }
        for (int i = 0; i < animation->Steps() && animation->Running(); ++i)
            panel.Clock->Tick();
        EXPECT_FALSE(animation->Running());
        EXPECT_FALSE(animation->Overlay()->isVisible()) << "nothing is left on the screen";
        EXPECT_FALSE(panel.Clock->Running);
        Expand(1)->click();
        EXPECT_FALSE(sections[1]->Collapsed());
        if (k.Kind == xakFading) {
            EXPECT_EQ(panel.Animation()->CurrentAlpha(), 64) << "expanding fades in";
        }
    }
}

TEST(XPCollapseSectionsPanel, APanelFreedWhileASectionIsCollapsedBringsItBackCollapsed) {
    SectionsRegistryPathHook = [] { return QStringLiteral("\\Software\\Rackmere\\Sections"); };
    const auto make = [](TXPCollapseSectionsPanel& Panel, std::vector<TXPCollapseSection*>& Sections) {
        Panel.setObjectName("Panel_Freed");
        Panel.RegistryKey = "Form_Freed";
        Panel.SaveInRegistry = true;
        Panel.resize(200, 300);
        for (int i = 0; i < 3; ++i)
            Sections.push_back(new TXPCollapseSection(&Panel));
    };
    {
        TXPCollapseSectionsPanel panel;
        std::vector<TXPCollapseSection*> sections;
        make(panel, sections);
        sections[1]->SetCollapsed(true);
    }
    TXPCollapseSectionsPanel reopened;
    std::vector<TXPCollapseSection*> again;
    make(reopened, again);
    reopened.Loaded();
    reopened.SaveInRegistry = false;
    SectionsRegistryPathHook = nullptr;
    EXPECT_TRUE(again[1]->Collapsed());
    EXPECT_TRUE(again[1]->SectionVisible()) << "collapsed, not hidden";
    EXPECT_FALSE(again[0]->Collapsed());
}

TEST(ScreenAnimation, FocusRectStepsStopOneShortAndNoStepsDrawNothing) {
    auto none = TScreenAnimation::AnimateFocusRect(QRect(0, 0, 10, 10), QRect(100, 100, 10, 10), 0, 10,
                                                   std::make_unique<FakeClock>());
    EXPECT_FALSE(none->Running());
    EXPECT_FALSE(none->Overlay()->isVisible());
    auto clock = std::make_unique<FakeClock>();
    FakeClock* ticks = clock.get();
    auto moving = TScreenAnimation::AnimateFocusRect(QRect(0, 0, 10, 10), QRect(40, 0, 10, 10), 4, 25,
                                                     std::move(clock));
    EXPECT_EQ(ticks->Interval, 25);
    std::vector<int> lefts;
    bool finished = false;
    moving->OnFinished = [&] { finished = true; };
    while (moving->Running()) {
        lefts.push_back(moving->CurrentRect().left());
        ticks->Tick();
    }
    EXPECT_EQ(lefts, (std::vector<int>{0, 10, 20, 30}));
    EXPECT_TRUE(finished);
}

} // namespace
