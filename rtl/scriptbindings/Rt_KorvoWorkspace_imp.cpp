// Rt_KorvoWorkspace_imp: the devices-view unit for scripts: the workbench, its ports and
// device links, the design's cores and project links, the devices view's notifications
// (and the classes scripts make them with) and the unit's constants.
#include <map>
#include <utility>

#include "rtl/device/Rt_KorvoDevices.h"
#include "rtl/device/Rt_KorvoWorkspace.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/scriptbindings/ScriptTextMethods.h"

RACKMERE_IDL_SCRIPT_STEPS(KorvoNotificationInterfaces)
RACKMERE_IDL_SCRIPT_STEPS(KorvoWorkspaceInterfaces)

namespace script_bindings {

namespace {

const TMetaClass TKorvoNotification_Class("TKorvoNotification", nullptr);
const TMetaClass TKorvoNotificationWithInterface_Class("TKorvoNotificationWithInterface",
                                                       &TKorvoNotification_Class);
const TMetaClass TKorvoNotificationWithObject_Class("TKorvoNotificationWithObject",
                                                    &TKorvoNotification_Class);
const TMetaClass TKorvoPortChainsData_Class("TKorvoPortChainsData", nullptr);

// A notification a script made with an object of its own: the data is that object, held
// while the notification lives, and GetData gives the script its object back. Only these
// are known by their data; the data of another module's notification is an address that
// no script may use.
class TScriptObjectNotification final : public TKorvoNotificationWithObject {
public:
    TScriptObjectNotification(int32_t code, const TScriptValue& object)
        : TKorvoNotificationWithObject(code, object.IsNull() ? nullptr : VariantToObject(object))
        , FObject(object) {
        Live()[static_cast<IKorvoNotificationWithObject*>(this)] = this;
    }
    ~TScriptObjectNotification() override { Live().erase(static_cast<IKorvoNotificationWithObject*>(this)); }

    static std::map<IKorvoNotificationWithObject*, TScriptObjectNotification*>& Live() {
        static std::map<IKorvoNotificationWithObject*, TScriptObjectNotification*> live;
        return live;
    }
    const TScriptValue& Object() const { return FObject; }

private:
    TScriptValue FObject;
};

// The object a script gave the notification; nil for none. The data of a notification
// that no script made is refused rather than handed out as a number.
TScriptValue NotificationObject(IKorvoNotificationWithObject* notification) {
    auto& live = TScriptObjectNotification::Live();
    if (auto it = live.find(notification); it != live.end()) return it->second->Object();
    if (!notification->GetData()) return TScriptValue::Null();
    throw EScriptError(
        QStringLiteral("The notification's object belongs to another module and has no script form"));
}

TScriptSignature NotificationWithObjectGetData() {
    return {{}, QStringLiteral("TObject"), mkMethod, [](TScriptable* self, TClass, TScriptArgs args) {
                ScriptMarshalDetail::CheckCount(args, 0);
                auto* notification = static_cast<IKorvoNotificationWithObject*>(
                    SelfInterface(self, ScriptTypeKey<IKorvoNotificationWithObject>()));
                return NotificationObject(notification);
            }};
}

TScriptValue CreateNotificationWithObject(int32_t code, const TScriptValue& data) {
    const TScriptValue& v = data.Deref();
    const bool none =
        v.IsNull() || v.IsEmpty() || (v.Kind() == TScriptValue::vkInteger && v.AsInteger() == 0);
    if (!none && v.Kind() != TScriptValue::vkObject)
        throw EScriptError(QStringLiteral("TKorvoNotificationWithObject.Create needs an object or nil"));
    InterfacePtr<IKorvoNotificationWithObject> n(
        new TScriptObjectNotification(code, none ? TScriptValue::Null() : v));
    return InterfaceToVariant(platform_detail::AsIInterface(n.Get()));
}

TScriptValue CreateNotificationWithInterface(int32_t code, const InterfacePtr<IInterface>& data) {
    InterfacePtr<IKorvoNotificationWithInterface> n(new TKorvoNotificationWithInterface(code, data));
    return InterfaceToVariant(platform_detail::AsIInterface(n.Get()));
}

// The chains data a script makes for a cKorvoPortChainsChanged notification.
class TKorvoPortChainsDataObject final : public TScriptable {
public:
    TKorvoPortChainsDataObject(const InterfacePtr<IKorvoPort>& port, TChannelSet channels)
        : Data(port, channels) {}
    TClass ScriptClass() const override { return &TKorvoPortChainsData_Class; }
    TKorvoPortChainsData Data;
};

} // namespace

} // namespace script_bindings

// Channel sets are one byte.
constexpr int32_t ScriptSetBytes(const TChannel*) {
    return 1;
}

namespace script_bindings {

namespace {

TScriptValue CreatePortChainsData(const InterfacePtr<IKorvoPort>& port, const TChannelSet& channels) {
    return OwnedObjectToVariant(std::make_unique<TKorvoPortChainsDataObject>(port, channels));
}

TKorvoCoreKind GetKorvoCoreKindFromParameters_W(const QString& parameters) {
    return ::GetKorvoCoreKindFromParameters(parameters.toUtf8().constData());
}

void BindUnitConstants(TBindingList& list) {
    static const char* const parameterNames[][2] = {
        {"cKorvoParameterName_MemoryDepth", "Memory_Depth"},
        {"cKorvoParameterName_MemoryWidth", "Memory_Width"},
        {"cKorvoParameterName_MemoryDepthA", "Memory_DepthA"},
        {"cKorvoParameterName_MemoryWidthA", "Memory_WidthA"},
        {"cKorvoParameterName_MemoryDepthB", "Memory_DepthB"},
        {"cKorvoParameterName_MemoryWidthB", "Memory_WidthB"},
        {"cKorvoParameterName_MemoryType", "Memory_Type"},
        {"cKorvoParameterName_MemoryUse", "Memory_Use"},
        {"cKorvoParameterName_MemoryClockEdge", "Memory_ClockEdge"},
        {"cKorvoParameterName_MemoryEnablePin", "Memory_EnablePin"},
        {"cKorvoParameterName_MemoryContentFile", "Memory_ContentFile"},
        {"cKorvoParameterName_MemoryProgramFile", "Memory_ProgramFile"},
        {"cKorvoParameterName_MemoryResetPin", "Memory_ResetPin"},
        {"cKorvoParameterName_MemoryByteIndex", "Memory_ByteIndex"},
        {"cKorvoParameterName_MemoryHalfIndex", "Memory_HalfIndex"},
        {"cKorvoParameterName_MemoryByteWrites", "Memory_ByteWrites"},
        {"cKorvoParameterName_MemoryPreloadDone", "Memory_PreloadDone"},
        {"cKorvoParameterName_ClockCount", "Clk_Count"},
        {"cKorvoParameterName_ClockInputFrequency", "Clk_InputFreq_MHz"},
        {"cKorvoParameterName_ClockAOperation", "ClkA_Operation"},
        {"cKorvoParameterName_ClockBOperation", "ClkB_Operation"},
        {"cKorvoParameterName_ClockCOperation", "ClkC_Operation"},
        {"cKorvoParameterName_ClockDOperation", "ClkD_Operation"},
    };
    for (const auto& p : parameterNames)
        BindConstant(list, p[0], TScriptValue(QString::fromLatin1(p[1])));
    // Sets of core kinds are one byte.
    const auto kinds = [](std::initializer_list<TKorvoCoreKind> members) {
        int64_t bits = 0;
        for (TKorvoCoreKind k : members)
            bits |= int64_t(1) << k;
        return TScriptValue(bits);
    };
    BindConstant(list, "cKorvoProcessorsAndHardProcessor",
                 kinds({eKorvoCoreKind_Processor_OCDS, eKorvoCoreKind_Processor_Standard,
                        eKorvoCoreKind_Processor_Hard}));
    BindConstant(list, "cKorvoProcessors",
                 kinds({eKorvoCoreKind_Processor_OCDS, eKorvoCoreKind_Processor_Standard}));
    BindConstant(list, "cKorvoInstruments",
                 kinds({eKorvoCoreKind_Processor_OCDS, eKorvoCoreKind_Instrument}));
    BindConstant(list, "cKorvoMemories", kinds({eKorvoCoreKind_Memory_Program, eKorvoCoreKind_Memory_Data}));
    BindConstant(list, "cKorvoClockManagers", kinds({eKorvoCoreKind_ClockManager}));
}

void BindUnitProperties() {
    BindIntfProperty<IKorvoNotification>("Code", "GetCode", "", "Integer");
    BindIntfProperty<IKorvoNotificationWithInterface>("Data", "GetData", "", "IInterface");
    BindIntfProperty<IKorvoNotificationWithObject>("Data", "GetData", "", "TObject");
    BindIntfProperty<IKorvoPort>("JtagPort", "GetJtagPort", "", "IJtagPort");
    for (const char* kind : {"Board", "Hard", "Soft", "Processor"}) {
        const QByteArray count = QByteArray(kind) + "DeviceCount";
        BindIntfProperty<IKorvoPort>(count.constData(), ("Get" + count).constData(), "", "Integer");
    }
    for (const char* kind : {"Board", "Hard", "Soft", "Processor"}) {
        const QByteArray devices = QByteArray(kind) + "Devices";
        const QByteArray getter = QByteArray("Get") + kind + "Device";
        BindIntfProperty<IKorvoPort>(devices.constData(), getter.constData(), "", "IDeviceLink");
    }
    BindIntfProperty<IKorvoWorkbench>("KorvoPortCount", "GetKorvoPortCount", "", "Integer");
    BindIntfProperty<IKorvoWorkbench>("KorvoPorts", "GetKorvoPort", "", "IKorvoPort");
    BindIntfProperty<IKorvoWorkbench>("ProjectLinkCount", "GetProjectLinkCount", "", "Integer");
    BindIntfProperty<IKorvoWorkbench>("ProjectLinks", "GetProjectLink", "", "IProjectLink");
    BindIntfProperty<IKorvoWorkbench>("PCBProjectLinkCount", "GetPCBProjectLinkCount", "", "Integer");
    BindIntfProperty<IKorvoWorkbench>("PCBProjectLinks", "GetPCBProjectLink", "", "IPCBProjectLink");
    BindIntfProperty<IKorvoWorkbenchPreferences>("Live", "GetLive", "SetLive", "Boolean");
    BindIntfProperty<IKorvoWorkbenchPreferences>("GoLiveAtStartup", "GetGoLiveAtStartup",
                                                 "SetGoLiveAtStartup", "Boolean");
    BindIntfProperty<IProjectLink>("KorvoCores_All", "GetKorvoCore_All", "", "IKorvoCore");
    BindIntfProperty<IProjectLink>("KorvoCores_Instrument", "GetKorvoCore_Instrument", "", "IKorvoCore");
    // The flow runner is declared with the devices view's interfaces, so its property
    // comes with their methods.
    BindIntfProperty<IProcessFlowRunner>("CurrentHardDevice", "GetCurrentHardDevice", "SetCurrentHardDevice",
                                         "IInterface");

    RegisterProperty(
        &TKorvoPortChainsData_Class, QStringLiteral("KorvoPort"),
        [](TScriptable* self, TClass, TScriptArgs) {
            const auto& port = ScriptMarshalDetail::SelfAs<TKorvoPortChainsDataObject>(self)->Data.KorvoPort;
            return TScriptType<InterfacePtr<IKorvoPort>>::ToValue(port);
        },
        nullptr, QStringLiteral("IKorvoPort"));
    RegisterProperty(
        &TKorvoPortChainsData_Class, QStringLiteral("Channels"),
        [](TScriptable* self, TClass, TScriptArgs) {
            return TScriptType<TChannelSet>::ToValue(
                ScriptMarshalDetail::SelfAs<TKorvoPortChainsDataObject>(self)->Data.Channels);
        },
        nullptr, QStringLiteral("TChannelSet"));
}

} // namespace

void Register_Rt_KorvoWorkspace_imp() {
    const TBindingUnitStart unit("Rt_KorvoWorkspace_imp");
    if (!unit) return;
    TBindingUnitLists& lists = ModuleBindingLists();
    ScriptTypes_KorvoNotificationInterfaces();
    ScriptTypes_KorvoWorkspaceInterfaces();
    lists.Add(QStringLiteral("Rt_KorvoWorkspace_imp.Records"));

    BindRoutine("GetKorvoWorkbench", ScriptRoutine(&::GetKorvoWorkbench));
    BindRoutine("GetKorvoCoreKindFromParameters", ScriptRoutine(&GetKorvoCoreKindFromParameters_W));
    BindRoutine("GetKorvoCoreKindFromString", ScriptRoutine(&::GetKorvoCoreKindFromString));
    BindRoutine("GetCurrentDevicesView", ScriptRoutine(&::GetCurrentDevicesView));

    ScriptMethods_KorvoNotificationInterfaces();
    // The object of a notification is handed to scripts as the script's own object only.
    RegisterInterfaceMethod(ToUuid(ScriptTypeKey<IKorvoNotificationWithObject>()), QStringLiteral("GetData"),
                            NotificationWithObjectGetData(), ccSafecall);
    NoteSlot(ToUuid(ScriptTypeKey<IKorvoNotificationWithObject>()), QStringLiteral("GetData"), 4);
    ScriptMethods_KorvoWorkspaceInterfaces();
    // It only reads the parameter string; the two exports fill a caller's buffer and stay
    // unpublished.
    BindIntfCall<IKorvoCore, void, const QString&>("Import_FromParameters", 22,
                                                   [](IKorvoCore& core, const QString& parameters) {
                                                       TTextArgument text(parameters);
                                                       core.Import_FromParameters(text.Data());
                                                   });

    RegisterMethodEx(&TKorvoNotificationWithInterface_Class, QStringLiteral("Create"), mkConstructor,
                     AsConstructor(ScriptRoutine(&CreateNotificationWithInterface)));
    RegisterMethodEx(&TKorvoNotificationWithObject_Class, QStringLiteral("Create"), mkConstructor,
                     AsConstructor(ScriptRoutine(&CreateNotificationWithObject)));
    RegisterMethodEx(&TKorvoPortChainsData_Class, QStringLiteral("Create"), mkConstructor,
                     AsConstructor(ScriptRoutine(&CreatePortChainsData)));
    RegisterScriptClasses({&TKorvoNotification_Class, &TKorvoNotificationWithInterface_Class,
                           &TKorvoNotificationWithObject_Class, &TKorvoPortChainsData_Class});

    TBindingList& constants = lists.Add(QStringLiteral("Rt_KorvoWorkspace_imp.Constants"));
    ScriptConstants_KorvoWorkspaceInterfaces(constants);
    BindUnitConstants(constants);
    ScriptConstants_KorvoNotificationInterfaces(constants);

    ScriptProperties_KorvoNotificationInterfaces();
    ScriptProperties_KorvoWorkspaceInterfaces();
    BindUnitProperties();
}

} // namespace script_bindings
