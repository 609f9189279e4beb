// RT_ComponentConfigurator_imp: the component configurators for scripts: the configurator
// manager of the configurator module, the question whether a configurator is an
// instrument the system controls, and the names of the system parameters and of the
// built-in configurators.
#include <utility>

#include "rtl/idl/ChildCoreInterfaces.h"
#include "rtl/idl/PluginUnitInterfaces.h"
#include "rtl/idl/SchServerInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/plugin/server/RT_AbsentModules.h"
#include "rtl/plugin/server/RT_OutsideModules.h"
#include "rtl/scriptbindings/Rt_VendorFlowBindings.h"

namespace script_bindings {

namespace {

// The type id under which a configurator handed out by the manager below tells the name it
// was asked for by.
constexpr TGUID cNamedConfiguratorTypeId = TGUID::Parse("{3C8E51A7-6D2B-4F90-A1E4-7B0D9C25F613}");

// A configurator the module found by name, as scripts hold it: it answers its name and
// passes every call and every role it plays (child cores, devices, instruments) on to the
// module's configurator.
class TNamedConfigurator final : public TInterfacedObject<IComponentConfiguratorImpl> {
public:
    // The configurator must not be nil, since the calls below go through it without a test; the
    // manager's GetConfiguratorByName checks that before it builds this wrapper. The name is the
    // text the script asked by, not something read from the configurator.
    TNamedConfigurator(InterfacePtr<IComponentConfigurator> configurator, QString name)
        : FConfigurator(std::move(configurator))
        , FName(std::move(name)) {}
    QString GetComponentConfiguration(const InterfacePtr<IPart>& Part) override {
        return FConfigurator->GetComponentConfiguration(Part);
    }
    QString GetSchComponentConfiguration(const InterfacePtr<ISch_Component>& Component) override {
        return FConfigurator->GetSchComponentConfiguration(Component);
    }
    const QString& Name() const { return FName; }
    // The roles this wrapper does not play are the module's object's own: that object
    // counts the reference it hands out, so this wrapper must not count it as well.
    HRESULT QueryInterface(const TGUID& iid, void** obj) noexcept override {
        // The wrapper's own answers come first, so a request both objects could meet, such as
        // IComponentConfigurator, stays with the wrapper and the name stays reachable. With the
        // order turned round the script would end up holding the module's object, which
        // GetState_ConfiguratorName refuses.
        if (TInterfacedObject::QueryInterface(iid, obj) == S_OK) return S_OK;
        // A role handed out here is the module's object itself. Later queries on that pointer go
        // straight to that object and no longer pass through this wrapper, so the name has to be
        // asked for on the configurator and not on one of its roles.
        return FConfigurator->QueryInterface(iid, obj);
    }

protected:
    bool GetInterface(const TGUID& iid, void** obj) noexcept override {
        // The pointer leaves as void*, so its static type is part of the agreement: it is stored
        // as IComponentConfigurator* and GetState_ConfiguratorName reads it back as exactly that
        // before casting down to the wrapper. Change one side and the other must follow.
        if (iid == cNamedConfiguratorTypeId) {
            *obj = static_cast<IComponentConfigurator*>(this);
            return true;
        }
        return TInterfacedObject::GetInterface(iid, obj);
    }

private:
    // Held for the wrapper's whole life, so the module's object stays alive as long as a script
    // keeps the wrapper.
    InterfacePtr<IComponentConfigurator> FConfigurator;
    // Kept in the spelling the script used. The module is not asked for a name of its own, so the
    // script reads back what it passed in.
    QString FName;
};

// The configurator module's manager as scripts hold it: the module's object knows nothing
// of the type id that tells the manager from the device manager, which shares its GUID,
// so the script gets this stand-in, which answers the id and passes every call on.
class TScriptConfiguratorManager final : public TInterfacedObject<IConfiguratorManagerImpl> {
public:
    // The manager must not be nil, because each forwarding method dereferences it;
    // GetConfiguratorManager_W returns before this point when there is none.
    explicit TScriptConfiguratorManager(InterfacePtr<IConfiguratorManager> manager)
        : FManager(std::move(manager)) {}
    // Each successful call makes a new wrapper, so asking twice for the same name gives two
    // different objects even if the module hands back one and the same configurator. Compare
    // configurators by name, not by pointer.
    InterfacePtr<IComponentConfigurator> GetConfiguratorByName(const QString& Name) override {
        InterfacePtr<IComponentConfigurator> found = FManager->GetConfiguratorByName(Name);
        // An unknown name must stay nil. A wrapper around nil would look like a found configurator
        // to the script and fail at the first call it passes on.
        if (!found) return nullptr;
        return InterfacePtr<IComponentConfigurator>(new TNamedConfigurator(std::move(found), Name));
    }
    // Count and names are read from the module at each call and nothing is cached here. The index
    // goes through as given, so what happens outside the range is up to the module's manager.
    int32_t GetCount() override { return FManager->GetCount(); }
    QString GetNames(int32_t Index) override { return FManager->GetNames(Index); }

protected:
    bool GetInterface(const TGUID& iid, void** obj) noexcept override {
        // The same agreement on the pointer type holds here as in TNamedConfigurator: whoever asks
        // by this id gets a void* that has to be read back as IConfiguratorManager*. Other ids
        // fall through to the base class.
        if (iid == cConfiguratorManagerTypeId) {
            *obj = static_cast<IConfiguratorManager*>(this);
            return true;
        }
        return TInterfacedObject::GetInterface(iid, obj);
    }

private:
    InterfacePtr<IConfiguratorManager> FManager;
};

// Nil without the configurator module, and the Output panel says which module is missing;
// its failing status is the script's error.
InterfacePtr<IConfiguratorManager> GetConfiguratorManager_W() {
    // Starts out nil, so a call that succeeds without delivering a manager can be told from one
    // that delivers it.
    InterfacePtr<IConfiguratorManager> manager;
    // The test is for S_OK itself and not for failure in general, so a success code such as
    // S_FALSE raises the error too and shows as 0x1. The cast to uint32_t keeps the digits to the
    // 32 bits of the status: E_FAIL reads 0x80004005. Upper case is applied to the digits alone,
    // which leaves the 0x prefix as it is.
    if (const HRESULT status = ::GetConfiguratorManager(manager); status != S_OK)
        throw EScriptError(QStringLiteral("The configurator module failed with status 0x%1")
                               .arg(QString::number(static_cast<uint32_t>(status), 16).toUpper()));
    // Success with no manager is how a missing module shows. That is no script error: the message
    // is written, the script goes on with nil and has to test for it. The status check must come
    // first, or a failing module would be reported as a missing one.
    if (!manager) {
        SayAbsentModuleToScript(QStringLiteral("Tunewright"), QStringLiteral("GetConfiguratorManager"));
        return nullptr;
    }
    return InterfacePtr<IConfiguratorManager>(new TScriptConfiguratorManager(std::move(manager)));
}

// Answered from the name alone; the script needs neither the manager nor a configurator object to
// ask.
bool IsControlledInstrumentConfigurator(const QString& Name) {
    return IsConfigurableInstrumentKind(Name);
}

// A configurator method whose work one of the roles the module's configurators play does;
// a configurator without that role says so.
template <class Role, class R, class... A> void BindRoleMethod(const char* name, R (Role::*member)(A...)) {
    using namespace ScriptMarshalDetail;
    // The lambda below outlives this call, so it captures its own QString copy of the name and
    // does not depend on how long the caller's characters live.
    const QString n = QString::fromLatin1(name);
    RegisterInterfaceMethod(
        ToUuid(IComponentConfigurator::IID), n,
        {ParamDescs<A...>(), ResultName<R>(), mkMethod,
         [member, n](TScriptable* self, TClass, TScriptArgs args) {
             // The role is looked up at each call, on the object the script holds. For
             // GetParameters that means asking the wrapper for IGeneratingConfigurator; the
             // wrapper does not play it, so its QueryInterface passes the question to the module's
             // configurator. The smart pointer keeps the role alive until the call is over.
             const InterfacePtr<Role> role =
                 QueryInterfacePtr<Role>(SelfInterface(self, IComponentConfigurator::IID));
             // Tested before the arguments are converted, so a configurator without the role
             // reports that, even when the arguments are wrong as well.
             if (!role) throw EScriptError(QStringLiteral("This configurator does not offer %1").arg(n));
             try {
                 // decltype(auto) hands the member's result on with its exact type; a plain auto
                 // would turn a returned reference into a copy.
                 return CallWith<R, A...>(
                     [&](auto&&... a) -> decltype(auto) { return (role.Get()->*member)(a...); }, args);
             } catch (const ESafecallException& e) {
                 // Just the safecall failures are translated into a script error; other exceptions
                 // leave as they were thrown. RaiseStatusError must not return, because no value
                 // follows the catch block.
                 RaiseStatusError(e);
             }
         }},
        ccSafecall);
}

// The published methods the configurator module does not offer: a call says so.
void BindNotOffered(const TGUID& iid, std::initializer_list<const char*> names) {
    // The names are registered although nothing stands behind them, so that a script calling one
    // gets a message with the method's name in it.
    for (const char* name : names) {
        const QString n = QString::fromLatin1(name);
        // The signature is variadic so that a call reaches the lambda whatever arguments it
        // brings, and the script hears that the method is not offered instead of a complaint about
        // its parameters.
        RegisterInterfaceMethod(
            ToUuid(iid), n, ScriptVariadic([n](TScriptable*, TClass, TScriptArgs) -> TScriptValue {
                throw EScriptError(QStringLiteral("The configurator module does not offer %1").arg(n));
            }),
            ccSafecall);
    }
}

void BindConfiguratorMethods() {
    RegisterInterfaceMethod(
        ToUuid(IComponentConfigurator::IID), QStringLiteral("GetState_ConfiguratorName"),
        {{},
         QStringLiteral("WideString"),
         mkMethod,
         [](TScriptable* self, TClass, TScriptArgs args) {
             ScriptMarshalDetail::CheckCount(args, 0);
             IInterface* named = SelfInterface(self, IComponentConfigurator::IID);
             void* obj = nullptr;
             // Asking by the private type id tells a TNamedConfigurator from other objects that
             // implement IComponentConfigurator. Without this test the cast below would treat a
             // foreign object as the wrapper.
             if (named->QueryInterface(cNamedConfiguratorTypeId, &obj) != S_OK)
                 throw EScriptError(QStringLiteral("This configurator does not tell its name"));
             // The two casts retrace GetInterface: first the interface type the void* was made
             // from, then down to the class. Casting straight from void* to the class could give a
             // wrong address. The name is copied into a local because Name() returns a reference
             // into the object released next.
             const QString name =
                 static_cast<TNamedConfigurator*>(static_cast<IComponentConfigurator*>(obj))->Name();
             // Gives back the reference the successful QueryInterface counted. It must happen on
             // this path, or each reading of the name would keep the wrapper alive for good.
             static_cast<IComponentConfigurator*>(obj)->_Release();
             return TScriptValue(name);
         }},
        ccSafecall);
    // The published methods bound by role are spread over several interfaces of the module, and a
    // configurator may play some of them and not others. Which role serves a method is decided by
    // the member pointer, from which the template deduces Role, the parameters and the result.
    BindRoleMethod("GetParameters", &IGeneratingConfigurator::GetParameters);
    // Setting a component up is the user's dialog, which the module keeps to itself.
    BindNotOffered(IComponentConfigurator::IID, {"ConfigureComponent"});
    BindRoleMethod("SetConfigurationParametersToDefault",
                   &IGeneratingConfigurator::SetConfigurationParametersToDefault);
    BindRoleMethod("GenerateNetlist", &IGeneratingConfigurator::GenerateNetlist);
    // The script name and the member differ here: ConfigureComponentParametrically runs
    // ConfigureSchComponent of the schematic role.
    BindRoleMethod("ConfigureComponentParametrically", &ISchComponentConfigurator::ConfigureSchComponent);
    BindRoleMethod("IsChildCoreUsed", &IChildCoreConfigurator::IsChildCoreUsed);
    BindRoleMethod("GenerateReport", &IGeneratingConfigurator::GenerateReport);
    BindRoleMethod("GetConfigurationValues", &IGeneratingConfigurator::GetConfigurationValues);
    BindRoleMethod("GenerateSoftwareCode", &IGeneratingConfigurator::GenerateSoftwareCode);
    // A second script name for the member that Register_RT_ComponentConfigurator_imp also binds as
    // GetConfiguratorByName. Both go through the script's manager, so both return configurators
    // that can tell their name.
    BindIntfMethod<IConfiguratorManager, InterfacePtr<IComponentConfigurator>, const QString&>(
        "GetConfigurator", 3, &IConfiguratorManager::GetConfiguratorByName);
    BindIntfMethod<IConfiguratorManager, int32_t>("GetCount", 4, &IConfiguratorManager::GetCount);
    BindIntfMethod<IConfiguratorManager, QString, int32_t>("GetNames", 5, &IConfiguratorManager::GetNames);
    // Unlike the role methods above, this one and AutoUpdateConfiguration are bound to their own
    // interface, so a script has to hold that interface to call them.
    BindIntfMethod<IKorvoDeviceConfigurator, QString, const QString&>(
        "GetDeviceName", 3, &IKorvoDeviceConfigurator::GetDeviceNameFromConfiguration);
    BindIntfMethod<ICorvaneComponentConfigurator, bool, const InterfacePtr<ISch_Component>&>(
        "AutoUpdateConfiguration", 3, &ICorvaneComponentConfigurator::AutoUpdateConfiguration);
}

void BindUnitConstants(TBindingList& list) {
    // Scripts see the text, not the constant's name, and the two can differ:
    // cSysParamName_VHDLConfiguration stands for "Configuration".
    BindTexts(list, {{"cSysParamName_ConfiguratorName", QStringLiteral("ConfiguratorName")},
                     {"cSysParamName_Designator", QStringLiteral("Designator")},
                     {"cSysParamName_DeviceFamily", QStringLiteral("DeviceFamily")},
                     {"cSysParamName_DeviceName", QStringLiteral("DeviceName")},
                     {"cSysParamName_DocumentPath", QStringLiteral("DocumentPath")},
                     {"cSysParamName_ProjectPath", QStringLiteral("ProjectPath")},
                     {"cSysParamName_SubProjectPath", QStringLiteral("SubProjectPath")},
                     {"cSysParamName_Vendor", QStringLiteral("Vendor")},
                     {"cSysParamName_Version", QStringLiteral("Version")},
                     {"cSysParamName_VHDLConfiguration", QStringLiteral("Configuration")}});
    // These are the texts a script passes to GetConfiguratorByName. They do not follow from the
    // constants' names (cConfiguratorName_Gate is "GENERIC_GATE", cConfiguratorName_DigitalIO is
    // "DIGITAL_IO") and they mix upper and lower case, so each has to be kept letter for letter.
    BindTexts(list, {{"cConfiguratorName_AndSimple", QStringLiteral("AND000S")},
                     {"cConfiguratorName_BusJoiner", QStringLiteral("J000S_000B")},
                     {"cConfiguratorName_BusSplitter", QStringLiteral("J000B_000S")},
                     {"cConfiguratorName_FPGA_MCU32", QStringLiteral("FPGA_MCU32")},
                     {"cConfiguratorName_WB_MEM_CTRL", QStringLiteral("WB_MEM_CTRL")},
                     {"cConfiguratorName_SineWaveTable", QStringLiteral("SINE000W_000H")},
                     {"cConfiguratorName_WB_Intercon", QStringLiteral("WB_INTERCON")},
                     {"cConfiguratorName_WB_DualMaster", QStringLiteral("WB_DUALMASTER")},
                     {"cConfiguratorName_WB_MultiMaster", QStringLiteral("WB_MULTIMASTER")},
                     {"cConfiguratorName_WB_MultiMasterCorvane", QStringLiteral("WB_MULTIMASTER_CORVANE")},
                     {"cConfiguratorName_WB_PRTIO", QStringLiteral("WB_PRTIO")},
                     {"cConfiguratorName_WB_USB", QStringLiteral("WB_USB")},
                     {"cConfiguratorName_LogicPrims", QStringLiteral("LogicPrims")},
                     {"cConfiguratorName_FIRFilter", QStringLiteral("FIR_FILTER")},
                     {"cConfiguratorName_LogicAnalyser", QStringLiteral("LogicAnalyser")},
                     {"cConfiguratorName_WB_ASP", QStringLiteral("WB_ASP")},
                     {"cConfiguratorName_WB_VGA", QStringLiteral("WB_VGA")},
                     {"cConfiguratorName_CorvaneConnector", QStringLiteral("CorvaneConnector")},
                     {"cConfiguratorName_CorvaneDualConnector", QStringLiteral("CorvaneDualConnector")},
                     {"cConfiguratorName_DigitalIO", QStringLiteral("DIGITAL_IO")},
                     {"cConfiguratorName_DigitalIO_Application", QStringLiteral("DIGITAL_IO_APPLICATION")},
                     {"cConfiguratorName_CrossPointSwitch", QStringLiteral("CrossPointSwitch")},
                     {"cConfiguratorName_AB_SYSTEM", QStringLiteral("AB_SYSTEM")},
                     {"cConfiguratorName_WB_BOOTLOADER", QStringLiteral("WB_BOOTLOADER")},
                     {"cConfiguratorName_WB_Interface", QStringLiteral("WB_INTERFACE")},
                     {"cConfiguratorName_CustomInstrument", QStringLiteral("CUSTOM_INSTRUMENT")},
                     {"cConfiguratorName_Gate", QStringLiteral("GENERIC_GATE")},
                     {"cConfiguratorName_Bus_JS", QStringLiteral("GENERIC_BUS_JS")},
                     {"cConfiguratorName_Buffer", QStringLiteral("GENERIC_BUFFER")},
                     {"cConfiguratorName_Register", QStringLiteral("GENERIC_REGISTER")},
                     {"cConfiguratorName_WB_SPI", QStringLiteral("WB_SPI")},
                     {"cConfiguratorName_Fifo", QStringLiteral("GENERIC_FIFO")},
                     {"cConfiguratorName_Memory", QStringLiteral("GENERIC_MEMORY")},
                     {"cConfiguratorName_Multiplexer", QStringLiteral("GENERIC_MULTIPLEXER")},
                     {"cConfiguratorName_Counter", QStringLiteral("GENERIC_COUNTER")},
                     {"cConfiguratorName_Comparator", QStringLiteral("GENERIC_COMPARATOR")},
                     {"cConfiguratorName_Adder", QStringLiteral("GENERIC_ADDER")},
                     {"cConfiguratorName_MemoryInstrument", QStringLiteral("MEMORY_INSTRUMENT")},
                     {"cConfiguratorName_WB_OWM_MultiBus", QStringLiteral("WB_OWM_MultiBus")},
                     {"cConfiguratorName_ClockManager", QStringLiteral("GENERIC_CLOCKMANAGER")},
                     {"cConfiguratorName_PWM", QStringLiteral("GENERIC_PWM")},
                     {"cConfiguratorName_LED_CTRL", QStringLiteral("LED_CTRL")},
                     {"cConfiguratorName_WB_LED_CTRL", QStringLiteral("WB_LED_CTRL")}});
}

} // namespace

void Register_RT_ComponentConfigurator_imp() {
    const TBindingUnitStart unit("RT_ComponentConfigurator_imp");
    // When the guard says no, nothing of the unit is registered. Otherwise it stays alive until
    // the end of the routine and so spans all the registrations below.
    if (!unit) return;
    TBindingUnitLists& lists = ModuleBindingLists();
    // The roles used by BindRoleMethod are not registered as types here; scripts reach them
    // through the methods of IComponentConfigurator.
    BindInterfaceType<IComponentConfigurator>("IComponentConfigurator");
    BindInterfaceType<IConfiguratorManager>("IConfiguratorManager");
    BindInterfaceType<IKorvoDeviceConfigurator>("IKorvoDeviceConfigurator");
    BindInterfaceType<ICorvaneComponentConfigurator>("ICorvaneComponentConfigurator");
    // The list is added under its name but gets no entries here.
    lists.Add(QStringLiteral("RT_ComponentConfigurator_imp.Records"));

    BindRoutine("GetConfiguratorManager", ScriptRoutine(&GetConfiguratorManager_W));
    BindRoutine("IsControlledInstrumentConfigurator", ScriptRoutine(&IsControlledInstrumentConfigurator));
    BindIntfMethod<IComponentConfigurator, QString, const InterfacePtr<IPart>&>(
        "GetComponentConfiguration", 3, &IComponentConfigurator::GetComponentConfiguration);
    BindIntfMethod<IConfiguratorManager, InterfacePtr<IComponentConfigurator>, const QString&>(
        "GetConfiguratorByName", 3, &IConfiguratorManager::GetConfiguratorByName);
    // This also registers GetState_ConfiguratorName, GetCount and GetNames, which the properties
    // at the end refer to by text. A renamed accessor has to be changed in both places, as the
    // compiler does not compare them.
    BindConfiguratorMethods();

    BindUnitConstants(lists.Add(QStringLiteral("RT_ComponentConfigurator_imp.Constants")));
    // An empty setter name leaves the property without a way to write it, as for Count and Names
    // below.
    BindIntfProperty<IComponentConfigurator>("ConfiguratorName", "GetState_ConfiguratorName", "",
                                             "WideString");
    BindIntfProperty<IConfiguratorManager>("Count", "GetCount", "", "Integer");
    BindIntfProperty<IConfiguratorManager>("Names", "GetNames", "", "WideString");
}

} // namespace script_bindings
