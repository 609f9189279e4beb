#include "atlasdesk/outputs/BomSheet.h"

#include <freexl.h>

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace atlasdesk {

namespace {

// The sheet's font; measured on a device of 72 dots to the inch, so lengths come in points.
QFont SheetFont() {
    QFont font(QStringLiteral("Sans Serif"));
    font.setPointSizeF(10);
    return font;
}

QFontMetricsF PointMetrics() {
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setDotsPerMeterX(2835); // 72 dpi
        image.setDotsPerMeterY(2835);
        return image;
    }();
    return QFontMetricsF(SheetFont(), &device);
}

// A sheet's default column width (8.43 characters of the default font) in points.
constexpr double cDefaultColumnWidth = 48.0;
constexpr double cCellPadding = 6.0;

QString CellText(const FreeXL_CellValue& Value) {
    switch (Value.type) {
    case FREEXL_CELL_INT:
        return QString::number(Value.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return QString::number(Value.value.double_value, 'g', 15);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return QString::fromUtf8(Value.value.text_value);
    default:
        return QString();
    }
}

} // namespace

double PointsToMils(double Points) {
    return Points * 1000.0 / 72.0;
}

bool TBomSheet::Load(const QString& FileName) {
    FCells.clear();
    FProblem.clear();
    const void* handle = nullptr;
    const QByteArray path = QFile::encodeName(FileName);
    if (freexl_open(path.constData(), &handle) != FREEXL_OK) {
        if (handle) freexl_close(handle);
        FProblem = QStringLiteral("%1 is no spreadsheet that can be read").arg(FileName);
        Measure();
        return false;
    }
    struct TClose {
        const void* Handle;
        ~TClose() { freexl_close(Handle); }
    } close{handle};
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK ||
        freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK) {
        FProblem = QStringLiteral("%1 has no sheet that can be read").arg(FileName);
        Measure();
        return false;
    }
    // A damaged header may claim more than the file can hold.
    rows = std::min<unsigned int>(rows, 65536);
    FCells.assign(rows, std::vector<QString>(columns));
    for (unsigned int r = 0; r < rows; ++r)
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(handle, r, c, &value) == FREEXL_OK) FCells[r][c] = CellText(value);
        }
    Measure();
    return true;
}

void TBomSheet::SetCells(std::vector<std::vector<QString>> Rows) {
    FCells = std::move(Rows);
    FProblem.clear();
    Measure();
}

void TBomSheet::Measure() {
    FLastRow = FLastColumn = 0;
    for (size_t r = 0; r < FCells.size(); ++r)
        for (size_t c = 0; c < FCells[r].size(); ++c)
            if (!FCells[r][c].isEmpty()) {
                FLastRow = std::max<int32_t>(FLastRow, static_cast<int32_t>(r + 1));
                FLastColumn = std::max<int32_t>(FLastColumn, static_cast<int32_t>(c + 1));
            }
    const QFontMetricsF metrics = PointMetrics();
    FRowHeight = std::ceil(metrics.height() + 3.0);
    FColumnWidths.assign(static_cast<size_t>(FLastColumn), cDefaultColumnWidth);
    for (int32_t r = 1; r <= FLastRow; ++r)
        for (int32_t c = 1; c <= FLastColumn; ++c) {
            const QString text = Cell(r, c);
            if (text.isEmpty()) continue;
            double& width = FColumnWidths[static_cast<size_t>(c - 1)];
            width = std::max(width, std::ceil(metrics.horizontalAdvance(text) + cCellPadding));
        }
}

QString TBomSheet::Cell(int32_t Row, int32_t Column) const {
    if (Row < 1 || Column < 1 || Row > static_cast<int32_t>(FCells.size())) return QString();
    const std::vector<QString>& row = FCells[static_cast<size_t>(Row - 1)];
    return Column <= static_cast<int32_t>(row.size()) ? row[static_cast<size_t>(Column - 1)] : QString();
}

double TBomSheet::ColumnWidthPoints(int32_t Column) const {
    return Column >= 1 && Column <= FLastColumn ? FColumnWidths[static_cast<size_t>(Column - 1)]
                                                : cDefaultColumnWidth;
}

double TBomSheet::RowHeightPoints(int32_t) const {
    return FRowHeight;
}

QPicture TBomSheet::Picture(int32_t Rows, int32_t Columns) const {
    QPicture picture;
    QPainter painter(&picture);
    const double k = cPictureUnitsPerPoint;
    double height = 0, width = 0;
    for (int32_t c = 1; c <= Columns; ++c)
        width += ColumnWidthPoints(c) * k;
    for (int32_t r = 1; r <= Rows; ++r)
        height += RowHeightPoints(r) * k;
    painter.fillRect(QRectF(0, 0, width, height), Qt::white);
    QFont font = SheetFont();
    font.setPixelSize(static_cast<int>(std::lround(10 * k)));
    painter.setFont(font);
    painter.setPen(QColor(0xC0, 0xC0, 0xC0));
    double y = 0;
    for (int32_t r = 1; r <= Rows; ++r) {
        double x = 0;
        const double h = RowHeightPoints(r) * k;
        for (int32_t c = 1; c <= Columns; ++c) {
            const double w = ColumnWidthPoints(c) * k;
            const QRectF cell(x, y, w, h);
            painter.setPen(QColor(0xC0, 0xC0, 0xC0));
            painter.drawRect(cell);
            painter.setPen(Qt::black);
            painter.drawText(cell.adjusted(3 * k, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, Cell(r, c));
            x += w;
        }
        y += h;
    }
    painter.end();
    picture.setBoundingRect(
        QRect(0, 0, static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height))));
    return picture;
}

} // namespace atlasdesk
