// Any bytes end in tokens or a located error: never a crash, a hang or a read past the
// text. Texts are placed right before a page that cannot be read, so a read past the
// terminating NUL faults at once.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <random>

#include "rtl/script/DCLangParsers.h"
#include "rtl/script/DCModuleParser.h"
#include "testing/TestSupport.h"

namespace {

// A copy of the bytes whose NUL terminator is the last readable byte.
class TGuardedText {
public:
    // Maps whole pages for the text plus one more behind them, then closes that last page to every
    // access. The text is pushed up against it, so its start is rarely aligned to a page.
    explicit TGuardedText(const QByteArray& bytes) {
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        // Rounds the text and its NUL up to whole pages. With pages of 4096 bytes, 10 bytes of
        // text take one page: the text starts at 4085, the NUL is at 4095 and the closed page
        // begins at 4096. A text of 4096 bytes needs two pages because of its NUL.
        const size_t data = ((bytes.size() + 1 + page - 1) / page) * page;
        FSize = data + page;
        FBase = static_cast<char*>(
            mmap(nullptr, FSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        mprotect(FBase + data, page, PROT_NONE);
        FText = FBase + data - bytes.size() - 1;
        memcpy(FText, bytes.constData(), bytes.size());
        FText[bytes.size()] = 0;
        FEnd = FText + bytes.size();
    }
    // Frees the text together with its guard page. Pointers from Begin and End are invalid
    // afterwards, so the tests declare the text ahead of the parser that reads it.
    ~TGuardedText() { munmap(FBase, FSize); }
    const char* Begin() const { return FText; }
    // Points at the NUL, one past the last byte of the text.
    const char* End() const { return FEnd; }

private:
    char* FBase;
    size_t FSize;
    char* FText;
    char* FEnd;
};

using TParserFactory = std::function<std::unique_ptr<TCustomDCParser>()>;

// Holds factories and not parsers: a text may end in an error halfway through, and a new parser
// for each text carries nothing over from the one before.
const std::vector<std::pair<const char*, TParserFactory>>& AllLanguages() {
    static const std::vector<std::pair<const char*, TParserFactory>> languages = {
        {"module", [] { return std::make_unique<TModuleParser>(); }},
        {"include", [] { return std::make_unique<TDCIncludeParser>(); }},
        {"delphi", [] { return std::make_unique<TDelphiParser>(); }},
        {"vbscript", [] { return std::make_unique<TVBScriptParser>(); }},
        {"javascript", [] { return std::make_unique<TJavaScriptParser>(); }},
        {"python", [] { return std::make_unique<TPythonParser>(); }},
        {"perl", [] { return std::make_unique<TPerlParser>(); }},
        {"sql", [] { return std::make_unique<TSqlParser>(); }},
        {"html", [] { return std::make_unique<THTMLParser>(); }},
    };
    return languages;
}

// Reads the whole text with the engine's own reader (no line reloading), so the guard
// page sits right behind it. Answers the number of tokens; fails on a hang.
int64_t ReadAll(TCustomDCParser& parser, const TGuardedText& text, size_t bytes, bool readTexts = true) {
    parser.SetSource(text.Begin(), text.End());
    int64_t tokens = 0;
    // Allows two tokens for each byte and 16 more for very short texts, so 5 bytes may give 26. A
    // reader that stays in place passes the bound and fails the test where it would otherwise loop
    // for ever.
    const int64_t bound = static_cast<int64_t>(bytes) * 2 + 16;
    try {
        // Line-based parsers are driven by the engine's own reader over the whole text.
        const bool lines = dynamic_cast<TStringsParser*>(&parser) != nullptr;
        // The call qualified with the base class bypasses the override, which would take its lines
        // from a string list that is not set here.
        while ((lines ? parser.TCustomDCParser::NextToken() : parser.NextToken()) != tkEof) {
            // Fetching the bytes of each token also tests its bounds: a token that reaches past
            // the NUL runs into the guard page.
            if (readTexts) parser.TokenBytes();
            if (++tokens > bound) {
                ADD_FAILURE() << "more tokens than bytes: the reader does not advance";
                break;
            }
        }
    } catch (const EDCParserError& e) {
        // An error is an accepted end as long as it names a place; lines and columns count from 1.
        // The tokens read before it are still returned.
        EXPECT_GE(e.Line(), 1);
        EXPECT_GE(e.Column(), 1);
    }
    return tokens;
}

// Nasty fragments: openers without closers, directives, quotes, NULs and broken UTF-8.
QByteArray RandomText(std::mt19937& random, int pieces) {
    static const char* const fragments[] = {"{",
                                            "}",
                                            "{$",
                                            "{$IFDEF X",
                                            "{$ELSE}",
                                            "{$ENDIF}",
                                            "{$I ",
                                            "(*",
                                            "*)",
                                            "/*",
                                            "*/",
                                            "//",
                                            "'",
                                            "''",
                                            "\"",
                                            "\\",
                                            "#",
                                            "#$",
                                            "$",
                                            "0x",
                                            "1.",
                                            "1e",
                                            "asm ",
                                            " end",
                                            "<<",
                                            "<<'",
                                            "<!--",
                                            "-->",
                                            "<",
                                            ">",
                                            "'''",
                                            "\"\"\"",
                                            "Rem",
                                            "&H",
                                            "\r",
                                            "\n",
                                            "\r\n",
                                            "\t",
                                            " ",
                                            "x",
                                            "_9",
                                            "\xc3",
                                            "\xa9",
                                            "\xff",
                                            "\xf0\x9f",
                                            "\x80\x80",
                                            QByteArray("\0", 1).constData()};
    QByteArray text;
    // Both ends of the range are included, hence the size less one.
    std::uniform_int_distribution<int> pick(0, std::size(fragments) - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < pieces; ++i) {
        const int f = pick(random);
        // The last entry stands for a NUL byte, which is appended as a character because appending
        // it as a C string would add nothing. Otherwise every seventh piece, beginning with the
        // first, is a random byte in place of the fragment drawn.
        if (f == static_cast<int>(std::size(fragments)) - 1)
            text.append('\0');
        else if (i % 7 == 0)
            text.append(static_cast<char>(byte(random)));
        else
            text.append(fragments[f]);
    }
    return text;
}

} // namespace

TEST(DCBadInput, RandomBytesEndInTokensOrLocatedErrors) {
    // The fixed seed repeats the same texts on each run, so the round named in a failure can be
    // run again.
    std::mt19937 random(20261217);
    for (int round = 0; round < 300; ++round) {
        // Lengths go from 1 to 60 pieces and start over, so each occurs five times in the 300
        // rounds.
        const QByteArray text = RandomText(random, 1 + round % 60);
        const TGuardedText guarded(text);
        for (const auto& [name, make] : AllLanguages()) {
            SCOPED_TRACE(std::string(name) + " round " + std::to_string(round));
            auto parser = make();
            ReadAll(*parser, guarded, text.size());
        }
    }
}

TEST(DCBadInput, NulBytesAreSkippedNotTheEnd) {
    // The length is given because a C string would end at the first NUL, after "a".
    const QByteArray text("a\0b 'c\0d' e", 11);
    const TGuardedText guarded(text);
    TModuleParser parser;
    parser.SetSource(guarded.Begin(), guarded.End());
    QStringList words;
    while (parser.NextToken() != tkEof)
        words << QString::fromUtf8(parser.TokenBytes());
    // A NUL ends the token it stands in and is dropped. It cuts the string 'c open, d becomes a
    // word, and the quote behind d opens a new string that runs to the end of the text.
    EXPECT_EQ(words.join(u'|'), u"a|b|'c|d|' e"_qs);
}

TEST(DCBadInput, BinaryLinesThroughEveryColouringParser) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(0, 255);
    QByteArray bytes(4096, '\0');
    for (char& c : bytes)
        c = static_cast<char>(byte(random));
    TStringList lines;
    // Latin-1 turns every byte into one character, so no byte is lost or merged before the text is
    // split into lines.
    lines.SetText(QString::fromLatin1(bytes));
    for (const auto& [name, make] : AllLanguages()) {
        auto parser = make();
        auto* strings = dynamic_cast<TStringsParser*>(parser.get());
        // Parsers that do not work on lines have no colouring and are passed over.
        if (!strings) continue;
        strings->SetStrings(&lines);
        int64_t tokens = 0;
        while (strings->NextToken() != tkEof)
            ASSERT_LT(++tokens, 20000) << name;
        // The state answered for one line is handed to the next, so whatever is open at a line's
        // end carries on; the first line starts from 0.
        int32_t state = 0;
        for (const QString& line : lines) {
            QByteArray colors;
            strings->InitColorData(line, colors);
            state = strings->ColorizeLine(line, state, colors);
            // Colours go by character: there must be exactly one entry for each character of the
            // line, also after binary input.
            ASSERT_EQ(colors.size(), line.size()) << name;
        }
    }
}

TEST(DCBadInput, IncludedBinaryFileWithNulsIsRead) {
    const QString dir = testing_support::MakeTempDir();
    testing_support::WriteFile(dir + u"/bin.pas"_qs, QByteArray("\0\xff\xfe{$ELSE\0}", 10));
    const QByteArray main = "a {$I bin.pas} b";
    TDCIncludeParser parser;
    // Gives the parser the directory in which bin.pas is found, as the directive names the file
    // without a path.
    parser.MainFileName = dir + u"/main.pas"_qs;
    parser.SetSource(main.constData());
    // Takes the "a" ahead of the directive outside the try, so an error this early would fail the
    // test.
    parser.NextToken();
    try {
        while (parser.NextToken() != tkEof) {}
        FAIL() << "the stray $ELSE is an error";
    } catch (const EDCParserError& e) {
        // The error must name the included file and the line within it, not main.pas, where the
        // directive stands.
        EXPECT_TRUE(e.FileName().endsWith(u"/bin.pas"_qs));
        EXPECT_EQ(e.Line(), 1);
        EXPECT_GE(e.Column(), 1);
    }
}

TEST(DCBadInput, HundredMegabyteSingleLine) {
    // Every kind of token, and openers that would make a careless scanner go quadratic.
    const QByteArray unit =
        "ident 123 4.5e+6 'str''x' #13 $FF {c} (*d*) / \xc3\xa9 {$IFDEF WIN32} x {$ENDIF} ";
    const qsizetype size = 100 * 1024 * 1024;
    QByteArray text;
    text.reserve(size + unit.size());
    while (text.size() < size)
        text.append(unit);
    // The text ends with a condition and a string that are both left open, so the scanner meets
    // them only after all the rest.
    text.append("{$IFDEF NOPE} '");
    const TGuardedText guarded(text);
    TModuleParser parser;
    // Token texts are not fetched, which leaves the scanning itself as the work done.
    const int64_t tokens = ReadAll(parser, guarded, text.size(), false);
    EXPECT_GT(tokens, size / static_cast<qsizetype>(unit.size()));
    EXPECT_EQ(parser.LineIndex(), 0);
    // ReadAll also returns on an error, so this shows that the reader came past nine tenths of the
    // line and did not stop early.
    EXPECT_GT(parser.TokenLinePos(), size / 10 * 9);
}

TEST(DCBadInput, LookAheadOnALongLineDoesNotCopyTheLineAgain) {
    // A restore to the same line keeps the line's copy; copying it per look-ahead would
    // make this quadratic.
    QString line;
    // 2,097,152 words of three characters make one line of about 6.3 million.
    for (int i = 0; i < 1 << 21; ++i)
        line += u"ab "_qs;
    TStringList lines;
    lines.Add(line);
    lines.Add(u"end"_qs);
    TDelphiParser parser;
    parser.SetStrings(&lines);
    int64_t tokens = 0;
    while (parser.NextToken() != tkEof) {
        ++tokens;
        // The text has no x, so every look-ahead fails and must put the parser back where it was.
        EXPECT_FALSE(parser.PeekSymbol('x'));
    }
    // One token for each "ab" and one for "end": a look-ahead across the line's end must not lose
    // or repeat a token either.
    EXPECT_EQ(tokens, (1 << 21) + 1);
}
