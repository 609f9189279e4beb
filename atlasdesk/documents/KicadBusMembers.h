// The members of KiCad's group buses joined across a flattened design. A group bus
// ("FIFO{D[0..7] ~{RXF}}", "TARGET_C{TYPE_C}" of a bus alias, "{SDA SCL}") carries each of its
// signals under the member's name on its sheet ("FIFO.D0", "TARGET_C.SDA", "SDA"); where the
// bus crosses sheets (a sheet pin and its hierarchical label, the bus wire between sheet
// pins, global labels of one name) its members of one name ("D0") are one net, whatever the
// bus is called on each sheet. KiCad names such a net after the member of the bus's own
// name (its strongest label, as for any net), unless a global label or power pin of the
// member's nets names it.
#pragma once

#include <QSet>
#include <QString>

namespace atlasdesk {

class TDocumentFlattened;
class TSourceDocument;

// Joins the member nets of every group bus of a flattened KiCad design (nothing for a design
// of other sheets) and names them; the nets it empties stay in the list, empty.
void JoinKicadBusMembers(TDocumentFlattened& Flattened);

// The names of the member labels ("FIFO.D0") of the group buses that a KiCad sheet's ports,
// sheet pins and global labels carry off it; none for a sheet of another kind.
QSet<QString> KicadBusMembersLeavingSheet(const TSourceDocument& Sheet);

} // namespace atlasdesk
