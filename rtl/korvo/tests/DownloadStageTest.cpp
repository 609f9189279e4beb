/*
 * Tests the stage that downloads a built file into a device, along with the lookups of device
 * families and the shared logic of pins and I/O standards. A fake driver hands out a fake device
 * whose answers the tests set and whose calls they read back, and a dialog hook catches the error
 * boxes, so neither hardware nor a user is needed. The download tests go through Run and then ask
 * OutputExists whether the stage still counts as up to date. The remaining tests use tables or
 * small subclasses that answer just the basic questions and leave the rest to the base classes.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QThread>

#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/device/Rt_KorvoDevices.h"
#include "rtl/idl/KorvoDeviceInterfacesStubs.h"
#include "rtl/korvo/Rt_AbstractFPGA.h"
#include "rtl/korvo/Rt_VendorFlowFactory.h"
#include "testing/TestSupport.h"

namespace {

// The fixture holds this object as a plain member, so its life must not depend on how many
// interface pointers refer to it; hence the base without reference counting.
class TProgrammableDevice : public TNonRefCountedObject<IKorvoDeviceStub> {
public:
    QString GetDeviceName() override { return QStringLiteral("XC3S400"); }
    QString GetDeviceDescription() override { return QStringLiteral("Spartan XC3S400"); }
    LongBool ResetDevice() override {
        Calls << QStringLiteral("ResetDevice");
        // True is -1 in a LongBool, so callers have to compare with zero and not with 1.
        return ResetWorks ? -1 : 0;
    }
    // State and return value are set independently, so a test can make them disagree: ProgramWorks
    // = false leaves the old State but still answers 1000, while ProgramCount = 0 reports a
    // failure even though State says programmed.
    int32_t ProgramDevice(const QString& File) override {
        Calls << QStringLiteral("ProgramDevice ") + File;
        if (ProgramWorks) State = eDeviceState_Programmed;
        return ProgramCount;
    }
    TDeviceState GetDeviceState() override { return State; }
    TDeviceState State = eDeviceState_Reset;
    bool ResetWorks = true, ProgramWorks = true;
    // What the programming routine answers: 0 when it failed.
    int32_t ProgramCount = 1000;
    QStringList Calls;
};

class TProgrammableDriver : public TNonRefCountedObject<IKorvoDriverStub> {
public:
    explicit TProgrammableDriver(TProgrammableDevice& Device)
        : FDevice(Device) {}
    // Hands out the same device the test holds, so a change to Device.State is seen at once
    // through the driver and through the device.
    InterfacePtr<IKorvoDevice> GetKorvoDevice() override { return &FDevice; }
    TDeviceState GetDeviceState() override { return FDevice.State; }
    QString GetDeviceName() override { return FDevice.GetDeviceName(); }

private:
    TProgrammableDevice& FDevice;
};

// Answers the error boxes, keeping their texts.
struct TErrorBoxes {
    QStringList Texts;
    TDialogHook Previous;
    TErrorBoxes() {
        // The hook captures this, so the object has to stay in place while it is installed.
        // Answering mrOk lets the stage go on as if the user had closed the box.
        Previous = SetDialogHook([this](TDialogRequest& request) {
            Texts << request.Msg;
            return int32_t(mrOk);
        });
    }
    // Puts the earlier hook back even when a failed ASSERT leaves the test early; otherwise the
    // hook would refer to a destroyed object.
    ~TErrorBoxes() { SetDialogHook(Previous); }
};

class DownloadStage : public ::testing::Test {
protected:
    DownloadStage() {
        Folder = testing_support::MakeTempDir();
        Stage = new TFlowStage_DownloadFPGA(QStringLiteral(".bit"), &Driver);
        // Holder keeps the stage alive; the raw pointer is kept beside it for the methods of the
        // concrete class and must not be deleted.
        Holder = InterfacePtr<IProcessFlow>(Stage);
        // The stage swaps the extension of the base path for its own: top.edf with ".bit" makes
        // top.bit the file to download.
        Stage->SetBasePath(Folder + QStringLiteral("/top.edf"));
    }
    bool UpToDate() { return Stage->OutputExists() != 0; }

    QString Folder;
    TProgrammableDevice Device;
    // The order of these members matters. Driver refers to Device and so comes after it, and
    // Holder comes last so that the stage is released while the driver and device it uses still
    // exist.
    TProgrammableDriver Driver{Device};
    TFlowStage_DownloadFPGA* Stage;
    InterfacePtr<IProcessFlow> Holder;
};

TEST_F(DownloadStage, TextsOfTheStages) {
    EXPECT_EQ(Stage->StageName(), "Download");
    EXPECT_EQ(Stage->StageCaption(), "Program &FPGA");
    EXPECT_EQ(Stage->StageDescription(), "Download Bit File to FPGA");
    EXPECT_EQ(Stage->InputDescription(), "top.bit");
    EXPECT_EQ(Stage->OutputDescription(), "");
    // The factory picks the class by name and takes the constructor's arguments as a list. A list
    // that does not fit the class raises the same error as an unknown class name, as the two
    // EXPECT_THROW checks show.
    InterfacePtr<IProcessFlow> cpld =
        CreateVendorStage(QStringLiteral("TFlowStage_DownloadCPLD"), {false}, &Driver);
    cpld->SetBasePath(QStringLiteral("/p/top.edf"));
    EXPECT_EQ(cpld->StageCaption(), "Program &CPLD");
    EXPECT_EQ(cpld->StageDescription(), "Download SVF File to CPLD");
    EXPECT_EQ(cpld->InputDescription(), "top.SVF");
    EXPECT_THROW(CreateVendorStage(QStringLiteral("TFlowStage_DownloadCPLD"), {}, &Driver),
                 EVendorStageError);
    EXPECT_THROW(CreateVendorStage(QStringLiteral("TFlowStage_Nothing"), {}, &Driver), EVendorStageError);
    // Eight arguments in a fixed order; the fifth, "Generate &Bit", comes back as the caption.
    InterfacePtr<IProcessFlow> vendor = CreateVendorStage(
        QStringLiteral("TFlowStage_VendorProcess"),
        {".ngd", ".bit", ".twr", "Bitgen", "Generate &Bit", "description", "BitGen", "/opt/bitgen"}, &Driver);
    EXPECT_EQ(vendor->StageCaption(), "Generate &Bit");
    EXPECT_EQ(vendor->ReportCount(), 1);
}

// What makes the stage up to date, in the order it happens.
TEST_F(DownloadStage, UpToDateTable) {
    TErrorBoxes boxes;
    const QString bit = testing_support::WriteFile(Folder + QStringLiteral("/top.bit"), "bits");
    // A device programmed by other means: this stage does not know what it holds.
    Device.State = eDeviceState_Programmed;
    // The device reports that it is programmed, but this stage has not downloaded anything yet, so
    // that alone is not enough.
    EXPECT_FALSE(UpToDate());
    Device.State = eDeviceState_Reset;
    EXPECT_FALSE(UpToDate());

    ASSERT_EQ(Stage->Run(nullptr), eFlowRun_Success);
    // The reset must come before the programming, and both must happen exactly once.
    EXPECT_EQ(Device.Calls, QStringList({"ResetDevice", "ProgramDevice " + bit}));
    EXPECT_EQ(Stage->LastDownloadedFile(), bit);
    EXPECT_TRUE(UpToDate());
    // The same file in other case still names it.
    Stage->SetBasePath(Folder + QStringLiteral("/TOP.edf"));
    // Moving to another base path and back does not make the stage forget its download; the
    // remembered file is compared with the current input when the question is asked.
    Stage->SetBasePath(Folder + QStringLiteral("/top.edf"));
    EXPECT_TRUE(UpToDate());
    // A protected programmed state is not the programmed state.
    Device.State = eDeviceState_Programmed_ReadProtected;
    EXPECT_FALSE(UpToDate());
    Device.State = eDeviceState_Programmed;
    // Another base path: another file.
    Stage->SetBasePath(Folder + QStringLiteral("/other.edf"));
    EXPECT_FALSE(UpToDate());
    // Back on the downloaded file, with the device programmed again, so that only the date of the
    // file can decide the next check.
    Stage->SetBasePath(Folder + QStringLiteral("/top.edf"));
    // The file built again after the download.
    QThread::msleep(20);
    QFile file(bit);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("new bits");
    file.close();
    file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
    EXPECT_FALSE(UpToDate());
    // TDateTime counts in days, so 1.0 / 86400 is one second: the output date may lie at most that
    // far before now.
    EXPECT_GE(Stage->OutputDate().Value, TDateTime::Now().Value - 1.0 / 86400);
    // Being out of date is an ordinary answer and must not bring up a box.
    EXPECT_TRUE(boxes.Texts.isEmpty());
}

TEST_F(DownloadStage, FailuresAndTheirMessages) {
    TErrorBoxes boxes;
    // No file: failure without a message.
    EXPECT_EQ(Stage->Run(nullptr), eFlowRun_Failure);
    EXPECT_TRUE(boxes.Texts.isEmpty());
    testing_support::WriteFile(Folder + QStringLiteral("/top.bit"), "bits");
    // From here on the file exists, so the stage gets as far as the device, and a failure there
    // does bring up a box. The text ends its first part with the device's description, not its
    // name.
    Device.ResetWorks = false;
    EXPECT_EQ(Stage->Run(nullptr), eFlowRun_Failure);
    ASSERT_EQ(boxes.Texts.size(), 1);
    EXPECT_TRUE(boxes.Texts[0].startsWith("Unable To Reset Device:Spartan XC3S400"));
    EXPECT_TRUE(boxes.Texts[0].contains("It may be necessary to Power-Down the Device"));
    Device.ResetWorks = true;
    // ProgramDevice still answers 1000 but the state stays at reset. The run has to fail all the
    // same, so the count alone does not prove a download.
    Device.ProgramWorks = false;
    EXPECT_EQ(Stage->Run(nullptr), eFlowRun_Failure);
    EXPECT_EQ(boxes.Texts.last(), "Failed To Program Device:Spartan XC3S400");
    // A failed run must not be remembered as a download, or OutputExists could later take the
    // device for up to date.
    EXPECT_EQ(Stage->LastDownloadedFile(), "");
    // A routine that failed (a verify that did not match) on a device that still reports the
    // state of an earlier download.
    Device.ProgramWorks = true;
    // The reverse of the case before: the state is right but the count is 0. Success takes both,
    // as in UpToDateTable with 1000 and the programmed state.
    Device.State = eDeviceState_Programmed;
    Device.ProgramCount = 0;
    // Emptied so that the comparison below also proves that there is exactly one box.
    boxes.Texts.clear();
    EXPECT_EQ(Stage->Run(nullptr), eFlowRun_Failure);
    EXPECT_EQ(boxes.Texts, QStringList({"Failed To Program Device:Spartan XC3S400"}));
    EXPECT_EQ(Stage->LastDownloadedFile(), "");
}

TEST(DeviceFamilies, NamesAndOrdinals) {
    // Names are found without regard to case, and by the name alone: "PPC405" is known,
    // "AMCC_PPC405" is not. An unknown or empty name gives ordinal 0, the same as "ProASICPlus",
    // so the result does not tell a miss from that family. The ordinals are checked as numbers, so
    // a member inserted in the middle of the enumeration shows up here.
    const struct {
        QString Name;
        TDeviceFamily Family;
        int Ordinal;
    } cases[] = {
        {"virtex2p", eDeviceFamily_Virtex2P, 58},
        {"PPC405", eDeviceFamily_AMCC_PPC405, 66},
        {"AMCC_PPC405", eDeviceFamily_ProAsicPlus, 0},
        {"nothing", eDeviceFamily_ProAsicPlus, 0},
        {"", eDeviceFamily_ProAsicPlus, 0},
        {"ProASICPlus", eDeviceFamily_ProAsicPlus, 0},
        {"bluestreak", eDeviceFamily_BlueStreak, 65},
        {"ispmach4000z", eDeviceFamily_ispMACH4000Z, 35},
        {"MAX7000S", eDeviceFamily_Max7000S, 11},
        {"XCF", eDeviceFamily_XCF, 64},
        {"ArriaGX", eDeviceFamily_ArriaGX, 21},
        {"EC", eDeviceFamily_EC, 22},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetDeviceFamilyFromName(c.Name), c.Family) << c.Name.toStdString();
        EXPECT_EQ(int(c.Family), c.Ordinal) << c.Name.toStdString();
    }
    // The highest ordinal in the table is 66, which makes 67 members. The loop takes each member
    // to its name and back; two members sharing a name would fail it, as a name can lead to just
    // one of them.
    EXPECT_EQ(cDeviceFamilyCount, 67);
    // Every name finds its own member.
    for (int i = 0; i < cDeviceFamilyCount; ++i)
        EXPECT_EQ(GetDeviceFamilyFromName(GetDeviceFamilyName(TDeviceFamily(i))), i);
    EXPECT_EQ(cFPGAVendor_Amcc, "AMCC");
}

// A project's part name gives its family and vendor without a driver; the more particular
// name of a stem wins, and names no vendor numbers so are refused.
TEST(DeviceFamilies, APartNameGivesItsFamilyAndVendor) {
    // Several stems can fit one part: "XC3S400AN" also begins like the plain, A and E members of
    // its series, and the closest must win. Letter case and the speed and package text after the
    // density do not change the result.
    const struct {
        const char* Part;
        TDeviceFamily Family;
        const char* Vendor;
    } parts[] = {
        {"XC3S400AN", eDeviceFamily_Spartan3AN, "Xilinx"},
        {"xc3s400an-4fgg400c", eDeviceFamily_Spartan3AN, "Xilinx"},
        {"XC3S700A-4FG484C", eDeviceFamily_Spartan3A, "Xilinx"},
        {"XC3SD1800A", eDeviceFamily_Spartan3ADSP, "Xilinx"},
        {"XC3S500E-4PQ208C", eDeviceFamily_Spartan3E, "Xilinx"},
        {"XC3S1500-4FG676C", eDeviceFamily_Spartan3, "Xilinx"},
        {"XC2S300E-6PQ208C", eDeviceFamily_Spartan2E, "Xilinx"},
        {"XC2VP30", eDeviceFamily_Virtex2P, "Xilinx"},
        {"XC2V1000", eDeviceFamily_Virtex2, "Xilinx"},
        {"XC95144XL-10TQ100C", eDeviceFamily_XC9500XL, "Xilinx"},
        {"XC6SLX9", eDeviceFamily_Spartan6, "Xilinx"},
        {"EP1C12Q240C6", eDeviceFamily_Cyclone, "Altera"},
        {"EP2C35F672C6", eDeviceFamily_Cyclone2, "Altera"},
        {"EP2SGX90", eDeviceFamily_Stratix2GX, "Altera"},
        {"EPM7128SLC84", eDeviceFamily_Max7000S, "Altera"},
        {"A3PE1500", eDeviceFamily_ProAsic3E, "Actel"},
        {"AGLN250", eDeviceFamily_IGLOOnano, "Actel"},
        {"LFECP20E", eDeviceFamily_ECP, "Lattice"},
        {"LCMXO2280C", eDeviceFamily_MachXO, "Lattice"},
    };
    for (const auto& p : parts) {
        // Starts with a family that no row expects, so a lookup that returns true without setting
        // the result is caught.
        TDeviceFamily family = eDeviceFamily_XCF;
        ASSERT_TRUE(FindDeviceFamilyOfPart(QLatin1String(p.Part), family)) << p.Part;
        EXPECT_EQ(family, p.Family) << p.Part;
        EXPECT_EQ(GetDeviceFamilyVendor(family), QLatin1String(p.Vendor)) << p.Part;
    }
    // Includes the empty name, a stem that is too short, and a family name, which is not a part
    // name. On a miss the caller's variable must keep its value.
    for (const char* unknown : {"", "TESSAPLEX_FPGA", "XC", "MRW3000A", "Spartan3"}) {
        TDeviceFamily family = eDeviceFamily_XCF;
        EXPECT_FALSE(FindDeviceFamilyOfPart(QLatin1String(unknown), family)) << unknown;
        EXPECT_EQ(family, eDeviceFamily_XCF) << "left as it was";
    }
    EXPECT_EQ(GetDeviceFamilyVendor(eDeviceFamily_BlueStreak), "Sharp");
    EXPECT_EQ(GetDeviceFamilyVendor(eDeviceFamily_AMCC_PPC405), "AMCC");
    // Ordinal 67 is one past the last member; the answer is an empty text, not a read beyond the
    // table.
    EXPECT_TRUE(GetDeviceFamilyVendor(TDeviceFamily(cDeviceFamilyCount)).isEmpty());
}

// Supplies the raw answers from which TAbstractDevicePin works out pairs and ids. Questions that
// go through Answer leave their name in Asked; those with a fixed answer leave no trace there.
class TTablePin : public TAbstractDevicePin {
public:
    QString Bank, Diff, ClkDiff;
    QStringList True; // names of the Boolean questions that answer true
    QStringList Asked;
    // Logs the question before answering, so the names in Asked stand in the order of the calls.
    // The list is not emptied between calls.
    bool Answer(const char* Name) {
        Asked << QLatin1String(Name);
        return True.contains(QLatin1String(Name));
    }
    QString GetPinNumber() override { return QStringLiteral("A1"); }
    QString GetIOBank() override { return Bank; }
    bool GetIsIOPin() override { return true; }
    bool GetIsCLKPin() override { return false; }
    bool GetIsVREFPin() override { return false; }
    bool GetIsSpecialPin() override { return false; }
    int32_t GetIOStandardCount() override { return 0; }
    InterfacePtr<IDeviceIOStandard> GetIOStandard(int32_t) override { return nullptr; }
    bool GetIsInputOnlyPin() override { return false; }
    bool GetIsDCIP_Pin() override { return Answer("DCIP"); }
    bool GetIsDCIN_Pin() override { return Answer("DCIN"); }
    bool GetIsDiffP_Pin() override { return Answer("DiffP"); }
    bool GetIsDiffN_Pin() override { return Answer("DiffN"); }
    bool GetIsHDiffP_Pin() override { return Answer("HDiffP"); }
    bool GetIsHDiffN_Pin() override { return Answer("HDiffN"); }
    bool GetIsTransmitDiffPin() override { return false; }
    bool GetIsReceiveDiffPin() override { return false; }
    bool GetIsClkDiffP_Pin() override { return Answer("ClkDiffP"); }
    bool GetIsClkDiffN_Pin() override { return Answer("ClkDiffN"); }
    bool GetIsDLLPin() override { return false; }
    QString GetDifferentialId() override { return Diff; }
    QString GetClkDifferentialId() override { return ClkDiff; }
};

// Names just the standard; the texts, slew and drive values checked below come from the base
// class.
class TTableStandard : public TAbstractDeviceIOStandard {
public:
    TDeviceIOStandardType GetStandard() override { return eLVTTL33; }
};

TEST(DevicePins, DifferentialPairsAndStandards) {
    TTablePin pin;
    pin.Bank = "2", pin.Diff = "7";
    // Bank "2" and Diff "7" give "2|7|"; ClkDiff is empty, and the bar after the 7 stays.
    EXPECT_EQ(pin.GetUniqueDifferentialID(), "2|7|");
    // DiffP answers false, HDiffP true, and the search ends there, so ClkDiffP and DCIP are not
    // asked. As Asked was empty before, the list also shows that building the id asked none of the
    // logged questions.
    pin.True = {"HDiffP"};
    EXPECT_TRUE(pin.GetIsPosPinOfDiffPair());
    EXPECT_EQ(pin.Asked, QStringList({"DiffP", "HDiffP"})) << "asked in order, up to the first true";
    EXPECT_FALSE(pin.GetIsNegPinOfDiffPair());
    // The two sides are worked out independently: a pin that answers true to both is reported as
    // both.
    pin.True = {"DiffP", "DiffN"};
    EXPECT_TRUE(pin.GetIsPosPinOfDiffPair());
    EXPECT_TRUE(pin.GetIsNegPinOfDiffPair());

    TTableStandard standard;
    EXPECT_EQ(standard.GetDisplayName(), "LVTTL 3.3V");
    EXPECT_EQ(standard.GetParamName(), "LVTTL33");
    EXPECT_EQ(standard.GetSlewCount(), 0);
    EXPECT_EQ(standard.GetDriveCount(), 0);
    // The count is 0, so index 0 is already out of range and must give an empty text.
    EXPECT_EQ(standard.GetDriveStrength(0), "");
}

} // namespace
