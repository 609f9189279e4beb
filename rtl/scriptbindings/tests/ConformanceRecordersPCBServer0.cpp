/*
 * Instantiates share 0 and holds the one definition of the recorder count.
 */
#include "rtl/scriptbindings/tests/ConformanceRecordersPCBServerShare.h"

template conformance::TRecorders conformance::PCBServerRecorderShare<0>();

size_t conformance::PCBServerRecorderCount() {
    return cRecorderCount_PCBServerInterfaces;
}
