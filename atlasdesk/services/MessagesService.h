// What the workspace's processes hand to the Messages and Output panels and to the search
// in files. The messages subsystem installs it; without one the processes that need it do
// nothing and their menu entries keep their defaults.
#pragma once

// IMessagesService.
#include "rtl/idl/AtlasdeskServiceInterfaces.h"

namespace atlasdesk {

// The installed service (not owned); the setter answers the one it replaced.
IMessagesService* SetMessagesService(IMessagesService* Service);
IMessagesService* MessagesService();

} // namespace atlasdesk
