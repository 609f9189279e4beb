// A compile mask (a rectangle whose contents the compile ignores) and the virtual
// locations the reader gives objects that have no place of their own on a sheet.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "atlasdesk/model/ModelObjects.h"
#include "atlasdesk/readers/SpatialRectangle.h"

namespace atlasdesk {

class TSpatialCompileMask : public TConnective, public TSpatialRectangle {
    ATLASDESK_MODEL_CLASS(TSpatialCompileMask, TConnective)
public:
    explicit TSpatialCompileMask(TSourceDocument* AOwner);
    ~TSpatialCompileMask() override { DetachAdapter(); }

    TdxTreeListNode* AddToTree(TXPTreeList*, TdxTreeListNode*) override { return nullptr; }
    void AddPropertiesToTree(TXPTreeList*) override {}
    QString GetLongDescriptor() override { return QStringLiteral("Spatial Compile Mask"); }
};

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
