// The driver-module cache database as a file of any bytes (damaged, of another program, or
// with rows of its own making) opened beside an empty module folder: the cache opens, on
// the file or in memory, every lookup answers or raises the cache's own error, and no
// module path it answers leaves the module folder.
#include <QDir>

#include "chainwarden/KorvoCache.h"
#include "fuzz/FuzzSupport.h"

namespace {

void CheckInFolder(const QString& Path, const QString& Folder) {
    fuzz::Check(Path.isEmpty() || (QFileInfo(Path).absolutePath() == QDir(Folder).absolutePath() &&
                                   !QFileInfo(Path).fileName().startsWith(u'.')));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    using namespace chainwarden;
    const QString modules = fuzz::ScratchFolder() + QStringLiteral("/modules");
    QDir().mkpath(modules);
    TKorvoCacheSettings settings;
    settings.ModuleFolder = modules;
    settings.UseShippedCopy = false;
    settings.WorkingDatabase = fuzz::WriteScratchFile(QStringLiteral("KorvoCache.db"), fuzz::Bytes(Data, Size));
    QFile::remove(settings.WorkingDatabase + QStringLiteral("-journal"));
    settings.ProductVersion = QStringLiteral("1.0.0.0");
    TModulePathLookupCache cache(settings);
    try {
        for (const QString& vendor : cache.Vendors()) {
            for (const QString& family : cache.FamiliesOfVendor(vendor)) {
                CheckInFolder(cache.ModulePathOfFamily(family), modules);
                for (const QString& device : cache.DevicesOfFamily(family)) {
                    CheckInFolder(cache.ModulePathOfDevice(device), modules);
                    TCachedDeviceInfo info;
                    if (cache.CachedInfo(device, info)) CheckInFolder(QDir(modules).filePath(info.Path), modules);
                }
            }
        }
        for (const uint32_t code : {0u, 0x0ba00477u, 0xffffffffu}) {
            const int32_t count = cache.ModuleCountForMaskedIdCode(code);
            for (int32_t k = 0; k < count; ++k)
                CheckInFolder(cache.ModuleForMaskedIdCode(code, k), modules);
        }
        (void)cache.FamiliesOfDeviceType(QStringLiteral("FPGA"));
    } catch (const EKorvoCacheError& e) {
        fuzz::Check(!e.Message().isEmpty());
    }
    return 0;
}
