// The core generator of the installation (module Forgeling.so): the memory and clock-manager
// cores an FPGA design places, made from the generation string the flows hand it
// ("ComponentName=...|Filename=...|ModuleType=...", the core's own keys, "HexFilename",
// "Vendor", "DeviceFamily").
//
// Each core is written as Verilog, "<component>.v" beside the netlist, that the vendor
// flows and yosys read, and synthesized by yosys into the EDIF netlist the string names
// (through THdlSynthesis, whose report "<component>_synthesis.log" stays beside it):
// - memories ("RAM_..." and "ROM_...", single or dual port) are inferred arrays of words,
//   their contents taken from the program file (Intel HEX, ELF or raw binary, cells
//   little-endian), with the pins CLK, ADDR, DIN, DOUT, WE (one per byte with byte writes),
//   EN and RST as asked, A and B after each name for a dual-port memory; PRELOAD_DONE is 1
//   as the contents come with the configuration;
// - clock managers are one vendor clock primitive per output clock (Xilinx DCM_SP, Altera
//   altpll) from CLKIN at the input frequency, with the outputs CLKA to CLKD and LOCKED;
//   each output's operation is "[*M][/D][>>P]": multiplied by M, divided by D and shifted by
//   P degrees (">>0" is the input clock as it is).
// Whatever cannot be made is said, one reason a message, and leaves no netlist.
#pragma once

#include <QString>
#include <QStringList>

namespace pennant {

struct TCoreGeneration {
    bool Succeeded = false;
    QStringList Errors;
    QStringList Warnings;
    QString HdlFile; // the Verilog written, empty when none was
    QString Netlist; // the EDIF netlist, written only on success
};

// The Verilog of the core the generation string describes; empty with the reasons in Errors
// when it names no core that can be made. Warnings: what was made other than asked.
QString CoreVerilog(const QString& Parameters, QStringList& Errors, QStringList& Warnings);

// Writes the Verilog and synthesizes it into the netlist named by "Filename".
TCoreGeneration GenerateCore(const QString& Parameters);

} // namespace pennant
