#include <utility>

#include "rtl/scriptbindings/tests/ConformanceRecorders.h"

namespace {

template <int... Part> conformance::TRecorders JoinShares(std::integer_sequence<int, Part...>) {
    conformance::TRecorders all;
    for (auto&& share : {conformance::PCBServerRecorderShare<Part>()...})
        all.insert(all.end(), share.begin(), share.end());
    return all;
}

} // namespace

conformance::TRecorders conformance::PCBServerRecorders() {
    return JoinShares(std::make_integer_sequence<int, PCBServerRecorderParts>());
}
