// The workspace's installed libraries: the library files (schematic, PCB, integrated and
// database libraries) found in the preferences' library folder and below it, each as a
// source document of no project.
#pragma once

#include <memory>
#include <vector>

#include <QHash>
#include <QString>

namespace atlasdesk {

class TSourceDocument;

class TInstalledLibraries {
public:
    TInstalledLibraries();
    ~TInstalledLibraries();
    TInstalledLibraries(const TInstalledLibraries&) = delete;
    TInstalledLibraries& operator=(const TInstalledLibraries&) = delete;

    // Scans Folder again ("\" read as "/"; nothing for an empty or missing folder) and gives
    // the libraries in path order. A path found before keeps its document, so a caller that
    // holds one keeps a live object; the document of a file that went stays alive, unlisted,
    // until the workspace goes.
    const std::vector<TSourceDocument*>& Refresh(const QString& Folder);
    // The list of the last Refresh.
    const std::vector<TSourceDocument*>& Documents() const { return FListed; }

    // Whether a document kind is one of a library ("SCHLIB", "PCBLIB", "INTLIBRARY",
    // "DATABASELIB", "SVNDATABASELIB"), ASCII case ignored.
    static bool IsLibraryKind(const QString& Kind);

private:
    std::vector<TSourceDocument*> FListed;
    std::vector<std::unique_ptr<TSourceDocument>> FMade;
    QHash<QString, TSourceDocument*> FByPath; // every one made, by its path
};

} // namespace atlasdesk
