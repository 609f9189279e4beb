// The outside simulator's exporter library: remembers the parameter string of its last
// "ExportToSimetrix" call, which a test reads through a handle of its own.
#include <string>

#include "platform/Modules.h"

namespace {
std::string gLastParameters;
int gCalls = 0;
} // namespace

RACKMERE_EXPORT void ExportToSimetrix(const char* Parameters) {
    gLastParameters = Parameters ? Parameters : "";
    ++gCalls;
}

RACKMERE_EXPORT const char* SIMetrixExporter_LastParameters() {
    return gLastParameters.c_str();
}
RACKMERE_EXPORT int SIMetrixExporter_Calls() {
    return gCalls;
}
