// The engine of the digit panels: a 64-bit raw value turned into a row of cell codes, the
// cells laid out left to right, and the conversions between shown numbers and raw values.
// Pure functions; the panels in InstrumentDigitPanels hold the settings and paint the cells.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Set.h"
#include "rtl/controls/edits/XPEdits.h"
#include "rtl/util/RT_Colors.h"

enum TDigitsPanelOption : int { dpoDrawSeparator, dpoGroupDigits, dpoLeadingZeros };
using TDigitsPanelOptions = TSet<TDigitsPanelOption>;
inline const TDigitsPanelOptions cDefaultDigitsPanelOptions{dpoGroupDigits, dpoLeadingZeros};

using TNumberType = TNumberTypeEx;

// Cell codes besides the digits 0..15.
enum : uint8_t {
    dcGroupBlank = 250, // separator inside the blank area, painted blank
    dcPlusSign = 251,   // sign of a non-negative value, painted blank
    dcMinusSign = 252,
    dcPoint = 253,
    dcGroupSeparator = 254,
    dcBlank = 255,
};

struct TDigitCellFormat {
    int Digits = 8;        // 1..
    int DigitsInGroup = 4; // 1..
    TNumberType NumberType = ntUnsignedInt;
    int Precision = 0; // 0..15, used by ntFloat
    TRadix Radix = rdxBinary;
    TDigitsPanelOptions Options = cDefaultDigitsPanelOptions;
};

// Cells of the fraction digits: Precision for ntFloat, else 0.
int FractionDigits(const TDigitCellFormat& Format);
// The number of cells BuildDigitCells fills.
int DigitCellCount(const TDigitCellFormat& Format);
// The cells of RawValue, leftmost first. A number with more digits than fit loses its
// leftmost digits. ntUnsignedInt shows the value's 64 bits as an unsigned number; the
// signed types show the magnitude with a sign cell.
std::vector<uint8_t> BuildDigitCells(int64_t RawValue, const TDigitCellFormat& Format);

// Spacing of the cells in pixels.
struct TDigitSpacing {
    int Space = 0;
    int GroupSpace = 8;
    int StartSpace = 0;
    int EndSpace = 0;
};
// The left edge of every cell inside the content between ContentLeft and ContentRight.
std::vector<int> DigitCellPositions(const std::vector<uint8_t>& Cells, int ContentLeft, int ContentRight,
                                    int DigitWidth, const TDigitSpacing& Spacing, TAlignment Alignment);
// The content width the automatic size gives (without margins and border).
int DigitContentWidth(const TDigitCellFormat& Format, int DigitWidth, const TDigitSpacing& Spacing);
// The digit index of the cell at X (the rightmost digit is 0), or -1 when X is on no
// digit cell.
int DigitIndexAt(const std::vector<uint8_t>& Cells, const std::vector<int>& Positions, int DigitWidth, int X);

// X times the base Precision times, rounded half to even; held to the 64-bit range, and
// NaN gives 0.
int64_t FloatToRaw(double X, const TDigitCellFormat& Format);
double RawToFloat(int64_t Raw, const TDigitCellFormat& Format);

// The settings coupling of the panels: a number type, precision or radix change pulls the
// others along.
void ApplyNumberType(TDigitCellFormat& Format, TNumberType Value);
void ApplyPrecision(TDigitCellFormat& Format, int Value);
void ApplyRadix(TDigitCellFormat& Format, TRadix Value);
