#include "atlasdesk/projects/ProjectCommands.h"

#include <utility>
#include <vector>

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/eco/Form_ParameterEditor.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/TextCompare.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectCommandsAnnotation.h"
#include "atlasdesk/projects/ProjectCommandsComparison.h"
#include "atlasdesk/projects/ProjectCommandsDialogs.h"
#include "atlasdesk/projects/ProjectCommandsLibraries.h"
#include "atlasdesk/projects/ProjectWorkspace.h"
#include "platform/AtomicFile.h"
#include "platform/WholeFile.h"
#include "rtl/binding/ClientServer.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/binding/Rt_VFSAPI.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/plugin/server/RT_FileOwnership.h"
#include "rtl/schematic/Rt_Schematic.h"
#include "rtl/util/Rt_Param.h"

namespace atlasdesk {

const TProjectActionInfo cProjectActions[cProjectActionCount] = {
    {"Options", true, true},
    {"OutputJobManagement", true, true},
    {"ViewChannels", true, false},
    {"ComponentLinking", true, false},
    {"VariantManagement", true, false},
    {"Structure", true, true},
    {"ViolationLevels", true, true},
    {"ViolationMatrix", true, true},
    {"DifferenceLevels", true, true},
    {"ChangeOrderLevels", true, true},
    {"Parameters", true, false},
    {"Options", true, false},
    {"SearchPaths", true, false},
    {"SectionsReservedAreas", true, false},
    {"Annotate", true, true},
    {"AnnotateReset", true, true},
    {"AnnotateResetDup", true, true},
    {"AnnotateQuiet", true, true},
    {"AnnotateAll", true, true},
    {"BackAnnotate", true, true},
    {"AnnotatePhysical", true, false},
    {"DefaultPrints", true, false},
    {"ParameterManagement", true, true},
    {"ImplementationManagement", true, true},
    {"LibrarySynch", true, true},
    {"PCBLibrarySynch", true, true},
    {"DatabaseUpdate", true, true},
    {"Order", false, false},
    {"Configurations", false, false},
    {"SheetNumber", true, false},
    {"ApplicationMemory", true, false},
    {"DeviceSheetFolders", true, false},
};

namespace {

bool ParameterIsTrue(const QString& Parameters, const QString& Name) {
    QString value;
    return GetState_ParameterFromString(Parameters, Name, value) && SameText(value, QStringLiteral("True"));
}

void ErrorBox(const QString& Message) {
    ShowError(Message, QStringLiteral("Error"));
}

bool DocumentFileExists(const QString& Path) {
    return VFS_IsVFSFileName(Path) ? VFS_FileExists(Path) : QFileInfo::exists(Path);
}

// Clears what was compiled of the document and reads and compiles it again from its file
// or editor.
void ReadDocumentAgain(TSourceDocument& Document) {
    THourGlass hourGlass;
    Document.RecompileAndRefreshTree();
}

void BroadcastViewNotification(int32_t Code) {
    if (const InterfacePtr<IClient> client = Client())
        client->BroadcastNotification(
            InterfacePtr<INotification>(static_cast<IViewNotification*>(new TViewNotification(Code))));
}

constexpr int32_t cCompiledTreeRebuildStarts = 190;
constexpr int32_t cCompiledTreeRebuildEnds = 170;

// The designator of the component the schematic editor's context menu was opened on, as the
// flattened design's component of a part with that full designator names it; empty when
// none.
QString ContextComponentDesignator(TProject& Project) {
    TDocumentFlattened* flattened = Project.FlattenedDocument();
    const InterfacePtr<ISch_ServerInterface> server = sch::SchServer();
    if (!flattened || !server) return QString();
    const InterfacePtr<ISch_Document> document = server->GetCurrentSchDocument();
    if (!document) return QString();
    const InterfacePtr<ISch_HitTest> hits = document->PopupMenuHitTest();
    if (!hits) return QString();
    QString designator;
    bool found = false;
    for (int32_t i = 0; i < hits->GetState_HitTestCount() && !found; ++i) {
        InterfacePtr<ISch_Component> component;
        if (!Supports(hits->GetState_HitObject(i), component)) continue;
        if (const InterfacePtr<ISch_Designator> text = component->GetState_SchDesignator())
            designator = text->GetState_Text();
        found = true;
    }
    if (!found) return QString();
    QString result;
    for (int32_t c = 0; c < flattened->Components.GetCount(); ++c) {
        auto* component = static_cast<TFullComponent*>(flattened->Components.GetItem(c));
        for (int32_t p = 0; p < component->SubParts.GetCount(); ++p)
            if (SameText(static_cast<TPart*>(component->SubParts.GetItem(p))->GetFullPhysicalDesignator(),
                         designator))
                result = component->GetPhysicalDesignator();
    }
    return result;
}

TPopupMenuHook& PopupMenuHook() {
    static TPopupMenuHook hook;
    return hook;
}

} // namespace

int32_t ParseProjectAction(const QString& Parameters) {
    QString name;
    if (!GetState_ParameterFromString(Parameters, QStringLiteral("Action"), name)) return 0;
    for (int32_t i = 0; i < cProjectActionCount; ++i)
        if (SameText(name, QLatin1String(cProjectActions[i].Name))) return i;
    return 0;
}

bool PcbProjectSupportsAction(int32_t Action) {
    return Action >= 0 && Action < cProjectActionCount && cProjectActions[Action].Pcb;
}

bool FreeDocumentsSupportAction(int32_t Action) {
    return Action >= 0 && Action < cProjectActionCount && cProjectActions[Action].Free;
}

TPopupMenuHook SetPopupMenuHook(TPopupMenuHook Hook) {
    return std::exchange(PopupMenuHook(), std::move(Hook));
}

int32_t ChooseFromPopupMenu(const QStringList& Items, const QPoint& Point) {
    if (Items.isEmpty()) return -1;
    if (PopupMenuHook()) return PopupMenuHook()(Items, Point);
    QMenu menu;
    for (int32_t i = 0; i < Items.size(); ++i)
        menu.addAction(Items.at(i))->setData(i);
    const QAction* chosen = menu.exec(Point);
    return chosen ? chosen->data().toInt() : -1;
}

// ---- the commands

bool TProjectCommands::CompileWholeProjectChecked() {
    FProject.StartCompile(3, nullptr);
    if (FProject.TopLevelPhysicalDocument) return true;
    ErrorBox(QStringLiteral("Project must be compiled first"));
    return false;
}

bool TProjectCommands::RunAction(int32_t Action, TSourceDocument* Document, const QString& Parameters) {
    if (!FProject.SupportsAction(Action)) {
        // Sent by a script or another module where no menu offers it: the user is told.
        const QString name = Action >= 0 && Action < cProjectActionCount
                                 ? QString::fromLatin1(cProjectActions[Action].Name)
                                 : QString::number(Action);
        ErrorBox(QStringLiteral("The project %1 does not offer the command \"%2\": projects of its kind have "
                                "no such command")
                     .arg(FProject.GetProjectFileName(), name));
        return false;
    }
    static const std::pair<int32_t, const char*> pages[] = {{0, ""},
                                                            {5, "Structure"},
                                                            {6, "Violations"},
                                                            {7, "Connections"},
                                                            {8, "Differences"},
                                                            {9, "Modifications"},
                                                            {10, "Parameters"},
                                                            {12, "SearchPaths"},
                                                            {13, "EmbeddedSectionOptions"},
                                                            {21, "DefaultPrints"},
                                                            {30, "ApplicationMemory"}};
    for (const auto& [action, page] : pages)
        if (action == Action) return EditOptions(QString::fromLatin1(page));
    switch (Action) {
    case 1:
        return RunOutputJobManagement();
    case 2:
        return RunViewChannels();
    case 3:
        return RunComponentLinking(Document);
    case 4:
        return RunVariantManagement(Document, Parameters);
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
        return RunAnnotate(Document, Action);
    case 22:
        return RunParameterManagement(Document);
    case 23:
        return RunImplementationManagement(Document, Parameters);
    case 24:
        return RunLibrarySynch(Document);
    case 25:
        return RunPcbLibrarySynch(Document, ParameterIsTrue(Parameters, QStringLiteral("ContextSensitive")));
    case 26:
        return RunDatabaseUpdate(Document);
    case 28:
        return RunConfigurations();
    case 29:
        return RunSheetNumbering();
    default:
        // 11 is never chosen by name; 27 is the workspace's document order dialog; 31 has
        // no command of the project.
        return false;
    }
}

bool TProjectCommands::EditOptions(const QString& PageName) {
    IProjectDialogs* dialogs = ProjectDialogs();
    if (!dialogs) return false;
    IProjectWorkspace* workspace = ProjectWorkspace();
    TProject* previous = workspace ? workspace->ContextProject() : nullptr;
    if (workspace) workspace->SetProjectContext(&FProject);
    struct TRestoreContext {
        IProjectWorkspace* Workspace;
        TProject* Previous;
        ~TRestoreContext() {
            if (Workspace) Workspace->SetProjectContext(Previous);
        }
    } restore{workspace, previous};
    if (!dialogs->RunProjectOptionsDialog(FProject, PageName)) return false;
    FProject.SetModified();
    FProject.RefreshInProjectsPanel();
    return true;
}

bool TProjectCommands::RunOutputJobManagement() {
    IProjectDialogs* dialogs = ProjectDialogs();
    return dialogs && dialogs->RunOutputJobManagementDialog(FProject);
}

bool TProjectCommands::RunViewChannels() {
    IProjectComparison* comparison = ProjectComparison();
    if (!comparison || !CompileWholeProjectChecked()) return false;
    return comparison->ShowChannelView(FProject);
}

bool TProjectCommands::RunParameterManagement(TSourceDocument* Document) {
    IProjectComparison* comparison = ProjectComparison();
    if ((Document && Document->ObjectId == eIdDocumentSCHLIB) || FProject.IsFreeDocumentsProject()) {
        FProject.StartCompile(1, Document);
    } else {
        if (!CompileWholeProjectChecked()) return false;
        Document = nullptr;
    }
    // An installed comparator service runs its own; otherwise the workspace's table editor.
    if (comparison) return comparison->RunParameterManager(FProject, Document);
    return RunParameterTableEditor(&FProject, Document);
}

bool TProjectCommands::RunImplementationManagement(TSourceDocument* Document, const QString& Parameters) {
    IProjectLibraries* libraries = ProjectLibraries();
    if (!libraries) return false;
    QString modelType;
    GetState_ParameterFromString(Parameters, QStringLiteral("ModelType"), modelType);
    return libraries->RunImplementationManager(FProject, Document, modelType);
}

bool TProjectCommands::RunLibrarySynch(TSourceDocument* Document) {
    IProjectLibraries* libraries = ProjectLibraries();
    if (!libraries) return false;
    if (FProject.IsFreeDocumentsProject() && Document)
        FProject.StartCompile(1, Document);
    else if (!CompileWholeProjectChecked())
        return false;
    return libraries->RunLibraryUpdate(FProject, Document);
}

bool TProjectCommands::RunPcbLibrarySynch(TSourceDocument* Document, bool ContextSensitive) {
    IProjectLibraries* libraries = ProjectLibraries();
    if (!libraries) return false;
    // The footprints compared are a board's: run from the project's menu (or on another of its
    // documents) it takes the project's board, and says so when the project has none.
    if (!Document || Document->ObjectId != eIdDocumentPCB) {
        TSourceDocument* board = FProject.GetPrimaryImplementationDocument();
        if (!board || board->ObjectId != eIdDocumentPCB) {
            ErrorBox(QStringLiteral("Update From PCB Libraries compares the footprints of a board, and the "
                                    "project %1 holds no PCB document: add its board to the project")
                         .arg(FProject.GetProjectFileName()));
            return false;
        }
        Document = board;
        ContextSensitive = false;
    }
    return libraries->RunPcbLibraryUpdate(FProject, Document, ContextSensitive);
}

bool TProjectCommands::RunDatabaseUpdate(TSourceDocument* Document) {
    IProjectLibraries* libraries = ProjectLibraries();
    if (!libraries) return false;
    FProject.DatabaseUpdateRunning = true;
    struct TRunning {
        bool& Flag;
        ~TRunning() { Flag = false; }
    } running{FProject.DatabaseUpdateRunning};
    if (FProject.IsFreeDocumentsProject() && Document) {
        FProject.StartCompile(1, Document);
    } else {
        FProject.StartCompile(3, nullptr);
        // Only a board's update needs the compiled board; other kinds update their sources.
        if (FProject.ObjectId == eIdProjectBoardLevel && !FProject.TopLevelPhysicalDocument) {
            ErrorBox(QStringLiteral("Project must be compiled first"));
            return false;
        }
    }
    return libraries->RunDatabaseUpdateOfProject(FProject, Document);
}

bool TProjectCommands::RunSheetNumbering() {
    IProjectAnnotation* annotation = ProjectAnnotation();
    if (!annotation || !CompileWholeProjectChecked()) return false;
    return annotation->RunSheetNumbering(FProject);
}

bool TProjectCommands::RunConfigurations() {
    IProjectDialogs* dialogs = ProjectDialogs();
    if (!dialogs) return false;
    const bool result = dialogs->RunConfigurationsDialog(FProject);
    if (result && QFileInfo::exists(FProject.GetFullPath() + QStringLiteral("Structure")))
        FProject.CompileAndReport();
    return result;
}

bool TProjectCommands::RunAnnotate(TSourceDocument* Document, int32_t Action) {
    IProjectAnnotation* annotation = ProjectAnnotation();
    if (!annotation || Action < 14 || Action > 20) return false;
    if (!annotation->RunAnnotationPreprocessing(FProject, Document)) {
        ErrorBox(QStringLiteral("Annotate Preprocessing failed."));
        return false;
    }
    if (Action <= 19)
        return annotation->AnnotateSchematics(TSchematicAnnotation(Action - 14), FProject, Document);
    const InterfacePtr<IBoardAnnotator> annotator = annotation->CreateBoardAnnotator();
    if (!annotator || !annotator->Prepare(FProject, Document)) return false;
    annotator->Run();
    return true;
}

bool TProjectCommands::RunVariantManagement(TSourceDocument* Document, const QString& Parameters) {
    IProjectAnnotation* annotation = ProjectAnnotation();
    if (!annotation || !CompileWholeProjectChecked()) return false;
    const bool contextSensitive = ParameterIsTrue(Parameters, QStringLiteral("ContextSensitive"));
    const QString designator = ParameterIsTrue(Parameters, QStringLiteral("CurrentComponent"))
                                   ? ContextComponentDesignator(FProject)
                                   : QString();
    if (!annotation->RunVariantManagementForm(FProject, contextSensitive, Document, designator)) return false;
    FProject.SetModified();
    return true;
}

bool TProjectCommands::RunComponentLinking(TSourceDocument* Document) {
    IProjectComparison* comparison = ProjectComparison();
    if (!comparison) return false;
    if (!Document) {
        ErrorBox(QStringLiteral("No PCB Document Found"));
        return false;
    }
    if (Document->ObjectId != eIdDocumentPCB && Document->ObjectId != eIdDocumentUlkoPcb) {
        ErrorBox(QStringLiteral("This process can only be run on a PCB Document"));
        return false;
    }
    FProject.StartCompile(3, nullptr);
    ReadDocumentAgain(*Document);
    // The project owns its difference manager (not counted).
    IDifferenceManager& differences = *comparison->DifferenceManager(FProject);
    differences.Clear();
    TSourceDocument* flattened = FProject.FlattenedDocument();
    differences.SetDesigns(flattened, Document, &FProject, &FProject);
    if (!flattened) {
        ErrorBox(QStringLiteral("No top level document to link with"));
        return false;
    }
    differences.RunComparator(eComparator_ComponentSynchronizer, false);
    return true;
}

bool TProjectCommands::OpenTreeNodeObject(TXPTreeList& Tree) {
    if (FProject.UpdateHoldCount > 0) return false;
    // The node keeps the object's serial id: an object freed since is never reached.
    TAbstractObject* object = TAbstractObject::FindLiveObject(TreeNodeDataId(&Tree, Tree.FocusedNode()));
    if (!object || !object->OwnerDocument) return false;
    object->NavigateTo();
    return true;
}

// ---- the comparison

int32_t CompareModeOfAction(const QString& Action) {
    static const char* const modes[] = {"ComparePhysical", "UpdateOther", "UpdateMe"};
    for (int32_t i = 0; i < 3; ++i)
        if (SameText(Action, QLatin1String(modes[i]))) return i + 1;
    return 0;
}

bool AppendToReportFile(const QString& ReportFile, const QStringList& Lines, QString& Error) {
    QByteArray content;
    if (QFileInfo::exists(ReportFile)) {
        if (!ReadWholeFile(ReportFile, content, Error)) return false;
        if (!content.isEmpty() && !content.endsWith('\n')) content += "\r\n";
    }
    for (const QString& line : Lines)
        content += line.toUtf8() + "\r\n";
    // Written beside the report and renamed over it: a temporary folder on another file
    // system could not be renamed there.
    try {
        TAtomicFile temporary(ReportFile);
        temporary.Write(content);
        temporary.ReleaseHandle();
        if (CopyFileWithOwnershipCheck(temporary.TemporaryPath(), ReportFile)) return true;
        Error = QStringLiteral("it is used by another instance of the program, or cannot be replaced");
    } catch (const std::exception& e) {
        Error = QString::fromUtf8(e.what());
    }
    return false;
}

namespace {

// The current variants of the compared projects go to none while the comparison runs and
// come back on every path out of it.
class TVariantsSetAside {
public:
    void Add(TProject* Project) {
        if (!Project) return;
        for (const auto& held : FHeld)
            if (held.first == Project) return;
        FHeld.emplace_back(Project, Project->CurrentVariant());
        Project->SetCurrentVariant(nullptr);
    }
    ~TVariantsSetAside() {
        for (auto it = FHeld.rbegin(); it != FHeld.rend(); ++it)
            it->first->SetCurrentVariant(it->second);
    }

private:
    std::vector<std::pair<TProject*, TProjectVariant*>> FHeld;
};

// Refusal messages end the comparison.
struct ECompareRefused {
    QString Message;
};

void Refuse(const char* Message) {
    throw ECompareRefused{QString::fromLatin1(Message)};
}

// A compiled design misses what its documents that could not be read hold: compared, it
// would have the other side's parts and nets removed. The comparison stops and names them.
void RefuseIncompleteCompile(TProject& Project) {
    QStringList refused;
    for (TSourceDocument* document : Project.LogicalDocuments())
        if (!document->ReadRefusal.isEmpty()) refused << document->ReadRefusal;
    if (refused.isEmpty()) return;
    throw ECompareRefused{
        QStringLiteral(
            "Cannot compare with the compiled design of %1: %2 of its documents could not be read, "
            "so the design misses what they hold, and a change order would remove it.\n\n")
            .arg(Project.GetProjectFileName())
            .arg(refused.size()) +
        refused.join(u'\n') + QStringLiteral("\n\nMend the documents named and compare again.")};
}

// The project's compiled design as a side of the comparison.
TSourceDocument* CompiledDesignOf(TProject& Project) {
    Project.StartCompile(3, nullptr);
    RefuseIncompleteCompile(Project);
    TSourceDocument* flattened = Project.FlattenedDocument();
    if (!flattened) Refuse("No top level document to compare with");
    return flattened;
}

void RebuildCompiledTree(TProject* Project) {
    if (!Project) return;
    BroadcastViewNotification(cCompiledTreeRebuildStarts);
    Project->FillCompiledTree();
    BroadcastViewNotification(cCompiledTreeRebuildEnds);
}

bool BothOfKind(const TSourceDocument* A, const TSourceDocument* B, int32_t Kind) {
    return A->ObjectId == Kind && B->ObjectId == Kind;
}

// Reads the documents or compiles the projects the sides name, so that both sides are
// documents with projects.
void PrepareSides(TCompareSides& S) {
    if (S.DocumentA && S.DocumentB) {
        if (S.DocumentA == S.DocumentB) Refuse("Cannot compare a document against itself");
        S.ProjectA = S.DocumentA->Project();
        S.ProjectB = S.DocumentB->Project();
        if (!BothOfKind(S.DocumentA, S.DocumentB, eIdDocumentSCHLIB) &&
            !BothOfKind(S.DocumentA, S.DocumentB, eIdDocumentPCBLIB)) {
            for (TSourceDocument* document : {S.DocumentA, S.DocumentB}) {
                ReadDocumentAgainInItsTree(*document);
                if (!document->ReadRefusal.isEmpty())
                    throw ECompareRefused{QStringLiteral("Cannot compare: ") + document->ReadRefusal};
            }
        }
    } else if (S.DocumentA && S.ProjectB) {
        if (S.DocumentA->Project() == S.ProjectB && !S.ProjectB->IsImplementationDocument(S.DocumentA))
            Refuse("Cannot compare a source document against its owner project");
        S.ProjectA = S.DocumentA->Project();
        S.DocumentB = CompiledDesignOf(*S.ProjectB);
        ReadDocumentAgain(*S.DocumentA);
    } else if (S.ProjectA && S.DocumentB) {
        if (S.DocumentB->Project() == S.ProjectA && !S.ProjectA->IsImplementationDocument(S.DocumentB))
            Refuse("Cannot compare a source document against its owner project");
        S.ProjectB = S.DocumentB->Project();
        S.DocumentA = CompiledDesignOf(*S.ProjectA);
        ReadDocumentAgain(*S.DocumentB);
    } else if (S.ProjectA && S.ProjectB) {
        if (S.ProjectA == S.ProjectB) Refuse("Cannot compare a project against itself");
        if (S.ProjectA->IsFreeDocumentsProject() || S.ProjectB->IsFreeDocumentsProject())
            Refuse("Cannot compare a project to the free documents list");
        S.DocumentA = CompiledDesignOf(*S.ProjectA);
        S.DocumentB = CompiledDesignOf(*S.ProjectB);
    } else {
        Refuse("Cannot Compare");
    }
    if (!S.ProjectA) Refuse("Cannot Compare");
}

TComparatorKind ChooseComparator(const TCompareSides& S, int32_t Mode) {
    if (Mode != 1) return eComparator_Synchronizer;
    static const std::pair<int32_t, TComparatorKind> physical[] = {
        {eIdDocumentSCH, eComparator_PhysicalSchematic},
        {eIdDocumentPCB, eComparator_PhysicalPcb},
        {eIdDocumentSCHLIB, eComparator_PhysicalSchematicLibrary},
        {eIdDocumentPCBLIB, eComparator_PhysicalPcbLibrary}};
    for (const auto& [kind, comparator] : physical)
        if (BothOfKind(S.DocumentA, S.DocumentB, kind)) return comparator;
    return eComparator_Synchronizer;
}

// Mode 2 or 3 with differences: the ECO at once when it resolves them all, else the user
// chooses between the ECO and the differences.
bool OfferEco(IDifferenceManager& Differences, int32_t Mode, int32_t Found) {
    Differences.SetEcoDirection(Mode == 2 ? 1 : 2);
    const int32_t resolvable = Differences.CountResolvableDifferences();
    if (resolvable == Found) return Differences.MakeEco();
    const QString caption = QStringLiteral("Comparator Results (%1 Differences)").arg(Found);
    const QString heading = QStringLiteral("Comparing Documents\n     ") + Differences.GetSideName(0) +
                            QStringLiteral("\n     ") + Differences.GetSideName(1) + QStringLiteral("\n\n");
    if (resolvable > 0) {
        const int32_t answer = ConfirmNoYesCancelWithCaption(
            caption, heading +
                         QStringLiteral("%1 of the %2 differences detected ").arg(resolvable).arg(Found) +
                         QStringLiteral("can be resolved by an automatically generated ECO.") +
                         QStringLiteral("\n\nContinue and create ECO?"));
        if (answer == mrYes) return Differences.MakeEco();
        if (answer == mrNo) return Differences.ShowDifferences();
        return false;
    }
    if (ConfirmNoYesWithCaption(caption,
                                heading + QStringLiteral("None of the %1 differences detected ").arg(Found) +
                                    QStringLiteral("can be resolved by automatically generated ECOs") +
                                    QStringLiteral("\n\nView Differences?")))
        return Differences.ShowDifferences();
    return false;
}

} // namespace

void ReadDocumentAgainInItsTree(TSourceDocument& Document) {
    ReadDocumentAgain(Document);
    RebuildCompiledTree(Document.Project());
}

bool CompareDesigns(TSourceDocument* DocumentA, TSourceDocument* DocumentB, TProject* ProjectA,
                    TProject* ProjectB, int32_t Mode, const QString& ReportFile) {
    TCompareSides sides{DocumentA, DocumentB, ProjectA, ProjectB};
    const bool reportAsked = !ReportFile.isEmpty();
    const bool goAhead =
        (Mode == 1 && DocumentA && DocumentB) || Mode == 2 || Mode == 3 || (reportAsked && DocumentA);
    if (!goAhead) {
        IProjectDialogs* dialogs = ProjectDialogs();
        if (!dialogs || !dialogs->ChooseDocumentsToCompare(sides)) return false;
    }
    try {
        for (TSourceDocument* document : {sides.DocumentA, sides.DocumentB})
            if (document && !DocumentFileExists(document->FullPath()))
                throw ECompareRefused{QStringLiteral("Cannot Locate Document [") + document->FileName() +
                                      u']'};
        for (TProject* project :
             {sides.ProjectA, sides.ProjectB, sides.DocumentA ? sides.DocumentA->Project() : nullptr,
              sides.DocumentB ? sides.DocumentB->Project() : nullptr})
            if (project) project->ClearViolationsUnlessFlowRunning();
        const bool sideA = sides.ProjectA || sides.DocumentA;
        const bool sideB = sides.ProjectB || sides.DocumentB;
        const bool differ = sides.DocumentA != sides.DocumentB || sides.ProjectA != sides.ProjectB;
        if (!sideA || !sideB || !differ) Refuse("Cannot Compare");

        TVariantsSetAside variants;
        variants.Add(sides.ProjectA ? sides.ProjectA : sides.DocumentA->Project());
        variants.Add(sides.ProjectB ? sides.ProjectB : sides.DocumentB->Project());

        PrepareSides(sides);
        IProjectComparison* comparison = ProjectComparison();
        if (!comparison) return false;
        IDifferenceManager& differences = *comparison->DifferenceManager(*sides.ProjectA);
        differences.Clear();
        // A PCB document is always side B.
        if (sides.DocumentA->ObjectId == eIdDocumentPCB && sides.DocumentB->ObjectId != eIdDocumentPCB) {
            std::swap(sides.DocumentA, sides.DocumentB);
            std::swap(sides.ProjectA, sides.ProjectB);
            if (Mode == 2 || Mode == 3) Mode = 5 - Mode;
        }
        differences.SetDesigns(sides.DocumentA, sides.DocumentB, sides.ProjectA, sides.ProjectB);
        if (!differences.RunComparator(ChooseComparator(sides, Mode), reportAsked)) return false;

        const int32_t found = differences.GetDifferenceCount();
        if (found == 0) {
            if (!reportAsked)
                ShowInfoWithCaption(QStringLiteral("Comparator Results (No Differences)"),
                                    QStringLiteral("Comparing ") + differences.GetSideName(0) +
                                        QStringLiteral(" And ") + differences.GetSideName(1) +
                                        QStringLiteral("\n\nNo Differences Detected"));
            differences.ClearDifferencesTree();
            return false;
        }
        if (Mode == 2 || Mode == 3) return OfferEco(differences, Mode, found);
        if (reportAsked) {
            if (QString error; !AppendToReportFile(ReportFile, differences.GetDifferenceLines(), error))
                ErrorBox(QStringLiteral("Cannot write the report file [") + ReportFile +
                         QStringLiteral("]: ") + error);
            return false;
        }
        return Mode == 1 ? differences.ShowComparison() : differences.ShowDifferences();
    } catch (const ECompareRefused& refused) {
        ErrorBox(refused.Message);
        return false;
    }
}

} // namespace atlasdesk
