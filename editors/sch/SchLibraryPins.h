// The pins of a symbol library's symbols as the library tools and scripts edit them: a pin's
// name, number, electrical type, length, side, visibility and graphic style changed, a pin
// added or removed, and the library's file written with just those changes (every other byte
// as read). The pins edited are those of every unit of the symbol's first body style, each
// with its unit (0 for those all units share); KiCad keeps no description, width or default
// value of a pin, so those are refused with the reason, as is a pin of a placed symbol (it
// changes in its library).
#pragma once

#include <cstdint>
#include <tuple>
#include <vector>

#include <QByteArray>
#include <QString>

#include "editors/sch/SchObjects.h"

class TSExprDocument;

namespace sch_editor {

// A pin of a library symbol as its file holds it, in the file's order.
struct TReadPin {
    InterfacePtr<ISch_BasicContainer> Pin;
    QString Number, Name;
    TPinElectrical Electrical = eElectricPassive;
    int32_t Length = 0;
    bool Hidden = false;
    sch::TRotationBy90 Orientation = sch::eRotate0;
    sch::TLocation Location;
    TPinShape Shape = ePinLine;
    int32_t Unit = 0; // 0: a pin of every unit
};

// A length of mils as a KiCad file writes millimetres (up to four decimals, no trailing zeros).
QByteArray MmText(int32_t AMils);

// The pin's "(pin ...)" item as KiCad writes it in a symbol's body whose anchor is AAnchor;
// raises with the reason for a name, number or type KiCad cannot hold.
QByteArray NewPinNode(const TSchPin& APin, const sch::TLocation& AAnchor);

// The pin style a KiCad shape token names; false (and Shape left) for one it does not know.
bool PinShapeOf(QByteArrayView AToken, TPinShape& Shape);

// The component's pins as they are now, which a save compares with the model.
std::vector<TReadPin> ReadPinsOf(const TSchComponent& AComponent);

// Whether any of the component's pins changed, was added or removed since Read was taken.
bool PinsEdited(const TSchComponent& AComponent, const std::vector<TReadPin>& Read);

// Byte edits of a file: [begin, end) and what stands there now.
using TByteEdits = std::vector<std::tuple<uint32_t, uint32_t, QByteArray>>;

// Adds to Edits the changes of the component's pins since Read was taken, made to its symbol
// (node Symbol of D); Now is what Read is to be after the save. EFileError names the
// symbol, the pin and why the file cannot hold what was asked.
void AddPinEdits(const TSExprDocument& D, uint32_t Symbol, const TSchComponent& AComponent,
                 const std::vector<TReadPin>& Read, TByteEdits& Edits, std::vector<TReadPin>& Now);

// The pin's component when it is a library's, whose save writes the pin's edits; raises with
// the reason for a pin of a placed symbol.
void CheckLibraryPin(const TSchPin& APin);

// Gives a library symbol of several units the pins of every unit after its first's (read
// with the first), each with its unit; the pins all units share get unit 0.
void TakeEveryUnitsPins(TSchComponent& AComponent);

// The pin's style with one of its IEEE symbols (Slot: inner, outer, inner edge, outer edge)
// changed; raises with the reason for a combination KiCad draws no style for.
TPinShape PinShapeWithSymbol(const TSchPin& APin, int ASlot, sch::TIeeeSymbol AValue);

// A pin name or number KiCad can hold; raises with the reason for one it cannot.
QString CheckedPinText(const QString& AText, const char* AWhat);

// The component is a symbol of a library document.
bool InSymbolLibrary(const TSchComponent& AComponent);

} // namespace sch_editor
