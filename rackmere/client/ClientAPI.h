// The host's ClientAPI_ exports, through which every plug-in reaches the host: the client
// interface, file and file-name helpers that understand virtual paths, the current output
// generator, start-up and shut-down messages, error information, the design-insight and update
// preferences, kept in the user's settings, and the editor preferences of a full workstation,
// which this host does not keep (those exports are stubs).
//
// Declared from the export contract so that a definition that drifts from it does not
// compile. Not to be included together with client/Rt_ClientAPI.h, whose wrappers bear
// the same names with C++ linkage.
#pragma once

#include "rtl/binding/Rt_ClientAPIProcs.h"
#include "rtl/binding/Rt_KnownFileContentProcs.h"
#include "rackmere/errors/ExceptionApi.h"
#include "platform/Modules.h"

#define RACKMERE_DECLARE_CLIENTAPI_EXPORT(Name, Result, Params) RACKMERE_EXPORT Result Name Params;
RT_CLIENTAPI_PROCS(RACKMERE_DECLARE_CLIENTAPI_EXPORT)
RT_CLIENTAPI_EXTRA_PROCS(RACKMERE_DECLARE_CLIENTAPI_EXPORT)
RT_KNOWN_FILE_CONTENT_PROCS(RACKMERE_DECLARE_CLIENTAPI_EXPORT)
#undef RACKMERE_DECLARE_CLIENTAPI_EXPORT

namespace rackmere {

// The error information that ClientAPI_SetErrorInfo keeps for the error dialog.
const TErrorInfo& GetErrorInfo();

// The names this host exports, in the order of the contract.
QStringList ClientApiExportNames();

} // namespace rackmere
