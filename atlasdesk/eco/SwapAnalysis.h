// The pin and gate swap analysis: after a comparison has filled a change manager with
// node modifications (a pin removed from one net, added to another), the pairs that stand
// for one pin moving are found and, where the schematic pins' swap ids allow it, replaced
// by fewer and higher-level modifications:
//   - whole gates whose pin-net pattern moved to another gate of the same part: one
//     "Change Sub-Part ID" per gate (the gates form a cycle of exchanges);
//   - pins of one net that traded places: "Change Pin Names", when the first project
//     allows swapping by pin;
//   - every other pin move the swap ids allow: "Move Pins To Different Nets".
// The node modifications replaced leave the manager's list; all others stay.
#pragma once

#include <QString>

namespace atlasdesk {

class TChangeManager;
class TNetItem;
class TProject;

// Swap ids of a pin, trimmed; a part or part-pin id "0" counts as empty. Read from the
// schematic editor's pin behind the model pin; without one, the model pin's own ids.
struct TPinSwapIds {
    QString Pin;
    QString Part;
    QString PartPin;
};
TPinSwapIds PinSwapIds(const TNetItem* Pin);

// Runs the analysis on the manager's modifications; nothing happens unless both projects
// are compiled (have a flattened document).
void AnalysePinSwaps(TChangeManager& ChangeManager, TProject* Project1, TProject* Project2);

} // namespace atlasdesk
