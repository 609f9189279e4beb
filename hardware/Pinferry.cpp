// Pinferry.so: the parallel-port manager, one per process, over Ringbolt.so from the same
// folder.
#include <dlfcn.h>

#include <QFileInfo>

#include "hardware/ParallelPortManager.h"
#include "platform/Modules.h"

namespace {

QString ModuleFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ModuleFolder), &info) == 0 || !info.dli_fname) return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

template <class T> bool Bind(HMODULE Module, const char* Name, T& Routine) {
    Routine = reinterpret_cast<T>(GetProcAddress(Module, Name));
    return Routine != nullptr;
}

bool BindRingbolt(hardware::TRingboltRoutines& R) {
    static HMODULE module = nullptr; // kept: ports hold its routines
    if (!module)
        module = LoadLibrary(ModuleFolder() + '/' + QString::fromLatin1(hardware::RingboltModuleName));
    if (!module) return false;
    TRingbolt_ReadByte read = nullptr;
    TRingbolt_WriteByte write = nullptr;
    const bool ok = Bind(module, "LoadIODriver", R.Load) & Bind(module, "UnLoadIODriver", R.UnLoad) &
                    Bind(module, "ActivateIo", R.Activate) & Bind(module, "DeActivateIo", R.DeActivate) &
                    Bind(module, "ReadByte", read) & Bind(module, "WriteByte", write);
    Bind(module, "GetIOPortAddresses", R.Addresses);
    Bind(module, "GetIODriverMessage", R.Message);
    if (read) R.Read = read;
    if (write) R.Write = write;
    return ok;
}

hardware::TPinferry& Manager() {
    static hardware::TPinferry manager(BindRingbolt, [](const hardware::TRingboltRoutines& R) {
        return hardware::EnumerateParallelPorts(R);
    });
    return manager;
}

} // namespace

RACKMERE_EXPORT HRESULT GetPinferry(IPinferry** Manager_) noexcept {
    return hardware::GetPinferryFrom([] { return &Manager(); }, Manager_);
}

static_assert(std::is_same_v<decltype(&GetPinferry), TPinferry_GetPinferry>);
