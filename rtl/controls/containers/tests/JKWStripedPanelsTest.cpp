#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QTest>

#include "rtl/controls/containers/JKWStripedPanels.h"
#include "rtl/controls/widgets/XPLabels.h"

namespace {

class JKWLinksTest : public ::testing::Test {
protected:
    void SetUp() override {
        holder.resize(500, 300);
        holder.show();
        panel = holder.AddLinkPanel();
        panel->resize(panel->width(), 200);
        links = panel->Links();
    }
    TJKWTargetItem* AddItem(const QString& caption, int column, const QString& target = QString()) {
        TJKWTargetItem* item = links->Add();
        item->SetCaption(caption);
        item->SetColumnIndex(column);
        item->Target = target;
        return item;
    }
    TJKWStripedPanelsHolder holder;
    TJKWContainedStripedPanel* panel = nullptr;
    TJKWContainerPanel* links = nullptr;
};

TEST_F(JKWLinksTest, ColumnsByIndexAndSeparators) {
    TJKWTargetItem* first = AddItem("Open the board", 0);
    TJKWTargetItem* line = AddItem("-", 2);
    TJKWTargetItem* third = AddItem("Program", 2);
    EXPECT_EQ(first->Label()->x(), 4 + 8);
    EXPECT_EQ(line->Label()->x(), third->Label()->x()) << "both ColumnIndex 2 items share the second column";
    EXPECT_GT(third->Label()->x(), first->Label()->x());
    EXPECT_EQ(third->Label()->y() - line->Label()->y(), 30) << "rows 30 apart without tall glyphs";
    EXPECT_TRUE(line->Bevel()->isVisibleTo(links));
    EXPECT_FALSE(line->Label()->isVisibleTo(links));
    EXPECT_FALSE(line->Image()->isVisibleTo(links));
    EXPECT_FALSE(first->Bevel()->isVisibleTo(links));
    // Column widths: the widest label of each, the spare width shared out evenly.
    const int w0 = first->Label()->width();
    const int w2 = std::max(line->Label()->width(), third->Label()->width());
    const int spare = (links->width() - (w0 + w2 - 8) - 8) / 2;
    EXPECT_EQ(third->Label()->x(), 4 + w0 + spare + 8);
    EXPECT_EQ(line->Bevel()->width(), w2 + spare - 8) << "the line spans its own column";

    QImage tall(24, 32, QImage::Format_RGB32);
    tall.fill(Qt::green);
    first->SetGlyph(tall);
    EXPECT_EQ(third->Label()->y() - line->Label()->y(), 70) << "one tall glyph spaces every row 70 apart";

    const int before = links->children().size();
    links->Delete(1);
    EXPECT_EQ(links->children().size(), before - 3) << "label, image and line go with the item";
    EXPECT_EQ(third->Label()->y(), 4) << "the rest closes up";
}

class TAcceptingForm : public QWidget, public TNonRefCountedObject<IJKWNavigationTarget> {
public:
    bool AcceptNavigation(const QString& Target) override {
        Taken << Target;
        return true;
    }
    QStringList Taken;
};

TEST(JKWNavigation, OnNavigateFirstThenAncestorsThenTheHook) {
    TAcceptingForm form;
    auto* holder = new TJKWStripedPanelsHolder(&form);
    QStringList hooked, events;
    NavigateHook = [&](TJKWStripedPanelsHolder*, const QString& target) { hooked << target; };
    holder->OnNavigate = [&](TJKWStripedPanelsHolder*, const QString& target) { events << target; };
    holder->NavigateTo("a");
    holder->OnNavigate = nullptr;
    holder->NavigateTo("b");
    EXPECT_EQ(events, QStringList({"a"}));
    EXPECT_EQ(form.Taken, QStringList({"b"}));
    EXPECT_TRUE(hooked.isEmpty());

    TJKWStripedPanelsHolder alone;
    alone.NavigateTo("c");
    EXPECT_EQ(hooked, QStringList({"c"}));
    NavigateHook = nullptr;
    alone.NavigateTo("d"); // nothing to take it: nothing happens
}

TEST_F(JKWLinksTest, ClickingACaptionNavigates) {
    TJKWTargetItem* item = AddItem("Run", 0, "script:run");
    item->SetGlyphKind(tgkGo);
    EXPECT_FALSE(item->Glyph().isNull());
    QStringList taken;
    holder.OnNavigate = [&](TJKWStripedPanelsHolder*, const QString& target) { taken << target; };
    QTest::mouseClick(item->Label(), Qt::LeftButton);
    // After the click's events, as the page it leads to may replace the one holding it.
    EXPECT_TRUE(taken.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !taken.isEmpty(); }, 5000));
    EXPECT_EQ(taken, QStringList({"script:run"}));
}

} // namespace

// The glyph beside a caption points and clicks as its caption does; without a picture it is
// nothing to click.
TEST_F(JKWLinksTest, ClickingAGlyphNavigatesAsItsCaptionDoes) {
    TJKWTargetItem* item = AddItem("Run", 0, "script:run");
    EXPECT_FALSE(item->Image()->testAttribute(Qt::WA_SetCursor)) << "no picture, no hand";
    item->SetGlyphKind(tgkInfo);
    EXPECT_EQ(item->Image()->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(item->Image()->accessibleName(), "Run");
    QStringList taken;
    holder.OnNavigate = [&](TJKWStripedPanelsHolder*, const QString& target) { taken << target; };
    QTest::mouseClick(item->Image(), Qt::LeftButton, {}, item->Image()->rect().center());
    // After the click's events, as the page it leads to may replace the one holding it.
    EXPECT_TRUE(taken.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !taken.isEmpty(); }, 5000));
    EXPECT_EQ(taken, QStringList({"script:run"}));
}
