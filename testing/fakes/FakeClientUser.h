// Loads the fake plug-in ClientUser.so into the running process and asks it what it bound
// there and what its wrappers answer (see FakeClientUser.cpp); the module is let go after.
#pragma once

#include <gtest/gtest.h>

#include <QVariantMap>

#include "Modules.h"

inline QVariantMap ProbeClientUserModule() {
    HMODULE module = LoadLibrary(QStringLiteral(RACKMERE_FAKES_DIR "/ClientUser.so"));
    EXPECT_NE(module, nullptr) << LastModuleError().toStdString();
    QVariantMap result;
    if (!module) return result;
    auto probe = reinterpret_cast<void (*)(QVariantMap*)>(GetProcAddress(module, "ClientUser_Probe"));
    EXPECT_NE(probe, nullptr);
    if (probe) probe(&result);
    FreeLibrary(module);
    return result;
}
