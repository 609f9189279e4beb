#include "atlasdesk/panels/DocumentImages.h"

#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include "rtl/files/Rt_FileUtil.h"
#include "rtl/idl/WorkspaceTypes.h"
#include "rtl/util/RT_ImageList.h"

namespace atlasdesk {

namespace {

constexpr int cSize = 16;

QImage Folder(bool Empty) {
    QImage pixmap(cSize, cSize, QImage::Format_ARGB32_Premultiplied);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = Empty ? QColor(0xC8, 0xC8, 0xC8) : QColor(0xE8, 0xC0, 0x50);
    p.setPen(colour.darker(150));
    p.setBrush(colour);
    QPainterPath folder;
    folder.moveTo(1.5, 3.5);
    folder.lineTo(6.5, 3.5);
    folder.lineTo(8, 5);
    folder.lineTo(14.5, 5);
    folder.lineTo(14.5, 13.5);
    folder.lineTo(1.5, 13.5);
    folder.closeSubpath();
    p.drawPath(folder);
    if (!Empty) {
        p.setBrush(colour.lighter(120));
        p.drawRect(QRectF(1.5, 7, 13, 6.5));
    }
    return pixmap;
}

QImage Workspace() {
    QImage pixmap(cSize, cSize, QImage::Format_ARGB32_Premultiplied);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QColor(0x30, 0x50, 0x80));
    for (int i = 0; i < 3; ++i) {
        p.setBrush(QColor(0x60 + 0x20 * i, 0x90 + 0x18 * i, 0xD0));
        p.drawRect(QRect(1 + 2 * i, 1 + 4 * i, 10, 5));
    }
    return pixmap;
}

// A chip with pins on two sides: components; with a ring in its middle: a configuration.
QImage Chip(const QColor& Colour, bool Ring) {
    QImage pixmap(cSize, cSize, QImage::Format_ARGB32_Premultiplied);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QColor(0x50, 0x50, 0x50));
    for (int y = 3; y <= 12; y += 3) {
        p.drawLine(1, y, 3, y);
        p.drawLine(12, y, 14, y);
    }
    p.setBrush(Colour);
    p.drawRect(QRect(3, 1, 9, 13));
    if (Ring) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(5, 5, 5, 5));
    }
    return pixmap;
}

// A sheet symbol: a box with entries on its left edge; code symbols are filled darker.
QImage SheetSymbol(bool Code) {
    QImage pixmap(cSize, cSize, QImage::Format_ARGB32_Premultiplied);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QColor(0x80, 0x40, 0x10));
    p.setBrush(Code ? QColor(0xB0, 0xC8, 0xE8) : QColor(0xF8, 0xE0, 0xA0));
    p.drawRect(QRect(3, 2, 11, 12));
    p.setBrush(QColor(0x30, 0x60, 0xB0));
    p.setPen(Qt::NoPen);
    for (int y = 4; y <= 10; y += 3)
        p.drawRect(QRect(1, y, 4, 2));
    return pixmap;
}

struct TProjectLook {
    int32_t ObjectId;
    QRgb Colour;
    char Letter;
};

constexpr TProjectLook cProjectLooks[] = {
    {eIdProjectBoardLevel, 0x2E8B3C, 'P'}, {eIdProjectFPGA, 0xC0602A, 'F'},
    {eIdProjectCore, 0x7A4AA0, 'C'},       {eIdProjectEmbedded, 0x2F6FC0, 'E'},
    {eIdProjectLibrary, 0x8A5A20, 'L'},    {eIdProjectScript, 0x208080, 'S'},
};

struct TDocumentLook {
    QRgb Colour;
    const char* Tag;
};

TDocumentLook DocumentLook(int32_t ObjectId, const QString& Kind) {
    switch (ObjectId) {
    case eIdDocumentSCH:
        return {0x2F6FC0, "S"};
    case eIdDocumentSCHLIB:
        return {0x2F6FC0, "SL"};
    case eIdDocumentPCB:
    case eIdDocumentUlkoPcb:
        return {0x2E8B3C, "P"};
    case eIdDocumentPCBLIB:
    case eIdDocumentUlkoLib:
        return {0x2E8B3C, "PL"};
    case eIdDocumentIntegratedLib:
        return {0x8A5A20, "IL"};
    case eIdDocumentVHDL:
        return {0xC0602A, "V"};
    case eIdDocumentVERILOG:
        return {0xC0602A, "v"};
    case eIdDocumentEDIF:
        return {0x8A3FA8, "E"};
    case eIdDocumentConstraints:
    case eIdDocumentVendorConstraints:
        return {0xB03030, "C"};
    case eIdDocumentMariskNetlist:
    case eIdDocumentULKONetlist:
        return {0x607080, "N"};
    case eIdDocumentCUPL:
        return {0x6A6A20, "CU"};
    case eIdDocumentWave:
    case eIdDocumentLogicAnalyser:
        return {0x208080, "W"};
    case eIdDocumentFlattened:
        return {0x505050, "F"};
    default:
        break;
    }
    if (Kind.compare(QLatin1String("PDF"), Qt::CaseInsensitive) == 0) return {0xA02020, "PDF"};
    if (Kind.compare(QLatin1String("H"), Qt::CaseInsensitive) == 0) return {0x606060, "H"};
    if (Kind.compare(QLatin1String("OUTPUTJOB"), Qt::CaseInsensitive) == 0) return {0x7A4AA0, "O"};
    if (Kind.compare(QLatin1String("HARNESS"), Qt::CaseInsensitive) == 0) return {0x2F6FC0, "HN"};
    return {0x9A9A9A, "T"};
}

QImage DrawnOverlay() {
    QImage pixmap(7, 7, QImage::Format_ARGB32_Premultiplied);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0x80, 0x10, 0x10));
    p.setBrush(QColor(0xE0, 0x30, 0x30));
    p.drawEllipse(QRectF(0.5, 0.5, 6, 6));
    p.setPen(QPen(Qt::white, 1.2));
    p.drawLine(QPointF(2, 3.5), QPointF(5, 3.5));
    p.drawLine(QPointF(3.8, 2.2), QPointF(5, 3.5));
    p.drawLine(QPointF(3.8, 4.8), QPointF(5, 3.5));
    return pixmap;
}

} // namespace

QPixmap ObjectKindImage(int32_t ObjectId, const QString& DocumentKind) {
    // Pictures are made once per kind: trees ask for them on every paint. They are kept as
    // images, which outlive the application's windowing without harm.
    static QHash<QString, QImage> cache;
    const QString key = QString::number(ObjectId) + u'|' + DocumentKind.toUpper();
    if (const auto found = cache.constFind(key); found != cache.constEnd()) return QPixmap::fromImage(*found);
    QImage picture;
    for (const TProjectLook& look : cProjectLooks)
        if (look.ObjectId == ObjectId)
            picture = DrawProjectPicture(QColor::fromRgb(look.Colour), QChar(look.Letter));
    if (!picture.isNull()) {
        cache.insert(key, picture);
        return QPixmap::fromImage(picture);
    }
    switch (ObjectId) {
    case eIdWorkspace:
        picture = Workspace();
        break;
    case eIdProjectFreeDocuments:
        picture = Folder(false);
        break;
    case eIdFullComponent:
    case eIdFullComponentInstance:
        picture = Chip(QColor(0x40, 0x40, 0x48), false);
        break;
    case eIdConfiguration:
        picture = Chip(QColor(0xC0, 0x60, 0x2A), true);
        break;
    case eIdSheetSymbol:
        picture = SheetSymbol(DocumentKind.compare(QLatin1String("Code Symbol"), Qt::CaseInsensitive) == 0);
        break;
    default: {
        const TDocumentLook look = DocumentLook(ObjectId, DocumentKind);
        picture = DrawDocumentPicture(QColor::fromRgb(look.Colour), QString::fromLatin1(look.Tag));
    }
    }
    cache.insert(key, picture);
    return QPixmap::fromImage(picture);
}

QPixmap CategoryImage(bool NoDocuments) {
    static const QImage full = Folder(false), empty = Folder(true);
    return QPixmap::fromImage(NoDocuments ? empty : full);
}

QPixmap OutsideProjectOverlay() {
    static const QImage overlay = [] {
        const QString path =
            ConvertFileNameToExeSystemFileName(QStringLiteral("Buttons/DocOutsideTheProjectTree.bmp"));
        QImage loaded;
        if (!path.isEmpty() && QFileInfo(path).isFile() && loaded.load(path) && !loaded.isNull()) {
            // The bitmap's bottom-left pixel is its transparent colour.
            loaded = loaded.convertToFormat(QImage::Format_ARGB32);
            const QRgb clear = loaded.pixel(0, loaded.height() - 1);
            for (int y = 0; y < loaded.height(); ++y)
                for (int x = 0; x < loaded.width(); ++x)
                    if (loaded.pixel(x, y) == clear) loaded.setPixel(x, y, qRgba(0, 0, 0, 0));
            return loaded;
        }
        return DrawnOverlay();
    }();
    return QPixmap::fromImage(overlay);
}

QPixmap CompileImage() {
    static const QImage picture = [] {
        QImage pixmap(cSize, cSize, QImage::Format_ARGB32_Premultiplied);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // A circling arrow: everything is brought up to date.
        const QColor colour(0x2E, 0x8B, 0x3C);
        p.setPen(QPen(colour, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(2.5, 2.5, 11, 11), 60 * 16, 280 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawPolygon(QPolygonF({QPointF(9, 0.5), QPointF(14, 3.5), QPointF(9, 6.5)}));
        return pixmap;
    }();
    return QPixmap::fromImage(picture);
}

void DrawOutsideProjectOverlay(QPainter& Painter, const QRect& ImageRect) {
    const QPixmap overlay = OutsideProjectOverlay();
    Painter.drawPixmap(ImageRect.right() + 1 - overlay.width(), ImageRect.bottom() + 1 - overlay.height(),
                       overlay);
}

} // namespace atlasdesk
