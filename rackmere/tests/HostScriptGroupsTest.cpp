// The themed group box and radio group of a script form, driven by a script of each
// language in the running program: the form file's checked item survives loading, a
// script's ItemIndex and Columns are clamped, a programmatic choice raises OnClick like a
// click does, the buttons fill the columns top to bottom, and emptying Items unchecks all.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QTest>

#include "rackmere/tests/HostScriptSupport.h"
#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/base/XPPaintHelpers.h"
#include "rtl/controls/containers/XPGroups.h"
#include "testing/ChildProcess.h"
#include "testing/Screenshot.h"

using namespace script_host;

namespace {

QString GroupsFormOf(const QString& AModule) {
    return QStringLiteral(R"(object %1Form: T%1Form
  Left = 0
  Top = 0
  Width = 440
  Height = 200
  Caption = '%1'
  object Frame: TXPGroupBox
    Left = 8
    Top = 8
    Width = 180
    Height = 105
    Caption = '&Options'
    SmoothDraw = True
  end
  object Choice: TXPRadioGroup
    Left = 200
    Top = 8
    Width = 200
    Height = 105
    Caption = 'Choice'
    SmoothDraw = True
    Columns = 2
    ItemIndex = 1
    Items.Strings = (
      'a'
      'b'
      'c'
      'd'
      'e')
    OnClick = ChoiceClick
  end
end
)")
        .arg(AModule);
}

const char* const cGroupsPas = R"(var Clicks;

function B(X);
begin
  if X then Result := 'T' else Result := 'F';
end;

procedure ChoiceClick(Sender);
begin
  Clicks := Clicks + 1;
end;

procedure Main;
var R, G, K;
begin
  Clicks := 0;
  R := '';
  try
    G := GrpPasForm.Choice;
    R := 'loaded ' + IntToStr(G.ItemIndex) + B(G.Buttons[1].Checked);
    G.ItemIndex := 7;
    R := R + ' high ' + IntToStr(G.ItemIndex) + B(G.Buttons[4].Checked) + B(G.Buttons[1].Checked) + IntToStr(Clicks);
    G.ItemIndex := -5;
    R := R + ' low ' + IntToStr(G.ItemIndex) + B(G.Buttons[4].Checked) + IntToStr(Clicks);
    G.Columns := 0;
    K := IntToStr(G.Columns);
    G.Columns := 17;
    K := K + ' ' + IntToStr(G.Columns);
    G.Columns := 2;
    R := R + ' columns ' + K + ' ' + B(G.Buttons[2].Left = G.Buttons[0].Left) + B(G.Buttons[3].Left > G.Buttons[2].Left) +
         B(G.Buttons[3].Top = G.Buttons[0].Top) + B(G.Buttons[2].Top > G.Buttons[1].Top);
    G.ItemIndex := 2;
    G.Items.Clear;
    R := R + ' cleared ' + IntToStr(G.ItemIndex) + IntToStr(Clicks);
    try
      K := G.Buttons[0].Caption;
      R := R + ' kept';
    except
      R := R + ' none';
    end;
    G.Items.Add('x');
    G.Items.Add('y');
    G.ItemIndex := 1;
    GrpPasForm.Frame.Enabled := False;
  except
    R := 'error: ' + ExceptionMessage + ' after ' + R;
  end;
  ShowInfo(R, 'pas');
end;
)";

const char* const cGroupsVbs =
    "Dim Clicks\r\n"
    "Function B(x)\r\n  If x Then B = \"T\" Else B = \"F\"\r\nEnd Function\r\n"
    "Sub ChoiceClick(Sender)\r\n  Clicks = Clicks + 1\r\nEnd Sub\r\n"
    "Sub Main\r\n"
    "  Clicks = 0\r\n"
    "  Set G = GrpVbsForm.Choice\r\n"
    "  r = \"loaded \" & G.ItemIndex & B(G.Buttons(1).Checked)\r\n"
    "  G.ItemIndex = 7\r\n"
    "  r = r & \" high \" & G.ItemIndex & B(G.Buttons(4).Checked) & B(G.Buttons(1).Checked) & Clicks\r\n"
    "  G.ItemIndex = -5\r\n"
    "  r = r & \" low \" & G.ItemIndex & B(G.Buttons(4).Checked) & Clicks\r\n"
    "  G.Columns = 0\r\n"
    "  k = G.Columns\r\n"
    "  G.Columns = 17\r\n"
    "  k = k & \" \" & G.Columns\r\n"
    "  G.Columns = 2\r\n"
    "  r = r & \" columns \" & k & \" \" & B(G.Buttons(2).Left = G.Buttons(0).Left) & "
    "B(G.Buttons(3).Left > G.Buttons(2).Left) & B(G.Buttons(3).Top = G.Buttons(0).Top) & "
    "B(G.Buttons(2).Top > G.Buttons(1).Top)\r\n"
    "  G.ItemIndex = 2\r\n"
    "  G.Items.Clear\r\n"
    "  r = r & \" cleared \" & G.ItemIndex & Clicks\r\n"
    "  On Error Resume Next\r\n"
    "  k = G.Buttons(0).Caption\r\n"
    "  If Err.Number <> 0 Then r = r & \" none\" Else r = r & \" kept\"\r\n"
    "  On Error GoTo 0\r\n"
    "  G.Items.Add \"x\"\r\n"
    "  G.Items.Add \"y\"\r\n"
    "  G.ItemIndex = 1\r\n"
    "  GrpVbsForm.Frame.Enabled = False\r\n"
    "  ShowInfo r, \"vbs\"\r\n"
    "End Sub\r\n";

const char* const cGroupsJs = R"(var Clicks = 0;
function B(x) { return x ? 'T' : 'F'; }
function ChoiceClick(Sender) { Clicks++; }
function Main() {
  var r = '';
  try {
    var G = GrpJsForm.Choice;
    r = 'loaded ' + G.ItemIndex + B(G.Buttons(1).Checked);
    G.ItemIndex = 7;
    r += ' high ' + G.ItemIndex + B(G.Buttons(4).Checked) + B(G.Buttons(1).Checked) + Clicks;
    G.ItemIndex = -5;
    r += ' low ' + G.ItemIndex + B(G.Buttons(4).Checked) + Clicks;
    G.Columns = 0;
    var k = '' + G.Columns;
    G.Columns = 17;
    k += ' ' + G.Columns;
    G.Columns = 2;
    r += ' columns ' + k + ' ' + B(G.Buttons(2).Left == G.Buttons(0).Left) + B(G.Buttons(3).Left > G.Buttons(2).Left) +
         B(G.Buttons(3).Top == G.Buttons(0).Top) + B(G.Buttons(2).Top > G.Buttons(1).Top);
    G.ItemIndex = 2;
    G.Items.Clear();
    r += ' cleared ' + G.ItemIndex + Clicks;
    try { k = G.Buttons(0).Caption; r += ' kept'; } catch (e) { r += ' none'; }
    G.Items.Add('x');
    G.Items.Add('y');
    G.ItemIndex = 1;
    GrpJsForm.Frame.Enabled = false;
  } catch (e) {
    r = 'error: ' + e.message + ' after ' + r;
  }
  ShowInfo(r, 'js');
}
)";

} // namespace

// Five items in two columns: a, b, c down the first column and d, e down the second. The
// form file's ItemIndex (written before its items) checks "b" once loaded; 7 checks the last
// item and -5 none, each choice by the script raising OnClick once; Columns 0 gives 1 and
// 17 gives 16; emptying Items leaves no button and no choice. A disabled group box draws
// its caption in the shadow colour.
TEST(HostScriptGroups, ARadioGroupOfEachLanguageKeepsItsChoiceWithinItsItemsAndColumns) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    TThreeLanguageRun run(u"script groups"_qs, u"Grp"_qs, cGroupsPas, cGroupsVbs, cGroupsJs, GroupsFormOf);
    for (const QString& module : run.Modules) {
        SCOPED_TRACE(module.toStdString());
        QWidget* form = run.RunMainForForm(
            module, "loaded 1T high 4TF1 low -1F1 columns 1 16 TTTT cleared -12 none");
        ASSERT_TRUE(form);
        auto* group = form->findChild<TXPRadioGroup*>(u"Choice"_qs);
        ASSERT_TRUE(group);
        ASSERT_EQ(group->ButtonCount(), 2);
        EXPECT_EQ(group->ItemIndex(), 1);
        EXPECT_TRUE(group->Buttons(1)->Checked());
        EXPECT_FALSE(group->Buttons(0)->Checked());
        // Both captions come from the smooth renderer, whose most covered pixels are (within
        // its blending's rounding) the text colour: the own look's blue on the enabled group,
        // the shadow colour on the group box the script disabled.
        auto* frame = form->findChild<TXPGroupBox*>(u"Frame"_qs);
        ASSERT_TRUE(frame);
        EXPECT_FALSE(frame->isEnabled());
        if (GetCurrentVisualStyle() == vsXP) {
            const auto captionHas = [](QWidget* AGroup, const QString& ACaption, TColor AColor) {
                const QImage face = AGroup->grab().toImage();
                const QFontMetrics metrics(AGroup->font());
                const QRect caption(8, 0, metrics.horizontalAdvance(ACaption), metrics.height());
                const QColor want = XPQColor(AColor);
                for (int y = caption.top(); y <= caption.bottom(); ++y)
                    for (int x = caption.left(); x <= caption.right(); ++x)
                        if (const QColor c = face.pixelColor(x, y);
                            std::abs(c.red() - want.red()) <= 6 && std::abs(c.green() - want.green()) <= 6 &&
                            std::abs(c.blue() - want.blue()) <= 6)
                            return true;
                return false;
            };
            EXPECT_TRUE(captionHas(group, u"Choice"_qs, CXPGroupCaptionColor));
            EXPECT_TRUE(captionHas(frame, u"Options"_qs, XPColors.BtnShadowColor));
            EXPECT_FALSE(captionHas(frame, u"Options"_qs, CXPGroupCaptionColor));
        }
        SaveScreenshot(*form, u"script-form-groups-"_qs + module.mid(3).toLower());
    }
}
