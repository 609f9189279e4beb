// Puts the outlook bar, the page control, the wizard, the split button with its pop-up and
// the check-box set on forms, saves one picture of each for a person to check, and checks
// what each picture must show: the parts laid out, the states and the images' colours.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QTest>

#include "rtl/controls/buttons/XPCheckSet.h"
#include "rtl/controls/containers/XPCollapseSections.h"
#include "rtl/controls/containers/XPOutbar.h"
#include "rtl/controls/buttons/XPSplitButton.h"
#include "rtl/controls/base/XPStyleHelpers.h"
#include "rtl/controls/containers/XPTabs.h"
#include "rtl/controls/containers/XPWizard.h"
#include "rtl/util/RT_ImageList.h"
#include "testing/TestSupport.h"

namespace {

// The image colours lie far apart in ShowsColour's measure, so none passes for another: the
// closest two, blue and green, differ by 3 + 52 + 118 = 173, against a limit of 30.
constexpr QRgb cBlue = qRgb(0x31, 0x6A, 0xC5);
constexpr QRgb cGreen = qRgb(0x2E, 0x9E, 0x4F);
constexpr QRgb cOrange = qRgb(0xD0, 0x6A, 0x20);
constexpr QRgb cWhite = qRgb(0xFF, 0xFF, 0xFF);

// Whether some pixel of Area in Picture has about that colour (images are smoothed).
bool ShowsColour(const QImage& Picture, const QRect& Area, QRgb Colour) {
    // Clipping keeps pixel() inside the picture. An area wholly outside gives an empty rectangle,
    // the loops do not run and the answer is false.
    const QRect inside = Area.intersected(Picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb p = Picture.pixel(x, y);
            // The differences of the three channels are added up. A pixel of (55, 110, 190) is 6 +
            // 4 + 7 = 17 from cBlue and counts as blue.
            if (std::abs(qRed(p) - qRed(Colour)) + std::abs(qGreen(p) - qGreen(Colour)) +
                    std::abs(qBlue(p) - qBlue(Colour)) <
                30)
                return true;
        }
    return false;
}

// A filled circle with a transparent margin of 2 pixels. Smoothing blends its rim with whatever
// lies behind, but the middle keeps the pure colour that ShowsColour looks for.
QImage Disc(QRgb Colour) {
    QImage image(16, 16, QImage::Format_ARGB32);
    // The pixels of a new image are undefined, so they are cleared before painting.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor::fromRgb(Colour));
    p.setPen(Qt::NoPen);
    p.drawEllipse(2, 2, 12, 12);
    return image;
}

// A form in the dialogs' face colour.
void PaintAsDialog(QWidget& Form, QSize Size) {
    Form.resize(Size);
    Form.setAutoFillBackground(true);
    // A palette made from one colour derives its other shades from it, so the whole form follows
    // the face colour.
    Form.setPalette(QPalette(QColor(0xEC, 0xE9, 0xD8)));
}

// Gives every test the XP look, a folder to save in and a list of three images. The list belongs
// to the fixture and so outlives the widgets a test creates in its body, which are handed its
// address.
class NavigationGallery : public ::testing::Test {
protected:
    void SetUp() override {
        SetCurrentVisualStyle(vsXP);
        UpdateXPColors();
        dir = testing_support::ScreenshotsDir();
        QDir().mkpath(dir);
        // The order fixes the image indices the tests use: 0 is blue, 1 green, 2 orange.
        for (QRgb c : {cBlue, cGreen, cOrange})
            images.Add(Disc(c));
    }
    // Returns the same picture it writes, so the checks look at the very pixels a person sees. A
    // failed save is reported, but the checks on the picture still run.
    QImage Save(QWidget& Widget, const QString& Name) {
        const QImage picture = Widget.grab().toImage();
        EXPECT_TRUE(picture.save(dir + "/" + Name + ".png")) << Name.toStdString();
        return picture;
    }

    QString dir;
    TImageList images{nullptr, 16, 16};
};

TEST_F(NavigationGallery, OutlookBar) {
    TXPOutbar bar;
    bar.resize(220, 330);
    bar.SetImages(&images);
    bar.SetScrollTime(0);
    TXPOutbarGroup* create = bar.AddGroup("Create");
    // Image 0 for all three, so blue is expected beside each of them below.
    for (const char* caption : {"New FPGA project", "New script", "New constraint file"})
        create->AddItem(caption)->SetImageIndex(0);
    create->SetExpanded(true);
    TXPOutbarGroup* boards = bar.AddGroup("Boards");
    boards->AddItem("Scan the JTAG chain")->SetImageIndex(1);
    boards->AddItem("Program the device")->SetImageIndex(2);
    boards->SetExpanded(true);
    bar.AddGroup("Other places (collapsed)");
    bar.show();
    QTest::mouseMove(&bar, boards->Items(1)->CaptionRect().center()); // a hot item
    const QImage picture = Save(bar, "XPOutbar");
    // Each item's image left of its caption, the items in order down the bar.
    const std::pair<TXPOutbarGroup*, std::vector<QRgb>> groups[] = {{create, {cBlue, cBlue, cBlue}},
                                                                    {boards, {cGreen, cOrange}}};
    // Runs on across both groups, so the first item of "Boards" must also lie below the last one
    // of "Create". Starting at -1 lets a first caption at y 0 pass.
    int previous = -1;
    for (const auto& [group, colours] : groups)
        for (size_t i = 0; i < colours.size(); ++i) {
            const QRect caption = group->Items(int(i))->CaptionRect();
            EXPECT_GT(caption.top(), previous);
            previous = caption.top();
            EXPECT_TRUE(bar.rect().contains(caption));
            // Looks in the strip from the bar's left edge to the caption, as high as the caption,
            // so an image drawn beside a neighbouring item does not count.
            EXPECT_TRUE(
                ShowsColour(picture, QRect(0, caption.top(), caption.left(), caption.height()), colours[i]))
                << group->Items(int(i))->Caption().toStdString();
        }
}

TEST_F(NavigationGallery, PageControl) {
    QWidget form;
    PaintAsDialog(form, QSize(420, 330));
    auto* top = new TXPPageControl(&form);
    top->setGeometry(8, 8, 404, 150);
    top->SetImages(&images);
    for (const char* caption : {"&General", "Cable", "Board", "Advanced"})
        top->AddPage(caption);
    // Just this tab gets an image, so green on tab 1 and none on tab 2 proves that it went to the
    // right tab.
    top->Pages(1)->SetImageIndex(1);
    top->SetTabIndex(1);
    auto* label = new QLabel("The cable page", top->Pages(1));
    label->move(10, 10);
    auto* bottom = new TXPPageControl(&form);
    // 250 pixels are too few for seven tabs, which forces the strip to scroll once index 4, the
    // fifth sheet, is selected.
    bottom->setGeometry(8, 170, 250, 150);
    bottom->SetTabPosition(xtpBottom);
    for (int i = 1; i <= 7; ++i)
        bottom->AddPage(QStringLiteral("Sheet %1").arg(i));
    bottom->SetTabIndex(4); // scrolled strip
    // isVisible() is true only when all parents are shown, so the form has to be up before the
    // checks below.
    form.show();
    const QImage picture = Save(form, "XPPageControl");
    // The cable page is up with its image on its tab; the other pages are not shown.
    EXPECT_EQ(top->TabIndex(), 1);
    EXPECT_TRUE(label->isVisible());
    EXPECT_FALSE(top->Pages(0)->isVisible());
    // TabRect is relative to the page control while the picture shows the form, so the control's
    // position is added.
    EXPECT_TRUE(ShowsColour(picture, top->TabRect(1).translated(top->pos()), cGreen));
    EXPECT_FALSE(ShowsColour(picture, top->TabRect(2).translated(top->pos()), cGreen));
    // The bottom strip is scrolled so that the fifth sheet's tab shows whole.
    EXPECT_EQ(bottom->TabIndex(), 4);
    EXPECT_GT(bottom->FirstVisibleTab(), 0);
    EXPECT_TRUE(bottom->rect().contains(bottom->TabRect(4)));
}

TEST_F(NavigationGallery, Wizard) {
    QWidget form;
    form.resize(520, 330);
    auto* wizard = new TXPWizard(&form);
    wizard->setGeometry(0, 0, 520, 330);
    auto* pages = new TXPPageControl(&form);
    for (const char* caption : {"Source", "Options", "Finish"})
        pages->AddPage(caption);
    // A child of the second page, so whether it is visible later tells whether that page is up.
    auto* checks = new TXPCheckBoxesControl(pages->Pages(1));
    checks->setGeometry(20, 20, 460, 100);
    for (const char* caption : {"Erase", "Program", "Verify", "Secure the device", "Reset afterwards"})
        checks->Add(caption);
    checks->SetChecked(1, true);
    TImageList pictures(nullptr, 64, 64);
    QImage picture(64, 64, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    {
        // The braces end the painter before the picture is added to the list, so the list gets a
        // finished image.
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(0x31, 0x6A, 0xC5));
        p.drawRoundedRect(8, 8, 48, 48, 8, 8);
    }
    pictures.Add(picture);
    wizard->SetCaptionImages(&pictures);
    wizard->SetCaptionImageWidth(90);
    wizard->SetPageCaptions({"Choose the source", "Choose the steps", "Ready"});
    // One entry per page, as with the captions; the empty ones leave the first and last page
    // without instructions.
    wizard->SetPageInstructions({"", "Tick the steps to run on the board. They run in the order shown.", ""});
    wizard->SetPageControl(pages);
    // Comes after the pages are handed over, since there is nothing to step through before. It
    // goes from page 0 to page 1.
    wizard->GoNext();
    form.show();
    const QImage shown = Save(form, "XPWizard");
    // The second page under its caption, with the caption's picture at the right.
    EXPECT_EQ(wizard->CurrentPage(), 1);
    EXPECT_TRUE(checks->isVisible());
    EXPECT_TRUE(checks->Checked(1));
    EXPECT_FALSE(checks->Checked(0));
    // The picture is 90 wide, so it fits in the right 100 pixels of the top strip. The next check
    // covers the remaining 420 and makes sure it shows nowhere else there.
    EXPECT_TRUE(ShowsColour(shown, QRect(form.width() - 100, 0, 100, 60), cBlue));
    EXPECT_FALSE(ShowsColour(shown, QRect(0, 0, form.width() - 100, 60), cBlue));
    EXPECT_TRUE(wizard->Button(wbBack)->isVisible());
}

TEST_F(NavigationGallery, SplitButtonAndCheckSet) {
    QWidget form;
    PaintAsDialog(form, QSize(360, 200));
    auto* button = new TXPSplitButton(&form);
    button->setGeometry(8, 8, 110, 25);
    button->setText("Options");
    auto* panel = new TXPCheckBoxesControl(&form);
    panel->resize(200, 60);
    panel->SetAutoSize(true);
    for (const char* caption : {"Erase", "Verify", "Lock"})
        panel->Add(caption);
    panel->SetEqualColumns(false);
    // From here the panel belongs to the pop-up and no longer to the form's own layout; it is
    // filled first, so it has its boxes when the pop-up opens.
    button->SetPopupControl(panel);
    auto* checks = new TXPCheckBoxesControl(&form);
    checks->setGeometry(8, 60, 340, 60);
    for (const char* caption : {"Erase", "Program the flash", "Verify", "Lock", "Reset"})
        checks->Add(caption);
    checks->SetChecked(2, true);
    checks->SetCBEnabled(3, false);
    auto* narrow = new TXPCheckBoxesControl(&form);
    narrow->setGeometry(8, 125, 120, 70);
    narrow->SetAlignment(taLeftJustify);
    for (const char* caption : {"One", "Two", "Three"})
        narrow->Add(caption);
    form.show();
    // Clicks the arrow's part of the button, as that part opens the pop-up.
    QTest::mouseClick(button, Qt::LeftButton, {}, button->ArrowRect().center());
    // Lets waiting show and layout events run before either picture is taken.
    QApplication::processEvents();
    Save(form, "XPSplitButton");
    // Stops the test here if there is no pop-up, because the next lines dereference it.
    ASSERT_NE(button->Container(), nullptr);
    const QImage popup = Save(*button->Container(), "XPSplitButtonPopup");
    // The pop-up opens below the button and holds the three boxes.
    EXPECT_TRUE(button->Container()->isVisible());
    // The pop-up is a window of its own with screen coordinates, so the button's lower edge is
    // mapped to the screen first. One pixel of overlap is allowed.
    EXPECT_GE(button->Container()->geometry().top(),
              button->mapToGlobal(QPoint(0, button->height())).y() - 1);
    EXPECT_GE(popup.width(), panel->width());
    EXPECT_GE(popup.height(), panel->height());
    EXPECT_TRUE(checks->Checked(2));
    EXPECT_FALSE(checks->CBEnabled(3));
    EXPECT_TRUE(checks->CBEnabled(2));
}

TEST_F(NavigationGallery, CollapsibleSections) {
    QWidget form;
    PaintAsDialog(form, QSize(240, 300));
    auto* panel = new TXPCollapseSectionsPanel(&form);
    panel->setGeometry(0, 0, 240, 300);
    std::vector<TXPCollapseSection*> sections;
    for (const char* caption : {"Boards", "Cables", "Devices", "Log", "Notes"}) {
        auto* section = new TXPCollapseSection(panel);
        section->SetCaption(caption);
        // Equal shares, so the open sections should come out equally high.
        section->SizeCoef = 1;
        section->SetShowBorder(true);
        section->SetTransparent(false);
        section->SetColor(0xFFFFFF);
        auto* label = new QLabel(caption, section);
        // Kept in the corner, away from the centre pixel that is compared below.
        label->move(6, 4);
        sections.push_back(section);
    }
    form.show();
    panel->UpdateLayout();
    sections[1]->SetCollapsed(true); // alone: a single expand button
    sections[3]->SetCollapsed(true); // with its neighbour: the button for several
    sections[4]->SetCollapsed(true);
    const QImage picture = Save(form, "XPCollapseSections");
    // The two open sections share the height, each in its own white face; the others are
    // folded away.
    for (int i : {1, 3, 4})
        EXPECT_TRUE(sections[size_t(i)]->Collapsed()) << i;
    EXPECT_LT(sections[0]->geometry().bottom(), sections[2]->geometry().top());
    EXPECT_NEAR(sections[0]->height(), sections[2]->height(), 4);
    // Five open sections could get at most 300 / 5 = 60 each and two at most 150, so more than 100
    // proves that the folded ones gave up their room.
    EXPECT_GT(sections[0]->height(), 100);
    for (int i : {0, 2}) {
        const QPoint centre = sections[size_t(i)]->geometry().center();
        // An exact match, alpha included: qRgb makes cWhite opaque, as the grabbed pixel is. The
        // panel sits at (0, 0) of the form, so the section's geometry fits the picture unchanged.
        EXPECT_EQ(picture.pixel(centre), cWhite) << i;
    }
}

} // namespace
