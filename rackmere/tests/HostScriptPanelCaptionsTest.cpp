// The extended panel's caption, its fit to what it holds and its own painting, and the
// wrapped and smoothed captions of the themed buttons and check boxes, as a form file of each
// script language gives them: the unit's script reads them back and changes them, and the
// form shows what they mean.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>

#include "rackmere/tests/HostScriptSupport.h"
#include "testing/ChildProcess.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

using namespace script_host;

namespace {

QString CaptionsFormOf(const QString& AModule) {
    return QStringLiteral(R"(object %1Form: T%1Form
  Left = 0
  Top = 0
  Width = 400
  Height = 260
  Caption = '%1'
  object Painted: TXPExtPanel
    Left = 8
    Top = 8
    Width = 160
    Height = 100
    Kind = epkSimple
    Caption = 'Card'
    OnPaint = PanelPaint
  end
  object Fitted: TXPExtPanel
    Left = 180
    Top = 8
    Width = 200
    Height = 120
    AutoSize = True
    object Inner: TXPBitBtn
      Left = 10
      Top = 10
      Width = 60
      Height = 25
      Caption = 'In'
      SmoothDraw = True
    end
  end
  object Wrapped: TXPCheckBox
    Left = 8
    Top = 140
    Width = 120
    Height = 40
    Caption = 'A caption that is too long for one line'
    WordWrap = True
    SmoothDraw = True
  end
end
)")
        .arg(AModule);
}

const char* const cCaptionsPas = R"(procedure PanelPaint(Sender);
begin
  Sender.Canvas.Pen.Color := clRed;
  Sender.Canvas.Brush.Color := clRed;
  Sender.Canvas.Rectangle(0, 0, 40, 40);
end;
function B(V); begin if V then Result := 'T' else Result := 'F'; end;
procedure Main;
var F, R;
begin
  R := '';
  try
    F := CapsPasForm;
    R := F.Painted.Caption + ' ' + IntToStr(F.Fitted.Width) + 'x' + IntToStr(F.Fitted.Height) + ' ' +
         B(F.Fitted.AutoSize) + B(F.Inner.SmoothDraw) + B(F.Wrapped.WordWrap) + B(F.Wrapped.SmoothDraw);
    F.Painted.Caption := 'New';
    F.Inner.SmoothDraw := False;
    R := R + ' ' + F.Painted.Caption + ' ' + B(F.Inner.SmoothDraw);
  except
    R := 'error: ' + ExceptionMessage + ' after ' + R;
  end;
  ShowInfo(R, 'pas');
end;
)";

const char* const cCaptionsVbs =
    "Sub PanelPaint(Sender)\r\n"
    "  Sender.Canvas.Pen.Color = clRed\r\n"
    "  Sender.Canvas.Brush.Color = clRed\r\n"
    "  Sender.Canvas.Rectangle 0, 0, 40, 40\r\n"
    "End Sub\r\n"
    "Function B(V)\r\n"
    "  If V Then B = \"T\" Else B = \"F\"\r\n"
    "End Function\r\n"
    "Sub Main\r\n"
    "  Set F = CapsVbsForm\r\n"
    "  r = F.Painted.Caption & \" \" & F.Fitted.Width & \"x\" & F.Fitted.Height & \" \" & "
    "B(F.Fitted.AutoSize) & B(F.Inner.SmoothDraw) & B(F.Wrapped.WordWrap) & "
    "B(F.Wrapped.SmoothDraw)\r\n"
    "  F.Painted.Caption = \"New\"\r\n"
    "  F.Inner.SmoothDraw = False\r\n"
    "  r = r & \" \" & F.Painted.Caption & \" \" & B(F.Inner.SmoothDraw)\r\n"
    "  ShowInfo r, \"vbs\"\r\n"
    "End Sub\r\n";

const char* const cCaptionsJs = R"(function PanelPaint(Sender) {
  Sender.Canvas.Pen.Color = clRed;
  Sender.Canvas.Brush.Color = clRed;
  Sender.Canvas.Rectangle(0, 0, 40, 40);
}
function B(V) { return V ? 'T' : 'F'; }
function Main() {
  var r = '';
  try {
    var F = CapsJsForm;
    r = F.Painted.Caption + ' ' + F.Fitted.Width + 'x' + F.Fitted.Height + ' ' +
        B(F.Fitted.AutoSize) + B(F.Inner.SmoothDraw) + B(F.Wrapped.WordWrap) + B(F.Wrapped.SmoothDraw);
    F.Painted.Caption = 'New';
    F.Inner.SmoothDraw = false;
    r += ' ' + F.Painted.Caption + ' ' + B(F.Inner.SmoothDraw);
  } catch (e) {
    r = 'error: ' + e.message + ' after ' + r;
  }
  ShowInfo(r, 'js');
}
)";

} // namespace

// Each language reads the caption the form file gave the panel, the size an AutoSize panel
// took from the button it holds (to its far edges and the panel's 3-pixel frame), and the
// caption switches of the button and the check box; it then changes them. The panel with an
// OnPaint shows what the script painted, not its own face; the check box's caption breaks
// into lines.
TEST(HostScriptPanelCaptions, AFormFilesPanelCaptionFitPaintAndWrappedCaptionsReachEachLanguage) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    TThreeLanguageRun run(u"script panel captions"_qs, u"Caps"_qs, cCaptionsPas, cCaptionsVbs, cCaptionsJs, CaptionsFormOf);
    for (const QString& module : run.Modules) {
        SCOPED_TRACE(module.toStdString());
        QWidget* form = run.RunMainForForm(module, "Card 73x38 TTTT New F");
        ASSERT_TRUE(form);
        // Read at once, as the other runs' forms are: the finished run's project is released
        // with its forms by the next events, so no wait for the screen stands between.
        auto* painted = form->findChild<QWidget*>(u"Painted"_qs);
        auto* wrapped = form->findChild<QWidget*>(u"Wrapped"_qs);
        ASSERT_TRUE(painted && wrapped);
        const QImage face = painted->grab().toImage();
        EXPECT_EQ(face.pixelColor(20, 20), QColor(Qt::red)) << "the script's own painting";
        EXPECT_NE(face.pixelColor(100, 80), QColor(Qt::red));
        // A single line stands in the middle of the box's 40 pixels; the second line of a
        // wrapped caption reaches below it.
        const QImage caption = wrapped->grab().toImage();
        int below = 0;
        for (int y = 29; y < caption.height(); ++y)
            for (int x = 20; x < caption.width(); ++x)
                below += caption.pixelColor(x, y).lightness() < 100;
        EXPECT_GT(below, 10) << "the caption's second line";
        SaveScreenshot(*form, u"script-form-panel-captions-"_qs + module.mid(4).toLower());
    }
}
