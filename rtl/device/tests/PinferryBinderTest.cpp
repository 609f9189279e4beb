// The devices view's binder of the parallel-port manager.
#include <gtest/gtest.h>

#include "rtl/device/Rt_PinferryBinder.h"
#include "testing/DeviceTestSupport.h"

using device_testing::TModuleFolder;

TEST(PinferryBinder, NoneWithoutTheLibraryThenTheLoadedManager) {
    {
        TModuleFolder none(testing_support::MakeTempDir());
        const uint64_t binds = rt_device_testing::ModuleBindCount();
        EXPECT_EQ(GetPinferryManager(), nullptr);
        EXPECT_EQ(GetPinferryManager(), nullptr);
        EXPECT_EQ(rt_device_testing::ModuleBindCount() - binds, 2u) << "a failed load is tried again";
    }
    // Loaded already (as the JTAG library does): the binder takes that module.
    const QString path = testing_support::SystemDir() + QStringLiteral("/") + cPinferryFileName;
    HMODULE loaded = LoadLibrary(path);
    ASSERT_TRUE(loaded) << LastModuleError().toStdString();
    TModuleFolder system(testing_support::SystemDir());
    const InterfacePtr<IPinferry> manager = GetPinferryManager();
    ASSERT_TRUE(manager);
    auto get = reinterpret_cast<HRESULT (*)(IPinferry**)>(GetProcAddress(loaded, "GetPinferry"));
    IPinferry* direct = nullptr;
    ASSERT_EQ(get(&direct), S_OK);
    EXPECT_EQ(manager.Get(), direct) << "one manager per process";
}
