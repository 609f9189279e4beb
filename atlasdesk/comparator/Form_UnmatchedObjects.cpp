/*
 * Lets the user pair up objects that a list pair left unmatched, and registers the dialogs that do
 * so. Fill turns the list pair's two unmatched lists into rows, and each row is tied to its object
 * by serial id rather than by pointer. Creating a match moves two rows into one row of FMatched
 * and puts a pair in FPairs; unmatching reverses that. The pair's TreeNode is the link between the
 * two, so rows and pairs must be added and removed together. MatchObjectsManually drives the
 * order: Fill, the modal run, then HandOverPairs on acceptance only.
 */
#include "atlasdesk/comparator/Form_UnmatchedObjects.h"

#include <algorithm>

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStandardItem>
#include <QVBoxLayout>

#include "atlasdesk/comparator/ComparatorGridBands.h"
#include "atlasdesk/comparator/ComponentLinkRules.h"
#include "atlasdesk/comparator/DifferenceManager.h"
#include "atlasdesk/comparator/Form_Differences.h"
#include "atlasdesk/comparator/ListPairReports.h"
#include "atlasdesk/comparator/ListPairs.h"
#include "atlasdesk/model/Nets.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/util/RT_ImageList.h"

namespace atlasdesk {

namespace {

// The list belongs to Parent. Columns are named by position, so two captions give Column0 and
// Column1. Rows are read-only and selected whole, one at a time, as the match buttons work on a
// single focused row.
TXPTreeList* MakeList(QWidget* Parent, const char* Name, const QStringList& Captions) {
    auto* list = new TXPTreeList(Parent);
    list->setObjectName(QLatin1String(Name));
    for (int c = 0; c < Captions.size(); ++c)
        list->CreateColumn(QStringLiteral("Column%1").arg(c), Captions[c])->SetWidth(200);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

// The full name of a net, the name of anything else.
QString ObjectText(TConnective* Object) {
    // The ObjectId test is what makes the cast to TNet valid.
    if (Object->ObjectId == eIdNet) return static_cast<TNet*>(Object)->GetFullNetName();
    return Object->GetLongDescriptor();
}

// A negative index stands for no picture, and a null row is passed over.
void SetImage(TdxTreeListNode* Row, int32_t Image) {
    if (Row && Image >= 0) Row->setIcon(MainImageList()->Icon(Image));
}

} // namespace

// ---- Match Manually

TConfirmManualMatchForm::TConfirmManualMatchForm(int32_t ObjectKind, QWidget* Owner)
    : TServerDialog(Owner)
    , FMessage(new QLabel(MatchManuallyText(ObjectKind), this))
    , FDontAsk(new QCheckBox(QStringLiteral("Don't Show This Again"), this)) {
    setObjectName(QStringLiteral("ConfirmManualMatchForm"));
    setWindowTitle(QStringLiteral("Match Manually"));
    FMessage->setObjectName(QStringLiteral("labelMessage"));
    FMessage->setWordWrap(true);
    FDontAsk->setObjectName(QStringLiteral("checkDontAsk"));
    auto* yes = CreateDialogButton(this, this, QStringLiteral("btnYes"), QStringLiteral("Yes"), mrOk);
    // Makes the Enter key answer "Yes".
    yes->setDefault(true);
    auto* no = CreateDialogButton(this, this, QStringLiteral("btnNo"), QStringLiteral("No"), mrCancel);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(FDontAsk);
    buttons->addStretch();
    buttons->addWidget(yes);
    buttons->addWidget(no);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FMessage);
    layout->addLayout(buttons);
    Loaded();
}

bool AskManualMatch(int32_t ObjectKind, bool& DontAskAgain) {
    TConfirmManualMatchForm form(ObjectKind);
    const bool yes = form.ShowModal() == mrOk;
    // Read after either answer, so a tick in the box counts with "No" as well.
    DontAskAgain = form.DontAsk()->isChecked();
    return yes;
}

// ---- Match Objects

TUnmatchedObjectsForm::TUnmatchedObjectsForm(QWidget* Owner, TListPair& ListPair)
    : TServerDialog(Owner, true)
    , FListPair(ListPair)
    , FUnmatchedGroup(new QGroupBox(QStringLiteral(" Unmatched Objects "), this)) {
    setObjectName(QStringLiteral("UnmatchedObjectsForm"));
    setWindowTitle(QStringLiteral("Match Objects"));
    resize(760, 520);
    FUnmatchedGroup->setObjectName(QStringLiteral("gpUnmatched"));
    auto* matchedGroup = new QGroupBox(QStringLiteral(" Matched Pairs "), this);
    matchedGroup->setObjectName(QStringLiteral("gpMatched"));
    FReference =
        MakeList(FUnmatchedGroup, "listUnmatchedRef", {QStringLiteral("Unmatched Reference Objects")});
    FTarget = MakeList(FUnmatchedGroup, "listUnmatchedTarget", {QStringLiteral("Unmatched Target Objects")});
    FMatched = MakeList(matchedGroup, "listMatched",
                        {QStringLiteral("Reference Object"), QStringLiteral("Target Object")});
    // Matched rows have no children, so the space for expand marks is not needed.
    FMatched->setRootIsDecorated(false);
    // The focused object's row (also through one of its member rows) is highlighted.
    for (TXPTreeList* list : {FReference, FTarget})
        list->setItemDelegate(new TFocusedRowDelegate(list, true));

    // These three buttons are given no modal result, unlike "Continue" and "Cancel" below, so the
    // user can make and undo several matches in one run.
    auto* create = CreateDialogButton(this, FUnmatchedGroup, QStringLiteral("Button_CreateSoftMatch"),
                                      QStringLiteral(">"));
    auto* destroy = CreateDialogButton(this, FUnmatchedGroup, QStringLiteral("Button_DestroySoftMatch"),
                                       QStringLiteral("<"));
    auto* removeAll = CreateDialogButton(this, FUnmatchedGroup, QStringLiteral("Button_RemoveAllMatches"),
                                         QStringLiteral("<<"));
    connect(create, &QPushButton::clicked, this, [this] { Button_CreateSoftMatchClick(); });
    connect(destroy, &QPushButton::clicked, this, [this] { Button_DestroySoftMatchClick(); });
    connect(removeAll, &QPushButton::clicked, this, [this] { Button_RemoveAllMatchesClick(); });
    auto* moves = new QVBoxLayout;
    moves->addStretch();
    for (TXPBitBtn* button : {create, destroy, removeAll}) {
        button->setFixedWidth(40);
        moves->addWidget(button);
    }
    moves->addStretch();
    auto* unmatched = new QHBoxLayout(FUnmatchedGroup);
    // Equal stretch lets the two lists share the width evenly, while the button column gets no
    // stretch of its own.
    unmatched->addWidget(FReference, 1);
    unmatched->addWidget(FTarget, 1);
    unmatched->addLayout(moves);
    auto* matched = new QVBoxLayout(matchedGroup);
    matched->addWidget(FMatched);

    auto* ok =
        CreateDialogButton(this, this, QStringLiteral("btnContinue"), QStringLiteral("Continue"), mrOk);
    ok->setDefault(true);
    auto* cancel =
        CreateDialogButton(this, this, QStringLiteral("btnCancel"), QStringLiteral("Cancel"), mrCancel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FUnmatchedGroup, 3);
    layout->addWidget(matchedGroup, 2);
    layout->addLayout(buttons);
    Loaded();
}

// Pairs not handed over are freed with their dialog; their objects are free again.
TUnmatchedObjectsForm::~TUnmatchedObjectsForm() {
    // The body runs before FPairs itself is destroyed, so the pairs can still be read here. After
    // HandOverPairs the vector is empty and the marks of the accepted objects stay.
    for (const auto& pair : FPairs) {
        TListPair::Unmark(pair->ReferenceObject);
        TListPair::Unmark(pair->TargetObject);
    }
}

void TUnmatchedObjectsForm::AddObjectRow(TXPTreeList* List, TConnective* Object) {
    TdxTreeListNode* row = List->AddNode(nullptr, {ObjectText(Object)});
    // The serial id is the key by which ObjectOfRow and RowOf get from row to object and back.
    List->SetNodeData(row, Object->SerialId());
    SetImage(row, Object->GetImageIndex());
    const int32_t members = Object->GetMemberCount();
    for (int32_t m = 0; m < members; ++m) {
        TConnective* member = Object->GetMember(m);
        // A missing member gets no row; the rest are still listed.
        if (!member) continue;
        TdxTreeListNode* memberRow = List->AddNode(row, {member->GetLongDescriptor()});
        List->SetNodeData(memberRow, member->SerialId());
        SetImage(memberRow, member->GetImageIndex());
    }
}

void TUnmatchedObjectsForm::Fill() {
    TConnectiveList& references = FListPair.UnmatchedReferenceObjects();
    TConnectiveList& targets = FListPair.UnmatchedTargetObjects();
    // With no reference objects there is no kind to go by, so the titles set in the constructor
    // stay. They also stay when the kind has no caption of its own.
    if (references.GetCount() > 0) {
        const TMatchObjectsCaptions captions =
            MatchObjectsCaptions(static_cast<TConnective*>(references.GetItem(0))->ObjectId);
        if (!captions.Caption.isEmpty()) {
            setWindowTitle(captions.Caption);
            FUnmatchedGroup->setTitle(captions.Group);
        }
    }
    // Only the two unmatched lists are emptied; rows in FMatched and pairs in FPairs are left as
    // they are.
    for (TXPTreeList* list : {FReference, FTarget}) {
        list->BeginUpdate();
        list->ClearNodes();
    }
    for (int32_t i = 0; i < references.GetCount(); ++i)
        AddObjectRow(FReference, static_cast<TConnective*>(references.GetItem(i)));
    for (int32_t i = 0; i < targets.GetCount(); ++i)
        AddObjectRow(FTarget, static_cast<TConnective*>(targets.GetItem(i)));
    for (TXPTreeList* list : {FReference, FTarget})
        list->EndUpdate();
}

TConnective* TUnmatchedObjectsForm::ObjectOfRow(TXPTreeList* List, const TdxTreeListNode* Node) const {
    if (!Node) return nullptr;
    // One step up is enough, because AddObjectRow builds just two levels: objects and their
    // members.
    if (const TdxTreeListNode* parent = List->NodeParent(Node)) Node = parent;
    // Any list other than FReference is taken for the target side.
    TConnectiveList& objects =
        List == FReference ? FListPair.UnmatchedReferenceObjects() : FListPair.UnmatchedTargetObjects();
    const int64_t id = List->NodeData(Node);
    // The id is looked up afresh in the list pair, so an id no longer found there gives nullptr
    // instead of a stale pointer.
    for (int32_t i = 0; i < objects.GetCount(); ++i)
        if (objects.GetItem(i)->SerialId() == id) return static_cast<TConnective*>(objects.GetItem(i));
    return nullptr;
}

TdxTreeListNode* TUnmatchedObjectsForm::RowOf(TXPTreeList* List, const TConnective* Object) const {
    // Searches top rows only, so a member's id is not mistaken for an object's. A null Object
    // fails the loop condition at once and gives nullptr.
    for (int i = 0; Object && i < List->TopCount(); ++i)
        if (List->NodeData(List->TopNodes(i)) == Object->SerialId()) return List->TopNodes(i);
    return nullptr;
}

void TUnmatchedObjectsForm::Button_CreateSoftMatchClick() {
    TConnective* reference = ObjectOfRow(FReference, FReference->FocusedNode());
    TConnective* target = ObjectOfRow(FTarget, FTarget->FocusedNode());
    // Both sides need a focused object; otherwise nothing is changed.
    if (!reference || !target) return;
    // The focus may be on a member row, so the object's own row is looked up: that is the one to
    // delete, along with its children.
    TdxTreeListNode* referenceRow = RowOf(FReference, reference);
    TdxTreeListNode* targetRow = RowOf(FTarget, target);
    if (!referenceRow || !targetRow) return;
    // The texts must be read before the rows are deleted, as they are reused for the matched row.
    const QString referenceText = FReference->Values(referenceRow, 0);
    const QString targetText = FTarget->Values(targetRow, 0);
    FReference->DeleteNode(referenceRow);
    FTarget->DeleteNode(targetRow);
    FPairs.push_back(FListPair.CreatePair(reference, target, &FListPair, cManualMatchPercentage));
    TdxTreeListNode* row = FMatched->AddNode(nullptr, {referenceText, targetText});
    SetImage(row, reference->GetImageIndex());
    // UnmatchRow finds the pair again by this pointer; without it the row would go and the pair
    // would stay in FPairs.
    FPairs.back()->TreeNode = row;
    TListPair::Mark(reference);
    TListPair::Mark(target);
}

void TUnmatchedObjectsForm::UnmatchRow(TdxTreeListNode* Row) {
    // The pair is looked up while the row still exists, since deleting the row ends the life of
    // the node that TreeNode points to.
    const auto found =
        std::find_if(FPairs.begin(), FPairs.end(),
                     [Row](const std::unique_ptr<TMatchedPair>& P) { return P->TreeNode == Row; });
    FMatched->DeleteNode(Row);
    // A row that no pair points to is simply removed.
    if (found == FPairs.end()) return;
    // Ownership is taken out of the vector before the erase, so the pair lives to the end of this
    // method and its objects can still be read below.
    const std::unique_ptr<TMatchedPair> pair = std::move(*found);
    FPairs.erase(found);
    AddObjectRow(FReference, pair->ReferenceObject);
    AddObjectRow(FTarget, pair->TargetObject);
    TListPair::Unmark(pair->ReferenceObject);
    TListPair::Unmark(pair->TargetObject);
}

void TUnmatchedObjectsForm::Button_DestroySoftMatchClick() {
    if (TdxTreeListNode* row = FMatched->FocusedNode()) UnmatchRow(row);
}

void TUnmatchedObjectsForm::Button_RemoveAllMatchesClick() {
    // UnmatchRow deletes the row in every case, so the count falls by one each round and the next
    // row moves up to index 0. Three matches take three rounds.
    while (FMatched->TopCount() > 0)
        UnmatchRow(FMatched->TopNodes(0));
}

void TUnmatchedObjectsForm::HandOverPairs() {
    for (auto& pair : FPairs) {
        // The row dies with the dialog while the pair lives on in the list pair, so the pointer
        // must not go along.
        pair->TreeNode = nullptr;
        FListPair.AddPair(std::move(pair));
    }
    // The moved-from entries are now null. Clearing them matters because the destructor
    // dereferences each entry still in FPairs.
    FPairs.clear();
}

bool MatchObjectsManually(TListPair& ListPair) {
    TUnmatchedObjectsForm form(nullptr, ListPair);
    form.Fill();
    // On refusal the pairs stay in the form, whose destructor unmarks their objects and frees
    // them.
    if (form.ShowModal() != mrOk) return false;
    form.HandOverPairs();
    return true;
}

void InstallComparatorDialogs() {
    SetListPairDialogs({AskManualMatch, MatchObjectsManually});
    InstallDifferencesForm();
}

void RemoveComparatorDialogs() {
    // Puts empty entries in place of the two functions that InstallComparatorDialogs registered.
    SetListPairDialogs({});
    SetDifferencesFormRunner(nullptr);
}

} // namespace atlasdesk
