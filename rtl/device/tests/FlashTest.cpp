#include <gtest/gtest.h>

#include <QStringList>

#include "rtl/device/Rt_FlashUtilityInterface.h"
#include "rtl/device/Rt_FlashWriterScripting.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/device/Rt_KorvoDevices.h"
#include "rtl/device/Rt_KorvoWorkspace.h"
#include "rtl/files/Rt_ProgramImage.h"
#include "rtl/idl/FlashUtilityInterfacesStubs.h"
#include "rtl/idl/KorvoDeviceInterfacesStubs.h"
#include "rtl/idl/KorvoWorkspaceInterfacesStubs.h"
#include "rtl/idl/WorkspaceInterfacesStubs.h"
#include "testing/DeviceTestSupport.h"
#include "testing/TestSupport.h"

namespace {

// A flash writer that records the calls it gets and the image it is given.
template <class Base> class TRecordingFlashWriterOf : public Base {
public:
    int32_t BeginFlashAccess() override {
        Calls << u"Begin"_qs;
        return 0;
    }
    int32_t EndFlashAccess() override {
        Calls << u"End"_qs;
        return 0;
    }
    int32_t WriteFlashImage(int32_t FlashIndex, const InterfacePtr<IDataChunkImage>& Image, int32_t, int32_t,
                            int32_t, int32_t) override {
        Calls << u"Write %1"_qs.arg(FlashIndex);
        if (Raise) throw Exception(u"flash verify failed"_qs);
        StartAddress = Image->GetStartAddress();
        for (uint32_t i = 0; i < Image->GetWordCount(); ++i)
            Words.push_back(Image->GetWord(i));
        return Result;
    }
    int32_t GetFlashMemoryCount() override { return MemoryCount; }
    void* GetFlashMemory(int32_t) override { return Description; }

    QStringList Calls;
    uint32_t Description[2] = {0, 0x00800000u};
    int32_t MemoryCount = 1;
    int32_t Result = 0;
    bool Raise = false;
    uint32_t StartAddress = 0;
    std::vector<uint32_t> Words;
};

using TRecordingFlashWriter = TRecordingFlashWriterOf<TInterfacedObject<IFlashWriterStub>>;

// A driver that is also a flash writer, its device, and a link to the device and a project.
using TFlashDriver = TRecordingFlashWriterOf<TNonRefCountedObject<IKorvoDriverStub, IFlashWriterStub>>;

class TFlashDevice : public TNonRefCountedObject<IKorvoDeviceStub> {
public:
    InterfacePtr<IKorvoDriver> KorvoDriver() override { return static_cast<IKorvoDriver*>(&Driver); }
    TFlashDriver Driver;
};

class TOutputProject : public TInterfacedObject<IProjectStub> {
public:
    QString DM_ProjectFileName() override { return u"MyCore.PrjFpg"_qs; }
    QString DM_InitializeOutputPath(const QString& AnOutputType) override {
        EXPECT_TRUE(AnOutputType.isEmpty());
        return OutputFolder;
    }
    QString OutputFolder;
};

class TLink : public TInterfacedObject<IDeviceLinkStub> {
public:
    InterfacePtr<IKorvoDevice> GetKorvoDevice() override { return Device; }
    InterfacePtr<IProject> GetProject() override { return Project; }
    InterfacePtr<IKorvoDevice> Device;
    InterfacePtr<IProject> Project;
};

// Seven bytes at 0x00800000 with a gap of two after the fourth.
const char* const cHexImage = ":0200000400807A\n"
                              ":0400000001020304F2\n"
                              ":03000600050607E5\n"
                              ":00000001FF\n";
const std::vector<uint32_t> cHexUnits{1, 2, 3, 4, 0xFF, 0xFF, 5, 6, 7};

} // namespace

TEST(Flash, ImageFileOfAProjectAndTheWordBlock) {
    EXPECT_EQ(GetProjectFlashImageFileName(u"/out/MyCore"_qs, u"MyCore.PrjFpg"_qs),
              u"/out/MyCore/MyCore_system_irom.hex"_qs);
    EXPECT_EQ(GetProjectFlashImageFileName(u"/out/"_qs, u"MyCore.PrjFpg"_qs),
              u"/out/MyCore_system_irom.hex"_qs);

    TDataChunkImage record;
    record.StartAddress = 0x100;
    record.Data = std::make_shared<std::vector<uint32_t>>(std::vector<uint32_t>{7, 8});
    record.WordCount = 2;
    InterfacePtr<IDataChunkImage> image(new TDataChunkImageInterface(record));
    EXPECT_EQ(image->GetWord(1), 8u);
    EXPECT_EQ(image->GetWord(2), 0u) << "beyond the last word";
    image->GrowWordCount(1, 0);
    EXPECT_EQ(record.Data->size(), 2u) << "never shrinks";
    image->GrowWordCount(4, 0);
    EXPECT_EQ(image->GetWordCount(), 4u);
    EXPECT_EQ(record.Data->size(), 4u) << "the word array is shared";
    image->SetWordCount(1);
    EXPECT_EQ(image->GetWord(1), 0u);
}

// The writers address their flash in bytes: one unit per byte, placed by the file's
// addresses from its lowest one, gaps as erased flash.
TEST(Flash, ProgramFilesLoadAsOneUnitPerByteAtTheirAddresses) {
    const QString dir = testing_support::MakeTempDir();
    EXPECT_EQ(LoadProgramFileUnits(testing_support::WriteFile(dir + u"/a.hex"_qs, cHexImage)), cHexUnits);
    EXPECT_EQ(LoadProgramFileUnits(testing_support::WriteFile(dir + u"/a.bin"_qs, QByteArray("\x01\x80", 2))),
              (std::vector<uint32_t>{1, 0x80}));
    for (const char* bad : {":0400000001020304F3\n:00000001FF\n", // checksum
                            "0400000001020304F2\n:00000001FF\n",  // no colon
                            ":04000000010203F2\n:00000001FF\n",   // length
                            ":00000001FF\n"})                     // no data
        EXPECT_THROW(LoadProgramFileUnits(testing_support::WriteFile(dir + u"/bad.hex"_qs, bad)),
                     EProgramImageError)
            << bad;
    EXPECT_THROW(LoadProgramFileUnits(dir + u"/missing.hex"_qs), EProgramImageError);
}

TEST(Flash, TheImageIsWrittenBetweenBeginAndEndOfFlashAccess) {
    const QString file = testing_support::WriteFile(testing_support::MakeTempDir() + u"/p.hex"_qs, cHexImage);
    InterfacePtr<TRecordingFlashWriter> writer(new TRecordingFlashWriter);
    EXPECT_TRUE(WriteImageFileToFlash(writer.Get(), file));
    EXPECT_EQ(writer->Calls, (QStringList{u"Begin"_qs, u"Write 0"_qs, u"End"_qs}));
    EXPECT_EQ(writer->StartAddress, 0x00800000u);
    EXPECT_EQ(writer->Words, cHexUnits);

    writer->Result = 1;
    EXPECT_FALSE(WriteImageFileToFlash(writer.Get(), file)) << "a failure indicator is no success";
    writer->Raise = true;
    writer->Calls.clear();
    EXPECT_THROW(WriteImageFileToFlash(writer.Get(), file), ESafecallException);
    EXPECT_EQ(writer->Calls.last(), u"End"_qs);
    writer->MemoryCount = 0;
    writer->Calls.clear();
    EXPECT_FALSE(WriteImageFileToFlash(writer.Get(), file));
    EXPECT_TRUE(writer->Calls.isEmpty());
}

TEST(Flash, ADeviceWhoseDriverIsNoFlashWriterIsNotDownloaded) {
    device_testing::TModuleFolder fakes(testing_support::FakesDir());
    const char* script = "Record=Port|UniqueId=USB-0\n"
                         "Record=Device|Name=CPU|Driver=True|Port=1|Chain=Soft\n";
    device_testing::SetChainwardenScript(script);
    device_testing::FakeControl<void (*)(const char*)>("Gatecraft.so", "FakeGatecraft_SetScript")(script);
    const InterfacePtr<IDeviceLink> link = GetKorvoWorkbench()->GetKorvoPort(1)->GetSoftDevice(0);
    ASSERT_TRUE(link->GetKorvoDevice());
    EXPECT_EQ(DownloadProjectToFlash(link.Get()), 0);
    EXPECT_EQ(DownloadProjectToFlash(nullptr), 0);
}

TEST(Flash, TheProjectImageGoesIntoTheFirstFlashMemoryOfTheLinkedDevice) {
    const QString folder = testing_support::MakeTempDir();
    TFlashDevice device;
    InterfacePtr<TOutputProject> project(new TOutputProject);
    project->OutputFolder = folder;
    InterfacePtr<TLink> link(new TLink);
    link->Device = static_cast<IKorvoDevice*>(&device);
    EXPECT_EQ(DownloadProjectToFlash(link.Get()), 0) << "no project";
    link->Project = InterfacePtr<IProject>(project.Get());
    EXPECT_EQ(DownloadProjectToFlash(link.Get()), 0) << "no image file";
    EXPECT_TRUE(device.Driver.Calls.isEmpty());

    testing_support::WriteFile(folder + u"/MyCore_system_irom.hex"_qs, cHexImage);
    EXPECT_NE(DownloadProjectToFlash(link.Get()), 0);
    EXPECT_EQ(device.Driver.Calls, (QStringList{u"Begin"_qs, u"Write 0"_qs, u"End"_qs}));
    EXPECT_EQ(device.Driver.Words, cHexUnits);
}
