// The rectangle of a blanket or a compile mask drawn on a schematic sheet.
#pragma once

#include <algorithm>
#include <cstdint>

class IInterface;

namespace atlasdesk {

struct TSpatialRectangle {
    // Always ordered: X1 <= X2 and Y1 <= Y2.
    int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;

    // Stores the rectangle of two corners in any order.
    void SetRectangle(int32_t AX1, int32_t AY1, int32_t AX2, int32_t AY2) {
        X1 = std::min(AX1, AX2);
        X2 = std::max(AX1, AX2);
        Y1 = std::min(AY1, AY2);
        Y2 = std::max(AY1, AY2);
    }
    // Strictly inside: a point on the edge is not.
    bool IsInside(int32_t PX, int32_t PY) const { return X1 < PX && PX < X2 && Y1 < PY && PY < Y2; }
    bool IsSegmentInside(int32_t AX, int32_t AY, int32_t BX, int32_t BY) const {
        return IsInside(AX, AY) && IsInside(BX, BY);
    }
    // Both corners of the schematic object's bounding rectangle inside; false for an
    // object that is no graphical object.
    bool IsObjectInside(IInterface* Object) const;
};

} // namespace atlasdesk
