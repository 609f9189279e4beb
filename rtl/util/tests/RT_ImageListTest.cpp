/*
 * Tests the shared main image list with its on-demand creation, a free-standing image list that
 * scales and draws, and the table that maps version control status texts to icon indexes. The
 * shared list lives in one module for the whole program, so a pointer to it holds until
 * FreeImageListForm runs. Images are judged by their pixels, either by counting the opaque ones or
 * by reading single colours from a small canvas.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include <QIcon>
#include <QImage>
#include <QPainter>

#include "rtl/util/RT_ImageList.h"

namespace {

// Pixels count from alpha 129 upwards, so faint edges are left out. A null image has no rows and
// gives 0.
int OpaquePixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 128) ++count;
    return count;
}

TEST(ImageListForm, IsCreatedOnDemandKeptAndFreed) {
    // Another test may have created the module already, so it is freed first to see it made on
    // demand.
    FreeImageListForm();
    TImageList* list = MainImageList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->objectName(), QStringLiteral("Main_ImageList"));
    ASSERT_NE(list->parent(), nullptr);
    EXPECT_EQ(list->parent()->objectName(), QStringLiteral("ImageListForm"));
    EXPECT_EQ(list->Width(), 16);
    EXPECT_EQ(list->Height(), 16);
    EXPECT_EQ(list->Count(), cMainImageListCount);
    EXPECT_EQ(MainImageList(), list);
    CreateImageListForm(); // an existing module stays, so handed-out lists stay valid
    EXPECT_EQ(MainImageList(), list);
    EXPECT_EQ(list->Count(), cMainImageListCount);
    FreeImageListForm();
    FreeImageListForm(); // freeing twice is harmless
    // The old list was destroyed with its module, so from here on the test uses just the new
    // pointer.
    TImageList* again = MainImageList();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Count(), cMainImageListCount);
}

TEST(ImageListForm, EveryNamedIconIsDrawnAndDistinctStatesLookDifferent) {
    const TImageList* list = MainImageList();
    // A set, because several status texts may share an icon, and an index listed twice would be
    // drawn and compared twice.
    std::set<int32_t> named = {cImageIndex_Info,   cImageIndex_Warning,      cImageIndex_Error,
                               cImageIndex_Fatal,  cImageIndex_Pin,          cImageIndex_Component,
                               cImageIndex_Folder, cImageIndex_BoundaryCell, cImageIndex_DeviceSheet,
                               cImageIndex_Passed, cImageIndex_Failed, cImageIndex_ChangeGroup,
                               cImageIndex_ParameterRemoved, cImageIndex_ParameterAdded,
                               cImageIndex_ParameterChanged, cImageIndex_ParameterRejectedChange,
                               cImageIndex_ParameterRejectedRemoval, cImageIndex_ParameterRejectedAddition};
    for (const TVCSStatusString& entry : cVCSStatusStrings)
        if (entry.ImageIndex >= 0) named.insert(entry.ImageIndex);
    for (int32_t index : named) {
        const QImage image = list->Image(index);
        ASSERT_FALSE(image.isNull()) << index;
        EXPECT_GE(OpaquePixels(image), 20) << "icon " << index << " is nearly empty";
        for (int32_t other : named) {
            // Taking just the smaller indexes compares each pair once and never an image with
            // itself.
            if (other < index) {
                EXPECT_NE(image, list->Image(other)) << "icons " << index << " and " << other;
            }
        }
    }
    EXPECT_EQ(OpaquePixels(list->Image(0)), 0); // an index nothing names stays empty
}

TEST(ImageList, AddsScalesAndDraws) {
    TImageList list(nullptr, 8, 8);
    QImage big(32, 16, QImage::Format_RGB32);
    big.fill(Qt::red);
    EXPECT_EQ(list.Add(big), 0);
    EXPECT_EQ(list.Add(QImage()), 1); // a null image keeps its place as an empty one
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Image(0).size(), QSize(8, 8));
    EXPECT_EQ(list.Image(0).pixel(3, 3), qRgb(255, 0, 0));
    EXPECT_EQ(OpaquePixels(list.Image(1)), 0);
    // An index outside the list gives a null image, unlike the empty one stored at index 1.
    EXPECT_TRUE(list.Image(2).isNull());
    EXPECT_TRUE(list.Image(-1).isNull());
    EXPECT_FALSE(list.Pixmap(0).isNull());
    EXPECT_FALSE(list.Icon(0).isNull());

    QImage canvas(20, 10, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter p(&canvas);
    // The images are 8 pixels wide, so this one covers x from 1 to 8 and the disabled one from 11
    // to 18; they do not overlap.
    list.Draw(p, 1, 1, 0);
    list.Draw(p, 11, 1, 0, false);
    list.Draw(p, 0, 0, 7); // outside the list: nothing
    // The painter is ended before the canvas is read, so that all drawing has arrived.
    p.end();
    EXPECT_EQ(canvas.pixel(1, 1), qRgb(255, 0, 0));
    EXPECT_EQ(canvas.pixel(0, 0), qRgb(255, 255, 255));
    const QRgb disabled = canvas.pixel(12, 2);
    EXPECT_EQ(qRed(disabled), qGreen(disabled)) << "a disabled image is grey";
    // Pure red has the grey value 255 * 11 / 32 = 87, so a plain grey conversion without fading
    // would fail here.
    EXPECT_GT(qRed(disabled), qGray(qRgb(255, 0, 0))) << "and faded toward the background";
}

TEST(VCSStatus, TableIsSortedAndLooksUpEveryEntry) {
    // The strict comparison below also rules out two equal texts. It is by bytes, so capitals sort
    // before small letters.
    ASSERT_EQ(cVCSStatusStrings.size(), 21u);
    for (size_t i = 1; i < cVCSStatusStrings.size(); ++i)
        EXPECT_LT(std::strcmp(cVCSStatusStrings[i - 1].Text, cVCSStatusStrings[i].Text), 0)
            << cVCSStatusStrings[i].Text;
    for (const TVCSStatusString& entry : cVCSStatusStrings)
        EXPECT_EQ(GetVcsStatusImageIndex(QString::fromUtf8(entry.Text)), entry.ImageIndex) << entry.Text;
}

TEST(VCSStatus, LookupIsExact) {
    struct Case {
        const char* text;
        int32_t expected;
    };
    // Letter case, a trailing space or a missing end each make a different text, and a text that
    // is not found answers -1.
    const Case cases[] = {
        {"Modified", 161},
        {"modified", -1},
        {"Modified ", -1},
        {"", -1},
        {"Refreshing ...", 177},
        {"Refreshing", -1},
        {"Zzz", -1},
        {"A", -1},
        {"Not in version control", -1},
        {"No modification", 160},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetVcsStatusImageIndex(QString::fromUtf8(c.text)), c.expected) << '"' << c.text << '"';
}

} // namespace
