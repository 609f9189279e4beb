/*
 * Lists a project's release journals in a tree and passes one release, or selected rows of it, to
 * a distribution wizard. Loading turns each journal file into rows through the grid proxy, while
 * the form owns the journals those rows refer to. The selection decides whether distributing is
 * enabled; a click then gathers the entries, opens the project in the snapshot's folder, makes it
 * focused and the context, runs the wizard, closes the snapshot and restores the workspace.
 * Opening, closing and the wizard are replaceable function objects. A failure inside a project's
 * own wizard reaches the user through file-level variables that a temporary hook fills.
 */
#include "atlasdesk/releases/Form_ReleaseManager.h"

#include "atlasdesk/releases/Form_ReleaseDistributorWizard.h"

#include <set>

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include "atlasdesk/adapters/PartAdapters.h"
#include "atlasdesk/outputs/JournalGridProxy.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ReleaseManager.h"
#include "atlasdesk/releases/Archiver.h"
#include "atlasdesk/releases/Form_ReleaseManagerWizard.h"
#include "atlasdesk/releases/ReleaseJournal.h"
#include "atlasdesk/workspace/Workspace.h"
#include "platform/Exception.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

namespace {

// The leading dot is part of the match: "Main.releasejournal" counts, "MainReleaseJournal" does
// not.
const QString cJournalExtension = QStringLiteral(".ReleaseJournal");

// The values are the tree's column indexes, so their order must match the header captions and the
// width array in the constructor.
enum TColumn : int {
    eColumn_Name,
    eColumn_Build,
    eColumn_Type,
    eColumn_Path,
    eColumn_Start,
    eColumn_CompletedAt,
    eColumn_Comments,
    eColumn_Status
};

// The message of the failure an interface operation turned into a status.
QString gDistributorFailure;
// The hook that was installed before ours; null except while a project's own wizard runs.
TSafecallExceptionHook gPreviousSafecallHook = nullptr;

// Each call overwrites the last message, so the latest one is kept. The earlier hook is still
// called and misses nothing.
void KeepDistributorFailure(const QString& Message) {
    gDistributorFailure = Message;
    if (gPreviousSafecallHook) gPreviousSafecallHook(Message);
}

// The project's own distributor wizard, its entries prepared from the project itself.
bool RunProjectDistributorWizard(TProject& Project, const std::vector<TJournalEntry*>&, bool) {
    const InterfacePtr<IProjectProperties> properties = InterfaceOf<IProjectProperties>(&Project);
    if (!properties) {
        ShowError(QStringLiteral("The release distribution wizard is not available for ") +
                  QFileInfo(Project.GetFullPath()).fileName());
        return false;
    }
    // Cleared first, so that a message left from an earlier run cannot be shown for this one.
    gDistributorFailure.clear();
    gPreviousSafecallHook = SetSafecallExceptionHook(&KeepDistributorFailure);
    bool result = false;
    QString failure;
    try {
        result = properties->DM_RunProjectDistributorWizard(TReleaseDistributionPartSet{
            eReleaseDistributionPart_SourceDocuments, eReleaseDistributionPart_BillOfMaterials,
            eReleaseDistributionPart_AssemblyOutputs, eReleaseDistributionPart_FabricationOutputs});
    } catch (const Exception& e) {
        // The hook's message wins because the failure crossed the interface as a status; the
        // exception's own text serves only when the hook caught nothing.
        failure = gDistributorFailure.isEmpty() ? e.Message() : gDistributorFailure;
    }
    // The earlier hook goes back before the message box opens, so nothing raised from then on is
    // recorded as this run's failure.
    SetSafecallExceptionHook(gPreviousSafecallHook);
    gPreviousSafecallHook = nullptr;
    if (!failure.isEmpty()) ShowError(failure);
    return result;
}

// An already open project is returned as it is. Otherwise the result of opening is learned by
// looking the path up again, so a failed open, like a missing file or workspace, ends as null.
TProject* OpenThroughWorkspace(const QString& Path) {
    TWorkspace* workspace = GetCurrentWorkspace();
    if (!workspace || !QFileInfo(Path).isFile()) return nullptr;
    if (TProject* open = workspace->FindProjectByPath(Path)) return open;
    if (const InterfacePtr<IWorkspace> client = GetWorkspace()) client->DM_OpenProject(Path, true);
    return workspace->FindProjectByPath(Path);
}

// The argument is ignored: the process closes whatever project tree has the focus, so the caller
// must focus the right project first.
void CloseFocusedProjectTree(TProject&) {
    SendAtlasdeskProcess(QStringLiteral("Atlasdesk:CloseObject"),
                         QStringLiteral("ObjectKind=FocusedProjectTreeAndSubProjects"));
}

bool FeaturesInDevelopment() {
    const InterfacePtr<IClient> client = Client();
    return client && client->GetState_AccessFeaturesInDevelopment();
}

// Seen is shared across calls, so overlapping selections add nothing twice: with a release and its
// snapshot both selected, the release brings the snapshot in, and the snapshot's own row then adds
// nothing. The snapshot is a separate member of a release and is visited before the children.
void AddWithDescendants(TJournalEntry* Entry, std::vector<TJournalEntry*>& Entries,
                        std::set<const TJournalEntry*>& Seen) {
    // Lets callers pass a row's entry or a release's snapshot without checking it for null.
    if (!Entry) return;
    if (Seen.insert(Entry).second) Entries.push_back(Entry);
    if (auto* release = dynamic_cast<TJournalEntry_Release*>(Entry))
        AddWithDescendants(release->Snapshot.get(), Entries, Seen);
    for (const auto& child : Entry->Children)
        AddWithDescendants(child.get(), Entries, Seen);
}

// A top-level row gives itself, and null gives null.
QTreeWidgetItem* TopOf(QTreeWidgetItem* Node) {
    while (Node && Node->parent())
        Node = Node->parent();
    return Node;
}

} // namespace

TReleaseDistributionWizard& ReleaseDistributionWizard() {
    // The distributor's wizard over the chosen entries; a project that is no workspace
    // project asks its own distributor wizard.
    static TReleaseDistributionWizard wizard = [](TProject& Project, const std::vector<TJournalEntry*>& Entries,
                                                  bool StartAtMethodPage) {
        if (const InterfacePtr<IProject> project = InterfaceOf<IProject>(&Project))
            return RunReleaseDistributionWizard(project, Entries, StartAtMethodPage);
        return RunProjectDistributorWizard(Project, Entries, StartAtMethodPage);
    };
    return wizard;
}

TReleaseManagerForm::TReleaseManagerForm(TProject& Project, QWidget* Owner)
    : TServerDialog(Owner, true)
    , OpenSnapshotProject(&OpenThroughWorkspace)
    , CloseSnapshotProject(&CloseFocusedProjectTree)
    , FProject(Project) {
    setObjectName(QStringLiteral("ReleaseManagerForm"));
    setWindowTitle(QStringLiteral("Release Manager"));
    resize(900, 460);
    auto* layout = new QVBoxLayout(this);
    FTree = new QTreeWidget(this);
    FTree->setObjectName(QStringLiteral("TreeList_Releases"));
    FTree->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Varnox Designer Build"),
                            QStringLiteral("Type"), QStringLiteral("Path"), QStringLiteral("Start"),
                            QStringLiteral("Completed at"), QStringLiteral("Comments"),
                            QStringLiteral("Status")});
    // Indexed by TColumn, one width for each column.
    const int widths[] = {200, 120, 100, 150, 120, 120, 120, 50};
    for (int column = eColumn_Name; column <= eColumn_Status; ++column)
        FTree->setColumnWidth(column, widths[column]);
    FTree->setColumnHidden(eColumn_Start, true);
    FTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FTree->setSortingEnabled(true);
    FTree->sortByColumn(eColumn_CompletedAt, Qt::AscendingOrder);
    FTree->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(FTree);
    // Comes after the header labels, since the proxy's columns are worked out from the captions,
    // and before the selection signal is connected, whose handler uses the proxy.
    FProxy = std::make_unique<TJournalGridProxy>(FTree, TJournalColumns::FromCaptions(*FTree));
    FProxy->Look.ActiveBold = true;

    FPopup = new QMenu(this);
    FPopup->setObjectName(QStringLiteral("PopupMenu_Releases"));
    FDistributeAction = FPopup->addAction(QStringLiteral("Distribute"));
    FDistributeAction->setObjectName(QStringLiteral("MenuItem_Distribute"));

    auto* buttons = new QHBoxLayout;
    FAdd = new QPushButton(QStringLiteral("Add New Release"), this);
    FAdd->setObjectName(QStringLiteral("Button_AddNewRelease"));
    FDistribute = new QPushButton(QStringLiteral("Distribute"), this);
    FDistribute->setObjectName(QStringLiteral("Button_Distribute"));
    FClose = new QPushButton(QStringLiteral("Close"), this);
    FClose->setObjectName(QStringLiteral("Button_Close"));
    buttons->addWidget(FAdd);
    buttons->addWidget(FDistribute);
    buttons->addStretch();
    buttons->addWidget(FClose);
    layout->addLayout(buttons);

    // Read once, so visibility is fixed for the life of the form; whether distributing is enabled
    // follows the selection separately.
    const bool inDevelopment = FeaturesInDevelopment();
    FDistribute->setVisible(inDevelopment);
    FDistributeAction->setVisible(inDevelopment);
    FDistribute->setEnabled(false);
    FDistributeAction->setEnabled(false);

    connect(FAdd, &QPushButton::clicked, this, [this] { AddNewReleaseClick(); });
    connect(FDistribute, &QPushButton::clicked, this, [this] { DistributeClick(); });
    connect(FDistributeAction, &QAction::triggered, this, [this] { DistributeClick(); });
    connect(FClose, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(FTree, &QTreeWidget::itemSelectionChanged, this, [this] { SelectionChanged(); });
    // A scroll area reports this position in viewport coordinates, so the viewport does the
    // mapping.
    connect(FTree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& At) { FPopup->popup(FTree->viewport()->mapToGlobal(At)); });
    Loaded();
}

// The tree is a child widget, deleted by the base class only after the members, journals included,
// are gone.
TReleaseManagerForm::~TReleaseManagerForm() {
    // The rows go before the journals they show.
    FTree->clear();
}

QStringList TReleaseManagerForm::FindJournalFiles(const QString& Folder) {
    QStringList files;
    const QDir dir(Folder);
    // An empty path must be refused explicitly, because QDir takes it as the current directory.
    if (Folder.isEmpty() || !dir.exists()) return files;
    for (const QFileInfo& file : dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
        if (file.fileName().endsWith(cJournalExtension, Qt::CaseInsensitive))
            files << file.absoluteFilePath();
    // Linked folders are skipped, so a link back to a parent cannot make the recursion endless.
    for (const QFileInfo& sub :
         dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name))
        if (!sub.isSymLink()) files << FindJournalFiles(sub.absoluteFilePath());
    return files;
}

void TReleaseManagerForm::LoadReleases() {
    setWindowTitle(QStringLiteral("Releases for ") + QFileInfo(FProject.GetFullPath()).fileName());
    const QStringList files = FindJournalFiles(ReleaseManager().GetAllReleasesBasePath(FProject));
    // Counted before loading, so a project whose journals all fail to load still gets the window
    // with its error rows.
    FFilesFound = int32_t(files.size());
    for (const QString& file : files) {
        auto journal = std::make_unique<TReleaseJournal>();
        // LoadFromFile takes no path; it needs FileName set beforehand.
        journal->FileName = file;
        try {
            journal->LoadFromFile();
        } catch (const Exception& e) {
            AddUnreadable(file, e.Message());
            continue;
        }
        AddJournal(std::move(journal), false);
    }
}

// Moving the pointer does not move the journal, so what the proxy noted while filling still refers
// to the same object.
void TReleaseManagerForm::AddJournal(std::unique_ptr<TReleaseJournal> Journal, bool Expand) {
    FProxy->Fill(*Journal, Expand);
    FReleases.push_back(std::move(Journal));
}

void TReleaseManagerForm::AddUnreadable(const QString& File, const QString& Error) {
    auto* row = new QTreeWidgetItem(FTree);
    row->setText(eColumn_Name, QFileInfo(File).fileName());
    row->setText(eColumn_Path, File);
    row->setText(eColumn_Comments, Error);
    row->setToolTip(eColumn_Comments, Error);
    row->setText(eColumn_Status, JournalLevelImageText(RSL_Failure));
    row->setToolTip(eColumn_Status, JournalStatusHint(RSL_Failure));
}

void TReleaseManagerForm::AddNewReleaseClick() {
    // Borrowed pointers; the list that owns the journals is not changed until the wizard has
    // returned.
    std::vector<TReleaseJournal*> earlier;
    for (const auto& journal : FReleases)
        earlier.push_back(journal.get());
    std::unique_ptr<TReleaseJournal> journal = RunReleaseWizard(earlier, FProject);
    // A trial release is not one of the project's releases.
    if (!journal || ReleaseManager().LastRunWasTrial()) return;
    AddJournal(std::move(journal), true);
}

// Compares the names of the top rows, ignoring case. Three rows under "R1" give one name and
// enable distributing; rows under "R1" and "R2" give two and disable it. An empty selection gives
// none and disables it too, as does any row whose top has no journal.
void TReleaseManagerForm::SelectionChanged() {
    QStringList names;
    bool releases = true;
    for (QTreeWidgetItem* selected : FTree->selectedItems()) {
        QTreeWidgetItem* top = TopOf(selected);
        releases = releases && FProxy->JournalOf(top);
        if (!names.contains(top->text(eColumn_Name), Qt::CaseInsensitive)) names << top->text(eColumn_Name);
    }
    const bool one = releases && names.size() == 1;
    FDistribute->setEnabled(one);
    FDistributeAction->setEnabled(one);
}

// Follows the order of the rows in the tree, not the order in which they were selected.
std::vector<TJournalEntry*> TReleaseManagerForm::SelectedEntries() const {
    std::vector<TJournalEntry*> entries;
    std::set<const TJournalEntry*> seen;
    for (QTreeWidgetItemIterator it(FTree, QTreeWidgetItemIterator::Selected); *it; ++it)
        AddWithDescendants(FProxy->EntryOf(*it), entries, seen);
    return entries;
}

// The first selected row in tree order decides which release's snapshot is opened.
void TReleaseManagerForm::DistributeClick() {
    QTreeWidgetItemIterator first(FTree, QTreeWidgetItemIterator::Selected);
    if (!*first) return;
    TReleaseJournal* journal = FProxy->JournalOf(TopOf(*first));
    TWorkspace* workspace = GetCurrentWorkspace();
    if (!journal || !workspace) return;
    const std::vector<TJournalEntry*> entries = SelectedEntries();
    // The snapshot is expected to hold the project under its present file name: for "Amp.Prj" and
    // target folder "R1", that is "Amp.Prj" inside "R1".
    const QString path =
        WithSlash(journal->Snapshot().FTargetPath) + QFileInfo(FProject.GetFullPath()).fileName();
    // Noted before the snapshot is opened, since opening may change both.
    TProject* focused = workspace->GetFocusedProject();
    TProject* context = workspace->GetContextProject();
    TProject* snapshot = OpenSnapshotProject ? OpenSnapshotProject(path) : nullptr;
    if (!snapshot) {
        ShowError(QStringLiteral("The snapshot of release ") + journal->Release().FName +
                  QStringLiteral(", ") + path + QStringLiteral(", cannot be opened."));
        return;
    }
    // Whatever the wizard does, the workspace's projects are put back as they were.
    struct TRestore {
        TWorkspace& Workspace;
        TProject* Focused;
        TProject* Context;
        // Runs on leaving the function, after the snapshot is closed. Either project may have been
        // closed meanwhile, so each pointer is looked up before use: a lost context becomes none,
        // a lost focus is left alone.
        ~TRestore() {
            Workspace.SetProjectContext(Context && Workspace.IsProjectOpen(Context) ? Context : nullptr);
            if (Focused && Workspace.IsProjectOpen(Focused)) Workspace.SetFocusedProjectTo(Focused);
        }
    } restore{*workspace, focused, context};
    workspace->SetFocusedProjectTo(snapshot);
    workspace->SetProjectContext(snapshot);
    // Caught here so that a failing wizard still reaches the closing steps below.
    try {
        if (const TReleaseDistributionWizard& wizard = ReleaseDistributionWizard())
            wizard(*snapshot, entries, false);
    } catch (const Exception& e) {
        ShowError(e.Message());
    }
    // The snapshot is closed as the focused project tree.
    workspace->SetProjectContext(nullptr);
    // Focused again because the wizard may have moved the focus, and the default closing would
    // then close another project.
    workspace->SetFocusedProjectTo(snapshot);
    if (CloseSnapshotProject) CloseSnapshotProject(*snapshot);
}

void ShowReleaseManager() {
    TWorkspace* workspace = GetCurrentWorkspace();
    TProject* project = workspace ? workspace->GetCurrentProject() : nullptr;
    // A missing workspace has already made project null, so the comparison never dereferences a
    // null workspace.
    if (!project || project == workspace->FreeDocuments()) return;
    TReleaseManagerForm form(*project);
    form.LoadReleases();
    // Here the form is never shown; it only supplies the wizard run, and its list goes with it on
    // return.
    if (form.JournalFilesFound() == 0) {
        form.AddNewReleaseClick();
        return;
    }
    form.ShowModal();
}

} // namespace atlasdesk
