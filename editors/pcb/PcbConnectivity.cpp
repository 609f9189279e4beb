#include "editors/pcb/PcbConnectivity.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <QPolygonF>

#include "rtl/idl/PCBServerInterfaces.h"

namespace pcb_editor {

namespace {

bool IsCopper(uint32_t L) {
    return L >= eV6_TopLayer && L <= eV6_BottomLayer;
}

// The copper layers an object stands on: a via all from its top to its bottom one, a
// through-hole pad all of them.
bool OnLayer(const TPcbObject& O, uint32_t L) {
    switch (O.Kind) {
    case eViaObject:
    case ePadObject: {
        if (O.Kind == ePadObject && (O.Layer == eV6_MultiLayer || O.Drill > 0)) return true;
        if (O.Layers.empty()) return O.Layer == L;
        uint32_t low = eV6_BottomLayer, high = eV6_TopLayer;
        for (uint32_t l : O.Layers)
            if (IsCopper(l)) low = std::min(low, l), high = std::max(high, l);
        return O.Kind == eViaObject ? L >= low && L <= high
                                    : std::find(O.Layers.begin(), O.Layers.end(), L) != O.Layers.end();
    }
    default:
        return O.Layer == L;
    }
}

// The points of an object's copper that another's may touch, with how far the copper reaches
// around them; a track's and an arc's line between them.
struct TShape {
    std::vector<QPointF> Points;
    double Reach = 0;
    bool Line = false;
};

TShape ShapeOf(const TPcbObject& O) {
    TShape s;
    switch (O.Kind) {
    case eTrackObject:
        s.Points = {QPointF(O.X, O.Y), QPointF(O.X2, O.Y2)};
        s.Reach = O.Width / 2.0, s.Line = true;
        break;
    case eArcObject:
        s.Points = {QPointF(O.X, O.Y), QPointF(O.MidX, O.MidY), QPointF(O.X2, O.Y2)};
        s.Reach = O.Width / 2.0, s.Line = true;
        break;
    case eViaObject:
        s.Points = {QPointF(O.X, O.Y)};
        s.Reach = O.SizeX / 2.0;
        break;
    case ePadObject:
        s.Points = {QPointF(O.X, O.Y)};
        s.Reach = std::max(O.SizeX, O.SizeY) / 2.0;
        break;
    default:
        break;
    }
    return s;
}

double Distance(const QPointF& P, const QPointF& A, const QPointF& B) {
    const QPointF d = B - A;
    const double length = d.x() * d.x() + d.y() * d.y();
    const double t = length > 0 ? std::clamp(QPointF::dotProduct(P - A, d) / length, 0.0, 1.0) : 0.0;
    const QPointF q = A + t * d - P;
    return std::hypot(q.x(), q.y());
}

// How near a point comes to the shape's centre line (or points).
double Distance(const QPointF& P, const TShape& S) {
    double best = INFINITY;
    if (S.Line)
        for (size_t i = 0; i + 1 < S.Points.size(); ++i)
            best = std::min(best, Distance(P, S.Points[i], S.Points[i + 1]));
    else
        for (const QPointF& q : S.Points)
            best = std::min(best, std::hypot(P.x() - q.x(), P.y() - q.y()));
    return best;
}

bool Touch(const TPcbObject& A, const TShape& SA, const TPcbObject& B, const TShape& SB) {
    if (A.Kind == ePolyObject || B.Kind == ePolyObject) {
        const TPcbObject& zone = A.Kind == ePolyObject ? A : B;
        const TPcbObject& other = A.Kind == ePolyObject ? B : A;
        const TShape& shape = A.Kind == ePolyObject ? SB : SA;
        if (other.Kind == ePolyObject || !IsCopper(zone.Layer) || !OnLayer(other, zone.Layer)) return false;
        for (const std::vector<QPointF>& fill : zone.Fills) {
            const QPolygonF polygon(QList<QPointF>(fill.begin(), fill.end()));
            for (const QPointF& p : shape.Points)
                if (polygon.containsPoint(p, Qt::OddEvenFill)) return true;
        }
        return false;
    }
    bool shared = false;
    for (uint32_t l = eV6_TopLayer; l <= eV6_BottomLayer && !shared; ++l)
        shared = OnLayer(A, l) && OnLayer(B, l);
    if (!shared) return false;
    // A little slack for the file's rounding to nanometres.
    const double reach = SA.Reach + SB.Reach + 2;
    for (const QPointF& p : SA.Points)
        if (Distance(p, SB) <= reach) return true;
    for (const QPointF& p : SB.Points)
        if (Distance(p, SA) <= reach) return true;
    return false;
}

} // namespace

std::vector<std::vector<TPcbObject*>> NetPieces(const TPcbBoard& ABoard, const TPcbObject& ANet) {
    std::vector<TPcbObject*> items;
    for (uint8_t kind : {uint8_t(ePadObject), uint8_t(eTrackObject), uint8_t(eArcObject), uint8_t(eViaObject),
                         uint8_t(ePolyObject)})
        for (TPcbObject* o : ABoard.OfKind(kind))
            if (o->Net == &ANet && !o->Graphic) items.push_back(o);
    std::vector<TShape> shapes;
    for (const TPcbObject* o : items)
        shapes.push_back(ShapeOf(*o));
    std::vector<size_t> parent(items.size());
    std::iota(parent.begin(), parent.end(), size_t(0));
    const auto root = [&](size_t i) {
        while (parent[i] != i)
            i = parent[i] = parent[parent[i]];
        return i;
    };
    for (size_t i = 0; i < items.size(); ++i)
        for (size_t j = i + 1; j < items.size(); ++j)
            if (root(i) != root(j) && Touch(*items[i], shapes[i], *items[j], shapes[j]))
                parent[root(i)] = root(j);
    std::vector<std::vector<TPcbObject*>> pieces;
    std::vector<long> pieceOf(items.size(), -1);
    for (size_t i = 0; i < items.size(); ++i) {
        const size_t r = root(i);
        if (pieceOf[r] < 0) {
            pieceOf[r] = long(pieces.size());
            pieces.emplace_back();
        }
        pieces[size_t(pieceOf[r])].push_back(items[i]);
    }
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const auto& A, const auto& B) { return A.size() > B.size(); });
    return pieces;
}

} // namespace pcb_editor
