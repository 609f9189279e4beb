// "OpenObject", "ChangeObject" and "View": opening documents, projects and workspaces,
// new ones through the Files panel, changes handed to output jobs and database links, and
// the jumps of message call-backs to the objects they name.
#include <optional>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include "atlasdesk/documents/DocumentRoutines.h"
#include "atlasdesk/documents/OpenDocumentDialog.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/panels/Form_Views.h"
#include "atlasdesk/panels/NewDocumentForm.h"
#include "atlasdesk/panels/ProjectsPanelModel.h"
#include "atlasdesk/panels/WorkspaceForm.h"
#include "atlasdesk/processes/EdifParseTreeForm.h"
#include "atlasdesk/processes/ProcessSupport.h"
#include "atlasdesk/processes/WorkspaceProcesses.h"
#include "atlasdesk/projects/KicadProjects.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/services/MessagesService.h"
#include "atlasdesk/workspace/Form_RecentDocuments.h"
#include "atlasdesk/workspace/Workspace.h"
#include "atlasdesk/workspace/WorkspaceCommands.h"
#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "platform/SettingsRoot.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_ProcessCall.h"
#include "rtl/binding/Rt_VFSAPI.h"
#include "rtl/plugin/forms/RT_Navigation.h"
#include "rtl/plugin/forms/RT_PanelForms.h"
#include "rtl/util/Rt_Param.h"

namespace atlasdesk {

namespace {

// ---- "NewAnything" with an Index: the menu caption and the kind created, by the target
// project's kind.
enum TNewColumn { eColBoard, eColFpga, eColCore, eColEmbedded, eColLibrary, eColScript, eColNone, eColCount };

struct TNewCell {
    const char* Caption = nullptr; // nil: no entry; "" an entry without caption
    const char* Kind = nullptr;
};
struct TNewRow {
    int32_t Index;
    TNewCell Cells[eColCount];
};

constexpr TNewCell cSch{"&Schematic", "SCH"};
constexpr TNewCell cVhdl{"&VHDL Document", "VHDL"};
constexpr TNewCell cVerilog{"Verilo&g Document", "VERILOG"};
constexpr TNewCell cSchLib{"Schematic &Library", "SCHLIB"};
constexpr TNewCell cPcbLib{"PCB Librar&y", "DefaultPcbLib"};
constexpr TNewCell cVhdLib{"VHDL Libra&ry", "VHDLIB"};
constexpr TNewCell cCorvaneComp{"Corvane Co&mponent", "CORVANECOMP"};
constexpr TNewCell cText{"", "TEXT"};
constexpr TNewCell cDbLink{"Database Lin&k File", "DATABASELINK"};
constexpr TNewCell cNo{};

const TNewRow cNewRows[] = {
    {1,
     {cSch,
      cSch,
      cSch,
      {"&Assembly File", "ASM"},
      cSchLib,
      {"Delphi Script Unit", "EDITSCRIPTDSUNIT"},
      cSch}},
    {2,
     {{"&PCB", "DefaultPcb"},
      cVhdl,
      cVhdl,
      {"&C File", "C"},
      cPcbLib,
      {"Delphi Script Form", "EDITSCRIPTDSFORM"},
      {"&PCB", "DefaultPcb"}}},
    {3,
     {cNo,
      cVerilog,
      cVerilog,
      {"&C++ File", "CPP"},
      cNo,
      {"Delphi Script Data Module", "EDITSCRIPTDSDATAMODULE"},
      cNo}},
    {4,
     {cNo,
      {"VHDL &Testbench", "VHDTST"},
      {"VHDL &Testbench", "VHDTST"},
      {"&H File", "H"},
      cVhdLib,
      {"VB Script Unit", "EDITSCRIPTVBSUNIT"},
      cVhdl}},
    {5,
     {cNo,
      {"Verilog Test&bench", "VERTST"},
      {"Verilog Test&bench", "VERTST"},
      {"Sw&Platform File", "EmbeddedStack"},
      {"Corvane &Component", "CORVANECOMP"},
      {"VB Script Form", "EDITSCRIPTVBSFORM"},
      cVerilog}},
    {6,
     {cNo,
      {"&Corvane System Document", "CORVANE"},
      {"C &File", "C"},
      cNo,
      cNo,
      {"VB Script Data Module", "EDITSCRIPTVBSDATAMODULE"},
      {"&Corvane System Document", "CORVANE"}}},
    {7, {cNo, {"C &File", "C"}, {"&H File", "H"}, cNo, cNo, {"Java Script Unit", "EDITSCRIPTJSUNIT"}, cNo}},
    {8, {cNo, {"&H File", "H"}, cNo, cNo, cNo, {"Java Script Form", "EDITSCRIPTJSFORM"}, cNo}},
    {9, {cNo, cNo, cNo, cNo, cNo, {"Java Script Data Module", "EDITSCRIPTJSDATAMODULE"}, cNo}},
    {10, {cNo, cNo, cNo, cNo, cNo, {"TCL Script Unit", "EDITSCRIPTTCL"}, cNo}},
    {11, {cNo, cNo, cNo, cNo, cNo, {"Enable Basic Script Unit", "EDITSCRIPTBAS"}, cNo}},
    {21, {cSchLib, cSchLib, cSchLib, cNo, cNo, cNo, cSchLib}},
    {22, {cPcbLib, cVhdLib, cVhdLib, cNo, cNo, cNo, cPcbLib}},
    {23,
     {cNo,
      {"&Constraint File", "CONSTRAINT"},
      {"&Constraint File", "CONSTRAINT"},
      cNo,
      cNo,
      cNo,
      cCorvaneComp}},
    {24,
     {cNo,
      {"V&endor Constraint File", "VENDORCONSTRAINT"},
      {"V&endor Constraint File", "VENDORCONSTRAINT"},
      cNo,
      cNo,
      cNo,
      cNo}},
    {25, {cNo, cCorvaneComp, cNo, cNo, cNo, cNo, cNo}},
    {41, {{"&CAM Document", "GLIMMERIX"}, cNo, cNo, cNo, cNo, cNo, {"&CAM Document", "GLIMMERIX"}}},
    {42, {{"Outp&ut Job File", "OUTPUTJOB"}, cNo, cNo, cNo, cNo, cNo, cNo}},
    {43, {cDbLink, cNo, cNo, cNo, cDbLink, cNo, cNo}},
    {61, {cText, cText, cText, cText, cNo, cNo, cText}},
};

TNewColumn NewColumnOf(const TProject* Project) {
    if (!Project) return eColNone;
    switch (Project->ObjectId) {
    case eIdProjectBoardLevel:
        return eColBoard;
    case eIdProjectFPGA:
        return eColFpga;
    case eIdProjectCore:
        return eColCore;
    case eIdProjectEmbedded:
        return eColEmbedded;
    case eIdProjectLibrary:
        return eColLibrary;
    case eIdProjectScript:
        return eColScript;
    default:
        return eColNone;
    }
}

TNewCell NewCellOf(int32_t Index, const TProject* Project) {
    for (const TNewRow& row : cNewRows)
        if (row.Index == Index) return row.Cells[NewColumnOf(Project)];
    return {};
}

bool IsGatedKind(const char* Kind) {
    return Kind && QLatin1String(Kind) == QLatin1String("CORVANECOMP");
}

bool FeaturesInDevelopment() {
    const InterfacePtr<IClient> client = Client();
    return client && client->GetState_AccessFeaturesInDevelopment();
}

TNewDocumentForm* ExistingFilesPanel(TWorkspace* Workspace) {
    return Workspace ? dynamic_cast<TNewDocumentForm*>(Workspace->Panel(0)) : nullptr;
}

TWorkspaceForm* ProjectsPanel(TWorkspace* Workspace) {
    return Workspace ? dynamic_cast<TWorkspaceForm*>(Workspace->Panel(1)) : nullptr;
}

void ShowFilesPanel() {
    SendProcessMessageToCurrentView(QStringLiteral("Client:CustomizeResources"),
                                    QStringLiteral("ObjectKind=Panel|Action=Show|Id=") + cFilesViewName);
}

bool IsShown(const QString& Path) {
    const InterfacePtr<IClient> client = Client();
    const InterfacePtr<IServerDocument> open = client ? client->GetDocumentByPath(Path) : nullptr;
    return open && open->GetIsShown();
}

// A document of the tree opened and shown; an integrated library has its sources
// extracted instead.
void OpenAndShow(TSourceDocument* Document) {
    if (!Document) return;
    if (Document->ObjectId == eIdDocumentIntegratedLib) {
        OpenDocumentByPath(Document->FullPath(), true);
        return;
    }
    const InterfacePtr<IClient> client = Client();
    if (const InterfacePtr<IServerDocument> open =
            client ? client->GetDocumentByPath(Document->FullPath()) : nullptr)
        client->ShowDocument(open);
    else
        OpenDocumentByPath(Document->FullPath(), true);
}

std::vector<TSourceDocument*> FocusedCategoryDocuments(TWorkspace* Workspace) {
    if (!Workspace || !Workspace->ContextCategory) return {};
    return Workspace->ContextCategory->CollectDocuments();
}

void OpenSourceDocuments(TWorkspace& Workspace, TProject* Project) {
    if (!Project) return;
    TFileOwnershipBulkWarning warning(Workspace);
    const std::vector<TSourceDocument*> documents = Project->LogicalDocuments();
    for (TSourceDocument* document : documents)
        OpenDocumentByPath(document->FullPath(), true);
}

// The Index-th window kind of the class "ControlPanel" that menus may offer.
InterfacePtr<IServerWindowKind> FindControlPanelKind(int32_t Index) {
    const InterfacePtr<IClient> client = Client();
    if (!client || Index < 1) return nullptr;
    int32_t counted = 0;
    for (int32_t r = 0; r < client->GetServerRecordCount(); ++r) {
        const InterfacePtr<IServerRecord> record = client->GetServerRecord(r);
        if (!record) continue;
        for (int32_t k = 0; k < record->GetWindowKindCount(); ++k) {
            const InterfacePtr<IServerWindowKind> kind = record->GetWindowKind(k);
            if (!kind || !kind->IsOfWindowKindClass(QStringLiteral("ControlPanel")) ||
                kind->IsOfWindowKindClass(QStringLiteral("ControlPanelNoMenu")))
                continue;
            if (++counted == Index) return kind;
        }
    }
    return nullptr;
}

void RunNewAnything(const TProcessRequest& R, TProcessCall& Call) {
    const int32_t index = GetIndexParameter(R.Parameters);
    TNewDocumentForm* files = ExistingFilesPanel(R.Workspace);
    if (index != -1) {
        const TNewCell cell = NewCellOf(index, R.Project);
        if (files) files->NewDocumentOfKind(cell.Kind ? QString::fromLatin1(cell.Kind) : QString());
        return;
    }
    if (!R.Has("Kind")) {
        ShowFilesPanel();
        return;
    }
    const QString kind = R.Value("Kind");
    const int32_t id = DocumentKindToObjectId(kind);
    if (id == eIdWorkspace) {
        Call.SetState_Parameter(QStringLiteral("ObjectKind"), QStringLiteral("All"));
        if (CloseObjects(R.Context, Call.Parameters().GetState_ToString()) && GetCurrentWorkspace())
            GetCurrentWorkspace()->SetNewWorkspace(true);
    } else if (IsProjectObjectId(id)) {
        if (files) files->NewProjectOfKind(kind);
    } else if (SameText(kind, "Generic")) {
        ShowFilesPanel();
    } else if (files) {
        files->NewDocumentOfKind(kind);
    }
}

void RunOpenDialog(const TProcessRequest& R, int32_t OpenMode) {
    int32_t filter = eFilterSet_All;
    QString word;
    if (R.KindIs("Document")) {
        filter = eFilterSet_Document;
        word = QStringLiteral("Document");
    } else if (R.KindIs("Project")) {
        filter = eFilterSet_Project;
        word = QStringLiteral("Project");
    } else if (R.KindIs("Workspace")) {
        filter = eFilterSet_Workspace;
        word = QStringLiteral("Design Workspace");
    }
    QString start, title;
    if (OpenMode == eOpenMode_NewFromTemplate) {
        title = QStringLiteral("Choose existing ") + word;
        start = QDir(ProgramFolder()).filePath(QStringLiteral("Templates")) + u'/';
    } else {
        title = QStringLiteral("Choose ") + word + QStringLiteral(" to Open");
    }
    QStringList chosen;
    if (!RunOpenDocumentDialog(title, true, start, &chosen, 1, filter)) return;
    TPanelHold hold(*R.Workspace);
    for (const QString& path : chosen)
        if (SameText(GetDocumentKindOfFile(path), "DDB")) {
            if (IImportService* importer = ImportService()) importer->RunDesignDatabaseImportWizard(chosen);
            return;
        }
    TFileOwnershipBulkWarning warning(*R.Workspace);
    for (const QString& path : chosen) {
        // A plain file is looked for on disk; only a name inside a container asks the VFS.
        if (path.isEmpty() || !(VFS_IsVFSFileName(path) ? VfsFileExists(path) : QFileInfo::exists(path)))
            continue;
        if (OpenMode == eOpenMode_Standard && IsKicadProjectFile(path)) {
            // A KiCad project opens as the board project of its sheets and board.
            QString error;
            const QString project = BoardProjectOfKicadProject(path, error);
            if (project.isEmpty())
                ShowError(QStringLiteral("The KiCad project cannot be opened: ") + error,
                          QStringLiteral("Error"));
            else
                OpenDocumentByPath(project, true);
            continue;
        }
        if (OpenMode == eOpenMode_Standard) {
            OpenDocumentByPath(path, true);
            continue;
        }
        // A new document from an existing file is a document of its own under an untitled
        // name: the file, and a document already open on it, stay as they are, and saving
        // the new one never overwrites them.
        const InterfacePtr<IClient> client = Client();
        const QString kind = client ? client->GetDocumentKindFromDocumentPath(path) : QString();
        const QString untitled = GetNewDocumentName(kind, true);
        if (untitled.isEmpty()) {
            ShowError(QStringLiteral("No new document can be made from \"%1\": its kind has no new name.")
                          .arg(path),
                      QStringLiteral("Error"));
            continue;
        }
        const InterfacePtr<IServerDocument> document =
            OpenDocumentByPathEx(path, true, false, untitled, true);
        if (document && !IsProjectFile(path)) MoveDocumentToCurrentProject(document);
    }
}

void OpenObjectRun(const TProcessRequest& R, TProcessCall& Call) {
    TWorkspace* workspace = R.Workspace;
    std::optional<TPanelHold> hold(std::in_place, *workspace);
    const QString remembered = R.Document ? R.Document->FullPath() : QString();
    struct TReveal {
        std::optional<TPanelHold>& Hold;
        QString Remembered;
        ~TReveal() {
            Hold.reset();
            TWorkspace* current = GetCurrentWorkspace();
            TSourceDocument* now = current ? current->GetFocusedDocument() : nullptr;
            if (!now || now->FullPath().compare(Remembered, Qt::CaseInsensitive) == 0) return;
            if (TWorkspaceForm* panel = ProjectsPanel(current)) panel->RevealDocument(now->FullPath());
        }
    } reveal{hold, remembered};

    if (R.Has("FileName")) {
        OpenDocumentByPath(R.Value("FileName"), true);
        return;
    }
    const int32_t mode = GetOpenModeParameter(R.Parameters);
    const int32_t index = GetIndexParameter(R.Parameters);
    if (R.KindIs("LastWorkspace")) {
        if (WorkspacePreferences().ReopenWorkspace()) workspace->ReopenLastWorkspace();
        return;
    }
    const TRecentKind recent = R.KindIs("RecentDocument")    ? eRecentDocuments
                               : R.KindIs("RecentProject")   ? eRecentProjects
                               : R.KindIs("RecentWorkspace") ? eRecentWorkspaces
                                                             : TRecentKind(0);
    if (recent != 0) {
        if (index >= 1 && index <= 9) {
            const QStringList entries = RecentDocuments(recent);
            if (index <= entries.size()) OpenDocumentByPath(entries[index - 1], true);
            return;
        }
        hold.reset(); // the dialog is modal
        ShowRecentDocuments(recent);
        return;
    }
    if (R.KindIs("NewAnything")) {
        RunNewAnything(R, Call);
    } else if (R.KindIs("FocusedDocument")) {
        OpenAndShow(R.Document);
    } else if (R.KindIsOneOf({"ProjectDocuments", "FocusedProjectDocuments"})) {
        OpenSourceDocuments(*workspace, R.Project);
    } else if (R.KindIsOneOf({"WorkspaceDocuments", "All"})) {
        workspace->OpenAllProjectDocuments();
    } else if (R.KindIs("ControlPanel")) {
        if (const InterfacePtr<IServerWindowKind> kind = FindControlPanelKind(index)) {
            if (SameText(kind->GetName(), "PICKATASK"))
                NavigateToDestination(QStringLiteral("JKW://Home"));
            else if (TNewDocumentForm* files = ExistingFilesPanel(workspace))
                files->NewDocumentOfKind(kind->GetName());
            else if (!CreateNewDocumentOfKind(kind->GetName(), true))
                ShowWarning(QStringLiteral("\"%1\" cannot be opened: its module did not start.")
                                .arg(kind->GetNewWindowCaption()),
                            QStringLiteral("Open"));
        } else {
            // A link or entry that names a panel no module offers is answered, not dropped.
            ShowWarning(
                QStringLiteral("No module of the program registers control panel %1 for this link. "
                               "The devices and their connections show in the devices view: Devices... "
                               "in the rack's menu.")
                    .arg(index),
                QStringLiteral("Open"));
        }
    } else if (R.KindIs("FocusedCategory")) {
        for (TSourceDocument* document : FocusedCategoryDocuments(workspace))
            OpenAndShow(document);
    } else if (R.KindIs("SelectProjectDocument")) {
        if (workspace->ProjectList().size() > 1)
            RunOpenProjectDocumentsDialog();
        else
            ShowInfo(QStringLiteral("No project is open: open a project first to pick among its documents."),
                     QStringLiteral("Open Project Documents"));
    } else {
        hold.reset();
        RunOpenDialog(R, mode);
    }
}

// Shows the workspace panel of that name for the project, which becomes the focused one:
// the host shows the window the panel is docked in, found by the panel's view name.
// Answers whether the panel exists (it is recorded in the workspace's messages otherwise).
bool ShowWorkspacePanel(TWorkspace& Workspace, TProject* Project, const char* Name) {
    if (Project) Workspace.SetFocusedProjectTo(Project);
    for (int i = 0; i < cWorkspacePanelCount; ++i)
        if (WorkspacePanelName(i) == QLatin1String(Name))
            if (auto* panel = dynamic_cast<TServerPanelForm*>(Workspace.Panel(i));
                panel && !panel->PanelName().isEmpty()) {
                SendProcessMessageToCurrentView(QStringLiteral("Client:CustomizeResources"),
                                                QStringLiteral("ObjectKind=Panel|Action=Show|Id=") +
                                                    panel->PanelName());
                return true;
            }
    Workspace.Messages << QStringLiteral("Panel %1 asked for").arg(QLatin1String(Name));
    return false;
}

// ---- "View": numbers from call-back texts are looked up among the live model objects,
// never taken for addresses.
enum TLookup { eLookup_Nothing, eLookup_Live, eLookup_Gone };

// 0, a non-number or an object of another class: nothing; no live object: gone.
template <class Class> TLookup LookUp(const QString& Text, Class*& Object) {
    bool number = false;
    const int64_t id = Text.trimmed().toLongLong(&number);
    Object = nullptr;
    if (!number || id == 0) return eLookup_Nothing;
    TAbstractObject* live = TAbstractObject::FindLiveObject(id);
    if (!live) return eLookup_Gone;
    if (!live->InheritsFrom(Class::StaticClass())) return eLookup_Nothing;
    Object = static_cast<Class*>(live);
    return eLookup_Live;
}

void ViewShowError(const QString& Text) {
    TViolation* violation = nullptr;
    switch (LookUp(Text, violation)) {
    case eLookup_Gone:
        ShowError(QStringLiteral("Cannot locate violation in Project"), QStringLiteral("Error"));
        return;
    case eLookup_Nothing:
        return;
    case eLookup_Live:
        break;
    }
    TProject* project = GetViolationProject(violation);
    TWorkspace* workspace = GetCurrentWorkspace();
    if (!project || !workspace || !workspace->IsProjectOpen(project)) {
        ShowError(QStringLiteral("Cannot Locate Violation In Project"), QStringLiteral("Error"));
        return;
    }
    ShowWorkspacePanel(*workspace, project, "Errors");
    violation->NavigateTo();
}

void ViewCrossProbeConnective(const QString& Text) {
    TConnective* connective = nullptr;
    switch (LookUp(Text, connective)) {
    case eLookup_Gone:
        ShowError(QStringLiteral("Cannot locate connective in Project"), QStringLiteral("Error"));
        return;
    case eLookup_Nothing:
        return;
    case eLookup_Live:
        connective->NavigateTo();
        return;
    }
}

void ViewShowDifference(const QString& Text) {
    bool number = false;
    const int64_t id = Text.trimmed().toLongLong(&number);
    if (!number || id == 0) return;
    IComparatorService* comparator = ComparatorService();
    if (comparator && comparator->IsLiveDifference(id)) {
        comparator->CrossProbeDifference(id);
        return;
    }
    // A live model object of another class is no difference: nothing, as for any class.
    if (TAbstractObject::FindLiveObject(id)) return;
    ShowError(QStringLiteral("Cannot locate difference object in Project"), QStringLiteral("Error"));
}

} // namespace

void OpenObjectWithParameters(const QString& Parameters) {
    TProcessCall call(QStringLiteral("OpenObject"), Parameters, 0);
    Process_OpenObject(nullptr, call);
}

void Process_OpenObject(const InterfacePtr<IServerDocumentView>& Context, TProcessCall& Call) {
    const TProcessRequest request(Context, Call.Parameters().GetState_ToString());
    if (request.Workspace) OpenObjectRun(request, Call);
}

void State_OpenObject(const TProcessRequest& R, TProcessState& S) {
    const int32_t index = GetIndexParameter(R.Parameters);
    if (R.KindIs("NewAnything")) {
        if (index == -1) {
            if (!R.Has("Kind")) return;
            const QString kind = R.Value("Kind");
            S.ImageFile = GetDocumentKindImageFile(kind);
            if (SameText(kind, "EPM_Test")) {
                // No portal module here answers its availability query.
                S.Enabled = S.Visible = false;
            } else if (SameText(kind, "CORVANECOMP") && !FeaturesInDevelopment()) {
                S.Enabled = S.Visible = false;
            }
            return;
        }
        const TNewCell cell = NewCellOf(index, R.Project);
        S.Visible = cell.Caption && *cell.Caption;
        if (!S.Visible) return;
        S.Caption = QString::fromLatin1(cell.Caption);
        S.ImageFile = GetDocumentKindImageFile(QString::fromLatin1(cell.Kind));
        if (IsGatedKind(cell.Kind) && !FeaturesInDevelopment()) S.Enabled = S.Visible = false;
        return;
    }
    if (R.KindIs("ControlPanel")) {
        const InterfacePtr<IServerWindowKind> kind = FindControlPanelKind(index);
        S.Visible = bool(kind);
        if (kind) S.ImageFile = kind->GetName() + QStringLiteral(".BMP");
        return;
    }
    if (R.KindIs("FocusedDocument")) {
        S.Caption = QStringLiteral("&Open");
        if (!R.Document) return;
        if (R.Document->ObjectId == eIdDocumentIntegratedLib) {
            S.Enabled = true;
            S.Caption = QStringLiteral("Extract Sources");
            return;
        }
        S.Enabled = !IsShown(R.Document->FullPath());
        if (R.Document->IsOpenInEditor()) S.Caption = QStringLiteral("&Unhide");
        if (!S.Enabled) S.Visible = false;
        return;
    }
    if (R.KindIs("FocusedCategory")) {
        S.Caption = QStringLiteral("&Open All");
        if (!R.Workspace || !R.Workspace->ContextCategory) return;
        const std::vector<TSourceDocument*> documents = FocusedCategoryDocuments(R.Workspace);
        S.Enabled = std::any_of(documents.begin(), documents.end(),
                                [](TSourceDocument* d) { return !IsShown(d->FullPath()); });
        if (S.Enabled && std::all_of(documents.begin(), documents.end(),
                                     [](TSourceDocument* d) { return d->IsOpenInEditor(); }))
            S.Caption = QStringLiteral("&Unhide All");
        return;
    }
    const TRecentKind recent = R.KindIs("RecentDocument")    ? eRecentDocuments
                               : R.KindIs("RecentProject")   ? eRecentProjects
                               : R.KindIs("RecentWorkspace") ? eRecentWorkspaces
                                                             : TRecentKind(0);
    if (recent != 0 && index >= 1 && index <= 9) {
        const QStringList entries = RecentDocuments(recent);
        S.Visible = index <= entries.size();
        if (S.Visible) S.Caption = u'&' + QString::number(index) + u' ' + entries[index - 1];
        return;
    }
    if (R.KindIs("SelectProjectDocument")) S.Enabled = R.Workspace && R.Workspace->ProjectList().size() > 1;
}

// ---- "ChangeObject"

void Process_ChangeObject(const InterfacePtr<IServerDocumentView>& Context, TProcessCall& Call) {
    const TProcessRequest request(Context, Call.Parameters().GetState_ToString());
    IDocumentProcesses* target = request.KindIs("DatabaseLink") ? DatabaseLinkOfContext(request)
                                 : IsOutputKind(request.Kind)   ? OutputJobOfContext(request)
                                                                : nullptr;
    if (target) target->Run(QStringLiteral("ChangeObject"), Call);
}

void State_ChangeObject(const TProcessRequest& R, TProcessState& S) {
    IDocumentProcesses* target = R.KindIs("DatabaseLink") ? DatabaseLinkOfContext(R)
                                 : IsOutputKind(R.Kind)   ? OutputJobOfContext(R)
                                                          : nullptr;
    if (target) target->State(QStringLiteral("ChangeObject"), R.Parameters, S);
}

// ---- "View"

void Process_View(const InterfacePtr<IServerDocumentView>& Context, TProcessCall& Call) {
    const TProcessRequest R(Context, Call.Parameters().GetState_ToString());
    if (R.Has("ShowError")) return ViewShowError(R.Value("ShowError"));
    if (R.Has("CrossProbeConnective")) return ViewCrossProbeConnective(R.Value("CrossProbeConnective"));
    if (R.Has("ShowDifference")) return ViewShowDifference(R.Value("ShowDifference"));
    if (R.Has("ShowInOutput")) {
        bool number = false;
        const int64_t position = R.Value("ShowInOutput").trimmed().toLongLong(&number);
        IMessagesService* messages = MessagesService();
        if (!number || !messages || !messages->ShowOutputPosition(position))
            ShowError(QStringLiteral("Cannot locate line in output"), QStringLiteral("Error"));
        return;
    }
    if (SameText(R.Value("Action"), "ShowViewsForm")) return ShowViewsForm();
    if (SameText(R.Value("Action"), "ShowParseTree")) {
        if (R.Document && R.Document->ObjectId == eIdDocumentEDIF) ShowEdifParseTree(R.Document->FullPath());
        return;
    }
    if (!R.Project || !R.Has("Action")) return;
    const QString action = R.Value("Action");
    if (SameText(action, "ShowPhysicalHierarchy") || SameText(action, "ShowDocuments") ||
        SameText(action, "ShowFlattened"))
        ShowWorkspacePanel(*R.Workspace, R.Project, "Navigator");
    else if (SameText(action, "ShowErrors"))
        ShowWorkspacePanel(*R.Workspace, R.Project, "Errors");
    else if (SameText(action, "ShowDifferences"))
        ShowWorkspacePanel(*R.Workspace, R.Project, "Differences");
}

void State_View(const TProcessRequest& R, TProcessState& S) {
    if (R.Has("ShowError") || R.Has("ShowDifference")) {
        S.Enabled = false;
        return;
    }
    // The views dialog lists the host's views, with or without a project.
    if (SameText(R.Value("Action"), "ShowViewsForm")) {
        S.Enabled = true;
        return;
    }
    // An EDIF netlist's own entry: other documents have no parse tree to show.
    if (SameText(R.Value("Action"), "ShowParseTree")) {
        S.Visible = R.Document && R.Document->ObjectId == eIdDocumentEDIF;
        S.Enabled = S.Visible && QFileInfo(R.Document->FullPath()).isFile();
        if (S.Visible && !S.Enabled) S.Reason = QStringLiteral("The netlist has no file to read");
        return;
    }
    // A script project is never compiled: it has no hierarchy, errors or differences to show.
    if (HiddenOnScriptProject(R, S)) return;
    S.Enabled = R.Project != nullptr;
}

} // namespace atlasdesk
