#include "atlasdesk/documents/SpatialMasks.h"

#include <algorithm>

#include "rtl/idl/SchServerInterfaces.h"

namespace atlasdesk {

TSpatialCompileMask::TSpatialCompileMask(TSourceDocument* AOwner)
    : TConnective(AOwner) {
    ObjectId = eIdSpatialCompileMask;
}

void TSpatialCompileMask::SetRectangle(int32_t AX1, int32_t AY1, int32_t AX2, int32_t AY2) {
    X1 = std::min(AX1, AX2);
    X2 = std::max(AX1, AX2);
    Y1 = std::min(AY1, AY2);
    Y2 = std::max(AY1, AY2);
}

bool TSpatialCompileMask::IsObjectInside(IInterface* Object) const {
    return IsSchObjectInside(Object, X1, Y1, X2, Y2);
}

bool IsSchObjectInside(IInterface* Object, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
    InterfacePtr<ISch_GraphicalObject> graphical;
    if (!Object || !Supports(Object, graphical)) return false;
    const sch::TCoordRect r = graphical->BoundingRectangle();
    auto inside = [&](int32_t X, int32_t Y) { return X1 < X && X < X2 && Y1 < Y && Y < Y2; };
    return inside(r.Left, r.Bottom) && inside(r.Right, r.Top);
}

void TPinLocationOffset::Clear() {
    FEntries.clear();
    FFirstByKey.clear();
    FNextOffset = cFirstOffset;
}

int32_t TPinLocationOffset::OffsetFor(int32_t Key) {
    if (Key != 0)
        if (auto at = FFirstByKey.find(Key); at != FFirstByKey.end()) return at->second;
    FEntries.push_back({Key, FNextOffset});
    if (Key != 0) FFirstByKey.emplace(Key, FNextOffset);
    FNextOffset -= cStep;
    return FEntries.back().Offset;
}

} // namespace atlasdesk
