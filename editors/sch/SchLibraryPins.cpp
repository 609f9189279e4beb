/*
 * Turns edits of a symbol's pins into byte edits of its KiCad library text, and holds the pin
 * setters and add/remove calls that produce those edits. Setters check that the pin belongs to a
 * library symbol and that KiCad can express the value, then change only the pin in memory. On
 * save, AddPinEdits compares the pins with the snapshot ReadPinsOf took at reading, and emits
 * replacements, removals and insertions for what differs. Snapshot and file nodes are paired by
 * position, so TakeEveryUnitsPins must append the pins of further units in the same order that
 * AddPinEdits walks the bodies.
 */
#include "editors/sch/SchLibraryPins.h"

#include <algorithm>

#include "editors/sch/SchLibrary.h"
#include "editors/sch/SchLibraryDocument.h"
#include "editors/sch/SchUnits.h"
#include "platform/Exception.h"
#include "rtl/util/Rt_SExpression.h"

namespace sch_editor {

namespace {

// The highest unit a sheet places (its reader refuses others): a body of a higher unit is
// left as it stands.
constexpr int32_t cMaxUnit = 1000;

// A pin is at most this long (ten inches), as KiCad's symbol editor allows.
constexpr int32_t cMaxPinLength = 10000;

// The unit vector of a model orientation (counter-clockwise from +X, Y up).
void Direction(int32_t AQuarterTurns, int32_t& X, int32_t& Y) {
    // Indexed by quarter turns: 0 is +X, 1 is +Y, 2 is -X, 3 is -Y. The mask keeps the index
    // inside the tables for any input, so 5 reads as 1.
    static const int32_t dx[] = {1, 0, -1, 0}, dy[] = {0, 1, 0, -1};
    X = dx[AQuarterTurns & 3];
    Y = dy[AQuarterTurns & 3];
}

// The connection point: the model keeps a pin's body end and its direction to that point.
sch::TLocation HotPoint(const sch::TLocation& ABodyEnd, sch::TRotationBy90 AOrientation, int32_t ALength) {
    // With the body end at (100, 0), orientation 2 and length 200, the direction is (-1, 0) and
    // the connection point is (-100, 0).
    int32_t dx = 0, dy = 0;
    Direction(int32_t(AOrientation), dx, dy);
    return sch::TLocation{ABodyEnd.X + dx * ALength, ABodyEnd.Y + dy * ALength};
}

// Null when the pin has no owner or its owner is no component; Described then prints an empty
// symbol name, and CheckLibraryPin refuses the pin.
TSchComponent* ComponentOf(const TSchPin& APin) {
    return dynamic_cast<TSchComponent*>(APin.Owner);
}

QString Described(const TSchPin& APin) {
    const TSchComponent* component = ComponentOf(APin);
    return QStringLiteral("pin %1 of %2").arg(APin.Text, component ? component->Text : QString());
}

// Throws for a value outside the listed ones, so a pin that did not get its type through
// SetState_Electrical is still stopped at the save. For a pin already in the file this is asked
// only when the type was changed, which leaves an unedited pin's keyword as it stands.
QByteArray TypeKeyword(const TSchPin& APin) {
    switch (APin.Electrical) {
    case eElectricInput:
        return "input";
    case eElectricIO:
        return "bidirectional";
    case eElectricOutput:
        return "output";
    case eElectricOpenCollector:
        return "open_collector";
    case eElectricPassive:
        return "passive";
    case eElectricHiZ:
        return "tri_state";
    case eElectricOpenEmitter:
        return "open_emitter";
    case eElectricPower:
        return "power_in";
    }
    throw EFileError(
        QStringLiteral("%1: no KiCad pin type is %2").arg(Described(APin)).arg(int(APin.Electrical)));
}

// Each KiCad pin style with the IEEE symbols it stands for: inner, outer, inner edge, outer edge.
struct TShapeSymbols {
    // The style's keyword as the file spells it; PinShapeOf compares it byte for byte and the save
    // writes it unquoted.
    const char* Token;
    sch::TIeeeSymbol Inner, Outer, InnerEdge, OuterEdge;
};

constexpr sch::TIeeeSymbol cNone = sch::eNoSymbol;
// The position in this table is the TPinShape value: SymbolsOf indexes by it, and PinShapeOf and
// PinShapeWithSymbol cast the index back. A row moved or inserted without the same change to the
// enum would give pins another style. Each row's four symbols must also differ from the other
// rows', since PinShapeWithSymbol takes the first match.
constexpr TShapeSymbols cShapes[] = {
    {"line", cNone, cNone, cNone, cNone},
    {"inverted", cNone, cNone, cNone, sch::eDot},
    {"clock", cNone, cNone, sch::eClock, cNone},
    {"inverted_clock", cNone, cNone, sch::eClock, sch::eDot},
    {"input_low", cNone, cNone, cNone, sch::eActiveLowInput},
    {"clock_low", cNone, cNone, sch::eClock, sch::eActiveLowInput},
    {"output_low", cNone, cNone, cNone, sch::eActiveLowOutput},
    // The falling edge's clock mark stands outside the body.
    {"edge_clock_high", cNone, cNone, cNone, sch::eClock},
    {"non_logic", cNone, sch::eNotLogicConnection, cNone, cNone},
};

const TShapeSymbols& SymbolsOf(TPinShape AShape) {
    // A value outside the table, a negative one included because the cast makes it huge, is
    // treated as a plain line.
    return cShapes[size_t(AShape) < std::size(cShapes) ? size_t(AShape) : 0];
}

QByteArray Mm(int32_t AMils) {
    return MmText(AMils);
}

// The pin's "(at x y angle)" in its symbol's body (Y up, mm); the file's angle points from
// the connection point to the body.
QByteArray AtNode(const TSchPin& APin, const sch::TLocation& AAnchor) {
    // The file places a pin by its connection point, while the model stores the body end, so the
    // point is computed first and then made relative to the symbol's anchor. The half turn
    // reverses the direction: orientation 0 is written as (0 + 2) % 4 * 90 = 180, orientation 3 as
    // 5 % 4 * 90 = 90.
    const sch::TLocation hot = HotPoint(APin.Location, APin.Orientation, APin.PinLength);
    return "(at " + Mm(hot.X - AAnchor.X) + ' ' + Mm(hot.Y - AAnchor.Y) + ' ' +
           QByteArray::number((int32_t(APin.Orientation) + 2) % 4 * 90) + ')';
}

// An empty name is written as "~", which is why CheckedPinText refuses a pin literally named "~":
// it would come back from the file nameless.
QByteArray NameToken(const TSchPin& APin) {
    return TSExprDocument::Quote(APin.PinName.isEmpty() ? QStringLiteral("~") : APin.PinName);
}

} // namespace

// Four decimals hold a whole number of mils exactly, as one mil is 0.0254 mm. Trailing zeros are
// then dropped: 50 mils gives "1.2700" and then "1.27". The decimal point stops the loop, so 50000
// mils gives "1270.0000" and then "1270", keeping the zero of the whole part.
QByteArray MmText(int32_t AMils) {
    QByteArray text = QByteArray::number(MillimetresOf(AMils), 'f', 4);
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.')) text.chop(1);
    return text == "-0" ? QByteArray("0") : text;
}

// The full text of a pin the file does not hold yet, or that moves to another unit's body. Both
// texts are checked before anything is built, so a bad one ends the save with an exception. The
// line breaks and indents fit the place where AddPinEdits inserts the node, and "hide" follows the
// length just as when an existing pin becomes hidden.
QByteArray NewPinNode(const TSchPin& APin, const sch::TLocation& AAnchor) {
    CheckedPinText(APin.Text, "number");
    CheckedPinText(APin.PinName, "name");
    return "(pin " + TypeKeyword(APin) + ' ' + SymbolsOf(APin.Shape).Token + ' ' + AtNode(APin, AAnchor) +
           " (length " + Mm(APin.PinLength) + ')' + (APin.Hidden ? " hide" : "") + "\n        (name " +
           NameToken(APin) + " (effects (font (size 1.27 1.27))))\n        (number " +
           TSExprDocument::Quote(APin.Text) + " (effects (font (size 1.27 1.27))))\n      )";
}

namespace {

// Looks only at the pin's direct children for the bare word "hide"; cSExprNone means the pin is
// written as visible.
uint32_t HideToken(const TSExprDocument& D, uint32_t APin) {
    for (uint32_t c : D.Children(APin))
        if (D.Raw(c) == "hide") return c;
    return cSExprNone;
}

} // namespace

// Leaves Shape untouched when the token is unknown, so the caller must look at the result before
// using it.
bool PinShapeOf(QByteArrayView AToken, TPinShape& Shape) {
    for (size_t i = 0; i < std::size(cShapes); ++i)
        if (AToken == cShapes[i].Token) {
            Shape = TPinShape(i);
            return true;
        }
    return false;
}

bool InSymbolLibrary(const TSchComponent& AComponent) {
    return AComponent.Owner && AComponent.Owner->GetState_ObjectId() == sch::eSchLib;
}

// Called first by the setters that can change a pin, so a refused call leaves the pin as it was. A
// pin without a component is refused with the same message as one placed on a sheet.
void CheckLibraryPin(const TSchPin& APin) {
    const TSchComponent* component = ComponentOf(APin);
    if (!component || !InSymbolLibrary(*component))
        throw Exception(
            QStringLiteral("%1: a placed symbol's pin changes in its library's symbol (edit it there, "
                           "then update the sheet from the library)")
                .arg(Described(APin)));
}

// AWhat both fills the message and selects the rule: "~" is refused for "name" only, and a number
// may be "~". Tabs and line breaks count as control characters, and the message shows the
// offending one as "?". The text is returned unchanged so that a setter can check and assign in
// one statement; if this throws, the assignment does not happen.
QString CheckedPinText(const QString& AText, const char* AWhat) {
    for (const QChar c : AText)
        if (c.category() == QChar::Other_Control)
            throw Exception(
                QStringLiteral("the pin %1 \"%2\" holds a control character, which KiCad does not "
                               "keep in a pin's %1")
                    .arg(QLatin1String(AWhat), QString(AText).replace(c, u'?')));
    if (QLatin1String(AWhat) == QLatin1String("name") && AText == QLatin1String("~"))
        throw Exception(
            QStringLiteral("a pin named \"~\" has no name in KiCad; give it an empty name instead"));
    return AText;
}

namespace {

// The values are listed in the order of TReadPin's members, so a change to that struct has to be
// matched here, and in PinsEdited for the new member to count as an edit.
TReadPin ReadPinsOf(const TSchPin& APin, const InterfacePtr<ISch_BasicContainer>& AObject) {
    return {AObject,     APin.Text,        APin.PinName,  APin.Electrical, APin.PinLength,
            APin.Hidden, APin.Orientation, APin.Location, APin.Shape,      APin.OwnerPartId};
}

} // namespace

std::vector<TReadPin> ReadPinsOf(const TSchComponent& AComponent) {
    std::vector<TReadPin> pins;
    for (const auto& child : AComponent.Children)
        if (auto* pin = dynamic_cast<TSchPin*>(child.Get())) pins.push_back(ReadPinsOf(*pin, child));
    return pins;
}

// Compares position by position and by object identity as well as by value. A pin replaced by an
// identical new one, or two pins swapped in Children, therefore counts as edited.
bool PinsEdited(const TSchComponent& AComponent, const std::vector<TReadPin>& Read) {
    const std::vector<TReadPin> current = ReadPinsOf(AComponent);
    return current.size() != Read.size() ||
           !std::equal(
               current.begin(), current.end(), Read.begin(), [](const TReadPin& a, const TReadPin& b) {
                   return a.Pin.Get() == b.Pin.Get() && a.Number == b.Number && a.Name == b.Name &&
                          a.Electrical == b.Electrical && a.Length == b.Length && a.Hidden == b.Hidden &&
                          a.Orientation == b.Orientation && a.Shape == b.Shape && a.Unit == b.Unit &&
                          a.Location.X == b.Location.X && a.Location.Y == b.Location.Y;
               });
}

// Collects edits whose offsets refer to the bytes D was parsed from; nothing is applied here. Now
// receives the snapshot that fits the file after the save, so that a second save compares against
// the new state. It may throw after some edits were collected, so Edits is of use only when the
// call returns.
void AddPinEdits(const TSExprDocument& D, uint32_t Symbol, const TSchComponent& AComponent,
                 const std::vector<TReadPin>& Read, TByteEdits& Edits, std::vector<TReadPin>& Now) {
    const QString symbolName = AComponent.Text;
    // With no pin changed there is nothing to look for in the file.
    if (!PinsEdited(AComponent, Read)) {
        Now = Read;
        return;
    }
    // The bodies of the symbol's first body style in the file's order, each with its pins
    // and those it is to hold after the save; bodies made for new pins follow.
    struct TBodyEdits {
        // cSExprNone marks a body the file lacks, which is written whole near the end of this
        // method.
        uint32_t Node;
        int32_t Unit;
        std::vector<uint32_t> Pins;
        std::vector<TReadPin> Now;
        QByteArray Added;
    };
    std::vector<TBodyEdits> bodies;
    for (uint32_t sub : D.Children(Symbol)) {
        int32_t unit = 0, style = 0;
        if (D.Head(sub) != "symbol" || !SymbolUnitOf(D.Utf8(D.Item(sub, 1)), unit, style)) continue;
        // Style 0 is shared by the body styles and style 1 is the first; pins of other styles were
        // not read, so counting them would break the pairing with Read.
        if ((style != 0 && style != 1) || unit > cMaxUnit) continue;
        TBodyEdits body{sub, unit, {}, {}, {}};
        for (uint32_t c : D.Children(sub))
            if (D.Head(c) == "pin") body.Pins.push_back(c);
        bodies.push_back(std::move(body));
    }
    // The order the library's reader takes the pins: the first unit with the common one,
    // then each other unit the file has a body of.
    const auto inReadOrder = [&](const auto& AVisit) {
        std::vector<int32_t> order;
        // Unit 0 is folded into unit 1. Bodies of units 2, 0 and 1 in the file give 2, 1, 1, then
        // the order 1, 2: the visit takes body 0, body 1 and last body 2.
        for (const TBodyEdits& body : bodies)
            order.push_back(std::max(1, body.Unit));
        std::sort(order.begin(), order.end());
        order.erase(std::unique(order.begin(), order.end()), order.end());
        for (const int32_t u : order)
            for (size_t b = 0; b < bodies.size(); ++b)
                if (bodies[b].Unit == u || (u == 1 && bodies[b].Unit == 0)) AVisit(b);
    };
    std::vector<std::pair<size_t, uint32_t>> nodes;
    inReadOrder([&](size_t b) {
        for (uint32_t n : bodies[b].Pins)
            nodes.emplace_back(b, n);
    });
    // From here on nodes[i] is taken to be the file's node of Read[i]. With differing counts the
    // edits would land on the wrong pins, so the save stops instead.
    if (nodes.size() != Read.size())
        throw EFileError(QStringLiteral("%1: the symbol's file holds %2 pins, %3 were read")
                             .arg(symbolName)
                             .arg(nodes.size())
                             .arg(Read.size()));
    const sch::TLocation anchor = AComponent.Location;
    const auto removeNode = [&](uint32_t n) {
        // A removed pin takes its lines with it.
        uint32_t begin = D.Node(n).Begin;
        const QByteArray& bytes = D.Bytes();
        // Only the indent and one line break before the node go; the walk back stops at any other
        // byte, so neighbouring text on the same line stays.
        while (begin > 0 && (bytes[begin - 1] == ' ' || bytes[begin - 1] == '\t'))
            --begin;
        if (begin > 0 && bytes[begin - 1] == '\n') --begin;
        Edits.emplace_back(begin, D.Node(n).End, QByteArray());
    };
    // Pins given another unit leave their body and are written into the other one.
    std::vector<const TSchPin*> moved;
    for (size_t i = 0; i < Read.size(); ++i) {
        const TReadPin& was = Read[i];
        const uint32_t n = nodes[i].second;
        // Searched by identity, because number, name and the other values may all have been
        // edited. A pin no longer among the children was removed.
        const auto child = std::find_if(AComponent.Children.begin(), AComponent.Children.end(),
                                        [&](const auto& c) { return c.Get() == was.Pin.Get(); });
        if (child == AComponent.Children.end()) {
            removeNode(n);
            continue;
        }
        const TSchPin& pin = *static_cast<TSchPin*>(child->Get());
        // In a symbol of one unit the part number does not decide the body, so a difference there
        // moves nothing.
        if (pin.OwnerPartId != was.Unit && AComponent.Parts > 1) {
            removeNode(n);
            moved.push_back(&pin);
            continue;
        }
        // Replaces just the one item's bytes, so the rest of the pin's node, such as the font
        // effects of its name, stays as read.
        const auto replace = [&](uint32_t ANode, QByteArray AText) {
            if (ANode == cSExprNone) D.Fail(n, QStringLiteral("the pin has no such item"));
            Edits.emplace_back(D.Node(ANode).Begin, D.Node(ANode).End, std::move(AText));
        };
        if (pin.Text != was.Number)
            replace(D.Item(D.Find(n, "number"), 1),
                    TSExprDocument::Quote(CheckedPinText(pin.Text, "number")));
        if (pin.PinName != was.Name) {
            CheckedPinText(pin.PinName, "name");
            replace(D.Item(D.Find(n, "name"), 1), NameToken(pin));
        }
        if (pin.Electrical != was.Electrical) replace(D.Item(n, 1), TypeKeyword(pin));
        if (pin.Shape != was.Shape) replace(D.Item(n, 2), SymbolsOf(pin.Shape).Token);
        // Connection points are compared, not body ends, since a length set through KeepConnection
        // moves the body end alone. Going from 200 to 300 mils at orientation 2 moves the end from
        // X 100 to 200 while the connection stays at -100, so only the length is rewritten.
        const sch::TLocation hot = HotPoint(pin.Location, pin.Orientation, pin.PinLength),
                             wasHot = HotPoint(was.Location, was.Orientation, was.Length);
        if (hot.X != wasHot.X || hot.Y != wasHot.Y || pin.Orientation != was.Orientation)
            replace(D.Find(n, "at"), AtNode(pin, anchor));
        if (pin.PinLength != was.Length) {
            if (const uint32_t length = D.Find(n, "length"); length != cSExprNone)
                replace(D.Item(length, 1), Mm(pin.PinLength));
            else
                Edits.emplace_back(D.Node(D.Find(n, "at")).End, D.Node(D.Find(n, "at")).End,
                                   " (length " + Mm(pin.PinLength) + ')');
        }
        if (pin.Hidden != was.Hidden) {
            // The token's presence in the file is checked as well, so "hide" is neither written
            // twice nor removed where it is absent. Removal starts one byte early to take the
            // separator before the word along.
            const uint32_t hide = HideToken(D, n);
            if (pin.Hidden && hide == cSExprNone) {
                const uint32_t after =
                    D.Find(n, "length") != cSExprNone ? D.Find(n, "length") : D.Find(n, "at");
                Edits.emplace_back(D.Node(after).End, D.Node(after).End, QByteArray(" hide"));
            } else if (!pin.Hidden && hide != cSExprNone) {
                Edits.emplace_back(D.Node(hide).Begin - 1, D.Node(hide).End, QByteArray());
            }
        }
        // Recorded under the body its node stands in, and in node order, so that Now can be put
        // together in the order a later reading would give.
        bodies[nodes[i].first].Now.push_back(ReadPinsOf(pin, *child));
    }
    // New pins go into the body of their unit (of their own when the symbol has none); a
    // symbol of one unit takes them into its first.
    for (const auto& child : AComponent.Children) {
        auto* pin = dynamic_cast<TSchPin*>(child.Get());
        // Skips what is no pin and the pins handled in place above; pins that were never read and
        // those in moved go on.
        if (!pin ||
            (std::any_of(Read.begin(), Read.end(), [&](const TReadPin& r) { return r.Pin.Get() == pin; }) &&
             std::find(moved.begin(), moved.end(), pin) == moved.end()))
            continue;
        int32_t unit = 1;
        // The size of bodies stands for "none found"; the searches below stop as soon as it
        // changes.
        size_t into = bodies.size();
        if (AComponent.Parts > 1) {
            unit = pin->OwnerPartId;
            // Unit 0 is allowed and goes to the body shared by the units. With four parts, 0 to 4
            // pass and 5 ends the save.
            if (unit < 0 || unit > std::min(AComponent.Parts, cMaxUnit))
                throw EFileError(
                    QStringLiteral("%1: the symbol has units 1 to %2 (0 for the pins of all), not %3")
                        .arg(Described(*pin))
                        .arg(AComponent.Parts)
                        .arg(unit));
            for (size_t b = 0; b < bodies.size() && into == bodies.size(); ++b)
                if (bodies[b].Unit == unit) into = b;
        } else {
            for (size_t b = 0; b < bodies.size() && into == bodies.size(); ++b)
                if (bodies[b].Unit == 1) into = b;
            // Without a body of unit 1 the last one is taken, so a symbol whose only body is the
            // common one gets its new pins there.
            if (into == bodies.size() && !bodies.empty()) into = bodies.size() - 1;
        }
        // The new entry lands at index into, and later pins of the same unit find it in the
        // searches above, so two new pins of unit 3 share one body.
        if (into == bodies.size()) bodies.push_back(TBodyEdits{cSExprNone, unit, {}, {}, {}});
        bodies[into].Added += "  " + NewPinNode(*pin, anchor) + "\n    ";
        bodies[into].Now.push_back(ReadPinsOf(*pin, child));
    }
    // Taken from the symbol's node, not from the component's Text, so that the names of new bodies
    // begin with the name the file holds. For a symbol "U" and unit 3 the body is "U_3_1", the
    // last number being the body style.
    const QString fileName = D.Text(D.Item(Symbol, 1));
    QByteArray madeBodies;
    for (const TBodyEdits& body : bodies) {
        if (body.Added.isEmpty()) continue;
        // End is one past the closing parenthesis, so End - 1 inserts just before it, after the
        // pins already there.
        if (body.Node != cSExprNone)
            Edits.emplace_back(D.Node(body.Node).End - 1, D.Node(body.Node).End - 1, body.Added);
        else
            madeBodies += "  (symbol " +
                          TSExprDocument::Quote(QStringLiteral("%1_%2_1").arg(fileName).arg(body.Unit)) +
                          "\n    " + body.Added + ")\n  ";
    }
    // The new bodies go in as a single insertion, which keeps them in the order they have in
    // bodies; Now relies on that order.
    if (!madeBodies.isEmpty()) Edits.emplace_back(D.Node(Symbol).End - 1, D.Node(Symbol).End - 1, madeBodies);
    // What the file holds after the save, in the order it is read.
    Now.clear();
    inReadOrder([&](size_t b) { Now.insert(Now.end(), bodies[b].Now.begin(), bodies[b].Now.end()); });
}

// Expects a component read with the pins of unit 1 and the common ones, and adds the pins of the
// other units. Afterwards a common pin has OwnerPartId 0 and an added one its unit's number. With
// 2 common pins, 3 in unit 1 and 4 in unit 2, the component goes from 5 pins to 9. A symbol of one
// unit, or without its library text, is left alone.
void TakeEveryUnitsPins(TSchComponent& AComponent) {
    if (AComponent.Parts < 2 || AComponent.LibrarySymbol.isEmpty()) return;
    const TSExprDocument d(AComponent.LibrarySymbol);
    // Each body of the first body style: its unit and how many pins it holds.
    std::vector<std::pair<int32_t, size_t>> bodies;
    for (uint32_t sub : d.Children(d.Root())) {
        int32_t unit = 0, style = 0;
        if (d.Head(sub) != "symbol" || !SymbolUnitOf(d.Utf8(d.Item(sub, 1)), unit, style)) continue;
        if (style != 0 && style != 1) continue;
        size_t pins = 0;
        for (uint32_t c : d.Children(sub))
            pins += d.Head(c) == "pin" ? 1 : 0;
        bodies.emplace_back(unit, pins);
    }
    // Whether each pin a unit is read with, in the reader's order, is one of every unit's.
    const auto common = [&](int32_t AUnit) {
        // One flag for each pin, following the bodies in file order. A common body of 2 pins
        // before a unit body of 3 gives true, true, false, false, false; with the bodies the other
        // way round the true ones come last.
        std::vector<bool> flags;
        for (const auto& [unit, pins] : bodies)
            if (unit == 0 || unit == AUnit) flags.insert(flags.end(), pins, unit == 0);
        return flags;
    };
    const auto eachPin = [](const TSchComponent& AUnit, const std::vector<bool>& AFlags, const auto& AVisit) {
        size_t i = 0;
        for (const auto& child : AUnit.Children)
            if (auto* pin = dynamic_cast<TSchPin*>(child.Get()))
                AVisit(*pin, child, i < AFlags.size() && AFlags[i++]);
    };
    eachPin(AComponent, common(1), [](TSchPin& APin, const auto&, bool ACommon) {
        if (ACommon) APin.OwnerPartId = 0;
    });
    std::vector<InterfacePtr<ISch_BasicContainer>> others;
    // Only the units the file has a body of: a unit number says nothing of how many there are.
    std::vector<int32_t> units;
    for (const auto& [unit, pins] : bodies)
        if (unit >= 2 && unit <= std::min(AComponent.Parts, cMaxUnit)) units.push_back(unit);
    std::sort(units.begin(), units.end());
    units.erase(std::unique(units.begin(), units.end()), units.end());
    for (const int32_t u : units) {
        // A unit whose body cannot be read is refused when it is shown, as before; the library
        // still reads, and a save of the symbol's pin edits finds the file holds more pins than
        // were read and says so.
        InterfacePtr<TSchComponent> unit;
        try {
            unit = ComponentOfLibrarySymbol(AComponent.LibrarySymbol, u);
        } catch (const EFileError&) {
            continue;
        }
        eachPin(*unit, common(u), [&](TSchPin& APin, const auto& AChild, bool ACommon) {
            // The common pins are read again with each unit; the component already has them from
            // unit 1, so they are skipped.
            if (ACommon) return;
            // The component the pin was read into is released at the end of this pass, so the pin
            // must point at the one that keeps it.
            APin.Owner = &AComponent;
            APin.OwnerPartId = u;
            others.push_back(AChild);
        });
    }
    AComponent.Children.insert(AComponent.Children.end(), others.begin(), others.end());
}

// ---------------------------------------------------------------- a library pin's edits

namespace {

// Gives the pin the orientation and length with its connection point where it was: the
// body end moves.
void KeepConnection(TSchPin& APin, sch::TRotationBy90 AOrientation, int32_t ALength) {
    // Must be computed before the fields change, as it depends on the old orientation and length.
    // Keeping this point fixed means that wires drawn to it would still meet the pin.
    const sch::TLocation hot = HotPoint(APin.Location, APin.Orientation, APin.PinLength);
    APin.Orientation = AOrientation;
    APin.PinLength = ALength;
    int32_t dx = 0, dy = 0;
    Direction(int32_t(AOrientation), dx, dy);
    APin.Location = sch::TLocation{hot.X - dx * ALength, hot.Y - dy * ALength};
    APin.SetBounds(hot.X, hot.Y, APin.Location.X, APin.Location.Y);
}

} // namespace

void TSchPin::SetState_Name(const QString& AValue) {
    CheckLibraryPin(*this);
    PinName = CheckedPinText(AValue, "name");
}

void TSchPin::SetState_Designator(const QString& AValue) {
    CheckLibraryPin(*this);
    Text = CheckedPinText(AValue, "number");
}

void TSchPin::SetState_Electrical(TPinElectrical AValue) {
    CheckLibraryPin(*this);
    // Keeps to the range that TypeKeyword has keywords for, so a wrong type is reported at the
    // call and not at the save.
    if (AValue < eElectricInput || AValue > eElectricPower)
        throw Exception(QStringLiteral("%1: no KiCad pin type is %2").arg(Described(*this)).arg(int(AValue)));
    Electrical = AValue;
}

void TSchPin::SetState_PinLength(int32_t AValue) {
    CheckLibraryPin(*this);
    // Both limits are allowed; a length of 0 puts the body end on the connection point.
    if (AValue < 0 || AValue > cMaxPinLength)
        throw Exception(QStringLiteral("%1: a pin's length is 0 to %2 mils, not %3")
                            .arg(Described(*this))
                            .arg(cMaxPinLength)
                            .arg(AValue));
    KeepConnection(*this, Orientation, AValue);
}

void TSchPin::SetState_Orientation(sch::TRotationBy90 AValue) {
    CheckLibraryPin(*this);
    if (AValue < sch::eRotate0 || AValue > sch::eRotate270)
        throw Exception(QStringLiteral("%1: a pin points along a quarter turn").arg(Described(*this)));
    KeepConnection(*this, AValue, PinLength);
}

void TSchPin::SetState_IsHidden(bool AValue) {
    CheckLibraryPin(*this);
    Hidden = AValue;
}

void TSchPin::SetState_Description(const QString&) {
    // This setter and the ones below for width, default value, formal type and hidden net name
    // always throw, so a script does not take a value for stored that the file has no place for.
    throw Exception(QStringLiteral("%1: a KiCad pin has no description (the symbol's fields hold text)")
                        .arg(Described(*this)));
}

void TSchPin::SetState_Width(int32_t) {
    throw Exception(QStringLiteral("%1: a KiCad pin has no bus width").arg(Described(*this)));
}

void TSchPin::SetState_DefaultValue(const QString&) {
    throw Exception(QStringLiteral("%1: a KiCad pin has no default value").arg(Described(*this)));
}

void TSchPin::SetState_FormalType(sch::TStdLogicState) {
    throw Exception(QStringLiteral("%1: a KiCad pin has no formal type").arg(Described(*this)));
}

void TSchPin::SetState_ShowName(bool AValue) {
    // Setting the value the pin already shows passes quietly, for a placed pin too; only a real
    // change is refused.
    if (AValue == Texts.ShowName) return;
    throw Exception(
        QStringLiteral("%1: KiCad shows or hides the names of all a symbol's pins at once, in the "
                       "symbol's pin_names")
            .arg(Described(*this)));
}

void TSchPin::SetState_ShowDesignator(bool AValue) {
    if (AValue == Texts.ShowNumber) return;
    throw Exception(QStringLiteral("%1: KiCad shows or hides the numbers of all a symbol's pins at once, in "
                                   "the symbol's pin_numbers")
                        .arg(Described(*this)));
}

void TSchPin::SetState_HiddenNetName(const QString&) {
    throw Exception(QStringLiteral("%1: a hidden KiCad power pin joins the net of its name; rename the pin")
                        .arg(Described(*this)));
}

// ASlot is 0 to 3: inner, outer, inner edge, outer edge. The other three symbols stay, and the
// four together must be a row of cShapes. From a line, a dot at the outer edge gives inverted, and
// a clock at the inner edge then gives inverted clock. Each step must itself be a style: a
// not-logic pin takes the outer edge dot only after its outer symbol was cleared.
TPinShape PinShapeWithSymbol(const TSchPin& APin, int ASlot, sch::TIeeeSymbol AValue) {
    const TShapeSymbols& now = SymbolsOf(APin.Shape);
    sch::TIeeeSymbol wanted[] = {now.Inner, now.Outer, now.InnerEdge, now.OuterEdge};
    wanted[ASlot] = AValue;
    for (size_t i = 0; i < std::size(cShapes); ++i) {
        const TShapeSymbols& s = cShapes[i];
        if (s.Inner == wanted[0] && s.Outer == wanted[1] && s.InnerEdge == wanted[2] &&
            s.OuterEdge == wanted[3]) {
            return TPinShape(i);
        }
    }
    static const char* const cSlotNames[] = {"inner", "outer", "inner edge", "outer edge"};
    throw Exception(QStringLiteral("%1: KiCad has no pin style with IEEE symbol %2 at the %3 (with inner %4, "
                                   "outer %5, inner edge %6, outer edge %7); its styles are a line, "
                                   "inverted (outer edge dot), clock (inner edge), inverted clock, "
                                   "active-low input, active-low clock, active-low output, falling edge "
                                   "clock (outer edge clock) and not logic (outer)")
                        .arg(Described(APin))
                        .arg(int(AValue))
                        .arg(QLatin1String(cSlotNames[ASlot]))
                        .arg(int(wanted[0]))
                        .arg(int(wanted[1]))
                        .arg(int(wanted[2]))
                        .arg(int(wanted[3])));
}

namespace {

// A library pin's style with one of its symbols changed.
void SetPinSymbol(TSchPin& APin, int ASlot, sch::TIeeeSymbol AValue) {
    CheckLibraryPin(APin);
    // The style is assigned only once a match was found, so a refused symbol leaves the pin's
    // style as it was.
    APin.Shape = PinShapeWithSymbol(APin, ASlot, AValue);
}

[[noreturn]] void NoSwapIds(const TSchPin& APin) {
    throw Exception(QStringLiteral("%1: a KiCad pin has no swap identifiers").arg(Described(APin)));
}

} // namespace

// The four symbols are not stored but derived from Shape, so setting one through the setters below
// can never leave them out of step with the style that is saved.
sch::TIeeeSymbol TSchPin::GetState_Symbol_Inner() {
    return SymbolsOf(Shape).Inner;
}
sch::TIeeeSymbol TSchPin::GetState_Symbol_Outer() {
    return SymbolsOf(Shape).Outer;
}
sch::TIeeeSymbol TSchPin::GetState_Symbol_InnerEdge() {
    return SymbolsOf(Shape).InnerEdge;
}
sch::TIeeeSymbol TSchPin::GetState_Symbol_OuterEdge() {
    return SymbolsOf(Shape).OuterEdge;
}
void TSchPin::SetState_Symbol_Inner(sch::TIeeeSymbol AValue) {
    SetPinSymbol(*this, 0, AValue);
}
void TSchPin::SetState_Symbol_Outer(sch::TIeeeSymbol AValue) {
    SetPinSymbol(*this, 1, AValue);
}
void TSchPin::SetState_Symbol_InnerEdge(sch::TIeeeSymbol AValue) {
    SetPinSymbol(*this, 2, AValue);
}
void TSchPin::SetState_Symbol_OuterEdge(sch::TIeeeSymbol AValue) {
    SetPinSymbol(*this, 3, AValue);
}
void TSchPin::SetState_SwapIdPart(const QString&) {
    NoSwapIds(*this);
}
void TSchPin::SetState_SwapIdPin(const QString&) {
    NoSwapIds(*this);
}
void TSchPin::SetState_SwapIdPartPin(const QString&) {
    NoSwapIds(*this);
}
void TSchPin::SetState_SwapIdPair(const QString&) {
    NoSwapIds(*this);
}

void TSchComponent::AddSchObject(const InterfacePtr<ISch_BasicContainer>& AObject) {
    auto* pin = dynamic_cast<TSchPin*>(AObject.Get());
    if (pin && Sheet)
        throw Exception(
            QStringLiteral("%1: a placed symbol's pins come from its library's symbol").arg(Text));
    Children.push_back(AObject);
    auto* library = dynamic_cast<TSchLibrary*>(Owner);
    // For other objects, and for a component that no library owns, adding the child is all that
    // happens here.
    if (!pin || !library) return;
    // The library answers the pin's handle, and shows it with the unit it edits.
    pin->Owner = this;
    // A pin made for another unit keeps it; one made for none goes to the first.
    if (Parts < 2)
        pin->OwnerPartId = 0;
    else if (pin->OwnerPartId < 1 || pin->OwnerPartId > Parts)
        pin->OwnerPartId = 1;
    // Live holds plain addresses, and a cast between interfaces can change an address. Going
    // through ISch_BasicContainer gives the same one that RemoveSchObject erases.
    library->Live.insert(static_cast<IInterface*>(static_cast<ISch_BasicContainer*>(pin)));
}

void TSchComponent::RemoveSchObject(const InterfacePtr<ISch_BasicContainer>& AObject) {
    if (dynamic_cast<TSchPin*>(AObject.Get()) && Sheet)
        throw Exception(
            QStringLiteral("%1: a placed symbol's pins come from its library's symbol").arg(Text));
    // Removes by identity. The snapshot in PinsRead is left alone: the next save finds the pin
    // there but not among the children, and takes its node out of the file.
    std::erase_if(Children, [&](const auto& c) { return c.Get() == AObject.Get(); });
    if (auto* library = dynamic_cast<TSchLibrary*>(Owner))
        library->Live.erase(static_cast<IInterface*>(AObject.Get()));
}

} // namespace sch_editor
