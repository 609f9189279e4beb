/*
 * Converts between board coordinates and mils, millimetres, text and areas, and builds angle, fill
 * corner, zoom rectangle and dimension text routines beside that. Coordinates become text by a
 * conversion to the unit and LengthText, which trims zeros and adds the suffix. Text becomes a
 * coordinate by cutting the unit, reading the leading number and rounding through ToCoord. The
 * number of decimals is shared state, loaded from the options on first use, so a call to
 * SetUnitPrecision affects later rounded conversions and texts throughout the module.
 */
#include "rtl/pcb/RT_PCBUnits.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include <QRegularExpression>

#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/idl/HostServiceInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/pcb/RT_PCBLayer.h"
#include "rtl/pcb/RT_PCBProcs.h"
#include "rtl/workspace/RT_Workspace.h"

namespace {

// Coordinates per mil, so an int32_t reaches about 214748 mils either side of zero.
constexpr double cUnitsPerMil = 10000.0;
constexpr double cMMPerMil = 0.0254;

// The digits feed the text and the factors feed the rounding. Each factor must stay ten to the
// power of its digits, which is why SetUnitPrecision changes them in pairs.
struct TPrecision {
    int MetricDigits = 5;
    double MetricFactor = 100000.0;
    int ImperialDigits = 3;
    double ImperialFactor = 1000.0;
};

// False requests a read at the next use; DeferUnitPrecisionOptions relies on this to have the
// options fetched again.
bool gPrecisionRead = false;

TPrecision& Precision() {
    static TPrecision precision;
    if (!gPrecisionRead) {
        // Set before the read, because the read calls SetUnitPrecision, which comes back here;
        // with the flag still false the calls would never end.
        gPrecisionRead = true;
        ReadUnitPrecisionOptions();
    }
    return precision;
}

// Round half to even (the default rounding mode).
double RoundEven(double V) {
    return std::nearbyint(V);
}

// Splits off the whole part and rounds only the fraction: 12.3456 with factor 1000 gives 12 +
// 346/1000 = 12.346.
double RoundToDigits(double V, double Factor) {
    const double t = std::trunc(V);
    return t + RoundEven(Factor * (V - t)) / Factor;
}

int32_t ToCoord(double V) {
    const double r = RoundEven(V);
    // The negated comparison also catches NaN, which then gives the minimum. Values out of range
    // stop at the ends of int32_t, since casting them would be undefined.
    if (!(r >= std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (r > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(r);
}

QString WithoutTrailingZeros(QString S) {
    // Without a point the zeros belong to the number: "100" must stay, while "12.500" becomes
    // "12.5" and "12.000" becomes "12".
    if (!S.contains(u'.')) return S;
    while (S.endsWith(u'0'))
        S.chop(1);
    if (S.endsWith(u'.')) S.chop(1);
    return S;
}

QString LengthText(double Value, int Digits, TUnit U) {
    return WithoutTrailingZeros(QString::number(Value, 'f', std::max(0, Digits))) +
           (U == eImperial ? QStringLiteral("mil") : QStringLiteral("mm"));
}

// The number at the start of S, as far as it reads (0 when none).
double LeadingNumber(const QString& S, bool* Whole = nullptr) {
    // Accepts a sign, digits with an optional point, and an exponent; "12.5abc" reads as 12.5 with
    // Whole set to false.
    static const QRegularExpression number(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?)"));
    const QRegularExpressionMatch m = number.match(S);
    if (Whole) *Whole = m.hasMatch() && m.capturedLength() == S.size();
    return m.hasMatch() ? m.captured().toDouble() : 0.0;
}

QString WithoutBlanks(QString S) {
    return S.remove(u' ');
}

// Into 0..360 by whole turns: above 360 comes down to at most 360, below 0 up to at least 0.
double WrapAngle(double Angle) {
    // Exactly 360 is kept and not turned into 0; 720 comes down to 360, and -90 goes up to 270.
    if (Angle > 360.0) Angle -= 360.0 * std::ceil((Angle - 360.0) / 360.0);
    if (Angle < 0.0) Angle += 360.0 * std::ceil(-Angle / 360.0);
    return Angle;
}

enum TCorner { cBL, cTL, cTR, cBR };

// Finds one corner of a text or fill and turns it about the centre by the object's rotation. On
// false, for a missing server or any other kind of object, X and Y are left as they were.
bool FillCorner(void* P, int32_t ExpandBy, TCorner Corner, int32_t& X, int32_t& Y) {
    const InterfacePtr<IPCB_ServerInterface> server = PCBServer();
    if (!server) return false;
    InterfacePtr<IPCB_RectangularPrimitive> rect;
    if (!Supports(server->ObjectSupports(P, IPCB_RectangularPrimitive::IID), rect)) return false;
    const TObjectId kind = rect->GetState_ObjectID();
    if (kind != eTextObject && kind != eFillObject) return false;
    const int32_t x1 = rect->GetState_X1Location(), y1 = rect->GetState_Y1Location();
    const int32_t x2 = rect->GetState_X2Location(), y2 = rect->GetState_Y2Location();
    const int32_t cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
    // The expansion comes before the turn, so it runs along the object's own sides and not along
    // the board's axes.
    switch (Corner) {
    case cBL:
        X = x1 - ExpandBy, Y = y1 - ExpandBy;
        break;
    case cTL:
        X = x1 - ExpandBy, Y = y2 + ExpandBy;
        break;
    case cTR:
        X = x2 + ExpandBy, Y = y2 + ExpandBy;
        break;
    case cBR:
        X = x2 + ExpandBy, Y = y1 - ExpandBy;
        break;
    }
    RotateCoordsAroundXY(X, Y, cx, cy, rect->GetState_Rotation());
    return true;
}

// Failure gives 0, which is also a valid coordinate.
int32_t FillCornerX(void* P, int32_t ExpandBy, TCorner Corner) {
    int32_t x = 0, y = 0;
    return FillCorner(P, ExpandBy, Corner, x, y) ? x : 0;
}

int32_t FillCornerY(void* P, int32_t ExpandBy, TCorner Corner) {
    int32_t x = 0, y = 0;
    return FillCorner(P, ExpandBy, Corner, x, y) ? y : 0;
}

} // namespace

void SetUnitPrecision(int Unit, int Digits) {
    // Loads pending options first; otherwise a later use would read them and overwrite the digits
    // set here.
    TPrecision& p = Precision();
    if (Unit == eMetric) {
        // Requests outside the range are pulled to its nearer end, so 7 metric digits become 5.
        // Rounding the power makes the factor an exact whole number.
        p.MetricDigits = std::clamp(Digits, 3, 5);
        p.MetricFactor = std::round(std::pow(10.0, p.MetricDigits));
    } else if (Unit == eImperial) {
        p.ImperialDigits = std::clamp(Digits, 3, 4);
        p.ImperialFactor = std::round(std::pow(10.0, p.ImperialDigits));
    } else {
        PCB_ASSERTION_FAILURE(QStringLiteral("Unexpected Unit"));
    }
}

int UnitPrecision(TUnit Unit) {
    return Unit == eMetric ? Precision().MetricDigits : Precision().ImperialDigits;
}

QString GetIniFileName() {
    QString folder = SpecialFolder_VarnoxApplicationData();
    if (!folder.endsWith(u'/')) folder += u'/';
    return folder + QStringLiteral("TRACKWELL.INI");
}

void DeferUnitPrecisionOptions() {
    gPrecisionRead = false;
}

void ReadUnitPrecisionOptions() {
    // Five digits hold when the client, the options manager or the reader is missing.
    int metric = 5;
    if (const InterfacePtr<IClient> client = Client()) {
        if (const InterfacePtr<IOptionsManager> options = client->GetOptionsManager())
            if (const InterfacePtr<IOptionsReader> reader =
                    options->GetOptionsReader(QStringLiteral("Trackwell"), GetIniFileName()))
                metric = reader->ReadInteger(QStringLiteral("SystemOptions"),
                                             QStringLiteral("FractionalDigits_mm"), 5);
    }
    // Each read puts imperial back to 3 digits, so an earlier SetUnitPrecision for it does not
    // survive.
    SetUnitPrecision(eImperial, 3);
    SetUnitPrecision(eMetric, metric);
}

double RealToMils(double C) {
    return C / cUnitsPerMil;
}

double RealToMMs(double C) {
    return C * cMMPerMil / cUnitsPerMil;
}

// Rounds to the module's precision, so the way back need not give the same coordinate: at three
// decimals 12346 becomes 1.235 mil, which returns as 12350.
double CoordToMils(int32_t C) {
    return RoundToDigits(C / cUnitsPerMil, Precision().ImperialFactor);
}

double CoordToMMs(int32_t C) {
    return RoundToDigits(C * cMMPerMil / cUnitsPerMil, Precision().MetricFactor);
}

double CoordToMMs_FullPrecision(int32_t C) {
    return C * cMMPerMil / cUnitsPerMil;
}

int32_t MilsToCoord(double M) {
    return ToCoord(M * cUnitsPerMil);
}

// One millimetre is about 393700.79 units and gives 393701.
int32_t MMsToCoord(double M) {
    return ToCoord(M * cUnitsPerMil / cMMPerMil);
}

double MilsToRealCoord(double M) {
    return M * cUnitsPerMil;
}

double MMsToRealCoord(double M) {
    return M * cUnitsPerMil / cMMPerMil;
}

int32_t MMsToCoordPCB(double M) {
    return MMsToCoord(M);
}

// Trailing zeros are cut: 15000 reads "1.5mil", and 10000 reads "0.0254mm" at five metric digits.
QString CoordToDistanceText(int32_t C, bool Imperial) {
    // Mils always at three decimals, whatever the imperial precision of the module.
    return Imperial ? LengthText(RoundToDigits(C / cUnitsPerMil, 1000.0), 3, eImperial)
                    : LengthText(CoordToMMs(C), Precision().MetricDigits, eMetric);
}

// Imperial goes in as the unit assumed for a bare number and comes out as the unit used.
void DistanceTextToCoord(const QString& S, int32_t& C, bool& Imperial) {
    TUnit unit = Imperial ? eImperial : eMetric;
    StringToCoordUnit(S, C, unit);
    Imperial = unit == eImperial;
}

bool StripMetricSuffix(QString& S, bool DefaultImperial) {
    return MetricString(S, DefaultImperial ? eImperial : eMetric);
}

bool StripImperialSuffix(QString& S, bool DefaultImperial) {
    return ImperialString(S, DefaultImperial ? eImperial : eMetric);
}

// Cuts S where First occurs, else where Second occurs, and drops all that follows; the result
// tells whether it was First. With neither present, FallBack decides. S comes back in upper case
// even when nothing is cut, so "1e3" becomes "1E3".
static bool UnitString(QString& S, const QString& First, const QString& Second, bool FallBack) {
    S = S.toUpper();
    int at = S.indexOf(First);
    if (at >= 0) {
        S.truncate(at);
        return true;
    }
    at = S.indexOf(Second);
    if (at >= 0) {
        S.truncate(at);
        return false;
    }
    return FallBack;
}

bool MetricString(QString& S, TUnit DefaultUnits) {
    return UnitString(S, QStringLiteral("MM"), QStringLiteral("MIL"), DefaultUnits == eMetric);
}

bool ImperialString(QString& S, TUnit DefaultUnits) {
    return UnitString(S, QStringLiteral("MIL"), QStringLiteral("MM"), DefaultUnits == eImperial);
}

void StringToCoordUnit(QString S, int32_t& C, TUnit& U) {
    C = 0;
    S = WithoutBlanks(S);
    // An empty text or one that begins with a letter holds no number to read: C stays 0 and U
    // keeps the caller's unit.
    if (S.isEmpty() || (S[0].unicode() < 128 && S[0].isLetter())) return;
    if (MetricString(S, U)) {
        // Only the start has to be a number, so "12x" reads as 12, unlike in StringToRealUnit.
        C = MMsToCoord(LeadingNumber(S));
        U = eMetric;
    } else {
        C = MilsToCoord(LeadingNumber(S));
        U = eImperial;
    }
}

void StringToRealUnit(QString S, double& R, TUnit& U) {
    R = 0;
    S = WithoutBlanks(S);
    if (S.isEmpty() || (S[0].unicode() < 128 && S[0].isLetter())) return;
    const bool metric = MetricString(S, U);
    bool whole = false;
    const double value = LeadingNumber(S, &whole);
    // What is left of the unit must be a number as a whole, or R stays 0. The unit is set all the
    // same: "12xmm" gives 0 and metric.
    if (whole) R = metric ? MMsToRealCoord(value) : MilsToRealCoord(value);
    U = metric ? eMetric : eImperial;
}

QString CoordUnitToString(int32_t C, TUnit U) {
    return U == eImperial ? LengthText(CoordToMils(C), Precision().ImperialDigits, U)
                          : LengthText(CoordToMMs(C), Precision().MetricDigits, U);
}

QString RealUnitToString(double R, TUnit U) {
    return RealUnitToStringExtraDigits(R, U, 0);
}

// The value is not rounded to the module's precision beforehand, so the extra decimals show real
// digits and not just zeros.
QString RealUnitToStringExtraDigits(double R, TUnit U, int ExtraDigits) {
    return U == eImperial ? LengthText(RealToMils(R), Precision().ImperialDigits + ExtraDigits, U)
                          : LengthText(RealToMMs(R), Precision().MetricDigits + ExtraDigits, U);
}

QString SqrCoordToUnitString(long double Area, TUnit U, int DecDigits) {
    // Converts by way of the side of an equal square, so the length conversions and their rounding
    // apply: 1e10 has the side 100000, which is 10 mils, and reads "100 sq. mils" with three
    // digits. A negative area counts as 0.
    const int32_t side = ToCoord(static_cast<double>(std::sqrt(std::max<long double>(Area, 0))));
    const double converted = U == eImperial ? CoordToMils(side) : CoordToMMs(side);
    // Under the 'g' format DecDigits counts significant digits, not decimals.
    return QString::number(converted * converted, 'g', std::max(1, DecDigits)) +
           (U == eImperial ? QStringLiteral(" sq. mils") : QStringLiteral(" sq. mm"));
}

long double UnitStrToSqrCoords(QString S, TUnit U) {
    // Without blanks, the "sq. mils" written by SqrCoordToUnitString matches the form tested
    // below. The match is case-sensitive, and a unit found in the text overrides U.
    S = WithoutBlanks(S);
    bool imperial = U == eImperial;
    if (S.contains(QStringLiteral("sq.mils"))) {
        S.remove(QStringLiteral("sq.mils"));
        imperial = true;
    } else if (S.contains(QStringLiteral("sq.mm"))) {
        S.remove(QStringLiteral("sq.mm"));
        imperial = false;
    }
    bool ok = false;
    const double value = S.toDouble(&ok);
    // Text that is no number, or a value of zero or less, gives the area 0. The text "100" in mils
    // has the side 10, or 100000 units, and returns 1e10.
    const double side = std::sqrt(ok && value > 0 ? value : 0.0);
    const long double k = imperial ? MilsToCoord(side) : MMsToCoord(side);
    return k * k;
}

QString GetStringFromRealEx(double N) {
    return QString::asprintf("%.*f", 2, N);
}

bool CoordsEqual(double c1, double c2) {
    // A difference of NaN fails the comparison, so NaN equals nothing, itself included.
    return std::fabs(c1 - c2) <= 0.0001;
}

QString UnitToString(int U) {
    if (U == eMetric) return QStringLiteral("Metric (mm)");
    if (U == eImperial) return QStringLiteral("Imperial (mil)");
    return QString();
}

// Only the full metric text, in upper or lower case, gives metric; anything else counts as
// imperial.
TUnit StringToUnit(const QString& S) {
    return S.toUpper() == QLatin1String("METRIC (MM)") ? eMetric : eImperial;
}

// The position is the TShape value, since StringToShape casts the index. The bound of 10 in both
// routines must follow the table's length.
static const char* const cShapeNames[] = {
    "NoShape", "Round",      "Rectangular", "Octagonal",   "Circle",
    "Arc",     "Terminator", "RoundRect",   "RotatedRect", "Rounded Rectangular"};

QString ShapeToString(int S) {
    return S >= 0 && S < 10 ? QString::fromLatin1(cShapeNames[S]) : QString();
}

TShape StringToShape(const QString& S) {
    const QString upper = S.toUpper();
    for (int i = 0; i < 10; ++i)
        if (upper == QString::fromLatin1(cShapeNames[i]).toUpper()) return static_cast<TShape>(i);
    return eNoShape;
}

QString DisplayModeToName(int DisplayMode) {
    static const char* const names[] = {"Solid", "Transparent", "Wireframe", "Hidden", "Not Assigned"};
    return DisplayMode >= 0 && DisplayMode < 5 ? QString::fromLatin1(names[DisplayMode]) : QString();
}

// The angle is wrapped first, so -90 becomes 270 and gives about 4.712. Infinities and NaN go back
// unchanged.
double Degrees2Radians(double Angle) {
    if (!std::isfinite(Angle)) return Angle;
    return WrapAngle(Angle) * std::numbers::pi / 180.0;
}

void NormalizeAngle(double& Angle) {
    if (!std::isfinite(Angle)) return;
    // Above 720 the whole turns are removed at once, so 1080 becomes 0, whereas 720 itself goes to
    // WrapAngle and becomes 360.
    if (Angle > 720.0) Angle -= 360.0 * std::trunc(Angle / 360.0);
    Angle = WrapAngle(Angle);
}

// A positive angle turns from the x axis towards the y axis: (10, 0) about the origin by 90
// becomes (0, 10).
void RotateCoordsAroundXY(int32_t& x, int32_t& y, int32_t Xr, int32_t Yr, double Angle) {
    NormalizeAngle(Angle);
    // Two int32_t values can differ by more than an int32_t holds, hence the 64 bits.
    const int64_t px = static_cast<int64_t>(x) - Xr;
    const int64_t py = static_cast<int64_t>(y) - Yr;
    int64_t rx = px, ry = py;
    // Quarter turns only swap and negate whole numbers, so they need no rounding.
    if (Angle == 90.0) {
        rx = -py;
        ry = px;
    } else if (Angle == 180.0) {
        rx = -px;
        ry = -py;
    } else if (Angle == 270.0) {
        rx = py;
        ry = -px;
    } else if (Angle != 0.0) {
        const double a = Angle * std::numbers::pi / 180.0;
        rx = static_cast<int64_t>(std::llround(px * std::cos(a) - py * std::sin(a)));
        ry = static_cast<int64_t>(std::llround(py * std::cos(a) + px * std::sin(a)));
    }
    x = static_cast<int32_t>(rx + Xr);
    y = static_cast<int32_t>(ry + Yr);
}

int32_t GetFillBLX(void* P, int32_t ExpandBy) {
    return FillCornerX(P, ExpandBy, cBL);
}
int32_t GetFillBLY(void* P, int32_t ExpandBy) {
    return FillCornerY(P, ExpandBy, cBL);
}
int32_t GetFillTLX(void* P, int32_t ExpandBy) {
    return FillCornerX(P, ExpandBy, cTL);
}
int32_t GetFillTLY(void* P, int32_t ExpandBy) {
    return FillCornerY(P, ExpandBy, cTL);
}
int32_t GetFillTRX(void* P, int32_t ExpandBy) {
    return FillCornerX(P, ExpandBy, cTR);
}
int32_t GetFillTRY(void* P, int32_t ExpandBy) {
    return FillCornerY(P, ExpandBy, cTR);
}
int32_t GetFillBRX(void* P, int32_t ExpandBy) {
    return FillCornerX(P, ExpandBy, cBR);
}
int32_t GetFillBRY(void* P, int32_t ExpandBy) {
    return FillCornerY(P, ExpandBy, cBR);
}

void FindZoomRect(const TCoordRect& FarRect, const TCoordRect& CloseRect, TCoordRect& ZoomRect) {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    // ZoomRect is left untouched here, so the caller must have given it a value beforehand.
    if (!workspace || !workspace->DM_FocusedProject()) return;
    // A zoom precision of 80 gives the factor 0.2; 100 gives 0, which yields CloseRect unchanged.
    const double f = (100 - workspace->DM_NavigationZoomPrecision()) / 100.0;
    FindZoomRectWithFactor(FarRect, CloseRect, ZoomRect, f);
}

// Widens CloseRect to at least the share F of Far's size, then shifts the result towards Far where
// it sticks out. ZoomRect is written before Far is read, so the two must not be the same object.
void FindZoomRectWithFactor(const TCoordRect& Far, const TCoordRect& CloseRect, TCoordRect& ZoomRect,
                            double F) {
    ZoomRect = CloseRect;
    if (F == 0) return;
    const int64_t h = std::llround(F * (static_cast<int64_t>(Far.top) - Far.bottom));
    const int64_t w = std::llround(F * (static_cast<int64_t>(Far.right) - Far.left));
    struct TWide {
        int64_t left, bottom, right, top;
    };
    // Adds a margin of a tenth of that share on each side. The 64-bit edges can pass the int32_t
    // range and are clamped only at the end.
    const TWide z0{ZoomRect.left - w / 10, ZoomRect.bottom - h / 10, ZoomRect.right + w / 10,
                   ZoomRect.top + h / 10};
    const int64_t cx = z0.left / 2 + z0.right / 2;
    const int64_t cy = z0.top / 2 + z0.bottom / 2;
    const int64_t W = std::max<int64_t>(std::llabs(z0.right - z0.left), w);
    const int64_t H = std::max<int64_t>(std::llabs(z0.bottom - z0.top), h);
    TWide c{cx - W / 2, cy - H / 2, cx + W / 2, cy + H / 2};
    const bool inside =
        c.left >= Far.left && c.right <= Far.right && c.bottom >= Far.bottom && c.top <= Far.top;
    if (!inside) {
        // With Far 0..1000, CloseRect 10..30 and F 0.2, the share is 200, z0 is -10..50 and c is
        // -80..120. The left edge moves to -10, not 0, because z0 must stay in view, and the right
        // edge follows to 190 to keep the width. The other three sides work alike, each on the
        // values left by the one before.
        if (c.left < Far.left) {
            c.left = std::min<int64_t>(Far.left, z0.left);
            c.right = std::max<int64_t>(std::min<int64_t>(c.left + W, Far.right), z0.right);
        }
        if (c.right > Far.right) {
            c.right = std::max<int64_t>(Far.right, z0.right);
            c.left = std::min<int64_t>(std::max<int64_t>(c.right - W, Far.left), z0.left);
        }
        if (c.bottom < Far.bottom) {
            c.bottom = std::min<int64_t>(Far.bottom, z0.bottom);
            c.top = std::max<int64_t>(std::min<int64_t>(c.bottom + H, Far.top), z0.top);
        }
        if (c.top > Far.top) {
            c.top = std::max<int64_t>(Far.top, z0.top);
            c.bottom = std::min<int64_t>(std::max<int64_t>(c.top - H, Far.bottom), z0.bottom);
        }
    }
    const auto clamp32 = [](int64_t v) {
        return static_cast<int32_t>(
            std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    };
    ZoomRect = TCoordRect{clamp32(c.left), clamp32(c.bottom), clamp32(c.right), clamp32(c.top)};
}

QString AngleToFormattedString(double TextValue, const QString& TextFormat, TDimensionUnit TextDimensionUnit,
                               int TextPrecision, const QString& TextPrefix, const QString& TextSuffix,
                               bool) {
    const QChar degree(0x00B0);
    const int precision = std::max(0, TextPrecision);
    QString text;
    if (TextDimensionUnit == eRadians) {
        // An empty format suppresses the number, so only prefix and suffix remain.
        if (!TextFormat.isEmpty())
            text = QString::number(TextValue * std::numbers::pi / 180.0, 'f', precision);
    } else if (!TextFormat.isEmpty()) {
        // The remainder is multiplied by 60 twice: 30.5125 splits into 30 degrees, 30 minutes and
        // 45 seconds.
        const double d = std::trunc(TextValue);
        const double m = (TextValue - d) * 60.0;
        const double mi = std::trunc(m);
        const double s = (m - mi) * 60.0;
        const QString degrees = QString::number(static_cast<int64_t>(d));
        const QString minutes = QStringLiteral("%1").arg(static_cast<int64_t>(mi), 2, 10, QLatin1Char('0'));
        if (TextFormat == QLatin1String("10")) {
            text = degrees;
        } else if (TextFormat == QLatin1String("10*10*")) {
            text = degrees + degree + minutes + u'\'';
        } else if (TextFormat == QLatin1String("10*10*10**")) {
            QString seconds = QString::number(s, 'f', precision);
            // A point at index 1 means a single digit before it, so "5.25" becomes "05.25", in
            // line with the two-digit minutes.
            if (seconds.indexOf(u'.') == 1) seconds.prepend(u'0');
            text = degrees + degree + minutes + u'\'' + seconds + QStringLiteral("''");
        } else {
            text = degrees + degree;
        }
    }
    return TextPrefix + text + TextSuffix;
}

QString DistanceToFormattedString(double TextValue, const QString& TextFormat,
                                  TDimensionUnit TextDimensionUnit, int TextPrecision,
                                  const QString& TextPrefix, const QString& TextSuffix, TUnit DisplayUnit,
                                  int DimensionKind, bool UseTTFonts) {
    TDimensionUnit unit = TextDimensionUnit;
    // The automatic unit has to be settled before the switch, which has no case for it.
    if (unit == eAutomaticUnit) unit = DisplayUnit == eMetric ? eMillimeters : eMils;
    // Going through a whole coordinate and CoordToMils or CoordToMMs rounds to the module's
    // precision before TextPrecision applies: at three decimals 12346 shows as 1.2350 mil with
    // TextPrecision 4.
    const int32_t coord = ToCoord(TextValue);
    double value = 0;
    QString unitText;
    switch (unit) {
    case eMils:
        value = CoordToMils(coord), unitText = QStringLiteral("mil");
        break;
    case eInches:
        value = CoordToMils(coord) / 1000.0, unitText = QStringLiteral("in");
        break;
    case eMillimeters:
        value = CoordToMMs(coord), unitText = QStringLiteral("mm");
        break;
    case eCentimeters:
        value = CoordToMMs(coord) / 10.0, unitText = QStringLiteral("cm");
        break;
    default:
        break;
    }
    const QString number = QString::number(value, 'f', std::max(0, TextPrecision));
    QString text;
    // A format other than these three leaves the text empty.
    if (TextFormat == QLatin1String("10"))
        text = number;
    else if (TextFormat == QLatin1String("10mil"))
        text = number + unitText;
    else if (TextFormat == QLatin1String("10 (mil)"))
        text = number + QStringLiteral(" (") + unitText + u')';
    const bool diameter =
        DimensionKind == eLinearDiameterDimension || DimensionKind == eRadialDiameterDimension;
    QString prefix = TextPrefix;
    if (diameter && IsLocaleLanguageAsian() && UseTTFonts) {
        // U+03A6 and a blank take the place of the prefix's first two characters, so "ø R" becomes
        // "Φ R". A prefix that starts above 248, the code of ø, is kept as given.
        if (TextPrefix.isEmpty() || TextPrefix[0].unicode() <= 248)
            prefix = QString(QChar(0x03A6)) + u' ' + TextPrefix.mid(2);
    } else if (diameter) {
        prefix = QString(QChar(0x00F8)) + u' ';
    }
    return prefix + text + TextSuffix;
}
