// Recording stand-ins for the subsystems the project commands hand their work to: the
// comparator with its difference manager, annotation and variants, the project dialogs
// and the library updates. Each call is logged as one line ("Op arg ..."), and answers as
// the test scripted. Installs itself while it lives.
#pragma once

#include <functional>

#include <map>
#include <memory>

#include <QFileInfo>
#include <QStringList>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectCommandsAnnotation.h"
#include "atlasdesk/projects/ProjectCommandsComparison.h"
#include "atlasdesk/projects/ProjectCommandsDialogs.h"
#include "atlasdesk/projects/ProjectCommandsLibraries.h"
#include "rtl/idl/AtlasdeskProjectInterfacesStubs.h"

namespace testing_support {

inline QString EngineArgName(const atlasdesk::TSourceDocument* Document) {
    return Document ? QFileInfo(Document->FullPath()).fileName() : QStringLiteral("nil");
}
inline QString EngineArgName(const atlasdesk::TProject* Project) {
    return Project ? Project->GetProjectFileName() : QStringLiteral("nil");
}

class TFakeProjectEngines
    : public TNonRefCountedObject<IProjectComparisonStub, IDifferenceManagerStub, IProjectAnnotationStub,
                                  IProjectDialogsStub, IProjectLibrariesStub> {
public:
    TFakeProjectEngines()
        : FComparison(atlasdesk::SetProjectComparison(this))
        , FAnnotation(atlasdesk::SetProjectAnnotation(this))
        , FDialogs(atlasdesk::SetProjectDialogs(this))
        , FLibraries(atlasdesk::SetProjectLibraries(this)) {}
    ~TFakeProjectEngines() override {
        atlasdesk::SetProjectComparison(FComparison);
        atlasdesk::SetProjectAnnotation(FAnnotation);
        atlasdesk::SetProjectDialogs(FDialogs);
        atlasdesk::SetProjectLibraries(FLibraries);
    }
    TFakeProjectEngines(const TFakeProjectEngines&) = delete;
    TFakeProjectEngines& operator=(const TFakeProjectEngines&) = delete;

    // ---- the script
    bool Answer = true; // every Boolean operation not scripted below
    bool PreprocessingAnswer = true;
    bool ComparatorRunsToEnd = true;
    int32_t Differences = 0;
    int32_t Resolvable = 0;
    QStringList DifferenceLines;
    atlasdesk::TCompareSides ChosenSides; // what "Choose Documents To Compare" picks
    bool ChooseAnswer = false;
    // Each variant the projects had while the comparator ran, by project file name.
    std::map<QString, QString> VariantsWhileComparing;
    QStringList Calls;

    // ---- IProjectComparison
    InterfacePtr<IDifferenceManager> DifferenceManager(atlasdesk::TProject& Project) override {
        Calls << QStringLiteral("DifferenceManager ") + EngineArgName(&Project);
        return static_cast<IDifferenceManager*>(this);
    }
    bool ShowChannelView(atlasdesk::TProject& Project) override { return Log("ShowChannelView", &Project); }
    bool RunParameterManager(atlasdesk::TProject& Project, atlasdesk::TSourceDocument* Document) override {
        return Log("RunParameterManager", &Project, EngineArgName(Document));
    }
    std::unique_ptr<atlasdesk::TComponentMappings>
    CreateComponentMappings(atlasdesk::TProject& Project, atlasdesk::TSourceDocument* Pcb) override {
        Log("CreateComponentMappings", &Project, EngineArgName(Pcb));
        auto mappings = std::make_unique<atlasdesk::TComponentMappings>();
        if (FillMappings) FillMappings(Project, *mappings);
        return mappings;
    }
    // Fills the mappings the comparator makes; they stay empty without it.
    std::function<void(atlasdesk::TProject&, atlasdesk::TComponentMappings&)> FillMappings;

    // ---- IDifferenceManager
    void Clear() override { Calls << QStringLiteral("Clear"); }
    void SetDesigns(atlasdesk::TSourceDocument* A, atlasdesk::TSourceDocument* B, atlasdesk::TProject* PA,
                    atlasdesk::TProject* PB) override {
        Sides = {A, B, PA, PB};
        Calls << QStringLiteral("SetDesigns %1 %2 %3 %4")
                     .arg(EngineArgName(A), EngineArgName(B), EngineArgName(PA), EngineArgName(PB));
    }
    // The sides by their projects' names.
    QString GetSideName(int32_t Side) override {
        return EngineArgName(Side == 0 ? Sides.ProjectA : Sides.ProjectB);
    }
    bool RunComparator(atlasdesk::TComparatorKind Kind, bool ReportAsked) override {
        Calls
            << QStringLiteral("RunComparator %1 %2").arg(int(Kind)).arg(ReportAsked ? "report" : "no report");
        for (atlasdesk::TProject* project : {Sides.ProjectA, Sides.ProjectB})
            if (project)
                VariantsWhileComparing[project->GetProjectFileName()] =
                    project->CurrentVariant() ? project->CurrentVariant()->Description
                                              : QStringLiteral("none");
        return ComparatorRunsToEnd;
    }
    int32_t GetDifferenceCount() override { return Differences; }
    void SetEcoDirection(int32_t Direction) override {
        Calls << QStringLiteral("SetEcoDirection %1").arg(Direction);
    }
    int32_t CountResolvableDifferences() override { return Resolvable; }
    bool MakeEco() override { return Log("MakeEco"); }
    bool ShowDifferences() override { return Log("ShowDifferences"); }
    bool ShowComparison() override { return Log("ShowComparison"); }
    QStringList GetDifferenceLines() override { return DifferenceLines; }
    void ClearDifferencesTree() override { Calls << QStringLiteral("ClearDifferencesTree"); }

    // ---- IProjectAnnotation
    bool RunAnnotationPreprocessing(atlasdesk::TProject& Project,
                                    atlasdesk::TSourceDocument* Document) override {
        Log("RunAnnotationPreprocessing", &Project, EngineArgName(Document));
        return PreprocessingAnswer;
    }
    bool AnnotateSchematics(atlasdesk::TSchematicAnnotation Kind, atlasdesk::TProject& Project,
                            atlasdesk::TSourceDocument* Document) override {
        static const char* const names[] = {
            "AnnotateSchematics",        "ResetSchematicDesignators", "ResetDuplicateSchematicDesignators",
            "AnnotateSchematicsQuietly", "AnnotateAllSchematics",     "BackAnnotateSchematics"};
        return Log(names[Kind], &Project, EngineArgName(Document));
    }
    class TBoardAnnotator : public TInterfacedObject<IBoardAnnotatorStub> {
    public:
        explicit TBoardAnnotator(TFakeProjectEngines& AOwner)
            : Owner(AOwner) {}
        ~TBoardAnnotator() override { Owner.Calls << QStringLiteral("annotator freed"); }
        bool Prepare(atlasdesk::TProject& Project, atlasdesk::TSourceDocument* Document) override {
            return Owner.Log("annotator Prepare", &Project, EngineArgName(Document));
        }
        void Run() override { Owner.Calls << QStringLiteral("annotator Run"); }
        TFakeProjectEngines& Owner;
    };
    InterfacePtr<IBoardAnnotator> CreateBoardAnnotator() override {
        Calls << QStringLiteral("CreateBoardAnnotator");
        return new TBoardAnnotator(*this);
    }
    bool RunSheetNumbering(atlasdesk::TProject& Project) override {
        return Log("RunSheetNumbering", &Project);
    }
    bool RunVariantManagementForm(atlasdesk::TProject& Project, bool ContextSensitive,
                                  atlasdesk::TSourceDocument* Document, const QString& Designator) override {
        Calls << QStringLiteral("RunVariantManagementForm %1 %2 %3 '%4'")
                     .arg(EngineArgName(&Project), QLatin1String(ContextSensitive ? "True" : "False"),
                          EngineArgName(Document), Designator);
        return Answer;
    }
    bool RunComponentVariationForm(atlasdesk::TProject& Project, atlasdesk::TConnective*,
                                   const QString& Text) override {
        return Log("RunComponentVariationForm", &Project, Text);
    }
    bool RunDesignatorAnnotationForm(atlasdesk::TProject& Project, atlasdesk::TConnective*,
                                     const QString& Text) override {
        return Log("RunDesignatorAnnotationForm", &Project, Text);
    }
    bool RunParameterVariationForm(atlasdesk::TProject& Project, atlasdesk::TConnective*,
                                   const QString& Text) override {
        return Log("RunParameterVariationForm", &Project, Text);
    }

    // ---- IProjectDialogs
    bool RunProjectOptionsDialog(atlasdesk::TProject& Project, const QString& PageName) override {
        return Log("RunProjectOptionsDialog", &Project, u'\'' + PageName + u'\'');
    }
    bool RunOutputJobManagementDialog(atlasdesk::TProject& Project) override {
        return Log("RunOutputJobManagementDialog", &Project);
    }
    bool RunConfigurationsDialog(atlasdesk::TProject& Project) override {
        return Log("RunConfigurationsDialog", &Project);
    }
    bool ChooseDocumentsToCompare(atlasdesk::TCompareSides& Chosen) override {
        Calls << QStringLiteral("ChooseDocumentsToCompare");
        if (ChooseAnswer) Chosen = ChosenSides;
        return ChooseAnswer;
    }
    bool RunProjectDistributorWizard(atlasdesk::TProject& Project, bool Flag) override {
        return Log("RunProjectDistributorWizard", &Project, QLatin1String(Flag ? "True" : "False"));
    }

    // ---- IProjectLibraries
    bool RunImplementationManager(atlasdesk::TProject& Project, atlasdesk::TSourceDocument* Document,
                                  const QString& ModelType) override {
        return Log("RunImplementationManager", &Project,
                   EngineArgName(Document) + QStringLiteral(" '") + ModelType + u'\'');
    }
    bool RunLibraryUpdate(atlasdesk::TProject& Project, atlasdesk::TSourceDocument* Document) override {
        return Log("RunLibraryUpdate", &Project, EngineArgName(Document));
    }
    bool RunPcbLibraryUpdate(atlasdesk::TProject& Project, atlasdesk::TSourceDocument* Document,
                             bool ContextSensitive) override {
        return Log("RunPcbLibraryUpdate", &Project,
                   EngineArgName(Document) + (ContextSensitive ? " True" : " False"));
    }
    bool RunDatabaseUpdateOfProject(atlasdesk::TProject& Project,
                                    atlasdesk::TSourceDocument* Document) override {
        DatabaseUpdateRunningSeen = Project.DatabaseUpdateRunning;
        return Log("RunDatabaseUpdateOfProject", &Project, EngineArgName(Document));
    }
    bool DatabaseUpdateRunningSeen = false;

    atlasdesk::TCompareSides Sides;

    bool Log(const char* Operation, const atlasdesk::TProject* Project = nullptr,
             const QString& Extra = QString()) {
        QString line = QString::fromLatin1(Operation);
        if (Project) line += u' ' + EngineArgName(Project);
        if (!Extra.isEmpty()) line += u' ' + Extra;
        Calls << line;
        return Answer;
    }

private:
    IProjectComparison* FComparison;
    IProjectAnnotation* FAnnotation;
    IProjectDialogs* FDialogs;
    IProjectLibraries* FLibraries;
};

} // namespace testing_support
