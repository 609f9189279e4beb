// Recording stand-ins for the subsystems the workspace's processes hand work to: the
// messages and search, the comparator, the project wizards, the FPGA-PCB integration,
// embedded projects, the output subsystem, releases and the importers. Each call is logged
// as one line ("Op arg ..."); answers are what the test scripts. Installs itself while it
// lives.
#pragma once

#include <QFileInfo>
#include <QStringList>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/services/MessagesService.h"
#include "atlasdesk/services/WorkspaceServices.h"
#include "rtl/binding/Rt_ProcessCall.h"
#include "rtl/idl/AtlasdeskServiceInterfacesStubs.h"
#include "rtl/idl/ClientServerInterfaces.h"

namespace testing_support {

// One object plays all the services, so calls to different subsystems land in one log in their
// true order. The constructor puts it in eight service slots; the ninth interface,
// IDocumentProcesses, has no slot and is reached through OutputJobProcesses or
// DatabaseLinkProcesses. The fields of the script may be changed at any time, since each call
// reads them afresh.
class TFakeWorkspaceServices
    : public TNonRefCountedObject<IMessagesServiceStub, IComparatorServiceStub, IProjectToolsServiceStub,
                                  IFpgaPcbServiceStub, IEmbeddedServiceStub, IOutputServiceStub,
                                  IReleaseServiceStub, IImportServiceStub, IDocumentProcessesStub> {
public:
    TFakeWorkspaceServices() {
        // Each Set call returns the service it replaces, kept for the destructor. The order must
        // be that of FPrevious's fields: they are untyped, so two swapped entries would compile
        // and later be cast to the wrong interface.
        FPrevious = {atlasdesk::SetMessagesService(this),     atlasdesk::SetComparatorService(this),
                     atlasdesk::SetProjectToolsService(this), atlasdesk::SetFpgaPcbService(this),
                     atlasdesk::SetEmbeddedService(this),     atlasdesk::SetOutputService(this),
                     atlasdesk::SetReleaseService(this),      atlasdesk::SetImportService(this)};
    }
    ~TFakeWorkspaceServices() override {
        // Puts the earlier services back, null ones included. Fakes that overlap must go in the
        // reverse order of their making; otherwise the later one would put back a pointer to one
        // already destroyed.
        atlasdesk::SetMessagesService(static_cast<IMessagesService*>(FPrevious.Messages));
        atlasdesk::SetComparatorService(static_cast<IComparatorService*>(FPrevious.Comparator));
        atlasdesk::SetProjectToolsService(static_cast<IProjectToolsService*>(FPrevious.Tools));
        atlasdesk::SetFpgaPcbService(static_cast<IFpgaPcbService*>(FPrevious.Fpga));
        atlasdesk::SetEmbeddedService(static_cast<IEmbeddedService*>(FPrevious.Embedded));
        atlasdesk::SetOutputService(static_cast<IOutputService*>(FPrevious.Output));
        atlasdesk::SetReleaseService(static_cast<IReleaseService*>(FPrevious.Release));
        atlasdesk::SetImportService(static_cast<IImportService*>(FPrevious.Import));
    }
    // Not copyable, because the services point at this very object and a copy's destructor would
    // restore the earlier ones while this one is still in use.
    TFakeWorkspaceServices(const TFakeWorkspaceServices&) = delete;
    TFakeWorkspaceServices& operator=(const TFakeWorkspaceServices&) = delete;

    // ---- the script
    bool Possible = true;
    QString GroupingName = QStringLiteral("GroupByNone");
    bool OutputPositionFound = true;
    // The numbers IsLiveDifference says yes to; with the list empty, no difference is live.
    std::vector<int64_t> LiveDifferences;
    bool Busy = false;
    QString Toolchain = QStringLiteral("Borvale UNKNOWN");
    // The server document that is an output job or a database link.
    IServerDocument* OutputJob = nullptr;
    // Both documents are compared by address and are not owned, so the test keeps them alive while
    // they are set here.
    IServerDocument* DatabaseLink = nullptr;
    QStringList PrintableKinds;
    // The order matters: FindPredefinedOutput counts through this list.
    std::vector<atlasdesk::TReportOutput> Outputs;
    QStringList GeneratedFiles;
    bool GenerateSucceeds = true;
    bool Simetrix = false;
    bool ReleaseCanWork = true;
    // The log, in the order of the calls. Plain questions such as IsActionPossible, IsProjectBusy
    // or CanPrintDocumentKind leave no line. Where the last argument is empty the line ends in a
    // space, as in "RunIntLibMaker ", and an expected text must have it too.
    QStringList Calls;

    // Writes a null project as "nil", so that the log shows a missing argument in its place
    // instead of a gap.
    static QString Name(const atlasdesk::TProject* Project) {
        return Project ? Project->GetProjectFileName() : QStringLiteral("nil");
    }
    static QString Name(const atlasdesk::TSourceDocument* Document) {
        // The file name without its folder, so expected lines do not depend on the directory a
        // test runs in: "/tmp/x/Top.SchDoc" is logged as "Top.SchDoc".
        return Document ? QFileInfo(Document->FullPath()).fileName() : QStringLiteral("nil");
    }

    // ---- IMessagesService
    void HandleConfigure(const QString& Parameters) override { Calls << "HandleConfigure " + Parameters; }
    bool IsActionPossible(const QString&) override { return Possible; }
    QString Grouping() override { return GroupingName; }
    // The request is logged whether or not the position counts as found; OutputPositionFound
    // decides the answer alone.
    bool ShowOutputPosition(int64_t Position) override {
        Calls << QStringLiteral("ShowOutputPosition %1").arg(Position);
        return OutputPositionFound;
    }
    void StartFindReplaceInFiles(const QString& Parameters) override {
        Calls << "StartFindReplaceInFiles " + Parameters;
    }
    // ---- IComparatorService
    bool IsLiveDifference(int64_t Number) override {
        return std::find(LiveDifferences.begin(), LiveDifferences.end(), Number) != LiveDifferences.end();
    }
    void CrossProbeDifference(int64_t Number) override {
        Calls << QStringLiteral("CrossProbeDifference %1").arg(Number);
    }
    // ---- IProjectToolsService
    void RunEmbeddedProjectWizard() override { Calls << "RunEmbeddedProjectWizard"; }
    void RunFpgaProjectWizard() override { Calls << "RunFpgaProjectWizard"; }
    void ShowHarnessDefinitionResolver() override { Calls << "ShowHarnessDefinitionResolver"; }
    // ---- IFpgaPcbService
    void RunSignalManager(atlasdesk::TProject* Project, atlasdesk::TSourceDocument* Document,
                          const QString& Configuration) override {
        // The quotes make an empty configuration visible, as in "RunSignalManager Top.PrjFpg nil
        // ''".
        Calls << QStringLiteral("RunSignalManager %1 %2 '%3'")
                     .arg(Name(Project), Name(Document), Configuration);
    }
    void RunPinSwapSetup(atlasdesk::TProject* Project, atlasdesk::TSourceDocument* Document,
                         const QString& UniqueId, bool Compile) override {
        Calls << QStringLiteral("RunPinSwapSetup %1 %2 %3 %4")
                     .arg(Name(Project), Name(Document), UniqueId, Compile ? "True" : "False");
    }
    void GeneratePcbProject(atlasdesk::TProject* Project) override {
        Calls << "GeneratePcbProject " + Name(Project);
    }
    void GenerateFpgaProject(atlasdesk::TProject* Project, atlasdesk::TSourceDocument* Document) override {
        Calls << "GenerateFpgaProject " + Name(Project) + u' ' + Name(Document);
    }
    void UpdateFpgaProjectsFromPcb(atlasdesk::TSourceDocument* Document, const QString& Parameters) override {
        Calls << "UpdateFpgaProjectsFromPcb " + Name(Document) + u' ' + Parameters;
    }
    void GenerateTestFpgaProject(const QString& Parameters) override {
        Calls << "GenerateTestFpgaProject " + Parameters;
    }
    void ShowWorkspaceMap() override { Calls << "ShowWorkspaceMap"; }
    void RunFpgaProjectImporter() override { Calls << "RunFpgaProjectImporter"; }
    // ---- IEmbeddedService
    bool IsProjectBusy(atlasdesk::TProject&) override { return Busy; }
    QString ToolchainName(atlasdesk::TProject&) override { return Toolchain; }
    // ---- IOutputService
    InterfacePtr<IDocumentProcesses>
    OutputJobProcesses(const InterfacePtr<IServerDocument>& Document) override {
        // The document is tested first because OutputJob is null until a test sets it: comparing
        // alone would take a null document for the output job. On a match the fake returns itself,
        // and the calls that follow arrive in Run and State at the end of the class.
        return Document && Document.Get() == OutputJob ? this : nullptr;
    }
    bool CanPrintDocumentKind(const QString& Kind) override {
        // Nothing can be printed until the test lists kinds, as the list starts empty.
        return PrintableKinds.contains(Kind, Qt::CaseInsensitive);
    }
    void PrintDocument(atlasdesk::TProject& Project, atlasdesk::TSourceDocument& Document,
                       const QString& Action) override {
        Calls << "PrintDocument " + Name(&Project) + u' ' + Name(&Document) + u' ' + Action;
    }
    // Looks for an output by its place within the category and, failing that, by its name. With
    // Outputs A/Bom, B/Gerber, A/Netlist, category A and index 2 give Netlist; index 3 with the
    // kind "bom" falls back to Bom. When neither fits, Output is left untouched.
    bool FindPredefinedOutput(const QString& Category, int32_t Index, const QString& Kind,
                              atlasdesk::TReportOutput& Output) override {
        int32_t counted = 0;
        for (const atlasdesk::TReportOutput& output : Outputs)
            if (output.Category == Category && ++counted == Index) {
                Output = output;
                return true;
            }
        for (const atlasdesk::TReportOutput& output : Outputs)
            if (output.Category == Category && !Kind.isEmpty() &&
                output.Name.compare(Kind, Qt::CaseInsensitive) == 0) {
                Output = output;
                return true;
            }
        return false;
    }
    bool GenerateOutput(atlasdesk::TProject& Project, atlasdesk::TSourceDocument* Document,
                        atlasdesk::TReportOutput Output, int32_t CompileMode, bool DoGenerate,
                        bool DoEditProperties, QStringList& Files) override {
        // The arg() calls fill the lowest free places in turn: three names, then the mode, then
        // the two flags. A typical line is "GenerateOutput Board.PrjPcb nil Bom 1 generate no
        // edit".
        Calls << QStringLiteral("GenerateOutput %1 %2 %3 %4 %5 %6")
                     .arg(Name(&Project), Name(Document), Output.Name)
                     .arg(CompileMode)
                     .arg(DoGenerate ? "generate" : "no generate", DoEditProperties ? "edit" : "no edit");
        // The files are handed over whatever DoGenerate and GenerateSucceeds say, so a test of a
        // failure that should yield no files leaves GeneratedFiles empty.
        Files = GeneratedFiles;
        return GenerateSucceeds;
    }
    bool IsSimetrixInstalled() override { return Simetrix; }
    void RunPdfExportWizard() override { Calls << "RunPdfExportWizard"; }
    void ExportProjectToSimetrix(atlasdesk::TProject* Project) override {
        Calls << "ExportProjectToSimetrix " + Name(Project);
    }
    void ExportDocumentToSimetrix(const InterfacePtr<IServerDocument>& Document) override {
        // Checked first, as a null document has no file name to ask for; it is logged as "nil", as
        // Name does for projects and documents.
        Calls << "ExportDocumentToSimetrix " +
                     (Document ? QFileInfo(Document->GetFileName()).fileName() : "nil");
    }
    // ---- IReleaseService
    bool CanWorkOn(const QString&, atlasdesk::TProject*) override { return ReleaseCanWork; }
    // The release service's Run. It shares its name with the document processes' Run and is told
    // apart by its second parameter; in the log the two begin with "Release" and "document Run".
    void Run(const QString& Action, atlasdesk::TProject* Project) override {
        Calls << "Release " + Action + u' ' + Name(Project);
    }
    // ---- IImportService
    InterfacePtr<IDocumentProcesses>
    DatabaseLinkProcesses(const InterfacePtr<IServerDocument>& Document) override {
        // Works as OutputJobProcesses does, with DatabaseLink. Both hand out this same object, so
        // the log lines of Run and State do not tell which of the two documents was asked.
        return Document && Document.Get() == DatabaseLink ? this : nullptr;
    }
    void RunDesignDatabaseImportWizard(QStringList Files) override {
        // The files become one comma-separated word: "a.ddb" and "b.ddb" are logged as
        // "a.ddb,b.ddb".
        Calls << "RunDesignDatabaseImportWizard " + Files.join(u',');
    }
    void RunOrcadImportWizard() override { Calls << "RunOrcadImportWizard"; }
    void RunThirdPartyIPWizard() override { Calls << "RunThirdPartyIPWizard"; }
    void RunSplitLibraries() override { Calls << "RunSplitLibraries"; }
    void RunLibraryToSVN(const QString& Parameters) override { Calls << "RunLibraryToSVN " + Parameters; }
    void RunIntLibMaker(const QString& Parameters) override { Calls << "RunIntLibMaker " + Parameters; }
    // ---- IDocumentProcesses: the output job's and the database link's entries
    void Run(const QString& Process, TProcessCall& Call) override {
        Calls << "document Run " + Process + u' ' + Call.Parameters().GetState_ToString();
    }
    // Unlike the other questions, this one is logged. The caption and the check mark are values a
    // test can recognise as coming from the document's processes; the other fields of State stay
    // as the caller set them.
    void State(const QString& Process, const QString& Parameters, atlasdesk::TProcessState& State) override {
        Calls << "document State " + Process + u' ' + Parameters;
        State.Caption = QStringLiteral("From the document");
        State.Checked = true;
    }

private:
    // The services that were in place before. A void pointer must be cast back to the very
    // interface type it came from, which the destructor does field by field; a new service needs a
    // field here, a Set call in the constructor at the same place and its counterpart in the
    // destructor.
    struct {
        void* Messages;
        void* Comparator;
        void* Tools;
        void* Fpga;
        void* Embedded;
        void* Output;
        void* Release;
        void* Import;
    } FPrevious{};
};

} // namespace testing_support
