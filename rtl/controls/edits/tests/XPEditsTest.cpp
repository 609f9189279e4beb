#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTest>
#include <QWheelEvent>

#include "rtl/controls/edits/XPEdits.h"

namespace {

TEST(XPEditRadix, ValidatorTable) {
    const struct {
        TRadix Radix;
        TNumberTypeEx Type;
        const char* Text;
        QValidator::State Want;
    } cases[] = {
        {rdxHexadecimal, ntUnsignedInt, "1fA", QValidator::Acceptable},
        {rdxHexadecimal, ntUnsignedInt, "1fz", QValidator::Invalid},
        {rdxHexadecimal, ntUnsignedInt, "FFFFFFFFFFFFFFFF", QValidator::Acceptable}, // 64 bits
        {rdxHexadecimal, ntUnsignedInt, "10000000000000000", QValidator::Invalid},   // 65 bits
        {rdxOctal, ntUnsignedInt, "777", QValidator::Acceptable},
        {rdxOctal, ntUnsignedInt, "78", QValidator::Invalid},
        {rdxBinary, ntUnsignedInt, "1011", QValidator::Acceptable},
        {rdxBinary, ntUnsignedInt, "102", QValidator::Invalid},
        {rdxBinary, ntUnsignedInt, "-1", QValidator::Invalid},
        {rdxDecimal, ntUnsignedInt, "18446744073709551615", QValidator::Acceptable},
        {rdxDecimal, ntUnsignedInt, "18446744073709551616", QValidator::Invalid},
        {rdxDecimal, ntSignedInt, "-9223372036854775808", QValidator::Acceptable},
        {rdxDecimal, ntSignedInt, "9223372036854775808", QValidator::Invalid},
        {rdxDecimal, ntSignedInt, "-", QValidator::Intermediate},
        {rdxDecimal, ntSignedInt, "", QValidator::Intermediate},
        {rdxDecimal, ntSignedInt, "1a", QValidator::Invalid},
        {rdxDecimal, ntFloat, "-3.25", QValidator::Acceptable},
        {rdxDecimal, ntFloat, "3.", QValidator::Acceptable},
        {rdxDecimal, ntFloat, "3e5", QValidator::Invalid},
        {rdxDecimal, ntNone, "anything at all", QValidator::Acceptable},
    };
    for (const auto& c : cases) {
        TXPNumberValidator validator(c.Radix, c.Type);
        QString text = QString::fromLatin1(c.Text);
        int pos = 0;
        EXPECT_EQ(validator.validate(text, pos), c.Want)
            << c.Text << " radix " << c.Radix << " type " << c.Type;
    }

    const struct {
        const char* Text;
        QValidator::State Want;
    } limited[] = {{"5", QValidator::Acceptable},
                   {"-10", QValidator::Acceptable},
                   {"11", QValidator::Intermediate},
                   {"-11", QValidator::Intermediate}};
    TXPNumberValidator limits(rdxDecimal, ntSignedInt);
    limits.SetLimits(-10, 10);
    for (const auto& c : limited) {
        QString text = QString::fromLatin1(c.Text);
        int pos = 0;
        EXPECT_EQ(limits.validate(text, pos), c.Want) << c.Text;
    }
}

TEST(XPEditRadix, DigitsAndFilter) {
    EXPECT_EQ(FormatUnsigned(255, rdxHexadecimal), "FF");
    EXPECT_EQ(FormatUnsigned(0, rdxBinary), "0");
    EXPECT_EQ(FormatUnsigned(8, rdxOctal), "10");
    EXPECT_EQ(FormatUnsigned(UINT64_MAX, rdxHexadecimal), "FFFFFFFFFFFFFFFF");
    EXPECT_EQ(ParseUnsigned("ff", rdxHexadecimal), 255u);
    EXPECT_EQ(ParseUnsigned("2", rdxBinary), std::nullopt);
    EXPECT_EQ(FilterNumberInput("1x2\t3", rdxDecimal, ntUnsignedInt), "12 3");
    EXPECT_EQ(FilterNumberInput("-1.5e", rdxDecimal, ntFloat), "-1.5");
    EXPECT_EQ(FilterNumberInput("-1.5e", rdxDecimal, ntSignedInt), "-15");
}

TEST(XPEdit, NumberInput) {
    TXPEdit edit;
    EXPECT_EQ(edit.size(), QSize(121, 21));
    edit.SetNumberType(ntUnsignedInt);
    edit.SetNumberRadix(rdxHexadecimal);
    edit.setText(QString());
    QTest::keyClicks(&edit, "1fz");
    EXPECT_EQ(edit.text(), "1f");
    EXPECT_EQ(edit.NumberValue(), 31);
    edit.SetNumberValue(255);
    EXPECT_EQ(edit.text(), "FF");

    edit.SetNumberType(ntFloat);
    EXPECT_EQ(edit.NumberRadix(), rdxDecimal);
    EXPECT_EQ(edit.text(), "255.000");
    edit.SetNumberPrecision(2);
    edit.SetNumberValue(3.14159);
    EXPECT_EQ(edit.text(), "3.14");
    edit.SetNumberRadix(rdxBinary);
    EXPECT_EQ(edit.NumberType(), ntUnsignedInt);
    EXPECT_EQ(edit.text(), "11");
}

TEST(XPEdit, PasteFiltersAndRespectsMaxLength) {
    TXPEdit edit;
    edit.SetNumberType(ntUnsignedInt);
    edit.setMaxLength(5);
    edit.setText("1234");
    QApplication::clipboard()->setText("9x87");
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), "12349");

    edit.setText("12");
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Z);
    EXPECT_EQ(edit.text(), "12") << "a refused character leaves the selection";
}

TEST(XPEdit, UndoClearAndValueProtocol) {
    TXPEdit edit;
    int changes = 0;
    edit.OnChange = [&] { ++changes; };
    QTest::keyClicks(&edit, "abc");
    QTest::keyClick(&edit, Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_TRUE(edit.text().isEmpty());
    edit.setText("set");
    EXPECT_FALSE(edit.CanUndo()) << "setting Text clears the undo";
    EXPECT_GT(changes, 0);

    // Clearing leaves the caret, the selection and the first visible character inside the empty text.
    edit.setText(QString(200, QLatin1Char('w')));
    edit.setCursorPosition(150);
    edit.setSelection(100, 50);
    edit.clear();
    EXPECT_EQ(edit.cursorPosition(), 0);
    EXPECT_FALSE(edit.hasSelectedText());
    EXPECT_EQ(edit.selectionStart(), -1);
    QTest::keyClick(&edit, Qt::Key_Delete);
    QTest::keyClicks(&edit, "x");
    EXPECT_EQ(edit.text(), "x");

    XPValueMessage(&edit, XPValueStore);
    EXPECT_EQ(XPValueMessage(&edit, XPValueAskChanged), 0);
    edit.setText("changed");
    EXPECT_EQ(XPValueMessage(&edit, XPValueAskChanged), 1);
}

// One level of undo, step by step: each row acts on the edit the rows before it left.
TEST(XPEdit, OneLevelUndoTakesBackTheFirstChangeAndThenItself) {
    TXPEdit edit;
    int changes = 0;
    edit.OnChange = [&] { ++changes; };
    enum TAction { Type, CtrlZ, AltBackspace, SetText, ReadOnly };
    const struct {
        TAction Action;
        const char* Arg;
        const char* Text;
        const char* Selected;
        bool CanUndo;
    } steps[] = {
        {Type, "abc", "abc", "", true},
        {CtrlZ, nullptr, "", "", true},
        {CtrlZ, nullptr, "abc", "abc", true},
        {Type, "d", "d", "", true}, // typing replaces the selection
        {AltBackspace, nullptr, "abc", "abc", true},
        {SetText, "set", "set", "", false},
        {CtrlZ, nullptr, "set", "", false},
        {Type, "x", "setx", "", true},
        {ReadOnly, nullptr, "setx", "", false},
        {CtrlZ, nullptr, "setx", "", false},
    };
    for (const auto& s : steps) {
        const int before = changes;
        switch (s.Action) {
        case Type:
            QTest::keyClicks(&edit, s.Arg);
            break;
        case CtrlZ:
            QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
            break;
        case AltBackspace:
            QTest::keyClick(&edit, Qt::Key_Backspace, Qt::AltModifier);
            break;
        case SetText:
            edit.setText(s.Arg);
            break;
        case ReadOnly:
            edit.setReadOnly(true);
            break;
        }
        EXPECT_EQ(edit.text(), s.Text) << s.Action;
        EXPECT_EQ(edit.selectedText(), s.Selected) << s.Action;
        EXPECT_EQ(edit.CanUndo(), s.CanUndo) << s.Action << " " << s.Text;
        if (s.Action != ReadOnly && edit.text() != QString()) {
            EXPECT_GE(changes, before);
        }
    }
    // The line edit's own history is not offered beside it.
    edit.setReadOnly(false);
    edit.setText("one");
    QTest::keyClicks(&edit, "2");
    QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(&edit, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), "one");
}

TEST(XPEdit, CharCaseTakesTypedAndPastedTextAndTheWholeTextWhenSet) {
    const struct {
        TEditCharCase Case;
        const char* Typed;
        const char* Pasted;
        const char* Want;
    } cases[] = {
        {ecUpperCase, "aBc1", "xy z", "ABC1XY Z"},
        {ecLowerCase, "aBc1", "XY Z", "abc1xy z"},
        {ecNormal, "aBc1", "Xy", "aBc1Xy"},
    };
    for (const auto& c : cases) {
        TXPEdit edit;
        edit.SetCharCase(c.Case);
        QTest::keyClicks(&edit, c.Typed);
        QApplication::clipboard()->setText(c.Pasted);
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit.text(), c.Want) << c.Case;
    }
    // Letters outside ASCII keep their case, as the edit's code page has no other letters.
    TXPEdit accents;
    accents.SetCharCase(ecUpperCase);
    QKeyEvent accent(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, QString(QChar(0xE9)));
    QApplication::sendEvent(&accents, &accent);
    QTest::keyClicks(&accents, "a");
    EXPECT_EQ(accents.text(), QString(QChar(0xE9)) + u'A');
    // Changing the case changes the text there is, and one Undo brings it back.
    TXPEdit edit;
    edit.setText("MiXed");
    edit.SetCharCase(ecLowerCase);
    EXPECT_EQ(edit.text(), "mixed");
    edit.Undo();
    EXPECT_EQ(edit.text(), "MiXed");
}

TEST(XPEdit, PasswordCharMasksTheTextAndNothingIsCopied) {
    TXPEdit edit;
    edit.SetPasswordChar(QLatin1Char('#'));
    edit.setText("secret");
    EXPECT_EQ(edit.displayText(), "######");
    QApplication::clipboard()->setText("kept");
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
    edit.CopyToClipboard();
    EXPECT_EQ(QApplication::clipboard()->text(), "kept");
    QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "kept");
    EXPECT_EQ(edit.text(), "") << "cutting a masked text deletes it without copying";
    edit.SetPasswordChar(QChar());
    edit.setText("plain");
    EXPECT_EQ(edit.displayText(), "plain");
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "plain");
}

TEST(XPSpinEdit, LimitsAreAppliedWhenTheFocusLeavesOrTextIsSet) {
    QWidget form;
    auto* spin = new TXPSpinEdit(&form);
    auto* other = new TXPEdit(&form);
    other->move(0, 30);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(spin->text(), "0");
    spin->SetMinValue(5);
    spin->SetMaxValue(10);
    spin->setFocus();
    spin->selectAll();
    QTest::keyClicks(spin, "3");
    EXPECT_EQ(spin->text(), "3") << "typing may leave the range";
    other->setFocus();
    EXPECT_EQ(spin->text(), "5");
    spin->SetText("12");
    EXPECT_EQ(spin->text(), "10");

    spin->setFocus();
    QTest::keyClick(spin, Qt::Key_Down);
    EXPECT_EQ(spin->Value(), 9);
    QTest::keyClick(spin, Qt::Key_A);
    EXPECT_EQ(spin->text(), "9") << "letters are refused";
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(spin->Value(), 10) << "stepping stops at MaxValue";

    spin->setReadOnly(true);
    QTest::keyClick(spin, Qt::Key_Down);
    EXPECT_EQ(spin->Value(), 10) << "a read-only spin edit does not step";
}

TEST(XPSpinEdit, EditorDisabledStillSteps) {
    TXPSpinEdit spin;
    spin.SetEditorEnabled(false);
    QTest::keyClicks(&spin, "7");
    QTest::keyClick(&spin, Qt::Key_Backspace);
    EXPECT_EQ(spin.text(), "0");
    QApplication::clipboard()->setText("42");
    QTest::keyClick(&spin, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(spin.text(), "0");
    QTest::keyClick(&spin, Qt::Key_Up);
    EXPECT_EQ(spin.Value(), 1);
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&spin, &wheel);
    EXPECT_EQ(spin.Value(), 0);
    spin.setText("");
    EXPECT_EQ(spin.Value(), 0) << "an empty text reads as MinValue";
}

TEST(XPSpinEdit, WideValuesAndEnds) {
    TXPWideSpinEdit spin;
    spin.SetValue(INT64_C(9000000000));
    EXPECT_EQ(spin.text(), "9000000000");
    spin.SetValue(INT64_MAX);
    spin.InternalIncrementValue();
    EXPECT_EQ(spin.Value(), INT64_MAX) << "stepping stops at the end of the range instead of wrapping";
    spin.SetValue(INT64_MIN);
    spin.InternalDecrementValue();
    EXPECT_EQ(spin.Value(), INT64_MIN);
    spin.setText("99999999999999999999");
    EXPECT_EQ(spin.Value(), 0) << "a value beyond 64 bits reads as MinValue";
}

TEST(XPUpDown, HoldingRepeatsAndTheReleaseSteps) {
    TXPUpDown updown;
    updown.SetKind(udkVertical);
    updown.resize(19, 20);
    std::vector<bool> clicks;
    updown.OnClick = [&](bool up) { clicks.push_back(up); };
    QTest::mousePress(&updown, Qt::LeftButton, {}, QPoint(9, 3));
    EXPECT_TRUE(clicks.empty()) << "nothing steps on the press";
    EXPECT_EQ(updown.RepeatTimer().interval(), 500);
    updown.RepeatTick();
    EXPECT_EQ(updown.RepeatTimer().interval(), 100) << "after the first step the pace quickens";
    EXPECT_EQ(clicks, std::vector<bool>{true});
    QTest::mouseMove(&updown, QPoint(9, 17));
    EXPECT_FALSE(updown.RepeatTimer().isActive()) << "off the pressed half the repeat pauses";
    QTest::mouseMove(&updown, QPoint(9, 3));
    EXPECT_TRUE(updown.RepeatTimer().isActive());
    QTest::mouseRelease(&updown, Qt::LeftButton, {}, QPoint(9, 3));
    EXPECT_EQ(clicks, (std::vector<bool>{true, true})) << "once more at the release";
    EXPECT_FALSE(updown.RepeatTimer().isActive());

    clicks.clear();
    QTest::mousePress(&updown, Qt::LeftButton, {}, QPoint(9, 3));
    QTest::mouseRelease(&updown, Qt::LeftButton, {}, QPoint(9, 17));
    EXPECT_EQ(clicks, std::vector<bool>{false}) << "pressed on up, released on down: one down step";
}

TEST(XPUpDown, KindsButtonsAndReadOnlyEdits) {
    TXPUpDown updown;
    EXPECT_EQ(updown.size(), QSize(32, 16)) << "horizontal by default";
    EXPECT_EQ(updown.UpRect(), QRect(0, 0, 16, 16)) << "the up button is the left one";
    updown.resize(40, 20);
    updown.SetFlat(true);
    EXPECT_EQ(updown.size(), QSize(32, 16)) << "Flat resets the size from the kind";
    updown.SetKind(udkVertical);
    EXPECT_EQ(updown.size(), QSize(16, 32));
    EXPECT_EQ(updown.DownRect(), QRect(0, 16, 16, 16));

    int ups = 0, downs = 0;
    updown.OnUpClick = [&] { ++ups; };
    updown.OnDownClick = [&] { ++downs; };
    QTest::mouseClick(&updown, Qt::LeftButton, {}, QPoint(8, 4));
    QTest::mouseClick(&updown, Qt::LeftButton, {}, QPoint(8, 28));
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(downs, 1);
    updown.SetUpEnabled(false);
    EXPECT_EQ(updown.ButtonState(true), 3);
    QTest::mouseClick(&updown, Qt::LeftButton, {}, QPoint(8, 4));
    EXPECT_EQ(ups, 1) << "a disabled button does not step";

    // A flat hot button is filled in the hot colour and framed.
    updown.SetUpEnabled(true);
    updown.show();
    // Sent directly: a test tool's move to where the pointer already is sends nothing.
    QMouseEvent move(QEvent::MouseMove, QPointF(8, 28), updown.mapToGlobal(QPointF(8, 28)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&updown, &move);
    ASSERT_TRUE(updown.DownHot());
    const QImage image = updown.grab().toImage();
    EXPECT_EQ(image.pixel(2, 19), ColorToQColor(0xD2BDB6).rgb());
    EXPECT_EQ(image.pixel(0, 24), ColorToQColor(0x6A240A).rgb());

    // With a read-only spin edit around them the buttons neither step nor report.
    TXPSpinEdit spin;
    spin.SetValue(5);
    spin.setReadOnly(true);
    int reported = 0;
    spin.Button()->OnUpClick = [&] { ++reported; };
    spin.Button()->PressHalf(true);
    EXPECT_EQ(spin.Value(), 5);
    EXPECT_EQ(reported, 0);
    spin.setReadOnly(false);
    spin.Button()->PressHalf(true);
    EXPECT_EQ(spin.Value(), 6);
    EXPECT_EQ(reported, 1);
}

} // namespace
