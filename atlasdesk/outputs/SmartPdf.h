// The one-step export to PDF ("Atlasdesk:ExportToPDF"): the wizard's answers, remembered per
// project in its option storage, make an output job in memory (schematic prints, PCB prints
// and a bill of materials enabled in its "Publish To PDF" medium), which is published
// through the ordinary PDF publishing and, when asked, saved as an ".OutJob" document of the
// project.
//
// Stored values: section "SmartPDF" (AutoOpenFile, AutoOpenOutJob) and "SmartPDFSettings"
// (the others); Booleans "-1" and "0", numbers in decimal, OutputFileName as a parameter
// string of file name = PDF path pairs. A value that does not convert keeps its default and
// is logged.
#pragma once

#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

namespace atlasdesk {

class TOutputConfiguration;
class TOutputGroup;
class TProject;
class TWizardPDFForm;

class TExporterSettings {
public:
    // The defaults, then the project's bill-of-materials default, then what the project keeps.
    explicit TExporterSettings(TProject* AProject);

    bool AutoOpenFile = true;
    bool AutoOpenOutJob = true;
    bool ProjectMode = true;
    int32_t ZoomPrecision = 50;
    bool AddNetsInformation = true;
    bool AddNetPins = true;
    bool AddNetNetLabels = true;
    bool AddNetPorts = true;
    bool ExportBOM = false;
    QString TemplateFilename;
    bool TemplateStoreRelative = true;
    int32_t PCB_PrintColor = 0;
    int32_t SCH_PrintColor = 0;
    bool SCH_ShowNoErc = true;
    bool SCH_ShowParameter = true;
    bool SCH_ShowProbes = true;
    bool SCH_ShowBlankets = true;
    // "file name=PDF path|..."
    QString OutputFileNames;
    bool SCH_ExpandLogicalToPhysical = false;
    QString SCH_VariantName;
    bool SCH_ExpandComponentDesignators = true;
    bool SCH_ExpandNetlabels = false;
    bool SCH_ExpandPorts = false;
    bool SCH_ExpandSheetNumber = false;
    bool SCH_ExpandDocumentNumber = false;
    bool SCH_HasExpandLogicalToPhysicalSheets = false;
    bool SaveSettingsToOutJob = true;

    // Not stored.
    QString OutputPath;
    QStringList SelectedFiles;
    QString OutJobFileName;
    bool SchematicsSelected = false;
    TOutputConfiguration* BOMConfiguration = nullptr;
    // Stored values that did not convert, one line each (key and value).
    QStringList LoadProblems;

    TProject* Project() const { return FProject; }
    TOutputConfiguration* DefaultPCBPrintConfiguration();
    void Load();
    void Save();
    void ReadBOMDefault();
    void ReadPhysicalDefault();
    // OutputPath, else the project's (or the current document's) path with ".pdf".
    QString GetPDFPath() const;
    // The entry of OutputFileNames for the file name; empty when none.
    QString OutputFileNameFor(const QString& FileName) const;
    void SetOutputFileNameFor(const QString& FileName, const QString& Path);

private:
    TProject* FProject;
    TOutputConfiguration* FDefaultPCBPrint = nullptr;
    bool FDefaultPCBPrintLooked = false;
};

// The current project's full path, "Default" without one; the current view's document.
QString GetCurrentProjectPath();
QString GetCurrentDocumentPath();

class TExporter {
public:
    explicit TExporter(TProject* AProject);
    ~TExporter();
    std::unique_ptr<TExporterSettings> Settings;
    std::unique_ptr<TOutputGroup> OutputGroup;

    // What the wizard's answers make: the outputs of the PDF medium, in group order.
    void BuildOutputJob();
    std::vector<TOutputConfiguration*> PdfOutputs() const;
    // False (after saying why) when the PDF cannot be written, and when no page was published.
    bool Export();
    void SaveOutputJob();
    void OpenOutputJob();
    // The message for a PDF that cannot be opened for writing; empty when it can.
    static QString PdfInUseMessage(const QString& Path);

private:
    TOutputConfiguration* AddSchematicPrint(const QString& FileName);
    TOutputConfiguration* AddPcbPrint(const QString& FileName);
    TOutputConfiguration* AddBillOfMaterials();
    TProject* FProject;
};

// The whole command: the wizard, then the export under the hourglass, then the output job.
void RunSmartPDF();

// Runs the wizard on the settings; true with OK. A seam for tests and the host.
bool RunPdfExportWizardForm(TExporterSettings& Settings);

} // namespace atlasdesk
