// Units, coordinate texts, angles and dimension texts, with the precisions read from
// "TRACKWELL.INI" through the options manager.
#include <limits>
#include <numbers>

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <gtest/gtest.h>

#include "platform/IniFiles.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/WorkspaceInterfacesStubs.h"
#include "rtl/options/OptionsManager.h"
#include "rtl/pcb/RT_PCBLayer.h"
#include "rtl/pcb/RT_PCBUnits.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/fakes/editors/FakeEditorServers.h"

// Precisions back to their start values after each test.
class PCBUnits : public ::testing::Test {
protected:
    // The precisions are shared by the whole module, so they are set before each test instead of
    // being inherited from the one that ran earlier.
    void SetUp() override {
        SetUnitPrecision(eImperial, 3);
        SetUnitPrecision(eMetric, 5);
    }
    // Runs after a failed ASSERT too, so a test that installs a client or changes a precision
    // needs no clean-up of its own for either.
    void TearDown() override {
        SetClient(nullptr);
        SetUp();
    }
};

namespace {

// A workspace whose focused project navigates with the given zoom precision.
class TZoomWorkspace : public TInterfacedObject<IWorkspaceStub> {
public:
    explicit TZoomWorkspace(int32_t APrecision)
        : FPrecision(APrecision) {}
    InterfacePtr<IProject> DM_FocusedProject() override { return FProject; }
    int32_t DM_NavigationZoomPrecision() override { return FPrecision; }

private:
    // Adds nothing to the stub; it exists so that DM_FocusedProject has a project to hand out,
    // kept alive by FProject.
    class TProject : public TInterfacedObject<IProjectStub> {};
    InterfacePtr<IProject> FProject{new TProject};
    int32_t FPrecision;
};

} // namespace

TEST_F(PCBUnits, ZoomRectangleKeptInsideTheBoard) {
    const TCoordRect board{0, 0, 1000, 1000};
    // Start values that none of the expected zooms share, so a call that writes nothing can be
    // told from one that does.
    TCoordRect zoom{1, 2, 3, 4};
    FindZoomRect(board, TCoordRect{100, 100, 200, 200}, zoom);
    EXPECT_EQ(zoom, (TCoordRect{1, 2, 3, 4})) << "without a workspace nothing changes";

    // The override outlives the test unless it is lifted, and TearDown does not touch it; hence
    // the reset straight after the one call that needs it.
    rt_workspace_testing::SetWorkspaceOverride(InterfacePtr<IWorkspace>(new TZoomWorkspace(50)));
    FindZoomRect(board, TCoordRect{100, 100, 200, 200}, zoom);
    rt_workspace_testing::SetWorkspaceOverride(nullptr);
    // A window of 500 centred on the object's 150 would span -100 to 400; moved by 100 it starts
    // at the board's edge and keeps its size.
    EXPECT_EQ(zoom, (TCoordRect{0, 0, 500, 500})) << "shifted to the board's corner";

    // The object is as wide as a tenth of the board, 1000, and still comes back with 100 to spare
    // on each side.
    FindZoomRectWithFactor(TCoordRect{0, 0, 10000, 10000}, TCoordRect{4000, 4000, 5000, 5000}, zoom, 0.1);
    EXPECT_EQ(zoom, (TCoordRect{3900, 3900, 5100, 5100}));
    // With a factor of 0 there is no margin either: the object's own rectangle is the answer.
    FindZoomRectWithFactor(board, TCoordRect{100, 100, 200, 200}, zoom, 0);
    EXPECT_EQ(zoom, (TCoordRect{100, 100, 200, 200}));
    FindZoomRectWithFactor(board, TCoordRect{800, 800, 990, 990}, zoom, 0.5);
    // The window is half the board, 500. Centred on 895 it would end at 1145; it is moved back
    // only to 1040, which leaves 50 beyond the object's 990 although the board ends at 1000.
    EXPECT_EQ(zoom, (TCoordRect{540, 540, 1040, 1040})) << "shifted back, but never into the object's margin";
}

TEST_F(PCBUnits, ConversionsRoundToTheirDigits) {
    // One mil is 10000 coordinate units, so this is 1234.5678 mil, rounded to the three digits set
    // by SetUp.
    EXPECT_DOUBLE_EQ(CoordToMils(12345678), 1234.568);
    EXPECT_DOUBLE_EQ(CoordToMMs_FullPrecision(10000), 0.0254);
    EXPECT_DOUBLE_EQ(CoordToMMs(100000), 0.254);
    EXPECT_EQ(MilsToCoord(1.5), 15000);
    EXPECT_EQ(MilsToCoord(-1.5), -15000);
    // 1e12 mil would be 1e16 units, far beyond 32 bits; the result stops at the largest int32
    // instead of wrapping.
    EXPECT_EQ(MilsToCoord(1e12), std::numeric_limits<int32_t>::max());
    // 12.5 / 0.0254 * 10000 is 4921259.84, so the integer result has to be rounded, not cut.
    EXPECT_EQ(MMsToCoord(12.5), 4921260);
    EXPECT_DOUBLE_EQ(MMsToRealCoord(0.0254), 10000.0);
    // Precisions are limited, not refused: 9 comes down to 4 here, and 1 goes up to 3 for metric
    // below.
    SetUnitPrecision(eImperial, 9);
    EXPECT_EQ(UnitPrecision(eImperial), 4);
    EXPECT_DOUBLE_EQ(CoordToMils(12345678), 1234.5678);
    SetUnitPrecision(eMetric, 1);
    EXPECT_EQ(UnitPrecision(eMetric), 3);
    try {
        // An unknown unit is the case that raises. ADD_FAILURE is reached only when nothing is
        // thrown.
        SetUnitPrecision(7, 3);
        ADD_FAILURE() << "another unit";
    } catch (const EPCBAssertion& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unexpected Unit"));
    }
}

TEST_F(PCBUnits, LengthAndAreaTexts) {
    // Trailing zeros are dropped: three digits are allowed, yet the text is not "10.000mil".
    EXPECT_EQ(CoordUnitToString(100000, eImperial), QStringLiteral("10mil"));
    EXPECT_EQ(CoordUnitToString(0, eMetric), QStringLiteral("0mm"));
    EXPECT_EQ(CoordUnitToString(100000, eMetric), QStringLiteral("0.254mm"));
    EXPECT_EQ(CoordUnitToString(12345678, eImperial), QStringLiteral("1234.568mil"));
    // The extra digit is added to the current precision, 3 + 1, so the fourth decimal shows.
    EXPECT_EQ(RealUnitToStringExtraDigits(12345678, eImperial, 1), QStringLiteral("1234.5678mil"));

    // Before is the unit passed in, After the one expected back: a suffix in the text switches it,
    // a bare number is read in the unit given.
    struct TCase {
        QString Text;
        TUnit Before;
        int32_t Coord;
        TUnit After;
    };
    // "40" in metric is 40 / 0.0254 * 10000, rounded to 15748031. "mm" without a number gives 0
    // and leaves the unit alone, while "2.5x mil" keeps the 2.5 before the stray letter and still
    // takes the suffix.
    const TCase cases[] = {
        {QStringLiteral("12.5 mm"), eImperial, 4921260, eMetric},
        {QStringLiteral("mm"), eImperial, 0, eImperial},
        {QStringLiteral(" 40"), eImperial, 400000, eImperial},
        {QStringLiteral("40"), eMetric, 15748031, eMetric},
        {QStringLiteral("10mil"), eMetric, 100000, eImperial},
        {QStringLiteral("2.5x mil"), eMetric, 25000, eImperial},
        {QString(), eMetric, 0, eMetric},
    };
    for (const TCase& c : cases) {
        // Starts at -1 so that an expected 0 proves the routine wrote it.
        int32_t coord = -1;
        TUnit unit = c.Before;
        StringToCoordUnit(c.Text, coord, unit);
        EXPECT_EQ(coord, c.Coord) << c.Text.toStdString();
        EXPECT_EQ(unit, c.After) << c.Text.toStdString();
    }
    double real = -1;
    TUnit unit = eMetric;
    StringToRealUnit(QStringLiteral("2.5x mil"), real, unit);
    EXPECT_EQ(real, 0.0) << "only a whole number is taken";
    EXPECT_EQ(unit, eImperial);

    // An area scales with the square of the unit: 100 * 10000 * 10000 is 1e10. The suffix decides
    // over the metric default.
    EXPECT_EQ(UnitStrToSqrCoords(QStringLiteral("100 sq.mils"), eMetric), 10000000000.0L);
    EXPECT_EQ(UnitStrToSqrCoords(QStringLiteral("nonsense"), eMetric), 0.0L);
    EXPECT_EQ(SqrCoordToUnitString(10000000000.0L, eImperial, 15), QStringLiteral("100 sq. mils"));
    EXPECT_EQ(GetStringFromRealEx(2.0), QStringLiteral("2.00"));
    // The tolerance lies somewhere from 0.00005 up to below 0.001.
    EXPECT_TRUE(CoordsEqual(1.0, 1.00005));
    EXPECT_FALSE(CoordsEqual(1.0, 1.001));
}

TEST_F(PCBUnits, NamesOfUnitsShapesAndModes) {
    EXPECT_EQ(UnitToString(eMetric), QStringLiteral("Metric (mm)"));
    EXPECT_EQ(UnitToString(5), QString());
    EXPECT_EQ(StringToUnit(QStringLiteral("metric (mm)")), eMetric);
    // Text that names no unit falls back to imperial rather than raising.
    EXPECT_EQ(StringToUnit(QStringLiteral("anything")), eImperial);
    // A round trip through lower case shows that shape names are matched without regard to case.
    for (int s = 0; s < 10; ++s)
        EXPECT_EQ(StringToShape(ShapeToString(s).toLower()), s);
    EXPECT_EQ(StringToShape(QStringLiteral("hexagon")), eNoShape);
    EXPECT_EQ(DisplayModeToName(4), QStringLiteral("Not Assigned"));
    EXPECT_EQ(DisplayModeToName(5), QString());
}

TEST_F(PCBUnits, AnglesAndRotation) {
    // Full turns do not all end alike: 360 and 720 give 360, but -720 gives 0.
    const std::pair<double, double> angles[] = {{725, 5},   {-30, 330}, {360, 360},
                                                {720, 360}, {1085, 5},  {-720, 0}};
    for (const auto& [in, out] : angles) {
        double a = in;
        NormalizeAngle(a);
        EXPECT_DOUBLE_EQ(a, out) << in;
    }
    // 540 degrees is reduced to 180 before the conversion, hence pi and not three times pi.
    EXPECT_DOUBLE_EQ(Degrees2Radians(540), std::numbers::pi);
    struct TRotation {
        int32_t X, Y, Xr, Yr;
        double Angle;
        int32_t RX, RY;
    };
    // X and Y turn counter-clockwise around Xr and Yr. In the third case the offset (5, -5)
    // becomes (-5, 5), which is (0, 10) again; at 45 degrees 7.07 rounds to 7.
    const TRotation rotations[] = {{10, 0, 0, 0, 90, 0, 10},  {10, 0, 0, 0, 450, 0, 10},
                                   {10, 0, 5, 5, 180, 0, 10}, {10, 0, 0, 0, 270, 0, -10},
                                   {10, 0, 0, 0, 45, 7, 7},   {3, 4, 0, 0, 0, 3, 4}};
    for (const TRotation& r : rotations) {
        int32_t x = r.X, y = r.Y;
        RotateCoordsAroundXY(x, y, r.Xr, r.Yr, r.Angle);
        EXPECT_EQ(x, r.RX) << r.Angle;
        EXPECT_EQ(y, r.RY) << r.Angle;
    }
}

TEST_F(PCBUnits, DimensionTexts) {
    // Takes a copy of the default locale, which is shared by the process and put back at the end
    // of the test.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    const QString degree(QChar(0x00B0));
    EXPECT_EQ(
        AngleToFormattedString(12.5, QStringLiteral("10*10*"), eDegrees, 2, QString(), QString(), false),
        QStringLiteral("12") + degree + QStringLiteral("30'"));
    // 0.5125 degrees is 30.75 minutes, and 0.75 minutes is 45 seconds; the precision applies to
    // the seconds only.
    EXPECT_EQ(AngleToFormattedString(12.5125, QStringLiteral("10*10*10**"), eDegrees, 1, QStringLiteral("<"),
                                     QStringLiteral(">"), false),
              QStringLiteral("<12") + degree + QStringLiteral("30'45.0''>"));
    EXPECT_EQ(AngleToFormattedString(12.5, QStringLiteral("10"), eDegrees, 2, QString(), QString(), false),
              QStringLiteral("12"));
    EXPECT_EQ(AngleToFormattedString(180, QStringLiteral("10"), eRadians, 3, QString(), QString(), false),
              QStringLiteral("3.142"));
    EXPECT_EQ(
        AngleToFormattedString(12.5, QString(), eDegrees, 2, QStringLiteral("a"), QStringLiteral("b"), false),
        QStringLiteral("ab"));

    // 25.4 mil is 0.64516 mm. The automatic unit follows the metric argument, and the "mil" in the
    // format is replaced to match.
    EXPECT_EQ(DistanceToFormattedString(254000, QStringLiteral("10 (mil)"), eAutomaticUnit, 2, QString(),
                                        QString(), eMetric, 0, false),
              QStringLiteral("0.65 (mm)"));
    // A fixed unit wins over the metric argument: 10 mil is 0.010 inch.
    EXPECT_EQ(DistanceToFormattedString(100000, QStringLiteral("10mil"), eInches, 3, QString(), QString(),
                                        eMetric, 0, false),
              QStringLiteral("0.010in"));
    EXPECT_EQ(DistanceToFormattedString(100000, QStringLiteral("10"), eMils, 1, QStringLiteral("R"),
                                        QString(), eImperial, eRadialDiameterDimension, false),
              QString(QChar(0x00F8)) + QStringLiteral(" 10.0"));
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    // The diameter sign depends on the locale: the same kind of text gets U+03A6 here and U+00F8
    // under the British locale above.
    EXPECT_EQ(DistanceToFormattedString(100000, QStringLiteral("10"), eMils, 1, QStringLiteral("abR"),
                                        QString(), eImperial, eLinearDiameterDimension, true),
              QString(QChar(0x03A6)) + QStringLiteral(" R10.0"));
    QLocale::setDefault(before);
}

TEST_F(PCBUnits, PrecisionsFromTheOptionsFile) {
    // Without a client the metric digits are 5.
    SetClient(nullptr);
    // Set to 3 first, so that the 5 found afterwards must come from the read and not from SetUp.
    SetUnitPrecision(eMetric, 3);
    ReadUnitPrecisionOptions();
    EXPECT_EQ(UnitPrecision(eMetric), 5);

    ASSERT_TRUE(QDir().mkpath(QFileInfo(GetIniFileName()).path()));
    {
        // The block ends the writer's life before an options manager reads the same file.
        TIniFile ini(GetIniFileName());
        ini.WriteInteger(QStringLiteral("SystemOptions"), QStringLiteral("FractionalDigits_mm"), 3);
    }
    InterfacePtr<fake_editors::TFakeEditorClient> client(new fake_editors::TFakeEditorClient);
    // A real options manager inside a fake client, so the 3 travels from the file through the
    // manager to the precision.
    client->Options = InterfacePtr<IOptionsManager>(new TOptionsManager);
    SetClient(client.Get());
    ReadUnitPrecisionOptions();
    EXPECT_EQ(UnitPrecision(eMetric), 3);
    EXPECT_EQ(UnitPrecision(eImperial), 3);
    EXPECT_EQ(CoordUnitToString(100001, eMetric), QStringLiteral("0.254mm"));
    EXPECT_TRUE(GetIniFileName().endsWith(QStringLiteral("/TRACKWELL.INI")));
}

TEST_F(PCBUnits, DistanceTextsOfTheLibraryTools) {
    // 0.001 mm is 393.7 units, rounded up to 394.
    EXPECT_EQ(MMsToCoordPCB(0.001), 394);
    EXPECT_EQ(MMsToCoordPCB(1.0), 393701);
    // Mils at three decimals even when the module's imperial precision is four.
    SetUnitPrecision(eImperial, 4);
    // 4 units are 0.0004 mil and vanish at three decimals, while 10 units are 0.0000254 mm and
    // round to 0.00003 at the five metric digits.
    const struct {
        int32_t Coord;
        bool Imperial;
        const char* Text;
    } texts[] = {{10, true, "0.001mil"},    {4, true, "0mil"},       {1000000, true, "100mil"},
                 {1000004, true, "100mil"}, {394, true, "0.039mil"}, {394, false, "0.001mm"},
                 {-15000, true, "-1.5mil"}, {393701, false, "1mm"},  {10, false, "0.00003mm"}};
    for (const auto& t : texts)
        EXPECT_EQ(CoordToDistanceText(t.Coord, t.Imperial).toStdString(), t.Text) << t.Coord;
    SetUnitPrecision(eMetric, 3);
    // 394701 units are 1.00254 mm: unlike mils, the metric text does follow the module's
    // precision.
    EXPECT_EQ(CoordToDistanceText(393701 + 1000, false).toStdString(), "1.003mm");

    const struct {
        const char* Text;
        bool ImperialIn;
        int32_t Coord;
        // "mil5" has its suffix in the wrong place, so it reads as 0 and the unit stays as it was.
        bool ImperialOut;
    } reads[] = {{"100mil", false, 1000000, true}, {" 1 mm", true, 393701, false}, {"2.5", true, 25000, true},
                 {"2.5", false, 984252, false},    {"0.001MM", true, 394, false},  {"mil5", false, 0, false}};
    for (const auto& r : reads) {
        int32_t coord = -1;
        bool imperial = r.ImperialIn;
        DistanceTextToCoord(QString::fromLatin1(r.Text), coord, imperial);
        EXPECT_EQ(coord, r.Coord) << r.Text;
        EXPECT_EQ(imperial, r.ImperialOut) << r.Text;
    }

    QString metric = QStringLiteral("0.001mm"), imperial = QStringLiteral("0.039Mil");
    EXPECT_TRUE(StripMetricSuffix(metric, true));
    EXPECT_EQ(metric, QStringLiteral("0.001"));
    // The flag does not matter when the suffix is present; it is found in mixed case as well.
    EXPECT_TRUE(StripImperialSuffix(imperial, false));
    EXPECT_EQ(imperial, QStringLiteral("0.039"));
    QString bare = QStringLiteral("5");
    // Without a suffix the text stays and the flag decides: true stands for imperial, so the
    // metric call answers false and the imperial one true.
    EXPECT_FALSE(StripMetricSuffix(bare, true));
    EXPECT_TRUE(StripImperialSuffix(bare, true));
}
