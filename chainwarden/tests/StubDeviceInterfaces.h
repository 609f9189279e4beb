// Stand-ins for the device manager and device information, answering empty values;
// tests derive from them and override what a case needs.
#pragma once

#include "idl/KorvoDeviceInterfaces.h"

namespace chainwarden_test {

class TStubDeviceManager : public TNonRefCountedObject<IDeviceManagerImpl> {
public:
    LongBool Initialize() override { return {}; }
    void Finalize() override {}
    QString ChoosePhysicalDevice(const QString&, char*) override { return {}; }
    InterfacePtr<IDeviceInformation> GetDeviceInformation(const QString&) override { return {}; }
    InterfacePtr<IKorvoDevice> GetDeviceFromDeviceId(const QString&) override { return {}; }
    InterfacePtr<IKorvoDevice> GetDevice(const QString&) override { return {}; }
    QString GetDeviceNamesForIdCode(uint32_t) override { return {}; }
    LongBool AreDevicesPinCompatible(const QString&, const QString&) override { return {}; }
    QString GetDefaultDevice() override { return {}; }
    void SetDefaultDevice(const QString&) override {}
    void ReleaseDevice(const InterfacePtr<IKorvoDevice>&) override {}
    QString GetAllVendors() override { return {}; }
    QString GetFamiliesForVendor(const QString&) override { return {}; }
    QString GetDevicesForFamily(const QString&) override { return {}; }
    InterfacePtr<IDeviceFamilyManager> GetDeviceFamilyManager() override { return {}; }
    InterfacePtr<IGenericDeviceManager> GetGenericDeviceManager() override { return {}; }
    QString GetFamiliesForDeviceType(const QString&) override { return {}; }
    bool GetDeviceCachedInfo(const QString&, QString&, QString&, QString&, QString&, QString&, uint32_t&,
                             uint32_t&) override {
        return {};
    }
    bool CompareIdCodes(uint32_t, uint32_t) override { return {}; }
};

class TStubDeviceInformation : public TNonRefCountedObject<IDeviceInformationImpl> {
public:
    uint32_t GetIdCode() override { return {}; }
    QString GetDeviceName() override { return {}; }
    QString GetDeviceDescription() override { return {}; }
    QString GetFamilyName() override { return {}; }
    QString GetFamilyDescription() override { return {}; }
    QString GetLibraryName() override { return {}; }
    QString GetVendorPrimitiveLibraryName() override { return {}; }
    QString GetBaseName() override { return {}; }
    int32_t GetEquivalentGatesForBase() override { return {}; }
    int32_t GetMaxIOForBase() override { return {}; }
    QString GetPackageTypeId() override { return {}; }
    QString GetPackageTypeName() override { return {}; }
    QString GetPackageTypeDescription() override { return {}; }
    QString GetPackageId() override { return {}; }
    QString GetPackageName() override { return {}; }
    QString GetPackageDescription() override { return {}; }
    QString GetPackageDimensions() override { return {}; }
    QString GetTemperatureGradeId() override { return {}; }
    QString GetTemperatureGradeName() override { return {}; }
    QString GetTemperatureGradeDescription() override { return {}; }
    QString GetSpeedGradeId() override { return {}; }
    QString GetSpeedGradeName() override { return {}; }
    QString GetSpeedGradeDescription() override { return {}; }
    QString GetOptionDesignatorId() override { return {}; }
    QString GetOptionDesignatorName() override { return {}; }
    QString GetOptionDesignatorDescription() override { return {}; }
    QString GetBSDLFilename() override { return {}; }
    InterfacePtr<IBSDLEntity> GetBSDLEntity() override { return {}; }
    QString GetVendorName() override { return {}; }
    int32_t GetInstructionLength() override { return {}; }
    int32_t GetDevicePinCount() override { return {}; }
    int32_t GetDeviceIOCount() override { return {}; }
    InterfacePtr<IDevicePin> GetDevicePin(int32_t) override { return {}; }
    QString GetDownloadFileExtensions() override { return {}; }
    int32_t GetDSPMultiplierCount() override { return {}; }
    int32_t GetClockManagerCount() override { return {}; }
    int32_t GetMemorySize() override { return {}; }
    bool GetTerminationSupport() override { return {}; }
    int32_t GetGlobalClockCount() override { return {}; }
    int32_t GetConfigMemorySize() override { return {}; }
    int32_t GetDiffPairCount() override { return {}; }
    int32_t GetHighSpeedDiffPairCount() override { return {}; }
    int32_t GetIOStandardCount() override { return {}; }
    InterfacePtr<IDeviceIOStandard> GetIOStandard(int32_t) override { return {}; }
    QString GetDeviceDisplayName() override { return {}; }
};

} // namespace chainwarden_test
