// What the project commands hand to the annotation and variant subsystem: the annotation
// runs with their preprocessing, the board-level annotator, sheet numbering and the variant
// and component dialogs. The subsystem installs it; without one these commands do nothing
// and answer false.
#pragma once

#include <cstdint>
#include <memory>

#include <QString>

namespace atlasdesk {

class TConnective;
class TProject;
class TSourceDocument;

// The schematic annotation runs, in the order of their project actions (14 to 19).
enum TSchematicAnnotation : int {
    eAnnotateSchematics,
    eResetSchematicDesignators,
    eResetDuplicateSchematicDesignators,
    eAnnotateSchematicsQuietly,
    eAnnotateAllSchematics,
    eBackAnnotateSchematics,
};

class IBoardAnnotator {
public:
    virtual ~IBoardAnnotator() = default;
    // False when the project and document give nothing to annotate.
    virtual bool Prepare(TProject& Project, TSourceDocument* Document) = 0;
    virtual void Run() = 0;
};

class IProjectAnnotation {
public:
    virtual ~IProjectAnnotation() = default;
    virtual bool RunAnnotationPreprocessing(TProject& Project, TSourceDocument* Document) = 0;
    virtual bool AnnotateSchematics(TSchematicAnnotation Kind, TProject& Project,
                                    TSourceDocument* Document) = 0;
    virtual std::unique_ptr<IBoardAnnotator> CreateBoardAnnotator() = 0;
    virtual bool RunSheetNumbering(TProject& Project) = 0;
    virtual bool RunVariantManagementForm(TProject& Project, bool ContextSensitive, TSourceDocument* Document,
                                          const QString& PhysicalDesignator) = 0;
    // "Physical Component Properties": true when closed with OK.
    virtual bool RunComponentVariationForm(TProject& Project, TConnective* Component,
                                           const QString& Text) = 0;
    virtual bool RunDesignatorAnnotationForm(TProject& Project, TConnective* Component,
                                             const QString& Text) = 0;
    virtual bool RunParameterVariationForm(TProject& Project, TConnective* Component,
                                           const QString& Text) = 0;
};

// The installed service (not owned); the setter answers the one it replaced.
IProjectAnnotation* SetProjectAnnotation(IProjectAnnotation* Service);
IProjectAnnotation* ProjectAnnotation();

} // namespace atlasdesk
