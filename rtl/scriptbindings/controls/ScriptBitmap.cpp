#include "rtl/scriptbindings/controls/ScriptBitmap.h"

#include <utility>

#include <QBuffer>
#include <QFileInfo>
#include <QPointer>
#include <QtEndian>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include "platform/AtomicFile.h"
#include "platform/PictureFormats.h"
#include "rtl/controls/base/AlphaImage.h"
#include "rtl/controls/base/XPImages.h"
#include "rtl/script/DCComponents.h"
#include "rtl/script/DCScriptMarshal.h"
#include "rtl/scriptbindings/controls/ScriptCanvas.h"
#include "rtl/scriptbindings/ScriptBindings.h"

const TMetaClass TGraphic_Class("TGraphic", &TPersistent_Class);
const TMetaClass TBitmap_Class("TBitmap", &TGraphic_Class);
const TMetaClass TAlphaImage_Class("TAlphaImage", &TBitmap_Class);

namespace script_bindings {

namespace {

// A side or an area beyond these is refused rather than allocated.
constexpr int cMaxSide = 16384;
constexpr int64_t cMaxPixels = int64_t{1} << 25;

} // namespace

TScriptBitmap::TScriptBitmap(QImage image, TClass cls)
    : FClass(cls) {
    Assign(std::move(image));
}

void TScriptBitmap::Assign(QImage image) {
    // Not premultiplied: a pixel left out of the drawing keeps its colour, so a control that
    // leaves out another colour still shows it.
    if (!image.isNull()) image.convertTo(QImage::Format_ARGB32);
    FImage.swap(image);
    FWidth = FImage.width();
    FHeight = FImage.height();
    if (OnChange) OnChange(FImage);
}

TScriptBitmap::~TScriptBitmap() = default;

void TScriptBitmap::SetSize(int width, int height) {
    if (width < 0 || height < 0 || width > cMaxSide || height > cMaxSide || int64_t{width} * height > cMaxPixels)
        throw EScriptError(QStringLiteral("Invalid bitmap size %1 x %2").arg(width).arg(height));
    if (FWidth == width && FHeight == height) return;
    FWidth = width;
    FHeight = height;
    if (width == 0 || height == 0) {
        FImage = QImage();
        if (OnChange) OnChange(FImage);
        return;
    }
    QImage sized(width, height, QImage::Format_ARGB32);
    if (sized.isNull()) {
        FWidth = FImage.width();
        FHeight = FImage.height();
        throw EScriptError(QStringLiteral("Out of memory for a bitmap of %1 x %2").arg(width).arg(height));
    }
    sized.fill(Qt::white);
    if (!FImage.isNull()) {
        QPainter painter(&sized);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, FImage);
    }
    // The same image object: the canvas keeps drawing on it.
    FImage.swap(sized);
    if (OnChange) OnChange(FImage);
}

TScriptable& TScriptBitmap::Canvas() {
    if (!FCanvas) FCanvas = MakeImageCanvas(&FImage);
    return *FCanvas;
}

TColor TScriptBitmap::TransparentColor() const {
    if (FTransparentColorSet || FImage.isNull()) return FTransparentColor;
    return QColorToColor(FImage.pixelColor(0, FImage.height() - 1));
}

QImage TScriptBitmap::Drawn() const {
    if (!Transparent || FImage.isNull()) return FImage;
    QImage drawn = FImage.convertToFormat(QImage::Format_ARGB32);
    const QRgb leftOut = ColorToQColor(TransparentColor()).rgb() & RGB_MASK;
    for (int y = 0; y < drawn.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(drawn.scanLine(y));
        for (int x = 0; x < drawn.width(); ++x)
            if ((line[x] & RGB_MASK) == leftOut) line[x] = 0;
    }
    return drawn;
}

TScriptValue BitmapToVariant(const QImage& image, TClass cls) {
    return OwnedObjectToVariant(std::make_unique<TScriptBitmap>(image, cls));
}

QString BitmapToData(const QImage& image) {
    QByteArray file;
    if (!image.isNull()) {
        QBuffer buffer(&file);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "BMP");
    }
    char size[4];
    qToLittleEndian<quint32>(quint32(file.size()), size);
    return QString::fromLatin1(QByteArray(size, 4) + file);
}

QImage BitmapFromData(const QString& data) {
    for (QChar c : data)
        if (c.unicode() > 255) throw EScriptError(QStringLiteral("The bitmap data hold a character above 255"));
    const QByteArray bytes = data.toLatin1();
    if (bytes.isEmpty() || (bytes.size() == 4 && qFromLittleEndian<quint32>(bytes.constData()) == 0)) return QImage();
    if (!bytes.startsWith("BM") &&
        (bytes.size() < 4 || qFromLittleEndian<quint32>(bytes.constData()) != quint32(bytes.size() - 4)))
        throw EScriptError(QStringLiteral("The bitmap data hold %1 bytes, not the count they begin with")
                               .arg(bytes.size() - 4));
    // The themed controls' own reader of stored glyphs.
    TAlphaBitmap bitmap;
    try {
        bitmap.LoadFromStream(bytes);
    } catch (const Exception& e) {
        throw EScriptError(QStringLiteral("The bitmap data hold no bitmap: %1").arg(e.Message()));
    }
    const QImage& image = bitmap.Image();
    if (image.width() > cMaxSide || image.height() > cMaxSide || int64_t{image.width()} * image.height() > cMaxPixels)
        throw EScriptError(QStringLiteral("The bitmap of %1 x %2 is too large").arg(image.width()).arg(image.height()));
    return image;
}

void PublishControlBitmap(TClass cls, const char* name, std::function<QImage(QObject*)> get,
                          std::function<void(QObject*, const QImage&)> set) {
    RegisterProperty(
        cls, QString::fromLatin1(name),
        [get, set](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 0);
            QObject* control = AdapterOf(self).Object();
            if (!control) throw EScriptError(QStringLiteral("The component has no live object"));
            auto bitmap = std::make_unique<TScriptBitmap>(get(control));
            QPointer<QObject> live = control;
            bitmap->OnChange = [live, set](const QImage& image) {
                if (live) set(live, image);
            };
            return OwnedObjectToVariant(std::move(bitmap));
        },
        [set](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 1);
            QObject* control = AdapterOf(self).Object();
            if (!control) throw EScriptError(QStringLiteral("The component has no live object"));
            const TScriptBitmap* bitmap = VariantToBitmap(args[0]);
            set(control, bitmap ? bitmap->Image() : QImage());
            return TScriptValue();
        },
        QStringLiteral("TBitmap"));
}

TScriptBitmap* VariantToBitmap(const TScriptValue& value) {
    const TScriptValue& v = value.Deref();
    if (v.IsNull() || v.IsEmpty() || (v.Kind() == TScriptValue::vkInteger && v.AsInteger() == 0)) return nullptr;
    auto* bitmap = v.Kind() == TScriptValue::vkObject ? dynamic_cast<TScriptBitmap*>(VariantToObject(v)) : nullptr;
    if (!bitmap) throw EScriptError(QStringLiteral("A bitmap is expected"));
    return bitmap;
}

namespace {

TScriptBitmap& BitmapOf(TScriptable* self) {
    return SelfAs<TScriptBitmap>(self, "bitmap");
}

template <class V>
void BindBitmapProperty(const char* name, const char* typeName, V (*get)(TScriptBitmap&),
                        void (*set)(TScriptBitmap&, V)) {
    BindMemberProperty(&TBitmap_Class, name, typeName, "bitmap", get, set);
}

template <class R, class... A> void BindBitmapMethod(const char* name, R (*f)(TScriptBitmap&, A...)) {
    BindMemberMethod(&TBitmap_Class, name, "bitmap", f);
}

TScriptValue NewBitmap() {
    return BitmapToVariant(QImage());
}

// A kind of picture the module's image units registered (bitmaps, compressed bitmaps, alpha
// images) loads through its class; any other image file through Qt's readers.
QImage ReadPictureFile(const QString& fileName) {
    if (FindPictureFormat(QFileInfo(fileName).suffix())) {
        try {
            return LoadPictureFromFile(fileName)->Image();
        } catch (const Exception& e) {
            throw EScriptError(
                QStringLiteral("Cannot load the bitmap %1: %2").arg(QFileInfo(fileName).fileName(), e.Message()));
        }
    }
    QImageReader reader(fileName);
    QImage image = reader.read();
    if (image.isNull())
        throw EScriptError(
            QStringLiteral("Cannot load the bitmap %1: %2").arg(QFileInfo(fileName).fileName(), reader.errorString()));
    return image;
}

void LoadFromFile(TScriptBitmap& b, QString fileName) {
    QImage image = ReadPictureFile(fileName);
    if (image.width() > cMaxSide || image.height() > cMaxSide || int64_t{image.width()} * image.height() > cMaxPixels)
        throw EScriptError(QStringLiteral("The bitmap %1 is too large").arg(QFileInfo(fileName).fileName()));
    b.Assign(std::move(image));
}

// Written as the file name's kind of image, a bitmap file when the name has no known kind.
void SaveToFile(TScriptBitmap& b, QString fileName) {
    if (b.Image().isNull()) throw EScriptError(QStringLiteral("The bitmap is empty"));
    const QByteArray suffix = QFileInfo(fileName).suffix().toLower().toLatin1();
    // An "img" file keeps the alpha channel in the format the alpha images are read from.
    if (suffix == "img") {
        try {
            SaveFileAtomically(fileName, ZCompress(SaveAlphaData(
                                             b.Image().convertToFormat(QImage::Format_ARGB32_Premultiplied), true)));
        } catch (const Exception& e) {
            throw EScriptError(
                QStringLiteral("Cannot save the bitmap %1: %2").arg(QFileInfo(fileName).fileName(), e.Message()));
        }
        return;
    }
    const bool known = QImageWriter::supportedImageFormats().contains(suffix);
    QImageWriter writer(fileName, known ? suffix : QByteArray("bmp"));
    if (!writer.write(b.Image()))
        throw EScriptError(
            QStringLiteral("Cannot save the bitmap %1: %2").arg(QFileInfo(fileName).fileName(), writer.errorString()));
}

void RegisterBitmapMembers() {
    RegisterMethodEx(&TBitmap_Class, QStringLiteral("Create"), mkConstructor,
                     AsConstructor(ScriptRoutine(&NewBitmap)));
    // The bitmap dies with the last reference to it; Free leaves that to the script.
    BindBitmapMethod(
        "Free", +[](TScriptBitmap&) {});
    BindBitmapMethod("LoadFromFile", &LoadFromFile);
    BindBitmapMethod("SaveToFile", &SaveToFile);
    BindBitmapMethod(
        "SetSize", +[](TScriptBitmap& b, int32_t w, int32_t h) { b.SetSize(w, h); });
    BindBitmapProperty<int32_t>(
        "Width", "Integer", +[](TScriptBitmap& b) { return int32_t(b.Width()); },
        +[](TScriptBitmap& b, int32_t v) { b.SetSize(v, b.Height()); });
    BindBitmapProperty<int32_t>(
        "Height", "Integer", +[](TScriptBitmap& b) { return int32_t(b.Height()); },
        +[](TScriptBitmap& b, int32_t v) { b.SetSize(b.Width(), v); });
    // The picture as a form file stores it.
    BindBitmapProperty<QString>(
        "Data", "TBitmapData", +[](TScriptBitmap& b) { return BitmapToData(b.Image()); },
        +[](TScriptBitmap& b, QString v) { b.Assign(BitmapFromData(v)); });
    BindBitmapProperty<bool>(
        "Empty", "Boolean", +[](TScriptBitmap& b) { return b.Image().isNull(); }, nullptr);
    BindBitmapProperty<bool>(
        "Transparent", "Boolean", +[](TScriptBitmap& b) { return b.Transparent; },
        +[](TScriptBitmap& b, bool v) { b.Transparent = v; });
    BindBitmapProperty<TColor>(
        "TransparentColor", "TColor", +[](TScriptBitmap& b) { return b.TransparentColor(); },
        +[](TScriptBitmap& b, TColor v) { b.SetTransparentColor(v); });
    RegisterProperty(
        &TBitmap_Class, QStringLiteral("Canvas"),
        [](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 0);
            return ObjectToVariant(&BitmapOf(self).Canvas());
        },
        {}, QStringLiteral("TCanvas"));
}

} // namespace

void RegisterScriptBitmap() {
    const TBindingUnitStart unit("RegisterScriptBitmap");
    if (!unit) return;
    RegisterScriptCanvas();
    RegisterScriptClasses({&TGraphic_Class, &TBitmap_Class, &TAlphaImage_Class});
    RegisterBitmapMembers();
}

} // namespace script_bindings
