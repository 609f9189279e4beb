#include "platform/Modules.h"

#include "platform/Exception.h"
#include "platform/ModuleFile.h"
#include "platform/ThreadText.h"

#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <strings.h>
#include <sys/stat.h>

#include <QFileInfo>

namespace {
// Modules are still looked up at exit, by static objects that go after the thread's texts.
struct TLastErrorTag;
void SetLastError(QString text) {
    if (QString* lastError = TThreadText<TLastErrorTag>::Get()) *lastError = std::move(text);
}

void RememberError() {
    const char* e = dlerror();
    SetLastError(e ? QString::fromLocal8Bit(e) : QString());
}
} // namespace

HMODULE LoadLibrary(const QString& fileName) {
    // A file named by its path is checked first: a broken one would end the process inside
    // the loader. A bare name is the loader's to search for.
    if (fileName.contains(u'/')) {
        if (const QString problem = ModuleFileProblem(fileName); !problem.isEmpty()) {
            SetLastError(problem);
            return nullptr;
        }
    }
    HMODULE h = dlopen(fileName.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        RememberError();
        return h;
    }
    // The module's failures reach its callers here through one error record (ErrorInfoSource).
    using TShare = void (*)(TErrorInfoSource);
    if (auto share = reinterpret_cast<TShare>(dlsym(h, "PlatformShareErrorInfo"))) share(ErrorInfoSource());
    return h;
}

namespace {
// The full path of a loaded module whose file name (without folder) is `name`, compared
// without regard to case since module names are given in whatever case callers spell them.
QString FindLoadedModule(const QString& name) {
    // Asked on every lookup of an optional module: the names are compared in place, so a
    // process with a hundred libraries loaded allocates nothing for the ones that differ.
    struct Search {
        QByteArray name;
        QString found;
    } search{name.toLocal8Bit(), {}};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) -> int {
            auto* s = static_cast<Search*>(data);
            if (!info->dlpi_name || !*info->dlpi_name) return 0;
            const char* slash = std::strrchr(info->dlpi_name, '/');
            if (strcasecmp(slash ? slash + 1 : info->dlpi_name, s->name.constData()) != 0) return 0;
            s->found = QString::fromLocal8Bit(info->dlpi_name);
            return 1;
        },
        &search);
    return search.found;
}
} // namespace

HMODULE GetModuleHandle(const QString& fileName) {
    QString path = fileName;
    if (!fileName.contains(u'/')) {
        path = FindLoadedModule(fileName);
        if (path.isEmpty()) return nullptr;
    }
    // The loader's own list of loaded modules, read without taking a reference: opening the
    // module again and closing it would drop the last reference of a module whose unload is
    // only held off, and unload it (and what depends on it) under the caller. A module's
    // handle is its entry in that list. A path spelled another way names the same file.
    const QByteArray wanted = path.toLocal8Bit();
    const char* wantedSlash = std::strrchr(wanted.constData(), '/');
    const char* wantedName = wantedSlash ? wantedSlash + 1 : wanted.constData();
    struct stat wantedFile {};
    bool identified = false, looked = false;
    for (const link_map* map = _r_debug.r_map; map; map = map->l_next) {
        if (!map->l_name || !*map->l_name) continue;
        if (std::strcmp(map->l_name, wanted.constData()) == 0) return const_cast<link_map*>(map);
        // Only a module of the same file name can be the same file under another spelling.
        const char* slash = std::strrchr(map->l_name, '/');
        if (std::strcmp(slash ? slash + 1 : map->l_name, wantedName) != 0) continue;
        if (!looked) {
            identified = ::stat(wanted.constData(), &wantedFile) == 0;
            looked = true;
        }
        struct stat file {};
        if (identified && ::stat(map->l_name, &file) == 0 && file.st_dev == wantedFile.st_dev &&
            file.st_ino == wantedFile.st_ino)
            return const_cast<link_map*>(map);
    }
    SetLastError(QStringLiteral("%1: not loaded").arg(path));
    return nullptr;
}

HMODULE GetHostModuleHandle() {
    return dlopen(nullptr, RTLD_NOW);
}

void* GetProcAddress(HMODULE module, const char* name) {
    if (!module || !name) return nullptr;
    dlerror();
    void* p = dlsym(module, name);
    if (!p) RememberError();
    return p;
}

bool FreeLibrary(HMODULE module) {
    if (!module) return false;
    if (dlclose(module) != 0) {
        RememberError();
        return false;
    }
    return true;
}

QString LastModuleError() {
    const QString* lastError = TThreadText<TLastErrorTag>::Get();
    return lastError ? *lastError : QString();
}

bool IsLoadedExport(const void* address, const char* name) {
    Dl_info info{};
    return address && dladdr(address, &info) && info.dli_saddr == address && info.dli_sname &&
           std::strcmp(info.dli_sname, name) == 0;
}

QString GetModuleFileName(const void* address) {
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname) return {};
    // The name a module was loaded by may pass through symbolic links; folders derived from
    // it are compared with the program's folder, which the system gives resolved.
    const QString name = QString::fromLocal8Bit(info.dli_fname);
    const QString resolved = QFileInfo(name).canonicalFilePath();
    return resolved.isEmpty() ? name : resolved;
}
