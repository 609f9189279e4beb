// What the binding tests share: the message a script run ended with, and a table of calls
// each run as a statement with the output and error it must give.
#pragma once

#include <initializer_list>

#include <gtest/gtest.h>

#include "rtl/script/delphi/tests/DCScriptHarness.h"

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

} // namespace binding_test_support
