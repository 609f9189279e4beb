/*
 * Instantiates share 2, which PCBServerRecorders() needs at link time.
 */
#include "rtl/scriptbindings/tests/ConformanceRecordersPCBServerShare.h"

template conformance::TRecorders conformance::PCBServerRecorderShare<2>();
