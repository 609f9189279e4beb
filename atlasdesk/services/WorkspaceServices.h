// What the workspace's processes hand to the subsystems around it: the comparator, the
// project wizards and dialogs, the FPGA-PCB integration, embedded projects, the output
// subsystem (output jobs, printing, reports, exports), releases and archives, and the
// importers with the database links. Each subsystem installs its interface; while one is
// absent, the processes that need it do nothing and their menu entries answer as they do
// without it.
#pragma once

#include <cstdint>

#include <QString>
#include <QStringList>

#include "platform/Interfaces.h"

class IServerDocument;
class TProcessCall;

namespace atlasdesk {

class TProject;
class TSourceDocument;

// What a state procedure answers: Enabled, Checked, Visible, Caption and ImageFile, from
// the launcher's defaults.
struct TProcessState {
    bool Enabled = true;
    bool Checked = false;
    bool Visible = true;
    QString Caption;
    QString ImageFile;
};

// The process entries of a document that takes requests of its own (an output job, a
// database link): the run gets the caller's call, the state the parameter text.
class IDocumentProcesses {
public:
    virtual ~IDocumentProcesses() = default;
    virtual void Run(const QString& Process, TProcessCall& Call) = 0;
    virtual void State(const QString& Process, const QString& Parameters, TProcessState& State) = 0;
};

// The comparator's differences are named by numbers in message call-backs.
class IComparatorService {
public:
    virtual ~IComparatorService() = default;
    // Whether the number names a difference that is still alive.
    virtual bool IsLiveDifference(int64_t Number) = 0;
    virtual void CrossProbeDifference(int64_t Number) = 0;
};

class IProjectToolsService {
public:
    virtual ~IProjectToolsService() = default;
    virtual void RunEmbeddedProjectWizard() = 0;
    virtual void RunFpgaProjectWizard() = 0;
    virtual void ShowHarnessDefinitionResolver() = 0;
};

class IFpgaPcbService {
public:
    virtual ~IFpgaPcbService() = default;
    // Configuration empty: none.
    virtual void RunSignalManager(TProject* Project, TSourceDocument* Document,
                                  const QString& Configuration) = 0;
    virtual void RunPinSwapSetup(TProject* Project, TSourceDocument* Document, const QString& UniqueId,
                                 bool Compile) = 0;
    virtual void GeneratePcbProject(TProject* Project) = 0;
    virtual void GenerateFpgaProject(TProject* Project, TSourceDocument* Document) = 0;
    virtual void UpdateFpgaProjectsFromPcb(TSourceDocument* Document, const QString& Parameters) = 0;
    virtual void GenerateTestFpgaProject(const QString& Parameters) = 0;
    virtual void ShowWorkspaceMap() = 0;
    virtual void RunFpgaProjectImporter() = 0;
};

class IEmbeddedService {
public:
    virtual ~IEmbeddedService() = default;
    // An embedded project reports itself busy while its tools run.
    virtual bool IsProjectBusy(TProject& Project) = 0;
    // The toolchain an embedded project builds with ("Borvale ARM" ...).
    virtual QString ToolchainName(TProject& Project) = 0;
};

// A predefined output as the report processes see it: its name, caption and category,
// the process that runs it and the name of the generator that owns it.
struct TReportOutput {
    QString Name;
    QString Caption;
    QString Category;
    // A process name, optionally followed by "|" and its parameter text.
    QString ProcessForRun;
    QString GeneratorName;
};

class IOutputService {
public:
    virtual ~IOutputService() = default;
    // The process entries of the output job that Document is; nil for any other document.
    virtual IDocumentProcesses* OutputJobProcesses(IServerDocument* Document) = 0;
    // Whether a predefined output for documents of Kind can generate pages.
    virtual bool CanPrintDocumentKind(const QString& Kind) = 0;
    // Prints through the document's output configuration; Action as "Print" names it.
    virtual void PrintDocument(TProject& Project, TSourceDocument& Document, const QString& Action) = 0;
    // The Index-th output (from 1) of the category, else the first named Kind; false when none.
    virtual bool FindPredefinedOutput(const QString& Category, int32_t Index, const QString& Kind,
                                      TReportOutput& Output) = 0;
    // Generates the output; the files it wrote go to Files. False when it did not succeed.
    virtual bool GenerateOutput(TProject& Project, TSourceDocument* Document, const TReportOutput& Output,
                                int32_t CompileMode, bool DoGenerate, bool DoEditProperties,
                                QStringList& Files) = 0;
    virtual bool IsSimetrixInstalled() = 0;
    virtual void RunPdfExportWizard() = 0;
    virtual void ExportProjectToSimetrix(TProject* Project) = 0;
    virtual void ExportDocumentToSimetrix(IServerDocument* Document) = 0;
};

// The snapshot creator ("ProjectSnapshot"), the archiver ("Archive") and the release
// manager ("ProjectRelease").
class IReleaseService {
public:
    virtual ~IReleaseService() = default;
    virtual bool CanWorkOn(const QString& Action, TProject* Project) = 0;
    virtual void Run(const QString& Action, TProject* Project) = 0;
};

class IImportService {
public:
    virtual ~IImportService() = default;
    // The process entries of the database link that Document is; nil for any other document.
    virtual IDocumentProcesses* DatabaseLinkProcesses(IServerDocument* Document) = 0;
    virtual void RunDesignDatabaseImportWizard(const QStringList& Files) = 0;
    virtual void RunOrcadImportWizard() = 0;
    virtual void RunThirdPartyIPWizard() = 0;
    virtual void RunSplitLibraries() = 0;
    virtual void RunLibraryToSVN(const QString& Parameters) = 0;
    virtual void RunIntLibMaker(const QString& Parameters) = 0;
};

// The installed services (not owned); each setter answers the one it replaced.
IComparatorService* SetComparatorService(IComparatorService* Service);
IComparatorService* ComparatorService();
IProjectToolsService* SetProjectToolsService(IProjectToolsService* Service);
IProjectToolsService* ProjectToolsService();
IFpgaPcbService* SetFpgaPcbService(IFpgaPcbService* Service);
IFpgaPcbService* FpgaPcbService();
IEmbeddedService* SetEmbeddedService(IEmbeddedService* Service);
IEmbeddedService* EmbeddedService();
IOutputService* SetOutputService(IOutputService* Service);
IOutputService* OutputService();
IReleaseService* SetReleaseService(IReleaseService* Service);
IReleaseService* ReleaseService();
IImportService* SetImportService(IImportService* Service);
IImportService* ImportService();

} // namespace atlasdesk
