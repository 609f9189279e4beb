#include "editors/sch/KicadSchReader.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include <QFile>
#include <QFileInfo>

#include "editors/sch/SchLibraryPins.h"
#include "editors/sch/SchUnits.h"
#include "platform/WholeFile.h"
#include "rtl/util/Rt_KicadNames.h"

namespace sch_editor {

namespace {

struct TPaper {
    const char* Name;
    double Width, Height; // landscape, mm
};

constexpr TPaper cPapers[] = {
    {"A4", 297, 210},          {"A3", 420, 297},     {"A2", 594, 420},           {"A1", 841, 594},
    {"A0", 1189, 841},         {"A", 279.4, 215.9},  {"B", 431.8, 279.4},        {"C", 558.8, 431.8},
    {"D", 863.6, 558.8},       {"E", 1117.6, 863.6}, {"USLetter", 279.4, 215.9}, {"USLegal", 355.6, 215.9},
    {"USLedger", 431.8, 279.4}};

// KiCad's schematic grids (mils), coarsest first.
constexpr int32_t cKicadGrids[] = {100, 50, 25, 10, 5, 1};

TPinElectrical ElectricalOf(QByteArrayView Type) {
    return KicadPinElectrical(QString::fromLatin1(Type));
}

sch::TPortIO PortIOOf(QByteArrayView Shape) {
    if (Shape == "input") return sch::ePortInput;
    if (Shape == "output") return sch::ePortOutput;
    if (Shape == "bidirectional" || Shape == "tri_state") return sch::ePortBidirectional;
    return sch::ePortUnspecified;
}

// What one unit and body style of a library symbol shows: its pins, read once and shared by
// every placement, and its drawings' nodes (few, read per placement).
struct TBody {
    std::shared_ptr<std::vector<TSchBodyPin>> Pins = std::make_shared<std::vector<TSchBodyPin>>();
    std::vector<uint32_t> PinNodes, Drawings;
    int32_t Units = 1;
};

class TReader {
public:
    TReader(const TSExprDocument& ADocument, TSchSheet* ASheet, const TSymbolUnits* AUnits)
        : D(ADocument)
        , FSheet(ASheet)
        , FUnits(AUnits) {}

    void Read() {
        const uint32_t root = D.Root();
        if (D.Head(root) != "kicad_sch")
            D.Fail(root, QStringLiteral("the file is no KiCad schematic (kicad_sch)"));
        ReadPaper(D.Find(root, "paper"));
        const uint32_t titleBlock = D.Find(root, "title_block");
        FSheet->Title = D.FindText(titleBlock, "title");
        FSheet->Date = D.FindText(titleBlock, "date");
        FSheet->Revision = D.FindText(titleBlock, "rev");
        FSheet->Company = D.FindText(titleBlock, "company");
        for (uint32_t c : D.Children(titleBlock))
            if (D.Head(c) == "comment") FSheet->Comments << D.Text(D.Item(c, 2));
        if (const uint32_t symbols = D.Find(root, "lib_symbols"); symbols != cSExprNone)
            for (uint32_t s : D.Children(symbols))
                if (D.Head(s) == "symbol") FLibrary.emplace(LibraryKey(D.Utf8(D.Item(s, 1))), s);
        for (uint32_t item : D.Children(root)) {
            const QByteArrayView head = D.Head(item);
            if (head == "wire" || head == "bus")
                ReadLine(item, head == "wire" ? sch::eWire : sch::eBus);
            else if (head == "junction")
                FJunctions.push_back(Mark(item, sch::eJunction, QString())->Location);
            else if (head == "no_connect")
                Mark(item, sch::eNoERC, QString());
            else if (head == "bus_entry")
                ReadBusEntry(item);
            else if (head == "label")
                NamedMark(item, sch::eNetLabel);
            else if (head == "global_label")
                NamedMark(item, sch::ePowerObject);
            else if (head == "hierarchical_label")
                ReadPort(item);
            else if (head == "text")
                ReadText(item);
            else if (head == "polyline")
                // A sheet's graphic line: KiCad draws it dashed by default.
                Keep(ReadDrawing(FSheet, item, sch::ePolyline, nullptr, 0), item)->LineStyle =
                    StrokeStyle(item, sch::eLineStyleDashed);
            else if (head == "symbol")
                ReadSymbol(item);
            else if (head == "sheet")
                ReadSheetSymbol(item);
        }
        ConnectJunctions();
        // A sheet without wires is on KiCad's default grid.
        FSheet->GridSize = 50;
        if (!FWireEndsOn.empty())
            for (const int32_t grid : cKicadGrids)
                if (FWireEndsOn[grid]) {
                    FSheet->GridSize = grid;
                    break;
                }
    }

private:
    // The file's junctions are the sheet's manual connection points of its wires, each with
    // the number of wire ends and bends that meet there (a wire passing through counts twice).
    void ConnectJunctions() {
        for (const sch::TLocation& at : FJunctions) {
            TSchConnection& point = FSheet->WireConnections->At(at.X, at.Y);
            point.Manual = true;
            for (const InterfacePtr<ISch_BasicContainer>& child : FSheet->Children) {
                const auto* wire = dynamic_cast<const TSchWire*>(child.Get());
                if (!wire || wire->ObjectId != sch::eWire) continue;
                for (size_t i = 0; i < wire->Vertices.size(); ++i)
                    if (wire->Vertices[i].X == at.X && wire->Vertices[i].Y == at.Y)
                        point.Count += i == 0 || i + 1 == wire->Vertices.size() ? 1 : 2;
            }
        }
    }
    std::vector<sch::TLocation> FJunctions;

    // The object keeps where its item stands in the file, so that a save writes its place back.
    template <class T> T* Keep(T* Object, uint32_t Item) {
        Object->FileNode = {D.Node(Item).Begin, D.Node(Item).End};
        FSheet->Tokens.push_back(&Object->FileNode);
        return Object;
    }

    // A point of the sheet at the node's (at x y) or (xy x y).
    sch::TLocation Point(uint32_t At) const { return FFrame.Place(Coord(At, 1), Coord(At, 2)); }
    // The Index-th number of a list that must have it.
    double Coord(uint32_t List, int Index) const {
        const uint32_t item = D.Item(List, Index);
        if (item == cSExprNone)
            D.Fail(List, QStringLiteral("(%1) misses a number").arg(QString::fromUtf8(D.Head(List))));
        const double value = D.Number(item);
        // Beyond a sheet of 10 m the model's coordinates would overflow.
        if (!(value > -10000 && value < 10000)) D.Fail(item, QStringLiteral("%1 is out of range").arg(value));
        return value;
    }
    uint32_t At(uint32_t Node) const { return Need(Node, "at"); }
    // The child list of Node with the keyword, which it must have.
    uint32_t Need(uint32_t Node, const char* Head) const {
        const uint32_t found = D.Find(Node, Head);
        if (found == cSExprNone)
            D.Fail(
                Node,
                QStringLiteral("(%1) has no (%2)").arg(QString::fromUtf8(D.Head(Node)), QLatin1String(Head)));
        return found;
    }
    // A unit or body style number (1 to 1000).
    int32_t Count(uint32_t List) const {
        const double value = Coord(List, 1);
        if (!(value >= 1 && value <= 1000)) D.Fail(List, QStringLiteral("%1 is out of range").arg(value));
        // A count such as a unit's number is whole: 1.5 names no unit.
        if (value != std::floor(value)) D.Fail(List, QStringLiteral("%1 is no whole number").arg(value));
        return int32_t(value);
    }
    double Angle(uint32_t At) const {
        const uint32_t a = D.Item(At, 3);
        if (a == cSExprNone) return 0;
        const double angle = D.Number(a);
        if (!(angle > -3600 && angle < 3600))
            D.Fail(a, QStringLiteral("the angle %1 is out of range").arg(angle));
        return angle;
    }

    void ReadPaper(uint32_t Paper) {
        double w = 297, h = 210;
        if (Paper != cSExprNone) {
            const QByteArray name = D.Utf8(D.Item(Paper, 1));
            FSheet->PaperName = QString::fromUtf8(name);
            if (name == "User") {
                w = D.Number(D.Item(Paper, 2));
                h = D.Number(D.Item(Paper, 3));
                if (!(w > 0 && h > 0 && w < 10000 && h < 10000))
                    D.Fail(Paper, QStringLiteral("the paper's size is out of range"));
            } else {
                bool known = false;
                for (const TPaper& p : cPapers)
                    if (name == p.Name) {
                        w = p.Width, h = p.Height;
                        known = true;
                    }
                if (!known)
                    D.Fail(Paper, QStringLiteral("\"%1\" is no paper size").arg(QString::fromUtf8(name)));
                for (uint32_t c : D.Children(Paper))
                    if (D.Raw(c) == "portrait") std::swap(w, h);
            }
        }
        FSheet->Width = MilsOf(w);
        FSheet->Height = MilsOf(h);
        FFrame.Height = FSheet->Height;
    }

    std::vector<sch::TLocation> Points(uint32_t Node) const {
        std::vector<sch::TLocation> points;
        const uint32_t pts = D.Find(Node, "pts");
        if (pts == cSExprNone) return points;
        for (uint32_t xy : D.Children(pts))
            if (D.Head(xy) == "xy") points.push_back(Point(xy));
        return points;
    }

    template <class T> void Box(T* Object, const std::vector<sch::TLocation>& Points) {
        if (Points.empty()) return;
        Object->SetBounds(Points[0].X, Points[0].Y, Points[0].X, Points[0].Y);
        for (const sch::TLocation& p : Points)
            Object->SetBounds(std::min(Object->Bounds[0], p.X), std::min(Object->Bounds[1], p.Y),
                              std::max(Object->Bounds[2], p.X), std::max(Object->Bounds[3], p.Y));
    }

    void ReadLine(uint32_t Item, int32_t Kind) {
        auto* wire = Keep(FSheet->Add(new TSchWire(Kind)), Item);
        wire->Vertices = Points(Item);
        if (wire->Vertices.size() < 2) D.Fail(Item, QStringLiteral("a wire needs two points"));
        wire->Location = wire->Vertices.front();
        Box(wire, wire->Vertices);
        wire->LineStyle = StrokeStyle(Item, sch::eLineStyleSolid);
        // The grids each end lies on, measured from the sheet's top left corner.
        for (const sch::TLocation& v : wire->Vertices)
            for (const int32_t grid : cKicadGrids) {
                const auto [slot, added] = FWireEndsOn.emplace(grid, true);
                slot->second = slot->second && v.X % grid == 0 && (FSheet->Height - v.Y) % grid == 0;
            }
    }

    // A mark of the file's item; Drawn: the item is the mark's own (a hierarchical label's local
    // name is its port's).
    TSchMark* Mark(uint32_t Item, int32_t Kind, const QString& Text, bool Drawn = true) {
        auto* mark = FSheet->Add(new TSchMark(Kind, Text));
        if (Drawn) Keep(mark, Item);
        const uint32_t at = At(Item);
        mark->Location = Point(at);
        mark->Orientation = QuarterTurnsOf(Angle(at));
        mark->SetBounds(mark->Location.X - 20, mark->Location.Y - 20, mark->Location.X + 20,
                        mark->Location.Y + 20);
        return mark;
    }

    // A net's name as KiCad shows it; a name past the longest a name may have is refused where
    // it stands.
    QString Name(uint32_t Node) const {
        const QString text = D.Text(Node);
        if (text.size() > cMaxKicadNameLength)
            D.Fail(Node, QStringLiteral("the name is %1 characters long, longer than the %2 a name may have")
                             .arg(text.size())
                             .arg(cMaxKicadNameLength));
        return KicadShownName(text);
    }

    // A label naming its net, whose quoted text a pin swap may rewrite.
    void NamedMark(uint32_t Item, int32_t Kind) {
        const uint32_t text = D.Item(Item, 1);
        TSchMark* mark = Mark(Item, Kind, Name(text));
        if (text != cSExprNone && D.Node(text).Kind == eSExprString) {
            mark->TextToken = {D.Node(text).Begin, D.Node(text).End};
            mark->FileText = mark->Text;
            FSheet->Tokens.push_back(&mark->TextToken);
        }
    }

    // A note of several lines is a block of free text, the sheet's text frame; one line is a
    // plain text string.
    void ReadText(uint32_t Item) {
        const QString text = D.Text(D.Item(Item, 1));
        Mark(Item, text.contains(u'\n') ? sch::eTextFrame : sch::eLabel, text);
    }

    void ReadBusEntry(uint32_t Item) {
        TSchMark* entry = Mark(Item, sch::eBusEntry, QString());
        const uint32_t size = Need(Item, "size");
        const uint32_t at = At(Item);
        entry->End = FFrame.Place(Coord(at, 1) + Coord(size, 1), Coord(at, 2) + Coord(size, 2));
        entry->SetBounds(entry->Location.X, entry->Location.Y, entry->End.X, entry->End.Y);
    }

    void ReadPort(uint32_t Item) {
        auto* port = FSheet->Add(new TSchPort(Name(D.Item(Item, 1))));
        // On its own sheet a hierarchical label names the net as a local label of its name
        // does: both join (the port alone would reach only the parent's entry).
        Keep(port, Item);
        TSchMark* label = Mark(Item, sch::eNetLabel, port->Text, false);
        label->Implied = true;
        const uint32_t at = At(Item);
        port->Location = Point(at);
        port->Orientation = QuarterTurnsOf(Angle(at));
        static const sch::TPortArrowStyle styles[] = {sch::ePortRight, sch::ePortTop, sch::ePortLeft,
                                                      sch::ePortBottom};
        port->Style = styles[port->Orientation];
        port->IOType = PortIOOf(D.Raw(D.Item(D.Find(Item, "shape"), 1)));
        port->SetBounds(port->Location.X - 20, port->Location.Y - 20, port->Location.X + 20,
                        port->Location.Y + 20);
    }

    // A drawing of a body (Frame given) or of the sheet.
    // The line style of the item's stroke as KiCad draws it: its "default" is the kind's own
    // (Default), the dash-dot ones dashed.
    sch::TLineStyle StrokeStyle(uint32_t Item, sch::TLineStyle Default) const {
        const uint32_t type = D.Find(D.Find(Item, "stroke"), "type");
        return type == cSExprNone ? Default : StrokeTypeStyle(D.Raw(D.Item(type, 1)), Default);
    }

    template <class Owner>
    TSchDrawing* ReadDrawing(Owner* AOwner, uint32_t Item, int32_t Kind, const TSymbolFrame* Frame,
                             int32_t Part) {
        auto* drawing = FSheet->Add(AOwner, new TSchDrawing(Kind));
        drawing->OwnerPartId = Part;
        const auto place = [&](uint32_t Node) {
            return Frame ? Frame->Place(Coord(Node, 1), Coord(Node, 2)) : Point(Node);
        };
        const QByteArrayView head = D.Head(Item);
        if (head == "polyline") {
            if (const uint32_t pts = D.Find(Item, "pts"); pts != cSExprNone)
                for (uint32_t xy : D.Children(pts))
                    if (D.Head(xy) == "xy") drawing->Vertices.push_back(place(xy));
        } else if (head == "rectangle") {
            const sch::TLocation a = place(Need(Item, "start")), b = place(Need(Item, "end"));
            drawing->Vertices = {a, {b.X, a.Y}, b, {a.X, b.Y}, a};
        } else if (head == "circle") {
            const sch::TLocation c = place(Need(Item, "center"));
            const int32_t r = MilsOf(Coord(Need(Item, "radius"), 1));
            drawing->Vertices = {c, {c.X + r, c.Y}};
            drawing->Circle = true;
        } else if (head == "arc") {
            const uint32_t mid = D.Find(Item, "mid");
            if (mid != cSExprNone) {
                drawing->Vertices = {place(Need(Item, "start")), place(mid), place(Need(Item, "end"))};
            } else {
                // An arc given by its centre, radius and angles: its middle point from them.
                const uint32_t radius = Need(Item, "radius"), angles = Need(radius, "angles");
                const uint32_t centre = Need(radius, "at");
                const double r = Coord(Need(radius, "length"), 1);
                const double a = (Coord(angles, 1) + Coord(angles, 2)) / 2 * M_PI / 180;
                const double cx = Coord(centre, 1), cy = Coord(centre, 2);
                const auto at = [&](double X, double Y) {
                    return Frame ? Frame->Place(X, Y) : FFrame.Place(X, Y);
                };
                drawing->Vertices = {place(Need(Item, "start")),
                                     at(cx + r * std::cos(a), cy + r * std::sin(a)),
                                     place(Need(Item, "end"))};
            }
        }
        const uint32_t fill = D.Find(Item, "fill");
        const QByteArrayView fillType = D.Raw(D.Item(D.Find(fill, "type"), 1));
        drawing->Filled = fillType == "outline" || fillType == "background";
        if (drawing->Vertices.empty()) drawing->Vertices.push_back(Frame ? Frame->Anchor : sch::TLocation{});
        drawing->Location = drawing->Vertices.front();
        Box(drawing, drawing->Vertices);
        return drawing;
    }

    // A field: its name, value, place, and the value's token for writing back.
    template <class Field> Field* ReadField(uint32_t Property, Field* AField) {
        const uint32_t value = D.Item(Property, 2);
        if (value == cSExprNone || D.Node(value).Kind == eSExprList)
            D.Fail(Property, QStringLiteral("a property needs a name and a value"));
        // A change order writes a new value over the quoted one; a bare word in its place
        // would leave the property's items shifted.
        if (D.Node(value).Kind != eSExprString)
            D.Fail(value, QStringLiteral("a property's value must be a quoted text"));
        AField->Name = D.Text(D.Item(Property, 1));
        AField->Text = AField->FileValue = D.Text(value);
        AField->Token = {D.Node(value).Begin, D.Node(value).End};
        FSheet->Tokens.push_back(&AField->Token);
        Keep(AField, Property);
        if (const uint32_t at = D.Find(Property, "at"); at != cSExprNone) {
            AField->Location = Point(at);
            AField->Orientation = QuarterTurnsOf(Angle(at));
        }
        const uint32_t effects = D.Find(Property, "effects");
        for (uint32_t c : D.Children(effects))
            if (D.Raw(c) == "hide") AField->Hidden = true;
        for (uint32_t word : D.Children(D.Find(effects, "justify"))) {
            const QByteArrayView raw = D.Raw(word);
            if (raw == "left" || raw == "right") AField->HJustify = raw == "left" ? -1 : 1;
            if (raw == "bottom" || raw == "top") AField->VJustify = raw == "bottom" ? -1 : 1;
        }
        if (const uint32_t size = D.Find(D.Find(effects, "font"), "size"); size != cSExprNone)
            AField->TextHeight = std::max(1, MilsOf(Coord(size, 1)));
        AField->SetBounds(AField->Location.X, AField->Location.Y, AField->Location.X + 50,
                          AField->Location.Y + 50);
        return AField;
    }

    // KiCad 6 reads "{slash}" in a library name as the "/" it stands for.
    static QByteArray LibraryKey(QByteArray Name) { return Name.replace("{slash}", "/"); }

    // The sheet's library copy a placed symbol shows, found as KiCad 6 finds it: by its
    // lib_name where it has one (a symbol changed on the sheet keeps its own copy, "X_1"
    // beside its library's "lib:X"), else by its lib_id. A lib_name written without the
    // library's nickname, or with one its copy lacks, still finds that copy.
    uint32_t LibrarySymbol(uint32_t Item) const {
        const uint32_t nameNode = D.Find(Item, "lib_name");
        const QByteArray libId = LibraryKey(D.Utf8(D.Item(D.Find(Item, "lib_id"), 1)));
        QByteArrayList names;
        if (nameNode != cSExprNone) {
            const QByteArray name = LibraryKey(D.Utf8(D.Item(nameNode, 1)));
            const qsizetype colon = libId.indexOf(':');
            names << name;
            if (!name.contains(':') && colon >= 0) names << libId.left(colon + 1) + name;
            if (name.contains(':')) names << name.mid(name.indexOf(':') + 1);
        }
        // A placement that names its own copy shows that one or none (KiCad then draws it as
        // missing), never its library's: their pins may differ.
        if (nameNode == cSExprNone) names << libId;
        for (const QByteArray& name : names)
            if (const auto found = FLibrary.find(name); found != FLibrary.end()) return found->second;
        D.Fail(Item, QStringLiteral("the symbol \"%1\" is not among the sheet's lib_symbols")
                         .arg(QString::fromUtf8(names.front())));
    }

    // KiCad's id of a mandatory field (0 Reference, 1 Value, 2 Footprint, 3 Datasheet) that
    // the property is, -1 for a field of the user's. The id decides; a property without one
    // goes by its name.
    int32_t MandatoryField(uint32_t Property) const {
        if (const uint32_t id = D.Find(Property, "id"); id != cSExprNone) {
            const QByteArrayView number = D.Raw(D.Item(id, 1));
            for (int32_t i = 0; i < 4; ++i)
                if (number == QByteArrayView(QByteArray::number(i))) return i;
            return -1;
        }
        static const char* const names[] = {"Reference", "Value", "Footprint", "Datasheet"};
        const QString name = D.Text(D.Item(Property, 1));
        for (int32_t i = 0; i < 4; ++i)
            if (name == QLatin1String(names[i])) return i;
        return -1;
    }

    // What the root sheet records of the symbol (nothing without a record).
    const TSymbolInstance* Instance(const QString& Uuid) const {
        if (!FUnits || Uuid.isEmpty()) return nullptr;
        const auto found = FUnits->find(Uuid);
        return found == FUnits->end() ? nullptr : &found->second;
    }

    void ReadSymbol(uint32_t Item) {
        const uint32_t library = LibrarySymbol(Item);
        const uint32_t at = At(Item);
        TSymbolFrame frame;
        frame.Anchor = Point(at);
        frame.QuarterTurns = QuarterTurnsOf(Angle(at));
        if (const uint32_t mirror = D.Find(Item, "mirror"); mirror != cSExprNone) {
            const QByteArrayView axis = D.Raw(D.Item(mirror, 1));
            frame.MirrorX = axis == "x";
            frame.MirrorY = axis == "y";
        }
        const TSymbolInstance* instance = Instance(D.FindText(Item, "uuid"));
        const uint32_t unitNode = D.Find(Item, "unit");
        const int32_t unit = unitNode != cSExprNone           ? Count(unitNode)
                             : instance && instance->Unit > 0 ? instance->Unit
                                                              : 1;
        const uint32_t convertNode = D.Find(Item, "convert");
        const int32_t style = convertNode == cSExprNone ? 1 : Count(convertNode);

        const TBody& body = Body(library, unit, style);
        const int32_t units = body.Units;
        // The mandatory fields by their ids: a second field of the same name is the user's.
        uint32_t fields[4] = {cSExprNone, cSExprNone, cSExprNone, cSExprNone};
        for (uint32_t c : D.Children(Item))
            if (D.Head(c) == "property")
                if (const int32_t id = MandatoryField(c); id >= 0 && fields[id] == cSExprNone) fields[id] = c;
        // The texts the placement shows: the root's record of it where that holds one.
        QString texts[3];
        for (int32_t id = 0; id < 3; ++id)
            if (fields[id] != cSExprNone) texts[id] = D.Text(D.Item(fields[id], 2));
        // A sheet placed more than once shows its own reference (the compile names each
        // placement's parts apart) and the first placement's value or footprint where the
        // sheet has none.
        if (instance) {
            const QString* recorded[3] = {&instance->Reference, &instance->Value, &instance->Footprint};
            for (int32_t id = 0; id < 3; ++id)
                if (!recorded[id]->isEmpty() && (id > 0 || instance->Placements == 1) &&
                    (texts[id].isEmpty() || FInstancesFirst))
                    texts[id] = *recorded[id];
        }
        const QString reference = texts[0], value = texts[1];
        const bool power = D.Find(library, "power") != cSExprNone;

        // A power symbol (or an older one, flagged by its "#" reference alone): its hidden
        // power input names a global net where its pin stands.
        if (power || reference.startsWith(u'#')) {
            const std::vector<uint32_t>& pins = body.PinNodes;
            if (pins.size() == 1 && D.Raw(D.Item(pins[0], 1)) == "power_in" && Hidden(pins[0])) {
                const uint32_t pinAt = D.Find(pins[0], "at");
                auto* object =
                    FSheet->Add(new TSchMark(sch::ePowerObject, Name(D.Item(D.Find(pins[0], "name"), 1))));
                object->Location = frame.Place(Coord(pinAt, 1), Coord(pinAt, 2));
                object->Orientation = frame.QuarterTurns;
                object->PowerSymbol =
                    TSchMark::TPowerSymbol{Coord(pinAt, 1), Coord(pinAt, 2), frame.MirrorX, frame.MirrorY};
                Keep(object, Item);
                object->SetBounds(object->Location.X - 30, object->Location.Y - 30, object->Location.X + 30,
                                  object->Location.Y + 30);
                return;
            }
        }
        const QString libName = D.Text(D.Item(library, 1));
        auto* component = Keep(FSheet->Add(new TSchComponent(libName.section(u':', 1), units)), Item);
        component->LibraryIdentifier = libName.section(u':', 0, 0);
        for (uint32_t c : D.Children(library))
            if (D.Head(c) == "symbol" && D.Text(D.Item(c, 1)).endsWith(QLatin1String("_2")))
                component->DisplayModes = 2;
        component->Location = frame.Anchor;
        component->CurrentPartId = unit;
        // Another part of it is built from the sheet's copy, which its placements share.
        if (units > 1) {
            QByteArray& copy = FSheetSymbols[library];
            if (copy.isEmpty()) copy = D.Raw(library).toByteArray();
            component->SheetSymbol = copy;
        }
        if (unitNode != cSExprNone && D.Item(unitNode, 1) != cSExprNone) {
            const uint32_t number = D.Item(unitNode, 1);
            component->UnitToken = {D.Node(number).Begin, D.Node(number).End};
            FSheet->Tokens.push_back(&component->UnitToken);
        }
        // The unit as read: a unit set since then is written at the sheet's save.
        component->UnitText = QString::number(unit);
        component->CurrentDisplayMode = style - 1;
        component->UniqueId = D.FindText(Item, "uuid");
        // Written back there too: a sheet placed once has the one record, a sheet placed more
        // than once a record per placement.
        if (instance && !instance->Root.isEmpty()) {
            component->InstanceRoot = instance->Root;
            if (instance->Placements == 1) component->InstancePath = instance->Path;
        }
        // KiCad 6 keeps the description as the library symbol's property "ki_description".
        component->Description = D.FindText(library, "ki_description");
        for (uint32_t c : D.Children(library))
            if (D.Head(c) == "property" && D.Text(D.Item(c, 1)) == QLatin1String("ki_description"))
                component->Description = D.Text(D.Item(c, 2));
        if (power || reference.startsWith(u'#')) component->Kind = eComponentKind_Graphical;
        // A part left out of the bill of materials; KiCad's own flag on the placement.
        else if (const uint32_t inBom = D.Find(Item, "in_bom");
                 inBom != cSExprNone && D.Raw(D.Item(inBom, 1)) == "no")
            component->Kind = eComponentKind_Standard_NoBOM;
        for (uint32_t c : D.Children(Item)) {
            if (D.Head(c) != "property") continue;
            component->FieldsEnd = {D.Node(c).End, D.Node(c).End};
            component->LastFieldStart = {D.Node(c).Begin, D.Node(c).Begin};
            const int32_t id = c == fields[0]   ? 0
                               : c == fields[1] ? 1
                               : c == fields[2] ? 2
                               : c == fields[3] ? 3
                                                : -1;
            if (id == 0) {
                auto* designator = ReadField(c, FSheet->Add(component, new TSchDesignator(QString())));
                designator->FieldId = 0;
                designator->Text = reference;
                component->Designator = designator;
            } else {
                auto* parameter =
                    ReadField(c, FSheet->Add(component, new TSchParameter(QString(), QString())));
                parameter->FieldId = id;
                if (id == 1 || id == 2) parameter->Text = texts[id];
                if (id == 1) {
                    component->ValueField = parameter;
                    // The workspace knows a part's value as its comment too.
                    auto* comment =
                        FSheet->Add(component, new TSchParameter(QStringLiteral("Comment"), value));
                    comment->Hidden = true;
                    // At the value's place with the value's box, so that it moves as the
                    // value does when the symbol moves.
                    comment->Location = parameter->Location;
                    std::copy(std::begin(parameter->Bounds), std::end(parameter->Bounds), comment->Bounds);
                    component->Comment = comment;
                }
            }
        }
        if (component->FieldsEnd.Begin > 0) {
            FSheet->Tokens.push_back(&component->FieldsEnd);
            FSheet->Tokens.push_back(&component->LastFieldStart);
        }
        std::vector<sch::TLocation> extent{frame.Anchor};
        extent.reserve(1 + 2 * body.Pins->size());
        component->Children.reserve(component->Children.size() + body.Drawings.size());
        for (const uint32_t node : body.Drawings) {
            ReadDrawing(component, node, sch::ePolyline, &frame, 0);
            auto* drawing = static_cast<TSchDrawing*>(component->Children.back().Get());
            extent.insert(extent.end(), drawing->Vertices.begin(), drawing->Vertices.end());
        }
        // The placement keeps the body's pins, shared, until something reaches one of them.
        component->BodyPins = TSchBodyPins{body.Pins, frame, units > 1 ? unit : 0};
        component->EachBodyPin([&](const TSchBodyPin&, const TSchPlacedPin& APlaced) {
            extent.push_back(APlaced.Hot);
            extent.push_back(APlaced.Location);
        });
        Box(component, extent);
    }

    // The pins and drawings of a unit and body style of a library symbol, in the file's order,
    // read on the first placement that shows them.
    const TBody& Body(uint32_t Library, int32_t Unit, int32_t Style) {
        auto& slot = FBodies[{Library, Unit, Style}];
        if (slot) return *slot;
        slot = std::make_unique<TBody>();
        TBody& body = *slot;
        // The symbol's own say over its pins' texts: names inside the body at the offset (KiCad's
        // 0.508 mm where it gives none), or above the pin at offset 0; either hidden.
        TSchPinTexts texts;
        if (const uint32_t names = D.Find(Library, "pin_names"); names != cSExprNone) {
            if (const uint32_t offset = D.Find(names, "offset"); offset != cSExprNone)
                texts.NameOffset = int16_t(std::clamp(MilsOf(Coord(offset, 1)), 0, 2000));
            texts.ShowName = !Hidden(names);
        }
        if (const uint32_t numbers = D.Find(Library, "pin_numbers"); numbers != cSExprNone)
            texts.ShowNumber = !Hidden(numbers);
        for (uint32_t sub : D.Children(Library)) {
            if (D.Head(sub) != "symbol") continue;
            int32_t u = 0, s = 0;
            if (!SymbolUnitOf(D.Utf8(D.Item(sub, 1)), u, s)) continue;
            body.Units = std::max(body.Units, u);
            if ((u != 0 && u != Unit) || (s != 0 && s != Style)) continue;
            for (uint32_t c : D.Children(sub)) {
                const QByteArrayView head = D.Head(c);
                if (head == "pin") {
                    body.PinNodes.push_back(c);
                    body.Pins->push_back(ReadBodyPin(c, texts));
                } else if (head == "polyline" || head == "rectangle" || head == "circle" || head == "arc") {
                    body.Drawings.push_back(c);
                }
            }
        }
        return body;
    }

    bool Hidden(uint32_t Pin) const {
        for (uint32_t c : D.Children(Pin))
            if (D.Raw(c) == "hide") return true;
        return false;
    }

    // The height (mils) of a text's font, as its effects give it; Default where they give none.
    int16_t TextHeightOf(uint32_t Text, int16_t Default) const {
        const uint32_t size = D.Find(D.Find(D.Find(Text, "effects"), "font"), "size");
        return size == cSExprNone ? Default : int16_t(std::clamp(MilsOf(Coord(size, 1)), 1, 2000));
    }

    TSchBodyPin ReadBodyPin(uint32_t Pin, const TSchPinTexts& Texts) const {
        const uint32_t at = D.Find(Pin, "at");
        if (at == cSExprNone) D.Fail(Pin, QStringLiteral("a pin has no (at x y angle)"));
        TSchBodyPin pin;
        pin.Texts = Texts;
        pin.Texts.NameHeight = TextHeightOf(D.Find(Pin, "name"), Texts.NameHeight);
        pin.Texts.NumberHeight = TextHeightOf(D.Find(Pin, "number"), Texts.NumberHeight);
        pin.Texts.Drawn = !Hidden(Pin);
        pin.Number = D.Text(D.Item(D.Find(Pin, "number"), 1));
        pin.Name = D.Text(D.Item(D.Find(Pin, "name"), 1));
        if (pin.Name == QLatin1String("~")) pin.Name.clear();
        const QByteArrayView type = D.Raw(D.Item(Pin, 1));
        pin.Electrical = ElectricalOf(type);
        // A style of a later KiCad is drawn as a plain line (and written back as it was read).
        if (const uint32_t shape = D.Item(Pin, 2); shape != cSExprNone && D.Node(shape).Kind != eSExprList)
            PinShapeOf(D.Raw(shape), pin.Shape);
        // Only a hidden power input stays hidden: it joins the net of its name; any other
        // hidden pin still connects where it stands.
        pin.HiddenPower = Hidden(Pin) && type == "power_in";
        const uint32_t lengthNode = D.Find(Pin, "length");
        pin.Length = lengthNode == cSExprNone ? 0 : MilsOf(Coord(lengthNode, 1));
        pin.X = Coord(at, 1);
        pin.Y = Coord(at, 2);
        pin.QuarterTurns = QuarterTurnsOf(Angle(at));
        return pin;
    }

    void ReadSheetSymbol(uint32_t Item) {
        QString name, file;
        uint32_t nameNode = cSExprNone, fileNode = cSExprNone;
        // The sheet's two fields by their ids (their names are in the user's language).
        for (uint32_t c : D.Children(Item))
            if (D.Head(c) == "property") {
                const QByteArrayView id = D.Raw(D.Item(D.Find(c, "id"), 1));
                const QString field = D.Text(D.Item(c, 1));
                if (id == "0" || field == QLatin1String("Sheet name")) nameNode = c;
                if (id == "1" || field == QLatin1String("Sheet file")) fileNode = c;
            }
        if (fileNode == cSExprNone) D.Fail(Item, QStringLiteral("a sheet has no \"Sheet file\""));
        name = nameNode == cSExprNone ? QString() : D.Text(D.Item(nameNode, 2));
        file = D.Text(D.Item(fileNode, 2));
        auto* symbol = Keep(FSheet->Add(new TSchSheetSymbol(name, file)), Item);
        const uint32_t at = At(Item);
        const uint32_t size = Need(Item, "size");
        const double x = Coord(at, 1), y = Coord(at, 2);
        const double w = Coord(size, 1), h = Coord(size, 2);
        symbol->Location = FFrame.Place(x, y); // the top left corner
        symbol->XSize = MilsOf(w);
        symbol->YSize = MilsOf(h);
        const sch::TLocation corner = FFrame.Place(x + w, y + h);
        symbol->SetBounds(symbol->Location.X, symbol->Location.Y, corner.X, corner.Y);
        symbol->UniqueId = D.FindText(Item, "uuid");
        if (const uint32_t fill = D.Find(Item, "fill"); fill != cSExprNone)
            if (const uint32_t alpha = D.Item(D.Find(fill, "color"), 4); alpha != cSExprNone)
                symbol->Solid = D.Number(alpha) > 0;
        symbol->SheetName->Sheet = symbol->SheetFileName->Sheet = FSheet;
        if (nameNode != cSExprNone)
            ReadField(nameNode, FSheet->Add(symbol, new TSchParameter(QString(), QString())));
        for (uint32_t c : D.Children(Item)) {
            if (D.Head(c) != "pin") continue;
            auto* entry = Keep(FSheet->Add(symbol, new TSchSheetEntry(Name(D.Item(c, 1)))), c);
            entry->IOType = PortIOOf(D.Raw(D.Item(c, 2)));
            const uint32_t pinAt = At(c);
            entry->Location = Point(pinAt);
            entry->Orientation = QuarterTurnsOf(Angle(pinAt));
            entry->SetBounds(entry->Location.X - 20, entry->Location.Y - 20, entry->Location.X + 20,
                             entry->Location.Y + 20);
        }
    }

    const TSExprDocument& D;
    TSchSheet* FSheet;
    TSheetFrame FFrame;
    std::map<QByteArray, uint32_t> FLibrary;
    // Per grid (mils), whether every wire end read so far lies on it.
    std::map<int32_t, bool> FWireEndsOn;
    std::map<std::tuple<uint32_t, int32_t, int32_t>, std::unique_ptr<TBody>> FBodies;
    std::map<uint32_t, QByteArray> FSheetSymbols;
    const TSymbolUnits* FUnits;
    // Whether the root's record wins over a symbol's own non-empty property, as in KiCad 6
    // (every write of a recorded field writes the record too, SchWriteBack.h).
    bool FInstancesFirst = true;
};

} // namespace

TSymbolUnits SymbolInstanceUnits(const QByteArray& RootBytes, const QStringList* SheetPaths) {
    TSymbolUnits units;
    try {
        const TSExprDocument d(RootBytes);
        for (uint32_t path : d.Children(d.Find(d.Root(), "symbol_instances"))) {
            if (d.Head(path) != "path") continue;
            const QString at = d.Text(d.Item(path, 1));
            const QString symbol = at.section(u'/', -1);
            if (symbol.isEmpty() ||
                (SheetPaths && !SheetPaths->contains(at.section(u'/', 0, -2), Qt::CaseInsensitive)))
                continue;
            TSymbolInstance& instance = units[symbol];
            // The first placement's record stands for a sheet placed more than once.
            if (instance.Placements++ > 0) continue;
            instance.Path = d.Text(d.Item(path, 1));
            instance.Reference = d.FindText(path, "reference");
            instance.Value = d.FindText(path, "value");
            instance.Footprint = d.FindText(path, "footprint");
            double unit = 0;
            try {
                if (const uint32_t node = d.Find(path, "unit"); node != cSExprNone)
                    unit = d.Number(d.Item(node, 1));
            } catch (const ESExprError&) {
                unit = 0; // a unit that is no number records none
            }
            if (unit >= 1 && unit <= 1000 && unit == std::floor(unit)) instance.Unit = int32_t(unit);
        }
    } catch (const ESExprError&) {
        units.clear();
    }
    return units;
}

InterfacePtr<TSchSheet> ReadKicadSheet(const QString& Path, const QByteArray& Bytes,
                                       const TSymbolUnits* Units) {
    InterfacePtr<TSchSheet> sheet(new TSchSheet(Path));
    try {
        const TSExprDocument document(Bytes);
        TReader(document, sheet.Get(), Units).Read();
    } catch (const ESExprError& e) {
        throw EFileError(QStringLiteral("%1: %2").arg(QFileInfo(Path).fileName(), e.Message()));
    }
    sheet->Bytes = Bytes;
    // As read, every place is the file's.
    sheet->PlacesChanged = false;
    return sheet;
}

InterfacePtr<TSchSheet> ReadKicadSheetFile(const QString& Path, const TSymbolUnits* Units) {
    const QFileInfo info(Path);
    if (info.size() > cMaxSheetFileSize)
        throw EFileError(QStringLiteral("%1: the file is larger than %2 MB")
                             .arg(info.fileName())
                             .arg(cMaxSheetFileSize >> 20));
    // A device or a pipe in the sheet's place is refused, not read without end.
    QByteArray bytes;
    QString error;
    if (!ReadWholeFile(Path, bytes, error))
        throw EFileError(QStringLiteral("%1: cannot be read (%2)").arg(info.fileName(), error));
    return ReadKicadSheet(Path, bytes, Units);
}

} // namespace sch_editor
