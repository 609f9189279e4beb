#include "atlasdesk/documents/KicadPlacementUnits.h"

#include <algorithm>
#include <map>

#include <QSet>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "rtl/util/Rt_KicadHierarchy.h"
#include "rtl/util/Rt_KicadNames.h"

namespace atlasdesk {

namespace {

// The library symbol a KiCad part shows, by its name in the sheet's lib_symbols.
QString LibrarySymbolOf(const TPart& Part) {
    if (Part.DesignItemID.isEmpty()) return Part.LibraryIdentifier;
    return Part.LibraryIdentifier.isEmpty() ? Part.DesignItemID
                                            : Part.LibraryIdentifier + u':' + Part.DesignItemID;
}

// The part takes the unit: each pin of its unit becomes the pin of that unit at the same place
// of the symbol (number, name and type), on the same net; a pin every unit shares stays.
void TakeUnit(TPart& Part, int32_t Unit, const std::vector<TKicadLibraryPin>& Pins) {
    std::map<QString, const TKicadLibraryPin*> taken; // the unit's pin number -> the other's pin
    QSet<QString> own;                                // the numbers of the unit's own pins
    for (const TKicadLibraryPin& pin : Pins) {
        if (pin.Unit != Part.PartID) continue;
        own.insert(pin.Number);
        for (const TKicadLibraryPin& other : Pins)
            if (other.Unit == Unit && other.X == pin.X && other.Y == pin.Y) {
                taken.emplace(pin.Number, &other);
                break;
            }
    }
    if (taken.empty()) return;
    const int32_t from = Part.PartID;
    for (int32_t i = 0; i < Part.Pins.GetCount(); ++i) {
        auto* pin = static_cast<TNetItem*>(Part.Pins.GetItem(i));
        if (!pin || pin->PartID != from) continue;
        pin->PartID = Unit;
        const auto found = taken.find(pin->PinNumber);
        if (found == taken.end()) {
            // A pin of the sheet's unit alone, which the other unit has nowhere there, leaves its
            // net; a pin every unit shares stays.
            if (own.contains(pin->PinNumber) && pin->OwnerNetLogical) {
                std::erase(pin->OwnerNetLogical->AllNetItems, pin);
                pin->OwnerNetLogical = nullptr;
                pin->Inferred = true;
            }
            continue;
        }
        pin->Id = pin->PinNumber = found->second->Number;
        pin->PinName = found->second->Name == QLatin1String("~") ? QString() : found->second->Name;
        pin->Electrical = KicadPinElectrical(found->second->Type);
        pin->ComputeIdChecksums();
    }
    Part.PartID = Unit;
    // The pins' lists are sorted by their numbers.
    if (TConnectiveList* list = Part.PinListsByDisplayMode.GetList(Part.DisplayMode)) list->Resort();
    Part.RebuildPinsForDisplayMode();
}

} // namespace

void ApplyKicadPlacementUnits(TSourceDocument& Physical) {
    const TSourceDocument* sheet = Physical.LogicalDocument;
    if (!Physical.IsPhysical || !sheet || sheet == &Physical || sheet->PhysicalDocumentCount < 2 ||
        !NamesNetsAsKicad(&Physical))
        return;
    const QString root = KicadRootSheetAbove(sheet->FullPath());
    if (root.isEmpty()) return;
    const std::map<QString, int> units = KicadRecordedUnits(root);
    if (units.empty()) return;
    // The placement's sheet path as the root writes it ("/<sheet uuid>/...").
    const QString path = QString(Physical.PhysicalInstanceUniqueIdPath).replace(u'\\', u'/').toLower();
    for (int32_t i = 0; i < Physical.Parts.GetCount(); ++i) {
        auto* part = static_cast<TPart*>(Physical.Parts.GetItem(i));
        if (!part || !part->HasUniqueIdName()) continue;
        if (const auto found = units.find(path + u'/' + part->UniqueIdName.toLower());
            found != units.end() && found->second != part->PartID)
            TakeUnit(*part, found->second, KicadLibraryPins(sheet->FullPath(), LibrarySymbolOf(*part)));
    }
}

} // namespace atlasdesk
