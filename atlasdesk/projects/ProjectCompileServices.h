// What a project's compile asks of the workspace subsystems around it, one small interface
// each holding only the calls the compile makes: the comparator's differences, the
// annotation file and its physical designators, and the FPGA-PCB lists. Each subsystem
// installs its own; without one the compile skips that call. Also the compile's cancel
// flag, which the Esc key or a mouse press during a compile sets.
#pragma once

// ICompileDifferences, ICompileAnnotation, ICompileFpgaPcbLists and the record the
// annotation answers (TPhysicalDesignatorRecord).
#include "rtl/idl/AtlasdeskProjectInterfaces.h"

namespace atlasdesk {

// The installed services (not owned); each setter answers the one it replaced.
ICompileDifferences* SetCompileDifferences(ICompileDifferences* Service);
ICompileAnnotation* SetCompileAnnotation(ICompileAnnotation* Service);
ICompileFpgaPcbLists* SetCompileFpgaPcbLists(ICompileFpgaPcbLists* Service);
ICompileDifferences* CompileDifferences();
ICompileAnnotation* CompileAnnotation();
ICompileFpgaPcbLists* CompileFpgaPcbLists();

// The user's cancel of the running compile. Cleared when a compile starts; set by
// RequestCompileCancel, by the Esc key being down or by a mouse press while a compile runs.
void RequestCompileCancel();
void ClearCompileCancel();
bool CompileInterrupted();
// Raises EAbort when the compile was cancelled.
void CheckCompileInterrupted();

} // namespace atlasdesk
