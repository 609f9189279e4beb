// The utility unit's conformance script as the program runs it: started with the scripting
// plug-in's process, as a menu entry sends it, in the plug-in's own registry; the boxes it
// shows are the host's message boxes, answered as a user would.
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>

#include "rackmere/tests/HostScriptSupport.h"
#include "testing/ChildProcess.h"
#include "testing/Screenshot.h"

using namespace script_host;

namespace {

QString ConformanceScript() {
    return QStringLiteral(RACKMERE_UTIL_CONFORMANCE);
}

TEST(HostRunsUtilScript, TheConformanceScriptCallsEveryRoutineInTheProgram) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    const QString dir = testing_support::MakeTempDir(QStringLiteral("util"));
    // The script's files go here; in the program it leaves out the file dialog and the exit.
    qputenv("UTIL_DIR", dir.toUtf8());
    qputenv("UTIL_HOST", "1");
    // MakeTempFileName makes its file in the current folder: the test's own, not the caller's,
    // and the caller's again once the run is over (the test's folder goes at its end).
    struct TCurrentFolder {
        const QString Caller = QDir::currentPath();
        ~TCurrentFolder() { QDir::setCurrent(Caller); }
    } const current;
    QDir::setCurrent(dir);
    TBoxReader boxes;
    // The first of its boxes is kept as a picture before the reader answers it.
    bool pictured = false;
    boxes.OnBox = [&](QMessageBox& box) {
        if (!pictured) SaveScreenshot(box, QStringLiteral("util-script-box"));
        pictured = true;
    };
    THostWithScripts host;
    host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=") + ConformanceScript());
    const QString output = Read(dir + QStringLiteral("/result.txt"));
    const QStringList boxTexts = boxes.Take();
    EXPECT_FALSE(output.contains(QStringLiteral("FAIL"))) << output.toStdString();
    const QRegularExpressionMatch summary =
        QRegularExpression(QStringLiteral("calls (\\d+) checks (\\d+) failures 0")).match(output);
    ASSERT_TRUE(summary.hasMatch()) << output.right(600).toStdString()
                                    << "\nboxes: " << boxTexts.join(u'|').toStdString();
    // All but the exit, which would end the program.
    EXPECT_EQ(summary.captured(1).toInt(), 403);
    EXPECT_GT(summary.captured(2).toInt(), 100);
    // The dialogs the script shows are the host's boxes, each with the script's text.
    EXPECT_TRUE(boxTexts.contains(QStringLiteral("Ab1"))) << boxTexts.join(u'|').toStdString();
    EXPECT_TRUE(pictured);

    // A number the program never handed out, where an address is expected, ends the run at
    // its line (the script's own handler sees its message in the conformance script above)
    // with a box saying why, and the program goes on to run the next script.
    const QString bad = Write(dir + QStringLiteral("/Bad.pas"),
                              QStringLiteral("begin\n  ShowInfo('before');\n  PointerToObject(77777);\n"
                                             "  ShowInfo('after');\nend.\n"));
    for (int run = 0; run < 2; ++run) {
        host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=") + bad);
        const QStringList shown = boxes.Take();
        EXPECT_EQ(shown.value(0), QStringLiteral("before"));
        EXPECT_FALSE(shown.contains(QStringLiteral("after"))) << shown.join(u'|').toStdString();
        // The user is told why the run ended.
        EXPECT_TRUE(shown.join(u'|').contains(QStringLiteral("77777"))) << shown.join(u'|').toStdString();
    }
}

// The bus, designator, frequency and unit routines as a user's script meets them, in each
// of the three languages: the text rules' corner cases (control characters in a range,
// brackets out of order, a replacement that leaves nothing, saturation, the unit search
// order) come out the same whichever language calls them.
constexpr char cBusTextsPas[] = R"(function B(X): String; begin if X then Result := 'T' else Result := 'F'; end;
function Bus(S): String;
var P, I, W, K, F, T, FI, TI;
begin
  AnalyseBusString(S, P, I, W, K, F, T, FI, TI);
  Result := P + ',' + IntToStr(I) + ',' + IntToStr(W) + ',' + IntToStr(K) + ',' + F + ',' + T + ',' + IntToStr(FI) + ',' + IntToStr(TI);
end;
function Freq(X): String; var V, U; begin GetFrequencyStrings(X, V, U); Result := '[' + V + ']' + U; end;
function Period(X): String; var V, U; begin GetPeriodStrings(X, V, U); Result := '[' + V + ']' + U; end;
function Strip(S): String; var U; begin U := 9; Result := B(StripMeasureUnits(S, 0, U)) + S + IntToStr(U); end;
function Split(S): String; var A, N; begin SplitStringIntoStringAndNumber(S, A, N); Result := A + '/' + N; end;
function Range(S): String; var P, F, T, Ok; begin Ok := GetBusPrefixAndRangeFromString(S, P, F, T); Result := B(Ok) + P + ',' + F + ',' + T; end;
function Edif(S): String; var P, F, T, Ok; begin Ok := GetEdifBusPrefixAndRangeFromString(S, P, F, T); Result := B(Ok) + P + ',' + F + ',' + T; end;
procedure Main;
var R;
begin
  R := B(IsBusString('A]..[')) + B(IsBusString('A[..]')) + B(IsBusString('D7'));
  R := R + '|' + Range('X[' + Chr(9) + '3..0]') + '|' + Range('ADDR[]') + '|' + Range('D 7..0');
  R := R + '|' + Edif(' D ( 7 : 0 ) ') + '|' + Edif('A<3>') + '|' + Edif('A(3');
  R := R + '|' + Bus('D[5..5]') + '|' + Bus('D[7..0]') + '|' + Bus('D[A..B]') + '|' + Bus('DATA12') + '|' + Bus('12AB');
  R := R + '|' + GetBusPrefixFromId('D[A..B]') + ',' + GetBusPrefixFromId('DATA12') + ',' + GetBusPrefixFromId('Q[3..0]') + ',' + IntToStr(GetBusKindFromId('D[0..7]'));
  R := R + '|' + Freq(499999.9) + Freq(1.5) + Freq(2500000) + Period(0) + Period(-4) + Period(100) + Period(2);
  R := R + '|' + GetDesignatorDisplayStringFromDesignator('U1_CH3', '$Component$ChannelAlpha') + ',' +
    GetDesignatorDisplayStringFromDesignator('U1_CH27', '$ChannelAlpha') + ',' +
    GetDesignatorDisplayStringFromDesignator('U1_CH27', '[$ChannelAlpha]') + ',' +
    GetDesignatorDisplayStringFromDesignator('U1_CH3', '$Channel-$ChannelName-$ChannelNumber') + ',' +
    GetDesignatorDisplayStringFromDesignator('U1', '$Component');
  R := R + '|' + IntToStr(RoundSaturate(1e12)) + ',' + IntToStr(RoundSaturate(-1e12)) + ',' + IntToStr(RoundSaturate(2.5)) + ',' + IntToStr(RoundSaturate(3.5)) + ',' + IntToStr(RoundSaturate(-2.5));
  R := R + '|' + StripTrailingZeroes('100') + ',' + StripTrailingZeroes('3.000') + ',' + StripTrailingZeroes('2.50') + ',' + StripTrailingZeroes('10.');
  R := R + '|' + IntToStr(Round(ConvertMeasureUnits(5, cUnitJKW, cUnitMil) * 1000)) + ',' + IntToStr(Round(ConvertMeasureUnits(2, cUnitIN, cUnitCM) * 1000)) + ',' +
    IntToStr(Round(ConvertMeasureUnits(7, cUnitM, cUnitM) * 1000)) + ',' + IntToStr(Round(ConvertMeasureUnits(1, cUnitM, cUnitMil) * 1000));
  R := R + '|' + Strip('10mil') + ',' + Strip('5m') + ',' + Strip('2.5 mm') + ',' + Strip('x') + ',' + Strip('mmil');
  R := R + '|' + GetPluralString('Switch') + ',' + GetPluralString('KEY') + ',' + GetPluralString('Pin') + ',' + GetPluralString('PIN') + ',' +
    GetPluralString('Net2') + ',' + GetPluralString('') + ',' + GetPluralString('day') + ',' + GetPluralString('BATH');
  R := R + '|' + IntToStr(ReverseBits(6)) + ',' + IntToStr(ReverseBits(ReverseBits(6)));
  R := R + '|' + Split('abc') + ',' + Split('123') + ',' + Split('a1b22');
  R := R + '|' + IntToStr(cUnitJKW) + IntToStr(cUnitM);
  ShowInfo(R);
end;
)";

constexpr char cBusTextsVbs[] = R"(Function B(X)
  If X Then B = "T" Else B = "F"
End Function
Function Bus(S)
  Dim P, I, W, K, F, T, FI, TI
  Call AnalyseBusString(S, P, I, W, K, F, T, FI, TI)
  Bus = P & "," & I & "," & W & "," & K & "," & F & "," & T & "," & FI & "," & TI
End Function
Function Freq(X)
  Dim V, U
  Call GetFrequencyStrings(X, V, U)
  Freq = "[" & V & "]" & U
End Function
Function Period(X)
  Dim V, U
  Call GetPeriodStrings(X, V, U)
  Period = "[" & V & "]" & U
End Function
Function Strip(S)
  Dim U
  U = 9
  Strip = B(StripMeasureUnits(S, 0, U)) & S & U
End Function
Function Split2(S)
  Dim A, N
  Call SplitStringIntoStringAndNumber(S, A, N)
  Split2 = A & "/" & N
End Function
Function Range(S)
  Dim P, F, T, Ok
  Ok = GetBusPrefixAndRangeFromString(S, P, F, T)
  Range = B(Ok) & P & "," & F & "," & T
End Function
Function Edif(S)
  Dim P, F, T, Ok
  Ok = GetEdifBusPrefixAndRangeFromString(S, P, F, T)
  Edif = B(Ok) & P & "," & F & "," & T
End Function
Function Conv(V, A, Z)
  Conv = Round(ConvertMeasureUnits(V, A, Z) * 1000)
End Function
Sub Main
  R = B(IsBusString("A]..[")) & B(IsBusString("A[..]")) & B(IsBusString("D7"))
  R = R & "|" & Range("X[" & Chr(9) & "3..0]") & "|" & Range("ADDR[]") & "|" & Range("D 7..0")
  R = R & "|" & Edif(" D ( 7 : 0 ) ") & "|" & Edif("A<3>") & "|" & Edif("A(3")
  R = R & "|" & Bus("D[5..5]") & "|" & Bus("D[7..0]") & "|" & Bus("D[A..B]") & "|" & Bus("DATA12") & "|" & Bus("12AB")
  R = R & "|" & GetBusPrefixFromId("D[A..B]") & "," & GetBusPrefixFromId("DATA12") & "," & GetBusPrefixFromId("Q[3..0]") & "," & GetBusKindFromId("D[0..7]")
  R = R & "|" & Freq(499999.9) & Freq(1.5) & Freq(2500000) & Period(0) & Period(-4) & Period(100) & Period(2)
  R = R & "|" & GetDesignatorDisplayStringFromDesignator("U1_CH3", "$Component$ChannelAlpha") & "," & _
    GetDesignatorDisplayStringFromDesignator("U1_CH27", "$ChannelAlpha") & "," & _
    GetDesignatorDisplayStringFromDesignator("U1_CH27", "[$ChannelAlpha]") & "," & _
    GetDesignatorDisplayStringFromDesignator("U1_CH3", "$Channel-$ChannelName-$ChannelNumber") & "," & _
    GetDesignatorDisplayStringFromDesignator("U1", "$Component")
  R = R & "|" & RoundSaturate(1e12) & "," & RoundSaturate(-1e12) & "," & RoundSaturate(2.5) & "," & RoundSaturate(3.5) & "," & RoundSaturate(-2.5)
  R = R & "|" & StripTrailingZeroes("100") & "," & StripTrailingZeroes("3.000") & "," & StripTrailingZeroes("2.50") & "," & StripTrailingZeroes("10.")
  R = R & "|" & Conv(5, cUnitJKW, cUnitMil) & "," & Conv(2, cUnitIN, cUnitCM) & "," & Conv(7, cUnitM, cUnitM) & "," & Conv(1, cUnitM, cUnitMil)
  R = R & "|" & Strip("10mil") & "," & Strip("5m") & "," & Strip("2.5 mm") & "," & Strip("x") & "," & Strip("mmil")
  R = R & "|" & GetPluralString("Switch") & "," & GetPluralString("KEY") & "," & GetPluralString("Pin") & "," & GetPluralString("PIN") & "," & _
    GetPluralString("Net2") & "," & GetPluralString("") & "," & GetPluralString("day") & "," & GetPluralString("BATH")
  R = R & "|" & ReverseBits(6) & "," & ReverseBits(ReverseBits(6))
  R = R & "|" & Split2("abc") & "," & Split2("123") & "," & Split2("a1b22")
  ' The unit constants, read again after being passed to a routine of the script's own.
  R = R & "|" & cUnitJKW & cUnitM
  ShowInfo R
End Sub
)";

// JScript hands arguments by value: the routines with out parameters answer nothing to it,
// so its script calls those that return their result.
constexpr char cBusTextsJs[] = R"(function B(X) { return X ? "T" : "F"; }
function Conv(V, A, Z) { return Math.round(ConvertMeasureUnits(V, A, Z) * 1000); }
function Main() {
  var R = B(IsBusString("A]..[")) + B(IsBusString("A[..]")) + B(IsBusString("D7"));
  R += "|" + GetBusPrefixFromId("D[A..B]") + "," + GetBusPrefixFromId("DATA12") + "," + GetBusPrefixFromId("Q[3..0]") + "," + GetBusKindFromId("D[0..7]");
  R += "|" + GetDesignatorDisplayStringFromDesignator("U1_CH3", "$Component$ChannelAlpha") + "," +
    GetDesignatorDisplayStringFromDesignator("U1_CH27", "$ChannelAlpha") + "," +
    GetDesignatorDisplayStringFromDesignator("U1_CH27", "[$ChannelAlpha]") + "," +
    GetDesignatorDisplayStringFromDesignator("U1_CH3", "$Channel-$ChannelName-$ChannelNumber") + "," +
    GetDesignatorDisplayStringFromDesignator("U1", "$Component");
  R += "|" + RoundSaturate(1e12) + "," + RoundSaturate(-1e12) + "," + RoundSaturate(2.5) + "," + RoundSaturate(3.5) + "," + RoundSaturate(-2.5);
  R += "|" + StripTrailingZeroes("100") + "," + StripTrailingZeroes("3.000") + "," + StripTrailingZeroes("2.50") + "," + StripTrailingZeroes("10.");
  R += "|" + Conv(5, cUnitJKW, cUnitMil) + "," + Conv(2, cUnitIN, cUnitCM) + "," + Conv(7, cUnitM, cUnitM) + "," + Conv(1, cUnitM, cUnitMil);
  R += "|" + GetPluralString("Switch") + "," + GetPluralString("KEY") + "," + GetPluralString("Pin") + "," + GetPluralString("PIN") + "," +
    GetPluralString("Net2") + "," + GetPluralString("") + "," + GetPluralString("day") + "," + GetPluralString("BATH");
  R += "|" + ReverseBits(6) + "," + ReverseBits(ReverseBits(6));
  R += "|" + cUnitJKW + cUnitM;
  ShowInfo(R);
}
)";

const QString cBusTextsSeen = QStringLiteral(
    "FTF|TX,3,0|TADDR,,|F,,|TD,7,0|TA,3,3|F,,"
    "|D,-1,1,1,5,5,5,5|D,-1,8,2,7,0,7,0|D,-1,-1,3,A,B,-1,-1|DATA,12,-1,0,,,-1,-1|,-1,-1,0,,,-1,-1"
    "|,,Q,1"
    "|[500]KHz[ 1.5]Hz[ 2.5]MHz[ 0]uSecs[-4000000]uSecs[10]mSecs[ 0.5]Secs"
    "|U1C,U1_CH27,[],CH3-CH-3,U1"
    "|2147483647,-2147483648,2,4,-2"
    "|100,3,2.5,10"
    "|50000,5080,7000,39370079"
    "|T100,T55,T2.5 1,Fx9,Tm0"
    "|Switches,KEIES,Pins,PINS,Net2S,,daies,BATHES"
    "|1610612736,6"
    "|abc/,/123,a1b/22"
    "|45");

TEST(HostRunsUtilScript, BusDesignatorAndUnitTextsAreTheSameInEachLanguage) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    const QString dir = testing_support::MakeTempDir(QStringLiteral("bus texts"));
    TBoxReader boxes;
    THostWithScripts host;
    const QStringList all = cBusTextsSeen.split(u'|');
    QStringList returned;
    for (const int item : {0, 12, 14, 15, 16, 17, 19, 20, 22})
        returned << all[item];
    for (const auto& [file, text, want] :
         {std::tuple{"/BusTexts.pas", cBusTextsPas, all}, std::tuple{"/BusTexts.vbs", cBusTextsVbs, all},
          std::tuple{"/BusTexts.js", cBusTextsJs, returned}}) {
        const QString script = Write(dir + QLatin1String(file), QString::fromUtf8(text));
        host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=%1|ProcName=Main").arg(script));
        const QStringList shown = boxes.Take();
        ASSERT_EQ(shown.size(), 1) << file << ": " << shown.join(u'\n').toStdString();
        const QStringList got = shown[0].split(u'|');
        for (qsizetype i = 0; i < std::max(got.size(), want.size()); ++i)
            EXPECT_EQ(got.value(i).toStdString(), want.value(i).toStdString()) << file << " item " << i;
    }
}

} // namespace
