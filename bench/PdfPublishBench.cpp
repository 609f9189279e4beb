// 500 generated pages published into one PDF file with 20,000 bookmarks (a sheet node and 39
// component nodes per page, each with its go-to action, its chained search script and its
// invisible search word), beside QPdfWriter writing the same pictures on the same pages bare.
// Reported: the time per page of each and their ratio (processor time of this thread).
// Goal: publishing within 1.5 times the bare writer.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QTemporaryDir>

#include "atlasdesk/outputs/OutputPages.h"
#include "atlasdesk/outputs/Publisher.h"
#include "atlasdesk/outputs/PublishSettings.h"
#include "BenchPeer.h"
#include "OffscreenApplication.h"

namespace {

using namespace atlasdesk;

constexpr int cPages = 500;
constexpr int cPartsPerPage = 39;

// A sheet of 1100 x 850 picture units: a frame, parts with pins and names, and wires.
QPicture SheetPicture(int Index) {
    QPicture picture;
    picture.setBoundingRect(QRect(0, 0, 1100, 850));
    QPainter painter(&picture);
    painter.drawRect(5, 5, 1090, 840);
    for (int part = 0; part < cPartsPerPage; ++part) {
        const int x = 40 + (part % 8) * 130, y = 60 + (part / 8) * 150;
        painter.setPen(QPen(Qt::darkRed, 1));
        painter.setBrush(QColor(255, 255, 176));
        painter.drawRect(x, y, 60, 80);
        painter.setPen(Qt::darkBlue);
        for (int pin = 0; pin < 4; ++pin)
            painter.drawLine(x - 20, y + 10 + pin * 20, x, y + 10 + pin * 20);
        painter.drawText(x, y - 4, QStringLiteral("U%1").arg(Index * cPartsPerPage + part + 1));
    }
    painter.drawText(900, 830, QStringLiteral("Page %1 of %2").arg(Index + 1).arg(cPages));
    return picture;
}

struct TFixture {
    TFixture() {
        for (int i = 0; i < cPages; ++i) {
            auto page = std::make_unique<TGeneratedPage>(nullptr);
            page->Metafile = SheetPicture(i);
            page->SizeBlock.SetInt32(0, 11000);
            page->SizeBlock.SetInt32(4, 8500);
            Pages.push_back(page.get());
            Owned.push_back(std::move(page));
        }
        // The tree: every sheet with its parts, each part with its locator and word.
        Root = std::make_unique<TNode>(QStringLiteral("Root"), nullptr);
        TNode* output = Root->AddChild(QStringLiteral("Schematic Prints"), Locator(0, QString(), 0));
        for (int i = 0; i < cPages; ++i) {
            TNode* sheet =
                output->AddChild(QStringLiteral("Sheet%1.kicad_sch").arg(i + 1), Locator(i, QString(), 0));
            for (int part = 0; part < cPartsPerPage; ++part) {
                const QString name = QStringLiteral("U%1").arg(i * cPartsPerPage + part + 1);
                sheet->AddChild(name, Locator(i, QStringLiteral("CO") + name, part));
            }
        }
    }
    TTOCObject* Locator(int Page, const QString& Word, int Part) {
        auto locator = std::make_unique<TSchTOCObjectForBench>();
        const int x = 40 + (Part % 8) * 130, y = 60 + (Part / 8) * 150;
        locator->PageIndex = Page;
        locator->SearchWord = Word;
        locator->TargetRect = TRect{x - 40, y - 40, x + 100, y + 120};
        locator->WordRect = TRect{x, y - 14, x + 40, y - 2};
        Locators.push_back(std::move(locator));
        return Locators.back().get();
    }
    struct TSchTOCObjectForBench : TTOCObject {
        TTOCKind Kind() const override { return eTOC_Sch; }
    };

    void Publish() {
        TPublishPDFSettings settings;
        settings.OutputFilePath = Folder.filePath(QStringLiteral("published.pdf"));
        TPDFPublisher publisher(settings);
        if (!publisher.BeginPublish()) return;
        publisher.AddPages(Pages);
        publisher.AddTableOfContents(*Root, 0);
        publisher.EndPublish();
    }
    // The same pictures on the same pages, nothing added.
    void WriteBare() {
        QPdfWriter writer(Folder.filePath(QStringLiteral("bare.pdf")));
        writer.setResolution(1200);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setPageLayout(QPageLayout(QPageSize(QSizeF(215.9, 279.4), QPageSize::Millimeter),
                                         QPageLayout::Landscape, QMarginsF(0, 0, 0, 0)));
        QPainter painter(&writer);
        const double s = std::min(writer.width() / 1100.0, writer.height() / 850.0);
        for (int i = 0; i < cPages; ++i) {
            if (i > 0) writer.newPage();
            DrawPageStretched(painter, Pages[size_t(i)]->Metafile, QRect(0, 0, int(1100 * s), int(850 * s)));
        }
    }

    QApplication& Application = OffscreenApplication();
    std::vector<std::unique_ptr<TGeneratedPage>> Owned;
    std::vector<TGeneratedPage*> Pages;
    std::vector<std::unique_ptr<TTOCObject>> Locators;
    std::unique_ptr<TNode> Root;
    QTemporaryDir Folder;
};

TFixture& Fixture() {
    static TFixture fixture;
    return fixture;
}

void BM_PublishPagesWithBookmarksAndWordsBesideBareQPdfWriter(benchmark::State& state) {
    TFixture& fixture = Fixture();
    MeasureAgainstPeer(
        state, cPages, [&] { fixture.Publish(); }, [&] { fixture.WriteBare(); });
}
BENCHMARK(BM_PublishPagesWithBookmarksAndWordsBesideBareQPdfWriter)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
