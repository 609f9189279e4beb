/*
 * Builds the driver around the ID code it is given.
 */
#include "benchware/ARM7/Discrete_Generic_ARM7_Driver.h"

namespace benchware {

TGenericARM7::TGenericARM7(uint32_t AIdCode)
    : IdCode(AIdCode) {}

} // namespace benchware
