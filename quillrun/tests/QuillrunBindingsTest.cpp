// The scripting module and the driver module each carry the binding units and register
// them into their own registry when they start: loaded side by side, both answer the same
// names from registries of their own, and the process's own registry is left alone.
#include <gtest/gtest.h>

#include "platform/Modules.h"
#include "rtl/idl/ClientServerInterfaces.h"
#include "testing/ChildProcess.h"
#include "testing/TestSupport.h"

namespace {

using TFindRoutine = const void* (*)(const char*);

TEST(QuillrunBindings, BothModulesRegisterTheSameNamesEachIntoItsOwnRegistry) {
    const QString quillrunPath = testing_support::SystemDir() + QStringLiteral("/Quillrun.so");
    const QString benchwarePath = testing_support::SystemDir() + QStringLiteral("/Benchware.kvo");
    RUN_IN_CHILD_PROCESS_IF_LOADED(quillrunPath);
    HMODULE benchware = LoadLibrary(benchwarePath);
    HMODULE quillrun = LoadLibrary(quillrunPath);
    ASSERT_TRUE(benchware && quillrun);
    auto findInBenchware =
        reinterpret_cast<TFindRoutine>(GetProcAddress(benchware, "RackmereScriptBindings_FindRoutine"));
    auto findInQuillrun =
        reinterpret_cast<TFindRoutine>(GetProcAddress(quillrun, "RackmereScriptBindings_FindRoutine"));
    ASSERT_TRUE(findInBenchware && findInQuillrun);
    ASSERT_NE(findInBenchware, findInQuillrun);
    // Benchware registered at load; Quillrun registers when the host starts it.
    EXPECT_NE(findInBenchware("GetWorkspace"), nullptr);
    EXPECT_EQ(findInQuillrun("GetWorkspace"), nullptr);

    using TFactory = HRESULT (*)(IClient*, IServerModule**);
    auto factory = reinterpret_cast<TFactory>(GetProcAddress(quillrun, "ServerFactory"));
    ASSERT_NE(factory, nullptr);
    IServerModule* server = nullptr;
    ASSERT_EQ(factory(nullptr, &server), S_OK);
    for (const char* name :
         {"GetWorkspace", "Client", "Server", "VFS_FindFirst", "AddSlash", "SetState_Parameter",
          "GetJTagPort", "GetTessaplexKindFromIdCode", "GetKorvoWorkbench"}) {
        SCOPED_TRACE(name);
        const void* inQuillrun = findInQuillrun(name);
        const void* inBenchware = findInBenchware(name);
        EXPECT_NE(inQuillrun, nullptr);
        EXPECT_NE(inBenchware, nullptr);
        EXPECT_NE(inQuillrun, inBenchware);
    }
    if (server) server->_Release();
}

} // namespace
