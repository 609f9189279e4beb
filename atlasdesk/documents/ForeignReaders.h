// What the readers of foreign text documents (netlists, simulation libraries) share: their
// lines, loaded or reported, and the warnings of a lenient read, which go to the message
// list with the file and line they came from, so that nothing is dropped silently.
#pragma once

#include <cstdint>

#include <QString>

class TStringList;

namespace atlasdesk {

// The lines of the document (the open editor's text, else the file) in place of Lines'
// own; false, with the error shown, when the file cannot be read.
bool LoadDocumentLines(const QString& FullPath, TStringList& Lines);

// One "[Warning]" line: Text, then the file name and, for a Line above 0, the 1-based
// line. The message cross-probes to the file (FullDocumentPath, LineStart). Nothing is
// shown when no message list is reachable.
void ReportNetlistWarning(const QString& FullPath, int32_t Line, const QString& Text);

} // namespace atlasdesk
