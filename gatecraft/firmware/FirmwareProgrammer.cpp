/*
 * Turns a firmware file into a byte image and writes it through the JTAG soft chain into the
 * program memory of the matching cores. ProgramFirmware settles on one port, ProgramPort scans its
 * chain and binds a device to each core found, and DownloadImage does the writing. Load errors are
 * shown within ProgramPort, and the loop goes on with the next device. Exceptions from the
 * download pass through to the caller once the progress display is closed and the device is
 * released.
 */
#include "gatecraft/firmware/FirmwareProgrammer.h"

#include <algorithm>
#include <cmath>

#include "gatecraft/firmware/Manage_FirmwareVersions.h"
#include "gatecraft/model/KorvoPort.h"
#include "gatecraft/model/KorvoWorkbench.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/files/Rt_ProgramImage.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/plugin/forms/RT_Forms.h"

namespace gatecraft {

namespace {

const QString cCoreName = QStringLiteral("MRW3000A");
const QString cHexFilter = QStringLiteral("Hex Files (*.hex)|*.hex");
// Also guarantees the four elements that WriteValue needs when the image is empty or shorter than
// that.
constexpr int cMinimumBufferElements = 65536;
constexpr uint64_t cMaxFirmwareImageBytes = 16u * 1024 * 1024;

bool IsCore(const QString& AName) {
    return AName.compare(cCoreName, Qt::CaseInsensitive) == 0;
}

// Each 32-bit element carries one byte, so ACount is a number of bytes and the address advances by
// one per element.
void WriteElements(const InterfacePtr<IMemorySpace>& ASpace, std::vector<uint32_t>& ABuffer, size_t AFrom,
                   uint64_t AAddress, int32_t ACount) {
    ASpace->WriteMemory(ABuffer.data() + AFrom, int64_t(AAddress), ACount);
}

// Splits the value into four bytes, highest first: 0x00012345 goes out as 00, 01, 23, 45. It
// overwrites the first four elements of ABuffer, so the image must be written out before this is
// called.
void WriteValue(const InterfacePtr<IMemorySpace>& ASpace, std::vector<uint32_t>& ABuffer, uint64_t AAddress,
                uint32_t AValue) {
    for (int i = 0; i < 4; ++i)
        ABuffer[size_t(i)] = (AValue >> (24 - 8 * i)) & 0xFF;
    WriteElements(ASpace, ABuffer, 0, AAddress, 4);
}

} // namespace

QByteArray LoadFirmwareImage(const QString& AFileName) {
    try {
        // The image starts at the lowest address the file gives; gaps read as zero.
        const TProgramImage image = LoadProgramImageFile(AFileName);
        if (image.IsEmpty()) return {};
        const uint64_t span = image.HighAddress() - image.LowAddress();
        // Checked before Read fills the gaps: a file with one record near 0 and another near
        // 0x20000000 would otherwise ask for about 512 MB, mostly zeros.
        if (span > cMaxFirmwareImageBytes)
            throw EFirmwareImageError(QStringLiteral("%1: the image spans more than 16 MB").arg(AFileName));
        return image.Read(image.LowAddress(), span, '\0');
    } catch (const EProgramImageError& e) {
        // Parser errors leave as the same type as the size error, so ProgramPort needs one handler
        // for both.
        throw EFirmwareImageError(e.Message());
    }
}

void TFirmwareProgrammer::DownloadImage(IKorvoDevice* ADevice, const QByteArray& AImage) {
    const InterfacePtr<IMemorySpace> space = ADevice->GetMemorySpace_Program();
    if (!space) throw Exception(QStringLiteral("The MRW3000A core has no program memory."));
    const int32_t length = int32_t(AImage.size());
    std::vector<uint32_t> buffer(size_t(std::max(length, cMinimumBufferElements)), 0);
    // The cast to uint8_t stops sign extension where char is signed: byte 0x80 must become
    // 0x00000080, not 0xFFFFFF80.
    for (int32_t i = 0; i < length; ++i)
        buffer[size_t(i)] = uint8_t(AImage[i]);
    ProgressInit(QStringLiteral("Downloading TP2 firmware..."), length);
    try {
        // About a twentieth of the image per write, to move the progress display: 100000 bytes go
        // out in 20 chunks of 5000. The minimum of 1 matters below 10 bytes, where rounding gives
        // 0 and the loop would never advance.
        const int32_t chunk = std::max<int32_t>(1, int32_t(std::lround(length * 0.05)));
        for (int32_t offset = 0; offset < length;) {
            const int32_t n = std::min(chunk, length - offset);
            WriteElements(space, buffer, size_t(offset), cFirmwareImageAddress + uint64_t(offset), n);
            ProgressUpdate(n);
            offset += n;
        }
        WriteValue(space, buffer, cFirmwareCrcAddress, length == 0 ? 0 : Crc32Of(AImage));
        WriteValue(space, buffer, cFirmwareLengthAddress, uint32_t(length));
        WriteValue(space, buffer, cFirmwareMarkerAddress, 0xFFFFFFFFu);
    } catch (...) {
        // The progress display is closed on failure too, before the exception goes on.
        ProgressFinish();
        throw;
    }
    ProgressFinish();
}

bool TFirmwareProgrammer::ProgramPort(const QString& AFileName, const InterfacePtr<IKorvoPort>& APort) {
    // A port that does not answer is not programmed.
    InterfacePtr<IKorvoPort_Internal> port;
    if (!Supports(APort, port) || !port->CheckConnection(false)) return false;
    const InterfacePtr<IJtagPort> jtagPort = APort->GetJtagPort();
    if (!jtagPort) return false;
    const InterfacePtr<IJTagChannel> chain = jtagPort->GetJTagChannel_Soft();
    if (!chain) return false;
    // The scan comes before the count is read, as the indices used below are positions on the
    // chain.
    chain->ScanChain();
    const int32_t count = chain->GetDeviceCount();
    bool found = false;
    for (int32_t i = 0; i < count; ++i) {
        const InterfacePtr<IJTagDevice> jtagDevice = chain->GetDevice(i);
        if (!jtagDevice || !IsCore(jtagDevice->GetCurrentDeviceName())) continue;
        const InterfacePtr<IDeviceManager> manager = GetDeviceManager();
        const InterfacePtr<IKorvoDevice> device = manager ? manager->GetDevice(cCoreName) : nullptr;
        if (!device) continue;
        // Set before a file is chosen or loaded, so a cancelled dialog or a bad file, which has
        // its own message, does not make ProgramFirmware report a failure as well.
        found = true;
        // Gives the device back however this round ends: by continue, by an exception or normally.
        // It is declared after manager and device and so is destroyed before them. Its destructor
        // swallows exceptions because one escaping from a destructor would end the program.
        struct TRelease {
            InterfacePtr<IDeviceManager> Manager;
            InterfacePtr<IKorvoDevice> Device;
            ~TRelease() {
                try {
                    Manager->ReleaseDevice(Device);
                } catch (...) {
                    // the library reports its own failures; the device is no longer ours
                }
            }
        } release{manager, device};
        // Channel and index tie the device to its place on the chain before its memory is used.
        // The index counts other devices too: cores at places 0 and 2 get 0 and 2, not 0 and 1.
        device->SetJTagChannel(chain);
        device->SetJTagIndex(i);
        QString fileName = AFileName;
        if (fileName.isEmpty())
            fileName = RunOpenFileDialog(QStringLiteral("Choose TP2 firmware hex file"), cHexFilter, 1,
                                         SpecialFolder_VarnoxSystem());
        if (fileName.isEmpty()) continue;
        QByteArray image;
        try {
            image = LoadFirmwareImage(fileName);
        } catch (const EFirmwareImageError& e) {
            // A file that did not load whole is never programmed.
            ShowError(e.Message(), QStringLiteral("Error"));
            continue;
        }
        // Created after the file dialog and the load error message, so it covers just the
        // download.
        THourGlass hourGlass;
        DownloadImage(device.Get(), image);
    }
    return found;
}

std::vector<InterfacePtr<IKorvoPort>> TFirmwareProgrammer::FindPorts() {
    std::vector<InterfacePtr<IKorvoPort>> ports;
    const InterfacePtr<IKorvoWorkbench_Internal> workbench = KorvoWorkbench();
    if (!workbench) return ports;
    for (int32_t p = 0; p < workbench->GetKorvoPortCount(); ++p) {
        const InterfacePtr<IKorvoPort> port = workbench->GetKorvoPort(p);
        if (!port || !port->GetJtagPort()) continue;
        for (int32_t d = 0; d < port->GetSoftDeviceCount(); ++d) {
            const InterfacePtr<IDeviceLink> link = port->GetSoftDevice(d);
            if (link && IsCore(link->GetDeviceName())) {
                ports.push_back(port);
                // One match is enough. Without the break, a port with two cores would be listed
                // twice and ProgramFirmware would take it for two boards.
                break;
            }
        }
    }
    return ports;
}

// A given port is used as it is, without a search. Otherwise the search must yield exactly one
// port; with several, nothing is programmed, since the wrong board could be hit.
void TFirmwareProgrammer::ProgramFirmware(const QString& AFileName, const InterfacePtr<IKorvoPort>& APort) {
    const QString failed = QStringLiteral("Failed to program firmware.");
    const QString error = QStringLiteral("Error");
    if (APort) {
        if (!ProgramPort(AFileName, APort)) ShowError(failed, error);
        return;
    }
    const std::vector<InterfacePtr<IKorvoPort>> ports = FindPorts();
    if (ports.empty())
        ShowError(QStringLiteral("Could not find MRW3000 processor on soft chain."), error);
    else if (ports.size() > 1)
        ShowError(QStringLiteral(
                      "Multiple tessaplexs detected.\r\nMake sure only one tessaplex is connected before "
                      "programming firmware."),
                  error);
    else if (!ProgramPort(AFileName, ports.front()))
        ShowError(failed, error);
}

} // namespace gatecraft
