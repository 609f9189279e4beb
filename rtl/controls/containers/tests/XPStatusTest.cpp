/*
 * Checks that a status bar wraps a control put into a panel in a host label, which follows the
 * panel's place and text and outlives the control.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>

#include "rtl/controls/containers/XPStatus.h"

namespace {

TEST(XStatusBar, InsideControlsFollowTheirPanels) {
    TXStatusBar bar;
    bar.resize(300, 20);
    bar.show();
    bar.AddPanel(80, "Ready");
    TXStatusPanel* second = bar.AddPanel(100, "Busy");
    bar.AddPanel(50);
    auto* progress = new QProgressBar;
    second->SetInsideControl(progress);
    ASSERT_NE(second->Host(), nullptr);
    EXPECT_EQ(progress->parentWidget(), second->Host());
    EXPECT_EQ(second->Host()->geometry(), bar.PanelRect(1).adjusted(1, 1, -1, -1));
    EXPECT_EQ(second->Host()->text(), " Busy") << "the text shows behind the control after one blank";

    second->SetText(QString());
    EXPECT_EQ(second->Host()->text(), "");
    bar.Panels(0)->SetWidth(120);
    // The second panel now begins at 120, and the host sits one pixel inside its panel's edges.
    EXPECT_EQ(second->Host()->x(), 121) << "a wider panel before it moves the host";
    bar.resize(400, 24);
    // QRect::right is inclusive, so 399 is the last pixel of a bar 400 wide; the width of 50 given
    // to this panel does not limit it.
    EXPECT_EQ(bar.PanelRect(2).right(), 399) << "the last panel takes what is left";
    EXPECT_EQ(second->Host()->height(), bar.PanelRect(1).height() - 2);

    delete progress;
    EXPECT_EQ(second->InsideControl(), nullptr) << "a destroyed control is forgotten";
    EXPECT_NE(second->Host(), nullptr) << "the empty host stays";
}

TEST(XStatusBar, NoHostWhileDesigning) {
    TXStatusBar bar;
    bar.Designing = true;
    QWidget owner;
    auto* label = new QLabel(&owner);
    TXStatusPanel* panel = bar.AddPanel();
    // In design mode the control keeps its own parent, so no host is made and owner still deletes
    // the label.
    panel->SetInsideControl(label);
    EXPECT_EQ(panel->Host(), nullptr);
    EXPECT_EQ(label->parentWidget(), &owner);
}

} // namespace
