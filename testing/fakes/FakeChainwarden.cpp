// Stands in for the JTAG library Chainwarden where a test (or the host run without
// hardware) needs its exports: scripted ports and a scripted device manager whose devices
// answer their identity, the device classes they support and whether they have a driver.
//
// Script: one record per line in parameter-string form; blank lines and lines beginning
// with "#" are skipped. Read from the file named by RACKMERE_FAKE_DEVICES on first use, or
// set with FakeChainwarden_SetScript.
//   Record=Port|UniqueId=USB-0|Description=USB JTAG cable
//   Record=Device|Name=XC3S400-4PQ208C|Vendor=Xilinx|Family=Spartan3|Package=PQ208|
//       IdCode=01414093|Supports=FPGA,ShowViewer|Driver=True|Port=1|Chain=Soft|UniqueId=S1
//   Record=Alias|IdCode=0002A0DD|AliasOf=0001A0DD   (the library's IDCODE aliases)
// A device may also carry PinGroup=<name> (devices of one group are pin compatible) and
// Default=True (the device manager's default device).
//   Record=Pin|Device=XC3S400-4PQ208C|Number=P12|DiffId=L01|Polarity=P   (a pin of the
//       device named before; Polarity P or N makes it a pin of the differential pair DiffId)
// The script may instead be a JSON description of devices with their pins, banks, pin
// kinds and I/O standards (see LoadJsonDevices).
// Port= and Chain= place a device for the devices view (FakeGatecraft); ports are counted
// from 1 there, as port 0 is the virtual port.
#include <algorithm>
#include <memory>
#include <vector>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QStringList>

#include "platform/Modules.h"
#include "rtl/device/Rt_KorvoDeviceExports.h"
#include "rtl/device/Rt_KorvoDevices.h"
#include "rtl/idl/DeviceFamilyInterfacesStubs.h"
#include "rtl/idl/KorvoDeviceInterfacesStubs.h"
#include "rtl/util/Rt_Param.h"
#include "rtl/util/RT_Strings.h"

namespace {

// Raised by Export before anything else, so calls that end in a failure count too. The test
// controls at the end of the file do not pass through Export and leave it alone.
int FCallCount = 0;
// While this is not S_OK, the bodies given to Export do not run. GetJTagPort and GetDeviceManager
// still answer nullptr then, as they clear their result first, while GetJTagPortCount leaves Count
// as the caller had it.
HRESULT FFailure = S_OK;
// The last value SetJTagTicks accepted, 0 until then.
int32_t FTicks = 0;

// What a script says of one device. Lines fill everything but Library; JSON leaves UniqueId,
// IdCode and HasDriver at their defaults, so a JSON device has ID code 0 and no driver.
struct TDeviceRecord {
    QString Name, Vendor, Family, Package, UniqueId, PinGroup, Library;
    uint32_t IdCode = 0;
    QStringList Supports;
    bool HasDriver = false;
    bool Default = false;
};

// Device information answered by both the device and its driver.
template <class Base> class TFakeInformation : public Base {
public:
    // Keeps a copy, so a device and its driver each have their own record and neither follows a
    // later change to the one passed in.
    explicit TFakeInformation(const TDeviceRecord& ARecord)
        : FRecord(ARecord) {}
    uint32_t GetIdCode() override { return FRecord.IdCode; }
    QString GetDeviceName() override { return FRecord.Name; }
    QString GetDeviceDescription() override { return FRecord.Name; }
    QString GetFamilyName() override { return FRecord.Family; }
    QString GetVendorName() override { return FRecord.Vendor; }
    QString GetLibraryName() override { return FRecord.Library; }
    QString GetPackageName() override { return FRecord.Package; }
    QString GetPackageDescription() override { return FRecord.Package; }
    QString GetSpeedGradeDescription() override { return QString(); }
    QString GetTemperatureGradeDescription() override { return QString(); }
    QString GetDeviceDisplayName() override { return FRecord.Name; }
    // -1 is the true value of a LongBool here, and callers should test for nonzero rather than for
    // 1.
    LongBool Supports(char* Action) override { return SupportsWord(Action) ? -1 : 0; }

protected:
    // "FPGA", "PROC", an action's short name, bare or as "Action=...".
    bool SupportsWord(const char* Action) const {
        // "Action=ShowViewer" is looked up as "ShowViewer". A bare "FPGA" has no Action parameter,
        // so the whole text is taken as the word.
        QString word;
        if (!GetState_ParameterValue(Action, u"Action"_qs, word)) word = QString::fromUtf8(Action);
        for (const QString& s : FRecord.Supports)
            if (StringsEqual(s, word)) return true;
        return false;
    }
    TDeviceRecord FRecord;
};

// Owned by the Standards list of its device. The interface pointers handed out refer to that one
// object.
class TFakeIOStandard : public TNonRefCountedObject<IDeviceIOStandardStub> {
public:
    // Without a display name the parameter name is shown, so a JSON standard needs no "display"
    // key.
    TFakeIOStandard(const QString& AName, const QString& ADisplayName, const QStringList& ASlews,
                    const QStringList& ADrives)
        : FName(AName)
        , FDisplayName(ADisplayName.isEmpty() ? AName : ADisplayName)
        , FSlews(ASlews)
        , FDrives(ADrives) {}
    QString GetDisplayName() override { return FDisplayName; }
    QString GetParamName() override { return FName; }
    int32_t GetSlewCount() override { return int32_t(FSlews.size()); }
    // QStringList::value answers an empty string for an index outside the list, so neither this
    // nor GetDriveStrength needs a range check.
    QString GetSlewValue(int32_t Index) override { return FSlews.value(Index); }
    int32_t GetDriveCount() override { return int32_t(FDrives.size()); }
    QString GetDriveStrength(int32_t Index) override { return FDrives.value(Index); }

private:
    QString FName, FDisplayName;
    QStringList FSlews, FDrives;
};
using TFakeIOStandards = std::vector<std::unique_ptr<TFakeIOStandard>>;

// What a pin is besides its number and pair; a pin of a script line is an I/O pin.
struct TPinKinds {
    QString Bank;
    // The same default as LoadJsonDevices gives a pin without an "io" key.
    bool IO = true;
    bool Clock = false;
    bool VRef = false;
    bool Special = false;
};

class TFakeDevicePin : public TNonRefCountedObject<IDevicePinStub> {
public:
    // The polarity is stored in upper case, so "p" and "P" mean the same. AStandards is kept as a
    // pointer, not copied; pins of script lines pass none and so offer no I/O standards.
    TFakeDevicePin(const QString& ANumber, const QString& ADiffId, const QString& APolarity,
                   const TPinKinds& AKinds = {}, const TFakeIOStandards* AStandards = nullptr)
        : FNumber(ANumber)
        , FDiffId(ADiffId)
        , FPolarity(APolarity.toUpper())
        , FKinds(AKinds)
        , FStandards(AStandards) {}
    QString GetPinNumber() override { return FNumber; }
    QString GetUniqueDifferentialID() override { return FDiffId; }
    QString GetDifferentialId() override { return FDiffId; }
    // With an empty or other polarity the pin is neither half of a pair, though its DiffId is
    // still answered.
    bool GetIsPosPinOfDiffPair() override { return FPolarity == u"P"_qs; }
    bool GetIsNegPinOfDiffPair() override { return FPolarity == u"N"_qs; }
    bool GetIsDiffP_Pin() override { return GetIsPosPinOfDiffPair(); }
    bool GetIsDiffN_Pin() override { return GetIsNegPinOfDiffPair(); }
    // Pairs are data pairs: no clock or high-speed pairs.
    bool GetIsClkDiffP_Pin() override { return false; }
    bool GetIsClkDiffN_Pin() override { return false; }
    bool GetIsHDiffP_Pin() override { return false; }
    bool GetIsHDiffN_Pin() override { return false; }
    bool GetIsDCIP_Pin() override { return false; }
    bool GetIsDCIN_Pin() override { return false; }
    QString GetClkDifferentialId() override { return QString(); }
    QString GetIOBank() override { return FKinds.Bank; }
    bool GetIsIOPin() override { return FKinds.IO; }
    bool GetIsCLKPin() override { return FKinds.Clock; }
    bool GetIsVREFPin() override { return FKinds.VRef; }
    bool GetIsSpecialPin() override { return FKinds.Special; }
    bool GetIsInputOnlyPin() override { return false; }
    // An I/O pin takes every standard of its device.
    int32_t GetIOStandardCount() override {
        // A pin that is not an I/O pin reports 0 even when its device has standards.
        return FStandards && FKinds.IO ? int32_t(FStandards->size()) : 0;
    }
    // The bound comes from GetIOStandardCount, which is 0 without a list, so FStandards is
    // followed only when it is set.
    InterfacePtr<IDeviceIOStandard> GetIOStandard(int32_t Index) override {
        return Index >= 0 && Index < GetIOStandardCount() ? (*FStandards)[size_t(Index)].get() : nullptr;
    }

private:
    QString FNumber, FDiffId, FPolarity;
    TPinKinds FKinds;
    // Points at the Standards of the device that owns this pin, so the pin must not outlive that
    // device. The list is read at each call, and a standard added later shows up as well.
    const TFakeIOStandards* FStandards;
};

// Declared ahead because the driver points back at its device, while the device's constructor
// makes the driver and needs that class complete.
class TFakeKorvoDevice;

class TFakeKorvoDriver : public TFakeInformation<TNonRefCountedObject<IKorvoDriverStub>> {
public:
    // Runs while the device is still being constructed, so it may store ADevice but must not call
    // it.
    TFakeKorvoDriver(const TDeviceRecord& ARecord, TFakeKorvoDevice* ADevice)
        : TFakeInformation(ARecord)
        , FDevice(ADevice) {}
    InterfacePtr<IKorvoDevice> GetKorvoDevice() override;

private:
    // Not owned: the device owns this driver and so lives at least as long.
    TFakeKorvoDevice* FDevice;
};

class TFakeKorvoDevice : public TFakeInformation<TNonRefCountedObject<IKorvoDeviceStub>> {
public:
    explicit TFakeKorvoDevice(const TDeviceRecord& ARecord)
        : TFakeInformation(ARecord) {
        // Without Driver=True in the script FDriver stays empty and KorvoDriver answers a null
        // pointer, which is how a test gets a device with no driver.
        if (ARecord.HasDriver) FDriver = std::make_unique<TFakeKorvoDriver>(ARecord, this);
    }
    InterfacePtr<IKorvoDriver> KorvoDriver() override { return FDriver.get(); }
    QString GetUniqueId() override { return FRecord.UniqueId; }
    QString StatusString() override { return u"Running"_qs; }
    int32_t JTagIndex() override { return FJTagIndex; }
    InterfacePtr<IJtagPort> JtagPort() override { return nullptr; }
    // Where the devices view binds the device; kept, never used.
    void SetJTagIndex(int32_t AJTagIndex) override { FJTagIndex = AJTagIndex; }
    void SetJTagChannel(const InterfacePtr<IJTagChannel>&) override {}
    void SetJtagPort(const InterfacePtr<IJtagPort>&) override {}
    TDeviceState GetDeviceState() override { return TDeviceState(0); }
    LongBool ProcessorIsPaused() override { return 0; }
    LongBool ProcessorIsReset() override { return 0; }
    LongBool ProcessorIsRunning() override { return 0; }
    QString VendorToolsDescriptor() override { return QString(); }
    LongBool VendorToolsPresent() override { return 0; }
    LongBool VendorToolsUpToDate() override { return 0; }
    // No vendor tools: no build or download stage.
    InterfacePtr<IProcessFlow> FlowStage_Build() override { return nullptr; }
    InterfacePtr<IProcessFlow> FlowStage_Download() override { return nullptr; }
    // The core netlists' extension of the drivers.
    QString CoreGen_OutputExtension() override { return u".EDN"_qs; }
    // Gives the manager what it needs beyond the interface's methods, such as PinGroup and
    // Default.
    const TDeviceRecord& Record() const { return FRecord; }
    int32_t GetDevicePinCount() override { return int32_t(FPins.size()); }
    InterfacePtr<IDevicePin> GetDevicePin(int32_t Index) override {
        return Index >= 0 && size_t(Index) < FPins.size() ? FPins[size_t(Index)].get() : nullptr;
    }
    // Takes ownership. Pins are indexed in the order they were added, and a growing vector moves
    // the unique_ptrs, not the pins, so pointers handed out earlier stay good.
    void AddPin(std::unique_ptr<TFakeDevicePin> APin) { FPins.push_back(std::move(APin)); }
    // Counted afresh at each call, so it may be lower than GetDevicePinCount when JSON pins have
    // "io": false.
    int32_t GetDeviceIOCount() override {
        return int32_t(
            std::count_if(FPins.begin(), FPins.end(), [](const auto& pin) { return pin->GetIsIOPin(); }));
    }
    int32_t GetIOStandardCount() override { return int32_t(Standards.size()); }
    InterfacePtr<IDeviceIOStandard> GetIOStandard(int32_t Index) override {
        return Index >= 0 && size_t(Index) < Standards.size() ? Standards[size_t(Index)].get() : nullptr;
    }
    // The family's default standard first; the pins answer these too.
    TFakeIOStandards Standards;

private:
    // Declared after Standards, so the pins, which point at that list, are destroyed before it.
    std::vector<std::unique_ptr<TFakeDevicePin>> FPins;
    std::unique_ptr<TFakeKorvoDriver> FDriver;
    // -1 until SetJTagIndex is called.
    int32_t FJTagIndex = -1;
};

// Defined here and not in the class, as turning FDevice into an interface pointer needs the full
// device class.
InterfacePtr<IKorvoDevice> TFakeKorvoDriver::GetKorvoDevice() {
    return FDevice;
}

class TFakeJtagPort : public TNonRefCountedObject<IJtagPortStub> {
public:
    TFakeJtagPort(const QString& AUniqueId, const QString& ADescription)
        : FUniqueId(AUniqueId)
        , FDescription(ADescription) {}
    QString GetShortDescription() override { return FDescription; }
    QString GetLongDescription() override { return FDescription; }
    QString GetUniqueId() override { return FUniqueId; }
    LongBool IsConnected() override { return -1; }

private:
    QString FUniqueId;
    QString FDescription;
};

// One object answers as both device manager and driver manager. It holds no devices itself: each
// lookup goes through Script(), so a new script takes effect at the next call. The chooser's
// answer and calls and the release count stay when the script changes.
class TFakeDeviceManager : public TNonRefCountedObject<IDeviceManagerStub, IDriverManagerStub> {
public:
    LongBool Initialize() override { return -1; }
    InterfacePtr<IKorvoDevice> GetDevice(const QString& DeviceName) override;
    // Only counts. The device belongs to the script and can be asked for again after its release.
    void ReleaseDevice(const InterfacePtr<IKorvoDevice>&) override { ++FReleased; }
    InterfacePtr<IDeviceInformation> GetDeviceInformation(const QString& DeviceName) override {
        // The same object as GetDevice finds, seen through its base interface; an unknown name
        // gives a null pointer here too.
        return InterfacePtr<IDeviceInformation>(GetDevice(DeviceName).Get());
    }
    LongBool AreDevicesPinCompatible(const QString& DeviceName1, const QString& DeviceName2) override;
    QString GetDefaultDevice() override;
    InterfacePtr<IDeviceFamilyManager> GetDeviceFamilyManager() override;
    // Answers what the test set (FakeChainwarden_SetChooserAnswer) and records the call.
    QString ChoosePhysicalDevice(const QString& DeviceName, char* FilterParameters) override {
        // A null filter is recorded as empty: start name "XC3S400-4PQ208C" with no filter gives
        // "XC3S400-4PQ208C|".
        FChooserCalls << DeviceName + u'|' + QString::fromUtf8(FilterParameters ? FilterParameters : "");
        return FChooserAnswer;
    }
    QString FChooserAnswer;
    QStringList FChooserCalls;
    bool CompareIdCodes(uint32_t IdCodeA, uint32_t IdCodeB) override;
    QString GetDeviceNamesForIdCode(uint32_t IdCode) override;
    InterfacePtr<IInterfaceList> GetAllDevices() override { return nullptr; }
    InterfacePtr<IKorvoDevice> GetDeviceInterface(const QString& DeviceName) override {
        return GetDevice(DeviceName);
    }

    // The total over the whole process; nothing sets it back, so a test should compare the counts
    // before and after.
    int FReleased = 0;
};

// A device family with its string keys ("WM_DefaultIOStandard").
class TFakeDeviceFamily : public TInterfacedObject<IDeviceFamilyStub> {
public:
    TFakeDeviceFamily(const QString& AName, const QMap<QString, QString>& AStrings)
        : FName(AName)
        , FStrings(AStrings) {}
    QString GetFamilyName() override { return FName; }
    bool IsKeyValidForString(const QString& Key) override { return FStrings.contains(Key); }
    // An absent key answers an empty string, just like a key with an empty value;
    // IsKeyValidForString tells the two apart. Keys must match exactly.
    QString GetStringValueByKey(const QString& Key) override { return FStrings.value(Key); }

private:
    QString FName;
    QMap<QString, QString> FStrings;
};

class TFakeFamilyManager : public TInterfacedObject<IDeviceFamilyManagerStub> {
public:
    // In the order of the JSON text, which is the index order as well; of two families with equal
    // names GetFamily answers the first.
    std::vector<InterfacePtr<IDeviceFamily>> Families;
    int32_t FamilyCount() override { return int32_t(Families.size()); }
    InterfacePtr<IDeviceFamily> GetFamily(const QString& FamilyName) override {
        for (const auto& family : Families)
            if (StringsEqual(family->GetFamilyName(), FamilyName)) return family;
        return nullptr;
    }
    InterfacePtr<IDeviceFamily> GetFamilyByIndex(int32_t Index) override {
        return Index >= 0 && size_t(Index) < Families.size() ? Families[size_t(Index)] : nullptr;
    }
};

// Everything one script describes. LoadScript fills a new one and then puts it in place whole, so
// no lookup sees half a script.
struct TScript {
    // Made with the script, so a script of lines gives a manager with no families rather than a
    // null one.
    InterfacePtr<TFakeFamilyManager> FamilyManager{new TFakeFamilyManager};
    std::vector<std::unique_ptr<TFakeJtagPort>> Ports;
    std::vector<std::unique_ptr<TFakeKorvoDevice>> Devices;
    // Pairs of a code and the code it stands for, in script order.
    std::vector<std::pair<uint32_t, uint32_t>> Aliases;
};

// Exists for the whole process; GetDeviceManager hands out its address.
TFakeDeviceManager FManager;
// Empty until the first use or the first FakeChainwarden_SetScript, whichever comes first.
std::unique_ptr<TScript> FScript;
// Objects of replaced scripts stay alive: callers may still hold them (not counted).
std::vector<std::unique_ptr<TScript>> FOldScripts;

// Reads hexadecimal digits: "01414093" gives 0x01414093. Text that is empty, not hexadecimal or
// too large for 32 bits gives 0, without an error.
uint32_t HexValue(const TParameterList& AList, const char* AName) {
    QString text;
    AList.GetState_ParameterAsString(QString::fromLatin1(AName), text);
    return text.toUInt(nullptr, 16);
}

// A device description in JSON: {"families": [{"name", "strings": {key: value}}], "devices": [{"name",
// "vendor", "library", "family", "package", "supports": [...], "pinGroup", "defaultStandard", "standards":
// [{"name", "slews": [...], "drives": [...]}], "pins": [{"number", "bank", "io", "clock", "vref", "special",
// "diffId", "polarity"}]}]}. The default standard comes first among the device's standards.
void LoadJsonDevices(const QByteArray& AText, TScript& AScript) {
    // Text that does not parse gives an empty object, and so a script without families or devices.
    // No error is raised, so a typing slip in the JSON shows up as missing devices.
    const QJsonObject root = QJsonDocument::fromJson(AText).object();
    for (const QJsonValue& familyValue : root.value(u"families"_qs).toArray()) {
        const QJsonObject family = familyValue.toObject();
        QMap<QString, QString> strings;
        const QJsonObject keys = family.value(u"strings"_qs).toObject();
        for (auto key = keys.begin(); key != keys.end(); ++key)
            strings.insert(key.key(), key.value().toString());
        AScript.FamilyManager->Families.emplace_back(
            new TFakeDeviceFamily(family.value(u"name"_qs).toString(), strings));
    }
    const QJsonArray devices = root.value(u"devices"_qs).toArray();
    // An element that is not a JSON string becomes an empty string but keeps its place, so drives
    // must be written as "12", not 12.
    const auto strings = [](const QJsonValue& AValue) {
        QStringList list;
        for (const QJsonValue& v : AValue.toArray())
            list << v.toString();
        return list;
    };
    for (const QJsonValue& deviceValue : devices) {
        const QJsonObject object = deviceValue.toObject();
        TDeviceRecord record;
        record.Name = object.value(u"name"_qs).toString();
        record.Vendor = object.value(u"vendor"_qs).toString();
        record.Library = object.value(u"library"_qs).toString();
        record.Family = object.value(u"family"_qs).toString();
        record.Package = object.value(u"package"_qs).toString();
        record.PinGroup = object.value(u"pinGroup"_qs).toString();
        record.Supports = strings(object.value(u"supports"_qs));
        // Does what Default=True does on a script line.
        record.Default = object.value(u"default"_qs).toBool();
        // Made before its standards and pins because the pins take the address of its Standards.
        // The device stays at one place on the heap, so that address still holds after the
        // unique_ptr moves into the script.
        auto device = std::make_unique<TFakeKorvoDevice>(record);
        const QString defaultStandard = object.value(u"defaultStandard"_qs).toString();
        for (const QJsonValue& standardValue : object.value(u"standards"_qs).toArray()) {
            const QJsonObject standard = standardValue.toObject();
            auto made = std::make_unique<TFakeIOStandard>(
                standard.value(u"name"_qs).toString(), standard.value(u"display"_qs).toString(),
                strings(standard.value(u"slews"_qs)), strings(standard.value(u"drives"_qs)));
            // Matched on the parameter name, not the display name, and worked out before made is
            // moved away.
            const bool isDefault = StringsEqual(made->GetParamName(), defaultStandard);
            // The default goes to the front and the others to the end: A, B, C with B as default
            // grows as A, then B A, then B A C.
            device->Standards.insert(isDefault ? device->Standards.begin() : device->Standards.end(),
                                     std::move(made));
        }
        for (const QJsonValue& pinValue : object.value(u"pins"_qs).toArray()) {
            const QJsonObject pin = pinValue.toObject();
            TPinKinds kinds;
            kinds.Bank = pin.value(u"bank"_qs).toString();
            // A pin is an I/O pin unless the JSON says otherwise; the other kinds are false when
            // left out.
            kinds.IO = pin.value(u"io"_qs).toBool(true);
            kinds.Clock = pin.value(u"clock"_qs).toBool();
            kinds.VRef = pin.value(u"vref"_qs).toBool();
            kinds.Special = pin.value(u"special"_qs).toBool();
            device->AddPin(std::make_unique<TFakeDevicePin>(
                pin.value(u"number"_qs).toString(), pin.value(u"diffId"_qs).toString(),
                pin.value(u"polarity"_qs).toString(), kinds, &device->Standards));
        }
        AScript.Devices.push_back(std::move(device));
    }
}

// Replaces the whole script and adds nothing to the old one. The new script is put in place as the
// last step, so an exception while reading leaves the old one in use.
void LoadScript(const QString& AText) {
    auto script = std::make_unique<TScript>();
    // A first character "{" after any blanks marks JSON; anything else is read line by line.
    if (AText.trimmed().startsWith(u'{')) {
        LoadJsonDevices(AText.toUtf8(), *script);
        if (FScript) FOldScripts.push_back(std::move(FScript));
        FScript = std::move(script);
        return;
    }
    for (const QString& rawLine : AText.split(u'\n')) {
        // Trimming also takes off the carriage return of files with Windows line ends.
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        TParameterList list;
        // Each line is parsed by itself and none is joined to the next, so a long record must
        // still be written on one line.
        list.SetState_FromString(line);
        QString record, text;
        list.GetState_ParameterAsString(u"Record"_qs, record);
        const auto value = [&](const char* AName) {
            QString v;
            list.GetState_ParameterAsString(QString::fromLatin1(AName), v);
            return v;
        };
        // A line whose Record is none of the four kinds is passed over without an error.
        if (StringsEqual(record, u"Port"_qs)) {
            script->Ports.push_back(std::make_unique<TFakeJtagPort>(value("UniqueId"), value("Description")));
        } else if (StringsEqual(record, u"Device"_qs)) {
            TDeviceRecord device;
            device.Name = value("Name");
            device.Vendor = value("Vendor");
            device.Family = value("Family");
            device.Package = value("Package");
            device.PinGroup = value("PinGroup");
            list.GetState_ParameterAsBoolean(u"Default"_qs, device.Default);
            device.UniqueId = value("UniqueId");
            device.IdCode = HexValue(list, "IdCode");
            // Without Supports the list is empty rather than holding one empty word. The parts are
            // not trimmed, so write "FPGA,ShowViewer" with no blank after the comma.
            device.Supports = value("Supports").split(u',', Qt::SkipEmptyParts);
            list.GetState_ParameterAsBoolean(u"Driver"_qs, device.HasDriver);
            script->Devices.push_back(std::make_unique<TFakeKorvoDevice>(device));
        } else if (StringsEqual(record, u"Pin"_qs)) {
            // Only devices read so far are searched, so a Pin line above its Device line is
            // dropped. If several devices share the name, each gets a pin of its own.
            for (const auto& device : script->Devices)
                if (StringsEqual(device->GetDeviceName(), value("Device")))
                    device->AddPin(std::make_unique<TFakeDevicePin>(value("Number"), value("DiffId"),
                                                                    value("Polarity")));
        } else if (StringsEqual(record, u"Alias"_qs)) {
            // IdCode=0002A0DD|AliasOf=0001A0DD is kept as (0x0002A0DD, 0x0001A0DD): the first is
            // read as the second.
            script->Aliases.emplace_back(HexValue(list, "IdCode"), HexValue(list, "AliasOf"));
        }
    }
    if (FScript) FOldScripts.push_back(std::move(FScript));
    FScript = std::move(script);
}

// The current script, loaded on first use. LoadScript sets FScript in every case, even for empty
// text, so the result can be followed and the file is tried once only. A script set by a test
// beforehand keeps the file from being read at all.
TScript& Script() {
    if (!FScript) {
        QFile file(qEnvironmentVariable("RACKMERE_FAKE_DEVICES"));
        // With the variable unset or the file unreadable the script is empty: no ports, no devices
        // and no error.
        LoadScript(file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly)
                       ? QString()
                       : QString::fromUtf8(file.readAll()));
    }
    return *FScript;
}

InterfacePtr<IKorvoDevice> TFakeDeviceManager::GetDevice(const QString& DeviceName) {
    // The first device of that name in script order wins.
    for (const auto& device : Script().Devices)
        if (StringsEqual(device->GetDeviceName(), DeviceName)) return device.get();
    return nullptr;
}

LongBool TFakeDeviceManager::AreDevicesPinCompatible(const QString& DeviceName1, const QString& DeviceName2) {
    const InterfacePtr<IKorvoDevice> first = GetDevice(DeviceName1);
    const InterfacePtr<IKorvoDevice> second = GetDevice(DeviceName2);
    if (!first || !second) return 0;
    // The cast holds because GetDevice answers nothing but TFakeKorvoDevice objects.
    const QString group = static_cast<TFakeKorvoDevice*>(first.Get())->Record().PinGroup;
    // An empty group matches nothing, so a device without PinGroup is not compatible even with
    // itself.
    return !group.isEmpty() &&
                   StringsEqual(group, static_cast<TFakeKorvoDevice*>(second.Get())->Record().PinGroup)
               ? -1
               : 0;
}

InterfacePtr<IDeviceFamilyManager> TFakeDeviceManager::GetDeviceFamilyManager() {
    // Belongs to the script in use at this call; a caller that keeps it goes on seeing that
    // script's families after a new one is set.
    return InterfacePtr<IDeviceFamilyManager>(Script().FamilyManager.Get());
}

QString TFakeDeviceManager::GetDefaultDevice() {
    // The first device marked as default, or an empty name when none is.
    for (const auto& device : Script().Devices)
        if (device->Record().Default) return device->GetDeviceName();
    return QString();
}

bool TFakeDeviceManager::CompareIdCodes(uint32_t IdCodeA, uint32_t IdCodeB) {
    // Looks for the full code, before masking, and takes one step only: with A to B and B to C, A
    // becomes B. A code without an alias stays as it is.
    const auto alias = [](uint32_t code) {
        for (const auto& [from, to] : Script().Aliases)
            if (from == code) return to;
        return code;
    };
    // Both sides are translated first, so with the alias 0002A0DD to 0001A0DD those two codes
    // compare equal in either order.
    return GetMaskedIdCode(alias(IdCodeA)) == GetMaskedIdCode(alias(IdCodeB));
}

QString TFakeDeviceManager::GetDeviceNamesForIdCode(uint32_t IdCode) {
    QStringList names;
    // Several devices may share a masked code, and all their names are listed in script order;
    // none gives an empty string. Aliases play no part here.
    for (const auto& device : Script().Devices)
        if (GetMaskedIdCode(device->GetIdCode()) == GetMaskedIdCode(IdCode)) names << device->GetDeviceName();
    return names.join(u',');
}

// Every export counts its call and fails with the scripted failure when one is set.
template <class Body> HRESULT Export(Body&& ABody) {
    ++FCallCount;
    if (FFailure != S_OK) return FFailure;
    // An exception must not leave through an exported function, so whatever the body throws
    // becomes E_UNEXPECTED.
    try {
        ABody();
        return S_OK;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

} // namespace

RACKMERE_EXPORT HRESULT GetJTagPortCount(int32_t* Count) {
    return Export([&] { *Count = static_cast<int32_t>(Script().Ports.size()); });
}

RACKMERE_EXPORT HRESULT ScanJTagPorts() {
    // Loads the script if that has not happened yet. A later scan finds the same ports, as the
    // file is not read again.
    return Export([] { Script(); });
}

RACKMERE_EXPORT HRESULT ReleaseJTagPorts() {
    // The ports stay alive and can still be fetched; the call is only counted, or fails as
    // scripted.
    return Export([] {});
}

RACKMERE_EXPORT HRESULT GetJTagPort(int32_t Index, IJtagPort** Port) {
    *Port = nullptr;
    return Export([&] {
        // A negative index is an error, but one past the end is not: with one port, 0 gives the
        // port, 1 gives S_OK with nullptr, and -1 gives E_UNEXPECTED.
        if (Index < 0) throw Exception(u"negative port index"_qs);
        if (Index < static_cast<int32_t>(Script().Ports.size()))
            *Port = Script().Ports[static_cast<size_t>(Index)].get();
    });
}

RACKMERE_EXPORT HRESULT SetJTagTicks(int32_t Ticks) {
    return Export([&] {
        // A value outside 1 to 255 is ignored and the call still succeeds: after 10 and then 300,
        // FTicks is 10.
        if (Ticks >= 1 && Ticks <= 255) FTicks = Ticks;
    });
}

RACKMERE_EXPORT HRESULT GetDeviceManager(IDeviceManager** Manager) {
    *Manager = nullptr;
    return Export([&] { *Manager = &FManager; });
}

// Test controls.
RACKMERE_EXPORT void FakeChainwarden_SetScript(const char* Text) {
    // Takes effect at once. Devices and ports fetched before still answer from the old script,
    // which FOldScripts keeps.
    LoadScript(QString::fromUtf8(Text));
}
RACKMERE_EXPORT int32_t FakeChainwarden_CallCount() {
    return FCallCount;
}
RACKMERE_EXPORT int32_t FakeChainwarden_ReleasedDeviceCount() {
    return FManager.FReleased;
}
// What the device chooser answers from now on (empty: the user cancelled).
RACKMERE_EXPORT void FakeChainwarden_SetChooserAnswer(const char* Name) {
    FManager.FChooserAnswer = QString::fromUtf8(Name);
}
// The chooser's calls so far, one "start name|filter" a line.
RACKMERE_EXPORT void FakeChainwarden_ChooserCalls(char* Buffer, int32_t Capacity) {
    const QByteArray text = FManager.FChooserCalls.join(u'\n').toUtf8();
    // With no room even for the terminator, Buffer is left untouched.
    if (Capacity <= 0) return;
    // One byte is kept for the terminator: a text of 20 bytes with a Capacity of 8 gives its first
    // 7 bytes and the closing zero.
    const int32_t length = std::min<int32_t>(text.size(), Capacity - 1);
    std::copy_n(text.constData(), length, Buffer);
    Buffer[length] = '\0';
}
RACKMERE_EXPORT int32_t FakeChainwarden_Ticks() {
    return FTicks;
}
// Every export answers this status from now on (S_OK: normal answers again).
RACKMERE_EXPORT void FakeChainwarden_SetFailure(HRESULT Status) {
    // Does not go through Export itself, so a test can always set S_OK again while the exports
    // fail.
    FFailure = Status;
}
