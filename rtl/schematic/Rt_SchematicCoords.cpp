/*
 * Converts between integer schematic coordinates and lengths in the supported units, formats and
 * parses such lengths, finds the unit in force and snaps coordinates to a grid. Formatting first
 * resolves an automatic unit by the size of the coordinate, then converts, rounds, trims zeros and
 * adds the unit name. Parsing splits off the unit name, checks the number and scales it.
 * Conversions back to a coordinate go through ToCoord, which rounds and clamps, so large results
 * stop at the end of the range instead of wrapping.
 */
#include "rtl/schematic/Rt_SchematicCoords.h"

#include <array>
#include <cmath>
#include <limits>

#include <QRegularExpression>

#include "rtl/schematic/Rt_Schematic.h"

namespace sch {

namespace {

// One mil is 10000 coordinates, and 0.0254 is the number of millimetres in one mil; the other
// scales are built from these two.
constexpr long double cMil = 10000.0L;
constexpr long double cInchPerMM = 0.0254L;

// Both tables are indexed by the value of TUnit, so their order must follow the enumeration.
const std::array<const char*, 8> cUnitNames{"mil", "mm", "in", "cm", "", "m", "AutoImperial", "AutoMetric"};
const std::array<const char*, 8> cUnitDisplayNames{
    "Mils", "Millimeters", "Inches", "Centimeters", "Jkw Defaults", "Meters", "Auto-Imperial", "Auto-Metric"};

// Truncated integer part plus the fraction rounded to ADecimals decimals, ties to even.
double RoundToDecimals(long double AValue, int ADecimals) {
    // Rounding only the fraction treats both signs alike. With three decimals 0.0625 scales to
    // 62.5, and the tie goes to the even 62, giving 0.062.
    const long double whole = std::trunc(AValue);
    const long double scale = std::pow(10.0L, ADecimals);
    return static_cast<double>(whole + std::nearbyint((AValue - whole) * scale) / scale);
}

// Nearest coordinate, ties to even; beyond the range the nearest end, and 0 for a NaN.
TCoord ToCoord(long double AValue) {
    if (std::isnan(AValue)) return 0;
    const long double rounded = std::nearbyint(AValue);
    // The range is tested before the cast because converting an out-of-range floating value to an
    // integer is undefined. A NaN would fail both tests and reach the cast, hence the earlier
    // exit.
    if (rounded <= std::numeric_limits<TCoord>::min()) return std::numeric_limits<TCoord>::min();
    if (rounded >= std::numeric_limits<TCoord>::max()) return std::numeric_limits<TCoord>::max();
    return static_cast<TCoord>(rounded);
}

// Expects a resolved unit: an automatic metric unit would get three decimals here, so callers run
// ResolveAutoUnit first.
int DecimalsOf(TUnit U) {
    return (U == eMM || U == eCM || U == eM) ? 2 : 3;
}

double CoordToUnit(TCoord C, TUnit U) {
    switch (U) {
    case eMM:
        return CoordToMMs(C);
    case eIN:
        return CoordToInches(C);
    case eCM:
        return CoordToCMs(C);
    case eJKW:
        return CoordToJkws(C);
    case eM:
        return CoordToMs(C);
    default:
        return CoordToMils(C);
    }
}

// Trailing zeros go (while more than AKeep decimals remain), then a point left at the end.
QString TrimDecimals(QString S, int AKeep) {
    const qsizetype point = S.indexOf(u'.');
    // Without this exit a whole number such as "100" would lose its zeros. With a point, "2.000"
    // becomes "2" when AKeep is 0 and "2.00" when it is 2.
    if (point < 0) return S;
    while (S.endsWith(u'0') && (AKeep <= 0 || S.size() - point - 1 > AKeep))
        S.chop(1);
    if (S.endsWith(u'.')) S.chop(1);
    return S;
}

QString FormatCoord(TCoord C, TUnit U, int ADecimals, int AKeep, bool AWithUnit) {
    const TUnit unit = ResolveAutoUnit(C, U);
    QString text = TrimDecimals(QString::number(CoordToUnit(C, unit), 'f', ADecimals), AKeep);
    // A value that prints as zero has no sign.
    static const QRegularExpression negativeZero(QStringLiteral("^-[0.]*$"));
    if (negativeZero.match(text).hasMatch()) text.remove(0, 1);
    return AWithUnit ? text + UnitName(unit) : text;
}

TUnit UnitOf(int32_t AValue) {
    return (AValue >= eMil && AValue <= eAutoMetric) ? static_cast<TUnit>(AValue) : eMil;
}

// Upper-cases S and cuts it before the first of AUnits' names found.
template <size_t N> bool CutAtUnit(QString& S, const std::array<TUnit, N>& AUnits) {
    S = S.toUpper();
    // The order of AUnits decides, not the position in the text: for "5CM" the name "CM" has to be
    // tried before "M", which would leave "5C".
    for (TUnit unit : AUnits) {
        const qsizetype at = S.indexOf(UnitName(unit).toUpper());
        // An empty name is found at position 0 of any text and would cut everything away, so it is
        // skipped.
        if (!UnitName(unit).isEmpty() && at >= 0) {
            S = S.left(at);
            return true;
        }
    }
    return false;
}

} // namespace

double CoordToMils(TCoord C) {
    return RoundToDecimals(C / cMil, 3);
}
double CoordToJkws(TCoord C) {
    return RoundToDecimals(C / (10 * cMil), 3);
}
double CoordToInches(TCoord C) {
    return RoundToDecimals(C / (1000 * cMil), 3);
}
double CoordToMMs(TCoord C) {
    return RoundToDecimals(C * cInchPerMM / cMil, 5);
}
double CoordToCMs(TCoord C) {
    return RoundToDecimals(C * cInchPerMM / (10 * cMil), 5);
}
double CoordToMs(TCoord C) {
    return RoundToDecimals(C * cInchPerMM / (1000 * cMil), 5);
}

TCoord MilsToCoord(double M) {
    return ToCoord(M * cMil);
}
TCoord JkwsToCoord(double M) {
    return ToCoord(M * 10 * cMil);
}
TCoord InchesToCoord(double M) {
    return ToCoord(M * 1000 * cMil);
}
TCoord MMsToCoord(double M) {
    // One millimetre gives 393700.787, stored as 393701; CoordToMMs turns that back into 1 after
    // rounding to five decimals.
    return ToCoord(M * cMil / cInchPerMM);
}
TCoord CMsToCoord(double M) {
    return ToCoord(M * 10 * cMil / cInchPerMM);
}
TCoord MsToCoord(double M) {
    return ToCoord(M * 1000 * cMil / cInchPerMM);
}

QString UnitName(TUnit U) {
    return (U >= eMil && U <= eAutoMetric) ? QString::fromLatin1(cUnitNames[static_cast<size_t>(U)])
                                           : QString();
}

QString UnitDisplayName(TUnit U) {
    return (U >= eMil && U <= eAutoMetric) ? QString::fromLatin1(cUnitDisplayNames[static_cast<size_t>(U)])
                                           : QString();
}

TUnit ResolveAutoUnit(TCoord C, TUnit U) {
    // Widened first, because the magnitude of the lowest coordinate does not fit in TCoord.
    const int64_t size = std::abs(static_cast<int64_t>(C));
    // Inches start at 5000000, which is 500 mils or half an inch.
    if (U == eAutoImperial) return size >= 5000000 ? eIN : eMil;
    // Centimetres start at about 10 cm and metres at about 1 m; the larger limit must be tested
    // first.
    if (U == eAutoMetric) return size >= 393700787 ? eM : size >= 39370078 ? eCM : eMM;
    return U;
}

QString CoordUnitToString(TCoord C, TUnit U) {
    return FormatCoord(C, U, DecimalsOf(ResolveAutoUnit(C, U)), 0, true);
}

QString CoordUnitToStringNoUnit(TCoord C, TUnit U) {
    return FormatCoord(C, U, DecimalsOf(ResolveAutoUnit(C, U)), 0, false);
}

QString CoordUnitToStringFixedDecimals(TCoord C, TUnit U, int AFixedDecimals) {
    // AFixedDecimals is how many decimals survive trimming, not a padding width: 15000 in mils
    // with 2 gives "1.50mil", and with 5 still only "1.500mil".
    return FormatCoord(C, U, DecimalsOf(ResolveAutoUnit(C, U)), AFixedDecimals, true);
}

QString CoordUnitToStringWithAccuracy(TCoord ACoord, TUnit AUnit, int ARounding, int AFixedDecimals) {
    // A negative ARounding means two decimals. The conversion has already rounded the value, to
    // three decimals for imperial units and five for metric ones, so a larger ARounding adds only
    // zeros.
    return FormatCoord(ACoord, AUnit, ARounding < 0 ? 2 : ARounding, AFixedDecimals, true);
}

bool ExtractValueAndUnitFromString(const QString& AInString, TUnit ADefaultUnit, QString& AValue,
                                   TUnit& AUnit) {
    AValue = AInString;
    // When no unit name is found the caller gets the text unchanged and a concrete unit, mils or
    // millimetres in place of an automatic one.
    AUnit = ADefaultUnit == eAutoImperial ? eMil : ADefaultUnit == eAutoMetric ? eMM : ADefaultUnit;
    const QString upper = AInString.toUpper();
    // Names are tried in table order, so "mil", "mm" and "cm" come before the bare "m" that each
    // of them contains. A match returns the upper-cased text before it: "2.5mm" gives "2.5" and
    // eMM.
    for (int u = eMil; u <= eAutoMetric; ++u) {
        const QString name = UnitName(static_cast<TUnit>(u)).toUpper();
        const qsizetype at = name.isEmpty() ? -1 : upper.indexOf(name);
        if (at < 0) continue;
        AValue = upper.left(at);
        AUnit = static_cast<TUnit>(u);
        return true;
    }
    return false;
}

bool StringToCoordUnit(const QString& S, TCoord& C, TUnit ADefaultUnit) {
    QString text = S;
    text.remove(u' ');
    // An empty text or one that starts with an ASCII letter sets C to 0; a number that fails the
    // later check leaves C as it was.
    if (text.isEmpty() || (text[0].unicode() < 128 && text[0].isLetter())) {
        C = 0;
        return false;
    }
    QString value;
    TUnit unit;
    if (!ExtractValueAndUnitFromString(text, ADefaultUnit, value, unit)) {
        value = text;
        // The default may still be automatic here: the switch below reads eAutoMetric as
        // millimetres and lets eAutoImperial fall to mils.
        unit = ADefaultUnit;
    }
    // Only a plain decimal number: no exponent, no "inf" or "nan", no grouping.
    static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    // The whole text must match: "5.", ".5" and "+5" pass, while "5e3" and "1,5" do not.
    bool ok = number.match(value).hasMatch();
    const double m = ok ? value.toDouble(&ok) : 0;
    if (!ok) return false;
    switch (unit) {
    case eMM:
    case eAutoMetric:
        C = MMsToCoord(m);
        break;
    case eIN:
        C = InchesToCoord(m);
        break;
    case eCM:
        C = CMsToCoord(m);
        break;
    case eJKW:
        C = JkwsToCoord(m);
        break;
    case eM:
        C = MsToCoord(m);
        break;
    default:
        C = MilsToCoord(m);
        break;
    }
    return true;
}

bool MetricString(QString& S, TUnit) {
    return CutAtUnit(S, std::array<TUnit, 4>{eMM, eCM, eM, eAutoMetric});
}

bool ImperialString(QString& S, TUnit) {
    return CutAtUnit(S, std::array<TUnit, 4>{eMil, eIN, eJKW, eAutoImperial});
}

QString GetStateString_Location(const TLocation& N) {
    return QStringLiteral("(%1,%2)").arg(N.X).arg(N.Y);
}

QString GetStateString_LocationUnit(const TLocation& N, TUnit U) {
    // The text is cut to 255 characters, which GetDisplayStringFromLocation does not do.
    return (u'(' + CoordUnitToString(N.X, U) + u',' + CoordUnitToString(N.Y, U) + u')').left(255);
}

QString GetDisplayStringFromLocation(const TLocation& ALocation, TUnit AUnit) {
    return QStringLiteral("(%1,%2)").arg(CoordUnitToString(ALocation.X, AUnit),
                                         CoordUnitToString(ALocation.Y, AUnit));
}

namespace {

// The preferences' default unit; mils when the server has no preferences to give.
TUnit DefaultUnitOf(ISch_ServerInterface* AServer) {
    const InterfacePtr<ISch_Preferences> preferences = AServer->GetState_SchPreferences();
    return preferences ? UnitOf(preferences->Get_DefaultUnit()) : eMil;
}

} // namespace

TUnit GetCurrentDocumentUnit() {
    const InterfacePtr<ISch_ServerInterface> server = SchServer();
    if (!server) return eMil;
    TUnit unit = DefaultUnitOf(server.Get());
    // The current document's unit wins over the preferences, which count only when no document is
    // current.
    if (const InterfacePtr<ISch_Document> document = server->GetCurrentSchDocument())
        unit = UnitOf(document->GetState_Unit());
    return unit;
}

TUnitSystem GetCurrentDocumentUnitSystem() {
    const InterfacePtr<ISch_ServerInterface> server = SchServer();
    if (!server) return eImperial;
    const InterfacePtr<ISch_Preferences> preferences = server->GetState_SchPreferences();
    TUnitSystem system = preferences ? preferences->Get_DefaultUnitSystem() : eImperial;
    if (const InterfacePtr<ISch_Document> document = server->GetCurrentSchDocument())
        system = document->GetState_UnitSystem();
    // A value other than eMetric is answered as eImperial, so callers see just these two.
    return system == eMetric ? eMetric : eImperial;
}

TUnit GetSchObjectOwnerDocumentUnit(ISch_BasicContainer* AObject) {
    if (AObject)
        if (const InterfacePtr<ISch_Document> document = AObject->GetState_OwnerSchDocument())
            return UnitOf(document->GetState_Unit());
    // Without an owner document the preferences decide; the current document is not consulted.
    const InterfacePtr<ISch_ServerInterface> server = SchServer();
    return server ? DefaultUnitOf(server.Get()) : eMil;
}

void GetWholeAndFractionalPart_JKW2004SP2_To_JKW2004SP1(TCoord ACoord, TCoord& AWholePart,
                                                        TCoord& AFractionalPart) {
    // Division truncates toward zero, so both parts carry the sign: -250000 gives -2 and -50000,
    // which the reverse conversion adds up again.
    AWholePart = ACoord / 100000;
    AFractionalPart = ACoord % 100000;
}

TCoord GetCoord_JKW2004SP1_To_JKW2004SP2(TCoord AWholePart, TCoord AFractionalPart) {
    // Computed in long double so that a large whole part is clamped by ToCoord instead of
    // overflowing.
    return ToCoord(static_cast<long double>(AWholePart) * 100000 + AFractionalPart);
}

namespace {

// |AValue| / AGridSize rounded up (AUp) or down, times the grid, with AValue's sign.
TCoord AlignMagnitude(TCoord AValue, TCoord AGridSize, bool AUp) {
    if (AGridSize <= 0) return AValue;
    const int64_t size = std::abs(static_cast<int64_t>(AValue));
    // Working on the magnitude makes up mean away from zero: with a grid of 10, 23 goes to 30 or
    // 20 and -23 to -30 or -20.
    const int64_t steps = size / AGridSize + ((AUp && size % AGridSize) ? 1 : 0);
    return ToCoord(static_cast<long double>(steps * AGridSize * (AValue < 0 ? -1 : 1)));
}

} // namespace

TCoord AlignToGridIncrease(TCoord AValue, TCoord AGridSize) {
    return AlignMagnitude(AValue, AGridSize, true);
}

TCoord AlignToGridDecrease(TCoord AValue, TCoord AGridSize) {
    return AlignMagnitude(AValue, AGridSize, false);
}

TCoord AlignToGridClosest(TCoord AValue, TCoord AGridSize) {
    if (AGridSize <= 0) return AValue;
    // Floor division, then the nearer of the two neighbours; a tie goes to the even step.
    int64_t steps = AValue / AGridSize;
    int64_t rest = AValue % AGridSize;
    // C++ remainders take the sign of the value, so a negative one is shifted into 0 to AGridSize
    // - 1. For -23 on a grid of 10 this gives step -3 and rest 7, which rounds up to -20.
    if (rest < 0) {
        rest += AGridSize;
        --steps;
    }
    // On a grid of 10, 25 goes to 20 and 35 to 40.
    if (2 * rest > AGridSize || (2 * rest == AGridSize && (steps & 1))) ++steps;
    return ToCoord(static_cast<long double>(steps * AGridSize));
}

} // namespace sch
