// What the list pair tests share: a comparator over a difference manager that posts no
// messages, with the two documents of a design builder (testing/QuietComparator.h).
#pragma once

#include "testing/DesignBuilder.h"
#include "testing/QuietComparator.h"

namespace list_pair_testing {

using TTestComparator = testing_support::TQuietComparator;

} // namespace list_pair_testing
