/*
 * Edits how board-level indices are assigned: the order of processing for the whole board, and the
 * order, start index and suffix of each sheet instance. Load fills the combo box and the grid from
 * the annotator and Store writes them back; in between, the menu commands change grid cells only.
 * Rows refer to instances by index into a list copied at Load, as in the filter frame. Both
 * ordering commands go through Renumber and differ only in the comparison they pass.
 */
#include "atlasdesk/annotation/Manage_Annotation_PhysicalIndexScheme.h"

#include <algorithm>

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "atlasdesk/annotation/AnnotationGrid.h"
#include "atlasdesk/annotation/BoardAnnotator.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/AnnotationOptions.h"
#include "atlasdesk/projects/LogicalDocumentList.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectAnnotation.h"
#include "rtl/controls/widgets/XPTreeListBands.h"

namespace atlasdesk {

TPhysicalIndexSchemeFrame::TPhysicalIndexSchemeFrame(QWidget* Parent)
    : TServerFrame(Parent) {
    setObjectName(QStringLiteral("PhysicalIndexSchemeFrame"));
    ComboBox_OrderOfProcessing = new QComboBox(this);
    ComboBox_OrderOfProcessing->setObjectName(QStringLiteral("ComboBox_OrderOfProcessing"));
    ComboBox_OrderOfProcessing->addItems(AnnotationOrderTexts());
    Pictures_OrderOfProcessing = CreateOrderPictures(this);
    Pictures_OrderOfProcessing->setFixedSize(76, 76);

    Grid_Sheets = CreateAnnotationGrid(this, "Grid_Sheets");
    static const char* const captions[cColumnCount] = {"Schematic Sheet", "Channel Name", "Order", "",
                                                       "Start Index",     "Suffix"};
    // The band of each column, counted from 0 in the order of the three captions given to
    // WithBandHeader below: "Order" is in the first band, "Start Index" in the second and "Suffix"
    // in the third.
    static const int bands[cColumnCount] = {0, 0, 0, 1, 1, 2};
    static const int widths[cColumnCount] = {150, 110, 50, 24, 70, 70};
    for (int c = 0; c < cColumnCount; ++c) {
        TXPTreeListColumn* column = Grid_Sheets->CreateColumn(QStringLiteral("Column_%1").arg(c),
                                                              QLatin1String(captions[c]), bands[c]);
        column->SetWidth(widths[c]);
        // Order, start index and suffix can be typed. The index control column is a check cell
        // without a caption, so it takes no text.
        column->ReadOnly = c == cSheet || c == cChannel || c == cIndexEnabled;
    }
    AddMenuAction(Grid_Sheets, QStringLiteral("Enable Designator Index Control"),
                  [this] { SetAllIndexControl(true); });
    AddMenuAction(Grid_Sheets, QStringLiteral("Disable Designator Index Control"),
                  [this] { SetAllIndexControl(false); });
    AddMenuSeparator(Grid_Sheets);
    AddMenuAction(Grid_Sheets, QStringLiteral("Order Alphabetically"), [this] { OrderAlphabetically(); });
    AddMenuAction(Grid_Sheets, QStringLiteral("Order By Project Order"), [this] { OrderByProjectOrder(); });

    auto* order = new QGroupBox(QStringLiteral("Order of Processing"), this);
    auto* orderLayout = new QHBoxLayout(order);
    orderLayout->addWidget(ComboBox_OrderOfProcessing, 1);
    orderLayout->addWidget(Pictures_OrderOfProcessing);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(order);
    layout->addWidget(
        WithBandHeader(Grid_Sheets,
                       {QStringLiteral("Schematic Sheets To Annotate"),
                        QStringLiteral("Designator Index Control"), QStringLiteral("Add Suffix")},
                       this),
        1);
    // Keeps the picture in step with the chosen order. Index -1, reported when the combo box has
    // no selection, leaves the last picture in place.
    connect(ComboBox_OrderOfProcessing, &QComboBox::currentIndexChanged, this, [this](int Index) {
        if (Index >= 0) Pictures_OrderOfProcessing->setCurrentIndex(Index);
    });
}

// Null for a row whose stored index lies outside the copied list.
TSourceDocument* TPhysicalIndexSchemeFrame::RowInstance(TdxTreeListNode* Row) const {
    const int64_t index = Grid_Sheets->NodeData(Row);
    return index >= 0 && size_t(index) < FInstances.size() ? FInstances[size_t(index)] : nullptr;
}

// Writes the cells of one row from the instance's options. The sheet image needs the project, so
// it is left out while there is no annotator or project; Load sets FAnnotator before it calls
// this.
void TPhysicalIndexSchemeFrame::FillRow(TdxTreeListNode* Row, TSourceDocument& Instance) {
    const TDocumentAnnotationOptions& o = Instance.AnnotationOptions();
    SetGridText(*Grid_Sheets, Row, cSheet, LogicalSheetOf(&Instance)->FileName());
    if (FAnnotator && FAnnotator->Project())
        SetGridImage(*Grid_Sheets, Row, cSheet, SharedImage(SheetRowImage(*FAnnotator->Project(), Instance)));
    SetGridText(*Grid_Sheets, Row, cChannel, Instance.PhysicalRoomName);
    SetGridText(*Grid_Sheets, Row, cOrder, QString::number(o.Order));
    SetGridCheck(*Grid_Sheets, Row, cIndexEnabled, o.IndexControlEnabled);
    SetGridText(*Grid_Sheets, Row, cStartIndex, QString::number(o.StartValue));
    SetGridText(*Grid_Sheets, Row, cSuffix, o.Suffix);
}

void TPhysicalIndexSchemeFrame::Load(board_annotation::TAnnotator& Annotator) {
    FAnnotator = &Annotator;
    // The stored order is capped at 3: a value of 5 shows entry 3, and a following Store would
    // write 3.
    ComboBox_OrderOfProcessing->setCurrentIndex(std::min<int>(Annotator.Options().GlobalIndexSortOrder, 3));
    // Set directly as well, because selecting the index that is already current emits no signal.
    Pictures_OrderOfProcessing->setCurrentIndex(std::max(0, ComboBox_OrderOfProcessing->currentIndex()));
    Grid_Sheets->BeginUpdate();
    Grid_Sheets->ClearNodes();
    // Copied so that the row indices stay valid until the next Load. The instances are not owned,
    // and a compile that replaces them calls for a new Load.
    FInstances = Annotator.Project()->PhysicalDocuments;
    for (size_t i = 0; i < FInstances.size(); ++i) {
        TdxTreeListNode* row = Grid_Sheets->AddNode(nullptr, {});
        Grid_Sheets->SetNodeData(row, int64_t(i));
        FillRow(row, *FInstances[i]);
    }
    Grid_Sheets->EndUpdate();
}

// Writes the cells back to the instances and the sort order to the annotator's options. Nothing is
// recomputed or saved here; that is left to the caller. Rows without an instance are skipped.
void TPhysicalIndexSchemeFrame::Store() {
    if (!FAnnotator) return;
    for (TdxTreeListNode* row : GridRows(*Grid_Sheets)) {
        TSourceDocument* instance = RowInstance(row);
        if (!instance) continue;
        TDocumentAnnotationOptions& o = instance->AnnotationOptions();
        o.Order = IntegerOfCell(Grid_Sheets->Values(row, cOrder), 1);
        o.IndexControlEnabled = GridCheck(*Grid_Sheets, row, cIndexEnabled);
        o.StartValue = IntegerOfCell(Grid_Sheets->Values(row, cStartIndex), 1);
        o.Suffix = Grid_Sheets->Values(row, cSuffix);
    }
    // No selection (-1) is stored as 0, since the cast to uint8_t would otherwise turn it into
    // 255.
    FAnnotator->Options().GlobalIndexSortOrder =
        uint8_t(std::max(0, ComboBox_OrderOfProcessing->currentIndex()));
}

// Acts on each row whether selected or not, and only on the cells: the options change when Store
// runs.
void TPhysicalIndexSchemeFrame::SetAllIndexControl(bool Enabled) {
    for (TdxTreeListNode* row : GridRows(*Grid_Sheets))
        SetGridCheck(*Grid_Sheets, row, cIndexEnabled, Enabled);
}

// Sorts a list of row handles and writes each one's position into its "Order" cell, counting from
// 0; the rows themselves stay where they are in the grid. Less must be a strict ordering, true
// only when the first instance comes before the second, as std::stable_sort requires.
void TPhysicalIndexSchemeFrame::Renumber(
    const std::function<bool(TSourceDocument*, TSourceDocument*)>& Less) {
    std::vector<TdxTreeListNode*> rows = GridRows(*Grid_Sheets);
    // The sort is stable, so instances that compare as equal keep their present grid order and the
    // numbering is repeatable.
    std::stable_sort(rows.begin(), rows.end(), [&](TdxTreeListNode* A, TdxTreeListNode* B) {
        TSourceDocument* a = RowInstance(A);
        TSourceDocument* b = RowInstance(B);
        return a && b && Less(a, b);
    });
    // Three rows get 0, 1 and 2, replacing whatever was typed there before.
    for (size_t i = 0; i < rows.size(); ++i)
        SetGridText(*Grid_Sheets, rows[i], cOrder, QString::number(i));
}

namespace {

// Compares the sheet file names first and the room names only when those are equal, so the
// channels of one sheet stay together. Case is ignored: "amp" comes before "Power", although
// capitals sort first by character code.
bool AlphabeticallyBefore(TSourceDocument* A, TSourceDocument* B) {
    if (const int c = QString::compare(LogicalSheetOf(A)->FileName(), LogicalSheetOf(B)->FileName(),
                                       Qt::CaseInsensitive))
        return c < 0;
    return QString::compare(A->PhysicalRoomName, B->PhysicalRoomName, Qt::CaseInsensitive) < 0;
}

} // namespace

void TPhysicalIndexSchemeFrame::OrderAlphabetically() {
    Renumber(&AlphabeticallyBefore);
}

// Needs the project's document list and does nothing without an annotator or a project.
void TPhysicalIndexSchemeFrame::OrderByProjectOrder() {
    if (!FAnnotator || !FAnnotator->Project()) return;
    const TLogicalDocumentList& documents = FAnnotator->Project()->LogicalDocumentList();
    // Capturing the list by reference is enough, because Renumber uses the comparison only while
    // it runs and does not keep it.
    Renumber([&documents](TSourceDocument* A, TSourceDocument* B) {
        // The compiled instances are not in the list; their sheets are.
        const int32_t a = documents.IndexOf(LogicalSheetOf(A)), b = documents.IndexOf(LogicalSheetOf(B));
        // Instances of the same sheet share an index, so the alphabetical comparison then decides
        // by room name: with sheets at 0 and 2, both channels of sheet 0 are numbered before those
        // of sheet 2.
        if (a != b) return a < b;
        return AlphabeticallyBefore(A, B);
    });
}

} // namespace atlasdesk
