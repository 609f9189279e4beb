// The bus-net expander: after a reader has built its nets, every net carrying a numeric
// bus range (D[7..0]) is split into one net per element, each holding a copy of every
// ranged item for its element. Elements are matched by position: each item counts its own
// steps from its first bound, so D[3..0] and D[0..3] on one net put D3 and D0 into the
// first element net. A parameter value holding "," is read as a list of one entry per
// element (the last entry repeating for the rest).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace atlasdesk {

class TNet;
class TPart;
class TSourceDocument;

class TBusNetExpander {
public:
    explicit TBusNetExpander(TNet* ABusNet)
        : BusNet(ABusNet) {}

    TNet* BusNet; // not owned
    // The parts that received element pins, each once.
    std::vector<TPart*> Parts;

    // The element nets, in element order, handed to the caller and listed in the bus net's
    // sub-wires; none for a nil net, a net without items or without a numeric range, or a
    // range wider than the widest bus (the item's own range check reports it). The copies
    // are the bus net's document's to free.
    std::vector<std::unique_ptr<TNet>> Expand();
};

// The element copies the buses of one document may make in all (a copy per ranged item and
// bit): two buses of the widest width with two ranged items each. Past it a bus is not
// expanded, and the document says so once.
inline constexpr int64_t cMaxBusElementCopies = int64_t(4) * 65536;

// Refreshes every net from its items, then appends the element nets of every bus net to
// SingleNets and rebuilds the pin lists of the parts that got element pins. Stops early
// when the user interrupts the compile. Buses past the Budget of element copies are not
// expanded, and one error on the document names it.
void ExpandBusNets(TSourceDocument& Document, const std::vector<TNet*>& BusNets,
                   std::vector<std::unique_ptr<TNet>>& SingleNets, int64_t Budget = cMaxBusElementCopies);

} // namespace atlasdesk
