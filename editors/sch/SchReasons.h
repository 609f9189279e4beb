// Why the schematic editor's model has no place for an operation of the object model that a
// KiCad 6 sheet or symbol library does not keep, in the script user's terms: installed once,
// for every default the editor's objects do not override (platform/NotSupported.h).
#pragma once

namespace sch_editor {

void InstallSchReasons();

} // namespace sch_editor
