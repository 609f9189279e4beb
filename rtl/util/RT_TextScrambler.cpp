/*
 * Scrambles and restores text with one key sequence for both directions: the key advances by the
 * scrambled byte, which both sides have at hand.
 */
#include "rtl/util/RT_TextScrambler.h"

#include <cstdint>

#include <QByteArray>

namespace {

constexpr uint16_t cStartKey = 0x5A3C;
constexpr uint16_t cMultiplier = 0x6F1B;
constexpr uint16_t cAddend = 0x2D95;

uint16_t Advance(uint16_t Key, uint8_t Scrambled) {
    // The sum is computed as int, where even the largest product, about 1.87 billion, fits; the
    // cast then keeps the low 16 bits.
    return uint16_t((Scrambled + Key) * cMultiplier + cAddend);
}

} // namespace

QString ScrambleText(const QString& Text) {
    uint16_t key = cStartKey;
    QByteArray out;
    for (const char c : Text.toUtf8()) {
        // The first byte meets 0x5A: "A" (0x41) becomes 0x1B, written "1B".
        const auto scrambled = uint8_t(uint8_t(c) ^ (key >> 8));
        out.append(char(scrambled));
        key = Advance(key, scrambled);
    }
    return QString::fromLatin1(out.toHex().toUpper());
}

std::optional<QString> UnscrambleText(const QString& Hex) {
    if (Hex.size() % 2 != 0) return std::nullopt;
    for (const QChar c : Hex)
        if (!c.isDigit() && !(c.toUpper() >= u'A' && c.toUpper() <= u'F')) return std::nullopt;
    uint16_t key = cStartKey;
    QByteArray plain;
    for (const char c : QByteArray::fromHex(Hex.toLatin1())) {
        const auto scrambled = uint8_t(c);
        plain.append(char(scrambled ^ (key >> 8)));
        key = Advance(key, scrambled);
    }
    return QString::fromUtf8(plain);
}
