/*
 * Drives JTAG chains and the SPI devices of a board over a cable, from single pins up to register
 * loads, chain scans and pin sampling. Shifts and TAP moves do not go to the cable at once: they
 * append clocks to FQueue, FTap follows them, and the outermost Operation hands the whole queue to
 * the cable in one transfer, or earlier when an answer is needed. A channel must be open before it
 * is clocked, and opens nest by count. ScanChain fills the device list, whose instruction lengths
 * the addressed shifts then depend on. Devices get their names and descriptions from the device
 * manager, and whatever drops out of a list is retired rather than destroyed, so pointers handed
 * out earlier stay valid.
 */
#include "chainwarden/JTagObjects.h"

#include <algorithm>

#include <QFileInfo>

#include "chainwarden/BSDLObjects.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/plugin/server/RT_FileOwnership.h"

#include "rtl/device/Rt_KorvoDevices.h"
#include "rtl/util/RT_Numbers.h"
#include "rtl/util/RT_Strings.h"

namespace chainwarden {

namespace {

// A plain pointer that owns nothing and may be null; a device built while it is null gets no names
// at all.
IDeviceManager* GDeviceManager = nullptr;

// Moved through the whole chain by the length measurement; newest bit on the left.
const QString ChainMarker = QStringLiteral("111110100101001000010011");
// The searches see 34, 134, ... 934 bits. The marker takes 24 of them, so the longest chain that
// can be measured has 934 - 24 = 910 devices.
constexpr int ChainMarkerTries = 10;
// Must be at least the sum of the instruction register lengths on the chain, because the fill has
// to reach the last register without knowing how long each one is.
constexpr int BypassFillClocks = 4097;
// The exit clock of the fill shifts one more one.
constexpr int BypassFillBits = BypassFillClocks + 1;
// More than the 910 devices the marker search can measure, so on such a chain the zeros have come
// out at TDO before it is sampled.
constexpr int FlushClocks = 1000;

// Stands for a position in the controller calls, not for a real device: AccessControllerRegister
// turns it into one access for each device of the chain. The routing code passes the same value as
// 0xFF.
constexpr uint8_t ControllerAllDevices = 255;
constexpr uint32_t ControllerInstructionAddress = 0x0B;
constexpr uint32_t ControllerInstructionData = 0x0A;
// Written to all controllers by SPI_SelectDevice and then remembered by the port as the selected
// channel.
constexpr uint8_t SpiBoardChannel = 2;

// The one-bit pattern of a fill shift: ones for a fill bit of 1, else zeros.
TBitVector FillBits(uint32_t RepeatBit) {
    // One bit is enough as a pattern because QueueShift repeats it for as many clocks as the shift
    // has.
    return TBitVector::Filled(1, RepeatBit == 1);
}

} // namespace

// When OpenChannel raises, the guard was never constructed and its destructor does not run, so
// OpenChannel has to undo its own half-finished open.
TOpenChannelGuard::TOpenChannelGuard(TJTagChannel& Channel)
    : FChannel(Channel) {
    FChannel.OpenChannel();
}

// The way out for exceptions. An error thrown from here during unwinding would end the program, so
// it is swallowed; a normal exit calls Close() instead, which lets errors of the last flush reach
// the caller.
TOpenChannelGuard::~TOpenChannelGuard() {
    if (!FOpen) return;
    try {
        FChannel.CloseChannel();
    } catch (...) {
        // the failure that ended the sequence is what the caller hears of
    }
}

void TOpenChannelGuard::Close() {
    // Cleared first, so that a CloseChannel that raises is not followed by a second close from the
    // destructor.
    FOpen = false;
    FChannel.CloseChannel();
}

IDeviceManager* JTagDeviceManager() {
    return GDeviceManager;
}
// Takes no ownership. Devices read their names from the manager once, in their constructor, so
// devices that already exist keep the names they have.
void SetJTagDeviceManager(IDeviceManager* Manager) {
    GDeviceManager = Manager;
}

QString BitsOfWord(uint32_t Value, int32_t Count) {
    // Widening from unsigned keeps a value with bit 31 set positive in the 64-bit argument.
    return Int64ToBinaryStr(int64_t(Value), Count);
}

// ---------------------------------------------------------------------------------------
// Port list

TJtagPortList::TJtagPortList(std::unique_ptr<TJtagUsbCableSource> UsbCables,
                             std::unique_ptr<TJtagPort> ParallelPort)
    : FUsbCables(std::move(UsbCables)) {
    // Entry 0 is the parallel port and may be null. FFurtherEntries runs beside FPorts with one
    // flag per entry, so the two must grow and shrink together.
    FPorts.push_back(std::move(ParallelPort));
    FFurtherEntries.push_back(false);
}

TJtagPortList::~TJtagPortList() = default;

// Adds what is new and keeps existing entries at their index, so an index stays good from one scan
// to the next until ReleaseJTagPorts has been called.
void TJtagPortList::ScanJTagPorts() {
    const int32_t cables = FUsbCables ? FUsbCables->CountCables() : 0;
    // Raised before any list is touched, so a failed count leaves the port list as it was.
    if (cables < 0) throw EJTagError(QStringLiteral("The USB cable count %1 is not valid.").arg(cables));
    if (FReleased) {
        // Entry 0 stays; the others are made again as the cables and ports are found now.
        FReleased = false;
        // Moved aside before the resize below, which would otherwise destroy ports that callers
        // may still hold from GetJTagPort.
        for (size_t index = 1; index < FPorts.size(); ++index)
            FRetired.push_back(std::move(FPorts[index]));
        FPorts.resize(1);
        FFurtherEntries.resize(1);
        FUsbEntries.clear();
        if (FPorts.front()) FPorts.front()->DropFurtherPorts();
    }
    // Starts after the cables already listed: with two entries known and three cables found, only
    // cable 2 gets a new port. When fewer cables are found than before, nothing is added or
    // removed.
    for (int32_t usbIndex = int32_t(FUsbEntries.size()); usbIndex < cables; ++usbIndex) {
        // The index is noted before the push, while Length() is still the place the new port will
        // take. It has to be kept because further parallel ports found by an earlier scan can lie
        // between two USB entries.
        FUsbEntries.push_back(Length());
        FPorts.push_back(FUsbCables->MakePort(usbIndex));
        FFurtherEntries.push_back(false);
    }
    if (FPorts.front())
        for (auto& port : FPorts.front()->FindFurtherPorts()) {
            FPorts.push_back(std::move(port));
            FFurtherEntries.push_back(true);
        }
    // Published: entry 0, the entries of the cables present now, and every further parallel
    // port; a USB entry between them whose cable is gone stays listed and finds nothing.
    int32_t published = 1;
    // With USB entries at 1 and 2 and one cable left, this gives 2, so entry 2 drops out. A
    // further parallel port at entry 3 would raise the count to 4 and keep entry 2 listed.
    for (int32_t usbIndex = 0; usbIndex < cables; ++usbIndex)
        published = std::max(published, FUsbEntries[size_t(usbIndex)] + 1);
    for (int32_t index = 0; index < Length(); ++index)
        if (FFurtherEntries[size_t(index)]) published = std::max(published, index + 1);
    FPublishedCount = published;
}

// Only marks the list. The entries stay as they are until the next ScanJTagPorts retires and
// rebuilds them.
void TJtagPortList::ReleaseJTagPorts() {
    if (FUsbCables) FUsbCables->ReleaseCables();
    FReleased = true;
}

// A negative index is an error, one past the end is answered with null. The limit is the full list
// and not FPublishedCount, and entry 0 can be null as well.
IJtagPort* TJtagPortList::GetJTagPort(int32_t Index) const {
    if (Index < 0) throw EJTagError(QStringLiteral("JTAG port index %1 is negative.").arg(Index));
    if (Index >= Length()) return nullptr;
    return FPorts[Index].get();
}

// A value outside 1..255 is ignored and the old one stays; 255 is also the most that
// TClockDelay::Ticks can hold.
void TJtagPortList::SetJTagTicks(int32_t Ticks) {
    if (Ticks >= 1 && Ticks <= 255) FTicks = Ticks;
}

// ---------------------------------------------------------------------------------------
// Channel: life, devices, the queue

TJTagChannel::TJTagChannel(QString Name, TJtagPort* OwnerPort, TJTagCable* Cable, TJTagChannel* BoardChannel)
    : FName(std::move(Name))
    , FOwnerPort(OwnerPort)
    , FCable(Cable)
    , FBoardChannel(BoardChannel) {}

TJTagChannel::~TJTagChannel() = default;

void TJTagChannel::SetCable(TJTagCable* Cable) {
    // With the chain open, CloseChannel would later close the new cable and leave the old one
    // claimed.
    if (FOpenCount > 0)
        throw EJTagError(QStringLiteral("%1: the cable cannot change while the chain is open.").arg(FName));
    FCable = Cable;
}

TJTagDevice* TJTagChannel::DeviceAt(int32_t Index) const {
    return IsOnline(Index) ? FDevices[Index].get() : nullptr;
}

// Compares addresses, so a retired device answers -1. Positions can change with a scan; ask again
// rather than keep one.
int32_t TJTagChannel::IndexOfDevice(const TJTagDevice* Device) const {
    for (size_t i = 0; i < FDevices.size(); ++i)
        if (FDevices[i].get() == Device) return static_cast<int32_t>(i);
    return -1;
}

InterfacePtr<IJTagDevice> TJTagChannel::GetDevice(int32_t AIndex) {
    return InterfacePtr<IJTagDevice>(DeviceAt(AIndex));
}

InterfacePtr<IJtagPort> TJTagChannel::GetOwnerJtagPort() {
    return InterfacePtr<IJtagPort>(FOwnerPort);
}

// The three vectors hold one bit per clock and must stay equally long, Captured must equal the
// number of set bits in Capture, and the delays refer to clock positions. Hence everything is
// reset together.
void TJTagChannel::TScanQueue::Clear() {
    Tms.Clear();
    Tdi.Clear();
    Capture.Clear();
    Captured = 0;
    Delays.clear();
}

// Wraps each queueing action. Nested operations only add to the queue; the one at depth 1 sends it
// when its body is done. That is how a Load made of several moves and shifts becomes a single
// transfer.
template <class F> auto TJTagChannel::Operation(F&& Body) {
    struct TDepth {
        int32_t& Depth;
        explicit TDepth(int32_t& D)
            : Depth(D) {
            ++Depth;
        }
        ~TDepth() { --Depth; }
    } depth(FOperationDepth);
    // The depth counter lives outside the try, so in the handler below it still includes this call
    // and 1 still means the outermost operation.
    try {
        if constexpr (std::is_void_v<decltype(Body())>) {
            Body();
            if (FOperationDepth == 1) FlushQueue();
        } else {
            // The result is fetched before the flush. A body that needs captured bits has to call
            // FlushQueue itself, since the bits answered by the flush here are dropped.
            auto result = Body();
            if (FOperationDepth == 1) FlushQueue();
            return result;
        }
    } catch (...) {
        // Half-built clocks must not go out with the next operation. An inner failure leaves the
        // queue alone, because the outer operation may still handle it or clears it in turn.
        if (FOperationDepth == 1) FQueue.Clear();
        throw;
    }
}

// Sends everything queued and answers the captured bits in clock order, counted from the previous
// flush. An empty queue answers an empty vector without calling the cable.
TBitVector TJTagChannel::FlushQueue() {
    if (FQueue.IsEmpty()) return {};
    // This writes through the board channel, which has a queue of its own, so the clocks waiting
    // here are not disturbed.
    if (FOpenCount > 0) TakeRouteBack();
    const int64_t expected = FQueue.Captured;
    TBitVector tdo;
    // Without a cable, clocks that capture nothing are simply dropped and the TAP model still
    // moves; only a queue that expects bits back is an error.
    if (FCable) {
        // The mask by reference: a copy of it would cost every capturing scan an allocation.
        static const TBitVector noCapture;
        tdo = FCable->Transfer(FQueue.Tms, FQueue.Tdi, expected > 0 ? FQueue.Capture : noCapture,
                               FQueue.Delays);
    } else if (expected > 0) {
        FQueue.Clear();
        throw EJTagError(QStringLiteral("%1: no cable is attached to read the chain from.").arg(FName));
    }
    // Cleared before the size check, so that a short answer does not leave clocks behind to be
    // sent a second time.
    FQueue.Clear();
    // A cable that loses bits must not pass the rest off as the register's value.
    if (tdo.Size() != expected)
        throw EJTagError(
            QStringLiteral("%1: the cable returned %2 of %3 bits.").arg(FName).arg(tdo.Size()).arg(expected));
    return tdo;
}

// Queues one clock with TDI at its present level and moves the TAP model along with it. The pin
// fields end as the cable leaves them, with TCK low.
void TJTagChannel::QueueClock(bool Tms) {
    FQueue.Tms.Append(Tms);
    FQueue.Tdi.Append(FTDI != 0);
    FQueue.Capture.Append(false);
    FTMS = Tms ? 1 : 0;
    FTCK = 0;
    FTap.NextState(Tms ? 1 : 0);
}

// From is not compared with the TAP model, so a caller must name the state the chain is really in.
// Bit 0 of the path goes first: Run-Test/Idle to Shift-DR is TMS 1, 0, 0.
void TJTagChannel::QueuePath(TTapState From, TTapState To) {
    const TTmsPath path = ShortestTmsPath(From, To);
    for (int i = 0; i < path.Length; ++i)
        QueueClock((path.Bits >> i) & 1);
}

// Answers where this shift's captured bits begin among all bits captured since the last flush. An
// empty pattern or a count of 0 or less queues nothing, not even the exit clock, so a caller must
// then put the exit on another shift.
int64_t TJTagChannel::QueueShift(const TBitVector& Bits, int64_t BitCount, bool ExitOnLastBit, bool Capture) {
    const int64_t start = FQueue.Captured;
    if (Bits.IsEmpty() || BitCount <= 0) return start;
    // The TAP leaves the shift state on the very clock that moves the last bit: eight bits with
    // exit are seven clocks at TMS 0 and one at TMS 1.
    FQueue.Tms.AppendFill(false, BitCount - 1);
    FQueue.Tms.Append(ExitOnLastBit);
    FQueue.Tdi.AppendRepeated(Bits, BitCount);
    FQueue.Capture.AppendFill(Capture, BitCount);
    if (Capture) FQueue.Captured += BitCount;
    // TDI keeps the last bit shifted; the TAP model takes the same clocks, of which all
    // but the last lead to a state that holds under TMS 0.
    FTDI = Bits.Get((BitCount - 1) % Bits.Size()) ? 1 : 0;
    FTMS = ExitOnLastBit ? 1 : 0;
    FTCK = 0;
    // Stops as soon as the state no longer changes, so a fill of 4098 bits begun in a shift state
    // costs one round instead of 4097.
    for (int64_t i = 0; i + 1 < BitCount; ++i) {
        const TTapState before = FTap.GetState();
        if (FTap.NextState(0) == before) break;
    }
    FTap.NextState(ExitOnLastBit ? 1 : 0);
    return start;
}

// Queue must answer the start index from QueueShift. When capturing, the queue is flushed here
// even inside an outer operation, and Mid cuts out this shift's bits: with 24 captured bits
// waiting before an 8-bit shift, it takes bits 24..31. Without capture the clocks stay queued for
// the outermost operation.
template <class Q> TBitVector TJTagChannel::ShiftAndAnswer(int64_t BitCount, bool Capture, Q&& Queue) {
    return Operation([&] {
        const int64_t start = Queue();
        if (!Capture) return TBitVector();
        return FlushQueue().Mid(start, BitCount);
    });
}

void TJTagChannel::TakeRouteBack() {
    // Another chain of the board opened between two operations of this open one (a panel's
    // refresh while a long play waits) routed the cable to itself: this chain, not clocked
    // meanwhile, takes the route back before its bits go out.
    if (FRouting.Multiplexed && FOwnerPort && FOwnerPort->SelectedBoardChannel() != FRouting.ChannelAddress) {
        // 0xFF addresses every controller. The port's record is changed only after the write, so a
        // write that raises is tried again next time.
        WriteControllerRegister(0xFF, FRouting.ChannelAddress);
        FOwnerPort->SetSelectedBoardChannel(FRouting.ChannelAddress);
    }
}

// The first open routes the board, claims the cable and, on a JTAG chain, resets the TAP and goes
// to Run-Test/Idle; further opens only count. Each successful open needs one CloseChannel. The
// answer is -1, true as a LongBool.
LongBool TJTagChannel::OpenChannel() {
    if (FOpenCount == 0) {
        // Without a port to remember the selection, it is written every time.
        if (FRouting.Multiplexed &&
            (!FOwnerPort || FOwnerPort->SelectedBoardChannel() != FRouting.ChannelAddress)) {
            WriteControllerRegister(0xFF, FRouting.ChannelAddress);
            if (FOwnerPort) FOwnerPort->SetSelectedBoardChannel(FRouting.ChannelAddress);
        }
        if (FCable) FCable->Open();
        // The cable has just put its lines low, and the pin fields must agree, or WriteLines would
        // see a clock edge that never happened.
        FTCK = FTMS = FTDI = FTDO = 0;
        FLastTCK = 0;
        // Drops clocks that a failed last flush may have left behind.
        FQueue.Clear();
        if (FRouting.IsJTag) {
            // Counted as open before the reset goes out, because FlushQueue checks the board
            // routing only for an open channel.
            FOpenCount = 1;
            try {
                ForceToState(RUN_TEST_IDLE);
            } catch (...) {
                // The failed open is undone here completely, so the caller has nothing to close.
                FOpenCount = 0;
                if (FCable) FCable->Close();
                throw;
            }
            return -1;
        }
    }
    // Reached by nested opens and by the first open of a channel that is not JTAG, which gets no
    // TAP clocks.
    ++FOpenCount;
    return -1;
}

// A close without an open is ignored. An inner close only lowers the count; flushing, routing
// onward and releasing the cable wait for the last one.
void TJTagChannel::CloseChannel() {
    if (FOpenCount <= 0) return;
    if (FOpenCount > 1) {
        --FOpenCount;
        return;
    }
    try {
        // Flushed while still open, so that the last bits too find their chain routed.
        FlushQueue();
        FOpenCount = 0;
        // 0xFF as NextChannel means that the board stays routed where it is.
        if (FRouting.Multiplexed && FRouting.NextChannel != 0xFF) {
            WriteControllerRegister(0xFF, FRouting.NextChannel);
            if (FOwnerPort) FOwnerPort->SetSelectedBoardChannel(FRouting.NextChannel);
        }
    } catch (...) {
        // Set again because FlushQueue may have raised before the count was cleared. Failed or
        // not, the channel ends closed and the cable is released.
        FOpenCount = 0;
        if (FCable) FCable->Close();
        throw;
    }
    if (FCable) FCable->Close();
}

void TJTagChannel::AddJtagDelay(uint8_t AValue) {
    // The pause belongs to the next clock to be queued: with eight clocks waiting it gets Clock 8,
    // which means after the last one if nothing follows. Two calls in a row give two entries for
    // the same clock.
    Operation([&] { FQueue.Delays.push_back({FQueue.Tms.Size(), AValue}); });
}

// The queue goes to the cable first, since the cable's own flush can only send what it has already
// been given.
void TJTagChannel::FlushJTAGBuffer() {
    Operation([&] {
        FlushQueue();
        if (FCable) FCable->Flush();
    });
}

// Turns single pin changes into queued clocks: a rise of TCK notes TMS and TDI, the fall queues
// one clock with the noted levels. The TAP model takes no step here.
void TJTagChannel::WriteLines() {
    Operation([&] {
        if (FTCK && !FLastTCK) {
            // The levels at the rising edge are the ones that count, so changes made while TCK is
            // high must not alter the clock queued at the fall.
            FLatchedTMS = FTMS;
            FLatchedTDI = FTDI;
        } else if (!FTCK && FLastTCK) {
            FQueue.Tms.Append(FLatchedTMS != 0);
            FQueue.Tdi.Append(FLatchedTDI != 0);
            FQueue.Capture.Append(false);
        } else if (!FTCK) {
            // With TCK low and no edge, the new levels go straight to the cable, after the clocks
            // that were queued before them.
            FlushQueue();
            if (FCable) FCable->Lines(FTMS != 0, FTDI != 0, false);
        }
        FLastTCK = FTCK;
    });
}

// The queue is flushed first so that TDO is read after the clocks asked for so far. No clock is
// added, and without a cable the answer is 0.
void TJTagChannel::SampleTDO() {
    Operation([&] {
        FlushQueue();
        FTDO = FCable && FCable->Lines(FTMS != 0, FTDI != 0, true) ? 1 : 0;
    });
}

void TJTagChannel::NextState(int32_t ATMS) {
    Operation([&] { QueueClock(ATMS != 0); });
}

// Five clocks at TMS 1 lead to Test-Logic-Reset from whatever state the TAP is in. The model is
// then set outright, as it may have been wrong before.
void TJTagChannel::ResetTAP() {
    Operation([&] {
        for (int i = 0; i < 5; ++i)
            QueueClock(true);
        FTap.SetState(TEST_LOGIC_RESET);
    });
}

void TJTagChannel::MoveFromStateToState(TTapState AStateFrom, TTapState AStateTo) {
    Operation([&] { QueuePath(AStateFrom, AStateTo); });
}

// Relies on the TAP model being right. When the state of the chain is in doubt, use ForceToState.
void TJTagChannel::MoveToState(TTapState AState) {
    MoveFromStateToState(CurrentTapState(), AState);
}

// The reset and the path go out together; to Run-Test/Idle that is five clocks at TMS 1 and one at
// 0. The reset also discards the instructions the devices had loaded.
void TJTagChannel::ForceToState(TTapState AState) {
    Operation([&] {
        ResetTAP();
        QueuePath(TEST_LOGIC_RESET, AState);
    });
}

// ---------------------------------------------------------------------------------------
// Raw and addressed shifts

int64_t TJTagChannel::QueueDeviceDR(const TBitVector& Bits, int64_t BitCount, int32_t DeviceIndex,
                                    bool ExitOnLastBit, bool Capture) {
    // Index 0 is nearest TDI and the last device nearest TDO. The other devices must be in BYPASS,
    // holding one bit each. Device 1 of 4 with 8 data bits takes 2 zeros, the data and 1 zero, 11
    // clocks in all, and only the 8 in the middle are captured.
    const TBitVector zero = TBitVector::Filled(1, false);
    QueueShift(zero, GetDeviceCountConst() - DeviceIndex - 1, false, false);
    // For device 0 no padding follows, because the next call then queues nothing; the exit has to
    // fall on the last data bit.
    const int64_t start = QueueShift(Bits, BitCount, ExitOnLastBit && DeviceIndex == 0, Capture);
    QueueShift(zero, DeviceIndex, ExitOnLastBit, false);
    return start;
}

int64_t TJTagChannel::QueueDeviceIR(const TBitVector& Bits, int32_t DeviceIndex, bool ExitOnLastBit,
                                    bool Capture) {
    // Instruction registers differ in length, so the walk goes from the device at TDO down to
    // device 0. The others get ones, which is the BYPASS instruction. With lengths 4, 8 and 5 and
    // device 1 addressed, that is 5 ones, 8 instruction bits and 4 ones.
    const TBitVector one = TBitVector::Filled(1, true);
    int64_t start = FQueue.Captured;
    for (int32_t i = GetDeviceCountConst() - 1; i >= 0; --i) {
        // One wrong length moves the bits of the devices around it, which is why ScanChain checks
        // the sum. The first call for a device may read its BSDL file.
        const int32_t length = FDevices[i]->GetInstructionLength();
        const bool exit = ExitOnLastBit && i == 0;
        if (i == DeviceIndex)
            start = QueueShift(Bits, length, exit, Capture);
        else
            QueueShift(one, length, exit, false);
    }
    return start;
}

TBitVector TJTagChannel::ShiftBits(const TBitVector& Bits, int64_t BitCount, bool ExitOnLastBit,
                                   bool Capture) {
    // Nothing is clocked for an empty pattern, so the TAP does not leave the shift state even when
    // an exit was asked for.
    if (Bits.IsEmpty()) return {};
    return ShiftAndAnswer(BitCount, Capture,
                          [&] { return QueueShift(Bits, BitCount, ExitOnLastBit, Capture); });
}

TBitVector TJTagChannel::ShiftDeviceDR(const TBitVector& Bits, int64_t BitCount, int32_t DeviceIndex,
                                       bool ExitOnLastBit, bool Capture) {
    // A position that is not on the chain answers an empty vector and clocks nothing, so the TAP
    // stays where it was.
    if (!IsOnline(DeviceIndex)) return {};
    return ShiftAndAnswer(BitCount, Capture,
                          [&] { return QueueDeviceDR(Bits, BitCount, DeviceIndex, ExitOnLastBit, Capture); });
}

TBitVector TJTagChannel::ShiftDeviceIR(const TBitVector& Bits, int32_t DeviceIndex, bool ExitOnLastBit,
                                       bool Capture) {
    if (!IsOnline(DeviceIndex)) return {};
    // The number of bits comes from the device and not from the caller; a longer pattern is cut to
    // its low bits.
    return ShiftAndAnswer(FDevices[DeviceIndex]->GetInstructionLength(), Capture,
                          [&] { return QueueDeviceIR(Bits, DeviceIndex, ExitOnLastBit, Capture); });
}

QString TJTagChannel::ShiftBits(const QString& Bits, int32_t BitCount, bool ExitOnLastBit, bool Capture) {
    // The text is turned into shift order: of "1000" the three zeros go out first and the 1 last.
    // The answer comes back in the same notation.
    const TBitVector answer = ShiftBits(TBitVector::FromText(Bits), BitCount, ExitOnLastBit, Capture);
    return Capture ? answer.ToText() : QString();
}

QString TJTagChannel::ShiftDeviceDR(const QString& Bits, int32_t BitCount, int32_t DeviceIndex,
                                    bool ExitOnLastBit, bool Capture) {
    const TBitVector answer =
        ShiftDeviceDR(TBitVector::FromText(Bits), BitCount, DeviceIndex, ExitOnLastBit, Capture);
    return Capture ? answer.ToText() : QString();
}

QString TJTagChannel::ShiftDeviceIR(const QString& Bits, int32_t DeviceIndex, bool ExitOnLastBit,
                                    bool Capture) {
    const TBitVector answer = ShiftDeviceIR(TBitVector::FromText(Bits), DeviceIndex, ExitOnLastBit, Capture);
    return Capture ? answer.ToText() : QString();
}

void TJTagChannel::ShiftBits_Word_In(uint32_t AData, int32_t ABitCount, bool AExitOnLastBit) {
    ShiftBits(TBitVector::FromWord(AData, ABitCount), ABitCount, AExitOnLastBit, false);
}

uint32_t TJTagChannel::ShiftBits_Word_InOut(uint32_t AData, int32_t ABitCount, bool AExitOnLastBit) {
    // The first bit out becomes bit 0, so an 8-bit answer stands in bits 0..7; of more than 32
    // bits only the low 32 are answered.
    return ShiftBits(TBitVector::FromWord(AData, ABitCount), ABitCount, AExitOnLastBit, true).LowWord();
}

void TJTagChannel::ShiftBits_String_In(const QString& AData, bool AExitOnLastBit) {
    ShiftBits(AData, AData.size(), AExitOnLastBit, false);
}

QString TJTagChannel::ShiftBits_String_InOut(const QString& AData, bool AExitOnLastBit) {
    return ShiftBits(AData, AData.size(), AExitOnLastBit, true);
}

QString TJTagChannel::ShiftBits_Out(uint32_t ARepeatBit, int32_t ABitCount, bool AExitOnLastBit) {
    return ShiftBits(FillBits(ARepeatBit), ABitCount, AExitOnLastBit, true).ToText();
}

// The ShiftDR calls expect the chain in Shift-DR already and leave it in Exit1-DR. The LoadDR
// calls make both moves themselves.
void TJTagChannel::ShiftDR_Word_In(uint32_t AData, int32_t ABitCount, int32_t ADeviceIndex) {
    ShiftDeviceDR(TBitVector::FromWord(AData, ABitCount), ABitCount, ADeviceIndex, true, false);
}

uint32_t TJTagChannel::ShiftDR_Word_InOut(uint32_t AData, int32_t ABitCount, int32_t ADeviceIndex) {
    return ShiftDeviceDR(TBitVector::FromWord(AData, ABitCount), ABitCount, ADeviceIndex, true, true)
        .LowWord();
}

void TJTagChannel::ShiftDR_String_In(const QString& AData, int32_t ADeviceIndex) {
    ShiftDeviceDR(AData, AData.size(), ADeviceIndex, true, false);
}

QString TJTagChannel::ShiftDR_String_InOut(const QString& AData, int32_t ADeviceIndex) {
    return ShiftDeviceDR(AData, AData.size(), ADeviceIndex, true, true);
}

QString TJTagChannel::ShiftDR_Out(uint32_t ARepeatBit, int32_t ABitCount, int32_t ADeviceIndex) {
    return ShiftDeviceDR(FillBits(ARepeatBit), ABitCount, ADeviceIndex, true, true).ToText();
}

void TJTagChannel::ShiftIR_Word_In(uint32_t AInstruction, int32_t ADeviceIndex) {
    // All 32 bits are offered, and a device with a 10-bit register takes bits 0..9. As with
    // ShiftDR, the caller brings the chain to Shift-IR first and finds it in Exit1-IR after.
    ShiftDeviceIR(TBitVector::FromWord(AInstruction, 32), ADeviceIndex, true, false);
}

uint32_t TJTagChannel::ShiftIR_Word_InOut(uint32_t AInstruction, int32_t ADeviceIndex) {
    return ShiftDeviceIR(TBitVector::FromWord(AInstruction, 32), ADeviceIndex, true, true).LowWord();
}

void TJTagChannel::ShiftIR_String_In(const QString& AInstruction, int32_t ADeviceIndex) {
    ShiftDeviceIR(AInstruction, ADeviceIndex, true, false);
}

QString TJTagChannel::ShiftIR_String_InOut(const QString& AInstruction, int32_t ADeviceIndex) {
    return ShiftDeviceIR(AInstruction, ADeviceIndex, true, true);
}

QString TJTagChannel::ShiftIR_Out(uint32_t ARepeatBit, int32_t ADeviceIndex) {
    return ShiftDeviceIR(FillBits(ARepeatBit), ADeviceIndex, true, true).ToText();
}

// The Load operations bracket one addressed shift between Run-Test/Idle and back, all in
// one transfer.
void TJTagChannel::LoadDR_In(uint32_t AData, int32_t ABitCount, int32_t ADeviceIndex) {
    // Checked before the first move, so an absent device leaves the TAP in Run-Test/Idle.
    if (!IsOnline(ADeviceIndex)) return;
    Operation([&] {
        QueuePath(RUN_TEST_IDLE, SHIFT_DR);
        QueueDeviceDR(TBitVector::FromWord(AData, ABitCount), ABitCount, ADeviceIndex, true, false);
        // Starts from Exit1-DR because the shift left on its last bit. Eight bits to the only
        // device of a chain take 3 + 8 + 2 = 13 clocks.
        QueuePath(EXIT1_DR, RUN_TEST_IDLE);
    });
}

uint32_t TJTagChannel::LoadDR_InOut(uint32_t AData, int32_t ABitCount, int32_t ADeviceIndex) {
    if (!IsOnline(ADeviceIndex)) return 0;
    return ShiftAndAnswer(ABitCount, true,
                          [&] {
                              QueuePath(RUN_TEST_IDLE, SHIFT_DR);
                              const int64_t start = QueueDeviceDR(TBitVector::FromWord(AData, ABitCount),
                                                                  ABitCount, ADeviceIndex, true, true);
                              // Queued before ShiftAndAnswer flushes, so the chain is back in
                              // Run-Test/Idle by the time the answer is read, and no second
                              // transfer is needed.
                              QueuePath(EXIT1_DR, RUN_TEST_IDLE);
                              return start;
                          })
        .LowWord();
}

QString TJTagChannel::LoadDR_Out(uint32_t ARepeatBit, int32_t ABitCount, int32_t ADeviceIndex) {
    if (!IsOnline(ADeviceIndex)) return QString();
    return ShiftAndAnswer(ABitCount, true,
                          [&] {
                              QueuePath(RUN_TEST_IDLE, SHIFT_DR);
                              const int64_t start =
                                  QueueDeviceDR(FillBits(ARepeatBit), ABitCount, ADeviceIndex, true, true);
                              QueuePath(EXIT1_DR, RUN_TEST_IDLE);
                              return start;
                          })
        .ToText();
}

void TJTagChannel::LoadIR_In(uint32_t AInstruction, int32_t ADeviceIndex) {
    if (!IsOnline(ADeviceIndex)) return;
    Operation([&] {
        QueuePath(RUN_TEST_IDLE, SHIFT_IR);
        QueueDeviceIR(TBitVector::FromWord(AInstruction, 32), ADeviceIndex, true, false);
        QueuePath(EXIT1_IR, RUN_TEST_IDLE);
    });
}

uint32_t TJTagChannel::LoadIR_InOut(uint32_t AInstruction, int32_t ADeviceIndex) {
    if (!IsOnline(ADeviceIndex)) return 0;
    // The length is asked for here and again inside QueueDeviceIR; both must agree, as the first
    // says how many captured bits are cut out.
    return ShiftAndAnswer(FDevices[ADeviceIndex]->GetInstructionLength(), true,
                          [&] {
                              QueuePath(RUN_TEST_IDLE, SHIFT_IR);
                              const int64_t start = QueueDeviceIR(TBitVector::FromWord(AInstruction, 32),
                                                                  ADeviceIndex, true, true);
                              QueuePath(EXIT1_IR, RUN_TEST_IDLE);
                              return start;
                          })
        .LowWord();
}

QString TJTagChannel::LoadIR_Out(uint32_t ARepeatBit, int32_t ADeviceIndex) {
    if (!IsOnline(ADeviceIndex)) return QString();
    return ShiftAndAnswer(FDevices[ADeviceIndex]->GetInstructionLength(), true,
                          [&] {
                              QueuePath(RUN_TEST_IDLE, SHIFT_IR);
                              const int64_t start =
                                  QueueDeviceIR(FillBits(ARepeatBit), ADeviceIndex, true, true);
                              QueuePath(EXIT1_IR, RUN_TEST_IDLE);
                              return start;
                          })
        .ToText();
}

// ---------------------------------------------------------------------------------------
// Chain scan

void TJTagChannel::PlaceAllDevicesInBypass() {
    // Needs no knowledge of the devices: enough ones fill each instruction register with BYPASS,
    // whatever its length. It holds as long as the registers together have at most BypassFillBits
    // bits.
    Operation([&] {
        QueuePath(RUN_TEST_IDLE, SHIFT_IR);
        QueueShift(TBitVector::Filled(1, true), BypassFillBits, true, false);
        QueuePath(EXIT1_IR, RUN_TEST_IDLE);
    });
}

// Counts devices by the delay of a known marker through their one-bit BYPASS registers. A chain
// without devices answers without a Fault, while one that does not respond has its reason in
// Fault. The channel must be open already.
TJTagChannel::TChainMeasure TJTagChannel::MeasureChain() {
    return Operation([&] {
        TChainMeasure measure;
        // The measurement starts in Run-Test/Idle; a caller elsewhere would get a wrong count.
        MoveToState(RUN_TEST_IDLE);
        PlaceAllDevicesInBypass();
        QueuePath(RUN_TEST_IDLE, SHIFT_DR);
        // The clocks below take TDI from this field. Once they are through, an intact chain shows
        // 0 at TDO.
        FTDI = 0;
        for (int i = 0; i < FlushClocks; ++i)
            QueueClock(false);
        SampleTDO();
        if (FTDO == 1) {
            // This clock leaves Shift-DR for Exit1-DR, where the path on the next line starts.
            QueueClock(true);
            QueuePath(EXIT1_DR, RUN_TEST_IDLE);
            measure.Fault =
                QStringLiteral("TDO stays at 1 while zeros are shifted through the chain (open chain)");
            return measure;
        }
        // TDI is raised without a clock. With a register in between, TDO must keep its 0.
        FTDI = 1;
        SampleTDO();
        if (FTDO == 1) {
            // TDI reaches TDO without a register in between: a chain without devices.
            QueueClock(true);
            QueuePath(EXIT1_DR, RUN_TEST_IDLE);
            return measure;
        }
        // TDO gives the old BYPASS zeros first, then the marker. Later answers are put in front of
        // the text, so it stays newest bit first and the marker can be found as it is written.
        const QString first = ShiftBits_String_InOut(ChainMarker, false);
        QString text = ShiftBits_Out(1, 10, false) + first;
        for (int attempt = 0; attempt < ChainMarkerTries; ++attempt) {
            const qsizetype p = text.indexOf(ChainMarker) + 1;
            if (p > 0) {
                // Counts the characters to the right of the marker, which are the bits that came
                // out before it. With 3 devices the 34 characters are 7 ones, the marker and 3
                // zeros: p is 8, and 34 - 8 - 23 = 3.
                measure.Length = static_cast<int32_t>(text.size() - p - 23);
                break;
            }
            text = ShiftBits_Out(1, 100, false) + text;
        }
        if (measure.Length > 0) {
            // The reset takes the devices out of BYPASS again, so later data scans do not depend
            // on this measurement.
            ForceToState(RUN_TEST_IDLE);
        } else {
            QueuePath(SHIFT_DR, RUN_TEST_IDLE);
            measure.Length = 0;
            measure.Fault =
                QStringLiteral("the marker shifted in at TDI never reached TDO within %1 bits (TDO held at "
                               "0, a broken chain, or more than 910 devices)")
                    .arg(text.size());
        }
        return measure;
    });
}

// Answers 0 for an empty chain and for a faulty one alike; MeasureChain tells them apart. The
// channel is not opened here.
int32_t TJTagChannel::GetChainLength() {
    return MeasureChain().Length;
}

// Answers the total length of all instruction registers, 0 when TDO shows nothing but ones. The
// second fill is ones so that the exit leaves the devices it covers in BYPASS.
int32_t TJTagChannel::MeasureInstructionChain() {
    TOpenChannelGuard open(*this);
    ForceToState(RUN_TEST_IDLE);
    MoveFromStateToState(RUN_TEST_IDLE, SHIFT_IR);
    // Zeros as far as the bypass fill reaches, then ones: on a chain the fill covers, the
    // ones come out after exactly as many clocks as the registers hold, and nothing but
    // ones after them. Left-over captured bits, or zeros after a one, mean registers
    // longer than the fill.
    ShiftBits(QStringLiteral("0"), BypassFillBits, false, false);
    // One clock more than the zeros, so even registers of exactly 4098 bits let a single 1 through
    // and can be told from longer ones.
    const QString seen = ShiftBits(QStringLiteral("1"), BypassFillBits + 1, true, true); // newest first
    MoveFromStateToState(EXIT1_IR, RUN_TEST_IDLE);
    // Closed before the answer is judged, so the chain is already released when the check below
    // raises.
    open.Close();
    // For registers of 10 bits the text is 4089 ones and then 10 zeros: the first zero is at 4089,
    // and 4099 - 4089 = 10.
    const qsizetype firstZero = seen.indexOf(u'0');
    const int32_t length = firstZero < 0 ? 0 : static_cast<int32_t>(seen.size() - firstZero);
    // A zero in front means the ones had not come through yet; a 1 behind the zeros is a captured
    // bit that the zero fill did not push out.
    if (firstZero == 0 || seen.indexOf(u'1', firstZero) >= 0)
        throw EJTagError(
            QStringLiteral("Chain \"%1\": the instruction registers hold more than %2 bits, the most "
                           "that a scan can place in BYPASS (or TDO does not follow TDI).")
                .arg(FName)
                .arg(BypassFillBits));
    return length;
}

// Measures the chain twice, by devices and by instruction bits, and then reads the codes, index 0
// being the device nearest TDI. A chain without devices gives an empty list; a faulty one raises.
TJTagChannel::TChainIds TJTagChannel::ReadIdCodes() {
    TOpenChannelGuard open(*this);
    ForceToState(RUN_TEST_IDLE);
    const TChainMeasure measure = MeasureChain();
    if (!measure.Fault.isEmpty())
        throw EJTagError(QStringLiteral("Chain \"%1\" does not answer: %2.").arg(FName, measure.Fault));
    TChainIds ids;
    // Longer instruction registers than the fill leave devices out of BYPASS, and the
    // count above would be wrong.
    if (measure.Length > 0) ids.InstructionBits = MeasureInstructionChain();
    // The measurement left the devices in BYPASS, where each would answer a single 0. A reset
    // selects IDCODE in the devices that have one and BYPASS in the others.
    ForceToState(RUN_TEST_IDLE);
    std::vector<uint32_t>& codes = ids.Codes;
    if (measure.Length > 0) {
        MoveFromStateToState(RUN_TEST_IDLE, SHIFT_DR);
        codes.resize(measure.Length);
        // The device nearest TDO answers first. An IDCODE always ends in a 1; a device
        // that answers 0 has selected its one-bit BYPASS register instead.
        for (int32_t n = measure.Length - 1; n >= 0; --n) {
            uint32_t code = 0;
            // The first bit decides how far to read: 0 ends this device after one bit, 1 means 31
            // more follow. They arrive without bit 0 and are moved up by one: 0x08000001 becomes
            // 0x10000003.
            if (ShiftBits_Word_InOut(0, 1, false) == 1) code = (ShiftBits_Word_InOut(0, 31, false) << 1) | 1u;
            codes[n] = ::GetMaskedIdCode(code);
        }
    }
    open.Close();
    return ids;
}

// Eight upper-case hex digits per device in index order with nothing between them, so a code of 3
// reads 00000003.
QString TJTagChannel::GetStringForDevicesOnChain() {
    QString text;
    for (const uint32_t code : ReadIdCodes().Codes)
        text += QStringLiteral("%1").arg(code, 8, 16, QLatin1Char('0')).toUpper();
    return text;
}

void TJTagChannel::CheckInstructionLengths(const std::vector<std::unique_ptr<TJTagDevice>>& Devices,
                                           int32_t Measured) {
    // Shifts addressed to one device are only right when every length is; check the sum
    // whenever the device manager gave every device's length.
    int32_t expected = 0;
    for (const auto& device : Devices) {
        // One unknown length makes the sum meaningless, so the check is given up without an error;
        // MeasureUnknownInstructionLength may then fill the gap.
        if (!device->InstructionLengthKnown()) return;
        expected += device->GetInstructionLength();
    }
    if (Devices.empty()) return;
    const int32_t measured = Measured;
    // Devices of 4 and 8 bits need 12; a measured 13 raises, and ScanChain then publishes no
    // devices.
    if (measured != expected)
        throw EJTagError(
            QStringLiteral("Chain \"%1\": the instruction registers add up to %2 bits, but the %3 devices "
                           "found need %4 bits.")
                .arg(FName)
                .arg(measured)
                .arg(Devices.size())
                .arg(expected));
}

void TJTagChannel::MeasureUnknownInstructionLength(const std::vector<std::unique_ptr<TJTagDevice>>& Devices,
                                                   int32_t Measured) {
    // One device that no description names (one without an IDCODE, for instance) has what
    // the chain's instruction registers hold beyond the others'.
    TJTagDevice* unknown = nullptr;
    int32_t known = 0;
    for (const auto& device : Devices) {
        if (device->InstructionLengthKnown()) {
            known += device->GetInstructionLength();
            continue;
        }
        // With two unknown devices the remainder cannot be divided between them, so neither gets a
        // length.
        if (unknown) return;
        unknown = device.get();
    }
    // JTAG requires an instruction register of at least 2 bits, so a smaller remainder cannot be
    // one. With 14 bits measured and 10 known, the device gets 4.
    if (unknown && Measured - known >= 2) unknown->SetMeasuredInstructionLength(Measured - known);
}

// Reads the chain anew and matches the codes with devices known before, so that callers keep their
// objects. The new list is published only once it is complete and checked. When the scan raises,
// the list is empty.
void TJTagChannel::ScanChain() {
    // An open chain is in the middle of someone's operation (a play that lets the program's
    // timers run while it waits): a rescan would reset its devices under it. Its list stands.
    if (FOpenCount > 0) return;
    // Forgets which channel the board is routed to, so the open in ReadIdCodes writes the route
    // again instead of relying on an old record.
    if (FOwnerPort) FOwnerPort->SetSelectedBoardChannel(TJtagPort::BoardChannelUnknown);
    std::vector<std::unique_ptr<TJTagDevice>> previous = std::move(FDevices);
    // A moved-from vector has no promised content. During the scan no device counts as online.
    FDevices.clear();
    // On any failure every device retires, so the list is never left half built and the
    // interfaces handed out before stay valid.
    auto retireAll = [&](std::vector<std::unique_ptr<TJTagDevice>>& built) {
        for (auto* list : {&built, &previous})
            for (auto& device : *list)
                if (device) FRetiredDevices.push_back(std::move(device));
    };
    std::vector<std::unique_ptr<TJTagDevice>> built;
    try {
        const TChainIds ids = ReadIdCodes();
        const std::vector<uint32_t>& codes = ids.Codes;
        built.reserve(codes.size());
        for (size_t position = 0; position < codes.size(); ++position) {
            const uint32_t code = codes[position];
            std::unique_ptr<TJTagDevice> device;
            auto takeFrom = [&](std::vector<std::unique_ptr<TJTagDevice>>& list, bool erase) {
                // Code 0 matches nothing here, since it does not identify a device. Slots already
                // taken are null and are passed over, so two devices with the same code get two
                // different objects.
                for (auto it = list.begin(); it != list.end(); ++it)
                    if (*it && code != 0 && (*it)->GetIdCodeFromDevice() == code) {
                        device = std::move(*it);
                        // In the previous list the slot stays behind as null, because the lookup
                        // by position further down needs the indexes unchanged.
                        if (erase) list.erase(it);
                        return;
                    }
            };
            // The last list comes first, then devices retired by earlier scans; a new object is
            // made only when both fail.
            takeFrom(previous, false);
            if (!device) takeFrom(FRetiredDevices, true);
            // A device without an IDCODE is known only by its place on the chain.
            if (!device && code == 0 && position < previous.size() && previous[position] &&
                previous[position]->GetIdCodeFromDevice() == 0)
                device = std::move(previous[position]);
            if (!device) device = std::make_unique<TJTagDevice>(this, code);
            device->SetIdCode(code);
            built.push_back(std::move(device));
        }
        // Both steps come before the list is published, so a chain whose lengths do not add up is
        // never offered for addressed shifts.
        CheckInstructionLengths(built, ids.InstructionBits);
        MeasureUnknownInstructionLength(built, ids.InstructionBits);
    } catch (...) {
        retireAll(built);
        throw;
    }
    // Devices of the last list that were not found again are retired below, and a later scan can
    // bring them back by their code.
    FDevices = std::move(built);
    for (auto& device : previous)
        if (device) FRetiredDevices.push_back(std::move(device));
}

// ---------------------------------------------------------------------------------------
// Board controller and SPI

template <class F> auto TJTagChannel::OnBoardChannel(F&& Access) {
    // Without a board channel this channel reaches the controllers itself. The board chain of a
    // port is made this way.
    if (!FBoardChannel) return Access(*this);
    // Opening resets the board chain's TAP to Run-Test/Idle, where the Load calls of the access
    // must start. The explicit Close after the access lets a failed last flush raise.
    TOpenChannelGuard open(*FBoardChannel);
    if constexpr (std::is_void_v<decltype(Access(*FBoardChannel))>) {
        Access(*FBoardChannel);
        open.Close();
    } else {
        auto result = Access(*FBoardChannel);
        open.Close();
        return result;
    }
}

void TJTagChannel::WriteControllerRegister(uint8_t Device, uint8_t Value) {
    OnBoardChannel([&](TJTagChannel& board) { board.AccessControllerRegister(Device, Value, true); });
}

// Device must be a real position: for 255 the controllers are accessed one by one, but the answer
// is 0.
uint8_t TJTagChannel::ReadControllerRegister(uint8_t Device) {
    return OnBoardChannel(
        [&](TJTagChannel& board) { return board.AccessControllerRegister(Device, 0, false); });
}

uint8_t TJTagChannel::AccessOneController(uint8_t Device, uint8_t Value, bool IsWrite) {
    // The Load calls pass over an absent device without an error, so a missing controller has to
    // be reported here.
    if (!IsOnline(Device))
        throw EJTagError(
            QStringLiteral("Chain \"%1\" has no board controller at position %2.").arg(FName).arg(Device));
    // The whole exchange goes to the cable in one transfer.
    return Operation([&] {
        LoadIR_In(ControllerInstructionAddress, Device);
        // The first data byte selects the access, 0x81 to write and 0x01 to read; the value itself
        // goes in the second data load.
        LoadDR_In(IsWrite ? 0x81 : 0x01, 8, Device);
        LoadIR_In(ControllerInstructionData, Device);
        // A write uses the capturing load as well, so a cable that returns too few bits raises
        // here too. This capture is also what sends the three loads queued before it.
        return static_cast<uint8_t>(LoadDR_InOut(IsWrite ? Value : 0, 8, Device));
    });
}

uint8_t TJTagChannel::AccessControllerRegister(uint8_t Device, uint8_t Value, bool IsWrite) {
    if (Device != ControllerAllDevices) return AccessOneController(Device, Value, IsWrite);
    // One transfer per controller. If one raises, those before it have the value and those after
    // it do not.
    for (int32_t i = 0; i < GetDeviceCountConst(); ++i)
        AccessOneController(static_cast<uint8_t>(i), Value, IsWrite);
    return 0;
}

// The SPI lines share the JTAG pins: data out is TDI, clock is TCK, select is TMS and data in is
// TDO. Any value other than 0 is high.
void TJTagChannel::SPI_SetDataPin(uint8_t N) {
    FTDI = N;
    WriteLines();
}

void TJTagChannel::SPI_SetClockPin(uint8_t N) {
    // A rise alone sends nothing; the clock is queued at the following fall, with the data and
    // select levels of the rise.
    FTCK = N;
    WriteLines();
}

void TJTagChannel::SPI_SetSelectPin(uint8_t N) {
    FTMS = N;
    WriteLines();
}

// Reads the line as it stands, without a clock.
uint8_t TJTagChannel::SPI_GetDataPin() {
    SampleTDO();
    return FTDO;
}

// The SPI exchanges queue their clocks and send them in one transfer, whatever the cable;
// the bytes of one call share it.
void TJTagChannel::QueueSpiByte(uint8_t ADataByte, bool Capture) {
    // SPI sends the most significant bit first, while the bit vectors count from the first bit
    // clocked, so the byte is taken apart by hand. The caller must be inside an Operation, or
    // AddJtagDelay would flush the queue on its own.
    for (int bit = 7; bit >= 0; --bit) {
        FTDI = (ADataByte >> bit) & 1;
        // One bit delay before the sample and rising edge, one before the falling edge.
        AddJtagDelay(1);
        AddJtagDelay(1);
        // TMS repeats the select level on each clock, so the device stays selected, or not, for
        // the whole byte.
        FQueue.Tms.Append(FTMS != 0);
        FQueue.Tdi.Append(FTDI != 0);
        FQueue.Capture.Append(Capture);
        // These clocks bypass QueueShift, so the count is kept here. If it differed from the set
        // mask bits, FlushQueue would reject the answer.
        if (Capture) ++FQueue.Captured;
    }
    // The pauses after the last clock. A byte carries 18 in all: two before each of its 8 clocks
    // and these two.
    AddJtagDelay(1);
    AddJtagDelay(1);
    FTCK = 0;
    // Tells WriteLines that the clock is low, so the next pin change is not taken for a falling
    // edge.
    FLastTCK = 0;
}

void TJTagChannel::SPI_SendByte(uint8_t ADataByte) {
    Operation([&] { QueueSpiByte(ADataByte, false); });
}

uint8_t TJTagChannel::SPI_SendReceiveByte(uint8_t ADataByte) {
    uint8_t buffer = ADataByte;
    SPI_SendReceiveData(buffer, 1);
    return buffer;
}

// AData is the first byte of a buffer of ALength bytes, which is sent and then overwritten with
// the answer. When the transfer raises, the buffer still holds what was to be sent.
void TJTagChannel::SPI_SendReceiveData(uint8_t& AData, int32_t ALength) {
    if (ALength <= 0) return;
    uint8_t* buffer = &AData;
    Operation([&] {
        // Taken before the first byte is queued, so Mid below skips captures that were already
        // waiting.
        const int64_t start = FQueue.Captured;
        for (int32_t i = 0; i < ALength; ++i)
            QueueSpiByte(buffer[i], true);
        const TBitVector answer = FlushQueue().Mid(start, int64_t(ALength) * 8);
        // The first sample of a byte is its most significant bit.
        for (int32_t i = 0; i < ALength; ++i) {
            // Built from the top down: the samples 1, 0, 1, 0, 0, 0, 0, 0 give 0xA0.
            uint8_t value = 0;
            for (int k = 0; k < 8; ++k)
                value = static_cast<uint8_t>((value << 1) | (answer.Get(int64_t(i) * 8 + k) ? 1 : 0));
            buffer[i] = value;
        }
    });
}

void TJTagChannel::SPI_SendAddress24(int32_t AAddress) {
    // High byte first: 0x123456 goes out as 12, 34, 56, and bits 24 and up are not sent.
    Operation([&] {
        for (int shift : {16, 8, 0})
            QueueSpiByte(static_cast<uint8_t>(uint32_t(AAddress) >> shift), false);
    });
}

void TJTagChannel::SPI_SendAddress32(int32_t AAddress) {
    Operation([&] {
        for (int shift : {24, 16, 8, 0})
            QueueSpiByte(static_cast<uint8_t>(uint32_t(AAddress) >> shift), false);
    });
}

// Answers true (-1) once the board reports ready and 0 if it does not in time; it raises only when
// a controller cannot be reached.
LongBool TJTagChannel::SPI_SelectDevice(uint8_t ABoardAddress, uint8_t ADeviceAddress) {
    WriteControllerRegister(ControllerAllDevices, SpiBoardChannel);
    // The low five bits of the address go above two fixed bits: device 3 gives 3 * 4 + 2 = 14 and
    // device 31 gives 126. Address 33 is cut to 1.
    WriteControllerRegister(ABoardAddress, static_cast<uint8_t>((ADeviceAddress & 0x1F) * 4 + 2));
    bool ready = false;
    // Ready shows as bit 0 clear. There are at most 100 reads, and with a board channel each one
    // opens and closes it, so the time limit depends on the cable.
    for (int i = 0; i < 100 && !ready; ++i)
        ready = (ReadControllerRegister(ABoardAddress) & 1) == 0;
    // Recorded even when the device is not ready, because the controllers have been switched by
    // then.
    if (FOwnerPort) FOwnerPort->SetSelectedBoardChannel(SpiBoardChannel);
    return ready ? -1 : 0;
}

// ---------------------------------------------------------------------------------------
// A port with a board's four chains

TJtagChainPort::TJtagChainPort() {
    static const char* const names[4] = {"Tessaplex", "Hard-Devices", "Soft-Devices", "SPI-Devices"};
    // Channel 0 must be made first, since the other three reach the board controllers through it.
    // None has a cable yet; SetCable attaches one later.
    for (size_t kind = 0; kind < 4; ++kind)
        FChannels[kind] = std::make_unique<TJTagChannel>(QString::fromLatin1(names[kind]), this, nullptr,
                                                         kind == 0 ? nullptr : FChannels[0].get());
}

TJtagChainPort::~TJtagChainPort() {
    // The chains go before whatever cables the port made for them.
    for (auto& channel : FChannels)
        channel.reset();
}

// Answers the number of devices found, 0 for a board that does not respond. Errors other than
// EJTagError pass through. A channel that is open is not scanned and answers with its present
// list.
int32_t TJtagChainPort::TryScan(int Kind) {
    TJTagChannel& channel = Channel(Kind);
    try {
        channel.ScanChain();
    } catch (const EJTagError&) {
        // a board that is not there: the scan has retired every device
    }
    return channel.GetDeviceCount();
}

// The port owns the channels, so the interfaces handed out by these getters are good only while
// the port lives.
InterfacePtr<IJTagChannel> TJtagChainPort::GetJTagChannel_Hard() {
    return InterfacePtr<IJTagChannel>(FChannels[eBoardChannel_Hard].get());
}
InterfacePtr<IJTagChannel> TJtagChainPort::GetJTagChannel_Soft() {
    return InterfacePtr<IJTagChannel>(FChannels[eBoardChannel_Soft].get());
}
InterfacePtr<IJTagChannel> TJtagChainPort::GetJTagChannel_Board() {
    return InterfacePtr<IJTagChannel>(FChannels[eBoardChannel_Board].get());
}
InterfacePtr<ISPIChannel> TJtagChainPort::GetSPIChannel() {
    return InterfacePtr<ISPIChannel>(FChannels[eBoardChannel_SPI].get());
}

// ---------------------------------------------------------------------------------------
// Device

namespace {

// Whether AName is the only device of the family besides "GenericDevice".
bool NamesTheWholeFamily(IDeviceManager& AManager, const QString& AName, const QString& AFamily) {
    // Stops at the first other name. For the list "GenericDevice,Foo,Bar" and the name Foo the
    // answer is false; for "GenericDevice,Foo", or an empty list, it is true.
    for (const QString& each : AManager.GetDevicesForFamily(AFamily).split(u',', Qt::SkipEmptyParts)) {
        const QString name = each.trimmed();
        if (!StringsEqual(name, AName) && !StringsEqual(name, QStringLiteral("GenericDevice"))) return false;
    }
    return true;
}

} // namespace

// Chooses the current name in rising order of preference: the first name, then "GenericDevice",
// then a name outside the Generic family, or failing that a single fitting generic driver. Without
// a manager the device has no names.
TJTagDevice::TJTagDevice(TJTagChannel* Channel, uint32_t IdCode)
    : FChannel(Channel)
    , FIdCode(IdCode) {
    IDeviceManager* manager = JTagDeviceManager();
    if (!manager) return;
    for (const QString& name : manager->GetDeviceNamesForIdCode(IdCode).split(u',', Qt::SkipEmptyParts))
        if (!name.trimmed().isEmpty()) FNames << name.trimmed();
    FCurrentIndex = FNames.isEmpty() ? -1 : 0;
    for (qsizetype i = 0; i < FNames.size(); ++i)
        if (StringsEqual(FNames[i], QStringLiteral("GenericDevice"))) {
            FCurrentIndex = static_cast<int32_t>(i);
            break;
        }
    // The last name outside the "Generic" family wins.
    bool specific = false;
    std::vector<int32_t> generic; // the generic drivers' names, but "GenericDevice"
    for (qsizetype i = 0; i < FNames.size(); ++i) {
        InterfacePtr<IDeviceInformation> info = manager->GetDeviceInformation(FNames[i]);
        // A name the manager has no information for counts as specific too. With
        // "GenericDevice,A,B" and neither A nor B generic, B is chosen.
        if (!(info && StringsEqual(info->GetFamilyName(), QStringLiteral("Generic")))) {
            FCurrentIndex = static_cast<int32_t>(i);
            specific = true;
        } else if (!StringsEqual(FNames[i], QStringLiteral("GenericDevice"))) {
            generic.push_back(static_cast<int32_t>(i));
        }
    }
    // All generic: one generic driver made for this IDCODE alone (a processor's debug
    // driver) names it. An IDCODE that no driver claims is offered the whole generic
    // family, and one that two drivers share stays the generic device until the user
    // switches it.
    if (!specific && generic.size() == 1 &&
        !NamesTheWholeFamily(*manager, FNames[generic.front()], QStringLiteral("Generic")))
        FCurrentIndex = generic.front();
    // A length found here takes precedence in GetInstructionLength; 0 sends that method on to the
    // BSDL description and the measured value.
    if (HasCurrentName())
        if (InterfacePtr<IDeviceInformation> info = manager->GetDeviceInformation(FNames[FCurrentIndex]))
            FInstructionLength = info->GetInstructionLength();
}

TJTagDevice::~TJTagDevice() = default;

InterfacePtr<IDeviceInformation> TJTagDevice::GetDeviceInformation() {
    IDeviceManager* manager = JTagDeviceManager();
    return manager ? manager->GetDeviceInformation(GetCurrentDeviceName()) : nullptr;
}

// The three caches have one slot per name and one more for a device without a current name: 3
// names make 4 slots, the last being index 3. Callers get the slot from here, because this is also
// where the caches are sized.
size_t TJTagDevice::LookupSlot() {
    const size_t slotCount = size_t(FNames.size()) + 1;
    if (FEntities.size() != slotCount) {
        FEntities.resize(slotCount);
        FEntityLookedUp.resize(slotCount, 0);
        FLookedUpLength.resize(slotCount, -1);
    }
    return HasCurrentName() ? size_t(FCurrentIndex) : slotCount - 1;
}

// Drops only the remembered answers. The entities read from files stay in FReadEntities, so
// interfaces handed out earlier still point to living objects.
void TJTagDevice::ForgetLookups() {
    std::fill(FEntities.begin(), FEntities.end(), nullptr);
    std::fill(FEntityLookedUp.begin(), FEntityLookedUp.end(), 0);
    std::fill(FLookedUpLength.begin(), FLookedUpLength.end(), -1);
}

// Finds the description for the current name once and remembers it, even when there is none. A
// file that reads well comes first, then the entity the device manager offers.
InterfacePtr<IBSDLEntity> TJTagDevice::GetBSDL() {
    const size_t slot = LookupSlot();
    if (FEntityLookedUp[slot]) return FEntities[slot];
    InterfacePtr<IDeviceInformation> info = GetDeviceInformation();
    if (!info) {
        FEntityLookedUp[slot] = 1;
        return nullptr;
    }
    QString path;
    // A named device has its file looked up by file, vendor and family name. The generic device
    // has none of its own, so the file associated with its IDCODE and position is used.
    if (info->GetDeviceName() != QStringLiteral("GenericDevice")) {
        path = LocateBSDLFile(
            BuildBSDLFilePath(info->GetBSDLFilename(), info->GetVendorName(), info->GetFamilyName()));
    } else if (IDeviceManager* manager = JTagDeviceManager()) {
        if (InterfacePtr<IGenericDeviceManager> generic = manager->GetGenericDeviceManager())
            path = LocateBSDLFile(generic->GetAssociatedBSDLFileName(FIdCode, GetIndex()));
    }
    InterfacePtr<IBSDLEntity> entity;
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        bool error = false;
        std::unique_ptr<TBSDLEntity> read = ReadBSDLFile(path, error);
        if (read && !error) {
            // The description (kept with the program's own data, not in the library) is a
            // convenience: a folder that does not take it, or a register that does not read,
            // leaves the entity usable.
            try {
                TStringList report;
                DescribeBSDLEntity(*read, report);
                SaveStringsWithOwnershipCheck(report, BSDLUserDataFolder() +
                                                          QFileInfo(path).completeBaseName() +
                                                          QStringLiteral(".Log"));
            } catch (const Exception&) {}
            entity = InterfacePtr<IBSDLEntity>(read.get());
            // The entity must outlive the interface pointer to it, so it is kept here for the life
            // of the device. Moving the owner does not move the entity.
            FReadEntities.push_back(std::move(read));
        } else {
            // The user is told only of a file that failed with an error. In both cases the
            // manager's entity takes its place.
            if (error)
                ShowInfo(QStringLiteral("Error reading BSDL file: ") + path + QStringLiteral("\r") +
                             QStringLiteral("Using default data for device."),
                         QStringLiteral("Information"));
            entity = info->GetBSDLEntity();
        }
    } else {
        entity = info->GetBSDLEntity();
    }
    FEntities[slot] = entity;
    FEntityLookedUp[slot] = 1;
    return entity;
}

// Touches only the slot of the current name. The length is reset with it, as it may have come from
// the old description.
void TJTagDevice::ReloadBSDL() {
    const size_t slot = LookupSlot();
    FEntities[slot] = nullptr;
    FEntityLookedUp[slot] = 0;
    FLookedUpLength[slot] = -1;
    GetBSDL();
}

// Takes the first that is known: the length from the manager, from the BSDL description, from the
// generic device manager, from the chain measurement, and last a default of 4.
int32_t TJTagDevice::GetInstructionLength() {
    if (FInstructionLength > 0) return FInstructionLength;
    const size_t slot = LookupSlot();
    // -1 means not looked up yet and 0 looked up without result, so a fruitless search is not
    // repeated for each shift.
    if (FLookedUpLength[slot] < 0) {
        int32_t found = 0;
        if (InterfacePtr<IBSDLEntity> entity = GetBSDL()) found = entity->GetInstructionLength();
        if (found == 0)
            if (InterfacePtr<IDeviceInformation> info = GetDeviceInformation())
                if (StringsEqual(info->GetDeviceName(), QStringLiteral("GenericDevice")))
                    if (IDeviceManager* manager = JTagDeviceManager())
                        if (InterfacePtr<IGenericDeviceManager> generic = manager->GetGenericDeviceManager())
                            found = generic->GetInstructionLength(FIdCode);
        FLookedUpLength[slot] = std::max(found, 0);
    }
    if (FLookedUpLength[slot] > 0) return FLookedUpLength[slot];
    // Kept apart from the slots, so a description loaded later wins over the measured value.
    if (FMeasuredInstructionLength > 0) return FMeasuredInstructionLength;
    return 4;
}

// Like the other getters that go through GetBSDL, this may read a file on its first call, and it
// answers 0 when there is no description; the others answer 0, null or an empty string.
uint32_t TJTagDevice::GetIdCodeFromBSDL() {
    InterfacePtr<IBSDLEntity> entity = GetBSDL();
    return entity ? entity->GetIdCode() : 0;
}

int32_t TJTagDevice::GetBoundaryLength() {
    InterfacePtr<IBSDLEntity> entity = GetBSDL();
    return entity ? entity->GetBoundaryLength() : 0;
}

// Looked up afresh each time, because a scan can move the device or retire it, which gives -1.
int32_t TJTagDevice::GetIndex() {
    return FChannel ? FChannel->IndexOfDevice(this) : -1;
}

QString TJTagDevice::GetFilename() {
    InterfacePtr<IBSDLEntity> entity = GetBSDL();
    return entity ? entity->GetFilename() : QString();
}

QString TJTagDevice::GetCurrentDeviceName() {
    return HasCurrentName() ? FNames[FCurrentIndex] : QStringLiteral("Unknown");
}

// Switches only to a name the IDCODE allows and answers -1 when it is current afterwards, else 0
// with the old name kept. Later BSDL lookups use the new name's slot.
LongBool TJTagDevice::UpdateWithPreferredDeviceName(const QString& ANewName) {
    if (StringsEqual(ANewName, GetCurrentDeviceName())) return -1;
    for (qsizetype i = 0; i < FNames.size(); ++i)
        if (StringsEqual(FNames[i], ANewName)) {
            FCurrentIndex = static_cast<int32_t>(i);
            return -1;
        }
    return 0;
}

InterfacePtr<IScanPin> TJTagDevice::GetPin(int32_t AIndex) {
    InterfacePtr<IBSDLEntity> entity = GetBSDL();
    return entity ? entity->GetPin(AIndex) : nullptr;
}

InterfacePtr<IPinMapping> TJTagDevice::GetPinMapping(int32_t AIndex) {
    InterfacePtr<IBSDLEntity> entity = GetBSDL();
    return entity ? entity->GetPinMapping(AIndex) : nullptr;
}

InterfacePtr<IBoundaryCell> TJTagDevice::GetBoundaryCell(int32_t AIndex) {
    InterfacePtr<IBSDLEntity> entity = GetBSDL();
    return entity ? entity->GetBoundaryCell(AIndex) : nullptr;
}

InterfacePtr<IInstructionOpCode> TJTagDevice::GetInstructionOpcode(int32_t AIndex) {
    InterfacePtr<IBSDLEntity> entity = GetBSDL();
    return entity ? entity->GetInstructionOpcode(AIndex) : nullptr;
}

InterfacePtr<IRegisterAssociation> TJTagDevice::GetRegisterAssociation(int32_t AIndex) {
    InterfacePtr<IBSDLEntity> entity = GetBSDL();
    return entity ? entity->GetRegisterAssociation(AIndex) : nullptr;
}

int32_t TJTagDevice::GetPinCount() {
    InterfacePtr<IBSDLEntity> entity = GetBSDL();
    return entity ? entity->GetPinCount() : 0;
}

int32_t TJTagDevice::GetPinMappingCount() {
    InterfacePtr<IBSDLEntity> entity = GetBSDL();
    return entity ? entity->GetPinMappingCount() : 0;
}

int32_t TJTagDevice::GetBoundaryCellCount() {
    InterfacePtr<IBSDLEntity> entity = GetBSDL();
    return entity ? entity->GetBoundaryCellCount() : 0;
}

int32_t TJTagDevice::GetInstructionOpcodeCount() {
    InterfacePtr<IBSDLEntity> entity = GetBSDL();
    return entity ? entity->GetInstructionOpcodeCount() : 0;
}

int32_t TJTagDevice::GetRegisterAssociationCount() {
    InterfacePtr<IBSDLEntity> entity = GetBSDL();
    return entity ? entity->GetRegisterAssociationCount() : 0;
}

// Samples the device's boundary register and stores the levels in the given entity, first in the
// cells and then in the pins. It answers -1 also when nothing could be sampled for want of a
// channel or a SAMPLE instruction.
LongBool TJTagDevice::ReadPinStatesFromChain(const InterfacePtr<IBSDLEntity>& ABSDLEntity) {
    if (!FChannel) return -1;
    if (!ABSDLEntity)
        throw EJTagError(QStringLiteral("No boundary-scan description was given to read pins into."));
    const uint32_t sample = ABSDLEntity->GetInstruction_SAMPLE();
    // All ones marks a description without a usable SAMPLE instruction; the entity then keeps its
    // values.
    if (sample == 0xFFFFFFFFu) return -1;
    const int32_t index = GetIndex();
    if (index < 0)
        throw EJTagError(QStringLiteral("\"%1\" is not on the chain now; its pins cannot be sampled.")
                             .arg(GetCurrentDeviceName()));
    const int32_t count = ABSDLEntity->GetBoundaryCellCount();
    QString captured;
    FChannel->OpenChannel();
    try {
        // The load below starts from Run-Test/Idle, wherever the last operation left the chain.
        FChannel->MoveToState(RUN_TEST_IDLE);
        // Loads SAMPLE into this device and BYPASS into the others, which is why one clock per
        // device is enough to skip them below.
        FChannel->LoadIR_In(sample, index);
        FChannel->MoveFromStateToState(RUN_TEST_IDLE, SHIFT_DR);
        // The BYPASS registers of the devices between this one and TDO.
        for (int32_t i = FChannel->GetDeviceCount() - index - 1; i > 0; --i)
            FChannel->NextState(0);
        // Does not exit on the last bit, so the extra clock at TMS 1 takes the chain to Exit1-DR,
        // where the path home begins.
        captured = FChannel->ShiftBits_Out(0, count, false);
        FChannel->NextState(1);
        FChannel->MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
    } catch (...) {
        FChannel->CloseChannel();
        throw;
    }
    // Closed before the entity is changed, so a failure in the last flush leaves the old values in
    // place.
    FChannel->CloseChannel();
    if (captured.size() < count)
        throw EJTagError(QStringLiteral("The boundary register of \"%1\" answered %2 of %3 bits.")
                             .arg(GetCurrentDeviceName())
                             .arg(captured.size())
                             .arg(count));
    // The last character is the first bit out of TDO, which is cell 0.
    for (int32_t i = 0; i < count; ++i)
        if (InterfacePtr<IBoundaryCell> cell = ABSDLEntity->GetBoundaryCell(i))
            if (InterfacePtr<IBSDLValueSetter> setter = QueryInterfacePtr<IBSDLValueSetter>(cell.Get()))
                setter->SetCurrentValue(captured[count - i - 1] == u'1' ? 1 : 0);
    // Runs after the cells are set, as a pin copies its value from them. When several cells
    // qualify, the last one decides.
    for (int32_t p = 0, pins = ABSDLEntity->GetPinCount(); p < pins; ++p) {
        InterfacePtr<IScanPin> pin = ABSDLEntity->GetPin(p);
        InterfacePtr<IBSDLValueSetter> setter =
            pin ? QueryInterfacePtr<IBSDLValueSetter>(pin.Get()) : nullptr;
        if (!setter) continue;
        const int32_t cells = pin->GetBoundaryCellCount();
        for (int32_t c = 0; c < cells; ++c) {
            InterfacePtr<IBoundaryCell> cell = pin->GetBoundaryCell(c);
            if (!cell) continue;
            // Input, bidirectional and two-state output cells count as the pin's level. A
            // three-state output cell does so only when it is the pin's sole cell: with an input
            // cell beside it, the input is used.
            const TCellFunction function = cell->GetCellFunction();
            if (function == eCellFunction_Input || function == eCellFunction_BiDir ||
                function == eCellFunction_Output2 || (function == eCellFunction_Output3 && cells == 1))
                setter->SetCurrentValue(cell->GetCurrentValue());
        }
    }
    return -1;
}

} // namespace chainwarden
