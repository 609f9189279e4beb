/*
 * Shows library update choices in a grid and writes edits straight back to the record inside the
 * part or sheet symbol behind the row. Load fills the grid, and WriteRow copies a record to its
 * row. User edits arrive through ItemChanged, while buttons and menus change the records
 * themselves and then call WriteRow. FWriting separates the page's own cell writes from the
 * user's. Changes to library data are reported through OnRowChanged, and RefreshButtons then
 * brings the buttons and the revision pick list into line with the records.
 */
#include "atlasdesk/libupdate/Frame_LibrarySynch.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "atlasdesk/libupdate/LibraryUpdate.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/SheetSymbols.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectUpdateOptions.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/idl/LifeCycleInterfaces.h"

namespace atlasdesk {

namespace {

// Both roles sit on column 0 of a row. The object is kept as a bare void pointer, so cIsPartRole
// must be read first to know whether it may be cast to TPart or to TSheetSymbol.
constexpr int cObjectRole = Qt::UserRole + 1;
constexpr int cIsPartRole = Qt::UserRole + 2;
const QString cNotFound = QStringLiteral("<Not Found>");

// Relies on the enum's order: the check columns are cUpdate at 0 and the run from cFullReplace (9)
// to cModels (12). A column added behind cModels would count as a check column too.
bool IsCheckColumn(int Column) {
    using F = TLibrarySynchFrame;
    return Column == F::cUpdate || Column >= F::cFullReplace;
}

// The one mapping from a check column to its flag in the record, used for reading and for writing.
// Other columns give null, so a caller must either pass a check column or test the result.
bool* CheckField(TLibraryUpdatePartOptions& Row, int Column) {
    switch (Column) {
    case TLibrarySynchFrame::cUpdate:
        return &Row.Update;
    case TLibrarySynchFrame::cFullReplace:
        return &Row.ReplaceComponent;
    case TLibrarySynchFrame::cGraphical:
        return &Row.UpdateSymbol;
    case TLibrarySynchFrame::cParameters:
        return &Row.UpdateParameters;
    case TLibrarySynchFrame::cModels:
        return &Row.UpdateModels;
    default:
        return nullptr;
    }
}

// Blank cells, grey library names, red superseded revisions; the library component's
// cell is edited with the component's revisions as its pick list.
class TSynchCellDelegate : public QStyledItemDelegate {
public:
    // The delegate reads its rules from the frame at paint and edit time, so a changed record
    // shows at the next repaint. RefreshRevisionChoice fills PickList for the focused row.
    TSynchCellDelegate(TLibrarySynchFrame& Frame, QObject* Parent)
        : QStyledItemDelegate(Parent)
        , FFrame(Frame) {}
    QStringList PickList;
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override {
        // The row number of the index serves as a top-level row number, which holds because the
        // grid has no child rows. Returning here also keeps the check box and its True or False
        // text from being drawn.
        if (FFrame.CellBlank(Index.row(), Index.column())) {
            Painter->fillRect(Option.rect, Option.palette.base());
            return;
        }
        QStyleOptionViewItem option(Option);
        if (Index.column() == TLibrarySynchFrame::cRevision &&
            Index.data().toString().compare(QLatin1String("Superseded"), Qt::CaseInsensitive) == 0)
            Painter->fillRect(Option.rect, Qt::red);
        QStyledItemDelegate::paint(Painter, option, Index);
    }
    // Load marks the rows as editable in all columns, so this is where text editing is limited to
    // the library component. A null editor means the cell doesn't open; check boxes are toggled
    // without an editor.
    QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem&,
                          const QModelIndex& Index) const override {
        if (Index.column() != TLibrarySynchFrame::cLibraryPhysical ||
            !FFrame.CellEditable(Index.row(), Index.column()))
            return nullptr;
        auto* editor = new QComboBox(Parent);
        editor->setObjectName(QStringLiteral("PickListEditor"));
        // An editable combo box accepts a name that isn't in the pick list, for example when the
        // list is empty because no revisions were found.
        editor->setEditable(true);
        editor->addItems(PickList);
        return editor;
    }
    void setEditorData(QWidget* Editor, const QModelIndex& Index) const override {
        static_cast<QComboBox*>(Editor)->setCurrentText(Index.data().toString());
    }
    // Writing to the model raises itemChanged, and ItemChanged then passes the new text to
    // EditLibraryComponent. The record is not touched here.
    void setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const override {
        Model->setData(Index, static_cast<QComboBox*>(Editor)->currentText());
    }

private:
    TLibrarySynchFrame& FFrame;
};

// The three bands above the grid's headers, each over the columns it groups, following
// their widths and the horizontal scroll.
class TSynchBands : public QWidget {
public:
    // Keeps a reference to the grid and repaints when a column is resized, the header's geometry
    // changes or the grid scrolls sideways. Without these the bands would drift away from their
    // columns.
    TSynchBands(QTreeWidget& Grid, QWidget* Parent)
        : QWidget(Parent)
        , FGrid(Grid) {
        setObjectName(QStringLiteral("Bands"));
        setFixedHeight(fontMetrics().height() + 6);
        QHeaderView* header = Grid.header();
        connect(header, &QHeaderView::sectionResized, this, [this] { update(); });
        connect(header, &QHeaderView::geometriesChanged, this, [this] { update(); });
        connect(Grid.horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { update(); });
    }
    // The first and last column of a band, both included. The spans follow the order of TColumn,
    // so moving a column in that enum can move it to another band.
    static inline const std::pair<const char*, std::pair<int, int>> cBands[] = {
        {"Schematic Parts", {TLibrarySynchFrame::cUpdate, TLibrarySynchFrame::cSheetLogical}},
        {"Library Components", {TLibrarySynchFrame::cLibraryPhysical, TLibrarySynchFrame::cRevision}},
        {"Actions", {TLibrarySynchFrame::cFullReplace, TLibrarySynchFrame::cModels}}};

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QHeaderView* header = FGrid.header();
        // Section positions count from the start of the header's content, so the scrolled distance
        // is taken off. A section at 300 with the header scrolled by 120 is drawn 120 further
        // left, at 180 plus the viewport's left side.
        const int offset = FGrid.viewport()->geometry().left() + FGrid.frameWidth() - header->offset();
        for (const auto& [caption, span] : cBands) {
            int left = -1, right = -1;
            // The band runs from the first visible column of its span to the last visible one.
            // With cRevision hidden, "Library Components" ends at the right edge of cLibraryName.
            // A span with no visible column leaves left at -1 and gets no band.
            for (int c = span.first; c <= span.second; ++c) {
                if (header->isSectionHidden(c)) continue;
                if (left < 0) left = header->sectionPosition(c);
                right = header->sectionPosition(c) + header->sectionSize(c);
            }
            if (left < 0) continue;
            // One pixel of height is held back because drawRect puts its bottom line just below
            // the rectangle's own height; otherwise that line would fall outside the widget.
            const QRect r(offset + left, 0, right - left, height() - 1);
            painter.fillRect(r, palette().button());
            painter.setPen(palette().mid().color());
            painter.drawRect(r);
            painter.setPen(palette().buttonText().color());
            painter.drawText(r, Qt::AlignCenter, QLatin1String(caption));
        }
    }

private:
    QTreeWidget& FGrid;
};

} // namespace

// Binds to the options held by the project, so Project must not be null and must outlive the
// frame. The grid stays empty until Load is called.
TLibrarySynchFrame::TLibrarySynchFrame(QWidget* Host, TProject* Project)
    : QWidget(Host)
    , FProject(Project)
    , FOptions(Project->LibraryUpdateOptions()) {
    setObjectName(QStringLiteral("LibrarySynchFrame"));
    auto* label2 = new QLabel(
        QStringLiteral("Use this page to control the changes to individual schematic parts"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    QFont bold = label2->font();
    bold.setBold(true);
    label2->setFont(bold);
    auto* label1 = new QLabel(QStringLiteral("Components that cannot be found in the currently available "
                                             "libraries are flagged as <Not Found>. Click "
                                             "the Parameter Changes button to selectively control the "
                                             "changes at the parameter level. This is only "
                                             "available if a Full Replace is not being performed. "
                                             "Information that exists in the library but not the "
                                             "sheet is indicated by a + (and will be added if green), "
                                             "information that exists in the sheet but not "
                                             "the library is indicated by a - (and will be removed if red)."),
                              this);
    label1->setObjectName(QStringLiteral("Label1"));
    // The text contains "<Not Found>", which automatic format detection could take for a markup
    // tag and swallow. Plain text keeps it readable.
    label1->setTextFormat(Qt::PlainText);
    label1->setWordWrap(true);

    Grid_Parts = new QTreeWidget(this);
    Grid_Parts->setObjectName(QStringLiteral("Grid_Parts"));
    Grid_Parts->setRootIsDecorated(false);
    Grid_Parts->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Grid_Parts->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    Grid_Parts->setHeaderLabels(
        {QStringLiteral("Update"), QStringLiteral("Designator"), QStringLiteral("Comment"),
         QStringLiteral("Physical Component"), QStringLiteral("Logical Symbol"),
         QStringLiteral("Physical Component"), QStringLiteral("Logical Symbol"),
         QStringLiteral("Library Name"), QStringLiteral("Revision"), QStringLiteral("Full Replace"),
         QStringLiteral("Graphical"), QStringLiteral("Parameters"), QStringLiteral("Models")});
    // A view doesn't own its delegate, so the grid is made its parent to get it deleted.
    // RefreshRevisionChoice casts the grid's delegate back to this class, so no other delegate
    // type may be set here.
    Grid_Parts->setItemDelegate(new TSynchCellDelegate(*this, Grid_Parts));
    Grid_Parts->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* bands = new TSynchBands(*Grid_Parts, this);

    const auto button = [this](const char* Name, const QString& Caption) {
        auto* b = new QPushButton(Caption, this);
        b->setObjectName(QLatin1String(Name));
        return b;
    };
    Button_Models = button("Button_Models", QStringLiteral("&Models Changes..."));
    Button_Parameters = button("Button_Parameters", QStringLiteral("&Parameters Changes..."));
    Button_Default = button("Button_Default", QStringLiteral("Return Selected to &Default"));
    Button_Browse = button("Button_Browse", QStringLiteral("&Choose Component..."));
    Button_ChooseRevision = button("Button_ChooseRevision", QStringLiteral("Choose Re&vision..."));
    Button_Models->hide();
    const InterfacePtr<IClient> client = Client();
    // Without a client the features count as off. The revision column is then hidden, not removed,
    // so the column numbers of TColumn stay valid and its text is still written.
    const bool inDevelopment = client && client->GetState_AccessFeaturesInDevelopment();
    if (!inDevelopment) {
        Grid_Parts->setColumnHidden(cRevision, true);
        Button_ChooseRevision->hide();
    }
    // The handler is tested at the click, so the host may set it after construction or leave it
    // empty. Calling an empty std::function would throw.
    connect(Button_Models, &QPushButton::clicked, this, [this] {
        if (OnModelChanges) OnModelChanges();
    });
    connect(Button_Parameters, &QPushButton::clicked, this, [this] {
        if (OnParameterChanges) OnParameterChanges();
    });
    connect(Button_Default, &QPushButton::clicked, this, [this] { DefaultClick(); });
    connect(Button_Browse, &QPushButton::clicked, this, [this] { BrowseClick(); });
    connect(Button_ChooseRevision, &QPushButton::clicked, this, [this] { ChooseRevisionClick(); });
    // Qt raises itemChanged for changes made by code as well as by the user, which is why WriteRow
    // and Load set FWriting around their writes.
    connect(Grid_Parts, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* Item, int Column) { ItemChanged(Item, Column); });
    connect(Grid_Parts, &QTreeWidget::currentItemChanged, this, [this] { RefreshRevisionChoice(); });
    connect(Grid_Parts, &QWidget::customContextMenuRequested, this, [this](const QPoint& At) {
        // Right of the last column columnAt gives -1, which is no check column, so the general
        // menu opens there. popup returns at once, so the menus are kept as members and not as
        // locals.
        const int column = Grid_Parts->columnAt(At.x());
        QMenu* menu = IsCheckColumn(column) || column == cRevision ? ColumnMenu(column) : GeneralMenu();
        menu->popup(Grid_Parts->viewport()->mapToGlobal(At));
    });

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b :
         {Button_Models, Button_Parameters, Button_Default, Button_Browse, Button_ChooseRevision})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label2);
    layout->addWidget(label1);
    layout->addWidget(bands);
    layout->addWidget(Grid_Parts, 1);
    layout->addLayout(buttons);
}

// Rebuilds the grid from the project's live parts and device sheet symbols that pass the base
// selection test. Item pointers from before the call are invalid afterwards, as the old rows are
// deleted.
void TLibrarySynchFrame::Load() {
    FWriting = true;
    Grid_Parts->clear();
    // The parameter is a void pointer, so parts and symbols are stored the same way and IsPart
    // keeps the difference. Both roles must be set before WriteRow, which finds the record through
    // them.
    const auto add = [this](void* Object, bool IsPart) {
        auto* item = new QTreeWidgetItem(Grid_Parts);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
        item->setData(0, cObjectRole, QVariant::fromValue(Object));
        item->setData(0, cIsPartRole, IsPart);
        WriteRow(item);
    };
    // The qualified name picks the base class's test, whatever the derived options declare under
    // that name. RefreshButtons uses the unqualified name, so the two need not agree on a part.
    for (TPart* part : FOptions.LiveComponents())
        if (FOptions.TUpdateProjectOptions::IsComponentSelected(*part)) add(part, true);
    for (TSheetSymbol* symbol : FOptions.LiveDeviceSheetSymbols())
        if (FOptions.TUpdateProjectOptions::IsSheetSymbolSelected(*symbol)) add(symbol, false);
    // Sorts once, after all rows are in. Sorting isn't left switched on, so a row doesn't jump
    // away while it is being edited.
    Grid_Parts->sortItems(cSheetPhysical, Qt::AscendingOrder);
    FWriting = false;
    // Gives FocusedRow a row to work on from the start. The resulting currentItemChanged already
    // refreshes the revision choice, and the empty grid is covered by the call to RefreshButtons.
    if (Grid_Parts->topLevelItemCount() > 0) Grid_Parts->setCurrentItem(Grid_Parts->topLevelItem(0));
    RefreshButtons();
}

// Null for no item and for a sheet symbol's row, so callers use the result both as the object and
// as the test for its kind. SymbolOf is the mirror image.
TPart* TLibrarySynchFrame::PartOf(QTreeWidgetItem* Item) const {
    return Item && Item->data(0, cIsPartRole).toBool()
               ? static_cast<TPart*>(Item->data(0, cObjectRole).value<void*>())
               : nullptr;
}

TSheetSymbol* TLibrarySynchFrame::SymbolOf(QTreeWidgetItem* Item) const {
    return Item && !Item->data(0, cIsPartRole).toBool()
               ? static_cast<TSheetSymbol*>(Item->data(0, cObjectRole).value<void*>())
               : nullptr;
}

// Returns the object's own record, not a copy, so a write through it takes effect at once. Item
// must be a row filled by Load; a null item has neither part nor symbol to take a record from.
TLibraryUpdatePartOptions& TLibrarySynchFrame::Row(QTreeWidgetItem* Item) const {
    if (TPart* part = PartOf(Item)) return part->LibraryUpdateOptions;
    return SymbolOf(Item)->LibraryUpdateOptions;
}

void TLibrarySynchFrame::WriteRow(QTreeWidgetItem* Item) {
    // The old value is restored at the end instead of false. During Load it is true before and
    // after, so the rows still to come remain guarded; called from SetColumn it goes from false to
    // true and back.
    const bool writing = FWriting;
    FWriting = true;
    TLibraryUpdatePartOptions& row = Row(Item);
    if (TPart* part = PartOf(Item)) {
        Item->setText(cDesignator, part->GetFullPhysicalDesignatorForDisplay());
        Item->setText(cComment, part->Comment);
        Item->setText(cSheetPhysical, part->DesignItemID);
        Item->setText(cSheetLogical, part->SymbolReference);
    } else {
        TSheetSymbol* symbol = SymbolOf(Item);
        const TDeviceSheetKey key = DeviceSheetKey(*symbol);
        Item->setText(cDesignator, symbol->GetPhysicalDesignator());
        Item->setText(cComment, QString());
        Item->setText(cSheetPhysical, key.DesignItemId);
        Item->setText(cSheetLogical, key.SymbolReference);
    }
    // An empty library path means no library was found. The symbol needs its own library as well:
    // with a path ending in R.lib but an empty FoundLibraryPath, the name cell shows R.lib and the
    // symbol cell "<Not Found>".
    const bool found = !row.LibraryIdentifierFullPath.isEmpty();
    Item->setText(cLibraryPhysical, row.NewPhysicalComponent);
    Item->setText(cLibraryLogical,
                  found && !row.FoundLibraryPath.isEmpty() ? row.NewLogicalSymbol : cNotFound);
    Item->setText(cLibraryName, found ? QFileInfo(row.LibraryIdentifierFullPath).fileName() : cNotFound);
    Item->setToolTip(cLibraryName, row.LibraryIdentifierFullPath);
    Item->setText(cRevision, row.Revision);
    // The state is written as a check mark and as text. Both are set even where CellBlank hides
    // them, so the stored choice reappears when the cell stops being blank.
    for (int column : {int(cUpdate), int(cFullReplace), int(cGraphical), int(cParameters), int(cModels)}) {
        const bool on = *CheckField(row, column);
        Item->setCheckState(column, on ? Qt::Checked : Qt::Unchecked);
        Item->setText(column, on ? QStringLiteral("True") : QStringLiteral("False"));
    }
    FWriting = writing;
}

// The action cells depend on the update being on and a library being known; the three partial
// updates also give way to a full replace. With Update, a library and ReplaceComponent set, Full
// Replace is drawn while Graphical, Parameters and Models are blank.
bool TLibrarySynchFrame::CellBlank(int RowIndex, int Column) const {
    QTreeWidgetItem* item = Grid_Parts->topLevelItem(RowIndex);
    if (!item) return false;
    const TLibraryUpdatePartOptions& row = Row(item);
    const bool off = !row.Update || row.LibraryIdentifierFullPath.isEmpty();
    if (Column == cFullReplace) return off;
    if (Column == cGraphical || Column == cParameters || Column == cModels)
        return off || row.ReplaceComponent;
    return false;
}

// Update can be changed in any existing row, since otherwise a row switched off could not be
// switched on again. The library component needs Update but no known library, so a name can be
// entered for a row where nothing was found.
bool TLibrarySynchFrame::CellEditable(int RowIndex, int Column) const {
    QTreeWidgetItem* item = Grid_Parts->topLevelItem(RowIndex);
    if (!item) return false;
    const TLibraryUpdatePartOptions& row = Row(item);
    if (Column == cUpdate) return true;
    if (!row.Update) return false;
    if (Column == cLibraryPhysical || Column == cFullReplace) return true;
    if (Column == cGraphical || Column == cParameters || Column == cModels) return !row.ReplaceComponent;
    return false;
}

// Passes one object and one null, as a row is either a part or a symbol. The host hears of changed
// library data this way; the check columns don't report here.
void TLibrarySynchFrame::RowChanged(QTreeWidgetItem* Item) {
    if (OnRowChanged) OnRowChanged(PartOf(Item), SymbolOf(Item));
}

// Prefers the current row, which may lie outside the selection, and falls back to the first
// selected one. Null when there is neither, so callers must test it.
QTreeWidgetItem* TLibrarySynchFrame::FocusedRow() const {
    if (QTreeWidgetItem* current = Grid_Parts->currentItem()) return current;
    const QList<QTreeWidgetItem*> selected = Grid_Parts->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

QList<QTreeWidgetItem*> TLibrarySynchFrame::Rows(bool AllRows) const {
    if (!AllRows) return Grid_Parts->selectedItems();
    QList<QTreeWidgetItem*> rows;
    for (int i = 0; i < Grid_Parts->topLevelItemCount(); ++i)
        rows << Grid_Parts->topLevelItem(i);
    return rows;
}

void TLibrarySynchFrame::DefaultClick() {
    if (!LibraryLifeCycleManager()) return;
    for (QTreeWidgetItem* item : Grid_Parts->selectedItems()) {
        if (TPart* part = PartOf(item))
            SetLibraryDefaults(*part, false);
        else
            SetLibraryDefaults(*SymbolOf(item));
        // The host is told before the row is written, so anything it changes in the record during
        // OnRowChanged is already shown by WriteRow.
        RowChanged(item);
        WriteRow(item);
    }
    RefreshButtons();
}

void TLibrarySynchFrame::BrowseClick() {
    QTreeWidgetItem* focused = FocusedRow();
    InterfacePtr<ILifeCycleManager> manager = LibraryLifeCycleManager();
    // Works from a part's row alone: PartOf gives null for no focus and for a sheet symbol, and
    // both end here.
    if (!PartOf(focused) || !manager) return;
    TLibraryUpdatePartOptions& row = Row(focused);
    // The chooser works on copies of the focused row's values. They reach the records after it
    // returns true, so a cancelled choice changes nothing.
    QString library = row.LibraryIdentifierFullPath, physical = row.NewPhysicalComponent,
            logical = row.NewLogicalSymbol, symbolLibrary = row.FoundLibraryPath;
    if (!manager->ChooseComponent(cFullPathKind, library, physical, logical, symbolLibrary)) return;
    const QString revision = RevisionState(*manager, cFullPathKind, library, physical);
    // The one choice goes to all selected parts, and selected sheet symbols are passed over. Its
    // revision state was looked up once before the loop, since library and component are the same
    // for all of them.
    for (QTreeWidgetItem* item : Grid_Parts->selectedItems()) {
        if (!PartOf(item)) continue;
        TLibraryUpdatePartOptions& chosen = Row(item);
        chosen.LibraryIdentifierFullPath = library;
        chosen.NewPhysicalComponent = physical;
        chosen.NewLogicalSymbol = logical;
        chosen.FoundLibraryPath = symbolLibrary;
        chosen.Revision = revision;
        RowChanged(item);
        WriteRow(item);
    }
    RefreshButtons();
}

// Unlike BrowseClick this changes the focused row alone and also accepts a sheet symbol. The
// manager is handed the record's own fields, so there is nothing to copy back after a choice.
void TLibrarySynchFrame::ChooseRevisionClick() {
    QTreeWidgetItem* focused = FocusedRow();
    InterfacePtr<ILifeCycleManager> manager = LibraryLifeCycleManager();
    if (!focused || !manager) return;
    TLibraryUpdatePartOptions& row = Row(focused);
    if (!manager->ChooseRevision(cFullPathKind, row.LibraryIdentifierFullPath, row.NewPhysicalComponent,
                                 row.Revision, row.NewLogicalSymbol, row.FoundLibraryPath))
        return;
    RowChanged(focused);
    WriteRow(focused);
    RefreshButtons();
}

// Looks the name up once, in the focused row's library, and gives the result to the focused and
// the selected rows. A failed lookup still stores the name, with an empty symbol and symbol
// library, which the row shows as "<Not Found>".
void TLibrarySynchFrame::EditLibraryComponent(const QString& Name) {
    InterfacePtr<ILifeCycleManager> manager = LibraryLifeCycleManager();
    QTreeWidgetItem* focused = FocusedRow();
    if (!manager || !focused) return;
    const QString library = Row(focused).LibraryIdentifierFullPath;
    QString symbolLibrary, logical;
    if (PartOf(focused)) {
        if (!manager->FindSymbol(cFullPathKind, library, Name, symbolLibrary, logical))
            symbolLibrary.clear(), logical.clear();
    } else if (manager->FindDeviceSheet(cFullPathKind, library, Name, symbolLibrary)) {
        // A device sheet has no separate symbol name to return, so the file name of the sheet
        // found stands in as the logical symbol.
        logical = QFileInfo(symbolLibrary).fileName();
    } else {
        symbolLibrary.clear();
    }
    const QString revision = RevisionState(*manager, cFullPathKind, library, Name);
    QList<QTreeWidgetItem*> rows = Grid_Parts->selectedItems();
    // An edited row need not be selected. With rows 1 and 2 selected and row 5 edited, all three
    // take the name.
    if (!rows.contains(focused)) rows << focused;
    for (QTreeWidgetItem* item : rows) {
        TLibraryUpdatePartOptions& row = Row(item);
        // A row that already has this name keeps its other data and isn't reported as changed. It
        // is still rewritten, so its cells match its record again.
        if (row.NewPhysicalComponent != Name) {
            row.NewPhysicalComponent = Name;
            row.FoundLibraryPath = symbolLibrary;
            row.NewLogicalSymbol = logical;
            row.Revision = revision;
            RowChanged(item);
        }
        WriteRow(item);
    }
    RefreshButtons();
}

void TLibrarySynchFrame::ItemChanged(QTreeWidgetItem* Item, int Column) {
    // Without this test the cell writes in WriteRow would come back as edits and start the whole
    // handling again.
    if (FWriting) return;
    const int index = Grid_Parts->indexOfTopLevelItem(Item);
    // By now the cell holds the user's change. For a cell that may not be edited, rewriting the
    // row from its record undoes it.
    if (!CellEditable(index, Column) && Column != cLibraryPhysical) {
        WriteRow(Item);
        return;
    }
    if (Column == cLibraryPhysical) {
        // The text is taken before any WriteRow, which would put the record's old name back into
        // the cell.
        const QString text = Item->text(cLibraryPhysical);
        if (!CellEditable(index, Column)) {
            WriteRow(Item);
            return;
        }
        // EditLibraryComponent works from the focused row, so the edited one is made current
        // first. NoUpdate leaves the selection alone; the usual call would reduce it to this row
        // and the other selected rows would miss the edit.
        Grid_Parts->setCurrentItem(Item, Column, QItemSelectionModel::NoUpdate);
        EditLibraryComponent(text);
        return;
    }
    if (CheckField(Row(Item), Column)) {
        // The edited cell's column follows for every selected row.
        const bool on = Item->checkState(Column) == Qt::Checked;
        QList<QTreeWidgetItem*> rows = Grid_Parts->selectedItems();
        // A click on a row outside the selection concerns that row alone, so the selected rows are
        // left as they are.
        if (!rows.contains(Item)) rows = {Item};
        for (QTreeWidgetItem* row : rows) {
            *CheckField(Row(row), Column) = on;
            WriteRow(row);
        }
    }
    // Switching Update or Full Replace changes which other cells of the row are blank, although
    // their own data stays the same, so the whole grid is repainted.
    Grid_Parts->viewport()->update();
    RefreshButtons();
}

// For a column without a flag the rows are merely rewritten. A flag is stored even where its cell
// is blank, and shows once the row's Update, library and Full Replace allow it.
void TLibrarySynchFrame::SetColumn(int Column, bool On, bool AllRows) {
    for (QTreeWidgetItem* item : Rows(AllRows)) {
        if (bool* field = CheckField(Row(item), Column)) *field = On;
        WriteRow(item);
    }
    Grid_Parts->viewport()->update();
    RefreshButtons();
}

// A revision is chosen by replacing the component name with another from its revision list. Rows
// without revisions, or whose new name has no symbol, keep their record.
void TLibrarySynchFrame::SetRevision(bool Working, bool AllRows) {
    InterfacePtr<ILifeCycleManager> manager = LibraryLifeCycleManager();
    if (!manager) return;
    THourGlass busy;
    for (QTreeWidgetItem* item : Rows(AllRows)) {
        TLibraryUpdatePartOptions& row = Row(item);
        const QStringList revisions =
            ListRevisions(*manager, cFullPathKind, row.LibraryIdentifierFullPath, row.NewPhysicalComponent);
        if (revisions.isEmpty()) continue;
        // The list's first entry is taken as the working revision and its last as the effective
        // one. With A, B and C, Working picks A and Effective picks C; with a single entry both
        // pick the same.
        const QString name = Working ? revisions.first() : revisions.last();
        QString symbolLibrary, logical;
        if (!manager->FindSymbol(cFullPathKind, row.LibraryIdentifierFullPath, name, symbolLibrary, logical))
            continue;
        // The record is written after the lookup has succeeded, so name, symbol and library change
        // together or not at all.
        row.NewPhysicalComponent = name;
        row.FoundLibraryPath = symbolLibrary;
        row.NewLogicalSymbol = logical;
        row.Revision = RevisionStateIn(revisions, name);
        RowChanged(item);
        WriteRow(item);
    }
    RefreshButtons();
}

void TLibrarySynchFrame::RefreshButtons() {
    bool parameters = false, models = false;
    // Runs over the project's live parts, not the grid's rows, and one match is enough. A part to
    // be replaced in full doesn't count: if it alone has UpdateParameters set, the parameters
    // button stays disabled.
    for (TPart* part : FOptions.LiveComponents()) {
        const TLibraryUpdatePartOptions& row = part->LibraryUpdateOptions;
        if (!FOptions.IsComponentSelected(*part) || row.ReplaceComponent) continue;
        parameters = parameters || row.UpdateParameters;
        models = models || row.UpdateModels;
    }
    Button_Parameters->setEnabled(parameters);
    Button_Models->setEnabled(models);
    RefreshRevisionChoice();
}

void TLibrarySynchFrame::RefreshRevisionChoice() {
    // Button and list are reset first, so each early return leaves the button disabled and no
    // names from the row focused before.
    Button_ChooseRevision->setEnabled(false);
    auto* delegate = static_cast<TSynchCellDelegate*>(Grid_Parts->itemDelegate());
    delegate->PickList.clear();
    QTreeWidgetItem* focused = FocusedRow();
    InterfacePtr<ILifeCycleManager> manager = LibraryLifeCycleManager();
    if (!focused || !manager) return;
    const TLibraryUpdatePartOptions& row = Row(focused);
    delegate->PickList =
        ListRevisions(*manager, cFullPathKind, row.LibraryIdentifierFullPath, row.NewPhysicalComponent);
    // With one revision there is nothing to choose between, so the button needs at least two.
    Button_ChooseRevision->setEnabled(delegate->PickList.size() > 1);
}

// Fills a menu for one column; the entries capture the column by value because they run long after
// this call. The revision column gets working and effective, the others on and off.
void TLibrarySynchFrame::AddSwitchEntries(QMenu* Menu, int Column) {
    const auto add = [this, Menu](const char* Caption, std::function<void()> Run) {
        connect(Menu->addAction(QLatin1String(Caption)), &QAction::triggered, this, std::move(Run));
    };
    if (Column == cRevision) {
        add("All Working", [this] { SetRevision(true, true); });
        add("All Effective", [this] { SetRevision(false, true); });
        add("Selected Working", [this] { SetRevision(true, false); });
        add("Selected Effective", [this] { SetRevision(false, false); });
        return;
    }
    add("All On", [this, Column] { SetColumn(Column, true, true); });
    add("All Off", [this, Column] { SetColumn(Column, false, true); });
    add("Selected On", [this, Column] { SetColumn(Column, true, false); });
    add("Selected Off", [this, Column] { SetColumn(Column, false, false); });
}

void TLibrarySynchFrame::AddChoiceEntries(QMenu* Menu) {
    Menu->addSeparator();
    connect(Menu->addAction(QStringLiteral("Choose Component...")), &QAction::triggered, this,
            [this] { BrowseClick(); });
    connect(Menu->addAction(QStringLiteral("Choose Revision...")), &QAction::triggered, this,
            [this] { ChooseRevisionClick(); });
}

// The entries are bound to one column, so the menu is built anew for each request. The pointer
// returned is valid until the next call, which deletes that menu.
QMenu* TLibrarySynchFrame::ColumnMenu(int Column) {
    delete FColumnMenu;
    FColumnMenu = new QMenu(this);
    FColumnMenu->setObjectName(QStringLiteral("ColumnMenu"));
    AddSwitchEntries(FColumnMenu, Column);
    AddChoiceEntries(FColumnMenu);
    return FColumnMenu;
}

// Built at the first request and kept, since its entries don't depend on the clicked column or on
// the rows. The frame is its parent and deletes it.
QMenu* TLibrarySynchFrame::GeneralMenu() {
    if (FGeneralMenu) return FGeneralMenu;
    FGeneralMenu = new QMenu(this);
    FGeneralMenu->setObjectName(QStringLiteral("GeneralMenu"));
    const std::pair<const char*, int> submenus[] = {{"Update", cUpdate},       {"Full Replace", cFullReplace},
                                                    {"Graphical", cGraphical}, {"Parameters", cParameters},
                                                    {"Models", cModels},       {"Revision", cRevision}};
    for (const auto& [caption, column] : submenus)
        AddSwitchEntries(FGeneralMenu->addMenu(QLatin1String(caption)), column);
    AddChoiceEntries(FGeneralMenu);
    return FGeneralMenu;
}

} // namespace atlasdesk
