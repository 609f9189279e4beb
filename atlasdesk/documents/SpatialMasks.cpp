/*
 * Decides whether an object lies inside a mask's rectangle and hands out virtual sheet locations
 * from a falling counter that Clear restarts.
 */
#include "atlasdesk/documents/SpatialMasks.h"

#include <algorithm>

#include "rtl/idl/SchServerInterfaces.h"

namespace atlasdesk {

TSpatialCompileMask::TSpatialCompileMask(TSourceDocument* AOwner)
    : TConnective(AOwner) {
    ObjectId = eIdSpatialCompileMask;
}

// Two opposite corners must both be inside, so an object that merely overlaps the rectangle counts
// as outside.
bool TSpatialRectangle::IsObjectInside(IInterface* Object) const {
    InterfacePtr<ISch_GraphicalObject> graphical;
    if (!Object || !Supports(Object, graphical)) return false;
    const sch::TCoordRect r = graphical->BoundingRectangle();
    return IsInside(r.Left, r.Bottom) && IsInside(r.Right, r.Top);
}

void TPinLocationOffset::Clear() {
    FEntries.clear();
    FFirstByKey.clear();
    FNextOffset = cFirstOffset;
}

int32_t TPinLocationOffset::OffsetFor(int32_t Key) {
    if (Key != 0)
        if (auto at = FFirstByKey.find(Key); at != FFirstByKey.end()) return at->second;
    // Keys 7, 0, 7, 0 get -100000, -200000, -100000 and -300000.
    FEntries.push_back({Key, FNextOffset});
    if (Key != 0) FFirstByKey.emplace(Key, FNextOffset);
    FNextOffset -= cStep;
    return FEntries.back().Offset;
}

} // namespace atlasdesk
