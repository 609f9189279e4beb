// What a generated test stub does with an operation the fake does not override: the
// running test fails with "unexpected call of IFoo::Op", and the call raises, so that the
// code under test goes no further on a made-up answer.
//
// Stubs are compiled into test executables and into fake modules, and every module has
// its own copy of the runtime, so the failure is reported through the one routine the
// test executable exports by name (see TestMain.cpp). Without it (a fake module loaded
// by the host program) the message goes to standard error and the process aborts.
#pragma once

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include <QByteArray>
#include <QString>

#include "platform/Exception.h"

namespace testing_support {

// The name the test executable exports its report routine under.
inline constexpr char cUnexpectedCallReport[] = "RackmereTesting_UnexpectedCall";

[[noreturn]] inline void UnexpectedCall(const char* AOperation) {
    const QByteArray message = QByteArrayLiteral("unexpected call of ") + AOperation;
    using TReport = void (*)(const char*);
    const auto report = reinterpret_cast<TReport>(dlsym(RTLD_DEFAULT, cUnexpectedCallReport));
    if (!report) {
        std::fprintf(stderr, "%s\n", message.constData());
        std::abort();
    }
    report(message.constData());
    throw Exception(QString::fromUtf8(message));
}

} // namespace testing_support
