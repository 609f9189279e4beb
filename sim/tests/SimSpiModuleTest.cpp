// The board's SPI devices end to end: the JTAG library's SPI channel over the simulated
// parallel port of TessaplexSim.so, as the board drivers reach them.
#include <gtest/gtest.h>

#include "benchware/ClockSynth/ICS307_Arithmetic.h"
#include "platform/Modules.h"
#include "sim/TessaplexSimExports.h"
#include "sim/tests/SimSpiMaster.h"
#include "testing/TestSupport.h"

namespace {

QString SystemPath(const QString& name) {
    return testing_support::SystemDir() + "/" + name;
}

} // namespace

TEST(SimSpiModule, FlashAndClockWordThroughTheJTagLibrary) {
    // One board, as the instrument tests configure it; the library may be loaded already.
    qputenv(sim::SimBoardsVariable, "1");
    HMODULE library = LoadLibrary(SystemPath("Chainwarden.so"));
    ASSERT_TRUE(library) << LastModuleError().toStdString();
    HMODULE simulator = LoadLibrary(SystemPath(sim::TessaplexSimModuleName));
    ASSERT_TRUE(simulator);
    auto advance =
        reinterpret_cast<TTessaplexSim_AdvanceTime>(GetProcAddress(simulator, "TessaplexSim_AdvanceTime"));
    auto getPort =
        reinterpret_cast<HRESULT (*)(int32_t, IJtagPort**)>(GetProcAddress(library, "GetJTagPort"));
    ASSERT_TRUE(advance && getPort);
    ASSERT_EQ(advance(0), 0);
    {
        IJtagPort* raw = nullptr;
        ASSERT_EQ(getPort(0, &raw), S_OK);
        InterfacePtr<IJtagPort> port(raw);
        ASSERT_EQ(port->InitializeJTagPort(), -1);
        ASSERT_EQ(port->Scan(true), -1);
        InterfacePtr<ISPIChannel> spi = port->GetSPIChannel();
        ASSERT_TRUE(spi);
        ASSERT_TRUE(spi->OpenChannel());
        sim_test::TChannelSpiMaster master(*spi, 0, advance);

        // The embedded-software flash (an M25P16): a file's worth written from inside a
        // page, read back, a sector and then the whole chip erased.
        sim_test::TFlashOps flash(master, 2, false);
        EXPECT_EQ(flash.HighestAddress(), 0x1FFFFF);
        QByteArray data(700, '\0');
        for (int i = 0; i < data.size(); ++i)
            data[i] = char(i * 13 + 1);
        flash.Write(0x10080, data);
        EXPECT_EQ(flash.Read(0x10080, int32_t(data.size())), data);
        flash.EraseSector(0x10000);
        EXPECT_EQ(flash.Read(0x10080, int32_t(data.size())), QByteArray(data.size(), char(0xFF)));
        flash.Write(0, data);
        // The wait follows the chip's busy bit: the bulk erase keeps it busy for about 10 s.
        const int64_t before = master.NowMs();
        flash.EraseChip();
        EXPECT_GE(master.NowMs() - before, 10'000);
        EXPECT_EQ(flash.Read(0, int32_t(data.size())), QByteArray(data.size(), char(0xFF)));

        // A clock word, as the controller sends it: three zero bytes, then the word.
        const uint32_t word = benchware::CalculateICS307ControlWord(50'000'000);
        master.Select(4);
        QByteArray frame(3, '\0');
        frame.append(char(word >> 16)).append(char(word >> 8)).append(char(word));
        master.Frame(frame);
        spi->CloseChannel();
        InterfacePtr<IJTagChannel> board = port->GetJTagChannel_Board();
        ASSERT_TRUE(board);
        ASSERT_TRUE(board->OpenChannel());
        board->ForceToState(RUN_TEST_IDLE);
        board->LoadIR_In(0x0B, 0);
        board->MoveFromStateToState(RUN_TEST_IDLE, SHIFT_DR);
        board->ShiftDR_Word_In(0x04, 8, 0);
        board->MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
        board->LoadIR_In(0x0A, 0);
        board->MoveFromStateToState(RUN_TEST_IDLE, SHIFT_DR);
        EXPECT_EQ(board->ShiftDR_Word_InOut(0, 32, 0) & 0xFFFFFF, word);
        board->MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
        board->CloseChannel();
    }
    FreeLibrary(simulator);
    FreeLibrary(library);
}
