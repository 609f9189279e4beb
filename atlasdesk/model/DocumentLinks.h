// Document-wide back-links: net items to the nets that own them (logical and physical),
// and the links between items of different levels of the hierarchy, set and cleared as
// the readers and the project's hierarchy reset need them. Also the annotation scope
// that an options text names.
#pragma once

#include <cstdint>

#include <QString>

namespace atlasdesk {

class TSourceDocument;

// Every item of every net, then of every harness net, takes that net as its logical owner;
// an item on two nets ends with the later one.
void LinkNetItemsToNets(TSourceDocument& Document);
// The same walk for the physical owner.
void LinkNetItemsToPhysicalNets(TSourceDocument& Document);
void ClearPhysicalNetLinks(TSourceDocument& Document);
// Clears both ends of the link of every sheet entry and every component pin.
void ClearLinkObjects(TSourceDocument& Document);

} // namespace atlasdesk
