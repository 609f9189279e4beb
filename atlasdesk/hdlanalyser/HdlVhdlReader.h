// The structural VHDL front end. It reads every design unit of a file (entity,
// architecture, package, package body, package instance, context, configuration) with its
// context clauses, and from them what a netlist needs: generics with their defaults, ports
// and signals with their ranges, component declarations, component and direct entity
// instances with their port maps, and generate statements (for loops unrolled over static
// ranges, if generates taken by their static condition). Declarations and statements
// that carry no structure are skipped by their nesting.
//
//   design_file  := { context_item } design_unit { { context_item } design_unit }
//   context_item := "library" names ";" | "use" selected names ";" | "context" names ";"
//
// A unit names what it depends on (used packages, contexts, the entity of an architecture,
// the package of a body, instantiated entities); each must be analysed already, in this
// file or before it, or the file is refused with a located error, so that a caller can
// find the order in which a set of files analyses. Names are kept as written; lookups
// ignore letter case.
#pragma once

#include "atlasdesk/hdlanalyser/HdlDesign.h"

namespace hdlanalyser {

// Analyses one VHDL file into Library; nothing of a file with errors is kept. True when the
// file gave no error.
bool AnalyzeVhdlFile(TDesignDatabase& Db, const QString& FileName, const QString& Library, bool Vhdl87);
bool AnalyzeVhdlText(TDesignDatabase& Db, const QString& FileName, const QByteArray& Text,
                     const QString& Library, bool Vhdl87);

} // namespace hdlanalyser
