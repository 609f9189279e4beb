/*
 * Checks the simulated board from the inside out: TAP state steps and bit containers first, then
 * devices and chains, the controller and the parallel port, and last the functions exported by the
 * loadable module. Chain tests share one sequence: ResetToIdle brings the TAP to a known state,
 * then Scan shifts through the instruction register (true) or the data register (false) and
 * returns the bits that came out. Bit 0 of a scan goes first, so in text form the rightmost digit
 * is the first on the wire. The module tests work on boards that belong to the process, so they
 * set the board count in the environment before they load the module or reset it.
 */
#include <random>
#include <set>

#include <gtest/gtest.h>

#include "platform/Modules.h"
#include "sim/SimParallelPort.h"
#include "sim/TessaplexBoard.h"
#include "sim/TessaplexSimExports.h"
#include "sim/tests/SimTestDriver.h"
#include "testing/ChildProcess.h"
#include "testing/TestSupport.h"

using namespace sim;
using sim_test::ClockTms;
using sim_test::ResetToIdle;
using sim_test::Scan;

namespace {

// Relies on the enumerators being numbered from 0 to TapStateCount - 1 without gaps.
std::vector<TapState> AllStates() {
    std::vector<TapState> states;
    for (int i = 0; i < TapStateCount; ++i)
        states.push_back(static_cast<TapState>(i));
    return states;
}

// Takes one TCK step per character, with '1' as TMS high and anything else as low. From
// Run-Test/Idle, "100" passes Select-DR-Scan and Capture-DR and ends in Shift-DR.
TapState Follow(TapState from, std::string_view tms) {
    for (char c : tms)
        from = TapNext(from, c == '1');
    return from;
}

} // namespace

TEST(SimTap, FollowsTheControllerDiagram) {
    struct Case {
        TapState from;
        std::string_view tms;
        TapState to;
    };
    const Case cases[] = {
        {TapState::TestLogicReset, "0", TapState::RunTestIdle},
        {TapState::TestLogicReset, "1", TapState::TestLogicReset},
        {TapState::RunTestIdle, "100", TapState::ShiftDR},
        {TapState::RunTestIdle, "1100", TapState::ShiftIR},
        {TapState::ShiftDR, "1010", TapState::ShiftDR},      // through Pause-DR and Exit2-DR
        {TapState::ShiftIR, "10110", TapState::RunTestIdle}, // Pause-IR, Exit2-IR, Update-IR
        {TapState::SelectIRScan, "1", TapState::TestLogicReset},
        {TapState::Exit1DR, "1", TapState::UpdateDR},
        {TapState::UpdateIR, "1", TapState::SelectDRScan},
        {TapState::CaptureDR, "1", TapState::Exit1DR},
        {TapState::CaptureIR, "0", TapState::ShiftIR},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Follow(c.from, c.tms), c.to) << TapStateName(c.from) << " with " << c.tms;
}

// Shift-DR needs all five ones: Exit1-DR, Update-DR, Select-DR-Scan, Select-IR-Scan,
// Test-Logic-Reset. A state closer to reset arrives early and stays there, as reset loops on TMS
// high.
TEST(SimTap, FiveOnesResetFromEveryStateAndEveryStateIsReachable) {
    for (TapState s : AllStates())
        EXPECT_EQ(Follow(s, "11111"), TapState::TestLogicReset) << TapStateName(s);
    // Breadth-first from reset reaches all sixteen states, each with a distinct name.
    std::set<TapState> seen{TapState::TestLogicReset};
    std::vector<TapState> frontier{TapState::TestLogicReset};
    while (!frontier.empty()) {
        std::vector<TapState> next;
        // Insert reports true only on the first visit, so a state enters the frontier once and the
        // loop ends when a round finds nothing new.
        for (TapState s : frontier)
            for (bool tms : {false, true})
                if (seen.insert(TapNext(s, tms)).second) next.push_back(TapNext(s, tms));
        frontier = next;
    }
    EXPECT_EQ(seen.size(), size_t(TapStateCount));
    // A set drops duplicates, so two states sharing a name would leave it short of TapStateCount.
    std::set<std::string> names;
    for (TapState s : AllStates())
        names.insert(TapStateName(s));
    EXPECT_EQ(names.size(), size_t(TapStateCount));
}

TEST(SimBits, TextIsMostSignificantFirst) {
    // The low bit of a word is element 0 and is printed last: 0x5 in four bits is stored as 1, 0,
    // 1, 0 and reads "0101".
    EXPECT_EQ(BitsToText(BitsFromWord(0x5, 4)), "0101");
    EXPECT_EQ(WordFromBits(BitsFromText("1101")), 0xDu);
    EXPECT_EQ(BitsFromText("10"), (TBits{false, true}));
    // A width beyond 64 pads with zeros. Bits 64 and 65 do not exist in the word, and shifting a
    // 64-bit value that far would be undefined.
    EXPECT_EQ(BitsFromWord(0xFFFFFFFFFFFFFFFFull, 66)[65], false);
}

TEST(SimBits, StreamsKeepTheirBitsAcrossGrowthCopiesAndMoves) {
    // Past the room held in the object, and back through copies and moves of both kinds.
    std::mt19937 random(11);
    // The sizes sit on and around multiples of 64, where a new storage word begins, and around
    // 256; 0 covers copying and moving an empty stream.
    for (int size : {0, 1, 63, 64, 65, 255, 256, 257, 1000}) {
        SCOPED_TRACE(size);
        TBits bits;
        TBitStream stream;
        for (int i = 0; i < size; ++i) {
            bits.push_back(random() & 1);
            stream.Push(bits.back());
        }
        EXPECT_EQ(stream.ToBits(), bits);
        TBitStream copy(stream);
        TBitStream moved(std::move(copy));
        EXPECT_EQ(moved.ToBits(), bits);
        // The stream promises that a moved-from object is empty, not merely valid, and the next
        // line relies on it being assignable again.
        EXPECT_EQ(copy.Size(), 0);
        copy = moved;
        moved = TBitStream(bits);
        EXPECT_EQ(copy.ToBits(), bits);
        EXPECT_EQ(moved.ToBits(), bits);
        // Appending a stream's own bits doubles it.
        moved.PushRange(moved, 0, size);
        TBits twice = bits;
        twice.insert(twice.end(), bits.begin(), bits.end());
        EXPECT_EQ(moved.ToBits(), twice);
        moved.Clear();
        // Filling with zeros after Clear shows whether ones from the earlier contents are still
        // lying in the storage.
        moved.PushFill(false, 3);
        EXPECT_EQ(moved.ToBits(), TBits(3, false)) << "a cleared stream holds no old bits";
    }
    // Words written and read across a word boundary.
    TBitStream words;
    words.PushFill(false, 130);
    // Ten bits from position 60 straddle the boundary at 64: the low four (0x5) end the first word
    // and the other six (0x2D) begin the second. Reading 16 bits from 56 then finds the same value
    // four places up, 0x2D50.
    words.SetWord(60, 0x2D5, 10);
    EXPECT_EQ(words.Word(60, 10), 0x2D5u);
    EXPECT_EQ(words.Word(56, 16), 0x2D50u);
    // The stream is 130 bits long here, so this word starts two bits into a storage word and has
    // to be split; the size becomes 130 + 64 = 194.
    words.PushWord(0xFFFFFFFFFFFFFFFFull, 64);
    EXPECT_EQ(words.Size(), 194);
    EXPECT_EQ(words.Word(130, 64), ~0ull);
    // 0x2D5 is odd, so its lowest bit, at position 60, is the first one set.
    EXPECT_EQ(words.NextSet(0), 60);
    EXPECT_EQ(ReverseBits32(0x00000001u), 0x80000000u);
    EXPECT_EQ(ReverseBits32(0x12345678u), 0x1E6A2C48u);
}

TEST(SimDevice, RejectsImpossibleShapes) {
    // An instruction register needs at least two bits, since the capture pattern "01" has to fit
    // in it.
    EXPECT_THROW(TSimDevice("x", 1, std::nullopt), std::invalid_argument);
    EXPECT_THROW(TSimDevice("x", 4, 0x1000), std::invalid_argument); // IDCODE bit 0 clear
    EXPECT_THROW(TSimValueRegister(0), std::invalid_argument);
    TSimDevice small("x", 4, std::nullopt);
    // 0x10 needs five bits and the register has four. The next line is refused for its length
    // alone, as its five bits are all zero.
    EXPECT_THROW(small.AddRegister(0x10, std::make_unique<TSimValueRegister>(3)), std::invalid_argument);
    EXPECT_THROW(small.AddRegister(TBits(5), std::make_unique<TSimValueRegister>(3)), std::invalid_argument);
}

TEST(SimDevice, InstructionRegistersOfAnyLength) {
    // All the lengths exceed 32 bits, and the last two exceed 64, so the opcode cannot be handled
    // as a single machine word.
    for (const int irLength : {33, 64, 100, 2100}) {
        SCOPED_TRACE(irLength);
        TSimChain chain;
        TSimDevice& dev = chain.AddDevice("long", irLength, 0x00000001u);
        TBits opcode(irLength);
        for (int i = 0; i < irLength; i += 3)
            opcode[i] = true;
        opcode.back() = true; // differs from the word opcodes in its top bit
        // AddRegister hands back the register it now owns as its base type. The downcast is right
        // only because the object made here is a TSimValueRegister.
        auto& user = static_cast<TSimValueRegister&>(
            dev.AddRegister(opcode, std::make_unique<TSimValueRegister>(9, BitsFromWord(0x15A, 9))));
        ResetToIdle(chain);
        // No instruction has been scanned yet, so this shows that the reset itself selected
        // IDCODE.
        EXPECT_EQ(WordFromBits(Scan(chain, false, TBits(32))), 0x1u) << "IDCODE after reset";

        const TBits irOut = Scan(chain, true, opcode);
        ASSERT_EQ(irOut.size(), size_t(irLength));
        EXPECT_EQ(WordFromBits(irOut), 0x1u); // capture "...01", zeros above
        EXPECT_EQ(dev.InstructionBits(), opcode);
        // One scan does both directions: the value captured at its start, 0x15A, comes out while
        // 0x0F0 goes in and takes effect at the update.
        EXPECT_EQ(WordFromBits(Scan(chain, false, BitsFromWord(0x0F0, 9))), 0x15Au);
        EXPECT_EQ(WordFromBits(user.Value()), 0x0F0u);

        Scan(chain, true, TBits(irLength, true)); // all ones: BYPASS
        // BYPASS is one bit that captures 0, so the output is the input one clock late: 0 first,
        // then the first 1, which reads "10" in text.
        EXPECT_EQ(BitsToText(Scan(chain, false, BitsFromText("11"))), "10");
        ClockTms(chain, "11111");
        // IDCODE is opcode 1, widened to the register's length with zeros. The reset must replace
        // the all-ones instruction loaded just before.
        EXPECT_EQ(dev.InstructionBits(), BitsFromWord(1, irLength));
    }
}

TEST(SimDevice, ResetSelectsIdcodeOrBypass) {
    TSimChain chain;
    chain.AddDevice("with", 6, 0x1234A0CFu);
    ResetToIdle(chain);
    EXPECT_EQ(WordFromBits(Scan(chain, false, TBits(32))), 0x1234A0CFu);

    // Without an IDCODE, reset has to select BYPASS. "1011" goes in as 1, 1, 0, 1; a leading 0 and
    // the first three of those come out as 0, 1, 1, 0, which reads "0110".
    TSimChain bare;
    bare.AddDevice("without", 5, std::nullopt);
    ResetToIdle(bare);
    // BYPASS captures 0 and then passes TDI on after one clock.
    EXPECT_EQ(BitsToText(Scan(bare, false, BitsFromText("1011"))), "0110");
    // BYPASS is all ones at the register's length, which for five bits is 0x1F.
    EXPECT_EQ(bare.Device(0).Instruction(), 0x1Fu);
}

TEST(SimDevice, InstructionScanCapturesPatternAndSelectsRegister) {
    TSimChain chain;
    TSimDevice& dev = chain.AddDevice("d", 8, 0x00000001u);
    auto& user = static_cast<TSimValueRegister&>(
        dev.AddRegister(0x42, std::make_unique<TSimValueRegister>(12, BitsFromWord(0xABC, 12))));
    ResetToIdle(chain);

    const TBits irOut = Scan(chain, true, BitsFromWord(0x42, 8));
    EXPECT_EQ(WordFromBits(irOut), 0x01u); // capture pattern "...01"
    EXPECT_EQ(dev.Instruction(), 0x42u);
    // Received holds what came in on TDI, and Sent, checked below, what left on TDO; for this scan
    // they are the new opcode and the capture pattern.
    EXPECT_EQ(dev.LastIrScan().Received, BitsFromWord(0x42, 8));

    const TBits drOut = Scan(chain, false, BitsFromWord(0x123, 12));
    EXPECT_EQ(WordFromBits(drOut), 0xABCu);
    EXPECT_EQ(WordFromBits(user.Value()), 0x123u);
    EXPECT_EQ(dev.LastDrScan().Sent, BitsFromWord(0xABC, 12));
    EXPECT_EQ(dev.LastDrScan().Count, 1);

    // An opcode without a register behaves as BYPASS.
    Scan(chain, true, BitsFromWord(0x77, 8));
    EXPECT_EQ(BitsToText(Scan(chain, false, BitsFromText("11"))), "10");
    // Test-Logic-Reset brings IDCODE back.
    ClockTms(chain, "11111");
    EXPECT_EQ(dev.Instruction(), 0x1u);
}

TEST(SimChain, IdcodesLeaveNearestTdoFirstAndBypassDevicesAddOneBit) {
    TSimChain chain;
    chain.AddDevice("a", 4, 0x0AAAA001u);
    chain.AddDevice("b", 7, std::nullopt);
    chain.AddDevice("c", 32, 0x0CCCC001u);
    ResetToIdle(chain);
    // 65 clocks are 32 for c, one for b's BYPASS bit and 32 for a. Device c was added last and
    // sits nearest TDO, so its IDCODE fills bits 0 to 31, b's captured 0 is bit 32, and a's starts
    // at bit 33.
    const TBits out = Scan(chain, false, TBits(65));
    EXPECT_EQ(WordFromBits(TBits(out.begin(), out.begin() + 32)), 0x0CCCC001u);
    EXPECT_FALSE(out[32]);
    EXPECT_EQ(WordFromBits(TBits(out.begin() + 33, out.end())), 0x0AAAA001u);
}

TEST(SimChain, EmptyChainIsAWireAndFaultsHoldTdo) {
    TSimChain chain;
    // No clock edge is given: with no device between them, TDO follows TDI at once.
    chain.SetLines(false, false, true);
    EXPECT_TRUE(chain.Tdo());
    chain.SetLines(false, false, false);
    EXPECT_FALSE(chain.Tdo());

    chain.AddDevice("a", 4, 0x00000001u);
    chain.SetFault(TdoFault::StuckAtOne);
    ResetToIdle(chain);
    // Without the fault, a's IDCODE would give a single 1 followed by zeros. The second fault is
    // tested with ones going in, so zeros coming out cannot be an echo of the input.
    EXPECT_EQ(Scan(chain, false, TBits(8)), TBits(8, true));
    chain.SetFault(TdoFault::StuckAtZero);
    EXPECT_EQ(Scan(chain, false, TBits(8, true)), TBits(8, false));
}

TEST(SimChain, RecordsTmsAndTdiOfEveryRisingEdge) {
    TSimChain chain;
    chain.StartRecording();
    chain.SetLines(false, true, false);
    chain.SetLines(true, true, false); // edge
    chain.SetLines(true, false, true); // no edge
    chain.SetLines(false, false, true);
    chain.SetLines(true, false, true); // edge
    const auto record = chain.StopRecording();
    // Five line changes but two entries: only a step of TCK from low to high counts, and changing
    // TMS or TDI while TCK stays high records nothing.
    ASSERT_EQ(record.size(), 2u);
    EXPECT_TRUE(record[0].Tms);
    EXPECT_FALSE(record[1].Tms);
    EXPECT_TRUE(record[1].Tdi);
    EXPECT_EQ(chain.ClockCount(), 2u);
}

TEST(TessaplexBoard, ControllerProtocolSelectsChannelAndReadsBack) {
    TTessaplexBoard board(0x0001F473);
    TSimChain& chain = board.BoardChain();
    ResetToIdle(chain);
    EXPECT_EQ(WordFromBits(Scan(chain, false, TBits(32))), 0x0001F473u);
    EXPECT_EQ(board.SelectedChain(), &board.HardChain());

    // Latches the address, then scans the data register, and returns what was captured before the
    // new value took effect. Bit 7 of the address makes it a write, so 0x81 writes register 1 and
    // 0x01 reads it.
    auto access = [&](uint8_t address, uint8_t value) {
        Scan(chain, true, BitsFromWord(TSimBoardController::InstructionAddress, 4));
        Scan(chain, false, BitsFromWord(address, 8));
        Scan(chain, true, BitsFromWord(TSimBoardController::InstructionData, 4));
        return static_cast<uint8_t>(WordFromBits(Scan(chain, false, BitsFromWord(value, 8))));
    };
    access(0x81, 1); // write register 1: soft-device chain
    EXPECT_EQ(board.Controller().SelectedChannel(), 1);
    EXPECT_EQ(board.SelectedChain(), &board.SoftChain());
    EXPECT_EQ(access(0x01, 0), 1); // a read leaves the register alone
    // The read also shifted eight bits in, yet it must not count as a write.
    EXPECT_EQ(board.Controller().WriteCount(), 1);
    // The low two bits choose the chain, where 1 was the soft devices and 2 is the SPI bus, and
    // the device number sits above them: 5 * 4 + 2 = 22.
    access(0x81, (5 & 0x1F) * 4 + 2); // SPI with a device selection
    EXPECT_EQ(board.SelectedChain(), &board.SpiBus());
    EXPECT_EQ(access(0x01, 0) & 1, 0);
}

TEST(SimChain, LongShiftsMatchTheEdgeByEdgePath) {
    // Two equal chains, one clocked edge by edge, one through Clocks: every TDO bit, every
    // register and every scan record must agree, whatever the run lengths.
    auto build = [](TSimChain& chain) {
        chain.AddDevice("a", 5, 0x00011001u);
        TSimDevice& b = chain.AddDevice("b", 70, std::nullopt);
        auto& value = static_cast<TSimValueRegister&>(b.AddRegister(
            0x3, std::make_unique<TSimValueRegister>(130, BitsFromWord(0xDEADBEEFCAFEull, 130))));
        chain.AddDevice("c", 3, 0x00033001u);
        return &value;
    };
    TSimChain slow, fast;
    TSimValueRegister* slowValue = build(slow);
    TSimValueRegister* fastValue = build(fast);
    // A fixed seed keeps the stream the same on every run, so a failure can be repeated.
    std::mt19937 random(5);
    TBits tms, tdi;
    // Appends the TMS path, then the shift clocks, with random TDI throughout. With exit set, TMS
    // is high on the last shift, which still moves a bit while leaving the shift state: add("100",
    // 1, true) appends TMS 1, 0, 0, 1.
    auto add = [&](std::string_view path, int shifts, bool exit) {
        for (char c : path) {
            tms.push_back(c == '1');
            tdi.push_back(random() & 1);
        }
        for (int i = 0; i < shifts; ++i) {
            tms.push_back(exit && i + 1 == shifts);
            tdi.push_back(random() & 1);
        }
    };
    // Five ones reset both chains from whatever state they are in, and the 0 moves on to
    // Run-Test/Idle.
    add("111110", 0, false);
    add("1100", 78, true); // IR: c, b (opcode 3 in its low bits), a
    add("10", 0, false);
    add("100", 700, true); // DR through the 130-bit register and two IDCODEs
    add("10", 0, false);
    add("100", 1, true);      // a one-bit shift
    add("1100", 1000, false); // left in Shift-IR
    // A known instruction: b's 130-bit register (opcode 3), a and c in BYPASS.
    TBits ir(3, true);
    // The bits for the device nearest TDO go first. After c's three ones come b's 70 bits, 1, 1
    // and 68 zeros, which is opcode 3, and then a's five ones: 3 + 70 + 5 = 78.
    ir.insert(ir.end(), {true, true});
    ir.insert(ir.end(), 68, false);
    ir.insert(ir.end(), 5, true);
    // The chain was left in Shift-IR, so this path goes out through Exit1-IR and Update-IR, past
    // both select states, and through Capture-IR back into Shift-IR.
    for (char c : std::string_view("111100")) {
        tms.push_back(c == '1');
        tdi.push_back(false);
    }
    for (size_t i = 0; i < ir.size(); ++i) {
        // TMS goes high together with the last bit. One clock later would shift an extra bit and
        // misplace the whole instruction.
        tms.push_back(i + 1 == ir.size());
        tdi.push_back(ir[i]);
    }
    add("10", 0, false);
    // Then a DR scan sent in pieces shorter than the register, which turn it as a ring.
    const size_t shortFrom = tms.size();
    add("100", 700, true);
    add("10", 0, false);
    TBits expected;
    for (size_t i = 0; i < tms.size(); ++i)
        expected.push_back(slow.Clock(tms[i], tdi[i]));
    TBitStream tdo;
    // In uneven pieces, so runs start and end inside words; the last DR scan in pieces
    // shorter than its registers, which turn them as rings.
    for (size_t from = 0; from < tms.size();) {
        const size_t longest = from >= shortFrom ? 40 : 300;
        // The piece is 1 to longest clocks, cut to what is left. It is never zero, so the loop
        // always moves on.
        const size_t n = std::min<size_t>(tms.size() - from, 1 + random() % longest);
        fast.Clocks(TBitStream(TBits(tms.begin() + from, tms.begin() + from + n)),
                    TBitStream(TBits(tdi.begin() + from, tdi.begin() + from + n)), tdo);
        from += n;
    }
    // Clocks appends to tdo, so the pieces add up to one stream that must match the slow chain bit
    // for bit.
    EXPECT_EQ(tdo.ToBits(), expected);
    EXPECT_EQ(fast.ClockCount(), slow.ClockCount());
    for (int d = 0; d < 3; ++d) {
        SCOPED_TRACE(d);
        EXPECT_EQ(fast.Device(d).InstructionBits(), slow.Device(d).InstructionBits());
        EXPECT_EQ(fast.Device(d).LastDrScan().Received, slow.Device(d).LastDrScan().Received);
        EXPECT_EQ(fast.Device(d).LastDrScan().Sent, slow.Device(d).LastDrScan().Sent);
        EXPECT_EQ(fast.Device(d).State(), slow.Device(d).State());
    }
    EXPECT_EQ(fast.Tdo(), slow.Tdo());
    EXPECT_EQ(fastValue->Value(), slowValue->Value());
    // Guards the comparison itself: were b's instruction not 3, both chains could agree without
    // the 130-bit register ever having been shifted in the last scan.
    EXPECT_EQ(fast.Device(1).Instruction(), 3u);
    // Faults hold TDO on the fast path too.
    fast.SetFault(TdoFault::StuckAtOne);
    TBitStream stuck;
    fast.Clocks(TBitStream(TBits(200, false)), TBitStream(TBits(200, false)), stuck);
    EXPECT_EQ(stuck.ToBits(), TBits(200, true));
}

TEST(SimParallelPort, RegistersPresenceLoopAndChainLines) {
    TTessaplexBoard board;
    TSimParallelPort port(0x378, board);
    EXPECT_EQ(port.ReadByte(0x377), 0xFF); // outside the port: floating bus
    // 0x55 and 0xAA are complements, so each data bit is seen both set and clear.
    for (const uint8_t value : {0x55, 0xAA}) {
        port.WriteByte(0x378, value);
        EXPECT_EQ(port.ReadByte(0x378), value);
    }
    // Data bit 6 loops to Busy (status bit 7, read inverted) and Paper-Out (status bit 5).
    struct Case {
        uint8_t data;
        uint8_t busyAndPaperOut;
    };
    // Mask 0xA0 keeps bits 7 and 5. Data 0x40 drives both lines high, which reads as Busy 0 and
    // Paper-Out 1, or 0x20; data 0x00 gives the reverse, 0x80.
    for (const Case c : {Case{0x40, 0x20}, Case{0x00, 0x80}}) {
        port.WriteByte(0x378, c.data);
        EXPECT_EQ(port.ReadByte(0x379) & 0xA0, c.busyAndPaperOut) << int(c.data);
        EXPECT_TRUE(port.ReadByte(0x379) & 0x08) << "Error stays high";
    }
    port.WriteByte(0x379, 0); // the status register takes no writes
    // The board-controller chain answers its IDCODE on status bit 4, first bit first.
    auto clockBoard = [&](bool tms, bool tdi) {
        const uint8_t lines = uint8_t((tms ? 2 : 0) | (tdi ? 4 : 0));
        port.WriteByte(0x378, lines);
        const bool tdo = port.ReadByte(0x379) & 0x10;
        port.WriteByte(0x378, lines | 1);
        port.WriteByte(0x378, lines);
        return tdo;
    };
    // Five ones reset the chain, 0 goes to Run-Test/Idle and 100 to Shift-DR. Reset has selected
    // IDCODE, so no instruction scan is needed.
    for (const char c : std::string("111110100"))
        clockBoard(c == '1', false);
    uint32_t idcode = 0;
    for (int i = 0; i < 32; ++i)
        idcode |= uint32_t(clockBoard(i == 31, false)) << i;
    EXPECT_EQ(idcode, 0x0001C473u);
    // The multiplexed chain's TMS sits on control bit 1, which the hardware inverts.
    port.WriteByte(0x37A, 0x00); // TMS line high
    const uint64_t before = board.HardChain().ClockCount();
    // Data bit 3 is this chain's clock. Each pair of writes makes one rising edge, so five pairs
    // must add exactly five clocks.
    for (int i = 0; i < 5; ++i) {
        port.WriteByte(0x378, 0x08);
        port.WriteByte(0x378, 0x00);
    }
    EXPECT_EQ(board.HardChain().ClockCount() - before, 5u);
    port.SetCableAttached(false);
    // Without the cable the lines read high, and bit 7 alone reads 0 because Busy is inverted.
    EXPECT_EQ(port.ReadByte(0x379), 0x7F);
}

TEST(TessaplexSimModule, BoardsComeFromTheEnvironmentAndKeepTheirState) {
    const QString path = testing_support::SystemDir() + QStringLiteral("/") + TessaplexSimModuleName;
    // The module reads the board count once per process, when it is loaded.
    RUN_IN_CHILD_PROCESS_IF_LOADED(path);
    // Has to come before LoadLibrary, since a count set later would not be seen by this load.
    qputenv(SimBoardsVariable, "2");
    HMODULE module = LoadLibrary(path);
    ASSERT_TRUE(module) << LastModuleError().toStdString();
    auto count = reinterpret_cast<TTessaplexSim_PortCount>(GetProcAddress(module, "TessaplexSim_PortCount"));
    auto address =
        reinterpret_cast<TTessaplexSim_PortAddress>(GetProcAddress(module, "TessaplexSim_PortAddress"));
    auto read = reinterpret_cast<TTessaplexSim_ReadByte>(GetProcAddress(module, "TessaplexSim_ReadByte"));
    auto write = reinterpret_cast<TTessaplexSim_WriteByte>(GetProcAddress(module, "TessaplexSim_WriteByte"));
    ASSERT_TRUE(count && address && read && write);
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(address(0), 0x378);
    EXPECT_EQ(address(1), 0x278);
    // There is no third board, and 0 is the answer for an index without a port.
    EXPECT_EQ(address(2), 0);
    write(0x278, 0xA5);
    // Loaded a second time (as by another module), the same board answers.
    HMODULE again = LoadLibrary(path);
    auto readAgain = reinterpret_cast<TTessaplexSim_ReadByte>(GetProcAddress(again, "TessaplexSim_ReadByte"));
    // Both handles refer to one loaded module with one set of boards, so a byte written through
    // the first is read through the second. The first board's latch at 0x378 still reads 0.
    EXPECT_EQ(readAgain(0x278), 0xA5);
    EXPECT_EQ(read(0x378), 0x00);
    EXPECT_EQ(read(0x1234), 0xFF);
    // Each LoadLibrary has its own FreeLibrary; the module stays loaded until the last one.
    FreeLibrary(again);
    FreeLibrary(module);
}

// A process that keeps the module loaded gets boards as a fresh load would make them, from
// the configuration of the moment, when it asks for them afresh.
TEST(TessaplexSimModule, ResetBoardsMakesThemAfreshFromTheConfigurationOfTheMoment) {
    HMODULE module = LoadLibrary(testing_support::SystemDir() + QStringLiteral("/") + TessaplexSimModuleName);
    ASSERT_TRUE(module) << LastModuleError().toStdString();
    auto reset =
        reinterpret_cast<TTessaplexSim_ResetBoards>(GetProcAddress(module, "TessaplexSim_ResetBoards"));
    auto count = reinterpret_cast<TTessaplexSim_PortCount>(GetProcAddress(module, "TessaplexSim_PortCount"));
    auto usbCount = reinterpret_cast<TTessaplexSim_UsbCount>(GetProcAddress(module, "TessaplexSim_UsbCount"));
    auto read = reinterpret_cast<TTessaplexSim_ReadByte>(GetProcAddress(module, "TessaplexSim_ReadByte"));
    auto write = reinterpret_cast<TTessaplexSim_WriteByte>(GetProcAddress(module, "TessaplexSim_WriteByte"));
    auto add =
        reinterpret_cast<TTessaplexSim_AddSoftDevices>(GetProcAddress(module, "TessaplexSim_AddSoftDevices"));
    auto remove = reinterpret_cast<TTessaplexSim_RemoveSoftDevices>(
        GetProcAddress(module, "TessaplexSim_RemoveSoftDevices"));
    auto attach = reinterpret_cast<TTessaplexSim_SetCableAttached>(
        GetProcAddress(module, "TessaplexSim_SetCableAttached"));
    ASSERT_TRUE(reset && count && usbCount && read && write && add && remove && attach);

    qputenv(SimBoardsVariable, "2");
    ASSERT_EQ(reset(), 0);
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(usbCount(), 2);
    // This and the next steps leave marks for the reset to remove: a byte in the second board's
    // latch, the first board's cable unplugged, and a device added to the second board's soft
    // chain.
    write(0x278, 0xA5);
    EXPECT_EQ(attach(0, 0), 0);
    EXPECT_EQ(read(0x379), 0x7F) << "unplugged";
    ASSERT_EQ(add(1, "IOB_1x8"), 0);

    qputenv(SimBoardsVariable, "1");
    ASSERT_EQ(reset(), 0);
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(usbCount(), 1);
    // With one board nothing answers at 0x278, so the read gives the floating 0xFF instead of the
    // 0xA5 written before.
    EXPECT_EQ(read(0x278), 0xFF) << "the second board is gone";
    EXPECT_NE(read(0x379), 0x7F) << "plugged in again";
    EXPECT_NE(remove(1, 1), 0) << "no second board to change";

    qputenv(SimBoardsVariable, "2");
    ASSERT_EQ(reset(), 0);
    // The second board is a new one and not the old one brought back, so its latch holds 0 and not
    // 0xA5.
    EXPECT_EQ(read(0x278), 0x00) << "the second board as at power-up";
    FreeLibrary(module);
}

TEST(TessaplexSimModule, SoftChainsChangeOnRequestAndBadRequestsAreRefused) {
    qputenv(SimBoardsVariable, "1");
    HMODULE module = LoadLibrary(testing_support::SystemDir() + QStringLiteral("/") + TessaplexSimModuleName);
    ASSERT_TRUE(module) << LastModuleError().toStdString();
    auto add =
        reinterpret_cast<TTessaplexSim_AddSoftDevices>(GetProcAddress(module, "TessaplexSim_AddSoftDevices"));
    auto remove = reinterpret_cast<TTessaplexSim_RemoveSoftDevices>(
        GetProcAddress(module, "TessaplexSim_RemoveSoftDevices"));
    ASSERT_TRUE(add && remove);
    // Zero means the request was carried out in full; any other value is a refusal, which these
    // checks want for a wrong board, a null list and impossible counts.
    EXPECT_NE(add(99, "IOB_1x8"), 0) << "no such board";
    EXPECT_NE(add(0, nullptr), 0);
    EXPECT_NE(remove(0, -1), 0);
    EXPECT_NE(remove(0, 100000), 0) << "more devices than the chain holds";
    EXPECT_EQ(add(0, "IOB_1x8,NoSuchDevice"), 2) << "the unknown name is refused, IOB_1x8 stays";
    // Succeeds only because IOB_1x8 stayed when the name after it was refused: a failed add can
    // still have lengthened the chain, and the caller has to take those devices off again.
    EXPECT_EQ(remove(0, 1), 0);
    EXPECT_EQ(add(0, "IOB_1x8,RAM_16x32"), 0);
    // Takes off both devices just added, leaving the chain as the test found it for others in the
    // same process.
    EXPECT_EQ(remove(0, 2), 0);
    FreeLibrary(module);
}
