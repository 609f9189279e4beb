/*
 * Drives the bitmap button, check box and radio button with simulated keys and mouse events, and
 * compares their state and the number of OnClick calls with what is expected. The counters are
 * never reset within a test, so each expected count includes the clicks of the steps before it.
 * Widgets made with new belong to the form they are given and go with it. Tests that send keys
 * need a shown, active window, because the result depends on which widget has the focus.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QTest>

#include "rtl/controls/buttons/WinXPButtons.h"

namespace {

// A shown window with an edit, an OK (default) and a Cancel button.
struct DialogFixture {
    // Declared first because the initialisers below take its address; it also owns the edit and
    // both buttons.
    QDialog Form;
    QLineEdit* Edit = new QLineEdit(&Form);
    TXPBitBtn* OkButton = new TXPBitBtn(&Form);
    TXPBitBtn* CancelButton = new TXPBitBtn(&Form);
    int OkClicks = 0;
    int CancelClicks = 0;

    DialogFixture() {
        // SetKind also sets the modal result, so the results are reset to mrNone only after both
        // kinds are set.
        OkButton->SetKind(bkOK);
        CancelButton->SetKind(bkCancel);
        OkButton->SetModalResult(mrNone); // keep the dialog open while keys are counted
        CancelButton->SetModalResult(mrNone);
        // Placed apart so that a simulated mouse press meets one button only.
        OkButton->move(0, 30);
        CancelButton->move(80, 30);
        OkButton->OnClick = [this] { ++OkClicks; };
        CancelButton->OnClick = [this] { ++CancelClicks; };
        Form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Form));
        Form.activateWindow();
    }
};

TEST(XPButtons, EnterAndEscapeReachDefaultAndCancel) {
    DialogFixture f;
    f.Edit->setFocus();
    // The key is sent to the edit, not to a button, so a click can only come from the form passing
    // Enter on to its default button.
    QTest::keyClick(f.Edit, Qt::Key_Return);
    EXPECT_EQ(f.OkClicks, 1) << "Enter on a non-button control clicks the default button";
    QTest::keyClick(f.Edit, Qt::Key_Escape);
    EXPECT_EQ(f.CancelClicks, 1) << "Escape clicks the Cancel button";

    f.CancelButton->setFocus();
    EXPECT_TRUE(f.CancelButton->IsActive());
    EXPECT_FALSE(f.OkButton->IsActive()) << "the focused button takes Enter from the default one";
    QTest::keyClick(f.CancelButton, Qt::Key_Return);
    // One click came from Escape above and one from Enter here, while the default button's count
    // stays at 1.
    EXPECT_EQ(f.CancelClicks, 2);
    EXPECT_EQ(f.OkClicks, 1);
}

TEST(XPButtons, SpaceClicksOnReleaseAndAnotherKeyReleasesTheLook) {
    DialogFixture f;
    f.CancelButton->setFocus();
    // Press and release are sent separately to show that Space only lowers the button at first and
    // the click waits for the release.
    QTest::keyPress(f.CancelButton, Qt::Key_Space);
    EXPECT_TRUE(f.CancelButton->isDown());
    EXPECT_EQ(f.CancelButton->GetControlState(), bsPressed);
    QTest::keyRelease(f.CancelButton, Qt::Key_Space);
    EXPECT_FALSE(f.CancelButton->isDown());
    EXPECT_EQ(f.CancelClicks, 1);

    QTest::keyPress(f.CancelButton, Qt::Key_Space);
    // The other key arrives while Space is still held. It raises the button, so the later release
    // of Space finds nothing to click and the count stays at 1.
    QTest::keyClick(f.CancelButton, Qt::Key_A);
    EXPECT_FALSE(f.CancelButton->isDown());
    QTest::keyRelease(f.CancelButton, Qt::Key_Space);
    EXPECT_EQ(f.CancelClicks, 1) << "a released look fires no click";
}

TEST(XPButtons, MouseClickInsideOnlyAndFocusByMouse) {
    DialogFixture f;
    f.Edit->setFocus();
    // Without a position the click lands in the middle of the button; it has to take the focus
    // away from the edit as well.
    QTest::mouseClick(f.OkButton, Qt::LeftButton);
    EXPECT_EQ(f.OkClicks, 1);
    EXPECT_TRUE(f.OkButton->hasFocus());

    QTest::mousePress(f.OkButton, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(f.OkButton->isDown());
    // The point is given in the button's coordinates and lies far outside it, so this release ends
    // the press without a click.
    QTest::mouseRelease(f.OkButton, Qt::LeftButton, {}, QPoint(500, 500));
    EXPECT_EQ(f.OkClicks, 1) << "a release outside does not click";
}

TEST(XPButtons, ModalResultClosesTheDialog) {
    QDialog form;
    auto* ok = new TXPBitBtn(&form);
    ok->SetKind(bkOK);
    form.show();
    // The dialog is only shown, not run with exec(), yet the click has to store the result and
    // hide it.
    ok->click();
    EXPECT_EQ(form.result(), mrOk);
    EXPECT_FALSE(form.isVisible());
}

// A Close button closes the window it is on without a modal result or its OnClick; a
// Close button turned custom is a plain push button again.
TEST(XPButtons, CloseKindClosesItsWindow) {
    QWidget form;
    auto* close = new TXPBitBtn(&form);
    close->SetKind(bkClose);
    int clicks = 0;
    close->OnClick = [&] { ++clicks; };
    form.show();
    close->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(clicks, 0);

    close->SetKind(bkCustom);
    // The first click closed the window, so it is shown again to prove that the same button now
    // leaves it open. The handler is still the one set above, and its count goes from 0 to 1.
    form.show();
    close->click();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(clicks, 1);
}

TEST(XPButtons, KindsAndGlyphCells) {
    TXPBitBtn button;
    button.setText("Keep");
    // While Loading is set, the kind must not replace a caption already there; once it is cleared,
    // the next kind brings its own.
    button.Loading = true;
    button.SetKind(bkOK);
    EXPECT_EQ(button.text(), "Keep") << "a loaded caption stays";
    button.Loading = false;
    button.SetKind(bkCancel);
    EXPECT_EQ(button.text(), "Cancel");
    EXPECT_TRUE(button.Cancel());
    EXPECT_EQ(button.ModalResult(), mrCancel);
    EXPECT_EQ(button.Kind(), bkCancel);
    button.SetKind(bkYes);
    EXPECT_TRUE(button.Default());
    EXPECT_EQ(button.text(), "&Yes");
    // 64 by 16 is four times as wide as high, which gives four cells. Only the size matters here,
    // so the pixels are left unset.
    button.SetGlyph(QImage(64, 16, QImage::Format_RGB32));
    EXPECT_EQ(button.NumGlyphs(), 4);
    EXPECT_EQ(button.Kind(), bkCustom) << "a changed glyph makes the kind custom";
    button.setEnabled(false);
    // Cell 1 is the disabled look and cell 2 the pressed one.
    EXPECT_EQ(button.GlyphIndex(), 1);
    button.setEnabled(true);
    button.setDown(true);
    EXPECT_EQ(button.GlyphIndex(), 2);
    // With two cells the valid indexes are 0 and 1, so the pressed index 2 does not exist and 0 is
    // expected.
    button.SetNumGlyphs(2);
    EXPECT_EQ(button.GlyphIndex(), 2 >= 2 ? 0 : 2) << "a missing pressed cell falls back to the first";
}

// Whether any pixel of the picture is clearly green.
bool HasGreen(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // The margins keep greys and pale tints out: (0, 128, 0) passes, while (192, 192, 192)
            // fails because 192 is not above 252.
            if (qGreen(p) > qRed(p) + 60 && qGreen(p) > qBlue(p) + 40) return true;
        }
    return false;
}

TEST(XPButtons, StandardKindsBringTheirGlyphs) {
    for (TBitBtnKind kind :
         {bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll}) {
        TXPBitBtn button;
        button.SetKind(kind);
        // Two square cells of 16 pixels side by side, the normal one first and the greyed one
        // after it.
        EXPECT_EQ(button.Glyph().size(), QSize(32, 16)) << kind;
        EXPECT_EQ(button.NumGlyphs(), 2) << kind;
        EXPECT_EQ(button.Kind(), kind) << "the kind's own glyph keeps the kind";
        // The greyed cell is grey wherever the normal one is drawn.
        const QImage glyph = button.Glyph().convertToFormat(QImage::Format_ARGB32);
        int inked = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // Pixels less than about half opaque count as background and are not compared.
                if (qAlpha(glyph.pixel(x, y)) < 128) continue;
                ++inked;
                // The same spot in the greyed cell lies 16 columns further right.
                const QRgb grey = glyph.pixel(x + 16, y);
                EXPECT_TRUE(qRed(grey) == qGreen(grey) && qGreen(grey) == qBlue(grey)) << kind;
            }
        // Without this check an empty glyph would pass, since the loop would have compared
        // nothing.
        EXPECT_GT(inked, 10) << kind;
    }

    TXPBitBtn ok;
    ok.SetKind(bkOK);
    // With no caption, green pixels can only come from the glyph or the face, and the disabled
    // grab below rules out the face of a disabled button.
    ok.setText({});
    ok.resize(40, 25);
    EXPECT_TRUE(HasGreen(ok.grab().toImage())) << "the green check is drawn";
    ok.setEnabled(false);
    EXPECT_FALSE(HasGreen(ok.grab().toImage())) << "a disabled button draws the greyed cell";
}

TEST(XPCheckBox, CyclesAndFiresOnClickOnce) {
    QWidget form;
    auto* box = new TXPCheckBox(&form);
    box->SetAllowGrayed(true);
    int clicks = 0;
    box->OnClick = [&] { ++clicks; };
    form.show();
    // The box starts unchecked, so three clicks go once round the cycle and end at cbUnchecked
    // again.
    const TCheckBoxState cycle[] = {cbGrayed, cbChecked, cbUnchecked};
    for (TCheckBoxState want : cycle) {
        QTest::mouseClick(box, Qt::LeftButton);
        EXPECT_EQ(box->State(), want);
    }
    EXPECT_EQ(clicks, 3);
    // The cycle ended unchecked, so this call is a real change; repeating it changes nothing and
    // must not fire.
    box->SetChecked(true);
    EXPECT_EQ(clicks, 4) << "setting Checked in code fires OnClick once";
    box->SetChecked(true);
    EXPECT_EQ(clicks, 4);
    box->Loading = true;
    // The state does change here, only silently, which makes the next SetChecked(true) a change
    // again.
    box->SetChecked(false);
    EXPECT_EQ(clicks, 4) << "nothing fires while loading";
    box->Loading = false;
    box->SetChecked(true);

    // The box reports a change until XPValueStore takes the present state as the stored one; after
    // that the same question gives 0.
    EXPECT_EQ(XPValueMessage(box, XPValueAskChanged), 1);
    XPValueMessage(box, XPValueStore);
    EXPECT_EQ(XPValueMessage(box, XPValueAskChanged), 0);
    // A widget that holds no such value answers 0, the same as an unchanged one.
    QWidget plain;
    EXPECT_EQ(XPValueMessage(&plain, XPValueAskChanged), 0);
}

TEST(XPRadioButton, GroupedByParentAndGroupIndex) {
    QWidget form;
    auto* a = new TXPRadioButton(&form);
    auto* b = new TXPRadioButton(&form);
    auto* other = new TXPRadioButton(&form);
    other->SetGroupIndex(1);
    QWidget elsewhere;
    auto* foreign = new TXPRadioButton(&elsewhere);
    // Checked before anything on the other form, so it would show if checking a button there
    // reached across parents.
    foreign->SetChecked(true);
    int clicksB = 0;
    b->OnClick = [&] { ++clicksB; };
    a->move(0, 0);
    b->move(0, 20);
    other->move(0, 40);
    form.show();

    a->SetChecked(true);
    other->SetChecked(true);
    EXPECT_TRUE(a->Checked());
    EXPECT_TRUE(other->Checked()) << "another group index is another group";
    // Only the press is sent, so the check, the clearing of its neighbour and the single click are
    // all seen before the release.
    QTest::mousePress(b, Qt::LeftButton);
    EXPECT_TRUE(b->Checked()) << "checks on the press";
    EXPECT_FALSE(a->Checked());
    EXPECT_EQ(clicksB, 1);
    QTest::mouseRelease(b, Qt::LeftButton);
    EXPECT_TRUE(b->Checked()) << "the release does not uncheck";
    EXPECT_EQ(clicksB, 1);
    EXPECT_TRUE(foreign->Checked()) << "another parent is another group";
    EXPECT_TRUE(other->Checked());
}

TEST(XPRadioButton, TabbingOntoAButtonChecksIt) {
    QWidget form;
    auto* edit = new QLineEdit(&form);
    auto* radio = new TXPRadioButton(&form);
    // Gives the button a policy that accepts Tab, on which the rest of the test depends.
    radio->setFocusPolicy(Qt::StrongFocus);
    int clicks = 0;
    radio->OnClick = [&] { ++clicks; };
    form.show();
    form.activateWindow();
    // Stops the test here if the window does not become active, since the focus checks below would
    // then fail for an unrelated reason.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_TRUE(radio->hasFocus());
    EXPECT_TRUE(radio->Checked());
    // Taking the focus has to check the button and fire OnClick once, not once for each.
    EXPECT_EQ(clicks, 1);
}

} // namespace
