#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/edits/XPCombo.h"
#include "rtl/controls/edits/XPPopupListBox.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace {

class XPComboTest : public ::testing::Test {
protected:
    void SetUp() override {
        combo.SetTickSource([this] { return now; });
        combo.SetItems({"alpha", "Abacus", "beta", "ABBA", "axe"});
        combo.OnSelect = [this] { ++selects; };
        combo.show();
        combo.setFocus();
    }
    void Type(char c, uint32_t after) {
        now += after;
        QTest::keyClick(&combo, c);
    }
    uint32_t now = 10000;
    int selects = 0;
    TXPComboBox combo;
};

TEST_F(XPComboTest, ListStyleTypeAheadFollowsTheDelay) {
    combo.SetStyle(csDropDownList);
    EXPECT_EQ(combo.ItemIndex(), -1);
    Type('a', 0);
    EXPECT_EQ(combo.Text(), "alpha");
    Type('b', 100);
    EXPECT_EQ(combo.Text(), "Abacus") << "two quick letters find the first item beginning with both";
    Type('x', 100);
    EXPECT_EQ(combo.Text(), "Abacus") << "no item begins with 'abx': nothing changes";
    Type('b', 100);
    EXPECT_EQ(combo.Text(), "ABBA") << "the prefix did not grow on the miss";
    Type('a', 500);
    EXPECT_EQ(combo.Text(), "axe") << "after the whole delay 'a' starts again, past the current item";
    EXPECT_EQ(selects, 4);
    QTest::keyClick(&combo, Qt::Key_Home);
    EXPECT_EQ(combo.ItemIndex(), 0);
    QTest::keyClick(&combo, Qt::Key_Right);
    EXPECT_EQ(combo.ItemIndex(), 1);
    QTest::keyClick(&combo, Qt::Key_End);
    EXPECT_EQ(combo.ItemIndex(), 4);
}

TEST_F(XPComboTest, DropDownStyleCompletesAndSelectsTheRest) {
    combo.setEditText(QString());
    Type('a', 0);
    Type('b', 50);
    EXPECT_EQ(combo.Text(), "abacus");
    EXPECT_EQ(combo.lineEdit()->selectedText(), "acus");
    EXPECT_EQ(combo.ItemIndex(), 1);
    QTest::keyClick(&combo, Qt::Key_Backspace);
    EXPECT_EQ(combo.Text(), "ab") << "Backspace removes the completed part";
    EXPECT_EQ(combo.ItemIndex(), -1);
    Type('q', 50);
    EXPECT_EQ(combo.Text(), "abq") << "a key that completes nothing is typed as it is";
}

TEST_F(XPComboTest, TextsIndexesAndReadOnly) {
    combo.SetStyle(csDropDownList);
    combo.SetText("BETA");
    EXPECT_EQ(combo.ItemIndex(), 2);
    combo.SetText("gamma");
    EXPECT_EQ(combo.ItemIndex(), -1);
    EXPECT_EQ(combo.Text(), "");
    combo.SetItemIndex(99);
    EXPECT_EQ(combo.ItemIndex(), 4);

    combo.SetDropDownCount(0);
    EXPECT_EQ(combo.DropDownCount(), 1);
    combo.SetDropDownCount(-3);
    EXPECT_EQ(combo.DropDownCount(), 1);

    combo.SetReadOnly(true);
    Type('b', 1000);
    QTest::keyClick(&combo, Qt::Key_Home);
    EXPECT_EQ(combo.ItemIndex(), 4) << "a read-only combo box ignores keys";
    combo.SetDroppedDown(true);
    EXPECT_FALSE(combo.DroppedDown());
}

TEST_F(XPComboTest, SecondButtonAndCtrlEnter) {
    int clicks = 0;
    combo.OnButton2Click = [&] { ++clicks; };
    QTest::keyClick(&combo, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(clicks, 0) << "no second button, nothing to click";
    combo.SetShowButton2(true);
    EXPECT_TRUE(combo.Button2()->isVisible());
    EXPECT_LT(combo.lineEdit()->geometry().right(), combo.Button2()->x())
        << "the text stops before the button";
    QTest::keyClick(&combo, Qt::Key_Return, Qt::ControlModifier);
    QTest::mouseClick(combo.Button2(), Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
}

// The drop-down list: under the combo box with its items and current item, as many rows as
// it has items up to DropDownCount; the list's own moves choose nothing until Enter or a click
// takes the item, Escape and a click on the combo box close it with the combo box unchanged;
// type-ahead reaches the combo box while the list shows.
TEST_F(XPComboTest, TheDropDownListTakesTheItemChosenAndEscapeLeavesTheComboAsItWas) {
    int closeUps = 0;
    combo.OnCloseUp = [&] { ++closeUps; };
    combo.SetStyle(csDropDownList);
    combo.resize(120, 22);
    combo.SetItemIndex(1);
    selects = 0;
    TXPPopupListBox* list = combo.ListBox();
    ASSERT_TRUE(list);
    combo.SetDroppedDown(true);
    ASSERT_TRUE(combo.DroppedDown());
    ASSERT_TRUE(list->isVisible());
    EXPECT_TRUE(list->isWindow());
    EXPECT_EQ(list->pos(), combo.mapToGlobal(QPoint(0, combo.height())));
    EXPECT_EQ(list->Items(), combo.Items());
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(list->width(), combo.PopupWidth());
    EXPECT_EQ(list->height(), 2 * list->frameWidth() + 5 * list->RowHeight())
        << "five items, eight rows allowed";
    {
        // The combo box with its list under it, as the user sees them.
        QImage shot(qMax(combo.width(), list->width()), combo.height() + list->height(),
                    QImage::Format_RGB32);
        shot.fill(Qt::white);
        QPainter canvas(&shot);
        canvas.drawImage(0, 0, combo.grab().toImage());
        canvas.drawImage(0, combo.height(), list->grab().toImage());
        canvas.end();
        QDir().mkpath(testing_support::ScreenshotsDir());
        EXPECT_TRUE(shot.save(testing_support::ScreenshotsDir() + QStringLiteral("/combo-popup-list.png")));
    }

    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_EQ(combo.ItemIndex(), 1) << "moving in the list chooses nothing yet";
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());
    EXPECT_FALSE(combo.DroppedDown());
    EXPECT_EQ(combo.Text(), "Abacus");
    EXPECT_EQ(selects, 0);
    EXPECT_EQ(closeUps, 1);

    combo.SetDroppedDown(true);
    EXPECT_EQ(list->ItemIndex(), 1) << "the list opens at the combo box's item again";
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(combo.DroppedDown());
    EXPECT_EQ(combo.Text(), "ABBA");
    EXPECT_EQ(selects, 1);

    combo.SetDroppedDown(true);
    const QPoint onLast = list->ItemRect(4).center();
    QTest::mouseMove(list->viewport(), onLast);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, onLast);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(combo.Text(), "axe");
    EXPECT_EQ(selects, 2);

    // Typed letters search the items as the combo box does; the list follows.
    combo.SetDroppedDown(true);
    now += 1000;
    QTest::keyClick(list, 'b');
    EXPECT_EQ(combo.Text(), "beta");
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_TRUE(list->isVisible());

    // A press on the combo box while the list shows closes it and leaves it closed.
    QTest::mouseClick(&combo, Qt::LeftButton, {}, QPoint(combo.width() - 5, combo.height() / 2));
    EXPECT_FALSE(list->isVisible());
    EXPECT_FALSE(combo.DroppedDown());
    EXPECT_EQ(combo.Text(), "beta");
    EXPECT_EQ(closeUps, 4);

    // Disabled or hidden, the combo box closes its list.
    combo.SetDroppedDown(true);
    combo.setEnabled(false);
    EXPECT_FALSE(list->isVisible());
    combo.setEnabled(true);
    combo.SetDroppedDown(true);
    combo.hide();
    EXPECT_FALSE(list->isVisible());
    EXPECT_FALSE(combo.DroppedDown());
    EXPECT_EQ(closeUps, 6);
}

// A combo box at the bottom of the screen shows its list moved up to end at the screen's
// edge, not past it; with no items the list is one row high.
TEST_F(XPComboTest, TheDropDownListStaysOnTheScreen) {
    const QRect screen = combo.screen()->geometry();
    combo.resize(120, 22);
    combo.move(screen.right() - 60, screen.bottom() - 30);
    TXPPopupListBox* list = combo.ListBox();
    combo.SetDroppedDown(true);
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(list->geometry().bottom(), screen.bottom());
    EXPECT_EQ(list->geometry().right(), screen.right());
    combo.SetDroppedDown(false);
    combo.SetItems({});
    combo.SetDroppedDown(true);
    EXPECT_EQ(list->height(), 2 * list->frameWidth() + list->RowHeight());
    combo.SetDroppedDown(false);
    EXPECT_FALSE(list->isVisible());
}

// An item wider than the widest drop-down shows the list's horizontal scroll bar, which the
// list's height makes room for under its rows.
TEST_F(XPComboTest, AListWiderThanItsDropDownMakesRoomForItsScrollBar) {
    combo.resize(120, 22);
    combo.SetItems({"short", QString(400, u'W'), "tail"});
    combo.SetDroppedDown(true);
    TXPPopupListBox* list = combo.ListBox();
    ASSERT_TRUE(list && list->isVisible());
    EXPECT_LT(list->width(), list->sizeHintForColumn(0));
    EXPECT_EQ(list->height(), 2 * list->frameWidth() + 3 * list->RowHeight() +
                                  list->horizontalScrollBar()->sizeHint().height());
    combo.SetDroppedDown(false);
    combo.SetItems({"short", "tail"});
    combo.SetDroppedDown(true);
    EXPECT_EQ(list->height(), 2 * list->frameWidth() + 2 * list->RowHeight()) << "every item fits";
    combo.SetDroppedDown(false);
}

TEST(XPComboPopup, WidthAndRows) {
    EXPECT_EQ(ComboPopupRows(3, 8), 3);
    EXPECT_EQ(ComboPopupRows(0, 8), 1);
    EXPECT_EQ(ComboPopupRows(20, 8), 8);
    const struct {
        std::vector<int> Widths;
        int Combo, Want;
    } cases[] = {
        {{600, 20}, 120, 400},                        // capped
        {{600}, 450, 450},                            // never narrower than the combo box
        {{100, 50}, 60, 100 + 8},                     // borders only: every item fits
        {std::vector<int>(9, 100), 60, 100 + 17 + 8}, // nine items, eight rows: the bar's allowance
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComboPopupWidth(c.Widths, c.Combo, true, 8, 17, true), c.Want) << c.Want;
    EXPECT_EQ(ComboPopupWidth({600}, 120, false, 8, 17, true), 120);
}

} // namespace

namespace {

// A cell editor's second button, when shown, is the same classic button with the black
// down-pointing triangle as the first, without a glyph of its own.
TEST(XPDXCombobox, TheSecondButtonIsPaintedAsTheFirst) {
    TXPDXCombobox combo;
    combo.resize(160, 20);
    combo.SetShowButton2(true);
    combo.show();
    const QImage whole = SaveScreenshot(combo, u"cell-combo-second-button"_qs);
    const QImage second = combo.Button2()->grab().toImage();
    const int size = XPColors.ScrollBarSize;
    const QImage first =
        whole.copy(QRect(combo.width() - size, 0, size, combo.height())).scaled(second.size());
    ASSERT_EQ(second.size(), combo.Button2()->size());
    const QPoint c = QRect(QPoint(), second.size()).center();
    EXPECT_EQ(second.pixelColor(c), QColor(Qt::black)) << "the triangle";
    EXPECT_EQ(second.pixelColor(c + QPoint(0, -3)), first.pixelColor(c + QPoint(0, -3)))
        << "the button's face above it";
    EXPECT_EQ(second.pixelColor(0, 0), ClassicLookStyle()->standardPalette().color(QPalette::Light))
        << "the raised edge";
}

TEST(XPDXCombobox, EditsTreeCellsThroughTheDelegate) {
    QTreeWidget tree;
    tree.setColumnCount(1);
    auto* item = new QTreeWidgetItem(&tree, QStringList{"USB cable"});
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    auto* delegate = new TXPDXComboDelegate(&tree);
    delegate->Items = {"Parallel cable", "USB cable"};
    delegate->EditorStyle = csDropDownList;
    tree.setItemDelegate(delegate);
    tree.show();

    const QModelIndex index = tree.model()->index(0, 0);
    std::unique_ptr<QWidget> editor(delegate->createEditor(tree.viewport(), QStyleOptionViewItem(), index));
    auto* combo = dynamic_cast<TXPDXCombobox*>(editor.get());
    ASSERT_NE(combo, nullptr);
    delegate->setEditorData(combo, index);
    EXPECT_EQ(combo->ItemIndex(), 1);
    combo->SetItemIndex(0);
    delegate->setModelData(combo, tree.model(), index);
    EXPECT_EQ(item->text(0), "Parallel cable");
    combo->SetItemIndex(-1);
    delegate->setModelData(combo, tree.model(), index);
    EXPECT_EQ(item->text(0), "Parallel cable") << "a pick list commits only its items";

    // The cell's editor stays while its list shows; the item taken there is committed.
    {
        tree.editItem(item, 0);
        auto* open = dynamic_cast<TXPDXCombobox*>(tree.indexWidget(index));
        ASSERT_NE(open, nullptr);
        open->SetDroppedDown(true);
        ASSERT_TRUE(open->ListBox()->isVisible());
        EXPECT_EQ(tree.indexWidget(index), open) << "the list's showing does not end the edit";
        QTest::keyClick(open->ListBox(), Qt::Key_Down);
        QTest::keyClick(open->ListBox(), Qt::Key_Return);
        EXPECT_EQ(open->Text(), "USB cable");
        QTest::keyClick(open, Qt::Key_Return);
        QCoreApplication::processEvents(); // the view commits a moment later
        EXPECT_EQ(item->text(0), "USB cable");
    }

    combo->resize(60, 20);
    combo->SetItems({std::string(30, 'x').c_str()});
    const int text = QFontMetrics(combo->view()->font()).horizontalAdvance(QString(30, u'x'));
    EXPECT_EQ(combo->PopupWidth(), std::min(400, text + 6));
}

} // namespace
