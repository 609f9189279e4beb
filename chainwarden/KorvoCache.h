// The driver-module cache database KorvoCache.db: one row per device that a driver module
// offers (module file name, vendor, family, name, display name, kind, IDCODE), the file
// time and MD5 of every module, and the product version that built it. Creating the cache
// brings it up to date: new or changed modules are loaded once and enumerated, rows of
// modules that disappeared are deleted.
//
// A database that cannot be used (damaged, unwritable) is replaced: a damaged file is
// rebuilt from the modules; when even that fails the cache lives in memory, built from
// the modules, and the failure is logged, so the device manager keeps working.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <QHash>
#include <QString>
#include <QStringList>

#include "platform/Exception.h"

struct sqlite3;
class IKorvoDriver;

namespace chainwarden {

// An error of the database engine, with the statement or file it concerns.
class EKorvoCacheError : public Exception {
public:
    explicit EKorvoCacheError(QString Message, int Code = 0)
        : Exception(std::move(Message))
        , FCode(Code) {}
    // The engine's primary result code (SQLITE_CORRUPT, SQLITE_NOTADB, ...); 0 when none.
    int Code() const { return FCode; }

private:
    int FCode;
};

// What a rebuild tells its watcher: made when the first module is about to be read, with
// the number of modules to read; told of each module read and of each of its drivers;
// freed when the rebuild ends.
class TKorvoCacheProgress {
public:
    virtual ~TKorvoCacheProgress() = default;
    virtual void ModuleStarted(const QString& FileName) = 0;
    virtual void DriverRead(const QString& FileName, const QString& FamilyName) = 0;
};
using TKorvoCacheProgressFactory = std::function<std::unique_ptr<TKorvoCacheProgress>(int32_t ModuleCount)>;

struct TKorvoCacheSettings {
    // The folder of the driver modules; stored module paths are file names in it.
    QString ModuleFolder;
    // The copy shipped with the program (may be missing) and the user's working copy.
    QString ShippedDatabase;
    QString WorkingDatabase;
    // Whether the shipped copy seeds and replaces the working copy when it is newer.
    bool UseShippedCopy = true;
    // The version written into the database by a rebuild.
    QString ProductVersion;
    // Watches rebuilds (none: a rebuild is silent).
    TKorvoCacheProgressFactory Progress;
};

// Settings of this installation: modules beside the JTAG library, the shipped copy in the
// system folder, the working copy in the user's local application data (also without a
// host client, so it never lands in the current folder).
TKorvoCacheSettings DefaultKorvoCacheSettings();
// The host's "Client" version without "Version ", else the version named in jkw.ins.
QString ProductVersion();
// The version in the text of jkw.ins; empty when it names none.
QString ProductVersionFromInstallText(const QString& Text);
// Dotted versions compared part by part as numbers ("10.0" > "9.0"); missing parts are 0,
// a part that is no number compares as text after the numbers. <0, 0, >0.
int CompareVersions(const QString& A, const QString& B);

// Full paths of the *.kvo files (any letter case) of the folder, sorted by name.
QStringList FindModules(const QString& Folder);

struct TCachedDeviceInfo {
    QString Path, Vendor, Family, Display, DeviceType;
    uint32_t IdCode = 0;
    uint32_t MaskedIdCode = 0;
};

class TModulePathLookupCache {
public:
    explicit TModulePathLookupCache(TKorvoCacheSettings Settings);
    ~TModulePathLookupCache();
    TModulePathLookupCache(const TModulePathLookupCache&) = delete;
    TModulePathLookupCache& operator=(const TModulePathLookupCache&) = delete;

    // Full paths (module folder joined); empty when none.
    QString ModulePathOfDevice(const QString& DeviceName);
    QString ModulePathOfFamily(const QString& Family);
    int32_t ModuleCountForMaskedIdCode(uint32_t MaskedIdCode);
    QString ModuleForMaskedIdCode(uint32_t MaskedIdCode, int32_t K);
    QStringList Vendors();
    QStringList FamiliesOfVendor(const QString& Vendor);
    QStringList FamiliesOfDeviceType(const QString& DeviceType);
    QStringList DevicesOfFamily(const QString& Family);
    bool CachedInfo(const QString& DeviceName, TCachedDeviceInfo& Info);

    const QString& DatabasePath() const { return FDatabasePath; }
    // True when the file could not be used and the cache lives in memory.
    bool InMemory() const { return FInMemory; }
    // Module file names that the refresh loaded and enumerated, in order.
    const QStringList& RebuiltModules() const { return FRebuilt; }
    const TKorvoCacheSettings& Settings() const { return FSettings; }

private:
    void Open(const QString& Path);
    void Close();
    void SeedWorkingCopy();
    void Refresh();
    QStringList FindChangedModules();
    void Rebuild(const QStringList& Names);
    void WriteFileTimes(const QStringList& Names);
    // Loads the module, gives each of its drivers to Row, frees them and unloads it; false
    // when it does not load.
    bool ReadModule(const QString& Name, const std::function<void(IKorvoDriver&)>& Row);
    QString ModuleFile(const QString& Name) const;
    QStringList Column(const QString& Sql, const QStringList& Parameters = {});

    TKorvoCacheSettings FSettings;
    sqlite3* FDatabase = nullptr;
    QString FDatabasePath;
    bool FInMemory = false;
    QStringList FRebuilt;
    QStringList FDroppedDevices; // devices of modules that disappeared, still to be found elsewhere
    // The module of each device asked for since the database last changed: a live chain asks
    // for every device's information on each of its register reads.
    QHash<QString, QString> FModulePathOfDevice;
    int32_t FModulesToRead = 0;
    std::unique_ptr<TKorvoCacheProgress> FProgress; // while a rebuild reads modules
};

} // namespace chainwarden
