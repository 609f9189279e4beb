// A library that loads but is no server module: it exports no ServerFactory.
#include "platform/Modules.h"

RACKMERE_EXPORT int NoFactory_Marker() {
    return 1;
}
