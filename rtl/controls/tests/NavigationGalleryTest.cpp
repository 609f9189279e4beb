// Puts the outlook bar, the page control, the wizard, the split button with its pop-up and
// the check-box set on forms and saves one picture of each for a person to check.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QTest>

#include "rtl/controls/XPCheckSet.h"
#include "rtl/controls/XPCollapseSections.h"
#include "rtl/controls/XPOutbar.h"
#include "rtl/controls/XPSplitButton.h"
#include "rtl/controls/XPStyleHelpers.h"
#include "rtl/controls/XPTabs.h"
#include "rtl/controls/XPWizard.h"
#include "rtl/util/RT_ImageList.h"
#include "testing/TestSupport.h"

namespace {

QImage Disc(QRgb Colour) {
    QImage image(16, 16, QImage::Format_ARGB32);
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
    Form.setPalette(QPalette(QColor(0xEC, 0xE9, 0xD8)));
}

class NavigationGallery : public ::testing::Test {
protected:
    void SetUp() override {
        SetCurrentVisualStyle(vsXP);
        UpdateXPColors();
        dir = testing_support::ScreenshotsDir();
        QDir().mkpath(dir);
        for (QRgb c : {qRgb(0x31, 0x6A, 0xC5), qRgb(0x2E, 0x9E, 0x4F), qRgb(0xD0, 0x6A, 0x20)})
            images.Add(Disc(c));
    }
    void Save(QWidget& Widget, const QString& Name) {
        EXPECT_TRUE(Widget.grab().toImage().save(dir + "/" + Name + ".png")) << Name.toStdString();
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
    Save(bar, "XPOutbar");
}

TEST_F(NavigationGallery, PageControl) {
    QWidget form;
    PaintAsDialog(form, QSize(420, 330));
    auto* top = new TXPPageControl(&form);
    top->setGeometry(8, 8, 404, 150);
    top->SetImages(&images);
    for (const char* caption : {"&General", "Cable", "Board", "Advanced"})
        top->AddPage(caption);
    top->Pages(1)->SetImageIndex(1);
    top->SetTabIndex(1);
    auto* label = new QLabel("The cable page", top->Pages(1));
    label->move(10, 10);
    auto* bottom = new TXPPageControl(&form);
    bottom->setGeometry(8, 170, 250, 150);
    bottom->SetTabPosition(xtpBottom);
    for (int i = 1; i <= 7; ++i)
        bottom->AddPage(QStringLiteral("Sheet %1").arg(i));
    bottom->SetTabIndex(4); // scrolled strip
    form.show();
    Save(form, "XPPageControl");
}

TEST_F(NavigationGallery, Wizard) {
    QWidget form;
    form.resize(520, 330);
    auto* wizard = new TXPWizard(&form);
    wizard->setGeometry(0, 0, 520, 330);
    auto* pages = new TXPPageControl(&form);
    for (const char* caption : {"Source", "Options", "Finish"})
        pages->AddPage(caption);
    auto* checks = new TXPCheckBoxesControl(pages->Pages(1));
    checks->setGeometry(20, 20, 460, 100);
    for (const char* caption : {"Erase", "Program", "Verify", "Secure the device", "Reset afterwards"})
        checks->Add(caption);
    checks->SetChecked(1, true);
    TImageList pictures(nullptr, 64, 64);
    QImage picture(64, 64, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(0x31, 0x6A, 0xC5));
        p.drawRoundedRect(8, 8, 48, 48, 8, 8);
    }
    pictures.Add(picture);
    wizard->SetCaptionImages(&pictures);
    wizard->SetCaptionImageWidth(90);
    wizard->SetPageCaptions({"Choose the source", "Choose the steps", "Ready"});
    wizard->SetPageInstructions({"", "Tick the steps to run on the board. They run in the order shown.", ""});
    wizard->SetPageControl(pages);
    wizard->GoNext();
    form.show();
    Save(form, "XPWizard");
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
    QTest::mouseClick(button, Qt::LeftButton, {}, button->ArrowRect().center());
    QApplication::processEvents();
    Save(form, "XPSplitButton");
    ASSERT_NE(button->Container(), nullptr);
    Save(*button->Container(), "XPSplitButtonPopup");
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
        section->SizeCoef = 1;
        section->SetShowBorder(true);
        section->SetTransparent(false);
        section->SetColor(0xFFFFFF);
        auto* label = new QLabel(caption, section);
        label->move(6, 4);
        sections.push_back(section);
    }
    form.show();
    panel->UpdateLayout();
    sections[1]->SetCollapsed(true); // alone: a single expand button
    sections[3]->SetCollapsed(true); // with its neighbour: the button for several
    sections[4]->SetCollapsed(true);
    Save(form, "XPCollapseSections");
}

} // namespace
