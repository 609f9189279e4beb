/*
 * Keeps one table of formats, which registration edits and loading searches by file extension.
 * LoadPictureFromFile takes the suffix, finds its entry, lets the factory make an empty graphic
 * and has that graphic read the file. The table is used without a lock.
 */
#include "platform/PictureFormats.h"

#include <algorithm>

#include <QFileInfo>

namespace {

std::unique_ptr<TGraphic> NewBitmap() {
    return std::make_unique<TBitmap>();
}

// Built on first use, so a registration made during static initialisation already finds the bitmap
// entry in place.
std::vector<TPictureFormat>& Formats() {
    static std::vector<TPictureFormat> formats = {
        {QStringLiteral("bmp"), BitmapsDescription(), QStringLiteral("TBitmap"), NewBitmap}};
    return formats;
}

QString ExtensionOf(const QString& S) {
    return S.startsWith(u'.') ? S.mid(1) : S;
}

} // namespace

void TBitmap::LoadFromFile(const QString& FileName) {
    // Read into a local first, so a failed load leaves the earlier picture untouched.
    QImage image(FileName);
    if (image.isNull())
        throw EInvalidGraphic(QStringLiteral("\"%1\" is not a bitmap that can be read").arg(FileName));
    FImage = image;
}

void RegisterFileFormat(const QString& Extension, const QString& Description, const QString& ClassName,
                        TGraphicFactory Create) {
    const QString extension = ExtensionOf(Extension);
    // Erasing first keeps one entry per extension: registering ".BMP" removes "bmp".
    std::erase_if(Formats(), [&](const TPictureFormat& f) {
        return f.Extension.compare(extension, Qt::CaseInsensitive) == 0;
    });
    Formats().push_back({extension, Description, ClassName, Create});
}

void UnregisterGraphicClass(const QString& ClassName) {
    std::erase_if(Formats(), [&](const TPictureFormat& f) { return f.ClassName == ClassName; });
}

// The pointer leads into the table, so registering or unregistering a format can invalidate it.
const TPictureFormat* FindPictureFormat(const QString& Extension) {
    const QString extension = ExtensionOf(Extension);
    for (const TPictureFormat& f : Formats())
        if (f.Extension.compare(extension, Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

std::vector<TPictureFormat> PictureFormats() {
    return Formats();
}

std::unique_ptr<TGraphic> LoadPictureFromFile(const QString& FileName) {
    // Only the part after the last dot counts: "a.b.png" gives "png".
    const QString extension = QFileInfo(FileName).suffix();
    const TPictureFormat* format = FindPictureFormat(extension);
    if (!format || !format->Create)
        throw EInvalidGraphic(QStringLiteral("Unknown picture file extension (.%1)").arg(extension));
    std::unique_ptr<TGraphic> graphic = format->Create();
    graphic->LoadFromFile(FileName);
    return graphic;
}
