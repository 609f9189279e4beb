// What the GNU compiler, assembler and linker print, read as messages with their file and
// line. A diagnostic line reads "FILE:LINE:COLUMN: KIND: TEXT" or "FILE:LINE: KIND: TEXT"
// (KIND "error", "fatal error", "warning" or "note"); the linker's own lines read
// "PROGRAM: TEXT" or "FILE:(SECTION+OFFSET): TEXT" and count as errors. Lines that say where
// the next ones stand ("In function", "included from") and the quoted source lines under a
// diagnostic carry no message of their own. sdcc writes "FILE:LINE: error NUMBER: TEXT" (its
// assembler "FILE:LINE: Error: TEXT"), its linker "?ASlink-Error-TEXT" and
// "?ASlink-Warning-TEXT" (an undefined global among them is an error: the link fails).
#pragma once

#include <vector>

#include <QString>

namespace kitwarden {

enum TCompilerMessageKind : int { eMessage_Error, eMessage_Warning, eMessage_Note };

struct TCompilerMessage {
    TCompilerMessageKind Kind = eMessage_Error;
    QString File; // empty for a message of no file
    int Line = 0; // from 1; 0 when the message names no line
    int Column = 0;
    QString Text;
    bool operator==(const TCompilerMessage&) const = default;
};

// The messages of a tool's output in their order. Relative file names are taken against
// Folder (the folder the tool ran in).
std::vector<TCompilerMessage> ReadCompilerMessages(const QString& Output, const QString& Folder);

} // namespace kitwarden
