// The system routines as scripts call them, and Pascal file I/O in a temporary folder.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "rtl/script/delphi/DCSysRoutines.h"
#include "rtl/script/delphi/tests/DCScriptHarness.h"

namespace {

// Runs small scripts through RunScript and compares the text they write, or the error they end
// with, with fixed expectations. Most tests are tables whose statements are set into a program
// that declares Variant variables. Where an error message has several parts separated by CR LF,
// only the last one is compared. The file tests work in a temporary folder and also look at the
// files from C++. The random seed and the current folder belong to the process and not to a run,
// so the tests that use them set or restore them.
struct TExprCase {
    const char* Script; // statements; the program writes what they leave in s
    const char* Output;
};

TEST(DCRoutines, TextsNumbersAndSets) {
    // The edges matter most here. Copy from position 0 starts at the first character, whereas
    // Delete at 0 removes nothing; Insert clamps its position, so 0 puts the text in front and 10
    // appends it. Round takes a tie to the even neighbour: 2.5 gives 2, 3.5 gives 4, and 1e15 +
    // 0.5 stays at 1e15. Trunc and Int cut toward zero.
    const TExprCase cases[] = {
        {"s := Copy('abcdef', 0, 3)", "abc"},
        {"s := Copy('abc', 4, 1)", ""},
        {"s := Copy('abc', 2, 100)", "bc"},
        {"s := Copy('abc', 2, -1)", ""},
        {"s := 'abc'; Delete(s, 0, 1)", "abc"},
        {"s := 'abc'; Delete(s, 2, 5)", "a"},
        {"s := 'abc'; Delete(s, 2, 0)", "abc"},
        {"s := 'abc'; Insert('x', s, 10)", "abcx"},
        {"s := 'abc'; Insert('x', s, 0)", "xabc"},
        {"s := 'abc'; Insert('', s, 2)", "abc"},
        {"s := Pos('b', 'abcb')", "2"},
        {"s := Pos('', 'abc')", "0"},
        {"s := 'abc'; SetLength(s, 2)", "ab"},
        {"s := Length('hello')", "5"},
        {"s := Round(2.5)", "2"},
        {"s := Round(3.5)", "4"},
        {"s := Round(-2.5)", "-2"},
        {"s := Trunc(-2.7)", "-2"},
        {"s := Round(1e15 + 0.5)", "1000000000000000"},
        {"s := Trunc(-5000000000.9)", "-5000000000"},
        {"s := Int(-2.7)", "-2"},
        {"s := Frac(2.5)", "0.5"},
        {"s := Abs(-3.5)", "3.5"},
        {"s := Ord('A')", "65"},
        {"s := Ord(True)", "1"},
        {"s := Ord(2.5)", "0"},
        {"s := Pred(5) * 10 + Succ(5)", "46"},
        {"i := 0; Include(i, 33); Include(i, 3); Exclude(i, 1); s := i", "8"},
        {"New(i); s := i", "0"},
        {"s := Assigned(0)", "False"},
    };
    for (const TExprCase& c : cases) {
        SCOPED_TRACE(c.Script);
        // Write turns s into text, so numbers and Booleans are compared in their written form,
        // such as False.
        const TScriptRun run = RunScript(
            QStringLiteral("var s, i: Variant; begin %1; Write(s); end.").arg(QString::fromUtf8(c.Script)));
        EXPECT_EQ(run.Error, QString());
        EXPECT_EQ(run.Output, QString::fromUtf8(c.Output));
    }
}

TEST(DCRoutines, RoundAndTruncBeyond64BitsAreRangeErrors) {
    // A signed 64-bit integer ends near 9.22e18, so 1e19 is just too large; 1e308 * 10 overflows a
    // double to infinity, which must be refused as well.
    for (const char* call : {"Round(1e19)", "Trunc(-1e300)", "Round(1e308 * 10)"}) {
        SCOPED_TRACE(call);
        EXPECT_TRUE(
            RunScript(QStringLiteral("var x: Variant; begin x := %1; end.").arg(QString::fromUtf8(call)))
                .Error.endsWith(u"\r\nRange check error"_qs));
    }
}

TEST(DCRoutines, RandomFollowsItsSequence) {
    // The script draws from this same seed. The expected numbers fit a step of seed * 134775813 +
    // 1 modulo 2^32, with the result being range * seed / 2^32: the seed 0 becomes 1 and gives 0,
    // then 134775814 and gives 31.
    SetRandomSeed(0);
    const TScriptRun run = RunScript(
        u"var k: Integer; begin for k := 1 to 5 do Write(Random(1000), ' '); Write(Random(0), ' ', Random < 1); end."_qs);
    EXPECT_EQ(run.Output, u"0 31 861 202 272 0 True"_qs);
    // The seed after seven draws: five of Random(1000), then Random(0) and Random. A range of 0
    // yields 0 but still moves the sequence on.
    EXPECT_EQ(RandomSeed(), 1368768587u);
}

TEST(DCRoutines, MemoryBlocksAreCheckedHandles) {
    // An address such as p + 4 stays tied to its block: five bytes from offset 4 would end at 9 in
    // a block of 8. A number that came from no GetMem and a block already freed are both refused,
    // as an error of the script.
    const struct {
        const char* Script;
        const char* Error;
    } cases[] = {
        {"GetMem(p, 8); FillChar(p, 8, 65); FreeMem(p)", ""},
        {"GetMem(p, 8); FillChar(p, 9, 65)", "Range check error: 9 bytes at offset 0 of a block of 8"},
        {"GetMem(p, 8); FillChar(p + 4, 5, 65)", "Range check error: 5 bytes at offset 4 of a block of 8"},
        {"FillChar(12345, 1, 0)", "Invalid pointer operation"},
        {"GetMem(p, 8); FreeMem(p); FreeMem(p)", "Invalid pointer operation"},
        {"GetMem(p, 4); ReallocMem(p, 16); FillChar(p, 16, 0); FreeMem(p)", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Script);
        const QString error =
            RunScript(QStringLiteral("var p: Variant; begin %1; end.").arg(QString::fromUtf8(c.Script)))
                .Error;
        // The last section of an empty text is empty, so the same comparison serves the cases that
        // expect no error.
        EXPECT_EQ(error.section(u"\r\n"_qs, -1), QString::fromUtf8(c.Error));
    }
}

TEST(DCRoutines, TextFileRoundTrip) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath(u"lines.txt"_qs);
    // Each variable read takes a whole line: a gets "first 1", b the empty second line, which
    // compares equal to 0, and c the third. That line is "xyz" because Write leaves it open and
    // Append continues it, so the count at the end is 3. FileSize of the closed text file writes
    // nothing, which leaves the last two bars side by side.
    const TScriptRun plain = RunScript(QStringLiteral(R"(
var F: Variant; a, b, c: Variant; n: Integer;
begin
  AssignFile(F, '%1');
  Rewrite(F);
  Writeln(F, 'first ', 1);
  Writeln(F, '');
  Write(F, 'xy');
  CloseFile(F);
  Append(F);
  Writeln(F, 'z');
  CloseFile(F);
  Reset(F);
  Readln(F, a, b);
  Read(F, c);
  Write(a, '|', b = 0, '|', c, '|', SeekEof(F));
  CloseFile(F);
  Reset(F);
  n := 0;
  while not Eof(F) do begin Readln(F, a); n := n + 1; end;
  CloseFile(F);
  Write('|', n, '|', FileSize(F), '|');
  Erase(F);
end.)")
                                           .arg(name));
    EXPECT_EQ(plain.Error, QString());
    EXPECT_EQ(plain.Output, u"first 1|True|xyz|True|3||"_qs);
    EXPECT_FALSE(QFile::exists(name));
}

TEST(DCRoutines, BinaryFileRoundTrip) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath(u"records.bin"_qs);
    // Sizes and positions count records of 4 bytes, so writing 4 records stores all 16 bytes.
    // Truncate at record 1 keeps 4 bytes. BlockRead with a count variable reports the short read
    // as 1, while the last call, without one, must end the script with an error.
    const TScriptRun run = RunScript(QStringLiteral(R"(
var F, p, q: Variant; done: Integer;
begin
  GetMem(p, 16);
  FillChar(p, 8, 65);
  FillChar(p + 8, 8, 66);
  AssignFile(F, '%1');
  Rewrite(F, 4);
  BlockWrite(F, p, 4);
  Write(FileSize(F), ' ', FilePos(F));
  Seek(F, 1);
  Truncate(F);
  CloseFile(F);
  Reset(F, 4);
  GetMem(q, 16);
  BlockRead(F, q, 4, done);
  Write(' ', done, ' ', FileSize(F));
  CloseFile(F);
  Reset(F, 4);
  BlockRead(F, q, 2);
end.)")
                                         .arg(name));
    // Text written before the error is kept, so output and error can both be checked for one run.
    EXPECT_EQ(run.Output, u"4 4 1 1"_qs);
    EXPECT_TRUE(run.Error.endsWith(u"\r\nRead beyond end of file"_qs));
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Only the first record is left; the second half, filled with 66 (B), was cut off.
    EXPECT_EQ(file.readAll(), QByteArray("AAAA"));
}

TEST(DCRoutines, FileErrors) {
    QTemporaryDir dir;
    // The cases share one folder and depend on their order: the last MkDir fails because an
    // earlier case left sub behind. RmDir fails there because sub still contains inner.
    const struct {
        const char* Script;
        const char* Error;
    } cases[] = {
        {"AssignFile(F, '%1/missing.txt'); Reset(F)", "File not found"},
        {"AssignFile(F, '%1/missing.bin'); Reset(F, 1)", "File not found"},
        {"AssignFile(F, '%1/x.txt'); Rewrite(F); CloseFile(F); Reset(F); Writeln(F, 1)", "I/O error 105"},
        {"AssignFile(F, '%1/y.txt'); Readln(F, s); Write(F, 1)", ""},
        {"AssignFile(F, '%1/y.txt'); s := FileSize(F)", "I/O error 103"},
        {"AssignFile(F, '%1/z.txt'); Rewrite(F); s := FileSize(F)", ""},
        {"MkDir('%1/sub'); MkDir('%1/sub/inner'); ChDir('%1/sub'); RmDir('%1/sub')", "File access denied"},
        {"MkDir('%1/sub')", "File access denied"},
    };
    const QString saved = QDir::currentPath();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Script);
        // The folder is filled in first, since arg below does not look for markers inside the text
        // it inserts.
        const QString body = QString::fromUtf8(c.Script).replace(u"%1"_qs, dir.path());
        EXPECT_EQ(RunScript(QStringLiteral("var F, s: Variant; begin %1; end.").arg(body))
                      .Error.section(u"\r\n"_qs, -1),
                  QString::fromUtf8(c.Error));
    }
    // ChDir in a script moves the whole process into the temporary folder; leaving it before the
    // folder is removed keeps later tests in a folder that exists.
    QDir::setCurrent(saved);
}

} // namespace
