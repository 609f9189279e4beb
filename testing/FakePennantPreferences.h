// The fake HDL editor module as the program's installed "Pennant.DLL" while the object
// lives, so that the workspace's preference lookups find it; Set gives a preference a
// value, and every preference set is forgotten afterwards, when the copy goes (the process
// keeps the module loaded).
#pragma once

#include <set>
#include <string>

#include <QDir>
#include <QFile>

#include "platform/Modules.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "testing/TestSupport.h"

namespace testing_support {

class TFakePennantPreferences {
public:
    TFakePennantPreferences() {
        const QString installed = SpecialFolder_VarnoxSystem() + QStringLiteral("Pennant.DLL");
        QDir().mkpath(SpecialFolder_VarnoxSystem());
        QFile::remove(installed);
        QFile::copy(FakeModule(QStringLiteral("Pennant")), installed);
        FModule = LoadLibrary(installed);
        if (FModule)
            FSet = reinterpret_cast<void (*)(const char*, const char*)>(
                GetProcAddress(FModule, "FakePennant_SetPreference"));
    }
    ~TFakePennantPreferences() {
        for (const std::string& name : FNames)
            Set(name.c_str(), nullptr);
        QFile::remove(SpecialFolder_VarnoxSystem() + QStringLiteral("Pennant.DLL"));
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
