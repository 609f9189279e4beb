// Puts every instrument widget on one plate and saves it at 1x and 2x device-pixel ratios
// for a person to look at. The 2x picture comes from this test executable run again with a
// scale factor of 2, since the ratio of a screen is fixed once the application runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QProcess>

#include "rtl/controls/instruments/InstrumentButtons.h"
#include "rtl/controls/instruments/InstrumentChecks.h"
#include "rtl/controls/instruments/InstrumentComms.h"
#include "rtl/controls/instruments/InstrumentDigitPanels.h"
#include "rtl/controls/instruments/InstrumentExtControls.h"
#include "rtl/controls/instruments/InstrumentGauges.h"
#include "rtl/controls/instruments/InstrumentGraphs.h"
#include "rtl/controls/instruments/InstrumentLabels.h"
#include "rtl/controls/instruments/InstrumentLists.h"
#include "rtl/controls/instruments/InstrumentProgress.h"
#include "rtl/controls/instruments/InstrumentSliders.h"
#include "testing/TestSupport.h"

namespace {

// Creates a widget, positions it within its parent and returns it for further settings. The parent
// deletes it, so callers keep no ownership. Without W the widget stays at the size it chose
// itself; when W is given, H must be given too, since both go to resize.
template <class T> T* Place(QWidget* Parent, int X, int Y, int W = -1, int H = -1) {
    auto* w = new T(Parent);
    if (W > 0) w->resize(W, H);
    w->move(X, Y);
    return w;
}

QImage SampleGlyph() {
    // Two cells: a power symbol, dark and lit.
    QImage glyph(28, 14, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so the clear is needed before anything is drawn on
    // it.
    glyph.fill(Qt::transparent);
    QPainter p(&glyph);
    p.setRenderHint(QPainter::Antialiasing);
    // The first pass draws the dark symbol at x 0 to 14, the second the lit one at 14 to 28.
    for (int cell = 0; cell < 2; ++cell) {
        p.setPen(QPen(cell ? QColor(255, 210, 80) : QColor(40, 40, 40), 1.6, Qt::SolidLine, Qt::RoundCap));
        // Qt counts angles in sixteenths of a degree, counter-clockwise from three o'clock. The
        // arc starts at 120 degrees and spans 300, ending at 60, which leaves a gap of 60 degrees
        // at the top for the stroke drawn next.
        p.drawArc(QRectF(cell * 14 + 3, 3, 8, 8), 120 * 16, 300 * 16);
        p.drawLine(QPointF(cell * 14 + 7, 2), QPointF(cell * 14 + 7, 7));
    }
    return glyph;
}

// Fills the plate with widgets at fixed coordinates, set to values that bring out their different
// looks. The widgets become children of the plate or of a panel on it, so they live as long as it
// does. Coordinates count from the direct parent: a label at 10, 8 on the face appears at 60, 62
// on the plate.
void BuildGallery(TInstrumentBackgroundPanel& plate) {
    // This size fixes that of the saved picture: 1000 by 640 pixels at a ratio of 1, and 2000 by
    // 1280 at 2.
    plate.resize(1000, 640);
    plate.SetStyle(ipsDarkGray);
    plate.SetCoreName(QStringLiteral("gallery_core - every instrument widget"));
    plate.SetJtagID(3);
    plate.SetPortID(1);
    plate.SetTitle(QStringLiteral("Instrument Gallery"));
    plate.SetPrimary(true);

    auto* readouts = Place<TInstrumentCaption>(&plate, 50, 34, 280, 14);
    readouts->setText(QStringLiteral("READOUTS"));

    auto* face = Place<TInstrumentPanel>(&plate, 50, 54, 290, 150);
    auto* faceLabel = Place<TInstrumentLabel>(face, 10, 8);
    faceLabel->setText(QStringLiteral("FREQUENCY"));
    auto* numeric = Place<TInstrumentNumericPanel>(face, 10, 24);
    // The radix is chosen before the value, which is written in hexadecimal as well.
    numeric->SetRadix(rdxHexadecimal);
    numeric->SetValue(0xBEEF);
    auto* maskLabel = Place<TInstrumentLabel>(face, 10, 62);
    maskLabel->setText(QStringLiteral("PORT BITS"));
    auto* leds = Place<TInstrumentLEDsPanel>(face, 10, 78);
    // 0xA5 is 10100101 in binary, so lit and dark lamps mix and the pattern reads the same from
    // both ends.
    leds->SetValue(0xA5);
    auto* rectLeds = Place<TInstrumentLEDsPanel>(face, 10, 110);
    rectLeds->SetStyle(icsRectAmber);
    // 0x3C is 00111100, four lit lamps in the middle with two dark ones on either side.
    rectLeds->SetValue(0x3C);
    auto* lamp = Place<TInstrumentCheckBox>(face, 160, 80);
    lamp->setText(QStringLiteral("LOCKED"));
    lamp->SetGlyphStyle(icsGreen);
    lamp->SetChecked(true);
    // The caption colour is worked out from the face's current display style and handed over once,
    // so a later change of that style needs this call again.
    lamp->SetFontColor(GetLabelOnPanelFontColor(face->DisplayStyle()));

    auto* ledDigits = Place<TInstrumentLEDDigits>(&plate, 360, 54);
    ledDigits->LEDMetrics().SetHeight(30);
    ledDigits->LEDMetrics().SetThickness(4);
    ledDigits->LEDMetrics().SetGap(2);
    // Six digits with a precision of 3 leave three before the point, enough for the 12 of -12.345.
    ledDigits->SetDigits(6);
    ledDigits->SetOptions({dpoGroupDigits});
    ledDigits->SetPrecision(3);
    ledDigits->SetValue(-12.345);
    auto* redDigits = Place<TInstrumentLEDDigits>(&plate, 360, 110);
    redDigits->SetColorScheme(lcsRed);
    redDigits->LEDMetrics().SetHeight(22);
    redDigits->LEDMetrics().SetThickness(3);
    redDigits->SetRadix(rdxHexadecimal);
    redDigits->SetValue(0xC0FFEE);
    auto* blueDigits = Place<TInstrumentLEDDigits>(&plate, 360, 152);
    blueDigits->SetColorScheme(lcsBlue);
    blueDigits->LEDMetrics().SetHeight(22);
    blueDigits->LEDMetrics().SetThickness(3);
    blueDigits->SetNumberType(ntSignedInt);
    blueDigits->SetDigits(5);
    // 4096 uses four of the five digits, so the picture also shows an unused leading cell and the
    // sign of a positive number.
    blueDigits->SetValue(4096);

    auto* gauge = Place<TInstrumentGauge>(&plate, 580, 30);
    gauge->SetRadius(66);
    gauge->SetPosition(62);
    gauge->SetColor(0xF0F8FA);
    gauge->Needle().SetLineWidth(2);
    auto* wide = Place<TInstrumentGauge>(&plate, 782, 24);
    wide->SetRadius(42);
    // The two angles lie 90 degrees apart, which gives this gauge a quarter-circle scale.
    wide->SetStartAngle(225);
    wide->SetEndAngle(315);
    // The top of the scale becomes 10, and the steps and the position below are given in units of
    // that smaller range.
    wide->SetMax(10);
    wide->LargeTicks().SetStep(2);
    wide->MediumTicks().SetStep(1);
    // Five small steps make up one medium step, and two medium steps one large step.
    wide->SmallTicks().SetStep(0.2);
    wide->LargeTicks().SetDrawBaseLine(true);
    wide->Numbers().SetStep(2);
    wide->SetDrawMode(gdmHighlighted);
    // 6.5 puts the needle halfway between two medium ticks, so it hides neither of them.
    wide->SetPosition(6.5);
    wide->Needle().SetKind(gnkTearDrop);
    wide->Needle().SetCenterSize(12);
    wide->Needle().SetEdgeSize(3);
    wide->Needle().SetFillColor(0x2020C0);
    wide->Needle().SetLineColor(0x101080);
    wide->SetColor(0xD8E8F0);

    auto* controls = Place<TInstrumentCaption>(&plate, 50, 222, 280, 14);
    controls->setText(QStringLiteral("CONTROLS"));
    auto* bar = Place<TInstrumentProgressBar>(&plate, 50, 244);
    bar->SetPosition(70);
    auto* smoothBar = Place<TInstrumentProgressBar>(&plate, 90, 244);
    // SetOptions takes the whole set, so an option left out is off. This bar and gradientBar
    // differ only in pboSmooth and pboDarkenedInactive.
    smoothBar->SetOptions({pboDrawInactiveArea, pboGradient, pboSmooth, pboBlur});
    smoothBar->SetPosition(45);
    auto* flatBar = Place<TInstrumentProgressBar>(&plate, 130, 244);
    flatBar->SetOrientation(pbHorizontal);
    flatBar->SetColorScheme(lcsOrange);
    flatBar->SetPosition(80);
    auto* gradientBar = Place<TInstrumentProgressBar>(&plate, 130, 284);
    gradientBar->SetOrientation(pbHorizontal);
    gradientBar->SetOptions({pboDrawInactiveArea, pboGradient, pboDarkenedInactive, pboBlur});
    gradientBar->SetPosition(65);

    auto* track = Place<TInstrumentTrackBar>(&plate, 270, 240);
    // Only the length is changed; the width stays as the track bar set it.
    track->resize(track->width(), 130);
    track->Numbers().SetVisible(true);
    track->LargeTicks().SetVisible(true);
    track->LargeTicks().SetStep(50);
    track->SetValue(65);
    auto* flat = Place<TInstrumentTrackBar>(&plate, 130, 330);
    flat->SetHorizontal(true);
    // The height is read after the switch to horizontal, so whatever size the switch brings is the
    // one kept.
    flat->resize(130, flat->height());
    flat->SetValue(30);

    // One knob for each listed style. The first also gets a colour, a fixed size, ticks and
    // numbers, while the others keep the size that comes with their style.
    const TInstrumentKnobStyle styles[] = {iksStandard, iksX50B, iksX80A, iksX80B};
    int x = 360;
    for (int i = 0; i < 4; ++i) {
        // The larger first knob starts 24 pixels higher than the rest.
        auto* knob = Place<TInstrumentKnob>(&plate, x, i == 0 ? 232 : 256);
        knob->SetStyle(styles[i]);
        if (i == 0) {
            knob->SetKnobColor(ikcRed);
            knob->resize(100, 100);
            knob->LargeTicks().SetVisible(true);
            knob->LargeTicks().SetStep(25);
            knob->SmallTicks().SetVisible(true);
            knob->SmallTicks().SetStep(5);
            knob->Numbers().SetVisible(true);
            knob->Numbers().SetStep(50);
        }
        // The values are 20, 45, 70 and 95, so the four knobs point in different directions.
        knob->SetValue(20 + 25 * i);
        // The width is read after style and size are set, so knobs of unequal width keep a gap of
        // 14. The second one starts at 360 + 100 + 14 = 474.
        x += knob->width() + 14;
    }

    const char* captions[] = {"RUN", "HOLD", "CLEAR"};
    for (int i = 0; i < 3; ++i) {
        // Buttons 54 wide at a pitch of 60 leave gaps of 6. The three show the plain, the backlit
        // and the latched state in turn.
        auto* button = Place<TInstrumentButton>(&plate, 360 + 60 * i, 340, 54, 22);
        button->setText(QString::fromLatin1(captions[i]));
        button->SetBacklight(i == 1);
        button->SetLatchedDown(i == 2);
    }
    auto* led = Place<TInstrumentGlyphButton>(&plate, 540, 340, 54, 22);
    led->setText(QStringLiteral("ARM"));
    led->SetIsLED(true);
    led->SetCaptionLEDStyle(ilsRed);
    led->SetBacklight(true);
    auto* power = Place<TInstrumentGlyphButton>(&plate, 600, 340, 30, 22);
    // Passes both cells of the glyph as one image, 28 by 14.
    power->SetGlyph(SampleGlyph());
    auto* disabled = Place<TInstrumentButton>(&plate, 636, 340, 54, 22);
    disabled->setText(QStringLiteral("OFF"));
    // Uses Qt's own enabled state, so the picture includes the disabled look.
    disabled->setEnabled(false);

    auto* group = Place<TInstrumentRadioGroup>(&plate, 720, 220, 120, 84);
    group->SetItems(
        {QStringLiteral("JTAG 1 MHz"), QStringLiteral("JTAG 5 MHz"), QStringLiteral("JTAG 10 MHz")});
    group->SetGlyphStyle(icsAmber);
    // The index counts from 0 and refers to the items set just before, so it selects "JTAG 5 MHz".
    group->SetItemIndex(1);
    auto* check = Place<TInstrumentCheckBox>(&plate, 720, 312);
    check->setText(QStringLiteral("POLL"));
    check->SetChecked(true);
    auto* button = Place<TInstrumentCheckBox>(&plate, 720, 332);
    button->setText(QStringLiteral("TRIGGER"));
    button->SetGlyphStyle(icsButton);
    auto* blue = Place<TInstrumentCheckBox>(&plate, 850, 312, 110, 17);
    blue->setText(QStringLiteral("LINK"));
    blue->SetGlyphStyle(icsBlue);
    blue->SetChecked(true);
    auto* rect = Place<TInstrumentCheckBox>(&plate, 850, 332, 110, 17);
    rect->setText(QStringLiteral("OVERRUN"));
    rect->SetGlyphStyle(icsRectRed);
    rect->SetChecked(true);

    // The label is placed on this panel and not on the plate, so it shows how text looks on the
    // silk-screen background.
    auto* silk = Place<TInstrumentSilkScreen>(&plate, 860, 220, 100, 44);
    auto* silkLabel = Place<TInstrumentLabel>(silk, 8, 8);
    silkLabel->setText(QStringLiteral("SILK"));
    auto* shape = Place<TInstrumentShape>(&plate, 900, 270, 36, 36);
    shape->Shape = stRoundRect;
    shape->SetRadius(10);
    shape->Brush = QBrush(QColor(60, 60, 64));
    shape->Pen = QPen(QColor(20, 20, 20), 1);

    auto* traces = Place<TInstrumentCaption>(&plate, 50, 384, 280, 14);
    traces->setText(QStringLiteral("SIGNALS"));
    auto* graph = Place<TInstrumentGraph>(&plate, 50, 404, 400, 180);
    // With polling off, the trace holds just the values pushed below and comes out the same on
    // each run.
    graph->SetPollingEnabled(false);
    graph->LowThreshold().SetEnabled(true);
    graph->LowThreshold().SetValue(25);
    graph->HighThreshold().SetEnabled(true);
    graph->HighThreshold().SetValue(75);
    // The alpha of 110 out of 255 makes the fill translucent, so what lies behind it shows
    // through.
    graph->Signal(0).NormalFill = QBrush(QColor(0, 120, 0, 110));
    graph->Signal(0).HighSignal = QPen(QColor(255, 70, 40), 1.2);
    graph->Signal(0).LowSignal = QPen(QColor(80, 160, 255), 1.2);
    graph->Signal(0).NormalSignal = QPen(QColor(80, 255, 80), 1.2);
    // The product of sine and cosine stays within -1 and 1, so the values stay between 5 and 95.
    // They cross both thresholds: about 90 near i = 17 and about 19 near i = 86, which brings out
    // the high and the low pen besides the normal one.
    for (int i = 0; i < 200; ++i)
        graph->SetValue(50 + 45 * std::sin(i / 11.0) * std::cos(i / 37.0));

    auto* terminal = Place<TInstrumentTerminal>(&plate, 470, 404, 330, 180);
    terminal->SetDisplayStyle(dsGray);
    // The last argument separates the two sides of the session: false for the device's output,
    // true for typed commands. A carriage return alone ends a line, and text without one, such as
    // the closing "status", stays on the prompt line.
    terminal->PutString(QStringLiteral("Rackmere terminal ready\r> "), false);
    terminal->PutString(QStringLiteral("idcode\r"), true);
    terminal->PutString(QStringLiteral("0x1A2B3C4D debug port\r0x05E0C0DE FPGA\r> "), false);
    terminal->PutString(QStringLiteral("status"), true);

    auto* list = Place<TInstrumentListBox>(&plate, 820, 404, 140, 110);
    list->SetUseCheckBoxes(true);
    // The items come before the check marks and the selection, since both refer to rows by index.
    list->SetItems({QStringLiteral("CH0 enabled"), QStringLiteral("CH1 enabled"), QStringLiteral("CH2 muted"),
                    QStringLiteral("CH3 enabled"), QStringLiteral("CH4 muted"), QStringLiteral("CH5"),
                    QStringLiteral("CH6"), QStringLiteral("CH7")});
    // Marks the three rows whose text says enabled and leaves the muted ones clear.
    for (int i : {0, 1, 3})
        list->SetChecked(i, true);
    // Row 1 is both selected and checked, so the two looks appear together.
    list->SetItemIndex(1);
    auto* edit = Place<TInstrumentEdit>(&plate, 820, 530, 140, 20);
    edit->setText(QStringLiteral("0x1F"));
    auto* scroll = Place<TInstrumentScrollBar>(&plate, 820, 560, 140, 16);
    scroll->SetPageSize(20);
    scroll->SetPosition(30);
}

// Both processes build their file names here, so the first run finds the picture its child has
// saved.
QString GalleryPath(const QString& Suffix) {
    return testing_support::ScreenshotsDir() + QStringLiteral("/instruments_%1.png").arg(Suffix);
}

// Returns void because the ASSERT macros need that. A failed save therefore ends only this
// function, and the calling test goes on.
void SaveGallery(const QString& Suffix) {
    // Creates the folder with its parents, because saving does not create folders.
    QDir().mkpath(testing_support::ScreenshotsDir());
    TInstrumentBackgroundPanel plate;
    BuildGallery(plate);
    // The plate is shown and pending events are handled before the grab, so that the widgets have
    // their final layout and state.
    plate.show();
    QApplication::processEvents();
    // The picture comes at the device-pixel ratio of the running process, which is why the larger
    // one needs a process of its own.
    const QPixmap shot = plate.grab();
    ASSERT_TRUE(shot.save(GalleryPath(Suffix)));
}

TEST(InstrumentGallery, SavesThePlateAt1xAnd2x) {
    // The variable marks the child run and also carries the suffix of its file. The early return
    // matters: without it, each child would start another one.
    const QByteArray child = qgetenv("RACKMERE_GALLERY_CHILD");
    if (!child.isEmpty()) {
        SaveGallery(QString::fromLatin1(child));
        return;
    }
    SaveGallery(QStringLiteral("1x"));
    QProcess run;
    // Starts from a copy of the current environment, so the child keeps settings such as the
    // search path and the display platform.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Qt reads this factor when the application starts, so it has to be in place before the child
    // is launched.
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    env.insert(QStringLiteral("RACKMERE_GALLERY_CHILD"), QStringLiteral("2x"));
    run.setProcessEnvironment(env);
    // Runs the same executable with a filter, so that the child runs this one test and not the
    // whole suite. The filter repeats the test's name and must change with it.
    run.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=InstrumentGallery.SavesThePlateAt1xAnd2x")});
    // Waits up to two minutes. The result is also false when the child could not be started at
    // all.
    ASSERT_TRUE(run.waitForFinished(120000));
    // Failed checks in the child give a non-zero exit code, and its output is added to the
    // message, as it would otherwise be lost.
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardOutput().toStdString();
    // Both pictures are read back from disk, which also checks that the files are readable images.
    const QImage one(GalleryPath(QStringLiteral("1x"))), two(GalleryPath(QStringLiteral("2x")));
    ASSERT_FALSE(one.isNull());
    ASSERT_FALSE(two.isNull());
    // Sizes are in image pixels, so twice the ratio must double the width and the height exactly.
    EXPECT_EQ(two.size(), one.size() * 2);
}

} // namespace
