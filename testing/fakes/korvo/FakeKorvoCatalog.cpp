// Driver modules (.kvo) that describe a realistic catalogue: families of several vendors,
// each spanning base devices, packages, speed and temperature grades, with pins, I/O
// standards and resource counts, so the device forms are tried at their working size. The
// table is chosen when the module is built (FAKE_CATALOG); every device is made from its
// family's tables, so the figures of a device follow from its name.
//
// Rules a test can rely on:
// - a device exists for every base x package x speed x temperature, except where the
//   base's maximum I/O exceeds twice the package's pins (too big for the package);
// - its I/O count is min(base max I/O, 70% of the pins), or 0 for the family's "zero I/O"
//   base and package pair;
// - devices of one base share one IDCODE, whatever their package or grades.
#include <map>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/Modules.h"
#include "platform/Safecall.h"
#include "rtl/device/Rt_KorvoDevices.h"
#include "rtl/device/Rt_KorvoDriverObject.h"
#include "rtl/idl/KorvoDeviceInterfacesStubs.h"

namespace {

// Gates feeds the derived resource figures of the driver's getters, but only for families of kind
// "FPGA"; elsewhere it is just reported. MaxIO both rules out packages and caps the I/O count in
// Devices().
struct TBase {
    const char* Name;
    int32_t Gates;
    int32_t MaxIO;
};
// TypeDescription serves as type name and type description, and with its spaces removed as the
// type id, so packages with the same text share one type. Name, not Id, goes into the device name
// and the ZeroIO match.
struct TPackage {
    const char* TypeDescription;
    const char* Id;
    const char* Name;
    const char* Dimensions;
    int32_t Pins;
};
// Name is joined into the device name, so two grades of one family need different names to keep
// their devices apart; Description is only reported.
struct TGrade {
    const char* Name;
    const char* Description;
};
// Decides where a family's StandardTypes show up: in the device's own list, on its I/O pins, or
// nowhere. The device list stays empty for both eStandards_Pins and eStandards_None.
enum TStandardsSource { eStandards_Device, eStandards_Pins, eStandards_None };

// The entries in Catalogue() fill this by position, so a field added, removed or moved here has to
// be matched in each of them.
struct TFamily {
    const char* Vendor;
    const char* Name;
    const char* Description;
    const char* Kind;
    const char* Library;
    // The base's position in Bases, shifted left by 12, is added to this; reordering Bases
    // therefore changes the IDCODEs of its devices.
    uint32_t IdCodeBase;
    std::vector<TBase> Bases;
    std::vector<TPackage> Packages;
    std::vector<TGrade> Speeds;
    std::vector<TGrade> Temperatures;
    TStandardsSource Standards;
    std::vector<int> StandardTypes; // TDeviceIOStandardType members
    bool Termination;
    QString ZeroIO; // "<base>|<package>" whose devices report no I/O
};

// The letter ends the device name: XF2-50-4PQ208C is commercial, XF2-50-4PQ208I industrial.
const TGrade cCommercial{"C", "Commercial"};
const TGrade cIndustrial{"I", "Industrial"};

// The preprocessor keeps one branch, so a module carries a single catalogue. Devices() calls this
// once and keeps the result; the order of families, bases, packages and grades settles the driver
// indexes.
std::vector<TFamily> Catalogue() {
#if FAKE_CATALOG == 1 // Catalog1.kvo
    // XF2 gives 84 devices: of 16 base and package pairs, XF2-600 drops PQ208 (514 > 416) and
    // FG256 (514 > 512), leaving 14, times 3 speeds and 2 temperatures. XC9K gives 60 and XPR 6,
    // so the module reports 150.
    return {
        {"Xilinx",
         "XF2",
         "XF2 FPGA",
         "FPGA",
         "XF2 Integrated.IntLib",
         0x01400093,
         {{"XF2-50", 1728, 176}, {"XF2-100", 2700, 196}, {"XF2-200", 5292, 284}, {"XF2-600", 1200000, 514}},
         {{"Quad Flat Pack", "PQ208", "PQ208", "28 x 28 mm", 208},
          {"Fine Pitch Ball Grid Array", "FG256", "FG256", "17 x 17 mm", 256},
          {"Fine Pitch Ball Grid Array", "FG456", "FG456", "23 x 23 mm", 456},
          {"Fine Pitch Ball Grid Array", "FG676", "FG676", "27 x 27 mm", 676}},
         {{"4", "-4"}, {"5", "-5"}, {"6", "-6"}},
         {cCommercial, cIndustrial},
         eStandards_Device,
         {eLVTTL33, eLVCMOS33, eLVCMOS25, eLVCMOS18, eSSTL2I, eSSTL2II, eLVDS, eGTL},
         true,
         QStringLiteral("XF2-50|FG456")},
        {"Xilinx",
         "XC9K",
         "XC9K CPLD",
         "CPLD",
         "XC9K Integrated.IntLib",
         0x09600093,
         {{"XC9K36", 36, 34}, {"XC9K72", 72, 72}, {"XC9K144", 144, 117}, {"XC9K288", 288, 192}},
         {{"Very Thin Quad Flat Pack", "VQ44", "VQ44", "10 x 10 mm", 44},
          {"Thin Quad Flat Pack", "TQ100", "TQ100", "14 x 14 mm", 100},
          {"Thin Quad Flat Pack", "TQ144", "TQ144", "20 x 20 mm", 144}},
         {{"7", "-7"}, {"10", "-10"}, {"15", "-15"}},
         {cCommercial, cIndustrial},
         eStandards_Device,
         {eLVTTL33, eLVCMOS33, eLVCMOS25},
         false,
         QString()},
        {"Xilinx",
         "XPR",
         "XPR Configuration PROM",
         "PROM",
         "XPR Integrated.IntLib",
         0x05000093,
         {{"XPR1M", 1048576, 0}, {"XPR4M", 4194304, 0}, {"XPR16M", 16777216, 0}},
         {{"Small Outline", "SO20", "SO20", "13 x 8 mm", 20},
          {"Very Thin Quad Flat Pack", "VQ44", "VQ44", "10 x 10 mm", 44}},
         {{"", "Standard"}},
         {cCommercial},
         eStandards_None,
         {},
         false,
         QString()},
    };
#elif FAKE_CATALOG == 2 // Catalog2.kvo
    // AC2 gives 78 devices, as TQ144 takes only the smallest base (315 > 288 already fails), and
    // AM3 gives 32, 110 in all. AM3 is the family whose standards are found on the pins instead of
    // the device.
    return {
        {"Altera",
         "AC2",
         "AC2 FPGA",
         "FPGA",
         "AC2 Integrated.IntLib",
         0x020B00DD,
         {{"AC2-5", 4608, 158}, {"AC2-20", 18752, 315}, {"AC2-35", 33216, 475}, {"AC2-70", 68416, 622}},
         {{"Thin Quad Flat Pack", "TQ144", "TQ144", "20 x 20 mm", 144},
          {"FineLine Ball Grid Array", "F484", "F484", "23 x 23 mm", 484},
          {"FineLine Ball Grid Array", "F672", "F672", "27 x 27 mm", 672},
          {"FineLine Ball Grid Array", "F896", "F896", "31 x 31 mm", 896}},
         {{"6", "-6"}, {"7", "-7"}, {"8", "-8"}},
         {cCommercial, cIndustrial},
         eStandards_Device,
         {eLVTTL33, eLVCMOS33, eLVCMOS25, eLVCMOS18, eLVCMOS15, eSSTL2I, eSSTL2II, eSSTL18I, eHSTLI, eLVDS},
         true,
         QString()},
        {"Altera",
         "AM3",
         "AM3 CPLD",
         "CPLD",
         "AM3 Integrated.IntLib",
         0x020A00DD,
         {{"AM3-32", 32, 36}, {"AM3-64", 64, 68}, {"AM3-128", 128, 100}, {"AM3-256", 256, 164}},
         {{"Thin Quad Flat Pack", "TQ100", "TQ100", "14 x 14 mm", 100},
          {"Thin Quad Flat Pack", "TQ144", "TQ144", "20 x 20 mm", 144}},
         {{"5", "-5"}, {"7", "-7"}},
         {cCommercial, cIndustrial},
         eStandards_Pins,
         {eLVCMOS33, eLVTTL33, eLVCMOS25},
         false,
         QString()},
    };
#elif FAKE_CATALOG == 3 // Catalog3.kvo
    // LM4-128 in TQ48 sits right on the size limit: 96 does not exceed 2 x 48, so the device
    // exists, with 33 I/Os. The four families give 18, 24, 2 and 4 devices, 48 in all.
    return {
        {"Lattice",
         "LM4",
         "LM4 CPLD",
         "CPLD",
         "LM4 Integrated.IntLib",
         0x01700043,
         {{"LM4-32", 32, 32}, {"LM4-64", 64, 64}, {"LM4-128", 128, 96}},
         {{"Thin Quad Flat Pack", "TQ48", "TQ48", "7 x 7 mm", 48},
          {"Thin Quad Flat Pack", "TQ100", "TQ100", "14 x 14 mm", 100}},
         {{"5", "-5"}, {"7", "-7"}, {"10", "-10"}},
         {cCommercial},
         eStandards_Device,
         {eLVCMOS33, eLVCMOS25, eLVCMOS18},
         false,
         QString()},
        {"Actel",
         "AP3",
         "AP3 FPGA",
         "FPGA",
         "AP3 Integrated.IntLib",
         0x0A3001CF,
         {{"AP3-125", 3072, 157}, {"AP3-250", 6144, 157}, {"AP3-600", 13824, 235}},
         {{"Plastic Quad Flat Pack", "PQ208", "PQ208", "28 x 28 mm", 208},
          {"Fine Pitch Ball Grid Array", "FG256", "FG256", "17 x 17 mm", 256}},
         {{"STD", "Std"}, {"1", "-1"}},
         {cCommercial, cIndustrial},
         eStandards_Device,
         {eLVTTL33, eLVCMOS33, eLVCMOS25, ePCI33_3},
         false,
         QString()},
        {"Acme",
         "AX1",
         "AX1 Logic Array",
         "FPGA",
         "AX1 Integrated.IntLib",
         0x0AC0E093,
         {{"AX1-10", 10000, 96}, {"AX1-40", 40000, 160}},
         {{"Thin Quad Flat Pack", "TQ144", "TQ144", "20 x 20 mm", 144}},
         {{"1", "-1"}},
         {cCommercial},
         eStandards_Device,
         {eLVCMOS33},
         true,
         QString()},
        {"Acme",
         "KR32",
         "KR32 Microcontroller",
         "PROC",
         "KR32 Integrated.IntLib",
         0x0AC32093,
         {{"KR32-128", 131072, 48}, {"KR32-512", 524288, 80}},
         {{"Low Profile Quad Flat Pack", "LQ64", "LQ64", "10 x 10 mm", 64},
          {"Low Profile Quad Flat Pack", "LQ100", "LQ100", "14 x 14 mm", 100}},
         {{"", "Standard"}},
         {cIndustrial},
         eStandards_None,
         {},
         false,
         QString()},
    };
#else
    // Any other FAKE_CATALOG value, or none defined, builds a module that reports no drivers.
    return {};
#endif
}

// Not reference counted: the map in Standard() owns the objects, and pins and drivers only hand
// out pointers to them.
class TFakeIOStandard : public TNonRefCountedObject<IDeviceIOStandardStub> {
public:
    explicit TFakeIOStandard(int Type)
        : FName(GetIOStandardLongName(TDeviceIOStandardType(Type))) {}
    QString GetDisplayName() override { return FName; }

private:
    QString FName;
};

// One object per standard for the whole module: the interface holds no reference.
IDeviceIOStandard* Standard(int Type) {
    // Entries are made on first use and never erased, so a pointer handed out stays good until the
    // module's statics are destroyed.
    static std::map<int, std::unique_ptr<TFakeIOStandard>> standards;
    // Indexing the map inserts an empty pointer for a type not seen before; as this is a reference
    // to the slot, the assignment below stores the new object in the map itself.
    std::unique_ptr<TFakeIOStandard>& standard = standards[Type];
    if (!standard) standard = std::make_unique<TFakeIOStandard>(Type);
    return standard.get();
}

// Owned by the driver that made it and not reference counted, so a pin must not be used after its
// driver is gone.
class TFakePin : public TNonRefCountedObject<IDevicePinStub> {
public:
    TFakePin(int32_t Index, bool IsIO, std::vector<int> Standards)
        : FIndex(Index)
        , FIsIO(IsIO)
        , FStandards(std::move(Standards)) {}
    // Numbers run from 1 while indexes run from 0: index 0 is pin "1". Ball grid packages are
    // numbered the same way, without row letters.
    QString GetPinNumber() override { return QString::number(FIndex + 1); }
    bool GetIsIOPin() override { return FIsIO; }
    int32_t GetIOStandardCount() override { return int32_t(FStandards.size()); }
    InterfacePtr<IDeviceIOStandard> GetIOStandard(int32_t Index) override {
        // Pins without standards, which includes every pin that is not I/O, have an empty list and
        // so give nil for any index.
        return Index >= 0 && size_t(Index) < FStandards.size() ? Standard(FStandards[size_t(Index)])
                                                               : nullptr;
    }

private:
    int32_t FIndex;
    bool FIsIO;
    std::vector<int> FStandards;
};

// One finished device. Family points into the static list in Devices(), which must outlive the
// records; base, package and grades are copied, though their texts remain the catalogue's string
// literals.
struct TDeviceRecord {
    const TFamily* Family;
    TBase Base;
    TPackage Package;
    TGrade Speed;
    TGrade Temperature;
    uint32_t IdCode;
    int32_t IOCount;
    QString Name;
};

// Answers from one record of Devices() and keeps no state of its own but the pins, made on demand.
// Several drivers may share a record, each with its own pin objects.
class TCatalogDriver : public TNonRefCountedObject<IKorvoDriverStub>, public TKorvoDriverObject {
public:
    explicit TCatalogDriver(const TDeviceRecord& Record)
        : FRecord(Record) {}

    uint32_t GetIdCode() override { return FRecord.IdCode; }
    QString GetDeviceName() override { return FRecord.Name; }
    QString GetDeviceDescription() override { return FRecord.Name + QStringLiteral(" device"); }
    QString GetDeviceDisplayName() override { return FRecord.Name; }
    QString GetFamilyName() override { return Text(FRecord.Family->Name); }
    QString GetFamilyDescription() override { return Text(FRecord.Family->Description); }
    QString GetVendorName() override { return Text(FRecord.Family->Vendor); }
    QString GetLibraryName() override { return Text(FRecord.Family->Library); }
    QString GetVendorPrimitiveLibraryName() override { return QString(); }
    QString GetBaseName() override { return Text(FRecord.Base.Name); }
    int32_t GetEquivalentGatesForBase() override { return FRecord.Base.Gates; }
    int32_t GetMaxIOForBase() override { return FRecord.Base.MaxIO; }
    // "Quad Flat Pack" becomes "QuadFlatPack".
    QString GetPackageTypeId() override { return Text(FRecord.Package.TypeDescription).remove(u' '); }
    QString GetPackageTypeName() override { return Text(FRecord.Package.TypeDescription); }
    QString GetPackageTypeDescription() override { return Text(FRecord.Package.TypeDescription); }
    QString GetPackageId() override { return Text(FRecord.Package.Id); }
    QString GetPackageName() override { return Text(FRecord.Package.Name); }
    QString GetPackageDescription() override {
        // Gives for example "PQ208 (208 pins)".
        return QStringLiteral("%1 (%2 pins)").arg(Text(FRecord.Package.Name)).arg(FRecord.Package.Pins);
    }
    QString GetPackageDimensions() override { return Text(FRecord.Package.Dimensions); }
    QString GetTemperatureGradeId() override { return Text(FRecord.Temperature.Name); }
    QString GetTemperatureGradeName() override { return Text(FRecord.Temperature.Name); }
    QString GetTemperatureGradeDescription() override { return Text(FRecord.Temperature.Description); }
    QString GetSpeedGradeId() override { return Text(FRecord.Speed.Name); }
    QString GetSpeedGradeName() override { return Text(FRecord.Speed.Name); }
    QString GetSpeedGradeDescription() override { return Text(FRecord.Speed.Description); }
    QString GetOptionDesignatorId() override { return QString(); }
    QString GetOptionDesignatorName() override { return QString(); }
    QString GetOptionDesignatorDescription() override { return QString(); }
    QString GetBSDLFilename() override { return QString(); }
    InterfacePtr<IBSDLEntity> GetBSDLEntity() override { return nullptr; }
    int32_t GetInstructionLength() override { return 6; }
    int32_t GetDevicePinCount() override { return FRecord.Package.Pins; }
    int32_t GetDeviceIOCount() override { return FRecord.IOCount; }
    InterfacePtr<IDevicePin> GetDevicePin(int32_t Index) override {
        // This check has to come before the pins are made and indexed; it also lets an empty FPins
        // mean "not made yet", since a package without pins never gets past it.
        if (Index < 0 || Index >= FRecord.Package.Pins) return nullptr;
        // Pins are made at the first valid request, so going through a whole catalogue for names
        // and counts creates none.
        if (FPins.empty()) MakePins();
        return FPins[size_t(Index)].get();
    }
    QString GetDownloadFileExtensions() override { return QStringLiteral("bit"); }
    // Kind is compared with its exact case here, unlike in Supports, so a family entry must spell
    // it "FPGA" to get the figures below.
    bool IsFPGA() const { return QLatin1String(FRecord.Family->Kind) == QLatin1String("FPGA"); }
    // Whole-number division, here and in the counts below: AC2-20 with 18752 gates has 9
    // multipliers, 2 clock managers and a memory size of 375.
    int32_t GetDSPMultiplierCount() override { return IsFPGA() ? FRecord.Base.Gates / 2000 : 0; }
    int32_t GetClockManagerCount() override { return IsFPGA() ? 2 + FRecord.Base.Gates / 20000 : 0; }
    int32_t GetMemorySize() override { return IsFPGA() ? FRecord.Base.Gates / 50 : 0; }
    bool GetTerminationSupport() override { return FRecord.Family->Termination; }
    // The comparison counts as 0 or 1, giving 8 or 16 clocks: AC2-20 (18752 gates) has 8, AC2-35
    // (33216) has 16. Other kinds have 4.
    int32_t GetGlobalClockCount() override { return IsFPGA() ? 8 + 8 * (FRecord.Base.Gates > 20000) : 4; }
    // The product is 32 bits wide; the largest FPGA base, 1200000 gates, gives 36000000, and a
    // base above some 71 million gates would overflow.
    int32_t GetConfigMemorySize() override { return IsFPGA() ? FRecord.Base.Gates * 30 : 0; }
    int32_t GetDiffPairCount() override { return IsFPGA() ? FRecord.IOCount / 4 : 0; }
    int32_t GetHighSpeedDiffPairCount() override { return IsFPGA() ? FRecord.IOCount / 8 : 0; }
    int32_t GetIOStandardCount() override {
        return FRecord.Family->Standards == eStandards_Device ? int32_t(FRecord.Family->StandardTypes.size())
                                                              : 0;
    }
    InterfacePtr<IDeviceIOStandard> GetIOStandard(int32_t Index) override {
        // Bounded by GetIOStandardCount and not by the list's size, so a family with per-pin
        // standards gives nil here although StandardTypes is filled.
        if (Index < 0 || Index >= GetIOStandardCount()) return nullptr;
        return Standard(FRecord.Family->StandardTypes[size_t(Index)]);
    }
    // The action is matched against the family's kind without regard to letter case, so "fpga"
    // suits an XF2 device; -1 stands for true.
    LongBool Supports(char* Action) override {
        return QString::fromUtf8(Action).compare(QLatin1String(FRecord.Family->Kind), Qt::CaseInsensitive) ==
                       0
                   ? -1
                   : 0;
    }
    LongBool SetKorvoDevice(const InterfacePtr<IKorvoDevice>&) override { return -1; }
    InterfacePtr<IKorvoDevice> GetKorvoDevice() override { return nullptr; }
    // The cast matters: with two base classes, the TKorvoDriverObject part need not lie at the
    // address of this, and the void pointer carries no type by which the receiver could adjust it.
    void* GetObject() override { return static_cast<TKorvoDriverObject*>(this); }
    void ReleaseResources() override {}

private:
    static QString Text(const char* S) { return QString::fromUtf8(S); }
    // Pins 0 .. IOCount-1 are user I/O; with per-pin standards, even pins carry the first
    // two of the family's standards and odd pins the last two.
    void MakePins() {
        const std::vector<int>& types = FRecord.Family->StandardTypes;
        for (int32_t i = 0; i < FRecord.Package.Pins; ++i) {
            // User I/Os fill the low indexes: a device with 145 I/Os in 208 pins has them at 0 to
            // 144, and 145 to 207 are not I/O.
            const bool io = i < FRecord.IOCount;
            std::vector<int> standards;
            // Two types are the least the indexing below can take; with fewer the pins stay
            // without standards. For AM3, even pins get eLVCMOS33 and eLVTTL33, odd pins eLVCMOS25
            // and eLVTTL33, so the middle type is on both.
            if (io && FRecord.Family->Standards == eStandards_Pins && types.size() >= 2)
                standards = i % 2 == 0 ? std::vector<int>{types[0], types[1]}
                                       : std::vector<int>{types[types.size() - 1], types[types.size() - 2]};
            FPins.push_back(std::make_unique<TFakePin>(i, io, standards));
        }
    }

    // A reference, not a copy: the record has to stay in place for the driver's life, which holds
    // for the static table of Devices().
    const TDeviceRecord& FRecord;
    std::vector<std::unique_ptr<TFakePin>> FPins;
};

// Builds the table on the first call and returns the same one afterwards. Temperature varies
// fastest, then speed, package, base and family: in the first catalogue index 0 is XF2-50-4PQ208C
// and index 1 XF2-50-4PQ208I.
const std::vector<TDeviceRecord>& Devices() {
    // Kept static and declared before the devices because the records point into it; statics are
    // destroyed in reverse order, so the records go first.
    static const std::vector<TFamily> families = Catalogue();
    static const std::vector<TDeviceRecord> devices = [] {
        std::vector<TDeviceRecord> result;
        for (const TFamily& family : families)
            for (size_t b = 0; b < family.Bases.size(); ++b) {
                const TBase& base = family.Bases[b];
                for (const TPackage& package : family.Packages) {
                    if (base.MaxIO > 2 * package.Pins) continue;
                    const bool zero =
                        family.ZeroIO ==
                        QStringLiteral("%1|%2").arg(QLatin1String(base.Name), QLatin1String(package.Name));
                    // Multiplying before dividing keeps the precision: 208 pins give 1456 / 10 =
                    // 145, where dividing first would give 140. XF2-200 in PQ208 thus has min(284,
                    // 145) = 145 I/Os.
                    const int32_t io = zero ? 0 : std::min(base.MaxIO, package.Pins * 7 / 10);
                    for (const TGrade& speed : family.Speeds)
                        for (const TGrade& temperature : family.Temperatures) {
                            // Base, speed, package and temperature: XF2-200 at speed 5 in PQ208,
                            // commercial, is "XF2-200-5PQ208C".
                            const QString name = QLatin1String(base.Name) + u'-' + QLatin1String(speed.Name) +
                                                 QLatin1String(package.Name) +
                                                 QLatin1String(temperature.Name);
                            // The shift leaves the low twelve bits of the family's code alone:
                            // XF2-200, at position 2, gets 0x01400093 + 0x2000 = 0x01402093.
                            result.push_back({&family, base, package, speed, temperature,
                                              family.IdCodeBase + (uint32_t(b) << 12), io, name});
                        }
                }
            }
        return result;
    }();
    return devices;
}

} // namespace

RACKMERE_EXPORT HRESULT GetKorvoDriverCount(int32_t* Count) {
    // The count is the upper bound for the indexes of GetKorvoDriver; whichever of the two is
    // called first builds the table.
    return SafecallInvoke(
        E_UNEXPECTED, [&] { *Count = int32_t(Devices().size()); }, Count);
}

RACKMERE_EXPORT HRESULT GetKorvoDriver(int32_t Index, IKorvoDriver** Driver) {
    return SafecallInvoke(
        E_UNEXPECTED,
        [&] {
            // An index outside the table assigns no driver. A valid one makes a new driver at each
            // call, so asking twice for an index gives two objects over the same record.
            if (Index >= 0 && size_t(Index) < Devices().size())
                *Driver = new TCatalogDriver(Devices()[size_t(Index)]);
        },
        Driver);
}
