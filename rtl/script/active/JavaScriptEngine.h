// JScript on the Qt JavaScript engine. Host objects reach scripts through proxies whose
// traps look members up by name on the object's script interface and invoke them, with
// values converted both ways; the members of global named objects are global names of the
// script. Procedures are called by name through the global object.
#pragma once

#include <memory>

#include "rtl/script/active/AxScriptRunner.h"

std::unique_ptr<TActiveScriptEngine> CreateJavaScriptEngine(TAxScriptRunner& runner);
