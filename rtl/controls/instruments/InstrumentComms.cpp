/*
 * Draws a character terminal on a panel and turns keys, wheel and mouse into transmitted
 * characters, scrolling and selection. Characters enter through PutChar and AddChar; FScreen
 * stores them and reports what changed, and the widget then repaints the affected cells, refreshes
 * the scroll bar, scrolls the touched line into view and moves the caret. FTopLine, the first line
 * shown, links stored lines to pixels and is kept in step with the scroll bar. UpdateMetrics
 * derives the grid from font and size and has to run again when either changes. A drag works on a
 * live selection, and its release stores the kept range that copying reads.
 */
#include "rtl/controls/instruments/InstrumentComms.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>

#include "rtl/controls/instruments/InstrumentGraphics.h"
#include "rtl/controls/base/SmoothText.h"

QSize TerminalCaretSize(TCaretStyle Style, int CellWidth, int CellHeight) {
    switch (Style) {
    case csDOS:
        return {CellWidth, 2};
    case csWindows:
        return {2, CellHeight};
    case csBlock:
        return {CellWidth, CellHeight};
    }
    // Reached only by a value outside the enumeration, which gets the DOS underline.
    return {CellWidth, 2};
}

TCustomInstrumentTerminal::TCustomInstrumentTerminal(QWidget* Parent, TBellLimiter::TClock Clock)
    : TCustomInstrumentPanel(Parent)
    , FScreen(std::move(Clock)) {
    // Created before setFont below, because a font change can reach changeEvent at once and
    // UpdateMetrics there uses the scroll bar. As children of this widget, the bar and the menu
    // are deleted with it.
    FScrollBar = new TCustomInstrumentScrollBar(this);
    FScrollBar->SetKind(sbVertical);
    FScrollBar->Embedded = true;
    // Clicking the bar leaves the keyboard focus where it is, so typing can go on.
    FScrollBar->setFocusPolicy(Qt::NoFocus);
    FScrollBar->SmallChange = 1;
    FScrollBar->OnChange = [this] { ScrollBarChanged(); };
    FPopup = new QMenu(this);
    FPopup->addAction(QStringLiteral("Copy to Clipboard"), this, [this] { CopySelection(); });
    FPopup->addSeparator();
    FPopup->addAction(QStringLiteral("Cancel"));
    QFont font = InstrumentFont(QStringLiteral("Courier New"), 10, true);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    setFont(font);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    FCaretBlink.setInterval(530);
    QObject::connect(&FCaretBlink, &QTimer::timeout, this, [this] {
        FCaretOn = !FCaretOn;
        // Only the caret's cell is repainted on a blink. The timer is started by focusInEvent, not
        // here.
        update(CellRect(FCaret.Column, FCaret.Line));
    });
    OnBeep = [] { QApplication::beep(); };
    resize(100, 100);
    // Called directly because Qt delays the resize event of a hidden widget until it is shown.
    UpdateMetrics();
}

TCustomInstrumentTerminal::~TCustomInstrumentTerminal() = default;

void TCustomInstrumentTerminal::DoTransmitChar(QChar AChar) {
    if (OnTransmitChar) OnTransmitChar(AChar);
}

void TCustomInstrumentTerminal::PutChar(QChar AChar, bool ATransmit) {
    if (ATransmit) {
        DoTransmitChar(AChar);
        // Without the echo option a transmitted character goes to the handler but isn't shown;
        // received ones skip this test.
        if (!Options.Contains(toEchoTransmit)) return;
    }
    AddChar(AChar, ATransmit);
}

void TCustomInstrumentTerminal::PutString(const QString& AText, bool ATransmit) {
    for (QChar c : AText)
        PutChar(c, ATransmit);
}

QRect TCustomInstrumentTerminal::CellRect(int Column, int Line) const {
    return QRect(FTextRect.left() + Column * FCellWidth, FTextRect.top() + (Line - FTopLine) * FCellHeight,
                 FCellWidth, FCellHeight);
}

void TCustomInstrumentTerminal::AddChar(QChar Ch, bool Transmitted) {
    const TTerminalScreen::TAddResult result = FScreen.AddChar(Ch, Transmitted);
    // Comes before the Changed test, so a beep sounds even when the screen stays the same.
    if (result.Beep && OnBeep) OnBeep();
    if (!result.Changed) return;
    if (result.DroppedLines > 0) {
        // Lines left the scroll-back at the top: everything below moves up.
        const int d = result.DroppedLines;
        FTopLine = std::max(0, FTopLine - d);
        for (TTerminalCell* cell : {&FSelStart, &FSelEnd, &FKeptStart, &FKeptEnd})
            if (cell->Line >= 0) cell->Line = std::max(0, cell->Line - d);
        update();
    } else {
        update(CellRect(result.Cell.Column, result.Cell.Line));
    }
    // Needed even if no scrolling follows, since SetTopLine refreshes the bar only when the top
    // line changes.
    UpdateScrollRange();
    ScrollIntoView(result.TouchedLine);
    UpdateCaretPosition();
}

void TCustomInstrumentTerminal::Clear() {
    FScreen.Clear();
    // Reset before UpdateScrollRange, which passes FTopLine to the scroll bar.
    FTopLine = 0;
    UpdateScrollRange();
    FSelStart = FSelEnd = FKeptStart = FKeptEnd = TTerminalCell{};
    FSelecting = false;
    UpdateCaretPosition();
    update();
}

QStringList TCustomInstrumentTerminal::GetLines() const {
    QString text = FScreen.Text();
    // The pair is replaced before the single carriage return, or it would count as two breaks.
    // "AB\r\nCD\r" becomes "AB\nCD\n" and splits into AB, CD and an empty tail, which is dropped
    // below.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    return lines;
}

void TCustomInstrumentTerminal::SetCaretStyle(TCaretStyle Value) {
    FCaretStyle = Value;
    update();
}

void TCustomInstrumentTerminal::SetRxColor(TColor Value) {
    FRxColor = Value;
    update();
}

void TCustomInstrumentTerminal::SetTxColor(TColor Value) {
    FTxColor = Value;
    update();
}

void TCustomInstrumentTerminal::SetScrollbackLines(int Value) {
    // The old top line could lie past the end of the shortened text; ScrollIntoView then moves on
    // to the last line.
    if (FScreen.SetMaxLines(Value) > 0) FTopLine = 0;
    UpdateScrollRange();
    ScrollIntoView(FScreen.LineCount() - 1);
    UpdateCaretPosition();
    update();
}

void TCustomInstrumentTerminal::UpdateMetrics() {
    const int scrollWidth = 16;
    FScrollBar->setGeometry(width() - scrollWidth, 0, scrollWidth, height());
    FTextRect = rect().marginsRemoved(Padding);
    // The right padding is taken off twice, once beside the text and once for the bar. At width
    // 100 with the default padding the text runs from 8 to 75, 68 pixels, which holds 8 columns of
    // 8 pixels.
    FTextRect.setRight(FTextRect.right() - scrollWidth - Padding.right());
    const QFontMetrics metrics(font());
    // The minimum of 1 keeps the divisions here and in PointToCell from dividing by zero.
    FCellWidth = std::max(1, metrics.horizontalAdvance(QLatin1Char('W')));
    FCellHeight = std::max(1, metrics.height());
    const int columns = std::max(1, FTextRect.width() / FCellWidth);
    FRows = std::max(1, FTextRect.height() / FCellHeight);
    FScrollBar->SetPageSize(FRows);
    // A page step leaves one line of the previous page in view.
    FScrollBar->LargeChange = std::max(1, FRows - 1);
    FScreen.SetColumns(columns < 2 ? 1 : columns);
    UpdateScrollRange();
    ScrollIntoView(FScreen.LineCount() - 1);
    UpdateCaretPosition();
    update();
}

void TCustomInstrumentTerminal::UpdateScrollRange() {
    // Setting the bar may fire its OnChange; the flag makes ScrollBarChanged ignore that, so only
    // changes from elsewhere scroll the text.
    FUpdatingScroll = true;
    const int max = std::max(FScreen.LineCount(), FRows) - 1;
    FScrollBar->SetParams(FTopLine, 0, max);
    FScrollBar->SetPageSize(FRows);
    FUpdatingScroll = false;
}

void TCustomInstrumentTerminal::SetTopLine(int Line) {
    // Only the lower bound is enforced; callers see to the upper one.
    Line = std::max(0, Line);
    if (Line == FTopLine) return;
    FTopLine = Line;
    UpdateScrollRange();
    update();
}

void TCustomInstrumentTerminal::ScrollIntoView(int Line) {
    int top = FTopLine;
    if (FScreen.LineCount() > FRows) {
        if (Line < top)
            top = Line;
        else if (Line >= top + FRows)
            top = Line + 1 - FRows;
    } else {
        top = 0;
    }
    SetTopLine(top);
}

void TCustomInstrumentTerminal::ScrollBarChanged() {
    if (FUpdatingScroll) return;
    const int top = std::max(0, FScrollBar->Position());
    if (top == FTopLine) return;
    // Set directly, as the bar already holds this position and needs no update.
    FTopLine = top;
    update();
}

void TCustomInstrumentTerminal::UpdateCaretPosition() {
    const TTerminalCell caret = FScreen.CaretCell();
    if (caret == FCaret) return;
    // The old cell is marked for repaint before FCaret is overwritten, or the old caret would stay
    // on screen.
    update(CellRect(FCaret.Column, FCaret.Line));
    FCaret = caret;
    // A moved caret shows at once instead of waiting for the next blink.
    FCaretOn = true;
    update(CellRect(FCaret.Column, FCaret.Line));
}

TTerminalCell TCustomInstrumentTerminal::PointToCell(QPoint P) const {
    // Not clamped: a point outside the text can give a negative or too large cell, so
    // mouseMoveEvent limits the line itself before scrolling.
    const int column = (P.x() - FTextRect.left()) / FCellWidth;
    const int line = (P.y() - FTextRect.top()) / FCellHeight + FTopLine;
    return {column, line};
}

bool TCustomInstrumentTerminal::IsCellSelected(int Column, int Line) const {
    if (!FSelecting) return false;
    // Ordered as copies, so FSelStart stays the point where the drag began even when dragging
    // backwards.
    TTerminalCell start = FSelStart, end = FSelEnd;
    OrderCells(start, end);
    return IsCellInRange({Column, Line}, start, end);
}

QString TCustomInstrumentTerminal::SelectedText() const {
    return FScreen.RangeText(FKeptStart, FKeptEnd);
}

void TCustomInstrumentTerminal::CopySelection() {
    QGuiApplication::clipboard()->setText(SelectedText());
}

void TCustomInstrumentTerminal::paintEvent(QPaintEvent* Event) {
    TCustomInstrumentPanel::paintEvent(Event);
    QPainter p(this);
    p.setClipRect(FTextRect.adjusted(0, 0, 1, 1));
    p.setFont(font());
    const QFontMetrics metrics(font());
    // Goes one line past the full rows to fill a partly visible row at the bottom; the clip cuts
    // it off.
    const int last = std::min(FTopLine + FRows, FScreen.LineCount() - 1);
    const QColor highlight = palette().color(QPalette::Highlight);
    const QColor highlightText = palette().color(QPalette::HighlightedText);
    for (int line = FTopLine; line <= last; ++line) {
        const QString text = FScreen.VisibleText(line);
        for (int column = 0; column < text.size(); ++column) {
            const QRect cell = CellRect(column, line);
            if (!Event->rect().intersects(cell)) continue;
            const bool selected = IsCellSelected(column, line);
            QColor color = ColorToQColor(FScreen.IsTransmitted(line, column) ? FTxColor : FRxColor);
            if (selected) {
                p.fillRect(cell, highlight);
                color = highlightText;
            }
            if (SmoothDraw) {
                // QRect's right and bottom are the last pixels inside, so 1 is added to get the
                // outer edges.
                DrawSmoothText(p, {cell.left(), cell.top(), cell.right() + 1, cell.bottom() + 1},
                               text.mid(column, 1), font(), QColorToColor(color), taCenter, tlCenter,
                               stSmooth | stNoPrefix, epNone);
            } else {
                p.setPen(color);
                p.drawText(cell.left(), cell.top() + metrics.ascent(), text.mid(column, 1));
            }
        }
    }
    if (hasFocus() && FCaretOn && FCaret.Line >= FTopLine && FCaret.Line < FTopLine + FRows) {
        const QSize caret = TerminalCaretSize(FCaretStyle, FCellWidth, FCellHeight);
        const QRect cell = CellRect(FCaret.Column, FCaret.Line);
        // Sits on the cell's bottom edge: in a 16-pixel cell from 0, a 2-pixel underline covers
        // rows 14 and 15.
        const QRect shape(cell.left(), cell.bottom() + 1 - caret.height(), caret.width(), caret.height());
        // XOR with white inverts what lies beneath, so the caret is drawn after the text and a
        // block leaves its character readable.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.fillRect(shape, Qt::white);
    }
}

void TCustomInstrumentTerminal::resizeEvent(QResizeEvent* Event) {
    TCustomInstrumentPanel::resizeEvent(Event);
    UpdateMetrics();
}

void TCustomInstrumentTerminal::changeEvent(QEvent* Event) {
    TCustomInstrumentPanel::changeEvent(Event);
    if (Event->type() == QEvent::FontChange) UpdateMetrics();
    if (Event->type() == QEvent::EnabledChange) FScrollBar->setEnabled(isEnabled());
}

void TCustomInstrumentTerminal::keyPressEvent(QKeyEvent* Event) {
    const QString text = Event->text();
    // Keys without text, such as the arrows, go to the base class. Enter and Backspace do carry a
    // control character and are transmitted.
    if (text.isEmpty()) {
        TCustomInstrumentPanel::keyPressEvent(Event);
        return;
    }
    for (QChar c : text)
        PutChar(c, true);
}

void TCustomInstrumentTerminal::focusInEvent(QFocusEvent* Event) {
    TCustomInstrumentPanel::focusInEvent(Event);
    FCaretOn = true;
    FCaretBlink.start();
    update(CellRect(FCaret.Column, FCaret.Line));
}

void TCustomInstrumentTerminal::focusOutEvent(QFocusEvent* Event) {
    FCaretBlink.stop();
    // Erases the caret, since paintEvent draws it only with focus.
    update(CellRect(FCaret.Column, FCaret.Line));
    TCustomInstrumentPanel::focusOutEvent(Event);
}

void TCustomInstrumentTerminal::wheelEvent(QWheelEvent* Event) {
    Event->accept();
    // A wheel notch is 120 units; smaller movements give 0 and are accepted without scrolling.
    const int d = Event->angleDelta().y() / 120;
    if (d == 0) return;
    const int step =
        Event->modifiers() == Qt::ControlModifier ? std::max(1, FRows - 1) : QApplication::wheelScrollLines();
    // The top line stays where the last page still fills the screen.
    const int lastTop = std::max(0, FScreen.LineCount() - FRows);
    // With 100 lines and 24 rows the limit is 76: from top 70, three notches down at 3 lines each
    // would reach 79 and stop at 76.
    SetTopLine(std::min(lastTop, std::max(0, FTopLine - d * step)));
}

void TCustomInstrumentTerminal::mousePressEvent(QMouseEvent* Event) {
    TCustomInstrumentPanel::mousePressEvent(Event);
    if (!hasFocus()) setFocus(Qt::MouseFocusReason);
    const QPoint at = Event->position().toPoint();
    if (Event->button() == Qt::LeftButton && FTextRect.contains(at)) {
        FSelStart = FSelEnd = PointToCell(at);
        FSelecting = true;
        update();
    }
}

void TCustomInstrumentTerminal::mouseMoveEvent(QMouseEvent* Event) {
    TCustomInstrumentPanel::mouseMoveEvent(Event);
    if (!FSelecting) return;
    FSelEnd = PointToCell(Event->position().toPoint());
    // Dragging past an edge scrolls the text. The inner max keeps the upper bound from falling
    // below 0, which std::clamp doesn't allow.
    ScrollIntoView(std::clamp(FSelEnd.Line, 0, std::max(0, FScreen.LineCount() - 1)));
    update();
}

void TCustomInstrumentTerminal::mouseReleaseEvent(QMouseEvent* Event) {
    if (FSelecting) {
        TTerminalCell start = FSelStart, end = FSelEnd;
        OrderCells(start, end);
        // Stored before the menu opens, because its copy action reads the kept range and the live
        // selection has ended by then.
        FKeptStart = start;
        FKeptEnd = end;
        FSelecting = false;
        if (Event->button() == Qt::LeftButton && !TTerminalScreen::IsEmptyRange(start, end))
            FPopup->popup(Event->globalPosition().toPoint());
        update();
    }
    TCustomInstrumentPanel::mouseReleaseEvent(Event);
}
