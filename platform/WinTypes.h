// Small value types that travel through interfaces: handles, geometry, the window
// message record, shift and font-style sets.
#pragma once

#include <cstdint>

#include "platform/Set.h"

// Handles are pointer-sized; a number that comes back from text or another module is
// looked up in a table of live objects before use, never cast to a pointer.
using HWND = uintptr_t;
using HDC = uintptr_t;
using HBITMAP = uintptr_t;
using HICON = uintptr_t;
using HMENU = uintptr_t;
using THandle = uintptr_t;

struct TPoint {
    int32_t X = 0;
    int32_t Y = 0;
    constexpr bool operator==(const TPoint&) const = default;
};

struct TRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    constexpr int32_t Width() const { return Right - Left; }
    constexpr int32_t Height() const { return Bottom - Top; }
    constexpr bool operator==(const TRect&) const = default;
};

constexpr TRect Rect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return {left, top, right, bottom};
}
constexpr TPoint Point(int32_t x, int32_t y) {
    return {x, y};
}

struct TMsg {
    HWND Hwnd = 0;
    uint32_t Message = 0;
    intptr_t WParam = 0;
    intptr_t LParam = 0;
    uint32_t Time = 0;
    TPoint Pt;
};

enum TShiftStateMember : int { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateMember>;

enum TFontStyle : int { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;

using TFontCharset = uint8_t;
