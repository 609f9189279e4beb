// The VBScript front end: reads a VBScript unit with the VBScript tokenizer and writes the
// same program as DelphiScript text, statement by statement on the statement's own line,
// so that the DelphiScript compiler makes the program image and every instruction keeps
// its VBScript line. Global code between the procedures is gathered into routines that the
// main block calls in their order; names assigned without Dim become variables of their
// scope; the operators and built-in functions whose meaning differs from DelphiScript's
// go through routines of the VBScript library (prefixed "vbs_").
//
// A construct outside the subset is an error with its line, never skipped.
//
// The EnableBasic dialect reads the same language with what EnableBasic programs add: type
// suffixes on names ("s$", "n%", "x&", "f!", "d#": the name without them), "As <type>" in
// Dim, Global and routine headings (typed variables start as 0 or ""), "Print" (to
// "enb_Print"), "MsgBox", "Str" and "Val" (routines "enb_<name>"), "Option Base", and
// "Declare Sub|Function <name> App (<parameters>) [As <type>]": a routine of the unit that
// calls the application's function through "enb_App" (name, signature, arguments), which
// answers the result and the parameters' values after the call as an array (result
// first). The signature has a mode ("v" by value, "r" by reference) and a type ("$", "%",
// "&", "!", "#") per parameter, then ":" and the result's type for a function.
// "Declare Sub|Function <name> Lib "<library>" [Alias "<routine>"] (<parameters>) [As <type>]"
// is the same for a shared library's routine, called through "enb_Lib" (library, routine,
// signature, arguments); the library is named, never given with a folder. "GoTo <label>"
// jumps to "<label>:" at the start of a line of the same routine (or the same piece of
// global code). "On Error GoTo <label>" makes the label the handler of the errors of the
// simple statements that follow (an error in the handler is not handled), and "Resume
// <label>" ends the handling there. "Type <name> ... End Type" declares a record type, one field a line; a
// variable "As" the type holds a record ("enb_Record"), and assigning a variable, field or
// element copies the record it holds ("enb_Value"), as records are values. A routine Main
// without parameters runs after the global code.
#pragma once

#include <cstdint>
#include <functional>

#include <QString>

#include "platform/Exception.h"

// A VBScript compile error; line and column 1-based.
class EVbCompileError : public Exception {
public:
    EVbCompileError(const QString& message, int32_t line, int32_t column)
        : Exception(message)
        , Line(line)
        , Column(column) {}
    int32_t Line;
    int32_t Column;
};

enum class TVbDialect { VBScript, EnableBasic };

// Raises EVbCompileError. isNamedObject tells the names of host objects, whose
// arguments index their default property.
QString TranslateVbScript(const QString& source,
                          const std::function<bool(const QString&)>& isNamedObject = {},
                          TVbDialect dialect = TVbDialect::VBScript);
// One VBScript expression as a DelphiScript expression (a watch of the debugger); raises
// EVbCompileError.
QString TranslateVbExpression(const QString& expression,
                              const std::function<bool(const QString&)>& isNamedObject = {},
                              TVbDialect dialect = TVbDialect::VBScript);
