// Rt_ActelFPGA_imp: the Actel flows for scripts: the core file copy, the flow and stage
// constructors, and the unit's Designer stages, program and stage names and STAPL texts.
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

TActelDesignerFlow* SelfDesignerFlow(TScriptable* self) {
    return static_cast<TActelDesignerFlow*>(
        static_cast<IProcessFlow*>(SelfInterface(self, cActelDesignerFlowTypeId)));
}

// DesignerPath and the field FDesignerPath are one string of the flow: both properties use
// the same accessors.
void BindDesignerPath() {
    const QUuid key = ToUuid(cActelDesignerFlowTypeId);
    RegisterInterfaceType(key, QStringLiteral("TActelDesignerFlow"), ToUuid(IProcessFlow::IID));
    RegisterInterfaceMethod(
        key, QStringLiteral("GetDesignerPath"),
        {{}, QStringLiteral("string"), mkMethod, [](TScriptable* self, TClass, TScriptArgs args) {
             ScriptMarshalDetail::CheckCount(args, 0);
             return TScriptValue(SelfDesignerFlow(self)->DesignerPath());
         }});
    RegisterInterfaceMethod(key, QStringLiteral("SetDesignerPath"),
                            {{{QStringLiteral("string"), 4, false, true}},
                             QString(),
                             mkMethod,
                             [](TScriptable* self, TClass, TScriptArgs args) {
                                 ScriptMarshalDetail::CheckCount(args, 1);
                                 SelfDesignerFlow(self)->SetDesignerPath(
                                     TScriptType<QString>::FromValue(args[0]));
                                 return TScriptValue();
                             }});
    for (const char* name : {"DesignerPath", "FDesignerPath"})
        RegisterInterfaceProperty(key, QString::fromLatin1(name), QStringLiteral("GetDesignerPath"),
                                  QStringLiteral("SetDesignerPath"), QStringLiteral("string"));
}

} // namespace

void Register_Rt_ActelFPGA_imp() {
    static bool done = false;
    if (std::exchange(done, true)) return;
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
    BindDesignerPath();
    RegisterScriptClasses({&TFlowStage_ACTEL_CreateSTAPLFile_Class, &TFlowStage_ACTEL_FitDesign_Class,
                           &TFlowStage_ACTEL_MapDesign_Class, &TFlowStage_ACTEL_TimingRpt_Class,
                           &TFlowStage_ACTEL_TranslateDesign_Class, &TFlowStage_ACTEL_VendorProcess_Class,
                           &TProcessFlow_ACTEL_ProASICPlus_Class, &TProcessFlow_ACTELCPLD_Class,
                           &TProcessFlow_ACTELFPGA_Class});

    TBindingList& constants = lists.Add(QStringLiteral("Rt_ActelFPGA_imp.Constants"));
    BindOrdinals(constants, {"eSETUP_DESIGN", "eDEVICE_SELECTION", "eNETLIST_IMPORT", "eCOMPILE", "eLAYOUT",
                             "eBACKANNOTATE", "ePROGRAMMING_FILE"});
    BindTexts(constants, {{"cACTELProgram_Designer", cActelProgram_Designer},
                          {"cACTELProgram_DatGen", cActelProgram_DatGen},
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
