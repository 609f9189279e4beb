/*
 * Builds what the vendor-flow units need to offer flows and stages to scripts: constructors made
 * from a list of parameter kinds, groups of constants, and the common methods of vendor stages. A
 * script's Create call runs the adapter made by BindStageConstructor, which converts the
 * arguments, has CreateVendorStage make the flow and returns an interface reference to it. When a
 * method is called on such a reference, SelfStage turns it back into the C++ stage and StageMethod
 * makes the call. The flows made by Create are also held in one module-wide list, whose destructor
 * takes them apart.
 */
#include "rtl/scriptbindings/Rt_VendorFlowBindings.h"

#include <vector>

#include <QVariantList>

#include "rtl/korvo/Rt_AbstractFPGA.h"
#include "rtl/korvo/Rt_VendorFlowFactory.h"

namespace script_bindings {

namespace {

// Describes one parameter kind for the script signature. A stage is declared as TObject, the same
// type name that Create gives as its result, so the result of one constructor fits as an argument
// of another.
TParamDesc Desc(TStageParam param) {
    switch (param) {
    case TStageParam::Driver:
        return {QStringLiteral("IKorvoDriver"), 4, false, true};
    case TStageParam::Text:
        return {QStringLiteral("string"), 4, false, true};
    case TStageParam::Flag:
        return {QStringLiteral("Boolean"), 1, false, false};
    case TStageParam::Stage:
        return {QStringLiteral("TObject"), 4, false, false};
    }
    // Reached only by a value outside the enumeration; a new kind needs a case here and one in the
    // adapter of BindStageConstructor.
    return {};
}

// The vendor stage a script's reference stands for, or "Interface not supported".
TFlowStage_VendorProcess* SelfStage(TScriptable* self) {
    // The cast first names the interface the reference stands for and then steps down to the stage
    // class. Neither step is checked at run time, so it relies on SelfInterface having matched the
    // vendor-stage type id.
    return static_cast<TFlowStage_VendorProcess*>(
        static_cast<IProcessFlow*>(SelfInterface(self, cVendorProcessStageTypeId)));
}

template <class R, class... A> TScriptSignature StageMethod(R (TFlowStage_VendorProcess::*member)(A...)) {
    using namespace ScriptMarshalDetail;
    // Parameters and result are derived from the member's C++ type, so changing a stage method's
    // declaration also changes what scripts see.
    return {ParamDescs<A...>(), ResultName<R>(), mkMethod,
            [member](TScriptable* self, TClass, TScriptArgs args) {
                TFlowStage_VendorProcess* stage = SelfStage(self);
                // The call through the member pointer is virtual for a virtual method. The
                // arguments are passed on as named values, so a parameter taken by reference binds
                // to the value CallWith holds.
                return CallWith<R, A...>(
                    [&](auto&&... a) -> decltype(auto) { return (stage->*member)(a...); }, args);
            }};
}

void BindStageMethod(const char* name, TScriptSignature signature) {
    RegisterInterfaceMethod(ToUuid(cVendorProcessStageTypeId), QString::fromLatin1(name),
                            std::move(signature), ccRegister);
}

} // namespace

namespace {

// A flow's children hold it as their parent, so a flow a script made lives until its
// children let go of it: the flows scripts made are kept here and their cycles broken when
// the module's bindings go.
struct TScriptMadeFlows : std::vector<InterfacePtr<IProcessFlow>> {
    // The flows are taken apart while the vector still holds a reference to each, so none can
    // vanish in the middle of the loop. The references themselves are released afterwards, when
    // the vector base is destroyed.
    ~TScriptMadeFlows() {
        for (const InterfacePtr<IProcessFlow>& flow : *this) {
            flow->ClearDependencies();
            flow->ClearChildren();
        }
    }
};

// The list comes into being with the first call and goes with the module's static objects. Create
// adds to it, and entries leave only when the list itself goes.
TScriptMadeFlows& ScriptMadeFlows() {
    static TScriptMadeFlows flows;
    return flows;
}

} // namespace

void BindStageConstructor(TClass cls, const char* name, std::initializer_list<TStageParam> params) {
    // The kinds are copied because the array behind an initializer list ends with the caller's
    // expression, while the adapter that captures them is called much later.
    const std::vector<TStageParam> kinds(params);
    TScriptSignature signature;
    for (TStageParam p : kinds)
        signature.Params.push_back(Desc(p));
    signature.ResultType = QStringLiteral("TObject");
    signature.Kind = mkConstructor;
    // This name serves twice: as the key under which the factory looks for the class, and as the
    // start of the error message.
    const QString className = QString::fromLatin1(name);
    signature.Adapter = [kinds, className](TScriptable*, TClass, TScriptArgs args) {
        ScriptMarshalDetail::CheckCount(args, kinds.size());
        InterfacePtr<IKorvoDriver> driver;
        QVariantList arguments;
        // With the kinds Driver, Text, Flag, the first round reads args[2], the driver, and the
        // last reads args[0], the flag. The factory then gets the text and the flag in the
        // script's order.
        for (size_t i = 0; i < kinds.size(); ++i) {
            // Arguments arrive last first.
            const TScriptValue& arg = args[kinds.size() - 1 - i];
            switch (kinds[i]) {
            case TStageParam::Driver:
                // The driver does not enter the argument list, so it takes up no position there.
                driver = TScriptType<InterfacePtr<IKorvoDriver>>::FromValue(arg);
                break;
            case TStageParam::Text:
                arguments << arg.AsText();
                break;
            case TStageParam::Flag:
                arguments << arg.AsBoolean();
                break;
            case TStageParam::Stage:
                // The stage is only checked: a flow made by a script may go before the stage
                // that would keep it, so none is held.
                (void)TScriptType<InterfacePtr<IProcessFlow>>::FromValue(arg);
                // The empty value keeps the later arguments in place: for Driver, Stage, Text the
                // text stays at index 1.
                arguments << QVariant();
                break;
            }
        }
        // Stops a nil driver, and also a list of kinds without a driver, before the factory is
        // called.
        if (!driver) throw EScriptError(className + QStringLiteral(".Create needs a Korvo driver"));
        try {
            const InterfacePtr<IProcessFlow> flow = CreateVendorStage(className, arguments, driver.Get());
            // The list takes its own reference before the script gets one, so the flow outlives
            // this call whatever the script does with the result.
            ScriptMadeFlows().push_back(flow);
            return InterfaceToVariant(platform_detail::AsIInterface(flow.Get()));
        } catch (const EVendorStageError& e) {
            // Scripts see the factory's refusal as an ordinary script error with the same message;
            // other exceptions pass through unchanged.
            throw EScriptError(e.Message());
        }
    };
    RegisterMethodEx(cls, QStringLiteral("Create"), mkConstructor, std::move(signature));
}

void BindDriverOnlyConstructors(std::initializer_list<TClass> classes) {
    for (TClass cls : classes) {
        // The byte array must stay alive during the call below, which reads its characters and
        // copies them into a string.
        const QByteArray name = cls->ClassName().toLatin1();
        BindStageConstructor(cls, name.constData(), {TStageParam::Driver});
    }
}

void BindOrdinals(TBindingList& list, std::initializer_list<const char*> names) {
    // Counting starts again at 0 with each call, so one call must hold one complete group of
    // names.
    int32_t ordinal = 0;
    for (const char* name : names)
        BindConstant(list, name, ordinal++);
}

void BindTexts(TBindingList& list, std::initializer_list<std::pair<const char*, QString>> texts) {
    for (const auto& [name, value] : texts)
        BindConstant(list, name, TScriptValue(value));
}

void BindVendorProcessMethods() {
    // Several units may ask for these methods; the guard lets only the first call register them.
    const TBindingUnitStart unit("BindVendorProcessMethods");
    if (!unit) return;
    // The type is registered before its methods, with IProcessFlow as its parent.
    RegisterInterfaceType(ToUuid(cVendorProcessStageTypeId), QStringLiteral("IVendorProcessStage"),
                          ToUuid(IProcessFlow::IID));
    BindStageMethod("ShouldIgnoreLine", StageMethod(&TFlowStage_VendorProcess::ShouldIgnoreLine));
    BindStageMethod("ProcessReportLine", StageMethod(&TFlowStage_VendorProcess::ProcessReportLine));
    BindStageMethod("InputFile", StageMethod(&TFlowStage_VendorProcess::InputFile));
    BindStageMethod("OutputFile", StageMethod(&TFlowStage_VendorProcess::OutputFile));
    BindStageMethod("Parameters", StageMethod(&TFlowStage_VendorProcess::Parameters));
    BindStageMethod("ReplaceLine", StageMethod(&TFlowStage_VendorProcess::ReplaceLine));
    BindStageMethod("GetStartupClock", StageMethod(&TFlowStage_VendorProcess::GetStartupClock));
    BindStageMethod("GetUserID", StageMethod(&TFlowStage_VendorProcess::GetUserID));
    BindStageMethod("DefaultOptionsFileName", StageMethod(&TFlowStage_VendorProcess::DefaultOptionsFileName));
    BindStageMethod("ConstraintsFile_Merged", StageMethod(&TFlowStage_VendorProcess::ConstraintsFile_Merged));
    BindStageMethod("ConstraintsFile_Build", StageMethod(&TFlowStage_VendorProcess::ConstraintsFile_Build));
    BindStageMethod("LoadDefaultOptions", StageMethod(&TFlowStage_VendorProcess::LoadDefaultOptions));
    BindStageMethod("LoadProjectOptions", StageMethod(&TFlowStage_VendorProcess::LoadProjectOptions));
    BindStageMethod("MergeConstraintFiles", StageMethod(&TFlowStage_VendorProcess::MergeConstraintFiles));
}

} // namespace script_bindings
