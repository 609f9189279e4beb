/*
 * Shows a screenful of disassembled instructions as a scrolling view that asks for code on demand.
 * FLines holds the shown lines in address order; scrolling keeps those that still fit and asks
 * OnGetLine for the rest. Vertical scrolling by key, wheel or bar ends in ScrollTo, which changes
 * FLines, sets both bars and repaints, and paintEvent draws from FLines, the cursor line and the
 * horizontal position. UpdateFromTarget is the way in for target changes: it polls OnGetState and
 * brings the program counter into view while the target is halted.
 */
#include "rtl/deviceforms/RT_DisassemblyView.h"

#include <algorithm>
#include <cmath>

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QWheelEvent>

namespace {

// The vertical bar does not map to addresses: its thumb rests at 0 when the view starts at address
// 0 and at the middle elsewhere, which leaves room to drag both ways.
constexpr int cVerticalRange = 1000;
constexpr int cThumbMiddle = 500;
constexpr int cPageLines = 10;

} // namespace

TDisassemblyView::TDisassemblyView(QWidget* AParent)
    : QAbstractScrollArea(AParent)
    , FGutterColor(palette().color(QPalette::Button)) {
    setObjectName(QStringLiteral("DisassemblyView"));
    QFont font = this->font();
    font.setPointSize(10);
    setFont(font);
    QPalette colours = viewport()->palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Text, Qt::black);
    viewport()->setPalette(colours);
    // paintEvent fills the whole viewport itself, so Qt need not clear it first.
    viewport()->setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setRange(0, cVerticalRange);
    verticalScrollBar()->setPageStep(100);
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, &TDisassemblyView::VerticalAction);
    // Moves during a drag are ignored in VerticalAction; the release repeats the move with the
    // slider no longer down, so a whole drag scrolls once.
    connect(verticalScrollBar(), &QScrollBar::sliderReleased, this,
            [this] { VerticalAction(QAbstractSlider::SliderMove); });
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this, &TDisassemblyView::HorizontalAction);
    // Brings in thumb drags. FSettingBars keeps values set by the view's own code from coming back
    // here as user input.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int Value) {
        if (!FSettingBars) SetHorizontalPosition(Value);
    });
}

void TDisassemblyView::SetGutterColor(const QColor& Value) {
    if (FGutterColor == Value) return;
    FGutterColor = Value;
    viewport()->update();
}

// Pixels per line, taken from the point size: 10 points give 17.
int32_t TDisassemblyView::LineHeight() const {
    return int32_t(std::lround(font().pointSizeF() * 1.7));
}

// Counts whole lines: a viewport 340 pixels high with 17 pixel lines holds 20. The lower bound of
// 1 guards the division, since Qt reports a point size of -1 for a font sized in pixels.
int32_t TDisassemblyView::VisibleLineCount() const {
    return viewport()->height() / std::max(1, LineHeight());
}

// ---------------------------------------------------------------------------------------
// Lines

bool TDisassemblyView::MakeLine(uint64_t Address, TDisassemblyLine& Line) {
    if (!OnGetLine) return false;
    uint32_t size = 0;
    QString text;
    if (!OnGetLine(text, size, Address)) return false;
    // A disassembler that does not advance would keep the view filling one address.
    Line = {text, Address, std::max<uint32_t>(size, 1)};
    return true;
}

// Stops at the first address that cannot be read, so fewer than Count lines may be added and the
// view may stay shorter than the screen.
void TDisassemblyView::AppendLines(int32_t Count, uint64_t Address) {
    for (int32_t i = 0; i < Count; ++i) {
        TDisassemblyLine line;
        if (!MakeLine(Address, line)) return;
        FLines.push_back(line);
        Address += line.Size;
    }
}

// Matches instruction starts exactly; an address inside a shown instruction gives -1.
int32_t TDisassemblyView::IndexOfAddress(uint64_t Address) const {
    for (size_t i = 0; i < FLines.size(); ++i)
        if (FLines[i].Address == Address) return int32_t(i);
    return -1;
}

// The 0 for an empty list is also a valid address, so callers test for an empty list first.
uint64_t TDisassemblyView::EndOfLastLine() const {
    return FLines.empty() ? 0 : FLines.back().Address + FLines.back().Size;
}

void TDisassemblyView::CutToVisible() {
    const size_t visible = size_t(std::max(0, VisibleLineCount()));
    if (FLines.size() > visible) FLines.resize(visible);
}

// New lines from the address until they meet a line already shown (whose index is
// answered, -1 for none) or fill the screen; End is the address after the new lines.
int32_t TDisassemblyView::LinesUntilShown(uint64_t Address, std::vector<TDisassemblyLine>& Fresh,
                                          uint64_t& End) {
    const int32_t visible = VisibleLineCount();
    End = Address;
    while (int32_t(Fresh.size()) < visible) {
        const int32_t meet = IndexOfAddress(End);
        // Looked up before reading: from here on the shown lines serve as they are, without asking
        // for them again.
        if (meet >= 0) return meet;
        TDisassemblyLine line;
        if (!MakeLine(End, line)) break;
        Fresh.push_back(line);
        End += line.Size;
    }
    return -1;
}

// Puts lines from Address into the view by one of three ways: an empty view is filled with Count
// lines, an address right after the last line extends the view at its end, and any other address
// becomes the first line. Count has no effect in the third case, which works to the screen height.
void TDisassemblyView::Fill(int32_t Count, uint64_t Address) {
    const int32_t visible = VisibleLineCount();
    if (FLines.empty()) {
        AppendLines(Count, Address);
        return;
    }
    if (Address == EndOfLastLine()) {
        AppendLines(Count, Address);
        // Drops as many old lines at the top as no longer fit. If fewer than Count lines could be
        // read, the latest old ones stay and keep the screen full.
        while (int32_t(FLines.size()) > visible && !FLines.empty())
            FLines.erase(FLines.begin());
        return;
    }
    std::vector<TDisassemblyLine> fresh;
    uint64_t address = Address;
    int32_t meet = LinesUntilShown(Address, fresh, address);
    if (meet < 0) meet = IndexOfAddress(address);
    FLines.erase(FLines.begin(), meet < 0 ? FLines.end() : FLines.begin() + meet);
    // Walked backwards because each insertion goes to the front, which leaves the fresh lines in
    // address order. The lines pushed off the bottom are old ones, as there are at most a
    // screenful of fresh ones.
    for (auto it = fresh.rbegin(); it != fresh.rend(); ++it) {
        FLines.insert(FLines.begin(), *it);
        if (FLines.size() > 1 && int32_t(FLines.size()) > visible) FLines.pop_back();
    }
    if (!FLines.empty() && int32_t(FLines.size()) < visible)
        AppendLines(visible - int32_t(FLines.size()), EndOfLastLine());
}

// Reads forward from an earlier address until the run meets a shown line. The run may step over
// the old first line: with 0x100 and 0x102 shown, a 3 byte instruction at 0xFF leads to 0x102, so
// 0x100 is dropped and 0xFF and 0x102 follow each other without overlap.
void TDisassemblyView::ScrollBack(uint64_t Address) {
    std::vector<TDisassemblyLine> fresh;
    uint64_t address = Address;
    const int32_t meet = LinesUntilShown(Address, fresh, address);
    FLines.erase(FLines.begin(), meet < 0 ? FLines.end() : FLines.begin() + meet);
    FLines.insert(FLines.begin(), fresh.begin(), fresh.end());
    CutToVisible();
}

// Makes Address the first line when the view holds exactly a screenful. When the line count does
// not match the height, as after a resize, the call tops up or cuts the bottom and leaves the
// first line in place.
void TDisassemblyView::ScrollTo(uint64_t Address) {
    const int32_t visible = VisibleLineCount();
    if (FLines.empty()) {
        Fill(visible, Address);
    } else if (int32_t(FLines.size()) < visible) {
        Fill(visible - int32_t(FLines.size()), EndOfLastLine());
    } else if (int32_t(FLines.size()) > visible) {
        CutToVisible();
    } else if (Address > FLines.front().Address) {
        Fill(visible, Address);
    } else if (Address < FLines.front().Address) {
        ScrollBack(Address);
    } else {
        return;
    }
    SetVerticalThumb(!FLines.empty() && FLines.front().Address != 0 ? cThumbMiddle : 0);
    UpdateHorizontalBar();
    viewport()->update();
}

// Clear discards the held lines so that their text is read again, for instance after the code in
// memory has changed. While the target runs, neither the view nor the cursor follows the program
// counter.
void TDisassemblyView::UpdateFromTarget(bool Clear) {
    if (Clear) FLines.clear();
    uint32_t pc = 0;
    bool running = false;
    if (OnGetState) OnGetState(pc, running);
    if (pc != FProgramCounter || running != FRunning) {
        FProgramCounter = pc;
        FRunning = running;
        viewport()->update();
    }
    if (!running && IndexOfAddress(pc) < 0) {
        if (FLines.empty())
            ScrollTo(pc);
        else if (pc == EndOfLastLine())
            ScrollTo(FLines.front().Address + FLines.front().Size);
        else
            ScrollTo(pc);
    }
    // Looked up again, because the scrolling above may have moved the lines.
    const int32_t line = IndexOfAddress(pc);
    if (line >= 0 && !running) {
        FCursorLine = line;
        viewport()->update();
    }
}

// ---------------------------------------------------------------------------------------
// Scrolling

// Cores whose instructions are one to a few units long (a back step of one unit) have no
// fixed grid of instruction starts: a screen moved by units would begin inside an instruction,
// and be read from there as other instructions. Their scrolls land on instruction starts.
bool TDisassemblyView::VariableLength() const {
    return FBackStep == 1;
}

// The instruction Count instructions before Address (an instruction start): a run of
// instructions read from somewhat further back meets Address once it has fallen in step with
// the program, and its last Count instructions are those before it. From address 0 every run
// is in step.
uint64_t TDisassemblyView::InstructionsBefore(uint64_t Address, uint32_t Count) {
    // Reads from up to four units per instruction plus 16 further back: 56 units for a page of 10,
    // 20 for a single line. Near the start of memory the run begins at 0.
    const uint64_t window = uint64_t(Count) * 4 + 16;
    const uint64_t low = Address > window ? Address - window : 0;
    std::vector<uint64_t> starts;
    for (uint64_t from = low; from < Address; ++from) {
        starts.clear();
        uint64_t at = from;
        TDisassemblyLine line;
        while (at < Address && MakeLine(at, line)) {
            starts.push_back(at);
            at += line.Size;
        }
        // A run that steps over Address is out of step, and the next starting unit is tried. With
        // Count 2, starts at 0, 2, 5 and 7 that meet Address 8 give starts[4 - 2], which is 5. A
        // run with no more than Count instructions gives its first.
        if (at == Address && !starts.empty())
            return starts.size() > Count ? starts[starts.size() - Count] : starts.front();
        if (at < Address) break; // nothing more can be read
    }
    // No run met Address, so the view goes back Count units, stopping at 0.
    return Address - std::min<uint64_t>(Count, Address);
}

// The last instruction start at or before Target, read on from the first line (an instruction
// start); at least the first line's next.
uint64_t TDisassemblyView::InstructionAtOrBefore(uint64_t Target) {
    uint64_t at = FLines.front().Address;
    const uint64_t least = at + FLines.front().Size;
    size_t shown = 0;
    for (;;) {
        TDisassemblyLine line;
        // Takes lines already held while the walk follows them and asks for new ones only beyond.
        if (shown < FLines.size() && FLines[shown].Address == at)
            line = FLines[shown++];
        else if (!MakeLine(at, line))
            break;
        if (at + line.Size > Target) break;
        at += line.Size;
    }
    // A first instruction longer than the distance would leave the walk where it began; the bound
    // makes the view move on regardless.
    return std::max(at, least);
}

// Moves the cursor within the screen first; the code scrolls only when the cursor is already on
// the top line. The step back is limited to the first address, so the unsigned subtraction cannot
// wrap below 0.
void TDisassemblyView::LineUp() {
    if (--FCursorLine < 0) {
        FCursorLine = 0;
        if (!FLines.empty() && FLines.front().Address != 0) {
            const uint64_t first = FLines.front().Address;
            ScrollTo(VariableLength() ? InstructionsBefore(first, 1)
                                      : first - std::min<uint64_t>(FBackStep, first));
        }
    }
    viewport()->update();
}

void TDisassemblyView::LineDown() {
    // The last whole line that is filled, or 0 for an empty view.
    const int32_t last = std::max(0, std::min(VisibleLineCount(), int32_t(FLines.size())) - 1);
    if (++FCursorLine > last) {
        FCursorLine = last;
        if (!FLines.empty()) ScrollTo(FLines.front().Address + FLines.front().Size);
    }
    viewport()->update();
}

void TDisassemblyView::PageUp() {
    FCursorLine = 0;
    if (!FLines.empty() && FLines.front().Address != 0) {
        // With a back step of 4 a page is 40 units, so a view starting at 0x100 moves to 0xD8; one
        // starting at 40 or below goes to 0.
        const uint64_t step = uint64_t(cPageLines) * FBackStep;
        const uint64_t first = FLines.front().Address;
        ScrollTo(VariableLength() ? InstructionsBefore(first, cPageLines) : first > step ? first - step : 0);
    }
    viewport()->update();
}

void TDisassemblyView::PageDown() {
    FCursorLine = std::max(0, std::min(VisibleLineCount(), int32_t(FLines.size())) - 1);
    if (!FLines.empty()) {
        const uint64_t target = FLines.front().Address + uint64_t(cPageLines) * FBackStep;
        ScrollTo(VariableLength() ? InstructionAtOrBefore(target) : target);
    }
    viewport()->update();
}

void TDisassemblyView::Top() {
    ScrollTo(0);
}

void TDisassemblyView::SetVerticalThumb(int Value) {
    FThumb = Value;
    FSettingBars = true;
    verticalScrollBar()->setValue(Value);
    FSettingBars = false;
}

void TDisassemblyView::VerticalAction(int Action) {
    // Qt has already moved the slider position when it reports an action, but not yet the value,
    // so the position is what tells the direction.
    const int position = verticalScrollBar()->sliderPosition();
    switch (Action) {
    case QAbstractSlider::SliderSingleStepSub:
        LineUp();
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        LineDown();
        break;
    case QAbstractSlider::SliderPageStepSub:
        PageUp();
        break;
    case QAbstractSlider::SliderPageStepAdd:
        PageDown();
        break;
    case QAbstractSlider::SliderToMinimum:
        Top();
        break;
    case QAbstractSlider::SliderMove:
        // Leaving here also skips the reset of the thumb below, which would otherwise pull it away
        // from the mouse during the drag.
        if (verticalScrollBar()->isSliderDown()) return; // acted on at release
        // The direction from the resting place counts, not the distance: any drag is one page, or
        // a jump to 0 when the view starts at address 9 or below.
        if (position < FThumb) {
            if (!FLines.empty() && FLines.front().Address <= 9)
                ScrollTo(0);
            else
                PageUp();
        } else if (position > FThumb) {
            PageDown();
        }
        break;
    default:
        break;
    }
    // The bar shows only where the view stands, not how far it was dragged.
    QMetaObject::invokeMethod(
        this, [this] { SetVerticalThumb(FThumb); }, Qt::QueuedConnection);
}

// One text per line with tabs between hexadecimal address, decimal size and instruction: address
// 256 with size 2 begins with "100", then "2".
QStringList TDisassemblyView::ShownLines() const {
    QStringList lines;
    for (const TDisassemblyLine& line : FLines)
        lines << QString::number(line.Address, 16) + u'\t' + QString::number(line.Size) + u'\t' + line.Text;
    return lines;
}

void TDisassemblyView::keyPressEvent(QKeyEvent* Event) {
    switch (Event->key()) {
    case Qt::Key_Home:
        Top();
        break;
    case Qt::Key_PageUp:
        PageUp();
        break;
    case Qt::Key_PageDown:
        PageDown();
        break;
    case Qt::Key_Up:
        LineUp();
        break;
    case Qt::Key_Down:
        LineDown();
        break;
    default:
        break;
    }
    Event->accept();
}

void TDisassemblyView::wheelEvent(QWheelEvent* Event) {
    FWheelRemainder += Event->angleDelta().y();
    const bool horizontal = Event->modifiers() & Qt::ControlModifier;
    // One step per 120 units, the usual wheel notch. The rest is kept for fine-grained devices:
    // three events of 50 make 150, which gives one step and leaves 30.
    while (std::abs(FWheelRemainder) >= 120) {
        const bool down = FWheelRemainder < 0;
        FWheelRemainder += down ? 120 : -120;
        if (horizontal)
            SetHorizontalPosition(FHorzPosition + (down ? 10 : -10));
        else if (down)
            LineDown();
        else
            LineUp();
    }
    Event->accept();
}

void TDisassemblyView::mousePressEvent(QMouseEvent* Event) {
    setFocus();
    Event->accept();
}

// ---------------------------------------------------------------------------------------
// Horizontal

int32_t TDisassemblyView::HorizontalExtent() {
    const int32_t width = viewport()->width();
    if (FLines.empty()) return std::max(0, 750 - width);
    qsizetype longest = 0;
    for (const TDisassemblyLine& line : FLines)
        longest = std::max(longest, line.Text.size());
    // Estimates the width from the character count: 60 characters at 10 points give 546 pixels.
    // The maximum is kept across calls, so the bar's range does not shrink when a long line
    // scrolls out of view.
    FWidestText = std::max(FWidestText, int32_t(std::lround(font().pointSizeF() * 0.91 * double(longest))));
    return std::max(0, FWidestText - width);
}

void TDisassemblyView::UpdateHorizontalBar() {
    const int32_t extent = HorizontalExtent();
    // Changing the range can change the bar's value and signal it; the flag keeps that from being
    // taken for a scroll by the user. The position is brought into the new range afterwards.
    FSettingBars = true;
    setHorizontalScrollBarPolicy(extent > 0 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    horizontalScrollBar()->setRange(0, extent);
    horizontalScrollBar()->setPageStep(30);
    horizontalScrollBar()->setSingleStep(10);
    FSettingBars = false;
    if (extent == 0)
        SetHorizontalPosition(0);
    else if (FHorzPosition > extent)
        SetHorizontalPosition(extent);
}

void TDisassemblyView::SetHorizontalPosition(int32_t Value) {
    // FHorzPosition is what painting uses, and the bar is made to follow it. The extent is at
    // least 0, so the clamp has a valid range.
    FHorzPosition = std::clamp(Value, 0, HorizontalExtent());
    FSettingBars = true;
    horizontalScrollBar()->setValue(FHorzPosition);
    FSettingBars = false;
    viewport()->update();
}

void TDisassemblyView::HorizontalAction(int Action) {
    switch (Action) {
    case QAbstractSlider::SliderSingleStepSub:
        SetHorizontalPosition(FHorzPosition - 10);
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        SetHorizontalPosition(FHorzPosition + 10);
        break;
    case QAbstractSlider::SliderPageStepSub:
        SetHorizontalPosition(FHorzPosition - 30);
        break;
    case QAbstractSlider::SliderPageStepAdd:
        SetHorizontalPosition(FHorzPosition + 30);
        break;
    default:
        break; // thumb moves arrive through the value
    }
}

void TDisassemblyView::resizeEvent(QResizeEvent* Event) {
    QAbstractScrollArea::resizeEvent(Event);
    // Needed besides ScrollTo, which returns early when the line count still fits, as after a
    // change of width alone.
    UpdateHorizontalBar();
    // Passing the first line's own address keeps the top of the view fixed while lines are added
    // or cut at the bottom.
    if (!FLines.empty()) ScrollTo(FLines.front().Address);
}

// ---------------------------------------------------------------------------------------
// Painting

int32_t TDisassemblyView::MarkerImageOfLine(int32_t Line) const {
    if (Line < 0 || size_t(Line) >= FLines.size()) return -1;
    const TDisassemblyLine& line = FLines[size_t(Line)];
    const bool breakpoint = OnIsBreakpoint && OnIsBreakpoint(line.Address);
    const bool pc = !FRunning && line.Address == FProgramCounter;
    return breakpoint && pc ? 11 : breakpoint ? 9 : pc ? 8 : -1;
}

// The gutter markers: an arrow at the program counter, a red disc on a breakpoint.
QPixmap TDisassemblyView::MarkerImage(int32_t Index) const {
    QPixmap image(16, 16);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (Index == 9 || Index == 11) {
        painter.setPen(QColor(128, 0, 0));
        painter.setBrush(QColor(220, 30, 30));
        painter.drawEllipse(QRectF(2, 2, 12, 12));
    }
    // Drawn after the disc so that for 11 the arrow lies on top of it, in yellow instead of green.
    if (Index == 8 || Index == 11) {
        const QPointF arrow[] = {{3, 5}, {9, 5}, {9, 2}, {14, 8}, {9, 14}, {9, 11}, {3, 11}};
        painter.setPen(QColor(0, 64, 0));
        painter.setBrush(Index == 11 ? QColor(255, 255, 0) : QColor(40, 180, 40));
        painter.drawPolygon(arrow, 7);
    }
    return image;
}

void TDisassemblyView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const QRect bounds = viewport()->rect();
    const QPalette colours = viewport()->palette();
    painter.fillRect(bounds, colours.color(QPalette::Base));
    painter.fillRect(QRect(0, 0, cGutterWidth, bounds.height()), FGutterColor);
    painter.setFont(font());
    const int32_t height = LineHeight();
    for (size_t i = 0; i < FLines.size(); ++i) {
        const int32_t top = int32_t(i) * height;
        const QRect line(cGutterWidth, top, bounds.width() + FHorzPosition - cGutterWidth, height);
        const bool cursor = int32_t(i) == FCursorLine;
        painter.fillRect(line, cursor ? colours.color(QPalette::Highlight) : colours.color(QPalette::Base));
        painter.setPen(cursor ? colours.color(QPalette::HighlightedText) : colours.color(QPalette::Text));
        painter.save();
        // Keeps text scrolled to the left out of the gutter. The clip is undone by the restore
        // before the marker is drawn, because the marker lies in the gutter.
        painter.setClipRect(QRect(cGutterWidth, top, bounds.width() - cGutterWidth, height));
        painter.drawText(QRect(32 - FHorzPosition, top + int32_t(std::lround(height / 12.0)), 100000, height),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, FLines[i].Text);
        painter.restore();
        const int32_t marker = MarkerImageOfLine(int32_t(i));
        if (marker >= 0) painter.drawPixmap(10, top, MarkerImage(marker));
        if (cursor && hasFocus()) {
            QStyleOptionFocusRect option;
            option.initFrom(this);
            option.rect = line;
            option.backgroundColor = colours.color(QPalette::Highlight);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
        }
    }
}
