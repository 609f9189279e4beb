#include "benchware/UnitStartup.h"

#include <vector>

#include <QGuiApplication>

#include "benchware/CustomInstrument/CustomInstrumentControls.h"
#include "benchware/DIOApplication/DIOApplication_AmazonS3Provider.h"
#include "benchware/framework/Rt_AbstractKorvoDriver.h"
#include "benchware/framework/RT_CustomInstrument.h"
#include "benchware/HardDeviceViewer/Rt_HardDeviceViewer.h"
#include "benchware/PictureFormatUnits.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_VFSAPI.h"
#include "rtl/controls/design/SystemXML.h"
#include "rtl/script/DCScriptRegistry.h"
#include "rtl/scriptbindings/controls/ControlBindings.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/scriptforms/XPReg.h"
#include "rtl/util/RT_ImageList.h"

namespace benchware {

Q_LOGGING_CATEGORY(lcStartup, "benchware.startup", QtInfoMsg)

namespace {

void BindClientApi() {
    SetAllClientApiProcedures();
}

void FetchClient() {
    SetAllClientApiProcedures();
    // Outside the host there is no client; the binding keeps its default.
    SetClientFromHost();
}

void ForgetClient() {
    SetClient(nullptr);
}

void BindVfsApi() {
    SetAllVfsApiProcedures();
}

// A device with boundary-scan data and no panel of its own gets the hard device viewer.
void RegisterHardDeviceViewer() {
    SetHardDeviceViewerFactory(&CreateHardDeviceViewerForm);
}

void UnregisterHardDeviceViewer() {
    SetHardDeviceViewerFactory(nullptr);
}

// The shared image lists of the output units: pictures need the program's windowing, so a
// process without it (a console loader of the module) makes them on first use instead.
void CreateSharedImageLists() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) CreateImageListForm();
}

void FreeSharedImageLists() {
    if (QCoreApplication::instance()) FreeImageListForm();
}

// Scripts need the routines only when one runs.
void PublishCustomInstrumentRoutinesLater() {
    DeferScriptRegistrations(&PublishCustomInstrumentRoutines);
}

// Units that only count here: their work has no counterpart on this system (system
// libraries bound by name, code patched in place), is done where it is first needed (the
// forms' key and the PCB precision read the settings store, whose unit may not have started
// while the module loads), or arrives with the units themselves.
#define BENCHWARE_UNIT(Name)                                                                                 \
    { Name, nullptr, nullptr }
// Units that publish a runtime unit to the script engine; their registrations come with
// the scripting units, and until then they only count.
#define BENCHWARE_SCRIPT_UNIT(Name)                                                                          \
    { Name, nullptr, nullptr }

// Built on first use: the module's start-up may run before this unit's statics exist.
const std::vector<TUnitStartup>& Units() {
    static const std::vector<TUnitStartup> units = {
        {"XPImages", RegisterXPImagesFormats, UnregisterXPImagesFormats},
        {"AlphaImage", RegisterAlphaImageFormats, UnregisterAlphaImageFormats},
        BENCHWARE_UNIT("XPGradient"),
        BENCHWARE_UNIT("XPCustomControl"),
        BENCHWARE_UNIT("XPControls"),
        BENCHWARE_UNIT("WinXPButtons"),
        {"VFSAPI", BindVfsApi, nullptr},
        {"ClientProcs", BindClientApi, nullptr},
        {"RT_ClientServerInterface", FetchClient, ForgetClient},
        BENCHWARE_UNIT("Rt_Util"),
        BENCHWARE_UNIT("RT_ServerImplementation"),
        BENCHWARE_UNIT("Rt_forms"),
        BENCHWARE_UNIT("DesignerPackConfig"),
        BENCHWARE_UNIT("XPTreeList"),
        BENCHWARE_UNIT("Rt_RecentExpressions"),
        BENCHWARE_UNIT("Rt_KorvoDevices"),
        {"Rt_HardDeviceViewer", RegisterHardDeviceViewer, UnregisterHardDeviceViewer},
        BENCHWARE_UNIT("Rt_KorvoWorkspace"),
        BENCHWARE_UNIT("Rt_FPGA"),
        BENCHWARE_UNIT("Rt_AbstractFPGA"),
        {"Rt_AbstractOutput", CreateSharedImageLists, FreeSharedImageLists},
        BENCHWARE_UNIT("RT_PCBProcs"),
        BENCHWARE_UNIT("Pcbclass"),
        BENCHWARE_UNIT("Rt_SimView"),
        BENCHWARE_UNIT("XPInstrument"),
        BENCHWARE_UNIT("XPThemeApi"),
        BENCHWARE_UNIT("Form_GradientEditor"),
        BENCHWARE_UNIT("ColorProperty"),
        BENCHWARE_UNIT("InstrumentClasses"),
        BENCHWARE_UNIT("InstrumentChecks"),
        BENCHWARE_UNIT("InstrumentLabels"),
        BENCHWARE_UNIT("InstrumentPanels"),
        BENCHWARE_UNIT("InstrumentSliders"),
        {"RT_CustomInstrument", PublishCustomInstrumentRoutinesLater, nullptr},
        {"Frame_CustomInstrument", RegisterCustomInstrumentControls, nullptr},
        {"RT_Digital_IO", RegisterSignalLinkComponents, nullptr},
        BENCHWARE_UNIT("Form_DigitalIO"),
        {"DIOAppStorageProviders", RegisterAmazonS3Provider, UnregisterAmazonS3Provider},
        BENCHWARE_UNIT("AmazonS3"),
        BENCHWARE_UNIT("DeviceProcessorInformation"),
        BENCHWARE_UNIT("InstructionTemplates"),
        {"XMLVariantSchema", RegisterXMLSerializerClasses, ClearSerializableClasses},
        {"RT_Workspace_imp", script_bindings::Register_RT_Workspace_imp, nullptr},
        {"ClientProcs_imp", script_bindings::Register_ClientProcs_imp, nullptr},
        {"RT_AbstractOutput_imp", script_bindings::Register_RT_AbstractOutput_imp, nullptr},
        {"VFSAPI_imp", script_bindings::Register_VFSAPI_imp, nullptr},
        {"Rt_Schematic_imp", script_bindings::Register_Rt_Schematic_imp, nullptr},
        {"RT_Util_imp", script_bindings::Register_RT_Util_imp, nullptr},
        {"RT_PCB_imp", script_bindings::Register_RT_PCB_imp, nullptr},
        {"RT_PCBProcs_imp", script_bindings::Register_RT_PCBProcs_imp, nullptr},
        {"RT_ClientServerInterface_imp", script_bindings::Register_RT_ClientServerInterface_imp, nullptr},
        {"RT_ComponentConfigurator_imp", script_bindings::Register_RT_ComponentConfigurator_imp, nullptr},
        {"RT_Shelvane_imp", script_bindings::Register_RT_Shelvane_imp, nullptr},
        {"Rt_KorvoDevices_imp", script_bindings::Register_Rt_KorvoDevices_imp, nullptr},
        {"Rt_KorvoTessaplex_imp", script_bindings::Register_Rt_KorvoTessaplex_imp, nullptr},
        {"Rt_KorvoWorkspace_imp", script_bindings::Register_Rt_KorvoWorkspace_imp, nullptr},
        {"Rt_VHDLSynthesis_imp", script_bindings::Register_Rt_VHDLSynthesis_imp, nullptr},
        {"Rt_VHDL_imp", script_bindings::Register_Rt_VHDL_imp, nullptr},
        {"Rt_AbstractFPGA_imp", script_bindings::Register_Rt_AbstractFPGA_imp, nullptr},
        {"Rt_AlteraFPGA_imp", script_bindings::Register_Rt_AlteraFPGA_imp, nullptr},
        {"Rt_ActelFPGA_imp", script_bindings::Register_Rt_ActelFPGA_imp, nullptr},
        {"Rt_XilinxFPGA_imp", script_bindings::Register_Rt_XilinxFPGA_imp, nullptr},
        {"RT_FileUtil_imp", script_bindings::Register_RT_FileUtil_imp, nullptr},
        {"RT_Param_imp", script_bindings::Register_RT_Param_imp, nullptr},
        {"RT_DeviceFamilies_imp", script_bindings::Register_RT_DeviceFamilies_imp, nullptr},
        {"ExternalForm_imp", script_bindings::Register_ExternalForm_imp, nullptr},
        {"RT_Debugger_imp", script_bindings::Register_RT_Debugger_imp, nullptr},
        BENCHWARE_SCRIPT_UNIT("Rt_FlashWriterScripting_imp"),
        {"RT_Library_imp", script_bindings::Register_RT_Library_imp, nullptr},
        {"Rt_VarnoxLibrary_imp", script_bindings::Register_Rt_VarnoxLibrary_imp, nullptr},
        {"Rt_Supplier_imp", script_bindings::Register_Rt_Supplier_imp, nullptr},
        BENCHWARE_SCRIPT_UNIT("Rt_SupplierManager_imp"),
        {"pcbtypes_wrapper_imp", script_bindings::Register_pcbtypes_wrapper_imp, nullptr},
        {"rtl_imp", script_bindings::Register_rtl_imp, nullptr},
        BENCHWARE_SCRIPT_UNIT("InstrumentBaseControls_imp"),
        BENCHWARE_SCRIPT_UNIT("InstrumentButtons_imp"),
        BENCHWARE_SCRIPT_UNIT("InstrumentChecks_imp"),
        BENCHWARE_SCRIPT_UNIT("InstrumentClasses_imp"),
        BENCHWARE_SCRIPT_UNIT("InstrumentComms_imp"),
        BENCHWARE_SCRIPT_UNIT("InstrumentDigitPanels_imp"),
        BENCHWARE_SCRIPT_UNIT("InstrumentExtControls_imp"),
        BENCHWARE_SCRIPT_UNIT("InstrumentGauges_imp"),
        BENCHWARE_SCRIPT_UNIT("InstrumentGraphs_imp"),
        BENCHWARE_SCRIPT_UNIT("InstrumentLabels_imp"),
        BENCHWARE_SCRIPT_UNIT("InstrumentLists_imp"),
        BENCHWARE_SCRIPT_UNIT("InstrumentPanels_imp"),
        BENCHWARE_SCRIPT_UNIT("InstrumentProgress_imp"),
        BENCHWARE_SCRIPT_UNIT("InstrumentScrolls_imp"),
        {"InstrumentSliders_imp", script_bindings::Register_InstrumentSliders_imp, nullptr},
        {"InstrumentTypes_imp", script_bindings::Register_InstrumentTypes_imp, nullptr},
        {"XPTypes_imp", script_bindings::Register_XPTypes_imp, nullptr},
        {"RT_BaseDIO_imp", script_bindings::Register_RT_BaseDIO_imp, nullptr},
        {"RT_CustomInstrument_imp", script_bindings::Register_RT_CustomInstrument_imp, nullptr},
        {"RT_Digital_IO_imp", script_bindings::Register_RT_Digital_IO_imp, nullptr},
        {"RT_MemoryInstrument_imp", script_bindings::Register_RT_MemoryInstrument_imp, nullptr},
    };
    return units;
}

#undef BENCHWARE_UNIT
#undef BENCHWARE_SCRIPT_UNIT

int gStartCount = 0;

} // namespace

const std::vector<TUnitStartup>& UnitStartups() {
    return Units();
}

void StartUnits() {
    if (gStartCount++ > 0) return;
    for (const TUnitStartup& unit : Units()) {
        qCDebug(lcStartup).noquote() << "start-up" << unit.UnitName;
        if (!unit.Startup) continue;
        // A binding unit's registrations wait for the first script, in their turn.
        if (QByteArray(unit.UnitName).endsWith("_imp"))
            DeferScriptRegistrations(unit.Startup);
        else
            unit.Startup();
    }
}

void FinishUnits() {
    if (gStartCount == 0 || --gStartCount > 0) return;
    for (auto it = Units().rbegin(); it != Units().rend(); ++it) {
        qCDebug(lcStartup).noquote() << "clean-up" << it->UnitName;
        if (it->Cleanup) it->Cleanup();
    }
}

} // namespace benchware
