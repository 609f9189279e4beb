// Drawing and measuring captions with the anti-aliased renderer, whose glyphs come from the
// glyph cache once they are rendered (the first call of each run renders them).
#include <benchmark/benchmark.h>

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "rtl/controls/base/SmoothText.h"

namespace {

// Fonts need the application object; the offscreen platform needs no display.
void EnsureApplication() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static const bool platform = qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    (void)platform;
}

QFont CaptionFont() {
    QFont font;
    font.setPixelSize(12);
    return font;
}

void BM_DrawSmoothCaption(benchmark::State& state) {
    EnsureApplication();
    const QFont font = CaptionFont();
    QImage image(200, 24, QImage::Format_RGB32);
    QPainter painter(&image);
    for (auto _ : state)
        DrawSmoothText(painter, Rect(0, 0, 200, 24), "&Program the board now", font, 0, taCenter, tlCenter,
                       stSmooth, epNone);
}
BENCHMARK(BM_DrawSmoothCaption);

void BM_MeasureWrappedText(benchmark::State& state) {
    EnsureApplication();
    const QFont font = CaptionFont();
    const QString text = QStringLiteral(
        "The device chain was scanned and three devices answered; the second one is not in the "
        "library, so its boundary-scan description must be added before it can be programmed.");
    for (auto _ : state)
        benchmark::DoNotOptimize(
            MeasureSmoothText(Rect(0, 0, 180, 400), text, font, stSmooth | stWordWrap, epNone));
}
BENCHMARK(BM_MeasureWrappedText);

} // namespace
