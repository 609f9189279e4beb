/*
 * Gathers a build request from the project, passes it to RunBuild and writes the result to the
 * Messages panel. Build, BuildAll and CompileDocument meet in the first Run, which collects the
 * request and reports a failure to do so as an error; the second Run adds the compiler options,
 * refuses a nested build and calls Report. FRunning and FAbort are the state shared with callers,
 * who can ask for the one and set the other while RunBuild works. Paths go through Forward before
 * names and folders are cut out of them.
 */
#include "editors/embedded/KitwardenToolchain.h"

#include <QDir>
#include <QFileInfo>

#include "editors/embedded/CompilerOptionsPage.h"
#include "editors/embedded/EmbeddedBuild.h"
#include "editors/embedded/ToolchainFamilies.h"
#include "platform/Exception.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/workspace/RT_Workspace.h"

namespace kitwarden {

namespace {

// Backslashes are replaced before cleanPath, which need not take them for separators:
// "C:\Prj\.\Out\" becomes "C:/Prj/Out". An empty path stays empty, which OutputFolderOf relies on.
QString Forward(QString Path) {
    return QDir::cleanPath(Path.replace(u'\\', u'/'));
}

// The project's setting, or Default without options.
QString ProjectOption(IProject& Project, const char* Section, const char* Name, const QString& Default) {
    const InterfacePtr<IOptionsStorage> options = Project.DM_OptionsStorage();
    return options ? options->GetExternalParameterValue(QLatin1String(Section), QLatin1String(Name), Default)
                   : Default;
}

QString KindText(TCompilerMessageKind Kind) {
    switch (Kind) {
    case eMessage_Error:
        return QStringLiteral("error");
    case eMessage_Warning:
        return QStringLiteral("warning");
    case eMessage_Note:
        return QStringLiteral("note");
    }
    return QString();
}

} // namespace

// An output path that is empty or cleans to "." (".\" does) means the folder of the project file
// itself.
QString OutputFolderOf(IProject& AProject) {
    const QString path = Forward(AProject.DM_ProjectFullPath());
    const QString output = Forward(AProject.DM_GetOutputPath());
    return output.isEmpty() || output == u"." ? QFileInfo(path).path() : output;
}

// The suffix follows the tool chain name stored in the project's options, not one given to
// SetToolchain; an unknown name counts as a GNU compiler. Just the last suffix of the project file
// is dropped: "Pump.v2.Prj" gives "Pump.v2.elf".
QString LinkedProgramOf(IProject& AProject) {
    const TToolchainFamily* family =
        FindToolchainFamily(ProjectOption(AProject, "EDE", "ToolchainName", QString()));
    const bool sdcc = family && family->Compiler == eCompiler_Sdcc;
    return OutputFolderOf(AProject) + u'/' +
           QFileInfo(Forward(AProject.DM_ProjectFullPath())).completeBaseName() +
           (sdcc ? QStringLiteral(".cdb") : QStringLiteral(".elf"));
}

TKitwardenToolchain::TKitwardenToolchain(IProject* AProject)
    : FProject(AProject) {}

InterfacePtr<IKitwardenOptionDlg> TKitwardenToolchain::CreateOptionsPage(const QString&, int32_t) {
    const InterfacePtr<IOptionsStorage> options = FProject ? FProject->DM_OptionsStorage() : nullptr;
    if (!options) return nullptr;
    // A name given to SetToolchain takes precedence over the stored option, here as in Request.
    const QString toolchain =
        FToolchain.isEmpty() ? ProjectOption(*FProject, "EDE", "ToolchainName", QString()) : FToolchain;
    return InterfacePtr<IKitwardenOptionDlg>(new TCompilerOptionsPage(*options, toolchain));
}

QString TKitwardenToolchain::GetOption(const QString& Name) {
    if (Name == QLatin1String("HwCompEndianness")) return QStringLiteral("little");
    return QString();
}

// Fills in what the project itself tells; Options and CompileOnly are left to the two Run methods.
// For "Pump.V2.Prj" the project name is "Pump.V2" and the memory linker file "pump.v2_mem.lsl",
// where the lower case matters on a file system that tells case apart.
TBuildRequest TKitwardenToolchain::Request() {
    if (!FProject) throw Exception(QStringLiteral("The tool chain has no project to build"));
    TBuildRequest request;
    const QString path = Forward(FProject->DM_ProjectFullPath());
    request.ProjectName = QFileInfo(path).completeBaseName();
    request.ProjectFolder = QFileInfo(path).path();
    request.OutputFolder = OutputFolderOf(*FProject);
    request.ToolchainName =
        FToolchain.isEmpty() ? ProjectOption(*FProject, "EDE", "ToolchainName", QString()) : FToolchain;
    for (int32_t i = 0, n = FProject->DM_LogicalDocumentCount(); i < n; ++i)
        if (const InterfacePtr<IDocument> document = FProject->DM_LogicalDocuments(i))
            request.Sources << Forward(document->DM_FullPath());
    // The name the project gives its memory linker file: its file name in lower case.
    request.MemoryLinkerFile = request.OutputFolder + u'/' +
                               QFileInfo(path).fileName().toLower().section(u'.', 0, -2) +
                               QStringLiteral("_mem.lsl");
    // A project without the setting gets the start-up code, as does one with a value other than
    // "0".
    request.GenerateStartup =
        ProjectOption(*FProject, "DefaultOptions", "GenCStart", QStringLiteral("1")) != u"0";
    return request;
}

bool TKitwardenToolchain::Build(int32_t) {
    return Run({}, false);
}

bool TKitwardenToolchain::BuildAll(int32_t Flags) {
    return Build(Flags);
}

bool TKitwardenToolchain::CompileDocument(const QString& DocumentPath, int32_t, int32_t) {
    return Run(Forward(DocumentPath), true);
}

// If Request throws, the assignment has not happened, so Report gets a default request with an
// empty project name. FRunning is not yet set at that point and needs no reset.
bool TKitwardenToolchain::Run(const QString& Source, bool CompileOnly) {
    TBuildRequest request;
    try {
        request = Request();
    } catch (const Exception& e) {
        TBuildResult failed;
        failed.Messages.push_back({eMessage_Error, QString(), 0, 0, e.Message()});
        Report(request, failed);
        return false;
    }
    // The single source replaces the project's list; the folders, tool chain and memory linker
    // file stay those of the project.
    if (CompileOnly) request.Sources = QStringList{Source};
    request.CompileOnly = CompileOnly;
    return Run(request);
}

// FProject is not null here, since Request throws without one. A call during a running build
// returns false without a message and leaves that build's state alone. Abort just sets FAbort, so
// a build ends when RunBuild next asks the callback; clearing the flag here keeps an earlier Abort
// from stopping this build.
bool TKitwardenToolchain::Run(TBuildRequest& Request) {
    if (FRunning) return false;
    FRunning = true;
    FAbort = false;
    TBuildResult result;
    try {
        if (const InterfacePtr<IOptionsStorage> options = FProject->DM_OptionsStorage())
            Request.Options = ReadCompilerOptions(*options);
        result = RunBuild(Request, [this] { return FAbort; });
    } catch (const Exception& e) {
        result.Succeeded = false;
        result.Messages.push_back({eMessage_Error, QString(), 0, 0, e.Message()});
    }
    // Cleared ahead of Report, so IsRunning already gives false while the messages are added.
    FRunning = false;
    Report(Request, result);
    return result.Succeeded;
}

void TKitwardenToolchain::Report(const TBuildRequest& Request, const TBuildResult& Result) {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    const InterfacePtr<IMessagesManager> messages = workspace ? workspace->DM_MessagesManager() : nullptr;
    if (!messages) return;
    // Nothing between here and EndUpdate may return early, or the update stays open.
    messages->BeginUpdate();
    for (const char* kind : {cErrorClass, cWarningClass, cInfoClass})
        messages->ClearMessagesOfClass(QLatin1String(kind));
    for (const TCompilerMessage& message : Result.Messages) {
        const QString where =
            message.File.isEmpty() ? QString()
            : message.Line > 0
                ? QStringLiteral("%1:%2: ").arg(QFileInfo(message.File).fileName()).arg(message.Line)
                : QFileInfo(message.File).fileName() + QStringLiteral(": ");
        QString process, parameters;
        if (!message.File.isEmpty() && message.Line > 0) {
            process = QStringLiteral("Atlasdesk:ViewSearchResult");
            parameters = QStringLiteral("FileName=%1|X=%2|Y=%3|Length=0")
                             .arg(message.File)
                             .arg(std::max(0, message.Column - 1))
                             .arg(message.Line - 1);
        }
        const char* kind = message.Kind == eMessage_Error     ? cErrorClass
                           : message.Kind == eMessage_Warning ? cWarningClass
                                                              : cInfoClass;
        messages->AddMessage(QLatin1String(kind),
                             where + KindText(message.Kind) + QStringLiteral(": ") + message.Text,
                             QStringLiteral("Compiler"), message.File, process, parameters,
                             message.Kind == eMessage_Error ? 4 : 3, false);
    }
    const QString what = Request.CompileOnly ? QStringLiteral("Compile of ") : QStringLiteral("Build of ");
    QString summary = what + Request.ProjectName +
                      (Result.Succeeded ? QStringLiteral(" succeeded") : QStringLiteral(" failed"));
    if (Result.Succeeded && !Result.ImageFiles.isEmpty()) {
        QStringList names;
        for (const QString& file : Result.ImageFiles)
            names << QFileInfo(file).fileName();
        summary += QStringLiteral(": program images ") + names.join(QLatin1String(", "));
    }
    // The summary uses the same classes as the messages, so the next report clears it with them.
    messages->AddMessage(QLatin1String(Result.Succeeded ? cInfoClass : cErrorClass), summary,
                         QStringLiteral("Compiler"), QString(), QString(), QString(),
                         Result.Succeeded ? 3 : 4, false);
    messages->EndUpdate();
    if (!Result.Succeeded && workspace) workspace->DM_ShowMessageView();
}

} // namespace kitwarden
