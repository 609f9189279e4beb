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

// The points of an object's copper that join it to what they lie on (a track's and an arc's
// ends, a via's and a pad's centre), and how far its copper reaches around its centre line
// (a track's, an arc's) or centre (a via's).
struct TShape {
    std::vector<QPointF> Anchors;
    std::vector<QPointF> Line; // a track's or an arc's centre line
    double Reach = 0;
};

TShape ShapeOf(const TPcbObject& O) {
    TShape s;
    switch (O.Kind) {
    case eTrackObject:
        s.Anchors = s.Line = {QPointF(O.X, O.Y), QPointF(O.X2, O.Y2)};
        s.Reach = O.Width / 2.0;
        break;
    case eArcObject:
        s.Anchors = {QPointF(O.X, O.Y), QPointF(O.X2, O.Y2)};
        s.Line = {QPointF(O.X, O.Y), QPointF(O.MidX, O.MidY), QPointF(O.X2, O.Y2)};
        s.Reach = O.Width / 2.0;
        break;
    case eViaObject:
        s.Anchors = {QPointF(O.X, O.Y)};
        s.Reach = O.SizeX / 2.0;
        break;
    case ePadObject:
        s.Anchors = {QPointF(O.X, O.Y)};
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

// Whether the point lies on the object's copper (a little slack for the file's rounding to
// nanometres): a track or arc within its width of its centre line, a via within its circle,
// a pad within its shape turned as the pad is (a round pad within its circle).
bool Hits(const TPcbObject& O, const TShape& S, const QPointF& P) {
    constexpr double slack = 2;
    if (O.Kind == ePadObject) {
        const double a = -O.Rotation * M_PI / 180;
        const double dx = P.x() - O.X, dy = P.y() - O.Y;
        const double x = dx * std::cos(a) - dy * std::sin(a), y = dx * std::sin(a) + dy * std::cos(a);
        if (O.Shape == eCircleShape || (O.Shape == eRounded && O.SizeX == O.SizeY))
            return std::hypot(x, y) <= O.SizeX / 2.0 + slack;
        return std::abs(x) <= O.SizeX / 2.0 + slack && std::abs(y) <= O.SizeY / 2.0 + slack;
    }
    if (!S.Line.empty()) {
        for (size_t i = 0; i + 1 < S.Line.size(); ++i)
            if (Distance(P, S.Line[i], S.Line[i + 1]) <= S.Reach + slack) return true;
        return false;
    }
    return !S.Anchors.empty() &&
           std::hypot(P.x() - S.Anchors[0].x(), P.y() - S.Anchors[0].y()) <= S.Reach + slack;
}

bool Touch(const TPcbObject& A, const TShape& SA, const TPcbObject& B, const TShape& SB) {
    if (A.Kind == ePolyObject || B.Kind == ePolyObject) {
        const TPcbObject& zone = A.Kind == ePolyObject ? A : B;
        const TPcbObject& other = A.Kind == ePolyObject ? B : A;
        const TShape& shape = A.Kind == ePolyObject ? SB : SA;
        if (other.Kind == ePolyObject || !IsCopper(zone.Layer) || !OnLayer(other, zone.Layer)) return false;
        for (const std::vector<QPointF>& fill : zone.Fills) {
            const QPolygonF polygon(QList<QPointF>(fill.begin(), fill.end()));
            for (const QPointF& p : shape.Anchors)
                if (polygon.containsPoint(p, Qt::OddEvenFill)) return true;
        }
        return false;
    }
    bool shared = false;
    for (uint32_t l = eV6_TopLayer; l <= eV6_BottomLayer && !shared; ++l)
        shared = OnLayer(A, l) && OnLayer(B, l);
    if (!shared) return false;
    // Joined where an end (or centre) of one lies on the other's copper.
    for (const QPointF& p : SA.Anchors)
        if (Hits(B, SB, p)) return true;
    for (const QPointF& p : SB.Anchors)
        if (Hits(A, SA, p)) return true;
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
