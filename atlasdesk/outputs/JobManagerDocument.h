// An output job (".OutJob", document kind "OUTPUTJOB"): one output group of configured
// outputs and media, the matrix of which output goes to which medium in which order, and the
// options of the hand-off of fabrication files to the CAM editor. It answers the workspace's
// processes on outputs and media (IOutputJobProcessHandler), the script interface
// (IDQV_OutputJobDocument) and the running release (IOutputJobRelease).
//
// File: an ini file read and written whole; sections "OutputJobFile" ("Version" = "1.0"),
// "OutputGroup1" (the group's own section) and "GlimmerixOutputs" (five "True"/"False" keys);
// every other section of the file is kept when it is rewritten. A file of another version is
// not read: the job opens empty and read-only with a message naming the version, and it is
// written only to another file (Save As), so that its outputs are never lost.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QPointer>
#include <QString>
#include <QStringList>

#include "atlasdesk/model/InterfaceTypes.h"
#include "atlasdesk/outputs/OutputManager.h"
#include "rtl/binding/ClientServer.h"
#include "rtl/idl/AtlasdeskReleaseInterfaces.h"
#include "rtl/idl/AtlasdeskServiceInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/plugin/server/RT_ServerDocument.h"

class TCustomIniFile;
class QPicture;
class QWidget;

namespace atlasdesk {

class TJobManagerDocument;
class TJobManagerForm;
class TOutputConfiguration;
class TOutputGroup;
class TOutputMedium;
class TProject;
class TProjectVariant;
class TPublishPDFSettings;
class TPublishWebSettings;
class TSourceDocument;

inline constexpr char cOutputJobKind[] = "OUTPUTJOB";
inline constexpr char cOutputJobVersion[] = "1.0";

// The categories whose outputs take part in a job, in the editor's order.
inline constexpr TOutputCategory cJobCategories[] = {eOutputCategory_Netlist, eOutputCategory_Documentation,
                                                     eOutputCategory_Assembly, eOutputCategory_Fabrication,
                                                     eOutputCategory_Report};
bool IsJobCategory(int32_t Category);

// The processes' parameters (names in any case): the value, empty when missing; whether it is
// given; an integer, Default when missing or no number; whether "ObjectKind" is Kind in any case.
QString JobParameter(const QString& Parameters, const char* Name);
bool HasJobParameter(const QString& Parameters, const char* Name);
int32_t JobIntegerParameter(const QString& Parameters, const char* Name, int32_t Default);
bool IsJobObjectKind(const QString& Parameters, const char* Kind);
// A text equal to B in any case.
bool IsJobText(const QString& A, const char* B);
// The folder with one "/" at its end; empty stays empty.
QString JobFolderWithSlash(const QString& Folder);
// Nothing holds files on Linux: a file is in use when it cannot be opened for writing.
bool CanOpenTargetForWriting(const QString& Path);

// The kind name of a medium: "Printer", "PublishToPDF", "PublishToWeb", "GeneratedFiles".
QString MediumKindName(const TOutputMedium* Medium);

// What the job's commands and runs ask of the editor: the selection, and the rows to renew
// after a change. Without a form (scripts, the release manager, tests) this plain one keeps
// the selection itself and renews nothing.
class TJobManagerSelection {
public:
    explicit TJobManagerSelection(TJobManagerDocument& ADocument)
        : Document(ADocument) {}
    virtual ~TJobManagerSelection() = default;
    TJobManagerSelection(const TJobManagerSelection&) = delete;
    TJobManagerSelection& operator=(const TJobManagerSelection&) = delete;

    // The selected medium; the group's target medium unless the add row is focused.
    virtual TOutputMedium* SelectedMedium() const;
    virtual void SelectMedium(TOutputMedium* Medium);
    virtual TOutputConfiguration* FocusedOutput() const { return Focused; }
    // In selection order.
    virtual std::vector<TOutputConfiguration*> SelectedOutputs() const { return Selected; }
    virtual void SelectOutputs(const std::vector<TOutputConfiguration*>& Outputs);
    // A new output's row: the only selected and the focused row, its name opened for editing.
    virtual void OutputAdded(TOutputConfiguration* Output);
    virtual void OutputRemoved(TOutputConfiguration* Output);
    // A new medium's row before that of Before (before the add row for none), focused.
    virtual void MediumAdded(TOutputMedium* Medium, TOutputMedium* Before, bool Focus);
    virtual void MediumRemoved(TOutputMedium* Medium);
    // The row of the output being run, selected while it runs.
    virtual void OutputRunning(TOutputConfiguration*, bool) {}
    virtual void Rebuild() {}
    // Enabled numbers, run button, grids and wires.
    virtual void Refresh() {}
    // The media row on which outputs were dropped (none: the add row).
    TOutputMedium* DropRow = nullptr;

    TJobManagerDocument& Document;
    TOutputConfiguration* Focused = nullptr;
    std::vector<TOutputConfiguration*> Selected;
    bool AddRowFocused = false;
};

// The workspace's processes on an output job: each run and state entry goes to the
// handler's operation of that name.
class TOutputJobProcesses : public TInterfacedObjectNoRef<IDocumentProcesses> {
public:
    explicit TOutputJobProcesses(IOutputJobProcessHandler* Handler)
        : FHandler(Handler) {}
    void Run(const QString& Process, TProcessCall& Call) override;
    void State(const QString& Process, const QString& Parameters, TProcessState& State) override;

private:
    IOutputJobProcessHandler* FHandler;
};

class TJobManagerDocument : public TInterfacedExtends<TServerDocument, IDQV_OutputJobDocumentImpl,
                                                      IOutputJobProcessHandlerImpl, IOutputJobRelease> {
public:
    TJobManagerDocument(const InterfacePtr<IServerModule>& AModule, const QString& AFileName,
                        const QString& AKind);
    ~TJobManagerDocument() override;

    static TJobManagerDocument* FromDocument(IServerDocument* Document);

    // ---- IDQV_OutputJobDocument
    InterfacePtr<IOutputer> GetState_Outputer(int32_t AIndex) override;
    int32_t GetState_OutputerCount() override;
    InterfacePtr<IOutputMedium> GetState_OutputMedium(int32_t AIndex) override;
    int32_t GetState_OutputMediumCount() override;
    InterfacePtr<IOutputer> GetState_MediumOutputer(const InterfacePtr<IOutputMedium>& AOutputMedium,
                                                    int32_t i) override;
    int32_t GetState_MediumOutputersCount(const InterfacePtr<IOutputMedium>& AOutputMedium) override;
    InterfacePtr<IOutputer> CreateOutputer(const QString& AOutputCategoryName,
                                           const QString& APredefinedOutputName,
                                           const QString& AOutputerName) override;
    bool BeginModifyOutputer(const InterfacePtr<IOutputer>& AOutputer) override;
    void EndModifyOutputer() override;
    bool GetState_IsReleaseManaged() override;
    void SetState_IncludedInRelease(bool AValue) override;
    bool GetState_IncludedInRelease() override;

    // ---- IOutputJobProcessHandler (commands in JobManagerCommands.cpp, runs in JobManagerRuns.cpp)
    void GenerateReport(const QString& Parameters) override;
    void ChangeObject(const QString& Parameters) override;
    void ClipboardAction(const QString& Parameters) override;
    void DragDrop(const QString& Parameters) override;
    void DeleteObject(const QString& Parameters) override;
    void InsertObject(const QString& Parameters) override;
    void SetupPreferences(const QString& Parameters) override;
    void DocumentOptions(const QString& Parameters) override;
    void Print(const QString& Parameters) override;
    void RunForRelease(const QString& Parameters) override;
    void GenerateReportState(const QString& Parameters, LongBool& Enabled, QString& ImageFile,
                             QString& Caption, LongBool& Visible, LongBool& Checked) override;
    void ChangeObjectState(const QString& Parameters, LongBool& Enabled, QString& ImageFile, QString& Caption,
                           LongBool& Visible, LongBool& Checked) override;
    void ClipboardActionState(const QString& Parameters, LongBool& Enabled, QString& ImageFile,
                              QString& Caption, LongBool& Visible, LongBool& Checked) override;
    void DragDropState(const QString& Parameters, LongBool& Enabled, QString& ImageFile, QString& Caption,
                       LongBool& Visible, LongBool& Checked) override;
    void DeleteObjectState(const QString& Parameters, LongBool& Enabled, QString& ImageFile, QString& Caption,
                           LongBool& Visible, LongBool& Checked) override;
    void InsertObjectState(const QString& Parameters, LongBool& Enabled, QString& ImageFile, QString& Caption,
                           LongBool& Visible, LongBool& Checked) override;
    void SetupPreferencesState(const QString& Parameters, LongBool& Enabled, QString& ImageFile,
                               QString& Caption, LongBool& Visible, LongBool& Checked) override;
    void DocumentOptionsState(const QString& Parameters, LongBool& Enabled, QString& ImageFile,
                              QString& Caption, LongBool& Visible, LongBool& Checked) override;
    void PrintState(const QString& Parameters, LongBool& Enabled, QString& ImageFile, QString& Caption,
                    LongBool& Visible, LongBool& Checked) override;
    void ReceiveNotification(const InterfacePtr<INotification>& ANotification) override;
    void* DocumentObject() override { return this; }

    // ---- IOutputJobRelease
    void RunAllMediaForRelease() override { RunForRelease(QString()); }

    // ---- the job
    TOutputGroup& Group() const { return *FGroup; }
    TJobManagerSelection& Selection() const { return *FSelection; }
    void SetSelection(std::unique_ptr<TJobManagerSelection> Selection);
    TOutputJobProcesses& Processes() { return FProcesses; }
    TJobManagerForm* Form() const;
    // The project the job belongs to, looked up every time: the open project (not the free
    // documents) holding the job's file, else the workspace's current project.
    TProject* OwnerProject() const;
    // Sets the group's project to the owner project; answers it.
    TProject* AttachProject();
    void MarkModified() { SetModified(-1); }
    QString FileName() const { return FFileName; }
    // The version of a file of another version that was opened, else empty: the job is read-only.
    QString ForeignVersion() const { return FForeignVersion; }
    bool IsReadOnly() const { return !FForeignVersion.isEmpty() && FReadOnlyPath == FFileName; }

    // Runnable: in the job's categories, data source available, enabled on the medium.
    bool IsRunnable(const TOutputConfiguration& Output, const QString& Medium) const;
    // The runnable outputs of the medium by their numbers there.
    std::vector<TOutputConfiguration*> MediumOutputs(const QString& Medium) const;
    // Those of the selected medium.
    std::vector<TOutputConfiguration*> RunnableOutputs() const;
    int32_t RunnableCount() const { return int32_t(RunnableOutputs().size()); }
    // The selected outputs whose data source is available, by their numbers on the selected medium.
    std::vector<TOutputConfiguration*> SelectedRunnableOutputs() const;
    bool SelectedFitMedium(const TOutputMedium* Medium) const;
    bool SelectedFitKind(const QString& Kind) const;
    // The first medium of that kind name; the first whose name equals Name in any case.
    TOutputMedium* FirstMediumOfKind(const QString& Kind) const;
    TOutputMedium* MediumNamedAnyCase(const QString& Name) const;
    // The output of that name (case-sensitive); none.
    TOutputConfiguration* FindOutput(const QString& Name) const;
    // "Copy of " before Name for as long as an output (or medium) of the job has that name.
    QString UniqueOutputName(QString Name) const;
    QString UniqueMediumName(QString Name) const;

    // Reads and writes the job through an ini object; LoadFromIni answers false for another version.
    bool LoadFromIni(const TCustomIniFile& Ini);
    void SaveToIni(TCustomIniFile& Ini);
    // The job of a file that does not exist: every output the owner project can supply of the
    // job's categories but Netlist, and one output enabled on each medium some output fits.
    void FillDefaultContent();

    // ---- commands (JobManagerCommands.cpp)
    // A new medium of a kind name for outputs of the job equal to the given ones; none for an unknown kind.
    std::unique_ptr<TOutputMedium> NewMediumForOutputs(const std::vector<TOutputConfiguration*>& Outputs,
                                                       const QString& Kind) const;
    void AddOutputToJob(std::unique_ptr<TOutputConfiguration> Output);
    void AddMediumToJob(std::unique_ptr<TOutputMedium> Medium, TOutputMedium* Before, bool Focus);

    // ---- runs (JobManagerRuns.cpp)
    bool BeginOutputRun(TOutputConfiguration* Output, bool Quiet, int32_t& DataKind);
    void EndOutputRun(TOutputConfiguration* Output, bool Quiet);
    void BeginOutputBatch();
    void EndOutputBatch();
    void GenerateOutput(TOutputConfiguration* Output, bool Quiet, bool& Skipped);
    void GenerateOutputList(const std::vector<TOutputConfiguration*>& List);
    void RunPrintAction(const std::vector<TOutputConfiguration*>& List, int32_t Action);
    void PublishListToPDF(const std::vector<TOutputConfiguration*>& List, const QString& Parameters);
    void PublishListToWeb(const std::vector<TOutputConfiguration*>& List, const QString& Parameters);
    void PrintMedium(const std::vector<TOutputConfiguration*>& List, TOutputMedium* Medium);
    void SendToCamEditor(const QString& Folder);
    bool GetAutoOpenKind(const TOutputConfiguration& Output, int32_t& Kind) const;
    // The PDF file of the job beside its project's outputs.
    QString DefaultPdfPath() const;

    bool AutoOpenFlags[5] = {false, false, false, false, false};
    bool ResetAutoOpenAfterGeneration = false;
    TOutputConfiguration* ModifiedOutput = nullptr;
    // Asked by a Gerber or ODB fabrication run: whether the board of the document path has
    // stack-up issues. None: the PCB editor's board is asked.
    static std::function<bool(const QString& DocumentPath)>& StackupCheck();
    // Takes the hand-off of a folder of CAM files instead of a new CAM editor document (the
    // CAM editor is another program's module); none: the CAM editor's import process.
    static std::function<void(const QString& Parameters)>& CamEditorHandOff();

protected:
    void CreateViews() override;
    LongBool LoadFromFile() override;
    LongBool SaveToFile(const QString& AFormat) override;

private:
    bool HasBoardStackupIssue(const TOutputConfiguration& Output) const;
    void PdfSetup();
    void WebSetup();
    // "Publish To Web Settings" over Settings; true, with the job marked modified, on OK.
    bool EditWebSettings(const TPublishWebSettings& Settings, std::unique_ptr<TPublishWebSettings>& Edited);
    void GeneratedFilesSetup();

    std::unique_ptr<TOutputGroup> FGroup;
    std::unique_ptr<TJobManagerSelection> FSelection;
    TOutputJobProcesses FProcesses;
    QPointer<QWidget> FForm;
    QString FForeignVersion;
    QString FReadOnlyPath;
    // Saved run state of the output being run.
    QString FSavedDataSource;
    QString FSavedOutputPath;
    int32_t FSavedPrintWhat = 1;
    TProjectVariant* FSavedVariant = nullptr;
    bool FSessionOpened = false;
    bool FRunSaved = false;
    bool FPhysicalRun = false;
    TSourceDocument* FRunDocument = nullptr;
};

// Each existing file is an existing target, and one that cannot be opened for writing is in use:
// in use, an error naming them and false; else, with Prompt and existing targets, whether the
// user answers Yes to overwriting them; else true.
bool CheckTargetFiles(const QStringList& FileNames, bool Prompt);

// A picture as the one page of a PDF with the settings' path; false when any step fails.
bool PublishMetafileToPDF(TPublishPDFSettings& Settings, const QPicture& Picture);
// The used range of the spreadsheet's active sheet as a one-page PDF, drawn by the sheet
// renderer of the bill-of-materials prints; false (said in an error box) for a file that is
// missing or no spreadsheet that can be read.
bool PublishSpreadsheetToPDF(const QString& SpreadsheetFile, const QString& PdfFile);

// For tests and the fuzz target: whether the job's views (an editor form) are made; on by
// default when a widget application runs.
void SetOutputJobViewsEnabled(bool Enabled);

} // namespace atlasdesk
