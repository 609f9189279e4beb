// What the binding tests share: the message a script run ended with, and a table of calls
// each run as a statement with the output and error it must give.
#pragma once

#include <initializer_list>

#include <gtest/gtest.h>

#include "platform/Modules.h"
#include "rtl/script/delphi/tests/DCScriptHarness.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "testing/TestSupport.h"

namespace binding_test_support {

// The error a run ended with, without the line naming the exception's class.
inline QString ErrorMessage(const TScriptRun& run) {
    return run.Error.section(QLatin1Char('\n'), -1).trimmed();
}

struct TCallCase {
    const char16_t* Call;
    const char16_t* Output;
    const char16_t* Error;
};

inline void CheckCalls(std::initializer_list<TCallCase> cases) {
    for (const TCallCase& c : cases) {
        const TScriptRun run = RunScript(u"begin "_qs + QString::fromUtf16(c.Call) + u" end."_qs);
        EXPECT_EQ(run.Output, QString::fromUtf16(c.Output)) << QString::fromUtf16(c.Call).toStdString();
        EXPECT_EQ(ErrorMessage(run), QString::fromUtf16(c.Error)) << QString::fromUtf16(c.Call).toStdString();
    }
}

// The receiver that keeps a run's output and error in the TScriptRun it is given.
inline void KeepRun(void* context, const char* output, const char* error) {
    auto* run = static_cast<TScriptRun*>(context);
    run->Output = QString::fromUtf8(output);
    run->Error = QString::fromUtf8(error);
}

// The script runner of the driver module's own copy of the binding units; nullptr when the
// module or its export is missing.
using TModuleScriptRun = int32_t (*)(const char*, TRackmereScriptRunReceiver, void*);
inline TModuleScriptRun BenchwareScriptRunner() {
    const QString path = testing_support::SystemDir() + u"/Benchware.kvo"_qs;
    HMODULE benchware = LoadLibrary(path);
    if (!benchware) return nullptr;
    return reinterpret_cast<TModuleScriptRun>(GetProcAddress(benchware, "RackmereScriptBindings_RunScript"));
}

} // namespace binding_test_support
