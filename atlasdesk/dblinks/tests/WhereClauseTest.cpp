// Where-clause templates filled from keys: the text shown and logged, and the statement
// run, whose values are always bound or escaped for the literal they stand in.
#include <gtest/gtest.h>

#include "atlasdesk/dblinks/WhereClause.h"

using namespace atlasdesk;

namespace {

// One row of the fill table: a template and a key go in, and the display text, the statement, its
// bound values and the success flag are expected back.
struct TFillCase {
    const char* Template;
    const char* Key;
    const char* Text;      // empty with Ok false: nothing to run
    const char* Statement; // the text run, "?" for each bound value
    // Bound values in the order of the "?" marks; left empty when the value was escaped into the
    // statement instead.
    QStringList Values;
    // Defaults to true, so only a row that expects failure spells it out.
    bool Ok = true;
};

} // namespace

// A key is split at its separator and the parts go to the placeholders in order, the last part
// repeating once they run out: A and B over three placeholders bind A, B, B, and a lone 10K fills
// both of two. When a placeholder makes up a whole literal, its quotes disappear with it, so
// '{Name}' becomes a bare ? in the statement while the text keeps the quoted form.
TEST(WhereClause, TemplatesFilledFromKeys) {
    const TFillCase cases[] = {
        {"[Part Number] = '{Part Number}'", "10K", "[Part Number] = '10K'", "[Part Number] = ?", {"10K"}},
        {"[Part Number] = {Part Number}", "10", "[Part Number] = 10", "[Part Number] = ?", {"10"}},
        {"[Name] = '{Name}'", "O'Brien", "[Name] = 'O''Brien'", "[Name] = ?", {"O'Brien"}},
        {"A = '{X}' AND B = '{Y}'", "10K", "A = '10K' AND B = '10K'", "A = ? AND B = ?", {"10K", "10K"}},
        {"A = '{X}' AND B = '{Y}' AND C = '{Z}'",
         "A[[/\\]]B",
         "A = 'A' AND B = 'B' AND C = 'B'",
         "A = ? AND B = ? AND C = ?",
         {"A", "B", "B"}},
        // The escaped brace and its backslash are left out; only P is a placeholder.
        {"A = '\\{x}' OR B = '{P}'", "v", "A = 'x}' OR B = 'v'", "A = 'x}' OR B = ?", {"v"}},
        // Inside a longer literal the value is escaped, never bound.
        {"Name LIKE '{P}%'", "x'y", "Name LIKE 'x''y%'", "Name LIKE 'x''y%'", {}},
        // Outside any literal: a number as it is, anything else as a string.
        {"x = {P}", "1 OR 1=1", "x = '1 OR 1=1'", "x = ?", {"1 OR 1=1"}},
        {"x = '{P}'",
         "x'; DROP TABLE Parts; --",
         "x = 'x''; DROP TABLE Parts; --'",
         "x = ?",
         {"x'; DROP TABLE Parts; --"}},
        // In a quoted name the closing quote is doubled.
        {"[{P}] = 1", "a]b", "[a]]b] = 1", "[a]]b] = 1", {}},
        {"A = {P", "v", "", "", {}, false},
        {"no placeholders", "v", "no placeholders", "no placeholders", {}},
    };
    const TSqlDialect sqlite(TSqlDialect::eSqlDialect_SQLite);
    for (const TFillCase& c : cases) {
        // Names the template in any failure below, since all rows share the same assertions.
        SCOPED_TRACE(c.Template);
        const TWhereFill fill =
            FillWhereTemplateFromKey(QString::fromUtf8(c.Template), QString::fromUtf8(c.Key), sqlite);
        EXPECT_EQ(fill.Ok, c.Ok);
        EXPECT_EQ(fill.Text, QString::fromUtf8(c.Text));
        EXPECT_EQ(fill.Statement.Text, QString::fromUtf8(c.Statement));
        // Values are compared as strings, so a row checks what is bound and in which order, but
        // not the variant's type.
        QStringList values;
        for (const QVariant& value : fill.Statement.Values)
            values << value.toString();
        EXPECT_EQ(values, c.Values);
    }
}

// Separates a parameter that doesn't exist from one that exists but is empty. The first fails the
// whole fill, while the second succeeds and is reported through ValueUsed.
TEST(WhereClause, AMissingParameterEmptiesTheClauseAndEmptyValuesFillNothing) {
    const TSqlDialect sqlite(TSqlDialect::eSqlDialect_SQLite);
    auto parameters = [](const QString& Name) -> std::optional<QString> {
        if (Name == QLatin1String("Present")) return QStringLiteral("v");
        // A null string inside a filled optional: the parameter is found, only its value is empty.
        // The nullopt below means not found.
        if (Name == QLatin1String("Empty")) return QString();
        return std::nullopt;
    };
    // Present has a value, yet the unknown Absent empties the text of both conditions rather than
    // leaving half a clause.
    const TWhereFill missing =
        FillWhereTemplate(QStringLiteral("A = '{Present}' AND B = '{Absent}'"), parameters, sqlite);
    EXPECT_FALSE(missing.Ok);
    EXPECT_TRUE(missing.Text.isEmpty());
    const TWhereFill empty = FillWhereTemplate(QStringLiteral("B = '{Empty}'"), parameters, sqlite);
    EXPECT_TRUE(empty.Ok);
    EXPECT_FALSE(empty.ValueUsed);
    EXPECT_EQ(empty.Text, QStringLiteral("B = ''"));
    EXPECT_TRUE(FillWhereTemplate(QStringLiteral("A = '{Present}'"), parameters, sqlite).ValueUsed);
}

// In the Jet dialect the # marks act as literal quotes: they stay in the text but are dropped
// around the bound value.
TEST(WhereClause, DatesBindInAccessLiteralsAndPlaceholdersCount) {
    const TSqlDialect jet(TSqlDialect::eSqlDialect_Jet);
    const TWhereFill fill = FillWhereTemplateFromKey(QStringLiteral("[Released] = #{Released}#"),
                                                     QStringLiteral("2024-03-01"), jet);
    EXPECT_EQ(fill.Text, QStringLiteral("[Released] = #2024-03-01#"));
    EXPECT_EQ(fill.Statement.Text, QStringLiteral("[Released] = ?"));
    // The escaped \{not} is no placeholder, so two are counted and {Second} is number 2. Numbering
    // starts at 1, and a number past the end gives an empty name.
    const QString twoKeys = QStringLiteral("A = '{First}' AND \\{not} B = {Second}");
    EXPECT_EQ(CountWherePlaceholders(twoKeys), 2);
    EXPECT_EQ(WherePlaceholderAt(twoKeys, 1), QStringLiteral("First"));
    EXPECT_EQ(WherePlaceholderAt(twoKeys, 2), QStringLiteral("Second"));
    EXPECT_TRUE(WherePlaceholderAt(twoKeys, 3).isEmpty());
    // A brace that is never closed counts as no placeholder.
    EXPECT_EQ(CountWherePlaceholders(QStringLiteral("A = {open")), 0);
}

// Quoting doubles the closing quote inside a name, so a]b becomes [a]]b]; with empty quote strings
// the name comes back unchanged.
TEST(WhereClause, NamesAndLiteralsQuoteTheirOwnQuotes) {
    EXPECT_EQ(QuoteWith(QStringLiteral("a]b"), QStringLiteral("["), QStringLiteral("]")),
              QStringLiteral("[a]]b]"));
    EXPECT_EQ(QuoteWith(QStringLiteral("a\"b"), QStringLiteral("\""), QStringLiteral("\"")),
              QStringLiteral("\"a\"\"b\""));
    EXPECT_EQ(QuoteWith(QStringLiteral("a`b"), QStringLiteral("`"), QStringLiteral("`")),
              QStringLiteral("`a``b`"));
    EXPECT_EQ(QuoteWith(QStringLiteral("bare"), QString(), QString()), QStringLiteral("bare"));
    EXPECT_EQ(SqlStringLiteral(QStringLiteral("O'Brien")), QStringLiteral("'O''Brien'"));
    // A semicolon ends the statement only outside strings, bracketed names and comments, and a
    // trailing one is accepted. SELECT must be a whole word, in either case, and an unclosed
    // string is refused.
    const struct {
        const char* Text;
        bool Single;
    } statements[] = {
        {"select * from Parts where x = 1", true},
        {"SELECT * FROM Parts;", true},
        {"SELECT * FROM Parts WHERE a = ';'", true},
        {"SELECT * FROM [a;b]", true},
        {"SELECT * FROM Parts; DROP TABLE Parts", false},
        {"DELETE FROM Parts", false},
        {"SELECTX FROM Parts", false},
        {"SELECT * FROM Parts -- ; comment", true},
        {"SELECT * FROM Parts /* ; */ ; DELETE FROM Parts", false},
        {"SELECT 'open", false},
    };
    for (const auto& s : statements)
        EXPECT_EQ(IsSingleSelect(QString::fromUtf8(s.Text)), s.Single) << s.Text;
}
