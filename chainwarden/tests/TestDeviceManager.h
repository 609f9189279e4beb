// A device manager for tests: names, family and instruction length per IDCODE, installed
// as the library's device manager for the life of the object.
#pragma once

#include <map>
#include <memory>

#include "chainwarden/JTagObjects.h"
#include "rtl/idl/KorvoDeviceInterfacesStubs.h"

namespace chainwarden_test {

class TTestDeviceInformation : public TNonRefCountedObject<IDeviceInformationStub> {
public:
    TTestDeviceInformation(QString Name, QString Family, int32_t InstructionLength)
        : FName(std::move(Name))
        , FFamily(std::move(Family))
        , FInstructionLength(InstructionLength) {}
    QString GetDeviceName() override { return FName; }
    QString GetFamilyName() override { return FFamily; }
    int32_t GetInstructionLength() override { return FInstructionLength; }
    InterfacePtr<IBSDLEntity> GetBSDLEntity() override { return nullptr; }
    QString GetBSDLFilename() override { return BSDLFile; }
    QString GetVendorName() override { return Vendor; }

    // Where the device's BSDL file lies: BSDL/<Vendor>/<Family>/<BSDLFile> of the library.
    QString BSDLFile;
    QString Vendor;

private:
    QString FName;
    QString FFamily;
    int32_t FInstructionLength;
};

class TTestDeviceManager : public TNonRefCountedObject<IDeviceManagerStub> {
public:
    TTestDeviceManager() { chainwarden::SetJTagDeviceManager(this); }
    ~TTestDeviceManager() override { chainwarden::SetJTagDeviceManager(nullptr); }

    // Adds a device name for an IDCODE (as the chain scan reports it, masked).
    TTestDeviceInformation& Add(uint32_t IdCode, const QString& Name, const QString& Family,
                                int32_t InstructionLength) {
        QString& names = FNames[IdCode];
        names += (names.isEmpty() ? QString() : QStringLiteral(",")) + Name;
        auto& info = FInfos[Name.toLower()];
        info = std::make_unique<TTestDeviceInformation>(Name, Family, InstructionLength);
        return *info;
    }
    QString GetDeviceNamesForIdCode(uint32_t IdCode) override {
        const auto it = FNames.find(IdCode);
        return it == FNames.end() ? QString() : it->second;
    }
    QString GetDevicesForFamily(const QString& Family) override {
        QStringList names;
        for (const auto& [key, info] : FInfos)
            if (info->GetFamilyName().compare(Family, Qt::CaseInsensitive) == 0)
                names << info->GetDeviceName();
        return names.join(u',');
    }
    InterfacePtr<IGenericDeviceManager> GetGenericDeviceManager() override { return Generic; }
    InterfacePtr<IGenericDeviceManager> Generic;
    InterfacePtr<IDeviceInformation> GetDeviceInformation(const QString& Name) override {
        const auto it = FInfos.find(Name.toLower());
        return it == FInfos.end() ? nullptr : InterfacePtr<IDeviceInformation>(it->second.get());
    }

private:
    std::map<uint32_t, QString> FNames;
    std::map<QString, std::unique_ptr<TTestDeviceInformation>> FInfos;
};

} // namespace chainwarden_test
