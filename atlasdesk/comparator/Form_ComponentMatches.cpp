/*
 * Lets the user pair the components of two documents by hand and gives the edited lists back. The
 * working state is FLinks, and the three grids are views rebuilt from it, their rows tied to
 * components by serial id. The buttons and double clicks read the grids, change FLinks and then
 * refresh. The caller's lists stay as they were until the dialog closes with OK, which
 * FormCloseQuery may still refuse. EditComponentLinkLists does this for plain lists, and
 * EditComponentLinks wraps it for a component list pair, whose pairs it rebuilds from the result.
 */
#include "atlasdesk/comparator/Form_ComponentMatches.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "atlasdesk/comparator/ComparatorGridBands.h"
#include "atlasdesk/comparator/ComponentListPair.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/model/Parts.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/edits/XPEdits.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/util/RT_ImageList.h"

namespace atlasdesk {

namespace {

// Read through QString::fromLatin1, so any character added here has to exist in Latin-1.
const char* const cInfoText =
    "Schematic and PCB components are linked either by their component designator, or by assigning a "
    "unique ID. \r\n"
    "Components that do not have a unique ID assigned are shown in the Un-Matched Components fields on the "
    "left of this dialog.\r\n"
    "Components that are already matched by unique ID are shown in the Matched Components field on the "
    "right. \r\n\r\n"
    "Move component matches from the left to right to assign unique IDs, move them the right to left to "
    "remove unique IDs.";

// Either document may be null; an empty name then goes into the title and captions.
QString FileNameOf(TSourceDocument* Document) {
    return Document ? Document->FileName() : QString();
}

QString KindDescriptionOf(TSourceDocument* Document) {
    return Document ? GetDocumentKindDescription(Document->GetDocumentKind()) : QString();
}

// Makes a flat, read-only list whose rows are selected whole. Columns are named by position,
// "Column0" and "Column1", and the first is narrower because it holds the designator. Parent owns
// the grid.
TXPTreeList* MakeGrid(QWidget* Parent, const char* Name, const QStringList& Captions, bool MultiSelect) {
    auto* grid = new TXPTreeList(Parent);
    grid->setObjectName(QLatin1String(Name));
    for (int c = 0; c < Captions.size(); ++c)
        grid->CreateColumn(QStringLiteral("Column%1").arg(c), Captions[c])->SetWidth(c == 0 ? 90 : 170);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(MultiSelect ? QAbstractItemView::ExtendedSelection
                                       : QAbstractItemView::SingleSelection);
    grid->setRootIsDecorated(false);
    grid->setItemDelegate(new TFocusedRowDelegate(grid, false));
    return grid;
}

// Image 0 is a real image; only a negative index means there is none.
void SetRowImage(TdxTreeListNode* Node, int32_t Image) {
    if (Node && Image >= 0) Node->setIcon(MainImageList()->Icon(Image));
}

} // namespace

// Builds the dialog without components; those come with Fill. Both documents may be null and are
// not owned.
TComfirmCompMatchesForm::TComfirmCompMatchesForm(TSourceDocument* Document1, TSourceDocument* Document2,
                                                 QWidget* Owner)
    : TDialog(Owner, true)
    , FDocument1(Document1)
    , FDocument2(Document2)
    , FInfo(new QLabel(QString::fromLatin1(cInfoText), this))
    , FReferenceMask(new TXPEdit(this))
    , FTargetMask(new TXPEdit(this))
    , FByDesignator(new QCheckBox(QStringLiteral("Designator"), this))
    , FByComment(new QCheckBox(QStringLiteral("And    Comment"), this))
    , FByFootprint(new QCheckBox(QStringLiteral("And    Footprint"), this)) {
    setObjectName(QStringLiteral("ComfirmCompMatchesForm"));
    setWindowTitle(QStringLiteral("Component Links Editor"));
    resize(1060, 560);
    FInfo->setObjectName(QStringLiteral("Panel_Info"));
    FInfo->setWordWrap(true);
    FReferenceGrid = MakeGrid(this, "Grid_UnMatchedReferenceComponents",
                              {QStringLiteral("Designator"), QStringLiteral("Details")}, false);
    FTargetGrid = MakeGrid(this, "Grid_UnMatchedTargetComponents",
                           {QStringLiteral("Designator"), QStringLiteral("Details")}, false);
    // Only this grid allows several selected rows, so that many links can be removed at once. Its
    // captions stay empty until Fill knows the document names.
    FMatchedGrid = MakeGrid(this, "Grid_MatchedComponents", {QString(), QString()}, true);
    // Replaces the positional names and the widths of 90 and 170 that MakeGrid gave, since both
    // columns here show a whole component.
    FMatchedGrid->Columns(0)->Name = QStringLiteral("Column_LeftSide");
    FMatchedGrid->Columns(1)->Name = QStringLiteral("Column_RightSide");
    FMatchedGrid->Columns(0)->SetWidth(180);
    FMatchedGrid->Columns(1)->SetWidth(180);
    // The indexes are fixed: 0 for the reference side, 1 for the target side, 2 for the matched
    // pairs. Fill and the layout code below rely on them.
    FBands[0] = new TGridBands(FReferenceGrid, this);
    FBands[1] = new TGridBands(FTargetGrid, this);
    FBands[2] = new TGridBands(FMatchedGrid, this);
    FBands[0]->AddBand(QString());
    FBands[1]->AddBand(QString());
    FBands[2]->AddBand(QStringLiteral("Matched Components"));
    FReferenceMask->setObjectName(QStringLiteral("ReferenceMask"));
    FTargetMask->setObjectName(QStringLiteral("TargetMask"));
    FReferenceMask->setText(QStringLiteral("*"));
    FTargetMask->setText(QStringLiteral("*"));
    FByDesignator->setObjectName(QStringLiteral("CheckBox_ByDesignator"));
    FByComment->setObjectName(QStringLiteral("CheckBox_ByComment"));
    FByFootprint->setObjectName(QStringLiteral("CheckBox_ByFootprint"));
    FByDesignator->setChecked(true);

    // Closed through done() alone, so that the close query asks once.
    auto* ok = CreateDialogButton(this, this, QStringLiteral("Button_OK"), QStringLiteral("Perform Update"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { done(mrOk); });
    auto* cancel =
        CreateDialogButton(this, this, QStringLiteral("Button_Cancel"), QStringLiteral("Cancel"), mrCancel);
    auto* matchBy = CreateDialogButton(this, this, QStringLiteral("Button_MatchByDesignators"),
                                       QStringLiteral("Add Pairs Matched By >>"));
    auto* create =
        CreateDialogButton(this, this, QStringLiteral("Button_CreateSoftMatch"), QStringLiteral(">"));
    auto* destroy =
        CreateDialogButton(this, this, QStringLiteral("Button_DestroySoftMatch"), QStringLiteral("<"));
    auto* removeAll =
        CreateDialogButton(this, this, QStringLiteral("Button_RemoveAllMatches"), QStringLiteral("<<"));
    for (TXPBitBtn* button : {create, destroy, removeAll})
        button->setFixedWidth(40);

    connect(create, &QPushButton::clicked, this, [this] { Button_CreateSoftMatchClick(); });
    connect(destroy, &QPushButton::clicked, this, [this] { Button_DestroySoftMatchClick(); });
    connect(removeAll, &QPushButton::clicked, this, [this] { Button_RemoveAllMatchesClick(); });
    connect(matchBy, &QPushButton::clicked, this, [this] { Button_MatchByDesignatorsClick(); });
    // A double click in either unmatched grid does the same as ">": it takes the focused rows of
    // both grids, not just the row that was clicked.
    connect(FReferenceGrid, &QAbstractItemView::doubleClicked, this,
            [this] { Button_CreateSoftMatchClick(); });
    connect(FTargetGrid, &QAbstractItemView::doubleClicked, this, [this] { Button_CreateSoftMatchClick(); });
    connect(FMatchedGrid, &QAbstractItemView::doubleClicked, this,
            [this] { Button_DestroySoftMatchClick(); });
    // Set after the masks received their "*", so that setting the text above rebuilds no grid.
    FReferenceMask->OnChange = [this] { ReferenceMaskChange(); };
    FTargetMask->OnChange = [this] { TargetMaskChange(); };

    // Stacks a band, its grid and, if there is one, a mask row. The matched grid passes a null
    // mask and so cannot be filtered.
    const auto gridColumn = [this](int Index, TXPTreeList* Grid, TXPEdit* Mask) {
        auto* column = new QVBoxLayout;
        column->setSpacing(0);
        column->addWidget(FBands[Index]);
        column->addWidget(Grid, 1);
        if (Mask) {
            auto* maskRow = new QHBoxLayout;
            maskRow->setContentsMargins(0, 4, 0, 0);
            maskRow->addWidget(new QLabel(QStringLiteral("Mask"), this));
            maskRow->addWidget(Mask, 1);
            column->addLayout(maskRow);
        }
        return column;
    };
    auto* moves = new QVBoxLayout;
    moves->addStretch();
    moves->addWidget(create);
    moves->addWidget(destroy);
    moves->addWidget(removeAll);
    moves->addStretch();
    auto* grids = new QHBoxLayout;
    grids->addLayout(gridColumn(0, FReferenceGrid, FReferenceMask), 1);
    grids->addLayout(gridColumn(1, FTargetGrid, FTargetMask), 1);
    grids->addLayout(moves);
    grids->addLayout(gridColumn(2, FMatchedGrid, nullptr), 1);
    auto* matchRow = new QHBoxLayout;
    matchRow->addWidget(matchBy);
    matchRow->addWidget(FByDesignator);
    matchRow->addWidget(FByComment);
    matchRow->addWidget(FByFootprint);
    matchRow->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FInfo);
    layout->addLayout(grids, 1);
    layout->addLayout(matchRow);
    layout->addLayout(bottom);
    Loaded();
}

TComfirmCompMatchesForm::~TComfirmCompMatchesForm() = default;

// Sets the title, captions and header images, then loads FLinks and draws the grids from it. The
// component pointers are borrowed, so the components have to live as long as the dialog uses them.
void TComfirmCompMatchesForm::Fill(const std::vector<TPart*>& UnmatchedReference,
                                   const std::vector<TPart*>& UnmatchedTarget,
                                   const std::vector<TComponentLink>& Pairs) {
    const QString name1 = FileNameOf(FDocument1);
    const QString name2 = FileNameOf(FDocument2);
    setWindowTitle(QStringLiteral("Edit Component Links between ") + KindDescriptionOf(FDocument1) +
                   QStringLiteral(" [") + name1 + QStringLiteral("] and ") + KindDescriptionOf(FDocument2) +
                   QStringLiteral(" [") + name2 + u']');
    // A filter typed earlier must not carry over to the newly loaded lists.
    FReferenceMask->setText(QStringLiteral("*"));
    FTargetMask->setText(QStringLiteral("*"));
    FBands[0]->SetCaption(0, QStringLiteral("Un-Matched Components in ") + name1);
    FBands[1]->SetCaption(0, QStringLiteral("Un-Matched Components in ") + name2);
    // The "Designator" headers carry their document's image.
    const auto headerImage = [](TXPTreeList* Grid, TSourceDocument* Document) {
        // Without a document, or with a negative image index, the header keeps its plain text.
        if (!Document) return;
        const int32_t image = Document->GetImageIndex();
        if (image >= 0)
            Grid->Model()->setHeaderData(0, Qt::Horizontal, MainImageList()->Icon(image), Qt::DecorationRole);
    };
    headerImage(FReferenceGrid, FDocument1);
    headerImage(FTargetGrid, FDocument2);
    FMatchedGrid->Columns(0)->Caption = name1 + QStringLiteral(" Components");
    FMatchedGrid->Columns(1)->Caption = name2 + QStringLiteral(" Components");
    // The header view draws from the model, so the text is set there as well as in the column's
    // Caption.
    FMatchedGrid->Model()->setHeaderData(0, Qt::Horizontal, FMatchedGrid->Columns(0)->Caption);
    FMatchedGrid->Model()->setHeaderData(1, Qt::Horizontal, FMatchedGrid->Columns(1)->Caption);
    // Must come before RefreshGrids, which takes its rows from FLinks alone.
    FLinks.Load(UnmatchedReference, UnmatchedTarget, Pairs);
    RefreshGrids();
}

// Looks the row's id up in the list behind the given grid, and gives null when there is no row or
// the id is no longer in that list. The lists searched are the unfiltered ones, so the mask plays
// no part.
TPart* TComfirmCompMatchesForm::ComponentOfRow(TXPTreeList* Grid, const TdxTreeListNode* Node) const {
    if (!Node) return nullptr;
    const int64_t id = Grid->NodeData(Node);
    const auto find = [id](const std::vector<TPart*>& List) -> TPart* {
        for (TPart* component : List)
            if (component->SerialId() == id) return component;
        return nullptr;
    };
    if (Grid == FReferenceGrid) return find(FLinks.Unmatched(eLinkSide_Reference));
    if (Grid == FTargetGrid) return find(FLinks.Unmatched(eLinkSide_Target));
    // Any other grid is taken to be the matched one. Its rows carry the reference's id, so the
    // answer is the reference component, never the target.
    for (const TComponentLink& pair : FLinks.Pairs())
        if (pair.Reference->SerialId() == id) return pair.Reference;
    return nullptr;
}

// Finds the row by serial id. Null is a normal answer: the mask may hide the component, or it may
// have moved to another grid.
TdxTreeListNode* TComfirmCompMatchesForm::RowOf(TXPTreeList* Grid, const TPart* Component) const {
    if (!Component) return nullptr;
    for (int i = 0; i < Grid->TopCount(); ++i)
        if (Grid->NodeData(Grid->TopNodes(i)) == Component->SerialId()) return Grid->TopNodes(i);
    return nullptr;
}

// Rebuilds one unmatched grid from FLinks. Focus is a component and not a row, because ClearNodes
// removes the rows and a row pointer from before would be useless afterwards.
void TComfirmCompMatchesForm::RefreshUnmatched(TXPTreeList* Grid, TLinkSide Side, const QString& Mask,
                                               const TPart* Focus) {
    Grid->BeginUpdate();
    Grid->ClearNodes();
    for (TPart* component : FLinks.Visible(Side, Mask)) {
        TdxTreeListNode* row =
            Grid->AddNode(nullptr, {component->GetPhysicalDesignator(), ComponentLinkDetails(*component)});
        Grid->SetNodeData(row, component->SerialId());
        SetRowImage(row, component->GetImageIndex());
    }
    Grid->EndUpdate();
    // Done after the rows are back. If Focus is null or has no row here, no row is focused by this
    // call.
    if (TdxTreeListNode* row = RowOf(Grid, Focus)) Grid->SetFocusedNode(row);
}

// Each row shows both components but stores only the reference's id. Focus therefore has to be a
// reference component to find its row; a target would find none.
void TComfirmCompMatchesForm::RefreshMatched(const TPart* Focus) {
    FMatchedGrid->BeginUpdate();
    FMatchedGrid->ClearNodes();
    for (const TComponentLink& pair : FLinks.Pairs()) {
        TdxTreeListNode* row = FMatchedGrid->AddNode(
            nullptr, {ComponentLinkText(*pair.Reference), ComponentLinkText(*pair.Target)});
        FMatchedGrid->SetNodeData(row, pair.Reference->SerialId());
        SetRowImage(row, pair.Reference->GetImageIndex());
    }
    FMatchedGrid->EndUpdate();
    if (TdxTreeListNode* row = RowOf(FMatchedGrid, Focus)) FMatchedGrid->SetFocusedNode(row);
}

// All three grids get the same Focus, and those without a row for it leave the focus alone. The
// caller need not know which grid the component has moved to.
void TComfirmCompMatchesForm::RefreshGrids(const TPart* Focus) {
    RefreshUnmatched(FReferenceGrid, eLinkSide_Reference, FReferenceMask->text(), Focus);
    RefreshUnmatched(FTargetGrid, eLinkSide_Target, FTargetMask->text(), Focus);
    RefreshMatched(Focus);
}

void TComfirmCompMatchesForm::Button_CreateSoftMatchClick() {
    TPart* reference = ComponentOfRow(FReferenceGrid, FReferenceGrid->FocusedNode());
    TPart* target = ComponentOfRow(FTargetGrid, FTargetGrid->FocusedNode());
    // When Link refuses, nothing has changed, so the grids keep their rows and focus.
    if (!FLinks.Link(reference, target)) return;
    // The reference now has its row in the matched grid, so focusing it puts the user on the new
    // pair.
    RefreshGrids(reference);
}

// Unlinks the focused row together with the selected ones. Without a focused row nothing happens,
// even if rows are selected.
void TComfirmCompMatchesForm::Button_DestroySoftMatchClick() {
    TdxTreeListNode* focused = FMatchedGrid->FocusedNode();
    if (!focused) return;
    std::vector<TPart*> references;
    // The focused component goes first and is skipped in the loop, so it is not listed twice: with
    // A focused and A, B and C selected, the list is A, B, C. A focused row that is not selected
    // is included as well.
    if (TPart* first = ComponentOfRow(FMatchedGrid, focused)) references.push_back(first);
    for (TdxTreeListNode* row : FMatchedGrid->SelectedNodes())
        if (TPart* reference = ComponentOfRow(FMatchedGrid, row); reference && row != focused)
            references.push_back(reference);
    // Unlink answers with the component to focus next. The list had to be complete before this
    // point, because the refresh removes the rows it was read from.
    RefreshGrids(FLinks.Unlink(references));
}

// Asks nothing here; the question about broken links comes only when the dialog is closed with OK.
void TComfirmCompMatchesForm::Button_RemoveAllMatchesClick() {
    FLinks.UnlinkAll();
    RefreshGrids();
}

void TComfirmCompMatchesForm::Button_MatchByDesignatorsClick() {
    // The values are filled in by position, in the order designator, comment, footprint. Ticking
    // only Designator gives true, false, false.
    const TLinkCriteria criteria{FByDesignator->isChecked(), FByComment->isChecked(),
                                 FByFootprint->isChecked()};
    // With no box ticked there is nothing to compare by, so the links stay as they are.
    if (!criteria.Any()) return;
    // Works on FLinks and is given no mask text, so components hidden by a mask can be linked too.
    FLinks.LinkMatching(criteria);
    RefreshGrids();
}

// Rebuilds only its own grid. The focused component is looked up while the old rows still exist,
// as an argument of the call, and gets the focus back if the new mask still shows it.
void TComfirmCompMatchesForm::ReferenceMaskChange() {
    RefreshUnmatched(FReferenceGrid, eLinkSide_Reference, FReferenceMask->text(),
                     ComponentOfRow(FReferenceGrid, FReferenceGrid->FocusedNode()));
}

void TComfirmCompMatchesForm::TargetMaskChange() {
    RefreshUnmatched(FTargetGrid, eLinkSide_Target, FTargetMask->text(),
                     ComponentOfRow(FTargetGrid, FTargetGrid->FocusedNode()));
}

// Only closing with OK can raise the question; Cancel throws the edits away and so breaks no link.
// Answering no gives false.
bool TComfirmCompMatchesForm::FormCloseQuery(int Result) {
    if (Result != mrOk || !FLinks.BreaksInitialLinks()) return true;
    return ConfirmNoYes(
        QStringLiteral("Some existing component associations will be broken by proceeding.\r\n"
                       "Do you want to continue?"));
}

// A refused close returns before the base class is called, so the dialog stays open with the edits
// in place.
void TComfirmCompMatchesForm::done(int Result) {
    if (!FormCloseQuery(Result)) return;
    TDialog::done(Result);
}

// The three lists are both input and output. They are overwritten only after OK; on Cancel the
// caller keeps them exactly as passed. The components themselves are not owned or freed here.
bool EditComponentLinkLists(std::vector<TPart*>& UnmatchedReference, std::vector<TPart*>& UnmatchedTarget,
                            std::vector<TComponentLink>& Pairs, TSourceDocument* Document1,
                            TSourceDocument* Document2) {
    TComfirmCompMatchesForm form(Document1, Document2);
    form.Fill(UnmatchedReference, UnmatchedTarget, Pairs);
    if (form.ShowModal() != mrOk) return false;
    // Copied out while the form, a local object that owns FLinks, still exists.
    UnmatchedReference = form.Links().Unmatched(eLinkSide_Reference);
    UnmatchedTarget = form.Links().Unmatched(eLinkSide_Target);
    Pairs = form.Links().Pairs();
    return true;
}

// Copies the list pair's contents into plain lists, has them edited and writes everything back. On
// Cancel it returns before the first write, so the list pair is untouched.
bool EditComponentLinks(TListPair_Components& ListPair, TSourceDocument* Document1,
                        TSourceDocument* Document2) {
    // The cast is unchecked: both unmatched lists must hold nothing but TPart objects.
    const auto partsOf = [](const TConnectiveList& List) {
        std::vector<TPart*> parts;
        for (int32_t i = 0; i < List.GetCount(); ++i)
            parts.push_back(static_cast<TPart*>(List.GetItem(i)));
        return parts;
    };
    std::vector<TPart*> references = partsOf(ListPair.UnmatchedReferenceObjects());
    std::vector<TPart*> targets = partsOf(ListPair.UnmatchedTargetObjects());
    std::vector<TComponentLink> pairs;
    // Keeps just the two components of each pair, because the pair objects themselves are dropped
    // by the clear below.
    for (const auto& pair : ListPair.Pairs())
        pairs.push_back(
            {static_cast<TPart*>(pair->ReferenceObject), static_cast<TPart*>(pair->TargetObject)});
    if (!EditComponentLinkLists(references, targets, pairs, Document1, Document2)) return false;
    // Links the user kept are in the edited list as well, so without this clear they would appear
    // twice.
    ListPair.Pairs().clear();
    // Runs the same steps for the reference and the target side. Clearing the list is harmless to
    // the new content, which sits in the separate vectors.
    for (auto [list, parts] : {std::pair{&ListPair.UnmatchedReferenceObjects(), &references},
                               std::pair{&ListPair.UnmatchedTargetObjects(), &targets}}) {
        list->Clear();
        for (TPart* part : *parts) {
            // A component the user has just unlinked was part of a pair before, so it is unmarked
            // on its way back to the unmatched list.
            TListPair::Unmark(part);
            list->Add(part);
        }
    }
    // Every pair is made anew, those the user did not touch included, so all of them end up with
    // cComponentLinkPercentage whatever percentage they had before.
    for (const TComponentLink& pair : pairs)
        ListPair.AddPair(
            ListPair.CreatePair(pair.Reference, pair.Target, &ListPair, cComponentLinkPercentage));
    return true;
}

} // namespace atlasdesk
