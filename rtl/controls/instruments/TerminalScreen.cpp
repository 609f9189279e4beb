/*
 * Keeps terminal output as a queue of lines in which each character has an attribute byte at the
 * same index. AddChar appends to the last line and opens a new one after a line break or once the
 * line holds FColumns characters, so an empty last line marks where writing goes on. Line breaks
 * stay in the stored text, which lets Rewrap join the lines and cut them again at another width.
 * Both end in TrimToMaxLines, which drops lines at the front and so moves the remaining line
 * indexes down. Selections are half-open cell ranges, ordered by line and then column.
 */
#include "rtl/controls/instruments/TerminalScreen.h"

#include <algorithm>
#include <chrono>

namespace {
bool IsLineBreak(QChar c) {
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}
int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

// Without a clock the steady one is used, which does not jump when the system time is changed.
TBellLimiter::TBellLimiter(TClock Clock)
    : FClock(Clock ? std::move(Clock) : TClock(SteadyMs)) {}

bool TBellLimiter::Ring() {
    const int64_t now = FClock();
    // FRang lets the first bell through whatever the clock reads. Muted bells leave FLastRing
    // alone, so a steady stream still sounds: at 250 ms, after a ring at 1000 a bell at 1249 is
    // muted and one at 1250 rings.
    if (FRang && now - FLastRing < IntervalMs) return false;
    FRang = true;
    FLastRing = now;
    return true;
}

TTerminalScreen::TTerminalScreen(TBellLimiter::TClock Clock)
    : FBell(std::move(Clock)) {}

void TTerminalScreen::SetColumns(int Value) {
    Value = std::max(1, Value);
    if (Value == FColumns) return;
    FColumns = Value;
    Rewrap();
}

int TTerminalScreen::SetMaxLines(int Value) {
    FMaxLines = std::max(1, Value);
    // The count returned is how far the indexes of the remaining lines have moved down.
    return TrimToMaxLines();
}

QString TTerminalScreen::VisibleText(int Index) const {
    const QString& text = Line(Index).Text;
    int n = static_cast<int>(text.size());
    while (n > 0 && IsLineBreak(text[n - 1]))
        --n;
    return text.left(n);
}

bool TTerminalScreen::IsTransmitted(int LineIndex, int Column) const {
    const QByteArray& attrs = Line(LineIndex).Attrs;
    // Line breaks store their own code as attribute, so they never count as transmitted, even when
    // they were. A column outside the line gives false, but a bad line index throws from at().
    return Column >= 0 && Column < attrs.size() && attrs[Column] == static_cast<char>(0x81);
}

TTerminalScreen::TAddResult TTerminalScreen::AddChar(QChar Ch, bool Transmitted) {
    TAddResult result;
    const ushort code = Ch.unicode();
    // Other control characters, tab included, are dropped without a trace in the result.
    if (code < 32 && code != 7 && code != 8 && code != 10 && code != 13) return result;
    if (code == 7) {
        result.Beep = FBell.Ring();
        return result;
    }
    if (code == 8) {
        // Backspace steps back over a line boundary: "abc\r" is stored as "abc\r" and an empty
        // line, so the empty line goes first and the chop then removes the break, leaving "abc".
        if (!FLines.empty() && FLines.back().Text.isEmpty()) FLines.pop_back();
        if (FLines.empty()) return result;
        TLine& last = FLines.back();
        if (!last.Text.isEmpty()) {
            last.Text.chop(1);
            last.Attrs.chop(1);
        }
        result.Changed = true;
        result.Cell = {static_cast<int>(last.Text.size()), LineCount() - 1};
        result.TouchedLine = LineCount() - 1;
        return result;
    }
    // Line feed and carriage return keep their code, while printable characters get 0x80 when
    // received and 0x81 when transmitted.
    const char attr = code < 32 ? static_cast<char>(code) : static_cast<char>(0x80 | (Transmitted ? 1 : 0));
    // The last line can already be full here, because Rewrap opens no empty line after a full one.
    if (FLines.empty() || FLines.back().Text.size() >= FColumns) FLines.push_back({});
    TLine& last = FLines.back();
    last.Text.append(Ch);
    last.Attrs.append(attr);
    result.Changed = true;
    result.Cell = {static_cast<int>(last.Text.size()) - 1, LineCount() - 1};
    // The next line is opened at once. With 4 columns, "abcd" fills its line, so a following "\r"
    // lands alone on the next one.
    if (IsLineBreak(Ch) || last.Text.size() >= FColumns) FLines.push_back({});
    result.DroppedLines = TrimToMaxLines();
    result.Cell.Line -= result.DroppedLines;
    result.TouchedLine = LineCount() - 1;
    return result;
}

int TTerminalScreen::TrimToMaxLines() {
    const int excess = LineCount() - FMaxLines;
    if (excess <= 0) return 0;
    FLines.erase(FLines.begin(), FLines.begin() + excess);
    return excess;
}

QString TTerminalScreen::Text() const {
    QString all;
    for (const TLine& line : FLines)
        all += line.Text;
    return all;
}

void TTerminalScreen::Rewrap() {
    QString text;
    QByteArray attrs;
    for (const TLine& line : FLines) {
        text += line.Text;
        attrs += line.Attrs;
    }
    FLines.clear();
    qsizetype at = 0;
    const qsizetype size = text.size();
    while (at < size) {
        // A row takes up to FColumns characters but ends early just after a line break, which
        // belongs to the line it closes. Text and attributes are cut with the same offsets to stay
        // paired.
        qsizetype n = std::min<qsizetype>(FColumns, size - at);
        for (qsizetype i = 0; i < n; ++i) {
            if (IsLineBreak(text[at + i])) {
                n = i + 1;
                break;
            }
        }
        FLines.push_back({text.mid(at, n), attrs.mid(at, n)});
        at += n;
    }
    // The loop makes no row for the nothing after a final break, so the empty line AddChar would
    // have opened is added here.
    if (size > 0 && IsLineBreak(text[size - 1])) FLines.push_back({});
    TrimToMaxLines();
}

TTerminalCell TTerminalScreen::CaretCell() const {
    if (FLines.empty()) return {0, 0};
    const int line = LineCount() - 1;
    const int column = static_cast<int>(VisibleText(line).size());
    // After a rewrap a full last line may have no successor, so the caret is reported at the start
    // of a line that is not stored yet.
    if (column >= FColumns) return {0, line + 1};
    return {column, line};
}

bool TTerminalScreen::IsEmptyRange(TTerminalCell Start, TTerminalCell End) {
    // Two default cells, all -1, mean that no range is set.
    if (Start.Column < 0 && Start.Line < 0 && End.Column < 0 && End.Line < 0) return true;
    if (End.Line < Start.Line) return true;
    return End.Line == Start.Line && End.Column <= Start.Column;
}

QString TTerminalScreen::RangeText(TTerminalCell Start, TTerminalCell End) const {
    if (IsEmptyRange(Start, End) || FLines.empty()) return {};
    if (Start.Line < 0) Start = {0, 0};
    if (Start.Column < 0) Start.Column = 0;
    if (Start.Line >= LineCount()) return {};
    // An end below the last line is pulled back to just after the last stored character.
    if (End.Line >= LineCount()) End = {static_cast<int>(FLines.back().Text.size()), LineCount() - 1};
    if (End.Column < 0) End.Column = 0;
    if (Start.Line == End.Line) return Line(Start.Line).Text.mid(Start.Column, End.Column - Start.Column);
    QString text = Line(Start.Line).Text.mid(Start.Column);
    for (int i = Start.Line + 1; i < End.Line; ++i)
        text += Line(i).Text;
    text += Line(End.Line).Text.left(End.Column);
    return text;
}

void OrderCells(TTerminalCell& Start, TTerminalCell& End) {
    if (End.Line < Start.Line || (End.Line == Start.Line && End.Column < Start.Column)) std::swap(Start, End);
}

bool IsCellInRange(TTerminalCell Cell, TTerminalCell Start, TTerminalCell End) {
    auto before = [](TTerminalCell a, TTerminalCell b) {
        return a.Line < b.Line || (a.Line == b.Line && a.Column < b.Column);
    };
    return !before(Cell, Start) && before(Cell, End);
}
