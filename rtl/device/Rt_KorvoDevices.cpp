#include "rtl/device/Rt_KorvoDevices.h"

#include <functional>

#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/util/Rt_Param.h"
#include "rtl/util/RT_Strings.h"

namespace {

const char* const cKorvoActionShortNames[cKorvoActionCount] = {
    "None",
    "PauseProcessor",
    "ContinueProcessor",
    "ResetProcessor",
    "SingleStepProcessor",
    "CompileProgram",
    "DownloadProgram",
    "StartDebug",
    "EndDebug",
    "ShowAboutDialog",
    "ResetDevice",
    "DownloadToDevice",
    "ShowViewer",
    "ChooseAndDownload",
    "ProcessorMenu",
    "ConfigureJTAGIdMapping",
    "Flash_ResetDevice",
    "Flash_ConfigureDevice",
    "Flash_DownloadDevice",
    "Flash_ChooseAndDownload",
    "WriteToFlash",
    "ConfigureFpgaProject",
    "ShowConfiguration",
    "ShowCurrentSense",
    "ShowBoardRegistration",
    "CustomAction",
    "OnDblClick",
    "HideViewer",
    "UpdateFirmware",
    "ToggleFirmwareAutoUpdate",
};

const char* const cKorvoActionTargetShortNames[cKorvoActionTargetCount] = {
    "None", "SoftDevice", "HardDevice", "SoftChain", "HardChain", "BoardDevice", "BoardChain"};

const char* const cKorvoCoreKindNames[cKorvoCoreKindCount] = {
    "None",           "Processor_OCDS", "Processor_Normal", "Processor_Hard",
    "Memory_Program", "Memory_Data",    "Instrument",       "ClockManager"};
const char* const cKorvoCoreKindPrefixes[cKorvoCoreKindCount] = {"",        "",        "", "",
                                                                 "Memory_", "Memory_", "", "Clock_"};

struct TIOStandardNames {
    const char* Short;
    const char* Long;
};

const TIOStandardNames cIOStandardNames[cDeviceIOStandardTypeCount] = {
    {"LVTTL15", "LVTTL 1.5V"},
    {"LVTTL18", "LVTTL 1.8V"},
    {"LVTTL25", "LVTTL 2.5V"},
    {"LVTTL33", "LVTTL 3.3V"},
    {"LVCMOS15", "LVCMOS 1.5V"},
    {"LVCMOS18", "LVCMOS 1.8V"},
    {"LVCMOS25", "LVCMOS 2.5V"},
    {"LVCMOS33", "LVCMOS 3.3V"},
    {"LVCMOS5", "LVCMOS 5V"},
    {"PCI33_3", "PCI 33Mhz 3.3V"},
    {"PCI33_5", "PCI 33Mhz 5V"},
    {"PCI66", "PCI 66Mhz 3.3V"},
    {"PCIX_3", "PCI-X 3.3V"},
    {"COMPACTPCI_3", "Compact PCI 3.3V"},
    {"SSTL3I", "SSTL3 Class I"},
    {"SSTL3II", "SSTL3 Class II"},
    {"SSTL2I", "SSTL2 Class I"},
    {"SSTL2II", "SSTL2 Class II"},
    {"SSTL18I", "SSTL18 Class I"},
    {"SSTL18II", "SSTL18 Class II"},
    {"GTL", "GTL"},
    {"GTLP", "GTL+"},
    {"HSTLI", "HSTL Class I"},
    {"HSTLII", "HSTL Class II"},
    {"HSTLIII", "HSTL Class III"},
    {"HSTLIV", "HSTL Class IV"},
    {"HSTL_12", "HSTL 1.2V"},
    {"HSTLI_18", "HSTL Class I 1.8V"},
    {"HSTLII_18", "HSTL Class II 1.8V"},
    {"HSTLIII_18", "HSTL Class III 1.8V"},
    {"HSTLIV_18", "HSTL Class IV 1.8V"},
    {"CTT", "CTT"},
    {"AGP1x", "AGP 1x"},
    {"AGP2x", "AGP 2x"},
    {"TTL", "TTL"},
    {"LVCMOS12", "LVCMOS 1.2V"},
    {"GTL_DCI", "GTL DCI"},
    {"GTLP_DCI", "GTL+ DCI"},
    {"HSTLI_DCI", "HSTL Class I DCI"},
    {"HSTLII_DCI", "HSTL Class II DCI"},
    {"HSTLIII_DCI", "HSTL Class III DCI"},
    {"HSTLIV_DCI", "HSTL Class IV DCI"},
    {"HSTLI_18_DCI", "HSTL Class I 1.8V DCI"},
    {"HSTLII_18_DCI", "HSTL Class II 1.8V DCI"},
    {"HSTLIII_18_DCI", "HSTL Class III 1.8V DCI"},
    {"HSTLIV_18_DCI", "HSTL Class IV 1.8V DCI"},
    {"DHSTLI", "DHSTL Class I"},
    {"DHSTLII", "DHSTL Class II"},
    {"DHSTLIII", "DHSTL Class III"},
    {"DHSTL18I", "DHSTL 1.8V Class I"},
    {"DHSTL18II", "DHSTL 1.8V Class II"},
    {"DHSTL18III", "DHSTL 1.8V Class III"},
    {"HTT", "HTT"},
    {"PCML", "PCML"},
    {"PCML15", "PCML15"},
    {"SSTL18I_DCI", "SSTL18 Class I DCI"},
    {"SSTL18II_DCI", "SSTL18 Class II DCI"},
    {"SSTL2I_DCI", "SSTL2 Class I DCI"},
    {"SSTL2II_DCI", "SSTL2 Class II DCI"},
    {"SSTL3I_DCI", "SSTL3 Class I DCI"},
    {"SSTL3II_DCI", "SSTL3 Class II DCI"},
    {"LVCMOS15_DCI", "LVCMOS 1.5V DCI"},
    {"LVCMOS18_DCI", "LVCMOS 1.8V DCI"},
    {"LVCMOS25_DCI", "LVCMOS 2.5V DCI"},
    {"LVCMOS33_DCI", "LVCMOS 3.3V DCI"},
    {"LVCMOS15_DCI_DV2", "LVCMOS 1.5V DCI DIV2"},
    {"LVCMOS18_DCI_DV2", "LVCMOS 1.8V DCI DIV2"},
    {"LVCMOS25_DCI_DV2", "LVCMOS 2.5V DCI DIV2"},
    {"LVCMOS33_DCI_DV2", "LVCMOS 3.3V DCI DIV2"},
    {"LVDS", "LVDS"},
    {"LVPECL", "LVPECL"},
    {"DSSTL18I", "Differential SSTL 1.8V Class I"},
    {"DSSTL18II", "Differential SSTL 1.8V Class II"},
    {"DSSTL2I", "Differential SSTL2 Class I"},
    {"DSSTL2II", "Differential SSTL2 Class II"},
    {"DSSTL3I", "Differential SSTL3 Class I"},
    {"DSSTL3II", "Differential SSTL3 Class II"},
    {"BLVDS25", "Bus LVDS 2.5V"},
    {"LVPECL25", "LVPECL 2.5V"},
    {"RSDS25", "RSDS 2.5V"},
    {"LVDS33", "LVDS 3.3V"},
    {"LVDS25_DCI", "LVDS 2.5V DCI"},
    {"LVDS33_DCI", "LVDS 3.3V DCI"},
    {"LVDSEXT25", "LVDSEXT 2.5V"},
    {"LVDSEXT33", "LVDSEXT 3.3V"},
    {"LVDSEXT25_DCI", "LVDSEXT 2.5V DCI"},
    {"LVDSEXT33_DCI", "LVDSEXT 3.3V DCI"},
    {"LDT", "LDT"},
    {"ULVDS25", "ULVDS 2.5V"},
    {"LDT_DT", "LDT DT"},
    {"LVDS_DT", "LVDS DT"},
    {"LVDSEXT25_DT", "LVDSEXT 2.5V DT"},
    {"ULVDS25_DT", "ULVDS 2.5V DT"},
    {"MiniLVDS25", "Mini LVDS 2.5V"},
    {"LVCMOS33_1", "LVCMOS 3.3V (24mA)"},
    {"LVCMOS33_2", "LVCMOS 3.3V (12mA)"},
    {"DHSTLII_DCI", "DHSTL Class II DCI"},
    {"DHSTL18II_DCI", "DHSTL 1.8V Class II DCI"},
    {"DSSTL2II_DCI", "Differential SSTL2 Class II DCI"},
    {"DSSTL18II_DCI", "Differential SSTL 1.8V Class II DCI"},
    {"LVTTL12", "LVTTL 1.2V"},
    {"PCML12", "PCML12"},
    {"BLVDS33", "Bus LVDS 3.3V"},
    {"RSDS33", "RSDS 3.3V"},
    {"HSLV15_DCI", "HSLV 1.5V DCI"},
    {"HSLV18_DCI", "HSLV 1.8V DCI"},
    {"HSLV25_DCI", "HSLV 2.5V DCI"},
    {"HSLV33_DCI", "HSLV 3.3V DCI"},
    {"MLVDS25", "Multi-Point LVDS 2.5V"},
    {"MiniLVDS33", "Mini LVDS 3.3V"},
    {"TMDS33", "TMDS 3.3V"},
    {"PPDS25", "PPDS 2.5V"},
    {"PPDS33", "PPDS 3.3V"},
    {"DHSTL18I_DCI", "DHSTL 1.8V Class I DCI"},
    {"DHSTLI_DCI", "DHSTL Class I DCI"},
    {"DSSTL18I_DCI", "Differential SSTL 1.8V Class I DCI"},
    {"DSSTL2I_DCI", "Differential SSTL2 Class I DCI"},
    {"HSTLII_18T_DCI", "HSTL Class II 1.8V T DCI"},
    {"HSTLIIT_DCI", "HSTL Class II T DCI"},
    {"SSTL18IIT_DCI", "SSTL18 Class II T DCI"},
    {"SSTL2IIT_DCI", "SSTL2 Class II T DCI"},
    {"PCIX_15", "PCI-X 1.5V"},
    {"CTT25", "CTT 2.5V"},
    {"LVCMOS30", "LVCMOS30"},
    {"LVTTL30", "LVTTL30"},
    {"HSTLII_12", "HSTLII_12"},
    {"PCI33_30", "PCI33_30"},
    {"PCIX_30", "PCIX_30"},
    {"DHSTL12I", "DHSTL12I"},
    {"DHSTL12II", "DHSTL12II"},
    {"SSTL15I", "SSTL Class I 1.5V"},
    {"SSTL15II", "SSTL Class II 1.5V"},
    {"HSTLI_12", "HSTL Class I 1.2V"},
    {"DSSTL15I", "Differential SSTL Class I 1.5V"},
    {"DSSTL15II", "Differential SSTL Class II 1.5V"},
    {"MiniLVDS25_E_1R", "MiniLVDS25 External One-Resistor"},
    {"MiniLVDS25_E_3R", "MiniLVDS25 External Three-Resistor Network"},
    {"RSDS25_E_1R", "RSDS25 External One-Resistor"},
    {"RSDS25_E_3R", "RSDS25 External Three-Resistor Network"},
    {"LVDS_E_1R", "LVDS External One-Resistor"},
    {"LVDS_E_3R", "LVDS External Three-Resistor Network"},
    {"3.3V GTL", "Gunning Transceiver Logic 3.3 V"},
    {"2.5V GTL", "Gunning Transceiver Logic 2.5 V"},
    {"3.3V GTL+", "Gunning Transceiver Logic Plus 3.3 V"},
    {"2.5V GTL+", "Gunning Transceiver Logic Plus 2.5 V"},
    {"I2C", "I2C"},
    {"SMBus", "SMBus"},
    {"SDIO", "SDIO"},
    {"Mobile_DDR", "Mobile DDR"},
    {"DMobile_DDR", "Differential Mobile DDR"},
    {"Display_Port", "Display Port"},
    {"DHSTLIIT_DCI", "DHSTL Class II T DCI"},
    {"DHSTLII_18T_DCI", "DHSTL 1.8V Class II T DCI"},
    {"SSTL15", "SSTL 1.5V"},
    {"SSTL15_DCI", "SSTL 1.5V DCI"},
    {"DSSTL15", "DSSTL 1.5V"},
    {"DSSTL15_DCI", "DSSTL 1.5V DCI"},
    {"SSTL15T_DCI", "SSTL 1.5V T DCI"},
    {"DSSTL2IIT_DCI", "DSSTL 2V Class II T DCI"},
    {"DSSTL18IIT_DCI", "DSSTL 1.8V Classs II T DCI"},
    {"DSSTL15T_DCI", "DSSTL 1.5V T DCI"},
};

constexpr TDeviceIOStandardType cDifferentialIOStandardTypes[] = {
    eDHSTLI,        eDHSTLII,      eDHSTLIII,      eDHSTL18I,        eDHSTL18II,
    eDHSTL18III,    eLVDS,         eLVPECL,        eDSSTL18I,        eDSSTL18II,
    eDSSTL2I,       eDSSTL2II,     eDSSTL3I,       eDSSTL3II,        eBLVDS25,
    eLVPECL25,      eRSDS25,       eLVDS33,        eLVDS25_DCI,      eLVDS33_DCI,
    eLVDSEXT25,     eLVDSEXT33,    eLVDSEXT25_DCI, eLVDSEXT33_DCI,   eULVDS25,
    eLVDS_DT,       eLVDSEXT25_DT, eULVDS25_DT,    eMiniLVDS25,      eDHSTLII_DCI,
    eDHSTL18II_DCI, eDSSTL2II_DCI, eDSSTL18II_DCI, eBLVDS33,         eRSDS33,
    eMLVDS25,       eMiniLVDS33,   eTMDS33,        ePPDS25,          ePPDS33,
    eDHSTL18I_DCI,  eDHSTLI_DCI,   eDSSTL18I_DCI,  eDSSTL2I_DCI,     eDHSTL12I,
    eDHSTL12II,     eDSSTL15I,     eDSSTL15II,     eMiniLVDS25_E_1R, eMiniLVDS25_E_3R,
    eRSDS25_E_1R,   eRSDS25_E_3R,  eLVDS_E_1R,     eLVDS_E_3R};

template <size_t N> QString NameAt(const char* const (&ATable)[N], int AIndex) {
    return AIndex >= 0 && AIndex < static_cast<int>(N) ? QString::fromLatin1(ATable[AIndex]) : QString();
}

// The first table entry equal to S (ASCII case ignored), else -1.
template <size_t N> int FindName(const char* const (&ATable)[N], const QString& S) {
    for (size_t i = 0; i < N; ++i)
        if (StringsEqual(S, QString::fromLatin1(ATable[i]))) return static_cast<int>(i);
    return -1;
}

QString ParameterValue(const char* Parameters, const char* AName) {
    QString value;
    GetState_ParameterValue(Parameters, QString::fromLatin1(AName), value);
    return value;
}

} // namespace

QString GetKorvoActionShortName(TKorvoAction AAction) {
    const QString name = NameAt(cKorvoActionShortNames, AAction);
    return name.isEmpty() ? QString::fromLatin1(cKorvoActionShortNames[0]) : name;
}

QString GetKorvoActionTargetShortName(TKorvoActionTarget ATarget) {
    const QString name = NameAt(cKorvoActionTargetShortNames, ATarget);
    return name.isEmpty() ? QString::fromLatin1(cKorvoActionTargetShortNames[0]) : name;
}

QString GetKorvoCoreKindName(TKorvoCoreKind AKind) {
    return NameAt(cKorvoCoreKindNames, AKind);
}
QString GetKorvoCoreKindPrefix(TKorvoCoreKind AKind) {
    return NameAt(cKorvoCoreKindPrefixes, AKind);
}

uint32_t GetMaskedIdCode(uint32_t IdCode) {
    const uint32_t manufacturer = (IdCode >> 1) & 0x7FF;
    return manufacturer == 0x6E ? IdCode : IdCode & 0x0FFFFFFFu;
}

QString GetJedecManufacturerName(uint32_t ManufacturerCode) {
    // The makers of programmable logic, processors and their peripherals that boundary-scan
    // chains commonly carry, by code.
    struct TMaker {
        uint16_t Code;
        const char* Name;
    };
    static constexpr TMaker cMakers[] = {
        {0x001, "AMD"},
        {0x009, "Intel"},
        {0x00E, "Motorola"},
        {0x015, "Philips Semiconductors"},
        {0x017, "Texas Instruments"},
        {0x01F, "Atmel"},
        {0x020, "STMicroelectronics"},
        {0x021, "Lattice Semiconductor"},
        {0x034, "Cypress"},
        {0x049, "Xilinx"},
        {0x065, "Analog Devices"},
        {0x06E, "Altera"},
        {0x23B, "ARM"},
    };
    for (const TMaker& maker : cMakers)
        if (maker.Code == (ManufacturerCode & 0x7FF)) return QString::fromLatin1(maker.Name);
    return QString();
}

bool CompareIdCodes(uint32_t IdCodeA, uint32_t IdCodeB) {
    if (const InterfacePtr<IDeviceManager> manager = GetDeviceManager())
        return manager->CompareIdCodes(IdCodeA, IdCodeB);
    return GetMaskedIdCode(IdCodeA) == GetMaskedIdCode(IdCodeB);
}

TKorvoAction GetKorvoActionFromParameters(const char* Parameters) {
    QString value;
    if (!GetState_ParameterValue(Parameters, u"Action"_qs, value)) value = QString::fromUtf8(Parameters);
    const int index = FindName(cKorvoActionShortNames, value);
    return index < 0 ? eKorvoAction_None : static_cast<TKorvoAction>(index);
}

TKorvoActionTarget GetKorvoActionTargetFromParameters(const char* Parameters) {
    QString value;
    if (!GetState_ParameterValue(Parameters, u"Target"_qs, value)) value = QString::fromUtf8(Parameters);
    const int index = FindName(cKorvoActionTargetShortNames, value);
    return index < 0 ? eKorvoActionTarget_None : static_cast<TKorvoActionTarget>(index);
}

QString GetKorvoActionParameterFromParameters(const char* Parameters) {
    return ParameterValue(Parameters, "ActionParameter");
}

QString GetToolchainNameFromParameters(const char* Parameters) {
    return ParameterValue(Parameters, "ToolchainName");
}

TKorvoCoreKind GetKorvoCoreKindFromString(const QString& S) {
    const int index = FindName(cKorvoCoreKindNames, S);
    if (index >= 0) return static_cast<TKorvoCoreKind>(index);
    return StringsEqual(S, u"Processor_Standard"_qs) ? eKorvoCoreKind_Processor_Standard
                                                     : eKorvoCoreKind_None;
}

TKorvoCoreKind GetKorvoCoreKindFromParameters(const char* Parameters) {
    QString value;
    if (!GetState_ParameterValue(Parameters, QString::fromLatin1(cKorvoParameterName_Core), value))
        return eKorvoCoreKind_None;
    return GetKorvoCoreKindFromString(value);
}

// ---- I/O standards ----

QString GetIOStandardShortName(TDeviceIOStandardType AType) {
    return AType >= 0 && AType < cDeviceIOStandardTypeCount
               ? QString::fromLatin1(cIOStandardNames[AType].Short)
               : QString();
}

QString GetIOStandardLongName(TDeviceIOStandardType AType) {
    return AType >= 0 && AType < cDeviceIOStandardTypeCount
               ? QString::fromLatin1(cIOStandardNames[AType].Long)
               : QString();
}

bool IOStandardTypeIsDifferential(TDeviceIOStandardType AType) {
    for (TDeviceIOStandardType member : cDifferentialIOStandardTypes)
        if (member == AType) return true;
    return false;
}

namespace {

// A name of the table, compared as StringsEqual does (ASCII letters without regard to case)
// without making a string of it: the test runs once for every port of a pin map.
bool IsIOStandardName(QStringView AName, const char* ATableName) {
    const auto upper = [](char16_t C) { return C >= u'a' && C <= u'z' ? char16_t(C - 32) : C; };
    qsizetype i = 0;
    for (; ATableName[i]; ++i)
        if (i >= AName.size() || upper(AName[i].unicode()) != upper(char16_t(uchar(ATableName[i]))))
            return false;
    return i == AName.size();
}

} // namespace

bool IsDifferentialIOStandard(const QString& AStandardName) {
    for (const TDeviceIOStandardType type : cDifferentialIOStandardTypes)
        if (IsIOStandardName(AStandardName, cIOStandardNames[type].Short) ||
            IsIOStandardName(AStandardName, cIOStandardNames[type].Long))
            return true;
    return false;
}

// ---- FPGA devices and pins ----

namespace {

// Asks the device of that name whether it is an FPGA or CPLD, and hands it back.
bool WithFPGADevice(const QString& LibraryReference, const std::function<void(IKorvoDevice*)>& AOnFPGA) {
    const InterfacePtr<IDeviceManager> manager = GetDeviceManager();
    if (!manager) return false;
    const InterfacePtr<IKorvoDevice> device = manager->GetDevice(LibraryReference);
    if (!device) return false;
    bool isFPGA = false;
    try {
        QByteArray fpga("FPGA"), cpld("CPLD");
        isFPGA = device->KorvoDriver() && (device->Supports(fpga.data()) || device->Supports(cpld.data()));
        if (isFPGA) AOnFPGA(device.Get());
    } catch (...) {
        manager->ReleaseDevice(device);
        throw;
    }
    manager->ReleaseDevice(device);
    return isFPGA;
}

bool IsGridArrayPackage(const QString& APackageName) {
    static const char* const codes[] = {"BF", "BG", "CP", "CS", "FF", "FG", "FS", "FT", "SF", "UC"};
    for (const char* code : codes)
        if (APackageName.contains(QLatin1String(code), Qt::CaseSensitive)) return true;
    return false;
}

// Whether the device is of one of the vendors and in a package that is not a grid array.
bool UsesPrefixedPinNumbers(IDeviceInformation* DeviceInfo, std::initializer_list<const char*> AVendors) {
    const QString vendor = DeviceInfo->GetVendorName();
    bool vendorMatches = false;
    for (const char* v : AVendors)
        vendorMatches = vendorMatches || StringsEqual(vendor, QString::fromLatin1(v));
    return vendorMatches && !IsGridArrayPackage(DeviceInfo->GetPackageName());
}

QString StripPinPrefix(const QString& APortPinNumber, IDeviceInformation* DeviceInfo,
                       std::initializer_list<const char*> AVendors) {
    if (!DeviceInfo) return APortPinNumber;
    if (UsesPrefixedPinNumbers(DeviceInfo, AVendors) && APortPinNumber.startsWith(u'P'))
        return APortPinNumber.mid(1);
    return APortPinNumber;
}

} // namespace

bool IsFPGADevice(const QString& LibraryReference) {
    return WithFPGADevice(LibraryReference, [](IKorvoDevice*) {});
}

bool GetFPGAVendorKindFromLibRef(const QString& LibraryReference, TFPGAVendorKind& AVendorKind) {
    static const struct {
        const char* Name;
        TFPGAVendorKind Kind;
    } vendors[] = {{"Altera", eFPGAVendor_Altera},
                   {"Xilinx", eFPGAVendor_Xilinx},
                   {"Actel", eFPGAVendor_Actel},
                   {"Lattice", eFPGAVendor_Lattice}};
    bool known = false;
    WithFPGADevice(LibraryReference, [&](IKorvoDevice* ADevice) {
        const QString vendor = ADevice->GetVendorName();
        for (const auto& v : vendors)
            if (StringsEqual(vendor, QString::fromLatin1(v.Name))) {
                AVendorKind = v.Kind;
                known = true;
                return;
            }
    });
    return known;
}

QString GetFPGAPinNumber(const QString& APinNumber, IDeviceInformation* DeviceInfo) {
    if (!DeviceInfo) return APinNumber;
    if (!APinNumber.isEmpty() && !APinNumber.at(0).isDigit()) return APinNumber;
    if (!UsesPrefixedPinNumbers(DeviceInfo, {"ACTEL", "XILINX"})) return APinNumber;
    bool ok = false;
    APinNumber.toInt(&ok, 10);
    if (!ok) throw EConvertError(QObject::tr("'%1' is not a valid pin number").arg(APinNumber));
    return u'P' + APinNumber;
}

QString GetFPGASchPinNumber(const QString& APortPinNumber, IDeviceInformation* DeviceInfo) {
    return StripPinPrefix(APortPinNumber, DeviceInfo, {"ACTEL", "XILINX"});
}

QString GetFPGAVendorPinNumber(const QString& APortPinNumber, IDeviceInformation* DeviceInfo) {
    return StripPinPrefix(APortPinNumber, DeviceInfo, {"ACTEL"});
}

// ---- Elements ----

bool ElementsEqual(uint32_t Element1, uint32_t Element2) {
    return Element1 == Element2;
}

uint8_t GetByteFromElement(int32_t Index, uint32_t AElement) {
    return Index >= 0 && Index < 4 ? static_cast<uint8_t>(AElement >> (8 * Index)) : 0;
}

int32_t SetByteOnElement(int32_t Index, uint32_t& AElement, uint8_t AByte) {
    if (Index < 0 || Index > 3) return -1;
    const int32_t byteIndex = 3 - Index;
    const uint32_t shift = 8u * static_cast<uint32_t>(byteIndex);
    AElement = (AElement & ~(0xFFu << shift)) | (static_cast<uint32_t>(AByte) << shift);
    return byteIndex;
}

std::unique_ptr<uint32_t[]> AllocateElementArray(int32_t Count) {
    return Count > 0 ? std::make_unique<uint32_t[]>(static_cast<size_t>(Count)) : nullptr;
}

void FreeElementArray(std::unique_ptr<uint32_t[]>& ABuffer) {
    ABuffer.reset();
}

int64_t Int64Difference(uint32_t A, int64_t B) {
    return B - static_cast<int64_t>(A);
}

bool IsAddressWritable(const TMemoryTransfer& ARead, const TMemoryTransfer& AWrite, int64_t Address) {
    std::array<uint8_t, 4> original{}, probe{}, readBack{};
    if (!ARead(original.data(), Address, 4)) return false;
    for (size_t i = 0; i < probe.size(); ++i)
        probe[i] = static_cast<uint8_t>(original[i] + 1);
    const bool written = AWrite(probe.data(), Address, 4);
    const bool readAgain = written && ARead(readBack.data(), Address, 4);
    // Restored even when the read-back differs: a partly writable location or one that
    // changed on its own must not keep the probe.
    AWrite(original.data(), Address, 4);
    return readAgain && readBack == probe;
}

bool IsAddressWritable(IKorvoDriver* ADriver, int32_t MemorySpaceIndex, int64_t Address) {
    if (!ADriver) return false;
    return IsAddressWritable(
        [&](void* ABuffer, int64_t AAddress, int32_t ACount) {
            return ADriver->ReadMemory(MemorySpaceIndex, ABuffer, AAddress, ACount) != 0;
        },
        [&](void* ABuffer, int64_t AAddress, int32_t ACount) {
            return ADriver->WriteMemory(MemorySpaceIndex, ABuffer, AAddress, ACount) != 0;
        },
        Address);
}

void ClearMemoryImage(TMemoryImage& ABuffer) {
    ABuffer.fill(0);
}
