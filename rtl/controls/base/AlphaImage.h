// 32-bit images with an alpha channel and their compressed "img" stream.
//
// The stream is one zlib stream (level 9) of: a 32-bit little-endian byte count N, a
// 40-byte bitmap info header (width, positive height: rows bottom-up, 32 bits, no
// compression) and W x 4 x H pixel bytes B, G, R, A with straight alpha. In memory the
// pixels of an alpha bitmap are premultiplied (channel = A x C div 255); saving divides the
// alpha back out so that a saved bitmap reloads pixel-exact.
#pragma once

#include <cstdint>
#include <functional>

#include <QByteArray>
#include <QImage>
#include <QString>

#include "platform/Color.h"
#include "platform/Exception.h"
#include "platform/WinTypes.h"

class QPainter;

// An operation the graphic does not support.
RACKMERE_DECLARE_EXCEPTION(EInvalidGraphicOperation, Exception)
// A named image that the module does not hold.
RACKMERE_DECLARE_EXCEPTION(EResNotFound, Exception)

// The uncompressed content of an "img" stream as a premultiplied image; a damaged header,
// a wrong size or missing pixels are refused with EStreamError naming what is wrong.
QImage LoadAlphaData(const QByteArray& Data);
// The uncompressed content for a premultiplied (or, with Premultiplied false, straight) image.
QByteArray SaveAlphaData(const QImage& Image, bool Premultiplied);

// Every pixel whose R, G, B equal OldColor gets NewColor's R, G, B; alpha is kept.
void ReplaceAlphaImageColor(QImage& Image, TColor OldColor, TColor NewColor);

// The bytes of the image Name from the first resource module that holds it (the library's
// own, ":/controls/<Name>", first); a missing one raises EResNotFound.
QByteArray ReadControlResource(const QString& Name);
// Registers the library's own images in the resource tree (once); ReadControlResource and
// the resource-module lookups call it first.
void EnsureControlResources();

// One image of the module's resources (button faces, patterns, glyphs), by name.
class TAlphaImage {
public:
    TAlphaImage() = default;
    explicit TAlphaImage(const QString& Name) { LoadFromResource(Name); }

    // Reads the Qt resource ":/controls/<Name>"; a missing one raises EResNotFound.
    void LoadFromResource(const QString& Name);
    // Reads a compressed "img" stream.
    void LoadFromStream(const QByteArray& Stream);

    const QImage& Image() const { return FImage; }
    int Width() const { return FImage.width(); }
    int Height() const { return FImage.height(); }
    const QString& Name() const { return FName; }

private:
    QImage FImage;
    QString FName;
};

// The resource image Name, loaded once and shared by every control for the program's life.
const TAlphaImage& SharedAlphaImage(const QString& Name);

class TAlphaBitmap {
public:
    TAlphaBitmap() = default;

    // Nothing: empty, HasAlpha true. The pixels of another alpha bitmap are copied (Qt
    // shares them until one side changes).
    void AssignNone();
    void Assign(const TAlphaBitmap& Source);
    // An ordinary opaque bitmap: HasAlpha false, then Transparent true, which takes the
    // colour of the bottom-left pixel as transparent.
    void AssignBitmap(const QImage& Bitmap);

    void Draw(QPainter& Canvas, const TRect& Rect) const;
    void DrawAt(QPainter& Canvas, int X, int Y) const;
    void DrawPart(QPainter& Canvas, const TRect& SourceRect, const TRect& DestRect) const;

    bool GetEmpty() const { return FImage.isNull() || FImage.width() == 0 || FImage.height() == 0; }
    int Width() const { return FImage.width(); }
    int Height() const { return FImage.height(); }
    // A new size keeps the overlapping pixels, rows counted from the bottom; new pixels
    // are opaque black. 0 gives an empty image.
    void SetWidth(int Value);
    void SetHeight(int Value);

    bool HasAlpha() const { return FHasAlpha; }
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    bool Disabled() const { return FDisabled; }
    // True greys the image out for a disabled control.
    void SetDisabled(bool Value);

    // $78 $DA: an "img" stream; "BM": a bitmap file; otherwise a 4-byte size and a bitmap file.
    void LoadFromStream(const QByteArray& Stream);
    void ReadAlphaStream(const QByteArray& Stream);
    // LoadFromStream of the library's resource Name.
    void LoadFromResourceName(const QString& Name) { LoadFromStream(ReadControlResource(Name)); }
    QByteArray SaveToStream() const;
    [[noreturn]] void LoadFromClipboardFormat() const;
    [[noreturn]] void SaveToClipboardFormat() const;

    // The pixel at column X of row Row counted from the bottom, as held ($AARRGGBB).
    QRgb PixelFromBottom(int X, int Row) const { return FImage.pixel(X, FImage.height() - 1 - Row); }
    const QImage& Image() const { return FImage; }

    bool ChangeLocked = false;
    std::function<void()> OnChange;

private:
    void NewImage(QImage Image, bool HasAlpha);
    void UpdateTransparency();
    void GrayOut();
    void Changed();
    void Resize(int Width, int Height);
    QImage DrawableImage() const;

    QImage FImage;
    bool FHasAlpha = true;
    bool FTransparent = false;
    bool FDisabled = false;
};
