/*
 * Files lines and net items in buckets along one axis, cuts lines at given points and finds what
 * lies at a point. A member goes into the bucket of its coordinate and, when the tolerance reaches
 * over the bucket's edge, into the neighbouring one too, so a point query reads a single bucket.
 * Buckets of more than 16 members are searched through a sorted index that is built on demand and
 * dropped by every insertion. A cut shortens the line in place and lets the document own a second
 * line for the rest. The process-wide tolerance must be set before members are filed, because it
 * decides their buckets.
 */
#include "atlasdesk/documents/SpatialIndex.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/DesignIntent.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/TextCompare.h"
#include "rtl/idl/SchServerInterfaces.h"

namespace atlasdesk {

namespace {

constexpr int32_t cTolerances[] = {0, 20000};
int32_t gToleranceIndex = 0;

// Without a document there is no owner for the line, so none is made and callers must expect null.
TSpatialLine* NewLine(TSourceDocument* Document, const TSpatialPoint& P, const TSpatialPoint& Q) {
    if (!Document) return nullptr;
    auto* line = new TSpatialLine(Document);
    line->LX = P.X;
    line->LY = P.Y;
    line->HX = Q.X;
    line->HY = Q.Y;
    // The document frees its spatial objects with its model.
    Document->SpatialObjects.Add(line);
    return line;
}

// A piece from P to the split line's second corner, standing for the same editor object.
TSpatialLine* SplitOff(TSpatialLine& Line, const TSpatialPoint& P) {
    // The second corner has to be read before HX and HY are overwritten below. With no document
    // the line stays whole.
    TSpatialLine* piece = NewLine(Line.OwnerDocument, P, LineSecondCorner(Line));
    if (!piece) return nullptr;
    piece->SCHObjectHandle = Line.SCHObjectHandle;
    Line.HX = P.X;
    Line.HY = P.Y;
    return piece;
}

} // namespace

void SetSpatialToleranceIndex(int32_t Index) {
    // An index outside the table selects tolerance 0, which keeps the table read in
    // SpatialTolerance within bounds.
    gToleranceIndex = (Index >= 0 && Index < int32_t(std::size(cTolerances))) ? Index : 0;
}
int32_t SpatialToleranceIndex() {
    return gToleranceIndex;
}
int32_t SpatialTolerance() {
    return cTolerances[gToleranceIndex];
}

int32_t SpatialBucketIndex(int32_t C) {
    // Bucket 0 takes everything below 100000, negative coordinates included; 250000 gives 2, and
    // 650000000 gives 6500, the last bucket.
    const int32_t index = C / cSpatialBucketWidth;
    if (index < 0) return 0;
    return std::min(index, cSpatialBucketCount - 1);
}

bool PointsMatch(const TSpatialPoint& A, const TSpatialPoint& B) {
    const int64_t t = SpatialTolerance();
    return AbsDiff(A.X, B.X) <= t && AbsDiff(A.Y, B.Y) <= t;
}

double PointDistance(const TSpatialPoint& A, const TSpatialPoint& B) {
    // Converting to double before subtracting avoids integer overflow for far apart points. The
    // cap of 32000 lies above the largest tolerance, 20000, so it cannot turn a miss into a hit.
    const double dx = double(A.X) - double(B.X), dy = double(A.Y) - double(B.Y);
    return std::min(std::sqrt(dx * dx + dy * dy), 32000.0);
}

double SegmentDistance(const TSpatialPoint& P, TSpatialPoint A, TSpatialPoint B) {
    const double px = P.X, py = P.Y;
    // Upright and level segments are handled first, which also keeps the slope below from dividing
    // by zero. A segment of length zero ends here too.
    if (A.X == B.X) {
        if (A.Y > B.Y) std::swap(A, B);
        if (py >= A.Y && py <= B.Y) return std::fabs(px - A.X);
        return py < A.Y ? PointDistance(A, P) : PointDistance(B, P);
    }
    if (A.Y == B.Y) {
        if (A.X > B.X) std::swap(A, B);
        if (px >= A.X && px <= B.X) return std::fabs(py - A.Y);
        return px < A.X ? PointDistance(A, P) : PointDistance(B, P);
    }
    if (A.X > B.X) std::swap(A, B);
    const double x1 = A.X, y1 = A.Y;
    const double m = (double(B.Y) - y1) / (double(B.X) - x1);
    // X of the perpendicular foot of P on the line through A and B. For A (0,0), B (10,10) and P
    // (10,0) the slope is 1, the foot is 5 and the distance about 7.07. A foot beyond an end means
    // that end is the nearest point.
    const double foot = (px + m * py + m * m * x1 - m * y1) / (1 + m * m);
    if (foot < x1) return PointDistance(A, P);
    if (foot > B.X) return PointDistance(B, P);
    return std::min(std::fabs(m * (px - x1) - (py - y1)) / std::sqrt(1 + m * m), 32000.0);
}

bool SegmentHit(const TSpatialPoint& P, const TSpatialPoint& A, const TSpatialPoint& B, int32_t H) {
    const int64_t h = H;
    // Rejects cheaply when both ends lie on the same side of P by H or more. The comparison
    // includes equality, so with H = 0 a slanted segment is hit only strictly between its ends,
    // and an upright or level one is never hit.
    auto outside = [&](int64_t a, int64_t b, int64_t p) {
        return (a - h >= p && b - h >= p) || (a + h <= p && b + h <= p);
    };
    if (outside(A.X, B.X, P.X) || outside(A.Y, B.Y, P.Y)) return false;
    return SegmentDistance(P, A, B) <= double(H);
}

TSpatialPoint LineFirstCorner(const TSpatialLine& Line) {
    return {Line.LX, Line.LY};
}
TSpatialPoint LineSecondCorner(const TSpatialLine& Line) {
    return {Line.HX, Line.HY};
}
TSpatialPoint ItemLocation(const TNetItem& Item) {
    return {Item.LocationX, Item.LocationY};
}

// ---- TSpatialLineArray

TSpatialLineArray::TSpatialLineArray(TSourceDocument* ADocument, THorizontalVertical* AOwner)
    : FDocument(ADocument)
    , FOwner(AOwner) {
    FMembers.reserve(5);
}

TSpatialLineArray::~TSpatialLineArray() = default;

void TSpatialLineArray::Append(TAbstractObject* Member) {
    FMembers.push_back(Member);
    // The index stores positions and extents, so any change to the members makes it stale.
    FAcross.reset();
}

void TSpatialLineArray::InsertAfter(int32_t Index, TAbstractObject* Member) {
    FMembers.insert(FMembers.begin() + Index + 1, Member);
    FAcross.reset();
}

void TSpatialLineArray::Clear() {
    FMembers.clear();
    FAcross.reset();
}

// Needs an owner, which supplies the axis; the flat list of slanted lines has none and must not
// come here.
void TSpatialLineArray::BuildAcross() const {
    FAcross = std::make_unique<std::vector<TAcross>>();
    FAcross->reserve(FMembers.size());
    FLongest = 0;
    for (size_t i = 0; i < FMembers.size(); ++i) {
        int32_t lo = 0, hi = 0;
        FOwner->AcrossOf(FMembers[i], lo, hi);
        FAcross->push_back({FOwner->AlongOf(FMembers[i]), lo, hi, int32_t(i)});
        // The longest extent tells CollectAcross how far back a member may start and still reach
        // the searched range. The difference is taken in 64 bits because two int32 ends can lie
        // further apart than int32 holds.
        FLongest = int32_t(std::min<int64_t>(std::max<int64_t>(FLongest, int64_t(hi) - lo), INT32_MAX));
    }
    std::sort(FAcross->begin(), FAcross->end(), [](const TAcross& A, const TAcross& B) {
        if (A.Along != B.Along) return A.Along < B.Along;
        return A.Lo != B.Lo ? A.Lo < B.Lo : A.Position < B.Position;
    });
}

void TSpatialLineArray::CollectAcross(int32_t Along, int32_t Lo, int32_t Hi,
                                      std::vector<int32_t>& Positions) const {
    Positions.clear();
    if (!FAcross) BuildAcross();
    const int64_t t = SpatialTolerance();
    // No member is longer than FLongest, so one starting before this cannot reach the range. With
    // tolerance 0, a longest extent of 300 and a search at 1000, the scan starts at 700: a line
    // from 600 ends at 900 at the latest.
    const int64_t from = int64_t(Lo) - t - FLongest, to = int64_t(Hi) + t, low = int64_t(Lo) - t;
    const int64_t last = int64_t(Along) + t;
    const auto end = FAcross->end();
    // Each coordinate along the axis within the tolerance, and in it the members by their
    // extent across.
    auto group = std::lower_bound(FAcross->begin(), end, int64_t(Along) - t,
                                  [](const TAcross& A, int64_t V) { return A.Along < V; });
    while (group != end && group->Along <= last) {
        const int32_t along = group->Along;
        auto it = std::lower_bound(
            group, end, from, [along](const TAcross& A, int64_t V) { return A.Along == along && A.Lo < V; });
        for (; it != end && it->Along == along && it->Lo <= to; ++it)
            if (it->Hi >= low) Positions.push_back(it->Position);
        // Jumps to the next distinct coordinate along the axis; with tolerance 0 there is at most
        // one group.
        group = std::upper_bound(it, end, along, [](int32_t V, const TAcross& A) { return V < A.Along; });
    }
    // Hits were gathered by coordinate; sorting the positions restores the bucket's order, so
    // visitors see members in the same sequence as in a plain walk.
    std::sort(Positions.begin(), Positions.end());
}

TSpatialLine* TSpatialLineArray::AddLine(const TSpatialPoint& P, const TSpatialPoint& Q) {
    TSpatialLine* line = NewLine(FDocument, P, Q);
    if (line) Append(line);
    return line;
}

void TSpatialLineArray::SplitSlantedLinesAt(const TSpatialPoint& P) {
    const int32_t t = SpatialTolerance();
    for (int32_t i = 0; i < Count(); ++i) {
        auto* line = static_cast<TSpatialLine*>(FMembers[size_t(i)]);
        // A point matching a corner would cut off a piece no longer than the tolerance, so such
        // lines stay whole.
        if (PointsMatch(P, LineFirstCorner(*line)) || PointsMatch(P, LineSecondCorner(*line))) continue;
        if (!SegmentHit(P, LineFirstCorner(*line), LineSecondCorner(*line), t)) continue;
        if (TSpatialLine* piece = SplitOff(*line, P)) {
            InsertAfter(i, piece);
            // Steps over the piece just inserted, which starts at P and needs no further cut here.
            ++i;
        }
    }
}

// Returns the first match in list order. A point that matches a corner does not count as lying on
// that line.
TSpatialLine* TSpatialLineArray::FindSlantedLineAt(const TSpatialPoint& P) const {
    const int32_t t = SpatialTolerance();
    for (TAbstractObject* member : FMembers) {
        auto* line = static_cast<TSpatialLine*>(member);
        const TSpatialPoint a = LineFirstCorner(*line), b = LineSecondCorner(*line);
        if (!PointsMatch(P, a) && !PointsMatch(P, b) && SegmentHit(P, a, b, t)) return line;
    }
    return nullptr;
}

// ---- THorizontalVertical

THorizontalVertical::THorizontalVertical(bool AByX)
    : FByX(AByX) {}

THorizontalVertical::~THorizontalVertical() = default;

// FBuckets and FCreatedOrder point into the arrays FCreated owns, so all three are emptied
// together. The lines and items themselves are not freed.
void THorizontalVertical::Reset() {
    FCreated.clear();
    FCreatedOrder.clear();
    FBuckets.fill(nullptr);
    FDocument = nullptr;
}

void THorizontalVertical::SetDocument(TSourceDocument* ADocument) {
    // Buckets copy the document when they are created, so those of the previous document have to
    // go first.
    Reset();
    FDocument = ADocument;
}

TSpatialLineArray* THorizontalVertical::Bucket(int32_t Index) const {
    if (Index < 0 || Index >= cSpatialBucketCount) return nullptr;
    return FBuckets[size_t(Index)];
}

TSpatialLineArray* THorizontalVertical::Lookup(int32_t C) const {
    if (C < 0 || C > cSpatialMaxCoordinate) return nullptr;
    return Slot(C);
}

TSpatialLineArray* THorizontalVertical::EnsureBucket(int32_t C) {
    // The slot is a reference into FBuckets, so assigning it registers the bucket. The arrays live
    // on the heap and keep their addresses while FCreated grows.
    TSpatialLineArray*& slot = FBuckets[size_t(SpatialBucketIndex(C))];
    if (!slot) {
        FCreated.push_back(std::make_unique<TSpatialLineArray>(FDocument, this));
        slot = FCreated.back().get();
        FCreatedOrder.push_back(slot);
    }
    return slot;
}

int32_t THorizontalVertical::AlongOf(TAbstractObject* Member) const {
    // Whatever is not a spatial line is taken for a net item, so nothing else may be filed here.
    if (Member->ObjectId == eIdSpatialLine) {
        auto* line = static_cast<TSpatialLine*>(Member);
        return FByX ? line->LX : line->LY;
    }
    auto* item = static_cast<TNetItem*>(Member);
    return FByX ? item->LocationX : item->LocationY;
}

void THorizontalVertical::AcrossOf(TAbstractObject* Member, int32_t& Lo, int32_t& Hi) const {
    if (Member->ObjectId == eIdSpatialLine) {
        auto* line = static_cast<TSpatialLine*>(Member);
        Lo = FByX ? line->LY : line->LX;
        Hi = FByX ? line->HY : line->HX;
        // Lo and Hi come out ordered whichever way the line runs; an item has an extent of zero.
        if (Lo > Hi) std::swap(Lo, Hi);
        return;
    }
    auto* item = static_cast<TNetItem*>(Member);
    Lo = Hi = FByX ? item->LocationY : item->LocationX;
}

// With tolerance 20000, a member at 110000 goes into buckets 1 and 0, one at 190000 into 1 and 2,
// and one at 150000 only into 1. One neighbour is enough, because twice the tolerance is less than
// a bucket's width.
void THorizontalVertical::AppendWithNeighbour(int32_t C, TAbstractObject* Member) {
    const int64_t t = SpatialTolerance();
    TSpatialLineArray* own = EnsureBucket(C);
    own->Append(Member);
    const auto clampC = [](int64_t V) { return int32_t(std::clamp<int64_t>(V, INT32_MIN, INT32_MAX)); };
    if (TSpatialLineArray* below = EnsureBucket(clampC(C - t)); below != own)
        below->Append(Member);
    else if (TSpatialLineArray* above = EnsureBucket(clampC(C + t)); above != own)
        above->Append(Member);
}

void THorizontalVertical::AddItem(int32_t C, TAbstractObject* Item) {
    AppendWithNeighbour(C, Item);
}

TSpatialLine* THorizontalVertical::AddStraightLine(int32_t C, TSpatialLine* Line) {
    if (Line) AppendWithNeighbour(C, Line);
    return Line;
}

TSpatialLine* THorizontalVertical::AddHorizontalLine(const TSpatialPoint& P, const TSpatialPoint& Q) {
    if (P.Y != Q.Y) return nullptr;
    // Ordering the ends gives LX <= HX, which SplitInBucket and FindLineThrough rely on without
    // checking; AddVerticalLine does the same for Y.
    const int32_t x1 = std::min(P.X, Q.X), x2 = std::max(P.X, Q.X);
    return AddStraightLine(P.Y, NewLine(EnsureBucket(P.Y)->Document(), {x1, P.Y}, {x2, P.Y}));
}

TSpatialLine* THorizontalVertical::AddVerticalLine(const TSpatialPoint& P, const TSpatialPoint& Q) {
    if (P.X != Q.X) return nullptr;
    const int32_t y1 = std::min(P.Y, Q.Y), y2 = std::max(P.Y, Q.Y);
    return AddStraightLine(P.X, NewLine(EnsureBucket(P.X)->Document(), {P.X, y1}, {P.X, y2}));
}

// Casts every member to a line, so it may only run on an index that holds no net items.
void THorizontalVertical::SplitInBucket(TSpatialLineArray* Bucket, const TSpatialPoint& P) {
    const int64_t t = SpatialTolerance();
    const int32_t along = FByX ? P.X : P.Y, across = FByX ? P.Y : P.X;
    std::vector<TAbstractObject*>& members = Bucket->FMembers;
    auto splits = [&](TSpatialLine* line) {
        const int32_t lineAlong = FByX ? line->LX : line->LY;
        const int32_t lo = FByX ? line->LY : line->LX, hi = FByX ? line->HY : line->HX;
        // The tolerance applies along the axis only; across it the point must lie strictly between
        // the ends. After a cut both halves merely end at P, so the same point cannot cut them
        // again.
        return AbsDiff(lineAlong, along) <= t && lo < across && across < hi;
    };
    auto splitAt = [&](size_t i) {
        auto* line = static_cast<TSpatialLine*>(members[i]);
        const int32_t first = FByX ? line->LX : line->LY;
        // Both halves take P's exact coordinates. With tolerance 20000, a vertical line at X
        // 100000 from Y 0 to 500, cut at (115000, 200), becomes (100000,0)-(115000,200) and
        // (115000,200)-(100000,500).
        TSpatialLine* piece = SplitOff(*line, P);
        if (!piece) return false;
        Bucket->InsertAfter(int32_t(i), piece);
        const auto clampC = [](int64_t V) { return int32_t(std::clamp<int64_t>(V, INT32_MIN, INT32_MAX)); };
        // The original line may also sit in a neighbouring bucket, so the piece has to be added
        // there as well. Using the line's own coordinate finds that other bucket from either side,
        // and the append drops its index, which still holds the old extent.
        if (TSpatialLineArray* below = Slot(clampC(first - t)); below && below != Bucket)
            below->Append(piece);
        else if (TSpatialLineArray* above = Slot(clampC(first + t)); above && above != Bucket)
            above->Append(piece);
        return true;
    };
    if (members.size() <= 16) {
        for (size_t i = 0; i < members.size(); ++i)
            if (splits(static_cast<TSpatialLine*>(members[i])) && splitAt(i)) ++i;
        return;
    }
    // A large bucket (a row of wires) is searched across its axis: only lines holding the
    // point strictly inside can split. One such line is split where it stands; several
    // are walked in the bucket's order, as the plain walk would.
    std::vector<int32_t> positions;
    // All hits are gathered before the first cut, since inserting a piece drops the index and
    // moves later members.
    Bucket->CollectAcross(along, across, across, positions);
    std::vector<size_t> hits;
    for (int32_t position : positions)
        if (splits(static_cast<TSpatialLine*>(members[size_t(position)]))) hits.push_back(size_t(position));
    // Each cut inserts one piece behind its line and moves later hits up by one: with hits 3 and
    // 7, the second line is found at 8. This needs the hits in ascending order.
    size_t shift = 0;
    for (size_t position : hits)
        if (splitAt(position + shift)) ++shift;
}

void THorizontalVertical::SplitLinesAt(const TSpatialPoint& P) {
    const int64_t t = SpatialTolerance();
    const int32_t along = FByX ? P.X : P.Y;
    TSpatialLineArray* first = Slot(along);
    if (first) SplitInBucket(first, P);
    const auto clampC = [](int64_t V) { return int32_t(std::clamp<int64_t>(V, INT32_MIN, INT32_MAX)); };
    // A line filed in both buckets was already cut in the first pass and now ends at P, so this
    // pass leaves it alone. Slot creates no bucket, so empty neighbours are skipped.
    if (TSpatialLineArray* below = Slot(clampC(along - t)); below && below != first)
        SplitInBucket(below, P);
    else if (TSpatialLineArray* above = Slot(clampC(along + t)); above && above != first)
        SplitInBucket(above, P);
}

// The axis comes from FByX, not from the method's name, so this belongs on an index by Y and its
// vertical twin on one by X.
void THorizontalVertical::SplitHorizontalLinesAt(const TSpatialPoint& P) {
    SplitLinesAt(P);
}
void THorizontalVertical::SplitVerticalLinesAt(const TSpatialPoint& P) {
    SplitLinesAt(P);
}

// Exact, ends included, no tolerance.
TSpatialLine* THorizontalVertical::FindLineThrough(const TSpatialPoint& P) const {
    const int32_t along = FByX ? P.X : P.Y, across = FByX ? P.Y : P.X;
    TSpatialLineArray* bucket = Slot(along);
    if (!bucket) return nullptr;
    // Only the lines that reach across to the point can hold it: a reader asks for every
    // item it places, so a bucket of many lines must not be walked whole each time.
    TSpatialLine* found = nullptr;
    bucket->ForEachAcross(along, across, across, [&](TAbstractObject* member) {
        // The walk cannot be stopped early, so later members are ignored once the first match is
        // found.
        if (found) return;
        auto* line = static_cast<TSpatialLine*>(member);
        // Both ends are compared, since a cut at a point beside the axis moves one end to that
        // point's coordinate. The full test is needed because a small bucket passes all its
        // members unfiltered.
        const bool onAxis =
            FByX ? (line->LX == along && line->HX == along) : (line->LY == along && line->HY == along);
        const int32_t lo = FByX ? line->LY : line->LX, hi = FByX ? line->HY : line->HX;
        if (onAxis && lo <= across && across <= hi) found = line;
    });
    return found;
}

TSpatialLine* THorizontalVertical::FindHorizontalLineAt(const TSpatialPoint& P) const {
    return FindLineThrough(P);
}
TSpatialLine* THorizontalVertical::FindVerticalLineAt(const TSpatialPoint& P) const {
    return FindLineThrough(P);
}

// ---- TSpatialObjectArray

TSpatialObjectArray::TSpatialObjectArray()
    : ByY(false)
    , ByX(true) {}

void TSpatialObjectArray::SetDocument(TSourceDocument* ADocument) {
    Document = ADocument;
    ByY.SetDocument(ADocument);
    ByX.SetDocument(ADocument);
    InterfacePtr<ISch_Document> schDocument;
    // Binding a document changes the tolerance for the whole process. If there is no editor
    // object, or it does not offer this interface, the previous tolerance stays in force.
    if (ADocument && ADocument->SCHObjectHandle && Supports(ADocument->SCHObjectHandle, schDocument))
        SetSpatialToleranceIndex(int32_t(schDocument->GetState_UnitSystem()));
}

// Leaves the process-wide tolerance as it is.
void TSpatialObjectArray::Reset() {
    Document = nullptr;
    ByY.Reset();
    ByX.Reset();
}

// The item is filed under its location at this moment; moving it later does not move it between
// buckets.
void TSpatialObjectArray::AddItem(TNetItem* Item) {
    ByY.AddItem(Item->LocationY, Item);
    ByX.AddItem(Item->LocationX, Item);
}

bool TSpatialObjectArray::HasItemAt(const TSpatialPoint& P) const {
    // Lookup finds nothing for an X outside 0 .. 650000000, although AddItem files such items in
    // the first or last bucket.
    TSpatialLineArray* bucket = ByX.Lookup(P.X);
    if (!bucket) return false;
    bool found = false;
    bucket->ForEachAcross(P.X, P.Y, P.Y, [&](TAbstractObject* member) {
        if (!found && PointsMatch(P, ItemLocation(*static_cast<TNetItem*>(member)))) found = true;
    });
    return found;
}

} // namespace atlasdesk
