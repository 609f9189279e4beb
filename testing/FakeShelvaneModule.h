// The library module's stand-in (tests/fakes/Shelvane.so) loaded for as long as the object
// lives, with the library data a test gives it (see testing/fakes/FakeShelvane.cpp for the
// record format); the data is cleared and the module unloaded when it goes.
#pragma once

#include <gtest/gtest.h>

#include "platform/Modules.h"
#include "testing/TestSupport.h"

namespace testing_support {

class TLoadedShelvane {
public:
    TLoadedShelvane()
        : FModule(LoadLibrary(FakeModule(QStringLiteral("Shelvane")))) {
        if (FModule)
            FSetData = reinterpret_cast<void (*)(const char*)>(
                GetProcAddress(FModule, "FakeShelvane_SetLibraryData"));
    }
    ~TLoadedShelvane() {
        if (FSetData) FSetData("");
        if (FModule) FreeLibrary(FModule);
    }
    TLoadedShelvane(const TLoadedShelvane&) = delete;
    TLoadedShelvane& operator=(const TLoadedShelvane&) = delete;

    bool Loaded() const { return FModule && FSetData; }
    void SetLibraryData(const char* AData) {
        if (FSetData) FSetData(AData);
    }

private:
    HMODULE FModule;
    void (*FSetData)(const char*) = nullptr;
};

} // namespace testing_support
