// Conditional compilation and included files.
#include <gtest/gtest.h>

#include <QDir>

#include "rtl/script/DCModuleParser.h"
#include "testing/TestSupport.h"

using testing_support::MakeTempDir;
using testing_support::WriteFile;

namespace {

// Reads from the parser's current position to the end and leaves it there, so after a few single
// reads it returns just the remaining words. Numbers and punctuation are dropped.
QString Visible(TCustomDCParser& parser) {
    QStringList words;
    while (parser.NextToken() != tkEof)
        if (parser.Token() == tkIdentifier || parser.Token() == tkResWord) words << parser.GetTokenString();
    return words.join(u' ');
}

QString VisibleIn(const QByteArray& text) {
    TModuleParser parser;
    parser.SetSource(text.constData());
    return Visible(parser);
}

// An empty result means the text parsed without error, so a startsWith check on a message fails in
// that case as it should.
QString ErrorOf(const QByteArray& text) {
    try {
        VisibleIn(text);
    } catch (const EDCParserError& e) {
        return e.Message();
    }
    return QString();
}

// An include parser reading the main file of a folder; keeps the text alive.
struct TIncludeFixture {
    QString Dir = MakeTempDir();
    QByteArray Text;
    TDCIncludeParser Parser;

    void Main(const QByteArray& text, const QString& name = u"main.pas"_qs) {
        Text = text;
        // The main file is also written to disk, which lets an include directive find it by name,
        // as the self-inclusion test needs.
        Parser.MainFileName = WriteFile(Dir + u'/' + name, text);
        Parser.SetSource(Text.constData(), Text.constData() + Text.size());
    }
    QString File(const QString& name, const QByteArray& text) { return WriteFile(Dir + u'/' + name, text); }
    // Reads the fixture's parser to its end or to the first error, so it can be used once per
    // Main.
    QString Error() {
        try {
            Visible(Parser);
        } catch (const EDCParserError& e) {
            return e.Message();
        }
        return QString();
    }
};

} // namespace

TEST(DCModuleParser, NestedConditionalDirectives) {
    // In the first case NOPE is undefined, so b to e are skipped, including the inner WIN32 block
    // although WIN32 is defined; its $ELSE belongs to the inner level and must not bring d back.
    // Other cases show that a $DEFINE in skipped text has no effect, that a level left open at the
    // end is no error, and that the (*$ form is not treated as a directive.
    const struct {
        QByteArray Text;
        const char* Visible;
    } cases[] = {
        {"{$IFDEF WIN32} a {$IFDEF NOPE} b {$IFDEF WIN32} c {$ELSE} d {$ENDIF} e {$ELSE} f "
         "{$IFNDEF NOPE} g {$ENDIF} {$ENDIF} h {$ENDIF} i",
         "a f g h i"},
        {"{$define Foo} {$IFDEF FOO} x {$ENDIF} {$UNDEF foo}{$IFDEF Foo} y {$ENDIF}", "x"},
        {"{$IFDEF NOPE}{$DEFINE Z}{$ENDIF}{$IFDEF Z} z {$ENDIF}", ""},
        {"{$IFOPT R+} x {$ENDIF}{$IFDEF NOPE}{$IFOPT R+} y {$ENDIF}{$ENDIF}", "x"},
        {"{$IF NOT (DEFINED(LINUX) AND DEFINED(VER140))} x {$IFEND}{$IF Defined(MSWINDOWS) and 1} y {$IFEND}",
         "x"},
        {"{$IFDEF   mswindows   } w {$ENDIF} {$IFDEF ConditionalExpressions} c {$ENDIF}", "w c"},
        {"{$IFDEF NOPE} never closed", ""},
        {"{$I+} {$R-} {$NOTADIRECTIVE} (*$IFDEF NOPE*) x", "x"},
        {"{$IFDEF NOPE\n} a {$ENDIF} b", "b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VisibleIn(c.Text), QString::fromLatin1(c.Visible)) << c.Text.constData();

    // Exactly 32 open levels are accepted. Each directive is 14 characters long, so the 33rd
    // starts at 32 * 14 + 1 = 449, the column in the message.
    QByteArray deep;
    for (int i = 0; i < 32; ++i)
        deep += "{$IFDEF WIN32}";
    EXPECT_EQ(VisibleIn(deep + "deep"), u"deep"_qs);
    EXPECT_TRUE(
        ErrorOf(deep + "{$IFDEF WIN32}")
            .startsWith(u"Only 32 nested levels of compiler directives are allowed at Line:1, Char:449."_qs));
}

// The position reported is that of the opening brace, here after two blanks on the second line.
TEST(DCModuleParser, UnopenedLevelsAreLocatedErrors) {
    EXPECT_TRUE(
        ErrorOf("x\n  {$ELSE}").startsWith(u"Invalid compiler directive: \"$ELSE\" at Line:2, Char:3."_qs));
    EXPECT_TRUE(ErrorOf("{$ENDIF}").startsWith(u"Invalid compiler directive: \"$ENDIF\""_qs));
    EXPECT_TRUE(ErrorOf("{$IFEND}").startsWith(u"Invalid compiler directive: \"$IFEND\""_qs));
}

TEST(DCIncludeParser, FindsFilesWhateverTheirCaseAndSeparators) {
    TIncludeFixture f;
    // Inc.PAS lies in Sub, yet the file its .\Other names is found in the main file's folder, with
    // the extension added.
    const QString inc = f.File(u"Sub/Inc.PAS"_qs, "b {$I .\\Other} c");
    const QString other = f.File(u"other.pas"_qs, "x");
    f.Main("a {$I sub\\inc.pas} d {$INCLUDE 'SUB/INC'} e {$R *.res} {$R missing}");
    // The * in *.res stands for the main file's name, so this file is the match. It may be written
    // after Main because the lookup waits until the directive is read.
    const QString res = f.File(u"main.res"_qs, "");
    EXPECT_EQ(Visible(f.Parser), u"a b x c d b x c e"_qs);
    // Inc.PAS and other.pas are each included twice but listed once, and main.res is the third
    // entry. The missing resource is neither listed nor an error.
    EXPECT_EQ(f.Parser.UsedFiles().Count(), 3);
    EXPECT_GE(f.Parser.UsedFiles().IndexOf(res), 0);
    // The number stored with an entry separates the two kinds: 0 for the resource, 1 for the
    // included source.
    EXPECT_EQ(TStringList::ObjectToInt(f.Parser.UsedFiles().Objects(f.Parser.UsedFiles().IndexOf(res))), 0);
    EXPECT_EQ(TStringList::ObjectToInt(f.Parser.UsedFiles().Objects(f.Parser.UsedFiles().IndexOf(inc))), 1);
    EXPECT_EQ(f.Parser.IncludeDepth(), 0);
}

TEST(DCIncludeParser, SavedTokenSurvivesTheEndOfAnIncludedFile) {
    TIncludeFixture f;
    f.File(u"short.pas"_qs, "x y");
    f.Main("a {$I short.pas} z w");
    TDCIncludeParser& p = f.Parser;
    EXPECT_EQ(p.NextTokenString(), u"a"_qs);
    EXPECT_EQ(p.NextTokenString(), u"x"_qs);
    // Saved inside short.pas. Reading z leaves that file, so restoring has to enter it again,
    // which the depth going from 0 back to 1 confirms.
    p.SaveToken();
    EXPECT_EQ(p.NextTokenString(), u"y"_qs);
    EXPECT_EQ(p.NextTokenString(), u"z"_qs);
    EXPECT_EQ(p.IncludeDepth(), 0);
    EXPECT_EQ(p.NextTokenString(), u"w"_qs);
    EXPECT_EQ(p.RestoreSavedTokens(), tkIdentifier);
    EXPECT_EQ(p.GetTokenString(), u"x"_qs);
    EXPECT_EQ(p.IncludeDepth(), 1);
    EXPECT_EQ(Visible(p), u"y z w"_qs);

    // Look-ahead from the including file into an included one is taken back as well.
    TIncludeFixture g;
    g.File(u"short.pas"_qs, "x");
    g.Main("a {$I short.pas} z");
    EXPECT_EQ(g.Parser.NextTokenString(), u"a"_qs);
    g.Parser.SaveToken();
    EXPECT_EQ(g.Parser.NextTokenString(), u"x"_qs);
    g.Parser.RestoreSavedTokens();
    EXPECT_EQ(g.Parser.IncludeDepth(), 0);
    EXPECT_EQ(Visible(g.Parser), u"x z"_qs);
}

// The token is saved two files deep. Reading q and z leaves both files and the parser even reaches
// the end, so restoring must bring back both levels for q and z to follow again.
TEST(DCIncludeParser, NestedSavedTokenAcrossTwoFileEnds) {
    TIncludeFixture f;
    f.File(u"one.pas"_qs, "p {$I two.pas} q");
    f.File(u"two.pas"_qs, "r");
    f.Main("a {$I one.pas} z");
    TDCIncludeParser& p = f.Parser;
    EXPECT_EQ(p.NextTokenString(), u"a"_qs);
    EXPECT_EQ(p.NextTokenString(), u"p"_qs);
    EXPECT_EQ(p.NextTokenString(), u"r"_qs);
    p.SaveToken();
    EXPECT_EQ(p.NextTokenString(), u"q"_qs);
    EXPECT_EQ(p.NextTokenString(), u"z"_qs);
    EXPECT_EQ(p.NextToken(), tkEof);
    p.RestoreSavedTokens();
    EXPECT_EQ(p.GetTokenString(), u"r"_qs);
    EXPECT_EQ(Visible(p), u"q z"_qs);
}

TEST(DCIncludeParser, RefusesFilesThatIncludeThemselves) {
    TIncludeFixture direct;
    direct.File(u"self.pas"_qs, "x {$I SELF.PAS}");
    direct.Main("a {$I self.pas}");
    const QString error = direct.Error();
    // The name appears as the directive spells it, though it matched a file in lower case. The
    // lower-case name checked next must therefore come from the file's own path in the message.
    EXPECT_TRUE(error.startsWith(u"File SELF.PAS includes itself at Line:1, Char:3."_qs))
        << error.toStdString();
    EXPECT_TRUE(error.contains(u"self.pas"_qs));

    // The cycle closes in b.pas, so the error carries that file and the position of its directive,
    // not the place in the main file where the chain began.
    TIncludeFixture chain;
    chain.File(u"a.pas"_qs, "{$I b.pas}");
    chain.File(u"b.pas"_qs, "\n {$I a}");
    chain.Main("{$I a}");
    try {
        Visible(chain.Parser);
        // Reached only if the parser accepts the cycle. FAIL returns from the test at once.
        FAIL() << "no error";
    } catch (const EDCParserError& e) {
        EXPECT_TRUE(e.Message().startsWith(u"File a includes itself at Line:2, Char:2."_qs)) << e.what();
        EXPECT_TRUE(e.FileName().endsWith(u"/b.pas"_qs));
        EXPECT_EQ(e.Line(), 2);
    }

    // The main file counts as already open, so including it by its bare name is refused too.
    TIncludeFixture main;
    main.Main("{$I main}");
    EXPECT_TRUE(main.Error().startsWith(u"File main includes itself"_qs));
}

TEST(DCIncludeParser, MissingFiles) {
    TIncludeFixture f;
    f.Main("a\n  {$I nothere}");
    EXPECT_TRUE(f.Error().startsWith(u"File nothere not found at Line:2, Char:3."_qs));

    TIncludeFixture asked;
    asked.File(u"there.pas"_qs, "t");
    asked.Main("{$I nothere} b");
    QStringList askedFor;
    // The handler may replace the name, and the search then runs again with it. Here "there" finds
    // there.pas, so one question is enough.
    asked.Parser.OnFileNotFound = [&](QString& name, bool&) {
        askedFor << name;
        name = u"there"_qs;
    };
    EXPECT_EQ(Visible(asked.Parser), u"t b"_qs);
    EXPECT_EQ(askedFor, QStringList{u"nothere"_qs});

    TIncludeFixture stopped;
    stopped.Main("{$I nothere} b");
    // Setting stop drops the directive without an error, and parsing goes on with b.
    stopped.Parser.OnFileNotFound = [](QString&, bool& stop) { stop = true; };
    EXPECT_EQ(Visible(stopped.Parser), u"b"_qs);

    // A handler that gives the same name back ends the search with the error.
    TIncludeFixture same;
    same.Main("{$I nothere}");
    same.Parser.OnFileNotFound = [](QString&, bool&) {};
    EXPECT_TRUE(same.Error().startsWith(u"File nothere not found"_qs));

    TIncludeFixture searched;
    const QString lib = MakeTempDir();
    WriteFile(lib + u"/Lib.pas"_qs, "l");
    // The file is not in the main file's folder, so it can only be found through this path, again
    // regardless of case.
    searched.Parser.SearchPaths.Add(lib);
    searched.Main("{$I lib} m");
    EXPECT_EQ(Visible(searched.Parser), u"l m"_qs);
}
