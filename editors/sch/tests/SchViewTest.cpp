// The sheet's view: the whole sheet drawn at first (wires, bodies, pins, texts), zoomed by
// the wheel about the cursor, and a click selecting the object under it alone.
#include <gtest/gtest.h>

#include <QPainter>
#include <QWheelEvent>

#include "editors/sch/KicadSchReader.h"
#include "editors/sch/SchUnits.h"
#include "editors/sch/SchView.h"
#include "testing/ImagePixels.h"
#include "testing/Screenshot.h"

using namespace sch_editor;

namespace {

TEST(SchView, DrawsZoomsAndSelects) {
    const QString demo = QStringLiteral(RACKMERE_KICAD_DEMOS "/pic_programmer/pic_programmer.kicad_sch");
    if (!QFileInfo::exists(demo)) GTEST_SKIP() << "the KiCad demos (kicad-demos) are not installed";
    InterfacePtr<TSchSheet> sheet = ReadKicadSheetFile(demo);
    TSchSheetView view([&] { return sheet.Get(); });
    view.resize(1100, 780);
    const QImage whole = SaveScreenshot(view, QStringLiteral("kicad-sheet-view"));
    EXPECT_GT(testing_support::PixelsNear(whole, QColor(0, 132, 0)), 500) << "the wires are drawn";
    EXPECT_GT(testing_support::PixelsNear(whole, QColor(132, 0, 0)), 500)
        << "the symbols' bodies and pins are drawn";

    // A component picked by its place on the screen: it alone is selected and drawn so.
    TSchComponent* component = nullptr;
    for (const auto& child : sheet->Children)
        if (auto* c = dynamic_cast<TSchComponent*>(child.Get()); c && c->Kind == eComponentKind_Standard) {
            component = c;
            break;
        }
    ASSERT_NE(component, nullptr);
    const QTransform fit = TSchPainter::FitSheet(*sheet, QRectF(view.rect()));
    const QPoint at = fit.map(QPointF((component->Bounds[0] + component->Bounds[2]) / 2.0,
                                      (component->Bounds[1] + component->Bounds[3]) / 2.0))
                          .toPoint();
    ISch_GraphicalObject* hit = view.ObjectAt(at);
    ASSERT_NE(hit, nullptr);
    view.Select(hit);
    int selected = 0;
    for (const auto& child : sheet->Children) {
        InterfacePtr<ISch_GraphicalObject> drawn;
        if (Supports(child, drawn) && drawn->GetState_Selection()) ++selected;
    }
    EXPECT_EQ(selected, 1);
    EXPECT_GT(testing_support::PixelsNear(view.grab().toImage(), QColor(255, 102, 0)), 20)
        << "the selection is drawn in its colour";

    // Three steps of the wheel zoom in about the cursor; the point under it stays put.
    QWheelEvent wheel(QPointF(at), view.mapToGlobal(QPointF(at)), QPoint(), QPoint(0, 360), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &wheel);
    EXPECT_NEAR(view.Zoom(), 1.953125, 1e-6);
    EXPECT_EQ(view.ObjectAt(at), hit);
    SaveScreenshot(view, QStringLiteral("kicad-sheet-zoomed"));
    view.Select(nullptr);
}

// What is drawn of a part of the window, as a repaint of that part draws it, is what the
// whole window shows there: nothing that reaches into it is left out.
TEST(SchView, APartRepaintedShowsWhatTheWholeShowsThere) {
    const QString demo = QStringLiteral(RACKMERE_KICAD_DEMOS "/pic_programmer/pic_programmer.kicad_sch");
    if (!QFileInfo::exists(demo)) GTEST_SKIP() << "the KiCad demos (kicad-demos) are not installed";
    InterfacePtr<TSchSheet> sheet = ReadKicadSheetFile(demo);
    const QSize size(1100, 780);
    for (const double zoom : {1.0, 4.0}) {
        SCOPED_TRACE(zoom);
        QTransform transform = TSchPainter::FitSheet(*sheet, QRectF(QPointF(), size));
        QTransform magnify;
        magnify.translate(size.width() / 2.0, size.height() / 2.0);
        magnify.scale(zoom, zoom);
        magnify.translate(-size.width() / 2.0, -size.height() / 2.0);
        transform = transform * magnify;
        QImage whole(size, QImage::Format_ARGB32_Premultiplied);
        whole.fill(Qt::gray);
        {
            QPainter painter(&whole);
            TSchPainter::Paint(painter, *sheet, transform);
        }
        for (const QRect part :
             {QRect(0, 0, 300, 200), QRect(400, 250, 257, 181), QRect(900, 600, 200, 180)}) {
            QImage partial(size, QImage::Format_ARGB32_Premultiplied);
            partial.fill(Qt::gray);
            {
                QPainter painter(&partial);
                painter.setClipRect(part);
                TSchPainter::Paint(painter, *sheet, transform, true, QRectF(part));
            }
            EXPECT_EQ(partial.copy(part), whole.copy(part))
                << "part " << part.x() << "," << part.y() << " " << part.width() << "x" << part.height();
        }
    }
}

} // namespace
