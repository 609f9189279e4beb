/*
 * Publishes the current project or document to one PDF, from stored settings through a wizard to a
 * generated output job. RunSmartPDF builds a TExporter, whose settings first take defaults from
 * the project's outputs and then the stored values; the wizard edits them, and they are saved
 * before publishing starts. Export turns them into print and bill of materials configurations in a
 * private output group and hands those enabled for the PDF medium to the publisher. The same group
 * is written to an output job file afterwards if the user asked for that. The project's current
 * variant is switched during the export and put back when it ends.
 */
#include "atlasdesk/outputs/SmartPdf.h"

#include <sys/file.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/outputs/Form_Wizard_PDF.h"
#include "atlasdesk/outputs/JobHandler.h"
#include "atlasdesk/outputs/OutputManager.h"
#include "atlasdesk/outputs/TocObjects.h"
#include "atlasdesk/projects/OutputConfigurations.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectOptionStorage.h"
#include "atlasdesk/projects/ProjectOutputs.h"
#include "atlasdesk/projects/ProjectVariants.h"
#include "atlasdesk/projects/ProjectWorkspace.h"
#include "atlasdesk/workspace/Workspace.h"
#include "platform/Exception.h"
#include "platform/IniFiles.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/idl/PCBServerInterfaces.h"
#include "rtl/util/Rt_Param.h"

namespace atlasdesk {

namespace {

const QString cSmartPdf = QStringLiteral("SmartPDF");
const QString cSmartPdfSettings = QStringLiteral("SmartPDFSettings");

bool SameName(const QString& A, const QString& B) {
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

// The stored form of a Boolean, which TextToBool reads back: any whole number other than 0 counts
// as true, so "-1" returns as true.
QString BoolText(bool Value) {
    return Value ? QStringLiteral("-1") : QStringLiteral("0");
}

// The class library's text to Boolean: a whole number (not 0 is true) or true/false.
bool TextToBool(const QString& Text, bool& Value) {
    const QString t = Text.trimmed();
    bool number = false;
    const qlonglong n = t.toLongLong(&number);
    if (number) {
        Value = n != 0;
        return true;
    }
    if (SameName(t, QStringLiteral("true"))) return Value = true, true;
    if (SameName(t, QStringLiteral("false"))) return Value = false, true;
    return false;
}

QString FileNameOf(const QString& Path) {
    return QFileInfo(QString(Path).replace(u'\\', u'/')).fileName();
}

// Replaces the last extension and turns backslashes into slashes, so "C:\Work\amp.PrjPcb" with
// ".pdf" becomes "C:/Work/amp.pdf". A bare name gets the current folder: "Default" becomes
// "./Default.pdf". An empty path stays empty, so callers can still tell that there is no file.
QString WithExtension(const QString& Path, const QString& Extension) {
    if (Path.isEmpty()) return Path;
    const QFileInfo info(QString(Path).replace(u'\\', u'/'));
    return info.path() + u'/' + info.completeBaseName() + Extension;
}

// One stored field: its section, key and how it is read and written.
struct TStoredField {
    const QString* Section;
    const char* Key;
    bool* Flag = nullptr;
    int32_t* Number = nullptr;
    QString* Text = nullptr;
};

// The one table behind both Load and Save, so a setting that should persist needs a single row
// here and the two directions cannot drift apart. Section and key are the names under which
// existing projects hold their values; changing one makes the stored value unreachable and brings
// the default back.
std::vector<TStoredField> StoredFields(TExporterSettings& S) {
    const QString* a = &cSmartPdf;
    const QString* b = &cSmartPdfSettings;
    return {
        {a, "AutoOpenFile", &S.AutoOpenFile},
        {a, "AutoOpenOutJob", &S.AutoOpenOutJob},
        {b, "ProjectMode", &S.ProjectMode},
        {b, "ZoomPrecision", nullptr, &S.ZoomPrecision},
        {b, "AddNetsInformation", &S.AddNetsInformation},
        {b, "AddNetPins", &S.AddNetPins},
        {b, "AddNetNetLabels", &S.AddNetNetLabels},
        {b, "AddNetPorts", &S.AddNetPorts},
        {b, "ExportBOM", &S.ExportBOM},
        {b, "TemplateFilename", nullptr, nullptr, &S.TemplateFilename},
        {b, "TemplateStoreRelative", &S.TemplateStoreRelative},
        {b, "PCB_PrintColor", nullptr, &S.PCB_PrintColor},
        {b, "SCH_PrintColor", nullptr, &S.SCH_PrintColor},
        {b, "SCH_ShowNoErc", &S.SCH_ShowNoErc},
        {b, "SCH_ShowParameter", &S.SCH_ShowParameter},
        {b, "SCH_ShowProbes", &S.SCH_ShowProbes},
        {b, "SCH_ShowBlankets", &S.SCH_ShowBlankets},
        {b, "OutputFileName", nullptr, nullptr, &S.OutputFileNames},
        {b, "SCH_ExpandLogicalToPhysical", &S.SCH_ExpandLogicalToPhysical},
        {b, "SCH_VariantName", nullptr, nullptr, &S.SCH_VariantName},
        {b, "SCH_ExpandComponentDesignators", &S.SCH_ExpandComponentDesignators},
        {b, "SCH_ExpandNetlabels", &S.SCH_ExpandNetlabels},
        {b, "SCH_ExpandPorts", &S.SCH_ExpandPorts},
        {b, "SCH_ExpandSheetNumber", &S.SCH_ExpandSheetNumber},
        {b, "SCH_ExpandDocumentNumber", &S.SCH_ExpandDocumentNumber},
        {b, "SCH_HasExpandLogicalToPhysicalSheets", &S.SCH_HasExpandLogicalToPhysicalSheets},
        {b, "SaveSettingsToOutJob", &S.SaveSettingsToOutJob},
    };
}

TWorkspace* Workspace() {
    return GetCurrentWorkspace();
}

TProject* CurrentProject() {
    TWorkspace* workspace = Workspace();
    return workspace ? workspace->GetCurrentProject() : nullptr;
}

// The given project is asked first and the whole workspace second, so a document outside the
// project still gets its kind. An unknown path gives an empty kind, which BuildOutputJob matches
// to no print.
QString KindOfPath(TProject* Project, const QString& Path) {
    TSourceDocument* document = Project ? Project->FindDocumentByPath(Path) : nullptr;
    if (!document && Workspace()) document = Workspace()->FindDocumentByPath(Path);
    return document ? document->GetDocumentKind() : QString();
}

// The document's parameter of that name set to Value (added when missing).
void SetParameter(TOutputConfiguration& Output, const QString& Name, const QString& Value) {
    if (TParameter* parameter = Output.FindParameter(Name))
        parameter->Value = Value;
    else
        Output.AddParameter(Name, Value);
}

} // namespace

// Without a project the result is the word "Default" and not an empty text, so in project mode
// GetPDFPath still arrives at a file name, "Default.pdf" in the current folder.
QString GetCurrentProjectPath() {
    TProject* project = CurrentProject();
    return project ? project->GetFullPath() : QStringLiteral("Default");
}

QString GetCurrentDocumentPath() {
    const InterfacePtr<IClient> client = Client();
    const InterfacePtr<IServerDocumentView> view = client ? client->GetCurrentView() : nullptr;
    const InterfacePtr<IServerDocument> document = view ? view->GetOwnerDocument() : nullptr;
    return document ? document->GetFileName() : QString();
}

// ---- settings

TExporterSettings::TExporterSettings(TProject* AProject)
    : FProject(AProject) {
    // The order matters: Load passes the present field values as fallbacks for missing entries.
    // The bill of materials defaults must therefore be in place first, and run the other way round
    // they would overwrite what the user had stored.
    ReadBOMDefault();
    Load();
}

TOutputConfiguration* TExporterSettings::DefaultPCBPrintConfiguration() {
    // The separate flag remembers that the lookup was made even when it found nothing, so a null
    // result is not looked up again.
    if (!FDefaultPCBPrintLooked && FProject) {
        FDefaultPCBPrint = FProject->Outputs().GetSmartPdfPrints();
        FDefaultPCBPrintLooked = true;
    }
    return FDefaultPCBPrint;
}

void TExporterSettings::Load() {
    LoadProblems.clear();
    if (!FProject) return;
    TProject_OptionStorage& storage = FProject->OptionStorage();
    for (const TStoredField& field : StoredFields(*this)) {
        const QString key = QLatin1String(field.Key);
        if (field.Text) {
            *field.Text = storage.GetExternalParameterValue(*field.Section, key, *field.Text);
            continue;
        }
        // The current value, in its stored form, is the fallback for a missing entry. A field that
        // was never stored thus converts back to itself and is not reported as a problem.
        const QString current = field.Flag ? BoolText(*field.Flag) : QString::number(*field.Number);
        const QString stored = storage.GetExternalParameterValue(*field.Section, key, current);
        bool converted = false;
        if (field.Flag) {
            converted = TextToBool(stored, *field.Flag);
        } else {
            // The number goes through a temporary because toInt returns 0 on failure, which would
            // otherwise replace the default.
            const int32_t n = stored.trimmed().toInt(&converted);
            if (converted) *field.Number = n;
        }
        // A value that does not convert keeps the default: one bad entry never locks the
        // command out.
        if (!converted) {
            LoadProblems << QStringLiteral("%1.%2=%3").arg(*field.Section, key, stored);
            qWarning().noquote() << QStringLiteral(
                                        "The stored PDF export setting %1 \"%2\" is not valid; the default "
                                        "is used")
                                        .arg(key, stored);
        }
    }
    // Numbers that convert may still be out of range. Zoom is pulled to the nearest limit, so 250
    // becomes 100 and -5 becomes 0, while a print color outside 0 to 2 falls back to 0 instead of
    // the nearest value.
    ZoomPrecision = std::clamp(ZoomPrecision, 0, 100);
    for (int32_t* color : {&PCB_PrintColor, &SCH_PrintColor})
        if (*color < 0 || *color > 2) *color = 0;
    // Must follow the loop, since it looks at the loaded SCH_HasExpandLogicalToPhysicalSheets to
    // tell whether the user's choice may be replaced by a proposal.
    ReadPhysicalDefault();
}

void TExporterSettings::Save() {
    if (!FProject) return;
    TProject_OptionStorage& storage = FProject->OptionStorage();
    storage.BeginUpdate();
    // Ends the update from a destructor, so BeginUpdate is matched even if writing a parameter
    // throws.
    struct TEnd {
        TProject_OptionStorage& S;
        ~TEnd() { S.EndUpdate(); }
    } end{storage};
    for (const TStoredField& field : StoredFields(*this)) {
        const QString value = field.Text   ? *field.Text
                              : field.Flag ? BoolText(*field.Flag)
                                           : QString::number(*field.Number);
        storage.ModifyExternalParameter(*field.Section, QLatin1String(field.Key), value);
    }
}

// Proposes a bill of materials when the project's report outputs already contain one of type
// "BOM_PartType", and takes over its template. The fields are reset first, so each early return
// leaves a defined state: no export, no template, relative storage.
void TExporterSettings::ReadBOMDefault() {
    ExportBOM = false;
    TemplateFilename.clear();
    TemplateStoreRelative = true;
    if (!FProject || !GetOutputManager().FindPredefinedOutput(QStringLiteral("BOM_PartType"))) return;
    TOutputGroup* group = FProject->Outputs().GetOutputGroup(eOutputCategory_Report);
    if (!group) return;
    for (int32_t i = 0; i < group->OutputerCount(); ++i) {
        TOutputConfiguration* output = group->Outputer(i);
        if (!output || !output->PredefinedOutput || !SameName(output->PredefinedOutput->Name, "BOM_PartType"))
            continue;
        ExportBOM = true;
        // Kept as a pointer to the project's own configuration; AddBillOfMaterials later copies
        // its options into the export's group. The loop does not stop here, so with several
        // matches the last one is kept.
        BOMConfiguration = output;
        if (const TParameter* general = output->FindParameter(QStringLiteral("General"))) {
            QString path;
            GetState_ParameterFromString(general->Value, QStringLiteral("TemplateFilename"), path);
            TemplateFilename = path;
            // A drive letter or a network prefix marks an absolute path: "C:\T\bom.xlt" and
            // "\\srv\bom.xlt" give false, "Templates\bom.xlt" gives true. An empty path counts as
            // relative.
            TemplateStoreRelative = !path.contains(u':') && !path.startsWith(QLatin1String("\\\\"));
        }
    }
}

void TExporterSettings::ReadPhysicalDefault() {
    // Until the choice has been made once, the project's first board the PCB editor has
    // proposes it: physical sheets for a board that shows physical designators (mode 0).
    if (SCH_HasExpandLogicalToPhysicalSheets || !Workspace() || !FProject) return;
    // Generated documents are appended to a local list after the logical ones, so a board among
    // the logical documents takes precedence.
    std::vector<TSourceDocument*> documents = FProject->LogicalDocuments();
    for (TSourceDocument* generated : FProject->GeneratedDocuments())
        documents.push_back(generated);
    for (TSourceDocument* document : documents) {
        const InterfacePtr<IPCB_ServerInterface> server = PcbEditorServer(true);
        if (!server) continue;
        if (!document || !SameName(document->GetDocumentKind(), "PCB")) continue;
        InterfacePtr<IPCB_Board> board;
        TDesignatorDisplayMode mode = eDesignatorDisplayMode_Logical;
        // A board that cannot be fetched, or does not tell its mode, is passed over and the next
        // one is tried. If none answers, the value from Load stays.
        if (Failed(server->Raw_GetPCBBoardByPath(document->FullPath(), board.Put())) || !board ||
            Failed(board->Raw_GetState_DesignatorDisplayMode(&mode)))
            continue;
        SCH_ExpandLogicalToPhysical = mode == eDesignatorDisplayMode_Physical;
        return;
    }
}

// OutputFileNames packs the PDF paths of several source files into one text, keyed by file name
// without folder. That way one stored field covers them all; an unknown name gives an empty path.
QString TExporterSettings::OutputFileNameFor(const QString& FileName) const {
    QString value;
    GetState_ParameterFromString(OutputFileNames, FileName, value);
    return value;
}

void TExporterSettings::SetOutputFileNameFor(const QString& FileName, const QString& Path) {
    SetState_ParameterInString(OutputFileNames, FileName, Path);
}

// An explicit OutputPath wins; otherwise the PDF is placed beside its source, so
// "/work/amp.PrjPcb" gives "/work/amp.pdf". The result is absolute, or empty when document mode
// has no current document. The emptiness test comes first because absoluteFilePath is meant for a
// real name.
QString TExporterSettings::GetPDFPath() const {
    QString path = OutputPath;
    if (path.isEmpty())
        path = WithExtension(ProjectMode ? GetCurrentProjectPath() : GetCurrentDocumentPath(), ".pdf");
    return path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
}

// ---- the exporter

TExporter::TExporter(TProject* AProject)
    : Settings(std::make_unique<TExporterSettings>(AProject))
    , OutputGroup(std::make_unique<TOutputGroup>(nullptr))
    , FProject(AProject) {}

TExporter::~TExporter() = default;

// An empty FileName stands for one print of all the project's schematics. A print already in the
// group for the same document is reused and brought up to date, so a repeated call for a file does
// not add a second one. Returns null when the "Schematic Print" type is not registered.
TOutputConfiguration* TExporter::AddSchematicPrint(const QString& FileName) {
    TOutputConfiguration* print = nullptr;
    for (int32_t i = 0; i < OutputGroup->OutputerCount() && !print; ++i) {
        TOutputConfiguration* o = OutputGroup->Outputer(i);
        if (o && o->PredefinedOutput && SameName(o->PredefinedOutput->Name, "Schematic Print") &&
            SameName(o->DocumentPath, FileName))
            print = o;
    }
    if (!print) {
        const TPredefinedOutput* output =
            GetOutputManager().FindPredefinedOutput(QStringLiteral("Schematic Print"));
        if (!output) return nullptr;
        print = OutputGroup->AddOutputConfiguration(FileName.isEmpty()
                                                        ? QStringLiteral("Schematic Prints")
                                                        : QStringLiteral("Schematic Prints of ") + FileName,
                                                    *output);
    }
    const TExporterSettings& s = *Settings;
    print->PageOptions.PrintKind = s.SCH_PrintColor;
    print->PageOptionsSet = true;
    // The print's own options, as its generator reads them.
    SetParameter(*print, QStringLiteral("PrintOptions"),
                 QStringLiteral("ShowNoERC=%1|ShowParameterSets=%2|ShowProbes=%3|ShowBlankets=%4|"
                                "ExpandDesignators=%5|ExpandNetLabels=%6|ExpandPorts=%7|ExpandSheetNumber=%8|"
                                "ExpandDocumentNumber=%9|ExpandLogicalToPhysical=%10")
                     .arg(s.SCH_ShowNoErc ? "True" : "False", s.SCH_ShowParameter ? "True" : "False",
                          s.SCH_ShowProbes ? "True" : "False", s.SCH_ShowBlankets ? "True" : "False",
                          s.SCH_ExpandComponentDesignators ? "True" : "False",
                          s.SCH_ExpandNetlabels ? "True" : "False", s.SCH_ExpandPorts ? "True" : "False",
                          s.SCH_ExpandSheetNumber ? "True" : "False",
                          s.SCH_ExpandDocumentNumber ? "True" : "False",
                          s.SCH_ExpandLogicalToPhysical ? "True" : "False"));
    print->DocumentPath = FileName;
    // Physical sheets apply to the whole project print only, where the special document name
    // replaces the empty path and the chosen variant is attached. A print of a single file keeps
    // its file name.
    if (FileName.isEmpty() && s.SCH_ExpandLogicalToPhysical) {
        print->DocumentPath = QStringLiteral("[Project Physical Documents]");
        print->VariantName = s.SCH_VariantName;
    }
    if (!print->IsEnabledIn(QStringLiteral("Publish To PDF")))
        print->EnableIn(QStringLiteral("Publish To PDF"));
    return print;
}

// Starts from the project's own PCB print setup when there is one, so its layers and options carry
// over into the PDF. The registered "PCB Print" type is preferred for a new entry and the project
// setup's type is the substitute; null comes back only when neither exists.
TOutputConfiguration* TExporter::AddPcbPrint(const QString& FileName) {
    TOutputConfiguration* standard = Settings->DefaultPCBPrintConfiguration();
    const TPredefinedOutput* output = GetOutputManager().FindPredefinedOutput(QStringLiteral("PCB Print"));
    TOutputConfiguration* print = nullptr;
    for (int32_t i = 0; i < OutputGroup->OutputerCount() && !print; ++i) {
        TOutputConfiguration* o = OutputGroup->Outputer(i);
        if (o && o->PredefinedOutput && SameName(o->PredefinedOutput->Name, "PCB Print") &&
            SameName(o->DocumentPath, FileName))
            print = o;
    }
    if (!print) {
        if (!output && !standard) return nullptr;
        print = output
                    ? OutputGroup->AddOutputConfiguration(QStringLiteral("PCB Print of ") + FileName, *output)
                    : OutputGroup->AddOutputConfiguration(QStringLiteral("PCB Print of ") + FileName,
                                                          *standard->PredefinedOutput);
    }
    // Assign has to come before the lines below: they set the document, color and page options of
    // this export over whatever was copied from the project's setup.
    if (standard) print->Assign(*standard);
    print->DocumentPath = FileName;
    print->PageOptions.PrintKind = Settings->PCB_PrintColor;
    print->PageOptionsSet = true;
    if (!print->IsEnabledIn(QStringLiteral("Publish To PDF")))
        print->EnableIn(QStringLiteral("Publish To PDF"));
    return print;
}

// One entry without a document path serves the whole project. "BOM_PartType" is the preferred type
// and "Bill of Materials" the substitute; without either the result is null and the PDF simply has
// no such part.
TOutputConfiguration* TExporter::AddBillOfMaterials() {
    TOutputConfiguration* bom = nullptr;
    for (int32_t i = 0; i < OutputGroup->OutputerCount() && !bom; ++i) {
        TOutputConfiguration* o = OutputGroup->Outputer(i);
        if (o && o->PredefinedOutput && SameName(o->PredefinedOutput->Name, "Bill of Materials") &&
            o->DocumentPath.isEmpty())
            bom = o;
    }
    if (!bom) {
        const TPredefinedOutput* output =
            GetOutputManager().FindPredefinedOutput(QStringLiteral("BOM_PartType"));
        if (!output) output = GetOutputManager().FindPredefinedOutput(QStringLiteral("Bill of Materials"));
        if (!output) return nullptr;
        bom = OutputGroup->AddOutputConfiguration(QStringLiteral("Bill of Materials"), *output);
        if (Settings->BOMConfiguration) bom->Assign(*Settings->BOMConfiguration);
        // Set again after Assign, so the name does not depend on what was copied from the
        // project's configuration.
        bom->Name = QStringLiteral("Bill of Materials");
    }
    // Done for new and reused entries alike, so the template chosen in the settings replaces the
    // one copied from the project.
    SetParameter(*bom, QStringLiteral("General"),
                 QStringLiteral("TemplateFilename=") + Settings->TemplateFilename);
    bom->VariantName = Settings->SCH_VariantName;
    if (!bom->IsEnabledIn(QStringLiteral("Publish To PDF"))) bom->EnableIn(QStringLiteral("Publish To PDF"));
    return bom;
}

// Fills the group's PDF medium and adds the prints. If the group has no such medium nothing is
// added, and Export finds the same and returns false.
void TExporter::BuildOutputJob() {
    auto* medium =
        dynamic_cast<TOutputMedium_PublishToPDF*>(OutputGroup->FindMedium(QStringLiteral("Publish To PDF")));
    if (!medium) return;
    OutputGroup->SetTargetOutputMedium(medium->Name);
    TExporterSettings& s = *Settings;
    TPublishPDFSettings& pdf = medium->Settings;
    const QString key = FileNameOf(s.ProjectMode ? GetCurrentProjectPath() : GetCurrentDocumentPath());
    const QString stored = s.OutputFileNameFor(key);
    // A path stored for this file name is taken before the general one from GetPDFPath. The key is
    // the name without folder, as in "amp.PrjPcb".
    pdf.OutputFilePath = !stored.isEmpty() ? stored : s.GetPDFPath();
    pdf.PublishMethod = ePublishMethod_OneFile;
    pdf.OpenOutput = s.AutoOpenFile;
    pdf.ZoomLevel = s.ZoomPrecision;
    pdf.FitSCHPrintSizeToDoc = false;
    pdf.FitPCBPrintSizeToDoc = false;
    pdf.GenerateNetsInfo = s.AddNetsInformation;
    pdf.MarkPins = s.AddNetPins;
    pdf.MarkNetLabels = s.AddNetNetLabels;
    pdf.MarkPortsId = s.AddNetPorts;
    if (s.ProjectMode) {
        int32_t sheets = 0, selected = 0;
        if (FProject)
            for (TSourceDocument* document : FProject->LogicalDocuments())
                if (SameName(document->GetDocumentKind(), "SCH")) {
                    ++sheets;
                    selected += s.SelectedFiles.contains(document->FullPath(), Qt::CaseInsensitive) ? 1 : 0;
                }
        // With all sheets selected, one print covers the project; with 3 sheets, selecting 3 gives
        // one print and selecting 2 gives two. The test for more than 0 matters for a project
        // without sheets, where 0 == 0 would otherwise add an empty schematic print.
        const bool wholeProject = selected > 0 && selected == sheets;
        if (wholeProject) AddSchematicPrint(QString());
        for (const QString& path : s.SelectedFiles) {
            const QString kind = KindOfPath(FProject, path);
            // Sheets are skipped here when the whole project print already covers them, while
            // boards get their own print either way. Documents of other kinds are left out.
            if (SameName(kind, "SCH") && !wholeProject)
                AddSchematicPrint(FileNameOf(path));
            else if (SameName(kind, "PCB"))
                AddPcbPrint(FileNameOf(path));
        }
    } else {
        const QString path = GetCurrentDocumentPath();
        const QString kind = KindOfPath(FProject, path);
        if (SameName(kind, "SCH"))
            AddSchematicPrint(FileNameOf(path));
        else if (SameName(kind, "PCB"))
            AddPcbPrint(FileNameOf(path));
    }
    // Outside the branches on purpose of effect: the bill of materials is added in document mode
    // too.
    if (s.ExportBOM) AddBillOfMaterials();
}

std::vector<TOutputConfiguration*> TExporter::PdfOutputs() const {
    std::vector<TOutputConfiguration*> outputs;
    for (int32_t i = 0; i < OutputGroup->OutputerCount(); ++i)
        if (TOutputConfiguration* o = OutputGroup->Outputer(i);
            o && o->IsEnabledIn(QStringLiteral("Publish To PDF")))
            outputs.push_back(o);
    return outputs;
}

// An empty text means the file can be written, which includes a file that does not exist yet.
// Otherwise the text is ready to be shown to the user.
QString TExporter::PdfInUseMessage(const QString& Path) {
    if (!QFileInfo::exists(Path)) return QString();
    QFile file(Path);
    // ReadWrite keeps the existing content, so the test itself does not damage the earlier PDF. A
    // file that cannot be opened for writing gets the same message as a locked one.
    bool usable = file.open(QIODevice::ReadWrite);
    // A viewer holding the file locked keeps it too.
    if (usable && ::flock(file.handle(), LOCK_EX | LOCK_NB) != 0) usable = false;
    // The lock served only as a test and is given back at once; it is not held while the PDF is
    // written.
    if (usable) ::flock(file.handle(), LOCK_UN);
    if (usable) return QString();
    return QDir::toNativeSeparators(Path) +
           QStringLiteral(" is in use by another program. Please close the PDF in the other program.");
}

bool TExporter::Export() {
    // Without a project nothing is exported; a project without PCB prints still gets its
    // schematics and bill of materials.
    if (!FProject) return false;
    const QString pdf = Settings->GetPDFPath();
    // Checked before the project is compiled or its variant changed, so a blocked target costs
    // nothing and leaves the project as it was.
    const QString problem = PdfInUseMessage(pdf);
    if (!problem.isEmpty()) {
        ShowError(problem);
        return false;
    }
    // Physical sheets come from the compiled project, so it is compiled before the variant is set
    // and the job is built.
    if (Settings->ProjectMode && Settings->SCH_ExpandLogicalToPhysical) FProject->CompileAndReport();
    TProjectVariant* saved = FProject->CurrentVariant();
    FProject->SetCurrentVariant(FProject->FindVariantByDescription(Settings->SCH_VariantName));
    // Restores the variant on each way out, early returns and exceptions included. In the last
    // return PublishMedium finishes before the destructor runs, so the outputs are still generated
    // with the chosen variant. If the variant is already the saved one, nothing is set.
    struct TPutBack {
        TProject* P;
        TProjectVariant* V;
        ~TPutBack() {
            if (P->CurrentVariant() != V) P->SetCurrentVariant(V);
        }
    } putBack{FProject, saved};
    OutputGroup->Project = FProject;
    BuildOutputJob();
    auto* medium =
        dynamic_cast<TOutputMedium_PublishToPDF*>(OutputGroup->FindMedium(QStringLiteral("Publish To PDF")));
    const std::vector<TOutputConfiguration*> outputs = PdfOutputs();
    if (!medium || outputs.empty()) return false;
    return PublishMedium(medium, medium->Settings, FProject, outputs, Settings->OutJobFileName);
}

void TExporter::SaveOutputJob() {
    const QString path = Settings->OutJobFileName;
    if (path.isEmpty()) return;
    TMemIniFile ini(path);
    // Clears the section first, so entries of an earlier save with more outputs do not survive
    // beside the new ones. Other sections of the file are kept.
    ini.EraseSection(QStringLiteral("OutputGroup1"));
    ini.WriteString(QStringLiteral("OutputJobFile"), QStringLiteral("Version"), QStringLiteral("1.0"));
    OutputGroup->WriteToIni(1, ini);
    // TMemIniFile works in memory; without this call nothing would reach the disk.
    ini.UpdateFile();
    // A job file saved again under the same path is already in the project, so it is neither added
    // twice nor marks the project as changed.
    if (FProject && !FProject->ContainsDocumentPath(path)) {
        FProject->AddSourceDocument(path);
        FProject->SetModified();
    }
}

void TExporter::OpenOutputJob() {
    // Output job documents open once their editor exists; until then the saved job waits in
    // the project.
}

// Works without a project as well: the settings then keep their defaults, and Export returns
// false. Leaving the wizard without confirming ends the command before anything is stored.
void RunSmartPDF() {
    TProject* project = CurrentProject();
    TExporter exporter(project);
    if (!RunPdfExportWizardForm(*exporter.Settings)) return;
    try {
        // Lives inside the try block, so it is destroyed before the handler runs and the error
        // message appears after it has ended.
        const THourGlass busy;
        // Saved before the export, so the user's choices are kept even when publishing fails.
        exporter.Settings->Save();
        // A publish that failed leaves no output job behind to publish the failure again.
        if (exporter.Export() && exporter.Settings->SaveSettingsToOutJob) {
            exporter.SaveOutputJob();
            if (exporter.Settings->AutoOpenOutJob) exporter.OpenOutputJob();
        }
    } catch (const Exception& e) {
        ShowError(e.Message());
    }
}

} // namespace atlasdesk
