// The FPGA vendor-flow units through DelphiScript: their constants, the flash record, the
// stage constructors and the vendor stage's methods reaching the overrides of the stage's
// own class.
#include <gtest/gtest.h>

#include "rtl/idl/KorvoDeviceInterfacesStubs.h"
#include <algorithm>

#include "rtl/device/Rt_KorvoDevices.h"
#include "rtl/korvo/Rt_AbstractFPGA.h"
#include "rtl/korvo/RT_VendorTools.h"
#include "rtl/script/delphi/tests/DCScriptHarness.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "testing/FakeVendorTools.h"
#include "testing/TestSupport.h"

using namespace script_bindings;

namespace {

class TVendorTestDriver : public TNonRefCountedObject<IKorvoDriverStub> {
public:
    QString GetDeviceName() override { return u"XC3S400"_qs; }
    QString GetBaseName() override { return u"xc3s400"_qs; }
    QString GetFamilyName() override { return u"Spartan3"_qs; }
    QString GetPackageId() override { return u"pq208"_qs; }
    QString GetSpeedGradeId() override { return u"4"_qs; }
    InterfacePtr<IKorvoDevice> GetKorvoDevice() override { return nullptr; }
    LongBool Supports(char* Action) override { return qstrcmp(Action, "Flash_Program") == 0 ? -1 : 0; }
};

TVendorTestDriver vendorTestDriver;
InterfacePtr<IKorvoDriver> VendorDriver() {
    return InterfacePtr<IKorvoDriver>(&vendorTestDriver);
}

// A driver's own pin and I/O-standard classes: a clock pin of a positive differential pair
// with one LVDS standard.
class TOwnIOStandard final : public TAbstractDeviceIOStandard {
public:
    TDeviceIOStandardType GetStandard() override { return eLVDS33; }
    int32_t GetDriveCount() override { return 2; }
};

class TOwnClockPin final : public TAbstractDevicePin {
public:
    int32_t ClockQuestions = 0;
    QString GetPinNumber() override { return u"P12"_qs; }
    QString GetIOBank() override { return u"2"_qs; }
    bool GetIsIOPin() override { return true; }
    bool GetIsCLKPin() override { return ++ClockQuestions > 0; }
    bool GetIsVREFPin() override { return false; }
    bool GetIsSpecialPin() override { return false; }
    int32_t GetIOStandardCount() override { return 1; }
    InterfacePtr<IDeviceIOStandard> GetIOStandard(int32_t Index) override {
        return Index == 0 ? InterfacePtr<IDeviceIOStandard>(&Standard) : nullptr;
    }
    bool GetIsInputOnlyPin() override { return false; }
    bool GetIsDCIP_Pin() override { return false; }
    bool GetIsDCIN_Pin() override { return false; }
    bool GetIsDiffP_Pin() override { return false; }
    bool GetIsDiffN_Pin() override { return false; }
    bool GetIsHDiffP_Pin() override { return false; }
    bool GetIsHDiffN_Pin() override { return false; }
    bool GetIsTransmitDiffPin() override { return false; }
    bool GetIsReceiveDiffPin() override { return true; }
    bool GetIsClkDiffP_Pin() override { return true; }
    bool GetIsClkDiffN_Pin() override { return false; }
    bool GetIsDLLPin() override { return false; }
    QString GetDifferentialId() override { return u"L05"_qs; }
    QString GetClkDifferentialId() override { return u"GCLK1"_qs; }
    TOwnIOStandard Standard;
};

// A pin that implements the interface without the pin class.
class TInterfaceOnlyIOStandard final : public TNonRefCountedObject<IDeviceIOStandardStub> {
public:
    QString GetDisplayName() override { return u"plain"_qs; }
};

TOwnClockPin ownClockPin;
TInterfaceOnlyIOStandard interfaceOnlyIOStandard;
InterfacePtr<IDevicePin> OwnClockPin() {
    return InterfacePtr<IDevicePin>(&ownClockPin);
}
InterfacePtr<IDeviceIOStandard> InterfaceOnlyIOStandard() {
    return InterfacePtr<IDeviceIOStandard>(&interfaceOnlyIOStandard);
}

struct TVendorWriteCase {
    const char* Expression;
    const char* Output;
};

QString VendorErrorLine(const QString& error) {
    return error.section(QLatin1Char('\n'), -1).trimmed();
}

class VendorFlowBindings : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterScriptBindings();
        static bool once = [] {
            BindRoutine("VendorTestDriver", ScriptRoutine(&VendorDriver));
            BindRoutine("OwnClockPin", ScriptRoutine(&OwnClockPin));
            BindRoutine("InterfaceOnlyIOStandard", ScriptRoutine(&InterfaceOnlyIOStandard));
            return true;
        }();
        (void)once;
    }
    VendorFlowBindings()
        : FPreviousSystem(vendor_tools_testing::SetKorvoSystemFolder(testing_support::SystemDir())) {}
    ~VendorFlowBindings() override { vendor_tools_testing::SetKorvoSystemFolder(FPreviousSystem); }

    static TScriptRun Run(const QString& body, const QString& vars = {}) {
        return RunScript((vars.isEmpty() ? QString() : u"var "_qs + vars + u";\n"_qs) + u"begin "_qs + body +
                         u" end."_qs);
    }
    static void ExpectWrites(std::initializer_list<TVendorWriteCase> cases) {
        for (const TVendorWriteCase& c : cases) {
            SCOPED_TRACE(c.Expression);
            const TScriptRun run = Run(u"Write("_qs + QString::fromLatin1(c.Expression) + u");"_qs);
            EXPECT_EQ(run.Error, QString());
            EXPECT_EQ(run.Output, QString::fromLatin1(c.Output));
        }
    }

private:
    QString FPreviousSystem;
};

TEST_F(VendorFlowBindings, ConstantsKeepTheirValuesAndScriptTypes) {
    ExpectWrites({
        {"eDeviceFamily_Spartan3", "45"},
        {"GetDeviceFamilyFromName('Spartan3') = eDeviceFamily_Spartan3", "True"},
        {"GetDeviceFamilyFromName('VIRTEX4') = eDeviceFamily_Virtex4", "True"},
        {"eDeviceFamily_ProAsicPlus", "0"},
        {"eDeviceFamily_AMCC_PPC405", "66"},
        {"eReportLevelError", "3"},
        {"cFPGAVendor_Amcc", "AMCC"},
        {"cFPGAVendor_Xilinx", "Xilinx"},
        {"Length(TAB)", "1"},
        {"TAB = #9", "True"},
        {"Length(CRLF)", "2"},
        {"cAlteraSoftwareVersion_3x", "3"},
        {"cAlteraSoftwareVersion_4x", "4."},
        {"cAlteraProgram_QuartusTan", "Quartus_Tan"},
        {"cOptionName_SkipTimingAnalysis", "Skip Timing Analysis"},
        {"ObsoletDevices_ISE111", "125835392"},
        {"cXilinxProgram_Map", "MAP"},
        {"cXilinxProgram_GenerateJedec", "hprep6"},
        {"eXilinxConfigurationCommand_BeginStartupSequence", "6"},
        {"eXilinxRegister_Status", "10"},
        {"eOptimize_Density", "2"},
        {"eCommercial", "0"},
        {"eIndustrial", "1"},
        {"eXilinx_ISF_MaskMemSize", "9"},
        {"ePROGRAMMING_FILE", "6"},
        {"cCreateTimmingRPTStageName", "create_timing"},
        {"cGleanerDllName", "Gleaner.DLL"},
        {"cFrequency", "INTEGER freq = 1;   ' RCK frequency 1-4 MHz"},
    });
}

// A constant another unit registered first keeps its value; the later unit's list holds an
// empty element in its place.
TEST_F(VendorFlowBindings, ConstantListsHoldEmptyElementsForNamesTakenBefore) {
    const TBindingUnitLists& lists = ModuleBindingLists();
    const TBindingList* abstract = lists.Find(u"Rt_AbstractFPGA_imp.Constants"_qs);
    const TBindingList* altera = lists.Find(u"Rt_AlteraFPGA_imp.Constants"_qs);
    const TBindingList* xilinx = lists.Find(u"Rt_XilinxFPGA_imp.Constants"_qs);
    ASSERT_TRUE(abstract && altera && xilinx);
    EXPECT_EQ(abstract->size(), 77u);
    EXPECT_EQ(std::count(abstract->begin(), abstract->end(), nullptr), 0);
    ASSERT_EQ(altera->size(), 17u);
    EXPECT_NE(altera->at(15), nullptr); // eCommercial
    // Xilinx: 11 programs, 7 commands, 11 registers, the obsolete set, 3 goals, then the
    // two temperature grades that the Altera unit holds already.
    ASSERT_EQ(xilinx->size(), 46u);
    EXPECT_EQ(xilinx->at(33), nullptr);
    EXPECT_EQ(xilinx->at(34), nullptr);
    EXPECT_NE(xilinx->at(35), nullptr); // OptimizationMode
}

TEST_F(VendorFlowBindings, NewFlashParametersReadZeroAndKeepWhatIsWritten) {
    const TScriptRun run = Run(uR"(
P := TXilinx_ISF_Parameters;
Write(P.Sectors, P.Blocks, P.SectorsPerBitstream, P.PagesPerSectors, P.PagesPerBlocks,
      P.BaseBlockAddr, P.PageSize, P.PageSizeP2Mode, P.BasePageAddr, P.MaskMemSize, ' ');
P.PageSize := 264; P.MaskMemSize := 7;
Write(P.PageSize, ' ', P.MaskMemSize, ' ', P.Blocks);)"_qs,
                               u"P"_qs);
    EXPECT_EQ(run.Error, QString());
    EXPECT_EQ(run.Output, u"0000000000 264 7 0"_qs);
}

// Each constructor gives the new flow; a stage method reaches the override of the stage's
// class: the Xilinx stages ignore the tools' known harmless messages, a plain vendor stage
// does not.
TEST_F(VendorFlowBindings, ConstructorsMakeFlowsWhoseMethodsReachTheirOverrides) {
    const TScriptRun run = Run(uR"(
D := VendorTestDriver;
S := TFlowStage_Xilinx_Map.Create(D);
Write(S.StageName, '|', S.ShouldIgnoreLine('WARNING:Par:288 - unused pin'), '|', S.ConstraintParameters, '|');
V := TFlowStage_VendorProcess.Create('.ngd', '.ncd', '.mrp', 'Own', '&Own', 'Own stage', 'MAP', '', D);
Write(V.StageName, '|', V.ShouldIgnoreLine('WARNING:Par:288 - unused pin'), '|', V.GetUserID, '|');
F := TProcessFlow_XilinxFPGA.Create(D);
Write(F.StageName, ' ', F.GetChildStageCount, '|');
A := TFlowStage_Altera_MakeScriptFile.Create(D, True);
Write(A.StageName, '|');
T := TFlowStage_Altera_QuartusTan.Create(D, A);
Write(T.StageName, '|');
C := TFlowStage_ACTEL_MapDesign.Create(D, '/opt/designer', '.adb');
Write(C.StageName, '|');
L := TFlowStage_DownloadFPGA.Create('.bit', D);
Write(L.StageName, '|', TFlowStage_Xilinx_McsToSVF.CreateWithOptions(D).StageName);)"_qs,
                               u"D, S, V, F, A, T, C, L"_qs);
    EXPECT_EQ(run.Error, QString());
    const QStringList parts = run.Output.split(u'|');
    ASSERT_EQ(parts.size(), 12) << run.Output.toStdString();
    EXPECT_EQ(parts[0], u"Map"_qs);
    EXPECT_EQ(parts[1], u"True"_qs);
    EXPECT_EQ(parts[3], u"Own"_qs);
    EXPECT_EQ(parts[4], u"False"_qs);
    EXPECT_EQ(parts[5], u"0xFFFFFFFF"_qs);
    EXPECT_EQ(parts[6], u"Build 6"_qs);
    for (int i : {7, 8, 9, 10, 11})
        EXPECT_FALSE(parts[i].isEmpty()) << i;
}

struct TVendorErrorCase {
    const char* Script;
    const char* Error;
};

TEST_F(VendorFlowBindings, WrongArgumentsAndOtherFlowsAreRefused) {
    const TVendorErrorCase cases[] = {
        {"S := TFlowStage_Xilinx_Map.Create(nil);", "TFlowStage_Xilinx_Map.Create needs a Korvo driver"},
        {"S := TFlowStage_Xilinx_Map.Create(12345);", "Interface not supported"},
        // A flow that is no vendor stage has no vendor-stage methods.
        {"S := TFlowStage_DownloadFPGA.Create('.bit', VendorTestDriver); S.ShouldIgnoreLine('x');",
         "Undeclared identifier: ShouldIgnoreLine"},
        {"S := TProcessFlow_XilinxFPGA.Create(VendorTestDriver); S.ConstraintParameters;",
         "Undeclared identifier: ConstraintParameters"},
        {"S := TFlowStage_VendorProcess.Create('.a', VendorTestDriver);", "Wrong  number of params"},
    };
    for (const TVendorErrorCase& c : cases) {
        SCOPED_TRACE(c.Script);
        const TScriptRun run = Run(QString::fromLatin1(c.Script), u"S"_qs);
        EXPECT_TRUE(VendorErrorLine(run.Error).contains(QString::fromLatin1(c.Error)))
            << run.Error.toStdString();
    }
}

// Without a driver's device the JTAG routines answer none and 0; without installed tools the
// detection answers False.
TEST_F(VendorFlowBindings, RoutinesWithoutDeviceOrTools) {
    testing_support::EnvironmentScope noXilinx("XILINX", QString());
    ExpectWrites({
        {"GetJTagIndexForDriver(VendorTestDriver)", "0"},
        {"GetJTagChannelForDriver(VendorTestDriver) = nil", "True"},
        {"GetInternalXilinxFamilyName('CoolRunner2')", "XBR"},
        {"HasAlteraVersion('7.2', '7.')", "True"},
        {"HasAlteraVersion('7.2', '')", "False"},
        {"XilinxToolsPresent", "False"},
        {"VendorTestDriver.Supports('Flash_Program'), VendorTestDriver.Supports('Flash')", "-10"},
    });
}

// The pin and I/O-standard methods reach the driver's own classes: the override of
// GetIsCLKPin, the base's pair logic over the driver's answers, and GetStandard, which only
// the class has.
TEST_F(VendorFlowBindings, PinAndIOStandardMethodsReachTheDriversOwnClasses) {
    ownClockPin.ClockQuestions = 0;
    ExpectWrites({
        {"OwnClockPin.GetIsCLKPin", "True"},
        {"OwnClockPin.GetPinNumber, ' ', OwnClockPin.GetIOBank", "P12 2"},
        {"OwnClockPin.GetIsPosPinOfDiffPair, ' ', OwnClockPin.GetIsNegPinOfDiffPair", "True False"},
        {"OwnClockPin.GetUniqueDifferentialID", "2|L05|GCLK1"},
        {"OwnClockPin.GetIOStandardCount, ' ', OwnClockPin.GetIOStandard(0).GetDriveCount", "1 2"},
        {"OwnClockPin.GetIOStandard(0).GetStandard = eLVDS33", "True"},
        {"OwnClockPin.GetIOStandard(1) = nil", "True"},
        {"InterfaceOnlyIOStandard.GetDisplayName", "plain"},
    });
    EXPECT_EQ(ownClockPin.ClockQuestions, 1);
    // The base class names the standard the driver's class answers.
    const TScriptRun named = Run(u"Write(OwnClockPin.GetIOStandard(0).GetDisplayName);"_qs);
    EXPECT_EQ(named.Error, QString());
    EXPECT_EQ(named.Output, GetIOStandardLongName(eLVDS33));
    EXPECT_FALSE(named.Output.isEmpty());
    // An I/O standard of no pin class has only the interface's methods.
    const TScriptRun run = Run(u"Write(InterfaceOnlyIOStandard.GetStandard);"_qs);
    EXPECT_EQ(VendorErrorLine(run.Error), u"Undeclared identifier: GetStandard"_qs);
    EXPECT_EQ(run.Output, QString());
}

// The designer path of the two Actel flows that run Designer is one string seen under two
// names; the CPLD flow, which runs nothing, has none.
TEST_F(VendorFlowBindings, ActelDesignerPathAndItsFieldAreOneString) {
    for (const char* flow : {"TProcessFlow_ACTELFPGA", "TProcessFlow_ACTEL_ProASICPlus"}) {
        SCOPED_TRACE(flow);
        const TScriptRun run = Run(u"F := "_qs + QLatin1String(flow) + uR"(.Create(VendorTestDriver);
F.DesignerPath := '/opt/actel/bin/designer';
Write(F.FDesignerPath, '|');
F.FDesignerPath := '/usr/local/designer';
Write(F.DesignerPath);)"_qs,
                                   u"F"_qs);
        EXPECT_EQ(run.Error, QString());
        EXPECT_EQ(run.Output, u"/opt/actel/bin/designer|/usr/local/designer"_qs);
    }
    const TScriptRun cpld =
        Run(u"F := TProcessFlow_ACTELCPLD.Create(VendorTestDriver); Write(F.DesignerPath);"_qs, u"F"_qs);
    EXPECT_EQ(VendorErrorLine(cpld.Error), u"Undeclared identifier: DesignerPath"_qs);
    // An Actel stage's Tcl script name reads and writes in place; other vendors' stages have none.
    const TScriptRun stage =
        Run(uR"(S := TFlowStage_ACTEL_MapDesign.Create(VendorTestDriver, '/opt/designer', '.adb');
S.FTCLScriptFileName := 'top_map.tcl';
Write(S.FTCLScriptFileName);)"_qs,
            u"S"_qs);
    EXPECT_EQ(stage.Error, QString());
    EXPECT_EQ(stage.Output, u"top_map.tcl"_qs);
    EXPECT_EQ(VendorErrorLine(
                  Run(u"S := TFlowStage_Xilinx_Map.Create(VendorTestDriver); Write(S.FTCLScriptFileName);"_qs,
                      u"S"_qs)
                      .Error),
              u"Undeclared identifier: FTCLScriptFileName"_qs);
    EXPECT_EQ(cpld.Output, QString());
}

} // namespace

namespace {

// The Actel stage's steps under their published names reach the stage's own class: the
// design files it reads and writes, the stamp of a run and the step after a run.
TEST_F(VendorFlowBindings, ActelStageStepsReachTheStagesClass) {
    const TScriptRun run =
        Run(uR"(S := TFlowStage_ACTEL_MapDesign.Create(VendorTestDriver, '/opt/designer', '.adb');
Write(S.ACTELInputFile, '|', S.ACTELOutputFile, '|', S.StagePostProcess, '|');
S.PostProcess;)"_qs,
            u"S"_qs);
    // Without a project the files are the stage's extensions alone, and no stamp is written.
    EXPECT_EQ(run.Output, u".edf|.adb|True|"_qs);
    EXPECT_EQ(VendorErrorLine(run.Error), u"PostProcess: the stage belongs to no project"_qs);
    // A stage of another vendor has none of them.
    EXPECT_EQ(
        VendorErrorLine(
            Run(u"S := TFlowStage_Xilinx_Map.Create(VendorTestDriver); Write(S.ACTELOutputFile);"_qs, u"S"_qs)
                .Error),
        u"Undeclared identifier: ACTELOutputFile"_qs);
}

} // namespace
