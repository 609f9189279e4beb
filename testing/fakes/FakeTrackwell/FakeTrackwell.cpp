// Stands in for the PCB editor's module: its flat PcbApi_ functions over boards described
// in JSON files, and its server "PCB" (FakeTrackwell_Server) answering the IPCB_ interfaces
// of the boards' objects. A board is open once FakeTrackwell_OpenBoard has read its file:
//
//   {"fileName": "Board.PcbDoc" (default: the path opened), "origin": [x, y],
//    "placementGrid": [gx, gy], "outline": [left, bottom, right, top],
//    "keepout": [[x1, y1, x2, y2], ...],
//    "layers": [{"ordinal": 1, "name": "Top Layer", "prev": 0, "next": 32}, ...],
//    "layerPairs": [[1, 32], ...] (ordinals), "nets": ["GND", ...],
//    "components": [{"designator": "U1", "comment": "MCU", "pattern": "SOIC8", "x": 0, "y": 0,
//        "rotation": 0, "layer": 1, "kind": 0, "height": 0, "channelOffset": -1,
//        "uniqueId": "\\A\\B", "hierarchicalPath": "", "sourceDesignator": "", "library": "",
//        "libReference": "", "description": "", "footprintDescription": "", "selected": false,
//        "nameOn": true, "commentOn": false, "nameAutoPos": 0, "commentAutoPos": 0,
//        "size": [w, h] (the body about x, y), "designatorAt": [x, y], "textRotation": 0,
//        "pads": [{"name": "1", "x": 0, "y": 0, "net": "GND", "swapPad": "", "swapPart": "",
//                  "swapText": "" (the pad whose connection this one took in a pin swap),
//                  "size": [sx, sy], "shape": 1, "noInterface": false}]}],
//    "classes": [{"name": "POWER", "kind": 1, "super": false, "members": ["U1"]}],
//    "rules": [{"kind": 22, "name": "POWER", "rect": [l, b, r, t], "layer": 1, "style": 0,
//               "parameters": "Name=...|Scope1Expression=...", "scope1": "All", "scope2": "All"}],
//    "pairs": [{"name": "USB", "positive": "USB_P", "negative": "USB_N", "noInterface": false}],
//    "objects": [{"kind": 23}, ...] (objects of other kinds, nothing but their kind),
//    "tracks": [{"layer": 1, "x1": 0, "y1": 0, "x2": 0, "y2": 0, "width": 0, "net": "GND"}]}
// For the footprint comparison a board may give "displayUnit" (0 metric, 1 imperial, the
// default) and "footprintLibraries": {"<path>": [{"pattern": "SOIC8", "description": "",
// "height": 0, "pads": [PAD...], "primitives": [PRIMITIVE...]}]}, footprints about (0, 0)
// that LoadFromLibrary puts into a free component of PCBObjectFactory; a component and a
// pad may give "attributes" ("Name=Value|...", written after their geometry when exported)
// and a component "primitives": [{"kind": 4, "layer": 1, "x": 0, "y": 0, "x2": 0, "y2": 0,
// "rotation": 0, "descriptor": "", "attributes": ""}]. A component flips (layers to the
// other side, x mirrored about its location, rotations r to 360 - r), rotates about a
// point or its location and moves with all its members; a primitive exports its kind's
// geometry in mils ("X=1.2500mil"), its layer, rotation, selection and union, then its
// attributes.
// A rule may also give "comment", "enabled" (default true), "uniqueId", and by its kind
// "gap" (clearance, kind 0) or "minWidth", "maxWidth", "favoredWidth" (width, kind 2). A
// layer may give "copper" (thickness), "net" (an internal plane's) and "dielectric":
// {"material": "FR-4", "type": 1, "constant": 4.8, "height": 100}. The layers chained by
// "prev" and "next" from the one with no "prev" are the board's layer stack.
//
// Every write (mode 0 or 2), class edit, modification bracket and autoposition is recorded
// in a journal (FakeTrackwell_Journal, one line each); FakeTrackwell_Nanoseconds tells the
// time spent inside the flat functions, FakeTrackwell_TimedCalls how many were timed.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include "platform/Modules.h"
#include "rtl/idl/ClientServerInterfacesStubs.h"
#include "rtl/idl/PcbInterfacesStubs.h"
#include "rtl/idl/PCBServerInterfacesStubs.h"
#include "rtl/pcb/RT_PCBApiProcs.h"
#include "rtl/pcb/RT_PCBLayer.h"
#include "rtl/pcb/RT_PCBLayerUtils.h"
#include "testing/fakes/FakeTrackwell/TrackwellObjects.h"

using namespace fake_trackwell;

namespace {

// The nets of the board being opened, by name.
std::map<QString, TPcbHandle> gNetsByName;

// Works only while a board is being opened: OpenBoard clears and refills gNetsByName before it
// reads pads, pairs and tracks, and the handle argument plays no part. A name the board's "nets"
// do not list gives 0, which the interfaces below answer as no net.
TPcbHandle FindNet(TPcbHandle, const QString& Name) {
    const auto found = gNetsByName.find(Name);
    return found == gNetsByName.end() ? 0 : found->second;
}

// What the flat functions never ask of tracks and rules, by object: their JSON entry.
std::map<TPcbHandle, QJsonObject> gDetails;

// The footprint libraries the boards name, by path.
std::map<QString, QJsonArray> gFootprintLibraries;

// Fills a primitive whose X2 and Y2 are an end point in the same coordinates as X and Y, not a
// size; moves, turns and flips therefore change both points. Missing numbers read as 0 and a
// missing layer as 1, and without a "descriptor" the object keeps the name it already had.
void ReadMember(TObj& o, const QJsonObject& J) {
    o.LayerId = uint32_t(J.value("layer").toInt(1));
    o.X = J.value("x").toInt();
    o.Y = J.value("y").toInt();
    o.X2 = J.value("x2").toInt();
    o.Y2 = J.value("y2").toInt();
    o.Rotation = J.value("rotation").toDouble();
    o.Name = J.value("descriptor").toString(o.Name);
    o.Parameters = J.value("attributes").toString();
}

// The component's primitives other than pads, as members on the board (none for a free one).
void ReadComponentPrimitives(TPcbHandle Board, TPcbHandle Component, const QJsonArray& Primitives) {
    for (const auto& pv : Primitives) {
        const QJsonObject p = pv.toObject();
        // An entry without "kind" becomes kind 4, a track. Board is 0 when LoadFootprint fills a
        // free component, so the new object then belongs to the component alone and to no board.
        const TPcbHandle h = Add(Board, uint8_t(p.value("kind").toInt(4)));
        TObj& member = *Obj(h);
        member.Owner = Component;
        ReadMember(member, p);
        Obj(Component)->Primitives.push_back(h);
    }
}

TV6_Layer V6LayerOf(const QJsonValue& Layer, int Default) {
    return TV6_Layer(Layer.toInt(Default));
}

// Tracks, and the rules' entries kept for what the server's rule objects answer.
void OpenBoardExtras(TPcbHandle Board, const QJsonObject& J) {
    // The track's width is not copied into the object. The whole JSON entry is kept in gDetails
    // under the track's handle, and TTrackIntf reads the width from there and writes it back
    // there.
    for (const auto& tv : J.value("tracks").toArray()) {
        const QJsonObject t = tv.toObject();
        const TPcbHandle h = Add(Board, 4);
        TObj& o = *Obj(h);
        o.LayerId = uint32_t(V6LayerOf(t.value("layer"), 1));
        o.X = t.value("x1").toInt();
        o.Y = t.value("y1").toInt();
        o.X2 = t.value("x2").toInt();
        o.Y2 = t.value("y2").toInt();
        o.Net = FindNet(Board, t.value("net").toString());
        gDetails[h] = t;
    }
    // Rules are matched to their JSON entries by position. OpenBoard adds one kind 16 object for
    // each entry in array order, so the handle at index 2 belongs to the third entry. Any kind 16
    // object from "objects" is added after them, and the second bound of the loop leaves it
    // without details.
    const QJsonArray rules = J.value("rules").toArray();
    const std::vector<TPcbHandle>& handles = Obj(Board)->ByKind[16];
    for (size_t i = 0; i < handles.size() && i < size_t(rules.size()); ++i)
        gDetails[handles[i]] = rules.at(qsizetype(i)).toObject();
}

// Answers 0 only when the file cannot be opened; content that is not a JSON object reads as an
// empty one and still makes a board with default values. Opening the same path again adds a new
// board and points the path at it, while the objects of the earlier one stay until the boards are
// closed.
TPcbHandle OpenBoard(const QString& Path) {
    QFile f(Path);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QJsonObject j = QJsonDocument::fromJson(f.readAll()).object();
    const TPcbHandle board = Add(0, cBoardKind);
    TObj& b = *Obj(board);
    b.FileName = j.value("fileName").toString(Path);
    // A missing array reads as an empty one, and an element beyond its end is undefined, so toInt
    // falls back to its default. A board without "origin" thus starts at (0, 0), and one without
    // "placementGrid" gets a grid of 1 by 1.
    b.X = j.value("origin").toArray().at(0).toInt();
    b.Y = j.value("origin").toArray().at(1).toInt();
    b.PlacementGridX = j.value("placementGrid").toArray().at(0).toInt(1);
    b.PlacementGridY = j.value("placementGrid").toArray().at(1).toInt(1);
    // Whether the file names an outline is remembered apart from its values, because a board
    // without one must answer no outline object at all rather than an empty rectangle.
    if (j.contains("outline")) {
        b.HasOutline = true;
        for (int i = 0; i < 4; ++i)
            b.Outline[i] = j.value("outline").toArray().at(i).toInt();
    }
    // The whole entry is kept under its ordinal, since the layer objects read name, copper, net,
    // dielectric and the chain from it on each call. When an ordinal is given twice the last entry
    // stays.
    for (const auto& l : j.value("layers").toArray())
        b.Layers[l.toObject().value("ordinal").toInt()] = l.toObject();
    for (const auto& p : j.value("layerPairs").toArray())
        b.LayerPairs.emplace_back(p.toArray().at(0).toInt(), p.toArray().at(1).toInt());
    // Keepout segments become ordinary tracks on layer 56, so an iterator over tracks returns them
    // with the others. They get no entry in gDetails, and their width therefore reads as 0 until
    // it is set.
    for (const auto& k : j.value("keepout").toArray()) {
        const TPcbHandle t = Add(board, 4);
        TObj& o = *Obj(t);
        o.LayerId = 56;
        o.X = k.toArray().at(0).toInt();
        o.Y = k.toArray().at(1).toInt();
        o.X2 = k.toArray().at(2).toInt();
        o.Y2 = k.toArray().at(3).toInt();
    }
    b.DisplayUnit = uint8_t(j.value("displayUnit").toInt(1));
    // Libraries are shared by all open boards, not kept with the board that names them. A later
    // board that gives the same path replaces the footprints found there.
    const QJsonObject libraries = j.value("footprintLibraries").toObject();
    for (auto it = libraries.begin(); it != libraries.end(); ++it)
        gFootprintLibraries[it.key()] = it.value().toArray();
    // Net names are only unique within a board. Without this clearing, a pad of a second board
    // that names "GND" could be tied to the first board's net. The nets must be read before the
    // components, pairs and tracks that refer to them by name.
    gNetsByName.clear();
    for (const auto& n : j.value("nets").toArray()) {
        const TPcbHandle net = Add(board, 8);
        Obj(net)->Name = n.toString();
        // emplace keeps the first handle when a name occurs twice: both net objects exist on the
        // board, but pads, pairs and tracks that name it get the first.
        gNetsByName.emplace(n.toString(), net);
    }
    for (const auto& cv : j.value("components").toArray()) {
        const QJsonObject c = cv.toObject();
        const TPcbHandle h = Add(board, 9);
        // Makes one of the component's two text objects, owned by the component. Designator and
        // comment are both placed at "designatorAt" with the same "textRotation", because the
        // format has no separate position for the comment.
        auto text = [&](const QString& Value, const QJsonArray& At) {
            const TPcbHandle t = Add(board, 5);
            TObj& o = *Obj(t);
            o.Name = Value;
            o.X = At.at(0).toInt();
            o.Y = At.at(1).toInt();
            o.Rotation = c.value("textRotation").toDouble();
            o.Owner = h;
            return t;
        };
        const TPcbHandle name = text(c.value("designator").toString(), c.value("designatorAt").toArray());
        const TPcbHandle comment = text(c.value("comment").toString(), c.value("designatorAt").toArray());
        TObj& o = *Obj(h);
        o.Name = c.value("designator").toString();
        o.NameHandle = name;
        o.CommentHandle = comment;
        o.Pattern = c.value("pattern").toString();
        o.X = c.value("x").toInt();
        o.Y = c.value("y").toInt();
        // For a component X2 and Y2 hold the width and height of its body, not a second point, so
        // moving or turning it leaves them alone. The default of 1000000 is 100 mil, at 10000
        // units to the mil.
        o.X2 = c.value("size").toArray().at(0).toInt(1000000);
        o.Y2 = c.value("size").toArray().at(1).toInt(1000000);
        o.Rotation = c.value("rotation").toDouble();
        o.LayerId = uint32_t(c.value("layer").toInt(1));
        o.ComponentKind = c.value("kind").toInt();
        o.Height = c.value("height").toInt();
        o.ChannelOffset = c.value("channelOffset").toInt(-1);
        o.NameOn = c.value("nameOn").toBool(true);
        o.CommentOn = c.value("commentOn").toBool(false);
        o.NameAutoPos = uint8_t(c.value("nameAutoPos").toInt());
        o.CommentAutoPos = uint8_t(c.value("commentAutoPos").toInt());
        // Bit 4 of StateWord is the selection flag. GetState_Selected, the exported "Selection"
        // and the board's list of selected objects test this same bit, so they must change
        // together.
        if (c.value("selected").toBool()) o.StateWord |= 1u << 4;
        // The order of these keys is a contract, because the links are later read by index: 3 is
        // "footprintLibrary" and 7 is "footprintDescription". A missing key still adds an empty
        // string, so the list has eight entries and the indexes hold.
        for (const char* key : {"sourceDesignator", "uniqueId", "hierarchicalPath", "footprintLibrary",
                                "library", "libReference", "description", "footprintDescription"})
            o.SourceLinks << c.value(key).toString();
        for (const auto& pv : c.value("pads").toArray()) {
            const QJsonObject p = pv.toObject();
            const TPcbHandle ph = Add(board, 2);
            TObj& pad = *Obj(ph);
            pad.Owner = h;
            pad.Name = p.value("name").toString();
            pad.X = p.value("x").toInt();
            pad.Y = p.value("y").toInt();
            // For a pad X2 and Y2 are its size, by default 600000, or 60 mil. This is why the
            // geometry functions leave out kind 2 when they shift, turn or mirror the second
            // point.
            pad.X2 = p.value("size").toArray().at(0).toInt(600000);
            pad.Y2 = p.value("size").toArray().at(1).toInt(600000);
            pad.Shape = uint8_t(p.value("shape").toInt(1));
            // Pads on a board get layer 74 whatever the file says, while LoadFootprint lets a
            // library pad name its layer. OtherSideLayer has no partner for 74, so such pads keep
            // their layer when the component flips.
            pad.LayerId = 74;
            pad.SwapPad = p.value("swapPad").toString();
            pad.SwapPart = p.value("swapPart").toString();
            pad.SwapText = p.value("swapText").toString();
            // A pad marked this way still exists for iterators and for its component, but
            // ObjectSupports answers null for it, which lets a test try the case of an object
            // without an interface.
            pad.NoInterface = p.value("noInterface").toBool();
            pad.Net = FindNet(board, p.value("net").toString());
            pad.Parameters = p.value("attributes").toString();
            pad.Rotation = p.value("rotation").toDouble();
            Obj(h)->Pads.push_back(ph);
        }
        Obj(h)->Parameters = c.value("attributes").toString();
        ReadComponentPrimitives(board, h, c.value("primitives").toArray());
    }
    for (const auto& cv : j.value("classes").toArray()) {
        const QJsonObject c = cv.toObject();
        // Class members are kept as the names in the file and are not looked up, so a class may
        // name something the board does not have.
        TObj& o = *Obj(Add(board, 15));
        o.Name = c.value("name").toString();
        o.MemberKind = uint8_t(c.value("kind").toInt());
        o.SuperClass = c.value("super").toBool();
        for (const auto& m : c.value("members").toArray())
            o.Members << m.toString();
    }
    for (const auto& rv : j.value("rules").toArray()) {
        const QJsonObject r = rv.toObject();
        TObj& o = *Obj(Add(board, 16));
        o.RuleKind = uint8_t(r.value("kind").toInt());
        o.Name = r.value("name").toString();
        o.Parameters = r.value("parameters").toString();
        // A missing scope becomes "All". For the second scope this matters to IsUnary, which takes
        // exactly that text to mean that the rule has one scope.
        o.Scope1 = r.value("scope1").toString(QStringLiteral("All"));
        o.Scope2 = r.value("scope2").toString(QStringLiteral("All"));
        o.Style = uint8_t(r.value("style").toInt());
        o.LayerId = uint32_t(r.value("layer").toInt(1));
        const QJsonArray rect = r.value("rect").toArray();
        o.X = rect.at(0).toInt();
        o.Y = rect.at(1).toInt();
        o.X2 = rect.at(2).toInt();
        o.Y2 = rect.at(3).toInt();
    }
    for (const auto& pv : j.value("pairs").toArray()) {
        const QJsonObject p = pv.toObject();
        TObj& o = *Obj(Add(board, 18));
        o.Name = p.value("name").toString();
        // A net name the board does not know gives handle 0, and the pair then answers a null
        // interface for that side. A half-connected pair can be described this way.
        o.Positive = FindNet(board, p.value("positive").toString());
        o.Negative = FindNet(board, p.value("negative").toString());
        o.NoInterface = p.value("noInterface").toBool();
    }
    // Objects of other kinds, only for their kind.
    for (const auto& ov : j.value("objects").toArray())
        Add(board, uint8_t(ov.toObject().value("kind").toInt()));
    // Must come after the nets, which the tracks look up by name, and after the rule objects,
    // which it pairs with their entries by position.
    OpenBoardExtras(board, j);
    // The key is the path as it was passed in, not the "fileName" from the JSON. GetPCBBoardByPath
    // finds the board by this path only, even when GetState_FileName answers another name.
    gBoardsByPath[Path] = board;
    return board;
}

// ---------------------------------------------------------------- the server's objects

// ---------------------------------------------------------------- footprint geometry

QString Mils(int32_t C) {
    // One mil is 10000 units, so four decimals show each unit without loss: 12500 gives
    // "1.2500mil" and 1 gives "0.0001mil". QString::number writes a point whatever the locale,
    // which keeps exported texts comparable between machines.
    return QString::number(C / 10000.0, 'f', 4) + QStringLiteral("mil");
}

QString Degrees(double R) {
    return QString::number(R, 'f', 3);
}

// What a primitive exports: its kind's geometry, then its own attributes.
QString ExportText(const TObj& o) {
    // The order and spelling of the entries are part of the result, since the caller receives this
    // text as it is. A pad gives one point and a size; other kinds give two points, so X2 and Y2
    // are written under different names in the two branches.
    QStringList p;
    if (o.Kind == 2)
        p << QStringLiteral("Name=") + o.Name << QStringLiteral("Layer=%1").arg(o.LayerId)
          << QStringLiteral("X=") + Mils(o.X) << QStringLiteral("Y=") + Mils(o.Y)
          << QStringLiteral("XSize=") + Mils(o.X2) << QStringLiteral("YSize=") + Mils(o.Y2)
          << QStringLiteral("Shape=%1").arg(o.Shape);
    else
        p << QStringLiteral("Layer=%1").arg(o.LayerId) << QStringLiteral("X1=") + Mils(o.X)
          << QStringLiteral("Y1=") + Mils(o.Y) << QStringLiteral("X2=") + Mils(o.X2)
          << QStringLiteral("Y2=") + Mils(o.Y2);
    p << QStringLiteral("Rotation=") + Degrees(o.Rotation)
      << QStringLiteral("Selection=%1")
             .arg((o.StateWord & (1u << 4)) ? QStringLiteral("True") : QStringLiteral("False"))
      << QStringLiteral("UnionIndex=0");
    // The attributes are already a list joined by "|", so they are appended as one piece. Leaving
    // them out when empty avoids a trailing separator.
    if (!o.Parameters.isEmpty()) p << o.Parameters;
    return p.join(u'|');
}

// Adds the angle A to the rotation R and brings the sum back into one full turn. fmod keeps the
// sign of its first argument, hence the correction: Turned(350, 20) gives 10, and Turned(0, -90)
// gives -90 first and then 270.
double Turned(double R, double A) {
    double r = std::fmod(R + A, 360.0);
    if (r < 0) r += 360.0;
    return r;
}

// About (CX, CY) counter-clockwise; exact for quarter turns.
void TurnPoint(int32_t& X, int32_t& Y, int32_t CX, int32_t CY, double A) {
    // The differences are taken in 64 bits because two 32-bit coordinates can lie further apart
    // than 32 bits can hold. With (30, 10) about (10, 10) by 90 degrees, dx is 20 and dy is 0, so
    // rx becomes 0 and ry 20, and the point lands on (10, 30).
    const int64_t dx = int64_t(X) - CX, dy = int64_t(Y) - CY;
    int64_t rx = dx, ry = dy;
    // Normalising first lets -90, 270 and 630 all reach the same exact branch; the comparisons
    // with 90, 180 and 270 would otherwise miss them and fall through to the rounded calculation.
    const double a = Turned(0, A);
    if (a == 90)
        rx = -dy, ry = dx;
    else if (a == 180)
        rx = -dx, ry = -dy;
    else if (a == 270)
        rx = dy, ry = -dx;
    else if (a != 0) {
        // Other angles are rounded to the nearest unit, so turning by 45 degrees twice can differ
        // by a unit from turning by 90 once. Comparisons of geometry should expect that for angles
        // that are not quarter turns.
        const double rad = a * 3.14159265358979323846 / 180.0;
        rx = std::llround(dx * std::cos(rad) - dy * std::sin(rad));
        ry = std::llround(dx * std::sin(rad) + dy * std::cos(rad));
    }
    X = int32_t(rx + CX);
    Y = int32_t(ry + CY);
}

// Looks the layer up in both columns of the pairs, so applying it twice gives the first layer
// back: 1 becomes 32 and 32 becomes 1. A layer in no pair, such as 74, is returned unchanged.
uint32_t OtherSideLayer(uint32_t L) {
    static const std::pair<uint32_t, uint32_t> sides[] = {{1, 32}, {33, 34}, {35, 36}, {37, 38}};
    for (const auto& [top, bottom] : sides) {
        if (L == top) return bottom;
        if (L == bottom) return top;
    }
    return L;
}

// Returns a copy, pads first and then the other primitives, which is also the order in which a
// group iterator yields them. The designator and comment texts are in neither list, so moves,
// turns and flips of the component do not touch them.
std::vector<TPcbHandle> MembersOf(const TObj& Component) {
    std::vector<TPcbHandle> members = Component.Pads;
    members.insert(members.end(), Component.Primitives.begin(), Component.Primitives.end());
    return members;
}

void MoveComponent(TPcbHandle H, int32_t DX, int32_t DY) {
    TObj& c = *Obj(H);
    c.X += DX, c.Y += DY;
    for (TPcbHandle m : MembersOf(c)) {
        TObj& o = *Obj(m);
        o.X += DX, o.Y += DY;
        // A pad's X2 and Y2 are a size and must not grow with the move; for other kinds they are
        // the end point and have to follow the start, or a track would be stretched.
        if (o.Kind != 2) o.X2 += DX, o.Y2 += DY;
    }
}

// The centre arrives by value, which RotateBy depends on: it passes the component's own location,
// and the first TurnPoint writes to that location. The members then still turn about the old
// centre. A pad's size stays as it is, since its rotation carries the turn.
void TurnComponent(TPcbHandle H, int32_t CX, int32_t CY, double A) {
    TObj& c = *Obj(H);
    TurnPoint(c.X, c.Y, CX, CY, A);
    c.Rotation = Turned(c.Rotation, A);
    for (TPcbHandle m : MembersOf(c)) {
        TObj& o = *Obj(m);
        TurnPoint(o.X, o.Y, CX, CY, A);
        if (o.Kind != 2) TurnPoint(o.X2, o.Y2, CX, CY, A);
        o.Rotation = Turned(o.Rotation, A);
    }
}

void FlipComponentAt(TPcbHandle H) {
    TObj& c = *Obj(H);
    c.LayerId = OtherSideLayer(c.LayerId);
    for (TPcbHandle m : MembersOf(c)) {
        TObj& o = *Obj(m);
        o.LayerId = OtherSideLayer(o.LayerId);
        // Mirrors the member about the vertical line through the component's X: with the component
        // at 100, a pad at 130 goes to 200 - 130 = 70. Y does not change.
        o.X = 2 * c.X - o.X;
        if (o.Kind != 2) o.X2 = 2 * c.X - o.X2;
        // A member at 90 degrees goes to 270. One at 0 gives 360, which Turned brings back to 0,
        // so an unrotated member does not come out with a full turn.
        o.Rotation = Turned(360.0 - o.Rotation, 0);
    }
}

// Fills the free component with the library's footprint; false when there is none.
bool LoadFootprint(TPcbHandle H, const QString& Parameters) {
    // Parameters come as "Footprint=SOIC8|FileName=path", with names in any case and unknown ones
    // ignored. The value is everything after the first "=", so it may contain that sign itself;
    // when a name is repeated the last value counts.
    QString pattern, file;
    for (const QString& entry : Parameters.split(u'|')) {
        const QString name = entry.section(u'=', 0, 0), value = entry.section(u'=', 1);
        if (name.compare(QLatin1String("Footprint"), Qt::CaseInsensitive) == 0) pattern = value;
        if (name.compare(QLatin1String("FileName"), Qt::CaseInsensitive) == 0) file = value;
    }
    // Recorded before the search, so the journal also shows requests for a library or footprint
    // that does not exist.
    Record(QStringLiteral("LoadFromLibrary %1 %2").arg(pattern, file));
    // The map is walked instead of searched by key because paths are compared without regard to
    // case, as the pattern names are. The first footprint that matches both is taken.
    for (const auto& [path, footprints] : gFootprintLibraries) {
        if (path.compare(file, Qt::CaseInsensitive) != 0) continue;
        for (const auto& fv : footprints) {
            const QJsonObject f = fv.toObject();
            if (f.value("pattern").toString().compare(pattern, Qt::CaseInsensitive) != 0) continue;
            TObj& c = *Obj(H);
            c.Pattern = f.value("pattern").toString();
            c.Height = f.value("height").toInt();
            // Index 7 is the footprint description. The assignment needs the list to have its
            // eight entries already, which both OpenBoard and PCBObjectFactory see to.
            c.SourceLinks[7] = f.value("description").toString();
            for (const auto& pv : f.value("pads").toArray()) {
                const QJsonObject p = pv.toObject();
                const TPcbHandle ph = Add(0, 2);
                TObj& pad = *Obj(ph);
                pad.Owner = H;
                pad.Name = p.value("name").toString();
                // The library's coordinates are taken as they are, about (0, 0), and the
                // component's location is not added. The component should therefore be moved and
                // turned to its place after loading, not before.
                pad.X = p.value("x").toInt();
                pad.Y = p.value("y").toInt();
                pad.X2 = p.value("size").toArray().at(0).toInt(600000);
                pad.Y2 = p.value("size").toArray().at(1).toInt(600000);
                pad.Shape = uint8_t(p.value("shape").toInt(1));
                pad.LayerId = uint32_t(p.value("layer").toInt(74));
                pad.Rotation = p.value("rotation").toDouble();
                pad.Parameters = p.value("attributes").toString();
                Obj(H)->Pads.push_back(ph);
            }
            ReadComponentPrimitives(0, H, f.value("primitives").toArray());
            return true;
        }
    }
    return false;
}

// Base of the interface objects. It holds nothing but a handle and looks the object up again on
// each call, so several wrappers of one handle see the same state and each other's changes. After
// FakeTrackwell_CloseBoards has emptied the object table, wrappers still held must not be used.
template <class I> class TPrimitiveT : public TInterfacedObject<I> {
public:
    explicit TPrimitiveT(TPcbHandle AHandle)
        : Handle(AHandle) {}
    TObjectId GetState_ObjectID() override { return TObjectId(Obj(Handle)->Kind); }
    TV6_Layer GetState_Layer() override { return TV6_Layer(Obj(Handle)->LayerId); }
    bool GetState_Selected() override { return (Obj(Handle)->StateWord & (1u << 4)) != 0; }
    // Builds the whole export text just to measure it, so the length agrees with what
    // Export_PrimitiveParameters writes for the same object state.
    int32_t RequiredParamterSpace() override { return int32_t(ExportText(*Obj(Handle)).size()); }
    QString GetState_DescriptorString() override { return Obj(Handle)->Name; }
    // The result is the handle dressed as a pointer and must never be dereferenced.
    // ObjectSupports, DestroyPCBObject and Export_PrimitiveParameters cast it back to a handle,
    // which is how an interface is traced to its object.
    void* I_ObjectAddress() override {
        TTimed timed;
        return reinterpret_cast<void*>(uintptr_t(Handle));
    }
    // Only leaves a line in the journal; changes take effect with or without the bracket. A test
    // checks the pairing and order of the brackets by reading the journal.
    void BeginModify() override { Record(QStringLiteral("BeginModify ") + NameOf(Handle)); }
    void EndModify() override { Record(QStringLiteral("EndModify ") + NameOf(Handle)); }
    TPcbHandle Handle;
};

class TNetIntf : public TPrimitiveT<IPCB_NetStub> {
public:
    using TPrimitiveT::TPrimitiveT;
    QString GetState_Name() override {
        TTimed timed;
        return Obj(Handle)->Name;
    }
};

class TPadIntf : public TPrimitiveT<IPCB_PadStub> {
public:
    using TPrimitiveT::TPrimitiveT;
    void InvalidateCache() override {}
    // Nothing is cached, so the call only raises a counter on the pad object.
    void UpdateCache() override { ++Obj(Handle)->PadCacheUpdates; }
    QString GetState_Name() override {
        TTimed timed;
        return Obj(Handle)->Name;
    }
    QString GetState_SwapID_Pad() override {
        TTimed timed;
        return Obj(Handle)->SwapPad;
    }
    QString GetState_SwapID_Part() override {
        TTimed timed;
        return Obj(Handle)->SwapPart;
    }
    bool GetState_InNet() override {
        TTimed timed;
        return Obj(Handle)->Net != 0;
    }
    // Each call makes a new wrapper, so two pads on one net return different interface pointers.
    // Whether the nets are the same shows in I_ObjectAddress, which is the handle for both.
    InterfacePtr<IPCB_Net> GetState_Net() override {
        TTimed timed;
        const TPcbHandle net = Obj(Handle)->Net;
        return net ? InterfacePtr<IPCB_Net>(new TNetIntf(net)) : nullptr;
    }
    int32_t GetState_XLocation() override {
        TTimed timed;
        return Obj(Handle)->X;
    }
    int32_t GetState_YLocation() override {
        TTimed timed;
        return Obj(Handle)->Y;
    }
};

class TPairIntf : public TPrimitiveT<IPCB_DifferentialPairStub> {
public:
    using TPrimitiveT::TPrimitiveT;
    QString GetState_Name() override {
        TTimed timed;
        return Obj(Handle)->Name;
    }
    InterfacePtr<IPCB_Net> GetState_PositiveNet() override { return Net(Obj(Handle)->Positive); }
    InterfacePtr<IPCB_Net> GetState_NegativeNet() override { return Net(Obj(Handle)->Negative); }

private:
    static InterfacePtr<IPCB_Net> Net(TPcbHandle H) {
        return H ? InterfacePtr<IPCB_Net>(new TNetIntf(H)) : nullptr;
    }
};

// The members of a component, of the kinds of the filter.
class TGroupIterator : public TInterfacedObject<IPCB_BoardIteratorStub> {
public:
    // Works on its own copy of the member list, so emptying the component with FreePrimitives
    // during a pass does not disturb the pass.
    explicit TGroupIterator(std::vector<TPcbHandle> AItems)
        : FAll(std::move(AItems)) {}
    // No set at all lets each kind through, which is also the state of a new iterator;
    // AddFilter_ObjectSet replaces the set rather than adding to it. The layer filters are
    // accepted and ignored, so members come back whatever layer they lie on.
    void SetState_FilterAll() override { FKinds.reset(); }
    void AddFilter_ObjectSet(TObjectSet S) override { FKinds = S; }
    void AddFilter_LayerSet(TV6_LayerSet) override {}
    void AddFilter_AllLayers() override {}
    // Rewinds and returns the first match, so one iterator can be run several times. Callers go on
    // with NextPCBObject until it answers null.
    InterfacePtr<IPCB_Primitive> FirstPCBObject() override {
        FNext = 0;
        return NextPCBObject();
    }
    // Defined further down, after PrimitiveOf. PrimitiveOf needs the complete component class,
    // whose GroupIterator_Create in turn needs this class complete.
    InterfacePtr<IPCB_Primitive> NextPCBObject() override;

private:
    std::vector<TPcbHandle> FAll;
    std::optional<TObjectSet> FKinds;
    size_t FNext = 0;
};

class TComponentIntf : public TPrimitiveT<IPCB_ComponentStub> {
public:
    using TPrimitiveT::TPrimitiveT;
    QString GetState_Pattern() override { return Obj(Handle)->Pattern; }
    // The index follows the key order in which OpenBoard fills SourceLinks. Link answers an empty
    // string for an index the list does not have.
    QString GetState_SourceFootprintLibrary() override { return Link(3); }
    QString GetState_FootprintDescription() override { return Link(7); }
    int32_t GetState_Height() override { return Obj(Handle)->Height; }
    double GetState_Rotation() override { return Obj(Handle)->Rotation; }
    int32_t GetState_XLocation() override { return Obj(Handle)->X; }
    int32_t GetState_YLocation() override { return Obj(Handle)->Y; }
    InterfacePtr<IPCB_Board> GetState_Board() override;
    void SetState_Board(const InterfacePtr<IPCB_Board>&) override {}
    bool LoadFromLibrary(char* AParams) override { return LoadFootprint(Handle, QString::fromUtf8(AParams)); }
    void FlipComponent() override {
        Record(QStringLiteral("FlipComponent ") + Obj(Handle)->Pattern);
        FlipComponentAt(Handle);
    }
    void RotateAroundXY(int32_t AX, int32_t AY, double Angle) override {
        Record(QStringLiteral("RotateAroundXY %1 %2 %3 %4")
                   .arg(Obj(Handle)->Pattern)
                   .arg(AX)
                   .arg(AY)
                   .arg(Angle));
        TurnComponent(Handle, AX, AY, Angle);
    }
    void RotateBy(double Angle) override {
        Record(QStringLiteral("RotateBy %1 %2").arg(Obj(Handle)->Pattern).arg(Angle));
        TurnComponent(Handle, Obj(Handle)->X, Obj(Handle)->Y, Angle);
    }
    void MoveByXY(int32_t DX, int32_t DY) override {
        Record(QStringLiteral("MoveByXY %1 %2 %3").arg(Obj(Handle)->Pattern).arg(DX).arg(DY));
        MoveComponent(Handle, DX, DY);
    }
    bool SetState_XSizeYSize() override { return true; }
    // Empties the two lists but leaves the member objects in the object table until the boards are
    // closed, so handles and iterators taken earlier still resolve.
    void FreePrimitives() override {
        Record(QStringLiteral("FreePrimitives ") + Obj(Handle)->Pattern);
        Obj(Handle)->Pads.clear();
        Obj(Handle)->Primitives.clear();
    }
    InterfacePtr<IInterface> GroupIterator_Create() override {
        // The count rises here and falls in GroupIterator_Destroy; FakeTrackwell_OpenIterators
        // reports it, which shows a test whether the code under test gave its iterators back.
        // Destroy lowers it without looking at its argument, so each create needs exactly one
        // destroy.
        ++Iterators;
        return InterfacePtr<IInterface>(
            static_cast<IPCB_BoardIterator*>(new TGroupIterator(MembersOf(*Obj(Handle)))));
    }
    void GroupIterator_Destroy(InterfacePtr<IInterface>& AIterator) override {
        --Iterators;
        AIterator = nullptr;
    }
    static inline int Iterators = 0;

private:
    QString Link(int I) const { return Obj(Handle)->SourceLinks.value(I); }
};

class TRuleIntf : public TPrimitiveT<IPCB_RuleStub> {
public:
    using TPrimitiveT::TPrimitiveT;
};

class TPrimitiveIntf : public TPrimitiveT<IPCB_PrimitiveStub> {
public:
    using TPrimitiveT::TPrimitiveT;
};

// Wraps the board's own handle, since the outline has no object of its own. The object kind has to
// be overridden for this reason: the base class would answer the board's kind.
class TOutlineIntf : public TPrimitiveT<IPCB_BoardOutlineStub> {
public:
    using TPrimitiveT::TPrimitiveT;
    TObjectId GetState_ObjectID() override { return eBoardOutlineObject; }
    TPcbCoordRect BoundingRectangle() override {
        const TObj& b = *Obj(Handle);
        TPcbCoordRect r;
        r.left = b.Outline[0];
        r.bottom = b.Outline[1];
        r.right = b.Outline[2];
        r.top = b.Outline[3];
        return r;
    }
};

// Members of the primitives that lie on a layer: tracks and rules.
template <class I> class TLayeredT : public TPrimitiveT<I> {
public:
    using TPrimitiveT<I>::TPrimitiveT;
    TV6_Layer GetState_Layer() override { return TV6_Layer(Obj(this->Handle)->LayerId); }
    uint32_t GetState_V7Layer() override { return Obj(this->Handle)->LayerId; }
    // Returns a copy, and an empty object when there is no entry, so callers read their defaults.
    // A change made to the copy would be lost; setters write to gDetails itself.
    QJsonObject Details() const {
        const auto found = gDetails.find(this->Handle);
        return found == gDetails.end() ? QJsonObject() : found->second;
    }
};

class TTrackIntf : public TLayeredT<IPCB_TrackStub> {
public:
    using TLayeredT::TLayeredT;
    int32_t GetState_X1() override { return Obj(Handle)->X; }
    int32_t GetState_Y1() override { return Obj(Handle)->Y; }
    int32_t GetState_X2() override { return Obj(Handle)->X2; }
    int32_t GetState_Y2() override { return Obj(Handle)->Y2; }
    int32_t GetState_Width() override { return Details().value("width").toInt(); }
    void SetState_Width(int32_t Value) override {
        // Indexing creates the entry if the track had none, so a keepout track can be given a
        // width too, and GetState_Width reads it back from the same place.
        gDetails[Handle]["width"] = Value;
        Record(QStringLiteral("SetState_Width track %1 %2").arg(Handle).arg(Value));
    }
    bool GetState_InNet() override { return Obj(Handle)->Net != 0; }
    InterfacePtr<IPCB_Net> GetState_Net() override {
        const TPcbHandle net = Obj(Handle)->Net;
        return net ? InterfacePtr<IPCB_Net>(new TNetIntf(net)) : nullptr;
    }
};

// What every rule answers, whatever its kind.
template <class I> class TRuleT : public TLayeredT<I> {
public:
    using TLayeredT<I>::TLayeredT;
    QString GetState_Name() override { return Obj(this->Handle)->Name; }
    TRuleKind GetState_RuleKind() override { return TRuleKind(Obj(this->Handle)->RuleKind); }
    QString GetState_Scope1Expression() override { return Obj(this->Handle)->Scope1; }
    QString GetState_Scope2Expression() override { return Obj(this->Handle)->Scope2; }
    QString GetState_Comment() override { return this->Details().value("comment").toString(); }
    QString GetState_UniqueId() override { return this->Details().value("uniqueId").toString(); }
    // A rule is enabled unless its entry says otherwise. SetState_DRCEnabled writes the same key,
    // so the new value replaces what the file gave.
    bool GetState_DRCEnabled() override { return this->Details().value("enabled").toBool(true); }
    void SetState_DRCEnabled(bool Value) override {
        gDetails[this->Handle]["enabled"] = Value;
        Record(QStringLiteral("SetState_DRCEnabled %1 %2").arg(Obj(this->Handle)->Name).arg(int(Value)));
    }
    // Looks at the second scope alone and compares it exactly, case included: a rule with a narrow
    // first scope and "All" as its second is unary.
    bool IsUnary() override { return Obj(this->Handle)->Scope2 == QStringLiteral("All"); }
};

class TClearanceRuleIntf : public TRuleT<IPCB_ClearanceConstraintStub> {
public:
    using TRuleT::TRuleT;
    int32_t GetState_Gap() override { return Details().value("gap").toInt(); }
};

// One width for every layer; the layers asked about are recorded.
class TWidthRuleIntf : public TRuleT<IPCB_MaxMinWidthConstraintStub> {
public:
    using TRuleT::TRuleT;
    int32_t GetState_MinWidth(uint32_t L) override { return Width("minWidth", L); }
    int32_t GetState_MaxWidth(uint32_t L) override { return Width("maxWidth", L); }
    int32_t GetState_FavoredWidth(uint32_t L) override { return Width("favoredWidth", L); }
    bool GetState_ImpedanceDriven() override { return false; }

private:
    int32_t Width(const char* Key, uint32_t L) {
        // Written on each read, not only on changes, as in "minWidth POWER layer 1". A test can
        // see from it which layers the caller asked about and in what order.
        Record(QStringLiteral("%1 %2 layer %3").arg(QLatin1String(Key), Obj(Handle)->Name).arg(L));
        return Details().value(QLatin1String(Key)).toInt();
    }
};

// Picks the class by the rule's kind because QueryInterface can only find what the wrapper's class
// implements: a clearance rule must be wrapped as such before a caller can ask for its gap. Other
// kinds get the answers common to rules.
InterfacePtr<IPCB_Primitive> RuleOf(TPcbHandle H) {
    switch (Obj(H)->RuleKind) {
    case eRule_Clearance:
        return InterfacePtr<IPCB_Primitive>(new TClearanceRuleIntf(H));
    case eRule_MaxMinWidth:
        return InterfacePtr<IPCB_Primitive>(new TWidthRuleIntf(H));
    default:
        return InterfacePtr<IPCB_Primitive>(new TRuleT<IPCB_RuleStub>(H));
    }
}

// ---------------------------------------------------------------- the layer stack

InterfacePtr<IPCB_Board> BoardOf(TPcbHandle Board);

class TDielectricIntf : public TInterfacedObject<IPCB_DielectricObjectStub> {
public:
    explicit TDielectricIntf(const QJsonObject& AJson)
        : FJson(AJson) {}
    QString GetState_DielectricMaterial() override { return FJson.value("material").toString(); }
    TDielectricType GetState_DielectricType() override {
        return TDielectricType(FJson.value("type").toInt());
    }
    double GetState_DielectricConstant() override { return FJson.value("constant").toDouble(); }
    int32_t GetState_DielectricHeight() override { return FJson.value("height").toInt(); }

private:
    QJsonObject FJson;
};

// Ordinal 0 means no layer, as in "prev" and "next" at the ends of a chain. The pointer leads into
// the board's own table and must not be kept past the closing of the boards.
const QJsonObject* LayerEntry(TPcbHandle Board, int Ordinal) {
    const TObj* b = Obj(Board);
    if (!b || Ordinal == 0) return nullptr;
    const auto found = b->Layers.find(Ordinal);
    return found == b->Layers.end() ? nullptr : &found->second;
}

// The ordinals chained from First along "next", each layer once.
std::vector<int> ChainFrom(TPcbHandle Board, int First) {
    // The search through the chain so far stops a ring: with 1 to 2, 2 to 32 and 32 back to 1 the
    // result is 1, 2, 32. A "next" that names a layer the board does not describe ends the chain
    // as well.
    std::vector<int> chain;
    for (int ordinal = First; ordinal != 0 && LayerEntry(Board, ordinal) &&
                              std::find(chain.begin(), chain.end(), ordinal) == chain.end();
         ordinal = LayerEntry(Board, ordinal)->value("next").toInt())
        chain.push_back(ordinal);
    return chain;
}

// The ordinals of the stack, top down: the longest chain from a layer with no previous one
// (layers outside the stack chain to nothing).
std::vector<int> StackOrdinals(TPcbHandle Board) {
    std::vector<int> stack;
    const TObj* b = Obj(Board);
    if (!b) return stack;
    // With 1 to 2 to 32 chained and 33 standing alone, both 1 and 33 have no previous layer; the
    // chains are {1, 2, 32} and {33}, and the longer one is the stack. On equal length the first
    // found stays. If each layer names a previous one, the stack is empty.
    for (const auto& [ordinal, layer] : b->Layers)
        if (layer.value("prev").toInt() == 0) {
            std::vector<int> chain = ChainFrom(Board, ordinal);
            if (chain.size() > stack.size()) stack = std::move(chain);
        }
    return stack;
}

class TLayerStackIntf;

// Stands for one layer entry of a board, named by board and ordinal and looked up anew for each
// answer. Its previous and next layers come straight from the entry, whereas the stack's NextLayer
// and PreviousLayer go by the computed chain.
template <class I> class TLayerObjectT : public TInterfacedObject<I> {
public:
    TLayerObjectT(TPcbHandle ABoard, int AOrdinal)
        : Board(ABoard)
        , Ordinal(AOrdinal) {}
    InterfacePtr<IPCB_LayerStack> GetState_LayerStack() override;
    TV6_Layer GetState_LayerID() override { return TV6_Layer(Ordinal); }
    uint32_t V7_LayerID() override { return uint32_t(Ordinal); }
    QString GetState_LayerName() override { return Entry().value("name").toString(); }
    int32_t GetState_CopperThickness() override { return Entry().value("copper").toInt(); }
    InterfacePtr<IPCB_DielectricObject> GetState_Dielectric() override {
        // Tells a layer without a dielectric, which answers null, from one whose dielectric leaves
        // values out, which answers an object with zeros and empty text.
        if (!Entry().contains("dielectric")) return nullptr;
        return InterfacePtr<IPCB_DielectricObject>(
            new TDielectricIntf(Entry().value("dielectric").toObject()));
    }
    TV6_Layer GetState_PreviousLayer() override { return TV6_Layer(Entry().value("prev").toInt()); }
    TV6_Layer GetState_NextLayer() override { return TV6_Layer(Entry().value("next").toInt()); }
    bool IsInLayerStack() override {
        const std::vector<int> stack = StackOrdinals(Board);
        return std::find(stack.begin(), stack.end(), Ordinal) != stack.end();
    }
    // A layer is an entry of its board and has no handle of its own, so there is no address to
    // give.
    void* I_ObjectAddress() override { return nullptr; }
    QJsonObject Entry() const {
        const QJsonObject* e = LayerEntry(Board, Ordinal);
        return e ? *e : QJsonObject();
    }
    TPcbHandle Board;
    int Ordinal;
};

class TInternalPlaneIntf : public TLayerObjectT<IPCB_InternalPlaneStub> {
public:
    using TLayerObjectT::TLayerObjectT;
    QString GetState_NetName() override { return Entry().value("net").toString(); }
};

InterfacePtr<IPCB_LayerObject> LayerObjectOf(TPcbHandle Board, uint32_t Ordinal) {
    // The upper bound is tested while the number is still unsigned, since callers may pass layer
    // ids outside the range of the classic ordinals. A layer the board does not describe gives
    // null rather than an empty layer object.
    if (Ordinal > 0xFF || !LayerEntry(Board, int(Ordinal))) return nullptr;
    if (TV7_Layer(Ordinal).IsInternalPlaneLayer())
        return InterfacePtr<IPCB_LayerObject>(new TInternalPlaneIntf(Board, int(Ordinal)));
    return InterfacePtr<IPCB_LayerObject>(new TLayerObjectT<IPCB_LayerObjectStub>(Board, int(Ordinal)));
}

class TLayerStackIntf : public TInterfacedObject<IPCB_LayerStackStub> {
public:
    explicit TLayerStackIntf(TPcbHandle ABoard)
        : FBoard(ABoard) {}
    InterfacePtr<IPCB_Board> GetState_Board() override { return BoardOf(FBoard); }
    InterfacePtr<IPCB_LayerObject> GetState_LayerObject(TV6_Layer L) override {
        return LayerObjectOf(FBoard, uint32_t(L));
    }
    InterfacePtr<IPCB_LayerObject> GetState_LayerObject_V7(uint32_t L) override {
        return LayerObjectOf(FBoard, L);
    }
    InterfacePtr<IPCB_LayerObject> FirstLayer() override { return At(0); }
    // For an empty stack the subtraction wraps to the largest size_t; the bound check in At then
    // answers null, so no separate test is needed here.
    InterfacePtr<IPCB_LayerObject> LastLayer() override { return At(StackOrdinals(FBoard).size() - 1); }
    InterfacePtr<IPCB_LayerObject> NextLayer(const InterfacePtr<IPCB_LayerObject>& L) override {
        return Beside(L, +1);
    }
    InterfacePtr<IPCB_LayerObject> PreviousLayer(const InterfacePtr<IPCB_LayerObject>& L) override {
        return Beside(L, -1);
    }
    int32_t SignalLayerCount() override {
        int32_t n = 0;
        for (int ordinal : StackOrdinals(FBoard))
            n += TV7_Layer(uint32_t(ordinal)).IsSignalLayer() ? 1 : 0;
        return n;
    }
    int32_t LayersInStackCount() override { return int32_t(StackOrdinals(FBoard).size()); }

private:
    InterfacePtr<IPCB_LayerObject> At(size_t Index) {
        const std::vector<int> stack = StackOrdinals(FBoard);
        return Index < stack.size() ? LayerObjectOf(FBoard, uint32_t(stack[Index])) : nullptr;
    }
    // The layer next to L in the stack; none past either end or for a layer not in it.
    InterfacePtr<IPCB_LayerObject> Beside(const InterfacePtr<IPCB_LayerObject>& L, int Step) {
        if (!L) return nullptr;
        const std::vector<int> stack = StackOrdinals(FBoard);
        // Compares ordinals, not interface pointers, because each request for a layer makes a new
        // object.
        const auto found = std::find(stack.begin(), stack.end(), int(L->V7_LayerID()));
        if (found == stack.end()) return nullptr;
        // The index is signed so that a step before the first layer shows as -1 and can be
        // refused; a step past the last one is caught in At. In the stack 1, 2, 32 the layer
        // before 1 gives index -1 and the one after 32 gives index 3, both null.
        const auto index = (found - stack.begin()) + Step;
        return index >= 0 ? At(size_t(index)) : nullptr;
    }
    TPcbHandle FBoard;
};

// Defined outside the class because it creates a TLayerStackIntf, which has to be complete, while
// that class itself hands out these layer objects.
template <class I> InterfacePtr<IPCB_LayerStack> TLayerObjectT<I>::GetState_LayerStack() {
    return InterfacePtr<IPCB_LayerStack>(new TLayerStackIntf(Board));
}

// Whether the object passes a layer filter: objects that lie on no layer (nets, classes,
// pairs) always do.
bool OnFilteredLayer(TPcbHandle H, bool ByV6Set, TV6_LayerSet V6Layers,
                     const InterfacePtr<IPCB_LayerSet>& Layers) {
    const TObj* o = Obj(H);
    if (!o || o->LayerId == 0) return true;
    // An id above 0xFF cannot be in the classic set and is refused before the cast, which might
    // otherwise turn it into some other layer. When both kinds of filter are set, an object has to
    // pass both.
    if (ByV6Set && (o->LayerId > 0xFF || !V6Layers.Contains(TV6_Layer(o->LayerId)))) return false;
    return !Layers || Layers->Contains(o->LayerId);
}

// The one place where a handle becomes an interface, for iterators, selections and ObjectSupports
// alike. A new kind with its own interface needs a case here, or callers see it as a plain
// primitive. An unknown handle gives null.
InterfacePtr<IPCB_Primitive> PrimitiveOf(TPcbHandle H) {
    const TObj* o = Obj(H);
    if (!o) return nullptr;
    switch (o->Kind) {
    case 2:
        return InterfacePtr<IPCB_Primitive>(new TPadIntf(H));
    case 4:
        return InterfacePtr<IPCB_Primitive>(new TTrackIntf(H));
    case 8:
        return InterfacePtr<IPCB_Primitive>(new TNetIntf(H));
    case 9:
        return InterfacePtr<IPCB_Primitive>(new TComponentIntf(H));
    case 16:
        return RuleOf(H);
    case 18:
        return InterfacePtr<IPCB_Primitive>(new TPairIntf(H));
    default:
        return InterfacePtr<IPCB_Primitive>(new TPrimitiveIntf(H));
    }
}

InterfacePtr<IPCB_Primitive> TGroupIterator::NextPCBObject() {
    while (FNext < FAll.size()) {
        const TPcbHandle h = FAll[FNext++];
        // Members of other kinds are stepped over in the loop, so null means the end of the list
        // and not a member that was filtered out.
        if (!FKinds || FKinds->Contains(TObjectId(Obj(h)->Kind))) return PrimitiveOf(h);
    }
    return nullptr;
}

InterfacePtr<IPCB_Board> TComponentIntf::GetState_Board() {
    // A component from PCBObjectFactory is on no board, has board 0 and answers null here.
    return Obj(Handle)->Board ? BoardOf(Obj(Handle)->Board) : nullptr;
}

class TBoardIterator : public TInterfacedObject<IPCB_BoardIteratorStub> {
public:
    explicit TBoardIterator(TPcbHandle ABoard)
        : FBoard(ABoard) {}
    void AddFilter_ObjectSet(TObjectSet S) override { FKinds = S; }
    // The layer filters: a set of the classic layers, a set of the layer model, or none.
    void AddFilter_IPCB_LayerSet(const InterfacePtr<IPCB_LayerSet>& S) override { FLayers = S; }
    void AddFilter_LayerSet(TV6_LayerSet S) override {
        FV6Layers = S;
        FByV6Set = true;
    }
    // The layers of a script's array of layer records, as a set of the layer model.
    void AddFilter_LayerSetA(void* Layers, int32_t Count) override {
        // Starts from an empty set, so the call replaces an earlier set of the layer model. A null
        // array or a count of 0 leaves the set empty, and then only objects that lie on no layer
        // get through.
        FLayers = LayerSetUtils()->EmptySet();
        const auto* ids = static_cast<const uint32_t*>(Layers);
        for (int32_t i = 0; ids && i < Count; ++i)
            FLayers->Include(ids[i]);
    }
    void AddFilter_AllLayers() override {
        // Both layer filters have to be dropped, since either one left in place would go on
        // restricting the result.
        FByV6Set = false;
        FLayers = nullptr;
    }
    void SetState_FilterAll() override {
        FKinds = TObjectSet();
        for (int kind = eNoObject; kind <= eBoardOutlineObject; ++kind)
            FKinds.Include(TObjectId(kind));
        AddFilter_AllLayers();
    }
    void AddFilter_Method(int32_t) override {}
    InterfacePtr<IPCB_Primitive> FirstPCBObject() override {
        // The matching handles are collected here, with the filters as they stand now, so filters
        // must be set before the first object is asked for; a later change counts from the next
        // call of this method. Objects come out grouped by kind. NextPCBObject called before this
        // finds an empty list and answers null.
        FItems.clear();
        for (auto& [kind, handles] : Obj(FBoard)->ByKind)
            if (FKinds.Contains(TObjectId(kind)))
                for (TPcbHandle h : handles)
                    if (OnFilteredLayer(h, FByV6Set, FV6Layers, FLayers)) FItems.push_back(h);
        FNext = 0;
        return NextPCBObject();
    }
    InterfacePtr<IPCB_Primitive> NextPCBObject() override {
        return FNext < FItems.size() ? PrimitiveOf(FItems[FNext++]) : nullptr;
    }

private:
    TPcbHandle FBoard;
    TObjectSet FKinds;
    bool FByV6Set = false;
    TV6_LayerSet FV6Layers;
    InterfacePtr<IPCB_LayerSet> FLayers;
    std::vector<TPcbHandle> FItems;
    size_t FNext = 0;
};

class TBoardIntf : public TInterfacedObject<IPCB_BoardStub> {
public:
    explicit TBoardIntf(TPcbHandle AHandle)
        : Handle(AHandle) {}
    TPcbHandle Handle;
    QString GetState_FileName() override { return Obj(Handle)->FileName; }
    InterfacePtr<IPCB_BoardIterator> BoardIterator_Create() override {
        ++Iterators;
        return InterfacePtr<IPCB_BoardIterator>(new TBoardIterator(Handle));
    }
    void BoardIterator_Destroy(InterfacePtr<IPCB_BoardIterator>& AIterator) override {
        --Iterators;
        AIterator = nullptr;
    }
    InterfacePtr<IPCB_LayerStack> GetState_LayerStack() override {
        return InterfacePtr<IPCB_LayerStack>(new TLayerStackIntf(Handle));
    }
    InterfacePtr<IPCB_Primitive> GetState_BoardOutline() override {
        return Obj(Handle)->HasOutline ? InterfacePtr<IPCB_Primitive>(new TOutlineIntf(Handle)) : nullptr;
    }
    // Counts by kind alone; the layer set and the iteration method are ignored, so the number can
    // be larger than what an iterator with a layer filter returns.
    int32_t GetPrimitiveCount(TObjectSet Kinds, TV6_LayerSet, TIterationMethod) override {
        int32_t n = 0;
        for (auto& [kind, handles] : Obj(Handle)->ByKind)
            if (Kinds.Contains(TObjectId(kind))) n += int32_t(handles.size());
        return n;
    }
    TUnit GetState_DisplayUnit() override { return TUnit(Obj(Handle)->DisplayUnit); }
    int32_t GetState_SelectecObjectCount() override { return int32_t(Selected().size()); }
    InterfacePtr<IPCB_Primitive> GetState_SelectecObject(int32_t I) override {
        // The list is built anew for each call, so an index is only good as long as the selection
        // does not change. An index outside the list, negative ones included, gives null.
        const std::vector<TPcbHandle> selected = Selected();
        return I >= 0 && size_t(I) < selected.size() ? PrimitiveOf(selected[size_t(I)]) : nullptr;
    }
    InterfacePtr<IPCB_Primitive> GetLastClickedObject(TObjectSet, TEditingAction) override { return nullptr; }
    static inline int Iterators = 0;

private:
    // The selected components.
    std::vector<TPcbHandle> Selected() {
        std::vector<TPcbHandle> selected;
        for (TPcbHandle h : Obj(Handle)->ByKind[9])
            if (Obj(h)->StateWord & (1u << 4)) selected.push_back(h);
        return selected;
    }
};

InterfacePtr<IPCB_Board> BoardOf(TPcbHandle Board) {
    return InterfacePtr<IPCB_Board>(new TBoardIntf(Board));
}

// The layers' colours: the signal layers and overlays of either side apart.
class TSystemOptionsIntf : public TInterfacedObject<IPCB_SystemOptionsStub> {
public:
    TColor GetState_LayerColors(TV6_Layer L) override {
        switch (int(L)) {
        case 1:
            return 0x0000FF;
        case 32:
            return 0xFF0000;
        case 33:
            return 0x00FFFF;
        case 34:
            return 0x008080;
        default:
            return 0x808080;
        }
    }
};

class TPcbServer : public TInterfacedObject<IServerModuleStub, IPCB_ServerInterfaceStub> {
public:
    QString GetModuleName() override { return QStringLiteral("PCB"); }
    // What a host's client asks of a running module: it has no documents, views or
    // commands of its own and ignores notifications. It keeps no reference to the client,
    // which goes before the module's library does.
    void ApplicationIdle() override {}
    void ReceiveNotification(const InterfacePtr<INotification>&) override {}
    InterfacePtr<IClient> GetClient() override { return nullptr; }
    InterfacePtr<ICommandLauncher> GetCommandLauncher() override { return nullptr; }
    InterfacePtr<IProcessControl> GetProcessControl() override { return nullptr; }
    int32_t GetDocumentCount() override { return 0; }
    int32_t GetViewCount() override { return 0; }
    uint32_t GetHandle() override { return 0; }
    InterfacePtr<IPCB_Board> GetPCBBoardByPath(const QString& APath) override {
        // The path must match the one given to FakeTrackwell_OpenBoard exactly, case included.
        const auto it = gBoardsByPath.find(APath);
        return it == gBoardsByPath.end() ? nullptr : InterfacePtr<IPCB_Board>(new TBoardIntf(it->second));
    }
    // The board opened last.
    InterfacePtr<IPCB_Board> GetCurrentPCBBoard() override {
        // Relies on handles growing as objects are added, so that the largest board handle belongs
        // to the board opened last. The map itself is ordered by path and cannot tell. With no
        // board open the answer is null.
        TPcbHandle last = 0;
        for (const auto& [path, board] : gBoardsByPath)
            last = std::max(last, board);
        return last ? InterfacePtr<IPCB_Board>(new TBoardIntf(last)) : nullptr;
    }
    // A free component, on no board, for a footprint to be loaded into.
    InterfacePtr<IPCB_Primitive> PCBObjectFactory(TObjectId AObjectId, TDimensionKind,
                                                  TObjectCreationMode) override {
        if (AObjectId != eComponentObject) return nullptr;
        const TPcbHandle h = Add(0, 9);
        TObj& o = *Obj(h);
        o.Free = true;
        o.LayerId = 1;
        o.X2 = o.Y2 = 0;
        // Eight empty links give the list the length that LoadFootprint needs when it writes the
        // description to index 7.
        for (int i = 0; i < 8; ++i)
            o.SourceLinks << QString();
        return PrimitiveOf(h);
    }
    void DestroyPCBObject(InterfacePtr<IPCB_Primitive>& APCBObject) override {
        // The handle has to be read before the reference is dropped. The object itself stays in
        // the table until the boards are closed; destroying here means a journal line and the
        // release of the caller's reference. A null argument leaves no line.
        if (APCBObject)
            Record(QStringLiteral("DestroyPCBObject ") +
                   NameOf(TPcbHandle(reinterpret_cast<uintptr_t>(APCBObject->I_ObjectAddress()))));
        APCBObject = nullptr;
    }
    // A counter, not a flag, so nested use works: two enables need two disables before
    // FakeTrackwell_FastParams is back at 0. It is static and so shared by all server objects.
    void EnableFastParams() override { ++FastParams; }
    void DisableFastParams() override { --FastParams; }
    void Export_PrimitiveParameters(const InterfacePtr<IPCB_Primitive>& APrimitive,
                                    const InterfacePtr<IPCB_ParameterBuffer>& ABuffer) override {
        const TObj* o = APrimitive
                            ? Obj(TPcbHandle(reinterpret_cast<uintptr_t>(APrimitive->I_ObjectAddress())))
                            : nullptr;
        // The buffer is left untouched when it is null itself, when the primitive is null or when
        // its handle is unknown, so a caller that reuses a buffer then still sees the earlier
        // text.
        if (o && ABuffer) ABuffer->SetState_Text(ExportText(*o));
    }
    InterfacePtr<IPCB_SystemOptions> GetState_SystemOptions() override {
        return InterfacePtr<IPCB_SystemOptions>(new TSystemOptionsIntf);
    }
    static inline int FastParams = 0;
    // Turns an object address, which is really a handle, into the interface asked for. It wraps
    // the object by its kind and then asks the wrapper for IID; an unknown handle, an object
    // marked NoInterface or an interface the wrapper lacks all give null.
    InterfacePtr<IInterface> ObjectSupports(void* AObject, const TGUID& IID) override {
        TTimed timed;
        const auto h = TPcbHandle(reinterpret_cast<uintptr_t>(AObject));
        TObj* o = Obj(h);
        if (!o) return nullptr;
        InterfacePtr<IInterface> object;
        // Boards are taken apart from the other kinds because PrimitiveOf has no case for them and
        // would wrap one as a plain primitive, on which a request for the board interface would
        // fail.
        if (o->Kind == cBoardKind)
            object = InterfacePtr<IInterface>(static_cast<IPCB_Board*>(new TBoardIntf(h)));
        else if (!o->NoInterface)
            object = PrimitiveOf(h);
        if (!object) return nullptr;
        void* found = nullptr;
        if (object->QueryInterface(IID, &found) != 0) return nullptr;
        InterfacePtr<IInterface> result(static_cast<IInterface*>(found));
        // QueryInterface returned a counted reference and result has taken its own, so the first
        // is given back here. Without this the wrapper would never be freed; done before result
        // exists, it could leave the wrapper alive through object alone.
        static_cast<IInterface*>(found)->_Release();
        return result;
    }
};

InterfacePtr<TPcbServer>& Server() {
    static InterfacePtr<TPcbServer> server(new TPcbServer);
    return server;
}

} // namespace

// ---------------------------------------------------------------- control of the fake

RACKMERE_EXPORT TPcbHandle FakeTrackwell_OpenBoard(const char* Path) {
    return OpenBoard(QString::fromUtf8(Path));
}
// Drops the objects, boards, details, libraries and journal together, so that no table keeps
// handles into another that is gone. The counts of interface iterators and of the fast parameter
// mode, and the time measured, run on.
RACKMERE_EXPORT void FakeTrackwell_CloseBoards() {
    gObjects.clear();
    gBoardsByPath.clear();
    gIterators.clear();
    gJournal.clear();
    gDetails.clear();
    gFootprintLibraries.clear();
}
// How often the fast parameter mode is on (0 once every export has ended).
RACKMERE_EXPORT int32_t FakeTrackwell_FastParams() {
    return TPcbServer::FastParams;
}
RACKMERE_EXPORT const char* FakeTrackwell_Journal() {
    // The bytes are kept in gJournalText because the caller gets a bare pointer. The pointer holds
    // until the next call of this function, which rebuilds the text; clearing the journal does not
    // disturb it.
    gJournalText = gJournal.join(u'\n').toUtf8();
    return gJournalText.constData();
}
RACKMERE_EXPORT void FakeTrackwell_ClearJournal() {
    gJournal.clear();
}
RACKMERE_EXPORT int64_t FakeTrackwell_Nanoseconds() {
    return gNanoseconds;
}
RACKMERE_EXPORT int64_t FakeTrackwell_TimedCalls() {
    return gTimedCalls;
}
RACKMERE_EXPORT int32_t FakeTrackwell_OpenIterators() {
    // Adds the iterators of the flat functions to those created through board and component
    // interfaces. It is 0 when each iterator created has been destroyed, and a test can compare it
    // before and after a call.
    return int32_t(gIterators.size()) + TBoardIntf::Iterators + TComponentIntf::Iterators;
}
RACKMERE_EXPORT IServerModule* FakeTrackwell_Server() {
    // The pointer is borrowed: the static in Server() keeps its own reference for the life of the
    // module, so a caller that wants to hold the server must add one and release only that.
    return Server().Get();
}
// Started by a host's client as server "PCB": a server of the same boards, held by the
// client alone, so that the client can stop it.
RACKMERE_EXPORT HRESULT ServerFactory(IClient*, IServerModule** AServerModule) {
    // Refused before anything is created, since there would be nowhere to put the server.
    // Otherwise Detach hands the new server's reference to the caller, who has to release it; the
    // boards are globals, so this server sees the same ones as FakeTrackwell_Server.
    if (!AServerModule) return E_POINTER;
    *AServerModule = InterfacePtr<IServerModule>(new TPcbServer).Detach();
    return S_OK;
}
