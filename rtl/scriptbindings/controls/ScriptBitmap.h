// The bitmaps scripts hold: TBitmap (and TAlphaImage, a bitmap with the alpha channel
// of a themed control's image) over an image of its own, with Width and Height, a Canvas
// that draws on that image, files in and out, and the transparent colour with which the
// bitmap is drawn on another canvas.
#pragma once

#include <functional>
#include <memory>

#include <QImage>

#include "platform/Color.h"
#include "rtl/script/DCMetaClass.h"
#include "rtl/script/DCScriptRegistry.h"

extern const TMetaClass TGraphic_Class;
extern const TMetaClass TBitmap_Class;
extern const TMetaClass TAlphaImage_Class;

namespace script_bindings {

class TScriptBitmap final : public TScriptable {
public:
    explicit TScriptBitmap(QImage image = QImage(), TClass cls = &TBitmap_Class);
    ~TScriptBitmap() override;
    TClass ScriptClass() const override { return FClass; }

    QImage& Image() { return FImage; }
    const QImage& Image() const { return FImage; }
    // A size with a zero side is an empty bitmap; a new size keeps what was drawn at the
    // top left and the new area is white.
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetSize(int width, int height);
    // Takes over a loaded image and its size.
    void Assign(QImage image);
    // The canvas object, made on first use; it draws on Image() and dies with the bitmap.
    TScriptable& Canvas();

    // Told of each new picture (Assign, SetSize, Data): a bitmap that stands for a control's
    // glyph hands it on to the control.
    std::function<void(const QImage&)> OnChange;

    bool Transparent = false;
    // The colour left out when the bitmap is drawn transparent: the one set, or else the
    // bottom left pixel's.
    TColor TransparentColor() const;
    void SetTransparentColor(TColor color) {
        FTransparentColor = color;
        FTransparentColorSet = true;
    }
    // What drawing the bitmap shows: its image with the transparent colour taken out.
    QImage Drawn() const;

private:
    TClass FClass;
    QImage FImage;
    int FWidth = 0, FHeight = 0;
    TColor FTransparentColor = 0;
    bool FTransparentColorSet = false;
    std::unique_ptr<TScriptable> FCanvas;
};

// A new bitmap object owned by the script's reference, holding a copy of image.
TScriptValue BitmapToVariant(const QImage& image, TClass cls = &TBitmap_Class);
// The bitmap behind a script value; nullptr for nil, EScriptError for another object.
TScriptBitmap* VariantToBitmap(const TScriptValue& value);
// The picture a form file stores as a bitmap's Data: a 32-bit little-endian byte count and a
// bitmap file (an empty picture is the count 0); reading raises EScriptError for data that
// hold no bitmap file, a bitmap too large, or a character above 255.
QString BitmapToData(const QImage& image);
QImage BitmapFromData(const QString& data);
// Publishes Name, a TBitmap standing for the control's picture: reading gives the
// picture, a change of that bitmap (its Data, a file, a size) or assigning another bitmap
// gives the control a copy.
void PublishControlBitmap(TClass cls, const char* name, std::function<QImage(QObject*)> get,
                          std::function<void(QObject*, const QImage&)> set);

// The same for a button's Glyph, read and set through W's Glyph and SetGlyph.
template <class W> void PublishControlGlyph(TClass cls) {
    PublishControlBitmap(
        cls, "Glyph",
        [](QObject* o) {
            auto* b = dynamic_cast<W*>(o);
            return b ? b->Glyph() : QImage();
        },
        [](QObject* o, const QImage& image) {
            if (auto* b = dynamic_cast<W*>(o)) b->SetGlyph(image);
        });
}

// The classes TGraphic, TBitmap and TAlphaImage with their members; once per module.
void RegisterScriptBitmap();

} // namespace script_bindings
