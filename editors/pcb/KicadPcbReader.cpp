/*
 * Turns the bytes of a KiCad board, with its project and custom rules when present, into a
 * TPcbBoard. ReadKicadBoardFile loads the files from disk and hands them to ReadKicadBoard, which
 * parses the text into a tree that the board owns, and a reader walks that tree, adding objects
 * that keep the index of their node. Nets come before the objects that refer to them, and the
 * project's classes after the board's. Lengths arrive in millimetres with Y down and leave as
 * 32-bit board units with Y up. Faults found in the tree surface as EFileError with the file's
 * name.
 */
#include "editors/pcb/KicadPcbReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <set>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "platform/WholeFile.h"
#include "rtl/idl/PCBServerInterfaces.h"
#include "rtl/util/Rt_KicadNames.h"

namespace pcb_editor {

namespace {

// KiCad's "Default" class is every net that no other class holds: a setting of the project,
// no class its user made, and no sheet has one to compare it with.
bool IsKicadDefaultClass(const QString& Name) {
    return Name == QLatin1String("Default");
}

// Coordinates beyond this many millimetres do not fit the editor's 32-bit units.
constexpr double cMaxMm = 5000;
// The same range in board units: a coordinate, centre or radius of at most this fits in 32 bits.
constexpr double cMostUnits = cMaxMm * cUnitsPerMm;

// Fills one board from one parsed document. Read must run before ReadProjectClasses: it gathers
// the declared net names that the project's class members are checked against, and the class rules
// that the project may replace. Both references must outlive the reader.
class TBoardReader {
public:
    TBoardReader(const TSExprDocument& ADocument, TPcbBoard& ABoard)
        : D(ADocument)
        , B(ABoard) {}

    void Read() {
        // The root's head is checked before anything else is read, so another s-expression file is
        // refused instead of giving an empty board.
        const uint32_t root = D.Root();
        if (D.Head(root) != "kicad_pcb")
            D.Fail(root, QStringLiteral("the file is no KiCad board (kicad_pcb)"));
        ReadLayers(D.Find(root, "layers"));
        // The nested lookups here and below rely on D.Find and D.Item passing cSExprNone along: a
        // board without a setup list simply has no origin, and no test is needed at each level.
        if (const uint32_t axis = D.Find(D.Find(root, "setup"), "aux_axis_origin"); axis != cSExprNone) {
            B.XOrigin = X(D.Item(axis, 1));
            B.YOrigin = Y(D.Item(axis, 2));
        }
        ReadSetupMargins(D.Find(root, "setup"));
        // The grid starts at the auxiliary origin and moves only when the setup has a grid_origin
        // of its own. GridOriginNode is set in that case alone, which tells a stated origin from
        // an inherited one.
        B.GridOriginX = B.XOrigin, B.GridOriginY = B.YOrigin;
        if (const uint32_t grid = D.Find(D.Find(root, "setup"), "grid_origin"); grid != cSExprNone) {
            B.GridOriginX = X(D.Item(grid, 1));
            B.GridOriginY = Y(D.Item(grid, 2));
            B.GridOriginNode = grid;
        }
        // Nets are read in a pass of their own, since NetOf refuses a number that is not declared
        // yet and the second pass resolves nets as it meets each object.
        for (uint32_t item : D.Children(root))
            if (D.Head(item) == "net") ReadNetDeclaration(item);
        // One pass in file order. Heads not named here are passed over without a fault, so a board
        // with further kinds of items still opens.
        for (uint32_t item : D.Children(root)) {
            const QByteArrayView head = D.Head(item);
            if (head == "footprint" || head == "module")
                ReadFootprint(item);
            else if (head == "segment")
                ReadSegment(item, nullptr);
            else if (head == "arc")
                ReadArc(item, nullptr, false);
            else if (head == "via")
                ReadVia(item);
            else if (head == "zone")
                ReadZone(item);
            else if (head == "net_class")
                ReadNetClass(item);
            else if (head.startsWith("gr_"))
                ReadDrawing(item, head.sliced(3), nullptr);
            else if (head == "dimension")
                ReadDimension(item);
        }
        // The box can be taken over only now, when the drawings have passed through Extend. Its
        // order is left, bottom, right, top in board units. With no point on the edge layer,
        // HasOutline is left as it was.
        if (FEdge) {
            B.HasOutline = true;
            for (int i = 0; i < 4; ++i)
                B.Outline[i] = FEdgeBox[i];
        }
    }

    using TSetupValue = std::optional<double> TPcbSetupRules::*;

    // The board's mask margins of its setup.
    void ReadSetupMargins(uint32_t ASetup) {
        static const std::pair<const char*, TSetupValue> cMargins[] = {
            {"pad_to_mask_clearance", &TPcbSetupRules::MaskClearanceMm},
            {"solder_mask_min_width", &TPcbSetupRules::MaskMinWidthMm},
            {"pad_to_paste_clearance", &TPcbSetupRules::PasteClearanceMm}};
        // A margin that is not finite or lies beyond the range is left unset instead of refusing
        // the board, unlike lengths read through Mm. Negative margins are kept, as the test is on
        // the absolute value.
        for (const auto& [head, value] : cMargins)
            if (const uint32_t v = D.Find(ASetup, head); v != cSExprNone) {
                const double mm = D.Number(D.Item(v, 1));
                if (std::isfinite(mm) && std::abs(mm) <= cMaxMm) B.SetupRules.*value = mm;
            }
    }

    // The board-wide limits of the project's design settings.
    void ReadProjectSetup(const QJsonObject& ARules) {
        static const std::pair<const char*, TSetupValue> cLimits[] = {
            {"min_copper_edge_clearance", &TPcbSetupRules::MinCopperEdgeClearanceMm},
            {"min_hole_to_hole", &TPcbSetupRules::MinHoleToHoleMm},
            {"min_silk_clearance", &TPcbSetupRules::MinSilkClearanceMm},
            {"min_via_annular_width", &TPcbSetupRules::MinViaAnnularWidthMm},
            {"min_through_hole_diameter", &TPcbSetupRules::MinThroughHoleMm},
            {"min_via_diameter", &TPcbSetupRules::MinViaDiameterMm}};
        // RuleMm gives -1 for a missing or unusable value, so the test leaves such a limit unset,
        // while a limit of 0 counts as given.
        for (const auto& [key, value] : cLimits)
            if (const double mm = RuleMm(ARules.value(QLatin1String(key))); mm >= 0) B.SetupRules.*value = mm;
    }

    // Net classes of the project file: each class's listed nets (KiCad 6 keeps them there).
    void ReadProjectClasses(const QByteArray& Json) {
        // Text that is no valid JSON gives an empty object here, and every lookup below then finds
        // nothing: the board keeps what its own file said and no fault is raised.
        const QJsonObject project = QJsonDocument::fromJson(Json).object();
        ReadProjectSetup(
            project.value("board").toObject().value("design_settings").toObject().value("rules").toObject());
        const QJsonObject settings = project.value("net_settings").toObject();
        // A class yields two things: its rule values, held in NetClassRules, and a class object
        // listing its nets. KiCad's default class yields only the values, because the loop goes on
        // before an object is added.
        for (const QJsonValue& c : settings.value("classes").toArray()) {
            const QJsonObject cls = c.toObject();
            TPcbNetClassRules rules;
            rules.Name = cls.value("name").toString();
            rules.IsDefault = IsKicadDefaultClass(rules.Name);
            rules.ClearanceMm = RuleMm(cls.value("clearance"));
            rules.TrackWidthMm = RuleMm(cls.value("track_width"));
            rules.DiffPairGapMm = RuleMm(cls.value("diff_pair_gap"));
            rules.ViaDiameterMm = RuleMm(cls.value("via_diameter"));
            rules.ViaDrillMm = RuleMm(cls.value("via_drill"));
            if (!rules.Name.isEmpty()) SetClassRules(rules);
            if (IsKicadDefaultClass(cls.value("name").toString())) continue;
            TPcbObject& o = B.Add(eClassObject);
            o.Name = cls.value("name").toString();
            o.MemberKind = eClassMemberKind_Net;
            // A net the class names twice is one member.
            std::set<QString> named;
            // Nets the board does not declare are left out. The check uses the name as the files
            // spell it, since FFileNetNames holds that spelling; conversion to the workspace's
            // name comes last, for the member list alone.
            for (const QJsonValue& n : cls.value("nets").toArray())
                if (FFileNetNames.count(n.toString()) && named.insert(n.toString()).second)
                    o.Members << WorkspaceNetName(n.toString());
        }
    }

private:
    // A rule value of the project file: a finite millimetre value in the board's range, else
    // none.
    static double RuleMm(const QJsonValue& AValue) {
        // The isDouble test refuses numbers written as strings. So 0.2 gives 0.2, while "0.2" in
        // quotes, -3 and 6000 each give -1, the mark for no value.
        const double v = AValue.toDouble(-1);
        return AValue.isDouble() && std::isfinite(v) && v >= 0 && v <= cMaxMm ? v : -1;
    }

    // The class's values; the project file's replace what the board file gave the class.
    void SetClassRules(const TPcbNetClassRules& ARules) {
        // Class names are unique in the list. A match is replaced as a whole, not merged: where
        // the board file gave a via drill and the project class has none, the held value becomes
        // -1.
        for (TPcbNetClassRules& held : B.NetClassRules)
            if (held.Name == ARules.Name) {
                held = ARules;
                return;
            }
        B.NetClassRules.push_back(ARules);
    }

    // A length in millimetres. A missing node counts as 0, so optional items need no test at the
    // caller; a present value outside plus or minus 5000 refuses the board at its node.
    double Mm(uint32_t Node) const {
        if (Node == cSExprNone) return 0;
        const double v = D.Number(Node);
        // The finite test is needed beside the range test, because comparing NaN with cMaxMm is
        // false and would let it through to the rounding.
        if (!std::isfinite(v) || std::abs(v) > cMaxMm)
            D.Fail(Node,
                   QStringLiteral("%1 is out of the board's range").arg(QString::fromUtf8(D.Raw(Node))));
        return v;
    }
    // Rounds to the nearest unit. The cast is defined only for values within cMaxMm, so callers
    // pass what Mm or Point has already checked.
    int32_t Units(double Mm) const { return int32_t(std::lround(Mm * cUnitsPerMm)); }
    int32_t X(uint32_t Node) const { return Units(Mm(Node)); }
    // The format's Y grows downwards; the board's upwards.
    int32_t Y(uint32_t Node) const { return Units(-Mm(Node)); }
    // A negative size is read as its absolute value, so widths and diameters are never below 0.
    int32_t Size(uint32_t Node) const { return Units(std::abs(Mm(Node))); }

    // An angle in degrees (0 for none), refused when it is no finite number.
    double Angle(uint32_t Node) const {
        // The bound of a million degrees allows several turns but keeps out values so large that
        // the trigonometry would lose its precision.
        if (Node == cSExprNone) return 0;
        const double v = D.Number(Node);
        if (!std::isfinite(v) || std::abs(v) > 1e6) D.Fail(Node, QStringLiteral("the angle is out of range"));
        return v;
    }

    // The angle of an (at X Y [angle] [unlocked]), or none.
    uint32_t Turn(uint32_t At) const {
        // The fourth item is the angle only when it is not the word: (at 10 20 90) gives the node
        // of 90, (at 10 20 unlocked) gives none, which Angle reads as 0.
        const uint32_t turn = D.Item(At, 3);
        return D.Raw(turn) == "unlocked" ? cSExprNone : turn;
    }

    // Gives 0 when the object names no layer. Callers that need one choose a default themselves,
    // as ReadFootprint does with the top layer.
    uint32_t Layer(uint32_t Item) const {
        const uint32_t layer = D.Find(Item, "layer");
        return layer == cSExprNone ? 0 : LayerOfName(D.Item(layer, 1));
    }
    uint32_t LayerOfName(uint32_t Node) const {
        if (Node == cSExprNone) return 0;
        const uint32_t id = LayerIdOf(Node);
        // A name with a star stands for several layers and has no single id, so it gives 0 without
        // a fault. Any other unknown name refuses the board.
        if (!id && !D.Text(Node).contains(u'*'))
            D.Fail(Node, QStringLiteral("\"%1\" is no layer of the board").arg(D.Text(Node)));
        return id;
    }
    // A board names a few layers many times: each spelling is looked up once.
    uint32_t LayerIdOf(uint32_t Node) const {
        // The raw token is the key, so a repeated name costs neither unescaping nor a new string.
        // The map's std::less<> allows the search with a view, and the key stored on a miss is a
        // copy. Unknown names are held too, with the id 0.
        const QByteArrayView raw = D.Raw(Node);
        const auto found = FLayerIds.find(raw);
        if (found != FLayerIds.end()) return found->second;
        const uint32_t id = KicadLayerId(D.Text(Node));
        FLayerIds.emplace(QByteArray(raw.data(), raw.size()), id);
        return id;
    }

    void ReadLayers(uint32_t List) {
        for (uint32_t l : D.Children(List)) {
            // Each layer is a list such as (0 "F.Cu" signal), so bare atoms are passed over.
            if (D.Node(l).Kind != eSExprList) continue;
            TPcbLayerInfo info;
            const double ordinal = D.Number(D.Item(l, 0));
            // The test is written as a negated range so that NaN, for which both comparisons are
            // false, is refused too, before the cast to an integer.
            if (!(ordinal >= 0 && ordinal <= 1023))
                D.Fail(l, QStringLiteral("the layer's number is out of range"));
            info.Ordinal = int32_t(ordinal);
            info.Name = D.Text(D.Item(l, 1));
            // The fourth item is the user's own name for the layer and may be missing; the
            // format's name then serves for both.
            const QString user = D.Text(D.Item(l, 3));
            info.UserName = user.isEmpty() ? info.Name : user;
            info.LayerId = KicadLayerId(info.Name);
            info.Copper = info.Name.endsWith(QLatin1String(".Cu"));
            // A copper layer counts as a plane when its declared type is "power". The suffix test
            // comes first, so the type of other layers is not considered.
            info.Plane = info.Copper && D.Text(D.Item(l, 2)) == QLatin1String("power");
            if (!info.LayerId)
                D.Fail(l, QStringLiteral("\"%1\" is no layer the format defines").arg(info.Name));
            B.LayerInfos.push_back(info);
        }
    }

    void ReadNetDeclaration(uint32_t Item) {
        const uint32_t number = D.Item(Item, 1);
        const double n = D.Number(number);
        // The upper bound keeps the later cast to int32_t defined, and the comparison with floor
        // refuses fractions such as 2.5 as well as NaN.
        if (n < 0 || n > 1e7 || n != std::floor(n))
            D.Fail(number, QStringLiteral("the net number is out of range"));
        const QString name = D.Text(D.Item(Item, 2));
        if (name.size() > cMaxKicadNameLength)
            D.Fail(D.Item(Item, 2),
                   QStringLiteral("the net's name is %1 characters long, longer than the %2 a name "
                                  "may have")
                       .arg(name.size())
                       .arg(cMaxKicadNameLength));
        // Net 0 is "no net".
        if (n == 0 || name.isEmpty()) return;
        // Numbers and names must both be unique: NetOf finds nets by number, class members are
        // checked by name. Net 0 and unnamed nets have returned above, so they neither collide nor
        // get an object.
        if (B.NetNumbered(int32_t(n)) || FFileNetNames.count(name))
            D.Fail(Item, QStringLiteral("net %1 \"%2\" is declared twice").arg(int32_t(n)).arg(name));
        FFileNetNames.insert(name);
        B.AddNet(int32_t(n), name).Node = Item;
    }

    // The net an object's (net N ["name"]) names; nil for no net.
    TPcbObject* NetOf(uint32_t Item) const {
        // No net list and (net 0) both mean unconnected and give nil. A number that no declaration
        // introduced is a fault, so a wrong reference cannot pass for an unconnected object.
        const uint32_t net = D.Find(Item, "net");
        if (net == cSExprNone) return nullptr;
        const uint32_t number = D.Item(net, 1);
        const double n = D.Number(number);
        if (n == 0) return nullptr;
        // The range is tested before the cast, since converting a double that does not fit is
        // undefined.
        TPcbObject* found = n > 0 && n <= 1e7 ? B.NetNumbered(int32_t(n)) : nullptr;
        if (!found)
            D.Fail(number, QStringLiteral("net %1 is not declared").arg(QString::fromUtf8(D.Raw(number))));
        return found;
    }

    // A point of the footprint's frame on the board: turned by the footprint's rotation
    // (counter-clockwise) and moved to its place.
    struct TFrame {
        // With Y down, a counter-clockwise turn has the sine signs used below. For a footprint at
        // (100, 50) turned by 90, the local point (2, 0) becomes X = 100 + 2*0 = 100 and Y = 50 -
        // 2*1 = 48, which is 2 mm further up the page.
        double X = 0, Y = 0, Rotation = 0; // mm, the file's Y down
        void Place(double LX, double LY, double& OX, double& OY) const {
            const double a = Rotation * std::numbers::pi / 180;
            OX = X + LX * std::cos(a) + LY * std::sin(a);
            OY = Y - LX * std::sin(a) + LY * std::cos(a);
        }
    };

    // Reads an object's place and, when asked, its angle. The place is turned and moved by the
    // frame; the angle is passed on as the file has it, without adding the footprint's rotation.
    void At(uint32_t Item, const TFrame* Frame, int32_t& OX, int32_t& OY, double* Rotation = nullptr) const {
        const uint32_t at = D.Find(Item, "at");
        if (at == cSExprNone) D.Fail(Item, QStringLiteral("the object has no place (at)"));
        Point(at, Frame, OX, OY);
        if (Rotation) *Rotation = Angle(Turn(at));
    }
    // A missing point becomes (0, 0) here instead of a fault. At is stricter and refuses an object
    // without its place before calling this.
    void Point(uint32_t XY, const TFrame* Frame, int32_t& OX, int32_t& OY) const {
        if (XY == cSExprNone) {
            OX = OY = 0;
            return;
        }
        // The point stays in millimetres until it is placed, so it is rounded once. Place takes
        // its inputs by value, which is why x and y can be both source and result.
        double x = Mm(D.Item(XY, 1)), y = Mm(D.Item(XY, 2));
        if (Frame) Frame->Place(x, y, x, y);
        // Mm has checked each local value, but the sum can still leave the range: a footprint at
        // 4990 with a point at 20 lands at 5010, which must be refused before the conversion to
        // units.
        if (std::abs(x) > cMaxMm || std::abs(y) > cMaxMm)
            D.Fail(XY, QStringLiteral("the point is out of the board's range"));
        OX = Units(x);
        OY = Units(-y);
    }

    // The frame is completed before the children are read, because pads, texts and drawings are
    // placed through it. The component's reference stays in use while its parts are added, and
    // they keep its address as their owner, so B.Add must not move objects it has handed out.
    void ReadFootprint(uint32_t Item) {
        TPcbObject& c = B.Add(eComponentObject);
        c.Node = Item;
        c.Pattern = D.Text(D.Item(Item, 1));
        // The footprint's name without its library.
        if (const qsizetype colon = c.Pattern.indexOf(u':'); colon >= 0) c.Pattern = c.Pattern.mid(colon + 1);
        TFrame frame;
        const uint32_t at = D.Find(Item, "at");
        if (at == cSExprNone) D.Fail(Item, QStringLiteral("the footprint has no place (at)"));
        frame.X = Mm(D.Item(at, 1));
        frame.Y = Mm(D.Item(at, 2));
        frame.Rotation = Angle(Turn(at));
        c.X = Units(frame.X);
        c.Y = Units(-frame.Y);
        c.Rotation = frame.Rotation;
        c.Layer = Layer(Item);
        // The side is taken from the layer read, before the default below: a footprint that names
        // no layer counts as one on the top.
        c.Bottom = c.Layer == eV6_BottomLayer;
        if (!c.Layer) c.Layer = eV6_TopLayer;
        c.Description = D.FindText(Item, "descr");
        // The schematic symbol's path: "/<sheet>/.../<symbol>", its ids as the workspace's
        // unique id path.
        c.UniqueId = D.FindText(Item, "path").replace(u'/', u'\\');
        // The reference and value may stand as property lists or as fp_text lists. Both forms lead
        // to SetText, and further properties or texts of the footprint add no object.
        for (uint32_t child : D.Children(Item)) {
            const QByteArrayView head = D.Head(child);
            // The lock may be a bare word among the footprint's items or a list of its own; the
            // atom form has to be tested through its raw text.
            if (D.Node(child).Kind == eSExprAtom && D.Raw(child) == "locked") c.Locked = true;
            if (head == "locked") c.Locked = true;
            if (head == "attr")
                for (uint32_t flag : D.Children(child)) {
                    if (D.Raw(flag) == "board_only") c.BoardOnly = true;
                    if (D.Raw(flag) == "exclude_from_pos_files") c.ExcludeFromPosFiles = true;
                }
            if (head == "property") {
                const QString name = D.Text(D.Item(child, 1));
                if (name == QLatin1String("Sheetname"))
                    c.SheetName = D.Text(D.Item(child, 2));
                else if (name == QLatin1String("Sheetfile"))
                    c.SheetFile = D.Text(D.Item(child, 2));
                else if (name == QLatin1String("Reference"))
                    SetText(c, child, true, frame);
                else if (name == QLatin1String("Value"))
                    SetText(c, child, false, frame);
            } else if (head == "fp_text") {
                const QByteArrayView kind = D.Raw(D.Item(child, 1));
                if (kind == "reference")
                    SetText(c, child, true, frame);
                else if (kind == "value")
                    SetText(c, child, false, frame);
            } else if (head == "pad") {
                ReadPad(c, child, frame);
            } else if (head.startsWith("fp_")) {
                // The fp_text head has its own branch above and does not get here. The prefix of
                // three characters is cut off, so fp_line and gr_line share the code of
                // ReadDrawing.
                ReadDrawing(child, head.sliced(3), &c, &frame);
            }
        }
    }

    // Adds the text object and links it with the component both ways. It serves property and
    // fp_text alike because both keep the value as their third item: (property "Reference" "R1"
    // ...) and (fp_text reference "R1" ...).
    void SetText(TPcbObject& C, uint32_t Text, bool Designator, const TFrame& Frame) {
        // The value is the token a change order rewrites: a list there is no text.
        const uint32_t value = D.Item(Text, 2);
        if (value != cSExprNone && D.Node(value).Kind == eSExprList)
            D.Fail(value, QStringLiteral("the text's value is not a string"));
        TPcbObject& t = B.Add(eTextObject);
        t.Owner = &C;
        t.Node = Text;
        t.Name = D.Text(value);
        t.Layer = Layer(Text);
        // At refuses an object without a place, so it is called only when there is one; otherwise
        // the text keeps its initial position.
        if (D.Find(Text, "at") != cSExprNone) At(Text, &Frame, t.X, t.Y, &t.Rotation);
        Font(Text, t);
        t.Graphic = true;
        // The component gets a copy of the string, a pointer to the text object and the node of
        // the value token, so the text can later be found again in the tree. If the footprint
        // gives the same text twice, the later one is linked.
        if (Designator) {
            C.Name = t.Name;
            C.NameText = &t;
            C.NameToken = value;
        } else {
            C.Comment = t.Name;
            C.CommentText = &t;
            C.CommentToken = value;
        }
    }

    // The board model has three shapes, so others are approximated: trapezoid and custom pads
    // become rectangles, and a missing or unknown shape counts as rounded.
    static uint8_t ShapeOf(QByteArrayView Shape) {
        if (Shape == "rect" || Shape == "trapezoid" || Shape == "custom") return eRectangular;
        if (Shape == "roundrect") return eRoundedRectangular;
        return eRounded; // circle, oval
    }

    void ReadPad(TPcbObject& C, uint32_t Item, const TFrame& Frame) {
        TPcbObject& p = B.Add(ePadObject);
        p.Owner = &C;
        p.Node = Item;
        p.Name = D.Text(D.Item(Item, 1));
        p.Shape = ShapeOf(D.Raw(D.Item(Item, 3)));
        At(Item, &Frame, p.X, p.Y, &p.Rotation);
        // A pad without a size list gets 0 by 0, as the missing node passes through D.Item to Mm,
        // which reads it as 0.
        const uint32_t size = D.Find(Item, "size");
        p.SizeX = Size(D.Item(size, 1));
        p.SizeY = Size(D.Item(size, 2));
        if (const uint32_t drill = D.Find(Item, "drill"); drill != cSExprNone) {
            // (drill D) or (drill oval W H): the smaller size is the hole's.
            uint32_t first = D.Item(drill, 1);
            if (D.Raw(first) == "oval") first = D.Item(drill, 2);
            // In (drill (offset 1 0)) the first item is a list and no diameter; p.Drill then keeps
            // its initial value.
            if (first != cSExprNone && D.Node(first).Kind != eSExprList) p.Drill = Size(first);
        }
        // The pad's layer list is reduced to three facts, from which the single p.Layer is chosen
        // below. Layers with an id of their own are also kept in p.Layers.
        bool top = false, bottom = false, all = false;
        for (uint32_t l : D.Children(D.Find(Item, "layers"))) {
            const uint32_t id = LayerIdOf(l);
            // Wildcards have no id. Those covering copper on both sides are noted in all; others,
            // such as "*.Mask", leave no trace in the pad's layers.
            if (!id) {
                const QByteArrayView raw = D.Raw(l);
                all = all || raw.contains("*.Cu") || raw.contains("F&B.Cu");
                continue;
            }
            top = top || id == eV6_TopLayer;
            bottom = bottom || id == eV6_BottomLayer;
            p.Layers.push_back(id);
        }
        // The order of the tests matters. A drilled pad is on the multilayer even if it names one
        // side only, and so is one that names both sides. Then a single copper side decides; a pad
        // with neither, such as a paste-only one, takes its first listed layer, or the top when it
        // has none.
        p.Layer = all || (top && bottom) || p.Drill > 0 ? uint32_t(eV6_MultiLayer)
                  : bottom                              ? uint32_t(eV6_BottomLayer)
                  : top                                 ? uint32_t(eV6_TopLayer)
                  : p.Layers.empty()                    ? uint32_t(eV6_TopLayer)
                                                        : p.Layers.front();
        // The net object serves the board, while NetNode keeps the place of the net list in the
        // tree; it is cSExprNone for a pad without one.
        p.Net = NetOf(Item);
        p.NetNode = D.Find(Item, "net");
        C.Pads.push_back(&p);
    }

    // Serves copper tracks and drawn lines alike. A line is a drawing when it belongs to a
    // footprint or when its head is not "segment", as with gr_line.
    void ReadSegment(uint32_t Item, TPcbObject* Owner, const TFrame* Frame = nullptr) {
        TPcbObject& t = B.Add(eTrackObject);
        t.Owner = Owner;
        t.Node = Item;
        Point(D.Find(Item, "start"), Frame, t.X, t.Y);
        Point(D.Find(Item, "end"), Frame, t.X2, t.Y2);
        t.Width = Width(Item);
        t.Layer = Layer(Item);
        t.Net = NetOf(Item);
        t.Graphic = Owner || D.Head(Item) != "segment";
        if (Owner) Owner->Drawings.push_back(&t);
        // This comes last because Extend looks at the object's layer and owner to decide whether
        // the points count for the outline.
        Extend(t, t.X, t.Y), Extend(t, t.X2, t.Y2);
    }

    int32_t Width(uint32_t Item) const {
        uint32_t w = D.Find(Item, "width");
        // The width stands directly in the item or inside a stroke list. With neither the width is
        // 0.
        if (w == cSExprNone) w = D.Find(D.Find(Item, "stroke"), "width");
        return w == cSExprNone ? 0 : Size(D.Item(w, 1));
    }

    // An arc by start, mid and end (KiCad 6), or by centre, start and angle (older files).
    void ReadArc(uint32_t Item, TPcbObject* Owner, bool Graphic, const TFrame* Frame = nullptr) {
        TPcbObject& a = B.Add(eArcObject);
        a.Owner = Owner;
        a.Node = Item;
        a.Width = Width(Item);
        a.Layer = Layer(Item);
        // Only a copper arc of the board can carry a net; for drawn arcs the net list is not even
        // looked at.
        a.Net = Graphic || Owner ? nullptr : NetOf(Item);
        a.Graphic = Graphic || Owner;
        if (Owner) Owner->Drawings.push_back(&a);
        Point(D.Find(Item, "start"), Frame, a.X, a.Y);
        Point(D.Find(Item, "end"), Frame, a.X2, a.Y2);
        // The presence of mid tells the two notations apart. In the other one, the start and end
        // just read mean something else, so they are reinterpreted below.
        if (const uint32_t mid = D.Find(Item, "mid"); mid != cSExprNone) {
            Point(mid, Frame, a.MidX, a.MidY);
            ArcThrough(a);
        } else {
            // start is the centre, end the arc's first point, angle its sweep, clockwise as
            // the page shows it: with Y up a sweep of the other sign.
            a.CenterX = a.X, a.CenterY = a.Y;
            const double dx = double(a.X2) - a.CenterX, dy = double(a.Y2) - a.CenterY;
            // Each coordinate fits the range, but a distance between two points in opposite
            // corners can be almost three times as long, so it is capped before the cast.
            a.Radius = int32_t(std::lround(std::min(std::hypot(dx, dy), cMostUnits)));
            a.StartAngle = std::atan2(dy, dx) * 180 / std::numbers::pi;
            // With the centre at (0, 0), the first point at (10, 0) and an angle of 90, StartAngle
            // is 0 and the sweep -90, so the end is at -90. The swap makes the arc run from -90 to
            // 0.
            const double sweep = -Angle(D.Item(D.Find(Item, "angle"), 1));
            a.EndAngle = a.StartAngle + sweep;
            // Angles are held counter-clockwise, from the smaller StartAngle to the larger
            // EndAngle, so a negative sweep exchanges them.
            if (sweep < 0) std::swap(a.StartAngle, a.EndAngle);
        }
        // Centre and radius each fit a coordinate, their sum need not.
        const auto clamped = [](int64_t V) { return int32_t(std::clamp<int64_t>(V, INT32_MIN, INT32_MAX)); };
        // The box takes in the full circle, not just the part the arc sweeps.
        Extend(a, clamped(int64_t(a.CenterX) - a.Radius), clamped(int64_t(a.CenterY) - a.Radius)),
            Extend(a, clamped(int64_t(a.CenterX) + a.Radius), clamped(int64_t(a.CenterY) + a.Radius));
    }

    // The circle through the arc's three points and the angles from start to end through mid.
    static void ArcThrough(TPcbObject& A) {
        // The circumcentre of three points. For (1, 0), (0, 1) and (-1, 0), d is 2 * (1 + 0 + 1) =
        // 4, both numerators come to 0 and the centre is (0, 0). The work is in doubles because
        // the squares of coordinates exceed 32 bits.
        const double ax = A.X, ay = A.Y, bx = A.MidX, by = A.MidY, cx = A.X2, cy = A.Y2;
        const double d = 2 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by));
        const double a2 = ax * ax + ay * ay, b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
        // The division comes before the test of d: for points on a line it gives infinity or NaN,
        // not a trap. The condition below is written with negated comparisons so that NaN fails it
        // as well.
        const double ux = (a2 * (by - cy) + b2 * (cy - ay) + c2 * (ay - by)) / d;
        const double uy = (a2 * (cx - bx) + b2 * (ax - cx) + c2 * (bx - ax)) / d;
        // Points nearly on a line put the centre beyond the board's range: drawn straight, as
        // an arc of that radius looks on any board.
        if (std::abs(d) < 1e-6 || !(std::abs(ux) <= cMostUnits && std::abs(uy) <= cMostUnits &&
                                    std::hypot(ax - ux, ay - uy) <= cMostUnits)) {
            // Three points on a line: a straight arc of no curve.
            A.CenterX = int32_t((ax + cx) / 2), A.CenterY = int32_t((ay + cy) / 2);
            A.Radius = int32_t(std::min(std::hypot(cx - ax, cy - ay) / 2, cMostUnits));
            A.StartAngle = std::atan2(ay - cy, ax - cx) * 180 / std::numbers::pi;
            A.EndAngle = A.StartAngle + 180;
            return;
        }
        A.CenterX = int32_t(std::lround(ux)), A.CenterY = int32_t(std::lround(uy));
        A.Radius = int32_t(std::lround(std::hypot(ax - ux, ay - uy)));
        // Directions seen from the unrounded centre, brought into 0 to 360 so that the differences
        // taken below stay within one turn.
        const auto angle = [&](double x, double y) {
            double t = std::atan2(y - uy, x - ux) * 180 / std::numbers::pi;
            return t < 0 ? t + 360 : t;
        };
        double s = angle(ax, ay), m = angle(bx, by), e = angle(cx, cy);
        // Counter-clockwise from s: mid must lie between s and e, else the arc runs the other way.
        const auto ccw = [](double From, double To) { return std::fmod(To - From + 720, 360); };
        // For s = 0, m = 270 and e = 180, mid is 270 away but the end only 180, so the ends are
        // exchanged and the arc runs from 180 through 270 to 360. StartAngle may thus belong to
        // the file's end point, while X, Y and X2, Y2 keep the file's order.
        if (ccw(s, m) > ccw(s, e)) std::swap(s, e);
        A.StartAngle = s;
        // The end is counted on from the start and may pass 360: from 350 to 30 it becomes 350 +
        // 40 = 390. EndAngle is therefore never below StartAngle.
        A.EndAngle = s + ccw(s, e);
    }

    void ReadVia(uint32_t Item) {
        TPcbObject& v = B.Add(eViaObject);
        v.Node = Item;
        At(Item, nullptr, v.X, v.Y);
        // A via is round, so its one size serves both directions.
        v.SizeX = v.SizeY = Size(D.Item(D.Find(Item, "size"), 1));
        v.Drill = Size(D.Item(D.Find(Item, "drill"), 1));
        // The layers the via names are kept in v.Layers, while v.Layer is the multilayer for every
        // via, including those that join inner layers only.
        for (uint32_t l : D.Children(D.Find(Item, "layers")))
            if (const uint32_t id = LayerIdOf(l)) v.Layers.push_back(id);
        v.Layer = eV6_MultiLayer;
        v.Net = NetOf(Item);
        Extend(v, v.X, v.Y);
    }

    // The object's layer and owner must be set before this is called, as each point also goes
    // through Extend.
    void ReadPolygonPoints(TPcbObject& O, uint32_t Pts, const TFrame* Frame) {
        for (uint32_t xy : D.Children(Pts)) {
            // Only (xy X Y) items are taken as corners; anything else in the list is passed over.
            if (D.Head(xy) != "xy") continue;
            int32_t x = 0, y = 0;
            Point(xy, Frame, x, y);
            O.Outline.emplace_back(x, y);
            Extend(O, x, y);
        }
    }

    void ReadZone(uint32_t Item) {
        TPcbObject& z = B.Add(ePolyObject);
        z.Node = Item;
        z.Net = NetOf(Item);
        z.Layer = Layer(Item);
        // A zone has either one layer or a list of them. From a list, the first layer with an id
        // becomes z.Layer, and ZoneLayers holds each layer that has one.
        if (z.Layer)
            z.ZoneLayers.push_back(z.Layer);
        else
            for (uint32_t l : D.Children(D.Find(Item, "layers")))
                if (const uint32_t id = LayerIdOf(l)) {
                    if (!z.Layer) z.Layer = id;
                    z.ZoneLayers.push_back(id);
                }
        z.Name = D.FindText(Item, "name");
        ReadPolygonPoints(z, D.Find(D.Find(Item, "polygon"), "pts"), nullptr);
        // The fill of a zone on several layers has a piece per layer: the zone's are drawn.
        for (uint32_t fill : D.Children(Item)) {
            if (D.Head(fill) != "filled_polygon") continue;
            const uint32_t layer = D.Find(fill, "layer");
            // For a zone on F.Cu and B.Cu, z.Layer is the first, and the pieces filled on B.Cu are
            // passed over. A piece that names no layer is taken as the zone's own.
            if (layer != cSExprNone && LayerIdOf(D.Item(layer, 1)) != z.Layer) continue;
            std::vector<QPointF>& piece = z.Fills.emplace_back();
            for (uint32_t xy : D.Children(D.Find(fill, "pts")))
                if (D.Head(xy) == "xy") {
                    int32_t x = 0, y = 0;
                    Point(xy, nullptr, x, y);
                    piece.emplace_back(x, y);
                }
            // Fewer than three points enclose no area. The piece was added before its points were
            // read, so it is taken off again; it is still the last one, as nothing else is added
            // to Fills meanwhile.
            if (piece.size() < 3) z.Fills.pop_back();
        }
    }

    void ReadNetClass(uint32_t Item) {
        TPcbNetClassRules rules;
        rules.Name = D.Text(D.Item(Item, 1));
        rules.IsDefault = IsKicadDefaultClass(rules.Name);
        // Values of the board file go through Mm, so one out of range refuses the board, while the
        // project's pass through RuleMm and are dropped instead. A value the class does not state
        // keeps the initial one of the rules.
        if (const uint32_t clearance = D.Find(Item, "clearance"); clearance != cSExprNone)
            rules.ClearanceMm = Mm(D.Item(clearance, 1));
        for (const auto& [head, value] : {std::pair<const char*, double TPcbNetClassRules::*>{
                                              "trace_width", &TPcbNetClassRules::TrackWidthMm},
                                          {"diff_pair_gap", &TPcbNetClassRules::DiffPairGapMm},
                                          {"via_dia", &TPcbNetClassRules::ViaDiameterMm},
                                          {"via_drill", &TPcbNetClassRules::ViaDrillMm}})
            if (const uint32_t v = D.Find(Item, head); v != cSExprNone) rules.*value = Mm(D.Item(v, 1));
        if (!rules.Name.isEmpty()) SetClassRules(rules);
        // The default class leaves after its values are stored: they are kept as rules, but no
        // class object is made for it.
        if (IsKicadDefaultClass(D.Text(D.Item(Item, 1)))) return;
        TPcbObject& o = B.Add(eClassObject);
        o.Node = Item;
        o.Name = D.Text(D.Item(Item, 1));
        o.MemberKind = eClassMemberKind_Net;
        // Members are taken as listed, without the comparison with the declared nets that
        // ReadProjectClasses makes.
        for (uint32_t child : D.Children(Item))
            if (D.Head(child) == "add_net") o.Members << WorkspaceNetName(D.Text(D.Item(child, 1)));
    }

    // gr_/fp_ line, rect, arc, circle, poly and text.
    void ReadDrawing(uint32_t Item, QByteArrayView Kind, TPcbObject* Owner, const TFrame* Frame = nullptr) {
        // Kind is the head without its gr_ or fp_ prefix. A null Owner means a drawing of the
        // board itself, which also counts for the outline; kinds not handled here are ignored.
        if (Kind == "line") {
            ReadSegment(Item, Owner, Frame);
        } else if (Kind == "arc") {
            ReadArc(Item, Owner, true, Frame);
        } else if (Kind == "circle") {
            TPcbObject& a = B.Add(eArcObject);
            a.Owner = Owner;
            a.Node = Item;
            a.Graphic = true;
            a.Width = Width(Item);
            a.Layer = Layer(Item);
            int32_t ex = 0, ey = 0;
            Point(D.Find(Item, "center"), Frame, a.CenterX, a.CenterY);
            Point(D.Find(Item, "end"), Frame, ex, ey);
            // A circle has no ends, so both end points are set to the point on its rim that the
            // file gives; the radius is that point's distance from the centre.
            a.X = a.X2 = ex, a.Y = a.Y2 = ey;
            a.Radius = int32_t(std::lround(std::hypot(double(ex) - a.CenterX, double(ey) - a.CenterY)));
            a.EndAngle = 360;
            if (Owner) Owner->Drawings.push_back(&a);
            Extend(a, a.CenterX - a.Radius, a.CenterY - a.Radius),
                Extend(a, a.CenterX + a.Radius, a.CenterY + a.Radius);
        } else if (Kind == "rect" || Kind == "poly") {
            TPcbObject& p = B.Add(ePolyObject);
            p.Owner = Owner;
            p.Node = Item;
            p.Graphic = true;
            p.Width = Width(Item);
            p.Layer = Layer(Item);
            const uint32_t fill = D.Find(Item, "fill");
            // Without a fill list the shape is only outlined, and "none" and "no" say the same.
            // Any other word, such as "solid" or "yes", fills it.
            p.Filled =
                fill != cSExprNone && D.Raw(D.Item(fill, 1)) != "none" && D.Raw(D.Item(fill, 1)) != "no";
            if (Kind == "rect") {
                int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                Point(D.Find(Item, "start"), Frame, x1, y1);
                Point(D.Find(Item, "end"), Frame, x2, y2);
                // The corners go round the rectangle in order, each differing from the one before
                // in a single coordinate, so the polygon does not cross itself.
                for (const auto& [x, y] : {std::pair{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}}) {
                    p.Outline.emplace_back(x, y);
                    Extend(p, x, y);
                }
            } else {
                ReadPolygonPoints(p, D.Find(Item, "pts"), Frame);
            }
            if (Owner) Owner->Drawings.push_back(&p);
        } else if (Kind == "text" && !Owner) {
            TPcbObject& t = B.Add(eTextObject);
            t.Node = Item;
            t.Graphic = true;
            // In a gr_text the string is the second item, not the third as in the footprint texts
            // that SetText reads.
            t.Name = D.Text(D.Item(Item, 1));
            t.Layer = Layer(Item);
            At(Item, nullptr, t.X, t.Y, &t.Rotation);
            Font(Item, t);
        }
    }

    // A dimension as the file keeps it: its type, its first and last point, its height, its
    // text and where it stands, its format and style.
    void ReadDimension(uint32_t Item) {
        std::vector<uint32_t> points;
        for (uint32_t c : D.Children(D.Find(Item, "pts")))
            if (D.Head(c) == "xy") points.push_back(c);
        // This test must come before front and back, which are undefined on an empty vector. A
        // single point serves as both ends.
        if (points.empty()) D.Fail(Item, QStringLiteral("the dimension has no points (pts)"));
        TPcbObject& d = B.Add(eDimensionObject);
        d.Node = Item;
        d.Graphic = true;
        d.Layer = Layer(Item);
        Point(points.front(), nullptr, d.X, d.Y);
        Point(points.back(), nullptr, d.X2, d.Y2);
        if (const uint32_t type = D.Find(Item, "type"); type != cSExprNone) d.DimensionType = D.Text(D.Item(type, 1));
        // The height is converted with its sign kept, unlike sizes read through Size, so a
        // dimension line on the other side of its points stays there.
        if (const uint32_t height = D.Find(Item, "height"); height != cSExprNone)
            d.DimensionHeight = Units(Mm(D.Item(height, 1)));
        if (const uint32_t text = D.Find(Item, "gr_text"); text != cSExprNone) {
            d.Name = D.Text(D.Item(text, 1));
            At(text, nullptr, d.CenterX, d.CenterY, &d.Rotation);
            Font(text, d);
        }
        // Reads a small whole number into a byte. A missing value, or one outside 0 to AMost,
        // leaves the field as it was; the test also keeps the cast to uint8_t in range.
        const auto small = [&](uint32_t AList, const char* AHead, uint8_t& AValue, int AMost) {
            const uint32_t v = D.Find(AList, AHead);
            if (v == cSExprNone) return;
            const double n = D.Number(D.Item(v, 1));
            if (std::isfinite(n) && n >= 0 && n <= AMost) AValue = uint8_t(n);
        };
        const uint32_t format = D.Find(Item, "format");
        small(format, "units", d.DimensionUnits, 3);
        small(format, "units_format", d.DimensionUnitsFormat, 2);
        small(format, "precision", d.DimensionPrecision, 9);
        const uint32_t style = D.Find(Item, "style");
        // A missing length leaves the field's initial value, while one beyond the board's range is
        // refused by Mm, unlike the small values above.
        const auto length = [&](const char* AHead, int32_t& AValue) {
            if (const uint32_t v = D.Find(style, AHead); v != cSExprNone) AValue = Size(D.Item(v, 1));
        };
        length("thickness", d.DimensionThickness);
        length("arrow_length", d.ArrowLength);
        length("extension_offset", d.ExtensionOffset);
    }

    // A text's height and style from its font: "bold" and "italic" stand as words (or as
    // lists "(bold yes)" in newer files).
    void Font(uint32_t AText, TPcbObject& T) {
        const uint32_t font = D.Find(D.Find(AText, "effects"), "font");
        const uint32_t size = D.Find(font, "size");
        // For text objects Width holds the height of the letters; without a size it is 1 mm.
        T.Width = size == cSExprNone ? Units(1) : Size(D.Item(size, 1));
        for (uint32_t c : D.Children(font)) {
            const bool list = D.Node(c).Kind == eSExprList;
            const QByteArray word = list ? D.Head(c).toByteArray() : D.Text(c).toLatin1();
            // A bare word switches the style on by being there; a list does so only with "yes", so
            // (bold no) switches it off.
            const bool on = !list || D.Text(D.Item(c, 1)) == QLatin1String("yes");
            if (word == "bold") T.Bold = on;
            if (word == "italic") T.Italic = on;
        }
    }

    // The edge layer's drawings make the board outline's box.
    void Extend(const TPcbObject& O, int32_t PX, int32_t PY) {
        // Points of other layers and of drawings owned by a footprint do not count. Callers may
        // pass each point they read and leave the choice to this test.
        if (O.Layer != eV6_Mechanical1 || O.Owner) return;
        if (!FEdge) {
            // The first point sets all four sides. Starting from the zeros instead would pull the
            // origin into the box of a board that lies away from it.
            FEdgeBox[0] = FEdgeBox[2] = PX, FEdgeBox[1] = FEdgeBox[3] = PY;
            FEdge = true;
            return;
        }
        FEdgeBox[0] = std::min(FEdgeBox[0], PX), FEdgeBox[1] = std::min(FEdgeBox[1], PY);
        FEdgeBox[2] = std::max(FEdgeBox[2], PX), FEdgeBox[3] = std::max(FEdgeBox[3], PY);
    }

    const TSExprDocument& D;
    TPcbBoard& B;
    // The declared names as the board file spells them, without net 0 and unnamed nets.
    // ReadNetDeclaration fills it and refuses duplicates by it.
    std::set<QString> FFileNetNames;
    mutable std::map<QByteArray, uint32_t, std::less<>> FLayerIds;
    bool FEdge = false;
    int32_t FEdgeBox[4] = {0, 0, 0, 0};
};

} // namespace

std::unique_ptr<TPcbBoard> ReadKicadBoard(const QString& Path, const QByteArray& Bytes,
                                          const QByteArray& ProjectJson) {
    auto board = std::make_unique<TPcbBoard>(Path);
    try {
        // The tree belongs to the board, since the Node values of its objects are indices into
        // that tree and mean nothing without it.
        board->Tree = std::make_unique<TSExprDocument>(Bytes);
        TBoardReader reader(*board->Tree, *board);
        reader.Read();
        // The project comes second, so its class values replace those of the board file and its
        // members can be compared with the nets already declared.
        if (!ProjectJson.isEmpty()) reader.ReadProjectClasses(ProjectJson);
    } catch (const ESExprError& e) {
        // The parser knows no file names, so the name is added here. The partly filled board is
        // released as the exception leaves.
        throw EFileError(QStringLiteral("%1: %2").arg(QFileInfo(Path).fileName(), e.Message()));
    }
    board->Bytes = Bytes;
    return board;
}

namespace {

// A value of a rules file ("0.2mm", "8mil", "0.01in", "25um", a bare number in millimetres),
// in millimetres; a value that is none, or outside the board's range, raises at its node.
double RuleValueMm(const TSExprDocument& D, uint32_t ANode) {
    // The suffix sets the factor and is cut off before the number is converted: "8mil" gives 8 *
    // 0.0254 = 0.2032, "25um" gives 0.025, and a bare "0.2" stays 0.2. What remains must be a
    // complete number, so an unknown unit makes the conversion fail.
    const QString text = D.Text(ANode).trimmed();
    static const std::pair<const char*, double> cUnits[] = {
        {"mm", 1}, {"mil", 0.0254}, {"um", 0.001}, {"in", 25.4}};
    double scale = 1;
    QString number = text;
    for (const auto& [suffix, factor] : cUnits)
        if (text.endsWith(QLatin1String(suffix))) {
            number = text.chopped(int(qstrlen(suffix)));
            scale = factor;
            break;
        }
    bool ok = false;
    const double v = number.toDouble(&ok) * scale;
    if (!ok || !std::isfinite(v) || v < 0 || v > cMaxMm)
        D.Fail(ANode, QStringLiteral("%1 is no rule value in the board's range").arg(text));
    return v;
}

} // namespace

// Replaces the board's custom rules with those of a rules file. Faults are told as EFileError with
// line and column of the file itself.
void ReadKicadCustomRules(const QString& RulesPath, const QByteArray& Bytes, TPcbBoard& Board) {
    // The file is a row of lists; one list around them makes it one document. The opening
    // stands on a line of its own, so the file's line numbers are one less than the document's
    // (a fault at the closing, past the file's end, is told at its last line).
    try {
        const TSExprDocument d("(kicad_dru\n" + Bytes + "\n)");
        // The rules are gathered here and moved to the board after the last one is read, so a
        // fault halfway leaves Board.CustomRules untouched.
        std::vector<TPcbCustomRule> rules;
        for (uint32_t rule : d.Children(d.Root())) {
            // Other items of the file, such as (version 1), are passed over.
            if (d.Node(rule).Kind != eSExprList || d.Head(rule) != "rule") continue;
            TPcbCustomRule base;
            base.Name = d.Text(d.Item(rule, 1));
            if (base.Name.isEmpty()) d.Fail(rule, QStringLiteral("the rule has no name"));
            base.Condition = d.FindText(rule, "condition");
            base.Layer = d.FindText(rule, "layer");
            for (uint32_t c : d.Children(rule)) {
                if (d.Node(c).Kind != eSExprList || d.Head(c) != "constraint") continue;
                // Each constraint becomes an entry of its own with the name, condition and layer
                // of its rule. A rule with two constraints gives two entries, and one with none
                // gives no entry.
                TPcbCustomRule r = base;
                r.Constraint = d.Text(d.Item(c, 1));
                // Counting starts at 2, behind the head and the kind of constraint. Plain words
                // are kept in Items; the lists among them, such as min and max, are read below.
                for (int k = 2; d.Item(c, k) != cSExprNone; ++k)
                    if (d.Node(d.Item(c, k)).Kind != eSExprList) r.Items << d.Text(d.Item(c, k));
                for (const auto& [head, value] : {std::pair<const char*, double*>{"min", &r.MinMm},
                                                  std::pair<const char*, double*>{"opt", &r.OptMm},
                                                  std::pair<const char*, double*>{"max", &r.MaxMm}})
                    if (const uint32_t v = d.Find(c, head); v != cSExprNone) {
                        // A count is no length: via_count's values stay as written.
                        *value = r.Constraint == QLatin1String("via_count") ? d.Number(d.Item(v, 1))
                                                                            : RuleValueMm(d, d.Item(v, 1));
                    }
                rules.push_back(std::move(r));
            }
        }
        Board.CustomRules = std::move(rules);
    } catch (const ESExprError& e) {
        throw EFileError(QStringLiteral("%1: line %2, column %3: %4")
                             .arg(QFileInfo(RulesPath).fileName())
                             .arg(std::clamp<int64_t>(e.Line() - 1, 1, Bytes.count('\n') + 1))
                             .arg(e.Column())
                             .arg(e.What()));
    }
}

std::unique_ptr<TPcbBoard> ReadKicadBoardFile(const QString& Path) {
    const QFileInfo info(Path);
    // The size is checked before any reading, so a huge file takes no memory. A missing file has
    // size 0 here and is refused by the read below.
    if (info.size() > cMaxBoardFileSize)
        throw EFileError(QStringLiteral("%1: the file is larger than %2 MB")
                             .arg(info.fileName())
                             .arg(cMaxBoardFileSize >> 20));
    // A device or a pipe in the board's place is refused, not read without end.
    QByteArray bytes;
    QString error;
    if (!ReadWholeFile(Path, bytes, error))
        throw EFileError(QStringLiteral("%1: cannot be read (%2)").arg(info.fileName(), error));
    QByteArray project;
    // The complete base name drops only the last suffix: "amp.v2.kicad_pcb" leads to
    // "amp.v2.kicad_pro".
    const QString projectPath = info.path() + u'/' + info.completeBaseName() + QStringLiteral(".kicad_pro");
    // The project is optional: if it is missing, unreadable or 16 MB and more, the board is read
    // without it. Clearing drops whatever a failed read may have left, and ReadKicadBoard skips an
    // empty project.
    if (QFileInfo(projectPath).size() >= (qint64(16) << 20) || !ReadWholeFile(projectPath, project, error))
        project.clear();
    std::unique_ptr<TPcbBoard> board = ReadKicadBoard(Path, bytes, project);
    // The custom rules beside the board: a file that cannot be read is refused, as the board.
    const QString rulesPath = info.path() + u'/' + info.completeBaseName() + QStringLiteral(".kicad_dru");
    // A missing rules file is normal. One that exists must be read in full, since a board shown
    // without its rules would look as if it had none.
    if (QFileInfo::exists(rulesPath)) {
        if (QFileInfo(rulesPath).size() >= (qint64(16) << 20))
            throw EFileError(
                QStringLiteral("%1: the file is larger than 16 MB").arg(QFileInfo(rulesPath).fileName()));
        QByteArray rules;
        if (!ReadWholeFile(rulesPath, rules, error))
            throw EFileError(
                QStringLiteral("%1: cannot be read (%2)").arg(QFileInfo(rulesPath).fileName(), error));
        // The rules are added to the finished board. If they are faulty, the exception leaves this
        // function and the caller gets no board at all.
        ReadKicadCustomRules(rulesPath, rules, *board);
    }
    return board;
}

} // namespace pcb_editor
