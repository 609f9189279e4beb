// 200 generated pages printed to PDF through the printer path (an output's pages printed on
// its group's printer: a CUPS job of the print server of the test tree, drawn on the
// printer's page device and handed to the queue), beside QPdfWriter drawing the same
// pictures on the same pages into a file.
// Reported: the time per page of each, wall time (the job goes to another process).
// Goal: the printer path within 1.3 times QPdfWriter.
#include <benchmark/benchmark.h>

#include <memory>

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QTemporaryDir>

#include "atlasdesk/outputs/OutputPages.h"
#include "atlasdesk/printing/EnhancedPrinterSet.h"
#include "atlasdesk/projects/OutputConfigurations.h"
#include "BenchPeer.h"
#include "OffscreenApplication.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "testing/PrivateCupsServer.h"

namespace {

using namespace atlasdesk;

constexpr int cPages = 200;

// A sheet as a schematic print draws it: a frame with its zones, parts with their pins and
// names, wires between them, and the page number.
QPicture GeneratedPage(int Index) {
    QPicture picture;
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawRect(0, 0, 11000, 8000);
    for (int zone = 1; zone < 8; ++zone) {
        painter.drawLine(zone * 1375, 0, zone * 1375, 150);
        painter.drawText(zone * 1375 - 700, 120, QString(QChar(u'0' + zone)));
    }
    QFont font = painter.font();
    font.setPixelSize(90);
    painter.setFont(font);
    for (int part = 0; part < 40; ++part) {
        const int x = 500 + (part % 8) * 1300, y = 600 + (part / 8) * 1400;
        painter.setPen(QPen(Qt::darkRed, 3));
        painter.setBrush(QColor(255, 255, 176));
        painter.drawRect(x, y, 600, 800);
        painter.setPen(QPen(Qt::darkBlue, 2));
        for (int pin = 0; pin < 4; ++pin) {
            painter.drawLine(x - 200, y + 100 + pin * 200, x, y + 100 + pin * 200);
            painter.drawLine(x + 600, y + 100 + pin * 200, x + 800, y + 100 + pin * 200);
        }
        painter.drawText(x, y - 20, QStringLiteral("U%1").arg(Index * 40 + part + 1));
        painter.drawText(x + 50, y + 450, QStringLiteral("74HC%1").arg(part * 7 % 600));
        if (part % 8 != 7) {
            painter.setPen(QPen(Qt::darkGreen, 3));
            painter.drawPolyline(QPolygon({QPoint(x + 800, y + 300), QPoint(x + 950, y + 300),
                                           QPoint(x + 950, y + 700), QPoint(x + 1100, y + 700)}));
        }
    }
    font.setPixelSize(160);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(9000, 7800, QStringLiteral("Page %1 of %2").arg(Index + 1).arg(cPages));
    return picture;
}

struct TFixture {
    TFixture() {
        // Failures would show error boxes: they are kept as the error to report instead.
        SetDialogHook([this](TDialogRequest& Request) {
            Error = Request.Msg;
            return int32_t(mrOk);
        });
        if (!Server.Problem.isEmpty()) {
            Error = Server.Problem;
            return;
        }
        FreeEnhancedPrinterSet();
        Group.TargetPrinter = Server.Printer;
        Printer = Group.Printer();
        if (!Printer) {
            Error = QStringLiteral("the print server's printer is not in the printer set");
            return;
        }
        for (int i = 0; i < cPages; ++i) {
            auto page = std::make_unique<TGeneratedPage>(&Output);
            page->Metafile = GeneratedPage(i);
            Output.Pages.push_back(std::move(page));
        }
        // The peer's pages are the printer's: its paper, orientation and printable area.
        Printer->ApplyOptions(&Group.PrinterOptions(), nullptr);
        const double mm = 25.4 / Printer->LogPixelsX;
        Layout = QPageLayout(QPageSize(QPageSize::id(Printer->GetPaperSize())),
                             Printer->GetOrientation() == 2 ? QPageLayout::Landscape : QPageLayout::Portrait,
                             QMarginsF(Printer->PhysicalOffsetX * mm, Printer->PhysicalOffsetY * mm,
                                       Printer->RightMarginPixels * mm, Printer->BottomMarginPixels * mm),
                             QPageLayout::Millimeter);
    }
    ~TFixture() {
        SetDialogHook(nullptr);
        FreeEnhancedPrinterSet();
    }
    void PrintThroughPrinter() { Output.PrintPageRange(0, cPages - 1); }
    void DrawWithPdfWriter() {
        QPdfWriter writer(Folder.filePath(QStringLiteral("peer.pdf")));
        writer.setResolution(Printer->LogPixelsX);
        writer.setPageLayout(Layout);
        QPainter painter(&writer);
        const QRect target(0, 0, Printer->HorzRes, Printer->VertRes);
        for (int i = 0; i < cPages; ++i) {
            if (i > 0) writer.newPage();
            DrawPageStretched(painter, Output.Pages[size_t(i)]->Metafile, target);
        }
    }

    QApplication& Application = OffscreenApplication();
    // Before the print server: the client's settings go to a folder of this run.
    const bool CupsRoot = (testing_support::SetUpCupsClientRoot(), true);
    testing_support::TPrivateCupsServer Server;
    TOutputGroup Group{nullptr};
    TOutputConfiguration Output{&Group, 0, nullptr, QStringLiteral("Bench pages")};
    TEnhancedPrinter* Printer = nullptr;
    QPageLayout Layout;
    QTemporaryDir Folder;
    QString Error;
};

TFixture& Fixture() {
    static TFixture fixture;
    return fixture;
}

void BM_PrintPagesThroughThePrinterBesideQPdfWriter(benchmark::State& state) {
    TFixture& fixture = Fixture();
    if (!fixture.Error.isEmpty()) {
        state.SkipWithError(fixture.Error.toStdString().c_str());
        return;
    }
    MeasureAgainstPeerWallTime(
        state, cPages, [&] { fixture.PrintThroughPrinter(); }, [&] { fixture.DrawWithPdfWriter(); });
    if (!fixture.Error.isEmpty()) state.SkipWithError(fixture.Error.toStdString().c_str());
}
BENCHMARK(BM_PrintPagesThroughThePrinterBesideQPdfWriter)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
