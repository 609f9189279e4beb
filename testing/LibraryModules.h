// The library and design-item modules (the fakes of tests/fakes) loaded for the time a test
// runs: the design-item module from the system folder, under the name the runtime looks
// for there. Library data as testing/fakes/FakeShelvane.cpp reads it, design items as
// testing/fakes/FakeLedgerkeep.cpp does.
#pragma once

#include "platform/Modules.h"
#include "testing/FakeLedgerkeepModule.h"
#include "testing/TestSupport.h"

namespace testing_support {

class TLibraryModules {
public:
    TLibraryModules() { FShelvane = LoadLibrary(testing_support::FakeModule(QStringLiteral("Shelvane"))); }
    ~TLibraryModules() {
        if (FShelvane) FreeLibrary(FShelvane);
    }
    TLibraryModules(const TLibraryModules&) = delete;
    TLibraryModules& operator=(const TLibraryModules&) = delete;
    bool Loaded() const { return FShelvane && FLedgerkeep.Loaded(); }
    void SetData(const QString& Libraries, const QString& Items) {
        using TSet = void (*)(const char*);
        reinterpret_cast<TSet>(GetProcAddress(FShelvane, "FakeShelvane_SetLibraryData"))(
            Libraries.toUtf8().constData());
        FLedgerkeep.SetItems(Items);
    }

private:
    HMODULE FShelvane = nullptr;
    TLoadedLedgerkeep FLedgerkeep;
};

} // namespace testing_support
