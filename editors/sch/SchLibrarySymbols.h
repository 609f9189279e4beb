// Symbols a caller builds for a symbol library (the symbol generator draws one from an HDL
// entity's ports): a component made by the server's factory, with its body rectangles, texts,
// pins and fields, written whole into the library's file as KiCad 6 writes a symbol: its
// fields (Reference, Value, Footprint, Datasheet, the caller's parameters hidden, and the
// description as "ki_description"), the drawings common to its units in "<name>_0_1" and the
// pins in "<name>_<unit>_1". What KiCad cannot hold (a symbol without a name, one whose name
// holds a ":" or a control character, two fields of one name) is refused with the reason.
//
// Lengths are the model's mils; a text in a library is measured at KiCad's 1.27 mm font.
#pragma once

#include <QByteArray>
#include <QString>

#include "editors/sch/SchObjects.h"

namespace sch_editor {

// The text's width in mils at the library's font (its widest letters' width each, so a
// body sized from it holds the text).
int32_t LibraryTextWidth(const QString& AText);

// The name when KiCad can hold it as a symbol's; raises EFileError with the reason otherwise.
QString CheckedSymbolName(const QString& AName);

// The symbol's "(symbol ...)" item, indented as a library's symbols are (two spaces, no line
// break after it); EFileError names the symbol and what cannot be written.
QByteArray SymbolText(const TSchComponent& AComponent);

// A library with no symbols, as this system writes a new one.
QByteArray EmptySymbolLibrary();

// A pin name in the design's overbar form (a backslash after each barred character, as in
// "R\S\T\") in KiCad's ("~{RST}"); other names as they are.
QString KicadOverbarName(const QString& AName);

} // namespace sch_editor
