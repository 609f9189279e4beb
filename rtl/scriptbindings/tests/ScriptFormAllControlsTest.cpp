// A form file with one of every themed and instrument control read into a script unit:
// the script writes, reads and calls each control through the control bindings, and the
// themed button's click and the track bar's change run their script procedures.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "rtl/controls/buttons/XPButton.h"
#include "rtl/controls/edits/XPButtonEdits.h"
#include "rtl/controls/edits/XPEdits.h"
#include "rtl/controls/instruments/InstrumentLabels.h"
#include "rtl/controls/instruments/InstrumentSliders.h"
#include "rtl/controls/widgets/XPLabels.h"
#include "rtl/controls/widgets/XPProgress.h"
#include "rtl/controls/widgets/XPTrack.h"
#include "rtl/script/DCScripter.h"
#include "rtl/script/DCScriptUnitForms.h"
#include "rtl/script/delphi/DCDelphiRunner.h"
#include "rtl/scriptbindings/controls/ControlBindings.h"
#include "rtl/scriptbindings/controls/ScriptCanvas.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/scriptforms/XPReg.h"
#include "testing/DialogAnswers.h"
#include "testing/Screenshot.h"
#include "testing/ScriptFormAllControls.h"

namespace {

using namespace script_form_all_controls;

void WriteText(const QString& APath, const QString& AText) {
    QFile f(APath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(AText.toUtf8());
}

class ScriptFormAllControls : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterDelphiScript();
        RegisterXPScriptComponents();
        RegisterScriptUnitClasses();
        script_bindings::RegisterScriptBindings();
        script_bindings::RegisterControlBindings();
        ASSERT_TRUE(Dir.isValid());
        WriteText(Dir.filePath(u"Main.pas"_qs), UnitText(u"AllControls"_qs));
        WriteText(Dir.filePath(u"Main.dfm"_qs),
                  FormText(u"AllControls"_qs, u"TAllControls"_qs, u"All controls"_qs));
        Scripter = std::make_unique<TDCScripter>();
        Scripter->SetScriptFile(Dir.filePath(u"Main.pas"_qs));
    }
    void TearDown() override { Scripter.reset(); }

    template <class W> W* Control(const char* AName) {
        TComponentAdapter* module = ScriptableOf(Scripter->Module());
        TComponentAdapter* c = module ? module->FindComponent(QLatin1String(AName)) : nullptr;
        return c ? dynamic_cast<W*>(c->Object()) : nullptr;
    }

    QString Shown() const {
        QStringList texts;
        for (const TDialogRequest& r : Answers.Asked)
            texts << r.Msg;
        return texts.join(u'\n');
    }

    // A script error is told in a box; the test reads it instead.
    testing_support::DialogAnswers Answers{mrOk};
    QTemporaryDir Dir;
    std::unique_ptr<TDCScripter> Scripter;
};

TEST_F(ScriptFormAllControls, EveryControlLoadsAndAnswersItsScript) {
    ASSERT_TRUE(Scripter->CheckPrepared());
    auto* form = static_cast<QWidget*>(Scripter->Module());
    ASSERT_TRUE(form);
    // Each class of the table is the class of its control.
    for (const TControlCase& c : cControls) {
        TComponentAdapter* module = ScriptableOf(form);
        TComponentAdapter* control = module->FindComponent(QLatin1String(c.Name));
        ASSERT_TRUE(control) << c.Name;
        EXPECT_EQ(control->ScriptClass()->ClassName(), QLatin1String(c.Class)) << c.Name;
    }
    // Every palette and streaming class is one a form file may name.
    for (const QString& name : ScriptFormPaletteClasses())
        EXPECT_TRUE(FindComponentClassByName(name)) << name.toStdString();

    const QString report = Dir.filePath(u"report.txt"_qs);
    Scripter->CallProcedure(u"Exercise"_qs, {TScriptValue(report)});
    EXPECT_EQ(Shown(), QString());
    QFile written(report);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()).trimmed(), ExpectedExercise());
    // The calls did what they say.
    EXPECT_EQ(Control<TXPProgressBar>("ProgressBar1")->Position(), 50);
    EXPECT_EQ(Control<TXPSpinEdit>("SpinEdit1")->Value(), 6);
    EXPECT_DOUBLE_EQ(Control<TCustomInstrumentSlider>("InstrumentKnob1")->MaxValue(), 80);
    // The button draws its caption in the font the script set.
    EXPECT_EQ(Control<QWidget>("InstrumentButton1")->font().pointSize(), 9);
    // The frame drawn on the panel's canvas shows over the panel.
    QWidget* panel = Control<QWidget>("ExtPanel1");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->grab(QRect(4, 15, 1, 1)).toImage().pixelColor(0, 0), QColor(Qt::red));
    // The label took the text colour of the display style handed down to it.
    EXPECT_EQ(Control<TCustomInstrumentLabel>("InstrumentLabel1")->FontColor(),
              GetLabelOnPanelFontColor(dsRed));
    // The LED digits' cells and the one cell more were painted beside the frame.
    int digits = 0;
    const QImage& layer = script_bindings::TCanvasLayer::Of(panel).Image();
    for (int y = 2; y < 40; ++y)
        for (int x = 90; x < 180; ++x)
            digits += qAlpha(layer.pixel(x, y)) > 0;
    EXPECT_GT(digits, 0);
    // So does the glyph bitmap drawn beside it.
    const QImage glyph = script_bindings::TCanvasLayer::Of(panel).Image().copy(
        QRect(QPoint(70, 8), GetEllipsisGlyph().size()));
    int drawn = 0;
    for (int y = 0; y < glyph.height(); ++y)
        for (int x = 0; x < glyph.width(); ++x)
            drawn += qAlpha(glyph.pixel(x, y)) > 0;
    EXPECT_GT(drawn, 0);

    // Events: the themed button's click and the track bar's change run their procedures.
    form->show();
    QTest::mouseClick(Control<TXPButton>("XPButton1"), Qt::LeftButton);
    Control<TXPTrackBar>("TrackBar1")->SetPosition(7);
    EXPECT_EQ(Scripter->CallProcedure(u"GetEvents"_qs).AsText(), u"change;click;change;"_qs);
    EXPECT_EQ(Control<TXPLabel>("XPLabel1")->Caption(), u"change;click;change;"_qs);
    QApplication::processEvents();
    SaveScreenshot(*form, u"script-form-all-controls"_qs);
    EXPECT_EQ(Shown(), QString());
}

} // namespace
