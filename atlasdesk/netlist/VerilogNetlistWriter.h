// The Verilog netlist of a compiled schematic sheet: a module of the sheet's ports, wires,
// instances and assignments, and an empty module for every kind of part on it.
#pragma once

#include <QString>

#include "rtl/idl/WorkspaceInterfaces.h"

namespace atlasdesk {

// As WriteVHDLNetlist, in Verilog.
bool WriteVerilogNetlist(const InterfacePtr<IDocument>& Document, const QString& FileName);

} // namespace atlasdesk
