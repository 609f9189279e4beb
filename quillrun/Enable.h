// Enable: the EnableBasic engine library (Enable32.so, looked for in the plug-in's own folder,
// then in the host program's, then by the loader's search) and TEnable, one engine context:
// it feeds the engine source text with its include directives expanded, compiles and steps
// the program, reads variable values, and turns the engine's callbacks (printed text,
// errors, addresses of application functions) into its events.
//
// Without the library, or with an entry point missing, every engine call answers status 1.
// While the last status is not 0 every operation that needs the engine does nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include <QString>
#include <QStringList>

#include "platform/Exception.h"
#include "rtl/script/EnableEngine.h"

namespace quillrun {

RACKMERE_DECLARE_EXCEPTION(EEnableError, Exception)

// Whether the library is loaded with all its entry points (loading it when it was not).
bool EnableEngineAvailable();

// Expands the include directives of Text: a line whose first characters after leading
// spaces are "'$" is a directive "INCLUDE file" or "I file"; the file's lines (expanded in
// their turn) follow the directive line. Each line of the result ends with "\r\n". Raises
// EEnableError "Malformed directive \"%s\"", "Include file \"%s\" Not found", and for a file
// that includes itself, directly or through others, "Include file \"%s\" includes itself".
QString ExpandEnableIncludes(const QString& Text);

class TEnable;
// The component's events: printed text, an error the engine reports, and the address of an
// application function the engine asks for by its upper-case name (nil: none).
using TEnablePrintProc = std::function<void(TEnable& Sender, const char* PrintString)>;
using TEnableErrorProc = std::function<void(TEnable& Sender, const TEnOutputInfo& Info)>;
using TEnableFunctionCallProc =
    std::function<void(TEnable& Sender, const QString& FunctionName, void*& FunctionPointer)>;

class TEnable {
public:
    explicit TEnable(const QString& Name = QString(), uintptr_t Window = 0);
    virtual ~TEnable();
    TEnable(const TEnable&) = delete;
    TEnable& operator=(const TEnable&) = delete;

    bool ExplicitVars = false;
    bool ArrayBase1 = false;
    void SetAutoIncludeDir(const QString& Dir);
    const QString& AutoIncludeDir() const { return FAutoIncludeDir; }
    bool AutoInclude() const { return FAutoInclude; }
    TEnablePrintProc OnPrint;
    TEnableErrorProc OnError;
    TEnableFunctionCallProc OnFunctionCall;

    virtual void OpenContext(const QString& Name, uintptr_t Window);
    virtual void ResetContext();
    virtual void CloseContext() { FreeContext(); }
    virtual void BeforeFunctions() {}
    virtual void RegisterFunctions() {}
    virtual void ShowErrorText(const QString& Text);
    virtual void ShowPrintText(const QString& Text);
    virtual void ShowPrintBuffer(const char* Text);
    virtual bool IsAvailable() { return true; }
    virtual void Compile();
    virtual void Execute();
    virtual void DebugStep();
    virtual void DebugStepInto();
    // Value is left as it was while the status is not 0.
    virtual void GetVariableValue(const QString& Name, QString& Value);
    virtual void Idle() {}

    void AppendText(const QString& Text);
    void IncludeFile(const QString& FileName);
    void IncludeDirectory();
    static TEnable* FindEnableByContext(int32_t Context);

    int32_t Status() const { return FStatus; }
    int32_t Line() const { return FLine; }
    int32_t Context() const { return FContext; }
    // Application functions by upper-case name.
    std::map<QString, void*>& Functions() { return FFunctions; }

private:
    void CreateContext();
    void RegisterCallbacks();
    void FreeContext();
    void OpenSteps();
    // Runs Step unless the status says the engine is out of use; a failure of ours is shown.
    template <class F> void Engine(F&& Step);

    int32_t FContext = 0;
    QString FName;
    int32_t FStatus = 0;
    std::map<QString, void*> FFunctions;
    uintptr_t FWindow = 0;
    int32_t FPosition = 0;
    int32_t FLine = 1;
    QString FAutoIncludeDir;
    bool FAutoInclude = false;
};

namespace enable_testing {
// The engine library's file to load instead of the usual places (empty: those); the library
// is looked for again at the next context.
void SetEngineLibraryPath(const QString& Path);
} // namespace enable_testing

} // namespace quillrun
