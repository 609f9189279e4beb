/*
 * Runs one web publish in a straight line: check the focused project, let the user edit a
 * session-wide destination, gather the project's schematics into a temporary output job, and hand
 * its outputs to PublishMedium. The state callback greys the command out under the same project
 * condition that the process checks again.
 */
#include "atlasdesk/outputs/PublishWebProcess.h"

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/outputs/JobHandler.h"
#include "atlasdesk/outputs/PublishSettings.h"
#include "atlasdesk/outputs/PublishWebSettingsForm.h"
#include "atlasdesk/outputs/SmartPdf.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/workspace/Workspace.h"
#include "rtl/binding/Rt_Dialogs.h"

namespace atlasdesk {

namespace {

// The destination of the session's web publishes; an FTP one until the user sets another.
std::unique_ptr<TPublishWebSettings>& SessionDestination() {
    // Returned by reference, so that an accepted edit can replace the whole object, even with
    // another kind. It lives as long as the program and is never written to a file here.
    static std::unique_ptr<TPublishWebSettings> settings = std::make_unique<TPublishWebSettingsForFTP>();
    return settings;
}

} // namespace

void Process_PublishToWeb(const InterfacePtr<IServerDocumentView>&, TProcessCall&) {
    TWorkspace* workspace = GetCurrentWorkspace();
    TProject* project = workspace ? workspace->GetCurrentProject() : nullptr;
    if (!project || project->IsFreeDocumentsProject()) {
        ShowInfo(QStringLiteral("Open a project to publish it to the web."));
        return;
    }
    // The editor returns settings on Cancel too, a copy of the old ones, so the result cannot tell
    // OK from Cancel; only the callback does.
    bool accepted = false;
    auto edited = EditPublishWebSettings(*SessionDestination(), [&] { accepted = true; });
    if (!accepted) return;
    SessionDestination() = std::move(edited);

    // The project's schematics, as the one-step export prints them.
    TExporter exporter(project);
    for (TSourceDocument* document : project->LogicalDocuments())
        if (SameText(document->GetDocumentKind(), "SCH"))
            exporter.Settings->SelectedFiles << document->FullPath();
    // Must follow the selection above, because the outputs asked for next come from the built job.
    exporter.BuildOutputJob();
    const std::vector<TOutputConfiguration*> outputs = exporter.PdfOutputs();
    if (outputs.empty()) {
        ShowInfo(QStringLiteral("The project has no schematic sheets to publish."));
        return;
    }
    PublishMedium(nullptr, *SessionDestination(), project, outputs, QString());
}

void State_PublishToWeb(const TProcessRequest& Request, TProcessState& State) {
    if (HiddenOnScriptProject(Request, State)) return;
    TProject* project = Request.Workspace ? Request.Workspace->GetCurrentProject() : nullptr;
    State.Visible = true;
    State.Enabled = project && !project->IsFreeDocumentsProject();
}

} // namespace atlasdesk
