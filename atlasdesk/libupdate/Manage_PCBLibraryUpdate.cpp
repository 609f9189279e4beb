/*
 * Shows board components beside their library footprints, lets the user choose which to update,
 * and turns the result into a change order or an HTML report. RunPCBLibraryUpdate asks the manager
 * for its options, then Fill runs the comparison and builds one grid row per manager item. Rows
 * hold only an index into the manager, so RowItem is the bridge from grid to data, and the update
 * choice lives in the item's Update flag. Selecting a row leads to ShowDetails, which rebuilds the
 * lower tree from that item's comparator. FFilling marks writes made by the code itself, so that
 * they are not taken for user edits. The report walks the same rows, so Fill has to come first.
 */
#include "atlasdesk/libupdate/Manage_PCBLibraryUpdate.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/libupdate/Manage_PCBLibraryUpdate_Manager.h"
#include "atlasdesk/libupdate/NamedControl.h"
#include "atlasdesk/model/Parts.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/pcb/RT_PCBProcs.h"
#include "rtl/plugin/forms/RT_Forms.h"
#include "rtl/util/RT_Colors.h"

namespace atlasdesk {

// RunPCBLibraryUpdate calls this on a form that is already filled and ignores the number it
// returns. A replacement must be a callable target, since calling an empty std::function throws.
std::function<int(TPCBLibUpdateForm& Form)> PCBLibUpdateFormRunner = [](TPCBLibUpdateForm& Form) {
    return Form.exec();
};

namespace {

// Both roles start above Qt::UserRole because that role is already taken: it holds the plain text
// value of the Match and Update cells and the group kind in the lower tree.
constexpr int cItemRole = Qt::UserRole + 1;
constexpr int cPathRole = Qt::UserRole + 2;
// Shared by the grid and the report, so a missing footprint reads the same in both. It stands in
// for an empty path only for display; the code tests FoundPath() itself, not this text.
const QString cNotFound = QStringLiteral("<Footprint not found>");

// Every result other than eIdentical gives false, so a false answer alone does not prove that two
// footprints were compared and differ. Callers that need that also test BoardPart or FoundPath().
bool Identical(const TFootprintComparisonData& Item) {
    return Item.Result == TFootprintComparisonData::eIdentical;
}

// Text for the user-role value of the Update cell. The Match cell uses upper-case TRUE and FALSE
// instead, so a reader of these values must not mix the two spellings.
QString TrueFalse(bool Value) {
    return Value ? QStringLiteral("True") : QStringLiteral("False");
}

// The Update cell: the check box only where the item can become a change order.
class TUpdateDelegate : public QStyledItemDelegate {
public:
    // The form is also the Qt parent, so it deletes the delegate and the reference held here stays
    // valid for the delegate's whole life.
    TUpdateDelegate(TPCBLibUpdateForm& AForm)
        : QStyledItemDelegate(&AForm)
        , FForm(AForm) {}
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override {
        TFootprintComparisonData* item = FForm.RowItem(Index.row());
        // The opposite of the test with which Fill gives a row its check box; the two must change
        // together. The early return also skips the selection highlight, so such a cell keeps the
        // plain grid colour even in a selected row.
        if (item && (Identical(*item) || item->FoundPath().isEmpty())) {
            Painter->fillRect(Option.rect, ColorToQColor(FForm.GridColor));
            return;
        }
        QStyledItemDelegate::paint(Painter, Option, Index);
    }

private:
    TPCBLibUpdateForm& FForm;
};

// The name goes into the second column, right-aligned against the two values that follow it. The
// first column stays empty because it belongs to the object captions one level up.
QTreeWidgetItem* AttributeNode(QTreeWidgetItem* Parent, const TSplitAttribute& Attribute) {
    auto* node = new QTreeWidgetItem(Parent);
    node->setText(TPCBLibUpdateForm::eColumn_PCBName, Attribute.Name);
    node->setTextAlignment(TPCBLibUpdateForm::eColumn_PCBName, Qt::AlignRight | Qt::AlignVCenter);
    node->setText(TPCBLibUpdateForm::eColumn_PCBValue, Attribute.BoardValue);
    node->setText(TPCBLibUpdateForm::eColumn_LibValue, Attribute.LibraryValue);
    return node;
}

// Kind is a fixed key kept under the user role, while Caption is display text that may contain a
// designator. The node is created with the grid as its parent because Qt ignores column spanning
// on an item that is not yet in a tree.
QTreeWidgetItem* TopNode(QTreeWidget* Grid, const QString& Kind, const QString& Caption) {
    auto* node = new QTreeWidgetItem(Grid);
    node->setData(TPCBLibUpdateForm::eColumn_Matchedpair, Qt::UserRole, Kind);
    node->setText(TPCBLibUpdateForm::eColumn_Matchedpair, Caption);
    node->setFirstColumnSpanned(true);
    node->setBackground(0, QColor(Qt::gray));
    return node;
}

// Spans all columns so that a long descriptor is not cut at the narrow first column, which is only
// 60 pixels wide.
QTreeWidgetItem* ObjectNode(QTreeWidgetItem* Parent, const QString& Descriptor) {
    auto* node = new QTreeWidgetItem(Parent);
    node->setText(TPCBLibUpdateForm::eColumn_Matchedpair, Descriptor);
    node->setFirstColumnSpanned(true);
    return node;
}

} // namespace

// The header has to be written before the units element is added. For example, Imperial false
// gives a "units" element whose "default" is "mm".
void TPCBDesignerReport::StartReportWithUnits(bool Imperial) {
    WriteHeader();
    AddElement(QStringLiteral("units"), QStringLiteral("default"),
               Imperial ? QStringLiteral("mil") : QStringLiteral("mm"));
}

// Members are initialised in the order the class declares them, not the order written here. Each
// panel must therefore stay declared before the buttons, labels and grids that take it as parent,
// or they would receive an uninitialised pointer.
TPCBLibUpdateForm::TPCBLibUpdateForm(TFootprintComparisonManager& AManager, QWidget* Parent)
    : QDialog(Parent)
    , Panel_Commands(Named(new QWidget(this), "Panel_Commands"))
    , Button_Cancel(Named(new QPushButton(QStringLiteral("Close"), Panel_Commands), "Button_Cancel"))
    , Button_CreateECO(Named(new QPushButton(QStringLiteral("Accept Changes (Create ECO)"), Panel_Commands),
                             "Button_CreateECO"))
    , Button_CreateReport(
          Named(new QPushButton(QStringLiteral("Create &Report"), Panel_Commands), "Button_CreateReport"))
    , Panel_Main(Named(new QWidget(this), "Panel_Main"))
    , Label_DifferenceDetails(
          Named(new QLabel(QStringLiteral("Difference Details For "), Panel_Main), "Label_DifferenceDetails"))
    , Bevel1(Named(new QFrame(Panel_Main), "Bevel1"))
    , Label_Intro(Named(new QLabel(QStringLiteral("Parts List"), Panel_Main), "Label_Intro"))
    , Label_SkippedObjects(
          Named(new QLabel(QStringLiteral("xxxxxx objects skipped - too many differences"), Panel_Main),
                "Label_SkippedObjects"))
    , Grid_UpdateData(Named(new QTreeWidget(Panel_Main), "Grid_UpdateData"))
    , Grid_ModifiedObjects(Named(new QTreeWidget(Panel_Main), "Grid_ModifiedObjects"))
    , PopupMenu_FootprintData(Named(new QMenu(this), "PopupMenu_FootprintData"))
    , FManager(AManager) {
    setObjectName(QStringLiteral("PCBLibUpdateForm"));
    setWindowTitle(QStringLiteral("Update From PCB Libraries"));
    // The palette's button colour scaled by 1.15. It becomes the base colour of both grids below
    // and the fill used by TUpdateDelegate, which is why a blanked Update cell merges with its
    // surroundings.
    GridColor = ScaleColor(QColorToColor(QApplication::palette().color(QPalette::Button)), 1.15);
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    QFont bold = Label_Intro->font();
    bold.setBold(true);
    Label_Intro->setFont(bold);
    Label_DifferenceDetails->setFont(bold);

    // Seven columns, one for each TDataColumn value and in the same order. A new column needs a
    // change here, in the labels, in the widths and in the loop limit below.
    Grid_UpdateData->setColumnCount(7);
    Grid_UpdateData->setHeaderLabels({QStringLiteral("Selected"), QStringLiteral("Designator"),
                                      QStringLiteral("Footprint"), QStringLiteral("Footprint"),
                                      QStringLiteral("Path"), QStringLiteral("Match"),
                                      QStringLiteral("Update")});
    Grid_UpdateData->setRootIsDecorated(false);
    Grid_UpdateData->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Grid_UpdateData->setItemDelegateForColumn(eCol_DataUpdate, new TUpdateDelegate(*this));
    Grid_UpdateData->setContextMenuPolicy(Qt::CustomContextMenu);
    // The widths add up to 740 pixels, which fits the 820 pixel window set further down.
    const int widths[] = {60, 80, 110, 110, 260, 60, 60};
    for (int i = 0; i < 7; ++i)
        Grid_UpdateData->header()->resizeSection(i, widths[i]);
    Grid_ModifiedObjects->setColumnCount(4);
    Grid_ModifiedObjects->setHeaderLabels({QString(), QStringLiteral("Description"),
                                           QStringLiteral("PCB Value"), QStringLiteral("Library Value")});
    // The library value column gets no width of its own, because a tree view stretches its last
    // section by default.
    Grid_ModifiedObjects->header()->resizeSection(eColumn_Matchedpair, 60);
    Grid_ModifiedObjects->header()->resizeSection(eColumn_PCBName, 200);
    Grid_ModifiedObjects->header()->resizeSection(eColumn_PCBValue, 180);
    for (QTreeWidget* grid : {Grid_UpdateData, Grid_ModifiedObjects}) {
        QPalette palette = grid->palette();
        palette.setColor(QPalette::Base, ColorToQColor(GridColor));
        grid->setPalette(palette);
    }

    MenuItem_UpdateAll =
        Named(PopupMenu_FootprintData->addAction(QStringLiteral("Update &All")), "MenuItem_UpdateAll");
    MenuItem_UpdateNone =
        Named(PopupMenu_FootprintData->addAction(QStringLiteral("Update &None")), "MenuItem_UpdateNone");
    PopupMenu_FootprintData->addSeparator();
    MenuItem_UpdateSelected = Named(PopupMenu_FootprintData->addAction(QStringLiteral("Update Selected")),
                                    "MenuItem_UpdateSelected");
    MenuItem_DontUpdateSelected =
        Named(PopupMenu_FootprintData->addAction(QStringLiteral("Dont Update Selected")),
              "MenuItem_DontUpdateSelected");

    auto* commands = new QHBoxLayout(Panel_Commands);
    commands->addWidget(Button_CreateReport);
    commands->addStretch();
    commands->addWidget(Button_CreateECO);
    commands->addWidget(Button_Cancel);
    auto* main = new QVBoxLayout(Panel_Main);
    main->addWidget(Label_Intro);
    // Stretch 3 here and 2 for the lower grid: of 500 spare pixels, about 300 go to the component
    // list and 200 to the differences.
    main->addWidget(Grid_UpdateData, 3);
    main->addWidget(Bevel1);
    main->addWidget(Label_DifferenceDetails);
    main->addWidget(Label_SkippedObjects);
    main->addWidget(Grid_ModifiedObjects, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Panel_Main, 1);
    layout->addWidget(Panel_Commands);
    resize(820, 620);

    connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button_CreateECO, &QPushButton::clicked, this, [this] { Button_CreateECOClick(); });
    connect(Button_CreateReport, &QPushButton::clicked, this, [this] { CreateReport(); });
    connect(Grid_UpdateData, &QTreeWidget::itemSelectionChanged, this, [this] { ShowDetails(); });
    // itemChanged fires for every cell and also for changes made by code. The column test drops
    // edits elsewhere, and Col_DataUpdateChange drops the programmatic ones through FFilling.
    connect(Grid_UpdateData, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* Row, int Column) {
        if (Column == eCol_DataUpdate) Col_DataUpdateChange(Row);
    });
    // Connected after the initial widths are set, so building the window does not trigger it. From
    // then on every column resize shortens the paths again.
    connect(Grid_UpdateData->header(), &QHeaderView::sectionResized, this, [this] { ShortenPaths(); });
    connect(Grid_UpdateData, &QWidget::customContextMenuRequested, this, [this](const QPoint& At) {
        PopupMenu_FootprintData->popup(Grid_UpdateData->viewport()->mapToGlobal(At));
    });
    // The first argument is the new choice, the second limits it to the selected rows. Update
    // Selected is therefore (true, true) and Update None is (false, false).
    connect(MenuItem_UpdateAll, &QAction::triggered, this, [this] { SetUpdate(true, false); });
    connect(MenuItem_UpdateNone, &QAction::triggered, this, [this] { SetUpdate(false, false); });
    connect(MenuItem_UpdateSelected, &QAction::triggered, this, [this] { SetUpdate(true, true); });
    connect(MenuItem_DontUpdateSelected, &QAction::triggered, this, [this] { SetUpdate(false, true); });
}

// Gives a borrowed pointer, or null for a row outside the grid or an index outside the manager's
// range. The index is read from the row and not taken from its position, so the lookup does not
// depend on row order.
TFootprintComparisonData* TPCBLibUpdateForm::RowItem(int Row) const {
    QTreeWidgetItem* row = Grid_UpdateData->topLevelItem(Row);
    if (!row) return nullptr;
    const int index = row->data(eCol_DataPCBCompDesignator, cItemRole).toInt();
    return index >= 0 && index < FManager.ItemCount() ? FManager.Item(index) : nullptr;
}

void TPCBLibUpdateForm::Fill(bool SelectedOnly) {
    THourGlass hourGlass;
    setWindowTitle(QStringLiteral("Update From PCB Libraries [") +
                   (FManager.PcbDocument ? FManager.PcbDocument->FileName() : QString()) + u']');
    // The comparison must finish before any row is built, since ItemCount() and the indexes stored
    // in the rows refer to its results.
    FManager.Run(SelectedOnly);
    // Set before the rows are touched, because setting a check state below emits itemChanged,
    // which would otherwise be handled as a user's click for each row.
    FFilling = true;
    Grid_UpdateData->clear();
    ProgressInit(QStringLiteral("Building Comparison Lists"), FManager.ItemCount());
    const QIcon matchIcon = style()->standardIcon(QStyle::SP_DialogApplyButton);
    const QIcon differIcon = style()->standardIcon(QStyle::SP_DialogCancelButton);
    int32_t different = 0, notFound = 0;
    for (int32_t i = 0; i < FManager.ItemCount(); ++i) {
        TFootprintComparisonData& item = *FManager.Item(i);
        auto* row = new QTreeWidgetItem(Grid_UpdateData);
        // Stored right after the row is created. Missing data would convert to 0, and RowItem
        // would then take the row for the first item.
        row->setData(eCol_DataPCBCompDesignator, cItemRole, i);
        const bool hasBoard = item.BoardPart != nullptr;
        if (item.IsBoardComponentSelected()) row->setText(eCol_DataPCBCompSelected, QStringLiteral("True"));
        row->setText(eCol_DataPCBCompDesignator, item.Designator());
        // An item without a board part keeps its footprint, path and Match cells empty; only its
        // designator and update state are filled in.
        if (hasBoard) {
            row->setText(eCol_DataPCBCompPattern, item.BoardFootprint());
            row->setText(eCol_DataFoundFootprintName, item.LibraryFootprint());
            // The full path, or the placeholder, is kept under cPathRole and in the tool tip. The
            // visible text is left to ShortenPaths, which needs the uncut string each time.
            const QString path = item.FoundPath().isEmpty() ? cNotFound : item.FoundPath();
            row->setData(eCol_DataFoundFootprintPath, cPathRole, path);
            row->setToolTip(eCol_DataFoundFootprintPath, path);
        }
        if (!item.FoundPath().isEmpty() && hasBoard) {
            // The value beside its image, which is all the cell shows.
            row->setData(eCol_DataMatch, Qt::UserRole,
                         Identical(item) ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
            row->setIcon(eCol_DataMatch, Identical(item) ? matchIcon : differIcon);
        }
        // Only an item that can become a change order takes a choice.
        if (!Identical(item) && !item.FoundPath().isEmpty())
            row->setCheckState(eCol_DataUpdate, item.Update ? Qt::Checked : Qt::Unchecked);
        else
            row->setFlags(row->flags() & ~Qt::ItemIsUserCheckable);
        row->setData(eCol_DataUpdate, Qt::UserRole, TrueFalse(item.Update));
        // The two counts cannot overlap: this one needs a found path, the next an empty one.
        if (!item.FoundPath().isEmpty() && !Identical(item)) ++different;
        if (item.FoundPath().isEmpty()) ++notFound;
        ProgressUpdate(1);
    }
    ProgressFinish();
    FFilling = false;
    // Fills the path column, which has no visible text until this call.
    ShortenPaths();

    if (different == 0 && notFound == 0) {
        FSummary = QStringLiteral("All Components Footprints Match Their Library Footprints.");
    } else {
        // With different = 3 and notFound = 1 the text is "3 Components footprints do not match
        // their library footprints. 1 Footprint was not found." A count of zero adds no sentence,
        // and the join puts the space between two.
        QStringList parts;
        if (different > 0) {
            const QString s = different == 1 ? QString() : QStringLiteral("s");
            parts << QString::number(different) + QStringLiteral(" Component") + s +
                         QStringLiteral(" footprint") + s + QStringLiteral(" do not match ") +
                         (different == 1 ? QStringLiteral("its") : QStringLiteral("their")) +
                         QStringLiteral(" library footprint") + s + u'.';
        }
        if (notFound > 0)
            parts << QString::number(notFound) + QStringLiteral(" Footprint") +
                         (notFound == 1 ? QStringLiteral(" was ") : QStringLiteral("s were ")) +
                         QStringLiteral("not found.");
        FSummary = parts.join(u' ');
    }
    Label_Intro->setText(FSummary);

    // Starts on the first row that has a board part and is not identical. If rows 0 and 1 are
    // identical and row 2 differs, row 2 gets the focus; if no row qualifies, row 0 does. An empty
    // grid has no row 0, so nothing is selected.
    int focus = 0;
    for (int i = 0; i < Grid_UpdateData->topLevelItemCount(); ++i)
        if (TFootprintComparisonData* item = RowItem(i); item && item->BoardPart && !Identical(*item)) {
            focus = i;
            break;
        }
    if (QTreeWidgetItem* row = Grid_UpdateData->topLevelItem(focus)) {
        Grid_UpdateData->setCurrentItem(row);
        row->setSelected(true);
    }
    // Called directly so that the details and the current item are also brought up to date when
    // the grid is empty and there is nothing to select.
    ShowDetails();
    UpdateButtonState();
}

// Works from the stored full path and not from the visible text, so widening the column brings
// back what an earlier call cut out. The middle is elided, which keeps both the start of the path
// and the file name end in view.
void TPCBLibUpdateForm::ShortenPaths() {
    const QFontMetrics metrics(Grid_UpdateData->font());
    // Six pixels are kept free of text. A 260 pixel column leaves 254, while a 12 pixel column
    // would leave 6 and is raised to the minimum of 10 when the text is cut.
    const int width = Grid_UpdateData->header()->sectionSize(eCol_DataFoundFootprintPath) - 6;
    for (int i = 0; i < Grid_UpdateData->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = Grid_UpdateData->topLevelItem(i);
        const QString path = row->data(eCol_DataFoundFootprintPath, cPathRole).toString();
        // The old value is restored instead of plain false, so a call made while the grid is being
        // filled does not end that state early.
        const bool was = FFilling;
        FFilling = true;
        row->setText(eCol_DataFoundFootprintPath,
                     metrics.elidedText(path, Qt::ElideMiddle, std::max(width, 10)));
        FFilling = was;
    }
}

// Reads the items, not the check boxes, so it must run after Update has been changed. With no
// items the button is disabled.
void TPCBLibUpdateForm::UpdateButtonState() {
    bool any = false;
    for (int32_t i = 0; i < FManager.ItemCount(); ++i)
        any = any || (!Identical(*FManager.Item(i)) && FManager.Item(i)->Update);
    Button_CreateECO->setEnabled(any);
}

void TPCBLibUpdateForm::Col_DataUpdateChange(QTreeWidgetItem* Row) {
    if (FFilling) return;
    TFootprintComparisonData* item = RowItem(Grid_UpdateData->indexOfTopLevelItem(Row));
    if (!item || Identical(*item)) return;
    // The check box is the source here and the item follows it; in Fill and SetUpdate it is the
    // other way round.
    item->Update = Row->checkState(eCol_DataUpdate) == Qt::Checked;
    // Writing the text value changes the same Update cell and emits itemChanged again. The guard
    // stops this method from being re-entered.
    FFilling = true;
    Row->setData(eCol_DataUpdate, Qt::UserRole, TrueFalse(item->Update));
    FFilling = false;
    UpdateButtonState();
}

// Selected false takes in every row, true only the highlighted ones. The guard keeps the row
// handler quiet, so the button state is worked out once at the end and not once per row.
void TPCBLibUpdateForm::SetUpdate(bool Update, bool Selected) {
    FFilling = true;
    for (int i = 0; i < Grid_UpdateData->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = Grid_UpdateData->topLevelItem(i);
        TFootprintComparisonData* item = RowItem(i);
        if (!item || (Selected && !row->isSelected())) continue;
        // The flag is stored for every row reached, with or without a check box; only the visible
        // mark below depends on the row being checkable.
        item->Update = Update;
        row->setData(eCol_DataUpdate, Qt::UserRole, TrueFalse(Update));
        if (row->flags() & Qt::ItemIsUserCheckable)
            row->setCheckState(eCol_DataUpdate, Update ? Qt::Checked : Qt::Unchecked);
    }
    FFilling = false;
    UpdateButtonState();
}

// Focus and selection are separate in Qt: the current row supplies the item, while the number of
// selected rows decides how much is shown. Two or more selected rows disable and empty the lower
// grid, and only a single one fills it.
void TPCBLibUpdateForm::ShowDetails() {
    QTreeWidgetItem* focused = Grid_UpdateData->currentItem();
    CurrentItem = focused ? RowItem(Grid_UpdateData->indexOfTopLevelItem(focused)) : nullptr;
    const int selected = int(Grid_UpdateData->selectedItems().size());
    Grid_ModifiedObjects->clear();
    Grid_ModifiedObjects->setEnabled(selected < 2);
    if (!CurrentItem) {
        Label_SkippedObjects->hide();
        return;
    }
    TFootprintComparisonData& item = *CurrentItem;
    const QString designator = item.Designator();
    // The order of the tests matters. A multiple selection outranks everything, a missing board
    // part comes before any footprint text, and the last branch is left for names that do not
    // agree. For designator R5 with a differing footprint 0603 the result is "Difference Details
    // For R5 (0603)".
    QString details;
    if (selected >= 2)
        details = QString::number(selected) +
                  QStringLiteral(" Components are selected. Can not display difference details");
    else if (!item.BoardPart)
        details = designator + QStringLiteral(" does not exist on PCB. No comparison data available.");
    else if (item.NamesAgree() && item.FoundPath().isEmpty()) {
        details = designator + QStringLiteral(" : Footprint ") + item.LibraryFootprint() +
                  QStringLiteral(" not found.");
        // The library is named only when the item can supply one; otherwise the message ends after
        // "not found."
        const QString install = item.LibraryToInstall();
        if (!install.isEmpty()) details += QStringLiteral(" Install ") + install;
    } else if (item.NamesAgree() && Identical(item))
        details = QStringLiteral("No Difference For ") + designator + QStringLiteral(" (") +
                  item.BoardFootprint() + u')';
    else if (item.NamesAgree())
        details = QStringLiteral("Difference Details For ") + designator + QStringLiteral(" (") +
                  item.BoardFootprint() + u')';
    else
        details = designator +
                  QStringLiteral(" is not properly linked and synchronized. No comparison data available.");
    Label_DifferenceDetails->setText(details);
    const int32_t skipped = item.SkippedCount();
    Label_SkippedObjects->setText(QString::number(skipped) +
                                  QStringLiteral(" objects skipped - too many differences."));
    Label_SkippedObjects->setVisible(skipped > 0 && selected == 1);
    if (selected == 1) FillModifiedObjects(item);
}

// Item.Comparator must be set for each item, even one without a board part, because ShowDetails
// calls this for any single selected row. The grid must be empty beforehand, since nodes are only
// added here.
void TPCBLibUpdateForm::FillModifiedObjects(TFootprintComparisonData& Item) {
    const TFootprintComparator& comparator = *Item.Comparator;
    const QString designator = Item.Designator();
    const QString pattern = Item.BoardFootprint();
    const auto modified = comparator.ModifiedPairs();
    if (!modified.empty()) {
        QTreeWidgetItem* top =
            TopNode(Grid_ModifiedObjects, QStringLiteral("Matched"), QStringLiteral("Modified Objects"));
        for (const TFootprintMatchedPair* pair : modified) {
            QTreeWidgetItem* node = ObjectNode(top, pair->BoardObject->Descriptor);
            // Fresh vectors for each pair, so attributes of one object cannot carry over to the
            // next. Shared attributes are listed first, then those of the board group, then those
            // of the library group.
            std::vector<TSplitAttribute> common, board, library;
            comparator.SplitAttributes(*pair, common, board, library);
            for (const auto* group : {&common, &board, &library})
                for (const TSplitAttribute& attribute : *group)
                    AttributeNode(node, attribute);
        }
        top->setExpanded(true);
    }
    // Adds one group for objects that have no counterpart. An empty list adds nothing, so the tree
    // shows no headings without content.
    const auto objects = [&](const std::vector<TPCBObjectHolder*>& Holders, const QString& Kind,
                             const QString& Caption) {
        if (Holders.empty()) return;
        QTreeWidgetItem* top = TopNode(Grid_ModifiedObjects, Kind, Caption);
        for (const TPCBObjectHolder* holder : Holders)
            ObjectNode(top, holder->Descriptor);
        top->setExpanded(true);
    };
    objects(comparator.BoardOnly, QStringLiteral("Extra"),
            QStringLiteral("Objects found only in ") + designator + QStringLiteral(" and not in ") + pattern);
    objects(comparator.LibraryOnly, QStringLiteral("Missing"),
            QStringLiteral("Objects not found in ") + designator + QStringLiteral(" but in ") + pattern);
}

void TPCBLibUpdateForm::Button_CreateECOClick() {
    // The window closes only when the manager reports success; otherwise it stays open with the
    // choices as they were.
    if (FManager.CreateECO()) accept();
}

void TPCBLibUpdateForm::WriteReport(TPCBDesignerReport& Report) {
    // In the unit the comparison ran in, which is what its distances show.
    Report.StartReportWithUnits(FManager.GetOptions().Imperial());
    Report.StartSection(QStringLiteral("Contents"));
    Report.WriteContents();
    Report.EndSection();

    // Collected through the grid, so the tables follow the order of the rows in the window. Before
    // Fill there are no rows, and the sections would contain no component tables.
    std::vector<TFootprintComparisonData*> rows;
    for (int i = 0; i < Grid_UpdateData->topLevelItemCount(); ++i)
        if (TFootprintComparisonData* item = RowItem(i)) rows.push_back(item);
    // Reuses the grid's titles. Two grid columns are both called "Footprint", so the library one
    // gets a suffix and becomes "Footprint reference"; "Path" becomes "Path to reference Library".
    const auto header = [this](int Column) { return Grid_UpdateData->headerItem()->text(Column); };
    const QStringList listHeaders = {header(eCol_DataPCBCompDesignator), header(eCol_DataPCBCompPattern),
                                     header(eCol_DataFoundFootprintName) + QStringLiteral(" reference"),
                                     header(eCol_DataFoundFootprintPath) +
                                         QStringLiteral(" to reference Library")};
    // Takes is asked once for each row, and the matches are gathered first so that a list without
    // entries writes no table at all.
    const auto list = [&](const QString& Title, const std::function<bool(TFootprintComparisonData&)>& Takes) {
        std::vector<TFootprintComparisonData*> taken;
        for (TFootprintComparisonData* item : rows)
            if (Takes(*item)) taken.push_back(item);
        if (taken.empty()) return;
        Report.WriteTableHeaderFromArray(Title, listHeaders, 0);
        for (TFootprintComparisonData* item : taken) {
            Report.StartRow();
            // These getters are also called for items without a board part, through the missing
            // components list below.
            Report.WriteCell(item->Designator());
            Report.WriteCell(item->BoardFootprint(), QStringLiteral("Width:20%"));
            Report.WriteCell(item->LibraryFootprint(), QStringLiteral("Width:20%"));
            Report.WriteCell(item->FoundPath().isEmpty() ? cNotFound : item->FoundPath(),
                             QStringLiteral("Width:60%"));
            Report.EndRow();
        }
        Report.EndTable();
    };
    // The four tables of this section split the rows without overlap: no board part, board part
    // but no found path, found and identical, found and different. A change to one condition needs
    // a matching change in the others, or a component will appear twice or not at all.
    Report.StartSection(QStringLiteral("Components Status Summary"));
    // A footprint not found is listed where its library is named, not among the unmatched.
    list(QStringLiteral("Unmatched Components List"), [](TFootprintComparisonData& I) {
        return I.BoardPart && !Identical(I) && !I.FoundPath().isEmpty();
    });
    list(QStringLiteral("Matched Components List"),
         [](TFootprintComparisonData& I) { return I.BoardPart && !I.FoundPath().isEmpty() && Identical(I); });
    std::vector<TFootprintComparisonData*> notFound;
    for (TFootprintComparisonData* item : rows)
        if (item->BoardPart && item->FoundPath().isEmpty()) notFound.push_back(item);
    // Written apart from the list helper because its third column names the library to install
    // instead of the path.
    if (!notFound.empty()) {
        Report.WriteTableHeaderFromArray(
            QStringLiteral("Footprints Not Found"),
            {QStringLiteral("Designator"), QStringLiteral("Footprint"), QStringLiteral("Library to install")},
            0);
        for (TFootprintComparisonData* item : notFound) {
            Report.StartRow();
            Report.WriteCell(item->Designator());
            Report.WriteCell(item->BoardFootprint(), QStringLiteral("Width:20%"));
            Report.WriteCell(item->LibraryToInstall(), QStringLiteral("Width:50%"));
            Report.EndRow();
        }
        Report.EndTable();
    }
    list(QStringLiteral("Missing PCB Components List"),
         [](TFootprintComparisonData& I) { return !I.BoardPart; });
    Report.EndSection();

    Report.StartSection(QStringLiteral("Components Differences Details"));
    for (TFootprintComparisonData* item : rows) {
        if (!item->BoardPart || Identical(*item)) continue;
        const TFootprintComparator& comparator = *item->Comparator;
        const auto modified = comparator.ModifiedPairs();
        // A component can fail the identity test and still have no recorded object differences;
        // without this check it would get a table with headings only.
        if (modified.empty() && comparator.BoardOnly.empty() && comparator.LibraryOnly.empty()) continue;
        Report.WriteTableHeaderFromArray(item->Designator() + QStringLiteral(" (") + item->BoardFootprint() +
                                             u')',
                                         {QStringLiteral("Object Attribute"), QStringLiteral("Value in PCB"),
                                          QStringLiteral("Value in Library")},
                                         0);
        const auto row = [&](const QString& First, const QString& Second, const QString& Third) {
            Report.StartRow();
            Report.WriteCell(First);
            Report.WriteCell(Second, QStringLiteral("Width:20%"));
            Report.WriteCell(Third, QStringLiteral("Width:20%"));
            Report.EndRow();
        };
        // Goes through the pairs from last to first, as do the two loops below, so objects appear
        // here in the opposite order to the window's lower tree. Attributes within a pair keep
        // their order.
        for (auto pair = modified.rbegin(); pair != modified.rend(); ++pair) {
            std::vector<TSplitAttribute> common, board, library;
            comparator.SplitAttributes(**pair, common, board, library);
            for (const auto* group : {&common, &board, &library})
                for (const TSplitAttribute& attribute : *group)
                    row((*pair)->BoardObject->Descriptor + u'-' + attribute.Name, attribute.BoardValue,
                        attribute.LibraryValue);
        }
        // An object found on one side only has no pair of values, so fixed phrases fill both value
        // columns. The library loop below mirrors them.
        for (auto holder = comparator.BoardOnly.rbegin(); holder != comparator.BoardOnly.rend(); ++holder)
            row((*holder)->Descriptor, QStringLiteral("In PCB Only"), QStringLiteral("Not In Library"));
        for (auto holder = comparator.LibraryOnly.rbegin(); holder != comparator.LibraryOnly.rend(); ++holder)
            row((*holder)->Descriptor, QStringLiteral("Not In PCB"), QStringLiteral("In Library Only"));
        Report.EndTable();
    }
    Report.EndSection();
    Report.EndReport();
}

// The server, the document and an open board must all be there; otherwise the result is an empty
// string and no report is built. The board supplies only the file name for the report, while its
// contents come from the grid rows.
QString TPCBLibUpdateForm::CreateReport() {
    const InterfacePtr<IPCB_ServerInterface> server = PCBServer();
    TSourceDocument* document = FManager.PcbDocument;
    const InterfacePtr<IPCB_Board> board =
        server && document ? server->GetPCBBoardByPath(document->FullPath()) : nullptr;
    if (!board) return QString();
    const InterfacePtr<IReportOutputOptions> options = NewReportOutputOptions();
    options->SetReportName(QStringLiteral("Footprint Comparison"));
    const InterfacePtr<IReportOutputTransformation> html = options->AddTransformation();
    html->SetName(QStringLiteral("HTML"));
    html->SetGenerate(true);
    html->SetShow(true);
    html->SetXSLTFilename(DefaultReportXSLFileName());
    html->SetBitmapFileName(SpecialFolder_VarnoxSystemDocumentImages() + QStringLiteral("HTML.bmp"));
    html->SetTransparentColor(0xFF00FF);
    THourGlass hourGlass;
    TPCBDesignerReport report(QStringLiteral("Footprint Comparison Report"), board->GetState_FileName());
    WriteReport(report);
    // The document's full path goes to Generate together with the options, and the string it
    // returns is passed on unchanged.
    return report.Generate(document->FullPath(), options.Get());
}

// False means that the PCB server or the document is absent and nothing was started. Leaving the
// options dialog without accepting gives true, just as a displayed window does, so the result does
// not say whether a comparison ran.
bool RunPCBLibraryUpdate(TProject* Project, TSourceDocument* PcbDocument, bool SelectedOnly) {
    if (!PCBServer() || !PcbDocument) return false;
    TFootprintComparisonManager manager(Project, PcbDocument);
    if (!manager.RunOptionsDialog()) return true;
    // Declared after the manager and so destroyed before it. The form keeps a reference to the
    // manager and pointers to its items, which makes this order necessary.
    TPCBLibUpdateForm form(manager);
    form.Fill(SelectedOnly);
    PCBLibUpdateFormRunner(form);
    return true;
}

} // namespace atlasdesk
