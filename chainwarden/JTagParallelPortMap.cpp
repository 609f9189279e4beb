/*
 * Drives JTAG chains by switching and reading parallel-port register bits. Board files become
 * board types, whose masks say which register bits carry each line of a channel. A scan walks the
 * ports and tries the types on each: TryBoardType builds the cables, hands them to the channels
 * and lets the devices that answer decide. Chain traffic then runs through Transfer and Put to
 * WriteLines. Further entries use the first entry's port list and are kept apart by base address.
 * Cables refer to ports they don't own, so they must be dropped before a port goes away.
 */
#include "chainwarden/JTagParallelPortMap.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>

#include "platform/IniFiles.h"
#include "rtl/util/RT_Numbers.h"

namespace chainwarden {

namespace {

// Control bits 0, 1 and 3 are inverted by the port hardware between register and line.
constexpr uint8_t ControlInverted = 0x0B;
// Bit 7 of the status register reads 0 while its line is high.
constexpr uint8_t StatusInverted = 0x80;
// The position here is the channel kind: it indexes Mappings and FCables and is passed to
// Channel(), so the order must not change.
const char* const ChannelSections[4] = {"BoardChannel", "HardChannel", "SoftChannel", "SPIChannel"};

// Pads to three digits and cuts nothing: 0x378 gives "378", 0x3F gives "03F".
QString Hex3(uint16_t Address) {
    return QStringLiteral("%1").arg(Address, 3, 16, QLatin1Char('0')).toUpper();
}

uint16_t BaseAddress(IParallelPort& Port) {
    uint16_t address = 0;
    Port.GetBaseAddress(address);
    return address;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Board files

std::optional<TJTagParallelPort_BoardType> ReadBoardFile(const QString& FileName) {
    TMemIniFile ini(FileName);
    if (ini.ReadString("FileVersion", "Version", QString())
            .compare("JTag Board File v1.0", Qt::CaseInsensitive) != 0)
        return std::nullopt;
    // Numbers in a board file are hexadecimal text. A conversion error is raised again with file,
    // section and key, since the bare message would not tell which entry is bad.
    auto hex = [&](const char* section, const QString& key, const char* fallback) -> uint32_t {
        const QString text = ini.ReadString(section, key, QString::fromLatin1(fallback));
        try {
            return static_cast<uint32_t>(HexToInteger(text));
        } catch (const Exception& e) {
            throw EJTagError(QStringLiteral("Board file \"%1\", [%2] %3: %4")
                                 .arg(FileName, QString::fromLatin1(section), key, e.Message()));
        }
    };
    TJTagParallelPort_BoardType type;
    type.Name = ini.ReadString("BoardDetails", "Name", QString());
    type.Xilinx = ini.ReadBool("BoardDetails", "Xilinx", false);
    // IDs are numbered from 0 without gaps: with BoardId0 and BoardId2 present, only BoardId0 is
    // read.
    for (int i = 0;; ++i) {
        const QString key = QStringLiteral("BoardId%1").arg(i);
        if (!ini.ValueExists("BoardDetails", key)) break;
        type.BoardIds.push_back(hex("BoardDetails", key, "0"));
    }
    for (int kind = 0; kind < 4; ++kind) {
        const char* section = ChannelSections[kind];
        // A missing section leaves the mapping empty, which differs from a section with default
        // values: only the latter gets a cable.
        if (!ini.SectionExists(section)) continue;
        TJTagParallelPort_ChannelMapping mapping;
        mapping.Mask_TCK = int32_t(hex(section, "Mask_TCK", "0"));
        mapping.Mask_TMS = int32_t(hex(section, "Mask_TMS", "0"));
        mapping.Mask_TDO = int32_t(hex(section, "Mask_TDO", "0"));
        mapping.Mask_TDI = int32_t(hex(section, "Mask_TDI", "0"));
        mapping.DataBackground = uint8_t(hex(section, "DataBackground", "FF"));
        mapping.DataFinal = uint8_t(hex(section, "DataFinal", "0"));
        mapping.Mask_DataFinal = uint8_t(hex(section, "Mask_DataFinal", "0"));
        mapping.Multiplexed = ini.ReadBool(section, "Multiplexed", false);
        mapping.ChannelAddress = uint8_t(hex(section, "ChannelAddress", "0"));
        mapping.IsJTag = ini.ReadBool(section, "IsJTag", true);
        mapping.NextChannel = uint8_t(hex(section, "NextChannel", "FF"));
        type.Mappings[kind] = mapping;
    }
    return type;
}

// Types with IDs must come first because Scan takes the first type that fits, and a type without
// IDs fits as soon as its hard chain shows a device. It would otherwise win over a type that
// identifies the board exactly.
std::vector<TJTagParallelPort_BoardType> LoadBoardTypes(const QString& Folder, QStringList* Errors) {
    std::vector<TJTagParallelPort_BoardType> withIds, withoutIds;
    const QFileInfoList files =
        QDir(Folder).entryInfoList({QStringLiteral("*.JTGBRD")}, QDir::Files, QDir::Name);
    for (const QFileInfo& file : files) {
        try {
            // A file with another version text is skipped without an entry in Errors; only a
            // raised exception is reported.
            if (auto type = ReadBoardFile(file.filePath()))
                (type->BoardIds.empty() ? withoutIds : withIds).push_back(std::move(*type));
        } catch (const Exception& e) {
            if (Errors) Errors->append(e.Message());
        }
    }
    for (auto& type : withoutIds)
        withIds.push_back(std::move(type));
    return withIds;
}

// ---------------------------------------------------------------------------------------
// The cable of one chain

TJTagParallelPortCable::TJTagParallelPortCable(IParallelPort& Port,
                                               const TJTagParallelPort_ChannelMapping& Mapping)
    : FPort(Port)
    , FMapping(Mapping) {}

// Builds both register values first, then writes each register at most once. Data supplies the
// bits no line uses: with Mask_TCK 0x01 and Data 0xFF, a low clock gives 0xFE. A mask with data
// bits has its control bits ignored, and a line with neither is dropped.
void TJTagParallelPortCable::WriteLines(bool Tck, bool Tms, bool Tdi, uint8_t Data) {
    uint8_t control = 0, controlMask = 0;
    bool dataUsed = false;
    for (const auto& [level, mask] : {std::pair{Tck, FMapping.Mask_TCK}, std::pair{Tdi, FMapping.Mask_TDI},
                                      std::pair{Tms, FMapping.Mask_TMS}}) {
        if (const uint8_t bits = uint8_t(mask & 0xFF)) {
            Data = level ? uint8_t(Data | bits) : uint8_t(Data & ~bits);
            dataUsed = true;
        } else if (const uint8_t bits = uint8_t((mask >> 16) & 0xFF)) {
            // Example: mask 0x00020000 gives bits 0x02, which is inverted, so a high level clears
            // the register bit and a low level sets it.
            const bool set = level != ((bits & ControlInverted) != 0);
            control = set ? uint8_t(control | bits) : uint8_t(control & ~bits);
            controlMask |= bits;
        }
    }
    if (dataUsed) FPort.WriteData(Data);
    if (controlMask) FPort.WriteControlBits(control, controlMask);
    FTck = Tck;
    FTms = Tms;
    FTdi = Tdi;
    FSent = true;
}

bool TJTagParallelPortCable::ReadTDO() {
    const uint8_t mask = uint8_t((FMapping.Mask_TDO >> 8) & 0xFF);
    // The status must be read from the port first; GetStatusFlags then hands over the flags.
    FPort.ReadStatus();
    uint8_t status = 0;
    FPort.GetStatusFlags(status);
    const uint8_t seen = status & mask;
    // With mask 0x80, status 0x00 means TDO is high and 0x80 means low. An empty mask reads as
    // low.
    return (mask & StatusInverted) ? seen == 0 : seen != 0;
}

void TJTagParallelPortCable::Put(bool Tck, bool Tms, bool Tdi) {
    // FSent forces the first write after construction or Close, when the remembered levels say
    // nothing about the port.
    if (FSent && Tck == FTck && Tms == FTms && Tdi == FTdi) return;
    WriteLines(Tck, Tms, Tdi, DataByte());
}

uint8_t TJTagParallelPortCable::DataByte() {
    uint8_t data = 0;
    FPort.GetDataByte(data);
    return data;
}

void TJTagParallelPortCable::Open() {
    FPort.InitializePort();
    // Saved before the first line write changes it, so that Close can put it back.
    FSavedData = DataByte();
    WriteLines(false, false, false, FMapping.DataBackground);
}

// Writes the board's final pattern first, then the byte found by Open. Only bits in Mask_DataFinal
// change in the first step: data 0xF5, mask 0x0F and final 0x03 give 0xF3.
void TJTagParallelPortCable::Close() {
    if (FMapping.Mask_DataFinal != 0)
        FPort.WriteData(uint8_t((DataByte() & ~FMapping.Mask_DataFinal) |
                                (FMapping.DataFinal & FMapping.Mask_DataFinal)));
    FPort.WriteData(FSavedData);
    // Makes the next Put write even if its levels equal the last ones sent.
    FSent = false;
}

// Each bit is one full clock: set TMS and TDI with the clock low, sample TDO, then raise and lower
// the clock. Sampling has to precede the rising edge, which moves the chain on. The answer holds
// captured bits only, packed together: mask 1,0,1 returns two bits.
TBitVector TJTagParallelPortCable::Transfer(const TBitVector& Tms, const TBitVector& Tdi,
                                            const TBitVector& CaptureMask, std::span<const TClockDelay>) {
    TBitVector answer;
    const bool capturing = !CaptureMask.IsEmpty();
    for (int64_t i = 0; i < Tms.Size(); ++i) {
        const bool tms = Tms.Get(i), tdi = Tdi.Get(i);
        Put(false, tms, tdi);
        if (capturing && CaptureMask.Get(i)) answer.Append(ReadTDO());
        Put(true, tms, tdi);
        Put(false, tms, tdi);
    }
    return answer;
}

bool TJTagParallelPortCable::Lines(bool Tms, bool Tdi, bool Sample) {
    Put(false, Tms, Tdi);
    return Sample && ReadTDO();
}

// Goes around the check in Put, so the current levels are written again even when unchanged.
void TJTagParallelPortCable::Flush() {
    WriteLines(FTck, FTms, FTdi, DataByte());
}

// ---------------------------------------------------------------------------------------
// The port

TJtagParallelPort::TJtagParallelPort() = default;

bool TJtagParallelPort::GetInterface(const TGUID& iid, void** obj) noexcept {
    // Only the new interface comes from the second table: IJtagPort stays the chain port's,
    // so every caller sees one address for this port.
    if (iid == IJtagParallelPort::IID) {
        *obj = static_cast<IJtagParallelPort*>(this);
        return true;
    }
    return TJtagChainPort::GetInterface(iid, obj);
}

InterfacePtr<IParallelPort> TJtagParallelPort::GetParallelPort() {
    if (FPort) return InterfacePtr<IParallelPort>(FPort);
    for (IParallelPort* port : Ports())
        if (MayTake(*port)) return InterfacePtr<IParallelPort>(port);
    return nullptr;
}

// The chains never use a cable while they are destroyed.
TJtagParallelPort::~TJtagParallelPort() = default;

// The old ports may be gone after this call, so this entry and the further ones, which share the
// list, first drop their cables.
void TJtagParallelPort::SetPorts(std::vector<IParallelPort*> Ports) {
    for (TJtagParallelPort* further : FFurther)
        further->Forget();
    Forget();
    FBoardType = nullptr;
    FPorts = std::move(Ports);
}

void TJtagParallelPort::SetBoardTypes(std::vector<TJTagParallelPort_BoardType> Types) {
    Unmap();
    // FBoardType points into FBoardTypes and would dangle once the vector is replaced.
    FBoardType = nullptr;
    FBoardTypes = std::move(Types);
}

// The channels hold plain pointers to the cables, so each is detached before its cable is
// destroyed.
void TJtagParallelPort::Unmap() {
    for (int kind = 0; kind < 4; ++kind) {
        Channel(kind).SetCable(nullptr);
        Channel(kind).SetRouting({});
        FCables[kind].reset();
    }
}

// Maps all channels of the type onto the port, then tests it by scanning. A type without a hard
// channel is refused before anything is changed. On failure the mapping and FPort stay set; the
// next try replaces them, or Scan clears them at its end.
bool TJtagParallelPort::TryBoardType(IParallelPort& Port, const TJTagParallelPort_BoardType& Type) {
    if (!Type.Mappings[eBoardChannel_Hard]) return false;
    // Stays true for types that don't ask for cable detection, so these go straight to the scan.
    bool present = true;
    if (Type.Xilinx) Port.DetectCable(present);
    if (!present) return false;
    Unmap();
    for (int kind = 0; kind < 4; ++kind) {
        const auto& mapping = Type.Mappings[kind];
        if (!mapping) continue;
        FCables[kind] = std::make_unique<TJTagParallelPortCable>(Port, *mapping);
        Channel(kind).SetCable(FCables[kind].get());
        Channel(kind).SetRouting(
            {mapping->Multiplexed, mapping->ChannelAddress, mapping->NextChannel, mapping->IsJTag});
    }
    FPort = &Port;
    SetSelectedBoardChannel(BoardChannelUnknown);
    TJTagChannel& board = Channel(eBoardChannel_Board);
    bool found = false;
    // Without IDs, any device on the hard chain is enough. With IDs, the first device of the board
    // chain must report one of them. The remaining chains are scanned only after a match, and
    // their results don't affect it.
    if (Type.BoardIds.empty()) {
        found = TryScan(eBoardChannel_Hard) > 0;
        if (found) {
            TryScan(eBoardChannel_Board);
            TryScan(eBoardChannel_Soft);
        }
    } else if (TryScan(eBoardChannel_Board) > 0) {
        const uint32_t code = board.DeviceAt(0)->GetIdCodeFromDevice();
        found = std::find(Type.BoardIds.begin(), Type.BoardIds.end(), code) != Type.BoardIds.end();
        if (found) {
            TryScan(eBoardChannel_Soft);
            TryScan(eBoardChannel_Hard);
        }
    }
    return found;
}

// A further entry passes the question on, since the list belongs to the first.
void TJtagParallelPort::AskPortSource() {
    if (FFirst) {
        FFirst->AskPortSource();
        return;
    }
    if (!FPorts.empty() || !FPortSource) return;
    // Taken out before the call, so the source is asked once even if it returns no ports. A
    // moved-from function has no defined content, hence the explicit reset.
    TPortSource source = std::move(FPortSource);
    FPortSource = nullptr;
    QString message;
    FPorts = source(message);
    if (FPorts.empty() && !message.isEmpty()) qWarning("%s", qPrintable(message));
}

// Compares addresses, not pointers. At 0x378 and 0x278 with a further entry held to 0x278, the
// first entry may take only 0x378 and that entry only 0x278.
bool TJtagParallelPort::MayTake(IParallelPort& Port) const {
    const uint16_t address = BaseAddress(Port);
    if (FHeldAddress) return *FHeldAddress == address;
    return std::none_of(FFurther.begin(), FFurther.end(),
                        [address](const TJtagParallelPort* further) { return further->FHeldAddress == address; });
}

// Tries every type on one port before moving to the next. Unless a full scan is forced, the type
// found last time goes first on each port. Returns -1 for true; a failed scan leaves no cables,
// port or type behind.
LongBool TJtagParallelPort::Scan(bool ForceFullScan) {
    AskPortSource();
    for (IParallelPort* port : Ports()) {
        if (!MayTake(*port)) continue;
        if (!ForceFullScan && FBoardType && TryBoardType(*port, *FBoardType)) return -1;
        for (const auto& type : FBoardTypes)
            if (TryBoardType(*port, type)) {
                FBoardType = &type;
                return -1;
            }
    }
    Unmap();
    FPort = nullptr;
    FBoardType = nullptr;
    return 0;
}

std::vector<std::unique_ptr<TJtagPort>> TJtagParallelPort::FindFurtherPorts() {
    std::vector<std::unique_ptr<TJtagPort>> found;
    // Only among ports this port has asked for already: asking the manager can bring up
    // its messages, which belong to the first use of the parallel-port cable.
    if (FFirst || FPorts.empty()) return found;
    // The first port with a board stays this entry's, as it was before any further one.
    if (!FPort) Scan(false);
    // The new entry needs its first entry and held address before Scan, which uses them to find
    // its single port. It gets its own copy of the types, so its FBoardType doesn't depend on this
    // entry's vector.
    for (IParallelPort* port : FPorts) {
        if (port == FPort || !MayTake(*port)) continue;
        auto further = std::make_unique<TJtagParallelPort>();
        further->FFirst = this;
        further->FHeldAddress = BaseAddress(*port);
        further->FBoardTypes = FBoardTypes;
        if (!further->Scan(true)) continue;
        further->SetConnected(true);
        // The caller owns the entry; this is a plain pointer that MayTake, SetPorts and
        // ReleasePorts follow. DropFurtherPorts must clear it before the entry is destroyed if
        // this port is used afterwards.
        FFurther.push_back(further.get());
        found.push_back(std::move(further));
    }
    return found;
}

// Takes a pointer to member so that one check serves all four lines; 0 means no board channel is
// mapped.
int32_t TJtagParallelPort::BoardMask(int32_t TJTagParallelPort_ChannelMapping::*Mask) const {
    if (!FPort || !FBoardType || !FBoardType->Mappings[eBoardChannel_Board]) return 0;
    return (*FBoardType->Mappings[eBoardChannel_Board]).*Mask;
}

QString TJtagParallelPort::GetShortDescription() {
    if (!FPort) return QStringLiteral("Parallel-Port");
    return QStringLiteral("Parallel-Port (Address: %1H)").arg(GetUniqueId());
}

QString TJtagParallelPort::GetLongDescription() {
    if (!FPort) return QString();
    return QStringLiteral("Parallel-Port Cable found at address %1H.").arg(Hex3(BaseAddress(*FPort)));
}

// Connected means a port is available, not that a board answered: no scan runs here.
LongBool TJtagParallelPort::InitializeJTagPort() {
    AskPortSource();
    SetConnected(FHeldAddress ? std::any_of(Ports().begin(), Ports().end(),
                                            [this](IParallelPort* port) { return MayTake(*port); })
                              : !FPorts.empty());
    return IsConnected();
}

void TJtagParallelPort::Forget() {
    Unmap();
    FPort = nullptr;
}

// FBoardType is kept, unlike in SetPorts, so the next unforced scan starts with the board type
// used before.
void TJtagParallelPort::ReleasePorts(TPortSource Source) {
    // The further entries hold ports of this list too.
    for (TJtagParallelPort* further : FFurther)
        further->Forget();
    Forget();
    FPorts.clear();
    FPortSource = std::move(Source);
}

// May run a scan, and so drive the port lines, when no port is in use. The descriptions check
// FPort first and never start one.
QString TJtagParallelPort::GetUniqueId() {
    if (!FPort) Scan(false);
    return FPort ? Hex3(BaseAddress(*FPort)) : QString();
}

} // namespace chainwarden
