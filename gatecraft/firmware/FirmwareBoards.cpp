/*
 * Sorts devices into board kinds by id code and reads a controller's ids from its configuration
 * parameter, so that a board can be found again after it was off. The adapter class puts the
 * workbench behind IFirmwareBoards; it looks the workbench up anew on each call and keeps just the
 * catalogue pointer. FindBoardByUniqueId works on that interface and walks whatever Devices
 * returns at that moment. Whether an update is offered depends on the board's mode first and on
 * the catalogue second.
 */
#include "gatecraft/firmware/FirmwareBoards.h"

#include <memory>

#include "gatecraft/firmware/Manage_FirmwareVersions.h"
#include "gatecraft/model/KorvoWorkbench.h"
#include "gatecraft/model/KorvoWorkspacePreferences.h"
#include "rtl/device/Rt_KorvoTessaplex.h"
#include "rtl/idl/KorvoTessaplexInterfaces.h"
#include "rtl/util/Rt_Param.h"

namespace gatecraft {

namespace {

TTessaplexKind KindOf(IKorvoDevice* ADevice) {
    return ADevice ? GetTessaplexKindFromIdCode(ADevice->GetIdCode()) : eTessaplexUnknown;
}

QString ConfigurationValue(IKorvoDevice* ADevice, const QString& AKey) {
    const TTessaplexKind kind = KindOf(ADevice);
    // The test relies on the order of the enumerators between these two kinds. It also guards
    // ADevice: a null device has kind eTessaplexUnknown, which must stay outside the range, or the
    // call behind it would dereference null.
    if (kind < eTessaplex2A || kind > eTessaplex3000LC_Manufacture || !ADevice->JTagChannel())
        return QString();
    QString value;
    GetState_ParameterFromString(ADevice->GetDeviceParameter(QStringLiteral("TessaplexConfiguration")), AKey,
                                 value);
    return value;
}

class TWorkbenchFirmwareBoards : public TNonRefCountedObject<IFirmwareBoards> {
public:
    explicit TWorkbenchFirmwareBoards(const TFirmwareManager* ACatalogue)
        : FCatalogue(ACatalogue) {}

    std::vector<IKorvoDevice*> Devices() override {
        std::vector<IKorvoDevice*> result;
        const InterfacePtr<IKorvoWorkbench_Internal> workbench = KorvoWorkbench();
        if (!workbench) return result;
        // The JTAG library owns the devices and keeps them while the links hold them.
        const auto add = [&result](const InterfacePtr<IDeviceLink>& ALink) {
            if (InterfacePtr<IKorvoDevice> device = ALink ? ALink->GetKorvoDevice() : nullptr)
                result.push_back(device.Get());
        };
        // Hard devices come before board devices, so a search that stops at the first match
        // prefers a hard device.
        for (int32_t i = 0; i < workbench->GetHardDeviceCount(); ++i)
            add(workbench->GetHardDevice(i));
        for (int32_t i = 0; i < workbench->GetBoardDeviceCount(); ++i)
            add(workbench->GetBoardDevice(i));
        return result;
    }
    void ScanPorts(bool AFull) override {
        if (const InterfacePtr<IKorvoWorkbench_Internal> workbench = KorvoWorkbench())
            workbench->ScanPorts(AFull);
    }
    bool SetLive(bool AValue) override {
        const InterfacePtr<IKorvoWorkbench_Internal> workbench = KorvoWorkbench();
        const InterfacePtr<IKorvoWorkbenchPreferences> preferences =
            workbench ? workbench->Preferences() : nullptr;
        // With no preferences to change, going offline counts as done and going live as failed.
        if (!preferences) return !AValue;
        preferences->SetLive(AValue);
        // Reads the setting back, so a change that did not take effect is reported as false.
        return preferences->GetLive() == AValue;
    }
    bool GetLive() override {
        const InterfacePtr<IKorvoWorkbench_Internal> workbench = KorvoWorkbench();
        const InterfacePtr<IKorvoWorkbenchPreferences> preferences =
            workbench ? workbench->Preferences() : nullptr;
        return preferences && preferences->GetLive();
    }
    bool IsFirmwareUpdateOffered(IKorvoDevice* ADevice) override {
        // A board in update mode is offered an update even with no catalogue.
        return IsUpdateModeBoard(ADevice) || NewerFirmwareIn(FCatalogue, ADevice);
    }

private:
    // Not owned; it must outlive this object, and may be null.
    const TFirmwareManager* FCatalogue;
};

} // namespace

bool IsNormalModeBoard(IKorvoDevice* ADevice) {
    const TTessaplexKind kind = KindOf(ADevice);
    return kind == eTessaplex3000XN || kind == eTessaplex3000AL || kind == eTessaplex3000LC;
}

bool IsUpdateModeBoard(IKorvoDevice* ADevice) {
    const TTessaplexKind kind = KindOf(ADevice);
    return kind == eTessaplex3000XN_Update || kind == eTessaplex3000AL_Update ||
           kind == eTessaplex3000LC_Update;
}

QString GetBoardUniqueId(IKorvoDevice* ADevice) {
    return ConfigurationValue(ADevice, QStringLiteral("UniqueId_TP"));
}

QString GetBoardClassId(IKorvoDevice* ADevice) {
    return ConfigurationValue(ADevice, QStringLiteral("ClassId_TP"));
}

IKorvoDevice* FindBoardByUniqueId(IFirmwareBoards& ABoards, const QString& AId) {
    for (IKorvoDevice* device : ABoards.Devices()) {
        if (!IdCodeIsTessaplexController(device->GetIdCode()) || !device->JTagChannel()) continue;
        if (GetBoardUniqueId(device).compare(AId, Qt::CaseInsensitive) == 0) return device;
    }
    return nullptr;
}

std::unique_ptr<IFirmwareBoards> MakeWorkbenchFirmwareBoards(const TFirmwareManager* ACatalogue) {
    return std::make_unique<TWorkbenchFirmwareBoards>(ACatalogue);
}

bool NewerFirmwareIn(const TFirmwareManager* ACatalogue, IKorvoDevice* ADevice) {
    if (!ACatalogue || !ADevice) return false;
    const std::unique_ptr<TFirmwareVersion> latest = ACatalogue->GetLatestVersion(GetBoardClassId(ADevice));
    // Strictly less: with user code 5 on the board, a latest version of 5 offers nothing and 6
    // does. No known version for the class also gives false.
    return latest && ADevice->ReadUserCode() < latest->Version;
}

} // namespace gatecraft
