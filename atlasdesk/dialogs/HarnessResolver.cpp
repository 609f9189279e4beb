/*
 * Finds harness definition problems in a project, lists them against the documents and definitions
 * they touch, and opens a details window for a conflicting, recursive or missing definition.
 * Populate runs before the resolver is shown: it gathers descriptors, lets the finders fill
 * FProblems, builds the tree and applies the filter. The current tree node decides the rows of the
 * lower list, and the current row there decides which problem gets details or a single export.
 * Tree items, rows and two of the details windows keep plain pointers to problems and model
 * objects, which must outlive their use.
 */
#include "atlasdesk/dialogs/HarnessResolver.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/ModelObjects.h"
#include "atlasdesk/model/TextCompare.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/workspace/DocumentDialogs.h"
#include "atlasdesk/workspace/Workspace.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/util/RT_ImageList.h"

namespace atlasdesk {

namespace {

// Stored under cHarnessKindRole in column 0. An item without a stored kind reads back as 0, which
// is eHarnessNode_Project and matches every problem, so a new sort of node must be given its kind.
enum THarnessNodeKind {
    eHarnessNode_Project,
    eHarnessNode_Document,
    eHarnessNode_Descriptor,
    eHarnessNode_Entry
};

constexpr int cHarnessKindRole = Qt::UserRole;
// Holds a pointer as a quintptr: a TConnective in the definition and "Used By" trees, but a
// THDProblem in the resolver's problem list. Read it back as the same type that was stored.
constexpr int cHarnessObjectRole = Qt::UserRole + 1;
// Set by the tree builders and read by the delegate for colouring and by the filters to decide
// which nodes stay.
constexpr int cHarnessMarkedRole = Qt::UserRole + 2;
// Hidden column of the definitions tree with the full document path. Column 0 shows just the file
// name, which two documents in different folders can share, so lookups and problem matching use
// this one.
constexpr int cHarnessPathColumn = 2;
// QColor takes red, green, blue; the hex value beside it has the same three bytes in the order
// blue, green, red.
const QColor cHarnessMarkedColor(0xFF, 0xF5, 0xF0); // $F0F5FF
const QColor cHarnessOverlayColor(0xF5, 0xF5, 0xF5);

// Without a main image list the nodes get an empty icon and the trees still work.
QIcon HarnessImage(int32_t Index) {
    const TImageList* images = MainImageList();
    return images ? images->Icon(Index) : QIcon();
}

QString HarnessFileName(const QString& Path) {
    return QFileInfo(Path).fileName();
}

// Gives null for a null item and also for an item that never had an object stored, because an
// unset role converts to 0. Callers can therefore pass on whatever a Qt signal hands them.
TConnective* HarnessNodeObject(const QTreeWidgetItem* Item) {
    return Item ? reinterpret_cast<TConnective*>(Item->data(0, cHarnessObjectRole).value<quintptr>())
                : nullptr;
}

void SetHarnessNodeObject(QTreeWidgetItem* Item, TConnective* Object) {
    Item->setData(0, cHarnessObjectRole, QVariant::fromValue(reinterpret_cast<quintptr>(Object)));
}

// The label is a plain child of the covered widget and belongs to no layout, so the caller has to
// set its geometry and raise it. It starts hidden, and the filled background is what keeps the
// rows beneath from showing through.
QLabel* MakeHarnessOverlay(QWidget* Over, const QString& Text, const char* Name) {
    auto* overlay = new QLabel(Text, Over);
    overlay->setObjectName(QLatin1String(Name));
    overlay->setAlignment(Qt::AlignCenter);
    overlay->setAutoFillBackground(true);
    QPalette palette = overlay->palette();
    palette.setColor(QPalette::Window, cHarnessOverlayColor);
    overlay->setPalette(palette);
    overlay->hide();
    return overlay;
}

// Marked nodes in their own colour, darker while selected.
class TMarkedNodeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The mark is stored in column 0 only, so the lookup goes through the sibling in that column;
    // this colours the whole row and not just its first cell.
    void initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const override {
        QStyledItemDelegate::initStyleOption(Option, Index);
        if (!Index.sibling(Index.row(), 0).data(cHarnessMarkedRole).toBool()) return;
        Option->backgroundBrush = cHarnessMarkedColor;
        // Each channel drops by 50 and stops at 0: (255, 245, 240) becomes (205, 195, 190). The
        // text is forced to black because the usual highlighted text colour may be too light for
        // this pale shade.
        const QColor dark(std::max(0, cHarnessMarkedColor.red() - 50),
                          std::max(0, cHarnessMarkedColor.green() - 50),
                          std::max(0, cHarnessMarkedColor.blue() - 50));
        Option->palette.setColor(QPalette::Highlight, dark);
        Option->palette.setColor(QPalette::HighlightedText, Qt::black);
    }
};

// Made as a flat list without expanders; the two real trees turn root decoration on again after
// the call.
QTreeWidget* MakeHarnessList(QWidget* Parent, const char* Name, const QStringList& Columns) {
    auto* list = new QTreeWidget(Parent);
    list->setObjectName(QLatin1String(Name));
    list->setHeaderLabels(Columns);
    list->setRootIsDecorated(false);
    return list;
}

// The captions from the top down to a node, to find it again in a rebuilt tree.
QString HarnessNodePath(const QTreeWidgetItem* Item) {
    // Every caption ends in a newline, so levels cannot run together: a type USB in A.Harness
    // under project P gives "P\nA.Harness\nUSB\n". A null item gives an empty path, which no real
    // node has. Siblings with the same caption share one path.
    QString path;
    for (; Item; Item = Item->parent())
        path.prepend(Item->text(0) + u'\n');
    return path;
}

// Records paths and not item pointers, since the items are deleted when the tree is rebuilt.
void CollectHarnessExpanded(QTreeWidgetItem* Item, QSet<QString>& Expanded) {
    if (Item->isExpanded()) Expanded.insert(HarnessNodePath(Item));
    for (int i = 0; i < Item->childCount(); ++i)
        CollectHarnessExpanded(Item->child(i), Expanded);
}

// Sets both states: a node whose path is not in the set is collapsed, even if the rebuild had just
// expanded it.
void RestoreHarnessExpanded(QTreeWidgetItem* Item, const QSet<QString>& Expanded) {
    Item->setExpanded(Expanded.contains(HarnessNodePath(Item)));
    for (int i = 0; i < Item->childCount(); ++i)
        RestoreHarnessExpanded(Item->child(i), Expanded);
}

// The read-only box of a details window's harness type.
QLineEdit* AddHarnessTypeRow(QWidget* Form, QVBoxLayout* Layout) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Harness Type"), Form));
    auto* edit = new QLineEdit(Form);
    edit->setObjectName(QStringLiteral("Edit_HarnessType"));
    edit->setReadOnly(true);
    row->addWidget(edit, 1);
    Layout->addLayout(row);
    return edit;
}

// "&Close" (default, modal result OK) at the right, after the control given.
void AddHarnessCloseRow(QDialog* Form, QVBoxLayout* Layout, QWidget* Leading) {
    auto* buttons = new QHBoxLayout;
    // Leading may be null, in which case the row holds only the stretch and the close button.
    if (Leading) buttons->addWidget(Leading);
    buttons->addStretch();
    auto* close = AddDialogButton(Form, buttons, QStringLiteral("&Close"), "Button_Close");
    close->setDefault(true);
    QObject::connect(close, &QPushButton::clicked, Form, &QDialog::accept);
    Layout->addLayout(buttons);
}

// Accepts null so that rows without a model object, and the null item of a cleared list, simply do
// nothing.
void NavigateToHarnessObject(TConnective* Object) {
    if (Object) Object->NavigateTo();
}

} // namespace

// ---- the resolver

THarnessDefinitionResolverForm::THarnessDefinitionResolverForm(QWidget* Owner, THDProblemFinderList Finders,
                                                               TProject* Project)
    : TServerDialog(Owner)
    , FProject(Project)
    , FFinders(std::move(Finders)) {
    setObjectName(QStringLiteral("HarnessDefinitionResolverForm"));
    setWindowTitle(QStringLiteral("Harness Definition Resolver"));
    // Qt holds back the resize event of a hidden widget until it is about to be shown.
    // PlaceOverlays therefore does not run from here, before the two overlay labels exist.
    resize(720, 560);
    auto* layout = new QVBoxLayout(this);
    // The schematic editor of the installation works on KiCad sheets, which hold no harness
    // connectors, harness entries or harness ports: the user is told where the definitions
    // listed here come from, so that an empty list is not read as a design without harnesses.
    Label_HarnessSources = new QLabel(
        QStringLiteral("The KiCad schematic editor of this installation places no harness connectors, "
                       "harness entries or harness ports: the harness definitions listed here come "
                       "only from the project's harness files (*.Harness)."),
        this);
    Label_HarnessSources->setObjectName(QStringLiteral("Label_HarnessSources"));
    Label_HarnessSources->setWordWrap(true);
    layout->addWidget(Label_HarnessSources);
    auto* split = new QSplitter(Qt::Vertical, this);
    layout->addWidget(split, 1);

    auto* top = new QWidget(split);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    TreeList_HarnessDefinitions =
        MakeHarnessList(top, "TreeList_HarnessDefinitions", {"Harness", "Status", {}});
    TreeList_HarnessDefinitions->setRootIsDecorated(true);
    TreeList_HarnessDefinitions->setColumnHidden(cHarnessPathColumn, true);
    // A view does not take ownership of its delegate, so the tree is passed as parent to have it
    // deleted with the tree.
    TreeList_HarnessDefinitions->setItemDelegate(new TMarkedNodeDelegate(TreeList_HarnessDefinitions));
    TreeList_HarnessDefinitions->header()->resizeSection(0, 420);
    connect(TreeList_HarnessDefinitions, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* Node) { TreeList_HarnessDefinitionsChangeNode(Node); });
    topLayout->addWidget(TreeList_HarnessDefinitions, 1);
    Panel_Overlay =
        MakeHarnessOverlay(TreeList_HarnessDefinitions,
                           QStringLiteral("There are no Harness Definition problems."), "Panel_Overlay");
    CheckBox_OnlyShowProblems = new QCheckBox(QStringLiteral("Show Problems Only"), top);
    CheckBox_OnlyShowProblems->setObjectName(QStringLiteral("CheckBox_OnlyShowProblems"));
    CheckBox_OnlyShowProblems->setChecked(true);
    // The clicked signal comes from user action and not from setChecked, so the initial tick does
    // not run the filter; Populate applies it once the tree has content.
    connect(CheckBox_OnlyShowProblems, &QCheckBox::clicked, this,
            [this] { CheckBox_OnlyShowProblemsClick(); });
    topLayout->addWidget(CheckBox_OnlyShowProblems);

    auto* bottom = new QWidget(split);
    auto* bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    TreeList_Problems =
        MakeHarnessList(bottom, "TreeList_Problems", {"Problem", "Harness Type", "Description"});
    TreeList_Problems->setContextMenuPolicy(Qt::CustomContextMenu);
    // Opens the details of the current row, the same path as the button takes; the double click
    // has already made its row current.
    connect(TreeList_Problems, &QTreeWidget::itemDoubleClicked, this, [this] { Button_DetailsClick(); });
    bottomLayout->addWidget(TreeList_Problems, 1);
    Panel_ProblemsOverlay =
        MakeHarnessOverlay(TreeList_Problems, QStringLiteral("No Problems"), "Panel_ProblemsOverlay");
    PopupMenu_Problems = new QMenu(this);
    PopupMenu_Problems->setObjectName(QStringLiteral("PopupMenu_Problems"));
    MenuItem_ExportSelected = PopupMenu_Problems->addAction(QStringLiteral("Export Selected Problem"));
    MenuItem_ExportSelected->setObjectName(QStringLiteral("MenuItem_ExportSelected"));
    connect(MenuItem_ExportSelected, &QAction::triggered, this, [this] { Button_ExportSelectedClick(); });
    MenuItem_ExportAll = PopupMenu_Problems->addAction(QStringLiteral("Export All"));
    MenuItem_ExportAll->setObjectName(QStringLiteral("MenuItem_ExportAll"));
    connect(MenuItem_ExportAll, &QAction::triggered, this, [this] { Button_ExportAllClick(); });
    // For a scroll area such as a tree, Qt reports this position in viewport coordinates. Mapping
    // from the tree itself would shift the menu by the height of the header.
    connect(TreeList_Problems, &QWidget::customContextMenuRequested, this, [this](const QPoint& At) {
        PopupMenu_Problems->popup(TreeList_Problems->viewport()->mapToGlobal(At));
    });
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    auto* buttons = new QHBoxLayout;
    Button_Details = AddDialogButton(this, buttons, QStringLiteral("&Details..."), "Button_Details");
    connect(Button_Details, &QPushButton::clicked, this, [this] { Button_DetailsClick(); });
    Button_ExportSelected =
        AddDialogButton(this, buttons, QStringLiteral("&Add To Message Panel"), "Button_ExportSelected");
    connect(Button_ExportSelected, &QPushButton::clicked, this, [this] { Button_ExportSelectedClick(); });
    Button_ExportAll =
        AddDialogButton(this, buttons, QStringLiteral("Add A&ll To Message Panel"), "Button_ExportAll");
    connect(Button_ExportAll, &QPushButton::clicked, this, [this] { Button_ExportAllClick(); });
    buttons->addStretch();
    Button_Close = AddDialogButton(this, buttons, QStringLiteral("&Close"), "Button_Close");
    Button_Close->setDefault(true);
    connect(Button_Close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addLayout(buttons);
}

THarnessDefinitionResolverForm::~THarnessDefinitionResolverForm() = default;

// Can be run again on the same form, as it discards the earlier result first. The plain pointers
// in FNodeProblems go before the problems they point to, and the problems go before the
// descriptors they refer to.
void THarnessDefinitionResolverForm::Populate() {
    FNodeProblems.clear();
    FProblems.clear();
    FDescriptors.Clear();
    // Collect is optional. Without it the descriptor list stays empty, and the finders still run
    // on that empty list.
    if (Collect) Collect(FProject, FDescriptors);
    {
        // The inner block limits the lifetime of the busy object to the search, so it is gone
        // before the trees are filled.
        const THourGlass busy;
        for (const auto& finder : FFinders)
            finder->Find(FDescriptors, FProblems);
    }
    BuildTree();
    // BuildTree leaves no current node, so this call empties the lower list and disables its
    // buttons. That is the state that remains if no node with problems is found below.
    FillProblems(TreeList_HarnessDefinitions->currentItem());
    for (int column = 0; column < 3; ++column)
        TreeList_Problems->resizeColumnToContents(column);
    // The project node comes first in the tree and matches every problem. With one problem or more
    // the loop therefore stops there, and the dialog opens with the complete list; with none it
    // runs off the end and *it is null.
    QTreeWidgetItemIterator it(TreeList_HarnessDefinitions);
    for (; *it; ++it)
        if (!ProblemsOfNode(*it).empty()) break;
    if (*it) {
        TreeList_HarnessDefinitions->setCurrentItem(*it);
        (*it)->setSelected(true);
        FillProblems(*it);
    }
    // Comes last because the filter relies on the marks that BuildTree set and on the current node
    // chosen above.
    ApplyFilter();
}

// Finds or creates the node of a document, so several descriptors from one file end up under one
// node. The search compares full paths and covers only the direct children of the project node.
QTreeWidgetItem* THarnessDefinitionResolverForm::DocumentNode(QTreeWidgetItem* ProjectNode,
                                                              const QString& Path) {
    for (int i = 0; i < ProjectNode->childCount(); ++i)
        if (SameText(ProjectNode->child(i)->text(cHarnessPathColumn), Path)) return ProjectNode->child(i);
    auto* node = new QTreeWidgetItem(ProjectNode, {HarnessFileName(Path), QString(), Path});
    node->setData(0, cHarnessKindRole, eHarnessNode_Document);
    const bool harnessFile = SameText(QFileInfo(Path).suffix(), QStringLiteral("HARNESS"));
    node->setIcon(0, HarnessImage(harnessFile ? 147 : 15));
    return node;
}

// Rebuilds the complete tree from FDescriptors and FProblems, without regard to the filter;
// ApplyFilter removes nodes afterwards. Current node and expansion are lost here and have to be
// restored by the caller.
void THarnessDefinitionResolverForm::BuildTree() {
    // Clearing and refilling can change the current item. The blocker keeps the tree from
    // announcing that, and FBuilding makes the change handler return at once, so no half-built
    // tree is read and no navigation starts.
    const QSignalBlocker quiet(TreeList_HarnessDefinitions);
    FBuilding = true;
    TreeList_HarnessDefinitions->clear();
    if (!FProject) {
        FBuilding = false;
        return;
    }
    auto* project = new QTreeWidgetItem(TreeList_HarnessDefinitions, {FProject->GetProjectFileName()});
    project->setData(0, cHarnessKindRole, eHarnessNode_Project);
    project->setIcon(0, HarnessImage(FProject->GetImageIndex()));
    for (TConnective* object : FDescriptors.Items) {
        IHarnessDescriptor* descriptor = DescriptorOf(object);
        // An object that yields no descriptor gets no node.
        if (!descriptor) continue;
        QTreeWidgetItem* document = DocumentNode(project, descriptor->GetDocumentPath());
        auto* node = new QTreeWidgetItem(document, {descriptor->GetHarnessType()});
        node->setData(0, cHarnessKindRole, eHarnessNode_Descriptor);
        node->setIcon(0, HarnessImage(148));
        // The node keeps the model object and not the descriptor: navigation needs the object, and
        // ProblemsOfNode gets the descriptor from it again through DescriptorOf.
        SetHarnessNodeObject(node, object);
        for (int32_t i = 0; i < descriptor->GetEntryCount(); ++i) {
            auto* entry = new QTreeWidgetItem(node, {descriptor->GetEntry(i)});
            entry->setData(0, cHarnessKindRole, eHarnessNode_Entry);
            entry->setIcon(0, HarnessImage(149));
        }
        document->setExpanded(true);
    }
    // Adds documents that hold no definition themselves but are touched by a problem, such as one
    // that uses a missing type. Without this their problems could be seen only on the project
    // node. DocumentNode returns the existing node if the document is already listed.
    for (TSourceDocument* document : FProject->LogicalDocuments())
        if (std::any_of(FProblems.begin(), FProblems.end(),
                        [&](const auto& Problem) { return Problem->MatchesDocument(document->FullPath()); }))
            DocumentNode(project, document->FullPath());
    project->setExpanded(true);
    const QIcon status = QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
    // Marks are set in a pass of their own, after the last node has been added. Entry nodes are
    // visited too but never get a mark, as ProblemsOfNode has no match for their kind.
    for (QTreeWidgetItemIterator it(TreeList_HarnessDefinitions); *it; ++it) {
        const bool problems = !ProblemsOfNode(*it).empty();
        (*it)->setData(0, cHarnessMarkedRole, problems);
        if (problems) (*it)->setIcon(1, status);
    }
    FBuilding = false;
}

// The single rule for which problems belong to a node: the project has all of them, a document or
// descriptor has those that say they match it, and an entry or a null node has none. The pointers
// stay owned by FProblems and keep its order.
std::vector<THDProblem*> THarnessDefinitionResolverForm::ProblemsOfNode(QTreeWidgetItem* Node) const {
    std::vector<THDProblem*> problems;
    if (!Node) return problems;
    const int kind = Node->data(0, cHarnessKindRole).toInt();
    for (const auto& problem : FProblems) {
        bool matches = false;
        if (kind == eHarnessNode_Project)
            matches = true;
        else if (kind == eHarnessNode_Document)
            matches = problem->MatchesDocument(Node->text(cHarnessPathColumn));
        else if (kind == eHarnessNode_Descriptor)
            if (IHarnessDescriptor* descriptor = DescriptorOf(HarnessNodeObject(Node)))
                matches = problem->MatchesDescriptor(*descriptor);
        if (matches) problems.push_back(problem.get());
    }
    return problems;
}

// Shows the problems of a node in the lower list and brings buttons and overlay into line with it.
// A null node gives an empty list, disabled buttons and the "No Problems" overlay.
void THarnessDefinitionResolverForm::FillProblems(QTreeWidgetItem* Node) {
    TreeList_Problems->clear();
    FNodeProblems = ProblemsOfNode(Node);
    for (THDProblem* problem : FNodeProblems) {
        auto* row = new QTreeWidgetItem(
            TreeList_Problems, {problem->GetProblemName(), problem->HarnessType, problem->GetDescription()});
        // Stored as a THDProblem pointer, the type FocusedProblem casts back to. The rows must be
        // refilled whenever FProblems is rebuilt.
        row->setData(0, cHarnessObjectRole, QVariant::fromValue(reinterpret_cast<quintptr>(problem)));
    }
    // Making the first row current gives the details and single export buttons a problem to work
    // on straight away.
    if (TreeList_Problems->topLevelItemCount() > 0)
        TreeList_Problems->setCurrentItem(TreeList_Problems->topLevelItem(0));
    const bool rows = TreeList_Problems->topLevelItemCount() > 0;
    Button_Details->setEnabled(rows);
    Button_ExportSelected->setEnabled(rows);
    Button_ExportAll->setEnabled(rows);
    Panel_ProblemsOverlay->setVisible(!rows);
    PlaceOverlays();
}

void THarnessDefinitionResolverForm::TreeList_HarnessDefinitionsChangeNode(QTreeWidgetItem* Node) {
    // While BuildTree is running, marks and nodes are incomplete, so changes of the current node
    // are ignored.
    if (FBuilding) return;
    FillProblems(Node);
    // Only definitions have a place to go to; choosing a project, document or entry node just
    // changes the list below.
    if (Node && Node->data(0, cHarnessKindRole).toInt() == eHarnessNode_Descriptor)
        NavigateToHarnessObject(HarnessNodeObject(Node));
}

void THarnessDefinitionResolverForm::CheckBox_OnlyShowProblemsClick() {
    ShowProblemsOnly = CheckBox_OnlyShowProblems->isChecked();
    ApplyFilter();
}

// Turning the filter off needs a full rebuild, because the filtered nodes were deleted and not
// hidden. Turning it on only removes nodes from the tree as it stands.
void THarnessDefinitionResolverForm::ApplyFilter() {
    QTreeWidget* tree = TreeList_HarnessDefinitions;
    if (!ShowProblemsOnly) {
        QSet<QString> expanded;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            CollectHarnessExpanded(tree->topLevelItem(i), expanded);
        // Must be read before BuildTree, which deletes the current item.
        const QString focused = HarnessNodePath(tree->currentItem());
        BuildTree();
        // If nothing was expanded before, for instance because the tree was empty, the default
        // expansion from BuildTree is kept. Restoring an empty set would collapse every node.
        if (!expanded.isEmpty())
            for (int i = 0; i < tree->topLevelItemCount(); ++i)
                RestoreHarnessExpanded(tree->topLevelItem(i), expanded);
        // If several nodes share the path, the first one becomes current. With no earlier current
        // node the path is empty and nothing matches. The signal is blocked so that restoring the
        // place does not navigate to the object again.
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if (HarnessNodePath(*it) == focused) {
                const QSignalBlocker quiet(tree);
                tree->setCurrentItem(*it);
                break;
            }
    } else {
        const QSignalBlocker quiet(tree);
        // Nodes are collected first and deleted after the walk, since deleting the item under a
        // tree iterator would disturb the walk.
        std::vector<QTreeWidgetItem*> drop;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->data(0, cHarnessKindRole).toInt() == eHarnessNode_Descriptor &&
                !(*it)->data(0, cHarnessMarkedRole).toBool())
                drop.push_back(*it);
        for (QTreeWidgetItem* node : drop)
            delete node;
        // Documents come after descriptors because removing a descriptor can leave its document
        // childless. An unmarked document with two unmarked descriptors loses both above and is
        // dropped here; one with a marked descriptor keeps that child and stays.
        drop.clear();
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->data(0, cHarnessKindRole).toInt() == eHarnessNode_Document &&
                !(*it)->data(0, cHarnessMarkedRole).toBool() && (*it)->childCount() == 0)
                drop.push_back(*it);
        for (QTreeWidgetItem* node : drop)
            delete node;
        // The project goes last, once its documents are gone, and only if it has no mark. Walking
        // from the end keeps the remaining indices valid as items are taken out.
        for (int i = tree->topLevelItemCount() - 1; i >= 0; --i)
            if (!tree->topLevelItem(i)->data(0, cHarnessMarkedRole).toBool() &&
                tree->topLevelItem(i)->childCount() == 0)
                delete tree->takeTopLevelItem(i);
        // With no current node left, the lower list must not go on showing rows of a deleted one.
        if (!tree->currentItem()) FillProblems(nullptr);
    }
    // The message needs both conditions: an empty tree alone could also mean that problems exist
    // but have no node to appear under.
    Panel_Overlay->setVisible(tree->topLevelItemCount() == 0 && FProblems.empty());
    PlaceOverlays();
}

THDProblem* THarnessDefinitionResolverForm::FocusedProblem() const {
    QTreeWidgetItem* row = TreeList_Problems->currentItem();
    return row ? reinterpret_cast<THDProblem*>(row->data(0, cHarnessObjectRole).value<quintptr>()) : nullptr;
}

void THarnessDefinitionResolverForm::Button_DetailsClick() {
    THDProblem* problem = FocusedProblem();
    if (!problem) return;
    hide();
    // Each call checks the type of the problem and returns at once if it is not its own, so the
    // three can be called in a row without a test here.
    ShowConflictingHarnessDefinitionDetails(problem);
    ShowRecursiveHarnessDefinitionDetails(problem, FProblems);
    ShowMissingHarnessDefinitionDetails(problem);
    show();
}

void THarnessDefinitionResolverForm::Button_ExportSelectedClick() {
    if (THDProblem* problem = FocusedProblem()) problem->AddToMessages();
}

void THarnessDefinitionResolverForm::Button_ExportAllClick() {
    // Exports the problems of the current tree node, not those of the whole search, unless the
    // project node is current. Without a current node nothing is exported.
    for (THDProblem* problem : ProblemsOfNode(TreeList_HarnessDefinitions->currentItem()))
        problem->AddToMessages();
}

void THarnessDefinitionResolverForm::PlaceOverlays() {
    for (QLabel* overlay : {Panel_Overlay, Panel_ProblemsOverlay}) {
        // The cast relies on both overlays having been created with a tree as their parent.
        auto* list = static_cast<QTreeWidget*>(overlay->parentWidget());
        // The viewport geometry is in the coordinates of the tree, which is also the parent of the
        // label. The overlay thus covers the rows and leaves the column header visible.
        overlay->setGeometry(list->viewport()->geometry());
        overlay->raise();
    }
}

void THarnessDefinitionResolverForm::resizeEvent(QResizeEvent* Event) {
    TServerDialog::resizeEvent(Event);
    PlaceOverlays();
}

// ---- conflicting details

TConflictingHarnessDefinitionsForm::TConflictingHarnessDefinitionsForm(QWidget* Owner)
    : TServerDialog(Owner) {
    setObjectName(QStringLiteral("ConflictingHarnessDefinitionsForm"));
    setWindowTitle(QStringLiteral("Conflicting Harness Definitions Details"));
    resize(680, 520);
    auto* layout = new QVBoxLayout(this);
    Edit_HarnessType = AddHarnessTypeRow(this, layout);
    layout->addWidget(new QLabel(QStringLiteral("Conflicting Definitions"), this));
    TreeList_HarnessDefinitionVersions =
        MakeHarnessList(this, "TreeList_HarnessDefinitionVersions", {"Version", "Documents"});
    // A click toggles a row in this mode and the number of selected rows has no limit;
    // SelectionChanged cuts the selection back to two.
    TreeList_HarnessDefinitionVersions->setSelectionMode(QAbstractItemView::MultiSelection);
    connect(TreeList_HarnessDefinitionVersions, &QTreeWidget::itemSelectionChanged, this,
            [this] { SelectionChanged(); });
    layout->addWidget(TreeList_HarnessDefinitionVersions, 1);
    auto* comparisons = new QWidget(this);
    comparisons->setObjectName(QStringLiteral("Panel_Comparisons"));
    auto* sides = new QHBoxLayout(comparisons);
    sides->setContentsMargins(0, 0, 0, 0);
    Left = MakeSide(comparisons, "Left", QStringLiteral("Select a harness definition version"));
    Right =
        MakeSide(comparisons, "Right", QStringLiteral("Ctrl + Click on a second harness definition version"));
    // The two sides share the comparison panel evenly.
    sides->addWidget(Left.Panel, 1);
    sides->addWidget(Right.Panel, 1);
    layout->addWidget(comparisons, 2);
    AddHarnessCloseRow(this, layout, nullptr);
}

TConflictingHarnessDefinitionsForm::TSide
TConflictingHarnessDefinitionsForm::MakeSide(QWidget* Parent, const char* Name, const QString& OverlayText) {
    const QString name = QLatin1String(Name);
    TSide side;
    side.Panel = new QWidget(Parent);
    side.Panel->setObjectName(u"Panel_"_qs + name);
    auto* layout = new QVBoxLayout(side.Panel);
    layout->setContentsMargins(0, 0, 0, 0);
    side.Band = new QLabel(QStringLiteral("Not Used"), side.Panel);
    side.Band->setObjectName(u"Band_"_qs + name);
    layout->addWidget(side.Band);
    side.TreeList_HarnessEntries = MakeHarnessList(side.Panel, "", {"Harness Entries"});
    side.TreeList_HarnessEntries->setObjectName(u"TreeList_HarnessEntries_"_qs + name);
    layout->addWidget(side.TreeList_HarnessEntries, 1);
    layout->addWidget(new QLabel(QStringLiteral("Used By"), side.Panel));
    side.TreeList_UsedBy = MakeHarnessList(side.Panel, "", {"Type", "Document"});
    side.TreeList_UsedBy->setObjectName(u"TreeList_UsedBy_"_qs + name);
    QTreeWidget* usedBy = side.TreeList_UsedBy;
    // The row can be null when the list is cleared, which HarnessNodeObject turns into a null
    // object and no navigation.
    connect(usedBy, &QTreeWidget::currentItemChanged, this,
            [](QTreeWidgetItem* Row) { NavigateToHarnessObject(HarnessNodeObject(Row)); });
    // A row that is already current sends no change signal, so the double click is the way to go
    // to its object once more.
    connect(usedBy, &QTreeWidget::itemDoubleClicked, this,
            [](QTreeWidgetItem* Row) { NavigateToHarnessObject(HarnessNodeObject(Row)); });
    layout->addWidget(usedBy, 1);
    side.Overlay = MakeHarnessOverlay(side.Panel, OverlayText, "");
    side.Overlay->setObjectName(u"Panel_"_qs + name + u"Overlay"_qs);
    return side;
}

// Returns a side to its unused look. ShowVersion only appends rows, so this has to run before it
// or the entries of two versions would mix.
void TConflictingHarnessDefinitionsForm::ResetSide(TSide& Side) {
    Side.Band->setText(QStringLiteral("Not Used"));
    Side.TreeList_HarnessEntries->clear();
    Side.TreeList_UsedBy->clear();
    // The overlay lies outside the panel's layout, so it is given the panel's size here each time
    // it is shown.
    Side.Overlay->setGeometry(Side.Panel->rect());
    Side.Overlay->show();
    Side.Overlay->raise();
}

void TConflictingHarnessDefinitionsForm::ShowVersion(TSide& Side, int Version) {
    // An index of -1 means that the side is unused. Returning here leaves the overlay from
    // ResetSide in place with its hint on what to select.
    if (!FProblem || Version < 0 || Version >= int(FProblem->Versions.size())) return;
    const THDVersionInfo& version = *FProblem->Versions[size_t(Version)];
    Side.Overlay->hide();
    // Versions are counted from 0 in the code and from 1 on screen, so index 0 reads "Version 1",
    // matching the list above.
    Side.Band->setText(QStringLiteral("Version ") + QString::number(Version + 1));
    if (version.Descriptor)
        for (int32_t i = 0; i < version.Descriptor->GetEntryCount(); ++i)
            new QTreeWidgetItem(Side.TreeList_HarnessEntries, {version.Descriptor->GetEntry(i)});
    // Adding rows may change the current item; blocking the signal keeps a mere refill from
    // navigating to a user's object.
    const QSignalBlocker quiet(Side.TreeList_UsedBy);
    for (const auto& user : version.Users) {
        auto* row =
            new QTreeWidgetItem(Side.TreeList_UsedBy, {user->TypeName, HarnessFileName(user->DocumentPath)});
        SetHarnessNodeObject(row, user->ModelObject);
    }
}

// Keeps a pointer to the problem for later selection changes, so the problem must outlive the
// form.
void TConflictingHarnessDefinitionsForm::Fill(THDProblem_Conflicting& Problem) {
    FProblem = &Problem;
    Edit_HarnessType->setText(Problem.HarnessType);
    // Clearing and selecting rows sends selection signals. The guard keeps SelectionChanged from
    // running while FLeft and FRight do not yet fit the new rows.
    FGuard = true;
    TreeList_HarnessDefinitionVersions->clear();
    for (size_t v = 0; v < Problem.Versions.size(); ++v) {
        QStringList names;
        for (const QString& path : Problem.Versions[v]->Documents)
            names << HarnessFileName(path);
        new QTreeWidgetItem(TreeList_HarnessDefinitionVersions,
                            {QString::number(v + 1), names.join(QStringLiteral(", "))});
    }
    // The first two versions are compared at the start: three versions give 0 and 1, a single one
    // gives 0 and -1, so the right side keeps its overlay.
    FLeft = Problem.Versions.size() > 0 ? 0 : -1;
    FRight = Problem.Versions.size() > 1 ? 1 : -1;
    for (int v : {FLeft, FRight})
        if (v >= 0) TreeList_HarnessDefinitionVersions->topLevelItem(v)->setSelected(true);
    FGuard = false;
    ResetSide(Left);
    ResetSide(Right);
    ShowVersion(Left, FLeft);
    ShowVersion(Right, FRight);
}

// Keeps at most two versions selected and holds each on its side while it stays selected. With
// rows 0 and 1 shown, clicking row 2 puts it on the right and deselects row 1.
void TConflictingHarnessDefinitionsForm::SelectionChanged() {
    if (FGuard) return;
    QTreeWidget* versions = TreeList_HarnessDefinitionVersions;
    const auto selected = [&](int Row) { return Row >= 0 && versions->topLevelItem(Row)->isSelected(); };
    // Sides whose row was deselected are freed first, so that a newly selected row can take the
    // free place below.
    if (!selected(FLeft)) FLeft = -1;
    if (!selected(FRight)) FRight = -1;
    for (int row = 0; row < versions->topLevelItemCount(); ++row) {
        if (!selected(row) || row == FLeft || row == FRight) continue;
        if (FLeft < 0)
            FLeft = row;
        else
            FRight = row; // replaces any second one
    }
    // The left side is never empty while the right one is in use. With 0 and 1 shown, deselecting
    // row 0 gives -1 and 1, and the swap moves version 1 to the left.
    if (FLeft < 0) std::swap(FLeft, FRight);
    // Writing the selection back would call this handler again, so the guard is up while the rows
    // are brought into line with the two sides.
    FGuard = true;
    for (int row = 0; row < versions->topLevelItemCount(); ++row)
        versions->topLevelItem(row)->setSelected(row == FLeft || row == FRight);
    FGuard = false;
    ResetSide(Left);
    ResetSide(Right);
    ShowVersion(Left, FLeft);
    ShowVersion(Right, FRight);
}

// ---- recursive details

TRecursiveHarnessDefinitionForm::TRecursiveHarnessDefinitionForm(QWidget* Owner)
    : TServerDialog(Owner) {
    setObjectName(QStringLiteral("RecursiveHarnessDefinitionForm"));
    setWindowTitle(QStringLiteral("Recursive Harness Definition Details"));
    resize(480, 480);
    auto* layout = new QVBoxLayout(this);
    TreeList_Harnesses = MakeHarnessList(this, "TreeList_Harnesses", {"Harness Definition"});
    TreeList_Harnesses->setRootIsDecorated(true);
    TreeList_Harnesses->setItemDelegate(new TMarkedNodeDelegate(TreeList_Harnesses));
    layout->addWidget(TreeList_Harnesses, 1);
    CheckBox_ShowOnlyRecursive = new QCheckBox(QStringLiteral("Show Recursive Paths Only"), this);
    CheckBox_ShowOnlyRecursive->setObjectName(QStringLiteral("CheckBox_ShowOnlyRecursive"));
    connect(CheckBox_ShowOnlyRecursive, &QCheckBox::clicked, this,
            [this] { CheckBox_ShowOnlyRecursiveClick(); });
    AddHarnessCloseRow(this, layout, CheckBox_ShowOnlyRecursive);
}

// Takes the other recursive problems along because their descriptors are needed to expand types
// that the chosen one refers to. Only pointers are kept, so the list must stay unchanged while the
// form is open.
void TRecursiveHarnessDefinitionForm::Fill(THDProblem_Recursive& Problem, const THDProblemList& AllProblems) {
    FProblem = &Problem;
    FRecursive.clear();
    for (const auto& problem : AllProblems)
        if (auto* recursive = dynamic_cast<THDProblem_Recursive*>(problem.get()))
            FRecursive.push_back(recursive);
    BuildTree();
}

// Expands the chosen type entry by entry. A branch ends at a plain entry, at a return to the
// chosen type, which is marked, at a type already open on the branch, or at a type with no known
// descriptor.
void TRecursiveHarnessDefinitionForm::BuildTree() {
    TreeList_Harnesses->clear();
    if (!FProblem || !FProblem->Descriptor) return;
    const QString ownType = FProblem->HarnessType;
    // The descriptors an entry of that type expands to.
    const auto descriptorsOf = [this](const QString& Type) {
        // Descriptors from recursive problems of that type are preferred, and there may be
        // several. Only if there are none is the first match among the involved descriptors of
        // this problem used.
        std::vector<IHarnessDescriptor*> descriptors;
        for (THDProblem_Recursive* problem : FRecursive)
            if (SameText(problem->HarnessType, Type) && problem->Descriptor)
                descriptors.push_back(problem->Descriptor);
        if (descriptors.empty())
            for (IHarnessDescriptor* involved : FProblem->Involved)
                if (SameText(involved->GetHarnessType(), Type)) {
                    descriptors.push_back(involved);
                    break;
                }
        return descriptors;
    };
    // The place of a node under its top node, to find it again in a copy of the tree.
    const auto placeOf = [](QTreeWidgetItem* Node) {
        // Lists child indices from the top down, so the third child of the first child gives [0,
        // 2]. The top node itself gives an empty list, which nodeAt answers with the top it was
        // given.
        std::vector<int> place;
        for (; Node->parent(); Node = Node->parent())
            place.insert(place.begin(), Node->parent()->indexOfChild(Node));
        return place;
    };
    const auto nodeAt = [](QTreeWidgetItem* Top, const std::vector<int>& Place) {
        for (int index : Place)
            Top = Top->child(index);
        return Top;
    };
    // The types open on the current branch, without the chosen type, which is tested separately.
    QStringList path;
    // Declared as std::function because the lambda has to call itself, which it does through the
    // captured reference.
    std::function<void(QTreeWidgetItem*, IHarnessDescriptor&)> addEntries;
    addEntries = [&](QTreeWidgetItem* Node, IHarnessDescriptor& Descriptor) {
        for (int32_t i = 0; i < Descriptor.GetEntryCount(); ++i) {
            const QString entry = Descriptor.GetEntry(i);
            auto* child = new QTreeWidgetItem(Node, {entry});
            child->setIcon(0, HarnessImage(149));
            const QString type = ReferredHarnessType(entry);
            if (type.isEmpty()) continue;
            if (SameText(type, ownType)) {
                // This entry closes the circle. It is marked for the delegate and the "recursive
                // paths only" filter, and not expanded further, as that would start the same tree
                // again.
                child->setData(0, cHarnessMarkedRole, true);
                continue;
            }
            // Stops circles that do not pass through the chosen type. If A refers to B, B to C and
            // C back to B, the path is B, C when B comes up again; without this test the recursion
            // would not end.
            if (path.contains(type, Qt::CaseInsensitive)) continue;
            const std::vector<IHarnessDescriptor*> alternatives = descriptorsOf(type);
            if (alternatives.empty()) continue;
            path << type;
            // Every further alternative reads as a tree of its own: a copy of the tree so far.
            QTreeWidgetItem* top = child;
            while (top->parent())
                top = top->parent();
            const std::vector<int> place = placeOf(child);
            // Copies are made before child gets any entries, so each copy holds exactly one
            // alternative below that place. Expanding the first alternative earlier would put its
            // entries into the copies as well.
            for (size_t a = 1; a < alternatives.size(); ++a) {
                QTreeWidgetItem* copy = top->clone();
                TreeList_Harnesses->addTopLevelItem(copy);
                addEntries(nodeAt(copy, place), *alternatives[a]);
            }
            addEntries(child, *alternatives.front());
            // Takes the type off again so that a later entry on another branch can expand it too.
            path.removeLast();
        }
    };
    auto* top = new QTreeWidgetItem(TreeList_Harnesses, {ownType});
    top->setIcon(0, HarnessImage(148));
    addEntries(top, *FProblem->Descriptor);
    TreeList_Harnesses->expandAll();
}

void TRecursiveHarnessDefinitionForm::CheckBox_ShowOnlyRecursiveClick() {
    // Pruning deletes nodes, so both states of the box start from a complete tree.
    BuildTree();
    if (!CheckBox_ShowOnlyRecursive->isChecked()) return;
    // Reports whether a node is marked or has a marked node below it, and deletes children for
    // which that is not so. The children are handled first because they decide whether their
    // parent stays.
    std::function<bool(QTreeWidgetItem*)> prune = [&](QTreeWidgetItem* Node) {
        bool holds = Node->data(0, cHarnessMarkedRole).toBool();
        // Counts down because takeChild moves later children forward; going up would skip the one
        // after a removed child.
        for (int i = Node->childCount() - 1; i >= 0; --i)
            if (prune(Node->child(i)))
                holds = true;
            else
                delete Node->takeChild(i);
        return holds;
    };
    // The copies for alternative descriptors are top nodes of their own, and one without a
    // recursive path is removed as a whole.
    for (int i = TreeList_Harnesses->topLevelItemCount() - 1; i >= 0; --i)
        if (!prune(TreeList_Harnesses->topLevelItem(i))) delete TreeList_Harnesses->takeTopLevelItem(i);
}

// ---- missing details

TMissingHarnessDefinitionForm::TMissingHarnessDefinitionForm(QWidget* Owner)
    : TServerDialog(Owner) {
    setObjectName(QStringLiteral("MissingHarnessDefinitionForm"));
    setWindowTitle(QStringLiteral("Missing Harness Definition Details"));
    resize(560, 360);
    auto* layout = new QVBoxLayout(this);
    Edit_HarnessType = AddHarnessTypeRow(this, layout);
    layout->addWidget(new QLabel(QStringLiteral("Used By"), this));
    TreeList_Referenced =
        MakeHarnessList(this, "TreeList_Referenced", {"Type", "Designator", "Name", "Document"});
    layout->addWidget(TreeList_Referenced, 1);
    AddHarnessCloseRow(this, layout, nullptr);
}

// Copies just the texts into the rows. No reference to the problem is kept, and the rows carry no
// object to navigate to.
void TMissingHarnessDefinitionForm::Fill(THDProblem_Missing& Problem) {
    Edit_HarnessType->setText(Problem.HarnessType);
    TreeList_Referenced->clear();
    for (const auto& user : Problem.Users)
        new QTreeWidgetItem(TreeList_Referenced, {user->TypeName, user->Designator, user->Name,
                                                  HarnessFileName(user->DocumentPath)});
}

void ShowConflictingHarnessDefinitionDetails(THDProblem* Problem) {
    // The cast gives null for another kind of problem and also for a null pointer, so the caller
    // need not test either case.
    auto* conflicting = dynamic_cast<THDProblem_Conflicting*>(Problem);
    if (!conflicting) return;
    TConflictingHarnessDefinitionsForm form;
    form.Fill(*conflicting);
    form.ShowModal();
}

// Needs the full problem list besides the chosen problem, as other recursive problems supply the
// descriptors for nested types.
void ShowRecursiveHarnessDefinitionDetails(THDProblem* Problem, const THDProblemList& AllProblems) {
    auto* recursive = dynamic_cast<THDProblem_Recursive*>(Problem);
    if (!recursive) return;
    TRecursiveHarnessDefinitionForm form;
    form.Fill(*recursive, AllProblems);
    form.ShowModal();
}

void ShowMissingHarnessDefinitionDetails(THDProblem* Problem) {
    auto* missing = dynamic_cast<THDProblem_Missing*>(Problem);
    if (!missing) return;
    TMissingHarnessDefinitionForm form;
    form.Fill(*missing);
    form.ShowModal();
}

void ShowHarnessDefinitionResolver() {
    TWorkspace* workspace = GetCurrentWorkspace();
    if (!workspace) return;
    TProject* project = workspace->GetCurrentProject();
    // Falls back to the first project in the workspace if none is current. With no workspace or no
    // project at all the command ends without showing a window.
    if (!project && !workspace->ProjectList().empty()) project = workspace->ProjectList().front();
    if (!project) return;
    THarnessDefinitionResolverForm form(nullptr, CreateHarnessProblemFinders(project), project);
    // The search is finished before the modal loop starts, so the dialog opens with its list
    // filled and filtered.
    form.Populate();
    form.ShowModal();
}

} // namespace atlasdesk
