#include "Modules.h"

#include <dlfcn.h>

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

HMODULE GetModuleHandle(const QString& fileName) {
    HMODULE h = dlopen(fileName.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (!h) {
        RememberError();
        return nullptr;
    }
    // RTLD_NOLOAD still counts a reference; give it back so the handle does not keep the
    // module alive.
    dlclose(h);
    return h;
}

HMODULE GetHostModuleHandle() { return dlopen(nullptr, RTLD_NOW); }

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

QString LastModuleError() { return lastError; }

QString GetModuleFileName(const void* address) {
    Dl_info info{};
    if (dladdr(address, &info) && info.dli_fname) return QString::fromLocal8Bit(info.dli_fname);
    return {};
}
