// The driver registry: finds the driver modules (*.kvo beside the JTAG library), loads
// each only when a question needs it, binds its two exports, enumerates its drivers and
// keeps an index from device names to drivers. Questions that need no module are answered
// by the cache database; IDCODEs can be aliased by the user's JTAG_ALIAS.txt.
//
// Driver ownership: the drivers a module enumerates live as long as the module; a driver
// made by CreateDriverForDevice belongs to the caller, who frees it with
// DestroyKorvoDriver before the registry goes.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <QHash>
#include <QString>
#include <QStringList>

#include "chainwarden/KorvoCache.h"
#include "platform/Modules.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"

namespace chainwarden {

class TKorvoDriverModule {
public:
    explicit TKorvoDriverModule(QString Path)
        : FPath(std::move(Path)) {}
    // Frees the enumerated drivers, then unloads the library.
    ~TKorvoDriverModule();
    TKorvoDriverModule(const TKorvoDriverModule&) = delete;
    TKorvoDriverModule& operator=(const TKorvoDriverModule&) = delete;

    // Loads the library and binds the exports; true when both exist and it offers drivers.
    bool Load();
    // Makes one driver per index and keeps those that are not nil.
    void Enumerate();

    const QString& Path() const { return FPath; }
    // The file name without extension.
    QString ModuleName() const;
    int32_t DriverCount() const { return int32_t(FDrivers.size()); }
    // The enumerated driver and its device name; nil and empty outside 0 .. count-1.
    IKorvoDriver* Driver(int32_t Index) const;
    QString DriverName(int32_t Index) const;
    // A new driver for the device name (first match ignoring case), owned by the caller;
    // nil when the module offers no such device.
    IKorvoDriver* CreateDriver(const QString& DeviceName);

private:
    using TGetKorvoDriverCount = HRESULT (*)(int32_t* Count);
    using TGetKorvoDriver = HRESULT (*)(int32_t Index, IKorvoDriver** Driver);
    int32_t Count() const;

    TGetKorvoDriver FDriverEntry = nullptr;
    TGetKorvoDriverCount FCountEntry = nullptr;
    HMODULE FHandle = nullptr;
    QString FPath;
    struct TEnumerated {
        QString Name;
        IKorvoDriver* Driver;
        int32_t Index; // the module's own index, which makes more drivers of the device
    };
    std::vector<TEnumerated> FDrivers;
};

// IDCODE aliases from the lines of JTAG_ALIAS.txt: "<hex> = <hex>", an optional "0x"
// before each side, text after ";" ignored; a later line for one code replaces an earlier
// one; lines without "=" or with a side that is no hexadecimal number are skipped.
std::map<uint32_t, uint32_t> ParseIdCodeAliases(const QStringList& Lines);

class TKorvoDriverManager {
public:
    // Opens and refreshes the cache database of these settings; aliases come from
    // JTAG_ALIAS.txt in the module folder.
    explicit TKorvoDriverManager(TKorvoCacheSettings Settings);
    ~TKorvoDriverManager();

    QString GetDeviceNamesForIdCode(uint32_t IdCode);
    bool CompareIdCodes(uint32_t IdCode1, uint32_t IdCode2);
    QString GetAllVendors();
    QString GetFamiliesForVendor(const QString& Vendor);
    QString GetFamiliesForDeviceType(const QString& DeviceType);
    QString GetDevicesForFamily(const QString& Family);
    bool GetDeviceCachedInfo(const QString& DeviceName, TCachedDeviceInfo& Info);
    // A fresh driver for the device from the module the cache names for it; nil when none.
    IKorvoDriver* CreateDriverForDevice(const QString& DeviceName);
    // The enumerated driver of the device name from that same module; nil when none.
    IKorvoDriver* GetDeviceInformation(const QString& DeviceName);
    std::vector<IKorvoDriver*> GetDriversForFamily(const QString& Family);
    // Loads every module; every enumerated driver with a device name, modules by name.
    std::vector<IKorvoDriver*> GetAllDrivers();

    // The IDCODE with the user's alias applied.
    uint32_t Alias(uint32_t IdCode);
    TModulePathLookupCache& Cache() { return FCache; }
    int32_t LoadedModuleCount() const { return int32_t(FModules.size()); }
    bool IsModuleLoaded(const QString& ModuleName) const;

private:
    struct TKorvoDriverWrapper {
        QString DeviceName;
        IKorvoDriver* Driver;
        QString ModulePath;
    };

    void LoadAllModules();
    TKorvoDriverModule* LoadModule(const QString& Path);
    TKorvoDriverModule* FindOrLoadModule(const QString& Path);
    IKorvoDriver* FindDeviceInformation(const QString& DeviceName, const QString& ModulePath);
    void Collect(uint32_t IdCode, QStringList& Names);

    std::multimap<QString, std::unique_ptr<TKorvoDriverModule>> FModules; // by upper-cased name
    std::vector<TKorvoDriverWrapper> FNameIndex;                          // in the order added
    bool FAllLoaded = false;
    TModulePathLookupCache FCache;
    std::map<uint32_t, uint32_t> FAliases;
    bool FAliasesLoaded = false;
    std::set<QString> FReportedChoices;
    // Each device's information as last found, with the module it came from: found again
    // only when the cache names another module for the device.
    struct TFoundInformation {
        QString ModulePath;
        IKorvoDriver* Driver;
    };
    QHash<QString, TFoundInformation> FInformationOfDevice;
};

// A comma list of the strings (items with a blank, a comma or a quote are quoted).
QString CommaList(const QStringList& Items);

} // namespace chainwarden
