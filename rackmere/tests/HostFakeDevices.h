// A program folder whose device manager is the fake one, reading made-up FPGA devices from
// a JSON file, in place of the JTAG library in the System folder; for the FPGA cases of the
// running program.
#pragma once

#include <QStringList>

#include "rackmere/tests/HostWorkspaceSupport.h"
#include "testing/TestSupport.h"

namespace host_driver {

// One device with a pair and single pins, as the fake device manager reads it.
inline const char* const cFakeFPGADevices =
    R"j({"devices": [{"name": "TPX200-FT64", "vendor": "Xilinx", "family": "Tessa2",
    "package": "FT64", "supports": ["FPGA"], "pinGroup": "TPX-FT64",
    "standards": [{"name": "LVCMOS33", "display": "LVCMOS 3.3V", "slews": ["SLOW", "FAST"], "drives": ["4", "8"]},
                  {"name": "LVTTL33", "display": "LVTTL 3.3V", "slews": ["SLOW"], "drives": ["4"]}],
    "pins": [{"number": "A1", "bank": "0", "diffId": "L01", "polarity": "P"},
             {"number": "B1", "bank": "0", "diffId": "L01", "polarity": "N"},
             {"number": "C3", "bank": "0"}, {"number": "C4", "bank": "0", "clock": true},
             {"number": "F1", "io": false}]}]})j";

// The program folder of a case with the fake device manager reading those devices; the
// editors named are the recording fake. Empty when it could not be made.
inline QString ProgramWithFakeDevices(const QStringList& FakeEditors) {
    return ProgramFolderWithFakeDevices(FakeEditors, cFakeFPGADevices);
}

// A KiCad sheet holding the FPGA U1 of the fake device: its pins A1, B1, C3, C4 and F1 run
// down from the symbol's anchor at (100, 100), each pin's end on its point; Fields follow
// the symbol's Reference and Value, Objects the symbol.
inline QByteArray FpgaBoardSheet(const QByteArray& Fields, const QByteArray& Objects) {
    QByteArray pins;
    int y = 0;
    for (const char* number : {"A1", "B1", "C3", "C4", "F1"})
        pins += QStringLiteral("    (pin bidirectional line (at 0 %1 180) (length 2.54) (name \"IO_%2\") "
                               "(number \"%2\"))\n")
                    .arg(y++ * 2.54)
                    .arg(QLatin1String(number))
                    .toUtf8();
    return "(kicad_sch (version 20211123) (generator eeschema)\n"
           "  (paper \"A4\")\n"
           "  (lib_symbols (symbol \"fpga:TPX200-FT64\" (symbol \"TPX200-FT64_1_1\"\n" +
           pins +
           "    )))\n"
           "  (symbol (lib_id \"fpga:TPX200-FT64\") (at 100 100 0) (unit 1)\n"
           "    (uuid 5c1d7e3a-0000-4000-8000-000000000001)\n"
           "    (property \"Reference\" \"U1\" (id 0) (at 100 95 0))\n"
           "    (property \"Value\" \"TPX200-FT64\" (id 1) (at 100 97 0))" +
           Fields + ")\n" + Objects + ")\n";
}

// A board project whose KiCad sheet holds the FPGA U1 linked (by a path relative to the
// sheet) to the FPGA project Blinky and its configuration "Board", which targets the fake
// device; the sheet's path.
inline QString WriteLinkedBoard(const QString& Workspace) {
    const auto write = [&Workspace](const char* Name, const QByteArray& Text) {
        return testing_support::WriteFile(Workspace + u'/' + QLatin1String(Name), Text);
    };
    write("Blinky/Blinky.Constraint", "Record=FileHeader|Id=JKW Constraints v1.0\r\n"
                                      "Record=Constraint|TargetKind=Part|TargetId=TPX200-FT64\r\n"
                                      "Record=Constraint|TargetKind=Port|TargetId=CLK|FPGA_PINNUM=C4\r\n");
    write("Blinky/Blinky.PrjFpg", "[Design]\r\nVersion=1.0\r\n"
                                  "[Document1]\r\nDocumentPath=Blinky.vhd\r\n"
                                  "[Document2]\r\nDocumentPath=Blinky.Constraint\r\n"
                                  "[Configuration1]\r\nName=Board\r\nConstraintFileCount=1\r\n"
                                  "ConstraintFilePath1=Blinky.Constraint\r\n");
    write("FpgaBoard/FpgaBoard.PrjPcb",
          "[Design]\r\nVersion=1.0\r\n[Document1]\r\nDocumentPath=FpgaBoard.kicad_sch\r\n");
    // The FPGA project is not in the workspace: the link's relative path opens it.
    write("FpgaPins.DsnWrk",
          "[ProjectGroup]\r\nVersion=1.0\r\n[Project1]\r\nProjectPath=FpgaBoard/FpgaBoard.PrjPcb\r\n");
    return write(
        "FpgaBoard/FpgaBoard.kicad_sch",
        FpgaBoardSheet("\n    (property \"SubProject\" \"../Blinky/Blinky.PrjFpg\" (id 4) (at 100 99 0)\n"
                       "      (effects (font (size 1.27 1.27)) hide))\n"
                       "    (property \"SubProjectConfiguration\" \"Board\" (id 5) (at 100 101 0)\n"
                       "      (effects (font (size 1.27 1.27)) hide))",
                       QByteArray()));
}

} // namespace host_driver
