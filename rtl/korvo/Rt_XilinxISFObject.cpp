#include "rtl/korvo/Rt_XilinxISFObject.h"
#include "platform/WholeFile.h"

#include <algorithm>
#include <chrono>

#include <QFile>
#include <QFileInfo>

#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/files/Rt_ProgramImage.h"
#include "rtl/flow/Rt_JtagDownload.h"
#include "rtl/korvo/Rt_HighResTimer.h"
#include "rtl/korvo/RT_VendorTools.h"
#include "rtl/korvo/Rt_XilinxFPGA.h"
#include "rtl/plugin/forms/RT_Forms.h"
#include "rtl/util/RT_Numbers.h"

namespace {

constexpr uint32_t cSelectCore = 2, cCoreCommand = 3;
// The response digits before a page read's data: the lag digit, the command byte and the
// three address bytes; the flash answers from the byte the command's trailing "00" clocks.
constexpr int cPageReadLead = 9;

class TProgressRun {
public:
    TProgressRun(const QString& Caption, int Total) { ProgressInit(Caption, Total); }
    ~TProgressRun() { ProgressFinish(); }
    TProgressRun(const TProgressRun&) = delete;
    TProgressRun& operator=(const TProgressRun&) = delete;
};

void WaitMS(int Milliseconds) {
    THighResTimer timer;
    timer.SetEnabled(true);
    timer.Wait(int64_t(Milliseconds) * 1000);
}

int64_t TickMS() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// "%f Seconds at %f K Bits/Sec", the rate only for a measured time.
QString TimingText(const QString& Lead, double Seconds, int64_t Bits) {
    QString text = Lead + QStringLiteral(" %1 Seconds").arg(Seconds, 0, 'f', 2);
    if (Seconds > 0)
        text += QStringLiteral(" at %1 K Bits/Sec").arg(double(Bits) / Seconds / 1000.0, 0, 'f', 2);
    return text;
}

// A decimal device parameter; false when it is missing or not a number.
bool IntegerParameter(IKorvoDriver* Driver, const char* Name, int32_t& Value) {
    bool ok = false;
    Value = Driver->GetDeviceParameter(QLatin1String(Name)).trimmed().toInt(&ok);
    return ok;
}

bool IsElf(const QByteArray& Data) {
    return Data.startsWith("\x7F"
                           "ELF");
}

} // namespace

TInSystemFlashController::TInSystemFlashController(IKorvoDriver* Driver)
    : FDriver(Driver) {
    FConfigured = ReadConfiguration();
}

QString TInSystemFlashController::AddressText(int64_t Address) {
    return IntegerToHex(int32_t(Address & 0xFFFFFF)).right(6);
}

bool TInSystemFlashController::ReadConfiguration() {
    if (!FDriver) return false;
    bool ok =
        IntegerParameter(FDriver.Get(), "ISF_Sectors", FSectors) &&
        IntegerParameter(FDriver.Get(), "ISF_Blocks", FBlocks) &&
        IntegerParameter(FDriver.Get(), "ISF_SectorsPerBitstream", FSectorsPerBitstream) &&
        IntegerParameter(FDriver.Get(), "ISF_PagesPerSectors", FPagesPerSector) &&
        IntegerParameter(FDriver.Get(), "ISF_PagesPerBlocks", FPagesPerBlock) &&
        IntegerParameter(FDriver.Get(), "ISF_BaseBlockAddr", FBaseBlockAddr) &&
        IntegerParameter(FDriver.Get(), "ISF_BasePageAddr", FBasePageAddr) &&
        IntegerParameter(FDriver.Get(), "ISF_PageSize", FPageSizeStandard) &&
        IntegerParameter(FDriver.Get(), "ISF_PageSizeP2Mode", FPageSizeP2Mode) &&
        Str2Byte(FDriver->GetDeviceParameter(QStringLiteral("ISF_MaskMemSize")).trimmed(), FMaskMemSize);
    // Sizes of 0 or below would divide by zero or never end a page.
    ok = ok && FPagesPerBlock > 0 && FPageSizeStandard > 0 && FPageSizeP2Mode > 0 && FSectors >= 0 &&
         FPagesPerSector >= 0 && FBaseBlockAddr > 0 && FBasePageAddr > 0;
    if (!ok) {
        FSectors = FBlocks = FSectorsPerBitstream = FPagesPerSector = FPagesPerBlock = 0;
        FBaseBlockAddr = FBasePageAddr = FPageSizeStandard = FPageSizeP2Mode = 0;
        FMaskMemSize = 0;
        ShowError(QStringLiteral("Unsupported Device"), QStringLiteral("Error"));
        return false;
    }
    FBlocksPerSector = FPagesPerSector / FPagesPerBlock;
    return true;
}

bool TInSystemFlashController::OpenSPIAccess() {
    const InterfacePtr<IJTagChannel> channel = GetJTagChannelForDriver(FDriver.Get());
    if (!channel) return false;
    channel->OpenChannel();
    channel->FlushJTAGBuffer();
    WaitMS(40);
    channel->ForceToState(RUN_TEST_IDLE);
    channel->LoadIR_In(cSelectCore, GetJTagIndexForDriver(FDriver.Get()));
    return true;
}

void TInSystemFlashController::CloseSPIAccess() {
    if (const InterfacePtr<IJTagChannel> channel = GetJTagChannelForDriver(FDriver.Get()))
        channel->CloseChannel();
}

QString TInSystemFlashController::SendCommand(const QString& Command, const QString& Data) {
    const InterfacePtr<IJTagChannel> channel = GetJTagChannelForDriver(FDriver.Get());
    if (!channel) return QString();
    const QString frame = Header + Command + Data + u'0';
    // The core answers as the frame's bits reach it, and every other device on the chain
    // adds its bypass bit between the frame and the answer: the frame is clocked on for as
    // many bits, and the answer is taken that much later.
    const int lag = std::max(0, int(channel->GetDeviceCount()) - 1);
    QString bits = HexStringToBinaryString(frame, 0);
    const qsizetype frameBits = bits.size();
    bits += QString(lag, u'0');
    // The channel sends the last character first; the frame's first bit leads.
    std::reverse(bits.begin(), bits.end());
    const int32_t index = GetJTagIndexForDriver(FDriver.Get());
    channel->LoadIR_In(cCoreCommand, index);
    channel->MoveFromStateToState(RUN_TEST_IDLE, SHIFT_DR);
    QString capture = channel->ShiftDR_String_InOut(bits, index);
    channel->NextState(1);
    channel->NextState(0);
    ++FCommandCount;
    // The capture in arrival order, then a closing 1; the answer starts at bit 31.
    std::reverse(capture.begin(), capture.end());
    capture = capture.mid(lag, frameBits) + u'1';
    return BinaryStringToHexString(capture.mid(31));
}

uint8_t TInSystemFlashController::ReadStatus() {
    const QString response = SendCommand(QStringLiteral("D7"), QStringLiteral("00000000"));
    uint32_t status = 0;
    if (response.size() < 5 || !HexToInt(response.mid(3, 2), status)) return 0;
    return uint8_t(status);
}

bool TInSystemFlashController::IsCoreReady() {
    if (!OpenSPIAccess()) return false;
    bool ready = false;
    try {
        const uint8_t status = ReadStatus();
        ready = IsReadyStatus(status, FMaskMemSize);
    } catch (...) {
        CloseSPIAccess();
        throw;
    }
    CloseSPIAccess();
    return ready;
}

bool TInSystemFlashController::IsStandardPageSize() {
    if (!OpenSPIAccess()) return false;
    uint8_t status = 0;
    try {
        status = ReadStatus();
    } catch (...) {
        CloseSPIAccess();
        throw;
    }
    CloseSPIAccess();
    return IsStandardPageStatus(status);
}

bool TInSystemFlashController::DownloadSPIAccessCore() {
    const InterfacePtr<IKorvoDevice> device = FDriver ? FDriver->GetKorvoDevice() : nullptr;
    if (!device) return false;
    QString folder = KorvoSystemFolder();
    if (!folder.endsWith(u'/')) folder += u'/';
    const QString file = folder + device->GetBaseName() + QStringLiteral("_spi.cor");
    if (!QFileInfo(file).isFile()) return false;
    Report(QStringLiteral("Downloading SPI Access Core..."));
    Report(QStringLiteral("The FPGA now runs the SPI Access Core until it is configured again"));
    if (DownloadFileToDeviceViaJtag(device, file, true, false) != eFlowRun_Success) return false;
    return IsCoreReady();
}

bool TInSystemFlashController::EnsureSPIAccessCore() {
    if (!FConfigured) return false;
    if (IsCoreReady()) return SelectPageSize();
    const bool downloaded = DownloadSPIAccessCore();
    if (!downloaded) ShowError(QStringLiteral("Failed to download SPI Access Core"), QStringLiteral("Error"));
    if (!IsCoreReady()) {
        ShowError(QStringLiteral("Failed to verify status of downloaded SPI Access Core"),
                  QStringLiteral("Error"));
        return false;
    }
    return SelectPageSize();
}

bool TInSystemFlashController::SelectPageSize() {
    FPageSize = IsStandardPageSize() ? FPageSizeStandard : FPageSizeP2Mode;
    FBlockSize = FPageSize * FPagesPerBlock;
    return FPageSize > 0;
}

bool TInSystemFlashController::WaitUntilReady(int TimeoutMS) {
    const int64_t end = TickMS() + TimeoutMS;
    for (;;) {
        if (ReadStatus() & 0x80) return true;
        if (TickMS() > end) return false;
        WaitMS(1);
    }
}

bool TInSystemFlashController::EraseAll() {
    return EraseBlocks(0, FBlocksPerSector * FSectors);
}

bool TInSystemFlashController::EraseBlocks(int32_t StartAddress, int32_t BlockCount) {
    if (!EnsureSPIAccessCore()) return false;
    THourGlass busy;
    if (!OpenSPIAccess()) return false;
    bool ok = true;
    try {
        const TProgressRun progress(QStringLiteral("Erasing In System Flash Via JTag..."), BlockCount);
        const int64_t start = TickMS();
        SendCommand(QStringLiteral("3D2A7FCF"), QString());
        SendCommand(QStringLiteral("3D2A7FFC"), QString());
        for (int32_t i = 0; ok && i < BlockCount; ++i) {
            const int64_t address = int64_t(StartAddress) + int64_t(i) * FBaseBlockAddr;
            SendCommand(QStringLiteral("50") + AddressText(address) + QStringLiteral("00"), QString());
            if (!WaitUntilReady(cEraseTimeoutMS)) {
                Report(QStringLiteral("In System Flash stayed busy erasing the block at %1")
                           .arg(AddressText(address)));
                ok = false;
            }
            ProgressStep();
        }
        if (ok)
            Report(TimingText(QStringLiteral("Erase Completed in"), double(TickMS() - start) / 1000.0,
                              int64_t(FBlockSize) * BlockCount * 8));
    } catch (...) {
        CloseSPIAccess();
        throw;
    }
    CloseSPIAccess();
    return ok;
}

QString TInSystemFlashController::ReadPage(int64_t Address) {
    const QString response = SendCommand(QStringLiteral("03") + AddressText(Address) + QStringLiteral("00"),
                                         QString(2 * FPageSize, u'0'));
    // The page's bytes open what follows the lead; the digits after them are the next bytes
    // the flash ran on to and the closing bits.
    return response.mid(cPageReadLead, 2 * FPageSize);
}

QString TInSystemFlashController::ReadPageHead(int64_t Address, int Digits) {
    return ReadPage(Address).left(Digits);
}

QString TInSystemFlashController::ReadPageTail(int64_t Address, int Digits) {
    return ReadPage(Address).right(Digits);
}

bool TInSystemFlashController::WritePage(int64_t Address, const QString& PageDigits, QString& Error) {
    QString page = PageDigits;
    if (page.size() < 2 * FPageSize) page += ReadPageTail(Address, int(2 * FPageSize - page.size()));
    SendCommand(QStringLiteral("84000000"), page);
    SendCommand(QStringLiteral("88") + AddressText(Address), QString());
    if (!WaitUntilReady(cProgramTimeoutMS)) {
        Error = QStringLiteral("In System Flash stayed busy programming the page at %1")
                    .arg(AddressText(Address));
        return false;
    }
    if (ReadPage(Address).compare(page, Qt::CaseInsensitive) != 0) {
        Error = QStringLiteral("In System Flash verify failed at page address %1").arg(AddressText(Address));
        return false;
    }
    return true;
}

bool TInSystemFlashController::LoadImage(const QString& FileName) {
    FImage.clear();
    QByteArray data;
    QString error;
    if (!ReadWholeFile(FileName, data, error)) return false;
    const QString suffix = QFileInfo(FileName).suffix();
    if (suffix.compare(QLatin1String("hex"), Qt::CaseInsensitive) == 0 || IsElf(data)) {
        try {
            const TProgramImage image = LoadProgramImage(
                data, IsElf(data) ? TProgramImageFormat::Elf : TProgramImageFormat::IntelHex, FileName);
            if (image.IsEmpty()) return false;
            FImage = image.Read(0, image.HighAddress(), char(0));
        } catch (const Exception& e) {
            Report(e.Message());
            return false;
        }
        return !FImage.isEmpty();
    }
    if (suffix.compare(QLatin1String("bit"), Qt::CaseInsensitive) == 0) {
        const qsizetype start = data.indexOf(QByteArray(4, char(0xFF)));
        if (start < 0) return false;
        FImage = data.mid(start);
        return true;
    }
    FImage = data;
    return !FImage.isEmpty();
}

bool TInSystemFlashController::ProgramFile(const QString& FileName, int32_t Offset, QString& Message) {
    THourGlass busy;
    if (!FConfigured) {
        Message = QStringLiteral("Unsupported Device");
        return false;
    }
    Message = QStringLiteral("SPI Access Core is missing");
    if (!EnsureSPIAccessCore()) return false;
    Message = QStringLiteral("Failed to Load\r\r") + FileName;
    if (Offset < 0 || !LoadImage(FileName) || !OpenSPIAccess()) return false;
    bool ok = true;
    try {
        const QString caption = QStringLiteral("Programing In System Flash via JTAG");
        const TProgressRun progress(caption, int(FImage.size()));
        Report(caption);
        const int64_t start = TickMS();
        const int32_t startPage = Offset / FPageSize;
        int32_t bytesInPage = Offset % FPageSize;
        int32_t pagesDone = 0;
        QString buffer =
            bytesInPage > 0 ? ReadPageHead(int64_t(startPage) * FBasePageAddr, 2 * bytesInPage) : QString();
        QString error;
        const auto flush = [&] {
            if (bytesInPage == 0) return true;
            if (!WritePage(int64_t(pagesDone + startPage) * FBasePageAddr, buffer, error)) return false;
            ++pagesDone;
            buffer.clear();
            bytesInPage = 0;
            return true;
        };
        for (qsizetype i = 0; ok && i < FImage.size(); ++i) {
            buffer += HexB(uint8_t(FImage[i]));
            if (++bytesInPage == FPageSize) ok = flush();
            ProgressStep();
        }
        ok = ok && flush();
        if (ok) {
            const QString text = TimingText(caption + QStringLiteral(" completed in"),
                                            double(TickMS() - start) / 1000.0, int64_t(FImage.size()) * 8);
            Report(text);
            Message = text + QStringLiteral("\r\rFilename: ") + FileName;
        } else {
            Report(error);
            Message = error + QStringLiteral("\r\rFilename: ") + FileName;
        }
    } catch (...) {
        CloseSPIAccess();
        throw;
    }
    CloseSPIAccess();
    return ok;
}

void TInSystemFlashController::Report(const QString& Text) {
    ReportFlowInfo(Text);
}
