/*
 * Turns a flat driver index into a new driver object by walking a fixed list of groups.
 * KorvoDriverCount adds up the group counts, and KorvoDriverAt repeats the walk with a running
 * base to find the group an index falls in, then asks that group for its local index. A group's
 * own functions can answer from a list of makers through DriverGroupCount and DriverGroupCreate.
 * Errors cross the group boundary as HRESULT values and become exceptions again on this side.
 */
#include "benchware/framework/KorvoDriverTable.h"

#include "benchware/ARM7/Device_ActelMP7_Driver.h"
#include "benchware/BoardController/Korvo_Tessaplex_Object.h"
#include "benchware/BoardFpga/Device_Cyclone2_Driver.h"
#include "benchware/BoardFpga/Device_LatticeXP_Driver.h"
#include "benchware/BoardFpga/Device_ProASIC3_Driver.h"
#include "benchware/BoardFpga/Device_TessaplexFPGA_Driver.h"
#include "benchware/BoardFpga/Device_TessaplexPROM_Driver.h"
#include "benchware/CrosspointSwitch/Korvo_CrosspointSwitch_Object.h"
#include "benchware/CustomInstrument/Korvo_CustomInstrument_Object.h"
#include "benchware/DigitalIO/Korvo_DigitalIO_Object.h"
#include "benchware/DIOApplication/Korvo_Digital_IO_Application_Object.h"
#include "benchware/framework/Device_Generic_Driver.h"
#include "benchware/framework/Rt_AbstractKorvoDriver.h"
#include "benchware/FrequencyCounter/Korvo_FrequencyCounter_Object.h"
#include "benchware/FrequencyGenerator/Korvo_FrequencyGenerator_Object.h"
#include "benchware/MemoryInstrument/Korvo_MemoryInstrument_Object.h"
#include "benchware/MicroBlaze/Korvo_Microblaze_Object.h"
#include "benchware/MRW165/Korvo_Base165_Object.h"
#include "benchware/MRW3000/Korvo_BaseMRW3000_Object.h"
#include "benchware/MRW51/Korvo_51_Base.h"
#include "benchware/MRW80/Korvo_Base80_Object.h"
#include "benchware/Nios2/Korvo_Nios2_Object.h"
#include "benchware/PPC405/Korvo_PPC405_Object.h"
#include "benchware/Terminal/Korvo_Terminal_Object.h"
#include "platform/Exception.h"
#include "platform/Safecall.h"

namespace benchware {

namespace {

// The groups in the table's order, which fixes every driver's global index (0 to 47). The
// two groups of the board's own parts come after them, so that no driver of the table moves.
constexpr TKorvoDriverGroup cKorvoDriverGroups[] = {
    {"generic devices", &GenericDevices_GetDriverCount, &GenericDevices_GetDriver},
    {"custom instrument", &CustomInstrumentDriverCount, &CreateCustomInstrumentDriver},
    {"crosspoint switch", &CrosspointSwitchDriverCount, &CreateCrosspointSwitchDriver},
    {"digital I/O", &DigitalIODriverCount, &CreateDigitalIODriver},
    {"digital I/O application", &DigitalIOApplicationDriverCount, &CreateDigitalIOApplicationDriver},
    {"frequency counter", &FrequencyCounterDriverCount, &CreateFrequencyCounterDriver},
    {"frequency generator", &FrequencyGeneratorDriverCount, &CreateFrequencyGeneratorDriver},
    {"terminal", &TerminalDriverCount, &CreateTerminalDriver},
    {"CoreMP7", &ActelMP7_GetDriverCount, &ActelMP7_GetDriver},
    // Before the board controllers, whose IDCODEs it shares but for the version field.
    {"MicroBlaze", &MicroBlaze_GetDriverCount, &MicroBlaze_GetDriver},
    {"board controllers", &TessaplexControllers_GetDriverCount, &TessaplexControllers_GetDriver},
    {"Nios II", &Nios2_GetDriverCount, &Nios2_GetDriver},
    {"PowerPC 405", &PPC405_GetDriverCount, &PPC405_GetDriver},
    {"MRW165", &MRW165_GetDriverCount, &MRW165_GetDriver},
    {"MRW3000", &MRW3000_GetDriverCount, &MRW3000_GetDriver},
    {"MRW80", &MRW80_GetDriverCount, &MRW80_GetDriver},
    {"MRW51", &MRW51_GetDriverCount, &MRW51_GetDriver},
    {"memory instrument", &MemoryInstrumentDriverCount, &CreateMemoryInstrumentDriver},
    // The simulated board's processor and FPGA, identified by the JTAG library like any device.
    {"board processors", &BoardProcessors_GetDriverCount, &BoardProcessors_GetDriver},
    {"board FPGA", &BoardFPGA_GetDriverCount, &BoardFPGA_GetDriver},
    // Other vendors' parts the simulator can put on the hard chain in place of the board's FPGA.
    {"Cyclone II", &Cyclone2_GetDriverCount, &Cyclone2_GetDriver},
    {"LatticeXP", &LatticeXP_GetDriverCount, &LatticeXP_GetDriver},
    {"ProASIC3", &ProASIC3_GetDriverCount, &ProASIC3_GetDriver},
    // The configuration PROM the simulator can put on the hard chain.
    {"board PROM", &BoardPROM_GetDriverCount, &BoardPROM_GetDriver},
};

// Turns a failed status from a group function back into an exception. The group functions are
// noexcept, so a status is the only way an error can leave them.
void Check(HRESULT Status) {
    SafecallCheck(Status);
}

} // namespace

std::span<const TKorvoDriverGroup> KorvoDriverGroups() {
    return cKorvoDriverGroups;
}

HRESULT DriverGroupCount(std::span<const TDriverMaker> Makers, int32_t* Count) noexcept {
    // A null Count is answered with a status, since the function is noexcept and the write below
    // could not report it.
    if (!Count) return E_POINTER;
    *Count = int32_t(Makers.size());
    return S_OK;
}

HRESULT DriverGroupCreate(std::span<const TDriverMaker> Makers, int32_t LocalIndex,
                          IKorvoDriver** Driver) noexcept {
    // SafecallInvoke runs the lambda behind the noexcept boundary: the exception for a bad index,
    // or one from a driver's constructor, must come out as a failed status, because one that
    // escaped would end the program.
    return SafecallInvoke(
        E_UNEXPECTED,
        [&] {
            // The sign is tested first because a negative index cast to size_t becomes a huge
            // number. With three makers, 0 to 2 pass and 3 is refused.
            if (LocalIndex < 0 || size_t(LocalIndex) >= Makers.size())
                throw Exception(QStringLiteral("No driver %1 in the group").arg(LocalIndex));
            *Driver = Makers[size_t(LocalIndex)]();
        },
        Driver);
}

int32_t KorvoDriverCount() {
    int32_t total = 0;
    for (const TKorvoDriverGroup& group : cKorvoDriverGroups) {
        int32_t count = 0;
        Check(group.GetDriverCount(&count));
        total += count;
    }
    return total;
}

// For groups of 5, 0 and 2 drivers, index 5 fails 5 < 5 in the first group, meets an empty range
// in the second and gives local index 0 in the third. A negative index matches no range, as base
// starts at 0 and grows by the counts, so it ends in nil like an index past the end.
IKorvoDriver* KorvoDriverAt(int32_t Index) {
    int32_t base = 0;
    for (const TKorvoDriverGroup& group : cKorvoDriverGroups) {
        int32_t count = 0;
        Check(group.GetDriverCount(&count));
        if (Index >= base && Index < base + count) {
            IKorvoDriver* driver = nullptr;
            Check(group.GetDriver(Index - base, &driver));
            return driver;
        }
        base += count;
    }
    return nullptr;
}

} // namespace benchware
