// Where a project's outputs go and how they are made: the output and log folders and how
// a generation run prepares them, the seven output groups filled from the predefined
// outputs, the print commands on a document, the run of one predefined output, and the
// stored PDF print configuration with its section "SmartPDF". The output manager and the
// generation machinery are the output jobs' (TOutputServices); without them no group is
// filled and nothing is generated.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

class TCustomIniFile;

namespace atlasdesk {

class TProject;
class TSourceDocument;
class TOutputGroup;
class TOutputConfiguration;
struct TPredefinedOutput;

inline constexpr int32_t cOutputGroupKindCount = 7;

// "Netlist", "Simulator", "Documentation", "Assembly", "Fabrication", "Report", "Other".
QString OutputGroupKindName(int32_t Kind);

// The print actions of the print command; an unknown name is ePrint_PageSetup.
enum TPrintAction : int32_t {
    ePrint_PageSetup,
    ePrint_PrintDocument,
    ePrint_PrintVariant,
    ePrint_PrintWithDialog,
    ePrint_PrinterSetup,
    ePrint_PrintSelection,
    ePrint_Preview,
    ePrint_ToFile,
};
TPrintAction PrintActionOfName(const QString& Name);
// The "Action" of a print command's parameters.
TPrintAction StrToPrintAction(const QString& Parameters);

// What the output jobs serve: the output manager's predefined outputs and the generation
// of one configuration.
class TOutputServices {
public:
    virtual ~TOutputServices() = default;
    // Whether any output is defined: with none, the stored groups cannot be read and stay
    // as they are.
    virtual bool Available() { return true; }
    virtual const TPredefinedOutput* FindPredefinedOutput(const QString& Name) = 0;
    // In the manager's order.
    virtual std::vector<const TPredefinedOutput*> PredefinedOutputsOfKind(int32_t GroupKind) = 0;

    // Nestable.
    virtual void BeginGeneration(TOutputConfiguration& Output) = 0;
    virtual void EndGeneration(TOutputConfiguration& Output) = 0;
    // The configure step before generation (report setup, properties or page setup by
    // capability); false when the user cancelled.
    virtual bool ConfigureBeforeGeneration(TOutputConfiguration& Output) = 0;
    // The group's generation of the output; the files it made.
    virtual bool Generate(TOutputConfiguration& Output, QStringList& GeneratedFiles) = 0;

    enum TPageSetupAnswer : int32_t {
        ePageSetupCancel = 0,
        ePageSetupPrint = 2,
        ePageSetupPreview = 3,
        ePageSetupProperties = 5
    };
    // The page setup dialog with the shared print options.
    virtual int32_t PageSetupDialog(TOutputConfiguration& Output, uint32_t Options) = 0;
    virtual uint32_t PrintOptions() = 0;
    // The print dialog of the output's group; true when confirmed.
    virtual bool PrintDialog(TOutputConfiguration& Output) = 0;
    virtual void PrintPages(TOutputConfiguration& Output) = 0;
    virtual void ShowPrintPreview(TOutputConfiguration& Output) = 0;
    virtual void RebuildPages(TOutputConfiguration& Output) = 0;
    virtual void PrintToFiles(TOutputConfiguration& Output) = 0;
    // True when confirmed.
    virtual bool EditProperties(TOutputConfiguration& Output) = 0;
    // The page settings kept with a schematic document, taken before and stored after.
    virtual void TakeDocumentPageSettings(TOutputConfiguration&, const QString&) {}
    virtual void StoreDocumentPageSettings(TOutputConfiguration&, const QString&) {}
    virtual void SetSingleDocumentMode(TOutputConfiguration&, bool) {}
};
// The installed services; nil when none. Returns the previous one. Not owned.
TOutputServices* SetOutputServices(TOutputServices* Services);
TOutputServices* OutputServices();

// Bit of the shared print options: the page setup dialog offers the properties.
inline constexpr uint32_t cPrintOptionProperties = 0x20;

class TProjectOutputs {
public:
    explicit TProjectOutputs(TProject& AProject);
    ~TProjectOutputs();

    // The output folder with a trailing "/", made when missing: a stamped sibling with
    // TimestampOutput, the documents copied in with ArchiveProject, the output's own
    // sub-folder with SeparateFolders. A folder that cannot be made or a copy that fails
    // raises, naming it.
    QString PrepareOutputFolder(const QString& OutputName);
    // The log folder with a trailing "/", made when missing.
    QString InitializeLogFolder();
    // "<date> <time>" in the system's short date and long time formats, with each of
    // * / : < > ? \ | turned into "-".
    static QString TimeStamp();

    // The group of a kind (0 to 6), made on first use and then (when Fill) given a
    // configuration for every predefined output of its kind it has none for. Nil outside
    // the kinds.
    TOutputGroup* GetOutputGroup(int32_t Kind, bool Fill = true);
    // The first configuration whose predefined output has that name (any case), groups 0
    // to 6 in order, each made and filled first as GetOutputGroup does; nil.
    TOutputConfiguration* FindOutputer(const QString& Name);
    TOutputConfiguration* FindConfigurationOfOutput(const TPredefinedOutput* Output);
    // The default print of the document's kind, else any print of it; without one an error
    // box says so and the result is nil.
    TOutputConfiguration* FindPrintConfiguration(TSourceDocument* Document);
    // Nil: the workspace's focused document.
    void PrintDocument(TSourceDocument* Document, TPrintAction Action);
    // Whether the output was generated; GeneratedFiles gets the files it made.
    bool RunPredefinedOutput(TSourceDocument* Document, const TPredefinedOutput* Output, int32_t CompileMode,
                             bool Generate, bool EditProperties, QStringList& GeneratedFiles);

    // Sections "OutputGroup1" to "OutputGroup7": the groups in the order of their kinds with
    // their configurations (the stored PDF print configuration has a section of its own).
    // Without the output jobs, or while no output is defined, nothing is written or read,
    // and the file's sections stay as they are.
    void WriteOutputGroupSections(TCustomIniFile& Ini);
    // Each configuration goes into the group of its output's kind; every group is then
    // completed with the predefined outputs it lacks.
    void ReadOutputGroupSections(const TCustomIniFile& Ini);

    // The stored PDF print configuration ("PCB Prints" of the output "Composite"), made on
    // first use; nil without that output.
    TOutputConfiguration* GetSmartPdfPrints();
    void WriteSmartPdfSection(TCustomIniFile& Ini);
    void ReadSmartPdfSection(const TCustomIniFile& Ini);

    // The document's folder relative to the output folder with a trailing "/", when it is
    // a direct sub-folder of it; else empty.
    QString GetOutputSubFolder(const TSourceDocument& Document) const;

private:
    // Named for its kind and given a configuration of every predefined output of its kind
    // that it has none of.
    void CompleteGroup(int32_t Kind, TOutputGroup& Group);
    void ReadOutputGroupSection(const TCustomIniFile& Ini, const QString& Section);
    TSourceDocument* DocumentOrFocused(TSourceDocument* Document) const;
    // The project's first document of a kind the output reads; its first document else.
    TSourceDocument* FirstDocumentFor(const TPredefinedOutput& Output) const;
    TProject& FProject;
    std::array<std::unique_ptr<TOutputGroup>, cOutputGroupKindCount> FGroups;
    TOutputConfiguration* FSmartPdf = nullptr;
};

} // namespace atlasdesk
