/*
 * Keeps a project's output configurations in one group per output kind, runs them to print or
 * generate files, and saves them to and reads them from the project file. The work itself is done
 * by the installed TOutputServices. A run picks a document, finds or adds the output's
 * configuration, compiles when required and calls the services between BeginGeneration and
 * EndGeneration. The configuration behind GetSmartPdfPrints sits in the Composite output's group
 * but is saved in its own section, so the group writer skips it. On loading, stored configurations
 * come first and missing predefined ones are added afterwards.
 */
#include "atlasdesk/projects/ProjectOutputs.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/ModelLists.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/TextCompare.h"
#include "atlasdesk/outputs/OutputManager.h"
#include "atlasdesk/projects/OutputConfigurations.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectWorkspace.h"
#include "platform/Exception.h"
#include "platform/IniFiles.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/util/Rt_Param.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

namespace {

// Not owned, and null until SetOutputServices is called. CompleteGroup and ReadOutputGroupSection
// use it without a check and rely on their callers having made one.
TOutputServices* gServices = nullptr;

const QString cSmartPdf = QStringLiteral("SmartPDF");

// Callers append names straight to the result, so the closing slash matters: C:\Out becomes
// C:/Out/.
QString Slashed(QString Path) {
    Path.replace(u'\\', u'/');
    if (!Path.endsWith(u'/')) Path += u'/';
    return Path;
}

// Made when missing; a folder that cannot be made is an error naming it.
void MakeFolder(const QString& Folder) {
    if (QDir(Folder).exists()) return;
    if (!QDir().mkpath(Folder))
        throw EFileError(QStringLiteral("The output folder \"%1\" cannot be made").arg(Folder));
}

void CopyInto(const QString& File, const QString& Folder) {
    const QString target = Folder + QFileInfo(File).fileName();
    // A document already lying in the folder is its own target, and the remove below would delete
    // it before the copy.
    if (QFileInfo(File).absoluteFilePath() == QFileInfo(target).absoluteFilePath()) return;
    // QFile::copy does not overwrite, so an earlier copy has to go first.
    QFile::remove(target);
    if (!QFile::copy(File, target))
        throw EFileError(QStringLiteral("The document \"%1\" cannot be copied to \"%2\"").arg(File, Folder));
}

// Ends the generation that Begin started, whatever happens in between.
struct TGeneration {
    TOutputServices& Services;
    TOutputConfiguration& Output;
    TGeneration(TOutputServices& AServices, TOutputConfiguration& AOutput)
        : Services(AServices)
        , Output(AOutput) {
        // If this throws, the guard was not constructed and EndGeneration is not called. Both
        // members are references, so the services and the configuration must outlive the guard.
        Services.BeginGeneration(Output);
    }
    ~TGeneration() { Services.EndGeneration(Output); }
    TGeneration(const TGeneration&) = delete;
    TGeneration& operator=(const TGeneration&) = delete;
};

} // namespace

QString OutputGroupKindName(int32_t Kind) {
    return OutputCategoryName(Kind);
}

TPrintAction PrintActionOfName(const QString& Name) {
    // The order must follow TPrintAction, because the index found is cast to it: Preview, at index
    // 6, becomes TPrintAction(6). A new action needs its name at the matching position.
    static const char* const names[] = {"PageSetup",    "PrintDocument",  "PrintVariant", "PrintWithDialog",
                                        "PrinterSetup", "PrintSelection", "Preview",      "ToFile"};
    for (size_t i = 0; i < std::size(names); ++i)
        if (SameText(Name, QLatin1String(names[i]))) return TPrintAction(i);
    // An unknown or empty action leads to the page setup, where the user still decides whether
    // anything is printed.
    return ePrint_PageSetup;
}

TPrintAction StrToPrintAction(const QString& Parameters) {
    QString action;
    GetState_ParameterFromString(Parameters, QStringLiteral("Action"), action);
    return PrintActionOfName(action);
}

TOutputServices* SetOutputServices(TOutputServices* Services) {
    // Hands back the previous services so that a caller can install them again later.
    return std::exchange(gServices, Services);
}

TOutputServices* OutputServices() {
    return gServices;
}

TProjectOutputs::TProjectOutputs(TProject& AProject)
    : FProject(AProject) {}

TProjectOutputs::~TProjectOutputs() = default;

// Makes text that can be part of a folder name: characters that a file system may refuse become
// hyphens, so a time of 10:05:09 turns into 10-05-09. The rest follows the system's locale, so
// stamps need not sort by time.
QString TProjectOutputs::TimeStamp() {
    const QDateTime now = QDateTime::currentDateTime();
    QString stamp = QLocale::system().toString(now.date(), QLocale::ShortFormat) + u' ' +
                    QLocale::system().toString(now.time(), QLocale::LongFormat);
    for (const QChar c : QStringLiteral("*/:<>?\\|"))
        stamp.replace(c, u'-');
    return stamp;
}

// Builds the folder in steps whose order matters: the stamp goes into the name of the output
// folder, the archived documents are copied there, and only then is the output's own subfolder
// added. With the output path C:/Out, a stamp S and the output name BOM, the documents land in
// C:/Out S/ and the answer is C:/Out S/BOM/.
QString TProjectOutputs::PrepareOutputFolder(const QString& OutputName) {
    QString folder = Slashed(FProject.GetOutputPath());
    if (FProject.TimestampOutput) {
        // Takes off the closing slash so that the stamp extends the folder's name instead of
        // becoming a subfolder.
        folder.chop(1);
        folder += u' ' + TimeStamp() + u'/';
    }
    MakeFolder(folder);
    if (FProject.ArchiveProject)
        for (TSourceDocument* document : FProject.LogicalDocuments())
            CopyInto(document->FullPath(), folder);
    if (FProject.SeparateFolders) {
        folder += OutputName + u'/';
        MakeFolder(folder);
    }
    return folder;
}

QString TProjectOutputs::InitializeLogFolder() {
    const QString folder = Slashed(FProject.GetLogFolderPath());
    if (!QDir(folder).exists() && !QDir().mkpath(folder))
        throw EFileError(QStringLiteral("The log folder \"%1\" cannot be made").arg(folder));
    return folder;
}

// Makes the group on the first request and keeps it in FGroups. Fill counts only at that moment: a
// group made without it, or while no services are installed, is returned as it stands on later
// calls until CompleteGroup is run on it. Code that passes false therefore has to complete the
// group itself once its own configurations are in. A kind outside the range answers null.
TOutputGroup* TProjectOutputs::GetOutputGroup(int32_t Kind, bool Fill) {
    if (Kind < 0 || Kind >= cOutputGroupKindCount) return nullptr;
    std::unique_ptr<TOutputGroup>& group = FGroups[size_t(Kind)];
    if (group) return group.get();
    group = std::make_unique<TOutputGroup>(&FProject);
    if (Fill && gServices) CompleteGroup(Kind, *group);
    return group.get();
}

namespace {

// "Configuration" + the configuration's number + "_Name" or "_Item" + the parameter's.
QString ParameterKey(const QString& N, const char* Part, int32_t J) {
    // The first parameter of the second configuration is stored under Configuration2_Name1 and
    // Configuration2_Item1. Writer and reader both build their keys here, so the form must stay as
    // it is for existing project files to be read.
    return QStringLiteral("Configuration") + N + QLatin1String(Part) + QString::number(J);
}

// An output defined for several document kinds is one output of the project, as the project
// file stores it by name: its configuration of one kind holds it for all.
bool HoldsOutput(const TOutputGroup& Group, const TPredefinedOutput* Output) {
    for (int32_t i = 0; i < Group.OutputerCount(); ++i)
        if (const TPredefinedOutput* held = Group.Outputer(i)->PredefinedOutput;
            held == Output || (held && Output && SameText(held->Name, Output->Name)))
            return true;
    return false;
}

} // namespace

// Adds a default configuration for each predefined output of the kind that the group does not hold
// yet. It has to run after the stored configurations are read: a default added earlier would make
// HoldsOutput reject the stored one.
void TProjectOutputs::CompleteGroup(int32_t Kind, TOutputGroup& Group) {
    Group.Name = OutputGroupKindName(Kind) + QStringLiteral(" Outputs");
    for (const TPredefinedOutput* output : gServices->PredefinedOutputsOfKind(Kind))
        if (output && !HoldsOutput(Group, output))
            Group.AddOutputConfiguration(output->DefaultConfigurationName(), *output);
}

void TProjectOutputs::WriteOutputGroupSections(TCustomIniFile& Ini) {
    // Returning before any section is erased leaves the stored outputs untouched when the services
    // are not there to describe them.
    if (!gServices || !gServices->Available()) return;
    for (int32_t kind = 0; kind < cOutputGroupKindCount; ++kind) {
        // Sections count from 1, so kind 0 is written as OutputGroup1.
        const QString section = QStringLiteral("OutputGroup") + QString::number(kind + 1);
        // Written whole: a configuration removed since the last save does not come back.
        Ini.EraseSection(section);
        TOutputGroup& group = *GetOutputGroup(kind);
        Ini.WriteString(section, QStringLiteral("Name"), group.Name);
        Ini.WriteString(section, QStringLiteral("Description"), group.Description);
        if (!group.TargetPrinter.isEmpty())
            Ini.WriteString(section, QStringLiteral("TargetPrinter"), group.TargetPrinter);
        Ini.WriteString(section, QStringLiteral("PrinterOptions"),
                        group.PrinterOptions().SaveToParameterString());
        // Counts only the configurations that are written, so a skipped one leaves no gap; the
        // reader stops at the first number that has neither name nor type. Of three configurations
        // with the second skipped, the first and third are stored as 1 and 2.
        int32_t i = 0;
        for (int32_t k = 0; k < group.OutputerCount(); ++k) {
            TOutputConfiguration* output = group.Outputer(k);
            // The PDF prints' configuration is written by WriteSmartPdfSection instead, and one
            // without a predefined output has no type by which the reader could find it again.
            if (output == FSmartPdf || !output->PredefinedOutput) continue;
            const QString n = QString::number(++i);
            Ini.WriteString(section, QStringLiteral("OutputType") + n, output->PredefinedOutput->Name);
            Ini.WriteString(section, QStringLiteral("OutputName") + n, output->Name);
            Ini.WriteString(section, QStringLiteral("OutputDocumentPath") + n, output->DocumentPath);
            Ini.WriteString(section, QStringLiteral("OutputVariantName") + n, output->VariantName);
            Ini.WriteBool(section, QStringLiteral("OutputDefault") + n, output->IsDefault);
            if (output->HasCapability(eOutputCanGenerateMetaPages))
                Ini.WriteString(section, QStringLiteral("PageOptions") + n,
                                output->PageOptions.SaveToParameterString());
            for (int32_t j = 0; j < output->ParameterCount(); ++j) {
                Ini.WriteString(section, ParameterKey(n, "_Name", j + 1), output->Parameter(j)->Name);
                Ini.WriteString(section, ParameterKey(n, "_Item", j + 1), output->Parameter(j)->Value);
            }
        }
    }
}

void TProjectOutputs::ReadOutputGroupSections(const TCustomIniFile& Ini) {
    if (!gServices || !gServices->Available()) return;
    // Section numbers must run without a gap, since the first missing one ends the reading.
    for (int32_t n = 1;; ++n) {
        const QString section = QStringLiteral("OutputGroup") + QString::number(n);
        if (!Ini.SectionExists(section)) break;
        ReadOutputGroupSection(Ini, section);
    }
    // The PDF prints' configuration is stored in a section of its own: made before the groups
    // are completed, it is their "Composite", not a second one beside the group's default.
    GetSmartPdfPrints();
    // The groups read above were made unfilled and get their missing outputs now. Those still null
    // are left for GetOutputGroup to make.
    for (int32_t kind = 0; kind < cOutputGroupKindCount; ++kind)
        if (FGroups[size_t(kind)]) CompleteGroup(kind, *FGroups[size_t(kind)]);
}

// Turns the numbered keys of one section into configurations until a number has neither name nor
// type. The groups are requested unfilled, so that no default configuration takes the place of a
// stored one.
void TProjectOutputs::ReadOutputGroupSection(const TCustomIniFile& Ini, const QString& Section) {
    bool groupApplied = false;
    for (int32_t i = 1;; ++i) {
        const QString n = QString::number(i);
        const QString name = Ini.ReadString(Section, QStringLiteral("OutputName") + n, QString());
        const QString type = Ini.ReadString(Section, QStringLiteral("OutputType") + n, QString());
        if (name.isEmpty() && type.isEmpty()) return;
        const TPredefinedOutput* predefined = gServices->FindPredefinedOutput(type);
        // A type that is not installed is passed over, and the numbers after it are still read.
        if (!predefined) continue;
        // The output's kind chooses the group, not the section's number.
        TOutputGroup* group = GetOutputGroup(predefined->Category, false);
        if (!group || HoldsOutput(*group, predefined)) return;
        TOutputConfiguration* output = group->AddOutputConfiguration(name, *predefined);
        output->IsDefault = Ini.ReadBool(Section, QStringLiteral("OutputDefault") + n, false);
        output->DocumentPath = Ini.ReadString(Section, QStringLiteral("OutputDocumentPath") + n, QString());
        output->VariantName = Ini.ReadString(Section, QStringLiteral("OutputVariantName") + n, QString());
        // Printer options and texts are stored once per section but belong to a group, which is
        // known only when an output has been recognised. They are applied with the first such
        // output and not again.
        if (!groupApplied) {
            groupApplied = true;
            group->OwnPrinterOptions.LoadFromParameterString(
                Ini.ReadString(Section, QStringLiteral("PrinterOptions"), QString()));
            group->Name = Ini.ReadString(Section, QStringLiteral("Name"), group->Name);
            group->Description = Ini.ReadString(Section, QStringLiteral("Description"), group->Description);
            group->TargetPrinter =
                Ini.ReadString(Section, QStringLiteral("TargetPrinter"), group->TargetPrinter);
        }
        // PageOptionsSet is raised only when stored options were really loaded; empty or unusable
        // text does not raise it.
        const QString pageOptions = Ini.ReadString(Section, QStringLiteral("PageOptions") + n, QString());
        if (output->HasCapability(eOutputCanGenerateMetaPages) && !pageOptions.isEmpty() &&
            output->PageOptions.LoadFromParameterString(pageOptions))
            output->PageOptionsSet = true;
        for (int32_t j = 1;; ++j) {
            const QString itemKey = ParameterKey(n, "_Item", j);
            const QString nameKey = ParameterKey(n, "_Name", j);
            // Tests for missing keys, not for empty text, so a parameter stored with an empty
            // value does not cut off the ones after it.
            if (!Ini.ValueExists(Section, itemKey) && !Ini.ValueExists(Section, nameKey)) break;
            QString parameter = Ini.ReadString(Section, nameKey, QString());
            // A value without a name gets one made from its number, OutputConfigurationParameter3
            // for the third, rather than being dropped.
            if (parameter.isEmpty())
                parameter = QStringLiteral("OutputConfigurationParameter") + QString::number(j);
            output->AddParameterOfKind(parameter, Ini.ReadString(Section, itemKey, QString()), 0);
        }
    }
}

// Matches the name of the predefined output, not that of the configuration, and answers the first
// hit in the order of the kinds.
TOutputConfiguration* TProjectOutputs::FindOutputer(const QString& Name) {
    // Groups are made when first asked for: one not asked for yet still holds its outputs.
    for (int32_t kind = 0; kind < cOutputGroupKindCount; ++kind)
        if (TOutputGroup* group = GetOutputGroup(kind))
            for (int32_t i = 0; i < group->OutputerCount(); ++i) {
                TOutputConfiguration* output = group->Outputer(i);
                if (output->PredefinedOutput && SameText(output->PredefinedOutput->Name, Name)) return output;
            }
    return nullptr;
}

// Searches only the group of the output's own category and compares by identity, not by name, so
// Output must be the same object the configuration was made with.
TOutputConfiguration* TProjectOutputs::FindConfigurationOfOutput(const TPredefinedOutput* Output) {
    if (!Output) return nullptr;
    TOutputGroup* group = GetOutputGroup(Output->Category);
    if (!group) return nullptr;
    for (int32_t i = 0; i < group->OutputerCount(); ++i)
        if (group->Outputer(i)->PredefinedOutput == Output) return group->Outputer(i);
    return nullptr;
}

// Goes over the groups twice: the first pass accepts only configurations marked as default, the
// second any that can make pages for the document's kind. A default in a later group therefore
// wins over a plain one in an earlier group. Without a match the user is told here and null is
// returned, so callers need no message of their own.
TOutputConfiguration* TProjectOutputs::FindPrintConfiguration(TSourceDocument* Document) {
    const QString kind = Document ? Document->GetDocumentKind() : QString();
    for (const bool defaultOnly : {true, false})
        for (int32_t k = 0; k < cOutputGroupKindCount; ++k) {
            TOutputGroup* group = GetOutputGroup(k);
            for (int32_t i = 0; i < group->OutputerCount(); ++i) {
                TOutputConfiguration* output = group->Outputer(i);
                if (output->HasCapability(eOutputCanGenerateMetaPages) &&
                    (!defaultOnly || output->IsDefault) &&
                    SameText(output->PredefinedOutput->DocumentKind(), kind))
                    return output;
            }
        }
    ShowError(QStringLiteral("No Print Output Generators Installed For [") + kind + u']',
              QStringLiteral("Error"));
    return nullptr;
}

// A null Document stands for the one focused in the workspace, looked up in this project. The
// answer is null when there is no workspace or nothing is focused.
TSourceDocument* TProjectOutputs::DocumentOrFocused(TSourceDocument* Document) const {
    if (Document) return Document;
    IProjectWorkspace* workspace = ProjectWorkspace();
    const QString focused = workspace ? workspace->FocusedDocumentPath() : QString();
    return focused.isEmpty() ? nullptr : FProject.FindDocumentByPath(focused);
}

// Takes the first document, in the project's order, whose kind is in the output's comma-separated
// list: for A,B a document of kind B wins if it comes before one of kind A. An empty list accepts
// the first document, and so does a list that nothing fits; null means that the project has no
// documents.
TSourceDocument* TProjectOutputs::FirstDocumentFor(const TPredefinedOutput& Output) const {
    const std::vector<TSourceDocument*> documents = FProject.LogicalDocumentList().Documents();
    const QString kinds = Output.DocumentKind();
    for (TSourceDocument* document : documents)
        if (kinds.isEmpty() || kinds.split(u',').contains(document->GetDocumentKind(), Qt::CaseInsensitive))
            return document;
    return documents.empty() ? nullptr : documents.front();
}

// Lends a configuration to one document: the document's path and page settings are put into it
// before the generation, and the settings, which the dialogs may have changed, are stored for that
// document afterwards.
void TProjectOutputs::PrintDocument(TSourceDocument* Document, TPrintAction Action) {
    Document = DocumentOrFocused(Document);
    if (!Document) return;
    TOutputConfiguration* output = FindPrintConfiguration(Document);
    if (!output || !gServices) return;
    TOutputServices& services = *gServices;
    const QString path = Document->FullPath();
    output->DocumentPath = path;
    services.TakeDocumentPageSettings(*output, path);
    {
        // The inner block makes the guard end the generation before the page settings are stored
        // below.
        const TGeneration generation(services, *output);
        if (dynamic_cast<TOutputConfig_SCHPrint*>(output)) services.SetSingleDocumentMode(*output, true);
        uint32_t options = services.PrintOptions();
        // Clears the properties bit so that the page setup is not asked to offer a form the output
        // does not have.
        if (!output->HasCapability(eOutputCanPropertiesForm)) options &= ~cPrintOptionProperties;
        switch (Action) {
        case ePrint_PrintDocument:
        case ePrint_PrintVariant:
            services.PrintPages(*output);
            break;
        case ePrint_PrintWithDialog:
            if (services.PrintDialog(*output)) services.PrintPages(*output);
            break;
        case ePrint_PrinterSetup:
            // The dialog's answer is not used, since this action sets up the printer and does not
            // go on to print.
            services.PrintDialog(*output);
            break;
        case ePrint_PrintSelection:
            services.RebuildPages(*output);
            services.PrintPages(*output);
            break;
        case ePrint_Preview:
            services.ShowPrintPreview(*output);
            break;
        case ePrint_ToFile:
            services.PrintToFiles(*output);
            break;
        case ePrint_PageSetup:
            // The page setup can lead on to printing, the preview or the properties. Of these,
            // only accepted properties mark the project modified here.
            switch (services.PageSetupDialog(*output, options)) {
            case TOutputServices::ePageSetupPrint:
                if (services.PrintDialog(*output)) services.PrintPages(*output);
                break;
            case TOutputServices::ePageSetupPreview:
                services.ShowPrintPreview(*output);
                break;
            case TOutputServices::ePageSetupProperties:
                if (output->HasCapability(eOutputCanPropertiesForm) && services.EditProperties(*output))
                    FProject.SetModified();
                break;
            default:
                break;
            }
            break;
        }
    }
    // Set again so that the settings are stored with the document's own path in the configuration,
    // whatever the generation left there.
    output->DocumentPath = path;
    services.StoreDocumentPageSettings(*output, path);
}

// Answers the result of the services' Generate, and false on each earlier way out: no document, a
// cancelled compile, a preview, a refused configuration or Generate being false. So false alone
// does not mean an error. GeneratedFiles is emptied first and holds nothing from a former run.
bool TProjectOutputs::RunPredefinedOutput(TSourceDocument* Document, const TPredefinedOutput* Output,
                                          int32_t CompileMode, bool Generate, bool EditProperties,
                                          QStringList& GeneratedFiles) {
    GeneratedFiles.clear();
    if (!Output || !gServices) return false;
    Document = DocumentOrFocused(Document);
    // The project's output needs a document to start from only: with none of this project's
    // focused (the menu of a project row), its first document of the output's kinds serves.
    if (!Document) Document = FirstDocumentFor(*Output);
    if (!Document) {
        ShowError(QStringLiteral("%1 cannot be generated: the project %2 has no documents.")
                      .arg(Output->Name, FProject.GetProjectFileName()),
                  QStringLiteral("Error"));
        return false;
    }
    TOutputServices& services = *gServices;
    TOutputConfiguration* output = FindConfigurationOfOutput(Output);
    // A project that has no configuration of the output yet gets its default one.
    if (!output)
        if (TOutputGroup* group = GetOutputGroup(Output->Category))
            output = group->AddOutputConfiguration(Output->DefaultConfigurationName(), *Output);
    if (!output) {
        ShowError(QStringLiteral("%1 cannot be generated: the project %2 has no outputs of its kind.")
                      .arg(Output->Name, FProject.GetProjectFileName()),
                  QStringLiteral("Error"));
        return false;
    }
    output->DocumentPath = Document->FullPath();
    // Lets the output use the parameters of another output's configuration, found through the name
    // in SharedConfiguration. The source becomes null when the project holds no configuration of
    // that output.
    if (!Output->SharedConfiguration.isEmpty())
        if (const TPredefinedOutput* shared = services.FindPredefinedOutput(Output->SharedConfiguration))
            output->ParameterSource = FindConfigurationOfOutput(shared);

    if (Output->RequiresCompile) {
        // Cleared before compiling, so that messages from an earlier run are not taken for results
        // of this one.
        if (const InterfacePtr<IWorkspace> workspace = GetWorkspace())
            if (const InterfacePtr<IMessagesManager> messages = workspace->DM_MessagesManager())
                messages->ClearMessages();
        bool cancelled = false;
        // Free documents and compile mode 1 hand over the chosen document; the other modes pass
        // none.
        if (FProject.IsFreeDocumentsProject() || CompileMode == 1)
            FProject.Compile(1, Document, cancelled);
        else
            FProject.Compile(CompileMode, nullptr, cancelled);
        if (cancelled) return false;
    }

    // Started only after the compile, so a cancelled compile has no generation to end. From here
    // on the guard covers each return below.
    const TGeneration generation(services, *output);
    // An output that makes pages but neither reports nor files has nothing to generate. It is
    // shown in the print preview and the answer is false, even when Generate is set.
    const bool printOnly = output->HasCapability(eOutputCanGenerateMetaPages) &&
                           !output->HasCapability(eOutputCanGenerateReport) &&
                           !output->HasCapability(eOutputCanGenerateOutputFiles);
    if (printOnly) {
        services.ShowPrintPreview(*output);
        return false;
    }
    // Configuring comes first, so EditProperties without Generate lets the user change the
    // settings and stops here.
    if ((EditProperties && !services.ConfigureBeforeGeneration(*output)) || !Generate) return false;
    FProject.SetModified();
    // For free documents the output path is set anew on each generation: the folder of the
    // document, or the temporary folder when its file does not exist on disk.
    if (FProject.IsFreeDocumentsProject())
        FProject.SetOutputPath(QFileInfo::exists(Document->FullPath())
                                   ? QFileInfo(Document->FullPath()).path()
                                   : SpecialFolder_Temporary());
    return services.Generate(*output, GeneratedFiles);
}

// Finds or makes the configuration once and remembers it in FSmartPdf. Both section writers go on
// using that pointer, so the configuration has to stay in its group while it is set.
TOutputConfiguration* TProjectOutputs::GetSmartPdfPrints() {
    if (FSmartPdf || !gServices) return FSmartPdf;
    const TPredefinedOutput* composite = gServices->FindPredefinedOutput(QStringLiteral("Composite"));
    if (!composite) return nullptr;
    // Determined before GetOutputGroup is called, because that call makes the group and the test
    // would then be false.
    const bool made = composite->Category < cOutputGroupKindCount && !FGroups[size_t(composite->Category)];
    TOutputGroup* group = GetOutputGroup(composite->Category, false);
    if (!group) return nullptr;
    // The project file's own "Composite" is the one: a second would list it twice.
    for (int32_t i = 0; i < group->OutputerCount(); ++i)
        if (TOutputConfiguration* held = group->Outputer(i); held->PredefinedOutput == composite)
            return FSmartPdf = held;
    FSmartPdf = group->AddOutputConfiguration(QStringLiteral("PCB Prints"), *composite);
    FSmartPdf->IsDefault = false;
    FSmartPdf->DocumentPath.clear();
    // A group made for it gets the kind's other outputs too (it stands for "Composite").
    if (made && gServices) CompleteGroup(composite->Category, *group);
    return FSmartPdf;
}

void TProjectOutputs::WriteSmartPdfSection(TCustomIniFile& Ini) {
    // As long as the prints' configuration has not been made, a section already in the file stays
    // as it is.
    if (!FSmartPdf) return;
    // Written whole: a parameter removed since the last save does not come back.
    Ini.EraseSection(cSmartPdf);
    if (FSmartPdf->HasCapability(eOutputCanGenerateMetaPages))
        Ini.WriteString(cSmartPdf, QStringLiteral("PageOptions"),
                        FSmartPdf->PageOptions.SaveToParameterString());
    for (int32_t i = 0; i < FSmartPdf->ParameterCount(); ++i) {
        const QString n = QString::number(i + 1);
        Ini.WriteString(cSmartPdf, QStringLiteral("Configuration_Name") + n, FSmartPdf->Parameter(i)->Name);
        Ini.WriteString(cSmartPdf, QStringLiteral("Configuration_Item") + n, FSmartPdf->Parameter(i)->Value);
    }
}

void TProjectOutputs::ReadSmartPdfSection(const TCustomIniFile& Ini) {
    TOutputConfiguration* output = GetSmartPdfPrints();
    if (!output) return;
    const QString pageOptions = Ini.ReadString(cSmartPdf, QStringLiteral("PageOptions"), QString());
    if (!pageOptions.isEmpty() && output->PageOptions.LoadFromParameterString(pageOptions))
        output->PageOptionsSet = true;
    // The stored parameters replace the present ones; without this, a second reading would append
    // them again.
    output->GetParameters()->FreeAndClear();
    for (int32_t n = 1;; ++n) {
        QString name =
            Ini.ReadString(cSmartPdf, QStringLiteral("Configuration_Name") + QString::number(n), QString());
        const QString value =
            Ini.ReadString(cSmartPdf, QStringLiteral("Configuration_Item") + QString::number(n), QString());
        // A missing key reads as empty, so the first number with neither name nor value ends the
        // list.
        if (name.isEmpty() && value.isEmpty()) break;
        if (name.isEmpty()) name = QStringLiteral("OutputConfigurationParameter") + QString::number(n);
        output->AddParameterOfKind(name, value, 0);
    }
}

// Answers the name of the document's folder, with a slash, only when that folder lies directly in
// the output folder. With the output path C:/P/Out, a document in C:/P/Out/A gives A/. The answer
// is empty for C:/P/Out itself (relative path "."), for C:/P/Out/A/B (more than one level) and for
// C:/P/Src (relative path ../Src). An absolute result, as between two drives, is empty too.
QString TProjectOutputs::GetOutputSubFolder(const TSourceDocument& Document) const {
    const QString output = Slashed(FProject.GetOutputPath());
    const QString folder = QFileInfo(Document.FullPath()).path();
    const QString relative = QDir(output).relativeFilePath(folder);
    if (relative.isEmpty() || relative == QLatin1String(".") || relative.startsWith(QLatin1String("..")) ||
        QDir::isAbsolutePath(relative) || relative.contains(u'/'))
        return QString();
    return relative + u'/';
}

} // namespace atlasdesk
