// The standard units' routines as a script of its own process meets them in the
// command-line runner, and as the registry holds them.
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "rtl/script/DCComponents.h"
#include "rtl/script/DCScriptRegistry.h"
#include "rtl/script/delphi/DCDelphiRunner.h"
#include "rtl/script/delphi/DCStdUnits.h"
#include "rtl/script/delphi/DCSysRoutines.h"
#include "rtl/script/delphi/tests/DCScriptHarness.h"

namespace {

// Each statement and the lines it writes; every routine of the table is called here.
const TScriptLine cCases[] = {
    {"Writeln(IntToStr(42) + IntToStr(-7))", "42-7"},
    {"Writeln(StrToInt(' 123') + 1, ' ', StrToInt('-$ff'), ' ', StrToInt('0x10'))", "124 -255 16"},
    {"Writeln(StrToIntDef('12a', -1), ' ', StrToIntDef('8', 0))", "-1 8"},
    {"Writeln(IntToHex(255, 4), ' ', IntToHex(-1, 2), ' ', IntToHex(3054, 0))", "00FF FFFFFFFFFFFFFFFF BEE"},
    {"Writeln(Format('%d|%5d|%-4s|%.3d|%x|%s', [12, 34, 'ab', 7, 255, 'end']))", "12|   34|ab  |007|FF|end"},
    {"Writeln(Format('%.2f %8.3f %n %g %e %%', [3.14159, 2.5, 1234567.891, 0.5, 1500.0]))",
     "3.14    2.500 1,234,567.89 0.5 1.50000000000000E+003 %"},
    {"Writeln(Format('%1:s-%0:s', ['a', 'b']))", "b-a"},
    {"Writeln(Format('%*d|%d', [4, 9, -9223372036854775807 - 1]))", "   9|-9223372036854775808"},
    {"Writeln(UpperCase('aBc1ä'), LowerCase('XyZ'))", "ABC1äxyz"},
    {"Writeln('[', Trim('  x y  '), '][', TrimLeft('  l '), '][', TrimRight(' r  '), ']')", "[x y][l ][ r]"},
    {"Writeln(QuotedStr('it''s'), ' ', CompareText('abc', 'ABD') < 0, ' ', SameText('Rack', 'RACK'))",
     "'it''s' True True"},
    {"Writeln(FloatToStr(3.5), ' ', FloatToStr(0.1), ' ', FloatToStr(1e20), ' ', FloatToStr(1.5e-7))",
     "3.5 0.1 1E20 1.5E-7"},
    {"Writeln(FloatToStr(StrToFloat(' 2.25 ') * 2))", "4.5"},
    {"Writeln(Max(3, 9), ' ', Min(3, 9), ' ', FloatToStr(Max(1.5, 1)), ' ', Min(-2, 5))", "9 3 1.5 -2"},
    {"Writeln(FloatToStr(Sqrt(2.25)), ' ', FloatToStr(Power(2, 10)))", "1.5 1024"},
    {"Writeln(Now > EncodeDate(2024, 1, 1), ' ', Abs(Now - (Date + Time)) < 0.01, ' ', Time < 1)",
     "True True True"},
    {"Writeln(FormatDateTime('yyyy-mm-dd hh:nn:ss.zzz', EncodeDate(2023, 3, 15) + EncodeTime(13, 4, 5, 60)))",
     "2023-03-15 13:04:05.060"},
    {"Writeln(FormatDateTime('d mmm yy, dddd h:mm ''at'' am/pm', EncodeDate(2024, 2, 29) + EncodeTime(9, 7, "
     "0, "
     "0)))",
     "29 Feb 24, Thursday 9:07 at am"},
    {"Writeln(DateToStr(EncodeDate(1899, 12, 30)), ' ', EncodeDate(1900, 1, 1))", "1899-12-30 2"},
    {"ShowMessage('Hello from ' + IntToStr(2))", "Hello from 2"},
    {"sl := TStringList.Create; sl.Add('pear'); sl.Add('Apple'); sl.Add('fig'); sl.Sort; sl.Delete(1); "
     "Writeln(sl.Count, ' ', sl.Strings[0], ' ', sl.IndexOf('PEAR'), ' ', sl.IndexOf('fig')); sl.Free",
     "2 Apple 1 -1"},
    {"i := 5; Inc(i); Inc(i, 3); Dec(i, 2); Dec(i); Writeln(i)", "6"},
    {"Writeln(AnsiUpperCase('äb'), AnsiLowerCase('ÄB'), ' ', AnsiCompareText('a', 'B'), CompareStr('b', 'a') "
     "> 0, "
     "SameStr('a', 'A'), ' ', AnsiPos('lo', 'hello'))",
     "ÄBäb -1TrueFalse 4"},
    {"Writeln(StringReplace('aXbx', 'x', '-', [rfReplaceAll, rfIgnoreCase]), ' ', StringReplace('aXbX', 'X', "
     "'-', "
     "0), ' ', StringReplace('abab', 'AB', '', [rfIgnoreCase]))",
     "a-b- a-bX ab"},
    {"Writeln(StringOfChar('=', 3), DupeString('ab', 2), ReverseString('abc'), UpCase('q'), LeftStr('abc', "
     "2), "
     "RightStr('abc', 2), MidStr('abcdef', 2, 3))",
     "===ababcbaQabbcbcd"},
    {"Writeln(ContainsText('Rack', 'AC'), StartsText('ra', 'Rack'), EndsText('K', 'rack'), ' ', "
     "BoolToStr(True), "
     "BoolToStr(False, True), ' ', StrToBool('true'), StrToBool('0'))",
     "TrueTrueTrue -1False TrueFalse"},
    {"i := 0; Writeln(StrToInt64('9000000000'), ' ', TryStrToInt('$10', i), i, ' ', TryStrToInt('x', i), i, "
     "' ', "
     "VarToStr(5) = '5')",
     "9000000000 True16 False16 True"},
    {"x := 0.0; Writeln(TryStrToFloat('2.5', x), FloatToStr(x), ' ', FormatFloat('0.00', 3.14159), ' ', "
     "FormatFloat('#,##0.0', 1234567.26), ' ', FormatFloat('000', 7), ' ', FormatFloat('#.##', 0.5), ' ', "
     "FormatFloat('0.00E+00', 1234.5))",
     "True2.5 3.14 1,234,567.3 007 .5 1.23E+03"},
    {"Writeln(Floor(-1.5), Ceil(1.2), ' ', Odd(3), Odd(4), ' ', Hi($1234), ' ', Lo($1234))",
     "-22 TrueFalse 18 52"},
    {"Writeln(ExtractFilePath('/a/b.txt'), '|', ExtractFileDir('/a/b.txt'), '|', "
     "ExtractFileName('/a/b.txt'), '|', "
     "ExtractFileExt('/a/b.c.txt'), '|', ChangeFileExt('/a/b.txt', '.pas'))",
     "/a/|/a|b.txt|.txt|/a/b.pas"},
    {"Writeln(IncludeTrailingPathDelimiter('/a'), ' ', ExcludeTrailingPathDelimiter('/a/'), ' ', "
     "FileExists('/'), "
     "DirectoryExists('/'), ForceDirectories(''))",
     "/a/ /a FalseTrueFalse"},
    {"Writeln(DayOfWeek(EncodeDate(2024, 2, 25)), IsLeapYear(2024), IsLeapYear(1900), ' ', "
     "TimeToStr(EncodeTime(13, 4, 5, 0)), ' ', DateTimeToStr(EncodeDate(2024, 1, 2) + EncodeTime(3, 4, 5, "
     "0)), ' ', "
     "DateTimeToStr(StrToDate('2024-01-02')))",
     "1TrueFalse 13:04:05 2024-01-02 03:04:05 2024-01-02"},
    {"DecodeDate(EncodeDate(2023, 7, 9), y, m, d); DecodeTime(EncodeTime(1, 2, 3, 4), h, n, s, z); "
     "Writeln(y, '-', m, '-', d, ' ', h, ':', n, ':', s, '.', z, ' ', DateToStr(IncDay(EncodeDate(2024, 2, "
     "28), 2)), "
     "' ', DateToStr(IncMonth(EncodeDate(2024, 1, 31), 1)))",
     "2023-7-9 1:2:3.4 2024-03-01 2024-02-29"},
    {"lst := TList.Create; lst.Add(5); lst.Add('x'); lst.Insert(0, 1.5); lst.Exchange(1, 2); "
     "Writeln(lst.Count, ' ', lst[0], ' ', lst.Items[1], ' ', lst.IndexOf(5), ' ', lst.Remove('x'), ' ', "
     "lst.First, "
     "' ', lst.Last); lst[0] := 'y'; lst.Delete(1); Writeln(lst.Count, lst[0]); lst.Clear; "
     "Writeln(lst.Count); "
     "lst.Free",
     "3 1.5 x 2 1 1.5 5\n1y\n0"},
    {"sl := TStringList.Create; sl.Add('a'); sl.Add('c'); sl.Insert(1, 'b'); sl.Exchange(0, 2); "
     "Writeln(sl.Strings[0], sl.Strings[1], sl.Strings[2])",
     "cba"},
    // A sorted list ignores a name equal but for case until it is case-sensitive, where lower
    // case goes first; Find answers the place a missing name would take.
    {"sl := TStringList.Create; sl.Sorted := True; sl.Add('pear'); sl.Add('Apple'); sl.Add('apple'); "
     "sl.Add('fig'); y := sl.Find('FIG', i); Writeln(sl.Count, ' ', sl.Strings[0], sl.Strings[1], ' ', y, i); "
     "y := sl.Find('kiwi', i); Writeln(y, i, ' ', sl.Duplicates); sl.CaseSensitive := True; "
     "sl.Duplicates := dupAccept; sl.Add('apple'); sl.Add('fig'); "
     "Writeln(sl.Count, ' ', sl.Strings[0], ' ', sl.IndexOf('FIG'), ' ', sl.CaseSensitive, sl.Sorted)",
     "3 Applefig True1\nFalse2 0\n5 apple -1 TrueTrue"},
    {"Writeln(VarType(Null), VarIsNull(Null), VarIsNull(Unassigned), VarIsEmpty(Unassigned), ' ', "
     "VarType(7), ' ', VarType(9000000000), ' ', VarType('x'), ' ', VarType(1.5), ' ', VarType(True), ' ', "
     "VarType(Unassigned), ' ', VarToStr(Null), '.')",
     "1TrueFalseTrue 3 20 8 5 11 0 ."},
};

// The whole table becomes one script run in one process, so a single comparison of the output
// checks the cases in order. The variables are shared too: a value left in i or sl by one case is
// still there in the next, which is why the cases that read i set it first, as in "i := 5;
// Inc(i)". A script error ends the run, so after one failing case the output of those behind it is
// absent as well.
TEST(DCStdUnits, AScriptOfItsOwnProcessCallsEveryRoutineOfTheStandardUnits) {
    // Every variable a case uses has to be declared in this line; a new case with another name
    // must add it here. The names from y to z carry no type.
    const auto [source, expected] = ScriptOfLines(
        "var i: Integer; sl: TStringList; lst: TList; x: Double; y, m, d, h, n, s, z;\n", cCases);
    const TProcessRun run = RunInOwnProcess(source);
    // These three do not stop the test, so a failed run shows the error text, the exit code and
    // the differing output together.
    EXPECT_EQ(run.Error, "");
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Output, expected);
    // The script leaves out no routine of the table.
    for (const TStdUnitRoutine& r : StdUnitRoutines()) {
        // Guards the table of cases against the table of routines: a routine added to
        // StdUnitRoutines without a statement that uses it fails here under its own name.
        bool called = false;
        // The name must stand as a whole word: without the boundaries, a statement with TrimLeft
        // would count as one that calls Trim. The match is case-sensitive, so a case has to spell
        // the routine as the table does.
        for (const auto& c : cCases)
            called |= QString::fromUtf8(c.Statement)
                          .contains(QRegularExpression(u"\\b%1\\b"_qs.arg(QLatin1StringView(r.Name))));
        EXPECT_TRUE(called) << r.Name;
    }
}

// A value that does not convert, an argument that does not fit, a date that does not
// exist: a script error at its line, with what went wrong, and the output so far kept.
TEST(DCStdUnits, BadArgumentsGiveAScriptErrorAtTheirLine) {
    // Each row is a statement without its semicolon, which the loop adds, and the part of the
    // error text that says what went wrong. The text includes the offending input where the
    // message quotes it, as '12x' for StrToInt.
    const struct {
        const char* Statement;
        const char* Message;
    } cases[] = {
        {"Writeln(StrToInt('12x'))", "'12x' is not a valid integer value"},
        {"Writeln(StrToFloat('one'))", "'one' is not a valid floating point value"},
        {"Writeln(Format('%d', ['text']))", "Format '%d' invalid or incompatible with argument"},
        {"Writeln(Format('%s %s', [1]))", "Format '%s %s' invalid or incompatible with argument"},
        {"Writeln(Format('%', [1]))", "Format '%' invalid or incompatible with argument"},
        {"Writeln(Sqrt(-1))", "Invalid floating point operation"},
        {"Writeln(EncodeDate(2023, 2, 29))", "Invalid argument to date encode"},
        {"Writeln(EncodeTime(24, 0, 0, 0))", "Invalid argument to time encode"},
        {"TStringList.Create.Delete(0)", "List index out of bounds (0)"},
        {"TList.Create.Delete(0)", "List index out of bounds (0)"},
        {"Writeln(TList.Create.Items[0])", "List index out of bounds (0)"},
        {"Writeln(StrToBool('maybe'))", "'maybe' is not a valid Boolean value"},
        {"Writeln(StrToDate('2023-02-30'))", "'2023-02-30' is not a valid date value"},
    };
    // An uncaught error ends the script, so each statement needs a run of its own; put together,
    // only the first would be reached.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Statement);
        const TProcessRun run =
            RunInOwnProcess(QByteArray("begin\n  Writeln('before');\n  ") + c.Statement + ";\nend.\n");
        // The runner answers 1 for a script that ended in an error and 0 for one that ran through,
        // as the test above expects.
        EXPECT_EQ(run.ExitCode, 1);
        // Text written ahead of the error must still arrive, and nothing of the failing Writeln
        // may follow it: its argument is evaluated before anything is written.
        EXPECT_EQ(run.Output, "before\n");
        // The message is searched for, not compared whole, because the error also carries the
        // place.
        EXPECT_NE(run.Error.find(c.Message), std::string::npos) << run.Error;
        EXPECT_NE(run.Error.find("Error at Line: 3 "), std::string::npos) << run.Error;
    }
}

// Every routine of the table is a routine of the DelphiScript runner, of the kind and
// arity its C++ signature gives, and no other registration took its name first.
TEST(DCStdUnits, TheRegistryHoldsEveryRoutineOfTheTable) {
    // No script is compiled or run on this runner; the checks below only read the registry.
    TDelphiRunner runner(nullptr, u"DelphiScript"_qs);
    for (const TStdUnitRoutine& r : StdUnitRoutines()) {
        SCOPED_TRACE(r.Name);
        // What is expected is taken from the table's own row, so a routine added there is covered
        // without a change to this test.
        const TScriptSignature signature = r.Signature();
        // The lookup goes by the runner's class, as these routines belong to the language. The one
        // at the end of the loop passes a null class and so asks for a routine of no class.
        const TMethodInfo* entry = FindLanguageMethod(&TDelphiRunner_Class, QString::fromLatin1(r.Name));
        // The entry is dereferenced right below, so a missing one ends the test here; the trace
        // gives its name.
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->Kind(), signature.Kind);
        // Agreement with the signature alone would accept any kind; this also limits the table to
        // plain and variadic routines, leaving out methods and constructors.
        EXPECT_TRUE(entry->Kind() == mkRoutine || entry->Kind() == mkVariadic);
        EXPECT_EQ(entry->ParamCount(), static_cast<int32_t>(signature.Params.size()));
        EXPECT_EQ(entry->ResultType(), signature.ResultType);
        // The entry must hold the very direct form of the table's row, the one a repeated call at
        // the same place runs on; the last test of this file covers how that form reports errors.
        EXPECT_EQ(entry->Direct(), r.Direct);
        // A global routine of the same name would stand beside the language's own, so none may
        // exist for a name of the table.
        EXPECT_FALSE(FindMethod(nullptr, QString::fromLatin1(r.Name))) << "shadowed by a global routine";
    }
    // The string list's class and the members it adds to every TStrings.
    const TClass stringList = FindClassByName(u"TStringList"_qs);
    // With a null class the first lookup below would ask for a global routine named Create, so the
    // test cannot go on without the class.
    ASSERT_NE(stringList, nullptr);
    // The class in each row is where the member is registered: only Create belongs to TStringList
    // itself, while the others sit on TStrings and so serve every class derived from it.
    const struct {
        TClass Class;
        const char16_t* Name;
        TMethodKind Kind;
        int32_t Arity;
    } members[] = {
        {stringList, u"Create", mkConstructor, 0}, {&TStrings_Class, u"IndexOf", mkMethod, 1},
        {&TStrings_Class, u"Delete", mkMethod, 1}, {&TStrings_Class, u"Sort", mkMethod, 0},
        {&TStrings_Class, u"Free", mkMethod, 0},   {&TStrings_Class, u"Add", mkMethod, 1},
        {&TStrings_Class, u"Insert", mkMethod, 2}, {&TStrings_Class, u"Exchange", mkMethod, 2},
    };
    // Arity counts the arguments written between the parentheses, without the object the method is
    // called on: sl.Insert(1, 'b') is 2 and sl.Sort is 0.
    for (const auto& m : members) {
        const TMethodInfo* entry = FindMethod(m.Class, QString::fromUtf16(m.Name));
        ASSERT_NE(entry, nullptr) << QString::fromUtf16(m.Name).toStdString();
        EXPECT_EQ(entry->Kind(), m.Kind);
        EXPECT_EQ(entry->ParamCount(), m.Arity);
    }
    // The bracketed list is one argument however many values it holds: Format('%1:s-%0:s', ['a',
    // 'b']) passes two.
    EXPECT_EQ(FindLanguageMethod(&TDelphiRunner_Class, u"Format"_qs)->ParamCount(), 2);
    EXPECT_EQ(FindLanguageMethod(&TDelphiRunner_Class, u"Now"_qs)->ParamCount(), 0);
    // ShowMessage gives no value back, which the registry holds as an empty result type.
    EXPECT_EQ(FindLanguageMethod(&TDelphiRunner_Class, u"ShowMessage"_qs)->ResultType(), QString());
}

} // namespace

namespace {

// A routine called again at the same place runs on its direct form: what it raises there is
// reported as the first call reports it, caught by the script's handler or ending the run at
// its line, and the output so far stays.
TEST(DCStdUnits, AWarmCallThatRaisesIsReportedAsTheFirstCall) {
    // Compiles and runs a source on a new runner in this process and answers the output, the error
    // text and the error's line. Without an error the text stays empty and the line stays -1.
    // Compile stands outside the try, so a source that does not compile fails the test and is not
    // taken for a run-time error.
    auto run = [](const QString& source) {
        TDelphiRunner runner(nullptr, u"DelphiScript"_qs);
        QString output;
        // The text is gathered piece by piece as the script writes it, so whatever came before an
        // error is still in the result after the exception.
        runner.Output = [&](const QString& text) { output += text; };
        runner.Compile(source, QString());
        QString error;
        int32_t line = -1;
        try {
            runner.RunMain();
        } catch (const ECompilerError& e) {
            error = e.Text();
            line = e.Line();
        }
        return std::make_tuple(output, error, line);
    };
    const QString loop = u"var i, t;\nbegin\n  t := '12x4';\n  for i := 0 to 3 do\n"
                         u"    Write(StrToInt(Copy(t, i + 1, 1)) * 2, ' ');\nend."_qs;
    const auto [output, error, line] = run(loop);
    EXPECT_EQ(output, u"2 4 "_qs);
    EXPECT_TRUE(error.contains(u"'x' is not a valid integer value"_qs)) << error.toStdString();
    EXPECT_EQ(line, 5);

    // The handler is inside the loop, so the pass after the error goes through the same call
    // again: '4' must still convert once 'x' has raised there.
    const QString handled = u"var i, t;\nbegin\n  t := '12x4';\n  for i := 0 to 3 do\n  try\n"
                            u"    Write(StrToInt(Copy(t, i + 1, 1)), ' ');\n  except\n"
                            u"    Write('[', ExceptionMessage, '] ');\n  end;\nend."_qs;
    const auto [caught, none, noLine] = run(handled);
    // The reference for the comparison: the same bad text given to a StrToInt that runs for the
    // first time. The error comes before Write puts anything out, so the output is the handler's
    // message and nothing else.
    const QString cold = std::get<0>(run(u"var t;\nbegin\n  t := 'x';\n  try\n    Write(StrToInt(t));\n  "
                                         u"except\n    Write(ExceptionMessage);\n"
                                         u"  end;\nend."_qs));
    // Only the end is compared, which allows for text in front of the message.
    EXPECT_TRUE(cold.endsWith(u"'x' is not a valid integer value"_qs)) << cold.toStdString();
    // The warm call's message must equal the cold one to the letter, with any text in front
    // included: two converted digits, the message in brackets, then the last digit.
    EXPECT_EQ(caught, u"1 2 ["_qs + cold + u"] 4 "_qs);
    // An error the script has handled must not leave RunMain as well, so both keep their starting
    // values.
    EXPECT_EQ(none, QString());
    EXPECT_EQ(noLine, -1);
}

} // namespace
