/*
 * Drives a script through its life: it picks a runner class by language or file extension,
 * compiles the text, calls routines in it and tears the run down again. Run, CallProcedure and
 * linked events go through DispatchCall, which drops an outdated run, calls CheckPrepared and
 * turns most exceptions into HandleScriptError reports. CheckPrepared builds FRun through Prepare
 * and CreateRunState, then loads the used units, which are scripters of their own under a common
 * root. Shared lists hold the prepared scripters and those with modules, and a loading counter
 * delays module OnCreate events until the outermost load ends. Changing the text just sets
 * FModified; the old run stays until a later call or recompile frees it.
 */
#include "rtl/script/DCScripter.h"

#include <algorithm>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QWidget>

#include "platform/StringList.h"
#include "platform/TextCase.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/script/DCClassRegistry.h"
#include "rtl/script/DCCompFiler.h"
#include "rtl/script/DCFileSystems.h"
#include "rtl/script/DCPureScript.h"
#include "rtl/script/DCScriptRegistry.h"
#include "rtl/script/DCScriptUnitForms.h"
#include "rtl/script/DCStdComponents.h"
#include "rtl/script/DCSystem.h"
#include "rtl/script/DCWrappers.h"
#include "rtl/script/delphi/DCBinProg.h"
#include "rtl/script/delphi/DCDelphiRunner.h"
#include "rtl/script/delphi/DCEvaluator.h"

namespace {

// Appended to a unit's name to publish its runner wrapper beside its dispatch: a unit from
// main.pas appears as "main" and as "main_____". PublishUnit and UnpublishUnit must build the name
// the same way.
const QString cUnitSuffix = QStringLiteral("_____");
const QString cUserFunctionsObject = QStringLiteral("@@userfunctions");

// The pointers are not owned. A scripter takes itself out of both lists in its destructor, so an
// entry does not outlive its object.
struct TScripterLists {
    std::vector<TDCScripter*> Prepared;
    std::vector<TDCScripter*> WithModules;
    int32_t LoadingLevel = 0;
};

// A function-local static is built on first use, so scripters created during static initialisation
// elsewhere still find the lists ready.
TScripterLists& Lists() {
    static TScripterLists lists;
    return lists;
}

void RemoveFrom(std::vector<TDCScripter*>& list, TDCScripter* scripter) {
    std::erase(list, scripter);
}

void AddTo(std::vector<TDCScripter*>& list, TDCScripter* scripter) {
    if (std::find(list.begin(), list.end(), scripter) == list.end()) list.push_back(scripter);
}

// Argument types and result of the user-function kinds 0..22: s string, r real, i integer,
// b Boolean, v Variant, o object; results b Boolean, r real, s string, v as set, w wrapper.
struct TUserKind {
    const char* Args;
    char Result;
};
// The position in the table is the kind number, so entries must not be reordered. Kind 7, "isb",
// takes an integer, a string and a Boolean and gives a Boolean. The 23 entries must agree with the
// limit in UserFunctionArgCount.
constexpr TUserKind cUserKinds[] = {{"", 'v'},     {"s", 'b'},   {"ss", 'b'},  {"r", 'r'},    {"rr", 'b'},
                                    {"rrrr", 'b'}, {"i", 'v'},   {"isb", 'b'}, {"issb", 'b'}, {"sb", 'b'},
                                    {"ssb", 'b'},  {"is", 'b'},  {"iss", 'b'}, {"v", 'v'},    {"vv", 'v'},
                                    {"vvv", 'v'},  {"", 'w'},    {"o", 'v'},   {"s", 's'},    {"os", 'b'},
                                    {"oss", 'b'},  {"osb", 'b'}, {"ossb", 'b'}};

// Brings one argument to the type its kind letter asks for, after following a reference to the
// value behind it. A letter without a case, such as 'v', passes the value through with no
// conversion.
TScriptValue ConvertUserArg(char type, const TScriptValue& value) {
    const TScriptValue& v = value.Deref();
    switch (type) {
    case 's':
        return TScriptValue(v.AsText());
    case 'r':
        return TScriptValue(v.AsReal());
    case 'i':
        return TScriptValue(v.AsInteger());
    case 'b':
        return TScriptValue(v.AsBoolean());
    case 'o':
        return ObjectToVariant(VariantToObject(v));
    default:
        return v;
    }
}

TScriptValue ConvertUserResult(char type, const TScriptValue& value) {
    const TScriptValue& v = value.Deref();
    switch (type) {
    case 'b':
        // An unset result counts as False here, so a Boolean routine that returns nothing does not
        // depend on how an empty value converts.
        return TScriptValue(v.IsEmpty() ? false : v.AsBoolean());
    case 'r':
        return TScriptValue(v.AsReal());
    case 's':
        return TScriptValue(v.AsText());
    case 'w':
        return v.IsEmpty() || v.IsNull() ? TScriptValue::Null() : v;
    default:
        return v;
    }
}

// The scripter's user functions as the executor reaches them by name.
class TUserFunctionsDispatch final : public TScriptObject {
public:
    explicit TUserFunctionsDispatch(TDCScripter* scripter)
        : FScripter(scripter) {}

    // An ID is the name's position in FNames plus one, so the first name asked for gets 1 and the
    // next new one 2. Names are appended and not removed, which keeps IDs already handed out
    // valid. Upper-casing gives two spellings of a name the same ID.
    int32_t GetIDOfName(const QString& name) override {
        if (!FScripter->IsUserFunction(name)) return cUnknownDispID;
        qsizetype i = FNames.indexOf(UpperCased(name));
        if (i < 0) {
            FNames.append(UpperCased(name));
            i = FNames.size() - 1;
        }
        return static_cast<int32_t>(i) + 1;
    }

    TScriptResult Invoke(int32_t dispId, uint16_t flags, std::vector<TScriptValue>& args,
                         TScriptValue* result, TExcepInfo* info) override {
        if (dispId < 1 || dispId > FNames.size() ||
            (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)))
            return DISP_E_MEMBERNOTFOUND;
        // The function is looked up again on each call instead of being kept with the ID. If it
        // has been removed or user functions were switched off since, the call ends as an unknown
        // member and no stale entry is used.
        const TUserFuncInfo* entry = FScripter->IsUserFunction(FNames[dispId - 1]);
        if (!entry) return DISP_E_MEMBERNOTFOUND;
        const auto n = static_cast<int32_t>(args.size());
        // A handler checks its own arguments, so the count is not tested for it. Kind 1 accepts
        // one or more arguments, because CallUserFunction applies the routine to them one by one;
        // the other kinds need exactly ArgCount.
        if (!entry->Handler && (entry->Kind == 1 ? n < 1 : n != entry->ArgCount)) return DISP_E_BADPARAMCOUNT;
        try {
            // The executor hands arguments over last first, while CallUserFunction expects them
            // first first, hence the reversed copy: {3, 2, 1} becomes {1, 2, 3}.
            std::vector<TScriptValue> firstFirst(args.rbegin(), args.rend());
            TScriptValue value = FScripter->CallUserFunction(*entry, std::move(firstFirst));
            if (result) *result = std::move(value);
            return S_SCRIPT_OK;
        } catch (const std::exception& e) {
            // Without a place to put the error details the exception goes on to the caller, so the
            // failure is not lost behind a bare result code.
            if (!info) throw;
            info->Code = 9999;
            info->Source = entry->Name;
            info->Description = ExceptionText(e);
            return DISP_E_EXCEPTION;
        }
    }

private:
    TDCScripter* FScripter;
    QStringList FNames;
};

TAutomationExcepInfo AutomationInfo(const TExcepInfo& info) {
    TAutomationExcepInfo out;
    out.wCode = static_cast<uint16_t>(info.Code);
    out.bstrSource = info.Source;
    out.bstrDescription = info.Description;
    out.dwHelpContext = info.HelpContext;
    return out;
}

bool IsFormObject(QObject* object) {
    TComponentAdapter* a = ScriptableOf(object);
    return a && a->ScriptClass()->InheritsFrom(&TCustomForm_Class);
}

bool IsDataModuleObject(QObject* object) {
    TComponentAdapter* a = ScriptableOf(object);
    return a && a->ScriptClass()->InheritsFrom(&TDataModule_Class);
}

} // namespace

// For the table's kinds the argument count follows from the type string and the given count is
// ignored: kind 8, "issb", gives 4 whatever was passed. Kinds from 23 up have no type string, so
// the caller's count stands.
int32_t UserFunctionArgCount(uint8_t kind, int32_t given) {
    if (kind >= 23) return given;
    return static_cast<int32_t>(qstrlen(cUserKinds[kind].Args));
}

// Everything that lives as long as one compiled script. FRun being null means that nothing is
// prepared; CreateRunState fills it and FreeRunState takes it apart. The values the runner was
// made with are kept so that RecompileInPlace can tell whether the same runner would still be made
// today.
struct TDCScripter::TRunInfo {
    std::unique_ptr<TScriptRunner> Runner;
    std::shared_ptr<TDCompWrapper> RunnerWrapper;
    QPointer<QObject> ModuleComponent;
    bool ModalRun = false;
    // What the runner was made with, and its names' generation once they were added.
    TClass RunnerClass = nullptr;
    QString RunnerName;
    bool UserFunctions = false;
    uint32_t NamesGeneration = 0;
};

TDCScripter::TDCScripter()
    : SilentRun(false)
    , FEvents(this) {}

TDCScripter::~TDCScripter() {
    // Set before anything is torn down: Release and ModuleGone test it, and without it a unit
    // giving back its use of this scripter during ResetRun could delete the object a second time.
    FDestroying = true;
    FUserFunctions.clear();
    RemoveFrom(Lists().Prepared, this);
    RemoveFrom(Lists().WithModules, this);
    ResetRun();
    QObject::disconnect(FModuleGone);
    for (const QMetaObject::Connection& c : FInstanceWatch)
        QObject::disconnect(c);
    FEvents.ClearItems();
    ReleaseUnitClass();
}

// The flag is changed before binding or unbinding, because EventLinkAllowed reads it.
void TDCScripter::SetLinkEvents(bool value) {
    if (FLinkEvents == value) return;
    FLinkEvents = value;
    if (value)
        BindEvents();
    else
        UnbindEvents();
}

// Works opposite to SetLinkEvents: entering design mode takes the handlers off the components,
// leaving it binds them again.
void TDCScripter::SetDesigning(bool value) {
    if (FDesigning == value) return;
    FDesigning = value;
    if (value)
        UnbindEvents();
    else
        BindEvents();
}

// Follows the new module's destruction instead of the old one's, and clears FModuleCreated so that
// OnCreate can fire for the new module. Ownership is not set here; Prepare claims it afterwards
// for a module it loaded itself.
void TDCScripter::SetModule(QObject* module) {
    if (FModule == module) return;
    QObject::disconnect(FModuleGone);
    FModule = module;
    FModuleCreated = false;
    WatchModule();
}

void TDCScripter::WatchModule() {
    if (!FModule) return;
    FModuleGone = QObject::connect(FModule.data(), &QObject::destroyed, [this] { ModuleGone(); });
}

void TDCScripter::ModuleGone() {
    // The module goes while the scripter stays: forget it; a scripter of its own root goes
    // with it, a shared one gives back its use.
    const bool wasOwned = FOwnsModule;
    // Cleared before any of the branches below, since ResetRun and the destructor both reach
    // StopRun, which would otherwise delete a module that is already being destroyed.
    FOwnsModule = false;
    FModule = nullptr;
    if (FRun) FRun->ModuleComponent = nullptr;
    RemoveFrom(Lists().WithModules, this);
    if (!wasOwned || FDestroying) return;
    if (!FRoot) {
        ResetRun();
    } else if (FRoot == this) {
        // Nothing may touch members after this line or after the Release below, as the object may
        // be gone.
        delete this;
    } else {
        Release();
    }
}

// Setting identical lines leaves FModified alone, so a host can assign the text again and again
// without forcing a recompile.
void TDCScripter::SetScript(const QStringList& lines) {
    if (lines == FScript) return;
    FScript = lines;
    FModified = true;
}

// Accepts both line-end styles by splitting at the line feed and dropping one trailing carriage
// return: "a\r\nb" and "a\nb" both give the lines "a" and "b".
void TDCScripter::SetScriptText(const QString& text) {
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    SetScript(lines);
}

void TDCScripter::SetScriptFile(const QString& fileName) {
    if (fileName == FScriptFile) return;
    FScriptFile = fileName;
    FModified = true;
}

TClass TDCScripter::GetRunnerClassForFile(const QString& fileName) {
    QString extension = GetFileExtension(fileName, FilerID);
    extension.remove(QLatin1Char('.'));
    TClass cls = FindScriptRunnerByExtension(extension);
    // RaiseError leaves by an exception whether or not OnError handles the message, so the class
    // returned below is not null.
    if (!cls) RaiseError(QStringLiteral("No Script Runner registered for %1 file type").arg(extension));
    return cls;
}

// An explicit Language wins over the script file's extension. With neither set there is nothing to
// choose by, and the call throws.
TClass TDCScripter::GetRunnerClass() {
    if (Language.isEmpty()) {
        if (FScriptFile.isEmpty())
            throw EScripterError(QStringLiteral("Scripting Language is not specified"));
        return GetRunnerClassForFile(FScriptFile);
    }
    TClass cls = FindScriptRunnerByLanguage(Language);
    if (!cls) RaiseError(QStringLiteral("No Script Runner registered for %1 language").arg(Language));
    return cls;
}

// Reads the script file if there is one, finds or loads the module, then builds the run. It
// returns false when the script did not compile and lets other failures out as exceptions. Used
// units are not loaded here; CheckPrepared does that next.
bool TDCScripter::Prepare() {
    if (!FScriptFile.isEmpty()) {
        TFileSystem* fileSystem = AcquireFileSystem(FilerID);
        // Gives the file system back on each way out of the block, including an exception from
        // opening or reading the file.
        struct TRelease {
            TFileSystem* F;
            ~TRelease() { ReleaseFileSystem(F); }
        } release{fileSystem};
        std::unique_ptr<QIODevice> stream = fileSystem->OpenStream(FScriptFile, QIODevice::ReadOnly);
        const QByteArray bytes = stream->readAll();
        // The file's text replaces any lines set by hand, so for a script with a file each new
        // preparation starts from what is stored in it.
        SetScriptText(DecodeTextFileBytes(bytes));
    }
    if (!FModule) {
        QObject* module = LoadModule(FilerID, FScriptFile, true);
        if (module) {
            SetModule(module);
            // Marks the module as loaded by this scripter, which makes StopRun delete it and lets
            // FireModuleCreate fire its OnCreate. A module the host set earlier skips this block
            // and stays the host's.
            FOwnsModule = true;
        }
    }
    const TClass runnerClass = GetRunnerClass();
    QObject* moduleComponent = GetModuleComponent();
    // The scripter is listed before its units load, so a unit that names this script in turn finds
    // it in GetUnitScripter and does not make another copy. Failure below takes the entry out
    // again.
    AddTo(Lists().Prepared, this);
    try {
        CreateRunState(runnerClass, moduleComponent);
    } catch (...) {
        RemoveFrom(Lists().Prepared, this);
        throw;
    }
    // CreateRunState reports a failed compile by leaving FRun empty.
    if (!FRun) {
        RemoveFrom(Lists().Prepared, this);
        return false;
    }
    FModified = false;
    if (FModule) AddTo(Lists().WithModules, this);
    return true;
}

// Makes the runner, gives it the names the script may use and compiles the text. All names must be
// added before Compile so that the script can refer to them. An aborted or failed compile frees
// the run and returns normally; other exceptions free it and go on to the caller.
void TDCScripter::CreateRunState(TClass runnerClass, QObject* moduleComponent) {
    FRun = std::make_unique<TRunInfo>();
    FRun->ModuleComponent = moduleComponent;
    FRun->ModalRun = ModalRun;
    try {
        const QString runnerName = ScriptName.isEmpty() ? FScriptFile : ScriptName;
        FRun->Runner = CreateScriptRunner(runnerClass, this, runnerName);
        if (!FRun->Runner)
            throw EScripterError(
                QStringLiteral("No runner can be made for %1").arg(runnerClass->ClassName()));
        TScriptRunner& runner = *FRun->Runner;
        runner.OnError = [this](TScriptRunner*, const TExcepInfo& info, int32_t charNo, int32_t lineNo,
                                bool& handled) {
            bool cont = handled;
            // The runner counts lines and characters from 1 and HandleScriptError from 0. A place
            // reported as 0 is held at 0 instead of becoming -1.
            HandleScriptError(info, std::max(charNo - 1, 0), std::max(lineNo - 1, 0), cont);
            handled = cont;
        };
        if (!PureRoutinesOnly) runner.AddNamedObject(u"vcl"_qs, true, NullWrapper());
        FRun->RunnerWrapper = std::make_shared<TDCompWrapper>(nullptr, runner.RunnerClass(), false);
        // These callbacks let the wrapper serve host variables by index. GetUserVarIndex hands out
        // the indexes, and the range checks cover one that outlived the clearing of the lists. The
        // callbacks capture this, which is why FreeRunState must empty them.
        FRun->RunnerWrapper->SetRunner(
            runner.RunnerClass(), [this](const QString& name) { return GetUserVarIndex(name); },
            [this](int32_t index) {
                TScriptValue value;
                if (OnGetUserVar && index >= 0 && index < FUserVars.size())
                    OnGetUserVar(FUserVars[index], FUserVarIds[static_cast<size_t>(index)], value);
                return value;
            },
            [this](int32_t index, const TScriptValue& value) {
                if (!OnSetUserVar || index < 0 || index >= FUserVars.size()) return false;
                OnSetUserVar(FUserVars[index], FUserVarIds[static_cast<size_t>(index)], value.Deref());
                return true;
            });
        runner.AddNamedObject(u"@@@"_qs, true, FRun->RunnerWrapper);
        if (UserFunctionsEnabled)
            runner.AddNamedObject(cUserFunctionsObject, true, std::make_shared<TUserFunctionsDispatch>(this));
        if (TComponentAdapter* module = PureRoutinesOnly ? nullptr : ScriptableOf(moduleComponent)) {
            TScriptObjectPtr dispatch = GetWrapper(module);
            runner.AddNamedObject(module->ScriptName(), true, dispatch);
            const QString self = runner.GetSelfName();
            if (!self.isEmpty()) runner.AddNamedObject(self, false, dispatch);
        }
        if (FUnitClass) runner.AddNamedObject(FFormClassName, false, GetClassWrapper(FUnitClass->Class()));
        FRun->RunnerClass = runnerClass;
        FRun->RunnerName = runnerName;
        FRun->UserFunctions = UserFunctionsEnabled;
        // Taken once the names above are in. RecompileInPlace compares it later to learn whether
        // names were added or removed since, in which case the runner cannot be reused as it is.
        FRun->NamesGeneration = runner.NamesGeneration();
        // Here the file name comes first, whereas the runner's own name above prefers ScriptName.
        const QString sourceName = FScriptFile.isEmpty() ? ScriptName : FScriptFile;
        bool compiled = false;
        try {
            compiled = runner.Compile(ScriptText(), sourceName);
        } catch (const EScriptAbort&) {
        } catch (const ECompilerError&) {}
        if (!compiled) {
            FreeRunState();
            return;
        }
        if (LinkModuleEvents && FModule) BindModuleEvents(ScriptableOf(FModule), &runner);
    } catch (...) {
        FreeRunState();
        throw;
    }
}

// Does nothing if a runner exists, even when the text has changed; callers that want the new text
// free the run first. Otherwise it prepares the script and its units as one loading step.
bool TDCScripter::CheckPrepared() {
    if (FRun && FRun->Runner) return true;
    BeginScriptLoading();
    // Ends the loading step on each way out. As it runs after LoadUsedUnits, module OnCreate
    // handlers can already reach the units, and a unit prepared inside this step leaves its own
    // OnCreate to the outermost end.
    struct TEnd {
        ~TEnd() { EndScriptLoading(); }
    } end;
    FUnitsLoaded = false;
    if (!Prepare()) return false;
    LoadUsedUnits();
    return true;
}

void TDCScripter::Recompile() {
    if (FModified) FreeRunState();
    CheckPrepared();
}

TScriptValue TDCScripter::CallProcedure(const QString& name, std::vector<TScriptValue> argsLastFirst) {
    return DispatchCall(name, std::move(argsLastFirst));
}

// Common path for calls into the script; an empty name, as Run passes, stands for the script
// itself. Arguments come last first. The result is empty when the script did not prepare, was
// stopped or ended in a reported error, and Terminated() tells whether the run was stopped.
TScriptValue TDCScripter::DispatchCall(const QString& name, std::vector<TScriptValue> argsLastFirst) {
    // Must come before CheckPrepared, which would otherwise keep the old runner.
    if (FModified) FreeRunState();
    FTerminated = false;
    if (!CheckPrepared()) {
        FTerminated = true;
        return TScriptValue();
    }
    // Loading units can run their code and stop this scripter even though preparing succeeded, so
    // the state is tested again before the call.
    if (FTerminated || !FRun || !FRun->Runner) return TScriptValue();
    try {
        // An EScripterError passes through unchanged, since it is the form in which errors are
        // raised to the host. An abort ends the call quietly. Compiler errors carry their own
        // place, and for the rest the runner is asked where it stood.
        return FRun->Runner->CallProcedure(name, std::move(argsLastFirst));
    } catch (const EScripterError&) {
        throw;
    } catch (const EScriptAbort&) {
        FTerminated = true;
        return TScriptValue();
    } catch (const ECompilerError& e) {
        TExcepInfo info;
        info.Description = e.Text();
        bool cont = false;
        HandleScriptError(info, std::max(e.Char() - 1, 0), std::max(e.Line() - 1, 0), cont);
        return TScriptValue();
    } catch (const std::exception& e) {
        TExcepInfo info;
        info.Description = ExceptionText(e);
        int32_t line = 1, charNo = 1;
        if (FRun && FRun->Runner) FRun->Runner->ErrorPlace(line, charNo);
        bool cont = false;
        HandleScriptError(info, std::max(charNo - 1, 0), std::max(line - 1, 0), cont);
        return TScriptValue();
    }
}

TScriptValue TDCScripter::Run() {
    TScriptValue result = DispatchCall(QString(), {});
    // Read after the call, because the script may have freed the run or its module meanwhile.
    QObject* module = FRun ? FRun->ModuleComponent.data() : nullptr;
    // The form is shown modally when this was asked for, the script was not stopped and the module
    // is a form. The modal result then replaces the script's own result.
    if (FTerminated || !ModalRun || !IsFormObject(module)) return result;
    return TScriptValue(ShowFormModal(static_cast<QWidget*>(module)));
}

// Stops the script and deletes an owned module but keeps the compiled run. FStopping breaks the
// recursion when units use one another in a circle.
void TDCScripter::StopRun() {
    if (FStopping) return;
    FStopping = true;
    struct TDone {
        bool& F;
        ~TDone() { F = false; }
    } done{FStopping};
    if (FOwnsModule && FModule) {
        QObject* module = FModule.data();
        // Disconnected before the delete so that ModuleGone does not run for a module this method
        // removes itself. The pointers are cleared first too, so code run by the module's
        // destructor does not find it here.
        QObject::disconnect(FModuleGone);
        FOwnsModule = false;
        FModule = nullptr;
        RemoveFrom(Lists().WithModules, this);
        if (FRun) FRun->ModuleComponent = nullptr;
        delete module;
    }
    if (FRun && FRun->Runner) FRun->Runner->Reset();
    // Works on a copy, as stopping a unit can change the list. A unit with a use count above 1
    // also serves another script and is left running.
    for (TDCScripter* unit : std::vector<TDCScripter*>(FUsedUnits))
        if (unit->UseCount() <= 1) unit->StopRun();
}

void TDCScripter::ResetRun() {
    StopRun();
    UnbindEvents();
    FreeRunState();
}

// Takes the run apart; calling it with no run is allowed and still releases units and instances.
// Unlike ResetRun it leaves the module and the linked event items alone.
void TDCScripter::FreeRunState() {
    FUserVars.clear();
    FUserVarIds.clear();
    const std::vector<TDCScripter*> units = FUsedUnits;
    // The list is emptied before the releases, so a call that comes back here through a unit does
    // not release the same units twice.
    FUsedUnits.clear();
    for (TDCScripter* unit : units)
        unit->Release();
    const std::vector<QObject*> instances = Instances();
    // Instances are unloaded in reverse of their order in the list, the later ones first.
    for (auto it = instances.rbegin(); it != instances.rend(); ++it)
        UnloadScriptUnitInstance(*it);
    if (!FRun) return;
    // Moved out of the member first, so code reached during the teardown sees a scripter without a
    // run and not one half destroyed.
    std::unique_ptr<TRunInfo> run = std::move(FRun);
    if (run->Runner) {
        // Handlers bound by this runner must leave the module's events before the runner is
        // destroyed, or a later event would call into a dead object.
        const TEventOwner owner = RunnerEventOwner(run->Runner.get());
        if (TComponentAdapter* module = ScriptableOf(run->ModuleComponent.data()))
            UnbindComponentEvents(module, &owner);
        run->Runner->ClearNames();
    }
    // The wrapper is shared and may outlive the run. Emptying its callbacks keeps a holder from
    // calling into this scripter afterwards.
    if (run->RunnerWrapper) run->RunnerWrapper->SetRunner(nullptr, {}, {}, {});
    run->Runner.reset();
    FUsedUnitNames.clear();
    RemoveFrom(Lists().Prepared, this);
}

TScriptRunner* TDCScripter::GetScriptRunner() const {
    return FRun ? FRun->Runner.get() : nullptr;
}

TScriptObjectPtr TDCScripter::GetRunnerWrapper() const {
    return FRun ? TScriptObjectPtr(FRun->RunnerWrapper) : nullptr;
}

// Compiles in a throwaway silent runner and leaves the current run untouched. On success line,
// charNo and message come back as 0, 0 and empty; otherwise they hold the runner's last error.
bool TDCScripter::CheckSyntax(int32_t& line, int32_t& charNo, bool checkUnknownNames, QString& message) {
    const TClass runnerClass = GetRunnerClass();
    std::unique_ptr<TScriptRunner> runner = CreateScriptRunner(runnerClass, this, ScriptName);
    if (!runner)
        throw EScripterError(QStringLiteral("No runner can be made for %1").arg(runnerClass->ClassName()));
    runner->Silent = true;
    runner->CheckUnknownNames = checkUnknownNames;
    FSyntaxRunner = runner.get();
    if (TComponentAdapter* module = PureRoutinesOnly ? nullptr : ScriptableOf(GetModuleComponent())) {
        runner->AddNamedObject(module->ScriptName(), true, GetWrapper(module));
        // The module's components are added by name, so with unknown names being checked the
        // script can mention them without an error.
        for (TComponentAdapter* child : module->Components())
            runner->AddNamedObject(child->ScriptName(), false, GetWrapper(child));
    }
    bool ok = false;
    try {
        ok = runner->Compile(ScriptText(), FScriptFile.isEmpty() ? ScriptName : FScriptFile);
    } catch (const std::exception&) {
        ok = false;
    }
    FSyntaxRunner = nullptr;
    line = ok ? 0 : runner->LastErrorLine();
    charNo = ok ? 0 : runner->LastErrorChar();
    message = ok ? QString() : runner->LastErrorMessage();
    return ok;
}

// Chooses the object the script works on: the module itself if it is a form or data module, else
// the nearest data module along the owners, else the nearest form along the parents, else the
// module as given. A control on a form thus leads to that form.
QObject* TDCScripter::GetModuleComponent() const {
    if (!UseModule || !FModule) return nullptr;
    QObject* candidate = FModule.data();
    if (IsFormObject(candidate) || IsDataModuleObject(candidate)) return candidate;
    for (TComponentAdapter* a = ScriptableOf(candidate); a; a = a->Owner())
        if (IsDataModuleObject(a->Object())) return a->Object();
    for (QObject* o = candidate; o; o = o->parent())
        if (IsFormObject(o)) return o;
    return candidate;
}

// Positions come in counted from 0 and are printed from 1: linePos 0 and charPos 4 read "at
// Line:1, Char:5".
QString TDCScripter::FormatError(const TExcepInfo& info, int32_t charPos, int32_t linePos) const {
    QString text = info.Source;
    if (!text.isEmpty()) text += u"\r\n"_qs;
    text += info.Description;
    if (!FScriptFile.isEmpty()) text += u"\r\n"_qs + u"File : "_qs + FScriptFile;
    text += u"\r\n"_qs + QStringLiteral(" at Line:%1, Char:%2. ").arg(linePos + 1).arg(charPos + 1);
    return text;
}

// The debugger comes first, then OnError, then the notifiers with the default handling, so
// UseExceptions and SilentRun count for nothing when one of the first two is present. On return
// cont says whether the script may go on; if not, the scripter is marked terminated and an owned
// form is closed.
void TDCScripter::HandleScriptError(const TExcepInfo& info, int32_t charPos, int32_t linePos, bool& cont) {
    if (TAbstractDebugObject* debug = GetDebugger()) {
        debug->ScriptError(this, info, charPos, linePos, cont);
    } else if (OnError) {
        bool handled = cont;
        OnError(this, info, charPos + 1, linePos + 1, handled);
        cont = handled;
    } else {
        TScriptErrorInfo record;
        record.FilerID = FilerID;
        record.FileName = FScriptFile;
        record.CharPos = charPos;
        record.LinePos = linePos;
        record.ExcepInfo = AutomationInfo(info);
        // The record is a local variable passed by address, so a notifier must copy what it wants
        // to keep. The last argument is 0 for the first report and 1 for the second one, sent when
        // execution continues.
        BroadcastToNotifiers(this, cMsgScriptError, reinterpret_cast<intptr_t>(&record), 0);
        // An error raised while the error dialog is open, for example by a timer, continues
        // silently instead of stacking a second dialog.
        if (FInErrorDialog) {
            cont = true;
        } else if (FTerminated) {
            cont = false;
        } else if (UseExceptions) {
            FTerminated = true;
            throw EScripterError(FormatError(info, charPos, linePos));
        } else if (SilentRun) {
            cont = true;
        } else {
            FInErrorDialog = true;
            struct TDone {
                bool& F;
                ~TDone() { F = false; }
            } done{FInErrorDialog};
            const QString text =
                FormatError(info, charPos, linePos) + u"\r\n\r\n"_qs + u"Continue execution?"_qs;
            cont = ShowDialogWithCaption(QCoreApplication::applicationName(), text, mtError,
                                         {mbOK, mbCancel}) == mrOk;
        }
        if (cont) BroadcastToNotifiers(this, cMsgScriptError, reinterpret_cast<intptr_t>(&record), 1);
    }
    if (cont) return;
    FTerminated = true;
    if (FOwnsModule && IsFormObject(FModule.data())) {
        auto* form = static_cast<QWidget*>(FModule.data());
        if (form->isModal()) {
            // A modal form is hidden with an abort result, so whoever is showing it gets control
            // back. A form that is not modal goes through deleteLater, since the error may have
            // come from one of its own events.
            ScriptableOf(form)->SetStoredValue(u"ModalResult"_qs, TScriptValue(int64_t{mrAbort}));
            form->hide();
        } else {
            form->deleteLater();
        }
    }
}

// Always throws. The type tells the caller what happened: EScripterAbort if OnError handled the
// message, EScripterError otherwise. The position -1, -1 marks an error without a place in the
// text.
void TDCScripter::RaiseError(const QString& message) {
    if (OnError) {
        TExcepInfo info;
        info.Description = message;
        bool handled = false;
        OnError(this, info, -1, -1, handled);
        if (handled) throw EScripterAbort(message);
    }
    throw EScripterError(message);
}

// The part of the file name before the first dot, so "data.main.pas" gives "data". A script
// without a file uses its address as a number, which keeps such units apart from one another.
QString TDCScripter::UnitName() const {
    if (FScriptFile.isEmpty()) return QString::number(reinterpret_cast<quintptr>(this));
    const QString file = QFileInfo(FScriptFile).fileName();
    const qsizetype dot = file.indexOf(QLatin1Char('.'));
    return dot < 0 ? file : file.left(dot);
}

void TDCScripter::LoadUsedUnits() {
    if (FUnitsLoaded) return;
    FUsedUnitNames = FRun && FRun->Runner ? FRun->Runner->UsedUnitNames() : QStringList();
    for (const QString& name : std::as_const(FUsedUnitNames)) {
        UseUnit(name);
        if (FTerminated) break;
    }
    // Component references in loaded forms may point into other units, so they are resolved after
    // all units had their turn. The finder is removed only if this call installed it, which leaves
    // one set by an outer load in place.
    const bool installed = InstallFindGlobalComponent(
        [this](const QString& name) -> void* { return FindGlobalComponent(name); });
    ResolvePendingReferences();
    if (installed) RemoveFindGlobalComponent();
    FUnitsLoaded = true;
}

// Makes a unit reachable from this script by its module's name, its unit name and its suffixed
// name. Both sides need a runner, otherwise nothing is added.
void TDCScripter::PublishUnit(TDCScripter* unit) {
    TScriptRunner* runner = GetScriptRunner();
    TScriptRunner* unitRunner = unit->GetScriptRunner();
    if (!runner || !unitRunner) return;
    if (TComponentAdapter* module = ScriptableOf(unit->GetModuleComponent()))
        runner->AddNamedObject(module->ScriptName(), false, GetWrapper(module));
    const QString name = unit->UnitName();
    runner->AddNamedObject(name, true, unitRunner->GetDispatch());
    if (unit->FRun->RunnerWrapper)
        runner->AddNamedObject(name + cUnitSuffix, true, unit->FRun->RunnerWrapper);
}

void TDCScripter::UnpublishUnit(TDCScripter* unit) {
    TScriptRunner* runner = GetScriptRunner();
    if (!runner) return;
    if (TComponentAdapter* module = ScriptableOf(unit->GetModuleComponent()))
        runner->RemoveNamedObject(module->ScriptName());
    runner->RemoveNamedObject(unit->UnitName());
    runner->RemoveNamedObject(unit->UnitName() + cUnitSuffix);
}

void TDCScripter::UseUnit(const QString& unitName) {
    TDCScripter* unit = GetUnitScripter(unitName);
    if (!unit) return;
    // A unit stopped by an error stops the script that uses it as well, so the script does not run
    // without part of its code.
    if (unit->Terminated()) {
        FTerminated = true;
        return;
    }
    if (!unit->GetScriptRunner()) unit->Run();
    if (!unit->GetScriptRunner()) return;
    PublishUnit(unit);
}

// Finds or makes the scripter for a unit and records one use of it in FUsedUnits, which
// FreeRunState gives back. A scripter supplied by OnGetUnitScripter is returned before that point:
// it is not counted here and stays the host's.
TDCScripter* TDCScripter::GetUnitScripter(const QString& unitName) {
    if (OnGetUnitScripter) {
        TDCScripter* supplied = nullptr;
        OnGetUnitScripter(this, unitName, supplied);
        if (supplied) return supplied;
    }
    QString filerId = FilerID;
    QString fileName = unitName;
    if (!FindUnitFile(unitName, filerId, fileName)) return nullptr;
    TDCScripter* root = FRoot ? FRoot : this;
    TDCScripter* unit = nullptr;
    // An existing scripter is shared only within the same root and for the same file and filer.
    // Two separate programs using one unit file therefore each get their own copy, with its own
    // state.
    for (TDCScripter* s : Lists().Prepared)
        if (s != this && s->FScriptFile.compare(fileName, Qt::CaseInsensitive) == 0 &&
            s->FilerID == filerId && (s->FRoot ? s->FRoot : s) == root) {
            unit = s;
            unit->AddRef();
            break;
        }
    if (!unit) {
        auto made = std::make_unique<TDCScripter>();
        made->LinkModuleEvents = LinkModuleEvents;
        made->SetScriptFile(fileName);
        made->FilerID = filerId;
        made->ProjectUnits = ProjectUnits;
        // Must be set before Run: the new unit looks for its own units under this root, and
        // GetDebugger falls back to the root's debug object because the unit has none.
        made->FRoot = root;
        made->OnError = OnError;
        made->DebugObject = nullptr;
        made->Run();
        unit = made.release();
    }
    if (std::find(FUsedUnits.begin(), FUsedUnits.end(), unit) == FUsedUnits.end())
        FUsedUnits.push_back(unit);
    else
        unit->Release();
    return unit;
}

// Tries the host's event, then ProjectUnits, then the folder of the script itself. For a script
// "forms/main.pas" and the unit "Utils" it tests "forms/Utils" first and then the same name with
// the script's extension. The output arguments may be changed even when it returns false.
bool TDCScripter::FindUnitFile(const QString& unitName, QString& filerId, QString& fileName) {
    if (OnGetUnitFileName) {
        bool processed = false;
        OnGetUnitFileName(this, unitName, filerId, fileName, processed);
        if (processed) return true;
    }
    for (const auto& [name, file] : ProjectUnits)
        if (name.compare(unitName, Qt::CaseInsensitive) == 0) {
            fileName = file.first;
            filerId = file.second;
            return true;
        }
    if (FScriptFile.isEmpty()) return false;
    TFileSystem* fileSystem = AcquireFileSystem(filerId);
    struct TRelease {
        TFileSystem* F;
        ~TRelease() { ReleaseFileSystem(F); }
    } release{fileSystem};
    QString folder = QFileInfo(FScriptFile).path();
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    fileName = folder + unitName;
    if (!fileSystem->FileExists(fileName))
        fileName = fileSystem->ChangeFileExt(fileName, fileSystem->ExtractFileExt(FScriptFile));
    return fileSystem->FileExists(fileName);
}

void TDCScripter::ReleaseUnit(const QString& unitName) {
    QString filerId = FilerID;
    QString fileName = unitName;
    if (!FindUnitFile(unitName, filerId, fileName)) return;
    TDCScripter* root = FRoot ? FRoot : this;
    for (TDCScripter* s : FUsedUnits)
        if (s->FScriptFile.compare(fileName, Qt::CaseInsensitive) == 0 && s->FilerID == filerId &&
            (s->FRoot ? s->FRoot : s) == root) {
            UnpublishUnit(s);
            // Erasing changes the list being walked, which is harmless because the method returns
            // before the loop steps on.
            std::erase(FUsedUnits, s);
            s->Release();
            return;
        }
}

// Gives back one use and deletes the scripter with the last one, so the caller must not use the
// pointer afterwards unless it holds another use.
void TDCScripter::Release() {
    if (--FUseCount <= 0 && !FDestroying) delete this;
}

void TDCScripter::AddUserFunction(const QString& name, const QString& group, int32_t argCount,
                                  TUserFuncRoutine routine, uint32_t data, uint8_t kind,
                                  const QString& description, TUserFuncRoutine handler) {
    TUserFuncInfo info;
    info.Name = name;
    info.Kind = kind;
    info.Data = data;
    info.Routine = std::move(routine);
    info.Handler = std::move(handler);
    info.Group = group;
    info.Description = description;
    info.ArgCount = UserFunctionArgCount(kind, argCount);
    // The upper-cased name is the key, so adding "Foo" after "foo" replaces the earlier function.
    // The name as written is kept in the entry for UserFunctionNames.
    FUserFunctions[UpperCased(name)] = std::move(info);
}

// Gives null for an unknown name and for all names while user functions are disabled. The pointer
// leads into the map and must not be kept beyond the entry's removal.
const TUserFuncInfo* TDCScripter::IsUserFunction(const QString& name) const {
    if (!UserFunctionsEnabled) return nullptr;
    auto it = FUserFunctions.find(UpperCased(name));
    return it == FUserFunctions.end() ? nullptr : &it->second;
}

QStringList TDCScripter::UserFunctionNames() const {
    QStringList names;
    for (const auto& [key, info] : FUserFunctions)
        names.append(info.Name);
    return names;
}

// Expects arguments first first. A handler takes them as they are, with references resolved, and
// comes before the routine; a routine gets them converted by its kind.
TScriptValue TDCScripter::CallUserFunction(const TUserFuncInfo& entry, std::vector<TScriptValue> args) {
    if (entry.Handler) {
        for (TScriptValue& arg : args)
            arg = arg.Deref();
        return entry.Handler(entry.Data, args).Deref();
    }
    if (!entry.Routine) throw EScripterError(QStringLiteral("%1 has no routine").arg(entry.Name));
    // Kind 1 is called once for each argument and the answers are joined by "or": with answers
    // False and True the result is True. The routine is called for all arguments even after a
    // True, so its side effects are not cut short.
    if (entry.Kind == 1) {
        bool any = false;
        for (const TScriptValue& arg : args) {
            std::vector<TScriptValue> one{TScriptValue(arg.AsText())};
            any |= ConvertUserResult('b', entry.Routine(entry.Data, one)).AsBoolean();
        }
        return TScriptValue(any);
    }
    if (entry.Kind >= std::size(cUserKinds)) {
        for (TScriptValue& arg : args)
            arg = arg.Deref();
        return entry.Routine(entry.Data, args).Deref();
    }
    const TUserKind& kind = cUserKinds[entry.Kind];
    // Checked again here because this method can also be entered without the dispatch's count
    // test, and the loop below indexes the type string by argument.
    if (args.size() != qstrlen(kind.Args))
        throw EScripterError(QStringLiteral("%1 takes %2 arguments").arg(entry.Name).arg(qstrlen(kind.Args)));
    for (size_t i = 0; i < args.size(); ++i)
        args[i] = ConvertUserArg(kind.Args[i], args[i]);
    return ConvertUserResult(kind.Result, entry.Routine(entry.Data, args));
}

bool TDCScripter::ResolveConstant(const QString& name, TScriptValue& value) {
    return ConstantResolver ? ConstantResolver(this, name, value) : false;
}

bool TDCScripter::CheckConstantSuffix(const QString& suffix, double& value) {
    bool found = false;
    if (OnCheckConstantSuffix) OnCheckConstantSuffix(this, suffix, value, found);
    return found;
}

// The index refers to FUserVars and FUserVarIds together, which must grow and be cleared in step.
// The host is asked for an ID once per known name and the answer is kept until the run is freed or
// recompiled. A name the host rejects with -1 is not kept and is asked for again next time.
int32_t TDCScripter::GetUserVarIndex(const QString& name) {
    for (qsizetype i = 0; i < FUserVars.size(); ++i)
        if (FUserVars[i].compare(name, Qt::CaseInsensitive) == 0) return static_cast<int32_t>(i);
    if (!OnGetUserVarID) return -1;
    int32_t id = -1;
    OnGetUserVarID(name, id);
    if (id == -1) return -1;
    FUserVars.append(name);
    FUserVarIds.push_back(id);
    return static_cast<int32_t>(FUserVars.size() - 1);
}

bool TDCScripter::IsSilentRun(const TScriptRunner* runner) const {
    return (runner && runner->Silent) || SilentRun;
}

// A unit has no debug object of its own as GetUnitScripter makes it, so the root's one receives
// its errors.
TAbstractDebugObject* TDCScripter::GetDebugger() const {
    if (DebugObject) return DebugObject;
    return FRoot && FRoot != this ? FRoot->DebugObject : nullptr;
}

// Takes all handlers off while the items are being changed. Calls may be nested, and each needs
// its EndEventUpdate, because linking stays disallowed until the counter is back at 0.
void TDCScripter::BeginEventUpdate() {
    ++FEventUpdateLock;
    for (int32_t i = 0; i < FEvents.ItemCount(); ++i)
        FEvents.Item(i).Unlink();
}

void TDCScripter::EndEventUpdate() {
    if (FEventUpdateLock > 0) --FEventUpdateLock;
    BindEvents();
}

// A link with the same component, event and procedure is not added twice; names are compared
// without case. The existing item then keeps its own callExisting setting.
void TDCScripter::AddEventLink(QObject* component, const QString& event, bool callExisting,
                               const QString& procName) {
    TComponentAdapter* adapter = ScriptableOf(component);
    for (int32_t i = 0; i < FEvents.ItemCount(); ++i) {
        TEventItem& item = FEvents.Item(i);
        if (item.Component() == adapter && item.Event().compare(event, Qt::CaseInsensitive) == 0 &&
            item.ScriptMethod().compare(procName, Qt::CaseInsensitive) == 0)
            return;
    }
    TEventItem& item = FEvents.AddItem();
    item.SetCallExisting(callExisting);
    item.SetComponent(adapter);
    item.SetEvent(event);
    item.SetScriptMethod(procName);
}

// An empty new name means the procedure is gone, and its links are deleted. The loop runs
// backwards so that a deletion does not shift items still to be visited.
void TDCScripter::RenameEventHandler(const QString& oldName, const QString& newName) {
    for (int32_t i = FEvents.ItemCount() - 1; i >= 0; --i) {
        TEventItem& item = FEvents.Item(i);
        if (item.ScriptMethod().compare(oldName, Qt::CaseInsensitive) != 0) continue;
        if (newName.isEmpty())
            FEvents.DeleteItem(i);
        else
            item.SetScriptMethod(newName);
    }
}

void TDCScripter::RemoveStaleEventLinks() {
    for (int32_t i = FEvents.ItemCount() - 1; i >= 0; --i) {
        TEventItem& item = FEvents.Item(i);
        TComponentAdapter* c = item.Component();
        // An item without a component, or whose event the class does not publish, is kept: there
        // is no slot to judge it by.
        if (!c || FindPublishedEvent(c->ScriptClass(), item.Event()).isEmpty()) continue;
        const TMethodPointer* slot = c->FindEventSlot(item.Event());
        // A handler read from a form file is kept by its name until a run binds it.
        if (!slot || (!slot->Assigned() && slot->Name.isEmpty())) FEvents.DeleteItem(i);
    }
}

void TDCScripter::BindEvents() {
    for (int32_t i = 0; i < FEvents.ItemCount(); ++i)
        FEvents.Item(i).Link();
}

void TDCScripter::UnbindEvents() {
    for (int32_t i = 0; i < FEvents.ItemCount(); ++i)
        FEvents.Item(i).Unlink();
}

bool TDCScripter::EventLinkAllowed() const {
    return FLinkEvents && !FDesigning && FEventUpdateLock == 0;
}

// Handlers bound for event items call back through DispatchCall, so an event firing after the text
// changed recompiles it first and script errors take the usual reporting path. The routine
// captures this, so the links must be off the components before the scripter goes; the destructor
// sees to that.
TEventOwner TDCScripter::EventItemOwner() {
    TEventOwner owner;
    owner.Kind = TEventOwner::okScripterDispatch;
    owner.Object = this;
    owner.Routine = [this](const QString& name, std::vector<TScriptValue>& args) {
        return DispatchCall(name, args);
    };
    return owner;
}

void TDCScripter::FireModuleCreate() {
    if (!FOwnsModule || !FModule || FModuleCreated) return;
    // Set before the event fires, so that a load started from within OnCreate does not fire it a
    // second time.
    FModuleCreated = true;
    TComponentAdapter* module = ScriptableOf(FModule.data());
    if (!module) return;
    try {
        module->FireNotify(u"OnCreate"_qs);
    } catch (const std::exception& e) {
        // A failing OnCreate does not stop the others; it is reported as the script's error.
        TExcepInfo info;
        info.Description = ExceptionText(e);
        bool cont = true;
        HandleScriptError(info, 0, 0, cont);
    }
}

const std::vector<TDCScripter*>& TDCScripter::PreparedScripters() {
    return Lists().Prepared;
}

int32_t TDCScripter::ScriptersWithModulesCount() {
    return static_cast<int32_t>(Lists().WithModules.size());
}

void BeginScriptLoading() {
    ++Lists().LoadingLevel;
}

// Module OnCreate events fire when the outermost step ends: with two nested steps the inner end
// takes the level from 2 to 1 and returns. The level is 0 before the events run, so a load started
// by one of them is an outermost step itself.
void EndScriptLoading() {
    TScripterLists& lists = Lists();
    if (--lists.LoadingLevel > 0) return;
    lists.LoadingLevel = 0;
    // Each module's OnCreate runs once its handler is bound, after every unit is prepared.
    for (TDCScripter* s : std::vector<TDCScripter*>(lists.WithModules))
        if (std::find(lists.WithModules.begin(), lists.WithModules.end(), s) != lists.WithModules.end())
            s->FireModuleCreate();
}

// Compiles changed text into the existing runner instead of building a new one. The return value
// says whether this method took the job, and prepared says how it ended. False means the run was
// left as it was and the caller must take the full path; True with prepared False means the
// compile failed and the run is freed.
bool TDCScripter::RecompileInPlace(bool& prepared) {
    // Only a pure script of its own: no module, form class, file, used units, instances or
    // debugger, not a unit of another script, not running, and its runner with nothing
    // added or held from outside (its dispatch and wrapper referenced by itself alone).
    if (!FRun || !FRun->Runner || !PureRoutinesOnly || FModule || FRun->ModuleComponent || FUnitClass ||
        !FScriptFile.isEmpty() || !FUsedUnits.empty() || !FUsedUnitNames.isEmpty() || FRoot ||
        FUseCount != 1 || GetDebugger() || !Instances().empty())
        return false;
    auto* runner = dynamic_cast<TDelphiRunner*>(FRun->Runner.get());
    if (!runner || runner->CallDepth() != 0 || TDelphiRunner::Current() == runner ||
        runner->GetDebugObject() || runner->Output || !runner->SearchPaths.isEmpty() ||
        runner->NamesGeneration() != FRun->NamesGeneration || FRun->UserFunctions != UserFunctionsEnabled ||
        FRun->RunnerWrapper.use_count() != 2 || runner->GetDispatch().use_count() != 2 ||
        FRun->RunnerName != (ScriptName.isEmpty() ? FScriptFile : ScriptName))
        return false;
    try {
        // A change of Language since the run was made calls for another runner class, so this
        // runner cannot take the text.
        if (GetRunnerClass() != FRun->RunnerClass) return false;
    } catch (const std::exception&) {
        return false;
    }
    // What preparing does around a compile, as for a new runner.
    BeginScriptLoading();
    struct TEnd {
        ~TEnd() { EndScriptLoading(); }
    } end;
    // Cached variable indexes belong to the old text; the host is asked for the IDs again while
    // the new one is compiled and run.
    FUserVars.clear();
    FUserVarIds.clear();
    FRun->ModalRun = ModalRun;
    FUnitsLoaded = false;
    bool compiled = false;
    try {
        compiled = runner->Compile(ScriptText(), ScriptName);
    } catch (const EScriptAbort&) {
    } catch (const ECompilerError&) {
    } catch (...) {
        FreeRunState();
        throw;
    }
    if (!compiled) {
        FreeRunState();
        prepared = false;
        return true;
    }
    FModified = false;
    LoadUsedUnits();
    prepared = true;
    return true;
}

// Calls a routine through an index the caller keeps between calls, to spare the search by name.
// With recompileIfModified False an existing run is used even if the text has changed. Errors are
// thrown to the caller here and do not pass through HandleScriptError as in DispatchCall.
TScriptValue TDCScripter::CallFunctionCached(const QString& name, int32_t& cachedIndex,
                                             bool recompileIfModified) {
    bool prepared = false;
    if (!(recompileIfModified && FModified && RecompileInPlace(prepared))) {
        if (recompileIfModified && FModified) FreeRunState();
        prepared = CheckPrepared();
    }
    if (!prepared || !FRun || !FRun->Runner)
        throw EScripterError(QStringLiteral("The script is not prepared"));
    auto* runner = dynamic_cast<TDelphiRunner*>(FRun->Runner.get());
    if (!runner) throw EScripterError(QStringLiteral("%1 runs no routines by index").arg(Language));
    TScriptValue value;
    CallRoutineByName(*runner, name, cachedIndex, value);
    // An index still negative after the call means that the name was not found.
    if (cachedIndex < 0) throw EScripterError(QStringLiteral("Unknown function %1").arg(name));
    return value.Deref();
}

// Checks a text or a single expression without preparing this scripter. Names count as known if
// they are enabled user functions, constants or listed in extraNames, the last compared without
// case.
bool TDCScripter::CheckPureText(const QString& text, bool expression, const QStringList& extraNames,
                                int32_t& line, int32_t& column, QString& message) {
    TPureScriptError error;
    const bool ok = CheckPureScriptText(
        text, expression, GetRunnerClass(),
        [&](const QString& name) {
            return IsUserFunction(name) || FindConstant(name) ||
                   extraNames.contains(name, Qt::CaseInsensitive);
        },
        error);
    line = error.Line;
    column = error.Column;
    message = error.Message;
    return ok;
}
