// For tests of the device runtime: the binders pointed at the fake modules (or at an empty
// folder, where every module is missing), and access to the fakes' test controls.
#pragma once

#include <QString>

#include "platform/Modules.h"
#include "rtl/device/Rt_ModuleBinder.h"
#include "testing/TestSupport.h"

namespace device_testing {

// Binders start unbound and look only in the given folder; restored afterwards.
class TModuleFolder {
public:
    explicit TModuleFolder(const QString& AFolder) {
        rt_device_testing::ForgetAllBindings();
        rt_device_testing::SetModuleFolderOverride(AFolder);
    }
    ~TModuleFolder() {
        rt_device_testing::ForgetAllBindings();
        rt_device_testing::SetModuleFolderOverride(QString());
    }
    TModuleFolder(const TModuleFolder&) = delete;
    TModuleFolder& operator=(const TModuleFolder&) = delete;
};

// A test control exported by a fake module, loading the fake if needed.
template <class Proc> Proc FakeControl(const char* AModule, const char* AName) {
    HMODULE module = LoadLibrary(testing_support::FakesDir() + u'/' + QString::fromLatin1(AModule));
    return reinterpret_cast<Proc>(GetProcAddress(module, AName));
}

inline void SetChainwardenScript(const char* AScript) {
    FakeControl<void (*)(const char*)>("Chainwarden.so", "FakeChainwarden_SetScript")(AScript);
}

} // namespace device_testing
