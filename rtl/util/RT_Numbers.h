// Number and text conversion shared by drivers, FPGA flows and scripts: register values,
// IDCODEs and memory words in hexadecimal, binary and octal, numbers typed by the engineer,
// sizes and engineering values with unit suffixes. Nothing here depends on the user's
// locale: digits are ASCII, hexadecimal output is upper case, the decimal separator is ".".
#pragma once

#include <array>
#include <cstdint>

#include <QString>

// The 6-byte real: byte 0 the exponent (bias 129, 0 means zero), then a 39-bit fraction
// with the sign in the top bit of the last byte.
struct TReal48 {
    std::array<uint8_t, 6> Bytes{};
    constexpr bool operator==(const TReal48&) const = default;
};
double Real48ToDouble(const TReal48& Value);
// False when Value is not finite or beyond the 6-byte real's range (about 1.7e38);
// values too small for it become zero.
bool DoubleToReal48(double Value, TReal48& Result);

// Fixed width, most significant digit first, every digit written.
QString HexB(uint8_t B);
QString HexW(uint16_t W);
QString HexL(int32_t L);
QString IntegerToHex(int32_t L);
// Low word, ":", high word ("5678:1234" for 0x12345678); on 64-bit the further words follow
// in the same order while any of them is non-zero, so no address is shown cut short.
QString HexPtr(const void* P);
QString BinaryNibble(uint8_t B);
QString BinaryB(uint8_t B);
QString BinaryW(uint16_t W);
QString BinaryL(int32_t L);
QString IntToBin(uint32_t Value);
QString OctalB(uint8_t B);
QString OctalW(uint16_t W);
// 12 octal digits of L taken as unsigned.
QString OctalL(int32_t L);

QString GetHexStringFromByte(uint8_t B);
QString GetHexStringFromWord(int32_t W);
QString GetHexStringFromInteger(int32_t L);
QString GetHexStringFromCardinal(uint32_t L);
QString GetBinaryStringFromByte(uint8_t B);
QString GetBinaryStringFromWord(int32_t W);
QString GetBinaryStringFromInteger(int32_t L);
QString GetOctalStringFromByte(uint8_t B);
QString GetOctalStringFromWord(int32_t W);
QString GetOctalStringFromInteger(int32_t L);

// Variable width.
// N in hex with leading zeros dropped down to (BitWidth + 3) / 4 digits.
QString GetHexStringForBitWidth(uint32_t N, int32_t BitWidth);
// The low Width bits of Reg; all 32 when Width is 0, negative or above 32.
QString IntToBinaryStr(uint32_t Reg, int32_t Width);
// The low Width bits in groups of four from the right, joined by "-" ("10-1010");
// Width is clamped to 0..32.
QString IntToBinaryDisplayStr(uint32_t Reg, int32_t Width);
// N digits of the low N bits (positions above bit 63 are "0").
QString Int64ToBinaryStr(int64_t Value, int32_t N);
// Four binary digits per hex digit (a non-hex character counts as 0), after one leading
// "0x"/"0X"; a positive RequiredLength pads with "0" or drops leading "0" down to it.
QString HexStringToBinaryString(const QString& HexString, int32_t RequiredLength);
// One hex digit per four characters from the right; "1" is a set bit, anything else clear.
QString BinaryStringToHexString(const QString& BinaryString);

// Parsing. A value that does not fit the routine's width is a failure, never cut to its
// low digits.
// Hex digits up to the first other character; empty text gives 0. Raises EConvertError
// when the digits do not fit in 32 bits.
int32_t HexToInteger(const QString& S);
// One leading "0x", then one "$", then blanks trimmed; the rest must be hex digits.
// Failure: Value 0 and false. Empty text: 0 and true.
bool HexToInt(const QString& S, uint32_t& Value);
// One leading "0x"/"0X"; the rest must be hex digits (no trimming). Empty text gives 0.
uint32_t HexToIntDef(const QString& S, uint32_t DefaultValue);
int64_t HexToInt64(const QString& S, int64_t DefaultValue);
// One leading "B"/"b"; blanks and "-" are skipped; "0" and "1" accumulate.
// Failure: Value 0 and false.
bool BinToInt(const QString& S, uint32_t& Value);
uint32_t BinToIntDef(const QString& S, uint32_t DefaultValue);

// Integer text: leading blanks, optional sign, decimal digits or hex after "$", "x", "X",
// "0x" or "0X"; nothing may follow. Empty text is valid and gives 0. On failure the value
// is left unchanged.
bool Str2Int(const QString& S, int32_t& I);
bool Str2Long(const QString& S, int32_t& I);
// On failure I receives the 1-based position of the offending character.
bool Str2Word(const QString& S, int32_t& I);
// Accepts -2147483648 to 4294967295 and stores the 32-bit pattern.
bool Str2Cardinal(const QString& S, uint32_t& I);
bool Str2Int64(const QString& S, int64_t& I);
// Accepts -128 to 255 and stores the 8-bit pattern.
bool Str2Byte(const QString& S, uint8_t& I);
// Floating-point text: leading blanks, optional sign, digits with an optional "." and
// fraction, optional exponent. Values too large for the target are failures.
bool Str2Huge(const QString& S, int64_t& I); // rounded to the nearest, ties to even
bool Str2Double(const QString& S, double& r);
bool Str2Single(const QString& S, float& r);
bool Str2Real(const QString& S, TReal48& r);
// "TRUE" or "FALSE" in any case; nothing else, not even blanks.
bool Str2Bool(const QString& S, bool& B);
// Value is 0 when S is not a number.
bool TryStrToFloatDot(const QString& S, double& Value);
// The integer text before the first blank; N is left unchanged when it is not one.
bool String2Unit(const QString& S, int32_t& N);
// Address and size text: every "_" is dropped; a final "k" or "m" (any case) multiplies by
// 1024 or 1048576; "0x" (any case) starts hexadecimal, else decimal. False for anything
// else, for a negative value and for a result beyond 64 bits; Value is then 0.
bool TryStrToAddress(const QString& Text, int64_t& Value);
int64_t StrToAddress(const QString& Text); // 0 when the text is not an address
// A number with an optional suffix: f p n u m k meg g t (any case); "1.5k" gives 1500.
// Text that is not a number at all gives 0.
long double EngToExtended(const QString& EngString);

// Text forms.
QString GetStringFromBoolean(bool B);
QString GetStringFromInteger(int32_t N);
QString GetStringFromHugeInt(int64_t N);
// Fixed notation with two decimals, halves rounded away from zero; "NAN", "INF" or "-INF"
// for a value that is not a finite number.
QString GetStringFromDouble(double N);
QString GetStringFromReal(float N);
// N is a fraction: 0.126 gives "13%"; NaN gives "NAN%".
QString GetStringFromPercent(float N);
// "999 Bytes", "1.50 KB", "1.00 MB", "2.00 GB".
QString ConvertDiskSizeToString(int32_t Size);
QString ConvertGateCountToString(int32_t Gates);
// 1 is "A", 26 "Z", 27 "AA"; 0 and negatives give empty text.
QString ConvertPartIDToAlphaString(int32_t APartID);
// Sign character (blank or "-"), 4 significant digits and a suffix: " 1.500k", "-2.200meg".
QString ExtendedToEng(long double ExtVal);
// Sum of position (from 1) times character code (Windows-1252), wrapping in 32 bits.
int32_t GetHashID_ForString(const QString& S);

int32_t IntMax(int32_t X, int32_t y);
int32_t IntMin(int32_t X, int32_t y);
void IntSwap(int32_t& a, int32_t& B);
// MaxAllowed when I is above it, else MinAllowed when I is below that, else I.
int32_t LimitInt(int32_t I, int32_t MinAllowed, int32_t MaxAllowed);
