// Ownership of driver objects. Drivers are not reference counted: whoever obtained one
// from a driver module's GetKorvoDriver owns it and destroys it through the object that
// the driver's GetObject answers, whose destructor runs in the driver module.
#pragma once

#include "rtl/idl/KorvoDeviceInterfaces.h"

// The object behind every driver interface; GetObject answers a pointer to this base.
class TKorvoDriverObject {
public:
    virtual ~TKorvoDriverObject() = default;
};

// Destroys the driver behind the interface; nothing for nil. The interface must not be
// used afterwards.
inline void DestroyKorvoDriver(IKorvoDriver* Driver) {
    if (Driver) delete static_cast<TKorvoDriverObject*>(Driver->GetObject());
}
