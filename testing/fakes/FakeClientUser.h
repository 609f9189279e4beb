// Loads the fake plug-in ClientUser.so into the running process and asks it what it bound
// there and what its wrappers answer (see FakeClientUser.cpp); the module is let go after.
#pragma once

#include <gtest/gtest.h>

#include <QVariantMap>

#include "platform/Modules.h"
#include "testing/TestSupport.h"

inline QVariantMap ProbeClientUserModule() {
    HMODULE module = LoadLibrary(testing_support::FakeModule(QStringLiteral("ClientUser")));
    EXPECT_NE(module, nullptr) << LastModuleError().toStdString();
    QVariantMap result;
    if (!module) return result;
    auto probe = reinterpret_cast<void (*)(QVariantMap*)>(GetProcAddress(module, "ClientUser_Probe"));
    EXPECT_NE(probe, nullptr);
    if (probe) probe(&result);
    FreeLibrary(module);
    return result;
}
