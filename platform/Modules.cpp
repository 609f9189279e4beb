#include "platform/Modules.h"

#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <strings.h>

#include <QFileInfo>

namespace {
thread_local QString lastError;

void RememberError() {
    const char* e = dlerror();
    lastError = e ? QString::fromLocal8Bit(e) : QString();
}
} // namespace

HMODULE LoadLibrary(const QString& fileName) {
    HMODULE h = dlopen(fileName.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!h) RememberError();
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
    HMODULE h = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (!h) {
        RememberError();
        return nullptr;
    }
    // RTLD_NOLOAD still counts a reference; give it back so the handle does not keep the
    // module alive.
    dlclose(h);
    return h;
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
    return lastError;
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
