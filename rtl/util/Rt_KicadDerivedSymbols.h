// KiCad symbol libraries hold symbols derived from another ("(extends <base>)"): such a
// symbol has only its own fields, and takes its body, pins and options from its base, which
// must stand in the same library. A library that holds the derived symbol alone needs it
// whole: the base's symbol under the derived one's name, with its units renamed to match
// ("<name>_<unit>_<style>"), and the derived symbol's fields in place of the base's (one it
// leaves empty keeps the base's value; one the base lacks follows the base's last field).
// This is the form KiCad gives a sheet's copy of a derived symbol.
#pragma once

#include <QByteArray>
#include <QStringList>

#include "rtl/util/Rt_SExpression.h"

// The symbol of the library (a child of D's root) standing alone: a whole symbol as it is
// written, a derived one whole as described above (a base derived in turn is made whole
// first). Raises ESExprError at the symbol when its base is not in the library or the chain
// of bases does not end.
QByteArray KicadStandaloneSymbol(const TSExprDocument& D, uint32_t ASymbol);

// The library's derived symbols that are parts (not power symbols, and of a reference that
// does not begin with "#"), in the file's order. Raises as KicadStandaloneSymbol.
QStringList KicadDerivedPartNames(const TSExprDocument& D);
