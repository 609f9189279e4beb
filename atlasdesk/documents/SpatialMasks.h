// A compile mask (a rectangle whose contents the compile ignores) and the virtual
// locations the reader gives objects that have no place of their own on a sheet.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "atlasdesk/model/ModelObjects.h"

namespace atlasdesk {

class TSpatialCompileMask : public TConnective {
    ATLASDESK_MODEL_CLASS(TSpatialCompileMask, TConnective)
public:
    explicit TSpatialCompileMask(TSourceDocument* AOwner);
    ~TSpatialCompileMask() override { DetachAdapter(); }

    // Always ordered: X1 <= X2 and Y1 <= Y2.
    int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    void SetRectangle(int32_t AX1, int32_t AY1, int32_t AX2, int32_t AY2);
    // Strictly inside: a point on the edge is not.
    bool IsInside(int32_t PX, int32_t PY) const { return X1 < PX && PX < X2 && Y1 < PY && PY < Y2; }
    bool IsSegmentInside(int32_t AX, int32_t AY, int32_t BX, int32_t BY) const {
        return IsInside(AX, AY) && IsInside(BX, BY);
    }
    // Both corners of the editor object's bounding rectangle inside; false for an object
    // that is no graphical object.
    bool IsObjectInside(IInterface* Object) const;

    TdxTreeListNode* AddToTree(TXPTreeList*, TdxTreeListNode*) override { return nullptr; }
    void AddPropertiesToTree(TXPTreeList*) override {}
    QString GetLongDescriptor() override { return QStringLiteral("Spatial Compile Mask"); }
};

// Both corners of a schematic object's bounding rectangle strictly inside the rectangle.
bool IsSchObjectInside(IInterface* Object, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);

// Hands out virtual locations below 0, 100000 apart: one per non-zero key, a fresh one for
// every key 0.
class TPinLocationOffset {
public:
    static constexpr int32_t cFirstOffset = -100000;
    static constexpr int32_t cStep = 100000;

    void Clear();
    int32_t OffsetFor(int32_t Key);

private:
    struct TOffsetWrapper {
        int32_t Key;
        int32_t Offset;
    };
    std::vector<TOffsetWrapper> FEntries;
    // The first entry of each non-zero key: a sheet may hand out many.
    std::unordered_map<int32_t, int32_t> FFirstByKey;
    int32_t FNextOffset = cFirstOffset;
};

} // namespace atlasdesk
