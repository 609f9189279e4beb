// Stored designs of designed instruments: blobs in configuration texts, the design
// archive, design files and on-chip storage, read through the reader.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <zlib.h>

#include "benchware/framework/RT_CustomInstrument_Internal.h"
#include "benchware/framework/tests/FrameworkTestSupport.h"
#include "rtl/idl/KorvoWorkspaceInterfacesStubs.h"
#include "rtl/tessapack/TessapackWrapper.h"

using namespace benchware;
using namespace framework_test;

namespace {

QByteArray Deflate(const QByteArray& Bytes) {
    uLongf size = compressBound(uLong(Bytes.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                        reinterpret_cast<const Bytef*>(Bytes.constData()), uLong(Bytes.size()), 9),
              Z_OK);
    out.truncate(qsizetype(size));
    return out;
}

// "<Name>_Len=n|<Name>_Data=hex" of a blob.
QString Blob(const QString& Name, const QByteArray& Content, bool Lower = false) {
    const QByteArray packed = Deflate(Content);
    QString hex = QString::fromLatin1(packed.toHex());
    if (!Lower) hex = hex.toUpper();
    return QStringLiteral("%1_Len=%2|%1_Data=%3").arg(Name).arg(packed.size()).arg(hex);
}

QByteArray BitmapBytes() {
    QImage image(4, 3, QImage::Format_RGB888);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// The same configuration nested as the value of "ConfigurationParameters".
QString Nested(const QString& Text) {
    QString nested;
    for (const QString& entry : Text.split(u'|')) {
        const qsizetype equals = entry.indexOf(u'=');
        if (!nested.isEmpty()) nested += QStringLiteral("{}");
        nested += entry.left(equals) + u'[' + entry.mid(equals + 1) + u']';
    }
    return QStringLiteral("Other=1|ConfigurationParameters=") + nested;
}

QByteArray ReadFile(const QString& Name) {
    QFile file(Name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The files of an extracted design folder, name to content.
std::map<QString, QByteArray> Extracted(const QString& Archive) {
    QTemporaryDir folder;
    UnpackTessapackToFolder(Archive, folder.path());
    std::map<QString, QByteArray> files;
    for (const QString& name : QDir(folder.path()).entryList(QDir::Files))
        files[name] = ReadFile(folder.filePath(name));
    return files;
}

class TCore : public TInterfacedObject<IKorvoCoreStub> {
public:
    QString Configuration;
    InterfacePtr<IProject> GetFPGAProject() override { return nullptr; }
    QString Export_ToParameterString() override { return Nested(Configuration); }
};

class TWorkbench : public TNonRefCountedObject<IKorvoWorkbenchStub> {
public:
    InterfacePtr<IKorvoCore> Core;
    bool Connected = true;
    LongBool GetIsConnected() override { return Connected ? -1 : 0; }
    InterfacePtr<IKorvoCore> GetCoreFromDevice(const InterfacePtr<IKorvoDevice>&) override { return Core; }
};

// Registers 4 (descriptor and control), 5 (data) and 6 (status) of a storage core.
class TStorageRegister : public TNonRefCountedObject<IProcessorRegisterStub> {
public:
    std::function<uint32_t()> Read;
    std::function<void(uint32_t)> Write;
    uint32_t GetValue() override { return Read ? Read() : 0; }
    void SetValue(uint32_t Value) override {
        if (Write) Write(Value);
    }
};

class TStorageDevice : public TRecordingDevice {
public:
    TStorageRegister Registers[7];
    InterfacePtr<IProcessorRegister> GetProcessorRegister(int32_t Index) override {
        return Index >= 4 && Index <= 6 ? &Registers[Index] : nullptr;
    }
};

class TTestReader : public TCustomInstrumentFileReader {
public:
    TTestReader(IKorvoDevice* ADevice, TWorkbench* AWorkbench)
        : TCustomInstrumentFileReader(ADevice)
        , FWorkbench(AWorkbench) {}

protected:
    InterfacePtr<IKorvoWorkbench> Workbench() override { return FWorkbench; }

private:
    TWorkbench* FWorkbench;
};

const QString cCode = QStringLiteral("Sub Tick\r\n  X = 1\r\nEnd Sub\r\n");

} // namespace

TEST(StoredDesign, ArchivesPlainAndNestedTextsAlike) {
    const QString blobs = Blob("Code", cCode.toLatin1()) + u'|' + Blob("Design", "panel stream", true) +
                          u'|' + Blob("Bitmap", BitmapBytes());
    struct TCase {
        const char* Name;
        QString Text;
        std::map<QString, QByteArray> Expected;
    };
    const TCase cases[] = {
        {"everything, bitmap used",
         "UseBitmap=True|Storage=x.arc|" + blobs,
         {{"config", "UseBitmap=True|Storage=x.arc"},
          {"code", "Sub Tick\r\n  X = 1\r\nEnd Sub\r\n"},
          {"design", "panel stream"},
          {"bitmap", BitmapBytes()}}},
        {"bitmap not used",
         "UseBitmap=False|" + blobs,
         {{"config", "UseBitmap=False"}, {"code", cCode.toLatin1()}, {"design", "panel stream"}}},
        // Empty entries are left out of an archive; the reader gives them back as empty files.
        {"no code, bitmap wanted but absent",
         "Code_Len=0|Code_Data=|UseBitmap=1|Title=T",
         {{"config", "UseBitmap=1|Title=T"}}},
    };
    QTemporaryDir folder;
    for (const TCase& c : cases) {
        for (const QString& text : {c.Text, Nested(c.Text)}) {
            SCOPED_TRACE(std::string(c.Name) + (text == c.Text ? ", plain" : ", nested"));
            const QString archive = folder.filePath("design.arc");
            ConvertStoredDesign(text, archive);
            EXPECT_EQ(Extracted(archive), c.Expected);
        }
    }
}

TEST(StoredDesign, BadBlobsAreRefusedAndTheOldArchiveStays) {
    QTemporaryDir folder;
    const QString archive = folder.filePath("sub/design.arc"); // its folder is made
    ConvertStoredDesign("Title=Old|" + Blob("Design", "old"), archive);
    const QByteArray old = ReadFile(archive);
    const QString good = Blob("Design", "new design");
    const QString bomb = Blob("Design", QByteArray(cMaxStoredBlobSize + 1, '\0'));
    const struct {
        const char* Name;
        QString Text;
        const char* Message;
    } cases[] = {
        {"short data", "Design_Len=40|Design_Data=789C", "fewer than the 80"},
        {"not hexadecimal", QString(good).replace(good.size() - 4, 2, "ZZ"), "not hexadecimal"},
        {"not zlib", "Design_Len=4|Design_Data=01020304", "does not decompress"},
        {"truncated stream", "Design_Len=4|Design_Data=" + QString(good).section("=", 2).left(8),
         "ends before"},
        {"inflates too far", bomb, "inflates past"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            ConvertStoredDesign(c.Text, archive);
            ADD_FAILURE() << "accepted";
        } catch (const EStoredDesignError& e) {
            EXPECT_TRUE(e.Message().contains(QLatin1String(c.Message))) << e.Message().toStdString();
        }
        EXPECT_EQ(ReadFile(archive), old);
    }
    // No key, a non-number or a non-positive length is no blob at all.
    for (const char* text : {"Design_Data=00", "Design_Len=x|Design_Data=00", "Design_Len=-2|Design_Data=00"})
        EXPECT_EQ(LoadStoredDesignStream(text), QByteArray()) << text;
}

TEST(StoredDesign, BareArchiveNameOnlyDeletesThatFile) {
    QTemporaryDir folder;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder.path());
    {
        QFile file("bare.arc");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    ConvertStoredDesign("Title=T|" + Blob("Design", "d"), "bare.arc");
    EXPECT_FALSE(QFile::exists("bare.arc"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList());
    QDir::setCurrent(previous);
}

TEST(StoredDesign, DescriptorAndStatusWords) {
    uint16_t length = 0;
    uint8_t flag = 0, kind = 0, low = 0;
    SplitStorageDescriptor(0x02A51234, length, flag, kind);
    EXPECT_EQ(std::tuple(length, flag, kind), std::tuple(uint16_t(0x1234), uint8_t(0xA5), uint8_t(2)));
    bool b31 = false, b30 = true, b29 = false;
    SplitStatusWord(0xA00000C3, low, b31, b30, b29);
    EXPECT_EQ(std::tuple(low, b31, b30, b29), std::tuple(uint8_t(0xC3), true, false, true));
}

class DesignReader : public ::testing::Test {
protected:
    void SetUp() override {
        Workbench.Core = InterfacePtr<IKorvoCore>(Core = new TCore);
        Device.Registers[4].Read = [this] { return Descriptor; };
    }

    // Loads and answers what the loader saw: the name's kind and the design entry.
    std::pair<bool, QByteArray> Load(TTestReader& Reader) {
        QByteArray seen;
        const bool loaded = Reader.LoadDesign([&](const QString& Name) {
            seen = QFileInfo(Name).isDir() ? ReadFile(Name + "/design") : ReadFile(Name);
            Loaded << Name;
        });
        return {loaded, seen};
    }

    TWorkbench Workbench;
    TCore* Core = nullptr;
    TStorageDevice Device;
    uint32_t Descriptor = 0;
    QStringList Loaded;
};

TEST_F(DesignReader, ConfigurationTextWithoutStorageUsesATemporaryFile) {
    TTestReader reader(&Device, &Workbench);
    Core->Configuration = "Title=T|" + Blob("Design", "from text");
    EXPECT_TRUE(reader.HasChanged());
    EXPECT_EQ(reader.ConfigText, Core->Configuration);
    EXPECT_EQ(Load(reader), std::pair(true, QByteArray("from text")));
    EXPECT_TRUE(reader.StorageFile.isEmpty());
    ASSERT_EQ(Loaded.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(Loaded[0])); // the extracted folder is gone too
}

TEST_F(DesignReader, DesignFileChangesAreNoticedOnce) {
    QTemporaryDir folder;
    TTestReader reader(&Device, &Workbench);
    const QString file = folder.filePath("panel.arc");
    Core->Configuration = "Storage=" + file + "|" + Blob("Design", "in file");
    EXPECT_TRUE(reader.HasChanged());
    EXPECT_EQ(Load(reader), std::pair(true, QByteArray("in file")));
    EXPECT_EQ(reader.StorageFile, file);
    EXPECT_FALSE(reader.HasChanged());
    // A letter's case is a change of the text.
    Core->Configuration.replace("Storage", "storage");
    EXPECT_TRUE(reader.HasChanged());
    Core->Configuration.replace("storage", "Storage");
    EXPECT_TRUE(reader.HasChanged());
    {
        QFile touched(file);
        ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            touched.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    }
    EXPECT_TRUE(reader.HasChanged());
    EXPECT_FALSE(reader.HasChanged());
}

TEST_F(DesignReader, OnChipStorageIsReadWordByWord) {
    Descriptor = 0x01000006; // kind 1, 6 bytes
    std::vector<uint32_t> words = {0x44332211, 0xAAAA6655};
    QStringList writes;
    Device.Registers[4].Write = [&](uint32_t v) { writes << QString::number(v, 16); };
    size_t next = 0;
    Device.Registers[5].Read = [&] {
        EXPECT_EQ(writes, QStringList({"80000000", "0"})); // rewound before the first word
        return words.at(next++);
    };
    struct TRawReader : TTestReader {
        using TTestReader::TTestReader;
        uint8_t GetOptions() override { return 0; } // the image is the design itself
    } reader(&Device, &Workbench);
    reader.ConfigText = "Storage=chip";
    EXPECT_EQ(Load(reader), std::pair(true, QByteArray("\x11\x22\x33\x44\x55\x66")));
    EXPECT_EQ(reader.DataLength, 6u);
    EXPECT_FALSE(QFileInfo::exists(Loaded.value(0)));
}

TEST_F(DesignReader, NothingToLoadOrNoCore) {
    Descriptor = 0x02000000;
    TTestReader reader(&Device, &Workbench);
    reader.ConfigText = "Storage=x";
    EXPECT_EQ(Load(reader).first, false);
    EXPECT_TRUE(Loaded.isEmpty());
    Workbench.Core = nullptr;
    EXPECT_FALSE(reader.HasChanged());
    // A disconnected workbench reads no descriptor: kind 0.
    Workbench.Connected = false;
    reader.ReadStorageDescriptor();
    EXPECT_EQ(reader.StorageKind, 0);
}

TEST_F(DesignReader, ArchivesWithEscapingNamesAreNotFollowed) {
    QTemporaryDir folder;
    // An archive whose entry climbs out of the extraction folder.
    const QString payloadFolder = folder.filePath("payload");
    QDir().mkpath(payloadFolder + "/inner");
    {
        QFile design(payloadFolder + "/inner/design");
        ASSERT_TRUE(design.open(QIODevice::WriteOnly));
        design.write("ok");
    }
    const QString archive = folder.filePath("evil.arc");
    PackFolderToTessapack(archive, payloadFolder + "/inner");
    // Rename the entry to climb: patch the stored name (same length) in the archive bytes.
    QByteArray bytes = ReadFile(archive);
    bytes.replace("design", "../evl");
    {
        QFile out(archive);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    TTestReader reader(&Device, &Workbench);
    QString seenFolder;
    EXPECT_TRUE(reader.OpenDesignFile(archive, [&](const QString& Name) { seenFolder = Name; }));
    EXPECT_FALSE(seenFolder.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(seenFolder).dir().filePath("evl")));
}
