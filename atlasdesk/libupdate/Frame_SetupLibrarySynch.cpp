/*
 * Lets the user choose which sheets, component groups and kinds of change an update covers, and
 * stores the choices in the project's options as they are made. Load copies the options into the
 * controls, and each handler writes back, sets Modified and reloads whatever depends on the
 * change. FLoading keeps the frame's own writes from being taken for clicks. The settings window
 * works the other way round: its controls are filled once, and its options stay as they were until
 * Apply runs after OK.
 */
#include "atlasdesk/libupdate/Frame_SetupLibrarySynch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/libupdate/LibraryUpdate.h"
#include "atlasdesk/projects/LogicalDocumentList.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectUpdateOptions.h"
#include "rtl/util/RT_ImageList.h"

namespace atlasdesk {

namespace {

// Set on column 0. The frame's grids keep an object pointer under it and the settings window's
// grids a text key, so a reader must know which grid the item is from.
constexpr int cDataRole = Qt::UserRole + 1;

// More than display text: ModelItemChanged compares the cell's text with "True" to find the state
// a model row had before a click.
QString TrueFalse(bool Value) {
    return Value ? QStringLiteral("True") : QStringLiteral("False");
}

QTreeWidget* MakeGrid(QWidget* Owner, const char* Name, const QStringList& Captions) {
    auto* grid = new QTreeWidget(Owner);
    grid->setObjectName(QLatin1String(Name));
    grid->setHeaderLabels(Captions);
    grid->setRootIsDecorated(false);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    return grid;
}

// Changes state and text one after the other, and either can raise itemChanged. Where a handler is
// connected, FLoading must be set or the grid's signals blocked around the call.
void SetCheck(QTreeWidgetItem* Item, bool On) {
    Item->setCheckState(0, On ? Qt::Checked : Qt::Unchecked);
    Item->setText(0, TrueFalse(On));
}

QCheckBox* MakeCheck(QWidget* Owner, const char* Name, const QString& Caption) {
    auto* check = new QCheckBox(Caption, Owner);
    check->setObjectName(QLatin1String(Name));
    return check;
}

} // namespace

// In a library project the sheets to update are schematic libraries, elsewhere schematic
// documents. A null Project counts as not being a library.
bool IsUpdateSheet(TProject* Project, const TSourceDocument& Document) {
    const bool library = Project && Project->ObjectId == eIdProjectLibrary;
    return Document.ObjectId == (library ? eIdDocumentSCHLIB : eIdDocumentSCH);
}

// LibraryMode picks the options to edit and is not kept. Later code tests FLibraryOptions instead,
// which is null in database mode. Project is read here at once, so it must not be null; the
// controls stay unfilled until Load.
TSetupLibrarySynchFrame::TSetupLibrarySynchFrame(QWidget* Owner, std::vector<TSourceDocument*> Documents,
                                                 bool LibraryMode, TProject* Project)
    : QWidget(Owner)
    , FOptions(LibraryMode ? static_cast<TUpdateProjectOptions*>(&Project->LibraryUpdateOptions())
                           : static_cast<TUpdateProjectOptions*>(&Project->DatabaseUpdateOptions()))
    , FLibraryOptions(LibraryMode ? &Project->LibraryUpdateOptions() : nullptr)
    , FDocuments(std::move(Documents))
    , FProject(Project) {
    setObjectName(QStringLiteral("SetupLibrarySynchFrame"));
    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("Panel_Top"));
    auto* label2 =
        new QLabel(QStringLiteral("Choose the schematic documents and component types to update"), top);
    label2->setObjectName(QStringLiteral("Label2"));
    QFont bold = label2->font();
    bold.setBold(true);
    label2->setFont(bold);
    auto* label1 = new QLabel(
        QStringLiteral(
            "Updates are performed according to the availability of the library specified in the Library "
            "field of the part. The Advanced button gives control over the way that differences between "
            "the library and the sheet are resolved. Press Finish to review the changes as a change "
            "order and carry them out, or Next to control them part by part."),
        top);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setWordWrap(true);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->addWidget(label2);
    topLayout->addWidget(label1);

    auto* left = new QWidget(this);
    auto* actionsBox = new QWidget(left);
    actionsBox->setObjectName(QStringLiteral("Panel_Actions"));
    Check_FullReplace = MakeCheck(actionsBox, "Check_FullReplace",
                                  QStringLiteral("Fully replace symbols on sheet with those from library"));
    Check_UpdateDesignatorLock =
        MakeCheck(actionsBox, "Check_UpdateDesignatorLock", QStringLiteral("Update designator lock field"));
    Check_UpdatePartIDLock =
        MakeCheck(actionsBox, "Check_UpdatePartIDLock", QStringLiteral("Update part ID lock field"));
    Check_Graphical = MakeCheck(actionsBox, "Check_Graphical", QStringLiteral("Update graphical attributes"));
    Check_Parameters = MakeCheck(actionsBox, "Check_Parameters", QStringLiteral("Update parameters"));
    Check_Models = MakeCheck(actionsBox, "Check_Models", QStringLiteral("Update models"));
    Button_Settings = new QPushButton(QStringLiteral("&Advanced..."), actionsBox);
    Button_Settings->setObjectName(QStringLiteral("Button_Settings"));
    auto* actions = new QVBoxLayout(actionsBox);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->addWidget(new QLabel(QStringLiteral("Actions"), actionsBox));
    for (QCheckBox* c : {Check_FullReplace, Check_UpdateDesignatorLock, Check_UpdatePartIDLock,
                         Check_Graphical, Check_Parameters, Check_Models})
        actions->addWidget(c);
    actions->addWidget(new QLabel(QStringLiteral("Settings"), actionsBox));
    actions->addWidget(Button_Settings);
    Check_Selected = MakeCheck(left, "Check_Selected", QStringLiteral("Selected Parts Only"));
    Combo_PartTypes = new QComboBox(left);
    Combo_PartTypes->setObjectName(QStringLiteral("Combo_PartTypes"));
    Combo_PartTypes->addItems({QStringLiteral("All Components"), QStringLiteral("Database Components"),
                               QStringLiteral("Standard Components")});
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->addWidget(actionsBox);
    leftLayout->addWidget(new QLabel(QStringLiteral("Options"), left));
    leftLayout->addWidget(Check_Selected);
    leftLayout->addWidget(new QLabel(QStringLiteral("Show"), left));
    leftLayout->addWidget(Combo_PartTypes);
    leftLayout->addStretch(1);

    Grid_Sheets = MakeGrid(this, "Grid_Sheets", {QString(), QStringLiteral("Schematic Sheet")});
    Grid_Components =
        MakeGrid(this, "Grid_Components",
                 {QString(), QStringLiteral("Physical Component"), QStringLiteral("Logical Symbol"),
                  QStringLiteral("Library"), QStringLiteral("Count")});
    auto* grids = new QVBoxLayout;
    grids->addWidget(Grid_Sheets, 1);
    grids->addWidget(Grid_Components, 2);
    auto* body = new QHBoxLayout;
    body->addWidget(left);
    body->addLayout(grids, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(top);
    layout->addLayout(body, 1);
    // The explanation and the action boxes belong to library updates. In database mode they exist
    // but stay hidden, so Load and ApplyEnablingRules can use their pointers in both modes.
    if (!LibraryMode) {
        top->hide();
        actionsBox->hide();
    }

    for (QCheckBox* c : {Check_FullReplace, Check_UpdateDesignatorLock, Check_UpdatePartIDLock,
                         Check_Graphical, Check_Parameters, Check_Models})
        connect(c, &QCheckBox::toggled, this, [this] { LibraryCheckClick(); });
    connect(Check_Selected, &QCheckBox::toggled, this, [this] { FilterChanged(); });
    connect(Combo_PartTypes, &QComboBox::currentIndexChanged, this, [this] { FilterChanged(); });
    connect(Button_Settings, &QPushButton::clicked, this, [this] {
        // Modified is set when the settings were confirmed; a cancelled window leaves it as it
        // was. In database mode the pointer test ends it before any window opens.
        if (FLibraryOptions && EditLibraryUpdateSettings(*FLibraryOptions)) Modified = true;
    });
    connect(Grid_Sheets, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* Item) { SheetItemChanged(Item); });
    connect(Grid_Components, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* Item) { ComponentItemChanged(Item); });
    // The handler keeps its own copy of All, since it outlives this constructor. exec waits until
    // the menu closes, which lets the menu be a local object.
    const auto popup = [this](QTreeWidget* Grid, std::function<void(bool)> All) {
        connect(Grid, &QWidget::customContextMenuRequested, this, [this, Grid, All](const QPoint& At) {
            QMenu menu(this);
            connect(menu.addAction(QStringLiteral("All On")), &QAction::triggered, this,
                    [All] { All(true); });
            connect(menu.addAction(QStringLiteral("All Off")), &QAction::triggered, this,
                    [All] { All(false); });
            menu.exec(Grid->viewport()->mapToGlobal(At));
        });
    };
    popup(Grid_Sheets, [this](bool On) { SheetsAll(On); });
    popup(Grid_Components, [this](bool On) { ComponentsAll(On); });
}

// Fills the controls from the options, and can be called again at any time to show them afresh.
void TSetupLibrarySynchFrame::Load() {
    // LibraryCheckClick stores all six boxes at once, so it must not run halfway. If FullReplace
    // and DoModels were both on, ticking the first box would store the still empty models box and
    // switch DoModels off.
    FLoading = true;
    Check_Selected->setChecked(FOptions->SelectedOnly);
    Combo_PartTypes->setCurrentIndex(FOptions->PartTypes);
    LoadSheets();
    LoadComponents();
    if (FLibraryOptions) {
        Check_FullReplace->setChecked(FLibraryOptions->FullReplace);
        Check_UpdateDesignatorLock->setChecked(FLibraryOptions->UpdateDesignatorLock);
        Check_UpdatePartIDLock->setChecked(FLibraryOptions->UpdatePartIDLock);
        Check_Graphical->setChecked(FLibraryOptions->DoGraphics);
        Check_Parameters->setChecked(FLibraryOptions->DoParameters);
        Check_Models->setChecked(FLibraryOptions->DoModels);
    }
    // Called directly, because LibraryCheckClick, which otherwise applies the rules, returns early
    // while FLoading is set.
    ApplyEnablingRules();
    FLoading = false;
}

void TSetupLibrarySynchFrame::LoadSheets() {
    // The old value is put back at the end. Under Load it stays true for the steps that follow,
    // while a call from SheetsAll returns to false.
    const bool loading = FLoading;
    FLoading = true;
    Grid_Sheets->clear();
    for (TSourceDocument* document : FDocuments) {
        // Null entries and documents of another kind get no row, so a row's number is not its
        // position in FDocuments. Handlers take the document from the item.
        if (!document || !IsUpdateSheet(FProject, *document)) continue;
        auto* item = new QTreeWidgetItem(Grid_Sheets);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        SetCheck(item, FOptions->GetObjectFlag(*document));
        item->setText(1, document->FileName());
        const bool implicit = FProject && FProject->LogicalDocumentList().IsImplicitDocument(document);
        item->setIcon(1, MainImageList()->Icon(implicit ? 151 : document->GetImageIndex()));
        // The row keeps a bare pointer that SheetItemChanged uses later, so the documents must
        // live as long as their rows.
        item->setData(0, cDataRole, QVariant::fromValue<void*>(document));
    }
    FLoading = loading;
}

// Lists the component groups of the options again. It has to run after sheets or filters change,
// because which groups have selected references, and how many, can change with them.
void TSetupLibrarySynchFrame::LoadComponents() {
    const bool loading = FLoading;
    FLoading = true;
    Grid_Components->clear();
    for (int32_t i = 0; i < FOptions->ComponentOptionsCount(); ++i) {
        TUpdateComponentOptions* group = FOptions->ComponentOptions(i);
        // A group with no selected reference gets no row but remains in the options with its
        // Update flag, so its choice is back when it is listed again.
        if (!group->HasSelectedReferences()) continue;
        auto* item = new QTreeWidgetItem(Grid_Components);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        SetCheck(item, group->ShouldUpdate());
        item->setText(1, group->DesignItemId);
        item->setText(2, group->SymbolReference);
        // Kind 0 shows "Any" in place of the library identifier, whatever that text holds.
        item->setText(3, group->IdentifierKind == 0 ? QStringLiteral("Any") : group->LibraryIdentifier);
        item->setIcon(1, MainImageList()->Icon(group->HasDatabaseTable ? 145 : 2));
        item->setText(4, QString::number(group->CountReferences()));
        item->setData(0, cDataRole, QVariant::fromValue<void*>(group));
    }
    FLoading = loading;
}

// A full replace and the partial updates exclude each other: with it on, the two lock boxes are
// open and the other three closed. Disabled boxes keep their ticks, so the earlier choice returns
// when the full replace is switched off.
void TSetupLibrarySynchFrame::ApplyEnablingRules() {
    const bool full = Check_FullReplace->isChecked();
    Check_UpdateDesignatorLock->setEnabled(full);
    Check_UpdatePartIDLock->setEnabled(full);
    Check_Graphical->setEnabled(!full);
    Check_Parameters->setEnabled(!full);
    Check_Models->setEnabled(!full);
    // The settings cover parameters and models, so graphics alone doesn't open them. Graphics and
    // models ticked without a full replace does; ticking the full replace closes the button again.
    Button_Settings->setEnabled(!full && (Check_Parameters->isChecked() || Check_Models->isChecked()));
}

// One handler serves all six boxes and copies them all, disabled ones included. Without library
// options there is nothing to store.
void TSetupLibrarySynchFrame::LibraryCheckClick() {
    if (FLoading || !FLibraryOptions) return;
    FLibraryOptions->FullReplace = Check_FullReplace->isChecked();
    FLibraryOptions->UpdateDesignatorLock = Check_UpdateDesignatorLock->isChecked();
    FLibraryOptions->UpdatePartIDLock = Check_UpdatePartIDLock->isChecked();
    FLibraryOptions->DoGraphics = Check_Graphical->isChecked();
    FLibraryOptions->DoParameters = Check_Parameters->isChecked();
    FLibraryOptions->DoModels = Check_Models->isChecked();
    ApplyEnablingRules();
    Modified = true;
}

void TSetupLibrarySynchFrame::FilterChanged() {
    if (FLoading) return;
    FOptions->SelectedOnly = Check_Selected->isChecked();
    // A combo box with no current entry reports -1, which is stored as 0, the entry for all
    // components.
    FOptions->PartTypes = std::max(0, Combo_PartTypes->currentIndex());
    Modified = true;
    // The filters are stored first because Load reads them back into the controls; the other way
    // round the user's choice would be lost. Load guards its own writes, so this handler isn't
    // entered again.
    Load();
}

void TSetupLibrarySynchFrame::SheetItemChanged(QTreeWidgetItem* Item) {
    if (FLoading) return;
    // The toggled row and every selected one flip together.
    QList<QTreeWidgetItem*> rows = Grid_Sheets->selectedItems();
    // A toggled row outside the selection is handled alone, and the selected rows keep their
    // flags.
    if (!rows.contains(Item)) rows = {Item};
    FLoading = true;
    for (QTreeWidgetItem* row : rows) {
        auto* document = static_cast<TSourceDocument*>(row->data(0, cDataRole).value<void*>());
        // The new value comes from the stored flag, not from the check box, so a mixed selection
        // stays mixed: with A on and B off, toggling A gives A off and B on.
        const bool on = !FOptions->GetObjectFlag(*document);
        FOptions->SetObjectFlag(*document, on);
        SetCheck(row, on);
    }
    FLoading = false;
    Modified = true;
    // The sheet flags must be stored by now, since the component groups are counted against them.
    LoadComponents();
}

// Acts on the toggled row alone, without regard to the selection, unlike the sheet grid.
void TSetupLibrarySynchFrame::ComponentItemChanged(QTreeWidgetItem* Item) {
    if (FLoading) return;
    auto* group = static_cast<TUpdateComponentOptions*>(Item->data(0, cDataRole).value<void*>());
    group->Update = !group->Update;
    FLoading = true;
    // The box shows what ShouldUpdate answers after the flip, not the bare Update flag. The guard
    // stops this write from flipping the flag a second time.
    SetCheck(Item, group->ShouldUpdate());
    FLoading = false;
    Modified = true;
}

// Goes over all documents handed to the frame, so those without a row in the grid are switched as
// well. The sheets must be stored before the components are listed again.
void TSetupLibrarySynchFrame::SheetsAll(bool On) {
    for (TSourceDocument* document : FDocuments)
        if (document) FOptions->SetObjectFlag(*document, On);
    Modified = true;
    LoadSheets();
    LoadComponents();
}

// Switches all groups in the options, including those left out of the grid for having no selected
// references.
void TSetupLibrarySynchFrame::ComponentsAll(bool On) {
    for (int32_t i = 0; i < FOptions->ComponentOptionsCount(); ++i)
        FOptions->ComponentOptions(i)->Update = On;
    Modified = true;
    LoadComponents();
}

// ---------------------------------------------------------------- the settings window

namespace {

// A model row whose type is off is drawn grey, its check cell blank.
class TModelRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override {
        const QModelIndex type = Index.parent();
        // An item with a parent is a model, and its look depends on the check state in column 0 of
        // its type. Type rows have no valid parent and are drawn as usual.
        if (type.isValid() && type.siblingAtColumn(0).data(Qt::CheckStateRole).toInt() != Qt::Checked) {
            // Clearing the cell and returning leaves column 0 without check box or text. In column
            // 1 the name is then drawn by hand, in grey and 3 pixels in from the edge.
            Painter->fillRect(Option.rect, Option.palette.base());
            if (Index.column() == 1) {
                Painter->setPen(Qt::gray);
                Painter->drawText(Option.rect.adjusted(3, 0, 0, 0), Qt::AlignVCenter,
                                  Index.data().toString());
            }
            return;
        }
        QStyledItemDelegate::paint(Painter, Option, Index);
    }
};

} // namespace

// Builds the window and fills it from the options, which it keeps by reference and so must not
// outlive. The rows hold copies of the settings, so the controls can change freely until Apply.
TLibUpdateSettingsForm::TLibUpdateSettingsForm(TLibraryUpdateProjectOptions& Options, QWidget* Owner)
    : TServerDialog(Owner, true)
    , FOptions(Options) {
    setObjectName(QStringLiteral("LibUpdateSettingsForm"));
    setWindowTitle(QStringLiteral("Library Update Settings"));
    auto* parameters = new QGroupBox(QStringLiteral("Parameter Settings"), this);
    parameters->setObjectName(QStringLiteral("Group_Parameters"));
    Grid_Parameter =
        MakeGrid(parameters, "Grid_Parameter", {QStringLiteral("Update"), QStringLiteral("Parameter")});
    Combo_AddParameter = new QComboBox(parameters);
    Combo_AddParameter->setObjectName(QStringLiteral("Combo_AddParameter"));
    // The chosen position is itself the stored mode, here and in the other combo box, so the order
    // of the names must match the mode values.
    Combo_AddParameter->addItems(AddParameterModeNames());
    Combo_RemoveParameter = new QComboBox(parameters);
    Combo_RemoveParameter->setObjectName(QStringLiteral("Combo_RemoveParameter"));
    Combo_RemoveParameter->addItems(RemoveParameterModeNames());
    auto* p = new QVBoxLayout(parameters);
    p->addWidget(new QLabel(QStringLiteral("Parameters to update:"), parameters));
    p->addWidget(Grid_Parameter, 1);
    p->addWidget(new QLabel(QStringLiteral("Library parameters not in sheet:"), parameters));
    p->addWidget(Combo_AddParameter);
    p->addWidget(new QLabel(QStringLiteral("Sheet parameters not in library:"), parameters));
    p->addWidget(Combo_RemoveParameter);

    auto* models = new QGroupBox(QStringLiteral("Model Settings"), this);
    models->setObjectName(QStringLiteral("Group_Models"));
    Grid_Model = MakeGrid(models, "Grid_Model", {QStringLiteral("Update"), QStringLiteral("Model Name")});
    Grid_Model->setRootIsDecorated(true);
    Grid_Model->setItemDelegate(new TModelRowDelegate(Grid_Model));
    Check_AddModels =
        MakeCheck(models, "Check_AddModels", QStringLiteral("Add models found in library but not in sheet"));
    Check_RemoveModels = MakeCheck(models, "Check_RemoveModels",
                                   QStringLiteral("Remove models found in sheet but not in library"));
    Check_UpdateCurrent = MakeCheck(models, "Check_UpdateCurrent",
                                    QStringLiteral("Update which models are the current models"));
    auto* m = new QVBoxLayout(models);
    m->addWidget(new QLabel(QStringLiteral("Models to update:"), models));
    m->addWidget(Grid_Model, 1);
    for (QCheckBox* c : {Check_AddModels, Check_RemoveModels, Check_UpdateCurrent})
        m->addWidget(c);

    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("Button_OK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Button_Cancel"));
    connect(ok, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    auto* groups = new QHBoxLayout;
    groups->addWidget(parameters);
    groups->addWidget(models);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups, 1);
    layout->addLayout(buttons);

    // The group is closed when parameters aren't updated at all, and Apply tests the same flag, so
    // its settings pass through unchanged. Models are handled alike.
    parameters->setEnabled(Options.DoParameters);
    Combo_AddParameter->setCurrentIndex(Options.AddParameters);
    Combo_RemoveParameter->setCurrentIndex(Options.RemoveParameters);
    for (const auto& [key, parameter] : Options.ParameterOptions) {
        auto* item = new QTreeWidgetItem(Grid_Parameter);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        SetCheck(item, parameter.Update);
        item->setText(1, parameter.Name);
        // The map's key is kept beside the displayed name, since Apply has to find the entry again
        // and the name need not equal the key.
        item->setData(0, cDataRole, key);
    }
    models->setEnabled(Options.DoModels);
    Check_AddModels->setChecked(Options.AddModels);
    Check_RemoveModels->setChecked(Options.RemoveModels);
    Check_UpdateCurrent->setChecked(Options.UpdateCurrentModels);
    // Types become top-level rows and their models child rows. Apply reads the same two levels,
    // and the delegate tells models from types by them.
    for (const auto& [key, type] : Options.ModelTypeOptions) {
        auto* typeItem = new QTreeWidgetItem(Grid_Model);
        typeItem->setFlags(typeItem->flags() | Qt::ItemIsUserCheckable);
        SetCheck(typeItem, type.Update);
        typeItem->setText(1, type.DisplayName);
        typeItem->setData(0, cDataRole, key);
        for (const auto& [modelKey, model] : type.Models) {
            auto* modelItem = new QTreeWidgetItem(typeItem);
            modelItem->setFlags(modelItem->flags() | Qt::ItemIsUserCheckable);
            SetCheck(modelItem, model.Update);
            modelItem->setText(1, model.Name);
            modelItem->setData(0, cDataRole, modelKey);
        }
        typeItem->setExpanded(true);
    }
    // Connected last, so that filling the grids above doesn't run the handlers.
    connect(Grid_Model, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* Item) { ModelItemChanged(Item); });
    // Keeps the text in step with the box. Setting the text raises the signal once more, but the
    // second pass finds the same text and ends there.
    connect(Grid_Parameter, &QTreeWidget::itemChanged, this,
            [](QTreeWidgetItem* Item) { Item->setText(0, TrueFalse(Item->checkState(0) == Qt::Checked)); });
}

// Lets a type row change freely but a model row just while its type is ticked. The text in column
// 0 still holds the state before the click when this runs.
void TLibUpdateSettingsForm::ModelItemChanged(QTreeWidgetItem* Item) {
    QTreeWidgetItem* type = Item->parent();
    if (type && type->checkState(0) != Qt::Checked) {
        // A model row follows only while its type is on.
        const QSignalBlocker quiet(Grid_Model);
        // Takes the click back. A model with text "True" under a type that is off becomes unticked
        // by the click and is ticked again here; the blocked signal keeps this from coming back as
        // another change.
        Item->setCheckState(0, Item->text(0) == QLatin1String("True") ? Qt::Checked : Qt::Unchecked);
        return;
    }
    const QSignalBlocker quiet(Grid_Model);
    Item->setText(0, TrueFalse(Item->checkState(0) == Qt::Checked));
    // After a type is toggled its models must be drawn grey or normal, though nothing in their own
    // rows has changed, so the grid is repainted as a whole.
    Grid_Model->viewport()->update();
}

// Copies the controls into the options and is meant to run after OK. A group whose DoParameters or
// DoModels is off is skipped as a whole.
void TLibUpdateSettingsForm::Apply() {
    if (FOptions.DoParameters) {
        for (int i = 0; i < Grid_Parameter->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = Grid_Parameter->topLevelItem(i);
            // Entries are found by key and updated in place. A key the options no longer hold is
            // passed over, so no entry is added.
            const auto found = FOptions.ParameterOptions.find(item->data(0, cDataRole).toString());
            if (found != FOptions.ParameterOptions.end())
                found->second.Update = item->checkState(0) == Qt::Checked;
        }
        FOptions.AddParameters = Combo_AddParameter->currentIndex();
        FOptions.RemoveParameters = Combo_RemoveParameter->currentIndex();
    }
    if (FOptions.DoModels) {
        for (int i = 0; i < Grid_Model->topLevelItemCount(); ++i) {
            QTreeWidgetItem* typeItem = Grid_Model->topLevelItem(i);
            const auto type = FOptions.ModelTypeOptions.find(typeItem->data(0, cDataRole).toString());
            if (type == FOptions.ModelTypeOptions.end()) continue;
            type->second.Update = typeItem->checkState(0) == Qt::Checked;
            // Models are stored with their own state even when their type is off, so their ticks
            // are still there when the type is switched on again.
            for (int k = 0; k < typeItem->childCount(); ++k) {
                QTreeWidgetItem* modelItem = typeItem->child(k);
                const auto model = type->second.Models.find(modelItem->data(0, cDataRole).toString());
                if (model != type->second.Models.end())
                    model->second.Update = modelItem->checkState(0) == Qt::Checked;
            }
        }
        FOptions.AddModels = Check_AddModels->isChecked();
        FOptions.RemoveModels = Check_RemoveModels->isChecked();
        FOptions.UpdateCurrentModels = Check_UpdateCurrent->isChecked();
    }
}

// Runs the window and applies it when it was closed with OK. Any other end returns false with the
// options untouched, and the caller uses the result to decide whether anything was modified.
bool EditLibraryUpdateSettings(TLibraryUpdateProjectOptions& Options) {
    TLibUpdateSettingsForm form(Options);
    if (form.ShowModal() != mrOk) return false;
    form.Apply();
    return true;
}

} // namespace atlasdesk
