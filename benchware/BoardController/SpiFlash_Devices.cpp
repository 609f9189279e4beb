#include "benchware/BoardController/SpiFlash_Devices.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include <QFileInfo>
#include <QSaveFile>

#include "benchware/BoardController/Korvo_Tessaplex_Object.h"
#include "platform/WholeFile.h"
#include "rtl/files/Rt_ProgramImage.h"
#include "benchware/SpiFlash/SpiFlash_Arithmetic.h"
#include "rtl/plugin/forms/RT_Forms.h"
#include "rtl/util/RT_Numbers.h"
#include "rtl/workspace/RT_Workspace.h"

namespace benchware {

namespace {

// An image larger than this cannot be meant for a serial flash; it is not materialised.
constexpr uint64_t cLargestImage = 64u << 20;
constexpr int32_t cTransferChunk = 1024;

// The device's progress display for the life of the object.
class TProgress {
public:
    TProgress(TAbstractFlashDevice& Device, const QString& Caption, int32_t Total)
        : FDevice(Device) {
        FDevice.ProgressBegin(Caption, std::max(Total, 1));
    }
    ~TProgress() { FDevice.ProgressEnd(); }
    TProgress(const TProgress&) = delete;
    TProgress& operator=(const TProgress&) = delete;

private:
    TAbstractFlashDevice& FDevice;
};

// One chip-select period: the bytes go out, the answers come back in their place.
QByteArray Frame(ISPIChannel& Spi, QByteArray Bytes) {
    Spi.SPI_SetSelectPin(0);
    if (!Bytes.isEmpty())
        Spi.SPI_SendReceiveData(*reinterpret_cast<uint8_t*>(Bytes.data()), int32_t(Bytes.size()));
    Spi.SPI_SetSelectPin(1);
    return Bytes;
}

QByteArray CommandWithAddress(uint8_t Command, uint32_t Address) {
    QByteArray bytes(1, char(Command));
    for (int shift : {16, 8, 0})
        bytes.append(char(uint8_t(Address >> shift)));
    return bytes;
}

// Reads Count bytes after a read command and its dummy byte, in one frame.
void ReadFrame(ISPIChannel& Spi, uint8_t Command, uint32_t ChipAddress, int32_t Count, uint8_t* Buffer) {
    QByteArray bytes = CommandWithAddress(Command, ChipAddress);
    bytes.append(char(0)); // dummy
    bytes.append(QByteArray(Count, '\0'));
    bytes = Frame(Spi, bytes);
    std::copy_n(bytes.constData() + 5, Count, Buffer);
}

void AddOutputLine(const QString& Line) {
    InterfacePtr<IWorkspace> workspace = GetWorkspace();
    if (!workspace) return;
    QByteArray text = Line.toUtf8();
    workspace->DM_AddOutputLine(text.data(), false);
}

// "<What> in %f Seconds at %f K Bits/Sec"; an elapsed time below a millisecond counts as
// one, so the rate stays a number.
QString TimingLine(const QString& What, int64_t ElapsedMs, int64_t Bytes) {
    const double seconds = std::max<int64_t>(ElapsedMs, 1) / 1000.0;
    return QString::asprintf("%s in %f Seconds at %f K Bits/Sec", What.toUtf8().constData(), seconds,
                             Bytes * 8 / seconds / 1000);
}

bool IsElfData(const QByteArray& Data) {
    return Data.startsWith("\x7F"
                           "ELF");
}

} // namespace

TBoardClock TBoardClock::Steady() {
    return {[] {
                return std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                    .count();
            },
            [](int32_t Ms) { std::this_thread::sleep_for(std::chrono::milliseconds(Ms)); }};
}

// ---- TAbstractFlashDevice ----

TAbstractFlashDevice::TAbstractFlashDevice(TTessacommController& Controller, int32_t DeviceAddress)
    : FController(Controller)
    , FDeviceAddress(DeviceAddress)
    , FClock(TBoardClock::Steady()) {}

void TAbstractFlashDevice::ProgressBegin(const QString& Caption, int32_t Total) {
    if (FPercentCallback)
        FPercentCallback->BeginProgress(Caption, Total);
    else
        ProgressInit(Caption, Total);
}

void TAbstractFlashDevice::ProgressBy(int32_t Count) {
    if (FPercentCallback)
        FPercentCallback->StepProgressBy(Count);
    else
        ProgressUpdate(Count);
}

void TAbstractFlashDevice::ProgressEnd() {
    if (FPercentCallback)
        FPercentCallback->EndProgress();
    else
        ProgressFinish();
}

ISPIChannel& TAbstractFlashDevice::Channel() {
    if (FController.SelectDepth() == 0)
        throw Exception(QStringLiteral("SPI flash %1 is used without being selected.").arg(FDeviceAddress));
    InterfacePtr<ISPIChannel> spi = FController.GetSPIChannel();
    if (!spi)
        throw Exception(
            QStringLiteral("The board has no SPI channel to reach flash device %1.").arg(FDeviceAddress));
    // The port keeps its channel alive for as long as the board is open.
    return *spi;
}

int32_t TAbstractFlashDevice::JTagIndex() const {
    return FController.JTagIndex();
}

QString TAbstractFlashDevice::Where() const {
    return QStringLiteral("SPI Flash-Device:%1 On Tessaplex: %2").arg(FDeviceAddress).arg(JTagIndex());
}

bool TAbstractFlashDevice::LoadFileBytes(const QString& FileName, QByteArray& Bytes, QString& Message) const {
    if (!QFileInfo(FileName).isFile()) {
        Message = QStringLiteral("File Not Found\r\r") + FileName;
        return false;
    }
    QByteArray data;
    QString error;
    if (!ReadWholeFile(FileName, data, error)) {
        Message = QStringLiteral("Failed to Load\r\r") + FileName + QStringLiteral("\r\r") + error;
        return false;
    }
    const bool hex = QFileInfo(FileName).suffix().compare(QStringLiteral("hex"), Qt::CaseInsensitive) == 0;
    if (!hex && !IsElfData(data)) {
        Bytes = data;
        return true;
    }
    try {
        const TProgramImage image =
            LoadProgramImage(data, hex ? TProgramImageFormat::IntelHex : TProgramImageFormat::Elf, FileName);
        if (image.HighAddress() > cLargestImage) throw EProgramImageError(QStringLiteral("image too large"));
        // Bytes the image does not define are programmed as 0x00.
        Bytes = image.Read(0, image.IsEmpty() ? 0 : image.HighAddress(), '\0');
        return true;
    } catch (const EProgramImageError&) {
        Message = QStringLiteral("Failed to Load\r\r") + FileName;
        return false;
    }
}

int32_t TAbstractFlashDevice::CompareWithChip(const QByteArray& Bytes, int32_t StartAddress,
                                              const QString& Caption) {
    TProgress progress(*this, Caption, int32_t(Bytes.size()));
    FFirstMismatch = -1;
    int32_t errors = 0;
    QByteArray chip(cTransferChunk, '\0');
    for (int32_t done = 0; done < Bytes.size();) {
        const int32_t n = std::min<int32_t>(cTransferChunk, int32_t(Bytes.size()) - done);
        ReadData(StartAddress + done, n, reinterpret_cast<uint8_t*>(chip.data()));
        const int32_t chunkErrors = CountDifferences(Bytes.mid(done, n), chip, n);
        if (chunkErrors > 0 && FFirstMismatch < 0) {
            const auto first = std::mismatch(chip.cbegin(), chip.cbegin() + n, Bytes.cbegin() + done).first;
            FFirstMismatch = int64_t(StartAddress) + done + (first - chip.cbegin());
        }
        errors += chunkErrors;
        done += n;
        ProgressBy(n);
    }
    return errors;
}

bool TAbstractFlashDevice::DownloadFile(const QString& FileName, int32_t StartAddress, QString& Message) {
    Message.clear();
    QByteArray bytes;
    if (!LoadFileBytes(FileName, bytes, Message)) return false;
    const int32_t length = int32_t(bytes.size());
    try {
        TSpiSelection selection(FController, uint8_t(FDeviceAddress));
        const int32_t highest = GetHighestAddress();
        if (StartAddress < 0 || !FitsInDevice(int64_t(StartAddress) + length, highest)) {
            Message = FileTooBigMessage(int64_t(StartAddress) + length, int64_t(highest) + 1);
            return false;
        }
        WakeUp();
        const int64_t start = NowMs();
        EraseRange(StartAddress, length);
        const QString name = QFileInfo(FileName).fileName();
        {
            TProgress progress(*this, QStringLiteral("Downloading %1 To %2...").arg(name, Where()), length);
            for (const TPageWrite& write : SplitIntoPages(StartAddress, length, PageSize())) {
                WritePage(int32_t(write.Address), write.Count,
                          reinterpret_cast<const uint8_t*>(bytes.constData()) + write.Offset);
                ProgressBy(write.Count);
            }
        }
        const int32_t errors = CompareWithChip(
            bytes, StartAddress, QStringLiteral("Verifying %1 Against %2...").arg(name, Where()));
        if (errors > 0) {
            Message = QStringLiteral("Download Failed: the flash does not hold what was written.\r\r"
                                     "%1 Errors Detected, the first at address 0x%2\r\rFilename: %3")
                          .arg(errors)
                          .arg(FFirstMismatch, 6, 16, QLatin1Char('0'))
                          .arg(FileName);
            return false;
        }
        const QString line = TimingLine(QStringLiteral("Download Completed"), NowMs() - start, length);
        AddOutputLine(line);
        Message = line + QStringLiteral("\r\rFilename: ") + FileName;
        return true;
    } catch (const Exception& e) {
        Message = QStringLiteral("Download Failed: %1\r\rFilename: %2").arg(e.Message(), FileName);
        return false;
    }
}

bool TAbstractFlashDevice::VerifyFile(const QString& FileName, int32_t StartAddress, QString& Message) {
    Message.clear();
    QByteArray bytes;
    if (!LoadFileBytes(FileName, bytes, Message)) return false;
    try {
        TSpiSelection selection(FController, uint8_t(FDeviceAddress));
        WakeUp();
        const int64_t start = NowMs();
        const int32_t errors = CompareWithChip(
            bytes, StartAddress,
            QStringLiteral("Verifying %1 Against %2...").arg(QFileInfo(FileName).fileName(), Where()));
        AddOutputLine(
            TimingLine(QStringLiteral("Verify completed"), NowMs() - start, QFileInfo(FileName).size()));
        if (errors > 0) {
            Message = QStringLiteral("Verification Failed: \r\r%1 Errors Detected").arg(errors);
            return false;
        }
        Message = QStringLiteral("Sucessfully Verified: ") +
                  ConvertDiskSizeToString(StartAddress + int32_t(bytes.size()));
        return true;
    } catch (const Exception& e) {
        Message = QStringLiteral("Verification Failed: %1").arg(e.Message());
        return false;
    }
}

int32_t TAbstractFlashDevice::BlankCheck(int32_t LastAddress) {
    TSpiSelection selection(FController, uint8_t(FDeviceAddress));
    TProgress progress(*this, QStringLiteral("Executing Blank Check on %1").arg(Where()),
                       LastAddress / cTransferChunk + 1);
    QByteArray buffer(cTransferChunk, '\0');
    int32_t position = 0;
    while (position <= LastAddress) {
        const int32_t n = std::min(cTransferChunk, LastAddress - position + 1);
        ReadData(position, n, reinterpret_cast<uint8_t*>(buffer.data()));
        for (int32_t i = 0; i < n; ++i, ++position)
            if (uint8_t(buffer[i]) != 0xFF) return position - 1;
        ProgressBy(1);
    }
    return position - 1;
}

bool TAbstractFlashDevice::LoadToFile(const QString& FileName, int32_t StartAddress, QString& Message) {
    Message.clear();
    try {
        TSpiSelection selection(FController, uint8_t(FDeviceAddress));
        const int32_t highest = GetHighestAddress();
        if (highest < 0) {
            Message = QStringLiteral("Unknown Memory Device");
            return false;
        }
        if (StartAddress < 0 || StartAddress > highest) {
            Message = QStringLiteral("The address %1 is not in the flash.").arg(StartAddress);
            return false;
        }
        WakeUp();
        const int64_t start = NowMs();
        QByteArray contents(highest + 1 - StartAddress, '\0');
        {
            TProgress progress(*this, 
                QStringLiteral("Loading contents of the flash to %1 From address:%2 On Tessaplex: %3")
                    .arg(QFileInfo(FileName).fileName())
                    .arg(FDeviceAddress)
                    .arg(JTagIndex()),
                int32_t(contents.size()));
            for (int32_t done = 0; done < contents.size();) {
                const int32_t n = std::min<int32_t>(cTransferChunk, int32_t(contents.size()) - done);
                ReadData(StartAddress + done, n, reinterpret_cast<uint8_t*>(contents.data()) + done);
                done += n;
                ProgressBy(n);
            }
        }
        QSaveFile file(FileName);
        if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size() || !file.commit()) {
            Message = QStringLiteral("Cannot write %1: %2").arg(FileName, file.errorString());
            return false;
        }
        AddOutputLine(TimingLine(QStringLiteral("Load completed"), NowMs() - start, contents.size()));
        Message = QStringLiteral("Complete");
        return true;
    } catch (const Exception& e) {
        Message = QStringLiteral("Loading the flash failed: %1").arg(e.Message());
        return false;
    }
}

void TAbstractFlashDevice::PollStatus(uint8_t StatusCommand, bool (*Ready)(uint8_t), int32_t TimeoutMs,
                                      int32_t PauseMs, bool Progress, const QString& What) {
    ISPIChannel& spi = Channel();
    spi.SPI_SetSelectPin(0);
    struct TEndFrame {
        ISPIChannel& Spi;
        ~TEndFrame() { Spi.SPI_SetSelectPin(1); }
    } endFrame{spi};
    spi.SPI_SendByte(StatusCommand);
    const int64_t start = NowMs();
    for (;;) {
        if (PauseMs > 0) SleepMs(PauseMs);
        if (Progress) ProgressBy(1);
        if (Ready(spi.SPI_SendReceiveByte(0))) return;
        const int64_t elapsed = std::llabs(NowMs() - start);
        if (elapsed > TimeoutMs)
            throw EFlashTimeoutError(QStringLiteral("%1: flash device %2 is still busy after %3 ms.")
                                         .arg(What)
                                         .arg(FDeviceAddress)
                                         .arg(elapsed));
    }
}

void TAbstractFlashDevice::PollWithProgress(uint8_t StatusCommand, bool (*Ready)(uint8_t),
                                            const QString& Caption, int32_t TimeoutMs, int32_t PauseMs) {
    TProgress progress(*this, Caption, TimeoutMs / 100 / 2);
    PollStatus(StatusCommand, Ready, TimeoutMs, PauseMs, true, Caption);
}

// ---- M25P ----

void TFlashMemory_M25PX0::WaitReady(int32_t TimeoutMs, const QString& What) {
    PollStatus(M25P::ReadStatus, &M25P::Ready, TimeoutMs, 0, false, What);
}

void TFlashMemory_M25PX0::Command(uint8_t Byte) {
    Frame(Channel(), QByteArray(1, char(Byte)));
}

void TFlashMemory_M25PX0::WriteEnable() {
    TSpiSelection selection(Controller(), uint8_t(DeviceAddress()));
    Command(M25P::WriteEnable);
}

void TFlashMemory_M25PX0::WakeUp() {
    TSpiSelection selection(Controller(), uint8_t(DeviceAddress()));
    Command(M25P::ReleasePowerDown);
}

int32_t TFlashMemory_M25PX0::PageSize() const {
    return M25P::PageSize;
}

int32_t TFlashMemory_M25PX0::ReadElectronicSignature() {
    TSpiSelection selection(Controller(), uint8_t(DeviceAddress()));
    return uint8_t(Frame(Channel(), M25P::SignatureFrame()).back());
}

int32_t TFlashMemory_M25PX0::GetHighestAddress() {
    return M25P::HighestAddress(ReadElectronicSignature());
}

void TFlashMemory_M25PX0::ReadData(int32_t Address, int32_t Count, uint8_t* Buffer) {
    if (Count <= 0) return;
    TSpiSelection selection(Controller(), uint8_t(DeviceAddress()));
    ReadFrame(Channel(), M25P::FastRead, uint32_t(Address), Count, Buffer);
}

void TFlashMemory_M25PX0::WritePage(int32_t Address, int32_t Count, const uint8_t* Buffer) {
    const QString what = QStringLiteral("Writing address %1").arg(Address);
    TSpiSelection selection(Controller(), uint8_t(DeviceAddress()));
    WaitReady(M25P::WriteTimeoutMs, what);
    WriteEnable();
    WaitReady(M25P::WriteTimeoutMs, what);
    Frame(Channel(), CommandWithAddress(M25P::PageProgram, uint32_t(Address)) +
                         QByteArray(reinterpret_cast<const char*>(Buffer), Count));
    WaitReady(M25P::WriteTimeoutMs, what);
}

void TFlashMemory_M25PX0::EraseEntireDevice() {
    TSpiSelection selection(Controller(), uint8_t(DeviceAddress()));
    const int32_t timeout = M25P::BulkEraseTimeoutMs(GetHighestAddress());
    WriteEnable();
    Command(M25P::BulkErase);
    PollWithProgress(M25P::ReadStatus, &M25P::Ready, QStringLiteral("Erasing Entire Flash"), timeout, 100);
}

void TFlashMemory_M25PX0::EraseSector(int32_t Sector) {
    TSpiSelection selection(Controller(), uint8_t(DeviceAddress()));
    WriteEnable();
    Frame(Channel(), CommandWithAddress(M25P::SectorErase, uint32_t(Sector)));
    PollWithProgress(M25P::ReadStatus, &M25P::Ready, QStringLiteral("Erasing Sector %1").arg(Sector),
                     M25P::SectorEraseTimeoutMs, 100);
}

void TFlashMemory_M25PX0::EraseRange(int32_t StartAddress, int32_t Length) {
    if (Length <= 0) return;
    // An unknown part is taken to have the family's common 64 KB sectors.
    int32_t sectorSize = M25P::SectorSize(ReadElectronicSignature());
    if (sectorSize == 0) sectorSize = 0x10000;
    const int32_t first = StartAddress / sectorSize * sectorSize;
    const int32_t end = StartAddress + Length;
    const int32_t last = (end - 1) / sectorSize * sectorSize;
    // The bytes of the first and last sector outside the range are kept: read before the
    // erase and programmed again after it.
    struct TKept {
        int32_t Address;
        QByteArray Bytes;
    };
    std::vector<TKept> kept;
    auto keep = [&](int32_t From, int32_t To) {
        if (To <= From) return;
        QByteArray bytes(To - From, '\0');
        ReadData(From, To - From, reinterpret_cast<uint8_t*>(bytes.data()));
        kept.push_back({From, bytes});
    };
    keep(first, StartAddress);
    keep(end, std::min(last + sectorSize, GetHighestAddress() + 1));
    for (int32_t sector = first; sector <= last; sector += sectorSize)
        EraseSector(sector);
    for (const TKept& part : kept)
        for (const TPageWrite& write : SplitIntoPages(part.Address, part.Bytes.size(), PageSize())) {
            const QByteArray page = part.Bytes.mid(write.Offset, write.Count);
            if (page.count(char(0xFF)) == page.size()) continue; // erased already
            WritePage(int32_t(write.Address), write.Count,
                      reinterpret_cast<const uint8_t*>(page.constData()));
        }
}

// ---- Spartan-3AN ----

void TFlashMemory_Spartan3AN::WaitReady(int32_t TimeoutMs, bool ShowProgress, const QString& What) {
    PollStatus(Spartan3AN::StatusRead, &Spartan3AN::Ready, TimeoutMs, 0, ShowProgress, What);
}

void TFlashMemory_Spartan3AN::Frame(const QByteArray& Bytes) {
    benchware::Frame(Channel(), Bytes);
}

int32_t TFlashMemory_Spartan3AN::PageSize() const {
    return Spartan3AN::PageSize;
}

int32_t TFlashMemory_Spartan3AN::ReadElectronicSignature() {
    TSpiSelection selection(Controller(), uint8_t(DeviceAddress()));
    const QByteArray answer = benchware::Frame(Channel(), QByteArray::fromRawData("\x9F\x00\x00\x00\x00", 5));
    return uint8_t(answer[1]) * 256 + uint8_t(answer[2]);
}

int32_t TFlashMemory_Spartan3AN::GetHighestAddress() {
    return Spartan3AN::HighestAddress(ReadElectronicSignature());
}

void TFlashMemory_Spartan3AN::ReadData(int32_t Address, int32_t Count, uint8_t* Buffer) {
    if (Count <= 0) return;
    TSpiSelection selection(Controller(), uint8_t(DeviceAddress()));
    WaitReady(120, false, QStringLiteral("Reading address %1").arg(Address));
    // A read runs on over page ends.
    ReadFrame(Channel(), Spartan3AN::FastRead, Spartan3AN::ChipAddress(Address), Count, Buffer);
}

void TFlashMemory_Spartan3AN::WritePage(int32_t Address, int32_t Count, const uint8_t* Buffer) {
    const QString what = QStringLiteral("Writing address %1").arg(Address);
    TSpiSelection selection(Controller(), uint8_t(DeviceAddress()));
    // Programming through the buffer rewrites the whole page, so a part of a page is
    // written with the rest of the page as the chip holds it.
    const int32_t pageStart = Address / Spartan3AN::PageSize * Spartan3AN::PageSize;
    QByteArray page(Spartan3AN::PageSize, '\0');
    if (Address != pageStart || Count != Spartan3AN::PageSize)
        ReadData(pageStart, Spartan3AN::PageSize, reinterpret_cast<uint8_t*>(page.data()));
    std::copy_n(Buffer, Count, page.data() + (Address - pageStart));
    WaitReady(801, false, what);
    Frame(CommandWithAddress(Spartan3AN::PageProgramBuffer2, Spartan3AN::ChipAddress(pageStart)) + page);
    WaitReady(800, false, what);
}

void TFlashMemory_Spartan3AN::EraseSector(int32_t Sector) {
    TSpiSelection selection(Controller(), uint8_t(DeviceAddress()));
    Frame(CommandWithAddress(Spartan3AN::SectorErase, Spartan3AN::SectorAddress(Sector)));
    PollWithProgress(Spartan3AN::StatusRead, &Spartan3AN::Ready,
                     QStringLiteral("Erasing Sector %1").arg(Sector), 5500, 0);
}

void TFlashMemory_Spartan3AN::UnprotectAllSectors() {
    TSpiSelection selection(Controller(), uint8_t(DeviceAddress()));
    const QByteArray prefix = QByteArray::fromRawData("\x3D\x2A\x7F", 3);
    const QString what = QStringLiteral("Unprotecting the sectors");
    Frame(prefix + char(0xCF));
    WaitReady(5500, false, what);
    Frame(prefix + char(0xFC) + QByteArray(9, '\0'));
    WaitReady(5500, false, what);
    Frame(prefix + char(0x9A));
    WaitReady(5500, false, what);
}

bool TFlashMemory_Spartan3AN::IsBlockBlank(int32_t Block) {
    constexpr int32_t blockBytes = Spartan3AN::PagesPerBlock * Spartan3AN::PageSize;
    QByteArray data(blockBytes, '\0');
    ReadData(Block * blockBytes, blockBytes, reinterpret_cast<uint8_t*>(data.data()));
    return std::all_of(data.cbegin(), data.cend(), [](char c) { return uint8_t(c) == 0xFF; });
}

void TFlashMemory_Spartan3AN::EraseBlock(int32_t Block) {
    TSpiSelection selection(Controller(), uint8_t(DeviceAddress()));
    Frame(CommandWithAddress(Spartan3AN::BlockErase, Spartan3AN::BlockAddress(Block)));
    WaitReady(500, false, QStringLiteral("Erasing block %1").arg(Block));
}

void TFlashMemory_Spartan3AN::EraseEntireDevice() {
    TSpiSelection selection(Controller(), uint8_t(DeviceAddress()));
    // The erase covers the part's real size, so it must be known.
    const int32_t blocks = Spartan3AN::BlockCount(GetHighestAddress());
    if (blocks == 0)
        throw Exception(
            QStringLiteral("The in-system flash at SPI address %1 is not recognised; nothing was erased.")
                .arg(DeviceAddress()));
    UnprotectAllSectors();
    TProgress progress(*this, QStringLiteral("Erasing SPI Flash-Device:%1 on Tessaplex: %2...")
                           .arg(DeviceAddress())
                           .arg(JTagIndex()),
                       blocks);
    for (int32_t block = 0; block < blocks; ++block) {
        for (int32_t tries = 0; !IsBlockBlank(block); ++tries) {
            if (tries == Spartan3AN::BlockEraseTries)
                throw Exception(QStringLiteral("Block %1 of the in-system flash does not erase.").arg(block));
            EraseBlock(block);
        }
        ProgressBy(1);
    }
}

std::unique_ptr<TAbstractFlashDevice> CreateFlashDevice(TTessacommController& Controller, int32_t Address) {
    const TTessaplexKind kind = Controller.Kind();
    const bool update =
        kind == eTessaplex3000XN_Update || kind == eTessaplex3000AL_Update || kind == eTessaplex3000LC_Update;
    const bool manufacture = kind == eTessaplex3000XN_Manufacture || kind == eTessaplex3000AL_Manufacture ||
                             kind == eTessaplex3000LC_Manufacture;
    const bool xn = kind == eTessaplex3000XN_Update || kind == eTessaplex3000XN_Manufacture;
    if (Address == 1 || Address == 2 || (Address == 21 && manufacture) ||
        (Address == 22 && (update || manufacture) && !xn))
        return std::make_unique<TFlashMemory_M25PX0>(Controller, Address);
    if (Address == 22 && xn) return std::make_unique<TFlashMemory_Spartan3AN>(Controller, Address);
    return nullptr;
}

} // namespace benchware
