// Stand-ins for the device manager and device information, answering empty values;
// tests derive from them and override what a case needs.
#pragma once

#include "rtl/device/tests/DeviceStubs.h"

namespace chainwarden_test {

using TStubDeviceManager = device_stubs::TDeviceManagerStub<TNonRefCountedObject<IDeviceManagerImpl>>;
using TStubDeviceInformation =
    device_stubs::TDeviceInformationStub<TNonRefCountedObject<IDeviceInformationImpl>>;

} // namespace chainwarden_test
