// Board geometry in the PCB editor's units: internal coordinates are 1/10,000 mil (signed
// 32 bits; 1 mil = 0.0254 mm). Conversions to mils and millimetres round their fraction to
// the module-wide precisions (metric 3..5 digits, imperial 3..4), read at start from
// "TRACKWELL.INI" through the client's options manager; texts of lengths, areas, angles and
// dimensions; angle normalisation and rotation; the rotated corners of text and fill
// objects; the zoom rectangle for navigating to an object.
#pragma once

#include <cstdint>

#include <QString>

#include "rtl/idl/PCBServerInterfaces.h"

// TUnit, TDimensionUnit, TDimensionKind and TShape are the editor's enumerations.
enum TModelDisplayMode : int {
    eDisplaySolid,
    eDisplayTransparent,
    eDisplayWireframe,
    eDisplayHidden,
    eDisplayNotAssigned
};

struct TCoordRect {
    int32_t left = 0;
    int32_t bottom = 0;
    int32_t right = 0;
    int32_t top = 0;
    bool operator==(const TCoordRect&) const = default;
};

// Precisions. Setting one clamps the digits into its range; another unit is the
// assertion failure "Unexpected Unit".
void SetUnitPrecision(int Unit, int Digits);
int UnitPrecision(TUnit Unit);
// Reads "FractionalDigits_mm" of [SystemOptions] through the options manager (5 without a
// client) and sets the imperial digits to 3. Runs once by itself before the first use.
void ReadUnitPrecisionOptions();
// Has the next use read the options again, without reading them now: for a module whose
// start-up runs before the settings store and the client can be asked.
void DeferUnitPrecisionOptions();
QString GetIniFileName();

double RealToMils(double C);
double RealToMMs(double C);
double CoordToMils(int32_t C);
double CoordToMMs(int32_t C);
double CoordToMMs_FullPrecision(int32_t C);
// Rounded half to even, and held within 32 bits.
int32_t MilsToCoord(double M);
int32_t MMsToCoord(double M);
double MilsToRealCoord(double M);
double MMsToRealCoord(double M);

// Distances as the library tools write and read them. MMsToCoordPCB: mm x 10000 / 0.0254,
// rounded as MMsToCoord. CoordToDistanceText: mils with 3 decimals or millimetres with the
// metric precision, trailing zeros and point dropped, then "mil" or "mm".
int32_t MMsToCoordPCB(double M);
QString CoordToDistanceText(int32_t C, bool Imperial);
// Blanks are ignored; a text naming "mm" is millimetres (Imperial := false), one naming
// "mil" mils (Imperial := true), one naming neither is read in the unit Imperial gives. A
// text that starts with a letter gives 0 and leaves Imperial as it was.
void DistanceTextToCoord(const QString& S, int32_t& C, bool& Imperial);
// MetricString and ImperialString with a Boolean default: whether the text was metric (resp.
// imperial), S upper-cased and cut before its suffix.
bool StripMetricSuffix(QString& S, bool DefaultImperial);
bool StripImperialSuffix(QString& S, bool DefaultImperial);

// Cut S before its unit (dropping what follows) and tell whether it is metric.
bool MetricString(QString& S, TUnit DefaultUnits);
bool ImperialString(QString& S, TUnit DefaultUnits);
void StringToCoordUnit(QString S, int32_t& C, TUnit& U);
void StringToRealUnit(QString S, double& R, TUnit& U);
QString CoordUnitToString(int32_t C, TUnit U);
QString RealUnitToString(double R, TUnit U);
QString RealUnitToStringExtraDigits(double R, TUnit U, int ExtraDigits);
QString SqrCoordToUnitString(long double Area, TUnit U, int DecDigits);
long double UnitStrToSqrCoords(QString S, TUnit U);
QString GetStringFromRealEx(double N);
bool CoordsEqual(double c1, double c2);

QString UnitToString(int U);
TUnit StringToUnit(const QString& S);
QString ShapeToString(int S);
TShape StringToShape(const QString& S);
QString DisplayModeToName(int DisplayMode);

double Degrees2Radians(double Angle);
void NormalizeAngle(double& Angle);
void RotateCoordsAroundXY(int32_t& x, int32_t& y, int32_t Xr, int32_t Yr, double Angle);

// Corners of a text or fill object (found through the PCB server), grown by ExpandBy and
// rotated with it; 0 for anything else and without a PCB server.
int32_t GetFillBLX(void* P, int32_t ExpandBy);
int32_t GetFillBLY(void* P, int32_t ExpandBy);
int32_t GetFillTLX(void* P, int32_t ExpandBy);
int32_t GetFillTLY(void* P, int32_t ExpandBy);
int32_t GetFillTRX(void* P, int32_t ExpandBy);
int32_t GetFillTRY(void* P, int32_t ExpandBy);
int32_t GetFillBRX(void* P, int32_t ExpandBy);
int32_t GetFillBRY(void* P, int32_t ExpandBy);

// ZoomRect from CloseRect, widened by the workspace's navigation zoom precision and kept
// inside FarRect; unchanged without a workspace and a focused project.
void FindZoomRect(const TCoordRect& FarRect, const TCoordRect& CloseRect, TCoordRect& ZoomRect);
// The same with the factor given: (100 - precision) / 100.
void FindZoomRectWithFactor(const TCoordRect& FarRect, const TCoordRect& CloseRect, TCoordRect& ZoomRect,
                            double F);

// Texts are in UTF-8 here, so the degree sign and the diameter mark are always their own
// characters (U+00B0, U+03A6 or U+00F8 in the older form).
QString AngleToFormattedString(double TextValue, const QString& TextFormat, TDimensionUnit TextDimensionUnit,
                               int TextPrecision, const QString& TextPrefix, const QString& TextSuffix,
                               bool UseTTFonts);
QString DistanceToFormattedString(double TextValue, const QString& TextFormat,
                                  TDimensionUnit TextDimensionUnit, int TextPrecision,
                                  const QString& TextPrefix, const QString& TextSuffix, TUnit DisplayUnit,
                                  int DimensionKind, bool UseTTFonts);
