// Text rules for net and bus names, channel designators and measured values.
#pragma once

#include <cstdint>

#include <QString>

#include "rtl/idl/WorkspaceTypes.h" // TBusKind

// cUnitJKW is the platform's own unit of 10 mil.
enum TMeasureUnit : int { cUnitMil, cUnitMM, cUnitIN, cUnitCM, cUnitJKW, cUnitM };

// Splits a bus name such as D[7..0]: true when a "[" and a "]" are present, also when the
// brackets hold no range (ADDR[] gives ADDR and two empty range texts). Only control
// characters are trimmed from the pieces; blanks stay.
bool GetBusPrefixAndRangeFromString(const QString& S, QString& Prefix, QString& FromText, QString& ToText);
// The EDIF forms D(7:0), D<7:0> and D[7:0]; a single member (A<3>) gives the same text as
// both bounds. Pieces are trimmed of blanks and control characters.
bool GetEdifBusPrefixAndRangeFromString(const QString& S, QString& Prefix, QString& FromText,
                                        QString& ToText);
// True when S holds a "[" and its first ".." lies after the first "[" and before the first "]".
bool IsBusString(const QString& S);
// Classifies S as a bus (D[7..0]) or a numbered signal (DATA12); fields not found are
// empty, or -1 for numbers, and Kind eBusKindUndefined.
void AnalyseBusString(const QString& S, QString& Prefix, int32_t& Index, int32_t& Width, TBusKind& Kind,
                      QString& FromText, QString& ToText, int32_t& FromIndex, int32_t& ToIndex);
// The prefix of a bus whose two bounds are numbers; empty otherwise.
QString GetBusPrefixFromId(const QString& Id);
TBusKind GetBusKindFromId(const QString& Id);
// Number is the run of decimal digits at the end of S (maybe empty), Str the rest.
void SplitStringIntoStringAndNumber(const QString& S, QString& Str, QString& Number);

// Builds the display text of a channel designator Component_Channel from Format, with
// the keys $Component, $ChannelName, $ChannelNumber, $ChannelAlpha (A for channel 1 up
// to Z for 26) and $Channel. A designator without "_", or a format that comes out empty,
// gives the designator itself.
QString GetDesignatorDisplayStringFromDesignator(const QString& Designator, const QString& Format);

// Frequency in Hz as a value text and "MHz", "KHz" or "Hz"; three decimals padded to six
// characters on the left, then stripped of trailing zeroes.
void GetFrequencyStrings(double Frequency, QString& ValueText, QString& UnitText);
// The period of a frequency as "uSecs", "mSecs" or "Secs"; a frequency of 0 or below is
// taken as the period itself.
void GetPeriodStrings(double Frequency, QString& ValueText, QString& UnitText);
// 3.000 gives 3, 2.50 gives 2.5; a text without "." is returned unchanged.
QString StripTrailingZeroes(const QString& S);

// Raises EConvertError for a unit outside TMeasureUnit.
double ConvertMeasureUnits(double Value, TMeasureUnit FromUnit, TMeasureUnit ToUnit);
// Deletes the first unit text found in Text, trying "mil", "mm", "in", "cm", "jkw", "m" in
// that order, and reports its unit. Value is not used; scripts pass it all the same.
bool StripMeasureUnits(QString& Text, double Value, TMeasureUnit& MeasureUnit);
QString MeasureUnitText(TMeasureUnit Unit);

// English plural by the last character: Switch gives Switches, KEY gives KEIES, Pin gives
// Pins, PIN gives PINS, Net2 gives Net2S.
QString GetPluralString(const QString& S);

// Rounds to the nearest integer (ties to even), limited to the 32-bit signed range;
// raises EConvertError for a value that is not a number.
int32_t RoundSaturate(double X);
// The 32 bits in reverse order (bit 0 becomes bit 31).
uint32_t ReverseBits(uint32_t Value);
