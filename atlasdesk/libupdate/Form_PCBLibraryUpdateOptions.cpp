/*
 * Asks for the measurement unit, the distance tolerance and the layers to compare before a
 * footprint comparison starts. RunOptionsDialog loads the manager's options, lets Initialise copy
 * them into the controls, runs the form and, once it is accepted, has StoreOptions write the unit
 * and tolerance back before saving. Layer choices take a shorter path: ticking a row writes
 * straight to its layer holder, and OK is enabled or disabled by whether a holder is still
 * included. The tolerance is checked as text when OK is clicked and turned into board coordinates
 * only when it is stored.
 */
#include "atlasdesk/libupdate/Form_PCBLibraryUpdateOptions.h"

#include <cmath>

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/libupdate/Manage_PCBLibraryUpdate_Manager.h"
#include "atlasdesk/libupdate/NamedControl.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/pcb/RT_PCBProcs.h"
#include "rtl/pcb/RT_PCBUnits.h"
#include "rtl/util/RT_Colors.h"

namespace atlasdesk {

std::function<int(TPCBLibraryUpdateOptionsForm& Form)> PCBLibraryUpdateOptionsRunner =
    [](TPCBLibraryUpdateOptionsForm& Form) { return Form.exec(); };

namespace {

// Both roles are stored on the colour column. This one carries the row's TPCBLayerHolder as an
// untyped pointer, the next one the layer's colour as a number for the delegate.
constexpr int cHolderRole = Qt::UserRole + 1;
constexpr int cLayerColorRole = Qt::UserRole + 2;

QLabel* MakeLabel(QWidget* Parent, const char* Name, const QString& Caption) {
    auto* label = Named(new QLabel(Caption, Parent), Name);
    label->setWordWrap(true);
    return label;
}

QFrame* MakeBevel(QWidget* Parent, const char* Name) {
    auto* bevel = Named(new QFrame(Parent), Name);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    return bevel;
}

// The colour column: the grid's colour, and the layer's colour one pixel in at the top and
// bottom and four at the sides.
class TLayerColorDelegate : public QStyledItemDelegate {
public:
    TLayerColorDelegate(QObject* Parent, const TColor& AGridColor)
        : QStyledItemDelegate(Parent)
        , FGridColor(AGridColor) {}
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override {
        Painter->fillRect(Option.rect, ColorToQColor(FGridColor));
        const QVariant color = Index.data(cLayerColorRole);
        // A row without a stored colour shows the grid colour alone. In a cell 30 wide and 20 high
        // the layer's colour fills 22 by 18.
        if (color.isValid())
            Painter->fillRect(Option.rect.adjusted(4, 1, -4, -1), ColorToQColor(TColor(color.toUInt())));
    }

private:
    // A reference to the form's GridColor, not a copy, so a later change of that colour shows at
    // the next paint. The colour has to stay in place for as long as the delegate paints.
    const TColor& FGridColor;
};

QString ExplanationText(bool Imperial) {
    return Imperial ? QStringLiteral(
                          "In the Imperial measurement system, distances are displayed with a 3 decimal "
                          "point precision. Therefore, the tolerance used when comparing distances must "
                          "be a multiple of 0.001 mil.")
                    : QStringLiteral(
                          "In the Metric measurement system, distances are displayed with a 3 decimal "
                          "point precision. Therefore, the tolerance used when comparing distances must "
                          "be a multiple of 0.001 mm.");
}

bool ReadTolerance(const QString& Text, double& Value) {
    bool ok = false;
    Value = Text.trimmed().toDouble(&ok);
    return ok && std::isfinite(Value);
}

} // namespace

bool CheckToleranceText(const QString& Text) {
    double value = 0;
    if (!ReadTolerance(Text, value)) {
        ShowError(QStringLiteral("Please enter a valid real number in the Tolerance field."));
        return false;
    }
    // Divided in extended precision and then rounded, so that 0.003 counts as three
    // thousandths although neither number is exact in binary.
    const double quotient = double(static_cast<long double>(value) / 0.001L);
    // Only a whole quotient equals its own rounding: 0.003 gives 3 and passes, while 0.0014 gives
    // about 1.4, rounds to 1 and is refused.
    if (quotient != std::nearbyint(quotient)) {
        ShowError(QStringLiteral("Please enter a multiple of 0.001."));
        return false;
    }
    return true;
}

// Members are initialised in the order the class declares them, not in the order of this list.
// Panel_Commands has to be declared before Btn_OK and Btn_Cancel, which take it as their parent.
// The values set here are what the dialog shows until Initialise replaces them with the manager's
// options.
TPCBLibraryUpdateOptionsForm::TPCBLibraryUpdateOptionsForm(TFootprintComparisonManager& AManager,
                                                           QWidget* Parent)
    : QDialog(Parent)
    , Label_Intro(MakeLabel(
          this, "Label_Intro",
          QStringLiteral(
              "Update From PCB Libraries provides a means to check footprints on a board against "
              "corresponding footprints in libraries.\nThe libraries footprints references are retrieved "
              "from the Schematic design if available, or from the PCB components. The relevant "
              "libraries need to be installed. \n\nUpdate From PCB Libraries performs a physical "
              "comparison of footprints primitives. You can choose here which measurement unit to use "
              "and which precision to apply while performing this comparison.\nYou may also select "
              "which layer you want to include in the comparison.")))
    , Bevel1(MakeBevel(this, "Bevel1"))
    , Label_UnitPrecision(
          MakeLabel(this, "Label_UnitPrecision", QStringLiteral("Measurement Unit and Precision")))
    , Label_UnitChoice(
          MakeLabel(this, "Label_UnitChoice",
                    QStringLiteral("Which unit would you like to use to perform the comparison?")))
    , RB_Imperial(Named(new QRadioButton(QStringLiteral("Imperial"), this), "RB_Imperial"))
    , RB_Metric(Named(new QRadioButton(QStringLiteral("Metric"), this), "RB_Metric"))
    , Label_ToleranceChoice(
          MakeLabel(this, "Label_ToleranceChoice",
                    QStringLiteral("Which tolerance would you like to apply when comparing distances?")))
    , Edit_Tolerance(Named(new QLineEdit(QStringLiteral("0.001"), this), "Edit_Tolerance"))
    , Label_ToleranceUnit(MakeLabel(this, "Label_ToleranceUnit", QStringLiteral("Mils")))
    , Label_UnitExplanation(MakeLabel(this, "Label_UnitExplanation", QString()))
    , Label_LayersToInclude(MakeLabel(this, "Label_LayersToInclude", QStringLiteral("Layers To Include")))
    , Bevel2(MakeBevel(this, "Bevel2"))
    , Label_LayerChoice(MakeLabel(this, "Label_LayerChoice",
                                  QStringLiteral("Which layer would you like to include in the comparison?")))
    , Grid_Layers(Named(new QTreeWidget(this), "Grid_Layers"))
    , Panel_Commands(Named(new QWidget(this), "Panel_Commands"))
    , Btn_OK(Named(new QPushButton(QStringLiteral("Ok"), Panel_Commands), "Btn_OK"))
    , Btn_Cancel(Named(new QPushButton(QStringLiteral("Cancel"), Panel_Commands), "Btn_Cancel"))
    , PopupMenu_IncludeLayers(Named(new QMenu(this), "PopupMenu_IncludeLayers"))
    , FManager(AManager) {
    setObjectName(QStringLiteral("PCBLibraryUpdateOptionsForm"));
    setWindowTitle(QStringLiteral("Update From PCB Libraries - Options"));
    // Has to be set before the grid's palette is built from it further down. The same colour fills
    // the background of the colour column, so that column blends with the rest of the grid.
    GridColor = ScaleColor(QColorToColor(QApplication::palette().color(QPalette::Button)), 1.15);
    for (QLabel* heading : {Label_UnitPrecision, Label_LayersToInclude}) {
        QFont font = heading->font();
        font.setBold(true);
        heading->setFont(font);
    }
    RB_Imperial->setChecked(true);
    Label_UnitExplanation->setText(ExplanationText(true));
    Edit_Tolerance->setMaximumWidth(80);

    Grid_Layers->setColumnCount(3);
    Grid_Layers->setHeaderLabels({QString(), QStringLiteral("Layer Name"), QStringLiteral("Include")});
    Grid_Layers->setRootIsDecorated(false);
    Grid_Layers->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A view does not take ownership of a column delegate, so it is the grid as parent that
    // deletes it.
    Grid_Layers->setItemDelegateForColumn(eColumn_LayerColor,
                                          new TLayerColorDelegate(Grid_Layers, GridColor));
    Grid_Layers->header()->resizeSection(eColumn_LayerColor, 30);
    Grid_Layers->header()->resizeSection(eColumn_LayerName, 220);
    QPalette grid = Grid_Layers->palette();
    grid.setColor(QPalette::Base, ColorToQColor(GridColor));
    Grid_Layers->setPalette(grid);
    // With this policy the grid emits customContextMenuRequested, which is connected below to open
    // the include menu.
    Grid_Layers->setContextMenuPolicy(Qt::CustomContextMenu);
    Grid_Layers->setMinimumHeight(220);

    MenuItem_IncludeAll =
        Named(PopupMenu_IncludeLayers->addAction(QStringLiteral("Include &All")), "MenuItem_IncludeAll");
    MenuItem_IncludeNone =
        Named(PopupMenu_IncludeLayers->addAction(QStringLiteral("Include &None")), "MenuItem_IncludeNone");
    PopupMenu_IncludeLayers->addSeparator();
    MenuItem_IncludeSelected = Named(PopupMenu_IncludeLayers->addAction(QStringLiteral("Include Selected")),
                                     "MenuItem_IncludeSelected");
    MenuItem_DontIncludeSelected =
        Named(PopupMenu_IncludeLayers->addAction(QStringLiteral("Dont Include Selected")),
              "MenuItem_DontIncludeSelected");

    auto* unit = new QHBoxLayout;
    unit->addWidget(RB_Imperial);
    unit->addWidget(RB_Metric);
    unit->addStretch();
    auto* tolerance = new QHBoxLayout;
    tolerance->addWidget(Edit_Tolerance);
    tolerance->addWidget(Label_ToleranceUnit);
    tolerance->addStretch();
    auto* commands = new QHBoxLayout(Panel_Commands);
    commands->setContentsMargins(0, 0, 0, 0);
    commands->addStretch();
    commands->addWidget(Btn_OK);
    commands->addWidget(Btn_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label_Intro);
    layout->addWidget(Label_UnitPrecision);
    layout->addWidget(Bevel1);
    layout->addWidget(Label_UnitChoice);
    layout->addLayout(unit);
    layout->addWidget(Label_ToleranceChoice);
    layout->addLayout(tolerance);
    layout->addWidget(Label_UnitExplanation);
    layout->addWidget(Label_LayersToInclude);
    layout->addWidget(Bevel2);
    layout->addWidget(Label_LayerChoice);
    layout->addWidget(Grid_Layers, 1);
    layout->addWidget(Panel_Commands);
    resize(480, 620);

    connect(RB_Imperial, &QRadioButton::clicked, this, [this] { RB_UnitClick(); });
    connect(RB_Metric, &QRadioButton::clicked, this, [this] { RB_UnitClick(); });
    connect(Btn_OK, &QPushButton::clicked, this, [this] { Btn_OKClick(); });
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // itemChanged fires for changes made by code as well as by the user, and for every column.
    // Only the Include column matters here, and FFilling keeps the form's own writes from being
    // taken for a choice.
    connect(Grid_Layers, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* Item, int Column) {
        if (Column == eColumn_Include) Column_IncludeChange(Grid_Layers->indexOfTopLevelItem(Item));
    });
    // An item view reports the position in viewport coordinates, so the viewport has to map it.
    // Mapping through the grid itself would shift the menu by the height of the header.
    connect(Grid_Layers, &QWidget::customContextMenuRequested, this, [this](const QPoint& At) {
        PopupMenu_IncludeLayers->popup(Grid_Layers->viewport()->mapToGlobal(At));
    });
    connect(MenuItem_IncludeAll, &QAction::triggered, this, [this] { SetInclude(true, false); });
    connect(MenuItem_IncludeNone, &QAction::triggered, this, [this] { SetInclude(false, false); });
    connect(MenuItem_IncludeSelected, &QAction::triggered, this, [this] { SetInclude(true, true); });
    connect(MenuItem_DontIncludeSelected, &QAction::triggered, this, [this] { SetInclude(false, true); });
}

void TPCBLibraryUpdateOptionsForm::Initialise() {
    const InterfacePtr<IPCB_ServerInterface> server = PCBServer();
    TSourceDocument* document = FManager.PcbDocument;
    // Without a server, a document or a board for the document's path, the constructor's state
    // stays: Imperial, 0.001 and an empty grid.
    if (!server || !document || !server->GetPCBBoardByPath(document->FullPath())) return;
    const TComparisonOptions& options = FManager.GetOptions();
    RB_Imperial->setChecked(options.Imperial());
    RB_Metric->setChecked(!options.Imperial());
    QString tolerance = CoordToDistanceText(options.CoordTolerance, options.Imperial());
    // The field has to hold a bare number, since ReadTolerance refuses text with a unit behind it.
    // The unit stands in the label beside the field.
    StripMetricSuffix(tolerance, options.Imperial());
    Edit_Tolerance->setText(tolerance);
    // setChecked does not emit clicked, so the explanation and the unit label have to be brought
    // in line with the buttons by hand.
    RB_UnitClick();
    const InterfacePtr<IPCB_SystemOptions> system = server->GetState_SystemOptions();
    // Setting the check state and text of a row emits itemChanged. Without this flag each row
    // would be handled as a user's choice while the grid is still being filled.
    FFilling = true;
    Grid_Layers->clear();
    for (const auto& holder : options.Layers) {
        auto* row = new QTreeWidgetItem(Grid_Layers);
        // The row only borrows the holder, which belongs to options.Layers. That list must not
        // drop or replace its holders while the grid is in use.
        row->setData(eColumn_LayerColor, cHolderRole, QVariant::fromValue<void*>(holder.get()));
        if (system)
            row->setData(eColumn_LayerColor, cLayerColorRole,
                         uint32_t(system->GetState_LayerColors(TV6_Layer(holder->LayerId))));
        row->setText(eColumn_LayerName, holder->Name);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(eColumn_Include, holder->Include ? Qt::Checked : Qt::Unchecked);
        // The text repeats the check state in words, and Column_IncludeChange keeps the two in
        // step afterwards.
        row->setText(eColumn_Include, holder->Include ? QStringLiteral("True") : QStringLiteral("False"));
    }
    FFilling = false;
    UpdateOKButton();
}

// Anything but a checked Metric counts as imperial, the same rule StoreOptions uses. Only the
// texts change and the number is not converted: 0.001 entered as mil reads as 0.001 mm after a
// switch to Metric.
void TPCBLibraryUpdateOptionsForm::RB_UnitClick() {
    const bool imperial = !RB_Metric->isChecked();
    Label_UnitExplanation->setText(ExplanationText(imperial));
    Label_ToleranceUnit->setText(imperial ? QStringLiteral("mil") : QStringLiteral("mm"));
}

void TPCBLibraryUpdateOptionsForm::Btn_OKClick() {
    // Text that is refused leaves the dialog open, after CheckToleranceText has shown its message.
    if (CheckToleranceText(Edit_Tolerance->text())) accept();
}

void TPCBLibraryUpdateOptionsForm::StoreOptions() {
    TComparisonOptions& options = FManager.GetOptions();
    // The unit goes in first, because Imperial() has to answer for the new choice when it picks
    // the conversion below.
    options.Unit = RB_Metric->isChecked() ? 0 : 1;
    double value = 0;
    if (ReadTolerance(Edit_Tolerance->text(), value)) {
        options.CoordTolerance = options.Imperial() ? MilsToCoord(value) : MMsToCoordPCB(value);
        // The tolerance is kept twice, in board coordinates and as the number typed in the chosen
        // unit.
        options.UnitTolerance = value;
    } else {
        // Text that passed Btn_OKClick parses here too, so this branch serves a runner that
        // reports acceptance without that check. It sets a fixed pair of values instead of leaving
        // the old ones.
        options.CoordTolerance = 10;
        options.UnitTolerance = 0.001;
    }
}

void TPCBLibraryUpdateOptionsForm::Column_IncludeChange(int Row) {
    // The row is negative when the changed item is not a top-level item of the grid. FFilling
    // marks changes made by the form itself.
    if (FFilling || Row < 0) return;
    QTreeWidgetItem* row = Grid_Layers->topLevelItem(Row);
    auto* holder = static_cast<TPCBLayerHolder*>(row->data(eColumn_LayerColor, cHolderRole).value<void*>());
    const bool include = row->checkState(eColumn_Include) == Qt::Checked;
    if (holder) holder->Include = include;
    // Writing the text changes the Include column again and would re-enter this method through
    // itemChanged, so the flag is raised around it.
    FFilling = true;
    row->setText(eColumn_Include, include ? QStringLiteral("True") : QStringLiteral("False"));
    FFilling = false;
    UpdateOKButton();
}

// Works through the same path as a click on each row, so the holder, the text and the OK button
// follow. With Selected true and two of five rows selected, the other three keep their state.
void TPCBLibraryUpdateOptionsForm::SetInclude(bool Include, bool Selected) {
    for (int i = 0; i < Grid_Layers->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = Grid_Layers->topLevelItem(i);
        if (Selected && !row->isSelected()) continue;
        row->setCheckState(eColumn_Include, Include ? Qt::Checked : Qt::Unchecked);
        // A check state that really changes has already come here through itemChanged. The direct
        // call also covers a row whose state stays the same, and a second pass only writes the
        // same value again.
        Column_IncludeChange(i);
    }
    UpdateOKButton();
}

// Judges by the holders and not by the grid rows, so a holder must be updated before this is
// called. An empty layer list disables OK.
void TPCBLibraryUpdateOptionsForm::UpdateOKButton() {
    bool any = false;
    for (const auto& holder : FManager.GetOptions().Layers)
        any = any || holder->Include;
    Btn_OK->setEnabled(any);
}

bool TFootprintComparisonManager::RunOptionsDialog() {
    if (!PCBServer()) return false;
    // Loading comes before the form, because Initialise makes rows that point at the loaded layer
    // holders.
    Options->Load(PcbDocument);
    TPCBLibraryUpdateOptionsForm form(*this);
    form.Initialise();
    if (PCBLibraryUpdateOptionsRunner(form) != QDialog::Accepted) return false;
    // Reads the controls, so it runs while the form still exists, and it comes before Save so that
    // the new unit and tolerance are included. A cancelled dialog reaches neither call.
    form.StoreOptions();
    Options->Save();
    return true;
}

} // namespace atlasdesk
