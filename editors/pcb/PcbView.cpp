/*
 * Draws a PCB board with QPainter and shows it in a Qt widget that pans, zooms, selects components
 * and lets a script wait for a click. The widget asks its source function for the board at the
 * start of an operation, so a null board is an ordinary state. Painting, hit testing and mouse
 * handling share one board-to-view transform, built from the window size, pan and zoom. A script's
 * point choice runs a nested event loop, which mouse, key, hide and destroy events end through a
 * common exit. The painter itself holds no state, and the view passes its own hidden and
 * highlighted sets to it.
 */
#include "editors/pcb/PcbView.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileInfo>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "editors/pcb/PcbRuleCheck.h"
#include "platform/Exception.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/controls/widgets/ProblemBanner.h"
#include "rtl/idl/PCBServerInterfaces.h"
#include "rtl/util/Rt_Param.h"

namespace pcb_editor {

namespace {

const QColor cBackground(0x10, 0x10, 0x18);
const QColor cHighlight(0xFF, 0xFF, 0xFF);
const QColor cSelection(0xFF, 0xE0, 0x40);
const QColor cHole(0x20, 0x20, 0x20);

// Bottom first: what lies on top of the board is drawn last.
int PaintRank(uint32_t Layer) {
    // Inner layers take ranks from 2 upward, counted back from eV6_MidLayer30, so the highest
    // inner id is painted first and eV6_MidLayer1 last of them. The jump to 40 for the top copper
    // leaves all the inner ranks below it.
    if (Layer == eV6_BottomOverlay || Layer == eV6_BottomSolder || Layer == eV6_BottomPaste) return 0;
    if (Layer == eV6_BottomLayer) return 1;
    if (Layer >= eV6_MidLayer1 && Layer <= eV6_MidLayer30) return 2 + int(eV6_MidLayer30 - Layer);
    if (Layer == eV6_TopLayer) return 40;
    if (Layer == eV6_MultiLayer) return 41;
    if (Layer == eV6_TopSolder || Layer == eV6_TopPaste) return 42;
    if (Layer == eV6_TopOverlay) return 43;
    return 44; // mechanical layers: the outline over everything
}

// The shape is built about the origin and then moved, so the turn is about the pad's centre:
// QTransform applies the later rotate() to the points before the earlier translate(). A pad of 100
// by 60 with the rounded shape gets a radius of 30 and becomes an oblong, while equal sides give a
// circle. A via takes this branch whatever its Shape says. Hits() undoes the same placement, so a
// change here needs one there.
QPainterPath PadPath(const TPcbObject& P) {
    QPainterPath path;
    const QRectF r(-P.SizeX / 2.0, -P.SizeY / 2.0, P.SizeX, P.SizeY);
    if (P.Kind == eViaObject || P.Shape == eRounded || P.Shape == eCircleShape) {
        const double radius = std::min(P.SizeX, P.SizeY) / 2.0;
        path.addRoundedRect(r, radius, radius);
    } else if (P.Shape == eRoundedRectangular) {
        const double radius = std::min(P.SizeX, P.SizeY) / 4.0;
        path.addRoundedRect(r, radius, radius);
    } else {
        path.addRect(r);
    }
    QTransform place;
    place.translate(P.X, P.Y);
    place.rotate(-P.Rotation); // counter-clockwise with Y up
    return place.map(path);
}

// The points along an edge of the outline, from one end to the other.
std::vector<QPointF> EdgePoints(const TPcbObject& O) {
    if (O.Kind == eTrackObject) return {QPointF(O.X, O.Y), QPointF(O.X2, O.Y2)};
    if (O.Kind == ePolyObject) {
        std::vector<QPointF> points = O.Outline;
        // Repeating the first point makes the ring's ends meet, which is how BoardOutline()
        // recognises a finished loop.
        if (!points.empty()) points.push_back(points.front());
        return points;
    }
    // An arc in steps of at most five degrees.
    const double sweep = O.EndAngle - O.StartAngle;
    // A quarter circle gives 18 steps and 19 points. The floor of two steps gives even a tiny arc
    // three points, so it keeps a bend, and a full circle ends where it began and closes by
    // itself.
    const int steps = std::max(2, int(std::ceil(std::abs(sweep) / 5)));
    std::vector<QPointF> points;
    for (int i = 0; i <= steps; ++i) {
        const double a = (O.StartAngle + sweep * i / steps) * M_PI / 180;
        points.emplace_back(O.CenterX + O.Radius * std::cos(a), O.CenterY + O.Radius * std::sin(a));
    }
    return points;
}

// Below this height in pixels a text is not drawn: it could not be read.
constexpr double cMinTextPixels = 2;

// The alpha drops to 60 of 255, so dimmed objects still show faintly behind the highlighted ones.
QColor Faded(QColor C, bool Dim) {
    if (Dim) C.setAlpha(60);
    return C;
}

} // namespace

QColor TPcbPainter::LayerColor(uint32_t ALayerId) {
    switch (ALayerId) {
    case eV6_TopLayer:
        return QColor(0xC8, 0x34, 0x34);
    case eV6_BottomLayer:
        return QColor(0x4D, 0x7F, 0xC4);
    case eV6_MultiLayer:
        return QColor(0xC2, 0xC2, 0x00);
    case eV6_TopOverlay:
        return QColor(0xF2, 0xED, 0xA1);
    case eV6_BottomOverlay:
        return QColor(0xE8, 0xB2, 0xA7);
    case eV6_TopSolder:
    case eV6_BottomSolder:
        return QColor(0x84, 0x00, 0x84);
    case eV6_TopPaste:
    case eV6_BottomPaste:
        return QColor(0x80, 0x80, 0x80);
    case eV6_Mechanical1:
        return QColor(0xD0, 0xD2, 0xCD);
    default:
        break;
    }
    if (ALayerId >= eV6_MidLayer1 && ALayerId <= eV6_MidLayer30) {
        static const QColor inner[] = {QColor(0x7F, 0xC8, 0x7F), QColor(0xCE, 0x7D, 0x2C),
                                       QColor(0x4F, 0xCB, 0xCB), QColor(0xDB, 0x62, 0xB4)};
        // The four colours repeat, so the fifth inner layer looks like the first: (5 - 1) % 4 is
        // 0.
        return inner[(ALayerId - eV6_MidLayer1) % 4];
    }
    return QColor(0x70, 0x70, 0x90);
}

// Takes unowned graphic tracks, arcs and polygons on eV6_Mechanical1 and chains them by their
// ends, whatever order and direction they were drawn in. The result is in board units and is empty
// when no loop closes, which callers must allow for.
QPainterPath TPcbPainter::BoardOutline(const TPcbBoard& Board) {
    // The edges of the board's edge layer, joined end to end into closed loops.
    std::vector<std::vector<QPointF>> edges;
    for (uint8_t kind : {uint8_t(eTrackObject), uint8_t(eArcObject), uint8_t(ePolyObject)})
        for (const TPcbObject* o : Board.OfKind(kind))
            if (o->Graphic && !o->Owner && o->Layer == eV6_Mechanical1)
                if (std::vector<QPointF> points = EdgePoints(*o); points.size() >= 2)
                    edges.push_back(std::move(points));
    // Ends a twentieth of a millimetre apart meet.
    const double near = cUnitsPerMm / 20;
    // The tolerance is tested on each axis by itself, so ends meet within a small square and not a
    // circle.
    const auto meet = [&](const QPointF& A, const QPointF& B) {
        return std::abs(A.x() - B.x()) <= near && std::abs(A.y() - B.y()) <= near;
    };
    QPainterPath outline;
    // With odd-even filling a loop inside another becomes a cutout, whichever way round either was
    // drawn.
    outline.setFillRule(Qt::OddEvenFill);
    std::vector<bool> used(edges.size(), false);
    for (size_t first = 0; first < edges.size(); ++first) {
        if (used[first]) continue;
        used[first] = true;
        std::vector<QPointF> loop = edges[first];
        // The chain grows at its back end alone, one edge a round, and the test for closing is
        // made again after each join. It stops when the ends meet or when no unused edge fits.
        for (bool grown = true; grown && !meet(loop.front(), loop.back());) {
            grown = false;
            for (size_t i = 0; i < edges.size() && !grown; ++i) {
                if (used[i]) continue;
                const std::vector<QPointF>& e = edges[i];
                // The edge's first point is the one already at the end of the loop, so it is
                // skipped. An edge drawn the other way is appended in reverse, again without its
                // shared point.
                if (meet(loop.back(), e.front()))
                    loop.insert(loop.end(), e.begin() + 1, e.end());
                else if (meet(loop.back(), e.back()))
                    loop.insert(loop.end(), e.rbegin() + 1, e.rend());
                else
                    continue;
                // Setting grown ends the inner scan, so the next edge is sought from the loop's
                // new end.
                used[i] = grown = true;
            }
        }
        // An edge that closes no loop bounds nothing.
        if (loop.size() >= 3 && meet(loop.front(), loop.back()))
            outline.addPolygon(QPolygonF(QList<QPointF>(loop.begin(), loop.end())));
    }
    return outline;
}

// Returns the transform that puts the board's centre at the target's centre, with the same scale
// both ways. A board of 1000 by 500 units in a target of 220 by 220 pixels counts as 1100 by 550
// with its margin, so the scale is min(0.2, 0.4) = 0.2. An extent under one unit counts as one,
// which keeps an empty board from dividing by zero.
QTransform TPcbPainter::FitBoard(const TPcbBoard& Board, const QRectF& Target) {
    int32_t l = 0, b = 0, r = 0, t = 0;
    Board.Bounds(l, b, r, t);
    // A margin of a twentieth about the board.
    const double w = std::max(1.0, double(r) - l) * 1.1, h = std::max(1.0, double(t) - b) * 1.1;
    const double scale = std::min(Target.width() / w, Target.height() / h);
    const double cx = (double(l) + r) / 2, cy = (double(b) + t) / 2;
    // Board Y runs up; the painter's down.
    return QTransform(scale, 0, 0, -scale, Target.center().x() - cx * scale,
                      Target.center().y() + cy * scale);
}

// Paint() skips an object whose box misses the visible part, so the box must cover all that
// Paint() draws for that kind, pen width included. Too large a box costs a little time, but too
// small a one makes objects vanish at the edge of a repaint. Area() uses the same box to order
// hits.
QRectF TPcbPainter::DrawnBox(const TPcbObject& O) {
    const double half = std::max(O.Width, 1) / 2.0;
    switch (O.Kind) {
    case ePolyObject: {
        QRectF box;
        // Unites one ring's bounds with the box so far. An empty ring adds nothing, which keeps
        // the origin from being pulled in by mistake.
        const auto add = [&](const std::vector<QPointF>& Points) {
            if (Points.empty()) return;
            double l = Points[0].x(), r = l, b = Points[0].y(), t = b;
            for (const QPointF& p : Points) {
                l = std::min(l, p.x()), r = std::max(r, p.x());
                b = std::min(b, p.y()), t = std::max(t, p.y());
            }
            box |= QRectF(QPointF(l, b), QPointF(r, t));
        };
        // The outline and the fills are both counted, since Paint() draws one or the other
        // depending on the polygon.
        add(O.Outline);
        for (const std::vector<QPointF>& piece : O.Fills)
            add(piece);
        return box.adjusted(-half, -half, half, half);
    }
    case eTrackObject:
        return QRectF(QPointF(O.X, O.Y), QPointF(O.X2, O.Y2)).normalized().adjusted(-half, -half, half, half);
    case eArcObject: {
        // The full circle is taken even for a short arc, which spares working out which quadrants
        // the sweep crosses.
        const double r = O.Radius + half;
        return QRectF(O.CenterX - r, O.CenterY - r, 2 * r, 2 * r);
    }
    case ePadObject:
    case eViaObject: {
        // Turned any way, a pad stays within the circle about its corners.
        const double r = std::hypot(O.SizeX, O.SizeY) / 2.0 + 1;
        return QRectF(O.X - r, O.Y - r, 2 * r, 2 * r);
    }
    case eTextObject: {
        // Drawn centred in a box 80 heights wide, or as wide as its characters run; turned
        // any way about its place.
        const double r = O.Width * (std::max(40.0, double(O.Name.size())) + 2);
        return QRectF(O.X - r, O.Y - r, 2 * r, 2 * r);
    }
    default:
        return QRectF(O.X, O.Y, 0, 0);
    }
}

// Painter may already carry a transform, since Transform is combined with it and not put in its
// place. Visible is in the coordinates that Transform maps to, and an empty Visible means that
// everything is drawn. The background is left to the caller, and the painter's state is restored
// at the end.
void TPcbPainter::Paint(QPainter& Painter, const TPcbBoard& Board, const QTransform& Transform,
                        const TPcbPaintState& State, const QRectF& Visible) {
    Painter.save();
    Painter.setRenderHint(QPainter::Antialiasing);
    Painter.setTransform(Transform, true);
    // Others are dimmed just when something is highlighted, otherwise an empty highlight set would
    // fade the whole board.
    const bool dimming = State.Marks && State.DimOthers && !State.Highlighted.empty();
    // An object is marked by its own handle, its net's or its component's, so one net handle in
    // the set lights all the tracks and pads that belong to it.
    const auto marked = [&](const TPcbObject& O) {
        return State.Marks &&
               (State.Highlighted.count(O.Handle) || (O.Net && State.Highlighted.count(O.Net->Handle)) ||
                (O.Owner && State.Highlighted.count(O.Owner->Handle)));
    };
    // In mode 1 a top overlay of grey 226 prints at 29, nearly black, and the cap of 200 keeps
    // dark layers from fading into the paper. Modes 1 and 2 return opaque colours, so the alpha
    // set by Faded() shows in the screen mode alone.
    const auto ink = [&](QColor C) {
        if (State.ColorMode == 2) return QColor(Qt::black);
        // Greys for white paper: the lighter a layer shows on the screen, the darker it prints.
        if (State.ColorMode == 1) return QColor::fromHsv(0, 0, std::clamp(255 - qGray(C.rgb()), 0, 200));
        return C;
    };
    // Highlight wins over selection, and both bypass dimming and the print colours. The pads of a
    // selected component keep their layer's colour while its other parts turn to the selection
    // colour.
    const auto colour = [&](const TPcbObject& O) {
        if (marked(O)) return cHighlight;
        if (State.Marks && O.Owner && O.Owner->Selected && O.Kind != ePadObject) return cSelection;
        return ink(Faded(TPcbPainter::LayerColor(O.Layer), dimming));
    };
    const QColor hole = State.ColorMode == 0 ? cHole : QColor(Qt::white);
    // A zone the file holds no fill of shows its outline within the board's.
    std::optional<QPainterPath> boardOutline;

    // What is shown, in board units (grown by a pixel for the antialiased edges); a large
    // board seen in part pays for that part.
    bool invertible = false;
    // A transform that cannot be inverted leaves no way to tell what is visible, so the culling is
    // then switched off and all objects are drawn.
    const QTransform toBoard = Transform.inverted(&invertible);
    // Pixels per board unit, measured along the board's X axis so that a turned transform gives
    // the same value.
    const double scale = std::hypot(Transform.m11(), Transform.m12());
    const QRectF shown =
        Visible.isEmpty() || !invertible ? QRectF() : toBoard.mapRect(Visible.adjusted(-1, -1, 1, 1));
    // Every drawn object, bottom layers first, in the file's order within a layer.
    std::vector<const TPcbObject*> objects;
    for (uint8_t kind : {uint8_t(ePolyObject), uint8_t(eTrackObject), uint8_t(eArcObject),
                         uint8_t(ePadObject), uint8_t(eViaObject), uint8_t(eTextObject)})
        for (const TPcbObject* o : Board.OfKind(kind)) {
            if (State.HiddenLayers.count(o->Layer) || State.HiddenObjects.count(o->Handle) ||
                (o->Owner && State.HiddenComponents.count(o->Owner->Handle)))
                continue;
            // At 0.01 pixels per unit a text 150 units high would come to 1.5 pixels and is left
            // out.
            if (kind == eTextObject && o->Width * scale < cMinTextPixels) continue;
            if (!shown.isEmpty() && !DrawnBox(*o).intersects(shown)) continue;
            objects.push_back(o);
        }
    // The sort must be stable: within one rank the objects keep the order they were gathered in,
    // so polygons lie beneath tracks, and pads, vias and texts come over them.
    std::stable_sort(objects.begin(), objects.end(), [](const TPcbObject* A, const TPcbObject* B) {
        return PaintRank(A->Layer) < PaintRank(B->Layer);
    });

    for (const TPcbObject* p : objects) {
        const TPcbObject& o = *p;
        const QColor c = colour(o);
        switch (o.Kind) {
        case ePolyObject: {
            QPolygonF polygon(QList<QPointF>(o.Outline.begin(), o.Outline.end()));
            // Three ways to draw a polygon: an open graphic as a line along its outline, a zone
            // with stored fills as those fills, and the rest as a filled outline.
            if (o.Graphic && !o.Filled) {
                // A polyline does not close itself, so the first point is repeated. value(0)
                // yields a default point for an empty polygon, where first() would not be allowed.
                polygon << polygon.value(0);
                Painter.setPen(QPen(c, std::max(o.Width, 1), Qt::SolidLine, Qt::RoundCap));
                Painter.setBrush(Qt::NoBrush);
                Painter.drawPolyline(polygon);
            } else if (!o.Graphic && !o.Fills.empty()) {
                // A zone's copper is its fill as KiCad made it, with its clearances.
                QPainterPath copper;
                // Pieces of a fill may touch or overlap, and odd-even filling would turn an
                // overlap into a gap.
                copper.setFillRule(Qt::WindingFill);
                for (const std::vector<QPointF>& piece : o.Fills)
                    copper.addPolygon(QPolygonF(QList<QPointF>(piece.begin(), piece.end())));
                Painter.setPen(Qt::NoPen);
                Painter.setBrush(c);
                Painter.drawPath(copper);
            } else {
                QColor fill = c;
                // Taking the smaller alpha keeps a dimmed zone at 60, while an opaque one drops
                // from 255 to 110.
                if (!o.Graphic) fill.setAlpha(std::min(fill.alpha(), 110)); // a zone shows what lies in it
                Painter.setPen(Qt::NoPen);
                Painter.setBrush(fill);
                // A filled graphic is drawn whole. Clipping to the board's outline below is for
                // zones alone.
                if (o.Graphic) {
                    Painter.drawPolygon(polygon);
                    break;
                }
                // Worked out at the first zone that needs it and kept for the rest of this call,
                // since chaining the edges compares many pairs.
                if (!boardOutline) boardOutline = BoardOutline(Board);
                QPainterPath area;
                area.addPolygon(polygon);
                // Without a closed board outline there is nothing to clip to, and intersecting
                // with an empty path would make the zone disappear.
                Painter.drawPath(boardOutline->isEmpty() ? area : area.intersected(*boardOutline));
            }
            break;
        }
        case eTrackObject:
            // Qt treats a pen of width 0 as cosmetic, one pixel wide at any zoom. The floor of one
            // unit keeps the line scaling with the board.
            Painter.setPen(QPen(c, std::max(o.Width, 1), Qt::SolidLine, Qt::RoundCap));
            Painter.drawLine(QPointF(o.X, o.Y), QPointF(o.X2, o.Y2));
            break;
        case eArcObject: {
            Painter.setPen(QPen(c, std::max(o.Width, 1), Qt::SolidLine, Qt::RoundCap));
            Painter.setBrush(Qt::NoBrush);
            const QRectF box(o.CenterX - o.Radius, o.CenterY - o.Radius, 2.0 * o.Radius, 2.0 * o.Radius);
            // Y is flipped by the transform: angles counter-clockwise in board space are
            // clockwise in the painter's, whose arcs run counter-clockwise on the page.
            QPainterPath path;
            // An arc from 0 to 90 degrees starts at box angle 0 and sweeps -90, which ends at
            // CenterY plus Radius: the top of the circle once the board's Y points up.
            path.arcMoveTo(box, -o.StartAngle);
            path.arcTo(box, -o.StartAngle, -(o.EndAngle - o.StartAngle));
            Painter.drawPath(path);
            break;
        }
        case ePadObject:
        case eViaObject:
            Painter.setPen(Qt::NoPen);
            Painter.setBrush(c);
            Painter.drawPath(PadPath(o));
            // The hole is painted over the pad's own copper, so it has to come after the path.
            // With Holes off the pad stays solid.
            if (o.Drill > 0 && State.Holes) {
                Painter.setBrush(hole);
                Painter.drawEllipse(QPointF(o.X, o.Y), o.Drill / 2.0, o.Drill / 2.0);
            }
            break;
        case eTextObject: {
            // The width serves as the font's height below, so a text without one cannot be drawn.
            if (o.Name.isEmpty() || o.Width <= 0) break;
            Painter.save();
            Painter.translate(o.X, o.Y);
            Painter.rotate(-o.Rotation);
            // Texts stand upright: undo the flip about their own place.
            Painter.scale(1, -1);
            QFont font(QStringLiteral("Sans"));
            // The font size is in board units, because the painter's transform scales the glyphs
            // along with everything else. Qt refuses a pixel size of 0.
            font.setPixelSize(std::max(1, o.Width));
            Painter.setFont(font);
            Painter.setPen(c);
            // The box is centred on the text's place, so AlignCenter puts the middle of the text
            // there. DrawnBox() relies on this size of 40 heights to either side.
            const QRectF box(-o.Width * 40.0, -o.Width, o.Width * 80.0, o.Width * 2.0);
            // The placeholder is replaced by the owning component's name. A text without an owner
            // shows it as written.
            Painter.drawText(box, Qt::AlignCenter,
                             o.Name == QLatin1String("${REFERENCE}") && o.Owner ? o.Owner->Name : o.Name);
            Painter.restore();
            break;
        }
        default:
            break;
        }
    }
    Painter.restore();
}

namespace {

// The views alive, for the board's scripts to find the one that shows it.
std::vector<TPcbBoardView*>& LiveViews() {
    // The static is created at the first call, so no view can register before the list exists. The
    // pointers do not own: the constructor adds the view and the destructor takes it out.
    static std::vector<TPcbBoardView*> views;
    return views;
}

// Pixels within which a click still hits an object.
constexpr double cHitPixels = 3;

// Projects P on the line through A and B and clamps the foot to the segment. For A (0,0), B (10,0)
// and P (13,4), t is 1.3, clamped to 1, and the distance to (10,0) is 5. A segment of no length
// counts as the point A, which avoids a division by zero.
double SegmentDistance(const QPointF& P, const QPointF& A, const QPointF& B) {
    const QPointF d = B - A;
    const double length2 = QPointF::dotProduct(d, d);
    const double t = length2 > 0 ? std::clamp(QPointF::dotProduct(P - A, d) / length2, 0.0, 1.0) : 0.0;
    const QPointF nearest = A + t * d;
    return std::hypot(P.x() - nearest.x(), P.y() - nearest.y());
}

// Whether the object's drawing covers the point, within Slack (board units).
bool Hits(const TPcbObject& O, const QPointF& P, double Slack) {
    // Half the line width plus the slack, for the kinds whose Width is the thickness of a stroke.
    const double half = O.Width / 2.0 + Slack;
    switch (O.Kind) {
    case eTrackObject:
        return SegmentDistance(P, QPointF(O.X, O.Y), QPointF(O.X2, O.Y2)) <= half;
    case eArcObject: {
        const double r = std::hypot(P.x() - O.CenterX, P.y() - O.CenterY);
        // First the distance from the ring itself, so a point near the centre of a large arc is no
        // hit. The angle is looked at after that.
        if (std::abs(r - O.Radius) > half) return false;
        // atan2 gives -180 to 180 degrees, while an arc may end beyond 360. For an arc from 270 to
        // 450, a point at 10 degrees is raised to 370 and lies within it. A sweep of 360 or more
        // takes any angle.
        double a = std::atan2(P.y() - O.CenterY, P.x() - O.CenterX) * 180 / M_PI;
        while (a < O.StartAngle) a += 360;
        return a <= O.EndAngle + 1e-9 || O.EndAngle - O.StartAngle >= 360;
    }
    case ePadObject:
    case eViaObject: {
        // Into the pad's own axes: it is drawn turned counter-clockwise about its place.
        const QPointF l = QTransform().rotate(O.Rotation).map(P - QPointF(O.X, O.Y));
        return std::abs(l.x()) <= O.SizeX / 2.0 + Slack && std::abs(l.y()) <= O.SizeY / 2.0 + Slack;
    }
    case ePolyObject:
        // The outline decides, not the fills, so a click in a clearance inside a zone still finds
        // the zone.
        return QPolygonF(QList<QPointF>(O.Outline.begin(), O.Outline.end())).containsPoint(P, Qt::OddEvenFill);
    case eComponentObject:
        // A component is hit through its pads, so one without pads is not found by clicking.
        return std::any_of(O.Pads.begin(), O.Pads.end(), [&](const TPcbObject* pad) { return Hits(*pad, P, Slack); });
    case eTextObject:
        // The width is an estimate of one text height per character. Four characters of height 100
        // reach 200 units to either side and 50 up and down.
        return std::abs(P.x() - O.X) <= O.Width * std::max<qsizetype>(1, O.Name.size()) / 2.0 + Slack &&
               std::abs(P.y() - O.Y) <= O.Width / 2.0 + Slack;
    default:
        return false;
    }
}

// Measures the bounding box, not the copper: a thin diagonal track counts with its whole
// rectangle.
double Area(const TPcbObject& O) {
    const QRectF box = TPcbPainter::DrawnBox(O);
    return box.width() * box.height();
}

} // namespace

double PcbSegmentDistance(const QPointF& APoint, const QPointF& AA, const QPointF& AB) {
    return SegmentDistance(APoint, AA, AB);
}

bool PcbObjectHits(const TPcbObject& AObject, const QPointF& APoint, double ASlack) {
    return Hits(AObject, APoint, ASlack);
}

// The state of one ChoosePoint() call, held on that call's stack. FChoice points to it while the
// choice is open, and EndChoice() fills in the result and lets go of the pointer before
// ChoosePoint() reads it.
struct TPcbBoardView::TChoice {
    QEventLoop Loop;
    QString Prompt;
    std::optional<QPointF> First;
    std::optional<QPointF> Pointer; // the pointer's place on the board while it moves
    bool Chosen = false;
    QPointF At;
};

// ASource is kept and called again for each operation, so the view follows a board that is
// replaced and no board pointer is stored.
TPcbBoardView::TPcbBoardView(std::function<TPcbBoard*()> ASource, QWidget* AParent)
    : QWidget(AParent)
    , FSource(std::move(ASource)) {
    setObjectName(QStringLiteral("PcbBoardView"));
    setAutoFillBackground(false);
    // Without tracking, move events arrive while a button is held. ChoosePoint() turns tracking on
    // for its crosshair and off again afterwards.
    setMouseTracking(false);
    setFocusPolicy(Qt::StrongFocus);
    LiveViews().push_back(this);
}

// Ending the choice lets a ChoosePoint() still waiting in its nested loop return. Its TChoice lies
// on the stack and outlives the view, and its QPointer tells it that the view is gone.
TPcbBoardView::~TPcbBoardView() {
    std::erase(LiveViews(), this);
    EndChoice(false);
}

TPcbBoardView* TPcbBoardView::Of(const TPcbBoard* ABoard) {
    if (!ABoard) return nullptr;
    // A hidden view is passed over, since nobody could click in it. With several visible views of
    // one board the earliest created is returned.
    for (TPcbBoardView* view : LiveViews())
        if (view->isVisible() && view->FSource && view->FSource() == ABoard) return view;
    return nullptr;
}

QTransform TPcbBoardView::BoardToView() const {
    TPcbBoard* board = FSource ? FSource() : nullptr;
    return board ? Transform(*board) : QTransform();
}

// Snaps each axis to the grid counted from the grid's origin, then rounds to whole board units.
// With origin 100 and step 25, 160 becomes 100 + round(2.4) * 25 = 150. A step of zero or less
// turns snapping off for that axis, and the rounding to units remains.
QPointF TPcbBoardView::Snapped(const QPointF& APoint) const {
    TPcbBoard* board = FSource ? FSource() : nullptr;
    if (!board) return APoint;
    const auto snap = [](double V, double Origin, double Step) {
        return Step > 0 ? Origin + std::round((V - Origin) / Step) * Step : V;
    };
    return QPointF(std::round(snap(APoint.x(), board->GridOriginX, board->Grids.SnapGridX)),
                   std::round(snap(APoint.y(), board->GridOriginY, board->Grids.SnapGridY)));
}

// Blocks the caller in a nested event loop until a click, Escape, hiding the view or
// EndEveryChoice() ends the choice. Returns false and leaves APoint untouched when nothing was
// chosen. AFirst is an earlier corner, shown as a cross with a rectangle to the pointer.
bool TPcbBoardView::ChoosePoint(const QString& APrompt, QPointF& APoint, const std::optional<QPointF>& AFirst) {
    // A second choice would overwrite FChoice and leave the first loop with nothing to end it.
    if (FChoice) throw Exception(QStringLiteral("The board's view is waiting for another choice already"));
    TChoice choice;
    choice.Prompt = APrompt;
    choice.First = AFirst;
    FChoice = &choice;
    setMouseTracking(true);
    setProperty("Choosing", true);
    setProperty("ChoicePrompt", APrompt);
    setProperty("BoardToView", QVariant::fromValue(BoardToView()));
    activateWindow();
    setFocus(Qt::OtherFocusReason);
    update();
    // The nested loop handles arbitrary events, and one of them may destroy this view. After
    // exec() the members may be touched only if self still holds, while choice belongs to this
    // stack frame.
    QPointer<TPcbBoardView> self(this);
    choice.Loop.exec();
    if (self) {
        setMouseTracking(false);
        setProperty("Choosing", false);
        update();
    }
    if (choice.Chosen) APoint = choice.At;
    return choice.Chosen;
}

namespace {
// The list of objects a script's user chooses from, while it is open.
QPointer<QDialog>& OpenChooser() {
    // A QPointer becomes null by itself when the dialog is destroyed, so no dangling dialog can be
    // rejected.
    static QPointer<QDialog> open;
    return open;
}
} // namespace

// Leaves the waiting callers with a refusal: ChoosePoint() returns false and ChooseAmong() returns
// -1. EndChoice() just asks a loop to quit, and the waiting code resumes later, so the list of
// views does not change during this walk.
void TPcbBoardView::EndEveryChoice() {
    for (TPcbBoardView* view : LiveViews())
        view->EndChoice(false);
    if (QDialog* chooser = OpenChooser()) chooser->reject();
}

// The one way out of a choice. It does nothing when none is open, so hide, destroy and Escape can
// call it freely. The result is stored before FChoice is cleared, and clearing it here stops later
// events from writing to a choice already answered.
void TPcbBoardView::EndChoice(bool AChosen, const QPointF& AAt) {
    if (!FChoice) return;
    FChoice->Chosen = AChosen;
    FChoice->At = AAt;
    FChoice->Loop.quit();
    FChoice = nullptr;
}

// Returns the hits that are not hidden and that AKeep accepts, smallest box first, so that a pad
// comes before the large zone around it. Equal sizes keep the order of the kinds.
std::vector<TPcbObject*> TPcbBoardView::ObjectsAt(const QPointF& APoint,
                                                  const std::function<bool(const TPcbObject&)>& AKeep) {
    std::vector<TPcbObject*> found;
    TPcbBoard* board = FSource ? FSource() : nullptr;
    if (!board) return found;
    // The root of the determinant is the scale in pixels per unit, so the slack stays three pixels
    // on the screen at any zoom: 300 units at a scale of 0.01. The floor keeps a collapsed
    // transform from dividing by zero.
    const double slack = cHitPixels / std::max(1e-9, std::sqrt(std::abs(Transform(*board).determinant())));
    for (int kind = eArcObject; kind <= eBoardOutlineObject; ++kind)
        for (TPcbObject* o : board->OfKind(uint8_t(kind)))
            if ((o->Kind == eComponentObject || !State.HiddenLayers.count(o->Layer)) &&
                !State.HiddenObjects.count(o->Handle) && !State.HiddenComponents.count(o->Handle) &&
                !(o->Owner && State.HiddenComponents.count(o->Owner->Handle)) && AKeep(*o) &&
                Hits(*o, APoint, slack))
                found.push_back(o);
    std::stable_sort(found.begin(), found.end(),
                     [](const TPcbObject* A, const TPcbObject* B) { return Area(*A) < Area(*B); });
    return found;
}

// Escape is taken while a choice is open and goes on to the base class otherwise. Undo and redo
// are accepted even when there is nothing to change.
void TPcbBoardView::keyPressEvent(QKeyEvent* AEvent) {
    if (FChoice && AEvent->key() == Qt::Key_Escape) {
        EndChoice(false);
        AEvent->accept();
        return;
    }
    if (AEvent->matches(QKeySequence::Undo) || AEvent->matches(QKeySequence::Redo)) {
        if (AEvent->matches(QKeySequence::Undo))
            Undo();
        else
            Redo();
        AEvent->accept();
        return;
    }
    TPcbBoard* board = FSource ? FSource() : nullptr;
    if (board && (AEvent->key() == Qt::Key_PageUp || AEvent->key() == Qt::Key_PageDown) &&
        !board->LayerInfos.empty()) {
        const auto& layers = board->LayerInfos;
        const auto at = std::find_if(layers.begin(), layers.end(),
                                     [&](const TPcbLayerInfo& L) { return L.LayerId == CurrentLayer(); });
        // A current layer that the board does not list counts as the first one.
        const int n = int(layers.size()), i = at == layers.end() ? 0 : int(at - layers.begin());
        const int step = AEvent->key() == Qt::Key_PageDown ? 1 : -1;
        // Adding n before the remainder makes the step wrap both ways. With four layers, Page Up
        // from the first gives (0 - 1 + 4) % 4 = 3, and Page Down from the last gives (3 + 1 + 4)
        // % 4 = 0.
        SetCurrentLayer(layers[size_t((i + step + n) % n)].LayerId);
        AEvent->accept();
        return;
    }
    QWidget::keyPressEvent(AEvent);
}

uint32_t TPcbBoardView::CurrentLayer() const {
    TPcbBoard* board = FSource ? FSource() : nullptr;
    return board ? board->Grids.CurrentLayer : 0;
}

// The current layer is kept in the board, not in the view, so it must be one that the board lists,
// and any other id throws before anything changes. Without a board the call does nothing.
void TPcbBoardView::SetCurrentLayer(uint32_t ALayerId) {
    TPcbBoard* board = FSource ? FSource() : nullptr;
    if (!board) return;
    if (std::none_of(board->LayerInfos.begin(), board->LayerInfos.end(),
                     [ALayerId](const TPcbLayerInfo& L) { return L.LayerId == ALayerId; }))
        throw Exception(QStringLiteral("The board %1 has no layer %2 to work on")
                            .arg(QFileInfo(board->Path).fileName(), KicadLayerName(ALayerId).isEmpty()
                                                                        ? QString::number(ALayerId)
                                                                        : KicadLayerName(ALayerId)));
    board->Grids.CurrentLayer = ALayerId;
    setProperty("CurrentLayer", KicadLayerName(ALayerId));
    update();
}

QMenu* TPcbBoardView::CurrentLayerMenu(QWidget* AParent) {
    auto* menu = new QMenu(QStringLiteral("Current Layer"), AParent);
    menu->setObjectName(QStringLiteral("Menu_CurrentLayer"));
    TPcbBoard* board = FSource ? FSource() : nullptr;
    if (!board) return menu;
    // An action group is exclusive by default, so the layers behave as radio buttons. As a child
    // of the menu it goes away with it.
    auto* group = new QActionGroup(menu);
    for (const TPcbLayerInfo& layer : board->LayerInfos) {
        QAction* action = menu->addAction(layer.UserName);
        action->setObjectName(QStringLiteral("CurrentLayer_") + layer.Name);
        action->setCheckable(true);
        action->setChecked(layer.LayerId == CurrentLayer());
        group->addAction(action);
        // Captured by value, because the loop's reference ends here and the board may have been
        // replaced by the time the action is triggered.
        const uint32_t id = layer.LayerId;
        QObject::connect(action, &QAction::triggered, this, [this, id] { SetCurrentLayer(id); });
    }
    return menu;
}

bool TPcbBoardView::Undo() {
    TPcbBoard* board = FSource ? FSource() : nullptr;
    if (!board || !board->Undo()) return false;
    update();
    return true;
}

bool TPcbBoardView::Redo() {
    TPcbBoard* board = FSource ? FSource() : nullptr;
    if (!board || !board->Redo()) return false;
    update();
    return true;
}

// A hidden view cannot be clicked, so an open choice would keep its script waiting.
void TPcbBoardView::hideEvent(QHideEvent* AEvent) {
    EndChoice(false);
    QWidget::hideEvent(AEvent);
}

// The fit is applied first, then the zoom about the window's centre, then the pan. FPan is
// therefore in view pixels and is not scaled by FZoom, which SetZoom(), ZoomTo() and dragging rely
// on.
QTransform TPcbBoardView::Transform(const TPcbBoard& Board) const {
    const QTransform fit = TPcbPainter::FitBoard(Board, QRectF(rect()));
    const QPointF c = QRectF(rect()).center();
    QTransform zoom;
    zoom.translate(c.x() + FPan.x(), c.y() + FPan.y());
    zoom.scale(FZoom, FZoom);
    zoom.translate(-c.x(), -c.y());
    return fit * zoom;
}

void TPcbBoardView::SetZoom(double AZoom, const QPointF& AAround) {
    const double zoom = std::clamp(AZoom, 0.25, 256.0);
    const QPointF offset = AAround - QRectF(rect()).center() - FPan;
    // Moves the pan so that the board point under AAround stays there. With centre 100, no pan and
    // AAround at 150, going from zoom 1 to 2 sets the pan to -50, and the point lands on 100 - 50
    // + 2 * 50 = 150. The clamped zoom is used, so turning the wheel at the limit does not shift
    // the board.
    FPan -= offset * (zoom / FZoom - 1);
    FZoom = zoom;
    setProperty("Zoom", FZoom);
    update();
}

// AFill is the share of the window that the rectangle may take up. In a window of 800 by 600, a
// rectangle that covers 40 by 20 pixels at zoom 1, with AFill 0.5, gives min(10, 15) = 10. The
// range of 1 to 32 is narrower than SetZoom()'s.
void TPcbBoardView::ZoomTo(const QRectF& ABoardRect, double AFill) {
    TPcbBoard* board = FSource ? FSource() : nullptr;
    if (!board || rect().isEmpty()) return;
    const QRectF target = TPcbPainter::FitBoard(*board, QRectF(rect())).mapRect(ABoardRect.normalized());
    // The floor of 8 pixels keeps a point or a very thin rectangle from dividing by zero or being
    // blown up without bound.
    const double w = std::max(target.width(), 8.0), h = std::max(target.height(), 8.0);
    FZoom = std::clamp(std::min(AFill * width() / w, AFill * height() / h), 1.0, 32.0);
    // The zoom multiplies distances from the window's centre, so the target's own distance, scaled
    // and negated, brings it to the middle.
    FPan = -(target.center() - QRectF(rect()).center()) * FZoom;
    setProperty("Zoom", FZoom);
    update();
}

// Hidden layers alone are stored, so a layer that nobody has switched counts as shown.
void TPcbBoardView::SetLayerShown(uint32_t ALayerId, bool AShown) {
    if (AShown)
        State.HiddenLayers.erase(ALayerId);
    else
        State.HiddenLayers.insert(ALayerId);
    update();
}

QMenu* TPcbBoardView::LayersMenu() {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("Menu_Layers"));
    TPcbBoard* board = FSource ? FSource() : nullptr;
    if (!board) return menu;
    for (const TPcbLayerInfo& layer : board->LayerInfos) {
        QAction* action = menu->addAction(layer.UserName);
        action->setObjectName(QStringLiteral("Layer_") + layer.Name);
        action->setCheckable(true);
        // Set before the signal is connected, since toggled also fires on setChecked() and would
        // call SetLayerShown() while the menu is being built.
        action->setChecked(LayerShown(layer.LayerId));
        const uint32_t id = layer.LayerId;
        QObject::connect(action, &QAction::toggled, this,
                         [this, id](bool Shown) { SetLayerShown(id, Shown); });
    }
    return menu;
}

void TPcbBoardView::contextMenuEvent(QContextMenuEvent* AEvent) {
    QMenu* menu = LayersMenu();
    // The board's files for outside tools, as the board's menu in the Projects panel has them.
    if (TPcbBoard* board = FSource ? FSource() : nullptr) {
        menu->addSeparator();
        menu->addMenu(CurrentLayerMenu(menu));
        QAction* undo = menu->addAction(QStringLiteral("Undo"), this, [this] { Undo(); });
        undo->setObjectName(QStringLiteral("Action_Undo"));
        undo->setShortcut(QKeySequence::Undo);
        undo->setEnabled(board->CanUndo());
        if (!board->CanUndo()) {
            const QString why = QStringLiteral("Nothing to undo: no script has changed the board since it was "
                                               "read or written");
            undo->setToolTip(why);
            undo->setStatusTip(why);
        }
        QAction* redo = menu->addAction(QStringLiteral("Redo"), this, [this] { Redo(); });
        redo->setObjectName(QStringLiteral("Action_Redo"));
        redo->setShortcut(QKeySequence::Redo);
        redo->setEnabled(board->CanRedo());
        if (!board->CanRedo()) {
            const QString why = QStringLiteral("Nothing to redo: no change of the board has been undone since "
                                               "its last change");
            redo->setToolTip(why);
            redo->setStatusTip(why);
        }
        menu->addSeparator();
        // KiCad's check of the board's file, its report beside the board, the violations in
        // the Messages panel.
        QAction* check = menu->addAction(QStringLiteral("Design Rule Check"));
        check->setObjectName(QStringLiteral("Action_DesignRuleCheck"));
        QObject::connect(check, &QAction::triggered, this, [this] {
            // The board is asked for again when the action runs, because the one the menu was
            // built for may be gone by then.
            TPcbBoard* checked = FSource ? FSource() : nullptr;
            if (!checked) return;
            try {
                // Declared inside the try block, so it is destroyed before the handler below shows
                // its message.
                THourGlass busy;
                RunRuleCheck(*checked, RuleCheckScript(), CheckedReportPath(checked->Path, QString()),
                             RuleCheckNotes(*checked));
            } catch (const Exception& e) {
                ShowError(e.Message());
            }
        });
        QAction* design =
            menu->addMenu(QStringLiteral("Export"))->addAction(QStringLiteral("Specctra Design"));
        design->setObjectName(QStringLiteral("Action_ExportSpecctraDesign"));
        // The handler gets a copy of the path and does not depend on the board still being loaded.
        const QString path = board->Path;
        QObject::connect(design, &QAction::triggered, this, [path] {
            TParameterList parameters;
            parameters.SetState_SetParameter(QStringLiteral("FileName"), path);
            try {
                SendProcessMessage(QStringLiteral("Tracegate:ExportDesign"), parameters, 4096, nullptr);
            } catch (const std::exception& e) {
                ShowError(QStringLiteral("The Specctra design file of %1 was not written: %2")
                              .arg(path, QString::fromUtf8(e.what())));
            }
        });
    }
    // popup() returns at once, so the menu cannot live on the stack. It deletes itself when it
    // closes, along with its submenus and actions.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(AEvent->globalPos());
}

// Looks for the pad centre nearest to the point, given in view pixels, and returns that pad's
// component or null.
TPcbObject* TPcbBoardView::ComponentAt(const QPoint& APoint) {
    TPcbBoard* board = FSource ? FSource() : nullptr;
    if (!board) return nullptr;
    bool invertible = false;
    const QPointF at = Transform(*board).inverted(&invertible).map(QPointF(APoint));
    if (!invertible) return nullptr;
    // The component whose pad lies nearest, within a pad's size.
    TPcbObject* best = nullptr;
    double nearest = 0;
    for (TPcbObject* pad : board->OfKind(ePadObject)) {
        if (!pad->Owner || State.HiddenLayers.count(pad->Layer)) continue;
        const double d = std::hypot(at.x() - pad->X, at.y() - pad->Y);
        // The reach is the pad's longer side measured from its centre: a pad of 60 by 100 answers
        // up to 100 units away, which makes small parts easier to hit. Where pads overlap in reach
        // the nearer centre wins.
        if (d <= std::max(pad->SizeX, pad->SizeY) && (!best || d < nearest)) best = pad->Owner, nearest = d;
    }
    return best;
}

// Passing null clears the selection, since no component then compares equal. The flag is kept on
// the board's objects, so Paint() sees it through their owner.
void TPcbBoardView::Select(TPcbObject* AComponent) {
    if (TPcbBoard* board = FSource ? FSource() : nullptr)
        for (TPcbObject* c : board->OfKind(eComponentObject))
            c->Selected = c == AComponent;
    update();
}

// Empty while there is a board. Problem is an optional callback, so it is tested before the call,
// and an empty reason gets a general one.
QString TPcbBoardView::BannerText() const {
    if (FSource && FSource()) return QString();
    const QString reason = Problem ? Problem() : QString();
    return QStringLiteral("The board cannot be shown: %1")
        .arg(reason.isEmpty() ? QStringLiteral("its file could not be read.") : reason);
}

void TPcbBoardView::paintEvent(QPaintEvent* AEvent) {
    QPainter painter(this);
    painter.fillRect(rect(), cBackground);
    if (TPcbBoard* board = FSource ? FSource() : nullptr) {
        // Paint() restores the painter, so what follows draws in view pixels over the board. The
        // choice comes last to keep its crosshair and prompt on top.
        TPcbPainter::Paint(painter, *board, Transform(*board), State, QRectF(AEvent->rect()));
        PaintViolations(painter, *board);
        PaintLayerTab(painter, *board);
        ShowProblemBanner(*this, painter, QString());
        if (FChoice) PaintChoice(painter, *board);
        return;
    }
    ShowProblemBanner(*this, painter, BannerText());
}

void TPcbBoardView::PaintViolations(QPainter& APainter, const TPcbBoard& ABoard) {
    // A ring around each violation the last design rule check found: red an error, orange a
    // warning.
    if (ABoard.ViolationMarks.empty()) return;
    const QTransform toView = Transform(ABoard);
    APainter.save();
    APainter.setRenderHint(QPainter::Antialiasing);
    APainter.setBrush(Qt::NoBrush);
    for (const TPcbBoard::TViolationMark& mark : ABoard.ViolationMarks) {
        APainter.setPen(QPen(mark.Error ? QColor(0xFF, 0x30, 0x30) : QColor(0xFF, 0xA0, 0x20), 2));
        // The centre is mapped and the radius is not, so a ring stays seven pixels wide to each
        // side at any zoom.
        APainter.drawEllipse(toView.map(mark.At), 7.0, 7.0);
    }
    APainter.restore();
}

void TPcbBoardView::PaintLayerTab(QPainter& APainter, const TPcbBoard& ABoard) {
    // The current layer's tab in the top left corner, in the layer's colour.
    QString name = KicadLayerName(ABoard.Grids.CurrentLayer);
    for (const TPcbLayerInfo& layer : ABoard.LayerInfos)
        if (layer.LayerId == ABoard.Grids.CurrentLayer) name = layer.UserName;
    if (name.isEmpty()) return;
    APainter.save();
    const QRect tab(6, 6, APainter.fontMetrics().horizontalAdvance(name) + 28, 20);
    APainter.fillRect(tab, QColor(0, 0, 0, 200));
    APainter.fillRect(QRect(tab.left() + 5, tab.top() + 5, 10, 10),
                      TPcbPainter::LayerColor(ABoard.Grids.CurrentLayer));
    // Light grey: white is the highlight's colour on the board.
    APainter.setPen(QColor(0xD8, 0xD8, 0xD8));
    APainter.drawText(tab.adjusted(20, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, name);
    APainter.restore();
}

void TPcbBoardView::PaintChoice(QPainter& APainter, const TPcbBoard& ABoard) {
    const QTransform toView = Transform(ABoard);
    // Kept current for whoever clicks for the user (a resized window moves the board).
    setProperty("BoardToView", QVariant::fromValue(toView));
    APainter.save();
    APainter.setPen(QPen(cSelection, 1, Qt::DashLine));
    if (FChoice->Pointer) {
        // The crosshair sits at the snapped place, the same point that mouseReleaseEvent() will
        // hand back for a click here.
        const QPointF at = toView.map(Snapped(*FChoice->Pointer));
        APainter.drawLine(QPointF(at.x(), 0), QPointF(at.x(), height()));
        APainter.drawLine(QPointF(0, at.y()), QPointF(width(), at.y()));
        if (FChoice->First) APainter.drawRect(QRectF(toView.map(*FChoice->First), at).normalized());
    }
    if (FChoice->First) {
        const QPointF first = toView.map(*FChoice->First);
        APainter.setPen(QPen(cSelection, 2));
        APainter.drawLine(first - QPointF(6, 6), first + QPointF(6, 6));
        APainter.drawLine(first - QPointF(-6, 6), first + QPointF(-6, 6));
    }
    const QString text = FChoice->Prompt + QStringLiteral("  (click on the board; Escape cancels)");
    const QRect strip(0, height() - 24, width(), 24);
    APainter.fillRect(strip, QColor(0, 0, 0, 200));
    APainter.setPen(cSelection);
    APainter.drawText(strip.adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
    APainter.restore();
}

void TPcbBoardView::wheelEvent(QWheelEvent* AEvent) {
    // Qt reports 120 for one notch of a common wheel. Finer devices send parts of it, and the
    // power turns them into matching parts of a step, so a notch in and a notch out cancel.
    const double steps = AEvent->angleDelta().y() / 120.0;
    SetZoom(FZoom * std::pow(1.25, steps), AEvent->position());
    AEvent->accept();
}

void TPcbBoardView::mousePressEvent(QMouseEvent* AEvent) {
    FPressed = FLast = AEvent->pos();
    FDragged = false;
}

void TPcbBoardView::mouseMoveEvent(QMouseEvent* AEvent) {
    // Handled before the button test, because during a choice the crosshair follows the pointer
    // with no button held.
    if (FChoice) {
        if (TPcbBoard* board = FSource ? FSource() : nullptr) {
            FChoice->Pointer = Transform(*board).inverted().map(QPointF(AEvent->pos()));
            update();
        }
    }
    if (!(AEvent->buttons() & Qt::LeftButton)) return;
    // Up to four pixels of movement still count as a click. Once passed, the flag stays set until
    // the next press, even if the pointer returns.
    if ((AEvent->pos() - FPressed).manhattanLength() > 4) FDragged = true;
    if (FDragged) {
        FPan += AEvent->pos() - FLast;
        update();
    }
    // Kept current before a drag begins as well, so the board does not jump by the threshold when
    // it starts moving.
    FLast = AEvent->pos();
}

void TPcbBoardView::mouseReleaseEvent(QMouseEvent* AEvent) {
    // The end of a drag neither selects nor answers a choice, so the user can pan the board while
    // a script waits.
    if (FDragged || AEvent->button() != Qt::LeftButton) return;
    TPcbBoard* board = FSource ? FSource() : nullptr;
    const QPointF at = board ? Transform(*board).inverted().map(QPointF(AEvent->pos())) : QPointF();
    // A click that answers a script's choice selects nothing.
    if (board) FLastClicked = at;
    if (FChoice) {
        // Without a board there is no point to give, so the choice stays open.
        if (board) EndChoice(true, Snapped(at));
        return;
    }
    Select(ComponentAt(AEvent->pos()));
}

// Shows the items in a modal list and returns the chosen row, or -1 when cancelled. An empty list
// has no current row, so OK gives -1 there too.
int ChooseAmong(QWidget* AParent, const QStringList& AItems) {
    QDialog dialog(AParent);
    dialog.setObjectName(QStringLiteral("PcbChooseObjectForm"));
    dialog.setWindowTitle(QStringLiteral("Choose Object"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("ObjectList"));
    list->addItems(AItems);
    // Preselecting the first row gives OK a valid answer right away.
    list->setCurrentRow(0);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("Button_OK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("Button_Cancel"));
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    // Registered just for the time of exec(), so that EndEveryChoice() can reject the dialog from
    // an event handled inside it.
    OpenChooser() = &dialog;
    const bool chosen = dialog.exec() == QDialog::Accepted;
    OpenChooser() = nullptr;
    return chosen ? list->currentRow() : -1;
}

} // namespace pcb_editor
