/*
 * Checks the wildcard matchers of RT_Wildcards.h by running pattern and name pairs through them.
 * Two free functions, one ignoring ASCII case and one respecting it, go through the same table,
 * and TWildCard is also driven directly to see its segments, its initial state and its reuse.
 * CheckAgainstWildCard_Old follows different rules and so has a table of its own.
 */
#include <gtest/gtest.h>

#include <QString>

#include "platform/Exception.h"
#include "rtl/util/RT_Wildcards.h"

namespace {

// Decoding as UTF-8 lets the bytes C3 A9 in a row reach the matcher as one letter and not two.
QString Q(const char* s) {
    return QString::fromUtf8(s);
}

// One row serves both matchers. Respecting case can only narrow a match, so withCase is never true
// where ignoringCase is false.
struct SegmentCase {
    const char* pattern;
    const char* name;
    bool ignoringCase;
    bool withCase;
};

// A star takes zero or more characters and "?" exactly one, so "*?" rejects an empty name. The
// first segment is tied to the start and the last to the end: "*A" matches "BAA" through its final
// A, and "ab*ba" needs at least four characters, which "aba" lacks.
const SegmentCase cSegmentCases[] = {
    {"*", "", true, true},
    {"*", "Anything at all", true, true},
    {"", "", true, true},
    {"", "abc", true, true}, // an empty pattern matches everything
    {"a?c", "ABC", true, false},
    {"a?c", "abc", true, true},
    {"a?c", "abcd", false, false},
    {"a?c", "ac", false, false},
    {"abc", "ABC", true, false},
    {"*.sch", "Sheet1.SCH", true, false},
    {"*.SCH", "Sheet1.SCH", true, true},
    {"*.sch", "Sheet1.SCHDOC", false, false},
    {"ab*", "", false, false},
    {"ab*", "abc", true, true},
    {"a*b", "aXb", true, true},
    {"a*b", "ab", true, true},
    {"a*b", "a", false, false},
    {"ab*ba", "aba", false, false}, // first and last segments may not overlap
    {"ab*ba", "abba", true, true},
    {"**x", "abx", true, true},
    {"**x", "abX", true, false},
    {"**x", "xa", false, false},
    {"*a*", "bab", true, true},
    {"*a*", "bbb", false, false},
    {"a*b*c", "aXXbYYc", true, true},
    {"a*b*c", "acb", false, false},
    {"*?", "", false, false},
    {"*?", "z", true, true},
    {"*b*b", "abab", true, true},
    {"U?_*CH*", "u1_ch3", true, false},
    {"*A", "BAA", true, true},
    {"\xc3\xa9*", "\xc3\x89x", false, false}, // only ASCII letters fold
};

TEST(WildCard, SegmentMatcherTable) {
    for (const SegmentCase& c : cSegmentCases) {
        EXPECT_EQ(CheckAgainstWildCard(Q(c.pattern), Q(c.name)), c.ignoringCase)
            << "pattern \"" << c.pattern << "\" name \"" << c.name << "\"";
        EXPECT_EQ(CheckAgainstWildCard_CaseSensitive(Q(c.pattern), Q(c.name)), c.withCase)
            << "case-sensitive, pattern \"" << c.pattern << "\" name \"" << c.name << "\"";
    }
}

// A star at either end leaves an empty segment there, which marks that end as open: "*ab" gives ""
// and "ab". Neighbouring stars count as one, so "a***b" has two segments.
TEST(WildCard, PatternIsCutIntoSegmentsBetweenStars) {
    const struct {
        const char* pattern;
        QStringList segments;
    } cases[] = {
        {"ab*", {Q("ab"), Q("")}},       {"*ab", {Q(""), Q("ab")}},   {"a*b*c", {Q("a"), Q("b"), Q("c")}},
        {"*a*", {Q(""), Q("a"), Q("")}}, {"a***b", {Q("a"), Q("b")}}, {"abc", {Q("abc")}},
    };
    for (const auto& c : cases) {
        TWildCard matcher;
        matcher.SetPattern(Q(c.pattern));
        QStringList segments;
        // Segments are numbered from 1, so the loop includes SegmentCount().
        for (int32_t k = 1; k <= matcher.SegmentCount(); ++k)
            segments << matcher.Segment(k);
        EXPECT_EQ(segments, c.segments) << c.pattern;
    }
}

// A fresh matcher reports "*" as its pattern but has no segments yet, so index 1 is out of range
// just as 0 is.
TEST(WildCard, NewMatcherMatchesEverythingAndRejectsBadSegmentIndex) {
    TWildCard matcher;
    EXPECT_EQ(matcher.Pattern(), Q("*"));
    EXPECT_EQ(matcher.SegmentCount(), 0);
    EXPECT_FALSE(matcher.CaseSensitive());
    matcher.SetName(Q("whatever"));
    EXPECT_TRUE(matcher.Match());
    EXPECT_THROW(matcher.Segment(0), EListError);
    EXPECT_THROW(matcher.Segment(1), EListError);
}

// Match is called after each setter to show that no earlier result is kept: changing the case
// rule, the pattern or the name alone must flip the answer.
TEST(WildCard, ReusedMatcherFollowsEveryInputChange) {
    TWildCard matcher;
    matcher.SetPattern(Q("*.pcb"));
    matcher.SetName(Q("Board.PCB"));
    EXPECT_TRUE(matcher.Match());
    matcher.SetCaseSensitive(true);
    EXPECT_FALSE(matcher.Match());
    matcher.SetPattern(Q("*.PCB"));
    EXPECT_TRUE(matcher.Match());
    matcher.SetName(Q("Board.sch"));
    EXPECT_FALSE(matcher.Match());
    // The shared matcher keeps nothing from one call into the next but the parse.
    EXPECT_FALSE(CheckAgainstWildCard_CaseSensitive(Q("*.pcb"), Q("A.PCB")));
    // Same arguments as the call before with the opposite result, so the case setting must not
    // carry over between the two functions.
    EXPECT_TRUE(CheckAgainstWildCard(Q("*.pcb"), Q("A.PCB")));
}

TEST(WildCard, ManySegmentsAndLongNamesAreMatchedWhole) {
    // Far more segments than a fixed table would hold, and a name whose tail lies beyond
    // any length limit on the text left after a segment.
    QString pattern, name;
    for (int i = 0; i < 100; ++i) {
        pattern += QStringLiteral("s%1*").arg(i);
        name += QStringLiteral("s%1-").arg(i);
    }
    pattern += Q("end");
    name += QString(300, QLatin1Char('x')) + Q("end");
    EXPECT_TRUE(CheckAgainstWildCard(pattern, name));
    // One character after "end" breaks the match, because the last segment must finish the name.
    EXPECT_FALSE(CheckAgainstWildCard(pattern, name + Q("x")));

    // The middle segment "b" is followed by 400 characters before the closing "c", so the search
    // must look at the whole remainder.
    const QString longTail = Q("ab") + QString(400, QLatin1Char('y')) + Q("c");
    EXPECT_TRUE(CheckAgainstWildCard(Q("a*b*c"), longTail));

    TWildCard matcher;
    matcher.SetPattern(pattern);
    // The loop adds 100 segments, s0 to s99, and "end" is the last one.
    EXPECT_EQ(matcher.SegmentCount(), 101);
}

// Here an empty pattern matches only an empty name, and a star before or between other text needs
// at least one character, so "a*c" rejects "ac". In "*A" against "BAA" the star takes "B", the
// first A is matched, and the second A is left over, so the match fails.
TEST(WildCard, OldMatcherTable) {
    const struct {
        const char* pattern;
        const char* name;
        bool expected;
    } cases[] = {
        {"*", "", true},
        {"*", "abc", true},
        {"", "", true},
        {"", "a", false},
        {"abc", "ABC", true},
        {"a?c", "ABC", false}, // "?" is literal without a star
        {"a?c", "a?c", true},
        {"abcd", "abc", false},
        {"*.sch", "Sheet1.SCH", true},
        {"*A", "BAA", false}, // the star stops at the first A and never backtracks
        {"a*c", "abc", true},
        {"a*c", "ac", false}, // a star takes at least one character
        {"*b*", "abc", true},
        {"*a?", "xayz", false},
        {"*x**y", "abxcy", false},
        {"*x****", "abcdxe", true}, // the star run reaches past the shortened name
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckAgainstWildCard_Old(Q(c.pattern), Q(c.name)), c.expected)
            << "pattern \"" << c.pattern << "\" name \"" << c.name << "\"";
    // Where the two matchers part ways.
    EXPECT_TRUE(CheckAgainstWildCard(Q("a?c"), Q("ABC")));
    // The segment matcher ties "A" to the end of the name, so the first A falls under the star.
    EXPECT_TRUE(CheckAgainstWildCard(Q("*A"), Q("BAA")));
}

} // namespace
