// The sheet's view: the whole sheet drawn at first (wires, bodies, pins, texts), zoomed by
// the wheel about the cursor, and a click selecting the object under it alone.
#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <QWheelEvent>

#include "editors/sch/KicadSchReader.h"
#include "editors/sch/SchUnits.h"
#include "editors/sch/SchView.h"
#include "testing/ImagePixels.h"
#include "testing/KicadManyPinSheet.h"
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

namespace {

// The page's title block shows the file's title, company, date and revision where KiCad's
// default page puts them, in the bottom right corner; the title drawn is the one read.
TEST(SchView, TheTitleBlockShowsTheSheetsTitleInThePagesCorner) {
    const auto drawn = [](const char* Title) {
        const QByteArray text =
            QByteArray("(kicad_sch (version 20211123) (generator eeschema) (paper \"A4\")\n"
                       "  (title_block (title \"") +
            Title +
            "\") (date \"2026-12-31\") (rev \"B\") (company \"Workshop\")"
            " (comment 1 \"first\"))\n  (lib_symbols))\n";
        InterfacePtr<TSchSheet> sheet = ReadKicadSheet(QStringLiteral("board.kicad_sch"), text);
        EXPECT_EQ(sheet->Company.toStdString(), "Workshop");
        EXPECT_EQ(sheet->Revision.toStdString(), "B");
        EXPECT_EQ(sheet->Comments, QStringList{"first"});
        TSchSheetView view([&] { return sheet.Get(); });
        view.resize(1100, 780);
        return std::make_pair(view.grab().toImage(), TSchPainter::FitSheet(*sheet, QRectF(view.rect())));
    };
    const auto [titled, fit] = drawn("Main Board");
    const QImage untitled = drawn("").first;
    QDir().mkpath(testing_support::ScreenshotsDir());
    titled.save(testing_support::ScreenshotsDir() + QStringLiteral("/kicad-sheet-title-block.png"));
    // The title block: 110 mm wide, its bottom 10 mm above the paper's, in the right corner.
    const QRect block = fit.mapRect(QRectF(11693 - 394 - 4331, 394, 4331, 1260)).toRect();
    int differ = 0, differOutside = 0;
    for (int y = 0; y < titled.height(); ++y)
        for (int x = 0; x < titled.width(); ++x)
            if (titled.pixel(x, y) != untitled.pixel(x, y)) ++(block.contains(x, y) ? differ : differOutside);
    EXPECT_GT(differ, 20) << "the title is drawn in the block";
    EXPECT_EQ(differOutside, 0);
    EXPECT_GT(testing_support::PixelsNear(titled.copy(block), QColor(132, 0, 0)), 100) << "the block's frame";
}

} // namespace

namespace {

// The sheet drawn zoomed about a point of it (model mils).
QImage Drawn(const TSchSheet& Sheet, const QSize& Size, double Zoom = 1, QPointF About = QPointF()) {
    QTransform transform = TSchPainter::FitSheet(Sheet, QRectF(QPointF(), Size));
    const QPointF about =
        About.isNull() ? QPointF(Size.width() / 2.0, Size.height() / 2.0) : transform.map(About);
    transform = transform * QTransform::fromTranslate(-about.x(), -about.y()) *
                QTransform::fromScale(Zoom, Zoom) *
                QTransform::fromTranslate(Size.width() / 2.0, Size.height() / 2.0);
    QImage image(Size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::gray);
    QPainter painter(&image);
    TSchPainter::Paint(painter, Sheet, transform);
    return image;
}

// A body placed many times draws its pins once per turn into a picture its placements share:
// the sheet looks the same whether its placements' pins are still the body's or were made (as a
// compile makes them), and a placement moved since is drawn where it stands now.
TEST(SchView, ThePlacementsOfABodyDrawAlikeFromTheirSharedPicture) {
    InterfacePtr<TSchSheet> sheet =
        ReadKicadSheet(QStringLiteral("dense.kicad_sch"), testing_support::KicadDenseManyPinSheet(64, 12));
    const QSize size(1100, 780);
    // About the first placement, 99 mm from the left and 89 mm from the top of the A3 sheet.
    const QPointF first(99.06 / 0.0254, 11693 - 88.9 / 0.0254);
    for (const double zoom : {1.0, 6.0}) {
        SCOPED_TRACE(zoom);
        const QImage shared = Drawn(*sheet, size, zoom, first);
        if (zoom > 1)
            EXPECT_GT(testing_support::PixelsNear(shared, QColor(132, 0, 0)), 500) << "the pins are drawn";
        InterfacePtr<TSchSheet> made = ReadKicadSheet(QStringLiteral("dense.kicad_sch"),
                                                      testing_support::KicadDenseManyPinSheet(64, 12));
        for (const auto& child : made->Children)
            if (auto* component = dynamic_cast<TSchComponent*>(child.Get())) component->MakePins();
        EXPECT_EQ(Drawn(*made, size, zoom, first), shared) << "made pins draw as the body's";
        QDir().mkpath(testing_support::ScreenshotsDir());
        shared.save(testing_support::ScreenshotsDir() +
                    QStringLiteral("/kicad-shared-pins-%1.png").arg(zoom));
    }
    // Moved away, the last placement leaves its old place and shows at its new one.
    TSchComponent* last = nullptr;
    for (const auto& child : sheet->Children)
        if (auto* component = dynamic_cast<TSchComponent*>(child.Get())) last = component;
    ASSERT_NE(last, nullptr);
    const QImage before = Drawn(*sheet, size);
    last->MoveByXY(2000, 0);
    EXPECT_NE(Drawn(*sheet, size), before);
}

// A symbol's pins and fields as KiCad draws them: the pins' names inside the body where the
// symbol gives them an offset, none where it hides them; a symbol turned a quarter with its
// fields at 90 degrees shows them across, one above the other.
TEST(SchView, PinNamesAndTheFieldsOfATurnedSymbolStandAsKicadShowsThem) {
    const auto sheet = [](const char* PinNames, int Angle) {
        const QByteArray text =
            QByteArray("(kicad_sch (version 20211123) (generator eeschema) (paper \"A4\")\n"
                       "  (lib_symbols (symbol \"lib:U\" ") +
            PinNames +
            " (in_bom yes) (on_board yes)\n"
            "    (property \"Reference\" \"U\" (id 0) (at 0 0 0))\n"
            "    (symbol \"U_1_1\" (rectangle (start -10.16 10.16) (end 10.16 -10.16))\n"
            "      (pin input line (at -15.24 0 0) (length 5.08) (name \"~{RESET}\" (effects (font (size "
            "1.27 "
            "1.27)))) (number \"1\" (effects (font (size 1.27 1.27)))))\n"
            "      (pin output line (at 15.24 0 180) (length 5.08) (name \"OUTPUT\" (effects (font (size "
            "1.27 "
            "1.27)))) (number \"2\" (effects (font (size 1.27 1.27))))))))\n"
            "  (symbol (lib_id \"lib:U\") (at 100 100 " +
            QByteArray::number(Angle) +
            ") (unit 1)\n"
            "    (property \"Reference\" \"U1\" (id 0) (at 120 95 90) (effects (font (size 2.54 2.54))))\n"
            "    (property \"Value\" \"LONGVALUE\" (id 1) (at 120 100 90) (effects (font (size 2.54 "
            "2.54)))))\n"
            "  (text \"FIRST LINE\\nSECOND LINE\" (at 90 85 0) (effects (font (size 1.27 1.27)) (justify "
            "left "
            "bottom))))\n";
        return ReadKicadSheet(QStringLiteral("u.kicad_sch"), text);
    };
    const QSize size(1100, 780);
    // Black is the names' and the fields' colour; the body's inside holds the names alone.
    const auto black = [&](const QImage& Image, const QRectF& Model, const QTransform& Fit) {
        return testing_support::PixelsNear(Image.copy(Fit.mapRect(Model).toAlignedRect()), QColor(0, 0, 0));
    };
    const InterfacePtr<TSchSheet> named = sheet("(pin_names (offset 1.016))", 0);
    const InterfacePtr<TSchSheet> hidden = sheet("(pin_names (offset 1.016) hide)", 0);
    // Zoomed in four times about the symbol, 100 mm from the sheet's left and top edges.
    const double x = 100 / 0.0254, y = 8268 - 100 / 0.0254;
    const QTransform whole = TSchPainter::FitSheet(*named, QRectF(QPointF(), size));
    const QPointF symbol = whole.map(QPointF(x, y));
    const QTransform fit = whole * QTransform::fromTranslate(-symbol.x(), -symbol.y()) *
                           QTransform::fromScale(4, 4) * QTransform::fromTranslate(550, 390);
    const auto zoomed = [&](const TSchSheet& Sheet) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        TSchPainter::Paint(painter, Sheet, fit);
        return image;
    };
    // The body's inside, in model mils: 400 mils either side of the anchor.
    const QRectF body(QPointF(x - 390, y - 100), QPointF(x + 390, y + 100));
    const QImage withNames = zoomed(*named), withoutNames = zoomed(*hidden);
    EXPECT_GT(black(withNames, body, fit), 40) << "the names inside the body";
    EXPECT_EQ(black(withoutNames, body, fit), 0) << "hidden names";
    QDir().mkpath(testing_support::ScreenshotsDir());
    withNames.save(testing_support::ScreenshotsDir() + QStringLiteral("/kicad-pin-names.png"));
    withoutNames.save(testing_support::ScreenshotsDir() + QStringLiteral("/kicad-pin-names-hidden.png"));

    // A note of two lines is drawn on two lines: the rows of its colour span two lines' height.
    const QRect note = fit.mapRect(QRectF(QPointF(90 / 0.0254 - 20, 8268 - 85 / 0.0254 - 20),
                                          QPointF(90 / 0.0254 + 600, 8268 - 85 / 0.0254 + 250)))
                           .toAlignedRect();
    const QImage lines = withNames.copy(note);
    int top = lines.height(), bottom = -1;
    for (int row = 0; row < lines.height(); ++row)
        if (testing_support::PixelsNear(lines.copy(0, row, lines.width(), 1), QColor(0, 0, 132)) > 0)
            top = std::min(top, row), bottom = std::max(bottom, row);
    const double lineHeight = 50 * fit.m11();
    EXPECT_GT(bottom - top, 1.6 * lineHeight) << "two lines, not one";

    const InterfacePtr<TSchSheet> turned = sheet("(pin_names (offset 1.016))", 90);
    const QImage across = zoomed(*turned);
    across.save(testing_support::ScreenshotsDir() + QStringLiteral("/kicad-turned-fields.png"));
    // The value's text spans more across than up: it reads across.
    // Each field's text in a band across its place, clear of the other's.
    for (const double top : {95.0, 100.0}) {
        const QRect band = fit.mapRect(QRectF(QPointF(120 / 0.0254 - 300, 8268 - top / 0.0254 - 40),
                                              QPointF(120 / 0.0254 + 300, 8268 - top / 0.0254 + 40)))
                               .toAlignedRect();
        EXPECT_GT(testing_support::PixelsNear(across.copy(band), QColor(0, 0, 0)), 40) << top;
    }
    const QRect between = fit.mapRect(QRectF(QPointF(120 / 0.0254 - 300, 8268 - 97.6 / 0.0254 - 10),
                                             QPointF(120 / 0.0254 + 300, 8268 - 97.6 / 0.0254 + 10)))
                              .toAlignedRect();
    EXPECT_EQ(testing_support::PixelsNear(across.copy(between), QColor(0, 0, 0)), 0) << "one above the other";
}

} // namespace
