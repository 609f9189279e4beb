// The netlist outputs of a job: the VHDL or Verilog netlist of each schematic of the project
// (the output's sheet, or every sheet of the project), written by the workspace's own HDL
// netlist writers into the output folder. The generator of the definition "HDL Netlist"
// (System/HDLNetlists.OUT), which names no library: the workspace serves it.
#pragma once

#include "rtl/output/Rt_FileOutputGenerator.h"

namespace atlasdesk {

class THdlNetlistGenerator : public TFileOutputGenerator {
public:
    // One netlist per sheet, "<sheet>.vhd" (or ".v" for the output "Verilog File"); false,
    // with the reason shown, without a sheet or when a netlist cannot be written.
    WordBool RunGenerator() override;
    QString GetName() override { return QStringLiteral("HDL Netlist"); }
};

} // namespace atlasdesk
