// The spatial index of a schematic sheet: lines and net items in buckets of 100000 units
// along one axis, a flat list for slanted lines, the break points where lines are cut, the
// connection tolerance and the point and segment tests. The structures hold references
// only: the lines and items belong to the document.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace atlasdesk {

class TAbstractObject;
class TSourceDocument;
class TSpatialLine;
class TNetItem;

struct TSpatialPoint {
    int32_t X = 0;
    int32_t Y = 0;
    bool operator==(const TSpatialPoint&) const = default;
};

// The connection tolerance, one setting for the whole process: an index by unit system
// (0 imperial: 0 units, 1 metric: 20000 units). The last analyser bound wins.
void SetSpatialToleranceIndex(int32_t Index);
int32_t SpatialToleranceIndex();
int32_t SpatialTolerance();

inline constexpr int32_t cSpatialBucketWidth = 100000;
inline constexpr int32_t cSpatialBucketCount = 6501;
inline constexpr int32_t cSpatialMaxCoordinate = 650000000;

// c div 100000 toward zero, clamped into 0 .. 6500.
int32_t SpatialBucketIndex(int32_t C);

// Within the tolerance on both axes (a square window).
bool PointsMatch(const TSpatialPoint& A, const TSpatialPoint& B);
// The Euclidean distance, at most 32000.
double PointDistance(const TSpatialPoint& A, const TSpatialPoint& B);
double SegmentDistance(const TSpatialPoint& P, TSpatialPoint A, TSpatialPoint B);
bool SegmentHit(const TSpatialPoint& P, const TSpatialPoint& A, const TSpatialPoint& B, int32_t H);

class THorizontalVertical;

// One bucket, or the flat list of slanted lines: lines or net items in the order they
// came, never owned.
class TSpatialLineArray {
public:
    TSpatialLineArray(TSourceDocument* ADocument, THorizontalVertical* AOwner);
    ~TSpatialLineArray();

    TSourceDocument* Document() const { return FDocument; }
    void SetDocument(TSourceDocument* ADocument) { FDocument = ADocument; }
    THorizontalVertical* Owner() const { return FOwner; }
    int32_t Count() const { return int32_t(FMembers.size()); }
    TAbstractObject* Member(int32_t Index) const { return FMembers[size_t(Index)]; }
    const std::vector<TAbstractObject*>& Members() const { return FMembers; }
    void Append(TAbstractObject* Member);
    void InsertAfter(int32_t Index, TAbstractObject* Member);
    void Clear();

    // The flat list of slanted lines.
    TSpatialLine* AddLine(const TSpatialPoint& P, const TSpatialPoint& Q);
    void SplitSlantedLinesAt(const TSpatialPoint& P);
    TSpatialLine* FindSlantedLineAt(const TSpatialPoint& P) const;

    // Calls Visit for every member that stands at Along (within the tolerance) and whose
    // extent across the bucket's axis meets Lo .. Hi widened by the tolerance, in the bucket's
    // order: every connection test of the search needs both, so the others are left out
    // unseen. A bucket holding many members (a row of objects, the virtual locations below 0,
    // a sheet whose coordinates all fall in one bucket) so stays cheap. A small bucket is
    // walked whole.
    template <class F> void ForEachAcross(int32_t Along, int32_t Lo, int32_t Hi, F&& Visit) const;

private:
    friend class THorizontalVertical;
    struct TAcross {
        int32_t Along;
        int32_t Lo;
        int32_t Hi;
        int32_t Position;
    };
    void BuildAcross() const;
    void CollectAcross(int32_t Along, int32_t Lo, int32_t Hi, std::vector<int32_t>& Positions) const;

    TSourceDocument* FDocument;
    THorizontalVertical* FOwner;
    std::vector<TAbstractObject*> FMembers;
    // Made on the first search of a large bucket, dropped by every change.
    mutable std::unique_ptr<std::vector<TAcross>> FAcross;
    mutable int32_t FLongest = 0;
    mutable std::vector<int32_t> FPositions;
};

// Lines or net items of one axis: vertical lines and items by X (ByX) or horizontal lines
// and items by Y.
class THorizontalVertical {
public:
    explicit THorizontalVertical(bool AByX);
    ~THorizontalVertical();
    THorizontalVertical(const THorizontalVertical&) = delete;
    THorizontalVertical& operator=(const THorizontalVertical&) = delete;

    void Reset();
    void SetDocument(TSourceDocument* ADocument);
    TSourceDocument* Document() const { return FDocument; }
    bool ByX() const { return FByX; }
    static constexpr int32_t BucketCount() { return cSpatialBucketCount; }
    TSpatialLineArray* Bucket(int32_t Index) const;
    TSpatialLineArray* Slot(int32_t C) const { return FBuckets[size_t(SpatialBucketIndex(C))]; }
    // Nothing below 0 or above 650000000.
    TSpatialLineArray* Lookup(int32_t C) const;
    TSpatialLineArray* EnsureBucket(int32_t C);
    const std::vector<TSpatialLineArray*>& Created() const { return FCreatedOrder; }

    void AddItem(int32_t C, TAbstractObject* Item);
    TSpatialLine* AddHorizontalLine(const TSpatialPoint& P, const TSpatialPoint& Q);
    TSpatialLine* AddVerticalLine(const TSpatialPoint& P, const TSpatialPoint& Q);
    void SplitHorizontalLinesAt(const TSpatialPoint& P);
    void SplitVerticalLinesAt(const TSpatialPoint& P);
    TSpatialLine* FindHorizontalLineAt(const TSpatialPoint& P) const;
    TSpatialLine* FindVerticalLineAt(const TSpatialPoint& P) const;

    // A member's coordinate along this index's axis and its extent across it.
    int32_t AlongOf(TAbstractObject* Member) const;
    void AcrossOf(TAbstractObject* Member, int32_t& Lo, int32_t& Hi) const;

private:
    TSpatialLine* AddStraightLine(int32_t C, TSpatialLine* Line);
    void AppendWithNeighbour(int32_t C, TAbstractObject* Member);
    void SplitLinesAt(const TSpatialPoint& P);
    void SplitInBucket(TSpatialLineArray* Bucket, const TSpatialPoint& P);
    TSpatialLine* FindLineThrough(const TSpatialPoint& P) const;

    bool FByX;
    TSourceDocument* FDocument = nullptr;
    std::array<TSpatialLineArray*, cSpatialBucketCount> FBuckets{};
    std::vector<std::unique_ptr<TSpatialLineArray>> FCreated;
    std::vector<TSpatialLineArray*> FCreatedOrder;
};

// Net items by X and by Y.
class TSpatialObjectArray {
public:
    TSpatialObjectArray();
    void SetDocument(TSourceDocument* ADocument);
    void SetUnitSystem(int32_t Index) { SetSpatialToleranceIndex(Index); }
    void Reset();
    void AddItem(TNetItem* Item);
    bool HasItemAt(const TSpatialPoint& P) const;

    THorizontalVertical ByY;
    THorizontalVertical ByX;
    TSourceDocument* Document = nullptr;
};

// Points where lines are cut.
class TLineBreakPoints {
public:
    void AddPoint(const TSpatialPoint& P) { FPoints.push_back(P); }
    void Clear() { FPoints.clear(); }
    int32_t Count() const { return int32_t(FPoints.size()); }
    const TSpatialPoint& Point(int32_t Index) const { return FPoints[size_t(Index)]; }

private:
    std::vector<TSpatialPoint> FPoints;
};

TSpatialPoint LineFirstCorner(const TSpatialLine& Line);
TSpatialPoint LineSecondCorner(const TSpatialLine& Line);
TSpatialPoint ItemLocation(const TNetItem& Item);

template <class F>
void TSpatialLineArray::ForEachAcross(int32_t Along, int32_t Lo, int32_t Hi, F&& Visit) const {
    // A small bucket is cheaper to walk than to index.
    if (FMembers.size() <= 16 || !FOwner) {
        for (size_t i = 0; i < FMembers.size(); ++i)
            Visit(FMembers[i]);
        return;
    }
    std::vector<int32_t> positions;
    positions.swap(FPositions);
    CollectAcross(Along, Lo, Hi, positions);
    for (int32_t position : positions)
        Visit(FMembers[size_t(position)]);
    positions.swap(FPositions);
}

} // namespace atlasdesk
