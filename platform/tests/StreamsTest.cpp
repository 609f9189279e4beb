#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include <QFile>
#include <QTemporaryDir>

#include "platform/ComStream.h"
#include "platform/Streams.h"

namespace {

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void WriteFileBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The behaviour every stream shares, run on a memory stream and on a file stream.
void CheckRandomAccess(TStream& stream) {
    EXPECT_EQ(stream.Size(), 0);
    stream.WriteBuffer("0123456789", 10);
    EXPECT_EQ(stream.Position(), 10);
    EXPECT_EQ(stream.Size(), 10);

    struct Row {
        int64_t offset;
        TSeekOrigin origin;
        int64_t position;
    };
    const Row rows[] = {
        {3, soBeginning, 3}, {2, soCurrent, 5}, {-1, soCurrent, 4}, {-2, soEnd, 8}, {0, soEnd, 10}};
    for (const Row& row : rows)
        EXPECT_EQ(stream.Seek(row.offset, row.origin), row.position);
    EXPECT_THROW(stream.Seek(-11, soEnd), EStreamError);
    EXPECT_THROW(stream.Seek(0, static_cast<TSeekOrigin>(3)), EStreamError);
    EXPECT_EQ(stream.Position(), 10) << "a refused seek does not move";

    char buffer[8] = {};
    stream.SetPosition(7);
    EXPECT_EQ(stream.Read(buffer, sizeof buffer), 3) << "short read at the end";
    EXPECT_EQ(QByteArray(buffer, 3), "789");
    EXPECT_EQ(stream.Read(buffer, sizeof buffer), 0);
    stream.SetPosition(8);
    try {
        stream.ReadBuffer(buffer, 3);
        ADD_FAILURE() << "no error";
    } catch (const EStreamError& e) {
        EXPECT_EQ(e.Message(), "Stream read error");
    }

    // Writing past the end leaves zeros in the gap.
    stream.SetPosition(12);
    stream.WriteBuffer("X", 1);
    EXPECT_EQ(stream.Size(), 13);
    stream.SetPosition(9);
    stream.ReadBuffer(buffer, 4);
    EXPECT_EQ(QByteArray(buffer, 4), QByteArray("9\0\0X", 4));

    stream.SetSize(4);
    EXPECT_EQ(stream.Size(), 4);
    EXPECT_EQ(stream.Position(), 4) << "a position beyond the new size moves to the end";
    stream.SetSize(6);
    stream.SetPosition(0);
    stream.ReadBuffer(buffer, 6);
    EXPECT_EQ(QByteArray(buffer, 6), QByteArray("0123\0\0", 6));
    EXPECT_THROW(stream.SetSize(-1), EStreamError);
}

TEST(StreamsRandomAccess, MemoryStream) {
    TMemoryStream stream;
    CheckRandomAccess(stream);
    stream.Clear();
    EXPECT_EQ(stream.Size(), 0);
    EXPECT_EQ(stream.Position(), 0);
}

TEST(StreamsRandomAccess, FileStream) {
    QTemporaryDir dir;
    const QString path = dir.filePath("random.bin");
    {
        TFileStream stream(path, fmCreate);
        CheckRandomAccess(stream);
    }
    EXPECT_EQ(FileBytes(path), QByteArray("0123\0\0", 6));
}

TEST(StreamsFile, OpenModes) {
    QTemporaryDir dir;
    const QString path = dir.filePath("modes.bin");
    WriteFileBytes(path, "abcdef");

    {
        TFileStream stream(path, fmOpenWrite);
        stream.SetPosition(2);
        stream.WriteBuffer("XY", 2);
        char c;
        EXPECT_EQ(stream.Read(&c, 1), 0) << "write-only";
    }
    EXPECT_EQ(FileBytes(path), "abXYef") << "opening for writing keeps the content";

    {
        TFileStream stream(path, fmOpenRead);
        EXPECT_EQ(stream.Size(), 6);
        EXPECT_EQ(stream.Write("Z", 1), 0);
        try {
            stream.WriteBuffer("Z", 1);
            ADD_FAILURE() << "no error";
        } catch (const EStreamError& e) {
            EXPECT_EQ(e.Message(), "Stream write error");
        }
    }
    {
        TFileStream stream(path, fmOpenReadWrite);
        stream.Seek(0, soEnd);
        stream.WriteBuffer("!", 1);
        stream.SetPosition(0);
        char buffer[7];
        stream.ReadBuffer(buffer, 7);
        EXPECT_EQ(QByteArray(buffer, 7), "abXYef!");
    }
    {
        TFileStream stream(path, fmCreate);
        EXPECT_EQ(stream.Size(), 0) << "creating empties an existing file";
        EXPECT_EQ(stream.FileName(), path);
    }
}

TEST(StreamsFile, FailuresNameTheFile) {
    QTemporaryDir dir;
    const QString missing = dir.filePath("missing.bin");
    const QString inMissingFolder = dir.filePath("no/such/folder/new.bin");
    struct Row {
        const char* what;
        std::function<void()> open;
        bool create;
        QString path;
    };
    const Row rows[] = {
        {"read", [&] { TFileStream s(missing, fmOpenRead); }, false, missing},
        {"write", [&] { TFileStream s(missing, fmOpenWrite); }, false, missing},
        {"read-write", [&] { TFileStream s(missing, fmOpenReadWrite); }, false, missing},
        {"create", [&] { TFileStream s(inMissingFolder, fmCreate); }, true, inMissingFolder},
        {"load", [&] { TMemoryStream().LoadFromFile(missing); }, false, missing},
        {"save", [&] { TMemoryStream().SaveToFile(inMissingFolder); }, true, inMissingFolder},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        try {
            row.open();
            ADD_FAILURE() << "no error";
        } catch (const EFileError& e) {
            EXPECT_EQ(dynamic_cast<const EFCreateError*>(&e) != nullptr, row.create);
            EXPECT_EQ(dynamic_cast<const EFOpenError*>(&e) != nullptr, !row.create);
            EXPECT_TRUE(e.Message().contains("\"" + row.path + "\"")) << e.what();
        }
    }
    EXPECT_FALSE(QFile::exists(missing)) << "opening never creates";
}

TEST(StreamsMemory, FilesAndText) {
    QTemporaryDir dir;
    const QString path = dir.filePath("memory.bin");
    TMemoryStream out;
    out.WriteBuffer("\0\1\2text", 7);
    out.SaveToFile(path);
    EXPECT_EQ(FileBytes(path), QByteArray("\0\1\2text", 7));

    TMemoryStream in;
    in.WriteBuffer("old content", 11);
    in.LoadFromFile(path);
    EXPECT_EQ(in.Bytes(), QByteArray("\0\1\2text", 7));
    EXPECT_EQ(in.Position(), 0);
    EXPECT_EQ(std::memcmp(in.Memory(), "\0\1\2", 3), 0);

    TStringStream text(QString::fromUtf8("gr\xC3\xBC\xC3\x9F"));
    EXPECT_EQ(text.Size(), 6);
    text.Seek(0, soEnd);
    text.WriteBuffer(" dich", 5);
    EXPECT_EQ(text.DataString(), QString::fromUtf8("gr\xC3\xBC\xC3\x9F dich"));
}

TEST(StreamsCopy, CopyFromWholeOrPart) {
    TMemoryStream source;
    source.WriteBuffer("abcdefgh", 8);

    TMemoryStream whole;
    EXPECT_EQ(whole.CopyFrom(source, 0), 8) << "0 copies all of the source from its start";
    EXPECT_EQ(whole.Bytes(), "abcdefgh");

    source.SetPosition(2);
    TMemoryStream part;
    EXPECT_EQ(part.CopyFrom(source, 3), 3);
    EXPECT_EQ(part.Bytes(), "cde");
    EXPECT_EQ(source.Position(), 5);

    EXPECT_THROW(part.CopyFrom(source, 10), EStreamError) << "more than the source holds";

    const QByteArray big(200000, 'q');
    TMemoryStream bigSource;
    bigSource.WriteBuffer(big.constData(), big.size());
    TMemoryStream bigCopy;
    EXPECT_EQ(bigCopy.CopyFrom(bigSource, 0), big.size());
    EXPECT_EQ(bigCopy.Bytes(), big);
}

TEST(StreamsComponent, IntegersUseTheSmallestWidth) {
    struct Row {
        int32_t value;
        const char* hex;
    };
    const Row rows[] = {
        {0, "0200"},
        {127, "027f"},
        {-128, "0280"},
        {128, "038000"},
        {-32768, "030080"},
        {32767, "03ff7f"},
        {32768, "0400800000"},
        {INT32_MIN, "0400000080"},
        {INT32_MAX, "04ffffff7f"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        TMemoryStream stream;
        TWriter(stream).WriteInteger(row.value);
        EXPECT_EQ(stream.Bytes().toHex(), row.hex);
        stream.SetPosition(0);
        EXPECT_EQ(TReader(stream).ReadInteger(), row.value);
    }

    TMemoryStream bad;
    bad.WriteBuffer("\x06\x01", 2);
    bad.SetPosition(0);
    EXPECT_THROW(TReader(bad).ReadInteger(), EStreamError) << "not an integer";
    TMemoryStream cut;
    cut.WriteBuffer("\x04\x01\x02", 3);
    cut.SetPosition(0);
    EXPECT_THROW(TReader(cut).ReadInteger(), EStreamError) << "cut short";
}

class TTrackedStream : public TMemoryStream {
public:
    explicit TTrackedStream(bool* destroyed)
        : FDestroyed(destroyed) {}
    ~TTrackedStream() override { *FDestroyed = true; }

private:
    bool* FDestroyed;
};

TEST(StreamsComAdapter, SystemStreamOperations) {
    TMemoryStream memory;
    InterfacePtr<IStream> stream(new TStreamAdapter(&memory));
    ASSERT_TRUE(Supports<ISequentialStream>(stream.Get()));

    uint32_t count = 99;
    EXPECT_EQ(stream->Write("hello", 5, &count), S_OK);
    EXPECT_EQ(count, 5u);
    EXPECT_EQ(stream->Write("!", 1, nullptr), S_OK);
    EXPECT_EQ(memory.Bytes(), "hello!");

    uint64_t position = 99;
    EXPECT_EQ(stream->Seek(-4, STREAM_SEEK_END, &position), S_OK);
    EXPECT_EQ(position, 2u);
    char buffer[8] = {};
    EXPECT_EQ(stream->Read(buffer, sizeof buffer, &count), S_OK);
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(QByteArray(buffer, 4), "llo!");

    EXPECT_EQ(stream->Seek(0, 3, &position), STG_E_INVALIDFUNCTION);
    EXPECT_TRUE(Failed(stream->Seek(-1, STREAM_SEEK_SET, &position)));
    EXPECT_EQ(position, 0u) << "outputs are cleared on failure";
    EXPECT_EQ(stream->Read(nullptr, 1, &count), STG_E_INVALIDPOINTER);
    EXPECT_EQ(stream->Write(nullptr, 1, &count), STG_E_INVALIDPOINTER);

    EXPECT_EQ(stream->SetSize(3), S_OK);
    EXPECT_EQ(memory.Bytes(), "hel");

    TStatStg stat;
    EXPECT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.dwType, STGTY_STREAM);
    EXPECT_EQ(stat.cbSize, 3u);
    EXPECT_EQ(stat.pwcsName, nullptr);
    EXPECT_EQ(stream->Stat(nullptr, STATFLAG_DEFAULT), STG_E_INVALIDPOINTER);
    EXPECT_EQ(stream->Stat(&stat, 7), STG_E_INVALIDFLAG);

    EXPECT_EQ(stream->Commit(0), S_OK);
    EXPECT_EQ(stream->Revert(), STG_E_REVERTED);
    EXPECT_EQ(stream->LockRegion(0, 1, 0), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(stream->UnlockRegion(0, 1, 0), STG_E_INVALIDFUNCTION);
    IStream* clone = reinterpret_cast<IStream*>(1);
    EXPECT_EQ(stream->Clone(&clone), E_NOTIMPL);
    EXPECT_EQ(clone, nullptr);
}

TEST(StreamsComAdapter, CopyToAndOwnership) {
    TMemoryStream source;
    source.WriteBuffer("0123456789", 10);
    source.SetPosition(3);
    InterfacePtr<IStream> from(new TStreamAdapter(&source));
    bool destroyed = false;
    auto* target = new TTrackedStream(&destroyed);
    {
        InterfacePtr<IStream> to(new TStreamAdapter(target, soOwned));
        uint64_t read = 0, written = 0;
        EXPECT_EQ(from->CopyTo(to.Get(), 4, &read, &written), S_OK);
        EXPECT_EQ(read, 4u);
        EXPECT_EQ(written, 4u);
        EXPECT_EQ(target->Bytes(), "3456");
        EXPECT_EQ(from->CopyTo(to.Get(), 100, &read, &written), S_OK) << "stops at the end of the source";
        EXPECT_EQ(read, 3u);
        EXPECT_EQ(target->Bytes(), "3456789");
        EXPECT_EQ(from->CopyTo(nullptr, 1, &read, &written), STG_E_INVALIDPOINTER);
        EXPECT_FALSE(destroyed);
    }
    EXPECT_TRUE(destroyed) << "an owned stream goes with the adapter";
    EXPECT_THROW(TStreamAdapter(nullptr), EStreamError);
}

TEST(StreamsComAdapter, ShortWriteIsAFailure) {
    QTemporaryDir dir;
    const QString path = dir.filePath("ro.bin");
    WriteFileBytes(path, "abc");
    TFileStream readOnly(path, fmOpenRead);
    InterfacePtr<IStream> stream(new TStreamAdapter(&readOnly));
    uint32_t count = 99;
    EXPECT_TRUE(Failed(stream->Write("x", 1, &count)));
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(Failed(stream->SetSize(1)));
}

} // namespace
