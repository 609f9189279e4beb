/*
 * Lays a finished report out on pages and writes it as PDF, HTML, CSV or plain text. For pages,
 * Render opens a painter on the device, Paginate measures all texts with it and stores column
 * widths, heights and the lines of each page, and DrawPage paints from those stored figures.
 * DrawPage therefore needs an earlier Paginate for a device with the same metrics. The HTML, CSV
 * and text forms walk the groups and columns directly and need no measuring.
 */
#include "editors/report/ReportPages.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <functional>

#include "platform/AtomicFile.h"

namespace inkhollow {

namespace {

// Breaks between words where it can and inside a word where it must. Measuring and drawing share
// these flags; if they differed, texts would no longer fit the heights reserved for them.
constexpr int cTextFlags = Qt::TextWordWrap | Qt::TextWrapAnywhere | Qt::AlignLeft | Qt::AlignTop;

// The size is in points, so the same font suits any device resolution once it is measured against
// that device.
QFont BodyFont() {
    QFont font(QStringLiteral("Sans Serif"));
    font.setPointSizeF(9);
    // No ligatures: a PDF's text must read back, and be searched, letter for letter.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

QFont BoldFont(double Points) {
    QFont font = BodyFont();
    font.setPointSizeF(Points);
    font.setBold(true);
    return font;
}

QString PrintedText(const QDateTime& Printed) {
    return QStringLiteral("Printed ") + Printed.toString(QStringLiteral("yyyy-MM-dd hh:mm"));
}

// One line of a cell for the text forms.
QString Flat(const QString& Cell) {
    // The pair CR LF goes first, or it would turn into two blanks instead of one.
    QString text = Cell;
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(u'\n', u' ');
    text.replace(u'\r', u' ');
    return text;
}

} // namespace

TReportPages::TReportPages(const TReport& Report, QDateTime Printed)
    : FReport(Report)
    , FPrinted(std::move(Printed)) {}

// Measures with the font the painter has at the moment, so the caller sets the body font first;
// FWidths and FPadding must be final too. The tallest cell decides, and a row of empty cells still
// gets the height of one line. The rectangle's height of 1e6 stands for "no limit", and the width
// is kept at 1 or more for columns narrower than their padding.
double TReportPages::RowHeight(QPainter& Painter, int32_t Row) const {
    double height = QFontMetricsF(Painter.font(), Painter.device()).height();
    for (size_t c = 0; c < FReport.Columns.size(); ++c) {
        const double width = std::max(1.0, FWidths[c] - 2 * FPadding);
        const QRectF bounds =
            Painter.boundingRect(QRectF(0, 0, width, 1e6), cTextFlags, FReport.Cell(Row, FReport.Columns[c]));
        height = std::max(height, bounds.height());
    }
    return height + 2 * FPadding;
}

// The order of the steps matters: padding enters the column widths, the widths decide how captions
// and cells wrap, and the wrapped heights decide where pages break. Everything stored is rebuilt,
// so it can be called again for another page size. The result is at least 1.
int32_t TReportPages::Paginate(QPainter& Painter, const QRectF& Page) {
    FPage = Page;
    FPages.clear();
    FWidths.clear();
    Painter.save();
    Painter.setFont(BoldFont(14));
    // Metrics are taken for the painter's device, because the same font is many more dots high on
    // a 300 dpi PDF than on a screen.
    FTitleHeight = QFontMetricsF(Painter.font(), Painter.device()).height() * 1.6;
    Painter.setFont(BodyFont());
    const QFontMetricsF body(Painter.font(), Painter.device());
    FPadding = body.height() * 0.2;
    FFooterHeight = body.height() * 1.8;

    // Natural widths: the widest caption or cell.
    double total = 0;
    for (const TShownColumn& column : FReport.Columns) {
        // All rows are measured, each cell flattened to a single line. The Width that came with
        // the data plays no part.
        double width = QFontMetricsF(BoldFont(9), Painter.device()).horizontalAdvance(column.Caption);
        for (int32_t row = 0; row < FReport.RowCount(); ++row)
            width = std::max(width, body.horizontalAdvance(Flat(FReport.Cell(row, column))));
        // Adds the padding on both sides and one average character of slack, so that the widest
        // text does not wrap in its own column.
        width += 2 * FPadding + body.averageCharWidth();
        FWidths.push_back(width);
        total += width;
    }
    // Too wide for the page: the narrow columns keep their width and the wide ones share
    // what is left in proportion, so that their texts wrap rather than the short ones.
    if (total > Page.width() && !FWidths.empty()) {
        // Page width 100 and natural widths 10, 60 and 130: the first share is 33.3, which fixes
        // the 10. The next share is 90 / 2 = 45, which fixes nothing more. So 60 and 130 are
        // scaled by 90 / 190 to about 28.4 and 61.6, and the three fill the page.
        std::vector<bool> fixed(FWidths.size(), false);
        for (bool changed = true; changed;) {
            changed = false;
            double room = Page.width(), wide = 0;
            size_t open = 0;
            for (size_t c = 0; c < FWidths.size(); ++c)
                if (fixed[c])
                    room -= FWidths[c];
                else
                    ++open;
            const double share = open ? room / double(open) : 0;
            for (size_t c = 0; c < FWidths.size(); ++c)
                if (!fixed[c] && FWidths[c] <= share) {
                    fixed[c] = true;
                    changed = true;
                }
            // Each fixed column leaves more room per open one, so the share is worked out again. A
            // round that repeats has fixed at least one column, which bounds the loop.
            if (changed) continue;
            for (size_t c = 0; c < FWidths.size(); ++c)
                if (!fixed[c]) wide += FWidths[c];
            for (size_t c = 0; c < FWidths.size(); ++c)
                if (!fixed[c] && wide > 0) FWidths[c] *= std::max(0.0, room) / wide;
        }
    }
    // Captions wrap as well, so the header can only be measured now that the widths are final.
    Painter.setFont(BoldFont(9));
    FHeaderHeight = 0;
    for (size_t c = 0; c < FReport.Columns.size(); ++c)
        FHeaderHeight = std::max(
            FHeaderHeight, Painter
                               .boundingRect(QRectF(0, 0, std::max(1.0, FWidths[c] - 2 * FPadding), 1e6),
                                             cTextFlags, FReport.Columns[c].Caption)
                               .height());
    FHeaderHeight += 2 * FPadding;

    // Title, header and footer are drawn on every page, so each page loses their height.
    const double room = Page.height() - FTitleHeight - FHeaderHeight - FFooterHeight;
    // The first page exists before any line is placed; a report without rows thus still has a page
    // to carry its message.
    FPages.emplace_back();
    double used = 0;
    auto place = [&](const TLine& Line) {
        // With room for 100, lines of 40, 40 and 40 put the third on a new page. The test for used
        // > 0 lets a line higher than the room go on an empty page instead of leaving that page
        // blank.
        if (used > 0 && used + Line.Height > room) {
            FPages.emplace_back();
            used = 0;
        }
        FPages.back().Lines.push_back(Line);
        used += Line.Height;
    };
    for (int32_t g = 0; g < int32_t(FReport.Groups.size()); ++g) {
        const TReportGroup& group = FReport.Groups[size_t(g)];
        if (!group.Caption.isEmpty()) {
            Painter.setFont(BoldFont(10));
            // Row -1 marks a group heading; DrawPage tells headings from rows by it.
            place({g, -1, QFontMetricsF(Painter.font(), Painter.device()).height() * 1.5});
        }
        // Back to the body font after a heading, since RowHeight measures with whatever is set.
        Painter.setFont(BodyFont());
        for (int32_t row : group.Rows)
            place({g, row, RowHeight(Painter, row)});
    }
    Painter.restore();
    return PageCount();
}

void TReportPages::DrawPage(QPainter& Painter, int32_t Index) const {
    // Index counts from 0. An index out of range, or a call before Paginate has made pages, draws
    // nothing.
    if (Index < 0 || Index >= PageCount()) return;
    Painter.save();
    const QRectF& page = FPage;
    // A pen of width 0 is cosmetic in Qt: one device pixel wide whatever the scale.
    const QPen grid(QColor(0xB0, 0xB0, 0xB0), 0);
    double y = page.top();
    Painter.setPen(Qt::black);
    Painter.setFont(BoldFont(14));
    Painter.drawText(QRectF(page.left(), y, page.width(), FTitleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     FReport.Title);
    y += FTitleHeight;

    // The captions on a grey band.
    Painter.setFont(BoldFont(9));
    Painter.fillRect(QRectF(page.left(), y, page.width(), FHeaderHeight), QColor(0xE4, 0xE4, 0xE4));
    double x = page.left();
    for (size_t c = 0; c < FReport.Columns.size(); ++c) {
        Painter.drawText(QRectF(x + FPadding, y + FPadding, FWidths[c] - 2 * FPadding, FHeaderHeight),
                         cTextFlags, FReport.Columns[c].Caption);
        x += FWidths[c];
    }
    y += FHeaderHeight;

    const TPage& content = FPages[size_t(Index)];
    // Without rows there are no lines either, as headings come only with rows, so nothing is drawn
    // over this message.
    if (FReport.RowCount() == 0) {
        Painter.setFont(BodyFont());
        Painter.drawText(QRectF(page.left() + FPadding, y + FPadding, page.width(), page.height()),
                         cTextFlags, QStringLiteral("The report has no rows."));
    }
    for (const TLine& line : content.Lines) {
        // Each line takes exactly the height Paginate gave it, which keeps the drawing in step
        // with the page breaks.
        if (line.Row < 0) {
            Painter.setFont(BoldFont(10));
            Painter.drawText(QRectF(page.left(), y, page.width(), line.Height),
                             Qt::AlignLeft | Qt::AlignBottom, FReport.Groups[size_t(line.Group)].Caption);
        } else {
            Painter.setFont(BodyFont());
            x = page.left();
            for (size_t c = 0; c < FReport.Columns.size(); ++c) {
                Painter.drawText(QRectF(x + FPadding, y + FPadding, FWidths[c] - 2 * FPadding, line.Height),
                                 cTextFlags, FReport.Cell(line.Row, FReport.Columns[c]));
                x += FWidths[c];
            }
            Painter.setPen(grid);
            // After the cells x is the right edge of the last column, so the rule ends with the
            // columns and not at the page edge.
            Painter.drawLine(QPointF(page.left(), y + line.Height), QPointF(x, y + line.Height));
            // The next line's text uses the same pen and would come out grey without this.
            Painter.setPen(Qt::black);
        }
        y += line.Height;
    }

    Painter.setFont(BodyFont());
    // Tied to the bottom of the page, in the strip Paginate kept free, so it stays put however few
    // lines the page has.
    const QRectF footer(page.left(), page.bottom() - FFooterHeight, page.width(), FFooterHeight);
    Painter.drawText(footer, Qt::AlignLeft | Qt::AlignBottom, PrintedText(FPrinted));
    Painter.drawText(footer, Qt::AlignRight | Qt::AlignBottom,
                     QStringLiteral("Page %1 of %2").arg(Index + 1).arg(PageCount()));
    Painter.restore();
}

// Resolution, page size and margins must be set on the device beforehand, since its width and
// height are read once for all pages. All pages are laid out before the first is drawn, as the
// footer needs their total. False means the painter could not begin or end on the device.
bool TReportPages::Render(QPagedPaintDevice& Device) {
    QPainter painter;
    if (!painter.begin(&Device)) return false;
    Paginate(painter, QRectF(0, 0, Device.width(), Device.height()));
    for (int32_t i = 0; i < PageCount(); ++i) {
        // The painter starts on the first page by itself; asking for a new one only between pages
        // avoids a blank sheet at either end.
        if (i > 0) Device.newPage();
        DrawPage(painter, i);
    }
    return painter.end();
}

// Every text from the data or template is escaped, so that "<" or "&" in a cell shows as itself
// and does not break the page. Each group becomes a table of its own with the captions repeated.
QByteArray ReportToHtml(const TReport& Report) {
    QString html =
        QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>") +
        Report.Title.toHtmlEscaped() +
        QStringLiteral("</title>\n<style>body{font-family:sans-serif}table{border-collapse:collapse}"
                       "th,td{border:1px solid #bbb;padding:2px 6px;text-align:left;vertical-align:top}"
                       "th{background:#e4e4e4}</style></head>\n<body>\n<h1>") +
        Report.Title.toHtmlEscaped() + QStringLiteral("</h1>\n");
    for (const TReportGroup& group : Report.Groups) {
        if (!group.Caption.isEmpty())
            html += QStringLiteral("<h2>") + group.Caption.toHtmlEscaped() + QStringLiteral("</h2>\n");
        html += QStringLiteral("<table>\n<tr>");
        for (const TShownColumn& column : Report.Columns)
            html += QStringLiteral("<th>") + column.Caption.toHtmlEscaped() + QStringLiteral("</th>");
        html += QStringLiteral("</tr>\n");
        for (int32_t row : group.Rows) {
            html += QStringLiteral("<tr>");
            for (const TShownColumn& column : Report.Columns)
                html += QStringLiteral("<td>") + Report.Cell(row, column).toHtmlEscaped() +
                        QStringLiteral("</td>");
            html += QStringLiteral("</tr>\n");
        }
        html += QStringLiteral("</table>\n");
    }
    return (html + QStringLiteral("</body></html>\n")).toUtf8();
}

// Rows come in group order, but group headings are left out so that every line has the same number
// of cells. The caption line is written even when there are no rows.
QByteArray ReportToCsv(const TReport& Report) {
    auto field = [](const QString& Text) {
        if (!Text.contains(u',') && !Text.contains(u'"') && !Text.contains(u'\n') && !Text.contains(u'\r'))
            return Text;
        // Quotes inside are doubled before the outer pair is added: 5" pipe becomes "5"" pipe".
        // Text without commas, quotes or line ends passes unchanged.
        QString quoted = Text;
        quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
        return u'"' + quoted + u'"';
    };
    QStringList lines;
    QStringList header;
    for (const TShownColumn& column : Report.Columns)
        header << field(column.Caption);
    lines << header.join(u',');
    for (const TReportGroup& group : Report.Groups)
        for (int32_t row : group.Rows) {
            QStringList cells;
            for (const TShownColumn& column : Report.Columns)
                cells << field(Report.Cell(row, column));
            lines << cells.join(u',');
        }
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

// Widths count characters, so the columns line up in a fixed-pitch font. They are taken over all
// rows, not per group, which keeps the columns aligned through the whole text.
QByteArray ReportToText(const TReport& Report) {
    std::vector<qsizetype> widths;
    for (const TShownColumn& column : Report.Columns) {
        qsizetype width = column.Caption.size();
        for (int32_t row = 0; row < Report.RowCount(); ++row)
            width = std::max(width, Flat(Report.Cell(row, column)).size());
        widths.push_back(width);
    }
    auto line = [&](const std::function<QString(size_t)>& Cell) {
        QString text;
        // Two blanks separate the columns; the last one is not padded, so lines do not end in
        // filler.
        for (size_t c = 0; c < widths.size(); ++c)
            text += c + 1 < widths.size() ? Cell(c).leftJustified(widths[c] + 2) : Cell(c);
        return text;
    };
    QStringList lines{Report.Title, QString()};
    lines << line([&](size_t c) { return Report.Columns[c].Caption; });
    for (const TReportGroup& group : Report.Groups) {
        if (!group.Caption.isEmpty()) lines << QString() << group.Caption;
        for (int32_t row : group.Rows)
            lines << line([&](size_t c) { return Flat(Report.Cell(row, Report.Columns[c])); });
    }
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

// The document is built in memory first, so a failed drawing raises before the target file is
// touched.
void ReportToPdf(const TReport& Report, const QString& FileName) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the writer's life before the buffer is read, so that nothing of the
        // document is still pending.
        QPdfWriter writer(&buffer);
        // Set before Render, which measures in these dots: A4 portrait less two 12 mm margins is
        // 186 mm, about 2197 dots across.
        writer.setResolution(300);
        writer.setTitle(Report.Title);
        writer.setCreator(QStringLiteral("Rackmere"));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                         Report.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                         QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter));
        TReportPages pages(Report);
        if (!pages.Render(writer))
            throw Exception(QStringLiteral("The report's pages could not be drawn for %1").arg(FileName));
    }
    SaveFileAtomically(FileName, buffer.data());
}

} // namespace inkhollow
