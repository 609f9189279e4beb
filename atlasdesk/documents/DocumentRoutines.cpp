#include "atlasdesk/documents/DocumentRoutines.h"

#include <iterator>
#include <optional>
#include <set>
#include <utility>

#include <QDebug>
#include <QFileInfo>
#include <QSet>

#include "atlasdesk/documents/ProjectsFromFolders.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/importers/ImporterControllers.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/outputs/CamViewer.h"
#include "atlasdesk/panels/WorkspaceForm.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/StoredPaths.h"
#include "atlasdesk/workspace/Workspace.h"
#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "platform/IniFiles.h"
#include "platform/StringList.h"
#include "platform/TextCase.h"
#include "platform/WholeFile.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/files/Rt_Files.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/idl/ProcessCallInterfaces.h"
#include "rtl/plugin/forms/RT_Navigation.h"
#include "rtl/plugin/server/RT_AbsentModules.h"
#include "rtl/plugin/server/RT_ServerImplementation.h"
#include "rtl/util/Rt_Param.h"

namespace atlasdesk {

namespace {

const char* const cObjectKinds[] = {"NewAnything",
                                    "DocumentList",
                                    "RecentDocument",
                                    "RecentProject",
                                    "RecentWorkspace",
                                    "Document",
                                    "FocusedDocument",
                                    "Variant",
                                    "Project",
                                    "FocusedProject",
                                    "ProjectAndDocuments",
                                    "FocusedProjectAndDocuments",
                                    "ProjectDocuments",
                                    "FocusedProjectDocuments",
                                    "WorkspaceDocuments",
                                    "Workspace",
                                    "LastWorkspace",
                                    "PrimaryDocument",
                                    "MessageView",
                                    "MessageViewSelection",
                                    "CreateProjectsFromPath",
                                    "All",
                                    "Assembly",
                                    "Fabrication",
                                    "Report",
                                    "Netlist",
                                    "Documentation",
                                    "OtherOutput",
                                    "OutputSingle",
                                    "OutputBatch",
                                    "OutputSelected",
                                    "OutputDuplicate",
                                    "OutputMedium",
                                    "DatabaseLink",
                                    "OutputPreferences",
                                    "ControlPanel",
                                    "AllExceptControlPanels",
                                    "AllExceptFreeControlPanels",
                                    "FocusedCategory",
                                    "FocusedProjectTree",
                                    "SelectProjectDocument",
                                    "FocusedProjectTreeAndSubProjects"};
static_assert(std::size(cObjectKinds) == cProcessObjectKindCount);

bool Is(const QString& Text, const char* Name) {
    return IsName(Text, QLatin1String(Name));
}

QString Parameter(const QString& Parameters, const char* Name) {
    QString value;
    GetState_ParameterFromString(Parameters, QLatin1String(Name), value);
    return value.trimmed();
}

bool AskModule(const QString& Module, const QString& Process, QString Parameters) {
    return AskOutsideModule(Module, Process, Parameters);
}

QString FileParameters(const QString& Kind, const QString& Path) {
    TParameterList list;
    list.SetState_AddParameterAsString(QStringLiteral("Kind"), Kind);
    list.SetState_AddParameterAsString(QStringLiteral("FileName"), Path);
    return list.GetState_ToString();
}

// A file the desktop opens with its own program: only a regular file that is no program,
// so that opening a document never runs one.
void OpenWithDesktop(const QString& Path) {
    const QFileInfo file(Path);
    if (!file.isFile()) {
        ShowError(QStringLiteral("Cannot open \"%1\": it is not a file.").arg(Path));
        return;
    }
    if (file.isExecutable()) {
        ShowError(QStringLiteral("\"%1\" is a program, not a document: it is not opened.").arg(Path));
        return;
    }
    ShellOpen(Path);
}

// Whether the path has a folder part, as a file name differs from its whole path.
bool PathNamesFolder(const QString& Path) {
    return !Path.isEmpty() && Path.contains(u'/');
}

void BroadcastDocumentOpening(const InterfacePtr<IServerDocument>& Document) {
    if (const InterfacePtr<IClient> client = Client())
        client->BroadcastNotification(
            InterfacePtr<IDocumentNotification>(new TDocumentNotification(cDocumentOpening, Document)));
}

// The file name part of every document of every started module.
bool NameIsUsedByOpenDocument(const QString& Name) {
    const InterfacePtr<IClient> client = Client();
    if (!client) return false;
    for (int32_t m = 0; m < client->GetCount(); ++m) {
        const InterfacePtr<IServerModule> module = client->GetServerModule(m);
        if (!module) continue;
        for (int32_t d = 0; d < module->GetDocumentCount(); ++d) {
            const InterfacePtr<IServerDocument> document = module->GetDocuments(d);
            if (document &&
                QFileInfo(document->GetFileName()).fileName().compare(Name, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

bool NameIsUsedInProject(const QString& Name, TProject* Project) {
    if (!Project) return false;
    for (TSourceDocument* document : Project->LogicalDocuments())
        if (QFileInfo(document->FullPath()).fileName().compare(Name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString TemplateFileFor(const QString& Key) {
    return WorkspacePreferences().GetTemplateFile(Key);
}

// The new document forgets the template: every document of a project made from one
// counts as never saved, so that the first save asks where it goes.
void DetachFromTemplate(const InterfacePtr<IServerDocument>& Document) {
    Document->ReleaseFileOwnership();
    RefreshStoredDate(Document);
    TWorkspace* workspace = GetCurrentWorkspace();
    TProject* project = workspace ? workspace->FindProjectByPath(Document->GetFileName()) : nullptr;
    if (!project) return;
    for (TSourceDocument* source : project->LogicalDocuments()) {
        const QString path = source->FullPath();
        const InterfacePtr<IServerDocument> logical =
            OpenDocumentByPathEx(path, false, true, QString(), false);
        if (!logical) continue;
        logical->SetFileName(QFileInfo(path).fileName());
        logical->ReleaseFileOwnership();
        logical->SetModified(-1);
    }
}

} // namespace

void RefreshStoredDate(const InterfacePtr<IServerDocument>& Document) {
    try {
        Document->UpdateModifiedDate();
    } catch (const std::exception&) {
        // No file at the document's name yet.
    }
}

namespace {

// A module the host could not start is not looked for again through the same client: every
// open asks the importers. Kept under the client's binding, not its address, so that a later
// client at the same address asks its own modules.
std::set<std::pair<uint64_t, QString>>& AbsentModules() {
    static std::set<std::pair<uint64_t, QString>> absent;
    return absent;
}

std::pair<uint64_t, QString> AbsentKey(const QString& Module) {
    return {ClientBinding(), UpperCased(Module)};
}

// Whether the importers are known absent for the client there is: asking them would answer
// nothing, so the question need not even be put together. Asked for every file opened, so
// the upper-case name is made once.
bool KnownAbsentImporters() {
    static const QString importers = UpperCased(QStringLiteral("ImporterManager"));
    return Client() && AbsentModules().count({ClientBinding(), importers}) > 0;
}

// The kinds that go another road than an editor's (all but those of "UNKNOWN..."), looked up
// at once: every file opened asks, and nearly all are none of them.
bool IsSpecialKindName(const QString& Kind) {
    static const QSet<TNameKey> kinds = [] {
        QSet<TNameKey> set;
        for (const char* kind : {"ULKO16_BIN_SCH", "OLD_ULKO_LIB", "INTLIBRARY", "PDF", "Specctra_DSN", "XML",
                                 "HTML", "EDITSCRIPTINSTRUMENT"})
            set.insert(TNameKey{QString::fromLatin1(kind)});
        return set;
    }();
    return kinds.contains(TNameKey{Kind}) || Kind.startsWith(QStringLiteral("UNKNOWN"), Qt::CaseInsensitive);
}

} // namespace

bool AskOutsideModule(const QString& Module, const QString& Process, QString& Parameters) {
    const InterfacePtr<IClient> client = Client();
    if (!client) return false;
    std::set<std::pair<uint64_t, QString>>& absent = AbsentModules();
    const std::pair<uint64_t, QString> key = AbsentKey(Module);
    if (absent.count(key)) return false;
    TParameterList list;
    list.SetState_FromString(Parameters);
    try {
        if (!client->StartServer(Module) || !client->GetServerModuleByName(Module)) {
            absent.insert(key);
            return false;
        }
        // A question the module cannot answer is answered no, without troubling the user.
        InterfacePtr<IProcessTable> table;
        if (const InterfacePtr<IServerModule> module = client->GetServerModuleByName(Module))
            if (Supports(module->GetCommandLauncher(), table) && !table->HasProcess(Process)) return false;
        SendProcessMessage(Module + u':' + Process, list, 4096, nullptr);
    } catch (const std::exception&) {
        return false;
    }
    Parameters = list.GetState_ToString();
    bool result = false;
    return list.GetState_ParameterAsBoolean(QStringLiteral("Result"), result) && result;
}

QString ObjectKindName(int32_t Index) {
    if (Index < 0 || Index >= cProcessObjectKindCount) return QString();
    return QString::fromLatin1(cObjectKinds[Index]);
}

int32_t GetObjectKindParameter(const QString& Parameters) {
    const QString value = Parameter(Parameters, "ObjectKind");
    for (int32_t i = 0; i < cProcessObjectKindCount; ++i)
        if (Is(value, cObjectKinds[i])) return i;
    return cProcessObjectKindDocument;
}

int32_t GetOpenModeParameter(const QString& Parameters) {
    const QString value = Parameter(Parameters, "OpenMode");
    if (Is(value, "NewFromExisting")) return eOpenMode_NewFromExisting;
    if (Is(value, "NewFromTemplate")) return eOpenMode_NewFromTemplate;
    return eOpenMode_Standard;
}

int32_t GetIndexParameter(const QString& Parameters) {
    bool number = false;
    const int32_t index = Parameter(Parameters, "Index").toInt(&number);
    return number ? index : -1;
}

int32_t GetSaveModeParameter(const QString& Parameters) {
    const QString value = Parameter(Parameters, "SaveMode");
    if (Is(value, "SaveAs")) return eSaveMode_SaveAs;
    if (Is(value, "SaveCopyAs")) return eSaveMode_SaveCopyAs;
    if (Is(value, "SaveToClipboard")) return eSaveMode_SaveToClipboard;
    return eSaveMode_Standard;
}

bool HandleSpecialDocumentKind(const QString& Path, const QString& Kind, bool Act) {
    // Put together only for a module that is asked: most opens ask none.
    const auto parameters = [&] { return FileParameters(Kind, Path); };
    const QString importers = QStringLiteral("ImporterManager");
    if (!Kind.isEmpty() && !KnownAbsentImporters()) {
        const QString file = parameters();
        if (AskModule(importers, QStringLiteral("CanImport"), file)) {
            if (Act) AskModule(importers, QStringLiteral("Import"), file);
            return true;
        }
    }
    // Without the importer manager this module's own importers take the files they import
    // (a design database, an OrCAD CIS configuration), as the manager would hand them over.
    if (KnownAbsentImporters())
        for (const InterfacePtr<IImporterController>& controller :
             {OldbaseImporterController(), OrcadCISImporterController()})
            if (controller && controller->CanImportFile(Path)) {
                if (Act) try {
                        controller->ImportFile(Path);
                    } catch (const std::exception& e) {
                        ShowError(QStringLiteral("%1 cannot be imported: %2")
                                      .arg(QFileInfo(Path).fileName(), QString::fromUtf8(e.what())));
                    }
                return true;
            }
    if (!IsSpecialKindName(Kind)) return false;
    // A document of a module this installation lacks says so when it is opened.
    const auto sayMissing = [&](const QString& Module) {
        const InterfacePtr<IClient> client = Client();
        if (client && client->GetServerModuleByName(Module)) return;
        const QString what = QStringLiteral("Opening %1").arg(QFileInfo(Path).fileName());
        const QString absent = AbsentModuleMessage(Module, what);
        // A module of the installation that does not start is said as such.
        ShowError(!absent.isEmpty()
                      ? absent
                      : QStringLiteral("%1 needs the module %2, which did not start: it is looked for in %3 "
                                       "under the name ModuleMappings.Ini gives it.")
                            .arg(what, Module, SpecialFolder_VarnoxSystem()));
    };
    if (Is(Kind, "ULKO16_BIN_SCH") || Is(Kind, "OLD_ULKO_LIB")) {
        if (Act && !AskModule(QStringLiteral("UlkoImporter"), QStringLiteral("Import"), parameters()))
            sayMissing(QStringLiteral("UlkoImporter"));
        return true;
    }
    if (Is(Kind, "INTLIBRARY")) {
        // Extract its sources into a library project beside it, or install it.
        if (Act) OpenIntLibrary(Path);
        return true;
    }
    if (Is(Kind, "PDF")) {
        if (Act) NavigateToDestination(Path);
        return true;
    }
    if (Is(Kind, "Specctra_DSN")) {
        if (Act && AskModule(QStringLiteral("Tracegate"), QStringLiteral("CanImport"), parameters()))
            AskModule(QStringLiteral("Tracegate"), QStringLiteral("Import"), parameters());
        else if (Act)
            sayMissing(QStringLiteral("Tracegate"));
        return true;
    }
    if (Kind.startsWith(QStringLiteral("UNKNOWN"), Qt::CaseInsensitive)) {
        if (Act) OpenWithDesktop(Path);
        return true;
    }
    if (Is(Kind, "XML") || Is(Kind, "HTML")) {
        if (Act) return NavigateToDestination(QStringLiteral("file:///") + Path);
        return true;
    }
    return Is(Kind, "EDITSCRIPTINSTRUMENT");
}

namespace {

// What the start of the file is, for a file no editor read: its read error, "the file is
// empty", binary data or the first line of its text, each said to be no Noun; empty when it
// starts as a KiCad file (the editor had it and failed on something further in).
QString FileHeadDescription(const QString& Path, const QString& Noun) {
    QByteArray head;
    QString error;
    // Never waited on: a pipe or device is refused without a read.
    if (!ReadFileHead(Path, 256, head, error)) {
        if (!error.isEmpty()) error[0] = error[0].toLower();
        return error;
    }
    const QByteArray start = head.trimmed();
    if (start.startsWith("(kicad_") || start.startsWith("(footprint") || start.startsWith("(module"))
        return QString();
    if (head.isEmpty()) return QStringLiteral("the file is empty");
    if (head.contains('\0') || QString::fromUtf8(head).contains(QChar::ReplacementCharacter))
        return QStringLiteral("it holds binary data that is no %1").arg(Noun);
    QString line = QString::fromUtf8(head).section(u'\n', 0, 0).trimmed();
    if (line.size() > 60) line = line.left(57) + QStringLiteral("...");
    return QStringLiteral("it holds text that is no %1 (\"%2\")").arg(Noun, line);
}

} // namespace

QString SheetNotReadReason(const QString& Path) {
    if (Path.endsWith(QLatin1String(".kicad_sch"), Qt::CaseInsensitive)) return QString();
    const QFileInfo info(Path);
    if (!info.exists()) return QString();
    const QString instead = QStringLiteral(
        " The schematic editor of this installation reads KiCad 6 sheets (.kicad_sch) only; a sheet "
        "of the older binary or ASCII format (.SchDoc, .Sch) is read by none of its modules, and a "
        "project's compile leaves it out. Open the design's KiCad sheet or its KiCad project "
        "(.kicad_pro) instead, or make a sheet with Files > New > Schematic Sheet.");
    const QString what = FileHeadDescription(Path, QStringLiteral("KiCad sheet"));
    if (what.isEmpty()) return QString();
    return QStringLiteral("%1 cannot be opened: %2.").arg(info.fileName(), what) + instead;
}

QString DocumentNotOpenedReason(const QString& Path, const QString& HostReason) {
    const QFileInfo info(Path);
    if (!info.exists() || info.isDir()) return QString();
    const QString name = info.fileName();
    if (!HostReason.isEmpty()) return QStringLiteral("%1 cannot be opened: %2").arg(name, HostReason);
    // The formats of boards and libraries that the editors here read, by the suffix asked for.
    struct TFormat {
        const char* Suffix;
        const char* Noun;
        const char* Instead;
    };
    static const TFormat cFormats[] = {
        {"PcbDoc", "KiCad board",
         " The PCB editor of this installation reads KiCad 6 boards (.kicad_pcb) only; a board of the "
         "older binary format (.PcbDoc) is read by none of its modules. Open the design's KiCad board "
         "instead, or make one with Files > New > PCB File."},
        {"SchLib", "KiCad symbol library",
         " The schematic editor of this installation reads KiCad 6 symbol libraries (.kicad_sym) only; "
         "a library of the older format (.SchLib) is read by none of its modules. Open the design's "
         "KiCad symbol library instead."},
        {"PcbLib", "KiCad footprint library",
         " The PCB editor of this installation reads KiCad footprint libraries (a .pretty folder of "
         ".kicad_mod footprints) only; a library of the older format (.PcbLib) is read by none of "
         "its modules. Open the design's KiCad footprint library instead."},
        {"kicad_mod", "KiCad footprint", " The PCB editor reads KiCad 6 footprints (.kicad_mod)."},
    };
    for (const TFormat& format : cFormats) {
        if (info.suffix().compare(QLatin1String(format.Suffix), Qt::CaseInsensitive) != 0) continue;
        QString what = FileHeadDescription(Path, QLatin1String(format.Noun));
        if (what.isEmpty()) what = QStringLiteral("the editor could not read it");
        return QStringLiteral("%1 cannot be opened: %2.").arg(name, what) + QLatin1String(format.Instead);
    }
    const QString kind = GetDocumentKindOfFile(Path);
    return QStringLiteral("%1 cannot be opened: no module of this installation opens %2.")
        .arg(name,
             kind.isEmpty() ? QStringLiteral("files of its kind") : kind + QStringLiteral(" documents"));
}

InterfacePtr<IServerDocument> OpenDocumentByPath(const QString& Path, bool Show) {
    return OpenDocumentByPathEx(Path, Show, true, QString(), true);
}

InterfacePtr<IServerDocument> OpenDocumentByPathEx(const QString& Path, bool Show, bool Reuse,
                                                   const QString& NewName, bool HandleSpecialKinds) {
    if (Path.isEmpty()) return nullptr;
    const InterfacePtr<IClient> client = Client();
    if (!client) return nullptr;
    // Whether the file goes to an importer or another road is the module's own answer: beside
    // the host's table it knows the files the importers and the router read (a design
    // database is "DDB" whatever the host makes of it). What is opened opens as the kind the
    // host's servers know it by. The file's kind is asked once.
    const QString fileKind = GetDocumentKindOfFile(Path);
    if (HandleSpecialDocumentKind(Path, fileKind, HandleSpecialKinds)) return nullptr;
    // Gerber and drill files are CAM documents, which the CAM viewer shows, not text.
    if (HandleSpecialKinds && IsCamFile(Path) && (fileKind.isEmpty() || Is(fileKind, "TEXT"))) {
        OpenCamFile(Path);
        return nullptr;
    }
    const int32_t objectId = fileKind.isEmpty() ? eIdDocumentGeneric : DocumentKindToObjectId(fileKind);
    const bool project = IsProjectObjectId(objectId);
    // A workspace's load has found each of its project files already.
    if (project && PathNamesFolder(Path) && !StoredFileFound(Path) && !QFileInfo::exists(Path))
        return nullptr;

    if (objectId == eIdWorkspace) {
        // Never a second workspace: the file is read into the one there is.
        const InterfacePtr<IServerDocument> open = Reuse ? client->GetDocumentByPath(Path) : nullptr;
        if (TWorkspace* workspace = GetCurrentWorkspace()) workspace->LoadFromFile(Path);
        return open;
    }
    // The host's open that may show or hide looks for the file among the open documents
    // itself: every open document is asked once, not twice.
    const bool reuseInOpen = NewName.isEmpty() && Reuse;
    InterfacePtr<IServerDocument> document =
        Reuse && !reuseInOpen ? client->GetDocumentByPath(Path) : nullptr;
    QString hostReason;
    if (!document) {
        // The host's kind as the module asked it for this file (once in a workspace load).
        const QString kind = GetClientDocumentKindOfFile(Path);
        try {
            document = reuseInOpen ? client->OpenDocumentShowOrHide(kind, Path, Show)
                                   : client->OpenNewDocument(kind, Path, NewName, Reuse);
        } catch (const std::exception& e) {
            // The host has said why it cannot open the file; nothing was opened.
            hostReason = QString::fromUtf8(e.what());
            qWarning().noquote() << QStringLiteral("Opening \"%1\" failed: %2").arg(Path, hostReason);
            document = nullptr;
        }
    }

    // A sheet no editor here reads says so, rather than opening nothing without a word.
    if (!document && objectId == eIdDocumentSCH)
        if (const QString reason = SheetNotReadReason(Path); !reason.isEmpty()) {
            ShowError(reason, QStringLiteral("Open Document"));
            return nullptr;
        }
    // So does any other file the user asked to see.
    if (!document && Show && !project)
        if (const QString reason = DocumentNotOpenedReason(Path, hostReason); !reason.isEmpty()) {
            ShowError(reason, QStringLiteral("Open Document"));
            return nullptr;
        }
    if (project) {
        ShowProjectsPanel();
        TWorkspace* workspace = GetCurrentWorkspace();
        if (TProject* opened = workspace ? workspace->FindProjectByPath(Path) : nullptr)
            if (workspace->IsProjectHidden(opened) && Show) workspace->ShowHiddenProject(opened);
    }
    if (document && Show) {
        if (project)
            BroadcastDocumentOpening(document);
        else
            client->ShowDocument(document);
    }
    return document;
}

InterfacePtr<IServerDocument> OpenDocumentHidden(const QString& Path) {
    const InterfacePtr<IClient> client = Client();
    if (!client || Path.isEmpty()) return nullptr;
    if (PathNamesFolder(Path) && !QFileInfo::exists(Path)) return nullptr;
    if (InterfacePtr<IServerDocument> open = client->GetDocumentByPath(Path)) return open;
    return client->OpenDocumentShowOrHide(client->GetDocumentKindFromDocumentPath(Path), Path, false);
}

void CrossProbeTextDocument(const QString& Path, int32_t Line, int32_t Column) {
    if (!OpenDocumentByPath(Path, true)) return;
    TParameterList parameters;
    parameters.SetState_AddParameterAsString(QStringLiteral("TargetFilename"), Path);
    parameters.SetState_AddParameterAsString(QStringLiteral("FocusWindows"), QStringLiteral("True"));
    parameters.SetState_AddParameterAsString(QStringLiteral("Kind"), QStringLiteral("Position"));
    parameters.SetState_AddParameterAsInteger(QStringLiteral("LineNumber"), Line - 1);
    parameters.SetState_AddParameterAsInteger(QStringLiteral("ColumnNumber"), Column - 1);
    parameters.SetState_AddParameterAsString(QStringLiteral("SelectionLength"), QStringLiteral("10"));
    const InterfacePtr<IClient> client = Client();
    if (!client || !client->StartServer(QStringLiteral("TEXTEDIT"))) return;
    try {
        SendProcessMessage(QStringLiteral("TEXTEDIT:CrossProbeNotify"), parameters,
                           int32_t(parameters.GetState_ToString().toUtf8().size() + 256),
                           client->GetCurrentView());
    } catch (const std::exception&) {
        // A text editor that cannot show the position leaves the document open.
    }
}

QString GetNewDocumentName(const QString& Kind, bool CheckFreeDocuments) {
    const InterfacePtr<IClient> client = Client();
    const InterfacePtr<IServerWindowKind> windowKind = client ? client->GetWindowKindByName(Kind) : nullptr;
    if (!windowKind) return QString();
    const QString caption = windowKind->GetNewWindowCaption();
    const QString extension = windowKind->GetNewWindowExtension();
    TWorkspace* workspace = GetCurrentWorkspace();
    TProject* project = CheckFreeDocuments && workspace ? workspace->GetCurrentProject() : nullptr;
    // Counting on until a name is free: a name taken already would make two documents of
    // one path.
    for (int64_t n = 1;; ++n) {
        const QString candidate = caption + QString::number(n) + u'.' + extension;
        if (!NameIsUsedByOpenDocument(candidate) && !NameIsUsedInProject(candidate, project))
            return candidate;
    }
}

InterfacePtr<IServerDocument> CreateNewDocumentOfKind(const QString& Kind, bool CheckFreeDocuments) {
    const InterfacePtr<IClient> client = Client();
    const InterfacePtr<IServerWindowKind> windowKind = client ? client->GetWindowKindByName(Kind) : nullptr;
    if (!windowKind) return nullptr;
    TWorkspace* workspace = GetCurrentWorkspace();

    QString templateFile;
    if (TProject* current = workspace ? workspace->GetCurrentProject() : nullptr) {
        templateFile = TemplateFileFor(ObjectIdToDocumentKind(current->ObjectId) + u':' + Kind);
        if (templateFile.isEmpty()) templateFile = TemplateFileFor(Kind);
    }
    const bool sheetTemplate =
        Is(Kind, "SCH") && templateFile.endsWith(QStringLiteral(".SCHDOT"), Qt::CaseInsensitive);
    if (!templateFile.isEmpty() && QFileInfo(templateFile).isFile() && !sheetTemplate) {
        const QString newName = GetNewDocumentName(Kind, true);
        InterfacePtr<IServerDocument> document;
        {
            std::optional<TWorkspaceUpdateHold> hold;
            if (workspace) hold.emplace(*workspace);
            document = OpenDocumentByPathEx(templateFile, true, false, newName, true);
        }
        if (document) DetachFromTemplate(document);
        return document;
    }

    const InterfacePtr<IServerRecord> record = windowKind->GetServerRecord();
    const QString server = record ? record->GetName() : QString();
    if (server.isEmpty() || !client->StartServer(server)) return nullptr;
    const InterfacePtr<IServerModule> module = client->GetServerModuleByName(server);
    if (!module) return nullptr;
    const QString panelName = windowKind->GetNewWindowCaption() + u'.' + windowKind->GetNewWindowExtension();
    const bool controlPanel = windowKind->IsOfWindowKindClass(QStringLiteral("ControlPanel")) ||
                              (workspace && workspace->IsControlPanelDocument(panelName));
    // A control panel is one window of its kind: the one open is shown, not made again.
    if (controlPanel)
        if (const InterfacePtr<IServerDocument> open = client->GetDocumentByPath(panelName)) {
            client->ShowDocument(open);
            return open;
        }
    const QString name = controlPanel ? panelName : GetNewDocumentName(Kind, CheckFreeDocuments);
    const InterfacePtr<IServerDocument> document = module->CreateDocument(Kind, name);
    if (!document) return nullptr;
    document->DoFileLoad();
    if (IsProjectFile(name))
        BroadcastDocumentOpening(document);
    else
        client->ShowDocument(document);
    return document;
}

QString MoveDocumentToProject(const InterfacePtr<IServerDocument>& Document, TProject* Project) {
    TWorkspace* workspace = GetCurrentWorkspace();
    if (!Document || !Project || !workspace) return QString();
    TSourceDocument* source = workspace->FindDocumentByPath(Document->GetFileName());
    TProject* from = source ? source->Project() : nullptr;
    if (!from || from == Project) return QString();
    if (source->GetDocumentKind() == QLatin1String("EmbeddedStack") &&
        Project->HasDocumentOfKind(QStringLiteral("EmbeddedStack"))) {
        const QString warning =
            QStringLiteral("Warning: You already have one .SwPlatform file added to the project");
        MessageDlg(warning, mtWarning, TMsgDlgButtons{mbOK});
        return warning;
    }
    // The very object moves with its ownership, so that holders of it stay valid.
    from->RemoveDocumentWithHarness(source);
    if (std::unique_ptr<TSourceDocument> owned = from->ReleaseOwnership(source))
        Project->TakeOwnership(std::move(owned));
    Project->AttachLogicalDocument(source);
    from->SetModified();
    Project->SetModified();
    workspace->RefreshPanels();
    return QString();
}

QString MoveDocumentToCurrentProject(const InterfacePtr<IServerDocument>& Document) {
    TWorkspace* workspace = GetCurrentWorkspace();
    return MoveDocumentToProject(Document, workspace ? workspace->GetCurrentProject() : nullptr);
}

} // namespace atlasdesk
