// The driver table: which class each global index makes, and the group functions'
// status boundary.
#include <gtest/gtest.h>

#include <typeinfo>
#include <vector>

#include "benchware/ARM7/Device_ActelMP7_Driver.h"
#include "benchware/ARM7/Discrete_Generic_ARM7_Driver.h"
#include "benchware/ARM9/Discrete_Generic_ARM920T_Driver.h"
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
#include "benchware/framework/KorvoDriverTable.h"
#include "benchware/FrequencyCounter/Korvo_FrequencyCounter_Object.h"
#include "benchware/FrequencyGenerator/Korvo_FrequencyGenerator_Object.h"
#include "benchware/MemoryInstrument/Korvo_MemoryInstrument_Object.h"
#include "benchware/MicroBlaze/Korvo_Microblaze_Object.h"
#include "benchware/MRW165/Korvo_165A_Object.h"
#include "benchware/MRW165/Korvo_165B_Object.h"
#include "benchware/MRW165/Korvo_165C_Object.h"
#include "benchware/MRW3000/Korvo_BaseMRW3000_Object.h"
#include "benchware/MRW51/Korvo_51_Object.h"
#include "benchware/MRW51/Korvo_52_Object.h"
#include "benchware/MRW80/Korvo_Base80_Object.h"
#include "benchware/Nios2/Korvo_Nios2_Object.h"
#include "benchware/PPC405/Korvo_PPC405_Object.h"
#include "benchware/Terminal/Korvo_Terminal_Object.h"

using namespace benchware;

// Builds the expected table row by row in index order, then makes a driver at each index and
// compares class, name and IDCODE. A driver's position is its identity here: inserting a row in
// the middle moves the indices after it, which is why new rows go at the end.
TEST(DriverTable, EveryGlobalIndexMakesItsClassWithItsNameAndIdCode) {
    // The table as the module publishes it: class, and where the row fixes them the device
    // name and the IDCODE (an empty name or an IDCODE of -1: not fixed by the row).
    struct TRow {
        // A pointer, because type_info objects cannot be copied. The objects that typeid refers to
        // live until the program ends, so the pointer stays valid.
        const std::type_info* Class;
        const char* Name = "";
        // Wider than the uint32_t that GetIdCode is compared as, so that -1 cannot collide with a
        // real code. Zero is a real expectation: the first TGenericARM7 row demands an IDCODE of
        // 0.
        int64_t IdCode = -1;
    };
    const auto row = [](const std::type_info& Class, const char* Name = "", int64_t IdCode = -1) {
        return TRow{&Class, Name, IdCode};
    };
    std::vector<TRow> table = {
        row(typeid(TDeviceObject), "GenericDevice"),
        row(typeid(TGenericARM7), "", 0),
        row(typeid(TGenericARM7), "", 0x0F1F0F0F),
        row(typeid(TARM_Generic_920T), "", 0),
        row(typeid(TARM_Generic_920T), "", 0x0F1F0F0F),
        row(typeid(TKorvo_CustomInstrument)),
        row(typeid(TKorvo_CrosspointSwitch)),
        row(typeid(TKorvo_DigitalIOConfigurable)),
        row(typeid(TKorvo_DigitalIO), "IOB_1x16"),
        row(typeid(TKorvo_DigitalIO), "IOB_2x16"),
        row(typeid(TKorvo_DigitalIO), "IOB_4x16"),
        row(typeid(TKorvo_DigitalIO), "IOB_1x8"),
        row(typeid(TKorvo_DigitalIO), "IOB_2x8"),
        row(typeid(TKorvo_DigitalIO), "IOB_4x8"),
        row(typeid(TKorvo_Digital_IO_Application)),
        row(typeid(TKorvo_FrequencyCounter), "FRQCNT2"),
        row(typeid(TKorvo_FrequencyGenerator), "CLKGEN"),
        row(typeid(TKorvo_FrequencyGenerator), "CLKGEN"),
        row(typeid(TKorvo_Terminal)),
        row(typeid(TActelM7), "", 0x0F1F005F),
        row(typeid(TKorvo_Microblaze_Driver)),
    };
    // The number of rows listed above, at indices 0 to 20. It must change together with them,
    // since the board kind is worked out from it below.
    constexpr int32_t cFirstController = 21;
    // The thirteen controllers take indices 21 to 33 and share one class, so the class check
    // cannot tell them apart; the Kind() check in the loop does.
    for (int kind = 0; kind < 13; ++kind)
        table.push_back(row(typeid(TTessacommController)));
    // Three rows of one class at indices 34 to 36, told apart by the device name.
    for (const char* core : {"NiosIIe", "NiosIIf", "NiosIIs"})
        table.push_back(row(typeid(TKorvo_Nios2_Driver), core));
    for (const TRow& r :
         {row(typeid(TPowerPC405A)), row(typeid(TKorvo_MRW165A)), row(typeid(TKorvo_MRW165B)),
          row(typeid(TKorvo_MRW165C)), row(typeid(TKorvo_MRW3000A)), row(typeid(TKorvo_MRW80A_D)),
          row(typeid(TKorvo_MRW51)), row(typeid(TKorvo_MRW52)), row(typeid(TKorvo_MRW52_Wishbone)),
          row(typeid(TKorvo_MemoryInstrument), "MEMORY_INSTRUMENT"),
          row(typeid(TKorvo_MemoryInstrument), "WB_PROBE")})
        table.push_back(r);
    // Checks the hand-written list before the driver count is looked at: 21 rows, 13 controllers,
    // 3 Nios2 cores and 11 others make 48, at indices 0 to 47.
    ASSERT_EQ(table.size(), 48u);
    // The simulated board's own processor and FPGA follow, so that no index above moves.
    table.push_back(row(typeid(TGenericARM7), "GenericARM7Device", cBoardARM7IdCode));
    table.push_back(row(typeid(TTessaplexFPGA_Driver), "TESSAPLEX_FPGA", cBoardFPGAIdCode));
    table.push_back(row(typeid(TCyclone2_EP2C35_Driver), "EP2C35", cCyclone2EP2C35IdCode));
    table.push_back(row(typeid(TLatticeXP3_Driver), "LFXP3C", cLatticeXP3IdCode));
    table.push_back(row(typeid(TProASIC3_A3P250_Driver), "A3P250", cProASIC3A3P250IdCode));
    table.push_back(row(typeid(TTessaplexPROM_Driver), "TESSAPLEX_PROM", cBoardPROMIdCode));

    // An assertion that stops the test, because the loop runs to the driver count and indexes the
    // vector with it; a larger count would read past the end.
    ASSERT_EQ(KorvoDriverCount(), int32_t(table.size()));
    for (int32_t index = 0; index < KorvoDriverCount(); ++index) {
        SCOPED_TRACE(index);
        const TRow& expected = table[size_t(index)];
        IKorvoDriver* driver = KorvoDriverAt(index);
        ASSERT_TRUE(driver);
        // GetObject gives the driver's object as a TKorvoDriverObject, the same pointer that the
        // driver tests compare it with. The class is polymorphic, so typeid on the dereferenced
        // pointer gives the class actually made, not the static type.
        auto* object = static_cast<TKorvoDriverObject*>(driver->GetObject());
        EXPECT_EQ(typeid(*object), *expected.Class);
        if (*expected.Name) {
            EXPECT_EQ(driver->GetDeviceName(), QLatin1String(expected.Name));
        }
        if (expected.IdCode >= 0) {
            EXPECT_EQ(driver->GetIdCode(), uint32_t(expected.IdCode));
        }
        // The board controllers follow the board kinds in order.
        if (auto* board = dynamic_cast<TTessacommController*>(object)) {
            // Index 21 must give kind 0 and index 33 kind 12.
            EXPECT_EQ(board->Kind(), TTessaplexKind(index - cFirstController));
        }
        // The second driver is made while the first still exists, so different addresses prove two
        // objects. Had the first been destroyed before, the new one could have landed at the same
        // address.
        IKorvoDriver* again = KorvoDriverAt(index);
        EXPECT_NE(again->GetObject(), driver->GetObject());
        // Each call to KorvoDriverAt hands over a driver that the caller must end, so both are
        // destroyed in every round.
        DestroyKorvoDriver(again);
        DestroyKorvoDriver(driver);
    }
    // The valid range is 0 to count - 1; one step outside it at either end gives null instead of a
    // driver.
    EXPECT_EQ(KorvoDriverAt(-1), nullptr);
    EXPECT_EQ(KorvoDriverAt(KorvoDriverCount()), nullptr);
}

// These functions report through a status and an out parameter, so failures are checked as return
// codes and not as exceptions.
TEST(DriverTable, GroupFunctionsAnswerAStatus) {
    int32_t count = -1;
    EXPECT_EQ(GenericDevices_GetDriverCount(&count), S_OK);
    EXPECT_EQ(count, 5);
    // A non-null start value that is never dereferenced. Only because of it does the null
    // afterwards show that the failing call cleared the out parameter.
    IKorvoDriver* driver = reinterpret_cast<IKorvoDriver*>(uintptr_t(1));
    // The count read above, 5, is also the first index past the group's last driver, 4.
    EXPECT_EQ(GenericDevices_GetDriver(count, &driver), E_UNEXPECTED);
    EXPECT_EQ(driver, nullptr);
    EXPECT_EQ(GenericDevices_GetDriverCount(nullptr), E_POINTER);
}
