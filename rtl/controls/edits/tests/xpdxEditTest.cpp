/*
 * Tests the single-line editor, its variant with a button, and the free functions for word ranges
 * and password display. Edits are made the way a user makes them, by key events, the clipboard and
 * input-method commits, and then the text, selection and undo state are compared. The button tests
 * also need a visible window, since shortcuts and painted pixels depend on it. Several tests write
 * to the application's clipboard, so each sets the content it relies on first.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMenu>
#include <QTest>

#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/edits/xpdxEdit.h"
#include "rtl/controls/base/XPPaintHelpers.h"

namespace {

// The words of the sample start at 2, 8 and 14 and its length is 19. A move to the right ends at
// the start of the next word, not at the end of the current one: from 4 it passes "alpha" and the
// space and stops at 8. Ranges are given as start and end, the end exclusive.
TEST(XPDXEditWords, MovesAndDoubleClickRanges) {
    const QString text = "  alpha beta  gamma";
    const struct {
        int Caret, Left, Right;
    } moves[] = {{0, 0, 2}, {4, 2, 8}, {8, 2, 14}, {19, 14, 19}, {13, 8, 14}};
    for (const auto& m : moves) {
        EXPECT_EQ(WordLeftIndex(text, m.Caret), m.Left) << m.Caret;
        EXPECT_EQ(WordRightIndex(text, m.Caret), m.Right) << m.Caret;
    }
    const struct {
        int Index;
        std::pair<int, int> Range;
    } words[] = {
        {0, {2, 7}},   // spaces at the start: the first word
        {4, {2, 7}},   // inside a word
        {12, {8, 12}}, // on the spaces after a word: that word
        {19, {14, 19}} // behind the last character: the last word
    };
    for (const auto& w : words)
        EXPECT_EQ(WordRangeAt(text, w.Index), w.Range) << w.Index;
}

class XPDXEditTest : public ::testing::Test {
protected:
    TXPDXEdit edit;
};

// Each case pastes, so the text takes the same way as typed input. In the second case removing
// "cd" leaves 3 of 5 characters, so only "xy" of "xyz" fits.
TEST_F(XPDXEditTest, InsertingFollowsLengthCaseAndControlCharacters) {
    const struct {
        const char* Name;
        QString Text;
        int SelStart, SelLength, MaxLength;
        TEditCharCase Case;
        QString Inserted, Expected;
    } cases[] = {
        {"typing into a full editor adds nothing", "abcde", 5, 0, 5, ecNormal, "x", "abcde"},
        {"the selection goes first, then the rest is cut to the room left", "abcde", 2, 2, 5, ecNormal, "xyz",
         "abxye"},
        {"tabs and line breaks become spaces", "", 0, 0, 0, ecNormal, "a\tb\r\nc", "a b  c"},
        {"upper case converts the text and what is inserted", "abc", 3, 0, 0, ecUpperCase,
         QString::fromUtf8("dé"), QString::fromUtf8("ABCDÉ")},
    };
    for (const auto& c : cases) {
        // The case is set back first, because ChangeCharCase returns at once when the value is the
        // same and would then not convert the new text.
        edit.ChangeCharCase(ecNormal);
        edit.SetText(c.Text);
        edit.SetMaxLength(c.MaxLength);
        edit.ChangeCharCase(c.Case);
        edit.setSelection(c.SelStart, c.SelLength);
        QApplication::clipboard()->setText(c.Inserted);
        edit.PasteFromClipboard();
        EXPECT_EQ(edit.GetText(), c.Expected) << c.Name;
    }
    edit.SetMaxLength(3);
    EXPECT_EQ(edit.GetText(), QString::fromUtf8("ABCDÉ")) << "a smaller MaxLength does not cut the text";
}

TEST_F(XPDXEditTest, UndoTogglesOneStep) {
    int changes = 0;
    edit.OnChange = [&] { ++changes; };
    edit.SetText("abc");
    edit.ResetUndo();
    edit.Undo();
    EXPECT_EQ(edit.GetText(), "abc") << "nothing to undo right after ResetUndo";
    edit.setFocus();
    edit.SetCaretPos(3, false);
    // Both letters form one undo step: only the first edit after ResetUndo stores the old text,
    // "abc".
    QTest::keyClicks(&edit, "de");
    EXPECT_EQ(edit.GetText(), "abcde");
    edit.Undo();
    EXPECT_EQ(edit.GetText(), "abc");
    EXPECT_EQ(edit.GetSelLength(), 3) << "undo selects all";
    QTest::keyClick(&edit, Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(edit.GetText(), "abcde") << "a second undo restores the state before the first";
    EXPECT_GE(changes, 4);
    edit.setReadOnly(true);
    EXPECT_FALSE(edit.CanUndo());
}

TEST_F(XPDXEditTest, PasswordEditorKeepsItsTextOffTheClipboard) {
    edit.SetPasswordChar(u'#');
    edit.SetText("secret");
    EXPECT_EQ(edit.DisplayText(), "######");
    // A known text is put on the clipboard first, so that an unwanted copy would show as a change.
    QApplication::clipboard()->setText("before");
    edit.SelectAll();
    edit.CopyToClipboard();
    EXPECT_EQ(QApplication::clipboard()->text(), "before");
    edit.CutToClipboard();
    EXPECT_EQ(QApplication::clipboard()->text(), "before");
    EXPECT_EQ(edit.GetText(), "") << "cut still deletes";
    EXPECT_EQ(CellDisplayText("pw", u'*'), "**");
    EXPECT_EQ(CellDisplayText("pw", QChar()), "pw");
}

TEST_F(XPDXEditTest, KeysMoveSelectAndEdit) {
    edit.SetText("one two three");
    edit.show();
    edit.setFocus();
    edit.SetCaretPos(8, false);
    // The selection runs backwards from the caret at 8 to 0, which gives the first eight
    // characters.
    QTest::keyClick(&edit, Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(edit.GetSelText(), "one two ");
    QTest::keyClick(&edit, Qt::Key_Home);
    EXPECT_EQ(edit.GetSelLength(), 0);
    // From 0 the word move ends at 4, so the space after "one" is selected and deleted with it.
    QTest::keyClick(&edit, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(edit.GetSelText(), "one ");
    QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_EQ(edit.GetText(), "two three");
    QTest::keyClick(&edit, Qt::Key_End);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.GetText(), "two thre");

    // Both the line edit and the editor could insert the committed string; the check fails if it
    // arrives twice or not at all.
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("日本"));
    QApplication::sendEvent(&edit, &commit);
    EXPECT_EQ(edit.GetText(), QString::fromUtf8("two thre日本")) << "an input-method commit goes in once";

    QApplication::clipboard()->setText("paste me");
    // The menu has no parent, so the test owns it and frees it through the pointer.
    std::unique_ptr<QMenu> menu(edit.CreateEditMenu(nullptr));
    QStringList items;
    // Turns the menu into a list of captions in which separators read "-" and disabled entries end
    // in "(off)". Nothing is selected here, so cut, copy and delete are off.
    for (QAction* a : menu->actions())
        items << (a->isSeparator() ? "-" : a->text() + (a->isEnabled() ? "" : " (off)"));
    EXPECT_EQ(items, QStringList({"&Undo", "-", "Cu&t (off)", "&Copy (off)", "&Paste", "&Delete (off)", "-",
                                  "Select &All"}));
}

TEST_F(XPDXEditTest, OemConversionDropsWhatTheOemCodePageLacks) {
    edit.OEMConvert = true;
    // The euro sign is lost because code page 437 lacks it. The omega is lost earlier, on the way
    // through the ANSI code page, although 437 has one.
    edit.SetText(QString::fromUtf8("Grüße € ½ Ωmega"));
    EXPECT_EQ(edit.GetText(), QString::fromUtf8("Grüße ? ½ ?mega"));
    edit.OEMConvert = false;
    edit.SetAnsiText(QByteArray("caf\xe9"));
    EXPECT_EQ(edit.GetText(), QString::fromUtf8("café"));
    EXPECT_EQ(edit.GetAnsiText(), QByteArray("caf\xe9"));
}

TEST(XPDXButtonEdit, CtrlEnterClicksTheButtonAndStops) {
    QWidget parent;
    TXPDXButtonEdit edit(&parent);
    int clicks = 0;
    edit.OnButtonClick = [&] { ++clicks; };
    parent.show();
    edit.setFocus();
    // The key and the mouse click below must end in the same handler, one call each.
    QTest::keyClick(&edit, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(clicks, 1);
    QTest::mouseClick(edit.Button(), Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    edit.setEnabled(false);
    EXPECT_FALSE(edit.Button()->isEnabled());
    EXPECT_EQ(edit.Button()->width(), 19);
    EXPECT_EQ(XPEllipsisGlyph().size(), QSize(20, 4));
}

// Ctrl+Enter belongs to the button edit: a window's own Ctrl+Enter shortcut does not take
// it while the edit has the focus, and no other key is held back from the window.
TEST(XPDXButtonEdit, CtrlEnterIsClaimedFromTheWindowsShortcuts) {
    QWidget window;
    TXPDXButtonEdit edit(&window);
    int clicks = 0;
    edit.OnButtonClick = [&] { ++clicks; };
    int accepted = 0;
    auto* accept = new QAction(&window);
    accept->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    QObject::connect(accept, &QAction::triggered, [&] { ++accepted; });
    window.addAction(accept);
    int saved = 0;
    auto* save = new QAction(&window);
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    QObject::connect(save, &QAction::triggered, [&] { ++saved; });
    window.addAction(save);
    window.show();
    // A shortcut fires only in an active window, so without showing and activating it the zero
    // count below would prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    edit.setFocus();
    QTest::keyClick(&edit, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(accepted, 0) << "the window's shortcut did not take the key";
    // This is the counter-check: it shows that shortcuts work in this window at all.
    QTest::keyClick(&edit, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saved, 1) << "other shortcuts still reach the window";
}

// The separator left of the button is the editor's, one inner margin wide, in the window
// colour, or the light colour when disabled.
TEST(XPDXButtonEdit, TheSeparatorLeftOfTheButtonFollowsTheEnabledState) {
    QWidget window;
    TXPDXButtonEdit edit(&window);
    edit.resize(145, 21);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The separator is the single column next to the button: with a width of 145 and a button of
    // 19 the button starts at 126 and the line is at 125.
    const int x = edit.Button()->x() - 1;
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        edit.setEnabled(enabled);
        const QImage image = edit.grab().toImage();
        const QColor expected = XPQColor(enabled ? XPColors.WindowColor : XPColors.BtnHighlightColor);
        // Three rows, near the top, in the middle and near the bottom, show that the line runs
        // down the editor.
        for (const int y : {1, edit.height() / 2, edit.height() - 2})
            EXPECT_EQ(image.pixelColor(x, y).name().toStdString(), expected.name().toStdString())
                << "row " << y;
    }
}

} // namespace
