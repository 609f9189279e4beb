#include "editors/pcb/PcbWriteBack.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <numbers>
#include <set>
#include <tuple>

#include <QFileInfo>
#include <QUuid>

#include "editors/pcb/KicadPcbReader.h"
#include "platform/AtomicFile.h"
#include "platform/WholeFile.h"
#include "rtl/idl/PCBServerInterfaces.h"
#include "rtl/util/Rt_KicadNames.h"

namespace pcb_editor {

namespace {

QString FileName(const TPcbBoard& Board) {
    return QFileInfo(Board.Path).fileName();
}

// Applies the edits to the file at once: all of them or, when the file changed on disk or
// cannot be replaced, none (the board's edits as they were, the error raised).
void Commit(TPcbBoard& Board, std::vector<TPcbBoard::TEdit> AEdits) {
    if (!Board.Tree)
        throw EFileError(QStringLiteral("%1: the board was not read from a file").arg(FileName(Board)));
    QByteArray onDisk;
    QString error;
    if (!ReadWholeFile(Board.Path, onDisk, error) || onDisk != EditedBytes(Board))
        throw EFileError(QStringLiteral("%1: the file changed since it was read; it is left as it is")
                             .arg(FileName(Board)));
    const std::vector<TPcbBoard::TEdit> before = Board.Edits;
    for (TPcbBoard::TEdit& edit : AEdits) {
        // A token changed again replaces its earlier change.
        const auto same =
            std::find_if(Board.Edits.begin(), Board.Edits.end(), [&](const TPcbBoard::TEdit& E) {
                return E.Begin == edit.Begin && E.End == edit.End && E.Begin != E.End;
            });
        if (same != Board.Edits.end())
            same->Text = edit.Text;
        else
            Board.Edits.push_back(std::move(edit));
    }
    try {
        SaveFileAtomically(Board.Path, EditedBytes(Board));
    } catch (...) {
        Board.Edits = before;
        throw;
    }
    // What is written is no longer a step of the history.
    Board.ClearHistory();
}

TPcbBoard::TEdit Replace(const TSExprDocument& D, uint32_t Node, const QByteArray& Text) {
    const TSExprNode& n = D.Node(Node);
    return {n.Begin, n.End, Text};
}

// A length in mm as the file writes it: at most six decimals, no trailing zeros.
QByteArray Mm(double AValue) {
    QByteArray text = QByteArray::number(std::abs(AValue) < 5e-7 ? 0.0 : AValue, 'f', 6);
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.')) text.chop(1);
    return text;
}

QByteArray NewTimestamp() {
    return "(tstamp " + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + ')';
}

// A node's bytes with some of its inner nodes' bytes replaced (ranges in the document).
QByteArray Spliced(const TSExprDocument& D, uint32_t ANode, std::vector<TPcbBoard::TEdit> AEdits) {
    std::sort(AEdits.begin(), AEdits.end(),
              [](const TPcbBoard::TEdit& A, const TPcbBoard::TEdit& B) { return A.Begin < B.Begin; });
    const TSExprNode& n = D.Node(ANode);
    QByteArray text;
    uint32_t from = n.Begin;
    for (const TPcbBoard::TEdit& e : AEdits) {
        text.append(D.Bytes().constData() + from, qsizetype(e.Begin - from));
        text += e.Text;
        from = e.End;
    }
    return text.append(D.Bytes().constData() + from, qsizetype(n.End - from));
}

// The footprint's local box (mm, the file's Y down) turned by Rotation degrees: the points
// of its drawings, pads (with their sizes) and texts.
void LocalBox(const TSExprDocument& D, uint32_t AFootprint, double ARotation, double& Left, double& Top,
              double& Right, double& Bottom) {
    Left = Top = 1e9;
    Right = Bottom = -1e9;
    const double a = ARotation * std::numbers::pi / 180;
    const auto add = [&](double X, double Y, double Half) {
        const double x = X * std::cos(a) + Y * std::sin(a), y = -X * std::sin(a) + Y * std::cos(a);
        Left = std::min(Left, x - Half);
        Right = std::max(Right, x + Half);
        Top = std::min(Top, y - Half);
        Bottom = std::max(Bottom, y + Half);
    };
    for (uint32_t child : D.Children(AFootprint)) {
        const QByteArrayView head = D.Head(child);
        if (head == "pad") {
            const uint32_t size = D.Find(child, "size");
            const double half = std::max(D.Number(D.Item(size, 1)), D.Number(D.Item(size, 2))) / 2;
            const uint32_t at = D.Find(child, "at");
            add(D.Number(D.Item(at, 1)), D.Number(D.Item(at, 2)), half);
        } else if (head.startsWith("fp_")) {
            for (uint32_t point : D.Children(child)) {
                const QByteArrayView h = D.Head(point);
                if (h == "start" || h == "end" || h == "mid" || h == "center")
                    add(D.Number(D.Item(point, 1)), D.Number(D.Item(point, 2)), 0);
                if (h == "pts")
                    for (uint32_t xy : D.Children(point))
                        if (D.Head(xy) == "xy") add(D.Number(D.Item(xy, 1)), D.Number(D.Item(xy, 2)), 0);
            }
        }
    }
    if (Left > Right) Left = Top = Right = Bottom = 0;
}

QByteArray NetNode(const TPcbObject& Net) {
    return "(net " + QByteArray::number(Net.NetNumber) + ' ' + TSExprDocument::Quote(Net.FileName) + ')';
}

} // namespace

QByteArray EditedBytes(const TPcbBoard& Board) {
    std::vector<const TPcbBoard::TEdit*> edits;
    for (const TPcbBoard::TEdit& e : Board.Edits)
        edits.push_back(&e);
    std::stable_sort(edits.begin(), edits.end(), [](const TPcbBoard::TEdit* A, const TPcbBoard::TEdit* B) {
        return A->Begin < B->Begin;
    });
    QByteArray bytes;
    bytes.reserve(Board.Bytes.size() + 256);
    uint32_t from = 0;
    for (const TPcbBoard::TEdit* e : edits) {
        // Edits inside a removed footprint have gone with it.
        if (e->Begin < from) continue;
        bytes.append(Board.Bytes.constData() + from, qsizetype(e->Begin - from));
        bytes += e->Text;
        from = e->End;
    }
    bytes.append(Board.Bytes.constData() + from, Board.Bytes.size() - qsizetype(from));
    return bytes;
}

bool HasScriptChanges(const TPcbBoard& Board) {
    return Board.GridOriginMoved || !Board.ScriptAdded.empty() || !Board.ScriptRemoved.empty() ||
           !Board.ScriptChanged.empty();
}

namespace {

// An object a script added, as KiCad writes it at the top level of a board: a track on
// copper as a segment (else a graphic line), a via through its copper layers, a text.
QByteArray ScriptItem(const TPcbObject& O) {
    const auto mm = [](double AUnits) { return Mm(std::round(AUnits / cUnitsPerMm * 1e5) / 1e5); };
    const auto at = [&](int32_t X, int32_t Y) { return mm(X) + ' ' + mm(-double(Y)); };
    const auto layer = [](uint32_t L) { return TSExprDocument::Quote(KicadLayerName(L)); };
    const QByteArray net = "(net " + QByteArray::number(O.Net ? O.Net->NetNumber : 0) + ')';
    const bool copper = O.Layer >= eV6_TopLayer && O.Layer <= eV6_BottomLayer;
    switch (O.Kind) {
    case eTrackObject:
        return (copper ? "(segment" : "(gr_line") + QByteArray(" (start ") + at(O.X, O.Y) + ") (end " +
               at(O.X2, O.Y2) + ") (width " + mm(O.Width) + ") (layer " + layer(O.Layer) + ')' +
               (copper ? ' ' + net : QByteArray()) + ' ' + NewTimestamp() + ')';
    case eViaObject: {
        QByteArray layers;
        for (uint32_t l : O.Layers)
            layers += ' ' + layer(l);
        return "(via (at " + at(O.X, O.Y) + ") (size " + mm(O.SizeX) + ") (drill " + mm(O.Drill) +
               ") (layers" + layers + ") " + net + ' ' + NewTimestamp() + ')';
    }
    default: {
        const QByteArray turn = O.Rotation != 0 ? ' ' + Mm(O.Rotation) : QByteArray();
        const QByteArray size = mm(O.Width);
        return "(gr_text " + TSExprDocument::Quote(O.Name) + " (at " + at(O.X, O.Y) + turn + ") (layer " +
               layer(O.Layer) + ") " + NewTimestamp() + "\n    (effects (font (size " + size + ' ' + size +
               ") (thickness " + mm(O.Width * 0.15) + ")))\n  )";
    }
    }
}

// The file's segment with the track's ends, width, layer and net as a script left them;
// its other items (its timestamp, a lock) as they were.
TPcbBoard::TEdit ChangedTrack(const TSExprDocument& D, const TPcbObject& O) {
    const auto mm = [](double AUnits) { return Mm(std::round(AUnits / cUnitsPerMm * 1e5) / 1e5); };
    const auto at = [&](int32_t X, int32_t Y) { return mm(X) + ' ' + mm(-double(Y)); };
    const std::pair<const char*, QByteArray> items[] = {
        {"start", "(start " + at(O.X, O.Y) + ')'},
        {"end", "(end " + at(O.X2, O.Y2) + ')'},
        {"width", "(width " + mm(O.Width) + ')'},
        {"layer", "(layer " + TSExprDocument::Quote(KicadLayerName(O.Layer)) + ')'},
        {"net", "(net " + QByteArray::number(O.Net ? O.Net->NetNumber : 0) + ')'},
    };
    std::vector<TPcbBoard::TEdit> inner;
    QByteArray missing;
    for (const auto& [head, text] : items)
        if (const uint32_t node = D.Find(O.Node, head); node != cSExprNone)
            inner.push_back(Replace(D, node, text));
        else
            missing += ' ' + text;
    const uint32_t end = D.Node(O.Node).End - 1;
    if (!missing.isEmpty()) inner.push_back({end, end, missing});
    return Replace(D, O.Node, Spliced(D, O.Node, std::move(inner)));
}

// The node's bytes with the blanks before it on its line and the line's end, so that its
// line goes with it.
TPcbBoard::TEdit Removal(const TSExprDocument& D, uint32_t ANode) {
    const TSExprNode& n = D.Node(ANode);
    uint32_t begin = n.Begin;
    while (begin > 0 && (D.Bytes()[begin - 1] == ' ' || D.Bytes()[begin - 1] == '\t'))
        --begin;
    if (begin > 0 && D.Bytes()[begin - 1] == '\n') --begin;
    return {begin, n.End, QByteArray()};
}

} // namespace

bool WriteScriptChanges(TPcbBoard& Board) {
    if (!HasScriptChanges(Board)) return false;
    if (!Board.Tree)
        throw EFileError(QStringLiteral("%1: the board was not read from a file").arg(FileName(Board)));
    const TSExprDocument& d = *Board.Tree;
    std::vector<TPcbBoard::TEdit> edits;
    bool inserted = false;
    if (Board.GridOriginMoved) {
        // To 10 nm, which a board unit (2.54 nm) keeps: 30 mm set is 30 mm written.
        const auto mm = [](double AUnits) { return Mm(std::round(AUnits / cUnitsPerMm * 1e5) / 1e5); };
        const QByteArray x = mm(Board.GridOriginX), y = mm(-double(Board.GridOriginY));
        const uint32_t node = Board.GridOriginNode;
        if (node != cSExprNone && d.Item(node, 2) != cSExprNone) {
            edits.push_back(Replace(d, d.Item(node, 1), x));
            edits.push_back(Replace(d, d.Item(node, 2), y));
        } else if (node != cSExprNone) {
            edits.push_back(Replace(d, node, "(grid_origin " + x + ' ' + y + ')'));
        } else if (const uint32_t setup = d.Find(d.Root(), "setup"); setup != cSExprNone) {
            const uint32_t end = d.Node(setup).End - 1;
            edits.push_back({end, end, "  (grid_origin " + x + ' ' + y + ")\n  "});
            inserted = true;
        } else {
            const uint32_t layers = d.Find(d.Root(), "layers");
            const uint32_t at = layers != cSExprNone ? d.Node(layers).End : d.Node(d.Root()).End - 1;
            edits.push_back({at, at, "\n  (setup\n    (grid_origin " + x + ' ' + y + ")\n  )"});
            inserted = true;
        }
    }
    for (uint32_t node : Board.ScriptRemoved)
        edits.push_back(Removal(d, node));
    for (TPcbHandle handle : Board.ScriptChanged)
        if (const TPcbObject* o = TPcbBoard::Object(handle); o && o->Board == &Board && o->Node != cSExprNone)
            edits.push_back(ChangedTrack(d, *o));
    QByteArray added;
    for (TPcbHandle handle : Board.ScriptAdded)
        if (const TPcbObject* o = TPcbBoard::Object(handle); o && o->Board == &Board)
            added += "  " + ScriptItem(*o) + '\n';
    if (!added.isEmpty()) {
        // Before the board's closing parenthesis, on lines of their own.
        const uint32_t end = d.Node(d.Root()).End - 1;
        edits.push_back({end, end, (end > 0 && d.Bytes()[end - 1] == '\n' ? QByteArray() : "\n") + added});
        inserted = true;
    }
    Commit(Board, std::move(edits));
    Board.GridOriginMoved = false;
    Board.ScriptAdded.clear();
    Board.ScriptRemoved.clear();
    Board.ScriptChanged.clear();
    return inserted;
}

void WriteComponentText(TPcbBoard& Board, TPcbObject& Component, bool Designator, const QString& Value) {
    const uint32_t token = Designator ? Component.NameToken : Component.CommentToken;
    if (token == cSExprNone)
        throw EFileError(QStringLiteral("%1: %2 has no %3 in the file")
                             .arg(FileName(Board), Component.Name,
                                  Designator ? QStringLiteral("designator") : QStringLiteral("value")));
    Commit(Board, {Replace(*Board.Tree, token, TSExprDocument::Quote(Value))});
    TPcbObject* text = Designator ? Component.NameText : Component.CommentText;
    (Designator ? Component.Name : Component.Comment) = Value;
    if (text) text->Name = Value;
}

void WriteNetName(TPcbBoard& Board, TPcbObject& Net, const QString& Name, const QString& AFileName) {
    if (Board.NetNamed(Name))
        throw EFileError(QStringLiteral("%1: a net is named %2 already").arg(FileName(Board), Name));
    const QString old = Net.FileName;
    Net.FileName = AFileName.isEmpty() ? KicadNetName(Name) : AFileName;
    std::vector<TPcbBoard::TEdit> edits;
    const TSExprDocument& d = *Board.Tree;
    if (Net.Node != cSExprNone) edits.push_back(Replace(d, Net.Node, NetNode(Net)));
    for (const TPcbObject* pad : Board.OfKind(ePadObject))
        if (pad->Net == &Net && pad->NetNode != cSExprNone)
            edits.push_back(Replace(d, pad->NetNode, NetNode(Net)));
    for (const TPcbObject* zone : Board.OfKind(ePolyObject))
        if (zone->Net == &Net && zone->Node != cSExprNone)
            if (const uint32_t name = d.Find(zone->Node, "net_name"); name != cSExprNone)
                edits.push_back(Replace(d, d.Item(name, 1), TSExprDocument::Quote(Net.FileName)));
    try {
        Commit(Board, std::move(edits));
    } catch (...) {
        Net.FileName = old;
        throw;
    }
    // The name index follows: the net is found by its new name only.
    Board.Remove(Net);
    TPcbObject& renamed = Board.AddNet(Net.NetNumber, Net.FileName);
    Board.NameWrittenNet(renamed, Name);
    renamed.Node = Net.Node;
    for (TPcbObject* kind : Board.OfKind(ePadObject))
        if (kind->Net == &Net) kind->Net = &renamed;
    for (uint8_t k : {uint8_t(eTrackObject), uint8_t(eArcObject), uint8_t(eViaObject), uint8_t(ePolyObject)})
        for (TPcbObject* o : Board.OfKind(k))
            if (o->Net == &Net) o->Net = &renamed;
}

namespace {

// The edit that declares the net after the file's last net (first in the board when it has
// none).
TPcbBoard::TEdit NetDeclaration(const TPcbBoard& Board, const TPcbObject& Net) {
    uint32_t after = cSExprNone;
    for (const TPcbObject* net : Board.OfKind(eNetObject))
        if (net->Node != cSExprNone &&
            (after == cSExprNone || Board.Tree->Node(net->Node).End > Board.Tree->Node(after).End))
            after = net->Node;
    if (after != cSExprNone) {
        const uint32_t at = Board.Tree->Node(after).End;
        return {at, at, "\n  " + NetNode(Net)};
    }
    const uint32_t first = Board.Tree->Item(Board.Tree->Root(), 1);
    const uint32_t at = first == cSExprNone ? Board.Tree->Node(0).End - 1 : Board.Tree->Node(first).Begin;
    return {at, at, NetNode(Net) + "\n  "};
}

int32_t LastNetNumber(const TPcbBoard& Board) {
    int32_t number = 0;
    for (const TPcbObject* net : Board.OfKind(eNetObject))
        number = std::max(number, net->NetNumber);
    return number;
}

} // namespace

TPcbObject& WriteNewNet(TPcbBoard& Board, const QString& Name, const QString& FileName) {
    if (TPcbObject* known = Board.NetNamed(Name)) return *known;
    TPcbObject probe;
    probe.FileName = FileName.isEmpty() ? KicadNetName(Name) : FileName;
    probe.NetNumber = LastNetNumber(Board) + 1;
    Commit(Board, {NetDeclaration(Board, probe)});
    TPcbObject& made = Board.AddNet(probe.NetNumber, probe.FileName);
    Board.NameWrittenNet(made, Name);
    return made;
}

void WritePadNet(TPcbBoard& Board, TPcbObject& Pad, TPcbObject* Net) {
    const TSExprDocument& d = *Board.Tree;
    if (Pad.Node == cSExprNone)
        throw EFileError(QStringLiteral("%1: the pad is not in the file").arg(FileName(Board)));
    if (Pad.NetNode != cSExprNone) {
        // The (net ...) node and the blank before it go when the pad leaves its net.
        TPcbBoard::TEdit edit = Replace(d, Pad.NetNode, Net ? NetNode(*Net) : QByteArray());
        if (!Net)
            while (edit.Begin > 0 && (d.Bytes()[edit.Begin - 1] == ' '))
                --edit.Begin;
        Commit(Board, {edit});
    } else if (Net) {
        // A pad of no net takes its (net ...) before its closing parenthesis.
        const uint32_t end = d.Node(Pad.Node).End - 1;
        Commit(Board, {TPcbBoard::TEdit{end, end, ' ' + NetNode(*Net)}});
    }
    Pad.Net = Net;
}

void WriteComponentRemoved(TPcbBoard& Board, TPcbObject& Component) {
    const TSExprDocument& d = *Board.Tree;
    if (Component.Node == cSExprNone)
        throw EFileError(QStringLiteral("%1: %2 is not in the file").arg(FileName(Board), Component.Name));
    TPcbBoard::TEdit edit = Replace(d, Component.Node, QByteArray());
    // The footprint's whole lines go: the indentation before it and the line end after it.
    const QByteArray& b = d.Bytes();
    while (edit.Begin > 0 && (b[edit.Begin - 1] == ' ' || b[edit.Begin - 1] == '\t'))
        --edit.Begin;
    if (edit.End < uint32_t(b.size()) && b[edit.End] == '\n') ++edit.End;
    Commit(Board, {edit});
    Board.Remove(Component);
}

namespace {

// A library footprint read: its tree, turn and local box. Raises EFileError naming the file
// when it is no footprint.
struct TLibraryFootprint {
    std::unique_ptr<TSExprDocument> Tree;
    double Rotation = 0, Left = 0, Top = 0, Right = 0, Bottom = 0;
};

TLibraryFootprint ReadLibraryFootprint(const TFoundFootprint& Footprint) {
    TLibraryFootprint read;
    try {
        read.Tree = std::make_unique<TSExprDocument>(Footprint.Text);
        const uint32_t root = read.Tree->Root();
        if (read.Tree->Head(root) != "footprint" && read.Tree->Head(root) != "module")
            read.Tree->Fail(root, QStringLiteral("no footprint"));
        read.Rotation = read.Tree->Number(read.Tree->Item(read.Tree->Find(root, "at"), 3));
        LocalBox(*read.Tree, root, read.Rotation, read.Left, read.Top, read.Right, read.Bottom);
    } catch (const ESExprError& e) {
        throw EFileError(QStringLiteral("%1: %2").arg(QFileInfo(Footprint.Source).fileName(), e.Message()));
    }
    return read;
}

QByteArray Raw(const TSExprDocument& D, uint32_t Node) {
    return QByteArray(D.Raw(Node).data(), D.Raw(Node).size());
}

// An arc of the older format (its centre as start, its first point as end, and its sweep in
// degrees, clockwise as the page shows it) in the syntax KiCad 6 reads: start, mid and end.
QByteArray ArcThroughThreePoints(const TSExprDocument& D, uint32_t Arc) {
    const uint32_t centre = D.Find(Arc, "start"), first = D.Find(Arc, "end");
    const double cx = D.Number(D.Item(centre, 1)), cy = D.Number(D.Item(centre, 2));
    const double px = D.Number(D.Item(first, 1)), py = D.Number(D.Item(first, 2));
    const double sweep = D.Number(D.Item(D.Find(Arc, "angle"), 1)) * std::numbers::pi / 180;
    const double r = std::hypot(px - cx, py - cy), from = std::atan2(py - cy, px - cx);
    const auto point = [&](const char* Head, double A) {
        return QByteArray("(") + Head + ' ' + Mm(cx + r * std::cos(A)) + ' ' + Mm(cy + r * std::sin(A)) + ')';
    };
    QByteArray text = '(' + QByteArray(D.Head(Arc).data(), D.Head(Arc).size()) + ' ' + point("start", from) +
                      ' ' + point("mid", from + sweep / 2) + ' ' + point("end", from + sweep);
    for (uint32_t child : D.Children(Arc)) {
        const QByteArrayView head = D.Head(child);
        if (D.Node(child).Kind != eSExprList || head == "start" || head == "end" || head == "angle") continue;
        text += ' ' + Raw(D, child);
    }
    return text + ')';
}

// The layer of the other side: "F.<x>" and "B.<x>" trade places; a layer of both sides or of
// none ("*.Cu", "F&B.Cu", "Edge.Cuts", inner layers) stays.
QString FlippedLayer(const QString& ALayer) {
    if (ALayer.startsWith(QLatin1String("F."))) return QStringLiteral("B.") + ALayer.mid(2);
    if (ALayer.startsWith(QLatin1String("B."))) return QStringLiteral("F.") + ALayer.mid(2);
    return ALayer;
}

// A footprint's item as it stands on the bottom side, the way a board editor flips a
// footprint: about its X axis (each Y negated), its layers those of the other side, texts
// mirrored, and the angles of pads and texts (which a board writes with the footprint's turn
// included) negated before the footprint's turn is added, a text's with a half turn more.
QByteArray FlippedItem(const QByteArray& AItem, double ATurnBy) {
    const TSExprDocument d(AItem);
    std::vector<TPcbBoard::TEdit> edits;
    const auto negate = [&](uint32_t Token) {
        if (Token == cSExprNone || d.Node(Token).Kind != eSExprAtom) return;
        edits.push_back({d.Node(Token).Begin, d.Node(Token).End, Mm(-d.Number(Token))});
    };
    const uint32_t root = d.Root();
    const QByteArrayView kind = d.Head(root);
    const std::function<void(uint32_t, bool)> walk = [&](uint32_t Node, bool Top) {
        for (uint32_t child : d.Children(Node)) {
            if (d.Node(child).Kind != eSExprList) continue;
            const QByteArrayView head = d.Head(child);
            if (head == "model") continue; // a 3D model turns with the footprint by itself
            if (head == "layer" || head == "layers") {
                for (uint32_t i = 1; d.Item(child, i) != cSExprNone; ++i) {
                    const uint32_t token = d.Item(child, i);
                    const QString layer = d.Text(token);
                    if (FlippedLayer(layer) != layer)
                        edits.push_back({d.Node(token).Begin, d.Node(token).End,
                                         TSExprDocument::Quote(FlippedLayer(layer))});
                }
                continue;
            }
            if (head == "at" && Top && (kind == "pad" || kind == "fp_text" || kind == "property")) {
                QByteArray at = "(at " + Raw(d, d.Item(child, 1)) + ' ' + Mm(-d.Number(d.Item(child, 2)));
                const uint32_t angleToken = d.Item(child, 3);
                const bool numbered = angleToken != cSExprNone && d.Node(angleToken).Kind == eSExprAtom &&
                                      d.Raw(angleToken) != "unlocked";
                // A text turns over by a half turn as well, as a board editor flips one.
                const double own = numbered ? d.Number(angleToken) : 0;
                const double angle = kind == "pad" ? ATurnBy - own : ATurnBy + 180 - own;
                if (std::fmod(angle, 360) != 0) at += ' ' + Mm(angle);
                for (uint32_t rest = numbered ? 4 : 3; d.Item(child, rest) != cSExprNone; ++rest)
                    at += ' ' + Raw(d, d.Item(child, rest));
                edits.push_back({d.Node(child).Begin, d.Node(child).End, at + ')'});
                continue;
            }
            if (head == "start" || head == "end" || head == "mid" || head == "center" || head == "xy" ||
                head == "rect_delta" || head == "offset" || head == "at") {
                negate(d.Item(child, 2));
                continue;
            }
            if (head == "effects" && (kind == "fp_text" || kind == "property")) {
                const uint32_t justify = d.Find(child, "justify");
                bool mirrored = false;
                if (justify != cSExprNone)
                    for (uint32_t i = 1; d.Item(justify, i) != cSExprNone; ++i)
                        mirrored = mirrored || d.Raw(d.Item(justify, i)) == "mirror";
                if (!mirrored) {
                    const uint32_t at =
                        justify != cSExprNone ? d.Node(justify).End - 1 : d.Node(child).End - 1;
                    edits.push_back({at, at, justify != cSExprNone ? " mirror" : " (justify mirror)"});
                }
                continue;
            }
            walk(child, false);
        }
    };
    walk(root, true);
    return Spliced(d, root, std::move(edits));
}

// What a footprint placed from a library is made of: its items one a line (without the
// library's own place, stamps and sheet), the designator and value texts given, fresh
// stamps, each pad on the net PadNet names (none when it names none), pads' and texts'
// angles turned by TurnBy degrees, and arcs of the older format in KiCad 6 syntax; with Flip,
// every item as it stands on the bottom side (FlippedItem). Layer gets the footprint's layer
// node.
QByteArray FootprintItemsOf(const TSExprDocument& d, const QString& Designator, const QString& Comment,
                            double TurnBy, const std::function<QByteArray(const QString&)>& PadNet,
                            QByteArray& Layer, bool Flip = false) {
    const uint32_t root = d.Root();
    QByteArray body;
    Layer = "(layer \"F.Cu\")";
    bool first = true, wroteDesignator = false, wroteComment = false;
    for (uint32_t child : d.Children(root)) {
        if (first) { // the keyword
            first = false;
            continue;
        }
        const QByteArrayView head = d.Head(child);
        if (child == d.Item(root, 1) || head == "tedit" || head == "tstamp" || head == "at" ||
            head == "path" || head == "locked" || d.Node(child).Kind != eSExprList)
            continue;
        // The sheet the footprint was placed from is the other component's.
        if (head == "property" && (d.Text(d.Item(child, 1)) == QLatin1String("Sheetname") ||
                                   d.Text(d.Item(child, 1)) == QLatin1String("Sheetfile")))
            continue;
        if (head == "layer") {
            Layer = Flip ? "(layer " + TSExprDocument::Quote(FlippedLayer(d.Text(d.Item(child, 1)))) + ')'
                         : Raw(d, child);
            continue;
        }
        if ((head == "fp_arc") && d.Find(child, "angle") != cSExprNone &&
            d.Find(child, "mid") == cSExprNone) {
            const QByteArray arc = ArcThroughThreePoints(d, child);
            body += "\n    " + (Flip ? FlippedItem(arc, TurnBy) : arc);
            continue;
        }
        std::vector<TPcbBoard::TEdit> edits;
        const auto text = [&](bool IsDesignator) {
            const QByteArray quoted = TSExprDocument::Quote(IsDesignator ? Designator : Comment);
            (IsDesignator ? wroteDesignator : wroteComment) = true;
            // A text of no text gets it after its kind.
            if (const uint32_t token = d.Item(child, 2); token != cSExprNone)
                edits.push_back({d.Node(token).Begin, d.Node(token).End, quoted});
            else
                edits.push_back({d.Node(d.Item(child, 1)).End, d.Node(d.Item(child, 1)).End, ' ' + quoted});
        };
        const QByteArrayView kind = d.Raw(d.Item(child, 1));
        if (head == "fp_text" && (kind == "reference" || kind == "value")) text(kind == "reference");
        if (head == "property" && (d.Text(d.Item(child, 1)) == QLatin1String("Reference") ||
                                   d.Text(d.Item(child, 1)) == QLatin1String("Value")))
            text(d.Text(d.Item(child, 1)) == QLatin1String("Reference"));
        // A board gives pads and texts their angles on the board: the footprint's turn added.
        if (!Flip && TurnBy != 0 && (head == "pad" || head == "fp_text"))
            if (const uint32_t at = d.Find(child, "at"); at != cSExprNone) {
                QByteArray turned = "(at " + Raw(d, d.Item(at, 1)) + ' ' + Raw(d, d.Item(at, 2));
                const double angle = d.Number(d.Item(at, 3)) + TurnBy;
                if (std::fmod(angle, 360) != 0) turned += ' ' + Mm(angle);
                for (uint32_t rest = 4; d.Item(at, rest) != cSExprNone; ++rest)
                    turned += ' ' + Raw(d, d.Item(at, rest));
                edits.push_back({d.Node(at).Begin, d.Node(at).End, turned + ')'});
            }
        // Fresh timestamps, and each pad on the design's net instead of the copy's.
        if (head == "pad")
            if (const QByteArray net = PadNet(d.Text(d.Item(child, 1))); !net.isEmpty()) {
                const uint32_t end = d.Node(child).End - 1;
                edits.push_back({end, end, ' ' + net});
            }
        for (uint32_t inner : d.Children(child)) {
            const QByteArrayView h = d.Head(inner);
            if (h == "tstamp" || (h == "net" && head == "pad")) {
                TPcbBoard::TEdit edit{d.Node(inner).Begin, d.Node(inner).End,
                                      h == "tstamp" ? NewTimestamp() : ""};
                while (h == "net" && edit.Begin > d.Node(child).Begin && d.Bytes()[edit.Begin - 1] == ' ')
                    --edit.Begin;
                edits.push_back(std::move(edit));
            }
        }
        // One item a line, indented as the board's footprints are.
        QByteArray item = Spliced(d, child, std::move(edits));
        if (Flip) item = FlippedItem(item, TurnBy);
        body += "\n    " + item.replace("\n", "\n  ");
    }
    // The component is known by its designator and value texts: a footprint without them
    // gets them, hidden, on its own layer.
    for (const auto& [wrote, kind, value] :
         {std::tuple{wroteDesignator, "reference", &Designator}, std::tuple{wroteComment, "value", &Comment}})
        if (!wrote)
            body += QByteArray("\n    (fp_text ") + kind + ' ' + TSExprDocument::Quote(*value) +
                    " (at 0 0) " + Layer + " hide)";
    return body;
}

// FootprintItemsOf of the library's footprint; what it cannot read (an arc's angle that is no
// number ...) raises EFileError naming the footprint's file.
QByteArray FootprintItems(const TLibraryFootprint& Library, const TFoundFootprint& Found,
                          const QString& Designator, const QString& Comment, double TurnBy,
                          const std::function<QByteArray(const QString&)>& PadNet, QByteArray& Layer,
                          bool Flip = false) {
    try {
        return FootprintItemsOf(*Library.Tree, Designator, Comment, TurnBy, PadNet, Layer, Flip);
    } catch (const ESExprError& e) {
        throw EFileError(QStringLiteral("%1: %2").arg(QFileInfo(Found.Source).fileName(), e.Message()));
    }
}

// The footprint as it will stand, read alone on a board of the same version and layers with
// the nets its pads name: what the board's reader would refuse once the file holds it (a
// point out of the board's range, a layer the board lacks) is refused before anything is
// written, naming the footprint's file.
void CheckPlacedFootprint(const TPcbBoard& Board, const QByteArray& Footprint, const QByteArray& Nets,
                          const TFoundFootprint& Found) {
    const TSExprDocument& b = *Board.Tree;
    QByteArray probe = "(kicad_pcb";
    for (const char* head : {"version", "layers"})
        if (const uint32_t node = b.Find(b.Root(), head); node != cSExprNone) probe += "\n  " + Raw(b, node);
    probe += Nets + "\n  " + Footprint + "\n)\n";
    try {
        ReadKicadBoard(Board.Path, probe);
    } catch (const EFileError& e) {
        throw EFileError(QStringLiteral("%1: the footprint cannot be placed on %2 (%3)")
                             .arg(QFileInfo(Found.Source).fileName(), FileName(Board), e.Message()));
    }
}

} // namespace

void WriteComponentAdded(TPcbBoard& Board, const TNewComponent& Component, const TFoundFootprint& Footprint) {
    if (!Board.Tree)
        throw EFileError(QStringLiteral("%1: the board was not read from a file").arg(FileName(Board)));
    if (Component.Designator.isEmpty() || Board.ComponentNamed(Component.Designator))
        throw EFileError(
            QStringLiteral("%1: a component is named %2 already").arg(FileName(Board), Component.Designator));
    // The library's file read, its turn and box: a footprint copied from the board keeps its
    // turn, since its pads' and texts' angles include it; one from a library stands as drawn.
    const TLibraryFootprint library = ReadLibraryFootprint(Footprint);

    // The pads' nets, those the board lacks declared with the footprint.
    std::deque<TPcbObject> newNets;
    const auto netOf = [&](const QString& AName) -> const TPcbObject& {
        if (const TPcbObject* known = Board.NetNamed(AName)) return *known;
        const auto given = Component.NetFileNames.find(AName);
        const QString fileName = given != Component.NetFileNames.end() && !given->second.isEmpty()
                                     ? given->second
                                     : KicadNetName(AName);
        for (const TPcbObject& made : newNets)
            if (made.FileName == fileName) return made;
        TPcbObject& made = newNets.emplace_back();
        made.Name = AName;
        made.FileName = fileName;
        made.NetNumber = LastNetNumber(Board) + int32_t(newNets.size());
        return made;
    };
    QByteArray layer;
    std::set<QByteArray> used; // the declarations of the nets the pads name
    const QByteArray body = FootprintItems(
        library, Footprint, Component.Designator, Component.Comment, 0,
        [&](const QString& Pad) {
            const auto net = Component.PadNets.find(Pad);
            if (net == Component.PadNets.end()) return QByteArray();
            const QByteArray node = NetNode(netOf(net->second));
            used.insert(node);
            return node;
        },
        layer);

    // Beside everything drawn, its box's top left corner 5 mm right of the extent's top right.
    int32_t left = 0, bottom = 0, right = 0, top = 0;
    Board.Bounds(left, bottom, right, top);
    const double x = right / cUnitsPerMm + 5 - library.Left, y = -top / cUnitsPerMm - library.Top;
    QByteArray at = "(at " + Mm(x) + ' ' + Mm(y);
    if (library.Rotation != 0) at += ' ' + Mm(library.Rotation);
    at += ')';
    QString path = Component.UniqueId;
    path.replace(u'\\', u'/');
    if (!path.startsWith(u'/')) path.prepend(u'/');

    const QByteArray footprint = "(footprint " + TSExprDocument::Quote(Component.LibraryId) + ' ' + layer +
                                 "\n    " + NewTimestamp() + "\n    " + at + "\n    (path " +
                                 TSExprDocument::Quote(path) + ')' + body + "\n  )";
    QByteArray nets;
    for (const QByteArray& net : used)
        nets += "\n  " + net;
    CheckPlacedFootprint(Board, footprint, nets, Footprint);
    // After the board's last footprint, else last in the board.
    const TSExprDocument& b = *Board.Tree;
    uint32_t after = cSExprNone;
    for (uint32_t child : b.Children(b.Root()))
        if (b.Head(child) == "footprint" || b.Head(child) == "module") after = child;
    const uint32_t where = after == cSExprNone ? b.Node(b.Root()).End - 1 : b.Node(after).End;
    std::vector<TPcbBoard::TEdit> edits;
    for (const TPcbObject& net : newNets)
        edits.push_back(NetDeclaration(Board, net));
    edits.push_back({where, where, "\n  " + footprint + (after == cSExprNone ? "\n" : "")});
    Commit(Board, std::move(edits));
    for (const TPcbObject& net : newNets)
        Board.NameWrittenNet(Board.AddNet(net.NetNumber, net.FileName), net.Name);
}

void WriteFootprintReplaced(TPcbBoard& Board, TPcbObject& Component, const QString& LibraryId,
                            const TFoundFootprint& Footprint) {
    if (!Board.Tree || Component.Node == cSExprNone)
        throw EFileError(QStringLiteral("%1: %2 is not in the file").arg(FileName(Board), Component.Name));
    const TLibraryFootprint library = ReadLibraryFootprint(Footprint);
    const TSExprDocument& b = *Board.Tree;
    const uint32_t node = Component.Node;

    // The pads take the nets the old footprint's pads of their numbers had.
    std::map<QString, QByteArray> padNets;
    for (const TPcbObject* pad : Component.Pads)
        if (pad->Net && !padNets.count(pad->Name)) padNets.emplace(pad->Name, NetNode(*pad->Net));
    QByteArray layer;
    const double turn = b.Number(b.Item(b.Find(node, "at"), 3));
    // A library footprint drawn for the other side than the component's is flipped over.
    const TSExprDocument& l = *library.Tree;
    const uint32_t libraryLayer = l.Find(l.Root(), "layer");
    const bool libraryOnBottom =
        libraryLayer != cSExprNone && l.Text(l.Item(libraryLayer, 1)).startsWith(QLatin1String("B."));
    const QByteArray body = FootprintItems(
        library, Footprint, Component.Name, Component.Comment, turn,
        [&](const QString& Pad) { return padNets.count(Pad) ? padNets[Pad] : QByteArray(); }, layer,
        Component.Bottom != libraryOnBottom);
    // What places the old footprint and ties it to its symbol stays: its lock, stamp, place,
    // path and sheet.
    QByteArray kept;
    bool locked = false;
    for (uint32_t child : b.Children(node)) {
        const QByteArrayView head = b.Head(child);
        if (b.Node(child).Kind != eSExprList) {
            locked = locked || b.Raw(child) == "locked";
            continue;
        }
        if (head == "tstamp" || head == "at" || head == "path" ||
            (head == "property" && (b.Text(b.Item(child, 1)) == QLatin1String("Sheetname") ||
                                    b.Text(b.Item(child, 1)) == QLatin1String("Sheetfile"))))
            kept += "\n    " + Raw(b, child);
    }
    const QByteArray footprint = "(footprint " + TSExprDocument::Quote(LibraryId) +
                                 (locked ? " locked " : " ") + layer + kept + body + "\n  )";
    std::set<QByteArray> used;
    for (const auto& [pad, net] : padNets)
        used.insert(net);
    QByteArray nets;
    for (const QByteArray& net : used)
        nets += "\n  " + net;
    CheckPlacedFootprint(Board, footprint, nets, Footprint);
    Commit(Board, {Replace(b, node, footprint)});
}

void WriteFootprintProperty(TPcbBoard& Board, TPcbObject& Component, const QString& Name,
                            const QString& Value, bool Remove) {
    if (!Board.Tree || Component.Node == cSExprNone)
        throw EFileError(QStringLiteral("%1: %2 is not in the file").arg(FileName(Board), Component.Name));
    for (const char* own : {"Sheetname", "Sheetfile", "Reference", "Value"})
        if (Name.compare(QLatin1String(own), Qt::CaseInsensitive) == 0)
            throw EFileError(
                QStringLiteral("%1: the property %2 of %3 is the board's own; it is not changed by a "
                               "parameter")
                    .arg(FileName(Board), Name, Component.Name));
    const TSExprDocument& d = *Board.Tree;
    uint32_t found = cSExprNone, last = cSExprNone;
    for (uint32_t child : d.Children(Component.Node))
        if (d.Head(child) == "property") {
            last = child;
            if (d.Text(d.Item(child, 1)) == Name) found = child;
        }
    if (found == cSExprNone && Remove)
        throw EFileError(
            QStringLiteral("%1: %2 has no property %3").arg(FileName(Board), Component.Name, Name));
    if (found != cSExprNone) {
        if (!Remove) {
            Commit(Board, {Replace(d, d.Item(found, 2), TSExprDocument::Quote(Value))});
            return;
        }
        // The property's whole line goes.
        TPcbBoard::TEdit edit = Replace(d, found, QByteArray());
        const QByteArray& b = d.Bytes();
        while (edit.Begin > 0 && (b[edit.Begin - 1] == ' ' || b[edit.Begin - 1] == '\t'))
            --edit.Begin;
        if (edit.Begin > 0 && b[edit.Begin - 1] == '\n') --edit.Begin;
        Commit(Board, {edit});
        return;
    }
    const uint32_t after = last != cSExprNone ? last : d.Find(Component.Node, "at");
    if (after == cSExprNone)
        throw EFileError(
            QStringLiteral("%1: %2 has no place in the file").arg(FileName(Board), Component.Name));
    const uint32_t at = d.Node(after).End;
    Commit(Board,
           {{at, at,
             "\n    (property " + TSExprDocument::Quote(Name) + ' ' + TSExprDocument::Quote(Value) + ')'}});
}

} // namespace pcb_editor
