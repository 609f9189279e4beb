// A report on paper and in files: its rows laid out over pages (the title and the date on
// top, the column captions repeated on every page, group headings, cells that wrap rather
// than lose text, "Page n of m" below) for the preview, the printer and PDF; and the same
// rows as HTML, CSV and plain text.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QRectF>
#include <QString>

#include <vector>

#include "editors/report/ReportData.h"

class QPainter;
class QPagedPaintDevice;

namespace inkhollow {

class TReportPages {
public:
    explicit TReportPages(const TReport& Report, QDateTime Printed = QDateTime::currentDateTime());

    // Lays the rows out for the painter's device; Page is the printable area in its units.
    // Returns the number of pages (at least one: a report without rows says so on its page).
    int32_t Paginate(QPainter& Painter, const QRectF& Page);
    int32_t PageCount() const { return int32_t(FPages.size()); }
    // After Paginate on the same device.
    void DrawPage(QPainter& Painter, int32_t Index) const;
    // Paginates and draws every page on Device, starting a new device page for each.
    // False when the painter cannot begin on the device.
    bool Render(QPagedPaintDevice& Device);

private:
    struct TLine {
        int32_t Group = 0;
        int32_t Row = -1; // -1: the group's heading
        double Height = 0;
    };
    struct TPage {
        std::vector<TLine> Lines;
    };
    void SetFonts(QPainter& Painter) const;
    double RowHeight(QPainter& Painter, int32_t Row) const;

    const TReport& FReport;
    QDateTime FPrinted;
    QRectF FPage;
    std::vector<double> FWidths;
    double FHeaderHeight = 0, FTitleHeight = 0, FFooterHeight = 0, FPadding = 0;
    std::vector<TPage> FPages;
};

// Exports: UTF-8 text, a header line then one line per row; group headings in HTML and text.
QByteArray ReportToHtml(const TReport& Report);
// Fields in double quotes where they hold a comma, a quote or a line break.
QByteArray ReportToCsv(const TReport& Report);
// Columns padded to their widest cell.
QByteArray ReportToText(const TReport& Report);
// Raises an Exception naming the file when it cannot be written.
void ReportToPdf(const TReport& Report, const QString& FileName);

} // namespace inkhollow
