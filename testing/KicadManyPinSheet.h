// A KiCad sheet whose library holds one symbol of `Pins` pins, placed `Placements` times, one
// line each: a small file that makes a large model, for the reader's bounds and its benchmark.
#pragma once

#include <QByteArray>
#include <QString>

namespace testing_support {

// Placements of the library symbol from (Left, Top) mm, forty to a row Pitch mm apart, turned a
// quarter more each.
inline QByteArray KicadPlacementsOf(const char* LibId, int Placements, double Pitch, double Left = 20,
                                    double Top = 20) {
    QByteArray text;
    for (int n = 0; n < Placements; ++n)
        text += QStringLiteral("  (symbol (lib_id \"%1\") (at %2 %3 %4) (unit 1))\n")
                    .arg(QLatin1String(LibId))
                    .arg(Left + n % 40 * Pitch)
                    .arg(Top + n / 40 * Pitch)
                    .arg(n % 4 * 90)
                    .toUtf8();
    return text;
}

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
    return text + "  )))\n" + KicadPlacementsOf("big:U", Placements, 25) + ")\n";
}

// The same number of pins in a square body (a grid at 1.27 mm, each pin's name and number
// 2.54 mm high), placed Placements times close together on an A3 sheet, within it up to a
// thousand placements of 4,000 pins: seen whole, every pin and its texts stand in the window,
// tall enough to be drawn.
inline QByteArray KicadDenseManyPinSheet(int Pins, int Placements) {
    int side = 1;
    while (side * side < Pins)
        ++side;
    QByteArray text =
        "(kicad_sch (version 20211123) (generator eeschema)\n  (paper \"A3\")\n"
        "  (lib_symbols (symbol \"dense:U\" (pin_names (offset 0.254)) (in_bom yes) (on_board yes)\n"
        "    (property \"Reference\" \"U\" (id 0) (at 0 0 0))\n    (symbol \"U_1_1\"\n";
    for (int n = 0; n < Pins; ++n)
        text +=
            QStringLiteral("      (pin passive line (at %1 %2 %3) (length 1.27) (name \"P%4\" (effects (font "
                           "(size 2.54 2.54)))) (number \"%4\" (effects (font (size 2.54 2.54)))))\n")
                .arg(n % side * 1.27)
                .arg(n / side * 1.27)
                .arg(n % 4 * 90)
                .arg(n + 1)
                .toUtf8();
    return text + "  )))\n" + KicadPlacementsOf("dense:U", Placements, 5.08, 99.06, 88.9) + ")\n";
}

} // namespace testing_support
