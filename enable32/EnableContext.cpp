/*
 * Compiles the appended texts as one program and runs it on a coroutine's stack, so that it can
 * halt between two statements and go on later. Compile builds the runner, the hooks and the
 * engine; Step and Execute set the hooks' mode and switch stacks through Resume. On the program's
 * stack the executor calls Pause, which notes the line and yields back to the step. Calls to
 * native functions go through CallNative, which builds C arguments from a signature and reads
 * changed ones back. EndRun has to unwind a halted program before its engine or libraries go.
 */
#include "enable32/EnableContext.h"

#include <ffi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "enable32/EnableLibrary.h"
#include "enable32/EnableRecord.h"
#include "platform/Modules.h"
#include "rtl/script/active/AxScriptRunner.h"
#include "rtl/script/active/VbScriptEngine.h"
#include "rtl/script/delphi/DCBinProg.h"
#include "rtl/script/delphi/DCDelphiRunner.h"

namespace enable32 {

// The runner the VBScript engine reports its errors to.
class TEnableRunner final : public TAxScriptRunner {
public:
    explicit TEnableRunner(const QString& Name)
        : TAxScriptRunner(nullptr, Name) {}
    TClass RunnerClass() const override { return &TVbScriptRunner_Class; }
    QUuid GetEngineClassId() const override { return cVBScriptClassId; }
};

// The executor asks these before each record: a step that is asked for stops at the next
// statement of the script, leaving the program's stack where it is.
class TEnableHooks final : public TAbstractDebugObject {
public:
    enum TMode { mRun, mInto, mOver };
    explicit TEnableHooks(TEnableContext& Context)
        : FContext(Context) {}

    bool IsStepping() override { return FStepping; }
    void SetStepping(bool Stepping) override { FStepping = Stepping; }
    bool IsStopRequested() override { return FEnding; }
    // A step into stops at the first record of a new line of the script, whatever it does: the
    // heading of a routine it enters too, so the routine's first line is shown.
    bool IsBreakpoint(TDCScripter*, int32_t Line) override { return FInto && FContext.InScript(Line); }
    void SetCurrentScripter(TDCScripter*) override {}
    void StepOutReached() override {}
    void Pause(bool Paused) override {
        TCoroutine* run = FContext.FRun.get();
        // An expression evaluated while the program stands still runs outside its stack.
        if (!Paused || !run || !run->Inside()) return;
        if (FEnding) throw EScriptAbort(u"The program was ended."_qs);
        const int32_t line = FContext.Engine()->CurrentLine();
        // Code of an earlier text is not shown: the same mode is armed again and the program goes
        // on without yielding.
        if (!FContext.InScript(line)) {
            Arm();
            return;
        }
        FContext.FPausedLine = line;
        // Control returns to the Resume that switched in, and Yield comes back only at the next
        // step, run or ending. In the last case the throw below unwinds the program's frames, so
        // their destructors run; merely dropping the stack would skip them.
        run->Yield();
        if (FEnding) throw EScriptAbort(u"The program was ended."_qs);
    }

    // Makes the executor stop at the next statement the mode asks for (none: never). A step
    // over is the executor's own: it stops only when the calls made on the line have returned.
    void Arm() {
        FInto = Mode == mInto;
        FStepping = false;
        if (Mode == mOver) FContext.Engine()->PrepareStep(true);
    }

    TMode Mode = mRun;
    bool FEnding = false;

private:
    TEnableContext& FContext;
    bool FStepping = false;
    bool FInto = false;
};

namespace {

// The context whose program or expression is being run. Resume and ValueOf put the outer one back,
// so runs of different contexts can nest.
TEnableContext* gRunning = nullptr;

// The lines of a text: each ends with a line end, the last one's optional.
int32_t LineCountOf(const QString& Text) {
    if (Text.isEmpty()) return 0;
    return int32_t(Text.count(u'\n')) + (Text.endsWith(u'\n') ? 0 : 1);
}

QString ValueText(const TScriptValue& Value) {
    const TScriptValue& v = Value.Deref();
    if (v.IsEmpty()) return QString();
    if (v.IsNull()) return u"Null"_qs;
    if (v.Kind() == TScriptValue::vkBoolean) return v.AsBoolean() ? u"True"_qs : u"False"_qs;
    if (v.Kind() == TScriptValue::vkArray) return u"(array)"_qs;
    if (const QString record = RecordText(v); !record.isEmpty()) return record;
    if (v.Kind() == TScriptValue::vkObject) return v.AsObject() ? u"(object)"_qs : u"Nothing"_qs;
    return v.AsText();
}

} // namespace

TEnableContext::TEnableContext(int32_t Id, const QString& Name)
    : FId(Id)
    , FName(Name) {
    RegisterEnableLibrary();
}

TEnableContext::~TEnableContext() {
    // The program unwinds first, while the library code it may still call is loaded.
    EndRun();
    for (const auto& [name, module] : FLibraries)
        FreeLibrary(module);
}

TEnableContext* TEnableContext::Running() {
    return gRunning;
}

void TEnableContext::AppendText(const QString& Text) {
    FTexts.push_back(Text);
}

bool TEnableContext::InScript(int32_t SourceLine) const {
    if (FFirstLines.empty()) return false;
    return SourceLine >= FFirstLines.back() && SourceLine <= FLineCount;
}

int32_t TEnableContext::LocalLine(int32_t SourceLine) const {
    for (size_t i = FFirstLines.size(); i > 0; --i)
        if (SourceLine >= FFirstLines[i - 1]) return SourceLine - FFirstLines[i - 1] + 1;
    return SourceLine;
}

void TEnableContext::Report(int32_t SourceLine, int32_t Position, const QString& Message) {
    if (!Output) return;
    const QByteArray message = Message.toUtf8();
    TEnOutputInfo info{};
    info.Context = FId;
    info.Kind = 1;
    info.Line = LocalLine(SourceLine);
    // The executor counts characters from 1, the application from 0.
    info.Position = int16_t(std::clamp(Position - 1, 0, 32767));
    info.Message = message.constData();
    Output(&info);
}

void TEnableContext::Print(const QString& Text) {
    if (!Output) return;
    const QByteArray text = Text.toUtf8();
    TEnOutputInfo info{};
    info.Context = FId;
    info.Text = text.constData();
    Output(&info);
}

int32_t TEnableContext::Compile() {
    // The order matters: a halted program unwinds with its engine and hooks still there, then the
    // engine goes before the hooks it was given and the runner it was built on.
    EndRun();
    FEngine.reset();
    FHooks.reset();
    FRunner.reset();
    FCompiled = false;
    QString source;
    FFirstLines.clear();
    FLineCount = 0;
    for (const QString& text : FTexts) {
        FFirstLines.push_back(FLineCount + 1);
        FLineCount += LineCountOf(text);
        source += text;
        if (!text.isEmpty() && !text.endsWith(u'\n')) source += u'\n';
    }
    FRunner = std::make_unique<TEnableRunner>(FName.isEmpty() ? u"EnableBasic"_qs : FName);
    bool failed = false;
    // This handler refers to the local failed, so it has to be replaced before Compile returns.
    FRunner->OnError = [this, &failed](TScriptRunner*, const TExcepInfo& Info, int32_t CharNo, int32_t LineNo,
                                       bool& Handled) {
        failed = true;
        Report(LineNo, CharNo, Info.Description);
        Handled = false;
    };
    FHooks = std::make_unique<TEnableHooks>(*this);
    FEngine = CreateVbScriptEngine(*FRunner, TVbDialect::EnableBasic);
    FEngine->SetPauseHooks(FHooks.get());
    const bool parsed = FEngine->ParseText(source, FRunner->ScriptName());
    // Errors of the run come through here too, once the compile is over.
    FRunner->OnError = [this](TScriptRunner*, const TExcepInfo& Info, int32_t CharNo, int32_t LineNo,
                              bool& Handled) {
        Report(LineNo, CharNo, Info.Description);
        Handled = false;
    };
    if (!parsed || failed) return esCompileErrors;
    FCompiled = true;
    return 0;
}

// Switches to the program's stack and returns when it yields or finishes. The current script
// runner is switched along with the stack: the program gets back the one it had when it last
// stopped (none at first), and the caller's is restored afterwards.
void TEnableContext::Resume() {
    TEnableContext* outer = std::exchange(gRunning, this);
    TDelphiRunner* callers = TDelphiRunner::ExchangeCurrent(FRunningRunner);
    FRun->Resume();
    FRunningRunner = TDelphiRunner::ExchangeCurrent(callers);
    gRunning = outer;
}

int32_t TEnableContext::Step(bool Over, int32_t& Line) {
    if (!FCompiled) return esNotCompiled;
    if (FRun && FRun->Inside()) return esBadArgument;
    if (FRun && FRun->Finished()) {
        Line = 0;
        return 0;
    }
    // Before the first statement there is no line to step over, so the first step is a step into
    // either way.
    FHooks->Mode = Over && FRun ? TEnableHooks::mOver : TEnableHooks::mInto;
    if (!FRun) {
        // The global code, then Main; an error has been reported when it ends the run.
        FRun = std::make_unique<TCoroutine>([this] {
            try {
                // An exception must end here: the coroutine aborts the process when one leaves its
                // body.
                FEngine->GetScriptDispatch();
            } catch (const std::exception&) {}
        });
    }
    FHooks->Arm();
    Resume();
    Line = FRun->Finished() ? 0 : LocalLine(FPausedLine);
    return 0;
}

// Starts the program with a step into if it has not begun, then lets it run from where it stands.
// On an ended program Resume does nothing and the answer is 0. Errors of the run reach the
// application through Output, not through the status.
int32_t TEnableContext::Execute() {
    int32_t line = 1;
    if (!FCompiled) return esNotCompiled;
    if (!FRun) {
        const int32_t status = Step(false, line);
        if (status != 0) return status;
    }
    if (FRun->Inside()) return esBadArgument;
    FHooks->Mode = TEnableHooks::mRun;
    FHooks->Arm();
    Resume();
    return 0;
}

void TEnableContext::EndRun() {
    if (!FRun) return;
    // A program held between two statements unwinds its own stack before it goes.
    for (int tries = 0; tries < 8 && FRun->Started() && !FRun->Finished() && !FRun->Inside(); ++tries) {
        FHooks->FEnding = true;
        Resume();
    }
    // When this is called from the program's own stack, freeing the run would unmap the memory the
    // code stands on.
    if (FRun->Inside()) return;
    FRun.reset();
    if (FHooks) FHooks->FEnding = false;
}

// The expression runs on the caller's stack, so the hooks let it pass without yielding. gRunning
// is set for the library routines it may call, and an expression that fails gives an empty text.
QString TEnableContext::ValueOf(const QString& Name) {
    if (!FEngine || !FCompiled || Name.trimmed().isEmpty()) return QString();
    TEnableContext* outer = std::exchange(gRunning, this);
    QString text;
    try {
        text = ValueText(FEngine->Evaluate(Name));
    } catch (const std::exception&) {
        text.clear();
    }
    gRunning = outer;
    return text;
}

// ---- application functions

namespace {

struct TParam {
    bool ByRef = false;
    char Type = '%';
};

ffi_type* FfiTypeOf(char Type) {
    switch (Type) {
    case '$':
        return &ffi_type_pointer;
    case '&':
        return &ffi_type_sint32;
    case '!':
        return &ffi_type_float;
    case '#':
        return &ffi_type_double;
    default:
        return &ffi_type_sint16;
    }
}

// One argument's storage while the function runs.
struct TSlot {
    // Only the members the argument's type needs are filled. libffi is given addresses inside the
    // slot, so it must not move before the call is over.
    int16_t Short = 0;
    int32_t Long = 0;
    float Single = 0;
    double Double = 0;
    char* Text = nullptr;
    QByteArray Bytes;
    void* Pointer = nullptr;
};

// True is -1 and an empty value 0. A real is rounded half away from zero, 2.5 to 3 and -2.5 to -3.
// The caller then narrows: 40000 as a 16-bit argument arrives as -25536.
int64_t WholeOf(const TScriptValue& Value) {
    const TScriptValue& v = Value.Deref();
    if (v.IsEmpty()) return 0;
    if (v.Kind() == TScriptValue::vkBoolean) return v.AsBoolean() ? -1 : 0;
    if (v.Kind() == TScriptValue::vkInteger) return v.AsInteger();
    return int64_t(std::llround(v.AsReal()));
}

char* CopyOf(const QByteArray& Bytes) {
    char* block = static_cast<char*>(std::malloc(size_t(Bytes.size()) + 1));
    if (!block) throw std::bad_alloc();
    std::memcpy(block, Bytes.constData(), size_t(Bytes.size()) + 1);
    return block;
}

} // namespace

namespace {

// Calls the function at Address with the signature's types; answers the result, then each
// parameter's value after the call. A text the application answers is a block of malloc
// that becomes the caller's; a library's text stays the library's and is only read.
TScriptArray CallNative(void* Address, const QString& Name, const QString& Signature,
                        const std::vector<TScriptValue>& Args, bool OwnedTextResult) {
    // The signature is pairs of a passing mode (r by reference, anything else by value) and a
    // type, then a colon and the result's type. "v$r&:%" gives a text by value, a 32-bit integer
    // by reference and a 16-bit result. Without a colon result stays 0 and the function answers
    // nothing.
    std::vector<TParam> params;
    char result = 0;
    for (qsizetype i = 0; i < Signature.size(); ++i) {
        if (Signature[i] == u':') {
            result = i + 1 < Signature.size() ? char(Signature[i + 1].unicode()) : '%';
            break;
        }
        if (i + 1 >= Signature.size()) break;
        params.push_back({Signature[i] == u'r', char(Signature[i + 1].unicode())});
        ++i;
    }
    // Checked before the loop below, which reads Args by the parameters' count.
    if (params.size() != Args.size())
        throw EScriptError(QStringLiteral("Wrong number of arguments for %1: %2 given, %3 expected")
                               .arg(Name)
                               .arg(Args.size())
                               .arg(params.size()));

    const size_t n = params.size();
    std::vector<TSlot> cells(n);
    std::vector<ffi_type*> types(n);
    std::vector<void*> values(n);
    // Declared after cells, so it frees the texts before the slots go, on a throw as well. It
    // frees the pointer each slot holds by then, which may be the function's replacement.
    struct TFreeTexts {
        std::vector<TSlot>& Cells;
        ~TFreeTexts() {
            for (TSlot& slot : Cells)
                std::free(slot.Text);
        }
    } freeTexts{cells};
    for (size_t i = 0; i < n; ++i) {
        const TParam& p = params[i];
        TSlot& slot = cells[i];
        void* storage = nullptr;
        switch (p.Type) {
        case '$': {
            const TScriptValue& v = Args[i].Deref();
            slot.Bytes = (v.IsEmpty() ? QString() : v.AsText()).toUtf8();
            // A string variable the function may replace is a block of malloc, as the
            // function frees it when it assigns.
            if (p.ByRef)
                slot.Text = CopyOf(slot.Bytes);
            else
                slot.Pointer = const_cast<char*>(slot.Bytes.constData());
            storage = p.ByRef ? static_cast<void*>(&slot.Text) : static_cast<void*>(&slot.Pointer);
            break;
        }
        case '&':
            slot.Long = int32_t(WholeOf(Args[i]));
            storage = &slot.Long;
            break;
        case '!':
            slot.Single = float(Args[i].Deref().AsReal());
            storage = &slot.Single;
            break;
        case '#':
            slot.Double = Args[i].Deref().AsReal();
            storage = &slot.Double;
            break;
        default:
            slot.Short = int16_t(WholeOf(Args[i]));
            storage = &slot.Short;
            break;
        }
        if (p.ByRef) {
            types[i] = &ffi_type_pointer;
            // libffi wants the address of each argument. Here the argument is itself an address,
            // so values points to Pointer and Pointer to the storage: the function can write into
            // the slot, and for a text it receives a char**.
            slot.Pointer = storage;
            values[i] = &slot.Pointer;
        } else {
            types[i] = FfiTypeOf(p.Type);
            values[i] = storage;
        }
    }
    ffi_cif cif;
    if (ffi_prep_cif(&cif, FFI_DEFAULT_ABI, unsigned(n), result ? FfiTypeOf(result) : &ffi_type_void,
                     types.data()) != FFI_OK)
        throw EScriptError(QStringLiteral("Cannot call %1").arg(Name));
    // libffi widens an integer result shorter than a register to ffi_arg, so the room must be that
    // large; the casts below cut the value back to its own width, which also restores its sign.
    union {
        ffi_arg Integral;
        float Single;
        double Double;
        void* Pointer;
    } raw{};
    ffi_call(&cif, FFI_FN(Address), &raw, values.data());

    TScriptArray answer;
    answer.reserve(n + 1);
    switch (result) {
    case 0:
        answer.emplace_back();
        break;
    case '$': {
        char* text = static_cast<char*>(raw.Pointer);
        answer.emplace_back(QString::fromUtf8(text ? text : ""));
        if (OwnedTextResult) std::free(text);
        break;
    }
    case '&':
        answer.emplace_back(int64_t(int32_t(raw.Integral)));
        break;
    case '!':
        answer.emplace_back(double(raw.Single));
        break;
    case '#':
        answer.emplace_back(raw.Double);
        break;
    default:
        answer.emplace_back(int64_t(int16_t(raw.Integral)));
        break;
    }
    // Parameter i goes to place i + 1, changed or not. If "v$r&:%" is called with "ab" and 5,
    // answers 7 and sets its second argument to 9, the array is 7, "ab", 9.
    for (size_t i = 0; i < n; ++i) {
        const TParam& p = params[i];
        const TSlot& slot = cells[i];
        if (!p.ByRef) {
            answer.push_back(Args[i].Deref());
            continue;
        }
        switch (p.Type) {
        case '$':
            answer.emplace_back(QString::fromUtf8(slot.Text ? slot.Text : ""));
            break;
        case '&':
            answer.emplace_back(int64_t(slot.Long));
            break;
        case '!':
            answer.emplace_back(double(slot.Single));
            break;
        case '#':
            answer.emplace_back(slot.Double);
            break;
        default:
            answer.emplace_back(int64_t(slot.Short));
            break;
        }
    }
    return answer;
}

} // namespace

TScriptArray TEnableContext::CallApplication(const QString& Name, const QString& Signature,
                                             const std::vector<TScriptValue>& Args) {
    const QString upper = Name.toUpper();
    auto found = FAddresses.find(upper);
    // The address is asked for once per upper-case name, and a null answer is remembered too: a
    // callback registered later is not asked for that name again.
    if (found == FAddresses.end())
        found =
            FAddresses.emplace(upper, GetProcAddr ? GetProcAddr(FId, upper.toUtf8().constData()) : nullptr)
                .first;
    void* address = found->second;
    if (!address) throw EScriptError(QStringLiteral("The application has no function %1").arg(Name));
    return CallNative(address, Name, Signature, Args, true);
}

TScriptArray TEnableContext::CallLibrary(const QString& Library, const QString& Routine,
                                         const QString& Signature, const std::vector<TScriptValue>& Args) {
    // The compiler lets no path through; a name given here by another way is refused the same.
    if (Library.isEmpty() || Library.contains(u'/'))
        throw EScriptError(QStringLiteral("The library \"%1\" is not a library's name").arg(Library));
    // A loaded library is kept for later calls, while a failed load leaves no entry and is tried
    // again next time.
    auto library = FLibraries.find(Library);
    if (library == FLibraries.end()) {
        HMODULE module = LoadLibrary(Library);
        if (!module)
            throw EScriptError(
                QStringLiteral("The library %1 was not found: %2").arg(Library, LastModuleError()));
        library = FLibraries.emplace(Library, module).first;
    }
    void* address = GetProcAddress(library->second, Routine.toUtf8().constData());
    if (!address)
        throw EScriptError(QStringLiteral("The library %1 has no routine %2").arg(Library, Routine));
    return CallNative(address, Routine, Signature, Args, false);
}

} // namespace enable32
