// The expansion of a sheet's signal harnesses into one net per signal, and the directions
// that expanded ports and sheet entries take from the other objects of their nets.
//
// A harness ends at harness connectors, at ports and sheet entries carrying a harness type,
// or at nothing. Every harness net is copied once per signal of its type, the copies'
// items and lines marked inferred, so that each signal continues as an ordinary net.
#pragma once

#include <map>
#include <set>
#include <vector>

#include <QString>

namespace atlasdesk {

class TConnectiveList;
class THarnessDefinition;
class TNet;
class TNetItem;
class TProject;
class TSourceDocument;
class TSpatialAnalyser;

class THarnessExpansion {
public:
    THarnessExpansion(TSpatialAnalyser& AWire, TSpatialAnalyser& ABus)
        : Wire(AWire)
        , Bus(ABus) {}

    TSpatialAnalyser& Wire;
    TSpatialAnalyser& Bus;
    TSourceDocument* Document = nullptr;
    TProject* Project = nullptr;
    // The harness nets expanded, and the connector entries taken out of each net.
    std::set<const TNet*> Expanded;
    std::map<const TNet*, std::vector<TNetItem*>> RemovedHarnessEntries;
    // The harness types found holding themselves through others, each reported once.
    std::set<QString> ReportedCycles;

    // The sheet-level steps in their order, over the sheet's harness connectors.
    void Run(const TConnectiveList& Connectors);
    void TakeHarnessTypes();
    void ExpandHarnessConnectors(const TConnectiveList& Connectors);
    void ExpandTypedEntries(const TConnectiveList& Connectors);
    void ExpandFreeHarnessNets();
    void DetachConnectorEntries(const TConnectiveList& Connectors);
    bool IsExpanded(const TNet* Net) const { return Expanded.count(Net) > 0; }
    void Clear();

private:
    // One copy of the net per signal of the definition, nested harnesses followed; a type
    // already being expanded on the way down is skipped (definitions may name each other),
    // and reported once when it is not the definition's own.
    void ExpandByDefinition(TNet& Net, const THarnessDefinition& Definition, const QString& Prefix,
                            bool SignalsOnly, std::vector<QString>& Path);
    void DuplicateForSignal(TNet& Net, const QString& Signal);
    // A copy of the item in the document: a sheet entry joins its symbol, others the document.
    TNetItem* CopyItem(const TNetItem& Item);
};

bool NetHasElectrical(const TNet& Net, int32_t Electrical);
// Sheet entries and ports at the end of one of the net's harness lines show that line's
// colour; only the first line at an item's end counts.
void CopyHarnessColours(const TNet& Net);
// Passive, then what its net says: a net fed from inside the sheet drives a sheet entry
// out and a port in; one with an output gives the opposite.
void DeriveDirection(TNetItem& Item);
void DeriveInferredDirections(const std::vector<TNet*>& Nets);
// False when a net's inferred ports or entries find no direction from the others.
bool ResolveNets(const std::vector<TNet*>& Nets, bool Reset);
// ResolveNets with a reset; what that leaves open in a bus section its members decide: an
// inferred entry or port takes the direction its copies in the members have (I/O when
// they differ). False when one stays Passive, in a section or in any other net.
bool ResolveBusNets(const std::vector<TNet*>& Nets);
bool ResolveBusSections(const std::vector<TNet*>& Nets);
// The directions of a sheet's inferred ports and entries across the hierarchy: ports
// from the entries of the symbols placing the sheet, entries from the ports of the
// symbols' child sheets (resolved first), then from the sheet's own nets. Only for a
// schematic sheet of its project's compile that is not resolved yet; true when it was
// processed (its PortsResolved flag says whether everything found a direction).
bool ResolveDocumentDirections(TSourceDocument* Document);

} // namespace atlasdesk
