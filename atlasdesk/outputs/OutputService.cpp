/*
 * Answers two service interfaces by forwarding to the output manager, the generation runs, the
 * print dialogs and the simulator export. One adapter works on output configurations that a
 * project already has; the other looks up predefined outputs and hands them to the project's
 * Outputs(). The adapters keep no state of their own, so what a call leaves behind is in the
 * output, its group or the manager. InstallOutputServices registers both and remembers those they
 * replace, and UninstallOutputServices puts these back before it frees the shared objects.
 */
#include "atlasdesk/outputs/OutputService.h"

#include "atlasdesk/outputs/BomPrint.h"
#include "atlasdesk/outputs/JobManagerClipboard.h"
#include "atlasdesk/outputs/JobManagerDocument.h"
#include "atlasdesk/outputs/OutputManager.h"
#include "atlasdesk/outputs/OutputPages.h"
#include "atlasdesk/outputs/OutputRun.h"
#include "atlasdesk/outputs/OutputStatus.h"
#include "atlasdesk/outputs/SimulatorExport.h"
#include "atlasdesk/outputs/SmartPdf.h"
#include "atlasdesk/printing/EnhancedPrinterSet.h"
#include "atlasdesk/printing/Form_PageSetup.h"
#include "atlasdesk/printing/Form_Printer.h"
#include "atlasdesk/projects/OutputConfigurations.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectOutputs.h"
#include "atlasdesk/services/WorkspaceServices.h"

namespace atlasdesk {

namespace {

// The project's outputs generated through the output manager's generators.
class TOutputManagerServices : public TOutputServices {
public:
    bool Available() override { return !GetOutputManager().AllOutputs().empty(); }
    const TPredefinedOutput* FindPredefinedOutput(const QString& Name) override {
        return GetOutputManager().FindPredefinedOutput(Name);
    }
    // Keeps the manager's order; a kind that no output has gives an empty list.
    std::vector<const TPredefinedOutput*> PredefinedOutputsOfKind(int32_t GroupKind) override {
        std::vector<const TPredefinedOutput*> outputs;
        for (const TPredefinedOutput* output : GetOutputManager().AllOutputs())
            if (output->Category == GroupKind) outputs.push_back(output);
        return outputs;
    }
    void BeginGeneration(TOutputConfiguration& Output) override { Output.BeginGeneration(); }
    void EndGeneration(TOutputConfiguration& Output) override { Output.EndGeneration(); }
    // This one opens Output.EditProperties, while EditProperties of this class opens
    // Output.ConfigureGenerator; keep the two apart when changing either.
    bool ConfigureBeforeGeneration(TOutputConfiguration& Output) override { return Output.EditProperties(); }
    bool Generate(TOutputConfiguration& Output, QStringList& GeneratedFiles) override {
        // Cleared first, so that an output without a group returns an empty list and not the
        // caller's earlier files.
        GeneratedFiles.clear();
        if (!Output.Group) return false;
        // Passing the output limits the run to it; the group's other outputs are not generated.
        const bool done = RunOutputGroup(*Output.Group, &Output);
        // Copied whether or not the run succeeded, so a failed run still hands over the files the
        // group has recorded.
        GeneratedFiles = Output.Group->GeneratedFiles;
        return done;
    }
    int32_t PageSetupDialog(TOutputConfiguration& Output, uint32_t Options) override {
        // Only the low eight bits of Options reach the dialog: 0x1FF arrives as 0xFF.
        return ShowPageSetupDialog(Output, uint8_t(Options));
    }
    // All eight low bits set, which is as much as PageSetupDialog passes on.
    uint32_t PrintOptions() override { return 0xFF; }
    bool PrintDialog(TOutputConfiguration& Output) override {
        // The group is tested first because the dialog takes it by reference; without one the
        // answer is false and no dialog opens.
        return Output.Group && ShowPrintDialog(*Output.Group, ePrintDialog_All, &Output.PageOptions);
    }
    // The pages the group's printer options name.
    void PrintPages(TOutputConfiguration& Output) override {
        if (!Output.Group) return;
        // Built here, before a range is chosen, so that printing does not depend on an earlier
        // RebuildPages.
        Output.BuildPages();
        const TPrinterOptions& options = Output.Group->PrinterOptions();
        // The options count pages from 1 and PrintPageRange from 0: a range of 2 to 4 is passed as
        // 1 to 3.
        if (options.PrintRange == TPrinterOptions::ePageRange)
            Output.PrintPageRange(options.PrintRangeFirst - 1, options.PrintRangeLast - 1);
        else if (options.PrintRange == TPrinterOptions::eCurrentPage)
            Output.PrintPage(0);
        else
            Output.PrintPages();
    }
    void ShowPrintPreview(TOutputConfiguration& Output) override { Output.ShowPrintPreview(); }
    void RebuildPages(TOutputConfiguration& Output) override { Output.BuildPages(); }
    void PrintToFiles(TOutputConfiguration& Output) override { Output.ExportPagesAsPictures(); }
    bool EditProperties(TOutputConfiguration& Output) override { return Output.ConfigureGenerator(); }
};

// The processes' output calls: the predefined outputs and their generation.
class TWorkspaceOutputService : public TInterfacedObject<IOutputService> {
public:
    // Null when the document is not an output job. Otherwise the pointer leads into the job
    // itself, so it must not be used after the job is gone.
    InterfacePtr<IDocumentProcesses> OutputJobProcesses(const InterfacePtr<IServerDocument>& Document) override {
        TJobManagerDocument* job = TJobManagerDocument::FromDocument(Document.Get());
        // The job owns its process entries (not counted).
        return job ? InterfacePtr<IDocumentProcesses>(&job->Processes()) : nullptr;
    }
    bool CanPrintDocumentKind(const QString& Kind) override {
        return GetOutputManager().FindOutputForDocumentKind(Kind) != nullptr;
    }
    void PrintDocument(TAtlasProject& Project, TAtlasDocument& Document, const QString& Action) override {
        Project.Outputs().PrintDocument(&Document, PrintActionOfName(Action));
    }
    // Builds the parameter text that the lookup reads: category C, index 2 and kind K give
    // "ObjectKind=C|Index=2|Kind=K". An index of 0 or less and an empty kind are left out. Output
    // is filled only when the result is true.
    bool FindPredefinedOutput(const QString& Category, int32_t Index, const QString& Kind,
                              TAtlasReportOutput& Output) override {
        QString parameters = QStringLiteral("ObjectKind=") + Category;
        if (Index > 0) parameters += QStringLiteral("|Index=") + QString::number(Index);
        if (!Kind.isEmpty()) parameters += QStringLiteral("|Kind=") + Kind;
        const TPredefinedOutput* found = FindPredefinedOutputFromParameters(GetOutputManager(), parameters);
        if (!found) return false;
        Output.Name = found->Name;
        Output.Caption = found->Caption;
        Output.Category = OutputCategoryName(found->Category);
        Output.ProcessForRun = found->ProcessForRun;
        Output.GeneratorName = found->ModuleName();
        return true;
    }
    bool GenerateOutput(TAtlasProject& Project, PAtlasDocument Document, TAtlasReportOutput Output,
                        int32_t CompileMode, bool DoGenerate, bool DoEditProperties,
                        QStringList& Files) override {
        // Only the name in Output counts here; the predefined output is looked up again and the
        // other fields are not read. An unknown name returns false before the project is asked,
        // with Files left as it was.
        const TPredefinedOutput* found = GetOutputManager().FindPredefinedOutput(Output.Name);
        return found && Project.Outputs().RunPredefinedOutput(Document, found, CompileMode, DoGenerate,
                                                              DoEditProperties, Files);
    }
    bool IsSimetrixInstalled() override { return IsSimulatorInstalled(); }
    void RunPdfExportWizard() override { RunSmartPDF(); }
    void ExportProjectToSimetrix(PAtlasProject Project) override { ExportProjectToSimulator(Project); }
    void ExportDocumentToSimetrix(const InterfacePtr<IServerDocument>& Document) override {
        ExportFileToSimulator(Document);
    }
};

TOutputManagerServices gServices;
TOutputServices* gPreviousServices = nullptr;
// Holds the reference that keeps the service alive, since SetOutputService is given a plain
// pointer.
InterfacePtr<IOutputService> gService;
IOutputService* gPreviousService = nullptr;

} // namespace

// Run it once before each UninstallOutputServices: a second call in a row would remember this
// module's own service as the previous one.
void InstallOutputServices() {
    gPreviousServices = SetOutputServices(&gServices);
    gService = InterfacePtr<IOutputService>(new TWorkspaceOutputService);
    gPreviousService = SetOutputService(gService.Get());
    // The output module "BOM" names no library: its "BOM Print" is built in.
    SetBomPrintGeneratorFactory(CreateBomPrintGenerator);
}

void UninstallOutputServices() {
    // The previous services return only if this module's are still the current ones; a service
    // installed later by someone else stays in place.
    if (OutputServices() == &gServices) SetOutputServices(gPreviousServices);
    if (OutputService() == gService.Get()) SetOutputService(gPreviousService);
    // Released only after the comparison and the restoring above, which both need the pointer.
    gService = nullptr;
    SetBomPrintGeneratorFactory(nullptr);
    FreeJobManagerClipboard();
    FreeOutputManager();
    // The printers go with the module, before the application that their devices need.
    FreeEnhancedPrinterSet();
    StatusClear();
}

} // namespace atlasdesk
