// Small facilities that other units build on: objects with interfaces but without
// reference counting, recolouring of toolbar and tree bitmaps to the current colour
// scheme, an IStream seen as a TStream, zlib compression of memory streams and the
// streaming of rectangles in component files.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Color.h"
#include "platform/ComStream.h"
#include "platform/Interfaces.h"
#include "platform/Streams.h"
#include "platform/WinTypes.h"

class QImage;
class QPixmap;

namespace rt_util_detail {
template <class... Intfs> struct NonRefCountedBase { using type = TNonRefCountedObject<Intfs...>; };
template <> struct NonRefCountedBase<> { using type = TNonRefCountedObject<IInterface>; };
} // namespace rt_util_detail

// Implements interfaces without reference counting: its owner frees it, and no interface
// taken from it may be used after that. Adding or releasing a reference answers 1.
template <class... Intfs>
class TNonRefCountedInterfacedObject : public rt_util_detail::NonRefCountedBase<Intfs...>::type {
public:
    int32_t _AddRef() noexcept override { return 1; }
    int32_t _Release() noexcept override { return 1; }
};

// Every pixel of exactly OldColor becomes NewColor (alpha is kept); indexed images change
// their colour-table entries of that colour.
void ChangeBitmapColor(QImage& BitmapToChange, TColor OldColor, TColor NewColor);
void ChangeBitmapColor(QPixmap& BitmapToChange, TColor OldColor, TColor NewColor);
// $FF00FF, $BFBFBF and $C0C0C0 to the button face, $808080 to the button shadow,
// $FFFFFF to the button highlight.
void ChangeBitmapToButtonFace(QImage& BitMap);
void ChangeBitmapToButtonFace(QPixmap& BitMap);
// $BFBFBF and $C0C0C0 to the button face, $808080 to the button shadow, $FF00FF to the
// window colour.
void ChangeTreeBitmapToCurrentSetting(QImage& BitMap);
void ChangeTreeBitmapToCurrentSetting(QPixmap& BitMap);

// Changes the first colour-table entry equal to OldColor; images without a colour table
// are left as they are.
void ReplaceBitmapColor(QImage& BitMap, TColor OldColor, TColor NewColor);
void UpdateBitmapWithSchemeColors(QImage& BitMap);
void UpdateTreeBitmapWithSchemeColors(QImage& BitMap);

// A TStream over an IStream, which it holds with a reference.
class TIStreamAdapter : public TStream {
public:
    explicit TIStreamAdapter(IStream* S);

    void SetSize(int64_t NewSize) override;
    // Answers the count the stream reports (0 when it reports a failure without one).
    int64_t Read(void* Buffer, int64_t Count) override;
    int64_t Write(const void* Buffer, int64_t Count) override;
    // An origin other than soBeginning, soCurrent or soEnd raises "Unknown seek origin".
    // When the stream refuses the seek, answers its current position instead.
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;

private:
    InterfacePtr<IStream> FStream;
};

std::unique_ptr<TIStreamAdapter> CreateStream(IStream* S);

// Replace the whole content by its zlib form (default level) or back, position 0; false
// on any error, with the content unchanged.
bool CompressStream(TMemoryStream& AStream);
// AEstimatedSize is the first guess of the decompressed size.
bool DecompressStream(TMemoryStream& AStream, int32_t AEstimatedSize);

// Left, Top, Right, Bottom as four integers of a component stream.
TRect ReadRect(TReader& Reader);
void WriteRect(TWriter& Writer, const TRect& Rect);

// The line a script reads and sets as CurrentLineNumber, for the progress of long runs.
extern int32_t CurrentLineNumber;
