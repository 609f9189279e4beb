// The objects of a VBScript unit's classes: fields kept in the object, members calling the
// unit's routines with the object first. Names from outside reach the public members;
// "__i_<name>" (the class's own code) reaches every member.
#include <memory>

#include <QHash>

#include "rtl/script/active/VbScriptCompiler.h"
#include "rtl/script/active/VbScriptLibrary.h"
#include "rtl/script/delphi/DCBinProg.h"
#include "rtl/script/delphi/DCDelphiRunner.h"

namespace vbs_lib {

namespace {

// A class as the front end describes it (TClassInfo::Spec): "f+name:upper" a field (upper
// the bound of a fixed array field, -1 none), "<kind>+name" a member ("m" Sub, "u"
// Function, "g"/"l"/"s" Property Get/Let/Set), "d+name" the default member; "-" private.
struct TVbClass {
    QString Name;  // as the class is written, for TypeName
    QString Lower; // in its routines' names
    struct TName {
        QString Lower;
        bool IsField = false;
        bool Public = false;
        int64_t Upper = -1;
        QString Kinds; // the member kinds it has
    };
    std::vector<TName> Names;
    int32_t Default = -1;

    static std::shared_ptr<TVbClass> Read(const QString& name, const QString& spec) {
        auto cls = std::make_shared<TVbClass>();
        cls->Name = name;
        cls->Lower = name.toLower();
        QString defaultName;
        for (const QString& part : spec.split(u';', Qt::SkipEmptyParts)) {
            if (part.size() < 3) continue;
            const QChar kind = part[0];
            const bool isPublic = part[1] == u'+';
            QString lower = part.mid(2);
            if (kind == u'd') {
                defaultName = lower;
                continue;
            }
            int64_t upper = -1;
            if (kind == u'f') {
                upper = lower.section(u':', 1).toLongLong();
                lower = lower.section(u':', 0, 0);
            }
            TName& entry = cls->Entry(lower);
            if (kind == u'f') {
                entry.IsField = true;
                entry.Upper = upper;
            } else {
                entry.Kinds += kind;
            }
            entry.Public = entry.Public || isPublic;
        }
        if (!defaultName.isEmpty()) cls->Default = cls->Find(defaultName);
        return cls;
    }
    TName& Entry(const QString& lower) {
        const int32_t at = Find(lower);
        if (at >= 0) return Names[static_cast<size_t>(at)];
        Places.insert(lower, static_cast<int32_t>(Names.size()));
        TName& added = Names.emplace_back();
        added.Lower = lower;
        return added;
    }
    int32_t Find(const QString& lower) const { return Places.value(lower, -1); }
    QHash<QString, int32_t> Places; // lower name -> its place in Names
};

// While it lives, errors of the program's routines are raised to the native code that
// called them (and from there to the script statement that did), not reported where they
// happened: a member, a routine of GetRef, an expression of Eval.
class TRaisingCalls {
public:
    explicit TRaisingCalls(TDelphiRunner* runner)
        : FRunner(runner)
        , FSaved(runner && runner->UseExceptions) {
        if (FRunner) FRunner->UseExceptions = true;
    }
    ~TRaisingCalls() {
        if (FRunner) FRunner->UseExceptions = FSaved;
    }
    TRaisingCalls(const TRaisingCalls&) = delete;
    TRaisingCalls& operator=(const TRaisingCalls&) = delete;

private:
    TDelphiRunner* FRunner;
    bool FSaved;
};

// An error raised in script code as the failure of the native call that ran it.
TScriptResult Failed(const std::exception& e, TExcepInfo* info) {
    if (info) {
        const auto* ex = dynamic_cast<const Exception*>(&e);
        info->Code = 0;
        info->Description = ex ? ex->Message() : QString::fromUtf8(e.what());
    }
    return DISP_E_EXCEPTION;
}

// The executor's error of runaway recursion, or VBScript's own.
bool IsStackOverflow(const QString& description) {
    return description.contains(u"Stack overflow"_qs, Qt::CaseInsensitive) ||
           description.contains(u"Out of stack space"_qs, Qt::CaseInsensitive);
}

class TVbClassObject final : public TScriptObject {
public:
    TVbClassObject(std::shared_ptr<TVbClass> cls, std::function<TDelphiRunner*()> program)
        : FClass(std::move(cls))
        , FProgram(std::move(program)) {
        FFields.resize(FClass->Names.size());
        for (size_t i = 0; i < FClass->Names.size(); ++i)
            if (FClass->Names[i].Upper >= 0 && FClass->Names[i].Upper < 0x100000)
                FFields[i] = TScriptValue(TScriptArray(static_cast<size_t>(FClass->Names[i].Upper + 1)));
    }
    // Class_Terminate runs when the last reference goes, on an object that takes the
    // fields over (this one can no longer be referred to); its own end runs nothing more.
    ~TVbClassObject() override {
        // A chain of objects each holding the next goes without a recursion as deep.
        if (FTerminated || !HasMember('m', u"class_terminate"_qs)) {
            ReleaseScriptItems(FFields);
            return;
        }
        TDelphiRunner* runner = FProgram ? FProgram() : nullptr;
        if (!runner || !runner->Program()) {
            ReleaseScriptItems(FFields);
            return;
        }
        auto last = std::make_shared<TVbClassObject>(FClass, FProgram);
        last->FFields = std::move(FFields);
        last->FTerminated = true;
        last->Self = last;
        std::vector<TScriptValue> none;
        TExcepInfo info;
        try {
            if (last->Call('m', u"class_terminate"_qs, none, nullptr, &info) == S_SCRIPT_OK) return;
        } catch (const std::exception& e) {
            info.Description = QString::fromUtf8(e.what());
        }
        // An error in Class_Terminate ends only Class_Terminate, as the object is gone; but
        // a Class_Terminate that makes objects whose Class_Terminate does the same recurses
        // without end, and that is the error of the statement that let the first object go.
        if (IsStackOverflow(info.Description)) {
            TDelphiRunner* current = TDelphiRunner::Current();
            TBinProg* running = (current ? current : runner)->Program();
            if (running) running->RaiseAtNextCheck(info.Description);
        }
    }
    TVbClassObject(const TVbClassObject&) = delete;
    TVbClassObject& operator=(const TVbClassObject&) = delete;
    std::weak_ptr<IScriptObject> Self;

    // Its numbers: the name's place, and cInternal added for the class's own code; a
    // class has fewer names than cInternal (the front end refuses a class of more).
    static constexpr int32_t cInternal = 1 << 20;
    static_assert(cInternal > cVbMaxClassNames);
    static constexpr int32_t cTypeNameId = 2 * cInternal;
    int32_t GetIDOfName(const QString& name) override {
        if (name.isEmpty()) return FClass->Default;
        if (name == cTypeNameMember) return cTypeNameId;
        const bool internal = name.startsWith(u"__i_"_qs);
        const int32_t at = FClass->Find((internal ? name.mid(4) : name).toLower());
        if (at < 0 || (!internal && !FClass->Names[static_cast<size_t>(at)].Public)) return cUnknownDispID;
        return internal ? at + cInternal : at;
    }
    bool IsMethod(int32_t dispId) override {
        const TVbClass::TName* entry = EntryOf(dispId);
        return entry && (entry->Kinds.contains(u'm') || entry->Kinds.contains(u'u'));
    }
    TScriptResult Invoke(int32_t dispId, uint16_t flags, std::vector<TScriptValue>& args,
                         TScriptValue* result, TExcepInfo* info) override {
        if (dispId == cTypeNameId) {
            if (result) *result = TScriptValue(FClass->Name);
            return S_SCRIPT_OK;
        }
        const TVbClass::TName* entry = EntryOf(dispId);
        if (!entry) return DISP_E_MEMBERNOTFOUND;
        const size_t at = static_cast<size_t>(dispId >= cInternal ? dispId - cInternal : dispId);
        const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
        if (entry->IsField) {
            // The value first, then the indexes last first.
            TScriptValue* slot = &FFields[at];
            for (size_t k = args.size(); k > (put ? 1u : 0u); --k) {
                TScriptArray* items = slot->Deref().MutableArray();
                const int64_t i = args[k - 1].Deref().Kind() == TScriptValue::vkInteger
                                      ? args[k - 1].Deref().AsInteger()
                                      : static_cast<int64_t>(args[k - 1].Deref().AsReal());
                if (!items) return MemberFailure(info, 13);
                if (i < 0 || i >= static_cast<int64_t>(items->size())) return MemberFailure(info, 9);
                slot = &(*items)[static_cast<size_t>(i)];
            }
            if (put) {
                if (args.empty()) return MemberFailure(info, 450);
                slot->Deref() = args.front().Deref();
            } else if (result) {
                *result = slot->Deref();
            }
            return S_SCRIPT_OK;
        }
        char kind = 0;
        if (put) {
            const bool byRef = (flags & DISPATCH_PROPERTYPUTREF) != 0;
            kind = entry->Kinds.contains(QLatin1Char(byRef ? 's' : 'l'))   ? (byRef ? 's' : 'l')
                   : entry->Kinds.contains(QLatin1Char(byRef ? 'l' : 's')) ? (byRef ? 'l' : 's')
                                                                           : 0;
        } else {
            for (const char k : {'g', 'u', 'm'})
                if (entry->Kinds.contains(QLatin1Char(k))) {
                    kind = k;
                    break;
                }
        }
        if (!kind) return MemberFailure(info, put ? 450 : 438);
        return Call(kind, entry->Lower, args, result, info);
    }

    bool HasMember(char kind, const QString& lower) const {
        const int32_t at = FClass->Find(lower);
        return at >= 0 && FClass->Names[static_cast<size_t>(at)].Kinds.contains(QLatin1Char(kind));
    }
    // The class's Class_Initialize, when it has one.
    void Initialize() {
        if (!HasMember('m', u"class_initialize"_qs)) return;
        std::vector<TScriptValue> none;
        TExcepInfo info;
        if (Call('m', u"class_initialize"_qs, none, nullptr, &info) != S_SCRIPT_OK)
            throw EScriptError(info.Description);
    }

private:
    const TVbClass::TName* EntryOf(int32_t dispId) const {
        if (dispId < 0 || dispId >= 2 * cInternal) return nullptr;
        const int32_t at = dispId >= cInternal ? dispId - cInternal : dispId;
        if (at >= static_cast<int32_t>(FClass->Names.size())) return nullptr;
        return &FClass->Names[static_cast<size_t>(at)];
    }
    TScriptResult Call(char kind, const QString& member, std::vector<TScriptValue>& args,
                       TScriptValue* result, TExcepInfo* info) {
        TDelphiRunner* runner = FProgram ? FProgram() : nullptr;
        const TScriptObjectPtr program = runner ? runner->GetDispatch() : nullptr;
        const TScriptObjectPtr self = Self.lock();
        if (!program || !self) return MemberFailure(info, 424);
        const QString routine =
            QStringLiteral("__c%1_%2_%3").arg(FClass->Lower).arg(QChar::fromLatin1(kind)).arg(member);
        const int32_t id = program->GetIDOfName(routine);
        if (id == cUnknownDispID) return MemberFailure(info, 438);
        // Arguments last first: the object is the routine's first parameter.
        std::vector<TScriptValue> withSelf = args;
        withSelf.emplace_back(self);
        TScriptValue value;
        // An error in the member is the caller's, raised where the member was called (and
        // taken by the caller's On Error), not reported from inside.
        TScriptResult code = S_SCRIPT_OK;
        try {
            TRaisingCalls raising(runner);
            code = program->Invoke(id, DISPATCH_METHOD, withSelf, &value, info);
        } catch (const EScriptAbort&) {
            throw;
        } catch (const std::exception& e) {
            return Failed(e, info);
        }
        if (code == DISP_E_BADPARAMCOUNT) return MemberFailure(info, 450);
        // The routine's own name is no part of the script's message.
        if (info) info->Source.clear();
        if (code == S_SCRIPT_OK && result) *result = value;
        return code;
    }

    std::shared_ptr<TVbClass> FClass;
    std::function<TDelphiRunner*()> FProgram;
    std::vector<TScriptValue> FFields;
    bool FTerminated = false;
};

// What GetRef answers: the unit's routine of the name, called as the object's default member.
class TVbRoutineRef final : public TScriptObject {
public:
    TVbRoutineRef(QString name, std::function<TDelphiRunner*()> program)
        : FName(std::move(name))
        , FProgram(std::move(program)) {}
    int32_t GetIDOfName(const QString& name) override { return name.isEmpty() ? 0 : cUnknownDispID; }
    bool IsMethod(int32_t dispId) override { return dispId == 0; }
    TScriptResult Invoke(int32_t dispId, uint16_t, std::vector<TScriptValue>& args, TScriptValue* result,
                         TExcepInfo* info) override {
        if (dispId != 0) return DISP_E_MEMBERNOTFOUND;
        TDelphiRunner* runner = FProgram ? FProgram() : nullptr;
        const TScriptObjectPtr program = runner ? runner->GetDispatch() : nullptr;
        if (!program) return MemberFailure(info, 424);
        const int32_t id = program->GetIDOfName(FName);
        if (id == cUnknownDispID) return MemberFailure(info, 5);
        TScriptResult code = S_SCRIPT_OK;
        try {
            TRaisingCalls raising(runner);
            code = program->Invoke(id, DISPATCH_METHOD, args, result, info);
        } catch (const EScriptAbort&) {
            throw;
        } catch (const std::exception& e) {
            return Failed(e, info);
        }
        return code == DISP_E_BADPARAMCOUNT ? MemberFailure(info, 450) : code;
    }

private:
    QString FName;
    std::function<TDelphiRunner*()> FProgram;
};

// "__vbnew(class, spec)", GetRef(name) and Eval(expression), routines of the engine's named object with
// global members.
class TVbObjectFactory final : public TScriptObject {
public:
    TVbObjectFactory(std::function<TDelphiRunner*()> program, TVbFactoryHooks hooks)
        : FProgram(std::move(program))
        , FHooks(std::move(hooks)) {}
    int32_t GetIDOfName(const QString& name) override {
        if (name.compare(u"eval"_qs, Qt::CaseInsensitive) == 0) return 2;
        if (name.compare(u"getref"_qs, Qt::CaseInsensitive) == 0) return 3;
        if (name.compare(u"__vbexecute"_qs, Qt::CaseInsensitive) == 0) return 4;
        if (name.compare(u"__vbname"_qs, Qt::CaseInsensitive) == 0) return 5;
        if (name.compare(u"__vbscope"_qs, Qt::CaseInsensitive) == 0) return 6;
        return name.compare(u"__vbnew"_qs, Qt::CaseInsensitive) == 0 ? 1 : cUnknownDispID;
    }
    bool IsMethod(int32_t dispId) override { return dispId >= 1 && dispId <= 6; }
    TScriptResult Invoke(int32_t dispId, uint16_t, std::vector<TScriptValue>& args, TScriptValue* result,
                         TExcepInfo* info) override {
        if (dispId == 2) return Eval(args, result, info);
        if (dispId == 4) {
            // Last first: the routine's scope (when given), whether global, then the text.
            if (args.size() != 2 && args.size() != 3) return MemberFailure(info, 450);
            if (!FHooks.Execute) return MemberFailure(info, 5);
            const size_t n = args.size();
            if (args[n - 1].Deref().IsNull()) return MemberFailure(info, 94);
            TScriptObjectPtr scope = n == 3 && args[0].Deref().Kind() == TScriptValue::vkObject
                                         ? args[0].Deref().AsObject()
                                         : nullptr;
            return FHooks.Execute(ToText(args[n - 1].Deref()), args[n - 2].Deref().AsBoolean(),
                                  std::move(scope), info);
        }
        if (dispId == 6) {
            if (result) *result = TScriptValue(TScriptObjectPtr(std::make_shared<TVbRoutineScope>()));
            return S_SCRIPT_OK;
        }
        if (dispId == 3) {
            if (args.size() != 1) return MemberFailure(info, 450);
            TDelphiRunner* runner = FProgram ? FProgram() : nullptr;
            const TScriptObjectPtr program = runner ? runner->GetDispatch() : nullptr;
            const QString name = ToText(args[0].Deref());
            if (!program || name.startsWith(u"__"_qs) || program->GetIDOfName(name) == cUnknownDispID ||
                !program->IsMethod(program->GetIDOfName(name)))
                return MemberFailure(info, 5);
            if (result)
                *result = TScriptValue(TScriptObjectPtr(std::make_shared<TVbRoutineRef>(name, FProgram)));
            return S_SCRIPT_OK;
        }
        if (dispId == 5) return Name(args, result, info);
        if (dispId != 1) return DISP_E_MEMBERNOTFOUND;
        if (args.size() != 2) return MemberFailure(info, 450);
        const QString name = args[1].Deref().AsText();
        if (name == u"regexp") {
            if (result) *result = TScriptValue(MakeRegExp());
            return S_SCRIPT_OK;
        }
        std::function<TDelphiRunner*()> program = FProgram;
        QString spec = args[0].Deref().AsText();
        std::shared_ptr<TVbClass> cls;
        if (spec == u"?") {
            // A class the unit did not declare: one ExecuteGlobal declared since, or none.
            if (!FHooks.FindClass || !FHooks.FindClass(name.toLower(), spec, program)) {
                const TScriptResult failed = MemberFailure(info, 506);
                if (info) info->Description = QStringLiteral("Class not defined: '%1'").arg(name);
                return failed;
            }
            cls = TVbClass::Read(name, spec);
        } else {
            auto& known = FClasses[name];
            if (!known) known = TVbClass::Read(name, spec);
            cls = known;
        }
        auto object = std::make_shared<TVbClassObject>(cls, program);
        object->Self = object;
        try {
            object->Initialize();
        } catch (const std::exception& e) {
            return Failed(e, info);
        }
        if (result) *result = TScriptValue(TScriptObjectPtr(object));
        return S_SCRIPT_OK;
    }

private:
    // A name the unit read without declaring or assigning it, looked up when read: a
    // variable that a piece of Execute made in the routine's run, a named item (perhaps
    // added after the unit was read), a host object's global member, else the variable
    // that passing the name ByRef made, else Empty, or error 500 under Option Explicit
    // (last first: that variable, the routine's scope, explicit, then the name; the first
    // two when given).
    TScriptResult Name(std::vector<TScriptValue>& args, TScriptValue* result, TExcepInfo* info) {
        const size_t n = args.size();
        if (n < 2 || n > 4) return MemberFailure(info, 450);
        const QString name = ToText(args[n - 1].Deref());
        if (n >= 3 && args[n - 3].Deref().Kind() == TScriptValue::vkObject)
            if (const TScriptObjectPtr scope = args[n - 3].Deref().AsObject()) {
                const int32_t id = scope->GetIDOfName(name);
                std::vector<TScriptValue> none;
                if (id != cUnknownDispID) return scope->Invoke(id, DISPATCH_PROPERTYGET, none, result, info);
            }
        if (TDelphiRunner* runner = FProgram ? FProgram() : nullptr) {
            if (TScriptObjectPtr named = runner->NamedObject(name)) {
                if (result) *result = TScriptValue(std::move(named));
                return S_SCRIPT_OK;
            }
            const QStringList globals = runner->GlobalObjects();
            for (qsizetype i = globals.size() - 1; i >= 0; --i) {
                const TScriptObjectPtr object = runner->NamedObject(globals[i]);
                const int32_t id = object ? object->GetIDOfName(name) : cUnknownDispID;
                if (id == cUnknownDispID) continue;
                std::vector<TScriptValue> none;
                return object->Invoke(id, DISPATCH_PROPERTYGET | DISPATCH_METHOD, none, result, info);
            }
        }
        if (n == 4) {
            if (result) *result = args[0].Deref();
            return S_SCRIPT_OK;
        }
        if (args[n - 2].Deref().AsBoolean()) return MemberFailure(info, 500);
        if (result) *result = TScriptValue();
        return S_SCRIPT_OK;
    }

    // The expression in VBScript, evaluated with the unit's global variables.
    TScriptResult Eval(std::vector<TScriptValue>& args, TScriptValue* result, TExcepInfo* info) {
        if (args.size() != 1) return MemberFailure(info, 450);
        TDelphiRunner* runner = FProgram ? FProgram() : nullptr;
        if (!runner) return MemberFailure(info, 424);
        try {
            TRaisingCalls raising(runner);
            const TScriptValue value = runner->Evaluate(TranslateVbExpression(ToText(args[0].Deref())));
            if (result) *result = value;
            return S_SCRIPT_OK;
        } catch (const EScriptAbort&) {
            throw;
        } catch (const std::exception& e) {
            return Failed(e, info);
        }
    }

    std::function<TDelphiRunner*()> FProgram;
    TVbFactoryHooks FHooks;
    std::map<QString, std::shared_ptr<TVbClass>> FClasses;
};

} // namespace

int32_t TVbRoutineScope::GetIDOfName(const QString& name) {
    if (name.isEmpty() || name.startsWith(u"__"_qs)) return cUnknownDispID;
    for (size_t k = FPieces.size(); k > 0; --k) {
        const TScriptObjectPtr& names = FPieces[k - 1].Names;
        const int32_t id = names ? names->GetIDOfName(name) : cUnknownDispID;
        // Only the piece's variables: its constants and named items are numbered apart.
        if (id <= 0 || id >= TDelphiRunner::cConstantDispIdBase || names->IsMethod(id)) continue;
        for (size_t e = 0; e < FEntries.size(); ++e)
            if (FEntries[e] == std::pair{k - 1, id}) return static_cast<int32_t>(e + 1);
        FEntries.emplace_back(k - 1, id);
        return static_cast<int32_t>(FEntries.size());
    }
    return cUnknownDispID;
}

TScriptResult TVbRoutineScope::Invoke(int32_t dispId, uint16_t flags, std::vector<TScriptValue>& args,
                                      TScriptValue* result, TExcepInfo* info) {
    if (dispId < 1 || dispId > static_cast<int32_t>(FEntries.size())) return DISP_E_MEMBERNOTFOUND;
    const auto& [piece, id] = FEntries[static_cast<size_t>(dispId - 1)];
    return FPieces[piece].Names->Invoke(id, flags, args, result, info);
}

TScriptObjectPtr MakeObjectFactory(std::function<TDelphiRunner*()> program, TVbFactoryHooks hooks) {
    return std::make_shared<TVbObjectFactory>(std::move(program), std::move(hooks));
}

} // namespace vbs_lib
