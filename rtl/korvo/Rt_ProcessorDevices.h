// The device behind a processor component of a schematic: named by the component's
// configurator when that configurator knows Korvo devices, else by the component's design
// item, and its driver's memory map.
#pragma once

#include <QString>

#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "rtl/idl/SchServerInterfaces.h"

// The device name of the processor: the answer of its configurator (the configurator module
// Tunewright's configurator of the component's configurator name, when it offers
// IKorvoDeviceConfigurator) for the component's configuration, or, when that is empty or
// there is no such configurator, the component's design item id. Empty for no component.
QString GetDeviceNameForProcessor(ISch_Component* AProcessor);

// The memory map of that device's driver, through the JTAG library's driver side. None
// without a name, the library, the device or its driver; a driver without a memory map
// raises ESafecallException with E_NOINTERFACE.
InterfacePtr<IDeviceMemoryInformation> GetDeviceMemoryInfoForProcessor(ISch_Component* AProcessor);
// The same for a device named directly; none for an empty name, and none (rather than an
// error) for a driver without a memory map.
InterfacePtr<IDeviceMemoryInformation> GetDeviceMemoryInfoForDevice(const QString& ADeviceName);
