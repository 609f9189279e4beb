// A project's outputs as the output job keeps them: groups of configured outputs (a print,
// a report, a set of generated files) and the media they go to (printer, PDF, web,
// generated files). Each output refers to a predefined output of the output manager and is
// connected to its module's generator only inside a generation scope, which nests: the
// outermost begin initialises the generator, the outermost end releases it.
//
// Positions: within a group the outputs enabled in one medium hold the positions 1, 2, ...
// of that medium, each position held once.
//
// A group is stored as the ini section "OutputGroup" + number: the media as "OutputMedium"
// m with "_Type" ("Printer", "Publish" (also read as "PublishToPDF"), "PublishToWeb",
// "GeneratedFiles"), their settings in the sections "PublishSettings" and
// "GeneratedFilesSettings"; the outputs as "OutputType" n, "OutputName" n, ...,
// "OutputEnabled" n "_OutputMedium" m (the position, 0 when not enabled there) and the
// parameters "Configuration" n "_Name" j / "_Item" j. Booleans are "1" and "0". A medium of
// an unknown type, a web medium of an unknown kind and an output of an unknown type are
// skipped; everything around them is kept.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include "atlasdesk/model/ModelObjects.h"
#include "atlasdesk/outputs/OutputManager.h"
#include "atlasdesk/outputs/PublishSettings.h"
#include "atlasdesk/printing/PrintOptions.h"
#include "platform/Interfaces.h"

class TAtomicFile;
class TCustomIniFile;

namespace atlasdesk {

class TProject;
class TSourceDocument;
class TOutputGroup;
class TGeneratedPage;
class TEnhancedPrinter;
class TOutputMedium;

// The file a printed bill of materials names in its document text ("file|sheet"), relative
// names taken from the project's folder; empty when the text names none.
QString BomSpreadsheetOfDocumentText(const QString& DocumentText, const TProject* Project);

class TOutputConfiguration : public TConnective {
    ATLASDESK_MODEL_CLASS(TOutputConfiguration, TConnective)
public:
    TOutputConfiguration(TOutputGroup* AGroup, uint8_t AFlags, const TPredefinedOutput* APredefinedOutput,
                         const QString& AName);
    ~TOutputConfiguration() override;
    TOutputGroup* Group = nullptr; // the owner
    QString Name;
    // A project document's file name, "[Project]", "[Project Physical Documents]" or empty;
    // the concrete document inside a generation scope, cleared at its end.
    QString DocumentPath;
    QString VariantName;
    // "OutputDefault": the print used for documents of its kind when several could print them.
    bool IsDefault = false;
    TPageOptions PageOptions;
    bool PageOptionsSet = false;
    // The output this configures; nil for one made without the output manager.
    const TPredefinedOutput* PredefinedOutput = nullptr;
    // Whose parameters the generator gets and fills; nil: this configuration's own.
    TConnective* ParameterSource = nullptr;
    // 1 shows the document in the source text, anything else the project.
    uint8_t SourceTextMode = 0;
    uint8_t Flags = 0;
    // The generator inside a generation scope; nil otherwise.
    InterfacePtr<IOutputGenerator> Generator;
    int32_t GenerationDepth = 0;

    QString GetGeneratorName() const;
    QString GetDocumentKind() const;
    TProject* GetProject() const;
    bool HasCapability(int32_t Bit) const;
    QString GetContextMenuName() override { return QString(); }
    // Page options, names, media (at the first free positions of this group) and copies
    // of the parameters.
    void Assign(TOutputConfiguration& Source);
    bool SameSettings(const TOutputConfiguration& Other) const;

    // ---- media
    // Name and position, sorted by name.
    const std::vector<std::pair<QString, int32_t>>& EnabledMedia() const { return FMedia; }
    bool IsEnabledIn(const QString& Medium) const;
    bool IsEnabledInTarget() const;
    // 0 when not enabled there.
    int32_t GetMediumPosition(const QString& Medium) const;
    void EnableIn(const QString& Medium);
    void DisableIn(const QString& Medium);
    // 0 or less disables; the outputs between the old and the new position move by one.
    void SetMediumPosition(const QString& Medium, int32_t Position);
    bool SuitsMedium(const TOutputMedium* Medium) const;
    bool SuitsMediumType(const QString& Type) const;

    // ---- documents
    QString GetDocumentPath();
    TSourceDocument* FindFirstDocument() const;
    TSourceDocument* FindOnlyDocument() const;
    bool IsProjectScoped() const;
    QString GetScopeText() const;
    QString GetSourceText(int32_t Mode) const;
    QString GetFromText() const;
    bool HasVariantChoice() const;
    bool DocumentExistsInProject(const QString& FileName) const;
    bool IsUnavailable() const;
    bool OpenDocument();

    // ---- generation
    // The document-opened answer; only the outermost scope reaches the generator.
    bool BeginGeneration();
    void EndGeneration(bool DocumentOpened = false);
    void SendPageOptions();
    bool EditProperties() override;
    bool EditPropertiesInSession();
    bool ConfigureGenerator();
    // The generator's parameters into the parameter source, blank ones skipped.
    void ReadGeneratorParameters();
    TConnective& ParameterOwner() { return ParameterSource ? *ParameterSource : *this; }

    // ---- runs (OutputRun.cpp)
    // One output's files into Folder; false without a generator or folder.
    bool GenerateFiles(QString Folder, bool UseDefaultFolder);
    bool GenerateFilesTo(const QString& Folder, const QString& ParameterText);
    // A run of this output; the first file written, and all of them.
    bool GenerateOutputFiles(QString& FirstFile);
    bool GenerateOutputFileList(QString& Files);
    bool GenerateReport(QString& GeneratedFile, QString& TemplateFile);

    // ---- pages (OutputPages.cpp)
    // Built by the generator on the group's printer; "No Printer Installed" without one.
    virtual void BuildPages();
    virtual int32_t PageCount() const { return int32_t(Pages.size()); }
    // Nil outside the pages.
    virtual TGeneratedPage* GetPage(int32_t Index) const;
    void ClearPages();
    // Each on the group's printer as one job; nothing while pages are built.
    void PrintPage(int32_t Index);
    // The pages from From to To that exist, a page break between two of them.
    void PrintPageRange(int32_t From, int32_t To);
    // Builds the pages first when there are none.
    void PrintPages();
    void CopyPageToClipboard(int32_t Index);
    void ShowPrintPreview();
    // Page0.svg, Page1.svg, ... with "sizes.ini" in "Out" beside the document; raises
    // when the folder or a file cannot be written.
    void ExportPagesAsPictures();
    // The pages as SVG files of Folder named Base + number (no number for one page);
    // the files written.
    QStringList SavePagesAsPictures(const QString& Folder, const QString& Base);
    // The page's drawing as SVG text.
    QByteArray PageAsSvg(int32_t Index) const;

    std::vector<std::unique_ptr<TGeneratedPage>> Pages;
    bool BuildingPages = false;
    // Filled by the generator: how the pages tile into printouts.
    std::unique_ptr<TPageLayoutRecord> PageLayout;
    TPageOptionsRecord PrinterDescription;
    // Set for an export: the pages are drawn for files, not paper.
    bool VirtualPrinter = false;

private:
    void PrintIndexes(const std::vector<int32_t>& Indexes);
    std::vector<std::pair<QString, int32_t>>::iterator FindMedium(const QString& Medium);
    void SetPosition(const QString& Medium, int32_t Position);
    std::vector<std::pair<QString, int32_t>> FMedia;
};

class TOutputConfig_SCHPrint : public TOutputConfiguration {
    ATLASDESK_MODEL_CLASS(TOutputConfig_SCHPrint, TOutputConfiguration)
public:
    using TOutputConfiguration::TOutputConfiguration;

    // ---- page setup kept in the sheet (OutputPages.cpp)
    // A print of a schematic document (kind "SCH" or "SCHLIB") keeps its page options in
    // that document, as the hidden parameter "PageSetup" holding their parameter string;
    // the document is opened when it is not. Load backs the page options up, then reads
    // the parameter when there is one. Save removes the parameter when the options are as
    // backed up and writes it otherwise, marks the document modified when that changed it,
    // and always puts the options back as backed up. Other kinds: nothing happens.
    void LoadSchematicPageSetup();
    void SaveSchematicPageSetup();
};

class TOutputConfig_PCBPrint : public TOutputConfiguration {
    ATLASDESK_MODEL_CLASS(TOutputConfig_PCBPrint, TOutputConfiguration)
public:
    using TOutputConfiguration::TOutputConfiguration;
};

// A PCB print when the module is "PCB Print", a schematic print when the output is
// "Schematic Print" (any case), a plain output otherwise.
std::unique_ptr<TOutputConfiguration> CreateOutputConfiguration(TOutputGroup* Group, const QString& Name,
                                                                const TPredefinedOutput* Output,
                                                                uint8_t Flags = 0);
// "Gerber" outputs after all others, the rest equal.
bool CompareGerberLast(const TOutputConfiguration& A, const TOutputConfiguration& B);
// Kinds compared without case; "EDITSCRIPT" matches script kinds, not script forms.
bool DocumentKindMatches(const QString& A, const QString& B);

class TOutputMedium : public TConnective {
    ATLASDESK_MODEL_CLASS(TOutputMedium, TConnective)
public:
    explicit TOutputMedium(const QString& AName)
        : TConnective(nullptr)
        , Name(AName) {}
    QString Name;
    virtual std::unique_ptr<TOutputMedium> Clone() const;
    // The kind's type text and where it puts its output; empty for the base.
    virtual QString TypeString() const { return QString(); }
    virtual QString OutputPath() const { return QString(); }
    QString GetContextMenuName() override { return QString(); }
};

class TOutputMedium_Printer : public TOutputMedium {
    ATLASDESK_MODEL_CLASS(TOutputMedium_Printer, TOutputMedium)
public:
    using TOutputMedium::TOutputMedium;
    QString PrinterName;
    TPrinterOptions PrinterOptions;
    bool HasPrinterOptions = false;
    std::unique_ptr<TOutputMedium> Clone() const override;
    QString TypeString() const override { return QStringLiteral("Print"); }
    QString OutputPath() const override { return PrinterName; }
};

class TOutputMedium_PublishToPDF : public TOutputMedium {
    ATLASDESK_MODEL_CLASS(TOutputMedium_PublishToPDF, TOutputMedium)
public:
    using TOutputMedium::TOutputMedium;
    TPublishPDFSettings Settings;
    std::unique_ptr<TOutputMedium> Clone() const override;
    QString TypeString() const override { return QStringLiteral("PDF"); }
    QString OutputPath() const override { return Settings.OutputFilePath; }
};

class TOutputMedium_PublishToWeb : public TOutputMedium {
    ATLASDESK_MODEL_CLASS(TOutputMedium_PublishToWeb, TOutputMedium)
public:
    // File-system settings in "WebOutput" of the current project's output folder.
    explicit TOutputMedium_PublishToWeb(const QString& AName);
    TPublishWebSettings& Settings() const { return *FSettings; }
    void SetSettings(std::unique_ptr<TPublishWebSettings> ASettings);
    std::unique_ptr<TOutputMedium> Clone() const override;
    QString TypeString() const override { return QStringLiteral("Web"); }
    QString OutputPath() const override { return GetWebEntryAddress(*FSettings); }

private:
    std::unique_ptr<TPublishWebSettings> FSettings;
};

class TOutputMedium_GeneratedFiles : public TOutputMedium {
    ATLASDESK_MODEL_CLASS(TOutputMedium_GeneratedFiles, TOutputMedium)
public:
    TOutputMedium_GeneratedFiles(const QString& AName, TProject* Project)
        : TOutputMedium(AName)
        , Settings(Project) {}
    TGeneratedFilesSettings Settings;
    std::unique_ptr<TOutputMedium> Clone() const override;
    QString TypeString() const override { return QStringLiteral("Generate Files"); }
    QString OutputPath() const override { return Settings.GetAbsoluteOutputPath(); }
};

class TOutputGroup : public TConnective {
    ATLASDESK_MODEL_CLASS(TOutputGroup, TConnective)
public:
    // With the default media, the first of them the target.
    explicit TOutputGroup(TProject* AProject);
    ~TOutputGroup() override;
    TProject* Project = nullptr; // not owned
    QString Name = QStringLiteral("New Output");
    QString Description;
    // The printer's name; empty for the printer set's default.
    QString TargetPrinter;
    TPrinterOptions OwnPrinterOptions;
    bool IncludedInRelease = false;
    QString GetContextMenuName() override { return QString(); }

    // Those of the target medium when it is a printer medium, else the group's own.
    TPrinterOptions& PrinterOptions();
    // The group's printer, the printer set's default while none is set.
    QString GetPrinter() const;
    // That printer in the printer set; nil when the set has none of that name.
    TEnhancedPrinter* Printer() const;
    void SetPrinter(const QString& Printer) { TargetPrinter = Printer; }

    // ---- outputs
    TOutputConfiguration* AddOutputConfiguration(std::unique_ptr<TOutputConfiguration> Output);
    // A configuration of the output, of the class the output calls for.
    TOutputConfiguration* AddOutputConfiguration(const QString& Name, const TPredefinedOutput& Output);
    int32_t OutputerCount() const { return int32_t(FOutputs.size()); }
    // Nil outside the list.
    TOutputConfiguration* Outputer(int32_t Index) const;
    // Disabled in every medium, then taken out of the list and handed back.
    std::unique_ptr<TOutputConfiguration> RemoveOutputer(TOutputConfiguration* Output);
    void ClearOutputers();
    // Stable: outputs that compare equal keep their order.
    void SortOutputers(bool (*Less)(const TOutputConfiguration&, const TOutputConfiguration&));

    // ---- media
    // The printer medium when one was made, else the PDF medium.
    TOutputMedium* CreateDefaultMedia();
    int32_t MediumCount() const { return int32_t(FMedia.size()); }
    TOutputMedium* Medium(int32_t Index) const;
    // The first of that name (case matters).
    TOutputMedium* FindMedium(const QString& Name) const;
    TOutputMedium* AddMedium(std::unique_ptr<TOutputMedium> Medium);
    // Ahead of Before, at the end when Before is not in the list.
    void InsertMedium(TOutputMedium* Medium, TOutputMedium* Before);
    std::unique_ptr<TOutputMedium> RemoveMedium(TOutputMedium* Medium);
    void RenameMedium(TOutputMedium* Medium, const QString& NewName);
    void ClearMedia();
    QString GetTargetOutputMedium() const { return FTargetOutputMedium; }
    TOutputMedium* TargetMedium() const { return FindMedium(FTargetOutputMedium); }
    // A printer medium's printer and options become the group's.
    void SetTargetOutputMedium(const QString& Name);
    bool IsReleaseManaged() const;

    // The section "OutputGroup" + Number, erased first.
    void WriteToIni(int32_t Number, TCustomIniFile& Ini);
    void ReadFromIni(int32_t Number, const TCustomIniFile& Ini);

    // ---- run state (OutputRun.cpp)
    QString OutputPath;
    QStringList GeneratedFiles;
    bool ReportOpen = false;
    int32_t FilesGenerated = 0;
    int32_t DocumentsPrinted = 0;
    QString TemporaryReportPath;
    QString ReportPath;
    // The report being written, moved over ReportPath when it closes.
    std::unique_ptr<TAtomicFile> ReportFile;
    // The number generators hand back with their notifications, while the group lives.
    int32_t UserDataHandle() const { return FHandle; }
    static TOutputGroup* FromUserData(int32_t Handle);

private:
    TSecretPlace SecretPlaceOf(const TCustomIniFile& Ini, const TOutputMedium& Medium) const;
    std::vector<std::unique_ptr<TOutputConfiguration>> FOutputs;
    std::vector<std::unique_ptr<TOutputMedium>> FMedia;
    QString FTargetOutputMedium;
    int32_t FHandle;
};

} // namespace atlasdesk
