/*
 * Checks how a panel shares its height among stacked sections, first as plain arithmetic on
 * weights, minimums and fixed heights, then on real widgets. The fixture builds three sections
 * weighted 1, 1 and 2; its drag tests send mouse and key events to the splitter bars and read back
 * the section heights, starting from 100, 100 and 200. The registry test goes through a global
 * path hook and clears it again, so that later tests do not inherit it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>

#include "rtl/controls/containers/XPSplit.h"

namespace {

// A section's four values are weight, present height, minimum and whether it is resizeable. In the
// second case a share of 400 / 4 = 100 is under the first minimum, so that section takes 120 and
// the other 280 pixels split 1 to 2 into 93 and 187. In the last case the fixed section keeps its
// 0, so the first gets 100 pixels on top of its minimum of 300.
TEST(XPSplitSizes, WeightsMinimumsAndFixedSections) {
    const struct {
        const char* Name;
        std::vector<TSectionMetrics> Sections;
        int Available;
        TSizeList Expected;
    } cases[] = {
        {"by weight", {{1, 0, 50, true}, {1, 0, 50, true}, {2, 0, 50, true}}, 400, {100, 100, 200}},
        {"first held at its minimum, rounding left to the last",
         {{1, 0, 120, true}, {1, 0, 50, true}, {2, 0, 50, true}},
         400,
         {120, 93, 187}},
        {"a section that is not resizeable keeps its height",
         {{1, 0, 50, true}, {1, 60, 50, false}, {1, 0, 50, true}},
         400,
         {170, 60, 170}},
        {"weights adding up to 0 keep the heights", {{0, 30, 50, true}, {0, 70, 50, true}}, 400, {30, 70}},
        {"a shortfall goes back to the sections at their minimum",
         {{1, 0, 300, true}, {3, 0, 50, false}},
         400,
         {400, 0}},
    };
    for (auto c : cases)
        EXPECT_EQ(ComputeSectionSizes(c.Sections, c.Available), c.Expected) << c.Name;
}

// Three sections in a panel with 400 pixels to share.
class XPSplitTest : public ::testing::Test {
protected:
    void SetUp() override {
        panel.setObjectName("Panel_Main");
        // Two bars of 5 pixels separate three sections and 16 more pixels go to the panel itself,
        // which leaves 400 for the sections, or 100 for one unit of weight.
        panel.resize(200, 400 + 2 * 8 + 2 * 5);
        for (double w : {1.0, 1.0, 2.0}) {
            auto* s = new TXPSection(&panel);
            s->SizeCoef = w;
            sections.push_back(s);
        }
        panel.SetResizeStyle(rsUpdate);
        panel.show();
        panel.UpdateLayout();
    }
    std::vector<int> Heights() const {
        std::vector<int> h;
        for (TXPSection* s : sections)
            h.push_back(s->height());
        return h;
    }
    void Send(QWidget* To, QEvent::Type Type, QPoint At, Qt::MouseButtons Buttons) {
        QMouseEvent event(Type, At, To->mapToGlobal(At), Qt::LeftButton, Buttons, Qt::NoModifier);
        QApplication::sendEvent(To, &event);
    }
    // A positive By pulls the bar down and enlarges the section above it. Without the release the
    // drag stays open, which the Escape test needs.
    void Drag(int Section, int By, bool Release = true) {
        TXPSectionSplitter* splitter = sections[static_cast<size_t>(Section)]->Splitter();
        Send(splitter, QEvent::MouseButtonPress, QPoint(5, 2), Qt::LeftButton);
        Send(splitter, QEvent::MouseMove, QPoint(5, 2 + By), Qt::LeftButton);
        if (Release) Send(splitter, QEvent::MouseButtonRelease, QPoint(5, 2 + By), Qt::NoButton);
    }
    TXPSectionsPanel panel;
    std::vector<TXPSection*> sections;
};

// The minimum is 50. In adjacent mode a pull of 150 takes 50 from the second section and then 100
// from the third. Standard mode leaves the second alone and charges the third. Proportional mode
// gives the first section 200 and splits the other 200 by 1 to 2 into 67 and 133.
TEST_F(XPSplitTest, ThreeResizeModesWithMinimumSizes) {
    const struct {
        const char* Name;
        TXPResizeMode Mode;
        int Section, By;
        std::vector<int> Expected;
    } cases[] = {
        {"adjacent takes from the sections further down, none below its minimum",
         xrmAdjacent,
         0,
         150,
         {250, 50, 100}},
        {"adjacent cannot push the others below their minimums", xrmAdjacent, 0, 300, {300, 50, 50}},
        {"standard gives the rest to the last resizable section", xrmStandard, 0, 50, {150, 100, 150}},
        {"standard stops where the last section reaches its minimum", xrmStandard, 0, 200, {250, 100, 50}},
        {"standard cannot shrink the section above below its minimum", xrmStandard, 1, -80, {100, 50, 250}},
        {"proportional rescales the other weights", xrmProportional, 0, 100, {200, 67, 133}},
    };
    for (const auto& c : cases) {
        panel.SetResizeMode(xrmAdjacent);
        // The drag of the case before has changed the weights. They are set back here, and
        // UpdateLayout turns them into heights again.
        for (size_t i = 0; i < sections.size(); ++i)
            sections[i]->SizeCoef = i == 2 ? 2 : 1;
        panel.UpdateLayout();
        ASSERT_EQ(Heights(), std::vector<int>({100, 100, 200}));
        panel.SetResizeMode(c.Mode);
        Drag(c.Section, c.By);
        EXPECT_EQ(Heights(), c.Expected) << c.Name;
        panel.resize(200, 2 * 400 + 2 * 8 + 2 * 5);
        int total = 0;
        for (int h : Heights())
            total += h;
        EXPECT_EQ(total, 800) << c.Name << ": the panel grown twice keeps the proportions";
        panel.resize(200, 400 + 2 * 8 + 2 * 5);
    }
}

TEST_F(XPSplitTest, EscapeAppliesTheLastAcceptedPositionAndHidingRelaysOut) {
    panel.SetResizeStyle(rsPattern);
    Drag(0, 60, false);
    EXPECT_EQ(Heights(), std::vector<int>({100, 100, 200})) << "a pattern drag only shows the bar";
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(sections[0]->Splitter(), &esc);
    // Of the 60 pixels, the second section gives 50 until it reaches its minimum and the third
    // gives the other 10.
    EXPECT_EQ(Heights(), std::vector<int>({160, 50, 190}));
    EXPECT_FALSE(sections[0]->Splitter()->Sizing());

    EXPECT_FALSE(sections[2]->Splitter()->isVisibleTo(&panel)) << "no bar under the last section";
    sections[2]->hide();
    EXPECT_FALSE(sections[1]->Splitter()->isVisibleTo(&panel)) << "the bar under the last shown section goes";
    // With two sections shown one bar is enough, so the 5 pixels of the other bar go to the
    // sections.
    EXPECT_EQ(sections[0]->height() + sections[1]->height(), 400 + 5);
}

TEST_F(XPSplitTest, WeightsAndVisibilityRoundTripThroughTheRegistry) {
    SectionsRegistryPathHook = nullptr;
    EXPECT_EQ(panel.GetRegistryPath(), "");
    EXPECT_FALSE(panel.LoadFromRegistry()) << "no hook and no key: nothing is stored";

    SectionsRegistryPathHook = [] { return QStringLiteral("\\Software\\Rackmere\\Sections"); };
    panel.RegistryKey = "Form_Test";
    sections[0]->SizeCoef = 0.125;
    sections[1]->hide();
    panel.SaveToRegistry();

    TXPSectionsPanel reopened;
    reopened.setObjectName("Panel_Main");
    reopened.RegistryKey = "Form_Test";
    reopened.SaveInRegistry = true;
    std::vector<TXPSection*> again;
    for (int i = 0; i < 3; ++i)
        again.push_back(new TXPSection(&reopened));
    // The new panel carries the name and key of the saved one, and its sections must exist before
    // Loaded can hand them their weights and visibility.
    reopened.Loaded();
    SectionsRegistryPathHook = nullptr;
    EXPECT_DOUBLE_EQ(again[0]->SizeCoef, 0.125);
    EXPECT_DOUBLE_EQ(again[2]->SizeCoef, 2.0);
    EXPECT_TRUE(again[1]->isHidden());
    EXPECT_FALSE(again[0]->isHidden());
}

TEST(XPSplitValidation, MisplacedControlsRaise) {
    TXPSectionsPanel panel;
    // Declared after the panel, the section is destroyed first and leaves its parent, so the panel
    // never tries to delete an object on the stack.
    TXPSection section;
    QWidget elsewhere;
    try {
        section.SetParent(&elsewhere);
        ADD_FAILURE() << "a section outside a panel must raise";
    } catch (const ESectionsPanelError& e) {
        EXPECT_EQ(e.Message(), "TXPSection can be inserted only in TXPCustomSectionsPanel.");
    }
    QPushButton button;
    try {
        panel.InsertControl(&button);
        ADD_FAILURE() << "a button inside a panel must raise";
    } catch (const ESectionsPanelError& e) {
        EXPECT_EQ(e.Message(), "QPushButton can't be inserted into TXPSectionsPanel.");
    }
    section.SetParent(&panel);
    EXPECT_EQ(panel.SectionCount(), 1);
    // The bar is a sibling of its section, not a child of it.
    EXPECT_EQ(section.Splitter()->parentWidget(), &panel);
}

} // namespace
