// The most recently used documents, projects and project groups, kept in the user's
// registry under the application's key, section "Recent Documents": "RecentDocumentCount"
// and "RecentDocument0", "RecentDocument1", ... (the project groups, then the projects, then
// the documents, each most recent first). A first start seeds them from
// Examples/DefaultRecentDocuments.Txt (one path a line, relative to the Examples folder).
#pragma once

#include <memory>
#include <vector>

#include <QString>

namespace atlasdesk {

struct TRecentDocument {
    QString Path;
    QString DocumentKind; // as the host named it when the entry was made
};

class TRecentDocumentsList {
public:
    static constexpr int cMaxEntries = 20;
    // The process object kinds that choose a list in GetRecentDocument.
    static constexpr int cKindRecentProject = 3;
    static constexpr int cKindRecentWorkspace = 4;

    // Loads from the store (and the seed file of ExamplesFolder, default the program's
    // Examples folder, when the store holds nothing).
    TRecentDocumentsList();
    explicit TRecentDocumentsList(const QString& ExamplesFolder);

    // Path becomes its list's most recent entry; a path that no longer exists only loses its
    // entry. The list is the path's kind's; ListHint (an object kind of GetRecentDocument)
    // chooses it for a path whose kind the host does not know.
    void AddRecentDocument(const QString& Path, int ListHint = 0);
    // The same for a path whose file the caller has just found there, with the document kind
    // the host has just given it: neither is asked again.
    void AddExistingRecentDocument(const QString& Path, int ListHint, const QString& HostKind);
    // The same for a path that no entry of the lists matches (the caller has just taken out
    // every one): nothing is looked for.
    void AddUnlistedRecentDocument(const QString& Path, int ListHint, const QString& HostKind);
    // Path becomes its list's oldest entry unless the list is full.
    void AppendRecentDocument(const QString& Path);
    // From the first list holding it: project groups, projects, documents.
    bool RemoveRecentDocument(const QString& Path);
    // As many calls of the one above, in one pass over the lists; answers how many entries
    // went.
    int RemoveRecentDocument(const QString& Path, int Times);
    // Index from 1; ObjectKind 4 reads the project groups, 3 the projects, any other the
    // documents. Nil outside the list.
    const TRecentDocument* GetRecentDocument(int Index, int ObjectKind) const;
    int Count(int ObjectKind) const;
    // Whether the list of the object kind holds the path, case ignored.
    bool Contains(const QString& Path, int ObjectKind) const;
    // Whether an entry's path is Path as Contains compares them.
    static bool SamePath(const QString& Entry, const QString& Path);
    // Whether a path can be an entry: the file is there, on disk or in the host's file system.
    static bool PathExists(const QString& Path);

    void Load();
    // Rewrites the section in one registry batch.
    void Save() const;

    // "DefaultRecentDocuments.Txt" in the examples folder.
    QString SeedFile() const;

private:
    using TList = std::vector<TRecentDocument>;
    TList& ListOf(const QString& Path, int ListHint);
    const TList& ListOfKind(int ObjectKind) const;
    // Path as the newest entry of its list, the oldest dropped from a full one.
    void InsertFirst(const QString& Path, int ListHint, const QString& HostKind);

    QString FExamplesFolder; // with a trailing '/'
    TList FGroups;           // compared without regard to case
    TList FProjects;         // case-sensitive
    TList FDocuments;        // case-sensitive
};

// The process's lists, loaded on first use (again for a new settings root).
TRecentDocumentsList& RecentDocumentsList();

// While one lives, the settings root is taken as it was when the lists were first asked for
// in it: a workspace load asks for the lists several times, and each look at the root reads
// the environment. Scopes nest; the outermost one decides. Used on the thread that loads.
class TRecentListScope {
public:
    TRecentListScope();
    ~TRecentListScope();
    TRecentListScope(const TRecentListScope&) = delete;
    TRecentListScope& operator=(const TRecentListScope&) = delete;

private:
    bool FOuter = false;
};

} // namespace atlasdesk
