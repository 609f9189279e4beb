// VBScript on the DelphiScript executor: the unit is translated by the VBScript front end,
// compiled by the DelphiScript compiler and run by its executor, with the VBScript library
// (the built-in functions and the operators whose meaning differs) and the Err object.
#pragma once

#include <memory>

#include "rtl/script/active/AxScriptRunner.h"
#include "rtl/script/active/VbScriptCompiler.h"

std::unique_ptr<TActiveScriptEngine> CreateVbScriptEngine(TAxScriptRunner& runner,
                                                          TVbDialect dialect = TVbDialect::VBScript);
// The library's routines, under TVbScriptRunner_Class; once per process.
void RegisterVbScriptLibrary();
