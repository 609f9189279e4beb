/*
 * Runs a table of names through MakeHdlIdentifier: illegal characters become underscores, which
 * merge and drop off the end, a leading digit or underscore gets an X in front, and plus and minus
 * signs are spelled out.
 */
#include <gtest/gtest.h>

#include "atlasdesk/documents/HdlIdentifiers.h"

using atlasdesk::MakeHdlIdentifier;

TEST(MakeHdlIdentifier, TurnsAnyNameIntoALegalIdentifier) {
    const struct {
        const char* Name;
        const char* Identifier;
    } cases[] = {{"abc", "abc"},           {"A.B C", "A_B_C"},
                 {"A__B", "A_B"},          {"A?", "A"},
                 {"3V3", "X_3V3"},         {"_A", "X_A"},
                 {"+5V", "PLUS5V"},        {"   ", "X"},
                 {"D(7)", "D_7"},          {"", "UNDEFINED"},
                 {"-", "MINUS"},           {"A_-B", "A_MINUSB"},
                 {"3V3 Top", "X_3V3_Top"}, {"\xc3\xa9t\xc3\xa9", "X_t"},
                 {"a..b", "a_b"}};
    // Names are read as UTF-8, so each accented letter of the last-but-one row counts as one
    // illegal character: _t_ loses its tail and becomes X_t. Blanks alone shrink to X, an empty
    // name gives UNDEFINED.
    for (const auto& c : cases)
        EXPECT_EQ(MakeHdlIdentifier(QString::fromUtf8(c.Name)), QString::fromLatin1(c.Identifier)) << c.Name;
}
