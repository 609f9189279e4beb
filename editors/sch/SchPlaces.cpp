#include "editors/sch/SchPlaces.h"

#include <cstdlib>
#include <map>
#include <set>

#include <QFileInfo>

#include "editors/sch/SchWriteBack.h"
#include "rtl/util/Rt_SExpression.h"

namespace sch_editor {

namespace {

// A frame with no turn or mirror at the place given (a label's, a sheet's).
TSymbolFrame FrameAt(const sch::TLocation& Anchor) {
    TSymbolFrame frame;
    frame.Anchor = Anchor;
    return frame;
}

class TPlaceWriter {
public:
    TPlaceWriter(const TSchSheet& ASheet, const TSExprDocument& ADocument)
        : FSheet(ASheet)
        , D(ADocument) {
        // The sheet's items and the lists they hold (fields, a sheet's pins) by their first byte.
        for (uint32_t item : D.Children(D.Root())) {
            FNodes[D.Node(item).Begin] = item;
            for (uint32_t c : D.Children(item))
                if (D.Node(c).Kind == eSExprList) FNodes[D.Node(c).Begin] = c;
        }
    }

    std::vector<TSheetSplice> Splices;
    QStringList Unwritten;

    void Write(ISch_BasicContainer* Object) {
        if (auto* component = dynamic_cast<TSchComponent*>(Object)) return Symbol(*component);
        if (auto* wire = dynamic_cast<TSchWire*>(Object)) {
            Stroke(*wire, sch::eLineStyleSolid);
            return Points(*wire, wire->Vertices, false);
        }
        if (auto* drawing = dynamic_cast<TSchDrawing*>(Object)) {
            Stroke(*drawing, sch::eLineStyleDashed);
            return Points(*drawing, drawing->Vertices, true);
        }
        if (auto* mark = dynamic_cast<TSchMark*>(Object)) return Mark(*mark);
        if (auto* port = dynamic_cast<TSchPort*>(Object)) {
            if (const uint32_t node = NodeOf(*port); node != cSExprNone)
                Label(node, port->Location, port->Orientation);
            return;
        }
        if (auto* sheet = dynamic_cast<TSchSheetSymbol*>(Object)) return SheetSymbol(*sheet);
    }

private:
    // The file's item of the object; none for an object not read from the file, or whose item
    // is gone (named in Unwritten, unless Quiet).
    template <class T> uint32_t NodeOf(T& Object, bool Quiet = false) {
        const TFileToken& token = Object.FileNode;
        if (token.End <= token.Begin) return cSExprNone;
        const auto found = FNodes.find(token.Begin);
        if (found != FNodes.end() && D.Node(found->second).End == token.End) return found->second;
        if (Quiet) return cSExprNone;
        Unwritten << QStringLiteral("%1 at %2,%3: its item is no longer found in the file")
                         .arg(Object.GetState_DescriptionString())
                         .arg(Object.Location.X)
                         .arg(Object.Location.Y);
        return cSExprNone;
    }

    sch::TLocation Read(uint32_t List) const {
        return {MilsOf(D.Number(D.Item(List, 1))), FSheet.Height - MilsOf(D.Number(D.Item(List, 2)))};
    }
    void Replace(uint32_t Node, const QByteArray& Text) {
        Splices.push_back({D.Node(Node).Begin, D.Node(Node).End, Text});
    }
    QByteArray X(int32_t AX) const { return FileNumber(MillimetresOf(AX)); }
    QByteArray Y(int32_t AY) const { return FileNumber(MillimetresOf(FSheet.Height - AY)); }
    // The list's "x y" (an at's or an xy's) becomes the point where it reads otherwise.
    void Place(uint32_t List, const sch::TLocation& P) {
        const sch::TLocation was = Read(List);
        if (was.X != P.X) Replace(D.Item(List, 1), X(P.X));
        if (was.Y != P.Y) Replace(D.Item(List, 2), Y(P.Y));
    }
    int32_t TurnsOf(uint32_t At) const {
        const uint32_t angle = D.Item(At, 3);
        return angle == cSExprNone ? 0 : QuarterTurnsOf(D.Number(angle));
    }
    // The at's angle becomes the quarter turns given; true when it changed.
    bool Angle(uint32_t At, int32_t QuarterTurns) {
        const QByteArray degrees = QByteArray::number(QuarterTurnsOf(QuarterTurns) * 90);
        const uint32_t angle = D.Item(At, 3);
        if (angle == cSExprNone) {
            if (QuarterTurnsOf(QuarterTurns) == 0) return false;
            const uint32_t end = D.Node(D.Item(At, 2)).End;
            Splices.push_back({end, end, ' ' + degrees});
            return true;
        }
        if (QuarterTurnsOf(D.Number(angle)) == QuarterTurnsOf(QuarterTurns)) return false;
        Replace(angle, degrees);
        return true;
    }

    // A label, text or port: its place and direction. Its text runs from its place away from
    // the wire: justified left when it points right or up, right when it points left or down.
    void Label(uint32_t Node, const sch::TLocation& Location, int32_t Orientation) {
        const uint32_t at = D.Find(Node, "at");
        const sch::TLocation was = Read(at);
        Place(at, Location);
        if (Angle(at, Orientation))
            for (uint32_t word : D.Children(D.Find(D.Find(Node, "effects"), "justify")))
                if (D.Raw(word) == "left" || D.Raw(word) == "right")
                    Replace(word, QuarterTurnsOf(Orientation) < 2 ? "left" : "right");
        // A global label's intersheet references go with it.
        Follow(Node, {}, FrameAt(was), FrameAt(Location));
    }

    // The properties of the item that no field of the model stands for keep where they stand
    // in the item's frame, Before as the file has it and After as the model now places it.
    void Follow(uint32_t Node, const std::set<uint32_t>& Written, const TSymbolFrame& Before,
                const TSymbolFrame& After) {
        for (uint32_t property : D.Children(Node)) {
            if (D.Head(property) != "property" || Written.count(property)) continue;
            const uint32_t at = D.Find(property, "at");
            if (at == cSExprNone) continue;
            const sch::TLocation p = Read(at);
            int32_t dx = p.X - Before.Anchor.X, dy = p.Y - Before.Anchor.Y;
            // Back into the body: the mirrors undone, then the turn.
            if (Before.MirrorY) dx = -dx;
            if (Before.MirrorX) dy = -dy;
            TSymbolFrame back;
            back.QuarterTurns = QuarterTurnsOf(4 - Before.QuarterTurns);
            back.Turn(dx, dy);
            After.Turn(dx, dy);
            Place(at, {After.Anchor.X + dx, After.Anchor.Y + dy});
        }
    }

    // The frame the file places a symbol with.
    TSymbolFrame FileFrame(uint32_t Node) const {
        const uint32_t at = D.Find(Node, "at");
        TSymbolFrame frame = FrameAt(Read(at));
        frame.QuarterTurns = TurnsOf(at);
        if (const uint32_t mirror = D.Find(Node, "mirror"); mirror != cSExprNone) {
            frame.MirrorX = D.Raw(D.Item(mirror, 1)) == "x";
            frame.MirrorY = D.Raw(D.Item(mirror, 1)) == "y";
        }
        return frame;
    }

    // The symbol's place, turn and mirror as KiCad writes them; the angle and mirror stand as
    // they are while the placement is the same.
    void Orient(uint32_t Node, const TSymbolFrame& Frame) {
        const uint32_t at = D.Find(Node, "at");
        Place(at, Frame.Anchor);
        int32_t degrees = 0, wasDegrees = 0;
        char axis = 0, wasAxis = 0;
        Frame.FileForm(degrees, axis);
        FileFrame(Node).FileForm(wasDegrees, wasAxis);
        if (degrees == wasDegrees && axis == wasAxis) return;
        Angle(at, degrees / 90);
        const uint32_t mirror = D.Find(Node, "mirror");
        if (mirror == cSExprNone) {
            if (axis)
                Splices.push_back({D.Node(at).End, D.Node(at).End, QByteArray(" (mirror ") + axis + ')'});
        } else if (axis) {
            Replace(D.Item(mirror, 1), QByteArray(1, axis));
        } else {
            uint32_t begin = D.Node(mirror).Begin;
            while (begin > 0 && FSheet.Bytes[begin - 1] == ' ')
                --begin;
            Splices.push_back({begin, D.Node(mirror).End, QByteArray()});
        }
    }

    // A field's "(justify ...)" as KiCad writes it: its words for a side (left or right,
    // bottom or top), none for a centred field, a mirror kept; what reads the same stays.
    void Justify(uint32_t Field, int32_t H, int32_t V) {
        const uint32_t effects = D.Find(Field, "effects");
        const uint32_t justify = D.Find(effects, "justify");
        int32_t wasH = 0, wasV = 0;
        bool mirror = false;
        for (uint32_t word : D.Children(justify)) {
            const QByteArrayView raw = D.Raw(word);
            if (raw == "left" || raw == "right") wasH = raw == "left" ? -1 : 1;
            if (raw == "bottom" || raw == "top") wasV = raw == "bottom" ? -1 : 1;
            mirror = mirror || raw == "mirror";
        }
        if (H == wasH && V == wasV) return;
        if (effects == cSExprNone) {
            Unwritten << QStringLiteral("a field's justification (its item has no effects to hold it)");
            return;
        }
        QByteArray words;
        if (H) words += H < 0 ? " left" : " right";
        if (V) words += V < 0 ? " bottom" : " top";
        if (mirror) words += " mirror";
        if (justify == cSExprNone) {
            const uint32_t end = D.Node(effects).End - 1;
            Splices.push_back({end, end, " (justify" + words + ')'});
        } else if (words.isEmpty()) {
            uint32_t begin = D.Node(justify).Begin;
            while (begin > 0 && FSheet.Bytes[begin - 1] == ' ')
                --begin;
            Splices.push_back({begin, D.Node(justify).End, QByteArray()});
        } else {
            Replace(justify, "(justify" + words + ')');
        }
    }

    // The fields of the model's object: each at its place; the nodes written.
    template <class T> std::set<uint32_t> Fields(T& Owner) {
        std::set<uint32_t> written;
        const auto field = [&](auto* Field) {
            if (!Field || Field->FileNode.End <= Field->FileNode.Begin) return;
            const uint32_t node = NodeOf(*Field);
            if (node == cSExprNone) return;
            if (const uint32_t at = D.Find(node, "at"); at != cSExprNone) {
                Place(at, Field->Location);
                Angle(at, Field->Orientation);
            }
            Justify(node, Field->HJustify, Field->VJustify);
            written.insert(node);
        };
        for (const auto& child : Owner.Children) {
            field(dynamic_cast<TSchParameter*>(child.Get()));
            field(dynamic_cast<TSchDesignator*>(child.Get()));
        }
        return written;
    }

    void Symbol(TSchComponent& Component) {
        const uint32_t node = NodeOf(Component);
        if (node == cSExprNone) return;
        const TSymbolFrame before = FileFrame(node);
        Orient(node, Component.BodyPins.Frame);
        Follow(node, Fields(Component), before, Component.BodyPins.Frame);
    }

    // A wire's or line's "(type ...)" in its stroke as KiCad writes the style (Default: what
    // its "default" draws); what reads the same stays.
    template <class T> void Stroke(T& Object, sch::TLineStyle Default) {
        // Its points' writing names an item that is gone.
        const uint32_t node = NodeOf(Object, true);
        if (node == cSExprNone) return;
        const uint32_t type = D.Find(D.Find(node, "stroke"), "type");
        const uint32_t word = type == cSExprNone ? cSExprNone : D.Item(type, 1);
        const sch::TLineStyle read = word == cSExprNone ? Default : StrokeTypeStyle(D.Raw(word), Default);
        if (read == Object.LineStyle) return;
        if (word == cSExprNone) {
            Unwritten << QStringLiteral("a line style (its item has no stroke type to hold it)");
            return;
        }
        Replace(word, StrokeTypeOf(Object.LineStyle));
    }

    template <class T> void Points(T& Object, const std::vector<sch::TLocation>& Vertices, bool Polyline) {
        const uint32_t node = NodeOf(Object);
        if (node == cSExprNone) return;
        const uint32_t pts = D.Find(node, "pts");
        std::vector<uint32_t> points;
        for (uint32_t xy : D.Children(pts))
            if (D.Head(xy) == "xy") points.push_back(xy);
        if (points.size() == Vertices.size()) {
            for (size_t i = 0; i < points.size(); ++i)
                Place(points[i], Vertices[i]);
            return;
        }
        if (!Polyline || Vertices.size() < 2 || pts == cSExprNone) {
            Unwritten << QStringLiteral("a %1 of %2 points from %3,%4 (a KiCad %1 has %5)")
                             .arg(Polyline ? QStringLiteral("line") : QStringLiteral("wire"))
                             .arg(Vertices.size())
                             .arg(points.empty() ? 0 : Read(points[0]).X)
                             .arg(points.empty() ? 0 : Read(points[0]).Y)
                             .arg(Polyline ? QStringLiteral("two or more") : QStringLiteral("two"));
            return;
        }
        QByteArray list = "(pts";
        for (const sch::TLocation& v : Vertices)
            list += " (xy " + X(v.X) + ' ' + Y(v.Y) + ')';
        Replace(pts, list + ')');
    }

    void Mark(TSchMark& M) {
        if (M.Implied) return; // its port's
        const uint32_t node = NodeOf(M);
        if (node == cSExprNone) return;
        const uint32_t at = D.Find(node, "at");
        const QByteArrayView head = D.Head(node);
        if (M.PowerSymbol) {
            // The symbol stands where its pin puts the power object.
            TSymbolFrame frame;
            frame.QuarterTurns = QuarterTurnsOf(M.Orientation);
            frame.MirrorX = M.PowerSymbol->MirrorX;
            frame.MirrorY = M.PowerSymbol->MirrorY;
            const sch::TLocation pin = frame.Place(M.PowerSymbol->PinX, M.PowerSymbol->PinY);
            frame.Anchor = {M.Location.X - pin.X, M.Location.Y - pin.Y};
            const TSymbolFrame before = FileFrame(node);
            Place(at, frame.Anchor);
            Angle(at, frame.QuarterTurns);
            Follow(node, {}, before, frame);
        } else if (head == "junction" || head == "no_connect") {
            Place(at, M.Location);
        } else if (head == "bus_entry") {
            Place(at, M.Location);
            const uint32_t size = D.Find(node, "size");
            if (size == cSExprNone) return;
            if (MilsOf(D.Number(D.Item(size, 1))) != M.End.X - M.Location.X)
                Replace(D.Item(size, 1), FileNumber(MillimetresOf(M.End.X - M.Location.X)));
            if (MilsOf(D.Number(D.Item(size, 2))) != M.Location.Y - M.End.Y)
                Replace(D.Item(size, 2), FileNumber(MillimetresOf(M.Location.Y - M.End.Y)));
        } else {
            Label(node, M.Location, M.Orientation);
        }
    }

    void SheetSymbol(TSchSheetSymbol& S) {
        const uint32_t node = NodeOf(S);
        if (node == cSExprNone) return;
        const uint32_t at = D.Find(node, "at");
        // The place is the top left corner of a box of the file's size: a turn or a mirror
        // leaves it elsewhere, and the file's sheets stand upright alone.
        const bool upright = S.Bounds[0] == S.Location.X && S.Bounds[3] == S.Location.Y &&
                             std::abs(S.Bounds[2] - S.Bounds[0] - S.XSize) <= 1 &&
                             std::abs(S.Bounds[3] - S.Bounds[1] - S.YSize) <= 1;
        if (!upright) {
            Unwritten << QStringLiteral(
                             "the sheet symbol %1, turned or mirrored (a KiCad 6 sheet stands upright; "
                             "it is moved only)")
                             .arg(S.Text);
            return;
        }
        const sch::TLocation was = Read(at);
        Place(at, S.Location);
        for (const auto& child : S.Children)
            if (auto* entry = dynamic_cast<TSchSheetEntry*>(child.Get()))
                if (const uint32_t pin = NodeOf(*entry); pin != cSExprNone) {
                    const uint32_t pinAt = D.Find(pin, "at");
                    Place(pinAt, entry->Location);
                    Angle(pinAt, entry->Orientation);
                }
        Follow(node, Fields(S), FrameAt(was), FrameAt(S.Location));
    }

    std::map<uint32_t, uint32_t> FNodes;
    const TSchSheet& FSheet;
    const TSExprDocument& D;
};

} // namespace

namespace {

// The changes of the places that differ from the file's, and what the file cannot take.
void CollectPlaces(TSchSheet& Sheet, std::vector<TSheetSplice>& Splices, QStringList& Unwritten) {
    try {
        const TSExprDocument d(Sheet.Bytes);
        TPlaceWriter writer(Sheet, d);
        const auto& children = Sheet.Children;
        for (size_t i = 0; i < children.size(); ++i) {
            // A hierarchical label's local name, read right after its port, stands where it does.
            if (auto* port = dynamic_cast<TSchPort*>(children[i].Get()); port && i + 1 < children.size())
                if (auto* label = dynamic_cast<TSchMark*>(children[i + 1].Get()); label && label->Implied) {
                    label->Location = port->Location;
                    label->Orientation = port->Orientation;
                }
            writer.Write(children[i].Get());
        }
        Splices = std::move(writer.Splices);
        Unwritten = std::move(writer.Unwritten);
    } catch (const ESExprError& e) {
        throw EFileError(QStringLiteral("%1: %2").arg(QFileInfo(Sheet.Path).fileName(), e.Message()));
    }
}

} // namespace

QStringList WriteChangedPlaces(TSchSheet& Sheet) {
    std::vector<TSheetSplice> splices;
    QStringList unwritten;
    CollectPlaces(Sheet, splices, unwritten);
    WriteSheetSplices(Sheet, std::move(splices));
    return unwritten;
}

void WriteRemovedObjects(TSchSheet& Sheet) {
    std::vector<TSheetSplice> splices;
    for (const auto& object : Sheet.Removed)
        VisitSchObject(object.Get(), [&](auto& Object) {
            uint32_t begin = Object.FileNode.Begin;
            const uint32_t end = Object.FileNode.End;
            if (end <= begin) return; // gone with another change of the file
            while (begin > 0 && (Sheet.Bytes[begin - 1] == ' ' || Sheet.Bytes[begin - 1] == '\t'))
                --begin;
            if (begin > 0 && Sheet.Bytes[begin - 1] == '\n') --begin;
            splices.push_back({begin, end, QByteArray()});
        });
    WriteSheetSplices(Sheet, std::move(splices));
    Sheet.Removed.clear();
}

bool PlacesDifferFromFile(TSchSheet& Sheet) {
    if (!Sheet.PlacesChanged) return false;
    if (Sheet.PlacesCheckedAt == Sheet.PlaceChanges) return Sheet.PlacesDiffer;
    std::vector<TSheetSplice> splices;
    QStringList unwritten;
    try {
        CollectPlaces(Sheet, splices, unwritten);
        Sheet.PlacesDiffer = !splices.empty() || !unwritten.empty();
    } catch (const EFileError&) {
        Sheet.PlacesDiffer = true; // the save says why
    }
    Sheet.PlacesCheckedAt = Sheet.PlaceChanges;
    return Sheet.PlacesDiffer;
}

} // namespace sch_editor
