/*
 * Turns a 64-bit raw value into a row of one-byte cell codes, places those cells in pixels and
 * maps a pixel back to a digit. The row is filled from the right, in the order digits, missing
 * zeros, sign, blanks. Its length and the automatic width both come from GroupSeparatorCount and
 * ExtraCells, so a new kind of cell must be counted there too. A float travels as a scaled
 * integer: raw 1234 with precision 2 reads 12.34. No state is kept between calls.
 */
#include "rtl/controls/instruments/DigitCells.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>

int FractionDigits(const TDigitCellFormat& Format) {
    return Format.NumberType == ntFloat ? Format.Precision : 0;
}

namespace {

bool IsSigned(const TDigitCellFormat& Format) {
    return Format.NumberType == ntSignedInt || Format.NumberType == ntFloat;
}

// Separators between the integer digits; a precision above the digit count gives none.
int GroupSeparatorCount(const TDigitCellFormat& Format) {
    // A group size below 1 is turned away here, before it can become a divisor.
    if (!Format.Options.Contains(dpoGroupDigits) || Format.DigitsInGroup < 1) return 0;
    const int integerDigits = Format.Digits - FractionDigits(Format);
    // Subtracting 1 keeps a full leftmost group from getting a separator: with groups of 4, 8
    // digits give 7 / 4 = 1 and 9 digits give 2.
    return integerDigits > 1 ? (integerDigits - 1) / Format.DigitsInGroup : 0;
}

int ExtraCells(const TDigitCellFormat& Format) {
    int extra = 0;
    if (IsSigned(Format)) ++extra;
    if (Format.NumberType == ntFloat && Format.Precision > 0) ++extra;
    return extra;
}

// Writes from the right end leftwards; writes beyond the left end are dropped.
class TCellWriter {
public:
    // Holds a reference, so the row must outlive the writer. An empty row starts at index -1 and
    // takes nothing.
    explicit TCellWriter(std::vector<uint8_t>& Cells)
        : FCells(Cells)
        , FIndex(static_cast<int>(Cells.size()) - 1) {}
    int Index() const { return FIndex; }
    bool HasCell() const { return FIndex >= 0; }
    void Write(uint8_t Code) {
        if (FIndex < 0) return;
        FCells[static_cast<size_t>(FIndex)] = Code;
        --FIndex;
    }

private:
    std::vector<uint8_t>& FCells;
    int FIndex;
};

} // namespace

int DigitCellCount(const TDigitCellFormat& Format) {
    return Format.Digits + GroupSeparatorCount(Format) + ExtraCells(Format);
}

std::vector<uint8_t> BuildDigitCells(int64_t RawValue, const TDigitCellFormat& Format) {
    std::vector<uint8_t> cells(static_cast<size_t>(std::max(0, DigitCellCount(Format))), dcBlank);
    const uint64_t base = static_cast<uint64_t>(RadixBase(Format.Radix));
    const int signCells = IsSigned(Format) ? 1 : 0;
    const int precision = FractionDigits(Format);
    const bool grouping = Format.Options.Contains(dpoGroupDigits) && Format.DigitsInGroup > 0;
    const bool negative = signCells && RawValue < 0;
    // Two's complement keeps INT64_MIN's magnitude; unsigned shows all 64 bits.
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(RawValue) : static_cast<uint64_t>(RawValue);

    TCellWriter out(cells);
    int integerDigits = 0;
    int fractionDigits = 0;
    bool fractionDone = precision == 0;
    // A separator needs a cell to its left besides the sign cell; otherwise it would take the
    // place of the last digit.
    auto groupDue = [&] {
        return grouping && integerDigits > 0 && integerDigits % Format.DigitsInGroup == 0 &&
               out.Index() > signCells;
    };

    while (magnitude != 0 && out.HasCell()) {
        // The point waits until a further digit is known to follow. For raw 1234 with precision 2
        // the writes are 4, 3, point, 2, 1.
        if (precision > 0 && !fractionDone && fractionDigits == precision) {
            out.Write(dcPoint);
            fractionDone = true;
        }
        if (groupDue()) out.Write(dcGroupSeparator);
        out.Write(static_cast<uint8_t>(magnitude % base));
        magnitude /= base;
        if (!fractionDone && fractionDigits < precision)
            ++fractionDigits;
        else
            ++integerDigits;
    }
    // Covers a number that ended exactly with its fraction, such as raw 50 with precision 2.
    if (precision > 0 && !fractionDone && fractionDigits == precision) {
        out.Write(dcPoint);
        fractionDone = true;
    }
    // No integer digit yet means zero or a value below one. Raw 5 with precision 2 has written 5;
    // this adds 0, the point and 0, giving 0.05.
    if (integerDigits == 0) {
        if (precision > 0 && !fractionDone) {
            for (; fractionDigits < precision; ++fractionDigits)
                out.Write(0);
            out.Write(dcPoint);
        }
        out.Write(0);
        ++integerDigits;
    }
    if (Format.Options.Contains(dpoLeadingZeros)) {
        // Stops short of the sign cell, so that the sign ends up leftmost.
        while (out.HasCell() && out.Index() >= signCells) {
            if (groupDue()) out.Write(dcGroupSeparator);
            out.Write(0);
            ++integerDigits;
        }
    }
    // Without leading zeros the sign stands right beside the number: -42 in four ungrouped digits
    // is two blanks, minus, 4, 2.
    if (signCells) out.Write(negative ? dcMinusSign : dcPlusSign);
    while (out.HasCell()) {
        if (groupDue()) out.Write(Format.Options.Contains(dpoLeadingZeros) ? dcGroupSeparator : dcGroupBlank);
        out.Write(dcBlank);
        // Blanks count as digits so that grouping goes on through them. An unsigned 5 in eight
        // digits by fours gives four blanks, a group blank, three blanks and 5.
        ++integerDigits;
    }
    return cells;
}

namespace {
int CellAdvance(uint8_t Code, int DigitWidth, const TDigitSpacing& Spacing) {
    // A separator has no digit width. The digit before it has already added Space, so with Space 2
    // and GroupSpace 8 it adds 6 and the gap is 8.
    if (Code == dcGroupBlank || Code == dcGroupSeparator) return Spacing.GroupSpace - Spacing.Space;
    return DigitWidth + Spacing.Space;
}
} // namespace

std::vector<int> DigitCellPositions(const std::vector<uint8_t>& Cells, int ContentLeft, int ContentRight,
                                    int DigitWidth, const TDigitSpacing& Spacing, TAlignment Alignment) {
    std::vector<int> positions(Cells.size());
    if (Alignment == taRightJustify) {
        // StartSpace is kept from the edge the row is aligned to, here the right one.
        int x = ContentRight - Spacing.StartSpace - DigitWidth;
        for (size_t i = Cells.size(); i-- > 0;) {
            positions[i] = x;
            x -= CellAdvance(Cells[i], DigitWidth, Spacing);
        }
    } else {
        int x = ContentLeft + Spacing.StartSpace;
        for (size_t i = 0; i < Cells.size(); ++i) {
            positions[i] = x;
            x += CellAdvance(Cells[i], DigitWidth, Spacing);
        }
    }
    return positions;
}

int DigitContentWidth(const TDigitCellFormat& Format, int DigitWidth, const TDigitSpacing& Spacing) {
    // Eight unsigned digits of width 10, grouped by four with the default spacing, give 80 + 8 =
    // 88.
    int width = DigitWidth * Format.Digits + Spacing.StartSpace + Spacing.EndSpace +
                (Format.Digits - 1) * Spacing.Space;
    width += GroupSeparatorCount(Format) * (Spacing.GroupSpace - Spacing.Space);
    width += ExtraCells(Format) * (DigitWidth + Spacing.Space);
    return width;
}

int DigitIndexAt(const std::vector<uint8_t>& Cells, const std::vector<int>& Positions, int DigitWidth,
                 int X) {
    for (size_t i = 0; i < Cells.size() && i < Positions.size(); ++i) {
        if (X < Positions[i] || X >= Positions[i] + DigitWidth) continue;
        if (Cells[i] >= 16) return -1;
        int index = 0;
        // Points and separators are skipped, so in 12.34 the 2 has index 2.
        for (size_t j = i + 1; j < Cells.size(); ++j)
            if (Cells[j] < 16) ++index;
        return index;
    }
    return -1;
}

namespace {
double PrecisionScale(const TDigitCellFormat& Format) {
    // Reads Precision whatever the number type; the Apply functions hold it at 0 for the integer
    // types, which makes the scale 1.
    return std::pow(static_cast<double>(RadixBase(Format.Radix)), Format.Precision);
}
} // namespace

int64_t FloatToRaw(double X, const TDigitCellFormat& Format) {
    // NaN fails both range comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(X)) return 0;
    const double scaled = std::nearbyint(X * PrecisionScale(Format));
    // 2^63 is the first double beyond the range.
    if (scaled >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
    if (scaled <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(scaled);
}

double RawToFloat(int64_t Raw, const TDigitCellFormat& Format) {
    // Raw values beyond 2^53 may lose their lowest digits, as a double cannot hold them all.
    return static_cast<double>(Raw) / PrecisionScale(Format);
}

void ApplyNumberType(TDigitCellFormat& Format, TNumberType Value) {
    Format.NumberType = Value;
    if (Value == ntUnsignedInt) Format.Precision = 0;
    if (Value == ntSignedInt) {
        Format.Precision = 0;
        Format.Radix = rdxDecimal;
    }
    if (Value == ntFloat) Format.Radix = rdxDecimal;
}

void ApplyPrecision(TDigitCellFormat& Format, int Value) {
    Format.Precision = std::clamp(Value, 0, 15);
    // Precision 0 leaves the type as it is, so a float without fraction digits stays a float.
    if (Format.Precision != 0) {
        Format.Radix = rdxDecimal;
        Format.NumberType = ntFloat;
    }
}

void ApplyRadix(TDigitCellFormat& Format, TRadix Value) {
    Format.Radix = Value;
    if (Value != rdxDecimal) {
        Format.Precision = 0;
        Format.NumberType = ntUnsignedInt;
    } else if (Format.Options.Contains(dpoGroupDigits)) {
        Format.DigitsInGroup = 3;
    }
}
