// Held values answer what was set, per name and index; an array's value for every index
// stands until one index gets its own; a value read as another type is a fault that raises.
#include <gtest/gtest.h>

#include "platform/HeldValues.h"

TEST(HeldValues, EachNameAndIndexHoldsItsOwnValue) {
    THeldValues held;
    EXPECT_EQ(held.Get<int32_t>("Gap"), 0);
    EXPECT_EQ(held.Get<QString>("Name"), QString());
    held.Set("Gap", int32_t(5));
    held.Set("MaxGap", 1, int32_t(7));
    held.SetEvery("MinGap", int32_t(3));
    held.Set("MinGap", 32, int32_t(4));
    EXPECT_EQ(held.Get<int32_t>("Gap"), 5);
    EXPECT_EQ(held.Get<int32_t>("MaxGap", 1), 7);
    EXPECT_EQ(held.Get<int32_t>("MaxGap", 2), 0);
    EXPECT_EQ(held.Get<int32_t>("MinGap", 1), 3);
    EXPECT_EQ(held.Get<int32_t>("MinGap", 32), 4);
    held.Set("Gap", int32_t(6));
    EXPECT_EQ(held.Get<int32_t>("Gap"), 6);
    EXPECT_THROW(held.Get<double>("Gap"), Exception);
}
