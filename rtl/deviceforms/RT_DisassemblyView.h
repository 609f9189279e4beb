// A scrolling window of disassembled code around a processor's program counter. The view
// keeps one screenful of lines and asks its owner for everything through three callbacks:
// the processor's state, one line at an address, and whether a soft breakpoint sits at an
// address. It marks the line at the program counter and the breakpoint lines in a gutter.
//
// Scrolling up moves back by the back step (address units of one instruction, 0 when the
// processor's instructions vary in size); scrolling down moves by the first line's size. With a
// back step of one unit (the 8-bit cores, whose instructions take one to three) every scroll
// lands on an instruction start.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <QAbstractScrollArea>
#include <QColor>
#include <QPixmap>
#include <QString>
#include <QStringList>

struct TDisassemblyLine {
    QString Text;
    uint64_t Address = 0;
    uint32_t Size = 0; // address units up to the next instruction
};

class TDisassemblyView : public QAbstractScrollArea {
    Q_OBJECT
    // The lines shown, for readers to which this class is not their own (another module's
    // copy of it): each "address<tab>size<tab>text", the address in hexadecimal.
    Q_PROPERTY(QStringList shownLines READ ShownLines)
public:
    using TGetStateEvent = std::function<void(uint32_t& ProgramCounter, bool& Running)>;
    // False when no line can be made (no disassembler): the view stays empty.
    using TGetLineEvent = std::function<bool(QString& Text, uint32_t& Size, uint64_t Address)>;
    using TIsBreakpointEvent = std::function<bool(uint64_t Address)>;

    explicit TDisassemblyView(QWidget* AParent = nullptr);

    TGetStateEvent OnGetState;
    TGetLineEvent OnGetLine;
    TIsBreakpointEvent OnIsBreakpoint;

    void ScrollTo(uint64_t Address);
    void UpdateFromTarget(bool Clear);

    // Scroll commands of the vertical bar and the keys.
    void LineUp();
    void LineDown();
    void PageUp();
    void PageDown();
    void Top();

    const std::vector<TDisassemblyLine>& Lines() const { return FLines; }
    QStringList ShownLines() const;
    int32_t CursorLine() const { return FCursorLine; }
    int32_t LineHeight() const;
    int32_t VisibleLineCount() const;
    uint32_t BackStep() const { return FBackStep; }
    void SetBackStep(uint32_t Value) { FBackStep = Value; }
    QColor GutterColor() const { return FGutterColor; }
    void SetGutterColor(const QColor& Value);
    int32_t HorizontalPosition() const { return FHorzPosition; }
    // The marker drawn in the gutter of a line: 11 breakpoint at the program counter, 9
    // breakpoint, 8 program counter, -1 none.
    int32_t MarkerImageOfLine(int32_t Line) const;

    static constexpr int32_t cGutterWidth = 30;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void scrollContentsBy(int, int) override {}

private:
    void Fill(int32_t Count, uint64_t Address);
    void ScrollBack(uint64_t Address);
    int32_t LinesUntilShown(uint64_t Address, std::vector<TDisassemblyLine>& Fresh, uint64_t& End);
    bool MakeLine(uint64_t Address, TDisassemblyLine& Line);
    bool VariableLength() const;
    uint64_t InstructionsBefore(uint64_t Address, uint32_t Count);
    uint64_t InstructionAtOrBefore(uint64_t Target);
    void AppendLines(int32_t Count, uint64_t Address);
    int32_t IndexOfAddress(uint64_t Address) const;
    uint64_t EndOfLastLine() const;
    void CutToVisible();
    int32_t HorizontalExtent();
    void UpdateHorizontalBar();
    void VerticalAction(int Action);
    void HorizontalAction(int Action);
    void SetHorizontalPosition(int32_t Value);
    void SetVerticalThumb(int Value);
    QPixmap MarkerImage(int32_t Index) const;

    std::vector<TDisassemblyLine> FLines;
    QColor FGutterColor;
    uint32_t FBackStep = 0;
    uint32_t FProgramCounter = 0;
    bool FRunning = false;
    int32_t FCursorLine = 0;
    int32_t FHorzPosition = 0;
    int32_t FWidestText = 0; // pixels; never decreases
    int32_t FWheelRemainder = 0;
    int FThumb = 0;
    bool FSettingBars = false;
};
