#include "editors/sch/SchPrintGenerator.h"

#include <algorithm>
#include <cmath>

#include <QFileInfo>
#include <QPainter>

#include "editors/sch/SchView.h"
#include "rtl/idl/WorkspaceInterfaces.h"

namespace sch_editor {

TSchPrintGenerator::TSchPrintGenerator(const InterfacePtr<TSchServer>& AServer)
    : FServer(AServer) {}

TSchPrintGenerator::~TSchPrintGenerator() = default;

namespace {

bool IsSheetPath(const QString& APath) {
    return APath.endsWith(QLatin1String(".kicad_sch"), Qt::CaseInsensitive);
}

} // namespace

QStringList TSchPrintGenerator::SheetPaths() const {
    QStringList sheets;
    QStringList documents;
    if (FProject)
        for (int32_t i = 0, n = FProject->DM_LogicalDocumentCount(); i < n; ++i)
            if (const InterfacePtr<IDocument> document = FProject->DM_LogicalDocuments(i))
                documents << document->DM_FullPath();
    // A bracketed scope ("[Project Physical Documents]"), none, or a print of all valid
    // documents: all of the project's sheets.
    const bool whole = FAllSheets || FDocumentPath.isEmpty() || FDocumentPath.startsWith(u'[');
    for (const QString& path : documents)
        if (IsSheetPath(path) &&
            (whole || path.compare(FDocumentPath, Qt::CaseInsensitive) == 0 ||
             QFileInfo(path).fileName().compare(FDocumentPath, Qt::CaseInsensitive) == 0))
            sheets << path;
    // A sheet named by its path that the project does not hold is printed all the same.
    if (!whole && sheets.isEmpty() && IsSheetPath(FDocumentPath) && QFileInfo(FDocumentPath).isAbsolute())
        sheets << FDocumentPath;
    return sheets;
}

int32_t TSchPrintGenerator::GeneratePages(TPageOptionsRecord& Printer, TPrinterSetupRecord&,
                                          TDocumentSelectionRecord& Selection, TPageLayoutRecord& Layout) {
    ClearPages();
    FAllSheets = !Selection.CurrentDocumentOnly();
    // The printable area in the printer's pixels; a screen-sized page without a printer.
    const int32_t width = Printer.Width() > 0 ? Printer.Width() : 1100;
    const int32_t height = Printer.Height() > 0 ? Printer.Height() : 780;
    for (const QString& path : SheetPaths()) {
        if (PageCount() >= cMaxLayoutDocuments) break;
        TSchSheet* sheet = FServer->OpenSheet(path);
        if (!sheet) sheet = static_cast<TSchSheet*>(FServer->GetSchDocumentByPath(path).Get());
        if (!sheet) continue;
        // A sheet placed more than once is a page per placement, each with its own designators.
        std::vector<TSchServer::TPlacement> placements = FServer->SheetPlacements(path);
        if (placements.empty()) placements.push_back({});
        for (const TSchServer::TPlacement& placement : placements) {
            if (PageCount() >= cMaxLayoutDocuments) break;
            // The sheet fitted from the page's top left corner: its drawing area starts at the
            // page's origin, where the publishers' bookmarks count from.
            const double scale = std::min(double(width) / std::max(1, sheet->Width),
                                          double(height) / std::max(1, sheet->Height));
            const QRectF drawn(0, 0, sheet->Width * scale, sheet->Height * scale);
            const QString name =
                placement.Path.isEmpty()
                    ? QFileInfo(path).fileName()
                    : QStringLiteral("%1 %2").arg(QFileInfo(path).fileName(), placement.Title);
            auto description = std::make_unique<TSchPageDescription>(name, Printer, width, height);
            description->SheetWidth = sheet->Width;
            description->SheetHeight = sheet->Height;
            description->Area =
                TRect{0, int32_t(std::lround(drawn.height())), int32_t(std::lround(drawn.width())), 0};
            const TPlacementTexts shown =
                placement.Path.isEmpty() ? TPlacementTexts() : FServer->PlacementTexts(path, placement.Path);
            QPainter painter(&AddPage(std::move(description)));
            painter.fillRect(QRectF(0, 0, width, height), Qt::white);
            TSchPainter::Paint(painter, *sheet, TSchPainter::FitSheet(*sheet, drawn), false, QRectF(),
                               shown.empty() ? nullptr : &shown);
        }
    }
    // Each sheet one printout of one tile, at the scale that fits it.
    const int32_t count = PageCount();
    LayOutOnePrintoutPerPage(Layout, count);
    return count;
}

} // namespace sch_editor
