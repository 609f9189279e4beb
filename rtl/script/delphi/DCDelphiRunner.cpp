/*
 * Compiles a script or loads its compiled form, runs and steps it, and offers its names to the
 * host through a dispatch object. Compile and LoadCompiledCode fill FCompiler, and MakeProgram
 * then builds the identifier table and the program that the run methods need. Runs started by the
 * host report errors through RunReported and RaiseScriptError, which end in an exception; failures
 * inside Invoke go through ReportCallError and can come back as a result code. A thread-local
 * pointer names the runner at work, and FCaller links it to the one that called it, so that an
 * error can be left to a caller that handles it.
 */
#include "rtl/script/delphi/DCDelphiRunner.h"

#include <cstdio>
#include <utility>

#include "platform/TextCase.h"
#include "rtl/script/DCScripter.h"
#include "rtl/script/DCWrappers.h"
#include "rtl/script/delphi/DCCompiler.h"
#include "rtl/script/delphi/DCEvaluator.h"
#include "rtl/script/delphi/DCSysRoutines.h"

const TMetaClass TDelphiRunner_Class("TDelphiRunner", &TScriptRunner_Class);

namespace {

// Constants are numbered from here upwards. Invoke tests this range before the identifiers, so
// identifier numbers have to stay below it.
constexpr int32_t cConstIdBase = TDelphiRunner::cConstantDispIdBase;
// Names under which the runner's built-in routines and the global routines are reached.
const QString cSystemObject = QStringLiteral("DelphiScriptSystem");
const QString cGlobalsObject = QStringLiteral("vcl");

// Each thread has its own current runner.
thread_local TDelphiRunner* tCurrentRunner = nullptr;

} // namespace

TDelphiRunner* TDelphiRunner::Current() {
    return tCurrentRunner;
}

// Hands back the previous runner so that the caller can restore it later. Unlike TCurrentScope,
// this leaves FCaller alone.
TDelphiRunner* TDelphiRunner::ExchangeCurrent(TDelphiRunner* runner) {
    return std::exchange(tCurrentRunner, runner);
}

TDelphiRunner::TCurrentScope::TCurrentScope(TDelphiRunner* runner)
    : FSaved(tCurrentRunner)
    , FRunner(runner)
    , FSavedCaller(runner ? runner->FCaller : nullptr) {
    // A runner that enters itself again keeps its caller; otherwise FCaller would point to the
    // runner itself and the link to the real caller would be lost.
    if (runner && FSaved != runner) runner->FCaller = FSaved;
    tCurrentRunner = runner;
}

// Scopes must end in the reverse order of their creation, because each one puts back what it
// found. The runner must still exist at this point.
TDelphiRunner::TCurrentScope::~TCurrentScope() {
    tCurrentRunner = FSaved;
    if (FRunner) FRunner->FCaller = FSavedCaller;
}

bool TDelphiRunner::CallerHandlesErrors() const {
    // Bounded: units that call one another in a circle end the walk.
    int32_t depth = 0;
    // While this one runs its caller is noted; once its run has ended (its failed call is
    // being reported), the caller is the runner current again.
    const TDelphiRunner* first = FCaller ? FCaller : tCurrentRunner;
    // Reaching this runner ends the walk too, so its own except blocks do not count. If A calls B
    // and A is in an except block, B gets true.
    for (const TDelphiRunner* caller = first; caller && caller != this && depth < 64;
         caller = caller->FCaller, ++depth)
        if (caller->FProgram && caller->FProgram->InExceptBlock()) return true;
    return false;
}

// The message is inserted last, so a percent sign followed by a digit inside it is not taken for a
// placeholder. FText keeps the message without the position.
ECompilerError::ECompilerError(const QString& message, int32_t line, int32_t charNo)
    : Exception(QStringLiteral("Error at Line: %1  Char: %2\r\n%3").arg(line).arg(charNo).arg(message))
    , FLine(line)
    , FChar(charNo)
    , FText(message) {}

// The runner as the host sees it: its routines and variables by member number.
class TDelphiRunnerDispatch final : public TScriptObject {
public:
    explicit TDelphiRunnerDispatch(TDelphiRunner* runner)
        : FRunner(runner) {}
    // The dispatch object is shared and can outlive its runner. Once detached, it knows no names
    // and every Invoke answers DISP_E_MEMBERNOTFOUND.
    void Detach() { FRunner = nullptr; }

    // Numbers come in three ranges: identifiers from 1 up, named objects from -2 down and
    // constants from cConstIdBase up. The search runs in that order, so a script identifier hides
    // a named object or constant of the same name.
    int32_t GetIDOfName(const QString& name) override {
        if (!FRunner) return cUnknownDispID;
        TDelphiRunner& r = *FRunner;
        // Remembers the last name found, compared with its case. Compile and LoadCompiledCode
        // clear it, since identifier numbers belong to one compiled program. Names that were not
        // found are not remembered.
        if (!name.isEmpty() && name == r.FCachedName) return r.FCachedId;
        int32_t id = cUnknownDispID;
        if (r.FCompiler) {
            const int32_t i = r.IdentIndex(name);
            if (i >= 0) id = i + 1;
        }
        if (id == cUnknownDispID && r.HasNamedObject(name)) {
            qsizetype i = FNamed.indexOf(UpperCased(name));
            if (i < 0) {
                FNamed.append(UpperCased(name));
                i = FNamed.size() - 1;
            }
            // The first object gets -2 and the fourth -5. The list only grows, so a number once
            // given keeps its meaning.
            id = -static_cast<int32_t>(i) - 2;
        }
        if (id == cUnknownDispID && r.FCompiler && r.FCompiler->Tables().DeclConsts.IsDeclared(name)) {
            qsizetype i = FConsts.indexOf(UpperCased(name));
            if (i < 0) {
                FConsts.append(UpperCased(name));
                i = FConsts.size() - 1;
            }
            id = cConstIdBase + static_cast<int32_t>(i);
        }
        if (id == cUnknownDispID) return id;
        r.FCachedName = name;
        r.FCachedId = id;
        return id;
    }

    // The range of dispId tells what is meant and the flags tell what to do with it. Arguments
    // arrive last first; for an assignment the value comes before the indexes.
    TScriptResult Invoke(int32_t dispId, uint16_t flags, std::vector<TScriptValue>& args,
                         TScriptValue* result, TExcepInfo* info) override {
        if (!FRunner) return DISP_E_MEMBERNOTFOUND;
        TDelphiRunner& r = *FRunner;
        QString source;
        try {
            r.CheckCompiled();
            // A named object may be fetched by a method call as well as by a property read, while
            // a constant below accepts only the read.
            const bool get = (flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)) != 0;
            if (dispId <= -2) {
                // Reverses the numbering of GetIDOfName: -5 gives index 3.
                const qsizetype i = -dispId - 2;
                if (i >= FNamed.size() || !get) return DISP_E_MEMBERNOTFOUND;
                if (result) *result = TScriptValue(r.NamedObject(FNamed[i]));
                return S_SCRIPT_OK;
            }
            if (dispId >= cConstIdBase) {
                const qsizetype i = dispId - cConstIdBase;
                if (i >= FConsts.size() || !(flags & DISPATCH_PROPERTYGET)) return DISP_E_MEMBERNOTFOUND;
                if (result) *result = r.FCompiler->Tables().DeclConsts.GetValue(FConsts[i]);
                return S_SCRIPT_OK;
            }
            const std::vector<const TIdentListItem*>& idents = r.IdentTable();
            if (dispId < 1 || dispId > static_cast<int32_t>(idents.size())) return DISP_E_MEMBERNOTFOUND;
            const TIdentListItem* ident = idents[static_cast<size_t>(dispId - 1)];
            // Kept outside the try block so that the handler can name the member that failed. It
            // stays empty for an error raised before this line.
            source = ident->FullName;
            const bool routine = ident->Kind != ikVariable;
            if ((flags & DISPATCH_METHOD) && routine) {
                const auto params = static_cast<int32_t>(ident->Params.size());
                // Parameters with defaults may be left out: with three parameters and one default,
                // two or three arguments are accepted.
                const auto required = params - static_cast<int32_t>(ident->Defaults.size());
                const auto n = static_cast<int32_t>(args.size());
                if (n < required || n > params) {
                    if (info) info->Description = QStringLiteral("Bad parameters count");
                    return DISP_E_BADPARAMCOUNT;
                }
                CallIdent(ident, args, result);
                return S_SCRIPT_OK;
            }
            // A routine read as a property is called and its result returned. When the flags hold
            // both method and read, routines were already dealt with above and variables arrive
            // here.
            if (flags & DISPATCH_PROPERTYGET) {
                TScriptValue value;
                if (routine)
                    CallIdent(ident, args, &value);
                else
                    value = r.FProgram->OperandAddr(ident->Slot)
                                ? r.FProgram->OperandAddr(ident->Slot)->Deref()
                                : TScriptValue();
                if (!args.empty() && !routine) value = IndexOf(value, args.front());
                if (result) *result = value;
                return S_SCRIPT_OK;
            }
            if ((flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) && !routine && !args.empty()) {
                TScriptValue* var = r.FProgram->OperandAddr(ident->Slot);
                if (!var) return DISP_E_MEMBERNOTFOUND;
                if (args.size() == 1) {
                    // Deref on both sides writes to the variable referred to, not over the
                    // reference, and stores the plain value.
                    var->Deref() = args.front().Deref();
                    return S_SCRIPT_OK;
                }
                // The value first, then the indexes last first.
                TScriptValue* at = &var->Deref();
                // For a[1, 2] := v the arguments are v, 2, 1. The loop takes k = 2 and then k = 1,
                // so it steps into element 1 first and then into its element 2.
                for (size_t k = args.size() - 1; k >= 1; --k) {
                    // Null means that the value at this level is not an array; that is reported
                    // like an index out of range.
                    TScriptArray* items = at->Deref().MutableArray();
                    const int64_t i = args[k].AsInteger();
                    if (!items || i < 0 || i >= static_cast<int64_t>(items->size()))
                        throw EScriptRunError(QStringLiteral("Variant or safe array index out of bounds"));
                    at = &(*items)[static_cast<size_t>(i)];
                }
                at->Deref() = args.front().Deref();
                return S_SCRIPT_OK;
            }
            return DISP_E_MEMBERNOTFOUND;
        } catch (const std::exception& e) {
            // With UseExceptions the original exception reaches the caller unchanged; otherwise it
            // becomes a result code with a description.
            if (r.UseExceptions) throw;
            TExcepInfo local;
            // The caller may pass no info, but ReportCallError needs a place for the text.
            TExcepInfo& out = info ? *info : local;
            out.Description = ExceptionText(e);
            out.Source = source;
            try {
                r.ReportCallError(QString(), DISP_E_EXCEPTION, out);
            } catch (const std::exception&) {
                // Reported to the caller through the result code and the error information.
            }
            return DISP_E_EXCEPTION;
        }
    }

    // Named objects and constants lie outside the identifier range and give false.
    bool IsMethod(int32_t dispId) override {
        if (!FRunner) return false;
        const std::vector<const TIdentListItem*>& idents = FRunner->IdentTable();
        return dispId >= 1 && dispId <= static_cast<int32_t>(idents.size()) &&
               idents[static_cast<size_t>(dispId - 1)]->Kind != ikVariable;
    }

private:
    // The identifier with an empty name stands for the main block, which takes no arguments and
    // leaves result untouched.
    void CallIdent(const TIdentListItem* ident, std::vector<TScriptValue>& args, TScriptValue* result) {
        if (ident->FullName.isEmpty())
            FRunner->FProgram->RunMainBlock();
        else
            FRunner->FProgram->CallProc(ident->Slot, args, ident, result);
    }

    // Arrays count from 0 and raise an error outside their range. Text counts from 1 and gives an
    // empty string instead: for abc, index 1 gives a, while 0 and 4 give nothing. An object is
    // asked with an empty member name and the index as argument.
    static TScriptValue IndexOf(const TScriptValue& value, const TScriptValue& index) {
        if (value.Kind() == TScriptValue::vkArray) {
            const TScriptArray& items = value.AsArray();
            const int64_t i = index.AsInteger();
            if (i < 0 || i >= static_cast<int64_t>(items.size()))
                throw EScriptRunError(QStringLiteral("Variant or safe array index out of bounds"));
            return items[static_cast<size_t>(i)];
        }
        if (value.Kind() == TScriptValue::vkObject)
            return CallByName(*value.AsObject(), QString(), DISPATCH_PROPERTYGET, {index});
        const QString text = value.AsText();
        const int64_t i = index.AsInteger();
        return i >= 1 && i <= text.size() ? TScriptValue(QString(text[static_cast<qsizetype>(i - 1)]))
                                          : TScriptValue(QString());
    }

    // Not owned; null after Detach.
    TDelphiRunner* FRunner;
    // Upper-case names whose positions make up the member numbers, so entries must not be removed
    // or reordered. The same holds for FConsts.
    QStringList FNamed;
    QStringList FConsts;
};

TDelphiRunner::TDelphiRunner(TDCScripter* scripter, const QString& language)
    : TScriptRunner(scripter, language)
    , FDispatch(std::make_shared<TDelphiRunnerDispatch>(this)) {
    RegisterDelphiScript();
    // A unit run under a debugger (its own or its root unit's) compiles in debug mode.
    if (scripter) FDebugObject = scripter->GetDebugger();
    auto system = std::make_shared<TDCompWrapper>(nullptr, &TDelphiRunner_Class, false);
    system->SetRunner(&TDelphiRunner_Class, {}, {}, {});
    AddNamedObject(cGlobalsObject, true, NullWrapper());
    AddNamedObject(cSystemObject, true, system);
}

TDelphiRunner::~TDelphiRunner() {
    // Must come first: others may still hold the dispatch object, and it would otherwise keep a
    // pointer to a destroyed runner.
    FDispatch->Detach();
    FreeProgram();
}

TScriptObjectPtr TDelphiRunner::GetDispatch() {
    return FDispatch;
}

void TDelphiRunner::Reset() {
    if (FProgram) FProgram->Reset();
}

void TDelphiRunner::Stop() {
    if (FProgram) FProgram->Stop();
}

// The program and the identifier pointers come from the compiler's tables, so the compiler is
// released last.
void TDelphiRunner::FreeProgram() {
    FProgram.reset();
    FIdents.clear();
    FIdentIndex.clear();
    FCompiler.reset();
}

// Gives a zero-based position, or -1 for an unknown name; the dispatch object adds 1 to it. The
// index is built at the first ASCII lookup and dropped whenever the identifier table changes.
int32_t TDelphiRunner::IdentIndex(const QString& name) {
    // The compiler's names ignore the case of ASCII letters only: other names are looked
    // up in its table.
    if (!IsAscii(name)) return FCompiler ? FCompiler->Tables().Idents.IndexOf(name) : -1;
    if (FIdentIndex.isEmpty() && !FIdents.empty()) {
        FIdentIndex.reserve(static_cast<qsizetype>(FIdents.size()));
        for (size_t i = 0; i < FIdents.size(); ++i)
            if (IsAscii(FIdents[i]->FullName))
                FIdentIndex.insert(UpperCased(FIdents[i]->FullName), static_cast<int32_t>(i));
    }
    return FIdentIndex.value(UpperCased(name), -1);
}

// Shared last step of Compile and LoadCompiledCode. The name index is cleared because its
// positions belong to the former table, and the hooks are copied because the program is a new
// object.
void TDelphiRunner::MakeProgram() {
    FIdents = std::as_const(FCompiler->Tables()).Idents.Items();
    FIdentIndex.clear();
    FProgram = std::make_unique<TBinProg>(FCompiler->Image(), FIdents, this);
    FProgram->OnEnterProc = FOnEnterProc;
    FProgram->OnLeaveProc = FOnLeaveProc;
}

// Returns true or throws. The former program is released first, so after a failed compile there is
// none and CheckCompiled refuses to run.
bool TDelphiRunner::Compile(const QString& source, const QString& fileName) {
    FreeProgram();
    FCachedName.clear();
    TCompileHost host;
    host.CheckUnknownNames = CheckUnknownNames;
    if (TDCScripter* scripter = Scripter()) {
        // The unit's settings: its constants, suffixes, user variables and error handling.
        host.EqualsAssignment = scripter->EqualsAssignment;
        host.ResolveConstant = [scripter](const QString& name, TScriptValue& value) {
            return scripter->ResolveConstant(name, value);
        };
        host.CheckConstantSuffix = [scripter](const QString& suffix, double& value) {
            return scripter->CheckConstantSuffix(suffix, value);
        };
        host.IsUserVariable = [scripter](const QString& name) {
            return scripter->GetUserVarIndex(name) >= 0;
        };
        // The scripter's settings replace the runner's own at every compile; a runner without a
        // scripter keeps what was set on it.
        UseExceptions = scripter->UseExceptions;
        SilentRun = scripter->SilentRun;
    }
    FCompiler = std::make_unique<THalCompiler>(source, fileName, host);
    FCompiler->SearchPaths = SearchPaths;
    try {
        FCompiler->Compile();
    } catch (const ECompileError& e) {
        // Always throws, so no program is made from a failed compile.
        RaiseScriptError(e.Message(), e.Line(), e.Column());
    }
    MakeProgram();
    FSource = source;
    return true;
}

void TDelphiRunner::GetVariableNames(QStringList& names) {
    names.clear();
    // Entries such as Sum.Result, in any case, are left out of the list.
    for (const TIdentListItem* ident : IdentTable())
        if (ident->Kind == ikVariable && !ident->FullName.contains(u".RESULT"_qs, Qt::CaseInsensitive))
            names.append(ident->FullName);
}

void TDelphiRunner::SaveCompiledCode(QIODevice& stream) {
    if (!FCompiler || !FProgram) throw Exception(QStringLiteral("Script is not parsed"));
    QByteArray bytes;
    // With source text at hand, a separate compiler produces the code to save and the running
    // program is not touched. After LoadCompiledCode there is no source, so the loaded code itself
    // is saved.
    if (!FSource.isEmpty()) {
        THalCompiler fresh(FSource, QString());
        fresh.SearchPaths = SearchPaths;
        fresh.Compile();
        bytes = fresh.SavedCode().Save();
    } else {
        bytes = FCompiler->SavedCode().Save();
    }
    if (stream.write(bytes) != bytes.size()) throw EStreamError(QStringLiteral("Stream write error"));
}

void TDelphiRunner::LoadCompiledCode(QIODevice& stream) {
    FreeProgram();
    FCachedName.clear();
    const TSavedCode code = TSavedCode::Load(stream.readAll());
    FCompiler = std::make_unique<THalCompiler>(code);
    // An older source left here would make SaveCompiledCode write that script instead of the
    // loaded one.
    FSource.clear();
    MakeProgram();
}

TScriptValue TDelphiRunner::Evaluate(const QString& text) {
    if (text.isEmpty()) return TScriptValue();
    TExprParser parser(this);
    return parser.EvaluateExpression(text);
}

void TDelphiRunner::CheckCompiled() const {
    if (!FProgram) throw Exception(QStringLiteral("Compile before run"));
}

// Only arms the step; the program moves on with the next Run, from StepInto or Resume. Debug mode
// is switched on here, but not by PrepareStepOver.
void TDelphiRunner::PrepareStepInto() {
    CheckCompiled();
    FProgram->SetDebugMode(true);
    FProgram->SetStepInto();
}

void TDelphiRunner::PrepareStepOver() {
    CheckCompiled();
    FProgram->SetStepOver();
}

void TDelphiRunner::StepInto() {
    PrepareStepInto();
    FProgram->Run();
}

void TDelphiRunner::StepOver() {
    PrepareStepOver();
    FProgram->Run();
}

int32_t TDelphiRunner::GetCurrentLine() {
    return FProgram ? FProgram->CurrentLine() : -1;
}

// When there is no failed instruction, line and charNo keep their former values.
bool TDelphiRunner::ErrorPlace(int32_t& line, int32_t& charNo) const {
    const TInstruction* at = FProgram ? FProgram->ErrorInstruction() : nullptr;
    if (!at) return false;
    line = at->LineNo;
    charNo = at->CharNo;
    return true;
}

QStringList TDelphiRunner::UsedUnitNames() const {
    return FCompiler ? FCompiler->UsedUnits() : QStringList();
}

int32_t TDelphiRunner::CurrentLineAt() const {
    return FProgram ? FProgram->CurrentLineAt() : -1;
}

void TDelphiRunner::Resume() {
    CheckCompiled();
    FProgram->Run();
}

// Passing null forgets the debugger but does not turn debug mode off in an existing program.
void TDelphiRunner::SetDebugObject(TAbstractDebugObject* debug) {
    FDebugObject = debug;
    if (debug && FProgram) FProgram->SetDebugMode(true);
}

// The hook is kept here for programs made later and also given to the present one. SetOnLeaveProc
// does the same.
void TDelphiRunner::SetOnEnterProc(TProcHook hook) {
    FOnEnterProc = std::move(hook);
    if (FProgram) FProgram->OnEnterProc = FOnEnterProc;
}

void TDelphiRunner::SetOnLeaveProc(TProcHook hook) {
    FOnLeaveProc = std::move(hook);
    if (FProgram) FProgram->OnLeaveProc = FOnLeaveProc;
}

// An Output handler replaces standard output entirely. Without one the text goes out as UTF-8 and
// is flushed each time, so a failed write shows up at this call.
void TDelphiRunner::WriteOutput(const QString& text) {
    if (Output) return Output(text);
    const QByteArray bytes = text.toUtf8();
    if (std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout) !=
            static_cast<size_t>(bytes.size()) ||
        std::fflush(stdout) != 0)
        throw EInOutError(QStringLiteral("I/O error %1").arg(105));
}

// These two exception types are what RaiseScriptError throws, so the error has been reported
// already. Their handlers stand before the general one to keep it from being reported again.
void TDelphiRunner::RunReported(const std::function<void()>& run) {
    CheckCompiled();
    try {
        run();
    } catch (const EScriptAbort&) {
        throw;
    } catch (const ECompilerError&) {
        throw;
    } catch (const std::exception& e) {
        const TInstruction* at = FProgram->ErrorInstruction();
        // Without a failed instruction the position is given as 0, 0.
        RaiseScriptError(ExceptionText(e), at ? at->LineNo : 0, at ? at->CharNo : 0);
    }
}

void TDelphiRunner::RunMain() {
    RunReported([this] { FProgram->RunMainBlock(); });
}

// Arguments are expected last first. Only routines can be run: variables are refused, and so are
// named objects and constants, whose numbers lie outside the identifier table. This refusal is
// thrown directly and does not pass through DoError.
TScriptValue TDelphiRunner::RunProcedure(const QString& name, std::vector<TScriptValue> argsLastFirst) {
    CheckCompiled();
    const int32_t id = FDispatch->GetIDOfName(name);
    const std::vector<const TIdentListItem*>& idents = IdentTable();
    if (id < 1 || id > static_cast<int32_t>(idents.size()) ||
        idents[static_cast<size_t>(id - 1)]->Kind == ikVariable)
        throw Exception(QStringLiteral("Undeclared identifier: %1").arg(name));
    const TIdentListItem* ident = idents[static_cast<size_t>(id - 1)];
    TScriptValue result;
    RunReported([&] { FProgram->CallProc(ident->Slot, argsLastFirst, ident, &result); });
    return result;
}

// Never returns normally. EScriptAbort means that a handler dealt with the error or that the
// runner is silent; otherwise ECompilerError carries the message and its place.
void TDelphiRunner::RaiseScriptError(const QString& message, int32_t lineNo, int32_t charNo) {
    TExcepInfo info;
    info.Description = message;
    bool handled = false;
    // DoError takes the character before the line, the reverse of this method's own order.
    DoError(info, charNo, lineNo, handled);
    if (handled || Silent || SilentRun) throw EScriptAbort(message);
    throw ECompilerError(message, lineNo, charNo);
}

bool TDelphiRunner::KnownCallError(int32_t code) {
    return code == DISP_E_MEMBERNOTFOUND || code == DISP_E_TYPEMISMATCH || code == DISP_E_BADPARAMCOUNT;
}

QString TDelphiRunner::CallErrorMessage(int32_t code) {
    switch (code) {
    case DISP_E_MEMBERNOTFOUND:
        return QStringLiteral("Property does not exist or is readonly");
    case DISP_E_TYPEMISMATCH:
        return QStringLiteral("Parameter type mismatch");
    case DISP_E_BADPARAMCOUNT:
        return QStringLiteral(" Wrong  number of params");
    default:
        return QStringLiteral("Unknown error");
    }
}

// OnCallError hears of every failure first. Then the error is either thrown to the script or
// caller, or passed to DoError, after which this method returns normally.
void TDelphiRunner::ReportCallError(const QString& name, int32_t code, TExcepInfo& info) {
    if (OnCallError)
        OnCallError(name, code, info, info.Description.isEmpty() ? CallErrorMessage(code) : info.Description);
    // The source goes on its own line before the message: source Foo with a type mismatch and no
    // description gives Foo, then Parameter type mismatch.
    auto raise = [&] {
        QString text = info.Source;
        if (!text.isEmpty()) text += u"\r\n"_qs;
        text += info.Description.isEmpty() ? CallErrorMessage(code) : info.Description;
        throw EScriptRunError(text);
    };
    // Without a handler to decide, the failure is the caller's error: never an Empty
    // result that looks like success.
    if ((FProgram && FProgram->InTryBlock()) || UseExceptions || !OnError || CallerHandlesErrors()) raise();
    // An exception brings its own description and source; for other codes the standard text and
    // the member's name replace whatever was there.
    if (code != DISP_E_EXCEPTION) {
        info.Description = CallErrorMessage(code);
        info.Source = name;
    }
    const TInstruction* at = FProgram ? FProgram->ErrorInstruction() : nullptr;
    bool handled = false;
    DoError(info, at ? at->CharNo : 0, at ? at->LineNo : 0, handled);
    // An error nobody handled ends the script: the program is stopped, then reset. A handled one
    // leaves the program as it is.
    if (!handled && FProgram) {
        FProgram->Stop();
        FProgram->Reset();
    }
}

// Looks for the name among named objects, then the with objects, then the global objects. True
// means that the lookup and any call succeeded. After false, failed tells a found member whose
// call failed from a name not found; it is written only when a member is called, so the caller
// must set it beforehand.
bool TDelphiRunner::LookupGlobal(const QString& name, uint16_t flags, std::vector<TScriptValue>& args,
                                 TScriptValue& result, TScriptResult& code, TExcepInfo& info,
                                 const std::vector<TScriptObjectPtr>& withStack, bool* failed,
                                 TCallSiteCache* cache) {
    auto invoke = [&](IScriptObject& object, int32_t id) {
        code = object.Invoke(id, flags, args, &result, &info);
        *failed = code != S_SCRIPT_OK;
        return !*failed;
    };
    // A cached result holds only while the generation of names is the one it was stored under.
    const bool current = cache && cache->Valid && cache->Generation == NamesGeneration();
    // Named objects come before the with objects in the search, so this result is valid inside a
    // with block too. Other cached members are used only when withStack is empty, since a with
    // object could have a member of that name.
    if (current && cache->IsNamed) {
        result = TScriptValue(cache->Object);
        return true;
    }
    if (current && withStack.empty()) {
        // A copy: the call may run script code that refills this cache.
        TScriptObjectPtr object = cache->Object;
        // Reads and calls can go straight to the cached routine; assignments still need Invoke.
        const TMethodInfo* routine =
            (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) == 0 ? cache->Routine : nullptr;
        if (routine) {
            // The cast holds because Routine is set only after a dynamic_cast to TDCompWrapper has
            // succeeded on the same object.
            code = static_cast<TDCompWrapper&>(*object).CallRoutine(*routine, args, &result, &info);
            *failed = code != S_SCRIPT_OK;
            return !*failed;
        }
        return invoke(*object, cache->DispId);
    }
    if (TScriptObjectPtr named = NamedObject(name)) {
        if (cache) *cache = TCallSiteCache{NamesGeneration(), named, 0, true, true};
        result = TScriptValue(named);
        return true;
    }
    // The innermost with object is asked first. What is found here is not cached, as the same
    // place in the script may meet another object next time.
    for (auto it = withStack.rbegin(); it != withStack.rend(); ++it) {
        if (!*it) continue;
        const int32_t id = (*it)->GetIDOfName(name);
        if (id != cUnknownDispID) return invoke(**it, id);
    }
    const QStringList& globals = GlobalObjects();
    // Runs backwards, so a global object later in the list hides the members of earlier ones.
    for (qsizetype i = globals.size() - 1; i >= 0; --i) {
        TScriptObjectPtr object = NamedObject(globals[i]);
        if (!object) continue;
        const int32_t id = object->GetIDOfName(name);
        if (id == cUnknownDispID) continue;
        // Filled before the call, because the call may run script code that uses this cache. The
        // entry stays even if the call fails, since the name was still resolved.
        if (cache) {
            *cache = TCallSiteCache{NamesGeneration(), object, id, false, true};
            if (const auto* wrapper = dynamic_cast<const TDCompWrapper*>(object.get()))
                cache->Routine = wrapper->RoutineOf(id);
        }
        return invoke(*object, id);
    }
    return false;
}
