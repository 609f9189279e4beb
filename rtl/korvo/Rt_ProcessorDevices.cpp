#include "rtl/korvo/Rt_ProcessorDevices.h"

#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/idl/PluginUnitInterfaces.h"
#include "rtl/plugin/server/RT_OutsideModules.h"

QString GetDeviceNameForProcessor(ISch_Component* AProcessor) {
    if (!AProcessor) return QString();
    QString result;
    InterfacePtr<IConfiguratorManager> manager;
    SafecallCheck(GetConfiguratorManager(manager));
    if (manager) {
        const InterfacePtr<IComponentConfigurator> configurator =
            manager->GetConfiguratorByName(AProcessor->GetState_ConfiguratorName());
        InterfacePtr<IKorvoDeviceConfigurator> devices;
        if (configurator && Supports(configurator, devices))
            result = devices->GetDeviceNameFromConfiguration(
                configurator->GetSchComponentConfiguration(InterfacePtr<ISch_Component>(AProcessor)));
    }
    if (result.isEmpty()) result = AProcessor->GetState_DesignItemId();
    return result;
}

namespace {

// The driver of the named device, and its memory map; Driver is nil without a name, the
// library, the device or its driver.
InterfacePtr<IDeviceMemoryInformation> MemoryInfoOf(const QString& AName,
                                                    InterfacePtr<IKorvoDriver>& ADriver) {
    if (AName.isEmpty()) return nullptr;
    const InterfacePtr<IDeviceManager> manager = GetDeviceManager();
    InterfacePtr<IDriverManager> drivers;
    if (!manager || !Supports(manager, drivers)) return nullptr;
    const InterfacePtr<IKorvoDevice> device = drivers->GetDeviceInterface(AName);
    if (!device) return nullptr;
    ADriver = device->KorvoDriver();
    InterfacePtr<IDeviceMemoryInformation> memory;
    if (ADriver) Supports(ADriver, memory);
    return memory;
}

} // namespace

InterfacePtr<IDeviceMemoryInformation> GetDeviceMemoryInfoForProcessor(ISch_Component* AProcessor) {
    InterfacePtr<IKorvoDriver> driver;
    InterfacePtr<IDeviceMemoryInformation> memory =
        MemoryInfoOf(GetDeviceNameForProcessor(AProcessor), driver);
    if (driver && !memory) throw ESafecallException(E_NOINTERFACE);
    return memory;
}

InterfacePtr<IDeviceMemoryInformation> GetDeviceMemoryInfoForDevice(const QString& ADeviceName) {
    InterfacePtr<IKorvoDriver> driver;
    return MemoryInfoOf(ADeviceName, driver);
}
