/*
 * Shows the parameters of a set of design objects as an editable grid and turns the edits into a
 * change order. The table object holds the data and the rules; the model reads each cell from it,
 * the delegate paints cells and passes typed text to the form, and the band strip paints captions
 * over groups of columns. A command takes the grid's selection as a TCellSelection, calls the
 * table, then either refreshes the cells or, when columns came or went, resets the model. Edit
 * mode and select mode share one form and differ in which buttons and menu items are visible. The
 * entry points at the end build the form, call Prepare to fill the rows and then run it modally.
 */
#include "atlasdesk/eco/Form_ParameterEditor.h"

#include "atlasdesk/model/Parts.h"

#include <set>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include "atlasdesk/eco/Form_AddParameter.h"
#include "atlasdesk/eco/Form_ParameterEditorOptions.h"
#include "atlasdesk/model/ModelObjects.h"
#include "atlasdesk/printing/TreeListReport.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "platform/Exception.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/util/RT_ImageList.h"

namespace atlasdesk {

namespace {

// Pixels; the default section size, and the width ColumnsChanged gives back to every parameter
// column.
constexpr int cParameterColumnWidth = 90;
// Horizontal distance in pixels between the slanted lines of a cell that does not exist.
constexpr int cHatchStep = 8;

// A negative index means no image, so callers can pass the table's answer straight on without
// testing it.
void DrawListImage(QPainter& Painter, int X, int Y, int Image) {
    if (Image >= 0) MainImageList()->Draw(Painter, X, Y, Image);
}

// Asks for a column's new name; the modal run is the runtime's, so tests answer it.
bool RunRenameParameterDialog(QString& Text) {
    // The form lives on the stack and owns the widgets created with it as parent, so the edit can
    // still be read after the modal run and nothing needs deleting.
    TServerDialog form;
    form.setObjectName(QStringLiteral("RenameParameterForm"));
    form.setWindowTitle(QStringLiteral("Rename Existing Parameter"));
    auto* edit = new QLineEdit(&form);
    edit->setObjectName(QStringLiteral("Edit_Name"));
    auto* ok = new QPushButton(QStringLiteral("OK"), &form);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), &form);
    auto* layout = new QVBoxLayout(&form);
    layout->addWidget(new QLabel(QStringLiteral("Enter the new name for the parameter"), &form));
    layout->addWidget(edit);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    QObject::connect(ok, &QPushButton::clicked, &form, [&form] { form.done(mrOk); });
    QObject::connect(cancel, &QPushButton::clicked, &form, [&form] { form.done(mrCancel); });
    // Text is written only on OK; after a cancel the caller's string is unchanged.
    if (form.ShowModal() != mrOk) return false;
    Text = edit->text();
    return true;
}

} // namespace

// ---------------------------------------------------------------- model and delegate

TParameterTableModel::TParameterTableModel(TParameterTable& Table, QObject* Parent)
    : QAbstractTableModel(Parent)
    , FTable(Table) {}

// The table is flat: a valid parent is a cell, and cells have no children, so Qt expects zero rows
// and columns below it.
int TParameterTableModel::rowCount(const QModelIndex& Parent) const {
    return Parent.isValid() ? 0 : FTable.RowCount();
}

int TParameterTableModel::columnCount(const QModelIndex& Parent) const {
    return Parent.isValid() ? 0 : FTable.ColumnCount();
}

// Nothing is cached here. Every request goes to the table, so a change there becomes visible as
// soon as Reset or RowsChanged makes the views ask again.
QVariant TParameterTableModel::data(const QModelIndex& Index, int Role) const {
    if (!Index.isValid()) return {};
    if (Role == Qt::DisplayRole || Role == Qt::EditRole) return FTable.CellText(Index.row(), Index.column());
    // The first column carries the image of the row's object; the other cells' images come from
    // the delegate, not from this role.
    if (Role == Qt::DecorationRole && Index.column() == 0)
        return MainImageList()->Icon(FTable.RowObject(Index.row())->GetImageIndex());
    return {};
}

QVariant TParameterTableModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
    // The range test comes first because the column is looked up by Section below.
    if (Orientation != Qt::Horizontal || Section < 0 || Section >= FTable.ColumnCount()) return {};
    if (Role == Qt::DisplayRole) return FTable.ColumnCaption(Section);
    if (Role == Qt::DecorationRole && TParameterTable::IsParameterColumn(Section)) {
        const TParameterColumn& c = FTable.Column(Section);
        // Added is tested before Renamed, so a new column that was also renamed keeps the add
        // image.
        if (c.Added) return MainImageList()->Icon(eCellImage_Add);
        if (c.Renamed()) return MainImageList()->Icon(eCellImage_ValueChange);
    }
    return {};
}

Qt::ItemFlags TParameterTableModel::flags(const QModelIndex& Index) const {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Select mode accepts or rejects existing changes, so no cell is editable there. In edit mode
    // the columns outside the parameter range stay read-only.
    if (TParameterTable::IsParameterColumn(Index.column()) && !FTable.SelectMode()) f |= Qt::ItemIsEditable;
    return f;
}

// Call this after the table's rows or columns have changed in number. The change has already
// happened in the table, so nothing stands between begin and end; the reset makes the view drop
// its selection and current cell.
void TParameterTableModel::Reset() {
    beginResetModel();
    endResetModel();
}

// The gentle counterpart of Reset: the view repaints but keeps selection and current cell. It is
// valid only while the numbers of rows and columns are the same as before.
void TParameterTableModel::RowsChanged() {
    // An empty table has no corner cells to name in the signal, so it is left out then.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

TParameterCellDelegate::TParameterCellDelegate(TParameterTable& Table, QObject* Parent)
    : QStyledItemDelegate(Parent)
    , FTable(Table) {}

void TParameterCellDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option,
                                   const QModelIndex& Index) const {
    // Columns outside the parameter range have no hatching and no cell image of this kind, so the
    // standard painting does for them.
    if (!TParameterTable::IsParameterColumn(Index.column())) {
        QStyledItemDelegate::paint(Painter, Option, Index);
        return;
    }
    const QRect r = Option.rect;
    const bool selected = Option.state & QStyle::State_Selected;
    Painter->save();
    Painter->fillRect(r, selected ? Option.palette.highlight() : Option.palette.base());
    if (!FTable.CellExists(Index.row(), Index.column())) {
        // The hatch lines start one row height left of the cell so that its left corner is covered
        // too; the clip keeps them out of the neighbour. In a cell 20 high with left edge 100 the
        // first line runs from x 80 at the bottom to x 100 at the top, the next from 88 to 108.
        // The restore at the end lifts the clip.
        Painter->setClipRect(r);
        Painter->setPen(QColor(192, 192, 192));
        for (int x = r.left() - r.height(); x < r.right(); x += cHatchStep)
            Painter->drawLine(x, r.bottom(), x + r.height(), r.top());
    } else {
        Painter->setPen(selected ? Option.palette.highlightedText().color() : Option.palette.text().color());
        // The text stops 18 pixels before the right edge and the image starts 16 before it, so
        // long values never run under the image.
        Painter->drawText(r.adjusted(3, 2, -18, 0), Qt::AlignLeft | Qt::AlignTop,
                          FTable.CellText(Index.row(), Index.column()));
    }
    // Drawn for missing cells as well, over the hatching. The vertical offset centres a height of
    // 16: a row 22 high starts the image 3 pixels down.
    DrawListImage(*Painter, r.right() - 16, r.top() + (r.height() - 16) / 2,
                  FTable.CellImage(Index.row(), Index.column()));
    Painter->restore();
}

QWidget* TParameterCellDelegate::createEditor(QWidget* Parent, const QStyleOptionViewItem&,
                                              const QModelIndex& Index) const {
    // The combo box is editable, so the pick list offers values but does not limit what can be
    // typed. The list depends on the column alone, not on the row.
    auto* editor = new QComboBox(Parent);
    editor->setObjectName(QStringLiteral("PickListEditor"));
    editor->setEditable(true);
    editor->addItems(FTable.PickList(Index.column()));
    return editor;
}

void TParameterCellDelegate::setEditorData(QWidget* Editor, const QModelIndex& Index) const {
    // Because the combo box is editable, a text that is not in its pick list is still shown.
    static_cast<QComboBox*>(Editor)->setCurrentText(FTable.CellText(Index.row(), Index.column()));
}

void TParameterCellDelegate::setModelData(QWidget* Editor, QAbstractItemModel*,
                                          const QModelIndex& Index) const {
    // The model is deliberately bypassed and the row is not passed on: the form applies the text
    // to its whole selection, not just to the cell that held the editor. With no handler set the
    // text is dropped.
    if (OnCommit) OnCommit(Index.column(), static_cast<QComboBox*>(Editor)->currentText());
}

// ---------------------------------------------------------------- the bands above the headers

class TParameterBandHeader : public QWidget {
public:
    // The strip has a fixed height and computes everything else at paint time from the form and
    // the grid, so it only needs an update() when columns, scrolling or selection change.
    TParameterBandHeader(TParameterEditorForm& Form, QTableView& Grid, QWidget* Parent)
        : QWidget(Parent)
        , FForm(Form)
        , FGrid(Grid) {
        setObjectName(QStringLiteral("BandHeader"));
        QFont f = font();
        f.setPointSize(8);
        setFont(f);
        setFixedHeight(fontMetrics().height() + 6);
    }
    // The band's columns as a span of the table's columns; empty when it has none.
    std::pair<int, int> Span(int Band) const {
        // Spans are half open and rely on the table keeping system columns before user columns. If
        // the first parameter column is F and there are 2 system columns, band 1 is F to F + 2 and
        // band 2 starts at F + 2. With no system columns band 1 has equal ends and is empty.
        const TParameterTable& t = FForm.Table();
        const int system = t.SystemColumnCount();
        switch (Band) {
        case 0:
            return {0, TParameterTable::cFirstParameterColumn};
        case 1:
            return {TParameterTable::cFirstParameterColumn, TParameterTable::cFirstParameterColumn + system};
        default:
            return {TParameterTable::cFirstParameterColumn + system, t.ColumnCount()};
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Section positions count from the header's viewport, which begins after the grid's frame
        // and its row header; the strip begins at the grid's outer left edge, so both widths are
        // added.
        const int offset = FGrid.verticalHeader()->width() + FGrid.frameWidth();
        bool first = true;
        for (int band = 0; band < 3; ++band) {
            // Besides hiding the caption, this keeps empty spans out of the code below, where to -
            // 1 would fall before from.
            if (!FForm.BandVisible(band)) continue;
            const auto [from, to] = Span(band);
            const QHeaderView* h = FGrid.horizontalHeader();
            // Columns move only inside their band, so the band's visual range is its own.
            const int leftmost = h->logicalIndex(from), last = h->logicalIndex(to - 1);
            // These positions include the horizontal scroll offset, so they can be negative for a
            // band scrolled partly out, and the strip has to be repainted on each scroll.
            const int left = offset + h->sectionViewportPosition(leftmost);
            const int right = offset + h->sectionViewportPosition(last) + h->sectionSize(last);
            const QRect r(left, 0, right - left, height() - 1);
            QFont f = font();
            // Band 0 is always visible, so it is the one painted bold on dark grey; the others use
            // the button colours.
            f.setBold(first);
            p.setFont(f);
            p.fillRect(r, first ? QColor(128, 128, 128) : palette().button().color());
            p.setPen(first ? Qt::white : palette().buttonText().color());
            p.drawText(r, Qt::AlignCenter, FForm.BandCaption(band));
            p.setPen(palette().mid().color());
            p.drawRect(r);
            first = false;
        }
    }

private:
    // Both references outlive the strip's use of them: the form creates the grid and the strip as
    // its own children.
    TParameterEditorForm& FForm;
    QTableView& FGrid;
};

// ---------------------------------------------------------------- the form

TParameterEditorForm::TParameterEditorForm(TProject* Project, bool ShowEcoButton, bool SelectMode,
                                           std::vector<TConnective*> Objects, const QString& Caption,
                                           TSourceDocument* Document, QWidget* Owner)
    : TServerDialog(Owner, true)
    , FTable(std::make_unique<TParameterTable>(Project, Document, std::move(Objects), SelectMode))
    , FShowEcoButton(ShowEcoButton)
    , FModel(new TParameterTableModel(*FTable, this))
    , FDelegate(new TParameterCellDelegate(*FTable, this))
    , FGrid(new QTableView(this))
    , FBands(nullptr)
    , FMenu(new QMenu(this))
    , FShowAllParts(new QCheckBox(QStringLiteral("Show all parts"), this)) {
    setObjectName(QStringLiteral("ParameterEditorForm"));
    setWindowTitle(Caption);
    resize(900, 500);
    FGrid->setObjectName(QStringLiteral("Grid"));
    FGrid->setModel(FModel);
    FGrid->setItemDelegate(FDelegate);
    FGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Qt starts no editing by itself. An edit begins in EditClick, which asks the table first, and
    // this leaves the double click free for cross probing.
    FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    FGrid->horizontalHeader()->setDefaultSectionSize(cParameterColumnWidth);
    // Qt lets a column be dropped anywhere; ColumnMoved puts it back when it leaves its band.
    FGrid->horizontalHeader()->setSectionsMovable(true);
    FGrid->verticalHeader()->setDefaultSectionSize(FGrid->fontMetrics().height() + 6);
    // Created here and not in the initializer list with the others, since it takes references to
    // the finished form and grid.
    FBands = new TParameterBandHeader(*this, *FGrid, this);
    FShowAllParts->setObjectName(QStringLiteral("CheckBox_ShowAllParts"));
    // One typed value goes to the whole selection in the edited column's name. Refresh is enough,
    // as an edit adds no rows or columns, and it keeps the selection for the next command.
    FDelegate->OnCommit = [this](int Column, const QString& Text) {
        FTable->CommitEdit(Selection(), Column, Text);
        Refresh();
    };

    // The caption is the button's key in FButtons and has to match, letter for letter, the
    // captions used for visibility below and in RefreshCommands. A button and a menu item with the
    // same caption are enabled together there.
    auto addButton = [this](const char* Name, const QString& Caption, std::function<void()> Run) {
        auto* button = new QPushButton(Caption, this);
        button->setObjectName(QLatin1String(Name));
        connect(button, &QPushButton::clicked, this, [Run] { Run(); });
        FButtons[Caption] = button;
        return button;
    };
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(FShowAllParts);
    buttons->addStretch();
    // The buttons appear in the order of this list. The last one reads Cancel or OK depending on
    // ShowEcoButton, but runs reject() either way, so changes are not dropped without the question
    // in MayClose.
    for (QPushButton* b :
         {addButton("Button_UpdateAll", QStringLiteral("Update All"), [this] { AcceptAllClick(true); }),
          addButton("Button_RejectAll", QStringLiteral("Reject All"), [this] { AcceptAllClick(false); }),
          addButton("Button_UpdateSelected", QStringLiteral("Update Selected"),
                    [this] { AcceptClick(true); }),
          addButton("Button_RejectSelected", QStringLiteral("Reject Selected"),
                    [this] { AcceptClick(false); }),
          addButton("Button_AddColumn", QStringLiteral("Add Column..."), [this] { AddColumnClick(); }),
          addButton("Button_RemoveColumns", QStringLiteral("Remove Columns..."),
                    [this] { RemoveColumnsClick(); }),
          addButton("Button_RevertSelected", QStringLiteral("Revert Selected"), [this] { RevertClick(); }),
          addButton("Button_CreateECO", QStringLiteral("Accept Changes (Create ECO)"),
                    [this] { CreateEcoClick(); }),
          addButton("Button_Cancel", ShowEcoButton ? QStringLiteral("Cancel") : QStringLiteral("OK"),
                    [this] { reject(); })})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    // No spacing, so that the bands sit directly on the column headers; the gap above the buttons
    // is added separately.
    layout->setSpacing(0);
    layout->addWidget(FBands);
    layout->addWidget(FGrid);
    layout->addSpacing(6);
    layout->addLayout(buttons);

    // The order of these calls is the order in the menu. Captions are also the keys for Action(),
    // including the ampersands and dots.
    AddMenuAction(QStringLiteral("Revert"), [this] { RevertClick(); });
    AddMenuAction(QStringLiteral("Edit"), [this] { EditClick(); });
    AddMenuAction(QStringLiteral("Add"), [this] { AddClick(); });
    AddMenuAction(QStringLiteral("Remove"), [this] { RemoveClick(); });
    AddMenuAction(QStringLiteral("Update"), [this] { AcceptClick(true); });
    AddMenuAction(QStringLiteral("Reject"), [this] { AcceptClick(false); });
    FMenu->addSeparator();
    AddMenuAction(QStringLiteral("Rename Column..."), [this] { RenameColumnClick(); });
    AddMenuAction(QStringLiteral("Undo Rename"), [this] { UndoRenameClick(); });
    AddMenuAction(QStringLiteral("Add Column..."), [this] { AddColumnClick(); });
    AddMenuAction(QStringLiteral("Remove Columns..."), [this] { RemoveColumnsClick(); });
    AddMenuAction(QStringLiteral("Update All"), [this] { AcceptAllClick(true); });
    AddMenuAction(QStringLiteral("Reject All"), [this] { AcceptAllClick(false); });
    FMenu->addSeparator();
    AddMenuAction(
        QStringLiteral("Cu&t"), [this] { CutClick(); }, QKeySequence::Cut);
    AddMenuAction(
        QStringLiteral("&Copy"), [this] { CopyClick(); }, QKeySequence::Copy);
    AddMenuAction(
        QStringLiteral("&Paste"), [this] { PasteClick(); }, QKeySequence::Paste);
    FMenu->addSeparator();
    AddMenuAction(
        QStringLiteral("C&lear"), [this] { ClearClick(); }, QKeySequence::Delete);
    FMenu->addSeparator();
    AddMenuAction(QStringLiteral("Report"), [this] { ReportClick(); });
    AddMenuAction(QStringLiteral("Save All..."), [this] { SaveGridClick(false); });
    AddMenuAction(QStringLiteral("Save Selected..."), [this] { SaveGridClick(true); });
    FMenu->addSeparator();
    AddMenuAction(
        QStringLiteral("Select &All"),
        [this] {
            FGrid->selectAll();
            RefreshCommands();
        },
        QKeySequence::SelectAll);
    AddMenuAction(
        QStringLiteral("Select Column"), [this] { SelectColumnClick(); },
        QKeySequence(Qt::SHIFT | Qt::Key_A));
    FMenu->addSeparator();
    AddMenuAction(QStringLiteral("Cross Probe"), [this] { CrossProbeClick(); });

    // The modes.
    for (const char* caption : {"Remove Columns...", "Revert Selected", "Add Column..."})
        FButtons[QLatin1String(caption)]->setVisible(!SelectMode);
    for (const char* caption : {"Update Selected", "Reject Selected", "Update All", "Reject All"})
        FButtons[QLatin1String(caption)]->setVisible(SelectMode);
    FShowAllParts->setVisible(SelectMode);
    // Action() returns null for an unknown caption and the result is used unchecked, so renaming a
    // menu item means renaming it here too.
    for (const char* caption :
         {"Add Column...", "Remove", "Rename Column...", "Edit", "Remove Columns...", "C&lear", "Revert",
          "Add", "Undo Rename", "Cross Probe", "&Copy", "Cu&t", "&Paste"})
        Action(QLatin1String(caption))->setVisible(!SelectMode);
    for (const char* caption : {"Update", "Reject", "Update All", "Reject All"})
        Action(QLatin1String(caption))->setVisible(SelectMode);
    FButtons[QStringLiteral("Accept Changes (Create ECO)")]->setVisible(ShowEcoButton);

    connect(FGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& Pos) {
        // The clipboard may have changed since the last selection change, and no signal reports
        // that here, so the states are worked out again before the menu opens.
        RefreshCommands();
        FMenu->popup(FGrid->viewport()->mapToGlobal(Pos));
    });
    connect(FGrid, &QAbstractItemView::doubleClicked, this, [this] { CrossProbeClick(); });
    // This connection belongs to the selection model that setModel created above; it has to follow
    // that call.
    connect(FGrid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { RefreshCommands(); });
    // Resizing, like scrolling below, moves the band edges without touching the strip itself, so
    // it must be told to repaint.
    connect(FGrid->horizontalHeader(), &QHeaderView::sectionResized, FBands, [this] { FBands->update(); });
    connect(
        FGrid->horizontalHeader(), &QHeaderView::sectionMoved, this,
        [this](int Logical, int OldVisual, int NewVisual) { ColumnMoved(Logical, OldVisual, NewVisual); });
    connect(FGrid->horizontalScrollBar(), &QAbstractSlider::valueChanged, FBands,
            [this] { FBands->update(); });
    connect(FShowAllParts, &QCheckBox::toggled, this, [this](bool Checked) {
        // Prepare sets the check box from code and fills the rows itself; the flag keeps this
        // handler from filling them a second time.
        if (FSettingShowAll || !FTable->SelectMode()) return;
        FTable->FillRows(Checked);
        // Another choice of rows changes their number, so the model is reset and the old selection
        // goes with it.
        FModel->Reset();
        RefreshCommands();
    });
    // The filter sees key presses before the grid does, which lets HandleGridKey take over keys
    // the grid would otherwise use.
    FGrid->installEventFilter(this);
    Loaded();
}

TParameterEditorForm::~TParameterEditorForm() = default;

QAction* TParameterEditorForm::AddMenuAction(const QString& Caption, std::function<void()> Run,
                                             const QKeySequence& Key) {
    auto* action = FMenu->addAction(Caption);
    // The name drops ampersands and dots: "Cu&t" becomes "Menu_Cut" and "Rename Column..." becomes
    // "Menu_Rename Column".
    action->setObjectName(QStringLiteral("Menu_") +
                          QString(Caption).remove(u'&').remove(QStringLiteral("...")));
    if (!Key.isEmpty()) {
        action->setShortcut(Key);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // A shortcut works through the widgets its action belongs to. Adding the action to the
        // grid makes the key work while the grid or a child of it has the focus, without the menu
        // being open.
        FGrid->addAction(action);
    }
    connect(action, &QAction::triggered, this, [Run] { Run(); });
    // "Update All" and "Reject All" are both buttons and menu items: the menu's is kept here.
    FActions[Caption] = action;
    return action;
}

// Null for an unknown caption; find is used so that asking adds no empty entry to the map.
QAction* TParameterEditorForm::Action(const QString& Caption) const {
    const auto found = FActions.find(Caption);
    return found == FActions.end() ? nullptr : found->second;
}

// Must run once after construction and before the form is shown, since the constructor leaves the
// rows unfilled. Edit mode shows everything; select mode follows the stored preference.
void TParameterEditorForm::Prepare() {
    const bool showAll = !FTable->SelectMode() || WorkspacePreferences().FShowAllParameterChanges;
    FSettingShowAll = true;
    FShowAllParts->setChecked(showAll);
    FSettingShowAll = false;
    FTable->FillRows(showAll);
    ColumnsChanged();
}

TCellSelection TParameterEditorForm::Selection() const {
    TCellSelection s;
    // The sets sort the indexes and remove duplicates. The result is a rectangle of rows by
    // columns, not the exact cells: with (1, 2) and (3, 4) selected the rows are 1, 3 and the
    // columns 2, 4, which also covers (1, 4) and (3, 2).
    std::set<int> rows, columns;
    for (const QModelIndex& i : FGrid->selectionModel()->selectedIndexes()) {
        rows.insert(i.row());
        columns.insert(i.column());
    }
    s.Rows.assign(rows.begin(), rows.end());
    s.Columns.assign(columns.begin(), columns.end());
    const QModelIndex current = FGrid->currentIndex();
    // The current cell wins even if it is not selected. Without one the first selected row and
    // column stand in, and -1 means there is nothing at all.
    s.FocusedRow = current.isValid() ? current.row() : (s.Rows.empty() ? -1 : s.Rows.front());
    s.FocusedColumn = current.isValid() ? current.column() : (s.Columns.empty() ? -1 : s.Columns.front());
    return s;
}

void TParameterEditorForm::SelectCells(const std::vector<int>& Rows, const std::vector<int>& Columns) {
    QItemSelection selection;
    for (int row : Rows)
        for (int column : Columns)
            selection.select(FModel->index(row, column), FModel->index(row, column));
    // NoUpdate moves the current cell without touching the selection, which the next call then
    // replaces as a whole. With an empty list the current cell stays and the selection is cleared.
    if (!Rows.empty() && !Columns.empty())
        FGrid->selectionModel()->setCurrentIndex(FModel->index(Rows.front(), Columns.front()),
                                                 QItemSelectionModel::NoUpdate);
    FGrid->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    RefreshCommands();
}

// Takes a logical column, as the table numbers it, not a position on the screen.
int TParameterEditorForm::BandOfColumn(int Column) const {
    if (!TParameterTable::IsParameterColumn(Column)) return 0;
    return FTable->Column(Column).System ? 1 : 2;
}

// Runs after the header has already moved the column, so the neighbours are those at the new
// place. Say band 1 stands at positions 3 and 4 and band 2 from 5 to 7: moving 5 to 4 leaves band
// 1 columns on both sides, and the column goes back. Moving 5 to 6 leaves band 2 neighbours and
// stays. The only column of a band finds no neighbour of its own and returns every time.
void TParameterEditorForm::ColumnMoved(int Logical, int OldVisual, int NewVisual) {
    if (FMovingBack) return;
    QHeaderView* header = FGrid->horizontalHeader();
    const int left = NewVisual > 0 ? header->logicalIndex(NewVisual - 1) : -1;
    const int right = NewVisual + 1 < header->count() ? header->logicalIndex(NewVisual + 1) : -1;
    const int band = BandOfColumn(Logical);
    // Inside its band a column has a neighbour of that band on at least one side.
    if ((left >= 0 && BandOfColumn(left) == band) || (right >= 0 && BandOfColumn(right) == band)) {
        FBands->update();
        return;
    }
    // moveSection emits sectionMoved again and so re-enters this method; the flag makes that inner
    // call return at once.
    FMovingBack = true;
    header->moveSection(NewVisual, OldVisual);
    FMovingBack = false;
}

QString TParameterEditorForm::BandCaption(int Band) const {
    switch (Band) {
    case 0:
        // This caption depends on how many rows are selected, which is why RefreshCommands
        // repaints the strip after a selection change.
        return FTable->SourceBandCaption(static_cast<int>(Selection().Rows.size()));
    case 1:
        return QStringLiteral("System Parameters");
    default:
        return QStringLiteral("User Parameters");
    }
}

bool TParameterEditorForm::BandVisible(int Band) const {
    if (Band == 1) return FTable->SystemColumnCount() > 0;
    if (Band == 2) return FTable->UserColumnCount() > 0;
    return true;
}

// For changes to the set of columns or a first fill. Besides resetting the model it puts every
// parameter column back to the standard width, so widths dragged by the user are lost, and fits
// the first column to its contents.
void TParameterEditorForm::ColumnsChanged() {
    FModel->Reset();
    for (int c = 0; c < FTable->ColumnCount(); ++c)
        if (TParameterTable::IsParameterColumn(c)) FGrid->setColumnWidth(c, cParameterColumnWidth);
    FGrid->resizeColumnToContents(0);
    RefreshCommands();
}

// For changes that leave the numbers of rows and columns alone, such as values, renames or
// accepted cells; otherwise use ColumnsChanged.
void TParameterEditorForm::Refresh() {
    FModel->RowsChanged();
    RefreshCommands();
}

void TParameterEditorForm::RefreshCommands() {
    const TCellSelection s = Selection();
    const TParameterTable& t = *FTable;
    const bool withinParameters = t.WithinParameterColumns(s);
    // Sets the menu item and the button of that caption, whichever exist, so a single list serves
    // both. The lookup uses find, as the index operator would leave null buttons behind.
    const auto enable = [this](const char* Caption, bool Enabled) {
        if (QAction* a = Action(QLatin1String(Caption))) a->setEnabled(Enabled);
        const auto b = FButtons.find(QLatin1String(Caption));
        if (b != FButtons.end()) b->second->setEnabled(Enabled);
    };
    enable("Remove Columns...", t.CanRemoveColumns(s));
    enable("Rename Column...", t.CanRenameColumn(s));
    enable("Undo Rename", t.CanUndoRename(s));
    enable("Revert", t.CanRevert(s));
    enable("Revert Selected", t.CanRevert(s));
    enable("Add", t.CanAdd(s));
    enable("Remove", t.CanRemove(s));
    enable("Edit", t.CanEdit(s));
    enable("Update", t.CanAccept(s, true));
    enable("Update Selected", t.CanAccept(s, true));
    enable("Reject", t.CanAccept(s, false));
    enable("Reject Selected", t.CanAccept(s, false));
    enable("Update All", t.CanAcceptAll(true));
    enable("Reject All", t.CanAcceptAll(false));
    // Cut, Paste and Clear change values and need a selection inside the parameter columns; Copy
    // only reads and takes any selected cells.
    enable("Cu&t", withinParameters && !s.Rows.empty());
    enable("&Copy", !s.Rows.empty());
    enable("&Paste", withinParameters && !QApplication::clipboard()->text().isEmpty());
    enable("C&lear", withinParameters && !s.Rows.empty());
    enable("Report", true);
    enable("Save All...", true);
    enable("Save Selected...", true);
    enable("Accept Changes (Create ECO)", t.CanCreateEco());
    FBands->update();
}

// ---- commands

void TParameterEditorForm::AddColumnClick() {
    QString name, value;
    bool addToAll = false;
    if (!RunAddParameterDialog(name, value, addToAll)) return;
    FTable->AddColumn(name, value, addToAll);
    // The number of columns has changed, so Refresh would not do.
    ColumnsChanged();
}

void TParameterEditorForm::RemoveColumnsClick() {
    const TCellSelection s = Selection();
    // Tested before the question, so the user is not asked about a removal the table would refuse.
    if (!FTable->CanRemoveColumns(s)) return;
    if (!ConfirmNoYesWithCaption(FTable->RemoveColumnsCaption(s), FTable->RemoveColumnsQuestion(s))) return;
    FTable->RemoveColumns(s);
    ColumnsChanged();
}

void TParameterEditorForm::RenameColumnClick() {
    const TCellSelection s = Selection();
    // The column is read from the table just below, so anything that is not a parameter column has
    // to be turned away first.
    if (!TParameterTable::IsParameterColumn(s.FocusedColumn)) return;
    if (FTable->Column(s.FocusedColumn).System) {
        ShowError(QStringLiteral("System Parameter: ") + FTable->Column(s.FocusedColumn).Caption +
                      QStringLiteral(" cannot be renamed"),
                  QStringLiteral("Error"));
        return;
    }
    QString text;
    if (!RunRenameParameterDialog(text)) return;
    FTable->RenameColumn(s.FocusedColumn, text);
    Refresh();
}

void TParameterEditorForm::UndoRenameClick() {
    FTable->UndoRename(Selection());
    Refresh();
}

void TParameterEditorForm::RevertClick() {
    const TCellSelection s = Selection();
    // The table is asked first, so no question appears when there is nothing to undo.
    if (!FTable->CanRevert(s) || !ConfirmNoYes(QStringLiteral("Undo edits for selected cells?"))) return;
    FTable->Revert(s);
    Refresh();
}

void TParameterEditorForm::AddClick() {
    FTable->AddCells(Selection());
    Refresh();
}

void TParameterEditorForm::RemoveClick() {
    FTable->RemoveCells(Selection());
    Refresh();
}

void TParameterEditorForm::EditClick() {
    const TCellSelection s = Selection();
    if (!FTable->CanEdit(s)) return;
    // The editor opens on the current cell, but what is typed reaches the whole selection through
    // OnCommit.
    FGrid->edit(FGrid->currentIndex());
}

void TParameterEditorForm::AcceptClick(bool Accepted) {
    const TCellSelection s = Selection();
    if (!FTable->CanAccept(s, Accepted)) return;
    FTable->AcceptCells(s, Accepted);
    Refresh();
}

void TParameterEditorForm::AcceptAllClick(bool Accepted) {
    FTable->AcceptAll(Accepted);
    Refresh();
}

void TParameterEditorForm::CopyClick() {
    const QString text = FTable->CopyText(Selection());
    // An empty result leaves the clipboard as it was.
    if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

void TParameterEditorForm::CutClick() {
    const TCellSelection s = Selection();
    if (!FTable->WithinParameterColumns(s)) return;
    // The copy has to come before the clearing, which would otherwise leave nothing to copy.
    CopyClick();
    if (FTable->ClearCells(s)) Refresh();
}

void TParameterEditorForm::ClearClick() {
    if (FTable->ClearCells(Selection())) Refresh();
}

void TParameterEditorForm::PasteClick() {
    TCellSelection s = Selection();
    const QString text = QApplication::clipboard()->text();
    if (text.isEmpty() || !FTable->WithinParameterColumns(s)) return;
    // The question depends on the selected rectangle: 2 rows by 3 columns make 6 cells and ask, a
    // single cell is replaced without asking.
    if (s.Rows.size() * s.Columns.size() > 1 &&
        !ConfirmNoYes(QStringLiteral("Do you want to replace the contents of the destination cells")))
        return;
    if (!FTable->Paste(s, text)) return;
    // Selects the cells of s again before the refresh, so the commands are worked out for the
    // destination.
    SelectCells(s.Rows, s.Columns);
    Refresh();
}

void TParameterEditorForm::SelectColumnClick() {
    const QModelIndex current = FGrid->currentIndex();
    if (!current.isValid()) return;
    std::vector<int> rows;
    // Keeps the selected rows and narrows them to the current column. With cells selected in rows
    // 2 and 5 and the current cell in column 4, the result is (2, 4) and (5, 4); with no selection
    // the current row alone is used.
    for (int r : Selection().Rows)
        rows.push_back(r);
    if (rows.empty()) rows.push_back(current.row());
    SelectCells(rows, {current.column()});
}

void TParameterEditorForm::SaveGridClick(bool SelectedOnly) {
    const QString file =
        RunSaveFileDialog(QStringLiteral("Save Grid Contents To File"),
                          QStringLiteral("Text files (*.txt)|*.TXT|All files (*.*)|*.*|"),
                          QStringLiteral("txt"), QStringLiteral("ExpGrid"), SpecialFolder_MyDocuments());
    if (file.isEmpty()) return;
    // The rows as the grid shows them, one a line, the cells separated by tabs; without a
    // selection the selected rows are all rows.
    std::vector<int> rows;
    if (SelectedOnly)
        for (int r : Selection().Rows)
            rows.push_back(r);
    if (rows.empty())
        for (int r = 0; r < FModel->rowCount(); ++r)
            rows.push_back(r);
    QByteArray text;
    for (int r : rows) {
        QStringList cells;
        // Columns are written in the table's order, so dragging them about in the grid does not
        // change the file. Headers are not written.
        for (int c = 0; c < FModel->columnCount(); ++c)
            cells << FModel->index(r, c).data().toString();
        text += cells.join(u'\t').toUtf8() + "\r\n";
    }
    // QSaveFile writes to a temporary file and replaces the target on commit. If opening, writing
    // or committing fails, the chain stops there and an existing file keeps its old contents.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit())
        ShowError(QStringLiteral("Cannot write the file %1").arg(file));
}

void TParameterEditorForm::ReportClick() {
    // A project's table is reported beside the project, a document's beside the document.
    TProject* project = FTable->Project();
    TSourceDocument* document = FTable->Document();
    QString path, title;
    // The project comes first when both are given. The project of free documents does not count as
    // one, so its tables are reported under the document; with neither, nothing happens.
    if (project && !project->IsFreeDocumentsProject()) {
        path = project->GetFullPath();
        title = QStringLiteral("Project Parameter Table ") + project->GetProjectFileName();
    } else if (document) {
        path = document->FullPath();
        title = QStringLiteral("Document Parameter Table ") + document->FileName();
    } else {
        return;
    }
    // Caught here because the call comes from a Qt signal, and exceptions must not travel through
    // Qt's event handling.
    try {
        RunTableReport(ReportTableOfView(*FGrid), ReportPathOf(path), QString(), title);
    } catch (const Exception& error) {
        ShowError(error.Message());
    }
}

void TParameterEditorForm::CrossProbeClick() {
    // Uses the current cell, not the selection. The double click also ends here, in both modes.
    const QModelIndex current = FGrid->currentIndex();
    if (current.isValid()) FTable->RowObject(current.row())->NavigateTo();
}

void TParameterEditorForm::CreateEcoClick() {
    if (!FTable->CanCreateEco()) return;
    // The change order's dialog opens over this window: hiding a modal window would end
    // its run, and the table stays open when the order is not executed.
    int32_t count = 0;
    const bool executed = CreateParameterChangeOrder(*FTable, count);
    if (executed) {
        // MayClose looks at this flag, so clearing it marks the edits as carried out and no longer
        // to be lost on closing.
        FTable->SetModified(false);
        done(mrOk);
        return;
    }
    // The order was not executed: the form stays open with its edits, and cells and commands are
    // brought up to date.
    Refresh();
}

bool TParameterEditorForm::MayClose() {
    // The question is asked only when there are changes; an untouched table closes straight away.
    return !FTable->Modified() ||
           ConfirmNoYesWithCaption(QStringLiteral("Confirm Cancel Parameter Changes"),
                                   QStringLiteral("Do you wish to exit and lose any parameter changes ?"));
}

void TParameterEditorForm::reject() {
    if (MayClose()) TServerDialog::reject();
}

// Returns true when the key was used up; false lets it go on to the grid and the usual shortcuts.
// Without a focused row no key is handled here.
bool TParameterEditorForm::HandleGridKey(QKeyEvent* Event) {
    if (Selection().FocusedRow < 0) return false;
    const Qt::KeyboardModifiers m = Event->modifiers();
    switch (Event->key()) {
    case Qt::Key_Space:
        EditClick();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        RefreshCommands();
        // The menu opens at the mouse pointer, even though a key called for it.
        FMenu->popup(QCursor::pos());
        return true;
    case Qt::Key_Insert:
        // Shift is tested before Ctrl, so Insert with both held pastes.
        if (m & Qt::ShiftModifier)
            PasteClick();
        else if (m & Qt::ControlModifier)
            CopyClick();
        else
            return false;
        return true;
    case Qt::Key_Delete:
        // Delete without Shift is passed on and left to the shortcut of the "C&lear" menu item.
        if (!(m & Qt::ShiftModifier)) return false;
        CutClick();
        return true;
    default:
        return false;
    }
}

bool TParameterEditorForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == FGrid && Event->type() == QEvent::KeyPress &&
        HandleGridKey(static_cast<QKeyEvent*>(Event)))
        return true;
    return TServerDialog::eventFilter(Watched, Event);
}

// ---------------------------------------------------------------- entry points

bool RunParameterTableEditor(TProject* Project, TSourceDocument* Document) {
    // Cancelling the options ends the run before any objects are collected; otherwise the
    // collection below uses the options just chosen.
    if (!EditParameterEditorOptions()) return false;
    std::vector<TConnective*> objects;
    CollectParameterObjects(Project, Document, objects, ParameterEditorOptions());
    TParameterEditorForm form(Project, true, false, std::move(objects),
                              ParameterEditorCaption(Project, Document), Document);
    form.Prepare();
    // In this form's own code mrOk is given by CreateEcoClick, after the change order was
    // executed.
    return form.ShowModal() == mrOk;
}

bool SelectParameterChanges(TProject* Project, std::vector<TConnective*> Objects, bool ShowEcoButton) {
    TParameterEditorForm form(Project, ShowEcoButton, true, std::move(Objects),
                              QStringLiteral("Select Parameter Changes"), nullptr);
    form.Prepare();
    return form.ShowModal() == mrOk;
}

bool EditParameterChanges(TProject* Project, const std::vector<TPart*>& Parts, bool) {
    // The parts are copied as pointers to their base class, since a vector of one pointer type
    // does not convert to a vector of another. The unnamed last argument has no effect.
    return SelectParameterChanges(Project, std::vector<TConnective*>(Parts.begin(), Parts.end()), true);
}

} // namespace atlasdesk
