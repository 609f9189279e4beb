// The graph's grid, polling and threshold objects: each change repaints the graph or sets
// its timer; and a picture of a graph with its grid and both thresholds. The instrument
// edit over its plate.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPaintEvent>

#include "rtl/controls/instruments/InstrumentExtControls.h"
#include "rtl/controls/instruments/InstrumentGraphs.h"
#include "testing/TestSupport.h"

namespace {

// Counts the paints a widget gets.
class PaintCounter : public QObject {
public:
    // Qt drops an event filter by itself when the filter object dies, so a counter declared after
    // its widget can safely go first.
    explicit PaintCounter(QWidget& Widget) { Widget.installEventFilter(this); }
    int Paints = 0;
    // Repaint requests are only queued, so the pending events run first and their paints are
    // counted. The count is then zeroed, and each call reports the paints since the one before.
    int Take() {
        QApplication::processEvents();
        const int n = Paints;
        Paints = 0;
        return n;
    }

protected:
    bool eventFilter(QObject*, QEvent* Event) override {
        if (Event->type() == QEvent::Paint) ++Paints;
        // False passes the event on, so the widget still paints; the filter only counts.
        return false;
    }
};

TEST(InstrumentGraphObjects, ChangesRepaintTheGraphAndPollingDrivesTheTimer) {
    TInstrumentGraph graph;
    graph.resize(120, 60);
    graph.show();
    PaintCounter counter(graph);
    // Discards the paints of the first show, which would otherwise count for the first case.
    counter.Take();
    // The cases run on one graph and build on each other, so their order matters: the cyan pen
    // causes no paint only because the case before it hid the grid, and "grid shown" needs it
    // hidden.
    const struct {
        const char* Name;
        std::function<void()> Change;
        bool Repaints;
    } cases[] = {
        {"grid pen", [&] { graph.Grid().SetPen(QPen(Qt::yellow)); }, true},
        {"grid x step", [&] { graph.Grid().SetXStep(20); }, true},
        {"grid y step", [&] { graph.Grid().SetYStep(6); }, true},
        {"grid hidden", [&] { graph.Grid().SetVisible(false); }, true},
        {"pen of a hidden grid", [&] { graph.Grid().SetPen(QPen(Qt::cyan)); }, false},
        {"grid shown", [&] { graph.Grid().SetVisible(true); }, true},
        {"low threshold on", [&] { graph.LowThreshold().SetEnabled(true); }, true},
        {"low threshold value", [&] { graph.LowThreshold().SetValue(30); }, true},
        {"high threshold pen", [&] { graph.HighThreshold().SetPen(QPen(Qt::red)); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Change();
        // Only whether a paint came is compared, not how many, as Qt may merge several requests
        // into one paint.
        EXPECT_EQ(counter.Take() > 0, c.Repaints);
    }
    // Nothing has touched the polling yet, so this shows that a new graph polls by default.
    EXPECT_TRUE(graph.TimerActive());
    graph.Polling().SetEnabled(false);
    EXPECT_FALSE(graph.TimerActive());
    graph.Polling().SetInterval(0);
    EXPECT_EQ(graph.Polling().Interval(), 1u) << "an interval is at least 1 ms";
    graph.Polling().SetInterval(250);
    // A fresh polling object carries the defaults, enabled and cDefaultGraphInterval. Assigning it
    // must both restart the stopped timer and replace the 250 set just above.
    TGraphPolling on(&graph);
    graph.SetPolling(on);
    EXPECT_TRUE(graph.TimerActive());
    EXPECT_EQ(graph.PollingInterval(), cDefaultGraphInterval) << "Assign copies the interval too";
    // Polling itself is still on here, so the timer stops on the widget's state alone.
    graph.setEnabled(false);
    EXPECT_FALSE(graph.TimerActive()) << "a disabled graph does not poll";
}

TEST(InstrumentGraphObjects, AssignCopiesWhatEachObjectOwns) {
    TInstrumentGraph graph, other;
    graph.resize(24, 40);
    graph.SetPollingEnabled(false);
    for (int i = 0; i < 20; ++i)
        graph.SetValue(i);
    // The grid has to have moved before the assignment below, or the later check for phase 0 would
    // prove nothing.
    EXPECT_GT(graph.GridPhase(), 0);
    other.Grid().SetXStep(7);
    other.Grid().SetPen(QPen(Qt::blue));
    graph.SetGrid(other.Grid());
    EXPECT_EQ(graph.Grid().XStep(), 7);
    EXPECT_EQ(graph.Grid().Pen().color(), QColor(Qt::blue));
    EXPECT_EQ(graph.GridPhase(), 0) << "the phase starts again";

    other.HighThreshold().SetEnabled(true);
    other.HighThreshold().SetValue(80);
    // Magenta is set on the source so that the grey found afterwards must be the target's own pen.
    // A threshold hands over its enabled state and value but not its pen, while the grid's
    // assignment above does copy the pen.
    other.HighThreshold().SetPen(QPen(Qt::magenta));
    graph.SetHighThreshold(other.HighThreshold());
    EXPECT_TRUE(graph.HighThreshold().Enabled());
    EXPECT_EQ(graph.HighThreshold().Value(), 80);
    EXPECT_EQ(graph.HighThreshold().Pen().color(), QColor(192, 192, 192)) << "the pen stays";
    // With the high threshold on at 80, a value of 90 lies above it.
    EXPECT_EQ(GraphSignalZone(90, graph.Thresholds()), gzHigh);
}

TEST(InstrumentGraphObjects, APictureShowsTheGridAndBothThresholds) {
    TInstrumentGraph graph;
    graph.resize(300, 160);
    graph.SetPollingEnabled(false);
    // A pen of width 0 is one pixel wide in Qt at any scale. The checks below compare exact
    // colours, so the lines must be drawn in their pure colour.
    graph.Grid().SetPen(QPen(QColor(0, 128, 0), 0));
    graph.LowThreshold().SetEnabled(true);
    graph.LowThreshold().SetValue(25);
    graph.LowThreshold().SetPen(QPen(QColor(80, 160, 255), 0, Qt::DashLine));
    graph.HighThreshold().SetEnabled(true);
    graph.HighThreshold().SetValue(75);
    graph.HighThreshold().SetPen(QPen(QColor(255, 200, 0), 0, Qt::DashLine));
    graph.Signal(0).HighSignal = QPen(QColor(255, 70, 40), 1.5);
    graph.Signal(0).LowSignal = QPen(QColor(80, 160, 255), 1.5);
    graph.Signal(0).NormalSignal = QPen(QColor(80, 255, 80), 1.5);
    // The sine runs between 5 and 95, so the curve passes both thresholds, 25 and 75, and has
    // parts in all three zones.
    for (int i = 0; i < 200; ++i)
        graph.SetValue(50 + 45 * std::sin(i / 9.0));
    graph.show();
    const QImage picture = graph.grab().toImage();
    // QImage::save does not create missing directories.
    QDir().mkpath(testing_support::ScreenshotsDir());
    EXPECT_TRUE(picture.save(testing_support::ScreenshotsDir() + "/graph_grid_threshold.png"));
    // A row of each threshold's colour and columns of the grid's.
    const auto countOnRow = [&](const QColor& C) {
        // The fullest row wins, so the test needs no knowledge of the height at which a line is
        // drawn.
        int best = 0;
        for (int y = 0; y < picture.height(); ++y) {
            int n = 0;
            for (int x = 0; x < picture.width(); ++x)
                n += picture.pixelColor(x, y) == C;
            best = std::max(best, n);
        }
        return best;
    };
    // The bound is far below the 300 pixel width because the gaps between dashes do not count.
    EXPECT_GT(countOnRow(QColor(255, 200, 0)), 60) << "the high threshold's dashed line";
    EXPECT_GT(countOnRow(QColor(0, 128, 0)), 150) << "a grid line across";
    int gridColumns = 0;
    for (int x = 0; x < picture.width(); ++x)
        gridColumns += picture.pixelColor(x, 5) == QColor(0, 128, 0);
    // 300 / 12 gives 25 columns; the three taken off leave room for lines lost at the sides or
    // under other drawing, so 22 are enough.
    EXPECT_GE(gridColumns, 300 / 12 - 3) << "a grid column every 12 pixels";
}

TEST(InstrumentEdit, ThePlateShowsThroughAndTheTextIsDrawn) {
    QWidget plate;
    plate.resize(200, 60);
    plate.setAutoFillBackground(true);
    QPalette palette = plate.palette();
    palette.setColor(QPalette::Window, QColor(40, 90, 140));
    plate.setPalette(palette);
    auto* edit = new TInstrumentEdit(&plate);
    edit->setGeometry(10, 10, 150, 24);
    edit->setText("WWWW");
    EXPECT_TRUE(edit->Transparent());
    plate.show();
    const QImage picture = plate.grab().toImage();
    // The edit covers x 10 to 159 and y 10 to 33, so both points lie inside it: one right of the
    // four letters, one a pixel in from the corner, where a frame would show.
    EXPECT_EQ(picture.pixelColor(150, 20), QColor(40, 90, 140)) << "beside the text: the plate";
    EXPECT_EQ(picture.pixelColor(11, 11), QColor(40, 90, 140)) << "no frame";
    // The scan stays inside the edit and stops at the first pixel that differs from the plate.
    bool text = false;
    for (int x = 10; x < 60 && !text; ++x)
        for (int y = 12; y < 32 && !text; ++y)
            text = picture.pixelColor(x, y) != QColor(40, 90, 140);
    EXPECT_TRUE(text);
}

} // namespace
