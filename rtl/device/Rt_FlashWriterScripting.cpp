#include "rtl/device/Rt_FlashWriterScripting.h"

#include <cstring>

#include <QDir>
#include <QFileInfo>

#include "rtl/device/Rt_FlashUtilityInterface.h"
#include "platform/WholeFile.h"
#include "rtl/idl/WorkspaceInterfaces.h"

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The bytes of one record line (after ":"); false when the line is not a valid record.
bool DecodeRecord(const QByteArray& ALine, QByteArray& ABytes) {
    if (ALine.size() < 11 || ALine[0] != ':' || (ALine.size() - 1) % 2 != 0) return false;
    ABytes.clear();
    uint8_t sum = 0;
    for (qsizetype i = 1; i < ALine.size(); i += 2) {
        const int hi = HexDigit(ALine[i]), lo = HexDigit(ALine[i + 1]);
        if (hi < 0 || lo < 0) return false;
        const auto b = static_cast<uint8_t>(hi * 16 + lo);
        sum = static_cast<uint8_t>(sum + b);
        ABytes.append(static_cast<char>(b));
    }
    return sum == 0 && static_cast<uint8_t>(ABytes[0]) + 5 == ABytes.size();
}

} // namespace

QString GetProjectFlashImageFileName(const QString& AOutputFolder, const QString& AProjectFileName) {
    QString folder = AOutputFolder;
    if (!folder.isEmpty() && !folder.endsWith(u'/')) folder += u'/';
    return folder + QFileInfo(AProjectFileName).completeBaseName() + u"_system_irom.hex"_qs;
}

bool LoadHexFileWords(const QString& AFileName, std::vector<uint32_t>& AWords) {
    QByteArray text;
    QString error;
    if (!ReadWholeFile(AFileName, text, error)) return false;
    QByteArray bytes;
    bool ended = false;
    for (const QByteArray& raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty()) continue;
        if (ended) return false;
        QByteArray record;
        if (!DecodeRecord(line, record)) return false;
        const auto type = static_cast<uint8_t>(record[3]);
        if (type == 0x00)
            bytes.append(record.mid(4, static_cast<uint8_t>(record[0])));
        else if (type == 0x01)
            ended = true;
        else if (type > 0x05)
            return false;
    }
    if (!ended) return false;
    AWords.assign(static_cast<size_t>((bytes.size() + 3) / 4), 0);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        AWords[static_cast<size_t>(i / 4)] |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[i]))
                                              << (8 * (i % 4));
    return true;
}

bool WriteImageFileToFlash(IFlashWriter* AWriter, const QString& AImageFile) {
    if (!AWriter || AWriter->GetFlashMemoryCount() <= 0) return false;
    const auto* flashMemory = static_cast<const uint32_t*>(AWriter->GetFlashMemory(0));
    if (!flashMemory) return false;
    TDataChunkImage image;
    image.Data = std::make_shared<std::vector<uint32_t>>();
    if (!LoadHexFileWords(AImageFile, *image.Data)) return false;
    // The second field of the flash memory's description is its start address.
    std::memcpy(&image.StartAddress, flashMemory + 1, sizeof(uint32_t));
    image.WordCount = static_cast<int32_t>(image.Data->size());
    const InterfacePtr<IDataChunkImage> chunk(new TDataChunkImageInterface(image));
    int32_t failed = 0;
    AWriter->BeginFlashAccess();
    try {
        failed = AWriter->WriteFlashImage(0, chunk, 1, 0, 1, 0);
    } catch (...) {
        AWriter->EndFlashAccess();
        throw;
    }
    AWriter->EndFlashAccess();
    return failed == 0;
}

LongBool DownloadProjectToFlash(IDeviceLink* ADeviceLink) {
    if (!ADeviceLink) return 0;
    const InterfacePtr<IKorvoDevice> device = ADeviceLink->GetKorvoDevice();
    if (!device) return 0;
    const InterfacePtr<IKorvoDriver> driver = device->KorvoDriver();
    const InterfacePtr<IFlashWriter> writer = GetKorvoDriverFlashWriter(driver.Get());
    if (!writer || writer->GetFlashMemoryCount() <= 0 || !writer->GetFlashMemory(0)) return 0;
    const InterfacePtr<IProject> project = ADeviceLink->GetProject();
    if (!project) return 0;
    const QString imageFile = GetProjectFlashImageFileName(project->DM_InitializeOutputPath(QString()),
                                                           project->DM_ProjectFileName());
    if (!QFileInfo::exists(imageFile)) return 0;
    return WriteImageFileToFlash(writer.Get(), imageFile) ? -1 : 0;
}
