/*
 * Shows the model changes logged for a set of parts in a grid, lets the user choose between sheet
 * and library, and turns the choices into change orders. The columns are gathered from the parts'
 * logs, and the grid rows carry the part pointers. Cell texts, hatching, images and button states
 * are all looked up from a row and column through those pointers. A choice is written straight
 * into the log's UseLibrary flag, so the dialog keeps no copy of its own. The order routines at
 * the end read the same flags later and need no window.
 */
#include "atlasdesk/libupdate/Manage_Models.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStandardItem>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/eco/ChangeManager.h"
#include "atlasdesk/model/Implementations.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/printing/TreeListReport.h"
#include "atlasdesk/projects/Project.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/controls/widgets/XPTreeListBands.h"
#include "rtl/idl/ShelvaneInterfaces.h"
#include "rtl/schematic/RT_Shelvane.h"
#include "rtl/util/RT_ImageList.h"

namespace atlasdesk {

// The result goes unused in EditModelChanges, because the decisions are already in the logs by the
// time the window closes.
std::function<int(TModelEditorForm& Form)> ModelEditorRunner = [](TModelEditorForm& Form) {
    return Form.ShowModal();
};

namespace {

// Identifier and Document. The constructor makes these two first and places the change columns
// after them, so the number must match the fixed columns created there.
constexpr int cFixedColumns = 2;
constexpr int cHatchSpacing = 8;

// Model types, model names and band captions are all matched without regard to case, so "DIP8" and
// "dip8" share one column.
bool SameModelText(const QString& A, const QString& B) {
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

// Falls back to the type's own name when there is no model type manager or it does not know the
// type, so a band gets a caption either way.
QString BandCaptionOf(const QString& ModelType) {
    if (InterfacePtr<IModelTypeManager> types = ModelTypeManager())
        if (InterfacePtr<IModelType> type = types->ModelTypeFromName(ModelType)) return type->Description();
    return ModelType;
}

// Draws a change cell: its text, hatching where nothing stands, and the change's image.
class TModelChangeCellDelegate : public QStyledItemDelegate {
public:
    TModelChangeCellDelegate(TModelEditorForm& Form, QObject* Parent)
        : QStyledItemDelegate(Parent)
        , FForm(Form) {}
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override {
        const QRect r = Option.rect;
        const bool selected = Option.state & QStyle::State_Selected;
        Painter->save();
        Painter->fillRect(r, selected ? Option.palette.highlight() : Option.palette.base());
        const int row = Index.row(), column = Index.column();
        if (FForm.CellHatched(row, column)) {
            Painter->setClipRect(r);
            Painter->setPen(QColor(192, 192, 192));
            // The lines rise to the right by the cell's height, so the first starts one height
            // left of the cell to fill its upper left corner. With left 100 and height 16 they
            // start at 84, 92, 100 and so on; the clip cuts off what falls outside.
            for (int x = r.left() - r.height(); x < r.right(); x += cHatchSpacing)
                Painter->drawLine(x, r.bottom(), x + r.height(), r.top());
        } else {
            Painter->setPen(selected ? Option.palette.highlightedText().color()
                                     : Option.palette.text().color());
            // The 18 pixels kept free on the right hold the 16 pixel image drawn below.
            Painter->drawText(r.adjusted(3, 2, -18, 0), Qt::AlignLeft | Qt::AlignTop,
                              FForm.CellText(row, column));
        }
        // Outside the branch above on purpose: a hatched cell can still hold a change, and its
        // image is then the sign of the decision.
        if (const int image = FForm.CellImage(row, column); image >= 0)
            MainImageList()->Draw(*Painter, r.right() - 16, r.top() + (r.height() - 16) / 2, image);
        Painter->restore();
    }

private:
    TModelEditorForm& FForm;
};

} // namespace

// A type has one "Current" column, so for those the caption is not compared. A model that happens
// to be named "Current" keeps a column of its own, because IsCurrent differs.
bool TModelChangeColumn::SameAs(const TModelChangeColumn& Other) const {
    return SameModelText(ModelType, Other.ModelType) && IsCurrent == Other.IsCurrent &&
           (IsCurrent || SameModelText(Caption, Other.Caption));
}

// Parts that share a type and model name share a column, so the number of columns follows the
// distinct names and not the parts. ColumnIndex stays -1 here; the form sets it once the grid
// column exists.
std::vector<TModelChangeColumn> BuildModelChangeColumns(const std::vector<TPart*>& Parts) {
    std::vector<TModelChangeColumn> columns;
    // Looks at the vector as it grows, so a column added for one part is found again for the next.
    const auto listed = [&](const TModelChangeColumn& C) {
        return std::any_of(columns.begin(), columns.end(),
                           [&](const TModelChangeColumn& L) { return L.SameAs(C); });
    };
    for (TPart* part : Parts) {
        const TModelChanges& log = part->ModelChanges;
        for (int32_t t = 0; t < log.GetModelTypeCount(); ++t) {
            const QString type = log.GetModelType(t);
            TModelChangeColumn current{type, QStringLiteral("Current"), true};
            // Inserting at the front reverses the order of the "Current" columns: types met as A,
            // then B give B.Current, A.Current, then the models. The form numbers its bands from
            // this order, so B's band comes first.
            if (log.FindCurrentModelChange(type) && !listed(current))
                columns.insert(columns.begin(), current);
            for (int32_t i = 0; i < log.GetModelChangeCount(type); ++i) {
                TModelChangeColumn model{type, log.GetModelChange(type, i)->ModelName, false};
                if (!listed(model)) columns.push_back(model);
            }
        }
    }
    return columns;
}

// The four specific cases must be asked before UseLibrary, which separates just the last two
// images. The numbers are indexes into MainImageList.
int32_t ModelChangeImage(const TModelChange& Change) {
    if (Change.IsRemoval()) return 98;
    if (Change.IsAddition()) return 99;
    if (Change.IsKeptRemoval()) return 104;
    if (Change.IsRejectedAddition()) return 105;
    return Change.UseLibrary ? 102 : 103;
}

// An unchanged current model gets -1, which the cell painter skips; the others use the same pair
// of images as a replaced model.
int32_t CurrentModelChangeImage(const TCurrentModelChange& Change) {
    if (Change.IsUnchanged()) return -1;
    return Change.UseLibrary ? 102 : 103;
}

// Builds the columns first, then the band strip, buttons and menu, and fills the rows last. The
// parts are held as plain pointers and are not owned, so they must outlive the window.
TModelEditorForm::TModelEditorForm(TProject* Project, std::vector<TPart*> Parts, QWidget* Owner)
    : TServerDialog(Owner, true)
    , FProject(Project)
    , FParts(std::move(Parts))
    , FGrid(new TXPTreeList)
    , FMenu(new QMenu(this)) {
    setObjectName(QStringLiteral("ModelEditorForm"));
    setWindowTitle(QStringLiteral("Select Model Changes"));
    resize(760, 420);
    FGrid->setObjectName(QStringLiteral("MainGrid"));
    FGrid->SetOptions({aoColumnSizing, aoMultiSelect});
    FGrid->SetRectangularSelection(true);
    FGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
    FGrid->CreateColumn(QStringLiteral("Identifier"), QStringLiteral("Identifier"), 0)->ReadOnly = true;
    FGrid->CreateColumn(QStringLiteral("Document"), QStringLiteral("Document"), 0)->ReadOnly = true;
    // Band 0 covers the two fixed columns. Its caption starts empty and is written by
    // RefreshCommands, since it shows the selection count.
    FBands << QString();
    FColumns = BuildModelChangeColumns(FParts);
    auto* delegate = new TModelChangeCellDelegate(*this, this);
    for (TModelChangeColumn& column : FColumns) {
        const QString caption = BandCaptionOf(column.ModelType);
        int band = -1;
        // Starts at 1 so that no model type joins the fixed columns' band. Two types with the same
        // description end up under one band.
        for (int b = 1; b < FBands.size(); ++b)
            if (SameModelText(FBands[b], caption)) band = b;
        if (band < 0) {
            FBands << caption;
            band = int(FBands.size()) - 1;
        }
        TXPTreeListColumn* made =
            FGrid->CreateColumn(column.ModelType + u'.' + column.Caption, column.Caption, band);
        made->ReadOnly = true;
        made->SetWidth(90);
        // Read once and used from here on as the column's key, by the cell lookups and also after
        // the moves below. The code therefore relies on a column's index staying the same when it
        // is moved.
        column.ColumnIndex = made->Index();
        FGrid->setItemDelegateForColumn(column.ColumnIndex, delegate);
    }
    // A band's columns stand together, in the order they were found.
    int place = cFixedColumns;
    // If the columns were found as A.x, B.y, A.z, the bands are A and B and the places become A.x
    // 2, A.z 3, B.y 4.
    for (int band = 1; band < FBands.size(); ++band)
        for (const TModelChangeColumn& column : FColumns)
            if (FGrid->Columns(column.ColumnIndex)->BandIndex == band)
                FGrid->MoveColumn(FGrid->Columns(column.ColumnIndex), place++);
    // Set before any row exists; Fill then adds the rows to a grid that already has its sort
    // column.
    FGrid->SetColumnSorted(FGrid->Columns(0), csUp, false);

    // The band strip is made here, not found among the children: it has no meta-object of
    // its own to be told apart by.
    auto* gridBox = new QWidget(this);
    FBandHeader = new TXPTreeListBandHeader(FGrid, FBands, gridBox);
    FBandHeader->setObjectName(QStringLiteral("BandHeader"));
    FBandHeader->HighlightFirstBand = true;
    QFont small = FBandHeader->font();
    small.setPointSize(8);
    FBandHeader->setFont(small);
    auto* gridLayout = new QVBoxLayout(gridBox);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(0);
    FGrid->setParent(gridBox);
    gridLayout->addWidget(FBandHeader);
    gridLayout->addWidget(FGrid, 1);
    const auto button = [this](const char* Name, const QString& Caption, std::function<void()> Run) {
        auto* b = new QPushButton(Caption, this);
        b->setObjectName(QLatin1String(Name));
        connect(b, &QPushButton::clicked, this, std::move(Run));
        return b;
    };
    FRejectAll = button("Button_RejectAll", QStringLiteral("Re&ject All"), [this] { AcceptAll(false); });
    FAcceptAll = button("Button_AcceptAll", QStringLiteral("U&pdate All"), [this] { AcceptAll(true); });
    FRejectChanges =
        button("Button_RejectChanges", QStringLiteral("&Reject Selected"), [this] { AcceptSelected(false); });
    FAcceptChanges =
        button("Button_AcceptChanges", QStringLiteral("&Update Selected"), [this] { AcceptSelected(true); });
    // Closes through reject() although it reads OK. Nothing is lost by that, as Update and Reject
    // have already written to the logs.
    QPushButton* ok = button("Button_Cancel", QStringLiteral("OK"), [this] { reject(); });
    ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {FRejectAll, FAcceptAll, FRejectChanges, FAcceptChanges})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gridBox, 1);
    layout->addLayout(buttons);

    const auto item = [this](const QString& Caption, std::function<void()> Run) {
        QAction* a = FMenu->addAction(Caption);
        // The object name is the caption without ampersands, spaces and dots: "Update All" becomes
        // MenuItem_UpdateAll. RefreshCommands finds the actions by these names, so changing such a
        // caption means changing the name there too.
        a->setObjectName(QStringLiteral("MenuItem_") +
                         QString(Caption).remove(u'&').remove(u' ').remove(u'.'));
        connect(a, &QAction::triggered, this, std::move(Run));
    };
    item(QStringLiteral("Update"), [this] { AcceptSelected(true); });
    item(QStringLiteral("Reject"), [this] { AcceptSelected(false); });
    FMenu->addSeparator();
    item(QStringLiteral("Update All"), [this] { AcceptAll(true); });
    item(QStringLiteral("Reject All"), [this] { AcceptAll(false); });
    FMenu->addSeparator();
    item(QStringLiteral("Report"), [this] { ReportClick(); });
    item(QStringLiteral("Save All..."), [this] { FGrid->SaveAllToFile(); });
    item(QStringLiteral("Save Selected..."), [this] { FGrid->SaveSelectionToFile(); });
    FMenu->addSeparator();
    item(QStringLiteral("Select &All"), [this] { FGrid->SelectAll(); });
    item(QStringLiteral("Select Column"), [this] { FGrid->ResetColumnSelection(); });
    // The grid's clipboard: the selected cells are copied. The cells show decisions, which
    // change only through Update and Reject: clearing and pasting have nothing to change.
    FGrid->OnKeyDown = [](TXPTreeList* Sender, QKeyEvent* Event) {
        if (Event->matches(QKeySequence::Copy)) {
            Sender->CopyToClipboard();
            Event->ignore();
        }
    };
    FGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& At) {
        // Brings the entries up to date just before they are shown.
        RefreshCommands();
        FMenu->popup(FGrid->viewport()->mapToGlobal(At));
    });
    // Must follow the buttons and the menu, because it ends in RefreshCommands, which uses them.
    // The selection signals are connected afterwards, so filling does not trigger further
    // refreshes.
    Fill();
    connect(FGrid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { RefreshCommands(); });
    connect(FGrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { RefreshCommands(); });
}

TModelEditorForm::~TModelEditorForm() = default;

// Works in two passes. The rows are first added with blank change cells, because CellText finds
// its part by row position and that is settled only when the nodes stand in their sorted places.
void TModelEditorForm::Fill() {
    FGrid->BeginUpdate();
    FGrid->ClearNodes();
    for (TPart* part : FParts) {
        QStringList values{part->GetFullPhysicalDesignatorForDisplay(),
                           part->OwnerDocument ? part->OwnerDocument->FileName() : QString()};
        for (size_t c = 0; c < FColumns.size(); ++c)
            values << QString();
        TdxTreeListNode* node = FGrid->AddNode(nullptr, values);
        // The part travels with its node, so a row leads to the right part wherever sorting puts
        // it. CellChange and CellCurrentChange cast it back.
        FGrid->SetNodeData(node, reinterpret_cast<int64_t>(part));
    }
    FGrid->EndUpdate();
    // The texts follow the rows' sorted order.
    for (int row = 0; row < FGrid->TopCount(); ++row)
        for (const TModelChangeColumn& column : FColumns)
            FGrid->SetValues(FGrid->TopNodes(row), column.ColumnIndex, CellText(row, column.ColumnIndex));
    RefreshCommands();
}

// Nil for the fixed columns, which is how the other methods tell them from change columns.
const TModelChangeColumn* TModelEditorForm::ChangeColumn(int Column) const {
    for (const TModelChangeColumn& c : FColumns)
        if (c.ColumnIndex == Column) return &c;
    return nullptr;
}

// Answers for model columns and CellCurrentChange for "Current" ones, so at most one of the two is
// non-nil for a cell. The result points into the part's log: writing to it is what records a
// decision.
TModelChange* TModelEditorForm::CellChange(int Row, int Column) const {
    const TModelChangeColumn* c = ChangeColumn(Column);
    if (!c || c->IsCurrent || Row < 0 || Row >= FGrid->TopCount()) return nullptr;
    auto* part = reinterpret_cast<TPart*>(FGrid->NodeData(FGrid->TopNodes(Row)));
    return part->ModelChanges.FindModelChange(c->ModelType, c->Caption);
}

TCurrentModelChange* TModelEditorForm::CellCurrentChange(int Row, int Column) const {
    const TModelChangeColumn* c = ChangeColumn(Column);
    if (!c || !c->IsCurrent || Row < 0 || Row >= FGrid->TopCount()) return nullptr;
    auto* part = reinterpret_cast<TPart*>(FGrid->NodeData(FGrid->TopNodes(Row)));
    return part->ModelChanges.FindCurrentModelChange(c->ModelType);
}

// Empty for a cell without a change and for a change whose decision leaves no model, the same
// cells that CellHatched marks in change columns.
QString TModelEditorForm::CellText(int Row, int Column) const {
    if (const TCurrentModelChange* current = CellCurrentChange(Row, Column)) return current->GetChosenName();
    if (const TModelChange* change = CellChange(Row, Column); change && change->HasChosenModel())
        return change->GetChosenLabel();
    return QString();
}

bool TModelEditorForm::CellHatched(int Row, int Column) const {
    const TModelChangeColumn* c = ChangeColumn(Column);
    if (!c) return false;
    if (c->IsCurrent) return !CellCurrentChange(Row, Column);
    const TModelChange* change = CellChange(Row, Column);
    return !change || !change->HasChosenModel();
}

int32_t TModelEditorForm::CellImage(int Row, int Column) const {
    if (const TCurrentModelChange* current = CellCurrentChange(Row, Column))
        return CurrentModelChangeImage(*current);
    if (const TModelChange* change = CellChange(Row, Column)) return ModelChangeImage(*change);
    return -1;
}

// Gives, for example, "12 Parts - 3 Selected", or "12 Parts - None Selected" when no row is
// selected.
QString TModelEditorForm::SourceBandCaption() const {
    const int selected = int(const_cast<TXPTreeList*>(FGrid)->GetSortedSelection().size());
    return QString::number(FGrid->TopCount()) + QStringLiteral(" Parts - ") +
           (selected > 0 ? QString::number(selected) + QStringLiteral(" Selected")
                         : QStringLiteral("None Selected"));
}

// True as well when no column is selected; Cells then takes all change columns. One fixed column
// in the selection is enough for false, which turns the two selection commands off.
bool TModelEditorForm::SelectionWithinChangeColumns() const {
    for (int i = 0; i < FGrid->SelectedColumnCount(); ++i)
        if (!ChangeColumn(FGrid->SelectedColumns(i)->Index())) return false;
    return true;
}

// The cells are the chosen rows crossed with the chosen columns. Two selected rows with no column
// selected, in a grid of three change columns, give six cells. Cells without a change are
// included, so callers must test for nil.
std::vector<std::pair<int, int>> TModelEditorForm::Cells(bool All) const {
    std::vector<std::pair<int, int>> cells;
    std::vector<int> rows, columns;
    if (All) {
        for (int r = 0; r < FGrid->TopCount(); ++r)
            rows.push_back(r);
    } else {
        for (TdxTreeListNode* node : const_cast<TXPTreeList*>(FGrid)->GetSortedSelection())
            rows.push_back(TXPTreeList::RowIndex(node));
    }
    if (All || FGrid->SelectedColumnCount() == 0) {
        for (const TModelChangeColumn& c : FColumns)
            columns.push_back(c.ColumnIndex);
    } else {
        for (int i = 0; i < FGrid->SelectedColumnCount(); ++i)
            if (ChangeColumn(FGrid->SelectedColumns(i)->Index()))
                columns.push_back(FGrid->SelectedColumns(i)->Index());
    }
    for (int r : rows)
        for (int c : columns)
            cells.emplace_back(r, c);
    return cells;
}

// Asks whether the command would have an effect. With UseLibrary at true, true and false in three
// model cells, Update is available because of the third and Reject because of the first two.
// Unchanged current models do not count.
bool TModelEditorForm::AnyAlterable(bool All, bool Accepted) const {
    if (!All && !SelectionWithinChangeColumns()) return false;
    for (const auto& [row, column] : Cells(All)) {
        if (const TCurrentModelChange* current = CellCurrentChange(row, column))
            if (current->UseLibrary != Accepted && !current->IsUnchanged()) return true;
        if (const TModelChange* change = CellChange(row, column))
            if (change->UseLibrary != Accepted) return true;
    }
    return false;
}

void TModelEditorForm::RefreshCommands() {
    FAcceptChanges->setEnabled(AnyAlterable(false, true));
    FRejectChanges->setEnabled(AnyAlterable(false, false));
    FAcceptAll->setEnabled(AnyAlterable(true, true));
    FRejectAll->setEnabled(AnyAlterable(true, false));
    // The entries copy the buttons' states, so the buttons have to be set first.
    for (QAction* a : FMenu->actions()) {
        const QString name = a->objectName();
        if (name == QLatin1String("MenuItem_Update")) a->setEnabled(FAcceptChanges->isEnabled());
        if (name == QLatin1String("MenuItem_Reject")) a->setEnabled(FRejectChanges->isEnabled());
        if (name == QLatin1String("MenuItem_UpdateAll")) a->setEnabled(FAcceptAll->isEnabled());
        if (name == QLatin1String("MenuItem_RejectAll")) a->setEnabled(FRejectAll->isEnabled());
    }
    if (FBandHeader) FBandHeader->SetBandCaption(0, SourceBandCaption());
}

// Tests the selection again, since it can be called without going through the disabled button or
// menu entry.
void TModelEditorForm::AcceptSelected(bool Accepted) {
    if (SelectionWithinChangeColumns()) Accept(false, Accepted);
}

void TModelEditorForm::AcceptAll(bool Accepted) {
    Accept(true, Accepted);
}

// Changes the flags in the logs at once and rewrites each cell's text from the new decision. The
// flag of an unchanged current model is set too, without effect on the orders, because
// AddCurrentModelChangeOrder passes over it.
void TModelEditorForm::Accept(bool All, bool Accepted) {
    FGrid->BeginUpdate();
    for (const auto& [row, column] : Cells(All)) {
        if (TCurrentModelChange* current = CellCurrentChange(row, column)) current->UseLibrary = Accepted;
        if (TModelChange* change = CellChange(row, column)) change->UseLibrary = Accepted;
        FGrid->SetValues(FGrid->TopNodes(row), column, CellText(row, column));
    }
    FGrid->EndUpdate();
    // Images and hatching are painted from the logs and not stored in the grid, so a repaint is
    // requested to show them.
    FGrid->viewport()->update();
    RefreshCommands();
}

// The report path is the project's with its last extension replaced: "Main.v2.prj" gives
// "Main.v2.CMP" in the same folder. Without a project there is no path to build, and nothing
// happens.
void TModelEditorForm::ReportClick() {
    if (!FProject) return;
    const QFileInfo file(FProject->GetFullPath());
    RunTreeListReport(*FGrid, file.path() + u'/' + file.completeBaseName() + QStringLiteral(".CMP"),
                      QString(), QStringLiteral("Project Parameter Table ") + file.fileName());
}

void EditModelChanges(TProject* Project, const std::vector<TPart*>& Parts, bool) {
    TModelEditorForm form(Project, Parts);
    ModelEditorRunner(form);
}

// Makes at most one order, and none for a part without a document. Count grows only when an order
// was handed over.
void AddModelChangeOrder(TModelChange& Change, TPart& Part, TChangeManager& Manager, int32_t& Count) {
    TSourceDocument* document = Part.OwnerDocument;
    if (!document) return;
    if (Change.IsAddition()) {
        Manager.AddMemberModification(document, Change.LibraryModel, Part.LibraryUpdateOptions.LibraryPart,
                                      &Part);
    } else if (Change.IsRemoval()) {
        // A removal names the sheet's model, while an addition names the library's.
        Manager.RemoveMemberModification(document, Change.SheetModel, &Part);
    } else if (Change.UseLibrary && Change.SheetModel && Change.LibraryModel) {
        // The library model is the source and the sheet model the one to be updated, so both must
        // exist. Decisions that keep the sheet as it is fall through to the return below.
        Manager.ChangeObjectModification(document, eModification_UpdateImplementationValues,
                                         Change.LibraryModel, Change.SheetModel);
    } else {
        return;
    }
    ++Count;
}

// The order is addressed to the part itself, not to one of its models. Nothing is ordered when the
// sheet's choice is kept, nothing differs, or the library names no current model.
void AddCurrentModelChangeOrder(TCurrentModelChange& Change, TPart& Part, TChangeManager& Manager,
                                int32_t& Count) {
    if (!Part.OwnerDocument || Change.IsUnchanged() || !Change.UseLibrary || !Change.LibraryCurrentModel)
        return;
    Manager.ChangeObjectModification(Part.OwnerDocument, eModification_UpdateCurrentImplementation,
                                     Change.LibraryCurrentModel, &Part);
    ++Count;
}

} // namespace atlasdesk
