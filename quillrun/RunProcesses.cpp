#include "quillrun/RunProcesses.h"

#include <QFile>
#include <QFileInfo>

#include "platform/WholeFile.h"
#include "quillrun/Form_ScriptFormDesigner.h"
#include "quillrun/ScriptProject.h"
#include "quillrun/ScriptUtils.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/binding/RT_QuillrunBinder.h"
#include "rtl/plugin/server/RT_CommandState.h"
#include "rtl/plugin/server/RT_ServerImplementation.h"
#include "rtl/script/active/AxRunExternal.h"
#include "rtl/script/active/AxScriptRunner.h"
#include "rtl/script/DCClassRegistry.h"
#include "rtl/util/Rt_Param.h"
#include "rtl/workspace/RT_Workspace.h"

namespace quillrun {

namespace {

// Runs a process body: in test mode every failure goes on to the launcher; otherwise a
// failure status of the scripting object was shown by the object already, and any other
// exception is shown here.
template <class F> void Handled(F&& Body) {
    try {
        Body();
    } catch (const ESafecallException&) {
        if (InTestMode()) throw;
    } catch (const std::exception& e) {
        if (InTestMode()) throw;
        ShowError(ErrorText(e), QStringLiteral("Error"));
    }
}

// A file of another language than DelphiScript runs in a project of its own kind, chosen by
// its extension as a project's documents are; a file of no kind runs nowhere.
bool RunsInProjectOfItsKind(const QString& FileName) {
    if (IsPasExt(FileExtOf(FileName))) return false;
    if (!HasScriptProjectClass(FileName))
        throw Exception(
            QStringLiteral("Cannot run \"%1\": no scripting language runs files %2.")
                .arg(FileName, FileExtOf(FileName).isEmpty()
                                   ? QStringLiteral("without an extension")
                                   : QStringLiteral("of the extension \"%1\"").arg(FileExtOf(FileName))));
    return true;
}

InterfacePtr<IQuillrun> BoundQuillrun() {
    InterfacePtr<IQuillrun> quillrun = GetQuillrunInterface();
    if (!quillrun) throw Exception(QStringLiteral("The scripting system is not loaded."));
    return quillrun;
}

// The whole content of a file, read-only; the file system's message when it cannot be read.
QString ReadScriptFile(const QString& FileName) {
    QByteArray bytes;
    QString error;
    // A pipe or a device named as the script is refused, not read without end.
    if (!ReadWholeFile(FileName, bytes, error))
        throw EFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, error));
    return QString::fromUtf8(bytes);
}

void RunText(const InterfacePtr<IQuillrun>& Quillrun, const QString& Parameters, bool FromFile) {
    TParameterList list;
    list.SetState_FromString(Parameters);
    const QString required = FromFile ? QStringLiteral("FileName") : QStringLiteral("Text");
    const TParameter* given = list.GetState_ParameterByName(required);
    if (!given) {
        ShowError(QStringLiteral("You have to specify parameter %1.").arg(required), QStringLiteral("Error"));
        return;
    }
    QString proc;
    list.GetState_ParameterAsString(QStringLiteral("ProcName"), proc);
    if (FromFile && RunsInProjectOfItsKind(given->Value)) {
        // A VBScript, JScript, Tcl or EnableBasic file runs as a run request for that module:
        // its kind says what it makes of a procedure or parameters.
        list.SetState_SetParameter(QStringLiteral("ProcName"), given->Value + u'>' + proc);
        Quillrun->RunScriptParameters(list.GetState_ToString());
        return;
    }
    const QString text = FromFile ? ReadScriptFile(given->Value) : given->Value;
    Quillrun->RunScriptText(text, proc, Parameters);
}

} // namespace

void CommandRunScript(const InterfacePtr<IQuillrun>& Quillrun, const QString& Parameters) {
    Handled([&] {
        TParameterList list;
        list.SetState_FromString(Parameters);
        QString project, proc;
        list.GetState_ParameterAsString(QStringLiteral("ProjectName"), project);
        list.GetState_ParameterAsString(QStringLiteral("ProcName"), proc);
        bool select = false;
        list.GetState_ParameterAsBoolean(QStringLiteral("SelectItem"), select);
        // A project's own "Run..." offers its modules and procedures, the one run last
        // selected, rather than running that one again; Cancel runs nothing.
        if (select && !project.isEmpty() && proc.isEmpty()) {
            const QString chosen =
                Quillrun->SelectItemToRun(project, Quillrun->GetStartProcedure(project), 3);
            if (chosen.isEmpty()) return;
            Quillrun->StoreStartProcedure(project, chosen);
            list.SetState_SetParameter(QStringLiteral("ProcName"), chosen);
            list.SetState_RemoveByName(QStringLiteral("SelectItem"));
            Quillrun->RunScriptParameters(list.GetState_ToString());
            return;
        }
        Quillrun->RunScriptParameters(Parameters);
    });
}

void CommandRunScriptFile(const InterfacePtr<IQuillrun>& Quillrun, const QString& Parameters) {
    Handled([&] { RunText(Quillrun, Parameters, true); });
}

void CommandRunScriptText(const InterfacePtr<IQuillrun>& Quillrun, const QString& Parameters) {
    Handled([&] { RunText(Quillrun, Parameters, false); });
}

namespace {

// The run command named by the parameters ("Verb"), acting on the script project they name
// ("ProjectName"): its documents are the items the command runs. Nil when the scripting IDE
// has no command of that name.
TObjectParamListItem* RunVerbOf(const TParameterList& AList, TVerbStateProc& AState,
                                TVerbExecuteProc& AExecute) {
    RegisterActiveScripting();
    QString verb, project;
    AList.GetState_ParameterAsString(QStringLiteral("Verb"), verb);
    AList.GetState_ParameterAsString(QStringLiteral("ProjectName"), project);
    QStringList items;
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    if (const InterfacePtr<IProject> p =
            workspace && !project.isEmpty() ? workspace->DM_GetProjectFromPath(project) : nullptr)
        for (int32_t i = 0, n = p->DM_LogicalDocumentCount(); i < n; ++i)
            items << p->DM_LogicalDocuments(i)->DM_FullPath();
    SetRunProject(project, items);
    return verb.isEmpty() ? nullptr : FindVerb(verb, AState, AExecute);
}

// Why the run command cannot run now, as its greyed entry says.
QString WhyVerbIsOff(const QString& AVerb) {
    TVerbStateProc state = nullptr;
    TVerbExecuteProc execute = nullptr;
    TObjectParamListItem* reset = FindVerb(QStringLiteral("Run.ProgramReset"), state, execute);
    const bool running = reset && state && state(reset);
    if (AVerb.compare(QLatin1String("Run.ProgramReset"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("No script project runs");
    if (running) return QStringLiteral("A script project runs already; Program Reset ends it");
    return QStringLiteral("The project has no documents");
}

// A form file, or a script unit with its form file beside it.
bool HasFormToDesign(const QString& FileName) {
    return FileExtOf(FileName).compare(u".dfm"_qs, Qt::CaseInsensitive) == 0 ||
           (IsFormScriptFile(FileName) && QFile::exists(GetFormFileName(FileName)));
}

QString FocusedDocumentPath() {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    const InterfacePtr<IDocument> document = workspace ? workspace->DM_FocusedDocument() : nullptr;
    return document ? document->DM_FullPath() : QString();
}

} // namespace

void CommandRunVerb(const QString& Parameters) {
    Handled([&] {
        TParameterList list;
        list.SetState_FromString(Parameters);
        TVerbStateProc state = nullptr;
        TVerbExecuteProc execute = nullptr;
        TObjectParamListItem* verb = RunVerbOf(list, state, execute);
        QString name;
        list.GetState_ParameterAsString(QStringLiteral("Verb"), name);
        if (!verb || !execute)
            throw Exception(QStringLiteral("The scripting system has no command \"%1\".").arg(name));
        // What the menu greys out is refused when sent all the same: the runs say why
        // themselves ("Program is already launched", "Can't run"); a reset with nothing to
        // end says so here.
        if (state && !state(verb) &&
            name.compare(QLatin1String("Run.ProgramReset"), Qt::CaseInsensitive) == 0)
            throw Exception(WhyVerbIsOff(name));
        execute(verb);
    });
}

void CommandDesignForm(const QString& Parameters) {
    Handled([&] {
        TParameterList list;
        list.SetState_FromString(Parameters);
        QString fileName, kind;
        list.GetState_ParameterAsString(QStringLiteral("FileName"), fileName);
        list.GetState_ParameterAsString(QStringLiteral("ObjectKind"), kind);
        if (fileName.isEmpty() && kind.compare(u"FocusedDocument"_qs, Qt::CaseInsensitive) == 0) {
            // The document the Projects panel's pop-up was opened on: a form file, or the
            // script unit whose form file is beside it.
            fileName = FocusedDocumentPath();
            if (fileName.isEmpty())
                throw Exception(QStringLiteral("No document is chosen to design its form."));
            if (!HasFormToDesign(fileName))
                throw Exception(
                    QStringLiteral("\"%1\" has no form to design: only a form file (.dfm), or a "
                                   "script unit with its form file beside it, opens in the form designer.")
                        .arg(QFileInfo(fileName).fileName()));
        }
        if (fileName.isEmpty()) {
            fileName = RunOpenFileDialog(QStringLiteral("Open Script Form"),
                                         QStringLiteral("Script forms (*.dfm *.DFM)|*.dfm;*.DFM"));
            if (fileName.isEmpty()) return;
        }
        // A script unit names its form: the form file beside it.
        if (FileExtOf(fileName).compare(u".dfm"_qs, Qt::CaseInsensitive) != 0 && IsFormScriptFile(fileName))
            fileName = GetFormFileName(fileName);
        TScriptFormDesigner::Open(fileName);
    });
}

void RegisterScriptingCommands(TCommandLauncher& Launcher) {
    const auto process = [](void (*Body)(const InterfacePtr<IQuillrun>&, const QString&)) {
        return [Body](const InterfacePtr<IServerDocumentView>&, TProcessCall& Call) {
            const QString parameters = Call.Parameters().GetState_ToString();
            InterfacePtr<IQuillrun> quillrun;
            Handled([&] { quillrun = BoundQuillrun(); });
            if (quillrun) Body(quillrun, parameters);
        };
    };
    Launcher.RegisterCommand(QStringLiteral("RunScript"), process(&CommandRunScript));
    Launcher.RegisterCommand(QStringLiteral("RunScriptFile"), process(&CommandRunScriptFile));
    Launcher.RegisterCommand(QStringLiteral("RunScriptText"), process(&CommandRunScriptText));
    Launcher.RegisterCommand(
        QStringLiteral("RunVerb"),
        [](const InterfacePtr<IServerDocumentView>&, TProcessCall& Call) {
            CommandRunVerb(Call.Parameters().GetState_ToString());
        },
        [](const InterfacePtr<IServerDocumentView>&, const TParameterList& Parameters, LongBool& Enabled,
           LongBool&, LongBool&, char* Caption, char*) {
            TVerbStateProc state = nullptr;
            TVerbExecuteProc execute = nullptr;
            TObjectParamListItem* verb = RunVerbOf(Parameters, state, execute);
            Enabled = verb && execute && (!state || state(verb)) ? -1 : 0;
            if (!Enabled && Caption) {
                QString name;
                Parameters.GetState_ParameterAsString(QStringLiteral("Verb"), name);
                qstrncpy(Caption, CommandStateCaption(QString(), WhyVerbIsOff(name)).toUtf8().constData(),
                         256);
            }
        });
    // On a document's pop-up menu, only for a document with a form.
    Launcher.RegisterCommand(
        QStringLiteral("DesignForm"),
        [](const InterfacePtr<IServerDocumentView>&, TProcessCall& Call) {
            CommandDesignForm(Call.Parameters().GetState_ToString());
        },
        [](const InterfacePtr<IServerDocumentView>&, const TParameterList& Parameters, LongBool&, LongBool&,
           LongBool& Visible, char*, char*) {
            QString kind;
            Parameters.GetState_ParameterAsString(QStringLiteral("ObjectKind"), kind);
            if (kind.compare(u"FocusedDocument"_qs, Qt::CaseInsensitive) == 0)
                Visible = HasFormToDesign(FocusedDocumentPath());
        });
}

} // namespace quillrun
