// The engine-hosted languages: JScript on the Qt engine and VBScript on the DelphiScript
// executor, each reaching host objects, registered routines and the script's own routines
// by name; their errors with the line; the rows without an engine; Stop. The encoded forms'
// format: the substitutions against the format's published example, texts of every kind of
// character through the encoder and back, text around and between blocks, and each kind of
// damaged block refused at its place.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTest>

#include "platform/WholeFile.h"
#include "rtl/script/active/AxRunExternal.h"
#include "rtl/script/active/AxScriptRunner.h"
#include "rtl/script/active/EncodedScript.h"
#include "rtl/script/active/VbScriptCompiler.h"
#include "rtl/script/DCClassRegistry.h"
#include "rtl/script/DCScripter.h"
#include "rtl/script/DCWrappers.h"
#include "testing/DialogAnswers.h"
#include "testing/EncodedScriptWriter.h"
#include "testing/TestSupport.h"

namespace {

// A host object: Print collects lines, Value is read and written, Twice doubles, and the
// object is a collection of Items (Count, default indexed property). Print stops the
// runner it was given after StopAfter lines.
class THost final : public TScriptObject {
public:
    enum : int32_t { idItem, idPrint, idValue, idTwice, idCount, idFail };
    int32_t GetIDOfName(const QString& name) override {
        static const char* const names[] = {"Item", "Print", "Value", "Twice", "Count", "Fail"};
        if (name.isEmpty()) return idItem;
        for (int32_t i = 0; i < 6; ++i)
            if (name.compare(QLatin1String(names[i]), Qt::CaseInsensitive) == 0) return i;
        return cUnknownDispID;
    }
    TScriptResult Invoke(int32_t dispId, uint16_t flags, std::vector<TScriptValue>& args,
                         TScriptValue* result, TExcepInfo* info) override {
        TScriptValue value;
        switch (dispId) {
        case idItem:
            if (args.size() != 1) return DISP_E_BADPARAMCOUNT;
            value = Items.at(static_cast<size_t>(args[0].Deref().AsInteger()));
            break;
        case idPrint:
            if (args.size() != 1) return DISP_E_BADPARAMCOUNT;
            Lines << args[0].Deref().AsText();
            if (StopAfter && Lines.size() >= StopAfter && Runner) Runner->Stop();
            break;
        case idValue:
            if (flags & DISPATCH_PROPERTYPUT) Value = args.at(0).Deref();
            value = Value;
            break;
        case idTwice:
            if (args.size() != 1) return DISP_E_BADPARAMCOUNT;
            value = TScriptValue(args[0].Deref().AsInteger() * 2);
            break;
        case idCount:
            value = TScriptValue(static_cast<int64_t>(Items.size()));
            break;
        case idFail:
            // Fails with the code given, as an object of the host reports its errors.
            if (args.size() != 1) return DISP_E_BADPARAMCOUNT;
            if (info) {
                info->Code = static_cast<int32_t>(args[0].Deref().AsInteger());
                info->Description = u"the host failed"_qs;
            }
            return DISP_E_EXCEPTION;
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
        if (result) *result = value;
        return S_SCRIPT_OK;
    }
    QStringList Lines;
    TScriptValue Value;
    std::vector<TScriptValue> Items;
    qsizetype StopAfter = 0;
    TScriptRunner* Runner = nullptr;
};

// Keeps the position of a script error as the scripter hands it on.
class TErrorLine final : public TAbstractDebugObject {
public:
    bool IsStepping() override { return false; }
    void SetStepping(bool) override {}
    bool IsStopRequested() override { return false; }
    void Pause(bool) override {}
    bool IsBreakpoint(TDCScripter*, int32_t) override { return false; }
    void SetCurrentScripter(TDCScripter*) override {}
    void StepOutReached() override {}
    void ScriptError(TDCScripter*, const TExcepInfo&, int32_t, int32_t linePos, bool& cont) override {
        Line = linePos;
        cont = false;
    }
    int32_t Line = -1;
};

struct TRun {
    std::unique_ptr<TScriptRunner> Runner;
    std::shared_ptr<THost> Host = std::make_shared<THost>();
    QStringList Errors;
};

// A runner of the language with "Host" (and its members as global names) and the global
// routines; its errors are kept as "line:char message".
std::unique_ptr<TRun> MakeRun(const QString& extension) {
    RegisterActiveScripting();
    auto run = std::make_unique<TRun>();
    run->Runner =
        CreateScriptRunner(FindScriptRunnerByExtension(extension), nullptr, u"unit."_qs + extension);
    EXPECT_TRUE(run->Runner);
    if (!run->Runner) return run;
    TRun* r = run.get();
    run->Runner->OnError = [r](TScriptRunner*, const TExcepInfo& info, int32_t charNo, int32_t lineNo,
                               bool& handled) {
        r->Errors << QStringLiteral("%1:%2 %3").arg(lineNo).arg(charNo).arg(info.Description);
        handled = false;
    };
    run->Host->Runner = run->Runner.get();
    run->Runner->AddNamedObject(u"vcl"_qs, true, NullWrapper());
    run->Runner->AddNamedObject(u"Host"_qs, false, run->Host);
    return run;
}

// Runs a VBScript program; its output is what it printed, one line each, or the error.
QString RunVbs(const QString& source, const std::vector<TScriptValue>& items = {}) {
    if (qEnvironmentVariableIsSet("VBS_DUMP")) {
        try {
            qWarning("%s", qPrintable(TranslateVbScript(source, [](const QString& n) {
                         return n.compare(u"Host"_qs, Qt::CaseInsensitive) == 0;
                     })));
        } catch (const std::exception&) {}
    }
    auto run = MakeRun(u"vbs"_qs);
    run->Host->Items = items;
    if (run->Runner->Compile(source, u"unit.vbs"_qs)) run->Runner->CallProcedure(QString(), {});
    QStringList out = run->Host->Lines;
    if (!run->Errors.isEmpty()) out << u"error "_qs + run->Errors.join(u" | "_qs);
    return out.join(u'\n');
}

TEST(VbScript, ProgramsAndTheirOutput) {
    const struct {
        const char* Source;
        const char* Output;
    } cases[] = {
        // Dim, assignment, & and +
        {"Dim a, b\na = 2 : b = 3\nHost.Print a & \"+\" & b & \"=\" & (a + b)", "2+3=5"},
        // Const, Set, Nothing, Is
        {"Const K = 7\nDim o\nSet o = Nothing\nHost.Print K & \" \" & (o Is Nothing)", "7 True"},
        // Empty and Null
        {"Dim e\nHost.Print IsEmpty(e) & \" \" & IsNull(Null) & \" \" & TypeName(Empty)", "True True Empty"},
        // If / ElseIf / Else, block and single-line
        {"x = 5\nIf x > 10 Then\n Host.Print \"big\"\nElseIf x > 3 Then\n Host.Print \"mid\"\nElse\n"
         " Host.Print \"small\"\nEnd If\nIf x = 5 Then Host.Print \"five\" Else Host.Print \"other\"",
         "mid\nfive"},
        // Select Case with lists, ranges, Is and Else
        {"For Each v In Array(1, 4, 9, 20, \"x\")\n Select Case v\n  Case 1, 2: Host.Print \"one-two\"\n"
         "  Case 3 To 5\n   Host.Print \"three-five\"\n  Case \"x\": Host.Print \"ex\"\n"
         "  Case Is >= 10: Host.Print \"ten+\"\n  Case Else\n   Host.Print \"else\"\n End Select\nNext",
         "one-two\nthree-five\nelse\nten+\nex"},
        // For / Next with Step up and down, Exit For
        {"s = \"\"\nFor i = 1 To 10 Step 3\n s = s & i\nNext\nFor i = 3 To 1 Step -1: s = s & \"-\" & i: "
         "Next\n"
         "For i = 1 To 100\n If i = 4 Then Exit For\nNext\nHost.Print s & \" \" & i",
         "14710-3-2-1 4"},
        // Do / Loop in its four forms, While / Wend, Exit Do
        {"n = 0\nDo While n < 3: n = n + 1: Loop\nDo Until n >= 6\n n = n + 1\nLoop\nDo\n n = n + 1\n"
         "Loop While n < 8\nDo\n n = n + 1\nLoop Until n >= 10\nWhile n < 12\n n = n + 1\nWend\nDo\n"
         " n = n + 1\n If n = 15 Then Exit Do\nLoop\nHost.Print n",
         "15"},
        // Sub and Function, ByVal and ByRef, Exit, Call
        {"Sub Bump(ByRef a, ByVal b)\n a = a + 1\n b = b + 1\nEnd Sub\nFunction Half(x)\n If x < 0 Then\n"
         "  Half = -1\n  Exit Function\n End If\n Half = x / 2\nEnd Function\nDim p, q\np = 1 : q = 1\n"
         "Bump p, q\nCall Bump(p, q)\nHost.Print p & \" \" & q & \" \" & Half(9) & \" \" & Half(-3)",
         "3 1 4.5 -1"},
        // Routines called before they are written, and recursion
        {"Host.Print Fact(5)\nFunction Fact(n)\n If n <= 1 Then Fact = 1 Else Fact = n * Fact(n - 1)\n"
         "End Function",
         "120"},
        // Arrays: a dynamic array given its bounds by ReDim, ReDim Preserve, UBound, Split/Join
        // (an array Dim gave its bounds keeps them)
        {"Dim a()\nReDim a(2)\na(0) = \"x\" : a(2) = \"z\"\nReDim Preserve a(3)\na(3) = \"w\"\n"
         "Host.Print UBound(a) & \" \" & Join(a, \",\")\nReDim a(1)\nHost.Print \"[\" & a(0) & \"]\" & "
         "UBound(Split(\"a b c\"))",
         "3 x,,z,w\n[]2"},
        // sizes a script cannot have
        {"On Error Resume Next\nx = Space(1e12)\nHost.Print Err.Description\nDim big\nReDim big(100000, "
         "100000)\n"
         "Host.Print Err.Description\nErr.Clear\nx = CInt(1e300)\nHost.Print Err.Description\n"
         "low = (-65536 * 65536) * (32768 * 65536)\nHost.Print low \\ -1 = low",
         "Invalid procedure call or argument\nOut of memory\nOverflow\nTrue"},
        // two dimensions
        {"Dim m(1, 2)\nm(1, 2) = 6\nHost.Print m(1, 2) & UBound(m)", "61"},
        // With
        {"With Host\n .Value = 41\n .Print .Value + 1\nEnd With", "42"},
        // operators: \ and Mod of negative numbers, ^, Xor, Eqv, Imp, Not
        {"Host.Print (7 \\ 2) & \" \" & (-7 \\ 2) & \" \" & (-7 Mod 3) & \" \" & (7 Mod -3) & \" \" & 2 ^ "
         "10\n"
         "Host.Print (True Xor False) & \" \" & (True Eqv False) & \" \" & (False Imp False) & \" \" & "
         "(Not True) & \" \" & (3 And 5)",
         "3 -3 -1 1 1024\nTrue False True False 1"},
        // precedence: comparison above And, & below +
        {"a = 1 : b = 2\nIf a = 1 And b = 2 Then Host.Print \"ok\" & 1 + 2", "ok3"},
        // string comparison is binary; StrComp with text compare
        {"Host.Print (\"abc\" < \"abd\") & \" \" & (\"B\" < \"a\") & \" \" & (\"a\" = \"A\") & \" \" & "
         "StrComp(\"a\", \"A\", 1) & \" \" & StrComp(\"a\", \"b\")",
         "True True False 0 -1"},
        // one condition site of each comparison, its operands changing kind pass by pass:
        // integers and texts (which the executor may take in place once the site is known)
        // give what the comparison routines give, Null makes every test false
        {"r = \"\"\nFor Each p In Array(Array(1, 2), Array(2, 1), Array(\"a\", \"b\"), Array(\"b\", \"B\"), "
         "Array(Null, 1), Array(1.5, 1), Array(\"10\", 9), Array(Empty, 0), Array(True, -1), "
         "Array(\"\", Empty), Array(3, 3), Array(\"x\", \"x\"), Array(1, Null))\n"
         " a = p(0) : b = p(1)\n"
         " If a < b Then r = r & 1 Else r = r & 0\n If a = b Then r = r & 1 Else r = r & 0\n"
         " If a > b Then r = r & 1 Else r = r & 0\n If a <= b Then r = r & 1 Else r = r & 0\n"
         " If a >= b Then r = r & 1 Else r = r & 0\n If a <> b Then r = r & 1 Else r = r & 0\n"
         " r = r & \" \"\nNext\nHost.Print r",
         "100101 001011 100101 001011 000000 001011 001011 010110 010110 010110 010110 010110 000000 "},
        // a text routine whose result is its own argument
        {"s = \"\"\nFor i = 1 To 30\n  s = s & Chr(64 + i)\n  If Len(s) > 5 Then s = Mid(s, 3, 5)\nNext\n"
         "Host.Print s & \" \" & Mid(s & s, 2, 3)",
         "[\\]^ \\]^"},
        // string functions
        {"s = \"  Hello World  \"\nHost.Print \"[\" & Trim(s) & \"]\" & Len(s) & LCase(Mid(Trim(s), 7)) & "
         "InStr(s, \"o\") & Left(\"abc\", 2) & Right(\"abc\", 2) & Replace(\"aXbX\", \"X\", \"-\") & "
         "UCase(\"q\")",
         "[Hello World]15world7abbca-b-Q"},
        // String, a word the parser otherwise reserves
        {"s = String(3, \"z\")\nHost.Print s & String(2, 65) & String(1, 322) & Len(String(4, \"ab\"))\n"
         "On Error Resume Next\ns = String(2, \"\")\nHost.Print Err.Description",
         "zzzAAB4\nInvalid procedure call or argument"},
        // conversions and tests
        {"Host.Print CInt(2.5) & \" \" & CInt(3.5) & \" \" & CStr(12) & \" \" & Int(-2.5) & \" \" & "
         "Fix(-2.5) & "
         "\" \" & IsNumeric(\"12.5\") & \" \" & IsNumeric(\"x\") & \" \" & Hex(255) & \" \" & &H1F & \" \" & "
         "Asc(\"A\") & Chr(66)",
         "2 4 12 -3 -2 True False FF 31 65B"},
        // _ continuation, comments, Rem, #date#
        {"' a comment\nRem another\nx = 1 + _\n    2 ' trailing\nHost.Print x & \" \" & Year(#1/15/2026#) & "
         "Month(#1/15/2026#)",
         "3 20261"},
        // On Error Resume Next with Err, and On Error GoTo 0
        {"z = 0\nOn Error Resume Next\nx = 1 / z\nHost.Print Err.Number & \" \" & "
         "Err.Description\nErr.Clear\n"
         "Host.Print Err.Number\nErr.Raise 1234, \"me\", \"custom\"\nHost.Print Err.Number & \" \" & "
         "Err.Description & \" \" & Err.Source\nOn Error GoTo 0\nHost.Print Err.Number",
         "11 Division by zero\n0\n1234 custom me\n0"},
        // an error without On Error ends the run with its line
        {"z = 0\nHost.Print \"a\"\nx = 1 / z\nHost.Print \"b\"", "a\nerror 3:1 Division by zero"},
        // For Each over a host collection
        {"For Each it In Host\n Host.Print it\nNext\nHost.Print Host.Count & Host(1)", "red\ngreen\n2green"},
        // host object: property read and write, method with a result
        {"Host.Value = \"v\" & Host.Twice(21)\nHost.Print Host.Value", "v42"},
        // Option Explicit: assigning a variable no Dim declared is error 500
        {"Option Explicit\nDim a\na = 1\nOn Error Resume Next\nb = 2\nHost.Print a & \" \" & Err.Number & \" "
         "\" & "
         "Err.Description",
         "1 500 Variable is undefined"},
        // Option Explicit: reading a name no Dim declared is error 500 too, in a routine as well
        {"Option Explicit\nDim a, x\nSub Reads\n x = neverDeclared\nEnd Sub\nOn Error Resume Next\n"
         "x = a + neverDeclared\nHost.Print Err.Number & \" \" & Err.Description & \" \" & IsEmpty(x)\n"
         "Err.Clear\nReads\nHost.Print Err.Number",
         "500 Variable is undefined True\n500"},
        // registered global routines
        {"Host.Print InSet(3, MkSet(1, 3, 5)) & \" \" & MkSetRange(1, 3)", "True 14"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Source);
        EXPECT_EQ(RunVbs(QString::fromUtf8(c.Source), {TScriptValue(u"red"_qs), TScriptValue(u"green"_qs)})
                      .toStdString(),
                  c.Output);
    }
}

TEST(VbScript, ConstructsOutsideTheSubsetAreErrorsWithTheirLine) {
    const struct {
        const char* Source;
        const char* Error;
    } cases[] = {
        {"x = 1\nClass Foo\n Sub A\nEnd Class", "error 4:1 Syntax error"},
        {"x = 1\n\nOn Error GoTo Handler", "error 3:15 Statement not supported: On Error GoTo with a label"},
        {"If x Then\n y = 1\n", "error 2:1 Expected 'End If'"},
        {"x = (1 + \n", "error 1:9 Expected expression"},
        {"Sub A\n Sub B\n End Sub\nEnd Sub", "error 2:2 Syntax error: a procedure inside a procedure"},
        {"s = \"open", "error 1:5 Unterminated string constant"},
        {"Exit For", "error 1:6 Invalid 'Exit' statement"},
        {"x = 1 2", "error 1:7 Expected end of statement"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Source);
        EXPECT_EQ(RunVbs(QString::fromUtf8(c.Source)).toStdString(), c.Error);
    }
    // Deep nesting is refused, not a stack overflow.
    EXPECT_TRUE(RunVbs(u"x = "_qs + QString(100000, u'(')).contains(u"Nesting too deep"_qs));
    QString ifs;
    for (int i = 0; i < 5000; ++i)
        ifs += u"If x Then\n"_qs;
    EXPECT_TRUE(RunVbs(ifs).contains(u"Nesting too deep"_qs));
}

// The language tables: every check of the script passes, and it runs to its last line.
TEST(VbScript, LanguageTablesFromTheReference) {
    QByteArray bytes;
    QString error;
    ASSERT_TRUE(ReadWholeFile(QStringLiteral(VBS_CONFORMANCE_DIR "/VbLanguage.vbs"), bytes, error))
        << error.toStdString();
    const QStringList out = RunVbs(QString::fromUtf8(bytes)).split(u'\n');
    ASSERT_FALSE(out.isEmpty());
    EXPECT_TRUE(out.last().endsWith(u" checks, 0 failed"_qs)) << out.join(u'\n').toStdString();
}

// Every library routine checks how many arguments it was given: none and one too many are
// run-time error 450, which On Error Resume Next takes, and the program runs on.
TEST(VbScript, EveryRoutineCalledWithTooFewOrTooManyArgumentsIsError450) {
    const struct {
        const char* Name;
        int Least;
        int Most;
    } routines[] = {
        {"Abs", 1, 1},
        {"Asc", 1, 1},
        {"AscB", 1, 1},
        {"AscW", 1, 1},
        {"Atn", 1, 1},
        {"CBool", 1, 1},
        {"CByte", 1, 1},
        {"CCur", 1, 1},
        {"CDate", 1, 1},
        {"CDbl", 1, 1},
        {"Chr", 1, 1},
        {"ChrB", 1, 1},
        {"ChrW", 1, 1},
        {"CInt", 1, 1},
        {"CLng", 1, 1},
        {"Cos", 1, 1},
        {"CreateObject", 1, 2},
        {"CSng", 1, 1},
        {"CStr", 1, 1},
        {"Date", 0, 0},
        {"DateAdd", 3, 3},
        {"DateDiff", 3, 5},
        {"DatePart", 2, 4},
        {"DateSerial", 3, 3},
        {"DateValue", 1, 1},
        {"Day", 1, 1},
        {"Escape", 1, 1},
        {"Exp", 1, 1},
        {"Filter", 2, 4},
        {"Fix", 1, 1},
        {"FormatCurrency", 1, 5},
        {"FormatDateTime", 1, 2},
        {"FormatNumber", 1, 5},
        {"FormatPercent", 1, 5},
        {"GetLocale", 0, 0},
        {"Hex", 1, 1},
        {"Hour", 1, 1},
        {"InStr", 2, 4},
        {"InStrB", 2, 4},
        {"InStrRev", 2, 4},
        {"Int", 1, 1},
        {"IsArray", 1, 1},
        {"IsDate", 1, 1},
        {"IsEmpty", 1, 1},
        {"IsNull", 1, 1},
        {"IsNumeric", 1, 1},
        {"IsObject", 1, 1},
        {"Join", 1, 2},
        {"LBound", 1, 2},
        {"LCase", 1, 1},
        {"Left", 2, 2},
        {"LeftB", 2, 2},
        {"Len", 1, 1},
        {"LenB", 1, 1},
        {"Log", 1, 1},
        {"LTrim", 1, 1},
        {"Mid", 2, 3},
        {"MidB", 2, 3},
        {"Minute", 1, 1},
        {"Month", 1, 1},
        {"MonthName", 1, 2},
        {"Now", 0, 0},
        {"Oct", 1, 1},
        {"Replace", 3, 6},
        {"RGB", 3, 3},
        {"Right", 2, 2},
        {"RightB", 2, 2},
        {"Rnd", 0, 1},
        {"Round", 1, 2},
        {"RTrim", 1, 1},
        {"ScriptEngine", 0, 0},
        {"ScriptEngineBuildVersion", 0, 0},
        {"ScriptEngineMajorVersion", 0, 0},
        {"ScriptEngineMinorVersion", 0, 0},
        {"Second", 1, 1},
        {"SetLocale", 0, 1},
        {"Sgn", 1, 1},
        {"Sin", 1, 1},
        {"Space", 1, 1},
        {"Split", 1, 4},
        {"Sqr", 1, 1},
        {"StrComp", 2, 3},
        {"String", 2, 2},
        {"StrReverse", 1, 1},
        {"Tan", 1, 1},
        {"Time", 0, 0},
        {"Timer", 0, 0},
        {"TimeSerial", 3, 3},
        {"TimeValue", 1, 1},
        {"Trim", 1, 1},
        {"TypeName", 1, 1},
        {"UBound", 1, 2},
        {"UCase", 1, 1},
        {"Unescape", 1, 1},
        {"VarType", 1, 1},
        {"Weekday", 1, 2},
        {"WeekdayName", 1, 3},
        {"Year", 1, 1},
    };
    QString script = u"On Error Resume Next\n"_qs;
    QStringList expected;
    for (const auto& r : routines) {
        const QString name = QString::fromLatin1(r.Name);
        QStringList calls;
        if (r.Least > 0) calls << name + u"()"_qs;
        QStringList args;
        for (int i = 0; i <= r.Most; ++i)
            args << u"1"_qs;
        calls << name + u'(' + args.join(u", "_qs) + u')';
        for (const QString& call : calls) {
            script += u"Err.Clear\nx = "_qs + call + u"\nHost.Print \""_qs + call + u" \" & Err.Number\n"_qs;
            expected << call + u" 450"_qs;
        }
    }
    EXPECT_EQ(RunVbs(script).toStdString(), expected.join(u'\n').toStdString());
    // Without On Error the call is the script's run-time error, with its description and line.
    EXPECT_EQ(RunVbs(u"Host.Print 1\nx = Abs()\nHost.Print 2"_qs).toStdString(),
              "1\nerror 2:1 Wrong number of arguments or invalid property assignment: 'Abs'");
}

// A long run of one operator is one expression, however long: 100,000 "&" and "+" compile
// and give their sums. A text in arithmetic is a run-time error the script may take.
TEST(VbScript, LongRunsOfOperatorsAndTextsInArithmetic) {
    const QString source = u"x = \"a\""_qs + u" & \"a\""_qs.repeated(100000) + u"\ny = 1"_qs +
                           u" + 1"_qs.repeated(100000) + u" - 2\nHost.Print Len(x) & \" \" & y"_qs;
    EXPECT_EQ(RunVbs(source).toStdString(), "100001 99999");
    EXPECT_EQ(RunVbs(u"On Error Resume Next\nx = \"a\" * 2\nHost.Print Err.Number\nx = -\"b\"\n"
                     u"Host.Print Err.Number & \" \" & (\"3\" + 4)"_qs)
                  .toStdString(),
              "13\n13 7");
}

// The numeric subtypes kept apart: what each conversion makes, what arithmetic of them
// gives (the wider operand's subtype, the next wider one past its range), and what the
// numeric functions give back; each shown as "TypeName VarType value".
TEST(VbScript, NumericSubtypesOfConversionsArithmeticAndFunctions) {
    const struct {
        const char* Expression;
        const char* Shown;
    } cases[] = {
        {"1", "Integer 2 1"},
        {"100000", "Long 3 100000"},
        {"CInt(2.5)", "Integer 2 2"},
        {"CInt(3.5)", "Integer 2 4"},
        {"CLng(1)", "Long 3 1"},
        {"CByte(200)", "Byte 17 200"},
        {"CSng(1.5)", "Single 4 1.5"},
        {"CSng(0.1)", "Single 4 0.1"},
        {"CCur(1.23456)", "Currency 6 1.2346"},
        {"CDbl(1)", "Double 5 1"},
        {"CInt(1) + 1", "Integer 2 2"},
        {"CInt(20000) + CInt(20000)", "Long 3 40000"},
        {"CLng(1) + 1", "Long 3 2"},
        {"CLng(2000000000) + CLng(2000000000)", "Double 5 4000000000"},
        {"CByte(1) + CByte(2)", "Byte 17 3"},
        {"CByte(200) + CByte(100)", "Integer 2 300"},
        {"CByte(1) + 1", "Integer 2 2"},
        {"CByte(3) * True", "Integer 2 -3"},
        {"CSng(1.5) + 1", "Single 4 2.5"},
        {"CSng(1.5) + CLng(1)", "Double 5 2.5"},
        {"CSng(1.5) + 1.5", "Double 5 3"},
        {"CCur(1.5) * 2", "Currency 6 3"},
        {"CCur(1) + 0.25", "Currency 6 1.25"},
        {"CCur(1) / 4", "Double 5 0.25"},
        {"CInt(7) \\ 2", "Integer 2 3"},
        {"CLng(7) \\ 2", "Long 3 3"},
        {"CByte(7) Mod CByte(4)", "Byte 17 3"},
        {"CDbl(7.5) Mod CInt(4)", "Long 3 0"},
        {"CInt(6) And CInt(3)", "Integer 2 2"},
        {"Not CByte(1)", "Byte 17 254"},
        {"Not CInt(0)", "Integer 2 -1"},
        {"-CInt(5)", "Integer 2 -5"},
        {"-CByte(5)", "Integer 2 -5"},
        {"-CInt(-32768)", "Long 3 32768"},
        {"Abs(CLng(-3))", "Long 3 3"},
        {"Abs(-1.5)", "Double 5 1.5"},
        {"Abs(CSng(-2))", "Single 4 2"},
        {"Round(2.5)", "Double 5 2"},
        {"Round(CInt(3))", "Integer 2 3"},
        {"Round(CCur(2.5))", "Currency 6 2"},
        {"Round(1.2345, 2)", "Double 5 1.23"},
        {"Int(CSng(2.5))", "Single 4 2"},
        {"Int(-2.5)", "Double 5 -3"},
        {"Fix(CInt(-3))", "Integer 2 -3"},
        {"Int(7)", "Integer 2 7"},
        {"CInt(1) = CLng(1)", "Boolean 11 True"},
        {"CCur(0.5) < CSng(0.75)", "Boolean 11 True"},
        // Whole numbers past a Long's range, written or made, are Doubles.
        {"2147483647", "Long 3 2147483647"},
        {"2147483648", "Double 5 2147483648"},
        {"-2147483648", "Double 5 -2147483648"},
        {"2147483647 + 1", "Double 5 2147483648"},
        {"100000 * 100000", "Double 5 10000000000"},
        {"-2147483647 - 2", "Double 5 -2147483649"},
        // "/" is a Single of Singles and of a Single with an Integer, Byte, Boolean or Empty.
        {"CSng(1) / CSng(4)", "Single 4 0.25"},
        {"CSng(1) / CSng(3)", "Single 4 0.3333333"},
        {"CSng(1) / 2", "Single 4 0.5"},
        {"CByte(1) / CSng(2)", "Single 4 0.5"},
        {"CSng(1) / True", "Single 4 -1"},
        {"Empty / CSng(2)", "Single 4 0"},
        {"CSng(1) / CLng(2)", "Double 5 0.5"},
        {"CSng(10) / 40000", "Double 5 0.00025"},
        {"CSng(1) / 0.5", "Double 5 2"},
        {"CSng(1) / CCur(2)", "Double 5 0.5"},
        {"CSng(1) / \"2\"", "Double 5 0.5"},
        {"CInt(1) / CInt(2)", "Double 5 0.5"},
        {"CByte(1) / CByte(2)", "Double 5 0.5"},
        // Currency: exact to its last place over its whole range, halves to the even.
        {"CCur(\"922337203685477.5807\")", "Currency 6 922337203685477.5807"},
        {"CCur(\"-922337203685477.5808\")", "Currency 6 -922337203685477.5808"},
        {"CCur(\"922337203685477.5806\") + CCur(0.0001)", "Currency 6 922337203685477.5807"},
        {"CCur(\"1.23455\")", "Currency 6 1.2346"},
        {"CCur(\"1.23465\")", "Currency 6 1.2346"},
        {"CCur(\"1.234650001\")", "Currency 6 1.2347"},
        {"CCur(0.1) + CCur(0.2) = CCur(0.3)", "Boolean 11 True"},
        {"CCur(1.5) * CCur(1.5)", "Currency 6 2.25"},
        {"CCur(0.0001) * CCur(0.5)", "Currency 6 0"},
        {"CCur(0.0003) * CCur(0.5)", "Currency 6 0.0002"},
        {"CCur(100000000000) * 9", "Currency 6 900000000000"},
        {"CCur(-1.5) - CInt(1)", "Currency 6 -2.5"},
        {"CCur(3) \\ 2", "Long 3 1"},
        {"-CCur(\"922337203685477.5807\")", "Currency 6 -922337203685477.5807"},
        {"CCur(3)", "Currency 6 3"},
        {"CCur(-0.0001)", "Currency 6 -0.0001"},
        {"CCur(True)", "Currency 6 -1"},
        {"Int(CCur(-1.5))", "Currency 6 -2"},
        {"Fix(CCur(-1.5))", "Currency 6 -1"},
        {"Abs(CCur(\"-922337203685477.5807\"))", "Currency 6 922337203685477.5807"},
        {"Round(CCur(1.2345), 2)", "Currency 6 1.23"},
        {"Round(CCur(1.235), 2)", "Currency 6 1.24"},
        {"Round(CCur(2.5))", "Currency 6 2"},
        {"CDbl(CCur(1.5))", "Double 5 1.5"},
        {"CLng(CCur(2.5))", "Long 3 2"},
        {"CInt(CCur(3.5))", "Integer 2 4"},
        {"CSng(CCur(0.25))", "Single 4 0.25"},
        {"CStr(CCur(12.5))", "String 8 12.5"},
    };
    QString script;
    QStringList expected;
    for (const auto& c : cases) {
        const QString e = QString::fromLatin1(c.Expression);
        const QString shown = QString(e).replace(u'"', u'\'');
        script +=
            QStringLiteral("x = %1\nHost.Print \"%2: \" & TypeName(x) & \" \" & VarType(x) & \" \" & x\n")
                .arg(e, shown);
        expected << shown + u": "_qs + QString::fromLatin1(c.Shown);
    }
    EXPECT_EQ(RunVbs(script).toStdString(), expected.join(u'\n').toStdString());
}

// The errors of the conversions and of arithmetic at the subtypes' bounds, taken by
// On Error Resume Next.
TEST(VbScript, ConversionsPastTheirSubtypesBoundsAreOverflows) {
    const struct {
        const char* Expression;
        int Number;
    } cases[] = {
        {"CInt(32767)", 0},
        {"CInt(32768)", 6},
        {"CInt(-32769)", 6},
        {"CInt(-32768.5)", 0},
        {"CLng(2147483647)", 0},
        {"CLng(2147483648)", 6},
        {"CByte(-1)", 6},
        {"CByte(255.5)", 6},
        {"CByte(255)", 0},
        {"CSng(1E+39)", 6},
        {"CCur(1E+15)", 6},
        {"CCur(922337203685477)", 0},
        {"CInt(\"x\")", 13},
        {"CInt(Null)", 94},
        {"CLng(Empty)", 0},
        {"Abs(CInt(-32768))", 6},
        {"CCur(9E+14) * 2", 6},
        {"CInt(1) \\ 0", 11},
        {"CDbl(1E+10) \\ CInt(2)", 6},
        {"CCur(\"922337203685477.5808\")", 6},
        {"CCur(\"-922337203685477.5809\")", 6},
        {"CCur(\"922337203685477.5807\") + CCur(0.0001)", 6},
        {"CCur(\"-922337203685477.5808\") - 1", 6},
        {"-CCur(\"-922337203685477.5808\")", 6},
        {"Abs(CCur(\"-922337203685477.5808\"))", 6},
        {"Int(CCur(\"-922337203685477.5808\"))", 6},
        {"CCur(\"922337203685477\") * CCur(2)", 6},
        {"CCur(\"9E+14\")", 0},
        {"CCur(1) / CCur(0)", 11},
        {"CSng(1) / CSng(0)", 11},
    };
    QString script = u"On Error Resume Next\n"_qs;
    QStringList expected;
    for (const auto& c : cases) {
        const QString e = QString::fromLatin1(c.Expression);
        script += QStringLiteral("Err.Clear\nx = %1\nHost.Print \"%2 \" & Err.Number\n")
                      .arg(e, QString(e).replace(u'"', u'\''));
        expected << QString(e).replace(u'"', u'\'') + u' ' + QString::number(c.Number);
    }
    EXPECT_EQ(RunVbs(script).toStdString(), expected.join(u'\n').toStdString());
}

// The run-time errors of statements and library routines, with VBScript's numbers, each
// taken by On Error Resume Next; a division by a zero written in the text among them.
TEST(VbScript, RunTimeErrorsWithTheirNumbers) {
    const struct {
        const char* Statement;
        int Number;
    } cases[] = {
        {"Dim a(2): ReDim a(3)", 10},
        {"x = Mid(\"abc\", -1)", 5},
        {"x = Mid(\"abc\", 0)", 5},
        {"x = Left(\"abc\", -1)", 5},
        {"b = Array(1): x = b(5)", 9},
        {"x = Array(1, 2)(2)", 9},
        {"ReDim c(-2)", 9},
        {"x = 1 / 0", 11},
        {"x = 5 \\ 0", 11},
        {"x = 5 Mod 0", 11},
        {"Set o = Nothing: x = o.Foo", 424},
        {"x = CDate(\"zz\")", 13},
        {"x = Space(-1)", 5},
        {"x = String(-1, \"a\")", 5},
        {"x = InStr(-1, \"a\", \"b\")", 5},
        {"x = LBound(5)", 13},
        {"y = 5: y(0) = 1", 13},
        {"x = UCase(Null)", 0},
        // A routine that nothing defines is a type mismatch; a missing member stays 438.
        {"NoSuchSub 1", 13},
        {"x = NoSuchFunction(1)", 13},
        {"Call NoSuchSub()", 13},
        {"x = Host.NoSuchMember", 438},
        {"Host.NoSuchMethod 1", 438},
        {"Set k = New KnownClass: k.NoSuchMethod", 438},
        {"Set k = New KnownClass: x = k.NoSuchProperty", 438},
    };
    QString script = u"Class KnownClass\nSub Known\nEnd Sub\nEnd Class\nOn Error Resume Next\n"_qs;
    QStringList expected;
    for (const auto& c : cases) {
        const QString statement = QString::fromLatin1(c.Statement);
        const QString shown = QString(statement).replace(u'"', u'\'');
        script += QStringLiteral("Err.Clear\n%1\nHost.Print \"%2 \" & Err.Number\n").arg(statement, shown);
        expected << shown + u' ' + QString::number(c.Number);
    }
    // The mismatch names the routine, as its message does.
    script += u"Err.Clear\nNoSuchSub\nHost.Print Err.Description"_qs;
    expected << u"Type mismatch: 'NoSuchSub'"_qs;
    EXPECT_EQ(RunVbs(script).toStdString(), expected.join(u'\n').toStdString());
}

// Truth of texts and Null: "#TRUE#" and "#FALSE#" read as Booleans; Null in And and Or as
// three-valued logic gives it (False And Null is False, True Or Null is True, the rest Null).
TEST(VbScript, TextsAsConditionsAndNullInLogic) {
    const struct {
        const char* Expression;
        const char* Shown;
    } cases[] = {
        {"CBool(\"#TRUE#\")", "Boolean True"},
        {"CBool(\"#false#\")", "Boolean False"},
        {"CBool(\"1\")", "Boolean True"},
        {"Null Or True", "Boolean True"},
        {"True Or Null", "Boolean True"},
        {"Null Or False", "Null "},
        {"Null And False", "Boolean False"},
        {"False And Null", "Boolean False"},
        {"Null And True", "Null "},
        {"Null Or -1", "Integer -1"},
        {"Null And 0", "Integer 0"},
        {"Null And 1", "Null "},
        {"Null Xor True", "Null "},
        {"Not Null", "Null "},
    };
    QString script;
    QStringList expected;
    for (const auto& c : cases) {
        const QString e = QString::fromLatin1(c.Expression);
        script += QStringLiteral("x = %1\nHost.Print \"%2: \" & TypeName(x) & \" \" & x\n")
                      .arg(e, QString(e).replace(u'"', u'\''));
        expected << QString(e).replace(u'"', u'\'') + u": "_qs + QString::fromLatin1(c.Shown);
    }
    EXPECT_EQ(RunVbs(script).toStdString(), expected.join(u'\n').toStdString());
    EXPECT_EQ(RunVbs(u"If \"#TRUE#\" Then Host.Print \"a\"\nIf \"#FALSE#\" Then Host.Print \"X\" Else "
                     u"Host.Print \"b\"\n"
                     u"If \"1\" Then Host.Print \"c\"\nIf Null Or True Then Host.Print \"d\"\n"
                     u"If Null And True Then Host.Print \"X\" Else Host.Print \"e\""_qs)
                  .toStdString(),
              "a\nb\nc\nd\ne");
}

// Grammar the language allows: a value indexed or a member read right behind parentheses,
// array parameters, "Rem" and "Property" as names where they are no keyword, a routine
// defined again (the later one counts); and what it refuses, with VBScript's numbers.
TEST(VbScript, GrammarOfIndexesMembersParametersAndRedefinitions) {
    const struct {
        const char* Source;
        const char* Output;
    } cases[] = {
        {"x = Array(Array(1, 2))\nHost.Print x(0)(1)", "2"},
        {"Function f\n f = Array(7, 8)\nEnd Function\nHost.Print (f)(1)", "8"},
        {"Class C\n Public P\n Sub Class_Initialize\n  P = 5\n End Sub\n Sub S\n  Host.Print \"s\" & P\n"
         " End Sub\nEnd Class\nHost.Print (New C).P + 1\nCall (New C).S()",
         "6\ns5"},
        {"Sub S(a())\n Host.Print UBound(a)\nEnd Sub\nDim z(3)\nS z", "3"},
        {"Sub T(ByVal a(), b)\n Host.Print UBound(a) & b\nEnd Sub\nT Array(1, 2), \"x\"", "1x"},
        {"On Error Resume Next\nx = Host.rem\nHost.Print Err.Number ' rem a comment", "438"},
        {"Dim Property\nProperty = 2\nHost.Print Property + 1", "3"},
        {"Dim file, message\nfile = 1\nSub Begin(object)\n message = object + file\nEnd Sub\nBegin 2\n"
         "Host.Print message",
         "3"},
        {"Sub S\n Host.Print 1\nEnd Sub\nSub S\n Host.Print 2\nEnd Sub\nS", "2"},
        {"Function F(a)\n F = a\nEnd Function\nFunction F(a, b)\n F = a + b\nEnd Function\nHost.Print F(1, "
         "2)",
         "3"},
        {"Sub S\nx = 1 End Sub", "error 2:7 Expected end of statement"},
        {"If True Then\nSub Inner\nEnd Sub\nEnd If", "error 2:1 Syntax error"},
        {"On Error Resume Next\nExecute \"Sub S\" & vbLf & \"x = 1 End Sub\"\nHost.Print "
         "Err.Number\nErr.Clear\n"
         "Execute \"If True Then\" & vbLf & \"Sub Inner\" & vbLf & \"End Sub\" & vbLf & \"End If\"\n"
         "Host.Print Err.Number\nErr.Clear\nExecute \"x = (1\"\nHost.Print Err.Number",
         "1025\n1002\n1006"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RunVbs(QString::fromUtf8(c.Source)).toStdString(), c.Output) << c.Source;
}

// A date handed to the host: a text where it takes a text (as VBScript writes dates), a
// number where it takes a number, and a date where it keeps the value.
TEST(VbScript, DatesHandedToTheHost) {
    EXPECT_EQ(RunVbs(u"d = DateSerial(2026, 1, 15) + TimeSerial(13, 5, 0)\nHost.Print d\nHost.Print "
                     u"DateSerial(2026, 1, 15)\n"
                     u"Host.Print Host.Twice(DateSerial(2026, 1, 15))\nHost.Value = d\n"
                     u"Host.Print TypeName(Host.Value) & \" \" & (Host.Value = d)"_qs)
                  .toStdString(),
              "1/15/2026 1:05:00 PM\n1/15/2026\n92074\nDate True");
}

// A host object that fails, by its error code or by throwing, fails the statement that
// called it: VBScript's On Error Resume Next takes it into Err, JScript's try/catch and
// DelphiScript's try/except catch it, and the script runs on.
TEST(AxScript, AHostObjectsFailureIsTheScriptsToCatch) {
    const struct {
        const char* Extension;
        const char* Source;
        const char* Output;
    } cases[] = {
        {"vbs",
         "On Error Resume Next\nHost.Fail 1234\nHost.Print Err.Number & \" \" & Err.Description\nErr.Clear\n"
         "x = Host.Item(99)\nHost.Print (Err.Number <> 0) & \" \" & IsEmpty(x)\nErr.Clear\n"
         "Host.Print Host.Twice(4) & \" \" & Err.Number",
         "1234 the host failed\nTrue True\n8 0"},
        {"js",
         "try { Host.Fail(1234); } catch (e) { Host.Print('caught ' + e.message); }\n"
         "try { Host.Item(99); } catch (e) { Host.Print('caught again'); }\nHost.Print(Host.Twice(4));",
         "caught the host failed\ncaught again\n8"},
        {"pas",
         "begin\n  try Host.Fail(1234); except Host.Print('caught ' + ExceptionMessage); end;\n"
         "  try Host.Item(99); except Host.Print('caught again'); end;\n  Host.Print(Host.Twice(4));\nend.",
         "caught the host failed\ncaught again\n8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Extension);
        auto run = MakeRun(QString::fromLatin1(c.Extension));
        ASSERT_TRUE(run->Runner);
        if (run->Runner->Compile(QString::fromUtf8(c.Source), u"unit."_qs + QLatin1String(c.Extension)))
            run->Runner->CallProcedure(QString(), {});
        EXPECT_EQ(run->Host->Lines.join(u'\n').toStdString(), c.Output);
        EXPECT_TRUE(run->Errors.isEmpty()) << run->Errors.join(u'\n').toStdString();
    }
}

// A parameter its routine never writes is handed over as a value; one it writes, or one
// whose variable the routine could change through another name, stays ByRef.
TEST(VbScript, ParametersByReferenceOnlyWhereTheRoutineCanWriteThem) {
    const struct {
        const char* Source;
        const char* Output;
    } cases[] = {
        {"Function Fib(n)\n If n < 2 Then Fib = n Else Fib = Fib(n - 1) + Fib(n - 2)\nEnd Function\n"
         "Host.Print Fib(15)",
         "610"},
        {"Sub Bump(a)\n a = a + 1\nEnd Sub\nv = 1\nBump v\nBump v\nHost.Print v", "3"},
        {"Sub Fill(a)\n ReDim a(2)\n a(2) = \"z\"\nEnd Sub\nFill v\nHost.Print v(2)", "z"},
        {"Sub Inner(b)\n b = \"in\"\nEnd Sub\nSub Outer(a)\n Inner a\nEnd Sub\nOuter v\nHost.Print v", "in"},
        {"Dim g\nSub Show(p)\n g = 5\n Host.Print p\nEnd Sub\ng = 1\nShow g", "5"},
        {"Dim g\nSub SetG\n g = 7\nEnd Sub\nSub Show(p)\n SetG\n Host.Print p\nEnd Sub\ng = 1\nShow g", "7"},
        {"Sub Loop1(i)\n For i = 1 To 3\n Next\nEnd Sub\nLoop1 k\nHost.Print k", "4"},
        {"Function Twice(x)\n Twice = x * 2\nEnd Function\nv = 4\nHost.Print Twice(v) & \" \" & Twice(v + 1) "
         "& \" \" & v",
         "8 10 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Source);
        EXPECT_EQ(RunVbs(QString::fromUtf8(c.Source)).toStdString(), c.Output);
    }
    const QString translated = TranslateVbScript(
        u"Function Twice(x)\n Twice = x * 2\nEnd Function\nSub Bump(a)\n a = a + 1\nEnd Sub"_qs);
    EXPECT_TRUE(translated.contains(u"function Twice(x);"_qs)) << translated.toStdString();
    EXPECT_TRUE(translated.contains(u"procedure Bump(var a);"_qs)) << translated.toStdString();
}

// Class_Terminate runs once the object's references are gone (the executor may hold the
// last one to the end of the run), and sees the object's fields.
TEST(VbScript, ClassTerminateRunsOnceTheObjectIsGone) {
    const QStringList out =
        RunVbs(u"Class T\n Public Name\n Private Sub Class_Terminate\n  Host.Print \"bye \" & Name\n "
               u"End Sub\nEnd Class\nSet a = New T\na.Name = \"a\"\nSet b = a\nSet a = Nothing\n"
               u"Host.Print \"kept\"\nSet b = Nothing\nHost.Print \"end\""_qs)
            .split(u'\n');
    EXPECT_EQ(out.count(u"bye a"_qs), 1) << out.join(u'|').toStdString();
    EXPECT_EQ(out.indexOf(u"kept"_qs), 0) << out.join(u'|').toStdString();
}

// Recursion through any path ends as error 28 with the thread's stack to spare: through a
// routine, a member called on Me, a property, New and Class_Initialize, Class_Terminate
// making objects of its class, Eval, Execute and ExecuteGlobal. On Error Resume Next takes
// it and the script goes on; without it, the run ends with the error reported.
TEST(VbScript, RecursionOfEveryKindEndsAsOutOfStackSpace) {
    const char* const recursions[] = {
        "Sub R\n R\nEnd Sub\nR",
        "Class C\n Sub M\n  Me.M\n End Sub\nEnd Class\nSet o = New C\no.M",
        "Class C\n Property Get P\n  P = Me.P\n End Property\nEnd Class\nSet o = New C\nv = o.P",
        "Class C\n Property Let P(v)\n  Me.P = v\n End Property\nEnd Class\nSet o = New C\no.P = 1",
        "Class C\n Sub Class_Initialize\n  Set k = New C\n End Sub\nEnd Class\nSet o = New C",
        "Function F(n)\n Set F = Eval(\"F(n+1)\")\nEnd Function\nSet v = F(1)",
        "Sub R\n Execute \"R\"\nEnd Sub\nR",
        "ExecuteGlobal \"Sub R: ExecuteGlobal \"\"R\"\": End Sub\"\nR",
        "Function Again(n)\n Set g = GetRef(\"Again\")\n Again = g(n + 1)\nEnd Function\nv = Again(1)",
    };
    for (const char* recursion : recursions) {
        SCOPED_TRACE(recursion);
        const QString text = QString::fromUtf8(recursion);
        EXPECT_EQ(RunVbs(u"On Error Resume Next\n"_qs + text +
                         u"\nHost.Print Err.Number & \" \" & Err.Description"_qs)
                      .toStdString(),
                  "28 Out of stack space");
        const QString uncaught = RunVbs(text + u"\nHost.Print \"not reached\""_qs);
        EXPECT_TRUE(uncaught.startsWith(u"error "_qs) && uncaught.contains(u"Out of stack space"_qs))
            << uncaught.toStdString();
    }
    // Class_Terminate's error is the error of a statement after the one that let the object
    // go (the executor may keep the object a while); the run ends with it.
    const QString terminate = RunVbs(
        u"Class C\n Sub Class_Terminate\n  Dim t\n  Set t = New C\n End Sub\nEnd Class\nSet x = New C\n"
        u"Set x = Nothing\nx = 1\nx = 2\nHost.Print \"on\""_qs);
    EXPECT_TRUE(terminate.contains(u"Out of stack space"_qs)) << terminate.toStdString();
    // Lists far longer than the stack is deep are let go without a recursion as deep: a
    // chain of objects each holding the next, with and without Class_Terminate, and arrays
    // nested in arrays.
    EXPECT_EQ(RunVbs(u"Class N\n Public Nx\nEnd Class\nSet h = Nothing\nFor i = 1 To 300000\n Set c = New "
                     u"N\n Set c.Nx = h\n"
                     u" Set h = c\nNext\nSet c = Nothing\nSet h = Nothing\nHost.Print \"on\""_qs)
                  .toStdString(),
              "on");
    EXPECT_EQ(RunVbs(u"Class N\n Public Nx\n Sub Class_Terminate\n  Host.Value = Host.Value + 1\n End Sub\n"
                     u"End Class\nHost.Value = 0\nSet h = Nothing\nFor i = 1 To 100000\n Set c = New N\n Set "
                     u"c.Nx = h\n Set h = c\n"
                     u"Next\nSet c = Nothing\nSet h = Nothing\nHost.Print \"on\""_qs)
                  .toStdString(),
              "on");
    EXPECT_EQ(RunVbs(u"a = Array()\nFor i = 1 To 300000\n a = Array(a)\nNext\na = 0\nHost.Print \"on\""_qs)
                  .toStdString(),
              "on");
}

// A class of 100,000 methods: each one called answers its own result (the members' numbers
// never meet the program's numbers of its constants nor wrap around), from outside and from
// the class's own code. A class past the bound on names is refused where it is defined.
TEST(VbScript, EveryMemberOfAClassOfManyIsCalledRight) {
    constexpr int cMethods = 100000;
    QString text = u"Class C\n"_qs;
    for (int i = 0; i < cMethods; ++i)
        text += QStringLiteral(" Function f%1()\n  f%1 = %1\n End Function\n").arg(i);
    text += u" Function Inside()\n  Inside = f99999() + f65536()\n End Function\nEnd Class\nSet o = New C\n"
            u"bad = 0\n"_qs;
    for (int i = 0; i < cMethods; ++i)
        text += QStringLiteral("If o.f%1() <> %1 Then bad = bad + 1\n").arg(i);
    text += u"Host.Print bad & \" \" & o.Inside()"_qs;
    EXPECT_EQ(RunVbs(text).toStdString(), "0 165535");

    QString fields;
    for (int i = 0; i <= cVbMaxClassNames; ++i)
        fields += QStringLiteral(", a%1").arg(i);
    EXPECT_EQ(
        RunVbs(u"x = 1\nClass Big\n Public b"_qs + fields + u"\nEnd Class\nHost.Print 1"_qs).toStdString(),
        "error 2:1 Class 'Big' has more than 1000000 members");
}

// The pieces ExecuteGlobal keeps share one scope with the unit: thousands of them, each
// name the latest piece's (a call site that called the earlier definition calls the new
// one), routines of an earlier piece calling those of a later one, constants, and an error
// in a kept piece's routine raised to the Execute that called it. One piece of 80,000
// Functions defines every one of them.
TEST(VbScript, ExecuteGlobalPiecesShareOneScope) {
    EXPECT_EQ(
        RunVbs(u"For i = 0 To 3999\n ExecuteGlobal \"Dim v\" & i & \": v\" & i & \" = \" & i\nNext\n"
               u"s = 0\nFor i = 0 To 3999\n s = s + Eval(\"v\" & i)\nNext\nHost.Print s & \" \" & v3999"_qs)
            .toStdString(),
        "7998000 3999");
    EXPECT_EQ(RunVbs(u"ExecuteGlobal \"Function F: F = 1: End Function\"\n"
                     u"ExecuteGlobal \"Function G: G = Later() * 10 + F: End Function\"\n"
                     u"ExecuteGlobal \"Function Later: Later = 7: End Function\"\n"
                     u"ExecuteGlobal \"Const K = 5\"\n"
                     u"t = \"\"\nFor i = 1 To 2\n t = t & F & \" \"\n"
                     u" If i = 1 Then ExecuteGlobal \"Function F: F = 2: End Function\"\nNext\n"
                     u"ExecuteGlobal \"Function Bad: Bad = 1 / Zero: End Function\"\n"
                     u"Zero = 0\nOn Error Resume Next\nExecute \"x = Bad\"\n"
                     u"Host.Print t & G & \" \" & K & \" \" & Err.Number"_qs)
                  .toStdString(),
              "1 2 72 5 11");
    EXPECT_EQ(
        RunVbs(
            u"Dim a(79999)\nFor i = 0 To 79999\n a(i) = \"Function s\" & i & \"(): s\" & i & \" = \" & i & "
            u"\": End Function\"\nNext\nExecuteGlobal Join(a, vbCrLf)\n"
            u"Host.Print s0() & \" \" & s65000() & \" \" & s79999()"_qs)
            .toStdString(),
        "0 65000 79999");
}

// MsgBox and InputBox go through the host's dialog routines: the buttons and the icon of
// MsgBox's second argument, its title (VBScript's by default), the answer as vbOK .. vbNo;
// InputBox's prompt, title and default, what was entered or the empty text when cancelled.
TEST(VbScript, MsgBoxAndInputBoxAreTheHostsBoxes) {
    const struct {
        const char* Call;
        int32_t Answer;
        const char* Asked;
        TMsgDlgType Kind;
        std::vector<TMsgDlgBtn> Buttons;
        const char* Printed;
    } cases[] = {
        {"MsgBox(\"hi\")", mrOk, "VBScript: hi", mtCustom, {mbOK}, "1"},
        {"MsgBox(\"go?\", vbYesNo + vbQuestion, \"Ask\") = vbNo",
         mrNo,
         "Ask: go?",
         mtConfirmation,
         {mbYes, mbNo},
         "True"},
        {"MsgBox(\"x\", vbYesNoCancel + vbExclamation, \"T\")",
         mrCancel,
         "T: x",
         mtWarning,
         {mbYes, mbNo, mbCancel},
         "2"},
        {"MsgBox(\"x\", vbAbortRetryIgnore + vbCritical + vbDefaultButton2, \"T\")",
         mrRetry,
         "T: x",
         mtError,
         {mbAbort, mbRetry, mbIgnore},
         "4"},
        {"MsgBox(\"x\", vbRetryCancel + vbInformation, \"T\")",
         mrNone,
         "T: x",
         mtInformation,
         {mbRetry, mbCancel},
         "2"},
        {"MsgBox(\"x\", vbOKCancel, Empty) = vbOK", mrOk, "VBScript: x", mtCustom, {mbOK, mbCancel}, "True"},
        {"\"[\" & InputBox(\"Name?\", \"Who\", \"ann\") & \"]\"",
         mrOk,
         "Who: Name?",
         mtCustom,
         {mbOK, mbCancel},
         "[ann!]"},
        {"\"[\" & InputBox(\"Name?\") & \"]\"",
         mrCancel,
         "VBScript: Name?",
         mtCustom,
         {mbOK, mbCancel},
         "[]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Call);
        // The input box's answer: its text with "!" added.
        std::vector<TDialogRequest> asked;
        const TDialogHook previous = SetDialogHook([&](TDialogRequest& request) {
            asked.push_back(request);
            request.Text += u'!';
            return c.Answer;
        });
        EXPECT_EQ(RunVbs(u"Host.Print "_qs + QString::fromUtf8(c.Call)).toStdString(), c.Printed);
        SetDialogHook(previous);
        ASSERT_EQ(asked.size(), 1u);
        const TDialogRequest& request = asked.front();
        EXPECT_EQ((request.Caption + u": "_qs + request.Msg).toStdString(), c.Asked);
        EXPECT_EQ(request.Kind, c.Kind);
        TMsgDlgButtons buttons;
        for (const TMsgDlgBtn b : c.Buttons)
            buttons.Include(b);
        EXPECT_TRUE(request.Buttons == buttons);
    }
    // Without its prompt, and with one argument too many, error 450.
    EXPECT_EQ(RunVbs(u"On Error Resume Next\nx = MsgBox()\nHost.Print Err.Number\nErr.Clear\n"
                     u"x = InputBox(1, 2, 3, 4, 5, 6, 7, 8)\nHost.Print Err.Number"_qs)
                  .toStdString(),
              "450\n450");
}

// Items of the language's reference that scripts write: numbers with the point before or
// after their digits and one too small for a Double, comparisons written the other way
// round, Private and Public Const, an empty statement after Then, a Function's own name
// read inside it, UCase and LCase of Null, ReDim of an array Dim gave its bounds (error 10).
TEST(VbScript, GrammarAndResultsOfTheReference) {
    const struct {
        const char* Source;
        const char* Output;
    } cases[] = {
        {"x = .5\nHost.Print x & \" \" & TypeName(x)", "0.5 Double"},
        {"x = 10.\nHost.Print x & \" \" & TypeName(x) & \" \" & (2.5e3 + .25)", "10 Double 2500.25"},
        {"Host.Print 1e-94938484", "0"},
        {"Host.Print (3 => 2) & (2 =< 3) & (2 >< 3) & (2 => 3) & (3 =< 2) & (2 >< 2)",
         "TrueTrueTrueFalseFalseFalse"},
        {"Private Const A = 3\nPublic Const B = 4\nHost.Print A + B", "7"},
        {"If True Then :\nHost.Print \"on\"\nIf False Then : Host.Print 1 Else : Host.Print 2", "on\n2"},
        {"Function F\n F = 1\n F = F + 1\nEnd Function\nFunction G(n)\n If n > 1 Then G = n * G(n - 1) Else "
         "G = 1\n"
         " G = G + 0\nEnd Function\nClass C\n Property Get P\n  P = 5\n  P = P * 2\n End Property\nEnd "
         "Class\n"
         "Set o = New C\nHost.Print F() & \" \" & G(5) & \" \" & o.P",
         "2 120 10"},
        {"Host.Print IsNull(UCase(Null)) & IsNull(LCase(Null)) & UCase(\"ab\") & LCase(\"CD\")",
         "TrueTrueABcd"},
        {"Dim a(2)\nOn Error Resume Next\nReDim a(3)\nHost.Print Err.Number & \" \" & UBound(a)\nDim b()\n"
         "ReDim b(3)\nHost.Print UBound(b)",
         "10 2\n3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Source);
        EXPECT_EQ(RunVbs(QString::fromUtf8(c.Source)).toStdString(), c.Output);
    }
}

// Scripts that loop as VBScript loops end: a For's bounds and steps are taken once, and
// Exit Do leaves the Do from inside a For.
TEST(VbScript, LoopsEndAsVbScriptEndsThem) {
    const struct {
        const char* Source;
        const char* Output;
    } cases[] = {
        {"n = 0\nFor x = 1.5 To 1\n n = n + 1\nNext\nHost.Print n", "0"},
        {"n = 0\nFor x = 1 To 0\n n = n + 1\nNext\nHost.Print n & \" \" & x", "0 1"},
        {"s = \"\"\nFor x = 2 To 1 Step -0.5\n s = s & x & \";\"\nNext\nHost.Print s", "2;1.5;1;"},
        {"n = 0\nDo\n For i = 1 To 5\n  For j = 1 To 5\n   If j = 2 Then Exit Do\n   n = n + 1\n  Next\n "
         "Next\nLoop\nHost.Print n",
         "1"},
        {"n = 0\nDo While True\n For Each v In Array(1, 2)\n  n = n + v\n  Exit Do\n Next\nLoop\nHost.Print "
         "n",
         "1"},
        {"n = 0\nFor i = 1 To 3\n While True\n  n = n + 1\n  Exit For\n Wend\nNext\nHost.Print n & i", "11"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Source);
        EXPECT_EQ(RunVbs(QString::fromUtf8(c.Source)).toStdString(), c.Output);
    }
}

// A JScript program's global variables and functions are one set, whatever reads them: its
// own functions, its global code and the host, which lists them and calls them by name.
TEST(JScript, GlobalsAreSharedByTheScriptsCodeAndTheHost) {
    auto run = MakeRun(u"js"_qs);
    ASSERT_TRUE(run->Runner->Compile(
        u"var count = 0, label = 'a' + 'b';\n"
        "var list = [1, 2], n;\n"
        "function Bump() { count += 1; n = count * 10; return count; }\n"
        "function Read() { return label + ':' + count + ':' + n + ':' + list.length + ':' + typeof Late; }\n"
        "for (var i = 0; i < 3; i++) count++;\n"
        "function Late() { var count = 99; return count; }\n"
        "Host.Print(Read() + ':' + this.count);\n"_qs,
        QString()));
    run->Runner->CallProcedure(QString(), {});
    EXPECT_EQ(run->Host->Lines, QStringList({u"ab:3:undefined:2:function:3"_qs}));
    EXPECT_EQ(run->Runner->CallProcedure(u"Bump"_qs, {}).Deref().AsText(), u"4"_qs);
    EXPECT_EQ(run->Runner->CallProcedure(u"Read"_qs, {}).Deref().AsText(), u"ab:4:40:2:function"_qs);
    EXPECT_EQ(run->Runner->CallProcedure(u"Late"_qs, {}).Deref().AsText(), u"99"_qs);
    EXPECT_EQ(run->Runner->CallProcedure(u"Read"_qs, {}).Deref().AsText(), u"ab:4:40:2:function"_qs)
        << "a function's own variable is not the global of its name";
    QStringList names;
    run->Runner->GetVariableNames(names);
    for (const char* name : {"Bump", "Read", "Late"})
        EXPECT_TRUE(names.contains(QLatin1String(name))) << names.join(u',').toStdString();
    EXPECT_TRUE(run->Errors.isEmpty()) << run->Errors.join(u'\n').toStdString();
}

// A host object reached twice is one object to the script, as a class reference given to a
// handler is the class the script names.
TEST(JScript, AHostObjectReachedTwiceIsTheSameObject) {
    auto run = MakeRun(u"js"_qs);
    ASSERT_TRUE(run->Runner->Compile(u"var held = Host;\n"
                                     "Host.Print(String(held === Host) + ' ' + String(held == Host) + ' ' +\n"
                                     "           String(held === null));\n"_qs,
                                     QString()));
    run->Runner->CallProcedure(QString(), {});
    EXPECT_EQ(run->Host->Lines, QStringList({u"true true false"_qs}));
    EXPECT_TRUE(run->Errors.isEmpty()) << run->Errors.join(u'\n').toStdString();
}

// The same things asked of both languages.
struct TLanguageCase {
    const char* Extension;
    const char* Unit;
    const char* BadUnit;
    const char* Endless;
};

class BothLanguages : public ::testing::TestWithParam<TLanguageCase> {};

TEST_P(BothLanguages, MainCodeProceduresRoutinesAndHostObjects) {
    auto run = MakeRun(QString::fromLatin1(GetParam().Extension));
    ASSERT_TRUE(run->Runner->Compile(QString::fromUtf8(GetParam().Unit), QString()));
    EXPECT_TRUE(run->Host->Lines.isEmpty()) << "parsing runs nothing";
    run->Runner->CallProcedure(QString(), {});
    EXPECT_EQ(run->Host->Lines, QStringList({u"main"_qs}));
    // Arguments last first: Join("a", 2).
    const TScriptValue result =
        run->Runner->CallProcedure(u"Join"_qs, {TScriptValue(int64_t{2}), TScriptValue(u"a"_qs)});
    EXPECT_EQ(result.Deref().AsText(), u"a-2"_qs);
    run->Runner->CallProcedure(u"UseHost"_qs, {});
    EXPECT_EQ(run->Host->Value.Deref().AsText(), u"42 A True"_qs);
    EXPECT_EQ(run->Host->Lines.last(), u"42 A True"_qs);
    EXPECT_TRUE(run->Errors.isEmpty()) << run->Errors.join(u'\n').toStdString();
    QStringList names;
    run->Runner->GetVariableNames(names);
    EXPECT_TRUE(names.contains(u"Join"_qs, Qt::CaseInsensitive)) << names.join(u',').toStdString();
}

TEST_P(BothLanguages, SyntaxErrorOnTheThirdLineAndCancelEndsTheRun) {
    RegisterActiveScripting();
    TDCScripter scripter;
    scripter.ScriptName = u"bad."_qs + QString::fromLatin1(GetParam().Extension);
    scripter.Language = GetParam().Extension == std::string("js") ? u"JavaScript"_qs : u"VBScript"_qs;
    scripter.SetScriptText(QString::fromUtf8(GetParam().BadUnit));
    QString seenMessage;
    {
        testing_support::DialogAnswers cancel(mrCancel);
        scripter.CallProcedure(QString());
        ASSERT_EQ(cancel.Asked.size(), 1u);
        seenMessage = cancel.Asked[0].Msg;
    }
    EXPECT_TRUE(seenMessage.contains(u" at Line:3, Char:"_qs)) << seenMessage.toStdString();
    EXPECT_TRUE(seenMessage.endsWith(u"Continue execution?"_qs));
    EXPECT_TRUE(scripter.Terminated());
    TErrorLine debug;
    scripter.DebugObject = &debug;
    scripter.SetScriptText(QString::fromUtf8(GetParam().BadUnit) + u"\n"_qs);
    scripter.CallProcedure(QString());
    EXPECT_EQ(debug.Line, 2) << "the scripter gets the line 0-based";
}

TEST_P(BothLanguages, RunTimeErrorAnsweredCancelEndsTheRun) {
    RegisterActiveScripting();
    TDCScripter scripter;
    scripter.Language = GetParam().Extension == std::string("js") ? u"JavaScript"_qs : u"VBScript"_qs;
    scripter.SetScriptText(QString::fromUtf8(GetParam().Endless));
    testing_support::DialogAnswers cancel(mrCancel);
    // "Fail" names nothing: the first call of the loop body fails.
    scripter.CallProcedure(u"Broken"_qs);
    ASSERT_EQ(cancel.Asked.size(), 1u);
    EXPECT_TRUE(cancel.Asked[0].Msg.endsWith(u"Continue execution?"_qs));
    EXPECT_TRUE(scripter.Terminated());
}

TEST_P(BothLanguages, StopEndsAnEndlessLoop) {
    auto run = MakeRun(QString::fromLatin1(GetParam().Extension));
    run->Host->StopAfter = 5;
    ASSERT_TRUE(run->Runner->Compile(QString::fromUtf8(GetParam().Endless), QString()));
    run->Runner->CallProcedure(u"Spin"_qs, {});
    EXPECT_EQ(run->Host->Lines.size(), 5);
    EXPECT_TRUE(run->Errors.isEmpty()) << "a stop is no error: " << run->Errors.join(u'\n').toStdString();
    // The engine takes no further calls once stopped.
    EXPECT_ANY_THROW(run->Runner->GetDispatch());
}

INSTANTIATE_TEST_SUITE_P(
    AxScript, BothLanguages,
    ::testing::Values(
        TLanguageCase{
            "js",
            "Host.Print('main');\n"
            "function Join(a, b) { return a + '-' + b; }\n"
            "function UseHost() {\n"
            "  Host.Value = Host.Twice(21) + ' ' + Chr(65) + ' ' + (InSet(3, MkSet(1, 3)) ? 'True' : 'no');\n"
            "  Host.Print(Host.Value);\n}\n",
            "var a = 1;\nvar b = 2;\nvar c = ;\n",
            "function Spin() { while (true) Host.Print('x'); }\n"
            "function Broken() { while (true) Fail(1); }\n"},
        TLanguageCase{"vbs",
                      "Host.Print \"main\"\n"
                      "Function Join(a, b)\n  Join = a & \"-\" & b\nEnd Function\n"
                      "Sub UseHost\n"
                      "  Host.Value = Host.Twice(21) & \" \" & Chr(65) & \" \" & InSet(3, MkSet(1, 3))\n"
                      "  Host.Print Host.Value\nEnd Sub\n",
                      "a = 1\nb = 2\nc = \n",
                      "Sub Spin\n Do\n  Host.Print \"x\"\n Loop\nEnd Sub\n"
                      "Sub Broken\n Do\n  Fail 1\n Loop\nEnd Sub\n"}),
    [](const auto& info) { return std::string(info.param.Extension); });

// The encoded forms are their languages once decoded: the same engines run them, host
// objects and errors with their lines included; a damaged block is an error at its place
// and nothing runs.
TEST(AxScript, EncodedVbScriptAndJScriptRunOnTheEnginesOfTheirLanguages) {
    using testing_support::EncodeScript;
    const struct {
        const char* Extension;
        const char* Unit;
        const char* Printed;
        const char* Error;
    } cases[] = {
        {"vbe",
         "Sub Main\n  Host.Print \"vbe <\" & Host.Twice(2) & \">@\"\nEnd Sub\nSub Bad\n  Fail 1\nEnd Sub\n",
         "vbe <4>@", "5:"},
        {"jse",
         "function Main() {\n  Host.Print('jse <' + Host.Twice(2) + '>@');\n}\nfunction Bad() {\n  "
         "Fail(1);\n}\n",
         "jse <4>@", "5:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Extension);
        auto run = MakeRun(QString::fromLatin1(c.Extension));
        ASSERT_TRUE(run->Runner->Compile(EncodeScript(QString::fromUtf8(c.Unit)), QString()))
            << run->Errors.join(u'\n').toStdString();
        run->Runner->CallProcedure(u"Main"_qs, {});
        EXPECT_EQ(run->Host->Lines, QStringList{QString::fromUtf8(c.Printed)});
        EXPECT_TRUE(run->Errors.isEmpty()) << run->Errors.join(u'\n').toStdString();
        try {
            run->Runner->CallProcedure(u"Bad"_qs, {});
        } catch (const std::exception&) {}
        ASSERT_EQ(run->Errors.size(), 1);
        EXPECT_TRUE(run->Errors[0].startsWith(QLatin1String(c.Error))) << run->Errors[0].toStdString();

        auto damaged = MakeRun(QString::fromLatin1(c.Extension));
        const QString text = u"\n"_qs + EncodeScript(QString::fromUtf8(c.Unit)).chopped(4);
        EXPECT_FALSE(damaged->Runner->Compile(text, QString()));
        EXPECT_EQ(
            damaged->Errors,
            QStringList{
                QStringLiteral("2:%1 Invalid encoded script: the block's end mark is missing at character %2")
                    .arg(text.size())
                    .arg(text.size() + 1)});
        EXPECT_TRUE(damaged->Host->Lines.isEmpty());
    }
}

TEST(AxScript, LanguagesWithoutAnEngineCannotStartAndRunNothing) {
    RegisterActiveScripting();
    const char* const extensions[] = {"py", "pl", "scrpy", "scrpl"};
    for (const char* extension : extensions) {
        SCOPED_TRACE(extension);
        const TClass runnerClass = FindScriptRunnerByExtension(QString::fromLatin1(extension));
        ASSERT_TRUE(runnerClass);
        try {
            CreateScriptRunner(runnerClass, nullptr, u"unit"_qs);
            ADD_FAILURE() << "no runner without an engine";
        } catch (const EScriptEngineRunException& e) {
            EXPECT_EQ(e.Message(), u"Scripting engine can't be started"_qs);
        }
    }
    // The language table in its order.
    const char* const rows[][2] = {{"vbs", "VBScript"},       {"vbe", "VBScriptEncode"},
                                   {"js", "JavaScript"},      {"jse", "JavaScriptEncode"},
                                   {"py", "PythonScript"},    {"pl", "PerlScript"},
                                   {"scrvbs", "VBScript"},    {"scrjs", "JavaScript"},
                                   {"scrpy", "PythonScript"}, {"scrpl", "PerlScript"}};
    for (const auto& row : rows)
        EXPECT_EQ(FindScriptRunnerByExtension(QString::fromLatin1(row[0])),
                  FindScriptRunnerByLanguage(QString::fromLatin1(row[1])))
            << row[0];
}

} // namespace

namespace {

// The command-line runner takes the other languages of the table by their extension.
TEST(AxScript, CommandLineRunnerRunsJsAndVbsFilesAndReportsErrorsOnStandardError) {
    using namespace testing_support;
    const struct {
        const char* Name;
        const char* Source;
        int Exit;
        const char* Out;
        const char* Err;
    } cases[] = {
        {"Ok.vbs", "For i = 1 To 3\n  Write i\nNext\nWriteln \" \" & Chr(65)\n", 0, "123 A\n", ""},
        {"Ok.js", "for (var i = 1; i <= 3; i++) Write(i);\nWriteln(' ' + Chr(65));\n", 0, "123 A\n", ""},
        {"Bad.vbs", "Writeln 1\nx = (\n", 1, "", "Error at Line: 2  Char: 6\r\nExpected expression\n"},
        {"Bad.js", "Writeln(1);\nthrow new Error('boom');\n", 1, "1\n",
         "Error at Line: 2  Char: 1\r\nboom\n"},
        // A routine nothing defines and a member an object lacks, in the unit's code and in a Sub.
        {"Undefined.vbs", "Writeln 1\nNoSuchSub 2\n", 1, "1\n",
         "Error at Line: 2  Char: 1\r\nType mismatch: 'NoSuchSub'\n"},
        {"UndefinedInSub.vbs", "Sub Main\nx = NoSuchFunction(1)\nEnd Sub\nMain\n", 1, "",
         "Error at Line: 2  Char: 1\r\nType mismatch: 'NoSuchFunction'\n"},
        {"Member.vbs", "Class K\nEnd Class\nSet k = New K\nk.Nope\n", 1, "",
         "Error at Line: 4  Char: 1\r\nObject doesn't support this property or method: 'Nope'\n"},
        {"Nope.py", "print(1)\n", 1, "", "Scripting engine can't be started\n"},
    };
    const QString dir = MakeTempDir();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString script = WriteFile(dir + u'/' + QString::fromLatin1(c.Name), QByteArray(c.Source));
        QProcess runner;
        runner.start(BinDir() + QStringLiteral("/RunDelphiScript"), {script});
        ASSERT_TRUE(runner.waitForFinished(60000));
        EXPECT_EQ(runner.exitCode(), c.Exit);
        EXPECT_EQ(runner.readAllStandardOutput().toStdString(), c.Out);
        EXPECT_EQ(runner.readAllStandardError().toStdString(), c.Err);
    }
}

} // namespace

namespace {

TEST(AxScript, RunCommandsStartTheOutsideRunnerAndReportItsError) {
    using namespace testing_support;
    RegisterActiveScripting();
    TExternalRun::SetRunnerProgram(BinDir() + QStringLiteral("/RunDelphiScript"));
    const QString dir = MakeTempDir();
    const QString fails = WriteFile(dir + u"/Fails.vbs"_qs, QByteArray("z = 0\nWriteln 1\nx = 1 / z\n"));
    const QString spin = WriteFile(dir + u"/Spin.js"_qs, QByteArray("for (;;) {}\n"));
    const auto state = [](const char* verb) {
        TVerbStateProc getState = nullptr;
        TVerbExecuteProc execute = nullptr;
        TObjectParamListItem* item = FindVerb(QString::fromLatin1(verb), getState, execute);
        return item && getState ? getState(item) : -1;
    };
    EXPECT_EQ(state("Run.Run"), 0) << "no project";

    // The error comes back with its line and message, in the error box.
    SetRunProject(dir + u"/P.prjscr"_qs, {dir + u"/notes.txt"_qs, fails});
    EXPECT_EQ(state("Run.Run"), 1);
    {
        DialogAnswers answers(mrOk);
        ExecuteVerb(u"Run.Run"_qs);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.Asked.empty(); }, 60000));
        EXPECT_FALSE(TExternalRun::Running());
        ASSERT_EQ(answers.Asked.size(), 1u);
        EXPECT_EQ(answers.Asked[0].Msg.toStdString(),
                  (u"Division by zero\r\nFile : "_qs + fails + u"\r\n at Line:3, Char:1. "_qs).toStdString());
    }

    // While a run goes on a second one is refused; the reset ends it.
    SetRunProject(dir + u"/P.prjscr"_qs, {spin});
    ExecuteVerb(u"Run.Run"_qs);
    EXPECT_TRUE(TExternalRun::Running());
    EXPECT_EQ(state("Run.Run"), 0);
    EXPECT_EQ(state("Run.ProgramReset"), 1);
    try {
        ExecuteVerb(u"Run.Run"_qs);
        ADD_FAILURE() << "a second launch was taken";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"Program is already launched"_qs);
    }
    ExecuteVerb(u"Run.ProgramReset"_qs);
    EXPECT_FALSE(TExternalRun::Running());

    // The in-process run shows the error in the scripter's box and is over at once.
    SetRunProject(dir + u"/P.prjscr"_qs, {fails});
    {
        DialogAnswers answers(mrCancel);
        ExecuteVerb(u"Run.InternalRun"_qs);
        ASSERT_EQ(answers.Asked.size(), 1u);
        EXPECT_TRUE(answers.Asked[0].Msg.startsWith(u"Division by zero\r\nFile : "_qs))
            << answers.Asked[0].Msg.toStdString();
        EXPECT_TRUE(answers.Asked[0].Msg.endsWith(u" at Line:3, Char:1. \r\n\r\nContinue execution?"_qs))
            << answers.Asked[0].Msg.toStdString();
    }
    EXPECT_EQ(state("Run.Run"), 1);
    EXPECT_EQ(state("Run.ProgramReset"), 0);
    SetRunProject(QString(), {});
    TExternalRun::SetRunnerProgram(QString());
}

TEST(AxScript, ErrorLinesOfTheOutsideRunnerAreReadWithBounds) {
    TScriptErrorInfo info;
    info.FileName = u"/s/a.vbs"_qs;
    info.LinePos = 4;
    info.ExcepInfo.bstrDescription = u"bad"_qs;
    TScriptErrorInfo read;
    EXPECT_TRUE(ParseScriptErrorLine("noise\n" + ScriptErrorLine(info) + "more\n", read));
    EXPECT_EQ(read, info);
    const QByteArray bad[] = {"", "#ScriptError \n", "#ScriptError !!!\n",
                              "#ScriptError " + QByteArray("AAAA") + "\n",
                              "#ScriptError " + QByteArray::number(0x7fffffff).toBase64() + "\n",
                              // A record whose line does not end within the bytes read.
                              QByteArray(cMaxRunnerErrorBytes, 'x') + ScriptErrorLine(info),
                              "x#ScriptError " + ScriptErrorLine(info).mid(13)};
    for (const QByteArray& text : bad) {
        TScriptErrorInfo untouched;
        EXPECT_FALSE(ParseScriptErrorLine(text, untouched)) << text.left(40).toStdString();
        EXPECT_EQ(untouched, TScriptErrorInfo());
    }
}

} // namespace

using testing_support::EncodedNumber;
using testing_support::EncodeScript;

namespace {

QString Block(const QString& data) {
    return u"#@~^"_qs + EncodedNumber(uint32_t(data.size())) + data + u"AAAAAA==^#~@"_qs;
}

TEST(EncodedScript, DecodesThePublishedExample) {
    // The format's well-known "MsgBox" example (a DEL among its characters).
    const QString example = u"#@~^DgAAAA==\\ko$K6,JC\x7fV^GJqAQAAA==^#~@"_qs;
    EXPECT_EQ(DecodeEncodedScript(example), u"MsgBox \"Hello\""_qs);
    EXPECT_EQ(EncodeScript(u"MsgBox \"Hello\""_qs), example);
}

TEST(EncodedScript, TextsComeBackAsTheyWere) {
    QString printable;
    for (char16_t c = 32; c < 127; ++c)
        printable += QChar(c);
    const QString texts[] = {
        u"MsgBox \"Hello\""_qs,
        // Every character the substitutions know, past the pattern's 64 steps.
        printable + printable,
        // The escaped ones, line ends and tabs.
        u"If a < b Then\r\n\tx = \"a@b\" > 1\nEnd If\n"_qs,
        // Characters from 128 on stand for themselves and count no step.
        u"s = \"Grüße €\" : t = \"abc\""_qs,
        QString(),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        const QString encoded = EncodeScript(text);
        EXPECT_TRUE(IsEncodedScript(encoded));
        EXPECT_EQ(DecodeEncodedScript(encoded), text);
    }
    // Text outside the blocks stays; two blocks decode each with its own steps.
    const QString mixed = u"' plain head\r\n"_qs + EncodeScript(u"a = 1"_qs) + u" mid "_qs +
                          EncodeScript(u"b = <2>"_qs) + u"\ntail"_qs;
    EXPECT_EQ(DecodeEncodedScript(mixed), u"' plain head\r\na = 1 mid b = <2>\ntail"_qs);
    EXPECT_FALSE(IsEncodedScript(u"x = 1"_qs));
    EXPECT_EQ(DecodeEncodedScript(u"x = 1"_qs), u"x = 1"_qs);
}

TEST(EncodedScript, DamagedBlocksAreRefusedAtTheirPlace) {
    const QString good = EncodeScript(u"x = 1\ny = 2"_qs);
    const struct {
        QString Text;
        const char* Message;
        qsizetype Offset;
    } cases[] = {
        {u"#@~^"_qs, "the block ends early", 4},
        {u"ab#@~^!!!!!!==xx"_qs, "a length or checksum that is not a base64 number", 6},
        {u"#@~^DgAAAA"_qs, "the block ends early", 4},
        {u"#@~^DgAAAA==abc"_qs, "a length past the end of the text", 4},
        {u"#@~^/////w==abc"_qs, "a length past the end of the text", 4},
        {Block(u"ab@x"_qs), "an unknown escape", 14},
        {Block(u"ab@"_qs), "an unknown escape", 14},
        {good.left(good.size() - 4), "the block's end mark is missing", good.size() - 4},
        {good.left(good.size() - 9), "the block ends early", good.size() - 12},
        {good.left(good.size() - 12) + EncodedNumber(7) + u"^#~@"_qs, "the checksum does not match",
         good.size() - 12},
        {u"#@~^AQAAAA==éAAAAAA==^#~@"_qs, "", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        if (c.Offset < 0) {
            EXPECT_EQ(DecodeEncodedScript(c.Text), u"é"_qs);
            continue;
        }
        try {
            DecodeEncodedScript(c.Text);
            ADD_FAILURE() << "decoded";
        } catch (const EEncodedScriptError& e) {
            EXPECT_EQ(e.Offset, c.Offset);
            EXPECT_EQ(e.Message(), QStringLiteral("Invalid encoded script: %1 at character %2")
                                       .arg(QLatin1String(c.Message))
                                       .arg(c.Offset + 1));
        }
    }
}

} // namespace
