#include "atlasdesk/projects/ProjectWorkspace.h"

namespace atlasdesk {

namespace {
IProjectWorkspace* gWorkspace = nullptr;
}

IProjectWorkspace* SetProjectWorkspace(IProjectWorkspace* Workspace) {
    IProjectWorkspace* previous = gWorkspace;
    gWorkspace = Workspace;
    return previous;
}

IProjectWorkspace* ProjectWorkspace() {
    return gWorkspace;
}

} // namespace atlasdesk
