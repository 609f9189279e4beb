/*
 * Checks the S-expression reader on texts held in memory, from the tree it builds to the errors it
 * raises. Constructing a TSExprDocument reads the whole text, so a malformed one throws
 * ESExprError there. Numbers are converted only when asked for and can throw later. Lines and
 * columns count from 1, and the tests compare them exactly.
 */
#include <gtest/gtest.h>

#include "rtl/util/Rt_SExpression.h"

namespace {

TEST(Rt_SExpression, ReadsTheTreeAndWhereEachTokenStands) {
    // The C++ escapes hide what the reader sees: the file's text holds a backslash before the
    // quote, two backslashes before b, and a backslash followed by the letter n.
    const QByteArray text =
        "(kicad_sch (version 20211123)\n  (property \"Ref\\\"x\" \"a\\\\b\\nc\" (at 1.5 -2 90))\n  ( )\n)\n";
    TSExprDocument d(text);
    EXPECT_EQ(d.Head(d.Root()), "kicad_sch");
    const uint32_t property = d.Find(d.Root(), "property");
    ASSERT_NE(property, cSExprNone);
    EXPECT_EQ(d.Node(property).Line, 2u);
    EXPECT_EQ(d.Text(d.Item(property, 1)), QStringLiteral("Ref\"x"));
    EXPECT_EQ(d.Text(d.Item(property, 2)), QStringLiteral("a\\b\nc"));
    EXPECT_EQ(d.Raw(d.Item(property, 2)), "\"a\\\\b\\nc\"");
    const uint32_t at = d.Find(property, "at");
    EXPECT_DOUBLE_EQ(d.Number(d.Item(at, 1)), 1.5);
    EXPECT_DOUBLE_EQ(d.Number(d.Item(at, 2)), -2);
    // Item 0 is the keyword and items 1 to 3 are the numbers, so 4 is one past the end; that gives
    // cSExprNone, not an error.
    EXPECT_EQ(d.Item(at, 4), cSExprNone);
    EXPECT_EQ(d.FindText(d.Root(), "version"), QStringLiteral("20211123"));
    // The empty list has no keyword; the tokens' bytes are those of the file.
    EXPECT_EQ(d.Head(d.Item(d.Root(), 3)), QByteArrayView());
    // End is one past the closing parenthesis, so End - Begin is the token's length.
    EXPECT_EQ(text.mid(d.Node(at).Begin, d.Node(at).End - d.Node(at).Begin), "(at 1.5 -2 90)");
    // A string quoted again reads back as itself.
    const QString odd = QStringLiteral("a \"b\" \\ c\nd");
    TSExprDocument back("(x " + TSExprDocument::Quote(odd) + ")");
    EXPECT_EQ(back.Text(back.Item(back.Root(), 1)), odd);
}

TEST(Rt_SExpression, BadInputGivesOneLocatedError) {
    struct TCase {
        const char* What;
        // Texts with control bytes are given their length, because a QByteArray made from a bare
        // pointer would stop at the zero byte in "(ab\0c)".
        QByteArray Text;
        int64_t Line, Column;
        const char* Says;
    };
    const std::vector<TCase> cases = {
        {"truncated", "(a (b c)\n  (d", 2, 5, "ends inside 2 open lists"},
        {"unbalanced close", "(a b))", 1, 6, "after the end"},
        {"close first", ")", 1, 1, "closes no list"},
        {"no list", "  abc", 1, 3, "should begin with '('"},
        {"empty", "", 1, 1, "holds no list"},
        {"open string", "(a\n \"bc)", 2, 2, "never closed"},
        {"binary junk", QByteArray("(a \x01\x02)", 7), 1, 4, "byte 0x01 is no text"},
        {"junk in an atom", QByteArray("(ab\0c)", 6), 1, 4, "byte 0x00 is no text"},
        {"deep", QByteArray(100000, '('), 1, 257, "deeper than 256"},
    };
    // An error at the end of the text stands one past the last character: "  (d" has four, hence
    // column 5. An unclosed string is placed at its opening quote instead.
    for (const TCase& c : cases) {
        try {
            TSExprDocument d(c.Text);
            ADD_FAILURE() << c.What << ": read without an error";
        } catch (const ESExprError& e) {
            EXPECT_EQ(e.Line(), c.Line) << c.What;
            EXPECT_EQ(e.Column(), c.Column) << c.What;
            EXPECT_TRUE(e.What().contains(QLatin1String(c.Says))) << c.What << ": " << e.what();
        }
    }
    // A number that is none is found where it stands.
    TSExprDocument d("(at\n  1.5x 2)");
    try {
        d.Number(d.Item(d.Root(), 1));
        ADD_FAILURE() << "no error";
    } catch (const ESExprError& e) {
        EXPECT_EQ(e.Line(), 2);
        EXPECT_EQ(e.Column(), 3);
    }
}

TEST(Rt_SExpression, ALongLineIsReadInOnePass) {
    // 100 MB on one line: an atom per kilobyte, and a fault at its very end.
    const QByteArray atom = QByteArray(1023, 'a') + ' ';
    QByteArray text;
    text.reserve(100'001'000);
    text += '(';
    while (text.size() < 100'000'000)
        text += atom;
    // Taken before the bad byte is added. The loop stops at 1 + 97657 * 1024 = 100000769 bytes, so
    // the byte stands in column 100000770. Counting columns afresh from the line's start at each
    // atom would make this test crawl.
    const int64_t junkColumn = text.size() + 1;
    text += '\x07';
    try {
        TSExprDocument d(text);
        ADD_FAILURE() << "no error";
    } catch (const ESExprError& e) {
        EXPECT_EQ(e.Line(), 1);
        EXPECT_EQ(e.Column(), junkColumn);
    }
}

} // namespace
