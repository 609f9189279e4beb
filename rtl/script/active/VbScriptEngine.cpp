#include "rtl/script/active/VbScriptEngine.h"

#include <cmath>
#include <mutex>

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>

#include "platform/TextCase.h"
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

// The numbers scripts test for, from the executor's messages.
int64_t NumberOfMessage(const QString& message) {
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
    // An element written into a value that is no array ("y = 5: y(0) = 1").
    if (message.contains(u"Range check error"_qs, Qt::CaseInsensitive)) return 13;
    // The executor's runaway recursion, through routines or back in from native code.
    if (message.contains(u"Stack overflow"_qs, Qt::CaseInsensitive)) return 28;
    if (message.contains(u"overflow"_qs, Qt::CaseInsensitive)) return 6;
    return 1000;
}

// The name of a routine called by a name that nothing defines, from the executor's
// message; empty for any other message.
QString UndefinedRoutine(const QString& message) {
    static const QString prefix = u"Undeclared identifier: "_qs;
    const QString last = message.section(u"\r\n"_qs, -1);
    const qsizetype at = last.indexOf(prefix, 0, Qt::CaseInsensitive);
    return at < 0 ? QString() : last.mid(at + prefix.size()).trimmed();
}

// The class of a program's routine or object that failed, from the executor's message
// "<class>\r\n<message>"; empty for the language's own errors.
QString HostErrorSource(const QString& message) {
    static const QRegularExpression className(u"^(Exception|E[A-Za-z0-9_]+)$"_qs);
    // One line of class and one of message: errors passed up through nested calls carry
    // more lines, and are the language's own.
    const qsizetype end = message.indexOf(u"\r\n"_qs);
    if (end <= 0 || message.indexOf(u"\r\n"_qs, end + 2) >= 0) return QString();
    const QString first = message.left(end);
    return className.match(first).hasMatch() ? first : QString();
}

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
            } else if (const QString source = HostErrorSource(message); !source.isEmpty()) {
                // A routine or object of the program failed: its class is the source and its
                // message the description, as the error box shows them; the number is the
                // language's for that kind of failure.
                FNumber = NumberOf(message);
                FSource = source;
                FDescription = message.section(u"\r\n"_qs, 1);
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

    int64_t Number() const { return FNumber; }
    const QString& Description() const { return FDescription; }

private:
    void Clear() {
        FNumber = 0;
        FDescription.clear();
        FSource.clear();
        FPending = false;
    }
    static int64_t NumberOf(const QString& message) { return NumberOfMessage(message); }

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
        // A name the executor found nowhere: a missing member of an object (the object
        // answered that it does not know the name) is 438, a routine nothing defines is a
        // type mismatch that names it.
        if (info.Code == DISP_E_UNKNOWNNAME) {
            vbs_lib::NoteRaised(message, 438, vbs_lib::ErrorDescription(438));
            return;
        }
        if (const QString name = UndefinedRoutine(message); info.Code == 0 && !name.isEmpty()) {
            vbs_lib::NoteRaised(message, 13,
                                QStringLiteral("%1: '%2'").arg(vbs_lib::ErrorDescription(13), name));
            return;
        }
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

// VBScript's numbers of its compile errors, by the front end's messages.
int64_t CompileErrorNumber(const QString& message) {
    static const std::pair<const char*, int64_t> numbers[] = {
        {"Expected '('", 1005},
        {"Expected ')'", 1006},
        {"Expected identifier", 1010},
        {"Expected '='", 1011},
        {"Expected 'to'", 1013},
        {"Expected 'End", 1014},
        {"Expected 'then'", 1017},
        {"Expected 'wend'", 1018},
        {"Expected 'loop'", 1019},
        {"Expected 'next'", 1020},
        {"Expected expression", 1023},
        {"Expected end of statement", 1025},
        {"Unterminated string constant", 1033},
        {"Invalid 'Exit' statement", 1039},
        {"Cannot use parentheses when calling a Sub", 1044},
        {"Expected 'in'", 1046},
    };
    for (const auto& [text, number] : numbers)
        if (message.startsWith(QLatin1String(text), Qt::CaseInsensitive)) return number;
    return 1002; // Syntax error
}

// The names a piece of Execute reaches in the program running it, as the routine's own text
// would (while the piece runs): the variables of the routine that ran Execute, those that
// earlier pieces made in the same run of it, in a member of a class Me and the class's
// members, then the program's variables and routines.
class TVbOuterScope final : public TScriptObject {
public:
    // others: the programs of earlier pieces that declared names, the latest first;
    // dynamic: the routine's TVbRoutineScope, or nullptr.
    TVbOuterScope(TDelphiRunner& program, QString routine, TScriptObjectPtr dynamic,
                  std::vector<TScriptObjectPtr> others)
        : FProgram(&program)
        , FRoutine(std::move(routine))
        , FDynamic(std::move(dynamic))
        , FOthers(std::move(others)) {}
    // The routine's run is over: its variables are no longer reached.
    void EndRoutine() {
        FRoutine.clear();
        FDynamic.reset();
    }
    void Detach() { FProgram = nullptr; }

    int32_t GetIDOfName(const QString& name) override {
        if (!FProgram || name.isEmpty() || name.startsWith(u"__"_qs)) return cUnknownDispID;
        const QString lower = name.toLower();
        if (const auto known = FIds.find(lower); known != FIds.end()) return known->second;
        return FIds[lower] = Find(name);
    }
    int32_t Find(const QString& name) {
        const THalCompiler* compiler = FProgram->Compiler();
        const auto local = [&](const QString& variable) -> const TIdentListItem* {
            if (!compiler || FRoutine.isEmpty()) return nullptr;
            const TIdentListItem* ident = compiler->Tables().Idents.Find(FRoutine + u'.' + variable);
            return ident && ident->Kind == ikVariable ? ident : nullptr;
        };
        if (const TIdentListItem* variable = local(name))
            return Entry({variable, FRoutine, nullptr, cUnknownDispID});
        // A Function's (or Property Get's) own name is its value.
        const QString lower = name.toLower();
        if (FRoutine.compare(name, Qt::CaseInsensitive) == 0 ||
            (FRoutine.startsWith(u"__c"_qs) &&
             (FRoutine.endsWith(u"_u_"_qs + lower) || FRoutine.endsWith(u"_g_"_qs + lower))))
            if (const TIdentListItem* value = local(u"Result"_qs))
                return Entry({value, FRoutine, nullptr, cUnknownDispID});
        if (FDynamic)
            if (const int32_t id = FDynamic->GetIDOfName(name); id != cUnknownDispID)
                return Entry({nullptr, QString(), FDynamic, id});
        // A member of a class: its object is the routine's first parameter.
        if (const TIdentListItem* me = local(u"__me"_qs)) {
            if (name.compare(u"me"_qs, Qt::CaseInsensitive) == 0)
                return Entry({me, FRoutine, nullptr, cUnknownDispID});
            if (const TScriptValue* self = Slot(me); self && self->Deref().Kind() == TScriptValue::vkObject)
                if (const TScriptObjectPtr object = self->Deref().AsObject())
                    if (const int32_t id = object->GetIDOfName(u"__i_"_qs + name); id != cUnknownDispID)
                        return Entry({me, FRoutine, nullptr, id});
        }
        // Named objects and constants the piece reaches itself.
        if (FProgram->HasNamedObject(name)) return cUnknownDispID;
        std::vector<TScriptObjectPtr> programs{FProgram->GetDispatch()};
        programs.insert(programs.end(), FOthers.begin(), FOthers.end());
        for (const TScriptObjectPtr& dispatch : programs) {
            const int32_t id = dispatch ? dispatch->GetIDOfName(name) : cUnknownDispID;
            if (id != cUnknownDispID && id > 0 && id < cFirstConstantId)
                return Entry({nullptr, QString(), dispatch, id});
        }
        return cUnknownDispID;
    }
    bool IsMethod(int32_t dispId) override {
        const TEntry* e = At(dispId);
        if (e && e->Local && e->Id != cUnknownDispID) {
            const TScriptObjectPtr object = MeOf(*e);
            return object && object->IsMethod(e->Id);
        }
        return e && e->Object && e->Object->IsMethod(e->Id);
    }
    TScriptResult Invoke(int32_t dispId, uint16_t flags, std::vector<TScriptValue>& args,
                         TScriptValue* result, TExcepInfo* info) override {
        const TEntry* e = At(dispId);
        if (!e || !FProgram) return DISP_E_MEMBERNOTFOUND;
        if (e->Object) return e->Object->Invoke(e->Id, flags, args, result, info);
        // A member of Me, as the class's own code reaches it.
        if (e->Id != cUnknownDispID) {
            const TScriptObjectPtr object = MeOf(*e);
            if (!object) return vbs_lib::MemberFailure(info, 424);
            return object->Invoke(e->Id, flags, args, result, info);
        }
        TScriptValue* slot = FRoutine == e->Routine ? Slot(e->Local) : nullptr;
        if (!slot) return vbs_lib::MemberFailure(info, 500);
        const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
        // Indexes come last first; a put's value is the first argument.
        const size_t indexes = put ? args.size() - std::min<size_t>(args.size(), 1) : args.size();
        TScriptValue* at = &slot->Deref();
        for (size_t k = args.size(); k > args.size() - indexes; --k) {
            TScriptArray* items = at->Deref().MutableArray();
            const int64_t i = vbs_lib::ToLong(args[k - 1]);
            if (!items || i < 0 || i >= static_cast<int64_t>(items->size()))
                return vbs_lib::MemberFailure(info, 9);
            at = &(*items)[static_cast<size_t>(i)];
        }
        if (put) {
            if (args.empty()) return DISP_E_BADPARAMCOUNT;
            at->Deref() = args.front().Deref();
        } else if (result) {
            *result = at->Deref();
        }
        return S_SCRIPT_OK;
    }

private:
    // A program's dispatch numbers its constants from here.
    static constexpr int32_t cFirstConstantId = TDelphiRunner::cConstantDispIdBase;
    // A variable of the routine (Local), a member of another object's (Object and Id), or a
    // member of Me (Local the routine's "__me" and Id).
    struct TEntry {
        const TIdentListItem* Local;
        QString Routine;
        TScriptObjectPtr Object;
        int32_t Id;
    };
    // The slot of the routine's variable while the routine runs.
    TScriptValue* Slot(const TIdentListItem* local) const {
        TBinProg* program = FProgram ? FProgram->Program() : nullptr;
        return program && local && !FRoutine.isEmpty() && program->CurrentRoutine() == FRoutine
                   ? program->OperandAddr(local->Slot)
                   : nullptr;
    }
    TScriptObjectPtr MeOf(const TEntry& e) const {
        const TScriptValue* self = FRoutine == e.Routine ? Slot(e.Local) : nullptr;
        return self && self->Deref().Kind() == TScriptValue::vkObject ? self->Deref().AsObject() : nullptr;
    }
    int32_t Entry(TEntry e) {
        FEntries.push_back(std::move(e));
        return static_cast<int32_t>(FEntries.size());
    }
    const TEntry* At(int32_t dispId) const {
        return dispId >= 1 && dispId <= static_cast<int32_t>(FEntries.size())
                   ? &FEntries[static_cast<size_t>(dispId - 1)]
                   : nullptr;
    }
    TDelphiRunner* FProgram;
    QString FRoutine;
    TScriptObjectPtr FDynamic;
    std::vector<TScriptObjectPtr> FOthers;
    std::vector<TEntry> FEntries;
    std::map<QString, int32_t> FIds;
};

// The global names of the pieces that ExecuteGlobal and Execute at the unit's level kept,
// as one scope that the unit and every piece reach: a later piece's name hides an earlier
// one's. A look-up costs the same whatever the number of pieces.
class TVbPieceNames final : public TScriptObject {
public:
    // runningPieces: how many pieces run now; while one does, the kept pieces' routines
    // raise their errors to it, and so to the statement that ran Execute.
    explicit TVbPieceNames(const int32_t* runningPieces)
        : FRunningPieces(runningPieces) {}

    // The piece's variables, routines and constants, from now on. A name keeps its number
    // when a later piece declares it again (a call site that found it finds the new one).
    void Add(TDelphiRunner& piece, const std::shared_ptr<TDelphiRunner*>& alive) {
        const THalCompiler* compiler = piece.Compiler();
        const TScriptObjectPtr dispatch = piece.GetDispatch();
        if (!compiler || !dispatch) return;
        const auto add = [&](const QString& name, bool constant) {
            const int32_t id = dispatch->GetIDOfName(name);
            if (id == cUnknownDispID) return;
            const TEntry entry{dispatch, alive, id, !constant && dispatch->IsMethod(id)};
            int32_t& place = FPlaces[UpperCased(name)];
            if (TEntry* known = place != 0 ? At(place) : nullptr;
                known && (place >= TDelphiRunner::cConstantDispIdBase) == constant) {
                *known = entry;
                return;
            }
            std::vector<TEntry>& entries = constant ? FConstants : FEntries;
            entries.push_back(entry);
            place = constant ? TDelphiRunner::cConstantDispIdBase + static_cast<int32_t>(entries.size() - 1)
                             : static_cast<int32_t>(entries.size());
        };
        for (const TIdentListItem* ident : compiler->Tables().Idents.Items())
            if (!ident->FullName.isEmpty() && !IsHidden(ident->FullName) && !ident->FullName.contains(u'.'))
                add(ident->FullName, false);
        for (const QString& name : compiler->Tables().DeclConsts.Names())
            // "pi" is the compiler's own, declared in every program.
            if (!name.contains(u'.') && !IsHidden(name) && name.compare(u"pi"_qs, Qt::CaseInsensitive) != 0)
                add(name, true);
    }
    bool Empty() const { return FPlaces.isEmpty(); }

    int32_t GetIDOfName(const QString& name) override {
        if (name.isEmpty()) return cUnknownDispID;
        return FPlaces.value(UpperCased(name), cUnknownDispID);
    }
    bool IsMethod(int32_t dispId) override {
        const TEntry* e = At(dispId);
        return e && e->Method;
    }
    TScriptResult Invoke(int32_t dispId, uint16_t flags, std::vector<TScriptValue>& args,
                         TScriptValue* result, TExcepInfo* info) override {
        const TEntry* e = At(dispId);
        if (!e) return DISP_E_MEMBERNOTFOUND;
        // A copy: the call may run a piece that adds names.
        const TEntry entry = *e;
        TDelphiRunner* runner = entry.Alive ? *entry.Alive : nullptr;
        if (!runner) return DISP_E_MEMBERNOTFOUND;
        const bool saved = runner->UseExceptions;
        if (FRunningPieces && *FRunningPieces > 0) runner->UseExceptions = true;
        struct TRestore {
            TDelphiRunner* Runner;
            bool Saved;
            ~TRestore() { Runner->UseExceptions = Saved; }
        } restore{runner, saved};
        return entry.Dispatch->Invoke(entry.Id, flags, args, result, info);
    }

private:
    static bool IsHidden(const QString& name) { return name.startsWith(u"__"_qs); }
    struct TEntry {
        TScriptObjectPtr Dispatch;
        // The piece's program while the piece lives.
        std::shared_ptr<TDelphiRunner*> Alive;
        int32_t Id;
        bool Method;
    };
    TEntry* At(int32_t dispId) { return const_cast<TEntry*>(std::as_const(*this).At(dispId)); }
    const TEntry* At(int32_t dispId) const {
        if (dispId >= TDelphiRunner::cConstantDispIdBase) {
            const auto k = static_cast<size_t>(dispId - TDelphiRunner::cConstantDispIdBase);
            return k < FConstants.size() ? &FConstants[k] : nullptr;
        }
        return dispId >= 1 && dispId <= static_cast<int32_t>(FEntries.size())
                   ? &FEntries[static_cast<size_t>(dispId - 1)]
                   : nullptr;
    }
    const int32_t* FRunningPieces;
    QHash<QString, int32_t> FPlaces;
    std::vector<TEntry> FEntries;
    std::vector<TEntry> FConstants;
};

// What a piece of Execute asks of the unit's pause hooks: only whether to stop, so that the
// debugger's Stop ends an endless piece too; the piece's lines are not the unit's, so it
// neither steps nor breaks.
class TPieceHooks final : public TAbstractDebugObject {
public:
    explicit TPieceHooks(TAbstractDebugObject* unit)
        : FUnit(unit) {}
    bool IsStepping() override { return false; }
    void SetStepping(bool) override {}
    bool IsStopRequested() override { return FUnit && FUnit->IsStopRequested(); }
    void Pause(bool) override {}
    bool IsBreakpoint(TDCScripter*, int32_t) override { return false; }
    void SetCurrentScripter(TDCScripter*) override {}
    void StepOutReached() override {}

private:
    TAbstractDebugObject* FUnit;
};

// Whether a global member of one of the program's host objects (or of the library) has the name.
bool AnswersGlobally(const TDelphiRunner& program, const QString& name) {
    for (const QString& global : program.GlobalObjects())
        if (const TScriptObjectPtr object = program.NamedObject(global);
            object && object->GetIDOfName(name) != cUnknownDispID)
            return true;
    return false;
}

// The text of message's last line.
QString LastLine(const std::exception& e) {
    if (const auto* placed = dynamic_cast<const ECompilerError*>(&e))
        return placed->Text().section(u"\r\n"_qs, -1);
    if (const auto* ex = dynamic_cast<const Exception*>(&e)) return ex->Message().section(u"\r\n"_qs, -1);
    return QString::fromUtf8(e.what()).section(u"\r\n"_qs, -1);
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
            // The executor's runaway recursion is VBScript's "Out of stack space".
            if (NumberOfMessage(info.Description) == 28) {
                TExcepInfo told = info;
                told.Code = static_cast<int32_t>(0x800a0000u | 28u);
                told.Description = vbs_lib::ErrorDescription(28) + u" (VBScript error 28)"_qs;
                FRunner.DoError(told, 1, lineNo, handled);
                return;
            }
            // A name found nowhere: a routine nothing defines is "Type mismatch: 'Name'", a
            // missing member "Object doesn't support this property or method: 'Name'". The
            // number was noted with the call's failure (NoteCallError), or handed to Err by
            // code that passed the error on up.
            if (const QString name = UndefinedRoutine(info.Description); !name.isEmpty()) {
                int64_t number = 0;
                QString description;
                if (!vbs_lib::PeekRaised(info.Description, number, description)) number = FErr->Number();
                if (number == 13 || number == 438) {
                    TExcepInfo told = info;
                    told.Code = static_cast<int32_t>(0x800a0000u | static_cast<uint32_t>(number));
                    told.Description =
                        QStringLiteral("%1: '%2'").arg(vbs_lib::ErrorDescription(number), name);
                    FRunner.DoError(told, 1, lineNo, handled);
                    return;
                }
            }
            FRunner.DoError(info, 1, lineNo, handled);
        };
        AddLibrary(FProgram, [alive = FAlive] { return *alive; });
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

    ~TVbScriptEngine() override {
        *FAlive = nullptr;
        // The pieces that runs of routines still hold end with the engine.
        for (const std::weak_ptr<vbs_lib::TVbRoutineScope>& held : FScopes)
            if (const auto scope = held.lock()) scope->Clear();
        FPieces.clear();
    }
    TVbScriptEngine(const TVbScriptEngine&) = delete;
    TVbScriptEngine& operator=(const TVbScriptEngine&) = delete;

    bool AddNamedItem(const QString& name, bool globalMembers, TScriptObjectPtr object) override {
        if (!object) return false;
        FItems.push_back({name, globalMembers, object});
        FProgram.AddNamedObject(name, globalMembers, std::move(object));
        return true;
    }
    void RemoveNamedItem(const QString& name) override {
        std::erase_if(FItems,
                      [&](const TItem& item) { return item.Name.compare(name, Qt::CaseInsensitive) == 0; });
        FProgram.RemoveNamedObject(name);
    }

    bool ParseText(const QString& text, const QString& scriptName) override {
        QString translated;
        try {
            TVbOutside outside;
            if (FDialect == TVbDialect::VBScript)
                outside.IsHostName = [this](const QString& name) { return AnswersGlobally(FProgram, name); };
            translated = TranslateVbScript(
                text, [this](const QString& name) { return FProgram.HasNamedObject(name); }, FDialect,
                outside);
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

    void Close() override { Interrupt(); }
    void Interrupt() override {
        FProgram.Stop();
        for (TDelphiRunner* piece : FRunning)
            piece->Stop();
    }
    // The executor asks the hooks at each line; the translated text keeps the unit's lines.
    void SetPauseHooks(TAbstractDebugObject* hooks) override {
        FProgram.SetDebugObject(hooks);
        FPieceHooks = TPieceHooks(hooks);
    }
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
    // The library, Err and the maker of objects (New, Eval, GetRef, Execute) of a program:
    // the unit's, or a piece's that Execute runs.
    void AddLibrary(TDelphiRunner& program, std::function<TDelphiRunner*()> self) {
        program.OnCallError = [](const QString&, int32_t code, const TExcepInfo& info,
                                 const QString& message) { NoteCallError(code, info, message); };
        auto library = std::make_shared<TDCompWrapper>(nullptr, &TVbScriptRunner_Class, false);
        library->SetRunner(&TVbScriptRunner_Class, {}, {}, {});
        program.AddNamedObject(u"VBScriptSystem"_qs, true, library);
        program.AddNamedObject(u"Err"_qs, false, FErr);
        // The objects of the unit's classes call its routines while the program lives.
        vbs_lib::TVbFactoryHooks hooks;
        hooks.Execute = [alive = FAlive, engine = this, self](const QString& text, bool global,
                                                              TScriptObjectPtr scope, TExcepInfo* info) {
            TDelphiRunner* running = self();
            if (!*alive || !running) return vbs_lib::MemberFailure(info, 424);
            return engine->RunPiece(*running, text, global,
                                    std::dynamic_pointer_cast<vbs_lib::TVbRoutineScope>(std::move(scope)),
                                    info);
        };
        hooks.FindClass = [alive = FAlive, engine = this](const QString& lower, QString& spec,
                                                          std::function<TDelphiRunner*()>& owner) {
            if (!*alive) return false;
            const auto found = engine->FPieceClasses.find(lower);
            if (found == engine->FPieceClasses.end()) return false;
            spec = found->second.first;
            owner = [program = found->second.second] { return *program; };
            return true;
        };
        program.AddNamedObject(u"__VbObjects"_qs, true, vbs_lib::MakeObjectFactory(std::move(self), hooks));
    }

    // A piece of Execute: its program and what it reaches of the one that ran it.
    struct TPiece {
        std::unique_ptr<TDelphiRunner> Program;
        std::shared_ptr<TVbOuterScope> Outer;
        std::shared_ptr<TDelphiRunner*> Alive;
        ~TPiece() {
            if (Alive) *Alive = nullptr;
            if (Outer) Outer->Detach();
        }
    };
    // Execute inside Execute goes this deep at most.
    static constexpr int32_t cMaxPieceDepth = 64;

    // Runs the text of Execute (in the routine running, or at the unit's level when none
    // runs) or ExecuteGlobal as a program of its own that reaches the names of the one that
    // ran it. A piece that declared what outlives it is kept: the unit and the pieces after
    // it reach that; the variables a piece made in a routine's run go with scope, that
    // run's. Its compile error is VBScript's number; its run-time error is the Execute's.
    TScriptResult RunPiece(TDelphiRunner& outer, const QString& text, bool global,
                           std::shared_ptr<vbs_lib::TVbRoutineScope> scope, TExcepInfo* info) {
        if (FPieceDepth >= cMaxPieceDepth) return vbs_lib::MemberFailure(info, 28);
        TBinProg* running = outer.Program();
        QString routine = running ? running->CurrentRoutine() : QString();
        if (global || routine.startsWith(u"__vbmain"_qs)) routine.clear();
        if (routine.isEmpty()) scope.reset();
        auto piece = std::make_unique<TPiece>();
        piece->Program = std::make_unique<TDelphiRunner>(nullptr, u"VBScript"_qs);
        TDelphiRunner& program = *piece->Program;
        piece->Alive = std::make_shared<TDelphiRunner*>(&program);
        program.SetDebugObject(&FPieceHooks);
        AddLibrary(program, [alive = piece->Alive] { return *alive; });
        for (const TItem& item : FItems)
            program.AddNamedObject(item.Name, item.Global, item.Object);
        std::vector<TScriptObjectPtr> others;
        if (!FPieceNames->Empty()) {
            program.AddNamedObject(cPieceNames, true, FPieceNames);
            others.push_back(FPieceNames);
        }
        piece->Outer = std::make_shared<TVbOuterScope>(outer, routine, scope, std::move(others));
        program.AddNamedObject(u"__vbouter"_qs, false, piece->Outer);

        std::map<QString, QString> classes;
        TVbOutside outside;
        outside.IsHostName = [&program](const QString& name) { return AnswersGlobally(program, name); };
        outside.IsOuterName = [scope = piece->Outer](const QString& name) {
            return scope->GetIDOfName(name) != cUnknownDispID;
        };
        outside.Classes = &classes;
        const auto fail = [info](int64_t number, const QString& description) {
            if (info) {
                info->Code =
                    number == 0 ? 0 : static_cast<int32_t>(0x800a0000u | static_cast<uint32_t>(number));
                info->Description = description;
            }
            return DISP_E_EXCEPTION;
        };
        try {
            const QString translated = TranslateVbScript(
                text, [&program](const QString& name) { return program.HasNamedObject(name); }, FDialect,
                outside);
            program.Compile(translated, u"Execute"_qs);
        } catch (const EVbCompileError& e) {
            return fail(CompileErrorNumber(e.Message()), e.Message());
        } catch (const std::exception& e) {
            // What the executor refuses of a text VBScript reads (a division by a zero it
            // sees) fails as it would when run: Err reads the number from the message.
            return fail(0, LastLine(e));
        }

        TScriptResult code = S_SCRIPT_OK;
        ++FPieceDepth;
        FRunning.push_back(&program);
        // The routines of the unit and of kept pieces that the piece calls raise their errors
        // to it, and so to the statement that ran Execute.
        const bool raising = FProgram.UseExceptions;
        FProgram.UseExceptions = true;
        try {
            program.RunMain();
        } catch (const std::exception& e) {
            // The number was noted where the error was raised; Err reads it by the message.
            if (info) {
                info->Code = 0;
                info->Description = LastLine(e);
            }
            code = DISP_E_EXCEPTION;
        }
        FProgram.UseExceptions = raising;
        FRunning.pop_back();
        --FPieceDepth;
        piece->Outer->EndRoutine();

        // Variables a piece made inside a routine end with the routine's run, as the
        // routine's own would; its routines and classes, and what a piece at the unit's
        // level made, stay.
        bool declares = !classes.empty();
        bool variables = false;
        if (const THalCompiler* compiler = program.Compiler())
            for (const TIdentListItem* ident : compiler->Tables().Idents.Items()) {
                if (ident->FullName.isEmpty() || IsHiddenName(ident->FullName) ||
                    ident->FullName.contains(u'.'))
                    continue;
                declares = declares || routine.isEmpty() || ident->Kind != ikVariable;
                variables = variables || ident->Kind == ikVariable;
            }
        if (!declares && variables && scope) {
            const TScriptObjectPtr names = program.GetDispatch();
            std::erase_if(FScopes,
                          [](const std::weak_ptr<vbs_lib::TVbRoutineScope>& s) { return s.expired(); });
            if (std::none_of(
                    FScopes.begin(), FScopes.end(),
                    [&](const std::weak_ptr<vbs_lib::TVbRoutineScope>& s) { return s.lock() == scope; }))
                FScopes.push_back(scope);
            scope->Add(names, std::shared_ptr<TPiece>(std::move(piece)));
        } else if (declares) {
            for (const auto& [lower, spec] : classes)
                FPieceClasses[lower] = {spec, piece->Alive};
            // The unit and the pieces reach the names through the one scope, added to each
            // once; their look-ups of names they found elsewhere before are looked up anew.
            const bool first = FPieceNames->Empty();
            FPieceNames->Add(program, piece->Alive);
            if (first) {
                FProgram.AddNamedObject(cPieceNames, true, FPieceNames);
                for (const auto& kept : FPieces)
                    kept->Program->AddNamedObject(cPieceNames, true, FPieceNames);
            }
            program.AddNamedObject(cPieceNames, true, FPieceNames);
            // A name the unit found in a host object or the library may be the piece's now.
            FProgram.NamesChanged();
            FPieces.push_back(std::move(piece));
        }
        return code;
    }

    TAxScriptRunner& FRunner;
    TVbDialect FDialect;
    std::shared_ptr<TVbErrObject> FErr = std::make_shared<TVbErrObject>();
    TDelphiRunner FProgram;
    // The program while the engine lives, for objects that outlive it.
    std::shared_ptr<TDelphiRunner*> FAlive = std::make_shared<TDelphiRunner*>(&FProgram);
    TScriptObjectPtr FDispatch;
    // The routines running now, outermost first; the line of each but the innermost is
    // where it called the next.
    std::shared_ptr<std::vector<TAxFrame>> FFrames = std::make_shared<std::vector<TAxFrame>>();
    // The host's named items, and the pieces kept, for the pieces to come.
    struct TItem {
        QString Name;
        bool Global;
        TScriptObjectPtr Object;
    };
    std::vector<TItem> FItems;
    std::vector<std::unique_ptr<TPiece>> FPieces;
    // The global names of the kept pieces, under this name in the unit and in each piece.
    static inline const QString cPieceNames = u"__vbpieces"_qs;
    std::shared_ptr<TVbPieceNames> FPieceNames = std::make_shared<TVbPieceNames>(&FPieceDepth);
    // The classes the pieces declared: lower name -> their spec and program.
    std::map<QString, std::pair<QString, std::shared_ptr<TDelphiRunner*>>> FPieceClasses;
    std::vector<TDelphiRunner*> FRunning;
    // The scopes of routines' runs that hold pieces, for the engine's end.
    std::vector<std::weak_ptr<vbs_lib::TVbRoutineScope>> FScopes;
    int32_t FPieceDepth = 0;
    TPieceHooks FPieceHooks{nullptr};
};

} // namespace

std::unique_ptr<TActiveScriptEngine> CreateVbScriptEngine(TAxScriptRunner& runner, TVbDialect dialect) {
    return std::make_unique<TVbScriptEngine>(runner, dialect);
}
