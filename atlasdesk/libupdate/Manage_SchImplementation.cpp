/*
 * Runs a dialog that lists a project's components on the left and the models of the chosen parts
 * on the right. A change of the component selection starts a short timer; when it fires, the
 * chosen parts go to FManager, which answers with containers, and the right-hand grid is filled
 * with one row per container. Rows hold container places rather than pointers, so the grid has to
 * be refilled after the manager changes its containers. Editing commands therefore remember the
 * selection, call the manager and restore the selection over a fresh grid. Edits gather in the
 * manager until they are handed to a change manager as change orders. The rest decides which
 * components the dialog gets and registers the library commands with the project code.
 */
#include "atlasdesk/libupdate/Manage_SchImplementation.h"
#include "atlasdesk/libupdate/Manage_PCBLibraryUpdate.h"

#include <QCloseEvent>
#include <QCursor>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/eco/ChangeManager.h"
#include "atlasdesk/libupdate/Form_DatabaseUpdate.h"
#include "atlasdesk/libupdate/Form_EditModelLocation.h"
#include "atlasdesk/libupdate/Form_LibraryUpdate.h"
#include "atlasdesk/libupdate/ModelCanvas.h"
#include "atlasdesk/libupdate/NamedControl.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/model/Implementations.h"
#include "atlasdesk/model/ModelSchServer.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/projects/LogicalDocumentList.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectCommands.h"
#include "atlasdesk/projects/ProjectCommandsLibraries.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/buttons/XPButton.h"
#include "rtl/controls/hosting/ExternalFormComponent.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/schematic/RT_Shelvane.h"

namespace atlasdesk {

// RunModelManager hands the filled form to this function and takes QDialog::Accepted as success.
// Being a replaceable std::function, it lets a caller drive the form without entering the modal
// loop of exec().
std::function<int(TSchImplementationEditorForm& Form)> ModelManagerRunner =
    [](TSchImplementationEditorForm& Form) { return Form.exec(); };

namespace {

// The three states travel as text in item roles and are compared as text. HalfTick stands for a
// model that is current in some of the chosen parts but not in all of them.
const QString cTick = QStringLiteral("Tick");
const QString cHalfTick = QStringLiteral("HalfTick");
const QString cNone = QStringLiteral("None");

// The columns of MemData_Component, in their order.
enum TComponentField { fSelected, fDesignator, fComment, fCurrent, fDesignItemID, fPartCount, fSheet, fData };

// The caller owns nothing: the button belongs to Parent, and its object name is set through Named.
TXPButton* MakeButton(QWidget* Parent, const char* Name, const QString& Caption) {
    auto* button = Named(new TXPButton(Parent), Name);
    button->setText(Caption);
    return button;
}

QAction* MakeItem(QMenu* Menu, const char* Name, const QString& Caption) {
    QAction* action = Menu->addAction(Caption);
    action->setObjectName(QLatin1String(Name));
    return action;
}

// The image of a model type: its row's picture in the grid.
int32_t ModelTypeImage(const QString& ModelType) {
    // The position in this list is the image index and also the index into the colours of
    // ModelTypeColor, so a type added here needs a colour at the same place there. Letter case is
    // ignored: "sim" gives 1, and an unknown type gives -1.
    static const QStringList types = {QStringLiteral("PCBLIB"), QStringLiteral("SIM"), QStringLiteral("SI"),
                                      QStringLiteral("PCB3DLIB")};
    for (int32_t i = 0; i < types.size(); ++i)
        if (ModelType.compare(types[i], Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// Accepts -1 or a place in the table, 0 to 3; there is no upper check. A negative image gives an
// invalid colour, and RowIcon draws no box for it.
QColor ModelTypeColor(int32_t Image) {
    static const QColor colors[] = {QColor(0x2E, 0x7D, 0x32), QColor(0x15, 0x65, 0xC0),
                                    QColor(0x6A, 0x1B, 0x9A), QColor(0xEF, 0x6C, 0x00)};
    return Image < 0 ? QColor() : colors[Image];
}

// The row's picture with the validation mark in its bottom-right corner: none while not
// validated, a cross when the footprint was not found, a tick otherwise.
QIcon RowIcon(int32_t Image, const QString& FoundIn) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The type's box keeps to the upper left so that the validation mark, which reaches down to
    // 15, stays readable where the two overlap. An unknown type leaves the picture transparent but
    // can still carry a mark.
    if (Image >= 0) {
        painter.setBrush(ModelTypeColor(Image));
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRectF(1, 1, 11, 11), 2, 2);
    }
    if (FoundIn != cNotValidated) {
        const bool missing = FoundIn == cFootprintNotFound;
        painter.setPen(QPen(missing ? Qt::red : QColor(0x00, 0x90, 0x00), 2));
        if (missing) {
            painter.drawLine(9, 9, 15, 15);
            painter.drawLine(15, 9, 9, 15);
        } else {
            painter.drawLine(8, 12, 10, 15);
            painter.drawLine(10, 15, 15, 8);
        }
    }
    // Painting has to end before the pixmap goes into the icon, since the painter would otherwise
    // still be active on it.
    painter.end();
    return QIcon(pixmap);
}

// Any state but None draws the tick: green for Tick, grey for whatever else comes in, which is
// HalfTick in practice. None still returns a transparent 14 by 14 picture. The painter lives
// inside the if, so it is finished before the icon is made.
QIcon StateIcon(const QString& State) {
    QPixmap pixmap(14, 14);
    pixmap.fill(Qt::transparent);
    if (State != cNone) {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(State == cTick ? QColor(0x00, 0x80, 0x00) : QColor(0xA0, 0xA0, 0xA0), 2));
        painter.drawLine(2, 7, 5, 11);
        painter.drawLine(5, 11, 12, 3);
    }
    return QIcon(pixmap);
}

// The first record speaks for the whole container. An empty container or a first record without an
// edited implementation gives an empty string, which the grid shows as "Any".
QString FirstLocation(const TImplementationDataContainer& Container) {
    if (Container.Items.empty() || !Container.Items.front()->Edited) return QString();
    return Container.Items.front()->Edited->GetModelLocation();
}

// An empty container counts as not found rather than as not validated, so its row gets the red
// cross.
QString FirstValidation(const TImplementationDataContainer& Container) {
    return Container.Items.empty() ? cFootprintNotFound : Container.Items.front()->ValidationText;
}

// Three library kinds are recognised by the document kind of the file, compared in upper case; the
// .DesignLib ending is accepted by itself, whatever kind the file is given.
bool IsCompositeLibrary(const QString& Path) {
    const QString kind = GetDocumentKindOfFile(Path).toUpper();
    return kind == QStringLiteral("INTLIBRARY") || kind == QStringLiteral("DATABASELIB") ||
           kind == QStringLiteral("SVNDATABASELIB") ||
           Path.endsWith(QStringLiteral(".DesignLib"), Qt::CaseInsensitive);
}

// Model names equal in type and name: versions of one model.
bool HasVersions(const std::vector<const TImplementationRowState*>& Selected) {
    // Compares each pair once and stops at the first match, ignoring letter case. With PCBLIB
    // "SOIC8" and pcblib "soic8" both selected the answer is true; the same name under two
    // different types does not count.
    for (size_t i = 0; i < Selected.size(); ++i)
        for (size_t j = i + 1; j < Selected.size(); ++j)
            if (Selected[i]->ModelType.compare(Selected[j]->ModelType, Qt::CaseInsensitive) == 0 &&
                Selected[i]->ModelName.compare(Selected[j]->ModelName, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

} // namespace

// With 12 rows, 5 left by the filter and 2 selected the caption reads "12 Components, 5 Filtered
// (2 Selected)". The middle part is dropped when the filter shows all rows or none.
QString ComponentBandCaption(int32_t Rows, int32_t Filtered, int32_t Selected) {
    QString caption = Rows == 0   ? QStringLiteral("No Component")
                      : Rows == 1 ? QStringLiteral("1 Component")
                                  : QStringLiteral("%1 Components").arg(Rows);
    if (Filtered > 0 && Filtered != Rows) caption += QStringLiteral(", %1 Filtered").arg(Filtered);
    return caption + QStringLiteral(" (%1 Selected)").arg(Selected);
}

// The plural is made by adding an s to Word. "Footprint", 3 rows, designator "U1" and 1 selected
// give "3 Footprints for U1 (1 Selected)"; with 0 rows it is "No Footprints for U1", without the
// selected count.
QString ImplementationBandCaption(const QString& Word, int32_t Rows, const QString& Designator,
                                  int32_t Selected) {
    QString caption = Rows == 0   ? QStringLiteral("No %1s").arg(Word)
                      : Rows == 1 ? QStringLiteral("1 %1").arg(Word)
                                  : QStringLiteral("%1 %2s").arg(Rows).arg(Word);
    if (!Designator.isEmpty()) caption += QStringLiteral(" for ") + Designator;
    if (Rows > 0) caption += QStringLiteral(" (%1 Selected)").arg(Selected);
    return caption;
}

// Works from plain row values and touches no widget, so the rules can be checked without a form.
// The form feeds it through RowStates and applies the result in UpdateCommandStates.
TImplementationCommandStates ComputeCommandStates(int32_t SelectedComponents,
                                                  const std::vector<TImplementationRowState>& Rows,
                                                  bool CanPaste) {
    std::vector<const TImplementationRowState*> selected;
    for (const TImplementationRowState& row : Rows)
        if (row.Selected) selected.push_back(&row);
    // Two selected rows of equal type and name block Copy and AddToAllParts, because the name
    // alone would no longer tell which of the two is meant.
    const bool versions = HasVersions(selected);
    // all_of is true for an empty selection, which is why AddToAllParts below tests for emptiness
    // as well.
    const bool allInAll =
        std::all_of(selected.begin(), selected.end(),
                    [](const TImplementationRowState* Row) { return Row->InAllParts == cTick; });
    // Take 3 rows with 2 selected, different in name, one of them in all parts and the other not:
    // Remove, Copy, SelectAll (2 < 3) and AddToAllParts are on, while Edit and SetCurrent are off
    // because they want exactly one row.
    TImplementationCommandStates states;
    states.Add = SelectedComponents > 0;
    states.Remove = !selected.empty();
    states.Edit = selected.size() == 1;
    states.Copy = !selected.empty() && !versions;
    states.Paste = CanPaste;
    states.SelectAll = !Rows.empty() && selected.size() < Rows.size();
    states.AddToAllParts = !selected.empty() && !allInAll && !versions;
    // A model can become current only when each chosen part has it. A half tick still passes,
    // since it is not yet current in all of them.
    states.SetCurrent =
        selected.size() == 1 && selected.front()->InAllParts == cTick && selected.front()->Current != cTick;
    return states;
}

// Builds the widgets first and connects the signals last, so handlers do not run against widgets
// that are still null. The grids stay empty until Initialise is called.
TSchImplementationEditorForm::TSchImplementationEditorForm(QWidget* Parent)
    : QDialog(Parent)
    , FManager(std::make_unique<TImplementationManager>()) {
    setObjectName(QStringLiteral("SchImplementationEditorForm"));
    setWindowTitle(QStringLiteral("Model Manager"));
    resize(1000, 560);

    auto* panelMain = Named(new QWidget(this), "Panel_Main");
    auto* splitMain = Named(new QSplitter(Qt::Horizontal, panelMain), "Split_Main");
    auto* panelComponent = Named(new QWidget(splitMain), "Panel_Component");
    Label_ComponentTitle =
        Named(new QLabel(QStringLiteral("Component List"), panelComponent), "Label_ComponentTitle");
    Label_ComponentBand = Named(new QLabel(panelComponent), "Label_ComponentBand");
    Grid_Component = Named(new QTableView(panelComponent), "Grid_Component");
    // The header labels have to follow the order of TComponentField, because cells are addressed
    // by those values. fData is the last column, hence fData + 1 columns.
    MemData_Component = Named(new QStandardItemModel(0, fData + 1, this), "MemData_Component");
    MemData_Component->setHorizontalHeaderLabels(
        {QStringLiteral("Selected"), QStringLiteral("Designator"), QStringLiteral("Comment"),
         QStringLiteral("Current Model"), QStringLiteral("Design Item ID"), QStringLiteral("Part Count"),
         QStringLiteral("Sheet Name"), QStringLiteral("CompData")});
    DataSrc_Component = Named(new QSortFilterProxyModel(this), "DataSrc_Component");
    DataSrc_Component->setSourceModel(MemData_Component);
    // Key column -1 makes the filter look at all columns of a row instead of a single one.
    DataSrc_Component->setFilterKeyColumn(-1);
    DataSrc_Component->setFilterCaseSensitivity(Qt::CaseInsensitive);
    // setModel gives the view a new selection model, so the connection to selectionChanged further
    // down has to come after this line.
    Grid_Component->setModel(DataSrc_Component);
    // The hidden column carries the place of the row's record in the manager's list;
    // Timer_ComponentTimer reads it back.
    Grid_Component->setColumnHidden(fData, true);
    Grid_Component->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid_Component->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Grid_Component->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid_Component->verticalHeader()->hide();
    Grid_Component->verticalHeader()->setDefaultSectionSize(20);
    Grid_Component->setColumnWidth(fSelected, 56);
    // With this policy the view shows its own actions as the context menu, so adding the action to
    // the grid is enough and no QMenu is needed.
    Grid_Component->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* selectAllComponents = new QAction(QStringLiteral("Select All"), Grid_Component);
    selectAllComponents->setObjectName(QStringLiteral("MItem_ComponentSelectAll"));
    Grid_Component->addAction(selectAllComponents);
    connect(selectAllComponents, &QAction::triggered, this, [this] { SelectAllComponents(); });
    auto* componentLayout = new QVBoxLayout(panelComponent);
    componentLayout->setContentsMargins(0, 0, 0, 0);
    componentLayout->addWidget(Label_ComponentTitle);
    componentLayout->addWidget(Label_ComponentBand);
    componentLayout->addWidget(Grid_Component);

    auto* panelModel = Named(new QWidget(splitMain), "Panel_Model");
    Label_ModelTitle = Named(new QLabel(QStringLiteral("Model Editor"), panelModel), "Label_ModelTitle");
    auto* splitModel = Named(new QSplitter(Qt::Vertical, panelModel), "Split_Model");
    auto* panelImplementation = Named(new QWidget(splitModel), "Panel_Implementation");
    auto* panelCommands = Named(new QWidget(panelImplementation), "Panel_ImplementationCommands");
    Button_DeleteImplementation =
        MakeButton(panelCommands, "Button_DeleteImplementation", QStringLiteral("&Remove"));
    Button_EditImplementation =
        MakeButton(panelCommands, "Button_EditImplementation", QStringLiteral("&Edit..."));
    Button_AddImplementation =
        MakeButton(panelCommands, "Button_AddImplementation", QStringLiteral("&Add..."));
    Button_Menu = MakeButton(panelCommands, "Button_Menu", QStringLiteral("&Menu"));
    Button_ValidateImplementation =
        MakeButton(panelCommands, "Button_ValidateImplementation", QStringLiteral("&Validate"));
    auto* commandsLayout = new QHBoxLayout(panelCommands);
    commandsLayout->setContentsMargins(0, 0, 0, 0);
    for (TXPButton* button : {Button_DeleteImplementation, Button_EditImplementation,
                              Button_AddImplementation, Button_Menu, Button_ValidateImplementation})
        commandsLayout->addWidget(button);
    commandsLayout->addStretch();
    Label_ImplementationBand = Named(new QLabel(panelImplementation), "Label_ImplementationBand");
    Panel_ImplementationGridBorder =
        Named(new QWidget(panelImplementation), "Panel_ImplementationGridBorder");
    Grid_Implementation = Named(new TXPTreeList(Panel_ImplementationGridBorder), "Grid_Implementation");
    Grid_Implementation->ReadOnly = true;
    // Several rows may be selected at once, so commands separate the focused row, used for edit
    // and preview, from the selected ones, used for removing, validating and the like.
    Grid_Implementation->SetOptions(TdxTreeListOptions{aoColumnSizing, aoMultiSelect});
    Grid_Implementation->setRootIsDecorated(false);
    Col_ImplementationName =
        Grid_Implementation->CreateColumn(QStringLiteral("Col_ImplementationName"), QStringLiteral("Model"));
    Col_ImplementationCurrent = Grid_Implementation->CreateColumn(QStringLiteral("Col_ImplementationCurrent"),
                                                                  QStringLiteral("Current"));
    Col_ImplementationAll = Grid_Implementation->CreateColumn(QStringLiteral("Col_ImplementationAll"),
                                                              QStringLiteral("In All Parts"));
    Col_ImplementationLocation = Grid_Implementation->CreateColumn(
        QStringLiteral("Col_ImplementationLocation"), QStringLiteral("PCB Library"));
    Col_ImplementationFound = Grid_Implementation->CreateColumn(QStringLiteral("Col_ImplementationFound"),
                                                                QStringLiteral("Found In"));
    Col_ImplementationName->SetWidth(170);
    Col_ImplementationCurrent->SetWidth(60);
    Col_ImplementationAll->SetWidth(80);
    Col_ImplementationLocation->SetWidth(140);
    Grid_Implementation->setMouseTracking(true);
    auto* borderLayout = new QVBoxLayout(Panel_ImplementationGridBorder);
    borderLayout->setContentsMargins(0, 0, 0, 0);
    borderLayout->addWidget(Grid_Implementation);
    auto* implementationLayout = new QVBoxLayout(panelImplementation);
    implementationLayout->setContentsMargins(0, 0, 0, 0);
    implementationLayout->addWidget(panelCommands);
    implementationLayout->addWidget(Label_ImplementationBand);
    implementationLayout->addWidget(Panel_ImplementationGridBorder);
    auto* canvasBorder = Named(new QWidget(splitModel), "Panel_ModelCanvasBorder");
    Panel_ModelCanvas = Named(new QWidget(canvasBorder), "Panel_ModelCanvas");
    Panel_ModelCanvas->setMinimumHeight(120);
    // The focused model's preview fills the canvas.
    FPreviewHost = FillWithFormHolder(Panel_ModelCanvas, "Holder_ModelPreview");
    auto* canvasLayout = new QVBoxLayout(canvasBorder);
    canvasLayout->setContentsMargins(0, 0, 0, 0);
    canvasLayout->addWidget(Panel_ModelCanvas);
    auto* modelLayout = new QVBoxLayout(panelModel);
    modelLayout->setContentsMargins(0, 0, 0, 0);
    modelLayout->addWidget(Label_ModelTitle);
    modelLayout->addWidget(splitModel);
    splitMain->setSizes({440, 560});
    splitModel->setSizes({250, 230});
    auto* mainLayout = new QVBoxLayout(panelMain);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->addWidget(splitMain);

    auto* panelButtons = Named(new QWidget(this), "Panel_Commands");
    Button_Cancel = MakeButton(panelButtons, "Button_Cancel", QStringLiteral("Close"));
    Button_CreateECO =
        MakeButton(panelButtons, "Button_CreateECO", QStringLiteral("Accept Changes (Create ECO)"));
    // Stays off until UpdateCommandStates finds that the manager has at least one change to hand
    // over.
    Button_CreateECO->setEnabled(false);
    auto* buttonsLayout = new QHBoxLayout(panelButtons);
    buttonsLayout->setContentsMargins(0, 0, 0, 0);
    buttonsLayout->addStretch();
    buttonsLayout->addWidget(Button_CreateECO);
    buttonsLayout->addWidget(Button_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panelMain, 1);
    layout->addWidget(panelButtons);

    // The menu repeats the buttons and adds commands that have no button; both lead to the same
    // click handlers, and UpdateCommandStates sets their enabled states together.
    Popup_Implementation = Named(new QMenu(this), "Popup_Implementation");
    MItem_ImplAddSpecific = MakeItem(Popup_Implementation, "MItem_ImplAddSpecific", QStringLiteral("&Add"));
    MItem_ImplementationRemove =
        MakeItem(Popup_Implementation, "MItem_ImplementationRemove", QStringLiteral("&Remove"));
    MItem_ImplementationEdit =
        MakeItem(Popup_Implementation, "MItem_ImplementationEdit", QStringLiteral("&Edit Footprint"));
    MItem_ImplementationValidate = MakeItem(Popup_Implementation, "MItem_ImplementationValidate",
                                            QStringLiteral("&Validate Footprint Paths"));
    MenuItem_EditLocations =
        MakeItem(Popup_Implementation, "MenuItem_EditLocations", QStringLiteral("Change PCB &Library"));
    Popup_Implementation->addSeparator();
    MItem_ImplementationCopy =
        MakeItem(Popup_Implementation, "MItem_ImplementationCopy", QStringLiteral("&Copy"));
    MItem_ImplementationPaste =
        MakeItem(Popup_Implementation, "MItem_ImplementationPaste", QStringLiteral("&Paste"));
    MItem_ImplSelectAll = MakeItem(Popup_Implementation, "MItem_ImplSelectAll", QStringLiteral("Select All"));
    Popup_Implementation->addSeparator();
    MItem_ImplSetCurrent =
        MakeItem(Popup_Implementation, "MItem_ImplSetCurrent", QStringLiteral("&Set As Current"));
    MItem_AddToAllSelected =
        MakeItem(Popup_Implementation, "MItem_AddToAllSelected", QStringLiteral("A&dd to All Parts"));

    Timer_Component = Named(new QTimer(this), "Timer_Component");
    // Each selection change starts the 150 ms again, so sweeping over 20 rows fills the model grid
    // once, after the selection has come to rest, and not 20 times.
    Timer_Component->setInterval(150);
    Timer_Component->setSingleShot(true);
    connect(Timer_Component, &QTimer::timeout, this, [this] { Timer_ComponentTimer(); });
    connect(Grid_Component->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { RestartTimer(); });

    // Goes through close() so that closeEvent runs and FormCloseQuery can keep the dialog open
    // while there are changes that were not applied.
    connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::close);
    connect(Button_CreateECO, &QPushButton::clicked, this, [this] { CreateECOClick(); });
    connect(Button_AddImplementation, &QPushButton::clicked, this, [this] { AddImplementationClick(); });
    connect(Button_DeleteImplementation, &QPushButton::clicked, this,
            [this] { DeleteImplementationClick(); });
    connect(Button_EditImplementation, &QPushButton::clicked, this, [this] { EditImplementationClick(); });
    connect(Button_ValidateImplementation, &QPushButton::clicked, this,
            [this] { ValidateImplementationClick(); });
    // The states are worked out just before the menu opens, since they may depend on things that
    // raise no signal in this form, such as whether there is something to paste.
    connect(Button_Menu, &QPushButton::clicked, this, [this] {
        UpdateCommandStates();
        Popup_Implementation->popup(QCursor::pos());
    });
    connect(MItem_ImplAddSpecific, &QAction::triggered, this, [this] { AddImplementationClick(); });
    connect(MItem_ImplementationRemove, &QAction::triggered, this, [this] { DeleteImplementationClick(); });
    connect(MItem_ImplementationEdit, &QAction::triggered, this, [this] { EditImplementationClick(); });
    connect(MItem_ImplementationValidate, &QAction::triggered, this,
            [this] { ValidateImplementationClick(); });
    connect(MenuItem_EditLocations, &QAction::triggered, this, [this] { EditLocationsClick(); });
    connect(MItem_ImplementationCopy, &QAction::triggered, this, [this] { CopyClick(); });
    connect(MItem_ImplementationPaste, &QAction::triggered, this, [this] { PasteClick(); });
    connect(MItem_ImplSelectAll, &QAction::triggered, this, [this] { SelectAllImplementationsClick(); });
    connect(MItem_ImplSetCurrent, &QAction::triggered, this, [this] { SetCurrentClick(); });
    connect(MItem_AddToAllSelected, &QAction::triggered, this, [this] { AddImplToAllClick(); });
    // A double click reaches the edit handler whatever the Edit state says, so the handler itself
    // checks that there is a focused container.
    connect(Grid_Implementation, &QAbstractItemView::doubleClicked, this,
            [this] { EditImplementationClick(); });
    connect(Grid_Implementation->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // While the grid is refilled its rows still point at the containers of before.
        if (FFilling) return;
        UpdateBandCaptions();
        UpdateCommandStates();
    });
    connect(Grid_Implementation->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!FFilling) UpdatePreview();
    });
    // A click on the row that is already current raises no currentRowChanged, so commands and
    // preview are refreshed from here as well.
    Grid_Implementation->OnMouseUp = [this](TXPTreeList*, QMouseEvent*) {
        UpdateCommandStates();
        UpdatePreview();
    };
    Grid_Implementation->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Grid_Implementation, &QWidget::customContextMenuRequested, this, [this](const QPoint& Pos) {
        UpdateCommandStates();
        Popup_Implementation->popup(Grid_Implementation->viewport()->mapToGlobal(Pos));
    });
    // The Found In texts are shortened by hand to the column's width, so a new width needs new
    // texts.
    connect(Grid_Implementation->header(), &QHeaderView::sectionResized, this,
            [this] { UpdateFoundInTexts(); });
}

// FFilling is set and never cleared again here, so selection signals raised while the nodes go
// away return at once instead of asking the manager for containers.
TSchImplementationEditorForm::~TSchImplementationEditorForm() {
    // The rows point into the manager's containers: clear them first.
    FFilling = true;
    Grid_Implementation->ClearNodes();
}

// Has to run before the form is shown. It sets the captions, loads the manager, makes one row per
// component record, selects the rows the manager marked and then fills the model side directly,
// without waiting for the timer.
void TSchImplementationEditorForm::Initialise(const QString& ModelType, TProject* Project,
                                              const std::vector<TFullComponent*>& Components,
                                              TSourceDocument* Document) {
    FModelType = ModelType;
    FProject = Project;
    const bool pcb = Document && Project && Project->IsPcbDocument(Document);
    QString caption = QStringLiteral("Model Manager");
    if (!ModelType.isEmpty())
        if (InterfacePtr<IModelTypeManager> types = ModelTypeManager())
            if (InterfacePtr<IModelType> type = types->ModelTypeFromName(ModelType)) {
                // The description replaces the word "Model" throughout. If it is "Footprint", the
                // title becomes "Footprint Manager", the heading "View and Edit Footprints" and
                // the column "Current Footprint"; FTypeWord keeps it for the band caption. An
                // empty or unknown type leaves the general wording.
                const QString d = type->Description();
                caption = d + QStringLiteral(" Manager");
                Label_ModelTitle->setText(QStringLiteral("View and Edit ") + d + QStringLiteral("s"));
                Col_ImplementationName->Caption = d + QStringLiteral(" Name");
                MemData_Component->setHeaderData(fCurrent, Qt::Horizontal, QStringLiteral("Current ") + d);
                FTypeWord = d;
            }
    // A sheet is named by its own file. For a board, or without a document, the title names the
    // project's file instead.
    if (Document && !pcb)
        caption += QStringLiteral(" - [") + Document->FileName() + QStringLiteral("]");
    else if (Project)
        caption += QStringLiteral(" - [") + QFileInfo(Project->GetProjectFileName()).fileName() +
                   QStringLiteral("]");
    setWindowTitle(caption);
    // The header shows its model's data, so the new Caption is written there too, as
    // FillImplementationGrid does for the In All Parts column.
    Grid_Implementation->model()->setHeaderData(0, Qt::Horizontal, Col_ImplementationName->Caption);

    // Filled for a board only: its components tell the manager which records to mark as selected.
    // For a sheet the list goes to Load empty.
    std::vector<TFullComponent*> selection;
    if (pcb)
        for (int32_t i = 0, n = Document->Components.GetCount(); i < n; ++i)
            if (auto* component = dynamic_cast<TFullComponent*>(Document->Components.GetItem(i)))
                selection.push_back(component);
    FManager->Load(Components, selection);

    Grid_Component->setUpdatesEnabled(false);
    MemData_Component->removeRows(0, MemData_Component->rowCount());
    // record must stay a reference into the manager's vector, because its address minus data() is
    // the place stored in the last column. The vector must also keep its order while the form
    // lives, or rows would name other components.
    for (const auto& record : FManager->Components()) {
        TFullComponent* component = record->Component;
        QList<QStandardItem*> row;
        auto add = [&row](const QVariant& Value) {
            auto* item = new QStandardItem;
            item->setData(Value, Qt::DisplayRole);
            row << item;
        };
        const QString selected = record->Selected ? cTick : cNone;
        add(selected);
        // The state's word is taken out of the display role, so the cell shows only the icon and
        // typing "tick" as a filter does not match it. The word stays in the user role for the
        // selection loop below.
        row.back()->setData(QString(), Qt::DisplayRole);
        row.back()->setData(selected, Qt::UserRole);
        row.back()->setIcon(StateIcon(selected));
        add(component->LogicalDesignator);
        add(component->GetComment());
        // A component without a current model of this type leaves the cell empty.
        TComponentImplementation* current = component->GetCurrentImplementation(ModelType);
        add(current ? current->ModelName : QString());
        add(component->LibraryIdentifier);
        add(component->SubParts.GetCount());
        // The sheet name comes from the first sub-part; a component without sub-parts is asked for
        // its own document. Other sheets of a multi-part component are not shown.
        TAbstractObject* first =
            component->SubParts.GetCount() > 0 ? component->SubParts.GetItem(0) : component;
        add(first->OwnerDocument ? first->OwnerDocument->FileName() : QString());
        // The record's place in the manager's list: rows keep no addresses.
        add(int32_t(&record - FManager->Components().data()));
        // One read-only part is enough to grey the whole row. The row can still be selected, and
        // editing commands then bring up the notice of WarnReadOnlyParts.
        if (std::any_of(record->Parts.begin(), record->Parts.end(),
                        [](const auto& p) { return p->ReadOnly(); }))
            for (QStandardItem* item : row) {
                item->setForeground(QColor(0x80, 0x80, 0x80));
                item->setToolTip(QStringLiteral("Read-only: not a schematic component"));
            }
        MemData_Component->appendRow(row);
    }
    Grid_Component->setUpdatesEnabled(true);
    if (DataSrc_Component->rowCount() > 0)
        Grid_Component->setCurrentIndex(DataSrc_Component->index(0, fDesignator));
    // The first record is current, not chosen: the components the manager selected are.
    Grid_Component->selectionModel()->clearSelection();
    // Walks the proxy's rows, since the view's selection model works with proxy indexes and not
    // with those of MemData_Component.
    for (int32_t i = 0; i < DataSrc_Component->rowCount(); ++i)
        if (DataSrc_Component->index(i, fSelected).data(Qt::UserRole).toString() == cTick)
            Grid_Component->selectionModel()->select(DataSrc_Component->index(i, 0),
                                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The selection calls above have started the timer. It is stopped and its work done at once,
    // so the form opens complete and is not filled a second time 150 ms later.
    Timer_Component->stop();
    Timer_ComponentTimer();
}

// Dropping the selection keeps parts hidden by the new filter from being edited unseen. The band
// captions change at once, the model grid follows when the timer fires.
void TSchImplementationEditorForm::SetComponentFilter(const QString& Text) {
    DataSrc_Component->setFilterFixedString(Text);
    Grid_Component->selectionModel()->clearSelection();
    RestartTimer();
    UpdateBandCaptions();
}

// Rows are places in the filtered and sorted view, not in the manager's list. Each range spans the
// columns up to the hidden fData, because selectedRows reports a row only when its columns are all
// selected. The previous selection is replaced.
void TSchImplementationEditorForm::SelectComponentRows(const std::vector<int32_t>& Rows) {
    QItemSelection selection;
    for (int32_t row : Rows)
        selection.select(DataSrc_Component->index(row, 0), DataSrc_Component->index(row, fData));
    Grid_Component->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void TSchImplementationEditorForm::SelectAllComponents() {
    // The current cell is put back after selectAll; NoUpdate moves it without touching the new
    // selection. The explicit restart also covers the case where the rows were selected already
    // and no signal comes.
    const QModelIndex focused = Grid_Component->currentIndex();
    Grid_Component->selectAll();
    Grid_Component->selectionModel()->setCurrentIndex(focused, QItemSelectionModel::NoUpdate);
    RestartTimer();
}

void TSchImplementationEditorForm::RestartTimer() {
    Timer_Component->stop();
    Timer_Component->start();
}

int32_t TSchImplementationEditorForm::SelectedComponentCount() const {
    return int32_t(Grid_Component->selectionModel()->selectedRows().size());
}

// Carries a settled component selection over to the model side. Initialise calls it directly too,
// so it stops a pending timer first.
void TSchImplementationEditorForm::Timer_ComponentTimer() {
    Timer_Component->stop();
    std::vector<TPartData*> parts;
    // Asking for column fData yields the index that holds the record's place; a place outside the
    // manager's list is skipped. Each chosen component contributes its parts, so one row may add
    // several.
    for (const QModelIndex& index : Grid_Component->selectionModel()->selectedRows(fData)) {
        const int32_t place = index.data().toInt();
        const auto& components = FManager->Components();
        if (place < 0 || size_t(place) >= components.size()) continue;
        for (const auto& part : components[size_t(place)]->Parts)
            parts.push_back(part.get());
    }
    // The order matters: the manager's containers follow the new parts, the grid is filled from
    // them, and the captions, commands and preview then read the grid. With no row chosen the part
    // list is empty.
    FManager->SetPartSelection(FModelType, parts);
    FillImplementationGrid();
    UpdateBandCaptions();
    UpdateCommandStates();
    UpdatePreview();
}

// Makes one node per container and stores the container's index as node data, which ContainerOf
// turns back into a pointer. It leaves captions, commands and preview to its callers.
void TSchImplementationEditorForm::FillImplementationGrid() {
    // Clearing and adding nodes raises selection signals; the flag makes their handlers return
    // until the indexes and containers agree again.
    FFilling = true;
    Grid_Implementation->BeginUpdate();
    Grid_Implementation->ClearNodes();
    for (int32_t i = 0, n = FManager->ContainerCount(); i < n; ++i) {
        TImplementationDataContainer* container = FManager->Container(i);
        const TImplementationCurrentState state = FManager->GetCurrentState(*container);
        // With 3 chosen parts, a model that is current in 2 of them gets the half tick; in all 3
        // it gets the full tick.
        const QString current = state.CurrentInAllParts ? cTick : state.CurrentInSomePart ? cHalfTick : cNone;
        const QString all = state.InAllParts ? cTick : cNone;
        QString location = FirstLocation(*container);
        if (location.isEmpty()) location = QStringLiteral("Any");
        const QString found = FirstValidation(*container);
        TdxTreeListNode* node = Grid_Implementation->AddNode(
            nullptr, {container->DisplayName(), QString(), QString(), location, found});
        node->setIcon(RowIcon(ModelTypeImage(container->ModelType), found));
        // The states are kept in item roles because icons cannot be read back: RowStates and
        // SetCurrentClick use +10 and +11, and UpdateFoundInTexts takes the full text from +12.
        node->setData(current, Qt::UserRole + 10);
        node->setData(all, Qt::UserRole + 11);
        node->setData(found, Qt::UserRole + 12);
        node->setToolTip(found);
        Grid_Implementation->Model()
            ->itemFromIndex(Grid_Implementation->IndexOf(node, 1))
            ->setIcon(StateIcon(current));
        Grid_Implementation->Model()
            ->itemFromIndex(Grid_Implementation->IndexOf(node, 2))
            ->setIcon(StateIcon(all));
        Grid_Implementation->SetNodeData(node, i);
    }
    Grid_Implementation->EndUpdate();
    // If no row has the focus after filling, the first one gets it. The focused row is also
    // selected, so commands and preview have something to work on whenever the grid is not empty.
    if (Grid_Implementation->TopCount() > 0) {
        if (!Grid_Implementation->FocusedNode())
            Grid_Implementation->SetFocusedNode(Grid_Implementation->TopNodes(0));
        Grid_Implementation->SetSelected(Grid_Implementation->FocusedNode(), true);
    }
    // Cleared only after focus and selection are set. Those signals were swallowed, so callers
    // have to refresh what depends on them.
    FFilling = false;
    // With fewer than two parts "in all parts" is trivially true, so the heading goes and the
    // icons below are blanked. The state in role +11 stays, because SetCurrent depends on it.
    Col_ImplementationAll->Caption =
        FManager->SelectedParts().size() < 2 ? QString() : QStringLiteral("In All Parts");
    Grid_Implementation->model()->setHeaderData(2, Qt::Horizontal, Col_ImplementationAll->Caption);
    // The column says nothing while one part is chosen.
    if (Col_ImplementationAll->Caption.isEmpty())
        for (int32_t i = 0; i < Grid_Implementation->TopCount(); ++i)
            Grid_Implementation->Model()
                ->itemFromIndex(Grid_Implementation->IndexOf(Grid_Implementation->TopNodes(i), 2))
                ->setIcon(QIcon());
    UpdateFoundInTexts();
}

// Shortens from the full text in role +12 and not from the cell, so widening the column brings the
// lost middle back. The tooltip keeps the whole text.
void TSchImplementationEditorForm::UpdateFoundInTexts() {
    const QFontMetrics metrics(Grid_Implementation->font());
    // 8 pixels are left as margin, and the width never falls below zero: a 100 pixel column leaves
    // 92 for the text, a 5 pixel one leaves 0.
    const int width = std::max(0, Col_ImplementationFound->Width() - 8);
    for (int32_t i = 0; i < Grid_Implementation->TopCount(); ++i) {
        TdxTreeListNode* node = Grid_Implementation->TopNodes(i);
        Grid_Implementation->SetValues(
            node, 4, metrics.elidedText(node->data(Qt::UserRole + 12).toString(), Qt::ElideMiddle, width));
    }
}

// The pointers belong to the manager and are good until its containers change, so they are fetched
// for the command at hand and not stored.
std::vector<TImplementationDataContainer*> TSchImplementationEditorForm::SelectedContainers() const {
    std::vector<TImplementationDataContainer*> containers;
    for (TdxTreeListNode* node : Grid_Implementation->SelectedNodes())
        if (TImplementationDataContainer* container = ContainerOf(node)) containers.push_back(container);
    return containers;
}

// Takes a snapshot for ComputeCommandStates. A node without a container is left out, so it counts
// neither as a row nor as selected.
std::vector<TImplementationRowState> TSchImplementationEditorForm::RowStates() const {
    std::vector<TImplementationRowState> rows;
    for (int32_t i = 0; i < Grid_Implementation->TopCount(); ++i) {
        TdxTreeListNode* node = Grid_Implementation->TopNodes(i);
        const TImplementationDataContainer* container = ContainerOf(node);
        if (!container) continue;
        rows.push_back({container->ModelType, container->ModelName, node->data(Qt::UserRole + 10).toString(),
                        node->data(Qt::UserRole + 11).toString(), Grid_Implementation->IsSelected(node)});
    }
    return rows;
}

TImplementationCommandStates TSchImplementationEditorForm::CommandStates() const {
    return ComputeCommandStates(SelectedComponentCount(), RowStates(), FManager->CanPaste());
}

// Calls CreateECO with null to learn the number of changes without filling a change manager, and
// does so only while the Accept button is still off.
void TSchImplementationEditorForm::UpdateCommandStates() {
    const TImplementationCommandStates states = CommandStates();
    Button_AddImplementation->setEnabled(states.Add);
    MItem_ImplAddSpecific->setEnabled(states.Add);
    // Remove, Validate and Change PCB Library all need just a non-empty selection and share one
    // flag.
    const bool any = states.Remove;
    for (QWidget* control : {static_cast<QWidget*>(Button_DeleteImplementation),
                             static_cast<QWidget*>(Button_ValidateImplementation)})
        control->setEnabled(any);
    MItem_ImplementationRemove->setEnabled(any);
    MItem_ImplementationValidate->setEnabled(any);
    MenuItem_EditLocations->setEnabled(any);
    Button_EditImplementation->setEnabled(states.Edit);
    MItem_ImplementationEdit->setEnabled(states.Edit);
    MItem_ImplementationCopy->setEnabled(states.Copy);
    MItem_ImplementationPaste->setEnabled(states.Paste);
    MItem_ImplSelectAll->setEnabled(states.SelectAll);
    MItem_AddToAllSelected->setEnabled(states.AddToAllParts);
    MItem_ImplSetCurrent->setEnabled(states.SetCurrent);
    // Once there is something to accept it stays so.
    if (!Button_CreateECO->isEnabled() && FManager->CreateECO(nullptr) > 0)
        Button_CreateECO->setEnabled(true);
}

void TSchImplementationEditorForm::UpdateBandCaptions() {
    // The first count is of all components, the second of those the filter lets through.
    const int32_t rows = MemData_Component->rowCount();
    const int32_t filtered = DataSrc_Component->rowCount();
    const int32_t selected = SelectedComponentCount();
    Label_ComponentBand->setText(ComponentBandCaption(rows, filtered, selected));
    QString designator;
    // selected comes from the same selectedRows rule, so with a count of 1 front() is there to be
    // read.
    if (selected == 1)
        designator = Grid_Component->selectionModel()->selectedRows(fDesignator).front().data().toString();
    Label_ImplementationBand->setText(ImplementationBandCaption(
        FTypeWord, Grid_Implementation->TopCount(), designator, Grid_Implementation->SelectedCount()));
}

// Has to run before the manager is called. It keeps the first record of each selected container,
// since a command may regroup the containers and change both their addresses and their places.
void TSchImplementationEditorForm::RememberSelection() {
    FRememberedSelection.clear();
    for (TImplementationDataContainer* container : SelectedContainers())
        if (!container->Items.empty()) FRememberedSelection.push_back(container->Items.front());
    FRememberedFocus = nullptr;
    if (const TImplementationDataContainer* container = ContainerOf(Grid_Implementation->FocusedNode()))
        if (!container->Items.empty()) FRememberedFocus = container->Items.front();
}

// Fills the grid again and selects the rows whose container now holds a remembered record. If B of
// rows A, B and C was selected and has been removed, nothing matches and A gets focus and
// selection.
void TSchImplementationEditorForm::RestoreSelection() {
    FillImplementationGrid();
    // Filling has just selected the focused row, which need not be one of the remembered ones.
    Grid_Implementation->ClearSelection();
    TdxTreeListNode* focus = nullptr;
    for (int32_t i = 0; i < Grid_Implementation->TopCount(); ++i) {
        TdxTreeListNode* node = Grid_Implementation->TopNodes(i);
        const TImplementationDataContainer* container = ContainerOf(node);
        if (!container) continue;
        // Records are compared by address and not read, so one that the command has deleted simply
        // matches nothing.
        auto holds = [container](TImplementationData* Record) {
            return std::find(container->Items.begin(), container->Items.end(), Record) !=
                   container->Items.end();
        };
        if (std::any_of(FRememberedSelection.begin(), FRememberedSelection.end(), holds))
            Grid_Implementation->SetSelected(node, true);
        if (FRememberedFocus && holds(FRememberedFocus)) focus = node;
    }
    // A focus that is gone falls back to the first row; an empty grid stays without one.
    if (!focus && Grid_Implementation->TopCount() > 0) focus = Grid_Implementation->TopNodes(0);
    if (focus) {
        Grid_Implementation->SetFocusedNode(focus);
        Grid_Implementation->SetSelected(focus, true);
    }
    // The addresses are dropped once used, since later edits may delete the records behind them.
    FRememberedSelection.clear();
    FRememberedFocus = nullptr;
    UpdateBandCaptions();
    UpdateCommandStates();
    UpdatePreview();
}

// Turns a node into its container and gives null for a null node or a place out of range, so
// callers may pass FocusedNode() unchecked. With 3 containers places 0 to 2 are valid.
TImplementationDataContainer* TSchImplementationEditorForm::ContainerOf(TdxTreeListNode* Node) const {
    if (!Node) return nullptr;
    const int64_t place = Grid_Implementation->NodeData(Node);
    return place >= 0 && place < FManager->ContainerCount() ? FManager->Container(int32_t(place)) : nullptr;
}

// Follows the focused row, not the selected ones. Without a focused container the host is given
// null in place of a preview.
void TSchImplementationEditorForm::UpdatePreview() {
    TImplementationDataContainer* container = ContainerOf(Grid_Implementation->FocusedNode());
    FPreviewHost->SetExternalForm(container ? FManager->GetPreview(*container) : nullptr);
    FPreviewHost->setWindowTitle(QString());
}

// Tells the user once per list of names, and the command goes on either way. Only the last list is
// remembered: warning for one set of parts, then another, then the first again shows three
// messages.
void TSchImplementationEditorForm::WarnReadOnlyParts() {
    const QString names = FManager->ReadOnlyPartNames();
    if (names.isEmpty() || names == FWarnedReadOnly) return;
    FWarnedReadOnly = names;
    ShowWarning(QStringLiteral("These parts are not schematic components and take no model edits: ") + names);
}

void TSchImplementationEditorForm::AddImplementationClick() {
    WarnReadOnlyParts();
    RememberSelection();
    // When nothing was added the grid is left as it is, so its selection needs no restoring and a
    // refresh of the commands is enough.
    if (FManager->AddNew(FModelType))
        RestoreSelection();
    else
        UpdateCommandStates();
}

void TSchImplementationEditorForm::DeleteImplementationClick() {
    WarnReadOnlyParts();
    RememberSelection();
    FManager->Remove(SelectedContainers());
    RestoreSelection();
}

// Works on the focused row, which can differ from the selected ones. A missing container ends it
// before any message is shown.
void TSchImplementationEditorForm::EditImplementationClick() {
    TImplementationDataContainer* container = ContainerOf(Grid_Implementation->FocusedNode());
    if (!container) return;
    WarnReadOnlyParts();
    RememberSelection();
    FManager->Edit(*container);
    RestoreSelection();
}

// Validation changes no model, hence no read-only notice. The grid is still filled again, because
// the marks and the Found In texts come from the new validation result.
void TSchImplementationEditorForm::ValidateImplementationClick() {
    RememberSelection();
    FManager->Validate(SelectedContainers());
    RestoreSelection();
}

// Copying leaves the containers alone, so the grid is kept; the states are refreshed because Paste
// may have become possible.
void TSchImplementationEditorForm::CopyClick() {
    FManager->CopyToClipboard(SelectedContainers());
    UpdateCommandStates();
}

void TSchImplementationEditorForm::PasteClick() {
    WarnReadOnlyParts();
    RememberSelection();
    FManager->Paste();
    RestoreSelection();
}

void TSchImplementationEditorForm::SelectAllImplementationsClick() {
    Grid_Implementation->SelectAll();
    UpdateBandCaptions();
    UpdateCommandStates();
}

void TSchImplementationEditorForm::SetCurrentClick() {
    TdxTreeListNode* focused = Grid_Implementation->FocusedNode();
    // The row's state is tested again because the menu state is worked out from the selected row
    // while this works on the focused one. A half tick goes through: the model then becomes
    // current in the remaining parts as well.
    if (!focused || focused->data(Qt::UserRole + 10).toString() == cTick ||
        focused->data(Qt::UserRole + 11).toString() == cNone)
        return;
    TImplementationDataContainer* container = ContainerOf(focused);
    if (!container) return;
    WarnReadOnlyParts();
    RememberSelection();
    FManager->SetCurrent(*container);
    RestoreSelection();
}

// Afterwards the chosen models may be shown by fewer or differently grouped containers; the
// remembered records lead the selection to them.
void TSchImplementationEditorForm::AddImplToAllClick() {
    WarnReadOnlyParts();
    RememberSelection();
    FManager->AddToAllParts(SelectedContainers());
    RestoreSelection();
}

void TSchImplementationEditorForm::EditLocationsClick() {
    const std::vector<TImplementationDataContainer*> containers = SelectedContainers();
    if (containers.empty()) return;
    // Stays true only if the first part of each selected container comes from a composite library;
    // one container without records or from a plain library turns the choice off.
    bool allowComponentLibrary = true;
    bool same = true;
    QString location;
    bool useLibrary = false;
    for (size_t i = 0; i < containers.size(); ++i) {
        const TImplementationDataContainer& container = *containers[i];
        TImplementationData* first = container.Items.empty() ? nullptr : container.Items.front();
        TPart* part = first ? first->Owner->Part : nullptr;
        allowComponentLibrary = allowComponentLibrary && part && IsCompositeLibrary(part->SourceLibraryName);
        const QString thisLocation = FirstLocation(container);
        const bool thisUse = first && first->Edited && first->Edited->UseComponentLibrary;
        // The first container sets the values the others are measured against. "A.PcbLib" and
        // "a.pcblib" with the same library flag agree; adding "B.PcbLib" makes same false.
        if (i == 0) {
            location = thisLocation;
            useLibrary = thisUse;
        } else if (location.compare(thisLocation, Qt::CaseInsensitive) != 0 || useLibrary != thisUse) {
            same = false;
        }
    }
    // With differing values the dialog starts neutral, so no single container's location is
    // suggested for all of them.
    if (!same) {
        location.clear();
        useLibrary = false;
    }
    // Nothing has been changed up to here, so refusing the dialog needs no restoring.
    if (!EditModelLocation(location, useLibrary, allowComponentLibrary)) return;
    WarnReadOnlyParts();
    RememberSelection();
    FManager->ChangeLocation(location, useLibrary, containers);
    RestoreSelection();
}

// Collects the edits as modifications and lets the user decide in the changes dialog. The form
// closes as accepted only when that dialog returns true; otherwise it comes back with the edits
// still in the manager.
void TSchImplementationEditorForm::CreateECOClick() {
    TChangeManager changes(FProject, FProject);
    if (FManager->CreateECO(&changes) > 0) {
        hide();
        if (changes.ShowChangesDialog()) {
            // Set before accept() so that FormCloseQuery no longer asks about changes that have
            // just been applied.
            FChangesApplied = true;
            accept();
        } else {
            show();
        }
    } else {
        ShowInfo(QStringLiteral("No changes were made."));
    }
}

// Answers whether the form may close. It asks the user only when the manager still counts changes;
// with a count of 0, or after the changes were applied, it agrees silently.
bool TSchImplementationEditorForm::FormCloseQuery() {
    if (FChangesApplied) return true;
    const int32_t count = FManager->CreateECO(nullptr);
    if (count == 0) return true;
    const QString said = count == 1 ? QStringLiteral("1 change has been made.")
                                    : QStringLiteral("%1 changes has been made").arg(count);
    return ConfirmOKCancel(said + QStringLiteral("\r\nDo you wish to exit without applying the changes?"));
}

// An ignored close event keeps the dialog open, together with the edits made so far.
void TSchImplementationEditorForm::closeEvent(QCloseEvent* Event) {
    if (FormCloseQuery())
        Event->accept();
    else
        Event->ignore();
}

// The column's width may follow the form's size, so the texts are shortened again after the base
// class has handled the event.
void TSchImplementationEditorForm::resizeEvent(QResizeEvent* Event) {
    QDialog::resizeEvent(Event);
    UpdateFoundInTexts();
}

// A component is refused when one of its sub-parts lies on an implicit document of the project,
// even if its others do not. The check is waived when the preferences allow editing device sheets,
// and also when no schematic server or preferences can be reached.
bool IsEditableComponent(TProject& Project, TFullComponent& Component) {
    InterfacePtr<ISch_ServerInterface> server = SchServer();
    InterfacePtr<ISch_Preferences> preferences = server ? server->GetState_SchPreferences() : nullptr;
    if (!preferences || preferences->Get_AllowDeviceSheetEditing()) return true;
    for (int32_t i = 0, n = Component.SubParts.GetCount(); i < n; ++i) {
        TSourceDocument* sheet = Component.SubPart(i)->OwnerDocument;
        // The list is asked about the logical sheet, so a sheet that stands for one is replaced by
        // it first.
        if (sheet && sheet->LogicalDocument) sheet = sheet->LogicalDocument;
        if (sheet && Project.LogicalDocumentList().IsImplicitDocument(sheet)) return false;
    }
    return true;
}

// Returns true only when the form ends as accepted. A null project, or no component to work on,
// ends it before a form is made.
bool RunModelManager(const QString& ModelType, TProject* Project, TSourceDocument* Document) {
    if (!Project) return false;
    std::vector<TFullComponent*> components;
    // Adds the full components of one document. A null document adds nothing, so a project without
    // a flattened document ends at the message below.
    auto take = [&](TSourceDocument* From, bool EditableOnly) {
        if (!From) return;
        for (int32_t i = 0, n = From->Components.GetCount(); i < n; ++i)
            if (auto* component = dynamic_cast<TFullComponent*>(From->Components.GetItem(i)))
                if (!EditableOnly || IsEditableComponent(*Project, *component))
                    components.push_back(component);
    };
    // An ordinary project is compiled and offers the editable components of its flattened
    // document, whatever Document is. Free documents have no such whole: there a single schematic
    // sheet is compiled and its components are taken without the editing check.
    if (!Project->IsFreeDocumentsProject()) {
        Project->StartCompile(3, nullptr);
        take(Project->FlattenedDocument(), true);
        // The board's own components are its selection: read as the editor has them now.
        if (Document && Project->IsPcbDocument(Document)) ReadDocumentAgainInItsTree(*Document);
    } else if (Document && GetDocumentKindOfFile(Document->FullPath())
                                   .compare(QStringLiteral("SCH"), Qt::CaseInsensitive) == 0) {
        Project->StartCompile(1, Document);
        take(Document, false);
    }
    if (components.empty()) {
        ShowError(QStringLiteral("No Valid Components To Change"));
        return false;
    }
    TSchImplementationEditorForm form;
    // The form must be filled before it is run, because the runner may show it at once.
    form.Initialise(ModelType, Project, components, Document);
    return ModelManagerRunner(form) == QDialog::Accepted;
}

namespace {

// Passes the project code's requests on to the dialogs, turning references into the pointers they
// take. It is not reference counted, since its one instance is a static object that must not be
// deleted on a last release.
class TProjectLibraries : public TNonRefCountedObject<IProjectLibraries> {
public:
    bool RunImplementationManager(TProject& Project, TSourceDocument* Document,
                                  const QString& ModelType) override {
        return RunModelManager(ModelType, &Project, Document);
    }
    bool RunLibraryUpdate(TProject& Project, TSourceDocument* Document) override {
        // The namespace is spelled out because the method of the same name hides the free function
        // inside the class.
        return atlasdesk::RunLibraryUpdate(&Project, Document);
    }
    bool RunPcbLibraryUpdate(TProject& Project, TSourceDocument* Document, bool ContextSensitive) override {
        return RunPCBLibraryUpdate(&Project, Document, ContextSensitive);
    }
    bool RunDatabaseUpdateOfProject(TProject& Project, TSourceDocument* Document) override {
        return RunDatabaseUpdate(&Project, Document);
    }
};

TProjectLibraries gProjectLibraries;
IProjectLibraries* gPreviousLibraries = nullptr;

} // namespace

// Keeps what was registered before so that it can be put back. Each call is to be paired with
// UninstallProjectLibraries: a second one in a row would remember gProjectLibraries as its own
// predecessor.
void InstallProjectLibraries() {
    gPreviousLibraries = SetProjectLibraries(&gProjectLibraries);
}

void UninstallProjectLibraries() {
    // Puts the earlier registration back only while this one is still in place, so one made later
    // by other code is not overwritten.
    if (ProjectLibraries() == &gProjectLibraries) SetProjectLibraries(gPreviousLibraries);
    gPreviousLibraries = nullptr;
}

} // namespace atlasdesk
