// Projects made from the contents of folders: the project search walks a folder (and, when
// asked, its subfolders) and makes one project per folder that holds design documents,
// its kind chosen from what it found, then keeps them as a workspace file in the searched
// folder; opening an integrated library offers to extract its sources into a new library
// project beside it. An extraction without prompting never deletes anything: it goes into
// the next free folder instead.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <QString>
#include <QStringList>

namespace atlasdesk {

class TProject;

// The project one folder gives: its kind, its path without extension, and its documents in
// the order they are added.
struct TFolderProject {
    QString Folder;
    int32_t ProjectKind = 0;
    QString ProjectPath;
    QStringList Documents;
};

struct TProjectScan {
    std::vector<TFolderProject> Projects; // in the order the folders were scanned
    int32_t FilesWithoutExtension = 0;
};

// What a search would make; nothing is changed.
TProjectScan ScanForProjects(const QString& Folder, bool IncludeSubfolders);
// The workspace file a search keeps: "<Folder>/<last folder name>.DsnWrk".
QString SearchWorkspaceFileName(const QString& Folder);

// Makes a new, empty project of the kind whose file is Path with the kind's extension;
// null when no project could be made.
TProject* CreateProjectForFolder(int32_t ProjectKind, const QString& Path);
// Tests make projects without the host; an empty maker puts the host's back.
using TProjectMaker = std::function<TProject*(int32_t ProjectKind, const QString& Path)>;
TProjectMaker SetProjectMaker(TProjectMaker Maker);

// The search with its messages; answers the projects made.
std::vector<TProject*> SearchForProjects(const QString& Folder, bool IncludeSubfolders);
// Asks for the folder and whether to include subfolders, then searches; false when the
// folder was not chosen or does not exist.
bool RunProjectSearch(const QString& StartFolder);

// The folder an extraction of the library goes to: "<folder>/<name>", else the first of
// "<name>1", "<name>2" ... that no open project lives in (and, with Free, that does not
// exist either).
QString ExtractionFolder(const QString& LibraryPath, bool Free);
void OpenIntLibrary(const QString& Path);
TProject* ExtractIntLibrary(const QString& Path, bool Silent);

} // namespace atlasdesk
