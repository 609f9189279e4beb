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

InterfacePtr<IDeviceMemoryInformation> GetDeviceMemoryInfoForProcessor(ISch_Component* AProcessor) {
    const QString name = GetDeviceNameForProcessor(AProcessor);
    if (name.isEmpty()) return nullptr;
    const InterfacePtr<IDeviceManager> manager = GetDeviceManager();
    InterfacePtr<IDriverManager> drivers;
    if (!manager || !Supports(manager, drivers)) return nullptr;
    const InterfacePtr<IKorvoDevice> device = drivers->GetDeviceInterface(name);
    if (!device) return nullptr;
    const InterfacePtr<IKorvoDriver> driver = device->KorvoDriver();
    if (!driver) return nullptr;
    InterfacePtr<IDeviceMemoryInformation> memory;
    if (!Supports(driver, memory)) throw ESafecallException(E_NOINTERFACE);
    return memory;
}
