// A processor driver's memory map read from its constraint file: which file is chosen, how
// its records become sections, and a driver that has no file at all.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "benchware/framework/Rt_AbstractProcessorDriver.h"

using namespace benchware;

namespace {

// A core named "TestCore" on base "TestBase", kind 61 (tool chain "Borvale 3000"), with the
// memory spaces "Code", "Data" and "data", reading its constraint files from Folder.
class TConstraintProcessor : public TKorvoProcessorDriver {
public:
    explicit TConstraintProcessor(const QString& AFolder)
        : TKorvoProcessorDriver(61, cProcessorClass_Soft)
        , Folder(AFolder) {}
    QString Folder;
    QString GetDeviceName() override { return QStringLiteral("TestCore"); }
    QString GetBaseName() override { return QStringLiteral("TestBase"); }
    int32_t GetMemorySpaceCount() override { return 3; }
    QString GetMemorySpaceShortName(int32_t Index) override {
        return QStringList{"Code", "Data", "data"}.value(Index);
    }

protected:
    QString ConstraintFileFolder() override { return Folder + u'/'; }
};

class ConstraintFile : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    void Write(const QString& Name, const QByteArray& Text) {
        QFile file(Dir.filePath(Name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Text);
    }
    static uint32_t Start(IDeviceMemoryLogicalSection* S) { return S->GetStartAddress(); }
};

constexpr const char* cBus = "Record=BUS_LAYOUT_INFO|Memory_BusName=%1|Memory_BusType=mem|"
                             "ProgramDownloadAddress=%2|Memory_Depth=64k\n";

QByteArray BusLine(const QString& BusName, const QString& Start) {
    return QString::fromLatin1(cBus).arg(BusName, Start).toUtf8();
}

} // namespace

TEST_F(ConstraintFile, ChoosesDeviceThenBaseThenToolChainName) {
    const struct {
        const char* Name;
        QStringList Present;
        QString Chosen;
    } cases[] = {
        {"all three", {"TestCore", "TestBase", "Borvale 3000"}, "TestCore"},
        {"base and tool chain", {"TestBase", "Borvale 3000"}, "TestBase"},
        {"tool chain only", {"Borvale 3000"}, "Borvale 3000"},
        {"none", {}, "Borvale 3000"},
        {"wrong letter case is not the device's file", {"testcore"}, "Borvale 3000"},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        for (const QString& name : c.Present) {
            QFile file(dir.filePath(name + ".Constraint"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        TConstraintProcessor driver(dir.path());
        EXPECT_EQ(driver.ConstraintFileName(), dir.path() + u'/' + c.Chosen + ".Constraint") << c.Name;
    }
}

TEST_F(ConstraintFile, RecordsBecomeSectionsInFileOrder) {
    // A memory before its bus range is refused; an unknown record, a line that is no record
    // and bad numbers never stop the reading.
    Write("TestCore.Constraint",
          "Record=KORVO_CORE|Memory_BusType=mem|ProgramDownloadAddress=0x1000|Memory_Depth=16\n" +
              BusLine("Code", "0x0") + BusLine("DATA", "0x1000_0000") +
              "record=bus_layout_info|Memory_BusName=Other|Memory_BusType=io|ProgramDownloadAddress=zz|"
              "Memory_Depth=1k\n"
              "Record=SOMETHING|Memory_Depth=1\n"
              "not a record at all\n"
              "\n"
              "Record=KORVO_CORE|Memory_BusType=mem|ProgramDownloadAddress=0x1000_0010|Memory_Depth=4k|"
              "Default=True|Memory_PhysicalType=RAM|Memory_Mau=0\n"
              "Record=Korvo_Core|Memory_BusType=mem|ProgramDownloadAddress=0x100|Memory_Depth=0x100|"
              "Default=true|Memory_PhysicalType=Flash|Memory_Mau=16\n");
    TConstraintProcessor driver(Dir.path());
    InterfacePtr<IDeviceMemoryInformation> info;
    ASSERT_EQ(
        driver.QueryInterface(IDeviceMemoryInformation::IID, reinterpret_cast<void**>(info.Put())),
        S_OK);

    uint32_t count = info->GetArchitectureSectionCount();
    ASSERT_EQ(count, 3u);
    // Bus names find their memory space in any letter case; the last match wins, no match
    // keeps 0.
    const struct {
        QString BusName;
        int32_t MemoryIndex;
        uint32_t Start;
    } buses[] = {{"Code", 0, 0}, {"DATA", 2, 0x10000000}, {"Other", 0, 0}};
    for (uint32_t i = 0; i < count; ++i) {
        const InterfacePtr<IDeviceMemoryArchitectureSection> bus = info->GetArchitectureSection(i);
        const QString name = bus->GetBusName();
        EXPECT_EQ(name, buses[i].BusName);
        EXPECT_EQ(int32_t(bus->GetDeviceMemoryIndex()), buses[i].MemoryIndex) << name.toStdString();
        EXPECT_EQ(bus->GetStartAddress(), buses[i].Start) << name.toStdString();
    }

    ASSERT_EQ(info->GetLogicalSectionCount(), 2u);
    const InterfacePtr<IDeviceMemoryLogicalSection> ram = info->GetDefaultRAMLogicalSection(),
                                                    flash = info->GetDefaultFlashLogicalSection();
    ASSERT_TRUE(ram && flash);
    EXPECT_EQ(Start(ram.Get()), 0x10000010u);
    EXPECT_EQ(Start(flash.Get()), 0x100u);
    // Placed sections take their parent's memory index.
    EXPECT_EQ(ram->GetDeviceMemoryIndex(), 2u);
    EXPECT_EQ(ram->GetMAU(), 8u);
    EXPECT_EQ(flash->GetMAU(), 16u);
}

TEST_F(ConstraintFile, NoFileLeavesAnEmptyUsableMap) {
    TConstraintProcessor driver(Dir.path() + "/missing");
    InterfacePtr<IDeviceMemoryInformation> info;
    ASSERT_EQ(
        driver.QueryInterface(IDeviceMemoryInformation::IID, reinterpret_cast<void**>(info.Put())),
        S_OK);
    EXPECT_EQ(info->GetArchitectureSectionCount(), 0u);
    EXPECT_FALSE(info->GetDefaultROMLogicalSection());

    InterfacePtr<IDeviceProcessorInformation> processor;
    ASSERT_EQ(
        driver.QueryInterface(IDeviceProcessorInformation::IID, reinterpret_cast<void**>(processor.Put())),
        S_OK);
    EXPECT_EQ(processor->GetDeviceProcessorCoreString(), "MRW3000");
}

TEST_F(ConstraintFile, FileIsReadOnceForTheDriversLife) {
    Write("TestCore.Constraint", BusLine("Code", "0"));
    TConstraintProcessor driver(Dir.path());
    EXPECT_EQ(driver.MemoryInformation().GetArchitectureSectionCount(), 1u);
    Write("TestCore.Constraint", BusLine("Code", "0") + BusLine("Data", "0x10000"));
    EXPECT_EQ(driver.MemoryInformation().GetArchitectureSectionCount(), 1u);
}
