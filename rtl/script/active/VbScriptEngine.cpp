#include "rtl/script/active/VbScriptEngine.h"

#include <cmath>
#include <mutex>

#include <QDateTime>

#include "rtl/script/active/VbScriptCompiler.h"
#include "rtl/script/active/VbScriptLibrary.h"
#include "rtl/script/DCScriptMarshal.h"
#include "rtl/script/DCScriptRegistry.h"
#include "rtl/script/DCWrappers.h"
#include "rtl/script/delphi/DCBinProg.h"
#include "rtl/script/delphi/DCCompiler.h"
#include "rtl/script/delphi/DCDelphiRunner.h"
#include "rtl/script/delphi/DCVariantOps.h"

namespace {

// ---- the Err object

// Number, Description, Source, Clear and Raise as scripts know them; the hidden __Catch
// takes a caught error in (after On Error Resume Next) and answers whether it goes on up.
class TVbErrObject final : public TScriptObject {
public:
    enum : int32_t { idNumber, idDescription, idSource, idClear, idRaise, idCatch };
    int32_t GetIDOfName(const QString& name) override {
        static const char* const names[] = {"Number", "Description", "Source", "Clear", "Raise", "__Catch"};
        if (name.isEmpty()) return idNumber;
        for (int32_t i = 0; i < 6; ++i)
            if (name.compare(QLatin1String(names[i]), Qt::CaseInsensitive) == 0) return i;
        return cUnknownDispID;
    }
    TScriptResult Invoke(int32_t dispId, uint16_t flags, std::vector<TScriptValue>& args,
                         TScriptValue* result, TExcepInfo* info) override {
        const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
        TScriptValue value;
        switch (dispId) {
        case idNumber:
            if (put && !args.empty()) FNumber = args.front().Deref().AsInteger();
            value = TScriptValue(FNumber);
            break;
        case idDescription:
            if (put && !args.empty()) FDescription = args.front().Deref().AsText();
            value = TScriptValue(FDescription);
            break;
        case idSource:
            if (put && !args.empty()) FSource = args.front().Deref().AsText();
            value = TScriptValue(FSource);
            break;
        case idClear:
            Clear();
            break;
        case idRaise: {
            // Arguments come last first: Raise number[, source[, description]].
            if (args.empty()) return DISP_E_BADPARAMCOUNT;
            const size_t n = args.size();
            FPendingNumber = args[n - 1].Deref().AsInteger();
            FPendingSource = n >= 2 ? args[n - 2].Deref().AsText() : u"VBScript"_qs;
            QString description = vbs_lib::ErrorDescription(FPendingNumber);
            if (description.isEmpty()) description = u"Unknown runtime error"_qs;
            if (n >= 3) description = args[n - 3].Deref().AsText();
            FPending = true;
            if (info) info->Description = description;
            return DISP_E_EXCEPTION;
        }
        case idCatch: {
            if (args.size() != 2) return DISP_E_BADPARAMCOUNT;
            const QString message = args[1].Deref().AsText();
            const bool resume = args[0].Deref().AsBoolean();
            if (FPending) {
                FNumber = FPendingNumber;
                FSource = FPendingSource;
                FPending = false;
                FDescription = message.section(u"\r\n"_qs, -1);
            } else if (int64_t number = 0; vbs_lib::TakeRaised(message, number, FDescription)) {
                FNumber = number;
                FSource = u"VBScript runtime error"_qs;
            } else {
                FNumber = NumberOf(message);
                FSource = u"VBScript runtime error"_qs;
                FDescription = vbs_lib::ErrorDescription(FNumber);
                if (FNumber == 1000 || FDescription.isEmpty()) FDescription = message.section(u"\r\n"_qs, -1);
            }
            value = TScriptValue(!resume);
            break;
        }
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
        if (result) *result = value;
        return S_SCRIPT_OK;
    }

private:
    void Clear() {
        FNumber = 0;
        FDescription.clear();
        FSource.clear();
        FPending = false;
    }
    // The numbers scripts test for, from the executor's messages.
    static int64_t NumberOf(const QString& message) {
        if (message.contains(u"by zero"_qs, Qt::CaseInsensitive)) return 11;
        if (message.contains(u"out of bounds"_qs, Qt::CaseInsensitive) ||
            message.contains(u"out of range"_qs, Qt::CaseInsensitive))
            return 9;
        if (message.contains(u"mismatch"_qs, Qt::CaseInsensitive) ||
            message.contains(u"Could not convert"_qs, Qt::CaseInsensitive) ||
            message.contains(u"is not a valid"_qs, Qt::CaseInsensitive))
            return 13;
        if (message.contains(u"Undeclared identifier"_qs, Qt::CaseInsensitive) ||
            message.contains(u"does not exist"_qs, Qt::CaseInsensitive))
            return 438;
        if (message.contains(u"Wrong  number of params"_qs, Qt::CaseInsensitive) ||
            message.contains(u"Wrong number of"_qs, Qt::CaseInsensitive))
            return 450;
        if (message.contains(u"is nil"_qs, Qt::CaseInsensitive)) return 424;
        if (message.contains(u"overflow"_qs, Qt::CaseInsensitive)) return 6;
        return 1000;
    }

    int64_t FNumber = 0;
    QString FDescription;
    QString FSource;
    bool FPending = false;
    int64_t FPendingNumber = 0;
    QString FPendingSource;
};

// ---- the engine

// The script's routines for the host; the name "" (global code) is answered and does
// nothing, since the global code ran when the engine connected.
// A call from the host starts the routines' stack afresh when no routine of the unit runs;
// a call that a routine made keeps it.
class TVbDispatch final : public TScriptObject {
public:
    TVbDispatch(TScriptObjectPtr inner, std::shared_ptr<std::vector<TAxFrame>> frames)
        : FInner(std::move(inner))
        , FFrames(std::move(frames)) {}
    int32_t GetIDOfName(const QString& name) override {
        if (name.isEmpty()) return cMainId;
        return FInner->GetIDOfName(name);
    }
    TScriptResult Invoke(int32_t dispId, uint16_t flags, std::vector<TScriptValue>& args,
                         TScriptValue* result, TExcepInfo* info) override {
        if (dispId == cMainId) return S_SCRIPT_OK;
        if (FCalls == 0) FFrames->clear();
        ++FCalls;
        struct TLeave {
            int32_t& Calls;
            ~TLeave() { --Calls; }
        } leave{FCalls};
        return FInner->Invoke(dispId, flags, args, result, info);
    }
    bool IsMethod(int32_t dispId) override { return dispId != cMainId && FInner->IsMethod(dispId); }

private:
    static constexpr int32_t cMainId = 0x7ffffff0;
    TScriptObjectPtr FInner;
    std::shared_ptr<std::vector<TAxFrame>> FFrames;
    int32_t FCalls = 0;
};

// The code the wrappers give the exception a registered routine raised.
constexpr int32_t cLibraryExceptionCode = 9999;

// A failed call's number for Err: what the host object returned (the low word of a
// VBScript error code, the whole code otherwise), or VBScript's number for the failure the
// dispatch answered. Errors of the library's routines were noted where they were raised.
void NoteCallError(int32_t code, const TExcepInfo& info, const QString& message) {
    int64_t number = 0;
    switch (code) {
    case DISP_E_UNKNOWNNAME:
    case DISP_E_MEMBERNOTFOUND:
        number = 438;
        break;
    case DISP_E_BADPARAMCOUNT:
        number = 450;
        break;
    case DISP_E_TYPEMISMATCH:
        number = 13;
        break;
    case DISP_E_EXCEPTION:
        if (info.Code == 0 || info.Code == cLibraryExceptionCode) return;
        number = (static_cast<uint32_t>(info.Code) & 0xffff0000u) == 0x800a0000u ? (info.Code & 0xffff)
                                                                                 : info.Code;
        break;
    default:
        return;
    }
    QString description = vbs_lib::ErrorDescription(number);
    if (code == DISP_E_EXCEPTION && !info.Description.isEmpty()) description = info.Description;
    vbs_lib::NoteRaised(message, number, description);
}

// The names the front end gives the unit's global code and its temporaries.
bool IsHiddenName(const QString& name) {
    return name.startsWith(u"__"_qs);
}

class TVbScriptEngine final : public TActiveScriptEngine {
public:
    TVbScriptEngine(TAxScriptRunner& runner, TVbDialect dialect)
        : FRunner(runner)
        , FDialect(dialect)
        , FProgram(nullptr, u"VBScript"_qs) {
        RegisterVbScriptLibrary();
        FProgram.OnError = [this](TScriptRunner*, const TExcepInfo& info, int32_t charNo, int32_t lineNo,
                                  bool& handled) {
            // The character counts in the DelphiScript text, not in the unit's: only the line is told.
            (void)charNo;
            FRunner.DoError(info, 1, lineNo, handled);
        };
        FProgram.OnCallError = [](const QString&, int32_t code, const TExcepInfo& info,
                                  const QString& message) { NoteCallError(code, info, message); };
        auto library = std::make_shared<TDCompWrapper>(nullptr, &TVbScriptRunner_Class, false);
        library->SetRunner(&TVbScriptRunner_Class, {}, {}, {});
        FProgram.AddNamedObject(u"VBScriptSystem"_qs, true, library);
        FProgram.AddNamedObject(u"Err"_qs, false, std::make_shared<TVbErrObject>());
        // New: the objects of the unit's classes call its routines while the engine lives.
        FProgram.AddNamedObject(u"__VbObjects"_qs, true,
                                vbs_lib::MakeObjectFactory([alive = FAlive] { return *alive; }));
        // The executor reports the routines it enters and leaves while a debugger looks on.
        FProgram.SetOnEnterProc(
            [this](int32_t line, int32_t callerLine, const QString& name, const TScriptArray&) {
                if (!FFrames->empty() && callerLine > 0) FFrames->back().Line = callerLine;
                FFrames->push_back({name, line});
            });
        FProgram.SetOnLeaveProc([this](int32_t, int32_t, const QString&, const TScriptArray&) {
            if (!FFrames->empty()) FFrames->pop_back();
        });
    }

    ~TVbScriptEngine() override { *FAlive = nullptr; }
    TVbScriptEngine(const TVbScriptEngine&) = delete;
    TVbScriptEngine& operator=(const TVbScriptEngine&) = delete;

    bool AddNamedItem(const QString& name, bool globalMembers, TScriptObjectPtr object) override {
        if (!object) return false;
        FProgram.AddNamedObject(name, globalMembers, std::move(object));
        return true;
    }
    void RemoveNamedItem(const QString& name) override { FProgram.RemoveNamedObject(name); }

    bool ParseText(const QString& text, const QString& scriptName) override {
        QString translated;
        try {
            translated = TranslateVbScript(
                text, [this](const QString& name) { return FProgram.HasNamedObject(name); }, FDialect);
        } catch (const EVbCompileError& e) {
            TExcepInfo info;
            info.Source = u"VBScript compilation error"_qs;
            info.Description = e.Message();
            bool handled = false;
            FRunner.DoError(info, e.Column, e.Line, handled);
            return false;
        }
        try {
            return FProgram.Compile(translated, scriptName);
        } catch (const ECompilerError&) {
            return false;
        } catch (const EScriptAbort&) {
            return false;
        }
    }

    TScriptObjectPtr GetScriptDispatch() override {
        if (!FDispatch) {
            FDispatch = std::make_shared<TVbDispatch>(FProgram.GetDispatch(), FFrames);
            try {
                FProgram.RunMain();
            } catch (const ECompilerError&) {
                // Reported through DoError already.
            } catch (const EScriptAbort&) {}
        }
        return FDispatch;
    }

    QStringList FunctionNames() override {
        QStringList names;
        if (const THalCompiler* compiler = FProgram.Compiler())
            for (const TIdentListItem* ident : compiler->Tables().Idents.Items())
                if (ident->Kind != ikVariable && !ident->FullName.isEmpty() &&
                    !ident->FullName.startsWith(u"__"_qs) && !ident->FullName.contains(u'.'))
                    names << ident->FullName;
        return names;
    }

    void Close() override { FProgram.Stop(); }
    void Interrupt() override { FProgram.Stop(); }
    // The executor asks the hooks at each line; the translated text keeps the unit's lines.
    void SetPauseHooks(TAbstractDebugObject* hooks) override { FProgram.SetDebugObject(hooks); }
    int32_t CurrentLine() override { return FProgram.GetCurrentLine(); }
    void PrepareStep(bool over) override {
        if (!FProgram.Program()) return; // nothing compiled, nothing to step
        if (over)
            FProgram.PrepareStepOver();
        else
            FProgram.PrepareStepInto();
    }
    std::vector<TAxFrame> CallStack() override {
        std::vector<TAxFrame> frames;
        for (auto it = FFrames->rbegin(); it != FFrames->rend(); ++it)
            if (!IsHiddenName(it->Procedure))
                frames.push_back({it->Procedure, it == FFrames->rbegin() ? CurrentLine() : it->Line});
        return frames;
    }
    TScriptValue Evaluate(const QString& expression) override {
        const QString translated = TranslateVbExpression(
            expression, [this](const QString& name) { return FProgram.HasNamedObject(name); }, FDialect);
        return FProgram.Evaluate(translated);
    }

    TDelphiRunner& Program() { return FProgram; }

private:
    TAxScriptRunner& FRunner;
    TVbDialect FDialect;
    TDelphiRunner FProgram;
    // The program while the engine lives, for objects that outlive it.
    std::shared_ptr<TDelphiRunner*> FAlive = std::make_shared<TDelphiRunner*>(&FProgram);
    TScriptObjectPtr FDispatch;
    // The routines running now, outermost first; the line of each but the innermost is
    // where it called the next.
    std::shared_ptr<std::vector<TAxFrame>> FFrames = std::make_shared<std::vector<TAxFrame>>();
};

} // namespace

std::unique_ptr<TActiveScriptEngine> CreateVbScriptEngine(TAxScriptRunner& runner, TVbDialect dialect) {
    return std::make_unique<TVbScriptEngine>(runner, dialect);
}
