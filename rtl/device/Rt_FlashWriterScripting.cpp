#include "rtl/device/Rt_FlashWriterScripting.h"

#include <cstring>

#include <QDir>
#include <QFileInfo>

#include "rtl/device/Rt_FlashUtilityInterface.h"
#include "rtl/files/Rt_ProgramImage.h"
#include "rtl/idl/WorkspaceInterfaces.h"

QString GetProjectFlashImageFileName(const QString& AOutputFolder, const QString& AProjectFileName) {
    QString folder = AOutputFolder;
    if (!folder.isEmpty() && !folder.endsWith(u'/')) folder += u'/';
    return folder + QFileInfo(AProjectFileName).completeBaseName() + u"_system_irom.hex"_qs;
}

bool WriteImageFileToFlash(IFlashWriter* AWriter, const QString& AImageFile) {
    if (!AWriter || AWriter->GetFlashMemoryCount() <= 0) return false;
    const auto* flashMemory = static_cast<const uint32_t*>(AWriter->GetFlashMemory(0));
    if (!flashMemory) return false;
    TDataChunkImage image;
    try {
        // One unit per byte, as the writers address their flash.
        image.Data = std::make_shared<std::vector<uint32_t>>(LoadProgramFileUnits(AImageFile));
    } catch (const EProgramImageError&) {
        return false;
    }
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
