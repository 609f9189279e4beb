// Names from schematics (nets, ports, pins, instances) turned into legal HDL identifiers,
// the one rule that the netlist writers and the HDL documents write and compare names by.
#pragma once

#include <QString>

namespace atlasdesk {

// Letters and digits stay; "+" and "-" become "PLUS" and "MINUS"; every other run of
// characters becomes one "_"; a name that does not begin with a letter, "+" or "-" gets
// "X_" in front; one trailing "_" goes; nothing left gives "UNDEFINED".
QString MakeHdlIdentifier(const QString& Name);

} // namespace atlasdesk
