/*
 * Sorts parts in two steps: the constructor works out how wide a reference zone is along the main
 * axis of the order, then Sort puts the parts into zones by that width, sorts each zone and joins
 * them. The comparison is a free function, so the same order can be asked for without a sorter.
 */
#include "atlasdesk/documents/AnnotateSorter.h"

#include <algorithm>
#include <map>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/Parts.h"

namespace atlasdesk {

TAnnotateSorter::TAnnotateSorter(TSourceDocument* ADocument, const std::vector<TPart*>& AParts,
                                 int32_t AOrder, bool AUseZones)
    : FParts(AParts)
    , FOrder(AOrder)
    , FUseZones(AUseZones) {
    // Without a document the zone size stays 1, which still divides.
    if (!ADocument) return;
    const bool alongY = FOrder == 2 || FOrder == 3;
    const int32_t size = alongY ? ADocument->SheetHeight : ADocument->SheetWidth;
    const int32_t zones = std::max(1, alongY ? ADocument->SheetZonesY : ADocument->SheetZonesX);
    // A sheet of unknown size makes one zone, never a division by zero.
    FZoneSize = std::max(1, size / zones);
}

bool TAnnotateSorter::Less(const TPart* A, const TPart* B) const {
    return DesignatorLocationBefore(*A, *B, FOrder);
}

bool DesignatorLocationBefore(const TPart& A, const TPart& B, int32_t Order) {
    const int32_t ax = A.DesignatorLocationX, ay = A.DesignatorLocationY;
    const int32_t bx = B.DesignatorLocationX, by = B.DesignatorLocationY;
    // Each case compares the main axis first and uses the other only for a tie, so equal locations
    // are never less either way, as std::sort requires.
    switch (Order) {
    case 0:
        return ax != bx ? ax < bx : ay < by;
    case 1:
        return ax != bx ? ax < bx : ay > by;
    case 2:
        return ay != by ? ay < by : ax < bx;
    default:
        return ay != by ? ay > by : ax < bx;
    }
}

std::vector<TPart*> TAnnotateSorter::Sort() const {
    std::map<int32_t, std::vector<TPart*>> zones;
    for (TPart* part : FParts) {
        if (!part) continue;
        const int32_t along =
            FOrder == 2 || FOrder == 3 ? part->DesignatorLocationY : part->DesignatorLocationX;
        // With a width of 1000 and 4 zones the zone size is 250, so X 600 falls into zone 2.
        // Without zones all parts share key 0.
        zones[FUseZones ? along / FZoneSize : 0].push_back(part);
    }
    std::vector<TPart*> result;
    auto append = [&](std::vector<TPart*>& zone) {
        std::sort(zone.begin(), zone.end(), [this](const TPart* A, const TPart* B) { return Less(A, B); });
        result.insert(result.end(), zone.begin(), zone.end());
    };
    // Order 3 runs down the sheet while Y grows upwards, so the highest zone comes first.
    if (FOrder == 3)
        for (auto zone = zones.rbegin(); zone != zones.rend(); ++zone)
            append(zone->second);
    else
        for (auto& zone : zones)
            append(zone.second);
    return result;
}

std::vector<TPart*> SortForAnnotation(TSourceDocument* Document, const std::vector<TPart*>& Parts,
                                      int32_t Order, bool UseZones) {
    // The sorter keeps only a reference to Parts, so it must not outlive the vector; this
    // temporary ends with the statement.
    return TAnnotateSorter(Document, Parts, Order, UseZones).Sort();
}

} // namespace atlasdesk
