/*
 * Debugs a Nios II core with 36-bit JTAG frames that carry either an address and a command code or
 * a data word. Registers are read and written as save slots behind the debug module. Memory goes
 * through a small monitor program, which EnsureMonitor loads from a hex file into the debug RAM
 * and checks before use. Transfer splits a range into single bytes and aligned blocks, and
 * MonitorRequest runs each piece and waits for it. TDebugScope keeps the channel open and the
 * debug instruction selected, and scopes may nest.
 */
#include "benchware/Nios2/Korvo_Nios2_Object.h"

#include <algorithm>
#include <array>

#include <QFileInfo>

#include "benchware/framework/KorvoDriverTable.h"
#include "platform/Exception.h"
#include "platform/Modules.h"
#include "platform/Safecall.h"
#include "rtl/files/Rt_ProgramImage.h"
#include "rtl/files/Rt_SpecialFolders.h"

namespace benchware {

namespace {

constexpr uint8_t cCodeRequest = 0xC5;  // "11000101"
constexpr uint8_t cCodeStep = 0x28;     // "00101000"
constexpr uint8_t cCodeContinue = 0xA4; // "10100100"
constexpr uint8_t cCodeReset = 0x12;    // "00010010"
constexpr uint8_t cCodeBreak = 0x08;    // "00001000"

// Byte offsets that hold for the image and the debug RAM alike. The word at cMonitorCheck also
// serves as the sign that the monitor is still loaded.
constexpr uint32_t cMonitorCode = 0x20;
constexpr uint32_t cMonitorCheck = 0x30;
constexpr int32_t cMonitorArea = 1024;

// The monitor's command word: operation, size code, byte count and buffer address.
constexpr uint32_t MonitorWord(uint32_t Operation, uint32_t Size, uint32_t Count, uint32_t Buffer) {
    // Bit 0 is set in each word, and the count is stored in units of four bytes. For cByteRead,
    // operation 8 with bit 0 gives 9, size code 2 adds 0x80, the buffer adds 0x7E00 and a count of
    // 4 adds 0x10000, together 0x17E89.
    return (Operation & 0x3C) | 1 | (Size & 3) << 6 | (Buffer & 0x3FC) << 6 | (Count / 4) << 16;
}
constexpr uint32_t cByteRead = MonitorWord(8, 2, 4, TKorvo_Nios2_Driver::cBuffer);
constexpr uint32_t cByteWrite = MonitorWord(4, 2, 4, TKorvo_Nios2_Driver::cBuffer);
constexpr uint32_t cStepWord = MonitorWord(0, 0, 8, 0);
constexpr uint32_t cContinueWord = MonitorWord(0, 0, 0, 0);
// Pins the finished words, so a change to the packing or to cBuffer fails at compile time.
static_assert(cByteRead == 0x17E89 && cByteWrite == 0x17E85 && cStepWord == 0x20001 && cContinueWord == 1);

// The word address is split: its low eight bits go to bit 26 and up, the next one to bit 17.
// Address 0x434 gives 0x0D in the upper field and sets bit 17. The code sits at bits 18 to 25.
uint64_t ControlFrame(bool Flag, uint32_t Address, uint8_t Code) {
    return uint64_t(Flag) << 34 | uint64_t((Address / 4) % 256) << 26 | uint64_t(Code) << 18 |
           uint64_t((Address / 1024) % 2) << 17;
}

// Bit 35 marks a data frame. The value takes bits 3 to 34, so its top bit lies where a control
// frame has its flag.
uint64_t DataFrame(uint32_t Value) {
    return 1ull << 35 | uint64_t(Value) << 3;
}

// Bit 35 becomes the first character, which is the order Shift relies on when it picks a captured
// text apart.
QString FrameText(uint64_t Frame) {
    QString text(36, u'0');
    for (int i = 0; i < 36; ++i)
        if (Frame >> (35 - i) & 1) text[i] = u'1';
    return text;
}

// Buffers hold one byte per element, lowest address first: 1, 2, 3, 4 gives 0x04030201. The masks
// drop anything above the byte.
uint32_t PackLittle(const uint32_t* Bytes) {
    return (Bytes[0] & 0xFF) | (Bytes[1] & 0xFF) << 8 | (Bytes[2] & 0xFF) << 16 | (Bytes[3] & 0xFF) << 24;
}

void UnpackLittle(uint32_t Word, uint32_t* Bytes) {
    for (int i = 0; i < 4; ++i)
        Bytes[i] = Word >> (8 * i) & 0xFF;
}

// The position in the table is both the local index of the driver and its Kind.
const TDriverMaker cNios2Drivers[] = {
    [] { return MakeDriver<TKorvo_Nios2_Driver, 0>(); },
    [] { return MakeDriver<TKorvo_Nios2_Driver, 1>(); },
    [] { return MakeDriver<TKorvo_Nios2_Driver, 2>(); },
};

} // namespace

// Keeps the device channel open and instruction 8 selected for the routines inside it.
class TKorvo_Nios2_Driver::TDebugScope {
public:
    explicit TDebugScope(TKorvo_Nios2_Driver& ADriver)
        : FDriver(ADriver) {
        // Fetched first, so that a driver without a channel throws before anything has been
        // opened.
        IJTagChannel& channel = FDriver.Channel();
        FDriver.OpenJTagChannel();
        // Only the outermost scope loads the instruction. Code inside a scope must therefore not
        // select another one for this device.
        if (FDriver.FScopeDepth == 0) {
            try {
                channel.LoadIR_In(cInstructionDebug, FDriver.JTagIndex());
            } catch (...) {
                // The destructor does not run for an object whose constructor throws, so the
                // channel is closed here.
                FDriver.CloseJTagChannel();
                throw;
            }
        }
        ++FDriver.FScopeDepth;
    }
    ~TDebugScope() {
        --FDriver.FScopeDepth;
        FDriver.CloseJTagChannel();
    }
    TDebugScope(const TDebugScope&) = delete;
    TDebugScope& operator=(const TDebugScope&) = delete;

private:
    TKorvo_Nios2_Driver& FDriver;
};

TKorvo_Nios2_Driver::TKorvo_Nios2_Driver(int32_t Kind)
    : TKorvo_Nios2_Base(Kind)
    , FMonitorImage(size_t(cMonitorImageSize), 0) {}

int32_t TKorvo_Nios2_Driver::SaveSlotOf(int32_t RegisterIndex) {
    // Indexed from register 32. The PC shares slot 30 with R30, and CTL0 shares slot 32 with CTL2,
    // so writing one of a pair changes the other. CTL5 has no slot.
    static constexpr std::array<int32_t, 7> cControlSlots = {30, 32, 33, 32, 34, 35, -1};
    if (RegisterIndex >= 0 && RegisterIndex < 32) return RegisterIndex;
    if (RegisterIndex >= 32 && RegisterIndex < cRegisterCount)
        return cControlSlots[size_t(RegisterIndex - 32)];
    return -1;
}

QString TKorvo_Nios2_Driver::MonitorFileName() const {
    // A name that was set wins without a look at the disk; EnsureMonitor reports it if the file is
    // missing.
    if (!FMonitorFileName.isEmpty()) return FMonitorFileName;
    static const QString cMonitor = QStringLiteral("Borvale/qelvin/bin/varnoxmonitor.hex");
    const QString system = SpecialFolder_VarnoxSystem() + cMonitor;
    if (QFileInfo::exists(system)) return system;
    // The driver module sits in the system folder too, also where the program that loaded
    // it does not.
    const QString beside =
        QFileInfo(GetModuleFileName(reinterpret_cast<const void*>(&Nios2_GetDriverCount))).absolutePath() +
        u'/' + cMonitor;
    // If neither place has the file, the system path is returned, so that the error names it.
    return QFileInfo::exists(beside) ? beside : system;
}

// ---- The debug module ----

IJTagChannel& TKorvo_Nios2_Driver::Channel() {
    IJTagChannel* channel = JTagChannel().Get();
    if (!channel) throw Exception(QStringLiteral("The Nios II core has no JTAG channel."));
    return *channel;
}

TKorvo_Nios2_Driver::TCaptured TKorvo_Nios2_Driver::Shift(uint64_t Frame, bool Capture) {
    IJTagChannel& channel = Channel();
    const int32_t index = JTagIndex();
    // Each shift starts and ends in RUN_TEST_IDLE, so shifts can follow each other without further
    // moves.
    channel.MoveFromStateToState(RUN_TEST_IDLE, SHIFT_DR);
    TCaptured captured;
    if (Capture) {
        const QString text = channel.ShiftDR_String_InOut(FrameText(Frame), index);
        // A text of any other length is not decoded, and the fields keep their initial values.
        if (text.size() == 36) {
            captured.A = text[0] == u'1';
            captured.B = text[1] == u'1';
            captured.C = text[2] == u'1';
            captured.D = text[35] == u'1';
            // The captured word stands in characters 3 to 34, with the highest bit first. A sent
            // word takes characters 1 to 32, so the two layouts must not be mixed up.
            for (int i = 3; i < 35; ++i)
                captured.Value = captured.Value << 1 | uint32_t(text[i] == u'1');
        }
    } else {
        channel.ShiftDR_String_In(FrameText(Frame), index);
    }
    channel.MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
    return captured;
}

void TKorvo_Nios2_Driver::WriteDebugRegister(uint32_t Address, uint32_t Value) {
    const TDebugScope scope(*this);
    // A data frame stores into the word after the one addressed, so the address is set one word
    // low: for 0x30 the control frame carries 0x2C.
    Shift(ControlFrame(true, Address - 4, 0), false);
    Shift(DataFrame(Value), false);
}

uint32_t TKorvo_Nios2_Driver::ReadDebugRegister(uint32_t Address) {
    const TDebugScope scope(*this);
    Shift(ControlFrame(true, Address, 0), false);
    // The first frame only sets the address; the word comes out with the next one, which is
    // neutral and sets nothing.
    return Shift(ControlFrame(false, 0, 0), true).Value;
}

void TKorvo_Nios2_Driver::ReadDebugBlock(uint32_t Address, uint32_t* Bytes, int32_t Count) {
    const TDebugScope scope(*this);
    Shift(ControlFrame(true, Address, 0), false);
    // The address moves on by itself, so one neutral frame per word is enough. Count is in bytes,
    // and a rest of fewer than four is not transferred.
    for (int32_t i = 0; i + 4 <= Count; i += 4)
        UnpackLittle(Shift(ControlFrame(false, 0, 0), true).Value, Bytes + i);
}

void TKorvo_Nios2_Driver::WriteDebugBlock(uint32_t Address, const uint32_t* Bytes, int32_t Count) {
    const TDebugScope scope(*this);
    // As in WriteDebugRegister the address starts one word low; the data frames after it fill
    // consecutive words.
    Shift(ControlFrame(true, Address - 4, 0), false);
    for (int32_t i = 0; i + 4 <= Count; i += 4)
        Shift(DataFrame(PackLittle(Bytes + i)), false);
}

void TKorvo_Nios2_Driver::SendCommand(uint8_t Code) {
    const TDebugScope scope(*this);
    Shift(ControlFrame(true, 0, Code), false);
}

TKorvo_Nios2_Driver::TCaptured TKorvo_Nios2_Driver::PollStatus(bool Flag, uint8_t Code) {
    const TDebugScope scope(*this);
    return Shift(ControlFrame(Flag, 0, Code), true);
}

// ---- The monitor ----

void TKorvo_Nios2_Driver::EnsureMonitor() {
    const TDebugScope scope(*this);
    // The flag alone is not enough, because the debug RAM can lose its content while this object
    // lives on. The word in the RAM is compared with the image each time.
    if (FMonitorLoaded && ReadDebugRegister(cMonitorCheck) == PackLittle(&FMonitorImage[cMonitorCheck]))
        return;
    // Cleared before the attempt, so a throw anywhere below leaves the monitor marked as not
    // loaded.
    FMonitorLoaded = false;
    const QString fileName = MonitorFileName();
    if (!QFileInfo::exists(fileName))
        throw Exception(QStringLiteral("Nios II debug monitor not loaded: %1 is missing.").arg(fileName));
    TProgramImage image;
    try {
        image = LoadProgramImageFile(fileName);
    } catch (const Exception& e) {
        throw Exception(QStringLiteral("Nios II debug monitor not loaded: %1").arg(e.Message()));
    }
    const int64_t size =
        int64_t(std::min<uint64_t>(image.IsEmpty() ? 0 : image.HighAddress(), cMonitorImageSize));
    // The code starts at 0x20, so an image under 32 bytes has nothing to load, and data outside
    // the image range is refused.
    if (size < 32 || image.FirstAddressOutside(0, cMonitorImageSize))
        throw Exception(
            QStringLiteral("Nios II debug monitor not loaded: %1 is not a monitor image.").arg(fileName));
    const QByteArray bytes = image.Read(0, uint64_t(size), 0);
    // A shorter image must not leave bytes of an earlier one behind.
    std::fill(FMonitorImage.begin(), FMonitorImage.end(), 0);
    for (int64_t i = 0; i < size; ++i)
        FMonitorImage[size_t(i)] = uint8_t(bytes[qsizetype(i)]);
    const int32_t codeEnd = int32_t(std::min<int64_t>(size, cMonitorArea));
    // The part from 0x30 up to at most 1024 goes in first, then the up to 16 bytes from 0x20. A
    // full area is 976 bytes and then 16.
    if (codeEnd > int32_t(cMonitorCheck))
        WriteDebugBlock(cMonitorCheck, &FMonitorImage[cMonitorCheck], codeEnd - int32_t(cMonitorCheck));
    WriteDebugBlock(cMonitorCode, &FMonitorImage[cMonitorCode],
                    int32_t(std::min<int64_t>(size, cMonitorCheck)) - int32_t(cMonitorCode));
    // Reading the check word back catches a RAM that did not take the data, before any request
    // depends on it.
    if (ReadDebugRegister(cMonitorCheck) != PackLittle(&FMonitorImage[cMonitorCheck]))
        throw Exception(QStringLiteral("Nios II debug monitor not loaded: the debug RAM does not keep it."));
    FMonitorLoaded = true;
}

void TKorvo_Nios2_Driver::MonitorRequest(uint32_t Address, uint32_t Word) {
    const TDebugScope scope(*this);
    // The order matters: the request code, then the target address, then the command word that
    // says what to do with it. Only after that is D polled for completion.
    SendCommand(cCodeRequest);
    WriteDebugRegister(cRequestAddress, Address);
    WriteDebugRegister(cCommandWord, Word);
    for (int32_t poll = 0; poll < cRequestPolls; ++poll)
        if (PollStatus(false, 0).D) return;
    throw Exception(QStringLiteral("The Nios II debug monitor did not finish its request at 0x%1.")
                        .arg(Address, 8, 16, QLatin1Char('0')));
}

// ---- Memory ----

void TKorvo_Nios2_Driver::TransferBytes(bool Write, uint32_t* Buffer, uint32_t Address, int32_t Count) {
    for (int32_t i = 0; i < Count; ++i) {
        if (Write) {
            // The byte has to be in the buffer before the request on a write, and is fetched from
            // it after the request on a read. Each byte costs a full request.
            WriteDebugRegister(cBuffer, Buffer[i] & 0xFF);
            MonitorRequest(Address + uint32_t(i), cByteWrite);
        } else {
            MonitorRequest(Address + uint32_t(i), cByteRead);
            Buffer[i] = ReadDebugRegister(cBuffer) & 0xFF;
        }
    }
}

void TKorvo_Nios2_Driver::TransferBlocks(bool Write, uint32_t* Buffer, uint32_t Address, int32_t Count) {
    for (int32_t done = 0; done < Count; done += cBufferSize) {
        // The last chunk is whatever remains. Address and Count must be multiples of four here,
        // since the command word counts whole words; Transfer sees to that.
        const int32_t chunk = std::min(cBufferSize, Count - done);
        const uint32_t at = Address + uint32_t(done);
        if (Write) {
            WriteDebugBlock(cBuffer, Buffer + done, chunk);
            MonitorRequest(at, MonitorWord(4, 0, uint32_t(chunk), cBuffer));
        } else {
            MonitorRequest(at, MonitorWord(8, 0, uint32_t(chunk), cBuffer));
            ReadDebugBlock(cBuffer, Buffer + done, chunk);
        }
    }
}

void TKorvo_Nios2_Driver::Transfer(bool Write, uint32_t* Buffer, uint32_t Address, int32_t Count) {
    if (Count <= 0) return;
    if (!HasChannel())
        throw Exception(
            QStringLiteral("The memory of the Nios II core cannot be reached: it has no JTAG channel."));
    const TDeviceAccessBracket access(*this);
    // Held over the whole transfer, so that the many small scopes inside do not load the
    // instruction again.
    const TDebugScope scope(*this);
    EnsureMonitor();
    const int32_t offset = int32_t(Address % 4);
    // Bytes up to the next word boundary, or 0 if the address is aligned. Address 1 with 9 bytes
    // gives a head of 3, a tail of 2 and a block of 4 at address 4. A short range inside one word,
    // such as 2 bytes at 1, is all head.
    const int32_t head = std::min(Count, 4 - offset) % 4;
    const int32_t tail = std::max(0, offset + Count - 4) % 4;
    TransferBytes(Write, Buffer, Address, head);
    TransferBytes(Write, Buffer + (Count - tail), Address + uint32_t(Count - tail), tail);
    TransferBlocks(Write, Buffer + head, Address + uint32_t(head), Count - head - tail);
}

LongBool TKorvo_Nios2_Driver::ReadMemory(int32_t, void* Buffer, int64_t Address, int32_t Count) {
    // The memory space is ignored and the address cut to 32 bits. Failures arrive as exceptions,
    // so the result is -1 whenever the call returns.
    Transfer(false, static_cast<uint32_t*>(Buffer), uint32_t(Address), Count);
    return -1;
}

LongBool TKorvo_Nios2_Driver::WriteMemory(int32_t, void* Buffer, int64_t Address, int32_t Count) {
    Transfer(true, static_cast<uint32_t*>(Buffer), uint32_t(Address), Count);
    return -1;
}

// ---- Registers ----

uint32_t TKorvo_Nios2_Driver::GetProcessorRegisterValue(int32_t RegisterIndex) {
    const int32_t slot = SaveSlotOf(RegisterIndex);
    // A register without a slot reads as 0 and causes no traffic.
    if (slot < 0) return 0;
    if (!HasChannel())
        throw Exception(
            QStringLiteral("The registers of the Nios II core cannot be reached: it has no JTAG channel."));
    const TDeviceAccessBracket access(*this);
    // Slots are four bytes apart: R27 lies 108 bytes after cSaveSlots and the PC, in slot 30, 120
    // bytes after it.
    return ReadDebugRegister(cSaveSlots + 4 * uint32_t(slot));
}

LongBool TKorvo_Nios2_Driver::SetProcessorRegisterValue(int32_t RegisterIndex, uint32_t Value) {
    const int32_t slot = SaveSlotOf(RegisterIndex);
    // Unlike the read, a missing channel is answered with 0 here and not with an exception.
    if (slot < 0 || !HasChannel()) return 0;
    const TDeviceAccessBracket access(*this);
    WriteDebugRegister(cSaveSlots + 4 * uint32_t(slot), Value);
    return -1;
}

// ---- Breakpoints ----

uint32_t TKorvo_Nios2_Driver::InsertSoftBreakpoint(int32_t, int64_t Address) {
    // The outer bracket spans the read and the write, so the device access is not ended and begun
    // again between them.
    const TDeviceAccessBracket access(*this);
    std::array<uint32_t, 4> bytes{};
    ReadMemory(0, bytes.data(), Address, 4);
    std::array<uint32_t, 4> breakpoint{};
    UnpackLittle(cBreakInstruction, breakpoint.data());
    WriteMemory(0, breakpoint.data(), Address, 4);
    // The replaced word is returned in the form that RemoveSoftBreakpoint expects as Replaced.
    return PackLittle(bytes.data());
}

LongBool TKorvo_Nios2_Driver::RemoveSoftBreakpoint(int32_t, int64_t Address, uint32_t Replaced) {
    const TDeviceAccessBracket access(*this);
    std::array<uint32_t, 4> bytes{};
    ReadMemory(0, bytes.data(), Address, 4);
    // If the program has changed this word since, it is left as it is and the result is 0.
    if (PackLittle(bytes.data()) != cBreakInstruction) return 0;
    UnpackLittle(Replaced, bytes.data());
    WriteMemory(0, bytes.data(), Address, 4);
    return -1;
}

// ---- Run control ----

bool TKorvo_Nios2_Driver::Paused() {
    return PollStatus(false, 0).A;
}

LongBool TKorvo_Nios2_Driver::ProcessorIsPaused() {
    if (!HasChannel()) return 0;
    const TDebugScope scope(*this);
    return Paused() ? -1 : 0;
}

LongBool TKorvo_Nios2_Driver::ProcessorIsRunning() {
    // Without a channel the core counts as running, the opposite of the answer ProcessorIsPaused
    // gives.
    if (!HasChannel()) return -1;
    const TDebugScope scope(*this);
    return Paused() ? 0 : -1;
}

LongBool TKorvo_Nios2_Driver::ProcessorIsReset() {
    if (!HasChannel()) return 0;
    const TDebugScope scope(*this);
    // The PC is read only if the core is paused; a paused core with PC 0 counts as reset.
    return Paused() && GetProcessorRegisterValue(cRegister_PC) == 0 ? -1 : 0;
}

void TKorvo_Nios2_Driver::PauseProcessor() {
    const TDebugScope scope(*this);
    if (Paused()) return;
    // The monitor is in place before the first break frame goes out.
    EnsureMonitor();
    for (int32_t poll = 0; poll < cPausePolls; ++poll) {
        // Each poll sends the break code again and captures the status with the same frame. The
        // core counts as stopped once both A and D are set.
        const TCaptured status = PollStatus(true, cCodeBreak);
        if (status.A && status.D) return;
    }
    throw Exception(QStringLiteral("The Nios II core did not stop."));
}

void TKorvo_Nios2_Driver::SingleStepProcessor() {
    const TDebugScope scope(*this);
    // A running core is left alone, and no error tells the caller so.
    if (!Paused()) return;
    // The code goes first, then the command word. Step and continue differ in both: 0x20001 here,
    // 1 for continue.
    SendCommand(cCodeStep);
    WriteDebugRegister(cCommandWord, cStepWord);
}

void TKorvo_Nios2_Driver::ContinueProcessor() {
    const TDebugScope scope(*this);
    if (!Paused()) return;
    SendCommand(cCodeContinue);
    WriteDebugRegister(cCommandWord, cContinueWord);
}

void TKorvo_Nios2_Driver::ResetProcessor() {
    const TDebugScope scope(*this);
    EnsureMonitor();
    SendCommand(cCodeReset);
    // Reset ends with a paused core; if it does not stop, the exception from here leaves the last
    // command unsent.
    PauseProcessor();
    SendCommand(cCodeRequest);
}

// ---- Driver table ----

HRESULT Nios2_GetDriverCount(int32_t* Count) noexcept {
    return DriverGroupCount(cNios2Drivers, Count);
}

HRESULT Nios2_GetDriver(int32_t LocalIndex, IKorvoDriver** Driver) noexcept {
    if (!Driver) return E_POINTER;
    *Driver = nullptr;
    // An index out of range, such as 3, is answered with S_OK and a null driver, so callers have
    // to check the pointer too.
    if (LocalIndex < 0 || LocalIndex >= int32_t(std::size(cNios2Drivers))) return S_OK;
    return DriverGroupCreate(cNios2Drivers, LocalIndex, Driver);
}

} // namespace benchware
