// The edge cases of what every script run by the running program reaches, in each language
// that has it: the set routines, the parameter buffer and the boxes of the client routines,
// an external routine of a system library, a text evaluated as the script runs and the
// declarations the compiler refuses (DelphiScript), and the include directives of EnableBasic units (nested, either word in
// any case, a malformed one and a missing file each said in a box). Run in a child process,
// so that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/binding/RT_QuillrunBinder.h"
#include "testing/ScriptDebugDriver.h"
#include "testing/TestSupport.h"

namespace host_script_edges {

struct TScriptCase {
    const char* File;
    const char* Text;
    const char* Shown; // every box the run shows, joined by "|"
};

// MkSet(1, 40) is a 6-byte text whose last byte holds elements 0..7; the union with the
// integer set 1 keeps the text form; a range past 31 turns into text, 0..31 is every bit.
const TScriptCase cSets[] = {
    {"Sets.pas", R"(procedure Main;
var S, T, R;
begin
  S := MkSet(1, 40);
  T := MkSetRange(30, 33);
  R := SetUnion(1, S);
  ShowInfo(IntToStr(MkSet(1, 3, 5)) + ' ' + IntToStr(Length(S)) + ' ' + IntToStr(Ord(S[6])) + ' ' +
    IntToStr(Ord(S[1])) + ' ' + IntToStr(MkSetRange(0, 31)) + ' ' + IntToStr(Length(T)) + ' ' +
    BoolToStr(InSet(40, T), True) + ' ' + BoolToStr(InSet(3, 8), True) + ' ' + IntToStr(Length(R)) + ' ' +
    IntToStr(Ord(R[6])) + ' ' + BoolToStr(SubSet(MkSet(1), S), True) + ' ' + BoolToStr(SubSet(MkSet(2), S), True) +
    ' ' + IntToStr(SetIntersection(MkSet(1, 2), MkSet(2, 3))) + ' ' + IntToStr(SetDifference(MkSet(1, 2), MkSet(2, 3))) +
    ' ' + Chr(65));
end;
)",
     "Information: 42 6 2 1 -1 5 False True 6 3 True False 4 2 A"},
    {"Sets.vbs", R"(Sub Main
  S = MkSet(1, 40)
  T = MkSetRange(30, 33)
  R = SetUnion(1, S)
  ShowInfo CStr(MkSet(1, 3, 5)) & " " & Len(S) & " " & AscW(Mid(S, 6, 1)) & " " & AscW(Mid(S, 1, 1)) _
    & " " & MkSetRange(0, 31) & " " & Len(T) & " " & InSet(40, T) & " " & InSet(3, 8) _
    & " " & Len(R) & " " & AscW(Mid(R, 6, 1)) & " " & SubSet(MkSet(1), S) & " " & SubSet(MkSet(2), S) _
    & " " & SetIntersection(MkSet(1, 2), MkSet(2, 3)) & " " & SetDifference(MkSet(1, 2), MkSet(2, 3)) & " " & Chr(65)
End Sub
)",
     "Information: 42 6 2 1 -1 5 False True 6 3 True False 4 2 A"},
    {"Sets.js", R"(function Main() {
  var S = MkSet(1, 40), T = MkSetRange(30, 33), R = SetUnion(1, S);
  ShowInfo(MkSet(1, 3, 5) + " " + S.length + " " + S.charCodeAt(5) + " " + S.charCodeAt(0)
    + " " + MkSetRange(0, 31) + " " + T.length + " " + InSet(40, T) + " " + InSet(3, 8)
    + " " + R.length + " " + R.charCodeAt(5) + " " + SubSet(MkSet(1), S) + " " + SubSet(MkSet(2), S)
    + " " + SetIntersection(MkSet(1, 2), MkSet(2, 3)) + " " + SetDifference(MkSet(1, 2), MkSet(2, 3))
    + " " + Chr(65));
}
)",
     "Information: 42 6 2 1 -1 5 false true 6 3 true false 4 2 A"},
};

// The parameter buffer: colours kept to their low bytes, True read as 1, a reset buffer
// read as empty; a missing program answers the system's code; no box unless asked for.
const TScriptCase cClient[] = {
    {"Client.pas", R"(procedure Main;
var C, T, R, G, B, Z, S, Missing, Active;
begin
  ResetParameters;
  AddIntegerParameter('A', 1);
  AddStringParameter('B', 'x');
  AddColorParameter('C', 255, 0, 256);
  AddStringParameter('T', 'True');
  AddIntegerParameter('K', 65535);
  GetIntegerParameter('C', C);
  GetIntegerParameter('T', T);
  GetColorParameter('K', R, G, B);
  GetStringParameter('B', S);
  ShowInfo(IntToStr(C) + ' ' + IntToStr(T) + ' ' + IntToStr(R) + ' ' + IntToStr(G) + ' ' + IntToStr(B) + ' ' + S);
  ResetParameters;
  GetIntegerParameter('A', Z);
  GetStringParameter('B', S);
  Missing := RunApplication('/nonexistent/program');
  Active := CheckActiveServer('NoSuchServer', '', False);
  ShowInfo(IntToStr(Z) + ' [' + S + '] ' + IntToStr(Missing) + ' ' + BoolToStr(Active, True));
end;
)",
     "Information: 255 1 255 255 0 x|Information: 0 [] 2 False"},
    {"Client.vbs", R"(Sub Main
  Dim C, T, R, G, B, S, Z
  ResetParameters
  AddIntegerParameter "A", 1
  AddStringParameter "B", "x"
  AddColorParameter "C", 255, 0, 256
  AddStringParameter "T", "true"
  AddIntegerParameter "K", 65535
  GetIntegerParameter "C", C
  GetIntegerParameter "T", T
  GetColorParameter "K", R, G, B
  GetStringParameter "B", S
  ShowInfo C & " " & T & " " & R & " " & G & " " & B & " " & S
  ResetParameters
  GetIntegerParameter "A", Z
  GetStringParameter "B", S
  ShowInfo Z & " [" & S & "] " & RunApplication("/nonexistent/program") & " " & CheckActiveServer("NoSuchServer", "", False)
End Sub
)",
     "Information: 255 1 255 255 0 x|Information: 0 [] 2 False"},
    // A name no Dim declares is the variable the routine writes, as VBScript makes one;
    // under Option Explicit it is refused.
    {"Undeclared.vbs", "Sub Main\n  ResetParameters\n  AddIntegerParameter \"A\", 7\n  GetIntegerParameter \"A\", N\n"
                       "  ShowInfo \"[\" & N & \"]\"\nEnd Sub\n",
     "Information: [7]"},
    {"Explicit.vbs", "Option Explicit\nSub Main\n  GetIntegerParameter \"A\", N\nEnd Sub\n", "Error: Variable is undefined"},
};

// A script's own string list sorted under its duplicates and case rules, the variant
// routines (DelphiScript keeps the PCB unit's Currency constant a Currency, as VBScript
// does), and a DelphiScript routine named Inc or Dec that the script's own calls reach.
const TScriptCase cLists[] = {
    {"Lists.pas", R"(procedure Inc(var X: Integer; Step: Integer);
begin
  X := X + 10 * Step;
end;

procedure Dec(var X: Integer);
begin
  X := X * 2;
end;

procedure Main;
var L, I, N, R, Found;
begin
  N := 1;
  Inc(N, 2);
  Dec(N);
  L := TStringList.Create;
  L.Sorted := True;
  L.Add('pear'); L.Add('Apple'); L.Add('apple'); L.Add('fig');
  Found := L.Find('FIG', I);
  R := IntToStr(N) + ' ' + IntToStr(L.Count) + ' ' + L.Strings[0] + ' ' + BoolToStr(Found, True) + IntToStr(I);
  L.Duplicates := dupError;
  try L.Add('PEAR'); except R := R + ' [' + ExceptionMessage + ']'; end;
  try L.Insert(0, 'z'); except R := R + ' [' + ExceptionMessage + ']'; end;
  try L.Strings[0] := 'z'; except R := R + ' [' + ExceptionMessage + ']'; end;
  L.Sorted := False;
  L.Insert(0, 'z');
  R := R + ' ' + L.Strings[0] + IntToStr(L.Duplicates);
  ShowInfo(StringReplace(R, #13#10, ' ', [rfReplaceAll]));
  ShowInfo(IntToStr(VarType(Null)) + BoolToStr(VarIsNull(Null), True) + BoolToStr(VarIsEmpty(Unassigned), True) + ' ' +
    IntToStr(VarType(7)) + ' ' + IntToStr(VarType('x')) + ' ' + IntToStr(VarType(L)) + ' ' + IntToStr(VarType(Tolerance)));
end;
)",
     "Information: 42 3 Apple True1 [EStringListError String list does not allow duplicates] "
     "[EStringListError Operation not allowed on sorted list] "
     "[EStringListError Operation not allowed on sorted list] z2|Information: 1TrueTrue 3 8 9 6"},
    {"Lists.vbs", R"(Sub Main
  Set L = TStringList.Create
  L.Sorted = True
  L.Add "pear"
  L.Add "Apple"
  L.Add "apple"
  Found = L.Find("PEAR", I)
  ShowInfo L.Count & " " & L.Strings(0) & " " & Found & I & " " & L.Duplicates & " " & VarType(Tolerance) & " " & TypeName(Tolerance)
End Sub
)",
     "Information: 2 Apple True1 0 6 Currency"},
    {"Lists.js", R"(function Main() {
  var L = TStringList.Create(), e = "";
  L.Sorted = true;
  L.Add("pear"); L.Add("Apple"); L.Add("apple");
  L.Duplicates = dupError;
  try { L.Add("PEAR"); } catch (x) { e = x.message; }
  L.CaseSensitive = true;
  L.Add("apple");
  ShowInfo(L.Count + " " + L.Strings(0) + " " + L.Sorted + " " + L.Duplicates + " " + e);
}
)",
     "Information: 3 apple true 2 String list does not allow duplicates"},
};

// A routine of the C library declared by the script, and texts evaluated against the
// running routine: its own Count first, no defaults for missing arguments.
const char* const cExternalAndEvaluate = R"(var Count;
function Twice(A; B: Integer = 2);
begin
  Result := A * B;
end;

// What the evaluator and the declarations refuse, each message flattened to one line.
function Refused(Text; Kind);
begin
  Result := '';
  try
    if Kind = 0 then Evaluate(Text) else LoadExternalProc(LoadLibrary('libc.so.6'), 'abs', Text);
  except
    Result := ' [' + StringReplace(ExceptionMessage, #13#10, ' ', [rfReplaceAll]) + ']';
  end;
end;

procedure Main;
var Count, H, Len, Failed, Compare, L;
begin
  Count := 7;
  H := LoadLibrary('libc.so.6');
  Len := LoadExternalProc(H, 'strlen', 'function(s: PChar): Cardinal; cdecl');
  try
    Evaluate('Twice(3)');
  except
    Failed := ExceptionMessage;
  end;
  ShowInfo(IntToStr(Len('hello')) + ' ' + VarToStr(Evaluate('Count')) + ' ' + VarToStr(Evaluate('(2 + 3) * 4')) +
    ' ' + VarToStr(Evaluate('''It''''s''')) + ' ' + VarToStr(Evaluate('#65')) + ' ' +
    VarToStr(Evaluate('Twice(3, 4)')) + ' ' + Failed);
  // Names sharing a type are parameters each; type names ignore case. The evaluator reaches
  // a local object's members.
  Compare := LoadExternalProc(H, 'strncmp', 'function(s1, s2: PChar; n: dword): Integer; cdecl');
  L := TStringList.Create;
  L.Add('a');
  ShowInfo(IntToStr(Compare('abc', 'abd', 2)) + ' ' + BoolToStr(Compare('abc', 'abd', 3) < 0, True) + ' ' +
    VarToStr(Evaluate('L.Count')) + Refused('Main', 0) + Refused('Zork', 0) +
    Refused('begin', 0) + Refused('procedure Beep(x: Integer)', 1) + Refused('function(x: Integer)', 1) +
    Refused('procedure(x: Integer): Integer', 1));
  try
    Evaluate('L.Nothing');
  except
    ShowInfo(ExceptionMessage);
  end;
  LoadExternalProc(H, 'abs', 'function(x: Bogus): Integer');
end;
)";

// Declarations the compiler refuses, each with its reason in the run's box: a nested
// routine reaching its outer routine's local, reversed bounds, defaults that stop short, a
// var parameter with a default, a type that is no class.
const TScriptCase cRefused[] = {
    {"TopLevel.pas", "procedure Main;\nvar L;\n  procedure Inner;\n  begin\n    L := 1;\n  end;\nbegin\n  Inner;\nend;\n",
     "Can't access top level variable"},
    {"Bounds.pas", "var A: array [3..1];\nprocedure Main;\nbegin\nend;\n", "Low bound exceeds high bound"},
    {"Defaults.pas", "procedure P(a; var b; c: Integer = 1; d);\nbegin\nend;\nprocedure Main;\nbegin\nend;\n",
     "Default value required for 'd'"},
    {"VarDefault.pas", "procedure P(var b: Integer = 1);\nbegin\nend;\nprocedure Main;\nbegin\nend;\n",
     "Default parameter 'b' must be by value or const"},
    {"ArrayType.pas", "type T = array [1..2] of Integer;\nprocedure Main;\nbegin\nend;\n",
     "Only class declarations allowed"},
};

// Runs each case as the "RunScriptFile" process does and answers what it showed.
void RunEach(host_driver::TWorkspaceHost& AHost, host_driver::TShownDialogs& ADialogs, const QString& ADir,
             const TScriptCase* ABegin, const TScriptCase* AEnd) {
    for (const TScriptCase* c = ABegin; c != AEnd; ++c) {
        const QString file = testing_support::WriteFile(ADir + u'/' + QLatin1String(c->File), c->Text);
        AHost.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=%1|ProcName=Main").arg(file));
        EXPECT_EQ(ADialogs.Shown.join(u'|').toStdString(), c->Shown) << c->File;
        ADialogs.Shown.clear();
    }
}

} // namespace host_script_edges

using namespace host_script_edges;

TEST(HostScriptRoutinesEdgesChild, DISABLED_EveryLanguageGetsTheSetAndClientRoutinesEdgeCases) {
    const QString dir = testing_support::MakeTempDir(QStringLiteral("script edges"));
    host_driver::TWorkspaceHost host(QStringList{});
    host_driver::TShownDialogs dialogs;
    ASSERT_TRUE(GetQuillrunInterface()) << "the host started the scripting module";
    // Without Randomize the generator starts from the same seed in every process, and its
    // sequence goes on from one run to the next rather than starting again.
    const QString random = testing_support::WriteFile(
        dir + QStringLiteral("/Random.pas"),
        "procedure Main;\nbegin\n  ShowInfo(IntToStr(Random(1000)) + ' ' + IntToStr(Random(1000)));\nend;\n");
    for (int run = 0; run < 2; ++run)
        host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=%1|ProcName=Main").arg(random));
    EXPECT_EQ(dialogs.Shown, QStringList({u"Information: 0 31"_qs, u"Information: 861 202"_qs}));
    dialogs.Shown.clear();
    RunEach(host, dialogs, dir, std::begin(cSets), std::end(cSets));
    RunEach(host, dialogs, dir, std::begin(cClient), std::end(cClient));
    // DelphiScript alone declares external routines and evaluates texts.
    const QString file = testing_support::WriteFile(dir + QStringLiteral("/External.pas"), cExternalAndEvaluate);
    host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=%1|ProcName=Main").arg(file));
    ASSERT_EQ(dialogs.Shown.size(), 4) << dialogs.Shown.join(u'\n').toStdString();
    EXPECT_EQ(dialogs.Shown[0].toStdString(), "Information: 5 7 20 It's 65 12 Bad parameters count");
    EXPECT_EQ(dialogs.Shown[1].toStdString(),
              "Information: 0 True 1 [Can't evaluate : Main] [Undeclared identifier: Zork] [Unexpected symbol : begin] "
              "[Exception '(', ':' or ';' expected but Beep found] [Exception Unknown type: ] "
              "[Exception Procedure can't have a result type]");
    EXPECT_EQ(dialogs.Shown[2].toStdString(), "Information:  : Property Nothing does not exist");
    EXPECT_TRUE(dialogs.Shown[3].contains(QLatin1String("Unknown type: Bogus"))) << dialogs.Shown[3].toStdString();
    dialogs.Shown.clear();
    for (const TScriptCase& c : cRefused) {
        const QString refused = testing_support::WriteFile(dir + u'/' + QLatin1String(c.File), c.Text);
        host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=%1|ProcName=Main").arg(refused));
        ASSERT_EQ(dialogs.Shown.size(), 1) << c.File;
        EXPECT_TRUE(dialogs.Shown[0].contains(QLatin1String(c.Shown))) << dialogs.Shown[0].toStdString();
        dialogs.Shown.clear();
    }
}

TEST(HostScriptRoutinesEdgesRun, EveryLanguageGetsTheSetAndClientRoutinesEdgeCases) {
    host_driver::RunChildScenario(
        u"HostScriptRoutinesEdgesChild.DISABLED_EveryLanguageGetsTheSetAndClientRoutinesEdgeCases"_qs, QString());
}

TEST(HostScriptRoutinesEdgesChild, DISABLED_EachLanguagesStringListsAndVariantsAndAScriptsOwnInc) {
    const QString dir = testing_support::MakeTempDir(QStringLiteral("script lists"));
    host_driver::TWorkspaceHost host(QStringList{});
    host_driver::TShownDialogs dialogs;
    ASSERT_TRUE(GetQuillrunInterface()) << "the host started the scripting module";
    RunEach(host, dialogs, dir, std::begin(cLists), std::end(cLists));
}

TEST(HostScriptRoutinesEdgesRun, EachLanguagesStringListsAndVariantsAndAScriptsOwnInc) {
    host_driver::RunChildScenario(
        u"HostScriptRoutinesEdgesChild.DISABLED_EachLanguagesStringListsAndVariantsAndAScriptsOwnInc"_qs,
        QString());
}

TEST(HostScriptRoutinesEdgesChild, DISABLED_EnableBasicUnitsIncludeTheirFiles) {
    const QString dir = testing_support::MakeTempDir(QStringLiteral("enable-includes"));
    testing_support::WriteFile(dir + QStringLiteral("/deep.bas"), "Function Triple(n)\r\n  Triple = n * 3\r\nEnd Function\r\n");
    testing_support::WriteFile(dir + QStringLiteral("/common.bas"),
                               QStringLiteral("'$INCLUDE \"%1/deep.bas\"\r\nFunction Twice(n)\r\n  Twice = n * 2\r\n"
                                              "End Function\r\n")
                                   .arg(dir)
                                   .toUtf8());
    const struct {
        const char* File;
        QString Text;
        const char* Shown;
    } cases[] = {
        // Indented with spaces, the word in lower case; a tab-indented line is a comment.
        {"Uses.bas",
         QStringLiteral("   '$i %1/common.bas\r\n\t'$DEFINE nothing\r\nSub Main\r\n  ShowInfo \"inc \" & Twice(21) & \" \" & "
                        "Triple(2)\r\nEnd Sub\r\n")
             .arg(dir),
         "Information: inc 42 6"},
        {"Defines.bas", QStringLiteral("'$DEFINE X\r\nSub Main\r\n  x = 1\r\nEnd Sub\r\n"), "Malformed directive \"DEFINE\""},
        {"Missing.bas", QStringLiteral("'$INCLUDE nothere.bas\r\nSub Main\r\n  x = 1\r\nEnd Sub\r\n"),
         "Include file \"nothere.bas\" Not found"},
    };
    QStringList files;
    for (const auto& c : cases)
        files << testing_support::WriteFile(dir + u'/' + QLatin1String(c.File), c.Text.toUtf8());
    host_driver::TWorkspaceHost host(files);
    host_driver::TShownDialogs dialogs;
    ASSERT_TRUE(GetQuillrunInterface());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        host.Send("Quillrun:RunScript",
                  QStringLiteral("ProcName=%1>Main").arg(QFileInfo(QLatin1String(c.File)).completeBaseName()));
        const QString shown = dialogs.Shown.join(u'|');
        EXPECT_TRUE(shown.contains(QLatin1String(c.Shown))) << shown.toStdString();
        dialogs.Shown.clear();
    }
}

TEST(HostScriptRoutinesEdgesRun, EnableBasicUnitsIncludeTheirFiles) {
    host_driver::RunChildScenario(u"HostScriptRoutinesEdgesChild.DISABLED_EnableBasicUnitsIncludeTheirFiles"_qs,
                                  QString());
}
