// The fake HDL editor module as the program's installed "Pennant.so" while the object
// lives, so that the workspace's preference lookups find it; Set gives a preference a
// value, and every preference set is forgotten afterwards, when the copy goes (the process
// keeps the module loaded).
#pragma once

#include <cstdio>
#include <set>
#include <string>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/Modules.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "testing/TestSupport.h"

namespace testing_support {

// Installs the fake module under Installed in the program's System folder and loads it.
// Test processes side by side install and remove the same file: the copy is made under a
// name of this process and renamed over it, so no process ever loads a half-written file,
// and a load that finds the file gone (another process's removal) installs again.
inline HMODULE InstallAndLoadFakeModule(const QString& Name, const QString& Installed) {
    QDir().mkpath(QFileInfo(Installed).absolutePath());
    const QString copy = Installed + QStringLiteral(".%1").arg(QCoreApplication::applicationPid());
    for (int attempt = 0; attempt < 5; ++attempt) {
        QFile::remove(copy);
        if (!QFile::copy(FakeModule(Name), copy)) return nullptr;
        if (::rename(copy.toLocal8Bit().constData(), Installed.toLocal8Bit().constData()) != 0) {
            QFile::remove(copy);
            return nullptr;
        }
        if (HMODULE module = LoadLibrary(Installed)) return module;
    }
    return nullptr;
}

class TFakePennantPreferences {
public:
    TFakePennantPreferences() {
        const QString installed = SpecialFolder_VarnoxSystem() + QStringLiteral("Pennant.so");
        FModule = InstallAndLoadFakeModule(QStringLiteral("Pennant"), installed);
        if (FModule)
            FSet = reinterpret_cast<void (*)(const char*, const char*)>(
                GetProcAddress(FModule, "FakePennant_SetPreference"));
    }
    ~TFakePennantPreferences() {
        for (const std::string& name : FNames)
            Set(name.c_str(), nullptr);
        QFile::remove(SpecialFolder_VarnoxSystem() + QStringLiteral("Pennant.so"));
        QDir().rmdir(SpecialFolder_VarnoxSystem());
    }
    TFakePennantPreferences(const TFakePennantPreferences&) = delete;
    TFakePennantPreferences& operator=(const TFakePennantPreferences&) = delete;

    bool Loaded() const { return FSet != nullptr; }
    // A null value forgets the preference.
    void Set(const char* Name, const char* Value) {
        if (!FSet) return;
        FSet(Name, Value);
        FNames.insert(Name);
    }

private:
    HMODULE FModule = nullptr;
    void (*FSet)(const char*, const char*) = nullptr;
    std::set<std::string> FNames;
};

} // namespace testing_support
