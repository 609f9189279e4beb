/*
 * Shows a project's annotation options, sheets and parts in a dialog, runs the naming commands of
 * schematic_annotation on them and turns accepted proposals into designator changes. Data goes in
 * a circle: the load methods fill the grids from the model, the store methods write the grids
 * back, and each command stores, sorts the sheets, runs and then reports. Two lists tie rows to
 * the model by position, FSheets for the sheet grid and FRowParts for the change list. FLoading
 * mutes the itemChanged handlers while code rather than the user changes cells. The summary text
 * is worked out from the controls alone, so it also counts edits not stored yet.
 */
#include "atlasdesk/annotation/Form_AnnotationProperties.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "atlasdesk/annotation/AnnotationGrid.h"
#include "atlasdesk/annotation/SchematicAnnotator.h"
#include "atlasdesk/dialogs/NamedControls.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/AnnotationOptions.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/TextCompare.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectAnnotation.h"
#include "atlasdesk/projects/ProjectWorkspace.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/util/RT_ImageList.h"
#include "rtl/workspace/Rt_StrUtils.h"

namespace atlasdesk {

namespace {

// The position of a text is the value stored in CompleteExistingPackages: 0, 1 and 2 are also the
// cases AnnotationSummaryText switches on, so a new entry goes at the end and needs a case there.
const QStringList& PackagesTexts() {
    static const QStringList texts{QStringLiteral("None"), QStringLiteral("Per Sheet"),
                                   QStringLiteral("Whole Project")};
    return texts;
}

// A flat list with headers. Extended selection is what the "Selected" commands work on, and
// ActionsContextMenu makes Qt build the context menu from the actions attached to the grid, so no
// menu object is kept.
QTreeWidget* NamedGrid(QWidget* Owner, const char* Name, const QStringList& Headers) {
    auto* grid = new QTreeWidget(Owner);
    grid->setObjectName(QLatin1String(Name));
    grid->setRootIsDecorated(false);
    grid->setHeaderLabels(Headers);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    return grid;
}

Qt::CheckState CheckOf(bool Value) {
    return Value ? Qt::Checked : Qt::Unchecked;
}

bool IsChecked(const QTreeWidgetItem& Row, int Column) {
    return Row.checkState(Column) == Qt::Checked;
}

// "Select All", "Deselect All", "Invert Selection" of a grid's menu.
void AddSelectionActions(QTreeWidget* Grid) {
    AddMenuAction(Grid, QStringLiteral("Select All"), [Grid] { Grid->selectAll(); });
    AddMenuAction(Grid, QStringLiteral("Deselect All"), [Grid] { Grid->clearSelection(); });
    // Every row that flips raises itemSelectionChanged by itself, so on the change list the rows
    // are repainted by that handler as the loop goes on.
    AddMenuAction(Grid, QStringLiteral("Invert Selection"), [Grid] {
        for (int i = 0; i < Grid->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = Grid->topLevelItem(i);
            row->setSelected(!row->isSelected());
        }
    });
}

// Gathers the rows from top to bottom before the caller touches them, so changes the caller makes
// cannot disturb the walk. With AllRows false and nothing selected the result is empty and the
// caller's loop does nothing.
std::vector<QTreeWidgetItem*> RowsOf(QTreeWidget& Grid, bool AllRows) {
    std::vector<QTreeWidgetItem*> rows;
    for (int i = 0; i < Grid.topLevelItemCount(); ++i)
        if (AllRows || Grid.topLevelItem(i)->isSelected()) rows.push_back(Grid.topLevelItem(i));
    return rows;
}

} // namespace

// Builds the text from up to three parts: sheets, matching, packages. With 2 of 3 sheets enabled,
// 2 of 5 parameters checked, 1 of them strict and mode 0 it reads "enabled for 2 schematic
// documents", "using 2 parameters", "of which 1 parameter will be strictly matched", then the
// explanation of strict matching and "Existing packages will not be completed".
QString AnnotationSummaryText(const TAnnotationSummaryCounts& C) {
    // Without an enabled sheet the matching and package settings have no effect to describe, so
    // the text ends here. This test also has to come before the next one, as 0 enabled of 0 sheets
    // would read as "all".
    if (C.EnabledSheets <= 0) return QStringLiteral("No schematic document is enabled for annotation.");
    QString text;
    if (C.EnabledSheets == C.Sheets)
        text = QStringLiteral("Annotation is enabled for all schematic documents.");
    else if (C.EnabledSheets == 1)
        text = QStringLiteral("Annotation is enabled for 1 schematic document.");
    else
        text = QStringLiteral("Annotation is enabled for ") + QString::number(C.EnabledSheets) +
               QStringLiteral(" schematic documents.");
    // The strict count is expected to lie between 0 and the checked count; UpdateSummary ensures
    // this by counting strict boxes in checked rows only.
    const int32_t p = C.CheckedParameters, s = C.StrictParameters;
    if (p == 0) {
        text += QStringLiteral(" All parts will be matched together.");
    } else {
        // "All" is tested before "1", so a single checked parameter out of one reads "using all
        // parameters", while one out of five reads "using 1 parameter".
        if (p == C.Parameters)
            text += QStringLiteral(" Parts will be matched using all parameters,");
        else if (p == 1)
            text += QStringLiteral(" Parts will be matched using 1 parameter,");
        else
            text += QStringLiteral(" Parts will be matched using ") + QString::number(p) +
                    QStringLiteral(" parameters,");
        // The order of the tests decides the wording for small counts: 1 strict of 1 checked gives
        // "all of which", and "of which 1 parameter" is left for 1 strict of 2 or more.
        if (s == 0)
            text += QStringLiteral(" none of which will be strictly matched.");
        else if (s == p)
            text += QStringLiteral(" all of which will be strictly matched.");
        else if (s == 1)
            text += QStringLiteral(" of which 1 parameter will be strictly matched.");
        else
            text += QStringLiteral(" of which ") + QString::number(s) +
                    QStringLiteral(" parameters will be strictly matched.");
        text += QStringLiteral(" (Under strict matching, parts will only be matched together if") +
                QStringLiteral(" they all have the same parameters and parameter values, with respect to") +
                QStringLiteral(" the matching criteria. Disabling this will extend the semantics slightly by "
                               "allowing") +
                QStringLiteral(" parts which do not have the specified parameters to be matched together.)");
    }
    // A mode above 2 adds no sentence, and the text ends after the matching part.
    switch (C.PackagesMode) {
    case 0:
        text += QStringLiteral(" Existing packages will not be completed.") +
                QStringLiteral(" All new parts will be put into new packages.");
        break;
    case 1:
        text += QStringLiteral(" Existing packages will only take new parts from the same") +
                QStringLiteral(" sheet to complete themselves.");
        break;
    case 2:
        text += QStringLiteral(" Existing packages will take new parts from any") +
                QStringLiteral(" sheet to complete themselves.");
        break;
    default:
        break;
    }
    return text;
}

// The order of the steps matters: the controls are created first, since the layout, the handlers
// and the menus all use them, and LoadControls comes last because it reads FSheets and writes into
// every grid and combo box.
TAnnotationPropertiesForm::TAnnotationPropertiesForm(TProject& AProject, TSourceDocument* ADocument,
                                                     bool ABackAnnotateOnShow, QWidget* Owner)
    : TDialog(Owner, true)
    , FProject(AProject)
    , FDocument(ADocument)
    , FBackAnnotateOnShow(ABackAnnotateOnShow) {
    setObjectName(QStringLiteral("AnnotationPropertiesForm"));
    setWindowTitle(QStringLiteral("Annotate"));
    resize(1100, 720);

    ComboBox_OrderOfProcessing = new QComboBox(this);
    ComboBox_OrderOfProcessing->setObjectName(QStringLiteral("ComboBox_OrderOfProcessing"));
    // One picture page for each order; the page index follows the index of the combo box.
    Pictures_OrderOfProcessing = CreateOrderPictures(this);
    Grid_MatchingParameters =
        NamedGrid(this, "Grid_MatchingParameters",
                  {QString(), QStringLiteral("Component Parameter"), QStringLiteral("Strictly")});
    ComboBox_CompleteExistingPackages = new QComboBox(this);
    ComboBox_CompleteExistingPackages->setObjectName(QStringLiteral("ComboBox_CompleteExistingPackages"));
    Grid_Sheets =
        NamedGrid(this, "Grid_Sheets",
                  {QString(), QStringLiteral("Schematic Sheet"), QString(), QStringLiteral("Start Index"),
                   QStringLiteral("Suffix"), QStringLiteral("Annotation Scope"), QStringLiteral("Order")});
    Grid_Sheets->setItemDelegateForColumn(cSheetScope, new TScopeDelegate(Grid_Sheets));
    Grid_Sheets->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::SelectedClicked);
    Grid_Sheets->setIconSize(QSize(16, 16));
    Button_AllOn = NamedControl<QPushButton>(this, "Button_AllOn", QStringLiteral("All &On"));
    Button_AllOff = NamedControl<QPushButton>(this, "Button_AllOff", QStringLiteral("All &Off"));
    Grid_ChangeList =
        NamedGrid(this, "Grid_ChangeList",
                  {QString(), QStringLiteral("Designator"), QString(), QStringLiteral("Sub"),
                   QStringLiteral("Designator"), QStringLiteral("Sub"), QStringLiteral("Schematic Sheet")});
    // Designators and part numbers are display only here. The lock boxes still react to clicks,
    // because toggling a check box does not go through the edit triggers.
    Grid_ChangeList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Button_UpdateChangesList =
        NamedControl<QPushButton>(this, "Button_UpdateChangesList", QStringLiteral("Update Changes List"));
    Button_AcceptChanges = NamedControl<QPushButton>(this, "Button_AcceptChanges",
                                                     QStringLiteral("Accept Changes (Create ECO)"));
    // Stays off until ChangeReport counts at least one change from the original state.
    Button_AcceptChanges->setEnabled(false);
    Button_Reset = new QToolButton(this);
    Button_Reset->setObjectName(QStringLiteral("Button_Reset"));
    // The button has two halves: its face runs the mode chosen last, its arrow opens the menu. A
    // menu entry sets the mode and runs it at once, so the caption then names what the next click
    // on the face repeats.
    Button_Reset->setPopupMode(QToolButton::MenuButtonPopup);
    auto* resetMenu = new QMenu(Button_Reset);
    resetMenu->addAction(QStringLiteral("Reset All"), this, [this] {
        SetResetMode(1);
        ResetClick();
    });
    resetMenu->addAction(QStringLiteral("Reset Duplicates"), this, [this] {
        SetResetMode(2);
        ResetClick();
    });
    Button_Reset->setMenu(resetMenu);
    Button_BackAnnotate =
        NamedControl<QPushButton>(this, "Button_BackAnnotate", QStringLiteral("&Back Annotate"));
    Memo_Summary = new QPlainTextEdit(this);
    Memo_Summary->setObjectName(QStringLiteral("Memo_Summary"));
    Memo_Summary->setReadOnly(true);
    Button_Close = NamedControl<QPushButton>(this, "Button_Close", QStringLiteral("Close"));
    Button_Close->setDefault(true);
    Button_HiddenCancel =
        NamedControl<QPushButton>(this, "Button_HiddenCancel", QStringLiteral("Hidden Cancel"));

    // Layout: the options and the sheet grid on the left, the change list on the right.
    auto* options = new QGroupBox(QStringLiteral("Schematic Annotation Configuration"), this);
    auto* optionsLayout = new QVBoxLayout(options);
    optionsLayout->addWidget(new QLabel(QStringLiteral("Order of Processing"), options));
    auto* orderRow = new QHBoxLayout;
    orderRow->addWidget(ComboBox_OrderOfProcessing, 1);
    orderRow->addWidget(Pictures_OrderOfProcessing);
    optionsLayout->addLayout(orderRow);
    optionsLayout->addWidget(new QLabel(QStringLiteral("Matching Options"), options));
    optionsLayout->addWidget(Grid_MatchingParameters, 1);
    auto* packagesRow = new QHBoxLayout;
    packagesRow->addWidget(new QLabel(QStringLiteral("Complete Existing Packages"), options));
    packagesRow->addWidget(ComboBox_CompleteExistingPackages, 1);
    optionsLayout->addLayout(packagesRow);
    auto* sheetButtons = new QHBoxLayout;
    sheetButtons->addWidget(Button_AllOn);
    sheetButtons->addWidget(Button_AllOff);
    sheetButtons->addStretch(1);
    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(options, 3);
    leftLayout->addWidget(new QLabel(QStringLiteral("Schematic Sheets To Annotate"), left));
    leftLayout->addWidget(Grid_Sheets, 2);
    leftLayout->addLayout(sheetButtons);
    leftLayout->addWidget(new QLabel(QStringLiteral("Annotation Summary"), left));
    leftLayout->addWidget(Memo_Summary, 1);
    auto* right = new QGroupBox(QStringLiteral("Proposed Change List"), this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->addWidget(Grid_ChangeList, 1);
    auto* changeButtons = new QHBoxLayout;
    changeButtons->addWidget(Button_UpdateChangesList);
    changeButtons->addWidget(Button_Reset);
    changeButtons->addWidget(Button_BackAnnotate);
    changeButtons->addStretch(1);
    rightLayout->addLayout(changeButtons);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(left);
    splitter->addWidget(right);
    // Adds up to the 1100 pixels of the initial width; the splitter scales the two shares to the
    // space it really gets.
    splitter->setSizes({500, 600});
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(Button_AcceptChanges);
    bottom->addWidget(Button_Close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(bottom);
    // Escape reaches the cancel button, which no one sees.
    Button_HiddenCancel->setGeometry(-150, 0, 75, 25);

    connect(Button_Close, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button_HiddenCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button_UpdateChangesList, &QPushButton::clicked, this, [this] { UpdateChangesListClick(); });
    connect(Button_Reset, &QToolButton::clicked, this, [this] { ResetClick(); });
    connect(Button_BackAnnotate, &QPushButton::clicked, this, [this] { BackAnnotateClick(); });
    connect(Button_AcceptChanges, &QPushButton::clicked, this, [this] { AcceptChangesClick(); });
    connect(Button_AllOn, &QPushButton::clicked, this, [this] { SetAllSheetsEnabled(true); });
    connect(Button_AllOff, &QPushButton::clicked, this, [this] { SetAllSheetsEnabled(false); });
    // Clearing the combo box reports index -1, for which the picture stays as it is. FLoading is
    // not asked, since the handler changes only the picture and nothing in the model.
    connect(ComboBox_OrderOfProcessing, &QComboBox::currentIndexChanged, this, [this](int Index) {
        if (Index >= 0) Pictures_OrderOfProcessing->setCurrentIndex(Index);
    });
    // While LoadControls refills the combo box the grids may be half filled, and a summary made
    // then would count wrong; LoadControls makes one itself when all is in place.
    connect(ComboBox_CompleteExistingPackages, &QComboBox::currentIndexChanged, this, [this] {
        if (!FLoading) UpdateSummary();
    });
    // A parameter edit renews the summary only. The options receive it from the next
    // StoreControls, as the change list does not depend on it before a run.
    connect(Grid_MatchingParameters, &QTreeWidget::itemChanged, this, [this] {
        if (!FLoading) UpdateSummary();
    });
    // Sheet edits go to the model at once, unlike the other options, because the enabled flag and
    // the scope decide which parts the change list shows.
    connect(Grid_Sheets, &QTreeWidget::itemChanged, this, [this] {
        if (!FLoading) SheetsEdited();
    });
    // Takes a click on one of the two lock boxes straight to the part behind the row. Texts, icons
    // and backgrounds raise the same signal for other columns and are filtered out by the column
    // test.
    connect(Grid_ChangeList, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* Row, int Column) {
        if (FLoading || (Column != cDesignatorLock && Column != cPartIdLock)) return;
        const int index = Grid_ChangeList->indexOfTopLevelItem(Row);
        // The row's position is the only link to its part, so a row that has no entry in FRowParts
        // yet must not be looked up.
        if (index < 0 || size_t(index) >= FRowParts.size()) return;
        TPart* part = FRowParts[size_t(index)];
        (Column == cDesignatorLock ? part->DesignatorLocked : part->PartIdLocked) = IsChecked(*Row, Column);
        // Painting sets backgrounds, and these raise itemChanged again; with the flag set the
        // nested calls return at their first test.
        FLoading = true;
        PaintChangeRow(*Row);
        FLoading = false;
    });
    // The signal does not say which rows changed, so all are repainted; the sheet column shows the
    // selection as a background of its own and would otherwise keep the old colour.
    connect(Grid_ChangeList, &QTreeWidget::itemSelectionChanged, this, [this] {
        FLoading = true;
        for (int i = 0; i < Grid_ChangeList->topLevelItemCount(); ++i)
            PaintChangeRow(*Grid_ChangeList->topLevelItem(i));
        FLoading = false;
    });
    BuildMenus();

    // InitAnnotationState has to run on the new list before LoadControls, as the change list
    // displays each part's proposed designator and part number.
    FSheets = schematic_annotation::BuildAnnotationSheetList(FProject, FDocument);
    schematic_annotation::InitAnnotationState(FSheets);
    SetResetMode(1);
    LoadControls();
}

TAnnotationPropertiesForm::~TAnnotationPropertiesForm() = default;

// Attaches the commands to the three grids. The order of the calls is the order of the menu
// entries, and the entries find their rows only when triggered, so the grids may still be empty
// here.
void TAnnotationPropertiesForm::BuildMenus() {
    AddMenuAction(Grid_Sheets, QStringLiteral("All On"), [this] { SetAllSheetsEnabled(true); });
    AddMenuAction(Grid_Sheets, QStringLiteral("All Off"), [this] { SetAllSheetsEnabled(false); });
    AddMenuSeparator(Grid_Sheets);
    AddMenuAction(Grid_Sheets, QStringLiteral("Order Alphabetically"),
                  [this] { OrderSheetsAlphabetically(); });
    AddMenuAction(Grid_Sheets, QStringLiteral("Order By Project Order"),
                  [this] { OrderSheetsByProjectOrder(); });

    // Adds four entries for one kind of lock. For "Designators" they are "Lock Selected
    // Designators", "Lock All Designators", "Unlock Selected Designators" and "Unlock All
    // Designators", in this order.
    const auto locks = [this](const QString& What, bool Designators) {
        for (const bool lock : {true, false})
            for (const bool all : {false, true})
                AddMenuAction(Grid_ChangeList,
                              (lock ? QStringLiteral("Lock ") : QStringLiteral("Unlock ")) +
                                  (all ? QStringLiteral("All ") : QStringLiteral("Selected ")) + What,
                              [this, lock, all, Designators] {
                                  // Lock, all and Designators are captured by value, as the loop
                                  // variables and the parameter are gone by the time an entry is
                                  // chosen.
                                  if (Designators)
                                      SetDesignatorLocks(lock, all);
                                  else
                                      SetPartIdLocks(lock, all);
                              });
    };
    locks(QStringLiteral("Designators"), true);
    AddMenuSeparator(Grid_ChangeList);
    locks(QStringLiteral("Part ID"), false);
    AddMenuSeparator(Grid_ChangeList);
    AddSelectionActions(Grid_ChangeList);
    // Replaces the selection rather than adding to it: a selected row without a question mark is
    // deselected. "R?" and "U?A" both count, since the mark may stand anywhere in the current
    // designator.
    AddMenuAction(Grid_ChangeList, QStringLiteral("Select All With '?'"), [this] {
        for (int i = 0; i < Grid_ChangeList->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = Grid_ChangeList->topLevelItem(i);
            row->setSelected(row->text(cCurrentDesignator).contains(u'?'));
        }
    });

    // The captions as the menu has them, "Paramaters" included.
    struct TParameterAction {
        const char* Caption;
        // The check column of the parameter grid: 0 for taking part in the matching, 2 for strict
        // matching. Column 1 holds the name and has no box.
        int Column;
        bool Checked;
        bool All;
    };
    static const TParameterAction parameterActions[] = {
        {"Enable Selected Parameters", 0, true, false},
        {"Enable All Parameters", 0, true, true},
        {"Disable Selected Parameters", 0, false, false},
        {"Disable All Parameters", 0, false, true},
        {"Enable Strict Matching On Selected Parameters", 2, true, false},
        {"Enable Strict Matching On All Paramaters", 2, true, true},
        {"Disable Strict Matching On Selected Parameters", 2, false, false},
        {"Disable Strict Matching On All Parameters", 2, false, true},
    };
    // The lambda copies the table entry, so each menu entry keeps its own column, state and reach.
    for (const TParameterAction& action : parameterActions)
        AddMenuAction(Grid_MatchingParameters, QLatin1String(action.Caption),
                      [this, action] { SetParameterChecks(action.Column, action.Checked, action.All); });
    AddMenuSeparator(Grid_MatchingParameters);
    AddSelectionActions(Grid_MatchingParameters);
}

void TAnnotationPropertiesForm::showEvent(QShowEvent* Event) {
    TDialog::showEvent(Event);
    // Qt sends a show event each time the dialog becomes visible again; without the flag the back
    // annotation would ask for its file every time.
    if (FShown) return;
    FShown = true;
    // A zero timer fires once control is back in the event loop, so the file question opens after
    // this show event is done and not in the middle of it.
    if (FBackAnnotateOnShow) QTimer::singleShot(0, this, [this] { BackAnnotateClick(); });
}

// The project is marked modified without comparing old and new values, so it counts as changed
// even when no control was touched.
void TAnnotationPropertiesForm::ApplyDialog() {
    FProject.SetModified();
    StoreControls();
}

// Mode 1 resets all, 2 the duplicates. Any other value gives the caption "Reset None", and
// ResetClick then does nothing.
void TAnnotationPropertiesForm::SetResetMode(int32_t Mode) {
    FResetMode = Mode;
    Button_Reset->setText(Mode == 2
                              ? QStringLiteral("Reset Duplicates")
                              : (Mode == 1 ? QStringLiteral("Reset All") : QStringLiteral("Reset None")));
}

// ---- loading

void TAnnotationPropertiesForm::LoadControls() {
    // Everything is read from the model, so edits not stored before this call are lost; the
    // commands therefore run StoreControls first. The summary waits until the flag is cleared and
    // all grids are filled.
    FLoading = true;
    const TAnnotateOptions& options = FProject.AnnotateOptions();
    ComboBox_OrderOfProcessing->clear();
    ComboBox_OrderOfProcessing->addItems(AnnotationOrderTexts());
    // A stored order above 3 shows the entry at index 3: 7 becomes 3, and 3 is what the next
    // StoreControls writes back.
    ComboBox_OrderOfProcessing->setCurrentIndex(std::min<int>(options.SortOrder, 3));
    // Without a current entry the index is -1, and the first picture is shown.
    Pictures_OrderOfProcessing->setCurrentIndex(std::max(0, ComboBox_OrderOfProcessing->currentIndex()));
    LoadSheetGrid();
    ComboBox_CompleteExistingPackages->clear();
    ComboBox_CompleteExistingPackages->addItems(PackagesTexts());
    ComboBox_CompleteExistingPackages->setCurrentIndex(std::min<int>(options.CompleteExistingPackages, 2));
    LoadParameterGrid();
    LoadChangeList();
    FLoading = false;
    UpdateSummary();
}

// Adds one row per sheet in the order of FSheets. StoreSheetCells writes back by that position, so
// no sheet may be left out or sorted differently here.
void TAnnotationPropertiesForm::LoadSheetGrid() {
    // The flag is put back as it was found and not simply cleared: within LoadControls it stays
    // set for the steps that follow, while after SortSheetsBy it is cleared again.
    const bool wasLoading = FLoading;
    FLoading = true;
    Grid_Sheets->clear();
    TImageList* images = MainImageList();
    for (TSourceDocument* sheet : FSheets) {
        const TDocumentAnnotationOptions& o = sheet->AnnotationOptions();
        auto* row = new QTreeWidgetItem(Grid_Sheets);
        // Both flags are needed, one for the two boxes and one for typing into the start index,
        // suffix, scope and order cells.
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
        row->setCheckState(cSheetEnabled, CheckOf(o.Enabled));
        row->setText(cSheetName, sheet->FileName());
        if (images) row->setIcon(cSheetName, images->Icon(sheet->GetImageIndex()));
        row->setCheckState(cSheetIndexEnabled, CheckOf(o.IndexControlEnabled));
        row->setText(cSheetStartIndex, QString::number(o.StartValue));
        row->setText(cSheetSuffix, o.Suffix);
        row->setText(cSheetScope, AnnotationScopeName(o.Scope));
        row->setText(cSheetOrder, QString::number(o.Order));
    }
    for (int column = 0; column < Grid_Sheets->columnCount(); ++column)
        Grid_Sheets->resizeColumnToContents(column);
    FLoading = wasLoading;
}

// Lists each parameter name found on the parts of all sheets in FSheets, disabled ones included,
// and checks those the options name. It does not set FLoading itself: outside LoadControls each
// box set here would run UpdateSummary.
void TAnnotationPropertiesForm::LoadParameterGrid() {
    QStringList names;
    for (TSourceDocument* sheet : FSheets)
        for (TPart* part : schematic_annotation::AnnotationParts(*sheet)) {
            if (!part->HasParameterList()) continue;
            for (int32_t p = 0; p < part->ParameterCount(); ++p) {
                const QString name = part->Parameter(p)->Name;
                // Names differing only in case share one row with the spelling met first: "Value"
                // followed by "VALUE" gives the row "Value". Empty names get no row.
                if (!name.isEmpty() && !names.contains(name, Qt::CaseInsensitive)) names << name;
            }
        }
    names.sort(Qt::CaseInsensitive);
    const TAnnotateOptions& options = FProject.AnnotateOptions();
    Grid_MatchingParameters->clear();
    for (const QString& name : names) {
        // A name the options do not hold starts unchecked but strict. The strict box has no effect
        // until the first box is checked, so checking a parameter makes it strict unless the user
        // clears that box as well.
        bool checked = false, strict = true;
        // Stops at the first match, so if the options held a name twice the earlier entry would
        // decide on strictness.
        for (int32_t i = 0; i < options.MatchParameterCount() && !checked; ++i) {
            QString matched;
            bool matchedStrict = true;
            options.GetMatchParameter(i, matched, matchedStrict);
            if (SameText(matched, name)) checked = true, strict = matchedStrict;
        }
        auto* row = new QTreeWidgetItem(Grid_MatchingParameters);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(0, CheckOf(checked));
        row->setText(1, name);
        row->setCheckState(2, CheckOf(strict));
    }
    Grid_MatchingParameters->resizeColumnToContents(0);
    Grid_MatchingParameters->resizeColumnToContents(1);
}

// Shows the parts in scope of the enabled sheets. The grid and FRowParts are emptied together and
// grow by one entry per row, so row i always belongs to FRowParts[i]; a part that is skipped must
// be skipped in both.
void TAnnotationPropertiesForm::LoadChangeList() {
    const bool wasLoading = FLoading;
    FLoading = true;
    Grid_ChangeList->clear();
    FRowParts.clear();
    TImageList* images = MainImageList();
    for (TSourceDocument* sheet : FSheets) {
        if (!sheet->AnnotationOptions().Enabled) continue;
        for (TPart* part : schematic_annotation::AnnotationParts(*sheet)) {
            if (!schematic_annotation::IsPartInScope(*part)) continue;
            auto* row = new QTreeWidgetItem(Grid_ChangeList);
            row->setFlags((row->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
            row->setCheckState(cDesignatorLock, CheckOf(part->DesignatorLocked));
            row->setText(cCurrentDesignator, part->LogicalDesignator);
            if (images) row->setIcon(cCurrentDesignator, images->Icon(part->GetImageIndex()));
            row->setText(cNewDesignator, part->NewDesignator);
            row->setText(cChangeSheet, sheet->FileName());
            row->setCheckState(cPartIdLock, CheckOf(part->PartIdLocked));
            // The part number columns stay blank for a component with a single part, where there
            // is nothing to choose. Its lock box is there all the same.
            if (part->MaxPartCount > 1) {
                row->setText(cCurrentPartId, QString::number(part->PartID));
                row->setText(cNewPartId, QString::number(part->NewPartId));
            }
            FRowParts.push_back(part);
            PaintChangeRow(*row);
        }
    }
    for (int column = 0; column < Grid_ChangeList->columnCount(); ++column)
        Grid_ChangeList->resizeColumnToContents(column);
    FLoading = wasLoading;
}

// Colours a row by its own check boxes and not by the part, so the boxes have to be set before the
// call. A locked designator or part number turns silver in both its current and its new column; an
// empty brush restores the default background.
void TAnnotationPropertiesForm::PaintChangeRow(QTreeWidgetItem& Row) {
    const QBrush none;
    const QBrush silver(QColor(192, 192, 192));
    const bool designatorLocked = IsChecked(Row, cDesignatorLock);
    const bool partIdLocked = IsChecked(Row, cPartIdLock);
    Row.setBackground(cCurrentDesignator, designatorLocked ? silver : none);
    Row.setBackground(cNewDesignator, designatorLocked ? silver : none);
    Row.setBackground(cCurrentPartId, partIdLocked ? silver : none);
    Row.setBackground(cNewPartId, partIdLocked ? silver : none);
    const QPalette& palette = Grid_ChangeList->palette();
    if (Row.isSelected()) {
        Row.setBackground(cChangeSheet, palette.color(QPalette::Highlight));
    } else {
        const QColor face = palette.color(QPalette::Button);
        // Ten percent lighter, held at the top of the colour range: 200 becomes 220, while 240
        // would give 264 and becomes 255.
        const auto lighter = [](int Value) { return std::min(255, int(std::lround(Value * 1.1))); };
        Row.setBackground(cChangeSheet,
                          QColor(lighter(face.red()), lighter(face.green()), lighter(face.blue())));
    }
}

// Counts what the controls show at this moment, whether stored or not. A strict box counts only in
// a row whose first box is checked.
void TAnnotationPropertiesForm::UpdateSummary() {
    TAnnotationSummaryCounts counts;
    counts.Sheets = Grid_Sheets->topLevelItemCount();
    for (int i = 0; i < counts.Sheets; ++i)
        if (IsChecked(*Grid_Sheets->topLevelItem(i), cSheetEnabled)) ++counts.EnabledSheets;
    counts.Parameters = Grid_MatchingParameters->topLevelItemCount();
    for (int i = 0; i < counts.Parameters; ++i) {
        const QTreeWidgetItem& row = *Grid_MatchingParameters->topLevelItem(i);
        if (!IsChecked(row, 0)) continue;
        ++counts.CheckedParameters;
        if (IsChecked(row, 2)) ++counts.StrictParameters;
    }
    // Without the lower limit an index of -1 would turn into 255 in the unsigned byte.
    counts.PackagesMode = uint8_t(std::max(0, ComboBox_CompleteExistingPackages->currentIndex()));
    Memo_Summary->setPlainText(AnnotationSummaryText(counts));
}

// ---- storing

void TAnnotationPropertiesForm::StoreControls() {
    // Writes every control back to the options, the sheets and the parts. The parts get their
    // locks only through the rows of the change list; a part without a row keeps the locks it has.
    TAnnotateOptions& options = FProject.AnnotateOptions();
    options.SortOrder = uint8_t(std::max(0, ComboBox_OrderOfProcessing->currentIndex()));
    StoreSheetCells();
    StoreParameters();
    StorePartLocks();
}

// Pairs row i with FSheets[i], so it has to run before FSheets is sorted or rebuilt. The second
// bound keeps a grid with more rows than sheets from reading past the list.
void TAnnotationPropertiesForm::StoreSheetCells() {
    for (int i = 0; i < Grid_Sheets->topLevelItemCount() && size_t(i) < FSheets.size(); ++i) {
        const QTreeWidgetItem& row = *Grid_Sheets->topLevelItem(i);
        TDocumentAnnotationOptions& o = FSheets[size_t(i)]->AnnotationOptions();
        o.Enabled = IsChecked(row, cSheetEnabled);
        o.IndexControlEnabled = IsChecked(row, cSheetIndexEnabled);
        o.StartValue = IntegerOfCell(row.text(cSheetStartIndex), 1);
        o.Suffix = row.text(cSheetSuffix);
        // A text outside the list leaves the first scope.
        o.Scope = AnnotationScopeOfText(row.text(cSheetScope));
        o.Order = IntegerOfCell(row.text(cSheetOrder), -1);
    }
}

void TAnnotationPropertiesForm::StoreParameters() {
    TAnnotateOptions& options = FProject.AnnotateOptions();
    options.CompleteExistingPackages =
        uint8_t(std::max(0, ComboBox_CompleteExistingPackages->currentIndex()));
    // The list is rebuilt from the checked rows, so it ends up in the grid's sorted order. The
    // strict box of an unchecked row is not kept and shows checked again after the next load.
    options.ClearMatchParameters();
    for (int i = 0; i < Grid_MatchingParameters->topLevelItemCount(); ++i) {
        const QTreeWidgetItem& row = *Grid_MatchingParameters->topLevelItem(i);
        if (IsChecked(row, 0)) options.AddMatchParameter(row.text(1), IsChecked(row, 2));
    }
}

void TAnnotationPropertiesForm::StorePartLocks() {
    for (int i = 0; i < Grid_ChangeList->topLevelItemCount() && size_t(i) < FRowParts.size(); ++i) {
        const QTreeWidgetItem& row = *Grid_ChangeList->topLevelItem(i);
        FRowParts[size_t(i)]->DesignatorLocked = IsChecked(row, cDesignatorLock);
        FRowParts[size_t(i)]->PartIdLocked = IsChecked(row, cPartIdLock);
    }
}

// The cells are stored first because LoadChangeList reads the enabled flag and the scope from the
// sheets, and the locks are stored before it throws the rows away.
void TAnnotationPropertiesForm::SheetsEdited() {
    StoreSheetCells();
    StorePartLocks();
    LoadChangeList();
    UpdateSummary();
}

// ---- commands

void TAnnotationPropertiesForm::ChangeReport() {
    // Both counts are taken before the reload. They can differ: a run that leads 3 parts back to
    // their original designators may count 3 from the previous state and 0 from the original one.
    // The grids are then renewed, but there is nothing to accept and the button goes off.
    const int32_t previous = schematic_annotation::CountChangesFromPreviousState(FSheets);
    const int32_t original = schematic_annotation::CountChangesFromOriginalState(FSheets);
    if (previous > 0 || original > 0) {
        ShowInfo(QStringLiteral("Change(s) made \r      ") + QString::number(previous) +
                 QStringLiteral(" change(s) were made from previous state") + QStringLiteral("\r") +
                 QStringLiteral("      ") + QString::number(original) +
                 QStringLiteral(" change(s) were made from original state") + QStringLiteral("\r"));
        LoadControls();
        Button_AcceptChanges->setEnabled(original > 0);
    } else {
        ShowInfo(QStringLiteral("No changes were made"));
    }
}

// The common path of the commands that need only the sheets and the project. Storing comes first,
// as it pairs rows and sheets by position and the sort may move the sheets; the run then works on
// the options the user sees.
void TAnnotationPropertiesForm::SortAndRun(void (*Run)(const std::vector<TSourceDocument*>&, TProject&)) {
    StoreControls();
    schematic_annotation::SortAnnotationSheets(FSheets);
    Run(FSheets, FProject);
    ChangeReport();
}

void TAnnotationPropertiesForm::UpdateChangesListClick() {
    SortAndRun(&schematic_annotation::RunAnnotate);
}

void TAnnotationPropertiesForm::ResetClick() {
    if (FResetMode == 1)
        SortAndRun(&schematic_annotation::RunResetAll);
    else if (FResetMode == 2)
        SortAndRun(&schematic_annotation::RunResetDuplicates);
}

// Follows the same steps as SortAndRun, written out because the run also needs the file's path. No
// workspace, a cancelled dialog, an empty choice or a file that does not exist ends the command
// before anything is stored.
void TAnnotationPropertiesForm::BackAnnotateClick() {
    IProjectWorkspace* workspace = ProjectWorkspace();
    QStringList paths;
    if (!workspace ||
        !workspace->RunOpenDocumentDialog(QStringLiteral("Choose WAS-IS File for Back-Annotation from PCB"),
                                          false, QFileInfo(FProject.GetFullPath()).path() + u'/', paths,
                                          eFilter_ECOFiles) ||
        paths.isEmpty() || !QFileInfo::exists(paths.first()))
        return;
    // The controls first, as every other command does, so that edits made since the last
    // command are what the back annotation runs on and the report's reload keeps them.
    StoreControls();
    schematic_annotation::SortAnnotationSheets(FSheets);
    schematic_annotation::RunBackAnnotate(FSheets, FProject, paths.first());
    ChangeReport();
}

// Hands the proposals over as designator changes. If they are not carried out the method ends
// there, with the proposals kept and the button still enabled for another try.
void TAnnotationPropertiesForm::AcceptChangesClick() {
    StoreControls();
    schematic_annotation::SortAnnotationSheets(FSheets);
    if (!schematic_annotation::ApplyDesignatorChanges(FSheets, FProject, true)) return;
    // After the change the dialog starts afresh: the sheets are prepared, the list is gathered
    // again and the annotation state is set anew, so later runs count from the new designators.
    // LoadControls then replaces the rows and part pointers that came from the old list.
    schematic_annotation::PrepareSheetsForAnnotation(FProject, FDocument);
    FSheets = schematic_annotation::BuildAnnotationSheetList(FProject, FDocument);
    schematic_annotation::InitAnnotationState(FSheets);
    LoadControls();
    Button_AcceptChanges->setEnabled(false);
}

// The flag holds back the handler, so SheetsEdited runs once at the end; with 20 sheets the change
// list would otherwise be rebuilt up to 20 times.
void TAnnotationPropertiesForm::SetAllSheetsEnabled(bool Enabled) {
    FLoading = true;
    for (int i = 0; i < Grid_Sheets->topLevelItemCount(); ++i)
        Grid_Sheets->topLevelItem(i)->setCheckState(cSheetEnabled, CheckOf(Enabled));
    FLoading = false;
    SheetsEdited();
}

// The cells are stored first, while rows and sheets still match, and the grid is loaded again
// after the sort. The new places are written as Order from 0 up, over any numbers typed before:
// sheets B and A sorted by name become A with 0 and B with 1. The change list keeps its rows until
// its next load.
void TAnnotationPropertiesForm::SortSheetsBy(bool (*Less)(TProject&, TSourceDocument*, TSourceDocument*)) {
    StoreSheetCells();
    std::stable_sort(FSheets.begin(), FSheets.end(),
                     [this, Less](TSourceDocument* A, TSourceDocument* B) { return Less(FProject, A, B); });
    for (size_t i = 0; i < FSheets.size(); ++i)
        FSheets[i]->AnnotationOptions().Order = int32_t(i);
    LoadSheetGrid();
}

void TAnnotationPropertiesForm::OrderSheetsAlphabetically() {
    // The comparison must capture nothing to convert to the plain function pointer SortSheetsBy
    // takes, which is why the project is passed as a parameter.
    SortSheetsBy([](TProject&, TSourceDocument* A, TSourceDocument* B) {
        return A->FileName().compare(B->FileName(), Qt::CaseInsensitive) < 0;
    });
}

void TAnnotationPropertiesForm::OrderSheetsByProjectOrder() {
    SortSheetsBy([](TProject& Project, TSourceDocument* A, TSourceDocument* B) {
        const int32_t a = Project.LogicalDocumentList().IndexOf(A);
        const int32_t b = Project.LogicalDocumentList().IndexOf(B);
        // The name decides only between sheets with the same position in the project's list.
        if (a != b) return a < b;
        return A->FileName().compare(B->FileName(), Qt::CaseInsensitive) < 0;
    });
}

// FLoading is left clear on purpose: each box that changes raises itemChanged, and that handler
// passes the lock to the part and recolours the row.
void TAnnotationPropertiesForm::SetDesignatorLocks(bool Locked, bool AllRows) {
    for (QTreeWidgetItem* row : RowsOf(*Grid_ChangeList, AllRows))
        row->setCheckState(cDesignatorLock, CheckOf(Locked));
}

void TAnnotationPropertiesForm::SetPartIdLocks(bool Locked, bool AllRows) {
    for (QTreeWidgetItem* row : RowsOf(*Grid_ChangeList, AllRows))
        row->setCheckState(cPartIdLock, CheckOf(Locked));
}

// Changes the boxes and the summary only; the options get the result from StoreParameters with the
// next command.
void TAnnotationPropertiesForm::SetParameterChecks(int Column, bool Checked, bool AllRows) {
    for (QTreeWidgetItem* row : RowsOf(*Grid_MatchingParameters, AllRows))
        row->setCheckState(Column, CheckOf(Checked));
    UpdateSummary();
}

// The parts are released only after Execute has returned, whatever its result, because the
// commands of the open dialog work on part pointers held in FRowParts.
bool RunAnnotateDialog(TProject& Project, TSourceDocument* Document, bool BackAnnotateOnShow) {
    TAnnotationPropertiesForm form(Project, Document, BackAnnotateOnShow);
    const bool executed = form.Execute();
    schematic_annotation::ReleasePlacementParts();
    return executed;
}

} // namespace atlasdesk
