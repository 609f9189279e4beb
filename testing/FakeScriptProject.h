// A project kind for the scripting system's tests, registered for a test extension while
// the real kinds do not exist: it records what the debugger asks of it, and its run does
// what the test gives it (OnRun), for example waiting in the pause loop or keeping the main
// thread busy while polling its pause request, as an executor does before each statement.
#pragma once

#include <functional>

#include <QStringList>

#include "quillrun/ScriptProject.h"

namespace testing_support {

class TFakeScriptProject : public TInterfacedExtends<quillrun::TScriptProject, IScriptDebuggingImpl> {
public:
    using TInterfacedExtends::TInterfacedExtends;

    // A run asked for while this one waits paused only resumes it, as a real kind does.
    QVariant Run() override {
        if (InRun) {
            Calls << QStringLiteral("Resume");
            return QVariant();
        }
        Calls << QStringLiteral("Run");
        InRun = true;
        const QVariant result = OnRun ? OnRun(*this) : QVariant(QStringLiteral("done"));
        InRun = false;
        return result;
    }
    QVariant RunPrepared() override {
        Calls << QStringLiteral("RunPrepared");
        return OnRun ? OnRun(*this) : QVariant();
    }
    void Stop() override {
        Calls << QStringLiteral("Stop");
        Stopped = true;
    }
    LongBool Compile() override { return -1; }

    void GetCallStack(const InterfacePtr<IInterface>&) override { Calls << QStringLiteral("GetCallStack"); }
    QString Evaluate(const QString& Expression, int32_t) override { return QStringLiteral("=") + Expression; }
    void Pause() override {
        Calls << QStringLiteral("Pause");
        RequestPause();
    }
    void RunToCursor(const QString& UnitName, int32_t Line) override {
        Calls << QStringLiteral("RunToCursor %1 %2").arg(UnitName).arg(Line);
    }
    void StepInto() override { Calls << QStringLiteral("StepInto"); }
    void StepOver() override { Calls << QStringLiteral("StepOver"); }
    void SetBreakPoints(const InterfacePtr<IBreakPoints>&) override {
        Calls << QStringLiteral("SetBreakPoints");
    }

    std::function<QVariant(TFakeScriptProject&)> OnRun;
    QStringList Calls;
    bool Stopped = false;
    bool InRun = false;
};

} // namespace testing_support
