/*
 * Finds the library files below a folder and gives each one a source document that lives as long
 * as this object. FMade owns the documents, FByPath finds them again by path, and FListed holds
 * the latest result, so the list Refresh returns changes with its next call.
 */
#include "atlasdesk/workspace/InstalledLibraries.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/DocumentKinds.h"

namespace atlasdesk {

TInstalledLibraries::TInstalledLibraries() = default;
// Defined here because destroying FMade needs the complete TSourceDocument, which the header just
// declares.
TInstalledLibraries::~TInstalledLibraries() = default;

bool TInstalledLibraries::IsLibraryKind(const QString& Kind) {
    for (const char* kind : {"SCHLIB", "PCBLIB", "INTLIBRARY", "DATABASELIB", "SVNDATABASELIB"})
        if (Kind.compare(QLatin1String(kind), Qt::CaseInsensitive) == 0) return true;
    return false;
}

const std::vector<TSourceDocument*>& TInstalledLibraries::Refresh(const QString& Folder) {
    QString folder = Folder;
    folder.replace(u'\\', u'/');
    QStringList paths;
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
        QDirIterator it(folder, QDir::Files | QDir::Readable, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = QDir::cleanPath(it.next());
            if (IsLibraryKind(GetDocumentKindOfFile(path))) paths << path;
        }
    }
    paths.sort();
    FListed.clear();
    for (const QString& path : paths) {
        // For a new path this puts a null entry into the hash; the reference then lets the new
        // document be stored without a second lookup.
        TSourceDocument*& document = FByPath[path];
        if (!document) {
            FMade.push_back(std::make_unique<TSourceDocument>(nullptr, path));
            document = FMade.back().get();
        }
        FListed.push_back(document);
    }
    return FListed;
}

} // namespace atlasdesk
