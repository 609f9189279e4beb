/*
 * Shows the modifications of a change manager as a grid with one group row per kind, lets the user
 * enable, validate and execute them, and writes the data for a report. The manager keeps the
 * modifications; the form finds them by index and ties each to its row through GridNode, which is
 * null while the modification is not shown. Commands change a modification or call the manager
 * first and then fill the rows again, and the delegate paints from the modification's present
 * state. The manager reaches the form through a small adapter made by the installed factory.
 * Filling the grid has to come before anything that relies on GridNode.
 */
#include "atlasdesk/eco/Form_ECO.h"

#include <algorithm>
#include <map>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTemporaryFile>
#include <QToolTip>
#include <QVBoxLayout>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/eco/ChangeManager.h"
#include "atlasdesk/eco/Modifications.h"
#include "atlasdesk/projects/Project.h"
#include "platform/AtomicFile.h"
#include "platform/Exception.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/output/RT_Report.h"
#include "rtl/util/RT_ImageList.h"
#include "rtl/util/Rt_Param.h"

namespace atlasdesk {

namespace {

// Indexes into the main image list. The valid and invalid ones also serve as the keys from which
// EcoStatusText makes its words.
constexpr int32_t cImageValid = 3;
constexpr int32_t cImageInvalid = 4;
constexpr int32_t cGroupImage = 9;

// Multiplies each colour channel, rounds to the nearest whole number and keeps it within 0 to 255.
// With factor 1.15 a channel of 200 becomes 230, while 240 would give 276 and is held at 255. The
// alpha of the base is not carried over.
QColor Scaled(const QColor& Base, double Factor) {
    const auto channel = [Factor](int Value) {
        return std::clamp(static_cast<int>(Value * Factor + 0.5), 0, 255);
    };
    return QColor(channel(Base.red()), channel(Base.green()), channel(Base.blue()));
}

const QColor cSilver(192, 192, 192);
const QColor cGray(128, 128, 128);

// The cell's image: the status images in "Check" and "Done", the affected object's and the
// document's images on modification rows.
int32_t CellImage(TModification* M, int Column) {
    // Group rows have no modification and so no image; -1 means none to the painter and to the
    // tooltip code.
    if (!M) return -1;
    switch (Column) {
    case eEcoColumn_Check:
        return EcoCheckImage(M->Status);
    case eEcoColumn_Done:
        return EcoDoneImage(M->Status);
    case eEcoColumn_AffectedObject:
        return M->GetImageIndex();
    case eEcoColumn_AffectedDocument:
        return M->TargetDocument() ? M->TargetDocument()->GetImageIndex() : -1;
    default:
        return -1;
    }
}

// Paints whole cells itself, so the look of a row depends on the form's CellBackground and the
// modification's fields and not on the view's own style. Its parent is the grid, which therefore
// deletes it.
class TEcoGridDelegate : public QStyledItemDelegate {
public:
    explicit TEcoGridDelegate(TChangeManagementForm& Form)
        : QStyledItemDelegate(Form.Grid())
        , FForm(Form) {}

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override {
        TXPTreeList* grid = FForm.Grid();
        TdxTreeListNode* node = grid->NodeOf(Index);
        if (!node) return;
        const int column = Index.column();
        TModification* m = FForm.ModificationOfRow(node);
        const bool selected = grid->IsSelected(node);
        const QRect r = Option.rect;
        // Only group rows are without a parent. Their first column is spanned over the row, so the
        // rectangle covers all columns and the caption's place has to be asked from the header.
        if (!grid->NodeParent(node)) {
            // A group row spans the grid: its caption starts where the "Action" column does.
            Painter->save();
            Painter->fillRect(r, cGray);
            Painter->setPen(Qt::white);
            // This position moves with horizontal scrolling and with the width of the columns
            // before it, so the caption stays in line with the "Action" column.
            const int left = grid->header()->sectionViewportPosition(eEcoColumn_Action);
            Painter->drawText(QRect(left + 3, r.top(), r.right() - left, r.height()),
                              Qt::AlignLeft | Qt::AlignVCenter, grid->Values(node, eEcoColumn_Action));
            Painter->restore();
            return;
        }
        Painter->save();
        Painter->fillRect(r, FForm.CellBackground(node, column, selected));
        if (column == eEcoColumn_Check) {
            Painter->setPen(cGray);
            Painter->drawLine(r.topLeft(), r.bottomLeft());
        }
        // The check box is only drawn here, 13 pixels square and centred: in a cell 50 wide it
        // starts 18 pixels from the left. There is no editor behind it; clicks are caught in
        // eventFilter.
        if (m && column == eEcoColumn_Enable) {
            QStyleOptionButton box;
            box.rect = QRect(r.left() + (r.width() - 13) / 2, r.top() + (r.height() - 13) / 2, 13, 13);
            box.state = QStyle::State_Enabled | (m->Enabled ? QStyle::State_On : QStyle::State_Off);
            grid->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, Painter, grid);
            Painter->restore();
            return;
        }
        const int32_t image = CellImage(m, column);
        if (image >= 0) MainImageList()->Draw(*Painter, r.left() + 2, r.top() + 1, image);
        Painter->setPen(selected && column >= eEcoColumn_Action ? Qt::white : Qt::black);
        // "Check" and "Done" show their image alone. In the other columns the text starts 22
        // pixels in when an image stands before it, else 3.
        if (column != eEcoColumn_Check && column != eEcoColumn_Done)
            Painter->drawText(r.adjusted(image >= 0 ? 22 : 3, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                              Index.data().toString());
        Painter->restore();
    }

    // Returns true in every case, which tells the view that the event is dealt with, so no other
    // tooltip appears. The "Enable" column and empty cells show none.
    bool helpEvent(QHelpEvent* Event, QAbstractItemView* View, const QStyleOptionViewItem& Option,
                   const QModelIndex& Index) override {
        TdxTreeListNode* node = FForm.Grid()->NodeOf(Index);
        TModification* m = node ? FForm.ModificationOfRow(node) : nullptr;
        if (m && Index.column() == eEcoColumn_Enable) return true;
        const QString text = Index.data().toString();
        if (text.isEmpty()) return true;
        // Moves the rectangle the tip belongs to past the cell's image, to where the text begins.
        const int shift = CellImage(m, Index.column()) >= 0 ? 20 : 1;
        QToolTip::showText(Event->globalPos(), text, View, Option.rect.translated(shift, 0));
        return true;
    }

private:
    TChangeManagementForm& FForm;
};

// The form as the change manager drives it.
class TChangeManagementDialog : public TChangesDialog {
public:
    explicit TChangeManagementDialog(TChangeManager& Manager)
        : FForm(Manager) {}
    // Begins each showing with the full list, not with the error filter of an earlier one.
    // FillGrid makes a group only for a kind with at least one modification, so no top row means
    // there is nothing to show.
    bool Fill() override {
        FForm.OnlyShowErrors()->setChecked(false);
        FForm.FillGrid(false);
        return FForm.Grid()->TopCount() > 0;
    }
    // The "Close" button ends the form with mrCancel even after a run, so the result code alone
    // would not tell that the changes were executed.
    bool ShowModal() override { return FForm.ShowModal() == mrOk || FForm.ChangesExecuted(); }
    // Called while the run is still busy: repaint() draws at once, whereas update() would wait for
    // the event loop, and the user would not see the rows change one by one.
    void RefreshRow(TModification& Modification) override {
        FForm.RefillRow(Modification);
        if (Modification.GridNode) FForm.Grid()->scrollTo(FForm.Grid()->IndexOf(Modification.GridNode, 0));
        FForm.Grid()->viewport()->repaint();
    }
    void ChangesCleared() override { FForm.ChangesCleared(); }

private:
    TChangeManagementForm FForm;
};

} // namespace

// The static makes the installation happen once however often this is called, so a second call
// does not replace a factory that was installed in between.
void InstallChangeManagementDialog() {
    static const bool installed = [] {
        SetChangesDialogFactory(
            [](TChangeManager& Manager) { return std::make_unique<TChangeManagementDialog>(Manager); });
        return true;
    }();
    (void)installed;
}

// The status is a single value that execution overwrites, so the result of the check has to be
// read back from it: Done and Failed both count as a passed check. A failed modification thus
// shows "Passed" under "Check" and "Failed" under "Done".
int32_t EcoCheckImage(uint8_t Status) {
    if (Status == eModificationStatus_Valid || Status == eModificationStatus_Done ||
        Status == eModificationStatus_Failed)
        return cImageValid;
    return Status == eModificationStatus_Invalid ? cImageInvalid : -1;
}

// Stays empty for the statuses before execution: a valid or invalid modification has not been
// tried yet.
int32_t EcoDoneImage(uint8_t Status) {
    if (Status == eModificationStatus_Done) return cImageValid;
    return Status == eModificationStatus_Failed ? cImageInvalid : -1;
}

QString EcoStatusText(int32_t Image) {
    return Image == cImageValid     ? QStringLiteral("Passed")
           : Image == cImageInvalid ? QStringLiteral("Failed")
                                    : QString();
}

TChangeManagementForm::TChangeManagementForm(TChangeManager& Manager, QWidget* Owner)
    : TServerDialog(Owner, true)
    , FManager(Manager)
    , FGrid(new TXPTreeList(this))
    , FOnlyShowErrors(new QCheckBox(QStringLiteral("Only Show Errors"), this))
    , FMenu(new QMenu(this)) {
    setObjectName(QStringLiteral("ChangeManagementForm"));
    setWindowTitle(QStringLiteral("Engineering Change Order"));
    resize(1000, 520);
    const QColor face = QApplication::palette().color(QPalette::Button);
    FNormalBackground = Scaled(face, 1.15);
    FStatusBackground = Scaled(face, 1.1);

    FGrid->setObjectName(QStringLiteral("Grid"));
    // Captions and widths are read by column number, so both lists have to keep the order of the
    // eEcoColumn values and change together.
    static const char* const captions[eEcoColumnCount] = {
        "", "Enable", "Action", "Affected Object", "", "Affected Document", "Check", "Done", "Message"};
    static const int widths[eEcoColumnCount] = {40, 50, 90, 220, 40, 160, 45, 45, 300};
    for (int c = 0; c < eEcoColumnCount; ++c) {
        TXPTreeListColumn* column =
            FGrid->CreateColumn(QStringLiteral("Column%1").arg(c), QLatin1String(captions[c]));
        column->SetWidth(widths[c]);
    }
    // A view does not take ownership of its delegate; the delegate's constructor passes the grid
    // as its parent for that reason.
    FGrid->setItemDelegate(new TEcoGridDelegate(*this));
    FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    // Mouse presses go to the viewport of an item view and not to the view itself, so the filter
    // has to sit there.
    FGrid->viewport()->installEventFilter(this);
    FOnlyShowErrors->setObjectName(QStringLiteral("CheckBox_OnlyShowErrors"));

    // Keeps each button under its exact caption, which Button() later looks up. UpdateExecuteState
    // uses the result without a null test, so a new caption for "Execute Changes" has to be
    // written there too.
    auto addButton = [this](const char* Name, const QString& Caption, std::function<void()> Run) {
        auto* button = new QPushButton(Caption, this);
        button->setObjectName(QLatin1String(Name));
        connect(button, &QPushButton::clicked, this, [Run] { Run(); });
        FButtons[Caption] = button;
        return button;
    };
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(
        addButton("Button_Validate", QStringLiteral("Validate Changes"), [this] { ValidateChangesClick(); }));
    buttons->addWidget(
        addButton("Button_Execute", QStringLiteral("Execute Changes"), [this] { ExecuteChangesClick(); }));
    buttons->addWidget(addButton("Button_Report", QStringLiteral("&Report Changes..."),
                                 [this] { CreateReport(FOnlyShowErrors->isChecked()); }));
    buttons->addWidget(FOnlyShowErrors);
    buttons->addStretch();
    buttons->addWidget(addButton("Button_Close", QStringLiteral("Close"), [this] { done(mrCancel); }));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FGrid);
    layout->addLayout(buttons);

    AddMenuAction(QStringLiteral("&Validate Changes"), [this] { ValidateChangesClick(); });
    AddMenuAction(QStringLiteral("&Execute Changes"), [this] { ExecuteChangesClick(); });
    AddMenuAction(QStringLiteral("Create &Report..."),
                  [this] { CreateReport(FOnlyShowErrors->isChecked()); });
    FMenu->addSeparator();
    // Placeholder captions: PrepareContextMenu changes the shown text but goes on finding the
    // actions by these words.
    for (int i = 1; i <= 3; ++i)
        AddMenuAction(QStringLiteral("Cross Probe Object %1").arg(i), [this, i] { CrossProbe(i); });
    FMenu->addSeparator();
    AddMenuAction(QStringLiteral("E&xpand All"), [this] { FGrid->expandAll(); });
    AddMenuAction(QStringLiteral("&Contract All"), [this] { FGrid->collapseAll(); });
    FMenu->addSeparator();
    AddMenuAction(QStringLiteral("Enab&le All"), [this] { SetAllEnabled(true); });
    AddMenuAction(QStringLiteral("&Disable All"), [this] { SetAllEnabled(false); });
    FMenu->addSeparator();
    AddMenuAction(QStringLiteral("Enable &Selected"), [this] { SetSelectedEnabled(true); });
    AddMenuAction(QStringLiteral("D&isable Selected"), [this] { SetSelectedEnabled(false); });
    FMenu->addSeparator();
    AddMenuAction(QStringLiteral("Enable all of same &Kind"), [this] { SetKindEnabled(true); });
    AddMenuAction(QStringLiteral("Disable all of same Ki&nd"), [this] { SetKindEnabled(false); });
    FMenu->addSeparator();
    AddMenuAction(QStringLiteral("Invert Selecti&on"), [this] { InvertSelection(); });

    // clicked is raised by the user alone; setChecked in code, as in Fill, does not come through
    // here.
    connect(FOnlyShowErrors, &QCheckBox::clicked, this, [this] { OnlyShowErrorsClick(); });
    // The cross probe entries depend on the current row, so they are set just before the menu
    // opens.
    connect(FGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& Pos) {
        PrepareContextMenu();
        FMenu->popup(FGrid->viewport()->mapToGlobal(Pos));
    });
    // Follows the current cell however it moves, by keyboard as well as by mouse, so that the menu
    // commands and the manager's CurrentModification agree with the grid.
    connect(FGrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& Current) { SetCurrentRow(FGrid->NodeOf(Current), Current.column()); });
    Loaded();
}

// Takes back the pointer the form gave the manager. This needs a manager that is still alive:
// FDialog is its last member and so is destroyed before the others.
TChangeManagementForm::~TChangeManagementForm() {
    FManager.CurrentModification = nullptr;
}

// The object name loses the ampersand and the dots, the key in FActions keeps them: "Create
// &Report..." is named "Menu_Create Report" but is found only under its full caption.
QAction* TChangeManagementForm::AddMenuAction(const QString& Caption, std::function<void()> Run) {
    QAction* action = FMenu->addAction(Caption);
    action->setObjectName(QStringLiteral("Menu_") +
                          QString(Caption).remove(u'&').remove(QStringLiteral("...")));
    connect(action, &QAction::triggered, this, [Run] { Run(); });
    FActions[Caption] = action;
    return action;
}

QPushButton* TChangeManagementForm::Button(const QString& Caption) const {
    const auto found = FButtons.find(Caption);
    return found == FButtons.end() ? nullptr : found->second;
}

QAction* TChangeManagementForm::Action(const QString& Caption) const {
    const auto found = FActions.find(Caption);
    return found == FActions.end() ? nullptr : found->second;
}

// ---- filling

void TChangeManagementForm::FillGrid(bool OnlyErrors) {
    // Rebuilds all rows from nothing, in pass order, so selection and current row are lost.
    // RefreshRows is the lighter way when only the contents changed.
    FGrid->BeginUpdate();
    FGrid->ClearNodes();
    // The old nodes are gone, so the current modification and every GridNode are cleared before
    // new rows are made. A modification that the error filter leaves out keeps null, and the other
    // methods take that as "not shown".
    SetCurrentRow(nullptr, FCurrentColumn);
    const int32_t count = FManager.ModificationCount();
    for (int32_t i = 0; i < count; ++i)
        FManager.Modification(i)->GridNode = nullptr;
    for (TModificationKind kind : EcoOrder()) {
        // Counts with the same filter as the rows below it, so that the number in the caption, as
        // in "Add Nets (3)", agrees with the rows under it.
        const int32_t kindCount = FManager.CountForKind(kind, OnlyErrors);
        if (kindCount < 1) continue;
        QStringList values(eEcoColumnCount);
        values[eEcoColumn_Action] =
            ModificationKindCaption(kind) + QStringLiteral(" (") + QString::number(kindCount) + u')';
        TdxTreeListNode* group = FGrid->AddNode(nullptr, values);
        SetTreeNodeImageIndex(group, cGroupImage);
        // Addresses the group by its row number; it was just added at the end, so that is the last
        // top row.
        FGrid->setFirstColumnSpanned(FGrid->TopCount() - 1, QModelIndex(), true);
        for (int32_t i = 0; i < count; ++i) {
            TModification* m = FManager.Modification(i);
            if (m->Kind() != kind || (OnlyErrors && !IsErrorStatus(m->Status))) continue;
            FillRow(*m, FGrid->AddNode(group, QStringList(eEcoColumnCount)));
        }
        FGrid->SetExpanded(group, true);
    }
    FGrid->EndUpdate();
    FGrid->expandAll();
}

// Neither adds nor removes rows: group captions and the choice of rows stay those of the last
// FillGrid, even when a status has changed since.
void TChangeManagementForm::RefreshRows() {
    FGrid->BeginUpdate();
    const int32_t count = FManager.ModificationCount();
    for (int32_t i = 0; i < count; ++i) {
        TModification* m = FManager.Modification(i);
        if (m->GridNode) FillRow(*m, m->GridNode);
    }
    FGrid->EndUpdate();
    FGrid->viewport()->update();
}

void TChangeManagementForm::RefillRow(TModification& M) {
    if (M.GridNode) FillRow(M, M.GridNode);
    FGrid->viewport()->update();
}

// The status images carry their meaning as the cells' accessible texts, for a screen
// reader and for whoever reads the grid without looking at it.
void TChangeManagementForm::FillRow(TModification& M, TdxTreeListNode* Node) {
    M.FillGridRow(FGrid, Node);
    if (!Node) return;
    QAbstractItemModel* model = FGrid->model();
    // Set again at each fill, because the texts come from the status. A status without an image
    // writes an empty text and so clears the one before.
    model->setData(FGrid->IndexOf(Node, eEcoColumn_Check), EcoStatusText(EcoCheckImage(M.Status)),
                   Qt::AccessibleTextRole);
    model->setData(FGrid->IndexOf(Node, eEcoColumn_Done), EcoStatusText(EcoDoneImage(M.Status)),
                   Qt::AccessibleTextRole);
}

// The link runs only from the modification to its node, so the way back is a search through the
// list. Null for no node, for a group row and for a row no modification claims.
TModification* TChangeManagementForm::ModificationOfRow(const TdxTreeListNode* Node) const {
    if (!Node || !FGrid->NodeParent(Node)) return nullptr;
    const int32_t count = FManager.ModificationCount();
    for (int32_t i = 0; i < count; ++i)
        if (FManager.Modification(i)->GridNode == Node) return FManager.Modification(i);
    return nullptr;
}

// Keeps the form's current modification and the manager's the same. A group row or a null node
// makes both null, and the commands on the current row then do nothing.
void TChangeManagementForm::SetCurrentRow(TdxTreeListNode* Node, int Column) {
    FCurrent = ModificationOfRow(Node);
    FCurrentColumn = Column;
    FManager.CurrentModification = FCurrent;
}

// The order of the tests decides: an executed row is silver from "Action" on even when selected,
// and the highlight comes before the silver of a disabled row. The columns before "Action" never
// show selection or disabling, so the check box keeps its normal ground.
QColor TChangeManagementForm::CellBackground(const TdxTreeListNode* Node, int Column, bool Selected) const {
    if (!FGrid->NodeParent(Node)) return cGray;
    TModification* m = ModificationOfRow(Node);
    if (m && m->Status == eModificationStatus_Done && Column >= eEcoColumn_Action) return cSilver;
    if (Column == eEcoColumn_Check || Column == eEcoColumn_Done) return FStatusBackground;
    if (!m) return FNormalBackground;
    if (Selected && Column >= eEcoColumn_Action) return QApplication::palette().color(QPalette::Highlight);
    if (m->Enabled || Column < eEcoColumn_Action) return FNormalBackground;
    return cSilver;
}

// ---- commands

void TChangeManagementForm::UpdateExecuteState() {
    // Execution runs the enabled modifications whether or not they are shown, so it is offered
    // only while the whole list is in view, and once until the changes are cleared.
    const bool enabled = !FExecuted && !FOnlyShowErrors->isChecked();
    Button(QStringLiteral("Execute Changes"))->setEnabled(enabled);
    Action(QStringLiteral("&Execute Changes"))->setEnabled(enabled);
}

// Lets the same form serve the manager's next order, after execution had switched the command off.
void TChangeManagementForm::ChangesCleared() {
    FExecuted = false;
    UpdateExecuteState();
}

void TChangeManagementForm::ValidateChangesClick() {
    const THourGlass busy;
    FManager.ValidateAll();
    // The outcome of each check is in the modification's status, so the rows tell it and the
    // return value is not used.
    RefreshRows();
}

// More footprints than this leaving a board in one order are first confirmed: an order from
// a design that misses parts would otherwise empty the board.
constexpr int32_t cFewFootprintRemovals = 5;

// Counts for each board by itself and only what is enabled. Six removals from one board ask, five
// do not, and four from each of two boards do not either.
bool TChangeManagementForm::ConfirmFootprintRemovals() {
    std::map<QString, int32_t> byBoard;
    for (int32_t i = 0; i < FManager.ModificationCount(); ++i) {
        const TModification* m = FManager.Modification(i);
        if (m->Enabled && m->Kind() == eModification_RemoveComponent && m->TargetDocument() &&
            m->TargetDocument()->ObjectId == eIdDocumentPCB)
            ++byBoard[m->TargetDocument()->FileName()];
    }
    // Each board over the limit gets its own question, and the first refusal stops the whole
    // order, also for the boards already confirmed.
    for (const auto& [board, count] : byBoard)
        if (count > cFewFootprintRemovals &&
            !ConfirmNoYesWithCaption(
                QStringLiteral("Remove %1 Footprints").arg(count),
                QStringLiteral("The change order removes %1 footprints from %2.\n\nExecute it all the same?")
                    .arg(count)
                    .arg(board)))
            return false;
    return true;
}

void TChangeManagementForm::ExecuteChangesClick() {
    // The question comes before the guard object is made, so a refusal leaves the command
    // available for another try.
    if (FExecuted || !ConfirmFootprintRemovals()) return;
    // The destructor switches execution off on every way out, also when ExecuteAll throws: part of
    // the changes may have been made by then, and a second run would make them again.
    struct TDisableAfter {
        TChangeManagementForm& Form;
        ~TDisableAfter() {
            Form.FExecuted = true;
            Form.UpdateExecuteState();
        }
    } disableAfter{*this};
    const THourGlass busy;
    FManager.ExecuteAll();
    RefreshRows();
}

void TChangeManagementForm::OnlyShowErrorsClick() {
    FillGrid(FOnlyShowErrors->isChecked());
    UpdateExecuteState();
}

void TChangeManagementForm::SetAllEnabled(bool Enabled) {
    const THourGlass busy;
    const int32_t count = FManager.ModificationCount();
    for (int32_t i = 0; i < count; ++i) {
        TModification* m = FManager.Modification(i);
        // Modifications without a row are left as they are. Under "Only Show Errors", "Disable
        // All" therefore disables the shown errors and nothing else.
        if (!m->GridNode) continue;
        m->Enabled = Enabled;
        FillRow(*m, m->GridNode);
    }
    FGrid->viewport()->update();
}

void TChangeManagementForm::SetSelectedEnabled(bool Enabled) {
    const THourGlass busy;
    // A selected group row gives no modification and is passed over; selecting it does not reach
    // the rows under it.
    for (TdxTreeListNode* node : FGrid->SelectedNodes())
        if (TModification* m = ModificationOfRow(node)) {
            m->Enabled = Enabled;
            RefillRow(*m);
        }
}

// The kind comes from the current row, not from the selection, and as in SetAllEnabled only shown
// rows are changed.
void TChangeManagementForm::SetKindEnabled(bool Enabled) {
    if (!FCurrent) return;
    const THourGlass busy;
    const TModificationKind kind = FCurrent->Kind();
    const int32_t count = FManager.ModificationCount();
    for (int32_t i = 0; i < count; ++i) {
        TModification* m = FManager.Modification(i);
        if (m->Kind() != kind || !m->GridNode) continue;
        m->Enabled = Enabled;
        FillRow(*m, m->GridNode);
    }
    FGrid->viewport()->update();
}

// Turns over group rows as well as the rows under them, including those in a contracted group.
void TChangeManagementForm::InvertSelection() {
    for (int i = 0; i < FGrid->TopCount(); ++i) {
        TdxTreeListNode* group = FGrid->TopNodes(i);
        FGrid->SetSelected(group, !FGrid->IsSelected(group));
        for (int c = 0; c < FGrid->ChildCount(group); ++c) {
            TdxTreeListNode* row = FGrid->Child(group, c);
            FGrid->SetSelected(row, !FGrid->IsSelected(row));
        }
    }
}

// Takes 1 to 3, as the menu passes them. A modification need not have all three objects, so a null
// one is ignored.
void TChangeManagementForm::CrossProbe(int Index) {
    if (!FCurrent) return;
    TConnective* object = Index == 1   ? FCurrent->CrossProbeObject1()
                          : Index == 2 ? FCurrent->CrossProbeObject2()
                                       : FCurrent->CrossProbeObject3();
    if (object) object->NavigateTo();
}

void TChangeManagementForm::PrepareContextMenu() {
    if (!FCurrent) return;
    TConnective* objects[3] = {FCurrent->CrossProbeObject1(), FCurrent->CrossProbeObject2(),
                               FCurrent->CrossProbeObject3()};
    const QString captions[3] = {FCurrent->CrossProbeCaption1(), FCurrent->CrossProbeCaption2(),
                                 FCurrent->CrossProbeCaption3()};
    for (int i = 0; i < 3; ++i) {
        QAction* action = Action(QStringLiteral("Cross Probe Object %1").arg(i + 1));
        // Hides the entry for an object the modification does not have, so the visible entries may
        // leave out a number while each still probes its own object.
        action->setVisible(objects[i] != nullptr);
        if (objects[i])
            action->setText(QStringLiteral("Cross Probe - ") + captions[i] + u' ' +
                            objects[i]->GetShortDescriptor());
    }
}

// Makes the clicked row current first, because the toggle works on FCurrent. A group row leaves
// that null, and a click in any other column only moves the current row.
void TChangeManagementForm::ToggleEnabledAt(TdxTreeListNode* Node, int Column) {
    SetCurrentRow(Node, Column);
    if (!FCurrent || Column != eEcoColumn_Enable) return;
    FCurrent->Enabled = !FCurrent->Enabled;
    RefillRow(*FCurrent);
}

bool TChangeManagementForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == FGrid->viewport() && Event->type() == QEvent::MouseButtonPress) {
        const QModelIndex index = FGrid->indexAt(static_cast<QMouseEvent*>(Event)->position().toPoint());
        // A click below the last row has no valid index and changes nothing.
        if (index.isValid()) ToggleEnabledAt(FGrid->NodeOf(index), index.column());
    }
    // The press is passed on after the toggle, so the grid still does its own selection.
    return TServerDialog::eventFilter(Watched, Event);
}

// ---- the report

QString TChangeManagementForm::ProjectsText() const {
    const TProject* first = FManager.Project1();
    const TProject* second = FManager.Project2();
    if (first && second)
        return first->GetProjectFileName() + QStringLiteral(" And ") + second->GetProjectFileName();
    if (first) return first->GetProjectFileName();
    if (second) return second->GetProjectFileName();
    return QStringLiteral("Unknown Project");
}

// Gives one header line and then one line per modification, grouped in pass order. With nothing to
// report the header still stands alone.
QStringList TChangeManagementForm::ReportDataLines(bool OnlyErrors) const {
    // Every line has to fill these eleven fields in this order. The loop below adds the project,
    // the status and the count, so DescriptionLine() has to bring the eight from "Document" to
    // "Details", divided by the same bar.
    static const char* const fields[] = {"Project", "Document",       "DocumentKind", "ModificationType",
                                         "Verb",    "AffectedObject", "Direction",    "AffectedDocument",
                                         "Details", "Status",         "CountForKind"};
    QStringList header;
    // The header starts "Field=Project~String|Field=Document~String".
    for (const char* field : fields)
        header << QStringLiteral("Field=") + QLatin1String(field) + QStringLiteral("~String");
    QStringList lines{header.join(u'|')};
    const QString projects = ProjectsText();
    const int32_t count = FManager.ModificationCount();
    for (TModificationKind kind : EcoOrder()) {
        const int32_t kindCount = FManager.CountForKind(kind, OnlyErrors);
        if (kindCount < 1) continue;
        for (int32_t i = 0; i < count; ++i) {
            TModification* m = FManager.Modification(i);
            // Disabled modifications get no line, although the grid shows them.
            if (m->Kind() != kind || !m->Enabled || (OnlyErrors && !IsErrorStatus(m->Status))) continue;
            // The "Status" field carries the message of an invalid or failed modification and is
            // empty for the others.
            lines << projects + u'|' + m->DescriptionLine() + u'|' +
                         (IsErrorStatus(m->Status) ? m->Message : QString()) + u'|' +
                         QString::number(kindCount);
        }
    }
    return lines;
}

QString TChangeManagementForm::ReportProjectPath() const {
    // Beside the first project's file, never relative to whatever folder is current.
    const TProject* project = FManager.Project1() ? FManager.Project1() : FManager.Project2();
    const QString folder = project && !project->GetFullPath().isEmpty()
                               ? QFileInfo(project->GetFullPath()).absolutePath()
                               : SpecialFolder_MyDocuments();
    const QString text = ProjectsText();
    // Only the last extension is replaced: "A.PrjPcb And B.PrjPcb" becomes "A.PrjPcb And B.ECO",
    // and "Unknown Project", which has no dot, becomes "Unknown Project.ECO". A dot in first place
    // does not count as the start of an extension.
    const int dot = text.lastIndexOf(u'.');
    return QDir(folder).filePath((dot > 0 ? text.left(dot) : text) + QStringLiteral(".ECO"));
}

QString TChangeManagementForm::CreateReport(bool OnlyErrors) {
    QTemporaryFile temporary(QDir(QDir::tempPath()).filePath(QStringLiteral("ProXXXXXX.tmp")));
    // The temporary object serves to get a unique name. The file has to outlast it, since the
    // report program is given the path and the caller gets it back.
    temporary.setAutoRemove(false);
    if (!temporary.open())
        throw Exception(QStringLiteral("No temporary file for the ECO report could be made"));
    const QString dataFile = temporary.fileName();
    // Closed before the data is written, because SaveFileAtomically works on the path and not on
    // this open file.
    temporary.close();
    SaveFileAtomically(
        dataFile,
        (ReportDataLines(OnlyErrors).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    ::RunInkhollow(
        ReportProjectPath(),
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Templates/ECOReport.rtm")),
        dataFile);
    return dataFile;
}

} // namespace atlasdesk
