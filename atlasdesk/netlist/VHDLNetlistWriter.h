// The VHDL netlist of a compiled schematic sheet: an entity of the sheet's ports and a
// structural architecture of its parts and sub-sheets.
#pragma once

#include <QString>

#include "rtl/idl/WorkspaceInterfaces.h"

namespace atlasdesk {

// Writes the netlist to FileName through a temporary file beside it; raises on a failing
// model call or file operation (FileName then stays as it was). False when FileName is
// locked by another user (reported, nothing written).
bool WriteVHDLNetlist(const InterfacePtr<IDocument>& Document, const QString& FileName);

} // namespace atlasdesk
