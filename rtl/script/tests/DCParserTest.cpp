// The tokenizer engine and the language tables: token edge cases, lines, the token state
// stack, reserved words and colouring.
#include <gtest/gtest.h>

#include <memory>

#include "rtl/script/DCLangParsers.h"
#include "rtl/script/DCModuleParser.h"

namespace {

// "kind:text" of every token up to the end, blank-separated.
QString Tokens(TCustomDCParser& parser) {
    QStringList out;
    for (int guard = 0; guard < 1000 && parser.NextToken() != tkEof; ++guard)
        out << QStringLiteral("%1:%2").arg(parser.Token()).arg(QString::fromUtf8(parser.TokenBytes()));
    return out.join(u' ');
}

QString ModuleTokens(const QByteArray& text) {
    TModuleParser parser;
    parser.SetSource(text.constData(), text.constData() + text.size());
    return Tokens(parser);
}

QString LineTokens(TStringsParser& parser, const QString& text) {
    TStringList lines;
    lines.SetText(text);
    parser.SetStrings(&lines);
    const QString result = Tokens(parser);
    parser.SetStrings(nullptr);
    return result;
}

struct TTokenCase {
    const char* Language;
    QByteArray Text;
    const char* Expected;
};

std::unique_ptr<TStringsParser> MakeLanguage(const QByteArray& name) {
    if (name == "js") return std::make_unique<TJavaScriptParser>();
    if (name == "vb") return std::make_unique<TVBScriptParser>();
    if (name == "py") return std::make_unique<TPythonParser>();
    if (name == "pl") return std::make_unique<TPerlParser>();
    if (name == "sql") return std::make_unique<TSqlParser>();
    if (name == "html") return std::make_unique<THTMLParser>();
    return std::make_unique<TDelphiParser>();
}

} // namespace

TEST(DCParser, TokenEdgeCasesOfEveryLanguage) {
    const TTokenCase cases[] = {
        // DelphiScript (the module parser reads whole texts).
        {"module", "", ""},
        {"module", "1..5", "4:1 7:. 7:. 4:5"},
        {"module", "1.5e 1e+ 2.5E-3 7", "5:1.5e 5:1e+ 5:2.5E-3 4:7"},
        {"module", "$1F $ x", "4:$1F 4:$ 3:x"},
        {"module", "'it''s' 'open", "1:'it''s' 1:'open"},
        {"module", "'a'#13#10'b' #$41", "1:'a'#13#10'b' 1:#$41"},
        {"module", "{brace}a(*star*)b//line\nc", "2:{brace} 3:a 2:(*star*) 3:b 2://line 3:c"},
        {"module", "a/b(c", "3:a 7:/ 3:b 7:( 3:c"},
        {"module",
         "\ta  b\x01"
         "c",
         "3:a 3:b 3:c"},
        {"module", "x\xc3\xa9y \x80", "3:x 7:\xc3\xa9 3:y 7:\xef\xbf\xbd"},
        {"module", "Begin END asm mov eax, 1 {c} end;",
         "6:Begin 6:END 6:asm 9:mov 9:eax, 9:1 2:{c} 6:end 7:;"},
        {"module", "asm x(*c*)y// z\nend", "6:asm 9:x 2:(*c*) 9:y 2:// z 6:end"},
        {"module", "asm a$end lend end", "6:asm 9:a$end 9:lend 6:end"},
        // C family.
        {"js", "0x1F 0xg 0 07", "4:0x1F 7:0 3:xg 4:0 4:07"},
        {"js", "\"a\\\"b\" \"c\\\\\"d", "1:\"a\\\"b\" 1:\"c\\\\\" 3:d"},
        {"js", "a/*x\ny*/b //c", "3:a 2:/*x 2:y*/ 3:b 2://c"},
        {"js", "If if", "3:If 6:if"},
        // VBScript: Rem in any case is a comment to the line end.
        {"vb", "x REM a b\nrem\n' c\n&H1f &x", "3:x 2:REM a b 2:rem 2:' c 4:&H1f 7:& 3:x"},
        // Python: triple quotes continue over lines; """""" is one empty string.
        {"py", "s = '''a\nb''' + \"\"\"\"\"\" # c", "3:s 7:= 1:'''a 1:b''' 7:+ 1:\"\"\"\"\"\" 2:# c"},
        // Perl: a here-document runs until a line holds its terminator.
        {"pl", "print <<EOT;\nbody EOTX\nEOT\n$x{'a'} $#y",
         "3:print 1:<<EOT; 1:body EOTX 1:EOT 7:$ 3:x 7:{ 1:'a' 7:} 7:$ 3:#y"},
        {"sql", "SELECT a -- c\n/* d */ 'x'", "6:SELECT 3:a 2:-- c 2:/* d */ 1:'x'"},
        {"html", "<a href=\"x\">t<!-- c -->", "10:<a 11:href 1:\"x\" 10:> 3:t 2:<!-- c -->"},
    };
    for (const TTokenCase& c : cases) {
        SCOPED_TRACE(QString::fromUtf8(c.Text).toStdString());
        const QByteArray language(c.Language);
        const QString got = language == "module"
                                ? ModuleTokens(c.Text)
                                : LineTokens(*MakeLanguage(language), QString::fromUtf8(c.Text));
        EXPECT_EQ(got, QString::fromUtf8(c.Expected));
    }
}

TEST(DCParser, LineBreaksAndPositions) {
    // CR LF and LF CR are one break each; two CRs are two.
    const QByteArray text = "a\r\nb\n\rc\r\rd\n  ee";
    TModuleParser parser;
    parser.SetSource(text.constData());
    QStringList positions;
    int32_t x = 0, y = 0;
    while (parser.NextToken() != tkEof) {
        parser.GetTokenPos(x, y);
        positions << QStringLiteral("%1@%2,%3").arg(parser.GetTokenString()).arg(y).arg(x);
    }
    EXPECT_EQ(positions.join(u' '), u"a@1,1 b@2,1 c@3,1 d@5,1 ee@6,3"_qs);

    TModuleParser empty;
    empty.SetSource("");
    EXPECT_EQ(empty.NextToken(), tkEof);
    EXPECT_TRUE(empty.Eof());
    EXPECT_EQ(empty.TokenLinePos(), 0);
}

TEST(DCParser, ColumnsCountCharactersNotBytes) {
    const QByteArray text = "'\xc3\xa9\xf0\x9f\x98\x80' x";
    TModuleParser parser;
    parser.SetSource(text.constData());
    parser.NextToken();
    parser.NextToken();
    EXPECT_EQ(parser.TokenLinePos(), QString::fromUtf8(text).indexOf(u'x'));
}

TEST(DCParser, StringLiteralValues) {
    const struct {
        QByteArray Text;
        QString Value;
    } cases[] = {
        {"'a'#13#10'b'", u"a\r\nb"_qs}, {"#$41", u"A"_qs},
        {"'it''s'", u"it's"_qs},        {"'caf\xc3\xa9'", u"caf\u00e9"_qs},
        {"#99999999999", u"\ufffd"_qs}, {"'open", u"open"_qs},
    };
    for (const auto& c : cases) {
        TModuleParser parser;
        parser.SetSource(c.Text.constData());
        ASSERT_EQ(parser.NextToken(), tkString) << c.Text.constData();
        EXPECT_EQ(parser.GetTokenString(), c.Value) << c.Text.constData();
    }
}

TEST(DCParser, SavedStateComesBackExactly) {
    const QByteArray text = "begin\n  x := 'a\n  y";
    TModuleParser parser;
    parser.SetSource(text.constData());
    ASSERT_EQ(parser.NextToken(), tkResWord);
    ASSERT_EQ(parser.SaveToken(), 0);
    EXPECT_EQ(parser.NextTokenString(), u"x"_qs);
    EXPECT_EQ(parser.NextToken(), tkSymbol);
    EXPECT_EQ(parser.NextToken(), tkSymbol);
    EXPECT_EQ(parser.NextToken(), tkString);
    EXPECT_TRUE(parser.Unterminated());
    EXPECT_EQ(parser.RestoreSavedTokens(), tkResWord);
    EXPECT_EQ(parser.ResWordID(), 8);
    EXPECT_EQ(parser.GetTokenString(), u"begin"_qs);
    EXPECT_EQ(parser.LineIndex(), 0);
    EXPECT_EQ(parser.PeekSignificantTokenString(), u"x"_qs);
    EXPECT_TRUE(parser.TokenIsResWord(8));
    EXPECT_EQ(parser.NextTokenString(), u"x"_qs);
    EXPECT_EQ(parser.LineIndex(), 1);

    // The strings parser reloads its line on a restore and finds the same place.
    TDelphiParser lines;
    TStringList strings;
    strings.SetText(u"a b\nc d"_qs);
    lines.SetStrings(&strings);
    lines.NextToken();
    lines.SaveToken();
    EXPECT_EQ(lines.NextTokenString(), u"b"_qs);
    EXPECT_EQ(lines.NextTokenString(), u"c"_qs);
    lines.RestoreSavedTokens();
    EXPECT_EQ(lines.GetTokenString(), u"a"_qs);
    EXPECT_EQ(lines.NextTokenString(), u"b"_qs);
    EXPECT_EQ(lines.NextTokenString(), u"c"_qs);

    try {
        parser.RestoreSavedTokens();
        FAIL() << "no error";
    } catch (const EDCParserError& e) {
        EXPECT_TRUE(e.Message().startsWith(u"Token list is empty at Line:2, Char:3."_qs)) << e.what();
    }
}

TEST(DCParser, StringsParserWithoutStringsAndEndOfLineTokens) {
    TDelphiParser parser;
    EXPECT_THROW(parser.NextToken(), EDCParserError);
    TStringList strings;
    strings.SetText(u"a\n\nb"_qs);
    parser.SetStrings(&strings);
    parser.EndOfLineTokens = true;
    EXPECT_EQ(Tokens(parser), u"3:a 12: 12: 3:b 12:"_qs);
}

TEST(DCParser, ReservedWordsFollowCaseSensitivity) {
    int notified = 0;
    QList<int32_t> codes;
    struct TListener {
        int* Count;
        QList<int32_t>* Codes;
        void Changed(const void*, void*, int32_t code) {
            ++*Count;
            *Codes << code;
        }
    } listener{&notified, &codes};
    {
        TDelphiParser freed;
        freed.Notifiers().AddNotifier(MakeNotifier<TListener, &TListener::Changed>(&listener));
    }
    EXPECT_EQ(codes, QList<int32_t>{cParserFreed});
    notified = 0;
    TDelphiParser parser;
    parser.Notifiers().AddNotifier(MakeNotifier<TListener, &TListener::Changed>(&listener));
    EXPECT_TRUE(parser.LookupResWord(u"BeGiN"_qs));
    parser.SetCaseSensitive(true);
    EXPECT_EQ(notified, 1);
    EXPECT_FALSE(parser.LookupResWord(u"BeGiN"_qs));
    EXPECT_TRUE(parser.LookupResWord(u"begin"_qs));
    EXPECT_EQ(parser.ResWordID(), 8);
    parser.WordList().Add(u"  extra  "_qs);
    EXPECT_EQ(notified, 2);
    EXPECT_TRUE(parser.LookupResWord(u"extra"_qs));
    EXPECT_FALSE(parser.LookupResWord(QString()));

    // Parsers of one language share their tables: a change to one parser's words stays its own.
    TDelphiParser fresh;
    EXPECT_FALSE(fresh.LookupResWord(u"extra"_qs));
    EXPECT_TRUE(fresh.LookupResWord(u"BeGiN"_qs)) << "the other parser's case sensitivity stays its own";
    EXPECT_EQ(fresh.WordList().Count() + 1, parser.WordList().Count());
    EXPECT_EQ(fresh.WordList().IndexOf(u"begin"_qs), fresh.ResWordID());

    TSqlParser sql;
    EXPECT_TRUE(sql.LookupResWord(u"alter"_qs));
    EXPECT_EQ(sql.ResWordID(), 3);
    TJavaScriptParser js;
    EXPECT_TRUE(js.CaseSensitive());
}

// A parser that adds a character handler changes its own table, not the shared one.
TEST(DCParser, OwnCharacterHandlersStayOwn) {
    class THashIsSymbol : public TModuleParser {
    public:
        THashIsSymbol() { AddCharHandler("#", &TCustomDCParser::ScanSymbol); }
    };
    THashIsSymbol own;
    const QByteArray text("#65");
    own.SetSource(text.constData(), text.constData() + text.size());
    const QString ownTokens = Tokens(own);
    EXPECT_NE(ownTokens, ModuleTokens(text));
    EXPECT_EQ(ModuleTokens(text), ModuleTokens(text));
    THashIsSymbol again;
    again.SetSource(text.constData(), text.constData() + text.size());
    EXPECT_EQ(Tokens(again), ownTokens);
}

TEST(DCParser, ColouringCarriesStatesAcrossLines) {
    TDelphiParser parser;
    QByteArray colors;
    const QString first = u"x { open"_qs;
    parser.InitColorData(first, colors);
    EXPECT_EQ(parser.ColorizeLine(first, 0, colors), 1);
    EXPECT_EQ(colors, QByteArray("\x03\x00\x02\x02\x02\x02\x02\x02", 8));
    const QString second = u"é} ident"_qs;
    parser.InitColorData(second, colors);
    EXPECT_EQ(parser.ColorizeLine(second, 1, colors), 0);
    EXPECT_EQ(colors, QByteArray("\x02\x02\x00\x03\x03\x03\x03\x03", 8));

    QByteArray none;
    EXPECT_EQ(parser.ColorizeLine(first, 7, none), 7);

    // What the handler answers is fitted to the token's length.
    QByteArray answer;
    parser.OnGetColorData = [&answer](TCustomDCParser*, int32_t, const QString&, QByteArray& data) {
        data = answer;
    };
    QByteArray data;
    parser.DoGetColorData(3, u"abcd"_qs, data);
    EXPECT_EQ(data, QByteArray(4, 3));
    answer = "123456";
    parser.DoGetColorData(3, u"abcd"_qs, data);
    EXPECT_EQ(data, QByteArray("1234"));
    const QString line = u"ab cd"_qs;
    parser.InitColorData(line, colors);
    parser.ColorizeLine(line, 0, colors);
    EXPECT_EQ(colors, QByteArray("12\x00"
                                 "12",
                                 5));
}

TEST(DCParser, FloatsReadWithADot) {
    EXPECT_DOUBLE_EQ(TCustomDCParser::StrToFloatDot(u"2.5E-3"_qs), 0.0025);
    EXPECT_THROW(TCustomDCParser::StrToFloatDot(u"1.5e"_qs), EConvertError);
}

// What the next token is seen without scanning only where the scan would surely give that
// one plain symbol; whatever else may follow (a comment, a line break, a bracket that may
// open a comment, the end) is left to the scan.
TEST(DCParser, PlainSymbolAheadOnlyWhereSure) {
    const struct {
        QByteArray Text;
        char Expected;
    } cases[] = {
        {"1+2", '+'},   {"1 \t * 2", '*'}, {"1;", ';'},   {"1)", ')'},  {"1 (2", 0},
        {"1 (*c*)", 0}, {"1 {c} +", 0},    {"1 // c", 0}, {"1\n+", 0},  {"1", 0},
        {"1   ", 0},    {"1 x", 0},        {"1 7", 0},    {"1 'a'", 0}, {"1 \xc3\xa9", 0},
    };
    for (const auto& c : cases) {
        TModuleParser parser;
        parser.SetSource(c.Text.constData(), c.Text.constData() + c.Text.size());
        ASSERT_EQ(parser.NextSignificantToken(), tkInteger) << c.Text.constData();
        EXPECT_EQ(parser.PlainSymbolAhead(), c.Expected) << c.Text.constData();
        // The parser has not moved: the next token is read as before.
        if (c.Expected) {
            EXPECT_EQ(parser.NextSignificantToken(), tkSymbol);
            EXPECT_EQ(parser.TokenView(), QByteArrayView(&c.Expected, 1));
        }
    }
}
