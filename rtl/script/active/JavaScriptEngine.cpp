#include "rtl/script/active/JavaScriptEngine.h"

#include <map>
#include <vector>

#include <QJSEngine>
#include <QJSValue>
#include <QJSValueIterator>
#include <QObject>
#include <QScopeGuard>
// The engine's statement hook: the only way to stop a running script between two
// statements and go on later (an interrupt cannot be resumed).
#include <private/qjsvalue_p.h>
#include <private/qv4context_p.h>
#include <private/qv4debugging_p.h>
#include <private/qv4engine_p.h>
#include <private/qv4script_p.h>
#include <private/qv4stackframe_p.h>

#include "platform/StringList.h"
#include "rtl/script/DCLangParsers.h"
#include "rtl/script/DCWrappers.h"
#include "rtl/script/delphi/DCBinProg.h"

namespace {

// The id under which the proxy of the global names asks the bridge.
constexpr int cGlobalScope = -1;
// Integers up to 2^53 are exact in a script number.
constexpr double cMaxExactInteger = 9007199254740992.0;

// Builds the proxies; the bridge answers their traps.
const char* const cPrelude = R"JS((function (b) {
    var g = Function('return this')();
    function method(id, n) {
        return function () { return b.call(id, n, Array.prototype.slice.call(arguments)); };
    }
    // One proxy an object, so that a host object reached twice compares equal to itself.
    var proxies = {};
    function wrap(id) {
        if (proxies[id]) return proxies[id];
        return proxies[id] = new Proxy(function () {}, {
            get: function (t, n) {
                if (n === '__hostId') return id;
                if (typeof n !== 'string') return undefined;
                var r = b.get(id, n);
                return r === b ? method(id, n) : r;
            },
            set: function (t, n, v) { if (typeof n === 'string') b.put(id, n, v); return true; },
            has: function (t, n) {
                if (typeof n !== 'string') return false;
                if (id === -1 && n in g) return false;
                return b.has(id, n);
            },
            apply: function (t, self, args) { return b.call(id, '', args); }
        });
    }
    function defineGlobal(n) {
        Object.defineProperty(g, n, {
            configurable: true,
            get: function () { var r = b.get(-1, n); return r === b ? method(-1, n) : r; },
            set: function (v) { b.put(-1, n, v); }
        });
    }
    return [wrap, defineGlobal];
}))JS";

class TJavaScriptEngine;

// Called by the engine at the first instruction of every line of code compiled after it was
// installed (the prelude is compiled before, so its proxies never pause), and as every
// function is entered and left (the depth a step over keeps to).
class TJsStatementHook final : public QV4::Debugging::Debugger {
public:
    explicit TJsStatementHook(TJavaScriptEngine& engine)
        : FEngine(engine) {}
    bool pauseAtNextOpportunity() const override;
    void maybeBreakAtInstruction() override;
    void enteringFunction() override;
    void leavingFunction(const QV4::ReturnedValue&) override;
    void aboutToThrow() override {}

private:
    TJavaScriptEngine& FEngine;
};

// The identifiers of the text that are neither members ("a.name") nor declared by it
// ("var name", "function name", ...), each once.
QStringList FreeNames(const QString& text) {
    TStringList lines(text.split(u'\n'));
    TJavaScriptParser parser;
    parser.SetStrings(&lines);
    QStringList used, declared;
    QString previous;
    for (int32_t kind = parser.NextToken(); kind != tkEof; kind = parser.NextToken()) {
        if (kind == tkComment) continue;
        const QString token = QString::fromUtf8(parser.TokenBytes());
        if (kind == tkIdentifier && previous != u"."_qs) {
            if (previous == u"var"_qs || previous == u"let"_qs || previous == u"const"_qs ||
                previous == u"function"_qs)
                declared << token;
            else if (!used.contains(token))
                used << token;
        }
        previous = token;
    }
    QStringList free;
    for (const QString& name : used)
        if (!declared.contains(name)) free << name;
    return free;
}

// The names the text declares with "var" and "function" for its global code, each once; none
// when the text uses "eval" or "with", whose names only the running code knows. The list
// may hold a name declared deeper as well: run as the text's global code, such a name is one
// variable all the same (see Wrapped).
QStringList GlobalDeclarations(const QString& text) {
    TStringList lines(text.split(u'\n'));
    TJavaScriptParser parser;
    parser.SetStrings(&lines);
    QStringList names;
    QString previous;
    // In a "var" list: 1 before a name, 2 after it (an initialiser may follow), at the list's
    // own bracket depth.
    int list = 0, depth = 0, listDepth = 0;
    for (int32_t kind = parser.NextToken(); kind != tkEof; kind = parser.NextToken()) {
        if (kind == tkComment) continue;
        const QString token = QString::fromUtf8(parser.TokenBytes());
        if (token == u"eval"_qs || token == u"with"_qs) return {};
        if (token == u"("_qs || token == u"["_qs || token == u"{"_qs) ++depth;
        if (token == u")"_qs || token == u"]"_qs || token == u"}"_qs) {
            if (--depth < listDepth) list = 0;
        }
        if (list == 1 && kind == tkIdentifier) {
            if (!names.contains(token)) names << token;
            list = 2;
        } else if (list == 2 && depth == listDepth && token == u","_qs) {
            list = 1;
        } else if (list != 0 && depth == listDepth &&
                   (token == u";"_qs || token == u"in"_qs || token == u"of"_qs)) {
            list = 0;
        }
        if (token == u"var"_qs && previous != u"."_qs) {
            list = 1;
            listDepth = depth;
        } else if (kind == tkIdentifier && previous == u"function"_qs && !names.contains(token)) {
            names << token;
        }
        previous = token;
    }
    return names;
}

// The text run as a function called on the global object: its variables are then the
// function's, which the engine reaches far faster than properties of the global object. Each
// name becomes a property of the global object that reads and writes that variable, so the
// host and every other script still find the script's globals there. All of it is put on the
// text's first line, so lines keep their numbers.
QString Wrapped(const QString& text, const QStringList& names) {
    QString head = u"(function () { var "_qs + names.join(u", "_qs) + u"; "_qs;
    for (const QString& name : names)
        head += QStringLiteral("Object.defineProperty(this, '%1', { configurable: true, enumerable: true, "
                               "get: function () { return %1; }, set: function (v) { %1 = v; } }); ")
                    .arg(name);
    return head + text + u"\n}).call(this)"_qs;
}

// What the proxies call. The marker answer (the bridge itself) tells the proxy that the
// member is a method.
class TJsBridge final : public QObject {
    Q_OBJECT
public:
    explicit TJsBridge(TJavaScriptEngine& engine)
        : FEngine(engine) {}
    Q_INVOKABLE bool has(int id, const QString& name);
    Q_INVOKABLE QJSValue get(int id, const QString& name);
    Q_INVOKABLE void put(int id, const QString& name, const QJSValue& value);
    Q_INVOKABLE QJSValue call(int id, const QString& name, const QJSValue& args);

private:
    TJavaScriptEngine& FEngine;
};

// The script as the host sees it: its global functions and variables by number.
class TJsDispatch final : public TScriptObject {
public:
    explicit TJsDispatch(TJavaScriptEngine& engine)
        : FEngine(&engine) {}
    void Detach() { FEngine = nullptr; }
    int32_t GetIDOfName(const QString& name) override;
    TScriptResult Invoke(int32_t dispId, uint16_t flags, std::vector<TScriptValue>& args,
                         TScriptValue* result, TExcepInfo* info) override;
    bool IsMethod(int32_t dispId) override;

private:
    TJavaScriptEngine* FEngine;
    QStringList FNames;
};

class TJavaScriptEngine final : public TActiveScriptEngine {
public:
    explicit TJavaScriptEngine(TAxScriptRunner& runner)
        : FRunner(runner)
        , FBridge(*this)
        , FDispatch(std::make_shared<TJsDispatch>(*this)) {
        FEngine.installExtensions(QJSEngine::ConsoleExtension);
        FEngine.setObjectOwnership(&FBridge, QJSEngine::CppOwnership);
        FBridgeValue = FEngine.newQObject(&FBridge);
        const QJSValue parts = FEngine.evaluate(QString::fromUtf8(cPrelude)).call({FBridgeValue});
        FWrap = parts.property(0);
        FDefineGlobal = parts.property(1);
    }
    ~TJavaScriptEngine() override {
        FDispatch->Detach();
        // The engine's objects go before the bridge they hold.
        FEngine.collectGarbage();
    }

    bool AddNamedItem(const QString& name, bool globalMembers, TScriptObjectPtr object) override {
        (void)name;
        (void)globalMembers;
        return object != nullptr;
    }
    void RemoveNamedItem(const QString&) override {}

    bool ParseText(const QString& text, const QString& scriptName) override {
        FScriptName = scriptName;
        // A function expression is parsed but not run: its syntax errors carry the text's
        // own lines, since nothing is put before the first line.
        QJSValue check;
        {
            // The check runs no statement of the script: nothing to pause at.
            FChecking = true;
            const auto checked = qScopeGuard([this] { FChecking = false; });
            check = FEngine.evaluate(u"(function () {"_qs + text + u"\n})"_qs, scriptName);
        }
        if (FEngine.isInterrupted()) return false;
        if (check.isError()) {
            Report(check);
            return false;
        }
        FText = text;
        FFreeNames = FreeNames(text);
        FDeclarations = GlobalDeclarations(text);
        return true;
    }

    TScriptObjectPtr GetScriptDispatch() override {
        if (!FConnected) {
            FConnected = true;
            // The host's names that the text uses become accessors of the global object, so
            // the script's own declarations stay plain globals.
            for (const QString& name : FFreeNames)
                if (HasGlobal(name)) FDefineGlobal.call({QJSValue(name)});
            // A name the global object has already (the engine's own, the host's) stays its.
            // Under the debugger the text runs as it stands: a watch and a step see its
            // globals where the script wrote them.
            QStringList own;
            if (!FPauseHooks)
                for (const QString& name : FDeclarations)
                    if (!FEngine.globalObject().hasProperty(name)) own << name;
            Run([&] { return FEngine.evaluate(own.isEmpty() ? FText : Wrapped(FText, own), FScriptName); });
        }
        return FDispatch;
    }

    QStringList FunctionNames() override {
        QStringList names;
        QJSValueIterator it(FEngine.globalObject());
        while (it.hasNext()) {
            it.next();
            if (it.value().isCallable() && !it.name().startsWith(u"__"_qs)) names << it.name();
        }
        return names;
    }

    void Close() override { FEngine.setInterrupted(true); }
    void Interrupt() override { FEngine.setInterrupted(true); }

    void SetPauseHooks(TAbstractDebugObject* hooks) override {
        FPauseHooks = hooks;
        // Code compiled with the hook runs in the interpreter only, so it is installed only
        // when something may pause the script.
        if (hooks && !FEngine.handle()->debugger())
            FEngine.handle()->setDebugger(new TJsStatementHook(*this));
    }
    int32_t CurrentLine() override { return FCurrentLine; }
    bool PauseWanted() const {
        // Asked at every line, so a breakpoint is looked up there too.
        return FPauseHooks && !FChecking && !FEvaluating && !FEngine.isInterrupted();
    }
    void AtLine() {
        const QV4::CppStackFrame* frame = FEngine.handle()->currentStackFrame;
        const int32_t line = frame ? frame->lineNumber() : 0;
        // A negative line marks the function's return, after its last line was reached.
        if (line <= 0) return;
        // A function's first stop may come before its scope exists (at its heading): a step
        // goes on to its first statement. The global code has no heading (nor a name).
        const bool entry = std::exchange(FEntered, false) && frame && IsNamedFunction(frame->function()) &&
                           !HasOwnScope(*frame);
        const bool step = FPauseHooks->IsStepping() && !entry && (FStepDepth < 0 || FDepth <= FStepDepth);
        if (!step && !FPauseHooks->IsBreakpoint(nullptr, line)) return;
        FCurrentLine = line;
        FStepDepth = -1;
        FPauseHooks->SetStepping(false);
        FPauseHooks->Pause(true);
        if (FPauseHooks->IsStopRequested()) FEngine.setInterrupted(true);
    }
    void Entering() {
        ++FDepth;
        FEntered = true;
    }
    void Leaving() { --FDepth; }
    void PrepareStep(bool over) override {
        FStepDepth = over ? FDepth : -1;
        if (FPauseHooks) FPauseHooks->SetStepping(true);
    }

    static bool IsNamedFunction(const QString& name) { return !name.isEmpty() && !name.startsWith(u'%'); }
    static bool HasOwnScope(const QV4::CppStackFrame& frame) {
        const QV4::ExecutionContext* context = frame.context();
        const auto type = context ? context->d()->type : 0u;
        return type == QV4::Heap::ExecutionContext::Type_CallContext ||
               type == QV4::Heap::ExecutionContext::Type_BlockContext;
    }

    std::vector<TAxFrame> CallStack() override {
        std::vector<TAxFrame> frames;
        // The prelude's proxies have no source; the global code has no name.
        for (const QV4::StackFrame& frame : FEngine.handle()->stackTrace())
            if (!frame.source.isEmpty() && IsNamedFunction(frame.function))
                frames.push_back({frame.function, frame.line});
        return frames;
    }

    // In the scope of the innermost running function, as the script's own eval would.
    TScriptValue Evaluate(const QString& expression) override {
        QV4::ExecutionEngine* v4 = FEngine.handle();
        QV4::CppStackFrame* frame = v4->currentStackFrame;
        if (!frame || !frame->context()) throw Exception(QStringLiteral("No script is paused."));
        FEvaluating = true;
        const auto done = qScopeGuard([this] { FEvaluating = false; });
        QV4::Scope scope(v4);
        QV4::ScopedContext context(scope, frame->context());
        QV4::Script script(context, QV4::Compiler::ContextType::Eval, expression);
        script.inheritContext = true;
        script.parse();
        QV4::ScopedValue result(scope);
        if (!scope.hasException()) {
            QV4::ScopedValue self(scope, frame->thisObject());
            result = script.run(self);
        }
        if (scope.hasException()) {
            const QJSValue error = QJSValuePrivate::fromReturnedValue(v4->catchException());
            throw Exception(error.toString());
        }
        return FromJs(QJSValuePrivate::fromReturnedValue(result->asReturnedValue()));
    }

    // ---- the bridge's side
    bool HasGlobal(const QString& name) {
        if (FRunner.HasNamedObject(name)) return FRunner.NamedObject(name) != nullptr;
        return GlobalOwner(name, nullptr) != nullptr;
    }

    QJSValue Get(int id, const QString& name) {
        int32_t dispId = cUnknownDispID;
        TScriptObjectPtr object = Resolve(id, name, dispId);
        if (!object) {
            if (id == cGlobalScope) {
                if (TScriptObjectPtr named = FRunner.NamedObject(name)) return ToJs(TScriptValue(named));
                return QJSValue(QJSValue::UndefinedValue);
            }
            // A member the host object lacks is an error, as a misspelt property is; the
            // names the engine itself asks of any object (conversions, JSON, promises) are
            // simply absent.
            static const QStringList engineNames{u"toString"_qs, u"valueOf"_qs, u"toJSON"_qs,
                                                 u"then"_qs,     u"constructor"_qs, u"length"_qs,
                                                 u"prototype"_qs, u"toLocaleString"_qs};
            if (id >= 0 && id < static_cast<int>(FObjects.size()) && !engineNames.contains(name))
                return Throw(name, DISP_E_UNKNOWNNAME, TExcepInfo());
            return QJSValue(QJSValue::UndefinedValue);
        }
        if (object->IsMethod(dispId)) return FBridgeValue;
        std::vector<TScriptValue> args;
        TScriptValue result;
        TExcepInfo info;
        const TScriptResult code = Guarded(*object, dispId, DISPATCH_PROPERTYGET, args, &result, info);
        // A member that needs arguments is called like a method.
        if (code == DISP_E_BADPARAMCOUNT) return FBridgeValue;
        if (code != S_SCRIPT_OK) return Throw(name, code, info);
        return ToJs(result);
    }

    void Put(int id, const QString& name, const QJSValue& value) {
        int32_t dispId = cUnknownDispID;
        TScriptObjectPtr object = Resolve(id, name, dispId);
        if (!object) {
            Throw(name, DISP_E_UNKNOWNNAME, TExcepInfo());
            return;
        }
        std::vector<TScriptValue> args{FromJs(value)};
        TExcepInfo info;
        const TScriptResult code = Guarded(*object, dispId, DISPATCH_PROPERTYPUT, args, nullptr, info);
        if (code != S_SCRIPT_OK) Throw(name, code, info);
    }

    QJSValue Call(int id, const QString& name, const QJSValue& jsArgs) {
        int32_t dispId = cUnknownDispID;
        TScriptObjectPtr object;
        if (name.isEmpty() && id >= 0 && id < static_cast<int>(FObjects.size())) {
            object = FObjects[static_cast<size_t>(id)];
            dispId = 0;
        } else {
            object = Resolve(id, name, dispId);
        }
        if (!object) return Throw(name, DISP_E_UNKNOWNNAME, TExcepInfo());
        std::vector<TScriptValue> args;
        const int n = jsArgs.property(QStringLiteral("length")).toInt();
        for (int i = n - 1; i >= 0; --i)
            args.push_back(FromJs(jsArgs.property(static_cast<quint32>(i))));
        TScriptValue result;
        TExcepInfo info;
        const TScriptResult code =
            Guarded(*object, dispId, DISPATCH_METHOD | DISPATCH_PROPERTYGET, args, &result, info);
        if (code != S_SCRIPT_OK) return Throw(name, code, info);
        return ToJs(result);
    }

    bool HasMember(int id, const QString& name) {
        if (id == cGlobalScope) return HasGlobal(name);
        int32_t dispId = cUnknownDispID;
        return Resolve(id, name, dispId) != nullptr;
    }

    // ---- the dispatch's side
    QJSValue Global(const QString& name) { return FEngine.globalObject().property(name); }
    void SetGlobal(const QString& name, const TScriptValue& value) {
        FEngine.globalObject().setProperty(name, ToJs(value));
    }
    // A function of the script called by name. The runner's own call of a procedure reports
    // the function's error; a call from another unit's code (a script of the project that
    // calls this one) gets the error back, so that its On Error, try/catch or try/except
    // takes it.
    TScriptResult CallGlobal(const QString& name, const std::vector<TScriptValue>& argsLastFirst,
                             TScriptValue& result, TExcepInfo& info) {
        if (FEngine.isInterrupted()) return S_SCRIPT_OK;
        const QJSValue function = Global(name);
        QJSValueList args;
        for (auto it = argsLastFirst.rbegin(); it != argsLastFirst.rend(); ++it)
            args << ToJs(*it);
        const bool outermost = FRunner.CallDepth() > 0 && FRunning == 0;
        ++FRunning;
        const auto done = qScopeGuard([this] { --FRunning; });
        const QJSValue value = function.call(args);
        if (value.isError() && !FEngine.isInterrupted()) {
            if (outermost) {
                Report(value);
                return S_SCRIPT_OK;
            }
            info.Source = value.property(QStringLiteral("name")).toString();
            info.Description = value.property(QStringLiteral("message")).toString();
            return DISP_E_EXCEPTION;
        }
        result = FromJs(value);
        return S_SCRIPT_OK;
    }
    bool Stopped() const { return FEngine.isInterrupted(); }
    TScriptValue FromJs(const QJSValue& value);
    QJSValue ToJs(const TScriptValue& value);

private:
    // Runs script code; a script error goes to the runner's DoError. An interrupted run
    // ends without a message.
    template <class F> void Run(F&& code) {
        if (FEngine.isInterrupted()) return;
        const QJSValue value = code();
        if (value.isError() && !FEngine.isInterrupted()) Report(value);
    }

    void Report(const QJSValue& error) {
        TExcepInfo info;
        info.Source = error.property(QStringLiteral("name")).toString();
        info.Description = error.property(QStringLiteral("message")).toString();
        const int line = error.property(QStringLiteral("lineNumber")).toInt();
        bool handled = false;
        FRunner.DoError(info, 1, std::max(line, 1), handled);
        if (!handled) FEngine.setInterrupted(true);
    }

    // A host member's call; a member that throws fails as one that reports its error, since
    // no exception may pass through the engine: the script's try/catch takes it. A stop
    // requested inside the call ends the run.
    TScriptResult Guarded(IScriptObject& object, int32_t dispId, uint16_t flags,
                          std::vector<TScriptValue>& args, TScriptValue* result, TExcepInfo& info) {
        try {
            return object.Invoke(dispId, flags, args, result, &info);
        } catch (const EScriptAbort&) {
            FEngine.setInterrupted(true);
            info.Description = u"Script stopped"_qs;
        } catch (const std::exception& e) {
            info.Description = ExceptionText(e);
        }
        return DISP_E_EXCEPTION;
    }

    QJSValue Throw(const QString& name, TScriptResult code, const TExcepInfo& info) {
        QString text = info.Description;
        if (text.isEmpty())
            text = code == DISP_E_UNKNOWNNAME || code == DISP_E_MEMBERNOTFOUND
                       ? QStringLiteral("Object doesn't support this property or method: %1").arg(name)
                       : QStringLiteral("Invalid call of %1").arg(name);
        // The error is raised inside the prelude's proxy (which has no source); its line is
        // that of the script's code that made the call.
        QJSValue error = FEngine.newErrorObject(QJSValue::GenericError, text);
        // The failing member's class ("EStringListError") names the error, as its source does
        // in the other languages.
        if (!info.Source.isEmpty()) error.setProperty(QStringLiteral("name"), info.Source);
        for (const QV4::StackFrame& frame : FEngine.handle()->stackTrace())
            if (!frame.source.isEmpty()) {
                error.setProperty(QStringLiteral("lineNumber"), frame.line);
                break;
            }
        FEngine.throwError(error);
        return QJSValue(QJSValue::UndefinedValue);
    }

    // The global object whose member the name is, searched last added first.
    TScriptObjectPtr GlobalOwner(const QString& name, int32_t* dispId) {
        const QStringList& globals = FRunner.GlobalObjects();
        for (qsizetype i = globals.size() - 1; i >= 0; --i) {
            TScriptObjectPtr object = FRunner.NamedObject(globals[i]);
            if (!object) continue;
            const int32_t id = object->GetIDOfName(name);
            if (id == cUnknownDispID) continue;
            if (dispId) *dispId = id;
            return object;
        }
        return nullptr;
    }

    TScriptObjectPtr Resolve(int id, const QString& name, int32_t& dispId) {
        if (id == cGlobalScope) return GlobalOwner(name, &dispId);
        if (id < 0 || id >= static_cast<int>(FObjects.size())) return nullptr;
        TScriptObjectPtr object = FObjects[static_cast<size_t>(id)];
        dispId = object->GetIDOfName(name);
        return dispId == cUnknownDispID ? nullptr : object;
    }

    int IdOf(const TScriptObjectPtr& object) {
        auto [it, added] = FObjectIds.try_emplace(object.get(), static_cast<int>(FObjects.size()));
        if (added) FObjects.push_back(object);
        return it->second;
    }

    TAxScriptRunner& FRunner;
    TAbstractDebugObject* FPauseHooks = nullptr;
    int32_t FCurrentLine = 0;
    // Functions running now, and the depth a step over pauses at or above (-1: any).
    int32_t FDepth = 0;
    int32_t FStepDepth = -1;
    bool FEntered = false;
    bool FChecking = false;
    bool FEvaluating = false;
    QJSEngine FEngine;
    TJsBridge FBridge;
    QJSValue FBridgeValue;
    QJSValue FWrap;
    QJSValue FDefineGlobal;
    // The names the text uses that it does not declare itself.
    QStringList FFreeNames;
    // The names the text's global code declares.
    QStringList FDeclarations;
    std::shared_ptr<TJsDispatch> FDispatch;
    // How many calls of the script's functions by name are running.
    int32_t FRunning = 0;
    QString FText;
    QString FScriptName;
    bool FConnected = false;
    // The host objects the script has seen, by the number its proxies carry.
    std::vector<TScriptObjectPtr> FObjects;
    std::map<const IScriptObject*, int> FObjectIds;
};

bool TJsStatementHook::pauseAtNextOpportunity() const {
    return FEngine.PauseWanted();
}

void TJsStatementHook::maybeBreakAtInstruction() {
    FEngine.AtLine();
}

void TJsStatementHook::enteringFunction() {
    FEngine.Entering();
}

void TJsStatementHook::leavingFunction(const QV4::ReturnedValue&) {
    FEngine.Leaving();
}

TScriptValue TJavaScriptEngine::FromJs(const QJSValue& value) {
    if (value.isUndefined()) return TScriptValue();
    if (value.isNull()) return TScriptValue::Null();
    if (value.isBool()) return TScriptValue(value.toBool());
    if (value.isNumber()) {
        const double d = value.toNumber();
        if (d == static_cast<double>(static_cast<int64_t>(d)) && d > -cMaxExactInteger &&
            d < cMaxExactInteger)
            return TScriptValue(static_cast<int64_t>(d));
        return TScriptValue(d);
    }
    if (value.isString()) return TScriptValue(value.toString());
    if (value.isArray()) {
        TScriptArray items;
        const int n = value.property(QStringLiteral("length")).toInt();
        for (int i = 0; i < n; ++i)
            items.push_back(FromJs(value.property(static_cast<quint32>(i))));
        return TScriptValue(std::move(items));
    }
    if (value.isObject()) {
        // Only a proxy made here carries a number; it is looked up, never trusted as more.
        const QJSValue id = value.property(QStringLiteral("__hostId"));
        if (id.isNumber()) {
            const int i = id.toInt();
            if (i >= 0 && i < static_cast<int>(FObjects.size()))
                return TScriptValue(FObjects[static_cast<size_t>(i)]);
        }
        if (value.isDate()) return TScriptValue(value.toDateTime().toString(Qt::ISODate));
        return TScriptValue(value.toString());
    }
    return TScriptValue();
}

QJSValue TJavaScriptEngine::ToJs(const TScriptValue& v) {
    const TScriptValue& value = v.Deref();
    switch (value.Kind()) {
    case TScriptValue::vkEmpty:
        return QJSValue(QJSValue::UndefinedValue);
    case TScriptValue::vkNull:
        return QJSValue(QJSValue::NullValue);
    case TScriptValue::vkBoolean:
        return QJSValue(value.AsBoolean());
    case TScriptValue::vkInteger:
        return QJSValue(static_cast<double>(value.AsInteger()));
    case TScriptValue::vkReal:
        return QJSValue(value.AsReal());
    case TScriptValue::vkText:
        return QJSValue(value.AsText());
    case TScriptValue::vkObject: {
        TScriptObjectPtr object = value.AsObject();
        if (!object) return QJSValue(QJSValue::NullValue);
        return FWrap.call({QJSValue(IdOf(object))});
    }
    case TScriptValue::vkArray: {
        const TScriptArray& items = value.AsArray();
        QJSValue array = FEngine.newArray(static_cast<uint>(items.size()));
        for (size_t i = 0; i < items.size(); ++i)
            array.setProperty(static_cast<quint32>(i), ToJs(items[i]));
        return array;
    }
    default:
        return QJSValue(QJSValue::UndefinedValue);
    }
}

bool TJsBridge::has(int id, const QString& name) {
    return FEngine.HasMember(id, name);
}

QJSValue TJsBridge::get(int id, const QString& name) {
    return FEngine.Get(id, name);
}

void TJsBridge::put(int id, const QString& name, const QJSValue& value) {
    FEngine.Put(id, name, value);
}

QJSValue TJsBridge::call(int id, const QString& name, const QJSValue& args) {
    return FEngine.Call(id, name, args);
}

// Id 0 is the global code; every other name gets the next number.
int32_t TJsDispatch::GetIDOfName(const QString& name) {
    if (!FEngine) return cUnknownDispID;
    if (name.isEmpty()) return 0;
    if (FEngine->Global(name).isUndefined()) return cUnknownDispID;
    qsizetype i = FNames.indexOf(name);
    if (i < 0) {
        FNames << name;
        i = FNames.size() - 1;
    }
    return static_cast<int32_t>(i) + 1;
}

bool TJsDispatch::IsMethod(int32_t dispId) {
    return FEngine && dispId >= 1 && dispId <= FNames.size() &&
           FEngine->Global(FNames[dispId - 1]).isCallable();
}

TScriptResult TJsDispatch::Invoke(int32_t dispId, uint16_t flags, std::vector<TScriptValue>& args,
                                  TScriptValue* result, TExcepInfo* info) {
    if (!FEngine) return DISP_E_MEMBERNOTFOUND;
    if (dispId == 0) return S_SCRIPT_OK;
    if (dispId < 1 || dispId > FNames.size()) return DISP_E_MEMBERNOTFOUND;
    const QString& name = FNames[dispId - 1];
    const QJSValue member = FEngine->Global(name);
    if ((flags & DISPATCH_METHOD) && member.isCallable()) {
        TScriptValue value;
        TExcepInfo failure;
        const TScriptResult code = FEngine->CallGlobal(name, args, value, info ? *info : failure);
        if (result) *result = std::move(value);
        return code;
    }
    if (flags & DISPATCH_PROPERTYGET) {
        if (result) *result = FEngine->FromJs(member);
        return S_SCRIPT_OK;
    }
    if ((flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) && !args.empty()) {
        FEngine->SetGlobal(name, args.front());
        return S_SCRIPT_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
}

} // namespace

std::unique_ptr<TActiveScriptEngine> CreateJavaScriptEngine(TAxScriptRunner& runner) {
    return std::make_unique<TJavaScriptEngine>(runner);
}

#include "JavaScriptEngine.moc"
