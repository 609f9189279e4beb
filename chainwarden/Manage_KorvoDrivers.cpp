/*
 * Finds the driver module for a device, family or ID code, loads it on demand and hands out the
 * drivers it makes. The cache turns the question into a module path, LoadModule loads and
 * enumerates that library once, and its drivers then go into a name index shared by all modules.
 * Enumerated drivers belong to their module and serve as device information, while CreateDriver
 * asks the module again for a driver to work with. The vendor, family and device lists are
 * answered from the cache without loading a module. Load must have succeeded before Count,
 * Enumerate or CreateDriver is called, since they use the entry points it resolves.
 */
#include "chainwarden/Manage_KorvoDrivers.h"

#include <QDir>
#include <QFileInfo>

#include "platform/StringList.h"
#include "platform/WholeFile.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/device/Rt_KorvoDevices.h"
#include "rtl/device/Rt_KorvoDriverObject.h"
#include "rtl/plugin/forms/RT_Forms.h"
#include "rtl/util/RT_Strings.h"

namespace chainwarden {

namespace {

constexpr int32_t cStatusBarDeviceFamily = 2;
// These families are hidden by GetFamiliesForVendor; the lists by device type and the devices of a
// family still show them.
const char* const cProcessorFamilies[] = {"PPC405A", "MICROBLAZE", "NIOS2", "COREMP7"};

// Reads hexadecimal text with or without 0x, so "0x1F" and "1F" both give 31. False means the text
// is no number of 32 bits.
bool ValidHex(const QString& Text, uint32_t& Value) {
    QString digits = Text;
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) digits = digits.mid(2);
    if (digits.isEmpty()) {
        // An empty side reads as 0.
        Value = 0;
        return true;
    }
    bool ok = false;
    Value = digits.toUInt(&ok, 16);
    // toUInt takes a leading plus sign, so signs are refused here. A value above FFFFFFFF already
    // makes ok false.
    return ok && !digits.startsWith(QLatin1Char('+')) && !digits.startsWith(QLatin1Char('-'));
}

} // namespace

QString CommaList(const QStringList& Items) {
    TStringList list;
    list.AddStrings(Items);
    return list.CommaText();
}

// The drivers go before the library, because the code that destroys them lives in it. Drivers from
// CreateDriver are not in FDrivers, so their holder must free them before the module goes.
TKorvoDriverModule::~TKorvoDriverModule() {
    for (const TEnumerated& enumerated : FDrivers)
        DestroyKorvoDriver(enumerated.Driver);
    FDrivers.clear();
    if (FHandle) FreeLibrary(FHandle);
}

QString TKorvoDriverModule::ModuleName() const {
    return QFileInfo(FPath).completeBaseName();
}

// Throws when the module reports a failure, so Load, which calls this, can throw as well as answer
// false.
int32_t TKorvoDriverModule::Count() const {
    int32_t count = 0;
    if (FCountEntry(&count) != S_OK)
        throw Exception(QStringLiteral("The driver module %1 cannot tell its number of drivers.").arg(FPath));
    return count;
}

bool TKorvoDriverModule::Load() {
    if (!FHandle) {
        FHandle = GetModuleHandle(FPath);
        if (FHandle) {
            // Found loaded: take our own reference, so unloading stays balanced.
            FHandle = LoadLibrary(FPath);
        } else {
            AddStartupMessage(QStringLiteral("Loading Korvo Driver: ") + ModuleName());
            FHandle = LoadLibrary(FPath);
            if (!FHandle)
                qWarning("The driver module %s cannot be loaded: %s", qPrintable(FPath),
                         qPrintable(LastModuleError()));
        }
    }
    if (!FHandle) return false;
    FDriverEntry = reinterpret_cast<TGetKorvoDriver>(GetProcAddress(FHandle, "GetKorvoDriver"));
    FCountEntry = reinterpret_cast<TGetKorvoDriverCount>(GetProcAddress(FHandle, "GetKorvoDriverCount"));
    // The order matters: Count calls FCountEntry, so both entries are tested first. A module
    // refused here keeps its handle until the destructor frees it.
    return FDriverEntry && FCountEntry && Count() > 0;
}

void TKorvoDriverModule::Enumerate() {
    const int32_t count = Count();
    for (int32_t i = 0; i < count; ++i) {
        IKorvoDriver* driver = nullptr;
        if (FDriverEntry(i, &driver) != S_OK)
            throw Exception(
                QStringLiteral("The driver module %1 cannot make its driver %2.").arg(FPath).arg(i));
        // The index is stored because an empty slot is skipped. If a module reports three drivers
        // and number 1 is nil, the list holds numbers 0 and 2, and its second entry must still ask
        // the module for 2.
        if (driver) FDrivers.push_back({driver->GetDeviceName(), driver, i});
    }
}

IKorvoDriver* TKorvoDriverModule::Driver(int32_t Index) const {
    return Index >= 0 && Index < DriverCount() ? FDrivers[size_t(Index)].Driver : nullptr;
}

QString TKorvoDriverModule::DriverName(int32_t Index) const {
    return Index >= 0 && Index < DriverCount() ? FDrivers[size_t(Index)].Name : QString();
}

// Does not hand out the enumerated driver, which the module destroys itself. The first entry with
// the name decides: if its call fails, the answer is nil and a later entry of the same name is not
// tried.
IKorvoDriver* TKorvoDriverModule::CreateDriver(const QString& DeviceName) {
    for (const TEnumerated& enumerated : FDrivers) {
        if (!StringsEqual(enumerated.Name, DeviceName)) continue;
        // A failing call leaves the driver nil.
        IKorvoDriver* driver = nullptr;
        if (FDriverEntry(enumerated.Index, &driver) != S_OK) driver = nullptr;
        return driver;
    }
    return nullptr;
}

// The line "0x12=34 ; note" maps 0x12 to 0x34. Lines without an equals sign or with a bad number
// are skipped, and the last of several lines for one code wins. Trimming also removes the carriage
// return left by a split at line feeds.
std::map<uint32_t, uint32_t> ParseIdCodeAliases(const QStringList& Lines) {
    std::map<uint32_t, uint32_t> aliases;
    for (QString line : Lines) {
        const qsizetype comment = line.indexOf(QLatin1Char(';'));
        if (comment >= 0) line = line.left(comment).trimmed();
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0) continue;
        uint32_t from = 0, to = 0;
        if (ValidHex(line.left(equals).trimmed(), from) && ValidHex(line.mid(equals + 1).trimmed(), to))
            aliases[from] = to;
    }
    return aliases;
}

TKorvoDriverManager::TKorvoDriverManager(TKorvoCacheSettings Settings)
    : FCache(std::move(Settings)) {}

TKorvoDriverManager::~TKorvoDriverManager() {
    // The index entries point at drivers that the modules destroy, so they go first.
    FNameIndex.clear();
    FModules.clear();
}

bool TKorvoDriverManager::IsModuleLoaded(const QString& ModuleName) const {
    // The keys are upper-case file names without folder or extension; a full path finds nothing.
    return FModules.count(ModuleName.toUpper()) > 0;
}

void TKorvoDriverManager::LoadAllModules() {
    if (FAllLoaded) return;
    // A destructor clears the status bar, so the text also goes when a module throws.
    struct TClearStatus {
        ~TClearStatus() { SetStatusBarState(cStatusBarDeviceFamily, QString()); }
    } clearStatus;
    for (const QString& path : FindModules(FCache.Settings().ModuleFolder)) {
        SetStatusBarState(cStatusBarDeviceFamily,
                          QStringLiteral("Device Family ") + QFileInfo(path).completeBaseName());
        LoadModule(path);
    }
    // Set after the loop: if a module throws, the next call goes through the folder again. A
    // module that merely fails to load does not hold this back, so later calls do not retry it
    // here.
    FAllLoaded = true;
}

TKorvoDriverModule* TKorvoDriverManager::LoadModule(const QString& Path) {
    // Paths are compared without regard to case, so another spelling finds the loaded module and
    // does not enumerate it twice.
    for (auto& [name, module] : FModules)
        if (module->Path().compare(Path, Qt::CaseInsensitive) == 0) return module.get();
    auto module = std::make_unique<TKorvoDriverModule>(Path);
    if (!module->Load()) return nullptr;
    TKorvoDriverModule* kept = module.get();
    FModules.emplace(kept->ModuleName().toUpper(), std::move(module));
    kept->Enumerate();
    for (int32_t i = 0; i < kept->DriverCount(); ++i)
        FNameIndex.push_back({kept->DriverName(i), kept->Driver(i), Path});
    return kept;
}

TKorvoDriverModule* TKorvoDriverManager::FindOrLoadModule(const QString& Path) {
    if (Path.isEmpty()) return nullptr;
    return LoadModule(Path);
}

IKorvoDriver* TKorvoDriverManager::CreateDriverForDevice(const QString& DeviceName) {
    TKorvoDriverModule* module = FindOrLoadModule(FCache.ModulePathOfDevice(DeviceName));
    return module ? module->CreateDriver(DeviceName) : nullptr;
}

// The answer is the module's enumerated driver, which the caller must not free. A remembered
// answer counts while the cache still names the same module path; after a change the driver is
// looked up again and the entry replaced.
IKorvoDriver* TKorvoDriverManager::GetDeviceInformation(const QString& DeviceName) {
    const QString path = FCache.ModulePathOfDevice(DeviceName);
    if (const auto found = FInformationOfDevice.constFind(DeviceName);
        found != FInformationOfDevice.cend() && found->ModulePath == path)
        return found->Driver;
    IKorvoDriver* const driver = FindDeviceInformation(DeviceName, path);
    // A module that does not load is not remembered, so that it is tried again.
    if (driver) FInformationOfDevice.insert(DeviceName, {path, driver});
    return driver;
}

IKorvoDriver* TKorvoDriverManager::FindDeviceInformation(const QString& DeviceName,
                                                         const QString& ModulePath) {
    TKorvoDriverModule* module = FindOrLoadModule(ModulePath);
    if (!module) return nullptr;
    // The information comes from the module that also makes the device's drivers, even
    // when a module loaded later offers the same name.
    QStringList offering;
    for (const TKorvoDriverWrapper& wrapper : FNameIndex) {
        // A module that offers the name for two drivers (two table entries) is one choice.
        const QString module = QFileInfo(wrapper.ModulePath).fileName();
        if (StringsEqual(wrapper.DeviceName, DeviceName) && !offering.contains(module)) offering << module;
    }
    // FNameIndex covers the modules loaded so far, so a clash shows up once the second module is
    // in. The name is recorded when there is a clash to report, which gives one warning per name.
    if (offering.size() > 1 && FReportedChoices.insert(DeviceName.toUpper()).second)
        qWarning("The device %s is offered by the driver modules %s; the one of %s is used.",
                 qPrintable(DeviceName), qPrintable(offering.join(QStringLiteral(", "))),
                 qPrintable(QFileInfo(ModulePath).fileName()));
    for (int32_t i = 0; i < module->DriverCount(); ++i)
        if (StringsEqual(module->DriverName(i), DeviceName)) return module->Driver(i);
    return nullptr;
}

std::vector<IKorvoDriver*> TKorvoDriverManager::GetDriversForFamily(const QString& Family) {
    std::vector<IKorvoDriver*> drivers;
    TKorvoDriverModule* module = FindOrLoadModule(FCache.ModulePathOfFamily(Family));
    // The family must match exactly, case included. Without a module the loop does not run and the
    // list stays empty.
    for (int32_t i = 0; module && i < module->DriverCount(); ++i)
        if (module->Driver(i)->GetFamilyName() == Family) drivers.push_back(module->Driver(i));
    return drivers;
}

std::vector<IKorvoDriver*> TKorvoDriverManager::GetAllDrivers() {
    LoadAllModules();
    std::vector<IKorvoDriver*> drivers;
    for (auto& [name, module] : FModules)
        for (int32_t i = 0; i < module->DriverCount(); ++i)
            if (!module->Driver(i)->GetDeviceName().isEmpty()) drivers.push_back(module->Driver(i));
    return drivers;
}

uint32_t TKorvoDriverManager::Alias(uint32_t IdCode) {
    if (!FAliasesLoaded) {
        // Set before reading, so a missing file is not looked for at every comparison. Changes to
        // the file go unnoticed for the life of this manager.
        FAliasesLoaded = true;
        // The user's own file: a missing or unreadable one leaves no aliases.
        QByteArray text;
        QString error;
        if (ReadWholeFile(QDir(FCache.Settings().ModuleFolder).filePath(QStringLiteral("JTAG_ALIAS.txt")),
                          text, error))
            FAliases = ParseIdCodeAliases(QString::fromUtf8(text).split(QLatin1Char('\n')));
    }
    // One step only, on the full unmasked code: with 1=2 and 2=3, code 1 gives 2, not 3.
    const auto it = FAliases.find(IdCode);
    return it == FAliases.end() ? IdCode : it->second;
}

// Both sides are aliased before masking, so with the single alias 10=20 the codes 10 and 20
// compare equal in either order.
bool TKorvoDriverManager::CompareIdCodes(uint32_t IdCode1, uint32_t IdCode2) {
    return GetMaskedIdCode(Alias(IdCode1)) == GetMaskedIdCode(Alias(IdCode2));
}

void TKorvoDriverManager::Collect(uint32_t IdCode, QStringList& Names) {
    const uint32_t masked = GetMaskedIdCode(IdCode);
    for (int32_t k = FCache.ModuleCountForMaskedIdCode(masked) - 1; k >= 0; --k) {
        TKorvoDriverModule* module = FindOrLoadModule(FCache.ModuleForMaskedIdCode(masked, k));
        for (int32_t i = 0; module && i < module->DriverCount(); ++i) {
            IKorvoDriver* driver = module->Driver(i);
            // GenericDevice is left out because the caller adds it anyway; counted here, it would
            // make the list non-empty and suppress the fallback to the Generic family.
            if (CompareIdCodes(driver->GetIdCode(), IdCode) &&
                !StringsEqual(module->DriverName(i), QStringLiteral("GenericDevice")))
                Names << module->DriverName(i);
        }
    }
}

QString TKorvoDriverManager::GetDeviceNamesForIdCode(uint32_t IdCode) {
    QStringList names;
    Collect(IdCode, names);
    // Collect picks modules by the code as given, so the alias needs its own pass to reach modules
    // filed under it. Without an alias this repeats the first pass, and the sorted list below
    // drops the doubles.
    Collect(Alias(IdCode), names);
    if (names.isEmpty()) {
        // Only the generic drivers of that module: its other devices do not match the code.
        for (IKorvoDriver* driver : GetDriversForFamily(QStringLiteral("Generic")))
            names << driver->GetDeviceName();
    }
    // Added in every case, so the answer is never empty.
    names << QStringLiteral("GenericDevice");
    TStringList sorted;
    sorted.SetSorted(true);
    sorted.SetDuplicates(dupIgnore);
    sorted.AddStrings(names);
    return sorted.CommaText();
}

QString TKorvoDriverManager::GetAllVendors() {
    QStringList vendors = FCache.Vendors();
    // Works on a copy of the list; the cache keeps the vendor, and GetFamiliesForVendor does not
    // filter it.
    vendors.removeIf([](const QString& v) { return StringsEqual(v, QStringLiteral("Varnox")); });
    return CommaList(vendors);
}

QString TKorvoDriverManager::GetFamiliesForVendor(const QString& Vendor) {
    QStringList families = FCache.FamiliesOfVendor(Vendor);
    for (const char* processor : cProcessorFamilies)
        for (qsizetype i = 0; i < families.size(); ++i)
            if (StringsEqual(families[i], QLatin1String(processor))) {
                families.removeAt(i);
                // removeAt shifts the later entries down, so the scan stops here; at most one
                // entry goes per processor name.
                break;
            }
    return CommaList(families);
}

QString TKorvoDriverManager::GetFamiliesForDeviceType(const QString& DeviceType) {
    return CommaList(FCache.FamiliesOfDeviceType(DeviceType));
}

QString TKorvoDriverManager::GetDevicesForFamily(const QString& Family) {
    return CommaList(FCache.DevicesOfFamily(Family));
}

bool TKorvoDriverManager::GetDeviceCachedInfo(const QString& DeviceName, TCachedDeviceInfo& Info) {
    return FCache.CachedInfo(DeviceName, Info);
}

} // namespace chainwarden
