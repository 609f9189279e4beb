/*
 * Exercises the helpers of Rt_Util.h: interface objects without reference counting, bitmap
 * recolouring, a stream wrapped around a system IStream, zlib compression of a stream, and storing
 * rectangles. The bitmap tests share a fixture that installs known palette colours and turns
 * images into lists of TColor, so results compare as plain vectors. The stream tests place the
 * adapter over a platform adapter on a memory stream and check the bytes that arrive there. The
 * remaining tests write data, read it back and try damaged or missing input.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QTemporaryDir>

#include "rtl/util/Rt_Util.h"

namespace {

class IGadget : public IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{7A0C51E2-3F4B-4C8D-9E1A-2B3C4D5E6F70}");
    using Interface = IGadget;
    using Parent = IInterface;
    virtual int Answer() = 0;
};

// TGadget does not implement this interface, so asking for it has to fail. Its ID differs from
// that of IGadget in the last digit alone, which catches a comparison that stops early.
class IOther : public IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{7A0C51E2-3F4B-4C8D-9E1A-2B3C4D5E6F71}");
    using Interface = IOther;
    using Parent = IInterface;
};

// Goes up in the constructor of TGadget and down in its destructor, so an object that destroys
// itself on release is noticed while its variable is still in scope.
int liveGadgets = 0;

class TGadget : public TNonRefCountedInterfacedObject<IGadget> {
public:
    TGadget() { ++liveGadgets; }
    ~TGadget() override { --liveGadgets; }
    int Answer() override { return 42; }
};

TEST(RtUtilNonRefCounted, AnswersItsInterfacesAndNeverFreesItself) {
    {
        TGadget gadget;
        // A non-null start value shows that a refused query sets the pointer to null and does not
        // just leave it untouched.
        void* obj = reinterpret_cast<void*>(1);
        // The number is E_NOINTERFACE written out, which pins the actual value that COM callers
        // compare against.
        EXPECT_EQ(gadget.QueryInterface(IOther::IID, &obj), static_cast<HRESULT>(0x80004002u));
        EXPECT_EQ(obj, nullptr);
        ASSERT_EQ(gadget.QueryInterface(IGadget::IID, &obj), S_OK);
        // The void pointer is cast straight to IGadget, so QueryInterface must have stored exactly
        // that interface pointer.
        EXPECT_EQ(static_cast<IGadget*>(obj)->Answer(), 42);
        ASSERT_EQ(gadget.QueryInterface(IInterface::IID, &obj), S_OK);

        // Five releases without a matching AddRef would bring a counting object below zero. Here
        // both calls just answer 1.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(gadget._Release(), 1);
        EXPECT_EQ(gadget._AddRef(), 1);
        {
            // Both smart pointers release their reference at the end of this block. The object
            // lives on the stack, so a delete at that point would be undefined behaviour.
            InterfacePtr<IGadget> held(&gadget);
            InterfacePtr<IGadget> copy = held;
        }
        EXPECT_EQ(liveGadgets, 1) << "releasing references never frees the object";
    }
    EXPECT_EQ(liveGadgets, 0);

    // Without a template argument the object answers for IInterface alone.
    TNonRefCountedInterfacedObject<> plain;
    void* obj = nullptr;
    EXPECT_EQ(plain.QueryInterface(IInterface::IID, &obj), S_OK);
    EXPECT_EQ(plain.QueryInterface(IGadget::IID, &obj), E_NOINTERFACE);
}

// Known scheme colours, so that the expected results do not depend on the platform style.
class RtUtilBitmap : public ::testing::Test {
protected:
    // TColor holds blue, green and red from the high byte to the low one, so this is red 0x40,
    // green 0x30, blue 0x20. In all four colours red and blue differ, which makes swapped channels
    // show up.
    static constexpr TColor Face = 0x203040;
    static constexpr TColor Shadow = 0x102030;
    static constexpr TColor Highlight = 0xE0F0D0;
    static constexpr TColor Window = 0xF8F8F0;

    // The application palette is global to the process, so the old one is saved first and put back
    // in TearDown. Otherwise these colours would reach later tests.
    void SetUp() override {
        FOld = QApplication::palette();
        QPalette palette = FOld;
        palette.setColor(QPalette::Button, ColorToQColor(Face));
        palette.setColor(QPalette::Dark, ColorToQColor(Shadow));
        palette.setColor(QPalette::Light, ColorToQColor(Highlight));
        palette.setColor(QPalette::Base, ColorToQColor(Window));
        QApplication::setPalette(palette);
    }
    void TearDown() override { QApplication::setPalette(FOld); }

    // One pixel per colour, in a row.
    static QImage Strip(const std::vector<TColor>& colors, QImage::Format format = QImage::Format_RGB32) {
        // Pixels are set in ARGB32 and converted afterwards, so the same code serves every
        // requested format.
        QImage image(int(colors.size()), 1, QImage::Format_ARGB32);
        for (int x = 0; x < int(colors.size()); ++x)
            image.setPixel(x, 0, ColorToQColor(colors[size_t(x)]).rgb());
        return image.convertToFormat(format);
    }
    // Reading through QColor::fromRgb drops the alpha channel. A test that cares about alpha has
    // to look at the pixel directly.
    static std::vector<TColor> Colors(const QImage& image) {
        std::vector<TColor> result;
        for (int x = 0; x < image.width(); ++x)
            result.push_back(QColorToColor(QColor::fromRgb(image.pixel(x, 0))));
        return result;
    }
    // Pixel x uses table entry x, so pixels and table list the same colours. The table has to be
    // set before the pixels, since setPixel rejects an index outside it.
    static QImage Indexed(const std::vector<TColor>& table) {
        QImage image(int(table.size()), 1, QImage::Format_Indexed8);
        QList<QRgb> colors;
        for (TColor c : table)
            colors.append(ColorToQColor(c).rgb());
        image.setColorTable(colors);
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, 0, uint(x));
        return image;
    }
    static std::vector<TColor> Table(const QImage& image) {
        std::vector<TColor> result;
        for (QRgb c : image.colorTable())
            result.push_back(QColorToColor(QColor::fromRgb(c)));
        return result;
    }

private:
    QPalette FOld;
};

// 0xFF00FE differs from the searched colour by one step of red and must stay, so there is no
// tolerance. The image also has to keep its format, even where the work is done in another one.
TEST_F(RtUtilBitmap, ChangeBitmapColorReplacesExactMatchesOnly) {
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_RGB888,
                                  QImage::Format_ARGB32_Premultiplied}) {
        SCOPED_TRACE(int(format));
        QImage image = Strip({0xFF00FF, 0xFF00FE, 0x000000, 0xFF00FF}, format);
        ChangeBitmapColor(image, 0xFF00FF, 0x123456);
        EXPECT_EQ(image.format(), format);
        EXPECT_EQ(Colors(image), (std::vector<TColor>{0x123456, 0xFF00FE, 0x000000, 0x123456}));
    }

    QImage translucent(1, 1, QImage::Format_ARGB32);
    // Matching ignores alpha: this half transparent pixel counts as 0xFF00FF. qRgba takes red
    // first, so the new TColor 0x0000FF reads back as pure red.
    translucent.setPixel(0, 0, qRgba(0xFF, 0, 0xFF, 0x80));
    ChangeBitmapColor(translucent, 0xFF00FF, 0x0000FF);
    EXPECT_EQ(translucent.pixel(0, 0), qRgba(0xFF, 0, 0, 0x80)) << "alpha is kept";

    // Two table entries hold the same colour, and both must change. ReplaceBitmapColor, tested
    // further down, stops after the first.
    QImage indexed = Indexed({0x00FF00, 0xFF00FF, 0xFF00FF});
    ChangeBitmapColor(indexed, 0xFF00FF, 0x0000FF);
    EXPECT_EQ(Colors(indexed), (std::vector<TColor>{0x00FF00, 0x0000FF, 0x0000FF}))
        << "every pixel of the colour";

    QPixmap pixmap = QPixmap::fromImage(Strip({0xFF00FF, 0x00FF00}));
    ChangeBitmapColor(pixmap, 0xFF00FF, 0x0000FF);
    EXPECT_EQ(Colors(pixmap.toImage()), (std::vector<TColor>{0x0000FF, 0x00FF00}));

    QImage null;
    ChangeBitmapColor(null, 0xFF00FF, 0x0000FF);
    EXPECT_TRUE(null.isNull());
}

TEST_F(RtUtilBitmap, SchemeRecolouringFollowsThePalette) {
    // Both light greys, 0xBFBFBF and 0xC0C0C0, map to the face colour. The last colour belongs to
    // no rule and has to pass through.
    const std::vector<TColor> source{0xFF00FF, 0xBFBFBF, 0xC0C0C0, 0x808080, 0xFFFFFF, 0x112233};
    const std::vector<TColor> button{Face, Face, Face, Shadow, Highlight, 0x112233};
    // The tree version differs in two places: magenta becomes the window colour instead of the
    // face colour, and white is left alone.
    const std::vector<TColor> tree{Window, Face, Face, Shadow, 0xFFFFFF, 0x112233};

    QImage image = Strip(source);
    ChangeBitmapToButtonFace(image);
    EXPECT_EQ(Colors(image), button);
    image = Strip(source);
    ChangeTreeBitmapToCurrentSetting(image);
    EXPECT_EQ(Colors(image), tree);

    QPixmap pixmap = QPixmap::fromImage(Strip(source));
    ChangeBitmapToButtonFace(pixmap);
    EXPECT_EQ(Colors(pixmap.toImage()), button);
    pixmap = QPixmap::fromImage(Strip(source));
    ChangeTreeBitmapToCurrentSetting(pixmap);
    EXPECT_EQ(Colors(pixmap.toImage()), tree);

    // The Update functions edit the colour table and not the pixels, so they are checked on an
    // indexed image through its table.
    QImage indexed = Indexed(source);
    UpdateBitmapWithSchemeColors(indexed);
    EXPECT_EQ(Table(indexed), button);
    indexed = Indexed(source);
    UpdateTreeBitmapWithSchemeColors(indexed);
    EXPECT_EQ(Table(indexed), tree);
}

TEST_F(RtUtilBitmap, BitmapsWithoutTheColoursStayUnchanged) {
    const QImage original = Strip({0x112233, 0x445566, 0xFF00FE});
    QImage image = original;
    ChangeBitmapToButtonFace(image);
    ChangeTreeBitmapToCurrentSetting(image);
    EXPECT_EQ(image, original);

    QPixmap pixmap = QPixmap::fromImage(original);
    // QPixmap gives changed content a new cache key, so an equal key shows that the conversion to
    // an image and back was skipped when nothing matched.
    const qint64 key = pixmap.cacheKey();
    ChangeBitmapToButtonFace(pixmap);
    EXPECT_EQ(pixmap.cacheKey(), key) << "the pixmap is not rebuilt";

    QImage direct = Strip({0xFF00FF});
    ReplaceBitmapColor(direct, 0xFF00FF, 0x0000FF);
    UpdateBitmapWithSchemeColors(direct);
    EXPECT_EQ(Colors(direct), (std::vector<TColor>{0xFF00FF})) << "no colour table, nothing to replace";
}

// With 0xC0C0C0 in entries 1 and 2, just entry 1 changes. A colour that is not in the table leaves
// it as it was.
TEST_F(RtUtilBitmap, ReplaceBitmapColorChangesTheFirstEntryOnly) {
    QImage indexed = Indexed({0x00FF00, 0xC0C0C0, 0xC0C0C0});
    ReplaceBitmapColor(indexed, 0xC0C0C0, 0x0000FF);
    EXPECT_EQ(Table(indexed), (std::vector<TColor>{0x00FF00, 0x0000FF, 0xC0C0C0}));
    ReplaceBitmapColor(indexed, 0x123456, 0x0000FF);
    EXPECT_EQ(Table(indexed), (std::vector<TColor>{0x00FF00, 0x0000FF, 0xC0C0C0}));
}

// The system stream side is the platform's adapter over a memory stream, so both
// directions run against each other.
class RtUtilIStream : public ::testing::Test {
protected:
    // Declared before FSystem, which keeps its address. Members are destroyed in reverse order, so
    // the adapter is gone before the memory it refers to.
    TMemoryStream FMemory;
    InterfacePtr<IStream> FSystem{new TStreamAdapter(&FMemory)};
};

TEST_F(RtUtilIStream, ReadsWritesSeeksAndSizesThroughTheSystemStream) {
    std::unique_ptr<TIStreamAdapter> stream = CreateStream(FSystem.Get());
    stream->WriteBuffer("hello world", 11);
    EXPECT_EQ(FMemory.Bytes(), "hello world");
    EXPECT_EQ(stream->Size(), 11);
    EXPECT_EQ(stream->Position(), 11);

    // Counted from the end of 11 bytes, -5 gives 6, the start of "world". The read then asks for
    // 16 bytes and must report the 5 that are left; the zeroed buffer supplies the terminator.
    EXPECT_EQ(stream->Seek(-5, soEnd), 6);
    char buffer[16] = {};
    EXPECT_EQ(stream->Read(buffer, sizeof buffer), 5) << "the count the stream reports";
    EXPECT_STREQ(buffer, "world");
    EXPECT_EQ(stream->Seek(2, soBeginning), 2);
    EXPECT_EQ(stream->Seek(1, soCurrent), 3);

    // The position is 3 at this point, still inside the shortened stream, and the content is cut
    // to its first four bytes.
    stream->SetSize(4);
    EXPECT_EQ(FMemory.Bytes(), "hell");
    EXPECT_EQ(stream->Read(buffer, 0), 0);
}

TEST_F(RtUtilIStream, SeekErrors) {
    TIStreamAdapter stream(FSystem.Get());
    stream.WriteBuffer("abcdef", 6);
    // A position other than 0 and the end, so the answer of the refused seek below cannot be
    // mistaken for either.
    stream.SetPosition(2);
    try {
        // The cast produces an origin outside the named ones. This throws, whereas a position the
        // stream refuses is reported through the return value.
        stream.Seek(0, static_cast<TSeekOrigin>(3));
        ADD_FAILURE() << "no error";
    } catch (const EStreamError& e) {
        EXPECT_EQ(e.Message(), "Unknown seek origin");
    }
    // The memory stream refuses a position before its start; the adapter answers where
    // the stream still is.
    EXPECT_EQ(stream.Seek(-10, soBeginning), 2);
    EXPECT_EQ(stream.Position(), 2);
}

TEST(RtUtilIStreamErrors, FailingSetSizeAndMissingStream) {
    // Declared first so that it is destroyed last: the directory is removed after the streams on
    // the file inside it are gone.
    QTemporaryDir dir;
    const QString path = dir.filePath("data.bin");
    // The temporary stream ends with this statement, before the file is opened again for reading.
    TFileStream(path, fmCreate).WriteBuffer("abc", 3);
    TFileStream readOnly(path, fmOpenRead);
    InterfacePtr<IStream> system(new TStreamAdapter(&readOnly));
    TIStreamAdapter stream(system.Get());
    try {
        stream.SetSize(1);
        ADD_FAILURE() << "no error";
    } catch (const EStreamError& e) {
        EXPECT_EQ(e.Message(), "Error setting stream size");
    }
    EXPECT_EQ(stream.Write("x", 1), 0) << "a read-only stream writes nothing";
    // Write reports a short count, while WriteBuffer turns the same situation into an exception.
    EXPECT_THROW(stream.WriteBuffer("x", 1), EStreamError);
    EXPECT_THROW(CreateStream(nullptr), EStreamError);
}

// The fixed seed gives the same bytes in every run, so a failure can be repeated. Such bytes
// hardly compress, which covers output about as large as the input.
QByteArray RandomBytes(int size) {
    std::mt19937 random(12345);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& c : bytes)
        c = char(random());
    return bytes;
}

TEST(RtUtilCompression, CompressThenDecompressRestoresTheBytes) {
    const QByteArray payloads[] = {QByteArray(), QByteArray("hello"), QByteArray(100000, 'a') + "tail",
                                   RandomBytes(10000)};
    for (const QByteArray& payload : payloads) {
        // The estimate is a hint for the output size and must not affect the result. For the 5
        // bytes of "hello" the values are 5, 0, 1 and 25, so the output has to grow past a low
        // guess and be cut back after a high one.
        for (int32_t estimate : {int32_t(payload.size()), 0, 1, int32_t(payload.size()) * 3 + 10}) {
            SCOPED_TRACE(testing::Message() << payload.size() << " bytes, estimate " << estimate);
            TMemoryStream stream;
            stream.WriteBuffer(payload.constData(), payload.size());
            ASSERT_TRUE(CompressStream(stream));
            EXPECT_EQ(stream.Position(), 0);
            ASSERT_GE(stream.Size(), 2);
            EXPECT_EQ(uint8_t(stream.Memory()[0]), 0x78) << "zlib format";
            if (payload.size() > 1000 && payload.startsWith("aaaa")) {
                EXPECT_LT(stream.Size(), 1000);
            }

            // Moving to the end first shows that DecompressStream starts at the beginning by
            // itself, whatever the current position.
            stream.SetPosition(stream.Size());
            ASSERT_TRUE(DecompressStream(stream, estimate));
            EXPECT_EQ(stream.Position(), 0);
            EXPECT_EQ(stream.Bytes(), payload);
        }
    }
}

TEST(RtUtilCompression, BadDataAnswersFalseAndKeepsTheContent) {
    TMemoryStream compressed;
    compressed.WriteBuffer("some text to compress", 21);
    ASSERT_TRUE(CompressStream(compressed));
    const QByteArray good = compressed.Bytes();

    // A zlib stream ends with a 4-byte checksum, so cutting 6 bytes also removes compressed data,
    // and the first 2 bytes are just the header. A decoder that accepts partial output would let
    // these two pass.
    const QByteArray bad[] = {QByteArray(), QByteArray("not compressed at all"), good.left(good.size() - 6),
                              good.left(2)};
    for (const QByteArray& data : bad) {
        SCOPED_TRACE(data.toHex().toStdString());
        TMemoryStream stream;
        stream.WriteBuffer(data.constData(), data.size());
        EXPECT_FALSE(DecompressStream(stream, 100));
        // The stream may be overwritten only after decompression has succeeded, so a caller can
        // still use the original bytes after a failure.
        EXPECT_EQ(stream.Bytes(), data);
    }
}

TEST(RtUtilRect, WritesAndReadsTheFourIntegersInOrder) {
    // The values need different widths: -200 does not fit in a signed byte, 70000 and -32769 do
    // not fit in 16 bits, and the 32-bit limits are included.
    const TRect rects[] = {Rect(1, 2, 3, 4), Rect(-1, -200, 300, 70000),
                           Rect(INT32_MIN, INT32_MAX, 0, -32769)};
    TMemoryStream stream;
    TWriter writer(stream);
    for (const TRect& r : rects)
        WriteRect(writer, r);

    TMemoryStream first;
    TWriter firstWriter(first);
    WriteRect(firstWriter, rects[0]);
    // Each coordinate takes two bytes here, 02 followed by the value, in the order 1, 2, 3, 4. The
    // writer is still alive, so its bytes must already have reached the stream.
    EXPECT_EQ(first.Bytes(), QByteArray::fromHex("0201020202030204"));

    // Writing left the position at the end, so the stream is rewound before the reader starts.
    stream.SetPosition(0);
    TReader reader(stream);
    for (const TRect& r : rects)
        EXPECT_EQ(ReadRect(reader), r);
    EXPECT_THROW(ReadRect(reader), EStreamError) << "nothing left";
}

} // namespace
