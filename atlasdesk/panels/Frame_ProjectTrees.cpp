/*
 * Builds the one-tree frames and turns a click on a row into navigation to a model object. The
 * base constructor makes the tree, sets it up and connects its click, so the derived constructors
 * can take its column and, for violations, fill it at once. A click runs through MainTreeClick to
 * NavigateToTreeRow, which looks the row's stored id up among the live objects. A compile empties
 * the violation tree when it starts and refills it when it ends.
 */
#include "atlasdesk/panels/Frame_ProjectTrees.h"

#include <QHeaderView>
#include <QVBoxLayout>

#include "atlasdesk/model/ModelObjects.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/projects/Project.h"
#include "rtl/controls/widgets/XPTreeList.h"

namespace atlasdesk {

void SetUpNavigationTree(TXPTreeList* Tree) {
    Tree->ClearNodes();
    Tree->ReadOnly = true;
    Tree->SelectionDrawStyle = sdsDefault;
    Tree->SetOptions(TdxTreeListOptions{aoAutoWidth, aoColumnSizing});
    Tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    Tree->setSelectionMode(QAbstractItemView::SingleSelection);
    Tree->header()->setStretchLastSection(true);
    QPalette palette = Tree->palette();
    // The selection stays visible when the list loses the focus.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, Qt::red);
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    Tree->setPalette(palette);
}

TAbstractObject* TreeRowObject(TXPTreeList* Tree, QStandardItem* Node) {
    return Node ? TAbstractObject::FindLiveObject(Tree->NodeData(Node)) : nullptr;
}

bool NavigateToTreeRow(TProject& Project, TXPTreeList& Tree) {
    if (Project.Compiling) return false;
    QStandardItem* node = Tree.FocusedNode();
    // A row with data 0 names no object and stays in the tree; only a row whose id finds nothing
    // below is deleted.
    if (!node || Tree.NodeData(node) == 0) return false;
    TAbstractObject* object = TreeRowObject(&Tree, node);
    if (!object) {
        Tree.DeleteNode(node);
        return false;
    }
    object->NavigateTo();
    return true;
}

// ---------------------------------------------------------------------------------------

TProjectTreeFrame::TProjectTreeFrame(QWidget* Parent, TProject& Project, const QString& ColumnName,
                                     const QString& Caption)
    : TProjectFrame(Parent)
    , FProject(Project) {
    // One counter serves the frames of both kinds: a violation frame made first ends in 1, a
    // single tree frame made next in 2. The derived constructors put their kind in front, so the
    // number stays last.
    static int64_t instances = 0;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    MainTree = new TXPTreeList(this);
    MainTree->setObjectName(QStringLiteral("MainTree"));
    MainTree->CreateColumn(ColumnName, Caption);
    SetUpNavigationTree(MainTree);
    layout->addWidget(MainTree);
    connect(MainTree, &QAbstractItemView::clicked, this, [this] { MainTreeClick(); });
    setObjectName(QStringLiteral("%1%2").arg(objectName()).arg(++instances));
}

// The clicked index is not passed on: the row is the one that has the focus when this runs.
void TProjectTreeFrame::MainTreeClick() {
    NavigateToTreeRow(FProject, *MainTree);
}

TViolationFrame::TViolationFrame(QWidget* Parent, TProject& Project)
    : TProjectTreeFrame(Parent, Project, QStringLiteral("MainTreeColumn1"),
                        QStringLiteral("Affected Objects")) {
    setObjectName(QStringLiteral("ViolationFrame") + objectName());
    MainTreeColumn1 = MainTree->Columns(0);
    FillTree();
}

// Without a violation manager the old rows still go and the tree stays empty.
void TViolationFrame::FillTree() {
    MainTree->BeginUpdate();
    MainTree->ClearNodes();
    if (TViolationManager* violations = Project().ViolationManager())
        violations->AddToTree(MainTree, nullptr);
    MainTree->EndUpdate();
    // Expanding reaches only rows that exist already, so it follows the fill.
    MainTree->expandAll();
}

void TViolationFrame::HandleNotification_ProjectCompiling() {
    // The violations are made anew: rows of the old ones are not kept.
    MainTree->ClearNodes();
}

TSingleTreeFrame::TSingleTreeFrame(QWidget* Parent, TProject& Project)
    : TProjectTreeFrame(Parent, Project, QStringLiteral("Tree_Column1"), QStringLiteral("Objects")) {
    setObjectName(QStringLiteral("SingleTreeFrame") + objectName());
    Tree_Column1 = MainTree->Columns(0);
}

} // namespace atlasdesk
