// The scripting plug-in's queue of script registrations with their names, as the build lists
// them (ScriptBindingNames writes these routines): the binding units, the control bindings and
// the client routines, then each language. A script's first look into the registry makes only
// the entries that hold the names it uses (with the entries before them that share a name),
// and a look for a runner makes only the languages: each name ends as making them all in
// their order would leave it.
#pragma once

#include <span>

#include "rtl/script/DCScriptRegistry.h"

namespace quillrun {

// Queues the binding units, the control bindings and the client routines, in that order.
void DeferQuillrunBindings();
// Queues Register with its names when the index lists it, unlisted otherwise.
void DeferQuillrunRegistration(void (*Register)());
// Whether the index marks Register's entry as one registering runner classes or verbs.
bool QuillrunEntryRegistersRunners(void (*Register)());
// Every entry, in their order.
std::span<const TScriptRegistrationIndex> QuillrunBindingIndex();

} // namespace quillrun
