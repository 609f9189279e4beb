#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/device/Rt_KorvoDevices.h"
#include "rtl/device/Rt_KorvoTessaplex.h"
#include "rtl/idl/KorvoDeviceInterfacesStubs.h"
#include "rtl/util/Rt_Param.h"
#include "testing/DeviceTestSupport.h"
#include "testing/TestSupport.h"

using device_testing::TModuleFolder;

namespace {

// A device whose identity a test sets.
class TInfo : public TNonRefCountedObject<IDeviceInformationStub> {
public:
    TInfo(const QString& AVendor, const QString& APackage)
        : FVendor(AVendor)
        , FPackage(APackage) {}
    QString GetVendorName() override { return FVendor; }
    QString GetPackageName() override { return FPackage; }

private:
    QString FVendor;
    QString FPackage;
};

} // namespace

TEST(KorvoDevices, MaskedIdCodeKeepsManufacturer6EWholeAndClearsOtherVersions) {
    const uint32_t vendor6E = (0x6Eu << 1) | 1u | (0x1234u << 12);
    EXPECT_EQ(GetMaskedIdCode(vendor6E | 0x30000000u), vendor6E | 0x30000000u);
    EXPECT_NE(GetMaskedIdCode(vendor6E | 0x10000000u), GetMaskedIdCode(vendor6E | 0x20000000u));
    EXPECT_EQ(GetMaskedIdCode(0xF1414093u), 0x01414093u);
    EXPECT_EQ(GetMaskedIdCode(0x00018473u), 0x00018473u);
}

TEST(KorvoDevices, WithoutTheLibraryIdCodesCompareMaskedAndBoardKindsFollowTheControllerTable) {
    TModuleFolder none(testing_support::MakeTempDir());
    EXPECT_TRUE(CompareIdCodes(0x00018473u, 0x10018473u));
    EXPECT_FALSE(CompareIdCodes(0x00018473u, 0x00019473u));
    EXPECT_EQ(GetTessaplexKindFromIdCode(0x10018473u), eTessaplexA);

    const struct {
        uint32_t IdCode;
        TTessaplexKind Kind;
    } table[] = {{0x00018473, eTessaplexA},
                 {0x00019473, eTessaplexB},
                 {0x0001A473, eTessaplex2A},
                 {0x0001C473, eTessaplex3000XN},
                 {0x0001D473, eTessaplex3000XN_Update},
                 {0x0001E473, eTessaplex3000XN_Manufacture},
                 {0x0001F473, eTessaplex3000AL},
                 {0x00021473, eTessaplex3000AL_Update},
                 {0x00022473, eTessaplex3000AL_Manufacture},
                 {0x00023473, eTessaplex3000LC},
                 {0x00024473, eTessaplex3000LC_Update},
                 {0x00025473, eTessaplex3000LC_Manufacture},
                 {0x00026473, eTessaplexCustom1},
                 // Not controllers: the gaps in the table, and nothing at all.
                 {0x0001B473, eTessaplexUnknown},
                 {0x00020473, eTessaplexUnknown},
                 {0, eTessaplexUnknown}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.IdCode);
        EXPECT_EQ(GetTessaplexKindFromIdCode(row.IdCode), row.Kind);
        EXPECT_EQ(IdCodeIsTessaplexController(row.IdCode), row.Kind != eTessaplexUnknown);
        if (row.Kind != eTessaplexUnknown) {
            EXPECT_EQ(GetTessaplexControllerIdCode(row.Kind), row.IdCode);
        }
    }
    EXPECT_EQ(GetTessaplexKindName(eTessaplex2A), u"Tessaplex-TP2-DSK01"_qs);
    EXPECT_EQ(GetTessaplexKindName(eTessaplexUnknown), u"Unknown"_qs);
    EXPECT_FALSE(DeviceIsTessaplexController(nullptr));
}

TEST(KorvoDevices, CompareIdCodesAsksTheLibraryWhichKnowsItsAliases) {
    TModuleFolder fakes(testing_support::FakesDir());
    device_testing::SetChainwardenScript("Record=Alias|IdCode=0002A0DD|AliasOf=0001A0DD");
    EXPECT_TRUE(CompareIdCodes(0x0002A0DDu, 0x0001A0DDu));
    EXPECT_FALSE(CompareIdCodes(0x0003A0DDu, 0x0001A0DDu));
    device_testing::SetChainwardenScript("");
    EXPECT_FALSE(CompareIdCodes(0x0002A0DDu, 0x0001A0DDu));
}

TEST(KorvoDevices, EveryActionAndTargetRoundTripsThroughItsShortName) {
    for (int i = 0; i < cKorvoActionCount; ++i) {
        const auto action = static_cast<TKorvoAction>(i);
        QString parameters;
        SetState_ParameterInString(parameters, u"Target"_qs, u"SoftDevice"_qs);
        SetState_ParameterInString(parameters, u"Action"_qs, GetKorvoActionShortName(action));
        EXPECT_EQ(GetKorvoActionFromParameters(parameters.toUtf8().constData()), action)
            << parameters.toStdString();
    }
    for (int i = 0; i < cKorvoActionTargetCount; ++i) {
        const auto target = static_cast<TKorvoActionTarget>(i);
        const QByteArray parameters =
            "Action=ResetDevice|Target=" + GetKorvoActionTargetShortName(target).toUtf8();
        EXPECT_EQ(GetKorvoActionTargetFromParameters(parameters.constData()), target);
    }
}

TEST(KorvoDevices, ActionParsersTakeShortNamesOnly) {
    const struct {
        const char* Parameters;
        TKorvoAction Action;
        TKorvoActionTarget Target;
    } table[] = {
        {"Target=HardDevice|Action=resetdevice", eKorvoAction_DeviceReset, eKorvoActionTarget_HardDevice},
        {"Action=ProcessorPause", eKorvoAction_None,
         eKorvoActionTarget_None},                                        // a member name, not a short name
        {"ShowViewer", eKorvoAction_ShowViewer, eKorvoActionTarget_None}, // a bare name
        {"", eKorvoAction_None, eKorvoActionTarget_None},
        {"Action=Flash_ChooseAndDownload|Target=boardchain", eKorvoAction_Flash_ChooseFileAndDownload,
         eKorvoActionTarget_BoardChain},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.Parameters);
        EXPECT_EQ(GetKorvoActionFromParameters(row.Parameters), row.Action);
        EXPECT_EQ(GetKorvoActionTargetFromParameters(row.Parameters), row.Target);
    }
    EXPECT_EQ(GetKorvoActionParameterFromParameters("Action=CustomAction|ActionParameter=3"), u"3"_qs);
    EXPECT_EQ(GetKorvoActionParameterFromParameters("Action=CustomAction"), QString());
    EXPECT_EQ(GetToolchainNameFromParameters("ToolchainName=GCC|Action=None"), u"GCC"_qs);
}

TEST(KorvoDevices, CoreKindsByNameWithTheStandardProcessorsTwoNames) {
    EXPECT_EQ(GetKorvoCoreKindFromString(u"processor_normal"_qs), eKorvoCoreKind_Processor_Standard);
    EXPECT_EQ(GetKorvoCoreKindFromString(u"Processor_Standard"_qs), eKorvoCoreKind_Processor_Standard);
    EXPECT_EQ(GetKorvoCoreKindFromString(u"Memory"_qs), eKorvoCoreKind_None);
    EXPECT_EQ(GetKorvoCoreKindFromString(u"CLOCKMANAGER"_qs), eKorvoCoreKind_ClockManager);
    EXPECT_EQ(GetKorvoCoreKindFromParameters("KORVO_CORE=Memory_Data|X=1"), eKorvoCoreKind_Memory_Data);
    EXPECT_EQ(GetKorvoCoreKindFromParameters("X=1"), eKorvoCoreKind_None);
    EXPECT_EQ(GetKorvoCoreKindPrefix(eKorvoCoreKind_Memory_Program), u"Memory_"_qs);
    EXPECT_EQ(GetKorvoCoreKindPrefix(eKorvoCoreKind_ClockManager), u"Clock_"_qs);
}

TEST(KorvoDevices, DifferentialIOStandardsByShortOrLongName) {
    const struct {
        const char* Name;
        bool Differential;
    } table[] = {{"lvds", true},
                 {"Bus LVDS 2.5V", true},
                 {"LVDS_E_3R", true},
                 {"DSSTL15", false},
                 {"LDT", false},
                 {"LVTTL33", false},
                 {"2.5V GTL+", false},
                 {"", false},
                 {"Differential SSTL2 Class I", true}};
    for (const auto& row : table)
        EXPECT_EQ(IsDifferentialIOStandard(QString::fromLatin1(row.Name)), row.Differential) << row.Name;
    EXPECT_EQ(GetIOStandardShortName(eGTLP33), u"3.3V GTL+"_qs);
    EXPECT_EQ(GetIOStandardShortName(eLVTTL15), u"LVTTL15"_qs);
    EXPECT_EQ(GetIOStandardLongName(eDSSTL15T_DCI), u"DSSTL 1.5V T DCI"_qs);
}

TEST(KorvoDevices, PinNumbersBetweenPcbSchematicAndVendorSpellings) {
    TInfo xilinxQuad(u"Xilinx"_qs, u"PQ208"_qs), xilinxGrid(u"XILINX"_qs, u"FG456"_qs),
        actel(u"Actel"_qs, u"PQ208"_qs), altera(u"Altera"_qs, u"PQ208"_qs);
    const struct {
        IDeviceInformation* Device;
        const char* Pin;
        const char* Pcb;
        const char* Sch;
        const char* Vendor;
    } table[] = {
        {&xilinxQuad, "12", "P12", "12", "12"},
        {&xilinxQuad, "P12", "P12", "12", "P12"},
        {&xilinxQuad, "A5", "A5", "A5", "A5"},
        {&xilinxGrid, "12", "12", "12", "12"},
        {&xilinxGrid, "P12", "P12", "P12", "P12"},
        {&actel, "P12", "P12", "12", "12"},
        {&actel, "7", "P7", "7", "7"},
        {&altera, "12", "12", "12", "12"},
        {&altera, "P12", "P12", "P12", "P12"},
        {nullptr, "12", "12", "12", "12"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.Pin);
        const QString pin = QString::fromLatin1(row.Pin);
        EXPECT_EQ(GetFPGAPinNumber(pin, row.Device), QString::fromLatin1(row.Pcb));
        EXPECT_EQ(GetFPGASchPinNumber(pin, row.Device), QString::fromLatin1(row.Sch));
        EXPECT_EQ(GetFPGAVendorPinNumber(pin, row.Device), QString::fromLatin1(row.Vendor));
    }
    EXPECT_THROW(GetFPGAPinNumber(u"12B"_qs, &xilinxQuad), EConvertError);
    EXPECT_THROW(GetFPGAPinNumber(QString(), &actel), EConvertError);
}

TEST(KorvoDevices, ElementBytesCountFromOppositeEnds) {
    uint32_t element = 0x11223344u;
    EXPECT_EQ(SetByteOnElement(0, element, 0xAB), 3);
    EXPECT_EQ(element, 0xAB223344u);
    EXPECT_EQ(GetByteFromElement(0, element), 0x44);
    EXPECT_EQ(GetByteFromElement(3, element), 0xAB);
    EXPECT_EQ(SetByteOnElement(4, element, 0x00), -1);
    EXPECT_EQ(element, 0xAB223344u);
    EXPECT_EQ(Int64Difference(0x10, 0x100000000LL), 0xFFFFFFF0LL);
    auto buffer = AllocateElementArray(3);
    EXPECT_EQ(buffer[0] | buffer[1] | buffer[2], 0u);
    FreeElementArray(buffer);
    EXPECT_EQ(buffer, nullptr);
}

TEST(KorvoDevices, ProbingAnAddressLeavesTheMemoryAsItWas) {
    // RAM, ROM, and a location where only the first byte of a write lands.
    enum TKind { Ram, Rom, FirstByteOnly };
    for (TKind kind : {Ram, Rom, FirstByteOnly}) {
        SCOPED_TRACE(kind);
        std::array<uint8_t, 8> memory{0x10, 0x20, 0x30, 0x40, 0x51, 0x61, 0x71, 0x81};
        const std::array<uint8_t, 8> before = memory;
        const auto read = [&](void* buffer, int64_t address, int32_t count) {
            std::memcpy(buffer, memory.data() + address, static_cast<size_t>(count));
            return true;
        };
        const auto write = [&](void* buffer, int64_t address, int32_t count) {
            if (kind == Rom) return true;
            const auto* bytes = static_cast<const uint8_t*>(buffer);
            for (int32_t i = 0; i < (kind == FirstByteOnly ? 1 : count); ++i)
                memory[static_cast<size_t>(address + i)] = bytes[i];
            return true;
        };
        EXPECT_EQ(IsAddressWritable(read, write, 0), kind == Ram);
        EXPECT_EQ(IsAddressWritable(read, write, 4), kind == Ram);
        EXPECT_EQ(memory, before);
    }
}
