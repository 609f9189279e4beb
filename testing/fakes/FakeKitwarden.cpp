// Stands in for the toolchain service module: GetKitwardenObj records each call in the
// module log ("GetKitwardenObj <project or nil> '<text1>' '<text2>' '<text3>'") and hands
// out a new service object; a Text1 of "fail" answers a failure code and no object.
#include <QString>

#include "platform/Interfaces.h"
#include "rtl/workspace/RT_KitwardenExports.h"
#include "testing/fakes/ModuleLog.h"

namespace {

class TFakeToolchainService : public TInterfacedObject<IInterface> {};

QString Text(const char16_t* Value) {
    return Value ? QString::fromUtf16(Value) : QStringLiteral("<null>");
}

} // namespace

RACKMERE_EXPORT int32_t GetKitwardenObj(IProject* Project, const char16_t* Text1, const char16_t* Text2,
                                        const char16_t* Text3, IInterface** Manager) {
    if (!Manager) return int32_t(0x80004003);
    *Manager = nullptr;
    fake_module::Record(QStringLiteral("GetKitwardenObj %1 '%2' '%3' '%4'")
                            .arg(Project ? QStringLiteral("project") : QStringLiteral("nil"), Text(Text1),
                                 Text(Text2), Text(Text3)));
    if (Text(Text1) == QLatin1String("fail")) return int32_t(0x80004005);
    auto* service = new TFakeToolchainService;
    service->_AddRef();
    *Manager = service;
    return 0;
}
