// The themed edits' painting: colours by look and state, the height that follows the font,
// the transparent mode with its hot-track underline, OEM conversion and the edit buttons'
// faces and glyphs; a picture per look for a person to check.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>

#include "rtl/controls/tests/GalleryLooks.h"
#include "rtl/controls/edits/XPButtonEdits.h"
#include "testing/TestSupport.h"

namespace {

// Sends the enter or leave event straight to the widget, so the hot state changes without a real
// mouse pointer. sendEvent returns after the widget has handled the event, so a check may follow
// at once.
void Hover(QWidget& Widget, bool In) {
    if (In) {
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(&Widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&Widget, &leave);
    }
}

// The look and XPColors are global and shared with the other tests of the program. The destructor
// puts vsXP back even when a test returns early. It restores vsXP and not the look it found, so
// one guard inside the scope of another would end the outer look too soon. UpdateXPColors must
// follow each switch, as the palette is read from XPColors.
class LookGuard {
public:
    explicit LookGuard(TXPVisualStyle Style) {
        SetCurrentVisualStyle(Style);
        UpdateXPColors();
    }
    ~LookGuard() {
        SetCurrentVisualStyle(vsXP);
        UpdateXPColors();
    }
};

TEST(XPEditLooks, ColoursFollowTheLookTheStateAndTheSettings) {
    // The loop sets each case's look itself; the guard is here for its destructor, which leaves
    // vsXP behind.
    LookGuard look(vsXP);
    // The last four numbers of a case are indexes into the array named below. The case with 4, 6,
    // 4, 6 expects a button-highlight background with shadow text, and the same two swapped for
    // the selection. The case with 4, 6, 6, 4 gives the selection the normal pair again, which
    // hides it.
    const struct {
        const char* Name;
        TXPVisualStyle Style;
        bool Enabled, ReadOnly, UseColor, HideSelection;
        // What the colours must be, by name of the palette entry.
        TColor Background, Text, SelectionText, SelectionBackground;
    } cases[] = {
        {"enabled, unfocused hides the selection", vsXP, true, false, false, true, 0, 0, 1, 1},
        {"enabled, unfocused shows it when asked", vsXP, true, false, false, false, 0, 0, 2, 3},
        {"read-only XP look", vsXP, true, true, false, true, 4, 0, 1, 1},
        {"read-only classic look keeps the window colour", vsClassic, true, true, false, true, 0, 0, 1, 1},
        {"UseColor", vsXP, true, true, true, true, 5, 0, 1, 1},
        {"disabled shows its selection inverted", vsXP, false, false, false, false, 4, 6, 4, 6},
        {"disabled ignores UseColor", vsXP, false, false, true, true, 4, 6, 6, 4},
    };
    // 0 window, 1 same as the normal pair, 2 highlight text, 3 highlight, 4 button
    // highlight, 5 the edit's Color, 6 button shadow.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        SetCurrentVisualStyle(c.Style);
        UpdateXPColors();
        // A new edit for each case, so that no setting carries over. It is never shown, so it has
        // no focus, as the unfocused cases require.
        TXPEdit edit;
        edit.setEnabled(c.Enabled);
        edit.setReadOnly(c.ReadOnly);
        edit.SetUseColor(c.UseColor);
        // Set in every case, also without UseColor, to prove that the colour is then left out of
        // the background.
        edit.SetColor(0x123456);
        edit.SetHideSelection(c.HideSelection);
        const TXPEdit::TEditColors got = edit.EditColors();
        // The order must match the numbers used in the cases. Entry 1 is a filler that is never
        // looked up, because 1 means "as the normal pair" and is handled below. The array is built
        // in the loop, since the palette follows the look of the case.
        const TColor named[] = {
            XPColors.WindowColor,       0,        XPColors.HighlightTextColor, XPColors.HighlightColor,
            XPColors.BtnHighlightColor, 0x123456, XPColors.BtnShadowColor};
        // In the Text column 0 stands for the edit's own font colour, while in the Background
        // column it is the window colour.
        const TColor text = c.Enabled ? edit.FontColor() : XPColors.BtnShadowColor;
        EXPECT_EQ(got.Background, named[c.Background]);
        EXPECT_EQ(got.Text, c.Text == 0 ? text : named[c.Text]);
        // For a hidden selection the colours are compared with the pair just returned and not with
        // the table, so the selection must match whatever the edit paints around it.
        EXPECT_EQ(got.SelectionText, c.SelectionText == 1 ? got.Text : named[c.SelectionText]);
        EXPECT_EQ(got.SelectionBackground,
                  c.SelectionBackground == 1 ? got.Background : named[c.SelectionBackground]);
    }
}

TEST(XPEditLooks, HeightFollowsTheFont) {
    for (const TGalleryLook& l : cGalleryLooks) {
        SCOPED_TRACE(l.Name);
        LookGuard look(l.Style);
        TXPEdit edit;
        QFont font = edit.font();
        // A size in pixels keeps the font independent of the screen's resolution.
        font.setPixelSize(13);
        edit.setFont(font);
        const int text = edit.fontMetrics().height();
        // The classic look is 4 pixels higher. If border and margin came to 2 and the font's
        // height to 15, the sum would be 2 * 2 + 15 + 2 = 21, and 25 with the classic extra.
        const int classic = l.Style == vsClassic ? 4 : 0;
        EXPECT_EQ(edit.AutoHeight(), 2 * (edit.BorderWidth() + edit.InnerMargin()) + text + 2 + classic);
        EXPECT_EQ(edit.height(), edit.AutoHeight());
        edit.SetAutoSize(false);
        edit.resize(edit.width(), 40);
        edit.setFont(font);
        EXPECT_EQ(edit.height(), 40) << "without AutoSize a taller edit keeps its height";
        edit.resize(edit.width(), 10);
        // The size must differ from the one in use, since Qt ignores a font equal to the current
        // one. The height of 10 is too low for a 14-pixel font, so the edit has to grow.
        QFont bigger = font;
        bigger.setPixelSize(14);
        edit.setFont(bigger);
        EXPECT_EQ(edit.height(), edit.AutoHeight()) << "a lower one grows";
    }
}

TEST(XPEditLooks, TransparentHotTrackUnderlinesAndTheButtonShowsOnlyWhenWanted) {
    QWidget form;
    auto* edit = new TXPButtonEdit(&form);
    // isVisible is true only when the parents are shown too, so without this each check of a
    // visible button would fail.
    form.show();
    // Hot-tracking is on from the start, so the first check shows that it takes transparency as
    // well to underline the text.
    edit->SetHotTrack(true);
    Hover(*edit, true);
    EXPECT_FALSE(edit->font().underline()) << "an opaque edit does not underline";
    EXPECT_TRUE(edit->Button()->isVisible());
    // Takes the hot state away before the switch to transparent, so that the next check sees the
    // edit at rest.
    Hover(*edit, false);
    edit->SetTransparent(true);
    EXPECT_FALSE(edit->Button()->isVisible()) << "a transparent edit hides its button at rest";
    Hover(*edit, true);
    EXPECT_TRUE(edit->font().underline());
    EXPECT_TRUE(edit->Button()->isVisible());
    Hover(*edit, false);
    EXPECT_FALSE(edit->font().underline());
    EXPECT_FALSE(edit->Button()->isVisible());
    // Switched off while the mouse is away; the edit is still transparent, so the missing
    // underline can come from this setting alone.
    edit->SetHotTrack(false);
    Hover(*edit, true);
    EXPECT_FALSE(edit->font().underline());
}

TEST(XPEditLooks, OemConvertKeepsWhatTheOemCodePageHolds) {
    TXPEdit edit;
    edit.SetOEMConvert(true);
    int changes = 0;
    edit.OnChange = [&] { ++changes; };
    // Two characters, each one UTF-16 unit, so a QChar holds a whole one. The first is in the code
    // page and stays, the second is not and becomes a question mark.
    for (QChar c : QString::fromUtf8("\u00e9\u20ac")) {
        // The key code says nothing here; the character travels in the event's text, as with a key
        // of another keyboard layout.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&edit, &key);
    }
    EXPECT_EQ(edit.text(), QString::fromUtf8("\u00e9?")) << "typed: the euro sign is not in code page 437";
    EXPECT_EQ(changes, 2);
    QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), "") << "the converted typing is one change for the undo";
    // The same rule for text set in code: the i with two dots is in the code page, the S with a
    // caron is not.
    edit.setText(QString::fromUtf8("na\u00efve \u0160"));
    EXPECT_EQ(edit.text(), QString::fromUtf8("na\u00efve ?"));
    EXPECT_FALSE(edit.CanUndo()) << "text set from outside clears the undo";
    edit.SetOEMConvert(false);
    edit.setText(QString::fromUtf8("\u20ac"));
    EXPECT_EQ(edit.text(), QString::fromUtf8("\u20ac"));
}

// Where PaintGlyph puts the glyph's top-left corner on a button face of Size.
QPoint GlyphOrigin(QSize Size, const QImage& Glyph, int Inset) {
    // The glyph image holds two pictures side by side, enabled and disabled, so one is half as
    // wide. A 32-pixel image gives w = 16, and on a face 19 pixels wide x is (0 + 19 - 0 - 16) / 2
    // = 1.
    const int w = Glyph.width() / 2;
    return {(Inset + Size.width() - Inset - w) / 2, (Inset + Size.height() - Inset - Glyph.height()) / 2};
}

TEST(XPEditLooks, TheButtonDrawsItsKindsGlyphAndTheDisabledHalf) {
    LookGuard look(vsXP);
    QWidget form;
    auto* dirs = new TXPDirectoryEdit(&form);
    auto* files = new TXPFileNameEdit(&form);
    files->move(0, 30);
    form.show();
    EXPECT_EQ(dirs->Button()->width(), 19);
    // Different cache keys mean different images, so the two kinds do not share one glyph.
    EXPECT_NE(GetDirectoryGlyph().cacheKey(), GetFileNameGlyph().cacheKey());
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        dirs->setEnabled(enabled);
        const QImage face = dirs->Button()->grab().toImage();
        // The left half is the enabled picture and the right half the disabled one: the pixel at x
        // = 5 of the disabled picture lies at 5 plus half the width.
        const QImage& glyph = GetDirectoryGlyph();
        const QPoint at = GlyphOrigin(face.size(), glyph, 0);
        // The folder's inside, a pixel the glyph covers whole.
        const QColor want = glyph.pixelColor(5 + (enabled ? 0 : glyph.width() / 2), 5);
        const QColor got = face.pixelColor(at + QPoint(5, 5));
        // A difference of 2 per channel leaves room for rounding when the glyph is blended onto
        // the face.
        EXPECT_NEAR(got.red(), want.red(), 2);
        EXPECT_NEAR(got.green(), want.green(), 2);
        EXPECT_NEAR(got.blue(), want.blue(), 2);
        EXPECT_EQ(dirs->Button()->GetButtonThemeState(), enabled ? 1 : 4);
    }
    // The text stops before the button; without it the text takes the place.
    EXPECT_LT(files->GetEditorBounds().right(), files->Button()->x());
    // Kept before the button goes, as the bounds are worked out anew afterwards.
    const int withButton = files->GetEditorBounds().right();
    files->SetShowButton(false);
    EXPECT_GT(files->GetEditorBounds().right(), withButton);
}

TEST(XPEditLooks, TheClassicButtonMovesItsGlyphWhileHeld) {
    LookGuard look(vsClassic);
    QWidget form;
    auto* edit = new TXPButtonEdit(&form);
    form.show();
    const QImage up = edit->Button()->grab().toImage();
    // Puts the button down without a mouse press, so no click is fired and the state holds while
    // the picture is taken.
    edit->Button()->setDown(true);
    const QImage down = edit->Button()->grab().toImage();
    const QImage& glyph = GetEllipsisGlyph();
    const QPoint at = GlyphOrigin(up.size(), glyph, 2);
    // The first dot's top-left pixel, then one pixel down and right.
    const QPoint dot = at + QPoint(2, 7);
    EXPECT_EQ(up.pixelColor(dot), QColor(Qt::black));
    // The same dot, found one pixel further right and down than on the raised button.
    EXPECT_EQ(down.pixelColor(dot + QPoint(1, 1)), QColor(Qt::black));
    EXPECT_NE(down.pixelColor(dot + QPoint(0, -1)), QColor(Qt::black));
}

// Rows of edits in each state, a column per edit kind, for each look.
TEST(XPEditLooks, GallerySavesOnePicturePerLook) {
    const QString dir = testing_support::ScreenshotsDir();
    // Saving an image does not create folders; without this save would return false and the test
    // would fail.
    QDir().mkpath(dir);
    for (const TGalleryLook& l : cGalleryLooks) {
        QWidget form;
        form.resize(560, 230);
        UseGalleryLook(l, form);
        const char* states[] = {"enabled", "disabled", "hot", "focused", "read-only", "transparent, hot"};
        // Collected while the rows are built and used after the form is shown, because focus needs
        // a visible, active window.
        std::vector<TXPEdit*> focusThese, hotThese;
        for (int row = 0; row < 6; ++row) {
            auto* label = new QLabel(QString::fromLatin1(states[row]), &form);
            // Rows are 34 pixels apart, so the last label starts at 12 + 5 * 34 = 182 and fits the
            // height of 230. The last column starts at 110 + 3 * 112 = 446 and ends at 550 of 560.
            label->setGeometry(8, 12 + row * 34, 100, 20);
            TXPEdit* edits[] = {new TXPEdit(&form), new TXPButtonEdit(&form), new TXPDirectoryEdit(&form),
                                new TXPFileNameEdit(&form)};
            for (int col = 0; col < 4; ++col) {
                TXPEdit* e = edits[col];
                e->setGeometry(110 + col * 112, 10 + row * 34, 104, e->height());
                e->setText(col == 0   ? "Edit text"
                           : col == 1 ? "Button"
                           : col == 2 ? "/home/data"
                                      : "board.bit");
                if (row == 1) e->setEnabled(false);
                if (row == 2 || row == 5) hotThese.push_back(e);
                if (row == 3 && col == 0) focusThese.push_back(e);
                if (row == 4) e->setReadOnly(true);
                if (row == 5) {
                    e->SetTransparent(true);
                    e->SetHotTrack(true);
                }
                // A disabled edit has no focus, so HideSelection must be off for its selection to
                // show in the picture.
                if (row == 1 && col == 0) {
                    e->SetHideSelection(false);
                    e->setSelection(0, 4);
                }
            }
            // A selection in an edit of the focused row that does not get the focus itself, to be
            // compared with the first edit of that row.
            if (row == 3) edits[2]->setSelection(1, 4);
        }
        form.show();
        // A widget gets the keyboard focus only in the active window.
        QApplication::setActiveWindow(&form);
        for (TXPEdit* e : hotThese)
            Hover(*e, true);
        if (!focusThese.empty()) {
            focusThese.front()->setFocus();
            focusThese.front()->setSelection(0, 4);
        }
        // Lets the pending activation, focus and layout events run before the picture is taken.
        QApplication::processEvents();
        EXPECT_TRUE(form.grab().toImage().save(dir + QStringLiteral("/themed_edits_%1.png").arg(l.Name)));
    }
    // There is no LookGuard in this test, so the look of the last round is undone by hand.
    SetCurrentVisualStyle(vsXP);
    UpdateXPColors();
}

} // namespace
