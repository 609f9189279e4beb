// The declaration with which an HDL document uses a core: "Pennant:CreateDeclarationFromSheet"
// (DocumentPath, the core's top file) for the HDL document of the context view. A VHDL
// document gets a component declaration: a VHDL core's entity header taken as it is written,
// another core's ports (the workspace's model of a netlist) as std_logic signals and vectors.
// The declaration goes on the clipboard and a box says where to paste it, since the text
// editor owns the document's text; a Verilog document needs none, and the box says so.
#pragma once

#include <QString>

#include "rtl/binding/Rt_ProcessCall.h"
#include "rtl/idl/ClientServerInterfaces.h"

namespace pennant {

// The component declaration of the first entity of a VHDL text: its name and its generic and
// port clauses as written, comments dropped; empty when the text declares no entity.
QString ComponentFromVhdlEntity(const QString& Vhdl);

void RunCreateDeclarationFromSheet(const InterfacePtr<IServerDocumentView>& Context, TProcessCall& Call);

} // namespace pennant
