/*
 * Holds one pointer per service interface, null until a subsystem installs its own, and defines a
 * setter and a getter for each.
 */
#include "atlasdesk/services/WorkspaceServices.h"

#include <utility>

#include "atlasdesk/services/MessagesService.h"

namespace atlasdesk {

namespace {

// Each interface type gets its own static pointer, so two services sharing one type would
// overwrite each other.
template <class T> T*& Installed() {
    static T* service = nullptr;
    return service;
}

} // namespace

// The setter returns the pointer it displaces, so a caller can put it back later; passing null
// uninstalls. The object must outlive its installation.
#define ATLASDESK_SERVICE(Interface, Name)                                                                   \
    Interface* Set##Name(Interface* Service) {                                                               \
        return std::exchange(Installed<Interface>(), Service);                                               \
    }                                                                                                        \
    Interface* Name() {                                                                                      \
        return Installed<Interface>();                                                                       \
    }

ATLASDESK_SERVICE(IMessagesService, MessagesService)
ATLASDESK_SERVICE(IComparatorService, ComparatorService)
ATLASDESK_SERVICE(IProjectToolsService, ProjectToolsService)
ATLASDESK_SERVICE(IFpgaPcbService, FpgaPcbService)
ATLASDESK_SERVICE(IEmbeddedService, EmbeddedService)
ATLASDESK_SERVICE(IOutputService, OutputService)
ATLASDESK_SERVICE(IReleaseService, ReleaseService)
ATLASDESK_SERVICE(IImportService, ImportService)

#undef ATLASDESK_SERVICE

} // namespace atlasdesk
