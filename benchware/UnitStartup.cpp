/*
 * Runs the start-up and clean-up work of the module's units from one ordered table. StartUnits
 * walks the table forwards, calling a unit's work at once or, for a script binding unit, queuing
 * it until a script needs it; FinishUnits walks it backwards. Both share a count of starts, so
 * only the first start and the matching last finish do any work, and each StartUnits needs its own
 * FinishUnits. The small functions ahead of the table adapt calls of other units to the plain
 * function pointers that it holds.
 */
#include "benchware/UnitStartup.h"

#include <vector>

#include <QGuiApplication>

#include "benchware/CustomInstrument/CustomInstrumentControls.h"
#include "benchware/DIOApplication/DIOApplication_AmazonS3Provider.h"
#include "benchware/framework/Rt_AbstractKorvoDriver.h"
#include "benchware/framework/RT_CustomInstrument.h"
#include "benchware/HardDeviceViewer/Rt_HardDeviceViewer.h"
#include "rtl/controls/base/PictureFormatUnits.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_VFSAPI.h"
#include "rtl/controls/design/SystemXML.h"
#include "rtl/pcb/RT_PCB.h"
#include "rtl/pcb/RT_PCBUnits.h"
#include "rtl/script/DCScriptRegistry.h"
#include "rtl/scriptbindings/controls/ControlBindings.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/scriptforms/XPReg.h"
#include "rtl/util/RT_ImageList.h"

namespace benchware {

// With QtInfoMsg as the threshold, debug messages are off by default, so the qCDebug lines below
// stay silent until a logging rule such as benchware.startup.debug=true turns them on.
Q_LOGGING_CATEGORY(lcStartup, "benchware.startup", QtInfoMsg)

namespace {

// Start-up of the ClientProcs entry. FetchClient makes the same call again a moment later, so
// binding twice in one start-up is normal.
void BindClientApi() {
    SetAllClientApiProcedures();
}

// Binds the procedures before it asks for the client, and so does not rely on the ClientProcs
// entry having run first.
void FetchClient() {
    SetAllClientApiProcedures();
    // Outside the host there is no client; the binding keeps its default.
    SetClientFromHost();
}

// Clean-up of the same entry as FetchClient. Because clean-ups run backwards, the units listed
// after that entry have finished by the time the client is dropped.
void ForgetClient() {
    SetClient(nullptr);
}

// Has no clean-up partner: the table holds nullptr there, so FinishUnits leaves these procedures
// bound.
void BindVfsApi() {
    SetAllVfsApiProcedures();
}

// A device with boundary-scan data and no panel of its own gets the hard device viewer.
void RegisterHardDeviceViewer() {
    SetHardDeviceViewerFactory(&CreateHardDeviceViewerForm);
}

// Takes the function pointer back, because a factory still set after the module is freed would
// point to code that is no longer loaded.
void UnregisterHardDeviceViewer() {
    SetHardDeviceViewerFactory(nullptr);
}

// The shared image lists of the output units: pictures need the program's windowing, so a
// process without it (a console loader of the module) makes them on first use instead.
void CreateSharedImageLists() {
    // The cast gives null both when there is no application object and when it is a plain
    // QCoreApplication, so one test covers a console process and a process without Qt's
    // application.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) CreateImageListForm();
}

// Asks for less than CreateSharedImageLists does: a console process has only a QCoreApplication,
// yet may have made the lists on first use, and they are to be freed too. If the application
// object is already gone when the module is freed, the lists are left alone.
void FreeSharedImageLists() {
    if (QCoreApplication::instance()) FreeImageListForm();
}

// Scripts need the routines only when one runs.
void PublishCustomInstrumentRoutinesLater() {
    // This unit's name does not end in "_imp", so StartUnits calls this function at once and the
    // waiting has to be arranged here.
    DeferScriptRegistrations(&PublishCustomInstrumentRoutines);
}

// Works under the name "RT_CustomInstrument", apart from the RT_CustomInstrument_imp entry, which
// finishes under its own name. It runs at clean-up even if no script ever ran and the routines
// were never published.
void FinishCustomInstrumentRoutines() {
    script_bindings::FinishBindingUnit("RT_CustomInstrument");
}

// Units that only count here, each with the reason its work has no counterpart in this
// module (a system library bound by name, code patched in place, a table the compiler
// fills) or is done where it is first needed. Nothing here reads the settings store: the
// module's start-up runs while it is being loaded, before the units it would need exist.
#define BENCHWARE_UNIT(Name, Reason)                                                                         \
    { Name, nullptr, nullptr, Reason }

// A binding unit: its clean-up takes its names back out of the module's registry.
// clang-format off
#define BINDING_UNIT(Name) \
    { #Name, script_bindings::Register_##Name, [] { script_bindings::FinishBindingUnit(#Name); } }
// clang-format on

// Built on first use: the module's start-up may run before this unit's statics exist.
const std::vector<TUnitStartup>& Units() {
    // The order of the entries is the start-up order and, reversed, the clean-up order, so moving
    // one changes both. A null Startup marks a unit that only counts and carries its reason as the
    // fourth value; a null Cleanup means that nothing is undone. BINDING_UNIT makes the text from
    // the unit's name, so that RT_Util_imp gives "RT_Util_imp", and that ending is what makes
    // StartUnits defer the entry.
    static const std::vector<TUnitStartup> units = {
        {"XPImages", RegisterXPImagesFormats, UnregisterXPImagesFormats},
        {"AlphaImage", RegisterAlphaImageFormats, UnregisterAlphaImageFormats},
        BENCHWARE_UNIT("XPGradient", "the gradients are painted by Qt; there is no system routine to bind"),
        BENCHWARE_UNIT("XPCustomControl", "the themed controls take their colours and metrics from the style "
                                          "when they paint, and need no window hook"),
        BENCHWARE_UNIT(
            "XPControls",
            "no system routine is patched: the themed frames are painted by the widgets themselves"),
        BENCHWARE_UNIT("WinXPButtons", "its texts and table are compiled in"),
        {"VFSAPI", BindVfsApi, nullptr},
        {"ClientProcs", BindClientApi, nullptr},
        {"RT_ClientServerInterface", FetchClient, ForgetClient},
        BENCHWARE_UNIT("Rt_Util",
                       "the forms' bounds key is read from the preference folder where it is first used; the "
                       "cursor calls go through the client procedures bound above"),
        BENCHWARE_UNIT(
            "RT_ServerImplementation",
            "every exported call catches its own exceptions, and no thread notifications exist to turn off"),
        BENCHWARE_UNIT("Rt_forms", "the module's forms show inside the host, whose framework hooks serve "
                                   "them; the forms' key is read where it is first used"),
        BENCHWARE_UNIT(
            "DesignerPackConfig",
            "the form designer keeps its layout under the forms' key, read where it is first used"),
        BENCHWARE_UNIT("XPTreeList", "the tree lists ask the locale when they sort"),
        BENCHWARE_UNIT(
            "Rt_RecentExpressions",
            "its lists belong to server modules, which install its hooks; the driver module is none"),
        BENCHWARE_UNIT("Rt_KorvoDevices", "its constant tables are compiled in"),
        {"Rt_HardDeviceViewer", RegisterHardDeviceViewer, UnregisterHardDeviceViewer},
        BENCHWARE_UNIT("Rt_KorvoWorkspace", "its constant tables are compiled in"),
        BENCHWARE_UNIT("Rt_FPGA", "the vendor-tools object is made on first use and starts empty"),
        BENCHWARE_UNIT("Rt_AbstractFPGA",
                       "option and report files are written and read with one fixed number format"),
        {"Rt_AbstractOutput", CreateSharedImageLists, FreeSharedImageLists},
        {"RT_PCBProcs", DeferUnitPrecisionOptions, nullptr},
        {"Pcbclass", BindPcbEditorApi, nullptr},
        BENCHWARE_UNIT("Rt_SimView", "no simulation view is built into this module"),
        BENCHWARE_UNIT("XPInstrument",
                       "its drawing objects are cached where they are first drawn, and start empty"),
        BENCHWARE_UNIT("XPThemeApi", "the themed parts are painted by Qt; there is no theme library to bind"),
        BENCHWARE_UNIT("Form_GradientEditor",
                       "its property editors are registered with the form designer's classes"),
        BENCHWARE_UNIT("ColorProperty",
                       "its property editors are registered with the form designer's classes"),
        BENCHWARE_UNIT("InstrumentClasses",
                       "the instruments paint with Qt; there is no display library to bind"),
        BENCHWARE_UNIT("InstrumentChecks", "its check and LED pictures are drawn on first use and kept"),
        BENCHWARE_UNIT("InstrumentLabels", "its header pictures are drawn on first use and kept"),
        BENCHWARE_UNIT("InstrumentPanels", "its mounting-hole picture is drawn on first use and kept"),
        BENCHWARE_UNIT("InstrumentSliders",
                       "its metrics are compiled in and its slot and handle pictures drawn on first use"),
        {"RT_CustomInstrument", PublishCustomInstrumentRoutinesLater, FinishCustomInstrumentRoutines},
        {"Frame_CustomInstrument", RegisterCustomInstrumentControls, nullptr},
        {"RT_Digital_IO", RegisterSignalLinkComponents, nullptr},
        BENCHWARE_UNIT("Form_DigitalIO",
                       "its class list of storage providers is made with its first provider"),
        {"DIOAppStorageProviders", RegisterAmazonS3Provider, UnregisterAmazonS3Provider},
        BENCHWARE_UNIT(
            "AmazonS3",
            "the storage service is reached through its REST interface, which needs no service registry"),
        BENCHWARE_UNIT("DeviceProcessorInformation", "its constant tables are compiled in"),
        BENCHWARE_UNIT("InstructionTemplates", "no assembler of the soft core is built into this module"),
        {"XMLVariantSchema", RegisterXMLSerializerClasses, ClearSerializableClasses},
        BINDING_UNIT(RT_Workspace_imp),
        BINDING_UNIT(ClientProcs_imp),
        BINDING_UNIT(RT_AbstractOutput_imp),
        BINDING_UNIT(VFSAPI_imp),
        BINDING_UNIT(Rt_Schematic_imp),
        BINDING_UNIT(RT_Util_imp),
        BINDING_UNIT(RT_PCB_imp),
        BINDING_UNIT(RT_PCBProcs_imp),
        BINDING_UNIT(RT_ClientServerInterface_imp),
        BINDING_UNIT(RT_ComponentConfigurator_imp),
        BINDING_UNIT(RT_Shelvane_imp),
        BINDING_UNIT(Rt_KorvoDevices_imp),
        BINDING_UNIT(Rt_KorvoTessaplex_imp),
        BINDING_UNIT(Rt_KorvoWorkspace_imp),
        BINDING_UNIT(Rt_VHDLSynthesis_imp),
        BINDING_UNIT(Rt_VHDL_imp),
        BINDING_UNIT(Rt_AbstractFPGA_imp),
        BINDING_UNIT(Rt_AlteraFPGA_imp),
        BINDING_UNIT(Rt_ActelFPGA_imp),
        BINDING_UNIT(Rt_XilinxFPGA_imp),
        BINDING_UNIT(RT_FileUtil_imp),
        BINDING_UNIT(RT_Param_imp),
        BINDING_UNIT(RT_DeviceFamilies_imp),
        BINDING_UNIT(ExternalForm_imp),
        BINDING_UNIT(RT_Debugger_imp),
        BINDING_UNIT(Rt_FlashWriterScripting_imp),
        BINDING_UNIT(RT_Library_imp),
        BINDING_UNIT(Rt_VarnoxLibrary_imp),
        BINDING_UNIT(Rt_Supplier_imp),
        BINDING_UNIT(Rt_SupplierManager_imp),
        BINDING_UNIT(pcbtypes_wrapper_imp),
        BINDING_UNIT(rtl_imp),
        BINDING_UNIT(InstrumentBaseControls_imp),
        BINDING_UNIT(InstrumentButtons_imp),
        BINDING_UNIT(InstrumentChecks_imp),
        BINDING_UNIT(InstrumentClasses_imp),
        BINDING_UNIT(InstrumentComms_imp),
        BINDING_UNIT(InstrumentDigitPanels_imp),
        BINDING_UNIT(InstrumentExtControls_imp),
        BINDING_UNIT(InstrumentGauges_imp),
        BINDING_UNIT(InstrumentGraphs_imp),
        BINDING_UNIT(InstrumentLabels_imp),
        BINDING_UNIT(InstrumentLists_imp),
        BINDING_UNIT(InstrumentPanels_imp),
        BINDING_UNIT(InstrumentProgress_imp),
        BINDING_UNIT(InstrumentScrolls_imp),
        BINDING_UNIT(InstrumentSliders_imp),
        BINDING_UNIT(InstrumentTypes_imp),
        BINDING_UNIT(XPTypes_imp),
        BINDING_UNIT(RT_BaseDIO_imp),
        BINDING_UNIT(RT_CustomInstrument_imp),
        BINDING_UNIT(RT_Digital_IO_imp),
        BINDING_UNIT(RT_MemoryInstrument_imp),
    };
    return units;
}

#undef BENCHWARE_UNIT
#undef BINDING_UNIT

// The number of StartUnits calls not yet undone. Its constant initial value is in place before any
// code of the module runs, so even a very early StartUnits counts from 0. It is a plain int, so
// starts and finishes must not overlap on different threads.
int gStartCount = 0;

} // namespace

// Hands out the very table that StartUnits and FinishUnits walk, so its order is the order really
// used.
const std::vector<TUnitStartup>& UnitStartups() {
    return Units();
}

void StartUnits() {
    // The count is raised before any work: the first call sees 0 and goes on, a second sees 1,
    // leaves the count at 2 and returns. A call made from within a unit's start-up would return
    // here as well.
    if (gStartCount++ > 0) return;
    for (const TUnitStartup& unit : Units()) {
        // Logged ahead of the test for work, so that units which only count appear in the log at
        // their place too.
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
    // After two starts the first finish takes the count from 2 to 1 and returns; the second
    // reaches 0 and cleans up. A finish without a start stops at the first test, so the count
    // never goes below 0 and the next StartUnits still does its work.
    if (gStartCount == 0 || --gStartCount > 0) return;
    // Backwards, so that a unit is cleaned up before the units that were started ahead of it.
    for (auto it = Units().rbegin(); it != Units().rend(); ++it) {
        qCDebug(lcStartup).noquote() << "clean-up" << it->UnitName;
        // Nothing records whether a deferred registration ever ran: a binding unit's clean-up is
        // called even if no script was run in between.
        if (it->Cleanup) it->Cleanup();
    }
}

} // namespace benchware
