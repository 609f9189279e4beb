// A project's search paths: a folder and a file filter in one text (the filter is its
// last element), searched with or without subfolders for documents the project does not
// list itself, and the routines the search path dialogs fill their lists with.
#pragma once

#include <memory>
#include <vector>

#include <QString>

#include "atlasdesk/model/ModelObjects.h"

namespace atlasdesk {

class TProject;
class TSourceDocument;

class TSearchPath : public TConnective {
    ATLASDESK_MODEL_CLASS(TSearchPath, TConnective)
public:
    // The project file's folder, "\" and "*.*", with subfolders.
    explicit TSearchPath(TProject* AProject);
    TProject* Project = nullptr; // the owner
    QString Path;
    bool IncludeSubFolders = true;

    std::unique_ptr<TSearchPath> Clone() const;
    static bool IsRelativeSearchPath(const QString& Text);
    // Path when it holds a ":" or begins at the root; else expanded against the project's
    // full path ("\" read as "/", a folder missing as written found in another case).
    QString GetAbsolutePath() const;
    QString GetBracketedPath() const { return u'[' + Path + u']'; }
    // Appends the documents of kinds of the class "SearchPathDocument" that the path finds:
    // each file of the folder matching the filter, then (with subfolders) each subfolder the
    // same way. They are documents of the project's kinds, not its logical documents; the
    // list owns them.
    void CollectDocuments(std::vector<std::unique_ptr<TSourceDocument>>& List) const;
};

// Empties Documents, then collects each search path's documents in order.
void CollectSearchPathDocuments(const std::vector<TSearchPath*>& SearchPaths,
                                std::vector<std::unique_ptr<TSourceDocument>>& Documents);

} // namespace atlasdesk
