// The colouring of a text document by its language: the document kind decides first (the
// kinds of HDL sources, netlists, constraints and scripts), then the file's extension.
#pragma once

#include <QString>

class QObject;
class QsciLexer;

namespace textedit {

// A new lexer owned by AParent, or none for plain text.
QsciLexer* CreateLexer(const QString& AKind, const QString& AFileName, QObject* AParent);

// The language a document is coloured as ("VHDL", "Verilog", "Pascal" ...), empty for
// plain text: what CreateLexer picks, by name.
QString LanguageOf(const QString& AKind, const QString& AFileName);

} // namespace textedit
