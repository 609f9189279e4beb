// RT_Shelvane_imp: the integrated-library module for scripts: its model-type, library and
// device-sheet managers, the model and report records, the classes scripts make models
// with, and the model-type names, library kinds and model-edit contexts.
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

    BindRoutine("ModelTypeManager", ScriptRoutine(&::ModelTypeManager));
    BindRoutine("ShelvaneManager", ScriptRoutine(&::ShelvaneManager));
    BindRoutine("DeviceSheetManager", ScriptRoutine(&::DeviceSheetManager));
    ScriptMethods_ShelvaneInterfaces();
    BindServerModelTexts();
    // A library report's information is made by the module's own subclasses: the class is
    // named for scripts but has no constructor of its own.
    RegisterMethodEx(&TModelDatafile_Class, QStringLiteral("Create"), mkConstructor,
                     AsConstructor(ScriptRoutine(&CreateModelDatafile)));
    RegisterMethodEx(&TServerModel_Class, QStringLiteral("Create"), mkConstructor,
                     AsConstructor(ScriptRoutine(&CreateServerModel)));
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
    BindOrdinals(constants, {"eLibIntegrated", "eLibSource", "eLibDatafile", "eLibDatabase", "eLibNone",
                             "eLibQuery", "eLibVarnox", "eLibDesignItems"});
    BindOrdinals(constants, {"eModelEditContext_Schematic", "eModelEditContext_Library",
                             "eModelEditContext_VarnoxLibrary"});

    ScriptProperties_ShelvaneInterfaces();
    BindIntfProperty<IModelDatafile>("EntityNames", "EntityName", "", "WideString");
    BindIntfProperty<IModelTypeManager>("ModelTypes", "ModelTypeAt", "", "IModelType");
    BindIntfProperty<IServerModel>("PortNames", "PortName", "", "string");
}

} // namespace script_bindings
