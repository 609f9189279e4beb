#include "rtl/script/active/VbScriptEngine.h"

#include <cmath>
#include <mutex>

#include <QDateTime>

#include "rtl/script/active/VbScriptCompiler.h"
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
            const QString description =
                n >= 3 ? args[n - 3].Deref().AsText() : QStringLiteral("Unknown runtime error");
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
            } else {
                FNumber = NumberOf(message);
                FSource = u"VBScript runtime error"_qs;
            }
            FDescription = message.section(u"\r\n"_qs, -1);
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
        auto library = std::make_shared<TDCompWrapper>(nullptr, &TVbScriptRunner_Class, false);
        library->SetRunner(&TVbScriptRunner_Class, {}, {}, {});
        FProgram.AddNamedObject(u"VBScriptSystem"_qs, true, library);
        FProgram.AddNamedObject(u"Err"_qs, false, std::make_shared<TVbErrObject>());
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
    TScriptObjectPtr FDispatch;
    // The routines running now, outermost first; the line of each but the innermost is
    // where it called the next.
    std::shared_ptr<std::vector<TAxFrame>> FFrames = std::make_shared<std::vector<TAxFrame>>();
};

// ---- the library

const TScriptValue& D(const TScriptValue& v) {
    return v.Deref();
}

// VBScript rounds to even, as its integer conversions do; a value no integer holds is an
// overflow, not a wrapped number.
int64_t RoundEven(double x) {
    const double r = std::nearbyint(x);
    if (!(r > -9.2e18 && r < 9.2e18)) throw EScriptError(u"Overflow"_qs);
    return static_cast<int64_t>(r);
}

// The most characters Space and String make and the most elements an array gets: a script
// asking for more gets an error, never an allocation that fails.
constexpr int64_t cMaxMade = 0x1000000;

int64_t ToLong(const TScriptValue& v);

int64_t CountArg(const TScriptValue& v, const char* name) {
    const int64_t n = ToLong(v);
    if (n < 0 || n > cMaxMade)
        throw EScriptError(
            QStringLiteral("Invalid procedure call or argument: '%1'").arg(QLatin1String(name)));
    return n;
}

int64_t ToLong(const TScriptValue& v) {
    const TScriptValue& d = D(v);
    if (d.Kind() == TScriptValue::vkInteger) return d.AsInteger();
    if (d.Kind() == TScriptValue::vkBoolean) return d.AsBoolean() ? -1 : 0;
    if (d.IsEmpty()) return 0;
    return RoundEven(d.AsReal());
}

QString ToText(const TScriptValue& v) {
    const TScriptValue& d = D(v);
    if (d.IsEmpty() || d.IsNull()) return QString();
    if (d.Kind() == TScriptValue::vkBoolean) return d.AsBoolean() ? u"True"_qs : u"False"_qs;
    return d.AsText();
}

TScriptValue Cat(TScriptValue a, TScriptValue b) {
    if (D(a).IsNull() && D(b).IsNull()) return TScriptValue::Null();
    return TScriptValue(ToText(a) + ToText(b));
}

// A text result of the last call keeps its room: the characters go into it when it is
// the result's own and no argument shares it.
void SetText(TScriptValue& result, QStringView first, QStringView second = {}) {
    QString* out = result.TextPtr();
    const qsizetype size = first.size() + second.size();
    // No part may lie in the room itself (a call whose result is one of its arguments).
    const auto outside = [out](QStringView part) {
        const QChar* begin = out->constData();
        return part.isEmpty() || part.data() + part.size() <= begin || part.data() >= begin + out->capacity();
    };
    if (out && out->isDetached() && out->capacity() >= size && outside(first) && outside(second)) {
        out->resize(size);
        std::copy(first.begin(), first.end(), out->data());
        std::copy(second.begin(), second.end(), out->data() + first.size());
        return;
    }
    QString text;
    text.reserve(size);
    text.append(first).append(second);
    result = TScriptValue(std::move(text));
}

bool DirectCat(const TScriptValue* const* args, int32_t count, TScriptValue& result) {
    if (count != 2) return false;
    const QString* a = args[0]->Deref().TextPtr();
    const QString* b = args[1]->Deref().TextPtr();
    if (!a || !b) return false;
    SetText(result, *a, *b);
    return true;
}

TScriptValue IDiv(TScriptValue a, TScriptValue b) {
    if (D(a).IsNull() || D(b).IsNull()) return TScriptValue::Null();
    const int64_t d = ToLong(b);
    if (d == 0) throw EDivisionByZero(u"Division by zero"_qs);
    const int64_t x = ToLong(a);
    // The one quotient that does not fit: the smallest integer divided by -1.
    if (d == -1) return TScriptValue(static_cast<int64_t>(0ull - static_cast<uint64_t>(x)));
    return TScriptValue(x / d);
}

TScriptValue Mod(TScriptValue a, TScriptValue b) {
    if (D(a).IsNull() || D(b).IsNull()) return TScriptValue::Null();
    const int64_t d = ToLong(b);
    if (d == 0) throw EDivisionByZero(u"Division by zero"_qs);
    if (d == -1) return TScriptValue(int64_t{0});
    return TScriptValue(ToLong(a) % d);
}

bool DirectMod(const TScriptValue* const* args, int32_t count, TScriptValue& result) {
    if (count != 2) return false;
    const int64_t* a = args[0]->Deref().IntegerPtr();
    const int64_t* b = args[1]->Deref().IntegerPtr();
    if (!a || !b || *b == 0 || *b == -1) return false;
    result = TScriptValue(*a % *b);
    return true;
}

double Pow(double a, double b) {
    return std::pow(a, b);
}

bool Is(TScriptValue a, TScriptValue b) {
    const TScriptValue& x = D(a);
    const TScriptValue& y = D(b);
    auto object = [](const TScriptValue& v) -> const IScriptObject* {
        if (v.Kind() == TScriptValue::vkObject) return v.AsObject().get();
        if (v.IsEmpty() || v.IsNull()) return nullptr;
        throw EScriptError(u"Object required"_qs);
    };
    return object(x) == object(y);
}

bool ForCond(TScriptValue i, TScriptValue end, TScriptValue step) {
    const double s = D(step).AsReal();
    return s >= 0 ? D(i).AsReal() <= D(end).AsReal() : D(i).AsReal() >= D(end).AsReal();
}

// An array of upper bounds given (last first); one more element than each bound.
TScriptValue MakeArray(TScriptArgs boundsLastFirst, size_t k, const TScriptValue* old) {
    const int64_t upper = ToLong(boundsLastFirst[k]);
    if (upper < -1 || upper >= cMaxMade) throw EScriptError(u"Subscript out of range"_qs);
    TScriptArray items(static_cast<size_t>(upper + 1));
    const TScriptArray* previous =
        old && D(*old).Kind() == TScriptValue::vkArray ? &D(*old).AsArray() : nullptr;
    for (size_t i = 0; i < items.size(); ++i) {
        const TScriptValue* kept = previous && i < previous->size() ? &(*previous)[i] : nullptr;
        if (k > 0)
            items[i] = MakeArray(boundsLastFirst, k - 1, kept);
        else if (kept)
            items[i] = *kept;
    }
    return TScriptValue(std::move(items));
}

// All dimensions together stay within cMaxMade elements.
void CheckElementCount(TScriptArgs bounds) {
    int64_t total = 1;
    for (const TScriptValue& bound : bounds) {
        const int64_t upper = ToLong(bound);
        if (upper < -1 || upper >= cMaxMade) throw EScriptError(u"Subscript out of range"_qs);
        total *= upper + 1;
        if (total > cMaxMade) throw EScriptError(u"Out of memory"_qs);
    }
}

int64_t UBound(TScriptValue a) {
    const TScriptValue& d = D(a);
    if (d.Kind() != TScriptValue::vkArray) throw EScriptError(u"Type mismatch: 'UBound'"_qs);
    return static_cast<int64_t>(d.AsArray().size()) - 1;
}

// The elements For Each walks: an array's, or an object's by its Count and its default
// indexed property (Item when it has no default).
TScriptValue Items(TScriptValue value) {
    const TScriptValue& d = D(value);
    if (d.Kind() == TScriptValue::vkArray) return d;
    if (d.Kind() != TScriptValue::vkObject || !d.AsObject())
        throw EScriptError(u"Object not a collection"_qs);
    IScriptObject& object = *d.AsObject();
    const int64_t count = CallByName(object, u"Count"_qs, DISPATCH_PROPERTYGET, {}).Deref().AsInteger();
    TScriptArray items;
    QString member;
    if (object.GetIDOfName(QString()) == cUnknownDispID) member = u"Item"_qs;
    for (int64_t i = 0; i < count; ++i)
        items.push_back(
            CallByName(object, member, DISPATCH_PROPERTYGET | DISPATCH_METHOD, {TScriptValue(i)}).Deref());
    return TScriptValue(std::move(items));
}

// Arguments last first, as variadic routines get them; this gives argument n (from 0).
const TScriptValue& Arg(TScriptArgs args, size_t n) {
    return args[args.size() - 1 - n].Deref();
}

void Need(TScriptArgs args, size_t lo, size_t hi, const char* name) {
    if (args.size() < lo || args.size() > hi)
        throw EScriptError(QStringLiteral("Wrong number of arguments or invalid property assignment: '%1'")
                               .arg(QLatin1String(name)));
}

QString Mid(TScriptArgs args) {
    Need(args, 2, 3, "Mid");
    const QString s = ToText(Arg(args, 0));
    const int64_t start = ToLong(Arg(args, 1));
    if (start < 1) throw EScriptError(u"Invalid procedure call or argument: 'Mid'"_qs);
    const int64_t n = args.size() == 3 ? ToLong(Arg(args, 2)) : s.size();
    if (n < 0) throw EScriptError(u"Invalid procedure call or argument: 'Mid'"_qs);
    return s.mid(static_cast<qsizetype>(start - 1), static_cast<qsizetype>(n));
}

int64_t InStr(TScriptArgs args) {
    Need(args, 2, 4, "InStr");
    size_t k = 0;
    int64_t start = 1;
    if (args.size() >= 3) start = ToLong(Arg(args, k++));
    const QString s = ToText(Arg(args, k++));
    const QString find = ToText(Arg(args, k++));
    const bool text = args.size() == 4 && ToLong(Arg(args, 3)) == 1;
    if (start < 1) throw EScriptError(u"Invalid procedure call or argument: 'InStr'"_qs);
    if (start > s.size() + 1) return 0;
    return s.indexOf(find, start - 1, text ? Qt::CaseInsensitive : Qt::CaseSensitive) + 1;
}

int64_t InStrRev(TScriptArgs args) {
    Need(args, 2, 3, "InStrRev");
    const QString s = ToText(Arg(args, 0));
    const QString find = ToText(Arg(args, 1));
    const int64_t start = args.size() == 3 ? ToLong(Arg(args, 2)) : -1;
    return s.lastIndexOf(find, start < 0 ? -1 : start - find.size()) + 1;
}

QString Replace(TScriptArgs args) {
    Need(args, 3, 6, "Replace");
    QString s = ToText(Arg(args, 0));
    const bool text = args.size() == 6 && ToLong(Arg(args, 5)) == 1;
    return s.replace(ToText(Arg(args, 1)), ToText(Arg(args, 2)),
                     text ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

TScriptValue Split(TScriptArgs args) {
    Need(args, 1, 2, "Split");
    const QString s = ToText(Arg(args, 0));
    const QString by = args.size() == 2 ? ToText(Arg(args, 1)) : u" "_qs;
    TScriptArray items;
    if (!s.isEmpty())
        for (const QString& part : s.split(by))
            items.emplace_back(part);
    return TScriptValue(std::move(items));
}

QString Join(TScriptArgs args) {
    Need(args, 1, 2, "Join");
    const QString by = args.size() == 2 ? ToText(Arg(args, 1)) : u" "_qs;
    QStringList parts;
    for (const TScriptValue& item : Arg(args, 0).AsArray())
        parts << ToText(item);
    return parts.join(by);
}

int64_t StrComp(TScriptArgs args) {
    Need(args, 2, 3, "StrComp");
    const bool text = args.size() == 3 && ToLong(Arg(args, 2)) == 1;
    const int c = QString::compare(ToText(Arg(args, 0)), ToText(Arg(args, 1)),
                                   text ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

QString TypeName(TScriptValue v) {
    switch (D(v).Kind()) {
    case TScriptValue::vkEmpty:
        return u"Empty"_qs;
    case TScriptValue::vkNull:
        return u"Null"_qs;
    case TScriptValue::vkBoolean:
        return u"Boolean"_qs;
    case TScriptValue::vkInteger:
        return D(v).AsInteger() >= INT16_MIN && D(v).AsInteger() <= INT16_MAX ? u"Integer"_qs : u"Long"_qs;
    case TScriptValue::vkReal:
        return u"Double"_qs;
    case TScriptValue::vkText:
        return u"String"_qs;
    case TScriptValue::vkObject:
        return D(v).AsObject() ? u"Object"_qs : u"Nothing"_qs;
    case TScriptValue::vkArray:
        return u"Variant()"_qs;
    default:
        return u"Unknown"_qs;
    }
}

int64_t VarType(TScriptValue v) {
    switch (D(v).Kind()) {
    case TScriptValue::vkEmpty:
        return 0;
    case TScriptValue::vkNull:
        return 1;
    case TScriptValue::vkBoolean:
        return 11;
    case TScriptValue::vkInteger:
        return D(v).AsInteger() >= INT16_MIN && D(v).AsInteger() <= INT16_MAX ? 2 : 3;
    case TScriptValue::vkReal:
        return 5;
    case TScriptValue::vkText:
        return 8;
    case TScriptValue::vkObject:
        return 9;
    case TScriptValue::vkArray:
        return 8204;
    default:
        return 12;
    }
}

bool IsNumeric(TScriptValue v) {
    const TScriptValue& d = D(v);
    if (d.Kind() == TScriptValue::vkInteger || d.Kind() == TScriptValue::vkReal ||
        d.Kind() == TScriptValue::vkBoolean)
        return true;
    if (d.Kind() != TScriptValue::vkText) return false;
    bool ok = false;
    d.AsText().trimmed().toDouble(&ok);
    return ok;
}

// Dates are days since 30 December 1899, as in the host's other date values.
const QDateTime& DateBase() {
    static const QDateTime base(QDate(1899, 12, 30), QTime(0, 0));
    return base;
}

double ToDate(const TScriptValue& v) {
    const TScriptValue& d = D(v);
    if (d.Kind() != TScriptValue::vkText) return d.AsReal();
    const QString text = d.AsText().trimmed();
    for (const char* format :
         {"M/d/yyyy H:mm:ss", "M/d/yyyy H:mm", "M/d/yyyy", "yyyy-MM-dd H:mm:ss", "yyyy-MM-dd"}) {
        const QDateTime at = QDateTime::fromString(text, QLatin1String(format));
        if (at.isValid()) return static_cast<double>(DateBase().msecsTo(at)) / 86400000.0;
    }
    throw EScriptError(QStringLiteral("Type mismatch: '%1'").arg(text));
}

QDate DateOf(const TScriptValue& v) {
    return DateBase().addMSecs(static_cast<qint64>(std::floor(ToDate(v)) * 86400000.0)).date();
}

template <class F> TMethodInfo* Variadic(const char* name, F&& f) {
    return RegisterLanguageMethod(
        &TVbScriptRunner_Class, u"vbs_"_qs + QLatin1String(name),
        ScriptVariadic([f](TScriptable*, TClass, TScriptArgs args) { return TScriptValue(f(args)); }));
}

// Direct forms of the hot text routines, for texts and integers as they lie; other
// arguments go the general way.
bool DirectLen(const TScriptValue* const* args, int32_t count, TScriptValue& result) {
    const QString* s = count == 1 ? args[0]->Deref().TextPtr() : nullptr;
    if (!s) return false;
    result = TScriptValue(static_cast<int64_t>(s->size()));
    return true;
}

bool DirectMid(const TScriptValue* const* args, int32_t count, TScriptValue& result) {
    if (count != 3) return false;
    const QString* s = args[0]->Deref().TextPtr();
    const int64_t* start = args[1]->Deref().IntegerPtr();
    const int64_t* n = args[2]->Deref().IntegerPtr();
    if (!s || !start || !n || *start < 1 || *n < 0) return false;
    SetText(result, QStringView(*s).mid(std::min<qsizetype>(static_cast<qsizetype>(*start - 1), s->size()),
                                        std::min<qsizetype>(static_cast<qsizetype>(*n), s->size())));
    return true;
}

bool DirectInStr(const TScriptValue* const* args, int32_t count, TScriptValue& result) {
    if (count != 2) return false;
    const QString* s = args[0]->Deref().TextPtr();
    const QString* find = args[1]->Deref().TextPtr();
    if (!s || !find) return false;
    result = TScriptValue(static_cast<int64_t>(s->indexOf(*find) + 1));
    return true;
}

template <class R, class... A> TMethodInfo* Routine(const char* name, R (*f)(A...)) {
    return RegisterLanguageMethod(&TVbScriptRunner_Class, u"vbs_"_qs + QLatin1String(name), ScriptRoutine(f));
}

} // namespace

void RegisterVbScriptLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (TMethodInfo* m = Routine("Cat", &Cat)) m->SetDirect(&DirectCat);
        if (TMethodInfo* m = Routine("Mod", &Mod)) m->SetDirect(&DirectMod);
        Routine("IDiv", &IDiv);
        Routine("Pow", &Pow);
        Routine("Is", &Is);
        Routine("ForCond", &ForCond);
        Routine("UBound", &UBound);
        Routine("Items", &Items);
        Variadic("Nothing", [](TScriptArgs) { return TScriptValue(TScriptObjectPtr()); });
        Variadic("CaseEq", [](TScriptArgs args) {
            // Select Case compares values of different kinds as unequal, never as an error.
            const TScriptValue& a = Arg(args, 0);
            const TScriptValue& b = Arg(args, 1);
            const bool textA = a.Kind() == TScriptValue::vkText, textB = b.Kind() == TScriptValue::vkText;
            if (textA != textB) return false;
            return VariantBinary(16, a, b).AsBoolean();
        });
        Variadic("CaseCmp", [](TScriptArgs args) {
            const TScriptValue& a = Arg(args, 0);
            const QString op = Arg(args, 1).AsText();
            const TScriptValue& b = Arg(args, 2);
            if ((a.Kind() == TScriptValue::vkText) != (b.Kind() == TScriptValue::vkText)) return false;
            static const std::pair<const char*, int32_t> codes[] = {{"=", 16}, {"<>", 18}, {"<", 20},
                                                                    {">", 19}, {"<=", 17}, {">=", 15}};
            for (const auto& [text, code] : codes)
                if (op == QLatin1String(text)) return VariantBinary(code, a, b).AsBoolean();
            return false;
        });
        Variadic("Default", [](TScriptArgs args) {
            // Last first: the indexes, then the object.
            const TScriptValue& target = Arg(args, 0);
            if (target.Kind() != TScriptValue::vkObject || !target.AsObject())
                throw EScriptError(u"Object required"_qs);
            return CallByName(*target.AsObject(), QString(), DISPATCH_PROPERTYGET | DISPATCH_METHOD,
                              std::vector<TScriptValue>(args.begin(), args.end() - 1));
        });
        Variadic("EmptyValue", [](TScriptArgs) { return TScriptValue(); });
        Variadic("NullValue", [](TScriptArgs) { return TScriptValue::Null(); });
        Variadic("NewArray", [](TScriptArgs args) {
            CheckElementCount(args);
            return args.empty() ? TScriptValue(TScriptArray{}) : MakeArray(args, args.size() - 1, nullptr);
        });
        Variadic("ReDim", [](TScriptArgs args) {
            // Last first: the bounds, then Preserve, then the array.
            Need(args, 3, 62, "ReDim");
            const TScriptValue old = Arg(args, 0);
            const bool preserve = Arg(args, 1).AsBoolean();
            CheckElementCount(args.first(args.size() - 2));
            return MakeArray(args.first(args.size() - 2), args.size() - 3, preserve ? &old : nullptr);
        });
        Variadic("DateLiteral", [](TScriptArgs args) { return ToDate(Arg(args, 0)); });
        Variadic("Array", [](TScriptArgs args) {
            TScriptArray items;
            for (size_t i = 0; i < args.size(); ++i)
                items.push_back(Arg(args, i));
            return TScriptValue(std::move(items));
        });
        Variadic("LBound", [](TScriptArgs args) {
            Need(args, 1, 2, "LBound");
            return int64_t{0};
        });
        Variadic("Len", [](TScriptArgs args) {
            Need(args, 1, 1, "Len");
            return Arg(args, 0).IsNull() ? TScriptValue::Null()
                                         : TScriptValue(int64_t(ToText(Arg(args, 0)).size()));
        })->SetDirect(&DirectLen);
        Variadic("Left", [](TScriptArgs args) {
            Need(args, 2, 2, "Left");
            return ToText(Arg(args, 0))
                .left(static_cast<qsizetype>(std::max<int64_t>(ToLong(Arg(args, 1)), 0)));
        });
        Variadic("Right", [](TScriptArgs args) {
            Need(args, 2, 2, "Right");
            return ToText(Arg(args, 0))
                .right(static_cast<qsizetype>(std::max<int64_t>(ToLong(Arg(args, 1)), 0)));
        });
        Variadic("Mid", &Mid)->SetDirect(&DirectMid);
        Variadic("InStr", &InStr)->SetDirect(&DirectInStr);
        Variadic("InStrRev", &InStrRev);
        Variadic("Replace", &Replace);
        Variadic("Split", &Split);
        Variadic("Join", &Join);
        Variadic("StrComp", &StrComp);
        Variadic("LCase", [](TScriptArgs args) { return ToText(Arg(args, 0)).toLower(); });
        Variadic("UCase", [](TScriptArgs args) { return ToText(Arg(args, 0)).toUpper(); });
        Variadic("Trim", [](TScriptArgs args) { return ToText(Arg(args, 0)).trimmed(); });
        Variadic("LTrim", [](TScriptArgs args) {
            const QString s = ToText(Arg(args, 0));
            qsizetype i = 0;
            while (i < s.size() && s[i] == u' ')
                ++i;
            return s.mid(i);
        });
        Variadic("RTrim", [](TScriptArgs args) {
            QString s = ToText(Arg(args, 0));
            while (s.endsWith(u' '))
                s.chop(1);
            return s;
        });
        Variadic("Space", [](TScriptArgs args) {
            return QString(static_cast<qsizetype>(CountArg(Arg(args, 0), "Space")), u' ');
        });
        Variadic("String", [](TScriptArgs args) {
            Need(args, 2, 2, "String");
            // A number is a character code (taken modulo 256), a text gives its first character.
            const TScriptValue& what = D(Arg(args, 1));
            QChar c;
            if (what.Kind() == TScriptValue::vkInteger || what.Kind() == TScriptValue::vkReal) {
                c = QChar(static_cast<char16_t>(((ToLong(what) % 256) + 256) % 256));
            } else {
                const QString text = ToText(what);
                if (text.isEmpty()) throw EScriptError(u"Invalid procedure call or argument: 'String'"_qs);
                c = text[0];
            }
            return QString(static_cast<qsizetype>(CountArg(Arg(args, 0), "String")), c);
        });
        Variadic("StrReverse", [](TScriptArgs args) {
            QString s = ToText(Arg(args, 0));
            std::reverse(s.begin(), s.end());
            return s;
        });
        Variadic("Asc", [](TScriptArgs args) {
            const QString s = ToText(Arg(args, 0));
            if (s.isEmpty()) throw EScriptError(u"Invalid procedure call or argument: 'Asc'"_qs);
            return int64_t{s[0].unicode()};
        });
        Variadic("Chr", [](TScriptArgs args) {
            return QString(QChar(static_cast<char16_t>(ToLong(Arg(args, 0)))));
        });
        Variadic("CStr", [](TScriptArgs args) { return ToText(Arg(args, 0)); });
        Variadic("CInt", [](TScriptArgs args) { return ToLong(Arg(args, 0)); });
        Variadic("CLng", [](TScriptArgs args) { return ToLong(Arg(args, 0)); });
        Variadic("CDbl", [](TScriptArgs args) { return Arg(args, 0).AsReal(); });
        Variadic("CBool", [](TScriptArgs args) { return Arg(args, 0).AsBoolean(); });
        Variadic("CDate", [](TScriptArgs args) { return ToDate(Arg(args, 0)); });
        Variadic("Int", [](TScriptArgs args) { return std::floor(Arg(args, 0).AsReal()); });
        Variadic("Fix", [](TScriptArgs args) { return std::trunc(Arg(args, 0).AsReal()); });
        Variadic("Abs", [](TScriptArgs args) {
            const TScriptValue& v = Arg(args, 0);
            return v.Kind() == TScriptValue::vkInteger && v.AsInteger() != INT64_MIN
                       ? TScriptValue(std::abs(v.AsInteger()))
                       : TScriptValue(std::fabs(v.AsReal()));
        });
        Variadic("Sgn", [](TScriptArgs args) {
            const double x = Arg(args, 0).AsReal();
            return int64_t{x > 0 ? 1 : (x < 0 ? -1 : 0)};
        });
        Variadic("Sqr", [](TScriptArgs args) {
            const double x = Arg(args, 0).AsReal();
            if (x < 0) throw EScriptError(u"Invalid procedure call or argument: 'Sqr'"_qs);
            return std::sqrt(x);
        });
        Variadic("Round", [](TScriptArgs args) {
            Need(args, 1, 2, "Round");
            const double x = Arg(args, 0).AsReal();
            if (args.size() == 1) return TScriptValue(RoundEven(x));
            const double scale = std::pow(10.0, static_cast<double>(ToLong(Arg(args, 1))));
            return TScriptValue(std::nearbyint(x * scale) / scale);
        });
        Variadic("Hex", [](TScriptArgs args) { return QString::number(ToLong(Arg(args, 0)), 16).toUpper(); });
        Variadic("Oct", [](TScriptArgs args) { return QString::number(ToLong(Arg(args, 0)), 8); });
        Variadic("IsNumeric", [](TScriptArgs args) { return IsNumeric(Arg(args, 0)); });
        Variadic("IsEmpty", [](TScriptArgs args) { return Arg(args, 0).IsEmpty(); });
        Variadic("IsNull", [](TScriptArgs args) { return Arg(args, 0).IsNull(); });
        Variadic("IsArray", [](TScriptArgs args) { return Arg(args, 0).Kind() == TScriptValue::vkArray; });
        Variadic("IsObject", [](TScriptArgs args) { return Arg(args, 0).Kind() == TScriptValue::vkObject; });
        Variadic("IsDate", [](TScriptArgs args) {
            try {
                ToDate(Arg(args, 0));
                return Arg(args, 0).Kind() != TScriptValue::vkEmpty;
            } catch (const EScriptError&) {
                return false;
            }
        });
        Variadic("TypeName", [](TScriptArgs args) { return TypeName(Arg(args, 0)); });
        Variadic("VarType", [](TScriptArgs args) { return VarType(Arg(args, 0)); });
        Variadic("Year", [](TScriptArgs args) { return int64_t{DateOf(Arg(args, 0)).year()}; });
        Variadic("Month", [](TScriptArgs args) { return int64_t{DateOf(Arg(args, 0)).month()}; });
        Variadic("Day", [](TScriptArgs args) { return int64_t{DateOf(Arg(args, 0)).day()}; });
        Variadic("DateSerial", [](TScriptArgs args) {
            Need(args, 3, 3, "DateSerial");
            const QDate date = QDate(static_cast<int>(ToLong(Arg(args, 0))), 1, 1)
                                   .addMonths(static_cast<int>(ToLong(Arg(args, 1)) - 1))
                                   .addDays(ToLong(Arg(args, 2)) - 1);
            return static_cast<double>(DateBase().date().daysTo(date));
        });
        Variadic("Timer", [](TScriptArgs) {
            return static_cast<double>(QTime(0, 0).msecsTo(QTime::currentTime())) / 1000.0;
        });
        Variadic("CreateObject", [](TScriptArgs args) { return CreateObject(args); });
    });
}

std::unique_ptr<TActiveScriptEngine> CreateVbScriptEngine(TAxScriptRunner& runner, TVbDialect dialect) {
    return std::make_unique<TVbScriptEngine>(runner, dialect);
}
