// Orders the parts of one sheet for annotation by their designators' locations: column by
// column or row by row, optionally zone by zone of the sheet's reference zones. Equal
// locations may come out in either order.
#pragma once

#include <cstdint>
#include <vector>

namespace atlasdesk {

class TPart;
class TSourceDocument;

class TAnnotateSorter {
public:
    // 0 "Up Then Across", 1 "Down Then Across", 2 "Across Then Up", 3 "Across Then Down".
    TAnnotateSorter(TSourceDocument* ADocument, const std::vector<TPart*>& AParts, int32_t AOrder,
                    bool AUseZones);
    std::vector<TPart*> Sort() const;
    int32_t ZoneSize() const { return FZoneSize; }

private:
    bool Less(const TPart* A, const TPart* B) const;
    const std::vector<TPart*>& FParts;
    int32_t FOrder;
    bool FUseZones;
    int32_t FZoneSize = 1;
};

// Whether A's designator comes before B's in the order (0 to 3, as TAnnotateSorter takes
// it); Y grows upwards.
bool DesignatorLocationBefore(const TPart& A, const TPart& B, int32_t Order);

// The parts in annotation order (nil entries left out).
std::vector<TPart*> SortForAnnotation(TSourceDocument* Document, const std::vector<TPart*>& Parts,
                                      int32_t Order, bool UseZones);

} // namespace atlasdesk
