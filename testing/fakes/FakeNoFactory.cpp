// A library that loads but is no server module: it exports no ServerFactory.
#include "Modules.h"

RACKMERE_EXPORT int NoFactory_Marker() {
    return 1;
}
