// Addresses as the board and memory dialogs read them.
#include <gtest/gtest.h>

#include "rtl/plugin/processor/RT_AddressText.h"

TEST(AddressText, ReadsDecimalHexAndSizeSuffixes) {
    struct Case {
        const char* Text;
        bool Ok;
        int64_t Value;
    };
    // The last two rows test the range: the hexadecimal one fits 64 unsigned bits but not int64_t,
    // and the decimal one fits until it is multiplied by 1048576. The Value of a refused row is
    // not compared.
    const Case cases[] = {
        {"0", true, 0},
        {"65536", true, 65536},
        {"64k", true, 65536},
        {"64K", true, 65536},
        {"0x10000", true, 0x10000},
        {"0X1_0000", true, 0x10000},
        {"0x0100_0000", true, 0x01000000},
        {"2m", true, 2097152},
        {"0x10k", true, 0x4000},
        {" 12 ", true, 12},
        {"64q", false, 0},
        {"", false, 0},
        {"0x", false, 0},
        {"k", false, 0},
        {"-5", false, 0},
        {"0x-5", false, 0},
        {"12 34", false, 0},
        {"0xFFFFFFFFFFFFFFFF", false, 0},
        {"99999999999999999m", false, 0},
    };
    for (const Case& c : cases) {
        // No row expects -1, so finding it afterwards shows that a refused text left the variable
        // alone.
        int64_t value = -1;
        EXPECT_EQ(ParseAddressText(QString::fromLatin1(c.Text), value), c.Ok) << c.Text;
        EXPECT_EQ(value, c.Ok ? c.Value : -1) << c.Text;
    }
}
