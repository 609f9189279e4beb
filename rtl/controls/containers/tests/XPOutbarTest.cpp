/*
 * Tests an outlook-style bar of collapsible groups with clickable items. The fixed heights come
 * from two plain functions, and the tests on the shown bar build their expected rectangles from
 * those and the font metrics. Expanding a group runs its veto handlers, slides the panel in frames
 * and moves the groups below, all before SetExpanded returns, so results can be read straight
 * afterwards. Other tests cover held updates, hit testing through clicks and cursor, and the
 * lifetime of item data and image lists.
 */
#include <gtest/gtest.h>

#include <vector>

#include <QFontMetrics>
#include <QPointer>
#include <QTest>

#include "rtl/controls/containers/XPOutbar.h"
#include "rtl/util/RT_ImageList.h"

namespace {

// Counts the frames of the sliding groups.
class TFramedOutbar : public TXPOutbar {
public:
    using TXPOutbar::TXPOutbar;
    int Frames = 0;

protected:
    // Counts first and then hands the frame to the base class, so the slide itself runs unchanged.
    void AnimationFrame(TXPOutbarGroup* Group) override {
        ++Frames;
        TXPOutbar::AnimationFrame(Group);
    }
};

// Gives each test a new shown bar of 200 by 400 with two collapsed groups: two items with a
// 16-pixel picture in the first, one item without a picture in the second. The group pointers are
// borrowed from the bar and not deleted here.
class XPOutbarTest : public ::testing::Test {
protected:
    void SetUp() override {
        bar.resize(200, 400);
        images.Add(QImage(16, 16, QImage::Format_RGB32));
        bar.SetImages(&images);
        tasks = bar.AddGroup("Tasks");
        for (const char* caption : {"New project", "Open board"})
            tasks->AddItem(caption)->SetImageIndex(0);
        other = bar.AddGroup("Other places");
        other->AddItem("Settings");
        bar.show();
    }
    void Click(const QPoint& Press, const QPoint& Release) {
        QTest::mousePress(&bar, Qt::LeftButton, {}, Press);
        QTest::mouseRelease(&bar, Qt::LeftButton, {}, Release);
    }

    // Members are destroyed in reverse order, so the list has to stand before the bar that points
    // to it in order to outlive it.
    TImageList images{nullptr, 16, 16};
    TFramedOutbar bar;
    TXPOutbarGroup* tasks;
    TXPOutbarGroup* other;
};

TEST(XPOutbarLayout, HeaderAndRowHeights) {
    // A header is the text height plus 6 but at least 24: text 13 gives 24, text 20 gives 26. A
    // row is the larger of text and image plus 6: 13 and 16 give 22, and without an image 13 gives
    // 19.
    const struct {
        int Text, Image, Header, Row;
    } cases[] = {{13, 16, 24, 22}, {13, 0, 24, 19}, {20, 16, 26, 26}, {10, 24, 24, 30}};
    for (const auto& c : cases) {
        EXPECT_EQ(XPOutbarHeaderHeight(c.Text), c.Header) << c.Text;
        EXPECT_EQ(XPOutbarRowHeight(c.Text, c.Image), c.Row) << c.Text << " " << c.Image;
    }
}

TEST_F(XPOutbarTest, GroupsStackAndOpenWithTheirItems) {
    const int header = XPOutbarHeaderHeight(QFontMetrics(tasks->Font()).height());
    // The bar is 200 wide with 12 pixels free on either side, which leaves 176 for the header.
    EXPECT_EQ(tasks->HeaderRect(), QRect(12, 8, 176, header));
    EXPECT_EQ(tasks->ButtonRect().size(), QSize(18, 18));
    EXPECT_EQ(other->HeaderRect().top(), 8 + header + 16) << "collapsed groups have empty panels";

    bar.SetScrollCount(4);
    tasks->SetExpanded(true);
    EXPECT_EQ(bar.Frames, 3) << "count - 1 intermediate frames";
    const int row = XPOutbarRowHeight(QFontMetrics(tasks->Items(0)->Font()).height(), 16);
    EXPECT_EQ(tasks->PanelRect(), QRect(12, 8 + header, 176, 2 * row));
    // The row is inset 9 pixels on the left and 3 on the right of the panel: 12 + 9 = 21 and 176 -
    // 12 = 164.
    EXPECT_EQ(tasks->Items(1)->RowRect(), QRect(21, 8 + header + row, 164, row));
    EXPECT_EQ(tasks->Items(0)->CaptionRect().left(), 21 + 16 + 3);
    EXPECT_EQ(other->HeaderRect().top(), 8 + header + 2 * row + 16);
}

TEST_F(XPOutbarTest, ChangesDuringAnUpdateHoldAreLaidOutAtItsEnd) {
    tasks->SetExpanded(true);
    // A copy, not a reference: the item it came from is deleted during the hold.
    const QRect first = tasks->Items(0)->RowRect();
    const int otherTop = other->HeaderRect().top();
    bar.BeginUpdate();
    bar.BeginUpdate();
    tasks->DeleteItem(0);
    TXPOutbarItem* added = tasks->AddItem("Added");
    EXPECT_EQ(added->RowRect(), QRect()) << "not laid out while held";
    EXPECT_EQ(other->HeaderRect().top(), otherTop);
    bar.EndUpdate();
    EXPECT_EQ(added->RowRect(), QRect()) << "the outer hold still holds";
    bar.EndUpdate();
    EXPECT_EQ(tasks->Items(0)->RowRect(), first) << "the second item moved up";
    EXPECT_EQ(added->RowRect().top(), first.bottom() + 1);
    EXPECT_EQ(other->HeaderRect().top(), otherTop) << "as many rows as before";
    bar.EndUpdate(); // an unmatched end changes nothing
    EXPECT_EQ(added->RowRect().top(), first.bottom() + 1);
}

// Captions renewed during a hold come out at its end as a whole layout makes them, also
// when the bar was resized unseen meanwhile.
TEST_F(XPOutbarTest, CaptionsChangedDuringAHoldAreLaidOutAsAWhole) {
    tasks->SetExpanded(true);
    // Gathers every header, panel, row and caption rectangle by value, so a snapshot taken before
    // Realign can be compared with one taken after it.
    const auto rects = [&] {
        std::vector<QRect> all;
        for (TXPOutbarGroup* group : {tasks, other}) {
            all.push_back(group->HeaderRect());
            all.push_back(group->PanelRect());
            for (int i = 0; i < group->ItemCount(); ++i)
                all.insert(all.end(), {group->Items(i)->RowRect(), group->Items(i)->CaptionRect()});
        }
        return all;
    };
    // The second round hides the bar and narrows it to 120 before the hold, so the layout at
    // EndUpdate has to take in a new width as well as new captions.
    for (const bool resized : {false, true}) {
        if (resized) {
            bar.hide();
            bar.resize(120, 400);
        }
        bar.BeginUpdate();
        tasks->Items(0)->SetCaption(resized ? "A" : "A caption much longer than the row is wide");
        tasks->Items(1)->SetCaption("Open");
        bar.EndUpdate();
        const std::vector<QRect> held = rects();
        bar.Realign();
        EXPECT_EQ(held, rects()) << (resized ? "resized" : "same width");
    }
}

// The caption's width and height follow its text and its font, also when a text or a font
// was measured before.
TEST_F(XPOutbarTest, CaptionWidthsFollowTextAndFont) {
    bar.SetScrollCount(1);
    tasks->SetExpanded(true);
    // The caption is as wide as its text plus one text height, but stops at the row's right edge.
    // QRect's right() is the last pixel inside, hence the + 1.
    const auto expected = [](const TXPOutbarItem* Item) {
        const QFontMetrics metrics(Item->Font());
        return std::min(metrics.horizontalAdvance(Item->Caption()) + metrics.height(),
                        Item->RowRect().right() + 1 - Item->CaptionRect().left());
    };
    TXPOutbarItem* item = tasks->Items(0);
    QFont large = item->Font();
    large.setPointSize(large.pointSize() * 2);
    // The order matters: the same text returns in another font, and the same font with another
    // text, so a measurement kept under the text alone or the font alone would give a wrong width.
    // The empty caption is just one text height wide.
    const struct {
        const char* Caption;
        bool Large;
    } cases[] = {{"New", false}, {"New project wizard", false},
                 {"New", true},  {"New project wizard", true},
                 {"New", false}, {"", false}};
    for (const auto& c : cases) {
        item->SetCaption(c.Caption);
        if (c.Large)
            item->SetFont(large);
        else
            item->SetParentFont(true);
        bar.Realign();
        EXPECT_EQ(item->CaptionRect().width(), expected(item)) << c.Caption << (c.Large ? " large" : "");
        EXPECT_EQ(item->CaptionRect().height(), QFontMetrics(item->Font()).height())
            << c.Caption << (c.Large ? " large" : "");
    }
    EXPECT_EQ(tasks->Items(1)->CaptionRect().width(), expected(tasks->Items(1)));
}

TEST_F(XPOutbarTest, AnimationSwitches) {
    // A count of n gives n - 1 frames, so 5 gives 4; counts of 1 and 0, or a time of 0, switch the
    // slide off. Each round toggles the group, which starts collapsed, so the animated fourth
    // round is a collapse.
    const struct { int Count, Time, Frames; } cases[] = {{1, 10, 0}, {30, 0, 0}, {0, 10, 0}, {5, 10, 4}};
    for (const auto& c : cases) {
        bar.Frames = 0;
        bar.SetScrollCount(c.Count);
        bar.SetScrollTime(c.Time);
        tasks->SetExpanded(!tasks->Expanded());
        EXPECT_EQ(bar.Frames, c.Frames) << c.Count << " " << c.Time;
        EXPECT_FALSE(tasks->Animating());
    }
}

TEST_F(XPOutbarTest, VetoesAndEventsAroundExpanding) {
    QStringList events;
    // The handlers capture both flags by reference, so flipping them below changes the answer of
    // the next attempt.
    bool allowGroup = true;
    bool allowBar = true;
    bar.SetScrollTime(0);
    tasks->OnExpanding = [&](TXPOutbarGroup*, bool& Allow) {
        events << "group expanding";
        Allow = allowGroup;
    };
    bar.OnGroupExpanding = [&](TXPOutbarGroup*, bool& Allow) {
        events << "bar expanding";
        Allow = allowBar;
    };
    tasks->OnExpand = [&](TXPOutbarGroup*) { events << "group expand"; };
    bar.OnGroupExpand = [&](TXPOutbarGroup*) { events << "bar expand"; };
    allowGroup = false;
    tasks->SetExpanded(true);
    EXPECT_FALSE(tasks->Expanded());
    allowGroup = true;
    allowBar = false;
    tasks->SetExpanded(true);
    EXPECT_FALSE(tasks->Expanded());
    allowBar = true;
    tasks->SetExpanded(true);
    EXPECT_TRUE(tasks->Expanded());
    // Three attempts in one list. The group's veto ends the first before the bar is asked, the
    // bar's veto ends the second, and the third passes both and raises the two expand events,
    // group before bar.
    EXPECT_EQ(events, QStringList({"group expanding", "group expanding", "bar expanding", "group expanding",
                                   "bar expanding", "group expand", "bar expand"}));
}

TEST_F(XPOutbarTest, ClicksNeedPressAndReleaseOnTheSameThing) {
    bar.SetScrollTime(0);
    tasks->SetExpanded(true);
    QStringList clicks;
    // The index is captured by value because the loop variable is gone by the time a click
    // arrives.
    for (int i = 0; i < 2; ++i)
        tasks->Items(i)->OnClick = [&clicks, i](TXPOutbarItem*) {
            clicks << QStringLiteral("item %1").arg(i);
        };
    tasks->OnItemClick = [&](TXPOutbarGroup* Sender, TXPOutbarItem*) {
        clicks << "group " + Sender->Caption();
    };
    bar.OnItemClick = [&](TXPOutbarItem* Item) { clicks << "bar " + Item->Caption(); };
    const QPoint item0 = tasks->Items(0)->CaptionRect().center();
    const QPoint item1 = tasks->Items(1)->CaptionRect().center();
    const QRect row = tasks->Items(0)->RowRect();
    const QPoint freePart(row.right() - 2, row.center().y());
    // Guards the test's own premise: if the caption reached this far, the point would no longer
    // lie on the empty part of the row.
    ASSERT_LT(tasks->Items(0)->CaptionRect().right(), freePart.x());

    // The points are worked out once, while the group is open. The case that collapses it
    // therefore has to stay last, or the item points would no longer match the layout.
    const struct {
        QPoint Press, Release;
        QStringList Clicks;
        bool Expanded;
    } cases[] = {
        {item0, item1, {}, true},
        {item0, item0, {"item 0", "group Tasks", "bar New project"}, true},
        {tasks->Items(1)->ImageRect().center(), item1, {"item 1", "group Tasks", "bar Open board"}, true},
        {freePart, freePart, {}, true},
        {QPoint(1, 100), QPoint(1, 100), {}, true},                               // the edge hits nothing
        {other->ButtonRect().center(), tasks->CaptionRect().center(), {}, true},  // two headers: nothing
        {tasks->CaptionRect().center(), tasks->ButtonRect().center(), {}, false}, // one header: toggles
    };
    for (const auto& c : cases) {
        clicks.clear();
        Click(c.Press, c.Release);
        EXPECT_EQ(clicks, c.Clicks) << c.Press.x() << "," << c.Press.y();
        EXPECT_EQ(tasks->Expanded(), c.Expanded) << c.Press.x() << "," << c.Press.y();
    }
    EXPECT_EQ(bar.HitTest(QPoint(1, 100)).Flags, ohLeftEdge);
    // The group has collapsed by now and the second header has moved up, so its button is looked
    // up again. A hit on the button carries the group flag as well.
    EXPECT_EQ(bar.HitTest(other->ButtonRect().center()).Flags, ohGroup | ohButton);
}

TEST_F(XPOutbarTest, HandCursorOnlyOverHotThings) {
    bar.SetScrollTime(0);
    tasks->SetExpanded(true);
    const QRect row = tasks->Items(0)->RowRect();
    // The caption and the header react to a click, while the rest of the row and the empty area
    // near the bottom of the bar do not.
    const struct {
        QPoint At;
        bool Hand;
    } cases[] = {{tasks->Items(0)->CaptionRect().center(), true},
                 {QPoint(row.right() - 2, row.center().y()), false},
                 {tasks->HeaderRect().center(), true},
                 {QPoint(100, 395), false}};
    for (const auto& c : cases) {
        QTest::mouseMove(&bar, c.At);
        EXPECT_EQ(bar.cursor().shape() == Qt::PointingHandCursor, c.Hand) << c.At.x() << "," << c.At.y();
    }
}

TEST_F(XPOutbarTest, OwnedDataGoesWithItsItem) {
    TXPOutbarItem* item = tasks->Items(0);
    // QPointer turns null when its object is destroyed, which makes the deletion visible without
    // touching freed memory.
    QPointer<QObject> first = new QObject;
    item->OwnsData = true;
    item->SetData(first);
    QPointer<QObject> second = new QObject;
    item->SetData(second);
    EXPECT_FALSE(first) << "replaced: freed";
    tasks->DeleteItem(0);
    EXPECT_FALSE(second) << "the item's end frees it too";

    // Ownership is set per item, and this item has not asked for it. The object lives on the
    // stack, so the bar must not delete it.
    QObject kept;
    tasks->Items(0)->SetData(&kept); // not owned
    tasks->DeleteItem(0);
    EXPECT_EQ(kept.parent(), nullptr);
}

TEST_F(XPOutbarTest, AFreedImageListIsForgotten) {
    auto* tall = new TImageList(nullptr, 16, 40);
    bar.SetImages(tall);
    bar.SetScrollTime(0);
    tasks->SetExpanded(true);
    // The 40-pixel picture decides the row height: 40 + 6 = 46.
    EXPECT_EQ(tasks->Items(0)->RowRect().height(), 46);
    delete tall;
    EXPECT_EQ(bar.Images(), nullptr);
    // Losing the list also renews the layout: the row shrinks to what the text needs, with an
    // image height of 0.
    EXPECT_EQ(tasks->Items(0)->RowRect().height(), XPOutbarRowHeight(QFontMetrics(bar.font()).height(), 0));
    bar.repaint(); // paints without the list
}

} // namespace
