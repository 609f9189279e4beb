// Boundary-scan descriptions written for the tests: one device in two packages whose
// generic picks the package, with every cell kind and function, and the files a test
// writes them into.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace chainwarden_test {

// Package "QFN16" unless Package names the other one, "BGA25".
inline QString TPX100(const QString& Package = QStringLiteral("QFN16")) {
    // The argument replaces %1, the default of the generic that PIN_MAP refers to. BGA25 stands
    // first although QFN16 is the usual choice, so a reader that simply took the first map would
    // give wrong pins. Both maps place 16 pins: eleven single ports, three for D and two for
    // VCCIO. Cells 3 and 4 name cells 2 and 5 as their controls, and the numbers 0 to 10 match the
    // stated length of 11. BYPASS and the IDCODE each list two patterns, which lets a test see
    // which one counts.
    return QString::fromUtf8(R"BSDL(-- A small device with two packages.
library IEEE;
use IEEE.std_logic_1164.all;

entity TPX100 is
  generic (PHYSICAL_PIN_MAP : string := "%1");
  port (
    TDI, TMS, TCK, TRST : in bit;
    TDO   : out bit;
    D     : inout bit_vector(0 to 2);
    CLK   : in bit;
    OE    : out bit;
    IRQ   : buffer bit;
    RST_N : in bit;
    VCC   : linkage bit;
    GND   : linkage bit;
    VCCIO : linkage bit_vector(1 to 2)
  );
  use STD_1149_1_2001.all;
  attribute COMPONENT_CONFORMANCE of TPX100 : entity is "STD_1149_1_2001";
  attribute PIN_MAP of TPX100 : entity is PHYSICAL_PIN_MAP;
  constant BGA25 : PIN_MAP_STRING :=
    "TDI:A1, TDO:A2, TMS:A3, TCK:A4, TRST:A5, D:(B1,B2,B3), " &
    "CLK:C1, OE:C2, IRQ:C3, RST_N:C4, VCC:E1, GND:E2, VCCIO:(E3,E4)";
  constant QFN16 : PIN_MAP_STRING :=
    "TDO:1, TDI:2, D:(3,4,5), CLK:6, OE:7, VCC:8, GND:9, TMS:10, " &
    "TCK:11, TRST:12, VCCIO:(13,14), IRQ:15, RST_N:16";
  attribute TAP_SCAN_IN of TDI : signal is true;
  attribute TAP_SCAN_OUT of TDO : signal is true;
  attribute TAP_SCAN_MODE of TMS : signal is true;
  attribute TAP_SCAN_RESET of TRST : signal is true;
  attribute TAP_SCAN_CLOCK of TCK : signal is (25.0e6, BOTH);
  attribute INSTRUCTION_LENGTH of TPX100 : entity is 4;
  attribute INSTRUCTION_OPCODE of TPX100 : entity is
    "BYPASS (1111, 1110), " &
    "EXTEST (0000), " &
    "SAMPLE (0010), " &
    "PRELOAD (0010), " &
    "IDCODE (0001), " &
    "HIGHZ (0101), " &
    "PRIV1 (1000)";
  attribute INSTRUCTION_CAPTURE of TPX100 : entity is "0001";
  attribute INSTRUCTION_PRIVATE of TPX100 : entity is "PRIV1";
  attribute IDCODE_REGISTER of TPX100 : entity is
    "XXXX" &              -- version
    "0110000000010110" &  -- part
    "00000001110" &       -- maker
    "1, 0001011000000001011000000001110 1";
  attribute USERCODE_REGISTER of TPX100 : entity is "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX";
  attribute REGISTER_ACCESS of TPX100 : entity is
    "BOUNDARY (EXTEST, SAMPLE, PRELOAD), BYPASS (BYPASS, HIGHZ), DEVICE_ID[32] (IDCODE, USERCODE)";
  attribute DESIGN_WARNING of TPX100 : entity is "Hold RST_N high.";
  attribute BOUNDARY_LENGTH of TPX100 : entity is 11;
  attribute BOUNDARY_REGISTER of TPX100 : entity is
    "0 (BC_1, CLK, input, X), " &
    "1 (BC_4, CLK, clock, X), " &
    "2 (BC_2, *, control, 0), " &
    "3 (BC_7, D(0), bidir, X, 2, 0, Z), " &
    "4 (BC_5, OE, output3, X, 5, 1, Weak0), " &
    "5 (BC_6, *, controlr, 1), " &
    "6 (BC_0, *, internal, X), " &
    "7 (BC_8, VCC, OBSERVE_ONLY, X), " &
    "8 (BC_9, IRQ, output2, 1), " &
    "9 (BC_10, RST_N, input, X), " &
    "10(BC_3, *, internal, X)";
end TPX100;
)BSDL")
        .arg(Package);
}

// A second device for chains: another IDCODE, no boundary register worth the name.
inline QString TPX200() {
    // The instruction length is 3 against 4 for TPX100, so the two devices differ in a chain by
    // more than their code. The IDCODE parts join to 0000 0000 0000 0000 0111 0000 0001 1101,
    // which is 0x0000701D. The maker bits are the same as in TPX100, while the part number
    // differs.
    return QString::fromUtf8(R"BSDL(entity TPX200 is
  port (TDI, TMS, TCK : in bit; TDO : out bit; A : in bit);
  attribute PIN_MAP of TPX200 : entity is PHYSICAL_PIN_MAP;
  constant P : PIN_MAP_STRING := "TDI:1, TDO:2, TMS:3, TCK:4, A:5";
  attribute INSTRUCTION_LENGTH of TPX200 : entity is 3;
  attribute INSTRUCTION_OPCODE of TPX200 : entity is "BYPASS (111), SAMPLE (001), IDCODE (010)";
  attribute IDCODE_REGISTER of TPX200 : entity is "0000" & "0000000000000111" & "00000001110" & "1";
  attribute BOUNDARY_LENGTH of TPX200 : entity is 1;
  attribute BOUNDARY_REGISTER of TPX200 : entity is "0 (BC_1, A, input, X)";
end TPX200;
)BSDL");
}

// Returns Path as it was given, so the call can stand directly where a file name is wanted, or an
// empty string if the file cannot be opened.
inline QString WriteFixture(const QString& Path, const QString& Text) {
    // Missing parent folders are created first, since opening a file for writing does not make
    // them. A folder that already exists is no failure.
    QDir().mkpath(QFileInfo(Path).path());
    QFile file(Path);
    // Truncating lets a test write the same name again with a shorter text without keeping the
    // tail of the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return QString();
    // The file is closed when the function returns, so a caller can read the full text at once.
    file.write(Text.toUtf8());
    return Path;
}

} // namespace chainwarden_test
