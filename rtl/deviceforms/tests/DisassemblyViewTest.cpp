// The disassembly view over a scripted processor: instructions are 4 address units long
// except those at addresses listed as short (2 units).
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "rtl/deviceforms/RT_DisassemblyView.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace {

struct TScript {
    uint32_t ProgramCounter = 0x100;
    bool Running = false;
    std::set<uint64_t> Short;
    std::set<uint64_t> Breakpoints;
    // Where given, the sizes of instructions of varying length from their starts; read from
    // inside one, the units give a three-unit instruction.
    std::map<uint64_t, uint32_t> Sizes;
    int Reads = 0;
    bool HasDisassembler = true;
};

// A view showing exactly Lines lines, wired to the script.
class DisassemblyViewTest : public ::testing::Test {
protected:
    void SetUpView(int Lines) {
        View.OnGetState = [this](uint32_t& Pc, bool& Running) {
            Pc = Script.Running ? 0 : Script.ProgramCounter;
            Running = Script.Running;
        };
        View.OnGetLine = [this](QString& Text, uint32_t& Size, uint64_t Address) {
            if (!Script.HasDisassembler) return false;
            ++Script.Reads;
            if (!Script.Sizes.empty()) {
                const auto start = Script.Sizes.find(Address);
                Size = start == Script.Sizes.end() ? 3 : start->second;
            } else {
                Size = Script.Short.count(Address) ? 2 : 4;
            }
            Text = QStringLiteral("%1  %2")
                       .arg(Address, 8, 16, QLatin1Char('0'))
                       .arg(Size == 2 ? "short" : "op");
            return true;
        };
        View.OnIsBreakpoint = [this](uint64_t Address) { return Script.Breakpoints.count(Address) > 0; };
        View.show();
        View.resize(800, 300);
        const int frame = View.height() - View.viewport()->height();
        View.resize(800, Lines * View.LineHeight() + frame + View.LineHeight() / 2);
        ASSERT_EQ(View.VisibleLineCount(), Lines);
    }
    std::vector<uint64_t> Addresses() const {
        std::vector<uint64_t> result;
        for (const TDisassemblyLine& line : View.Lines())
            result.push_back(line.Address);
        return result;
    }

    TScript Script;
    TDisassemblyView View;
};

TEST_F(DisassemblyViewTest, LineHeightAndVisibleLines) {
    SetUpView(5);
    EXPECT_EQ(View.LineHeight(), 17);
    const int frame = View.height() - View.viewport()->height();
    View.resize(800, 87 + frame);
    EXPECT_EQ(View.viewport()->height(), 87);
    EXPECT_EQ(View.VisibleLineCount(), 5);
}

TEST_F(DisassemblyViewTest, FollowsTheProgramCounterWithoutReadingAgainWhileItIsOnScreen) {
    SetUpView(5);
    View.UpdateFromTarget(true);
    EXPECT_EQ(Addresses(), (std::vector<uint64_t>{0x100, 0x104, 0x108, 0x10C, 0x110}));
    EXPECT_EQ(View.CursorLine(), 0);
    const int reads = Script.Reads;
    Script.ProgramCounter = 0x108;
    View.UpdateFromTarget(false);
    EXPECT_EQ(Script.Reads, reads);
    EXPECT_EQ(View.CursorLine(), 2);
    // Stepping past the last line scrolls one instruction.
    Script.ProgramCounter = 0x114;
    View.UpdateFromTarget(false);
    EXPECT_EQ(Addresses().front(), 0x104u);
    EXPECT_EQ(View.CursorLine(), 4);
    // A jump far away shows a new screen from there; clearing reads again.
    Script.ProgramCounter = 0x400;
    View.UpdateFromTarget(false);
    EXPECT_EQ(Addresses().front(), 0x400u);
    EXPECT_EQ(View.Lines().size(), 5u);
    View.UpdateFromTarget(true);
    EXPECT_EQ(Addresses().front(), 0x400u);
    // While the processor runs nothing is followed.
    Script.Running = true;
    View.UpdateFromTarget(true);
    EXPECT_TRUE(View.Lines().empty());
}

TEST_F(DisassemblyViewTest, ScrollingByLinesAndPages) {
    SetUpView(4);
    View.SetBackStep(4);
    Script.ProgramCounter = 0x20;
    Script.Short = {0x20};
    View.UpdateFromTarget(true);
    ASSERT_EQ(Addresses(), (std::vector<uint64_t>{0x20, 0x22, 0x26, 0x2A}));
    for (int i = 0; i < 3; ++i)
        View.LineDown();
    EXPECT_EQ(View.CursorLine(), 3);
    // On the last line, down scrolls by the first instruction's size, not the back step.
    View.LineDown();
    EXPECT_EQ(View.CursorLine(), 3);
    EXPECT_EQ(Addresses(), (std::vector<uint64_t>{0x22, 0x26, 0x2A, 0x2E}));
    // Up at the top steps back by the back step.
    View.PageUp();
    EXPECT_EQ(View.CursorLine(), 0);
    EXPECT_EQ(Addresses().front(), 0u); // 0x22 - 10 steps is below 0
    View.PageUp();                      // at 0 only the cursor moves
    EXPECT_EQ(Addresses().front(), 0u);
    View.ScrollTo(8);
    ASSERT_EQ(Addresses().front(), 8u);
    View.LineUp();
    EXPECT_EQ(Addresses().front(), 4u);
    View.PageDown();
    EXPECT_EQ(Addresses().front(), 4u + 40u);
    EXPECT_EQ(View.CursorLine(), 3);
    View.Top();
    EXPECT_EQ(Addresses().front(), 0u);
}

// An 8-bit core: instructions of one to three units, a back step of one unit. Every scroll
// shows whole instructions from an instruction start, never one read from inside another.
TEST_F(DisassemblyViewTest, ScrollsOfVaryingLengthInstructionsLandOnInstructionStarts) {
    SetUpView(4);
    View.SetBackStep(1);
    std::vector<uint64_t> starts;
    for (uint64_t at = 0; at < 0x200;) {
        const uint32_t size = std::vector<uint32_t>{3, 1, 2}[starts.size() % 3];
        starts.push_back(at);
        Script.Sizes[at] = size;
        at += size;
    }
    const auto before = [&](uint64_t AAddress, size_t ACount) {
        const size_t at = size_t(std::find(starts.begin(), starts.end(), AAddress) - starts.begin());
        return starts[at >= ACount ? at - ACount : 0];
    };
    Script.ProgramCounter = 0x60;
    View.UpdateFromTarget(true);
    ASSERT_EQ(Addresses().front(), 0x60u);
    View.LineUp();
    EXPECT_EQ(Addresses(), (std::vector<uint64_t>{0x5E, 0x60, 0x63, 0x64}));
    View.PageUp();
    EXPECT_EQ(Addresses().front(), before(0x5E, 10));
    // A page down moves ten units, to the instruction they end in.
    const uint64_t first = Addresses().front();
    View.PageDown();
    EXPECT_EQ(Addresses().front(), *std::prev(std::upper_bound(starts.begin(), starts.end(), first + 10)));
    View.Top();
    View.PageDown();
    EXPECT_EQ(Addresses().front(), 10u);
    // Near the start the run back begins at 0.
    View.ScrollTo(4);
    while (View.CursorLine() > 0)
        View.LineUp();
    View.LineUp();
    EXPECT_EQ(Addresses().front(), 3u);
    View.PageUp();
    EXPECT_EQ(Addresses().front(), 0u);
    for (uint64_t address : Addresses())
        EXPECT_TRUE(Script.Sizes.count(address)) << address;
}

TEST_F(DisassemblyViewTest, GutterMarkers) {
    SetUpView(4);
    Script.ProgramCounter = 0x104;
    Script.Breakpoints = {0x104, 0x10C};
    View.UpdateFromTarget(true);
    EXPECT_EQ(View.MarkerImageOfLine(0), 11); // breakpoint at the program counter
    EXPECT_EQ(View.MarkerImageOfLine(1), -1);
    EXPECT_EQ(View.MarkerImageOfLine(2), 9);
    Script.Breakpoints.clear();
    EXPECT_EQ(View.MarkerImageOfLine(0), 8);
    Script.Breakpoints = {0x104, 0x10C};
    View.setFocus();
    SaveScreenshot(View, QStringLiteral("DisassemblyView"));
}

TEST_F(DisassemblyViewTest, WithoutADisassemblerTheViewStaysEmpty) {
    SetUpView(4);
    Script.HasDisassembler = false;
    View.UpdateFromTarget(true);
    EXPECT_TRUE(View.Lines().empty());
    View.LineDown();
    View.PageDown();
    View.LineUp();
    EXPECT_TRUE(View.Lines().empty());
}

} // namespace
