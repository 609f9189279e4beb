// The names a KiCad board gives the nets of KiCad sheets, for the board's editor to write a net
// a change order adds or renames as KiCad's own update would.
#pragma once

#include <QString>

namespace atlasdesk {

class TNet;

// A global label's or power symbol's own name, a local one behind the path of sheet names to
// its sheet ("/12Vext" on the root, "/ampli_ht_vertical/PIEZO_IN" below it), a pin's
// "Net-(R1-Pad2)"; empty for a net of other sheets.
QString KicadBoardNetName(const TNet& Net);

} // namespace atlasdesk
