// The two entry points of the HDL netlist writers: each writes the netlist of a schematic
// document, read through its IDocument's signal manager and the signal interfaces, to a
// file. The writers install themselves here; with none installed a request fails.
#pragma once

#include <functional>

#include <QString>

#include "rtl/idl/WorkspaceInterfaces.h"

namespace atlasdesk {

using THDLNetlistWriter =
    std::function<void(const InterfacePtr<IDocument>& Document, const QString& FileName)>;

// Installs (or, with an empty writer, removes) the writer of each language.
void SetVHDLNetlistWriter(THDLNetlistWriter Writer);
void SetVerilogNetlistWriter(THDLNetlistWriter Writer);

// False when no writer of the language is installed; a writer's failure is raised.
bool GenerateVHDLNetlist(const InterfacePtr<IDocument>& Document, const QString& FileName);
bool GenerateVerilogNetlist(const InterfacePtr<IDocument>& Document, const QString& FileName);

} // namespace atlasdesk
