// Queued registrations whose names are listed (TScriptRegistrationIndex) but that register
// runner classes or verbs as well: a language. A look into those tables makes them with the
// queued ones they name in Before (and any unlisted one before them), as it makes the unlisted
// ones (MakeUnlistedScriptRegistrations); a global lookup treats them as any listed one.
#pragma once

#include "rtl/script/DCScriptRegistry.h"

void DeferRunnerRegistrations(const TScriptRegistrationIndex& Indexed);
