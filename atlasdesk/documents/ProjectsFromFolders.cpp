/*
 * Turns folders and integrated libraries into projects. A search first scans the folders into a
 * plan that touches nothing, then makes, fills and saves a project for each planned entry and
 * stores the workspace in the searched folder. An extraction picks a target folder, makes a
 * library project there, has the library module write the sources and adds the library files it
 * finds. Both paths make projects through CreateProjectForFolder, which uses a replaceable maker
 * held for the whole process, or the host when that maker is empty.
 */
#include "atlasdesk/documents/ProjectsFromFolders.h"

#include <QDir>
#include <QFileInfo>

#include <map>

#include "atlasdesk/documents/DocumentRoutines.h"
#include "atlasdesk/documents/Form_ExtractedLibraryExist.h"
#include "atlasdesk/documents/OpenDocumentDialog.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/panels/WorkspaceForm.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/workspace/Workspace.h"
#include "atlasdesk/workspace/WorkspaceDocument.h"
#include "platform/Modules.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/files/Rt_Files.h"
#include "rtl/schematic/RT_Shelvane.h"
#include "rtl/supplier/RT_ShelvaneModule.h"

namespace atlasdesk {

namespace {

// Empty at start, which selects the host's way of making projects.
TProjectMaker& Maker() {
    static TProjectMaker maker;
    return maker;
}

// Strips trailing separators of both styles but keeps a lone one: "/work/boards//" becomes
// "/work/boards", while "/" stays. Callers can then append a separator or take the last folder
// name.
QString Trimmed(QString Folder) {
    while (Folder.size() > 1 && (Folder.endsWith(u'/') || Folder.endsWith(u'\\')))
        Folder.chop(1);
    return Folder;
}

// The projects a folder's documents make, by the first row whose kind was found.
struct TProjectRow {
    // The kind that must be present in the folder for this row to apply.
    int32_t Found;
    int32_t ProjectKind;
    // The kinds taken into the project, in the order their documents are added.
    std::vector<int32_t> Kinds;
};
// The order is the priority, since the scan stops at the first match. A folder with a PCB and a
// SCHLIB but no SCH takes the second row: a board-level project with the PCB first, then the
// SCHLIB. A kind missing from the chosen row is left out of the project even when it was found.
const TProjectRow cRows[] = {
    {eIdDocumentSCH,
     eIdProjectBoardLevel,
     {eIdDocumentSCH, eIdDocumentPCB, eIdDocumentSCHLIB, eIdDocumentPCBLIB, eIdDocumentMariskNetlist}},
    {eIdDocumentPCB,
     eIdProjectBoardLevel,
     {eIdDocumentPCB, eIdDocumentSCHLIB, eIdDocumentPCBLIB, eIdDocumentMariskNetlist}},
    {eIdDocumentMariskNetlist,
     eIdProjectBoardLevel,
     {eIdDocumentSCHLIB, eIdDocumentPCBLIB, eIdDocumentMariskNetlist}},
    {eIdDocumentSCHLIB, eIdProjectLibrary, {eIdDocumentSCHLIB, eIdDocumentPCBLIB}},
    {eIdDocumentPCBLIB, eIdProjectBoardLevel, {eIdDocumentPCBLIB}},
};

// Appends the folder's own project before descending, so a parent precedes its subfolders in
// Result. The extensionless count accumulates over the whole walk.
void Scan(const QString& Folder, bool IncludeSubfolders, TProjectScan& Result) {
    std::map<int32_t, QStringList> found;
    bool any = false;
    const QDir dir(Folder);
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        const QString name = entry.fileName();
        if (entry.suffix().isEmpty()) {
            ++Result.FilesWithoutExtension;
            continue;
        }
        // Compared in upper case, so "Backup of Amp.SchDoc" is skipped in whatever case it is
        // written.
        if (name.toUpper().contains(QLatin1String("BACKUP OF"))) continue;
        const int32_t kind = GetObjectIdOfFile(entry.absoluteFilePath());
        // Relies on the document ids lying together between these two; a kind numbered outside the
        // range is ignored by the search.
        if (kind < eIdDocumentGeneric || kind > eIdDocumentLogicAnalyser) continue;
        found[kind] << entry.absoluteFilePath();
        any = true;
    }
    if (any) {
        // At most one project per folder. Documents whose kinds match no row's Found give none.
        for (const TProjectRow& row : cRows) {
            if (!found.count(row.Found)) continue;
            TFolderProject project;
            project.Folder = Trimmed(Folder);
            project.ProjectKind = row.ProjectKind;
            QString name;
            RemoveBadCharactersFromFileName(QFileInfo(project.Folder).fileName(), name);
            // completeBaseName drops the part after the last dot: a cleaned name "amp.v2" gives
            // "amp" as the project's name, while the folder part of the path stays whole.
            project.ProjectPath = project.Folder + u'/' + QFileInfo(name).completeBaseName();
            // Grouped by the row's order of kinds; within a kind the files keep the name order of
            // the listing.
            for (const int32_t kind : row.Kinds)
                if (found.count(kind)) project.Documents << found[kind];
            Result.Projects.push_back(std::move(project));
            break;
        }
    }
    if (!IncludeSubfolders) return;
    for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name))
        Scan(dir.filePath(sub), true, Result);
}

// Empty when there is no client. Callers put the dot in front themselves.
QString DefaultExtension(int32_t ProjectKind) {
    const InterfacePtr<IClient> client = Client();
    const QString kind = ObjectIdToDocumentKind(ProjectKind);
    return client ? client->GetDefaultExtensionForDocumentKind(kind) : QString();
}

// The new document gets its file name first, because the project is then looked up in the
// workspace by that very path. Null when the document, the workspace or the match is missing.
TProject* HostProject(int32_t ProjectKind, const QString& Path) {
    const InterfacePtr<IServerDocument> document =
        CreateNewDocumentOfKind(ObjectIdToDocumentKind(ProjectKind), false);
    if (!document) return nullptr;
    const QString file = Trimmed(Path) + u'.' + DefaultExtension(ProjectKind);
    document->SetFileName(file);
    TWorkspace* workspace = GetCurrentWorkspace();
    return workspace ? workspace->FindProjectByPath(file) : nullptr;
}

} // namespace

TProjectScan ScanForProjects(const QString& Folder, bool IncludeSubfolders) {
    TProjectScan result;
    Scan(Trimmed(Folder), IncludeSubfolders, result);
    return result;
}

QString SearchWorkspaceFileName(const QString& Folder) {
    // Always inside the searched folder, whatever dots its name holds.
    const QString trimmed = Trimmed(Folder);
    // fileName keeps dots that completeBaseName would cut: "/work/rev.2" gives
    // "/work/rev.2/rev.2.DsnWrk".
    return trimmed + u'/' + QFileInfo(trimmed).fileName() + QStringLiteral(".DsnWrk");
}

TProjectMaker SetProjectMaker(TProjectMaker AMaker) {
    // Hands back the previous maker, so a caller can restore it later.
    return std::exchange(Maker(), std::move(AMaker));
}

TProject* CreateProjectForFolder(int32_t ProjectKind, const QString& Path) {
    return Maker() ? Maker()(ProjectKind, Path) : HostProject(ProjectKind, Path);
}

std::vector<TProject*> SearchForProjects(const QString& Folder, bool IncludeSubfolders) {
    const THourGlass busy;
    std::vector<TProject*> made;
    // The scan is complete before the first project is made, so files written below cannot
    // influence the plan.
    const TProjectScan scan = ScanForProjects(Folder, IncludeSubfolders);
    for (const TFolderProject& plan : scan.Projects) {
        TProject* project = CreateProjectForFolder(plan.ProjectKind, plan.ProjectPath);
        if (!project) continue; // that kind cannot be made here: the next folder
        for (const QString& document : plan.Documents)
            project->AddSourceDocument(document);
        project->SetModified();
        // Saved here just when no file exists at the project's path; a project file already there
        // is not rewritten by this step.
        if (!QFileInfo::exists(project->GetFullPath()))
            if (const InterfacePtr<IServerDocument> document = project->GetServerDocument())
                document->DoSafeFileSave(QStringLiteral("Binary"));
        made.push_back(project);
    }
    TWorkspace* workspace = GetCurrentWorkspace();
    // A search that made nothing leaves the workspace's focus and file name alone.
    if (!made.empty() && workspace) {
        workspace->SetFocusedProjectTo(made.front());
        if (TWorkspaceDocument* document = CurrentWorkspaceDocument()) {
            document->SetFileName(SearchWorkspaceFileName(Folder));
            document->DoSafeFileSave(QStringLiteral("Binary"));
        }
        workspace->RefreshPanels();
    }
    // With no projects but some extensionless files, the message below stands in for this one.
    // That message also appears when projects were made.
    if (made.empty() && scan.FilesWithoutExtension == 0) ShowError(QStringLiteral("No Projects Found"));
    if (scan.FilesWithoutExtension > 0)
        ShowError(QStringLiteral("Found %1 Files with no file extension.\r\rVarnox Designer cannot recognize "
                                 "files without extensions.")
                      .arg(scan.FilesWithoutExtension));
    ShowProjectsPanel();
    return made;
}

bool RunProjectSearch(const QString& StartFolder) {
    // The chooser starts where the user last looked, as the open dialogs do.
    QString chosen = RunBrowseForFolderDialog(QStringLiteral("Choose path to search for projects"),
                                              GetInitialFolder(StartFolder))
                         .trimmed();
    if (chosen.isEmpty() || !QFileInfo(chosen).isDir()) return false;
    // The slash is for the remembered folder; the scan and the workspace name trim it again.
    if (!chosen.endsWith(u'/')) chosen += u'/';
    const int32_t answer = ConfirmNoYesCancel(QStringLiteral("Include Sub-Folders In Search for Projects?"));
    // Cancelling this question still answers true, since a folder was chosen, but neither searches
    // nor remembers the folder.
    if (answer == mrCancel) return true;
    SetLastUsedFolder(chosen);
    SearchForProjects(chosen, answer == mrYes);
    return true;
}

// For "/libs/Amp.IntLib" the candidates are "/libs/Amp", "/libs/Amp1", "/libs/Amp2" and so on.
// With Free set and the first one existing, the answer is "/libs/Amp1" if that is neither present
// nor used by a project.
QString ExtractionFolder(const QString& LibraryPath, bool Free) {
    const QFileInfo library(LibraryPath);
    const QString base = library.absolutePath() + u'/' + library.completeBaseName();
    TWorkspace* workspace = GetCurrentWorkspace();
    const auto taken = [&](const QString& Folder) {
        if (Free && QFileInfo::exists(Folder)) return true;
        if (!workspace) return false;
        for (const TProject* project : workspace->ProjectList())
            if (project->GetFullPath().startsWith(Folder + u'/')) return true;
        return false;
    };
    QString folder = base;
    for (int32_t number = 1; taken(folder); ++number)
        folder = base + QString::number(number);
    return folder;
}

void OpenIntLibrary(const QString& Path) {
    bool extract = false, install = false;
    PromptExtractSources(extract, install);
    // Extraction wins when both flags are set; with neither, nothing happens.
    if (extract) {
        ExtractIntLibrary(Path, false);
    } else if (install) {
        if (const InterfacePtr<IShelvaneManager> manager = ShelvaneManager()) manager->InstallLibrary(Path);
    }
}

// Null does not always mean failure: it is also the answer when the user cancels or has the
// existing project opened instead.
TProject* ExtractIntLibrary(const QString& Path, bool Silent) {
    const QString name = QFileInfo(Path).completeBaseName();
    // Without prompting nothing is removed: the sources go into a folder of their own.
    const QString folder = ExtractionFolder(Path, Silent);
    const QString projectPath = folder + u'/' + name;
    TProject* project = nullptr;
    // A silent call arrives with a folder that did not exist when it was picked, so the dialog is
    // meant for prompted calls.
    if (!QFileInfo::exists(folder)) {
        project = CreateProjectForFolder(eIdProjectLibrary, projectPath);
    } else {
        const QString projectFile = projectPath + u'.' + DefaultExtension(eIdProjectLibrary);
        TExtractedLibraryExistDialog dialog;
        dialog.SetHasProject(QFileInfo::exists(projectFile));
        dialog.SetFolder(folder);
        switch (dialog.Execute()) {
        case 0:
            // Clears the files directly in the folder, hidden and system ones included; subfolders
            // and their contents stay.
            for (const QFileInfo& file :
                 QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
                QFile::remove(file.absoluteFilePath());
            project = CreateProjectForFolder(eIdProjectLibrary, projectPath);
            break;
        case 1:
            OpenDocumentByPath(projectFile, true);
            return nullptr;
        default:
            return nullptr;
        }
    }
    if (!project) {
        ShowError(
            QStringLiteral("The sources of %1 are not extracted: no library project could be made at %2.")
                .arg(Path, projectPath + u'.' + DefaultExtension(eIdProjectLibrary)));
        return nullptr;
    }
    // The folder must exist before the module writes into it. An existing one is no error for
    // mkpath.
    QDir().mkpath(folder);
    // A missing library module still leaves the project of what lies in the folder.
    using TExtractToPath = HRESULT (*)(const char* LibraryPath, const char* Folder);
    const HMODULE library = GetModuleHandle(cShelvaneModuleName);
    // The function is found by name at run time, so the compiler cannot check the cast: the
    // pointer type must match the exported signature.
    if (const auto extract =
            library ? reinterpret_cast<TExtractToPath>(GetProcAddress(library, "LibApi_ExtractSourcesToPath"))
                    : nullptr) {
        // Both UTF-8 buffers are temporaries that live until the call returns. A failure is
        // reported but does not stop the work: the project still receives what lies in the folder.
        if (Failed(extract(Path.toUtf8().constData(), folder.toUtf8().constData())))
            ShowError(QStringLiteral("The sources of %1 could not be extracted.").arg(Path));
    } else {
        QString error;
        ExtractLibrarySources(Path, error);
    }
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files, QDir::Name)) {
        const int32_t kind = GetObjectIdOfFile(file.absoluteFilePath());
        // Other extracted files remain on disk without joining the project.
        if (kind == eIdDocumentSCHLIB || kind == eIdDocumentPCBLIB)
            project->AddSourceDocument(file.absoluteFilePath());
    }
    project->SetModified();
    project->EnsureDefaultSearchPath();
    if (TWorkspace* workspace = GetCurrentWorkspace()) {
        workspace->RefreshProjectNode(project);
        workspace->SetFocusedProjectTo(project);
    }
    ShowProjectsPanel();
    return project;
}

} // namespace atlasdesk
