// The character screen of the terminal instrument: a fixed-pitch grid on a panel face that
// shows received characters in one colour and transmitted ones in another, wraps at the
// right edge, keeps a bounded scroll-back, scrolls with its scroll bar and the wheel, shows
// a caret after the last character and lets the user select text and copy it.
#pragma once

#include <functional>
#include <memory>

#include <QMargins>
#include <QMenu>
#include <QStringList>
#include <QTimer>

#include "platform/Set.h"
#include "rtl/controls/instruments/InstrumentPanels.h"
#include "rtl/controls/instruments/InstrumentScrolls.h"
#include "rtl/controls/instruments/TerminalScreen.h"

enum TCaretStyle : int { csDOS, csWindows, csBlock };
enum TTerminalOption : int { toEchoTransmit };
using TTerminalOptions = TSet<TTerminalOption>;
inline const TTerminalOptions cDefaultTerminalOptions{toEchoTransmit};
constexpr TColor cDefaultTerminalTxColor = 0x008000;
constexpr TColor cDefaultTerminalRxColor = 0x000000;

// The caret's size in a cell of CellWidth x CellHeight.
QSize TerminalCaretSize(TCaretStyle Style, int CellWidth, int CellHeight);

class TCustomInstrumentTerminal : public TCustomInstrumentPanel {
public:
    explicit TCustomInstrumentTerminal(QWidget* Parent = nullptr, TBellLimiter::TClock Clock = {});
    ~TCustomInstrumentTerminal() override;

    void PutChar(QChar AChar, bool ATransmit);
    void PutString(const QString& AText, bool ATransmit);
    void Clear();
    // Every line joined as stored, split again at the stored line breaks.
    QStringList GetLines() const;

    TCaretStyle CaretStyle() const { return FCaretStyle; }
    void SetCaretStyle(TCaretStyle Value);
    TTerminalOptions Options = cDefaultTerminalOptions;
    TColor RxColor() const { return FRxColor; }
    void SetRxColor(TColor Value);
    TColor TxColor() const { return FTxColor; }
    void SetTxColor(TColor Value);
    QMargins Padding{8, 6, 4, 4};
    bool SmoothDraw = false;
    // Lines kept for scrolling back; older lines are dropped.
    int ScrollbackLines() const { return FScreen.MaxLines(); }
    void SetScrollbackLines(int Value);
    int BellIntervalMs() const { return FScreen.BellIntervalMs(); }
    void SetBellIntervalMs(int Value) { FScreen.SetBellIntervalMs(Value); }

    std::function<void(QChar AChar)> OnTransmitChar;
    // Sounds the bell; QApplication::beep unless replaced.
    std::function<void()> OnBeep;

    const TTerminalScreen& Screen() const { return FScreen; }
    int Columns() const { return FScreen.Columns(); }
    int Rows() const { return FRows; }
    int TopLine() const { return FTopLine; }
    QSize CellSize() const { return {FCellWidth, FCellHeight}; }
    QRect TextRect() const { return FTextRect; }
    TTerminalCell CaretCell() const { return FCaret; }
    TCustomInstrumentScrollBar* ScrollBar() const { return FScrollBar; }
    QMenu* PopupMenu() const { return FPopup; }
    TTerminalCell PointToCell(QPoint P) const;
    bool IsCellSelected(int Column, int Line) const;
    // The kept range of the last selection, as copied.
    QString SelectedText() const;
    void CopySelection();
    void UpdateMetrics();
    // The typed-key hand-over as a caller outside the class (a script) asks for it.
    void CallDoTransmitChar(QChar AChar) { DoTransmitChar(AChar); }

protected:
    virtual void DoTransmitChar(QChar AChar);
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    void AddChar(QChar Ch, bool Transmitted);
    void UpdateScrollRange();
    void ScrollIntoView(int Line);
    void SetTopLine(int Line);
    void UpdateCaretPosition();
    void ScrollBarChanged();
    QRect CellRect(int Column, int Line) const;

    TTerminalScreen FScreen;
    TCustomInstrumentScrollBar* FScrollBar = nullptr;
    QMenu* FPopup = nullptr;
    QTimer FCaretBlink;
    bool FCaretOn = true;
    TCaretStyle FCaretStyle = csDOS;
    TColor FRxColor = cDefaultTerminalRxColor;
    TColor FTxColor = cDefaultTerminalTxColor;
    QRect FTextRect;
    int FCellWidth = 1;
    int FCellHeight = 1;
    int FRows = 1;
    int FTopLine = 0;
    TTerminalCell FCaret{0, 0};
    TTerminalCell FSelStart;
    TTerminalCell FSelEnd;
    bool FSelecting = false;
    TTerminalCell FKeptStart;
    TTerminalCell FKeptEnd;
    bool FUpdatingScroll = false;
};

class TInstrumentTerminal : public TCustomInstrumentTerminal {
public:
    using TCustomInstrumentTerminal::TCustomInstrumentTerminal;
};
