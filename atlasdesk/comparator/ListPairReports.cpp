#include "atlasdesk/comparator/ListPairReports.h"

#include "atlasdesk/comparator/ListPairs.h"
#include "rtl/binding/Rt_Dialogs.h"

namespace atlasdesk {

namespace {

TListPairDialogs& Dialogs() {
    static TListPairDialogs dialogs;
    return dialogs;
}

} // namespace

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
    return ShowDialogWithCheckBox(QStringLiteral("Match Manually"), MatchManuallyText(kind), mtConfirmation,
                                  TMsgDlgButtons{mbYes, mbNo}, QStringLiteral("Don't Show This Again"),
                                  DontAskAgain) == mrYes;
}

bool ShowMatchObjects(TListPair& Pair) {
    return Dialogs().MatchObjects ? Dialogs().MatchObjects(Pair) : true;
}

void ReportChanged(TListPair&, TDifferenceReport, TConnective*, TConnective*) {}
void ReportExtraObject(TListPair&, TConnective*, TConnective*) {}
void ReportExtraMember(TListPair&, TConnective*, TConnective*, TConnective*, TConnective*) {}

} // namespace atlasdesk
