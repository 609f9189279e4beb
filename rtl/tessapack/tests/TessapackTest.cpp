/*
 * Checks the writing, reading, packing and unpacking of ZIP archives, both byte by byte and
 * against other tools. Most tests send a list of entries through WriteArchive into a QByteArray,
 * which ReadArchive turns back into entries, or which is first patched at known record offsets to
 * act as a damaged archive. A writer needs a fixed order of calls: SetContainer with the stream,
 * Add for the entries, then SetContainer(nullptr), which completes the archive; a writer destroyed
 * without that last call abandons its work. The wrapper tests use temporary folders, and the last
 * one forks and kills child processes, so it needs a POSIX system.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <random>
#include <thread>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "rtl/tessapack/TessapackUnzip.h"
#include "rtl/tessapack/TessapackWrapper.h"
#include "testing/TestSupport.h"

using testing_support::MakeTempDir;
using testing_support::ReadFile;
using testing_support::WriteFile;

namespace {

// Serves as input for WriteArchive, as the result of ReadArchive and as a file to put on disk, so
// that both ends of a round trip compare directly.
struct TEntry {
    QString Name;
    QByteArray Data;
};

// The same seed gives the same bytes on every run, so a failure can be repeated. Plain bytes leave
// deflate nothing to gain; with compressible set each byte is one of eight letters, about 3 bits
// of content in 8, so the data shrinks but stays long.
QByteArray RandomBytes(int size, unsigned seed, bool compressible = false) {
    std::mt19937 rng(seed);
    QByteArray b(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        b[i] = char(compressible ? "abcdefgh"[rng() % 8] : char(rng()));
    return b;
}

// Writes entries into a new archive held in memory.
QByteArray WriteArchive(const std::vector<TEntry>& entries, TTessapackCompressionMethod method = cmDeflated,
                        TTessapackCompressionLevel level = clNormal,
                        const std::function<void(TTessapack&, TTessapackContent&)>& tune = {}) {
    // Declared before the writer and so destroyed after it: the writer holds a pointer to the
    // stream.
    TMemoryStream stream;
    TTessapack writer;
    writer.CompressionMethod = method;
    writer.CompressionLevel = level;
    writer.SetContainer(&stream);
    for (const TEntry& e : entries) {
        TTessapackContent content;
        content.SetName(e.Name);
        content.Data().WriteBuffer(e.Data.constData(), e.Data.size());
        // Runs when name and data are set but before Add, the last moment at which a test can
        // still change the content or the writer for this entry.
        if (tune) tune(writer, content);
        writer.Add(&content);
    }
    // The directory and the end record are complete only after this call, so the bytes must not be
    // taken earlier.
    writer.SetContainer(nullptr);
    return stream.Bytes();
}

std::vector<TEntry> ReadArchive(const QByteArray& bytes) {
    TMemoryStream stream;
    stream.WriteBuffer(bytes.constData(), bytes.size());
    TTessapackUnZip reader;
    reader.SetContainer(&stream);
    std::vector<TEntry> result;
    TTessapackContent content;
    for (int i = 0; i < reader.Count(); ++i) {
        // Extract appends to the data a content already holds; without Clear the second entry
        // would come back with the first one's bytes in front.
        content.Clear();
        reader.Extract(i, &content);
        result.push_back({content.Name(), content.Data().Bytes()});
    }
    return result;
}

// Reads a little-endian number, as ZIP records hold them: the bytes 50 4B 03 04 give 0x04034B50.
// The casts to uint8_t keep bytes from 0x80 up from turning negative, and the top byte is widened
// to uint32_t first because shifting it by 24 as an int could run into the sign bit.
uint32_t U32(const QByteArray& b, int at) {
    return uint8_t(b[at]) | uint8_t(b[at + 1]) << 8 | uint8_t(b[at + 2]) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t U16(const QByteArray& b, int at) {
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}
// Overwrites four bytes in place, lowest first, so the archive keeps its length and all other
// offsets stay valid: 1234 (0x04D2) is written as D2 04 00 00.
void Put32(QByteArray& b, int at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = char(v >> (8 * i));
}
// Searches from the back, because the end record closes the archive and the same four bytes may
// also occur earlier in the data. Without an end record the result is -1, so callers must pass a
// complete archive.
int EndRecordAt(const QByteArray& b) {
    return int(b.lastIndexOf(QByteArray("PK\x05\x06", 4)));
}
// Offset 16 of the end record holds the directory's position counted from the start of the
// archive. It is an index into these bytes only when nothing stands in front of the archive.
int DirectoryAt(const QByteArray& b) {
    return int(U32(b, EndRecordAt(b) + 16));
}

// Runs a program; an empty optional when it is not installed.
struct TRun {
    // True only when the program was found and also ended within the minute RunTool waits;
    // ExitCode and Output mean something only then.
    bool Present = false;
    int ExitCode = -1;
    QString Output;
};
TRun RunTool(const QString& program, const QStringList& arguments, const QString& folder = QString()) {
    TRun r;
    if (QStandardPaths::findExecutable(program).isEmpty()) return r;
    QProcess p;
    if (!folder.isEmpty()) p.setWorkingDirectory(folder);
    // Error output is merged in, so that Output shows a tool's complaints when an expectation
    // fails.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    r.Present = p.waitForFinished(60000);
    r.ExitCode = p.exitCode();
    r.Output = QString::fromUtf8(p.readAll());
    return r;
}

// Passes only when f raises E, or a class derived from it, with exactly this message. The handler
// for E must stand before the one for Exception, which would otherwise take E as well. Anything
// not derived from Exception goes on to the test framework.
template <class E> void ExpectRaises(const std::function<void()>& f, const QString& message) {
    try {
        f();
        ADD_FAILURE() << "nothing raised, expected " << message.toStdString();
    } catch (const E& e) {
        EXPECT_EQ(e.Message(), message);
    } catch (const Exception& e) {
        ADD_FAILURE() << "wrong class, message " << e.Message().toStdString();
    }
}

// Three different loads: 3400 bytes of repeated text that deflate shrinks well, 70000 random bytes
// that it cannot shrink and that exceed its 32 KiB window, and a single byte. The middle name
// carries a folder, so tests that need flat names take entries 0 and 2.
const std::vector<TEntry> cSample = {
    {"config", QByteArray("alpha beta gamma\n").repeated(200)},
    {"sub\\data.bin", RandomBytes(70000, 7)},
    {"notes.txt", "x"},
};

} // namespace

// The end record has 22 fixed bytes: the signature and 18 bytes of disk numbers, entry counts,
// directory size, directory offset and comment length, all zero here.
TEST(Tessapack, EmptyArchiveIsTheBareEndRecord) {
    const QByteArray bytes = WriteArchive({});
    EXPECT_EQ(bytes, QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
    EXPECT_TRUE(ReadArchive(bytes).empty());
}

// Storing "hello" uncompressed makes each offset computable by hand. The local part takes 30 + 7
// (name) + 2 (extra field) + 5 (data) = 44 bytes, the directory record 46 + 7 + 4 + 2 = 59, so the
// end record starts at 103 and the archive has 125 bytes.
TEST(Tessapack, RecordsLaidOutByteForByte) {
    // The odd second is deliberate in its effect: DOS time counts in steps of two seconds, so 31
    // is stored as 15 and read back as 30.
    QDateTime when(QDate(2024, 3, 9), QTime(10, 15, 31));
    const QByteArray bytes =
        WriteArchive({{"a\\b.dat", "hello"}}, cmStored, clTightest, [&](TTessapack& w, TTessapackContent& c) {
            c.DateTime = TDateTime::FromQDateTime(when);
            c.ExtraField = "LX";
            w.ExtraField = "WIDE";
            c.Comment = "cm";
            c.ExternalAttributes = 0x20;
        });
    // Local header, name, the content's extra field, data.
    ASSERT_EQ(U32(bytes, 0), 0x04034B50u);
    EXPECT_EQ(U16(bytes, 4), 20);
    // The level sets these bits even though the entry is stored and not deflated.
    EXPECT_EQ(U16(bytes, 6), 2); // clTightest
    EXPECT_EQ(U16(bytes, 8), 0);
    const uint32_t dos = U32(bytes, 10);
    // The date is in the high half: years since 1980 from bit 9 (2024 gives 44), the month from
    // bit 5, the day below. The low half has the hour from bit 11, the minute from bit 5 and the
    // halved seconds.
    EXPECT_EQ(dos >> 16, uint32_t((44 << 9) | (3 << 5) | 9));
    EXPECT_EQ(dos & 0xFFFF, uint32_t((10 << 11) | (15 << 5) | 15));
    EXPECT_EQ(U32(bytes, 14), 0x3610A686u); // CRC-32 of "hello"
    EXPECT_EQ(U32(bytes, 18), 5u);
    EXPECT_EQ(U32(bytes, 22), 5u);
    EXPECT_EQ(U16(bytes, 26), 7);
    EXPECT_EQ(U16(bytes, 28), 2);
    EXPECT_EQ(bytes.mid(30, 14), QByteArray("a\\b.datLXhello"));
    // Directory record: the writer's extra field, the entry's comment.
    const int dir = 44;
    EXPECT_EQ(DirectoryAt(bytes), dir);
    EXPECT_EQ(U32(bytes, dir), 0x02014B50u);
    // From here the offsets are those of the directory record: version made by at 4, version
    // needed at 6, CRC at 16, lengths of extra field and comment at 30 and 32, external attributes
    // at 38, and the position of the local header at 42, which is 0 for the first entry.
    EXPECT_EQ(U16(bytes, dir + 4), 0);
    EXPECT_EQ(U16(bytes, dir + 6), 20);
    EXPECT_EQ(U32(bytes, dir + 16), 0x3610A686u);
    EXPECT_EQ(U16(bytes, dir + 30), 4);
    EXPECT_EQ(U16(bytes, dir + 32), 2);
    EXPECT_EQ(U32(bytes, dir + 38), 0x20u);
    EXPECT_EQ(U32(bytes, dir + 42), 0u);
    EXPECT_EQ(bytes.mid(dir + 46, 13), QByteArray("a\\b.datWIDEcm"));
    const int end = dir + 46 + 13;
    EXPECT_EQ(EndRecordAt(bytes), end);
    // The end record gives the directory's size at offset 12, here the single record of 46 + 13
    // bytes.
    EXPECT_EQ(U32(bytes, end + 12), 59u);
    EXPECT_EQ(bytes.size(), end + 22);

    TMemoryStream s;
    s.WriteBuffer(bytes.constData(), bytes.size());
    TTessapackUnZip reader;
    reader.SetContainer(&s);
    TTessapackContent c;
    reader.Extract(0, &c);
    EXPECT_EQ(c.Name(), "a\\b.dat");
    EXPECT_EQ(c.ExtraField, QByteArray("WIDE")); // the reader takes the directory record's
    EXPECT_EQ(c.Comment, "cm");
    EXPECT_EQ(c.DateTime.ToQDateTime(), QDateTime(QDate(2024, 3, 9), QTime(10, 15, 30)));
}

// The level shows in bits 1 and 2 of the flags word at offset 6 of the local header. Several
// levels share the value 0, so the word alone does not tell them apart; the sizes checked below
// do.
TEST(Tessapack, FlagsWordFollowsTheLevel) {
    const std::pair<TTessapackCompressionLevel, int> table[] = {
        {clDefault, 0}, {clFastest, 6}, {clFaster, 4}, {clNormal, 0}, {clTightest, 2}, {clNone, 0}};
    const QByteArray data = QByteArray("compress me ").repeated(1000);
    for (auto [level, flags] : table) {
        const QByteArray bytes = WriteArchive({{"f", data}}, cmDeflated, level);
        EXPECT_EQ(U16(bytes, 6), flags) << level;
        EXPECT_EQ(ReadArchive(bytes).at(0).Data, data) << level;
        // This level wraps the data without compressing it. Each stored block adds a small header,
        // so the compressed size, at offset 18, ends up above the 12000 bytes put in.
        if (level == clDefault) {
            EXPECT_GT(U32(bytes, 18), uint32_t(data.size())); // stored blocks
        }
        // Go by the result and not by the name: this level does compress, bringing 12000
        // repetitive bytes below 200.
        if (level == clNone) {
            EXPECT_LT(U32(bytes, 18), 200u);
        }
    }
}

// "Normal" is deflate level 5, its ordinal: the entry holds what zlib makes at that level.
TEST(Tessapack, NormalLevelIsDeflateLevelFive) {
    const QByteArray data = RandomBytes(200000, 9, true);
    const QByteArray bytes = WriteArchive({{"f", data}}, cmDeflated, clNormal);
    z_stream z{};
    // Window bits of -15 ask for a raw deflate stream without zlib header and checksum, the form a
    // ZIP entry holds. The other parameters must match the writer's too, since the comparison
    // below is byte for byte.
    ASSERT_EQ(deflateInit2(&z, 5, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // A buffer of deflateBound's size lets a single deflate call with Z_FINISH take in all the
    // input; that is why Z_STREAM_END can be demanded at once.
    QByteArray expected(int(deflateBound(&z, uLong(data.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(expected.data());
    z.avail_out = uInt(expected.size());
    ASSERT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    expected.truncate(int(z.total_out));
    deflateEnd(&z);
    const int dataStart = 30 + U16(bytes, 26) + U16(bytes, 28);
    EXPECT_EQ(U32(bytes, 18), uint32_t(expected.size()));
    // Compared inside EXPECT_TRUE, so a failure does not print both long byte strings.
    EXPECT_TRUE(bytes.mid(dataStart, expected.size()) == expected);
}

// Fields out of range are pulled to the nearest valid value: month 0 becomes 1, month 13 becomes
// 12, and February 30 becomes the 29th or 28th depending on the year. Minutes and seconds stop at
// 59. Hours differ: 25 becomes 0 on the same day, while exactly 24:00:00 is midnight of the next
// day.
TEST(Tessapack, DosDateTimeDecodingRepairsFields) {
    struct Case {
        int Year, Month, Day, Hour, Minute, Second;
        QDateTime Expected;
    } table[] = {
        {1980, 0, 0, 0, 0, 0, QDateTime(QDate(1980, 1, 1), QTime(0, 0))},
        {2001, 13, 31, 12, 0, 0, QDateTime(QDate(2001, 12, 31), QTime(12, 0))},
        {2024, 2, 30, 1, 2, 4, QDateTime(QDate(2024, 2, 29), QTime(1, 2, 4))},
        {2023, 2, 30, 0, 0, 0, QDateTime(QDate(2023, 2, 28), QTime(0, 0))},
        {2010, 5, 5, 25, 61, 62, QDateTime(QDate(2010, 5, 5), QTime(0, 59, 59))},
        {2010, 5, 5, 24, 0, 0, QDateTime(QDate(2010, 5, 6), QTime(0, 0))},
    };
    for (const Case& c : table) {
        // Packed by hand, because a valid date and time type could not hold these values. Each
        // still fits its bit field: second 62 is stored as 31, the most that 5 bits hold.
        const uint32_t date = uint32_t((c.Year - 1980) << 9 | c.Month << 5 | c.Day);
        const uint32_t time = uint32_t(c.Hour << 11 | c.Minute << 5 | c.Second / 2);
        EXPECT_EQ(DosDateTimeToDateTime(date << 16 | time).ToQDateTime(), c.Expected)
            << c.Year << "-" << c.Month;
    }
    // Seven bits of year reach from 1980 to 2107; a date on either side of that range is encoded
    // as 0.
    EXPECT_EQ(DateTimeToDosDateTime(TDateTime::FromQDateTime(QDateTime(QDate(1979, 6, 1), QTime(8, 0)))), 0u);
    EXPECT_EQ(DateTimeToDosDateTime(TDateTime::FromQDateTime(QDateTime(QDate(2108, 1, 1), QTime(8, 0)))), 0u);
}

TEST(Tessapack, RoundTripOfThreeMebibytesReportsProgress) {
    const QByteArray big = RandomBytes(3 * 1048576, 11, true);
    for (auto method : {cmStored, cmDeflated}) {
        std::vector<int> percents;
        // Stands outside the inner block, so that it outlives the writer and can be read after the
        // writer is gone.
        TMemoryStream stream;
        {
            TTessapack writer;
            writer.CompressionMethod = method;
            writer.CompressionLevel = clFast;
            writer.OnProgress = [&](TTessapackBase*, const QString& name, int32_t p) {
                EXPECT_EQ(name, "big.bin");
                percents.push_back(p);
            };
            writer.SetContainer(&stream);
            TTessapackContent content;
            content.SetName("big.bin");
            content.Data().WriteBuffer(big.constData(), big.size());
            writer.Add(&content);
            EXPECT_TRUE(content.Name().isEmpty()); // cleared for reuse
            writer.SetContainer(nullptr);
        }
        // Must be an ASSERT: front and back of an empty vector are undefined. Three calls at least
        // means there is progress between the 0 at the start and the 100 at the end.
        ASSERT_GE(percents.size(), 3u);
        EXPECT_EQ(percents.front(), 0);
        EXPECT_EQ(percents.back(), 100);
        const auto back = ReadArchive(stream.Bytes());
        ASSERT_EQ(back.size(), 1u);
        EXPECT_TRUE(back[0].Data == big) << method;
    }
}

// Two archives are needed because unzip warns about backslashes in names: the flat one must pass
// with exit code 0, the full sample may end with 1. A missing unzip skips only its own part, so
// the Python check still runs.
TEST(Tessapack, AcceptedByUnzipAndPythonWithTheSameListing) {
    const QString dir = MakeTempDir();
    const QString path = WriteFile(dir + "/t.zip", WriteArchive(cSample));
    std::vector<TEntry> flat = {cSample[0], cSample[2]};
    const QString flatPath = WriteFile(dir + "/flat.zip", WriteArchive(flat, cmStored));

    const TRun unzip = RunTool("unzip", {"-t", flatPath});
    if (!unzip.Present) {
        GTEST_LOG_(WARNING) << "unzip is not installed: the unzip -t check is skipped";
    } else {
        EXPECT_EQ(unzip.ExitCode, 0) << unzip.Output.toStdString();
        EXPECT_TRUE(unzip.Output.contains("No errors detected")) << unzip.Output.toStdString();
        // Backslash names draw a warning (exit code 1) but must still test clean.
        const TRun withFolders = RunTool("unzip", {"-t", path});
        EXPECT_LE(withFolders.ExitCode, 1) << withFolders.Output.toStdString();
        EXPECT_TRUE(withFolders.Output.contains("No errors detected")) << withFolders.Output.toStdString();
    }

    // testzip reads every entry and checks its CRC; a bad one fails the assert and gives a nonzero
    // exit code. The printed lines have the same form, "name size crc", as those built from the
    // reader's own entries below.
    const TRun python = RunTool("python3", {"-c",
                                            "import sys, zipfile\n"
                                            "z = zipfile.ZipFile(sys.argv[1])\n"
                                            "assert z.testzip() is None\n"
                                            "for i in z.infolist(): print(i.filename, i.file_size, i.CRC)\n",
                                            path});
    if (!python.Present) GTEST_SKIP() << "python3 is not installed: the zipfile check is skipped";
    ASSERT_EQ(python.ExitCode, 0) << python.Output.toStdString();
    QStringList expected;
    TMemoryStream s;
    const QByteArray bytes = ReadFile(path);
    s.WriteBuffer(bytes.constData(), bytes.size());
    TTessapackUnZip reader;
    reader.SetContainer(&s);
    for (int i = 0; i < reader.Count(); ++i) {
        const auto& e = reader.Entry(i);
        expected << QStringLiteral("%1 %2 %3").arg(e.FileName).arg(e.UncompressedSize).arg(e.CRC32);
        EXPECT_EQ(e.UncompressedSize, uint32_t(cSample[size_t(i)].Data.size()));
    }
    // trimmed drops the final line break, which would otherwise give an empty extra item after the
    // split.
    EXPECT_EQ(python.Output.trimmed().split('\n'), expected);
}

TEST(Tessapack, ReadsArchivesOfOtherToolsByteExact) {
    const QString dir = MakeTempDir();
    // The files on disk use "/" while cSample says "sub\data.bin"; the lookups by name below
    // therefore also check that the reader turns the separators round.
    WriteFile(dir + "/src/config", cSample[0].Data);
    WriteFile(dir + "/src/sub/data.bin", cSample[1].Data);
    WriteFile(dir + "/src/notes.txt", cSample[2].Data);
    const auto check = [&](const QString& archive, const QString& tool) {
        const auto entries = ReadArchive(ReadFile(archive));
        // Looked up by name and not by position, since zip -r adds an entry for the folder itself.
        // A missing name yields empty data here, which fails the comparison because no sample is
        // empty.
        std::map<QString, QByteArray> got;
        for (const auto& e : entries)
            got[e.Name] = e.Data;
        for (const TEntry& e : cSample)
            EXPECT_TRUE(got[e.Name] == e.Data) << tool.toStdString() << " " << e.Name.toStdString();
    };
    bool anyTool = false;
    for (const QString& level : {QStringLiteral("-0"), QStringLiteral("-9")}) {
        const QString archive = dir + "/zip" + level + ".zip";
        // Run inside the source folder with relative names, so that the entries are not named by
        // the temporary path. Level -0 stores, -9 deflates as hard as it can.
        const TRun zip =
            RunTool("zip", {"-q", "-r", level, archive, "config", "sub", "notes.txt"}, dir + "/src");
        if (!zip.Present) continue;
        anyTool = true;
        ASSERT_EQ(zip.ExitCode, 0) << zip.Output.toStdString();
        check(archive, "zip " + level);
        // Its folder entries become folders when unpacked.
        UnpackTessapackToFolder(archive, dir + "/unzipped" + level);
        EXPECT_EQ(ReadFile(dir + "/unzipped" + level + "/sub/data.bin"), cSample[1].Data);
    }
    for (const char* method : {"ZIP_STORED", "ZIP_DEFLATED"}) {
        const QString archive = dir + "/py-" + method + ".zip";
        const TRun python =
            RunTool("python3",
                    {"-c",
                     QStringLiteral("import sys, zipfile\n"
                                    "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.%1) as z:\n"
                                    "    for n in ('config', 'sub/data.bin', 'notes.txt'): z.write(n)\n")
                         .arg(method),
                     archive},
                    dir + "/src");
        if (!python.Present) continue;
        anyTool = true;
        ASSERT_EQ(python.ExitCode, 0) << python.Output.toStdString();
        check(archive, method);
    }
    // One tool is enough for a valid run; the test counts as skipped only when not a single
    // archive was made.
    if (!anyTool) GTEST_SKIP() << "neither zip nor python3 is installed: nothing to compare with";
}

TEST(Tessapack, ReadsArchiveWithLeadingBytesAndTheNearestEndRecord) {
    const QByteArray bytes = WriteArchive(cSample);
    TMemoryStream s;
    const QByteArray prefixed = QByteArray("LEADING!") + bytes;
    s.WriteBuffer(prefixed.constData(), prefixed.size());
    TTessapackUnZip reader;
    reader.SetContainer(&s);
    // The recorded offsets still count from the archive's own start, so the reader has to find the
    // 8 bytes of "LEADING!" itself and add them to each position.
    EXPECT_EQ(reader.StartOffset(), 8);
    EXPECT_EQ(ReadArchive(prefixed).at(1).Data, cSample[1].Data);

    // An archive whose comment holds another end signature: the later one wins.
    TMemoryStream t;
    {
        TTessapack w;
        w.SetContainer(&t);
        w.Comment = QString::fromLatin1(QByteArray("PK\x05\x06", 4));
        w.SetContainer(nullptr);
    }
    QByteArray twice = t.Bytes() + WriteArchive(cSample).mid(0); // a second archive after it
    // The first archive has no entries, so the three entries found can come only from the second
    // one.
    EXPECT_EQ(ReadArchive(twice).size(), cSample.size());
}

TEST(Tessapack, DamagedArchivesAreRefused) {
    const QByteArray good = WriteArchive({{"stored", "stored payload"}}, cmStored);
    const QByteArray deflated = WriteArchive({{"d", QByteArray("deflated payload ").repeated(50)}});
    const int dir = DirectoryAt(good);
    const int end = EndRecordAt(good);
    const int deflatedDir = DirectoryAt(deflated);
    // The deflated entry with the second half of its data lost (offsets and sizes kept
    // consistent, so that only the data is short).
    QByteArray cut = deflated;
    {
        // Of a compressed size of, say, 41, the first 20 bytes stay and 21 are lost. The data
        // starts at 31, after the 30-byte header and the one-letter name.
        const uint32_t size = U32(cut, deflatedDir + 20);
        const int lost = int(size) - int(size) / 2;
        cut.remove(30 + 1 + int(size) / 2, lost);
        // The end record has moved, so it is searched again after the removal. Its directory
        // offset and the compressed size in the moved directory record (offset 20) both shrink by
        // the lost bytes; the uncompressed size keeps its old value.
        Put32(cut, EndRecordAt(cut) + 16, uint32_t(deflatedDir - lost));
        Put32(cut, deflatedDir - lost + 20, size - uint32_t(lost));
    }
    // Takes the archive by value, so every case patches a copy of its own and the intact original
    // serves the next one.
    const auto with32 = [](QByteArray b, std::initializer_list<std::pair<int, uint32_t>> patches) {
        for (auto [at, value] : patches)
            Put32(b, at, value);
        return b;
    };
    const auto with8 = [](QByteArray b, std::initializer_list<std::pair<int, char>> patches) {
        for (auto [at, value] : patches)
            b[at] = value;
        return b;
    };
    struct Case {
        const char* What;
        QByteArray Bytes;
        std::function<void(const std::function<void()>&)> Expect;
    };
    // The first argument matters only for its type, which picks the exception class for
    // ExpectRaises; its value is not used. The message is captured by value because the returned
    // function is called later, from the table.
    const auto raises = [](auto exceptionTag, QString message) {
        return [=](const std::function<void()>& f) { ExpectRaises<decltype(exceptionTag)>(f, message); };
    };
    const QString premature = "Premature end of stream";
    const QString badMethod = "Invalid Compression Compression Method";
    // Patches per record: in the local header 2 is a signature byte and 8 the method, and 36 is
    // the first data byte (30 + 6 for "stored"). In the directory 8 is the flags, 10 the method,
    // 16 the CRC, 20 and 24 the compressed and uncompressed size. In the end record 4 is the disk
    // number, 8 the entry count of this disk, 16 the directory offset. "stored payload" has 14
    // bytes, so a size of 15 asks for one too many.
    const Case table[] = {
        {"four bytes", QByteArray("PK\x05\x06", 4), raises(EEndOfStream(""), "Does not have enough data")},
        {"no end record", QByteArray(100, 'x'),
         raises(EInvalidRepository(""), "Invalid Repository Position")},
        {"damaged data (stored)", with8(good, {{36, 'S'}}), raises(EInvalidCRC(""), "Invalid CRC")},
        {"damaged CRC (deflated)", with32(deflated, {{deflatedDir + 16, 1234}}),
         raises(EInvalidCRC(""), "Invalid CRC")},
        {"wrong local signature", with8(good, {{2, 9}}),
         raises(EInvalidMagic(""), "Invalid Container Magic")},
        {"wrong directory signature", with8(good, {{dir + 3, 9}}),
         raises(EInvalidRepository(""), "Invalid Repository Header Magic")},
        {"method differs", with8(good, {{dir + 10, 8}}), raises(EInvalidCompressionMethod(""), badMethod)},
        {"method 12", with8(good, {{8, 12}, {dir + 10, 12}}),
         raises(EInvalidCompressionMethod(""), badMethod)},
        {"spanned", with8(good, {{end + 4, 1}}),
         raises(EInvalidRepository(""), "Invalid Repository Current Disk Index. Spanning is not supported")},
        {"entry counts differ", with8(good, {{end + 8, 2}}),
         raises(EInvalidRepository(""), "Container: Invalid Repository Entry Count")},
        {"directory beyond the end record", with32(good, {{end + 16, 9999}}),
         raises(EInvalidRepository(""), "Container: Invalid  Repository Position")},
        {"stored size above its data", with32(good, {{dir + 24, 15}}), raises(EEndOfStream(""), premature)},
        // Sizes that run past the end of the file, as in an archive cut short.
        {"truncated entry", with32(good, {{dir + 20, 5000}, {dir + 24, 5000}}),
         raises(EEndOfStream(""), premature)},
        {"truncated deflated entry", cut, raises(EEndOfStream(""), premature)},
        {"encrypted deflated", with8(deflated, {{deflatedDir + 8, 1}}),
         raises(EInvalidPassword(""), "Encrypted data is not supported")},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.What);
        // ReadArchive both opens the archive and extracts all entries, so damage may be noticed at
        // either stage.
        c.Expect([&] { ReadArchive(c.Bytes); });
    }
}

TEST(Tessapack, ContentNamesFollowTheirRules) {
    TTessapackContent c;
    c.SetName("a\\b.txt");
    EXPECT_EQ(c.Name(), "a\\b.txt");
    c.SetName("x/y");
    EXPECT_EQ(c.Name(), "x\\y");
    // A lone "-" is accepted without an error but leaves the name empty; only Add refuses it, as
    // shown below.
    c.SetName("-");
    EXPECT_EQ(c.Name(), "");
    for (const QString& bad : QStringList{"what?", "c:x", "a*b", "tab\there"})
        ExpectRaises<EInvalidContent>([&] { c.SetName(bad); }, "Invalid Content name: " + bad);

    TMemoryStream s;
    TTessapack writer;
    writer.SetContainer(&s);
    TTessapackContent dash;
    dash.SetName("-");
    // The data must not be empty here: a content without data is dropped silently and would not
    // reach the name error.
    dash.Data().WriteBuffer("x", 1);
    ExpectRaises<EInvalidContent>([&] { writer.Add(&dash); }, "Content name can not be blank");
    ExpectRaises<EInvalidContent>([&] { writer.Add(nullptr); }, "Content event must be assigned");
    // Names are 8-bit text: a character the code page lacks is refused, not turned into "?".
    TTessapackContent foreign;
    foreign.SetName(QString::fromUtf8("\xE6\x97\xA5.txt"));
    foreign.Data().WriteBuffer("x", 1);
    ExpectRaises<EInvalidContent>([&] { writer.Add(&foreign); },
                                  "Invalid Content name: " + QString::fromUtf8("\xE6\x97\xA5.txt"));
    TTessapackContent euro;
    euro.SetName(QString::fromUtf8("\xE2\x82\xAC.txt")); // the euro sign is in the code page
    euro.Data().WriteBuffer("e", 1);
    writer.Add(&euro);

    // Empty data is dropped silently; two contents named alike before Add both go in.
    TTessapackContent empty;
    empty.SetName("data.bin");
    writer.Add(&empty);
    // These contents are not bound to the writer when they are named, so SetName has nothing to
    // compare with, and Add accepts the duplicate.
    for (int i = 0; i < 2; ++i) {
        TTessapackContent same;
        same.SetName("twice");
        same.Data().WriteBuffer("y", 1);
        writer.Add(&same);
    }
    // Named while bound to the writer: the writer refuses a name it already holds.
    TTessapackContent bound;
    bound.SetOwner(&writer);
    // The writer holds "twice", so the refusal of "TWICE" shows that names are compared without
    // regard to case.
    ExpectRaises<EInvalidContent>([&] { bound.SetName("TWICE"); }, "Content already in the Container");
    bound.SetOwner(nullptr);
    writer.SetContainer(nullptr);
    const auto back = ReadArchive(s.Bytes());
    // The euro entry and the two named "twice"; neither the refused contents nor the empty one
    // left a trace.
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0].Name, QString::fromUtf8("\xE2\x82\xAC.txt"));
    EXPECT_EQ(back[2].Name, "twice");
}

TEST(Tessapack, ExtractChecksIndexAndAppendsToTheContent) {
    TMemoryStream s;
    const QByteArray bytes = WriteArchive(cSample);
    s.WriteBuffer(bytes.constData(), bytes.size());
    TTessapackUnZip reader;
    TTessapackContent c;
    ExpectRaises<EInvalidContainer>([&] { reader.Extract(0, &c); }, "Container must be assigned");
    reader.SetContainer(&s);
    // With three entries the valid indexes are 0 to 2, so 3 is the first one past the end.
    ExpectRaises<EInvalidIndex>([&] { reader.Extract(3, &c); }, "Invalid Index");
    ExpectRaises<EInvalidIndex>([&] { reader.Extract(-1, &c); }, "Invalid Index");
    ExpectRaises<EInvalidContent>([&] { reader.Extract(0, nullptr); }, "Content must be assigned");
    c.Data().WriteBuffer("head:", 5);
    reader.Extract(2, &c);
    EXPECT_EQ(c.Data().Bytes(), QByteArray("head:x"));
    // The position is back at the start, so a caller can read the whole data at once, including
    // what was there before the extraction.
    EXPECT_EQ(c.Data().Position(), 0);
}

// A writer bound to a stream that already holds an archive continues it. New entries go where the
// old directory began, so everything in front of that point must stay as it was, and the directory
// is written anew behind them.
TEST(Tessapack, AppendingKeepsOldEntriesFirstAndUnchanged) {
    const QByteArray first = WriteArchive({cSample[0], cSample[1]});
    TMemoryStream s;
    s.WriteBuffer(first.constData(), first.size());
    {
        TTessapack writer;
        writer.CompressionMethod = cmDeflated;
        writer.SetContainer(&s);
        TTessapackContent c;
        c.SetName("new");
        c.Data().WriteBuffer("appended", 8);
        writer.Add(&c);
        writer.SetContainer(nullptr);
    }
    const QByteArray after = s.Bytes();
    EXPECT_EQ(after.left(DirectoryAt(first)), first.left(DirectoryAt(first)));
    const auto back = ReadArchive(after);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0].Data, cSample[0].Data);
    EXPECT_EQ(back[2].Name, "new");
    EXPECT_EQ(back[2].Data, QByteArray("appended"));

    // An archive behind leading bytes takes new entries too, its offsets still counted
    // from its own start.
    const QByteArray prefixed = QByteArray("LEAD") + first;
    TMemoryStream t;
    t.WriteBuffer(prefixed.constData(), prefixed.size());
    {
        TTessapack writer;
        writer.SetContainer(&t);
        TTessapackContent c;
        c.SetName("new");
        c.Data().WriteBuffer("more", 4);
        writer.Add(&c);
        writer.SetContainer(nullptr);
    }
    const auto again = ReadArchive(t.Bytes());
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(again[0].Data, cSample[0].Data);
    EXPECT_EQ(again[2].Data, QByteArray("more"));
}

namespace {
// A stream that accepts only so many bytes, as a full disk would.
class TLimitedStream : public TMemoryStream {
public:
    explicit TLimitedStream(int64_t limit)
        : FLimit(limit) {}
    // Takes what fits below the limit and returns the shorter count, as a stream on a full disk
    // does. The limit applies to the position and not to the total written, so going back and
    // overwriting earlier bytes still works. With a limit of 1049076 and a position of 1048576,
    // 500 bytes go in; past the limit, none.
    int64_t Write(const void* Buffer, int64_t Count) override {
        const int64_t room = std::max<int64_t>(0, FLimit - Position());
        return TMemoryStream::Write(Buffer, std::min(Count, room));
    }
    int64_t FLimit;
};
} // namespace

TEST(Tessapack, FailedEntryIsNotRecordedAsComplete) {
    const QByteArray big = RandomBytes(2 * 1048576, 3);
    // Closed after the failure: the archive holds only the complete entries.
    {
        // Room for the small entry and more than 1 MiB of the 2 MiB one, so the failure comes in
        // the middle of the data and not at the header.
        TLimitedStream s(1048576 + 500);
        TTessapack writer;
        writer.CompressionMethod = cmStored;
        writer.SetContainer(&s);
        TTessapackContent ok, tooBig;
        ok.SetName("ok");
        ok.Data().WriteBuffer("fine", 4);
        writer.Add(&ok);
        tooBig.SetName("big");
        tooBig.Data().WriteBuffer(big.constData(), big.size());
        ExpectRaises<EInvalidStream>([&] { writer.Add(&tooBig); }, "Unable to Write to stream");
        EXPECT_FALSE(writer.Contains("big"));
        // Closing must still succeed on the full stream, so the directory has to go where the
        // failed entry began, over its partial data.
        writer.SetContainer(nullptr);
        const auto back = ReadArchive(s.Bytes());
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0].Name, "ok");
    }
    // Destroyed after the failure: nothing that reads as an archive is left behind.
    {
        TLimitedStream s(1048576 + 500);
        {
            TTessapack writer;
            writer.SetContainer(&s);
            TTessapackContent c;
            c.SetName("big");
            c.Data().WriteBuffer(big.constData(), big.size());
            EXPECT_THROW(writer.Add(&c), EInvalidStream);
        }
        EXPECT_THROW(ReadArchive(s.Bytes()), Exception);
    }
    // Appending, destroyed after the failure: the original archive is back.
    {
        const QByteArray original = WriteArchive({cSample[0]});
        // The original fits, and so does the beginning of a new entry, but never the whole of it:
        // the random data does not shrink.
        TLimitedStream s(original.size() + 200);
        s.WriteBuffer(original.constData(), original.size());
        {
            TTessapack writer;
            writer.SetContainer(&s);
            TTessapackContent c;
            c.SetName("big");
            c.Data().WriteBuffer(big.constData(), big.size());
            EXPECT_THROW(writer.Add(&c), EInvalidStream);
        }
        // The new entry had already been written over the old directory, so the writer's
        // destructor has to put those bytes back and cut off the rest.
        EXPECT_EQ(s.Bytes(), original);
    }
}

TEST(TessapackWrapper, PacksFilesAndFoldersAndUnpacksThem) {
    const QString dir = MakeTempDir();
    WriteFile(dir + "/w/config", "configuration");
    WriteFile(dir + "/w/code", RandomBytes(5000, 1));
    WriteFile(dir + "/other/config", "second");
    WriteFile(dir + "/w/empty", "");
    PackFilesToTessapack(dir + "/files.tpk",
                         {dir + "/w/config", dir + "/w/code", dir + "/other/config", dir + "/w/empty"});
    // Four files go in and three come out: the empty one is skipped, while both files named config
    // are kept in the order given.
    const auto files = ReadArchive(ReadFile(dir + "/files.tpk"));
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].Name, "config");
    EXPECT_EQ(files[1].Name, "code");
    EXPECT_EQ(files[2].Data, QByteArray("second"));
    EXPECT_EQ(U16(ReadFile(dir + "/files.tpk"), 8), 8); // deflated

    PackFilesToTessapack(dir + "/none.tpk", {});
    EXPECT_EQ(ReadFile(dir + "/none.tpk").size(), 22);
    UnpackTessapackToFolder(dir + "/none.tpk", dir + "/nothing");
    // An archive without entries creates nothing, not even the destination folder.
    EXPECT_FALSE(QFileInfo::exists(dir + "/nothing"));

    WriteFile(dir + "/tree/a.txt", "A");
    WriteFile(dir + "/tree/sub/b.txt", "B");
    WriteFile(dir + "/tree/.hidden", "H");
    QDir().mkpath(dir + "/tree/emptyfolder");
    PackFolderToTessapack(dir + "/tree.tpk", dir + "/tree");
    std::vector<QString> names;
    for (const auto& e : ReadArchive(ReadFile(dir + "/tree.tpk")))
        names.push_back(e.Name);
    // Hidden files are included, and the empty folder leaves no entry, so it cannot come back on
    // unpacking.
    EXPECT_EQ(names, (std::vector<QString>{".hidden", "a.txt", "sub\\b.txt"}));
    UnpackTessapackToFolder(dir + "/tree.tpk", dir + "/out");
    EXPECT_EQ(ReadFile(dir + "/out/sub/b.txt"), QByteArray("B"));
    EXPECT_EQ(ReadFile(dir + "/out/a.txt"), QByteArray("A"));

    WriteFile(dir + "/empty.tpk", "");
    // A file of zero bytes passes as an archive without entries, whereas 300 bytes without an end
    // record raise an error.
    UnpackTessapackToFolder(dir + "/empty.tpk", dir + "/out2");
    EXPECT_FALSE(QFileInfo::exists(dir + "/out2"));
    WriteFile(dir + "/junk.tpk", QByteArray(300, 'j'));
    EXPECT_THROW(UnpackTessapackToFolder(dir + "/junk.tpk", dir + "/out3"), EInvalidRepository);
}

TEST(TessapackWrapper, UnpackingRefusesEntriesOutsideTheTarget) {
    const QString dir = MakeTempDir();
    QDir().mkpath(dir + "/elsewhere");
    QFile::link(dir + "/elsewhere", dir + "/target/../link-target-placeholder"); // no effect
    QDir().mkpath(dir + "/target");
    // A link inside the target that leads out of it: "escape\x.txt" has no ".." and looks harmless
    // as text, so only a look at the real folders can refuse it.
    QFile::link(dir + "/elsewhere", dir + "/target/escape");
    for (const QString& name :
         QStringList{"..\\x.txt", "sub\\..\\..\\x.txt", "\\abs.txt", "/abs2.txt", "escape\\x.txt"}) {
        SCOPED_TRACE(name.toStdString());
        // The writer accepts all these names, so the refusal has to come from the unpacking.
        const QString archive =
            WriteFile(dir + "/evil.tpk", WriteArchive({{"fine.txt", "ok"}, {name, "evil"}}));
        // A "/" turns into "\" when the name is set, so the message shows the archive's form of
        // it: "/abs2.txt" is reported as "\abs2.txt".
        ExpectRaises<EInvalidContent>([&] { UnpackTessapackToFolder(archive, dir + "/target"); },
                                      "Invalid Content name: " + QString(name).replace('/', '\\'));
        EXPECT_FALSE(QFileInfo::exists(dir + "/x.txt"));
        EXPECT_FALSE(QFileInfo::exists(dir + "/elsewhere/x.txt"));
        EXPECT_FALSE(QFileInfo::exists("/abs.txt"));
        EXPECT_EQ(ReadFile(dir + "/target/fine.txt"), QByteArray("ok")); // written before the bad one
    }
}

TEST(TessapackWrapper, FailedPackingLeavesTheOldArchive) {
    const QString dir = MakeTempDir();
    WriteFile(dir + "/a", "first");
    PackFilesToTessapack(dir + "/x.tpk", {dir + "/a"});
    const QByteArray old = ReadFile(dir + "/x.tpk");
    // The missing file comes second, so the failure strikes when the new archive already has an
    // entry.
    EXPECT_THROW(PackFilesToTessapack(dir + "/x.tpk", {dir + "/a", dir + "/missing"}), EFOpenError);
    EXPECT_EQ(ReadFile(dir + "/x.tpk"), old);
    EXPECT_THROW(PackFilesToTessapack(dir + "/new.tpk", {dir + "/missing"}), EFOpenError);
    EXPECT_FALSE(QFileInfo::exists(dir + "/new.tpk"));
    // Just "a" and "x.tpk". Hidden files are counted as well, so a leftover temporary file would
    // show even with a dot in front of its name.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(), 2); // no leftovers
}

namespace {

// Runs Work in a child process and kills it after Delay, unless it ends first; answers
// whether it ran to its end.
bool RunKilledAfter(std::chrono::microseconds Delay, const std::function<void()>& Work) {
    // The child gets a copy of the whole process, so Work can use everything it captured, but what
    // it changes in memory is lost to the parent; only files and the exit code come back.
    const pid_t pid = fork();
    if (pid == 0) {
        try {
            Work();
        } catch (...) {
            _exit(2);
        }
        // _exit ends the child here without running exit handlers or flushing copied output
        // buffers; a return would let it carry on with the remaining tests beside the parent.
        _exit(0);
    }
    EXPECT_GT(pid, 0) << "fork failed";
    // A failed fork gives -1, and it must not reach kill, where -1 means every process this one
    // may signal.
    if (pid <= 0) return false;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + Delay;
    for (;;) {
        // With WNOHANG the call returns 0 while the child runs and its pid once it has ended,
        // which also clears it from the process table.
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) break;
        // Polls at least every 200 microseconds, and sooner when less time is left, so that the
        // kill comes close to the wanted moment.
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(deadline - now, std::chrono::microseconds(200)));
    }
    kill(pid, SIGKILL);
    // Collects the killed child so that no zombie stays behind. It may also have finished between
    // the last poll and the kill; then the status shows a normal exit, and the answer is still
    // true.
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Measures through the same fork and polling that the trials use, so the delays drawn from it
// cover the whole run of a child. The minute is only a bound against hanging.
std::chrono::microseconds TimeOf(const std::function<void()>& Work) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(RunKilledAfter(std::chrono::seconds(60), Work));
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
}

// Two generations of a set of files, of different sizes so that a cut-off file shows.
std::vector<TEntry> Generation(int generation) {
    // Both generations use the same names, so one replaces the other. Their sizes differ by 7919
    // bytes for each file (f0.bin has 607919 in generation 1 and 615838 in 2), and the seeds do
    // not overlap, so old, new and mixed content can be told apart.
    std::vector<TEntry> files;
    for (int i = 0; i < 6; ++i)
        files.push_back(
            {QStringLiteral("f%1.bin").arg(i),
             RandomBytes(600000 + 50000 * i + 7919 * generation, unsigned(100 * generation + i), true)});
    return files;
}

void WriteFolder(const QString& folder, const std::vector<TEntry>& files) {
    for (const TEntry& f : files)
        WriteFile(folder + "/" + f.Name, f.Data);
}

} // namespace

// Killed at any moment, unpacking over existing files leaves each of them old or new and
// whole, and packing over an existing archive leaves the old archive or the new one.
TEST(TessapackWrapper, KilledAtAnyPointLeavesOldOrNewContentWhole) {
    const QString dir = MakeTempDir();
    const std::vector<TEntry> oldFiles = Generation(1), newFiles = Generation(2);
    WriteFolder(dir + "/old", oldFiles);
    WriteFolder(dir + "/new", newFiles);
    PackFolderToTessapack(dir + "/new.tpk", dir + "/new");
    PackFolderToTessapack(dir + "/old.tpk", dir + "/old");
    const QByteArray oldArchive = ReadFile(dir + "/old.tpk");

    // Compares in order, which works because the names f0.bin to f5.bin are already in the order
    // in which the folder is packed.
    const auto sameAs = [](const std::vector<TEntry>& a, const std::vector<TEntry>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].Name != b[i].Name || a[i].Data != b[i].Data) return false;
        return true;
    };
    const std::function<void()> unpack = [&] { UnpackTessapackToFolder(dir + "/new.tpk", dir + "/target"); };
    const std::function<void()> pack = [&] { PackFolderToTessapack(dir + "/target.tpk", dir + "/new"); };
    // Restores the old state before each run; otherwise a finished trial would leave new content
    // in place and the next one would have nothing to replace.
    const auto reset = [&] {
        WriteFolder(dir + "/target", oldFiles);
        WriteFile(dir + "/target.tpk", oldArchive);
    };
    // The timed runs replace existing files too, so they do the same work as the trials.
    reset();
    const auto unpackTime = TimeOf(unpack);
    const auto packTime = TimeOf(pack);

    // Seeded differently on each run, so that repeated runs try other moments; the trace below
    // reports the delay of a failed trial.
    std::mt19937 rng(std::random_device{}());
    int interrupted = 0;
    for (int trial = 0; trial < 12; ++trial) {
        reset();
        const bool unpacking = trial % 2 == 0;
        const auto full = unpacking ? unpackTime : packTime;
        // Reaches up to 110 % of the measured time, so a kill can also fall on the last steps,
        // where the new file takes the old one's place, or come too late. For 60000 us the delay
        // lies between 0 and 66000.
        const auto delay =
            std::chrono::microseconds(std::uniform_int_distribution<int64_t>(0, full.count() * 11 / 10)(rng));
        SCOPED_TRACE((unpacking ? "unpacking, killed after " : "packing, killed after ") +
                     std::to_string(delay.count()) + " us");
        if (!RunKilledAfter(delay, unpacking ? unpack : pack)) ++interrupted;
        if (unpacking) {
            for (size_t i = 0; i < oldFiles.size(); ++i) {
                const QByteArray now = ReadFile(dir + "/target/" + oldFiles[i].Name);
                // Each file is judged by itself: a mix of old and new files is allowed after a
                // kill, but no single file may be a mix.
                EXPECT_TRUE(now == oldFiles[i].Data || now == newFiles[i].Data)
                    << oldFiles[i].Name.toStdString() << " holds " << now.size() << " bytes";
            }
        } else {
            const QByteArray now = ReadFile(dir + "/target.tpk");
            std::vector<TEntry> entries;
            EXPECT_NO_THROW(entries = ReadArchive(now)) << "archive of " << now.size() << " bytes";
            // The archive is one file, so here all entries must belong to the same generation.
            EXPECT_TRUE(sameAs(entries, oldFiles) || sameAs(entries, newFiles));
        }
    }
    // If every child had run to its end, the trials above would have proved nothing about
    // interruption.
    EXPECT_GT(interrupted, 0);
    // The leftovers of killed saves go with the next save of the same file.
    reset();
    unpack();
    pack();
    for (const TEntry& f : newFiles)
        EXPECT_EQ(ReadFile(dir + "/target/" + f.Name), f.Data);
    // Hidden files are counted, so a temporary file of a killed run that still lies in the target
    // would raise the number above six.
    EXPECT_EQ(QDir(dir + "/target").entryList(QDir::Files | QDir::Hidden).size(), int(newFiles.size()));
    const QStringList saving = QDir(dir).entryList({QStringLiteral("*.saving")}, QDir::Files | QDir::Hidden);
    EXPECT_TRUE(saving.isEmpty()) << saving.join(' ').toStdString();
}
