// Colours as stored files and interfaces carry them: 32-bit $00BBGGRR.
#pragma once

#include <cstdint>

#include <QColor>

using TColor = uint32_t;

// The colour constants are named in Colors. clNone and clDefault are also the names of
// archive compression levels, and both sets meet in one file, so those two are always
// written Colors::clNone and Colors::clDefault; the others are offered unqualified too.
namespace Colors {
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clBlue = 0xFF0000;
// No colour at all.
constexpr TColor clNone = 0x1FFFFFFF;
// Replaced by the colour of the font the text is drawn with.
constexpr TColor clDefault = 0x20000000;
} // namespace Colors

using Colors::clBlack;
using Colors::clBlue;
using Colors::clLime;
using Colors::clRed;
using Colors::clWhite;

constexpr uint8_t GetRValue(TColor c) {
    return static_cast<uint8_t>(c & 0xFF);
}
constexpr uint8_t GetGValue(TColor c) {
    return static_cast<uint8_t>((c >> 8) & 0xFF);
}
constexpr uint8_t GetBValue(TColor c) {
    return static_cast<uint8_t>((c >> 16) & 0xFF);
}
constexpr TColor RGB(uint8_t r, uint8_t g, uint8_t b) {
    return TColor(r) | (TColor(g) << 8) | (TColor(b) << 16);
}

inline QColor ColorToQColor(TColor c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}
inline TColor QColorToColor(const QColor& c) {
    return RGB(static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
               static_cast<uint8_t>(c.blue()));
}
