// The units of a KiCad sheet placed more than once, per placement. KiCad keeps each placed
// symbol's unit per placement in the root sheet's symbol_instances: one symbol of a sheet
// placed twice may be unit A of a part in one placement and unit B in the other (the two
// halves of a dual op-amp, one per channel). The sheet is read once, with the first
// placement's units; each other placement's copy takes its own.
#pragma once

namespace atlasdesk {

class TSourceDocument;

// Gives each part of the physical copy of a KiCad sheet placed more than once the unit the
// root records for it there: each pin of the sheet's unit on its net becomes the pin of the
// recorded unit at the same place of the library symbol (the units of one symbol are drawn
// alike); one with no pin of that unit at its place leaves its net, and a pin all units share
// stays. Nothing changes for a unit the symbol does not have.
void ApplyKicadPlacementUnits(TSourceDocument& Physical);

} // namespace atlasdesk
