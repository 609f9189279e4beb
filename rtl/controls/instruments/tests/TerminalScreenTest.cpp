// The terminal's screen model and the terminal widget: control characters, wrapping and
// rewrapping, selection and copy, the bounded scroll-back and the bell limit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include "rtl/controls/instruments/InstrumentComms.h"
#include "rtl/controls/instruments/TerminalScreen.h"

namespace {

// VisibleText leaves out the line breaks stored with a line, so a line that holds just a break
// shows as an empty string.
QStringList Visible(const TTerminalScreen& Screen) {
    QStringList lines;
    for (int i = 0; i < Screen.LineCount(); ++i)
        lines << Screen.VisibleText(i);
    return lines;
}

// Characters go in one at a time, as they would from a serial line, so a carriage return and line
// feed arrive separately.
void Feed(TTerminalScreen& Screen, const QString& Text, bool Transmitted = false) {
    for (QChar c : Text)
        Screen.AddChar(c, Transmitted);
}

TEST(TerminalScreen, ControlCharactersAsTable) {
    const struct {
        // Some inputs are split into two literals because a hex escape takes in every hex digit
        // that follows, and the C would become part of the code.
        const char* Input;
        QStringList Expected;
    } cases[] = {
        {"AB\rC", {"AB", "C"}},
        {"AB\r\nC", {"AB", "", "C"}},
        {"A\tB\x1b"
         "C",
         {"ABC"}},
        {"AB\x07"
         "C",
         {"ABC"}},
        {"AB\bC", {"AC"}},
        {"AB\r\b", {"AB"}}, // the break goes, the line continues
        {"AB\r\b\bX", {"AX"}},
        {"\b\b", {}}, // nothing to remove
        {"0123456789AB", {"0123456789", "AB"}},
        {"0123456789", {"0123456789", ""}},
        {"0123456789\b", {"012345678"}}, // the empty line after a full one and its last character
    };
    // Return and line feed each end a line, so the pair leaves an empty line between. A line that
    // reaches the tenth column opens the next at once, and one backspace then removes that empty
    // line together with the last character.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Input);
        TTerminalScreen screen;
        screen.SetColumns(10);
        Feed(screen, QString::fromLatin1(c.Input));
        EXPECT_EQ(Visible(screen), c.Expected);
    }
}

TEST(TerminalScreen, CaretStandsAfterTheLastCharacter) {
    TTerminalScreen screen;
    screen.SetColumns(10);
    // An empty screen has no lines, but its caret still has a place. Cells give the column first
    // and then the row.
    EXPECT_EQ(screen.CaretCell(), (TTerminalCell{0, 0}));
    Feed(screen, "0123456789AB");
    EXPECT_EQ(screen.CaretCell(), (TTerminalCell{2, 1}));
    Feed(screen, "\r");
    EXPECT_EQ(screen.CaretCell(), (TTerminalCell{0, 2}));
}

TEST(TerminalScreen, RewrapKeepsColoursWithTheirCharacters) {
    TTerminalScreen screen;
    screen.SetColumns(10);
    Feed(screen, "rx-");
    Feed(screen, "TX", true);
    Feed(screen, "more text\r\nend");
    screen.SetColumns(4);
    EXPECT_EQ(Visible(screen), (QStringList{"rx-T", "Xmor", "e te", "xt", "", "end"}));
    EXPECT_TRUE(screen.IsTransmitted(0, 3));
    EXPECT_TRUE(screen.IsTransmitted(1, 0));
    EXPECT_FALSE(screen.IsTransmitted(1, 1));
    // Breaks made by wrapping are not stored as characters and vanish when the screen widens; the
    // received return and line feed stay.
    screen.SetColumns(40);
    EXPECT_EQ(Visible(screen), (QStringList{"rx-TXmore text", "", "end"}));
    EXPECT_TRUE(screen.IsTransmitted(0, 4));
    // A text ending in a line break keeps an empty last line.
    Feed(screen, "\r");
    screen.SetColumns(5);
    EXPECT_EQ(screen.VisibleText(screen.LineCount() - 1), QString());
    EXPECT_EQ(screen.CaretCell().Column, 0);
}

TEST(TerminalScreen, RangeTextJoinsLinesAsStored) {
    TTerminalScreen screen;
    screen.SetColumns(10);
    Feed(screen, "first\r\nsecond line wraps\rlast");
    // Lines: "first\r", "\n", "second lin", "e wraps\r", "last"
    EXPECT_EQ(screen.RangeText({1, 0}, {3, 0}), "ir");
    // The end cell is not included: column 3 of "second" is left out. Stored breaks between the
    // two ends are copied as they came.
    EXPECT_EQ(screen.RangeText({2, 0}, {3, 2}), "rst\r\nsec");
    // Cells outside the text are moved to its nearest end, so a drag may leave the screen on
    // either side.
    EXPECT_EQ(screen.RangeText({-5, -1}, {2, 1}), "first\r\n");
    // Joining "lin" and "e wraps" adds nothing between them, because that break came from
    // wrapping.
    EXPECT_EQ(screen.RangeText({7, 2}, {99, 99}), "line wraps\rlast");
    EXPECT_EQ(screen.RangeText({3, 2}, {3, 2}), "");
    // A range whose end lies before its start is empty; the ends are not swapped, so a caller has
    // to order them.
    EXPECT_EQ(screen.RangeText({3, 2}, {1, 1}), "");
    EXPECT_TRUE(TTerminalScreen::IsEmptyRange({-1, -1}, {-1, -1}));
}

TEST(TerminalScreen, ScrollBackIsBoundedAndABellBurstBeepsOncePerInterval) {
    int64_t now = 1000;
    // The clock is passed in, so the bell interval can be tested without waiting.
    TTerminalScreen screen([&] { return now; });
    screen.SetColumns(20);
    screen.SetMaxLines(50);
    for (int i = 0; i < 200; ++i)
        Feed(screen, QStringLiteral("line %1\r").arg(i));
    EXPECT_EQ(screen.LineCount(), 50);
    // The 200 returns leave 200 lines and an empty one after them. Of the 50 kept, index 49 is
    // that empty line and 48 the last text.
    EXPECT_EQ(screen.VisibleText(48), "line 199");
    int beeps = 0;
    for (int i = 0; i < 1000; ++i)
        beeps += screen.AddChar(QChar(7), false).Beep ? 1 : 0;
    EXPECT_EQ(beeps, 1);
    // Exactly one interval later is enough for the next beep.
    now += screen.BellIntervalMs();
    EXPECT_TRUE(screen.AddChar(QChar(7), false).Beep);
    EXPECT_FALSE(screen.AddChar(QChar(7), false).Beep);
}

// ---- the widget ----

class TerminalWidget : public ::testing::Test {
protected:
    void SetUp() override {
        // The terminal has no parent and belongs to the pointer. Its clock reads the fixture's
        // now, which stays at 0 unless a test changes it.
        terminal = std::make_unique<TInstrumentTerminal>(nullptr, [this] { return now; });
        terminal->resize(400, 200);
        terminal->show();
        terminal->OnBeep = [this] { ++beeps; };
        terminal->OnTransmitChar = [this](QChar c) { sent += c; };
    }
    int64_t now = 0;
    int beeps = 0;
    QString sent;
    // Declared last and so destroyed first, while the members its callbacks refer to still exist.
    std::unique_ptr<TInstrumentTerminal> terminal;
};

TEST_F(TerminalWidget, TypedKeysAreSentAndEchoedInTheTransmitColour) {
    terminal->show();
    QTest::keyClicks(terminal.get(), "ab");
    EXPECT_EQ(sent, "ab");
    EXPECT_EQ(terminal->GetLines(), QStringList{"ab"});
    EXPECT_TRUE(terminal->Screen().IsTransmitted(0, 0));
    // With no options set, a key is still sent but no longer echoed.
    terminal->Options = {};
    QTest::keyClicks(terminal.get(), "c");
    EXPECT_EQ(sent, "abc");
    EXPECT_EQ(terminal->GetLines(), QStringList{"ab"});
    // Three bells at the same time give one beep, and the first one sounds even at time 0.
    terminal->PutString("\x07\x07\x07", false);
    EXPECT_EQ(beeps, 1);
}

TEST_F(TerminalWidget, NarrowingRewrapsAndTheCaretFollows) {
    terminal->PutString(QString(30, QLatin1Char('x')), false);
    const int wide = terminal->Columns();
    ASSERT_GT(wide, 30);
    EXPECT_EQ(terminal->Screen().LineCount(), 1);
    // Removing whole cells leaves the leftover pixels at the edge as they were, so the result is
    // exactly 10 columns.
    terminal->resize(terminal->width() - (wide - 10) * terminal->CellSize().width(), 200);
    EXPECT_EQ(terminal->Columns(), 10);
    // Rewrapping a text that ends on a full line does not open an empty one, unlike typing it: 30
    // characters make 3 lines, and the caret waits on a row that has no line yet.
    EXPECT_EQ(terminal->Screen().LineCount(), 3);
    EXPECT_EQ(terminal->CaretCell(), (TTerminalCell{0, 3})); // the next character opens line 3
    terminal->PutChar(QLatin1Char('y'), false);
    EXPECT_EQ(terminal->Screen().VisibleText(3), "y");
}

TEST_F(TerminalWidget, DraggingAcrossTwoLinesOffersCopy) {
    terminal->show();
    terminal->PutString("hello\rworld\r", false);
    const QRect text = terminal->TextRect();
    const QSize cell = terminal->CellSize();
    // One pixel is added to land inside the cell, clear of its border.
    const QPoint from(text.left() + 1 * cell.width() + 1, text.top() + 1);
    const QPoint to(text.left() + 3 * cell.width() + 1, text.top() + cell.height() + 1);
    QTest::mousePress(terminal.get(), Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, to, terminal->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(terminal.get(), &move);
    // Checked with the button still down: the selection follows the drag and does not wait for the
    // release.
    EXPECT_TRUE(terminal->IsCellSelected(4, 0));
    QTest::mouseRelease(terminal.get(), Qt::LeftButton, {}, to);
    EXPECT_TRUE(terminal->PopupMenu()->isVisible());
    terminal->PopupMenu()->actions().first()->trigger();
    // From column 1 of the first line up to, but not including, column 3 of the second; the return
    // between the lines is kept.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "ello\rwor");
    // An open popup grabs the mouse and keyboard, so it is closed before the test ends.
    terminal->PopupMenu()->hide();
}

TEST_F(TerminalWidget, WheelWithCtrlMovesAPageLessOneLine) {
    for (int i = 0; i < 100; ++i)
        terminal->PutString(QStringLiteral("%1\r").arg(i), false);
    const int rows = terminal->Rows();
    const int bottomTop = terminal->TopLine();
    // New text keeps the view at the end: the last page is showing.
    EXPECT_EQ(bottomTop, terminal->Screen().LineCount() - rows);
    // An angle delta of 120 is one notch of the wheel. One line of the old page stays in view so
    // that the reader keeps their place.
    QWheelEvent up(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(terminal.get(), &up);
    EXPECT_EQ(terminal->TopLine(), bottomTop - (rows - 1));
    EXPECT_EQ(terminal->ScrollBar()->Position(), terminal->TopLine());
    // Down past the end stops at the last page.
    QWheelEvent down(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -1200), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(terminal.get(), &down);
    EXPECT_EQ(terminal->TopLine(), bottomTop);
}

TEST_F(TerminalWidget, AMillionCharactersStayWithinTheScrollBack) {
    terminal->SetScrollbackLines(2000);
    QString block;
    for (int i = 0; i < 1000; ++i)
        block += QStringLiteral("sample %1 of a long run of received text\r\n")
                     .arg(i % 1000, 3, 10, QLatin1Char('0'));
    int fed = 0;
    // A block is 1000 lines of 43 characters, so the loop ends after 24 blocks, at 1,032,000.
    while (fed < 1000000) {
        terminal->PutString(block, false);
        fed += static_cast<int>(block.size());
    }
    terminal->PutString("\x07tail", false);
    // A reference, so the checks after the resize see the rewrapped screen, while the text saved
    // below is a separate value.
    const TTerminalScreen& screen = terminal->Screen();
    EXPECT_EQ(screen.LineCount(), 2000);
    EXPECT_EQ(screen.VisibleText(screen.LineCount() - 1), "tail");
    EXPECT_EQ(terminal->TopLine(), screen.LineCount() - terminal->Rows());
    EXPECT_EQ(terminal->CaretCell(), (TTerminalCell{4, screen.LineCount() - 1}));
    // Rewrapping narrower makes more lines; the oldest leave, the newest text stays.
    const QString before = screen.Text();
    terminal->resize(250, 200);
    EXPECT_EQ(screen.LineCount(), 2000);
    // What remains must be the end of the former text, unchanged; the shorter length proves that
    // older lines were dropped.
    EXPECT_TRUE(before.endsWith(screen.Text()));
    EXPECT_LT(screen.Text().size(), before.size());
    EXPECT_EQ(beeps, 1);
}

} // namespace
