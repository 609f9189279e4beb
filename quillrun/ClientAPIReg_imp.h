// ClientAPIReg_imp: the client routines every script of the scripting plug-in sees: the
// server of the active document, server processes run with parameters gathered in one
// process-wide parameter buffer (entries "Name=Value" joined by " | ") and their answers
// read back from it, message and confirmation boxes, the wait cursor, starting programs,
// the modifier keys, system error texts, and the current document's file name and saving.
//
// The buffer holds at most cParameterBufferSize bytes, its terminator included: an addition
// or a process's answer that would not fit is a script error and leaves the buffer as it
// was. A string value may not hold "|", which would add entries of its own.
#pragma once

#include <cstdint>

#include <QByteArray>

namespace quillrun {

inline constexpr int32_t cParameterBufferSize = 32768;

// Registers the 31 routines into this module's registry; a second call does nothing.
void Register_ClientAPIReg_imp();

// The buffer's text as the routines left it (tests and the host's processes read it so).
QByteArray ParameterBufferText();

} // namespace quillrun
