// The picture formats the module's image units register at start-up and take back at
// clean-up.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include "benchware/UnitStartup.h"
#include "platform/PictureFormats.h"
#include "rtl/controls/base/AlphaImage.h"
#include "testing/TestSupport.h"

using namespace benchware;

namespace {

QString WriteFile(const QString& name, const QByteArray& data) {
    return testing_support::WriteFile(QDir::temp().filePath(name), data);
}

// The content is BMP whatever the extension, so face.bmp and face.bmpx differ in name alone, and
// the class each loads as shows a choice made by extension.
QString WriteBitmap(const QString& name) {
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(QColor(10, 20, 30));
    const QString path = QDir::temp().filePath(name);
    EXPECT_TRUE(image.save(path, "BMP"));
    return path;
}

// The 5 by 3 size differs from the 6 by 4 bitmaps, so a mixed-up file would show in the size check
// as well.
QString WriteAlphaImage(const QString& name) {
    TAlphaBitmap bitmap;
    QImage image(5, 3, QImage::Format_ARGB32);
    image.fill(QColor(200, 100, 50, 128));
    bitmap.AssignBitmap(image);
    return WriteFile(name, bitmap.SaveToStream());
}

} // namespace

TEST(PictureFormats, AfterStartUpBitmapsAreCompressedBitmapsAndImgFilesAlphaBitmaps) {
    const QString bmp = WriteBitmap(QStringLiteral("face.bmp"));
    const QString bmpx = WriteBitmap(QStringLiteral("face.bmpx"));
    const QString img = WriteAlphaImage(QStringLiteral("glyph.IMG"));
    // The state before start-up is pinned down first, so the different results further down can be
    // put down to StartUnits.
    EXPECT_EQ(LoadPictureFromFile(bmp)->ClassName(), QStringLiteral("TBitmap"));
    EXPECT_THROW(LoadPictureFromFile(img), EInvalidGraphic);

    StartUnits();
    struct TCase {
        QString File, ClassName;
        QSize Size;
    };
    for (const TCase& c : {TCase{bmp, "TCompressedBitmap", {6, 4}}, TCase{bmpx, "TBitmap", {6, 4}},
                           TCase{img, "TAlphaBitmap", {5, 3}}}) {
        SCOPED_TRACE(c.File.toStdString());
        const std::unique_ptr<TGraphic> graphic = LoadPictureFromFile(c.File);
        EXPECT_EQ(graphic->ClassName(), c.ClassName);
        EXPECT_EQ(graphic->Image().size(), c.Size);
    }
    // One lookup passes the extension with its dot and the others without; both forms must find
    // the format.
    EXPECT_EQ(FindPictureFormat(QStringLiteral(".img"))->Description,
              QStringLiteral("Compressed bitmaps with alpha channel"));
    EXPECT_EQ(FindPictureFormat(QStringLiteral("bmp"))->Description, QStringLiteral("Bitmaps"));
    // Content the format cannot read is refused with the file named.
    const QString bad = WriteFile(QStringLiteral("broken.img"), QByteArray("\x78\xDA garbage", 10));
    EXPECT_THROW(LoadPictureFromFile(bad), EInvalidGraphic);
    // A link to a device is no picture: refused with its reason, never read.
    const QString zero = QDir::temp().filePath(QStringLiteral("zero.img"));
    // Creating a link fails when the name is taken, so one left by an interrupted run is removed
    // first.
    QFile::remove(zero);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    try {
        LoadPictureFromFile(zero);
        // Reached only when the load returns instead of throwing.
        ADD_FAILURE() << "read";
    } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot open \"%1\": Not a regular file").arg(zero));
    }
    QFile::remove(zero);

    // Clean-up must bring back the state checked at the top: the plain class for bmp, and no entry
    // for the two added extensions.
    FinishUnits();
    EXPECT_EQ(LoadPictureFromFile(bmp)->ClassName(), QStringLiteral("TBitmap"));
    EXPECT_EQ(FindPictureFormat(QStringLiteral("img")), nullptr);
    EXPECT_EQ(FindPictureFormat(QStringLiteral("bmpx")), nullptr);
}
