/*
 * Shows the physical components of an annotator as grid rows and carries edits and commands
 * between the two. Load builds the rows and ties each to its component through an index into
 * FRowComponents; FillRow writes the cells from the model. User edits arrive through itemChanged
 * in CellChanged, while FUpdateCount holds back the same signal when the code itself writes cells.
 * The annotation commands store the edits, run a scheme on the model, recompute the global indices
 * and load the grid again. Row pointers taken before a Load must not be used after it.
 */
#include "atlasdesk/annotation/Manage_Annotation_Physical_2.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

#include "atlasdesk/annotation/AnnotationGrid.h"
#include "atlasdesk/annotation/BoardAnnotator.h"
#include "atlasdesk/annotation/Manage_Annotation_PhysicalOption.h"
#include "atlasdesk/dialogs/NamedControls.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/PhysicalHierarchy.h"
#include "atlasdesk/model/TextCompare.h"
#include "atlasdesk/projects/LogicalDocumentList.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectAnnotation.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/widgets/XPTreeListBands.h"
#include "rtl/util/RT_ImageList.h"
#include "rtl/workspace/Rt_StrUtils.h"

namespace atlasdesk {

using board_annotation::TPhysicalComponent;

namespace {

constexpr int32_t cImageListedSheet = 15;
// Drawn over the component's image by PrefixImage, and used alone for the undesignated entries in
// BuildValueLists.
constexpr int32_t cImageUndesignated = 150;

// The component's image, crossed out while it has no record.
QPixmap PrefixImage(bool Annotated) {
    // This is a local copy. Painting on it detaches its pixel data, so the shared image keeps its
    // look. A null image is returned before a painter is opened, since nothing can be painted on
    // it.
    QPixmap image = SharedImage(cImageIndex_Component);
    if (Annotated || image.isNull()) return image;
    QPainter painter(&image);
    painter.drawPixmap(0, 0, SharedImage(cImageUndesignated));
    return image;
}

// Depends on the order of the column enum: cLocalIndex (2) falls in band 0, cGlobalIndex (9) in
// band 1, cApply (12) in band 2 and cDesignator (13) in band 3. A column inserted elsewhere in the
// enum may land in the wrong band.
int BandOf(int Column) {
    if (Column <= TPhysicalAnnotationFrame_2::cDocument) return 0;
    if (Column <= TPhysicalAnnotationFrame_2::cDocumentNumber) return 1;
    return Column == TPhysicalAnnotationFrame_2::cApply ? 2 : 3;
}

} // namespace

// Both counts must be zero for the short text. With 0 and 3 the long text is given and names the
// zero as well.
QString AnnotationChangesText(int32_t FromPrevious, int32_t FromOriginal) {
    if (FromPrevious == 0 && FromOriginal == 0) return QStringLiteral("No changes were made");
    return QStringLiteral("Change(s) made \r      ") + QString::number(FromPrevious) +
           QStringLiteral(" change(s) were made from previous state\r      ") +
           QString::number(FromOriginal) + QStringLiteral(" change(s) were made from original state\r");
}

TPhysicalAnnotationFrame_2::TPhysicalAnnotationFrame_2(QWidget* Parent)
    : TServerFrame(Parent) {
    setObjectName(QStringLiteral("PhysicalAnnotationFrame_2"));
    Grid_Components = CreateAnnotationGrid(this, "Grid_Components");
    // Indexed by the column enum, so the captions must stay in its order.
    static const char* const captions[cColumnCount] = {
        "Hierarchy Path", "Prefix",           "Local Index",
        "Document",       "Sheet Designator", "Room name",
        "Channel Prefix", "Channel Index",    "Channel Alpha Index",
        "Global Index",   "Sheet Number",     "Document Number",
        "Apply",          "Designator"};
    for (int c = 0; c < cColumnCount; ++c) {
        TXPTreeListColumn* column = Grid_Components->CreateColumn(QStringLiteral("Column_%1").arg(c),
                                                                  QLatin1String(captions[c]), BandOf(c));
        column->SetWidth(c == cHierarchyPath || c == cDesignator ? 120 : (c == cApply ? 110 : 75));
        // Overrides the width just set for the eight calculated columns, cSheetDesignator to
        // cDocumentNumber.
        if (c >= cSheetDesignator && c <= cDocumentNumber) column->SetWidth(150);
        column->ReadOnly = c != cDesignator;
    }
    Grid_Components->Columns(cDocument)->SetVisible(false);
    // A designator is typed only for a component that does not apply the naming scheme.
    Grid_Components->OnCanChangeCellContents = [this](TXPTreeList*, TdxTreeListNode* Node,
                                                      TXPTreeListColumn* Column, bool& Allow) {
        // The apply box stays changeable in either state, otherwise a row could never leave the
        // naming scheme and have its designator typed. While the code is filling cells, nothing
        // may be changed.
        Allow = FUpdateCount == 0 && Column &&
                (Column->Index() == cApply || !GridCheck(*Grid_Components, Node, cApply));
    };
    Grid_Components->SetColumnSorted(Grid_Components->Columns(cApply), csUp, false);

    Button_Annotate = new QToolButton(this);
    Button_Annotate->setObjectName(QStringLiteral("Button_Annotate"));
    Button_Annotate->setText(QStringLiteral("Annotate"));
    Button_Annotate->setPopupMode(QToolButton::InstantPopup);
    Menu_Annotate = new QMenu(Button_Annotate);
    Action_AnnotateUndesignated = Menu_Annotate->addAction(QStringLiteral("Annotate Undesignated"), this,
                                                           [this] { AnnotateUndesignatedClick(); });
    Action_AnnotateAll =
        Menu_Annotate->addAction(QStringLiteral("Annotate All"), this, [this] { AnnotateAllClick(); });
    Action_AnnotateSelected = Menu_Annotate->addAction(QStringLiteral("Annotate Selected"), this,
                                                       [this] { AnnotateSelectedClick(); });
    Button_Annotate->setMenu(Menu_Annotate);
    Button_BackAnnotate =
        NamedControl<QPushButton>(this, "Button_BackAnnotate", QStringLiteral("Back Annotate"));
    Button_ResetAll = NamedControl<QPushButton>(this, "Button_ResetAll", QStringLiteral("Reset All"));
    Button_ResetSelected =
        NamedControl<QPushButton>(this, "Button_ResetSelected", QStringLiteral("Reset Selected"));
    Button_AnnotateOptions =
        NamedControl<QPushButton>(this, "Button_AnnotateOptions", QStringLiteral("Annotate Options"));

    Action_PopupAnnotateSelected = AddMenuAction(Grid_Components, QStringLiteral("Annotate Selected"),
                                                 [this] { AnnotateSelectedClick(); });
    Menu_Designator = new QMenu(QStringLiteral("Designator"), Grid_Components);
    // Gives four entries in the order apply to selected, apply to all, not apply to selected, not
    // apply to all. The lambda copies both flags because the loop variables are gone by the time
    // an entry is clicked.
    for (const bool apply : {true, false})
        for (const bool all : {false, true})
            Menu_Designator->addAction((apply ? QStringLiteral("Apply Naming Scheme To ")
                                              : QStringLiteral("Not Apply Naming Scheme To ")) +
                                           (all ? QStringLiteral("All") : QStringLiteral("Selected")),
                                       this, [this, apply, all] { SetApplyNamingScheme(apply, all); });
    Grid_Components->addAction(Menu_Designator->menuAction());
    AddMenuSeparator(Grid_Components);
    AddGridSelectionActions(Grid_Components, QStringLiteral("Deselect All"));
    AddMenuAction(Grid_Components, QStringLiteral("Select Undesignated Components"),
                  [this] { SelectUndesignatedComponents(); });
    AddMenuSeparator(Grid_Components);
    AddMenuAction(Grid_Components, QStringLiteral("Zoom Component"), [this] { ZoomComponent(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button_Annotate);
    buttons->addWidget(Button_BackAnnotate);
    buttons->addWidget(Button_ResetAll);
    buttons->addWidget(Button_ResetSelected);
    buttons->addStretch(1);
    buttons->addWidget(Button_AnnotateOptions);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The band captions are in the order of the numbers BandOf returns, 0 to 3.
    layout->addWidget(
        WithBandHeader(Grid_Components,
                       {QStringLiteral("Schematic Source Component"),
                        QStringLiteral("Calculated Design Data"), QStringLiteral("Naming Scheme"),
                        QStringLiteral("PCB Component Instance")},
                       this),
        1);
    layout->addLayout(buttons);

    connect(Button_BackAnnotate, &QPushButton::clicked, this, [this] { BackAnnotateClick(); });
    connect(Button_ResetAll, &QPushButton::clicked, this, [this] { ResetAllClick(); });
    connect(Button_ResetSelected, &QPushButton::clicked, this, [this] { ResetSelectedClick(); });
    connect(Button_AnnotateOptions, &QPushButton::clicked, this, [this] { AnnotateOptionsClick(); });
    // The model sends itemChanged for writes by the code as well as by the user. Without the
    // count, filling a row would come back into CellChanged and be taken for an edit.
    connect(Grid_Components->Model(), &QStandardItemModel::itemChanged, this, [this](QStandardItem* Cell) {
        if (FUpdateCount > 0 || !Cell) return;
        CellChanged(Grid_Components->NodeOf(Cell->index()), Cell->column());
    });
    connect(Grid_Components->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { UpdateMenus(); });
    // No row is selected yet, so the commands for selected rows start disabled. Annotate All
    // starts enabled because the format is empty without an annotator, but its handler returns
    // until Load has been called.
    UpdateMenus();
}

// Goes by the index stored in the node, not by the row's position, so sorting the grid does not
// break the link. With three components the index 2 gives the last one; 3, a negative index or a
// null row gives null.
TPhysicalComponent* TPhysicalAnnotationFrame_2::RowComponent(TdxTreeListNode* Row) const {
    if (!Row) return nullptr;
    const int64_t index = Grid_Components->NodeData(Row);
    return index >= 0 && size_t(index) < FRowComponents.size() ? FRowComponents[size_t(index)] : nullptr;
}

// Searches the rows one by one and compares pointers, so a component that Load left out is not
// found.
TdxTreeListNode* TPhysicalAnnotationFrame_2::RowOf(const TPhysicalComponent* Component) const {
    for (TdxTreeListNode* row : GridRows(*Grid_Components))
        if (RowComponent(row) == Component) return row;
    return nullptr;
}

void TPhysicalAnnotationFrame_2::RefreshPrefixImage(TdxTreeListNode* Row) {
    if (const TPhysicalComponent* component = RowComponent(Row)) {
        // Setting the image changes the cell and would otherwise raise an edit in CellChanged.
        ++FUpdateCount;
        SetGridImage(*Grid_Components, Row, cPrefix, PrefixImage(component->AnyAnnotated()));
        --FUpdateCount;
    }
}

// Overwrites the cells of the row with the model's values, so text not yet handed to the component
// is lost. CellChanged uses this to take back a refused designator.
void TPhysicalAnnotationFrame_2::FillRow(TdxTreeListNode* Row) {
    TPhysicalComponent* component = RowComponent(Row);
    if (!component) return;
    // A count and not a flag, because calls nest: Load raises it to 1, FillRow to 2 and back to 1,
    // and edits stay blocked until Load has finished.
    ++FUpdateCount;
    TXPTreeList& grid = *Grid_Components;
    grid.BeginUpdate();
    QString prefix, index;
    board_annotation::SplitDesignator(component->LogicalDesignator, prefix, index);
    TSourceDocument* instance = component->Document();
    SetGridText(grid, Row, cHierarchyPath, component->PhysicalPath());
    SetGridText(grid, Row, cPrefix, prefix);
    SetGridImage(grid, Row, cPrefix, PrefixImage(component->AnyAnnotated()));
    SetGridText(grid, Row, cLocalIndex, index);
    SetGridText(grid, Row, cDocument, component->DocumentName());
    // The image depends on the project's document lists, so without an annotator or project the
    // cell has its text alone.
    if (instance && FAnnotator && FAnnotator->Project()) {
        const bool implicit =
            FAnnotator->Project()->LogicalDocumentList().IsImplicitDocument(LogicalSheetOf(instance));
        SetGridImage(grid, Row, cDocument,
                     SharedImage(implicit ? cImageIndex_DeviceSheet : cImageListedSheet));
    }
    SetGridText(grid, Row, cSheetDesignator, component->SheetDesignator());
    QString channelIndex, channelPrefix, channelAlpha, room;
    // For a sheet that is not a channel instance the four texts stay empty, which also clears what
    // the cells held before.
    if (IsChannelInstance(instance)) {
        room = component->RoomName();
        GetChannelValues(*instance, FAnnotator ? FAnnotator->NamingScheme().Format : QString(), channelIndex,
                         channelPrefix, channelAlpha);
    }
    SetGridText(grid, Row, cRoomName, room);
    SetGridText(grid, Row, cChannelPrefix, channelPrefix);
    SetGridText(grid, Row, cChannelIndex, channelIndex);
    SetGridText(grid, Row, cChannelAlpha, channelAlpha);
    SetGridText(grid, Row, cGlobalIndex, component->GlobalIndex());
    SetGridText(grid, Row, cSheetNumber, instance ? GetSheetNumber(*instance) : QString());
    SetGridText(grid, Row, cDocumentNumber, instance ? GetDocumentNumber(*instance) : QString());
    SetGridCheck(grid, Row, cApply, component->AllApplyNamingScheme());
    SetGridText(grid, Row, cDesignator, component->PhysicalDesignator);
    // The source and calculated bands in light colours; a selected row keeps the grid's.
    for (int column = cHierarchyPath; column <= cDocumentNumber; ++column)
        if (QStandardItem* cell = GridCell(grid, Row, column))
            cell->setBackground(BandOf(column) == 0 ? QColor(255, 240, 255) : QColor(240, 255, 240));
    grid.EndUpdate();
    --FUpdateCount;
}

// Rewrites the existing rows and keeps their nodes. It fits changes that leave the set of rows as
// it is; Load is needed when rows may come or go.
void TPhysicalAnnotationFrame_2::RefreshRows() {
    Grid_Components->BeginUpdate();
    for (TdxTreeListNode* row : GridRows(*Grid_Components))
        FillRow(row);
    Grid_Components->EndUpdate();
}

// Components with the prefixes R, R and C give two distinct prefixes and four entries: R|True,
// R|False, C|True and C|False. Components that take no part in annotation are counted too, since
// this runs over the whole annotator and not over the rows.
void TPhysicalAnnotationFrame_2::BuildValueLists() {
    FPrefixValues.clear();
    FDocumentValues.clear();
    // Placed after the clearing, so that without an annotator both lists are empty and not stale.
    if (!FAnnotator) return;
    QStringList prefixes;
    for (int32_t i = 0; i < FAnnotator->ComponentCount(); ++i) {
        QString prefix, index;
        board_annotation::SplitDesignator(FAnnotator->Components(i)->LogicalDesignator, prefix, index);
        if (!prefixes.contains(prefix)) prefixes << prefix;
    }
    for (const QString& prefix : prefixes)
        for (const bool designated : {true, false})
            FPrefixValues.push_back(
                {prefix + u'|' + (designated ? QStringLiteral("True") : QStringLiteral("False")), prefix,
                 designated ? cImageIndex_Component : cImageUndesignated});
    const TLogicalDocumentList& documents = FAnnotator->Project()->LogicalDocumentList();
    // The first pass takes the listed sheets and the second the implicit ones. The
    // IsImplicitDocument test must match the pass, so a sheet found in both lists is not entered
    // once for each kind.
    for (const bool implicit : {false, true})
        for (TSourceDocument* sheet : implicit ? documents.ImplicitDocuments() : documents.Documents())
            if (sheet && sheet->ObjectId == eIdDocumentSCH && documents.IsImplicitDocument(sheet) == implicit)
                FDocumentValues.push_back({sheet->FileName() + u'|' + sheet->FullPath(), sheet->FileName(),
                                           implicit ? cImageIndex_DeviceSheet : cImageListedSheet});
}

// A calculated column is shown when the format contains its token.
// "$ComponentPrefix$ComponentIndex.$ChannelPrefix$ChannelIndex" shows Channel Prefix and Channel
// Index and hides the other six; an empty format hides all eight.
void TPhysicalAnnotationFrame_2::SetColumnVisibility() {
    const QString format = FAnnotator ? FAnnotator->NamingScheme().Format : QString();
    static const std::pair<int, const char*> tokens[] = {
        {cGlobalIndex, "$GlobalIndex"},     {cSheetDesignator, "$SheetDesignator"},
        {cRoomName, "$RoomName"},           {cChannelAlpha, "$ChannelAlpha"},
        {cChannelPrefix, "$ChannelPrefix"}, {cChannelIndex, "$ChannelIndex"},
        {cSheetNumber, "$SheetNumber"},     {cDocumentNumber, "$DocumentNumber"}};
    for (const auto& [column, token] : tokens)
        Grid_Components->Columns(column)->SetVisible(format.contains(QLatin1String(token)));
    Grid_Components->Columns(cDocument)->SetVisible(false);
}

// Can be called again at any time with the same or another annotator, and replaces all rows. The
// annotator and its components are held by pointer and must outlive their use here.
void TPhysicalAnnotationFrame_2::Load(board_annotation::TAnnotator& Annotator) {
    FAnnotator = &Annotator;
    ++FUpdateCount;
    Grid_Components->BeginUpdate();
    // Nodes and FRowComponents are cleared together because the node data are indices into that
    // vector.
    Grid_Components->ClearNodes();
    FRowComponents.clear();
    BuildValueLists();
    for (int32_t i = 0; i < Annotator.ComponentCount(); ++i) {
        TPhysicalComponent* component = Annotator.Components(i);
        if (!component->IsEnabledForAnnotation()) continue;
        TdxTreeListNode* row = Grid_Components->AddNode(nullptr, {});
        // The size before push_back is the index the component is about to get. If the second of
        // three components takes no part, the rows get 0 and 1, and index 1 leads to the third
        // component. FillRow has to come after both steps, as it finds the component through
        // RowComponent.
        Grid_Components->SetNodeData(row, int64_t(FRowComponents.size()));
        FRowComponents.push_back(component);
        FillRow(row);
    }
    SetColumnVisibility();
    Grid_Components->EndUpdate();
    --FUpdateCount;
    // The new rows and possibly a new format change which commands are available.
    UpdateMenus();
}

// Writes a value only where the grid and the component differ, so untouched components get no
// call. The designator comparison is case-sensitive.
void TPhysicalAnnotationFrame_2::StoreEdits() {
    for (TdxTreeListNode* row : GridRows(*Grid_Components)) {
        TPhysicalComponent* component = RowComponent(row);
        if (!component) continue;
        const QString designator = Grid_Components->Values(row, cDesignator);
        if (designator != component->PhysicalDesignator) component->SetDesignator(designator);
        const bool apply = GridCheck(*Grid_Components, row, cApply);
        if (apply != component->AllApplyNamingScheme()) component->SetApplyNamingScheme(apply);
    }
}

void TPhysicalAnnotationFrame_2::CellChanged(TdxTreeListNode* Row, int Column) {
    TPhysicalComponent* component = RowComponent(Row);
    if (!component || !FAnnotator) return;
    // Read before the edit, because the edit can change the answer.
    const bool wasAnnotated = component->AnyAnnotated();
    if (Column == cApply) {
        component->SetApplyNamingScheme(GridCheck(*Grid_Components, Row, cApply));
    } else if (Column == cDesignator) {
        const QString text = Grid_Components->Values(Row, cDesignator);
        // A designator can reach this point although the grid asks before editing, so the rule is
        // checked again against the model.
        if (component->AllApplyNamingScheme()) {
            // Refused: the naming scheme names this component.
            FillRow(Row);
            return;
        }
        // Without a real change there is no reason to recompute the indices.
        if (SameText(text, component->PhysicalDesignator)) return;
        component->SetDesignator(text);
        FAnnotator->ComputeGlobalIndices();
        // The new designator can affect the global indices of other components, so every row is
        // filled again and not just this one.
        RefreshRows();
        return;
    } else {
        return;
    }
    RefreshPrefixImage(Row);
    // A component that had no annotation before the edit may now count in the global indices. One
    // that already had it needs no more than its image refreshed.
    if (!wasAnnotated) {
        FAnnotator->ComputeGlobalIndices();
        RefreshRows();
    }
}

// Rows without a component are left out, so callers may use RowComponent of a returned row without
// a null test. The pointers hold until the next Load.
std::vector<TdxTreeListNode*> TPhysicalAnnotationFrame_2::SelectedComponentRows() const {
    std::vector<TdxTreeListNode*> rows;
    for (TdxTreeListNode* row : GridRows(*Grid_Components))
        if (Grid_Components->IsSelected(row) && RowComponent(row)) rows.push_back(row);
    return rows;
}

void TPhysicalAnnotationFrame_2::UpdateMenus() {
    const QString format = FAnnotator ? FAnnotator->NamingScheme().Format : QString();
    // Annotate All is not offered for a format with "$GlobalIndex"; AnnotateAllClick checks this
    // same state.
    Action_AnnotateAll->setEnabled(!format.contains(QLatin1String("$GlobalIndex")));
    const bool selected = !SelectedComponentRows().empty();
    Menu_Designator->menuAction()->setEnabled(selected);
    Action_AnnotateSelected->setEnabled(selected);
    Action_PopupAnnotateSelected->setEnabled(selected);
}

// The indices are computed first because Load copies them into the cells. The message comes last,
// when the grid already shows the result. Callers have made sure that FAnnotator is set.
void TPhysicalAnnotationFrame_2::AfterRun(int32_t FromPrevious, int32_t FromModel) {
    FAnnotator->ComputeGlobalIndices();
    Load(*FAnnotator);
    ShowInfo(AnnotationChangesText(FromPrevious, FromModel));
}

void TPhysicalAnnotationFrame_2::AnnotateUndesignatedClick() {
    if (FUpdateCount > 0 || !FAnnotator) return;
    // The run works on the model, so the grid's edits must be there first. If the run returns
    // false, the grid is left as it is and no counts are shown.
    StoreEdits();
    int32_t fromPrevious = 0, fromModel = 0;
    if (board_annotation::RunUndesignated(FAnnotator->NamingScheme(), *FAnnotator, fromPrevious, fromModel))
        AfterRun(fromPrevious, fromModel);
}

void TPhysicalAnnotationFrame_2::AnnotateAllClick() {
    // The enabled state is tested here too, since the method is public and can be called without
    // the menu.
    if (FUpdateCount > 0 || !FAnnotator || !Action_AnnotateAll->isEnabled()) return;
    StoreEdits();
    int32_t fromPrevious = 0, fromModel = 0;
    if (board_annotation::RunAll(FAnnotator->NamingScheme(), *FAnnotator, fromPrevious, fromModel))
        AfterRun(fromPrevious, fromModel);
}

void TPhysicalAnnotationFrame_2::AnnotateSelectedClick() {
    if (FUpdateCount > 0 || !FAnnotator) return;
    StoreEdits();
    // Collects components and not rows, because AfterRun replaces the rows. A selected row whose
    // apply box is clear is skipped, so the list can be empty even with a selection.
    std::vector<TPhysicalComponent*> components;
    for (TdxTreeListNode* row : SelectedComponentRows())
        if (GridCheck(*Grid_Components, row, cApply)) components.push_back(RowComponent(row));
    int32_t fromPrevious = 0, fromModel = 0;
    if (board_annotation::RunSelected(FAnnotator->NamingScheme(), *FAnnotator, components, fromPrevious,
                                      fromModel))
        AfterRun(fromPrevious, fromModel);
}

// Runs over the whole annotator like Annotate All, but with the back annotation scheme, and is not
// barred by a format with "$GlobalIndex".
void TPhysicalAnnotationFrame_2::BackAnnotateClick() {
    if (FUpdateCount > 0 || !FAnnotator) return;
    StoreEdits();
    int32_t fromPrevious = 0, fromModel = 0;
    // Cancelled or an empty file: no counts.
    if (board_annotation::RunAll(FAnnotator->BackAnnotationScheme(), *FAnnotator, fromPrevious, fromModel))
        AfterRun(fromPrevious, fromModel);
}

void TPhysicalAnnotationFrame_2::ResetAllClick() {
    if (!FAnnotator) return;
    StoreEdits();
    // Goes over the rows, so components that Load left out are not reset.
    for (TdxTreeListNode* row : GridRows(*Grid_Components))
        if (TPhysicalComponent* component = RowComponent(row)) component->Reset();
    FAnnotator->ComputeGlobalIndices();
    Load(*FAnnotator);
}

void TPhysicalAnnotationFrame_2::ResetSelectedClick() {
    if (!FAnnotator) return;
    for (TdxTreeListNode* row : SelectedComponentRows())
        RowComponent(row)->Reset();
    FAnnotator->ComputeGlobalIndices();
    // The nodes stay, so the selection is still there for a further command.
    RefreshRows();
}

// The edits are stored before the dialog opens and stay in the model even if it is cancelled.
void TPhysicalAnnotationFrame_2::AnnotateOptionsClick() {
    if (!FAnnotator) return;
    StoreEdits();
    if (!RunBoardLevelAnnotationOptions(*FAnnotator)) return;
    // The dialog can change both the room naming and the format, so names and indices are renewed
    // before the cells are filled. Load then also adjusts the visible columns and the menus to the
    // new format.
    FAnnotator->RefreshRoomNames();
    FAnnotator->ComputeGlobalIndices();
    Load(*FAnnotator);
}

void TPhysicalAnnotationFrame_2::SetApplyNamingScheme(bool Apply, bool AllRows) {
    if (FUpdateCount > 0 || !FAnnotator) return;
    std::vector<TdxTreeListNode*> rows = AllRows ? GridRows(*Grid_Components) : SelectedComponentRows();
    bool newlyAnnotated = false;
    for (TdxTreeListNode* row : rows) {
        TPhysicalComponent* component = RowComponent(row);
        if (!component) continue;
        // Must be read before SetApplyNamingScheme, which can change it. One such row among the
        // chosen ones is enough to require new indices.
        newlyAnnotated = newlyAnnotated || !component->AnyAnnotated();
        // With the signal let through, CellChanged would handle the row as a user edit and might
        // recompute the indices for one row after another. Here it is done once, after the loop.
        ++FUpdateCount;
        SetGridCheck(*Grid_Components, row, cApply, Apply);
        --FUpdateCount;
        component->SetApplyNamingScheme(Apply);
        RefreshPrefixImage(row);
    }
    if (!newlyAnnotated) return;
    FAnnotator->ComputeGlobalIndices();
    RefreshRows();
}

// Uses the same test as the crossed-out image, so the rows it selects are the ones shown with that
// mark.
void TPhysicalAnnotationFrame_2::SelectUndesignatedComponents() {
    SelectGridRows(*Grid_Components, [this](TdxTreeListNode* Row) {
        const TPhysicalComponent* component = RowComponent(Row);
        return component && !component->AnyAnnotated();
    });
}

void TPhysicalAnnotationFrame_2::ZoomComponent() {
    TPhysicalComponent* component = RowComponent(Grid_Components->FocusedNode());
    // A component with several parts is shown by its first. The count is tested before Parts(0) is
    // used, and without a focused row the component is null and nothing happens.
    if (component && component->PartCount() > 0) component->Parts(0)->Part()->NavigateTo();
}

} // namespace atlasdesk
