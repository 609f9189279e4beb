// Where a list pair's results go: the differences it finds, handed to the difference
// manager's factory routines, and the two questions of its manual pass (the Match Manually
// question and the Match Objects dialog), which the comparator dialogs install.
#pragma once

#include <cstdint>
#include <functional>

#include <QString>

namespace atlasdesk {

class TConnective;
class TListPair;

// The changed-property differences a list pair reports, Object1 the reference object and
// Object2 the target object.
enum TDifferenceReport : uint8_t {
    eDifferenceReport_Designator,
    eDifferenceReport_Comment,
    eDifferenceReport_Footprint,
    eDifferenceReport_ComponentKind,
    eDifferenceReport_DesignItemID,
    eDifferenceReport_Description,
    eDifferenceReport_ComponentLibrary,
    eDifferenceReport_NetName,
    eDifferenceReport_ParameterValue,
    eDifferenceReport_ParameterType,
    eDifferenceReport_ComponentClassName,
    eDifferenceReport_NetClassName,
    eDifferenceReport_ChannelClassName,
    eDifferenceReport_DiffPairPositiveNet,
    eDifferenceReport_DiffPairNegativeNet,
    eDifferenceReport_Room,
    eDifferenceReport_Rule,
};

// Each reports to the list pair's difference manager with the reference document as
// Document1 and the target document as Document2; nothing without a manager.
void ReportChanged(TListPair& Pair, TDifferenceReport Kind, TConnective* Object1, TConnective* Object2);
// One of the objects is set: the reference object (Object1) or the target object (Object2).
void ReportExtraObject(TListPair& Pair, TConnective* Object1, TConnective* Object2);
// A member of one side without a partner in the other; the containers are the pair's
// reference (Container1) and target (Container2) objects.
void ReportExtraMember(TListPair& Pair, TConnective* Object1, TConnective* Object2, TConnective* Container1,
                       TConnective* Container2);

// The manual pass's dialogs. AskManualMatch: whether to match by hand (DontAskAgain the
// state of the "Don't Show This Again" box); MatchObjects: the Match Objects dialog over the
// list pair's unmatched lists, which adds the pairs made (percentage 1.0) and answers false
// for "Cancel". Without MatchObjects nothing is matched by hand.
struct TListPairDialogs {
    std::function<bool(int32_t Kind, bool& DontAskAgain)> AskManualMatch;
    std::function<bool(TListPair& Pair)> MatchObjects;
};
// Installs them; answers the ones replaced.
TListPairDialogs SetListPairDialogs(TListPairDialogs Dialogs);
bool AskMatchManually(TListPair& Pair, bool& DontAskAgain);
bool ShowMatchObjects(TListPair& Pair);

// "Some nets were not able to be matched.  Try to match these manually?", with the word of
// the kind ("nets", "component classes", "net classes"; empty for another kind).
QString MatchManuallyText(int32_t Kind);

} // namespace atlasdesk
