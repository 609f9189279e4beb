/*
 * Turns a request to run a script into a compiled project in the debugger, and clears up after it.
 * Resolve completes the names asked for, StartRun creates, fills and compiles the project and
 * hands it to the debugger, and RunPreparedRequest then runs it; the Prepare methods stop before
 * that last step. One run is held at a time, guarded by FRunning. FinishRun moves its projects to
 * a finished list, which a timer empties later, when no form handler is on the stack.
 * Notifications of shutdown and of closing documents can end a run early.
 */
#include "quillrun/Quillrun.h"

#include <QFileInfo>

#include "quillrun/ActiveScriptProject.h"
#include "quillrun/BreakPoints.h"
#include "quillrun/Debugger.h"
#include "quillrun/DelphiScriptProject.h"
#include "quillrun/EnableBasicProject.h"
#include "quillrun/Form_RunScriptParameters.h"
#include "quillrun/Form_ScriptFormDesigner.h"
#include "quillrun/QuillrunSettings.h"
#include "quillrun/ScriptingUtilities.h"
#include "quillrun/ScriptUtils.h"
#include "quillrun/TCLProject.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/script/DCEvents.h"
#include "rtl/util/Rt_Param.h"
#include "rtl/workspace/RT_Workspace.h"

namespace quillrun {

namespace {

// The one shared reference. It is created by QuillrunInstance and lasts until FreeQuillrunInstance
// clears it; callers that still hold their own reference keep the object alive beyond that.
InterfacePtr<IQuillrun>& Instance() {
    static InterfacePtr<IQuillrun> instance;
    return instance;
}

// For an interface the run cannot do without: a null object or a missing interface raises an
// exception that names it. Offered is the counterpart for optional abilities and answers null
// instead.
template <class I> InterfacePtr<I> Need(const InterfacePtr<IInterface>& Object, const char* Name) {
    InterfacePtr<I> face;
    if (!Object || !Supports(Object, face)) RaiseNoInterface(QString::fromLatin1(Name));
    return face;
}

// Null both for a null object and for one without the interface, so callers can pass
// RunningProject() straight in and test only the result.
template <class I> InterfacePtr<I> Offered(const InterfacePtr<IInterface>& Object) {
    InterfacePtr<I> face;
    if (Object && Supports(Object, face)) return face;
    return nullptr;
}

// Anything but a list counts as no parameters: a single number passed as Params is dropped, not
// wrapped into a list of one.
QVariantList ParamsOf(const QVariant& Params) {
    return Params.typeId() == QMetaType::QVariantList ? Params.toList() : QVariantList();
}

// Loads the settings again on every call, so a run sees the global projects as they are stored now
// and not as they were at the last run.
QStringList FreshGlobalProjects() {
    TGlobalProjectsSettings* settings = GlobalProjects();
    if (!settings) return {};
    settings->Load();
    return settings->Projects.ToStringList();
}

// The procedures of a script, as the run dialog and the resolve see them.
bool ScriptHasProcedure(const QString& FileName, const QString& ProcName) {
    // The script text is fetched and its procedures listed anew on each call, so Resolve asks this
    // only after the cheaper tests on file names have passed.
    TStringList names;
    ListAllProcedures(FileName, GetScriptText(FileName), names);
    for (int i = 0; i < names.Count(); ++i)
        if (names[i].compare(ProcName, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// The name must also equal its own absolute form, so a relative name such as "Unit1.pas" fails and
// is searched for in the projects.
bool IsFullPath(const QString& Name) {
    return !Name.isEmpty() && IsAbsolutePath(Name) && QFileInfo(Name).absoluteFilePath() == Name;
}

// One project of the search: true when it holds the module and procedure asked for.
bool MatchProject(const InterfacePtr<IProject>& Project, QString& ProjectName, QString& ModuleName,
                  const QString& ProcName) {
    // A null project is a plain mismatch; Resolve relies on this, since it queues the named
    // project even when loading it gave nothing.
    if (!Project) return false;
    const QString path = GetProjectPathOrEmpty(Project);
    // An empty name matches anything, here and for the module and procedure below. With all three
    // empty, the first script file of the project is taken.
    if (!ProjectName.isEmpty() && !SameScriptFileName(ProjectName, path)) return false;
    for (int32_t i = 0, n = Project->DM_LogicalDocumentCount(); i < n; ++i) {
        const QString file = Project->DM_LogicalDocuments(i)->DM_FullPath();
        if (!IsScriptFile(file)) continue;
        if (!ModuleName.isEmpty() && !SameScriptFileName(ModuleName, file)) continue;
        if (!ProcName.isEmpty() && !ScriptHasProcedure(file, ProcName)) {
            // A whole path means this very file, so the search ends with an error. With a bare
            // file name another document or project may still hold the procedure, and the search
            // goes on.
            if (IsFullPath(ModuleName))
                throw ERunScript(
                    QStringLiteral("Module %1 does not contain procedure %2.").arg(ModuleName, ProcName));
            continue;
        }
        // The names are written only on a match, and come back as the full paths of the project
        // and the document.
        ProjectName = path;
        ModuleName = file;
        return true;
    }
    return false;
}

// Tells every window that a scripting call is over: the error box of a refused or failed
// request, or the exception in test mode.
void ShowRunError(const QString& Message) {
    ShowError(Message, QStringLiteral("Error"));
}

} // namespace

void ReadRunParameters(const QString& Parameters, QString& ProjectName, QString& ModuleName,
                       QString& ProcName, QVariantList& Params) {
    // The same string is read twice: once for the values passed to the script, once as a named
    // list for the procedure and project.
    TOleVariantArray params;
    ParseScriptParameters(Parameters, params);
    Params = QVariantList(params.begin(), params.end());
    TParameterList list;
    list.SetState_FromString(Parameters);
    QString proc, project;
    list.GetState_ParameterAsString(QStringLiteral("ProcName"), proc);
    list.GetState_ParameterAsString(QStringLiteral("ProjectName"), project);
    ProjectName = project;
    // The text splits at the first ">": "Unit1.pas > Go" gives module "Unit1.pas" and procedure
    // "Go". Without one the whole text is the procedure, and the empty module lets Resolve look
    // through all script files.
    const qsizetype split = proc.indexOf(u'>');
    if (split >= 0) {
        ModuleName = proc.left(split).trimmed();
        ProcName = proc.mid(split + 1).trimmed();
    } else {
        ModuleName.clear();
        ProcName = proc;
    }
}

InterfacePtr<IQuillrun> QuillrunInstance() {
    if (!Instance()) Instance() = InterfacePtr<IQuillrun>(new TQuillrun);
    return Instance();
}

void FreeQuillrunInstance() {
    Instance() = nullptr;
}

// ---- TQuillrun

TQuillrun::TQuillrun()
    : FBreakPoints(new TBreakPoints)
    , FDebugger(new TDebugger)
    , FUtilities(new TScriptingUtilities)
    , FWatches(new TWatches) {
    // The project kinds are registered before any request can arrive, as CreateProject later asks
    // for a kind by the script's file name.
    RegisterDelphiScriptProject();
    RegisterEnableBasicProject();
    RegisterTclProject();
    RegisterActiveScriptProjects();
    FReleaseTimer.setInterval(1);
    // The timer is a member, so the connection ends with it and the captured pointer cannot be
    // used after this object is gone.
    QObject::connect(&FReleaseTimer, &QTimer::timeout, [this] { ReleaseFinishedProjects(); });
}

TQuillrun::~TQuillrun() {
    // Notifications are cut off first: one that arrived while the lists below are being emptied
    // would work on a half-destroyed object. The debugger lets go of its project last.
    FHandler.Unregister();
    FReleaseTimer.stop();
    FRunningProjects.clear();
    FFinishedProjects.clear();
    if (FDebugger) {
        FDebugger->SetProject(nullptr);
        FDebugger->SetState(cDebuggerState_Idle);
    }
}

// Outside test mode a failure is shown and then swallowed, so code after the call continues as if
// the body had returned early. Callers that need a result declare it before the body and return it
// unset on failure. In test mode the exception passes through.
template <class F> void TQuillrun::Reported(F&& Body) {
    try {
        Body();
    } catch (const std::exception& e) {
        if (InTestMode()) throw;
        ShowRunError(ErrorText(e));
    }
}

InterfacePtr<IQuillrunDebugger> TQuillrun::GetDebugger() {
    return InterfacePtr<IQuillrunDebugger>(static_cast<IQuillrunDebugger*>(FDebugger.Get()));
}

InterfacePtr<IGlobalScriptHost> TQuillrun::GetGlobalScriptHost() {
    return InterfacePtr<IGlobalScriptHost>(static_cast<IGlobalScriptHost*>(this));
}

InterfacePtr<IStrings> TQuillrun::GetGlobalProjects() {
    // Answers the list as last loaded, without reading the settings again as FreshGlobalProjects
    // does.
    const TGlobalProjectsSettings* settings = GlobalProjects();
    return OwnedStrings(settings ? settings->Projects.ToStringList() : QStringList());
}

InterfacePtr<IFormDesignerSettings> TQuillrun::GetFormDesignerSettings() {
    return InterfacePtr<IFormDesignerSettings>(FormDesigner());
}

void* TQuillrun::RegisterScriptItem(const QString& Name, void*) {
    // A routine address handed across modules cannot be checked; script items are
    // registered by the module that serves them, into its own registry.
    throw ERunScript(QStringLiteral("Script item %1 cannot be registered from another module.").arg(Name));
}

void TQuillrun::UnregisterScriptItem(const QString& Name, void*) {
    throw ERunScript(QStringLiteral("Script item %1 was not registered here.").arg(Name));
}

// ---- resolve

bool TQuillrun::Resolve(QString& ProjectName, QString& ModuleName, QString& ProcName) {
    // A file of a language without forms needs no project and is settled here. Its procedure is
    // not looked up at this point, only the existence of the file.
    if (IsFullPath(ModuleName) && !IsFormScriptFile(ModuleName)) {
        if (!QFileInfo::exists(ModuleName))
            throw ERunScript(QStringLiteral("Module %1 does not exist.").arg(ModuleName));
        ProjectName.clear();
        return true;
    }
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    // The global projects are loaded hidden before the search, so that a script in one of them can
    // be found although the user has not opened it.
    for (const QString& global : FreshGlobalProjects())
        if (workspace) workspace->DM_LoadProjectHidden(global);
    if (ModuleName.isEmpty() && ProcName.isEmpty()) {
        QString module, proc;
        // A stored start procedure only fills in the names; control then goes on to the search
        // below, which turns them into full paths. A choice made in the dialog returns at once.
        if (!ProjectName.isEmpty() && GetProjectStartProcedure(ProjectName, module, proc)) {
            ModuleName = module;
            ProcName = proc;
        } else {
            // The leading "::" is needed because the member function of the same name hides the
            // free one. A cancelled dialog answers false, which callers take as a quiet end and
            // not as an error.
            if (!::quillrun::SelectItemToRun(ProjectName, ModuleName, ProcName, 3)) return false;
            // The procedure chosen becomes its project's start procedure: the dialog offers it
            // first the next time, and the project's node runs it.
            if (!ProjectName.isEmpty() && !ProcName.isEmpty())
                SetProjectStartProcedure(ProjectName, ModuleName, ProcName);
            return true;
        }
    }
    // Keeps what was looked for, with any stored start procedure already filled in, for the test
    // and the error message after the search.
    const QString asked = ProjectName, askedModule = ModuleName;
    bool found = false;
    if (workspace) {
        const InterfacePtr<IProject> free = workspace->DM_FreeDocumentsProject();
        // The order decides which of several matches wins: the named project, the focused one, the
        // others as the workspace lists them, and the free documents last. A project may be queued
        // twice; the second try just fails like the first.
        std::vector<InterfacePtr<IProject>> order;
        if (!ProjectName.isEmpty()) {
            InterfacePtr<IProject> named = workspace->DM_GetProjectFromPath(ProjectName);
            // A project that is not open is loaded hidden, so a request can name one the user has
            // never opened.
            if (!named) named = workspace->DM_LoadProjectHidden(ProjectName);
            order.push_back(named);
        }
        const InterfacePtr<IProject> focused = workspace->DM_FocusedProject();
        if (focused && focused.Get() != free.Get()) order.push_back(focused);
        for (int32_t i = 0, n = workspace->DM_ProjectCount(); i < n; ++i) {
            const InterfacePtr<IProject> project = workspace->DM_Projects(i);
            if (project.Get() != free.Get()) order.push_back(project);
        }
        order.push_back(free);
        for (const InterfacePtr<IProject>& project : order) {
            // Each project is tried with fresh copies, so the names asked for stay as they were
            // until one matches.
            QString projectName = ProjectName, moduleName = ModuleName;
            if (MatchProject(project, projectName, moduleName, ProcName)) {
                ProjectName = projectName;
                ModuleName = moduleName;
                found = true;
                break;
            }
        }
    }
    // A unit of a language with forms that no project holds, named by its whole path, runs
    // alone, as a file of the other kinds does.
    if (!found && asked.isEmpty() && IsFullPath(askedModule)) {
        if (!QFileInfo::exists(askedModule))
            throw ERunScript(QStringLiteral("Module %1 does not exist.").arg(askedModule));
        ModuleName = askedModule;
        ProjectName.clear();
        return true;
    }
    if (!found)
        throw ERunScript(QStringLiteral("Program cannot find script with following items :\r\nProject name "
                                        "'%1',\r\nModule name '%2', \r\nProcedure name '%3'.")
                             .arg(asked, askedModule, ProcName));
    // Without a project name AddModules takes just the one module, so a script in a language
    // without forms runs alone even when it was found inside a project.
    if (!IsFormScriptFile(ModuleName)) ProjectName.clear();
    return true;
}

// ---- starting and finishing runs

InterfacePtr<IInterface> TQuillrun::CreateProject(const QString& ProjectName, const QString& ModuleName,
                                                  bool NewProject) {
    // The kind of project follows from the module's file name, unless a new, empty one is wanted
    // for a global run.
    const InterfacePtr<IInterface> object =
        NewProject ? CreateDelphiScriptProject() : CreateScriptProjectForFile(ModuleName);
    if (!object)
        throw Exception(QStringLiteral("Program cannot create project from project '%1' and module '%2'.")
                            .arg(ProjectName, ModuleName));
    Need<IBasicScriptProject>(object, "IBasicScriptProject")->SetFileName(ProjectName);
    return object;
}

void TQuillrun::AddModules(const InterfacePtr<IInterface>& Project, const QString& ProjectName,
                           const QString& ModuleName) {
    QStringList modules;
    // A kind of one module (EnableBasic, Tcl) runs the module picked in the project: taking
    // none of the project's files, it would run nothing and say nothing.
    const InterfacePtr<IScriptProjectLink> link = Offered<IScriptProjectLink>(Project);
    if (!ProjectName.isEmpty() && (link || ModuleName.isEmpty())) {
        // A linking kind gets every file of the project that it can run, whichever module was
        // asked for, because the units may use one another. Files of other languages are passed
        // over.
        for (const QString& file : GetProjectScriptFiles(ProjectName))
            if (link && link->CanRunFile(file)) modules << file;
    } else {
        modules << ModuleName;
    }
    for (const QString& file : modules) {
        const QString text = GetScriptText(file);
        const QString form = GetFormText(file);
        // Form text that is not empty decides the call: a unit with a form is added together with
        // it, any other as plain text.
        if (!form.isEmpty())
            Need<IAddFormModule>(Project, "IAddFormModule")->AddFormModule(file, text, form);
        else
            Need<IAddModule>(Project, "IAddModule")->AddModule(file, text);
    }
}

namespace {

// A kind that runs its whole file starts at its "Main" (the procedure the run dialog offers
// for it): asked for by name, it is what the run does anyway.
bool IsWholeFileEntry(const QString& ProcName) {
    return ProcName.compare(QLatin1String("Main"), Qt::CaseInsensitive) == 0;
}

} // namespace

bool TQuillrun::PrepareProject(const InterfacePtr<IInterface>& Project, const QString& ProcName,
                               const QVariantList& Params) {
    const InterfacePtr<IBasicScriptProject> basic = Need<IBasicScriptProject>(Project, "IBasicScriptProject");
    // The debugger is attached before compiling and taken off again if that fails. The owner is
    // set only after success, so a project that never compiled has no link back to this object.
    basic->SetDebugger(GetDebugger());
    if (!basic->Compile()) {
        basic->SetDebugger(nullptr);
        return false;
    }
    basic->SetOwner(InterfacePtr<IRunnerLink>(static_cast<IRunnerLink*>(this)));
    // A kind without start procedures cannot honour a name or parameters. "Main" with no
    // parameters passes silently, while "Go" brings up the message. Neither message refuses the
    // run: the answer is still true.
    if (Offered<IStartProcedure>(Project)) {
        if (!Params.isEmpty() && ProcName.isEmpty())
            ShowRunError(QStringLiteral(
                "You have to specify startup procedure or function to pass parameters to it."));
    } else if ((!ProcName.isEmpty() && !IsWholeFileEntry(ProcName)) || !Params.isEmpty()) {
        ShowRunError(
            QStringLiteral("The script engine for this project or file is not able to run script from "
                           "specific procedure or function and not able to use passed parameters."));
    }
    return true;
}

// Prepares a run without executing it. On true the project is compiled and in the debugger, and
// FRunning stays set until FinishRun, so each later start is refused until then.
bool TQuillrun::StartRun(const QString& ProjectName, const QString& ModuleName, const QString& ProcName,
                         const QVariantList& Params, bool NewProject) {
    if (FRunning) {
        ShowRunError(QString::fromUtf16(cAnotherScriptRunning));
        return false;
    }
    // A finished run's project goes, with its units' forms, before this run makes its own:
    // otherwise two forms of one unit live at once and answer to the same name. It stays
    // only while a handler of its forms is running.
    if (!FFinishedProjects.empty()) ReleaseFinishedProjects();
    try {
        InterfacePtr<IInterface> project = CreateProject(ProjectName, ModuleName, NewProject);
        if (!NewProject) AddModules(project, ProjectName, ModuleName);
        if (const InterfacePtr<IScriptProjectLink> link = Offered<IScriptProjectLink>(project))
            for (const QString& global : FreshGlobalProjects()) {
                // The project being run is not linked to itself when it is also on the global
                // list; its modules would otherwise be present twice.
                if (SameScriptFileName(global, ProjectName)) continue;
                const InterfacePtr<IInterface> linked = CreateProject(global, ModuleName, false);
                AddModules(linked, global, ModuleName);
                link->AddLinkedProject(linked);
            }
        // The run's unit is known before the project compiles: a kind whose units compile
        // apart leaves out only the others that do not.
        if (const InterfacePtr<IStartProcedure> start = Offered<IStartProcedure>(project))
            start->SetStartProcedure(ModuleName, ProcName, QVariant(Params));
        // Nothing has been recorded yet, so a failed compile just drops the local reference and
        // the next request can start.
        if (!PrepareProject(project, ProcName, Params)) return false;
        // From here on the run is on record, and a failure must undo it through FinishRun;
        // otherwise FRunning would stay set and block every later script.
        FRunning = true;
        FRunningProjects.push_back(project);
        try {
            if (const InterfacePtr<IScriptDebugging> debugging = Offered<IScriptDebugging>(project))
                debugging->SetBreakPoints(FBreakPoints);
            FDebugger->SetProject(project);
            // Reads "Unit1.pas>Go", or just "Unit1.pas" when no procedure was named.
            FDebugger->SetRunningItem(QFileInfo(ModuleName).fileName() +
                                      (ProcName.isEmpty() ? QString() : u'>' + ProcName));
        } catch (...) {
            FinishRun(project);
            throw;
        }
        return true;
    } catch (const std::exception& e) {
        if (InTestMode()) throw;
        ShowRunError(ErrorText(e));
        return false;
    }
}

void TQuillrun::FinishRun(const InterfacePtr<IInterface>& Project) {
    try {
        if (const InterfacePtr<IBasicScriptProject> basic = Offered<IBasicScriptProject>(Project))
            basic->SetOwner(nullptr);
        // The projects are parked, not freed: the last reference may be the one in this list, and
        // code of the project may still be on the call stack.
        for (const auto& running : FRunningProjects)
            FFinishedProjects.push_back(running);
        FDebugger->SetProject(nullptr);
        FRunningProjects.clear();
        // Sets the short interval again, as a postponed release may have left the timer at 50
        // milliseconds.
        FReleaseTimer.start(1);
        if (FShuttingDown)
            if (const InterfacePtr<IScripterProject> scripter = Offered<IScripterProject>(Project))
                scripter->ResetRunners();
    } catch (...) {
        // The flag is cleared on failure too, or no script could be started again.
        FRunning = false;
        throw;
    }
    FRunning = false;
}

void TQuillrun::ReleaseFinishedProjects() {
    // A form's handler of a finished run may be running (its box runs events): the project
    // it runs in goes once no handler is left on the stack.
    if (EventHandlersRunning() > 0 && !FShuttingDown) {
        // Looks again every 50 milliseconds until the handlers are done. Once shutdown has begun
        // there is no more waiting.
        FReleaseTimer.start(50);
        return;
    }
    FReleaseTimer.stop();
    // The list is moved out before anything is freed. Destroying a project can run code that comes
    // back here, and that code then finds an empty list and not one being torn down.
    std::vector<InterfacePtr<IInterface>> finished = std::move(FFinishedProjects);
    FFinishedProjects.clear();
    finished.clear();
    // Left alone while another run is on record, whose debugger state this must not overwrite.
    if (FRunningProjects.empty()) FDebugger->SetState(cDebuggerState_Idle);
}

void TQuillrun::FinishAllScripts() {
    while (!FRunningProjects.empty())
        FinishRun(FRunningProjects.front());
    FFinishedProjects.clear();
}

// ---- requests

bool TQuillrun::PrepareRequest(QString ProjectName, QString ModuleName, QString ProcName,
                               const QVariantList& Params) {
    if (!Resolve(ProjectName, ModuleName, ProcName)) return false;
    return StartRun(ProjectName, ModuleName, ProcName, Params, false);
}

QVariant TQuillrun::RunPreparedRequest() {
    // Runs only what is waiting to start; in any other state the answer is an invalid variant.
    if (FDebugger->GetState() != cDebuggerState_Stopped) return QVariant();
    return FDebugger->Run();
}

void TQuillrun::PrepareScriptProcedure(const QString& ProjectName, const QString& ModuleName,
                                       const QString& ProcName, const QVariant& Params) {
    Reported([&] { PrepareRequest(ProjectName, ModuleName, ProcName, ParamsOf(Params)); });
}

QVariant TQuillrun::ExecuteScriptProcedure(const QString& ProjectName, const QString& ModuleName,
                                           const QString& ProcName, const QVariant& Params) {
    QVariant result;
    if (FRunning) {
        // A refused request is a failure for its caller, beside the message shown.
        ShowRunError(QString::fromUtf16(cAnotherScriptRunning));
        // Thrown outside Reported on purpose: inside it the exception would be shown and
        // swallowed, and the caller would take the refusal for an empty result.
        throw ERunScript(QString::fromUtf16(cAnotherScriptRunning));
    }
    Reported([&] {
        if (PrepareRequest(ProjectName, ModuleName, ProcName, ParamsOf(Params)))
            result = RunPreparedRequest();
    });
    return result;
}

// Only prepares the run and leaves the start to the debugger's commands; RunScriptParameters reads
// the same string but also executes.
void TQuillrun::RunProjectProcedure(const QString& Parameters) {
    QString project, module, proc;
    QVariantList params;
    ReadRunParameters(Parameters, project, module, proc, params);
    PrepareScriptProcedure(project, module, proc, QVariant(params));
}

void TQuillrun::RunScriptParameters(const QString& Parameters) {
    QString project, module, proc;
    QVariantList params;
    ReadRunParameters(Parameters, project, module, proc, params);
    ExecuteScriptProcedure(project, module, proc, QVariant(params));
}

void TQuillrun::PrepareScript(const QString& Name) {
    Reported([&] {
        QString project, module = Name, proc;
        if (!Resolve(project, module, proc)) return;
        // Reached for a name that Resolve found in a project and left unchanged, with no
        // procedure. The project's start procedure then replaces it, module included, so the unit
        // that runs may differ from the one named.
        if (!project.isEmpty() && module == Name && proc.isEmpty()) {
            QString storedModule, storedProc;
            if (GetProjectStartProcedure(project, storedModule, storedProc)) {
                module = storedModule;
                proc = storedProc;
            } else {
                if (!::quillrun::SelectItemToRun(project, module, proc, 3)) return;
                SetProjectStartProcedure(project, module, proc);
            }
        }
        StartRun(project, module, proc, {}, false);
    });
}

void TQuillrun::ExecuteScript(const QString& Name) {
    if (FRunning) {
        ShowRunError(QString::fromUtf16(cAnotherScriptRunning));
        throw ERunScript(QString::fromUtf16(cAnotherScriptRunning));
    }
    // PrepareScript reports its own failures and returns nothing, so FRunning below is the only
    // sign that something is ready to run.
    PrepareScript(Name);
    Reported([&] {
        if (FRunning) RunPreparedRequest();
    });
}

void TQuillrun::RunScriptText(const QString& ScriptText, const QString& ProcName, const QString& Parameters) {
    // A script that fails says so, as a project's run does; the caller only sees the safecall's
    // failure status.
    Reported([&] { RunScriptTextProcedure(ScriptText, ProcName, Parameters); });
}

// Lets a caller use the project that is already running. With nothing running it is an ordinary
// execution; with another project running it is refused, as the names must match apart from case.
QVariant TQuillrun::CallScriptProcedure(const QString& ProjectName, const QString& ModuleName,
                                        const QString& ProcName, const QVariant& Params) {
    if (!FRunning) return ExecuteScriptProcedure(ProjectName, ModuleName, ProcName, Params);
    QVariant result;
    const InterfacePtr<IInterface> project = RunningProject();
    const InterfacePtr<IBasicScriptProject> basic = Offered<IBasicScriptProject>(project);
    if (!basic || basic->GetFileName().compare(ProjectName, Qt::CaseInsensitive) != 0) {
        ShowRunError(QString::fromUtf16(cAnotherScriptRunning));
        throw ERunScript(QString::fromUtf16(cAnotherScriptRunning));
    }
    Reported([&] {
        QString projectName = ProjectName, module = ModuleName, proc = ProcName;
        if (!Resolve(projectName, module, proc)) return;
        if (!PrepareProject(project, proc, ParamsOf(Params))) return;
        // Marks the project as waiting to start, the state tested before RunPrepared below. If
        // setting the start procedure changes it, nothing is run.
        FDebugger->SetState(cDebuggerState_Stopped);
        try {
            Need<IStartProcedure>(project, "IStartProcedure")->SetStartProcedure(module, proc, Params);
        } catch (...) {
            // A project left in the Stopped state with no start procedure could not go on, so the
            // whole run is ended before the error is passed on.
            FinishRun(project);
            throw;
        }
        if (FDebugger->GetState() == cDebuggerState_Stopped) result = FDebugger->RunPrepared();
    });
    return result;
}

// ---- queries

QString TQuillrun::GetProjectModules(const QString& ProjectFileName) {
    return GetProjectScriptFiles(ProjectFileName).join(QStringLiteral("\r\n"));
}

QString TQuillrun::GetScriptFileText(const QString&, const QString& FileName) {
    return GetScriptText(FileName);
}

QString TQuillrun::GetStartProcedure(const QString& ProjectFileName) {
    QString module, proc;
    if (!GetProjectStartProcedure(ProjectFileName, module, proc)) return QString();
    return FormatStartProcName(module, proc);
}

QString TQuillrun::ChooseStartProcedure(const QString& ProjectFileName, const QString& Current) {
    return SelectItemToRun(ProjectFileName, Current, 3);
}

void TQuillrun::StoreStartProcedure(const QString& ProjectFileName, const QString& Item) {
    QString module, proc;
    SplitStartProcName(Item, module, proc);
    SetProjectStartProcedure(ProjectFileName, module, proc);
}

QString TQuillrun::SelectItemToRun(const QString& ProjectFileName, const QString& Current, uint8_t Mode) {
    QString project = ProjectFileName, module, proc;
    SplitStartProcName(Current, module, proc);
    // A cancelled dialog gives an empty string, the only sign of it the caller gets.
    if (!::quillrun::SelectItemToRun(project, module, proc, Mode)) return QString();
    return FormatStartProcName(module, proc);
}

LongBool TQuillrun::HasGenerateProcedure(const QString& FileName) {
    TStringList names;
    ListGenerateProcedures(FileName, GetScriptText(FileName), names);
    // A LongBool carries true as -1, all bits set, and not as 1.
    return names.IndexOf(QStringLiteral("Generate")) >= 0 ? -1 : 0;
}

LongBool TQuillrun::HasConfigureProcedure(const QString& FileName) {
    TStringList names;
    ListConfigureProcedures(FileName, GetScriptText(FileName), names);
    return names.IndexOf(QStringLiteral("Configure")) >= 0 ? -1 : 0;
}

QString TQuillrun::GetRunningProjectFileName() {
    const InterfacePtr<IBasicScriptProject> basic = Offered<IBasicScriptProject>(RunningProject());
    return basic ? basic->GetFileName() : QString();
}

// ---- global runs

InterfacePtr<IGlobalProjedctSupport> TQuillrun::RunningGlobalSupport() const {
    return Offered<IGlobalProjedctSupport>(RunningProject());
}

void TQuillrun::ImportUnitGlobal(const QString& ScriptName, const QString& ModuleName,
                                 const InterfacePtr<IInterface>& ModuleObject, const QString& UnitName,
                                 const InterfacePtr<IInterface>& UnitScope,
                                 const InterfacePtr<IInterface>& UnitWrapper) {
    // With no project running, or one of a kind without global support, the call does nothing; the
    // other global calls below behave alike, except StartGlobalRun, which requires the support.
    if (const auto support = RunningGlobalSupport())
        support->ImportUnitGlobal(ScriptName, ModuleName, ModuleObject, UnitName, UnitScope, UnitWrapper);
}

LongBool TQuillrun::StartGlobalRun(const InterfacePtr<IInterface>& Link) {
    // No file is read: a new project gets no modules here. The bare extension serves to choose the
    // kind of the global projects linked to it.
    if (!StartRun(QString(), QStringLiteral(".pas"), QString(), {}, true)) return 0;
    if (FDebugger->GetState() == cDebuggerState_Idle) return 0;
    const auto support = Need<IGlobalProjedctSupport>(RunningProject(), "IGlobalProjedctSupport");
    const bool ready = support->InitialUnitsReady() != 0;
    if (ready) {
        support->SetGlobalLink(Link);
        // The state is set directly and not through Run, since no procedure is started here; the
        // units stay available until the global run is finished.
        FDebugger->SetState(cDebuggerState_Running);
    }
    return ready ? -1 : 0;
}

void TQuillrun::FinishGlobalRun() {
    if (const auto support = RunningGlobalSupport()) support->FinishGlobal();
}

void TQuillrun::ExportUnitsTo(const InterfacePtr<IInterface>& Receiver) {
    if (const auto support = RunningGlobalSupport()) support->ExportUnitsTo(Receiver);
}

void TQuillrun::ExportUnitNamesTo(const InterfacePtr<IInterface>& Receiver) {
    if (const auto support = RunningGlobalSupport()) support->ExportUnitNamesTo(Receiver);
}

// ---- notifications

void TQuillrun::HandleNotification(const InterfacePtr<INotification>& Notification) {
    InterfacePtr<IViewNotification> view;
    // A notification is tried as a view notification, then a document request, then a document
    // notification, and the first interface it supports settles it.
    if (Supports(Notification, view)) {
        if (view->GetCode() != cApplicationShutdownStarted) return;
        // Released while FShuttingDown is still false, so a project whose form handler is running
        // is spared this time. The flag then lifts that protection for the rest of the shutdown.
        ReleaseFinishedProjects();
        FShuttingDown = true;
        FDebugger->Stop();
        FinishAllScripts();
        // Comes after the scripts are ended, because saving may ask the user and no script should
        // be running behind that question.
        CloseFormDesigners(true);
        return;
    }
    InterfacePtr<IDocumentRequest> request;
    if (Supports(Notification, request)) {
        // Only a paused script refuses the close; in other states the request passes without an
        // answer from here.
        if (request->GetCode() == cDocumentCanClose && FDebugger->GetState() == cDebuggerState_Paused) {
            request->SetRequestResult(1);
            ShowRunError(QStringLiteral(
                "Corlith cannot close the current document when a script is stopped on a breakpoint."));
        }
        return;
    }
    InterfacePtr<IDocumentNotification> document;
    if (!Supports(Notification, document) || document->GetCode() != cDocumentBeforeClose) return;
    const InterfacePtr<IServerDocument> closing = document->GetServerDocument();
    if (!closing) return;
    // A copy, because stopping the debugger can end the run and empty the member list in the
    // middle of the loop.
    const std::vector<InterfacePtr<IInterface>> running = FRunningProjects;
    for (const auto& project : running) {
        const auto support = Offered<IGlobalProjedctSupport>(project);
        const InterfacePtr<IInterface> link = support ? support->GetGlobalLink() : nullptr;
        const InterfacePtr<IServerDocument> linked = Offered<IServerDocument>(link);
        // Documents are matched by file name, ignoring case, and not by object, so a different
        // object for the same file counts as well.
        if (linked && linked->GetFileName().compare(closing->GetFileName(), Qt::CaseInsensitive) == 0) {
            // The link is dropped before the stop, so that nothing the ending run does can reach
            // the closing document through it.
            support->SetGlobalLink(nullptr);
            FDebugger->Stop();
        }
    }
}

} // namespace quillrun
