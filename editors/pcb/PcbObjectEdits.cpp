/*
 * Moves, turns and mirrors a component in place and writes an object's attributes as text for
 * comparison. The three edits share two walkers: EachObject visits the component and its parts,
 * and EachPoint hands over each part's coordinates by reference, so an edit supplies only the
 * arithmetic for one point. Angles and layers are not points, so the turn and the flip change them
 * separately. ObjectParameters reads the resulting model and changes nothing.
 */
#include "editors/pcb/PcbObjectEdits.h"

#include <cmath>
#include <functional>
#include <numbers>

#include "rtl/idl/PCBServerInterfaces.h"

namespace pcb_editor {

namespace {

// The component itself is visited first, then its parts; either text may be null. An object must
// be reachable by one route only, or a move would shift it twice.
void EachObject(TPcbObject& AComponent, const std::function<void(TPcbObject&)>& AEdit) {
    AEdit(AComponent);
    for (TPcbObject* pad : AComponent.Pads)
        AEdit(*pad);
    for (TPcbObject* drawing : AComponent.Drawings)
        AEdit(*drawing);
    for (TPcbObject* text : {AComponent.NameText, AComponent.CommentText})
        if (text) AEdit(*text);
}

// Every point the object has, in place.
void EachPoint(TPcbObject& AObject, const std::function<void(int32_t&, int32_t&)>& AEdit) {
    AEdit(AObject.X, AObject.Y);
    // Only tracks and arcs have their second and middle points edited; for other kinds these
    // fields stay untouched.
    if (AObject.Kind == eTrackObject || AObject.Kind == eArcObject) {
        AEdit(AObject.X2, AObject.Y2);
        AEdit(AObject.MidX, AObject.MidY);
    }
    if (AObject.Kind == eArcObject) AEdit(AObject.CenterX, AObject.CenterY);
    for (QPointF& p : AObject.Outline) {
        // Outline points are floating point but are edited as whole units, so a fraction is
        // rounded away even by a move of zero.
        int32_t x = int32_t(std::lround(p.x())), y = int32_t(std::lround(p.y()));
        AEdit(x, y);
        p = QPointF(x, y);
    }
}

double Normalized(double AAngle) {
    // fmod keeps the sign, hence the correction below: -90 becomes 270, and 450 becomes 90.
    double a = std::fmod(AAngle, 360);
    return a < 0 ? a + 360 : a;
}

// The layer of the other side for a top or bottom layer; the others stay.
uint32_t OtherSide(uint32_t ALayer) {
    // The pairs have to stay symmetrical, so that a second flip brings each layer back.
    switch (ALayer) {
    case eV6_TopLayer:
        return eV6_BottomLayer;
    case eV6_BottomLayer:
        return eV6_TopLayer;
    case eV6_TopOverlay:
        return eV6_BottomOverlay;
    case eV6_BottomOverlay:
        return eV6_TopOverlay;
    case eV6_TopPaste:
        return eV6_BottomPaste;
    case eV6_BottomPaste:
        return eV6_TopPaste;
    case eV6_TopSolder:
        return eV6_BottomSolder;
    case eV6_BottomSolder:
        return eV6_TopSolder;
    default:
        return ALayer;
    }
}

// 10000 units make a mil: 123456 reads "12.346mil". Differences too small for three decimals do
// not show in a comparison.
QString Mil(int32_t AUnits) {
    return QString::number(AUnits / 10000.0, 'f', 3) + QStringLiteral("mil");
}

// Normalized first, so that -90 and 270 give the same text.
QString Degrees(double AAngle) {
    return QString::number(Normalized(AAngle), 'f', 3);
}

} // namespace

void MoveComponent(TPcbObject& AComponent, int32_t ADX, int32_t ADY) {
    EachObject(AComponent, [&](TPcbObject& o) {
        EachPoint(o, [&](int32_t& x, int32_t& y) {
            x += ADX;
            y += ADY;
        });
    });
}

void RotateComponent(TPcbObject& AComponent, int32_t AX, int32_t AY, double AAngle) {
    const double r = AAngle * std::numbers::pi / 180, c = std::cos(r), s = std::sin(r);
    EachObject(AComponent, [&](TPcbObject& o) {
        EachPoint(o, [&](int32_t& x, int32_t& y) {
            // Both distances are taken before x is overwritten, since the new y needs the old x.
            // About the origin, (10, 0) turned by 90 becomes (0, 10).
            const double dx = x - AX, dy = y - AY;
            x = int32_t(std::lround(AX + dx * c - dy * s));
            y = int32_t(std::lround(AY + dx * s + dy * c));
        });
        if (o.Kind == eArcObject) {
            // The end is rebuilt from the sweep, as normalizing it separately could put it below
            // the start: 300 to 350 turned by 30 becomes 330 to 380, not 330 to 20.
            const double sweep = o.EndAngle - o.StartAngle;
            o.StartAngle = Normalized(o.StartAngle + AAngle);
            o.EndAngle = o.StartAngle + sweep;
        } else {
            o.Rotation = Normalized(o.Rotation + AAngle);
        }
    });
}

// Flipping twice restores whole-unit points, layers and side, and angles up to full turns. With
// the component at X 100, a pad at 130 goes to 70, while the component itself stays in place.
void FlipComponent(TPcbObject& AComponent) {
    const int32_t axis = AComponent.X;
    EachObject(AComponent, [&](TPcbObject& o) {
        EachPoint(o, [&](int32_t& x, int32_t&) { x = 2 * axis - x; });
        if (o.Kind == eArcObject) {
            // Mirroring reverses the direction of an arc, so the old end gives the new start: 10
            // to 100 becomes 80 to 170. Both angles are read before either is overwritten.
            const double start = o.StartAngle, end = o.EndAngle;
            o.StartAngle = Normalized(180 - end);
            o.EndAngle = o.StartAngle + (end - start);
        } else {
            o.Rotation = Normalized(180 - o.Rotation);
        }
        o.Layer = OtherSide(o.Layer);
        for (uint32_t& layer : o.Layers)
            layer = OtherSide(layer);
    });
    // The side belongs to the component alone, so it is switched once, outside the walk over the
    // parts.
    AComponent.Bottom = !AComponent.Bottom;
}

QString ObjectParameters(const TPcbObject& AObject) {
    const QString layer = QStringLiteral("|Layer=") + QString::number(AObject.Layer);
    switch (AObject.Kind) {
    case ePadObject:
        // The first arg call fills %1 to %5, the second the numeric shape at %6, the third %7 and
        // %8; a new field has to keep to this order.
        return QStringLiteral("Name=%1|X=%2|Y=%3|XSize=%4|YSize=%5|Shape=%6|HoleSize=%7|Rotation=%8")
                   .arg(AObject.Name, Mil(AObject.X), Mil(AObject.Y), Mil(AObject.SizeX), Mil(AObject.SizeY))
                   .arg(AObject.Shape)
                   .arg(Mil(AObject.Drill), Degrees(AObject.Rotation)) +
               layer;
    case eTrackObject:
        return QStringLiteral("X1=%1|Y1=%2|X2=%3|Y2=%4|Width=%5")
                   .arg(Mil(AObject.X), Mil(AObject.Y), Mil(AObject.X2), Mil(AObject.Y2),
                        Mil(AObject.Width)) +
               layer;
    case eArcObject:
        // An arc is described by centre, radius and angles; its end and middle points are left
        // out.
        return QStringLiteral("Location.X=%1|Location.Y=%2|Radius=%3|StartAngle=%4|EndAngle=%5|Width=%6")
                   .arg(Mil(AObject.CenterX), Mil(AObject.CenterY), Mil(AObject.Radius),
                        Degrees(AObject.StartAngle), Degrees(AObject.EndAngle), Mil(AObject.Width)) +
               layer;
    case eTextObject: {
        const TPcbObject* owner = AObject.Owner;
        // The role is told by which of the owner's two text pointers is this very object, not by
        // what the text says. A text whose own name starts with a dot takes the same short form
        // below.
        const QString text = owner && owner->NameText == &AObject      ? QStringLiteral(".Designator")
                             : owner && owner->CommentText == &AObject ? QStringLiteral(".Comment")
                                                                       : AObject.Name;
        // Where the designator and value stand is the board's own choice, which a footprint
        // taken again from its library keeps.
        if (text.startsWith(u'.'))
            return QStringLiteral("Text=%1|Height=%2").arg(text, Mil(AObject.Width)) + layer;
        // A text's height is held in Width.
        return QStringLiteral("Text=%1|X=%2|Y=%3|Height=%4|Rotation=%5")
                   .arg(text, Mil(AObject.X), Mil(AObject.Y), Mil(AObject.Width), Degrees(AObject.Rotation)) +
               layer;
    }
    // Any other kind is told by its place and outline, points parted by semicolons, as in
    // "0.000mil,0.000mil;10.000mil,0.000mil"; without an outline Points is empty.
    default: {
        QStringList points;
        for (const QPointF& p : AObject.Outline)
            points << Mil(int32_t(p.x())) + u',' + Mil(int32_t(p.y()));
        return QStringLiteral("X=%1|Y=%2|Points=%3").arg(Mil(AObject.X), Mil(AObject.Y), points.join(u';')) +
               layer;
    }
    }
}

} // namespace pcb_editor
