/*
 * Edits, for each compiled sheet instance, whether it takes part in annotation and with which
 * scope. Load takes a copy of the project's instance list and gives each row its index in that
 * copy, through which RowInstance finds the instance again. Edits live in the grid cells until
 * StoreToInstances writes them to the instances' options; listeners are told of a change before
 * that and have to call it themselves. FLoading mutes the grid's change signal while code fills
 * cells, so that a bulk change is announced once.
 */
#include "atlasdesk/annotation/Manage_Annotation_PhysicalFilter.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "atlasdesk/annotation/AnnotationGrid.h"
#include "atlasdesk/annotation/BoardAnnotator.h"
#include "atlasdesk/dialogs/NamedControls.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/AnnotationOptions.h"
#include "atlasdesk/projects/LogicalDocumentList.h"
#include "atlasdesk/projects/Project.h"
#include "rtl/controls/widgets/XPTreeListBands.h"

namespace atlasdesk {

TPhysicalAnnotationFilterFrame::TPhysicalAnnotationFilterFrame(QWidget* Parent)
    : TServerFrame(Parent) {
    setObjectName(QStringLiteral("PhysicalAnnotationFilterFrame"));
    Grid_Sheets = CreateAnnotationGrid(this, "Grid_Sheets");
    static const char* const captions[cColumnCount] = {"Schematic Sheet", "Channel Name", "Enabled",
                                                       "Annotation Scope"};
    static const int widths[cColumnCount] = {140, 100, 60, 130};
    for (int c = 0; c < cColumnCount; ++c) {
        TXPTreeListColumn* column =
            Grid_Sheets->CreateColumn(QStringLiteral("Column_%1").arg(c), QLatin1String(captions[c]));
        column->SetWidth(widths[c]);
        // Only the scope column takes text edits; "Enabled" is a check cell, and the other two
        // columns identify the sheet.
        column->ReadOnly = c != cScope;
    }
    // The view does not take ownership of a column delegate, so the grid is made its parent to
    // have it deleted along with the grid.
    Grid_Sheets->setItemDelegateForColumn(cScope, new TScopeDelegate(Grid_Sheets));
    Button_AllOn = NamedControl<QPushButton>(this, "Button_AllOn", QStringLiteral("All On"));
    Button_AllOff = NamedControl<QPushButton>(this, "Button_AllOff", QStringLiteral("All Off"));

    AddMenuAction(Grid_Sheets, QStringLiteral("Enable Selected"), [this] { SetEnabled(true, false); });
    AddMenuAction(Grid_Sheets, QStringLiteral("Enable All"), [this] { SetEnabled(true, true); });
    AddMenuAction(Grid_Sheets, QStringLiteral("Disable Selected"), [this] { SetEnabled(false, false); });
    AddMenuAction(Grid_Sheets, QStringLiteral("Disable All"), [this] { SetEnabled(false, true); });
    AddMenuSeparator(Grid_Sheets);
    auto* scopes = new QMenu(QStringLiteral("Annotation Scope"), Grid_Sheets);
    static const char* const scopeCaptions[] = {"All", "Ignore Selected", "Only Selected"};
    // Builds six actions, two for each scope. Scope 1 with all = false reads "Scope Ignore
    // Selected For Selected Sheets". The loop variables are captured by value because the actions
    // fire long after the loop has ended.
    for (uint8_t scope = 0; scope < 3; ++scope)
        for (const bool all : {false, true})
            scopes->addAction(
                QStringLiteral("Scope %1 For %2")
                    .arg(QLatin1String(scopeCaptions[scope]),
                         all ? QStringLiteral("All Sheets") : QStringLiteral("Selected Sheets")),
                this, [this, scope, all] { SetScope(scope, all); });
    Grid_Sheets->addAction(scopes->menuAction());
    AddMenuSeparator(Grid_Sheets);
    AddGridSelectionActions(Grid_Sheets, QStringLiteral("Clear Selection"));
    AddMenuAction(Grid_Sheets, QStringLiteral("Select Device Sheets"), [this] { SelectDeviceSheets(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button_AllOn);
    buttons->addWidget(Button_AllOff);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(WithBandHeader(Grid_Sheets, {QStringLiteral("Schematic Sheets To Annotate")}, this), 1);
    layout->addLayout(buttons);

    connect(Button_AllOn, &QPushButton::clicked, this, [this] { SetEnabled(true, true); });
    connect(Button_AllOff, &QPushButton::clicked, this, [this] { SetEnabled(false, true); });
    // A toggled box or a finished edit.
    connect(Grid_Sheets->Model(), &QStandardItemModel::itemChanged, this, [this] {
        // Cell changes made by Load, SetEnabled and SetScope arrive here too. Without the flag,
        // filling the grid would notify the listeners cell by cell while rows are still
        // incomplete.
        if (!FLoading) NotifyListeners();
    });
}

// Listeners are called in the order they were added. There is no check for duplicates: one added
// twice is called twice.
void TPhysicalAnnotationFilterFrame::AddListener(IPhysicalAnnotationFilterListener* Listener) {
    FListeners.emplace_back(Listener);
}

void TPhysicalAnnotationFilterFrame::NotifyListeners() {
    // A listener may load the grid again; the list is copied first.
    const auto listeners = FListeners;
    for (const auto& listener : listeners)
        listener->FilterChanged();
}

// Turns the index stored with the row back into an instance. A negative index or one past the end
// of the copied list gives null, which callers test for.
TSourceDocument* TPhysicalAnnotationFilterFrame::RowInstance(TdxTreeListNode* Row) const {
    const int64_t index = Grid_Sheets->NodeData(Row);
    return index >= 0 && size_t(index) < FInstances.size() ? FInstances[size_t(index)] : nullptr;
}

// Must be called again after a compile replaces the instances, since the copied list holds plain
// pointers. It ends without notifying, which lets a listener reload the frame without starting
// another round.
void TPhysicalAnnotationFilterFrame::Load(board_annotation::TAnnotator& Annotator) {
    FAnnotator = &Annotator;
    FLoading = true;
    Grid_Sheets->BeginUpdate();
    Grid_Sheets->ClearNodes();
    FInstances = Annotator.Project()->PhysicalDocuments;
    for (size_t i = 0; i < FInstances.size(); ++i) {
        TSourceDocument& instance = *FInstances[i];
        TdxTreeListNode* row = Grid_Sheets->AddNode(nullptr, {});
        // The row keeps a position in FInstances rather than a pointer, so the list and the rows
        // have to be rebuilt together, as here.
        Grid_Sheets->SetNodeData(row, int64_t(i));
        SetGridText(*Grid_Sheets, row, cSheet, LogicalSheetOf(&instance)->FileName());
        SetGridImage(*Grid_Sheets, row, cSheet, SharedImage(SheetRowImage(*Annotator.Project(), instance)));
        SetGridText(*Grid_Sheets, row, cChannel, instance.PhysicalRoomName);
        SetGridCheck(*Grid_Sheets, row, cEnabled, instance.AnnotationOptions().Enabled);
        SetGridText(*Grid_Sheets, row, cScope, AnnotationScopeName(instance.AnnotationOptions().Scope));
    }
    Grid_Sheets->EndUpdate();
    FLoading = false;
}

// Writes both editable cells of each row back to its instance, turning the scope text into its
// value again. It notifies no one, so FilterChanged can call it without being called back.
void TPhysicalAnnotationFilterFrame::StoreToInstances() {
    for (TdxTreeListNode* row : GridRows(*Grid_Sheets))
        if (TSourceDocument* instance = RowInstance(row)) {
            instance->AnnotationOptions().Enabled = GridCheck(*Grid_Sheets, row, cEnabled);
            instance->AnnotationOptions().Scope = AnnotationScopeOfText(Grid_Sheets->Values(row, cScope));
        }
}

// With AllRows false the unselected rows are dropped; with nothing selected the result is empty.
std::vector<TdxTreeListNode*> TPhysicalAnnotationFilterFrame::RowsOf(bool AllRows) const {
    std::vector<TdxTreeListNode*> rows = GridRows(*Grid_Sheets);
    if (!AllRows) std::erase_if(rows, [this](TdxTreeListNode* Row) { return !Grid_Sheets->IsSelected(Row); });
    return rows;
}

// Changes the cells under FLoading and notifies once at the end: switching 30 sheets off causes
// one recomputation of the change list, not 30. The notification is sent even when no row was
// selected.
void TPhysicalAnnotationFilterFrame::SetEnabled(bool Enabled, bool AllRows) {
    FLoading = true;
    for (TdxTreeListNode* row : RowsOf(AllRows))
        SetGridCheck(*Grid_Sheets, row, cEnabled, Enabled);
    FLoading = false;
    NotifyListeners();
}

// Works like SetEnabled, but writes the scope's display name, the same text that StoreToInstances
// later converts back.
void TPhysicalAnnotationFilterFrame::SetScope(uint8_t Scope, bool AllRows) {
    FLoading = true;
    for (TdxTreeListNode* row : RowsOf(AllRows))
        SetGridText(*Grid_Sheets, row, cScope, AnnotationScopeName(Scope));
    FLoading = false;
    NotifyListeners();
}

// Changes only the selection and no cell, so the listeners are not told. The test is made on the
// logical sheet behind the instance, because the document list holds sheets and not compiled
// instances.
void TPhysicalAnnotationFilterFrame::SelectDeviceSheets() {
    if (!FAnnotator) return;
    const TLogicalDocumentList& documents = FAnnotator->Project()->LogicalDocumentList();
    SelectGridRows(*Grid_Sheets, [&](TdxTreeListNode* Row) {
        const TSourceDocument* logical = LogicalSheetOf(RowInstance(Row));
        return logical && documents.IsImplicitDocument(logical);
    });
}

} // namespace atlasdesk
