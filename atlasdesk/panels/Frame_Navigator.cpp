/*
 * Drives a project navigator of four linked lists: the chosen document fills instances, nets and
 * ports, and an object picked there fills the nodes. Rows carry serial ids, so a row can outlive
 * its model object and is looked up again when used. FActiveList names the list the user is
 * working in, which fills and selections leave untouched; FFlattenedSelected keeps the whole
 * design's instances and nets from being replaced. A compile comes as two notifications: the first
 * remembers the channel instances in the editors and clears the lists, the second refills and
 * restores.
 */
#include "atlasdesk/panels/Frame_Navigator.h"

#include <algorithm>
#include <functional>

#include <QCheckBox>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItem>
#include <QVBoxLayout>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/BusStructure.h"
#include "atlasdesk/model/Manage_Signals.h"
#include "atlasdesk/model/ModelObjects.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/SheetSymbols.h"
#include "atlasdesk/navigation/NavigationCalculator.h"
#include "atlasdesk/panels/Frame_ProjectTrees.h"
#include "atlasdesk/panels/NavigatorSettings.h"
#include "atlasdesk/printing/TreeListReport.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/workspace/Workspace.h"
#include "rtl/binding/ClientServer.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/idl/AtlasdeskDocumentInterfaces.h"
#include "rtl/idl/DocumentInterfaces.h"

namespace atlasdesk {

namespace {

// A checked downcast through the model's own class information: a null object or one of another
// class gives null, so callers can chain tests without checking first.
template <class T> T* As(TAbstractObject* Object) {
    return Object && Object->InheritsFrom(T::StaticClass()) ? static_cast<T*>(Object) : nullptr;
}

// A list's drawing is held while it is cleared and filled.
class TListFill {
public:
    // Constructing the guard also empties the list, so a fill that returns early after this point
    // leaves an empty list, not the old rows.
    explicit TListFill(TXPTreeList* List)
        : FList(List) {
        FList->BeginUpdate();
        FList->setUpdatesEnabled(false);
        FList->ClearNodes();
    }
    // Undoes the two holds in reverse order on every way out of a fill, early returns included.
    ~TListFill() {
        FList->setUpdatesEnabled(true);
        FList->EndUpdate();
    }
    TListFill(const TListFill&) = delete;
    TListFill& operator=(const TListFill&) = delete;

private:
    TXPTreeList* FList;
};

// Missing captions come out empty because value(i) gives an empty string past the end: two
// captions on a three-column list blank the third. The caption is written to both the column and
// the model's header so the two agree.
void SetCaptions(TXPTreeList* List, const QStringList& Captions) {
    for (int i = 0; i < List->ColumnCount(); ++i) {
        List->Columns(i)->Caption = Captions.value(i);
        List->Model()->setHeaderData(i, Qt::Horizontal, Captions.value(i));
    }
}

// A row the object adds of itself, with its further columns.
QStandardItem* AddRow(TXPTreeList* List, TAbstractObject* Object, const QString& Second = QString(),
                      const QString& Third = QString()) {
    // The object may build its own row. When it returns none, a plain row is made from its short
    // descriptor and image.
    QStandardItem* node = Object->AddToTree(List, nullptr);
    if (!node)
        node =
            AddTreeObjectNode(List, nullptr, Object->GetShortDescriptor(), Object, Object->GetImageIndex());
    // The column checks let lists with one, two or three columns share this helper; texts for
    // columns a list lacks are dropped.
    if (List->ColumnCount() > 1) List->SetValues(node, 1, Second);
    // The test is for a null string, not an empty one: leaving the argument out gives the object's
    // kind, while an empty but non-null text would be shown as it is.
    if (List->ColumnCount() > 2)
        List->SetValues(node, 2, Third.isNull() ? Object->GetObjectKindString() : Third);
    return node;
}

// A compiled object lies on the physical documents made of its sheet, so a sheet holds
// what lies on any of them.
bool OnDocument(const TSourceDocument* Owner, const TSourceDocument* Document) {
    // The match works one way: an object on a channel's physical document also lies on the logical
    // sheet, but an object owned by the sheet does not lie on its channels.
    return Owner && (Owner == Document || Owner->LogicalDocument == Document);
}

// Removed items are searched too, so a net is still found on a sheet where it has nothing but
// removed items. The net's own owner is tried last.
bool NetLiesOn(const TNet* Net, const TSourceDocument* Document) {
    for (const std::vector<TNetItem*>* items : {&Net->AllNetItems, &Net->RemovedNetItems})
        for (const TNetItem* item : *items)
            if (item && OnDocument(item->OwnerDocument, Document)) return true;
    return OnDocument(Net->OwnerDocument, Document);
}

// The object's own owner is tried first, then what it consists of. A component with one part on
// sheet A and another on sheet B therefore lies on both, and a bus lies wherever one of its wires
// does.
bool LiesOn(TAbstractObject* Object, TSourceDocument* Document) {
    if (OnDocument(Object->OwnerDocument, Document)) return true;
    if (auto* component = As<TFullComponent>(Object))
        for (int32_t i = 0; i < component->SubParts.GetCount(); ++i)
            if (TAbstractObject* part = component->SubParts.GetItem(i);
                part && OnDocument(part->OwnerDocument, Document))
                return true;
    if (auto* net = As<TNet>(Object)) return NetLiesOn(net, Document);
    if (auto* bus = As<TBus>(Object))
        for (TNet* wire : bus->Wires)
            if (wire && NetLiesOn(wire, Document)) return true;
    return false;
}

// A full component of exactly one part stands for that part.
TAbstractObject* SinglePartOf(TAbstractObject* Object) {
    auto* component = As<TFullComponent>(Object);
    // With no parts or with several, the component stands for itself.
    if (!component || component->SubParts.GetCount() != 1) return Object;
    TAbstractObject* part = component->SubParts.GetItem(0);
    // A null entry falls back to the component, so the result is null only when the argument was.
    return part ? part : Object;
}

// Depth first, a row's children before its next sibling.
template <class F> QStandardItem* WalkRows(TXPTreeList* List, QStandardItem* Start, F&& Visit) {
    // The top rows are collected before the first visit, so the walk goes over the rows that were
    // there at its start.
    std::vector<QStandardItem*> rows;
    for (int i = 0; i < List->TopCount(); ++i)
        rows.push_back(List->TopNodes(i));
    // With a null Start every row is visited until one matches. Otherwise the rows before Start
    // are passed over without a visit, and the walk does not wrap round to them.
    bool started = Start == nullptr;
    std::function<QStandardItem*(QStandardItem*)> walk = [&](QStandardItem* Node) -> QStandardItem* {
        if (Node == Start) started = true;
        // Visit returns true to stop the walk, and that row becomes the result.
        if (started && Visit(Node)) return Node;
        for (int i = 0; i < List->ChildCount(Node); ++i)
            if (QStandardItem* found = walk(List->Child(Node, i))) return found;
        return nullptr;
    };
    for (QStandardItem* row : rows)
        if (QStandardItem* found = walk(row)) return found;
    return nullptr;
}

// The parents are opened first, since a row inside a collapsed parent has no place to scroll to.
// On Tree_Documents a change of the focused row also runs Tree_DocumentsChangeNode, which refills
// the other lists.
void ShowRow(TXPTreeList* List, QStandardItem* Node) {
    for (QStandardItem* parent = List->NodeParent(Node); parent; parent = List->NodeParent(parent))
        List->SetExpanded(parent, true);
    List->SetFocusedNode(Node);
    List->SetSelected(Node, true);
    List->SetExpanded(Node, true);
    List->scrollTo(List->IndexOf(Node, 0));
}

// Gives the document of the view in front, and through the pointer the view itself. The view is
// written even when there is none, so a caller's variable is then null.
InterfacePtr<IServerDocument> CurrentViewDocument(InterfacePtr<IServerDocumentView>* View = nullptr) {
    const InterfacePtr<IClient> client = Client();
    const InterfacePtr<IServerDocumentView> view = client ? client->GetCurrentView() : nullptr;
    if (View) *View = view;
    return view ? view->GetOwnerDocument() : nullptr;
}

void SendWithBuffer(const QString& Process, const QString& Parameters, int32_t Capacity,
                    const InterfacePtr<IServerDocumentView>& View) {
    // The length is counted in UTF-8 bytes, not characters, because that is what is sent.
    QByteArray buffer = Parameters.toUtf8();
    // Parameters must leave room for a closing zero: a capacity of 256 takes at most 255 bytes.
    // Anything longer is not sent at all, since a cut text could name a different object.
    if (buffer.size() >= Capacity) return;
    // The rest is filled with zeros, so the text is terminated and the whole capacity passed on is
    // initialised memory.
    buffer.resize(Capacity, '\0');
    SendProcessMessage(Process, buffer.data(), Capacity, View);
}

// An editor document that shows a sheet as one of its channel instances, and the instance
// it showed when a compile started: the compile rebuilds the physical documents, and the
// editor is switched back to the same instance by name afterwards.
struct TPushedLogicalDocument {
    InterfacePtr<IPhysicalInstanceEditor> Editor;
    QString ViewName;
};

// One list for the whole module: it exists from a compile's start to its end.
std::vector<TPushedLogicalDocument>& PushedLogicalDocuments() {
    static std::vector<TPushedLogicalDocument> pushed;
    return pushed;
}

// The order is shared with showNames and ShowItems: index 3 is the port kind, the caption "Ports"
// and the third array's port action alike. A change in one has to be made in all of them.
constexpr int32_t cShowKinds[6] = {eIdNetLabel, eIdPin,         eIdSheetEntry,
                                   eIdPort,     eIdSheetSymbol, eIdCrossSheet};

} // namespace

// Builds and connects the widgets without adding any rows; the lists stay empty until
// FillDocuments runs.
TNavigationFrame::TNavigationFrame(QWidget* Owner, TProject& Project)
    : TProjectFrame(Owner)
    , FProject(Project) {
    // Several frames live under one owner: each name is its own.
    setObjectName(QStringLiteral("NavigationFrame%1").arg(quintptr(this)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pnlSections = new QSplitter(Qt::Vertical, this);
    pnlSections->setObjectName(QStringLiteral("pnlSections"));
    layout->addWidget(pnlSections);
    // The splitter stacks its children in the order they are added, so the order of the calls
    // below is the order on screen.
    const auto section = [this](const char* Name) {
        auto* widget = new QWidget(pnlSections);
        widget->setObjectName(QString::fromLatin1(Name));
        auto* sectionLayout = new QVBoxLayout(widget);
        sectionLayout->setContentsMargins(0, 0, 0, 0);
        sectionLayout->setSpacing(0);
        pnlSections->addWidget(widget);
        return widget;
    };
    secDocuments = section("secDocuments");
    secInstances = section("secInstances");
    secNets = section("secNets");
    secNodes = section("secNodes");

    TopPanel = new QWidget(secDocuments);
    TopPanel->setObjectName(QStringLiteral("TopPanel"));
    const auto button = [this](const char* Name, const QString& Caption, const QString& Tip) {
        auto* b = new QPushButton(Caption, TopPanel);
        b->setObjectName(QString::fromLatin1(Name));
        b->setToolTip(Tip);
        b->adjustSize();
        return b;
    };
    Button_Navigate = button("Button_Navigate", QStringLiteral("Interactive Navigation"), QString());
    Button_HistoryBackward = button("Button_HistoryBackward", QStringLiteral("<"), QStringLiteral("Back"));
    Button_HistoryForward = button("Button_HistoryForward", QStringLiteral(">"), QStringLiteral("Forward"));
    // The two arrow buttons get a width taken from their height: a hint 24 pixels high gives 28
    // pixels, far less than a push button's usual minimum.
    for (QPushButton* b : {Button_HistoryBackward, Button_HistoryForward})
        b->setFixedWidth(b->sizeHint().height() + 4);
    CheckBox_ShowingSignals = new QCheckBox(QStringLiteral("Show Signals"), TopPanel);
    CheckBox_ShowingSignals->setObjectName(QStringLiteral("CheckBox_ShowingSignals"));
    CheckBox_ShowingSignals->adjustSize();
    Button_NavigationSettings = button("Button_NavigationSettings", QStringLiteral("..."), QString());
    Button_NavigationSettings->setFixedWidth(Button_HistoryBackward->width() + 4);
    // One row is a button with 3 pixels above and 3 below, matching the offset used in
    // LayoutTopPanel; a hint of 24 gives 30.
    FRowHeight = Button_Navigate->sizeHint().height() + 6;
    TopPanel->setFixedHeight(FRowHeight);
    // The panel is a plain QWidget without a resize handler of its own, so its resize events are
    // picked up in eventFilter.
    TopPanel->installEventFilter(this);
    secDocuments->layout()->addWidget(TopPanel);
    connect(Button_Navigate, &QPushButton::clicked, this, [this] { Button_NavigateClick(); });
    connect(Button_HistoryBackward, &QPushButton::clicked, this, [this] { Button_HistoryBackwardClick(); });
    connect(Button_HistoryForward, &QPushButton::clicked, this, [this] { Button_HistoryForwardClick(); });
    connect(CheckBox_ShowingSignals, &QCheckBox::clicked, this, [this] { CheckBox_ShowingSignalsClick(); });
    connect(Button_NavigationSettings, &QPushButton::clicked, this,
            [this] { Button_NavigationSettingsClick(); });

    // Makes one list with its columns, filters, menu and click handler. Column names are built
    // from the list's name, as in "Tree_NetsColumn0".
    const auto list = [this](QWidget* Section, const char* Name, const QStringList& Columns) {
        auto* tree = new TXPTreeList(Section);
        tree->setObjectName(QString::fromLatin1(Name));
        for (int i = 0; i < Columns.size(); ++i)
            tree->CreateColumn(QStringLiteral("%1Column%2").arg(QLatin1String(Name)).arg(i), Columns[i]);
        SetUpNavigationTree(tree);
        // The filter is needed on both objects: mouse presses arrive at the viewport, key releases
        // at the tree itself.
        tree->viewport()->installEventFilter(this);
        tree->installEventFilter(this);
        tree->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(tree, &QWidget::customContextMenuRequested, this, [this, tree](const QPoint& At) {
            // The menu acts on the list it was opened on, also when the keyboard opened it.
            FActiveList = tree;
            PopupmenuPopup();
            Popupmenu->popup(tree->viewport()->mapToGlobal(At));
        });
        connect(tree, &QAbstractItemView::clicked, this, [this, tree] { GridClick(tree); });
        Section->layout()->addWidget(tree);
        return tree;
    };
    Tree_Documents = list(secDocuments, "Tree_Documents", {QStringLiteral("Documents")});
    Tree_Instances = list(secInstances, "Tree_Instances",
                          {QStringLiteral("Instance"), QStringLiteral("Comment"), QStringLiteral("Type")});
    Tree_Nets = list(secNets, "Tree_Nets", {QStringLiteral("Net / Bus"), QStringLiteral("Scope")});
    Tree_Nodes = list(secNodes, "Tree_Nodes",
                      {QStringLiteral("Nodes"), QStringLiteral("Designator"), QStringLiteral("Type")});
    SetCaptions(Tree_Documents, {QStringLiteral("Documents for ") + FProject.GetProjectFileName()});
    // currentChanged also fires for keyboard moves and for focus set by code, so the details
    // follow the focused document however it changed. The connection belongs to the present
    // selection model; a later setModel would replace that model and silence this handler.
    connect(
        Tree_Documents->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex& Current) { Tree_DocumentsChangeNode(Tree_Documents->NodeOf(Current)); });
    connect(Tree_Documents, &QAbstractItemView::doubleClicked, this, [this] { Tree_DocumentsDblClick(); });

    Popupmenu = new QMenu(this);
    Popupmenu->setObjectName(QStringLiteral("Popupmenu"));
    const auto item = [this](QMenu* Menu, const char* Name, const QString& Caption, auto Handler) {
        QAction* action = Menu->addAction(Caption);
        action->setObjectName(QString::fromLatin1(Name));
        connect(action, &QAction::triggered, this, Handler);
        return action;
    };
    CustomItem_CompileAll = item(Popupmenu, "CustomItem_CompileAll", QStringLiteral("Compile All"),
                                 [this] { CustomItem_CompileAllClick(); });
    CustomItem_Analyse = item(Popupmenu, "CustomItem_Analyse", QStringLiteral("Analyse"),
                              [this] { CustomItem_AnalyseClick(); });
    CustomItem_JumpToSeparator = Popupmenu->addSeparator();
    CustomItem_JumpTo = item(Popupmenu, "CustomItem_JumpTo", QStringLiteral("Jump to ..."),
                             [this] { CustomItem_JumpToClick(); });
    Popupmenu->addSeparator();
    // Qt flips a checkable action before it emits triggered, so the shared handler already reads
    // the new state of all four actions.
    const auto method = [&](const char* Name, const QString& Caption) {
        QAction* action = item(Popupmenu, Name, Caption, [this] { CustomItem_HighlightMethodClick(); });
        action->setCheckable(true);
        return action;
    };
    CustomItem_ShowGraph = method("CustomItem_ShowGraph", QStringLiteral("Show &Graph"));
    CustomItem_ZoomOnObjects = method("CustomItem_ZoomOnObjects", QStringLiteral("&Zoom on Objects"));
    CustomItem_MaskObjects = method("CustomItem_MaskObjects", QStringLiteral("&Mask Objects"));
    CustomItem_SelectObjects = method("CustomItem_SelectObjects", QStringLiteral("&Select Objects"));
    Popupmenu->addSeparator();
    CustomItem_report =
        item(Popupmenu, "CustomItem_report", QStringLiteral("Report"), [this] { CustomItem_reportClick(); });
    Popupmenu->addSeparator();
    CustomItem_PortCrossReferences = Popupmenu->addMenu(QStringLiteral("Port Cross References"));
    CustomItem_PortCrossReferences->setObjectName(QStringLiteral("CustomItem_PortCrossReferences"));
    // The ending "_Current" has a meaning: PopupmenuPopup finds the entries that need a sheet by
    // it. A renamed action would no longer be greyed.
    item(CustomItem_PortCrossReferences, "CustomItem_AddCrossRef_Current",
         QStringLiteral("Add To Current Sheet"), [this] { CustomItem_AddCrossRef_CurrentClick(); });
    item(CustomItem_PortCrossReferences, "CustomItem_AddCrossRef_All",
         QStringLiteral("Add To Entire Project"), [this] { CustomItem_AddCrossRef_AllClick(); });
    CustomItem_PortCrossReferences->addSeparator();
    item(CustomItem_PortCrossReferences, "CustomItem_RemoveCrossRef_Current",
         QStringLiteral("Remove From Current Sheet"), [this] { CustomItem_RemoveCrossRef_CurrentClick(); });
    item(CustomItem_PortCrossReferences, "CustomItem_RemoveCrossRef_All",
         QStringLiteral("Remove From Entire Project"), [this] { CustomItem_RemoveCrossRef_AllClick(); });
    CustomItem_Show = Popupmenu->addMenu(QStringLiteral("Show"));
    CustomItem_Show->setObjectName(QStringLiteral("CustomItem_Show"));
    const char* const showNames[6] = {"Net Labels", "Pins",          "Sheet Entries",
                                      "Ports",      "Sheet Symbols", "Cross-Sheet"};
    for (int i = 0; i < 6; ++i) {
        ShowItems[i] = item(CustomItem_Show, "CustomItem_ShowObjects", QString::fromLatin1(showNames[i]),
                            [this] { CustomItem_ShowObjectsClick(); });
        // Replaces the common name given above with a numbered one, so "Ports" becomes
        // CustomItem_Show3.
        ShowItems[i]->setObjectName(QStringLiteral("CustomItem_Show%1").arg(i));
        ShowItems[i]->setCheckable(true);
    }
    // The list's context menu handler has called this already; the second run reads the same state
    // and sets the same values.
    connect(Popupmenu, &QMenu::aboutToShow, this, [this] { PopupmenuPopup(); });
    UpdateButtons();
}

// ---------------------------------------------------------------------------------------
// Filling the lists

void TNavigationFrame::FillDocuments() {
    {
        // The inner block ends the hold on drawing before the first row is focused and scrolled to
        // below.
        TListFill fill(Tree_Documents);
        const auto add = [this](TSourceDocument* Document) {
            if (Document)
                AddTreeObjectNode(Tree_Documents, nullptr, Document->GetLongDescriptor(), Document,
                                  Document->GetImageIndex());
        };
        // Compiled documents come first, then the physical ones not yet listed. A sheet with one
        // instance gets only its own row; a sheet with three channels gets its row and three more.
        const std::vector<TSourceDocument*>& compiled = FProject.CompiledDocuments;
        for (TSourceDocument* document : compiled)
            add(document);
        for (TSourceDocument* document : FProject.PhysicalDocuments)
            if (document && document->IsPhysical &&
                std::find(compiled.begin(), compiled.end(), document) == compiled.end() &&
                !StandsForItsSheet(document))
                add(document);
        // The whole design captions itself, not as its top sheet.
        if (TSourceDocument* flattened = FProject.FlattenedDocument())
            flattened->AddToTree(Tree_Documents, nullptr);
    }
    if (Tree_Documents->TopCount() == 0) return;
    QStandardItem* first = Tree_Documents->TopNodes(0);
    Tree_Documents->scrollTo(Tree_Documents->IndexOf(first, 0));
    // Focusing the row that is current already emits no change signal, so the details are filled
    // directly. Otherwise the signal does it, and calling both would fill twice.
    if (Tree_Documents->FocusedNode() == first)
        Tree_DocumentsChangeNode(first);
    else
        Tree_Documents->SetFocusedNode(first);
}

bool TNavigationFrame::IsFlattened(TAbstractObject* Object) const {
    // The null test matters: without a flattened document, a null object would otherwise compare
    // equal to it.
    return Object && Object == FProject.FlattenedDocument();
}

void TNavigationFrame::ShowObjectDetails(TAbstractObject* Object) {
    // Callers pass the result of a lookup straight in; null leaves the lists as they are.
    if (!Object) return;
    // A document refills instances, nets or signals, and ports. Any other object changes only the
    // nodes, so the lists it was picked from keep their rows.
    if (auto* document = As<TSourceDocument>(Object)) {
        FillInstances(document);
        if (CheckBox_ShowingSignals->isChecked())
            FillSignals(document);
        else
            FillNetsAndBuses(document);
        FillNodesWithPorts(document);
    } else {
        FillNodes(Object);
    }
    // The rows just replaced may include the one last pressed, so the pointed row is forgotten.
    FPointedNode = QPersistentModelIndex();
}

void TNavigationFrame::FillInstances(TSourceDocument* Document) {
    // The list in use keeps its rows, or the user would lose the place in it. When the whole
    // design is chosen its content stays too, until another document is picked.
    if (FActiveList == Tree_Instances || FFlattenedSelected) return;
    TListFill fill(Tree_Instances);
    TSourceDocument* flattened = FProject.FlattenedDocument();
    // After a compile with a flattened design the objects are read from there and narrowed down
    // with LiesOn. Without one, the document's own collection is used.
    TSourceDocument* source = flattened ? flattened : Document;
    // Choosing the flattened document switches the narrowing off, so objects of all sheets are
    // listed.
    const bool all = IsFlattened(Document);
    for (int32_t i = 0; i < source->Components.GetCount(); ++i)
        if (auto* component = As<TPart>(source->Components.GetItem(i));
            component && (all || LiesOn(component, Document)))
            AddRow(Tree_Instances, component, component->GetComment());
    if (Displayed(eIdSheetSymbol))
        for (int32_t i = 0; i < source->SheetSymbols.GetCount(); ++i)
            if (TAbstractObject* symbol = source->SheetSymbols.GetItem(i);
                symbol && (all || OnDocument(symbol->OwnerDocument, Document)))
                AddRow(Tree_Instances, symbol);
    // Classes are taken from the chosen document itself, not from the flattened design, and need
    // no test of where they lie.
    for (int32_t i = 0; i < Document->ComponentClasses.GetCount(); ++i)
        if (TAbstractObject* componentClass = Document->ComponentClasses.GetItem(i))
            AddRow(Tree_Instances, componentClass);
    if (Tree_Instances->TopCount() > 0) Tree_Instances->SetFocusedNode(Tree_Instances->TopNodes(0));
}

void TNavigationFrame::FillNetsAndBuses(TSourceDocument* Document) {
    if (FActiveList == Tree_Nets || FFlattenedSelected) return;
    TListFill fill(Tree_Nets);
    // FillSignals shares this list and gives it other headings, so they are set back on each fill.
    SetCaptions(Tree_Nets, {QStringLiteral("Net / Bus"), QStringLiteral("Scope")});
    TSourceDocument* flattened = FProject.FlattenedDocument();
    TSourceDocument* source = flattened ? flattened : Document;
    const bool all = IsFlattened(Document);
    for (int32_t i = 0; i < source->Buses.GetCount(); ++i)
        if (auto* bus = As<TConnective>(source->Buses.GetItem(i)); bus && (all || LiesOn(bus, Document)))
            AddRow(Tree_Nets, bus, bus->GetScopeExpression());
    for (int32_t i = 0; i < source->Nets.GetCount(); ++i) {
        auto* net = As<TNet>(source->Nets.GetItem(i));
        // A net that is an element of a bus section is left out here; the nets of a bus are listed
        // by FillNodes when the bus is picked.
        if (!net || (net->IsBusElement && net->BusSectionParent) || !(all || LiesOn(net, Document))) continue;
        AddRow(Tree_Nets, net, net->GetScopeExpression());
    }
    for (int32_t i = 0; i < Document->NetClasses.GetCount(); ++i)
        if (TAbstractObject* netClass = Document->NetClasses.GetItem(i)) AddRow(Tree_Nets, netClass);
}

void TNavigationFrame::FillSignals(TSourceDocument* Document) {
    if (FActiveList == Tree_Nets || FFlattenedSelected) return;
    TListFill fill(Tree_Nets);
    SetCaptions(Tree_Nets, {QStringLiteral("Signal"), QStringLiteral("Width")});
    // The guard has cleared the list by now, so a document without a signal manager shows an empty
    // one under the signal headings.
    if (!Document->HasSignalManager()) return;
    for (TSignal* signal : Document->SignalManager().Signals)
        if (signal) signal->AddToTree(Tree_Nets, nullptr);
}

void TNavigationFrame::SetNodesCaptions(const QString& A, const QString& B, const QString& C) {
    SetCaptions(Tree_Nodes, {A, B, C});
}

void TNavigationFrame::FillNodesWithPorts(TSourceDocument* Document) {
    if (FActiveList == Tree_Nodes) return;
    TListFill fill(Tree_Nodes);
    // The headings are blanked first and stay so when ports are switched off, so an empty list
    // does not claim to show ports.
    SetNodesCaptions(QString(), QString(), QString());
    if (!Document || !Displayed(eIdPort)) return;
    SetNodesCaptions(QStringLiteral("Ports"), QStringLiteral("Name"), QStringLiteral("Type"));
    // Inferred ports are skipped; sheet entries are treated the same way in FillNodes.
    for (int32_t i = 0; i < Document->Ports.GetCount(); ++i)
        if (auto* port = As<TConnective>(Document->Ports.GetItem(i)); port && !port->Inferred)
            AddRow(Tree_Nodes, port, port->GetShortDescriptor());
}

void TNavigationFrame::FillNodes(TAbstractObject* Object) {
    if (FActiveList == Tree_Nodes) return;
    if (As<TBus>(Object)) {
        // A bus's nodes are nets: both lists say so.
        SetCaptions(Tree_Nets, {QStringLiteral("Net / Bus"), QStringLiteral("Scope")});
    }
    // The list is cleared before the type is known, so an object of none of the types below leaves
    // it empty with its former headings.
    TListFill fill(Tree_Nodes);
    if (auto* part = As<TPart>(Object)) {
        SetNodesCaptions(QString(), QString(), QString());
        // With pins switched off in the display settings, the list stays empty and without
        // headings.
        if (!Displayed(eIdPin)) return;
        SetNodesCaptions(QStringLiteral("Component Pins"), QStringLiteral("Designator"),
                         QStringLiteral("Type"));
        for (int32_t i = 0; i < part->Pins.GetCount(); ++i)
            if (TAbstractObject* pin = part->Pins.GetItem(i))
                AddRow(Tree_Nodes, pin, pin->GetShortDescriptor());
    } else if (auto* symbol = As<TSheetSymbol>(Object)) {
        SetNodesCaptions(QString(), QString(), QString());
        if (!Displayed(eIdSheetEntry)) return;
        SetNodesCaptions(symbol->ObjectId == 112 ? QStringLiteral("Code Entries")
                                                 : QStringLiteral("Sheet Entries"),
                         QStringLiteral("Name"), QStringLiteral("Type"));
        for (int32_t i = 0; i < symbol->SheetEntries.GetCount(); ++i)
            if (auto* entry = As<TConnective>(symbol->SheetEntries.GetItem(i)); entry && !entry->Inferred)
                AddRow(Tree_Nodes, entry, entry->GetShortDescriptor());
    } else if (auto* signal = As<TSignal>(Object)) {
        SetNodesCaptions(QStringLiteral("Signal Nodes"), QStringLiteral("Electrical Type"),
                         QStringLiteral("Type"));
        // Walking the kinds on the outside groups the rows by kind, in the order of the
        // enumeration from pin to port, instead of in the order the signal holds its nodes.
        for (int32_t kind = eIdPin; kind <= eIdPort; ++kind) {
            if (!Displayed(kind)) continue;
            for (TSignalNode* node : signal->Nodes)
                if (node && node->NetItem && node->NetItem->ObjectId == kind)
                    AddRow(Tree_Nodes, node->NetItem);
        }
    } else if (auto* net = As<TNet>(Object)) {
        SetNodesCaptions(QStringLiteral("Net Pins"), QStringLiteral("Electrical Type"),
                         QStringLiteral("Type"));
        for (int32_t kind = eIdPin; kind <= eIdPort; ++kind)
            if (Displayed(kind))
                for (TNetItem* item : net->ItemsOfKind(kind))
                    AddRow(Tree_Nodes, item);
        // The ports and sheet entries among the removed items follow after the current ones, ports
        // first, and obey the same display settings.
        for (const int32_t kind : {eIdPort, eIdSheetEntry})
            if (Displayed(kind))
                for (TNetItem* item : net->RemovedNetItems)
                    if (item && item->ObjectId == kind) AddRow(Tree_Nodes, item);
    } else if (auto* bus = As<TBus>(Object)) {
        SetNodesCaptions(QStringLiteral("Bus Nets"), QStringLiteral("Scope"), QStringLiteral("Pin Count"));
        // Wires come before sections, and null entries are skipped. The third column holds the pin
        // count instead of the kind, so a wire with four pins shows "4".
        for (const std::vector<TNet*>* nets : {&bus->Wires, &bus->Sections})
            for (TNet* wire : *nets)
                if (wire)
                    AddRow(Tree_Nodes, wire, wire->GetScopeExpression(),
                           QString::number(wire->GetPins().size()));
    }
}

// ---------------------------------------------------------------------------------------
// Selecting

bool TNavigationFrame::SelectObjectInList(TXPTreeList* List, QStandardItem* StartNode,
                                          TAbstractObject* Object, bool* Found) {
    // The active list counts as found and returns true without being searched or moved, so callers
    // still refresh the details for an object picked there.
    if (Found) *Found = List == FActiveList;
    if (List == FActiveList) return true;
    if (!Object || List->TopCount() == 0) return false;
    // Both sides of the comparison go through SinglePartOf, so a component of one part finds the
    // row of that part and the other way round.
    TAbstractObject* target = SinglePartOf(Object);
    const int64_t id = target->SerialId();
    QStandardItem* found = WalkRows(List, StartNode, [&](QStandardItem* Node) {
        const int64_t rowId = List->NodeData(Node);
        // An id of zero marks a row without an object, which can't match.
        if (rowId == 0) return false;
        if (rowId == id) return true;
        // The row's object is looked up by id, since a compile may have removed it; a dead id
        // gives null and does not match.
        TAbstractObject* rowObject = TAbstractObject::FindLiveObject(rowId);
        return rowObject && SinglePartOf(rowObject) == target;
    });
    if (!found) return false;
    if (Found) *Found = true;
    // This is read before ShowRow moves the focus. The return value tells whether the focus moved,
    // while Found tells whether a row exists; a row focused already gives false and true.
    const bool moved = List->FocusedNode() != found;
    ShowRow(List, found);
    return moved;
}

// Gives the point where searches for a physical document start. Without one it is the first row,
// and null only when the list is empty.
QStandardItem* TNavigationFrame::FirstPhysicalDocumentRow() const {
    for (int i = 0; i < Tree_Documents->TopCount(); ++i)
        if (auto* document = As<TSourceDocument>(TreeRowObject(Tree_Documents, Tree_Documents->TopNodes(i))))
            if (document->IsPhysical) return Tree_Documents->TopNodes(i);
    return Tree_Documents->TopCount() > 0 ? Tree_Documents->TopNodes(0) : nullptr;
}

void TNavigationFrame::SynchroniseDocument(TSourceDocument* Document) {
    // Only physical documents are followed; a logical sheet passed in leaves the list where it is.
    if (!Document || Tree_Documents->TopCount() == 0 || !Document->IsPhysical) return;
    // The only instance of a sheet is listed as the sheet's own row.
    TSourceDocument* listed = StandsForItsSheet(Document) ? Document->LogicalDocument : Document;
    if (SelectObjectInList(Tree_Documents, FirstPhysicalDocumentRow(), listed)) ShowObjectDetails(listed);
}

// For a sheet with one physical document the count is 1 and the answer is true, so the two share a
// row. With two channels the count is 2, and both channels are listed separately. The sheet itself
// has to be among the compiled documents, or there would be no row to share.
bool TNavigationFrame::StandsForItsSheet(const TSourceDocument* Document) const {
    if (!Document || !Document->LogicalDocument) return false;
    const std::vector<TSourceDocument*>& compiled = FProject.CompiledDocuments;
    if (std::find(compiled.begin(), compiled.end(), Document->LogicalDocument) == compiled.end())
        return false;
    return std::count_if(FProject.PhysicalDocuments.begin(), FProject.PhysicalDocuments.end(),
                         [Document](const TSourceDocument* Other) {
                             return Other && Other->IsPhysical &&
                                    Other->LogicalDocument == Document->LogicalDocument;
                         }) == 1;
}

// The persistent index turns invalid when its row is removed, so a press from before a refill
// gives null here.
QStandardItem* TNavigationFrame::PointedNode() const {
    return FPointedList && FPointedNode.isValid() ? FPointedList->NodeOf(FPointedNode) : nullptr;
}

TAbstractObject* TNavigationFrame::PointedObject() const {
    QStandardItem* node = PointedNode();
    return node ? TreeRowObject(FPointedList, node) : nullptr;
}

// Null when no row is focused or its object is gone. The step to the first child is taken once,
// and only for a row that has data but no object of its own.
TAbstractObject* TNavigationFrame::FocusedObject(TXPTreeList* List) const {
    QStandardItem* node = List->FocusedNode();
    if (!node) return nullptr;
    // A row grouping a list stands for its first child's object.
    if (List->NodeData(node) != 0 && !TreeRowObject(List, node) && List->ChildCount(node) > 0)
        node = List->Child(node, 0);
    return TreeRowObject(List, node);
}

TSourceDocument* TNavigationFrame::FocusedDocumentOfList() const {
    return As<TSourceDocument>(FocusedObject(Tree_Documents));
}

// ---------------------------------------------------------------------------------------
// Notifications

void TNavigationFrame::HandleNotification_ObjectNavigated(TAbstractObject* Object) {
    // The documents list moves first, because that can refill instances and nets, and the
    // selection below has to search the new rows. When the whole design is chosen it stays put,
    // since its lists hold all sheets already.
    if (!FFlattenedSelected) {
        TWorkspace* workspace = GetCurrentWorkspace();
        TSourceDocument* focused = workspace ? workspace->GetFocusedDocument() : nullptr;
        // The compiled document the user looks at: the physical document of the focused
        // sheet when the project has one.
        if (focused && focused->Project() == &FProject) {
            // The first physical document of the sheet is taken. If there is none, the focused
            // document itself is passed on, and SynchroniseDocument ignores it unless it is
            // physical.
            TSourceDocument* current = focused;
            for (TSourceDocument* physical : FProject.PhysicalDocuments)
                if (physical && physical->LogicalDocument == focused) {
                    current = physical;
                    break;
                }
            SynchroniseDocument(current);
        }
    }
    // Old highlights are removed, so what remains selected belongs to the object navigated to.
    for (TXPTreeList* list : {Tree_Instances, Tree_Nets, Tree_Nodes})
        if (list != FActiveList) list->ClearSelection();
    // The details follow whenever the object is found: a step back to the object its list
    // shows already must not leave the Nodes of the last one.
    const auto select = [this](TXPTreeList* List, TAbstractObject* Target, bool Details) {
        // Found is used instead of the return value, which is false when the right row has the
        // focus already.
        bool found = false;
        if (Target) SelectObjectInList(List, nullptr, Target, &found);
        if (found && Details) ShowObjectDetails(Target);
    };
    if (!Object) {
    } else if (auto* document = As<TSourceDocument>(Object)) {
        SynchroniseDocument(document);
    } else if (As<TPart>(Object) || As<TSheetSymbol>(Object)) {
        select(Tree_Instances, Object, true);
    } else if (As<TSignal>(Object) || As<TNet>(Object) || As<TBus>(Object)) {
        select(Tree_Nets, Object, true);
    } else if (auto* item = As<TNetItem>(Object)) {
        // A net item is looked for through whatever it belongs to; null targets are skipped, so a
        // pin without a sheet symbol simply goes on to the next line. When its net is found after
        // its part, the net's nodes replace the part's pins.
        select(Tree_Instances, item->Part, true);
        select(Tree_Instances, item->SheetSymbol, true);
        select(Tree_Instances, item, true);
        select(Tree_Nets, item->OwnerNetPhysical, true);
        select(Tree_Nets, item, true);
        select(Tree_Nodes, item, true);
    } else if (Object->ObjectId == eIdSpatialLine) {
        select(Tree_Nets, Object, true);
    } else if (Object->ObjectId == eIdParameter || Object->ObjectId == eIdImplementation) {
        // Parameters and implementations have no nodes to show, so the row is selected and the
        // nodes list is left alone.
        select(Tree_Instances, Object, false);
    }
    UpdateHistoryButtons();
}

// Unlike the fills, this also empties the active list, because after a compile starts none of the
// rows can be relied on.
void TNavigationFrame::ClearAllLists() {
    for (TXPTreeList* list : {Tree_Documents, Tree_Instances, Tree_Nets, Tree_Nodes})
        list->ClearNodes();
    FPointedNode = QPersistentModelIndex();
}

void TNavigationFrame::HandleNotification_ProjectCompiling() {
    // The instance names are read before the compile replaces the physical documents they refer
    // to.
    PushLogicalDocuments();
    ClearAllLists();
    // The flattened row is gone with the others. Left set, the flag would keep later notifications
    // from moving the documents list.
    FFlattenedSelected = false;
}

void TNavigationFrame::HandleNotification_ProjectCompiled() {
    // The list is filled before the editors are restored, because restoring looks for the row of
    // the front editor's channel.
    FillDocuments();
    RestoreLogicalDocuments();
}

void TNavigationFrame::PushLogicalDocuments() {
    std::vector<TPushedLogicalDocument>& pushed = PushedLogicalDocuments();
    // Entries left by a compile whose end was not reported are dropped.
    pushed.clear();
    const InterfacePtr<IClient> client = Client();
    if (!client) return;
    for (TSourceDocument* document : FProject.LogicalDocuments()) {
        InterfacePtr<IPhysicalInstanceEditor> editor;
        // Only sheets open in an editor that can show channel instances are remembered; the others
        // have nothing to restore.
        if (document && Supports(client->GetDocumentByPath(document->FullPath()), editor))
            pushed.push_back({editor, editor->GetCurrentPhysicalViewName()});
    }
}

void TNavigationFrame::RestoreLogicalDocuments() {
    std::vector<TPushedLogicalDocument> pushed;
    // Swapping empties the shared list before an editor is called, so the entries are used once
    // and a call that leads back here finds nothing.
    pushed.swap(PushedLogicalDocuments());
    InterfacePtr<IServerDocument> current = CurrentViewDocument();
    for (TPushedLogicalDocument& entry : pushed) {
        // The call takes a writable character buffer, so the name is converted into a local array
        // that lasts until the call returns.
        QByteArray name = entry.ViewName.toUtf8();
        entry.Editor->SelectPhysicalView(name.data());
        InterfacePtr<IServerDocument> document;
        // All remembered editors are switched back, but the documents list follows only the one in
        // front. Paths are compared without regard to case.
        if (current && Supports(entry.Editor, document) &&
            document->GetFileName().compare(current->GetFileName(), Qt::CaseInsensitive) == 0)
            HandleNotification_PhysicalDocActivated(entry.ViewName);
    }
}

void TNavigationFrame::HandleNotification_DocumentActivating() {
    UpdateButtons();
    if (Tree_Documents->TopCount() == 0 || FFlattenedSelected) return;
    TWorkspace* workspace = GetCurrentWorkspace();
    TSourceDocument* focused = workspace ? workspace->GetFocusedDocument() : nullptr;
    if (!focused) return;
    // A physical row is compared through its logical sheet and another row directly, so the
    // focused sheet matches any of its channels. The first match from the first physical row on is
    // shown.
    QStandardItem* found = WalkRows(Tree_Documents, FirstPhysicalDocumentRow(), [&](QStandardItem* Node) {
        auto* document = As<TSourceDocument>(TreeRowObject(Tree_Documents, Node));
        return document && (document->LogicalDocument ? document->LogicalDocument : document) == focused;
    });
    if (found) ShowRow(Tree_Documents, found);
}

void TNavigationFrame::HandleNotification_PhysicalDocActivated(const QString& ViewName) {
    if (Tree_Documents->TopCount() == 0 || FFlattenedSelected) return;
    // The editor reports an instance by name, which is matched against the room name without
    // regard to case.
    QStandardItem* found = WalkRows(Tree_Documents, FirstPhysicalDocumentRow(), [&](QStandardItem* Node) {
        auto* document = As<TSourceDocument>(TreeRowObject(Tree_Documents, Node));
        return document && document->PhysicalRoomName.compare(ViewName, Qt::CaseInsensitive) == 0;
    });
    if (found) ShowRow(Tree_Documents, found);
}

void TNavigationFrame::HandleNotification_DocumentClosing(const QString& Path) {
    // Closing a document empties the lists only for the free documents project, and only if it was
    // the last one listed. A real project keeps its compiled content when an editor closes.
    if (FProject.IsFreeDocumentsProject() && Tree_Documents->TopCount() == 1) {
        auto* only = As<TSourceDocument>(TreeRowObject(Tree_Documents, Tree_Documents->TopNodes(0)));
        if (!only || only->FullPath().compare(Path, Qt::CaseInsensitive) == 0) ClearAllLists();
    }
    UpdateHistoryButtons();
    UpdateButtons();
}

void TNavigationFrame::HandleNotification_BeginRefresh() {
    for (TXPTreeList* list : {Tree_Documents, Tree_Instances, Tree_Nets, Tree_Nodes})
        list->ClearNodes();
}

void TNavigationFrame::HandleNotification_Refresh() {
    TXPTreeList* active = FActiveList;
    // No list counts as active during the rebuild, otherwise the one in use would keep its old
    // rows. The value is put back at the end.
    FActiveList = nullptr;
    TSourceDocument* document = FocusedDocumentOfList();
    TAbstractObject* instance = FocusedObject(Tree_Instances);
    TAbstractObject* net = FocusedObject(Tree_Nets);
    // The ids are taken now: the lists are rebuilt below.
    const int64_t instanceId = instance ? instance->SerialId() : 0;
    const int64_t netId = net ? net->SerialId() : 0;
    if (document) {
        ShowObjectDetails(document);
        SelectObjectInList(Tree_Documents, nullptr, document);
    }
    // Returns the object even when no row moved, so the caller can still look at its type. An id
    // of zero or of an object that is gone selects nothing.
    const auto reselect = [this](TXPTreeList* List, int64_t Id) {
        TAbstractObject* object = TAbstractObject::FindLiveObject(Id);
        if (object && SelectObjectInList(List, nullptr, object)) ShowObjectDetails(object);
        return object;
    };
    // The list reselected last decides what the nodes show. If the user was in the instances, the
    // net goes first and the instance's pins remain; otherwise the net goes last and its nodes
    // remain.
    if (active == Tree_Instances) {
        reselect(Tree_Nets, netId);
        // A focused row can be a pin or a sheet entry. The details then come from the part it
        // belongs to, or from its sheet symbol when it has no part.
        if (auto* item = As<TNetItem>(reselect(Tree_Instances, instanceId)))
            ShowObjectDetails(item->Part ? static_cast<TAbstractObject*>(item->Part) : item->SheetSymbol);
    } else {
        TAbstractObject* again = reselect(Tree_Instances, instanceId);
        reselect(Tree_Nets, netId);
        // The same kind of row leads to its net here; ShowObjectDetails ignores a net item that
        // has none.
        if (auto* item = As<TNetItem>(again)) ShowObjectDetails(item->OwnerNetPhysical);
    }
    UpdateButtons();
    FActiveList = active;
}

// ---------------------------------------------------------------------------------------
// The user's actions

void TNavigationFrame::GridMouseDown(TXPTreeList* List, QStandardItem* Node) {
    // Held as a model index: a list refilled since leaves none, never a freed row.
    FPointedList = Node ? List : nullptr;
    FPointedNode = Node ? QPersistentModelIndex(Node->index()) : QPersistentModelIndex();
    // A press on a row that is selected already leaves the focus to the tree's own handling.
    if (Node && !List->IsSelected(Node)) List->SetFocusedNode(Node);
    FActiveList = List;
}

void TNavigationFrame::GridClick(TXPTreeList* List) {
    // The list counts as active while the navigation runs, so notifications that arrive meanwhile
    // do not rebuild it under the click. It is released below, so later ones can fill all lists
    // again.
    FActiveList = List;
    NavigateToTreeRow(FProject, *List);
    UpdateButtons();
    FActiveList = nullptr;
    // Navigation can bring an editor to the front; the focus goes back so the user can continue in
    // the list with the keyboard.
    List->setFocus();
}

void TNavigationFrame::Tree_KeyUp(TXPTreeList* List, int Key, Qt::KeyboardModifiers Modifiers) {
    // The first key in a list without a focused row puts the focus on the first row, and the key
    // then acts on that row.
    if (!List->FocusedNode() && List->TopCount() > 0) List->SetFocusedNode(List->TopNodes(0));
    QStandardItem* node = List->FocusedNode();
    if (!node) return;
    if (Key == Qt::Key_Left)
        List->SetExpanded(node, false);
    else if (Key == Qt::Key_Right)
        List->SetExpanded(node, true);
    else if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) &&
             !(Modifiers & (Qt::ShiftModifier | Qt::ControlModifier)))
        GridClick(List);
}

void TNavigationFrame::Tree_DocumentsChangeNode(QStandardItem* Node) {
    TAbstractObject* object = TreeRowObject(Tree_Documents, Node);
    if (object) {
        // The flag is cleared before the fills and set after them. Set too early, it would stop
        // the flattened design from filling its own lists; left cleared, the next notification
        // could replace them.
        FFlattenedSelected = false;
        ShowObjectDetails(object);
    } else if (Node && Tree_Documents->NodeData(Node) != 0) {
        // Its document went with a compile.
        Tree_Documents->DeleteNode(Node);
    }
    FFlattenedSelected = object && IsFlattened(object);
}

void TNavigationFrame::Tree_DocumentsDblClick() {
    TXPTreeList* active = FActiveList;
    // Opening and showing a document can raise notifications; with no active list they may update
    // all of them. The former value returns at the end.
    FActiveList = nullptr;
    if (TSourceDocument* document = FocusedDocumentOfList()) {
        const InterfacePtr<IClient> client = Client();
        if (client) {
            InterfacePtr<IServerDocument> editor = client->GetDocumentByPath(document->FullPath());
            // An editor that is open already is used again; the document is opened only when the
            // client has none for its path.
            if (!editor) editor = client->OpenDocument(document->GetDocumentKind(), document->FullPath());
            if (editor) client->ShowDocument(editor);
            // A channel's document: the editor shows that instance of the sheet.
            InterfacePtr<IPhysicalInstanceEditor> channels;
            if (document->IsPhysical && Supports(editor, channels)) {
                QByteArray room = document->PhysicalRoomName.toUtf8();
                channels->SelectPhysicalView(room.data());
            }
        }
    }
    UpdateButtons();
    FActiveList = active;
    Tree_Documents->setFocus();
}

void TNavigationFrame::UpdateButtons() {
    const InterfacePtr<IServerDocument> document = CurrentViewDocument();
    // Kinds are compared in capitals, so "Sch" and "SCH" are the same. Without a document the kind
    // is empty, which leaves navigation off but the history on.
    const QString kind = document ? document->GetKind().toUpper() : QString();
    const bool navigable = kind == QLatin1String("SCH") || kind == QLatin1String("VHDL") ||
                           kind == QLatin1String("VERILOG") || kind == QLatin1String("C");
    Button_Navigate->setEnabled(navigable);
    Button_NavigationSettings->setEnabled(navigable);
    // Without a document view the history still steps: the workspace shows each step's
    // object whichever editor (if any) is in front. A netlist in the text editor is where
    // the navigation of its nets and parts shows them.
    if (navigable || kind == QLatin1String("SCHLIB") || kind == QLatin1String("EDIF") || !document) {
        UpdateHistoryButtons();
    } else {
        Button_HistoryBackward->setEnabled(false);
        Button_HistoryForward->setEnabled(false);
    }
}

void TNavigationFrame::UpdateHistoryButtons() {
    Button_HistoryBackward->setEnabled(HistoryCanStepBack(FProject));
    Button_HistoryForward->setEnabled(HistoryCanStepForward(FProject));
}

void TNavigationFrame::Button_NavigateClick() {
    if (const InterfacePtr<IProject> project = ModelObjectInterface<IProject>(&FProject))
        project->DM_StartNavigation();
}

void TNavigationFrame::Button_HistoryBackwardClick() {
    HistoryStep(FProject, false);
    // The step may have reached an end of the history, so both buttons are asked for again.
    UpdateHistoryButtons();
}

void TNavigationFrame::Button_HistoryForwardClick() {
    HistoryStep(FProject, true);
    UpdateHistoryButtons();
}

void TNavigationFrame::CheckBox_ShowingSignalsClick() {
    // clicked comes after the box has changed, so ShowObjectDetails reads the new state and
    // chooses nets or signals by it.
    ShowObjectDetails(FocusedObject(Tree_Documents));
}

void TNavigationFrame::Button_NavigationSettingsClick() {
    SendWithBuffer(QStringLiteral("Client:SetupPreferences"),
                   QStringLiteral("Server=Atlasdesk|PageName=Navigation"), 256, nullptr);
}

void TNavigationFrame::PopupmenuPopup() {
    TAbstractObject* pointed = PointedObject();
    const bool document = As<TSourceDocument>(pointed) != nullptr;
    // The jump entry needs a pressed row whose object is not a document. Its caption names that
    // object, so it is set again each time the menu opens.
    CustomItem_JumpTo->setVisible(pointed && !document);
    CustomItem_JumpToSeparator->setVisible(pointed != nullptr);
    if (pointed && !document)
        CustomItem_JumpTo->setText(QStringLiteral("Jump to ") + pointed->GetLongDescriptor());
    // The ticks are read from the project's settings on each opening rather than remembered, so
    // changes made elsewhere show up.
    const THighlightMethodSet methods = GetHighlightMethods(FProject);
    CustomItem_ShowGraph->setChecked(methods.Contains(eHighlight_Graph));
    CustomItem_ZoomOnObjects->setChecked(methods.Contains(eHighlight_Zoom));
    CustomItem_MaskObjects->setChecked(methods.Contains(eHighlight_Dim));
    CustomItem_SelectObjects->setChecked(methods.Contains(eHighlight_Select));
    const TWorkspaceObjectIdSet shown = GetDisplayedObjects(FProject);
    for (int i = 0; i < 6; ++i)
        ShowItems[i]->setChecked(shown.Contains(TWorkspaceObjectId(cShowKinds[i])));
    TAbstractObject* focusedDocument = FocusedObject(Tree_Documents);
    // Analysing compiles one document, so it is offered only from the documents list and not for
    // the flattened design, which is no single file.
    CustomItem_Analyse->setVisible(FActiveList == Tree_Documents && As<TSourceDocument>(focusedDocument) &&
                                   !IsFlattened(focusedDocument));
    // The current sheet's entries need a sheet in front; greyed, they say so.
    TWorkspace* workspace = GetCurrentWorkspace();
    TSourceDocument* focused = workspace ? workspace->GetFocusedDocument() : nullptr;
    const bool sheet =
        focused && focused->GetDocumentKind().compare(QLatin1String("SCH"), Qt::CaseInsensitive) == 0;
    const QString why = sheet ? QString() : QStringLiteral("Show a schematic sheet of the project first");
    for (QAction* action : CustomItem_PortCrossReferences->actions())
        if (action->objectName().endsWith(QLatin1String("_Current"))) {
            action->setEnabled(sheet);
            action->setToolTip(why);
            action->setStatusTip(why);
        }
    // A QMenu shows no tool tips of its actions unless this is switched on, and the reason for a
    // greyed entry would stay hidden.
    CustomItem_PortCrossReferences->setToolTipsVisible(true);
}

void TNavigationFrame::CustomItem_CompileAllClick() {
    InterfacePtr<IServerDocumentView> view;
    CurrentViewDocument(&view);
    // Without a document in front the process compiles the current project.
    SendWithBuffer(QStringLiteral("Atlasdesk:Compile"), QStringLiteral("Action=Compile|ObjectKind=Project"),
                   255, view);
}

void TNavigationFrame::CustomItem_AnalyseClick() {
    auto* document = As<TSourceDocument>(FocusedObject(Tree_Documents));
    if (!document) return;
    // The fixed part takes 48 bytes, and a capacity of 1023 takes 1022 bytes of text, so a path
    // may have up to 974 UTF-8 bytes. With a longer one nothing is sent.
    SendWithBuffer(QStringLiteral("Atlasdesk:Compile"),
                   QStringLiteral("Action=Compile|ObjectKind=Document|DocumentPath=") + document->FullPath(),
                   1023, nullptr);
}

void TNavigationFrame::CustomItem_JumpToClick() {
    // The object is the one under the last press, which need not be the focused row.
    if (TAbstractObject* pointed = PointedObject()) {
        const InterfacePtr<IDMObject> object = ModelObjectInterface<IDMObject>(pointed);
        if (object) BroadcastObjectNavigated(object, 6);
    }
    UpdateButtons();
    FActiveList = nullptr;
}

void TNavigationFrame::CustomItem_HighlightMethodClick() {
    // The set is built anew from all four ticks, and the stored one is replaced as a whole, not
    // toggled.
    THighlightMethodSet methods;
    if (CustomItem_ShowGraph->isChecked()) methods.Include(eHighlight_Graph);
    if (CustomItem_ZoomOnObjects->isChecked()) methods.Include(eHighlight_Zoom);
    if (CustomItem_MaskObjects->isChecked()) methods.Include(eHighlight_Dim);
    if (CustomItem_SelectObjects->isChecked()) methods.Include(eHighlight_Select);
    SetHighlightMethods(FProject, methods);
    // Storing the setting does not touch any list; the broadcast is what makes the panels read it
    // again.
    BroadcastRefresh();
}

void TNavigationFrame::CustomItem_ShowObjectsClick() {
    TWorkspaceObjectIdSet shown;
    // An unticked kind is simply absent from the set. The fills ask for each kind through
    // Displayed, so the change shows once they run again.
    for (int i = 0; i < 6; ++i)
        if (ShowItems[i]->isChecked()) shown.Include(TWorkspaceObjectId(cShowKinds[i]));
    SetDisplayedObjects(FProject, shown);
    BroadcastRefresh();
}

void TNavigationFrame::CustomItem_reportClick() {
    // The report covers the list last used. After a left click has been handled no list is active,
    // and the command does nothing.
    if (!FActiveList) return;
    QString title;
    if (FActiveList == Tree_Nodes) {
        title = QStringLiteral("Items");
    } else if (FActiveList == Tree_Documents) {
        title = QStringLiteral("Documents for ") + FProject.GetProjectFileName();
    } else {
        // The document the list shows: the one chosen in the documents' list, else the focused
        // one, else the project the compile was made of.
        QString name = FProject.GetProjectFileName();
        // For the whole design the project's name is kept. Otherwise a chosen sheet "Top.SchDoc"
        // gives a title such as "Nets in Top.SchDoc".
        if (!FFlattenedSelected) {
            TWorkspace* workspace = GetCurrentWorkspace();
            TSourceDocument* shown = FocusedDocumentOfList();
            if (!shown) shown = workspace ? workspace->GetFocusedDocument() : nullptr;
            if (shown) name = shown->FileName();
        }
        title =
            (FActiveList == Tree_Instances ? QStringLiteral("Instances in ") : QStringLiteral("Nets in ")) +
            name;
    }
    RunTreeListReport(*FActiveList, FProject.GetFullPath(), QString(), title);
}

void TNavigationFrame::CustomItem_AddCrossRef_CurrentClick() {
    TWorkspace* workspace = GetCurrentWorkspace();
    if (TSourceDocument* focused = workspace ? workspace->GetFocusedDocument() : nullptr)
        TSourceDocument::AddCrossReference(ModelObjectInterface<IDocument>(focused));
}

void TNavigationFrame::CustomItem_RemoveCrossRef_CurrentClick() {
    TWorkspace* workspace = GetCurrentWorkspace();
    if (TSourceDocument* focused = workspace ? workspace->GetFocusedDocument() : nullptr)
        TSourceDocument::RemoveCrossReference(ModelObjectInterface<IDocument>(focused));
}

void TNavigationFrame::CustomItem_AddCrossRef_AllClick() {
    InterfacePtr<IServerDocumentView> view;
    CurrentViewDocument(&view);
    SendWithBuffer(QStringLiteral("Sch:CrossReference"), QStringLiteral("Action=AddToProject"), 256, view);
}

void TNavigationFrame::CustomItem_RemoveCrossRef_AllClick() {
    InterfacePtr<IServerDocumentView> view;
    CurrentViewDocument(&view);
    SendWithBuffer(QStringLiteral("Sch:CrossReference"), QStringLiteral("Action=RemoveFromProject"), 256,
                   view);
}

void TNavigationFrame::BroadcastRefresh() {
    // The notification goes out through the client, so other navigation panels can follow as well
    // as this one.
    if (const InterfacePtr<IClient> client = Client())
        client->BroadcastNotification(InterfacePtr<INotification>(
            static_cast<IViewNotification*>(new TViewNotification(cRefreshNavigationPanels))));
}

// ---------------------------------------------------------------------------------------
// Layout and events

void TNavigationFrame::LayoutTopPanel() {
    // Places the buttons from the right edge and the check box at the left, and gives the buttons
    // a second row when they would overlap. At a width of 300 with buttons of 32, 130, 28 and 28
    // pixels, their left edges are 265, 132, 101 and 70.
    const int width = TopPanel->width();
    const int gap = 3;
    int x = width - gap;
    // The row in use is kept as the starting point, so laying out again without a change of width
    // does not make the buttons jump.
    const int y = FSecondRow ? FRowHeight : 0;
    // Right to left: settings, navigate, forward, back.
    for (QPushButton* b :
         {Button_NavigationSettings, Button_Navigate, Button_HistoryForward, Button_HistoryBackward}) {
        x -= b->width();
        b->move(x, y + 3);
        x -= gap;
    }
    // The check box stays in the first row, centred on the button height: 24 and 18 pixels put it
    // at 3 + 3 = 6.
    CheckBox_ShowingSignals->move(gap,
                                  3 + (Button_Navigate->height() - CheckBox_ShowingSignals->height()) / 2);
    const int backLeft = Button_HistoryBackward->x();
    const int checkRight = CheckBox_ShowingSignals->x() + CheckBox_ShowingSignals->width();
    // With the back button at 70, a check box 90 wide ends at 93 and forces the second row. The
    // horizontal positions do not depend on the row, so the same comparison decides the way back
    // and the two states do not alternate.
    if (!FSecondRow && checkRight > backLeft) {
        FSecondRow = true;
        TopPanel->setFixedHeight(2 * FRowHeight);
        for (QPushButton* b :
             {Button_HistoryForward, Button_Navigate, Button_NavigationSettings, Button_HistoryBackward})
            b->move(b->x(), b->y() + FRowHeight);
    } else if (FSecondRow && checkRight <= backLeft) {
        FSecondRow = false;
        TopPanel->setFixedHeight(FRowHeight);
        for (QPushButton* b :
             {Button_HistoryForward, Button_Navigate, Button_NavigationSettings, Button_HistoryBackward})
            b->move(b->x(), b->y() - FRowHeight);
    }
}

void TNavigationFrame::resizeEvent(QResizeEvent* Event) {
    TProjectFrame::resizeEvent(Event);
    LayoutTopPanel();
}

bool TNavigationFrame::eventFilter(QObject* Watched, QEvent* Event) {
    for (TXPTreeList* list : {Tree_Documents, Tree_Instances, Tree_Nets, Tree_Nodes}) {
        // The filter sees the press before the tree does, so the pointed row and the active list
        // are set by the time a click or menu signal follows.
        if (Watched == list->viewport() && Event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(Event);
            GridMouseDown(list, list->NodeOf(list->indexAt(mouse->position().toPoint())));
        } else if (Watched == list && Event->type() == QEvent::KeyRelease) {
            auto* key = static_cast<QKeyEvent*>(Event);
            Tree_KeyUp(list, key->key(), key->modifiers());
        }
    }
    if (Watched == TopPanel && Event->type() == QEvent::Resize) LayoutTopPanel();
    // The events are only observed and then passed on, so the tree still does its own selecting,
    // expanding and scrolling.
    return TProjectFrame::eventFilter(Watched, Event);
}

} // namespace atlasdesk
