// The SPI devices a board carries by its kind.
#include "sim/SimBoardId.h"
#include "sim/SimClockSynth.h"
#include "sim/SimPowerMonitor.h"
#include "sim/SimRealTimeClock.h"
#include "sim/SimSpiFlash.h"
#include "sim/TessaplexBoard.h"

namespace sim {

// Fills the bus by address for the board's kind; the controller must exist already, because the
// synthesiser's callback writes to it.
void AddBoardSpiDevices(TTessaplexBoard& board, const TSimTime& time) {
    const TSimBoardKind& kind = board.Kind();
    TSimSpiBus& bus = board.SpiBus();
    bus.AddSlave(1, std::make_unique<TSimSpiFlash>(time, kind.Tp3000 ? 0x15 : 0x12));
    bus.AddSlave(2, std::make_unique<TSimSpiFlash>(time, 0x14));
    if (kind.Manufacture) bus.AddSlave(21, std::make_unique<TSimSpiFlash>(time, 0x15));
    // Xn only chooses the sort of flash at address 22; without Update or Manufacture no slave is
    // added there.
    if (kind.Update || kind.Manufacture) {
        if (kind.Xn)
            bus.AddSlave(22, std::make_unique<TSimInSystemFlash>(time, 0x24));
        else
            bus.AddSlave(22, std::make_unique<TSimSpiFlash>(time, 0x14));
    }
    TSimBoardController& controller = board.Controller();
    // Each word loaded is put into the controller's clock register, where the JTAG side can read
    // it back. The captured reference must stay valid as long as words can be loaded.
    bus.AddSlave(4, std::make_unique<TSimClockSynth>([&controller](uint32_t word) {
                     controller.SetRegister(TSimBoardFirmware::RegisterClock, word);
                 }));
    if (kind.Tp3000)
        bus.AddSlave(6, std::make_unique<TSimRealTimeClockTP3000>(time));
    else
        bus.AddSlave(6, std::make_unique<TSimRealTimeClockTP2>(time));

    // The main board has to be added first, since a site's index is its order of adding.
    auto& id = bus.AddSlave(16, std::make_unique<TSimBoardId>());
    id.AddBoard({board.SerialNumber(), kind.Tp3000 ? "TP3000.02" : "TP2.08", 0x00000102, 0x00000001});
    if (kind.Tp3000) return;

    // The power monitor's rails as a quiet board shows them: a few hundred milliamperes
    // through each 0.047 ohm sense resistor (amplified 20 times), and the voltage rails
    // behind their dividers.
    for (int address : {17, 18}) {
        auto& converter = bus.AddSlave(address, std::make_unique<TSimPowerMonitor>());
        // Channel 0 gets 20 * 0.047 * 0.1 = 0.094 V for 0.1 A, and channel 11 gets 0.3008 V for
        // 0.32 A.
        for (int channel = 0; channel < 12; ++channel)
            converter.SetChannelVolts(channel, 20 * 0.047 * (0.1 + 0.02 * channel));
        converter.SetTemperature(32.5);
        if (address != 17) continue;
        // Channels 7 to 11 of this converter carry voltage rails, so they are set after the loop,
        // which would overwrite them. The 5 V rail shows as about 1.063 V.
        converter.SetChannelVolts(7, 1.2);
        converter.SetChannelVolts(8, 1.8);
        converter.SetChannelVolts(9, 2.5 / 2);
        converter.SetChannelVolts(10, 3.3 / 2);
        converter.SetChannelVolts(11, 5.0 * 27 / 127);
    }
}

} // namespace sim
