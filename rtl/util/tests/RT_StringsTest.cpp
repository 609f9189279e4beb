/*
 * Pins the results of the string helpers in RT_Strings.h with GoogleTest: padding, trimming,
 * comparing, quoting, token reading, replacement, incrementing and shortening. Most tests loop
 * over a table and stream the row's label or inputs into the failure message, so a broken row
 * names itself. One token table drives both the QString reader and the char pointer reader, which
 * holds the two to the same results. The tests share no mutable state, so they can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rtl/util/RT_Strings.h"

namespace {

// Holds the call itself rather than its result, so the helper runs inside the loop's EXPECT_EQ,
// next to the label that is printed when it fails.
struct TextCase {
    const char* What;
    std::function<QString()> Make;
    QString Expected;
};

// Widths are totals: PadRightCh("ab", star, 5) adds three stars. A width that is negative or
// shorter than the text returns the text unchanged, while a negative count for CharStr,
// IndentString or CropStringToLength gives an empty string. CenterCh("abc", star, 10) has seven
// stars to share and puts three left and four right. CropStringToLength cuts before it trims: "
// abc def" at 5 becomes " abc " and then "abc"; trimming first would leave "abc d".
TEST(RT_Strings, PaddingTrimmingAndCentring) {
    // The [&] lambdas refer to this variable, so it has to outlive the table that stores them.
    const QChar star = QLatin1Char('*');
    const TextCase cases[] = {
        {"CharStr", [&] { return CharStr(star, 3); }, "***"},
        {"CharStr negative", [&] { return CharStr(star, -2); }, ""},
        {"PadRightCh", [&] { return PadRightCh("ab", star, 5); }, "ab***"},
        {"PadRightCh too small", [&] { return PadRightCh("abc", star, 2); }, "abc"},
        {"PadRightCh negative", [&] { return PadRightCh("abc", star, -7); }, "abc"},
        {"PadLeftCh", [&] { return PadLeftCh("ab", star, 5); }, "***ab"},
        {"PadLeftCh negative", [&] { return PadLeftCh("ab", star, -1); }, "ab"},
        {"PadRight", [] { return PadRight("ab", 4); }, "ab  "},
        {"PadLeft", [] { return PadLeft("ab", 4); }, "  ab"},
        {"LeftJust", [] { return LeftJust("x", 3); }, "x  "},
        {"RightJust", [] { return RightJust("x", 3); }, "  x"},
        {"CenterCh odd extra on the right", [&] { return CenterCh("abc", star, 10); }, "***abc****"},
        {"CenterCh even", [&] { return CenterCh("ab", star, 6); }, "**ab**"},
        {"CenterCh longer than width", [&] { return CenterCh("abcdef", star, 3); }, "abcdef"},
        {"Center", [] { return Center("a", 4); }, " a  "},
        {"TrimLead controls and blanks", [] { return TrimLead(QStringLiteral("\t \x01 a b \n")); }, "a b \n"},
        {"TrimTrail controls and blanks", [] { return TrimTrail(QStringLiteral(" a b \t\r\n")); }, " a b"},
        {"TrimLead all blank", [] { return TrimLead("   "); }, ""},
        {"IndentString", [] { return IndentString(3); }, "   "},
        {"IndentString negative", [] { return IndentString(-3); }, ""},
        {"CropStringToLength", [] { return CropStringToLength(" abc def", 5); }, "abc"},
        {"CropStringToLength longer limit", [] { return CropStringToLength("ab ", 50); }, "ab"},
        {"CropStringToLength negative", [] { return CropStringToLength("abc", -1); }, ""},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(c.Make(), c.Expected) << c.What;
}

// Returns a heap copy owned by a unique_ptr, the form in which TrimPChar is handed its text here.
// The extra byte copies the terminator that c_str() supplies; without it the strlen and
// EXPECT_STREQ calls below would run past the buffer.
std::unique_ptr<char[]> MakePChar(const std::string& text) {
    auto p = std::make_unique<char[]>(text.size() + 1);
    std::memcpy(p.get(), text.c_str(), text.size() + 1);
    return p;
}

TEST(RT_Strings, TrimPCharTrimsBlanksOnlyAndHasNoLengthLimit) {
    EXPECT_STREQ(TrimPChar(MakePChar("  a b  ")).get(), "a b");
    EXPECT_STREQ(TrimPChar(MakePChar("\ta\t")).get(), "\ta\t") << "only the blank is trimmed";
    // All-blank text gives an empty string, not null; a null result is expected only for null
    // input, as the next check shows.
    EXPECT_STREQ(TrimPChar(MakePChar("   ")).get(), "");
    EXPECT_EQ(TrimPChar(nullptr), nullptr);

    // Just the two outer blanks may go, so exactly 200000 characters must remain; a fixed-size
    // work buffer would show up as a shorter result.
    const std::string longText = " " + std::string(200000, 'x') + " ";
    const auto trimmed = TrimPChar(MakePChar(longText));
    EXPECT_EQ(std::strlen(trimmed.get()), 200000u);

    // Starts with old content so that a conversion which leaves the target untouched fails. The
    // two bytes C3 AF must arrive as the single character U+00EF, and a null source must clear the
    // string.
    QString s = "old";
    ConvertPCharToString("na\xC3\xAFve", s);
    EXPECT_EQ(s, QString::fromUtf8("na\u00EFve"));
    ConvertPCharToString(nullptr, s);
    EXPECT_TRUE(s.isEmpty());
}

// StringsEqual ignores ASCII case but counts blanks, whereas TokenEqual also ignores blanks and
// tabs at the ends: "abc" and " ABC" differ for the first and match for the second.
TEST(RT_Strings, ComparisonsFoldAsciiOnly) {
    const struct {
        const char* A;
        const char* B;
        bool Equal;       // StringsEqual
        bool TokenEquals; // TokenEqual
    } cases[] = {
        {"abc", "ABC", true, true},   {"abc", " ABC", false, true},       {" abc\t", "abc", false, true},
        {"abc", "abd", false, false}, {"\u00E9", "\u00C9", false, false}, // no folding beyond ASCII
        {"", "", true, true},
    };
    for (const auto& c : cases) {
        const QString a = QString::fromUtf8(c.A), b = QString::fromUtf8(c.B);
        EXPECT_EQ(StringsEqual(a, b), c.Equal) << c.A << " / " << c.B;
        EXPECT_EQ(SameString(a, b, false), c.Equal) << c.A << " / " << c.B;
        // With the last argument true, SameString has to agree with QString's own operator==, so
        // the expected value is computed and not tabled.
        EXPECT_EQ(SameString(a, b, true), a == b) << c.A << " / " << c.B;
        EXPECT_EQ(TokenEqual(a, b), c.TokenEquals) << c.A << " / " << c.B;
    }
}

// Digit runs compare by value, so "U2" sorts before "U10" although plain text order would reverse
// them. "a01" and "a1" have equal values yet still get an order, with the leading zero first.
// Results must be exactly -1, 0 or 1, since EXPECT_EQ accepts no other negative or positive
// number.
TEST(RT_Strings, NaturalOrderComparison) {
    const struct {
        const char* A;
        const char* B;
        int32_t Expected;
    } cases[] = {
        {"U2", "U10", -1},
        {"U10", "U2", 1},
        {"U10", "U10", 0},
        {"a", "A", 1}, // case-sensitive: "A" sorts first
        {"a01", "a1", -1},
        {"R99999999999999999999", "R100000000000000000000", -1}, // no overflow on long runs
        {"U1A", "U1B", -1},
        {"", "a", -1},
        {"C2.1", "C2.10", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SortedListBoxCompareCaseSensitive(c.A, c.B), c.Expected) << c.A << " / " << c.B;
}

// Text counts as quoted only with a separate quote at each end. A lone quote is therefore plain
// text: Quote wraps it into three quotes, and UnQuote returns it as it is.
TEST(RT_Strings, QuotingLeavesQuotedTextAlone) {
    const TextCase cases[] = {
        {"Quote empty", [] { return Quote(""); }, "\"\""},
        {"Quote one quote", [] { return Quote("\""); }, "\"\"\""},
        {"Quote plain", [] { return Quote("a b"); }, "\"a b\""},
        {"Quote quoted", [] { return Quote("\"a\""); }, "\"a\""},
        {"QuoteWith", [] { return QuoteWith("x", QLatin1Char('\'')); }, "'x'"},
        {"UnQuote", [] { return UnQuote("\"a b\""); }, "a b"},
        {"UnQuote one quote", [] { return UnQuote("\""); }, "\""},
        {"UnQuote two quotes", [] { return UnQuote("\"\""); }, ""},
        {"UnQuote half", [] { return UnQuote("\"a"); }, "\"a"},
        {"UnQuoteWith", [] { return UnQuoteWith("'x'", QLatin1Char('\'')); }, "x"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(c.Make(), c.Expected) << c.What;
}

// An empty Tokens list means that the text itself is empty; both tests then expect a single read
// that yields one empty token.
struct TokenCase {
    const char* Text;
    std::vector<const char*> Tokens;
};

// Blanks, tabs, commas, parentheses and line ends separate tokens, and a run of them counts as one
// break. Quotes keep separators inside a token, but its outer blanks are still trimmed, and a
// missing closing quote ends at the end of the text. Separators after a token are consumed with
// it: if "\r\n" stayed behind in the fourth row, the loop would read an extra empty token.
const TokenCase cTokenCases[] = {
    {" abc, def", {"abc", "def"}},
    {"'a b c'", {"a b c"}},
    {"''", {""}},
    {"-p xc2s(tq144), 'C:/my dir/top.ngd'\r\n", {"-p", "xc2s", "tq144", "C:/my dir/top.ngd"}},
    {"' padded '", {"padded"}},
    {"'unterminated", {"unterminated"}},
    {"a''b", {"a", "", "b"}},
    {"", {}},
    {" \t,() ", {""}},
};

TEST(RT_Strings, ReadTokenFromString) {
    for (const TokenCase& c : cTokenCases) {
        QString s = QString::fromUtf8(c.Text);
        std::vector<std::string> tokens;
        // The limit turns a reader that stops consuming text into a failed comparison instead of
        // an endless loop. The end test comes after the read, so even empty text is read once.
        for (int guard = 0; guard < 20; ++guard) {
            QString token;
            ReadTokenFromString(s, token);
            tokens.push_back(token.toStdString());
            if (s.isEmpty()) break;
        }
        if (c.Tokens.empty()) {
            ASSERT_EQ(tokens.size(), 1u);
            EXPECT_EQ(tokens[0], "") << "empty text";
            continue;
        }
        // Both sides are std::string vectors, because comparing const char* elements would compare
        // addresses and not text.
        EXPECT_EQ(tokens, std::vector<std::string>(c.Tokens.begin(), c.Tokens.end())) << c.Text;
    }
}

TEST(RT_Strings, ReadTokenFromPCharAdvancesThePointer) {
    for (const TokenCase& c : cTokenCases) {
        const char* p = c.Text;
        std::vector<std::string> tokens;
        for (int guard = 0; guard < 20; ++guard) {
            QString token;
            ReadTokenFromPChar(p, token);
            tokens.push_back(token.toStdString());
            if (*p == '\0') break;
        }
        const std::vector<std::string> expected =
            c.Tokens.empty() ? std::vector<std::string>{""}
                             : std::vector<std::string>(c.Tokens.begin(), c.Tokens.end());
        EXPECT_EQ(tokens, expected) << c.Text;
        // The pointer must stop on the terminator; one step further would make the next read leave
        // the string.
        EXPECT_EQ(*p, '\0') << c.Text;
    }

    // The token is decoded as UTF-8, while the pointer moves by bytes and also skips the blank, so
    // it lands on the "n" of "next".
    const char* text = "caf\xC3\xA9 next";
    QString token;
    ReadTokenFromPChar(text, token);
    EXPECT_EQ(token, QString::fromUtf8("caf\u00E9"));
    EXPECT_STREQ(text, "next");

    // A null pointer stays null and the token is emptied, so a caller does not see the previous
    // token again.
    const char* none = nullptr;
    token = "old";
    ReadTokenFromPChar(none, token);
    EXPECT_TRUE(token.isEmpty());
    EXPECT_EQ(none, nullptr);
}

TEST(RT_Strings, ReadTokenKeepsLongTokensWhole) {
    const QString word(1000, QLatin1Char('w'));
    QString s = word + QStringLiteral(", rest");
    QString token;
    ReadTokenFromString(s, token);
    EXPECT_EQ(token, word);
    EXPECT_EQ(s, "rest");
}

// Groups of the form {Old=New} run in order, each on the result of the one before: "abab" with
// {ab=b}{b=c} becomes "bb" and then "cc". Blanks around Old and New are dropped, and "!" makes one
// group ignore case. A control string without both braces is a plain replacement: it replaces
// Search, ignoring case, or the whole target when Search is empty.
TEST(RT_Strings, ModifyStringByControlString) {
    const struct {
        const char* Target;
        const char* Control;
        const char* Search;
        // Makes groups ignore case without needing their own "!".
        bool AlwaysIgnoreCase;
        const char* Expected;
    } cases[] = {
        {"a-b-a", "{a=x}{ ! B = y }", "", false, "x-y-x"},
        {"A-a", "{a=x}", "", false, "A-x"},
        {"A-a", "{a=x}", "", true, "x-x"},
        {"anything", "whole", "", false, "whole"},
        {"Top.SchDoc", ".pcbdoc", ".SCHDOC", false, "Top.pcbdoc"},
        {"abc", "{abc}{a=z}", "", false, "abc"}, // the first group has no "=": nothing changes
        {"abc", "{=z}{a=y}", "", false, "abc"},  // empty Old ends the groups
        {"abc", "{b=}", "", false, "ac"},
        {"aaa", "{a=aa}", "", false, "aaaaaa"}, // inserted text is not searched again
        {"abab", "{ab=b}{b=c}", "", false, "cc"},
        {"x{y", "{", "", false, "{"},       // one brace only: no groups
        {"abc", "}a=b{", "", false, "abc"}, // "}" before "{": no group
        {"key = v", "{ key = value one }", "", false, "value one = v"},
        {"\u00C9t\u00E9", "{!\u00E9=e}", "", false, "\u00C9te"}, // ASCII-only folding
    };
    for (const auto& c : cases) {
        const QString target = QString::fromUtf8(c.Target), control = QString::fromUtf8(c.Control);
        const QString expected = QString::fromUtf8(c.Expected);
        EXPECT_EQ(ModifyStringByControlString(target, control, c.Search, c.AlwaysIgnoreCase), expected)
            << c.Target << " with " << c.Control;
        EXPECT_EQ(ModifyStringByControlStringW(target, control, c.Search, c.AlwaysIgnoreCase), expected)
            << c.Target << " with " << c.Control;
    }
}

// Moves the last letter of Text forward by the letter value of Step, where A is 1 and case does
// not matter, and keeps whatever follows that letter. Past Z the old letter stays and the
// remainder is appended: Y is 25, plus C is 28, less 26 is 2, giving "YB". Without a letter in
// either argument the text is unchanged.
TEST(RT_Strings, IncrementStringAsText) {
    const struct {
        const char* Text;
        const char* Step;
        const char* Expected;
    } cases[] = {
        {"U1A", "A", "U1B"}, {"Rb-2", "A", "Rc-2"},   {"Z", "A", "ZA"}, {"Y", "C", "YB"},
        {"123", "A", "123"}, {"R1.5-", "b", "T1.5-"}, {"z", "a", "za"}, {"", "A", ""},
        {"A", "", "A"},      {"A", "1", "A"},         {"Q", "Z", "QQ"}, {"a-1.2", "C", "d-1.2"},
    };
    for (const auto& c : cases) {
        QString s = c.Text;
        IncrementStringAsText(s, c.Step);
        EXPECT_EQ(s, QString(c.Expected)) << c.Text << " by " << c.Step;
    }
}

} // namespace

// A long path keeps its root and its file; a short text is left whole; a surrogate pair at
// either cut stays whole.
TEST(RT_Strings, ShortenedInTheMiddleKeepsBothEnds) {
    const QString path = QStringLiteral("/home/user/") + QString(4000, u'd') + QStringLiteral("/Top.SchDoc");
    const QString shortened = ShortenedInTheMiddle(path, 60);
    EXPECT_EQ(shortened.size(), 60);
    EXPECT_TRUE(shortened.startsWith(QStringLiteral("/home/user/")));
    EXPECT_TRUE(shortened.endsWith(QStringLiteral("/Top.SchDoc")));
    EXPECT_TRUE(shortened.contains(QStringLiteral("...")));
    EXPECT_EQ(ShortenedInTheMiddle(QStringLiteral("/short"), 60), "/short");
    // Each U+1F600 takes two UTF-16 units, so this is 80 units long. Consecutive rooms move the
    // cuts across both odd and even positions, some of which fall inside a pair.
    const QString pairs = QString::fromUtf8("\U0001F600").repeated(40);
    for (int room : {9, 10, 11, 12, 13}) {
        const QString cut = ShortenedInTheMiddle(pairs, room);
        // An upper bound and not equality, because keeping pairs whole can cost a unit at a cut.
        EXPECT_LE(cut.size(), room);
        EXPECT_FALSE(cut.front().isLowSurrogate() || cut.back().isHighSurrogate()) << room;
        const qsizetype dots = cut.indexOf(QStringLiteral("..."));
        // Asserted, not just expected: a missing ellipsis gives -1 and a leading one gives 0, and
        // either would make the index dots - 1 below invalid.
        ASSERT_GT(dots, 0);
        EXPECT_FALSE(cut[dots - 1].isHighSurrogate()) << room;
        EXPECT_FALSE(cut[dots + 3].isLowSurrogate()) << room;
    }
}

// The limit applies to each run between whitespace, not to the whole text, so the message around
// the path survives.
TEST(RT_Strings, ShortenedWordsShortensEachLongRunAlone) {
    const QString path = QStringLiteral("/a/") + QString(300, u'b') + QStringLiteral("/End.txt");
    const QString text = QStringLiteral("Cannot save ") + path + QStringLiteral(": No space\nleft");
    const QString shortened = ShortenedWords(text, 40);
    EXPECT_TRUE(shortened.startsWith(QStringLiteral("Cannot save /a/"))) << shortened.toStdString();
    EXPECT_TRUE(shortened.endsWith(QStringLiteral("/End.txt: No space\nleft"))) << shortened.toStdString();
    // The literal has two blanks because the path between them was taken out; the remaining 40 are
    // the shortened run, which includes the colon.
    EXPECT_EQ(shortened.size(), QStringLiteral("Cannot save  No space\nleft").size() + 40) << "the path and its colon";
    // Words within the limit come back with their leading, double and trailing blanks intact.
    EXPECT_EQ(ShortenedWords(QStringLiteral(" two  words "), 40), " two  words ");
}
