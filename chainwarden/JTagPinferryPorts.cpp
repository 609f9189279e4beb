/*
 * Gets the manager object from the Pinferry module through its exported GetPinferry, has it scan,
 * and collects the ports it lists; failures come back as text in Message beside a null or empty
 * result.
 */
#include "chainwarden/JTagPinferryPorts.h"

#include <dlfcn.h>

#include <QFileInfo>

#include "hardware/PinferryExports.h"
#include "platform/Modules.h"

namespace chainwarden {

QString ChainwardenFolder() {
    Dl_info info{};
    // dladdr looks up the module that contains this function's own address; 0 is its failure
    // result.
    if (dladdr(reinterpret_cast<void*>(&ChainwardenFolder), &info) == 0 || !info.dli_fname) return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

IPinferry* PinferryManager(const QString& Folder, QString& Message) {
    const QString name = QString::fromLatin1(hardware::PinferryModuleName);
    // Kept once found: the ports handed out live in it.
    static HMODULE module = nullptr;
    // Once module is set, later calls ignore Folder; a failed load leaves it null, so the next
    // call tries again.
    if (!module) module = GetModuleHandle(name);
    if (!module) module = LoadLibrary(Folder + '/' + name);
    if (!module) {
        Message = QStringLiteral("The parallel-port library %1 cannot be loaded: %2")
                      .arg(Folder + '/' + name, LastModuleError());
        return nullptr;
    }
    auto get = reinterpret_cast<TPinferry_GetPinferry>(GetProcAddress(module, "GetPinferry"));
    IPinferry* manager = nullptr;
    // The order matters: get must exist before it is called, and a negative result or a null
    // manager both count as a refusal.
    if (!get || get(&manager) < 0 || !manager) {
        Message = QStringLiteral("The parallel-port library %1 does not hand out its manager.").arg(name);
        return nullptr;
    }
    return manager;
}

std::vector<IParallelPort*> PinferryParallelPorts(const QString& Folder, QString& Message) {
    std::vector<IParallelPort*> ports;
    IPinferry* manager = PinferryManager(Folder, Message);
    if (!manager) return ports;
    bool found = false;
    manager->ScanParallelPorts(found);
    int32_t count = 0;
    manager->GetPortCount(count);
    for (int32_t i = 0; i < count; ++i) {
        InterfacePtr<IParallelPort> port;
        manager->GetPort(i, port);
        if (port) ports.push_back(port.Get());
    }
    if (ports.empty()) Message = QStringLiteral("No parallel port passed the data-register test.");
    return ports;
}

} // namespace chainwarden
