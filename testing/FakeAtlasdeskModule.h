// The stand-in workspace module (testing/fakes/FakeAtlasdesk.cpp) held for one test: loaded
// with the test's workspace handed over, and on release the workspace taken back and the
// module freed, so no later test finds a workspace through it by name.
#pragma once

#include <gtest/gtest.h>

#include "platform/Modules.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "testing/TestSupport.h"

namespace testing_support {

class TLoadedFakeAtlasdesk {
public:
    explicit TLoadedFakeAtlasdesk(IWorkspace* AWorkspace)
        : FModule(LoadLibrary(FakeModule(QStringLiteral("Atlasdesk")))) {
        EXPECT_TRUE(FModule) << LastModuleError().toStdString();
        if (FModule)
            FSetWorkspace =
                reinterpret_cast<void (*)(IWorkspace*)>(GetProcAddress(FModule, "FakeAtlasdesk_SetWorkspace"));
        if (FSetWorkspace)
            FSetWorkspace(AWorkspace);
        else
            ADD_FAILURE() << "the stand-in workspace has no FakeAtlasdesk_SetWorkspace";
    }
    ~TLoadedFakeAtlasdesk() {
        if (FSetWorkspace) FSetWorkspace(nullptr);
        if (FModule) FreeLibrary(FModule);
    }
    TLoadedFakeAtlasdesk(const TLoadedFakeAtlasdesk&) = delete;
    TLoadedFakeAtlasdesk& operator=(const TLoadedFakeAtlasdesk&) = delete;

    bool Loaded() const { return FSetWorkspace != nullptr; }

private:
    HMODULE FModule;
    void (*FSetWorkspace)(IWorkspace*) = nullptr;
};

} // namespace testing_support
