#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/containers/XPTabs.h"
#include "rtl/controls/containers/XPWizard.h"
#include "rtl/util/RT_ImageList.h"

namespace {

class XPWizardTest : public ::testing::Test {
protected:
    void SetUp() override {
        form.resize(600, 400);
        wizard = new TXPWizard(&form);
        wizard->setGeometry(0, 0, 600, 400);
        pages = new TXPPageControl(&form);
        for (const char* caption : {"Source", "Options", "Summary"})
            pages->AddPage(caption);
        wizard->SetPageCaptions({"Choose the source", "Set the options", "Check and finish"});
        wizard->SetPageInstructions({"Pick a board.", "Tick what to do."});
        wizard->SetPageControl(pages);
        wizard->OnFinishedEnabled = [this](bool& Enabled) { Enabled = finishAnswer; };
        wizard->OnPageChanged = [this](int OldPage, int NewPage) {
            changed << QStringLiteral("%1>%2").arg(OldPage).arg(NewPage);
        };
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    bool Enabled(TXPWizardButton b) { return wizard->Button(b)->isEnabled(); }

    QWidget form;
    TXPWizard* wizard;
    TXPPageControl* pages;
    bool finishAnswer = false;
    QStringList changed;
};

TEST_F(XPWizardTest, ButtonsFollowThePageTheSwitchesAndTheFinishEvent) {
    const struct {
        int Page;
        bool BackSwitch, NextSwitch, FinishSwitch, FinishAnswer, FinishAlways;
        bool Back, Next, Finish;
    } cases[] = {
        {0, true, true, true, false, false, false, true, false},
        {1, true, true, true, false, false, true, true, false},
        {1, true, true, true, true, false, true, true, true},     // the event allows it early
        {2, true, true, true, false, false, true, false, true},   // the last page
        {2, true, true, false, false, false, true, false, false}, // switch off: only the event
        {1, true, true, false, true, false, true, true, true},
        {1, false, false, true, false, false, false, false, false},
        {0, true, true, false, false, true, false, true, true}, // Finish-always wins
    };
    for (const auto& c : cases) {
        finishAnswer = c.FinishAnswer;
        wizard->SetButtonEnabled(wbBack, c.BackSwitch);
        wizard->SetButtonEnabled(wbNext, c.NextSwitch);
        wizard->SetButtonEnabled(wbFinish, c.FinishSwitch);
        wizard->SetFinishAlwaysEnabled(c.FinishAlways);
        wizard->SetCurrentPage(c.Page);
        EXPECT_EQ(wizard->CurrentPage(), c.Page);
        EXPECT_TRUE(Enabled(wbCancel));
        EXPECT_EQ(Enabled(wbBack), c.Back) << "page " << c.Page;
        EXPECT_EQ(Enabled(wbNext), c.Next) << "page " << c.Page;
        EXPECT_EQ(Enabled(wbFinish), c.Finish) << "page " << c.Page << " answer " << c.FinishAnswer;
    }
    EXPECT_TRUE(changed.isEmpty()) << "SetCurrentPage raises no page events";
}

TEST_F(XPWizardTest, NextAndBackMoveAndTellTheForm) {
    EXPECT_EQ(wizard->CaptionText(), "Choose the source");
    QTest::mouseClick(wizard->Button(wbNext), Qt::LeftButton);
    EXPECT_EQ(wizard->CurrentPage(), 1);
    EXPECT_EQ(wizard->CaptionText(), "Set the options");
    QTest::mouseClick(wizard->Button(wbNext), Qt::LeftButton);
    EXPECT_EQ(wizard->CaptionText(), "Check and finish");
    EXPECT_EQ(wizard->InstructionsText(), "Tick what to do.") << "no instruction for the page keeps the text";
    EXPECT_TRUE(wizard->Button(wbFinish)->hasFocus());
    wizard->GoNext(); // past the end: ignored
    QTest::mouseClick(wizard->Button(wbBack), Qt::LeftButton);
    EXPECT_EQ(changed, QStringList({"0>1", "1>2", "2>1"}));

    QStringList clicks;
    wizard->OnCancelClick = [&] { clicks << "cancel"; };
    wizard->OnFinshClick = [&] { clicks << "finish"; };
    QTest::mouseClick(wizard->Button(wbCancel), Qt::LeftButton);
    wizard->SetCurrentPage(2);
    QTest::mouseClick(wizard->Button(wbFinish), Qt::LeftButton);
    EXPECT_EQ(clicks, QStringList({"cancel", "finish"}));
}

TEST_F(XPWizardTest, AVetoedMoveStillFocusesFinishOnTheLastPage) {
    wizard->SetCurrentPage(2);
    wizard->Button(wbBack)->setFocus();
    wizard->OnPageChanging = [](int OldPage, int& NewPage) { NewPage = OldPage; };
    wizard->GoBack();
    EXPECT_EQ(wizard->CurrentPage(), 2);
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_TRUE(wizard->Button(wbFinish)->hasFocus());

    wizard->OnPageChanging = [](int, int& NewPage) { NewPage = 0; }; // the form may redirect
    wizard->GoBack();
    EXPECT_EQ(wizard->CurrentPage(), 0);
    EXPECT_EQ(changed, QStringList({"2>0"}));
}

TEST_F(XPWizardTest, EnterInAnEditClicksNothingAndEscapeCancels) {
    auto* edit = new QLineEdit(pages->Pages(0));
    edit->show();
    int clicks = 0;
    wizard->OnNextClick = [&] { ++clicks; };
    wizard->OnFinshClick = [&] { ++clicks; };
    wizard->OnCancelClick = [&] { clicks += 100; };
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(wizard->CurrentPage(), 0);
    EXPECT_TRUE(wizard->DialogKey(Qt::Key_Return, {})) << "the key is consumed";
    EXPECT_FALSE(wizard->DialogKey(Qt::Key_Return, Qt::ShiftModifier));

    wizard->Button(wbNext)->setFocus();
    EXPECT_TRUE(wizard->DialogKey(Qt::Key_Enter, {}));
    EXPECT_EQ(wizard->CurrentPage(), 1);
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(clicks, 101);
}

TEST_F(XPWizardTest, CaptionBandAndPictureFollowThePage) {
    TImageList pictures(nullptr, 32, 32);
    for (QRgb colour : {qRgb(255, 0, 0), qRgb(0, 255, 0)}) {
        QImage image(32, 32, QImage::Format_RGB32);
        image.fill(colour);
        pictures.Add(image);
    }
    wizard->SetCaptionImages(&pictures);
    EXPECT_EQ(wizard->CaptionBand()->height(), 32) << "pictures above 20 pixels set the band's height";
    wizard->SetCaptionOnFirstPage(false);
    wizard->SetCurrentPage(0);
    EXPECT_FALSE(wizard->CaptionBand()->isVisible());
    wizard->SetCurrentPage(1);
    EXPECT_TRUE(wizard->CaptionBand()->isVisible());
    EXPECT_EQ(wizard->CaptionPicture().pixel(0, 0), qRgb(255, 0, 0)) << "page 1 shows picture 0";
    wizard->SetCaptionOnFirstPage(true);
    wizard->SetCaptionOnLastPage(false);
    wizard->SetCurrentPage(2);
    EXPECT_FALSE(wizard->CaptionBand()->isVisible());
    EXPECT_EQ(wizard->CaptionPicture().pixel(0, 0), qRgb(0, 255, 0)) << "beyond the list: the last picture";
}

TEST(XPWizard, ButtonsSitAtTheRightAndWithoutPagesAllButCancelAreOff) {
    TXPWizard wizard;
    wizard.resize(600, 200);
    wizard.PositionButtons();
    const int lefts[] = {273, 357, 432, 517};
    for (int b = wbCancel; b <= wbFinish; ++b) {
        EXPECT_EQ(wizard.Button(TXPWizardButton(b))->geometry(), QRect(lefts[b], 8, 75, 25)) << b;
        EXPECT_EQ(wizard.Button(TXPWizardButton(b))->isEnabled(), b == wbCancel) << b;
    }
    EXPECT_EQ(wizard.Button(wbBack)->text(), "< &Back");
    EXPECT_EQ(wizard.CaptionText(), "Page Caption");
    EXPECT_EQ(wizard.InstructionsText(), "Page Instructions");
    EXPECT_EQ(wizard.CurrentPage(), -1);
}

} // namespace
