// The DelphiScript compiler: golden listings of whole programs, the error table with
// positions, compiled units saved and loaded again, and the host's say in names.
#include <gtest/gtest.h>

#include "rtl/script/DCScriptRegistry.h"
#include "rtl/script/delphi/DCCompiler.h"
#include "rtl/script/delphi/DCListing.h"
#include "testing/TestSupport.h"

namespace {

// Compiles source under the name test.pas and returns the image by value, so it outlives the
// compiler made here. Compile errors pass straight through to the caller. Tests that also look at
// the symbol tables, the saved code or the error list build their own THalCompiler, because that
// object has to stay alive for them.
TDelphiProgramImage CompileText(const QString& source, TCompileHost host = {}) {
    THalCompiler compiler(source, u"test.pas"_qs, std::move(host));
    compiler.Compile();
    return compiler.Image();
}

// The golden text starts on the line after R"LST(.
std::string Golden(const char* text) {
    // mid(1) drops the line break behind the opening delimiter. A listing whose text began on the
    // delimiter's own line would lose its first character here and no longer match.
    return QString::fromUtf8(text).mid(1).toStdString();
}

// What one compile attempt gave. Line and Char stay 0 when nothing was thrown, a position that no
// row of the error tables expects.
struct TFailure {
    QString Message;
    int32_t Line = 0;
    int32_t Char = 0;
};

// Turns a thrown ECompileError into a value that can be compared. Success gives the message
// "(compiled)" at 0, 0, so a source that wrongly compiles fails its row instead of slipping
// through. Other exception types are not caught and reach the test framework as failures.
TFailure FailureOf(const QString& source, TCompileHost host = {}) {
    try {
        CompileText(source, std::move(host));
    } catch (const ECompileError& e) {
        return {e.Message(), e.Line(), e.Column()};
    }
    return {u"(compiled)"_qs};
}

// One row of an error table: the source, the exact message, and the position, with lines and
// characters counted from 1. Messages are compared letter by letter, so the double spaces in texts
// such as "TFoo declaration  error" belong to them.
struct TErrorCase {
    const char* Source;
    const char* Message;
    int32_t Line;
    int32_t Char;
};

// Uses EXPECT rather than ASSERT, so one wrong row does not hide those after it. The source is
// printed with each mismatch because the rows carry no names.
void ExpectErrors(std::initializer_list<TErrorCase> cases) {
    for (const TErrorCase& c : cases) {
        const TFailure f = FailureOf(QString::fromUtf8(c.Source));
        EXPECT_EQ(f.Message.toStdString(), c.Message) << c.Source;
        EXPECT_EQ(f.Line, c.Line) << c.Source;
        EXPECT_EQ(f.Char, c.Char) << c.Source;
    }
}

// The instructions of the main block, from its entry record to its stop record.
std::vector<TInstruction> MainBlock(const TDelphiProgramImage& image) {
    // Record 0 jumps to the main block, and its OperandA is the index of that block's bcEnter.
    // Copying starts one past it and ends before the first record whose Opcode field equals
    // bcLeave. Extension records are copied and tested like the others, so a program used here
    // must not have an extension operand of that value ahead of the real bcLeave.
    const int32_t entry = image.Code[0].OperandA;
    std::vector<TInstruction> out;
    for (int32_t i = entry + 1; image.Code[i].Opcode != bcLeave; ++i)
        out.push_back(image.Code[i]);
    return out;
}

// Instructions with more operands than one record holds continue in extension records, whose
// Opcode field is an operand. That is why the expected lists in the tests below mix names such as
// bcNewArray with bare numbers such as 1 or 4.
std::vector<int32_t> Opcodes(const std::vector<TInstruction>& code) {
    std::vector<int32_t> out;
    for (const TInstruction& i : code)
        out.push_back(i.Opcode);
    return out;
}

// Source for ExpressionsListing.inc; a change that alters the generated code needs a new listing.
// The first two assignments form a pair: 2 * 3 + 4 folds to 10, while a parenthesized operand does
// not count as a constant, as the refused "const X = (1 + 2) * 3;" in the error table shows. P(1)
// leaves b to its default 2, and Sum(1, x) leaves c to 3 while x is passed as the var parameter.
const char* const cExpressions = R"(var x, y, s;
procedure P(a, b: Integer = 2); forward;
function Sum(a; var b; c: Integer = 3): Integer;
var t;
begin
  t := a + b;
  Result := t + c;
  b := 0;
end;
procedure P(a, b: Integer = 2);
begin
  ShowMessage(a, b + 0);
end;
begin
  x := 2 * 3 + 4;
  y := (2 * 3) + 4;
  y := x + 1;
  s := x + 2;
  y := x / 4;
  s := 'abc' like 'a*';
  P(1);
  y := Sum(1, x);
  a.b.c(1);
  Form1.Caption := 'Hi';
  x := [1, 'two', y];
  if False and Foo then x := 1;
  y := 1 between 0 and 2;
  s := not (x > y) or (y <= $10);
end.
)";

// Source for StatementsListing.inc. Here x is not declared, so x := x + 1 goes through its name at
// run time, unlike the same statement on a declared variable, which is a single bcInc in
// StatementForms. The break inside try/finally has to leave both the try block and the loop, and
// "goto Again else exit" puts a jump right beside an exit.
const char* const cStatements = R"(var i, n, s;
  a: array[1..3, 0..1];
label Again;
begin
  for i := 1 to 10 do s := s + i;
  for i := n downto 1 do begin if i = 5 then break; continue end;
  while i < n do begin Inc(i); Dec(n, 2) end;
  repeat i := i - 1 until i <= 0;
  case i of 1..3, 7: s := 'A'; 9: s := 'B' else s := 'C' end;
  with Form1, Button1 do Caption := 'x';
  try s := 1 except s := 2 end;
  while True do try break finally s := 0 end;
  Again: if i <> n then goto Again else exit;
  raise('Failed');
  raise;
  a[1, 0] := 5; s[2] := 'x';
  n := s[1];
  if i = 1 then;
  x := x + 1;
end.
)";

const char* const cRoutines = R"(program Demo;
type
  TCounter = class(TObject)
    Hidden: Integer;
  public
    Size: Integer;
    procedure Grow(By: Integer = 1);
  end;
var Total, Grid: array[0..2];
procedure Report(const Text; Count); forward;
procedure TCounter.Grow(By: Integer = 1);
begin
  Size := Size + By;
end;
function Twice(n): Integer;
var Cells: array[1..4];
  function Half(m);
  begin
    Result := m div 2;
  end;
begin
  if n > 100 then exit;
  Result := Twice(n - 1) * 2 + Half(n);
end;
procedure Report(const Text; Count);
begin
  Writeln(Text, Count);
end;
begin
  Report('total', Twice(Total));
end.
)";

} // namespace

// Folding, operands read in place, calls with defaults and var parameters, names resolved
// when the program runs, array constructors and short-circuit operators.
TEST(DCCompiler, ExpressionsGoldenListing) {
    // An #include directive needs a line of its own, so the string literal from the .inc file is
    // spliced in between the equals sign and the semicolon that stands alone below it.
    const char* const golden =
#include "ExpressionsListing.inc"
        ;
    EXPECT_EQ(ImageListing(CompileText(QString::fromUtf8(cExpressions))).toStdString(), Golden(golden));
}

// Every statement kind: for with an immediate and a computed limit, break and continue,
// case with ranges, with, try/except, break out of try/finally, labels and goto, raise,
// element stores and reads; jump threading turns a jump onto exit into exit.
TEST(DCCompiler, StatementsGoldenListing) {
    const char* const golden =
#include "StatementsListing.inc"
        ;
    EXPECT_EQ(ImageListing(CompileText(QString::fromUtf8(cStatements))).toStdString(), Golden(golden));
}

// Classes as name spaces, forward declarations, nested routines, recursion, local and
// global arrays dimensioned at entry and in the initialization block.
TEST(DCCompiler, RoutinesGoldenListing) {
    const char* const golden =
#include "RoutinesListing.inc"
        ;
    // The compiler is kept here instead of calling CompileText, because the checks after the
    // listing read its symbol tables.
    THalCompiler compiler(QString::fromUtf8(cRoutines), u"demo.pas"_qs);
    compiler.Compile();
    EXPECT_EQ(ImageListing(compiler.Image()).toStdString(), Golden(golden));

    // Names are stored with their owner in front: a class member as TCounter.Size, a parameter,
    // local or result as Twice.Cells. Two routines can therefore use the same local name without a
    // clash.
    const TIdentList& idents = compiler.Tables().Idents;
    EXPECT_TRUE(idents.Find(u"TCounter.Size"_qs));
    EXPECT_FALSE(idents.Find(u"TCounter.Hidden"_qs)); // before any visibility word
    EXPECT_EQ(idents.Find(u"TCounter.Grow"_qs)->Kind, ikProcedure);
    // Parameters and the result have negative slots, with the result below the parameters. Twice
    // has one parameter, which puts its Result at -2; the function F with two parameters in
    // StatementForms has its Result at -3.
    EXPECT_EQ(idents.Find(u"Twice.RESULT"_qs)->Slot, -2);
    EXPECT_EQ(idents.Find(u"Twice.Cells"_qs)->ArrayBounds, (std::vector<int32_t>{1, 4}));
    // Routines enter at their entry records after the fix-up.
    EXPECT_EQ(compiler.Image().Code[idents.Find(u"Report"_qs)->Slot].Opcode, bcEnter);
    const TIdentListItem* report = idents.Find(u"Report"_qs);
    EXPECT_EQ(report->Params, (std::vector<TSavedParam>{{u"Text"_qs, pmConst}, {u"Count"_qs, pmValue}}));
    EXPECT_EQ(report->BodyStartLine, 27);
    EXPECT_EQ(report->BodyEndLine, 28);
}

// Checks how array declarations become code in the initialization block and how literals enter the
// constant pool.
TEST(DCCompiler, ArraysAndLiteralsInThePools) {
    // Both variables of the group are dimensioned, with low and high bound per dimension.
    const TDelphiProgramImage image =
        CompileText(u"var a, b: array[1..3, 0..1]; begin a := 'abc'; b := 'abc'; end."_qs);
    // The initialization block is the last one in the code, so it runs from InitEntry to the end
    // of the array.
    const std::vector<TInstruction> init(image.Code.begin() + image.InitEntry, image.Code.end());
    // Two groups of three records: each bcNewArray is followed by two extension records, and the
    // 1s are their Opcode fields. The first holds the bounds 1, 3 and 0, the second the last bound
    // 1. This is an ASSERT because the lines below index up to init[6].
    ASSERT_EQ(Opcodes(init), (std::vector<int32_t>{bcEnter, bcNewArray, 1, 1, bcNewArray, 1, 1, bcLeave}));
    EXPECT_EQ(init[1].OperandA, cGlobalBase);
    EXPECT_EQ(init[4].OperandA, cGlobalBase + 1);
    // OperandB is the number of dimensions, which tells how many bounds follow: two dimensions
    // give four bounds and so two extension records.
    EXPECT_EQ(init[4].OperandB, 2);
    // Bounds 1, 3, 0, 1 packed three to a record: Opcode, OperandA, OperandB.
    EXPECT_EQ(init[5], (TInstruction{3, 0, 1, init[5].LineNo, init[5].CharNo}));
    EXPECT_EQ(init[6].Opcode, 1);
    // A literal used twice is in the pool twice.
    EXPECT_EQ(image.Constants.size(), 2u);
}

// Even a unit without statements has a main block and an initialization block. Record 0 jumps to
// the main block at 1 and 2, and the initialization block follows at 3 and 4, so code that enters
// either one finds a bcEnter and a bcLeave.
TEST(DCCompiler, UnitOfDeclarationsOnly) {
    const TDelphiProgramImage image = CompileText(u"unit Empty;\ninterface\nimplementation\nend."_qs);
    EXPECT_EQ(Opcodes(image.Code), (std::vector<int32_t>{bcGoto, bcEnter, bcLeave, bcEnter, bcLeave}));
    EXPECT_EQ(image.Code[0].OperandA, 1);
    EXPECT_EQ(image.InitEntry, 3);
    EXPECT_EQ(image.GlobalCount, 0);
}

// Each compile error with the line and the scan position just behind the token where it
// was found.
TEST(DCCompiler, ErrorTableWithPositions) {
    // Char counts the characters read on the line, including the token at fault. In "var 1;" the 1
    // is the fifth character, giving 5; the twenty digits of the invalid constant fill characters
    // 12 to 31, giving 31. Some errors show up one token later: "1 div 0" is folded after the
    // semicolon has been read, so its position is 18, not the 17 of the zero.
    ExpectErrors({
        {"begin\n  s := 'abc;\nend.", "Unterminated string", 2, 12},
        {"begin x := 99999999999999999999; end.", "Invalid constant", 1, 31},
        {"label L, l;", "Label <l> already defined", 1, 10},
        {"var x;\nvar X;", "Identifier redeclared: 'X'", 2, 5},
        {"const A: Integer = 1;", "Typed constants aren't supported", 1, 8},
        {"const A = B;", "Constant expression expected", 1, 12},
        {"const X = (1 + 2) * 3;", "Constant expression expected", 1, 22},
        {"var a: array['x'..'y'];", "Ordinal type expected", 1, 17},
        {"var a: array[3..1];", "Low bound exceeds high bound", 1, 18},
        {"type TFoo class end;", "TFoo declaration  error", 1, 15},
        {"type TA = array[1..2] of Integer;", "Only class declarations allowed", 1, 15},
        {"type T = class public property X; end;", "Properties are not supported", 1, 30},
        {"procedure P: Integer; begin end;", "Procedure can't have a result type", 1, 12},
        {"procedure P(var b: Integer = 1); begin end;", "Default parameter 'b' must be by value or const", 1,
         30},
        {"procedure P(a; var b; c: Integer = 1; d); begin end;", "Default value required for 'd'", 1, 40},
        {"procedure P;", "Unexpected end of file", 1, 12},
        {"procedure P; foo; begin end;", "Unknown directive : foo", 1, 16},
        {"procedure P; begin end;\nif", "Error in declaration block", 2, 2},
        {"label L;\nbegin\n  goto L;\nend.", "Label declared and referenced, but not set", 4, 3},
        {"program ;", "Program name expected", 1, 9},
        {"var 1;", "Variable name expected", 1, 5},
        {"label ;", "Label name expected", 1, 7},
        {"type T = class(1) end;", "Parent name expected", 1, 16},
        {"begin\n  x := 1\n  y := 2\nend.", "; expected", 3, 3},
        {"const A 1;", "= expected", 1, 9},
        {"begin\n  x := 1;", "End expected", 2, 9},
        {"procedure P(a); begin end;\nbegin P(1, 2); end.", ") expected", 2, 10},
        {"var a: array(1..2);", "[ expected but ( found", 1, 13},
        {"var a: array[1..2;", "] expected but ; found", 1, 18},
        {"var a: array[1];", ".. expected but ] found", 1, 15},
        {"type 1", "Identifier expected but 1 found", 1, 6},
        {"procedure P(a 1); begin end;", "':', ')' or ',' expected but 1 found", 1, 15},
        {"label A B;", "',' or  ';' expected", 1, 9},
        {"const A = 'x' - 1;", "Operator not applicable to this operand type", 1, 18},
        {"const A = 1 div 0;", "Division by zero", 1, 18},
        {"begin x := y / 0; end.", "Division by zero", 1, 17},
        {"procedure P; begin end;\nbegin x := P; end.", "Invalid procedure usage", 2, 13},
        {"begin 5; end.", "Unknown identifier: 5", 1, 7},
        {"begin Inc(y); end.", "Variable <y> not defined", 1, 11},
        {"procedure P(a); begin end;\nbegin P; end.", "Bad parameters count", 2, 8},
        {"procedure P(a); begin end;\nbegin P(); end.", "Expression expected but ) found", 2, 9},
        {"procedure P(var a); begin end;\nbegin P(1); end.", "Variable name expected", 2, 9},
        {"begin x := # y; end.", "String constant declaration error", 1, 14},
        {"begin x := $ ; end.", "Hex constant declaration error", 1, 14},
        {"begin x := y between 1 or 2; end.", "And expected", 1, 25},
        {"begin x := [1 2]; end.", "Comma expected", 1, 15},
        {"begin x := []; end.", "Expression expected but ] found", 1, 13},
        {"begin x := Cos 1; end.", "( expected", 1, 16},
        {"begin x := F(1; end.", ") or  ] expected", 1, 15},
        {"begin x := F(1]; end.", ") expected", 1, 15},
        {"var x, y, z; begin if x < y < z then; end.", "Then expected", 1, 29},
        {"begin if x do; end.", "Then expected", 1, 13},
        {"begin while x then; end.", "Do expected", 1, 18},
        {"begin repeat x := 1; end.", "Until expected", 1, 24},
        {"var i;\nbegin for i = 1 to 2 do; end.", ": expected", 2, 13},
        {"var i;\nbegin for i : 1 to 2 do; end.", "= expected", 2, 15},
        {"var i;\nbegin for i := 1 upto 2 do; end.", "TO or  DOWNTO expected", 2, 21},
        {"begin for Foo := 1 to 2 do; end.", "Variable <Foo> not defined", 1, 13},
        {"begin case x 1: ; end; end.", "OF expected", 1, 14},
        {"begin case x of 1; end; end.", ", or  : expected", 1, 18},
        {"begin case x of 1.x: ; end; end.", ". expected", 1, 19},
        {"begin case x of 3..1: ; end; end.", "Low bound exceeds high bound", 1, 21},
        {"begin case x of y: ; end; end.", "Constant expression expected", 1, 18},
        {"begin case x of 1: ;", "END expected", 1, 20},
        {"begin try x := 1; end; end.", "EXCEPT or FINALLY expected", 1, 21},
        {"begin break; end.", "Break outside of loop", 1, 11},
        {"begin continue; end.", "Continue outside of loop", 1, 14},
        {"begin goto Nowhere; end.", "Label <Nowhere> not defined", 1, 18},
        {"procedure P;\nvar Count;\n  procedure Q;\n  begin\n    Count := 1;\n  end;\nbegin end;",
         "Can't access top level variable", 5, 9},
    });
    // The text shown to users puts the position on a line of its own, with two spaces before
    // "Char:" and a CR LF break before the message.
    EXPECT_EQ(CompileErrorText(ECompileError(u"; expected"_qs, 3, 7)),
              u"Error at Line: 3  Char: 7\r\n; expected"_qs);
}

// Long lists must keep their exact count in the instruction. The 300 elements would not fit a
// count of eight bits, which ends at 255.
TEST(DCCompiler, NoFixedArgumentOrElementLimits) {
    QStringList args, elements;
    for (int i = 0; i < 150; ++i)
        args << QString::number(i);
    for (int i = 0; i < 300; ++i)
        elements << QStringLiteral("'e%1'").arg(i);
    // arg with two texts fills %1 and %2 in one pass, so nothing inside the inserted lists is
    // taken for a place marker.
    const TDelphiProgramImage image = CompileText(
        QStringLiteral("begin Show(%1); x := [%2]; end.").arg(args.join(u','), elements.join(u',')));
    // Counts the matching records instead of looking at fixed positions, since the loads of the
    // 450 values lie in between. Exactly one of each shows that neither list was split into
    // several instructions.
    int32_t calls = 0, puts = 0;
    for (const TInstruction& i : image.Code) {
        if (i.Opcode == bcCallByName && i.OperandB == 150) ++calls;
        if (i.Opcode == bcNewList && i.OperandB == 300) ++puts;
    }
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(puts, 1);
}

// A constant that decides and/or leaves the right side unread at run time; a constant
// left of between is loaded like any other operand.
TEST(DCCompiler, ConstantLeftOperands) {
    struct TCase {
        const char* Source;
        std::vector<int32_t> Main;
    };
    // In "False and Foo" the left side settles the result, so the list holds a bcLoadBool and no
    // lookup of Foo. In "True and x" the left side settles nothing, so x has to be read and a
    // bcAnd remains. With two constants, as in "False and True", a single loaded Boolean is left.
    const TCase cases[] = {
        {"var y; begin if False and Foo then y := 1; end.", {bcLoadBool, bcJumpIfNot, bcLoadInt}},
        {"var y; begin y := True or Foo(1); end.", {bcLoadBool, bcMove}},
        {"var y; begin y := False and True; end.", {bcLoadBool, bcMove}},
        {"var x, y; begin y := True and x; end.", {bcLoadBool, bcAnd, bcMove}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Opcodes(MainBlock(CompileText(QString::fromUtf8(c.Source)))), c.Main) << c.Source;
    // The operand between reads is the loaded constant, not a stray slot.
    const std::vector<TInstruction> main =
        MainBlock(CompileText(u"var y; begin y := 5 between 1 and 9; end."_qs));
    // The bounds are loaded first: record 0 loads 1, record 1 loads 9, record 2 loads the tested
    // 5. Between needs three operands and a record has room for two, so the slot of the high bound
    // goes into the extension record at 4.
    ASSERT_EQ(Opcodes(main).size(), 6u);
    EXPECT_EQ(main[3].Opcode, bcBetween);
    // The result of between overwrites the slot of the tested value, so that slot has to be a
    // temporary and not a variable of the script.
    EXPECT_EQ(main[3].OperandA, main[2].OperandA);
    EXPECT_EQ(main[2].OperandB, 5);
    EXPECT_EQ(main[3].OperandB, main[0].OperandA); // low
    EXPECT_EQ(main[4].Opcode, main[1].OperandA);   // high, as the extension operand
}

// Integer literals keep their whole value: 64-bit where 32 bits do not hold it.
TEST(DCCompiler, IntegerLiteralsAreNeverCut) {
    struct TCase {
        const char* Expression;
        TScriptValue Value;
    };
    // The values sit at the edges where a narrower type would change them: $FFFFFFFF would turn
    // into -1 in a signed 32-bit integer, 4294967296 into 0. The rows "$ 10" and "# 65" also show
    // that blanks may stand between the sign and its digits.
    const TCase cases[] = {
        {"$ 10", TScriptValue(int64_t{16})},
        {"$FFFFFFFF", TScriptValue(int64_t{4294967295})},
        {"4294967296", TScriptValue(int64_t{4294967296})},
        {"-2147483648", TScriptValue(int64_t{-2147483648LL})},
        {"9223372036854775807", TScriptValue(int64_t{INT64_MAX})},
        {"# 65", TScriptValue(u"A"_qs)},
    };
    for (const TCase& c : cases) {
        // Declaring a constant gives the folded value directly from the table of declared
        // constants, so no code has to be run to see it.
        THalCompiler compiler(QStringLiteral("const C = %1;").arg(QLatin1String(c.Expression)), u"t.pas"_qs);
        compiler.Compile();
        EXPECT_TRUE(compiler.Tables().DeclConsts.GetValue(u"C"_qs) == c.Value) << c.Expression;
    }
    // Beyond 32 bits a value goes through the constant pool, written as a 64-bit integer.
    const TDelphiProgramImage image = CompileText(u"var x; begin x := $100000000; end."_qs);
    // $100000000 is 1 shl 32, the first value past an unsigned 32-bit integer. It needs an entry
    // in the pool, whereas the small integers elsewhere in these tests travel inside bcLoadInt
    // itself.
    ASSERT_EQ(image.Constants.size(), 1u);
    EXPECT_EQ(image.Constants[0].AsInteger(), int64_t{1} << 32);
    EXPECT_TRUE(TDelphiProgramImage::Load(image.Save()).Constants[0] == image.Constants[0]);
}

// Two kinds of position appear here. A missing body is known only after the declarations have been
// read, so the error points back to the first character of the declared name: 33 is the G of Go. A
// second procedure P might still be the body of a forward declaration, so that clash is reported
// at its begin, character 18, while a clash with a variable is reported at the name, character 11.
TEST(DCCompiler, RefusedForms) {
    ExpectErrors({
        // Never a jump to the program's start.
        {"procedure P; forward;\nbegin\n  P;\nend.", "Routine 'P' is declared but has no body", 1, 11},
        {"type T = class public procedure Go; end;\nbegin end.", "Routine 'T.Go' is declared but has no body",
         1, 33},
        {"begin\n  out <b>raw</b>\nend.", "The out statement is not supported", 2, 5},
        {"procedure P; begin end;\nprocedure P; begin end;", "Identifier redeclared: 'P'", 2, 18},
        {"var P;\nprocedure P; begin end;", "Identifier redeclared: 'P'", 2, 11},
    });
}

// Valid forms that a stricter reading would refuse.
TEST(DCCompiler, AcceptedForms) {
    // What these sources have in common is loose syntax: no semicolon before until, finally or
    // end, several statements in the else of a case, an empty then branch, a class declared twice
    // with the first as a forward, and an open array parameter.
    const char* const sources[] = {
        "var a, b; begin repeat if a then b := 1 until b; end.",
        "var a, b; begin try if a then b := 1 finally b := 2 end; end.",
        "var a, b; begin try a := 1 except b := 2 end end.",
        "var a; begin case a of 1: a := 2 else a := 3; a := 4 end; end.",
        "var a; begin if a then else a := 1; end.",
        "type TFwd = class; TFwd = class end; begin end.",
        "procedure P(a: array of Integer); begin end; begin end.",
        "type T = class public constructor Create; destructor Destroy; end;\n"
        "constructor T.Create; begin end; destructor T.Destroy; begin end; begin end.",
    };
    // The text behind << is evaluated only when the check fails, so the second compile through
    // FailureOf, which fetches the message, costs nothing in a passing run.
    for (const char* s : sources)
        EXPECT_NO_THROW(CompileText(QString::fromUtf8(s)))
            << s << ": " << FailureOf(QString::fromUtf8(s)).Message.toStdString();
}

// A plain branch that threads onto a jump out of a finally block leaves it the same way,
// so the finally handler still runs.
TEST(DCCompiler, ThreadedBranchKeepsFinallyHandlers) {
    // When a holds, the branch behind x := 1 skips the else part and lands on the break. Threading
    // replaces that landing point by the target of the break, which lies outside the try. If the
    // branch stayed a plain bcJump, it would leave the try without running z := 0.
    const TDelphiProgramImage image = CompileText(
        u"var a, x, y, z; begin while True do try if a then x := 1 else y := 2; break; finally z := 0 end; end."_qs);
    const std::vector<TInstruction>& code = image.Code;
    const auto tryAt =
        std::find_if(code.begin(), code.end(), [](const auto& i) { return i.Opcode == bcTry; });
    ASSERT_NE(tryAt, code.end());
    const auto start = static_cast<int32_t>(tryAt - code.begin());
    // OperandA of bcTry is the index of the handler, so the records between the bcTry and that
    // index are the protected body.
    const int32_t handler = tryAt->OperandA;
    // Within the body a bcJump may move about but not leave; a way out needs a different
    // instruction, such as the bcGoto that StatementForms finds for a break.
    for (int32_t i = start + 1; i < handler; ++i) {
        if (code[i].Opcode == bcJump) {
            EXPECT_TRUE(code[i].OperandA > start && code[i].OperandA < handler)
                << "a plain jump leaves at " << i;
        }
    }
}

// The frame size is OperandA of the bcEnter that record 0 points to. It has to be larger than the
// highest temporary slot in use, or the block would write past its own frame. The parentheses keep
// the two sums apart and the call adds further temporaries, so several are needed at once.
TEST(DCCompiler, MainFrameCoversItsTemporaries) {
    const TDelphiProgramImage image =
        CompileText(u"var a; begin a := (1 + 2) * (3 + 4) + Foo(a, 5); end."_qs);
    const int32_t frame = image.Code[image.Code[0].OperandA].OperandA;
    for (const TInstruction& i : MainBlock(image)) {
        // For these two instructions OperandA is the slot written to. Other instructions give that
        // field another meaning, a jump target for instance, and comparing it with the frame size
        // would say nothing.
        if (i.Opcode == bcLoadInt || i.Opcode == bcCallByName) {
            EXPECT_LT(i.OperandA, frame);
        }
    }
}

namespace {

// The spaces merely group the bytes for the reader and are removed before decoding. Adjacent rows
// are joined without a separator, so each byte has to be written with both of its digits.
QByteArray Hex(const char* hex) {
    return QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
}

} // namespace

// Pins the saved format byte by byte. The round trip in the next test would still pass if Save and
// Load changed together, but units already stored in the old layout could then no longer be read;
// this test shows such a change.
TEST(DCCompiler, SavedCodeGoldenBytes) {
    THalCompiler compiler(u"unit Empty;\ninterface\nimplementation\nend."_qs, u"empty.pas"_qs);
    compiler.Compile();
    // Marker, version, slot counter; no user labels; the unnamed main entry; no
    // constants; the main label and the main entry's label; five instructions; the image.
    EXPECT_EQ(compiler.SavedCode().Save(), Hex("02 ff 02 03 02 00"
                                               "02 00 06 00"
                                               "02 01 06 02 0d 0a 02 00 02 01 02 00 06 00"
                                               "02 00"
                                               "02 02 09 09 02 01 08 08 02 00"
                                               "02 05"
                                               "02 32 02 01 02 00 02 01 02 04"
                                               "02 1f 02 01 02 ff 02 04 02 03"
                                               "02 36 02 00 02 00 02 04 02 03"
                                               "02 1f 02 00 02 00 02 04 02 03"
                                               "02 36 02 00 02 00 02 04 02 03"
                                               "6e 00 00 00"
                                               "02 00 02 00 02 05"
                                               "01 00 00 00 00 00 00 00 32 00 00 00 01 00 00 00 04 00 00 00"
                                               "01 00 00 00 ff ff ff ff 1f 00 00 00 04 00 00 00 03 00 00 00"
                                               "00 00 00 00 00 00 00 00 36 00 00 00 04 00 00 00 03 00 00 00"
                                               "00 00 00 00 00 00 00 00 1f 00 00 00 04 00 00 00 03 00 00 00"
                                               "00 00 00 00 00 00 00 00 36 00 00 00 04 00 00 00 03 00 00 00"
                                               "02 00 02 03"));
}

TEST(DCCompiler, CompiledUnitSavesAndLoads) {
    THalCompiler compiler(QString::fromUtf8(cRoutines), u"demo.pas"_qs);
    compiler.Compile();
    // Saving, loading and saving again must give the same bytes, so a field that Load drops or
    // Save writes differently shows up even if no other check looks at it.
    const QByteArray bytes = compiler.SavedCode().Save();
    const TSavedCode back = TSavedCode::Load(bytes);
    EXPECT_EQ(back.Save(), bytes);
    EXPECT_EQ(ImageListing(back.Image), ImageListing(compiler.Image()));
    EXPECT_EQ(back.Instructions, compiler.Image().Code);
    EXPECT_EQ(back.SlotCounter, compiler.Tables().SlotCounter);

    // The tables serve lookups without the source: routines with their entries and
    // parameters, variables with their slots; only "pi" stays a declared constant.
    THalCompiler loaded(back);
    // A compiler built from saved code has no source, so Compile is refused. The next line checks
    // that the refused call left the loaded tables and code untouched.
    EXPECT_THROW(loaded.Compile(), ECompileError);
    EXPECT_EQ(loaded.SavedCode().Save(), bytes);
    TSymbolTables& tables = loaded.Tables();
    // The routine is declared as Twice and found as twice: lookups disregard case after loading as
    // well.
    const TIdentListItem* twice = tables.Lookup(u"twice"_qs, 0, 0);
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice->Kind, ikFunction);
    EXPECT_EQ(back.Image.Code[twice->Slot].Opcode, bcEnter);
    // Total gets the second global slot although it is the first name in its var section, because
    // the public field TCounter.Size is declared before it.
    EXPECT_EQ(tables.Lookup(u"Total"_qs, 0, 0)->Slot, cGlobalBase + 1);
    EXPECT_EQ(tables.Idents.Find(u"Report"_qs)->Params.size(), 2u);
    // In the source, By has the default 1. Parameter lists come back from the saved form, as
    // Report shows, but this default does not, so code that works with loaded units cannot count
    // on it.
    EXPECT_TRUE(tables.Idents.Find(u"TCounter.Grow"_qs)->Defaults.empty());
    EXPECT_TRUE(tables.DeclConsts.IsDeclared(u"pi"_qs));

    // A damaged entry point is refused, never run.
    TSavedCode damaged = back;
    // Slot 999 lies far beyond the last instruction of this small program. Load compares entry
    // points with the code and throws EImageError, so the bad index is caught before anything
    // could jump to it.
    for (TSavedIdent& i : damaged.Idents)
        if (i.Name == u"Twice"_qs) i.Slot = 999;
    EXPECT_THROW(TSavedCode::Load(damaged.Save()), EImageError);
}

// Declarations only: an error in one routine is listed and the next routine is read.
TEST(DCCompiler, DeclarationsOnlyGoesOnAfterAnError) {
    TCompileHost host;
    host.DeclarationsOnly = true;
    THalCompiler compiler(u"procedure A(x);\nbegin\n  x := 1;\nend;\n"
                          "procedure B;\nbegin\n  y := ;\nend;\n"
                          "function C: Integer;\nbegin\n  Result := 2;\nend;\n"_qs,
                          u"decl.pas"_qs, host);
    compiler.Compile();
    ASSERT_EQ(compiler.Errors().size(), 1u);
    const TScriptError& e = compiler.Errors()[0];
    EXPECT_EQ(e.Message, u"Expression expected but ; found"_qs);
    EXPECT_EQ(e.Line, 7);
    // In "  y := ;" the semicolon is the eighth character. Length 1 is the length of that token,
    // so an editor could mark exactly this piece of text.
    EXPECT_EQ(e.CharPos, 8);
    EXPECT_EQ(e.Length, 1);
    const TIdentList& idents = compiler.Tables().Idents;
    const TIdentListItem* a = idents.Find(u"A"_qs);
    const TIdentListItem* c = idents.Find(u"C"_qs);
    ASSERT_TRUE(a && c);
    EXPECT_EQ(std::make_pair(a->BodyStartLine, a->BodyStartChar), std::make_pair(3, 3));
    EXPECT_EQ(std::make_pair(a->BodyEndLine, a->BodyEndChar), std::make_pair(4, 4));
    EXPECT_EQ(std::make_pair(c->DeclLine, c->DeclChar), std::make_pair(9, 10));
    EXPECT_EQ(std::make_pair(c->BodyStartLine, c->BodyEndLine), std::make_pair(11, 12));
    EXPECT_EQ(c->Kind, ikFunction);
    EXPECT_TRUE(compiler.Image().Code.empty()); // no image in this mode
}

TEST(DCCompiler, HostNamesAndSuffixes) {
    // Constants can come from two places, and A below draws on both: this one from the registry,
    // HostLimit from the callback in the host.
    RegisterConstant(u"cDCCompilerAnswer"_qs, TScriptValue(int32_t{42}));
    TCompileHost host;
    host.NamedItems = {u"Form1"_qs};
    // The callback may change the number and returns true when it takes the suffix. 10k comes in
    // as 10 and leaves as 10000; false means that the word is no suffix and has to be read as the
    // next token.
    host.CheckConstantSuffix = [](const QString& suffix, double& value) {
        if (suffix != u"k"_qs) return false;
        value *= 1000;
        return true;
    };
    host.ResolveConstant = [](const QString& name, TScriptValue& value) {
        if (name.compare(u"HostLimit"_qs, Qt::CaseInsensitive) != 0) return false;
        value = TScriptValue(int32_t{7});
        return true;
    };
    THalCompiler compiler(u"var Form1, x;\nconst K = 10k; A = cDCCompilerAnswer + HostLimit;\n"
                          "begin Form1.Caption := 'a'; end."_qs,
                          u"host.pas"_qs, host);
    compiler.Compile();
    // A host name is not redeclared: the first script variable is the first global.
    EXPECT_FALSE(compiler.Tables().Idents.Find(u"Form1"_qs));
    EXPECT_EQ(compiler.Tables().Idents.Find(u"x"_qs)->Slot, cGlobalBase);
    const TScriptValue k = compiler.Tables().DeclConsts.GetValue(u"K"_qs);
    // A suffixed number passes through the callback's double, so K is a real even though 10000 is
    // whole. A stays an integer: 42 + 7 = 49.
    EXPECT_EQ(k.Kind(), TScriptValue::vkReal);
    EXPECT_EQ(k.AsReal(), 10000.0);
    EXPECT_EQ(compiler.Tables().DeclConsts.GetValue(u"A"_qs).AsInteger(), 49);
    EXPECT_EQ(MainBlock(compiler.Image())[0].Opcode, bcGetByName);

    // Unknown names: an error when the host asks, a run-time lookup otherwise.
    host.CheckUnknownNames = true;
    // Form1 passes because it is among the host's named items; the misspelt Fomr1 is the first
    // name that nobody knows. With the default host the same name compiles, as the next check
    // shows.
    EXPECT_EQ(FailureOf(u"begin Form1.Show; Fomr1.Show; end."_qs, host).Message,
              u"Unknown identifier: Fomr1"_qs);
    EXPECT_NO_THROW(CompileText(u"begin Fomr1.Show; end."_qs));

    // "=" assigns in statements when the host wants it, and still compares in expressions.
    TCompileHost equals;
    equals.EqualsAssignment = true;
    // The three assignments take different paths. x = 1 loads straight into the variable. Caption
    // is undeclared, so the value is loaded and then stored by name with bcPutMember, whose
    // extension record is the 1. In the condition, Width = 3 becomes a comparison with a built-in
    // constant operand, bcConstForm + bcEqual, and assigns nothing.
    const std::vector<TInstruction> main =
        MainBlock(CompileText(u"var x; begin x = 1; Caption = 2; if Width = 3 then x = 4; end."_qs, equals));
    EXPECT_EQ(Opcodes(main),
              (std::vector<int32_t>{bcLoadInt, bcLoadInt, bcPutMember, 1, bcPopObject, bcGetByName,
                                    bcPopObject, bcConstForm + bcEqual, bcJumpIfNot, bcLoadInt}));
}

// Cut or damaged source gives a compile error with a position, never another failure.
TEST(DCCompiler, DamagedSourceGivesCompileErrors) {
    TCompileHost declarationsOnly;
    declarationsOnly.DeclarationsOnly = true;
    auto check = [](const QString& source, const TCompileHost& host) {
        try {
            CompileText(source, host);
        } catch (const ECompileError& e) {
            EXPECT_GT(e.Line(), 0) << source.toStdString();
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what() << "\n" << source.toStdString();
        }
    };
    for (const char* program : {cExpressions, cStatements, cRoutines}) {
        const QString text = QString::fromUtf8(program);
        // For each position n two sources are tried: the first n characters, and the whole text
        // without character n. At n = 0 these are the empty source and the program without its
        // first letter. With both modes this makes four compiles per character, so longer sample
        // programs make this test noticeably slower.
        for (qsizetype n = 0; n < text.size(); ++n)
            for (const QString& source : {text.left(n), text.left(n) + text.mid(n + 1)}) {
                check(source, {});
                check(source, declarationsOnly);
            }
    }
}

TEST(DCCompiler, ConstantFolding) {
    struct TCase {
        const char* Expression;
        TScriptValue Value;
    };
    // Rows worth knowing before changing the folding: mod takes the sign of the left side, so -7
    // mod 3 is -1; shifts work on 32 bits, so 1 shl 31 is negative and -1 shr 28 is 15; a sum past
    // 64 bits turns into a real; not works bit by bit on 0, giving -1, but logically on the text
    // 'false', giving True.
    const TCase cases[] = {
        {"2 * 3 + 4", TScriptValue(int64_t{10})},
        {"7 div 2", TScriptValue(int64_t{3})},
        {"-7 mod 3", TScriptValue(int64_t{-1})},
        {"7 / 2", TScriptValue(3.5)},
        {"'ab' + 'cd'", TScriptValue(u"abcd"_qs)},
        {"'2' + 3", TScriptValue(int64_t{5})},
        {"'abc' like 'A?C'", TScriptValue(true)},
        {"'abc' like 'b*'", TScriptValue(false)},
        {"'' like '*'", TScriptValue(true)},
        {"'aXbXc' like 'a*b*c'", TScriptValue(true)},
        {"'abcb' like '*b'", TScriptValue(true)},
        {"'ab' like 'a?c'", TScriptValue(false)},
        {"1 shl 31", TScriptValue(int64_t{INT32_MIN})},
        {"-1 shr 28", TScriptValue(int64_t{15})},
        {"True and not False", TScriptValue(true)},
        {"6 and 3", TScriptValue(int64_t{2})},
        {"6 or 3", TScriptValue(int64_t{7})},
        {"6 xor 3", TScriptValue(int64_t{5})},
        {"'b' > 'a'", TScriptValue(true)},
        {"2 >= 2.5", TScriptValue(false)},
        {"'10' = 10", TScriptValue(true)},
        {"9223372036854775807 + 1", TScriptValue(9223372036854775808.0)},
        {"Sqrt(16) + Sqr(3)", TScriptValue(13.0)},
        {"not 0", TScriptValue(int64_t{-1})},
        {"not 'false'", TScriptValue(true)},
        {"Unassigned = Unassigned", TScriptValue(true)},
        {"pi > 3.14", TScriptValue(true)},
        {"nil", TScriptValue(int64_t{0})},
    };
    for (const TCase& c : cases) {
        // A const declaration accepts nothing that is left for run time, so an expression that is
        // not folded raises an error here instead of quietly compiling into instructions.
        THalCompiler compiler(QStringLiteral("const C = %1;").arg(QLatin1String(c.Expression)), u"t.pas"_qs);
        try {
            compiler.Compile();
        } catch (const ECompileError& e) {
            ADD_FAILURE() << c.Expression << ": " << e.what();
            // Without a successful compile there is no C to read, so the loop moves on to the next
            // expression after noting the failure.
            continue;
        }
        const TScriptValue v = compiler.Tables().DeclConsts.GetValue(u"C"_qs);
        EXPECT_TRUE(v == c.Value) << c.Expression << " gave " << v.AsText().toStdString();
    }
}

// Assignments work on the variable itself where they can; a jump out of a case leaves
// the loop around it.
TEST(DCCompiler, StatementForms) {
    struct TCase {
        const char* Statement;
        std::vector<int32_t> Main;
    };
    // x := x + 1 becomes one bcInc on x itself, whereas x := y + 1 must not change y and so copies
    // it to a temporary, increments that and moves it to x. The 4s behind bcIndexN and bcIndexPut
    // are Opcode fields of extension records.
    const TCase cases[] = {
        {"x := x + 1", {bcInc}},
        {"x := y", {bcMove}},
        {"x := -x", {bcNeg}},
        {"x := x * y", {bcMul}},
        {"x := 'text'", {bcLoadConst}},
        {"x := y + 1", {bcMove, bcInc, bcMove}},
        {"Inc(x, 2)", {bcLoadInt, bcIncBy}},
        {"x[1] := y[2]", {bcLoadInt, bcMove, bcLoadInt, bcIndexN, 4, bcIndexPut, 4}},
        {"Evaluate('x')", {bcLoadConst, bcEvaluate}},
        {"UseUnit('Lib'); UnloadUnit('Lib')", {bcLoadConst, bcUseUnit, bcLoadConst, bcUnloadUnit}},
    };
    for (const TCase& c : cases) {
        const QString source = QStringLiteral("var x, y; begin %1; end.").arg(QLatin1String(c.Statement));
        EXPECT_EQ(Opcodes(MainBlock(CompileText(source))), c.Main) << c.Statement;
    }

    const TDelphiProgramImage loop =
        CompileText(u"var a; begin while a do case a of 1: break end; a := 0; end."_qs);
    const std::vector<TInstruction> main = MainBlock(loop);
    // The break is the only bcGoto looked for in this block. Its OperandA is an index into the
    // whole image, not into the copied main block, hence the lookup in loop.Code below.
    const auto brk = std::find_if(main.begin(), main.end(), [](const auto& i) { return i.Opcode == bcGoto; });
    ASSERT_NE(brk, main.end());
    EXPECT_EQ(loop.Code[brk->OperandA].Opcode, bcLoadInt); // a := 0, after the loop

    // The function's result slot, and its own name assigned by name at run time.
    THalCompiler f(u"function F(a, a): Integer; begin Result := 1; F := 2; end; begin end."_qs, u"f.pas"_qs);
    f.Compile();
    EXPECT_EQ(f.Tables().Idents.Find(u"F.a"_qs)->Slot, -2); // a repeated name denotes the first
    // Record 0 is the jump to the main block and record 1 the bcEnter of F, so its first statement
    // is at 2. Two parameters put Result at -3. Character 45 is the semicolon behind the 1: the
    // instruction is emitted after that token has been read.
    EXPECT_EQ(f.Image().Code[2], (TInstruction{-3, 1, bcLoadInt, 1, 45}));
    EXPECT_EQ(f.Image().Code[4].Opcode, bcPutMember);
    EXPECT_EQ(f.Image().Names, QStringList{u"F"_qs});
}

// {$I name} reads another file in place; errors in it carry its own line.
TEST(DCCompiler, IncludedFiles) {
    // Included names are resolved against the folder of the main file's path. main.pas itself is
    // never written, because its text is handed to the compiler directly.
    const QString dir = testing_support::MakeTempDir();
    testing_support::WriteFile(dir + u"/Consts.inc"_qs, "const Limit = 3;\nvar Count;\n");
    testing_support::WriteFile(dir + u"/Broken.inc"_qs, "var\n  1;\n");
    THalCompiler compiler(u"{$I Consts.inc}\nbegin Count := Limit; end."_qs, dir + u"/main.pas"_qs);
    compiler.Compile();
    EXPECT_EQ(compiler.Tables().DeclConsts.GetValue(u"Limit"_qs).AsInteger(), 3);
    EXPECT_EQ(MainBlock(compiler.Image())[0], (TInstruction{cGlobalBase, 3, bcLoadInt, 2, 21}));

    THalCompiler broken(u"{$I Broken.inc}\nbegin end."_qs, dir + u"/main.pas"_qs);
    try {
        broken.Compile();
        // Reached only if Compile did not throw, so a broken include that goes unnoticed counts as
        // a failure.
        ADD_FAILURE() << "compiled";
    } catch (const ECompileError& e) {
        EXPECT_EQ(e.Message(), u"Variable name expected"_qs);
        EXPECT_EQ(e.Line(), 2);
    }
}

// Any mix of the language's words and symbols ends in a compiled image or a compile
// error: no other failure and no endless loop.
TEST(DCCompiler, TokenSoupEnds) {
    const char* const vocabulary[] = {
        "begin", "end",  "if",     "then",    "else",    "while", "do",    "for",       "to",       "case",
        "of",    "try",  "except", "finally", "repeat",  "until", "with",  "procedure", "function", "var",
        "const", "type", "class",  "public",  "label",   "goto",  "x",     "y",         "1",        "'s'",
        ";",     ":",    "=",      ":=",      "(",       ")",     "[",     "]",         ",",        ".",
        "..",    "+",    "and",    "or",      "between", "not",   "break", "forward",   "exit",     "raise"};
    // The fixed seed gives the same 3000 sources in each run, so a failure can be repeated. The
    // multiplication wraps around in unsigned 32-bit arithmetic, which is well defined. The low
    // bits of such a generator repeat after a short cycle, so the numbers are taken from bit 16
    // upward.
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    TCompileHost declarationsOnly;
    declarationsOnly.DeclarationsOnly = true;
    for (int round = 0; round < 3000; ++round) {
        QStringList words;
        // Between 5 and 44 words, enough to open several nested constructs without closing them.
        const int count = 5 + static_cast<int>(next() % 40);
        for (int i = 0; i < count; ++i)
            words << QString::fromLatin1(vocabulary[next() % std::size(vocabulary)]);
        // Half the rounds reach the statements of a main block.
        const QString soup = words.join(u' ');
        // Odd rounds start at the declarations, where random words mostly fail early. Even rounds
        // wrap them in a main block with x and y declared, so that the statement and expression
        // code is exercised too.
        const QString source = round % 2 ? soup : u"var x, y; begin "_qs + soup + u" end."_qs;
        for (const TCompileHost& host : {TCompileHost{}, declarationsOnly}) {
            try {
                CompileText(source, host);
            } catch (const ECompileError&) {
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what() << "\n" << source.toStdString();
            }
        }
    }
}

// Nesting deep enough to exhaust the stack of a recursive descent is refused with the line
// where it goes too deep; nesting that real scripts use compiles.
TEST(DCCompiler, DeepNestingIsAnErrorOnItsLine) {
    // Source is a plain function pointer, which the lambdas below can convert to because they
    // capture nothing.
    struct TCase {
        const char* What;
        QString (*Source)(int depth);
    };
    const TCase cases[] = {
        {"parentheses",
         [](int n) {
             // The nested part stays on one line, the third, in each of the four sources. That is
             // what makes the expected line the same whatever depth the limit sets in at.
             return u"var x;\nbegin\nx := "_qs + QString(n, u'(') + u'1' + QString(n, u')') + u";\nend."_qs;
         }},
        {"unary minus", [](int n) { return u"var x;\nbegin\nx := "_qs + QString(n, u'-') + u"1;\nend."_qs; }},
        {"if then",
         [](int n) { return u"var x;\nbegin\n"_qs + u"if x then "_qs.repeated(n) + u"x := 1;\nend."_qs; }},
        {"begin",
         [](int n) {
             return u"var x;\nbegin\n"_qs + u"begin "_qs.repeated(n) + u"end "_qs.repeated(n) + u"\nend."_qs;
         }},
    };
    for (const TCase& c : cases) {
        // A depth of 20000 lies far above the limit and 100 lies below it. The exact limit is not
        // pinned, so it can be moved between the two without touching this test.
        const TFailure deep = FailureOf(c.Source(20000));
        EXPECT_TRUE(deep.Message.contains(u"Nesting too deep"_qs))
            << c.What << ": " << deep.Message.toStdString();
        EXPECT_EQ(deep.Line, 3) << c.What;
        EXPECT_NO_THROW(CompileText(c.Source(100))) << c.What;
    }
}

// The host is asked about whatever follows a number, a symbol as much as a name, and a
// symbol it takes as a suffix is consumed.
TEST(DCCompiler, EveryNumberAsksItsSuffix) {
    QStringList asked;
    TCompileHost host;
    // asked is captured by reference and filled while the compiler runs, so it has to live longer
    // than the compile; it is declared before the host for that reason.
    host.CheckConstantSuffix = [&](const QString& suffix, double& value) {
        asked << suffix;
        if (suffix == u"k"_qs) value *= 1000;
        if (suffix == u"%"_qs) value /= 100;
        return suffix == u"k"_qs || suffix == u"%"_qs;
    };
    THalCompiler compiler(u"const A = 1+2; B = 3 {c} ; C = 4 k; D = 5%;\nE = 6\n;begin end."_qs, u"s.pas"_qs,
                          host);
    compiler.Compile();
    // In order: "+" behind 1, ";" behind 2, ";" behind 3 with the comment skipped, "k", "%", and
    // ";" behind 6 with the line break skipped. No second question follows an accepted k or %, so
    // the semicolons behind them are missing from the list.
    EXPECT_EQ(asked, (QStringList{u"+"_qs, u";"_qs, u";"_qs, u"k"_qs, u"%"_qs, u";"_qs}));
    const TDeclConstList& consts = compiler.Tables().DeclConsts;
    // A refused suffix leaves the number as it was: 1 and 2 stay integers and add up to 3, while
    // the accepted ones give the reals 4 * 1000 and 5 / 100.
    EXPECT_EQ(consts.GetValue(u"A"_qs).AsInteger(), 3);
    EXPECT_EQ(consts.GetValue(u"C"_qs).AsReal(), 4000.0);
    EXPECT_EQ(consts.GetValue(u"D"_qs).AsReal(), 0.05);
    EXPECT_EQ(consts.GetValue(u"E"_qs).AsInteger(), 6);
}
