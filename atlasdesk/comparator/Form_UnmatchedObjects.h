// The manual pass of a list pair: the Match Manually question ("Some nets were not able
// to be matched.  Try to match these manually?" with "Don't Show This Again"), and the
// Match Objects dialog, in which the user pairs the list pair's unmatched objects by hand.
// Each unmatched object is a row with its members as child rows; a focused member row
// stands for its object. Pairs made here carry 1.0 and stay the dialog's until "Continue"
// hands them over; pairs still held when the dialog goes are freed with it.
#pragma once

#include <memory>
#include <vector>

#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class TXPTreeList;
using TdxTreeListNode = class QStandardItem;

namespace atlasdesk {

class TConnective;
class TListPair;
class TMatchedPair;

class TConfirmManualMatchForm : public TServerDialog {
public:
    explicit TConfirmManualMatchForm(int32_t ObjectKind, QWidget* Owner = nullptr);
    QLabel* Message() const { return FMessage; }
    QCheckBox* DontAsk() const { return FDontAsk; }

private:
    QLabel* FMessage;
    QCheckBox* FDontAsk;
};

// Match Manually for the kind: true for "Yes"; DontAskAgain is the check box's state.
bool AskManualMatch(int32_t ObjectKind, bool& DontAskAgain);

class TUnmatchedObjectsForm : public TServerDialog {
public:
    TUnmatchedObjectsForm(QWidget* Owner, TListPair& ListPair);
    ~TUnmatchedObjectsForm() override;

    // A row per unmatched object of each side, its members under it; the captions of the
    // kind of the first unmatched reference object.
    void Fill();
    // Appends the pairs made to the list pair's pairs; the dialog forgets them.
    void HandOverPairs();

    TXPTreeList* UnmatchedReference() const { return FReference; }
    TXPTreeList* UnmatchedTarget() const { return FTarget; }
    TXPTreeList* Matched() const { return FMatched; }
    QGroupBox* UnmatchedGroup() const { return FUnmatchedGroup; }
    const std::vector<std::unique_ptr<TMatchedPair>>& PairsMade() const { return FPairs; }
    // The object a row of an unmatched list stands for (a member row's object); nil for none.
    TConnective* ObjectOfRow(TXPTreeList* List, const TdxTreeListNode* Node) const;
    TdxTreeListNode* RowOf(TXPTreeList* List, const TConnective* Object) const;

    void Button_CreateSoftMatchClick();
    void Button_DestroySoftMatchClick();
    void Button_RemoveAllMatchesClick();

private:
    void AddObjectRow(TXPTreeList* List, TConnective* Object);
    void UnmatchRow(TdxTreeListNode* Row);

    TListPair& FListPair;
    TXPTreeList* FReference;
    TXPTreeList* FTarget;
    TXPTreeList* FMatched;
    QGroupBox* FUnmatchedGroup;
    std::vector<std::unique_ptr<TMatchedPair>> FPairs;
};

// The Match Objects dialog over the list pair: on "Continue" its pairs go to the list pair
// and the result is true; "Cancel" answers false.
bool MatchObjectsManually(TListPair& ListPair);

// Makes list pairs ask with these two dialogs and difference managers show the Differences
// form, for the life of the workspace module (which removes them as it goes, so that no
// modal form outlives the module that shows it).
void InstallComparatorDialogs();
void RemoveComparatorDialogs();

} // namespace atlasdesk
