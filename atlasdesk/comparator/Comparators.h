// Which comparator a compare command runs, and which list pairs a logical comparator runs.
// The project's difference manager reaches the comparators through its comparator hook,
// which InstallDocumentComparators sets: a kind of TComparatorKind makes its comparator,
// runs it once over the manager's documents and frees it.
//
// Every kind has its comparator, the comparisons as drawn (sheet against sheet, board
// against board, library against library) too; a kind whose factory was taken away says
// so and does not run.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "atlasdesk/model/ModelLists.h"
#include "rtl/idl/AtlasdeskProjectInterfaces.h"

namespace atlasdesk {

class TDifferenceManager;
class TDocumentComparator_Abstract;
class TListPair;
class TListPairComparator;
class TSourceDocument;

// The logical list pairs in their running order.
enum TLogicalListPair : int {
    eLogicalListPair_Components,
    eLogicalListPair_ComponentClasses,
    eLogicalListPair_Nets,
    eLogicalListPair_NetClasses,
    eLogicalListPair_DifferentialPairs,
    eLogicalListPair_Rooms,
    eLogicalListPair_ChannelClasses,
    eLogicalListPair_Rules,
};
inline constexpr int cLogicalListPairCount = 8;

struct TLogicalListPairKind {
    TLogicalListPair Kind;
    // The model list both documents give the list pair.
    TConnectiveList TSourceDocument::*List;
    std::unique_ptr<TListPair> (*Create)(TListPairComparator* Comparator, TConnectiveList* Reference,
                                         TConnectiveList* Target);
};
// In running order.
const std::vector<TLogicalListPairKind>& LogicalListPairKinds();

using TDocumentComparatorFactory =
    std::function<std::unique_ptr<TDocumentComparator_Abstract>(TDifferenceManager& Manager)>;
// Sets the factory of a kind (nil takes it away); the one before.
TDocumentComparatorFactory SetDocumentComparatorFactory(TComparatorKind Kind,
                                                        TDocumentComparatorFactory Factory);
// The comparator of the kind over the manager's documents; nil for a kind without one.
std::unique_ptr<TDocumentComparator_Abstract> CreateDocumentComparator(TComparatorKind Kind,
                                                                       TDifferenceManager& Manager);
// Makes, compares and frees the comparator of the kind; false when it did not run to its
// end. With ReportAsked (the differences go to a report file) nothing is asked.
bool RunDocumentComparator(TDifferenceManager& Manager, TComparatorKind Kind, bool ReportAsked);

// Sets the manager's comparator hook to RunDocumentComparator; the module's start-up runs
// it, its tear-down undoes it.
void InstallDocumentComparators();
void UninstallDocumentComparators();

} // namespace atlasdesk
