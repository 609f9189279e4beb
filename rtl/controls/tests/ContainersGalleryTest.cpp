// Lays out the lists, groups, panels and containers in each look and saves one picture per
// look for a person to check.
#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <QPlainTextEdit>

#include "rtl/controls/containers/JKWStripedPanels.h"
#include "rtl/controls/buttons/XPButton.h"
#include "rtl/controls/buttons/XPButtonSet.h"
#include "rtl/controls/edits/XPCapEditDlg.h"
#include "rtl/controls/buttons/XPCheckSet.h"
#include "rtl/controls/edits/XPCombo.h"
#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/containers/XPDoubleRect.h"
#include "rtl/controls/edits/XPGradientEditor.h"
#include "rtl/controls/containers/XPGroups.h"
#include "rtl/controls/widgets/XPLabels.h"
#include "rtl/controls/widgets/XPLists.h"
#include "rtl/controls/containers/XPPageControl.h"
#include "rtl/controls/widgets/XPProgress.h"
#include "rtl/controls/containers/XPStatus.h"
#include "rtl/controls/containers/XPStriped.h"
#include "rtl/controls/widgets/XPTrack.h"
#include "rtl/controls/tests/GalleryLooks.h"
#include "testing/TestSupport.h"

namespace {

QImage PanelGlyph() {
    QImage glyph(20, 20, QImage::Format_RGB32);
    glyph.fill(qRgb(255, 0, 255));
    QPainter p(&glyph);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x31, 0x6A, 0xC5));
    p.setPen(Qt::NoPen);
    p.drawEllipse(3, 3, 14, 14);
    return glyph;
}

void BuildLists(QWidget& form) {
    auto* plain = new TXPListBox(&form);
    plain->setGeometry(8, 8, 150, 120);
    plain->SetSorted(true);
    plain->SetItems(
        {"Board 10", "Board 9", "board 1", "Cable", "Device chain", "JTAG", "Zeta", "Alpha", "Omega"});
    plain->SetItemIndex(2);

    auto* checks = new TXPListBox(&form);
    checks->setGeometry(166, 8, 150, 120);
    checks->SetUseCheckBoxes(true);
    checks->AllowGrayed = true;
    checks->SetItems({"Unchecked", "Checked", "Grayed", "Checked too", "Last"});
    checks->SetState(1, cbChecked);
    checks->SetState(2, cbGrayed);
    checks->SetState(3, cbChecked);
    checks->SetItemIndex(1);

    auto* multi = new TXPListBox(&form);
    multi->setGeometry(324, 8, 200, 120);
    multi->SetMultiSelect(true);
    multi->SetColumns(2);
    QStringList many;
    for (int i = 1; i <= 24; ++i)
        many << QStringLiteral("Pin %1").arg(i);
    multi->SetItems(many);
    for (int i : {1, 2, 3, 9})
        multi->SetSelected(i, true);

    auto* disabled = new TXPListBox(&form);
    disabled->setGeometry(532, 8, 100, 120);
    disabled->SetItems({"Disabled", "list", "rows"});
    disabled->SetSelected(1, true);
    disabled->setEnabled(false);
}

void BuildGroups(QWidget& form) {
    auto* box = new TXPGroupBox(&form);
    box->SetCaption("&Group box");
    box->setGeometry(8, 136, 150, 100);
    auto* inner = new TXPCheckBox(box);
    inner->setText("Inside the box");
    inner->move(10, 30);

    auto* empty = new TXPGroupBox(&form);
    empty->setGeometry(166, 136, 80, 100);

    auto* radios = new TXPRadioGroup(&form);
    radios->SetCaption("Radio group");
    radios->setGeometry(254, 136, 270, 100);
    radios->SetColumns(2);
    radios->SetItems({"First", "Second", "Third", "Fourth", "Fifth"});
    radios->SetItemIndex(3);

    auto* off = new TXPRadioGroup(&form);
    off->SetCaption("Disabled");
    off->setGeometry(532, 136, 100, 100);
    off->SetItems({"One", "Two"});
    off->SetItemIndex(0);
    off->setEnabled(false);
}

void BuildPanels(QWidget& form) {
    auto* holder = new TXPStripedPanelsHolder(&form);
    holder->setGeometry(0, 244, 640, 200);
    holder->BeginUpdate();
    const char* captions[] = {"Board tasks", "A caption far too long to fit in its header", "Collapsed",
                              "Striped header"};
    const int heights[] = {90, 60, 60, 70};
    for (int i = 0; i < 4; ++i) {
        TXPContainedStripedPanel* panel = holder->AddPanel();
        panel->SetCaption(captions[i]);
        panel->resize(panel->width(), heights[i]);
        if (i == 0) panel->SetGlyph(PanelGlyph());
        if (i == 2) panel->SetExpanded(false);
        if (i == 3) {
            panel->SetDrawStriped(true);
            panel->SetEndColor(0x00E0B080);
            panel->SetOptions(spoUseFramedButtons);
        }
    }
    holder->Layout()->MinPanelWidth = 150;
    holder->EndUpdate();
}

void BuildCombos(QWidget& form) {
    const QStringList items = {"Parallel cable", "USB cable", "Simulated board"};
    auto* editable = new TXPComboBox(&form);
    editable->setGeometry(8, 452, 150, 22);
    editable->SetItems(items);
    editable->SetItemIndex(1);

    auto* list = new TXPComboBox(&form);
    list->setGeometry(166, 452, 150, 22);
    list->SetStyle(csDropDownList);
    list->SetItems(items);
    list->SetItemIndex(0);
    list->SetShowButton2(true);
    list->setFocus();

    auto* off = new TXPComboBox(&form);
    off->setGeometry(324, 452, 150, 22);
    off->SetStyle(csDropDownList);
    off->SetItems(items);
    off->SetItemIndex(2);
    off->setEnabled(false);

    auto* inPlace = new TXPDXCombobox(&form);
    inPlace->setGeometry(482, 452, 150, 20);
    inPlace->SetItems(items);
    inPlace->SetItemIndex(1);
}

void BuildPages(QWidget& form) {
    auto* pages = new TWinXPPageControl(&form);
    pages->setGeometry(8, 8, 300, 150);
    for (const char* caption : {"General", "Cable", "Board", "Advanced"})
        pages->AddPage(caption);
    auto* images = new TImageList(pages, 16, 16); // owned by the page control
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    {
        QPainter p(&icon);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(0x2E, 0x9B, 0x3A));
        p.setPen(Qt::NoPen);
        p.drawEllipse(2, 2, 12, 12);
    }
    images->Add(icon);
    pages->SetImages(images);
    pages->Pages(2)->SetImageIndex(0);
    auto* box = new TXPGroupBox(pages->Pages(1));
    box->SetCaption("On the second page");
    box->setGeometry(8, 8, 200, 60);
    pages->SetActivePageIndex(1);

    auto* bottom = new TWinXPTabControl(&form);
    bottom->setGeometry(316, 8, 316, 150);
    bottom->SetTabPosition(tpBottom);
    bottom->SetTabs({"Chain", "Instruments", "Log"});
    bottom->SetTabIndex(2);

    const TCaptionPos positions[] = {cpTop, cpBottom};
    for (int i = 0; i < 2; ++i) {
        auto* strip = new TXPPanel(&form);
        strip->setGeometry(8, 168 + 24 * i, 300, 17);
        strip->SetCaption(i ? "Bottom tab" : "Top tab with lines");
        strip->SetCaptionPos(positions[i]);
        strip->SetDrawLines(i == 0);
    }
    auto* side = new TXPPanel(&form);
    side->setGeometry(600, 168, 17, 120);
    side->SetCaption("Left");
    side->SetCaptionPos(cpLeft);
    auto* plainStrip = new TXPPanel(&form);
    plainStrip->setGeometry(8, 216, 300, 17);
    plainStrip->SetCaption("No tab");
    plainStrip->SetShowTab(false);

    auto* set = new TXPMultiButton(&form);
    set->setGeometry(316, 168, 270, 25);
    set->SetCaptions({"Read", "Program", "Verify"});
    auto* offSet = new TXPMultiButton(&form);
    offSet->setGeometry(316, 200, 270, 25);
    offSet->SetCaptions({"Disabled", "set"});
    offSet->setEnabled(false);

    const TTickMark marks[] = {tmBottomRight, tmTopLeft, tmBoth};
    for (int i = 0; i < 3; ++i) {
        auto* track = new TXPTrackBar(&form);
        track->setGeometry(8 + 150 * i, 240, 150, 45);
        track->TickMarks = marks[i];
        track->SetPosition(3 + 3 * i);
        if (i == 2) {
            track->TickStyle = tsManual;
            for (int tick : {2, 3, 7})
                track->SetTick(tick);
        }
    }
    auto* upright = new TXPTrackBar(&form);
    upright->SetOrientation(trVertical);
    upright->setGeometry(456, 232, 45, 66);
    upright->SetPosition(4);
    auto* offTrack = new TXPTrackBar(&form);
    offTrack->setGeometry(505, 240, 90, 45);
    offTrack->SetPosition(5);
    offTrack->setEnabled(false);

    auto* status = new TXStatusBar(&form);
    status->setGeometry(0, form.height() - 20, form.width(), 20);
    status->AddPanel(120, "Ready");
    TXStatusPanel* progressPanel = status->AddPanel(160, "Programming");
    status->AddPanel(100, "Board 1");
    auto* progress = new TXPProgressBar;
    progress->SetPosition(60);
    progressPanel->SetInsideControl(progress);
}

void BuildLinks(QWidget& form) {
    auto* holder = new TJKWStripedPanelsHolder(&form);
    holder->setGeometry(0, 0, 640, 170);
    holder->BeginUpdate();
    TJKWContainedStripedPanel* tasks = holder->AddLinkPanel();
    tasks->SetCaption("Board tasks");
    tasks->SetDrawStriped(true);
    tasks->resize(tasks->width(), 150);
    const struct {
        const char* Caption;
        int Column;
        TTargetGlyphKind Kind;
    } items[] = {{"Open the board", 0, tgkGo}, {"Program the device", 0, tgkGo},
                 {"-", 0, tgkCustom},          {"About the chain", 0, tgkInfo},
                 {"Scan the chain", 1, tgkGo}, {"Show the log", 1, tgkInfo}};
    for (const auto& entry : items) {
        TJKWTargetItem* item = tasks->Links()->Add();
        item->SetCaption(entry.Caption);
        item->SetColumnIndex(entry.Column);
        item->SetGlyphKind(entry.Kind);
    }
    TJKWContainedStripedPanel* help = holder->AddLinkPanel();
    help->SetCaption("Help");
    help->resize(help->width(), 80);
    TJKWTargetItem* item = help->Links()->Add();
    item->SetCaption("A rather long path to a help page/that gets cut in the middle");
    item->SetGlyphKind(tgkInfo);
    holder->EndUpdate();

    QImage glyph(16, 16, QImage::Format_RGB32);
    glyph.fill(qRgb(255, 0, 255));
    {
        QPainter p(&glyph);
        p.setBrush(QColor(0xE6, 0x8B, 0x2C));
        p.drawRect(2, 2, 11, 11);
    }
    const TXPTextOrientation orientations[] = {xtoDefault, xtoVertical, xtoVerticalClockwise};
    for (int i = 0; i < 3; ++i) {
        auto* label = new TXPLabel(&form);
        label->SetCaption(i == 0 ? "Label with a glyph" : "Vertical");
        label->SetGlyph(glyph);
        label->SetOrientation(orientations[i]);
        label->move(i == 0 ? 8 : 100 + 40 * i, 180);
    }
    const TXDoubleRectConnection connections[] = {drcLeft2Left, drcLeft2Right, drcRight2Right};
    for (int i = 0; i < 3; ++i) {
        auto* pair = new TXPDoubleRect(&form);
        pair->setGeometry(200 + 110 * i, 176, 100, 100);
        pair->TopCaption = "Cable";
        pair->BottomCaption = "Board";
        pair->SetConnection(connections[i]);
    }
    const char* captions[] = {"Flat", "Down", "Glyph"};
    for (int i = 0; i < 3; ++i) {
        auto* flat = new TXPButton(&form);
        flat->setText(captions[i]);
        flat->setGeometry(530, 180 + 30 * i, 90, 25);
        flat->SetDown(i == 1);
        if (i == 2) flat->Bitmap = glyph;
    }
    auto* checks = new TXPCheckBoxesControl(&form);
    checks->setGeometry(8, 290, 300, 40);
    checks->BeginUpdate();
    for (const char* caption : {"Erase", "Program", "Verify", "Secure"})
        checks->Add(caption);
    checks->Items(1)->SetChecked(true);
    checks->SetCBEnabled(3, false);
    checks->EndUpdate();

    auto* box = new TXPScrollBox(&form);
    box->setGeometry(320, 280, 150, 55);
    for (int i = 0; i < 4; ++i) {
        auto* line = new TXPLabel(box->Contents());
        line->SetCaption(QStringLiteral("Scrolled line %1").arg(i + 1));
        line->move(4, 2 + 16 * i);
        line->show();
    }
    box->ScrollContents(-8);

    auto* off = new TXPLabel(&form);
    off->SetCaption("Disabled label");
    off->SetGlyph(glyph);
    off->setEnabled(false);
    off->move(8, 250);
}

TEST(ContainersGallery, SavesOnePicturePerLook) {
    const QString dir = testing_support::ScreenshotsDir();
    QDir().mkpath(dir);
    for (const TGalleryLook& look : cGalleryLooks) {
        QWidget form;
        form.resize(640, 482);
        UseGalleryLook(look, form);
        BuildLists(form);
        BuildGroups(form);
        BuildPanels(form);
        BuildCombos(form);
        form.show();
        const QImage shot = form.grab().toImage();
        EXPECT_TRUE(shot.save(dir + QStringLiteral("/containers_%1.png").arg(look.Name))) << look.Name;

        QWidget second;
        second.resize(640, 320);
        UseGalleryLook(look, second);
        BuildPages(second);
        second.show();
        EXPECT_TRUE(second.grab().toImage().save(dir + QStringLiteral("/containers2_%1.png").arg(look.Name)));

        QWidget third;
        third.resize(640, 340);
        UseGalleryLook(look, third);
        BuildLinks(third);
        third.show();
        EXPECT_TRUE(third.grab().toImage().save(dir + QStringLiteral("/containers3_%1.png").arg(look.Name)));

        TGradientStops stops;
        stops.InsertColorStop(0, 0x00C56A31);
        stops.InsertColorStop(45, 0x00FFFFFF);
        stops.InsertColorStop(100, 0x002C8BE6);
        TGradientEditorForm editor;
        editor.LoadGradient(stops);
        editor.SelectHandle(editor.Handles()[1]);
        editor.show();
        EXPECT_TRUE(
            editor.grab().toImage().save(dir + QStringLiteral("/gradient_editor_%1.png").arg(look.Name)));

        TXPCaptionEditForm captions;
        captions.Memo->setPlainText("First line\nSecond line");
        captions.show();
        EXPECT_TRUE(
            captions.grab().toImage().save(dir + QStringLiteral("/caption_editor_%1.png").arg(look.Name)));
    }
    SetCurrentVisualStyle(vsXP);
    UpdateXPColors();
}

} // namespace
