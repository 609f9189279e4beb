// The device behind a processor component, named by the configurator module (a fake of it)
// or the component's design item, and its memory map from the real JTAG library's drivers.
#include <gtest/gtest.h>

#include "gatecraft/tests/SimWorkbenchFixture.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/idl/SchServerInterfacesStubs.h"
#include "rtl/korvo/Rt_ProcessorDevices.h"
#include "rtl/plugin/server/RT_OutsideModules.h"

namespace gatecraft_testing {
namespace {

// A component that answers just the three names the device lookup is tested with; everything else
// is left to the stub.
class TProcessorComponent : public TInterfacedObject<ISch_ComponentStub> {
public:
    TProcessorComponent(const char* AConfigurator, const char* ALibReference, const char* ADesignItem)
        : FConfigurator(QString::fromLatin1(AConfigurator))
        , FLibReference(QString::fromLatin1(ALibReference))
        , FDesignItem(QString::fromLatin1(ADesignItem)) {}
    QString GetState_ConfiguratorName() override { return FConfigurator; }
    QString GetState_LibReference() override { return FLibReference; }
    QString GetState_DesignItemId() override { return FDesignItem; }

private:
    QString FConfigurator, FLibReference, FDesignItem;
};

// The tests pass Processor(...).Get() straight into a call. The temporary owner lives until the
// end of that full expression, so the plain pointer must not be kept beyond it.
InterfacePtr<ISch_Component> Processor(const char* AConfigurator, const char* ALibReference,
                                       const char* ADesignItem) {
    return InterfacePtr<ISch_Component>(new TProcessorComponent(AConfigurator, ALibReference, ADesignItem));
}

// One simulated board is started for each test. The configurator module is not set in SetUp, so
// that a test can first look at the answers without it.
class ProcessorDevices : public KorvoWorkbenchOnSimBoards {
protected:
    void SetUp() override { Start(1); }
    void TearDown() override {
        // The module override is undone here because the base class's TearDown does not touch it,
        // and it would otherwise carry over into later tests.
        rt_plugin_testing::SetTunewrightModule(QString());
        // The base version has to be called by hand: it takes the workbench off line and releases
        // the client, the module and the simulator.
        KorvoWorkbenchOnSimBoards::TearDown();
    }
    static void WithConfigurators() {
        rt_plugin_testing::SetTunewrightModule(testing_support::FakeModule(u"Tunewright"_qs));
    }
};

// The configurator's answer comes first and the design item is the fallback. The library reference
// counts only through a configurator: in the last case it is filled in, yet the device name stays
// empty.
TEST_F(ProcessorDevices, TheConfiguratorNamesTheDeviceElseTheDesignItemDoes) {
    EXPECT_EQ(GetDeviceNameForProcessor(nullptr), QString());
    // The same component gives MRW3000A once the module is there, as the first case below shows.
    EXPECT_EQ(GetDeviceNameForProcessor(Processor("KorvoProcessor", "MRW3000A", "CPU_ITEM").Get()), u"CPU_ITEM"_qs)
        << "without the configurator module";

    WithConfigurators();
    const struct {
        const char* Configurator;
        const char* LibReference;
        const char* DesignItem;
        const char* Device;
    } cases[] = {
        {"KorvoProcessor", "MRW3000A", "CPU_ITEM", "MRW3000A"},
        {"korvoprocessor", "NIOS2E", "CPU_ITEM", "NIOS2E"},
        {"KorvoProcessor", "", "CPU_ITEM", "CPU_ITEM"}, // the configuration names no device
        {"PlainPart", "MRW3000A", "CPU_ITEM", "CPU_ITEM"}, // knows no devices
        {"NoSuchConfigurator", "MRW3000A", "CPU_ITEM", "CPU_ITEM"},
        {"", "MRW3000A", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetDeviceNameForProcessor(Processor(c.Configurator, c.LibReference, c.DesignItem).Get()),
                  QString::fromLatin1(c.Device))
            << c.Configurator << " " << c.LibReference;
}

// Three outcomes are kept apart: no map when there is no component, name or known device; a map
// when the driver has one; and an exception when the driver exists but has none.
TEST_F(ProcessorDevices, TheMemoryMapIsTheDriversAndAbsentWithoutADevice) {
    WithConfigurators();
    EXPECT_FALSE(GetDeviceMemoryInfoForProcessor(nullptr));
    EXPECT_FALSE(GetDeviceMemoryInfoForProcessor(Processor("PlainPart", "", "").Get())) << "no name";
    EXPECT_FALSE(GetDeviceMemoryInfoForProcessor(Processor("PlainPart", "", "NO_SUCH_DEVICE").Get()));

    // The design item CPU_ITEM differs from the device on purpose, so this map is found through
    // the name the configurator gives.
    const InterfacePtr<IDeviceMemoryInformation> memory =
        GetDeviceMemoryInfoForProcessor(Processor("KorvoProcessor", "MRW3000A", "CPU_ITEM").Get());
    EXPECT_TRUE(memory);
    EXPECT_TRUE(GetDeviceMemoryInfoForProcessor(Processor("PlainPart", "", "MRW3000A").Get()))
        << "named by the design item";
    // A driver without a memory map (the generic device of an unknown part): taking it as
    // one is an error, not an empty answer.
    try {
        GetDeviceMemoryInfoForProcessor(Processor("PlainPart", "", "GenericDevice").Get());
        // Reached only when the call above returns normally; without it a missing exception would
        // let the test pass.
        ADD_FAILURE() << "no error";
    } catch (const ESafecallException& e) {
        EXPECT_EQ(e.Status(), E_NOINTERFACE);
    }
}

} // namespace
} // namespace gatecraft_testing
