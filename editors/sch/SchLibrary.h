// Symbols loaded from KiCad 6 symbol libraries (".kicad_sym") as components of this editor,
// ready to be placed on a sheet: the part chosen shows its body, pins and fields with the
// symbol's anchor at 0,0. The component keeps the library's symbol so that a sheet's save
// writes it into the sheet's lib_symbols, and so that choosing another part rebuilds the
// body.
#pragma once

#include <vector>

#include "editors/sch/SchObjects.h"

namespace sch_editor {

// The library's symbol of the name (letter case kept), part Part (1 for the first). The
// library is the file at Path; its nickname, which the sheet's lib_id carries, is the file's
// base name. Raises EFileError naming the library when the file cannot be read, breaks the
// grammar, or has no symbol of the name.
InterfacePtr<TSchComponent> LoadLibraryComponent(const QString& Path, const QString& Name, int32_t Part = 1);

// Every whole symbol of the library at Path (those that extend another, and power and other
// "#" symbols, which a sheet places as power objects, are left out), in the file's order, each as
// LoadLibraryComponent makes it; raises as it does. With Bytes, those are read as the file's.
std::vector<InterfacePtr<TSchComponent>> LoadLibraryComponents(const QString& Path,
                                                               const QByteArray* Bytes = nullptr);

// The component of a library symbol (as lib_symbols hold it, "<nickname>:<name>") with the
// body and pins of Part, anchored at 0,0, on no sheet.
InterfacePtr<TSchComponent> ComponentOfLibrarySymbol(const QByteArray& Symbol, int32_t Part);

} // namespace sch_editor
