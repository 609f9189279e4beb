/*
 * Runs the life and the builds of an embedded project around one toolchain object, which Activate
 * obtains and most methods test for null before use. A compile is bracketed by BeginCompile and
 * EndCompile: the first frees output files held by open documents, the second takes them back on
 * every way out. Between them CompileProject builds the software platform, writes the linker,
 * qualifier and memory files the toolchain is to read, builds, and then matches the project's
 * generated documents with what is on disk. CompileAsp takes another path: it switches the same
 * toolchain object to the hardware compiler for one build and switches it back. Settings travel
 * between these steps through the option storage, so the order in which options are written and
 * files are made matters.
 */
#include "atlasdesk/projects/EmbeddedProject.h"

#include <algorithm>
#include <map>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/embedded/LinkerScript.h"
#include "atlasdesk/model/TextCompare.h"
#include "atlasdesk/projects/CompileOutput.h"
#include "atlasdesk/projects/ProjectOptionStorage.h"
#include "atlasdesk/projects/ProjectOutputs.h"
#include "atlasdesk/projects/StoredPaths.h"
#include "atlasdesk/projects/ToolchainBinding.h"
#include "platform/IniFiles.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/files/Rt_FileUtil.h"
#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "rtl/idl/ToolchainInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/plugin/server/RT_FileOwnership.h"
#include "rtl/util/Rt_Param.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

namespace {

const char cEmbEDE[] = "EDE";
const char cEmbDefaultOptions[] = "DefaultOptions";
const char cEmbCHCOptions[] = "CHCOptions";
const QString cEmbQualifiers = QStringLiteral("Qualifiers");
const QString cEmbStackKind = QStringLiteral("EmbeddedStack");
const QString cEmbAspMemoryFile = QStringLiteral("memory_asp.lsl");

// Only the last extension goes: "work/a.b.c" becomes "work/a.b". A name without a folder comes
// back with "./" before it.
QString PathWithoutExtension(const QString& Path) {
    const QFileInfo info(Path);
    return info.path() + u'/' + info.completeBaseName();
}

QString EmbSlashed(const QString& Folder) {
    return Folder.endsWith(u'/') ? Folder : Folder + u'/';
}

// The chosen functions or variables of one source file: "#"-separated entries of
// ","-separated "Name=Value" fields.
struct TEmbAspEntry {
    // Module is written to the qualifier file only for a static entry.
    QString Name, Module;
    bool Exported = false, IsStatic = false;
    // Meaningful only when Exported is set; otherwise it stays 0.
    int ExportNumber = 0;
};

// NameField says which field carries the name, "Routine" for functions and "Variable" for
// variables. Exported entries are numbered from 0 in text order:
// "Routine=f,Exported=True#Routine=g#Routine=h,Exported=True" gives f number 0, leaves g
// unnumbered and gives h number 1. Unknown fields are ignored, and of a field given twice the last
// one counts.
std::vector<TEmbAspEntry> ReadEmbAspEntries(const QString& Text, const char* NameField) {
    std::vector<TEmbAspEntry> entries;
    int exported = 0;
    for (const QString& entry : Text.split(u'#', Qt::SkipEmptyParts)) {
        TEmbAspEntry item;
        for (const QString& field : entry.split(u',')) {
            const QString name = field.section(u'=', 0, 0).trimmed();
            // Everything after the first "=" belongs to the value, so "Module=a=b" yields "a=b".
            const QString value = field.section(u'=', 1).trimmed();
            if (SameText(name, QLatin1String(NameField)))
                item.Name = value;
            else if (SameText(name, QStringLiteral("Module")))
                item.Module = value;
            else if (SameText(name, QStringLiteral("Exported")))
                item.Exported = SameText(value, QStringLiteral("True"));
            else if (SameText(name, QStringLiteral("IsStatic")))
                item.IsStatic = SameText(value, QStringLiteral("True"));
        }
        // Dropped before the numbering below, so that an entry without a name uses up no export
        // number.
        if (item.Name.isEmpty()) continue;
        if (item.Exported) item.ExportNumber = exported++;
        entries.push_back(std::move(item));
    }
    return entries;
}

} // namespace

TEmbeddedProject::TEmbeddedProject()
    : TProject(eIdProjectEmbedded) {
    // A relative folder, which GetOutputPath resolves against the project's path.
    OutputPath = QStringLiteral("Output");
}

TEmbeddedProject::~TEmbeddedProject() {
    // Lets go of the page before the other members are destroyed.
    FOptionsPage = nullptr;
}

// ---------------------------------------------------------------- kinds and actions

const TStringList& TEmbeddedProject::GetCompileSourceKinds() {
    // The list is a member because a reference to it is returned. It is emptied first, or each
    // call would append the four kinds again; a caller's reference sees the refilled list.
    FEmbeddedKinds.Clear();
    for (const char* kind : {"C", "CPP", "H", "ASM"})
        FEmbeddedKinds.Add(QLatin1String(kind));
    return FEmbeddedKinds;
}

// Also accepts "EmbeddedStack", which GetCompileSourceKinds leaves out: such a document can be
// compiled, but CompileDocument hands it to its own stack and not to the toolchain.
bool TEmbeddedProject::IsCompileSourceKind(const QString& Kind) {
    for (const char* kind : {"C", "CPP", "H", "ASM", "EmbeddedStack"})
        if (SameText(Kind, QLatin1String(kind))) return true;
    return false;
}

bool TEmbeddedProject::SupportsAction(int32_t Action) {
    // Options, Structure and Configurations, and the memory pages of the options
    // ("SectionsReservedAreas", "ApplicationMemory").
    return Action == 0 || Action == 5 || Action == 28 || Action == 13 || Action == 30;
}

// An empty OutputPath means the project's own folder, returned without its closing slash, except
// for the root "/", which would otherwise become an empty text. Code that appends a file name goes
// through EmbSlashed to put the slash back.
QString TEmbeddedProject::GetOutputPath() {
    QString folder = StoredPathFolder(GetFullPath());
    if (folder.endsWith(u'/') && folder.size() > 1) folder.chop(1);
    if (OutputPath.isEmpty()) return folder;
    return ExpandStoredPath(GetFullPath(), OutputPath);
}

// ---------------------------------------------------------------- life and notices

void TEmbeddedProject::Activate() {
    TProject::Activate();
    EnsureToolchain();
}

// The toolchain is asked for once and then kept. When the service does not provide one, FToolchain
// stays null and the next Activate tries again, so other methods must go on testing it.
void TEmbeddedProject::EnsureToolchain() {
    if (FToolchain) return;
    const InterfacePtr<IProject> project = ModelObjectInterface<IProject>(this);
    const InterfacePtr<IInterface> service =
        GetToolchainService(project.Get(), QString(), QString(), QString());
    FToolchain = QueryInterfacePtr<IKitwarden>(service.Get());
}

void TEmbeddedProject::BeforeRename() {
    // The toolchain hears of the rename before the base class does its part, here and in
    // AfterRename.
    if (FToolchain) FToolchain->ProjectRenaming();
    TProject::BeforeRename();
}

void TEmbeddedProject::AfterRename() {
    if (FToolchain) FToolchain->ProjectRenamed();
    TProject::AfterRename();
}

void TEmbeddedProject::SetModified() {
    TProject::SetModified();
    // Told after the base class has handled the change, the reverse of the order in the rename
    // notices.
    if (FToolchain) FToolchain->ProjectModified();
}

void TEmbeddedProject::RenameDocument(const QString& OldPath, const QString& NewPath) {
    // Documents are matched by their old path, so this loop has to come before the base class's
    // rename. A path that belongs to no logical document neither reaches the toolchain nor marks
    // the project modified here.
    for (TSourceDocument* document : LogicalDocuments()) {
        if (!SameText(document->FullPath(), OldPath)) continue;
        if (FToolchain) FToolchain->DocumentRenamed(OldPath, NewPath);
        SetModified();
    }
    TProject::RenameDocument(OldPath, NewPath);
}

void TEmbeddedProject::LoadFromIni(TCustomIniFile* Ini) {
    if (!Ini) return;
    // A "ProjInit" section marks the legacy form. Its document list is read by way of the
    // project's path and not from Ini, and the base class's loading is skipped entirely.
    if (Ini->SectionExists(QStringLiteral("ProjInit"))) {
        ReadLegacyDocumentList(GetFullPath());
        return;
    }
    TProject::LoadFromIni(Ini);
}

void TEmbeddedProject::EnsureDefaults() {
    TProject::EnsureDefaults();
    // The test is for the whole section: one that exists but lacks ToolchainName is left as it is.
    if (!OptionStorage().SectionExists(QLatin1String(cEmbEDE)))
        OptionStorage().ModifyExternalParameter(QLatin1String(cEmbEDE), QStringLiteral("ToolchainName"),
                                                QLatin1String(cEmbeddedDefaultToolchain));
}

void TEmbeddedProject::CreateDefaultConfiguration() {
    AddConfiguration(QStringLiteral("Debug"));
    AddConfiguration(QStringLiteral("Release"));
}

// ---------------------------------------------------------------- toolchain and device

void TEmbeddedProject::SetToolchainName(const QString& Name) {
    // Activating first makes sure a toolchain has been asked for before the name is compared.
    Activate();
    // Without a toolchain the name is not stored either, so the option never names one that was
    // not also passed to the toolchain here. Setting the current name again writes nothing.
    if (!FToolchain || SameText(Name, GetToolchainName())) return;
    FToolchain->SetToolchain(Name);
    OptionStorage().ModifyExternalParameter(QLatin1String(cEmbEDE), QStringLiteral("ToolchainName"), Name);
}

// The toolchain's own answer wins over the stored option, which serves only when there is no
// toolchain or it reports an empty name. Reading the name activates the project as a side effect.
QString TEmbeddedProject::GetToolchainName() {
    Activate();
    if (FToolchain)
        if (const QString name = FToolchain->GetToolchain(); !name.isEmpty()) return name;
    return Option(cEmbEDE, "ToolchainName", QString());
}

void TEmbeddedProject::SetDeviceName(const QString& Name) {
    // Groups the toolchain and device changes into one update of the storage; the bracket ends it
    // however the method is left.
    OptionStorage().BeginUpdate();
    TBracket update([this] { OptionStorage().EndUpdate(); });
    const InterfacePtr<IDeviceManager> devices = GetDeviceManager();
    const InterfacePtr<IDriverManager> drivers = QueryInterfacePtr<IDriverManager>(devices.Get());
    const InterfacePtr<IKorvoDevice> driver = drivers ? drivers->GetDeviceInterface(Name) : nullptr;
    // A device with processor information also chooses the toolchain. For one without it, or
    // without a driver, the toolchain stays and only the device name below is stored.
    if (const InterfacePtr<IDeviceProcessorInformation> processor =
            QueryInterfacePtr<IDeviceProcessorInformation>(driver.Get()))
        SetToolchainName(processor->GetDeviceProcessorToolChainString());
    OptionStorage().ModifyExternalParameter(QLatin1String(cEmbEDE), QStringLiteral("DeviceName"), Name);
    // GetDeviceName answers from this copy once it is filled, so it has to change together with
    // the option.
    FDeviceName = Name;
}

QString TEmbeddedProject::GetDeviceName() {
    // An empty name is not remembered as an answer: the option is read again on the next call.
    if (FDeviceName.isEmpty()) FDeviceName = Option(cEmbEDE, "DeviceName", QString());
    return FDeviceName;
}

void TEmbeddedProject::InvalidateToolchain() {
    if (FToolchain) FToolchain->Invalidate();
}

void TEmbeddedProject::Abort() {
    if (FToolchain) FToolchain->Abort();
}

bool TEmbeddedProject::IsRunning() {
    return Compiling || (FToolchain && FToolchain->IsRunning());
}

InterfacePtr<IEmbeddedStack> TEmbeddedProject::GetEmbeddedStack() {
    const InterfacePtr<IClient> client = Client();
    if (!client) return nullptr;
    // The first document of the stack kind decides. When it opens without offering the stack
    // interface the result is null, and later documents are not tried.
    for (TSourceDocument* document : LogicalDocuments()) {
        const QString path = document->FullPath();
        if (!SameText(client->GetDocumentKindFromDocumentPath(path), cEmbStackKind)) continue;
        const InterfacePtr<IServerDocument> opened = client->OpenDocument(cEmbStackKind, path);
        return QueryInterfacePtr<IEmbeddedStack>(opened.Get());
    }
    return nullptr;
}

// Listeners that registered before a page existed are handed over in the order they came. A null
// page leaves them waiting, and clearing the list afterwards keeps a later page from receiving
// them again.
void TEmbeddedProject::SetOptionsPage(const InterfacePtr<IKitwardenOptionDlg>& Page) {
    FOptionsPage = Page;
    if (!FOptionsPage) return;
    for (const InterfacePtr<IKitwardenOptionListener>& listener : FPendingListeners)
        FOptionsPage->AddOptionListener(listener.Get());
    FPendingListeners.clear();
}

void TEmbeddedProject::AddOptionListener(const InterfacePtr<IKitwardenOptionListener>& Listener) {
    if (FOptionsPage)
        FOptionsPage->AddOptionListener(Listener.Get());
    else
        FPendingListeners.push_back(Listener);
}

// ---------------------------------------------------------------- options

QString TEmbeddedProject::Option(const char* Section, const char* Name, const QString& Default) {
    return OptionStorage().GetExternalParameterValue(QLatin1String(Section), QLatin1String(Name), Default);
}

// A missing option counts as False, and so does any text other than "True", such as "1".
bool TEmbeddedProject::OptionIsTrue(const char* Section, const char* Name) {
    return SameText(Option(Section, Name, QStringLiteral("False")), QStringLiteral("True"));
}

// ---------------------------------------------------------------- the compiles

bool TEmbeddedProject::CanCompile() {
    // No toolchain is obtained here: a project whose Activate has not supplied one is refused with
    // a message.
    if (!FToolchain) {
        ShowError(QStringLiteral("Cannot execute compile without Toolchain"), QStringLiteral("Error"));
        return false;
    }
    if (FToolchain->IsRunning()) {
        ShowError(QStringLiteral("Compile session in progress"), QStringLiteral("Error"));
        return false;
    }
    return true;
}

// Mode 2 rebuilds everything and any other mode does a normal build, as far as the toolchain is
// concerned. A failure in the platform or in the memory script returns before the toolchain is
// started.
bool TEmbeddedProject::CompileProject(int32_t Mode, bool& Cancelled) {
    Cancelled = false;
    if (!CanCompile()) return false;
    const TCompileOutputFrame frame(QStringLiteral("Compiling Embedded Project ") + GetFullPath());
    BeginCompile();
    // Set up right after BeginCompile so that each return below, and an exception too, gives the
    // files back and removes the qualifier option. It runs before the output frame closes, since
    // it was declared after it.
    TBracket end([this] {
        OptionStorage().DeleteExternalParameter(QLatin1String(cEmbDefaultOptions), cEmbQualifiers);
        EndCompile();
    });
    if (const InterfacePtr<IEmbeddedStack> stack = GetEmbeddedStack()) {
        // The stack is stricter about the mode than the toolchain: 3 builds, 2 builds all, and any
        // other value counts as not built and ends the compile.
        const bool built = Mode == 3 ? stack->Build() : Mode == 2 && stack->BuildAll();
        if (!built) {
            AddCompileOutputLine(QStringLiteral("The software platform did not build"));
            return false;
        }
    }
    const bool software = OptionIsTrue(cEmbCHCOptions, "ASP_Software_Enable");
    const bool hardware = OptionIsTrue(cEmbDefaultOptions, "ASP_Enable");
    // "SELECTED" has to be in the storage before the toolchain builds. The other branch deletes it
    // because CompileAsp sets the same option and does not remove it.
    if (software)
        OptionStorage().ModifyExternalParameter(QLatin1String(cEmbDefaultOptions), cEmbQualifiers,
                                                QStringLiteral("SELECTED"));
    else
        OptionStorage().DeleteExternalParameter(QLatin1String(cEmbDefaultOptions), cEmbQualifiers);
    const InterfacePtr<IProject> project = ModelObjectInterface<IProject>(this);
    // A build over a memory layout that could not be written would link with the old one.
    try {
        WriteMemoryLinkerScript(project, hardware);
    } catch (const Exception& e) {
        ShowError(e.Message(), QStringLiteral("Error"));
        AddCompileOutputLine(e.Message());
        return false;
    }
    AddCompileOutputLine(QStringLiteral("Memory linker file ") + GetMemoryLinkerScriptFileName(project));
    if (software) WriteQualifierFile();
    if (hardware) WriteAspMemoryFile();
    // Starts only after the linker, qualifier and memory files above are written, so that the
    // build finds the current ones.
    const bool result = Mode == 2 ? FToolchain->BuildAll(0) : FToolchain->Build(0);
    // Done after a failed build as well, so the list follows the files really on disk.
    RefreshGeneratedDocuments();
    AddCompileOutputLine(
        result ? QStringLiteral("Build of ") + GetProjectFileName() + QStringLiteral(" succeeded")
               : QStringLiteral("Build of ") + GetProjectFileName() + QStringLiteral(" failed"));
    return result;
}

bool TEmbeddedProject::CompileDocument(TSourceDocument* Document, bool& Cancelled) {
    Cancelled = false;
    if (!CanCompile()) return false;
    if (!Document) {
        ShowError(QStringLiteral("No Document Specified"), QStringLiteral("Error"));
        return false;
    }
    BeginCompile();
    TBracket end([this] { EndCompile(); });
    // Building a stack document does not use the toolchain, yet CanCompile above still demands one
    // that is present and idle. Without a client, or when the document has no stack interface, the
    // result is false.
    if (SameText(Document->GetDocumentKind(), cEmbStackKind)) {
        const InterfacePtr<IClient> client = Client();
        const InterfacePtr<IServerDocument> opened =
            client ? client->OpenDocument(cEmbStackKind, Document->FullPath()) : nullptr;
        const InterfacePtr<IEmbeddedStack> stack = QueryInterfacePtr<IEmbeddedStack>(opened.Get());
        return stack && stack->Build();
    }
    return FToolchain->CompileDocument(Document->FullPath(), 0, 0);
}

void TEmbeddedProject::BeginCompile() {
    TProject::BeginCompile();
    // Paths of the last run must not remain, or EndCompile would reacquire files this run never
    // released.
    FReleasedFiles.clear();
    // The workspace is kept for the whole compile so that EndCompile closes the warning round on
    // the same object that opened it. It has to be set before ReleaseOutputFiles, which does
    // nothing without it.
    FBulkWarning = GetWorkspace();
    if (FBulkWarning) FBulkWarning->DM_FileOwnership_BulkWarnStart();
    ReleaseOutputFiles();
}

// Sorts the files lying directly in the output folders, not in subfolders. One locked by somebody
// else is registered for a warning; one that an open document here owns has its handle released so
// that the build can write it; the rest are left alone.
void TEmbeddedProject::ReleaseOutputFiles() {
    const InterfacePtr<IClient> client = Client();
    if (!FBulkWarning || !client) return;
    QStringList folders{GetOutputPath()};
    const std::vector<TSourceDocument*> documents = LogicalDocuments();
    // One document with the extension "oil", in any case, is enough to bring in the extra folder,
    // provided the stored toolchain name matches too.
    const bool rtos = std::any_of(documents.begin(), documents.end(), [](TSourceDocument* d) {
        return QFileInfo(d->FullPath()).suffix().compare(QLatin1String("oil"), Qt::CaseInsensitive) == 0;
    });
    if (rtos && SameText(Option(cEmbEDE, "ToolchainName", QString()), QStringLiteral("Borvale 8051")))
        folders << PathWithoutExtension(GetFullPath()) + QStringLiteral(".rtos");
    for (const QString& folder : folders) {
        for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
            const QString name = file.fileName();
            // Both marks must be in the name for a file to be passed over; one alone does not
            // exclude it.
            if (name.isEmpty() ||
                (name.contains(QLatin1String("~$")) && name.contains(QLatin1String("_loc"))))
                continue;
            const QString path = file.absoluteFilePath();
            QString computer, user;
            if (IsFileLockedByOther(path, computer, user)) {
                // The project file can lie in this folder, for instance when OutputPath is empty.
                // A lock on it is not registered, but the file is still skipped.
                if (!SameText(path, QFileInfo(GetFullPath()).absoluteFilePath()))
                    FBulkWarning->DM_FileOwnership_BulkWarnRegister(path);
                continue;
            }
            const InterfacePtr<IServerDocument> document = client->GetDocumentByPath(path);
            if (!document || !document->OwnsFile()) continue;
            document->ReleaseDataFileHandle();
            // Only files released here are remembered, so EndCompile reacquires exactly these.
            FReleasedFiles << path;
        }
    }
}

void TEmbeddedProject::EndCompile() {
    // A document closed during the compile is no longer found by its path and is skipped.
    if (const InterfacePtr<IClient> client = Client())
        for (const QString& path : FReleasedFiles)
            if (const InterfacePtr<IServerDocument> document = client->GetDocumentByPath(path))
                document->AcquireDataFileHandle();
    FReleasedFiles.clear();
    // The member is emptied before the closing call, so a second EndCompile cannot close the same
    // round twice.
    if (const InterfacePtr<IWorkspace> workspace = std::exchange(FBulkWarning, nullptr))
        workspace->DM_FileOwnership_BulkWarnEnd(eFileOwnershipWarningLevel_Dialog);
    TProject::EndCompile();
}

// ---------------------------------------------------------------- files around the build

void TEmbeddedProject::RefreshGeneratedDocuments() {
    // First gathers each possible output with a flag telling whether the options ask for it, then
    // adds or removes documents. Finishing the list first keeps the loop over the logical
    // documents apart from the changes.
    const QString out = EmbSlashed(GetOutputPath());
    const QString project = QFileInfo(GetFullPath()).completeBaseName();
    const auto on = [this](const char* Name, const char* Default) {
        // These switches count as on only with the text "1", unlike the "True" that OptionIsTrue
        // looks for. Default applies when the option is missing.
        return Option(cEmbDefaultOptions, Name, QLatin1String(Default)) == u"1";
    };
    // The start-up source lies beside the project file, the other three in the output folder. For
    // a project "demo" they are "demo_cstart.C", "demo.map", "demo.lsl" and "demo_mem.lsl"; the
    // last two are wanted whatever the options say.
    std::vector<std::pair<QString, bool>> entries = {
        {PathWithoutExtension(GetFullPath()) + QStringLiteral("_cstart.C"), on("GenCStart", "1")},
        {out + project + QStringLiteral(".map"), on("LkMap", "1")},
        {out + project + QStringLiteral(".lsl"), true},
        {out + project + QStringLiteral("_mem.lsl"), true},
    };
    const bool asmList = on("AsmList", "0"), compPrep = on("CompPrep", "0"), cppPrep = on("CppPrep", "0"),
               mixedAsm = on("MixedAsm", "0");
    for (TSourceDocument* document : LogicalDocuments()) {
        const QString kind = document->GetDocumentKind();
        const QString base = out + QFileInfo(document->FullPath()).completeBaseName();
        // Either preprocessing switch makes a ".pre" for a CPP document, but only CompPrep does
        // for a C one. With AsmList alone on, "main.c" has "main.lst" wanted and "main.pre" and
        // "main.src" unwanted.
        if (SameText(kind, QStringLiteral("CPP"))) {
            entries.emplace_back(base + QStringLiteral(".pre"), cppPrep || compPrep);
        } else if (SameText(kind, QStringLiteral("C"))) {
            entries.emplace_back(base + QStringLiteral(".pre"), compPrep);
            entries.emplace_back(base + QStringLiteral(".lst"), asmList);
            entries.emplace_back(base + QStringLiteral(".src"), mixedAsm);
        } else if (SameText(kind, QStringLiteral("ASM"))) {
            entries.emplace_back(base + QStringLiteral(".lst"), asmList);
        }
    }
    for (const auto& [path, wanted] : entries) {
        // The toolchain may spell an extension in another case than the one asked for.
        const QString found = FindFileIgnoringCase(path);
        // Looks under the spelling found on disk, or under the asked path when the file is gone,
        // so that a stale entry can still be found and removed.
        TSourceDocument* held = FindDocumentByPath(found.isEmpty() ? path : found);
        if (wanted && !found.isEmpty()) {
            // A build's outputs are listed, but do not make the project a modified one: the
            // next build lists them again, and nothing of the user's waits to be saved.
            if (!held) AddGeneratedDocument(found);
        } else if (held && !LogicalDocumentList().FindByPath(held->FullPath())) {
            // Reached both for an output that is no longer wanted and for a wanted one missing
            // from disk. A document the logical list holds under that path stays, since it belongs
            // to the project itself.
            RemoveDocument(held);
        }
    }
}

void TEmbeddedProject::WriteQualifierFile() {
    // Maps keyed by name give one line per name in sorted order, so the file does not depend on
    // document order except for duplicates: the entry read last replaces the earlier one.
    std::map<QString, TEmbAspEntry> functions, variables;
    for (TSourceDocument* document : LogicalDocuments()) {
        const QString kind = document->GetDocumentKind();
        if (!SameText(kind, QStringLiteral("C")) && !SameText(kind, QStringLiteral("H"))) continue;
        // Dots become underscores to form the option name: the functions of "main.c" are read from
        // "ASP_Project_Functions_main_c".
        const QString file = document->FileName().replace(u'.', u'_');
        for (TEmbAspEntry& entry :
             ReadEmbAspEntries(OptionStorage().GetExternalParameterValue(
                                   QLatin1String(cEmbCHCOptions),
                                   QStringLiteral("ASP_Project_Functions_") + file, QString()),
                               "Routine"))
            functions[entry.Name] = std::move(entry);
        for (TEmbAspEntry& entry :
             ReadEmbAspEntries(OptionStorage().GetExternalParameterValue(
                                   QLatin1String(cEmbCHCOptions),
                                   QStringLiteral("ASP_Project_Variables_") + file, QString()),
                               "Variable"))
            variables[entry.Name] = std::move(entry);
    }
    TStringList lines;
    // An exported static function f with number 0 and module m becomes "f<__rtl, __export,
    // __CC(wishbone,0)>", a tab and "m". The tab is written even when no module follows.
    for (const auto& [name, entry] : functions) {
        QString line = name + QStringLiteral("<__rtl");
        if (entry.Exported) line += QStringLiteral(", __export, __CC(wishbone,%1)").arg(entry.ExportNumber);
        line += QStringLiteral(">\t");
        if (entry.IsStatic) line += entry.Module;
        lines.Add(line);
    }
    // Variables use only the name, the static flag and the module; Exported has no effect on their
    // line.
    for (const auto& [name, entry] : variables)
        lines.Add(name + QStringLiteral("<__rtl_alloc>\t") + (entry.IsStatic ? entry.Module : QString()));
    const QString folder = Outputs().PrepareOutputFolder(QString());
    SaveStringsWithOwnershipCheck(lines, EmbSlashed(folder) + QFileInfo(GetFullPath()).completeBaseName() +
                                             QStringLiteral(".qua"));
}

// A logical document named "memory_asp.lsl" takes precedence and is copied over the target; the
// first match ends the search. Only without one is the scratch text written.
void TEmbeddedProject::WriteAspMemoryFile() {
    const QString target = EmbSlashed(Outputs().PrepareOutputFolder(QString())) + cEmbAspMemoryFile;
    for (TSourceDocument* document : LogicalDocuments())
        if (SameText(document->FileName(), cEmbAspMemoryFile)) {
            CopyReplacing(document->FullPath(), target);
            return;
        }
    TStringList lines;
    lines.SetText(ScratchMemoryScriptText());
    SaveStringsWithOwnershipCheck(lines, target);
}

void TEmbeddedProject::SetChcTargetDevice(const QString& Configuration) {
    // The device is looked up per configuration: "Debug" reads "Configuration_Debug_DeviceName",
    // and a missing option gives an empty device.
    const QString device = OptionStorage().GetExternalParameterValue(
        QLatin1String(cEmbCHCOptions),
        QStringLiteral("Configuration_") + Configuration + QStringLiteral("_DeviceName"), QString());
    QString folder = Outputs().PrepareOutputFolder(QString());
    if (folder.endsWith(u'/')) folder.chop(1);
    if (ApplyChcTargetDevice(device, folder, OptionStorage())) return;
    // When the device could not be applied, both options are removed so that the hardware compiler
    // does not see the values of a device applied earlier.
    OptionStorage().DeleteExternalParameter(QLatin1String(cEmbDefaultOptions),
                                            QStringLiteral("HwCompTargetDevice"));
    OptionStorage().DeleteExternalParameter(QLatin1String(cEmbDefaultOptions),
                                            QStringLiteral("HwCompResourceDefinition"));
}

// Parameters supplies the configuration whose device is used. The result is that of the
// toolchain's full build; the project's own toolchain is back in place by the time the caller
// receives it.
bool TEmbeddedProject::CompileAsp(const QString& Parameters) {
    if (!FToolchain) return false;
    QString configuration;
    GetState_ParameterFromString(Parameters, QStringLiteral("Configuration"), configuration);
    // Read before the switch below, because the restoring bracket needs the project's own
    // toolchain name.
    const QString toolchain = Option(cEmbEDE, "ToolchainName", QString());
    bool widthOk = false;
    // A missing width counts as 4, and a text that is not a whole decimal number as 0: "16" gives
    // 16, "16 bits" gives 0.
    int width = Option(cEmbCHCOptions, "ASP_Width", QStringLiteral("4")).toInt(&widthOk, 10);
    if (!widthOk) width = 0;
    // Both values must be asked for while the project's toolchain is still selected. They are
    // written to the options after the switch, so that the hardware compile matches the processor
    // side.
    const QString compatibility = FToolchain->GetOption(QStringLiteral("HwCompCoreCompatibility"));
    const QString endianness = FToolchain->GetOption(QStringLiteral("HwCompEndianness"));
    // The project builds with its own toolchain again however the hardware compile ends.
    TBracket restore([this, &toolchain] {
        FToolchain->SelectOutputs(QString());
        FToolchain->SetToolchain(toolchain);
    });
    // Comes after the bracket is set up, so an exception in any later step still brings the
    // project's toolchain back.
    FToolchain->SetToolchain(QStringLiteral("Borvale CHC"));
    WriteQualifierFile();
    WriteAspMemoryFile();
    // Also writes to the option storage, and like the settings below it has to be done before the
    // build starts.
    SetChcTargetDevice(configuration);
    TProject_OptionStorage& options = OptionStorage();
    const QString section = QLatin1String(cEmbDefaultOptions);
    options.ModifyExternalParameter(section, QStringLiteral("HwCompWishboneAddrWidth"),
                                    QString::number(width));
    options.ModifyExternalParameter(section, cEmbQualifiers, QStringLiteral("SELECTED"));
    options.ModifyExternalParameter(section, QStringLiteral("HwCompCoreCompatibility"), compatibility);
    options.ModifyExternalParameter(section, QStringLiteral("HwCompEndianness"), endianness);
    // Holds for this build only: the bracket selects the empty name again before it resets the
    // toolchain.
    FToolchain->SelectOutputs(QStringLiteral("ChcOutputs"));
    return FToolchain->BuildAll(0);
}

} // namespace atlasdesk
