/*
 * Joins the numbered shares of the PCB unit's recorder list into one and checks the result for
 * doubles and gaps. Each number below PCBServerRecorderParts needs a source that instantiates its
 * share, or the link fails.
 */
#include <set>
#include <utility>

#include <gtest/gtest.h>

#include "rtl/scriptbindings/tests/ConformanceRecorders.h"

namespace {

template <int... Part> conformance::TRecorders JoinShares(std::integer_sequence<int, Part...>) {
    conformance::TRecorders all;
    // The braces call the shares in order, 0 first, before the loop copies them.
    for (auto&& share : {conformance::PCBServerRecorderShare<Part>()...})
        all.insert(all.end(), share.begin(), share.end());
    return all;
}

} // namespace

conformance::TRecorders conformance::PCBServerRecorders() {
    return JoinShares(std::make_integer_sequence<int, PCBServerRecorderParts>());
}

// The shares together are the unit's whole list: each recorder once, none left out.
TEST(ScriptConformance, ThePCBRecorderSharesHoldEachRecorderOnce) {
    const conformance::TRecorders all = conformance::PCBServerRecorders();
    std::set<QString> names;
    for (const testing_support::TRecorderEntry& entry : all)
        EXPECT_TRUE(names.insert(QString::fromLatin1(entry.Name)).second) << entry.Name;
    EXPECT_EQ(all.size(), conformance::PCBServerRecorderCount());
    EXPECT_GT(all.size(), 100u);
}
