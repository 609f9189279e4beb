// The library and design-item modules (the fakes of tests/fakes) loaded for the time a test
// runs: the design-item module from the system folder, under the name the runtime looks
// for there. Library data as testing/fakes/FakeShelvane.cpp reads it, design items as
// testing/fakes/FakeLedgerkeep.cpp does.
#pragma once

#include <QDir>
#include <QFile>

#include "platform/Modules.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "testing/TestSupport.h"

namespace testing_support {

// The library and design-item modules loaded for the time a test runs: the design-item
// module from the system folder, under the name the runtime looks for there.
class TLibraryModules {
public:
    TLibraryModules() {
        FShelvane = LoadLibrary(testing_support::FakeModule(QStringLiteral("Shelvane")));
        QDir().mkpath(SpecialFolder_VarnoxSystem());
        const QString installed = SpecialFolder_VarnoxSystem() + QStringLiteral("/Ledgerkeep.dll");
        QFile::copy(testing_support::FakeModule(QStringLiteral("Ledgerkeep")), installed);
        FLedgerkeep = LoadLibrary(installed);
    }
    ~TLibraryModules() {
        if (FLedgerkeep) FreeLibrary(FLedgerkeep);
        if (FShelvane) FreeLibrary(FShelvane);
    }
    TLibraryModules(const TLibraryModules&) = delete;
    TLibraryModules& operator=(const TLibraryModules&) = delete;
    bool Loaded() const { return FShelvane && FLedgerkeep; }
    void SetData(const QString& Libraries, const QString& Items) {
        using TSet = void (*)(const char*);
        reinterpret_cast<TSet>(GetProcAddress(FShelvane, "FakeShelvane_SetLibraryData"))(
            Libraries.toUtf8().constData());
        reinterpret_cast<TSet>(GetProcAddress(FLedgerkeep, "FakeLedgerkeep_SetItems"))(
            Items.toUtf8().constData());
    }

private:
    HMODULE FShelvane = nullptr;
    HMODULE FLedgerkeep = nullptr;
};

} // namespace testing_support
