// The generated test stubs: an operation a fake does not override fails the running test
// and names itself, whether the stub lives in this executable or in a fake module.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <type_traits>

#include "platform/Modules.h"
#include "rtl/device/Rt_KorvoWorkspace.h"
#include "rtl/idl/KorvoWorkspaceInterfacesStubs.h"
#include "testing/TestSupport.h"

namespace {

class TPort : public TInterfacedObject<IKorvoPortStub> {
public:
    QString GetUniqueId() override { return u"USB-0"_qs; }
};

class TPreferences : public TInterfacedObject<IKorvoWorkbenchPreferencesStub> {};

static_assert(!std::is_abstract_v<TPort> && !std::is_abstract_v<TPreferences>,
              "a stub overrides every operation, its ancestors' and its direct ones included");

} // namespace

TEST(IdlStubs, AnOverriddenOperationAnswersAndAnyOtherFailsTheTestNamingIt) {
    const InterfacePtr<IKorvoPort> port(new TPort);
    EXPECT_EQ(port->GetUniqueId(), u"USB-0"_qs);
    // Through the status form the caller sees the failure status as well.
    EXPECT_NONFATAL_FAILURE(EXPECT_THROW(port->GetBoardDeviceCount(), ESafecallException),
                            "unexpected call of IKorvoPort::GetBoardDeviceCount");
    EXPECT_NONFATAL_FAILURE(EXPECT_THROW(port->GetPortKind(), Exception),
                            "unexpected call of IKorvoPort::GetPortKind");

    const InterfacePtr<TPreferences> preferences(new TPreferences);
    EXPECT_NONFATAL_FAILURE(EXPECT_THROW(preferences->SetLive(true), Exception),
                            "unexpected call of IKorvoWorkbenchPreferences::SetLive");
}

TEST(IdlStubs, AStubInsideAFakeModuleFailsTheTestOfTheExecutableThatLoadedIt) {
    const HMODULE module = LoadLibrary(testing_support::FakeModule(u"Gatecraft"_qs));
    ASSERT_TRUE(module);
    const auto getWorkspace =
        reinterpret_cast<TGatecraft_GetKorvoWorkspace>(GetProcAddress(module, "GetKorvoWorkspace"));
    ASSERT_TRUE(getWorkspace);
    InterfacePtr<IKorvoWorkbench> workbench;
    ASSERT_EQ(getWorkspace(workbench.Put()), S_OK);
    EXPECT_EQ(workbench->GetKorvoPortCount(), 1) << "the virtual port";
    EXPECT_NONFATAL_FAILURE(EXPECT_THROW(workbench->GetProjectLinkCount(), ESafecallException),
                            "unexpected call of IKorvoWorkbench::GetProjectLinkCount");
}
