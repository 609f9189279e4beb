/*
 * Connects the project compile and the project commands to the annotation code through one
 * process-wide service object registered in two hooks. On the compile path, ReadAnnotationFile
 * fills the project's annotation manager and PhysicalDesignators then matches the records it holds
 * to the compiled parts, so the file has to be read first for its current contents to count. Parts
 * without a record can still take a designator recorded by a KiCad root sheet. The command methods
 * resolve model objects to their schematic objects where needed and hand over to the dialogs and
 * annotators, passing their answer back.
 */
#include "atlasdesk/annotation/AnnotationService.h"

#include <map>
#include <optional>

#include <QDebug>

#include "atlasdesk/annotation/AnnotationManager.h"
#include "atlasdesk/annotation/BoardAnnotator.h"
#include "atlasdesk/annotation/Form_AnnotationProperties.h"
#include "atlasdesk/annotation/Form_DesignatorAnnotation.h"
#include "atlasdesk/annotation/Manage_Annotation_2.h"
#include "atlasdesk/annotation/Manage_SheetNumber.h"
#include "atlasdesk/annotation/SchematicAnnotator.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/projects/KicadProjects.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectCommandsAnnotation.h"
#include "atlasdesk/projects/ProjectCompileServices.h"
#include "atlasdesk/variants/Form_ComponentVariation.h"
#include "atlasdesk/variants/Form_ParameterVariation.h"
#include "atlasdesk/variants/Manage_Variants.h"
#include "rtl/idl/SchServerInterfaces.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

namespace {

// What the two hooks held before the service was installed. Installed is kept apart from the
// pointers because both may be nil after a valid install, when nothing was registered earlier.
struct TReplaced {
    bool Installed = false;
    ICompileAnnotation* Compile = nullptr;
    IProjectAnnotation* Commands = nullptr;
};

TReplaced& Replaced() {
    static TReplaced replaced;
    return replaced;
}

// The hooks keep a bare pointer to this object, so it has static storage: built on the first call
// and alive until the program exits.
TAnnotationService& Service() {
    static TAnnotationService service;
    return service;
}

// The log line is written first, so the text is kept even when there is no workspace or message
// manager to show it.
void ReportProblem(const QString& Text, const QString& Document) {
    qWarning().noquote() << Text;
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    const InterfacePtr<IMessagesManager> messages = workspace ? workspace->DM_MessagesManager() : nullptr;
    if (messages)
        messages->AddMessage(QStringLiteral("[Warning]"), Text, QStringLiteral("Annotation"), Document,
                             QString(), QString(), 0, false);
}

// Board-level annotation of a compiled project in its dialog, "Board Level Annotate".
class TBoardAnnotatorRun : public TInterfacedObject<IBoardAnnotator> {
public:
    // Fills FAnnotator, which Run then shows in the dialog; the two calls share that member, so
    // Prepare has to come before Run on the same object.
    bool Prepare(TProject& Project, TSourceDocument* Document) override {
        return FAnnotator.Initialize(Project, Document);
    }
    void Run() override { RunBoardLevelAnnotateDialog(FAnnotator); }

private:
    board_annotation::TAnnotator FAnnotator;
};

} // namespace

// The caller gets no result: a failed read shows up just as a warning, filed under the annotation
// file's name and not the project's.
void TAnnotationService::ReadAnnotationFile(TProject& Project) {
    QString error;
    if (!Project.AnnotationManager().ReadAnnotationFile(Project.GetFullPath(), &error))
        ReportProblem(error, TAnnotationManager::GetAnnotationFileName(Project.GetFullPath()));
}

// The result runs parallel to Parts, one entry at the same index. A record of the annotation file
// wins over a KiCad designator, and a part with neither keeps its default-built entry.
std::vector<TPhysicalDesignatorRecord> TAnnotationService::PhysicalDesignators(TProject& Project,
                                                                               std::vector<TPart*> Parts) {
    const std::vector<TDesignatorRecord*> matched = Project.AnnotationManager().MatchDesignatorRecords(Parts);
    std::vector<TPhysicalDesignatorRecord> records(matched.size());
    // KiCad's own designators of the placements of a sheet placed more than once, which the
    // root sheet records, where the annotation file has no record of them.
    std::optional<std::map<QString, QString>> kicad;
    for (size_t i = 0; i < matched.size(); ++i) {
        if (const TDesignatorRecord* record = matched[i]) {
            records[i] = {true, record->PhysicalDesignatorLocked, record->PhysicalDesignator};
            continue;
        }
        TPart* part = Parts[i];
        // The fallback is for parts on .kicad_sch sheets whose assigned designator differs from
        // the logical one. The nil test on the part has to stay first, since the later tests
        // dereference it.
        if (!part || part->AssignedDesignator == part->LogicalDesignator || !part->OwnerDocument ||
            !part->OwnerDocument->FullPath().endsWith(QLatin1String(".kicad_sch"), Qt::CaseInsensitive))
            continue;
        // Read at most once per call, at the first part that needs it, and reused for the parts
        // after it. The optional tells "not read yet" from "read and empty", so an empty table is
        // not read again.
        if (!kicad) {
            kicad = KicadRecordedDesignators(schematic_annotation::KicadRootSheetOf(*part->OwnerDocument));
        }
        // The map compares keys by exact case, hence the lower-cased ID. A designator found here
        // is returned as unlocked.
        if (const auto found = kicad->find(part->GetUniqueId().toLower()); found != kicad->end())
            records[i] = {true, false, found->second};
    }
    return records;
}

bool TAnnotationService::RunAnnotationPreprocessing(TProject& Project, TSourceDocument* Document) {
    return schematic_annotation::PrepareSheetsForAnnotation(Project, Document);
}

// The reset kinds pass false as the last argument and the quiet annotating kinds pass true.
// eResetSchematicDesignators and eAnnotateAllSchematics share the number 1 and differ just in that
// flag. A kind not listed answers false and leaves the project untouched.
bool TAnnotationService::AnnotateSchematics(TSchematicAnnotation Kind, TProject& Project,
                                            TSourceDocument* Document) {
    switch (Kind) {
    case eResetSchematicDesignators:
        return schematic_annotation::AnnotateQuietly(Project, Document, 1, false);
    case eResetDuplicateSchematicDesignators:
        return schematic_annotation::AnnotateQuietly(Project, Document, 2, false);
    case eAnnotateSchematicsQuietly:
        return schematic_annotation::AnnotateQuietly(Project, Document, 0, true);
    case eAnnotateAllSchematics:
        return schematic_annotation::AnnotateQuietly(Project, Document, 1, true);
    case eAnnotateSchematics:
        return RunAnnotateDialog(Project, Document, false);
    case eBackAnnotateSchematics:
        return RunAnnotateDialog(Project, Document, true);
    default:
        return false;
    }
}

// Each call makes a new run with its own annotator, so nothing carries over from an earlier
// dialog.
InterfacePtr<IBoardAnnotator> TAnnotationService::CreateBoardAnnotator() {
    return InterfacePtr<IBoardAnnotator>(new TBoardAnnotatorRun);
}

bool TAnnotationService::RunSheetNumbering(TProject& Project) {
    return RunSheetNumberDialog(Project);
}
bool TAnnotationService::RunVariantManagementForm(TProject& Project, bool ContextSensitive,
                                                  TSourceDocument* Document,
                                                  const QString& PhysicalDesignator) {
    return RunVariantManagement(Project, ContextSensitive, Document, PhysicalDesignator);
}
bool TAnnotationService::RunComponentVariationForm(TProject& Project, TConnective* Component,
                                                   const QString& Text) {
    // The part of the sheet's component: the component drawn by it.
    auto* part =
        Component && Component->InheritsFrom(TPart::StaticClass()) ? static_cast<TPart*>(Component) : nullptr;
    InterfacePtr<ISch_Component> component;
    // Supports fills component on success, so past this line it can be used. A connective that is
    // no part, or a part with no schematic object, ends here with false.
    if (!part || !part->SCHObjectHandle || !Supports(part->SCHObjectHandle, component)) return false;
    // Qualified because the bare name would find this member function, which hides the namespace's
    // function of the same name.
    return atlasdesk::RunComponentVariationForm(Project, component, Text);
}
bool TAnnotationService::RunDesignatorAnnotationForm(TProject& Project, TConnective* Component,
                                                     const QString& Text) {
    // The part of the sheet's component: its designator on the sheet.
    auto* part =
        Component && Component->InheritsFrom(TPart::StaticClass()) ? static_cast<TPart*>(Component) : nullptr;
    InterfacePtr<ISch_Component> component;
    if (!part || !part->SCHObjectHandle || !Supports(part->SCHObjectHandle, component)) return false;
    const InterfacePtr<ISch_Designator> designator = component->GetState_SchDesignator();
    // A component without a designator object answers false and no dialog opens.
    return designator && RunDesignatorAnnotationDialog(Project, designator, Text);
}
bool TAnnotationService::RunParameterVariationForm(TProject& Project, TConnective* Component,
                                                   const QString& Text) {
    // The model parameter of the sheet's parameter: the parameter drawn by it.
    InterfacePtr<ISch_Parameter> parameter;
    // No cast to TPart here: a connective of whatever class will do, as long as its schematic
    // object is a parameter.
    if (!Component || !Component->SCHObjectHandle || !Supports(Component->SCHObjectHandle, parameter))
        return false;
    return atlasdesk::RunParameterVariationForm(Project, parameter, Text);
}

void InstallAnnotationService() {
    TReplaced& replaced = Replaced();
    // A second install must not reach the setters: they would hand back the service itself as the
    // replaced object, and uninstalling would then leave it in place.
    if (replaced.Installed) return;
    replaced.Compile = SetCompileAnnotation(&Service());
    replaced.Commands = SetProjectAnnotation(&Service());
    replaced.Installed = true;
}

void UninstallAnnotationService() {
    TReplaced& replaced = Replaced();
    if (!replaced.Installed) return;
    SetCompileAnnotation(replaced.Compile);
    SetProjectAnnotation(replaced.Commands);
    // Cleared after both hooks are put back, since the saved pointers are needed until then; with
    // Installed false again, the service can be installed anew.
    replaced = TReplaced();
}

} // namespace atlasdesk
