/*
 * Builds and runs the dialog in which the user sets decisions on the manager's TDifference
 * objects. The constructor creates the widgets and menu items without reading the manager;
 * Initialise fills them and has to run before the form is shown. Decision clicks, Space and the
 * bulk menu items write Decision straight into the differences, then redraw the grid and
 * re-evaluate the change-order controls. The delegate draws cells from CellLook, which looks up a
 * row's difference anew through DifferenceOfRow. The leaving buttons go through Finish, which
 * stores the result that ShowDifferencesForm hands to its caller.
 */
#include "atlasdesk/comparator/Form_Differences.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "atlasdesk/comparator/DifferenceManager.h"
#include "atlasdesk/comparator/Form_ECODecision.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "platform/Color.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/util/RT_Colors.h"
#include "rtl/util/RT_ImageList.h"

namespace atlasdesk {

namespace {

const QColor cGray(128, 128, 128);

// Indexed by TBulkDecision, so the order has to follow that enum; cScopeNames below follows
// TDecisionScope the same way.
const char* const cBulkNames[] = {"UpdateDocument1", "UpdateDocument2", "Reverse", "NoAction"};
const char* const cScopeNames[] = {"All", "Group", "Selected"};

// The key under which the constructor files a bulk item and DecisionItem finds it again:
// eBulkDecision_Reverse with eDecisionScope_Group gives "Menu_Reverse_Group". Both sides go
// through this function, so the names cannot drift apart.
QString DecisionItemName(TBulkDecision Bulk, TDecisionScope Scope) {
    return QStringLiteral("Menu_%1_%2")
        .arg(QLatin1String(cBulkNames[Bulk]), QLatin1String(cScopeNames[Scope]));
}

// Holds the popup routine in a function-local static and returns it by reference, so
// SetChooseDecision can assign to it. One routine serves all forms of the process.
TDifferenceManagementForm::TChooseDecision& ChooseDecisionRoutine() {
    static TDifferenceManagementForm::TChooseDecision choose = [](int X, int Y, TDifference& Difference) {
        return ChooseDecision(X, Y, Difference);
    };
    return choose;
}

// Draws cells entirely from CellLook, without calling the base class's paint; selection colour,
// image and text therefore come from the form alone.
class TDifferencesGridDelegate : public QStyledItemDelegate {
public:
    // The grid becomes the delegate's parent and so deletes it, since setItemDelegate takes no
    // ownership. The form must already have its grid when this runs.
    explicit TDifferencesGridDelegate(TDifferenceManagementForm& Form)
        : QStyledItemDelegate(Form.Grid())
        , FForm(Form) {}

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override {
        TXPTreeList* grid = FForm.Grid();
        TdxTreeListNode* node = grid->NodeOf(Index);
        if (!node) return;
        const int column = Index.column();
        const TDifferenceManagementForm::TCellLook look =
            FForm.CellLook(node, column, grid->IsSelected(node));
        const QRect r = Option.rect;
        Painter->save();
        Painter->fillRect(r, look.Background);
        // A line at the left edge of Decision and of Action, the column after it, frames the
        // Decision column on both sides.
        if (column == eDifferencesColumn_Decision || column == eDifferencesColumn_Action) {
            Painter->setPen(cGray);
            Painter->drawLine(r.topLeft(), r.bottomLeft());
        }
        if (look.Image >= 0) MainImageList()->Draw(*Painter, r.left() + 2, r.top() + 1, look.Image);
        Painter->setPen(look.Text);
        // The text starts 22 pixels in when an image is drawn and 3 pixels in otherwise, so
        // captions with and without images do not line up.
        const int left = r.left() + (look.Image >= 0 ? 22 : 3);
        Painter->drawText(QRect(left, r.top() + 2, r.right() - left, r.height() - 2),
                          Qt::AlignLeft | Qt::AlignTop, look.Caption);
        Painter->restore();
    }

private:
    TDifferenceManagementForm& FForm;
};

} // namespace

// Pure function of its arguments: CanApply is asked about the one decision wanted, and the caller
// stores the answer.
TDifferenceDecision BulkDecisionOf(TBulkDecision Bulk, TDifferenceDecision Current,
                                   const std::function<bool(TDifferenceDecision)>& CanApply) {
    switch (Bulk) {
    case eBulkDecision_UpdateDocument1:
        return CanApply(eDifferenceDecision_UpdateDocument1) ? eDifferenceDecision_UpdateDocument1 : Current;
    case eBulkDecision_UpdateDocument2:
        return CanApply(eDifferenceDecision_UpdateDocument2) ? eDifferenceDecision_UpdateDocument2 : Current;
    case eBulkDecision_NoAction:
        return CanApply(eDifferenceDecision_NoAction) ? eDifferenceDecision_NoAction : Current;
    // Example: from UpdateDocument1 the wanted decision is UpdateDocument2; if CanApply refuses
    // it, the answer is NoAction and not UpdateDocument1. From NoAction the answer is NoAction
    // whatever CanApply says.
    case eBulkDecision_Reverse: {
        const TDifferenceDecision reversed =
            Current == eDifferenceDecision_UpdateDocument1   ? eDifferenceDecision_UpdateDocument2
            : Current == eDifferenceDecision_UpdateDocument2 ? eDifferenceDecision_UpdateDocument1
                                                             : eDifferenceDecision_NoAction;
        return CanApply(reversed) ? reversed : eDifferenceDecision_NoAction;
    }
    }
    // Reached only for a value outside the enumerators; the decision then stays as it is.
    return Current;
}

TDifferenceManagementForm::TChooseDecision
TDifferenceManagementForm::SetChooseDecision(TChooseDecision Choose) {
    // Copied before the assignment below, so the caller can hand it back later to restore the
    // earlier routine.
    TChooseDecision previous = ChooseDecisionRoutine();
    // An empty Choose puts the standard popup back, so the stored routine can be called without a
    // check.
    ChooseDecisionRoutine() = Choose ? std::move(Choose) : [](int X, int Y, TDifference& Difference) {
        return ChooseDecision(X, Y, Difference);
    };
    return previous;
}

// Creates grid, buttons and popup menu with neutral captions. The manager is only kept by
// reference and must outlive the form.
TDifferenceManagementForm::TDifferenceManagementForm(TDifferenceManager& Manager, QWidget* Owner)
    : TDialog(Owner, true)
    , FManager(Manager)
    , FGrid(new TXPTreeList(this))
    , FMenu(new QMenu(this)) {
    setObjectName(QStringLiteral("DifferenceManagementForm"));
    setWindowTitle(QStringLiteral("Difference Analysis"));
    resize(1000, 520);
    // Both grid colours derive from the palette's button colour, scaled by 1.15 for ordinary cells
    // and 1.1 for the Decision column. They are computed once here, whereas CellLook reads the
    // highlight colour on each call.
    const TColor face = QColorToColor(QApplication::palette().color(QPalette::Button));
    FGridColour = ColorToQColor(ScaleColor(face, 1.15));
    FDecisionColour = ColorToQColor(ScaleColor(face, 1.1));

    FGrid->setObjectName(QStringLiteral("Grid"));
    // Names, captions and widths are parallel arrays indexed by TDifferencesColumn. Columns are
    // created in that order, so an enum value doubles as the column index used throughout the
    // form; a new column needs an entry in all three.
    static const char* const names[eDifferencesColumnCount] = {
        "Column_Spacer", "Column_Document1",      "Column_Document2", "Column_Decision",
        "Column_Action", "Column_AffectedObject", "Column_X",         "Column_AffectedDocument"};
    static const char* const captions[eDifferencesColumnCount] = {
        "", "Document 1", "Document2", "Decision", "Action", "Affected Object", "", "Affected Document"};
    static const int widths[eDifferencesColumnCount] = {30, 210, 210, 120, 70, 160, 30, 150};
    for (int c = 0; c < eDifferencesColumnCount; ++c)
        FGrid->CreateColumn(QLatin1String(names[c]), QLatin1String(captions[c]))->SetWidth(widths[c]);
    FGrid->setItemDelegate(new TDifferencesGridDelegate(*this));
    // Cells have no in-place editor; a decision changes through eventFilter or the bulk menu
    // items.
    FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    // Both objects are watched because a scroll area's mouse events arrive at its viewport, while
    // key presses arrive at the grid itself.
    FGrid->viewport()->installEventFilter(this);
    FGrid->installEventFilter(this);
    // For a scroll area the requested position is in viewport coordinates, so it is mapped from
    // the viewport; the form's own request further down maps from the form.
    connect(FGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& Pos) { FMenu->popup(FGrid->viewport()->mapToGlobal(Pos)); });
    connect(FGrid, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& Index) { GridDblClick(FGrid->NodeOf(Index), Index.column()); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& Pos) { FMenu->popup(mapToGlobal(Pos)); });

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel_Bottom"));
    auto* buttons = new QHBoxLayout(panel);
    buttons->setContentsMargins(0, 0, 0, 0);
    // Files the button under its name for Button(). Run is copied into the connection, because the
    // parameter is gone by the time the button is clicked.
    const auto addButton = [this, panel, buttons](const char* Name, const QString& Caption,
                                                  std::function<void()> Run) {
        auto* button = CreateDialogButton(this, panel, QLatin1String(Name), Caption);
        connect(button, &QPushButton::clicked, this, [Run] { Run(); });
        FButtons[QLatin1String(Name)] = button;
        buttons->addWidget(button);
    };
    // The names given here are lookup keys: UpdateChangeOrderControls asks for "Button_CreateECO"
    // and uses the answer without a null check, so renaming one means changing both places.
    addButton("Button_ExploreDifferences", QStringLiteral("Explore Differences..."),
              [this] { Button_ExploreDifferencesClick(); });
    addButton("Button_CreateReport", QStringLiteral("Report Differences..."),
              [this] { Button_CreateReportClick(); });
    addButton("Button_CreateECO", QStringLiteral("Create Engineering Change Order..."),
              [this] { Button_CreateECOClick(); });
    buttons->addStretch();
    addButton("Button_Close", QStringLiteral("Close"), [this] { Button_CloseClick(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FGrid, 1);
    layout->addWidget(panel);

    FMenu->setObjectName(QStringLiteral("PopupMenu_Differences"));
    AddItem(QStringLiteral("Menu_CreateChangeOrder"), QStringLiteral("Create C&hange Order..."),
            [this] { Button_CreateECOClick(); });
    AddItem(QStringLiteral("Menu_GenerateReport"), QStringLiteral("Generate &Report..."),
            [this] { Button_CreateReportClick(); });
    FMenu->addSeparator();
    AddItem(QStringLiteral("Menu_ExpandAll"), QStringLiteral("E&xpand All"), [this] { FGrid->expandAll(); });
    AddItem(QStringLiteral("Menu_ContractAll"), QStringLiteral("&Contract All"),
            [this] { FGrid->collapseAll(); });
    static const char* const bulkCaptions[] = {"Update Document 1", "Update Document 2", "Reverse",
                                               "No Action"};
    // Makes twelve items, four decisions in each of three scopes, with a separator before each
    // scope. Their first captions read like "Reverse - Group"; Initialise replaces them, except
    // for the update items of a document whose caption is empty.
    for (TDecisionScope scope : {eDecisionScope_All, eDecisionScope_Group, eDecisionScope_Selected}) {
        FMenu->addSeparator();
        for (TBulkDecision bulk : {eBulkDecision_UpdateDocument1, eBulkDecision_UpdateDocument2,
                                   eBulkDecision_Reverse, eBulkDecision_NoAction})
            AddItem(DecisionItemName(bulk, scope),
                    QLatin1String(bulkCaptions[bulk]) + QStringLiteral(" - ") +
                        QLatin1String(cScopeNames[scope]),
                    [this, bulk, scope] { ApplyBulkDecision(bulk, scope); });
    }
    FMenu->addSeparator();
    AddItem(QStringLiteral("Menu_InvertSelection"), QStringLiteral("Invert Selecti&on"),
            [this] { InvertSelection(); });
    Loaded();
}

// The menu owns the action; FItems only indexes it by name. A second item under the same name
// would replace the first in the index while both stay in the menu.
QAction* TDifferenceManagementForm::AddItem(const QString& Name, const QString& Caption,
                                            std::function<void()> Run) {
    QAction* action = FMenu->addAction(Caption);
    action->setObjectName(Name);
    connect(action, &QAction::triggered, this, [Run] { Run(); });
    FItems[Name] = action;
    return action;
}

// Uses find rather than operator[], which would insert an entry for an unknown name; the answer
// for such a name is nil.
QAction* TDifferenceManagementForm::MenuItem(const QString& Name) const {
    const auto found = FItems.find(Name);
    return found == FItems.end() ? nullptr : found->second;
}

QAction* TDifferenceManagementForm::DecisionItem(TBulkDecision Bulk, TDecisionScope Scope) const {
    return MenuItem(DecisionItemName(Bulk, Scope));
}

QPushButton* TDifferenceManagementForm::Button(const QString& Name) const {
    const auto found = FButtons.find(Name);
    return found == FButtons.end() ? nullptr : found->second;
}

// Takes over all that depends on the manager's documents. It runs after the constructor, since it
// looks up the menu items and buttons made there.
void TDifferenceManagementForm::Initialise() {
    const QString caption1 = FManager.Document1Caption();
    const QString caption2 = FManager.Document2Caption();
    // With either caption empty the title stays "Difference Analysis".
    if (!caption1.isEmpty() && !caption2.isEmpty())
        setWindowTitle(QStringLiteral("Differences between ") + caption1 + QStringLiteral(" and ") +
                       caption2);
    // Has to come before the header texts are copied, as filling the grid is what sets the column
    // captions read below.
    FManager.FillGrid(FGrid);
    // The manager names the document columns after the documents.
    for (int c : {eDifferencesColumn_Document1, eDifferencesColumn_Document2})
        FGrid->Model()->setHeaderData(c, Qt::Horizontal, FGrid->Columns(c)->Caption);
    FGrid->expandAll();
    // The result for a form closed by other means than its buttons, for only Finish changes it
    // afterwards.
    FResult = eDifferencesResult_Close;
    if (!caption1.isEmpty()) {
        DecisionItem(eBulkDecision_UpdateDocument1, eDecisionScope_All)
            ->setText(QStringLiteral("<< Update All in ") + caption1);
        DecisionItem(eBulkDecision_UpdateDocument1, eDecisionScope_Group)
            ->setText(QStringLiteral("<< Update Same Kind in ") + caption1);
        DecisionItem(eBulkDecision_UpdateDocument1, eDecisionScope_Selected)
            ->setText(QStringLiteral("<< Update Selected in ") + caption1);
    }
    if (!caption2.isEmpty()) {
        DecisionItem(eBulkDecision_UpdateDocument2, eDecisionScope_All)
            ->setText(QStringLiteral("Update All in >> ") + caption2);
        DecisionItem(eBulkDecision_UpdateDocument2, eDecisionScope_Group)
            ->setText(QStringLiteral("Update Same Kind in >> ") + caption2);
        DecisionItem(eBulkDecision_UpdateDocument2, eDecisionScope_Selected)
            ->setText(QStringLiteral("Update Selected in >> ") + caption2);
    }
    DecisionItem(eBulkDecision_Reverse, eDecisionScope_All)
        ->setText(QStringLiteral("Reverse Direction For All"));
    DecisionItem(eBulkDecision_Reverse, eDecisionScope_Group)
        ->setText(QStringLiteral("Reverse Direction For Same Kind"));
    DecisionItem(eBulkDecision_Reverse, eDecisionScope_Selected)
        ->setText(QStringLiteral("Reverse Direction For Selected"));
    DecisionItem(eBulkDecision_NoAction, eDecisionScope_All)
        ->setText(QStringLiteral("Set No Action For All"));
    DecisionItem(eBulkDecision_NoAction, eDecisionScope_Group)
        ->setText(QStringLiteral("Set No Action For Same Kind"));
    DecisionItem(eBulkDecision_NoAction, eDecisionScope_Selected)
        ->setText(QStringLiteral("Set No Action For Selected"));
    for (TDecisionScope scope : {eDecisionScope_All, eDecisionScope_Group, eDecisionScope_Selected}) {
        // Pairs each update decision with the document it would change, so the item shows that
        // document's icon. A nil document or a negative image index gives an empty icon.
        for (auto [bulk, document] : {std::pair{eBulkDecision_UpdateDocument1, FManager.Document1()},
                                      std::pair{eBulkDecision_UpdateDocument2, FManager.Document2()}}) {
            const int32_t image = document ? document->GetImageIndex() : -1;
            DecisionItem(bulk, scope)->setIcon(image >= 0 ? MainImageList()->Icon(image) : QIcon());
        }
    }
    UpdateChangeOrderControls();
}

// Top-level nodes are group rows and answer nil. For the others, the node's data has to hold the
// difference's serial id; the node never supplies a pointer to follow.
TDifference* TDifferenceManagementForm::DifferenceOfRow(const TdxTreeListNode* Node) const {
    if (!Node || !FGrid->NodeParent(Node)) return nullptr;
    // By serial id among the manager's own: a difference freed since shows nothing.
    const int64_t id = FGrid->NodeData(Node);
    for (int32_t i = 0; i < FManager.Count(); ++i)
        if (FManager.Difference(i)->SerialId() == id) return FManager.Difference(i);
    return nullptr;
}

TDifference* TDifferenceManagementForm::FocusedDifference() const {
    return DifferenceOfRow(FGrid->FocusedNode());
}

// Has to follow any change of a decision: setting the last actionable difference to no action
// disables both controls, and setting one back enables them.
void TDifferenceManagementForm::UpdateChangeOrderControls() {
    const bool enabled = FManager.CountActionable() > 0;
    Button(QStringLiteral("Button_CreateECO"))->setEnabled(enabled);
    MenuItem(QStringLiteral("Menu_CreateChangeOrder"))->setEnabled(enabled);
}

// The dialog code is mrOk for every button; which one was pressed is told by FResult, stored
// before done so that code running on close already sees it.
void TDifferenceManagementForm::Finish(int32_t Result) {
    FResult = Result;
    done(mrOk);
}

void TDifferenceManagementForm::Button_CloseClick() {
    Finish(eDifferencesResult_Close);
}

void TDifferenceManagementForm::Button_ExploreDifferencesClick() {
    Finish(eDifferencesResult_Explore);
}

void TDifferenceManagementForm::Button_CreateECOClick() {
    // The menu item may be reached by its shortcut while disabled controls say otherwise.
    if (FManager.CountActionable() == 0) return;
    Finish(eDifferencesResult_CreateECO);
}

void TDifferenceManagementForm::Button_CreateReportClick() {
    FManager.Report();
}

// Collects the differences into a list of its own before ApplyBulkDecision changes any. An empty
// list is a normal answer.
std::vector<TDifference*> TDifferenceManagementForm::DifferencesInScope(TDecisionScope Scope) const {
    std::vector<TDifference*> result;
    if (Scope == eDecisionScope_Selected) {
        // A selected group row yields nil and is skipped, so selecting a group heading does not
        // bring in the differences below it.
        for (TdxTreeListNode* node : FGrid->SelectedNodes())
            if (TDifference* difference = DifferenceOfRow(node)) result.push_back(difference);
        return result;
    }
    const TDifference* focused = Scope == eDecisionScope_Group ? FocusedDifference() : nullptr;
    // Without this return a nil focused would pass the test in the loop below for every
    // difference, and a "same kind" command would act on all of them.
    if (Scope == eDecisionScope_Group && !focused) return result;
    for (int32_t i = 0; i < FManager.Count(); ++i) {
        TDifference* difference = FManager.Difference(i);
        if (!focused || difference->Kind() == focused->Kind()) result.push_back(difference);
    }
    return result;
}

// Each difference is asked on its own whether it can take the decision, so one command may change
// some rows and leave others as they were.
void TDifferenceManagementForm::ApplyBulkDecision(TBulkDecision Bulk, TDecisionScope Scope) {
    {
        // The inner block limits the hourglass to the decisions and the grid refresh.
        const THourGlass busy;
        for (TDifference* difference : DifferencesInScope(Scope))
            difference->Decision =
                BulkDecisionOf(Bulk, difference->Decision, [difference](TDifferenceDecision D) {
                    return difference->CanApplyDecision(D);
                });
        FManager.RefreshGrid(FGrid);
    }
    FGrid->viewport()->update();
    UpdateChangeOrderControls();
}

void TDifferenceManagementForm::InvertSelection() {
    // A std::function, since the lambda calls itself by name and so must capture a variable that
    // already has a type.
    std::function<void(TdxTreeListNode*)> invert = [&](TdxTreeListNode* Node) {
        // Group rows are flipped along with their children; selected group rows add nothing to a
        // bulk decision.
        FGrid->SetSelected(Node, !FGrid->IsSelected(Node));
        for (int c = 0; c < FGrid->ChildCount(Node); ++c)
            invert(FGrid->Child(Node, c));
    };
    for (int i = 0; i < FGrid->TopCount(); ++i)
        invert(FGrid->TopNodes(i));
}

// Works on the focused row, whichever way it was reached, and does nothing when that is a group
// row or no row at all.
void TDifferenceManagementForm::EditDecision() {
    TDifference* difference = FocusedDifference();
    if (!difference) return;
    const QRect cell = FGrid->visualRect(FGrid->IndexOf(difference->GridNode, eDifferencesColumn_Decision));
    // QRect's bottom is the last pixel row inside the cell, hence the extra 1: a cell with top 40
    // and height 20 has bottom 59, and the popup opens at 60, just beneath it.
    const QPoint at = FGrid->viewport()->mapToGlobal(cell.bottomLeft() + QPoint(0, 1));
    // The answer is stored as it comes, so a routine that wants to leave the decision alone has to
    // return the current one.
    difference->Decision = ChooseDecisionRoutine()(at.x(), at.y(), *difference);
    // Only this row's texts are rewritten, unlike the whole-grid refresh after a bulk decision.
    difference->FillGridRow(FGrid, difference->GridNode);
    FGrid->viewport()->update();
    UpdateChangeOrderControls();
}

void TDifferenceManagementForm::GridDblClick(TdxTreeListNode* Node, int Column) {
    TDifference* difference = DifferenceOfRow(Node);
    if (!difference) return;
    // Columns other than the two document columns give nil, as does a side on which the difference
    // has no object; the double click then does nothing.
    TConnective* object = Column == eDifferencesColumn_Document1   ? difference->Object1
                          : Column == eDifferencesColumn_Document2 ? difference->Object2
                                                                   : nullptr;
    if (object) object->NavigateTo();
}

// Starts from the grid's stored text and overrides it only in the Decision column. Image stays -1
// unless a branch below sets it.
TDifferenceManagementForm::TCellLook TDifferenceManagementForm::CellLook(TdxTreeListNode* Node, int Column,
                                                                         bool Selected) const {
    TCellLook look;
    look.Caption = FGrid->Values(Node, Column);
    if (!FGrid->NodeParent(Node)) {
        // Group rows: gray with white text whatever their selection.
        look.Background = cGray;
        look.Text = Qt::white;
        return look;
    }
    look.Text = Qt::black;
    // Selection wins over the Decision column's own shade, so a selected row is highlighted across
    // its full width.
    look.Background = Selected ? QApplication::palette().color(QPalette::Highlight)
                      : Column == eDifferencesColumn_Decision ? FDecisionColour
                                                              : FGridColour;
    TDifference* difference = DifferenceOfRow(Node);
    // A row whose difference is no longer found keeps its stored text and gets no image.
    if (!difference) return look;
    if (Column == eDifferencesColumn_Decision) {
        TSourceDocument* document =
            difference->Decision == eDifferenceDecision_UpdateDocument1   ? difference->Document1
            : difference->Decision == eDifferenceDecision_UpdateDocument2 ? difference->Document2
                                                                          : nullptr;
        if (difference->Decision == eDifferenceDecision_NoAction) {
            look.Caption = QStringLiteral("No Change");
        } else {
            // The document's file name is preferred. If the difference has no document object for
            // the chosen side, that side's stored name is shown, without an image.
            look.Caption = document ? document->FileName()
                           : difference->Decision == eDifferenceDecision_UpdateDocument1
                               ? difference->Document1Name()
                               : difference->Document2Name();
            look.Image = document ? document->GetImageIndex() : -1;
        }
    } else if (Column == eDifferencesColumn_Document1) {
        look.Image = difference->Object1ImageIndex();
    } else if (Column == eDifferencesColumn_Document2) {
        look.Image = difference->Object2ImageIndex();
    }
    return look;
}

bool TDifferenceManagementForm::eventFilter(QObject* Watched, QEvent* Event) {
    // The release is not consumed: it goes on to the base class after the popup closes, so the
    // grid still sees the end of its own click.
    if (Watched == FGrid->viewport() && Event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
        const QModelIndex index = FGrid->indexAt(static_cast<QMouseEvent*>(Event)->position().toPoint());
        if (index.isValid() && index.column() == eDifferencesColumn_Decision) {
            // Focus must move first, because EditDecision takes the focused row and not the
            // clicked one.
            FGrid->SetFocusedCell(FGrid->NodeOf(index), FGrid->Columns(eDifferencesColumn_Decision));
            EditDecision();
        }
    } else if (Watched == FGrid && Event->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Space) {
        // Space edits the focused row whatever column has the focus. It is consumed even if there
        // is nothing to edit, so the view does not also apply its own handling of that key.
        EditDecision();
        return true;
    }
    return TDialog::eventFilter(Watched, Event);
}

// The form lives on the stack for one run, so its result is read after ShowModal returns and
// before the form is destroyed.
int32_t ShowDifferencesForm(TDifferenceManager& Manager) {
    TDifferenceManagementForm form(Manager);
    form.Initialise();
    form.ShowModal();
    return form.Result();
}

// Only registers the function; no form exists until a manager runs it, and each run builds a new
// one.
void InstallDifferencesForm() {
    SetDifferencesFormRunner(ShowDifferencesForm);
}

} // namespace atlasdesk
