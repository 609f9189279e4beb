// The two entry points of the HDL netlist writers: each writes the netlist of a schematic
// document, read through its IDocument's signal manager and the signal interfaces, to a
// file. A writer installed here stands in for the language's own one.
#pragma once

#include <functional>

#include <QString>

#include "rtl/idl/WorkspaceInterfaces.h"

namespace atlasdesk {

using THDLNetlistWriter =
    std::function<void(const InterfacePtr<IDocument>& Document, const QString& FileName)>;

// Installs a stand-in writer of each language; an empty one brings back the real writer.
void SetVHDLNetlistWriter(THDLNetlistWriter Writer);
void SetVerilogNetlistWriter(THDLNetlistWriter Writer);

// False when the target is locked by another user; a writer's failure is raised.
bool GenerateVHDLNetlist(const InterfacePtr<IDocument>& Document, const QString& FileName);
bool GenerateVerilogNetlist(const InterfacePtr<IDocument>& Document, const QString& FileName);

} // namespace atlasdesk
