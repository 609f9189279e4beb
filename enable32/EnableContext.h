// EnableContext: one engine context of the EnableBasic engine. It gathers the texts the
// application appends, compiles them together as one EnableBasic program on the VBScript
// front end (the EnableBasic dialect) and the DelphiScript executor, and runs the program
// on a stack of its own, so that a step can end between two statements and hand back the
// line of the next one. Each appended text numbers its lines from 1: the application's
// declarations come in a text of their own, so the lines of the script are those of its
// file. Steps stop only on lines of the last text (the script); code of the texts before
// it (declarations, included libraries) runs through.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <QString>

#include "enable32/EnableCoroutine.h"
#include "rtl/script/DCScriptValue.h"
#include "rtl/script/EnableEngine.h"

class TActiveScriptEngine;
class TDelphiRunner;

namespace enable32 {

class TEnableRunner;
class TEnableHooks;

// Statuses the entry points answer besides 0.
enum TEnableStatus : int32_t {
    esCompileErrors = 1,
    esNoContext = 2,
    esNotCompiled = 3,
    esBadArgument = 4,
};

class TEnableContext {
public:
    TEnableContext(int32_t Id, const QString& Name);
    ~TEnableContext();
    TEnableContext(const TEnableContext&) = delete;
    TEnableContext& operator=(const TEnableContext&) = delete;

    int32_t Id() const { return FId; }
    // Whether its program runs now (a free then waits until it has stopped).
    bool Busy() const { return FRun && FRun->Inside(); }
    TEnaOutputCallback Output = nullptr;
    TEnaGetProcAddrCallback GetProcAddr = nullptr;

    void AppendText(const QString& Text);
    int32_t Compile();
    // Runs to the end.
    int32_t Execute();
    // Runs up to the next statement of the script (into a routine it calls, or over it);
    // Line: that statement's line, 0 once the program has ended.
    int32_t Step(bool Over, int32_t& Line);
    // The variable's (or expression's) value as text, in the scope of the statement the
    // program stopped at; empty when there is none.
    QString ValueOf(const QString& Name);

    // ---- what the program's library routines reach
    // The context whose program runs now, innermost; nullptr outside a run.
    static TEnableContext* Running();
    void Print(const QString& Text);
    // Calls the application's function Name with the signature's types (see
    // VbScriptCompiler.h); answers the result, then each parameter's value after the call.
    TScriptArray CallApplication(const QString& Name, const QString& Signature,
                                 const std::vector<TScriptValue>& Args);
    // Calls the routine of a shared library the same way. The library is named, never given
    // by path: the dynamic loader finds it where it finds every library, and a missing one
    // is a clear error. Libraries stay loaded until the context is freed.
    TScriptArray CallLibrary(const QString& Library, const QString& Routine, const QString& Signature,
                             const std::vector<TScriptValue>& Args);

    // While a step runs: the hooks stop at the next statement of the script.
    bool InScript(int32_t SourceLine) const;
    int32_t LocalLine(int32_t SourceLine) const;
    TActiveScriptEngine* Engine() const { return FEngine.get(); }

private:
    friend class TEnableHooks;
    void Report(int32_t SourceLine, int32_t Position, const QString& Message);
    void Resume();
    void EndRun();

    int32_t FId;
    QString FName;
    std::vector<QString> FTexts;
    // Per text, the line of the whole program its first line is (1-based).
    std::vector<int32_t> FFirstLines;
    int32_t FLineCount = 0;
    std::unique_ptr<TEnableRunner> FRunner;
    std::unique_ptr<TEnableHooks> FHooks;
    std::unique_ptr<TActiveScriptEngine> FEngine;
    std::unique_ptr<TCoroutine> FRun;
    std::map<QString, void*> FAddresses;
    std::map<QString, void*> FLibraries; // name -> module handle
    bool FCompiled = false;
    int32_t FPausedLine = 0;
    TDelphiRunner* FRunningRunner = nullptr;
};

} // namespace enable32
