/*
 * Checks a picture combo box holding three text items and three 16 by 16 images: which image an
 * item gets, where its text lands, and what changes once the image list is freed. The fixture
 * fills both lists before each test, and TextRect draws a single item off screen so that the tests
 * can compare plain numbers.
 */
#include <memory>

#include <gtest/gtest.h>

#include <QPainter>

#include "rtl/controls/edits/XPExtCombo.h"
#include "rtl/controls/widgets/XPLists.h"
#include "rtl/util/RT_ImageList.h"

namespace {

class XPExtComboTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            QImage image(16, 16, QImage::Format_ARGB32);
            image.fill(Qt::red);
            images->Add(image);
        }
        combo.SetItems({"zero", "one", "two"});
        combo.SetImages(images.get());
    }
    // Returns the text rectangle DrawImageItem reports for a row 200 pixels wide, whose outermost
    // columns are 0 and 199.
    QRect TextRect(int Item, bool EditMode = false) {
        QImage canvas(200, 20, QImage::Format_ARGB32);
        QPainter p(&canvas);
        return combo.DrawImageItem(p, Item, 0, QRect(0, 0, 200, 20), EditMode);
    }
    // Declared before the combo box, which shows its pictures until it goes.
    std::unique_ptr<TImageList> images = std::make_unique<TImageList>(nullptr, 16, 16);
    TXPImageComboBox combo;
};

TEST_F(XPExtComboTest, ImageIndexesAndTextPlaces) {
    combo.ImageIndexes = QStringList({"2", "-1", "x"});
    EXPECT_EQ(combo.GetImageIndex(0), 2);
    EXPECT_EQ(combo.GetImageIndex(1), -1) << "\"-1\" hides the image";
    EXPECT_EQ(combo.GetImageIndex(2), 2) << "a line that is no number keeps the default index";
    // The handler receives the index found so far and may replace it; here only item 2 changes,
    // from 2 to 0.
    combo.OnGetImageIndex = [](TXPCustomImageComboBox*, int Index, int& Image) {
        Image = Index == 2 ? 0 : Image;
    };
    EXPECT_EQ(combo.GetImageIndex(2), 0);
    combo.OnGetImageIndex = nullptr;

    // An image takes an outer gap of 2, its 16 pixels and 8 more, so the text starts at 26 or,
    // with the image last, ends at 199 - 26 = 173. Item 1 has no image because of its "-1" line.
    const struct {
        const char* Name;
        TXPImageComboBoxOptions Options;
        int Item;
        int Left, Right;
    } cases[] = {
        {"image first", {icbDrawImageFirst, icbUseDefaultIndexes}, 0, 2 + 16 + 8, 199 - 2},
        {"image last", {icbUseDefaultIndexes}, 0, 2, 199 - (2 + 16 + 8)},
        {"no gap for a missing image", {icbDrawImageFirst, icbNoGapForMissingImage}, 1, 2, 199},
        {"the gap stays for an item with an image", {icbDrawImageFirst, icbNoGapForMissingImage}, 0, 26, 197},
    };
    for (const auto& c : cases) {
        combo.SetOptions(c.Options);
        const QRect r = TextRect(c.Item);
        EXPECT_EQ(r.left(), c.Left) << c.Name;
        EXPECT_EQ(r.right(), c.Right) << c.Name;
    }
    combo.SetOptions({icbDrawImageOnly});
    EXPECT_TRUE(TextRect(0).isNull()) << "images only: no text";
    EXPECT_TRUE(TextRect(7).isNull()) << "an index outside the items draws nothing";
}

TEST_F(XPExtComboTest, ImagesSizeTheItemsAndAFreedListIsForgotten) {
    combo.SetOptions({icbDrawImageFirst, icbUseDefaultIndexes});
    EXPECT_GE(combo.ItemHeight(), 18);
    const int withImages = combo.PopupWidth();
    // The combo box outlives the list here, so it must drop its pointer; the repaint below would
    // otherwise use a freed object.
    images.reset();
    EXPECT_EQ(combo.Images(), nullptr);
    EXPECT_LE(combo.PopupWidth(), withImages);
    EXPECT_EQ(TextRect(0).left(), 2) << "without images only the outer gap stays";
    combo.show();
    combo.repaint();
}

} // namespace
