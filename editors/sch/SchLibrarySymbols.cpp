/*
 * Turns a component built in memory into the text of a KiCad library symbol. SymbolText makes one
 * pass over the children, collecting the drawings and pins as text by unit and body style, the
 * fields by name, and the box they cover; only then does it write the header, the fields placed
 * around that box, and the bodies. Positions are written relative to the component's Location.
 * Whatever cannot be written raises before any text is returned, so a caller gets a whole symbol
 * or none. The name and description setters accept only a component with neither a sheet nor a
 * library symbol.
 */
#include "editors/sch/SchLibrarySymbols.h"

#include <algorithm>
#include <climits>
#include <map>
#include <set>

#include "editors/sch/SchComponentPainter.h"
#include "editors/sch/SchLibraryPins.h"
#include "editors/sch/SchUnits.h"
#include "platform/Exception.h"
#include "rtl/util/Rt_SExpression.h"

namespace sch_editor {

namespace {

// KiCad's font of 1.27 mm draws its widest letters about as wide as high.
constexpr int32_t cLibraryLetterWidth = 50;
// Fields stand this far above and below the body.
constexpr int32_t cFieldGap = 50;

// Leaves the "(effects" item open so that a justification or "hide" can follow; whoever uses it
// must add the closing parenthesis.
const QByteArray cFont = "(effects (font (size 1.27 1.27))";

// Gives a closed item with the offset from the anchor: X 150 with an anchor at 100 is 50 mils,
// written 1.27. Callers that need an angle chop the last parenthesis and append " 0)".
QByteArray Point(const char* AHead, const sch::TLocation& AAt, const sch::TLocation& AAnchor) {
    return QByteArray("(") + AHead + ' ' + MmText(AAt.X - AAnchor.X) + ' ' + MmText(AAt.Y - AAnchor.Y) + ')';
}

QByteArray Property(const QString& AName, const QString& AValue, int32_t AId, const QByteArray& AAt,
                    bool AHidden, bool ALeft = false) {
    // AAt must be a complete "(at ...)" item. The parenthesis after "hide" closes the effects left
    // open by cFont, the last one the property.
    return "    (property " + TSExprDocument::Quote(AName) + ' ' + TSExprDocument::Quote(AValue) + " (id " +
           QByteArray::number(AId) + ") " + AAt + "\n      " + cFont + (ALeft ? " (justify left)" : "") +
           (AHidden ? " hide" : "") + ")\n    )\n";
}

// A pin whose getter raises counts as showing its name, so an unanswered question never hides the
// names of the whole symbol.
bool ShowsName(TSchPin& APin) {
    try {
        return APin.GetState_ShowName();
    } catch (const Exception&) {
        return true;
    }
}

// Falls back to shown for the same reason as ShowsName.
bool ShowsNumber(TSchPin& APin) {
    try {
        return APin.GetState_ShowDesignator();
    } catch (const Exception&) {
        return true;
    }
}

// Where a pin's line ends away from the body.
sch::TLocation PinTip(const TSchPin& APin) {
    // The tables are indexed by quarter turns, and the mask keeps the index within 0 to 3. A pin
    // at (0, 0) of length 200 and orientation 1 ends at (0, 200).
    static const int32_t dx[] = {1, 0, -1, 0}, dy[] = {0, 1, 0, -1};
    const int32_t q = int32_t(APin.Orientation) & 3;
    return sch::TLocation{APin.Location.X + dx[q] * APin.PinLength, APin.Location.Y + dy[q] * APin.PinLength};
}

QString Named(const TSchComponent& AComponent) {
    return AComponent.Text.isEmpty() ? QStringLiteral("a symbol without a name") : AComponent.Text;
}

} // namespace

// Counts UTF-16 units, not drawn glyphs: "DATA" is 4 * 50 = 200 mils wide.
int32_t LibraryTextWidth(const QString& AText) {
    return int32_t(AText.size()) * cLibraryLetterWidth;
}

// A mark that follows its text is measured from the text, growing right and up from Location:
// "RST" at (0, 0) covers 0 to 150 across and 0 to 50 up.
sch::TCoordRect TSchMark::BoundingRectangle() {
    if (!FollowsText) return TSchGraphicalT::BoundingRectangle();
    sch::TCoordRect r;
    r.Left = Location.X;
    r.Bottom = Location.Y;
    r.Right = Location.X + LibraryTextWidth(Text);
    r.Top = Location.Y + cLibraryLetterWidth;
    return r;
}

QString CheckedSymbolName(const QString& AName) {
    // Trimming serves this test only; a name with spaces around it is returned with them.
    if (AName.trimmed().isEmpty())
        throw EFileError(QStringLiteral("a library symbol needs a name (its library reference)"));
    // The first character refused decides the reason given. In the message it is replaced by "?"
    // throughout, so a control character does not end up in the text shown.
    for (const QChar c : AName)
        if (c.category() == QChar::Other_Control || c == u':')
            throw EFileError(QStringLiteral("the symbol name \"%1\" holds %2, which KiCad does not keep in a "
                                            "symbol's name")
                                 .arg(QString(AName).replace(c, u'?'),
                                      c == u':' ? QStringLiteral("a \":\" (it parts a library's nickname "
                                                                 "from the name)")
                                                : QStringLiteral("a control character")));
    return AName;
}

QString KicadOverbarName(const QString& AName) {
    if (!AName.contains(u'\\')) return AName;
    // Each barred character is followed by a backslash; a run of them is one bar.
    QString out, run;
    for (qsizetype i = 0; i < AName.size(); ++i) {
        // A character is barred when a backslash follows it, and the extra step of i skips that
        // backslash. "R\S\T\" gathers RST into one run, "A\B" gives "~{A}B", and a backslash with
        // no character of its own before it is copied as it is.
        const bool barred = i + 1 < AName.size() && AName[i + 1] == u'\\' && AName[i] != u'\\';
        if (barred) {
            run += AName[i];
            ++i;
            continue;
        }
        // Closing the run also clears it, both under the one condition, so the next barred
        // character starts a new bar.
        if (!run.isEmpty()) out += QStringLiteral("~{") + run + u'}', run.clear();
        out += AName[i];
    }
    if (!run.isEmpty()) out += QStringLiteral("~{") + run + u'}';
    return out;
}

QByteArray EmptySymbolLibrary() {
    return "(kicad_symbol_lib (version 20211014) (generator rackmere)\n)\n";
}

QByteArray SymbolText(const TSchComponent& AComponent) {
    const QString name = CheckedSymbolName(AComponent.Text);
    const auto refuse = [&](const QString& AWhy) {
        // Always raises, so code after a call to it relies on the refused case not getting there.
        throw EFileError(QStringLiteral("the symbol %1 cannot be written: %2").arg(Named(AComponent), AWhy));
    };
    const sch::TLocation anchor = AComponent.Location;
    // The body's box: what the fields stand above and below.
    int32_t left = INT_MAX, right = INT_MIN, bottom = INT_MAX, top = INT_MIN;
    // The box starts inverted, which makes the first point set all four sides and lets an
    // untouched box be recognised later.
    const auto extend = [&](const sch::TLocation& P) {
        left = std::min(left, P.X), right = std::max(right, P.X);
        bottom = std::min(bottom, P.Y), top = std::max(top, P.Y);
    };
    // Bodies by unit and body style, in that order.
    std::map<std::pair<int32_t, int32_t>, QByteArray> bodies;
    // Returns the text buffer of one body for the caller to append to, creating it on first use. A
    // negative unit becomes 0, the shared one, and a unit above the symbol's count is refused.
    const auto bodyOf = [&](int32_t AUnit, int32_t AMode, bool APin) -> QByteArray& {
        int32_t unit = std::max(0, AUnit);
        // A pin of a symbol of one unit is the unit's, as KiCad's editor places it.
        if (APin && AComponent.Parts <= 1) unit = 1;
        if (unit > std::max(1, AComponent.Parts))
            refuse(
                QStringLiteral("an object is of unit %1 of %2").arg(unit).arg(std::max(1, AComponent.Parts)));
        // The model counts body styles from 0 and the file from 1, with higher ones held at 2. A
        // shared rectangle of mode 0 lands in "_0_1", the pin of a one-unit symbol in "_1_1".
        return bodies[{unit, std::clamp(AMode + 1, 1, 2)}];
    };
    QString designator = QStringLiteral("U"), value, footprint, datasheet;
    bool hasValue = false;
    std::vector<const TSchParameter*> fields;
    std::set<QString> fieldNames;
    // Both flags start true and are cleared by the first pin that shows its text; anyPin keeps a
    // symbol without pins from being marked as hiding them.
    bool allNamesHidden = true, allNumbersHidden = true, anyPin = false;
    for (const auto& child : AComponent.Children) {
        ISch_BasicContainer* object = child.Get();
        if (auto* pin = dynamic_cast<TSchPin*>(object)) {
            anyPin = true;
            allNamesHidden = allNamesHidden && !ShowsName(*pin);
            allNumbersHidden = allNumbersHidden && !ShowsNumber(*pin);
            // Both ends of the pin count, so the fields stand clear of the pin lines and not just
            // of the body.
            extend(pin->Location);
            extend(PinTip(*pin));
            // A refusal from bodyOf already names the symbol and passes through unchanged; any
            // other Exception, such as one from NewPinNode, is reworded by refuse to name it.
            try {
                bodyOf(pin->OwnerPartId, pin->DisplayMode, true) +=
                    "      " + NewPinNode(*pin, anchor) + '\n';
            } catch (const EFileError&) {
                throw;
            } catch (const Exception& e) {
                refuse(e.Message());
            }
        } else if (auto* rectangle = dynamic_cast<TSchRectangle*>(object)) {
            extend(rectangle->Location);
            extend(rectangle->Corner);
            bodyOf(rectangle->OwnerPartId, rectangle->DisplayMode, false) +=
                "      (rectangle " + Point("start", rectangle->Location, anchor) + ' ' +
                Point("end", rectangle->Corner, anchor) +
                "\n        (stroke (width 0.254) (type default) (color 0 0 0 0))\n        (fill (type " +
                (rectangle->Solid ? "background" : "none") + "))\n      )\n";
        } else if (auto* line = dynamic_cast<TSchLine*>(object)) {
            extend(line->Location);
            extend(line->Corner);
            bodyOf(line->OwnerPartId, line->DisplayMode, false) +=
                "      (polyline\n        (pts " + Point("xy", line->Location, anchor) + ' ' +
                Point("xy", line->Corner, anchor) +
                ")\n        (stroke (width 0) (type default) (color 0 0 0 0))\n        (fill (type none))\n  "
                "    )\n";
        } else if (auto* drawing = dynamic_cast<TSchDrawing*>(object)) {
            // Fewer than two vertices make no line, so such a drawing is refused along with
            // circles.
            if (drawing->Circle || drawing->Vertices.size() < 2)
                refuse(QStringLiteral("a circle or arc is kept only as KiCad read it"));
            QByteArray points;
            for (const sch::TLocation& v : drawing->Vertices) {
                extend(v);
                points += (points.isEmpty() ? "" : " ") + Point("xy", v, anchor);
            }
            bodyOf(drawing->OwnerPartId, drawing->DisplayMode, false) +=
                "      (polyline\n        (pts " + points +
                ")\n        (stroke (width 0) (type default) (color 0 0 0 0))\n        (fill (type " +
                (drawing->Filled ? "background" : "none") + "))\n      )\n";
        } else if (auto* text = dynamic_cast<TSchMark*>(object); text && text->ObjectId == sch::eLabel) {
            extend(text->Location);
            // The text is justified left so that it begins at Location, where TSchMark's rectangle
            // also starts.
            bodyOf(text->OwnerPartId, text->DisplayMode, false) +=
                "      (text " + TSExprDocument::Quote(text->Text) + ' ' +
                Point("at", text->Location, anchor).chopped(1) + " 0)\n        " + cFont +
                " (justify left))\n      )\n";
        } else if (auto* reference = dynamic_cast<TSchDesignator*>(object)) {
            // The library keeps the prefix; a placement numbers it.
            QString prefix = reference->Text;
            while (prefix.endsWith(u'?'))
                prefix.chop(1);
            if (!prefix.trimmed().isEmpty()) designator = prefix;
        } else if (auto* field = dynamic_cast<TSchParameter*>(object)) {
            // The comment supplies the value only while no Value parameter has been met, and a
            // later Value replaces it, so the order of the children does not matter. Skipping the
            // rest keeps the comment out of the name checks below.
            if (field == AComponent.Comment) {
                if (!field->Text.isEmpty() && !hasValue) value = field->Text;
                continue;
            }
            if (field->Name.trimmed().isEmpty()) refuse(QStringLiteral("a parameter has no name"));
            if (field->Name == QLatin1String("Reference"))
                refuse(QStringLiteral(
                    "the Reference field is the designator; a parameter of that name has no place"));
            // The standard names go through this set too, so a second Footprint is refused and
            // does not silently replace the first. Names differing in case count as different.
            if (!fieldNames.insert(field->Name).second)
                refuse(
                    QStringLiteral("two parameters are named %1; a KiCad symbol has one field of each name")
                        .arg(field->Name));
            if (field->Name == QLatin1String("Value"))
                value = field->Text, hasValue = true;
            else if (field->Name == QLatin1String("Footprint"))
                footprint = field->Text;
            else if (field->Name == QLatin1String("Datasheet"))
                datasheet = field->Text;
            else if (field->Name == QLatin1String("ki_description"))
                refuse(QStringLiteral("ki_description is the symbol's description; set that instead"));
            else
                fields.push_back(field);
        } else if (object->GetState_ObjectId() != sch::eImplementation) {
            // Implementation objects are passed over without text; any other kind not handled
            // above stops the write, so nothing of the symbol is lost unnoticed.
            refuse(
                QStringLiteral("a KiCad symbol holds no object of kind %1").arg(object->GetState_ObjectId()));
        }
    }
    // Covers a missing value as well as a Value parameter whose text is empty.
    if (value.isEmpty()) value = name;
    // Still inverted means that no child had a position; the fields then stand around the anchor.
    if (left > right) left = right = anchor.X, bottom = top = anchor.Y;

    QByteArray out = "  (symbol " + TSExprDocument::Quote(name);
    // The flag speaks for the whole symbol, so it is written only when every pin hides its number;
    // the names follow the same rule.
    if (anyPin && allNumbersHidden) out += " (pin_numbers hide)";
    out += QByteArray(" (pin_names (offset 1.016)") + (anyPin && allNamesHidden ? " hide" : "") + ')';
    out += " (in_bom yes) (on_board yes)\n";
    // With a body from 0 to 300, Reference stands at 350 and Value at -100; the further 50 below
    // leaves room for the letters' height.
    const sch::TLocation above{left, top + cFieldGap}, below{left, bottom - cFieldGap - 50};
    out += Property(QStringLiteral("Reference"), designator, 0, Point("at", above, anchor).chopped(1) + " 0)",
                    false, true);
    out += Property(QStringLiteral("Value"), value, 1, Point("at", below, anchor).chopped(1) + " 0)", false,
                    true);
    out += Property(QStringLiteral("Footprint"), footprint, 2, "(at 0 0 0)", true);
    out += Property(QStringLiteral("Datasheet"), datasheet, 3, "(at 0 0 0)", true);
    // Ids 0 to 3 belong to the four fields above, so two parameters take 4 and 5 and the
    // description 6.
    int32_t id = 4;
    for (const TSchParameter* field : fields)
        out += Property(field->Name, field->Text, id++, "(at 0 0 0)", field->Hidden);
    if (!AComponent.Description.isEmpty())
        out += Property(QStringLiteral("ki_description"), AComponent.Description, id++, "(at 0 0 0)", true);
    // The map's order puts the shared unit 0 first, then each unit with its body styles in turn.
    for (const auto& [key, items] : bodies)
        out += "    (symbol " +
               TSExprDocument::Quote(QStringLiteral("%1_%2_%3").arg(name).arg(key.first).arg(key.second)) +
               '\n' + items + "    )\n";
    return out + "  )";
}

void TSchComponent::SetState_LibReference(const QString& AValue) {
    // Only a symbol not yet in a file: one read keeps the name its file and its placements use.
    if (Sheet || !LibrarySymbol.isEmpty())
        throw Exception(
            QStringLiteral("%1: a symbol of a KiCad file keeps its name (rename it in its library "
                           "with KiCad's symbol editor)")
                .arg(Text));
    // The check raises before the assignment, so a refused name leaves the old one in place.
    Text = CheckedSymbolName(AValue);
}

void TSchComponent::SetState_ComponentDescription(const QString& AValue) {
    // The same condition as for the name. An empty description is accepted, and SymbolText then
    // writes no ki_description field.
    if (Sheet || !LibrarySymbol.isEmpty())
        throw Exception(
            QStringLiteral("%1: a symbol's description changes in its library's symbol").arg(Text));
    Description = AValue;
}

} // namespace sch_editor
