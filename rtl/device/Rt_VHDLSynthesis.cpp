#include "rtl/device/Rt_VHDLSynthesis.h"

#include <array>
#include <cstring>
#include <memory>

#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/device/Rt_ModuleBinder.h"

const char* const cSynthesisExportNames[cSynthesisExportCount] = {
    "mmVHDLtoEDIF",
    "mmVHDLtoEDIF_SetCallback_ErrorMesssage",
    "mmVHDLtoEDIF_SetCallback_ProgressMeter",
    "mmVHDLSetCancelButtonCallBack",
    "mmVHDLSetUpdateStatusDialogCaptionCallBack",
    "mmVHDLGetVendorAndFamilyStrings",
    "mmVHDLtoEDIFGetDevlistIndex",
    "mmVHDLtoEDIFIsIOBuffersVisible",
    "mmVHDLtoEDIFGetVendorFromIndex",
    "mmVHDLtoEDIFGetFamilyFromIndex",
    "mmVHDLtoEDIFGetOutputFileNameDefaultExtension",
    "mmVHDLSetSelectToplevelCallback",
    "mmVHDLtoEDIF_SetCallback_RunConsoleApplication",
    "mmVHDLtoEDIF_PassAssoc3Callback",
    "mmVHDLtoEDIF_PassAssoc2Callback",
    "mmVhdltoEdif_PassingioaAttributesCallback",
    "mmVHDLtoEDIF_SetCallback_OutputPanel",
    "mmVHDLtoEDIF_AddDifferentialPort",
    "mmVHDLToEDIF_SetDifferentialPortCallback",
};

namespace {

// One synthesizer module with its own set of export pointers.
class TSynthesizer {
public:
    explicit TSynthesizer(const char* AFileName)
        : FModule(AFileName, TModuleSearch::SearchOrder) {}

    bool Load() {
        if (FModule.CachedHandle()) return true;
        if (!FModule.Handle()) return false;
        for (int i = 0; i < cSynthesisExportCount; ++i)
            FProcs[i] = FModule.Export(cSynthesisExportNames[i]);
        return true;
    }

    void Unload() {
        if (!FModule.CachedHandle()) return;
        FModule.Unload();
        FProcs.fill(nullptr);
    }

    void* Proc(const char* AName) const {
        for (int i = 0; i < cSynthesisExportCount; ++i)
            if (std::strcmp(cSynthesisExportNames[i], AName) == 0) return FProcs[i];
        return nullptr;
    }

    void Forget() { FProcs.fill(nullptr); }

private:
    TBoundModule FModule;
    std::array<void*, cSynthesisExportCount> FProcs{};
};

TSynthesizer FSmeltry(cSmeltryFileName);
TSynthesizer FCrucibel(cCrucibelFileName);
TBoundModule FPennant(cPennantFileName, TModuleSearch::LoadedOnly);

const bool FForgetRegistered = [] {
    rt_device_testing::AddForgetHook([] {
        FSmeltry.Forget();
        FCrucibel.Forget();
    });
    return true;
}();

// Pennant's export; starts the server "PENNANT" first while the module is not loaded. The
// module is a server the host stops and unloads (at exit, before the devices view), so its
// handle is looked up again on every call, never kept from an earlier one.
void* PennantExport(const char* AExport) {
    FPennant.Forget();
    if (!FPennant.HandleIfLoaded()) {
        const InterfacePtr<IClient> client = Client();
        if (!client) return nullptr;
        client->StartServer(u"PENNANT"_qs);
        if (!FPennant.HandleIfLoaded()) return nullptr;
    }
    return FPennant.Export(AExport);
}

// A list built on first use from its names, kept until the runtime unloads.
const TStringList* CoreList(std::unique_ptr<TStringList>& AList, std::initializer_list<const char*> ANames) {
    if (!AList) {
        AList = std::make_unique<TStringList>();
        for (const char* name : ANames)
            AList->Add(QString::fromLatin1(name));
    }
    return AList.get();
}

} // namespace

bool LoadVHDLSynthesis() {
    return FSmeltry.Load();
}
bool LoadHDLSynthesis() {
    return FCrucibel.Load();
}
void UnLoadVHDLSynthesis() {
    FSmeltry.Unload();
}
void UnLoadHDLSynthesis() {
    FCrucibel.Unload();
}
void* VHDLSynthesisProc(const char* AName) {
    return FSmeltry.Proc(AName);
}
void* HDLSynthesisProc(const char* AName) {
    return FCrucibel.Proc(AName);
}

namespace {
InterfacePtr<ISmeltry>& SmeltryOverride() {
    static InterfacePtr<ISmeltry> synthesizer;
    return synthesizer;
}
} // namespace

void rt_device_testing::SetSmeltryOverride(const InterfacePtr<ISmeltry>& ASynthesizer) {
    SmeltryOverride() = ASynthesizer;
}

InterfacePtr<ISmeltry> GetSmeltry() {
    if (SmeltryOverride()) return SmeltryOverride();
    return CallInterfaceExport<ISmeltry>(PennantExport("GetPennantSynthesizer"));
}
// The preferences export hands out a plain interface and no status (as the workspace's
// readers of it take it), so the preferences are asked of that object.
InterfacePtr<IVHDLPreferences> GetVHDLPreferences() {
    InterfacePtr<IVHDLPreferences> preferences;
    const auto entry = reinterpret_cast<void (*)(IInterface**)>(PennantExport("GetPennantPreferences"));
    if (!entry) return preferences;
    InterfacePtr<IInterface> object;
    entry(object.Put());
    if (object) Supports(object, preferences);
    return preferences;
}

#define RT_PROCESSOR_CORES(Name, ...)                                                                        \
    const TStringList* ProcessorCores_##Name() {                                                             \
        static std::unique_ptr<TStringList> list;                                                            \
        return CoreList(list, {__VA_ARGS__});                                                                \
    }

RT_PROCESSOR_CORES(MRW165, "MRW165A", "MRW165A_D", "MRW165B", "MRW165B_D", "MRW165C", "MRW165C_D")
RT_PROCESSOR_CORES(MRW51, "MRW51A", "MRW51A_D")
RT_PROCESSOR_CORES(MRW52, "MRW52A", "MRW52A_D", "MRW52B_W", "MRW52B_WD")
RT_PROCESSOR_CORES(MRW80, "MRW80A", "MRW80A_D")
RT_PROCESSOR_CORES(MRW3000, "MRW3000A")
RT_PROCESSOR_CORES(PPC405, "PPC405A", "PPC405CR")
RT_PROCESSOR_CORES(Microblaze, "MICROBLAZE")
RT_PROCESSOR_CORES(Nios, "NIOS2")
RT_PROCESSOR_CORES(CoreMP7, "COREMP7")
RT_PROCESSOR_CORES(ARM, "GenericARM7Device", "GenericARM920TDevice", "ARM720T_LH79520", "LH75400N0M100C0",
                   "LH75401N0M100C0", "LH75401N0Q100C0", "LH75410N0M100C0", "LH75411N0M100C0",
                   "LH75411N0Q100C0", "LH79520N0M000B1", "LH79520N0Q000B1", "LH79525N0M100A0",
                   "LH79525N0Q100A0", "LH79525N0Q100A1", "LH7A404N0E000B0A", "LH7A404N0E000B1A",
                   "LH7A404N0E000B2", "LH7A404N0E000B3", "LH7A404N0F000B1A", "LH7A404N0F000B2",
                   "LH7A404N0F000B3", "LH7A404N0F092B3", "LPC2000", "LPC2100", "LPC2200", "LPC2300",
                   "LPC2400", "LPC2800")
#undef RT_PROCESSOR_CORES

const TStringList* ProcessorCores_Wishbone32() {
    static std::unique_ptr<TStringList> list;
    if (!list) {
        list = std::make_unique<TStringList>();
        list->Add(u"MRW3000A"_qs);
        for (const TStringList* family :
             {ProcessorCores_PPC405(), ProcessorCores_Microblaze(), ProcessorCores_Nios(),
              ProcessorCores_CoreMP7(), ProcessorCores_ARM()})
            list->AddStrings(*family);
    }
    return list.get();
}
