/*
 * Runs the project's first runnable script, either in a child process or in a scripter inside this
 * one, and keeps the two kinds of run from overlapping. Project, child process and scripter share
 * one static state, from which the verb states are worked out when asked. SetRunProject fills that
 * state first; the verbs then pick a script from it and start or end a run. A child reports
 * failure as one base64 line on standard error, which is collected up to a limit, parsed when the
 * process ends and handed to the OnError handler.
 */
#include "rtl/script/active/AxRunExternal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include "platform/Modules.h"

#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/script/DCClassRegistry.h"
#include "rtl/script/DCScripter.h"
#include "rtl/script/DCScriptRunner.h"

namespace {

struct TRunState {
    QString ProjectFile;
    QStringList Items;
    std::unique_ptr<QProcess> Process;
    QByteArray Errors;
    std::unique_ptr<TDCScripter> InternalRun;
    bool InRun = false;
};

TRunState& RunState() {
    static TRunState state;
    return state;
}

// The first item of the project that a registered runner runs.
QString FirstRunnableItem() {
    for (const QString& item : RunState().Items) {
        // Main.test.vbs has its last dot at 9, so mid(10) gives vbs; an item without a dot is
        // passed over.
        const qsizetype dot = item.lastIndexOf(u'.');
        if (dot >= 0 && FindScriptRunnerByExtension(item.mid(dot + 1))) return item;
    }
    return QString();
}

bool SomethingRuns() {
    // A run here goes on while the form it left behind is open; once that form is closed,
    // the run is over.
    TRunState& state = RunState();
    // InRun protects a scripter that has no module yet: without it, a state query during the run
    // would free the scripter while Run is still on the stack.
    if (state.InternalRun && !state.InRun && !state.InternalRun->Module()) state.InternalRun.reset();
    return TExternalRun::Running() || state.InternalRun != nullptr;
}

// Asks for items, not for a runnable one: with nothing but unknown extensions the command stays
// enabled, and executing it raises "Can't run".
int32_t RunState(TObjectParamListItem*) {
    return !RunState().Items.isEmpty() && !SomethingRuns() ? 1 : 0;
}

int32_t ResetState(TObjectParamListItem*) {
    return SomethingRuns() ? 1 : 0;
}

void CheckNotRunning() {
    if (SomethingRuns()) throw Exception(QStringLiteral("Program is already launched"));
}

// A project none of whose documents a language runs cannot run.
QString RunnableItem() {
    const QString item = FirstRunnableItem();
    if (item.isEmpty()) throw Exception(QStringLiteral("Can't run"));
    return item;
}

void RunExecute(TObjectParamListItem*) {
    CheckNotRunning();
    TExternalRun::Start(RunnableItem());
}

void InternalRunExecute(TObjectParamListItem*) {
    CheckNotRunning();
    const QString item = RunnableItem();
    RunState().InternalRun = std::make_unique<TDCScripter>();
    // Set before VerbsChanged, because a state query made from there could otherwise find a
    // scripter without a module and drop it at once.
    RunState().InRun = true;
    VerbsChanged();
    TDCScripter& scripter = *RunState().InternalRun;
    scripter.SetScriptFile(item);
    // Being a destructor, this also runs when Run raises, so a failing script does not leave InRun
    // set.
    struct TEnd {
        ~TEnd() {
            RunState().InRun = false;
            // A run that left no module behind is over at once; one that left a form shows
            // it until the user closes it.
            if (RunState().InternalRun && !RunState().InternalRun->Module()) RunState().InternalRun.reset();
            VerbsChanged();
        }
    } end;
    scripter.Run();
    // A module that is no top-level window is not shown, yet the scripter stays as long as Module
    // returns it.
    if (auto* form = qobject_cast<QWidget*>(scripter.Module()); form && form->isWindow()) {
        scripter.HookModuleClose();
        form->show();
    }
}

void ResetExecute(TObjectParamListItem*) {
    if (TExternalRun::Running()) TExternalRun::Terminate();
    if (RunState().InternalRun) {
        RunState().InternalRun->StopRun();
        RunState().InternalRun.reset();
    }
    VerbsChanged();
}

void ShowRunError(const TScriptErrorInfo& info) {
    TScriptErrorInfo copy = info;
    BroadcastToNotifiers(nullptr, cMsgScriptError, reinterpret_cast<intptr_t>(&copy), 0);
    QString text = info.ExcepInfo.bstrSource;
    if (!text.isEmpty()) text += u"\r\n"_qs;
    text += info.ExcepInfo.bstrDescription;
    if (!info.FileName.isEmpty()) text += u"\r\nFile : "_qs + info.FileName;
    // Positions count from 0 and are shown from 1: LinePos 4 and CharPos 0 read as Line:5, Char:1.
    text += QStringLiteral("\r\n at Line:%1, Char:%2. ").arg(info.LinePos + 1).arg(info.CharPos + 1);
    ShowDialogWithCaption(QCoreApplication::applicationName(), text, mtError, {mbOK});
}

} // namespace

void SetRunProject(const QString& projectFile, const QStringList& items) {
    // A finished outside run is let go with its project.
    if (!TExternalRun::Running()) RunState().Process.reset();
    RunState().ProjectFile = projectFile;
    RunState().Items = items;
    VerbsChanged();
}

QByteArray ScriptErrorLine(const TScriptErrorInfo& info) {
    TDCScriptErrorInfoWrapper wrapper;
    wrapper.Info = info;
    // toBase64 adds no line breaks, so the record stays on one line; the closing newline tells the
    // parser that it arrived whole.
    return QByteArray(cScriptErrorLine) + wrapper.SaveToBuffer().toBase64() + '\n';
}

bool ParseScriptErrorLine(const QByteArray& text, TScriptErrorInfo& info) {
    const QByteArray bounded = text.left(cMaxRunnerErrorBytes);
    const qsizetype at = bounded.indexOf(cScriptErrorLine);
    // The prefix must open a line. After "abc" and a newline it is found at 4, and the character
    // at 3 is that newline; the prefix has 13 characters, so the base64 text starts at 17.
    if (at < 0 || (at > 0 && bounded[at - 1] != '\n')) return false;
    const qsizetype start = at + qsizetype(qstrlen(cScriptErrorLine));
    const qsizetype end = bounded.indexOf('\n', start);
    if (end < 0) return false;
    const auto decoded = QByteArray::fromBase64Encoding(bounded.mid(start, end - start),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return false;
    TDCScriptErrorInfoWrapper wrapper;
    try {
        wrapper.LoadFromBuffer(*decoded);
    } catch (const Exception&) {
        return false;
    }
    // Assigned last, so whenever false is returned the caller's record is as it was.
    info = wrapper.Info;
    return true;
}

namespace {
QString& RunnerOverride() {
    static QString program;
    return program;
}
} // namespace

QString TExternalRun::RunnerProgram() {
    if (!RunnerOverride().isEmpty()) return RunnerOverride();
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/RunDelphiScript");
    if (QFileInfo(beside).isExecutable()) return beside;
    // A host that is not the program (a test's) loads the modules of the program's System
    // folder, which lies beside the runner.
    const QString module = GetModuleFileName(reinterpret_cast<const void*>(&RegisterRunVerbs));
    // A module /opt/app/System/libx.so leads to /opt/app/RunDelphiScript once cleanPath has
    // removed the "..". When neither place has an executable, the path beside the host is returned
    // all the same and Start raises the error.
    const QString installed = QFileInfo(module).absolutePath() + QStringLiteral("/../RunDelphiScript");
    return !module.isEmpty() && QFileInfo(installed).isExecutable() ? QDir::cleanPath(installed) : beside;
}

void TExternalRun::SetRunnerProgram(const QString& program) {
    RunnerOverride() = program;
}

std::function<void(const TScriptErrorInfo&)>& TExternalRun::OnError() {
    static std::function<void(const TScriptErrorInfo&)> handler = &ShowRunError;
    return handler;
}

bool TExternalRun::Running() {
    return RunState().Process && RunState().Process->state() != QProcess::NotRunning;
}

void TExternalRun::Start(const QString& scriptFile) {
    CheckNotRunning();
    auto process = std::make_unique<QProcess>();
    QProcess* p = process.get();
    RunState().Errors.clear();
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->setStandardOutputFile(QProcess::nullDevice());
    QObject::connect(p, &QProcess::readyReadStandardError, p, [p] {
        // Only so much is kept: a child that writes without end cannot fill the memory.
        const QByteArray chunk = p->readAllStandardError();
        QByteArray& errors = RunState().Errors;
        // With 65000 bytes held, a chunk of 1000 adds 536 and the rest is dropped.
        errors += chunk.left(std::max<qsizetype>(0, cMaxRunnerErrorBytes - errors.size()));
    });
    QObject::connect(p, &QProcess::finished, p, [p] {
        // Takes what is still unread, so that the parser sees the complete text. The exit code is
        // not consulted: a run counts as failed when an error line can be parsed. VerbsChanged
        // precedes the handler because the default one opens a dialog.
        RunState().Errors += p->readAllStandardError().left(
            std::max<qsizetype>(0, cMaxRunnerErrorBytes - RunState().Errors.size()));
        TScriptErrorInfo info;
        const bool failed = ParseScriptErrorLine(RunState().Errors, info);
        VerbsChanged();
        if (failed && OnError()) OnError()(info);
    });
    process->start(RunnerProgram(), {QStringLiteral("--error-record"), scriptFile});
    // The new process is still owned by the local pointer here: the exception frees it, and
    // RunState().Process keeps its earlier value.
    if (!process->waitForStarted())
        throw Exception(QStringLiteral("Error running program : %1").arg(process->errorString()));
    RunState().Process = std::move(process);
    VerbsChanged();
}

void TExternalRun::Terminate() {
    if (!Running()) return;
    RunState().Process->kill();
    RunState().Process->waitForFinished();
}

void RegisterRunVerbs() {
    // Two functions are named RunState; the type of the verb's state callback selects the one that
    // takes an item.
    RegisterVerbs({{QStringLiteral("Run.InternalRun"), &RunState, &InternalRunExecute},
                   {QStringLiteral("Run.Run"), &RunState, &RunExecute},
                   {QStringLiteral("Run.ProgramReset"), &ResetState, &ResetExecute}});
}
