/*
 * Holds the state and behaviour common to projects, the rules in which the project kinds differ,
 * and the list of open projects. A TProject owns its configurations, variants, search paths,
 * folders and helper managers, and hands out plain pointers that stay valid until the entry is
 * removed. Paths are stored relative to the project file and expanded again on reading. Changes
 * reach the client as notifications through the server document, so a project without one changes
 * silently. CreateProjectOfKind makes the object, OpenProjectInWorkspace lists it, and the
 * destructor takes it off the list before its parts are torn down.
 */
#include "atlasdesk/projects/Project.h"

#include <algorithm>
#include <iterator>

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include "atlasdesk/annotation/AnnotationManager.h"
#include "atlasdesk/documents/HarnessDefinitions.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/model/ErrorLevels.h"
#include "atlasdesk/model/PhysicalHierarchy.h"
#include "atlasdesk/model/TextCompare.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/navigation/NavigationCrossProber.h"
#include "atlasdesk/navigation/NavigationHighlighter.h"
#include "atlasdesk/navigation/NavigationHistory.h"
#include "atlasdesk/projects/CoreProject.h"
#include "atlasdesk/projects/DocumentStructure.h"
#include "atlasdesk/projects/EmbeddedProject.h"
#include "atlasdesk/projects/FPGAProject.h"
#include "atlasdesk/projects/ProjectAnnotation.h"
#include "atlasdesk/projects/ProjectCommands.h"
#include "atlasdesk/projects/ProjectOptionStorage.h"
#include "atlasdesk/projects/ProjectOutputs.h"
#include "atlasdesk/projects/ProjectServices.h"
#include "atlasdesk/projects/ProjectStructure.h"
#include "atlasdesk/projects/ProjectToDo.h"
#include "atlasdesk/projects/ProjectUpdateOptions.h"
#include "atlasdesk/projects/ProjectWorkspace.h"
#include "atlasdesk/projects/SearchPaths.h"
#include "atlasdesk/projects/ShelvaneProject.h"
#include "atlasdesk/projects/StoredPaths.h"
#include "platform/DateTime.h"
#include "platform/TextCase.h"
#include "rtl/binding/ClientServer.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/files/Rt_Files.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/util/Rt_Param.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

namespace {

// A folder text compared with either separator and with or without a trailing one.
QString FolderKey(const QString& Path) {
    // Both C:\Lib and C:/Lib/ become C:/Lib/, so two spellings of one folder give the same key.
    // Letter case is left to the comparison.
    QString key = QString(Path).replace(u'\\', u'/');
    return key.endsWith(u'/') ? key : key + u'/';
}

// A colon anywhere counts as a drive, two leading backslashes as a network share, and a leading
// slash as a root.
bool IsAbsoluteFolderText(const QString& Path) {
    return Path.contains(u':') || Path.startsWith(QStringLiteral("\\\\")) || Path.startsWith(u'/');
}

// "Default - All Constraints" first, the others by name.
bool ConfigurationBefore(const QString& A, const QString& B) {
    return CompareConfigurationNames(A, B) < 0;
}

// Written as -1 for true; ReadOptionBool takes any number other than zero as true, so the two
// agree.
QString BoolText(bool Value) {
    return Value ? QStringLiteral("-1") : QStringLiteral("0");
}

// The words are tried first, in either case, then a number. So -1 and 1 are true, 0 is false, and
// a text such as yes leaves the Default.
bool ReadOptionBool(const QString& Text, bool Default) {
    if (SameText(Text, QStringLiteral("True"))) return true;
    if (SameText(Text, QStringLiteral("False"))) return false;
    bool ok = false;
    const int value = Text.trimmed().toInt(&ok);
    return ok ? value != 0 : Default;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Comparison options

QString ComparisonKindDescription(int32_t Kind) {
    // These texts are also what SaveToText stores and LoadFromText compares, so a changed wording
    // would leave sets stored earlier unread. A kind not listed gives an empty text.
    switch (Kind) {
    case eIdNet:
        return QStringLiteral("Net");
    case eIdNetClass:
        return QStringLiteral("Net Class");
    case eIdComponentClass:
        return QStringLiteral("Component Class");
    case eIdRule:
        return QStringLiteral("Rule");
    case eIdDifferentialPair:
        return QStringLiteral("Differential Pair");
    default:
        return QString();
    }
}

TComparisonOptionSet::TComparisonOptionSet(int32_t AKind)
    : Kind(AKind) {
    // Differential pairs start with their own limits and with the three flags off; the other kinds
    // keep the values the fields are declared with.
    if (Kind == eIdDifferentialPair) {
        MinPercent = 50;
        MinMatch = 1;
        ShowMatch = Confirm = UseName = false;
    }
}

// Kind is written along with the values because LoadFromText refuses a text without it.
QString TComparisonOptionSet::SaveToText() const {
    QString text;
    SetState_ParameterInString(text, QStringLiteral("Kind"), ComparisonKindDescription(Kind));
    SetState_ParameterInString(text, QStringLiteral("MinPercent"), QString::number(MinPercent));
    SetState_ParameterInString(text, QStringLiteral("MinMatch"), QString::number(MinMatch));
    SetState_ParameterInString(text, QStringLiteral("ShowMatch"), BoolText(ShowMatch));
    SetState_ParameterInString(text, QStringLiteral("Confirm"), BoolText(Confirm));
    SetState_ParameterInString(text, QStringLiteral("UseName"), BoolText(UseName));
    SetState_ParameterInString(text, QStringLiteral("InclAllRules"), BoolText(InclAllRules));
    return text;
}

// A text of another kind, or without a kind, changes nothing. Entries missing from the text leave
// their fields as they are, so a partial text loads over the present values.
void TComparisonOptionSet::LoadFromText(const QString& Text) {
    QString value;
    if (!GetState_ParameterFromString(Text, QStringLiteral("Kind"), value) ||
        !SameText(value, ComparisonKindDescription(Kind)))
        return;
    for (auto [name, field] : {std::pair{"MinPercent", &MinPercent}, std::pair{"MinMatch", &MinMatch}})
        if (GetState_ParameterFromString(Text, QLatin1String(name), value)) {
            bool ok = false;
            const int number = value.toInt(&ok);
            // Text that is no whole number leaves the field alone; toInt would otherwise put 0
            // there.
            if (ok) *field = number;
        }
    // The present value goes in as the default, so an unreadable flag stays as it was.
    for (auto [name, field] : {std::pair{"UseName", &UseName}, std::pair{"ShowMatch", &ShowMatch},
                               std::pair{"Confirm", &Confirm}, std::pair{"InclAllRules", &InclAllRules}})
        if (GetState_ParameterFromString(Text, QLatin1String(name), value))
            *field = ReadOptionBool(value, *field);
}

// ---------------------------------------------------------------------------------------
// Device sheet folders

TDeviceSheetFolder::TDeviceSheetFolder(TProject* AProject, const QString& APath, bool AIncludeSubFolders)
    : TConnective(nullptr)
    , Project(AProject)
    , Path(APath)
    , IncludeSubFolders(AIncludeSubFolders) {}

// An absolute folder, or one without a project, has its separators changed and nothing more. A
// relative one is expanded against the project file, so it follows the project when that moves.
QString TDeviceSheetFolder::GetFullPath() const {
    if (IsAbsoluteFolderText(Path) || !Project) return QString(Path).replace(u'\\', u'/');
    return ExpandStoredPath(Project->GetFullPath(), Path);
}

// ---------------------------------------------------------------------------------------
// TProject

namespace {

// The defaults are fixed: worked out once, copied into every project made.
const TErrorLevels& DefaultErrorLevels() {
    static const auto defaults = [] {
        TErrorLevels levels{};
        for (int32_t kind = 0; kind < cErrorKindCount; ++kind)
            levels[size_t(kind)] = GetViolationTypeDefaultLevel(TErrorKind(kind));
        return levels;
    }();
    return defaults;
}

// Loaded into a zeroed matrix at the first call and kept as const, so one project's edits change
// its own copy and not the defaults of the next.
const TConnectionMatrix& DefaultConnectionMatrix() {
    static const TConnectionMatrix matrix = [] {
        TConnectionMatrix loaded{};
        LoadDefaultConnectionMatrix(loaded);
        return loaded;
    }();
    return matrix;
}

} // namespace

// The tables start as copies of the defaults, not cleared first and copied over.
TProject::TProject(int32_t AObjectId)
    : TConnective(nullptr)
    , ErrorLevels(DefaultErrorLevels())
    , ConnectionMatrix(DefaultConnectionMatrix())
    , ModifiedTime(TDateTime::Now().Value) {
    ObjectId = AObjectId;
    ModificationLevels.fill(1);
    DifferenceLevels.fill(1);
    // One allocation for the five sets, not one for each time the vector grows.
    static constexpr int32_t cComparisonKinds[] = {eIdNet, eIdNetClass, eIdComponentClass, eIdRule,
                                                   eIdDifferentialPair};
    ComparisonOptionSets.reserve(std::size(cComparisonKinds));
    for (int32_t kind : cComparisonKinds)
        ComparisonOptionSets.emplace_back(kind);
    // The helpers receive this project while it is still being built: a derived part such as
    // TBoardProject does not exist yet, and a virtual call made from a helper's constructor would
    // reach TProject's version.
    FViolationManager = std::make_unique<TViolationManager>(this);
    FProjectStructure = std::make_unique<TProjectStructure>(this);
    // Held through an interface pointer, unlike its neighbours, because others may keep the
    // storage after the project is gone; the destructor detaches it for that reason.
    FOptionStorage = InterfacePtr<TProject_OptionStorage>(new TProject_OptionStorage(this));
    FAnnotateOptions = std::make_unique<TAnnotateOptions>();
    FAnnotationManager = std::make_unique<TAnnotationManager>(this);
    FToDoManager = std::make_unique<TToDoManager>(this);
    FOutputs = std::make_unique<TProjectOutputs>(*this);
    FLibraryUpdateOptions = std::make_unique<TLibraryUpdateProjectOptions>(this);
    FDatabaseUpdateOptions = std::make_unique<TDatabaseUpdateProjectOptions>(this);
}

// Made at the first request, so a project that nobody navigates carries no history. The method is
// const but fills the member, as do the two that follow.
TNavigationHistory& TProject::NavigationHistory() const {
    if (!FNavigationHistory) FNavigationHistory = std::make_unique<TNavigationHistory>();
    return *FNavigationHistory;
}

TNavigationHighlighter& TProject::NavigationHighlighter() const {
    // The highlighter takes a project it may change, hence the cast from this const method.
    if (!FNavigationHighlighter)
        FNavigationHighlighter = std::make_unique<TNavigationHighlighter>(const_cast<TProject&>(*this));
    return *FNavigationHighlighter;
}

TNavigationCrossProber& TProject::NavigationCrossProber() const {
    if (!FNavigationCrossProber)
        FNavigationCrossProber = std::make_unique<TNavigationCrossProber>(const_cast<TProject&>(*this));
    return *FNavigationCrossProber;
}

TProject::~TProject() {
    // Comes first so that the workspace cannot find the project by path while it is being taken
    // apart. Derived destructors have already run, so whoever is told of the closing sees a plain
    // TProject. For a project that was not open this does nothing.
    CloseProjectInWorkspace(this);
    ForgetDifferences();
    SetDocumentStructure(this, nullptr);
    ForgetProjectServices(*this);
    // Another module may still hold the storage: from now on it stores nothing.
    FOptionStorage->DetachProject();
    // The violations may name the project's documents: they go first.
    FViolationManager.reset();
    // The flattened document lists the physical documents' items, which are copies of the
    // logical documents'.
    ReleasePhysicalDocuments();
    // Compiled constraint groups and harness definitions name the documents.
    FHarnessDefinitions.reset();
    // Goes after the violations and harness definitions, and while the project's documents still
    // exist.
    FConfigurations.clear();
    DetachAdapter();
    // Documents the project holds leave it before any is freed, so none sees a half-freed
    // project.
    for (auto& [id, document] : FOwnedDocuments)
        document->SetProject(nullptr);
    FOwnedDocuments.clear();
}

void TProject::ResetErrorLevels() {
    ErrorLevels = DefaultErrorLevels();
}

// Valid indexes run from 0 to cErrorKindCount - 1. A kind outside them has no entry in this
// project's table and is answered from the general defaults.
TErrorLevel TProject::ErrorLevel(int32_t ErrorKind) const {
    if (ErrorKind < 0 || ErrorKind >= cErrorKindCount)
        return GetViolationTypeDefaultLevel(TErrorKind(ErrorKind));
    return ErrorLevels[size_t(ErrorKind)];
}

// The pointer leads into the vector itself, so edits through it change the project, and it holds
// only while the vector is not resized. The constructor fills in five kinds; another kind gives
// null.
TComparisonOptionSet* TProject::FindComparisonOption(int32_t Kind) {
    for (TComparisonOptionSet& set : ComparisonOptionSets)
        if (set.Kind == Kind) return &set;
    return nullptr;
}

void TProject::AddPropertiesToTree(TXPTreeList* Tree) {
    TConnective::AddPropertiesToTree(Tree);
    AddTreeNameValue(Tree, QStringLiteral("Project Name"), GetProjectFileName());
    AddTreeNameValue(Tree, QStringLiteral("SourceDocument Count"),
                     QString::number(FLogicalDocuments.GetCount()));
}

QString TProject::GetDisplayName() const {
    return QStringLiteral("Project ") + GetProjectFileName();
}

int32_t TProject::GetImageIndex() {
    // A negative value means not looked up yet. The index is kept from then on, so a later change
    // of ObjectId would not show.
    if (CachedImageIndex < 0) CachedImageIndex = GetObjectKindImageIndex(ObjectId);
    return CachedImageIndex;
}

InterfacePtr<IServerDocument> TProject::GetServerDocument() {
    return InterfacePtr<IServerDocument>(ServerDocument);
}

// The attached server document's name wins over the stored FullPath, so a project saved under a
// new name there is seen under it at once.
QString TProject::GetFullPath() const {
    if (ServerDocument) return ServerDocument->GetFileName();
    return FullPath;
}

QString TProject::GetProjectFileName() const {
    const QString path = GetFullPath();
    // The name is worked out again only when the path has changed. An empty path is tested
    // separately, because it would equal the still empty FFileNamePath and pass for a name already
    // worked out.
    if (path.isEmpty() || path != FFileNamePath) {
        FFileName = StoredFileName(path);
        FFileNamePath = path;
    }
    return FFileName;
}

// The later of the two separators decides where the name starts; with neither, both searches give
// -1 and the mid starts at 0, the whole text. ToAbsolutePath undoes either form.
QString TProject::ToRelativePath(const QString& Path) const {
    // Constraint files of the installation's library travel by name: the project finds
    // them again wherever the library lies.
    if (GetObjectIdOfFile(Path) == eIdDocumentConstraints && IsSystemConstraintFile(Path))
        return Path.mid(std::max(Path.lastIndexOf(u'/'), Path.lastIndexOf(u'\\')) + 1);
    return MakeStoredPath(GetFullPath(), Path);
}

QString TProject::ToAbsolutePath(const QString& Text) const {
    bool exists = false;
    return ToAbsolutePath(Text, exists);
}

// The expanded path is preferred, and the library is searched as a fallback for bare constraint
// file names, the form ToRelativePath gives them. When nothing is found the expanded path comes
// back with Exists false, so the caller can still name the missing file.
QString TProject::ToAbsolutePath(const QString& Text, bool& Exists) const {
    const QString path = ExpandStoredPath(GetFullPath(), Text, Exists);
    // A text with a folder in it was meant for that place, so it is not looked for elsewhere even
    // when the file is missing.
    if (Exists || Text.contains(u'\\') || Text.contains(u'/')) return path;
    if (GetObjectIdOfFile(path) != eIdDocumentConstraints) return path;
    QString found;
    if (FindFileInFolderBranch(Text, found, SpecialFolder_VarnoxConstraintFiles())) {
        // Exists still tells of the expanded path at this point and has to be asked again for the
        // file found.
        Exists = StoredFileExists(found);
        return found;
    }
    return path;
}

bool TProject::IsCompileSource(TSourceDocument* Document) {
    if (!Document) return false;
    const QString kind = Document->GetDocumentKind();
    // A held list, when there is one, answers for a run of questions; otherwise
    // GetCompileSourceKinds is asked each time, and TBoardProject builds its list anew on every
    // call.
    if (FCompileSourceKindsHeld) return FCompileSourceKindsHeld->contains(kind, Qt::CaseInsensitive);
    const TStringList& kinds = GetCompileSourceKinds();
    for (int i = 0; i < kinds.Count(); ++i)
        if (SameText(kinds[i], kind)) return true;
    return false;
}

// C sources are compiled but contribute no netlist.
bool TProject::IsCompileSourceForNetlist(TSourceDocument* Document) {
    return IsCompileSource(Document) && Document->ObjectId != eIdDocumentC;
}

// A plain project compiles nothing. The reference leads to a member that the next call clears and
// refills, so a caller who needs the list longer must copy it.
const TStringList& TProject::GetCompileSourceKinds() {
    FCompileSourceKinds.Clear();
    return FCompileSourceKinds;
}

bool TProject::IsCompileSourceKind(const QString&) {
    return false;
}

bool TProject::IsImplementationDocument(TSourceDocument*) {
    return false;
}

// The base allows every action; the project kinds narrow it down.
bool TProject::SupportsAction(int32_t) {
    return true;
}

void TProject::ApplyConfiguration(const QString&, bool) {}

namespace {

// The stored folder expanded against the project file, else the folder of that default
// name beside the project file.
QString ProjectFolderSetting(const TProject& Project, const QString& Stored, const QString& DefaultPrefix) {
    // A stored folder wins, expanded against the project file. A project without a file has
    // nowhere to put a default folder and gets an empty text.
    if (!Stored.isEmpty()) return ExpandStoredPath(Project.GetFullPath(), Stored);
    const QString path = Project.GetFullPath();
    if (path.isEmpty()) return QString();
    // For a project file Amp.PrjPcb and the outputs prefix this ends in Project Outputs for Amp.
    // No separator is added here, so StoredPathFolder has to supply it.
    return (StoredPathFolder(path) + DefaultPrefix + QFileInfo(path).completeBaseName()).trimmed();
}

} // namespace

QString TProject::GetOutputPath() {
    return ProjectFolderSetting(*this, OutputPath, QStringLiteral("Project Outputs for "));
}

QString TProject::GetLogFolderPath() {
    return ProjectFolderSetting(*this, LogFolderPath, QStringLiteral("Project Logs for "));
}

// Kept in the relative form that GetOutputPath expands. Setting it does not mark the project
// modified.
void TProject::SetOutputPath(const QString& Value) {
    OutputPath = ToRelativePath(Value);
}

void TProject::SetLogFolderPath(const QString& Value) {
    LogFolderPath = ToRelativePath(Value);
}

void TProject::SetModified() {
    // Without a server document nothing happens at all; ModifiedTime too stays as it was.
    if (!ServerDocument) return;
    // -1 is the interface's true value, the same that BoolText writes.
    ServerDocument->SetModified(-1);
    ModifiedTime = TDateTime::Now().Value;
    if (const InterfacePtr<IClient> client = Client())
        client->BroadcastNotification(InterfacePtr<INotification>(new TDocumentNotification(
            cDocumentProjectChanged, InterfacePtr<IServerDocument>(ServerDocument))));
}

// Fills a list only when it is empty, so calling it again adds nothing and leaves existing entries
// alone.
void TProject::EnsureDefaults() {
    if (FVariants.empty()) CreateDefaultVariants();
    if (FConfigurations.empty()) CreateDefaultConfiguration();
}

void TProject::CreateDefaultConfiguration() {
    AddConfiguration(cDefaultAllConstraints);
}

void TProject::EnsureDefaultSearchPath() {
    if (FSearchPaths.empty()) FSearchPaths.push_back(std::make_unique<TSearchPath>(this));
}

bool TProject::IsLibraryDocument(TSourceDocument* Document) {
    if (!Document) return false;
    // The workspace answers from its list of the client's documents while its panels are
    // refreshed, which asks this of every document.
    if (IProjectWorkspace* workspace = ProjectWorkspace())
        return workspace->DocumentHasKindClass(Document->FullPath(), QStringLiteral("LibraryDocument"));
    // Without a workspace there is no such list, and the kind is looked up directly.
    return DocumentHasKindClass(Document->FullPath(), QStringLiteral("LibraryDocument"));
}

bool TProject::IsNonNetlistDocument(TSourceDocument* Document) {
    if (!Document) return false;
    const QString kind = Document->GetDocumentKind();
    // Asked of every document on each refresh of the Projects panel: ASCII kinds are compared
    // without Qt's Unicode case mapping.
    static const QString cKinds[] = {QStringLiteral("OUTPUTJOB"),    QStringLiteral("CONSTRAINT"),
                                     QStringLiteral("DATABASELINK"), QStringLiteral("Annotation"),
                                     QStringLiteral("HARNESS"),      QStringLiteral("VENDORCONSTRAINT")};
    // Two ASCII names of different lengths never match: most kinds are told apart by length.
    const bool ascii = IsAscii(kind);
    return std::any_of(std::begin(cKinds), std::end(cKinds), [&](const QString& Name) {
        // SCH has three letters and the shortest name here has seven, so such a document is turned
        // away without one text comparison. A kind with letters outside ASCII skips the length
        // test and is compared in full.
        return (!ascii || kind.size() == Name.size()) && NamesMatch(kind, Name);
    });
}

// ---- configurations

TConfiguration* TProject::AddConfiguration(const QString& Name) {
    // Names are unique without regard to case: a second request returns the configuration already
    // there.
    if (TConfiguration* existing = FindConfigurationByName(Name)) return existing;
    // The new one goes before the first that sorts after it, which keeps the list in order as long
    // as it was in order before. Names changed from outside need SortConfigurations first.
    auto at = std::find_if(FConfigurations.begin(), FConfigurations.end(),
                           [&](const auto& c) { return ConfigurationBefore(Name, c->Name); });
    return FConfigurations.insert(at, std::make_unique<TConfiguration>(Name, this))->get();
}

void TProject::SortConfigurations() {
    std::stable_sort(FConfigurations.begin(), FConfigurations.end(),
                     [](const auto& A, const auto& B) { return ConfigurationBefore(A->Name, B->Name); });
}

TConfiguration* TProject::GetConfiguration(int32_t Index) const {
    return Index >= 0 && Index < GetConfigurationCount() ? FConfigurations[size_t(Index)].get() : nullptr;
}

TConfiguration* TProject::FindConfigurationByName(const QString& Name) const {
    for (const auto& configuration : FConfigurations)
        if (SameText(configuration->Name, Name)) return configuration.get();
    return nullptr;
}

// Hands ownership to the caller, who may keep the configuration or let it go. Null, or one
// belonging to another project, matches no entry and gives null with the list unchanged.
std::unique_ptr<TConfiguration> TProject::RemoveConfiguration(TConfiguration* Configuration) {
    auto found = std::find_if(FConfigurations.begin(), FConfigurations.end(),
                              [&](const auto& c) { return c.get() == Configuration; });
    if (found == FConfigurations.end()) return nullptr;
    std::unique_ptr<TConfiguration> removed = std::move(*found);
    FConfigurations.erase(found);
    return removed;
}

bool TProject::RemoveConfigurationByName(const QString& Name) {
    // The returned owner is a temporary, so the configuration is freed right here. An unknown name
    // passes null on and gives false.
    return RemoveConfiguration(FindConfigurationByName(Name)) != nullptr;
}

bool TProject::RemoveAllConfigurations() {
    bool removed = false;
    // Runs from the end, so an erased entry does not shift those still to be visited. The default
    // configuration stays, and a project holding nothing else reports false.
    for (size_t i = FConfigurations.size(); i-- > 0;)
        if (!FConfigurations[i]->IsDefaultAllConstraints()) {
            FConfigurations.erase(FConfigurations.begin() + ptrdiff_t(i));
            removed = true;
        }
    return removed;
}

// An empty setting means the standard name, so a project that never chose one still has a default
// to look for.
QString TProject::GetDefaultConfigurationName() const {
    return DefaultConfiguration.isEmpty() ? cDefaultAllConstraints : DefaultConfiguration;
}

// The name is not checked against the list, so GetDefaultConfiguration can return null.
void TProject::SetDefaultConfigurationName(const QString& Name) {
    DefaultConfiguration = Name;
    SetModified();
}

TConfiguration* TProject::GetDefaultConfiguration() const {
    return FindConfigurationByName(GetDefaultConfigurationName());
}

// ---- variants, search paths, device sheet folders

TProjectVariant* TProject::AddVariant(const QString& Description) {
    TProjectVariant* variant = AddDefaultVariant();
    variant->Description = Description;
    return variant;
}

TProjectVariant* TProject::AddDefaultVariant() {
    FVariants.push_back(std::make_unique<TProjectVariant>(this));
    FVariantListUsed = true;
    return FVariants.back().get();
}

TProjectVariant* TProject::FindVariantByDescription(const QString& Text) const {
    for (const auto& variant : FVariants)
        if (SameText(variant->Description, Text)) return variant.get();
    return nullptr;
}

// Compares without case and keeps the first of equal descriptions. Lite, lite, Lite becomes Lite,
// lite_1, Lite_2: the third finds Lite_1 taken by the second and moves on.
void TProject::MakeVariantDescriptionsUnique() {
    QSet<QString> seen;
    for (const auto& variant : FVariants) {
        QString description = variant->Description;
        for (int32_t n = 1; seen.contains(description.toLower()); ++n)
            description = variant->Description + u'_' + QString::number(n);
        variant->Description = description;
        seen.insert(description.toLower());
    }
}

TProjectVariant* TProject::GetVariant(int32_t Index) const {
    return Index >= 0 && Index < GetVariantCount() ? FVariants[size_t(Index)].get() : nullptr;
}

bool TProject::RemoveVariant(int32_t Index) {
    if (Index < 0 || Index >= GetVariantCount()) return false;
    // Done before the erase: FCurrentVariant would otherwise point at a freed variant, and those
    // told of the change can still look at the old one.
    if (FCurrentVariant == FVariants[size_t(Index)].get()) SetCurrentVariant(nullptr);
    FVariants.erase(FVariants.begin() + Index);
    return true;
}

void TProject::SetCurrentVariant(TProjectVariant* Variant) {
    // Checked before anything changes, so a refused variant leaves the current one in place. Null
    // is allowed and means that no variant is current.
    if (Variant && Variant->Project != this)
        throw Exception(
            QStringLiteral("The variant \"%1\" is not one of this project's").arg(Variant->Description));
    // Set before the broadcast, so whoever hears of the change already reads the new variant.
    FCurrentVariant = Variant;
    if (!ServerDocument) return;
    if (const InterfacePtr<IClient> client = Client())
        client->BroadcastNotification(InterfacePtr<INotification>(new TDocumentNotification(
            cProjectVariantChanged, InterfacePtr<IServerDocument>(ServerDocument))));
}

// Paths keep the order in which they are added, and one already listed is not looked for, unlike
// in AddDeviceSheetFolder.
TSearchPath* TProject::AddSearchPath(const QString& Path, bool IncludeSubFolders) {
    auto searchPath = std::make_unique<TSearchPath>(this);
    searchPath->Path = Path;
    searchPath->IncludeSubFolders = IncludeSubFolders;
    FSearchPaths.push_back(std::move(searchPath));
    return FSearchPaths.back().get();
}

TSearchPath* TProject::GetSearchPath(int32_t Index) const {
    return Index >= 0 && Index < GetSearchPathCount() ? FSearchPaths[size_t(Index)].get() : nullptr;
}

// Pointers obtained from AddSearchPath or GetSearchPath are invalid after this.
void TProject::ClearSearchPaths() {
    FSearchPaths.clear();
}

// One folder has one entry: adding sheets/ when Sheets is listed returns the old entry with its
// subfolder flag updated. The stored texts are compared, not the expanded paths, so a relative and
// an absolute spelling of one folder count as two.
TDeviceSheetFolder* TProject::AddDeviceSheetFolder(const QString& Path, bool IncludeSubFolders,
                                                   bool Loading) {
    for (const auto& folder : FDeviceSheetFolders)
        if (SameText(FolderKey(folder->Path), FolderKey(Path))) {
            folder->IncludeSubFolders = IncludeSubFolders;
            return folder.get();
        }
    FDeviceSheetFolders.push_back(std::make_unique<TDeviceSheetFolder>(this, Path, IncludeSubFolders));
    // Reading a project adds its folders through this method too; Loading keeps that from marking
    // it as changed.
    if (!Loading) SetModified();
    return FDeviceSheetFolders.back().get();
}

TDeviceSheetFolder* TProject::GetDeviceSheetFolder(int32_t Index) const {
    return Index >= 0 && Index < GetDeviceSheetFolderCount() ? FDeviceSheetFolders[size_t(Index)].get()
                                                             : nullptr;
}

// ---- holds

void TProject::EndRefreshHold() {
    // Holds nest, and the refresh happens when the last one ends. The count is already 0 by then,
    // which lets RefreshInProjectsPanel through; an end without a hold does nothing.
    if (RefreshHoldCount > 0 && --RefreshHoldCount == 0) RefreshInProjectsPanel();
}

void TProject::RefreshInProjectsPanel() {
    // A request during a hold is dropped, not queued; the one refresh at the end of the hold
    // stands for all of them.
    if (RefreshHoldCount != 0) return;
    if (IProjectWorkspace* workspace = ProjectWorkspace()) workspace->RefreshProjectNode(this);
}

// ---------------------------------------------------------------------------------------
// Project kinds

TBoardProject::TBoardProject()
    : TProject(eIdProjectBoardLevel) {}

// Schematics take precedence: a project with an SCH document compiles those and ignores netlists,
// and without one the three netlist kinds count.
const TStringList& TBoardProject::GetCompileSourceKinds() {
    FKinds.Clear();
    if (HasDocumentOfKind(QStringLiteral("SCH")))
        FKinds.Add(QStringLiteral("SCH"));
    else
        for (const char* kind : {"MARISKNETLIST", "ULKO16_NETLIST", "EDIF"})
            FKinds.Add(QLatin1String(kind));
    return FKinds;
}

// Tells whether a kind can be a source in a board project at all, whatever documents it holds.
// With a schematic present EDIF is still true here, though GetCompileSourceKinds leaves it out.
bool TBoardProject::IsCompileSourceKind(const QString& Kind) {
    for (const char* kind : {"SCH", "MARISKNETLIST", "ULKO16_NETLIST", "EDIF"})
        if (SameText(Kind, QLatin1String(kind))) return true;
    return false;
}

// Netlists count as implementations as well as possible sources, so the two questions do not
// exclude each other.
bool TBoardProject::IsImplementationDocument(TSourceDocument* Document) {
    if (!Document) return false;
    const int32_t kind = Document->ObjectId;
    return kind == eIdDocumentEDIF || kind == eIdDocumentMariskNetlist || kind == eIdDocumentULKONetlist ||
           kind == eIdDocumentPCB || kind == eIdDocumentUlkoPcb;
}

bool TBoardProject::IsPcbDocument(TSourceDocument* Document) {
    return Document && Document->ObjectId == eIdDocumentPCB;
}

namespace {
// "Order" and "Configurations" are not commands of PCB and script projects.
bool BoardActionSupported(int32_t Action) {
    return PcbProjectSupportsAction(Action);
}
} // namespace

bool TBoardProject::SupportsAction(int32_t Action) {
    return BoardActionSupported(Action);
}

TScriptProject::TScriptProject()
    : TProject(eIdProjectScript) {}

bool TScriptProject::SupportsAction(int32_t Action) {
    // A script project holds scripts: of the project commands only its options apply, none
    // of the design's (annotation, models, variants, libraries).
    return Action == 0;
}

TFreeDocumentsProject::TFreeDocumentsProject()
    : TProject(eIdProjectFreeDocuments) {
    // This project starts with a variant and a configuration. The qualified name fixes the call to
    // TProject's own version.
    TProject::EnsureDefaults();
}

bool TFreeDocumentsProject::SupportsAction(int32_t Action) {
    return FreeDocumentsSupportAction(Action);
}

std::unique_ptr<TProject> CreateProjectOfKind(int32_t ObjectKind) {
    switch (ObjectKind) {
    case eIdProjectBoardLevel:
        return std::make_unique<TBoardProject>();
    case eIdProjectScript:
        return std::make_unique<TScriptProject>();
    case eIdProjectFreeDocuments:
        return std::make_unique<TFreeDocumentsProject>();
    case eIdProjectFPGA:
        return std::make_unique<TFPGAProject>();
    case eIdProjectCore:
        return std::make_unique<TCoreProject>();
    case eIdProjectLibrary:
        return std::make_unique<TShelvane>();
    case eIdProjectEmbedded:
        return std::make_unique<TEmbeddedProject>();
    default:
        // A kind without a class of its own becomes a plain TProject that carries the kind, allows
        // every action and compiles nothing.
        return std::make_unique<TProject>(ObjectKind);
    }
}

// ---------------------------------------------------------------------------------------
// Open projects

namespace {

// Made at first use, so no order of start-up between files matters. The pointers do not own the
// projects; ~TProject takes its own out.
std::vector<TProject*>& OpenProjects() {
    static std::vector<TProject*> projects;
    return projects;
}

// The same projects as OpenProjects, for asking whether one is open without walking them
// all: every project a workspace loads asks.
QSet<TProject*>& OpenProjectSet() {
    static QSet<TProject*> projects;
    return projects;
}

QString NormalPath(const QString& Path) {
    return CleanStoredPath(Path);
}

} // namespace

void OpenProjectInWorkspace(TProject* Project) {
    // The vector keeps the order of opening and the set answers membership, so both must change
    // together. A null or already open project is passed over, and the workspace hears of each
    // opening once.
    if (Project && !OpenProjectSet().contains(Project)) {
        OpenProjects().push_back(Project);
        OpenProjectSet().insert(Project);
        if (IProjectWorkspace* workspace = ProjectWorkspace()) workspace->ProjectOpened(Project);
    }
}

void CloseProjectInWorkspace(TProject* Project) {
    // The set tells whether the project was open, so a second close, such as the one from the
    // destructor, ends here without telling the workspace again.
    if (!OpenProjectSet().remove(Project)) return;
    std::erase(OpenProjects(), Project);
    if (IProjectWorkspace* workspace = ProjectWorkspace()) workspace->ProjectClosed(Project);
}

// Returns a copy, so a caller may open or close projects while walking it; a project freed
// meanwhile leaves a dead pointer in that copy.
std::vector<TProject*> ProjectsInWorkspace() {
    return OpenProjects();
}

TProject* FindProjectByPath(const QString& Path) {
    // Without this an empty path would match the first open project that has no file yet.
    if (Path.isEmpty()) return nullptr;
    // Both sides are cleaned before comparing, and letter case is ignored. When two projects share
    // a path, the one opened first is found.
    const QString wanted = NormalPath(Path);
    for (TProject* project : OpenProjects())
        if (NormalPath(project->GetFullPath()).compare(wanted, Qt::CaseInsensitive) == 0) return project;
    return nullptr;
}

} // namespace atlasdesk
