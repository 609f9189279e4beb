/*
 * Drives a memory block or a Wishbone bus probe in the FPGA over JTAG, presenting either as a
 * byte-addressed space. Reads and writes from memory views, the IMemoryInstrument object and the
 * file methods meet in Transfer, which checks the range, opens the channel and hands over to the
 * memory or the probe path. Both paths split a request into leading bytes, whole words and
 * trailing bytes. The memory path depends on the geometry that ReadGeometry caches, and
 * ResolveDesignator caches the application that names the instrument; ClearResolved marks both for
 * a fresh read.
 */
#include "benchware/MemoryInstrument/Korvo_MemoryInstrument_Object.h"
#include "platform/WholeFile.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "benchware/framework/KorvoDriverTable.h"
#include "benchware/MemoryInstrument/Form_MemoryInstrument.h"
#include "benchware/MemoryInstrument/Form_WishboneProbeInstrument.h"
#include "benchware/SignalPanel/Korvo_BaseDIO_Object.h"
#include "rtl/device/Rt_KorvoDevices.h"
#include "rtl/device/Rt_KorvoWorkspace.h"
#include "rtl/util/RT_Numbers.h"

namespace benchware {

namespace {

// Byte lanes start at register 3 and ExtConfiguration follows the last one: with 4 bytes per word
// the lanes are 3 to 6 and ExtConfiguration is 7.
constexpr int32_t cInfoRegister = 0;
constexpr int32_t cAddressRegister = 1;
constexpr int32_t cDataRegister = 2;
constexpr int32_t cFirstLaneRegister = 3;

// Probe control byte and status.
constexpr uint32_t cProbeClear = 0x80;
constexpr uint32_t cProbeWrite = 0x20;
constexpr uint32_t cProbeWord = 0x10;
constexpr uint32_t cProbeByte = 0x04;
// Applies to one bus cycle, not to a whole transfer.
constexpr auto cProbeTimeout = std::chrono::milliseconds(1000);

// The order is part of the contract: local index 0 has to be the memory instrument.
const TDriverMaker cMemoryInstrumentDrivers[] = {
    [] { return MakeDriver<TKorvo_MemoryInstrument, eMemoryInstrumentKind_RAM>(); },
    [] { return MakeDriver<TKorvo_MemoryInstrument, eMemoryInstrumentKind_Probe>(); },
};

QString Hex(uint64_t Value) {
    return QString::number(Value, 16).toUpper();
}

// Eight binary digits of an element's low byte.
QString ByteText(uint32_t Element) {
    // The mask and the padding keep each byte exactly eight digits, so that joined bytes stay
    // aligned: 5 gives 00000101.
    return QString::number(Element & 0xFF, 2).rightJustified(8, u'0');
}

} // namespace

// ---------------------------------------------------------------------------------------
// Interface objects

class TKorvo_MemoryInstrument::TMemoryInstrumentObject : public TNonRefCountedObject<IMemoryInstrumentImpl> {
public:
    // The driver owns this object, which only refers back to it, so an interface pointer obtained
    // here must not be used once the driver is destroyed.
    explicit TMemoryInstrumentObject(TKorvo_MemoryInstrument& AOwner)
        : Owner(AOwner) {}
    void GetDesignator(QString& Designator) override { Designator = Owner.GetDesignator(); }
    void Read(void* Buffer, uint32_t Address, uint32_t Count) override {
        Owner.Read(static_cast<uint8_t*>(Buffer), Address, Count);
    }
    void Write(void* Buffer, uint32_t Address, uint32_t Count) override {
        Owner.Write(static_cast<const uint8_t*>(Buffer), Address, Count);
    }
    void LoadFromFile(const QString& FileName, uint32_t Address, uint32_t MaxCount) override {
        Owner.LoadFromFile(FileName, Address, MaxCount);
    }
    void SaveToFile(const QString& FileName, uint32_t Address, uint32_t Count) override {
        Owner.SaveToFile(FileName, Address, Count);
    }

private:
    TKorvo_MemoryInstrument& Owner;
};

class TKorvo_MemoryInstrument::TInternalObject : public TNonRefCountedObject<IMemoryInstrument_Internal> {
public:
    explicit TInternalObject(TKorvo_MemoryInstrument& AOwner)
        : Owner(AOwner) {}
    int32_t GetAddressWidth() override { return Owner.GetAddressWidth(); }
    int32_t GetDataWidth() override { return Owner.GetDataWidth(); }
    TMemoryInstrumentKind GetKind() override { return Owner.GetKind(); }
    uint32_t SingleRead(uint32_t Address) override { return Owner.SingleRead(Address); }
    void SingleWrite(uint32_t Address, uint32_t Data) override { Owner.SingleWrite(Address, Data); }

private:
    TKorvo_MemoryInstrument& Owner;
};

// ---------------------------------------------------------------------------------------
// Identity and registers

TKorvo_MemoryInstrument::TKorvo_MemoryInstrument(TMemoryInstrumentKind AKind)
    : FAddressWidth(AKind == eMemoryInstrumentKind_Probe ? 32 : 0)
    , FDataWidth(AKind == eMemoryInstrumentKind_Probe ? 32 : 0)
    , FKind(AKind == eMemoryInstrumentKind_Probe ? AKind : eMemoryInstrumentKind_RAM)
    , FMemoryInstrument(std::make_unique<TMemoryInstrumentObject>(*this))
    , FInternal(std::make_unique<TInternalObject>(*this)) {}

// Defined here because the header only forward-declares the two nested classes, and unique_ptr
// needs their full definition to delete them.
TKorvo_MemoryInstrument::~TKorvo_MemoryInstrument() = default;

// Each pointer is cast to the exact interface before it is stored, since a void pointer can no
// longer be adjusted to the right base. Identifiers not handled here go to the base class.
bool TKorvo_MemoryInstrument::GetInterface(const TGUID& iid, void** obj) noexcept {
    if (iid == IMemoryInstrument::IID) {
        *obj = static_cast<IMemoryInstrument*>(FMemoryInstrument.get());
        return true;
    }
    if (iid == IMemoryInstrument_Internal::IID) {
        *obj = static_cast<IMemoryInstrument_Internal*>(FInternal.get());
        return true;
    }
    return TRackInstrument::GetInterface(iid, obj);
}

QString TKorvo_MemoryInstrument::GetDeviceName() {
    return IsProbe() ? QStringLiteral("WB_PROBE") : QStringLiteral("MEMORY_INSTRUMENT");
}

QString TKorvo_MemoryInstrument::GetFamilyDescription() {
    return IsProbe() ? QStringLiteral("Wishbone Probe Instrument Modules")
                     : QStringLiteral("Memory Instrument Modules");
}

QString TKorvo_MemoryInstrument::GetProcessorRegisterName(int32_t Index) {
    if (Index < 0 || Index >= GetProcessorRegisterCount()) return QString();
    switch (Index) {
    case cInfoRegister:
        return QStringLiteral("Info");
    case cAddressRegister:
        return QStringLiteral("AddressWidth");
    case cDataRegister:
        return QStringLiteral("DataWidth");
    default:
        // The last valid index is ExtConfiguration; the indices between DataWidth and it are byte
        // lanes.
        return Index == FBytesPerWord + 3 ? QStringLiteral("ExtConfiguration")
                                          : MemoryInstrumentLaneRegisterName(Index);
    }
}

// For a memory instrument the address and data widths are 0 until ReadGeometry has succeeded. An
// index out of range also gives 0.
uint32_t TKorvo_MemoryInstrument::GetProcessorRegisterWidth(int32_t Index) {
    if (Index < 0 || Index >= GetProcessorRegisterCount()) return 0;
    switch (Index) {
    case cInfoRegister:
        return IsProbe() ? 8 : 32;
    case cAddressRegister:
        return uint32_t(FAddressWidth);
    case cDataRegister:
        return uint32_t(FDataWidth);
    default:
        return Index == FBytesPerWord + 3 ? 32 : 8;
    }
}

std::unique_ptr<TInstrumentForm> TKorvo_MemoryInstrument::CreateInstrumentForm() {
    // Reading the geometry cannot turn a memory instrument into a probe or the reverse, so the
    // choice of form below does not depend on its success.
    ReadGeometry();
    if (IsProbe()) return std::make_unique<TWishboneProbeInstrumentForm>(GetKorvoDevice().Get(), *this);
    return std::make_unique<TMemoryInstrumentForm>(GetKorvoDevice().Get(), *this);
}

// Without a channel this returns with the flag still clear, so a later call tries again. A
// geometry word of 0x8000200A gives 10 address bits, 32 data bits, 4 bytes per word and ROM.
void TKorvo_MemoryInstrument::ReadGeometry() {
    if (FGeometryRead) return;
    const InterfacePtr<IJTagChannel> channel = JTagChannel();
    if (!channel) return;
    if (IsProbe()) {
        FAddressWidth = 32;
        FDataWidth = 32;
        FBytesPerWord = 4;
        FApplicationNumber = 0;
    } else {
        uint32_t geometry = 0;
        WithOpenChannel(channel, [&] { geometry = GetProcessorRegisterValue(cInfoRegister); });
        FAddressWidth = int32_t(geometry & 0xFF);
        FDataWidth = int32_t((geometry >> 8) & 0xFFFF);
        // Rounds up to whole bytes: 12 data bits take 2 bytes.
        FBytesPerWord = (FDataWidth + 7) / 8;
        FKind = (geometry & 0x80000000u) ? eMemoryInstrumentKind_ROM : eMemoryInstrumentKind_RAM;
        uint32_t extConfiguration = 0;
        // Needs a second access after the first, because the register's index comes from the word
        // size just computed.
        WithOpenChannel(channel, [&] { extConfiguration = GetProcessorRegisterValue(FBytesPerWord + 3); });
        // Keeps bits 8 to 15 only: 0x0300 gives application 3.
        FApplicationNumber = uint8_t(extConfiguration >> 8);
    }
    // Set last, so that an exception from either access leaves the geometry unread and the next
    // call starts over.
    FGeometryRead = true;
}

// ---------------------------------------------------------------------------------------
// Memory space

int64_t TKorvo_MemoryInstrument::GetMemorySpaceSize(int32_t) {
    if (IsProbe()) return 0xFFFFFFFFll;
    // A view opened before the panel still sees the instrument's real size.
    ReadGeometry();
    // With no geometry the size is 0, and Transfer then refuses every address with a range error.
    if (FAddressWidth <= 0) return 0;
    // Very wide addresses report the largest value instead of being shifted, since a shift by 64
    // or more is undefined.
    if (FAddressWidth >= 56) return INT64_MAX;
    // The address width counts words, not bytes: 10 address bits with 4-byte words give 4096
    // bytes.
    return (int64_t(1) << FAddressWidth) * FBytesPerWord;
}

uint32_t TKorvo_MemoryInstrument::GetMemorySpaceWidth(int32_t) {
    ReadGeometry();
    if (IsProbe()) return uint32_t(FDataWidth);
    // A memory of one byte per word reports its true width, such as 5 bits; wider ones are rounded
    // up to whole bytes, so 12 bits report 16.
    return FBytesPerWord == 1 ? uint32_t(FDataWidth) : uint32_t(8 * FBytesPerWord);
}

// Prefers the designator of the core that the workbench links to the device, falls back to the
// device's unique id, and is empty without a device.
QString TKorvo_MemoryInstrument::MemorySpaceSuffix() {
    const InterfacePtr<IKorvoDevice> device = GetKorvoDevice();
    if (!device) return QString();
    const InterfacePtr<IKorvoWorkbench> workbench = GetKorvoWorkbench();
    if (const InterfacePtr<IKorvoCore> core = workbench ? workbench->GetCoreFromDevice(device) : nullptr)
        return core->GetComponentDesignator();
    return device->GetUniqueId();
}

QString TKorvo_MemoryInstrument::GetMemorySpaceName(int32_t) {
    return (IsProbe() ? QStringLiteral("Wishbone Probe Instrument ") : QStringLiteral("Memory Instrument ")) +
           MemorySpaceSuffix();
}

QString TKorvo_MemoryInstrument::GetMemorySpaceShortName(int32_t) {
    return MemorySpaceSuffix();
}

// Zero comes back only for a null buffer, a negative address or a count below one. A bad range, an
// absent channel and a probe timeout arrive as exceptions.
LongBool TKorvo_MemoryInstrument::ReadMemory(int32_t, void* Buffer, int64_t Address, int32_t Count) {
    return Transfer(static_cast<uint32_t*>(Buffer), Address, Count, false) ? -1 : 0;
}

LongBool TKorvo_MemoryInstrument::WriteMemory(int32_t, void* Buffer, int64_t Address, int32_t Count) {
    return Transfer(static_cast<uint32_t*>(Buffer), Address, Count, true) ? -1 : 0;
}

bool TKorvo_MemoryInstrument::Transfer(uint32_t* Buffer, int64_t Address, int32_t Count, bool Write) {
    if (Address < 0 || Count <= 0 || !Buffer) return false;
    const int64_t size = GetMemorySpaceSize(0);
    // Compares the count with the room left instead of adding it to the address, which could
    // overflow. With 4096 bytes, address 4094 and count 4, only 2 are left, so the whole request
    // is refused before any access.
    if (Address >= size || Count > size - Address) {
        // Nothing past the end is shown as data: the caller learns where the memory ends.
        if (!Write) std::fill(Buffer, Buffer + Count, 0u);
        const QString what =
            IsProbe() ? QStringLiteral("Wishbone probe") : QStringLiteral("memory instrument");
        throw EMemoryRangeError(
            QStringLiteral("The %1 cannot %2 bytes 0x%3 to 0x%4: they lie outside its memory (0x0 - 0x%5).")
                .arg(what, Write ? QStringLiteral("write") : QStringLiteral("read"), Hex(uint64_t(Address)),
                     Hex(uint64_t(Address) + uint64_t(Count) - 1),
                     Hex(uint64_t(std::max<int64_t>(size, 1) - 1))));
    }
    const InterfacePtr<IJTagChannel> channel = JTagChannel();
    if (!channel) throw Exception(QStringLiteral("The %1 has no JTAG channel.").arg(GetDeviceName()));
    // The channel is opened once around the whole transfer; the helpers below access registers
    // without opening it themselves.
    WithOpenChannel(channel, [&] {
        if (IsProbe())
            TransferProbe(Buffer, Address, Count, Write);
        else
            TransferMemory(Buffer, Address, Count, Write);
    });
    return true;
}

// The register takes a word index, not a byte address. Indices wider than 32 bits are sent as
// binary text, because the numeric access carries only 32 bits.
void TKorvo_MemoryInstrument::SetWordAddress(uint64_t WordIndex) {
    if (FAddressWidth > 32)
        AccessKorvoRegisterText(cAddressRegister, Int64ToBinaryStr(int64_t(WordIndex), FAddressWidth), true);
    else
        AccessKorvoRegister(cAddressRegister, uint32_t(WordIndex), true);
}

void TKorvo_MemoryInstrument::ByteLane(int32_t Lane, uint32_t& Element, bool Write) {
    // Lane counts bytes from the lowest address of the word. In big-endian order that byte is the
    // most significant, so with 4 bytes lane 0 is register 6 and lane 3 is register 3.
    const int32_t reg = cFirstLaneRegister + (FBigEndian ? FBytesPerWord - 1 - Lane : Lane);
    if (Write)
        AccessKorvoRegister(reg, Element, true);
    else
        Element = AccessKorvoRegister(reg, 0, false) & 0xFF;
}

void TKorvo_MemoryInstrument::TransferMemory(uint32_t* Buffer, int64_t Address, int32_t Count, bool Write) {
    // Address 6 and count 7 with 4-byte words start in word 1 at lane 2: two bytes go through the
    // lanes, word 2 moves whole, and the last byte uses lane 0 of word 3.
    const int32_t bytes = FBytesPerWord;
    uint64_t wordIndex = uint64_t(Address) / uint64_t(bytes);
    const int32_t lane = int32_t(uint64_t(Address) % uint64_t(bytes));
    int32_t done = 0;
    if (lane != 0) {
        SetWordAddress(wordIndex);
        // Also limited by the count, for a request that ends inside its first word: address 5 with
        // count 2 moves lanes 1 and 2 and is done.
        const int32_t n = std::min(bytes - lane, Count);
        for (int32_t k = 0; k < n; ++k)
            ByteLane(lane + k, Buffer[k], Write);
        ++wordIndex;
        done = n;
    }
    if (done >= Count) return;
    // The instrument steps its address after every word, so it is set once.
    SetWordAddress(wordIndex);
    while (done < Count) {
        const int32_t left = Count - done;
        // The tail goes through the byte lanes, since a whole-word write would overwrite the
        // neighbouring bytes that the caller did not pass.
        if (left < bytes) {
            for (int32_t k = 0; k < left; ++k)
                ByteLane(k, Buffer[done + k], Write);
            return;
        }
        uint32_t* word = Buffer + done;
        // The text starts with the most significant digit, so in big-endian order the first
        // element leads: bytes 12 34 56 78 (hex) form the word 0x12345678.
        if (Write) {
            QString text;
            for (int32_t i = 0; i < bytes; ++i)
                text += ByteText(word[FBigEndian ? i : bytes - 1 - i]);
            AccessKorvoRegisterText(cDataRegister, text, true);
        } else {
            const QString text = AccessKorvoRegisterText(cDataRegister, QStringLiteral("0"), false)
                                     .rightJustified(8 * bytes, u'0');
            for (int32_t i = 0; i < bytes; ++i) {
                const int32_t group = FBigEndian ? i : bytes - 1 - i;
                bool ok = false;
                // Counts from the right end of the text, so any digits beyond the word's width are
                // skipped: with 4 bytes and 40 digits, group 0 starts at position 8.
                const uint32_t value = text.mid(text.size() - 8 * bytes + 8 * group, 8).toUInt(&ok, 2);
                // A group that does not parse as binary reads as 0 and does not stop the transfer.
                word[i] = ok ? value : 0;
            }
        }
        done += bytes;
    }
}

// ---------------------------------------------------------------------------------------
// Wishbone probe

void TKorvo_MemoryInstrument::ProbeCycle(bool Write, bool Word, uint32_t Address) {
    // The control byte is set to clear, then to zero, and only then to the command, for example
    // 0x30 for a word write or 0x04 for a byte read. Callers must load the address first, and for
    // a write the data too. The address argument serves the error message only.
    AccessKorvoRegister(cInfoRegister, cProbeClear, true);
    AccessKorvoRegister(cInfoRegister, 0, true);
    AccessKorvoRegister(cInfoRegister, (Write ? cProbeWrite : 0) | (Word ? cProbeWord : cProbeByte), true);
    const auto start = std::chrono::steady_clock::now();
    // The wait ends as soon as either of the two low status bits is set.
    for (;;) {
        // A cycle seen finished counts, however long the poll took to see it.
        if (AccessKorvoRegister(cInfoRegister, 0, false) & 3) return;
        // The exception leaves through the enclosing transfer, so the remaining bytes are not
        // attempted, while cycles already finished stay written.
        if (std::chrono::steady_clock::now() - start > cProbeTimeout)
            throw ETimeoutError(
                QStringLiteral("The Wishbone probe's %1 %2 cycle at bus address 0x%3 did not finish "
                               "within %4 ms: no slave answered.")
                    .arg(Word ? QStringLiteral("word") : QStringLiteral("byte"),
                         Write ? QStringLiteral("write") : QStringLiteral("read"),
                         Hex(Address).rightJustified(8, u'0'))
                    .arg(cProbeTimeout.count()));
    }
}

void TKorvo_MemoryInstrument::ProbeByteCycles(uint32_t* Elements, int32_t Count, int32_t Lane, bool Write) {
    // The caller must have put the base address into the register. It is read back once, before
    // the loop overwrites the register with each byte's own address.
    const uint32_t base = AccessKorvoRegister(cAddressRegister, 0, false);
    for (int32_t k = 0; k < Count; ++k) {
        const uint32_t address = base + uint32_t(Lane + k);
        AccessKorvoRegister(cAddressRegister, address, true);
        if (Write) {
            // Repeats the byte on all four lanes, so it is present whichever lane the address
            // selects: 0xAB becomes 0xABABABAB. The mask stops stray upper bits from spilling into
            // other lanes.
            AccessKorvoRegister(cDataRegister, (Elements[k] & 0xFF) * 0x01010101u, true);
            ProbeCycle(true, false, address);
        } else {
            ProbeCycle(false, false, address);
            const uint32_t value = AccessKorvoRegister(cDataRegister, 0, false);
            // The byte sits where a word read puts it, so byte and word reads agree.
            const uint32_t lane = address % 4;
            // In big-endian order an address with remainder 1 takes bits 16 to 23, a shift of 8 *
            // (3 - 1).
            Elements[k] = (value >> (FBigEndian ? 8 * (3 - lane) : 8 * lane)) & 0xFF;
        }
    }
}

void TKorvo_MemoryInstrument::TransferProbe(uint32_t* Buffer, int64_t Address, int32_t Count, bool Write) {
    // Address 0x1002 with count 7 makes two byte cycles at 0x1002 and 0x1003, a word cycle at
    // 0x1004 and one byte cycle at 0x1008.
    const uint32_t address = uint32_t(Address);
    const int32_t lane = int32_t(address % 4);
    int32_t done = 0;
    if (lane != 0) {
        // Rounded down to the word, because ProbeByteCycles adds the lane to this base again.
        AccessKorvoRegister(cAddressRegister, address - uint32_t(lane), true);
        const int32_t n = std::min(4 - lane, Count);
        ProbeByteCycles(Buffer, n, lane, Write);
        done = n;
    }
    while (done < Count) {
        const uint32_t at = address + uint32_t(done);
        // Unlike the memory path, the address is written anew for each word.
        AccessKorvoRegister(cAddressRegister, at, true);
        const int32_t left = Count - done;
        // The tail is passed with lane 0, as the base already points at its first byte. Byte
        // cycles keep the bus access within the requested range.
        if (left < 4) {
            ProbeByteCycles(Buffer + done, left, 0, Write);
            return;
        }
        uint32_t* word = Buffer + done;
        if (Write) {
            QString text;
            for (int32_t i = 0; i < 4; ++i)
                text += ByteText(word[FBigEndian ? i : 3 - i]);
            // The data register has to hold the word before the cycle is run.
            AccessKorvoRegisterText(cDataRegister, text, true);
            ProbeCycle(true, true, at);
        } else {
            ProbeCycle(false, true, at);
            const uint32_t value = AccessKorvoRegister(cDataRegister, 0, false);
            for (int32_t i = 0; i < 4; ++i)
                word[i] = (value >> (8 * (FBigEndian ? 3 - i : i))) & 0xFF;
        }
        done += 4;
    }
}

// Returns the data register as one value, without splitting it into bytes. The result is 0 when
// there is no channel, which a caller cannot tell from a word that reads as 0.
uint32_t TKorvo_MemoryInstrument::SingleRead(uint32_t Address) {
    const InterfacePtr<IJTagChannel> channel = JTagChannel();
    if (!channel) return 0;
    uint32_t result = 0;
    WithOpenChannel(channel, [&] {
        AccessKorvoRegister(cInfoRegister, cProbeClear, true);
        AccessKorvoRegister(cInfoRegister, 0, true);
        AccessKorvoRegister(cAddressRegister, Address, true);
        AccessKorvoRegister(cDataRegister, 0, true);
        ProbeCycle(false, true, Address);
        result = AccessKorvoRegister(cDataRegister, 0, false);
    });
    return result;
}

// Returns silently when there is no channel. The value goes out as given: in big-endian order,
// 0x12345678 matches a Transfer of the bytes 12 34 56 78 (hex).
void TKorvo_MemoryInstrument::SingleWrite(uint32_t Address, uint32_t Data) {
    const InterfacePtr<IJTagChannel> channel = JTagChannel();
    if (!channel) return;
    WithOpenChannel(channel, [&] {
        AccessKorvoRegister(cInfoRegister, cProbeClear, true);
        AccessKorvoRegister(cInfoRegister, 0, true);
        AccessKorvoRegister(cAddressRegister, Address, true);
        AccessKorvoRegister(cDataRegister, Data, true);
        ProbeCycle(true, true, Address);
    });
}

// ---------------------------------------------------------------------------------------
// IMemoryInstrument

void TKorvo_MemoryInstrument::Read(uint8_t* Buffer, uint32_t Address, uint32_t Count) {
    ReadGeometry();
    if (Count == 0) return;
    // Transfer counts in signed 32 bits, so a larger count would turn negative in the cast.
    if (Count > uint32_t(INT32_MAX))
        throw EMemoryRangeError(QStringLiteral("Too many bytes to read at once: %1").arg(Count));
    // Transfer uses one 32-bit element per byte, so the temporary buffer takes four times the
    // count. The caller's buffer is filled only after success; an exception leaves it untouched.
    std::vector<uint32_t> elements(Count, 0);
    Transfer(elements.data(), Address, int32_t(Count), false);
    for (uint32_t i = 0; i < Count; ++i)
        Buffer[i] = uint8_t(elements[i]);
}

void TKorvo_MemoryInstrument::Write(const uint8_t* Buffer, uint32_t Address, uint32_t Count) {
    ReadGeometry();
    if (Count == 0) return;
    if (Count > uint32_t(INT32_MAX))
        throw EMemoryRangeError(QStringLiteral("Too many bytes to write at once: %1").arg(Count));
    // Widens each byte into its own element, as the transfer expects.
    std::vector<uint32_t> elements(Buffer, Buffer + Count);
    Transfer(elements.data(), Address, int32_t(Count), true);
}

void TKorvo_MemoryInstrument::LoadFromFile(const QString& FileName, uint32_t Address, uint32_t MaxCount) {
    ReadGeometry();
    if (!QFileInfo::exists(FileName))
        throw EFileError(QStringLiteral("The file \"%1\" does not exist.").arg(FileName));
    QByteArray data;
    QString error;
    if (!ReadWholeFile(FileName, data, error))
        throw EFileError(QStringLiteral("The file \"%1\" cannot be read: %2").arg(FileName, error));
    // A limit of 0 means the whole file; a 100-byte file with a limit of 64 loads its first 64
    // bytes. The data is not cut to the memory's size: if it runs past the end, Write raises a
    // range error and nothing is loaded.
    if (MaxCount != 0 && MaxCount < uint32_t(data.size())) data.truncate(qsizetype(MaxCount));
    if (data.isEmpty()) return;
    Write(reinterpret_cast<const uint8_t*>(data.constData()), Address, uint32_t(data.size()));
}

void TKorvo_MemoryInstrument::SaveToFile(const QString& FileName, uint32_t Address, uint32_t Count) {
    ReadGeometry();
    const int64_t size = GetMemorySpaceSize(0);
    // Here the count is cut to what the memory holds, and 0 means up to the end: with 4096 bytes
    // and address 4000, counts of 0 and 200 both save 96.
    int64_t count = size - int64_t(Address);
    if (Count != 0 && int64_t(Count) < count) count = Count;
    // A start at or past the end leaves without creating or changing the file.
    if (count <= 0) return;
    if (count > INT32_MAX) count = INT32_MAX;
    // Read first: a failed read leaves the old file as it was.
    QByteArray data(qsizetype(count), '\0');
    Read(reinterpret_cast<uint8_t*>(data.data()), Address, uint32_t(count));
    // QSaveFile replaces the target only on commit, so a failed write also keeps the previous
    // contents.
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        throw EFileError(
            QStringLiteral("The file \"%1\" cannot be written: %2").arg(FileName, file.errorString()));
}

// ---------------------------------------------------------------------------------------
// Designator, actions and resources

void TKorvo_MemoryInstrument::ResolveDesignator() {
    // With a channel the application number comes from the hardware through ReadGeometry; without
    // one it is the low byte of the core's JTAG index, if the workbench knows the core.
    if (FDesignatorResolved) return;
    FDesignator.clear();
    const InterfacePtr<IJTagChannel> channel = JTagChannel();
    if (channel) {
        ReadGeometry();
    } else if (const InterfacePtr<IKorvoWorkbench> workbench = GetKorvoWorkbench()) {
        const InterfacePtr<IKorvoDevice> device = GetKorvoDevice();
        if (const InterfacePtr<IKorvoCore> core = device ? workbench->GetCoreFromDevice(device) : nullptr)
            FApplicationNumber = uint8_t(core->GetJTagIndex_FromCore());
    }
    // The driver keeps this pointer without owning it, and drops it in ClearResolved.
    FApplication = FindMemoryInstrumentApplication(channel);
    if (FApplication) FDesignator = FApplication->GetInstrumentDesignator(FApplicationNumber);
    // Set even when no application was found, so the empty result is kept until the resources are
    // released or invalidated.
    FDesignatorResolved = true;
}

QString TKorvo_MemoryInstrument::GetDesignator() {
    ResolveDesignator();
    return FDesignator;
}

// Viewer styles 2 and 3 are the ones with a start-up to run; without an application there is no
// action.
bool TKorvo_MemoryInstrument::CustomActionAvailable() {
    ResolveDesignator();
    if (!FApplication) return false;
    const int32_t style = FApplication->GetInstrumentViewerStyle(FApplicationNumber);
    return style == 2 || style == 3;
}

LongBool TKorvo_MemoryInstrument::Supports(char* Action) {
    // A null action is treated as an empty one.
    const TKorvoAction action = GetKorvoActionFromParameters(Action ? Action : "");
    if (action != eKorvoAction_ShowViewer && action != eKorvoAction_CustomAction)
        return TRackInstrument::Supports(Action);
    ResolveDesignator();
    // Without an application both actions are reported as supported. Otherwise style 0 supports
    // only the viewer, styles 2 and 3 only the custom action, and any other style neither.
    if (!FApplication) return -1;
    const int32_t style = FApplication->GetInstrumentViewerStyle(FApplicationNumber);
    const bool scripted = style == 2 || style == 3;
    if (action == eKorvoAction_ShowViewer) return style == 0 ? -1 : 0;
    return scripted ? -1 : 0;
}

void TKorvo_MemoryInstrument::CustomAction_Execute(int32_t) {
    if (CustomActionAvailable() && FApplication) FApplication->RunInstrumentStartUp(FApplicationNumber);
}

void TKorvo_MemoryInstrument::CustomAction_GetState(int32_t Index, LongBool& Enabled, LongBool& Checked,
                                                    LongBool& Visible, char* Caption, char* ImageFile) {
    // The base class fills the outputs first; they are changed afterwards only for action 0, and
    // only when it is available.
    TRackInstrument::CustomAction_GetState(Index, Enabled, Checked, Visible, Caption, ImageFile);
    if (Index != 0 || !CustomActionAvailable()) return;
    OfferConnectedAction(GetKorvoWorkbench(), Enabled, Visible, Caption, "Instrument...");
}

// The widths, word size and kind keep their last values until ReadGeometry next succeeds; only the
// flags force a new read. The application pointer is cleared so that it is not used after a
// release.
void TKorvo_MemoryInstrument::ClearResolved() {
    FGeometryRead = false;
    FDesignatorResolved = false;
    FApplication = nullptr;
}

void TKorvo_MemoryInstrument::ReleaseResources() {
    TRackInstrument::ReleaseResources();
    ClearResolved();
}

bool TKorvo_MemoryInstrument::InvalidateResources() {
    // The base class runs first and its result is passed on unchanged; the cached values are
    // dropped whatever it returns.
    const bool result = TRackInstrument::InvalidateResources();
    ClearResolved();
    return result;
}

HRESULT MemoryInstrumentDriverCount(int32_t* Count) noexcept {
    return DriverGroupCount(cMemoryInstrumentDrivers, Count);
}

HRESULT CreateMemoryInstrumentDriver(int32_t LocalIndex, IKorvoDriver** Driver) noexcept {
    return DriverGroupCreate(cMemoryInstrumentDrivers, LocalIndex, Driver);
}

} // namespace benchware
