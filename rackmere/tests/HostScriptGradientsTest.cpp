// A control's own gradient in a script form of each language, in the host's client: the
// colour stops a form file gives a progress bar's ActiveColors are read back by the unit's
// script, which then inserts, recolours, finds and removes stops on them and assigns a
// gradient of its own to the bar's InactiveColors, as it would on a gradient it made.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "rackmere/tests/HostScriptSupport.h"
#include "testing/ChildProcess.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

using namespace script_host;

namespace {

QString FormOf(const QString& AModule) {
    return QStringLiteral(R"(object %1Form: T%1Form
  Left = 0
  Top = 0
  Width = 340
  Height = 120
  Caption = '%1'
  object Bar: TInstrumentProgressBar
    Left = 8
    Top = 8
    Width = 300
    Height = 40
    Orientation = pbHorizontal
    Options = [pboDrawInactiveArea, pboGradient, pboSmooth]
    Position = 70
    ActiveColors = <
      item
        Position = 0
        Color = clLime
      end
      item
        Position = 100
        Color = clGreen
      end>
  end
end
)")
        .arg(AModule);
}

const char* const cPas = R"(procedure Main;
var G, N, R, I;
begin
  R := '';
  try
    G := GradPasForm.Bar.ActiveColors;
    R := 'read ' + IntToStr(G.Count) + ' ' + IntToStr(G.Items[0].Color);
    G.InsertColorStop(50, clRed);
    G.InsertColorStop(100, clYellow);
    G.Items[0].Color := clBlue;
    for I := 0 to G.Count - 1 do
      R := R + ' ' + IntToStr(G.Items[I].Position) + '=' + IntToStr(G.Items[I].Color);
    R := R + ' at ' + IntToStr(G.FindColorStopIndex(60));
    G.RemoveColorStop(30);
    R := R + ' kept ' + IntToStr(G.Count);
    N := TXPGradient.Create(nil);
    N.InsertColorStop(100, clBlack);
    N.InsertColorStop(0, clWhite);
    GradPasForm.Bar.InactiveColors.Assign(N);
    R := R + ' inactive ' + IntToStr(GradPasForm.Bar.InactiveColors.Count) + ' ' +
         IntToStr(GradPasForm.Bar.InactiveColors.Items[0].Color);
    try
      G.InsertColorStop(101, clRed);
    except
      R := R + ' refused';
    end;
  except
    R := 'error: ' + ExceptionMessage + ' after ' + R;
  end;
  ShowInfo(R, 'pas');
end;
)";

const char* const cVbs = "Sub Main\r\n"
                         "  Set G = GradVbsForm.Bar.ActiveColors\r\n"
                         "  r = \"read \" & G.Count & \" \" & G.Items(0).Color\r\n"
                         "  G.InsertColorStop 50, clRed\r\n"
                         "  G.InsertColorStop 100, clYellow\r\n"
                         "  G.Items(0).Color = clBlue\r\n"
                         "  For I = 0 To G.Count - 1\r\n"
                         "    r = r & \" \" & G.Items(I).Position & \"=\" & G.Items(I).Color\r\n"
                         "  Next\r\n"
                         "  r = r & \" at \" & G.FindColorStopIndex(60)\r\n"
                         "  G.RemoveColorStop 30\r\n"
                         "  r = r & \" kept \" & G.Count\r\n"
                         "  Set N = TXPGradient.Create(Nothing)\r\n"
                         "  N.InsertColorStop 100, clBlack\r\n"
                         "  N.InsertColorStop 0, clWhite\r\n"
                         "  GradVbsForm.Bar.InactiveColors.Assign N\r\n"
                         "  r = r & \" inactive \" & GradVbsForm.Bar.InactiveColors.Count & \" \" & "
                         "GradVbsForm.Bar.InactiveColors.Items(0).Color\r\n"
                         "  On Error Resume Next\r\n"
                         "  G.InsertColorStop 101, clRed\r\n"
                         "  If Err.Number <> 0 Then r = r & \" refused\"\r\n"
                         "  ShowInfo r, \"vbs\"\r\n"
                         "End Sub\r\n";

const char* const cJs = R"(function Main() {
  var r = '';
  try {
    var G = GradJsForm.Bar.ActiveColors;
    r = 'read ' + G.Count + ' ' + G.Items(0).Color;
    G.InsertColorStop(50, clRed);
    G.InsertColorStop(100, clYellow);
    G.Items(0).Color = clBlue;
    for (var i = 0; i < G.Count; i++)
      r += ' ' + G.Items(i).Position + '=' + G.Items(i).Color;
    r += ' at ' + G.FindColorStopIndex(60);
    G.RemoveColorStop(30);
    r += ' kept ' + G.Count;
    var N = TXPGradient.Create(null);
    N.InsertColorStop(100, clBlack);
    N.InsertColorStop(0, clWhite);
    GradJsForm.Bar.InactiveColors.Assign(N);
    r += ' inactive ' + GradJsForm.Bar.InactiveColors.Count + ' ' + GradJsForm.Bar.InactiveColors.Items(0).Color;
    try { G.InsertColorStop(101, clRed); } catch (e) { r += ' refused'; }
  } catch (e) {
    r = 'error: ' + e.message + ' after ' + r;
  }
  ShowInfo(r, 'js');
}
)";

} // namespace

// Each language reads the stops the form file gave (clLime first), inserts a red stop between
// them and recolours the last (clYellow on the stop at 100, not a fourth stop) and the first
// (clBlue); the stop at 60 is found at index 2, a stop at 30 that is not there is not
// removed, the bar's InactiveColors take the stops of a script's own gradient, and a
// position past 100 is refused. The bar repaints with the new stops: red halfway along it.
TEST(HostScriptGradients, AScriptOfEachLanguageChangesAProgressBarsOwnGradient) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    TThreeLanguageRun run(u"script gradients"_qs, u"Grad"_qs, cPas, cVbs, cJs, FormOf);
    // clLime, clBlue, clRed, clYellow and clWhite as TColor values ($00BBGGRR).
    const std::string expected =
        "read 2 65280 0=16711680 50=255 100=65535 at 2 kept 3 inactive 2 16777215 refused";
    for (const QString& module : run.Modules) {
        SCOPED_TRACE(module.toStdString());
        QWidget* form = run.RunMainForForm(module, expected, false);
        ASSERT_TRUE(form);
        auto* bar = form->findChild<QWidget*>(u"Bar"_qs);
        ASSERT_TRUE(bar);
        const QImage face = bar->grab().toImage();
        const QColor middle = face.pixelColor(face.width() / 2, face.height() / 2);
        EXPECT_GT(middle.red(), 180) << middle.name().toStdString();
        EXPECT_LT(middle.green(), 90) << middle.name().toStdString();
        EXPECT_LT(middle.blue(), 90) << middle.name().toStdString();
        SaveScreenshot(*form, u"script-form-progress-gradient-"_qs + module.mid(4).toLower());
    }
}
