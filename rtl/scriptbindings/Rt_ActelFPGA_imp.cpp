// Rt_ActelFPGA_imp: the Actel flows for scripts: the core file copy, the flow and stage
// constructors, and the unit's Designer stages, program and stage names and STAPL texts.
#include <initializer_list>
#include <utility>

#include "rtl/korvo/Rt_ActelFPGA.h"
#include "rtl/scriptbindings/Rt_VendorFlowBindings.h"

namespace script_bindings {

namespace {

const TMetaClass TFlowStage_ACTEL_VendorProcess_Class("TFlowStage_ACTEL_VendorProcess", nullptr);
#define ACTEL_CLASS(Name, Parent) const TMetaClass Name##_Class(#Name, Parent);
ACTEL_CLASS(TFlowStage_ACTEL_CreateSTAPLFile, &TFlowStage_ACTEL_VendorProcess_Class)
ACTEL_CLASS(TFlowStage_ACTEL_FitDesign, &TFlowStage_ACTEL_VendorProcess_Class)
ACTEL_CLASS(TFlowStage_ACTEL_MapDesign, &TFlowStage_ACTEL_VendorProcess_Class)
ACTEL_CLASS(TFlowStage_ACTEL_TimingRpt, &TFlowStage_ACTEL_VendorProcess_Class)
ACTEL_CLASS(TFlowStage_ACTEL_TranslateDesign, &TFlowStage_ACTEL_VendorProcess_Class)
ACTEL_CLASS(TProcessFlow_ACTEL_ProASICPlus, nullptr)
ACTEL_CLASS(TProcessFlow_ACTELCPLD, nullptr)
ACTEL_CLASS(TProcessFlow_ACTELFPGA, nullptr)
#undef ACTEL_CLASS

// The flow or stage a script's reference stands for, as the class that answers typeId.
template <class T> T* SelfAs(TScriptable* self, const TGUID& typeId) {
    return static_cast<T*>(static_cast<IProcessFlow*>(SelfInterface(self, typeId)));
}

// A text of the objects answering typeId, read and written in place through Get<accessor>
// and Set<accessor>; every name in names is a property of that one text.
template <class T>
void BindText(const TGUID& typeId, const char* typeName, const char* accessor, QString (*get)(T&),
              void (*set)(T&, const QString&), std::initializer_list<const char*> names) {
    const QUuid key = ToUuid(typeId);
    const QString getter = QStringLiteral("Get") + QLatin1String(accessor);
    const QString setter = QStringLiteral("Set") + QLatin1String(accessor);
    RegisterInterfaceType(key, QString::fromLatin1(typeName), ToUuid(IProcessFlow::IID));
    RegisterInterfaceMethod(
        key, getter,
        {{}, QStringLiteral("string"), mkMethod, [typeId, get](TScriptable* self, TClass, TScriptArgs args) {
             ScriptMarshalDetail::CheckCount(args, 0);
             return TScriptValue(get(*SelfAs<T>(self, typeId)));
         }});
    RegisterInterfaceMethod(key, setter,
                            {{{QStringLiteral("string"), 4, false, true}},
                             QString(),
                             mkMethod,
                             [typeId, set](TScriptable* self, TClass, TScriptArgs args) {
                                 ScriptMarshalDetail::CheckCount(args, 1);
                                 set(*SelfAs<T>(self, typeId), TScriptType<QString>::FromValue(args[0]));
                                 return TScriptValue();
                             }});
    for (const char* name : names)
        RegisterInterfaceProperty(key, QString::fromLatin1(name), getter, setter, QStringLiteral("string"));
}

// DesignerPath and the field FDesignerPath are one string of the flow; FTCLScriptFileName is
// the Tcl script an Actel stage has Designer run.
void BindActelTexts() {
    BindText<TActelDesignerFlow>(
        cActelDesignerFlowTypeId, "TActelDesignerFlow", "DesignerPath",
        [](TActelDesignerFlow& flow) { return flow.DesignerPath(); },
        [](TActelDesignerFlow& flow, const QString& value) { flow.SetDesignerPath(value); },
        {"DesignerPath", "FDesignerPath"});
    BindText<TFlowStage_ACTEL_VendorProcess>(
        cActelVendorStageTypeId, "TFlowStage_ACTEL_VendorProcess", "TCLScriptFileName",
        [](TFlowStage_ACTEL_VendorProcess& stage) { return stage.TclScriptName; },
        [](TFlowStage_ACTEL_VendorProcess& stage, const QString& value) { stage.TclScriptName = value; },
        {"FTCLScriptFileName"});
}

// The stage's steps around a Designer run, called on the stage's own class (so a stage's
// override runs): PostProcess writes the stamp every stage leaves, StagePostProcess is the
// stage's own step after a successful run, and the two files are the design files the stage
// reads and writes.
template <class R> void BindActelStageStep(const char* name, R (*step)(TFlowStage_ACTEL_VendorProcess&)) {
    RegisterInterfaceMethod(ToUuid(cActelVendorStageTypeId), QString::fromLatin1(name),
                            {{},
                             ScriptMarshalDetail::ResultName<R>(),
                             mkMethod,
                             [step](TScriptable* self, TClass, TScriptArgs args) {
                                 ScriptMarshalDetail::CheckCount(args, 0);
                                 return TScriptType<R>::ToValue(step(
                                     *SelfAs<TFlowStage_ACTEL_VendorProcess>(self, cActelVendorStageTypeId)));
                             }});
}

void BindActelStageSteps() {
    using S = TFlowStage_ACTEL_VendorProcess;
    BindActelStageStep<bool>("PostProcess", [](S& stage) {
        // The stamp lies beside the project: a stage of none has nowhere to put it.
        if (stage.ProjectFolder().isEmpty())
            throw EScriptError(QStringLiteral("PostProcess: the stage belongs to no project"));
        return stage.WriteStampFile();
    });
    BindActelStageStep<bool>("StagePostProcess", [](S& stage) { return stage.AfterRun(); });
    BindActelStageStep<QString>("ACTELInputFile", [](S& stage) { return stage.InputDesignFile(); });
    BindActelStageStep<QString>("ACTELOutputFile", [](S& stage) { return stage.OutputDesignFile(); });
}

} // namespace

void Register_Rt_ActelFPGA_imp() {
    const TBindingUnitStart unit("Rt_ActelFPGA_imp");
    if (!unit) return;
    TBindingUnitLists& lists = ModuleBindingLists();

    BindRoutine("CopyCoreMP7File", ScriptRoutine(&::CopyCoreMP7File));

    using P = TStageParam;
    for (TClass cls : {&TFlowStage_ACTEL_CreateSTAPLFile_Class, &TFlowStage_ACTEL_FitDesign_Class,
                       &TFlowStage_ACTEL_MapDesign_Class, &TFlowStage_ACTEL_TimingRpt_Class,
                       &TFlowStage_ACTEL_TranslateDesign_Class}) {
        const QByteArray name = cls->ClassName().toLatin1();
        BindStageConstructor(cls, name.constData(), {P::Driver, P::Text, P::Text});
    }
    BindVendorProcessMethods();
    BindStageConstructor(&TFlowStage_ACTEL_VendorProcess_Class, "TFlowStage_ACTEL_VendorProcess",
                         {P::Text, P::Text, P::Text, P::Text, P::Text, P::Text, P::Text, P::Text, P::Driver});
    BindDriverOnlyConstructors({&TProcessFlow_ACTEL_ProASICPlus_Class, &TProcessFlow_ACTELCPLD_Class,
                                &TProcessFlow_ACTELFPGA_Class});
    BindActelTexts();
    BindActelStageSteps();
    RegisterScriptClasses({&TFlowStage_ACTEL_CreateSTAPLFile_Class, &TFlowStage_ACTEL_FitDesign_Class,
                           &TFlowStage_ACTEL_MapDesign_Class, &TFlowStage_ACTEL_TimingRpt_Class,
                           &TFlowStage_ACTEL_TranslateDesign_Class, &TFlowStage_ACTEL_VendorProcess_Class,
                           &TProcessFlow_ACTEL_ProASICPlus_Class, &TProcessFlow_ACTELCPLD_Class,
                           &TProcessFlow_ACTELFPGA_Class});

    TBindingList& constants = lists.Add(QStringLiteral("Rt_ActelFPGA_imp.Constants"));
    BindOrdinals(constants, {"eSETUP_DESIGN", "eDEVICE_SELECTION", "eNETLIST_IMPORT", "eCOMPILE", "eLAYOUT",
                             "eBACKANNOTATE", "ePROGRAMMING_FILE"});
    BindTexts(constants, {{"cACTELProgram_Designer", QStringLiteral("designer")},
                          {"cACTELProgram_DatGen", QStringLiteral("datgen")},
                          {"cCreateDesignStageName", QStringLiteral("create_design")},
                          {"cMapDesignStageName", QStringLiteral("map_design")},
                          {"cFitDesignStageName", QStringLiteral("fit_design")},
                          {"cCreateTimmingRPTStageName", QStringLiteral("create_timing")},
                          {"cCreateSTAPLStageName", QStringLiteral("create_stapl")},
                          {"cProgramDeviceStageName", QStringLiteral("program_device")},
                          {"cACTELDesignerDBExt", QStringLiteral(".ADB")},
                          {"CRLF", QStringLiteral("\r\n")},
                          {"TAB", QStringLiteral("\t")},
                          // Scripts know the updater by this name; the library loaded here is Gleaner.so.
                          {"cGleanerDllName", QStringLiteral("Gleaner.DLL")},
                          {"cSTAPLTemplateName", QStringLiteral("STAPLTemplate.txt")},
                          {"cFROMSTAPLTemplateName", QStringLiteral("ActelFROM.txt")},
                          {"cReplaceFrequency", QStringLiteral(".ReplaceFrequency")},
                          {"cReplaceUseRCK", QStringLiteral(".ReplaceUseRCK")},
                          {"cReplacePREIR", QStringLiteral(".ReplacePREIR")},
                          {"cReplacePOSTIR", QStringLiteral(".ReplacePOSTIR")},
                          {"cReplacePREDR", QStringLiteral(".ReplacePREDR")},
                          {"cReplacePOSTDR", QStringLiteral(".ReplacePOSTDR")},
                          {"cFrequency", QStringLiteral("INTEGER freq = 1;   ' RCK frequency 1-4 MHz")},
                          {"cUseRCK", QStringLiteral("BOOLEAN USE_RCK=1;")}});
}

} // namespace script_bindings
