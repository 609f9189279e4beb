/*
 * Holds the tables that say which comparator serves a kind of comparison and which list pairs a
 * logical comparison has, and runs one comparison with its failures shown to the user. Installing
 * hands RunDocumentComparator to the difference manager's side as the runner. A run looks up the
 * factory for its kind, builds a comparator on the manager, and returns what its Compare returns.
 * The factories can be exchanged at run time; the list of pairs is fixed.
 */
#include "atlasdesk/comparator/Comparators.h"

#include <map>

#include "atlasdesk/comparator/ComponentListPair.h"
#include "atlasdesk/comparator/DesignIntentListPairs.h"
#include "atlasdesk/comparator/DifferenceManager.h"
#include "atlasdesk/comparator/DocumentComparators.h"
#include "atlasdesk/comparator/NetListPairs.h"
#include "atlasdesk/comparator/PhysicalComparators.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "platform/Exception.h"
#include "rtl/binding/Rt_Dialogs.h"

namespace atlasdesk {

namespace {

// Gives the list pair classes one common signature, so that their constructors can stand in the
// table below as plain functions.
template <class T>
std::unique_ptr<TListPair> Make(TListPairComparator* Comparator, TConnectiveList* Reference,
                                TConnectiveList* Target) {
    return std::make_unique<T>(Comparator, Reference, Target);
}

template <class T> std::unique_ptr<TDocumentComparator_Abstract> MakeComparator(TDifferenceManager& Manager) {
    return std::make_unique<T>(Manager);
}

// Built on the first call and shared from then on, so a change made through the returned reference
// holds for later comparisons.
std::map<TComparatorKind, TDocumentComparatorFactory>& Factories() {
    static std::map<TComparatorKind, TDocumentComparatorFactory> factories = {
        {eComparator_Synchronizer,
         [](TDifferenceManager& M) { return std::make_unique<TDocumentComparator_Synchronizer>(M); }},
        {eComparator_ComponentSynchronizer,
         [](TDifferenceManager& M) {
             return std::make_unique<TDocumentComparator_ComponentSynchronizer>(M);
         }},
        {eComparator_PhysicalSchematic, MakeComparator<TDocumentComparator_PhysicalSchematics>},
        {eComparator_PhysicalPcb, MakeComparator<TDocumentComparator_PhysicalPcb>},
        {eComparator_PhysicalSchematicLibrary, MakeComparator<TDocumentComparator_PhysicalSchLib>},
        {eComparator_PhysicalPcbLibrary, MakeComparator<TDocumentComparator_PhysicalPCBLib>},
    };
    return factories;
}

} // namespace

// Each entry joins a kind, the member of a document that gives its list, and the maker of the pair
// for two such lists. A new kind needs all three in one entry.
const std::vector<TLogicalListPairKind>& LogicalListPairKinds() {
    static const std::vector<TLogicalListPairKind> kinds = {
        {eLogicalListPair_Components, &TSourceDocument::Components, Make<TListPair_Components>},
        {eLogicalListPair_ComponentClasses, &TSourceDocument::ComponentClasses,
         Make<TListPair_ComponentClasses>},
        {eLogicalListPair_Nets, &TSourceDocument::Nets, Make<TListPair_Nets>},
        {eLogicalListPair_NetClasses, &TSourceDocument::NetClasses, Make<TListPair_NetClasses>},
        {eLogicalListPair_DifferentialPairs, &TSourceDocument::DifferentialPairs,
         Make<TListPair_DifferentialPairs>},
        {eLogicalListPair_Rooms, &TSourceDocument::Rooms, Make<TListPair_Rooms>},
        {eLogicalListPair_ChannelClasses, &TSourceDocument::ChannelClasses, Make<TListPair_ChannelClasses>},
        {eLogicalListPair_Rules, &TSourceDocument::Rules, Make<TListPair_Rules>},
    };
    return kinds;
}

TDocumentComparatorFactory SetDocumentComparatorFactory(TComparatorKind Kind,
                                                        TDocumentComparatorFactory Factory) {
    // The index operator adds an empty entry for an unknown kind, so the result is then empty.
    // Handing that result back later restores the earlier state: an empty factory takes the branch
    // that erases the entry.
    TDocumentComparatorFactory before = std::move(Factories()[Kind]);
    if (Factory)
        Factories()[Kind] = std::move(Factory);
    else
        Factories().erase(Kind);
    return before;
}

std::unique_ptr<TDocumentComparator_Abstract> CreateDocumentComparator(TComparatorKind Kind,
                                                                       TDifferenceManager& Manager) {
    const auto found = Factories().find(Kind);
    // A missing entry and an empty factory both give null, which the caller has to test.
    return found == Factories().end() || !found->second ? nullptr : found->second(Manager);
}

bool RunDocumentComparator(TDifferenceManager& Manager, TComparatorKind Kind, bool ReportAsked) {
    // Without both documents the run ends with false and no message; the error text below also
    // needs both file names.
    if (!Manager.Document1() || !Manager.Document2()) return false;
    // A comparison as drawn reads both documents from their editors as it is made, and its
    // library pairs read them again as they match: an editor that fails is said, and the
    // comparison ends unfinished.
    try {
        const std::unique_ptr<TDocumentComparator_Abstract> comparator = CreateDocumentComparator(Kind, Manager);
        if (!comparator) {
            ShowError(QStringLiteral("Cannot Compare: a physical comparison of [") +
                          Manager.Document1()->FileName() + QStringLiteral("] and [") +
                          Manager.Document2()->FileName() + QStringLiteral("] is not available"),
                      QStringLiteral("Error"));
            return false;
        }
        // Silence that is already on stays on, whatever ReportAsked says. The scope object lasts
        // until Compare returns or throws; in the second case it is gone before the handler below
        // shows its error.
        const TSilentComparisonScope silent(ReportAsked || SilentComparison);
        return comparator->Compare();
    } catch (const Exception& failed) {
        // Only the platform's Exception type is turned into a message and false; another type
        // passes on to the caller.
        ShowError(QStringLiteral("Cannot Compare: ") + failed.Message(), QStringLiteral("Error"));
        return false;
    }
}

void InstallDocumentComparators() {
    SetComparatorRunner(RunDocumentComparator);
}

void UninstallDocumentComparators() {
    // Leaves no runner at all; unlike the services, a runner set earlier is not put back.
    SetComparatorRunner(nullptr);
}

} // namespace atlasdesk
