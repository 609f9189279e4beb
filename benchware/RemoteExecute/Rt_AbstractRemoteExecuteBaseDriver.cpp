/*
 * Programs, erases and compares flash with the help of an agent program in the target's RAM.
 * Initialize loads the agent file; a transaction then saves the user's RAM, puts the agent there
 * and restores the RAM at its end, and nested transactions share the outermost one's session. A
 * command goes into a block in RAM, the core runs until the agent stops, and status and results
 * are read back. Programming widens the image to whole erase units, erases them and sends the data
 * through a RAM buffer in chunks. Failed target accesses raise ERemoteExecuteError; the agent's
 * own errors come back as status codes.
 */
#include "benchware/RemoteExecute/Rt_AbstractRemoteExecuteBaseDriver.h"

#include <algorithm>

#include <QFileInfo>
#include <QThread>

#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/files/Rt_ProgramImage.h"

namespace benchware {

namespace {

QString Hex(uint64_t Value) {
    return QStringLiteral("0x%1").arg(Value, 8, 16, QLatin1Char('0'));
}

uint32_t* Units(TDataChunkImage& Image) {
    return Image.Data->data();
}

const uint32_t* Units(const TDataChunkImage& Image) {
    return Image.Data->data();
}

// Raises a clear error when Image claims more units than it holds.
void CheckImage(const TDataChunkImage& Image) {
    if (Image.WordCount < 0 || !Image.Data || Image.Data->size() < size_t(Image.WordCount))
        throw ERemoteExecuteError(QStringLiteral("The image at %1 claims %2 units but holds %3.")
                                      .arg(Hex(Image.StartAddress))
                                      .arg(Image.WordCount)
                                      .arg(Image.Data ? qsizetype(Image.Data->size()) : 0));
}

} // namespace

// The code is the index into the table, so the order of the texts must follow the agent's
// numbering: 0 is CMD_SUCCESS, 11 is BUSY, and 12 or -1 gives UNKNOWN_STATUS with the number.
QString AgentStatusText(int32_t Code) {
    static const char* const texts[] = {"CMD_SUCCESS",         "INVALID_COMMAND",
                                        "SRC_ADDR_ERROR",      "DST_ADDR_ERROR",
                                        "SRC_ADDR_NOT_MAPPED", "DST_ADDR_NOT_MAPPED",
                                        "COUNT_ERROR",         "INVALID_SECTOR",
                                        "SECTOR_NOT_BLANK",    "SECTOR_NOT_PREPARED_FOR_WRITE_OPERATION",
                                        "COMPARE_ERROR",       "BUSY"};
    if (Code >= 0 && size_t(Code) < std::size(texts)) return QString::fromLatin1(texts[Code]);
    return QStringLiteral("UNKNOWN_STATUS %1").arg(Code);
}

// Spreads a word over four units of one byte each, so Units needs room for four. 0x12345678
// becomes 78 56 34 12, or 12 34 56 78 with MostSignificantFirst.
void EncodeWord(uint32_t Value, uint32_t* Units, bool MostSignificantFirst) {
    for (int k = 0; k < 4; ++k)
        Units[MostSignificantFirst ? 3 - k : k] = (Value >> (8 * k)) & 0xFF;
}

uint32_t DecodeWord(const uint32_t* Units, bool MostSignificantFirst) {
    uint32_t value = 0;
    for (int k = 0; k < 4; ++k)
        value |= (Units[MostSignificantFirst ? 3 - k : k] & 0xFF) << (8 * k);
    return value;
}

// Lays out the command word and then its parameters, four units per word, with zeros behind them.
// The block is built at 80 units, enough for the command and six parameters (28 units), and then
// cut to BlockUnits; a block of 20 units has room for the command and four parameters.
std::vector<uint32_t> EncodeCommandBlock(uint32_t Command, const std::vector<uint32_t>& Params,
                                         bool MostSignificantFirst, int32_t BlockUnits) {
    constexpr size_t cWords = 20;
    if (Params.size() > 6)
        throw ERemoteExecuteError(QStringLiteral("An agent command takes at most 6 parameters, not %1.")
                                      .arg(qsizetype(Params.size())));
    if (BlockUnits < 0 || size_t(BlockUnits) > 4 * cWords)
        throw ERemoteExecuteError(
            QStringLiteral("A command block of %1 units does not fit the agent's block.").arg(BlockUnits));
    std::vector<uint32_t> block(4 * cWords, 0);
    EncodeWord(Command, block.data(), MostSignificantFirst);
    for (size_t i = 0; i < Params.size(); ++i)
        EncodeWord(Params[i], block.data() + 4 * (i + 1), MostSignificantFirst);
    block.resize(size_t(BlockUnits));
    return block;
}

// The status word the host leaves in the result block before each command.
constexpr uint32_t cUnansweredStatus = 0xFFFFFFFFu;

std::array<uint32_t, 5> DecodeResultBlock(const uint32_t* Units) {
    std::array<uint32_t, 5> words{};
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = DecodeWord(Units + 4 * i, false);
    return words;
}

// Makes an image with its own Count units, each set to Fill. Count is 64 bits wide so that a
// computed range, such as a full 4 GiB, is refused here instead of wrapping in the 32-bit
// WordCount. Zero gives an empty image.
TDataChunkImage MakeDataChunk(uint32_t Address, int64_t Count, uint32_t Fill) {
    if (Count < 0 || Count > INT32_MAX)
        throw ERemoteExecuteError(QStringLiteral("An image of %1 units cannot be made.").arg(Count));
    TDataChunkImage image;
    image.StartAddress = Address;
    image.WordCount = int32_t(Count);
    image.Data = std::make_shared<std::vector<uint32_t>>(size_t(Count), Fill);
    return image;
}

// Copies the units out through the interface, so changes made later to this image do not reach the
// caller's object.
TDataChunkImage ImageFromData(IDataChunkImage& Data) {
    const uint32_t count = Data.GetWordCount();
    TDataChunkImage image = MakeDataChunk(Data.GetStartAddress(), count);
    for (uint32_t i = 0; i < count; ++i)
        (*image.Data)[i] = Data.GetWord(i);
    return image;
}

// ---- TProgressUpdaterHelper ----

TProgressUpdaterHelper::TProgressUpdaterHelper(const InterfacePtr<IFlashWriterCallback>& ACallback,
                                               int32_t APosition)
    : FCallback(ACallback) {
    SetPosition(APosition);
}

void TProgressUpdaterHelper::SetPosition(int32_t APosition) {
    FPosition = APosition;
    if (FCallback) FCallback->SetProgress(FPosition);
}

// ---- TDriverTransaction ----

TDriverTransaction::TDriverTransaction(TAbstractRemoteExecuteBaseDriver& ADriver)
    : FDriver(ADriver) {
    FDriver.FAbortRequested = false;
    // Just the outermost transaction begins a session. ProgramImage holds one while EraseRange
    // opens another, which finds the session active and so does not restore the RAM while the
    // agent is still needed. Without a loaded program BeginSession returns 0, and there is nothing
    // to end.
    if (!FDriver.FSessionActive) FBeganSession = FDriver.BeginSession() == 1;
}

TDriverTransaction::~TDriverTransaction() {
    if (FBeganSession) {
        // EndSession writes to the target and can throw; an exception leaving this destructor
        // would terminate the program.
        try {
            FDriver.EndSession();
        } catch (const std::exception&) {
            // Already unwinding from the failure that matters, or the core is gone; the
            // session is over either way.
            FDriver.FSessionActive = false;
        }
    }
    FDriver.FAbortRequested = false;
}

// ---- TAbstractRemoteExecuteBaseDriver ----

TAbstractRemoteExecuteBaseDriver::TAbstractRemoteExecuteBaseDriver(IKorvoDriver* ADriver,
                                                                   uint8_t AConstructionFlag)
    : FDriver(ADriver)
    , FConstructionFlag(AConstructionFlag)
    , FWait([](int32_t Milliseconds) { QThread::msleep(unsigned(Milliseconds)); }) {}

TAbstractRemoteExecuteBaseDriver::~TAbstractRemoteExecuteBaseDriver() {
    // A session left open gives the user's RAM back while the processor is still there.
    if (!FSessionActive) return;
    try {
        EndSession();
    } catch (const std::exception&) {
        // The device is gone: nothing left to restore it on.
    }
}

// Call it with no session open, as it clears the session flag without writing the saved RAM back.
// A missing or unreadable agent file does not throw here; the first operation that needs the agent
// reports it. Sections are dropped, so AddSection calls belong after this one.
void TAbstractRemoteExecuteBaseDriver::Initialize(const QString& AFileName, uint32_t ARAMBaseAddress,
                                                  uint32_t ACommandBlockAddress, uint32_t ADataBufferAddress,
                                                  int32_t AMemorySpace) {
    FCoreClockHz = 12000000;
    SetProgramFileName(AFileName);
    FRAMBaseAddress = ARAMBaseAddress;
    FCommandBlockAddress = ACommandBlockAddress;
    FDataBufferAddress = ADataBufferAddress;
    FMemorySpace = AMemorySpace;
    FInitialized = true;
    FSessionActive = false;
    FProgramLoaded = false;
    LoadProgramImage();
    FSections.clear();
}

// Leaves either a loaded program or a text in FLoadError, which RequireProgramLoaded adds to its
// exception. FProgramLoaded turns true at the very end, so each early return leaves the agent
// marked as not loaded.
void TAbstractRemoteExecuteBaseDriver::LoadProgramImage() {
    FProgramLoaded = false;
    FLoadError.clear();
    if (!QFileInfo(FProgramFileName).isFile()) {
        FLoadError = QStringLiteral("The flash agent program \"%1\" does not exist.").arg(FProgramFileName);
        return;
    }
    TProgramImage image;
    try {
        image = LoadProgramImageFile(FProgramFileName);
    } catch (const Exception& e) {
        FLoadError = QStringLiteral("The flash agent program \"%1\" cannot be read: %2")
                         .arg(FProgramFileName, e.Message());
        return;
    }
    if (image.IsEmpty()) {
        FLoadError = QStringLiteral("The flash agent program \"%1\" holds no data.").arg(FProgramFileName);
        return;
    }
    const uint64_t low = image.LowAddress();
    const uint64_t size = image.HighAddress() - low;
    // The span counts, not the amount of data: two small segments far apart would make Read fill a
    // huge gap, so this check comes before it.
    if (size > cMaxProgramImageRead) {
        FLoadError = QStringLiteral("The flash agent program \"%1\" spans more than %2 MiB.")
                         .arg(FProgramFileName)
                         .arg(cMaxProgramImageRead >> 20);
        return;
    }
    // Gaps between the file's segments are filled as erased memory; the image always goes
    // to RAMBaseAddress, whatever address the file gives it.
    const QByteArray bytes = image.Read(low, size);
    FProgramImage = MakeDataChunk(0, bytes.size());
    // One byte goes into each 32-bit unit. The cast matters where char is signed: 0xFF would
    // otherwise become 0xFFFFFFFF.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        (*FProgramImage.Data)[size_t(i)] = uint8_t(bytes[i]);
    FSavedProgramArea = MakeDataChunk(0, FProgramImage.WordCount);
    FSavedBufferArea = MakeDataChunk(0, GetDataBufferSize());
    FindHaltPoint();
    FProgramLoaded = true;
}

// Finds where the agent stops after a command. The image is searched in steps of four units for
// the halt loop word in either byte order: 0xAABBCCDD matches both DD CC BB AA and AA BB CC DD.
// The last match wins, and with none the offset stays 0. The offset counts from the image's start;
// SetHaltBreakpoints adds the RAM base.
void TAbstractRemoteExecuteBaseDriver::FindHaltPoint() {
    std::array<uint32_t, 4> encoded{};
    EncodeWord(HaltLoopWord(), encoded.data(), MostSignificantFirst());
    uint32_t found = 0;
    const uint32_t* units = Units(FProgramImage);
    for (int64_t i = 0; i + 4 <= FProgramImage.WordCount; i += 4) {
        const bool forward = std::equal(encoded.begin(), encoded.end(), units + i);
        const bool reversed = std::equal(encoded.rbegin(), encoded.rend(), units + i);
        if (forward || reversed) found = uint32_t(i);
    }
    FHaltPoints = {found};
}

void TAbstractRemoteExecuteBaseDriver::RequireProgramLoaded() const {
    if (FProgramLoaded) return;
    throw ERemoteExecuteError(FLoadError.isEmpty()
                                  ? QStringLiteral("No flash agent program is loaded.")
                                  : QStringLiteral("No flash agent program is loaded. %1").arg(FLoadError));
}

// Turns the driver's false into an exception, so callers can use the units without a check. A
// count of zero or less does nothing, which lets them pass empty leads, trails and remainders as
// they come.
void TAbstractRemoteExecuteBaseDriver::ReadTarget(int32_t MemorySpace, uint32_t* Units, uint64_t Address,
                                                  int64_t Count) {
    if (Count <= 0) return;
    if (!FDriver->ReadMemory(MemorySpace, Units, int64_t(Address), int32_t(Count)))
        throw ERemoteExecuteError(QStringLiteral("Reading %1 units at %2 of memory space %3 failed.")
                                      .arg(Count)
                                      .arg(Hex(Address))
                                      .arg(MemorySpace));
}

void TAbstractRemoteExecuteBaseDriver::WriteTarget(int32_t MemorySpace, const uint32_t* Units,
                                                   uint64_t Address, int64_t Count) {
    if (Count <= 0) return;
    if (!FDriver->WriteMemory(MemorySpace, const_cast<uint32_t*>(Units), int64_t(Address), int32_t(Count)))
        throw ERemoteExecuteError(QStringLiteral("Writing %1 units at %2 of memory space %3 failed.")
                                      .arg(Count)
                                      .arg(Hex(Address))
                                      .arg(MemorySpace));
}

int32_t TAbstractRemoteExecuteBaseDriver::WriteImage(const TDataChunkImage& Image, int32_t Flag) {
    (void)Flag;
    CheckImage(Image);
    WriteTarget(FMemorySpace, Units(Image), Image.StartAddress, Image.WordCount);
    return 0;
}

int32_t TAbstractRemoteExecuteBaseDriver::WriteChunk(uint32_t Address, const uint32_t* Data, int32_t Count,
                                                     int32_t Flag) {
    (void)Flag;
    WriteTarget(FMemorySpace, Data, Address, Count);
    return 0;
}

// Runs before each command. An address enters the list once, however often its breakpoint is set,
// so ReleaseHaltBreakpoints removes it once.
void TAbstractRemoteExecuteBaseDriver::SetHaltBreakpoints() {
    if (!FProgramLoaded) return;
    const InterfacePtr<IKorvoDevice> device = FDriver->GetKorvoDevice();
    if (!device)
        throw ERemoteExecuteError(QStringLiteral("The processor has no device to set breakpoints on."));
    for (uint32_t offset : FHaltPoints) {
        const uint64_t address = uint64_t(FRAMBaseAddress) + offset;
        const InterfacePtr<ISoftBreakpoint> breakpoint =
            device->AddSoftBreakpoint(FMemorySpace, int64_t(address));
        if (!breakpoint || !breakpoint->Enable())
            throw ERemoteExecuteError(
                QStringLiteral("No breakpoint could be set at the flash agent's halt loop at %1.")
                    .arg(Hex(address)));
        if (std::find(FHaltBreakpoints.begin(), FHaltBreakpoints.end(), address) == FHaltBreakpoints.end())
            FHaltBreakpoints.push_back(address);
    }
}

void TAbstractRemoteExecuteBaseDriver::ReleaseHaltBreakpoints() {
    const InterfacePtr<IKorvoDevice> device = FDriver->GetKorvoDevice();
    const std::vector<uint64_t> addresses = std::move(FHaltBreakpoints);
    FHaltBreakpoints.clear();
    if (!device) return;
    for (uint64_t address : addresses)
        device->RemoveSoftBreakpoint(FMemorySpace, int64_t(address));
}

// Swaps the user's RAM for the agent. Both areas are saved before the agent is written, and the
// session counts as active only after that write, so a failed save leaves nothing to restore.
// Returns 1 when a session is active and 0 when no agent is loaded.
int32_t TAbstractRemoteExecuteBaseDriver::BeginSession() {
    if (!FProgramLoaded) return 0;
    // Saved again, the RAM would hold the agent, and the user's program would be lost.
    if (FSessionActive) return 1;
    FDriver->ResetProcessor();
    FSavedBufferArea = MakeDataChunk(0, GetDataBufferSize());
    ReadTarget(FMemorySpace, Units(FSavedProgramArea), FRAMBaseAddress, FSavedProgramArea.WordCount);
    ReadTarget(FMemorySpace, Units(FSavedBufferArea), FDataBufferAddress, FSavedBufferArea.WordCount);
    WriteTarget(FMemorySpace, Units(FProgramImage), FRAMBaseAddress, FProgramImage.WordCount);
    FSessionActive = true;
    AfterProgramLoaded();
    return 1;
}

// Puts the user's RAM back. The flag is cleared last: if a write throws, the session still counts
// as open, and TDriverTransaction clears the flag itself.
int32_t TAbstractRemoteExecuteBaseDriver::EndSession() {
    if (!FSessionActive) return 0;
    FDriver->ResetProcessor();
    // The breakpoints go first: released later, they would write the agent's halt loop
    // back over the user's program.
    ReleaseHaltBreakpoints();
    WriteTarget(FMemorySpace, Units(FSavedProgramArea), FRAMBaseAddress, FSavedProgramArea.WordCount);
    WriteTarget(FMemorySpace, Units(FSavedBufferArea), FDataBufferAddress, FSavedBufferArea.WordCount);
    FSessionActive = false;
    return 0;
}

bool TAbstractRemoteExecuteBaseDriver::IsAborted() {
    return FCallback && FCallback->QueryAbort();
}

// The result block starts 20 units after the command block and holds five words of four units: the
// status, then four results.
std::array<uint32_t, 5> TAbstractRemoteExecuteBaseDriver::ReadResults() {
    std::array<uint32_t, 20> units{};
    ReadTarget(FMemorySpace, units.data(), uint64_t(FCommandBlockAddress) + 20, 20);
    return DecodeResultBlock(units.data());
}

// Runs one agent command and returns the agent's status, or cRemoteExecute_Failed after an abort.
// Results is zeroed first, so an abort or an exception leaves no old values in it. Called on its
// own, it begins and ends a session; inside a wider transaction it uses the agent already loaded.
int32_t TAbstractRemoteExecuteBaseDriver::ExecuteCommand(uint32_t Command, std::array<uint32_t, 4>& Results,
                                                         const std::vector<uint32_t>& Params) {
    Results.fill(0);
    RequireProgramLoaded();
    TDriverTransaction transaction(*this);
    SetHaltBreakpoints();
    const std::vector<uint32_t> block =
        EncodeCommandBlock(Command, Params, MostSignificantFirst(), GetCommandBlockSize());
    WriteTarget(FMemorySpace, block.data(), FCommandBlockAddress, GetCommandBlockSize());
    // A status no agent answers stands in the result block until the agent writes its own: an
    // agent that stops without answering (a stand-in, a program of another core) wrote nothing,
    // and its zero bytes must not read as success.
    std::vector<uint32_t> unanswered(20, 0);
    // Four units of 0xFF decode to 0xFFFFFFFF in either byte order. The other 16 units are zeroed,
    // so results of the command before cannot pass for new ones.
    std::fill_n(unanswered.begin(), 4, 0xFFu);
    WriteTarget(FMemorySpace, unanswered.data(), uint64_t(FCommandBlockAddress) + 20, 20);
    FDriver->ResetProcessor();
    const int32_t pc = FDriver->GetRegisterIndex_PC();
    // The entry point lies behind the room for the command and result blocks. With a RAM base of
    // 0x40000000 and two blocks of 20 units it is 0x40000028.
    const uint64_t entry =
        uint64_t(FRAMBaseAddress) + uint64_t(GetCommandBlockSize()) + uint64_t(GetResultBlockSize());
    if (!FDriver->SetProcessorRegisterValue(pc, uint32_t(entry)))
        throw ERemoteExecuteError(QStringLiteral("The program counter (register %1) could not be set to %2.")
                                      .arg(pc)
                                      .arg(Hex(entry)));
    FDriver->ContinueProcessor();
    // The agent's time is counted in polls, not read from a clock, so a slow host cannot
    // cut a command short and a test sees the same count on every run.
    for (int32_t waited = 0;; waited += cPollIntervalMs) {
        // Checked before the timeout, so an agent that stops during the last wait still has its
        // answer read. With a timeout of 100 ms and a poll every 10 ms, for example, the command
        // is given up at the eleventh check, after ten waits.
        if (!FDriver->ProcessorIsRunning()) {
            const std::array<uint32_t, 5> words = ReadResults();
            if (words[0] == cUnansweredStatus)
                throw ERemoteExecuteError(
                    QStringLiteral("The flash agent stopped without answering command %1: nothing was done. "
                                   "The target program %2 does not run on this core.")
                        .arg(Command)
                        .arg(QFileInfo(FProgramFileName).fileName()));
            std::copy(words.begin() + 1, words.end(), Results.begin());
            return int32_t(words[0]);
        }
        if (waited >= FHaltTimeoutMs) {
            FDriver->ResetProcessor();
            throw ERemoteExecuteError(
                QStringLiteral(
                    "The flash agent did not finish command %1 within %2 ms; the processor was reset.")
                    .arg(Command)
                    .arg(FHaltTimeoutMs));
        }
        FWait(cPollIntervalMs);
        if (IsAborted()) {
            FDriver->ResetProcessor();
            return cRemoteExecute_Failed;
        }
    }
}

// An index out of range means the first section: with two sections, both -1 and 5 give section 0.
// The reference points into FSections, so do not keep it across an AddSection.
const TFlashSection& TAbstractRemoteExecuteBaseDriver::SectionOrFirst(int32_t Section) const {
    if (FSections.empty())
        throw ERemoteExecuteError(QStringLiteral("The flash writer has no flash sections."));
    if (Section < 0 || size_t(Section) >= FSections.size()) Section = 0;
    return FSections[size_t(Section)];
}

// Widens the image to whole erase units: sectors with Preserve, blocks without. With 4 KiB
// sectors, 0x20 units at 0x1010 end at 0x102F, so first is 0x1000, next 0x2000, lead 0x10 and
// trail 0xFD0. Preserve reads lead and trail from the flash, so that they survive the erase that
// follows; otherwise they become 0xFF.
void TAbstractRemoteExecuteBaseDriver::BuildAlignedImage(int32_t Section, const TDataChunkImage& Image,
                                                         TDataChunkImage& Aligned, bool Preserve) {
    CheckImage(Image);
    // An empty image has no last unit; lastUnit would be the address before its start.
    if (Image.WordCount == 0)
        throw ERemoteExecuteError(QStringLiteral("The image to program holds no data."));
    // SectionOrFirst corrects just its own copy of the index, while the address helpers below take
    // Section directly and need the same fallback.
    if (Section < 0 || Section >= GetSectionCount()) Section = 0;
    const TFlashSection& section = SectionOrFirst(Section);
    // The unit after the image's last one starts the next erase unit only when the image
    // ends inside the one before: the last unit itself decides.
    const uint32_t lastUnit = uint32_t(uint64_t(Image.StartAddress) + uint64_t(Image.WordCount) - 1);
    uint64_t first = 0, next = 0;
    if (Preserve) {
        first = SectorToAddress(Section, AddressToSector(Section, Image.StartAddress));
        next = SectorToAddress(Section, AddressToSector(Section, lastUnit) + 1);
    } else {
        first = BlockToAddress(Section, AddressToBlock(Section, Image.StartAddress));
        next = BlockToAddress(Section, AddressToBlock(Section, lastUnit) + 1);
    }
    // The unit after the last erase unit of a flash that ends at 4 GiB is 4 GiB itself.
    if (next <= lastUnit) next += uint64_t(1) << 32;
    if (first > Image.StartAddress)
        throw ERemoteExecuteError(
            QStringLiteral("The flash geometry puts %1 in an erase unit starting at %2.")
                .arg(Hex(Image.StartAddress))
                .arg(Hex(first)));
    const int64_t total = int64_t(next - first);
    const int64_t lead = int64_t(Image.StartAddress - first);
    const int64_t trail = total - lead - Image.WordCount;
    Aligned = MakeDataChunk(uint32_t(first), total, 0xFFFFFFFFu);
    if (Preserve) {
        ReadTarget(int32_t(section.MemorySpace), Units(Aligned), first, lead);
        ReadTarget(int32_t(section.MemorySpace), Units(Aligned) + lead + Image.WordCount,
                   uint64_t(Image.StartAddress) + uint64_t(Image.WordCount), trail);
    } else {
        // Erased flash: every bit set, in the unit's own width.
        std::fill(Aligned.Data->begin(), Aligned.Data->end(), 0xFFu);
    }
    std::copy(Units(Image), Units(Image) + Image.WordCount, Units(Aligned) + lead);
}

// Prepares the checksum if asked, aligns the image, erases its units and programs them chunk by
// chunk. Of the 1000 progress points, 50 go to the alignment, 50 to the erase and the rest to the
// chunks. An abort between steps returns at once; what was erased or written until then stays so.
int32_t TAbstractRemoteExecuteBaseDriver::ProgramImage(int32_t Section, TDataChunkImage Image, bool Verify,
                                                       bool ResetAfterLoad, bool Preserve,
                                                       bool AutoChecksum) {
    RequireProgramLoaded();
    TProgressUpdaterHelper progress(FCallback, 0);
    // Reports 1000 on every way out, exceptions included. Declared before the transaction, it is
    // destroyed after it, so a session begun here has ended by the time the progress completes.
    struct TFinish {
        TProgressUpdaterHelper& Progress;
        ~TFinish() { Progress.SetPosition(1000); }
    } finish{progress};
    TDriverTransaction transaction(*this);
    if (IsAborted()) return cRemoteExecute_Failed;
    if (AutoChecksum) PrepareImage(Image);
    TDataChunkImage aligned;
    BuildAlignedImage(Section, Image, aligned, Preserve);
    progress.Advance(50);
    if (IsAborted()) return cRemoteExecute_Failed;
    // The erase ends at the aligned image's last unit: one past it would take the next sector.
    const uint64_t last = uint64_t(aligned.StartAddress) + uint64_t(aligned.WordCount) - 1;
    // Preserve is false because the aligned image already holds the neighbouring data; true would
    // lead EraseRange back into this method.
    int32_t status = EraseRange(Section, aligned.StartAddress, uint32_t(last), false);
    progress.Advance(50);
    if (status != cAgentStatus_Success) return status;
    const int64_t count = aligned.WordCount;
    // A step is one buffer of data; an image smaller than the buffer goes in a single chunk. For
    // 4096 units and a buffer of 512, (4096 + 1) / 512 gives 8 steps of 112 points each.
    const int64_t step = std::min<int64_t>(GetDataBufferSize(), count + 1);
    const int32_t stepProgress = int32_t(900 / std::max<int64_t>(1, (count + 1) / step));
    for (int64_t offset = 0; offset < count; offset += step) {
        if (IsAborted()) return cRemoteExecute_Failed;
        // The last chunk is written and programmed with its real length: the buffer beyond
        // it holds the chunk before, which must not reach the flash.
        const int64_t length = std::min(step, count - offset);
        status = WriteChunk(FDataBufferAddress, Units(aligned) + offset, int32_t(length), 0);
        if (status != cAgentStatus_Success) return status;
        status =
            ProgramFromBuffer(Section, FDataBufferAddress, uint32_t(aligned.StartAddress + uint64_t(offset)),
                              int32_t(length), Verify);
        // An abort while the agent ran is the user's answer already.
        if (status != cAgentStatus_Success && IsAborted()) return cRemoteExecute_Failed;
        // A chunk the agent rejects is put to the user: OK goes on with the next chunk, Cancel
        // returns the status and leaves the remaining chunks unwritten.
        if (status != cAgentStatus_Success &&
            !ConfirmOKCancel(QStringLiteral("Error: ") + AgentStatusText(status) +
                             QStringLiteral("\n OK to continue?")))
            return status;
        progress.Advance(stepProgress);
    }
    if (ResetAfterLoad) {
        FDriver->ResetProcessor();
        FDriver->ContinueProcessor();
    }
    return status;
}

// Both addresses belong to the range: 0x1000 to 0x1FFF is 0x1000 units. With Preserve, the range
// is programmed as an image of 0xFF, so ProgramImage saves the rest of the sectors and writes it
// back. It calls this method again with Preserve false, which ends the recursion.
int32_t TAbstractRemoteExecuteBaseDriver::EraseRange(int32_t Section, uint32_t StartAddress,
                                                     uint32_t EndAddress, bool Preserve) {
    RequireProgramLoaded();
    if (EndAddress < StartAddress)
        throw ERemoteExecuteError(QStringLiteral("The erase range ends (%1) before it starts (%2).")
                                      .arg(Hex(EndAddress))
                                      .arg(Hex(StartAddress)));
    TDriverTransaction transaction(*this);
    if (IsAborted()) return cRemoteExecute_Failed;
    if (Preserve) {
        const int64_t count = int64_t(EndAddress) - int64_t(StartAddress) + 1;
        return ProgramImage(Section, MakeDataChunk(StartAddress, count, 0xFF), false, false, true, false);
    }
    return EraseFlashRange(Section, StartAddress, EndAddress);
}

// Returns the number of units that differ, 0 for a match. The flash is read directly through the
// driver, not by an agent command. The image's first unit is compared with the one at Address; the
// image's own StartAddress plays no part.
int32_t TAbstractRemoteExecuteBaseDriver::CompareWithFlash(int32_t Section, TDataChunkImage Image,
                                                           uint32_t Address, int32_t Count,
                                                           bool AutoChecksum) {
    RequireProgramLoaded();
    CheckImage(Image);
    if (Count < 0 || Count > Image.WordCount)
        throw ERemoteExecuteError(QStringLiteral("%1 units cannot be compared: the image holds %2.")
                                      .arg(Count)
                                      .arg(Image.WordCount));
    const TFlashSection& section = SectionOrFirst(Section);
    TDriverTransaction transaction(*this);
    TProgressUpdaterHelper progress(FCallback, 0);
    constexpr int32_t cChunk = 1024;
    // 2500 units are read as two chunks of 1024 and a rest of 452 after the loop. Up to 1024 units
    // make one chunk and a rest of 0, which ReadTarget skips. There is at least one chunk, even
    // for a Count of 0, so the division for chunkProgress is valid.
    const int32_t chunks = Count <= cChunk ? 1 : Count / cChunk;
    const int32_t chunkSize = Count <= cChunk ? Count : cChunk;
    const int32_t chunkProgress = 1000 / chunks;
    if (AutoChecksum) PrepareImage(Image);
    std::vector<uint32_t> flash(size_t(Count), 0);
    for (int32_t c = 0; c < chunks; ++c) {
        ReadTarget(int32_t(section.MemorySpace), flash.data() + int64_t(c) * chunkSize,
                   uint64_t(Address) + uint64_t(c) * uint64_t(chunkSize), chunkSize);
        progress.Advance(chunkProgress);
    }
    const int64_t done = int64_t(chunks) * chunkSize;
    ReadTarget(int32_t(section.MemorySpace), flash.data() + done, uint64_t(Address) + uint64_t(done),
               Count - done);
    int32_t differences = 0;
    for (int32_t i = 0; i < Count; ++i)
        if (flash[size_t(i)] != Units(Image)[i]) ++differences;
    progress.SetPosition(1000);
    return differences;
}

// ProgramImage takes the four flags in another order: verify, reset, preserve, checksum. All are
// bool, so a swapped pair would still compile.
int32_t TAbstractRemoteExecuteBaseDriver::ProgramFlash(int32_t Section,
                                                       const InterfacePtr<IDataChunkImage>& Data,
                                                       bool AutoChecksum, bool PreserveSectorData,
                                                       bool ResetAfterLoad, bool VerifyWrite) {
    if (!Data) throw ERemoteExecuteError(QStringLiteral("No image was given to program."));
    return ProgramImage(Section, ImageFromData(*Data), VerifyWrite, ResetAfterLoad, PreserveSectorData,
                        AutoChecksum);
}

// The flags mean checksum, preserve, reset and verify, in that order; a value other than zero
// switches one on.
int32_t TAbstractRemoteExecuteBaseDriver::WriteFlashImage(int32_t FlashIndex,
                                                          const InterfacePtr<IDataChunkImage>& Image,
                                                          int32_t AFlag1, int32_t AFlag2, int32_t AFlag3,
                                                          int32_t AFlag4) {
    return ProgramFlash(FlashIndex, Image, AFlag1 != 0, AFlag2 != 0, AFlag3 != 0, AFlag4 != 0);
}

int32_t TAbstractRemoteExecuteBaseDriver::BlankCheckSectors(int32_t Section, int32_t StartSector,
                                                            int32_t EndSector) {
    (void)Section;
    RequireProgramLoaded();
    TDriverTransaction transaction(*this);
    if (IsAborted()) return cRemoteExecute_Failed;
    std::array<uint32_t, 4> results{};
    return ExecuteCommand(cAgentCommand_BlankCheckSectors, results,
                          {uint32_t(StartSector), uint32_t(EndSector), 0});
}

int32_t TAbstractRemoteExecuteBaseDriver::EraseAddressRange(int32_t Section, uint32_t StartAddress,
                                                            uint32_t EndAddress, bool Preserve) {
    return EraseRange(Section, StartAddress, EndAddress, Preserve);
}

int32_t TAbstractRemoteExecuteBaseDriver::EraseSectorRange(int32_t Section, int32_t StartSector,
                                                           int32_t EndSector) {
    return EraseAddressRange(Section, SectorToAddress(Section, StartSector),
                             SectorToAddress(Section, EndSector), false);
}

int32_t TAbstractRemoteExecuteBaseDriver::VerifyFlash(int32_t Section,
                                                      const InterfacePtr<IDataChunkImage>& Data,
                                                      uint32_t Address, int32_t Count, bool AutoChecksum) {
    if (!Data) throw ERemoteExecuteError(QStringLiteral("No image was given to verify."));
    return CompareWithFlash(Section, ImageFromData(*Data), Address, Count, AutoChecksum);
}

int32_t TAbstractRemoteExecuteBaseDriver::AddSection(int32_t MemorySpace, uint32_t StartAddress,
                                                     uint32_t EndAddress) {
    FSections.push_back({uint32_t(MemorySpace), StartAddress, EndAddress});
    return 0;
}

int32_t TAbstractRemoteExecuteBaseDriver::RequestAbort() {
    FAbortRequested = true;
    return 0;
}

// Out of range gives null, unlike SectionOrFirst, which falls back to section 0. The pointer goes
// into the vector and must not be kept across an AddSection or Initialize.
const TFlashSection* TAbstractRemoteExecuteBaseDriver::GetSection(int32_t Index) const {
    if (Index < 0 || size_t(Index) >= FSections.size()) return nullptr;
    return &FSections[size_t(Index)];
}

// Both ends belong to a section: one from 0 to 0xFFFF holds 0xFFFF but not 0x10000. The memory
// space must match too, as the same address can occur in several spaces.
bool TAbstractRemoteExecuteBaseDriver::IsAddressInSection(int32_t MemorySpace, uint32_t Address) {
    return std::any_of(FSections.begin(), FSections.end(), [&](const TFlashSection& S) {
        return S.MemorySpace == uint32_t(MemorySpace) && S.StartAddress <= Address && Address <= S.EndAddress;
    });
}

} // namespace benchware
