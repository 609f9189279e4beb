// The processes that show, hide and locate documents, set the current project and
// sub-projects, reach the embedded and FPGA tools, print, open search results, run
// wizards and confirm reloads.
#include <algorithm>
#include <functional>

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include "atlasdesk/dialogs/PcbBoardWizard.h"
#include "atlasdesk/documents/DocumentRoutines.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/panels/ProjectsPanelModel.h"
#include "atlasdesk/processes/ProcessSupport.h"
#include "atlasdesk/processes/WorkspaceProcesses.h"
#include "atlasdesk/projects/DocumentStructure.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/services/MessagesService.h"
#include "atlasdesk/workspace/DocumentDialogs.h"
#include "atlasdesk/workspace/Form_DeviceSheetUsage.h"
#include "atlasdesk/workspace/Workspace.h"
#include "platform/Exception.h"
#include "platform/Modules.h"
#include "platform/StringList.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_ProcessCall.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/idl/TextDocumentInterfaces.h"
#include "rtl/plugin/server/RT_AbsentModules.h"
#include "rtl/util/Rt_Param.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

namespace {

std::function<bool(const QUrl&)>& ExploreOpener() {
    static std::function<bool(const QUrl&)> opener = [](const QUrl& Url) {
        return QDesktopServices::openUrl(Url);
    };
    return opener;
}

TComponentStructure*& RightClickStructureSlot() {
    static TComponentStructure* structure = nullptr;
    return structure;
}

// The component an editor's menu named (project path, library reference, unique id): kept
// as text and looked up at each use, so a structure rebuilt in between is never read stale.
QStringList& RightClickComponentSlot() {
    static QStringList component;
    return component;
}

TComponentStructure* FindComponentStructure(TDocumentStructure& Node, const QString& Identifier,
                                            const QString& Path) {
    for (const auto& component : Node.Components)
        if (component->PartName.compare(Identifier, Qt::CaseInsensitive) == 0 &&
            (SameComponentId(component->UniqueId, Path) || component->HasSubPart(Path)))
            return component.get();
    for (const auto& child : Node.Children)
        if (TComponentStructure* found = FindComponentStructure(*child, Identifier, Path)) return found;
    return nullptr;
}

// The Structure Editor's component while its menu runs, else the one an editor named.
TComponentStructure* RightClickStructure() {
    if (TComponentStructure* shown = RightClickStructureSlot()) return shown;
    const QStringList& named = RightClickComponentSlot();
    TWorkspace* workspace = GetCurrentWorkspace();
    if (named.size() != 3 || !workspace) return nullptr;
    TProject* project = workspace->FindProjectByPath(named[0]);
    TDocumentStructure* top = project ? GetDocumentStructure(project) : nullptr;
    return top ? FindComponentStructure(*top, named[1], named[2]) : nullptr;
}

void AddDocuments(std::vector<TSourceDocument*>& List, TProject* Project) {
    if (!Project) return;
    for (TSourceDocument* d : Project->LogicalDocuments())
        List.push_back(d);
    for (TSourceDocument* d : Project->GeneratedDocuments())
        List.push_back(d);
}

// The documents "HideObject" acts on; the state does not read a document list.
QStringList HideSelection(const TProcessRequest& R, bool ReadList) {
    QStringList paths;
    if (!R.Workspace) return paths;
    std::vector<TSourceDocument*> documents;
    if (R.KindIs("All")) {
        for (TProject* project : R.Workspace->ProjectList())
            AddDocuments(documents, project);
    } else if (ReadList && R.KindIs("DocumentList")) {
        for (int n = 1;; ++n) {
            QString value;
            if (!GetState_ParameterFromString(R.Parameters, QStringLiteral("Document%1").arg(n), value) ||
                value.isEmpty())
                break;
            paths << value;
        }
    } else if (R.KindIs("FocusedCategory")) {
        if (R.Workspace->ContextCategory) documents = R.Workspace->ContextCategory->CollectDocuments();
    } else if (R.Document) {
        documents.push_back(R.Document);
    } else {
        AddDocuments(documents, R.Project);
    }
    for (TSourceDocument* d : documents)
        paths << d->FullPath();
    return paths;
}

struct THiddenDocument {
    QString Name;
    InterfacePtr<IServerDocument> Document;
};

std::vector<THiddenDocument> HiddenDocuments() {
    std::vector<THiddenDocument> hidden;
    const InterfacePtr<IClient> client = Client();
    TWorkspace* workspace = GetCurrentWorkspace();
    if (!client || !workspace) return hidden;
    for (int32_t m = 0; m < client->GetCount(); ++m) {
        const InterfacePtr<IServerModule> module = client->GetServerModule(m);
        if (!module) continue;
        for (int32_t d = 0; d < module->GetDocumentCount(); ++d) {
            const InterfacePtr<IServerDocument> document = module->GetDocuments(d);
            if (!document || document->GetIsShown()) continue;
            const QString path = document->GetFileName();
            if (workspace->FindDocumentByPath(path)) hidden.push_back({QFileInfo(path).fileName(), document});
        }
    }
    std::stable_sort(hidden.begin(), hidden.end(), [](const THiddenDocument& a, const THiddenDocument& b) {
        return a.Name.compare(b.Name, Qt::CaseInsensitive) < 0;
    });
    return hidden;
}

QString ExploreFolder(const TProcessRequest& R) {
    if (R.KindIs("FocusedDocument") && R.Document) return QFileInfo(R.Document->FullPath()).absolutePath();
    if (R.KindIs("FocusedProject") && R.Project) return QFileInfo(R.Project->GetFullPath()).absolutePath();
    if (R.KindIs("Workspace") && R.Project && R.Workspace)
        return QFileInfo(R.Workspace->GetFullPath()).absolutePath();
    return QString();
}

bool IsFpga(const TProject* P) {
    return P && P->ObjectId == eIdProjectFPGA;
}
bool IsBoard(const TProject* P) {
    return P && P->ObjectId == eIdProjectBoardLevel;
}
bool IsEmbeddedProject(const TProject* P) {
    return P && P->ObjectId == eIdProjectEmbedded;
}
bool IsEmbeddedSourceDocument(const TSourceDocument* D) {
    return D && DocumentHasKindClass(D->FullPath(), QStringLiteral("EmbeddedSource"));
}
bool HoldsSchematic(const TProject* P) {
    if (!P) return false;
    for (TSourceDocument* d : P->LogicalDocuments())
        if (SameText(d->GetDocumentKind(), "SCH")) return true;
    return false;
}
bool HasHarnessProjectKind(const TProject* P) {
    return P && (P->ObjectId == eIdProjectBoardLevel || P->ObjectId == eIdProjectFPGA ||
                 P->ObjectId == eIdProjectCore || P->IsFreeDocumentsProject());
}
TProject* DocumentOrContextProject(const TProcessRequest& R) {
    if (R.Document && R.Document->Project()) return R.Document->Project();
    return R.Workspace ? R.Workspace->GetContextProject() : nullptr;
}

// The project's document kind: that of its open document, else the client's for its path.
QString ProjectDocumentKind(TProject& Project) {
    const InterfacePtr<IClient> client = Client();
    if (!client) return QString();
    if (const InterfacePtr<IServerDocument> open = client->GetDocumentByPath(Project.GetFullPath()))
        return open->GetKind();
    return client->GetDocumentKindFromDocumentPath(Project.GetFullPath());
}

// Whether the focused project's kind is in the comma text of "ProjectKind"; true when no
// kind is asked for.
bool ProjectKindMatches(const TProcessRequest& R, bool& Asked) {
    Asked = R.Has("ProjectKind") && R.Workspace && R.Workspace->GetCurrentProject();
    if (!Asked) return true;
    TStringList kinds;
    kinds.SetCommaText(R.Value("ProjectKind"));
    const QString kind = ProjectDocumentKind(*R.Workspace->GetCurrentProject());
    for (int i = 0; i < kinds.Count(); ++i)
        if (kinds[i].trimmed().compare(kind, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// TRUE or FALSE into one Boolean; any other text leaves it as it was.
void ReadTrueFalse(const TProcessRequest& R, const char* Name, bool& Value) {
    const QString text = R.Value(Name).trimmed();
    if (SameText(text, "TRUE")) Value = true;
    if (SameText(text, "FALSE")) Value = false;
}

} // namespace

// ---- seams of the tests

std::function<bool(const QUrl&)> SetExploreOpener(std::function<bool(const QUrl&)> Opener) {
    return std::exchange(ExploreOpener(), std::move(Opener));
}

TComponentStructure* SetRightClickStructure(TComponentStructure* Structure) {
    return std::exchange(RightClickStructureSlot(), Structure);
}

void SetRightClickComponent(const QString& ProjectPath, const QString& Identifier, const QString& Path) {
    QStringList& named = RightClickComponentSlot();
    named.clear();
    if (!ProjectPath.isEmpty() && !Identifier.isEmpty() && !Path.isEmpty())
        named = {ProjectPath, Identifier, Path};
}

QString TestLoaderPath() {
    return SpecialFolder_VarnoxSystem() + QStringLiteral("Caploader.so");
}

// ---- "Print"

void Process_Print(const InterfacePtr<IServerDocumentView>& Context, TProcessCall& Call) {
    const TProcessRequest R(Context, Call.Parameters().GetState_ToString());
    if (IsOutputKind(R.Kind)) {
        if (IDocumentProcesses* job = OutputJobOfContext(R)) job->Run(QStringLiteral("Print"), Call);
        return;
    }
    if (!R.Project || !R.Document) return;
    if (IOutputService* outputs = OutputService())
        outputs->PrintDocument(*R.Project, *R.Document,
                               R.Has("Action") ? R.Value("Action") : QStringLiteral("PageSetup"));
}

void State_Print(const TProcessRequest& R, TProcessState& S) {
    if (IsOutputKind(R.Kind)) {
        if (IDocumentProcesses* job = OutputJobOfContext(R))
            job->State(QStringLiteral("Print"), R.Parameters, S);
        return;
    }
    if (R.KindIsOneOf({"Document", "FocusedDocument"}) && R.Document &&
        DocumentHasKindClass(R.Document->FullPath(), QStringLiteral("ControlPanel")))
        S.Visible = false;
    S.Enabled = false;
    if (R.KindIsOneOf({"FocusedDocument", "FocusedProject"})) S.Visible = false;
    IOutputService* outputs = OutputService();
    if (R.Document && outputs && outputs->CanPrintDocumentKind(R.Document->GetDocumentKind()))
        S.Enabled = S.Visible = true;
}

// ---- "VersionControl", "RunTests"

void Process_VersionControl(const InterfacePtr<IServerDocumentView>&, TProcessCall&) {}

void State_VersionControl(const TProcessRequest&, TProcessState& S) {
    S.Visible = false;
}

void Process_RunTests(const InterfacePtr<IServerDocumentView>&, TProcessCall&) {
    // Only the program's own loader: a library of that name in the current folder or on
    // the search path is never run.
    const QString path = TestLoaderPath();
    if (!QFileInfo(path).isFile()) {
        ShowAbsentModule(QFileInfo(path).fileName(), QStringLiteral("\"Atlasdesk:RunTests\""));
        return;
    }
    HMODULE module = LoadLibrary(path);
    if (!module) {
        ShowError(QStringLiteral("\"Atlasdesk:RunTests\": the test loader %1 cannot be loaded: %2")
                      .arg(path, LastModuleError()));
        return;
    }
    using TRunTests = void (*)();
    if (auto run = reinterpret_cast<TRunTests>(GetProcAddress(module, "RunTests"))) run();
    FreeLibrary(module);
}

// ---- "HideObject", "ShowHiddenDocument"

void Process_HideObject(const InterfacePtr<IServerDocumentView>& Context, TProcessCall& Call) {
    const TProcessRequest R(Context, Call.Parameters().GetState_ToString());
    const InterfacePtr<IClient> client = Client();
    if (!client) return;
    for (const QString& path : HideSelection(R, true))
        if (const InterfacePtr<IServerDocument> open = client->GetDocumentByPath(path))
            client->HideDocument(open);
}

void State_HideObject(const TProcessRequest& R, TProcessState& S) {
    const InterfacePtr<IClient> client = Client();
    S.Enabled = false;
    for (const QString& path : HideSelection(R, false)) {
        const InterfacePtr<IServerDocument> open = client ? client->GetDocumentByPath(path) : nullptr;
        if (open && open->GetIsShown()) {
            S.Enabled = true;
            break;
        }
    }
    if (!S.Enabled && R.KindIsOneOf({"Document", "FocusedDocument", "FocusedProject"})) S.Visible = false;
    if (!S.Enabled) S.Reason = QStringLiteral("None of its documents is shown in an editor");
}

void Process_ShowHiddenDocument(const InterfacePtr<IServerDocumentView>& Context, TProcessCall& Call) {
    const TProcessRequest R(Context, Call.Parameters().GetState_ToString());
    const InterfacePtr<IClient> client = Client();
    if (!client) return;
    const std::vector<THiddenDocument> hidden = HiddenDocuments();
    if (SameText(R.Value("Mode"), "All")) {
        for (const THiddenDocument& h : hidden)
            client->ShowDocument(h.Document);
        return;
    }
    const int32_t index = GetIndexParameter(R.Parameters);
    if (index >= 1 && index <= int32_t(hidden.size()))
        client->ShowDocument(hidden[size_t(index - 1)].Document);
}

void State_ShowHiddenDocument(const TProcessRequest& R, TProcessState& S) {
    const std::vector<THiddenDocument> hidden = HiddenDocuments();
    if (SameText(R.Value("Mode"), "All")) {
        S.Visible = hidden.size() > 1;
        return;
    }
    const int32_t index = GetIndexParameter(R.Parameters);
    S.Visible = index >= 1 && index <= int32_t(hidden.size());
    if (!S.Visible) return;
    const THiddenDocument& h = hidden[size_t(index - 1)];
    S.Caption = QString(h.Name).replace(u'&', QStringLiteral("&&"));
    S.ImageFile = GetDocumentKindImageFile(h.Document->GetKind());
}

// ---- "ExploreTo"

void Process_ExploreTo(const InterfacePtr<IServerDocumentView>& Context, TProcessCall& Call) {
    const QString folder = ExploreFolder(TProcessRequest(Context, Call.Parameters().GetState_ToString()));
    if (folder.isEmpty()) return;
    // Only a folder that is there on this machine; never a command line.
    if (!QFileInfo(folder).isDir()) {
        ShowError(QStringLiteral("The folder %1 is not there to open").arg(folder),
                  QStringLiteral("Explore"));
        return;
    }
    if (!ExploreOpener()(QUrl::fromLocalFile(folder)))
        ShowError(QStringLiteral("No file manager of the desktop opened %1: install one that xdg-open starts "
                                 "(package xdg-utils and a file manager)")
                      .arg(folder),
                  QStringLiteral("Explore"));
}

void State_ExploreTo(const TProcessRequest& R, TProcessState& S) {
    S.Enabled = !ExploreFolder(R).isEmpty();
    if (!S.Enabled && R.KindIsOneOf({"Document", "FocusedDocument", "Workspace"})) S.Visible = false;
    if (!S.Enabled) S.Reason = QStringLiteral("It has no folder on this machine");
}

// ---- "ProjectSpecificProcess"

void Process_ProjectSpecificProcess(const InterfacePtr<IServerDocumentView>& Context, TProcessCall& Call) {
    const TProcessRequest R(Context, Call.Parameters().GetState_ToString());
    if (!R.Has("Server") || !R.Has("Command")) return;
    // The run asks what the menu asks: a project of another kind sends nothing.
    bool asked = false;
    if (!ProjectKindMatches(R, asked))
        throw EParameterError(
            QStringLiteral("The focused project's kind is not one of \"%1\"").arg(R.Value("ProjectKind")));
    const QString process = R.Value("Server") + u':' + R.Value("Command");
    // The command acts on the project of the menu: a command of another module is told which.
    QString parameters = R.Parameters;
    if (R.Project && !R.Has("ProjectName"))
        parameters += QStringLiteral("|ProjectName=") + R.Project->GetFullPath();
    QByteArray buffer = parameters.toUtf8();
    const int32_t capacity = std::max<int32_t>(Call.Capacity(), int32_t(buffer.size()) + 1);
    buffer.resize(capacity, '\0');
    SendProcessMessage(process, buffer.data(), capacity, Context);
}

void State_ProjectSpecificProcess(const TProcessRequest& R, TProcessState& S) {
    bool asked = false;
    const bool matches = ProjectKindMatches(R, asked);
    if (!asked) return;
    S.Enabled = S.Visible = matches;
    if (!matches) return;
    const InterfacePtr<IClient> client = Client();
    if (!client) return;
    const QString server = R.Value("Server");
    InterfacePtr<IServerModule> module = client->GetServerModuleByName(server);
    bool flag = false;
    ReadTrueFalse(R, "StartServer", flag);
    if (!module && flag && client->StartServer(server)) module = client->GetServerModuleByName(server);
    if (module) {
        const InterfacePtr<ICommandLauncher> launcher = module->GetCommandLauncher();
        if (!launcher) return;
        // Asked about the project of the menu, as the process is told it.
        QByteArray command = R.Value("Command").toUtf8(),
                   parameters = (R.Project && !R.Has("ProjectName")
                                     ? R.Parameters + QStringLiteral("|ProjectName=") + R.Project->GetFullPath()
                                     : R.Parameters)
                                    .toUtf8();
        QByteArray caption(256, '\0'), image(256, '\0');
        LongBool enabled = S.Enabled ? -1 : 0, checked = S.Checked ? -1 : 0, visible = S.Visible ? -1 : 0;
        launcher->GetCommandState(command.data(), parameters.data(), R.Context, enabled, checked, visible,
                                  caption.data(), image.data());
        S.Enabled = enabled != 0;
        S.Checked = checked != 0;
        S.Visible = visible != 0;
        if (caption[0]) S.Caption = QString::fromUtf8(caption.constData());
        if (image[0]) S.ImageFile = QString::fromUtf8(image.constData());
        return;
    }
    if (R.Has("DefaultEnabled")) {
        ReadTrueFalse(R, "DefaultEnabled", flag);
        S.Enabled = S.Enabled && flag;
    }
    if (R.Has("DefaultVisible")) {
        ReadTrueFalse(R, "DefaultVisible", flag);
        S.Visible = S.Visible && flag;
    }
}

// ---- embedded tools

void Process_EmbeddedTool(const InterfacePtr<IServerDocumentView>&, TProcessCall&) {}

void State_EmbeddedOptions(const TProcessRequest& R, TProcessState& S) {
    S.Enabled = true;
    if (R.KindIs("FocusedDocument") && R.Document)
        S.Visible = IsEmbeddedSourceDocument(R.Document);
    else if (R.KindIsOneOf({"Project", "FocusedProject"}) && R.Project)
        S.Visible = IsEmbeddedProject(R.Project);
}

void State_EmbeddedSelectToolchain(const TProcessRequest& R, TProcessState& S) {
    S.Visible = false;
    if (R.Document) S.Visible = IsEmbeddedSourceDocument(R.Document);
    if (R.Project) S.Visible = IsEmbeddedProject(R.Project);
}

// ---- "FindReplaceInFiles" ("ViewSearchResult" is the search in files' own)

void Process_FindReplaceInFiles(const InterfacePtr<IServerDocumentView>&, TProcessCall& Call) {
    if (IMessagesService* messages = MessagesService())
        messages->StartFindReplaceInFiles(Call.Parameters().GetState_ToString());
}

// ---- "SetCurrentProject"

void Process_SetCurrentProject(const InterfacePtr<IServerDocumentView>&, TProcessCall&) {
    TWorkspace* workspace = GetCurrentWorkspace();
    if (workspace && workspace->GetContextProject())
        workspace->SetFocusedProjectTo(workspace->GetContextProject());
}

void State_SetCurrentProject(const TProcessRequest& R, TProcessState& S) {
    TProject* context = R.Workspace ? R.Workspace->GetContextProject() : nullptr;
    S.Enabled = context && context != R.Workspace->GetFocusedProject();
    S.Visible = S.Enabled && R.Workspace->CanFocusProject(context);
}

// ---- FPGA tools

void Process_FPGAPins(const InterfacePtr<IServerDocumentView>& Context, TProcessCall& Call) {
    const TProcessRequest R(Context, Call.Parameters().GetState_ToString());
    IFpgaPcbService* fpga = FpgaPcbService();
    if (!fpga || !R.Workspace) return;
    const QString action = R.Value("Action");
    if (SameText(action, "RunManager")) {
        fpga->RunSignalManager(R.Project, R.Document, QString());
    } else if (SameText(action, "RunPinSwapManager")) {
        TProject* project = DocumentOrContextProject(R);
        if (!project) return;
        const bool compile = !R.Has("Compile") || R.Flag("Compile");
        if (HoldsSchematic(project) && R.Has("UniqueID"))
            fpga->RunPinSwapSetup(R.Project, R.Document, R.Value("UniqueID"), compile);
    } else if (SameText(action, "GenerateFromFPGA")) {
        fpga->GeneratePcbProject(R.Project);
    } else if (SameText(action, "GenerateFromPCB")) {
        fpga->GenerateFpgaProject(R.Project, R.Document);
    } else if (SameText(action, "UpdateFromPCB")) {
        fpga->UpdateFpgaProjectsFromPcb(R.Document, R.Parameters);
    } else if (SameText(action, "GenerateTestFPGA")) {
        fpga->GenerateTestFpgaProject(R.Parameters);
    }
}

void State_FPGAPins(const TProcessRequest& R, TProcessState& S) {
    S.Visible = false;
    TProject* project = DocumentOrContextProject(R);
    if (!project || !R.Has("Action")) return;
    const QString action = R.Value("Action");
    if (SameText(action, "RunManager")) {
        S.Visible = IsBoard(project) || IsFpga(project);
    } else if (SameText(action, "RunPinSwapManager")) {
        S.Enabled = HoldsSchematic(project);
        S.Visible = IsBoard(project);
    } else if (SameText(action, "GenerateFromFPGA")) {
        // The generators run on the current project (the menu's, else the focused one): the
        // entry shows for the kind that one is.
        S.Visible = IsFpga(R.Project);
    } else if (SameText(action, "GenerateFromPCB")) {
        S.Visible = IsBoard(R.Project);
    } else if (SameText(action, "UpdateFromPCB")) {
        S.Visible = R.Document &&
                    (R.Document->ObjectId == eIdDocumentPCB || R.Document->ObjectId == eIdDocumentUlkoPcb) &&
                    IsBoard(project);
    }
}

void Process_FPGAWorkspace(const InterfacePtr<IServerDocumentView>&, TProcessCall&) {
    if (IFpgaPcbService* fpga = FpgaPcbService()) fpga->ShowWorkspaceMap();
}

void State_Unchanged(const TProcessRequest&, TProcessState&) {}

// ---- "RunWizard"

void Process_RunWizard(const InterfacePtr<IServerDocumentView>& Context, TProcessCall& Call) {
    const TProcessRequest R(Context, Call.Parameters().GetState_ToString());
    const QString kind = R.Value("Kind");
    if (SameText(kind, "EmbeddedProjectWizard")) {
        if (IProjectToolsService* tools = ProjectToolsService()) tools->RunEmbeddedProjectWizard();
    } else if (SameText(kind, "FpgaProjectWizard")) {
        if (IProjectToolsService* tools = ProjectToolsService()) tools->RunFpgaProjectWizard();
    } else if (SameText(kind, "FpgaProjectImporter") && R.Workspace) {
        if (IFpgaPcbService* fpga = FpgaPcbService()) fpga->RunFpgaProjectImporter();
    } else if (SameText(kind, "PcbBoardWizard")) {
        RunPcbBoardWizard(R.Workspace);
    }
}

void State_RunWizard(const TProcessRequest& R, TProcessState& S) {
    if (SameText(R.Value("Kind"), "FpgaProjectImporter") && R.Workspace)
        S.Visible = IsFpga(R.Workspace->GetCurrentProject());
}

// ---- "SetSubProject"

void Process_SetSubProject(const InterfacePtr<IServerDocumentView>& Context, TProcessCall& Call) {
    const TProcessRequest R(Context, Call.Parameters().GetState_ToString());
    TComponentStructure* structure = RightClickStructure();
    if (!R.Workspace || !structure) return;
    if (SameText(R.Value("Action"), "Remove")) {
        if (structure->SetSubProject(QString(), QString())) structure->LinkSubProject(QString(), QString());
        return;
    }
    QString path = R.Value("ActionParameter");
    if (path.isEmpty()) {
        QStringList chosen;
        if (!R.Workspace->RunOpenDocumentDialog(QStringLiteral("Select Sub Project..."), false, QString(),
                                                chosen, eFilter_Projects) ||
            chosen.isEmpty())
            return;
        path = chosen.first();
    }
    if (!R.Workspace->FindProjectByPath(path)) OpenDocumentByPath(path, true);
    // Through the component's sheets first (configuration, configurator, toolchain), then
    // recorded in the structure.
    if (structure->SetSubProject(path, QString()))
        structure->LinkSubProject(path, structure->GetConfiguration());
}

void State_SetSubProject(const TProcessRequest& R, TProcessState& S) {
    S.Visible = false;
    TComponentStructure* structure = RightClickStructure();
    if (!R.Workspace || !structure || !R.Has("Target")) return;
    const QString target = R.Value("Target");
    const bool core = structure->Kind == eStructureKorvoCore;
    if (SameText(target, "Core"))
        S.Visible = core && (structure->CoreKind == eKorvoCoreKind_Processor_OCDS ||
                             structure->CoreKind == eKorvoCoreKind_Processor_Standard ||
                             structure->CoreKind == eKorvoCoreKind_Processor_Hard);
    else if (SameText(target, "Component"))
        S.Visible = !core;
    if (SameText(R.Value("Action"), "Remove")) S.Enabled = !structure->GetSubProjectPath().isEmpty();
}

// ---- "Synchronize", harness definitions, device sheets

void Process_Synchronize(const InterfacePtr<IServerDocumentView>&, TProcessCall&) {}

void Process_RegenerateProjectHarnessDefinitions(const InterfacePtr<IServerDocumentView>&, TProcessCall&) {
    TWorkspace* workspace = GetCurrentWorkspace();
    TProject* project = workspace ? workspace->GetContextProject() : nullptr;
    if (!project) return;
    project->RefreshHarnessDefinitions();
    // The Output panel says it was done: the definitions themselves show nowhere else.
    if (const InterfacePtr<IWorkspace> adapter = GetWorkspace()) {
        QByteArray line = QStringLiteral("Harness definitions of %1 regenerated")
                              .arg(QFileInfo(project->GetProjectFileName()).fileName())
                              .toUtf8();
        adapter->DM_AddOutputLine(line.data(), false);
    }
}

void State_RegenerateProjectHarnessDefinitions(const TProcessRequest& R, TProcessState& S) {
    S.Enabled = S.Visible = HasHarnessProjectKind(R.Workspace ? R.Workspace->GetContextProject() : nullptr);
}

void Process_DeviceSheetUsage(const InterfacePtr<IServerDocumentView>&, TProcessCall&) {
    const InterfacePtr<IClient> client = Client();
    if (client && client->GetState_AccessFeaturesInDevelopment()) ShowDeviceSheetUsage();
}

void State_DeviceSheetUsage(const TProcessRequest&, TProcessState& S) {
    const InterfacePtr<IClient> client = Client();
    S.Enabled = S.Visible = client && client->GetState_AccessFeaturesInDevelopment();
}

void Process_ShowHarnessDefinitionResolver(const InterfacePtr<IServerDocumentView>&, TProcessCall&) {
    if (IProjectToolsService* tools = ProjectToolsService()) tools->ShowHarnessDefinitionResolver();
}

void State_ShowHarnessDefinitionResolver(const TProcessRequest& R, TProcessState& S) {
    S.Enabled = S.Visible = HasHarnessProjectKind(R.Project);
}

// ---- "ConfirmReloadDocuments"

void Process_ConfirmReloadDocuments(const InterfacePtr<IServerDocumentView>&, TProcessCall& Call) {
    const QString text = Call.Parameters().GetState_ToString();
    QStringList paths;
    for (int n = 1;; ++n) {
        QString value;
        if (!GetState_ParameterFromString(text, QStringLiteral("Document%1").arg(n), value)) break;
        paths << value;
    }
    std::vector<int> marks;
    if (!AskDocumentsToReload(paths, marks)) return;
    // The answers must fit the caller's buffer: all of them are checked before one is set.
    TParameterList answered;
    answered.SetState_FromString(text);
    for (size_t i = 0; i < marks.size(); ++i)
        if (marks[i] == 1)
            answered.SetState_SetParameter(QStringLiteral("Reload%1").arg(i + 1), QStringLiteral("True"));
    if (answered.GetState_ToString().toUtf8().size() + 1 > Call.Capacity())
        throw EParameterError(QStringLiteral("The reload answers do not fit the caller's buffer of %1 bytes")
                                  .arg(Call.Capacity()));
    for (size_t i = 0; i < marks.size(); ++i)
        if (marks[i] == 1)
            Call.SetState_Parameter(QStringLiteral("Reload%1").arg(i + 1), QStringLiteral("True"));
}

} // namespace atlasdesk
