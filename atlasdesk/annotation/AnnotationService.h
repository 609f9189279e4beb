// Annotation as the project's compile and commands reach it: the compile reads each
// project's annotation file and takes the physical designators of its records; the
// project commands run the schematic annotations after the sheets are read again, and
// board-level annotation names the undesignated components by the project's format and
// offers the change order. "Annotate" and "BackAnnotate" open the annotate dialog; sheet
// numbering and the variant and designator forms answer false: they have no dialog here.
// The module's start-up installs the service; its tear-down puts back what was there
// before.
#pragma once

#include "rtl/idl/AtlasdeskProjectInterfaces.h"

namespace atlasdesk {

class TAnnotationService : public TNonRefCountedObject<ICompileAnnotation, IProjectAnnotation> {
public:
    // ---- ICompileAnnotation
    // A file that cannot be read keeps the records of the last read and says why in the
    // message list.
    void ReadAnnotationFile(TProject& Project) override;
    std::vector<TPhysicalDesignatorRecord> PhysicalDesignators(TProject& Project,
                                                               std::vector<TPart*> Parts) override;

    // ---- IProjectAnnotation
    bool RunAnnotationPreprocessing(TProject& Project, TSourceDocument* Document) override;
    bool AnnotateSchematics(TSchematicAnnotation Kind, TProject& Project, TSourceDocument* Document) override;
    InterfacePtr<IBoardAnnotator> CreateBoardAnnotator() override;
    bool RunSheetNumbering(TProject& Project) override;
    bool RunVariantManagementForm(TProject& Project, bool ContextSensitive, TSourceDocument* Document,
                                  const QString& PhysicalDesignator) override;
    bool RunComponentVariationForm(TProject& Project, TConnective* Component, const QString& Text) override;
    bool RunDesignatorAnnotationForm(TProject& Project, TConnective* Component, const QString& Text) override;
    bool RunParameterVariationForm(TProject& Project, TConnective* Component, const QString& Text) override;
};

void InstallAnnotationService();
void UninstallAnnotationService();

} // namespace atlasdesk
