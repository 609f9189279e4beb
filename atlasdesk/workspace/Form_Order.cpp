/*
 * Lets the user reorder a workspace's projects or a project's documents in a flat list, by buttons
 * or by dragging. The base form keeps the objects in a fixed array and moves only the rows, each
 * of which carries its object's index. RunOrder fills the form, shows it and, after OK only, has
 * Apply read the rows back in their new order and hand it to the owner. Until then the workspace
 * or project is untouched, so Cancel has nothing to undo.
 */
#include "atlasdesk/workspace/Form_Order.h"

#include <algorithm>

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/workspace/DocumentDialogs.h"
#include "atlasdesk/workspace/Workspace.h"

namespace atlasdesk {

TOrderForm::TOrderForm(QWidget* Owner)
    : TServerDialog(Owner) {
    setObjectName(QStringLiteral("OrderForm"));
    setWindowTitle(QStringLiteral("Project Group Order"));
    resize(360, 300);
    auto* layout = new QHBoxLayout(this);
    FGrid = new TXPTreeList(this);
    FGrid->setObjectName(QStringLiteral("Grid"));
    FGrid->CreateColumn(QStringLiteral("Name"), QString());
    FGrid->setHeaderHidden(true);
    FGrid->setRootIsDecorated(false);
    FGrid->setDragDropMode(QAbstractItemView::InternalMove);
    layout->addWidget(FGrid);
    auto* buttons = new QVBoxLayout;
    connect(AddDialogButton(this, buttons, QStringLiteral("Move &Up"), "Button_MoveUp"),
            &QPushButton::clicked, this, &TOrderForm::MoveUp);
    connect(AddDialogButton(this, buttons, QStringLiteral("Move &Down"), "Button_MoveDown"),
            &QPushButton::clicked, this, &TOrderForm::MoveDown);
    buttons->addStretch();
    AddOkCancelButtons(this, buttons);
    layout->addLayout(buttons);
}

void TOrderForm::AddRow(TConnective* Object, int Position) {
    FObjects.push_back(Object);
    TdxTreeListNode* node = FGrid->AddNode(nullptr, {RowText(Object)});
    // The row stores an index into FObjects, which only grows at its end, so the index stays right
    // wherever the row is moved.
    FGrid->SetNodeData(node, int64_t(FObjects.size() - 1));
    node->setToolTip(RowText(Object));
    // Rows accept no drop onto themselves, so a drag cannot nest one under another; RowObjects
    // reads top rows only and would miss a nested one.
    node->setDropEnabled(false);
    // The new row is last at this point. With four rows now and Position 1, it is taken from 3 and
    // inserted at 1; a negative Position, or one at or past the last row, leaves it at the end.
    if (Position >= 0 && Position < FGrid->TopCount() - 1) {
        auto* model = FGrid->Model();
        const QList<QStandardItem*> row = model->takeRow(model->rowCount() - 1);
        model->insertRow(Position, row);
    }
}

std::vector<TConnective*> TOrderForm::RowObjects() const {
    std::vector<TConnective*> objects;
    for (int i = 0; i < FGrid->TopCount(); ++i)
        objects.push_back(FObjects.at(size_t(FGrid->NodeData(FGrid->TopNodes(i)))));
    return objects;
}

int TOrderForm::FocusedRow() const {
    TdxTreeListNode* node = FGrid->FocusedNode();
    return node ? TXPTreeList::RowIndex(node) : -1;
}

// A row out of range is ignored, which lets both Fill methods ask for row 0 even when the list is
// empty.
void TOrderForm::FocusRow(int Row) {
    if (Row < 0 || Row >= FGrid->TopCount()) return;
    FGrid->SetFocusedNode(FGrid->TopNodes(Row));
    FGrid->scrollTo(FGrid->currentIndex());
}

// To is the index the row has after the move, counted with the row already taken out: in A B C,
// moving 0 to 1 leaves B C, then gives B A C. Focus follows the row, so repeated clicks carry the
// same one along.
void TOrderForm::MoveRow(int From, int To) {
    auto* model = FGrid->Model();
    const QList<QStandardItem*> row = model->takeRow(From);
    model->insertRow(std::min(To, model->rowCount()), row);
    FocusRow(std::min(To, model->rowCount() - 1));
}

void TOrderForm::MoveUp() {
    const int row = FocusedRow();
    // Row 0 and the -1 of no focus both fail this test.
    if (row > 0) MoveRow(row, row - 1);
}

void TOrderForm::MoveDown() {
    const int row = FocusedRow();
    if (row >= 0 && row < FGrid->TopCount() - 1) MoveRow(row, row + 1);
}

// ---------------------------------------------------------------------------------------

TWorkspaceOrderForm::TWorkspaceOrderForm(TWorkspace& Workspace, QWidget* Owner)
    : TOrderForm(Owner)
    , FWorkspace(Workspace) {
    setObjectName(QStringLiteral("WorkspaceOrderForm"));
    setWindowTitle(QStringLiteral("Workspace Order"));
}

QString TWorkspaceOrderForm::RowText(TConnective* Object) const {
    // The cast relies on Fill adding nothing but projects to this form.
    return static_cast<TProject*>(Object)->GetProjectFileName();
}

void TWorkspaceOrderForm::Fill() {
    // The free documents project gets no row, so the order given to SetProjectOrder does not
    // contain it.
    for (TProject* project : FWorkspace.ProjectList())
        if (!project->IsFreeDocumentsProject()) AddRow(project);
    FocusRow(0);
}

void TWorkspaceOrderForm::Apply() {
    std::vector<TProject*> order;
    for (TConnective* object : RowObjects())
        order.push_back(static_cast<TProject*>(object));
    FWorkspace.SetProjectOrder(order);
}

TProjectOrderForm::TProjectOrderForm(TProject& Project, QWidget* Owner)
    : TOrderForm(Owner)
    , FProject(Project) {
    setObjectName(QStringLiteral("ProjectOrderForm"));
    setWindowTitle(QStringLiteral("Project Order for ") + Project.GetProjectFileName());
}

QString TProjectOrderForm::RowText(TConnective* Object) const {
    return QFileInfo(static_cast<TSourceDocument*>(Object)->FullPath()).fileName();
}

void TProjectOrderForm::Fill() {
    const TLogicalDocumentList& list = FProject.LogicalDocumentList();
    for (int32_t i = 0; i < list.ProjectFileCount(); ++i)
        AddRow(list.GetItem(i));
    FocusRow(0);
}

void TProjectOrderForm::Apply() {
    std::vector<TSourceDocument*> order;
    for (TConnective* object : RowObjects())
        order.push_back(static_cast<TSourceDocument*>(object));
    FProject.LogicalDocumentList().SortByOrder(order);
    // Reached after every OK, even if no row was moved.
    FProject.SetModified();
    FProject.RefreshInProjectsPanel();
}

namespace {

// Fill runs here and not in the base constructor because it and RowText are virtual and need the
// finished derived form. True means OK was pressed, not that the order differs.
bool RunOrder(TOrderForm& Form) {
    Form.Fill();
    if (Form.ShowModal() != QDialog::Accepted) return false;
    Form.Apply();
    return true;
}

} // namespace

bool EditWorkspaceOrder(TWorkspace& Workspace) {
    TWorkspaceOrderForm form(Workspace);
    return RunOrder(form);
}

bool EditProjectOrder(TProject& Project) {
    TProjectOrderForm form(Project);
    return RunOrder(form);
}

} // namespace atlasdesk
