#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>

#include "rtl/files/Rt_CompoundFile.h"
#include "testing/CompoundFileFixture.h"
#include "testing/TestSupport.h"

namespace {

QByteArray Pattern(int size, int seed) {
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 31 + seed) & 0xFF);
    return b;
}

QByteArray ReadAll(TStream& s) {
    QByteArray b(s.Size(), '\0');
    b.resize(s.Read(b.data(), b.size()));
    return b;
}

TEST(Rt_CompoundFileTest, StreamsOfAFileMadeByTheTestAreRead) {
    const QByteArray header = QByteArray("\x01\x02\x03\x04", 4) + "PCB 6.0 Binary Library File";
    const QByteArray small = Pattern(100, 1), large = Pattern(70000, 2);
    const QString path = testing_support::WriteFile(
        testing_support::MakeTempDir() + "/lib.bin",
        compoundfixture::MakeCompoundFile(
            {{"FileHeader", header}, {"Small", small}, {"Large", large}, {"Empty", {}}}));

    EXPECT_TRUE(TPTStgStorage::IsStorageFile(path));
    TPTStgStorage storage(path, cStgReadDenyWrite);
    EXPECT_EQ(storage.StreamNames(), QStringList({"FileHeader", "Small", "Large", "Empty"}));
    auto stream = storage.OpenStream("fileheader");
    stream->Seek(4, soBeginning);
    QByteArray text(255, '\0');
    text.resize(stream->Read(text.data(), text.size()));
    EXPECT_EQ(text, "PCB 6.0 Binary Library File");
    EXPECT_EQ(ReadAll(*storage.OpenStream("Small")), small);
    EXPECT_EQ(ReadAll(*storage.OpenStream("Large")), large);
    EXPECT_EQ(storage.OpenStream("Empty")->Size(), 0);
    EXPECT_THROW(stream->Write("x", 1), EPTStgException);
}

TEST(Rt_CompoundFileTest, BadInputRaisesClearErrors) {
    const QString folder = testing_support::MakeTempDir();
    const QByteArray good =
        compoundfixture::MakeCompoundFile({{"FileHeader", Pattern(300, 3)}, {"Big", Pattern(9000, 4)}});
    const QString path = testing_support::WriteFile(folder + "/good.bin", good);
    TPTStgStorage storage(path, cStgReadDenyWrite);
    try {
        storage.OpenStream("Missing");
        FAIL();
    } catch (const EPTStgException& e) {
        EXPECT_EQ(e.Message(), "STG: \"Missing\" could not be found.");
    }
    try {
        storage.OpenStream(QString(32, u'N'));
        FAIL();
    } catch (const EPTStgException& e) {
        EXPECT_TRUE(e.Message().startsWith("STG: Name greater than 31 characters - \"NNN"));
    }

    EXPECT_THROW(TPTStgStorage(folder + "/none.bin", cStgReadDenyWrite), EPTStgException);
    EXPECT_FALSE(TPTStgStorage::IsStorageFile(testing_support::WriteFile(folder + "/plain.txt", "hello")));
    EXPECT_THROW(TPTStgStorage(folder + "/plain.txt", cStgReadDenyWrite), EPTStgException);

    // Cut anywhere, or with damaged bytes, the file is refused or read; never a crash.
    for (qsizetype cut : {qsizetype(8), qsizetype(511), qsizetype(600), good.size() / 2, good.size() - 1}) {
        const QString cutPath = testing_support::WriteFile(folder + "/cut.bin", good.left(cut));
        try {
            TPTStgStorage damaged(cutPath, cStgReadDenyWrite);
            for (const QString& name : damaged.StreamNames())
                damaged.OpenStream(name);
            ADD_FAILURE() << "a file cut at " << cut << " was read whole";
        } catch (const EPTStgException& e) {
            EXPECT_TRUE(e.Message().startsWith("STG: "));
        }
    }
    QRandomGenerator random(7);
    for (int round = 0; round < 300; ++round) {
        QByteArray bad = good;
        for (int i = 0; i < 4; ++i)
            bad[random.bounded(int(bad.size()))] = char(random.bounded(256));
        bad.replace(0, 8, good.left(8));
        const QString badPath = testing_support::WriteFile(folder + "/bad.bin", bad);
        try {
            TPTStgStorage damaged(badPath, cStgReadDenyWrite);
            for (const QString& name : damaged.StreamNames())
                damaged.OpenStream(name.left(31));
        } catch (const EPTStgException&) {}
    }
}

// The message and code of what opening the path raises; empty when it opens.
std::pair<QString, uint32_t> OpenError(const TPTStgStorage& Storage, const QString& Path) {
    try {
        Storage.OpenStream(Path);
        return {};
    } catch (const EPTStgException& e) {
        return {e.Message(), e.Code};
    }
}

TEST(Rt_CompoundFileTest, StreamsInSubStoragesAreFoundByTheirPath) {
    const QByteArray deep = Pattern(5000, 5), shallow = Pattern(40, 6);
    const QString path =
        testing_support::WriteFile(testing_support::MakeTempDir() + "/deep.bin",
                                   compoundfixture::MakeCompoundFile({{"FileHeader", "root header"},
                                                                      {"Lib\\Cells\\Data", deep},
                                                                      {"Lib\\Header", shallow},
                                                                      {"Lib\\Cells\\Empty", {}}}));
    // read-only on disk, asked for reading and writing: it opens all the same
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
    const TPTStgStorage storage(path, 0x12);
    EXPECT_EQ(ReadAll(*storage.OpenStream("lib\\CELLS\\data")), deep);
    EXPECT_EQ(ReadAll(*storage.OpenStream("Lib\\Header")), shallow);
    EXPECT_EQ(storage.OpenStream("Lib\\Cells\\Empty")->Size(), 0);
    EXPECT_EQ(ReadAll(*storage.OpenStream("FileHeader")), "root header");
    EXPECT_EQ(storage.StreamNames(), QStringList{"FileHeader"}) << "the root's streams only";

    const QString longName(32, u'L');
    const struct {
        QString Path;
        QString Message;
        uint32_t Code;
    } failures[] = {
        {"Lib\\Missing", "STG: \"Missing\" could not be found.", cStgErrorFileNotFound},
        {"Nowhere\\Data", "STG: \"Nowhere\" could not be found.", cStgErrorPathNotFound},
        // a storage is no stream, a stream no storage
        {"Lib\\Cells", "STG: \"Cells\" could not be found.", cStgErrorFileNotFound},
        {"FileHeader\\Data", "STG: \"FileHeader\" could not be found.", cStgErrorPathNotFound},
        // the length is checked before any name is looked up, even behind a missing storage
        {"Nowhere\\" + longName, "STG: Name greater than 31 characters - \"" + longName + "\"",
         cStgErrorInvalidName},
        {longName + "\\Data", "STG: Name greater than 31 characters - \"" + longName + "\"",
         cStgErrorInvalidName},
    };
    for (const auto& failure : failures)
        EXPECT_EQ(OpenError(storage, failure.Path), std::make_pair(failure.Message, failure.Code))
            << failure.Path.toStdString();
    EXPECT_EQ(OpenError(storage, QString(31, u'N')).second, cStgErrorFileNotFound)
        << "31 characters are a name";
}

} // namespace
