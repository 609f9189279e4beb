// Carries a pick from one kind of editor to the others for one project: the open editor
// documents of the project of another kind than the one the probe came from are handed
// the object with the highlight methods; those that recognise it come to the front, and
// the focus goes to the user's current editor among them, else to the PCB document for a
// probe from a schematic (the schematic for one from a PCB). Closed documents are never
// opened; every target is entered once and always closed again. Also serves the project's
// cross-selection of components, and the project's navigation reaches it through
// IProjectCrossProber.
#pragma once

#include <cstdint>

#include "atlasdesk/navigation/NavigationHighlighter.h"
// IProjectCrossProber.
#include "rtl/idl/AtlasdeskProjectInterfaces.h"

namespace atlasdesk {

class TNavigationCrossProber {
public:
    explicit TNavigationCrossProber(TProject& AProject)
        : FProject(AProject) {}
    explicit TNavigationCrossProber(const InterfacePtr<IProject>& AProject)
        : FProject(AProject) {}

    // Methods: the highlight methods, bit n for member n; SourcePath: the editor document
    // the probe started from.
    void CrossProbeObject(const InterfacePtr<IDMObject>& Object, uint8_t Methods, const QString& SourcePath);
    void CrossProbeObjects(const TNavigationObjects& Objects, uint8_t Methods, const QString& SourcePath);
    // Selects and zooms to the components of the list in every target.
    void CrossSelect(const TNavigationObjects& Objects, const QString& SourcePath);
    bool HasCrossProbeTargets(const QString& SourcePath);

    // The open editors of the project's documents that take a probe from SourcePath, by
    // file name.
    THighlightedDocuments CollectTargets(const QString& SourcePath);
    static void RegisterCrossProbeObject(const InterfacePtr<IDMObject>& Object,
                                         const InterfacePtr<IHighlightedDocument>& Target);

private:
    TNavigationProject FProject;
};

// The cross-prober the projects' navigation asks: each project's own.
IProjectCrossProber& ProjectsCrossProber();

} // namespace atlasdesk
