/*
 * Carries a project generator through its file work: opening or creating documents, adding a
 * configuration, recording constraints and saving. ConfigurationName and ConstraintFileName must
 * be set before the steps that read them. OpenOrCreateConstraintFile supplies ConstraintDocument,
 * without which AddConstraintRecord records nothing; records then gather in one change manager
 * until ExecuteConstraintChanges runs and drops them. Saving acts through the client's current
 * view, so the target is made current before the save message goes out. The layout helpers read
 * units and grid from Sheet and, when it is null, use imperial lengths and leave points unsnapped.
 */
#include "atlasdesk/fpga/ProjectGenerator.h"

#include <QDir>
#include <QFileInfo>

#include "atlasdesk/documents/DocumentRoutines.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/eco/ChangeManager.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/projects/Configurations.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/readers/Constraints.h"
#include "atlasdesk/workspace/Workspace.h"
#include "platform/AtomicFile.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/util/Rt_Param.h"
#include "rtl/util/RT_Strings.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

namespace {

// The save process answers into the buffer; its three entries fit with room to spare.
constexpr int32_t cSaveParametersCapacity = 1024;

// The message names no path, only an object kind, and goes out with the client's current view.
// Callers therefore have to bring their document or project to the front first.
void SendSave(const QString& ObjectKind) {
    const InterfacePtr<IClient> client = Client();
    if (!client) return;
    TParameterList parameters;
    parameters.SetState_AddParameter(QStringLiteral("SaveMode"), QStringLiteral("Standard"));
    parameters.SetState_AddParameter(QStringLiteral("ObjectKind"), ObjectKind);
    parameters.SetState_AddParameter(QStringLiteral("FileFormat"), QString());
    SendProcessMessage(QStringLiteral("Atlasdesk:SaveObject"), parameters, cSaveParametersCapacity,
                       client->GetCurrentView());
}

// The save process saves over a file, so a missing one is made first, empty.
void CreateEmptyFileWhenMissing(const QString& Path) {
    if (!Path.isEmpty() && !QFileInfo::exists(Path)) SaveFileAtomically(Path, QByteArray());
}

} // namespace

TProjectGenerator::TProjectGenerator(TProject* AFPGAProject)
    : FPGAProject(AFPGAProject) {}

TProjectGenerator::~TProjectGenerator() = default;

int32_t TProjectGenerator::Dimension(const TGeneratorLength& Length) const {
    return Length.For(Sheet ? Sheet->GetState_UnitSystem() : sch::eImperial);
}

void TProjectGenerator::SaveGeneratedDocument(const InterfacePtr<IServerDocument>& Document) {
    if (!Document) return;
    const QString path = Document->GetFileName();
    const QFileInfo file(path);
    // mkdir adds only the last folder of the path, so its parent must already exist.
    if (!path.isEmpty() && !file.dir().exists()) QDir().mkdir(file.path());
    CreateEmptyFileWhenMissing(path);
    if (const InterfacePtr<IClient> client = Client()) client->ShowDocument(Document);
    Document->Focus();
    SendSave(QStringLiteral("Document"));
}

void TProjectGenerator::SaveGeneratedProject(const InterfacePtr<IServerDocument>& Document) {
    if (!Document) return;
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    const QString path = Document->GetFileName();
    // The project is looked up before any file is made, so a path the workspace does not know
    // leaves nothing on disk.
    const InterfacePtr<IProject> project = workspace ? workspace->DM_GetProjectFromPath(path) : nullptr;
    if (!project) return;
    CreateEmptyFileWhenMissing(path);
    project->DM_SetAsCurrentProject();
    SendSave(QStringLiteral("Project"));
}

void TProjectGenerator::OpenOrCreateConstraintFile() {
    ConstraintServerDocument =
        OpenOrCreateGeneratedDocument(FPGAProject, ConstraintFileName, QStringLiteral("Constraint"));
    if (!ConstraintServerDocument) return;
    // Looked up by the server document's own file name. FPGAProject needs no check here, because a
    // null project already gave a null server document above.
    ConstraintDocument = FPGAProject->FindDocumentByPath(ConstraintServerDocument->GetFileName());
}

void TProjectGenerator::EnsureConfiguration() {
    // A configuration chosen beforehand is left as it is: the constraint file is not added to it
    // and the fallback stays.
    if (Configuration || !FPGAProject) return;
    Configuration = FPGAProject->AddConfiguration(ConfigurationName);
    if (!Configuration) return;
    Configuration->ConstraintFiles << ConstraintFileName;
    FPGAProject->SetModified();
    TConfiguration* fallback = FPGAProject->FindConfigurationByName(cDefaultAllConstraints);
    // The pointer test matters when ConfigurationName is itself the default name: the
    // configuration just added must not be removed again.
    if (fallback && fallback != Configuration && FPGAProject->GetConfigurationCount() > 1)
        FPGAProject->RemoveConfiguration(fallback);
}

void TProjectGenerator::ZoomSheet() {
    // The sheet editor opens a sheet showing it whole and has no zoom process to ask: sending
    // one would only tell the user it did nothing.
}

void TProjectGenerator::SnapToGrid(int32_t& X, int32_t& Y) const {
    const int32_t grid = Sheet ? Sheet->GetState_SnapGridSize() : 0;
    if (grid <= 0) return;
    const auto snap = [grid](int32_t& V) {
        // The remainder counted upwards, so that points left of the origin snap alike.
        const int32_t rest = ((V % grid) + grid) % grid;
        // With a grid of 100, -30 has rest 70 and moves up to 0, while -70 has rest 30 and moves
        // down to -100. A point exactly halfway goes up: 50 becomes 100 and -50 becomes 0.
        V = rest * 2 >= grid ? V + grid - rest : V - rest;
    };
    snap(X);
    snap(Y);
}

// With a grid of 100, 250 has rest 50 and becomes 300, and -250 becomes -200; a multiple of the
// grid is returned unchanged.
int32_t TProjectGenerator::CeilToGrid(int32_t Length, int32_t Grid) {
    if (Grid <= 0) return Length;
    const int32_t rest = ((Length % Grid) + Grid) % Grid;
    return rest == 0 ? Length : Length + Grid - rest;
}

TConstraintGroup* TProjectGenerator::AddConstraintRecord(int32_t TargetKind, const QString& TargetId,
                                                         const std::vector<TConstraintValue>& Values) {
    if (!ConstraintDocument || !FPGAProject) return nullptr;
    // Made with the first record and shared by the later ones, so that they all execute as one
    // change order.
    if (!ChangeManager) ChangeManager = std::make_unique<TChangeManager>(FPGAProject);
    auto made = std::make_unique<TConstraintGroup>(ConstraintDocument);
    made->TargetKind = TargetKind;
    made->TargetId = TargetId;
    TConstraintGroup* group = made.get();
    // CreatedObjects owns the group from here on. The returned pointer survives growth of the
    // vector but ends with ExecuteConstraintChanges, so callers must not keep it past that call.
    CreatedObjects.push_back(std::move(made));
    ChangeManager->AddObjectModification(ConstraintDocument, group);
    for (const auto& [name, value] : Values) {
        // Empty values are skipped one by one; a group whose values are all empty is still
        // recorded.
        if (value.isEmpty()) continue;
        auto parameter = std::make_unique<TParameter>(ConstraintDocument);
        parameter->Name = parameter->NewName = name;
        parameter->Value = parameter->NewValue = value;
        ChangeManager->AddMemberModification(ConstraintDocument, parameter.get(), nullptr, group);
        CreatedObjects.push_back(std::move(parameter));
    }
    return group;
}

bool TProjectGenerator::ExecuteConstraintChanges() {
    if (!ChangeManager) return false;
    const bool executed = ChangeManager->ModificationCount() > 0 && ChangeManager->ExecuteChanges(true);
    // The manager was given raw pointers to the created objects, so it is destroyed before they
    // are. Both go even when execution failed, so a retry has to record everything again.
    ChangeManager.reset();
    CreatedObjects.clear();
    return executed;
}

InterfacePtr<IServerDocument> OpenOrCreateGeneratedDocument(TProject* Project, const QString& Path,
                                                            const QString& Kind) {
    const InterfacePtr<IClient> client = Client();
    if (!Project || !client || Path.isEmpty()) return nullptr;
    InterfacePtr<IServerDocument> document = client->GetDocumentByPath(Path);
    // An existing file keeps its content: a new empty document would be saved over it.
    if (!document && QFileInfo::exists(Path)) document = client->OpenDocument(Kind, Path);
    if (document) {
        client->ShowDocument(document);
        // A document that was already open, or just opened from disk, may not belong to this
        // project yet; the check avoids listing it twice.
        if (!Project->FindDocumentByPath(Path)) Project->AddSourceDocument(Path);
        return document;
    }
    // The old entry for the path is taken out first, since the new document is added under the
    // same path below.
    if (TSourceDocument* listed = Project->FindDocumentByPath(Path)) {
        if (StringsEqual(Kind, QStringLiteral("SCH")))
            Project->RemoveDocumentWithHarness(listed);
        else
            Project->RemoveDocument(listed);
    }
    document = CreateNewDocumentOfKind(Kind, false);
    if (!document) return nullptr;
    // The name has to be set before the next line, which reads it back to list the document in the
    // project.
    document->SetFileName(Path);
    Project->AddSourceDocument(document->GetFileName());
    return document;
}

void OpenConstraintDocument(TSourceDocument* Document) {
    const InterfacePtr<IClient> client = Client();
    if (!Document || !client) return;
    if (InterfacePtr<IServerDocument> opened =
            client->OpenDocument(Document->GetDocumentKind(), Document->FullPath()))
        client->ShowDocument(opened);
}

bool IsGeneratedSheet(TSourceDocument* Document) {
    TProject* project = Document ? Document->Project() : nullptr;
    if (!project) return false;
    // The parameter is read from the project's logical document with the same path, not from the
    // object passed in, and the first match decides.
    for (TSourceDocument* logical : project->LogicalDocuments())
        if (logical && StringsEqual(logical->FullPath(), Document->FullPath()))
            return logical->FindParameter(cGeneratedFromFPGAProject) != nullptr;
    return false;
}

TProject* OpenOrCreateProjectOfKind(const QString& Path, int32_t ObjectId, const QString& KindText) {
    TWorkspace* workspace = GetCurrentWorkspace();
    const InterfacePtr<IWorkspace> face = GetWorkspace();
    if (Path.isEmpty() || !workspace || !face) return nullptr;
    TProject* project = workspace->FindProjectByPath(Path);
    if (!project) {
        if (!QFileInfo::exists(Path)) {
            // Unlike the folder step in SaveGeneratedDocument, mkpath creates every missing level.
            QDir().mkpath(QFileInfo(Path).path());
            SaveFileAtomically(Path, QByteArrayLiteral("[Design]\r\nVersion=1.0\r\n"));
        }
        face->DM_OpenProject(Path, true);
        // The open call's outcome is judged by this second lookup; if the project is still not
        // found, the function returns nil without an error box.
        project = workspace->FindProjectByPath(Path);
    }
    // This also covers a project that was already open. On a mismatch only the result is nil;
    // nothing here closes the project.
    if (project && project->ObjectId != ObjectId) {
        ShowError(QStringLiteral("\"%1\" is not %2.").arg(QFileInfo(Path).fileName(), KindText),
                  QStringLiteral("Error"));
        return nullptr;
    }
    return project;
}

} // namespace atlasdesk
