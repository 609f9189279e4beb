// Lays out every control in each look and saves one picture per look for a person to check.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEnterEvent>
#include <QPainter>

#include "rtl/controls/base/AlphaImage.h"
#include "rtl/controls/base/SmoothText.h"
#include "rtl/controls/tests/FakeRepeatClock.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/edits/XPButtonEdits.h"
#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/edits/XPEdits.h"
#include "rtl/controls/widgets/XPExtCtrls.h"
#include "rtl/controls/widgets/XPExtCtrlsDraw.h"
#include "rtl/controls/base/XPGraphics.h"
#include "rtl/controls/containers/XPPanels.h"
#include "rtl/controls/widgets/XPProgress.h"
#include "rtl/controls/widgets/XPScrolls.h"
#include "rtl/controls/buttons/XPSpeedButton.h"
#include "rtl/controls/containers/XPTabs2.h"
#include "rtl/controls/tests/GalleryLooks.h"
#include "testing/TestSupport.h"

namespace {

// Returns a 32 x 16 strip that the glyph buttons take as their glyph and the card panels as their
// bitmap. Each call paints a new image, so no caller shares pixels that another could change.
QImage SampleGlyph() {
    // Two 16 x 16 cells (enabled, disabled) on a magenta transparent colour.
    QImage glyph(32, 16, QImage::Format_RGB32);
    // A QImage made from a size starts with undefined pixels, so the fill has to come before any
    // drawing. It also leaves the key colour wherever the strokes do not reach.
    glyph.fill(qRgb(255, 0, 255));
    QPainter p(&glyph);
    // Not anti-aliased: a keyed colour has no partial pixels.
    p.setPen(QPen(QColor(0, 128, 0), 3));
    // The two strokes meet at (6, 12) and form a tick. Even with the pen's width of 3 they stay
    // inside the first 16 columns.
    p.drawLine(3, 8, 6, 12);
    p.drawLine(6, 12, 13, 3);
    return glyph;
}

// Fills the form row by row: y holds the top of the current row, and each block adds its row's
// height once its controls are placed. The form is the parent of the controls and deletes them
// with itself, so no pointer needs to be kept.
void BuildControls(QWidget& form) {
    int y = 8;
    // Takes y by reference, so a call lands on whatever row is current at that moment. It moves
    // the control and leaves its size alone unless a height above 0 is given, which is why a
    // resize may come before or after it.
    auto place = [&](QWidget* w, int x, int height = -1) {
        w->move(x, y);
        if (height > 0) w->resize(w->width(), height);
    };
    // An empty, a partly filled and a full bar, at x 8, 168 and 328; the full one is drawn smooth.
    const int values[] = {0, 35, 100};
    for (int i = 0; i < 3; ++i) {
        auto* bar = new TXPProgressBar(&form);
        bar->SetPosition(values[i]);
        bar->SetSmooth(i == 2);
        place(bar, 8 + 160 * i);
    }
    auto* vertical = new TXPProgressBar(&form);
    vertical->SetPosition(60);
    vertical->SetOrientation(pbVertical);
    // Stands right of the three bars and reaches down to y 128, past the rows that follow. It is
    // therefore moved by hand and not counted in y.
    vertical->move(496, 8);
    vertical->resize(vertical->width(), 120);
    y += 30;

    // One state for each index: 0 is plain, 1 the default button, 2 disabled and 3 in the office
    // style. A new caption in the middle would shift the states, because the tests on i below go
    // by position.
    const char* captions[] = {"&Normal", "Default", "Disabled", "Office"};
    for (int i = 0; i < 4; ++i) {
        auto* button = new TXPBitBtn(&form);
        button->setText(captions[i]);
        button->SetDefault(i == 1);
        button->setEnabled(i != 2);
        if (i == 3) button->SetStyle(xpbsOffice);
        place(button, 8 + 85 * i);
    }
    y += 32;
    // The same glyph on an enabled and a disabled button of equal size, side by side, so that the
    // picture shows what the disabled state does to it.
    auto* glyphButton = new TXPBitBtn(&form);
    glyphButton->setText("Glyph");
    glyphButton->SetGlyph(SampleGlyph());
    place(glyphButton, 8);
    glyphButton->resize(90, 27);
    auto* disabledGlyph = new TXPBitBtn(&form);
    disabledGlyph->setText("Glyph");
    disabledGlyph->SetGlyph(SampleGlyph());
    disabledGlyph->setEnabled(false);
    place(disabledGlyph, 108);
    disabledGlyph->resize(90, 27);
    auto* wide = new TXPBitBtn(&form);
    wide->setText("A wider button with a long caption");
    wide->resize(200, 40);
    // The caption may wrap, and the height of 40 gives it room for a second line. The row step of
    // 46 below is larger than the others for this button's sake.
    wide->SetWordWrap(true);
    place(wide, 208);
    y += 46;

    const TCheckBoxState states[] = {cbUnchecked, cbChecked, cbGrayed};
    const char* names[] = {"Unchecked", "Checked", "Grayed"};
    for (int i = 0; i < 3; ++i) {
        auto* box = new TXPCheckBox(&form);
        // Grayed is allowed before any state is set, so the third box may already take cbGrayed
        // when it asks for it.
        box->SetAllowGrayed(true);
        box->Loading = true;
        box->SetState(states[i]);
        box->setText(names[i]);
        place(box, 8 + 120 * i);
    }
    y += 22;
    auto* disabledBox = new TXPCheckBox(&form);
    disabledBox->setText("Disabled checked");
    disabledBox->Loading = true;
    disabledBox->SetChecked(true);
    disabledBox->setEnabled(false);
    disabledBox->resize(150, 17);
    place(disabledBox, 8);
    auto* rightBox = new TXPCheckBox(&form);
    rightBox->setText("Box at the right");
    // The caption is justified to the left, which leaves the box itself on the right.
    rightBox->SetAlignment(taLeftJustify);
    place(rightBox, 168);
    y += 22;
    for (int i = 0; i < 3; ++i) {
        auto* radio = new TXPRadioButton(&form);
        radio->setText(QStringLiteral("Radio %1").arg(i + 1));
        radio->SetChecked(i == 1);
        radio->setEnabled(i != 2);
        place(radio, 8 + 120 * i);
    }
    y += 24;
    auto* hex = new TXPEdit(&form);
    hex->SetNumberType(ntUnsignedInt);
    hex->SetNumberRadix(rdxHexadecimal);
    // 48879 is BEEF in hexadecimal, so the picture tells at a glance whether the radix was
    // applied: a decimal field would show digits alone. Type and radix are set before the value.
    hex->SetNumberValue(48879);
    place(hex, 8);
    auto* spin = new TXPSpinEdit(&form);
    spin->SetValue(42);
    place(spin, 138);
    auto* wideSpin = new TXPWideSpinEdit(&form);
    wideSpin->resize(160, 21);
    // Larger than 32 bits can hold (at most 4294967295). Cut to 32 bits it would show as
    // 410065408, so a narrowing anywhere on the way is visible in the picture.
    wideSpin->SetValue(INT64_C(9000000000));
    place(wideSpin, 268);
    auto* scroll = new TXPScrollBar(&form);
    scroll->resize(200, 17);
    scroll->SetPageSize(20);
    scroll->SetPosition(40);
    place(scroll, 438);
    auto* upright = new TXPScrollBar(&form);
    upright->SetKind(sbVertical);
    // Spans y 40 to 180 beside the rows above and ends just over the horizontal bar, whose row
    // starts at y 184. Like the vertical progress bar it takes no part in counting y.
    upright->setGeometry(560, 40, 17, 140);
    upright->SetPosition(70);
    y += 30;
    auto* link = new TXPHotLink(&form);
    link->setText("Hot link");
    place(link, 8);
    auto* url = new TXPURLLabel(&form);
    url->SetURL("https://example.org");
    // Sized after the URL is set, since the size a label asks for depends on its text.
    url->adjustSize();
    place(url, 120);
    auto* splitter = new TXPSplitter(Qt::Horizontal, &form);
    splitter->DrawNotch = true;
    splitter->Transparent = false;
    // Neither pane gets a parent here; adding them to the splitter makes it their parent, so they
    // go away with the form too.
    auto* left = new QLabel("Left pane");
    auto* right = new TxpWebBrowser;
    right->setHtml("<b>Browser</b> pane with a <a href=\"#x\">link</a>");
    splitter->addWidget(left);
    splitter->addWidget(right);
    // With y at 214 the splitter covers 210 to 258, which spans this row and the speed buttons'
    // row at 240. It starts at x 260, clear of those buttons, which end at 168.
    splitter->setGeometry(260, y - 4, 290, 48);
    y += 26;
    for (int i = 0; i < 3; ++i) {
        auto* speed = new TXPSpeedButton(&form);
        speed->setText(QStringLiteral("S%1").arg(i + 1));
        speed->resize(40, 22);
        // All three share group 1, with the first one down, so the picture shows a pressed button
        // beside raised ones of its group.
        speed->SetGroupIndex(1);
        speed->SetDown(i == 0);
        if (i == 2) speed->SetStyle(xssDropDown);
        place(speed, 8 + 60 * i);
    }
}

// The standard kinds, the speed button's kinds and states, the button edits and smooth captions.
void BuildMoreControls(QWidget& form, int y) {
    const TBitBtnKind kinds[] = {bkOK,    bkCancel, bkHelp,  bkYes,    bkNo,
                                 bkClose, bkAbort,  bkRetry, bkIgnore, bkAll};
    // Ten buttons 67 apart: the last starts at 8 + 67 * 9 = 611 and ends at 675, inside the form's
    // width of 690. No text is set, so what they show comes from the kind, and the last one is
    // disabled as well.
    for (int i = 0; i < 10; ++i) {
        auto* button = new TXPBitBtn(&form);
        button->SetKind(kinds[i]);
        button->setGeometry(8 + 67 * i, y, 64, 25);
        button->setEnabled(i != 9);
    }
    y += 32;
    int x = 8;
    // Adds the next button of the row and moves x past it by its width and a gap of 8, so the
    // order of the calls is the order in the picture. The button gets a fake clock, so its fade
    // moves on by explicit ticks and does not depend on how fast the test runs.
    auto speed = [&](const QString& caption, int width) {
        auto* button = new TXPSpeedButton(&form, std::make_unique<FakeClock>());
        button->setText(caption);
        button->setGeometry(x, y, width, 22);
        x += width + 8;
        return button;
    };
    speed("Flat", 40)->SetFlat(true);
    auto* glyph = speed("Glyph", 70);
    glyph->SetGlyph(SharedAlphaImage("BBRETRY").Image());
    glyph->SetNumGlyphs(2);
    auto* drop = speed("Flat", 50);
    drop->SetFlat(true);
    drop->SetStyle(xssDropDown);
    speed("Off", 40)->setEnabled(false);
    // Both passes set up the same button; the second is then taken through its fade, so the two
    // stand side by side.
    for (bool entered : {false, true}) {
        // Fading buttons at rest and after a whole fade-in.
        auto* fading = speed(entered ? "Bright" : "Fading", 80);
        fading->SetKind(xskFading);
        fading->SetFadeStrength(3);
        // palette() hands out a read-only reference, so the colour goes into a copy, which takes
        // effect once it is set back.
        QPalette palette = fading->palette();
        palette.setColor(QPalette::ButtonText, QColor(40, 80, 160));
        fading->setPalette(palette);
        fading->SetGlyph(SharedAlphaImage("BBHELP").Image());
        fading->SetNumGlyphs(2);
        if (entered) {
            // There is no real mouse here, so the enter event is sent by hand. sendEvent returns
            // after the event is handled, which lets it live on the stack and lets the ticks start
            // at once. The cast to FakeClock below holds because speed() gave the button that
            // clock.
            QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
            QCoreApplication::sendEvent(fading, &enter);
            for (int i = 0; i < TXPSpeedButton::kFadeSteps; ++i)
                static_cast<FakeClock&>(fading->Clock()).Tick();
        }
    }
    auto* smooth = new TXPBitBtn(&form);
    smooth->setText("&Smooth caption");
    smooth->SetSmoothDraw(true);
    smooth->setGeometry(x, y - 2, 120, 25);
    x += 128;
    for (int i = 0; i < 3; ++i) {
        auto* updown = new TXPUpDown(&form);
        updown->SetFlat(i == 2);
        if (i == 1) updown->SetKind(udkVertical);
        // The upright one is raised and the other two lowered against the row. x then grows by the
        // control's own width, read after the kind is set.
        updown->move(x, i == 1 ? y - 6 : y + 3);
        x += updown->width() + 6;
    }
    y += 30;
    auto* buttonEdit = new TXPButtonEdit(&form);
    buttonEdit->setText("Button edit");
    buttonEdit->setGeometry(8, y, 150, 21);
    auto* directory = new TXPDirectoryEdit(&form);
    directory->setText("/home/user/projects");
    directory->setGeometry(166, y, 150, 21);
    auto* fileName = new TXPFileNameEdit(&form);
    fileName->setText("/home/user/board.bit");
    fileName->setGeometry(324, y, 150, 21);
    // setText leaves the cursor at the end, which would scroll a path too long for the field to
    // its tail; position 0 shows its start. The casts give the list one element type.
    for (QLineEdit* edit : {static_cast<QLineEdit*>(directory), static_cast<QLineEdit*>(fileName)})
        edit->setCursorPosition(0);
    auto* history = new TXPHistoryEdit(&form);
    history->addItems({"First entry", "Second entry"});
    history->setGeometry(482, y, 150, 21);
    y += 30;
    x = 8;
    for (const char* name : {cXPPanelExpandBtn, cXPPanelExpandBtnHorz, cXPPanelCloseBtn, cXPPanelPlusMinusBtn,
                             cXPPanelXPCloseBtn}) {
        // Compares pointers, not text, so name has to be the very constant listed in the loop
        // above; an equal string from elsewhere would not match.
        const bool inversible = name != cXPPanelCloseBtn && name != cXPPanelXPCloseBtn;
        for (bool inverted : {false, true}) {
            // The three inversible kinds give two buttons each and the two close kinds one each:
            // eight in all, the last at x 8 + 7 * 22 = 162, well before the tab set at 300.
            if (inverted && !inversible) continue;
            auto* button = new TXPTransButton(&form, QString(name), inversible);
            button->SetInverted(inverted);
            button->move(x, y);
            x += 22;
        }
    }
    auto* tabSet = new TXPTabSet(&form);
    tabSet->SetTabs({"&Program", "Data", "Registers"});
    tabSet->setGeometry(300, y, 185, 21);
    // Comes after SetTabs, since index 1 ("Data") needs its tab to exist.
    tabSet->SetTabIndex(1);
}

// The drawing primitives on one sheet.
class TDrawingSheet : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Runs when the test grabs the sheet. The texts drawn without stSmooth and their smooth twins
    // share the same y ranges, so a difference shows up along one line.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        GradientFillRect(p, Rect(8, 8, 208, 28), RGB(49, 106, 197), RGB(255, 255, 255), true);
        GradientFillRect(p, Rect(216, 8, 236, 108), RGB(239, 235, 222), RGB(49, 106, 197), false);
        QFont font;
        // A size in pixels keeps the text at one height whatever the screen's resolution; a point
        // size would change with it and no longer fit these fixed rectangles.
        font.setPixelSize(13);
        p.setPen(Qt::black);
        DrawSmoothText(p, Rect(8, 36, 208, 56), "&File with hot key", font, clBlack, taLeftJustify, tlCenter,
                       0, epNone);
        DrawSmoothText(p, Rect(8, 56, 208, 76), "Sunken disabled text", font, clBlack, taCenter, tlCenter,
                       stSunken, epNone);
        // The rectangle is 112 wide, too narrow for the text, so the ellipsis has to appear; the
        // smooth twin below gets the same width.
        DrawSmoothText(p, Rect(8, 76, 120, 96), "An ellipsis cuts this long text", font, clBlack,
                       taLeftJustify, tlCenter, stFocusRect, epEndEllipsis);
        // The same texts through the glyph cache, beside them.
        DrawSmoothText(p, Rect(300, 36, 500, 56), "&File with hot key", font, clBlack, taLeftJustify,
                       tlCenter, stSmooth, epNone);
        DrawSmoothText(p, Rect(300, 56, 500, 76), "Sunken disabled text", font, clBlack, taCenter, tlCenter,
                       stSunken | stSmooth, epNone);
        DrawSmoothText(p, Rect(300, 76, 412, 96), "An ellipsis cuts this long text", font, clBlack,
                       taLeftJustify, tlCenter, stFocusRect | stSmooth, epEndEllipsis);
        DrawSmoothText(p, Rect(510, 8, 530, 108), "Vertical", font, clBlack, taLeftJustify, tlTop,
                       stVertical | stSmooth, epNone);
        DrawSmoothText(p, Rect(534, 8, 554, 108), "Downwards", font, clBlack, taLeftJustify, tlTop,
                       stVertical | stTopToBottom | stSmooth, epNone);
        // The text breaks in two ways here: at the explicit line end, and by wrapping at the width
        // of 120.
        DrawSmoothText(p, Rect(560, 8, 680, 70), "Word wrapped smooth text\r\nwith a break", font, clBlack,
                       taCenter, tlTop, stWordWrap | stSmooth, epNone);
        DrawSmoothText(p, Rect(244, 8, 264, 108), "Vertical", font, clBlack, taLeftJustify, tlTop, stVertical,
                       epNone);
        DrawSmoothText(p, Rect(268, 8, 288, 108), "Downwards", font, clBlack, taLeftJustify, tlTop,
                       stVertical | stTopToBottom, epNone);
        // The dots are positioned by moving the painter's origin to (8, 100); restore takes the
        // shift back, so anything drawn later keeps the sheet's own coordinates.
        p.save();
        p.translate(8, 100);
        DrawGripDots(p, 200, 5, 9, false);
        p.restore();
    }
};

// Writes two pictures for each look and one sheet of primitives, seven files for three looks. A
// failed save is reported without stopping the rest; whether the pictures look right is left to
// the person viewing them.
TEST(Gallery, SavesOnePicturePerLook) {
    const QString dir = testing_support::ScreenshotsDir();
    QDir().mkpath(dir);
    for (const TGalleryLook& look : cGalleryLooks) {
        QWidget form;
        form.resize(690, 420);
        // The look is switched before the controls are made, so they are built, measured and
        // painted under one style and one set of colours.
        UseGalleryLook(look, form);
        BuildControls(form);
        // Starts below the first half, whose lowest row of speed buttons ends at y 262. The last
        // row here begins at 382 and ends at 403, within the height of 420.
        BuildMoreControls(form, 290);
        // grab() paints the form and its children into a pixmap, so the form never has to be
        // shown.
        const QImage shot = form.grab().toImage();
        EXPECT_TRUE(shot.save(dir + QStringLiteral("/controls_%1.png").arg(look.Name))) << look.Name;

        QWidget panels;
        panels.resize(640, 150);
        UseGalleryLook(look, panels);
        const TXPExtPanelKind kinds[] = {epkBackground, epkGradient,     epkSimple, epkMSMoney,
                                         epkWavy,       epkVerticalWavy, epkBitmap, epkGradientWithBitmap};
        for (int i = 0; i < 8; ++i) {
            auto* panel = new TXPExtPanel(&panels);
            // Four panels to a row: i = 5 falls in column 1 of row 1, at x 166 and y 78. The last
            // column ends at 632 and the second row at 140, inside 640 x 150.
            panel->setGeometry(8 + 158 * (i % 4), 8 + 70 * (i / 4), 150, 62);
            panel->SetKind(kinds[i]);
            panel->Caption = QStringLiteral("Card caption");
            panel->ShowBorder = true;
            panel->Transparent = false;
            panel->Bitmap = SampleGlyph();
            panel->BitmapTransparent = true;
            panel->Alignment = taCenter;
            panel->Layout = 1;
            if (kinds[i] == epkGradient) panel->GradientStyle = gsLeftToRight;
        }
        EXPECT_TRUE(panels.grab().toImage().save(dir + QStringLiteral("/panels_%1.png").arg(look.Name)));
    }
    // The style is shared by the whole library and the loop leaves it at its last look, so it is
    // set again here; otherwise the sheet would change with the order of the looks.
    SetCurrentVisualStyle(vsXP);
    UpdateXPColors();
    TDrawingSheet sheet;
    sheet.resize(690, 120);
    EXPECT_TRUE(sheet.grab().toImage().save(dir + QStringLiteral("/drawing.png")));
}

} // namespace
