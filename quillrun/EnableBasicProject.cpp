/*
 * Runs one Basic module as a debuggable script project on top of TEnable. AddModule hands the
 * engine the declarations of the application functions and then the script; Compile checks it;
 * Run, RunToCursor and Step enter ExecuteProgram, which drives the engine one step at a time and
 * looks for errors, stop requests, breakpoints and pauses between steps. Script calls reach the
 * App_ functions through a table, and what they raise is stored until the loop can report it.
 * Engine lines count from 1, the project's from 0.
 */
#include "quillrun/EnableBasicProject.h"

#include <cstdlib>
#include <cstring>

#include "quillrun/ClientAPIReg_imp.h"
#include "quillrun/ScriptUtils.h"
#include "rtl/binding/Rt_Dialogs.h"

namespace quillrun {

namespace {

// ---- the application functions as the engine calls them

// What an application function failed with during the current engine call; an exception
// never crosses the engine.
QString& ApplicationError() {
    static QString error;
    return error;
}

// Stores the first error and keeps it if more follow before the loop reports it. After a failure
// the engine gets the default of the result type: 0 for a number, null for a string, nothing for a
// Sub.
template <class F> auto Guarded(F&& Body) -> decltype(Body()) {
    try {
        return Body();
    } catch (const std::exception& e) {
        if (ApplicationError().isEmpty()) ApplicationError() = ErrorText(e);
    }
    return decltype(Body())();
}

QString Text(const char* S) {
    return QString::fromUtf8(S ? S : "");
}

// A string for the engine, in a block it frees with free.
char* EngineString(const QString& S) {
    const QByteArray bytes = S.toUtf8();
    char* block = static_cast<char*>(std::malloc(size_t(bytes.size()) + 1));
    // The extra byte copies the closing zero that QByteArray keeps behind its data. A null result
    // means there was no memory.
    if (block) std::memcpy(block, bytes.constData(), size_t(bytes.size()) + 1);
    return block;
}

extern "C" {
void App_RunProcess(const char* Command) {
    Guarded([&] { client_api::RunProcess(Text(Command)); });
}
void App_ResetParameters() {
    Guarded([&] { client_api::ResetParameters(); });
}
// The C types must match the declarations in the table below: "%" is a 16-bit integer, "&" a
// 32-bit one, "!" a float and "$" a char pointer. Parameters without ByVal arrive as pointers.
void App_AddIntegerParameter(const char* Name, int16_t Value) {
    Guarded([&] { client_api::AddIntegerParameter(Text(Name), Value); });
}
void App_AddWordParameter(const char* Name, int16_t Value) {
    // The script has no unsigned 16-bit type: 40000 arrives as -25536, and the cast turns it back
    // into 40000.
    Guarded([&] { client_api::AddWordParameter(Text(Name), uint16_t(Value)); });
}
void App_AddLongIntParameter(const char* Name, int32_t Value) {
    Guarded([&] { client_api::AddLongIntParameter(Text(Name), Value); });
}
void App_AddSingleParameter(const char* Name, float Value) {
    Guarded([&] { client_api::AddSingleParameter(Text(Name), Value); });
}
void App_AddStringParameter(const char* Name, const char* Value) {
    Guarded([&] { client_api::AddStringParameter(Text(Name), Text(Value)); });
}
void App_AddColorParameter(const char* Name, int16_t R, int16_t G, int16_t B) {
    Guarded([&] { client_api::AddColorParameter(Text(Name), R, G, B); });
}
void App_GetIntegerParameter(const char* Name, int16_t* Value) {
    Guarded([&] {
        int32_t value = 0;
        client_api::GetIntegerParameter(Text(Name), value);
        // Written after the call has returned, so a parameter that raises leaves the script's
        // variable as it was. The other getters follow the same order.
        if (Value) *Value = int16_t(value);
    });
}
void App_GetWordParameter(const char* Name, int16_t* Value) {
    Guarded([&] {
        uint16_t value = 0;
        client_api::GetWordParameter(Text(Name), value);
        // The reverse of AddWordParameter: 40000 goes to the script as -25536, with the same 16
        // bits.
        if (Value) *Value = int16_t(value);
    });
}
void App_GetLongIntParameter(const char* Name, int32_t* Value) {
    Guarded([&] {
        int32_t value = 0;
        client_api::GetLongIntParameter(Text(Name), value);
        if (Value) *Value = value;
    });
}
void App_GetSingleParameter(const char* Name, float* Value) {
    Guarded([&] {
        float value = 0;
        client_api::GetSingleParameter(Text(Name), value);
        if (Value) *Value = value;
    });
}
void App_GetStringParameter(const char* Name, char** Value) {
    Guarded([&] {
        QString value;
        client_api::GetStringParameter(Text(Name), value);
        if (!Value) return;
        // The variable's old block is released and a new one takes its place, both from the malloc
        // family as the engine expects. This comes after the value was fetched, so a failure there
        // keeps the old string; a null block is fine for free.
        std::free(*Value);
        *Value = EngineString(value);
    });
}
void App_GetColorParameter(const char* Name, int16_t* R, int16_t* G, int16_t* B) {
    Guarded([&] {
        int32_t r = 0, g = 0, b = 0;
        client_api::GetColorParameter(Text(Name), r, g, b);
        // Each component is optional: a null pointer skips that one alone.
        if (R) *R = int16_t(r);
        if (G) *G = int16_t(g);
        if (B) *B = int16_t(b);
    });
}
void App_GetCurrentWindowHandle(int16_t* Value) {
    Guarded([&] {
        int64_t value = 0;
        client_api::GetCurrentWindowHandle(value);
        if (Value) *Value = int16_t(value);
    });
}
void App_ShowInfo(const char* S) {
    Guarded([&] { client_api::ShowInfoBox(Text(S)); });
}
void App_ShowWarning(const char* S) {
    Guarded([&] { client_api::ShowWarningBox(Text(S)); });
}
void App_ShowError(const char* S) {
    Guarded([&] { client_api::ShowErrorBox(Text(S)); });
}
void App_ResetCursor() {
    Guarded([&] { client_api::ResetCursor(); });
}
void App_SetCursorBusy() {
    Guarded([&] { client_api::SetCursorBusy(); });
}
void App_ConfirmNoYes(const char* S, int16_t* Value) {
    Guarded([&] {
        int32_t value = 0;
        client_api::ConfirmNoYesBox(Text(S), value);
        if (Value) *Value = int16_t(value);
    });
}
void App_ConfirmNoYesCancel(const char* S, int16_t* Value) {
    Guarded([&] {
        int32_t value = 0;
        client_api::ConfirmNoYesCancelBox(Text(S), value);
        if (Value) *Value = int16_t(value);
    });
}
char* App_GetErrorMessage(int16_t ErrorNumber) {
    // On failure the script gets a null string, and the stored error ends the run once the
    // engine's step is over.
    return Guarded([&] { return EngineString(client_api::GetErrorMessage(ErrorNumber)); });
}
char* App_GetCurrentDocumentFileName() {
    return Guarded([&] { return EngineString(client_api::GetCurrentDocumentFileName()); });
}
int16_t App_ControlKeyDown() {
    return Guarded([&] { return int16_t(client_api::ControlKeyDown()); });
}
int16_t App_ShiftKeyDown() {
    return Guarded([&] { return int16_t(client_api::ShiftKeyDown()); });
}
int16_t App_AltKeyDown() {
    return Guarded([&] { return int16_t(client_api::AltKeyDown()); });
}
// Asks nothing: no dialog stands behind it.
int16_t App_InputTextBox(char**) {
    return 0;
}
int16_t App_RunApplication(const char* Name) {
    return Guarded([&] { return int16_t(client_api::RunApplication(Text(Name))); });
}
int16_t App_SaveCurrentDocument() {
    // Basic's True is -1, all bits set.
    return Guarded([&] { return int16_t(client_api::SaveCurrentDocument() ? -1 : 0); });
}
}

// One row serves two purposes: its texts make the Declare line and Entry is the address the engine
// calls. Entry has lost its type, so nothing checks that Parameters and Result agree with the C
// function.
struct TApplicationFunction {
    const char* Name;
    const char* Kind; // "Sub" or "Function"
    const char* Parameters;
    const char* Result; // functions only
    void* Entry;
};

// The one name gives both the script's name and the C function: RunProcess stands for
// App_RunProcess.
#define ENABLE_APP(Name, Kind, Parameters, Result)                                                           \
    { #Name, Kind, Parameters, Result, reinterpret_cast < void*>(&App_##Name) }
// A new application function needs an App_ function above and a row here; the declarations and the
// lookup by name both walk this table.
const TApplicationFunction cApplicationFunctions[] = {
    ENABLE_APP(RunProcess, "Sub", "(ByVal Command$)", nullptr),
    ENABLE_APP(ResetParameters, "Sub", "()", nullptr),
    ENABLE_APP(AddIntegerParameter, "Sub", "(ByVal Name$, ByVal Value%)", nullptr),
    ENABLE_APP(AddWordParameter, "Sub", "(ByVal Name$, ByVal Value%)", nullptr),
    ENABLE_APP(AddLongIntParameter, "Sub", "(ByVal Name$, ByVal Value&)", nullptr),
    ENABLE_APP(AddSingleParameter, "Sub", "(ByVal Name$, ByVal Value!)", nullptr),
    ENABLE_APP(AddStringParameter, "Sub", "(ByVal Name$, ByVal Value$)", nullptr),
    ENABLE_APP(AddColorParameter, "Sub", "(ByVal Name$, ByVal R%, ByVal G%, ByVal B%)", nullptr),
    ENABLE_APP(GetIntegerParameter, "Sub", "(ByVal Name$, Value%)", nullptr),
    ENABLE_APP(GetWordParameter, "Sub", "(ByVal Name$, Value%)", nullptr),
    ENABLE_APP(GetLongIntParameter, "Sub", "(ByVal Name$, Value&)", nullptr),
    ENABLE_APP(GetSingleParameter, "Sub", "(ByVal Name$, Value!)", nullptr),
    ENABLE_APP(GetStringParameter, "Sub", "(ByVal Name$, Value$)", nullptr),
    ENABLE_APP(GetColorParameter, "Sub", "(ByVal Name$, RR%, GG%, BB%)", nullptr),
    ENABLE_APP(GetCurrentWindowHandle, "Sub", "(Value%)", nullptr),
    ENABLE_APP(ShowInfo, "Sub", "(ByVal S$)", nullptr),
    ENABLE_APP(ShowWarning, "Sub", "(ByVal S$)", nullptr),
    ENABLE_APP(ShowError, "Sub", "(ByVal S$)", nullptr),
    ENABLE_APP(ResetCursor, "Sub", "()", nullptr),
    ENABLE_APP(SetCursorBusy, "Sub", "()", nullptr),
    ENABLE_APP(ConfirmNoYes, "Sub", "(ByVal Name$, Value%)", nullptr),
    ENABLE_APP(ConfirmNoYesCancel, "Sub", "(ByVal Name$, Value%)", nullptr),
    ENABLE_APP(GetErrorMessage, "Function", "(ByVal ErrorNumber%)", "TDynamicString"),
    ENABLE_APP(GetCurrentDocumentFileName, "Function", "", "TDynamicString"),
    ENABLE_APP(ControlKeyDown, "Function", "()", "Integer"),
    ENABLE_APP(ShiftKeyDown, "Function", "()", "Integer"),
    ENABLE_APP(AltKeyDown, "Function", "()", "Integer"),
    ENABLE_APP(InputTextBox, "Function", "(Value$)", "Integer"),
    ENABLE_APP(RunApplication, "Function", "(ByVal Name$)", "Integer"),
    ENABLE_APP(SaveCurrentDocument, "Function", "", "Boolean"),
};
#undef ENABLE_APP

// The error message without its " on line: " part; with Tail, the text from a "-" after it
// stays, behind a blank.
QString CutMessage(const QString& Message, bool Tail) {
    const qsizetype at = Message.indexOf(QStringLiteral(" on line: "));
    if (at < 0) return Message;
    QString cut = Message.left(at);
    // The search starts at the cut, so a hyphen earlier in the message is not mistaken for the
    // tail. "Type mismatch on line: 12 - near x" becomes "Type mismatch - near x" with Tail and
    // "Type mismatch" without it.
    const qsizetype dash = Message.indexOf(u'-', at);
    if (Tail && dash >= 0) cut += u' ' + Message.mid(dash);
    return cut;
}

} // namespace

QString EnableApplicationDeclarations() {
    QString block = QStringLiteral("' The application functions of the scripting system");
    for (const TApplicationFunction& f : cApplicationFunctions) {
        // A row gives, for example, "Declare Sub RunProcess App (ByVal Command$)" or "Declare
        // Function RunApplication App (ByVal Name$) As Integer". The block has no closing line
        // break; the include expansion in AppendText ends each line.
        block += QStringLiteral("\r\nDeclare %1 %2 App %3")
                     .arg(QLatin1String(f.Kind), QLatin1String(f.Name), QLatin1String(f.Parameters));
        if (f.Result) block += QStringLiteral(" As ") + QLatin1String(f.Result);
    }
    return block;
}

TEnableBasicProject::TEnableBasicProject()
    : FEngine(std::make_unique<TEnable>()) {
    // The engine's callback passes the name in upper case, hence the comparison without case. A
    // name not in the table leaves Pointer null.
    FEngine->OnFunctionCall = [](TEnable&, const QString& Name, void*& Pointer) {
        for (const TApplicationFunction& f : cApplicationFunctions)
            if (Name.compare(QLatin1String(f.Name), Qt::CaseInsensitive) == 0) Pointer = f.Entry;
    };
}

TEnableBasicProject::~TEnableBasicProject() = default;

void TEnableBasicProject::AddModule(const QString& FileName, const QString& ScriptText) {
    // The module's name doubles as the mark that one has been added.
    if (!FModuleName.isEmpty()) throw Exception(QStringLiteral("This project supports only one module."));
    // A fresh context, so no earlier text or failure carries over. The declarations go in ahead of
    // the script that uses them. A failure in either shows up in the engine's status, which
    // Compile checks.
    FEngine->ResetContext();
    FEngine->AppendText(EnableApplicationDeclarations());
    FEngine->AppendText(ScriptText);
    FModuleName = FileName;
}

void TEnableBasicProject::DocumentRenamed(const QString& OldName, const QString& NewName) {
    TScriptProject::DocumentRenamed(OldName, NewName);
    // Breakpoints are looked up and positions shown under this name, so it has to follow the
    // document.
    if (FModuleName == OldName) FModuleName = NewName;
}

void TEnableBasicProject::Finish() {
    // Idle again before the base class finishes, so that the next Run starts a new program and
    // does not try to resume this one.
    FRunState = cIdle;
    TScriptProject::Finish();
}

LongBool TEnableBasicProject::Compile() {
    // Without the engine nothing could ever run: the run ends here, with the reason. A failure
    // of the project's own (a bad include) has been shown already.
    if (FEngine->Status() == -1) return 0;
    if (!EnableEngineAvailable() || FEngine->Status() != 0) {
        ShowError(EnableEngineAvailable()
                      ? QStringLiteral("The EnableBasic engine failed (status %1).").arg(FEngine->Status())
                      : QString::fromLatin1(cEnableEngineMissing));
        return 0;
    }
    FCompileOk = true;
    // SyntaxErrorFound clears FCompileOk while the engine compiles, so the flag is set to true
    // beforehand. ExecuteProgram later puts its own handler in place of this one.
    FEngine->OnError = [this](TEnable&, const TEnOutputInfo& Info) { SyntaxErrorFound(Info); };
    FEngine->Compile();
    // Reached with FCompileOk still true when the engine failed without reporting a syntax error.
    // With one reported, a second message is left out.
    if (FCompileOk && FEngine->Status() != 0) {
        ShowError(QStringLiteral("The EnableBasic engine failed (status %1).").arg(FEngine->Status()));
        FCompileOk = false;
    }
    return FCompileOk ? -1 : 0;
}

QVariant TEnableBasicProject::Run() {
    // A program is already under way, its ExecuteProgram still on the call stack. Changing the
    // state is enough: that loop reads it and goes on. Started from idle, the call returns when
    // the program has ended.
    if (FRunState != cIdle) {
        FRunState = cRunning;
        return QVariant();
    }
    FRunState = cRunning;
    return ExecuteProgram();
}

void TEnableBasicProject::RunToCursor(const QString&, int32_t Line) {
    // Set before Run, which does not return until the program ends when started from idle. The
    // unit name is not needed, as there is one module.
    FRunToLine = Line;
    Run();
}

void TEnableBasicProject::Step(TRunState Asked) {
    // With a program under way the request is just noted, and the switch in ExecuteProgram carries
    // it out for one statement.
    if (FRunState != cIdle) {
        FRunState = Asked;
        return;
    }
    // Started idle: the first statement is a stop, and the step asked there goes on from it.
    FBreakAtNext = true;
    FRunState = cRunning;
    ExecuteProgram();
}

QVariant TEnableBasicProject::ExecuteProgram() {
    // Runs on every way out of the function, exceptions included: a cursor line not reached is
    // forgotten and the project becomes idle again.
    struct TEnd {
        TEnableBasicProject* P;
        ~TEnd() {
            P->FRunToLine = -1;
            P->Finish();
        }
    } end{this};
    Reset();
    FEngine->OnError = [this](TEnable&, const TEnOutputInfo& Info) { RunErrorFound(Info); };
    // An error left from before this run would otherwise end it at the first check.
    ApplicationError().clear();
    // Gets the engine going; from here Line() tells which statement comes next, so the loop can
    // pause on it before it is run.
    FEngine->DebugStepInto();
    // The line of the statement the last step ran, where an application function's error is shown.
    int32_t stepped = FEngine->Line() - 1;
    for (;;) {
        // A long run keeps the program painting and answering, so the user can stop it; the
        // break key's request is a stop before the next statement.
        KeepResponsive();
        if (PauseRequested()) {
            ClearPauseRequest();
            FBreakAtNext = true;
        }
        const int32_t line = FEngine->Line() - 1;
        if (ReportApplicationError(stepped) || line < 0 || FStopRequested) break;
        // The engine cannot go on: the run ends instead of asking it again.
        if (FEngine->Status() != 0) {
            ShowError(QStringLiteral("The EnableBasic engine failed (status %1).").arg(FEngine->Status()));
            break;
        }
        // With FBreakAtNext set, ShouldStop is not asked, so a pause made by stepping does not use
        // up the cursor line.
        if (FBreakAtNext || ShouldStop(line)) {
            FBreakAtNext = false;
            PauseAt(line);
            // A stop asked for during the pause ends the run before the statement shown is
            // executed.
            if (FStopRequested) break;
        }
        stepped = line;
        switch (FRunState) {
        case cStepInto:
            FEngine->DebugStepInto();
            FBreakAtNext = true;
            FRunState = cRunning;
            break;
        case cStepOver:
            FEngine->DebugStep();
            FBreakAtNext = true;
            FRunState = cRunning;
            break;
        default:
            // A free run also goes by DebugStepInto, so that statements inside called procedures
            // come past the breakpoint check too.
            FEngine->DebugStepInto();
            break;
        }
    }
    return QVariant();
}

bool TEnableBasicProject::ShouldStop(int32_t Line) {
    bool stop = Line == FRunToLine;
    if (!stop && FBreakPoints) stop = FBreakPoints->IsBreakPointEnabled(FModuleName, Line) != 0;
    // Whichever stop comes first ends the run to the cursor: with the cursor at 9 and a breakpoint
    // at 3, the pause at 3 forgets 9. The resting value -1 matches no line, since the loop ends on
    // negative ones.
    if (stop) FRunToLine = -1;
    return stop;
}

// A stop the editor cannot show goes on at once: the loop then steps on, so a run never
// stays on one line.
void TEnableBasicProject::PauseAt(int32_t Line) {
    if (ShowPosition(QString(), FModuleName, Line)) WaitWhilePaused();
}

bool TEnableBasicProject::ReportApplicationError(int32_t Line) {
    if (ApplicationError().isEmpty()) return false;
    // Taken and cleared in one go before anything is shown, so the same error cannot be reported
    // twice.
    const QString message = std::exchange(ApplicationError(), QString());
    // The line of the last step may be -1 when the engine had none to give; the message then
    // points to the first line.
    const int32_t line = std::max(Line, 0);
    // The message box is the fallback for when ReportRuntimeError answers false.
    if (!ReportRuntimeError(QString(), FModuleName, line, 0, message))
        ShowErrorMessage(FModuleName, line, 0, false, message);
    FStopRequested = true;
    return true;
}

void TEnableBasicProject::RunErrorFound(const TEnOutputInfo& Info) {
    const QString message = CutMessage(QString::fromUtf8(Info.Message ? Info.Message : ""), true);
    const int32_t line = Info.Line - 1;
    const int32_t column = Info.Position;
    if (!ReportRuntimeError(QString(), FModuleName, line, column, message))
        ShowErrorMessage(FModuleName, line, column, false, message);
    // The engine calls this in the middle of a step, so the run is not ended here; the loop sees
    // the flag once the step has returned.
    FStopRequested = true;
}

void TEnableBasicProject::SyntaxErrorFound(const TEnOutputInfo& Info) {
    const QString message = CutMessage(QString::fromUtf8(Info.Message ? Info.Message : ""), false);
    // The tail of the message is cut here, whereas a run-time error keeps it. Each syntax error
    // the engine reports passes through here, and a single one makes Compile answer 0.
    ReportSyntaxError(QString(), FModuleName, Info.Line - 1, Info.Position, message);
    FCompileOk = false;
}

QString TEnableBasicProject::Evaluate(const QString& Expression, int32_t) {
    QString text;
    // The expression goes to the engine as the name of a variable. While the engine's status is
    // not 0, the text stays empty.
    FEngine->GetVariableValue(Expression, text);
    return text;
}

void RegisterEnableBasicProject() {
    // The static's initializer runs once however often this is called, so the kind is not
    // registered twice.
    static const bool registered = [] {
        RegisterScriptProjectClass(QStringLiteral(".bas"), [] {
            return InterfacePtr<IInterface>(static_cast<IBasicScriptProject*>(new TEnableBasicProject));
        });
        return true;
    }();
    (void)registered;
}

} // namespace quillrun
