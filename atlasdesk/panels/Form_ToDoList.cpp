/*
 * Shows one page per open project, each with a tree of that project's to-do items, and carries
 * ticks, edits and deletions back to where the item is kept. The project's to-do manager owns the
 * items; a frame holds plain pointers to them in FRows, whose order matches the tree's top rows,
 * so both must change together. A change goes through DocumentOf: if it yields a document, that
 * document gets the old and new text, else the project is marked modified. The form rebuilds its
 * pages when the workspace's project list changes and passes a filter change on one page to the
 * others. Filters are read from the registry when a frame is made and written back when it is
 * destroyed.
 */
#include "atlasdesk/panels/Form_ToDoList.h"

#include "atlasdesk/printing/TreeListReport.h"
#include <QFileInfo>
#include <QMenu>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "atlasdesk/printing/TreeListReport.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/workspace/Workspace.h"
#include "platform/Registry.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/plugin/todo/Rt_ToDoEdit.h"

namespace atlasdesk {

namespace {

// The position of a name is its bit number, so "ShowCompleted" at 0 is bit value 1 and
// "ByItemTypes" at 3 is 8. The order must stay that of TToDoFilter.
const char* const cFilterNames[] = {"ShowCompleted", "ByCategory", "ByOwner", "ByItemTypes"};
const QString cToDoFiltersValue = QStringLiteral("ToDoFilters");

} // namespace

// Reads names separated by commas, ignoring case and surrounding spaces: "showcompleted, ByOwner"
// gives 1 | 4 = 5. Unknown names add nothing, and a repeated name sets the same bit again.
uint32_t ToDoFiltersFromText(const QString& Text) {
    uint32_t filters = 0;
    for (const QString& entry : Text.split(u',', Qt::SkipEmptyParts))
        for (int bit = 0; bit < 4; ++bit)
            if (entry.trimmed().compare(QLatin1String(cFilterNames[bit]), Qt::CaseInsensitive) == 0)
                filters |= 1u << bit;
    return filters;
}

QString ToDoFiltersToText(uint32_t Filters) {
    QStringList names;
    for (int bit = 0; bit < 4; ++bit)
        if (Filters & (1u << bit)) names << QString::fromLatin1(cFilterNames[bit]);
    return names.join(u',');
}

uint32_t ReadToDoFilters() {
    TRegistry registry;
    // The default applies when the key or the value is absent. A stored value without a known name
    // reads as 0, so a user who hid completed items keeps them hidden.
    if (!registry.OpenKeyReadOnly(SpecialKey_SoftwareVarnoxAppJKW()) ||
        !registry.ValueExists(cToDoFiltersValue))
        return eToDo_ShowCompleted;
    return ToDoFiltersFromText(registry.ReadString(cToDoFiltersValue));
}

void WriteToDoFilters(uint32_t Filters) {
    TRegistry registry;
    if (registry.OpenKey(SpecialKey_SoftwareVarnoxAppJKW(), true))
        registry.WriteString(cToDoFiltersValue, ToDoFiltersToText(Filters));
}

// Turns a priority number into its name: "3" gives "High". Text that is not a number takes the
// default priority, while a number outside 0 to 4, such as "7", comes back as it was.
QString ToDoPriorityName(const QString& Cell) {
    static const char* const cNames[] = {"Lowest", "Low", "Normal", "High", "Highest"};
    bool ok = false;
    int priority = Cell.toInt(&ok);
    if (!ok) priority = TToDoItem::cDefaultPriority;
    return priority >= 0 && priority <= 4 ? QString::fromLatin1(cNames[priority]) : Cell;
}

TToDoListProjectFrame::TToDoListProjectFrame(QWidget* Parent, TProject& Project)
    : TProjectFrame(Parent)
    , FProject(&Project) {
    setObjectName(QStringLiteral("ToDoListFrame"));
    EditItem = [](TToDoItem& Item) { return Item.Edit(); };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FTree = new TXPTreeList(this);
    FTree->setObjectName(QStringLiteral("MainTree"));
    layout->addWidget(FTree);
    // The columns are created in the order of TToDoColumn, because the enum values serve as column
    // indexes throughout the frame.
    const std::pair<const char*, const char*> columns[] = {
        {"Column_Done", "Done"},         {"Column_ActionItem", "Action Item"},
        {"Column_Priority", "Priority"}, {"Column_Document", "Document"},
        {"Column_Owner", "Owner"},       {"Column_Category", "Category"}};
    for (const auto& [name, caption] : columns)
        FTree->CreateColumn(QString::fromLatin1(name), QString::fromLatin1(caption));
    FTree->Columns(eToDo_ActionItem)->SetWidth(260);
    FTree->SetOptions(TdxTreeListOptions{aoColumnSizing});
    FTree->SelectionDrawStyle = sdsDefault;
    FTree->ReadOnly = true;
    FMenu = new QMenu(this);
    FMenu->setObjectName(QStringLiteral("PopupMenu"));
    const auto item = [&](const char* Name, const char* Caption, void (TToDoListProjectFrame::*Handler)()) {
        QAction* action = FMenu->addAction(QString::fromLatin1(Caption));
        action->setObjectName(QString::fromLatin1(Name));
        connect(action, &QAction::triggered, this, [this, Handler] { (this->*Handler)(); });
        return action;
    };
    FGotoSource = item("MenuItem_GotoSource", "&Goto Source", &TToDoListProjectFrame::GotoSource);
    FAdd = item("MenuItem_Add", "&Add Project To-Do Item", &TToDoListProjectFrame::AddProjectItem);
    FEdit = item("MenuItem_Edit", "&Edit", &TToDoListProjectFrame::EditFocused);
    FDelete = item("MenuItem_Delete", "De&lete", &TToDoListProjectFrame::DeleteFocused);
    FMenu->addSeparator();
    FShowCompleted = FMenu->addAction(QStringLiteral("Show Com&pleted Items"));
    FShowCompleted->setObjectName(QStringLiteral("MenuItem_ShowCompleted"));
    FShowCompleted->setCheckable(true);
    // Flips the one bit and leaves the others: 5 becomes 4, and 4 becomes 5. The signal is
    // triggered, which setChecked does not emit, so UpdateMenu can set the tick without coming
    // back here.
    connect(FShowCompleted, &QAction::triggered, this,
            [this] { ApplyFilters(FFilters ^ eToDo_ShowCompleted); });
    FReport = item("MenuItem_GenerateReport", "&Report...", &TToDoListProjectFrame::GenerateReport);
    FTree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FTree, &QWidget::customContextMenuRequested, this, [this](const QPoint& At) {
        // Brings the entries in line with the focused row just before they are seen.
        UpdateMenu();
        FMenu->popup(FTree->viewport()->mapToGlobal(At));
    });
    connect(FTree, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& Index) {
        if (!Index.isValid()) return;
        // A double click in the Done column flips the flag; in the other columns it opens the
        // edit.
        if (Index.column() == eToDo_Done)
            SetDone(FTree->Values(FTree->FocusedNode(), eToDo_Done) != QLatin1String("True"));
        else
            EditFocused();
    });
    FCaption = FProject->IsFreeDocumentsProject() ? QStringLiteral("To-Do Items For Free Documents")
                                                  : QStringLiteral("To-Do Items For Project ") +
                                                        QFileInfo(FProject->GetFullPath()).fileName();
    FProject->ToDoManager().SetFrame(this);
    // Must come before Reload, which leaves out rows according to FFilters.
    FFilters = ReadToDoFilters();
    Reload();
    UpdateMenu();
}

TToDoListProjectFrame::~TToDoListProjectFrame() {
    // FProject is null once ManagerDestroyed has run, and then there is no manager left to detach
    // from.
    if (FProject) FProject->ToDoManager().SetFrame(nullptr);
    // An exception leaving a destructor would end the program, so a failed write is swallowed
    // here.
    try {
        WriteToDoFilters(FFilters);
    } catch (...) {
        // A store that cannot be written keeps the filters it had.
    }
}

// The manager owns the items, so the row pointers must go with it. With FProject null, Reload and
// the project commands that test it return early.
void TToDoListProjectFrame::ManagerDestroyed() {
    FProject = nullptr;
    FRows.clear();
    FTree->ClearNodes();
}

void TToDoListProjectFrame::ApplyFilters(uint32_t Filters) {
    FFilters = Filters;
    UpdateMenu();
    Reload();
    // Called after this frame has its new state, as the form then applies the same filters to the
    // other pages.
    if (OnFilterChanged) OnFilterChanged(FFilters);
}

// The row number of the focused node is also the index into FRows. Without a focused node, or with
// a row outside the list, the answer is null, which callers must check.
TToDoItem* TToDoListProjectFrame::FocusedItem() const {
    TdxTreeListNode* node = FTree->FocusedNode();
    const int row = node ? TXPTreeList::RowIndex(node) : -1;
    return row >= 0 && row < int(FRows.size()) ? FRows[size_t(row)] : nullptr;
}

void TToDoListProjectFrame::Reload() {
    // No rebuild while GotoSource is at work, so the rows stay as they are while it uses the
    // focused item.
    if (FNavigating > 0 || !FProject) return;
    // Taken before the rows are cleared, as the fallback when RestoreNodeState finds no row to
    // focus.
    const int focused = FTree->FocusedNode() ? TXPTreeList::RowIndex(FTree->FocusedNode()) : -1;
    // The rows are found again by their values, so an item keeps the focus and the selection
    // when rows before it come or go; by its place when its own values changed.
    FTree->SaveNodeState();
    FTree->BeginUpdate();
    FTree->ClearNodes();
    FRows.clear();
    TToDoManager& manager = FProject->ToDoManager();
    for (int32_t i = 0; i < manager.GetCount(); ++i) {
        TToDoItem* item = manager.GetItem(i);
        // State 1 means completed. Skipped items get neither a node nor an entry in FRows, so row
        // numbers can differ from the manager's indexes.
        if (!(FFilters & eToDo_ShowCompleted) && item->GetState() == 1) continue;
        FTree->AddNode(nullptr, {});
        // The node and the entry are added as a pair before FillRow, which finds the node by its
        // row number.
        FRows.push_back(item);
        FillRow(int(FRows.size()) - 1, *item);
    }
    FTree->RestoreNodeState();
    // If the focused row was number 4 and its values changed, the new row 4 gets the focus,
    // provided there still is one.
    if (!FTree->FocusedNode() && focused >= 0 && focused < FTree->TopCount())
        FTree->SetFocusedNode(FTree->TopNodes(focused));
    FTree->EndUpdate();
    RefreshRowStates();
}

void TToDoListProjectFrame::FillRow(int Row, const TToDoItem& Item) {
    TdxTreeListNode* node = FTree->TopNodes(Row);
    FTree->SetValues(node, eToDo_Done,
                     Item.GetState() == 1 ? QStringLiteral("True") : QStringLiteral("False"));
    FTree->SetValues(node, eToDo_ActionItem, Item.GetName());
    FTree->SetValues(node, eToDo_Priority, ToDoPriorityName(QString::number(Item.GetPriority())));
    FTree->SetValues(node, eToDo_Document, Item.GetDocument());
    FTree->SetValues(node, eToDo_Owner, Item.GetOwner());
    FTree->SetValues(node, eToDo_Category, Item.GetCategory());
}

// Puts the rows of the document in the current view in bold and rewrites the done flags, without
// rebuilding the tree.
void TToDoListProjectFrame::RefreshRowStates() {
    if (FNavigating > 0) return;
    const InterfacePtr<IClient> client = Client();
    const InterfacePtr<IServerDocumentView> view = client ? client->GetCurrentView() : nullptr;
    const InterfacePtr<IServerDocument> current = view ? view->GetOwnerDocument() : nullptr;
    const QString currentPath = current ? current->GetFileName() : QString();
    for (size_t row = 0; row < FRows.size(); ++row) {
        TdxTreeListNode* node = FTree->TopNodes(int(row));
        // With no current document the path is empty, and the test keeps items that name no
        // document from matching it.
        const bool isCurrent = !currentPath.isEmpty() &&
                               currentPath.compare(FRows[row]->GetDocument(), Qt::CaseInsensitive) == 0;
        QFont font = FTree->font();
        font.setBold(isCurrent);
        for (int column = 0; column <= eToDo_Category; ++column)
            if (QStandardItem* cell = FTree->Model()->itemFromIndex(FTree->IndexOf(node, column)))
                cell->setFont(font);
        FTree->SetValues(node, eToDo_Done,
                         FRows[row]->GetState() == 1 ? QStringLiteral("True") : QStringLiteral("False"));
    }
}

// Gives the document that takes changes to the item, opening it if it is not open yet. Null means
// there is none, and SetDone, EditFocused and DeleteFocused then mark the project modified
// instead. Show also brings the document to the front.
InterfacePtr<IToDoDocument> TToDoListProjectFrame::DocumentOf(const TToDoItem& Item, bool Show) const {
    InterfacePtr<IToDoDocument> document;
    const InterfacePtr<IClient> client = Client();
    if (!client || Item.GetDocument().isEmpty()) return document;
    InterfacePtr<IServerDocument> server = client->GetDocumentByPath(Item.GetDocument());
    if (!server) {
        try {
            server = client->OpenDocument(client->GetDocumentKindFromDocumentPath(Item.GetDocument()),
                                          Item.GetDocument());
        } catch (const ESafecallException&) {
            return document; // no editor takes it: the project keeps the change
        }
    }
    if (!server) return document;
    if (Show) client->ShowDocument(server);
    // A document that does not offer IToDoDocument leaves the result null.
    Supports(server.Get(), document);
    return document;
}

void TToDoListProjectFrame::SetDone(bool Done) {
    TToDoItem* item = FocusedItem();
    if (!item) return;
    const uint8_t oldState = item->GetState();
    // Taken before the state changes, because the document is given the old text along with the
    // new one.
    const QString oldText = item->ToText();
    item->SetState(Done ? 1 : 0);
    if (const InterfacePtr<IToDoDocument> document = DocumentOf(*item, false)) {
        // If the document refuses the update, the item goes back to its former state, and
        // RefreshRowStates below then shows that state again.
        if (!document->ToDo_ItemUpdate(oldText, item->ToText())) item->SetState(oldState);
    } else {
        FProject->SetModified();
    }
    RefreshRowStates();
}

void TToDoListProjectFrame::EditFocused() {
    TToDoItem* item = FocusedItem();
    if (!item) return;
    // The document finds the item by the text it had before the edit.
    const QString before = item->ToText();
    // A cancelled edit ends here, before a document is opened or the project is marked modified.
    if (!EditItem(*item)) return;
    if (const InterfacePtr<IToDoDocument> document = DocumentOf(*item, true))
        document->ToDo_ItemUpdate(before, item->ToText());
    else
        FProject->SetModified();
    // Rewrites just this row, so the rest of the tree keeps its state.
    FillRow(TXPTreeList::RowIndex(FTree->FocusedNode()), *item);
    UpdateMenu();
}

void TToDoListProjectFrame::DeleteFocused() {
    if (!ConfirmNoYes(QStringLiteral("Delete TODO item?"))) return;
    TToDoItem* item = FocusedItem();
    if (!item) return;
    // The removal is passed on as an update whose new text is empty.
    if (const InterfacePtr<IToDoDocument> document = DocumentOf(*item, true))
        document->ToDo_ItemUpdate(item->ToText(), QString());
    else
        FProject->SetModified();
    // The row number is read while the node still exists. Node and FRows entry then go together,
    // which keeps later rows matched to their items: after removing row 2, the old row 3 is 2 in
    // both.
    const int row = TXPTreeList::RowIndex(FTree->FocusedNode());
    FTree->DeleteNode(FTree->FocusedNode());
    FRows.erase(FRows.begin() + row);
    // Last, because the manager owns the item and the steps above still use it or its row.
    FProject->ToDoManager().DeleteItem(item);
    UpdateMenu();
}

// Opening and showing a document can bring notifications back to this frame. While the counter is
// above 0, Reload and RefreshRowStates return at once; being a counter, it also holds for nested
// calls.
void TToDoListProjectFrame::GotoSource() {
    ++FNavigating;
    if (TToDoItem* item = FocusedItem())
        if (const InterfacePtr<IToDoDocument> document = DocumentOf(*item, true))
            document->ToDo_ItemActivate(item->ToText());
    --FNavigating;
}

void TToDoListProjectFrame::AddProjectItem() {
    if (!FProject || FProject->IsFreeDocumentsProject()) return;
    auto item = std::make_unique<TToDoItem>();
    // A cancelled dialog drops the new item and leaves the project unmodified.
    if (!EditItem(*item)) return;
    FProject->SetModified();
    // Ownership moves to the manager, so the local pointer is empty from here on.
    FProject->ToDoManager().AddItem(std::move(item));
    Reload();
    UpdateMenu();
}

void TToDoListProjectFrame::HandleNotification_DocumentClosing(const QString&) {
    if (FProject) FProject->ToDoManager().Refresh(true);
}

void TToDoListProjectFrame::RenameDocument(const QString& OldPath) {
    if (!FProject) return;
    // The items under the old path go first; the refresh then reads the list again.
    FProject->ToDoManager().RemoveItemsOfDocument(OldPath);
    FProject->ToDoManager().Refresh(true);
}

void TToDoListProjectFrame::GenerateReport() {
    if (!FProject) return;
    const QFileInfo project(FProject->GetFullPath());
    // For a project "Demo.v2.prj" the report file is "Demo.v2_ToDo.Rep" in the same folder, since
    // completeBaseName drops just the last suffix. The title keeps the full file name.
    RunTreeListReport(*FTree,
                      project.dir().filePath(project.completeBaseName() + QStringLiteral("_ToDo.Rep")),
                      QString(), QStringLiteral("To-Do List Report For ") + project.fileName());
}

void TToDoListProjectFrame::UpdateMenu() {
    TToDoItem* item = FocusedItem();
    FAdd->setEnabled(FProject && !FProject->IsFreeDocumentsProject());
    // The source can be reached when its document is open, even without a file on disk, or when
    // the file exists.
    const bool hasSource = item && !item->GetDocument().isEmpty() &&
                           ((Client() && Client()->GetDocumentByPath(item->GetDocument())) ||
                            QFileInfo::exists(item->GetDocument()));
    FGotoSource->setEnabled(hasSource);
    FEdit->setEnabled(item != nullptr);
    FDelete->setEnabled(item != nullptr);
    FShowCompleted->setChecked(FFilters & eToDo_ShowCompleted);
    // A greyed entry says what it waits for.
    const auto why = [](QAction* Action, const QString& Reason) {
        const QString shown = Action->isEnabled() ? QString() : Reason;
        Action->setToolTip(shown);
        Action->setStatusTip(shown);
    };
    why(FAdd, QStringLiteral("The free documents are not a project: their items come from their documents"));
    // There are two reasons for this entry: no row is focused, or the focused item has no document
    // that can be found.
    why(FGotoSource, item ? QStringLiteral("The item names no document that is here")
                          : QStringLiteral("Choose a to-do item first"));
    why(FEdit, QStringLiteral("Choose a to-do item first"));
    why(FDelete, QStringLiteral("Choose a to-do item first"));
    FMenu->setToolTipsVisible(true);
}

// ---------------------------------------------------------------------------------------

TToDoListForm::TToDoListForm(QWidget* Owner)
    : TMultiProjectForm(Owner) {
    setObjectName(QStringLiteral("ToDoListForm"));
    setWindowTitle(QStringLiteral("To-Do"));
    SetPanelName(cToDoViewName);
}

void TToDoListForm::FollowWorkspace(TWorkspace* Workspace) {
    FWorkspace = Workspace;
    SynchroniseWithWorkspace();
}

// Rebuilds the pages when the list of project pointers differs in content or order, then sets the
// focused page and reloads the lists. With an unchanged list the pages stay and are just reloaded.
void TToDoListForm::SynchroniseWithWorkspace() {
    if (!FWorkspace) return;
    const std::vector<TProject*>& projects = FWorkspace->ProjectList();
    if (projects != FShownProjects) {
        // Removes from the end, so the remaining page numbers stay valid.
        while (ProjectPanelCount() > 0)
            ProjectRemoved(ProjectPanelCount() - 1);
        FShownProjects.clear();
        for (TProject* project : projects) {
            ProjectAdded(project);
            FShownProjects.push_back(project);
        }
    }
    const auto focused = std::find(projects.begin(), projects.end(), FWorkspace->GetFocusedProject());
    // Pages are added in project order, so a project's place in the list is its page number; -1
    // means no focused project among them.
    FocusedProjectChanged(focused == projects.end() ? -1 : int32_t(focused - projects.begin()));
    for (int32_t i = 0; i < ProjectPanelCount(); ++i)
        if (TToDoListProjectFrame* frame = Frame(i)) frame->Reload();
}

void TToDoListForm::showEvent(QShowEvent* Event) {
    TMultiProjectForm::showEvent(Event);
    SynchroniseWithWorkspace();
}

TToDoListForm* ToDoPanel(TWorkspace& Workspace) {
    if (auto* form = dynamic_cast<TToDoListForm*>(Workspace.Panel(cToDoPanelSlot))) return form;
    auto* form = new TToDoListForm;
    Workspace.SetPanel(cToDoPanelSlot, form);
    // Follows the workspace only when the form is made; later calls return the existing form above
    // without a synchronisation.
    form->FollowWorkspace(&Workspace);
    return form;
}

void TToDoListForm::CreateProjectFrame(QWidget* Page, TProject* Project) {
    if (!Project) return;
    auto* layout = new QVBoxLayout(Page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* frame = new TToDoListProjectFrame(Page, *Project);
    layout->addWidget(frame);
    // A change on this page reaches the others through SynchroniseFilters.
    frame->OnFilterChanged = [this](uint32_t Filters) { SynchroniseFilters(Filters); };
}

TToDoListProjectFrame* TToDoListForm::Frame(int32_t Index) const {
    // Null when the page holds no to-do frame, as when CreateProjectFrame was given no project;
    // the loops over pages test for it.
    return dynamic_cast<TToDoListProjectFrame*>(GetProjectFrame(Index));
}

void TToDoListForm::DocumentActivating(int32_t ProjectIndex, const QString&) {
    ActivateDocumentOnEveryPage(ProjectIndex);
}

// The old path is dropped on each page, whichever project the renamed document belongs to.
void TToDoListForm::DocumentNameChanging(int32_t, const QString& OldPath, const QString&) {
    for (int32_t i = 0; i < ProjectPanelCount(); ++i)
        if (TToDoListProjectFrame* frame = Frame(i)) frame->RenameDocument(OldPath);
}

void TToDoListForm::SynchroniseFilters(uint32_t Filters) {
    // ApplyFilters on another page calls OnFilterChanged, which leads back here. The flag stops
    // that second round, and pages that already have these filters are not reloaded.
    if (FSynchronising) return;
    FSynchronising = true;
    for (int32_t i = 0; i < ProjectPanelCount(); ++i)
        if (TToDoListProjectFrame* frame = Frame(i); frame && frame->Filters() != Filters)
            frame->ApplyFilters(Filters);
    FSynchronising = false;
}

} // namespace atlasdesk
