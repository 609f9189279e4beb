// Navigation from a compiled project: the user picks objects in the focused document's
// editor and is taken to the related objects (the navigation notification 150, with the
// cross-probe 180 when Alt is held), sends cross-probe requests to the other editors, and
// selects in the open PCB documents the components selected in the schematics. The
// panels and cross-prober that act on these belong to the workspace; the project reaches
// its cross-prober through IProjectCrossProber.
#pragma once

#include <cstdint>
#include <vector>

#include <QString>

#include "platform/Interfaces.h"
// IProjectCrossProber.
#include "rtl/idl/AtlasdeskProjectInterfaces.h"

namespace atlasdesk {

class TProject;
class TSourceDocument;

// The installed cross-prober (not owned); answers the one it replaced.
IProjectCrossProber* SetProjectCrossProber(IProjectCrossProber* CrossProber);

// A part of the schematics placed in several channels.
struct TSharedPart {
    QString Name;         // its full logical designator
    QString DocumentName; // the file name of its sheet's logical document
    int32_t Count = 2;
};

class TProjectNavigation {
public:
    explicit TProjectNavigation(TProject& AProject)
        : FProject(AProject) {}

    // While a compile runs (nothing else compiles then).
    bool IsCompiling() const;
    // The project file changed since the last compile, or a compiled document did or is no
    // longer valid for navigation.
    bool NeedsRecompile();
    void StartNavigation();
    // Ends after one probe when JumpUnlessCtrl equals the state of the Ctrl key.
    void StartCrossProbing(bool JumpUnlessCtrl);
    // 0 cancel, 1 all selected parts, 2 only those on the active channels; the user is asked
    // only when a selected part sits in several channels.
    int32_t ChooseCrossSelectionScope(TSourceDocument* FlattenedDocument);
    void DoCrossSelection();

private:
    bool InWorkspace() const;
    void CompileWhenNeeded();
    TProject& FProject;
};

} // namespace atlasdesk
