/*
 * Reads a design database into a tree of folders, groups the folders into projects and writes the
 * files below a new output folder. One design object carries the run: Scan fills RootFolder,
 * ClassifyFolders proposes a mapping for each folder, BuildProjects turns the mappings into
 * Projects, and Import extracts them. The order matters, since each step reads what the one before
 * it stored. The two derived classes differ in how they find and reach files, one through folders
 * with index files and one through a mapped drive; the extraction is shared. Projects and the
 * workspace are made through the host client.
 */
#include "atlasdesk/importers/Manage_ImportDDB.h"

#include <algorithm>
#include <cstdio>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/IniFiles.h"
#include "platform/StringList.h"
#include "platform/WholeFile.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/binding/Rt_VFSAPI.h"
#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/idl/HostServiceInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/options/OptionsManager.h"
#include "rtl/schematic/Rt_SchematicSheets.h"
#include "rtl/util/Rt_Param.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

namespace {

constexpr char cMessageSource[] = "Marisk Oldbase DDB Import";
constexpr int32_t cImageInformation = 71, cImageWarning = 72, cImageError = 73;
constexpr int32_t cAnyFile = 0x3F, cDirectory = 0x10;

bool SameText(const QString& A, const QString& B) {
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

// Kinds compare without regard to case, so "Sch" matches "SCH"; an empty kind matches none of the
// lists used here.
bool KindIn(const QString& Kind, std::initializer_list<const char*> Kinds) {
    for (const char* k : Kinds)
        if (SameText(Kind, QLatin1String(k))) return true;
    return false;
}

// The trailing slash lets callers append a name directly. An empty folder becomes "/".
QString WithSlash(const QString& Folder) {
    return Folder.endsWith(u'/') ? Folder : Folder + u'/';
}

// Paths in index files are written with backslashes.
QString IndexPath(const QString& Path) {
    return QString(Path.trimmed()).replace(u'\\', u'/');
}

// True when Path lies in Folder or below it, after "." and ".." are resolved.
bool IsInside(const QString& Path, const QString& Folder) {
    const QString folder = QDir::cleanPath(QFileInfo(Folder).absoluteFilePath());
    const QString path = QDir::cleanPath(QFileInfo(Path).absoluteFilePath());
    // The slash closes the folder's name: with the folder "C:/Out", the path "C:/Out2/a.sch" does
    // not start with "C:/Out/" and is outside, while "C:/Out/x/../a.sch" has become "C:/Out/a.sch"
    // and is inside.
    return path == folder || path.startsWith(WithSlash(folder));
}

QString DocumentKindOfPath(const QString& Path) {
    const InterfacePtr<IClient> client = Client();
    // Without a client the kind stays empty, which later counts as neither design nor library.
    return client ? client->GetDocumentKindFromDocumentPath(Path) : QString();
}

// Splits a folder's files into documents of the project and files that are merely extracted with
// it. In a PCB project a "PCBLIB" file is a document and a "SPREAD" file is not; in a library
// package a "SCH" file is not either. The folder's own IncludeAllDocumentKinds, not the project's,
// makes a document of each file. A project of kind None recognises no design kinds, so without
// that setting its files go to OtherFiles.
void GiveFiles(TDDBProjectInfo& Project, const TDDBFolderInfo& Folder) {
    for (const TDDBFile& file : Folder.Files) {
        bool design = false;
        if (Project.Kind == eDDBProject_Pcb) design = KindIn(file.Kind, {"SCH", "PCB", "SCHLIB", "PCBLIB"});
        if (Project.Kind == eDDBProject_LibraryPackage) design = KindIn(file.Kind, {"SCHLIB", "PCBLIB"});
        if (Folder.Settings.IncludeAllDocumentKinds || design)
            Project.Documents.push_back(file);
        else
            Project.OtherFiles.push_back(file);
    }
}

bool AnsweredTrue(const QString& Answer) {
    QString result;
    // An answer without a Result counts as a failure, the same as one that is not True.
    return GetState_ParameterFromString(Answer, QStringLiteral("Result"), result) &&
           SameText(result.trimmed(), QStringLiteral("True"));
}

// Visits a folder before its subfolders, so files gathered through it come parent first.
void AllFolders(TDDBFolderInfo& Folder, const std::function<void(TDDBFolderInfo&)>& Visit) {
    Visit(Folder);
    for (const auto& sub : Folder.SubFolders)
        AllFolders(*sub, Visit);
}

} // namespace

QString DDBContainsText(uint8_t Contains) {
    // The value is the index, so the texts must keep the order of the eDDBContains constants. A
    // value past the end gives an empty text.
    static const char* const texts[] = {"No files", "Non-Marisk files", "Libraries", "Design files"};
    return Contains < 4 ? QLatin1String(texts[Contains]) : QString();
}

QString DDBMappingText(uint8_t Mapping) {
    static const char* const texts[] = {"Do not create project", "Create PCB project",
                                        "Create Integrated Library package", "Add files to parent project",
                                        "Add files to all projects in DDB"};
    return Mapping < 5 ? QLatin1String(texts[Mapping]) : QString();
}

// In a buffer of the menus' size: one of the parameters' own length makes a process that
// answers ("Result=...") fail before it does anything.
QString RunDDBProcess(const QString& Process, const QString& Parameters) {
    constexpr qsizetype cMenuBufferSize = 1024;
    QByteArray buffer = Parameters.toUtf8();
    // The padding is zeros, so the text stays terminated: 40 bytes of parameters travel in a
    // buffer of 1024, and 2000 bytes in one of 2001.
    buffer.resize(std::max(cMenuBufferSize, buffer.size() + 1), '\0');
    SendProcessMessage(Process, buffer.data(), int32_t(buffer.size()), nullptr);
    // The process answers in the same buffer, which is read back up to its first zero byte. A
    // process that writes nothing leaves the parameters themselves as the result.
    return QString::fromUtf8(buffer.constData());
}

// ---- settings

namespace {

// The host's options manager, so that its writes and ours go to one store.
InterfacePtr<IOptionsManager> ImportOptionsManager() {
    if (const InterfacePtr<IClient> client = Client())
        if (InterfacePtr<IOptionsManager> manager = client->GetOptionsManager()) return manager;
    return InterfacePtr<IOptionsManager>(new TOptionsManager());
}

} // namespace

// Each current value is handed to its read as the default, so a setting absent from the store
// keeps what the object already holds, and a missing reader changes nothing.
void TDDBDesignOutputSettings::Load() {
    const InterfacePtr<IOptionsReader> reader =
        InterfacePtr<IOptionsManager>(new TOptionsManager)
            ->GetOptionsReader(QStringLiteral("Atlasdesk"), QString());
    if (!reader) return;
    const QString section = QLatin1String(cDDBImportSection);
    OutputBaseFolder = reader->ReadString(section, QStringLiteral("Output Base Folder"), OutputBaseFolder);
    // Booleans are stored as -1 and 0, and any nonzero value reads as true.
    TranslateSchematics = reader->ReadBoolean(section, QStringLiteral("Translate Schematics"),
                                              TranslateSchematics ? -1 : 0) != 0;
    const QString mapping = reader->ReadString(section, QStringLiteral("Project Mapping"), QString());
    // An absent or unknown text matches neither name and leaves ProjectMapping as it was.
    if (SameText(mapping, QStringLiteral("Per DDB"))) ProjectMapping = eDDBProjectMapping_PerDDB;
    if (SameText(mapping, QStringLiteral("Per Folder"))) ProjectMapping = eDDBProjectMapping_PerFolder;
    IncludeAllDocumentKinds = reader->ReadBoolean(section, QStringLiteral("Include All Document Kinds"),
                                                  IncludeAllDocumentKinds ? -1 : 0) != 0;
}

void TDDBDesignOutputSettings::Save() const {
    const InterfacePtr<IOptionsWriter> writer =
        ImportOptionsManager()->GetOptionsWriter(QStringLiteral("Atlasdesk"));
    if (!writer) return;
    const QString section = QLatin1String(cDDBImportSection);
    writer->WriteString(section, QStringLiteral("Output Base Folder"), OutputBaseFolder);
    writer->WriteBoolean(section, QStringLiteral("Translate Schematics"), TranslateSchematics ? -1 : 0);
    // Load recognises exactly these two texts, so they must change in both places together. A
    // mapping other than per DDB is written as "Per Folder".
    writer->WriteString(section, QStringLiteral("Project Mapping"),
                        ProjectMapping == eDDBProjectMapping_PerDDB ? QStringLiteral("Per DDB")
                                                                    : QStringLiteral("Per Folder"));
    writer->WriteBoolean(section, QStringLiteral("Include All Document Kinds"),
                         IncludeAllDocumentKinds ? -1 : 0);
}

// ---- projects

uint8_t TDDBProjectInfo::ResolvedKind() {
    // A kind once settled is kept, so documents added later do not alter it. Otherwise a single
    // "SCH" or "PCB" outweighs any number of libraries, and documents of neither sort give None,
    // which is also kept.
    if (Kind != eDDBProject_Unknown) return Kind;
    bool design = false, library = false;
    for (const TDDBFile& d : Documents) {
        design = design || KindIn(d.Kind, {"SCH", "PCB"});
        library = library || KindIn(d.Kind, {"SCHLIB", "PCBLIB"});
    }
    Kind = design ? eDDBProject_Pcb : library ? eDDBProject_LibraryPackage : eDDBProject_None;
    return Kind;
}

// Each project gets a folder of its own name: with the base "C:/Out/", the name "Boards/Main/"
// gives "C:/Out/Boards/Main/Main.PrjPcb". The root's name "/" is stripped to nothing, so the
// project lies in the base folder and is named after it, "C:/Out/Out.PrjPcb".
QString TDDBProjectInfo::ProjectFilePath() {
    // The path is computed once and kept. A later change of the name, the kind or the output
    // folder has no effect on it until the kept path is reset.
    if (!FProjectFilePath.isEmpty()) return FProjectFilePath;
    const QString extension =
        ResolvedKind() == eDDBProject_LibraryPackage ? QStringLiteral(".LibPkg") : QStringLiteral(".PrjPcb");
    const QString base = WithSlash(Settings.OutputBaseFolder);
    QString name = Name;
    while (name.endsWith(u'/'))
        name.chop(1);
    while (name.startsWith(u'/'))
        name.remove(0, 1);
    if (!name.isEmpty())
        FProjectFilePath = base + name + u'/' + name.section(u'/', -1) + extension;
    else
        FProjectFilePath = base + QDir::cleanPath(base).section(u'/', -1).trimmed() + extension;
    return FProjectFilePath;
}

// ---- design databases

TDDBDesignInfo::TDDBDesignInfo(QString AFileName, const TDDBDesignOutputSettings& ASettings)
    : FileName(std::move(AFileName))
    , Settings(ASettings) {}

QString TDDBDesignInfo::WorkspaceFileName() const {
    // Just the last suffix is dropped: "Amp.rev2.ddb" gives "Amp.rev2.DsnWrk".
    return QFileInfo(FileName).completeBaseName() + QStringLiteral(".DsnWrk");
}

QString TDDBDesignInfo::DesignFolder() const {
    return WithSlash(QFileInfo(FileName).absolutePath());
}

bool TDDBDesignInfo::Aborted() const {
    // Without a host, or with one that has no Aborted callback, the work runs to its end.
    return FHost && FHost->Aborted && FHost->Aborted();
}

// Adds a folder below Parent, or makes it the root when Parent is null, which frees a tree held
// before. Names are paths relative to the design folder and end in "/", the root being "/" alone.
// The returned reference stays valid while siblings are added, because the tree holds its folders
// by unique_ptr and a growing list moves the pointers, not the folders. The recursive scans rely
// on this.
TDDBFolderInfo& TDDBDesignInfo::AddFolder(TDDBFolderInfo* Parent, const QString& Name) {
    auto folder = std::make_unique<TDDBFolderInfo>();
    folder->Name = Name.isEmpty() ? QStringLiteral("/") : WithSlash(Name);
    folder->Settings = Settings;
    TDDBFolderInfo& made = *folder;
    if (Parent)
        Parent->SubFolders.push_back(std::move(folder));
    else
        RootFolder = std::move(folder);
    return made;
}

// Sets what each folder contains and the mapping proposed for it. Per folder, the mapping follows
// from the folder's own files and its ancestors; per DDB, it follows from the whole tree. Existing
// mappings are overwritten in both modes, so choices made by the user must come after this call.
void TDDBDesignInfo::ClassifyFolders() {
    if (!RootFolder) return;
    uint8_t highest = eDDBContains_NoFiles;
    const std::function<void(TDDBFolderInfo&, bool)> walk = [&](TDDBFolderInfo& Folder, bool UnderProject) {
        bool design = false, library = false;
        for (const TDDBFile& f : Folder.Files) {
            design = design || KindIn(f.Kind, {"SCH", "PCB"});
            library = library || KindIn(f.Kind, {"SCHLIB", "PCBLIB"});
        }
        Folder.Contains = design                  ? eDDBContains_Design
                          : library               ? eDDBContains_Libraries
                          : !Folder.Files.empty() ? eDDBContains_OtherFiles
                                                  : eDDBContains_NoFiles;
        // Relies on the constants rising from no files over other files and libraries to design
        // files.
        highest = std::max(highest, Folder.Contains);
        if (Settings.ProjectMapping == eDDBProjectMapping_PerFolder) {
            switch (Folder.Contains) {
            case eDDBContains_Design:
                Folder.Mapping = eDDBMapping_PcbProject;
                break;
            case eDDBContains_Libraries:
                Folder.Mapping = eDDBMapping_LibraryPackage;
                break;
            case eDDBContains_OtherFiles:
                // Other files join the project of an ancestor. If "Boards/" holds a PCB and
                // "Boards/Docs/" just texts, Docs is added to the Boards project; a "Docs/"
                // directly below a root without a project gets no mapping.
                Folder.Mapping = UnderProject ? eDDBMapping_AddToParent : eDDBMapping_None;
                break;
            default:
                Folder.Mapping = eDDBMapping_None;
            }
        }
        // Being under a project is passed down through folders that make none themselves, so a
        // distant ancestor's project still counts.
        const bool project = UnderProject || Folder.Mapping == eDDBMapping_PcbProject ||
                             Folder.Mapping == eDDBMapping_LibraryPackage;
        for (const auto& sub : Folder.SubFolders)
            walk(*sub, project);
    };
    walk(*RootFolder, false);
    if (Settings.ProjectMapping != eDDBProjectMapping_PerDDB) return;
    // A second pass, since the highest content is known just after the whole tree has been walked.
    // One PCB file deep in a tree of libraries makes the root a PCB project, and the other
    // folders, even empty ones, add to it. With neither designs nor libraries no folder is mapped.
    AllFolders(*RootFolder, [&](TDDBFolderInfo& Folder) {
        if (highest == eDDBContains_Design || highest == eDDBContains_Libraries)
            Folder.Mapping =
                &Folder == RootFolder.get()
                    ? (highest == eDDBContains_Design ? eDDBMapping_PcbProject : eDDBMapping_LibraryPackage)
                    : eDDBMapping_AddToParent;
        else
            Folder.Mapping = eDDBMapping_None;
    });
}

// Rebuilds Projects from the mappings as they stand now. Current is the nearest project on the way
// down from the root: a mapped folder replaces it for its own subtree, and since it is passed by
// value, sibling folders still see the earlier one.
void TDDBDesignInfo::BuildProjects() {
    Projects.clear();
    if (!RootFolder) return;
    std::vector<const TDDBFolderInfo*> toAll;
    const std::function<void(TDDBFolderInfo&, TDDBProjectInfo*)> walk = [&](TDDBFolderInfo& Folder,
                                                                            TDDBProjectInfo* Current) {
        switch (Folder.Mapping) {
        case eDDBMapping_PcbProject:
        case eDDBMapping_LibraryPackage: {
            auto project = std::make_unique<TDDBProjectInfo>();
            project->Name = Folder.Name;
            project->Kind =
                Folder.Mapping == eDDBMapping_PcbProject ? eDDBProject_Pcb : eDDBProject_LibraryPackage;
            project->Settings = Settings;
            GiveFiles(*project, Folder);
            // The raw pointer is taken before the move below; the project itself stays in place
            // when Projects grows, so Current remains valid for the subfolders.
            Current = project.get();
            Projects.push_back(std::move(project));
            break;
        }
        case eDDBMapping_AddToParent:
            // With no project above it, a folder meant for its parent gives its files to none.
            if (Current) GiveFiles(*Current, Folder);
            break;
        case eDDBMapping_AddToAll:
            // Kept for after the walk, because projects further on in the tree do not exist yet.
            toAll.push_back(&Folder);
            break;
        default:
            break;
        }
        for (const auto& sub : Folder.SubFolders)
            walk(*sub, Current);
    };
    walk(*RootFolder, nullptr);
    for (const TDDBFolderInfo* folder : toAll)
        for (const auto& project : Projects)
            GiveFiles(*project, *folder);
}

// Counts up a number that follows the last underscore, or else starts one: "Main" gives "Main_1",
// "Main_1" gives "Main_2", and "Main_" gives "Main__1". Leading zeros are lost, so "Main_007"
// gives "Main_8".
QString NextFreeName(const QString& Name) {
    const qsizetype underscore = Name.lastIndexOf(u'_');
    if (underscore >= 0 && underscore + 1 < Name.size()) {
        bool digits = true;
        for (qsizetype i = underscore + 1; i < Name.size(); ++i)
            digits = digits && Name[i].isDigit();
        if (digits)
            return Name.left(underscore + 1) + QString::number(Name.mid(underscore + 1).toLongLong() + 1);
    }
    return Name + QStringLiteral("_1");
}

// Goes to the host's callback when there is one, and otherwise to the workspace's message list.
// With neither, the text is dropped.
void TDDBDesignInfo::Message(const QString& Class, const QString& Text, int32_t Image) const {
    if (FHost && FHost->AddMessage) {
        FHost->AddMessage(Class, Text, Image);
        return;
    }
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    if (const InterfacePtr<IMessagesManager> messages = workspace ? workspace->DM_MessagesManager() : nullptr)
        messages->AddMessage(Class, Text, QLatin1String(cMessageSource), QString(), QString(), QString(),
                             Image, false);
}

// Runs one design from the choice of output folder to the saved workspace. It reports through
// Host, which must outlive the call, and leaves the outcome in ImportedInto, WorkspacePath and
// NotSaved.
void TDDBDesignInfo::Import(TDDBImportHost& Host) {
    // A design whose scan failed has its flag off but must still pass here, so that its problem is
    // reported below.
    if (!ImportFlag && ScanProblem.isEmpty()) return;
    FHost = &Host;
    struct TDone {
        // Clears FHost on each way out, exceptions included, so that no later call reaches a host
        // that may be gone.
        TDDBImportHost*& Host;
        ~TDone() { Host = nullptr; }
    } done{FHost};
    if (!ScanProblem.isEmpty()) {
        Message(QStringLiteral("[Error]"), ScanProblem, cImageError);
        return;
    }
    if (Aborted()) return;
    if (Host.ShowStatus) Host.ShowStatus(QStringLiteral("Current DDB:"), FileName);

    // A second import into the same output folder goes to the folder's next free name.
    QString output = WithSlash(Settings.OutputBaseFolder);
    // If "D:/Out/" and "D:/Out_1/" exist, the import goes to "D:/Out_2/". The folder is thus new,
    // and files of an earlier import are not overwritten.
    while (QFileInfo(output).isDir())
        output = WithSlash(NextFreeName(QDir::cleanPath(output)));
    QDir().mkpath(output);
    const QString workspacePath = output + WorkspaceFileName();
    ImportedInto = output;

    // The files must be reachable before the first extraction; Close below ends this once the last
    // project is done.
    Open();
    WorkspacePath.clear();
    NotSaved.clear();
    // Without a project the whole tree is extracted as plain files and no workspace is saved. When
    // there are projects, just their files are written, so a folder mapped to none stays behind.
    if (Projects.empty()) {
        TDDBProjectInfo all;
        // The kind None is a settled one, so ProcessProject takes its plain extraction path and
        // makes no project.
        all.Name = QStringLiteral("/");
        all.Kind = eDDBProject_None;
        all.Settings = Settings;
        if (RootFolder) AllFolders(*RootFolder, [&](TDDBFolderInfo& Folder) { GiveFiles(all, Folder); });
        ProcessProject(all, output);
    } else {
        WorkspacePath = workspacePath;
        for (const auto& project : Projects) {
            if (Aborted()) break;
            ProcessProject(*project, output);
        }
    }
    // Comes before the test for an abort, so that a stopped import releases its drive too.
    Close();
    if (Aborted()) return;
    const QString folder = QDir::cleanPath(output);
    if (Projects.empty()) {
        Message(QStringLiteral("[Information]"),
                QStringLiteral("Contents of Design Database ") + FileName +
                    QStringLiteral(" was extracted into ") + folder + QStringLiteral(" folder"),
                cImageInformation);
        return;
    }
    const InterfacePtr<IClient> client = Client();
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    // The workspace now open is itself renamed into the output folder and saved there. A missing
    // client, workspace or document counts as a failed save, and the path is then cleared so that
    // it does not name a workspace that was not written.
    const InterfacePtr<IServerDocument> document =
        client && workspace ? client->GetDocumentByPath(workspace->DM_WorkspaceFullPath()) : nullptr;
    if (!document || !document->DoSafeChangeFileNameAndSave(WorkspacePath, QStringLiteral("Default"))) {
        Message(QStringLiteral("[Error]"),
                QStringLiteral("The workspace ") + WorkspacePath + QStringLiteral(" could not be saved"),
                cImageError);
        WorkspacePath.clear();
    }
    // A project that failed to save has already been reported by itself; this sums them up and
    // withholds the message of success.
    if (!NotSaved.isEmpty()) {
        // The arg call binds to the last literal alone, so a "%1" in a file or folder name is not
        // replaced.
        Message(QStringLiteral("[Error]"),
                QStringLiteral("Design Database ") + FileName +
                    QStringLiteral(" was not imported whole into ") + folder +
                    QStringLiteral(" folder: %1 of its projects could not be saved").arg(NotSaved.size()),
                cImageError);
        return;
    }
    Message(QStringLiteral("[Information]"),
            QStringLiteral("Design Database ") + FileName + QStringLiteral(" was imported into ") + folder +
                QStringLiteral(" folder"),
            cImageInformation);
}

// Makes one project in the host, extracts its files and saves it. Between creation and save it
// works on whichever project has the focus, so the steps must stay in this order and nothing
// between them may focus another project.
void TDDBDesignInfo::ProcessProject(TDDBProjectInfo& Project, const QString& OutputFolder) {
    Project.Settings.OutputBaseFolder = OutputFolder;
    // The path may have been computed for the folder chosen in the settings; it must be dropped
    // after the output folder changes and before it is next asked for.
    Project.ResetProjectFilePath();
    TStringList givenOut;
    // Target paths already used, compared without regard to case, so "Main.SchDoc" and
    // "MAIN.SCHDOC" collide. The list is shared by both extractions below but is new for each
    // project: a file given to several projects is written to the same path again instead of being
    // renamed.
    givenOut.SetSorted(true);
    givenOut.SetCaseSensitive(false);
    if (FHost && FHost->ShowStatus)
        FHost->ShowStatus(QStringLiteral("Creating Project:"), Project.ProjectFilePath());
    // Both lists are extracted, as the split between them matters just for a project that takes
    // documents.
    if (Project.ResolvedKind() == eDDBProject_None) {
        ExtractFiles(Project, Project.Documents, false, givenOut);
        ExtractFiles(Project, Project.OtherFiles, false, givenOut);
        return;
    }
    if (Aborted()) return;
    const QString kind = Project.Kind == eDDBProject_LibraryPackage ? QStringLiteral("SHELVANE")
                                                                    : QStringLiteral("PCBPROJECT");
    RunDDBProcess(QStringLiteral("Atlasdesk:OpenObject"),
                  QStringLiteral("ObjectKind=NewAnything|Kind=") + kind);
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    const InterfacePtr<IProject> project = workspace ? workspace->DM_FocusedProject() : nullptr;
    if (project) {
        project->DM_AddSearchPath(QStringLiteral("*.*"), true);
        const InterfacePtr<IClient> client = Client();
        // The new project's document gets its final name before files are added, and the save
        // below then writes under that name.
        if (const InterfacePtr<IServerDocument> document =
                client ? client->GetDocumentByPath(project->DM_ProjectFullPath()) : nullptr)
            document->SetFileName(Project.ProjectFilePath());
    }
    // If no project came into being the files are still extracted, but not added to one.
    ExtractFiles(Project, Project.Documents, project != nullptr, givenOut);
    ExtractFiles(Project, Project.OtherFiles, false, givenOut);
    const QString projectFile = Project.ProjectFilePath();
    QDir().mkpath(QFileInfo(projectFile).absolutePath());
    // An existing file is left alone. A new one is empty, and so a save that wrote nothing shows
    // as a size of 0 below.
    if (!QFileInfo::exists(projectFile)) QFile(projectFile).open(QIODevice::WriteOnly);
    const bool saved = AnsweredTrue(RunDDBProcess(QStringLiteral("Atlasdesk:SaveObject"),
                                                  QStringLiteral("ObjectKind=Project|SaveMode=Standard")));
    // The save answers for the focused project: it must be the one made here, under its new
    // name, and its file must hold it. The empty file made above is no project.
    const auto named = [&](const InterfacePtr<IProject>& P) {
        return P && QDir::cleanPath(P->DM_ProjectFullPath()) == QDir::cleanPath(projectFile);
    };
    if (!saved || !named(project) || !named(workspace ? workspace->DM_FocusedProject() : nullptr) ||
        QFileInfo(projectFile).size() == 0) {
        NotSaved << projectFile;
        Message(QStringLiteral("[Error]"),
                QStringLiteral("The project ") + projectFile + QStringLiteral(" could not be saved"),
                cImageError);
    }
}

// Writes the files below the output folder, keeping their folders relative to the design database,
// and adds them to the focused project if asked. A file that is refused or cannot be read does not
// stop the rest.
void TDDBDesignInfo::ExtractFiles(TDDBProjectInfo& Project, const std::vector<TDDBFile>& Files,
                                  bool AddToProject, TStringList& GivenOut) {
    // An empty base means that files are read straight from disk; otherwise it names the drive
    // mapped by Open.
    const QString base = GetBasePath();
    const QString designFolder = DesignFolder();
    const QString output = WithSlash(Project.Settings.OutputBaseFolder);
    for (const TDDBFile& file : Files) {
        if (Aborted()) return;
        QString source = file.Path;
        // A file on the mapped drive is read from the drive as it is mapped now.
        const qsizetype colon = source.indexOf(u':');
        // The scan unmapped its drive again, and the new mapping may have another letter. A file
        // scanned as "T:\Boards\Main.sch" is read as "V:\Boards\Main.sch" when the base is now on
        // V.
        if (!base.isEmpty() && colon > 0 && !SameText(source.left(colon), base.section(u':', 0, 0)))
            source = base.section(u':', 0, 0) + source.mid(colon);
        QString relative;
        // A file on the mapped drive is named "<drive>:\<folders>\<name>".
        if (colon > 0 && !base.isEmpty())
            relative = source.mid(colon + 1).replace(u'\\', u'/');
        else
            relative = QDir(designFolder).relativeFilePath(source);
        // Leading slashes would survive from a drive path: "V:\Boards\Main.sch" leaves
        // "/Boards/Main.sch", which must become "Boards/Main.sch" before it is joined to the
        // output folder.
        while (relative.startsWith(u'/'))
            relative.remove(0, 1);
        // The index files name any path: what lies outside the design database is not read,
        // and nothing is written outside the output folder.
        const QString targetFolder = QDir::cleanPath(output + QFileInfo(relative).path());
        // The test of the source applies to disk files alone, and that of the target to both
        // sorts.
        if ((base.isEmpty() && !IsInside(source, designFolder)) || !IsInside(targetFolder + u'/', output)) {
            Message(QStringLiteral("[Error]"),
                    QStringLiteral("File ") + file.Path +
                        QStringLiteral(" lies outside the design database and is not extracted"),
                    cImageError);
            continue;
        }
        QDir().mkpath(targetFolder);
        QString name = QFileInfo(relative).fileName();
        // Converted names come first, so that the search for collisions works on the name really
        // written. Two sources with different suffixes may end with the same one.
        if (KindIn(file.Kind, {"SCH", "SCHLIB", "PCB", "PCBLIB"}))
            name = QFileInfo(sch::ConvertFileName_OldbaseToJKW2004(name, file.Kind)).fileName();
        else if (SameText(file.Kind, QStringLiteral("SPREAD")))
            name = QFileInfo(name).completeBaseName() + QStringLiteral(".xls");
        const QString firstName = name;
        QString target = targetFolder + u'/' + name;
        // The number goes before the suffix: a second "Main.xls" becomes "Main_1.xls" and a third
        // "Main_2.xls". Names are tested against this project's list, not against the disk, and
        // the folder is part of the path, so equal names in different folders do not collide.
        while (GivenOut.IndexOf(target) >= 0) {
            const QFileInfo info(name);
            const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
            name = NextFreeName(info.completeBaseName()) + suffix;
            target = targetFolder + u'/' + name;
        }
        if (name != firstName)
            Message(QStringLiteral("[Warning]"),
                    QStringLiteral("File ") + firstName + QStringLiteral(" has been renamed to ") + name +
                        QStringLiteral(" to avoid name collision in project"),
                    cImageWarning);
        QByteArray bytes;
        QString error;
        // A file on the mapped drive is first copied to the temporary folder, and the copy is
        // read.
        const bool read = base.isEmpty()
                              ? ReadWholeFile(source, bytes, error)
                              : ReadWholeFile(VFS_CopyFile(source, QDir::tempPath()), bytes, error);
        if (read) {
            // The leading bytes are dropped before writing: 12 when the content starts with
            // "BDOC", and otherwise 3 for a kind starting with "Word.". The two cuts are not
            // combined.
            if (bytes.startsWith("BDOC"))
                bytes.remove(0, 12);
            else if (file.Kind.startsWith(QLatin1String("Word."), Qt::CaseInsensitive))
                bytes.remove(0, 3);
            QFile out(target);
            if (out.open(QIODevice::WriteOnly)) out.write(bytes);
            // Entered after a successful read, so an unreadable file does not take a name from a
            // later one.
            GivenOut.Add(target);
        }
        if (SameText(file.Kind, QStringLiteral("SCH")) && Project.Settings.TranslateSchematics &&
            QFileInfo::exists(target)) {
            if (FHost && FHost->ShowStatus)
                FHost->ShowStatus(QStringLiteral("Translating Schematic:"), target);
            const InterfacePtr<IClient> client = Client();
            // Opening the extracted sheet and saving it under the "SCH" kind does the conversion,
            // so the file must be on disk by now. It happens before the sheet joins the project.
            if (const InterfacePtr<IServerDocument> sheet =
                    client ? client->OpenDocument(QStringLiteral("SCH"), target) : nullptr)
                sheet->DoSafeFileSave(QStringLiteral("SCH"));
        }
        if (!AddToProject) continue;
        const InterfacePtr<IWorkspace> workspace = GetWorkspace();
        const InterfacePtr<IProject> project = workspace ? workspace->DM_FocusedProject() : nullptr;
        if (QFileInfo::exists(target) && project)
            project->DM_AddSourceDocument(target);
        else
            Message(QStringLiteral("[Error]"),
                    QStringLiteral("File ") + target + QStringLiteral(" is not found"), cImageError);
    }
}

// ---- the folder kind

QString DDBIndexFile(const QString& Folder, const QString& DDBFileName) {
    // The index of a folder bears the name of the design database: for "Amp.ddb", the folder
    // "Boards/" is looked up for "Boards/Amp.ddb" and then "Boards/Amp.reg". In the design folder
    // the database file is thus its own index. An empty result means there is none.
    const QString name = WithSlash(Folder) + QFileInfo(DDBFileName).fileName();
    if (QFileInfo(name).isFile()) return name;
    const QString reg =
        WithSlash(Folder) + QFileInfo(DDBFileName).completeBaseName() + QStringLiteral(".reg");
    return QFileInfo(reg).isFile() ? reg : QString();
}

// The keys of the "Directory" section name the entries, and a value of "Folder" marks a subfolder.
// Other entries have a section of their own: [Main.sch] with TextField1=External and
// TextField2=..\Shared\Main.sch gives the target "../Shared/Main.sch".
std::vector<TDDBIndexEntry> ReadDDBIndex(const QByteArray& Bytes) {
    TMemIniFile ini{QString()};
    TStringList lines;
    lines.SetText(QString::fromUtf8(Bytes));
    ini.SetStrings(lines);
    TStringList keys;
    ini.ReadSection(QStringLiteral("Directory"), keys);
    std::vector<TDDBIndexEntry> entries;
    for (int i = 0; i < keys.Count(); ++i) {
        TDDBIndexEntry entry;
        entry.Name = keys[i];
        if (entry.Name.isEmpty()) continue;
        entry.Folder = SameText(ini.ReadString(QStringLiteral("Directory"), entry.Name, QString()),
                                QStringLiteral("Folder"));
        if (!entry.Folder) {
            const QString where = ini.ReadString(entry.Name, QStringLiteral("TextField1"), QString());
            // These three values make the scan take Target as the path in place of the entry's
            // name.
            entry.External = SameText(where, QStringLiteral("ExternalFile")) ||
                             SameText(where, QStringLiteral("External")) ||
                             SameText(where, QStringLiteral("Internal"));
            // Without a TextField2 the target is the entry's own name.
            entry.Target = IndexPath(ini.ReadString(entry.Name, QStringLiteral("TextField2"), entry.Name));
            entry.Kind = ini.ReadString(entry.Name, QStringLiteral("Editor Kind"), QString());
        }
        entries.push_back(entry);
    }
    return entries;
}

// Asks the index in the file's own folder, which need not be the folder being scanned, and falls
// back on the client's guess from the path.
QString TWFSDDBDesignInfo::KindFromIndex(const QString& Path) const {
    const QFileInfo info(Path);
    const QString index = DDBIndexFile(info.absolutePath(), FileName);
    QString kind;
    if (!index.isEmpty())
        kind = TIniFile(index).ReadString(info.fileName(), QStringLiteral("Editor Kind"), QString());
    return kind.isEmpty() ? DocumentKindOfPath(Path) : kind;
}

void TWFSDDBDesignInfo::Scan() {
    RootFolder.reset();
    ScanFolder(nullptr, DesignFolder());
}

// Adds the folder and then fills it. Where an index exists it alone decides what belongs to the
// folder, and files it does not name are passed over; without one, the directory listing is taken.
void TWFSDDBDesignInfo::ScanFolder(TDDBFolderInfo* Parent, const QString& Folder) {
    const QString relative = QDir(DesignFolder()).relativeFilePath(Folder);
    TDDBFolderInfo& info = AddFolder(Parent, relative == QLatin1String(".") ? QString() : relative);
    const QString index = DDBIndexFile(Folder, FileName);
    if (!index.isEmpty()) {
        QByteArray bytes;
        QString error;
        // The folder itself is already in the tree, so an unreadable index leaves it there empty.
        if (!ReadWholeFile(index, bytes, error)) return;
        for (const TDDBIndexEntry& entry : ReadDDBIndex(bytes)) {
            if (Aborted()) return;
            const QString path = WithSlash(Folder) + entry.Name;
            if (entry.Folder) {
                // A folder the index names is scanned only when it is one below this one.
                if (QFileInfo(path).isDir() && QDir::cleanPath(path) != QDir::cleanPath(Folder) &&
                    IsInside(path, Folder) && !entry.Name.contains(u'/') && !entry.Name.contains(u'\\'))
                    ScanFolder(&info, path);
                continue;
            }
            if (!entry.External) {
                // The kind written in this index wins; the client is asked just when it is
                // missing.
                info.Files.push_back({path, entry.Kind.isEmpty() ? DocumentKindOfPath(path) : entry.Kind});
                continue;
            }
            info.Files.push_back({entry.Target, KindFromIndex(entry.Target)});
        }
        return;
    }
    const QString base = QFileInfo(FileName).completeBaseName();
    for (const QFileInfo& entry : QDir(Folder).entryInfoList(
             QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name)) {
        if (Aborted()) return;
        // Files named like an index describe the design and are not documents of it.
        if (SameText(entry.fileName(), QFileInfo(FileName).fileName()) ||
            SameText(entry.fileName(), base + QStringLiteral(".reg")))
            continue;
        if (entry.isDir())
            ScanFolder(&info, entry.absoluteFilePath());
        else
            info.Files.push_back({entry.absoluteFilePath(), KindFromIndex(entry.absoluteFilePath())});
    }
}

// ---- the database kind

void TAccessDDBDesignInfo::Scan() {
    RootFolder.reset();
    ScanProblem.clear();
    QString drive;
    if (!VFS_MapVirtualDrive(QStringLiteral("DDBFS>") + FileName, QStringLiteral("Temp"), drive)) {
        AddFolder(nullptr, QString());
        // An empty tree would import as an empty design: nothing is imported, and the user is
        // told which reader is missing.
        ScanProblem =
            QStringLiteral("Design Database %1 is of the database kind, which is read through the file "
                           "system provider \"DDBFS\". That provider is not installed here, so nothing "
                           "of this design database can be imported. Design databases of the folder "
                           "kind (a folder of files with their index files) can be.")
                .arg(FileName);
        ImportFlag = false;
        return;
    }
    // Unmaps the drive when Scan is left, including by an exception from the walk.
    struct TUnmap {
        QString Drive;
        ~TUnmap() { VFS_UnMapVirtualDrive(Drive); }
    } unmap{drive};
    FDrive = drive;
    ScanDrive(nullptr, QString());
    FDrive.clear();
}

// Walks one folder of the drive. Relative uses "/", as the folder names in the tree do, and is
// turned to backslashes for the drive: "Boards/Sub" on T is searched as "T:\Boards\Sub".
void TAccessDDBDesignInfo::ScanDrive(TDDBFolderInfo* Parent, const QString& Relative) {
    TDDBFolderInfo& info = AddFolder(Parent, Relative);
    const QString folder = FDrive + QStringLiteral(":\\") + QString(Relative).replace(u'/', u'\\');
    TVFS_SearchRec search;
    for (int32_t found = VFS_FindFirst(folder + QStringLiteral("\\*"), cAnyFile, search); found == 0;
         found = VFS_FindNext(search)) {
        // Leaves the loop instead of returning, so that the search is still closed below.
        if (Aborted()) break;
        const QString name = search.Name;
        // The dot entries would make the recursion endless. The two named folders are skipped at
        // each depth, not just below the root.
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
            SameText(name, QStringLiteral("Design Team")) || SameText(name, QStringLiteral("Recycle Bin")))
            continue;
        if (search.Attr & cDirectory) {
            ScanDrive(&info, Relative.isEmpty() ? name : Relative + u'/' + name);
            continue;
        }
        QString path = VFS_MakePath(FDrive, QString(Relative).replace(u'/', u'\\'), name);
        QString target, offset;
        // A shortcut is replaced by its target before the kind is asked for, so that both describe
        // the linked file.
        if (VFS_GetShortcutInfo(path, target, offset) && !target.isEmpty()) path = target;
        info.Files.push_back({path, VFS_GetFileEditorName(path)});
    }
    VFS_FindClose(search);
}

void TAccessDDBDesignInfo::Open() {
    FMapped = VFS_MapVirtualDrive(QStringLiteral("DDBFS>") + FileName, QStringLiteral("Temp"), FDrive);
}

void TAccessDDBDesignInfo::Close() {
    // Unmaps just what Open mapped; clearing the flag makes a second call harmless.
    if (FMapped) VFS_UnMapVirtualDrive(FDrive);
    FMapped = false;
    FDrive.clear();
}

// Tells the two kinds apart by the first 1024 bytes: a control byte other than the five listed
// means a database, and text means a folder index. An empty file counts as text. A file that
// cannot be opened gives false and is therefore treated as the database kind.
bool IsFolderKindDDB(const QString& FileName) {
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = file.read(1024);
    for (const char c : head) {
        // Without the unsigned type, bytes from 128 up could be negative, fall below 32 and make
        // accented text look binary.
        const auto b = uint8_t(c);
        if (b < 32 && b != 9 && b != 10 && b != 12 && b != 13 && b != 26) return false;
    }
    return true;
}

std::unique_ptr<TDDBDesignInfo> CreateDDBDesignInfo(const QString& FileName,
                                                    const TDDBDesignOutputSettings& Settings) {
    if (IsFolderKindDDB(FileName)) return std::make_unique<TWFSDDBDesignInfo>(FileName, Settings);
    return std::make_unique<TAccessDDBDesignInfo>(FileName, Settings);
}

} // namespace atlasdesk
