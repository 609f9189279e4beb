// The TP2 power monitor's channels: 0-11 on the converter at SPI address 17, 12-23 on the
// one at 18, 24 a channel that measures nothing. Channels 7-11 measure the rail voltages,
// the others currents.
#pragma once

#include <array>
#include <cstdint>

#include "rtl/idl/BenchwareTP2Interfaces.h"

namespace benchware {

constexpr int32_t cPowerChannelCount = 24;
constexpr int32_t cNullChannel = 24;

struct TPowerChannelName {
    const char* Name;
    const char* ShortName;
};
inline constexpr std::array<TPowerChannelName, 25> cPowerChannelNames{{
    {"Peripheral Board C 3V3", "PB C 3V3"},
    {"Peripheral Board C 1V8", "PB C 1V8"},
    {"Peripheral Board C 2V5", "PB C 2V5"},
    {"Peripheral Board C 1V2", "PB C 1V2"},
    {"Peripheral Board C 5V0", "PB C 5V0"},
    {"User Header A", "User A"},
    {"User Header B", "User B"},
    {"1V2", "1V2"},
    {"1V8", "1V8"},
    {"2V5", "2V5"},
    {"3V3", "3V3"},
    {"5V0", "5V0"},
    {"Peripheral Board A 1V2", "PB A 1V2"},
    {"Peripheral Board A 1V8", "PB A 1V8"},
    {"Peripheral Board A 2V5", "PB A 2V5"},
    {"Peripheral Board A 3V3", "PB A 3V3"},
    {"Peripheral Board A 5V0", "PB A 5V0"},
    {"Peripheral Board B 1V2", "PB B 1V2"},
    {"Peripheral Board B 1V8", "PB B 1V8"},
    {"Peripheral Board B 2V5", "PB B 2V5"},
    {"Peripheral Board B 3V3", "PB B 3V3"},
    {"Peripheral Board B 5V0", "PB B 5V0"},
    {"Daughter Board 5V0", "DB 5V0"},
    {"Daughter Board 3V3", "DB 3V3"},
    {"Null", "Null"},
}};

// Board slots 0-3 and rails 0-4.
inline constexpr std::array<const char*, 4> cBoardNames{"Daughter Board", "Peripheral Board A",
                                                        "Peripheral Board B", "Peripheral Board C"};
inline constexpr std::array<const char*, 5> cRailNames{"1V2", "1V8", "2V5", "3V3", "5V0"};
inline constexpr std::array<uint8_t, 5> cRailVoltageChannel{7, 8, 9, 10, 11};
// The current channel of a board slot on a rail; cNullChannel where it has none.
inline constexpr std::array<std::array<uint8_t, 5>, 4> cBoardRailChannel{{
    {24, 24, 24, 23, 22},
    {12, 13, 14, 15, 16},
    {17, 18, 19, 20, 21},
    {3, 1, 2, 0, 4},
}};

} // namespace benchware
