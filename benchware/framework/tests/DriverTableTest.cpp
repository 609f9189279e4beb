// The driver table: which class each global index makes, and the group functions'
// status boundary.
#include <gtest/gtest.h>

#include <typeinfo>

#include "benchware/ARM7/Device_ActelMP7_Driver.h"
#include "benchware/ARM7/Discrete_Generic_ARM7_Driver.h"
#include "benchware/ARM9/Discrete_Generic_ARM920T_Driver.h"
#include "benchware/BoardController/Korvo_Tessaplex_Object.h"
#include "benchware/BoardFpga/Device_TessaplexFPGA_Driver.h"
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

TEST(DriverTable, IndexToClass) {
    // One line per driver present, in global index order.
    const std::type_info* const controller = &typeid(TTessacommController);
    const std::type_info* const bank = &typeid(TKorvo_DigitalIO);
    const std::type_info* const cExpected[] = {&typeid(TDeviceObject),
                                               &typeid(TGenericARM7),
                                               &typeid(TGenericARM7),
                                               &typeid(TARM_Generic_920T),
                                               &typeid(TARM_Generic_920T),
                                               &typeid(TKorvo_CustomInstrument),
                                               &typeid(TKorvo_CrosspointSwitch),
                                               &typeid(TKorvo_FrequencyCounter),
                                               &typeid(TKorvo_FrequencyGenerator),
                                               &typeid(TKorvo_FrequencyGenerator),
                                               &typeid(TKorvo_Terminal),
                                               &typeid(TKorvo_DigitalIOConfigurable),
                                               bank,
                                               bank,
                                               bank,
                                               bank,
                                               bank,
                                               bank,
                                               &typeid(TKorvo_Digital_IO_Application),
                                               &typeid(TKorvo_Microblaze_Driver),
                                               controller,
                                               controller,
                                               controller,
                                               controller,
                                               controller,
                                               controller,
                                               controller,
                                               controller,
                                               controller,
                                               controller,
                                               controller,
                                               controller,
                                               controller,
                                               &typeid(TKorvo_MRW3000A),
                                               &typeid(TKorvo_MemoryInstrument),
                                               &typeid(TKorvo_MemoryInstrument),
                                               &typeid(TActelM7),
                                               &typeid(TKorvo_Nios2_Driver),
                                               &typeid(TKorvo_Nios2_Driver),
                                               &typeid(TKorvo_Nios2_Driver),
                                               &typeid(TPowerPC405A),
                                               &typeid(TKorvo_MRW165A),
                                               &typeid(TKorvo_MRW165B),
                                               &typeid(TKorvo_MRW165C),
                                               &typeid(TKorvo_MRW80A_D),
                                               &typeid(TKorvo_MRW51),
                                               &typeid(TKorvo_MRW52),
                                               &typeid(TKorvo_MRW52_Wishbone),
                                               &typeid(TGenericARM7),
                                               &typeid(TTessaplexFPGA_Driver)};
    constexpr int32_t cFirstController = 20;
    constexpr int32_t cFirstMemory = 34;
    ASSERT_EQ(KorvoDriverCount(), int32_t(std::size(cExpected)));
    for (int32_t index = 0; index < KorvoDriverCount(); ++index) {
        SCOPED_TRACE(index);
        IKorvoDriver* driver = KorvoDriverAt(index);
        ASSERT_TRUE(driver);
        auto* object = static_cast<TKorvoDriverObject*>(driver->GetObject());
        EXPECT_EQ(typeid(*object), *cExpected[index]);
        // The board controllers follow the board kinds in order.
        if (auto* board = dynamic_cast<TTessacommController*>(object)) {
            EXPECT_EQ(board->Kind(), TTessaplexKind(index - cFirstController));
        }
        // The memory group makes the memory instrument, then the bus probe.
        if (index == cFirstMemory || index == cFirstMemory + 1) {
            EXPECT_EQ(driver->GetDeviceName(), index == cFirstMemory ? QStringLiteral("MEMORY_INSTRUMENT")
                                                                     : QStringLiteral("WB_PROBE"));
        }
        // The two generic ARM7 entries and the two generic ARM920T ones differ in their
        // IDCODE only.
        if (index >= 1 && index <= 4) {
            EXPECT_EQ(driver->GetIdCode(), index % 2 == 1 ? 0u : 0x0F1F0F0Fu);
        }
        // The board's ARM7 part and its FPGA, after every other driver.
        if (index == KorvoDriverCount() - 2) {
            EXPECT_EQ(driver->GetIdCode(), cBoardARM7IdCode);
            EXPECT_EQ(driver->GetDeviceName(), QStringLiteral("GenericARM7Device"));
        }
        if (index == KorvoDriverCount() - 1) {
            EXPECT_EQ(driver->GetIdCode(), cBoardFPGAIdCode);
            EXPECT_EQ(driver->GetDeviceName(), QStringLiteral("TESSAPLEX_FPGA"));
        }
        IKorvoDriver* again = KorvoDriverAt(index);
        EXPECT_NE(again->GetObject(), driver->GetObject());
        DestroyKorvoDriver(again);
        DestroyKorvoDriver(driver);
    }
    EXPECT_EQ(KorvoDriverAt(-1), nullptr);
    EXPECT_EQ(KorvoDriverAt(KorvoDriverCount()), nullptr);
}

TEST(DriverTable, GroupFunctionsAnswerAStatus) {
    int32_t count = -1;
    EXPECT_EQ(GenericDevices_GetDriverCount(&count), S_OK);
    EXPECT_EQ(count, 5);
    IKorvoDriver* driver = reinterpret_cast<IKorvoDriver*>(uintptr_t(1));
    EXPECT_EQ(GenericDevices_GetDriver(count, &driver), E_UNEXPECTED);
    EXPECT_EQ(driver, nullptr);
    EXPECT_EQ(GenericDevices_GetDriverCount(nullptr), E_POINTER);
}
