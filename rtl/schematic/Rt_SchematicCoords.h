// Schematic coordinates: conversions to and from the measuring units, the automatic choice
// of a readable unit, coordinate and location texts both ways, the unit of the current or
// owning document, grid alignment, and the two service-pack coordinate forms.
//
// One mil is 10,000 coordinate units, an inch 10,000,000, the default unit (eJKW) 100,000.
// Conversions to units round to a fixed number of decimals, ties to even; conversions to
// coordinates round to the nearest unit, ties to even, and stay within the coordinate's
// range. Texts always use a point as decimal separator, whatever the user's locale.
#pragma once

#include <QString>

#include "rtl/idl/SchServerInterfaces.h"
#include "rtl/schematic/Rt_SchematicTypes.h"

namespace sch {

double CoordToMils(TCoord C);
double CoordToJkws(TCoord C);
double CoordToInches(TCoord C);
double CoordToMMs(TCoord C);
double CoordToCMs(TCoord C);
double CoordToMs(TCoord C);

TCoord MilsToCoord(double M);
TCoord JkwsToCoord(double M);
TCoord InchesToCoord(double M);
TCoord MMsToCoord(double M);
TCoord CMsToCoord(double M);
TCoord MsToCoord(double M);

// The unit's name: the suffix written after a value and searched for when reading one.
QString UnitName(TUnit U);
// The unit as users read it in lists ("Mils", "Millimeters", ...).
QString UnitDisplayName(TUnit U);
// An automatic unit replaced by the concrete one that suits the coordinate's size.
TUnit ResolveAutoUnit(TCoord C, TUnit U);

QString CoordUnitToString(TCoord C, TUnit U);
QString CoordUnitToStringNoUnit(TCoord C, TUnit U);
// Keeps at least AFixedDecimals decimals when trimming trailing zeros.
QString CoordUnitToStringFixedDecimals(TCoord C, TUnit U, int AFixedDecimals);
// Printed with ARounding decimals (two when negative), keeping AFixedDecimals of them.
QString CoordUnitToStringWithAccuracy(TCoord ACoord, TUnit AUnit, int ARounding, int AFixedDecimals);

// Reads a value with an optional unit (blanks anywhere are ignored; without a unit
// ADefaultUnit applies). False, with C 0, for an empty text or one that begins with a
// letter; false, with C unchanged, when the number part is not a number.
bool StringToCoordUnit(const QString& S, TCoord& C, TUnit ADefaultUnit);
// Splits a value text at the first unit name found (names searched in unit order, letter
// case ignored); false when none is found, AValue then the input and AUnit the default
// made concrete.
bool ExtractValueAndUnitFromString(const QString& AInString, TUnit ADefaultUnit, QString& AValue,
                                   TUnit& AUnit);
// S upper-cased and cut before the first metric (imperial) unit name found; false when none.
bool MetricString(QString& S, TUnit DefaultUnits);
bool ImperialString(QString& S, TUnit DefaultUnits);

QString GetStateString_Location(const TLocation& N);
QString GetStateString_LocationUnit(const TLocation& N, TUnit U);
QString GetDisplayStringFromLocation(const TLocation& ALocation, TUnit AUnit);

// The current document's unit (the preferences' default without one); eMil, eImperial
// without a schematic server.
TUnit GetCurrentDocumentUnit();
TUnitSystem GetCurrentDocumentUnitSystem();
// The unit of the object's owner document, else the preferences' default, else eMil.
TUnit GetSchObjectOwnerDocumentUnit(ISch_BasicContainer* AObject);

void GetWholeAndFractionalPart_JKW2004SP2_To_JKW2004SP1(TCoord ACoord, TCoord& AWholePart,
                                                        TCoord& AFractionalPart);
TCoord GetCoord_JKW2004SP1_To_JKW2004SP2(TCoord AWholePart, TCoord AFractionalPart);

// A grid size of 0 or less leaves the value as it is.
TCoord AlignToGridIncrease(TCoord AValue, TCoord AGridSize);
TCoord AlignToGridDecrease(TCoord AValue, TCoord AGridSize);
TCoord AlignToGridClosest(TCoord AValue, TCoord AGridSize);

} // namespace sch
