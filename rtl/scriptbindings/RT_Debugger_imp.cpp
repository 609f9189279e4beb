// RT_Debugger_imp: the debugger model for scripts: the debugger, breakpoint and watch
// interfaces and their monitors, the embedded debugger and its console, the classes a
// script makes them with, and the debugger states.
#include <utility>

#include "rtl/device/RT_Debugger.h"
#include "rtl/scriptbindings/ScriptBindings.h"

// Stands outside the namespace and brings in the ScriptTypes_, ScriptMethods_ and
// ScriptProperties_DebuggerInterfaces steps that the registration routine below calls in turn.
RACKMERE_IDL_SCRIPT_STEPS(DebuggerInterfaces)

namespace script_bindings {

namespace {

// These classes mainly give scripts a name to call Create on. For the first three, Create returns
// an interface value, so the members a script uses afterwards are registered on interfaces;
// TWatchWrapper alone yields an object of its own class.
const TMetaClass TBreakpoint_Class("TBreakpoint", nullptr);
const TMetaClass TDebugger_Class("TDebugger", nullptr);
const TMetaClass TWatch_Class("TWatch", nullptr);
const TMetaClass TWatchWrapper_Class("TWatchWrapper", nullptr);

// A watch held for a script. Its one field is the watch itself, read and written as an
// IWatch, never as a number that could be taken for an address.
class TWatchWrapperObject final : public TScriptable {
public:
    explicit TWatchWrapperObject(InterfacePtr<IWatch> watch)
        : Watch(std::move(watch)) {}
    TClass ScriptClass() const override { return &TWatchWrapper_Class; }
    // Public because the Watch property reads and replaces it directly. The smart pointer keeps
    // the watch alive as long as the wrapper holds it.
    InterfacePtr<IWatch> Watch;
};

TScriptValue Interface(IInterface* intf) {
    return InterfaceToVariant(intf);
}

// The debugger a script passed: nil, or a debugger of this module's model, which tells its
// breakpoints and watches when it goes; another kind of debugger could not.
TDebuggerLinkPtr ManagerLink(const InterfacePtr<IDebugger>& manager) {
    // Nil is a valid manager: the breakpoint or watch is then made with no link to a debugger.
    if (!manager) return nullptr;
    void* p = nullptr;
    // The class's own type id is asked for, because IDebugger alone would not prove that the
    // object is a TDebugger, and the cast below relies on that.
    if (Failed(manager->QueryInterface(cDebuggerClassTypeId, &p)) || !p)
        throw EScriptError(QStringLiteral("The manager must be a TDebugger or nil"));
    // Goes through IDebugger* first, the type the void* stands for, and then down to the class;
    // BindFactory unpacks its object the same way.
    auto* debugger = static_cast<TDebugger*>(static_cast<IDebugger*>(p));
    // The link is fetched while the reference from QueryInterface is still held, and that
    // reference is given back right after. The caller receives the link, not a counted reference
    // to the debugger.
    TDebuggerLinkPtr link = debugger->Link();
    debugger->_Release();
    return link;
}

TScriptValue CreateBreakpoint(const QString& fileName, int32_t line, const InterfacePtr<IDebugger>& manager) {
    // The local smart pointer keeps the new object alive while the script value is made from it. A
    // manager of the wrong kind raises its error in ManagerLink, so no breakpoint reaches the
    // script.
    const InterfacePtr<IBreakpoint> breakpoint(new TBreakpoint(fileName, line, ManagerLink(manager)));
    return Interface(platform_detail::AsIInterface(breakpoint.Get()));
}

TScriptValue CreateWatch(const QString& expression, const InterfacePtr<IDebugger>& manager) {
    const InterfacePtr<IWatch> watch(new TWatch(expression, ManagerLink(manager)));
    return Interface(platform_detail::AsIInterface(watch.Get()));
}

TScriptValue CreateDebugger() {
    const InterfacePtr<IDebugger> debugger(new TDebugger);
    return Interface(platform_detail::AsIInterface(debugger.Get()));
}

TScriptValue CreateWatchWrapper(const InterfacePtr<IWatch>& watch) {
    // The watch is stored without a test, so a wrapper can start out holding nil and get its watch
    // later through the property.
    return OwnedObjectToVariant(std::make_unique<TWatchWrapperObject>(watch));
}

// The factories of TDebugger, called on the class of the object, so that a subclass's
// kind of breakpoint or watch is made.
template <class R, class... A> void BindFactory(const char* name, R (TDebugger::*factory)(A...)) {
    using namespace ScriptMarshalDetail;
    // Registered under the class's type id and not under IDebugger, because the member pointers
    // belong to TDebugger and another implementation of IDebugger does not have them.
    RegisterInterfaceMethod(
        ToUuid(cDebuggerClassTypeId), QString::fromLatin1(name),
        {ParamDescs<A...>(), ResultName<R>(), mkMethod,
         [factory](TScriptable* self, TClass, TScriptArgs args) {
             auto* debugger =
                 static_cast<TDebugger*>(static_cast<IDebugger*>(SelfInterface(self, cDebuggerClassTypeId)));
             return CallWith<R, A...>(
                 [&](auto&&... a) -> decltype(auto) { return (debugger->*factory)(a...); }, args);
         }},
        ccRegister);
}

void BindProperties() {
    // Accessors are named by text and have to match the registered interface methods letter for
    // letter; a slip here is not caught by the compiler.
    BindIntfProperty<IBreakpoint>("Line", "GetLine", "SetLine", "Integer");
    BindIntfProperty<IBreakpoint>("FileName", "GetFileName", "SetFileName", "WideString");
    BindIntfProperty<IBreakpoint>("Enabled", "GetEnabled", "SetEnabled", "Boolean");
    BindIntfProperty<IBreakpoint>("Valid", "GetValid", "SetValid", "Boolean");
    BindIntfProperty<IWatch>("Expression", "GetExpression", "SetExpression", "WideString");
    BindIntfProperty<IWatch>("Value", "GetValue", "SetValue", "WideString");
    // The property is called WType while its accessors are GetType and SetType.
    BindIntfProperty<IWatch>("WType", "GetType", "SetType", "WideString");
    BindIntfProperty<IWatch>("Enable", "GetEnable", "SetEnable", "Boolean");
    // A script can read whether a watch is valid but not set it, whereas Valid of a breakpoint has
    // a setter.
    BindIntfProperty<IWatch>("Valid", "GetValid", "", "Boolean");
    BindIntfProperty<IWatch>("FullPath", "GetFullPath", "SetFullPath", "WideString");
    BindIntfProperty<IWatch>("LineNumber", "GetLineNumber", "SetLineNumber", "Integer");
}

} // namespace

void Register_RT_Debugger_imp() {
    const TBindingUnitStart unit("RT_Debugger_imp");
    if (!unit) return;
    TBindingUnitLists& lists = ModuleBindingLists();
    ScriptTypes_DebuggerInterfaces();
    lists.Add(QStringLiteral("RT_Debugger_imp.Records"));

    BindRoutine("GetEmbeddedDebugger", ScriptRoutine(&::GetEmbeddedDebugger));
    BindRoutine("GetEmbeddedDebugConsole", ScriptRoutine(&::GetEmbeddedDebugConsole));
    ScriptMethods_DebuggerInterfaces();

    RegisterMethodEx(&TBreakpoint_Class, QStringLiteral("Create"), mkConstructor,
                     AsConstructor(ScriptRoutine(&CreateBreakpoint)));
    // Makes TDebugger known as an interface type with IDebugger as its parent. The three factories
    // below are registered on this same id.
    RegisterInterfaceType(ToUuid(cDebuggerClassTypeId), QStringLiteral("TDebugger"), ToUuid(IDebugger::IID));
    BindFactory("CreateBreakpoint", &TDebugger::CreateBreakpoint);
    BindFactory("CreateWatchExt", &TDebugger::CreateWatchExt);
    BindFactory("CreateWatch", &TDebugger::CreateWatch);
    RegisterMethodEx(&TDebugger_Class, QStringLiteral("Create"), mkConstructor,
                     AsConstructor(ScriptRoutine(&CreateDebugger)));
    RegisterMethodEx(&TWatch_Class, QStringLiteral("Create"), mkConstructor,
                     AsConstructor(ScriptRoutine(&CreateWatch)));
    RegisterMethodEx(&TWatchWrapper_Class, QStringLiteral("Create"), mkConstructor,
                     AsConstructor(ScriptRoutine(&CreateWatchWrapper)));
    RegisterScriptClasses({&TBreakpoint_Class, &TDebugger_Class, &TWatch_Class, &TWatchWrapper_Class});

    TBindingList& constants = lists.Add(QStringLiteral("RT_Debugger_imp.Constants"));
    // The values are counted up from eDSDisabled, so the names must stand in the order of the
    // enumeration and without gaps: eDSFinished, the fourth, gets eDSDisabled + 3. A state
    // inserted in the enumeration has to be inserted at the same place here.
    int32_t state = eDSDisabled;
    for (const char* name : {"eDSDisabled", "eDSReady", "eDSExecuting", "eDSFinished", "eDSBusy"})
        BindConstant(constants, name, state++);

    RegisterProperty(
        &TWatchWrapper_Class, QStringLiteral("Watch"),
        [](TScriptable* self, TClass, TScriptArgs) {
            return TScriptType<InterfacePtr<IWatch>>::ToValue(
                ScriptMarshalDetail::SelfAs<TWatchWrapperObject>(self)->Watch);
        },
        [](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 1);
            // The value is converted to an IWatch reference before it is stored, and the
            // assignment lets go of the watch held until then.
            ScriptMarshalDetail::SelfAs<TWatchWrapperObject>(self)->Watch =
                TScriptType<InterfacePtr<IWatch>>::FromValue(args[0]);
            return TScriptValue();
        },
        QStringLiteral("IWatch"));
    ScriptProperties_DebuggerInterfaces();
    // Runs after the interface methods have been registered, since these properties refer to them
    // by name.
    BindProperties();
}

} // namespace script_bindings
