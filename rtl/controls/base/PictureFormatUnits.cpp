/*
 * Connects two bitmap classes to the table of picture formats, and puts the plain bitmap class
 * back when they leave it. Each adapter derives from TGraphic: it reads the whole file through
 * ReadPicture, lets the wrapped class decode the bytes and turns a failure into EInvalidGraphic
 * with the file name in its text. Registering passes an extension, a description, a class name and
 * a factory function; unregistering goes by class name alone, so the names must match between the
 * paired functions.
 */
#include "rtl/controls/base/PictureFormatUnits.h"

#include <QFile>

#include "platform/PictureFormats.h"
#include "platform/WholeFile.h"
#include "rtl/controls/base/AlphaImage.h"
#include "rtl/controls/base/XPImages.h"

namespace {

QByteArray ReadPicture(const QString& FileName) {
    QByteArray bytes;
    QString error;
    if (!ReadWholeFile(FileName, bytes, error))
        throw EInvalidGraphic(QStringLiteral("Cannot open \"%1\": %2").arg(FileName, error));
    return bytes;
}

// A bitmap file, or the compressed stream the compressed bitmap class writes.
class TCompressedBitmapGraphic : public TGraphic {
public:
    QString ClassName() const override { return QStringLiteral("TCompressedBitmap"); }
    void LoadFromFile(const QString& FileName) override {
        const QByteArray data = ReadPicture(FileName);
        TCompressedBitmap bitmap;
        // The first two bytes choose the reader: "BM" opens a BMP file, and anything else, an
        // empty file included, goes to the compressed reader.
        if (data.startsWith("BM")) {
            bitmap.Image = QImage::fromData(data, "BMP");
            if (bitmap.Image.isNull())
                throw EInvalidGraphic(
                    QStringLiteral("\"%1\" is not a bitmap that can be read").arg(FileName));
        } else {
            try {
                bitmap.ReadData(data);
            } catch (const Exception& e) {
                throw EInvalidGraphic(QStringLiteral("\"%1\": %2").arg(FileName, e.Message()));
            }
        }
        // Assigned only once decoding has succeeded, so a failed load keeps the picture held
        // before.
        FBitmap = bitmap;
    }
    QImage Image() const override { return FBitmap.Image; }

private:
    TCompressedBitmap FBitmap;
};

class TAlphaBitmapGraphic : public TGraphic {
public:
    QString ClassName() const override { return QStringLiteral("TAlphaBitmap"); }
    void LoadFromFile(const QString& FileName) override {
        const QByteArray data = ReadPicture(FileName);
        try {
            FBitmap.LoadFromStream(data);
        } catch (const Exception& e) {
            throw EInvalidGraphic(QStringLiteral("\"%1\": %2").arg(FileName, e.Message()));
        }
    }
    QImage Image() const override { return FBitmap.Image(); }

private:
    TAlphaBitmap FBitmap;
};

std::unique_ptr<TGraphic> NewCompressedBitmap() {
    return std::make_unique<TCompressedBitmapGraphic>();
}
std::unique_ptr<TGraphic> NewAlphaBitmap() {
    return std::make_unique<TAlphaBitmapGraphic>();
}
std::unique_ptr<TGraphic> NewPlainBitmap() {
    return std::make_unique<TBitmap>();
}

// Made on each call, not a global QString: the units start from the module's own static
// initialisation, possibly before this file's globals are built.
QString PlainBitmap() {
    return QStringLiteral("TBitmap");
}

} // namespace

void RegisterXPImagesFormats() {
    // Comes before the "bmpx" registration: removal is by class name, and running it afterwards
    // would hit the new entry of the same class.
    UnregisterGraphicClass(PlainBitmap());
    RegisterFileFormat(QStringLiteral("bmp"), BitmapsDescription(), QStringLiteral("TCompressedBitmap"),
                       NewCompressedBitmap);
    RegisterFileFormat(QStringLiteral("bmpx"), BitmapsDescription(), PlainBitmap(), NewPlainBitmap);
}

void UnregisterXPImagesFormats() {
    UnregisterGraphicClass(QStringLiteral("TCompressedBitmap"));
    // The class is taken off "bmpx" first, then registered anew for "bmp".
    UnregisterGraphicClass(PlainBitmap());
    RegisterFileFormat(QStringLiteral("bmp"), BitmapsDescription(), PlainBitmap(), NewPlainBitmap);
}

void RegisterAlphaImageFormats() {
    RegisterFileFormat(QStringLiteral("img"), QStringLiteral("Compressed bitmaps with alpha channel"),
                       QStringLiteral("TAlphaBitmap"), NewAlphaBitmap);
}

void UnregisterAlphaImageFormats() {
    UnregisterGraphicClass(QStringLiteral("TAlphaBitmap"));
}
