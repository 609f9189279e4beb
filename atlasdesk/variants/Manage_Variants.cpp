/*
 * Runs the assembly variant dialog on working copies: BeforeShow clones the project's variants,
 * two grids show and edit them, and Apply writes them back on OK. The upper grid lists components,
 * the lower one the parameters of the selected components, and both carry a check and a text
 * column for each variant. Edits stay in the cells until StoreFittedStates and
 * StoreParameterVariations move them into the working variants, so they must be stored before rows
 * are rebuilt or a variant is copied. Variation lookups use FVariationIndex, which must be
 * extended or dropped when variations change.
 */
#include "atlasdesk/variants/Manage_Variants.h"

#include <algorithm>
#include <cmath>

#include <functional>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTimer>
#include <QVBoxLayout>

#include "atlasdesk/annotation/Frame_DesignatorAnnotation.h"
#include "atlasdesk/dialogs/Form_Implementation.h"
#include "atlasdesk/dialogs/NamedControls.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/ModelLists.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/printing/TreeListReport.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectVariants.h"
#include "atlasdesk/variants/Manage_Variants_LibraryUpdate.h"
#include "atlasdesk/variants/Manage_Variants_Option.h"
#include "atlasdesk/variants/Manage_Variants_Report.h"
#include "platform/Registry.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/files/Rt_Files.h"
#include "rtl/plugin/forms/RT_FormUtils.h"
#include "rtl/util/RT_Colors.h"
#include "rtl/workspace/Rt_StrUtils.h"

namespace atlasdesk {

namespace {

// The check cells hold True or False as text and are read back by exact comparison, so code that
// writes a check and code that tests it must use the same constants. The other pair is the text
// shown beside a fitted check and is derived from it.
const QString cTrue = QStringLiteral("True");
const QString cFalse = QStringLiteral("False");
const QString cFitted = QStringLiteral("Fitted");
const QString cNotFitted = QStringLiteral("Not Fitted");

int CompareNatural(const QString& A, const QString& B) {
    return CompareStringsNatural(A, B, false);
}

// Equality without regard to case, so a varied value of 10K counts as unchanged against an
// original of 10k.
bool SameText(const QString& A, const QString& B) {
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

} // namespace

// ---- TParameterContainer

void TParameterContainer::AddComponent(TFullComponent* Component) {
    // The list is kept sorted by address, so a binary search finds a component that is already
    // there and a repeated add changes nothing.
    const auto at = std::lower_bound(Components.begin(), Components.end(), Component);
    if (at == Components.end() || *at != Component) Components.insert(at, Component);
}

// Entries stay sorted by variant address, with at most one for a variant. A second value for the
// same variant is refused with false and the first one stays. FindEntry and Compare both rely on
// this order.
bool TParameterContainer::AddEntry(TProjectVariant* Variant, const QString& Value) {
    const auto at =
        std::lower_bound(Entries.begin(), Entries.end(), Variant,
                         [](const TParameterEntry& E, const TProjectVariant* V) { return E.Variant < V; });
    if (at != Entries.end() && at->Variant == Variant) return false;
    Entries.insert(at, TParameterEntry{Variant, Value});
    return true;
}

const TParameterEntry* TParameterContainer::FindEntry(const TProjectVariant* Variant) const {
    const auto at =
        std::lower_bound(Entries.begin(), Entries.end(), Variant,
                         [](const TParameterEntry& E, const TProjectVariant* V) { return E.Variant < V; });
    return at != Entries.end() && at->Variant == Variant ? &*at : nullptr;
}

// An entry alone does not make the row varied: its value must differ from the original in more
// than case. No entries gives false.
bool TParameterContainer::IsVaried() const {
    return std::any_of(Entries.begin(), Entries.end(),
                       [this](const TParameterEntry& E) { return !SameText(E.Value, OriginalValue); });
}

// Orders rows by name, original value, number of entries and then the entries pair by pair. Zero
// means two components can share a row, since an edit of it would mean the same for both. If Value
// is 10k for R1 and R2 but one variant changes it to 22k for R1 only, R2 has no entry against one,
// so its row comes first and the two stay apart.
int TParameterContainer::Compare(const TParameterContainer& A, const TParameterContainer& B) {
    if (const int c = CompareNatural(A.Name, B.Name)) return c;
    if (const int c = CompareNatural(A.OriginalValue, B.OriginalValue)) return c;
    if (A.Entries.size() != B.Entries.size()) return A.Entries.size() < B.Entries.size() ? -1 : 1;
    for (size_t i = 0; i < A.Entries.size(); ++i) {
        if (A.Entries[i].Variant != B.Entries[i].Variant)
            return A.Entries[i].Variant < B.Entries[i].Variant ? -1 : 1;
        if (const int c = CompareNatural(A.Entries[i].Value, B.Entries[i].Value)) return c;
    }
    return 0;
}

// ---- the band captions above a grid's header

class TVariantBandHeader : public QWidget {
public:
    // AFixed is the number of leading columns under the fixed caption. Band positions are computed
    // from the grid's header at paint time, so a column resize or a horizontal scroll only has to
    // ask for a repaint.
    TVariantBandHeader(TXPTreeList* AGrid, int AFixed, QWidget* Parent)
        : QWidget(Parent)
        , FGrid(AGrid)
        , FFixed(AFixed) {
        setFixedHeight(fontMetrics().height() + 6);
        connect(FGrid->header(), &QHeaderView::sectionResized, this, [this] { update(); });
        connect(FGrid->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { update(); });
    }
    QString FixedCaption;
    QStringList VariantCaptions;
    // Set where the bands may be dragged: a variant band dropped on another variant band's
    // place, as variant indexes.
    std::function<void(int From, int To)> OnBandMoved;

    // The band under X (0 the fixed band, k the k-th variant), -1 outside every band.
    int BandAt(int X) const {
        // Probes at half the height, so only the horizontal position matters. A band without a
        // visible column has a null rectangle, which contains no point.
        for (int k = 0; k <= VariantCaptions.size(); ++k)
            if (BandRect(k).contains(X, height() / 2)) return k;
        return -1;
    }
    QRect BandRect(int Band) const {
        // Band 0 covers columns 0 to FFixed - 1, and a variant band covers two columns. With
        // FFixed 4, band 2 starts at 4 + 2 * 1 = 6 and ends at 7.
        const int first = Band == 0 ? 0 : FFixed + 2 * (Band - 1);
        const int last = Band == 0 ? FFixed - 1 : first + 1;
        if (first >= FGrid->ColumnCount()) return QRect();
        const QHeaderView* header = FGrid->header();
        // The grid is a sibling: its viewport's left edge in this widget's coordinates.
        const int offset = FGrid->viewport()->mapToGlobal(QPoint(0, 0)).x() - mapToGlobal(QPoint(0, 0)).x();
        // The first visible column replaces both extremes. If the band's columns are all hidden,
        // left stays above right and the result is a null rectangle, which paintEvent skips.
        int left = INT_MAX, right = INT_MIN;
        for (int c = first; c <= std::min(last, FGrid->ColumnCount() - 1); ++c) {
            if (header->isSectionHidden(c)) continue;
            left = std::min(left, header->sectionViewportPosition(c));
            right = std::max(right, header->sectionViewportPosition(c) + header->sectionSize(c));
        }
        return left > right ? QRect() : QRect(offset + left, 0, right - left, height() - 1);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        for (int k = 0; k <= VariantCaptions.size(); ++k) {
            const QRect r = BandRect(k);
            if (r.isNull()) continue;
            painter.fillRect(r, k == FDragged ? QColor(210, 220, 240) : QColor(232, 232, 232));
            painter.setPen(QColor(160, 160, 160));
            painter.drawRect(r.adjusted(0, 0, -1, 0));
            painter.setPen(palette().color(QPalette::WindowText));
            painter.drawText(r.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                             k == 0 ? FixedCaption : VariantCaptions[k - 1]);
        }
    }
    // The fixed band stays where it is, and nothing is dropped on it.
    void mousePressEvent(QMouseEvent* Event) override {
        const int band = BandAt(int(Event->position().x()));
        FDragged = OnBandMoved && band > 0 ? band : -1;
        update();
    }
    void mouseReleaseEvent(QMouseEvent* Event) override {
        // The drag mark is taken and cleared before the callback, because moving a variant
        // rebuilds the bands. A release on the fixed band (0), outside (-1) or on the starting
        // band moves nothing. Bands count variants from 1 and the callback from 0, hence the minus
        // one.
        const int from = FDragged;
        FDragged = -1;
        update();
        const int to = BandAt(int(Event->position().x()));
        if (from > 0 && to > 0 && to != from && OnBandMoved) OnBandMoved(from - 1, to - 1);
    }

private:
    int FDragged = -1;
    TXPTreeList* FGrid;
    int FFixed;
};

// ---- TVariantManagementForm

namespace {

TXPTreeList* MakeVariantGrid(QWidget* Parent, const char* Name) {
    auto* grid = new TXPTreeList(Parent);
    grid->setObjectName(QLatin1String(Name));
    grid->SetOptions(TdxTreeListOptions{aoColumnSizing, aoEditing, aoMultiSelect});
    grid->setRootIsDecorated(false);
    grid->setUniformRowHeights(true);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    return grid;
}

QWidget* GridWithBands(QWidget* Parent, TXPTreeList* Grid, QWidget* Bands) {
    auto* box = new QWidget(Parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Bands->setParent(box);
    layout->addWidget(Bands);
    Grid->setParent(box);
    layout->addWidget(Grid, 1);
    return box;
}

} // namespace

// Builds the controls and connects them but loads no variants; the grids stay empty until
// BeforeShow. The grids come first because the band headers connect to their header and scroll
// bar, and the menus must exist before the loop that gives each grid its popup.
TVariantManagementForm::TVariantManagementForm(TProject& AProject, bool AContextSensitive, QWidget* Owner)
    : TDialog(Owner, true)
    , FProject(AProject)
    , FContextSensitive(AContextSensitive) {
    setObjectName(QStringLiteral("VariantManagementForm"));
    setWindowTitle(QStringLiteral("Assembly Variant Management"));
    resize(900, 600);
    FWindowColor = QColorToColor(QApplication::palette().color(QPalette::Base));
    FLightShade = ScaleColor(FWindowColor, 0.97);
    FDarkShade = ScaleColor(FWindowColor, 0.95);

    FSplitter = new QSplitter(Qt::Vertical, this);
    Grid_Components = MakeVariantGrid(nullptr, "Grid_Components");
    Grid_Parameters = MakeVariantGrid(nullptr, "Grid_Parameters");
    FComponentBands = new TVariantBandHeader(Grid_Components, cComponentFixed, nullptr);
    FParameterBands = new TVariantBandHeader(Grid_Parameters, cParameterFixed, nullptr);
    FComponentBands->FixedCaption = QStringLiteral("Project Components");
    // Only the component bands get a move handler, so the parameter bands cannot be dragged; they
    // follow when MoveVariant rebuilds both grids.
    FComponentBands->OnBandMoved = [this](int From, int To) { MoveVariant(From, To); };
    FComponentBands->setObjectName(QStringLiteral("Bands_Components"));
    FParameterBands->setObjectName(QStringLiteral("Bands_Parameters"));
    FParameterBands->FixedCaption = QStringLiteral("Parameter Variations");
    FSplitter->addWidget(GridWithBands(FSplitter, Grid_Components, FComponentBands));
    FSplitter->addWidget(GridWithBands(FSplitter, Grid_Parameters, FParameterBands));
    FSplitter->setSizes({380, 200});

    Button_AddVariant =
        NamedControl<QPushButton>(this, "Button_AddVariant", QStringLiteral("Add Variant..."));
    Button_RemoveVariant =
        NamedControl<QPushButton>(this, "Button_RemoveVariant", QStringLiteral("Remove Variant"));
    Button_EditVariant =
        NamedControl<QPushButton>(this, "Button_EditVariant", QStringLiteral("Edit Variant..."));
    Button_Menu = NamedControl<QPushButton>(this, "Button_Menu", QStringLiteral("Menu"));
    Button_VariantDrawingStyle = NamedControl<QPushButton>(this, "Button_VariantDrawingStyle",
                                                           QStringLiteral("Variant Drawing Style..."));
    Button_OK = NamedControl<QPushButton>(this, "Button_OK", QStringLiteral("OK"));
    Button_OK->setDefault(true);
    Button_Cancel = NamedControl<QPushButton>(this, "Button_Cancel", QStringLiteral("Cancel"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {Button_AddVariant, Button_RemoveVariant, Button_EditVariant, Button_Menu,
                                Button_VariantDrawingStyle})
        buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(Button_OK);
    buttons->addWidget(Button_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FSplitter, 1);
    layout->addLayout(buttons);

    BuildMenus();
    // OK writes to the project before the dialog closes and ends with done, so the question in
    // reject about discarding changes is not asked. Cancel does go through reject.
    connect(Button_OK, &QPushButton::clicked, this, [this] {
        Apply();
        done(mrOk);
    });
    connect(Button_Cancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(Button_AddVariant, &QPushButton::clicked, this, [this] { AddVariant(); });
    connect(Button_RemoveVariant, &QPushButton::clicked, this, [this] { RemoveVariants(); });
    connect(Button_EditVariant, &QPushButton::clicked, this, [this] { EditVariant(); });
    connect(Button_VariantDrawingStyle, &QPushButton::clicked, this, [this] { RunVariantDrawingStyle(); });
    connect(Button_Menu, &QPushButton::clicked, this,
            [this] { PopupMenu_Options->popup(Button_Menu->mapToGlobal(QPoint(0, Button_Menu->height()))); });

    for (TXPTreeList* grid : {Grid_Components, Grid_Parameters}) {
        QMenu* menu = grid == Grid_Components ? PopupMenu_Components : PopupMenu_Parameters;
        connect(grid, &QWidget::customContextMenuRequested, this,
                [grid, menu](const QPoint& At) { menu->popup(grid->viewport()->mapToGlobal(At)); });
        grid->OnCustomDrawCell = [this](const TXPTreeList* Sender, const TdxTreeListNode* Node,
                                        const TXPTreeListColumn* Column, TXPTreeList::TCellColors& Colors) {
            CustomDraw(Sender, Node, Column, Colors);
        };
        grid->OnKeyDown = [this](TXPTreeList* Sender, QKeyEvent* Event) {
            if (GridKey(Sender, Event->key(), Event->modifiers())) Event->accept();
        };
    }
    Grid_Components->OnCanChangeCellContents = [this](TXPTreeList*, TdxTreeListNode*,
                                                      TXPTreeListColumn* Column, bool& Allow) {
        // The fitted checks only; a cut leaves them as they are (an emptied check would
        // read as fitted).
        Allow = !FCutting && Column && Column->Index() >= cComponentFixed &&
                (Column->Index() - cComponentFixed) % 2 == 0;
    };
    Grid_Components->OnEdited = [this](TXPTreeList*, TdxTreeListNode* Node, TXPTreeListColumn* Column) {
        ComponentCellEdited(Node, Column);
    };
    // A check cell may change except during a cut. A value cell may change only while the check
    // left of it is True: with two fixed columns, column 3 has offset 1 and looks at column 2. The
    // value of an unvaried parameter therefore cannot be typed over.
    Grid_Parameters->OnCanChangeCellContents = [this](TXPTreeList*, TdxTreeListNode* Node,
                                                      TXPTreeListColumn* Column, bool& Allow) {
        Allow = false;
        if (!Column || Column->Index() < cParameterFixed) return;
        const int offset = Column->Index() - cParameterFixed;
        if (offset % 2 == 0)
            Allow = !FCutting;
        else
            Allow = Grid_Parameters->Values(Node, Column->Index() - 1) == cTrue;
    };
    // The new text stays in the cell for now. Only the modified flag is set here, and
    // StoreParameterVariations carries the text to the variants later.
    Grid_Parameters->OnEditedAndChanged = [this](TXPTreeList*, TdxTreeListNode*) { SetModified(); };
    Grid_Components->OnMouseUp = [this](TXPTreeList*, QMouseEvent*) { ComponentSelectionChanged(); };
    // A click or a key that moves the row selection: once the selection settled.
    connect(Grid_Components->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // One action can send several selection signals, so the first starts a zero timer and the
        // others are dropped until it has run. During BuildGrids the signals are ignored, because
        // it rebuilds the parameter grid itself.
        if (FSelectionPending || FBuilding) return;
        FSelectionPending = true;
        QTimer::singleShot(0, this, [this] {
            FSelectionPending = false;
            ComponentSelectionChanged();
        });
    });
    Grid_Components->OnMouseDown = [this](TXPTreeList*, QMouseEvent*) { UpdateCommandStates(); };
    connect(Grid_Components, &QAbstractItemView::doubleClicked, this, [this] { CrossProbe(); });
    Grid_Parameters->OnMouseUp = [this](TXPTreeList*, QMouseEvent*) {
        Grid_Components->viewport()->update();
        UpdateCommandStates();
    };
    // A resize in either grid is mirrored in the other. The mirrored SetWidth can send the same
    // signal back, which SyncColumnWidths stops with FSyncingWidths.
    connect(Grid_Components->header(), &QHeaderView::sectionResized, this,
            [this] { SyncColumnWidths(Grid_Components, Grid_Parameters); });
    connect(Grid_Parameters->header(), &QHeaderView::sectionResized, this,
            [this] { SyncColumnWidths(Grid_Parameters, Grid_Components); });
    // The two bars drive each other without looping, since a scroll bar sends valueChanged only
    // when its value really changes.
    connect(Grid_Components->horizontalScrollBar(), &QScrollBar::valueChanged,
            Grid_Parameters->horizontalScrollBar(), &QScrollBar::setValue);
    connect(Grid_Parameters->horizontalScrollBar(), &QScrollBar::valueChanged,
            Grid_Components->horizontalScrollBar(), &QScrollBar::setValue);
    Loaded();
}

TVariantManagementForm::~TVariantManagementForm() {
    // Clipboard variant, rows and options before the working variants they point into.
    FClipboardVariant.reset();
    FParameterRows.clear();
}

// Makes a menu entry and files it in FActions under its caption without the ampersand. Actions
// finds entries by that bare caption, so a renamed entry needs the same change in
// UpdateCommandStates and in the toggle methods.
QAction* TVariantManagementForm::AddAction(QMenu* Menu, const QString& Caption, std::function<void()> Run) {
    QAction* action = Menu->addAction(Caption);
    connect(action, &QAction::triggered, this, [Run = std::move(Run)] { Run(); });
    FActions.emplace_back(QString(Caption).remove(u'&'), action);
    return action;
}

// Returns each match, because one command can sit in several menus. Copy Variant is in both grid
// menus and in the options menu, and the three have to be enabled alike.
std::vector<QAction*> TVariantManagementForm::Actions(const QString& Caption) const {
    std::vector<QAction*> found;
    const QString bare = QString(Caption).remove(u'&');
    for (const auto& [caption, action] : FActions)
        if (caption == bare) found.push_back(action);
    return found;
}

void TVariantManagementForm::BuildMenus() {
    PopupMenu_Components = new QMenu(this);
    PopupMenu_Components->setObjectName(QStringLiteral("PopupMenu_Components"));
    PopupMenu_Parameters = new QMenu(this);
    PopupMenu_Parameters->setObjectName(QStringLiteral("PopupMenu_Parameters"));
    PopupMenu_Options = new QMenu(this);
    PopupMenu_Options->setObjectName(QStringLiteral("PopupMenu_Options"));
    // One loop builds both grid menus with the grid captured by value, so Cut, Copy, Paste and the
    // selection commands act on the grid their menu belongs to.
    for (QMenu* menu : {PopupMenu_Components, PopupMenu_Parameters}) {
        TXPTreeList* grid = menu == PopupMenu_Components ? Grid_Components : Grid_Parameters;
        const bool components = grid == Grid_Components;
        AddAction(menu, QStringLiteral("&Edit Selected"), [grid] { grid->EditSelectedCells(); });
        AddAction(menu, QStringLiteral("C&ut"), [this, grid] { Cut(grid); });
        AddAction(menu, QStringLiteral("&Copy"), [this, grid] {
            grid->CopyToClipboard();
            UpdateCommandStates();
        });
        AddAction(menu, QStringLiteral("&Paste"), [this, grid] { Paste(grid); });
        menu->addSeparator();
        if (components) {
            AddAction(menu, QStringLiteral("Set Selected As Fitted"), [this] { SetSelectedFitted(true); });
            AddAction(menu, QStringLiteral("Set Selected As Not Fitted"),
                      [this] { SetSelectedFitted(false); });
            AddAction(menu, QStringLiteral("Only Show Varied Components"), [this] {
                ToggleOnlyVariedComponents();
            })->setCheckable(true);
        } else {
            AddAction(menu, QStringLiteral("Set Selected As Varied"), [this] { SetSelectedVaried(true); });
            AddAction(menu, QStringLiteral("Set Selected As Not Varied"),
                      [this] { SetSelectedVaried(false); });
            AddAction(menu, QStringLiteral("Only Show Varied Values"), [this] {
                ToggleOnlyVariedParameters();
            })->setCheckable(true);
        }
        AddAction(menu, QStringLiteral("Update Values From Library"), [this] { UpdateFromLibrary(); });
        menu->addSeparator();
        AddAction(menu, QStringLiteral("A&dd Variant..."), [this] { AddVariant(); });
        AddAction(menu, QStringLiteral("&Remove Variant..."), [this] { RemoveVariants(); });
        AddAction(menu, QStringLiteral("Edit &Variant..."), [this] { EditVariant(); });
        AddAction(menu, QStringLiteral("Copy Variant"), [this] { CopyVariant(); });
        AddAction(menu, QStringLiteral("Paste Variant"), [this] { PasteVariant(); });
        menu->addSeparator();
        AddAction(menu, QStringLiteral("Repor&t"), [this, grid] { GridReport(grid); });
        AddAction(menu, QStringLiteral("&Save All..."), [grid] { grid->SaveAllToFile(); });
        AddAction(menu, QStringLiteral("Save Se&lected..."), [grid] { grid->SaveSelectionToFile(); });
        menu->addSeparator();
        AddAction(menu, QStringLiteral("Select &All"), [this, grid] {
            grid->SelectAll();
            UpdateCommandStates();
        });
        AddAction(menu, QStringLiteral("Select Colu&mn"), [this, grid] {
            grid->ResetColumnSelection();
            UpdateCommandStates();
        });
        AddAction(menu, QStringLiteral("Invert Selection"), [this, grid, components] {
            // The parameter rows depend on the component selection, so their edits are stored
            // before it is inverted and the rows are made again afterwards. Inverting the
            // parameter grid's own selection changes no rows.
            if (components) StoreParameterVariations();
            for (int i = 0; i < grid->TopCount(); ++i)
                grid->SetSelected(grid->TopNodes(i), !grid->IsSelected(grid->TopNodes(i)));
            if (components) RebuildParameterGrid();
            UpdateCommandStates();
        });
        AddAction(menu, QStringLiteral("Cr&oss Probe"), [this] { CrossProbe(); });
    }
    QMenu* o = PopupMenu_Options;
    AddAction(o, QStringLiteral("Copy Variant"), [this] { CopyVariant(); });
    AddAction(o, QStringLiteral("Paste Variant"), [this] { PasteVariant(); });
    o->addSeparator();
    AddAction(o, QStringLiteral("Set Selected Components As Fitted"), [this] { SetSelectedFitted(true); });
    AddAction(o, QStringLiteral("Set Selected Components As Not Fitted"),
              [this] { SetSelectedFitted(false); });
    AddAction(o, QStringLiteral("Set Selected Parameters As Varied"), [this] { SetSelectedVaried(true); });
    AddAction(o, QStringLiteral("Set Selected Parameters As Not Varied"),
              [this] { SetSelectedVaried(false); });
    AddAction(o, QStringLiteral("Update Parameter Values From Library"), [this] { UpdateFromLibrary(); });
    o->addSeparator();
    AddAction(o, QStringLiteral("Only Show Varied Components"), [this] {
        ToggleOnlyVariedComponents();
    })->setCheckable(true);
    AddAction(o, QStringLiteral("Only Show Varied Parameters"), [this] {
        ToggleOnlyVariedParameters();
    })->setCheckable(true);
    o->addSeparator();
    AddAction(o, QStringLiteral("Detailed Report"), [this] { DetailedReport(); });
}

// The row to focus exists only once BeforeShow has built the grids. An empty or unknown designator
// leaves the selection BuildGrids made, and only OK gives true.
bool TVariantManagementForm::RunModal(const QString& Designator) {
    BeforeShow();
    FocusComponent(Designator);
    return ShowModal() == mrOk;
}

// Gives the variant's lookup index, built by a scan of its variations the first time it is asked
// for. It holds plain pointers, so the entry must go when the variant is removed or its variations
// are deleted or get other keys.
TVariantManagementForm::TVariationIndex&
TVariantManagementForm::IndexOf(const TProjectVariant& Variant) const {
    const auto found = FVariationIndex.find(&Variant);
    if (found != FVariationIndex.end()) return found->second;
    TVariationIndex& index = FVariationIndex[&Variant];
    for (int32_t i = 0; i < Variant.ComponentVariationCount(); ++i)
        index.Add(Variant.ComponentVariation(i));
    return index;
}

// A variation with an empty id is indexed by designator only; otherwise components without an id
// would all meet at the same variation.
void TVariantManagementForm::TVariationIndex::Add(TComponentVariation* Variation) {
    // The first variation of a key is the one the lookup finds.
    if (!Variation->UniqueId.isEmpty() && !ById.contains(Variation->UniqueId))
        ById.insert(Variation->UniqueId, Variation);
    if (!ByDesignator.contains(Variation->PhysicalDesignator))
        ByDesignator.insert(Variation->PhysicalDesignator, Variation);
}

TComponentVariation* TVariantManagementForm::FindComponentVariation(TFullComponent& Component,
                                                                    const TProjectVariant& Variant) const {
    // The rule of FindComponentVariationOfComponent, through the variant's index: the grids
    // look a variation up for every cell they fill or store.
    const TVariationIndex& index = IndexOf(Variant);
    // The id comes first, so a component whose designator has changed still finds its variation.
    // An unknown id gives null, as does an empty one, which Add does not store, and the designator
    // then decides.
    if (TComponentVariation* byId = index.ById.value(Component.GetUniqueId())) return byId;
    return index.ByDesignator.value(Component.GetPhysicalDesignator());
}

// Adds through the variant and then tells an existing index, which would otherwise go on answering
// that the component has no variation. Without an index nothing more is needed, as IndexOf will
// scan the new variation with the rest.
TComponentVariation* TVariantManagementForm::AddVariationFor(TProjectVariant& Variant,
                                                             TFullComponent& Component) {
    TComponentVariation* added = Variant.AddComponentVariationFor(Component);
    if (const auto found = FVariationIndex.find(&Variant); found != FVariationIndex.end())
        found->second.Add(added);
    return added;
}

// Copies the options and the variants, so that editing works on copies until Apply. Component rows
// refer to FComponents by index, so that list must not change while the grids stand.
void TVariantManagementForm::BeforeShow() {
    FOptions.Assign(VariantOption());
    FComponents.clear();
    if (TSourceDocument* flat = FProject.FlattenedDocument())
        for (int32_t i = 0; i < flat->Components.GetCount(); ++i)
            if (auto* component = dynamic_cast<TFullComponent*>(flat->Components.GetItem(i)))
                FComponents.push_back(component);
    FVariants.clear();
    for (int32_t v = 0; v < FProject.GetVariantCount(); ++v) {
        std::unique_ptr<TProjectVariant> clone = FProject.GetVariant(v)->Clone();
        std::vector<TComponentVariation*> claimed;
        // Binding takes two passes so that an id match wins over a designator match. Take a
        // variation for R1 with id A, when the component with id A is now R2 and a new R1 has id
        // B. The first pass gives the variation to R2 and renames it, so the second finds nothing
        // for the new R1. In a single pass the new R1 could have taken it.
        std::vector<bool> matched(FComponents.size(), false);
        const auto bind = [](TComponentVariation& Variation, TFullComponent& Component) {
            Variation.PhysicalDesignator = Component.GetPhysicalDesignator();
            Variation.UniqueId = Component.GetUniqueId();
        };
        for (size_t c = 0; c < FComponents.size(); ++c)
            if (TComponentVariation* byId =
                    clone->FindComponentVariationByUniqueId(FComponents[c]->GetUniqueId())) {
                bind(*byId, *FComponents[c]);
                claimed.push_back(byId);
                matched[c] = true;
            }
        for (size_t c = 0; c < FComponents.size(); ++c) {
            if (matched[c]) continue;
            TComponentVariation* byName =
                clone->FindComponentVariationByDesignator(FComponents[c]->GetPhysicalDesignator());
            if (!byName) continue;
            // A variation found by designator may already belong to another component of that
            // designator. The later component then gets a variation of its own instead of
            // rebinding the claimed one.
            if (std::find(claimed.begin(), claimed.end(), byName) == claimed.end())
                bind(*byName, *FComponents[c]);
            else
                byName = clone->AddComponentVariationFor(*FComponents[c]);
            claimed.push_back(byName);
        }
        FVariants.push_back(std::move(clone));
    }
    // An index left from an earlier load would point into variants that FVariants.clear has
    // already freed.
    FVariationIndex.clear();
    BuildGrids();
    UpdateCommandStates();
}

void TVariantManagementForm::AddVariantBands(TProjectVariant* Variant, int VariantIndex) {
    (void)VariantIndex;
    const auto add = [](TXPTreeList* Grid, const QString& Caption, int Width, int Band, bool Check) {
        TXPTreeListColumn* column = Grid->CreateColumn(QString(), Caption, Band);
        column->SetWidth(Width);
        if (Check) {
            column->PickList = QStringList{cTrue, cFalse};
            column->PickListOnly = true;
        }
    };
    // Band 0 is the fixed one, so the new band is the number of captions so far plus one, and the
    // columns have to be made before the caption is appended. For the third variant two captions
    // stand and its columns get band 3.
    const int band = int(FComponentBands->VariantCaptions.size()) + 1;
    add(Grid_Components, QString(), 30, band, true);
    add(Grid_Components, QString(), 150, band, false);
    add(Grid_Parameters, QString(), 30, band, true);
    add(Grid_Parameters, QStringLiteral("New Value"), 150, band, false);
    FComponentBands->VariantCaptions << Variant->Description;
    FParameterBands->VariantCaptions << Variant->Description;
    FComponentBands->update();
    FParameterBands->update();
}

// Clears the columns and rows and makes them anew from FVariants and FComponents. It does not save
// what the cells hold, so a caller with edits in the grids, such as MoveVariant, stores them
// first.
void TVariantManagementForm::BuildGrids() {
    FBuilding = true;
    struct TBuilt {
        // Resets the flag however the function is left; if it stayed set, selection changes and
        // width syncing would stop working.
        bool& Building;
        ~TBuilt() { Building = false; }
    } built{FBuilding};
    {
        // The inner block limits the update lock to the component grid's rebuild: EndUpdate runs
        // at its closing brace, before the first row is selected and the parameter grid is filled.
        Grid_Components->BeginUpdate();
        struct TRelease {
            TXPTreeList* Grid;
            ~TRelease() { Grid->EndUpdate(); }
        } release{Grid_Components};
        Grid_Components->ClearNodes();
        while (Grid_Components->ColumnCount() > 0)
            Grid_Components->RemoveColumn(Grid_Components->Columns(Grid_Components->ColumnCount() - 1));
        FComponentBands->VariantCaptions.clear();
        FParameterBands->VariantCaptions.clear();
        for (const auto& [caption, width] : {std::pair{"Logical", 70}, std::pair{"Comment", 100},
                                             std::pair{"Designator", 70}, std::pair{"Document", 200}}) {
            TXPTreeListColumn* column =
                Grid_Components->CreateColumn(QLatin1String(caption), QLatin1String(caption));
            column->SetWidth(width);
            column->ReadOnly = true;
        }
        while (Grid_Parameters->ColumnCount() > 0)
            Grid_Parameters->RemoveColumn(Grid_Parameters->Columns(Grid_Parameters->ColumnCount() - 1));
        for (const auto& [caption, width] :
             {std::pair{"Parameter Name", 170}, std::pair{"Original Value", 270}}) {
            TXPTreeListColumn* column =
                Grid_Parameters->CreateColumn(QLatin1String(caption), QLatin1String(caption));
            column->SetWidth(width);
            column->ReadOnly = true;
        }
        for (size_t v = 0; v < FVariants.size(); ++v)
            AddVariantBands(FVariants[v].get(), int(v));
        // The rows need the variant columns in place, and LoadFittedState needs the rows, so the
        // order is columns, rows, checks.
        FillComponentRows();
        for (size_t v = 0; v < FVariants.size(); ++v)
            LoadFittedState(int(v));
    }
    if (Grid_Components->TopCount() > 0) {
        // A selected row gives the parameter grid something to show. The selection signal is
        // ignored while FBuilding is set, which is why RebuildParameterGrid is called directly
        // below.
        Grid_Components->SetSelected(Grid_Components->TopNodes(0), true);
        Grid_Components->SetFocusedNode(Grid_Components->TopNodes(0));
    }
    Grid_Components->ColFirst = Grid_Components->ColLast = 0;
    Grid_Parameters->ColFirst = Grid_Parameters->ColLast = 0;
    RebuildParameterGrid();
    LoadGridHeight();
}

// Adds a row for each component that passes the two filters. A component filtered out stays in
// FComponents, so at OK its variations are not purged for lack of a row.
void TVariantManagementForm::FillComponentRows() {
    for (size_t c = 0; c < FComponents.size(); ++c) {
        TFullComponent& component = *FComponents[c];
        if (FContextSensitive && !component.HasSelectedSubPart()) continue;
        if (FOnlyVariedComponents && !IsComponentVaried(component)) continue;
        QStringList cells{component.LogicalDesignator, component.Comment, component.GetPhysicalDesignator(),
                          QFileInfo(component.GetOwnerDocumentName()).fileName()};
        for (size_t v = 0; v < FVariants.size(); ++v)
            cells << cTrue << cFitted;
        TdxTreeListNode* row = Grid_Components->AddNode(nullptr, cells);
        // The row carries the component's index in FComponents and not its row number, because
        // filtering makes the two differ. With the second component filtered out, the second row
        // holds index 2.
        Grid_Components->SetNodeData(row, int64_t(c));
    }
}

void TVariantManagementForm::MoveVariant(int From, int To) {
    const int count = int(FVariants.size());
    if (From < 0 || To < 0 || From >= count || To >= count || From == To) return;
    // Both stores run before the order changes, because they match variants to columns by position
    // and BuildGrids then throws the cells away.
    StoreParameterVariations();
    StoreFittedStates();
    auto moved = std::move(FVariants[size_t(From)]);
    FVariants.erase(FVariants.begin() + From);
    // After the erase, inserting at To puts the variant at exactly that index in the final list.
    // Moving 0 to 2 in A, B, C leaves B, C and then gives B, C, A; moving 2 to 0 gives C, A, B.
    FVariants.insert(FVariants.begin() + To, std::move(moved));
    BuildGrids();
    // A reordering is a change that Cancel has to ask about.
    SetModified();
    UpdateCommandStates();
}

void TVariantManagementForm::CrossProbe() {
    if (TFullComponent* component = RowComponent(Grid_Components->FocusedNode())) component->NavigateTo();
}

// Gives null for no row and for an index outside FComponents. LoadFittedState and
// StoreFittedStates use the result unchecked and rely on FillComponentRows having set the index of
// each row.
TFullComponent* TVariantManagementForm::RowComponent(const TdxTreeListNode* Row) const {
    if (!Row) return nullptr;
    const int64_t index = Grid_Components->NodeData(Row);
    return index >= 0 && size_t(index) < FComponents.size() ? FComponents[size_t(index)] : nullptr;
}

// Column 2 is the physical designator, matched in any case, and the first match is returned. A
// component filtered out of the grid has no row and gives null.
TdxTreeListNode* TVariantManagementForm::ComponentRow(const QString& Designator) const {
    for (int i = 0; i < Grid_Components->TopCount(); ++i)
        if (SameText(Grid_Components->Values(Grid_Components->TopNodes(i), 2), Designator))
            return Grid_Components->TopNodes(i);
    return nullptr;
}

// Overwrites the check and its text in one variant's column pair for the rows now shown. A missing
// variation reads as fitted; only one of the not fitted kind gives False.
void TVariantManagementForm::LoadFittedState(int VariantIndex) {
    const TProjectVariant& variant = *FVariants[size_t(VariantIndex)];
    const int check = cComponentFixed + 2 * VariantIndex;
    for (int i = 0; i < Grid_Components->TopCount(); ++i) {
        TdxTreeListNode* row = Grid_Components->TopNodes(i);
        const TComponentVariation* v = FindComponentVariation(*RowComponent(row), variant);
        const bool notFitted = v && v->GetVariationKind() == cVariation_NotFitted;
        Grid_Components->SetValues(row, check, notFitted ? cFalse : cTrue);
        Grid_Components->SetValues(row, check + 1, notFitted ? cNotFitted : cFitted);
    }
}

// Moves the fitted checks of the shown rows into the working variants. A component that a filter
// keeps out of the grid is not visited and keeps its stored state.
void TVariantManagementForm::StoreFittedStates() {
    // Rebinding changes the variations' keys: the index is made again when next asked.
    struct TStale {
        std::map<const TProjectVariant*, TVariationIndex>& Index;
        ~TStale() { Index.clear(); }
    } stale{FVariationIndex};
    for (size_t k = 0; k < FVariants.size(); ++k) {
        TProjectVariant& variant = *FVariants[k];
        const int check = cComponentFixed + 2 * int(k);
        for (int i = 0; i < Grid_Components->TopCount(); ++i) {
            TdxTreeListNode* row = Grid_Components->TopNodes(i);
            TFullComponent& component = *RowComponent(row);
            TComponentVariation* v = FindComponentVariation(component, variant);
            if (Grid_Components->Values(row, check) == cFalse) {
                // Only a component that is not fitted needs a variation made for it; a fitted one
                // without a variation stays without.
                if (!v) v = AddVariationFor(variant, component);
                v->SetVariationKind(cVariation_NotFitted);
            } else if (v) {
                v->PhysicalDesignator = component.GetPhysicalDesignator();
                v->UniqueId = component.GetUniqueId();
                v->SetVariationKind(cVariation_None);
                // Rebinding may have given v a key the index does not have yet. Adding it lets the
                // following rows find v until the index is dropped at the end.
                IndexOf(variant).Add(v);
            }
        }
    }
}

std::vector<TFullComponent*> TVariantManagementForm::SelectedComponents() const {
    // From the selection's ranges, in the order they were selected: listing the selected
    // rows asks every range about every row, which grows with the square of rows that lie
    // apart.
    std::vector<TFullComponent*> selected;
    // Ranges can cover the same row more than once, and the flags keep it to one place in the
    // result.
    std::vector<bool> seen(size_t(Grid_Components->TopCount()), false);
    for (const QItemSelectionRange& range : Grid_Components->selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r)
            if (!range.parent().isValid() && r >= 0 && size_t(r) < seen.size() && !seen[size_t(r)]) {
                seen[size_t(r)] = true;
                if (TFullComponent* component = RowComponent(Grid_Components->TopNodes(r)))
                    selected.push_back(component);
            }
    return selected;
}

// Replaces FParameterRows with merged rows for the selected components. Components that agree in
// name, original value and variations share a row, so one edit reaches them all. R1 and R2 both
// with Value 10k and no variation make one row holding two components.
void TVariantManagementForm::CollectParameterRows(const std::vector<TFullComponent*>& Selected) {
    FParameterRows.clear();
    for (TFullComponent* component : Selected) {
        for (int32_t p = 0; p < component->ParameterCount(); ++p) {
            const TParameter* parameter = component->Parameter(p);
            if (!parameter || !IsVariableParameter(*parameter)) continue;
            auto row = std::make_unique<TParameterContainer>();
            row->Name = row->DisplayName = parameter->Name;
            row->OriginalValue = parameter->RawText.isEmpty() ? parameter->Value : parameter->RawText;
            // The entries are filled before the row is compared, because they help decide whether
            // it can merge with an existing row.
            for (const auto& variant : FVariants)
                if (const TComponentVariation* v = FindComponentVariation(*component, *variant))
                    if (const TParameterVariation* pv = v->FindParameterVariation(parameter->Name))
                        row->AddEntry(variant.get(), pv->VariedValue);
            if (FOnlyVariedParameters && !row->IsVaried()) continue;
            const auto at = std::lower_bound(
                FParameterRows.begin(), FParameterRows.end(), row,
                [](const auto& A, const auto& B) { return TParameterContainer::Compare(*A, *B) < 0; });
            // lower_bound gives the first row that is not less than the new one, so a single
            // comparison tells whether an equal row exists. If not, inserting there keeps the list
            // sorted, which MakeParameterRowCaptions depends on.
            if (at != FParameterRows.end() && TParameterContainer::Compare(**at, *row) == 0) {
                (*at)->AddComponent(component);
            } else {
                row->AddComponent(component);
                FParameterRows.insert(at, std::move(row));
            }
        }
    }
}

// A name found in one row only keeps its plain caption. Where several rows share it, their
// designators tell them apart, as in Value (R1) and Value (R2). Only DisplayName changes, since
// storing looks parameters up by Name.
void TVariantManagementForm::MakeParameterRowCaptions() {
    // Rows come sorted by name, so the rows of one name are neighbours.
    for (size_t first = 0; first < FParameterRows.size();) {
        size_t last = first + 1;
        while (last < FParameterRows.size() &&
               SameText(FParameterRows[last]->Name, FParameterRows[first]->Name))
            ++last;
        if (last - first > 1)
            for (size_t r = first; r < last; ++r) {
                TParameterContainer& row = *FParameterRows[r];
                QStringList designators;
                for (TFullComponent* component : row.Components)
                    designators << component->GetPhysicalDesignator();
                std::sort(designators.begin(), designators.end(), [](const QString& A, const QString& B) {
                    return A.compare(B, Qt::CaseInsensitive) < 0;
                });
                row.DisplayName =
                    row.Name + QStringLiteral(" (") + designators.join(QStringLiteral(", ")) + u')';
            }
        first = last;
    }
}

// Replaces the lower grid's rows with those of the selected components. Edits still in its cells
// are lost here, so StoreParameterVariations belongs before the selection's new rows are asked
// for.
void TVariantManagementForm::RebuildParameterGrid() {
    const THourGlass hourGlass;
    // Asked once: the selection's rows are costly to list when they lie apart.
    const std::vector<TFullComponent*> selected = SelectedComponents();
    CollectParameterRows(selected);
    MakeParameterRowCaptions();
    Grid_Parameters->BeginUpdate();
    // EndUpdate runs from the destructor, so the early return for an empty selection releases the
    // grid too.
    struct TRelease {
        TXPTreeList* Grid;
        ~TRelease() { Grid->EndUpdate(); }
    } release{Grid_Parameters};
    Grid_Parameters->ClearNodes();
    if (selected.empty()) {
        Grid_Parameters->setEnabled(false);
        FParameterBands->FixedCaption = QStringLiteral("Parameter Variations");
        FParameterBands->update();
        return;
    }
    Grid_Parameters->setEnabled(true);
    QStringList designators;
    for (TFullComponent* component : selected)
        designators << component->GetPhysicalDesignator();
    FParameterBands->FixedCaption =
        QStringLiteral("Parameter Variations ") + designators.join(QStringLiteral(", "));
    FParameterBands->update();
    for (size_t r = 0; r < FParameterRows.size(); ++r) {
        QStringList cells{FParameterRows[r]->DisplayName, FParameterRows[r]->OriginalValue};
        for (size_t v = 0; v < FVariants.size(); ++v)
            cells << cFalse << FParameterRows[r]->OriginalValue;
        // The node keeps the row's index in FParameterRows, which is how the fill and store steps
        // get back to the components behind it.
        Grid_Parameters->SetNodeData(Grid_Parameters->AddNode(nullptr, cells), int64_t(r));
    }
    for (size_t v = 0; v < FVariants.size(); ++v)
        FillParameterVariantColumns(int(v), selected);
    if (Grid_Parameters->TopCount() > 0) Grid_Parameters->SetFocusedNode(Grid_Parameters->TopNodes(0));
}

void TVariantManagementForm::FillParameterVariantColumns(int VariantIndex,
                                                         const std::vector<TFullComponent*>& Selected) {
    TProjectVariant& variant = *FVariants[size_t(VariantIndex)];
    // Every selected component gets a variation to store into; the empty ones go at OK.
    for (TFullComponent* component : Selected)
        if (!FindComponentVariation(*component, variant)) AddVariationFor(variant, *component);
    const int check = cParameterFixed + 2 * VariantIndex;
    for (int i = 0; i < Grid_Parameters->TopCount(); ++i) {
        TdxTreeListNode* node = Grid_Parameters->TopNodes(i);
        const TParameterContainer& row = *FParameterRows[size_t(Grid_Parameters->NodeData(node))];
        const TParameterEntry* entry = row.FindEntry(&variant);
        Grid_Parameters->SetValues(node, check, entry ? cTrue : cFalse);
        // Without an entry the value cell shows the original, so a parameter switched to varied
        // starts from it.
        Grid_Parameters->SetValues(node, check + 1, entry ? entry->Value : row.OriginalValue);
    }
}

// Writes the lower grid's cells into the working variants for each component a row stands for.
// FParameterRows must still match the grid's rows and FVariants its columns, so this runs before
// either is changed.
void TVariantManagementForm::StoreParameterVariations() {
    for (size_t k = 0; k < FVariants.size(); ++k) {
        TProjectVariant& variant = *FVariants[k];
        const int check = cParameterFixed + 2 * int(k);
        for (int i = 0; i < Grid_Parameters->TopCount(); ++i) {
            TdxTreeListNode* node = Grid_Parameters->TopNodes(i);
            const int64_t index = Grid_Parameters->NodeData(node);
            if (index < 0 || size_t(index) >= FParameterRows.size()) continue;
            const TParameterContainer& row = *FParameterRows[size_t(index)];
            const bool varied = Grid_Parameters->Values(node, check) == cTrue;
            const QString value = Grid_Parameters->Values(node, check + 1);
            for (TFullComponent* component : row.Components) {
                TComponentVariation* v = FindComponentVariation(*component, variant);
                if (!v) continue;
                if (!varied)
                    v->RemoveParameterVariations(row.Name);
                else if (TParameterVariation* pv = v->FindParameterVariation(row.Name))
                    pv->VariedValue = value;
                else
                    v->AddParameterVariation(row.Name, value);
            }
        }
    }
}

// Tells whether a working variant changes the component: by leaving it unfitted, or by a parameter
// value that differs in more than case. It reads the variations and not the cells, so edits must
// be stored before it is asked. The empty variations made by FillParameterVariantColumns do not
// count.
bool TVariantManagementForm::IsComponentVaried(TFullComponent& Component) const {
    for (const auto& variant : FVariants) {
        const TComponentVariation* v = FindComponentVariation(Component, *variant);
        if (!v) continue;
        if (v->GetVariationKind() == cVariation_NotFitted) return true;
        for (int32_t p = 0; p < Component.ParameterCount(); ++p) {
            const TParameter* parameter = Component.Parameter(p);
            if (!parameter || !IsVariableParameter(*parameter)) continue;
            if (const TParameterVariation* pv = v->FindParameterVariation(parameter->Name);
                pv && !SameText(pv->VariedValue, parameter->Value))
                return true;
        }
    }
    return false;
}

void TVariantManagementForm::PurgeVariations() {
    // The index holds pointers to variations deleted here, so it is emptied when the function
    // ends. Within the loop a variant's lookups are finished before its first deletion.
    struct TStale {
        std::map<const TProjectVariant*, TVariationIndex>& Index;
        ~TStale() { Index.clear(); }
    } stale{FVariationIndex};
    QStringList designators;
    for (TFullComponent* component : FComponents)
        designators << component->GetPhysicalDesignator();
    for (const auto& variant : FVariants) {
        std::vector<const TComponentVariation*> found;
        for (TFullComponent* component : FComponents)
            if (const TComponentVariation* v = FindComponentVariation(*component, *variant))
                found.push_back(v);
        // Deleting moves the later variations down, so the loop runs from the end. With three
        // variations and index 1 deleted, the old index 2 becomes 1 but has been checked already.
        for (int32_t i = variant->ComponentVariationCount() - 1; i >= 0; --i)
            if (std::find(found.begin(), found.end(), variant->ComponentVariation(i)) == found.end())
                variant->DeleteComponentVariation(i);
        // The first pass drops variations that no component resolves to; this one drops the empty
        // ones, such as those made only for the parameter grid, and those whose designator is not
        // in the project.
        for (int32_t i = variant->ComponentVariationCount() - 1; i >= 0; --i) {
            const TComponentVariation* v = variant->ComponentVariation(i);
            if (v->IsEmpty() || !designators.contains(v->PhysicalDesignator, Qt::CaseInsensitive))
                variant->DeleteComponentVariation(i);
        }
    }
}

// Writes the working state to the project. The stores come before the purge, which would otherwise
// delete variations whose content is still only in the cells, and the purge comes before the
// project's variants are replaced.
void TVariantManagementForm::Apply() {
    const QString current = FProject.CurrentVariant() ? FProject.CurrentVariant()->Description : QString();
    const bool hadCurrent = FProject.CurrentVariant() != nullptr;
    // The project must not keep a current variant that is about to be removed. Its description is
    // remembered, and hadCurrent tells having none from having one with an empty description.
    FProject.SetCurrentVariant(nullptr);
    VariantOption().Assign(FOptions);
    FOptions.SaveToPreferences();
    StoreParameterVariations();
    StoreFittedStates();
    PurgeVariations();
    // The old variants go first, then the working ones are added in their order, which is how a
    // reordering in the dialog reaches the project.
    while (FProject.GetVariantCount() > 0)
        FProject.RemoveVariant(FProject.GetVariantCount() - 1);
    for (const auto& variant : FVariants) {
        TProjectVariant* added = FProject.AddVariant(variant->Description);
        variant->Assign(*added);
        added->Project = &FProject;
    }
    FModified = false;
    SaveGridHeight();
    // The project's variant objects are new now, so the current one is looked up by description
    // and not by pointer.
    FProject.SetCurrentVariant(hadCurrent ? FProject.FindVariantByDescription(current) : nullptr);
}

// Selects the row of the designator, matched in any case, and scrolls to it. Without such a row,
// for instance because a filter hides it, the selection stays.
void TVariantManagementForm::FocusComponent(const QString& Designator) {
    if (Designator.isEmpty()) return;
    for (int i = 0; i < Grid_Components->TopCount(); ++i) {
        TdxTreeListNode* row = Grid_Components->TopNodes(i);
        if (!SameText(Grid_Components->Values(row, 2), Designator)) continue;
        Grid_Components->ClearSelection();
        Grid_Components->SetSelected(row, true);
        Grid_Components->SetFocusedNode(row);
        Grid_Components->scrollTo(Grid_Components->Model()->indexFromItem(row));
        Grid_Components->viewport()->update();
        // The lower grid still shows the rows of the previous selection here, so they are stored
        // before being replaced.
        StoreParameterVariations();
        RebuildParameterGrid();
    }
}

bool TVariantManagementForm::ConfirmDiscardChanges() {
    if (!FModified) return true;
    return MessageDlg(
               QStringLiteral("Confirm that you wish to discard changes to Variants\r\rSelect Yes to discard "
                              "changes, or No to continue editing"),
               mtConfirmation, TMsgDlgButtons{mbYes, mbNo}) == mrYes;
}

// The project's variants are replaced only in Apply, so discarding needs no undo: the working
// variants simply go with the form.
void TVariantManagementForm::reject() {
    if (ConfirmDiscardChanges()) TDialog::reject();
}

void TVariantManagementForm::SetModified() {
    FModified = true;
}

// ---- commands

TProjectVariant* TVariantManagementForm::ColumnVariant(const TXPTreeList* Grid, int ColumnIndex) const {
    // Maps a grid column to its variant; fixed columns and columns past the last variant give
    // null. With four fixed component columns, column 7 gives (7 - 4) / 2 = 1, the second variant.
    const int fixed = Grid == Grid_Components ? cComponentFixed : cParameterFixed;
    if (ColumnIndex < fixed) return nullptr;
    const size_t k = size_t((ColumnIndex - fixed) / 2);
    return k < FVariants.size() ? FVariants[k].get() : nullptr;
}

TProjectVariant* TVariantManagementForm::FocusedVariant() const {
    // The focused column of the component grid decides the variant, even for commands from the
    // parameter menu or the buttons.
    const TXPTreeListColumn* column = Grid_Components->FocusedColumn();
    return column ? ColumnVariant(Grid_Components, column->Index()) : nullptr;
}

QStringList TVariantManagementForm::OtherVariantNames(const TProjectVariant* Except) const {
    QStringList names;
    for (const auto& variant : FVariants)
        if (variant.get() != Except) names << variant->Description;
    return names;
}

// Names are checked against the working variants and not the project's, since variants added or
// renamed in this dialog count too.
QString TVariantManagementForm::UniqueDescription(const QString& Base) const {
    TSortedUniqueStringList names;
    for (const QString& name : OtherVariantNames(nullptr))
        names.Add(name);
    QString result;
    GetNextUniqueString(names, Base, false, result);
    return result;
}

// Takes over an accepted new variant. Edits are stored while the columns and FVariants still
// agree; the columns are added next, then the variant. Only its own fitted column is loaded, so
// unsaved checks of the other variants stay in their cells.
void TVariantManagementForm::TakeNewVariant(std::unique_ptr<TProjectVariant> Variant) {
    SetModified();
    StoreParameterVariations();
    AddVariantBands(Variant.get(), int(FVariants.size()));
    FVariants.push_back(std::move(Variant));
    LoadFittedState(int(FVariants.size()) - 1);
    RebuildParameterGrid();
    UpdateCommandStates();
}

void TVariantManagementForm::AddVariant() {
    auto variant = std::make_unique<TProjectVariant>(&FProject);
    variant->Description = UniqueDescription(QStringLiteral("Variant of ") + variant->GetProjectName());
    if (!variant->EditProperties(OtherVariantNames(nullptr))) return;
    TakeNewVariant(std::move(variant));
}

void TVariantManagementForm::PasteVariant() {
    if (!FClipboardVariant) return;
    // The clipboard keeps its own copy and a clone is pasted, so the same variant can be pasted
    // again.
    std::unique_ptr<TProjectVariant> variant = FClipboardVariant->Clone();
    variant->Description = UniqueDescription(variant->Description);
    if (!variant->EditProperties(OtherVariantNames(nullptr))) return;
    TakeNewVariant(std::move(variant));
}

// Both stores run first, as the clone is taken from the working variant and would miss edits still
// in the cells. Without a focused variant column the clipboard stays as it was.
void TVariantManagementForm::CopyVariant() {
    StoreParameterVariations();
    StoreFittedStates();
    if (TProjectVariant* focused = FocusedVariant()) FClipboardVariant = focused->Clone();
    UpdateCommandStates();
}

void TVariantManagementForm::EditVariant() {
    TProjectVariant* variant = FocusedVariant();
    if (!variant || !variant->EditProperties(OtherVariantNames(variant))) return;
    SetModified();
    for (size_t k = 0; k < FVariants.size(); ++k)
        if (FVariants[k].get() == variant) {
            FComponentBands->VariantCaptions[int(k)] = variant->Description;
            FParameterBands->VariantCaptions[int(k)] = variant->Description;
        }
    FComponentBands->update();
    FParameterBands->update();
}

void TVariantManagementForm::RemoveVariants() {
    // The variants are gathered before anything is removed, since a removal shifts the columns
    // being read. Each is listed once, as its check and text columns may both be selected.
    std::vector<TProjectVariant*> chosen;
    for (int j = 0; j < Grid_Components->SelectedColumnCount(); ++j)
        if (const TXPTreeListColumn* column = Grid_Components->SelectedColumns(j))
            if (TProjectVariant* variant = ColumnVariant(Grid_Components, column->Index());
                variant && std::find(chosen.begin(), chosen.end(), variant) == chosen.end())
                chosen.push_back(variant);
    if (chosen.empty()) return;
    QStringList names;
    for (const TProjectVariant* variant : chosen)
        names << variant->Description;
    if (!ConfirmNoYesWithCaption(QStringLiteral("Confirm Delete Variant"),
                                 QStringLiteral("Do you wish to delete these Variants :\r\n\r\n") +
                                     names.join(QStringLiteral("\r\n"))))
        return;
    // Stored before the first removal, while a variant's position still matches its columns. The
    // fitted checks need no store, because the cells of the remaining columns stay.
    StoreParameterVariations();
    for (TProjectVariant* variant : chosen) {
        const auto at = std::find_if(FVariants.begin(), FVariants.end(),
                                     [variant](const auto& V) { return V.get() == variant; });
        // The position is looked up anew for each variant, because earlier removals have moved the
        // later ones down.
        const int k = int(at - FVariants.begin());
        for (TXPTreeList* grid : {Grid_Components, Grid_Parameters}) {
            const int fixed = grid == Grid_Components ? cComponentFixed : cParameterFixed;
            // The right column of the pair goes first, so the number of the left one still holds.
            grid->RemoveColumn(grid->Columns(fixed + 2 * k + 1));
            grid->RemoveColumn(grid->Columns(fixed + 2 * k));
        }
        FComponentBands->VariantCaptions.removeAt(k);
        FParameterBands->VariantCaptions.removeAt(k);
        SetModified();
        if (FClipboardVariant && FClipboardVariant.get() == variant) FClipboardVariant.reset();
        // The index is keyed by address, so its entry has to go with the variant. A variant made
        // later at the same address would otherwise find the old pointers.
        FVariationIndex.erase(variant);
        FVariants.erase(at);
    }
    Grid_Components->ColFirst = Grid_Components->ColLast = 0;
    FComponentBands->update();
    FParameterBands->update();
    // The entries of the lower rows keep pointers to the removed variants until this rebuild
    // replaces them.
    RebuildParameterGrid();
    UpdateCommandStates();
}

namespace {

// The variant check columns of the selection: a selected text column stands for the
// check column left of it.
std::vector<int> SelectedCheckColumns(const TXPTreeList& Grid, int Fixed, size_t Variants) {
    std::vector<int> checks;
    for (int j = 0; j < Grid.SelectedColumnCount(); ++j) {
        const TXPTreeListColumn* column = Grid.SelectedColumns(j);
        if (!column || column->Index() < Fixed) continue;
        // Rounds down to the check column of the pair: with Fixed 4, column 7 gives 4 + (3 / 2) *
        // 2 = 6, and so does column 6. The duplicate test then keeps 6 once.
        const int check = Fixed + ((column->Index() - Fixed) / 2) * 2;
        if (size_t((check - Fixed) / 2) < Variants &&
            std::find(checks.begin(), checks.end(), check) == checks.end())
            checks.push_back(check);
    }
    return checks;
}

} // namespace

// Changes only the cells, check and text together; StoreFittedStates takes them over later.
// Without a selected variant column it does nothing.
void TVariantManagementForm::SetSelectedFitted(bool Fitted) {
    const std::vector<int> checks = SelectedCheckColumns(*Grid_Components, cComponentFixed, FVariants.size());
    if (checks.empty()) return;
    for (TdxTreeListNode* row : Grid_Components->SelectedNodes())
        for (int check : checks) {
            Grid_Components->SetValues(row, check, Fitted ? cTrue : cFalse);
            Grid_Components->SetValues(row, check + 1, Fitted ? cFitted : cNotFitted);
        }
    // Cancel asks after this as after any other change.
    SetModified();
    Grid_Components->viewport()->update();
}

// Only the checks change. The value cell keeps its text, which is the original value on a row that
// had no variation, so setting varied starts from there.
void TVariantManagementForm::SetSelectedVaried(bool Varied) {
    const std::vector<int> checks = SelectedCheckColumns(*Grid_Parameters, cParameterFixed, FVariants.size());
    if (checks.empty()) return;
    for (TdxTreeListNode* row : Grid_Parameters->SelectedNodes())
        for (int check : checks)
            Grid_Parameters->SetValues(row, check, Varied ? cTrue : cFalse);
    SetModified();
    Grid_Parameters->viewport()->update();
}

void TVariantManagementForm::ComponentCellEdited(TdxTreeListNode* Node, TXPTreeListColumn* Column) {
    if (!Column || Column->Index() < cComponentFixed || (Column->Index() - cComponentFixed) % 2 != 0) return;
    SetModified();
    const int check = Column->Index();
    std::vector<TdxTreeListNode*> rows = Grid_Components->SelectedNodes();
    // An edit can apply to the selected rows together, so the text is refreshed for them all. The
    // edited node is added when it lies outside the selection.
    if (std::find(rows.begin(), rows.end(), Node) == rows.end()) rows.push_back(Node);
    for (TdxTreeListNode* row : rows)
        Grid_Components->SetValues(row, check + 1,
                                   Grid_Components->Values(row, check) == cTrue ? cFitted : cNotFitted);
    Grid_Components->viewport()->update();
}

void TVariantManagementForm::Cut(TXPTreeList* Grid) {
    // The checks are copied and stay: an emptied check would make a not fitted component
    // fitted without a word.
    FCutting = true;
    // A cut may change no cell, for example when only checks are selected, so the dialog counts as
    // modified only if the cell texts differ afterwards.
    const QStringList before = [Grid] {
        QStringList cells;
        for (int i = 0; i < Grid->TopCount(); ++i)
            for (int c = 0; c < Grid->ColumnCount(); ++c)
                cells << Grid->Values(Grid->TopNodes(i), c);
        return cells;
    }();
    Grid->CutToClipboard(false);
    // OnCanChangeCellContents reads this flag in both grids. Left on, it would keep the checks
    // from being edited.
    FCutting = false;
    QStringList after;
    for (int i = 0; i < Grid->TopCount(); ++i)
        for (int c = 0; c < Grid->ColumnCount(); ++c)
            after << Grid->Values(Grid->TopNodes(i), c);
    if (after != before) SetModified();
    UpdateCommandStates();
}

void TVariantManagementForm::Paste(TXPTreeList* Grid) {
    QStringList before;
    for (int i = 0; i < Grid->TopCount(); ++i)
        for (int c = 0; c < Grid->ColumnCount(); ++c)
            before << Grid->Values(Grid->TopNodes(i), c);
    Grid->PasteFromClipboard(false);
    QStringList after;
    for (int i = 0; i < Grid->TopCount(); ++i)
        for (int c = 0; c < Grid->ColumnCount(); ++c)
            after << Grid->Values(Grid->TopNodes(i), c);
    if (after != before) {
        SetModified();
        // A paste can change the checks, but the text beside them does not accept contents, so it
        // is derived again from its check. The parameter grid's values are free text and need none
        // of this.
        if (Grid == Grid_Components)
            for (int i = 0; i < Grid->TopCount(); ++i)
                for (size_t k = 0; k < FVariants.size(); ++k) {
                    const int check = cComponentFixed + 2 * int(k);
                    Grid->SetValues(Grid->TopNodes(i), check + 1,
                                    Grid->Values(Grid->TopNodes(i), check) == cTrue ? cFitted : cNotFitted);
                }
    }
    UpdateCommandStates();
}

void TVariantManagementForm::ToggleOnlyVariedComponents() {
    FOnlyVariedComponents = !FOnlyVariedComponents;
    // The command is in two menus, and both check marks follow the one flag. setChecked does not
    // send triggered, so this does not call the method again.
    for (QAction* action : Actions(QStringLiteral("Only Show Varied Components")))
        action->setChecked(FOnlyVariedComponents);
    // The filter judges by the stored variations and ClearNodes drops the cells, so both stores
    // come before the rows are made again.
    StoreParameterVariations();
    StoreFittedStates();
    Grid_Components->BeginUpdate();
    Grid_Components->ClearNodes();
    FillComponentRows();
    for (size_t v = 0; v < FVariants.size(); ++v)
        LoadFittedState(int(v));
    Grid_Components->EndUpdate();
    if (Grid_Components->TopCount() > 0) Grid_Components->SetSelected(Grid_Components->TopNodes(0), true);
    RebuildParameterGrid();
    UpdateCommandStates();
}

void TVariantManagementForm::ToggleOnlyVariedParameters() {
    FOnlyVariedParameters = !FOnlyVariedParameters;
    // The same switch has a different caption in the parameter menu and the options menu, so both
    // are looked up.
    for (const char* caption : {"Only Show Varied Values", "Only Show Varied Parameters"})
        for (QAction* action : Actions(QLatin1String(caption)))
            action->setChecked(FOnlyVariedParameters);
    // Stores the rows shown under the old setting. A parameter hidden until now has no cells, so
    // its variation stays untouched.
    StoreParameterVariations();
    RebuildParameterGrid();
}

void TVariantManagementForm::RunVariantDrawingStyle() {
    // Works on the dialog's own copy of the options, which Apply assigns to the shared ones and
    // saves; after Cancel it is dropped.
    RunVariantOptions(FOptions);
}

void TVariantManagementForm::DetailedReport() {
    // The report reads the working variants, so edits still in the cells are stored first. It gets
    // the whole of FComponents, including components a filter hides from the grid.
    StoreParameterVariations();
    StoreFittedStates();
    std::vector<TProjectVariant*> variants;
    for (const auto& variant : FVariants)
        variants.push_back(variant.get());
    RunVariantReport(FProject, FComponents, variants);
}

void TVariantManagementForm::UpdateFromLibrary() {
    StoreParameterVariations();
    std::vector<TProjectVariant*> variants;
    for (const auto& variant : FVariants) {
        // Selected is cleared before the selected columns set it, so marks from an earlier run do
        // not remain.
        variant->Selected = false;
        variants.push_back(variant.get());
    }
    for (int j = 0; j < Grid_Components->SelectedColumnCount(); ++j)
        if (const TXPTreeListColumn* column = Grid_Components->SelectedColumns(j))
            if (TProjectVariant* variant = ColumnVariant(Grid_Components, column->Index()))
                variant->Selected = true;
    if (RunUpdateVariantsFromLibrary(SelectedComponents(), variants)) {
        // The working variants changed: Cancel asks.
        SetModified();
        // The rows are made again without another store, which would write the old cells over the
        // updated values.
        RebuildParameterGrid();
    }
}

void TVariantManagementForm::GridReport(TXPTreeList* Grid) {
    const bool components = Grid == Grid_Components;
    if (!components && SelectedComponents().empty()) return;
    const int fixed = components ? cComponentFixed : cParameterFixed;
    std::vector<TXPTreeListColumn*> checks, texts;
    for (size_t k = 0; k < FVariants.size(); ++k) {
        checks.push_back(Grid->Columns(fixed + 2 * int(k)));
        texts.push_back(Grid->Columns(fixed + 2 * int(k) + 1));
    }
    // The report takes the grid itself, so its columns are altered for the run and the destructor
    // puts them back however the function is left. The captions it restores are the ones
    // AddVariantBands gives.
    struct TRestore {
        std::vector<TXPTreeListColumn*>& Checks;
        std::vector<TXPTreeListColumn*>& Texts;
        bool Components;
        ~TRestore() {
            for (TXPTreeListColumn* column : Checks)
                column->SetVisible(true);
            for (TXPTreeListColumn* column : Texts)
                column->Caption = Components ? QString() : QStringLiteral("New Value");
        }
    } restore{checks, texts, components};
    for (size_t k = 0; k < FVariants.size(); ++k) {
        checks[k]->SetVisible(false);
        // The description stands in for the band caption, which is drawn by a separate widget and
        // not by the grid.
        texts[k]->Caption = FVariants[k]->Description;
    }
    const QString projectName = QFileInfo(FProject.GetFullPath()).fileName();
    QStringList designators;
    for (TFullComponent* component : SelectedComponents())
        designators << component->GetPhysicalDesignator();
    const QString title =
        components ? QStringLiteral("Project Variants Table ") + projectName
                   : QStringLiteral("Parameter Variants Table ") + designators.join(QStringLiteral(", "));
    RunTreeListReport(*Grid, ReportPathOf(FProject.GetFullPath()), QString(), title);
}

void TVariantManagementForm::UpdateCommandStates() {
    const auto enable = [this](const char* Caption, bool Enabled) {
        for (QAction* action : Actions(QLatin1String(Caption)))
            action->setEnabled(Enabled);
    };
    const bool focused = FocusedVariant() != nullptr;
    for (const char* caption : {"Copy Variant", "Remove Variant...", "Edit Variant..."})
        enable(caption, focused);
    Button_RemoveVariant->setEnabled(focused);
    Button_EditVariant->setEnabled(focused);
    enable("Paste Variant", FClipboardVariant != nullptr);
    const TXPTreeList& c = *Grid_Components;
    const TXPTreeList& p = *Grid_Parameters;
    const bool cRows = c.SelectedCount() > 0, pRows = p.SelectedCount() > 0;
    // Exactly one column, and a check column: after the four fixed ones, checks have the even
    // numbers 4, 6, 8 and texts the odd ones.
    const bool oneCheck = c.SelectedColumnCount() == 1 && c.ColFirst > 3 && c.ColFirst % 2 == 0;
    const bool componentVariantColumn = !SelectedCheckColumns(c, cComponentFixed, FVariants.size()).empty();
    const bool parameterVariantColumn = !SelectedCheckColumns(p, cParameterFixed, FVariants.size()).empty();
    // These entries are set menu by menu and not through enable, because Cut, Copy and Paste have
    // the same caption in both grid menus but follow different grids.
    for (QAction* action : PopupMenu_Components->actions()) {
        const QString caption = action->text().remove(u'&');
        if (caption == QLatin1String("Cut") || caption == QLatin1String("Edit Selected"))
            action->setEnabled(oneCheck && cRows);
        else if (caption == QLatin1String("Copy"))
            action->setEnabled(cRows && c.SelectedColumnCount() > 0);
        else if (caption == QLatin1String("Paste"))
            action->setEnabled(cRows && c.ColFirst >= 4 && c.ColLast >= 4);
        else if (caption.startsWith(QLatin1String("Set Selected As")))
            action->setEnabled(componentVariantColumn);
    }
    // Variant columns start at 2 here. Values can be edited as well as checks, so Edit Selected
    // does not test for an even column.
    for (QAction* action : PopupMenu_Parameters->actions()) {
        const QString caption = action->text().remove(u'&');
        if (caption == QLatin1String("Copy") || caption == QLatin1String("Cut"))
            action->setEnabled(pRows && p.SelectedColumnCount() > 0);
        else if (caption == QLatin1String("Paste"))
            action->setEnabled(pRows && p.ColFirst >= 2 && p.ColLast >= 2);
        else if (caption == QLatin1String("Edit Selected"))
            action->setEnabled(p.SelectedColumnCount() == 1 && pRows && p.ColFirst >= 2);
        else if (caption.startsWith(QLatin1String("Set Selected As")))
            action->setEnabled(parameterVariantColumn);
        else if (caption == QLatin1String("Update Values From Library"))
            action->setEnabled(cRows && !FVariants.empty());
    }
    enable("Set Selected Components As Fitted", componentVariantColumn);
    enable("Set Selected Components As Not Fitted", componentVariantColumn);
    enable("Set Selected Parameters As Varied", parameterVariantColumn);
    enable("Set Selected Parameters As Not Varied", parameterVariantColumn);
    enable("Update Parameter Values From Library", cRows && !FVariants.empty());
}

bool TVariantManagementForm::GridKey(TXPTreeList* Grid, int Key, Qt::KeyboardModifiers Modifiers) {
    // A modifier pressed alone and a grid without a focused row are left alone; false tells the
    // caller that the key was not used.
    if (!Grid->FocusedNode() || Key == Qt::Key_Shift || Key == Qt::Key_Control || Key == Qt::Key_Alt)
        return false;
    // A cell editor open takes its own keys.
    if (QWidget* focus = QApplication::focusWidget(); focus && focus != Grid && Grid->isAncestorOf(focus))
        return false;
    // The order of the tests settles combined modifiers: Ctrl+Shift+A selects all rows, and
    // Ctrl+Shift+Insert pastes.
    const bool shift = Modifiers & Qt::ShiftModifier, ctrl = Modifiers & Qt::ControlModifier;
    bool taken = true;
    if (Key == Qt::Key_Delete && shift)
        Cut(Grid);
    else if (Key == Qt::Key_Delete)
        taken = true; // nothing without Shift
    else if (Key == Qt::Key_Space)
        Grid->EditSelectedCells();
    else if (Key == Qt::Key_Insert && shift)
        Paste(Grid);
    else if (Key == Qt::Key_Insert && ctrl)
        Grid->CopyToClipboard();
    else if (Key == Qt::Key_A && ctrl)
        Grid->SelectAll();
    else if (Key == Qt::Key_A && shift)
        Grid->ResetColumnSelection();
    else if (Key == Qt::Key_C && ctrl)
        Grid->CopyToClipboard();
    else if (Key == Qt::Key_V && ctrl)
        Paste(Grid);
    else if (Key == Qt::Key_X && ctrl)
        Cut(Grid);
    else if (Key == Qt::Key_Return || Key == Qt::Key_Enter)
        (Grid == Grid_Components ? PopupMenu_Components : PopupMenu_Parameters)->popup(QCursor::pos());
    else
        taken = false;
    if (Grid == Grid_Components) Grid->viewport()->update();
    if (taken) UpdateCommandStates();
    return taken;
}

void TVariantManagementForm::ComponentSelectionChanged() {
    // The same variant columns stay selected in both grids.
    Grid_Parameters->ColFirst = std::max(0, Grid_Components->ColFirst - 2);
    // The shift of 2 is the difference between four and two fixed columns: component column 6 and
    // parameter column 4 are both the second variant's check. A fixed column such as 1 would go
    // negative and is held at 0.
    Grid_Parameters->ColLast = std::max(0, Grid_Components->ColLast - 2);
    // The cells and FParameterRows still belong to the components selected before, so the edits
    // reach the right components only if they are stored before the rows change.
    StoreParameterVariations();
    RebuildParameterGrid();
    UpdateCommandStates();
}

void TVariantManagementForm::CustomDraw(const TXPTreeList* Grid, const TdxTreeListNode* Node,
                                        const TXPTreeListColumn* Column,
                                        TXPTreeList::TCellColors& Colors) const {
    if (!Column || !Node) return;
    const int index = Column->Index();
    const bool components = Grid == Grid_Components;
    const int fixed = components ? cComponentFixed : cParameterFixed;
    const bool inColumns = Grid->ColumnInSelection(Column), inRows = Grid->IsSelected(Node);
    // A cell has the full highlight only where a selected row and a selected column cross, and
    // then skips the other colours. One of the two alone gives the selection colour below.
    if (inColumns && inRows) {
        Colors.Background = QApplication::palette().color(QPalette::Highlight);
        Colors.Font = QApplication::palette().color(QPalette::HighlightedText);
        Colors.OwnFont = true;
        return;
    }
    // The tests go from strongest to weakest: selection, fixed column, text column. What remains
    // is a variant's check column, which keeps the plain window colour.
    TColor background = FWindowColor;
    if (inColumns || inRows)
        background = FSelectionColor;
    else if (index < fixed)
        background = components ? (index == 0   ? FWindowColor
                                   : index == 3 ? FDarkShade
                                                : FLightShade)
                                : (index == 0 ? FWindowColor : FDarkShade);
    else if ((index - fixed) % 2 == 1)
        background = FLightShade;
    Colors.Background = ColorToQColor(background);
    Colors.PlatformColors = false;
    if (index >= fixed && (index - fixed) % 2 == 1) {
        const bool checked = Grid->Values(Node, index - 1) == cTrue;
        // Fitted components and unvaried values are the quiet ones.
        if (components ? checked : !checked) {
            Colors.Font = QColor(128, 128, 128);
            Colors.OwnFont = true;
        }
    }
}

void TVariantManagementForm::SyncColumnWidths(TXPTreeList* From, TXPTreeList* To) {
    // While the grids are built their columns come one by one.
    if (FSyncingWidths || FBuilding) return;
    // Setting a width in the other grid can call this method again in the opposite direction, and
    // the flag stops that. The destructor resets it on the early return as well.
    FSyncingWidths = true;
    struct TDone {
        bool& Flag;
        ~TDone() { Flag = false; }
    } done{FSyncingWidths};
    const int fromFixed = From == Grid_Components ? cComponentFixed : cParameterFixed;
    const int toFixed = To == Grid_Components ? cComponentFixed : cParameterFixed;
    if (From->ColumnCount() < fromFixed || To->ColumnCount() < toFixed) return;
    // The fixed columns together as wide as the other grid's, each in proportion to its
    // width, the last one taking what is left.
    int total = 0, current = 0;
    for (int c = 0; c < fromFixed; ++c)
        total += From->Columns(c)->Width();
    for (int c = 0; c < toFixed; ++c)
        current += To->Columns(c)->Width();
    // With the widths BuildGrids sets, both sides are 440 wide (70 + 100 + 70 + 200 and 170 + 270)
    // and nothing changes. If Document is widened to 244, total is 484: the name column becomes
    // 170 * 484 / 440 = 187 and the value column takes the remaining 297.
    if (current > 0 && total != current) {
        int left = total;
        for (int c = 0; c < toFixed - 1; ++c) {
            const int width = int(std::nearbyint(double(To->Columns(c)->Width()) * total / current));
            To->Columns(c)->SetWidth(width);
            left -= width;
        }
        // Taking the remainder keeps the sum exact despite rounding, and the limit at 0 guards
        // against a negative width.
        To->Columns(toFixed - 1)->SetWidth(std::max(0, left));
    }
    // Each variant's two columns as wide as the same variant's in the other grid.
    for (size_t k = 0; k < FVariants.size(); ++k)
        for (int j = 0; j < 2; ++j) {
            // The same variant has different column numbers in the two grids: the second variant's
            // text is column 7 among the components and column 5 among the parameters.
            const int from = fromFixed + 2 * int(k) + j, to = toFixed + 2 * int(k) + j;
            if (from < From->ColumnCount() && to < To->ColumnCount())
                To->Columns(to)->SetWidth(From->Columns(from)->Width());
        }
}

void TVariantManagementForm::LoadGridHeight() {
    TRegistryIniFile store(GetFormsRegistryKey() + QStringLiteral("\\TVariantManagementForm\\"));
    const int height = store.ReadInteger(QStringLiteral("Grid_Components"), QStringLiteral("Height"), 380);
    const QList<int> sizes = FSplitter->sizes();
    // Leaves at least 100 for the lower grid. With a stored height of 500 and present sizes of 380
    // and 200, total is max(580, 600) = 600, split into 500 and 100.
    const int total = std::max(sizes.value(0) + sizes.value(1), height + 100);
    FSplitter->setSizes({height, total - height});
}

void TVariantManagementForm::SaveGridHeight() {
    TRegistryIniFile store(GetFormsRegistryKey() + QStringLiteral("\\TVariantManagementForm\\"));
    // Only Apply calls this, so a height changed before Cancel is not kept.
    store.WriteInteger(QStringLiteral("Grid_Components"), QStringLiteral("Height"),
                       FSplitter->sizes().value(0));
}

bool RunVariantManagement(TProject& Project, bool ContextSensitive, TSourceDocument*,
                          const QString& Designator) {
    // The form and its working variants last only for this call, so whatever Apply has not written
    // is gone when it returns.
    TVariantManagementForm form(Project, ContextSensitive);
    return form.RunModal(Designator);
}

} // namespace atlasdesk
