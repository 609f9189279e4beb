/*
 * Hands a list pair's findings to its difference manager and puts the questions of the manual pass
 * to the user. The report functions take both documents from the pair, reference first, and drop
 * the finding when the pair has no manager. The questions go through one process-wide set of
 * callbacks. Where a callback is empty a built-in answer takes its place, so a comparison can run
 * before any dialogs are installed.
 */
#include "atlasdesk/comparator/ListPairReports.h"

#include <iterator>

#include "atlasdesk/comparator/DifferenceManager.h"
#include "atlasdesk/comparator/ListPairs.h"
#include "rtl/binding/Rt_Dialogs.h"

namespace atlasdesk {

namespace {

TListPairDialogs& Dialogs() {
    static TListPairDialogs dialogs;
    return dialogs;
}

} // namespace

// Both callbacks are replaced together, so one left empty in the new set falls back to its
// built-in answer. Passing the returned set in again restores the earlier state.
TListPairDialogs SetListPairDialogs(TListPairDialogs NewDialogs) {
    TListPairDialogs previous = std::move(Dialogs());
    Dialogs() = std::move(NewDialogs);
    return previous;
}

QString MatchManuallyText(int32_t Kind) {
    QString word;
    switch (Kind) {
    case eIdNet:
        word = QStringLiteral("nets");
        break;
    case eIdComponentClass:
        word = QStringLiteral("component classes");
        break;
    case eIdNetClass:
        word = QStringLiteral("net classes");
        break;
    default:
        break;
    }
    return QStringLiteral("Some ") + word +
           QStringLiteral(" were not able to be matched.  Try to match these manually?");
}

bool AskMatchManually(TListPair& Pair, bool& DontAskAgain) {
    const int32_t kind = Pair.Option() ? Pair.Option()->Kind : 0;
    if (Dialogs().AskManualMatch) return Dialogs().AskManualMatch(kind, DontAskAgain);
    // Without the dialogs' own form, the runtime's question with its check box.
    DontAskAgain = false;
    // Only Yes counts as consent, and the state of the check box comes back in DontAskAgain
    // whichever button was pressed.
    return ShowDialogWithCheckBox(QStringLiteral("Match Manually"), MatchManuallyText(kind), mtConfirmation,
                                  TMsgDlgButtons{mbYes, mbNo}, QStringLiteral("Don't Show This Again"),
                                  DontAskAgain) == mrYes;
}

bool ShowMatchObjects(TListPair& Pair) {
    // True without a dialog means "go on": false is kept for a cancelled dialog, which
    // TListPair::Run passes on as its own result.
    return Dialogs().MatchObjects ? Dialogs().MatchObjects(Pair) : true;
}

void ReportChanged(TListPair& Pair, TDifferenceReport Kind, TConnective* Object1, TConnective* Object2) {
    TDifferenceManager* manager = Pair.DifferenceManager();
    if (!manager) return;
    using TFactory =
        TDifference* (TDifferenceManager::*)(TConnective*, TConnective*, TSourceDocument*, TSourceDocument*);
    // Indexed by TDifferenceReport, so the order must follow the enum: eDifferenceReport_NetName
    // is 7 and picks the eighth entry, AddNetNameDifference.
    static constexpr TFactory factories[] = {
        &TDifferenceManager::AddDesignatorDifference,
        &TDifferenceManager::AddCommentDifference,
        &TDifferenceManager::AddFootprintDifference,
        &TDifferenceManager::AddComponentKindDifference,
        &TDifferenceManager::AddDesignItemIDDifference,
        &TDifferenceManager::AddDescriptionDifference,
        &TDifferenceManager::AddComponentLibraryDifference,
        &TDifferenceManager::AddNetNameDifference,
        &TDifferenceManager::AddParameterValueDifference,
        &TDifferenceManager::AddParameterTypeDifference,
        &TDifferenceManager::AddComponentClassNameDifference,
        &TDifferenceManager::AddNetClassNameDifference,
        &TDifferenceManager::AddChannelClassNameDifference,
        &TDifferenceManager::AddDiffPairPositiveNetDifference,
        &TDifferenceManager::AddDiffPairNegativeNetDifference,
        &TDifferenceManager::AddRoomDifference,
        &TDifferenceManager::AddRuleDifference,
    };
    // Checks the number of entries, not their order; two swapped entries would still compile and
    // report the wrong kind.
    static_assert(std::size(factories) == eDifferenceReport_Rule + 1, "one factory per reported kind");
    (manager->*factories[Kind])(Object1, Object2, Pair.ReferenceDocument(), Pair.TargetDocument());
}

void ReportExtraObject(TListPair& Pair, TConnective* Object1, TConnective* Object2) {
    TDifferenceManager* manager = Pair.DifferenceManager();
    TConnective* object = Object1 ? Object1 : Object2;
    if (!manager || !object) return;
    // The owning document is taken from whichever object is set, while both object arguments are
    // passed on as they came, so the null one still tells which side lacks a partner.
    manager->AddExtraObjectDifference(object->OwnerDocument, Pair.ReferenceDocument(), Pair.TargetDocument(),
                                      Object1, Object2);
}

void ReportExtraMember(TListPair& Pair, TConnective* Object1, TConnective* Object2, TConnective* Container1,
                       TConnective* Container2) {
    TDifferenceManager* manager = Pair.DifferenceManager();
    TConnective* member = Object1 ? Object1 : Object2;
    if (!manager || !member) return;
    manager->AddExtraMemberDifference(member->OwnerDocument, Pair.ReferenceDocument(), Pair.TargetDocument(),
                                      Object1, Object2, Container1, Container2);
}

} // namespace atlasdesk
