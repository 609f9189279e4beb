// The scripter: one script unit with its text (or file), its language, the module (a form
// or data module) whose components the script sees, the event bindings of the unit and the
// run state (the language runner with its compiled program). A scripter never interprets
// text itself: it picks the runner class of its language, gives the runner the objects the
// script sees by name and the text to compile, then forwards calls.
//
// Calling order for a host: set Language and/or ScriptFile, Script, Module, events;
// Recompile or CheckPrepared; CallProcedure or Run as often as needed; ResetRun to drop the
// compiled state.
//
// Script errors go, in this order, to the debugger object, OnError, or the error box ending
// in "Continue execution?" (through the runtime's dialog routines); SilentRun goes on
// silently and UseExceptions raises EScripterError in the caller instead.
//
// Positions: runners report 1-based lines and characters; HandleScriptError takes them
// 0-based, as the error record broadcast to the IDE (message 2061) carries them.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "rtl/script/DCEvents.h"
#include "rtl/script/DCScriptRunner.h"

class TScriptUnitClass;

// A script error raised to the caller (UseExceptions, RaiseError).
RACKMERE_DECLARE_EXCEPTION(EScripterError, Exception)
// A run the host's OnError ended without a message.
RACKMERE_DECLARE_EXCEPTION(EScripterAbort, EScripterError)

inline constexpr uint32_t cMsgScriptError = 2061;

// The routine behind a user function: the data value and the arguments converted as the
// function's kind says (first first); the result is converted back as the kind says.
using TUserFuncRoutine = std::function<TScriptValue(uint32_t data, std::vector<TScriptValue>& args)>;

struct TUserFuncInfo {
    QString Name;
    // 0..255: fixes the argument types and the result (see AddUserFunction).
    uint8_t Kind = 0;
    uint32_t Data = 0;
    TUserFuncRoutine Routine;
    // When set, calls go here instead, with the data and the call's arguments as written
    // (any number, first first).
    TUserFuncRoutine Handler;
    QString Group;
    QString Description;
    int32_t ArgCount = 0;
};

// The number of script arguments of a kind; kinds 23..255 take the count given.
int32_t UserFunctionArgCount(uint8_t kind, int32_t given);

class TDCScripter : public TEventItemsOwner {
public:
    TDCScripter();
    virtual ~TDCScripter();
    TDCScripter(const TDCScripter&) = delete;
    TDCScripter& operator=(const TDCScripter&) = delete;

    // ---- published
    bool SilentRun;
    TEventItems& Events() { return FEvents; }
    QString Language;
    bool LinkEvents() const { return FLinkEvents; }
    void SetLinkEvents(bool value);
    // A scripter of a form being designed keeps its event items unlinked: the designed
    // controls hold their handlers by name, and no script runs behind them.
    bool Designing() const { return FDesigning; }
    void SetDesigning(bool value);
    bool ModalRun = false;
    QObject* Module() const { return FModule.data(); }
    void SetModule(QObject* module);
    const QStringList& Script() const { return FScript; }
    void SetScript(const QStringList& lines);
    void SetScriptText(const QString& text);
    QString ScriptText() const { return FScript.join(QLatin1Char('\n')); }
    const QString& ScriptFile() const { return FScriptFile; }
    void SetScriptFile(const QString& fileName);
    QString ScriptName;
    bool UseModule = true;
    bool UseExceptions = false;

    std::function<void(TDCScripter* sender, const TExcepInfo& info, int32_t charNo, int32_t lineNo,
                       bool& handled)>
        OnError;
    std::function<void(const QString& varName, int32_t& varId)> OnGetUserVarID;
    std::function<void(const QString& varName, int32_t varId, TScriptValue& value)> OnGetUserVar;
    std::function<void(const QString& varName, int32_t varId, const TScriptValue& value)> OnSetUserVar;
    std::function<void(TDCScripter* sender, const QString& unitName, QString& filerId, QString& fileName,
                       bool& processed)>
        OnGetUnitFileName;
    std::function<void(TDCScripter* sender, const QString& unitName, TDCScripter*& scripter)>
        OnGetUnitScripter;
    std::function<void(TDCScripter* sender, QObject* module, const QString& origClassName)> OnModuleLoaded;
    std::function<void(TDCScripter* sender, const QString& fileName, const QString& formClassName,
                       bool& autoCreate)>
        OnAutoCreateForm;
    // The form-class hook: the class a form file's run-time class descends from (a
    // descendant of TScriptUnitForm, so its instances are script forms); nil or unset takes
    // TScriptUnitForm. A data module's file always takes TScriptUnitDataModule.
    std::function<TClass(TDCScripter* sender)> OnGetFormClass;
    std::function<void(TDCScripter* sender, const QString& suffix, double& value, bool& found)>
        OnCheckConstantSuffix;

    // ---- further state
    QString FilerID;
    bool Modified() const { return FModified; }
    bool Terminated() const { return FTerminated; }
    TDCScripter* RootScripter() const { return FRoot; }
    void SetRootScripter(TDCScripter* root) { FRoot = root; }
    int32_t UseCount() const { return FUseCount; }
    // The project's units: unit name → (file name, file-system id).
    std::map<QString, std::pair<QString, QString>> ProjectUnits;
    bool UserFunctionsEnabled = false;
    bool EqualsAssignment = false;
    // Text from outside runs here: the script sees no module, no components and no "vcl"
    // object; callers check the text with CheckPureText before it becomes the script.
    bool PureRoutinesOnly = false;
    std::function<bool(TDCScripter* sender, const QString& name, TScriptValue& value)> ConstantResolver;
    std::function<void(TDCScripter* sender)> BeforeModuleLoad;
    TAbstractDebugObject* DebugObject = nullptr;
    // Asked at every statement by the engines without a debugger of their own, whose errors
    // still go the scripter's way: whether to pause there (IsStepping, Pause) or stop.
    TAbstractDebugObject* PauseHooks = nullptr;
    // Set by the unit-form reader: the module's events are bound to the runner at preparation.
    bool LinkModuleEvents = false;

    // ---- operations
    TClass GetRunnerClassForFile(const QString& fileName);
    TClass GetRunnerClass();
    bool Prepare();
    bool CheckPrepared();
    void Recompile();
    TScriptValue CallProcedure(const QString& name, std::vector<TScriptValue> argsLastFirst = {});
    // The routine event items and procedure calls end in; "" runs the main block.
    TScriptValue DispatchCall(const QString& name, std::vector<TScriptValue> argsLastFirst);
    TScriptValue Run();
    // Runs the routine of that name without arguments, compiling first when the script
    // changed; CachedIndex (-1 when unknown) saves the search on later calls. A name the
    // program does not define raises EScripterError.
    TScriptValue CallFunctionCached(const QString& name, int32_t& cachedIndex, bool recompileIfModified);
    // CheckPureScriptText (DCPureScript.h) with this scripter's language, its user
    // functions, its constants and the names in extraNames allowed.
    bool CheckPureText(const QString& text, bool expression, const QStringList& extraNames, int32_t& line,
                       int32_t& column, QString& message);
    void StopRun();
    void ResetRun();
    TScriptRunner* GetScriptRunner() const;
    // The dispatch wrapper of the compiled unit; nullptr before the unit is prepared.
    TScriptObjectPtr GetRunnerWrapper() const;
    // line and charNo come back 1-based; the run state is not touched.
    bool CheckSyntax(int32_t& line, int32_t& charNo, bool checkUnknownNames, QString& message);
    // The object the script sees as its module: nil unless UseModule; a form or data module
    // as it is, any other component the data module or form that holds it.
    QObject* GetModuleComponent() const;
    // Positions 0-based; Continue says whether the script goes on.
    void HandleScriptError(const TExcepInfo& info, int32_t charPos, int32_t linePos, bool& cont);
    [[noreturn]] void RaiseError(const QString& message);

    void UseUnit(const QString& unitName);
    void ReleaseUnit(const QString& unitName);
    void LoadUsedUnits();
    TDCScripter* GetUnitScripter(const QString& unitName);
    bool FindUnitFile(const QString& unitName, QString& filerId, QString& fileName);
    QString UnitName() const;
    const std::vector<TDCScripter*>& UsedUnits() const { return FUsedUnits; }
    void AddRef() { ++FUseCount; }
    // At 0 the scripter frees itself (it must have been made with new).
    void Release();

    // kind 0: routine(data) gives the result; kind 1: 1..n strings, routine called once per
    // string, the results or-ed; others as the kind table in the .cpp says.
    void AddUserFunction(const QString& name, const QString& group, int32_t argCount,
                         TUserFuncRoutine routine, uint32_t data, uint8_t kind, const QString& description,
                         TUserFuncRoutine handler = nullptr);
    const TUserFuncInfo* IsUserFunction(const QString& name) const;
    QStringList UserFunctionNames() const;
    // Converts the arguments (first first) as the kind says and calls the routine.
    TScriptValue CallUserFunction(const TUserFuncInfo& entry, std::vector<TScriptValue> argsFirstFirst);
    bool ResolveConstant(const QString& name, TScriptValue& value);
    bool CheckConstantSuffix(const QString& suffix, double& value);
    int32_t GetUserVarIndex(const QString& name);
    bool IsSilentRun(const TScriptRunner* runner) const;
    TAbstractDebugObject* GetDebugger() const;

    // Event bindings (the items of Events).
    void BeginEventUpdate();
    void EndEventUpdate();
    void AddEventLink(QObject* component, const QString& event, bool callExisting, const QString& procName);
    void RenameEventHandler(const QString& oldName, const QString& newName);
    void RemoveStaleEventLinks();
    void BindEvents();
    void UnbindEvents();
    bool EventLinkAllowed() const override;
    TEventOwner EventItemOwner() override;

    // ---- script modules and unit forms (DCScriptUnitForms.cpp)
    // Reads the class name of the form file's root, makes the unit's run-time class and asks
    // OnAutoCreateForm.
    bool PrepareModuleClass(const QString& fileName, const QByteArray& stream);
    QObject* LoadModuleFromStream(const QString& fileName, const QByteArray& stream);
    // With resolve, the form file that belongs to the script file. No file: nullptr.
    QObject* LoadModule(const QString& filerId, const QString& fileName, bool resolve);
    QObject* LoadModuleFile(const QString& filerId, const QString& fileName) {
        return LoadModule(filerId, fileName, true);
    }
    TScriptUnitClass* UnitClass() const { return FUnitClass; }
    const QString& FormClassName() const { return FFormClassName; }
    const QString& ModuleFileName() const { return FModuleFileName; }
    const QString& ModuleFilerID() const { return FModuleFilerID; }
    const QByteArray& ModuleStream() const { return FModuleStream; }
    bool OwnsModule() const { return FOwnsModule; }
    // Instances the script made of its form class, oldest first.
    std::vector<QObject*> Instances() const;
    void AddInstance(QObject* instance);
    void UnloadScriptUnitInstance(QObject* instance);
    // First the forms, then the data modules of the prepared scripters; not one that is the
    // module of a scripter with another root.
    QObject* FindGlobalComponent(const QString& name) const;
    // The module form frees itself when the user closes it.
    void HookModuleClose();

    // Fires the OnCreate of a module the scripter read, once.
    void FireModuleCreate();

    // Process-wide lists.
    static const std::vector<TDCScripter*>& PreparedScripters();
    static int32_t ScriptersWithModulesCount();

private:
    friend class TScriptUnitClass;
    struct TRunInfo;
    void CreateRunState(TClass runnerClass, QObject* moduleComponent);
    void FreeRunState();
    // Compiles a changed script again with the runner it has, where a new runner would get
    // the very same objects; false when it is not such a script (nothing is changed then).
    bool RecompileInPlace(bool& prepared);
    void PublishUnit(TDCScripter* unit);
    void UnpublishUnit(TDCScripter* unit);
    void ModuleGone();
    void WatchModule();
    QString FormatError(const TExcepInfo& info, int32_t charPos, int32_t linePos) const;
    void ReleaseUnitClass();

    TEventItems FEvents;
    bool FLinkEvents = true;
    bool FDesigning = false;
    QPointer<QObject> FModule;
    QMetaObject::Connection FModuleGone;
    QStringList FScript;
    QString FScriptFile;
    bool FModified = false;
    bool FTerminated = false;
    bool FInErrorDialog = false;
    bool FStopping = false;
    bool FDestroying = false;
    bool FOwnsModule = false;
    bool FUnitsLoaded = false;
    bool FModuleCreated = false;
    int32_t FUseCount = 1;
    int32_t FEventUpdateLock = 0;
    TDCScripter* FRoot = nullptr;
    std::unique_ptr<TRunInfo> FRun;
    std::vector<TDCScripter*> FUsedUnits;
    QStringList FUsedUnitNames;
    QStringList FUserVars;
    std::vector<int32_t> FUserVarIds;
    std::map<QString, TUserFuncInfo> FUserFunctions;
    TScriptRunner* FSyntaxRunner = nullptr;
    TScriptUnitClass* FUnitClass = nullptr;
    QString FFormClassName;
    QString FModuleFileName;
    QString FModuleFilerID;
    // The form stream the module was last read from: a host that reads the module from a
    // stream of its own (an open form document) names no module file.
    QByteArray FModuleStream;
    std::vector<QPointer<QObject>> FInstances;
    std::vector<QMetaObject::Connection> FInstanceWatch;
};

// Script loading nesting: when the outermost load ends, the OnCreate of every module read
// from a form file runs, after all units of the run are prepared.
void BeginScriptLoading();
void EndScriptLoading();
