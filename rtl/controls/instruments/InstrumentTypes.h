// The vocabulary the instrument widgets share: face and panel styles, LED and check glyph
// styles, button drawing flags, background options and the LED colour schemes.
#pragma once

#include <array>
#include <cstdint>

#include "platform/Color.h"
#include "platform/Set.h"

// The enumerators carry no explicit numbers, so they run from 0 and one inserted in the middle
// renumbers those after it.
enum TDisplayStyle : int {
    dsWhite,
    dsGray,
    dsCream,
    dsRed,
    dsOrange,
    dsLilac,
    dsBlue,
    dsGreen,
    dsPaleGreen,
    dsBronze,
    dsRedLed
};

enum TInstrumentPanelStyle : int {
    ipsMidGray,
    ipsLightGray,
    ipsDarkGray,
    ipsDarkRed,
    ipsOliveGreen,
    ipsBlueGreen,
    ipsBronze,
    ipsBlueGray,
    ipsGreen,
    ipsBlue,
    ipsGrayLilac,
    ipsGrayOrange,
    ipsGrayBlue
};
// Derived from the last enumerator: ipsGrayBlue is 12, so the count is 13. A style appended after
// ipsGrayBlue must be named here instead, or the count falls one short.
constexpr int cInstrumentPanelStyleCount = ipsGrayBlue + 1;

enum TInstrumentSize : int { isSmall, isMedium, isLarge };

enum TInstrumentSide : int { isdLeftOrTop, isdRightOrBottom };
using TInstrumentSides = TSet<TInstrumentSide>;

enum TInstrumentCheckStyle : int {
    icsMixed,
    icsRed,
    icsGreen,
    icsButton,
    icsRectAmber,
    icsRectBlue,
    icsRectGreen,
    icsRectPurple,
    icsRectRed,
    icsRectYellow,
    icsAmber,
    icsBlue,
    icsPurple,
    icsYellow,
    icsWhite
};
// Follows icsWhite, which is 14, and gives 15. It stays right only while icsWhite is the last
// style.
constexpr int cInstrumentCheckStyleCount = icsWhite + 1;

// Flags are held in a set, so several can apply to one button, such as dibfDisabled together with
// dibfBacklighted.
enum TDrawInstrumentButtonFlag : int {
    dibfPressed,
    dibfBacklighted,
    dibfDisabled,
    dibfAddNoise,
    dibfHorzGradient
};
using TDrawInstrumentButtonFlags = TSet<TDrawInstrumentButtonFlag>;

enum TDrawInstrumentButtonCaptionStyle : int { dibcNone, dibcNormal, dibcLightedOff, dibcLightedOn };

// 0..10.
using TGlowIntensity = uint8_t;

enum TInstrumentBackgroundOption : int { iboDrawBackground, iboDrawBorder, iboNoise };
using TInstrumentBackgroundOptions = TSet<TInstrumentBackgroundOption>;
// Being inline, this is one object shared by the files that include the header, with no separate
// definition needed.
inline const TInstrumentBackgroundOptions cDefaultInstrBkgndOptions{iboDrawBackground, iboDrawBorder,
                                                                    iboNoise};

// The values double as indexes into the colour tables below, so a new or moved scheme needs the
// same change in all three arrays and in their size of 9.
enum TLEDColorScheme : int {
    lcsCustom,
    lcsRed,
    lcsGreen,
    lcsOrange,
    lcsBlack,
    lcsBlue,
    lcsPurple,
    lcsYellow,
    lcsWhite
};

// Position of a colour stop, 0..100.
using TXPPercent = uint8_t;

// The three colours of each scheme ($00BBGGRR), indexed by TLEDColorScheme.
constexpr std::array<TColor, 9> cLEDActiveColors{0x000000, 0x0000FF, 0x00FF00, 0x0080FF, 0x000000,
                                                 0xFFE040, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
// For lcsOrange (index 3) this gives 0x004080, blue 0, green 0x40 and red 0x80, about half of the
// active 0x0080FF.
constexpr std::array<TColor, 9> cLEDInactiveColors{0x000000, 0x000080, 0x008000, 0x004080, 0xC0C0C0,
                                                   0x806810, 0x800080, 0x008080, 0x707070};
// lcsBlack (index 4) reverses the usual contrast: black active segments and light grey inactive
// ones on a lighter grey ground.
constexpr std::array<TColor, 9> cLEDBackgroundColors{0x000000, 0x000020, 0x002000, 0x001020, 0xE0E0E0,
                                                     0x201000, 0x200020, 0x002020, 0x202020};
