// A KiCad sheet whose library holds one symbol of `Pins` pins, placed `Placements` times, one
// line each: a small file that makes a large model, for the reader's bounds and its benchmark.
#pragma once

#include <QByteArray>
#include <QString>

namespace testing_support {

inline QByteArray KicadManyPinSheet(int Pins, int Placements) {
    QByteArray text = "(kicad_sch (version 20211123) (generator eeschema)\n  (paper \"A4\")\n"
                      "  (lib_symbols (symbol \"big:U\" (in_bom yes) (on_board yes)\n"
                      "    (property \"Reference\" \"U\" (id 0) (at 0 0 0))\n    (symbol \"U_1_1\"\n";
    for (int n = 1; n <= Pins; ++n)
        text += QStringLiteral("      (pin bidirectional line (at %1 %2 180) (length 2.54) (name \"IO%3\") "
                               "(number \"%3\"))\n")
                    .arg(n % 2 ? 5.08 : -5.08)
                    .arg((n - 1) / 2 * 2.54)
                    .arg(n)
                    .toUtf8();
    text += "  )))\n";
    for (int n = 0; n < Placements; ++n)
        text += QStringLiteral("  (symbol (lib_id \"big:U\") (at %1 %2 %3) (unit 1))\n")
                    .arg(20 + n % 40 * 25)
                    .arg(20 + n / 40 * 25)
                    .arg(n % 4 * 90)
                    .toUtf8();
    return text + ")\n";
}

} // namespace testing_support
