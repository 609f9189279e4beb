/*
 * Holds the four service pointers through which the project commands reach the comparison,
 * annotation, dialog and library subsystems. Each setter swaps its pointer and hands back the old
 * one; each getter answers the pointer installed last, null until there is one.
 */
#include "atlasdesk/projects/ProjectCommandsAnnotation.h"
#include "atlasdesk/projects/ProjectCommandsComparison.h"
#include "atlasdesk/projects/ProjectCommandsDialogs.h"
#include "atlasdesk/projects/ProjectCommandsLibraries.h"

#include <utility>

namespace atlasdesk {

namespace {
IProjectComparison* GComparison = nullptr;
IProjectAnnotation* GAnnotation = nullptr;
IProjectDialogs* GDialogs = nullptr;
IProjectLibraries* GLibraries = nullptr;
} // namespace

// Passing the answered pointer back to the setter later restores the earlier service, and passing
// null uninstalls the current one.
IProjectComparison* SetProjectComparison(IProjectComparison* Service) {
    return std::exchange(GComparison, Service);
}
IProjectComparison* ProjectComparison() {
    return GComparison;
}
IProjectAnnotation* SetProjectAnnotation(IProjectAnnotation* Service) {
    return std::exchange(GAnnotation, Service);
}
IProjectAnnotation* ProjectAnnotation() {
    return GAnnotation;
}
IProjectDialogs* SetProjectDialogs(IProjectDialogs* Service) {
    return std::exchange(GDialogs, Service);
}
IProjectDialogs* ProjectDialogs() {
    return GDialogs;
}
IProjectLibraries* SetProjectLibraries(IProjectLibraries* Service) {
    return std::exchange(GLibraries, Service);
}
IProjectLibraries* ProjectLibraries() {
    return GLibraries;
}

} // namespace atlasdesk
