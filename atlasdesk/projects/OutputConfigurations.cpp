/*
 * Builds, stores and runs the outputs of a project. A group owns an ordered list of outputs and a
 * list of media, and each output keeps its own position per medium name, where a position above
 * zero means enabled. An edit to one output's position can therefore move other outputs of the
 * same group, which is why the outputs reach back through their group. Generation is a counted
 * session: a begin finds the generator, initializes it and hands over or fetches the parameters,
 * and an end releases it. Groups are saved to and read from numbered ini sections, where positions
 * are settled again as outputs are added.
 */
#include "atlasdesk/projects/OutputConfigurations.h"

#include <algorithm>
#include <map>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/documents/DocumentRoutines.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/model/ModelLists.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/outputs/OutputPages.h"
#include "atlasdesk/outputs/OutputRun.h"
#include "atlasdesk/outputs/OutputStatus.h"
#include "atlasdesk/printing/EnhancedPrinterSet.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectOutputs.h"
#include "atlasdesk/projects/ProjectWorkspace.h"
#include "atlasdesk/projects/ReleaseManager.h"
#include "platform/AtomicFile.h"
#include "platform/Exception.h"
#include "platform/IniFiles.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/files/Rt_Files.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/util/Rt_Param.h"

namespace atlasdesk {

namespace {

constexpr int32_t cOutputConfigurationKind = 83;
constexpr int32_t cOutputGroupKind = 84;
// These two texts stand in DocumentPath in place of a file path when an output covers the project
// rather than one document. They are compared exactly, case included, so a change here would turn
// markers in saved files into ordinary paths.
const QString cProjectScope = QStringLiteral("[Project]");
const QString cPhysicalScope = QStringLiteral("[Project Physical Documents]");

// B must be plain Latin-1 text, as it is wrapped without decoding. An empty A equals no non-empty
// name, so an output without a predefined output falls through such tests.
bool SameName(const QString& A, const char* B) {
    return A.compare(QLatin1String(B), Qt::CaseInsensitive) == 0;
}

// A generator's failing status becomes the caller's error.
void Check(HRESULT Result, const char* Operation) {
    // Success codes other than zero pass. The cast to unsigned keeps the number at eight digits,
    // so a failure of 0x80004005 appears in the message in just that form.
    if (Failed(Result))
        throw Exception(QStringLiteral("The output generator failed in %1 (0x%2)")
                            .arg(QLatin1String(Operation))
                            .arg(uint32_t(Result), 8, 16, QLatin1Char('0')));
}

} // namespace

// ---- configurations

TOutputConfiguration::TOutputConfiguration(TOutputGroup* AGroup, uint8_t AFlags,
                                           const TPredefinedOutput* APredefinedOutput, const QString& AName)
    : TConnective(AGroup ? AGroup->OwnerDocument : nullptr)
    , Group(AGroup)
    , Name(AName)
    , PredefinedOutput(APredefinedOutput)
    , Flags(AFlags) {
    // Set in the body because the base constructor takes the owner document alone. An output made
    // without a group has no owner document either, and gets its group later from
    // AddOutputConfiguration.
    ObjectId = cOutputConfigurationKind;
}

TOutputConfiguration::~TOutputConfiguration() = default;

// The subclass is fixed here for the life of the object, so both the stored outputs and the new
// ones are to be made through this function. Without a predefined output the plain class results.
std::unique_ptr<TOutputConfiguration> CreateOutputConfiguration(TOutputGroup* Group, const QString& Name,
                                                                const TPredefinedOutput* Output,
                                                                uint8_t Flags) {
    // The module decides first: a module named "PCB Print" always gives the PCB kind.
    if (Output && SameName(Output->ModuleName(), "PCB Print"))
        return std::make_unique<TOutputConfig_PCBPrint>(Group, Flags, Output, Name);
    // This test looks at the name of the output, the one above at the name of its module; an
    // output that meets both gets the PCB kind because that test returns first.
    if (Output && SameName(Output->Name, "Schematic Print"))
        return std::make_unique<TOutputConfig_SCHPrint>(Group, Flags, Output, Name);
    return std::make_unique<TOutputConfiguration>(Group, Flags, Output, Name);
}

// A strict ordering with two classes: true just when B is Gerber and A is not. Two Gerber outputs,
// or two others, compare as equal, so a stable sort such as SortOutputers leaves their relative
// order alone.
bool CompareGerberLast(const TOutputConfiguration& A, const TOutputConfiguration& B) {
    return !SameName(A.GetGeneratorName(), "Gerber") && SameName(B.GetGeneratorName(), "Gerber");
}

// The bare kind EDITSCRIPT on either side stands for the script kinds, except those that end in
// Form. So EDITSCRIPT matches EDITSCRIPTPAS but not EDITSCRIPTFORM, while EDITSCRIPTPAS and
// EDITSCRIPTBAS do not match each other, since neither is the bare kind and the plain comparison
// decides.
bool DocumentKindMatches(const QString& A, const QString& B) {
    const auto scriptMatch = [](const QString& Kind) {
        return Kind.startsWith(QLatin1String("EDITSCRIPT"), Qt::CaseInsensitive) &&
               !Kind.endsWith(QLatin1String("Form"), Qt::CaseInsensitive);
    };
    if (SameName(A, "EDITSCRIPT")) return scriptMatch(B);
    if (SameName(B, "EDITSCRIPT")) return scriptMatch(A);
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

// Empty without a predefined output.
QString TOutputConfiguration::GetGeneratorName() const {
    return PredefinedOutput ? PredefinedOutput->ModuleName() : QString();
}

QString TOutputConfiguration::GetDocumentKind() const {
    return PredefinedOutput ? PredefinedOutput->DocumentKind() : QString();
}

TProject* TOutputConfiguration::GetProject() const {
    return Group ? Group->Project : nullptr;
}

// False for each bit when there is no predefined output, so callers can ask without testing for
// one first.
bool TOutputConfiguration::HasCapability(int32_t Bit) const {
    return PredefinedOutput && PredefinedOutput->HasCapability(Bit);
}

// Source must be another configuration: the parameters and positions here are emptied before those
// of Source are read. The group, the predefined output and the flags stay as they are.
void TOutputConfiguration::Assign(TOutputConfiguration& Source) {
    GetParameters()->FreeAndClear();
    FMedia.clear();
    PageOptions = TPageOptions();
    // Page options travel as their parameter text, the same form the ini holds, so a copy carries
    // just what a save and a load would carry.
    PageOptions.LoadFromParameterString(Source.PageOptions.SaveToParameterString());
    Name = Source.Name;
    DocumentPath = Source.DocumentPath;
    VariantName = Source.VariantName;
    IsDefault = Source.IsDefault;
    for (const auto& [medium, position] : Source.FMedia) {
        // The copy wants the position of Source but must not share it with another output of this
        // group, so it moves up to a free one. With others listed at 3 and then 2, a wanted 2
        // becomes 3 in the first pass, 4 in the second, and the third finds nothing taken.
        int32_t free = position;
        if (Group)
            for (bool taken = true; taken;) {
                // The walk starts over after each move, since an output already passed may hold
                // the new number. It ends because the number only grows and the group has finitely
                // many outputs.
                taken = false;
                for (int32_t i = 0; i < Group->OutputerCount(); ++i)
                    if (Group->Outputer(i) != this && Group->Outputer(i)->GetMediumPosition(medium) == free) {
                        ++free;
                        taken = true;
                    }
            }
        // Written directly, without moving the others: the loop above has already found a number
        // that none of them holds.
        SetPosition(medium, free);
    }
    for (int32_t i = 0; i < Source.ParameterCount(); ++i)
        AddParameterCopy(*Source.Parameter(i));
}

// Compares the values that Assign copies other than parameters and media positions. The page
// options compare without case, the name, document and variant with it.
bool TOutputConfiguration::SameSettings(const TOutputConfiguration& Other) const {
    return PageOptions.SaveToParameterString().compare(Other.PageOptions.SaveToParameterString(),
                                                       Qt::CaseInsensitive) == 0 &&
           Name == Other.Name && DocumentPath == Other.DocumentPath && VariantName == Other.VariantName &&
           IsDefault == Other.IsDefault;
}

// ---- media

std::vector<std::pair<QString, int32_t>>::iterator TOutputConfiguration::FindMedium(const QString& Medium) {
    // The binary search relies on FMedia being sorted by name without regard to case. The result
    // is the entry or the place to insert it, so a caller must still compare the name found.
    return std::lower_bound(FMedia.begin(), FMedia.end(), Medium,
                            [](const std::pair<QString, int32_t>& Entry, const QString& Name) {
                                return QString::compare(Entry.first, Name, Qt::CaseInsensitive) < 0;
                            });
}

// Stores the number for this output alone and leaves the rest of the group as it is; keeping
// positions distinct is up to the callers. Inserting at the place the search gave keeps the list
// sorted.
void TOutputConfiguration::SetPosition(const QString& Medium, int32_t Position) {
    const auto at = FindMedium(Medium);
    if (at != FMedia.end() && at->first.compare(Medium, Qt::CaseInsensitive) == 0)
        at->second = Position;
    else
        FMedia.insert(at, {Medium, Position});
}

bool TOutputConfiguration::IsEnabledIn(const QString& Medium) const {
    return GetMediumPosition(Medium) > 0;
}

// False without a group, as the target medium belongs to the group.
bool TOutputConfiguration::IsEnabledInTarget() const {
    return Group && IsEnabledIn(Group->GetTargetOutputMedium());
}

// Zero means not enabled, whether the medium has no entry or an entry of zero. The const_cast is
// there because FindMedium returns a mutable iterator; nothing is changed through it.
int32_t TOutputConfiguration::GetMediumPosition(const QString& Medium) const {
    const auto at = const_cast<TOutputConfiguration*>(this)->FindMedium(Medium);
    return at != FMedia.end() && at->first.compare(Medium, Qt::CaseInsensitive) == 0 ? at->second : 0;
}

namespace {

// Except is the output being placed, whose own number must not count as taken. Without a group
// nothing is held, so the first number tried is free.
bool PositionHeld(const TOutputGroup* Group, const TOutputConfiguration* Except, const QString& Medium,
                  int32_t Position) {
    if (!Group) return false;
    for (int32_t i = 0; i < Group->OutputerCount(); ++i)
        if (Group->Outputer(i) != Except && Group->Outputer(i)->GetMediumPosition(Medium) == Position)
            return true;
    return false;
}

} // namespace

// An output already enabled keeps its position. Otherwise it takes the lowest number free in the
// group, which may fill a gap: with others at 1 and 3 it gets 2.
void TOutputConfiguration::EnableIn(const QString& Medium) {
    if (IsEnabledIn(Medium)) return;
    int32_t position = 1;
    while (PositionHeld(Group, this, Medium, position))
        ++position;
    SetPosition(Medium, position);
}

// Closes the gap it leaves: with outputs at 1, 2 and 3, disabling the second moves the third from
// 3 to 2. This needs the group still set, so an output leaving its group is disabled before it is
// detached.
void TOutputConfiguration::DisableIn(const QString& Medium) {
    const int32_t position = GetMediumPosition(Medium);
    const auto at = FindMedium(Medium);
    if (at == FMedia.end() || at->first.compare(Medium, Qt::CaseInsensitive) != 0) return;
    if (Group && position > 0)
        for (int32_t i = 0; i < Group->OutputerCount(); ++i) {
            TOutputConfiguration* other = Group->Outputer(i);
            const int32_t c = other->GetMediumPosition(Medium);
            if (other != this && c >= position) other->SetPosition(Medium, c - 1);
        }
    FMedia.erase(FindMedium(Medium));
}

// Moves the output and shifts those in between by one to make room. A zero or negative position
// disables it instead. An output not yet enabled here shifts nobody, so a caller enabling at a
// number must pick a free one, as ReadFromIni does.
void TOutputConfiguration::SetMediumPosition(const QString& Medium, int32_t Position) {
    if (Position <= 0) return DisableIn(Medium);
    const int32_t old = GetMediumPosition(Medium);
    if (old > 0 && old != Position && Group)
        for (int32_t i = 0; i < Group->OutputerCount(); ++i) {
            TOutputConfiguration* other = Group->Outputer(i);
            // Read once before either shift. From 2 to 4, the outputs at 3 and 4 drop to 2 and 3;
            // from 4 to 2, those at 2 and 3 rise to 3 and 4. Outputs not enabled on the medium are
            // skipped, or a shift could enable them.
            const int32_t c = other->GetMediumPosition(Medium);
            if (other == this || c <= 0) continue;
            if (old < Position && c >= old && c <= Position) other->SetPosition(Medium, c - 1);
            if (old > Position && c >= Position && c <= old) other->SetPosition(Medium, c + 1);
        }
    SetPosition(Medium, Position);
}

// Printed and published media need an output that can make pages; generated files need one of four
// file-making capabilities. An unknown type name is accepted.
bool TOutputConfiguration::SuitsMediumType(const QString& Type) const {
    if (SameName(Type, "Printer") || SameName(Type, "PublishToPDF") || SameName(Type, "PublishToWeb"))
        return HasCapability(eOutputCanGenerateMetaPages);
    if (SameName(Type, "GeneratedFiles"))
        return HasCapability(eOutputCanGenerateNetlist) || HasCapability(eOutputCanGenerateReport) ||
               HasCapability(eOutputCanGenerateOutputFiles) || HasCapability(eOutputCanPackageDesigns);
    return true;
}

// Turns the class of the medium into the type names SuitsMediumType knows. A medium of a class not
// listed suits each output, while null suits none.
bool TOutputConfiguration::SuitsMedium(const TOutputMedium* Medium) const {
    if (!Medium) return false;
    if (dynamic_cast<const TOutputMedium_Printer*>(Medium)) return SuitsMediumType(QStringLiteral("Printer"));
    if (dynamic_cast<const TOutputMedium_PublishToPDF*>(Medium))
        return SuitsMediumType(QStringLiteral("PublishToPDF"));
    if (dynamic_cast<const TOutputMedium_PublishToWeb*>(Medium))
        return SuitsMediumType(QStringLiteral("PublishToWeb"));
    if (dynamic_cast<const TOutputMedium_GeneratedFiles*>(Medium))
        return SuitsMediumType(QStringLiteral("GeneratedFiles"));
    return true;
}

// ---- documents

namespace {

// Logical documents come first, then physical ones, and that order decides which document
// FindFirstDocument returns. The result is a fresh vector of borrowed pointers.
std::vector<TSourceDocument*> ProjectDocuments(const TProject& Project) {
    std::vector<TSourceDocument*> documents = Project.LogicalDocuments();
    documents.insert(documents.end(), Project.PhysicalDocuments.begin(), Project.PhysicalDocuments.end());
    return documents;
}

// An empty path counts as a marker too: it means that no particular document was chosen.
bool IsScopeMarker(const QString& Path) {
    return Path.isEmpty() || Path == cProjectScope || Path == cPhysicalScope;
}

} // namespace

// Falls back in steps: the stored path, then the primary implementation document when its kind
// fits, then the focused document when its kind fits. Without a project the focused document is
// not tried, and an empty text means nothing was found. The stored path is returned as it is, so
// the result can be a scope marker.
QString TOutputConfiguration::GetDocumentPath() {
    if (!DocumentPath.isEmpty()) return DocumentPath;
    TProject* project = GetProject();
    if (!project) return QString();
    const QString kind = GetDocumentKind();
    if (TSourceDocument* pcb = project->GetPrimaryImplementationDocument())
        if (DocumentKindMatches(pcb->GetDocumentKind(), kind)) return pcb->FullPath();
    if (IProjectWorkspace* workspace = ProjectWorkspace()) {
        const QString focused = workspace->FocusedDocumentPath();
        if (!focused.isEmpty() && DocumentKindMatches(GetDocumentKindOfFile(focused), kind)) return focused;
    }
    return QString();
}

TSourceDocument* TOutputConfiguration::FindFirstDocument() const {
    TProject* project = GetProject();
    if (!PredefinedOutput || !project || project->IsFreeDocumentsProject()) return nullptr;
    for (TSourceDocument* document : ProjectDocuments(*project))
        if (DocumentKindMatches(document->GetDocumentKind(), GetDocumentKind())) return document;
    return nullptr;
}

// Null both when no document fits and when a second one does, so a result means that the choice is
// unambiguous.
TSourceDocument* TOutputConfiguration::FindOnlyDocument() const {
    TProject* project = GetProject();
    if (!PredefinedOutput || !project || project->IsFreeDocumentsProject()) return nullptr;
    TSourceDocument* only = nullptr;
    for (TSourceDocument* document : ProjectDocuments(*project))
        if (DocumentKindMatches(document->GetDocumentKind(), GetDocumentKind())) {
            if (only) return nullptr;
            only = document;
        }
    return only;
}

// PCB and script outputs work on one document; the other kinds are taken as covering the project.
bool TOutputConfiguration::IsProjectScoped() const {
    const QString kind = GetDocumentKind();
    return !SameName(kind, "PCB") && !DocumentKindMatches(kind, QStringLiteral("EDITSCRIPT"));
}

// The order of the tests matters: a netlist or report for the project names the project even if
// just one document fits. Next comes a sole fitting document, then the wording for printed
// schematics, then the first of several. With no match for a kind PCB, the text is "No PCB
// Documents".
QString TOutputConfiguration::GetScopeText() const {
    const QString kind = GetDocumentKind();
    if (PredefinedOutput &&
        (PredefinedOutput->Category == eOutputCategory_Netlist ||
         PredefinedOutput->Category == eOutputCategory_Report) &&
        IsProjectScoped())
        return cProjectScope;
    if (TSourceDocument* only = FindOnlyDocument()) return only->FileName();
    if (HasCapability(eOutputCanGenerateMetaPages) && SameName(kind, "SCH"))
        return QStringLiteral("All ") + kind + QStringLiteral(" Documents");
    if (TSourceDocument* first = FindFirstDocument()) return first->FileName();
    return QStringLiteral("No ") + kind + QStringLiteral(" Documents");
}

// Mode 1 names the document if one is stored; the other modes, and mode 1 with an empty path, name
// the project. The variant is put in front, as in "Variant [Lite] of Project [Board.prj]". Without
// a project the brackets are empty.
QString TOutputConfiguration::GetSourceText(int32_t Mode) const {
    TProject* project = GetProject();
    const QString projectText = QStringLiteral("Project [") +
                                (project ? QFileInfo(project->GetFullPath()).fileName() : QString()) + u']';
    QString text = projectText;
    if (Mode == 1 && !DocumentPath.isEmpty())
        text = GetDocumentKindDescriptionOfFile(DocumentPath) + QStringLiteral(" [") +
               QFileInfo(DocumentPath).fileName() + u']';
    if (!VariantName.isEmpty())
        text = QStringLiteral("Variant [") + VariantName + QStringLiteral("] of ") + text;
    return text;
}

QString TOutputConfiguration::GetFromText() const {
    return GetProject() ? GetSourceText(SourceTextMode) : DocumentPath;
}

// For schematic prints a variant can be chosen just when the output covers the physical documents.
// The other accepted categories are not tied to a document path.
bool TOutputConfiguration::HasVariantChoice() const {
    if (!PredefinedOutput) return false;
    return PredefinedOutput->Category == eOutputCategory_Assembly ||
           PredefinedOutput->Category == eOutputCategory_Report ||
           (PredefinedOutput->IsSchematicPrint() && DocumentPath == cPhysicalScope);
}

// Matches on the file name alone, so a stored path from another folder still finds its document.
// The first document of that name decides, by whether its own file is on disk. Without a project
// there is nothing to check against and the answer is true.
bool TOutputConfiguration::DocumentExistsInProject(const QString& FileName) const {
    TProject* project = GetProject();
    if (!project) return true;
    const QString wanted = QFileInfo(FileName).fileName().toLower();
    for (TSourceDocument* document : ProjectDocuments(*project))
        if (QString::localeAwareCompare(document->FileName().toLower(), wanted) == 0)
            return QFileInfo::exists(document->FullPath());
    return false;
}

// The text may carry more after a bar, which is cut off. For a project in /work/board,
// "parts.xls|Sheet1" gives /work/board/parts.xls. An absolute path, or a call without a project,
// returns the trimmed file part unchanged.
QString BomSpreadsheetOfDocumentText(const QString& DocumentText, const TProject* Project) {
    const QString file = DocumentText.section(u'|', 0, 0).trimmed();
    if (file.isEmpty() || !QFileInfo(file).isRelative() || !Project) return file;
    return QFileInfo(Project->GetFullPath()).absoluteDir().absoluteFilePath(file);
}

bool TOutputConfiguration::IsUnavailable() const {
    if (!PredefinedOutput) return false;
    // With no document chosen, the output is unavailable only if the project has no document of a
    // fitting kind. Without a project this is left open and counts as available.
    if (IsScopeMarker(DocumentPath)) {
        TProject* project = GetProject();
        if (!project) return false;
        for (TSourceDocument* document : ProjectDocuments(*project))
            if (DocumentKindMatches(document->GetDocumentKind(), GetDocumentKind())) return false;
        return true;
    }
    // The printed bill of materials may name the spreadsheet it prints, another tool's file
    // beside the project rather than one of its documents.
    if (PredefinedOutput->Name.compare(QLatin1String("BOM_PartType"), Qt::CaseInsensitive) == 0)
        if (const QString file = BomSpreadsheetOfDocumentText(DocumentPath, GetProject());
            !file.isEmpty() && QFileInfo(file).isFile())
            return false;
    return !DocumentExistsInProject(DocumentPath);
}

// False when there is no single document to open, for an empty path or a scope marker, and also
// when opening gives no document.
bool TOutputConfiguration::OpenDocument() {
    const QString path = GetDocumentPath();
    if (path.isEmpty() || IsScopeMarker(path)) return false;
    return OpenDocumentByPath(path, false) != nullptr;
}

// ---- generation

namespace {

TPageOptionsRecord PackedPageOptions(const TPageOptions&) {
    // The packed layout belongs to the printer system; until it lands the generator gets
    // its defaults.
    return TPageOptionsRecord();
}

} // namespace

// Only the outermost begin does the work; nested ones raise the depth and return false. The result
// tells whether this call opened the document, not whether a generator was found. Each begin that
// returns needs one EndGeneration, even after false, because the depth has been raised by then.
bool TOutputConfiguration::BeginGeneration() {
    if (GenerationDepth++ > 0) return false;
    bool opened = false;
    try {
        Generator = GetOutputManager().GetOutputGenerator(GetGeneratorName(), this);
        // The depth stays raised here, and the caller's EndGeneration brings it back to zero.
        if (!Generator) return false;
        // Opened before Raw_Initialize, so the document is already open when the generator is
        // given its path.
        opened = OpenDocument();
        TProject* project = GetProject();
        const InterfacePtr<IProject> projectInterface =
            project ? ModelObjectInterface<IProject>(project) : nullptr;
        // The generator gets the group as a number rather than a pointer; zero stands for no
        // group, and group numbers start at 1. TOutputGroup::FromUserData turns the number back
        // into the group and gives null once the group is gone.
        Check(Generator->Raw_Initialize(
                  &GenerationCallback, Group ? Group->UserDataHandle() : 0, projectInterface.Get(),
                  PredefinedOutput ? PredefinedOutput->Name : QString(), GetDocumentPath()),
              "Initialize");
        Check(Generator->Raw_SetCancelCallbacks(&StatusEnableCancel, &StatusCancelled), "SetCancelCallbacks");
        // The flag limits this to once per output. It is also set when page options were loaded
        // from a file, and then no defaults are sent at all.
        if (HasCapability(eOutputCanGenerateMetaPages) && !PageOptionsSet) {
            TPageOptionsRecord record = PackedPageOptions(PageOptions);
            Check(Generator->Raw_SetPageOptionsToDefault(&record), "SetPageOptionsToDefault");
            PageOptionsSet = true;
        }
        // Parameters held by the owner win and replace what the generator has. If the owner has
        // none, the generator's current values are read into it instead, so later sessions start
        // from them.
        TConnective& source = ParameterOwner();
        if (source.ParameterCount() > 0) {
            Check(Generator->Raw_ParameterTransferBegin(), "ParameterTransferBegin");
            Check(Generator->Raw_ClearParameters(), "ClearParameters");
            for (int32_t i = 0; i < source.ParameterCount(); ++i)
                Check(Generator->Raw_AddParameter(source.Parameter(i)->Value), "AddParameter");
            Check(Generator->Raw_ParameterTransferEnd(), "ParameterTransferEnd");
        } else {
            ReadGeneratorParameters();
        }
    } catch (...) {
        // A scope the generator refused to open is closed again: the caller's end does not
        // come when its begin raised.
        EndGeneration();
        throw;
    }
    return opened;
}

// Ends one begin; the last one lets go of the generator and clears the current one of the client
// interface. A call at depth zero does nothing. The argument is not used.
void TOutputConfiguration::EndGeneration(bool) {
    if (GenerationDepth <= 0) return;
    if (--GenerationDepth > 0) return;
    ClientAPI_SetCurrentOutputGenerator(nullptr);
    DocumentPath.clear();
    Generator = nullptr;
}

// Replaces the owner's parameters with the values the generator holds now. Without a generator it
// returns before the old ones are freed, so it cannot empty them outside a session.
void TOutputConfiguration::ReadGeneratorParameters() {
    if (!Generator) return;
    Check(Generator->Raw_ParameterTransferBegin(), "ParameterTransferBegin");
    TConnective& target = ParameterOwner();
    target.GetParameters()->FreeAndClear();
    int32_t count = 0;
    Check(Generator->Raw_GetParameterCount(&count), "GetParameterCount");
    for (int32_t i = 0; i < count; ++i) {
        QString value;
        Check(Generator->Raw_GetParameterValue(i, &value), "GetParameterValue");
        // Blank values are left out but the numbers in the names still follow the generator's
        // index: with values A, blank, C the names end in 1 and 3.
        if (!value.trimmed().isEmpty())
            target.AddParameterOfKind(QStringLiteral("OutputConfigurationParameter") + QString::number(i + 1),
                                      value, 0);
    }
    Check(Generator->Raw_ParameterTransferEnd(), "ParameterTransferEnd");
}

// Does the page options step of BeginGeneration on its own, without a session: the generator is
// fetched just for this call and not kept in Generator. If none is found the flag stays unset, so
// a later call tries again.
void TOutputConfiguration::SendPageOptions() {
    if (PageOptionsSet) return;
    const InterfacePtr<IOutputGenerator> generator =
        GetOutputManager().GetOutputGenerator(GetGeneratorName(), this);
    if (!generator) return;
    TPageOptionsRecord record = PackedPageOptions(PageOptions);
    Check(generator->Raw_SetPageOptionsToDefault(&record), "SetPageOptionsToDefault");
    PageOptionsSet = true;
}

// Report outputs go to the bill of materials dialog, outputs that make pages but no files to the
// page setup, and the rest to the generator's own form. That last way needs a running session,
// which EditPropertiesInSession provides. True means accepted.
bool TOutputConfiguration::EditProperties() {
    if (HasCapability(eOutputCanGenerateReport)) return ShowBomReportManager(GetProject(), this, false);
    if (HasCapability(eOutputCanGenerateMetaPages) && !HasCapability(eOutputCanGenerateOutputFiles)) {
        TOutputServices* services = OutputServices();
        return services && services->PageSetupDialog(*this, services->PrintOptions()) !=
                               TOutputServices::ePageSetupCancel;
    }
    return ConfigureGenerator();
}

bool TOutputConfiguration::EditPropertiesInSession() {
    const bool opened = BeginGeneration();
    // The end runs from a destructor so that it also comes when EditProperties raises. The object
    // is made after BeginGeneration has returned, because a begin that raises has already ended
    // itself.
    struct TEnd {
        TOutputConfiguration& O;
        bool Opened;
        ~TEnd() { O.EndGeneration(Opened); }
    } end{*this, opened};
    return EditProperties();
}

bool TOutputConfiguration::ConfigureGenerator() {
    // Nothing to configure counts as accepted, so the answer is true without a generator being
    // needed.
    if (!HasCapability(eOutputCanGenerateMetaPages) && !HasCapability(eOutputCanPreferencesForm) &&
        !HasCapability(eOutputCanPropertiesForm))
        return true;
    if (HasCapability(eOutputCanGenerateReport)) return ShowBomReportManager(GetProject(), this, false);
    if (!Generator) return false;
    // Closes the status display on each way out from here on, including a failing Check.
    struct TClose {
        ~TClose() { StatusClose(); }
    } close;
    QString folder = Group ? Group->OutputPath : QString();
    // These settings exist only when the group's target medium is the one for generated files. For
    // other media the generator gets just the output path of the group.
    if (auto* files = Group ? dynamic_cast<TOutputMedium_GeneratedFiles*>(Group->TargetMedium()) : nullptr) {
        const TGeneratedFilesSettings& settings = files->Settings;
        if (settings.OpenOutputs && !ReleaseManager().ReleaseRunning)
            Check(Generator->Raw_SetOpenOutputs(-1), "SetOpenOutputs");
        if (settings.AddToProject) Check(Generator->Raw_SetAddToProject(-1), "SetAddToProject");
        // Each output gets a folder of its own below the group's path: /out/ with a default folder
        // name of Gerber becomes /out/Gerber/. The closing slash marks the text as a folder.
        if (settings.SeparateFolderForEachOutput && PredefinedOutput)
            folder = QDir(folder).filePath(PredefinedOutput->DefaultFolderName()) + u'/';
        if (settings.UseOutputName)
            Check(Generator->Raw_SetExplicitTargetFileName(OutputFileNameFromName(Name)),
                  "SetExplicitTargetFileName");
    }
    Check(Generator->Raw_SetOutputPath(folder), "SetOutputPath");
    WordBool accepted = 0;
    Check(Generator->Raw_RunPropertiesForm(&accepted), "RunPropertiesForm");
    // A cancelled form leaves the stored parameters as they were; they are read back from the
    // generator only after it was accepted.
    if (!accepted) return false;
    ReadGeneratorParameters();
    return true;
}

// ---- media

std::unique_ptr<TOutputMedium> TOutputMedium::Clone() const {
    return std::make_unique<TOutputMedium>(Name);
}

std::unique_ptr<TOutputMedium> TOutputMedium_Printer::Clone() const {
    auto copy = std::make_unique<TOutputMedium_Printer>(Name);
    copy->PrinterName = PrinterName;
    // The options are copied through their text form, and the flag separately, since the text
    // alone does not tell whether the printer has options of its own.
    copy->PrinterOptions.LoadFromParameterString(PrinterOptions.SaveToParameterString());
    copy->HasPrinterOptions = HasPrinterOptions;
    return copy;
}

namespace {

// Settings copied as a copy of a medium copies them: written with the number 0 and read
// back; the secret, which the file never holds, goes along in memory.
template <class TSettings> void CopyThroughIni(TSettings& Source, TSettings& Target) {
    // An ini without a file name lives in memory only. Going through it means that a setting is
    // copied exactly when WriteToIni and ReadFromIni both handle it.
    TMemIniFile ini(QString{});
    Source.WriteToIni(0, ini);
    Target.ReadFromIni(0, ini);
}

} // namespace

std::unique_ptr<TOutputMedium> TOutputMedium_PublishToPDF::Clone() const {
    auto copy = std::make_unique<TOutputMedium_PublishToPDF>(Name);
    CopyThroughIni(const_cast<TPublishPDFSettings&>(Settings), copy->Settings);
    return copy;
}

namespace {

// The output folder of the focused project, or the desktop if there is none or its path is empty.
// A slash is added just when missing, so /out and /out/ both give /out/WebOutput.
QString NewWebOutputFolder() {
    QString folder;
    if (IProjectWorkspace* workspace = ProjectWorkspace())
        if (TProject* project = workspace->FocusedProject()) folder = project->GetOutputPath();
    if (folder.isEmpty()) folder = SpecialFolder_Desktop();
    if (!folder.endsWith(u'/')) folder += u'/';
    return folder + QStringLiteral("WebOutput");
}

} // namespace

// Starts with file system settings, so that settings are present from the start and Clone and
// WriteToIni can use them without a test.
TOutputMedium_PublishToWeb::TOutputMedium_PublishToWeb(const QString& AName)
    : TOutputMedium(AName) {
    auto settings = std::make_unique<TPublishWebSettingsForFileSystem>();
    settings->OutputDirectory = NewWebOutputFolder();
    FSettings = std::move(settings);
}

// Takes ownership and destroys the earlier settings, so references to them end here. Null is
// ignored and the settings in place stay.
void TOutputMedium_PublishToWeb::SetSettings(std::unique_ptr<TPublishWebSettings> ASettings) {
    if (ASettings && ASettings.get() != FSettings.get()) FSettings = std::move(ASettings);
}

std::unique_ptr<TOutputMedium> TOutputMedium_PublishToWeb::Clone() const {
    auto copy = std::make_unique<TOutputMedium_PublishToWeb>(Name);
    // The new settings are made of the same type as the source before they are read. The casts of
    // FSettings further down rely on this: the type found for the copy holds for the source as
    // well.
    std::unique_ptr<TPublishWebSettings> settings = CreateWebSettings(FSettings->TypeValue());
    TMemIniFile ini(QString{});
    FSettings->WriteToIni(0, ini);
    settings->ReadFromIni(0, ini);
    // The secret goes along in memory: the ini never holds it.
    if (auto* ftp = dynamic_cast<TPublishWebSettingsForFTP*>(settings.get()))
        ftp->Password = static_cast<const TPublishWebSettingsForFTP&>(*FSettings).Password;
    if (auto* s3 = dynamic_cast<TPublishWebSettingsForS3*>(settings.get()))
        s3->SecretKey = static_cast<const TPublishWebSettingsForS3&>(*FSettings).SecretKey;
    if (auto* dav = dynamic_cast<TPublishWebSettingsForWebDAV*>(settings.get()))
        dav->Password = static_cast<const TPublishWebSettingsForWebDAV&>(*FSettings).Password;
    copy->SetSettings(std::move(settings));
    return copy;
}

std::unique_ptr<TOutputMedium> TOutputMedium_GeneratedFiles::Clone() const {
    auto copy = std::make_unique<TOutputMedium_GeneratedFiles>(Name, Settings.Owner);
    CopyThroughIni(const_cast<TGeneratedFilesSettings&>(Settings), copy->Settings);
    return copy;
}

// ---- groups

namespace {

// Groups by the number their generators hand back.
std::map<int32_t, TOutputGroup*>& LiveGroups() {
    // A static inside the function is built on first use, so a group made during program start
    // finds the map ready.
    static std::map<int32_t, TOutputGroup*> groups;
    return groups;
}

// Counts up and numbers are not handed out again when a group goes, so an old number held by a
// generator cannot reach a newer group.
int32_t gNextGroupHandle = 1;

const QString cGroupSection = QStringLiteral("OutputGroup");

} // namespace

TOutputGroup::TOutputGroup(TProject* AProject)
    : TConnective(nullptr)
    , Project(AProject)
    , FHandle(gNextGroupHandle++) {
    ObjectId = cOutputGroupKind;
    LiveGroups()[FHandle] = this;
    // Needs Project, which the medium for generated files is given. It adds at least the three
    // media that do not depend on a printer, so the front() below has an element. The first target
    // is thus the printer if there is a default one, else PDF.
    CreateDefaultMedia();
    FTargetOutputMedium = FMedia.front()->Name;
}

TOutputGroup::~TOutputGroup() {
    LiveGroups().erase(FHandle);
}

TOutputGroup* TOutputGroup::FromUserData(int32_t Handle) {
    const auto found = LiveGroups().find(Handle);
    return found == LiveGroups().end() ? nullptr : found->second;
}

// Returns a reference into the target medium when that is a printer, else the group's own options.
// It is good only until the target or the media change, so it should not be kept.
TPrinterOptions& TOutputGroup::PrinterOptions() {
    if (auto* printer = dynamic_cast<TOutputMedium_Printer*>(TargetMedium())) return printer->PrinterOptions;
    return OwnPrinterOptions;
}

QString TOutputGroup::GetPrinter() const {
    return TargetPrinter.isEmpty() ? GetEnhancedPrinterSet().DefaultPrinterName() : TargetPrinter;
}

// With printers installed, the named one is looked up, or the default one if the group names none.
TEnhancedPrinter* TOutputGroup::Printer() const {
    TEnhancedPrinterSet& printers = GetEnhancedPrinterSet();
    // Without any printer, previews and PDF files are laid out on Qt's page setup.
    if (printers.Count() == 0) return printers.PageSetupPrinter();
    return printers.FindByName(GetPrinter());
}

// Takes ownership and returns a borrowed pointer, which stays valid while other outputs are added
// or sorted because the vector holds the objects by pointer. Output must not be null.
TOutputConfiguration* TOutputGroup::AddOutputConfiguration(std::unique_ptr<TOutputConfiguration> Output) {
    Output->Group = this;
    FOutputs.push_back(std::move(Output));
    return FOutputs.back().get();
}

TOutputConfiguration* TOutputGroup::AddOutputConfiguration(const QString& Name,
                                                           const TPredefinedOutput& Output) {
    return AddOutputConfiguration(CreateOutputConfiguration(this, Name, &Output));
}

TOutputConfiguration* TOutputGroup::Outputer(int32_t Index) const {
    return Index >= 0 && Index < OutputerCount() ? FOutputs[size_t(Index)].get() : nullptr;
}

std::unique_ptr<TOutputConfiguration> TOutputGroup::RemoveOutputer(TOutputConfiguration* Output) {
    const auto at =
        std::find_if(FOutputs.begin(), FOutputs.end(), [Output](const auto& o) { return o.get() == Output; });
    if (at == FOutputs.end()) return nullptr;
    // Done while the output is still in the list and has its group, as DisableIn walks the group
    // to close the gaps. Its positions on the group's media are gone afterwards, and the caller
    // owns the detached output.
    for (const auto& medium : FMedia)
        Output->DisableIn(medium->Name);
    std::unique_ptr<TOutputConfiguration> removed = std::move(*at);
    FOutputs.erase(at);
    removed->Group = nullptr;
    return removed;
}

// Destroys the outputs, so pointers from Outputer or AddOutputConfiguration end here.
void TOutputGroup::ClearOutputers() {
    FOutputs.clear();
}

// Changes the order of the list alone; the positions on the media are kept by each output and do
// not move. Outputs that compare as equal keep their order.
void TOutputGroup::SortOutputers(bool (*Less)(const TOutputConfiguration&, const TOutputConfiguration&)) {
    std::stable_sort(FOutputs.begin(), FOutputs.end(),
                     [Less](const auto& A, const auto& B) { return Less(*A, *B); });
}

// Replaces the media and returns the preferred one: the printer if there is a default printer,
// else PDF. Outputs keep positions by medium name, so those set for a name that comes back still
// apply.
TOutputMedium* TOutputGroup::CreateDefaultMedia() {
    FMedia.clear();
    TOutputMedium* result = nullptr;
    const QString printer = GetEnhancedPrinterSet().DefaultPrinterName();
    if (!printer.isEmpty())
        result = AddMedium(std::make_unique<TOutputMedium_Printer>(QStringLiteral("Print To ") + printer));
    TOutputMedium* pdf =
        AddMedium(std::make_unique<TOutputMedium_PublishToPDF>(QStringLiteral("Publish To PDF")));
    AddMedium(std::make_unique<TOutputMedium_PublishToWeb>(QStringLiteral("Publish To Web")));
    AddMedium(std::make_unique<TOutputMedium_GeneratedFiles>(QStringLiteral("Generate Files"), Project));
    return result ? result : pdf;
}

TOutputMedium* TOutputGroup::Medium(int32_t Index) const {
    return Index >= 0 && Index < MediumCount() ? FMedia[size_t(Index)].get() : nullptr;
}

// The first medium of exactly this name, case included, or null.
TOutputMedium* TOutputGroup::FindMedium(const QString& Name) const {
    for (const auto& medium : FMedia)
        if (medium->Name == Name) return medium.get();
    return nullptr;
}

// Takes ownership. The name is not checked for duplicates, and since outputs store positions by
// name, two media of one name share them.
TOutputMedium* TOutputGroup::AddMedium(std::unique_ptr<TOutputMedium> Medium) {
    FMedia.push_back(std::move(Medium));
    return FMedia.back().get();
}

// Moves a medium the group already owns; an unknown one is ignored. The place is searched after
// the removal, because the erase makes earlier iterators invalid. If Before is null or not in the
// list, the medium goes last.
void TOutputGroup::InsertMedium(TOutputMedium* Medium, TOutputMedium* Before) {
    auto at =
        std::find_if(FMedia.begin(), FMedia.end(), [Medium](const auto& m) { return m.get() == Medium; });
    if (at == FMedia.end()) return;
    std::unique_ptr<TOutputMedium> moved = std::move(*at);
    FMedia.erase(at);
    const auto before =
        std::find_if(FMedia.begin(), FMedia.end(), [Before](const auto& m) { return m.get() == Before; });
    FMedia.insert(before, std::move(moved));
}

std::unique_ptr<TOutputMedium> TOutputGroup::RemoveMedium(TOutputMedium* Medium) {
    const auto at =
        std::find_if(FMedia.begin(), FMedia.end(), [Medium](const auto& m) { return m.get() == Medium; });
    if (at == FMedia.end()) return nullptr;
    // Outputs drop their positions while the medium still has its name in the list. Otherwise an
    // output would keep a position for it, which a later medium of the same name would pick up.
    for (const auto& output : FOutputs)
        output->DisableIn(Medium->Name);
    std::unique_ptr<TOutputMedium> removed = std::move(*at);
    FMedia.erase(at);
    return removed;
}

void TOutputGroup::RenameMedium(TOutputMedium* Medium, const QString& NewName) {
    if (!Medium) return;
    for (const auto& output : FOutputs) {
        if (output->IsEnabledIn(Medium->Name))
            output->EnableIn(NewName);
        else
            output->DisableIn(NewName);
        output->DisableIn(Medium->Name);
    }
    Medium->Name = NewName;
}

// Leaves the positions stored in the outputs alone, unlike RemoveMedium.
void TOutputGroup::ClearMedia() {
    while (!FMedia.empty())
        FMedia.pop_back();
}

// The name is stored even if no medium has it. For a printer medium its printer also becomes the
// group's target printer; for other media the earlier target printer stays.
void TOutputGroup::SetTargetOutputMedium(const QString& Name) {
    FTargetOutputMedium = Name;
    if (auto* printer = dynamic_cast<TOutputMedium_Printer*>(FindMedium(Name)))
        TargetPrinter = printer->PrinterName;
}

bool TOutputGroup::IsReleaseManaged() const {
    return IncludedInRelease && ReleaseManager().ReleaseRunning;
}

TSecretPlace TOutputGroup::SecretPlaceOf(const TCustomIniFile& Ini, const TOutputMedium& Medium) const {
    // A file of no name (a copy in memory) keeps no secret in the keyring.
    if (Ini.FileName().isEmpty()) return {};
    return {QFileInfo(Ini.FileName()).absoluteFilePath(), Medium.Name};
}

void TOutputGroup::WriteToIni(int32_t Number, TCustomIniFile& Ini) {
    const QString section = cGroupSection + QString::number(Number);
    // The section is emptied first. Keys are numbered and reading goes on until a number is
    // missing, so keys left from a longer list would bring removed media and outputs back.
    Ini.EraseSection(section);
    Ini.WriteString(section, QStringLiteral("Name"), Name);
    Ini.WriteString(section, QStringLiteral("Description"), Description);
    Ini.WriteString(section, QStringLiteral("TargetOutputMedium"), FTargetOutputMedium);
    Ini.WriteBool(section, QStringLiteral("IncludedInRelease"), IncludedInRelease);
    const QString printer = GetPrinter();
    if (!printer.isEmpty()) Ini.WriteString(section, QStringLiteral("TargetPrinter"), printer);
    Ini.WriteString(section, QStringLiteral("PrinterOptions"), PrinterOptions().SaveToParameterString());
    for (size_t i = 0; i < FMedia.size(); ++i) {
        // Media are numbered from 1, while 0 is the number used for copies in memory. The same
        // number goes to the settings, which keep their own keys by it.
        const int32_t m = int32_t(i) + 1;
        TOutputMedium& medium = *FMedia[i];
        const QString key = QStringLiteral("OutputMedium") + QString::number(m);
        Ini.WriteString(section, key, medium.Name);
        if (auto* printerMedium = dynamic_cast<TOutputMedium_Printer*>(&medium)) {
            Ini.WriteString(section, key + QStringLiteral("_Type"), QStringLiteral("Printer"));
            Ini.WriteString(section, key + QStringLiteral("_Printer"), printerMedium->PrinterName);
            if (printerMedium->HasPrinterOptions)
                Ini.WriteString(section, key + QStringLiteral("_PrinterOptions"),
                                printerMedium->PrinterOptions.SaveToParameterString());
        } else if (auto* pdf = dynamic_cast<TOutputMedium_PublishToPDF*>(&medium)) {
            Ini.WriteString(section, key + QStringLiteral("_Type"), QStringLiteral("Publish"));
            pdf->Settings.WriteToIni(m, Ini, SecretPlaceOf(Ini, medium));
        } else if (auto* web = dynamic_cast<TOutputMedium_PublishToWeb*>(&medium)) {
            Ini.WriteString(section, key + QStringLiteral("_Type"), QStringLiteral("PublishToWeb"));
            web->Settings().WriteToIni(m, Ini, SecretPlaceOf(Ini, medium));
        } else if (auto* files = dynamic_cast<TOutputMedium_GeneratedFiles*>(&medium)) {
            Ini.WriteString(section, key + QStringLiteral("_Type"), QStringLiteral("GeneratedFiles"));
            files->Settings.WriteToIni(m, Ini);
        }
    }
    for (size_t i = 0; i < FOutputs.size(); ++i) {
        const QString n = QString::number(i + 1);
        TOutputConfiguration& output = *FOutputs[i];
        Ini.WriteString(section, QStringLiteral("OutputType") + n,
                        output.PredefinedOutput ? output.PredefinedOutput->Name : QString());
        Ini.WriteString(section, QStringLiteral("OutputName") + n, output.Name);
        Ini.WriteString(section, QStringLiteral("OutputDocumentPath") + n, output.DocumentPath);
        Ini.WriteString(section, QStringLiteral("OutputVariantName") + n, output.VariantName);
        // The state on the target medium alone. ReadFromIni uses it as the position for a medium
        // that has no key of its own.
        Ini.WriteBool(section, QStringLiteral("OutputEnabled") + n, output.IsEnabledInTarget());
        // A zero is written as well for a medium the output is not enabled on. Were the key left
        // out, reading would fall back to the value above and could enable it.
        for (size_t j = 0; j < FMedia.size(); ++j)
            Ini.WriteInteger(section,
                             QStringLiteral("OutputEnabled") + n + QStringLiteral("_OutputMedium") +
                                 QString::number(j + 1),
                             output.GetMediumPosition(FMedia[j]->Name));
        Ini.WriteBool(section, QStringLiteral("OutputDefault") + n, output.IsDefault);
        if (output.HasCapability(eOutputCanGenerateMetaPages))
            Ini.WriteString(section, QStringLiteral("PageOptions") + n,
                            output.PageOptions.SaveToParameterString());
        for (int32_t j = 0; j < output.ParameterCount(); ++j) {
            const QString jText = QString::number(j + 1);
            Ini.WriteString(section, QStringLiteral("Configuration") + n + QStringLiteral("_Name") + jText,
                            output.Parameter(j)->Name);
            Ini.WriteString(section, QStringLiteral("Configuration") + n + QStringLiteral("_Item") + jText,
                            output.Parameter(j)->Value);
        }
    }
}

namespace {

// The keys of one section read once: a group of many outputs looks up thousands of keys,
// each of which the ini would find by walking the section again.
class TSectionKeys {
public:
    // Splits at the first equals sign, so a value may contain more of them: "Name=A=B" gives the
    // key name and the value A=B. Lines without one are skipped. Keys are kept in lower case, and
    // the readers lower theirs too.
    TSectionKeys(const TCustomIniFile& Ini, const QString& Section) {
        TStringList lines;
        Ini.ReadSectionValues(Section, lines);
        FValues.reserve(lines.Count());
        for (int i = 0; i < lines.Count(); ++i) {
            const QString& line = lines[i];
            const qsizetype equals = line.indexOf(u'=');
            if (equals < 0) continue;
            // The first of a key twice is the one the ini answers.
            const QString key = line.left(equals).toLower();
            if (!FValues.contains(key)) FValues.insert(key, line.mid(equals + 1));
        }
    }
    // The default applies when the key is missing; a key with an empty value gives the empty text.
    QString Read(const QString& Key, const QString& Default = QString()) const {
        const auto found = FValues.constFind(Key.toLower());
        return found == FValues.cend() ? Default : *found;
    }
    bool Exists(const QString& Key) const { return FValues.contains(Key.toLower()); }
    // A missing, empty or unreadable number gives the default, provided the conversion refuses
    // such text.
    int32_t ReadInteger(const QString& Key, int32_t Default) const {
        int32_t value = 0;
        return TCustomIniFile::TryTextToInteger(Read(Key), value) ? value : Default;
    }
    bool ReadBool(const QString& Key, bool Default) const { return ReadInteger(Key, Default ? 1 : 0) != 0; }

private:
    QHash<QString, QString> FValues;
};

} // namespace

// Fills the group from its section: media first, then the group's own values, then the outputs,
// whose positions refer to the media. The media are replaced, but outputs already present stay and
// the read ones are added after them.
void TOutputGroup::ReadFromIni(int32_t Number, const TCustomIniFile& Ini) {
    const QString section = cGroupSection + QString::number(Number);
    const TSectionKeys keys(Ini, section);
    const auto read = [&keys](const QString& Key, const QString& Default = QString()) {
        return keys.Read(Key, Default);
    };
    ClearMedia();
    for (int32_t m = 1;; ++m) {
        const QString key = QStringLiteral("OutputMedium") + QString::number(m);
        const QString name = read(key);
        // The list ends at the first number without a name, so media after a gap are not read.
        if (name.isEmpty()) break;
        const QString type = read(key + QStringLiteral("_Type"));
        const TSecretPlace place = Ini.FileName().isEmpty()
                                       ? TSecretPlace{}
                                       : TSecretPlace{QFileInfo(Ini.FileName()).absoluteFilePath(), name};
        if (SameName(type, "Printer")) {
            auto printer = std::make_unique<TOutputMedium_Printer>(name);
            printer->PrinterName = read(key + QStringLiteral("_Printer"));
            const QString options = read(key + QStringLiteral("_PrinterOptions"));
            if (!options.isEmpty()) {
                printer->PrinterOptions.LoadFromParameterString(options);
                printer->HasPrinterOptions = true;
            }
            // Type names compare without case, and PDF is accepted under two names, though
            // WriteToIni writes the shorter one.
            AddMedium(std::move(printer));
        } else if (SameName(type, "Publish") || SameName(type, "PublishToPDF")) {
            auto pdf = std::make_unique<TOutputMedium_PublishToPDF>(name);
            pdf->Settings.ReadFromIni(m, Ini, place);
            AddMedium(std::move(pdf));
        } else if (SameName(type, "PublishToWeb")) {
            // The kind of a web medium is kept in the common PublishSettings section, not in the
            // group's, so it is read from the ini rather than from the keys gathered above.
            std::unique_ptr<TPublishWebSettings> settings = CreateWebSettings(
                Ini.ReadString(QStringLiteral("PublishSettings"),
                               QStringLiteral("WebOutputMediumType") + QString::number(m), QString()));
            // A kind this program does not know: the medium is left out, the others stay.
            if (!settings) continue;
            auto web = std::make_unique<TOutputMedium_PublishToWeb>(name);
            settings->ReadFromIni(m, Ini, place);
            web->SetSettings(std::move(settings));
            AddMedium(std::move(web));
        } else if (SameName(type, "GeneratedFiles")) {
            auto files = std::make_unique<TOutputMedium_GeneratedFiles>(name, Project);
            files->Settings.ReadFromIni(m, Ini);
            AddMedium(std::move(files));
        }
    }
    // A section that gave no media gets the default ones, and the PDF medium then takes the
    // settings stored under number 0. The name searched must stay equal to the one
    // CreateDefaultMedia uses.
    if (FMedia.empty()) {
        CreateDefaultMedia();
        if (auto* pdf =
                dynamic_cast<TOutputMedium_PublishToPDF*>(FindMedium(QStringLiteral("Publish To PDF"))))
            pdf->Settings.ReadFromIni(0, Ini);
    }

    // A missing or empty name, description, printer or set of printer options leaves the present
    // value. The target medium and the release flag are set in each case, falling back to the
    // first medium and to false.
    const QString name = read(QStringLiteral("Name"));
    if (!name.isEmpty()) Name = name;
    const QString description = read(QStringLiteral("Description"));
    if (!description.isEmpty()) Description = description;
    FTargetOutputMedium =
        read(QStringLiteral("TargetOutputMedium"), FMedia.empty() ? QString() : FMedia.front()->Name);
    const QString printer = read(QStringLiteral("TargetPrinter"));
    if (!printer.isEmpty()) TargetPrinter = printer;
    const QString options = read(QStringLiteral("PrinterOptions"));
    if (!options.isEmpty()) OwnPrinterOptions.LoadFromParameterString(options);
    IncludedInRelease = keys.ReadBool(QStringLiteral("IncludedInRelease"), false);

    // The positions the outputs read so far hold on each medium, and where the search for a
    // free one asked at a position goes on: each output's positions are found by lookups, not
    // by a walk of every output per probe. A disable moves the positions above it down; they
    // are gathered again after one.
    QHash<QString, QSet<int32_t>> held;
    QHash<QString, int64_t> searchFrom;
    bool heldStale = true;
    // Gives the first free position from the asked one up and marks it as taken. Three outputs
    // that each ask for 1 on a medium get 1, 2 and 3. Names are case folded, as the stored
    // positions ignore case.
    const auto freePosition = [&](const TOutputConfiguration* Output, const QString& Medium, int32_t Asked) {
        if (heldStale) {
            held.clear();
            searchFrom.clear();
            // Gathers from the outputs themselves, leaving out the one being placed, whose own
            // position must not block it. Outputs that were in the group before the read count
            // too.
            for (int32_t k = 0; k < OutputerCount(); ++k)
                for (const auto& medium : FMedia)
                    if (const int32_t p = Outputer(k)->GetMediumPosition(medium->Name);
                        p > 0 && Outputer(k) != Output)
                        held[medium->Name.toCaseFolded()].insert(p);
            heldStale = false;
        }
        const QString folded = Medium.toCaseFolded();
        QSet<int32_t>& taken = held[folded];
        const QString from = folded + u'\n' + QString::number(Asked);
        // Held in 64 bits because the search may step past the largest 32-bit number. An asked
        // position below 1 starts at 1. After three outputs asked for 1, the stored start is 4, so
        // a fourth skips the numbers already tried.
        int64_t free = std::max<int64_t>({Asked, 1, searchFrom.value(from, 0)});
        while (free <= INT32_MAX && taken.contains(int32_t(free)))
            ++free;
        // None is free above the highest position a file can give: the lowest free one then.
        if (free > INT32_MAX)
            for (free = 1; taken.contains(int32_t(free));)
                ++free;
        searchFrom.insert(from, free + 1);
        taken.insert(int32_t(free));
        return int32_t(free);
    };

    for (int32_t i = 1;; ++i) {
        const QString n = QString::number(i);
        const QString outputName = read(QStringLiteral("OutputName") + n);
        const QString type = read(QStringLiteral("OutputType") + n);
        // An output without a name still counts as long as it has a type; the list ends at the
        // first number with neither.
        if (outputName.isEmpty() && type.isEmpty()) break;
        // With no key at all the output counts as enabled. A medium without a key of its own takes
        // this value as the position asked for, so a section with just OutputEnabled1=1 asks for
        // position 1 on each medium.
        const int32_t enabled = keys.ReadInteger(QStringLiteral("OutputEnabled") + n, 1);
        std::vector<std::pair<QString, int32_t>> positions;
        for (size_t j = 0; j < FMedia.size(); ++j) {
            const int32_t position =
                keys.ReadInteger(QStringLiteral("OutputEnabled") + n + QStringLiteral("_OutputMedium") +
                                     QString::number(j + 1),
                                 enabled);
            if (position != 0) positions.emplace_back(FMedia[j]->Name, position);
        }
        const TPredefinedOutput* predefined = GetOutputManager().FindPredefinedOutput(type);
        // An output whose type the manager does not know is left out before it claims a position,
        // and reading goes on with the next number.
        if (!predefined) continue;
        TOutputConfiguration* output = AddOutputConfiguration(outputName, *predefined);
        output->IsDefault = keys.ReadBool(QStringLiteral("OutputDefault") + n, false);
        output->DocumentPath = read(QStringLiteral("OutputDocumentPath") + n);
        output->VariantName = read(QStringLiteral("OutputVariantName") + n);
        for (const auto& [medium, position] : positions) {
            // A medium named twice moves the output's own position, and the others' with it.
            if (output->GetMediumPosition(medium) > 0) heldStale = true;
            output->SetMediumPosition(medium, freePosition(output, medium, position));
        }
        // The fallback value may have enabled the output on media it cannot serve, so these are
        // taken away again. Each removal can move other outputs down, so the gathered positions
        // are no longer current.
        for (const auto& medium : FMedia)
            if (!output->SuitsMedium(medium.get()) && output->GetMediumPosition(medium->Name) > 0) {
                output->DisableIn(medium->Name);
                heldStale = true;
            }
        const QString pageOptions = read(QStringLiteral("PageOptions") + n);
        // Setting the flag keeps BeginGeneration and SendPageOptions from sending default page
        // options for an output that came with its own. Text that does not load leaves the flag as
        // it was.
        if (output->HasCapability(eOutputCanGenerateMetaPages) && !pageOptions.isEmpty() &&
            output->PageOptions.LoadFromParameterString(pageOptions))
            output->PageOptionsSet = true;
        for (int32_t j = 1;; ++j) {
            const QString nameKey =
                QStringLiteral("Configuration") + n + QStringLiteral("_Name") + QString::number(j);
            // Tests that the key exists rather than that it has text, so a parameter with an empty
            // name is kept and does not end the list.
            if (!keys.Exists(nameKey)) break;
            output->AddParameterOfKind(
                read(nameKey),
                read(QStringLiteral("Configuration") + n + QStringLiteral("_Item") + QString::number(j)), 0);
        }
    }
}

} // namespace atlasdesk
