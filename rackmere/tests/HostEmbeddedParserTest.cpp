// The embedded editor's module as the host starts it: mapped in the program's
// ModuleMappings.Ini, started by name as server "Tallowick" by the host's own client, and
// asked for its C parser, which parses a C source with hardware qualifiers; the compiler's
// library is mapped only by the first parse. Sent the devices view's "StartDebug" and
// "EndDebug", it answers with why it cannot. Run in a child process, so that the module is
// loaded there alone.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <QFile>

#include "rackmere/client/CommandLineClient.h"
#include "rackmere/tests/HostDriverSupport.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/CrossInfoInterfaces.h"
#include "rtl/idl/DebuggerInterfaces.h"
#include "testing/HostTestSupport.h"
#include "testing/TestSupport.h"

namespace {

// Whether the process has the C compiler's library mapped.
bool LibclangMapped() {
    // A pseudo-file whose size reads as 0: read as a stream of lines.
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("libclang") != std::string::npos) return true;
    return false;
}

} // namespace

TEST(HostEmbeddedParser, DISABLED_ChildParsesThroughTheMappedModule) {
    const QString folder =
        hosttest::MakeProgramFolder(QStringLiteral("[Mappings]\nTallowick=Tallowick.so\n"));
    ASSERT_TRUE(QFile::copy(testing_support::SystemDir() + QStringLiteral("/Tallowick.so"),
                            folder + QStringLiteral("/System/Tallowick.so")));
    const QString source = testing_support::WriteFile(
        folder + QStringLiteral("/filter.c"),
        "__input int Level;\n__output int Peak;\nstatic int clip(int v) { return v; }\n"
        "int filter(int sample, int gain) { return clip(sample * gain) + Level; }\n");
    {
        auto client = std::make_unique<rackmere::TCommandLineClient>(folder, QStringList{});
        SetClient(client->ClientInterface().Get());
        ASSERT_TRUE(client->StartServer(QStringLiteral("Tallowick")));
        const InterfacePtr<IServerModule> module =
            client->ClientInterface()->GetServerModuleByName(QStringLiteral("Tallowick"));
        ASSERT_TRUE(module);
        EXPECT_EQ(module->GetModuleName(), QStringLiteral("Tallowick"));
        InterfacePtr<IEmbeddedParser> parser;
        ASSERT_TRUE(Supports(module, parser));
        EXPECT_FALSE(LibclangMapped()) << "the started module maps the compiler before any parse";
        const InterfacePtr<IModuleInfo> info = parser->GetModuleInfo(source);
        EXPECT_TRUE(LibclangMapped());
        ASSERT_TRUE(info);
        QStringList routines;
        for (int32_t i = 0; i < info->GetRoutineCount(); ++i) {
            const InterfacePtr<ICRoutineInfo> routine = info->GetRoutine(i);
            QStringList parameters;
            for (int32_t p = 0; p < routine->GetParameterCount(); ++p)
                parameters << routine->GetParameter(p)->GetName();
            routines << routine->GetName() +
                            (routine->GetIsStatic() ? QStringLiteral(" static(") : QStringLiteral("(")) +
                            parameters.join(u',') + u')';
        }
        EXPECT_EQ(routines,
                  QStringList({QStringLiteral("clip static(v)"), QStringLiteral("filter(sample,gain)")}));
        ASSERT_EQ(info->GetVariableCount(), 2);
        EXPECT_EQ(info->GetVariable(0)->GetDeclaration(), QStringLiteral("__input int"));
        EXPECT_EQ(info->GetVariable(1)->GetDeclaration(), QStringLiteral("__output int"));
        EXPECT_FALSE(parser->GetModuleInfo(folder + QStringLiteral("/missing.c")));

        // "Debug" and "End Debug" of the devices view: a project the workspace does not hold
        // cannot be debugged, and without a session there is none to end; each says so.
        host_driver::TShownDialogs dialogs;
        for (const char* process : {"StartDebug", "EndDebug"}) {
            QByteArray name(process),
                parameters("Simulate=False|DeviceLink=ARM7|Project=/nonexistent/Arm7/Arm7.PrjEmb");
            parameters.append(QByteArray(256, '\0'));
            module->GetCommandLauncher()->LaunchCommand(name.data(), parameters.data(),
                                                        int32_t(parameters.size()), nullptr);
        }
        ASSERT_EQ(dialogs.Shown.size(), 2) << dialogs.Shown.join(u'\n').toStdString();
        EXPECT_TRUE(dialogs.Shown[0].contains(
            QLatin1String("/nonexistent/Arm7/Arm7.PrjEmb cannot be debugged: it is not open in the workspace")))
            << dialogs.Shown[0].toStdString();
        EXPECT_TRUE(dialogs.Shown[1].contains(QLatin1String("none to end")))
            << dialogs.Shown[1].toStdString();
        client.reset();
        SetClient(nullptr);
    }
}

TEST(HostEmbeddedParserRun, TheHostStartsTheParserModuleByItsMapping) {
    host_driver::RunChildScenario(
        QStringLiteral("HostEmbeddedParser.DISABLED_ChildParsesThroughTheMappedModule"), QString());
}
