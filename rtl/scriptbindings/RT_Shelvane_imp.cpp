// RT_Shelvane_imp: the integrated-library module for scripts: its model-type, library and
// device-sheet managers with every call they publish, the model editors, the model and
// report records, the classes scripts make models and reports with, and the model-type
// names, library kinds and model-edit contexts. Without the module the managers are nil;
// a call the module does not answer is a script error naming the module and the call.
#include <type_traits>
#include <utility>

#include "rtl/schematic/RT_Shelvane.h"
#include "rtl/scriptbindings/Rt_VendorFlowBindings.h"
#include "rtl/scriptbindings/ScriptTextMethods.h"

RACKMERE_IDL_SCRIPT_STEPS(ShelvaneInterfaces)

namespace script_bindings {

namespace {

const TMetaClass TLibraryReportInfo_Class("TLibraryReportInfo", nullptr);
const TMetaClass TModelDatafile_Class("TModelDatafile", nullptr);
const TMetaClass TServerModel_Class("TServerModel", nullptr);

// What a script makes with TLibraryReportInfo.Create: the library document opened as the
// class opens it, whose report operations are the library module's subclasses' to give.
class TScriptLibraryReportInfo final : public TLibraryReportInfo {
public:
    using TLibraryReportInfo::TLibraryReportInfo;
    int32_t GetParameterCount() override { Abstract("GetParameterCount"); }
    QString GetParameterName(int32_t) override { Abstract("GetParameterName"); }
    QString GetParameterValue(int32_t) override { Abstract("GetParameterValue"); }
    QString GetTitle() override { Abstract("GetTitle"); }
    InterfacePtr<ILibObjectIterator> GetLibraryIterator() override { Abstract("GetLibraryIterator"); }
    int32_t GetComponentCount() override { Abstract("GetComponentCount"); }
    QString GetComponentList() override { Abstract("GetComponentList"); }

private:
    [[noreturn]] static void Abstract(const char* name) {
        throw EScriptError(QStringLiteral("TLibraryReportInfo.%1 is abstract: a report of the library module "
                                          "gives it")
                               .arg(QLatin1String(name)));
    }
};

TScriptValue CreateLibraryReportInfo(const QString& fileName) {
    const InterfacePtr<ILibraryReportInfo> info(new TScriptLibraryReportInfo(fileName));
    return InterfaceToVariant(platform_detail::AsIInterface(info.Get()));
}

// The report information's seven operations as the class's methods, on the interface the
// script's object gives.
template <class Owner, class R, class... A>
void BindReportInfoMethod(const char* name, R (Owner::*member)(A...)) {
    static_assert(std::is_base_of_v<Owner, ILibraryReportInfo>);
    RegisterMethodEx(
        &TLibraryReportInfo_Class, QString::fromLatin1(name), mkMethod,
        IntfSignature<R, A...>(ILibraryReportInfo::IID, static_cast<R (IInterface::*)(A...)>(member)),
        ccSafecall);
}

// Free, as the scripts that make these objects call it: a report information closes the
// document it opened at once (AOnFree); the object itself, like a model or a data file,
// goes with the script's last reference.
template <class I> void BindFree(void (*AOnFree)(I&)) {
    using namespace ScriptMarshalDetail;
    constexpr TGUID key = ScriptTypeKey<I>();
    TScriptSignature signature{ParamDescs<>(), ResultName<void>(), mkMethod,
                               [AOnFree](TScriptable* self, TClass, TScriptArgs args) {
                                   CheckCount(args, 0);
                                   if (AOnFree)
                                       AOnFree(*static_cast<I*>(SelfInterface(self, ScriptTypeKey<I>())));
                                   return TScriptValue();
                               }};
    RegisterInterfaceMethod(ToUuid(key), QStringLiteral("Free"), std::move(signature), ccSafecall);
}

void CloseReportDocument(ILibraryReportInfo& info) {
    if (auto* own = dynamic_cast<TLibraryReportInfo*>(&info)) own->CloseOpenedDocument();
}

TScriptValue CreateModelDatafile(const QString& fullPath) {
    const InterfacePtr<IModelDatafile> datafile(new TModelDatafile(fullPath));
    return InterfaceToVariant(platform_detail::AsIInterface(datafile.Get()));
}

TScriptValue CreateServerModel(const QString& name, bool checkSchPins, bool checkModelPins) {
    const InterfacePtr<IServerModel> model(new TServerModel(name, checkSchPins, checkModelPins));
    return InterfaceToVariant(platform_detail::AsIInterface(model.Get()));
}

// The model's 8-bit texts: the names it answers are copied at once; the port it is given
// is only read.
void BindServerModelTexts() {
    BindIntfCall<IServerModel, QString>("Name", 3,
                                        [](IServerModel& m) { return QString::fromUtf8(m.Name()); });
    BindIntfCall<IServerModel, QString, int32_t>(
        "PortName", 5, [](IServerModel& m, int32_t index) { return QString::fromUtf8(m.PortName(index)); });
    BindIntfCall<IServerModel, void, const QString&>("AddPort", 6, [](IServerModel& m, const QString& port) {
        TTextArgument text(port);
        m.AddPort(text.Data());
    });
}

} // namespace

void Register_RT_Shelvane_imp() {
    const TBindingUnitStart unit("RT_Shelvane_imp");
    if (!unit) return;
    TBindingUnitLists& lists = ModuleBindingLists();
    ScriptTypes_ShelvaneInterfaces();
    lists.Add(QStringLiteral("RT_Shelvane_imp.Records"));
    // The library module's own failure messages stay in it: its failing calls say which.
    for (const TGUID& iid :
         {IDeviceSheetManager::IID, IGenerateReport::IID, IGetLibraryReportInfo::IID, IShelvaneManager::IID,
          ILibObjectIterator::IID, ILibObjectReportInfo::IID, ILibObjectReportPaint::IID,
          ILibraryComponent::IID, ILibraryReportExternalSettings::IID, IModel::IID, IModelDatafileType::IID,
          IModelEditor2::IID, IModelType::IID, IModelTypeManager::IID, IReportTableInfo::IID})
        NameFailingCalls(iid, QStringLiteral("The library module"));

    BindRoutine("ModelTypeManager", ScriptRoutine(&::ModelTypeManager));
    BindRoutine("ShelvaneManager", ScriptRoutine(&::ShelvaneManager));
    BindRoutine("DeviceSheetManager", ScriptRoutine(&::DeviceSheetManager));
    ScriptMethods_ShelvaneInterfaces();
    BindServerModelTexts();
    // The listener's one method under the name scripts know it by.
    BindIntfMethod<IModelEditorSelectionListener, void, const QString&>(
        "PinSelectionChanged", 3, &IModelEditorSelectionListener::ModelPinSelectionChanged);
    BindReportInfoMethod("GetParameterCount", &ILibraryReportInfo::GetParameterCount);
    BindReportInfoMethod("GetParameterName", &ILibraryReportInfo::GetParameterName);
    BindReportInfoMethod("GetParameterValue", &ILibraryReportInfo::GetParameterValue);
    BindReportInfoMethod("GetTitle", &ILibraryReportInfo::GetTitle);
    BindReportInfoMethod("GetLibraryIterator", &ILibraryReportInfo::GetLibraryIterator);
    BindReportInfoMethod("GetComponentCount", &ILibraryReportInfo::GetComponentCount);
    BindReportInfoMethod("GetComponentList", &ILibraryReportInfo::GetComponentList);
    RegisterMethodEx(&TLibraryReportInfo_Class, QStringLiteral("Create"), mkConstructor,
                     AsConstructor(ScriptRoutine(&CreateLibraryReportInfo)));
    RegisterMethodEx(&TModelDatafile_Class, QStringLiteral("Create"), mkConstructor,
                     AsConstructor(ScriptRoutine(&CreateModelDatafile)));
    RegisterMethodEx(&TServerModel_Class, QStringLiteral("Create"), mkConstructor,
                     AsConstructor(ScriptRoutine(&CreateServerModel)));
    BindFree<ILibraryReportInfo>(&CloseReportDocument);
    BindFree<IModelDatafile>(nullptr);
    BindFree<IServerModel>(nullptr);
    RegisterScriptClasses({&TLibraryReportInfo_Class, &TModelDatafile_Class, &TServerModel_Class});

    TBindingList& constants = lists.Add(QStringLiteral("RT_Shelvane_imp.Constants"));
    BindTexts(constants, {{"cModelType_SCH", QStringLiteral("SCHLIB")},
                          {"cModelCaption_Sch", QStringLiteral("Symbol")},
                          {"cModelType_PCB", QStringLiteral("PCBLIB")},
                          {"cModelCaption_PCB", QStringLiteral("Footprint")},
                          {"cModelType_Sim", QStringLiteral("SIM")},
                          {"cModelCaption_Sim", QStringLiteral("Simulation Model")},
                          {"cModelType_PCB3D", QStringLiteral("PCB3DLib")},
                          {"cModelCaption_PCB3D", QStringLiteral("3D PCB Model")},
                          {"cModelType_ULKO", QStringLiteral("ULKOLib")},
                          {"cModelType_SI", QStringLiteral("SI")},
                          {"cModelCaption_SI", QStringLiteral("Signal Integrity")}});
    // The library kinds and model-edit contexts, as the module's interfaces declare them.
    ScriptConstants_ShelvaneInterfaces(constants);

    ScriptProperties_ShelvaneInterfaces();
    BindIntfProperty<IModelDatafile>("EntityNames", "EntityName", "", "WideString");
    BindIntfProperty<IModelTypeManager>("ModelTypes", "ModelTypeAt", "", "IModelType");
    BindIntfProperty<IModelTypeManager>("ModelDatafileTypes", "ModelDatafileTypeAt", "",
                                        "IModelDatafileType");
    BindIntfProperty<IServerModel>("PortNames", "PortName", "", "string");
}

} // namespace script_bindings
