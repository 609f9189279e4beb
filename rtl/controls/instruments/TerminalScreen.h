// The character screen behind the instrument terminal: lines of received and transmitted
// characters wrapped at a column count, control characters, rewrapping, the bounded
// scroll-back and the text of a selected range. No drawing; the terminal widget shows it.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>

#include <QByteArray>
#include <QString>

// A cell position: column and line index into the stored lines.
struct TTerminalCell {
    int Column = -1;
    int Line = -1;
    bool operator==(const TTerminalCell&) const = default;
};

// Attribute of a printable character: this plus 1 when it was transmitted.
constexpr char cTerminalPrintableAttr = static_cast<char>(0x80);

// Lets one beep through per interval, however many bells arrive.
class TBellLimiter {
public:
    using TClock = std::function<int64_t()>; // milliseconds
    explicit TBellLimiter(TClock Clock = {});
    int IntervalMs = 250;
    // True when this bell may sound now.
    bool Ring();

private:
    TClock FClock;
    int64_t FLastRing = 0;
    bool FRang = false;
};

class TTerminalScreen {
public:
    struct TLine {
        QString Text;
        QByteArray Attrs; // one per character
    };
    // What one character did to the screen.
    struct TAddResult {
        bool Beep = false;
        bool Changed = false;
        TTerminalCell Cell;   // the cell added or removed
        int TouchedLine = -1; // the last line touched
        int DroppedLines = 0; // lines that left the scroll-back at the top
    };

    static constexpr int cDefaultMaxLines = 10000;

    explicit TTerminalScreen(TBellLimiter::TClock Clock = {});

    int Columns() const { return FColumns; }
    // A new column count rewraps the whole screen; below 1 counts as 1.
    void SetColumns(int Value);
    // The scroll-back bound: lines beyond it are dropped at the top. Below 1 counts as 1.
    int MaxLines() const { return FMaxLines; }
    int SetMaxLines(int Value);
    int BellIntervalMs() const { return FBell.IntervalMs; }
    void SetBellIntervalMs(int Value) { FBell.IntervalMs = Value; }

    int LineCount() const { return static_cast<int>(FLines.size()); }
    const TLine& Line(int Index) const { return FLines.at(static_cast<size_t>(Index)); }
    // The line as shown: without its trailing carriage returns and line feeds.
    QString VisibleText(int Index) const;
    bool IsTransmitted(int Line, int Column) const;

    TAddResult AddChar(QChar Ch, bool Transmitted);
    void Clear() { FLines.clear(); }
    // Every line joined as stored (line breaks included).
    QString Text() const;
    // Column and line where the next character goes.
    TTerminalCell CaretCell() const;

    static bool IsEmptyRange(TTerminalCell Start, TTerminalCell End);
    // Start before End; an empty range gives "".
    QString RangeText(TTerminalCell Start, TTerminalCell End) const;

private:
    void Rewrap();
    int TrimToMaxLines();

    std::deque<TLine> FLines;
    int FColumns = 1;
    int FMaxLines = cDefaultMaxLines;
    TBellLimiter FBell;
};

// Earlier cell first, in line-then-column order.
void OrderCells(TTerminalCell& Start, TTerminalCell& End);
// Start <= Cell < End in line-then-column order.
bool IsCellInRange(TTerminalCell Cell, TTerminalCell Start, TTerminalCell End);
