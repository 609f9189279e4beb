// The device, board and devices-view units through DelphiScript: their constants and
// routines, the interfaces that share one GUID, the notification and chains-data classes.
#include <gtest/gtest.h>

#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/device/Rt_KorvoWorkspace.h"
#include "rtl/device/Rt_SharedGuidTypes.h"
#include "rtl/idl/KorvoDeviceInterfacesStubs.h"
#include "rtl/idl/KorvoWorkspaceInterfacesStubs.h"
#include "rtl/idl/PluginUnitInterfacesStubs.h"
#include "rtl/script/delphi/tests/DCScriptHarness.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "testing/ChildProcess.h"
#include "testing/DeviceTestSupport.h"
#include "testing/TestSupport.h"

using namespace script_bindings;

namespace {

// Answers its declared type's id as the JTAG library's device manager does.
class TTypedDeviceManager : public TInterfacedObject<IDeviceManagerStub> {
public:
    QString GetDefaultDevice() override { return u"XC3S400"_qs; }
    // Joins both arguments into the result, so a script's output shows that each arrived whole:
    // 'D' and a filter of 3000 characters give 3002 with the colon.
    QString ChoosePhysicalDevice(const QString& name, char* filter) override {
        return name + u':' + QString::fromUtf8(filter);
    }

protected:
    // Only the type id is handled here and other ids go on to the base class. The cast comes
    // before the pointer is stored as void*, because the receiver can no longer adjust it to the
    // IDeviceManager part.
    bool GetInterface(const TGUID& iid, void** obj) noexcept override {
        if (iid == cDeviceManagerTypeId) {
            *obj = static_cast<IDeviceManager*>(this);
            return true;
        }
        return TInterfacedObject::GetInterface(iid, obj);
    }
};

class TTypedConfiguratorManager : public TInterfacedObject<IConfiguratorManagerStub> {
public:
    // The empty pointer is what the script sees as nil, which is enough to show that the call
    // reached this method.
    InterfacePtr<IComponentConfigurator> GetConfiguratorByName(const QString&) override { return {}; }

protected:
    // Answers the configurator manager's type id in the same way. That id is what tells this
    // object from TTypedDeviceManager, since the two interfaces have one GUID in common.
    bool GetInterface(const TGUID& iid, void** obj) noexcept override {
        if (iid == cConfiguratorManagerTypeId) {
            *obj = static_cast<IConfiguratorManager*>(this);
            return true;
        }
        return TInterfacedObject::GetInterface(iid, obj);
    }
};

// Gives the shared GUID only, as a module that knows neither type id: neither interface's
// methods may run on it.
class TUntypedDeviceManager : public TInterfacedObject<IDeviceManagerStub> {};

// A workbench of one port with two soft devices, and its preferences.
class TScriptDevice : public TInterfacedObject<IKorvoDeviceStub> {
public:
    explicit TScriptDevice(QString id)
        : FId(std::move(id)) {}
    QString GetUniqueId() override { return FId; }

private:
    QString FId;
};

class TScriptDeviceLink : public TInterfacedObject<IDeviceLinkStub> {
public:
    // The device is made once with the link, so repeated GetKorvoDevice calls on one link give the
    // same object.
    explicit TScriptDeviceLink(QString id)
        : FDevice(new TScriptDevice(std::move(id))) {}
    InterfacePtr<IKorvoDevice> GetKorvoDevice() override { return FDevice; }

private:
    InterfacePtr<IKorvoDevice> FDevice;
};

class TScriptPort : public TInterfacedObject<IKorvoPortStub> {
public:
    int32_t GetSoftDeviceCount() override { return 2; }
    // Makes a new link at each call: index 0 gives device S1 and index 1 gives S2. An index
    // outside 0 to 1 throws, and the workbench case looks for this message in the script's error.
    InterfacePtr<IDeviceLink> GetSoftDevice(int32_t index) override {
        if (index < 0 || index > 1) throw Exception(u"no soft device %1"_qs.arg(index));
        return InterfacePtr<IDeviceLink>(new TScriptDeviceLink(u"S"_qs + QString::number(index + 1)));
    }
};

class TScriptPreferences : public TInterfacedObject<IKorvoWorkbenchPreferencesStub> {
public:
    bool GetLive() override { return Live; }
    void SetLive(bool value) override { Live = value; }
    // Public so that a case can check in C++ what a script wrote through SetLive.
    bool Live = true;
};

class TScriptWorkbench : public TInterfacedObject<IKorvoWorkbenchStub> {
public:
    int32_t GetKorvoPortCount() override { return 1; }
    InterfacePtr<IKorvoPort> GetKorvoPort(int32_t index) override {
        if (index != 0) throw Exception(u"no port %1"_qs.arg(index));
        return FPort;
    }
    InterfacePtr<IKorvoWorkbenchPreferences> Preferences() override { return Prefs; }
    // Kept under its concrete class, so the case can read Live directly; Preferences() hands
    // scripts the same object as the interface.
    InterfacePtr<TScriptPreferences> Prefs{new TScriptPreferences};

private:
    InterfacePtr<IKorvoPort> FPort{new TScriptPort};
};

// The object KorvoTestObject hands to scripts. It is a global because the routine is bound once as
// a plain function without arguments; a case sets it before its script runs, and TearDown empties
// it.
InterfacePtr<IInterface> heldObject;
InterfacePtr<IInterface> HeldObject() {
    return heldObject;
}

// An expression and what a script writes for it.
struct TWriteCase {
    const char* Expression;
    const char* Output;
};

// Runs a separate script for each expression, so one that fails does not keep the following ones
// from being checked. The trace names the expression, as the expectations alone would not.
void ExpectWrites(std::initializer_list<TWriteCase> cases) {
    for (const TWriteCase& c : cases) {
        SCOPED_TRACE(c.Expression);
        const TScriptRun run =
            RunScript(u"begin Write("_qs + QString::fromLatin1(c.Expression) + u"); end."_qs);
        EXPECT_EQ(run.Error, QString());
        EXPECT_EQ(run.Output, QString::fromLatin1(c.Output));
    }
}

// Takes the text after the last line break of the error, so that cases compare the message without
// the lines before it. An error of a single line comes back whole, and no error gives an empty
// text.
QString KorvoScriptError(const TScriptRun& run) {
    return run.Error.section(QLatin1Char('\n'), -1).trimmed();
}

class KorvoBindings : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterScriptBindings();
        // The static flag binds the routine once per process, even when the suite is set up again
        // in a repeated run.
        static bool once = [] {
            BindRoutine("KorvoTestObject", ScriptRoutine(&HeldObject));
            return true;
        }();
        (void)once;
    }
    // Both settings are global and would outlive the case. Clearing them here also covers a case
    // that an ASSERT ended early.
    void TearDown() override {
        heldObject = nullptr;
        rt_device_testing::SetKorvoWorkbenchOverride(nullptr);
    }

    // Wraps statements into a whole script. The vars are bare names separated by commas, such as
    // "S, I"; when they are empty the var section is left out, since the keyword needs at least
    // one name.
    static TScriptRun Run(const QString& body, const QString& vars = {}) {
        return RunScript((vars.isEmpty() ? QString() : u"var "_qs + vars + u";\n"_qs) + u"begin "_qs + body +
                         u" end."_qs);
    }
};

// The sets are sums of bits, so the rows check one another. Kind 12 gives 1 shl 12 = 4096, the
// custom set. The Normal, Update and Manufacture sets add up to 584 + 1168 + 2336 = 4088, and so
// do the XN, AL and LC sets with 56 + 448 + 3584. Adding bit 2 gives 4092. Bit31 and
// cUnknownInstruction must come out positive, not as signed 32-bit numbers.
TEST_F(KorvoBindings, ConstantsKeepTheirValuesAndScriptTypes) {
    ExpectWrites({
        {"Bit31", "2147483648"},
        {"Bit0 + Bit7", "129"},
        {"cUnknownInstruction", "4294967295"},
        {"cMemoryLength", "65535"},
        {"Korvo_Control_ExternalAccess = Korvo_Control_PeripheralClockEnable", "True"},
        {"Length(cDifferentialIOStandardTypes)", "13"},
        {"JTAG_Bypass", "15"},
        {"cBreakpoints_SpecificData", "10"},
        {"UPDATE_IR", "16"},
        {"eDSSTL15T_DCI", "160"},
        {"eTargetBoardKind_BurchBoard", "5"},
        {"e35m", "20"},
        {"eDLL_Pin", "15"},
        {"cCoreGenParm_Family", "DeviceFamily"},
        {"cKorvoInstruments", "66"},
        {"cKorvoProcessors", "6"},
        {"cKorvoProcessorsAndHardProcessor", "14"},
        {"cKorvoMemories", "48"},
        {"cKorvoClockManagers", "128"},
        {"cKorvoParameterName_ClockInputFrequency", "Clk_InputFreq_MHz"},
        {"cKorvoParameterName_Core", "KORVO_CORE"},
        {"eChannel_Soft", "2"},
        {"cKorvoHardDeviceUserChange", "12"},
        {"eKorvoCoreKind_ClockManager", "7"},
        {"cTessaplex2And3000Kinds", "4092"},
        {"cTessaplex3000Kinds", "4088"},
        {"cTessaplex3000Kinds_Normal", "584"},
        {"cTessaplex3000Kinds_Update", "1168"},
        {"cTessaplex3000Kinds_Manufacture", "2336"},
        {"cTessaplex3000XNKinds", "56"},
        {"cTessaplex3000ALKinds", "448"},
        {"cTessaplex3000LCKinds", "3584"},
        {"cTessaplexCustomKinds", "4096"},
        {"eTessaplexCustom1", "12"},
        {"eManufactureMode", "2"},
    });
}

// The constant reaches the script as a string with one character per byte. Its third and eleventh
// bytes are 0, so the loop over Length also shows that the text is not cut at a zero; a cut one
// would give only 192 and 15.
TEST_F(KorvoBindings, DifferentialStandardsAreTheBytesOfTheirMemberRange) {
    const TScriptRun run = Run(uR"(
S := cDifferentialIOStandardTypes;
for I := 1 to Length(S) do Write(Ord(S[I]), ' ');)"_qs,
                               u"S, I"_qs);
    EXPECT_EQ(run.Error, QString());
    EXPECT_EQ(run.Output, u"192 15 0 224 255 127 61 207 240 31 0 227 31 "_qs);
}

// A kind is tested by shifting 1 by its number: the custom kind is 12, and bit 12 is not in 4092,
// which covers bits 2 to 11.
TEST_F(KorvoBindings, EachBoardKindSetHoldsWhatItNames) {
    // The sets leave out the first two kinds, and only the custom set holds the custom kind.
    const TScriptRun run = Run(uR"(
Write((cTessaplex2And3000Kinds and (1 shl eTessaplexA)) = 0, ' ');
Write((cTessaplex2And3000Kinds and (1 shl eTessaplexB)) = 0, ' ');
Write((cTessaplex2And3000Kinds and (1 shl eTessaplexCustom1)) = 0, ' ');
Write(cTessaplexCustomKinds = (1 shl eTessaplexCustom1));)"_qs);
    EXPECT_EQ(run.Error, QString());
    EXPECT_EQ(run.Output, u"True True True True"_qs);
}

TEST_F(KorvoBindings, RoutinesWithoutTheJtagLibrary) {
    // In a process where the library is loaded already, the case runs in a child.
    RUN_IN_CHILD_PROCESS_IF_LOADED(testing_support::SystemDir() + u"/Chainwarden.so"_qs);
    // A temporary folder takes the place of the module folder, so that the library is not found
    // there. The assertion after it ends the case if the library is available all the same,
    // because the expected values hold only without it.
    device_testing::TModuleFolder none(testing_support::MakeTempDir());
    ASSERT_FALSE(ChainwardenAvailable());
    // These routines answer with 0, -1, nil or an empty text where there is nothing to find, and
    // raise no error. The parameter texts are Name=Value pairs separated by '|', and a missing
    // KORVO_CORE gives kind 0. Byte 1 of $11223344 is $33, or 51, counted from the low end. IDCODE
    // 0 gives kind 13, one past eTessaplexCustom1.
    ExpectWrites({
        {"GetJTagPortCount", "0"},
        {"GetJTagPort(0) = nil", "True"},
        {"GetDeviceManager = nil", "True"},
        {"GetJTagPortIndex(nil)", "-1"},
        {"GetKorvoActionFromParameters('Action=PauseProcessor') = eKorvoAction_ProcessorPause", "True"},
        {"GetToolchainNameFromParameters('ToolchainName=gcc|Action=None')", "gcc"},
        {"GetKorvoCoreKindFromParameters('KORVO_CORE=Processor_Standard')", "2"},
        {"GetKorvoCoreKindFromParameters('X=1')", "0"},
        {"IdCodeIsTessaplexController(0)", "False"},
        {"GetTessaplexKindFromIdCode(0)", "13"},
        {"ElementsEqual(Bit31, Bit31)", "True"},
        {"GetByteFromElement(1, $11223344)", "51"},
        {"GetDeviceNameForProcessor(nil)", ""},
        {"GetDeviceMemoryInfoForProcessor(nil) = nil", "True"},
    });
    // Tracing and releasing do nothing without the library; the release keeps its spelling.
    EXPECT_EQ(Run(u"BeginDebugTrace; AddDebugTraceMessage('x'); EndDebugTrace; ReleaseJtagPorts;"_qs).Error,
              QString());
    EXPECT_NE(FindMethod(nullptr, u"ReleaseJtagPorts"_qs), nullptr);
}

// Setting byte 0 changes the highest byte, so 0 becomes $AB000000. Reading byte 0 takes the lowest
// one and gives 0, and $AB = 171 comes back at index 3. E starts at 0 so that the three other
// bytes are known. Code that writes and reads with the same index does not get its byte back.
TEST_F(KorvoBindings, ElementBytesAreCountedFromOppositeEnds) {
    const TScriptRun run = Run(uR"(
E := 0;
SetByteOnElement(0, E, $AB);
Write(E = $AB000000, ' ', GetByteFromElement(0, E), ' ', GetByteFromElement(3, E));)"_qs,
                               u"E"_qs);
    EXPECT_EQ(run.Error, QString());
    EXPECT_EQ(run.Output, u"True 0 171"_qs);
}

// With one GUID for two interfaces, a query by GUID alone cannot tell which methods an object has,
// and a call through the wrong interface would run whatever stands in that slot. Each typed object
// therefore runs its own method and refuses the other interface's.
TEST_F(KorvoBindings, InterfacesSharingAGuidReachOnlyTheirOwnSlots) {
    heldObject = InterfacePtr<IInterface>(static_cast<IDeviceManager*>(new TTypedDeviceManager));
    EXPECT_EQ(Run(u"Write(KorvoTestObject.GetDefaultDevice);"_qs).Output, u"XC3S400"_qs);
    EXPECT_EQ(KorvoScriptError(Run(u"KorvoTestObject.GetConfiguratorByName('x');"_qs)),
              u"Interface not supported"_qs);

    heldObject = InterfacePtr<IInterface>(static_cast<IConfiguratorManager*>(new TTypedConfiguratorManager));
    EXPECT_EQ(Run(u"Write(KorvoTestObject.GetConfiguratorByName('x') = nil);"_qs).Output, u"True"_qs);
    EXPECT_EQ(KorvoScriptError(Run(u"KorvoTestObject.GetDefaultDevice;"_qs)), u"Interface not supported"_qs);

    // This object does implement IDeviceManager, yet even GetDefaultDevice is refused, since it
    // answers neither type id.
    heldObject = InterfacePtr<IInterface>(static_cast<IDeviceManager*>(new TUntypedDeviceManager));
    EXPECT_EQ(KorvoScriptError(Run(u"KorvoTestObject.GetDefaultDevice;"_qs)), u"Interface not supported"_qs);
    EXPECT_EQ(KorvoScriptError(Run(u"KorvoTestObject.GetConfiguratorByName('x');"_qs)),
              u"Interface not supported"_qs);
}

// Methods that only read an 8-bit text take the script's string whole, however long.
TEST_F(KorvoBindings, TextReadingMethodsTakeStrings) {
    heldObject = InterfacePtr<IInterface>(static_cast<IDeviceManager*>(new TTypedDeviceManager));
    EXPECT_EQ(
        Run(u"Write(KorvoTestObject.ChoosePhysicalDevice('XC3S400', 'Vendor=Xilinx|Family=Spartan3'));"_qs)
            .Output,
        u"XC3S400:Vendor=Xilinx|Family=Spartan3"_qs);
    // The filter is built to 3000 characters to show that it does not pass through a shorter fixed
    // buffer: 1 for 'D', 1 for the colon and 3000 make 3002.
    const TScriptRun run = Run(uR"(
S := '';
for I := 1 to 3000 do S := S + 'x';
Write(Length(KorvoTestObject.ChoosePhysicalDevice('D', S)));)"_qs,
                               u"S, I"_qs);
    EXPECT_EQ(run.Error, QString());
    EXPECT_EQ(run.Output, u"3002"_qs);
    // The slot is looked up under the type id and not under the shared GUID, which would not say
    // which of the two interfaces is meant.
    EXPECT_EQ(PublishedSlot(ToUuid(cDeviceManagerTypeId), u"ChoosePhysicalDevice"_qs), 5);
    // The export methods fill a caller's buffer and are not published.
    EXPECT_EQ(PublishedSlot(ToUuid(IKorvoCore::IID), u"Export_ToParameters"_qs), -1);
    // The import method only reads its text, so it is published; a name that is not published
    // gives -1, as above.
    EXPECT_EQ(PublishedSlot(ToUuid(IKorvoCore::IID), u"Import_FromParameters"_qs), 22);
}

// An object put into either class must come back as the same object and still take calls, through
// GetData as well as the Data property. Nil comes back as nil.
TEST_F(KorvoBindings, NotificationsGiveTheirDataBack) {
    heldObject = InterfacePtr<IInterface>(static_cast<IDeviceManager*>(new TTypedDeviceManager));
    const TScriptRun run = Run(uR"(
O := KorvoTestObject;
N := TKorvoNotificationWithInterface.Create(cKorvoPortsChanged, O);
Write(N.Code, ' ', N.GetData = O, ' ', N.Data.GetDefaultDevice);
N := TKorvoNotificationWithObject.Create(cKorvoInstrumentAction, O);
Write(' ', N.GetCode, ' ', N.GetData = O, ' ', N.Data.GetDefaultDevice);
N := TKorvoNotificationWithObject.Create(cKorvoOnIdle, nil);
Write(' ', N.GetData = nil);)"_qs,
                               u"O, N"_qs);
    EXPECT_EQ(run.Error, QString());
    EXPECT_EQ(run.Output, u"5 True XC3S400 9 True XC3S400 True"_qs);
    // A text is neither an object nor nil, so the constructor refuses it instead of keeping
    // something GetData could not give back.
    EXPECT_EQ(KorvoScriptError(Run(u"TKorvoNotificationWithObject.Create(1, 'text');"_qs)),
              u"TKorvoNotificationWithObject.Create needs an object or nil"_qs);
    // Another module's notification carries an address of its own: scripts never get it.
    static int foreignObject = 0;
    // Made in C++ and not by a script's Create, so its data is a bare address; that of a static
    // int serves, as nothing reads it.
    heldObject = InterfacePtr<IInterface>(
        static_cast<IKorvoNotificationWithObject*>(new TKorvoNotificationWithObject(3, &foreignObject)));
    EXPECT_EQ(KorvoScriptError(Run(u"KorvoTestObject.GetData;"_qs)),
              u"The notification's object belongs to another module and has no script form"_qs);
    // Only the data is withheld: the code of the same notification can still be read.
    EXPECT_EQ(Run(u"Write(KorvoTestObject.Code);"_qs).Output, u"3"_qs);
}

// Channels is a set of bits by channel number: hard is 1 and soft is 2, so the first row gives 2 +
// 4 = 6. An empty set is accepted and stays 0. The port read back must equal the one passed in.
TEST_F(KorvoBindings, PortChainsDataChannels) {
    // The bare stub is enough, because the script only hands the port over and compares it.
    InterfacePtr<IKorvoPort> port(new TInterfacedObject<IKorvoPortStub>);
    heldObject = InterfacePtr<IInterface>(port.Get());
    struct TCase {
        const char* Channels;
        const char* Output;
    };
    const TCase cases[] = {{"(1 shl eChannel_Hard) or (1 shl eChannel_Soft)", "6 True"}, {"0", "0 True"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Channels);
        const TScriptRun run =
            Run(u"D := TKorvoPortChainsData.Create(KorvoTestObject, "_qs + QString::fromLatin1(c.Channels) +
                    u"); Write(D.Channels, ' ', D.KorvoPort = KorvoTestObject);"_qs,
                u"D"_qs);
        EXPECT_EQ(run.Error, QString());
        EXPECT_EQ(run.Output, QString::fromLatin1(c.Output));
    }
}

TEST_F(KorvoBindings, ScriptWalksTheWorkbenchsPortsAndSoftDevices) {
    // This reference keeps the workbench's concrete class at hand, so that its preferences can be
    // checked after the script has run.
    const InterfacePtr<TScriptWorkbench> workbench(new TScriptWorkbench);
    rt_device_testing::SetKorvoWorkbenchOverride(InterfacePtr<IKorvoWorkbench>(workbench.Get()));
    // One port with two soft devices gives "S1 S2 ". Live is then read as a property, set to
    // False, and read again through its getter, so both forms must reach the same value.
    const TScriptRun run = Run(uR"(
W := GetKorvoWorkbench;
for I := 0 to W.KorvoPortCount - 1 do
  for J := 0 to W.KorvoPorts(I).SoftDeviceCount - 1 do
    Write(W.KorvoPorts(I).SoftDevices(J).GetKorvoDevice.GetUniqueId, ' ');
Write(W.Preferences.Live, ' ');
W.Preferences.Live := False;
Write(W.Preferences.GetLive);)"_qs,
                               u"W, I, J"_qs);
    EXPECT_EQ(run.Error, QString());
    EXPECT_EQ(run.Output, u"S1 S2 True False"_qs);
    // Shows that the script's assignment reached the C++ object and not a copy held by the script.
    EXPECT_FALSE(workbench->Prefs->Live);
    // A failing call is the script's error with the implementation's message.
    EXPECT_TRUE(KorvoScriptError(Run(u"GetKorvoWorkbench.KorvoPorts(0).SoftDevices(2);"_qs))
                    .contains(u"no soft device 2"_qs));
}

} // namespace
