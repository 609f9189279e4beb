/*
 * Turns changed pads and descriptions of library footprints into byte edits of the footprint's own
 * file text, and checks pad changes before they reach the model. ReadPadsOf takes a snapshot when
 * a library is read; at a save, FootprintFileWithEdits compares it with the footprint as it is
 * now, collects replacements by byte range and splices them into the bytes as read, so untouched
 * text stays as it was. Pads are matched by handle, and snapshot entries to file nodes by
 * position, so the snapshot and the bytes must come from the same read or save.
 */
#include "editors/pcb/PcbLibraryPads.h"

#include <algorithm>
#include <cmath>

#include <QFileInfo>

#include "platform/Exception.h"
#include "rtl/idl/PCBServerInterfaces.h"
#include "rtl/util/Rt_SExpression.h"

namespace pcb_editor {

namespace {

// The format's coordinates stay well inside a metre; so does every pad here.
constexpr int32_t cMaxPadUnits = int32_t(1000 * cUnitsPerMm);

// Millimetres to ten nanometres, as near as the model's units (2.54 nm) come to the file's.
QByteArray Mm(int64_t AUnits) {
    // Fixed notation avoids an exponent, and the decimal point stops the zero stripping: 10 mm
    // gives "10.00000", then "10." and at last "10".
    QByteArray text = QByteArray::number(double(AUnits) / cUnitsPerMm, 'f', 5);
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.')) text.chop(1);
    // A tiny negative value rounds to "-0.00000" and is stripped to "-0"; one unit below zero is
    // therefore written as "0".
    return text == "-0" ? QByteArray("0") : text;
}

// Degrees to four decimals, stripped in the same way: 22.5 gives "22.5000" and then "22.5".
QByteArray Angle(double ADegrees) {
    QByteArray text = QByteArray::number(ADegrees, 'f', 4);
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.')) text.chop(1);
    return text;
}

// The file's y axis runs opposite to the model's, so y changes sign; it is widened first because
// the lowest int32_t has no positive counterpart. A zero angle is left out.
QByteArray AtNode(const TPcbObject& APad) {
    QByteArray at = "(at " + Mm(APad.X) + ' ' + Mm(-int64_t(APad.Y));
    if (APad.Rotation != 0) at += ' ' + Angle(APad.Rotation);
    return at + ')';
}

QByteArray SizeNode(const TPcbObject& APad) {
    return "(size " + Mm(APad.SizeX) + ' ' + Mm(APad.SizeY) + ')';
}

QString Described(const TPcbObject& APad) {
    return QStringLiteral("pad %1 of %2").arg(APad.Name, APad.Owner ? APad.Owner->Pattern : QString());
}

// The file's shape keyword for the pad's shape; Was is the keyword it had (empty for a new
// pad), kept where it still says the same.
QByteArray ShapeKeyword(const TPcbObject& APad, QByteArrayView AWas) {
    switch (APad.Shape) {
    case eRounded:
        // A circle has a single diameter, so the keyword needs equal sides; a new round pad of 2
        // by 1 mm becomes "oval".
        if (APad.SizeX == APad.SizeY && (AWas.isEmpty() || AWas == "circle")) return "circle";
        return AWas == "circle" || AWas.isEmpty() || APad.SizeX != APad.SizeY ? "oval" : AWas.toByteArray();
    case eRectangular:
        // These two keywords have no shape case of their own here, so a rectangular pad that had
        // one keeps it instead of becoming a plain "rect".
        return AWas == "trapezoid" || AWas == "custom" ? AWas.toByteArray() : QByteArray("rect");
    case eRoundedRectangular:
    case eRoundRectShape:
        return "roundrect";
    default:
        throw EFileError(
            QStringLiteral(
                "%1: a KiCad pad is round, oval, rectangular or rounded rectangular; shape %2 is none")
                .arg(Described(APad))
                .arg(APad.Shape));
    }
}

// Replaces the bytes from Begin up to, not including, End. Equal offsets insert, and an empty Text
// deletes. Offsets count in the unedited file, so edits can be collected in any order.
struct TEdit {
    uint32_t Begin, End;
    QByteArray Text;
};

// The layers keyword list and pad kind of a pad on the side or through every layer.
void KindAndLayers(const TPcbObject& APad, QByteArray& AKind, QByteArray& ALayers) {
    // Layer and hole have to agree: every layer with a hole gives "thru_hole", one outer side
    // without a hole gives "smd", and other combinations raise before anything is written.
    if (APad.Layer == eV6_MultiLayer) {
        if (APad.Drill <= 0)
            throw EFileError(
                QStringLiteral(
                    "%1: a pad through every layer needs a hole (KiCad has no such pad without one)")
                    .arg(Described(APad)));
        AKind = "thru_hole";
        ALayers = "(layers \"*.Cu\" \"*.Mask\")";
        return;
    }
    if (APad.Drill > 0)
        throw EFileError(QStringLiteral("%1: a pad on one side has no hole in KiCad; give it every layer")
                             .arg(Described(APad)));
    AKind = "smd";
    if (APad.Layer == eV6_TopLayer)
        ALayers = "(layers \"F.Cu\" \"F.Paste\" \"F.Mask\")";
    else if (APad.Layer == eV6_BottomLayer)
        ALayers = "(layers \"B.Cu\" \"B.Paste\" \"B.Mask\")";
    else
        throw EFileError(QStringLiteral("%1: a KiCad pad is on the top, the bottom or every copper layer")
                             .arg(Described(APad)));
}

// Name, kind and shape come first after the head, as items 1, 2 and 3, the positions by which
// EditPad finds them again.
QByteArray NewPadNode(const TPcbObject& APad) {
    QByteArray kind, layers;
    KindAndLayers(APad, kind, layers);
    const QByteArray shape = ShapeKeyword(APad, {});
    QByteArray node = "(pad " + TSExprDocument::Quote(APad.Name) + ' ' + kind + ' ' + shape + ' ' +
                      AtNode(APad) + ' ' + SizeNode(APad);
    if (APad.Drill > 0) node += " (drill " + Mm(APad.Drill) + ')';
    node += ' ' + layers;
    // The ratio is the corner radius as a share of the shorter side: a pad of 1 by 2 mm gets
    // corners of 0.25 mm.
    if (shape == "roundrect") node += " (roundrect_rratio 0.25)";
    return node + ')';
}

// The edits of one pad the file holds at node N, as Read had it.
void EditPad(const TSExprDocument& D, uint32_t N, const TPcbObject& APad, const TReadPad& ARead,
             std::vector<TEdit>& AEdits) {
    // An item that the pad lacks raises at the pad's place in the file, since there is no byte
    // range to replace.
    const auto replace = [&](uint32_t ANode, QByteArray AText) {
        if (ANode == cSExprNone) D.Fail(N, QStringLiteral("the pad has no such item"));
        AEdits.push_back({D.Node(ANode).Begin, D.Node(ANode).End, std::move(AText)});
    };
    if (APad.Name != ARead.Name) replace(D.Item(N, 1), TSExprDocument::Quote(APad.Name));
    const QByteArrayView wasShape = D.Raw(D.Item(N, 3));
    const bool sized = APad.SizeX != ARead.SizeX || APad.SizeY != ARead.SizeY;
    // A circle also needs a new keyword when only its size changed: 1.6 by 1.6 mm made 2 by 1.6 mm
    // is still eRounded but has to be written as "oval".
    if (APad.Shape != ARead.Shape || (sized && wasShape == "circle" && APad.SizeX != APad.SizeY)) {
        const QByteArray shape = ShapeKeyword(APad, wasShape);
        if (shape != wasShape) {
            replace(D.Item(N, 3), shape);
            // A pad that turns into a rounded rectangle needs a ratio; it goes just before the
            // pad's closing parenthesis, and one the file already has is kept.
            if (shape == "roundrect" && D.Find(N, "roundrect_rratio") == cSExprNone)
                AEdits.push_back({D.Node(N).End - 1, D.Node(N).End - 1, " (roundrect_rratio 0.25)"});
        }
    }
    if (APad.X != ARead.X || APad.Y != ARead.Y || APad.Rotation != ARead.Rotation)
        replace(D.Find(N, "at"), AtNode(APad));
    if (sized) replace(D.Find(N, "size"), SizeNode(APad));
    // The standard layer list replaces the file's only when the layer changed; otherwise a list of
    // the pad's own, such as one without paste, stays.
    if (APad.Layer != ARead.Layer) {
        QByteArray kind, layers;
        KindAndLayers(APad, kind, layers);
        replace(D.Item(N, 2), kind);
        replace(D.Find(N, "layers"), layers);
    }
    // A pad can change sides but not its kind. A surface pad given every layer and a hole passes
    // KindAndLayers, then is refused here because its node has no drill item.
    if (APad.Drill != ARead.Drill) {
        const uint32_t drill = D.Find(N, "drill");
        if (drill == cSExprNone || ARead.Drill == 0)
            throw EFileError(
                QStringLiteral("%1: a surface pad gets no hole in KiCad; add a through-hole pad instead")
                    .arg(Described(APad)));
        if (APad.Drill == 0)
            throw EFileError(
                QStringLiteral("%1: a through-hole pad keeps a hole in KiCad; add a surface pad instead")
                    .arg(Described(APad)));
        // A slot is written "(drill oval width height)", so item 1 is a word there, and one
        // diameter cannot stand for both measures.
        if (D.Raw(D.Item(drill, 1)) == "oval")
            throw EFileError(QStringLiteral("%1: the pad's hole is a slot; its width and height are its own")
                                 .arg(Described(APad)));
        replace(D.Item(drill, 1), Mm(APad.Drill));
    }
}

} // namespace

// The order of the result matters: FootprintFileWithEdits pairs entry i with the file's pad node
// i. It holds after a save too, as added pads go to the end both of the list and of the file.
std::vector<TReadPad> ReadPadsOf(const TPcbObject& AFootprint) {
    std::vector<TReadPad> pads;
    pads.reserve(AFootprint.Pads.size());
    for (const TPcbObject* p : AFootprint.Pads)
        pads.push_back(
            {p->Handle, p->Name, p->X, p->Y, p->SizeX, p->SizeY, p->Drill, p->Rotation, p->Shape, p->Layer});
    return pads;
}

QByteArray FootprintFileWithEdits(const QByteArray& Bytes, const TPcbObject& AFootprint,
                                  const std::vector<TReadPad>& Read, const QString& ReadDescription) {
    // A footprint as read is not parsed again (a library's save looks at every one).
    const std::vector<TReadPad> now = ReadPadsOf(AFootprint);
    // The handle is compared as well, so a pad removed and replaced by an identical new one still
    // counts as a change.
    const auto same = [](const TReadPad& a, const TReadPad& b) {
        return a.Handle == b.Handle && a.Name == b.Name && a.X == b.X && a.Y == b.Y && a.SizeX == b.SizeX &&
               a.SizeY == b.SizeY && a.Drill == b.Drill && a.Rotation == b.Rotation && a.Shape == b.Shape &&
               a.Layer == b.Layer;
    };
    if (AFootprint.Description == ReadDescription && now.size() == Read.size() &&
        std::equal(now.begin(), now.end(), Read.begin(), same))
        return Bytes;
    const TSExprDocument d(Bytes);
    const uint32_t root = d.Root();
    std::vector<uint32_t> nodes;
    for (uint32_t c : d.Children(root))
        if (d.Head(c) == "pad") nodes.push_back(c);
    // Pairing by position would edit the wrong pad if the counts differed, so a mismatch stops the
    // save.
    if (nodes.size() != Read.size())
        throw EFileError(QStringLiteral("%1: the footprint's file holds %2 pads, %3 were read")
                             .arg(AFootprint.Pattern)
                             .arg(nodes.size())
                             .arg(Read.size()));
    std::vector<TEdit> edits;
    for (size_t i = 0; i < Read.size(); ++i) {
        // Found by handle, because pad names can be edited and several pads may share one.
        const auto kept = std::find_if(AFootprint.Pads.begin(), AFootprint.Pads.end(),
                                       [&](const TPcbObject* p) { return p->Handle == Read[i].Handle; });
        if (kept != AFootprint.Pads.end()) {
            EditPad(d, nodes[i], **kept, Read[i], edits);
            continue;
        }
        // A removed pad takes its line with it.
        uint32_t begin = d.Node(nodes[i]).Begin;
        // Steps back over the indentation and one line break, so that no blank line is left where
        // the pad stood.
        while (begin > 0 && (Bytes[begin - 1] == ' ' || Bytes[begin - 1] == '\t'))
            --begin;
        if (begin > 0 && Bytes[begin - 1] == '\n') --begin;
        edits.push_back({begin, d.Node(nodes[i]).End, QByteArray()});
    }
    // New pads follow the footprint's last item.
    const uint32_t end = d.Node(root).End - 1;
    // A handle the snapshot lacks marks a new pad. It is inserted at the footprint's closing
    // parenthesis, which then stands on a line of its own.
    for (const TPcbObject* p : AFootprint.Pads)
        if (std::none_of(Read.begin(), Read.end(), [&](const TReadPad& r) { return r.Handle == p->Handle; }))
            edits.push_back({end, end, "  " + NewPadNode(*p) + '\n'});
    if (AFootprint.Description != ReadDescription) {
        const QByteArray text = TSExprDocument::Quote(AFootprint.Description);
        if (const uint32_t descr = d.Find(root, "descr"); descr != cSExprNone) {
            // Only the value is replaced; the keyword and the spacing around it stay.
            const TSExprNode& value = d.Node(d.Item(descr, 1));
            edits.push_back({value.Begin, value.End, text});
        } else {
            // A footprint without one takes it after its layer (after its name without one).
            const uint32_t layer = d.Find(root, "layer");
            const uint32_t at = d.Node(layer != cSExprNone ? layer : d.Item(root, 1)).End;
            edits.push_back({at, at, "\n  (descr " + text + ')'});
        }
    }
    // Pads that merely changed their order in the list differ in the comparison above but give no
    // edits.
    if (edits.empty()) return Bytes;
    // A footprint whose last line has no line break gets one before the new pads.
    if (end > 0 && Bytes[end - 1] != '\n' && std::any_of(edits.begin(), edits.end(), [&](const TEdit& e) {
            return e.Begin == end && e.End == end;
        }))
        edits.push_back({end, end, "\n"});
    // The splice below needs ascending offsets, and the stable sort keeps new pads, which share
    // one offset, in the footprint's order.
    std::stable_sort(edits.begin(), edits.end(), [](const TEdit& a, const TEdit& b) {
        if (a.Begin != b.Begin) return a.Begin < b.Begin;
        // The line break goes before the pads inserted at the same place.
        return a.Text == "\n" && b.Text != "\n";
    });
    QByteArray out;
    uint32_t from = 0;
    for (const TEdit& e : edits) {
        // Overlapping ranges would make the unsigned difference below wrap around. Equal offsets
        // pass, so several insertions at one place are allowed.
        if (e.Begin < from)
            throw EFileError(QStringLiteral("%1: two edits of one item").arg(AFootprint.Pattern));
        // Copies the untouched bytes before the edit, then its text: an edit of 10 to 14 after
        // none copies bytes 0 to 9 and goes on from 14.
        out += Bytes.mid(from, e.Begin - from) + e.Text;
        from = e.End;
    }
    return out + Bytes.mid(from);
}

void CheckLibraryPad(const TPcbObject& APad) {
    if (!APad.Board || !APad.Board->LibraryFootprints)
        throw Exception(QStringLiteral("%1: a pad of a placed footprint changes with its library's footprint "
                                       "(edit it in the library, then update the board from it)")
                            .arg(Described(APad)));
}

// Call it before changing a field of the pad, so that Keep gets the pad as it still is.
TPcbObject& EditableLibraryPad(TPcbObject& APad) {
    CheckLibraryPad(APad);
    APad.Board->Keep(&APad, true);
    return APad;
}

// Returns the number unchanged or raises. Letters and an empty number pass; tabs and line breaks
// do not, and the message shows them as "?".
QString CheckedPadNumber(const QString& ANumber) {
    for (const QChar c : ANumber)
        if (c.category() == QChar::Other_Control)
            throw Exception(
                QStringLiteral("the pad number \"%1\" holds a control character, which KiCad does "
                               "not keep in a pad number")
                    .arg(QString(ANumber).replace(c, u'?')));
    if (ANumber.size() > 64)
        throw Exception(
            QStringLiteral("the pad number \"%1\" is longer than 64 characters").arg(ANumber.left(64)));
    return ANumber;
}

// Both rounded rectangle codes become eRoundedRectangular, as both are written with the same
// keyword.
uint8_t CheckedPadShape(int32_t AShape) {
    switch (AShape) {
    case eRounded:
    case eRectangular:
    case eRoundedRectangular:
        return uint8_t(AShape);
    case eRoundRectShape:
        return uint8_t(eRoundedRectangular);
    default:
        throw Exception(
            QStringLiteral(
                "a KiCad pad is round, oval, rectangular or rounded rectangular (shape %1 is none)")
                .arg(AShape));
    }
}

// Both limits are allowed, and zero has to be, since a hole of zero means that the pad has none.
int32_t CheckedPadSize(int32_t AValue, const char* AWhat) {
    if (AValue < 0 || AValue > cMaxPadUnits)
        throw Exception(QStringLiteral("a pad's %1 of %2 mm is outside 0 to 1000 mm")
                            .arg(QLatin1String(AWhat), QString::fromLatin1(Mm(AValue))));
    return AValue;
}

TPcbObject& AddLibraryPad(TPcbObject& AFootprint, const QString& AName, int32_t AX, int32_t AY,
                          double ARotation, int32_t ASizeX, int32_t ASizeY, uint8_t AShape, int32_t ADrill,
                          uint32_t ALayer) {
    if (!AFootprint.Board || !AFootprint.Board->LibraryFootprints || AFootprint.Kind != eComponentObject)
        throw Exception(QStringLiteral("%1: pads are added to a footprint of a library, not to a placed one")
                            .arg(AFootprint.Pattern));
    // The pad is built and checked outside the board, so a refused value leaves the board and its
    // history untouched. The owner is set for the messages.
    TPcbObject probe;
    probe.Owner = &AFootprint;
    probe.Name = CheckedPadNumber(AName);
    probe.X = AX, probe.Y = AY, probe.Rotation = ARotation;
    probe.SizeX = CheckedPadSize(ASizeX, "width"), probe.SizeY = CheckedPadSize(ASizeY, "height");
    probe.Drill = CheckedPadSize(ADrill, "hole");
    probe.Shape = AShape;
    probe.Layer = ALayer;
    if (std::abs(int64_t(AX)) > cMaxPadUnits || std::abs(int64_t(AY)) > cMaxPadUnits)
        throw Exception(QStringLiteral("%1: the pad stands more than 1000 mm from the footprint's origin")
                            .arg(Described(probe)));
    // What the file cannot hold is refused now, not at the save.
    try {
        // The text is thrown away; only the refusal counts, for example of a pad on the top layer
        // with a hole. It is raised again as the plain Exception the other checks here use.
        NewPadNode(probe);
    } catch (const EFileError& e) {
        throw Exception(e.Message());
    }
    TPcbBoard* board = AFootprint.Board;
    // One step: the footprint's list of pads and the pad that comes onto it.
    board->BeginChanges();
    // The footprint is kept before its list grows, while the pad is kept as newly added, hence the
    // different flags.
    board->Keep(&AFootprint, true);
    TPcbObject& pad = board->Add(ePadObject);
    board->Keep(&pad, false);
    board->EndChanges();
    // The assignment below overwrites the whole object, so the handle the board gave is saved and
    // put back; the next save tells new pads from read ones by it.
    const TPcbHandle handle = pad.Handle;
    pad = probe;
    pad.Kind = ePadObject;
    pad.Handle = handle;
    pad.Board = board;
    pad.Layers = ALayer == eV6_MultiLayer ? std::vector<uint32_t>{eV6_TopLayer, eV6_BottomLayer}
                                          : std::vector<uint32_t>{ALayer};
    // The list points to the board's own object, not to the local probe.
    AFootprint.Pads.push_back(&pad);
    return pad;
}

void RemoveLibraryPad(TPcbObject& AFootprint, TPcbObject& APad) {
    if (APad.Owner != &AFootprint || APad.Kind != ePadObject)
        throw Exception(QStringLiteral("%1 holds no such pad").arg(AFootprint.Pattern));
    CheckLibraryPad(APad);
    TPcbBoard* board = AFootprint.Board;
    // Both objects are kept before either changes, within one pair of calls, so that the removal
    // is one step.
    board->BeginChanges();
    board->Keep(&AFootprint, true);
    board->Keep(&APad, true);
    board->EndChanges();
    // The pointer leaves the footprint's list before the board removes the pad, so the list does
    // not refer to a removed object.
    std::erase(AFootprint.Pads, &APad);
    board->Remove(APad);
}

} // namespace pcb_editor
