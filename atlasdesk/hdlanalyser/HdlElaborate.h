// Elaboration of a library into netlists: one netlist per entity (with its latest
// architecture) and per module. Ports and signals become nets bit by bit (a bit of the bus
// d is the net d[3]); instances refer to the netlist they instantiate and connect each
// port bit that is associated to the net of the instantiating netlist. An instance of
// something declared nowhere in the library (a gate primitive, a component without an
// entity) refers to a netlist made up for it, with no source position and flag 1. A
// module or entity that instantiates itself, directly or through others, is an error at
// each instance on the cycle.
#pragma once

#include "atlasdesk/hdlanalyser/HdlDesign.h"

namespace hdlanalyser {

// Elaborates Library into Db.Elaborated; true when no error was found.
bool ElaborateLibrary(TDesignDatabase& Db, const QString& Library);

} // namespace hdlanalyser
