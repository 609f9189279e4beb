/*
 * Builds the board's FPGA from its BSDL text, reading opcodes and IDCODE before the device is made
 * and then adding the boundary register, whose pins are either fixed or follow simulated time.
 */
#include "sim/SimBoardFpga.h"

#include "sim/SimTime.h"

namespace sim {

std::unique_ptr<TSimConfigurableFpga> CreateBoardFpga(const TSimTime& Time) {
    const QString text = BoardFpgaBSDL();
    const TSimBSDLInstructions instructions = InstructionsFromBSDL(text);
    // A missing instruction stops the build here, before a device is made.
    const auto opcode = [&](const char* Name) {
        const auto found = instructions.Opcodes.find(QString::fromLatin1(Name));
        if (found == instructions.Opcodes.end())
            throw std::invalid_argument(std::string("the board FPGA's BSDL file has no ") + Name);
        return found->second;
    };
    TSimConfigurableFpga::TOpcodes opcodes;
    opcodes.Idcode = opcode("IDCODE");
    opcodes.CfgOut = opcode("CFG_OUT");
    opcodes.CfgIn = opcode("CFG_IN");
    opcodes.UserCode = opcode("USERCODE");
    opcodes.JStart = opcode("JSTART");
    opcodes.JShutdown = opcode("JSHUTDOWN");
    auto fpga = std::make_unique<TSimConfigurableFpga>("FPGA", instructions.IrLength,
                                                       instructions.Idcode.value_or(0), 0xFFFFFFFFu, opcodes);
    TSimBoundaryRegister& pins = AddBoundaryRegister(*fpga, text, instructions.Opcodes);
    pins.SetPin(QStringLiteral("CLK"), false);
    pins.SetPin(QStringLiteral("RESET_N"), true);
    // 0x5 is binary 0101, so SW0 and SW2 read 1 while SW1 and SW3 read 0.
    for (int i = 0; i < 4; ++i)
        pins.SetPin(QStringLiteral("SW%1").arg(i), (BoardFpgaSwitches >> i) & 1u);
    for (int i = 0; i < 8; ++i) {
        pins.SetPin(QStringLiteral("D%1").arg(i), (BoardFpgaData >> i) & 1u);
        // The source keeps a reference to Time, which must therefore outlive the FPGA. At 300 ms
        // the counter is 3, so LED0 and LED1 read 1.
        pins.SetPinSource(QStringLiteral("LED%1").arg(i),
                          [&Time, i] { return ((Time.Now() / BoardFpgaCounterPeriod) >> i) & 1; });
    }
    return fpga;
}

} // namespace sim
