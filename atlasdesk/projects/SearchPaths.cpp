/*
 * Turns a search path, one text holding a folder and a file filter, into the documents it finds on
 * disk. GetAbsolutePath resolves the text against the project's folder, CollectDocuments splits
 * the result at its last slash, and SearchFolder walks the folder and, if asked, its subfolders.
 * The caller's list owns the documents created.
 */
#include "atlasdesk/projects/SearchPaths.h"

#include <QDir>

#include "atlasdesk/documents/DocumentClasses.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/StoredPaths.h"
#include "rtl/files/Rt_FileUtil.h"
#include "rtl/util/RT_Wildcards.h"

namespace atlasdesk {

namespace {

void SearchFolder(const TSearchPath& SearchPath, const QString& Folder, const QString& Filter,
                  std::vector<std::unique_ptr<TSourceDocument>>& List) {
    const QDir dir(Folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort)) {
        // The filter is matched against the bare file name. It does not apply to folder names, so
        // with "*.lib" each subfolder is still entered.
        if (!CheckAgainstWildCard(Filter, name)) continue;
        const QString path = dir.filePath(name);
        if (!IsSearchPathDocument(path)) continue;
        List.push_back(CreateDocumentOfKind(GetObjectIdOfFile(path), SearchPath.Project, path));
    }
    if (!SearchPath.IncludeSubFolders) return;
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::NoSort))
        SearchFolder(SearchPath, dir.filePath(name), Filter, List);
}

} // namespace

TSearchPath::TSearchPath(TProject* AProject)
    : TConnective(nullptr)
    , Project(AProject) {
    QString folder = AProject ? StoredPathFolder(AProject->GetFullPath()) : QString();
    // Removes the end slash so that the separator added next is not doubled: "C:/Work/" becomes
    // "C:/Work\*.*".
    if (folder.endsWith(u'/')) folder.chop(1);
    Path = folder + QStringLiteral("\\*.*");
}

std::unique_ptr<TSearchPath> TSearchPath::Clone() const {
    // The constructor's default path is replaced at once; the project is shared with the clone,
    // not copied.
    auto clone = std::make_unique<TSearchPath>(Project);
    clone->Path = Path;
    clone->IncludeSubFolders = IncludeSubFolders;
    return clone;
}

bool TSearchPath::IsRelativeSearchPath(const QString& Text) {
    return !Text.contains(u':');
}

QString TSearchPath::GetAbsolutePath() const {
    const QString path = QString(Path).replace(u'\\', u'/');
    if (Path.contains(u':')) return path;
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString filter = path.mid(slash + 1);
    QString folder = slash < 0 ? QString() : path.left(slash);
    if (!folder.startsWith(u'/'))
        folder = QDir::cleanPath(StoredPathFolder(Project ? Project->GetFullPath() : QString()) + folder);
    // The other-case lookup runs only when the folder is missing as written; if that finds
    // nothing, the path is kept unchanged.
    if (!QFileInfo(folder).isDir())
        if (const QString found = FindFolderIgnoringCase(folder); !found.isEmpty()) folder = found;
    return folder + u'/' + filter;
}

void TSearchPath::CollectDocuments(std::vector<std::unique_ptr<TSourceDocument>>& List) const {
    const QString absolute = GetAbsolutePath();
    const qsizetype slash = absolute.lastIndexOf(u'/');
    SearchFolder(*this, absolute.left(slash + 1), absolute.mid(slash + 1), List);
}

void CollectSearchPathDocuments(const std::vector<TSearchPath*>& SearchPaths,
                                std::vector<std::unique_ptr<TSourceDocument>>& Documents) {
    // Destroys the documents the list owned, so pointers to them end here. A file reached by two
    // search paths is listed twice.
    Documents.clear();
    for (const TSearchPath* searchPath : SearchPaths)
        if (searchPath) searchPath->CollectDocuments(Documents);
}

} // namespace atlasdesk
