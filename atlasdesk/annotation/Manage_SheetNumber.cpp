/*
 * Lists the physical sheet instances of a project in a grid, writes a number into each row and
 * hands the result to the project's annotation manager. LoadControls copies the instance list into
 * FInstances and tags each row with its index there, so rows can be moved while RowInstance still
 * finds the sheet behind them. AnnotateSheetClick and the move buttons change the grid alone; the
 * project's records change when StoreControls runs through ApplyDialog. The hierarchy walk is a
 * free function that the dialog uses as a ranking for its rows.
 */
#include "atlasdesk/annotation/Manage_SheetNumber.h"

#include <algorithm>
#include <deque>

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include "atlasdesk/annotation/AnnotationGrid.h"
#include "atlasdesk/annotation/AnnotationManager.h"
#include "atlasdesk/dialogs/NamedControls.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/PhysicalHierarchy.h"
#include "atlasdesk/projects/Project.h"
#include "rtl/binding/Rt_Dialogs.h"

namespace atlasdesk {

// The result list doubles as the visited set. A document is accepted when it is taken off the
// stack or queue, not when it is put on, so one that was put on twice, or that lies on a parent
// cycle, is still listed once and the walk ends.
std::vector<TSourceDocument*> SheetHierarchyOrder(TSourceDocument* Top,
                                                  const std::vector<TSourceDocument*>& All, bool DepthFirst) {
    std::vector<TSourceDocument*> order;
    if (!Top) return order;
    const auto children = [&All](TSourceDocument* Parent) {
        std::vector<TSourceDocument*> found;
        // A document that names itself as its parent is not taken as its own child.
        for (TSourceDocument* document : All)
            if (document != Parent && document->PhysicalDocumentParent == Parent) found.push_back(document);
        return found;
    };
    const auto seen = [&order](TSourceDocument* Document) {
        return std::find(order.begin(), order.end(), Document) != order.end();
    };
    if (DepthFirst) {
        std::vector<TSourceDocument*> stack{Top};
        while (!stack.empty()) {
            TSourceDocument* document = stack.back();
            stack.pop_back();
            if (seen(document)) continue;
            order.push_back(document);
            const std::vector<TSourceDocument*> below = children(document);
            // Pushed in reverse so that the first child ends up on top of the stack. With children
            // A and B of Top, and A1 below A, this walk gives Top, A, A1, B, while the queue below
            // gives Top, A, B, A1.
            stack.insert(stack.end(), below.rbegin(), below.rend());
        }
    } else {
        std::deque<TSourceDocument*> queue{Top};
        while (!queue.empty()) {
            TSourceDocument* document = queue.front();
            queue.pop_front();
            if (seen(document)) continue;
            order.push_back(document);
            for (TSourceDocument* child : children(document))
                queue.push_back(child);
        }
    }
    return order;
}

TSheetNumberForm::TSheetNumberForm(TProject& AProject, QWidget* Owner)
    : TDialog(Owner, true)
    , FProject(AProject) {
    setObjectName(QStringLiteral("SheetNumberForm"));
    setWindowTitle(QStringLiteral("Annotate Compiled Sheets"));
    resize(640, 420);
    Grid_Sheets = CreateAnnotationGrid(this, "Grid_Sheets");
    static const char* const captions[cColumnCount] = {"Document", "Hierarchy Path", "Sheet Number"};
    static const int widths[cColumnCount] = {180, 240, 110};
    for (int c = 0; c < cColumnCount; ++c) {
        TXPTreeListColumn* column =
            Grid_Sheets->CreateColumn(QStringLiteral("Column_%1").arg(c), QLatin1String(captions[c]));
        column->SetWidth(widths[c]);
        // The sheet number is the one cell a user can type in; StoreControls later saves whatever
        // text stands there.
        column->ReadOnly = c != cSheetNumber;
    }
    // The display order is the user's: the rows are moved, not sorted.
    Grid_Sheets->SetOptions(Grid_Sheets->Options() - TdxTreeListOptions{aoAutoSort, aoAutoSortRefresh});

    Button_AnnotateSheet = new QToolButton(this);
    Button_AnnotateSheet->setObjectName(QStringLiteral("Button_AnnotateSheet"));
    Button_AnnotateSheet->setText(QStringLiteral("Annotate &Sheet"));
    // The arrow opens the menu with the options, while a click on the button proper numbers the
    // rows at once with the options as they are set.
    Button_AnnotateSheet->setPopupMode(QToolButton::MenuButtonPopup);
    auto* dropDown = new QMenu(Button_AnnotateSheet);
    auto* panel = new QWidget(dropDown);
    panel->setObjectName(QStringLiteral("Panel_NumberingOptions"));
    auto* panelLayout = new QHBoxLayout(panel);
    // A button's id is its position in Texts, and the id is what NumberingOrder and
    // NumberingMethod return. The texts must therefore stand in the order of the enum values they
    // are compared with.
    const auto radioGroup = [&](const char* Caption, const QStringList& Texts) {
        auto* box = new QGroupBox(QLatin1String(Caption), panel);
        auto* boxLayout = new QVBoxLayout(box);
        auto* group = new QButtonGroup(this);
        for (int i = 0; i < Texts.size(); ++i) {
            auto* button = new QRadioButton(Texts[i], box);
            group->addButton(button, i);
            boxLayout->addWidget(button);
        }
        panelLayout->addWidget(box);
        return group;
    };
    RadioGroup_NumberingOrder =
        radioGroup("Numbering Order", {SheetNumberOrderText(eSheetNumberOrder_DisplayOrder),
                                       SheetNumberOrderText(eSheetNumberOrder_DepthFirst),
                                       SheetNumberOrderText(eSheetNumberOrder_BreadthFirst)});
    RadioGroup_NumberingMethod =
        radioGroup("Numbering Method", {SheetNumberMethodText(eSheetNumberMethod_Increasing),
                                        SheetNumberMethodText(eSheetNumberMethod_Decreasing)});
    // The action puts the panel with its radio buttons inside the menu and takes ownership of it.
    auto* panelAction = new QWidgetAction(dropDown);
    panelAction->setDefaultWidget(panel);
    dropDown->addAction(panelAction);
    Button_AnnotateSheet->setMenu(dropDown);
    Button_MoveUp = NamedControl<QPushButton>(this, "Button_MoveUp", QStringLiteral("Move &Up"));
    Button_MoveDown = NamedControl<QPushButton>(this, "Button_MoveDown", QStringLiteral("Move &Down"));
    Button_OK = NamedControl<QPushButton>(this, "Button_OK", QStringLiteral("OK"));
    Button_OK->setDefault(true);
    Button_Cancel = NamedControl<QPushButton>(this, "Button_Cancel", QStringLiteral("Cancel"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button_AnnotateSheet);
    buttons->addWidget(Button_MoveUp);
    buttons->addWidget(Button_MoveDown);
    buttons->addStretch(1);
    buttons->addWidget(Button_OK);
    buttons->addWidget(Button_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Grid_Sheets, 1);
    layout->addLayout(buttons);

    connect(Button_AnnotateSheet, &QToolButton::clicked, this, [this] { AnnotateSheetClick(); });
    connect(Button_MoveUp, &QPushButton::clicked, this, [this] { MoveUpClick(); });
    connect(Button_MoveDown, &QPushButton::clicked, this, [this] { MoveDownClick(); });
    connect(Button_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Grid_Sheets->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { UpdateMoveButtons(); });
    // Has to come last: it sets the radio buttons, fills the grid and updates the move buttons, so
    // all of them must exist by now.
    LoadControls();
}

// checkedId gives -1 when no button is checked; that is read as the first option.
int TSheetNumberForm::NumberingOrder() const {
    return std::max(0, RadioGroup_NumberingOrder->checkedId());
}
// A value without a button of its own leaves the current choice as it is.
void TSheetNumberForm::SetNumberingOrder(int Order) {
    if (QAbstractButton* button = RadioGroup_NumberingOrder->button(Order)) button->setChecked(true);
}
int TSheetNumberForm::NumberingMethod() const {
    return std::max(0, RadioGroup_NumberingMethod->checkedId());
}
void TSheetNumberForm::SetNumberingMethod(int Method) {
    if (QAbstractButton* button = RadioGroup_NumberingMethod->button(Method)) button->setChecked(true);
}

// A null row, or a tag outside FInstances, gives null, so callers can pass a row without checking
// it first.
TSourceDocument* TSheetNumberForm::RowInstance(TdxTreeListNode* Row) const {
    const int64_t index = Row ? Grid_Sheets->NodeData(Row) : -1;
    return index >= 0 && size_t(index) < FInstances.size() ? FInstances[size_t(index)] : nullptr;
}

void TSheetNumberForm::LoadControls() {
    const TAnnotationManager& manager = FProject.AnnotationManager();
    // Stored values are capped at the last radio button: a stored order of 7 selects the third
    // option, where an uncapped 7 would find no button and select none.
    SetNumberingOrder(std::min<int>(manager.SheetNumberOrder, 2));
    SetNumberingMethod(std::min<int>(manager.SheetNumberMethod, 1));
    Grid_Sheets->BeginUpdate();
    Grid_Sheets->ClearNodes();
    // A copy, so that the indices tagged on the rows keep their meaning while the dialog is open.
    // Moving rows does not reorder it.
    FInstances = FProject.PhysicalDocuments;
    for (size_t i = 0; i < FInstances.size(); ++i) {
        TSourceDocument& instance = *FInstances[i];
        TdxTreeListNode* row = Grid_Sheets->AddNode(nullptr, {});
        Grid_Sheets->SetNodeData(row, int64_t(i));
        SetGridText(*Grid_Sheets, row, cDocument, LogicalSheetOf(&instance)->FileName());
        SetGridImage(*Grid_Sheets, row, cDocument, SharedImage(SheetRowImage(FProject, instance)));
        SetGridText(*Grid_Sheets, row, cHierarchyPath, instance.PhysicalInstancePath);
        SetGridText(*Grid_Sheets, row, cSheetNumber, GetSheetNumber(instance));
    }
    Grid_Sheets->EndUpdate();
    UpdateMoveButtons();
}

// Numbers a local list of the rows, so the rows themselves stay where they are in the grid.
// Numbers already in the cells, typed ones included, are overwritten.
void TSheetNumberForm::AnnotateSheetClick() {
    std::vector<TdxTreeListNode*> rows = GridRows(*Grid_Sheets);
    const int order = NumberingOrder();
    if (order != eSheetNumberOrder_DisplayOrder) {
        const std::vector<TSourceDocument*> reference = SheetHierarchyOrder(
            FProject.TopLevelPhysicalDocument, FInstances, order == eSheetNumberOrder_DepthFirst);
        // An instance the walk did not reach ranks one past the last reached one and so sorts
        // behind them all. Without a top sheet the reference is empty, every row ranks 0, and the
        // name comparison below decides.
        const auto position = [&reference](TSourceDocument* Instance) {
            const auto at = std::find(reference.begin(), reference.end(), Instance);
            return at == reference.end() ? reference.size() : size_t(at - reference.begin());
        };
        std::stable_sort(rows.begin(), rows.end(), [&](TdxTreeListNode* A, TdxTreeListNode* B) {
            TSourceDocument* a = RowInstance(A);
            TSourceDocument* b = RowInstance(B);
            const size_t pa = position(a), pb = position(b);
            // Equal ranks inside the reference mean the same instance, which must not sort before
            // itself. Only two unreached instances go on to the comparison by name and path.
            if (pa != pb || pa < reference.size()) return pa < pb;
            // Neither is reachable from the top sheet.
            if (const int c = QString::compare(LogicalSheetOf(a)->FileName(), LogicalSheetOf(b)->FileName(),
                                               Qt::CaseInsensitive))
                return c < 0;
            return QString::compare(a->PhysicalInstancePath, b->PhysicalInstancePath, Qt::CaseInsensitive) <
                   0;
        });
    }
    // Numbers still count up from 1, but from the other end: rows A, B, C get 3, 2, 1.
    if (NumberingMethod() == eSheetNumberMethod_Decreasing) std::reverse(rows.begin(), rows.end());
    for (size_t i = 0; i < rows.size(); ++i)
        SetGridText(*Grid_Sheets, rows[i], cSheetNumber, QString::number(i + 1));
}

void TSheetNumberForm::MoveSelected(int Step) {
    const int count = Grid_Sheets->TopCount();
    if (count == 0) return;
    // The end the rows move towards. If its row is selected, nothing moves, so a selected block
    // keeps its shape instead of being squeezed against the edge.
    TdxTreeListNode* end = Grid_Sheets->TopNodes(Step < 0 ? 0 : count - 1);
    if (Grid_Sheets->IsSelected(end)) return;
    std::vector<TdxTreeListNode*> moved;
    QStandardItemModel* model = Grid_Sheets->Model();
    // Starts beside the target end and works away from it, so a selected row has already made room
    // when the next one follows. Moving up with rows 2 and 3 selected, row 2 goes to 1, then row 3
    // to 2, and their order is kept.
    for (int i = Step < 0 ? 1 : count - 2; i >= 0 && i < count; i -= Step) {
        TdxTreeListNode* row = Grid_Sheets->TopNodes(i);
        if (!Grid_Sheets->IsSelected(row)) continue;
        // takeRow detaches the items without deleting them, so the same row goes back in with its
        // texts and its index tag.
        const QList<QStandardItem*> items = model->takeRow(i);
        model->insertRow(i + Step, items);
        moved.push_back(items.first());
    }
    // Taking a row out of the model drops it from the selection, so the moved rows are selected
    // again here and a repeated click moves them further.
    Grid_Sheets->ClearSelection();
    for (TdxTreeListNode* row : moved)
        Grid_Sheets->SetSelected(row, true);
    UpdateMoveButtons();
}

void TSheetNumberForm::MoveUpClick() {
    MoveSelected(-1);
}

void TSheetNumberForm::MoveDownClick() {
    MoveSelected(1);
}

// Uses the same end-row test as MoveSelected, so a button is enabled just when a click would move
// something. The count is tested first because an empty grid has no end row to ask about.
void TSheetNumberForm::UpdateMoveButtons() {
    const int count = Grid_Sheets->TopCount();
    const bool selected = Grid_Sheets->SelectedCount() > 0;
    Button_MoveUp->setEnabled(count > 0 && selected && !Grid_Sheets->IsSelected(Grid_Sheets->TopNodes(0)));
    Button_MoveDown->setEnabled(count > 0 && selected &&
                                !Grid_Sheets->IsSelected(Grid_Sheets->TopNodes(count - 1)));
}

void TSheetNumberForm::StoreControls() {
    TAnnotationManager& manager = FProject.AnnotationManager();
    manager.SheetNumberOrder = uint8_t(NumberingOrder());
    manager.SheetNumberMethod = uint8_t(NumberingMethod());
    // The old records are replaced as a whole, in the present order of the rows. Each new one is
    // keyed by the logical sheet's file name and the instance's unique ID path, not by the row's
    // position.
    manager.ClearSheetNumberRecords();
    for (TdxTreeListNode* row : GridRows(*Grid_Sheets))
        if (TSourceDocument* instance = RowInstance(row))
            manager.AddSheetNumberRecord(LogicalSheetOf(instance)->FileName(),
                                         instance->PhysicalInstanceUniqueIdPath,
                                         Grid_Sheets->Values(row, cSheetNumber));
    QString error;
    // A failed write is reported, but the manager already holds the new records by then.
    if (!manager.WriteAnnotationFile(FProject.GetFullPath(), &error)) ShowError(error);
}

bool RunSheetNumberDialog(TProject& Project) {
    TSheetNumberForm form(Project);
    return form.Execute();
}

} // namespace atlasdesk
