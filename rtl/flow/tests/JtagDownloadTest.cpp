#include <vector>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/flow/Rt_JtagDownload.h"
#include "rtl/idl/KorvoDeviceInterfacesStubs.h"

namespace {

class TFakeKorvoDevice : public TNonRefCountedObject<IKorvoDeviceStub> {
public:
    QString GetDeviceName() override { return u"XC3S400"_qs; }
    QString GetDeviceDescription() override { return u"Spartan XC3S400"_qs; }
    QString GetVendorName() override { return Vendor; }
    QString GetDownloadFileExtensions() override { return Extensions; }
    LongBool ResetDevice() override {
        Calls.push_back(u"ResetDevice"_qs);
        return ResetWorks ? -1 : 0;
    }
    LongBool Flash_Reset() override {
        Calls.push_back(u"Flash_Reset"_qs);
        return ResetWorks ? -1 : 0;
    }
    int32_t ProgramDevice(const QString& BitFilename) override {
        Calls.push_back(QStringLiteral("ProgramDevice ") + BitFilename);
        return 4000;
    }
    int32_t Flash_Program(const QString& BitFilename) override {
        Calls.push_back(QStringLiteral("Flash_Program ") + BitFilename);
        return FlashBits;
    }
    TDeviceState GetDeviceState() override { return State; }

    QString Vendor = u"Xilinx"_qs;
    QString Extensions;
    bool ResetWorks = true;
    int32_t FlashBits = 4000;
    TDeviceState State = eDeviceState_Programmed;
    std::vector<QString> Calls;
};

class JtagDownload : public ::testing::Test {
protected:
    JtagDownload() {
        FFile = FDir.filePath(u"top.bit"_qs);
        QFile file(FFile);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("bits");
        FPreviousHook = SetDialogHook([this](TDialogRequest& r) {
            Requests.push_back(r);
            if (r.Kind == mtCustom) { // the file dialog
                r.Msg = ChosenFile;
                return int32_t(ChosenFile.isEmpty() ? mrCancel : mrOk);
            }
            return int32_t(mrOk);
        });
        // Two seconds pass over the download.
        FPreviousTicks = rt_flow_testing::SetTickSource([this] { return FTicks += 2000; });
    }
    ~JtagDownload() override {
        SetDialogHook(FPreviousHook);
        rt_flow_testing::SetTickSource(FPreviousTicks);
    }
    InterfacePtr<IKorvoDevice> Ref() { return InterfacePtr<IKorvoDevice>(&Device); }

    TFakeKorvoDevice Device;
    std::vector<TDialogRequest> Requests;
    QString ChosenFile;
    QTemporaryDir FDir;
    QString FFile;

private:
    TDialogHook FPreviousHook;
    rt_flow_testing::TTickSource FPreviousTicks;
    int64_t FTicks = 0;
};

TEST_F(JtagDownload, ResetsProgramsAndChecksTheState) {
    EXPECT_EQ(DownloadFileToDeviceViaJtag(Ref(), FFile, true, false), eFlowRun_Success);
    EXPECT_EQ(Device.Calls,
              std::vector<QString>({u"ResetDevice"_qs, QStringLiteral("ProgramDevice ") + FFile}));
    EXPECT_TRUE(Requests.empty()); // no success box without the dialog

    Device.Calls.clear();
    EXPECT_TRUE(ProgramFlashViaJtag(Ref(), FFile, true, false));
    EXPECT_EQ(Device.Calls,
              std::vector<QString>({u"Flash_Reset"_qs, QStringLiteral("Flash_Program ") + FFile}));

    // A flash that took nothing is no success, whatever state the device shows.
    Device.FlashBits = 0;
    EXPECT_FALSE(ProgramFlashViaJtag(Ref(), FFile, true, false));
    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_EQ(Requests[0].Msg, u"Failed To Program Device:Spartan XC3S400"_qs);
}

TEST_F(JtagDownload, NothingHappensWithoutDeviceFileOrChoice) {
    EXPECT_EQ(DownloadFileToDeviceViaJtag(nullptr, FFile, true, false), eFlowRun_Failure);
    EXPECT_EQ(DownloadFileToDeviceViaJtag(Ref(), FDir.filePath(u"missing.bit"_qs), true, false),
              eFlowRun_Failure);
    EXPECT_TRUE(Requests.empty());
    EXPECT_EQ(DownloadFileToDeviceViaJtag(Ref(), FFile, true, true), eFlowRun_Failure); // dialog cancelled
    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_EQ(Requests[0].Kind, mtCustom);
    EXPECT_TRUE(Device.Calls.empty());
}

TEST_F(JtagDownload, RefusedResetAndUnprogrammedDeviceFailWithABox) {
    Device.ResetWorks = false;
    EXPECT_EQ(DownloadFileToDeviceViaJtag(Ref(), FFile, true, false), eFlowRun_Failure);
    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_EQ(Requests[0].Kind, mtError);
    EXPECT_EQ(Requests[0].Msg,
              u"Unable To Reset Device:Spartan XC3S400\r\rIt may be necessary to Power-Down the Device"_qs);
    EXPECT_EQ(Device.Calls, std::vector<QString>({u"ResetDevice"_qs}));

    // A protected programmed state is not the programmed state.
    Device.ResetWorks = true;
    Device.State = eDeviceState_Programmed_ReadProtected;
    Requests.clear();
    EXPECT_EQ(DownloadFileToDeviceViaJtag(Ref(), FFile, false, false), eFlowRun_Failure);
    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_EQ(Requests[0].Msg, u"Failed To Program Device:Spartan XC3S400"_qs);
}

TEST_F(JtagDownload, ChosenFileIsProgrammedAndConfirmed) {
    ChosenFile = FFile;
    Device.Extensions = u"bit; svf"_qs;
    EXPECT_EQ(DownloadFileToDeviceViaJtag(Ref(), QString(), true, true), eFlowRun_Success);
    ASSERT_EQ(Requests.size(), 2u);
    EXPECT_EQ(Requests[0].Caption, u"Choose Programming File For Spartan XC3S400"_qs);
    EXPECT_EQ(Requests[0].Msg,
              u"XC3S400 programming files (*.bit; *.svf)|*.BIT; *.SVF|All files (*.*)|*.*"_qs);
    EXPECT_EQ(Requests[0].FilterIndex, 1);
    EXPECT_EQ(Requests[1].Kind, mtInformation);
    EXPECT_EQ(Requests[1].Msg, u"Successfully Programmed Device:Spartan XC3S400"_qs);
}

TEST_F(JtagDownload, VendorFiltersWithoutDeviceExtensions) {
    const QString vendors =
        u"Altera files (*.rbf; *.svf)|*.RBF; *.SVF|Xilinx files (*.bit; *.svf; *.mcs; *.rbt)|*.BIT; *.SVF; "
        u"*.MCS; "
        u"*.RBT|Actel files (*.stp)|*.STP|Lattice files (*.dbt; *.jed)|*.DBT; *.JED|All files (*.*)|*.*"_qs;
    const struct {
        const char* Vendor;
        int32_t Index;
    } cases[] = {{"xilinx", 2}, {"ALTERA", 1}, {"Actel", 3}, {"Lattice", 4}, {"Other", 5}};
    for (const auto& c : cases) {
        Device.Vendor = QLatin1String(c.Vendor);
        int32_t index = 0;
        EXPECT_EQ(ProgrammingFileFilter(Ref(), index), vendors) << c.Vendor;
        EXPECT_EQ(index, c.Index) << c.Vendor;
    }
    int32_t index = 0;
    EXPECT_EQ(ProgrammingFileFilter(nullptr, index), vendors);
    EXPECT_EQ(index, 2);
}

TEST(JtagDownloadText, RateOnlyForMeasuredTime) {
    EXPECT_EQ(DownloadCompletedText(2.0, 4000),
              u"Downloading via JTAG Completed in 2.00 Seconds at 2.00 K Bits/Sec"_qs);
    EXPECT_EQ(DownloadCompletedText(0.0, 4000), u"Downloading via JTAG Completed in 0.00 Seconds"_qs);
}

TEST_F(JtagDownload, DownloadWithinOneTickStillDecidesByState) {
    rt_flow_testing::SetTickSource([] { return int64_t(500); });
    EXPECT_EQ(DownloadFileToDeviceViaJtag(Ref(), FFile, false, false), eFlowRun_Success);
}

} // namespace
