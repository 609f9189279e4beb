/*
 * Finds the net labels that belong to one pin alone, by geometry. PinOwnLabels sorts the sheet's
 * children, grows a set of points from the pin's outer end through the wires that pass over them,
 * then tests everything else against the points and wires reached. A sharer found there makes the
 * answer empty, so a caller can't tell a shared net from one without labels. Nothing is kept
 * between calls.
 */
#include "editors/sch/SchNets.h"

#include <set>

namespace sch_editor {

namespace {

using TPoint = std::pair<int32_t, int32_t>;

TPoint Key(const sch::TLocation& P) {
    return {P.X, P.Y};
}

// Whether P lies on the segment A-B (the sheet's wires run on the grid, mostly straight).
bool OnSegment(const sch::TLocation& A, const sch::TLocation& B, const sch::TLocation& P) {
    // Zero when P is in line with A and B; the range test then keeps it between them. On
    // (0,0)-(10,0), both (5,0) and (12,0) give zero, but only (5,0) is within.
    const int64_t cross = int64_t(B.X - A.X) * (P.Y - A.Y) - int64_t(B.Y - A.Y) * (P.X - A.X);
    return cross == 0 && P.X >= std::min(A.X, B.X) && P.X <= std::max(A.X, B.X) &&
           P.Y >= std::min(A.Y, B.Y) && P.Y <= std::max(A.Y, B.Y);
}

} // namespace

sch::TLocation PinConnectionPoint(const TSchPin& Pin) {
    static const int32_t dx[] = {1, 0, -1, 0}, dy[] = {0, 1, 0, -1};
    // The mask keeps the index inside the two tables. Orientation 1 with a length of 100 puts the
    // point 100 above Location.
    const int q = int(Pin.Orientation) & 3;
    return sch::TLocation{Pin.Location.X + dx[q] * Pin.PinLength, Pin.Location.Y + dy[q] * Pin.PinLength};
}

std::vector<TSchMark*> PinOwnLabels(const TSchSheet& Sheet, const TSchPin& Pin) {
    std::vector<TSchWire*> wires;
    std::vector<TSchMark*> marks;
    std::vector<sch::TLocation> pins; // the other pins' connection points
    std::vector<TSchPort*> ports;
    for (const auto& child : Sheet.Children) {
        if (auto* wire = dynamic_cast<TSchWire*>(child.Get()); wire && wire->ObjectId == sch::eWire)
            wires.push_back(wire);
        else if (auto* mark = dynamic_cast<TSchMark*>(child.Get()))
            marks.push_back(mark);
        else if (auto* port = dynamic_cast<TSchPort*>(child.Get()))
            ports.push_back(port);
        else if (auto* component = dynamic_cast<TSchComponent*>(child.Get())) {
            for (const auto& part : component->Children)
                if (auto* other = dynamic_cast<const TSchPin*>(part.Get()); other && other != &Pin)
                    pins.push_back(PinConnectionPoint(*other));
            component->EachBodyPin(
                [&](const TSchBodyPin&, const TSchPlacedPin& APlaced) { pins.push_back(APlaced.Hot); });
        }
    }
    // The wires joined to the pin, grown from its point until no wire is added.
    std::set<TPoint> points{Key(PinConnectionPoint(Pin))};
    std::vector<TSchWire*> joined;
    std::vector<bool> taken(wires.size(), false);
    const auto touches = [&](const TSchWire& Wire) {
        for (const TPoint& p : points)
            for (size_t i = 1; i < Wire.Vertices.size(); ++i)
                if (OnSegment(Wire.Vertices[i - 1], Wire.Vertices[i], sch::TLocation{p.first, p.second}))
                    return true;
        return false;
    };
    // A wire passed over early may touch one taken later, so passes repeat until one adds nothing.
    // With the pin on the second wire and the first joined to it, the second pass takes the first.
    for (bool grew = true; grew;) {
        grew = false;
        for (size_t i = 0; i < wires.size(); ++i)
            if (!taken[i] && touches(*wires[i])) {
                taken[i] = grew = true;
                joined.push_back(wires[i]);
                for (const sch::TLocation& v : wires[i]->Vertices)
                    points.insert(Key(v));
            }
    }
    const auto reached = [&](const sch::TLocation& P) {
        if (points.count(Key(P))) return true;
        for (const TSchWire* wire : joined)
            for (size_t i = 1; i < wire->Vertices.size(); ++i)
                if (OnSegment(wire->Vertices[i - 1], wire->Vertices[i], P)) return true;
        return false;
    };
    for (const sch::TLocation& other : pins)
        if (reached(other)) return {};
    for (const TSchPort* port : ports)
        if (reached(port->Location)) return {};
    std::vector<TSchMark*> labels;
    for (TSchMark* mark : marks) {
        if (!reached(mark->Location)) continue;
        if (mark->ObjectId == sch::ePowerObject) return {};
        if (mark->ObjectId != sch::eNetLabel) continue;
        // One reached label without text of its own in the file empties the whole answer, even
        // when others were already found.
        if (mark->Implied || mark->TextToken.Begin == mark->TextToken.End) return {};
        labels.push_back(mark);
    }
    return labels;
}

} // namespace sch_editor
