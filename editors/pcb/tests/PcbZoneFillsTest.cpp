// Zones as KiCad fills them: the painter draws a zone's stored fill (its filled_polygon pieces,
// with the clearances KiCad left around other copper), not its outline; a zone the file holds
// no fill of shows its outline within the board's rounded edge. The demo board with filled
// zones and a rounded outline is saved as a screenshot.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include "editors/pcb/KicadPcbReader.h"
#include "editors/pcb/PcbView.h"
#include "rtl/idl/PCBServerInterfaces.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace pcb_zone_fills_test {

using namespace pcb_editor;

// A board of 40 x 30 mm with corners rounded by 5 mm; a zone on the top layer whose outline
// runs 5 mm past the edge, filled in two pieces apart by a gap about another net's track;
// an unfilled zone on the bottom layer, outlined like it.
const QByteArray cBoard = R"((kicad_pcb (version 20211014) (generator pcbnew)
  (general (thickness 1.6))
  (paper "A4")
  (layers (0 "F.Cu" signal) (31 "B.Cu" signal) (44 "Edge.Cuts" user))
  (setup (pad_to_mask_clearance 0))
  (net 0 "")
  (net 1 "GND")
  (net 2 "SIG")
  (gr_line (start 15 10) (end 45 10) (layer "Edge.Cuts") (width 0.1))
  (gr_line (start 50 15) (end 50 35) (layer "Edge.Cuts") (width 0.1))
  (gr_line (start 45 40) (end 15 40) (layer "Edge.Cuts") (width 0.1))
  (gr_line (start 10 35) (end 10 15) (layer "Edge.Cuts") (width 0.1))
  (gr_arc (start 45 10) (mid 48.535534 11.464466) (end 50 15) (layer "Edge.Cuts") (width 0.1))
  (gr_arc (start 50 35) (mid 48.535534 38.535534) (end 45 40) (layer "Edge.Cuts") (width 0.1))
  (gr_arc (start 15 40) (mid 11.464466 38.535534) (end 10 35) (layer "Edge.Cuts") (width 0.1))
  (gr_arc (start 10 15) (mid 11.464466 11.464466) (end 15 10) (layer "Edge.Cuts") (width 0.1))
  (segment (start 30 12) (end 30 38) (width 0.5) (layer "B.Cu") (net 2) (tstamp 00000000-0000-0000-0000-000000000001))
  (zone (net 1) (net_name "GND") (layer "F.Cu") (tstamp 00000000-0000-0000-0000-000000000002) (hatch edge 0.508)
    (connect_pads (clearance 0.5)) (min_thickness 0.25) (fill yes (thermal_gap 0.5) (thermal_bridge_width 0.5))
    (polygon (pts (xy 5 5) (xy 55 5) (xy 55 45) (xy 5 45)))
    (filled_polygon (layer "F.Cu") (pts (xy 15 11) (xy 28 11) (xy 28 39) (xy 15 39) (xy 11 35) (xy 11 15)))
    (filled_polygon (layer "F.Cu") (pts (xy 32 11) (xy 45 11) (xy 49 15) (xy 49 35) (xy 45 39) (xy 32 39))))
  (zone (net 1) (net_name "GND") (layer "B.Cu") (tstamp 00000000-0000-0000-0000-000000000003) (hatch edge 0.508)
    (connect_pads (clearance 0.5)) (min_thickness 0.25)
    (polygon (pts (xy 5 5) (xy 55 5) (xy 55 45) (xy 5 45))))
)
)";

class PcbZoneFills : public ::testing::Test {
protected:
    void SetUp() override {
        const QString path = testing_support::MakeTempDir() + QStringLiteral("/zones.kicad_pcb");
        testing_support::WriteFile(path, cBoard);
        Board = ReadKicadBoardFile(path);
    }
    // The board drawn with one copper layer shown, and the transform it was drawn through.
    QImage Drawn(uint32_t Layer, QTransform& Transform) const {
        QImage image(500, 400, QImage::Format_RGB32);
        image.fill(Qt::black);
        TPcbPaintState state;
        for (uint32_t other : {uint32_t(eV6_TopLayer), uint32_t(eV6_BottomLayer), uint32_t(eV6_Mechanical1)})
            if (other != Layer) state.HiddenLayers.insert(other);
        Transform = TPcbPainter::FitBoard(*Board, QRectF(image.rect()));
        QPainter painter(&image);
        TPcbPainter::Paint(painter, *Board, Transform, state);
        return image;
    }
    static QPointF Mm(double X, double Y) { return QPointF(X * cUnitsPerMm, -Y * cUnitsPerMm); }
    std::unique_ptr<TPcbBoard> Board;
};

TEST_F(PcbZoneFills, TheZonesCopperIsItsStoredFillAndLiesInsideIt) {
    const std::vector<TPcbObject*>& zones = Board->OfKind(ePolyObject);
    ASSERT_EQ(zones.size(), 2u);
    ASSERT_EQ(zones[0]->Fills.size(), 2u);
    EXPECT_TRUE(zones[1]->Fills.empty());

    QTransform transform;
    const QImage image = Drawn(eV6_TopLayer, transform);
    QPainterPath fill;
    for (const std::vector<QPointF>& piece : zones[0]->Fills)
        fill.addPolygon(QPolygonF(QList<QPointF>(piece.begin(), piece.end())));
    const QPainterPath drawnFill = transform.map(fill);
    const QColor copper = TPcbPainter::LayerColor(eV6_TopLayer);
    int inside = 0, outside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Copper shows where a pixel takes a quarter of the layer's colour or more (the
            // edges are blended with the background).
            if (qRed(image.pixel(x, y)) < copper.red() / 4) continue;
            // Every pixel drawn lies inside the fill (an edge pixel within a pixel of it).
            if (drawnFill.intersects(QRectF(x - 1, y - 1, 3, 3)))
                ++inside;
            else if (++outside < 5)
                ADD_FAILURE() << "copper drawn at " << x << ',' << y << " outside the fill";
        }
    EXPECT_EQ(outside, 0) << "copper drawn outside the zone's fill";
    EXPECT_GT(inside, 10000);
    // Inside the fill the copper is the layer's; the gap about the other net's track is bare,
    // and so is the zone's outline beyond the board's edge.
    for (const QPointF& at : {Mm(20, 25), Mm(40, 25), Mm(12, 25)})
        EXPECT_EQ(image.pixel(transform.map(at).toPoint()), copper.rgb()) << at.x() << ',' << at.y();
    for (const QPointF& at : {Mm(30, 25), Mm(9, 25), Mm(10.5, 10.5)}) {
        ASSERT_TRUE(image.rect().contains(transform.map(at).toPoint()));
        EXPECT_EQ(image.pixel(transform.map(at).toPoint()), qRgb(0, 0, 0)) << at.x() << ',' << at.y();
    }
}

TEST_F(PcbZoneFills, AZoneWithoutAFillShowsItsOutlineWithinTheBoardsRoundedEdge) {
    const QPainterPath outline = TPcbPainter::BoardOutline(*Board);
    EXPECT_TRUE(outline.contains(Mm(30, 25)));
    EXPECT_FALSE(outline.contains(Mm(10.3, 10.3))) << "the rounded corner is cut off";
    QTransform transform;
    const QImage image = Drawn(eV6_BottomLayer, transform);
    const auto drawn = [&](double X, double Y) {
        const QPoint at = transform.map(Mm(X, Y)).toPoint();
        EXPECT_TRUE(image.rect().contains(at)) << X << ',' << Y;
        return image.pixel(at) != qRgb(0, 0, 0);
    };
    EXPECT_TRUE(drawn(20, 25));
    EXPECT_TRUE(drawn(11, 25));
    EXPECT_FALSE(drawn(9, 25)) << "the outline is clipped to the board's edge";
    EXPECT_FALSE(drawn(10.5, 10.5)) << "and to its rounded corner";
}

TEST(PcbZoneFillsDemo, TheDemoBoardsZonesAreDrawnFromTheirFills) {
    const QString path = QStringLiteral(RACKMERE_KICAD_DEMOS "/stickhub/StickHub.kicad_pcb");
    if (!QFileInfo::exists(path)) GTEST_SKIP() << "the KiCad demos (kicad-demos) are not installed";
    std::unique_ptr<TPcbBoard> board = ReadKicadBoardFile(path);
    int filled = 0;
    for (const TPcbObject* zone : board->OfKind(ePolyObject))
        filled += zone->Graphic || zone->Fills.empty() ? 0 : 1;
    EXPECT_GE(filled, 4);
    EXPECT_FALSE(TPcbPainter::BoardOutline(*board).isEmpty()) << "the rounded outline closes";
    TPcbBoardView view([&] { return board.get(); });
    view.resize(1000, 700);
    const QImage image = SaveScreenshot(view, QStringLiteral("board-zone-fills"));
    const QColor top = TPcbPainter::LayerColor(eV6_TopLayer);
    int copper = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            copper += image.pixelColor(x, y) == top ? 1 : 0;
    EXPECT_GT(copper, 1000) << "the top layer's fills are drawn in the layer's colour";
}

} // namespace pcb_zone_fills_test
