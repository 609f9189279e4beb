// The registry of the project options dialog's pages: each unit that contributes a page
// registers a creator under a three-character order key when the module starts; the dialog
// asks every creator, in key order, for a page for the project or document it edits.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <QString>

class QWidget;
class TDialogFrame;

namespace atlasdesk {

class TProject;

// What a dialog edits: a project, or (document mode) a document.
struct TProjectOptionsObject {
    TProject* Project = nullptr; // the project edited, or the document's project (or nil)
    QString Path;                // the project file, or the document
    int32_t ObjectKind = 0;      // the project's kind, or the document's object kind
    bool ProjectMode = true;
    bool IsProject() const { return ProjectMode; }
    // The project when the dialog edits one; nil in document mode.
    TProject* EditedProject() const { return ProjectMode ? Project : nullptr; }
};

// Makes the page for the object, or none when the page does not apply to it. Name is the
// record's name (empty for most built-in pages).
using TProjectOptionsPageCreator =
    std::function<TDialogFrame*(QWidget* Owner, const TProjectOptionsObject& Object, const QString& Name)>;

struct TPageCreatorRecord {
    TProjectOptionsPageCreator Creator;
    // Never offered to a document.
    bool ProjectOnly = true;
    QString Name;
    QString OrderKey;
};

// Keys compare as text without regard to case; a record registered later under a key equal
// to existing ones goes before them. A creator that is empty is ignored.
void RegisterProjectOptionsPage(TProjectOptionsPageCreator Creator, const QString& OrderKey,
                                const QString& Name, bool ProjectOnly);
const std::vector<TPageCreatorRecord>& ProjectOptionsPageRegistry();
// Forgets the pages registered under the name (a unit that stops).
void UnregisterProjectOptionsPage(const QString& Name);
// Forgets every page (the module's unload; tests).
void ClearProjectOptionsPages();

} // namespace atlasdesk
