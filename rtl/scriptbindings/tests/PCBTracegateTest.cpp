// A script reaches the router-interface module through TracegateServer: the fake module
// (tests/System/Tracegate.so) is made by its own ServerFactory, started by the client when
// the script first asks, and answers its Specctra design-file interface.
#include <gtest/gtest.h>

#include "platform/Modules.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/plugin/server/RT_ServerImplementation.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/scriptbindings/tests/BindingTestSupport.h"
#include "testing/fakes/editors/FakeEditorServers.h"
#include "testing/TestSupport.h"

using namespace script_bindings;
using binding_test_support::ErrorMessage;

namespace pcb_tracegate_test {

TEST(PCBTracegate, ScriptsReachTheRouterModuleStartedOnDemand) {
    RegisterScriptBindings();
    HMODULE module = LoadLibrary(testing_support::TestsDir() + QStringLiteral("/System/Tracegate.so"));
    ASSERT_NE(module, nullptr) << LastModuleError().toStdString();
    const auto factory = reinterpret_cast<TServerFactoryProc>(GetProcAddress(module, "ServerFactory"));
    const auto journal = reinterpret_cast<const char* (*)()>(GetProcAddress(module, "FakeTracegate_Journal"));
    const auto clear = reinterpret_cast<void (*)()>(GetProcAddress(module, "FakeTracegate_ClearJournal"));
    ASSERT_TRUE(factory && journal && clear);
    clear();
    InterfacePtr<fake_editors::TFakeEditorClient> client(new fake_editors::TFakeEditorClient);
    InterfacePtr<IServerModule> server;
    ASSERT_EQ(factory(client.Get(), server.Put()), S_OK);
    ASSERT_TRUE(server);
    EXPECT_EQ(server->GetModuleName(), QStringLiteral("Tracegate"));
    SetClient(client.Get());
    // Not running yet: the first TracegateServer starts it.
    client->ServeWhenStarted(QStringLiteral("Tracegate"), server.Get());
    const QString dir = testing_support::MakeTempDir();
    const QString design =
        testing_support::WriteFile(dir + QStringLiteral("/Board.dsn"), "  (PCB board\n  )\n");
    const QString other = testing_support::WriteFile(dir + QStringLiteral("/Notes.txt"), "(netlist)\n");
    const TScriptRun run = RunScript(
        QStringLiteral(
            "var R; begin R := TracegateServer; Write(R <> nil, ' ', R.IsValidSpecctraDSNFile('%1'), ' ', "
            "R.IsValidSpecctraDSNFile('%2'), ' ', R.IsValidSpecctraDSNFile('%3/none.dsn')); "
            "R.ImportFile('%1'); "
            "Write(' ', TracegateServer = R); R.ImportFile('%2'); end.")
            .arg(design, other, dir));
    EXPECT_EQ(run.Output, QStringLiteral("True True False False True"));
    // The module's failure crosses as its status with its own text and stops the script.
    EXPECT_EQ(ErrorMessage(run),
              QStringLiteral("Call failed with status 0x8000FFFF: Not a Specctra design file: %1").arg(other));
    EXPECT_EQ(QString::fromUtf8(journal()).split(u'\n'),
              (QStringList{QStringLiteral("IsValidSpecctraDSNFile %1 1").arg(design),
                           QStringLiteral("IsValidSpecctraDSNFile %1 0").arg(other),
                           QStringLiteral("IsValidSpecctraDSNFile %1/none.dsn 0").arg(dir),
                           QStringLiteral("ImportFile %1").arg(design)}));
    // Without the module nothing is found and nothing fails.
    SetClient(nullptr);
    EXPECT_EQ(RunScript(QStringLiteral("begin Write(TracegateServer = nil); end.")).Output,
              QStringLiteral("True"));
    server.Reset();
    client.Reset();
    clear();
}

} // namespace pcb_tracegate_test
