// The signal links of a script form, read from its form file and driven by its script in the
// host: the links stored inside their manager are its list, an old form's "InitValue" is the
// output link's value, the width of a structure bounds its value, a clone is named after its
// first chunk and joins the same manager, an output link's OnChange may change a value before
// it is kept, and the manager's poll reaches its OnPoll.
#include <gtest/gtest.h>

#include "rackmere/tests/HostScriptSupport.h"
#include "testing/ChildProcess.h"

using namespace script_host;

namespace {

const char* const cForm = R"(object LinksForm: TLinksForm
  Left = 0
  Top = 0
  Width = 300
  Height = 200
  Caption = 'Links'
  object Links: TSignalLinkManager
    OnPoll = LinksPoll
    object InLink: TInputIOSignalLink
      CompoundSignalName = 'U1:LEDS[7..4],U2:SW[1..0]'
    end
    object OutLink: TOutputIOSignalLink
      CompoundSignalName = 'U1:LED[7..0]'
      InitValue = 5
      OnChange = OutLinkChange
    end
  end
  object Knob: TInstrumentKnob
    Left = 8
    Top = 8
    Width = 60
    Height = 60
    MaxValue = 100
    SignalLink = OutLink
  end
end
)";

const char* const cUnit = R"(var Polls;

procedure LinksPoll(Sender);
begin
  Polls := Polls + 1;
end;

procedure OutLinkChange(Sender, var AValue);
begin
  if AValue > 50 then AValue := 0;
end;

procedure Main;
var R, M, L, C, E;
begin
  Polls := 0;
  try
  M := LinksForm.Links;
  R := 'list ' + IntToStr(M.SignalLinkCount) + ' ' + M.SignalLinks(0).Name + ' ' + BoolToStr(M.SignalLinks(0).IsInput, True) +
       ' ' + M.SignalLinks(1).Name + ' ' + BoolToStr(M.SignalLinks(1).IsInput, True);
  L := LinksForm.InLink;
  R := R + #10 + 'range ' + IntToStr(L.GetMinValue) + ' ' + IntToStr(L.GetMaxValue) + ' ' +
       BoolToStr(L.Manager = M, True) + ' ' + L.CompoundSignalName;
  R := R + #10 + 'init ' + IntToStr(LinksForm.OutLink.Value) + ' knob ' + IntToStr(Round(LinksForm.Knob.Value));
  LinksForm.OutLink.SetValue(40);
  R := R + ' kept ' + IntToStr(LinksForm.OutLink.Value) + ' knob ' + IntToStr(Round(LinksForm.Knob.Value));
  LinksForm.OutLink.SetValue(60);
  R := R + ' changed ' + IntToStr(LinksForm.OutLink.Value) + ' knob ' + IntToStr(Round(LinksForm.Knob.Value));
  C := LinksForm.OutLink.Clone('U1:LED[3..1]');
  R := R + #10 + 'clone ' + C.Name + ' ' + BoolToStr(C.IsInput, True) + ' ' + IntToStr(C.GetMaxValue) + ' ' +
       IntToStr(M.SignalLinkCount) + ' ' + BoolToStr(C.Manager = M, True);
  C := L.Clone('U1:LED[0]');
  R := R + ' ' + C.Name + ' ' + BoolToStr(C.IsInput, True);
  E := L.Clone('');
  R := R + #10 + 'empty ' + IntToStr(E.GetMaxValue);
  E.CompoundSignalName := 'U1:BUS[31..0]';
  R := R + ' wide ' + IntToStr(E.GetMaxValue);
  M.DoPoll;
  M.UpdateSignals(True, False);
  R := R + #10 + 'polls ' + IntToStr(Polls);
  try
    M.SignalLinks(M.SignalLinkCount);
    R := R + #10 + 'past the end read';
  except
    R := R + #10 + ExceptionMessage;
  end;
  M.ClearSignalLinks;
  R := R + #10 + 'cleared ' + IntToStr(M.SignalLinkCount);
  except
    R := 'error: ' + ExceptionMessage + ' after ' + R;
  end;
  ShowInfo(R, 'links');
end;
)";

} // namespace

TEST(HostScriptSignalLinks, AFormsLinksAreListedClonedBoundedAndPolled) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    TFormScriptRun run(u"signal links"_qs, u"Links"_qs, QString::fromUtf8(cForm), QString::fromUtf8(cUnit));
    // The form's manager starts the board's signal instruments: without a JTAG library here
    // the program says so first.
    const QStringList shown = run.Boxes.Take();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last().toStdString(), "list 2 InLink True OutLink False\n"
                                      // 4 bits of LEDS and 2 of SW: six bits.
                                      "range 0 63 True U1:LEDS[7..4],U2:SW[1..0]\n"
                                      // OnChange turns a value over 50 into 0 before it is kept;
                                      // the knob on the output link shows each value kept.
                                      "init 5 knob 5 kept 40 knob 40 changed 0 knob 0\n"
                                      "clone U1_LED_3_1 False 7 3 True U1_LED_0 True\n"
                                      "empty 0 wide 4294967295\n"
                                      "polls 2\n"
                                      // An error's message comes after its class.
                                      "Exception\r\nSignal link index out of bounds (5)\n"
                                      "cleared 0");
}

namespace {

// The form above without the output link's handler, named for each language's unit.
QString LinksFormOf(const QString& AModule) {
    QString form = QString::fromUtf8(cForm).replace(u"LinksForm: TLinksForm"_qs, AModule + u"Form: T"_qs + AModule + u"Form"_qs);
    return form.remove(u"      OnChange = OutLinkChange\n"_qs);
}

const char* const cLinksVbs = R"(Dim Polls
Sub LinksPoll(Sender)
  Polls = Polls + 1
End Sub
Sub Main
  Polls = 0
  Set M = LinksVbsForm.Links
  R = M.SignalLinkCount & " " & M.SignalLinks(1).Name & " " & M.SignalLinks(0).GetMaxValue & " " & LinksVbsForm.OutLink.Value
  Set C = M.SignalLinks(1).Clone("U1:LED[3..1]")
  R = R & " " & C.Name & " " & C.GetMaxValue & " " & M.SignalLinkCount
  M.DoPoll
  M.UpdateSignals True, False
  R = R & " " & Polls
  M.ClearSignalLinks
  R = R & " " & M.SignalLinkCount
  ShowInfo R
End Sub
)";

const char* const cLinksJs = R"(var Polls = 0;
function LinksPoll(Sender) { Polls = Polls + 1; }
function Main() {
  var M = LinksJsForm.Links;
  var R = M.SignalLinkCount + " " + M.SignalLinks(1).Name + " " + M.SignalLinks(0).GetMaxValue() + " " + LinksJsForm.OutLink.Value;
  var C = M.SignalLinks(1).Clone("U1:LED[3..1]");
  R += " " + C.Name + " " + C.GetMaxValue() + " " + M.SignalLinkCount;
  M.DoPoll();
  M.UpdateSignals(true, false);
  R += " " + Polls;
  M.ClearSignalLinks();
  R += " " + M.SignalLinkCount;
  ShowInfo(R);
}
)";

} // namespace

// The same links reached from a VBScript and a JScript form.
TEST(HostScriptSignalLinks, VbScriptAndJScriptReachTheLinksOfTheirForm) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    TThreeLanguageRun run(u"signal links languages"_qs, u"Links"_qs, cUnit, cLinksVbs, cLinksJs, LinksFormOf);
    // The DelphiScript unit rides along unrun: the test above runs it.
    for (const QString& module : run.Modules.mid(1)) {
        SCOPED_TRACE(module.toStdString());
        const QStringList shown = run.RunMain(module);
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown.last().toStdString(), "2 OutLink 63 5 U1_LED_3_1 7 3 2 0");
    }
}
