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
#include <map>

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

// What a VBScript unit reaches outside itself beyond the host objects' names.
struct TVbOutside {
    // Whether a global member of a host object (or of the engine's library) has the name. Given,
    // a name the unit neither declares nor assigns nor finds so reads as Empty (Option
    // Explicit: error 500); not given, such a name is looked up when the unit runs.
    std::function<bool(const QString&)> IsHostName;
    // The text of Execute or ExecuteGlobal: whether the routine or unit running it has a
    // variable or routine of the name. The piece reads, writes and calls such a name there,
    // through the named object "__vbouter", and declares it nowhere itself.
    std::function<bool(const QString&)> IsOuterName;
    // When given, filled with the classes the text declares: lower name -> their spec.
    std::map<QString, QString>* Classes = nullptr;
};

// The most names (fields and members) a class has; a class of more is a compile error
// at its definition.
constexpr int32_t cVbMaxClassNames = 1000000;

// Raises EVbCompileError. isNamedObject tells the names of host objects, whose
// arguments index their default property.
QString TranslateVbScript(const QString& source,
                          const std::function<bool(const QString&)>& isNamedObject = {},
                          TVbDialect dialect = TVbDialect::VBScript, const TVbOutside& outside = {});
// One VBScript expression as a DelphiScript expression (a watch of the debugger); raises
// EVbCompileError.
QString TranslateVbExpression(const QString& expression,
                              const std::function<bool(const QString&)>& isNamedObject = {},
                              TVbDialect dialect = TVbDialect::VBScript);
