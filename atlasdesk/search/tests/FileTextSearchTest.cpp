// The find on a file's bytes gives what the search of its decoded lines gives: line ends of
// every kind, a byte order mark, characters of several bytes before a match, Windows-1252
// files, letters beyond ASCII that fold onto ASCII ones, whole words, expressions with and
// without a literal every match needs.
#include <gtest/gtest.h>

#include "atlasdesk/search/FileTextSearch.h"
#include "atlasdesk/search/FindReplInFiles.h"

using namespace atlasdesk;

namespace {

// Every match of the decoded lines, each searched on its own from its start.
std::vector<TSearchMatch> ByLines(const TSearchPattern& Pattern, const QByteArray& Bytes, bool All) {
    std::vector<TSearchMatch> matches;
    TTextFileLines lines;
    QString reason;
    if (!lines.Decode(Bytes, reason)) return matches;
    for (qsizetype line = 0; line < lines.Lines.size(); ++line) {
        const QString& text = lines.Lines[line];
        int from = 0, at = 0, length = 0;
        while (from <= text.size() && Pattern.FindIn(text, from, at, length)) {
            matches.push_back({at, int(line), length, text});
            if (!All) return matches;
            from = at + 1;
        }
    }
    return matches;
}

QString Show(const std::vector<TSearchMatch>& Matches) {
    QStringList rows;
    for (const TSearchMatch& m : Matches)
        rows << QStringLiteral("%1:%2+%3 %4").arg(m.Line).arg(m.Column).arg(m.Length).arg(m.LineText);
    return rows.join(u'\n');
}

struct TPatternCase {
    const char* Text;
    bool RegExpr, CaseSensitive, WholeWords;
};

} // namespace

TEST(FileTextSearch, TheLiteralOfAnExpressionIsOnlyOneEveryMatchHolds) {
    const std::pair<const char*, const char*> cases[] = {
        {"qui[a-z]+ic", "qui"},
        {"sig(n|m)al", "sig"},
        {"abc?d", "ab"},
        {"ab+cd", "ab"},
        {"x{2,3}yz", "yz"},
        {"a\\.b\\w", "a.b"},
        {"(?:ab)cde", "cde"},
        {"(?<=q)rst", "rst"},
        {"[]ab]xy", "xy"},
        {"[^]]*long", "long"},
        {"a|bcd", ""},          // another way round the literal
        {"(?i)signal", ""},     // options change its case
        {"\\Qa|b\\E", ""},      // quoted text is not read
        {"[[:alpha:]]+al", ""}, // a class of names
        {"\\x41BC", ""},        // a code point
        {"(ab", ""},            // not closed
        {"caf\u00e9s", "caf"},  // ASCII only
        {"", ""},
    };
    for (const auto& [pattern, literal] : cases)
        EXPECT_EQ(RequiredLiteral(QString::fromUtf8(pattern)).toStdString(), literal) << pattern;
}

TEST(FileTextSearch, TheBytesGiveWhatTheDecodedLinesGive) {
    const QByteArray files[] = {
        "signal a\nno\nsignalsignal\n",
        "signal\r\nx signal\r\n\r\nsignal",
        "a signal\rb\r\rsignal\n\rsignal",
        "\xEF\xBB\xBFsignal first\nsecond signal\n",
        "caf\xC3\xA9 signal \xF0\x9F\x98\x80 signal\n",
        "caf\xE9 signal\n\x93quoted\x94 signal\n",
        "\xC5\xBFignal long s\nSIGNAL\nSignal\n",
        "signal\n\xC3\xA9\nsignal Signal\n\xC5\xBFignal x signal\nend signal",
        "\xE2\x84\xAA"
        "elvin k\n",
        "aaaa\naa\n",
        "mysignal signal_ signal\xC3\xA9 (signal)\n",
        "end signal",
        "",
        "\n\n\n",
    };
    const TPatternCase patterns[] = {
        {"signal", false, true, false}, {"signal", false, false, false},    {"SIGNAL", false, false, false},
        {"signal", false, true, true},  {"kelvin", false, false, false},    {"aa", false, true, false},
        {"a", false, true, false},      {"sig(n|m)al", true, true, false},  {"^sig", true, true, false},
        {"al$", true, true, false},     {"sig[a-z]+", true, false, false},  {"(?i)SIGNAL", true, true, false},
        {"s.g", true, true, true},      {"\u00e9 sig", false, true, false},
    };
    for (const QByteArray& bytes : files)
        for (const TPatternCase& p : patterns)
            for (const bool all : {true, false}) {
                TFindReplInFilesSettings settings;
                settings.TextToFind = QString::fromUtf8(p.Text);
                settings.RegExpr = p.RegExpr;
                settings.CaseSensitive = p.CaseSensitive;
                settings.WholeWords = p.WholeWords;
                const TSearchPattern pattern(settings);
                std::vector<TSearchMatch> found;
                QString reason;
                ASSERT_TRUE(FindInFileBytes(
                    pattern, bytes, all, [] { return false; }, found, reason));
                EXPECT_EQ(Show(found).toStdString(), Show(ByLines(pattern, bytes, all)).toStdString())
                    << "file " << bytes.toStdString() << ", pattern " << p.Text
                    << (p.RegExpr ? " (expression)" : "") << (p.CaseSensitive ? " case" : "")
                    << (p.WholeWords ? " words" : "") << (all ? " all" : "");
            }

    // Columns count UTF-16 units, as the editors do: the emoji is two.
    TFindReplInFilesSettings settings;
    settings.TextToFind = QStringLiteral("signal");
    settings.CaseSensitive = true;
    std::vector<TSearchMatch> found;
    QString reason;
    ASSERT_TRUE(FindInFileBytes(
        TSearchPattern(settings), files[4], true, [] { return false; }, found, reason));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].Column, 5);
    EXPECT_EQ(found[1].Column, 15);
    // Without case counted, the long s is an "s".
    settings.CaseSensitive = false;
    found.clear();
    ASSERT_TRUE(FindInFileBytes(
        TSearchPattern(settings), files[6], true, [] { return false; }, found, reason));
    EXPECT_EQ(found.size(), 3u);
}

TEST(FileTextSearch, FilesThatAreNotTextAreRefusedWithTheReasonAndAStopKeepsWhatWasFound) {
    TFindReplInFilesSettings settings;
    settings.TextToFind = QStringLiteral("a");
    const TSearchPattern pattern(settings);
    std::vector<TSearchMatch> found;
    QString reason;
    EXPECT_FALSE(FindInFileBytes(
        pattern, QByteArray("a\0a", 3), true, [] { return false; }, found, reason));
    EXPECT_TRUE(reason.contains("NUL")) << reason.toStdString();
    EXPECT_FALSE(FindInFileBytes(
        pattern, "a\x81 a", true, [] { return false; }, found, reason));
    EXPECT_TRUE(reason.contains("neither UTF-8 nor Windows-1252")) << reason.toStdString();
    EXPECT_TRUE(found.empty());
    int asked = 0;
    ASSERT_TRUE(FindInFileBytes(
        pattern, "a\na\na\n", true, [&] { return ++asked > 2; }, found, reason));
    EXPECT_EQ(found.size(), 2u);
}
